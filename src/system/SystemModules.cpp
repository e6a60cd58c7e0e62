/*
 * Builds and starts the frame's subsystems from one table, kModules, whose rows name functions for
 * the system-wide parts, for the parts of a suite, for the field-rate phases and for start-up.
 * CSystemModules walks the table from top to bottom for the first three kinds of work, so a row
 * may use whatever earlier rows left in the containers or published in CServiceRegistry.
 * System-wide rows are meant to run before the suites' rows, some of which look up system objects.
 * Start functions follow their step number first and table order second. Moving a row can
 * therefore leave a later one with a null pointer.
 */
#include "system/SystemModules.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <memory>

#include "api/cpi/ObjMap.h"
#include "config/EditorSrcMappingPrefs.h"
#include "config/FrameSerialPortMgr.h"
#include "config/PanelProfile.h"
#include "config/RouterType.h"
#include "config/SourceAliases.h"
#include "config/SuiteProfile.h"
#include "config/SystemConfig.h"
#include "core/Agent.h"
#include "core/FieldRateTask.h"
#include "core/FrameServicesIF.h"
#include "core/GPIReceiver.h"
#include "core/ServiceRegistry.h"
#include "core/SurfaceContainer.h"
#include "core/SysCPLLink.h"
#include "emem/MasterEMem.h"
#include "emem/MasterEMemFrameTier.h"
#include "extctl/CameraBag.h"
#include "extctl/CameraConfigEmem.h"
#include "extctl/EditorInterpreter.h"
#include "extctl/FrFeatureGpiOutput.h"
#include "extctl/FrFeaturePBus2.h"
#include "extctl/GpiOutputManager.h"
#include "extctl/PBus2DeviceManager.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/me/BusLinkingConfiguration.h"
#include "features/me/FrFeatureAuxVVKBus.h"
#include "features/me/FrFeatureBkgd.h"
#include "features/me/FrFeatureBkgdGen.h"
#include "features/me/FrFeatureME.h"
#include "features/me/LinkableBus.h"
#include "features/scaler/FrFeatureMatchDef.h"
#include "features/scaler/FrFeatureSetDef.h"
#include "features/scaler/ScalerEMem.h"
#include "features/transform/TEFieldStep.h"
#include "features/transform/TEManager.h"
#include "features/transition/FrFeaturePartition.h"
#include "fileops/CopySwapHostIF.h"
#include "fileops/FileOpsManager.h"
#include "fileops/xml/FileHeaderInfoXML.h"
#include "frame/api/DDRControl/cue/Cue.h"
#include "frame/api/DDRControl/cue/CurrentMachineEMemSubLevel.h"
#include "frame/api/DDRControl/logicaldevice/LogicalMachineSuiteMgr.h"
#include "frame/api/DDRControl/logicaldevice/LogicalSrcMachine.h"
#include "frame/api/DDRControl/physicaldevice/MachineManager.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/ConnectionList.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/KRemoteAuxCtrl.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/KRemoteAuxFrame.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/LogicalRouter.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RCLRemoteAuxCtrl.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RemAuxMappingPool.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "imagestore/ImageStoreBoardLink.h"
#include "imagestore/ImageStoreServices.h"
#include "macros/FrFeatureMacroMgr.h"
#include "runtime/Thread.h"
#include "suites/AcquisitionManager.h"
#include "suites/BkgdGenAcquisitionMap.h"
#include "suites/CopySwapMgr.h"
#include "suites/FrFeatureSuiteState.h"
#include "suites/MEAcquisitionMap.h"
#include "suites/PhysicalME.h"
#include "suites/SuiteSourceRemapping.h"
#include "system/DPMList.h"
#include "system/EfxSendResources.h"
#include "system/GpiInputHost.h"
#include "system/MachineImageStoreLinks.h"
#include "system/SuiteAllocatorMEs.h"
#include "system/SuiteComm.h"
#include "system/SuiteContainer.h"
#include "system/SysContainer.h"
#include "system/SysResourceMgr.h"
#include "tally/EthernetTallyMgr.h"
#include "tally/FrameTallyCameras.h"
#include "tally/FrameTallyMgr.h"
#include "tally/TallyFrame.h"

namespace {
// The suite and the object id are fixed, so the component number alone tells these device ids
// apart.
CDeviceID systemDID(int component) {
    return CDeviceID(static_cast<eSystemComponents>(component), kSuite1,
                     static_cast<eCopySwapObjID>(0));
}

// The copy/swap's lock is the master E-MEM's command lock; the reentry
// rules are those of the asking suite's profile.
class CCopySwapHost : public CCopySwapHostIF {
public:
    // The master is kept by reference and has to outlive this host; the agent may be null.
    CCopySwapHost(CFrFeatureMasterEMem& master, CAgent* agent) : mMaster(master), mpAgent(agent) {}
    void takeCmdMutex() override { mMaster.takeCmdMutex(); }
    void releaseCmdMutex() override { mMaster.releaseCmdMutex(); }
    // Without an agent or a profile the answer is false, so the rules count as not enforced.
    bool isEnforceReentryRulesEnabled(SuiteIDType suite) const override {
        CSuiteProfile* profile = mpAgent ? mpAgent->getSuiteProfile(suite) : nullptr;
        return profile && profile->isEnforceReentryRulesEnabled();
    }

private:
    CFrFeatureMasterEMem& mMaster;
    CAgent* mpAgent;
};

// The newly closed GPI inputs of each field go to suite 0's inputs, then
// suite 1's.
class CGpiInputListener : public CGPIInputListenerIF {
public:
    void queueGPIInCmds(unsigned long long inputs) override {
        // The agent and the profiles are looked up on each call because the listener is a static
        // object that exists before either of them. Both suites get the same input bits, and a
        // suite without a profile is passed over.
        CAgent* agent = CAgent::getInstance();
        for (SuiteIDType suite : {kSuite1, kSuite2})
            if (CSuiteProfile* profile = agent ? agent->getSuiteProfile(suite) : nullptr)
                profile->queueGPIInCmds(inputs);
    }
};
CGpiInputListener gGpiInputListener;

// Where the frame sends to its Ethernet remote aux panels: UDP 6000, unless
// a whole-program test runs its panels beside the frame's own port.
unsigned short remoteAuxPanelPort() {
    // An unset variable, text without a leading number, or a value outside 1 to 65535 falls back
    // to kPort. "6100" gives 6100, while "70000" gives kPort.
    const char* text = std::getenv("VFRAME_REMAUX_PANEL_PORT");
    const long v = text ? std::strtol(text, nullptr, 10) : 0;
    return v > 0 && v < 65536 ? static_cast<unsigned short>(v) : CKRemoteAuxCtrl::kPort;
}
}  // namespace

