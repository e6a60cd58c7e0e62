#include "system/GpiInputHost.h"

#include "core/Agent.h"
#include "emem/EMemEnables.h"
#include "emem/MasterEMem.h"
#include "ids/DeviceID.h"
#include "macros/FrFeatureMacroMgr.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"

CGpiLevelsGroup::CGpiLevelsGroup(CFrFeatureMasterEMem* master, CEMemEnables& enables, CDeviceID did,
                                 ObjMap* map)
    : CEMemGroupOfLevels(master, enables, did, map), mpMasterEMem(master) {}

eEMemCmdStatus CGpiLevelsGroup::recallRegCmd(const CEMemRegisterID& reg, bool sequenceOn,
                                             bool effDisOn, bool autoRun, CtrlSurfaceIndex surface,
                                             bool reverse) {
    if (mpMasterEMem)
        localRecallRegCmd(reg, sequenceOn, effDisOn, autoRun, reverse, isMasterPortal(), surface,
                          mpMasterEMem->getExternalEMemPortal());
    return static_cast<eEMemCmdStatus>(0);
}

CGpiInputHost::CGpiInputHost(CAgent* agent, CFrFeatureMasterEMem* master,
                             CFrFeatureMacroMgr* macros, SuiteIDType suite, ObjMap* map)
    : mpAgent(agent), mpMaster(master), mpMacros(macros), mSuite(suite) {
    for (int gpi = 0; gpi < CGpiInputs::kNumInputs; ++gpi) {
        Input& in = mInputs[gpi];
        const auto number = static_cast<GPINumberType>(gpi);
        in.enables = std::make_unique<CEMemEnables>(nullptr, "GPI" + CDeviceID::longName(number));
        in.enables->setSuiteID(suite);
        for (int level = 0; level < kNumLevels; ++level) {
            in.levels.push_back(std::make_unique<CEnableSimpleBool>(false));
            in.enables->addLevel(static_cast<eEMemLevels>(level), *in.levels.back());
        }
        in.group = std::make_unique<CGpiLevelsGroup>(master, *in.enables, CDeviceID(number), map);
        if (master)
            in.group->registerAsGroupOfLevels();
    }
}

CGpiInputHost::~CGpiInputHost() {
    for (Input& in : mInputs) {
        in.group.reset();
        for (int level = 0; level < kNumLevels; ++level)
            in.enables->removeLevel(in.enables->generateKey(static_cast<eEMemLevels>(level)));
    }
}

short CGpiInputHost::setParam(CPISetData& msg) {
    return mpAgent ? static_cast<short>(mpAgent->setParamValue(msg, mSuite, kSurfaceA)) : -1;
}

void CGpiInputHost::sendEvent(CpiEventData& event) {
    if (mpAgent)
        mpAgent->sendEvent(event, mSuite, kSurfaceA);
}

bool CGpiInputHost::isBackSourceSelected(unsigned long auxDevice) {
    if (!mpAgent)
        return false;
    CPISetData query(static_cast<PIDType>(kPIDBackSourceSelected), auxDevice, kCpl2Absolute, true);
    if (mpAgent->getParamValue(query, mSuite, kSurfaceA) != kIOCSuccess)
        return false;
    return query.getVal(false);
}

void CGpiInputHost::takeEMemCmdMutex() {
    if (mpMaster)
        mpMaster->takeCmdMutex();
}

void CGpiInputHost::releaseEMemCmdMutex() {
    if (mpMaster)
        mpMaster->releaseCmdMutex();
}

void CGpiInputHost::masterRecall(unsigned short reg, bool autoRun) {
    if (mpMaster)
        mpMaster->recallRegCmd(CEMemRegisterID(reg), false, false, autoRun, kSurfaceB, false);
}

void CGpiInputHost::masterRunEffect() {
    if (mpMaster)
        mpMaster->runEffCmd(kSurfaceB, false);
}

void CGpiInputHost::groupRecall(int gpi, unsigned short reg, const Levels& levels, bool autoRun) {
    if (!mpMaster || gpi < 0 || gpi >= CGpiInputs::kNumInputs)
        return;
    Input& in = mInputs[gpi];
    in.enables->resetEnabled();
    for (int level = 0; level < kNumLevels; ++level)
        in.enables->setEnabled(static_cast<eEMemLevels>(level), levels[level]);
    in.group->recallRegCmd(CEMemRegisterID(reg), false, false, autoRun, kSurfaceB, false);
}

bool CGpiInputHost::groupComplete(int gpi) {
    if (gpi < 0 || gpi >= CGpiInputs::kNumInputs)
        return true;
    return mInputs[gpi].group->isSynchronousOpComplete();
}

void CGpiInputHost::waitForSync(long ms) {
    if (mpMaster)
        static_cast<CEMemGroupMasterIF*>(mpMaster)->waitForSync(ms);
}

void CGpiInputHost::playMacro(int number, short cpid) {
    if (mpMacros)
        mpMacros->playMacroFromGPI(number, true, -1, false, cpid);
}
