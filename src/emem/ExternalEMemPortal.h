// CExternalEMemPortal: a suite's window on its external DPM. The master
// holds one; while the suite has no eDPM it is empty and every operation
// does nothing. Once the suite acquires the eDPM M/E, its local E-MEM and
// its two level proxies are handed over (suiteAssign): the master's group
// commands then reach the eDPM's two levels through the proxies, the
// master's field ticks them after all other levels, and the portal keeps,
// per partition, the register translation (for each master register the
// eDPM register it stands for), saved and loaded with the master's files.
//
// No lock of its own: commands run under the master's "EMEMCmdMutex", the
// tick on the field task, the hand-over from the master's messages.
#pragma once

#include <array>
#include <memory>
#include <sstream>
#include <string>

#include "api/cpi/ParamTypes.h"
#include "emem/Bitset.h"
#include "emem/EMemGroupOfLevels.h"
#include "emem/EMemLevel.h"
#include "emem/EMemRegisterParams.h"

class CExternalLevelProxy;
class CKfLearnSubOp;
class CMEGroup;
class CMenuCallbacks;
class XMLNode;

class CExternalEMemPortal : public CEMemGroupExternalPortalIF, public CEMemProxyPortalIF {
public:
    static constexpr int kPartitions = 2;
    static constexpr int kNoLevel = 33;
    static constexpr unsigned short kNoRegister = CEMemRegisterID::kUnspecified;

    explicit CExternalEMemPortal(SuiteIDType suite);
    ~CExternalEMemPortal() override;
    CExternalEMemPortal(const CExternalEMemPortal&) = delete;
    CExternalEMemPortal& operator=(const CExternalEMemPortal&) = delete;

    static void getFileIOTag(int partition, std::string& tag);
    // From the logical M/E of the group: "ME1" to "ME5", else "EDPM".
    std::string getTag() const;

    // ---- Assignment (op actions 18 and 19)
    void suiteAssign(CMEGroup* group, CExternalLevelProxy* pri, CExternalLevelProxy* sec);
    void suiteRelease();
    bool isAssigned() const { return mpGroup != nullptr; }
    void setSuiteID(SuiteIDType suite) { mSuite = suite; }
    SuiteIDType getSuiteID() const { return mSuite; }
    int getMEid() const;
    unsigned long getPortalID() const;
    CMEGroup* getGroup() const { return mpGroup; }

    int getLevelID(int partition) const;
    CEMemLevel* getLevel(int partition) const;
    CExternalLevelProxy* getLevelProxy(int partition) const;
    CRegParamEMemRegister& translationRegister(int partition) { return *mpTranslate[partition]; }

    // ---- Register translation (the master's 300 mode)
    CEMemRegisterID translateRegNumber(int level) const;
    CEMemRegisterID translateRegNumber(int level, const CEMemRegisterID& reg) const;
    void clearTranslateRegs(const CEMemRegisterID& reg, int level);
    void refreshTranslationRegisterHeaderData(CEMemEnables& enables);
    void learnTranslationRegisterHeaderData(CKfLearnSubOp& op, CEMemEnables& enables);
    void recallTranslationRegisterHeaderData(const CKfCellID& cell, CEMemEnables& enables);
    void xferTranslationRegisterHeaderData(const CEMemRegisterID& from, const CEMemRegisterID& to,
                                           CEMemEnables& enables);
    // Set: neither partition translates the register to an E-MEM register.
    bool isRegEmpty(const CEMemRegisterID& reg) const;
    void maintainEMemEmptyBits(const CEMemRegisterID& reg);

    // ---- Register files
    void doEMemSaveTranslateRegisterHeaderData(XMLNode& node);
    void doEMemLoadTranslateRegisterHeaderData(XMLNode& node);
    void doEMemSave(XMLNode& node);
    void doEMemLoad(XMLNode& node);
    bool timelineNotLoaded(eEMemLevels level) override;
    void resetTimelineNotLoaded(eEMemLevels level) override;

    // ---- Group commands (CEMemGroupExternalPortalIF and the rest)
    bool groupRecallProxyRegister(const CEMemRegisterID& reg, bool sequenceOn, bool effDisOn,
                                  bool autoRun, bool reverse, unsigned long startID,
                                  CEMemEnables& enables) override;
    void groupRecallProxyRegisterPost(CEMemEnables& enables) override;
    void publishSublevelTimelineChanges(CEMemEnables& enables) override;
    void setTimelineForRun(CEMemSnapTime cursor, bool flag, unsigned long startID,
                           CEMemEnables& enables) override;
    void groupRunEffProxy(bool reverse, bool onOrAfterLastKfs, CEMemEnables& enables) override;
    void groupRunEffProxyPost(CEMemEnables& enables) override;
    void groupRewindEffProxy(bool reverse, unsigned long startID, CEMemEnables& enables) override;
    void groupRewindEffProxyPost(CEMemEnables& enables) override;
    void groupCancelProxyRun(unsigned long startID, CEMemEnables& enables) override;
    void groupCancelProxyRunPost(CEMemEnables& enables) override;
    void groupCancelSeq(CEMemEnables& enables);
    void groupCancelSeqPost(CEMemEnables& enables);
    void groupCancelDissolve(unsigned long startID, CEMemEnables& enables) override;
    void groupCancelDissolvePost(CEMemEnables& enables) override;
    void groupUndoCWB(CEMemEnables& enables);
    void groupUndoCWBPost(CEMemEnables& enables);
    void groupClearWB(eClearWorkBuffer mode, unsigned long startID, CEMemEnables& enables) override;
    void groupClearWBPost(eClearWorkBuffer mode, CEMemEnables& enables) override;
    void groupRestoreWB(unsigned long startID, CEMemEnables& enables) override;
    void groupRestoreWBPost(CEMemEnables& enables) override;
    void groupAllstop(CEMemEnables& enables) override;
    void groupAllstopPost(CEMemEnables& enables) override;
    void groupSetProxyTimeCursor(CEMemSnapTime time, bool update, CEMemEnables& enables) override;

    // ---- Per field, after all other levels
    void doProxyTick(bool masterPaused, bool out);
    void doProxyTickPost();

    // ---- Sublevels and the eDPM's portal
    void iterateSublevels();
    int iterateEnabledSublevels(CEMemEnables& enables) override;
    int iterateDelegatedSublevels(CEMemEnables& enables);
    void publishTimeline() override;
    void pauseEffect();
    void clearRegCmd(const CEMemRegisterID& first, const CEMemRegisterID& last, bool allLevels);

    // ---- Debug
    void debugPortal(CMenuCallbacks* menu);
    void display(CMenuCallbacks* menu, bool flag);
    void displayLevelStates(CMenuCallbacks* menu, bool flag);
    void getDisplayStr(std::string& text) const;
    void getDebugProgressStr(std::stringstream& out) const;
    void clearDebugProgressStr();

private:
    template <class Fn>
    void forEachProxy(Fn&& fn) const;
    void refreshTimeCursor();
    bool bothProxies() const { return mpProxy[0] && mpProxy[1]; }

    CMEGroup* mpGroup = nullptr;
    std::array<CExternalLevelProxy*, kPartitions> mpProxy{};
    std::array<bool, kPartitions> mTimelineNotLoaded{};
    SuiteIDType mSuite;
    std::array<std::unique_ptr<CRegParamEMemRegister>, kPartitions> mpTranslate;
    CParamBool mProxySaved;
    CEmptyBits mEmptyBits;
};
