/*
 * Holds the system-wide services, among them the configuration, tally and machine control, and is
 * the link named "Sys" in the CPL chain. The constructor publishes the container on CAgent,
 * subscribes to the mapped outputs' notices and lets the module table make the services; init and
 * activate are separate later steps. Many calls just forward to a service and do nothing while it
 * is absent. mpSystemConfig is the exception: init, setSourceOnAir and the destructor rely on it
 * being there. The destructor takes the services down in a fixed order and withdraws registered
 * ones before deleting them.
 */
#include "system/SysContainer.h"
#include "ids/SuiteID.h"

#include <cstdio>
#include <cstdlib>

#include "config/FrameSerialPortMgr.h"
#include "config/MappedOutput.h"
#include "config/SystemConfig.h"
#include "core/Agent.h"
#include "core/ChainStatus.h"
#include "core/FrameServicesIF.h"
#include "core/ServiceRegistry.h"
#include "extctl/CameraBag.h"
#include "extctl/GpiOutputManager.h"
#include "extctl/PBus2DeviceManager.h"
#include "features/scaler/FrFeatureSetDef.h"
#include "fileops/FileOpsManager.h"
#include "frame/api/DDRControl/physicaldevice/MachineManager.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/KRemoteAuxCtrl.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/LogicalRouter.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RCLRemoteAuxCtrl.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RemAuxMappingPool.h"
#include "frame/mainframe/api/SysManage/DebugLogCPL.h"
#include "imagestore/ImageStoreServices.h"
#include "panellink/CpiEventData.h"
#include "runtime/menutree.h"
#include "suites/AcquisitionManager.h"
#include "suites/BkgdGenAcquisitionMap.h"
#include "suites/MEAcquisitionMap.h"
#include "system/DPMList.h"
#include "system/SysResourceMgr.h"
#include "system/SystemModules.h"
#include "tally/FrameTallyMgr.h"

namespace {
const char* const kName = "Sys";
}  // namespace

// The service pointers are nulled before the body runs, since the module table fills them in from
// there and the forwarding methods take null to mean that a service is absent.
CSysContainer::CSysContainer(CAgent* agent, CSysResourceMgr* mgr, bool printRegistry,
                             CCplMailboxIF* next)
    : CCPLChainLink(agent, kSystemSuite, printRegistry, next),
      mpSystemConfig(nullptr),
      mpDPMList(nullptr),
      mpSerialPortMgr(nullptr),
      mpPBus2DeviceMgr(nullptr),
      mpMachineManager(nullptr),
      mpCameraBag(nullptr),
      mpLogicalRouter(nullptr),
      mpGpiOutputMgr(nullptr),
      mpTallyMgr(nullptr),
      mpKRemoteAuxCtrl(nullptr),
      mpRemAuxMappingPool(nullptr),
      mpFileOpsMgr(nullptr),
      mpSetDef{},
      mpImageStore(nullptr) {
    setContainerName("CSysContainer");
    // Published before the services are made, so their constructors can already find this
    // container through CAgent. What they find is still being filled: pointers to services made
    // later are null.
    CAgent::setSysContainer(this);
    // From here on the mapped outputs' changes reach the resource manager's
    // output map and this container's SetDef features.
    mOutputMapChanged = CMappedOutputFrameServices::outputMapChangedNotice().subscribe([mgr] {
        // The notice keeps a plain copy of the pointer and tests it each time, as the container
        // may be built without a resource manager. A manager that is given has to live as long as
        // the subscription.
        if (mgr)
            mgr->setOutputMapChanged();
    });
    // Subscribed before the SetDef features are made. A notice that comes too early finds an empty
    // slot in setSetDefOutputSuite and is dropped.
    mSetDefOutputSuite = CMappedOutputFrameServices::setDefOutputSuiteNotice().subscribe(
        [this](int setDef, SuiteIDType suite) { setSetDefOutputSuite(setDef, suite); });
    // Takes its name from the container name, so setContainerName has to run first; the result is
    // "CSysContainerMutex".
    createMutex(getContainerName() + "Mutex");

    // The assembly comes last, so the module table's rows find the name, the mutex and the
    // subscriptions in place.
    SystemAssembly assembly{*this, agent, mgr};
    CSystemModules::assembleSystem(assembly);
}

