#include "frame/api/DDRControl/logicaldevice/LogicalMachineSuiteMgr.h"

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "frame/api/DDRControl/logicaldevice/LogicalSrcMachine.h"
#include "frame/api/DDRControl/panelmgr/MachineControlPanelManager.h"
#include "frame/api/DDRControl/physicaldevice/PhysicalSrcMachine.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "runtime/ReportLine.h"

namespace {

CLogicalMachineSuiteMgr* gSuites[2] = {nullptr, nullptr};

int indexOf(SuiteIDType suite) {
    return suite == kSuite1 ? 0 : suite == kSuite2 ? 1 : -1;
}

CDeviceID managerDID() {
    return CDeviceID(static_cast<eMachineControlObjectType>(1));
}

}  // namespace

CLogicalMachineSuiteMgr::CLogicalMachineSuiteMgr(ObjMap* surfaceAMap, ObjMap* surfaceBMap,
                                                 SuiteIDType suite)
    : CFeature(managerDID(), suite, "LogMachSuiteMgr", "", kSurfaceA),
      mpObjMap(surfaceAMap),
      mSuiteGang(0) {
    // The suite's number as a digit, so the console shows no control
    // character.
    mClassName = std::string("CLogicalMachineSuiteMgr_") + (suite == kSuite2 ? '2' : '1');
    ObjMap* maps[kNumSurfaces] = {surfaceAMap, surfaceBMap};
    for (int s = 0; s < kNumSurfaces; ++s)
        mpPanelMgrs[s] = std::make_unique<CMachineControlPanelManager>(
            maps[s], suite, static_cast<CtrlSurfaceIndex>(s), *this);
    for (unsigned short n = 1; n <= kNumMachines; ++n)
        mpMachines[n - 1] =
            std::make_unique<CLogicalSrcMachine>(CPhysicalSrcMachine::logicalDID(n), surfaceAMap,
                                                 suite, CPhysicalSrcMachine::selectorOf(n));
    if (mpObjMap)
        mpObjMap->registerMailBoxAppRef(getDevice().getID(), this);
    setSuiteMachAgent(suite, this);
}

bool CLogicalMachineSuiteMgr::setSuiteMachAgent(SuiteIDType suite,
                                                CLogicalMachineSuiteMgr* manager) {
    const int i = indexOf(suite);
    if (i < 0)
        return false;
    gSuites[i] = manager;
    return true;
}

CLogicalMachineSuiteMgr::~CLogicalMachineSuiteMgr() {
    for (CLogicalMachineSuiteMgr*& entry : gSuites)
        if (entry == this)
            entry = nullptr;
    if (mpObjMap)
        mpObjMap->unregisterMailBoxAppRef(getDevice().getID());
}

CLogicalMachineSuiteMgr* CLogicalMachineSuiteMgr::forSuite(SuiteIDType suite) {
    const int i = indexOf(suite);
    return i < 0 ? nullptr : gSuites[i];
}

CLogicalSrcMachine* CLogicalMachineSuiteMgr::getLogicalSrcMachine(unsigned short machine) const {
    return machine >= 1 && machine <= kNumMachines ? mpMachines[machine - 1].get() : nullptr;
}

bool CLogicalMachineSuiteMgr::isMachineAcquired(unsigned short machine) const {
    const CLogicalSrcMachine* logical = getLogicalSrcMachine(machine);
    return logical && logical->isPhysicalMachineAcquired();
}

eIOCReturnType CLogicalMachineSuiteMgr::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeIOCReadySet:
            return kIOCSuccess;
        case kIOCOpTypeUpdateNotify: {
            // Every machine hears it; the answer is what they answered.
            eIOCReturnType result = kIOCSuccess;
            for (auto& machine : mpMachines) {
                const eIOCReturnType answer = machine->processMsg(msg);
                if (answer != kIOCSuccess && result == kIOCSuccess)
                    result = answer;
            }
            return result;
        }
        default:
            return processCommonMsgs(msg);
    }
}

short CLogicalMachineSuiteMgr::routeSetAbs(unsigned short machine, CPISetData& set) {
    CLogicalSrcMachine* logical = getLogicalSrcMachine(machine);
    if (logical == nullptr || !logical->isPhysicalMachineAcquired())
        return kCPLSetUnsupported;
    return logical->setAbs(set);
}

void CLogicalMachineSuiteMgr::setLogicalSrcAcquired(unsigned short machine,
                                                    CPhysicalSrcMachine* physical) {
    CLogicalSrcMachine* logical = getLogicalSrcMachine(machine);
    if (logical == nullptr)
        return;
    if (logical->isAttached()) {
        logical->detach();
        reportLine(kReportWarning, "WARNING: %s, machine ID = %u already acquired!\n",
                   mClassName.c_str(), static_cast<unsigned>(machine));
    }
    logical->attach(physical);
}

void CLogicalMachineSuiteMgr::updateMachineStatus(unsigned short machine, eMachineStatusKind kind,
                                                  unsigned long value) {
    for (auto& manager : mpPanelMgrs)
        manager->updateMachineStatus(machine, kind, value);
}

void CLogicalMachineSuiteMgr::forEachGangMember(
    unsigned short primary, const std::function<void(CLogicalSrcMachine&)>& action) {
    std::lock_guard<std::recursive_mutex> guard(mDevMutex);
    for (auto& machine : mpMachines)
        if (machine->getMachineID() != primary && machine->getPrimaryGangDevice() == primary &&
            machine->isPhysicalMachineAcquired())
            action(*machine);
}

bool CLogicalMachineSuiteMgr::addToSuiteGang(unsigned short machine) {
    if (machine < 1 || machine > kNumMachines)
        return false;
    std::lock_guard<std::mutex> guard(mSuiteGangMutex);
    mSuiteGang |= std::uint64_t(1) << (machine - 1);
    return true;
}

bool CLogicalMachineSuiteMgr::removeFromSuiteGang(unsigned short machine) {
    if (machine < 1 || machine > kNumMachines)
        return false;
    std::lock_guard<std::mutex> guard(mSuiteGangMutex);
    mSuiteGang &= ~(std::uint64_t(1) << (machine - 1));
    return true;
}

std::uint64_t CLogicalMachineSuiteMgr::getSuiteGang() const {
    std::lock_guard<std::mutex> guard(mSuiteGangMutex);
    return mSuiteGang;
}
