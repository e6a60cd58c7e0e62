/*
 * Builds and owns the physical machines, enters each in the acquisition map and gives each a
 * mailbox. Control events are queued with the events task, which doFieldTick wakes; the task's
 * executor interface leads back to executeMachineCtrlEvents, which finds the logical machine and
 * runs the event there. Messages bring in the image store's cache size, and reports on clip store
 * channels are gathered into one online status. The console functions at the end reach the manager
 * through its instance pointer. Construction and destruction depend on order, since the task, both
 * maps and the machines refer to one another.
 */
#include "frame/api/DDRControl/physicaldevice/MachineManager.h"

#include "api/cpi/ObjMap.h"
#include "config/PeripheralSetup.h"
#include "config/SrcMachineConfig.h"
#include "config/SystemConfig.h"
#include "core/FrameMsg.h"
#include "core/ServiceRegistry.h"
#include "frame/api/DDRControl/logicaldevice/LogicalMachineSuiteMgr.h"
#include "frame/api/DDRControl/logicaldevice/LogicalSrcMachine.h"
#include "frame/api/DDRControl/physicaldevice/MachineAcquisitionMap.h"
#include "frame/api/DDRControl/physicaldevice/PhysicalImageStoreMachine.h"
#include "frame/api/DDRControl/physicaldevice/PhysicalSrcMachine.h"
#include "ids/SuiteID.h"
#include "runtime/MainFrameThreads.h"
#include "runtime/ReportLine.h"

// Null until a manager is fully built and again once it is destroyed, so users of instance() have
// to test it.
CMachineManager* CMachineManager::mpInstance = nullptr;

namespace {

CDeviceID managerDID() {
    return CDeviceID(static_cast<eSystemComponents>(9), kSuite1, static_cast<eCopySwapObjID>(0));
}

// The system configuration's image store cache size.
constexpr short kOpActionCacheSize = 2;

// A missing configuration or setup counts as 0 inputs, which setClipStoreChannelOnLineStatus takes
// as no clip store at all.
unsigned short installedClipStoreInputs() {
    CSystemConfig* config = CServiceRegistry::instance().find<CSystemConfig>();
    CPeripheralSetup* setup = config ? config->getPeripheralSetup() : nullptr;
    return setup ? setup->getNumClipStoreInputs() : 0;
}

}  // namespace

// The acquisition map is made in the initialiser list because the loop below already adds machines
// to it. With a null map the manager still works, but nothing is registered for messages or
// parameters.
CMachineManager::CMachineManager(ObjMap* map)
    : CFeatureBase(managerDID(), kSystemSuite, kSurfaceA),
      mpMap(map),
      mTicks(0),
      mpAcquisitionMap(std::make_unique<CMachineAcquisitionMap>(map)),
      mClipStoreOnlineStatus(kPIDClipStoreOnlineStatus, kCPLReadOnly, false,
                             "ClipStoreOnlineStatus") {
    mClassName = "CMachineManager";
    // Machine n sits at index n - 1. With the first image store at 33, indexes 0 to 31 hold plain
    // machines and 32 to 41 image store machines.
    for (unsigned short n = 1; n <= kNumMachines; ++n) {
        if (n >= CSrcMachineConfig::kFirstImageStore)
            mpMachines[n - 1] = std::make_unique<CPhysicalImageStoreMachine>(n, map);
        else
            mpMachines[n - 1] = std::make_unique<CPhysicalSrcMachine>(n, map);
        mpAcquisitionMap->addMachineElement(mpMachines[n - 1].get());
        if (mpMap)
            mpMap->registerMailBoxAppRef(mpMachines[n - 1]->getDevice().getID(),
                                         mpMachines[n - 1].get());
    }
    // The task is made after the loop, so the machines are all there before it can run an event.
    mpEventsTask = std::make_unique<CMachineCtrlEventsTask>(pkMachineCtrlEventsTask,
                                                            kMachineCtrlEventsTaskPriority, *this);
    if (mpMap) {
        mpMap->registerParamRef(getDevice(), &mClipStoreOnlineStatus, this);
        mpMap->registerMailBoxAppRef(getDevice().getID(), this);
    }
    mpInstance = this;
}

CMachineManager::~CMachineManager() {
    // The task goes first, because it holds a reference to this manager and could otherwise run an
    // event while the rest is being taken down.
    mpEventsTask.reset();
    // Cleared only if it still points here, so a manager built later keeps its place.
    if (mpInstance == this)
        mpInstance = nullptr;
    // The object map holds plain pointers to the machines and to the status parameter, so these
    // entries are removed while their targets still exist.
    if (mpMap) {
        mpMap->unregisterMailBoxAppRef(getDevice().getID());
        mpMap->unregisterAppObjRef(kPIDClipStoreOnlineStatus, getDevice());
        for (auto& machine : mpMachines)
            mpMap->unregisterMailBoxAppRef(machine->getDevice().getID());
    }
    // Members are destroyed in reverse order of declaration, so the machines go before the
    // acquisition map. Taking them out here keeps the map from being left with pointers to
    // destroyed machines.
    for (auto& machine : mpMachines)
        mpAcquisitionMap->removeAcquisitionElement(machine.get());
}

// Every field is counted, but the task is woken only when frameField is set: with alternating
// fields, 100 calls give 100 ticks and 50 signals.
void CMachineManager::doFieldTick(bool frameField) {
    ++mTicks;
    if (frameField && mpEventsTask)
        mpEventsTask->signal();
}

bool CMachineManager::insertEventstoMachineCtrlQ(const CMachineCtrlQDescriptor& descriptor,
                                                 SuiteIDType suite) const {
    return mpEventsTask && mpEventsTask->insertEventstoMachineCtrlQ(descriptor, suite);
}