// The order matters: mpSystemConfig is the last service to go because it is still called on the
// way down. The container stays published on CAgent until the services are gone.
CSysContainer::~CSysContainer() {
    // Their threads read the aux buses and the remote aux maps: they go
    // before them.
    CRCLRemoteAuxCtrl::destroy();
    delete mpKRemoteAuxCtrl;
    mpKRemoteAuxCtrl = nullptr;
    // Withdrawn before the delete, here and for the services below, so the registry does not hand
    // out a pointer to an object that no longer exists.
    CServiceRegistry::instance().withdraw(mpImageStore);
    delete mpImageStore;
    // These three are singletons and are ended through their static calls, not through a member
    // pointer. The two acquisition maps go before the acquisition manager.
    CBkgdGenAcquisitionMap::destroyInstance();
    CMEAcquisitionMap::destroyInstance();
    CAcquisitionManager::destroyInstance();
    delete mpFileOpsMgr;
    delete mpRemAuxMappingPool;
    // Each slot is set to null through the reference. The output suite subscription is still held
    // at this point, and a notice that arrives now finds null in setSetDefOutputSuite and does
    // nothing.
    for (CFrFeatureSetDef*& setDef : mpSetDef) {
        delete setDef;
        setDef = nullptr;
    }
    // The configuration outlives the objects deleted next, so the pointers it was given are taken
    // back first: the tally source cameras here, the camera directory before mpCameraBag goes.
    mpSystemConfig->setTallySourceCameras(nullptr);
    delete mpTallyMgr;
    delete mpGpiOutputMgr;
    delete mpMachineManager;
    // The interface is named explicitly because the type is what identifies the entry. Left to
    // deduction, the call would use the manager's own class instead.
    CServiceRegistry::instance().withdraw<CPBus2PortAssignmentIF>(mpPBus2DeviceMgr);
    delete mpPBus2DeviceMgr;
    mpSystemConfig->setCameraDirectory(nullptr);
    delete mpCameraBag;
    CServiceRegistry::instance().withdraw(mpSerialPortMgr);
    delete mpSerialPortMgr;
    CServiceRegistry::instance().withdraw<CDPMListIF>(mpDPMList);
    delete mpDPMList;
    CServiceRegistry::instance().withdraw(mpSystemConfig);
    delete mpSystemConfig;
    // Clears the published pointer only if it is still this container, so destroying one container
    // does not unpublish another that has taken its place.
    if (CAgent::getSysContainer() == this)
        CAgent::setSysContainer(nullptr);
}

void CSysContainer::init() {
    mpSystemConfig->init();
}

// Starting is kept apart from assembly: the constructor only has the services made, and this call
// hands the finished container back to the module table.
void CSysContainer::activate() {
    CSystemModules::start(*this);
}

// Services

void CSysContainer::performDefaultMachineAssignments() {
    if (mpMachineManager)
        mpMachineManager->performDefaultAssignments();
}

void CSysContainer::doMachineCtrlFieldTick(bool oddField) {
    if (mpMachineManager)
        mpMachineManager->doFieldTick(oddField);
}

// Without a machine manager the answer is false and neither logical nor suite is written, so a
// caller must test the result before it uses them.
bool CSysContainer::getLogicalMachineIDFromPhysicalID(unsigned short physical,
                                                      unsigned short& logical, SuiteIDType& suite) {
    return mpMachineManager &&
           mpMachineManager->getLogicalMachineIDFromPhysicalID(physical, logical, suite);
}

void CSysContainer::connectRemAuxPoolMaps() {
    if (mpRemAuxMappingPool)
        mpRemAuxMappingPool->connectMaps();
}

void CSysContainer::startConnectionToGateway() {
    if (mpCameraBag)
        mpCameraBag->startConnectionToGateway();
}

// The router is told first, if there is one, but the result comes from the system configuration
// alone and says nothing about the router.
bool CSysContainer::setSourceOnAir(unsigned short source, bool onAir) {
    if (mpLogicalRouter)
        mpLogicalRouter->setSourceOnAir(source, onAir);
    return mpSystemConfig->setSourceOnAir(source, onAir);
}

void CSysContainer::signalField() {
    if (mpPBus2DeviceMgr)
        mpPBus2DeviceMgr->signalField();
}

void CSysContainer::tallyCalcEF() {
    if (mpTallyMgr)
        mpTallyMgr->tallyCalcEF();
}

CFrFeatureSetDef* CSysContainer::getFeatureSetDefPtr(unsigned short i) const {
    return i < kNumSetDefs ? mpSetDef[i] : nullptr;
}

// Here the index is signed, unlike in getFeatureSetDefPtr, so it needs the lower bound as well.
// The slot is tested too, because notices can come while it is empty.
void CSysContainer::setSetDefOutputSuite(int i, SuiteIDType suite) {
    if (i >= 0 && i < kNumSetDefs && mpSetDef[i])
        mpSetDef[i]->setSetDefOutputSuite(suite);
}

// The debug menu

