// A suite's router memories (R-MEM registers 0 to 99): each register keeps,
// for every engineering source that comes through the external router, the
// router source routed to it and its R-MEM enable. Learn and recall come as
// panel events; a recall switches the router one source at a time on the
// suite's "RMEMRecall" thread. Registers are saved and loaded as "Rmem"
// files. The list is also an E-MEM sublevel: an E-MEM register keeps which
// R-MEM register it recalls (CurRegNum).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"
#include "emem/EMemParams.h"
#include "emem/EMemSublevelIF.h"
#include "runtime/SynchronizationObject.h"

class ObjMap;
class CSystemConfig;
class CLogicalRouter;
class CParamList;
class CListItemEMEMNames;
class CEMemSublevelRegularKfs;
class XMLNode;

class CConnectionList : public CFeatureBase, public CEMemFeatureIF {
public:
    static constexpr unsigned short kNumRegisters = 100;
    // The names list and the dirty flags also hold register 100.
    static constexpr unsigned short kNumNameItems = 101;
    static constexpr unsigned short kNumSources = 300;
    static constexpr unsigned short kUnspecifiedRegister = 1023;
    static constexpr EIDType kEIDLearn = static_cast<EIDType>(64);
    static constexpr EIDType kEIDRecall = static_cast<EIDType>(65);
    static constexpr size_t kMaxWaitingRecalls = 10;
    static constexpr long kTakeSpacingMs = 50;
    static constexpr const char* kSection = "ROUTER_CONNECTION_LIST";

    struct Recalldata {
        unsigned short reg = 0;
        unsigned char preview = 0;
        unsigned char loadOnly = 0;
    };

    // What the list asks of the frame. Defaults: a take goes as a panel's
    // set of Name through the suite's agent; a forced load asks the file
    // operations for the suite's "Rmem" file of the register.
    struct Frame {
        std::function<void(unsigned short source, const std::string& name)> take;
        std::function<void(unsigned short reg)> forceLoad;
    };

    // router null: the frame's router.
    CConnectionList(CDeviceID did, ObjMap* map, SuiteIDType suite, CSystemConfig* config,
                    CLogicalRouter* router = nullptr, Frame frame = Frame());
    ~CConnectionList() override;

    static CDeviceID deviceID();
    static bool isRMemRegister(unsigned reg) { return reg < kNumRegisters; }
    static bool isUnspecifiedRegister(unsigned reg) { return reg == kUnspecifiedRegister; }

    void open();
    // Starts the recall thread; stop ends it (recalls can then still be
    // stepped by hand).
    void activate(SuiteIDType suite);
    void stop();

    bool isEventEnjoyable(EIDType eid) override { return eid == kEIDLearn || eid == kEIDRecall; }
    void enjoyEvent(CpiEventData& event) override;
    short setAbs(CPISetData& msg) override;
    bool setListModify(CParamListBase* list, CpiSetList& msg) override;
    // The names list keeps its 101 items.
    bool setListInsert(CParamListBase* list, CpiSetList&) override { return isNamesList(list); }
    bool setListRemove(CParamListBase* list, CpiSetList&) override { return isNamesList(list); }
    bool setListClear(CParamListBase* list, CpiSetList&) override { return isNamesList(list); }
    eIOCReturnType processMsg(CFrameMsg& msg) override;

    // R-MEM operations. False when the register is not an R-MEM register.
    bool learnRegister(unsigned short reg);
    void recallRegister(Recalldata request);
    bool pushRecallRegister(Recalldata request);
    // One step of the recall thread; false when it was told to end.
    bool doRMEMRecall(long waitMs = -1);
    void setAllEnables(bool on);
    bool isEmpty(unsigned reg) const;
    void clearRMEMReg(unsigned first, unsigned last);
    void clearRmemNameInfo(unsigned first, unsigned last);
    void setRegDirty(unsigned reg);
    bool isRMemRegisterChanged(unsigned reg);
    int getRouterProtectLevelFortheSrc(unsigned short n) const;

    // Files: the register is the document's. A user file's load marks the
    // register for its non-volatile file too.
    bool doSave(XMLNode& node);
    bool doLoad(XMLNode& node, bool userFile = false);
    // The "ROUTER_CONNECTION_LIST" section around them.
    bool saveSection(XMLNode& node);
    bool loadSection(XMLNode& node, bool userFile = false);

    // E-MEM sublevel.
    void interpolate(CInterpParams&) override {}
    void learnRegister(CKfLearnSubOp& op) override;
    void recallRegister(const CKfCellID& cell) override;
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override;
    void undoRegister(const CKfCellID& cell) override;
    void undoCWB() override;
    void clearWorkBuffer(eClearWorkBuffer) override {}
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    CEMemSublevel* getEMemObject() override;
    eEMemSublevelType getSublevelType() override { return kSublevelRMem; }
    unsigned short getSublevelID() override { return 0; }
    void getSublevelName(std::string& name) override { name = "RMem"; }

    // What tests and the console read.
    unsigned short getCurrentRegister() const { return mCurrentRegister.load(); }
    unsigned short getCurRegNum() const { return mCurRegNum.getVal(); }
    bool isAutoRecall() const { return static_cast<bool>(mAutoRecall); }
    bool isPreviewRegister() const { return static_cast<bool>(mPreviewRegister); }
    std::string getStoredName(unsigned reg, unsigned short n) const;
    bool getStoredEnable(unsigned reg, unsigned short n) const;
    std::string getItemName(unsigned reg) const;
    bool isItemValid(unsigned reg) const;
    CParamList& getNamesList() const { return *mpNames; }
    size_t waitingRecalls() const;

private:
    class RecallThread;
    struct Register {
        bool enable[kNumSources];
        std::string name[kNumSources];
    };
    bool isNamesList(const CParamListBase* list) const;
    CLogicalRouter* router() const;
    unsigned short registerOfEvent(const CpiEventData& event, bool& ok) const;
    void takeThroughAgent(unsigned short source, const std::string& name) const;
    void forceLoadThroughFrame(unsigned short reg) const;
    // The stop event's wait between two takes; false when told to end.
    bool pause(long ms);

    ObjMap* mpMap;
    CSystemConfig* mpConfig;
    CLogicalRouter* mpRouterOverride;
    Frame mFrame;
    CParamBool mAutoRecall;
    CParamBool mEnableAllSources;
    CParamBool mPreviewRegister;
    std::unique_ptr<CEMemSublevelRegularKfs> mpSublevel;
    std::atomic<unsigned short> mCurrentRegister;
    std::unique_ptr<CParamList> mpNames;
    CListItemEMEMNames* mpNameItems[kNumNameItems];
    CRegParamUInt16Hdr mCurRegNum;
    // Serialises learns, loads, clears, saves and the recall's reading of
    // the register storage.
    mutable CSyncMutex mDataLock;
    std::vector<Register> mRegisters;
    bool mWorkEnable[kNumSources];
    std::string mWorkName[kNumSources];
    bool mEmpty[kNumRegisters];
    std::atomic<unsigned char> mDirty[kNumNameItems];
    // The recall requests waiting for the thread, oldest first.
    mutable CSyncMutex mMutex;
    std::vector<Recalldata> mWaiting;
    CSyncEvent mRecallEvent;
    CSyncEvent mStopEvent;
    std::atomic<bool> mEnd;
    std::unique_ptr<RecallThread> mpThread;
};

XMLNode& operator<<(XMLNode& node, CConnectionList& list);
XMLNode& operator>>(XMLNode& node, CConnectionList& list);