// The items are handed over in one call, so the task gets the gang as a unit. As with a single
// event, false is returned when there is no task.
bool CMachineManager::insertGangToMachineCtrlQ(const CMachineCtrlQDescriptor* items, std::size_t n,
                                               SuiteIDType suite) const {
    return mpEventsTask && mpEventsTask->insertGangToMachineCtrlQ(items, n, suite);
}

// The logical machine is looked up when the event runs, not when it is queued. If the suite has no
// manager or the ID no machine by then, the event is dropped without a report.
void CMachineManager::executeMachineCtrlEvents(const CMachineCtrlQDescriptor& descriptor,
                                               SuiteIDType suite) {
    if (CLogicalMachineSuiteMgr* mgr = CLogicalMachineSuiteMgr::forSuite(suite))
        if (CLogicalSrcMachine* machine = mgr->getLogicalSrcMachine(descriptor.mMachineID))
            machine->executeMachineCtrlEvents(descriptor);
}

void CMachineManager::performDefaultAssignments() {
    mpAcquisitionMap->performDefaultAssignments();
}

// The acquired check comes before either output is written. The logical machine number is then
// worked out from the device ID that the physical machine keeps.
bool CMachineManager::getLogicalMachineIDFromPhysicalID(unsigned short physical,
                                                        unsigned short& logical,
                                                        SuiteIDType& suite) {
    const CPhysicalSrcMachine* machine = getPhysicalMachine(physical);
    if (machine == nullptr || !machine->isAcquired())
        return false;
    logical = CLogicalSrcMachine::getMachineID(CDeviceID(machine->getLogicalDID()));
    suite = machine->getAssignedSuiteId();
    return true;
}

CPhysicalSrcMachine* CMachineManager::getPhysicalMachine(unsigned short n) const {
    return n >= 1 && n <= kNumMachines ? mpMachines[n - 1].get() : nullptr;
}

eIOCReturnType CMachineManager::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() != kIOCOpTypeOpActionCustom)
        return processCommonMsgs(msg);
    if (msg.getOpAction() == kOpActionCacheSize) {
        unsigned long blocks = 0;
        msg.getParamVal1(blocks);
        // The sink takes 16 bits, so larger sizes are capped: 70000 becomes 65535, where a bare
        // cast would give 4464. Without a sink the size is dropped, yet the message still
        // succeeds.
        if (mpCacheSizeSink)
            mpCacheSizeSink->setCacheSize(
                static_cast<unsigned short>(blocks > 0xFFFF ? 0xFFFF : blocks));
        return kIOCSuccess;
    }
    // An unknown action is reported with sender, target and this manager's own ID, which shows
    // whether the message was sent to the wrong device.
    reportLine(kReportError,
               "ERROR: CMachineManager::processMsg() called with kIOCOpTypeOpActionCustom optype, "
               "opAction: %d from: 0x%lx to: 0x%lx ?=  this 0x%lx\n",
               static_cast<int>(msg.getOpAction()), msg.getSenderDID().getID(),
               msg.getTargetDID().getID(), getDevice().getID());
    return kIOCProcessMsgOpNotSupported;
}

void CMachineManager::setClipStoreChannelOnLineStatus(unsigned short channel, bool online) {
    // The count is asked for on each call, so a changed installation takes effect with the next
    // channel report. A source that has been set wins over the system configuration.
    const unsigned short inputs =
        mClipStoreInputs ? mClipStoreInputs() : installedClipStoreInputs();
    // With no inputs the status is off, and the mask stays as it was.
    if (inputs == 0) {
        mClipStoreOnlineStatus = false;
        return;
    }
    // One bit stands for each channel needed: two inputs need channels 1 and 2, any other count
    // above 0 needs channels 1 to 4.
    const unsigned short required = inputs == 2 ? 0x3 : 0xF;
    // The limit of 16 keeps the shift within the mask; channel 3 sets bit value 4. A channel
    // outside the range changes no bit, but the status is still worked out again below.
    if (channel >= 1 && channel <= 16) {
        const unsigned short bit = static_cast<unsigned short>(1u << (channel - 1));
        mClipStoreOnlineMask = static_cast<unsigned short>(online ? mClipStoreOnlineMask | bit
                                                                  : mClipStoreOnlineMask & ~bit);
    }
    // All the needed bits must be set, not just some. A mask of 0x5 with two inputs leaves 0x1, so
    // the status is off; 0x7 is on with two inputs but off with four.
    mClipStoreOnlineStatus = (mClipStoreOnlineMask & required) == required;
}

void CMachineManager::showAcquisitions() {
    mpAcquisitionMap->showAcquisitions();
}

void CMachineManager::showAcquisitionList(unsigned short list) {
    mpAcquisitionMap->showAcquisitionList(list);
}

void CMachineManager::showLogicalGroupsList() {
    mpAcquisitionMap->showLogicalGroupsList();
}

void CMachineManager::showPhysicalGroupsList() {
    mpAcquisitionMap->showPhysicalGroupsList();
}

// C linkage keeps the plain name, so a shell can find the function by it. Like the three below, it
// does nothing while there is no manager.
extern "C" void showMachAcquisitions() {
    if (CMachineManager* manager = CMachineManager::instance())
        manager->showAcquisitions();
}

extern "C" void showMachAcquisitionList(int list) {
    if (CMachineManager* manager = CMachineManager::instance())
        manager->showAcquisitionList(static_cast<unsigned short>(list));
}

extern "C" void showMachLogicalGroups() {
    if (CMachineManager* manager = CMachineManager::instance())
        manager->showLogicalGroupsList();
}

extern "C" void showMachPhysicalGroups() {
    if (CMachineManager* manager = CMachineManager::instance())
        manager->showPhysicalGroupsList();
}