void CSysContainer::featureTests(CMenuCallbacks* menu, SuiteIDType suite) {
    if (menu == nullptr)
        return;
    // Labels begin with the closing bracket because the number is printed in front of them: entry
    // 1 comes out as " [ 1] System Config". The numbers must match the cases of the switch below;
    // 6 is in neither.
    static const struct {
        int number;
        const char* label;
    } kEntries[] = {
        {1, "] System Config       "},  {2, "] Serial Port Mgr     "},
        {3, "] Tally Mgr           "},  {4, "] Router Control      "},
        {5, "] Rem Aux Map Pool    "},  {7, "] File Ops Mgr        "},
        {8, "] MEAcquisition       "},  {9, "] Show Reg Pids       "},
        {10, "] Show Reg Lids       "}, {11, "] Show Reg MailBoxes  "},
        {12, "] Show DPM List       "},
    };
    // Works on a writable copy of the prompt, cut at 63 characters. The reply starts out zeroed
    // and getString's result is not looked at, so lost input and text without digits both give 0,
    // which the mailbox prompt takes as all devices.
    auto askNumber = [menu](const char* prompt) {
        char text[64];
        std::snprintf(text, sizeof text, "%s", prompt);
        char reply[16] = {0};
        menu->getString(text, reply, 12);
        return std::strtol(reply, nullptr, 10);
    };
    for (;;) {
        std::string text = "\n" + getContainerName() + ":\n";
        int n = 0;
        for (const auto& e : kEntries) {
            char item[64];
            // The extra space keeps the columns straight: 9 prints as " [ 9]" and 10 as " [10]".
            std::snprintf(item, sizeof item, e.number < 10 ? " [ %d%s" : " [%d%s", e.number,
                          e.label);
            text += item;
            // Counts entries, not menu numbers, so the gap at 6 does not upset the rows. With
            // eleven entries the breaks follow the 3rd, 6th and 9th, and the exit entry joins the
            // last two on the fourth row.
            if (++n % 3 == 0)
                text += "\n";
        }
        text += " [x] Exit (120)\n";
        menu->writeString(text.c_str());
        char prompt[] = "Select";
        char reply[8] = {0};
        if (!menu->getString(prompt, reply, 4))
            return;
        if (reply[0] == 'x' || reply[0] == 'X')
            return;
        // Text that is not a number becomes 0, which has no case, so the menu is simply drawn
        // again.
        switch (std::atoi(reply)) {
            case 1:
                menu->writeString("\nSysConfig ");
                if (mpSystemConfig)
                    mpSystemConfig->featureTests(menu);
                break;
            case 2:
                menu->writeString("\nSerial Port Mgr");
                if (mpSerialPortMgr)
                    mpSerialPortMgr->featureTests(menu);
                break;
            // The only entry that uses the suite passed in; the others act on the system as a
            // whole.
            case 3:
                menu->writeString("\nTally Mgr");
                if (mpTallyMgr)
                    mpTallyMgr->featureTests(menu, suite);
                break;
            case 4:
                menu->writeString("\nRtr Ctrl");
                if (mpLogicalRouter)
                    mpLogicalRouter->featureTests(menu);
                break;
            case 5:
                menu->writeString("\nRemAuxMap");
                if (mpRemAuxMappingPool)
                    mpRemAuxMappingPool->featureTests(menu);
                break;
            case 7:
                menu->writeString("\nFile Ops Mgr");
                if (mpFileOpsMgr)
                    mpFileOpsMgr->featureTests(menu);
                break;
            // The map is a singleton reached through getInstance, not a member, so its pointer is
            // fetched and tested on each selection.
            case 8:
                if (CMEAcquisitionMap* map = CMEAcquisitionMap::getInstance())
                    map->featureTests(menu);
                break;
            case 9:
                showRegisteredPids(static_cast<PIDType>(askNumber("Enter Pid")));
                break;
            case 10:
                showRegisteredLids(static_cast<eListIDType>(askNumber("Enter Lid")));
                break;
            case 11:
                showRegisteredMailboxes(
                    static_cast<unsigned long>(askNumber("Enter DID, 0 of all (dec)")));
                break;
            case 12:
                if (mpDPMList)
                    mpDPMList->showDPMList(menu);
                break;
            default:
                break;
        }
    }
}

// The chain

int CSysContainer::getParamValue(CPISetData& data, CtrlSurfaceIndex) {
    // The surface index is dropped, so a read gets the same answer whichever surface asked.
    return getParamValue(data);
}

const char* CSysContainer::logName() const {
    return kName;
}

// Turns two flags into one of four event codes: list chooses between the list and the pid pair,
// found between success and failure. A pid that was found, for example, logs
// kIssueSysPidSubsLookupSucceed under the name "Sys".
void CSysContainer::reportLookup(CDebugLogCPL& log, bool list, bool found) {
    if (list)
        log.reportEvent(kName,
                        found ? kIssueSysListSubsLookupSucceed : kIssueSysListSubsLookupFail);
    else
        log.reportEvent(kName, found ? kIssueSysPidSubsLookupSucceed : kIssueSysPidSubsLookupFail);
}
