// The master E-MEM of a suite in its least form: it builds the suite's 33
// E-MEM levels when it is made, and at IOC-ready the sublevels of the
// suite's E-MEM features register with it and join the levels the suite
// preferences give them.
// It keeps the suite's "EMEMCmdMutex", the start identifiers, the register
// dirty marks and one enable per sublevel. Other subsystems reach it by
// frame message under the master's device ID; messages it does not take
// yet go on to the register answers that stood in for it.
#pragma once

#include <bitset>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/FeatureBase.h"
#include "emem/EMemLevel.h"
#include "emem/SublevelAssign.h"
#include "runtime/SynchronizationObject.h"

class CEMemSublevelToLevelMap;
class CMasterEMemRegisterAnswers;
class CParamBool;
class CSuiteProfile;
class ObjMap;

class CFrFeatureMasterEMem : public CFeatureBase, public CEMemLevelMasterIF {
public:
    static constexpr int kLevels = CEMemLevelInfo::kLevels;

    // The master's device ID: E-MEM 1.
    static CDeviceID masterDeviceID();

    // profile gives the level preferences and takes the name changes (none:
    // no sublevel is assigned); answers is the mailbox that took the
    // master's messages before it.
    CFrFeatureMasterEMem(CDeviceID did, SuiteIDType suite, ObjMap* map, CSuiteProfile* profile,
                         CMasterEMemRegisterAnswers* answers = nullptr);
    ~CFrFeatureMasterEMem() override;
    CFrFeatureMasterEMem(const CFrFeatureMasterEMem&) = delete;
    CFrFeatureMasterEMem& operator=(const CFrFeatureMasterEMem&) = delete;

    // The master of suite 0 or 1, or none.
    static CFrFeatureMasterEMem* getMaster(SuiteIDType suite);
    // The suite-preference questions of every regular sublevel: the level
    // of a device in its suite and its association state.
    static CSublevelAssignServicesIF& getAssignServices();
    void setLevelPreferences(CEMemSublevelToLevelMap* prefs) { mpPrefs = prefs; }
    // What an E-MEM feature does with its sublevel on IOC-ready: false when
    // the suite has no master or the sublevel is registered already.
    static bool registerSublevel(CEMemSublevel& sublevel, SuiteIDType suite);

    // Builds the levels once (the constructor does); a second call changes
    // nothing.
    void createLevels();
    bool areLevelsBuilt() const { return mLevelsBuilt; }
    // The level object of a level value, or none.
    CEMemLevel* lookup(eEMemLevels level) const;
    // The level the suite preferences give a device, or none.
    CEMemLevel* getLevelForDevice(const CDeviceID& did) const;
    eSublevelAssociationState getAssociationState(const CDeviceID& did) const;

    // A feature's sublevel joins the suite (once); once the levels exist it
    // joins the level its assignment gives. False for a sublevel already
    // registered.
    bool registerSublevelToSuite(CEMemSublevel* sublevel);
    void unregisterSublevelFromSuite(CEMemSublevel* sublevel);
    CEMemSublevel* lookupSublevel(eEMemSublevelType type, unsigned short id);
    size_t getNumberOfSuiteSublevels();
    // Every sublevel takes its level again (resync: only its association).
    void updateSublevelToLevelAssignments(bool resync);

    void takeCmdMutex() { mCmdMutex.lock(-1); }
    void releaseCmdMutex() { mCmdMutex.unlock(); }
    bool isRegDirty(const CEMemRegisterID& reg) const;
    bool isEdpmRegDirty(const CEMemRegisterID& reg) const;

    eIOCReturnType processMsg(CFrameMsg& msg) override;

    // What the levels ask of the master.
    CSyncMutex& getCmdMutex() override { return mCmdMutex; }
    void updateStatus() override {}
    void updateLockStatus() override {}
    // No 300 mode here: no level takes part in it.
    bool isLevelEnabledFor300Mode(eEMemLevels, bool) override { return false; }
    CEMemRegisterID get300ModeRegNumber(eEMemLevels) override {
        return CEMemRegisterID::mUnspecified;
    }
    CEMemRegisterID get300ModeRegNumber(eEMemLevels, const CEMemRegisterID& reg) override {
        return reg;
    }
    void setRegDirty(const CEMemRegisterID& reg, bool dirty) override;
    void setEdpmRegDirty(const CEMemRegisterID& reg, bool dirty) override;
    CParamBool* getSublevelEnablePtr(eEMemSublevelType type, unsigned short id) override;
    void updateSublevelEnable(eEMemSublevelType type, unsigned short id, bool on) override;
    bool isLevelEnabled(eEMemLevels level) override;
    void updateLevelEnabled(eEMemLevels level, bool on) override;
    void setSuitePrefNVDirty() override;
    // The group enables are not kept here yet.
    void updateEnabled(eEMemLevels, const CEMemRegisterID&, bool) override {}
    // No external DPM register files yet: nothing to load.
    void forceEdpmFileLoad(const CEMemRegisterID&) override {}
    void setStatusMessage(const CDeviceID& sender, const std::string& text, long code) override;

    // --- per-field operation (MasterEMemField.cpp) ---
    unsigned long getStartID() override { return ++mStartID; }
    void submitStartIDReady(unsigned long id) override {
        if (id != 0)
            mLastReadyStartID = id;
    }
    unsigned long getLastReadyStartID() const { return mLastReadyStartID; }

private:
    unsigned long mStartID = 0;
    unsigned long mLastReadyStartID = 0;

public:
    // --- end of per-field operation ---

private:
    void joinLevel(CEMemSublevel* s);

    ObjMap* mpMap;
    CSuiteProfile* mpProfile;
    CEMemSublevelToLevelMap* mpPrefs;
    CMasterEMemRegisterAnswers* mpAnswers;
    CSyncMutex mCmdMutex;
    bool mLevelsBuilt = false;
    std::unique_ptr<CEMemLevel> mLevels[kLevels];
    bool mLevelEnabled[kLevels] = {};
    std::vector<CEMemSublevel*> mSuiteSublevels;
    std::map<std::pair<int, unsigned short>, std::unique_ptr<CParamBool> > mSublevelEnables;
    std::bitset<CEMemRegisterID::kLastEntry> mDirty;
    std::bitset<CEMemRegisterID::kLastEntry> mEdpmDirty;
};
