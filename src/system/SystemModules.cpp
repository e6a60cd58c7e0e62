#include "system/SystemModules.h"

#include <algorithm>
#include <iterator>

#include "config/FrFeatureSetDef.h"
#include "config/FrameSerialPortMgr.h"
#include "config/SystemConfig.h"
#include "core/GPIReceiver.h"
#include "core/ServiceRegistry.h"
#include "extctl/CameraBag.h"
#include "extctl/GpiOutputManager.h"
#include "extctl/PBus2DeviceManager.h"
#include "fileops/FileOpsManager.h"
#include "frame/api/DDRControl/logicaldevice/MachineManager.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/KRemoteAuxCtrl.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/LogicalRouter.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RemAuxMappingPool.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "runtime/Thread.h"
#include "suites/AcquisitionManager.h"
#include "suites/BkgdGenAcquisitionMap.h"
#include "suites/MEAcquisitionMap.h"
#include "system/SysContainer.h"
#include "system/SysResourceMgr.h"
#include "tally/FrameTallyMgr.h"

namespace {
CDeviceID systemDID(int component) {
    return CDeviceID(static_cast<eSystemComponents>(component), kSuite1,
                     static_cast<eCopySwapObjID>(0));
}
}  // namespace

// The rows' work; a friend of the system container, whose members they fill.
struct CSystemModuleRows {
    static void systemConfig(SystemAssembly& a) {
        CSysContainer& c = a.container;
        const CDeviceID configDID(static_cast<eSystemConfig>(0), kSuite1);
        c.mpSystemConfig = new CSystemConfig(configDID, &c.mObjMap, c.mFileOpsFlags);
        CServiceRegistry::instance().provide(c.mpSystemConfig);
    }
    static void serialPorts(SystemAssembly& a) {
        CSysContainer& c = a.container;
        c.mpSerialPortMgr = new CFrameSerialPortMgr(systemDID(8), &c.mObjMap);
    }
    static void cameras(SystemAssembly& a) {
        CSysContainer& c = a.container;
        c.mpCameraBag = new CCameraBag(systemDID(13), &c.mObjMap);
        c.mpCameraBag->followGatewaySettings(*c.mpSystemConfig);
        c.mpSystemConfig->setCameraDirectory(c.mpCameraBag);
    }
    static void pbus2(SystemAssembly& a) {
        CSysContainer& c = a.container;
        c.mpPBus2DeviceMgr = new CPBus2DeviceManager(&c.mObjMap);
    }
    static void machineControl(SystemAssembly& a) {
        CSysContainer& c = a.container;
        c.mpMachineManager = new CMachineManager(&c.mObjMap);
    }
    static void startMachineControl(CSysContainer& c) {
        if (CTask* task = c.mpMachineManager ? c.mpMachineManager->getMachineCtrlEventsTask()
                                             : nullptr)
            task->start(c.mMachineCtrlStartEvent);
    }
    static void gpiOutputs(SystemAssembly& a) {
        CSysContainer& c = a.container;
        c.mpGpiOutputMgr = new CGpiOutputManager(&c.mObjMap);
    }
    static void gpiInputs(SystemAssembly&) { CGPIReceiver::createInstance(); }
    static void tally(SystemAssembly& a) {
        CSysContainer& c = a.container;
        c.mpTallyMgr = new CFrameTallyMgr(
            CDeviceID(static_cast<eTallyCalcID>(0), CInstanceID(static_cast<unsigned short>(0))),
            &c.mObjMap, c.mFileOpsFlags);
    }
    static void router(SystemAssembly& a) {
        CSysContainer& c = a.container;
        CLogicalRouter::createInstance(
            CDeviceID(static_cast<eRouterIDType>(0), static_cast<eEMemLevel>(0)), &c.mObjMap,
            c.mpSystemConfig);
        c.mpLogicalRouter = CLogicalRouter::getInstance();
        c.mpKRemoteAuxCtrl = new CKRemoteAuxCtrl(a.agent, c.mpSystemConfig);
    }
    static void startRemoteAux(CSysContainer& c) {
        if (c.mpKRemoteAuxCtrl)
            c.mpKRemoteAuxCtrl->activate();
    }
    static void startRouter(CSysContainer& c) {
        if (c.mpLogicalRouter)
            c.mpLogicalRouter->activate();
    }
    static void setDefs(SystemAssembly& a) {
        CSysContainer& c = a.container;
        for (int i = 0; i < CSysContainer::kNumSetDefs; ++i) {
            c.mpSetDef[i] = new CFrFeatureSetDef(
                CDeviceID(static_cast<eSetDefID>(i), static_cast<eEMemLevel>(0)),
                c.mpSystemConfig->getSetDefScaler(static_cast<unsigned short>(i)), &c.mObjMap);
        }
    }
    static void remoteAuxMapping(SystemAssembly& a) {
        CSysContainer& c = a.container;
        c.mpRemAuxMappingPool = new CRemAuxMappingPool(systemDID(11), &c.mObjMap);
    }
    static void fileOps(SystemAssembly& a) {
        CSysContainer& c = a.container;
        c.mpFileOpsMgr = new CFileOpsManager(systemDID(5), &c.mObjMap, a.mgr);
    }
    static void acquisitions(SystemAssembly& a) {
        CSysContainer& c = a.container;
        // The manager first: every map registers with it when it is made.
        CAcquisitionManager::createInstance(&c.mObjMap);
        CMEAcquisitionMap::createInstance(&c.mObjMap);
        CBkgdGenAcquisitionMap::createInstance(&c.mObjMap);
    }
};