// The rows' work; a friend of the system and suite containers, whose
// members they fill.
struct CSystemModuleRows {
    // Cameras, set definitions and the transform engine dereference this pointer without a check,
    // so the configuration's row has to stay ahead of theirs.
    static void systemConfig(SystemAssembly& a) {
        CSysContainer& c = a.container;
        const CDeviceID configDID(static_cast<eSystemConfig>(0), kSuite1);
        c.mpSystemConfig = new CSystemConfig(configDID, &c.mObjMap, c.mFileOpsFlags);
        CServiceRegistry::instance().provide(c.mpSystemConfig);
    }
    // Same device as the configuration; before the transform engine's
    // channels are installed, so it sees each of them.
    static void dpmList(SystemAssembly& a) {
        CSysContainer& c = a.container;
        c.mpDPMList = new CDPMList(CDeviceID(static_cast<eSystemConfig>(0), kSuite1), &c.mObjMap);
        // Published under its interface type, so a lookup has to ask for CDPMListIF and not for
        // the concrete list.
        CServiceRegistry::instance().provide<CDPMListIF>(c.mpDPMList);
    }
    static void serialPorts(SystemAssembly& a) {
        CSysContainer& c = a.container;
        c.mpSerialPortMgr = new CFrameSerialPortMgr(systemDID(8), &c.mObjMap);
        CServiceRegistry::instance().provide(c.mpSerialPortMgr);
    }
    // The link runs both ways: the bag follows the configuration's gateway settings, and the
    // configuration gets the bag as its camera directory. The tally row later hands the same bag
    // to the camera lights.
    static void cameras(SystemAssembly& a) {
        CSysContainer& c = a.container;
        c.mpCameraBag = new CCameraBag(systemDID(13), &c.mObjMap);
        c.mpCameraBag->followGatewaySettings(*c.mpSystemConfig);
        c.mpSystemConfig->setCameraDirectory(c.mpCameraBag);
    }
    static void pbus2(SystemAssembly& a) {
        CSysContainer& c = a.container;
        c.mpPBus2DeviceMgr = new CPBus2DeviceManager(&c.mObjMap);
        CServiceRegistry::instance().provide<CPBus2PortAssignmentIF>(c.mpPBus2DeviceMgr);
    }
    // Each suite's logical buses take the devices the acquisition map gives.
    static void startPBus2(CSysContainer&) {
        // The manager is reached through its own instance, so the container argument goes unused.
        // This waits for start-up because the suites' logical buses must exist to receive what the
        // map announces.
        if (CPBus2DeviceManager* manager = CPBus2DeviceManager::instance())
            manager->getAcquisitionMap().announceAcquisitions();
    }
    // Registers in surface A's object map, so the surfaces' row has to run first for the suite.
    static void peripheralBus(CSuiteContainer& s, SuiteIDType suite) {
        s.mpPeripheralBus = new CFrFeaturePeripheralBus(
            CDeviceID(static_cast<ePBus2NumberType>(CFrFeaturePeripheralBus::kNumBuses),
                      static_cast<eEMemLevel>(0)),
            suite, s.mpSurface[0]->getObjMapPtr());
    }
    static void machineControl(SystemAssembly& a) {
        CSysContainer& c = a.container;
        c.mpMachineManager = new CMachineManager(&c.mObjMap);
    }
    // Making the manager does not set its events task running; that is left to start step 2. A
    // missing manager or task is passed over.
    static void startMachineControl(CSysContainer& c) {
        if (CTask* task =
                c.mpMachineManager ? c.mpMachineManager->getMachineCtrlEventsTask() : nullptr)
            task->start(c.mMachineCtrlStartEvent);
    }
    static void gpiOutputs(SystemAssembly& a) {
        CSysContainer& c = a.container;
        c.mpGpiOutputMgr = new CGpiOutputManager(&c.mObjMap);
    }
    static void startGpiOutputs(CSysContainer& c) {
        // The announcement is held back to start step 3, by which time the suites' logical GPI
        // outputs have been built.
        if (c.mpGpiOutputMgr)
            c.mpGpiOutputMgr->getAcquisitionMap().announceAcquisitions();
    }
    static void gpiInputs(SystemAssembly&) {
        // The receiver is made before the listener is published. One listener serves both suites,
        // so this is a system-wide row.
        CGPIReceiver::createInstance();
        CServiceRegistry::instance().provide<CGPIInputListenerIF>(&gGpiInputListener);
    }
    // The host takes the E-MEM master and macro manager pointers as they stand now. That is why
    // the GPI inputs have a row of their own after the master's, instead of being made along with
    // the suite profile.
    static void suiteGpiInputs(CSuiteContainer& s, SuiteIDType suite) {
        if (s.mpSuiteProfile)
            s.mpSuiteProfile->createGpiInputs(std::make_unique<CGpiInputHost>(
                s.mpAgent, s.mpMasterEMem, s.mpMacroMgr, suite, s.mpSurface[0]->getObjMapPtr()));
    }
    static void tally(SystemAssembly& a) {
        CSysContainer& c = a.container;
        c.mpTallyMgr = new CFrameTallyMgr(
            CDeviceID(static_cast<eTallyCalcID>(0), CInstanceID(static_cast<unsigned short>(0))),
            &c.mObjMap, c.mFileOpsFlags);
        // Tally data is saved and loaded with the system configuration's file through these two
        // notices.
        if (c.mpSystemConfig)
            c.mpTallyMgr->attachToFile(c.mpSystemConfig->tallySaveNotice(),
                                       c.mpSystemConfig->tallyLoadNotice());
        // The output blocks read an aux pair's video-key mode.
        if (CTallyFrame* frame = c.mpTallyMgr->getRunningFrame()) {
            // The manager pointer is copied into the lambda, because the lookup is used long after
            // this call has returned. The bus itself is looked up at each use, since the suites
            // and their buses are built by later rows.
            CSysResourceMgr* mgr = a.mgr;
            frame->setAuxBusLookup(
                [mgr](unsigned short aux, SuiteIDType suite) -> CFrFeatureAuxVVKBus* {
                    // Quietly none for the image store's buses and a stray suite.
                    if (mgr == nullptr || aux >= kNumAuxBuses ||
                        static_cast<unsigned>(suite) >= static_cast<unsigned>(kNumSuites))
                        return nullptr;
                    return mgr->hcGetAuxVVKBus(static_cast<AuxVideoVideoKeyBusIDType>(aux), suite);
                });
        }
        // Camera tally: the sources' cameras come from the configuration,
        // the lights go to the camera list.
        if (CFrameTallyCameras* cameras = c.mpTallyMgr->getTallyCameras()) {
            // Uses the bag made by the cameras' row, which is why that row comes earlier in the
            // table.
            cameras->setCameraLights(c.mpCameraBag);
            if (c.mpSystemConfig)
                c.mpSystemConfig->setTallySourceCameras(cameras);
        }
    }
    // The serial tally's port and the Ethernet tally clients' server on TCP
    // 2012.
    static void startTally(CSysContainer& c) {
        // The tally manager hears that the system is ready before its Ethernet server is opened to
        // clients.
        if (c.mpTallyMgr)
            c.mpTallyMgr->notifySystemIOCReady();
        if (CEthernetTallyMgr* ethernet =
                c.mpTallyMgr ? c.mpTallyMgr->getEthernetTallyMgr() : nullptr)
            ethernet->initializeConnectionServer();
    }
    static void router(SystemAssembly& a) {
        CSysContainer& c = a.container;
        // The router is a singleton: it is created here and then fetched, so the container holds
        // the same object that getInstance gives to others.
        CLogicalRouter::createInstance(
            CDeviceID(static_cast<eRouterIDType>(0), static_cast<eEMemLevel>(0)), &c.mObjMap,
            c.mpSystemConfig);
        c.mpLogicalRouter = CLogicalRouter::getInstance();
        // The sources already configured as router sources are defined now;
        // later changes reach the router through the connection.
        CRouterType::setRouterConnection(c.mpLogicalRouter);
        if (c.mpSystemConfig)
            for (unsigned short n = 1; n <= CLogicalRouter::kNumSources; ++n)
                if (c.mpSystemConfig->isSourceConnectedToRouter(n))
                    c.mpLogicalRouter->setDefined(n, true);
        // The callbacks below outlive this call, so they capture copies of these two pointers and
        // not the assembly they came from.
        CSysResourceMgr* mgr = a.mgr;
        CSystemConfig* config = c.mpSystemConfig;
        // The first port is the controller's own and the second is where it sends to the panels.
        // They are the same number unless the environment variable changes the second.
        c.mpKRemoteAuxCtrl = new CKRemoteAuxCtrl(
            std::make_unique<CKRemoteAuxFrame>(
                config,
                [mgr](unsigned short aux, SuiteIDType suite) -> CFrFeatureAuxVVKBus* {
                    return mgr ? mgr->hcGetAuxVVKBus(static_cast<AuxVideoVideoKeyBusIDType>(aux),
                                                     suite)
                               : nullptr;
                }),
            CKRemoteAuxCtrl::kPort, remoteAuxPanelPort());
        // Gathers what the RCL server may ask of the frame as callbacks, each giving null or an
        // empty string when the object behind it is absent.
        CRCLRemoteAuxCtrl::Frame frame;
        frame.auxBus = [mgr](unsigned short aux, int suite) -> CFrFeatureAuxVVKBus* {
            // The server passes the suite as a plain integer: 0 is suite 1, and any other value is
            // taken as suite 2.
            return mgr ? mgr->hcGetAuxVVKBus(static_cast<AuxVideoVideoKeyBusIDType>(aux),
                                             suite == 0 ? kSuite1 : kSuite2)
                       : nullptr;
        };
        frame.alias = [](unsigned short source) {
            // Names come from suite 1's aliases, whichever suite the asking panel works with.
            CSourceAliases* aliases = CSourceAliases::getSourceAliasInstance(kSuite1);
            return aliases ? aliases->getSrcName(source) : std::string();
        };
        frame.systemName = [config] { return config ? config->getSystemName() : std::string(); };
        frame.softwareVersion = [] { return std::string(FileHeaderInfoXML::FrameVersion()); };
        // Only creates the server. It is activated by startRemoteAux, once every row has been
        // assembled.
        CRCLRemoteAuxCtrl::create("RCLRemoteAuxCtrl", frame, 1, "RCLRemoteAuxCon", -1, 0, 20000,
                                  12345, "RCLRemoteAuxRec", -1, 0, 20000);
    }
    // Runs at start step 1, while the logical router itself starts at step 3. That difference is
    // why the router has a second row in the table.
    static void startRemoteAux(CSysContainer& c) {
        if (c.mpKRemoteAuxCtrl)
            c.mpKRemoteAuxCtrl->activate();
        if (CRCLRemoteAuxCtrl* server = CRCLRemoteAuxCtrl::instance())
            server->activate();
    }
    static void startRouter(CSysContainer& c) {
        if (c.mpLogicalRouter)
            c.mpLogicalRouter->activate();
    }
    static void setDefs(SystemAssembly& a) {
        CSysContainer& c = a.container;
        // The index serves both as the feature's device id and as the configuration's scaler slot,
        // so the two numberings must stay the same.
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
    // Before any acquisition map: every map registers with the manager when
    // it is made, and one made before it is never saved, loaded or reached
    // by the panels' acquisition events.
    static void acquisitionManager(SystemAssembly& a) {
        CAcquisitionManager::createInstance(&a.container.mObjMap);
    }
    // Both maps register with the acquisition manager, as do the maps inside the PBus2 and GPI
    // output managers; this is why the manager's row opens the table.
    static void acquisitions(SystemAssembly& a) {
        CSysContainer& c = a.container;
        CMEAcquisitionMap::createInstance(&c.mObjMap);
        CBkgdGenAcquisitionMap::createInstance(&c.mObjMap);
    }
    // The transform-engine channels the hardware has, and what the effects
    // sends take of them and of the suites' DPM pools.
    static void transformEngine(SystemAssembly& a) {
        // Without an allocator the whole row is skipped: no effects-send service is published, and
        // the field step gets no frame from here.
        CFloatingTEAllocator* allocator = a.mgr->getTEAllocator();
        if (allocator == nullptr)
            return;
        // One frame at a time: a frame built again replaces the last one's.
        static std::unique_ptr<CEfxSendResources> resources;
        auto made = std::make_unique<CEfxSendResources>(*allocator, a.mgr->getAcquisitions());
        // The new object is published before the assignment below destroys the previous frame's,
        // so the service has moved on by the time the old object goes.
        CServiceRegistry::instance().provide<CEfxSendResourcesIF>(made.get());
        resources = std::move(made);
        // Runs after the effects-send service is in place and the DPM list has been published, so
        // both can take part as the channels are installed.
        CTEManager::getInstance().checkAvailableTEHW(
            *allocator, a.container.mpSystemConfig->getInstalledIDPMCount());
        // The hardware's channel statuses, polled every field, reach the
        // allocator and the effects sends through the agent.
        static TEStatusToAgent statusToAgent;
        CTEManager::getInstance().setStatusListener(&statusToAgent);
        CTEFieldStep& step = CTEFieldStep::instance();
        // The field step is a singleton that outlives a frame. It is reset before it receives this
        // frame and, later, the suites' global transforms.
        step.reset();
        static TEFrame frame;
        step.setFrame(&frame);
        // The same object plays both roles: the field step reads the M/Es through it, and the TE
        // manager starts scheduled sends through it.
        CTEManager::getInstance().pendingEfxSends().setActivator(&frame);
    }
    class TEStatusToAgent : public CTEChannelStatusListenerIF {
    public:
        void setTEChannelStatus(int channel, int status) override {
            // A status that arrives while there is no agent is dropped.
            if (CAgent* agent = CAgent::getInstance())
                agent->setTEChannelStatus(channel, status);
        }
    };
    // What the TE field steps reach of the running frame's M/Es, and who
    // starts the sends E-MEM scheduled with the TE manager.
    class TEFrame : public CTEFieldStep::FrameIF, public CEfxSendActivatorIF {
    public:
        // A send scheduled for an M/E that cannot be found is ignored without notice.
        void activateEfxSend(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus) override {
            if (CFrFeatureME* m = meOf(suite, me))
                m->activateEfxSend(bus);
        }
        int physicalSlot(SuiteIDType suite, eLogicalMEId me) override {
            CFrFeatureME* m = meOf(suite, me);
            // -1 stands for an M/E that cannot be found, so callers must test for it before using
            // the slot as an index.
            return m ? m->getPhyMEIdAcquired() : -1;
        }
        CFrFEffectsSend* keyerSend(SuiteIDType suite, eLogicalMEId me, int keyer) override {
            CFrFeatureME* m = meOf(suite, me);
            CFrFeatureKeyer* k = m ? m->hcGetKeyer(static_cast<unsigned short>(keyer)) : nullptr;
            return k ? &k->getEfxSend().getEffectsSend() : nullptr;
        }
        CFrFeatureTEKeyerTransform* keyerTransform(SuiteIDType suite, eLogicalMEId me,
                                                   int keyer) override {
            CFrFeatureKeyer* k = keyerOf(suite, me, keyer);
            return k ? k->getKeyerTransform() : nullptr;
        }
        const std::atomic<uint32_t>* keyersMoves(SuiteIDType suite, eLogicalMEId me) override {
            CFrFeatureME* m = meOf(suite, me);
            // The pointer leads into the M/E's own counter, so it is good only for as long as that
            // M/E lives.
            return m ? &m->keyersTEMoves() : nullptr;
        }
        // Fetches both parts with one keyer lookup. Both outputs are always written, with null
        // when there is no keyer, so the caller cannot be left holding an earlier keyer's parts.
        void keyerParts(SuiteIDType suite, eLogicalMEId me, int keyer, CFrFEffectsSend*& send,
                        CFrFeatureTEKeyerTransform*& transform) override {
            CFrFeatureKeyer* k = keyerOf(suite, me, keyer);
            send = k ? &k->getEfxSend().getEffectsSend() : nullptr;
            transform = k ? k->getKeyerTransform() : nullptr;
        }
        void keyerTEAssigned(SuiteIDType suite, eLogicalMEId me, int keyer, bool on) override {
            if (CFrFeatureKeyer* k = keyerOf(suite, me, keyer))
                k->setTEAssigned(on);
        }
        bool keyerTEEnabled(SuiteIDType suite, eLogicalMEId me, int keyer) override {
            CFrFeatureKeyer* k = keyerOf(suite, me, keyer);
            // A missing keyer counts as not enabled.
            return k && k->getEfxSend().isTEEnabled();
        }
        void keyerFrontBack(SuiteIDType suite, eLogicalMEId me, int keyer, bool backNear) override {
            if (CFrFeatureKeyer* k = keyerOf(suite, me, keyer))
                k->frontBackUpdate(backNear);
        }

    private:
        static CFrFeatureKeyer* keyerOf(SuiteIDType suite, eLogicalMEId me, int keyer) {
            CFrFeatureME* m = meOf(suite, me);
            return m ? m->hcGetKeyer(static_cast<unsigned short>(keyer)) : nullptr;
        }
        static CFrFeatureME* meOf(SuiteIDType suite, eLogicalMEId me) {
            // Looked up on every call and never kept, because the one static TEFrame is set up
            // before the M/Es exist and stays in use when a frame is built again.
            CSysResourceMgr* mgr = CSysResourceMgr::mpSysRscMgr;
            CSuiteContainer* c = mgr ? mgr->getSuiteContainer(suite) : nullptr;
            return c ? c->getMePtr(me) : nullptr;
        }
    };
    // Every partition's global transform, registered under the partition.
    static void globalTransforms(CSuiteContainer& s, SuiteIDType suite) {
        ObjMap* map = s.mpSurface[0]->getObjMapPtr();
        for (int i = 0; i < CSuiteContainer::kNumMEs; ++i) {
            const eLogicalMEId logical = CAgent::index_to_LogicalMEId(i);
            for (int p = 0; p < CTEFieldStep::kNumPartitions; ++p) {
                // Tells the transform which partition and M/E it belongs to. It is marked as
                // living as long as the frame, in line with the field step taking ownership of it
                // below.
                CFrFeatureTETransform::Owner owner;
                owner.device = CDeviceID(logical, static_cast<eMEPartitionType>(p),
                                         static_cast<eEMemLevel>(0));
                owner.me = logical;
                owner.meFeature = s.mpME[i];
                owner.frameLifetime = true;
                auto te = std::make_unique<CFrFeatureTETransform>(
                    CFrFeatureTETransform::globalDeviceID(logical, p), CDeviceID(), owner, suite,
                    map);
                // The partition's sublevel carries the transform in E-MEM.
                CFrFeatureME* m = s.mpME[i];
                // With no M/E or no partition the transform is still made and adopted; it is only
                // left unattached to E-MEM.
                if (CFrFeaturePartition* part =
                        m ? m->hcGetPartition(static_cast<unsigned short>(p)) : nullptr)
                    part->attachGlobalTE(*te);
                // Ownership goes to the field step, and te is empty afterwards, so the partition
                // has to be given its reference before this line.
                CTEFieldStep::instance().adoptGlobal(suite, logical, p, std::move(te));
            }
        }
    }
    static void imageStore(SystemAssembly& a) {
        CSysContainer& c = a.container;
        c.mpImageStore = new CImageStoreServices();
        CServiceRegistry::instance().provide(c.mpImageStore);
        // The manager and the channels keep addresses inside this object. It is allocated on the
        // heap so that handing over its ownership does not move it.
        auto parts = std::make_unique<CImageStoreFrameParts>();
        parts->manager = std::make_unique<CImageStoreManager>(&parts->frame);
        // Channel numbers run from 1 and the array from 0, so channel 1 sits in element 0.
        for (unsigned short n = 1; n <= CImageStoreManager::kNumChannels; ++n)
            parts->channels[n - 1] = std::make_unique<CImageStoreChannel>(*parts->manager, n);
        // Kept because parts is empty after the move, while the board link below still needs the
        // object.
        CImageStoreFrameParts* made = parts.get();
        c.mpImageStore->adoptParts(std::move(parts));
        // The board opens the engine's I/O image now, or when the chassis
        // makes it.
        CImageStoreBoard::setLink(&made->link);
    }
    // Null until the store has been published and has adopted its parts, so callers must check the
    // result.
    static CImageStoreFrameParts* imageStoreParts() {
        CImageStoreServices* store = CServiceRegistry::instance().find<CImageStoreServices>();
        return store ? store->getParts() : nullptr;
    }
    static void startImageStore(CSysContainer&) {
        if (CImageStoreFrameParts* parts = imageStoreParts()) {
            // The manager is started before its cache monitor. Without the store's parts there is
            // nothing to start.
            parts->manager->start();
            parts->manager->startCacheMonitor();
        }
    }
    static void logicalImageStore(CSuiteContainer& s, SuiteIDType suite) {
        const int n = static_cast<int>(suite);
        CImageStoreFrameParts* parts = imageStoreParts();
        // The suite number is checked against the array's size before it is used as an index, so a
        // stray suite simply gets no logical store.
        if (parts && n >= 0 && n < CImageStoreFrameParts::kSuites)
            parts->logical[n] =
                std::make_unique<CLogicalImageStoreManager>(s.mpSurface[0]->getObjMapPtr(), suite);
    }
    // The engine's top of field opens every field, before a stop request is
    // taken.
    static bool imageStorePhases(CFieldRateTask& task) {
        CImageStoreServices* store = CServiceRegistry::instance().find<CImageStoreServices>();
        // The phase keeps the bare store pointer, so the store has to outlive the field-rate
        // task's use of it.
        if (store != nullptr && !task.addPhase("imageStoreTOF", eFieldBracket::kOpening, 10,
                                               [store] { store->signalTOF(); }))
            return false;
        // The dual-port exchange, then the manager task's wake-up.
        CImageStoreFrameParts* parts = store ? store->getParts() : nullptr;
        CImageStoreManager* manager = parts ? parts->manager.get() : nullptr;
        return manager == nullptr ||
               task.addPhase("imageStoreFields", eFieldBracket::kAfterLocks, 50,
                             [manager] { manager->doFieldProcessing(false); }, &TimerIS);
    }

    // Per suite. The features register in surface A's (or both surfaces')
    // object map, so the surfaces come before them.
    static void sourceRemapping(CSuiteContainer& s, SuiteIDType) {
        s.mpSourceRemapping = new CSuiteSourceRemapping();
    }
    // A is made first because B takes it as its next link. A's own link starts as null, since the
    // suite-state link is built from objects that come later; suiteStateLink fills it in.
    static void surfaces(CSuiteContainer& s, SuiteIDType suite) {
        // B walks on into A; A's next link is the suite-state link.
        s.mpSurface[0] =
            new CSurfaceContainer(suite, kSurfaceA, s.mpAgent, s.mPrintRegistry, nullptr);
        s.mpSurface[1] =
            new CSurfaceContainer(suite, kSurfaceB, s.mpAgent, s.mPrintRegistry, s.mpSurface[0]);
    }
    // Takes the object maps of both surfaces, so it can only follow the surfaces' row.
    static void macroMgr(CSuiteContainer& s, SuiteIDType suite) {
        s.mpMacroMgr = new CFrFeatureMacroMgr(
            CDeviceID(static_cast<eMacroMgr>(0), static_cast<eEMemLevel>(0)), suite,
            s.mpSurface[0]->getObjMapPtr(), s.mpSurface[1]->getObjMapPtr(), s.mpRouter);
    }
    static void suiteState(CSuiteContainer& s, SuiteIDType suite) {
        // The suite state's per-control-point texts need the resource
        // manager; a suite built without one has no suite state.
        if (CSysResourceMgr* mgr =
                s.mpAgent ? static_cast<CSysResourceMgr*>(s.mpAgent->getFrameServices()) : nullptr)
            s.mpSuiteState =
                new CFrFeatureSuiteState(CDeviceID(static_cast<eSystemComponents>(2), kSuite1,
                                                   static_cast<eCopySwapObjID>(0)),
                                         suite, *mgr);
    }
    // The loop index doubles as the control surface index, so element 0 is surface A's profile and
    // element 1 surface B's. Each surface is told of its profile as soon as it is made.
    static void panelProfiles(CSuiteContainer& s, SuiteIDType suite) {
        for (int i = 0; i < CSuiteContainer::kNumSurfaces; ++i) {
            CSurfaceContainer* surface = s.mpSurface[i];
            s.mpPanelProfile[i] =
                new CPanelProfile(surface->getObjMapPtr(), suite, static_cast<CtrlSurfaceIndex>(i));
            surface->setPanelProfile(s.mpPanelProfile[i]);
        }
    }
    // Several later rows copy or test this pointer, among them the E-MEM master, GPI inputs, bus
    // linking and machines, so the profile is made early in the suite's sequence.
    static void suiteProfile(CSuiteContainer& s, SuiteIDType suite) {
        s.mpSuiteProfile = new CSuiteProfile(s.mpSuiteComm, s.mpSurface[0]->getObjMapPtr(),
                                             CDeviceID(static_cast<eSuitePref>(0)), suite);
        // Logical sources 1 to 700 reach their engineering sources through
        // the profile's aliases.
        if (s.mpSourceRemapping)
            s.mpSourceRemapping->setSuiteProfile(s.mpSuiteProfile);
    }
    static void masterEMem(CSuiteContainer& s, SuiteIDType suite) {
        // It builds the suite's E-MEM levels at IOC-ready.
        s.mpMasterEMem = new CFrFeatureMasterEMem(CFrFeatureMasterEMem::masterDeviceID(), suite,
                                                  s.mpSurface[0]->getObjMapPtr(), s.mpSuiteProfile,
                                                  s.mpAgent ? s.mpAgent->getCPIDMgrIF() : nullptr);
    }
    // Completes the chain: surface B leads to A, A to this link, and this link to the suite's next
    // link. It comes after the suite state because it is constructed with that pointer.
    static void suiteStateLink(CSuiteContainer& s, SuiteIDType) {
        s.mpSuiteStateLink = new CSysCPLLink("SuiteState", s.mpAgent, s.mpSuiteState,
                                             s.mPrintRegistry, s.mpNextLink);
        s.mpSurface[0]->setNextLink(s.mpSuiteStateLink);
    }
    // The editor's device: protocol type 2, instance 0 in each suite.
    static void editorInterpreter(CSuiteContainer& s, SuiteIDType suite) {
        // The interpreter's master is built on a reference to the suite's E-MEM, so without one
        // there is no editor, and startEditors passes the suite over.
        if (s.mpMasterEMem == nullptr)
            return;
        ObjMap* map = s.mpSurface[0]->getObjMapPtr();
        auto prefs = std::make_unique<CEditorSrcMappingPrefs>(
            CDeviceID(static_cast<eExternalDeviceType>(2), CInstanceID(0)), suite, map);
        // Carried and marked in the suite preference file.
        if (s.mpSuiteProfile) {
            // The profile receives a bare pointer before ownership moves to the interpreter. The
            // object does not move, so the pointer holds for as long as the interpreter lives.
            prefs->setFileSaveFlag(s.mpSuiteProfile);
            s.mpSuiteProfile->setEditorSrcMappingPrefs(prefs.get());
        }
        s.mpEditorInterpreter = new CEditorInterpreter(
            std::make_unique<CFrameEditorMaster>(*s.mpMasterEMem), std::move(prefs),
            CDeviceID(static_cast<ProtocolType>(2), CInstanceID(0)), suite, map, s.mpRouter);
        s.mpEditorInterpreter->getGroup().registerAsGroupOfLevels();
    }
    // At the end of start-up, suite 0 first.
    static void startEditors(CSysContainer&) {
        // Goes through the suites itself, since a start function is called once for the whole
        // system even when its row builds per-suite objects. A suite without an editor is skipped.
        for (int n = 0; n < kNumSuites; ++n)
            if (auto* suite =
                    CServiceRegistry::instance().find<CSuiteContainer>(static_cast<SuiteIDType>(n)))
                if (CEditorInterpreter* editor = suite->getEditorInterpreter())
                    editor->setEnabled(true);
    }
    static void cameraSceneFiles(CSuiteContainer& s, SuiteIDType suite) {
        s.mpCameraConfigEmem = new CCameraConfigEmem(
            CDeviceID(static_cast<eCameraConfigEmemObjectType>(0), static_cast<eEMemLevel>(0)),
            suite, s.mpSurface[0]->getObjMapPtr());
    }
    static void gpiOutputs(CSuiteContainer& s, SuiteIDType suite) {
        s.mpGpiOutputs = new CFrFeatureLogicalGpiOutputs(
            CDeviceID(static_cast<eGpiOutputDeviceType>(2), static_cast<eGPIOutType>(0)), suite,
            s.mpSurface[0]->getObjMapPtr());
    }
    // Runs ahead of the M/Es' row, which hands this object to every M/E it makes. Without an agent
    // they are given whatever the container's member already holds.
    static void masterEMemEnables(CSuiteContainer& s, SuiteIDType suite) {
        if (s.mpAgent)
            s.mpMasterEMemEnables = new CMasterEMemPartitionEnables(*s.mpAgent, suite);
    }
    // A sublevel re-assignment that met a busy E-MEM command mutex is tried
    // again every field, after the field's E-MEM work.
    static bool mePhases(CFieldRateTask& task) {
        // Starts with null in every place, and a suite that is not found leaves its places null.
        // An M/E's place is its suite times kNumSuiteMEsAndEDPM plus its index, the numbering that
        // fieldME undoes.
        std::array<CFrFeatureME*, kNumMEMutexes> mes{};
        for (int s = 0; s < kNumSuites; ++s) {
            auto* container =
                CServiceRegistry::instance().find<CSuiteContainer>(static_cast<SuiteIDType>(s));
            for (int i = 0; container && i < kNumSuiteMEsAndEDPM; ++i)
                mes[s * kNumSuiteMEsAndEDPM + i] =
                    container->getMePtr(CAgent::index_to_LogicalMEId(i));
        }
        // With no M/E at all there is nothing to retry, so no phase is added and the call still
        // reports success.
        if (std::all_of(mes.begin(), mes.end(), [](CFrFeatureME* me) { return me == nullptr; }))
            return true;
        // The array is copied into the phase, so the M/Es are fixed at this moment. One built
        // later would not be retried.
        return task.addPhase("meLevelAssignments", eFieldBracket::kInsideLocks, 15, [mes] {
            for (CFrFeatureME* me : mes)
                if (me)
                    me->retryLevelAssignments();
        });
    }
    // The TE allocator's release notices of a suite reach the M/E whose
    // keyer or background lost its channel; the M/E is looked up when the
    // notice comes.
    class CMETEReleaseListener : public CTEReleaseListenerIF {
    public:
        // A notice for a suite or M/E that cannot be found is dropped.
        void notifyTEReleased(SuiteIDType suite, eLogicalMEId me, KeyerIDType keyer) override {
            if (CFrFeatureME* m = suiteME(suite, me))
                m->forwardNotificationTEReleased(keyer);
        }
        void notifyTEReleased(SuiteIDType suite, eLogicalMEId me, BkgdIDType bkgd) override {
            if (CFrFeatureME* m = suiteME(suite, me))
                m->forwardNotificationTEReleased(bkgd);
        }

    private:
        static CFrFeatureME* suiteME(SuiteIDType suite, eLogicalMEId me) {
            auto* container = CServiceRegistry::instance().find<CSuiteContainer>(suite);
            return container ? container->getMePtr(me) : nullptr;
        }
    };
    // The logical M/Es and background generators the suite can be given.
    static void mes(CSuiteContainer& s, SuiteIDType suite) {
        ObjMap* map = s.mpSurface[0]->getObjMapPtr();
        for (int i = 0; i < CSuiteContainer::kNumMEs; ++i) {
            const eLogicalMEId logical = CAgent::index_to_LogicalMEId(i);
            s.mpME[i] =
                new CFrFeatureME(CPhysicalME::logicalMEDevice(logical), suite, map, logical);
            s.mpME[i]->setEMemEnablesTargets(s.mpMasterEMemEnables, nullptr);
        }
        // The listener holds no state, so one static object serves every suite. It is published
        // once under each suite's own key.
        static CMETEReleaseListener listener;
        CServiceRegistry::instance().provide<CTEReleaseListenerIF>(&listener, suite);
    }
    // The allocator follows the M/Es the suite is given from here on.
    static void allocatorMEs(CSuiteContainer& s, SuiteIDType) {
        if (s.mpSuiteProfile)
            s.mpSuiteProfile->setSuiteMEs(std::make_unique<CSuiteAllocatorMEs>(s));
    }
    // Every suite's SetDef sublevel reaches the system's SetDef features;
    // suite 0 also makes the 32 MatchDef features, each bound to its
    // configuration, and their sublevel.
    static void scalerSublevels(CSuiteContainer& s, SuiteIDType suite) {
        ObjMap* map = s.mpSurface[0]->getObjMapPtr();
        // Without a system container each SetDef pointer is handed over as null, and the sublevel
        // is still made.
        CSysContainer* system = CAgent::getSysContainer();
        s.mpSetDefEmem = new CSetDefEmem(
            CDeviceID(static_cast<eSetDefEmem>(0), static_cast<eEMemLevel>(0)), suite, map);
        for (int n = 0; n < CSysContainer::kNumSetDefs; ++n)
            s.mpSetDefEmem->setFeatureSetDefPointer(
                n, system ? system->getFeatureSetDefPtr(static_cast<unsigned short>(n)) : nullptr);
        // The MatchDefs belong to the system and not to a suite, so only the first suite goes on
        // from here.
        if (suite != kSuite1)
            return;
        s.mpMatchDefEmem = new CMatchDefEmem(
            CDeviceID(static_cast<eMatchDefEmem>(0), static_cast<eEMemLevel>(0)), suite, map);
        CSystemConfig* config = system ? system->getSysConfigPtr() : nullptr;
        for (int n = 0; n < CSuiteContainer::kNumMatchDefs; ++n) {
            // The feature is made even when no configuration source is found; it then receives
            // null.
            CMatchDefSrc* source = config ? config->getMatchDefScaler(n) : nullptr;
            s.mpMatchDef[n] = new CFrFeatureMatchDef(
                CDeviceID(static_cast<eMatchDef>(n), static_cast<eEMemLevel>(0)), source, suite,
                map);
            s.mpMatchDefEmem->setFeatureMatchDefPointer(n, s.mpMatchDef[n]);
            // The link runs both ways: the feature was given its source above, and the
            // configuration now learns which feature serves entry n.
            if (config)
                config->setMatchDefFeature(n, s.mpMatchDef[n]);
        }
    }
    // The host binds a reference to the E-MEM master without a check, so this row depends on the
    // master having been made for the suite.
    static void copySwap(CSuiteContainer& s, SuiteIDType suite) {
        s.mpCopySwapMgr = new CCopySwapMgr(
            systemDID(3), std::make_unique<CCopySwapHost>(*s.mpMasterEMem, s.mpAgent),
            s.mpSurface[0]->getObjMapPtr(), suite);
    }
    // Pairs the suite's machines with its cue. The manager comes first and then the cue, since the
    // loop below needs both.
    static void machines(CSuiteContainer& s, SuiteIDType suite) {
        s.mpMachineSuiteMgr = new CLogicalMachineSuiteMgr(s.mpSurface[0]->getObjMapPtr(),
                                                          s.mpSurface[1]->getObjMapPtr(), suite);
        s.mpMachineSuiteMgr->attachSuiteProfile(s.mpSuiteProfile);
        s.mpCue = new CCue(s.mpSurface[0]->getObjMapPtr(), suite);
        // Machines are numbered from 1 to kNumMachines inclusive, and a number without a machine
        // is passed over.
        for (unsigned short n = 1; n <= CCue::kNumMachines; ++n)
            if (CLogicalSrcMachine* machine = s.mpMachineSuiteMgr->getLogicalSrcMachine(n))
                machine->setCueData(s.mpCue->getCueData(n));
        // The cue hands its E-MEM sublevel to surface A's aux row once the
        // frame is ready.
        for (int surface = 0; surface < 2; ++surface)
            s.mpCue->setMCPanelMgr(surface, s.mpMachineSuiteMgr->getPanelManager(surface));
    }
    static void busLinking(CSuiteContainer& s, SuiteIDType suite) {
        // Before the M/Es and aux buses, which register their buses with it.
        s.mpBusLinkingConfig = new CBusLinkingConfiguration(
            CDeviceID(static_cast<eBusLinkingLevel>(0), static_cast<eEMemLevel>(0)), suite,
            s.mpSurface[0]->getObjMapPtr(), CBusLinkingHelper::instance());
        // The profile is set before the feature's bus linking is set up below, and the profile is
        // given the configuration as its menu when there is one.
        s.mpBusLinkingConfig->setSuiteProfilePtr(s.mpSuiteProfile);
        if (s.mpSuiteProfile)
            s.mpSuiteProfile->setBusLinkingMenu(s.mpBusLinkingConfig);
        s.mpBusLinkingConfig->setFeatureBusLinking();
    }
    // The helper's task changes what the field task reads under the aux and
    // M/E locks: it takes them in the field task's order.
    static CFrFeatureME* fieldME(int n) {
        CSysResourceMgr* mgr = CSysResourceMgr::mpSysRscMgr;
        CSuiteContainer* container =
            mgr ? mgr->getSuiteContainer(static_cast<SuiteIDType>(n / kNumSuiteMEsAndEDPM))
                : nullptr;
        return container
                   ? container->getMePtr(CAgent::index_to_LogicalMEId(n % kNumSuiteMEsAndEDPM))
                   : nullptr;
    }
    static void startBusLinking(CSysContainer&) {
        CBusLinkingHelper& helper = CBusLinkingHelper::instance();
        // The locks are installed before the task is started, so its first propagation already
        // runs under them.
        helper.setPropagationLocks(
            [] {
                // The aux mutex is taken first and then the M/Es in rising order. Two tasks that
                // take these locks in different orders could each wait for the other for ever, so
                // the order here must change only together with the field task's.
                CFrFeatureAuxVVKBus::lockAuxBusMutex();
                for (int n = 0; n < kNumMEMutexes; ++n)
                    if (CFrFeatureME* me = fieldME(n))
                        me->lockMEMutex();
            },
            [] {
                // The M/Es are looked up again and not remembered from the locking step. The set
                // of M/Es therefore has to stay the same while the locks are held, or a lock and
                // its release would no longer match.
                for (int n = 0; n < kNumMEMutexes; ++n)
                    if (CFrFeatureME* me = fieldME(n))
                        me->unlockMEMutex();
                // Released last, the reverse of the order in which the locks were taken.
                CFrFeatureAuxVVKBus::unlockAuxBusMutex();
            });
        helper.startTask();
    }
    // The suite's router memories, in the router's slot for the suite.
    static void routerMemories(CSuiteContainer& s, SuiteIDType suite) {
        CSysContainer* system = CAgent::getSysContainer();
        // Takes the configuration from the system container when there is one and null otherwise.
        s.mpConnectionList =
            new CConnectionList(CConnectionList::deviceID(), s.mpSurface[0]->getObjMapPtr(), suite,
                                system ? system->getSysConfigPtr() : nullptr);
    }
    // Each generator's index is its device id, and the whole set is made for every suite in that
    // suite's own surface A map.
    static void bkgdGens(CSuiteContainer& s, SuiteIDType suite) {
        ObjMap* map = s.mpSurface[0]->getObjMapPtr();
        for (int g = 0; g < CSuiteContainer::kNumBkgdGens; ++g)
            s.mpBkgdGen[g] = new CFrFeatureBkgdGen(
                CDeviceID(static_cast<BkgdGenIDType>(g), static_cast<eEMemLevel>(0)), suite, map);
    }
};

namespace {
using R = CSystemModuleRows;

// A subsystem whose objects sit between another's has a row at each place.
const ModuleRow kModules[] = {
    // name                    system-wide   suite   field phases   start   step
    {"acquisitions: manager", R::acquisitionManager, nullptr, nullptr, nullptr, 0},
    {"system configuration", R::systemConfig, nullptr, nullptr, nullptr, 0},
    {"DPM list", R::dpmList, nullptr, nullptr, nullptr, 0},
    {"serial ports", R::serialPorts, nullptr, nullptr, nullptr, 0},
    {"external control: cameras", R::cameras, nullptr, nullptr, nullptr, 0},
    {"external control: PBus2", R::pbus2, nullptr, nullptr, R::startPBus2, 3},
    {"machine control", R::machineControl, nullptr, nullptr, R::startMachineControl, 2},
    {"external control: GPI outputs", R::gpiOutputs, nullptr, nullptr, R::startGpiOutputs, 3},
    {"GPI inputs", R::gpiInputs, nullptr, nullptr, nullptr, 0},
    {"tally", R::tally, nullptr, nullptr, R::startTally, 1},
    {"router: logical router", R::router, nullptr, nullptr, R::startRemoteAux, 1},
    {"router: logical router start", nullptr, nullptr, nullptr, R::startRouter, 3},
    {"set definitions", R::setDefs, nullptr, nullptr, nullptr, 0},
    {"router: remote aux mapping", R::remoteAuxMapping, nullptr, nullptr, nullptr, 0},
    {"file operations", R::fileOps, nullptr, nullptr, nullptr, 0},
    {"acquisitions: M/Es and background generators", R::acquisitions, nullptr, nullptr, nullptr, 0},
    {"transform engine: channels", R::transformEngine, nullptr, nullptr, nullptr, 0},
    {"image store", R::imageStore, nullptr, R::imageStorePhases, R::startImageStore, 1},
    {"image store: machine manager's cache size", linkImageStoreCacheSize, nullptr, nullptr,
     nullptr, 0},
    {"image store: machines' engine channels", linkImageStoreMachines, nullptr, nullptr, nullptr,
     0},

    // Each suite, in the order its chain and object maps are built.
    {"suites: source remapping", nullptr, R::sourceRemapping, nullptr, nullptr, 0},
    {"suite chain: surfaces", nullptr, R::surfaces, nullptr, nullptr, 0},
    {"macros", nullptr, R::macroMgr, nullptr, nullptr, 0},
    {"suites: suite state", nullptr, R::suiteState, nullptr, nullptr, 0},
    {"configuration: suite profile", nullptr, R::suiteProfile, nullptr, nullptr, 0},
    {"configuration: panel profiles", nullptr, R::panelProfiles, nullptr, nullptr, 0},
    {"E-MEM: master", nullptr, R::masterEMem, nullptr, nullptr, 0},
    {"configuration: GPI inputs", nullptr, R::suiteGpiInputs, nullptr, nullptr, 0},
    {"bus linking", nullptr, R::busLinking, nullptr, R::startBusLinking, 1},
    {"suite chain: suite state link", nullptr, R::suiteStateLink, nullptr, nullptr, 0},
    {"E-MEM: partition enables", nullptr, R::masterEMemEnables, nullptr, nullptr, 0},
    {"external control: editor", nullptr, R::editorInterpreter, nullptr, R::startEditors, 3},
    {"external control: logical GPI outputs", nullptr, R::gpiOutputs, nullptr, nullptr, 0},
    {"external control: PBus2 sublevels", nullptr, R::peripheralBus, nullptr, nullptr, 0},
    {"external control: camera scene files", nullptr, R::cameraSceneFiles, nullptr, nullptr, 0},
    {"M/Es", nullptr, R::mes, R::mePhases, nullptr, 0},
    {"configuration: resource allocator", nullptr, R::allocatorMEs, nullptr, nullptr, 0},
    {"transform engine: global transforms", nullptr, R::globalTransforms, nullptr, nullptr, 0},
    {"background generators", nullptr, R::bkgdGens, nullptr, nullptr, 0},
    {"scalers: E-MEM sublevels", nullptr, R::scalerSublevels, nullptr, nullptr, 0},
    {"copy/swap", nullptr, R::copySwap, nullptr, nullptr, 0},
    {"machine control: suite machines", nullptr, R::machines, nullptr, nullptr, 0},
    {"image store: logical image store", nullptr, R::logicalImageStore, nullptr, nullptr, 0},
    {"image store: logical channels", nullptr, linkImageStoreChannels, nullptr, nullptr, 0},
    {"router: router memories", nullptr, R::routerMemories, nullptr, nullptr, 0},
};
}  // namespace

// Gives callers the same rows that the functions below walk. The table is constant and static, so
// the pointers stay good for the whole run.
const ModuleRow* CSystemModules::begin() {
    return std::begin(kModules);
}

const ModuleRow* CSystemModules::end() {
    return std::end(kModules);
}

// Calls the system-wide functions in table order. Rows without one are skipped, which is how
// suite-only rows share the same table.
void CSystemModules::assembleSystem(SystemAssembly& assembly) {
    for (const ModuleRow& row : kModules)
        if (row.assembleSystem)
            row.assembleSystem(assembly);
}

// Builds one suite and is called separately for each. The system-wide rows should have run
// already: the scaler, router memory and logical image store functions look up what those made,
// and settle for null or do nothing when it is absent.
void CSystemModules::assembleSuite(CSuiteContainer& container, SuiteIDType suite) {
    for (const ModuleRow& row : kModules)
        if (row.assembleSuite)
            row.assembleSuite(container, suite);
}

// Stops at the first row whose phase is refused and returns false. Phases added by earlier rows
// are not taken back here.
bool CSystemModules::addFieldPhases(CFieldRateTask& task) {
    for (const ModuleRow& row : kModules)
        if (row.addFieldPhases && !row.addFieldPhases(task))
            return false;
    return true;
}

void CSystemModules::start(CSysContainer& container) {
    // The number of steps is found from the table, so a row with a higher step needs no change
    // here.
    int last = 0;
    for (const ModuleRow& row : kModules)
        last = std::max(last, row.startStep);
    // Steps count from 1, so a row left at step 0 is never started even if it names a function. As
    // the table stands, step 1 starts tally, remote aux, the image store and bus linking, step 2
    // machine control, and step 3 PBus2, the GPI outputs, the router and the editors, in that
    // order.
    for (int step = 1; step <= last; ++step)
        for (const ModuleRow& row : kModules)
            if (row.start && row.startStep == step)
                row.start(container);
}
