// The copy/swap feature of one kind of object (M/E, keyer, matte, source
// memory, wipe, E-MEM timeline). A panel's copy/swap event (EID 325) runs in
// two phases: the setup, on the panel's thread under the suite's E-MEM
// command lock, captures both objects into two in-memory documents and loads
// the captured settings into the objects; the next field recalls what was
// loaded and shows the completion text. The kinds differ only in what the
// setup does (CopySwapEntities.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"
#include "fileops/xml/CopySwapInfo.h"
#include "fileops/xml/XmlNode.h"

class CCopySwapHostIF;
class CCopySwapSaveLoadIF;
class CCopySwapServices;
class CpiEventData;
class ObjMap;

class CFrFeatureCopySwap : public CFeature {
public:
    static constexpr unsigned short kEIDCopySwap = 325;
    static constexpr unsigned long kEventBytes = 25;
    static constexpr unsigned short kPidCopySwapBusy = 4810;
    static constexpr unsigned short kPidClipboardNotEmpty = 5909;

    enum eBusy : short {
        kBusyIdle = 0,
        kBusyInProgress = 1,
        kBusyFailed = 2,
        kBusyComplete = 3,
    };
    enum eUndoKind : int {
        kUndoCopy = 1,
        kUndoSwap = 2,
        kUndoNothing = 5,
    };
    // The copy/swap object numbers, also the order of the per-field step.
    enum eObject : int {
        kObjectME = 1,
        kObjectKeyer = 2,
        kObjectMatte = 3,
        kObjectSourceMem = 4,
        kObjectWipe = 5,
        kObjectTimeline = 6,
    };
    static CDeviceID deviceID(eObject object);

    CFrFeatureCopySwap(CDeviceID did, CCopySwapHostIF& host, ObjMap* map, SuiteIDType suite);
    ~CFrFeatureCopySwap() override;

    bool isEventEnjoyable(EIDType eid) override;
    void enjoyEvent(CpiEventData& event) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    // The per-field step: recalls what the last setup loaded.
    virtual void doCopySwap();
    virtual void setupCopySwap(short cpid);
    SuiteIDType getSuiteID() const { return getFeatureSuiteID(); }

    short getBusy() const { return mCopySwapBusy.getVal(); }
    bool isClipboardNotEmpty() const { return mClipboardNotEmpty; }
    int getUndoKind() const { return mUndoKind; }
    bool isPending() const;
    // A count every request left pending for the field also moves, shared by
    // the suite's kinds, so that the field looks at none of them while it
    // stands (null: none).
    void countPending(std::atomic<uint32_t>* count) { mpPendingMoves = count; }
    const std::string& getDocumentName() const { return mDocName; }

protected:
    CCopySwapSaveLoadIF* getData(CDeviceID target, CCopySwapServices* services, XMLNode& root,
                                 short cpid, CopySwapInfo& request);
    CCopySwapSaveLoadIF* putData(CDeviceID target, CCopySwapServices* services, XMLNode& root,
                                 short cpid, CopySwapInfo& request);
    XMLNode& getRootNodeForGetDataSource();
    XMLNode& getRootNodeForGetDataDestination();
    XMLNode& getRootNodeForPutDataSource();
    XMLNode& getRootNodeForPutDataDestination();
    void setStatusMessage(short cpid, const std::string& text, long long seconds);
    void displayCompleteMessage();

    // What the setups share (CopySwapEntities.cpp).
    void setBusy(eBusy state);
    void setLoadTargets(CCopySwapSaveLoadIF* source, CCopySwapSaveLoadIF* destination);
    void forgetLoadTargets() { setLoadTargets(nullptr, nullptr); }
    void setClipboardNotEmpty() { mClipboardNotEmpty = true; }
    uint8_t getAction() const { return mAction; }
    // Takes the request the next field is to finish, without its load
    // targets, with its completion flag and action; false when none is
    // pending.
    bool takePending(uint8_t& completion, uint8_t& action);
    // The completion text of that action.
    void displayCompleteMessage(uint8_t action);

    CXmlDoc mDestDoc;
    CXmlDoc mSourceDoc;
    XMLNode mDestRoot;
    XMLNode mSourceRoot;
    CDeviceID mSourceDID;
    CDeviceID mDestDID;
    CopySwapInfo mSourceRequest;
    CopySwapInfo mDestRequest;
    uint32_t mSourceValue;
    uint32_t mDestValue;
    CCopySwapHostIF& mHost;
    int mUndoKind;

private:
    void setDocumentName(const char* name);
    XMLNode& startDocument(CXmlDoc& doc, XMLNode& root, const char* name);

    std::string mDocName;
    bool mPending;
    uint8_t mEntityCode;
    uint8_t mAction;
    uint8_t mCompletionFlag;
    CCopySwapSaveLoadIF* mpSourceTarget;
    CCopySwapSaveLoadIF* mpDestTarget;
    CParamState mCopySwapBusy;
    CParamBool mClipboardNotEmpty;
    ObjMap* mpMap;
    // The setup hands its request to the field task under this lock; the
    // count tells the field whether a newer setup began since.
    mutable std::mutex mHandOver;
    unsigned long mRequestCount;
    std::atomic<uint32_t>* mpPendingMoves = nullptr;
};