namespace {
using R = CSystemModuleRows;

// A subsystem whose objects sit between another's has a row at each place.
const ModuleRow kModules[] = {
    // name                    system-wide            suite    start                    step
    {"system configuration", R::systemConfig, nullptr, nullptr, 0},
    {"serial ports", R::serialPorts, nullptr, nullptr, 0},
    {"external control: cameras", R::cameras, nullptr, nullptr, 0},
    {"external control: PBus2", R::pbus2, nullptr, nullptr, 0},
    {"machine control", R::machineControl, nullptr, R::startMachineControl, 2},
    {"external control: GPI outputs", R::gpiOutputs, nullptr, nullptr, 0},
    {"GPI inputs", R::gpiInputs, nullptr, nullptr, 0},
    {"tally", R::tally, nullptr, nullptr, 0},
    {"router: logical router", R::router, nullptr, R::startRemoteAux, 1},
    {"router: logical router start", nullptr, nullptr, R::startRouter, 3},
    {"set definitions", R::setDefs, nullptr, nullptr, 0},
    {"router: remote aux mapping", R::remoteAuxMapping, nullptr, nullptr, 0},
    {"file operations", R::fileOps, nullptr, nullptr, 0},
    {"acquisitions", R::acquisitions, nullptr, nullptr, 0},
};
}  // namespace

const ModuleRow* CSystemModules::begin() {
    return std::begin(kModules);
}

const ModuleRow* CSystemModules::end() {
    return std::end(kModules);
}

void CSystemModules::assembleSystem(SystemAssembly& assembly) {
    for (const ModuleRow& row : kModules)
        if (row.assembleSystem)
            row.assembleSystem(assembly);
}

void CSystemModules::assembleSuite(CSuiteContainer& container, SuiteIDType suite) {
    for (const ModuleRow& row : kModules)
        if (row.assembleSuite)
            row.assembleSuite(container, suite);
}

void CSystemModules::start(CSysContainer& container) {
    int last = 0;
    for (const ModuleRow& row : kModules)
        last = std::max(last, row.startStep);
    for (int step = 1; step <= last; ++step)
        for (const ModuleRow& row : kModules)
            if (row.start && row.startStep == step)
                row.start(container);
}
