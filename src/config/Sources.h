// One of the frame's 405 engineering sources as the engineer has set it up:
// its name, shaping, crosspoints and key, what feeds it, its aspect-ratio
// conversion, and whether it is on air and in a machine gang. Its item in
// the engineering source list mirrors it for the panels.
#pragma once

#include <atomic>
#include <initializer_list>
#include <string>

#include "api/cpi/ParamChangeMark.h"
#include "api/cpi/ParamList.h"
#include "api/cpi/ParamTypes.h"
#include "config/SourceInputType.h"
#include "config/SourceKey.h"
#include "config/SourceTypes.h"
#include "config/SourceVideo.h"
#include "config/XptBus.h"
#include "core/FeatureBase.h"

class CAgent;
class CListItemEngSource;
class CParamList;
class CParamListBase;
class CSystemConfig;
class ObjMap;

// Holds a list's own lock for a scope, waiting without limit.
using CListLock = CParamListLock;

class CSources : public CFeature, public CXptBus {
    static uint32_t standing() { return 0; }

public:
    CSources(CDeviceID did, CSystemConfig& config, ObjMap* map, const char* name,
             unsigned short xpt, CListItemEngSource* item, CParamList* list);
    ~CSources() override;

    static unsigned short sourceNumberOf(const CDeviceID& did);
    unsigned short getSourceNumber() const { return mSource; }
    CSystemConfig& getSystemConfig() const { return mConfig; }

    unsigned short fillCrosspoint(const CSystemConfig*) const override;
    unsigned short cutCrosspoint(const CSystemConfig*) const override;
    unsigned short fillEngSource() const override { return mSource; }
    unsigned short fillSourceAliasSource() const override { return 1; }
    unsigned short cutEngSource() const override { return mSource; }
    unsigned short cutSourceAliasSource() const override { return 1; }
    // The number never moves and the crosspoints mark the shared tables'
    // count: the crosspoint map keeps a source's answer while that stands.
    ReadingCount answerCount() const override { return &standing; }

    bool isSourceOnAir() const { return mOnAir; }
    void setSourceOnAir(bool on);
    std::string getEngSourceName() const { return mName.hcGetVal(); }
    CParamString& getEngSourceNameParam() { return mName; }
    void setEngSourceName(const char* name);
    void setEngSourceNameToCameraName();
    void resetSourceName();
    bool isShapedVideo() const { return mShaped; }
    // Moves with every store of any source's fixed linear clips, input type
    // and shaped video: what a keyer's cut answers read of its source beyond
    // the key type (CXptTables).
    static uint32_t cutAnswerCount() { return sCutAnswerChanges.load(std::memory_order_acquire); }
    void setShapedVideo(bool on);
    void setVideoKeySourceConfig(unsigned short keyXpt, bool isVideoKey);
    bool isSourceVideoKey() const { return mKey.getKeyType() != kSourceNone; }
    bool getFixedLinValues(float& clipHi, float& clipLo) const;

    CSourceKey& getSourceKey() { return mKey; }
    const CSourceKey& getSourceKey() const { return mKey; }
    CSourceVideo& getSourceVideo() { return mVideo; }
    const CSourceVideo& getSourceVideo() const { return mVideo; }
    CSourceInputType& getSourceInputType() { return mInput; }
    const CSourceInputType& getSourceInputType() const { return mInput; }
    CSourceInputType* getSourceInputTypePtr() { return &mInput; }
    CListItemEngSource* getListItem() const { return mpItem; }
    CParamList* engSourceList() const { return mpList; }
    ObjMap* getObjMapPtr() const { return mpMap; }
    short getARCformat() const { return mAspect.hcGetVal(); }
    bool isLogicalSource() const { return mInput.isLogicalSource(); }
    bool isSourceTypeCamera() const { return mInput.isCameraType(); }
    bool isSourceTypeRouter() const { return mInput.isRouterType(); }
    bool isSourceTypeMachine() const { return mInput.isMachineType(); }
    void setSrcDeviceStatus(const char* text) {
        mInput.getMachineControlType().setSrcDeviceStatus(text);
    }

    unsigned short getGangSelectStatus() const { return mGang.hcGetVal(); }
    unsigned short toggleGangSelectStatus();
    void resetGangSelectStatus() { mGang = 1; }
    void setGangSelectToNotInSuite() { mGang = 0; }
    void resetSourceInputTypeToDirect();
    void clearRouterDefinition();

    void modifyListItem(const CListItemEngSource& item, SuiteIDType suite);
    void updateListItem();
    void displayInfo() const { mKey.displayInfo(); }
    void notifySystemIOCReady() {}

    short setAbs(CPISetData& msg) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    // A name as the sources keep it: its first 30 characters.
    static std::string cutName(const std::string& name);

    CParamString mName;
    CParamBool mShaped;
    CParamBool mOnAir;
    CParamUInt16 mGang;
    CSourceVideo mVideo;
    CSourceKey mKey;
    CSourceInputType mInput;
    CParamState mAspect;
    unsigned short mSource;
    std::string mDefaultName;
    CSystemConfig& mConfig;
    ObjMap* mpMap;
    CListItemEngSource* mpItem;
    CParamList* mpList;
    // Marked by the stores of both crosspoints and the key type: what the
    // buses' answers read (CXptTables).
    CParamChangeMark mXptMark;
    // Only counted, never taken.
    CParamChangeMark mCutAnswerMark;
    static inline std::atomic<uint32_t> sCutAnswerChanges{0};
};

// What other features change of a source, through the system configuration
// of the agent; false when there is none.
class CSourcesIOCServices {
public:
    explicit CSourcesIOCServices(const CAgent& agent) : mAgent(agent) {}
    bool setVideoKeySourceConfig(unsigned short source, unsigned short keyXpt, bool isVideoKey);
    bool setKeyToShaped(unsigned short source, bool shaped);
    bool setSourceToDirect(unsigned short source);
    bool setNotInTheSuite(unsigned short source);
    bool isSourceVideoKey(unsigned short source, bool& isVideoKey);
    int displaySrcInfo(unsigned short source);

private:
    const CAgent& mAgent;
};
