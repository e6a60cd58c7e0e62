// The master E-MEM of a suite in its least form: it builds the suite's 33
// E-MEM levels when it is made, and at IOC-ready the sublevels of the
// suite's E-MEM features register with it and join the levels the suite
// preferences give them.
// It keeps the suite's "EMEMCmdMutex", the start identifiers, the register
// dirty marks and one enable per sublevel. Other subsystems reach it by
// frame message under the master's device ID; messages it does not take
// yet go on to the register answers that stood in for it.
#pragma once

#include <atomic>
#include <bitset>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/FeatureBase.h"
#include "emem/EMemLevel.h"
#include "emem/RecallThread.h"
#include "emem/StartIDList.h"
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
    // The field-rate task's E-MEM step for this suite; it never waits for
    // the command mutex. The constructor calls startFieldOperation() once
    // its levels exist (each level gets the master as its tick master, the
    // recall thread starts); the destructor calls stopFieldOperation()
    // first. Both may be called again; a second call changes nothing.
    void doEMemOperation();
    void startFieldOperation();
    void stopFieldOperation();
    // E-MEM operations run so far.
    unsigned long getEMemFieldCount() const { return mEMemFieldCount.load(); }

    // Start synchronisation: every level of a command starts in the field
    // whose operation first finds the command's start ID submitted.
    unsigned long getStartID() override;
    // A refused ID (queue full) is reported and released with the next
    // field's drain, so its levels still start together and its wait ends.
    void submitStartIDReady(unsigned long id) override;
    bool areAllLevelsReady(unsigned long id) const;
    unsigned long getRefusedStartIDs() const { return mRefusedStartIDs.load(); }
    CStartIDList& getStartIDList() { return *mpStartIDList; }

    // Resets the wait event, releases one hold of the command mutex when
    // this thread has one, waits at most ms for the end of a field's E-MEM
    // operation and takes the mutex back. While it waits, the suite's other
    // commands (panel events, the recall thread) may run between this
    // command's steps. waitForFieldEnd answers whether the field ended in
    // time.
    void waitForSync(long ms) { waitForFieldEnd(ms); }
    bool waitForFieldEnd(long ms);

    // The recall of the next register of a sequence, on the recall thread.
    void signalRecallReg();
    void recallNextSequenceReg();
    CRecallThread& getRecallThread() { return *mpRecallThread; }
    CEMemLevelTickMasterIF& getTickMaster() { return mTickMaster; }

private:
    class CFieldTickMaster : public CEMemLevelTickMasterIF {
    public:
        explicit CFieldTickMaster(CFrFeatureMasterEMem& m) : mMaster(m) {}
        int getDiskLoadState() override;
        bool areAllLevelsReady(unsigned long id) override { return mMaster.areAllLevelsReady(id); }
        void signalRecallReg(CEMemLevel&) override { mMaster.signalRecallReg(); }
        bool isDominantField(unsigned short n) override;

    private:
        CFrFeatureMasterEMem& mMaster;
    };
    class CRecallOwner : public CRecallThreadOwnerIF {
    public:
        explicit CRecallOwner(CFrFeatureMasterEMem& m) : mMaster(m) {}
        void recallNextSequenceReg() override { mMaster.recallNextSequenceReg(); }

    private:
        CFrFeatureMasterEMem& mMaster;
    };
    std::string fieldObjectName(const char* base) const;
    CEMemLevel* fieldLevel(int level) const;

    // "EMEMCmdWaitEvent": automatic reset, set at the end of every field.
    std::unique_ptr<CSyncEvent> mpWaitEvent{
        new CSyncEvent(false, false, fieldObjectName("EMEMCmdWaitEvent").c_str())};
    std::unique_ptr<CStartIDList> mpStartIDList{
        new CStartIDList(getDevice(), getFeatureSuiteID())};
    CFieldTickMaster mTickMaster{*this};
    CRecallOwner mRecallOwner{*this};
    std::unique_ptr<CRecallThread> mpRecallThread{
        new CRecallThread(mRecallOwner, getFeatureSuiteID())};
    // The newest refused start ID, and the one the field task has released.
    std::atomic<unsigned long> mRefusedUpTo{0};
    unsigned long mReleasedUpTo = 0;
    std::atomic<unsigned long> mRefusedStartIDs{0};
    std::atomic<unsigned long> mEMemFieldCount{0};
    bool mFieldStarted = false;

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
