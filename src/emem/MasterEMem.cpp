#include "emem/MasterEMem.h"

#include <algorithm>
#include <atomic>

#include "api/cpi/ObjMap.h"
#include "config/EMemSublevelToLevelMap.h"
#include "config/SuiteProfile.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "emem/DefEMemLevelStatus.h"
#include "emem/EMemEnableLevel.h"
#include "emem/MasterEMemFrameTier.h"

namespace {

std::atomic<CFrFeatureMasterEMem*> gMasters[2];

int suiteIndex(SuiteIDType suite) {
    const int s = static_cast<int>(suite);
    return (s == 0 || s == 1) ? s : -1;
}

// Asks the suite's own master, so a sublevel built before its master finds
// it all the same.
class CSuiteAssignServices : public CSublevelAssignServicesIF {
public:
    CEMemSublevelLevelIF* getEMemLevel(const CDeviceID& did, SuiteIDType suite) override {
        CFrFeatureMasterEMem* m = CFrFeatureMasterEMem::getMaster(suite);
        return m ? m->getLevelForDevice(did) : nullptr;
    }
    eSublevelAssociationState getAssociationState(const CDeviceID& did,
                                                  SuiteIDType suite) override {
        CFrFeatureMasterEMem* m = CFrFeatureMasterEMem::getMaster(suite);
        return m ? m->getAssociationState(did) : kSublevelNotAssigned;
    }
};

// PID 5028 EmemEnableGroup: a sublevel takes part in commands from the
// factory on.
constexpr unsigned short kPidEnableGroup = 5028;

}  // namespace

CDeviceID CFrFeatureMasterEMem::masterDeviceID() {
    return CDeviceID(static_cast<eEMemLevel>(1));
}

CFrFeatureMasterEMem::CFrFeatureMasterEMem(CDeviceID did, SuiteIDType suite, ObjMap* map,
                                           CSuiteProfile* profile,
                                           CMasterEMemRegisterAnswers* answers)
    : CFeatureBase(did, suite, static_cast<CtrlSurfaceIndex>(0)),
      mpMap(map),
      mpProfile(profile),
      mpPrefs(profile ? &profile->getEMemLevelGroups() : nullptr),
      mpAnswers(answers),
      mCmdMutex(false, nullptr) {
    mClassName = "CFrFeatureMasterEMem";
    if (mpMap) {
        // The master takes its device's mail from the answers that stood in.
        if (mpAnswers)
            mpMap->unregisterMailBoxAppRef(did.getID());
        mpMap->registerMailBoxAppRef(did.getID(), this);
    }
    const int i = suiteIndex(suite);
    if (i >= 0)
        gMasters[i] = this;
    // Before the levels, which hand their define status to it.
    CDefEMemSublevelsStateMachine::createDefEMemStateMachine(suite);
    // Built with the master, so that IOC-ready, which runs on the start-up
    // thread while the frame comes up, only has sublevels to join.
    createLevels();
}

CFrFeatureMasterEMem::~CFrFeatureMasterEMem() {
    const int i = suiteIndex(getFeatureSuiteID());
    if (i >= 0 && gMasters[i] == this)
        gMasters[i] = nullptr;
    {
        CSyncLock hold(mCmdMutex);
        for (CEMemSublevel* s : mSuiteSublevels)
            s->unregisterFromLevel();
        mSuiteSublevels.clear();
    }
    for (auto& level : mLevels)
        level.reset();
    if (mpMap) {
        mpMap->unregisterMailBoxAppRef(getDevice().getID());
        if (mpAnswers)
            mpMap->registerMailBoxAppRef(getDevice().getID(), mpAnswers);
    }
}

CFrFeatureMasterEMem* CFrFeatureMasterEMem::getMaster(SuiteIDType suite) {
    const int i = suiteIndex(suite);
    return i >= 0 ? gMasters[i].load() : nullptr;
}

bool CFrFeatureMasterEMem::registerSublevel(CEMemSublevel& sublevel, SuiteIDType suite) {
    CFrFeatureMasterEMem* m = getMaster(suite);
    return m && m->registerSublevelToSuite(&sublevel);
}

CSublevelAssignServicesIF& CFrFeatureMasterEMem::getAssignServices() {
    static CSuiteAssignServices services;
    return services;
}

void CFrFeatureMasterEMem::createLevels() {
    CSyncLock hold(mCmdMutex);
    if (mLevelsBuilt)
        return;
    for (int l = 0; l < kLevels; ++l) {
        const eEMemLevels level = static_cast<eEMemLevels>(l);
        mLevels[l].reset(new CEMemEnableLevel(*this, level, CEMemLevel::levelDeviceID(level),
                                              getFeatureSuiteID(), mpMap));
    }
    mLevelsBuilt = true;
    for (CEMemSublevel* s : mSuiteSublevels)
        joinLevel(s);
}

CEMemLevel* CFrFeatureMasterEMem::lookup(eEMemLevels level) const {
    return CEMemLevelInfo::exists(level) ? mLevels[level].get() : nullptr;
}

CEMemLevel* CFrFeatureMasterEMem::getLevelForDevice(const CDeviceID& did) const {
    if (!mpPrefs)
        return nullptr;
    return lookup(static_cast<eEMemLevels>(mpPrefs->getLevelID(did)));
}

eSublevelAssociationState CFrFeatureMasterEMem::getAssociationState(const CDeviceID& did) const {
    if (!mpPrefs)
        return kSublevelNotAssigned;
    return static_cast<eSublevelAssociationState>(mpPrefs->getSubLevelAssociationState(did));
}

void CFrFeatureMasterEMem::joinLevel(CEMemSublevel* s) {
    s->registerToLevel(getFeatureSuiteID());
}

