// CExternalLevelProxy: inside a suite's effects memory, the stand-in for one
// level of the external DPM's local E-MEM (partition 0 its Pri level, 1 its
// Sec level). Its sublevel sits on the master's level 31 or 32 and keeps a
// proxy timeline per master register; the proxy itself stores only a
// placeholder per register. What it forwards: the master's group commands
// to the eDPM level of its partition (with the proxy timeline turned into
// the timing of the eDPM effect), a master recall as a recall of the eDPM
// register its partition's translation register holds for it, and that
// translation register's learns, recalls and copies with the master's
// registers, gated by the proxy sublevel's enable.
//
// Every local E-MEM makes two; only the external DPM's are handed to the
// master. Unassigned (suite 3) it has no level and every operation does
// nothing.
#pragma once

#include <sstream>
#include <string>

#include "core/FeatureBase.h"
#include "emem/Bitset.h"
#include "emem/EMemParams.h"
#include "emem/EMemRegOps.h"
#include "emem/EMemRegisterParams.h"
#include "emem/EMemSublevelIF.h"
#include "emem/EMemSublevelKfs.h"

class CEMemEnables;
class CEMemLevel;
class CMEGroup;
class ObjMap;

class CExternalLevelProxy : public CFeatureBase,
                            public CEMemRegOpsEach<CExternalLevelProxy, CEMemFeatureIF> {
public:
    static constexpr unsigned short kNoRegister = CEMemRegisterID::kUnspecified;
    static constexpr int kNoLevel = 33;
    static constexpr SuiteIDType kNoSuite = static_cast<SuiteIDType>(3);

    // The eDPM effect a proxy timeline of the given duration and first
    // keyframe time stands for (seconds).
    struct sRecallTiming {
        float mEffectSeconds;
        float mDelaySeconds;
    };
    static sRecallTiming recallTiming(float duration, float startDelay);
    // A master time (run set-up or time cursor) as the eDPM level's time.
    static float eDPMTime(float masterTime, float duration, float startDelay);
    static unsigned long convertSecsToFields(float seconds);

    // did: CDeviceID(logical M/E, true, partition, E-MEM level field).
    CExternalLevelProxy(CDeviceID did, CMEGroup& group, SuiteIDType suite, ObjMap* map);
    ~CExternalLevelProxy() override;
    CExternalLevelProxy(const CExternalLevelProxy&) = delete;
    CExternalLevelProxy& operator=(const CExternalLevelProxy&) = delete;

    const std::string& getClassName() const override { return mClassName; }

    // ---- Feature base
    bool isEventEnjoyable(EIDType) override { return false; }
    eIOCReturnType processMsg(CFrameMsg& msg) override;

    // ---- E-MEM feature (its register operations go to the placeholder)
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    eEMemSublevelType getSublevelType() override;
    unsigned short getSublevelID() override { return static_cast<unsigned short>(mPartition); }
    void getSublevelName(std::string& name) override;
    CEMemSublevel* getEMemObject() override { return &mSublevel; }
    eEMemPortals getHomePortalID() override { return static_cast<eEMemPortals>(6); }

    // ---- Identity
    eMEPartitionType getPartition() const { return mPartition; }
    SuiteIDType getSuite() const { return mSuite; }
    CEMemSublevelRegularKfs& getSublevel() { return mSublevel; }
    int getLevelID() const;
    CEMemLevel* getLevel() const;
    SuiteIDType getSuiteID() const;
    int getMEid() const;
    unsigned long getPortalID() const;
    const CEmptyBits* getExternalAvailableRegisters() const;

    // ---- Assignment
    void assignTranslateRegLevel(CRegParamEMemRegister* reg) { mpTranslateReg = reg; }
    void releaseTranslateRegLevel() { mpTranslateReg = nullptr; }
    CRegParamEMemRegister* getTranslateReg() const { return mpTranslateReg; }
    bool isEnabled(CEMemEnables& enables);
    void suiteAssign(SuiteIDType suite);
    void suiteRelease(SuiteIDType suite);

    // ---- Register translation (1023: none)
    CEMemRegisterID translateRegNumber(int level) const;
    CEMemRegisterID translateRegNumber(int level, const CEMemRegisterID& reg) const;
    CEMemRegisterID translateRegNumber(const CEMemRegisterID& reg) const;
    void refreshTranslationRegisterHeaderData(CEMemEnables& enables);
    void learnTranslationRegisterHeaderData(CKfLearnSubOp& op, CEMemEnables& enables);
    void recallTranslationRegisterHeaderData(const CKfCellID& cell, CEMemEnables& enables);
    void xferTranslationRegisterHeaderData(const CEMemRegisterID& from, const CEMemRegisterID& to,
                                           CEMemEnables& enables);
    void clearTranslateRegs(const CEMemRegisterID& reg, int level);

    // ---- Group operations, with the master's enables
    bool groupRecallProxyRegister(const CEMemRegisterID& reg, bool sequenceOn, bool effDisOn,
                                  bool autoRun, bool reverse, unsigned long startID,
                                  CEMemEnables& enables);
    void groupRecallProxyRegisterPost(CEMemEnables& enables);
    void publishSublevelTimelineChanges(CEMemEnables& enables);
    void setTimelineForRun(CEMemSnapTime time, bool flag, unsigned long startID,
                           CEMemEnables& enables);
    void groupSetProxyTimeCursor(CEMemSnapTime time, bool update, CEMemEnables& enables);
    void groupRunEffProxy(bool reverse, bool onOrAfterLast, CEMemEnables& enables);
    void groupRunEffProxyPost(CEMemEnables& enables);
    void groupRewindEffProxy(bool reverse, unsigned long startID, CEMemEnables& enables);
    void groupRewindEffProxyPost(CEMemEnables& enables);
    void groupCancelProxyRun(unsigned long startID, CEMemEnables& enables);
    void groupCancelProxyRunPost(CEMemEnables& enables);
    void groupCancelSeq(CEMemEnables& enables);
    void groupCancelSeqPost(CEMemEnables& enables);
    void groupCancelDissolve(unsigned long startID, CEMemEnables& enables);
    void groupCancelDissolvePost(CEMemEnables& enables);
    void groupUndoCWB(CEMemEnables& enables);
    void groupUndoCWBPost(CEMemEnables& enables);
    void groupClearWB(eClearWorkBuffer mode, unsigned long startID, CEMemEnables& enables);
    void groupClearWBPost(eClearWorkBuffer mode, CEMemEnables& enables);
    void groupRestoreWB(unsigned long startID, CEMemEnables& enables);
    void groupRestoreWBPost(CEMemEnables& enables);
    void groupAllstop(CEMemEnables& enables);
    void groupAllstopPost(CEMemEnables& enables);

    // ---- Per field (no enables)
    bool doProxyTick(bool masterPaused, bool out);
    void doProxyTickPost();

    // ---- Debug
    void getDisplayStr(std::string& text, bool withSublevels);
    void getDebugProgressStr(std::stringstream& out) const;
    void clearDebugProgressStr();
    const char* getProgressText() const { return mpProgress; }
    unsigned short getTranslatedFrom() const { return mTranslatedFrom; }
    unsigned short getTranslatedTo() const { return mTranslatedTo; }

private:
    // Has a level and its sublevel is enabled.
    bool isActive(CEMemEnables& enables);
    float durationOf(const CEMemRegisterID& reg) const;
    float startDelay() const;

    friend class CEMemRegOpsEach<CExternalLevelProxy, CEMemFeatureIF>;
    // The placeholder only.
    template <class Fn>
    void forEachRegOps(Fn&& fn) {
        fn(mPlaceholder);
    }

    std::string mClassName{"CExternalLevelProxy"};
    CMEGroup& mGroup;
    CEMemSublevelRegularKfs mSublevel;
    CRegParamBool mPlaceholder;
    SuiteIDType mSuite;
    eMEPartitionType mPartition;
    CRegParamEMemRegister* mpTranslateReg = nullptr;
    ObjMap* mpMap;
    const char* mpProgress = "";
    unsigned short mTranslatedFrom = kNoRegister;
    unsigned short mTranslatedTo = kNoRegister;
};