bool CFrFeatureMasterEMem::registerSublevelToSuite(CEMemSublevel* sublevel) {
    if (!sublevel)
        return false;
    CSyncLock hold(mCmdMutex);
    if (std::find(mSuiteSublevels.begin(), mSuiteSublevels.end(), sublevel) !=
        mSuiteSublevels.end())
        return false;
    mSuiteSublevels.push_back(sublevel);
    if (mpAnswers)
        mpAnswers->addSublevel(sublevel);
    if (mLevelsBuilt)
        joinLevel(sublevel);
    return true;
}

void CFrFeatureMasterEMem::unregisterSublevelFromSuite(CEMemSublevel* sublevel) {
    CSyncLock hold(mCmdMutex);
    auto it = std::find(mSuiteSublevels.begin(), mSuiteSublevels.end(), sublevel);
    if (it == mSuiteSublevels.end())
        return;
    mSuiteSublevels.erase(it);
    if (mpAnswers)
        mpAnswers->removeSublevel(sublevel);
    sublevel->unregisterFromLevel();
}

CEMemSublevel* CFrFeatureMasterEMem::lookupSublevel(eEMemSublevelType type, unsigned short id) {
    CSyncLock hold(mCmdMutex);
    for (CEMemSublevel* s : mSuiteSublevels)
        if (s->getType() == type && s->getID() == id)
            return s;
    return nullptr;
}

size_t CFrFeatureMasterEMem::getNumberOfSuiteSublevels() {
    CSyncLock hold(mCmdMutex);
    return mSuiteSublevels.size();
}

void CFrFeatureMasterEMem::updateSublevelToLevelAssignments(bool resync) {
    CSyncLock hold(mCmdMutex);
    for (CEMemSublevel* s : mSuiteSublevels) {
        if (resync)
            s->updateAssociationState(getFeatureSuiteID());
        else if (mLevelsBuilt)
            s->updateLevelPtr(getFeatureSuiteID());
    }
}

bool CFrFeatureMasterEMem::isRegDirty(const CEMemRegisterID& reg) const {
    CSyncLock hold(const_cast<CSyncMutex&>(mCmdMutex));
    return reg.hasSlot() && mDirty.test(reg.getRegister());
}

bool CFrFeatureMasterEMem::isEdpmRegDirty(const CEMemRegisterID& reg) const {
    CSyncLock hold(const_cast<CSyncMutex&>(mCmdMutex));
    return reg.hasSlot() && mEdpmDirty.test(reg.getRegister());
}

void CFrFeatureMasterEMem::setRegDirty(const CEMemRegisterID& reg, bool dirty) {
    CSyncLock hold(mCmdMutex);
    if (reg.hasSlot())
        mDirty.set(reg.getRegister(), dirty);
}

void CFrFeatureMasterEMem::setEdpmRegDirty(const CEMemRegisterID& reg, bool dirty) {
    CSyncLock hold(mCmdMutex);
    if (reg.hasSlot())
        mEdpmDirty.set(reg.getRegister(), dirty);
}

CParamBool* CFrFeatureMasterEMem::getSublevelEnablePtr(eEMemSublevelType type,
                                                       unsigned short id) {
    CSyncLock hold(mCmdMutex);
    std::unique_ptr<CParamBool>& p = mSublevelEnables[{static_cast<int>(type), id}];
    if (!p)
        p.reset(new CParamBool(kPidEnableGroup, true, ""));
    return p.get();
}

void CFrFeatureMasterEMem::updateSublevelEnable(eEMemSublevelType type, unsigned short id,
                                                bool on) {
    *getSublevelEnablePtr(type, id) = on;
}

bool CFrFeatureMasterEMem::isLevelEnabled(eEMemLevels level) {
    CSyncLock hold(mCmdMutex);
    return CEMemLevelInfo::exists(level) && mLevelEnabled[level];
}

void CFrFeatureMasterEMem::updateLevelEnabled(eEMemLevels level, bool on) {
    CSyncLock hold(mCmdMutex);
    if (CEMemLevelInfo::exists(level))
        mLevelEnabled[level] = on;
}

void CFrFeatureMasterEMem::setSuitePrefNVDirty() {
    if (mpProfile)
        mpProfile->setNVDirty(true);
}

// To the frame's status display, through the system agent.
void CFrFeatureMasterEMem::setStatusMessage(const CDeviceID& sender, const std::string& text,
                                            long code) {
    CAgent* agent = CFeatureBase::getSysAgentPtr(static_cast<SuiteIDType>(3));
    if (!agent)
        return;
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeOpActionCustom);
    msg.setOpAction(1);
    msg.setTargetDID(CDeviceID(static_cast<eSystemComponents>(2), static_cast<SuiteIDType>(0),
                               static_cast<eCopySwapObjID>(0)));
    msg.setSenderDID(sender);
    msg.setParamVal1(text);
    msg.setParamVal2(static_cast<long long>(code));
    agent->deliver(msg);
}

eIOCReturnType CFrFeatureMasterEMem::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() == kIOCOpTypeIOCReadySet) {
        createLevels();
        return kIOCSuccess;
    }
    if (msg.getOperationType() == kIOCOpTypeOpActionCustom &&
        msg.getOpAction() == CMasterEMemFrameTier::kActionUpdateSublevelAssignments) {
        // Read whole: a sender's value need not be a stored bool.
        unsigned long update = 0;
        unsigned long resync = 0;
        msg.getParamVal1(update);
        msg.getParamVal2(resync);
        if (update != 0)
            updateSublevelToLevelAssignments(resync != 0);
        msg.setOperationSuccess(true);
        return kIOCSuccess;
    }
    if (mpAnswers)
        return mpAnswers->processMsg(msg);
    return processCommonMsgs(msg);
}
