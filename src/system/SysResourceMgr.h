// The system resource manager: root owner of the running switcher. Its
// constructor builds the agents, the system side of the CPL chain (system
// container, "SysState" link, terminator) and the suites' chain heads, and
// starts the critical non-volatile loads; runPelagor is the start-up
// sequence once the system configuration has loaded.
// It is a facade: the control points and login (CResourceConnections), the
// frame status (CFrameStatusHolder), the panel events (CResourceEvents) and
// the per-field steps (CResourceFieldSteps) are parts it owns; a caller that
// needs only one of them includes that part.
#pragma once

#include <atomic>
#include <string>

#include "api/cpi/AppObj.h"
#include "api/cpi/CPIDParamRegistry.h"
#include "config/ConfigNotice.h"
#include "core/Enums_fwd.h"
#include "core/FrameServicesIF.h"
#include "core/IOCMailBox.h"
#include "emem/EMemFrameIF.h"
#include "features/me/MEReentryTable.h"
#include "features/me/MEResourcesIF.h"
#include "fileops/Enums_fwd.h"
#include "fileops/FileOpsFrameIF.h"
#include "fileops/xml/Enums_fwd.h"
#include "frame/mainframe/api/SysManage/DebugMonitor.h"
#include "frame/mainframe/api/SysManage/DebugStartupEventHistory.h"
#include "ids/AccessMapID.h"
#include "ids/FrameDimensions.h"
#include "ids/IdTypes.h"
#include "panellink/Enums_fwd.h"
#include "runtime/SynchronizationObject.h"
#include "suites/Enums_fwd.h"
#include "suites/SuiteResourcesIF.h"
#include "system/FrameStatusHolder.h"
#include "system/ResourceAcquisitions.h"
#include "system/ResourceConnections.h"
#include "system/ResourceFieldSteps.h"
#include "system/ResourceSources.h"

class IHalRGBVideoProcObjects;
class CSignalingEvent;
class ErrorLogServer;
class CAgent;
class CSuiteAgent;
class CFrFeatureSysState;
class CCPLChainTerminator;
class CSysCPLLink;
class CSysContainer;
class CSuiteContainer;
class CSuiteComm;
class CCPLSuiteRouter;
class CCPLScheduler;
class CCPIDtoSurfaceMap;
class CCommsMgrTask;
class CCplMailboxIF;
class CFrFeatureMatchDef;
class CSuiteProfile;
class CPanelProfile;
class CFrFeatureMasterEMem;
class CVersionInformation;
class CFrFeatureSuiteState;
class CFrFeaturePreviewBus;
class CFileOpsManager;
class CSystemConfig;
class CFrFeatureSetDef;
class CPISetData;
class CpiSetList;
class CpiEventData;
class CParam;
class CDeviceID;
class CFrFeatureME;
class CFloatingTEAllocator;
class CMenuCallbacks;

// It is also the control-point manager of the per-control-point parameters
// and the place where panel connections get their control points.
class CSysResourceMgr : public CAppObj,
                        public CIOCMailBox,
                        public CCPIDParamRegistry,
                        public CFrameServicesIF,
                        public CEMemFrameIF,
                        public CSuiteResourcesIF,
                        public CMEResourcesIF,
                        public CFileOpsFrameIF {
public:
    static constexpr int kNumSuites = ::kNumSuites;
    static constexpr long kConnectionWaitMs = CResourceConnections::kConnectionWaitMs;
    static constexpr long kRequestDrainWaitMs = CResourceConnections::kRequestDrainWaitMs;
    // How long a stop waits for each panel connection to be given up.
    static constexpr long kConnectionReleaseWaitMs = 5000;
    // Status texts that stay until replaced.
    static constexpr long long kStatusMessageForever = 9223372036854LL;
    // The longest text a password change may set.
    static constexpr unsigned long kMaxPasswordLength = 16;

    // Op actions of the custom frame messages it answers.
    enum eCustomAction : short {
        kActionDequeueFileIO = 1,
        kActionTestUserFileQueueEmpty = 2,
        kActionReleaseAllGPIOutputs = 15,
        kActionSysConfigLoaded = 125,
        kActionReconfigureAfterSysConfigLoad = 126,
    };
    // Panel events addressed to it (their rules: CResourceEvents).
    enum eEvent : unsigned short {
        kEIDRun = 2,
        kEIDDeleteNVFiles = 600,
        kEIDLogTimestamp = 700,
        kEIDSuiteSetTEPoolSize = 1205,
        kEIDLogin = 1206,
        kEIDPasswordChange = 1207,
        kEIDLogout = 1210,
        kEIDSuiteSetEDPMPoolSize = 1213,
    };

    CSysResourceMgr(ErrorLogServer* server, CSignalingEvent& iocReady, bool printRegistry);
    ~CSysResourceMgr() override;

    // The start-up sequence after the system configuration has loaded.
    void runPelagor();
    // Releases the "Connection Semaphore" (once; it counts to 1).
    void startConnectionMonitors();
    void initNotifyIOCReadyAndSetSuiteAssignments();
    void queueRemainingNVFileJobs();
    // 1 for a transition outside 1 to 5, else the file operations' answer.
    int setStartUpState(int transition);
    bool isBootLoadDone() const;
    bool isDoneDrainingNV() const;
    bool isNVLoadOfEMemsDone() const;
    bool getSwitcherFullyOperational() const;
    bool isIOCReady() const { return mIOCReady; }
    bool isPrintRegistry() const { return mPrintRegistry; }
    void recordStartUpDebugEvent(eStartupEventIds event, int instance);
    CDebugStartupEventHistory* getStartupEventHistory() const { return mpStartupHistory; }
    CDebugMonitor& getDebugMonitor() { return mDebugMonitor; }

    // Mail and panel events addressed to the resource manager.
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void enjoyEvent(CpiEventData& event) override;
    // enjoyEvent's work: true when the event was handled.
    bool handleEvent(CpiEventData& event);
    // Serves the suites' threaded file requests in turn: suite 1, suite 0...
    int deQueueNextFileIOMsg(CFrameMsg& msg);
    bool testQueueUserFileIsEmpty(CFrameMsg& msg, SuiteIDType suite);
    // Saves or loads the suite assignments with the message's document.
    eIOCReturnType streamSuiteAssignments(CFrameMsg& msg, bool save);

    // Routing into the chains: suites 0 and 1 go to their router, every
    // other suite number to the system container.
    int deliver(SuiteIDType suite, CFrameMsg& msg, CtrlSurfaceIndex surface);
    int deliverToSysConfig(CFrameMsg& msg);
    int setParamValue(CPISetData& data, SuiteIDType suite, CtrlSurfaceIndex surface);
    int getParamValue(CPISetData& data, SuiteIDType suite, CtrlSurfaceIndex surface);
    int setList(CpiSetList& list, SuiteIDType suite, CtrlSurfaceIndex surface);
    int sendEvent(CpiEventData& event, SuiteIDType suite, CtrlSurfaceIndex surface);
    void registerParamRef(CDeviceID& did, CParam* param, CAppObj* owner, SuiteIDType suite,
                          CtrlSurfaceIndex surface);
    void registerAppObjRef(CDeviceID& did, CParam* param, CAppObj* owner, SuiteIDType suite,
                           CtrlSurfaceIndex surface);
    // The head of a suite's chain (its suite container), or the system
    // container for any other suite number.
    CCplMailboxIF* getChainHead(SuiteIDType suite) const;

    // Frame messages to other features.
    void setSourceOnAir(unsigned short source, bool onAir, SuiteIDType suite);
    void notifyMachineControlOfNewSourceSelection(int machineControlType, unsigned short source,
                                                  CDeviceID& sender, SuiteIDType suite,
                                                  CtrlSurfaceIndex surface);
    bool isSetDelegActive(CDeviceID& sender, SuiteIDType suite, CtrlSurfaceIndex surface);
    bool getRemoteAuxMappingAssignment(unsigned short& assignment, unsigned short panel) override;
    bool isEDPMAcquired(SuiteIDType suite) const override {
        return mAcquisitions.isEDPMAcquired(suite);
    }

    // Status texts. Priority 1 prefixes "!", priority 2 "*" (the caller's
    // text is changed); suite 2 is both suites.
    void setStatusMessage(SuiteIDType suite, std::string& text, long long seconds,
                          eMessagePriority priority);
    void setStatusMessage(short cpid, SuiteIDType suite, std::string& text, long long seconds);
    void setStatusMessage(SuiteIDType suite, std::string& text);
    void checkSuiteStateStatusMessageQueue(SuiteIDType suite);
    // Suites other than 0 and 1 ask suite 0's state.
    bool isHoldInputsActive(SuiteIDType suite) const;
    CFrFeaturePreviewBus* getPreviewBus(SuiteIDType suite) const;
    void setRemAuxAssignDiskStatus(eDiskStatus status) override;
    int recallCwbAfterLoadingNV(SuiteIDType suite) override;
    void forceFileLoad(eFileTypes type, SuiteIDType suite, long reg) override;
    void ForceLoadNVSrcMemforSSIn(SuiteIDType suite);
    // The suite state feature of suite 0 or 1, else null.
    CFrFeatureSuiteState* getSuiteState(SuiteIDType suite) const;

    // Control points of panel connections: a new control point ID (or -1
    // when none is free) with the panel's suite in the out argument; the
    // per-control-point parameters are activated for it.
    short connectionRequest(unsigned long ip, SuiteIDType& suite, const char* name) {
        return mConnections.connectionRequest(ip, suite, name);
    }
    // Frees the control point and deactivates its per-control-point values.
    bool removeConnection(short cpid) { return mConnections.removeConnection(cpid); }
    void logOut(short cpid) { mConnections.logOut(cpid); }
    // Suite 0 or 1 of a control point; CCPIDtoSurfaceMap::kSuiteUnmapped
    // for one that operates no suite, whose requests are refused.
    SuiteIDType getSuiteID(short cpid) const override { return mConnections.getSuiteID(cpid); }
    bool getSuiteAndSurface(short cpid, SuiteIDType& suite,
                            CtrlSurfaceIndex& surface) const override;
    eAccessMapID getSurfaceMapID(short cpid) const { return mConnections.getSurfaceMapID(cpid); }
    // 1 for surface B of either suite, else 0.
    CtrlSurfaceIndex getSurfaceMapIDIndex(short cpid) const {
        return mConnections.getSurfaceMapIDIndex(cpid);
    }
    short getLocalConnectionCPID(SuiteIDType suite) const {
        return CResourceConnections::getLocalConnectionCPID(suite);
    }
    short getLocalConnectionCPID(eAccessMapID id) const {
        return CResourceConnections::getLocalConnectionCPID(id);
    }
    bool isEICLoggedOn(short cpid) const { return mConnections.isEICLoggedOn(cpid); }
    CCPIDtoSurfaceMap* getCPIDtoSurfaceMap() const { return mConnections.getCPIDtoSurfaceMap(); }
    CCPIDMgrIF* getCPIDMgrIF() { return this; }

    // The parts.
    CResourceConnections& getConnections() { return mConnections; }
    CFrameStatusHolder& getFrameStatus() { return mFrameStatus; }
    CResourceFieldSteps& getFieldSteps() { return mFieldSteps; }
    CResourceAcquisitions& getAcquisitions() { return mAcquisitions; }
    // Hardware presence of a physical M/E, as the board-status pass sees it;
    // false for a slot whose incarnation is not valid.
    bool setPhysicalMEPresence(ePhysicalMEId slot, bool present);
    // The image store board as the HAL sees it, for the system state.
    bool setImageStoreBoardPresence(int board, bool present);
    CSyncMutex& getSuiteAssignMutex() { return mSuiteAssignMutex; }

    // Acquisitions (CResourceAcquisitions), for the suites' acquisition
    // maps (CSuiteResourcesIF) and the M/Es (CMEResourcesIF).
    bool registerAcquiredME(ePhysicalMEId slot, CFrFeatureME* me) override {
        return mAcquisitions.registerAcquiredME(slot, me);
    }
    bool unregisterAcquiredME(ePhysicalMEId slot) override {
        return mAcquisitions.unregisterAcquiredME(slot);
    }
    void updateAcquiredMEListItem(eLogicalMEId logical, SuiteIDType suite) override {
        mAcquisitions.updateAcquiredMEListItem(logical, suite);
    }
    void showAcquiredMEList(SuiteIDType suite) const override {
        mAcquisitions.showAcquiredMEList(suite);
    }
    int setSuiteAssignEventStatus(eSuiteAssignEventStatus status, SuiteIDType suite) override {
        return mAcquisitions.setSuiteAssignEventStatus(status, suite);
    }
    void recomputeLevelAssignments(SuiteIDType suite) override {
        mAcquisitions.recomputeLevelAssignments(suite);
    }
    // The M/E re-entry table: checked against the crosspoints (and
    // repaired) every field and after each assignment change.
    bool checkMEReentries(bool repair, bool print) override;
    bool isMESourceChangeOK(ePhysicalMEId me, unsigned short from, unsigned short to) override;
    unsigned short relativeTimeZoneForME(ePhysicalMEId me) const {
        return mReentryTable.relativeTimeZoneForME(me);
    }
    CMEReentryTable& getReentryTable() { return mReentryTable; }
    void acquisitionChangeNotify(const CDeviceID& did, SuiteIDType suite, bool acquired) override {
        mAcquisitions.acquisitionChangeNotify(did, suite, acquired);
    }
    void acquisitionChangeNotify(EncodingType type, SuiteIDType suite, bool acquired) override {
        mAcquisitions.acquisitionChangeNotify(type, suite, acquired);
    }
    bool canEDPMbeAcquired(SuiteIDType suite) const override {
        return mAcquisitions.canEDPMbeAcquired(suite);
    }
    void acquireCamerasAndTransformEngines(SuiteIDType suite) override {
        mAcquisitions.acquireCamerasAndTransformEngines(suite);
    }
    void releaseCamerasAndTransformEngines(SuiteIDType suite) override {
        mAcquisitions.releaseCamerasAndTransformEngines(suite);
    }
    // The source table entries of an acquired M/E or generator
    // (CResourceSources).
    void updateWBSourceForLogicalSourceTableForAssignment(SuiteIDType suite,
                                                          ePhysicalMEId physical) override {
        mSources.updateWBSourceForLogicalSourceTableForAssignment(suite, physical);
    }
    void updateWBSourceForLogicalSourceTableForAssignment(SuiteIDType suite, BkgdGenIDType logical,
                                                          BkgdGenIDType physical) override {
        mSources.updateWBSourceForLogicalSourceTableForAssignment(suite, logical, physical);
    }
    void updateWBSourceForLogicalSourceTableForReleasing(ePhysicalMEId physical) override {
        mSources.updateWBSourceForLogicalSourceTableForReleasing(physical);
    }
    void updateWBSourceForLogicalSourceTableForReleasing(BkgdGenIDType physical) override {
        mSources.updateWBSourceForLogicalSourceTableForReleasing(physical);
    }
    const CSuiteSourceRemapping* getSourceRemapping(SuiteIDType suite) const override {
        return (suite == kSuite1 || suite == kSuite2)
                   ? mSources.getSuiteSourceRemapping(suite, "getSourceRemapping")
                   : nullptr;
    }

    // Accessors. getSuiteContainer answers suite container 0 for any suite
    // other than 1.
    CSysContainer* getSysContainer() const { return mpSysContainer; }
    CSuiteContainer* getSuiteContainer(SuiteIDType suite) const;
    CSuiteAgent* getSuiteAgent(SuiteIDType suite) const;
    CCPLSuiteRouter* getSuiteRouter(SuiteIDType suite) const;
    CSuiteComm* getSuiteComm(SuiteIDType suite) const;
    CCPLScheduler* getCPLScheduler(int suiteComm) const;
    CCPLChainTerminator* getChainTerminator() const { return mpTerminator; }
    CSysCPLLink* getSysStateLink() const { return mpSysStateLink; }
    CFrFeatureSysState* getSysStateFeature() const { return mpSysState; }
    CFileOpsManager* getFileOpsMgr() const;
    CSystemConfig* getSysConfigPtr() const;
    CSystemConfig* hcGetSystemConfig() const { return getSysConfigPtr(); }
    CFrFeatureSetDef* getFeatureSetDefPtr(unsigned short n) const;
    // Suite container 0's input scaler n.
    CFrFeatureMatchDef* getFeatureMatchDefPtr(unsigned short n) const;
    CSuiteProfile* hcGetSuiteProfile(SuiteIDType suite) const;
    // Surfaces 0 and 1 are suite 1's A and B, 2 and 3 suite 2's.
    CPanelProfile* hcGetPanelProfile(int surface) const;
    CFrFeatureMasterEMem* hcGetMasterEMem(SuiteIDType suite) const;

    // Frame status from the monitors, for the system state.
    void updateFrameEnvStatus(FrameEnvStatus_tag status) {
        mFrameStatus.updateFrameEnvStatus(status);
    }
    void updateFrameAlarmStatus(FrameAlarmStatus_tag status) {
        mFrameStatus.updateFrameAlarmStatus(status);
    }
    // Also reapplies the frame's horizontal reference offset.
    void updateVidSyncStatus(VidSyncStatus_tag status);
    void updateFrameBoardStatus(FrameBoardStatus_tag* table) {
        mFrameStatus.updateFrameBoardStatus(table);
    }
    void updateDiagnosticHorizontalOffset(float microseconds) {
        mFrameStatus.updateDiagnosticHorizontalOffset(microseconds);
    }
    void updateDiagnosticVerticalOffset(short lines) {
        mFrameStatus.updateDiagnosticVerticalOffset(lines);
    }
    void updateDiagnosticTimingAnalyzer(const char* text) {
        mFrameStatus.updateDiagnosticTimingAnalyzer(text);
    }
    void setStillStoreVersion(const std::string& version, const std::string& date,
                              const std::string& time) {
        mFrameStatus.setStillStoreVersion(version, date, time);
    }
    short getSystemModel() const { return mFrameStatus.getSystemModel(); }
    std::string getSystemModelName() const { return mFrameStatus.getSystemModelName(); }
    CVersionInformation* getVersionInfo(eCpuType type) const {
        return mFrameStatus.getVersionInfo(type);
    }
    // The CPL message timing of a router's logs: 0 suite 1, 1 suite 2,
    // 2 all, 3 the system.
    void showCplMsgTiming(int which);

    // Frame properties.
    bool isForced1080sf() const { return false; }
    bool isFilmSF() const { return false; }
    int getForcedScanType() const { return 0; }
    // The second switcher model, as the configuration has it.
    bool isDusmoorSystem() const;
    bool isHDConfigBogus() const { return false; }
    void updateSetDefScalerPair(int) {}
    int getLogicalPBus(int bus) const { return bus; }
    int getPhysicalPBus(int bus) const { return bus; }
    // The panel ports the comms manager's monitors open (5000 and 5002);
    // tests that build a whole frame in-process set 0 (any free port)
    // before the resource manager is made.
    static void setPanelPorts(unsigned short cpPort, unsigned short facPort);
    static void setConsoleCrashPrintEnable(bool on) { mConsoleCrashPrintEnabled = on; }
    static bool getConsoleCrashPrintEnabled() { return mConsoleCrashPrintEnabled; }

    // What the system state has been handed, for whoever shows it.
    using SystemState = CFrameStatusHolder::SystemState;
    SystemState getSystemState() const { return mFrameStatus.getSystemState(); }

    // Per-field entry points of the field-rate task (CResourceFieldSteps).
    static constexpr unsigned short suPipelineLength = CResourceFieldSteps::suPipelineLength;
    void signalField() { mFieldSteps.signalField(); }
    void processMacroDelay() { mFieldSteps.processMacroDelay(); }
    void doEMemOperation() { mFieldSteps.doEMemOperation(); }
    void doMachineCtrlFieldTick(bool oddField) { mFieldSteps.doMachineCtrlFieldTick(oddField); }
    void doTransition() { mFieldSteps.doTransition(); }
    void doSuiteContainerFieldProcessing() { mFieldSteps.doSuiteContainerFieldProcessing(); }
    bool getResourceMutex(unsigned long ms) override { return mFieldSteps.getResourceMutex(ms); }
    void releaseResourceMutex() override { mFieldSteps.releaseResourceMutex(); }
    void tallyCalcEF() { mFieldSteps.tallyCalcEF(); }
    bool IssueMgrWasActive() { return mFieldSteps.IssueMgrWasActive(); }

    // Sources, outputs and buses (CResourceSources).
    CResourceSources& getSources() { return mSources; }
    const IHalRGBVideoProcObjects* getOutputVideoAdjust(unsigned short output,
                                                        CFrFeatureAuxVVKBus** aux = nullptr) const {
        return mSources.getOutputVideoAdjust(output, aux);
    }
    CXptBus* XptBusMappedToOutput(unsigned short output) const {
        return mSources.XptBusMappedToOutput(output);
    }
    // A mapped output that is not side A carries the cut.
    unsigned short CutFillTypeMappedToOutput(unsigned short output) const;
    CFrFeatureAuxVVKBus* hcGetAuxVVKBus(AuxVideoVideoKeyBusIDType bus, SuiteIDType suite) const {
        return mSources.hcGetAuxVVKBus(bus, suite);
    }
    CXptBus* hcGetImageStoreBus(int channel) const { return mSources.hcGetImageStoreBus(channel); }
    CSuiteSourceRemapping* getSuiteSourceRemapping(SuiteIDType suite) const {
        return mSources.getSuiteSourceRemapping(suite, "getSuiteSourceRemapping");
    }
    CSuiteSourceRemapping* hcSuiteSourceRemapping(SuiteIDType suite) const {
        return mSources.getSuiteSourceRemapping(suite, "hcSuiteSourceRemapping");
    }
    int getEngSrcForLogicalSource(int alias, SuiteIDType suite) const {
        return mSources.getEngSrcForLogicalSource(alias, suite);
    }
    void setOutputMapChanged() { mSources.setOutputMapChanged(); }
    // After the system configuration loaded again: the outputs may show
    // other buses (the DVE devices' types join with the peripheral setup).
    void reconfigureFrameAfterSysConfigLoad();
    // The peripheral setup's DVE device 0 or 1: its type (7, none, for any
    // other number).
    int getDveType(int device) const;
    // Both suites' profiles, suite 0 first.
    void setDveType(int device, int type) override;
    bool restoreDefaultDVESourceMapping(int device) override;
    // The system configuration's answer.
    bool isAuxADve(unsigned short aux, short& device, short& channel) const override;
    // No DVE device takes control of an aux bus.
    bool isDVEControllingAuxBus(short) const override { return false; }
    bool isDVEControlEnabled(short) const override { return false; }
    void setAuxBus(AuxVideoVideoKeyBusIDType bus, SuiteIDType suite, unsigned short video,
                   unsigned short key, unsigned short transType, unsigned short rate,
                   bool fieldAccurate) {
        mSources.setAuxBus(bus, suite, video, key, transType, rate, fieldAccurate);
    }
    bool getAndClearOutputMapChanged() { return mSources.getAndClearOutputMapChanged(); }
    // The selected video mode's scan, the field dominance and this field's
    // parity; n odd asks for the other field.
    bool isDominantFieldOK(unsigned short n) const override;
    bool isDominantFieldOK(CDeviceID&, unsigned short n) const { return isDominantFieldOK(n); }
    bool isCutOKNow(CDeviceID&) const { return isDominantFieldOK(0); }
    bool isSourceChangeOKNow(CDeviceID&) const { return isDominantFieldOK(0); }
    // The transition-preview auto-off of a surface number (0 to 3: "1A",
    // "1B", "2A", "2B"): into that surface's panel profile and the main
    // ramps of both partitions of its suite's M/Es.
    void setPvwTransCancelOn(int surfaceNumber, bool on);

    // The delayed CPL queue: false when the suite's share is full.
    bool addToCplQueue(const CPISetData& data, SuiteIDType suite) {
        return mFieldSteps.addToCplQueue(data, suite);
    }
    void doDelayedCplQueueProcessing() {
        mFieldSteps.doDelayedCplQueueProcessing(isDominantFieldOK(0));
    }
    void auxBusFieldCalc() { mFieldSteps.auxBusFieldCalc(); }
    void MEFeatureFieldCalc() { mFieldSteps.MEFeatureFieldCalc(); }
    // The TE hardware poll first, then every M/E's step.
    void TEFeatureFieldCalc(int action);
    // The allocator takes the status; a usable channel re-triggers the
    // effects-send routing of every channel's holder.
    void setTEChannelStatus(int channel, int status) override;
    void reTriggerDpmXptRouting(int channel);
    void resizerFeatureFieldCalc() { mFieldSteps.resizerFeatureFieldCalc(); }
    CFloatingTEAllocator* getTEAllocator() const { return mpTEAllocator; }

    // Console test menus (SysResourceMgrMenus.cpp). They only show state or
    // drive the ordinary operations of the other parts.
    bool featureTests(CMenuCallbacks* menu, SuiteIDType suite);
    // "T" 116, "X" 120, otherwise the decimal value of up to 4 characters.
    static int getFeatureTestSelection(CMenuCallbacks* menu);
    bool productTestSetup(CMenuCallbacks* menu);
    bool featureTestsGPISelect(CMenuCallbacks*, SuiteIDType) { return true; }
    bool debugTEChannels(CMenuCallbacks* menu, SuiteIDType suite);
    bool debugDPMPools(CMenuCallbacks* menu, SuiteIDType suite);
    // A pool-size panel event to this manager, as suite 1's or 2's panel
    // would send it.
    bool debugSendDPMPoolSize(EIDType eid, SuiteIDType suite, unsigned short size);
    bool debugShowTEStateTable(SuiteIDType suite);
    void printPhysicalMeReport();
    void showRegisteredPids(PIDType pid, SuiteIDType suite);
    void showRegisteredLids(eListIDType lid, SuiteIDType suite);
    void showRegisteredMailboxes(unsigned long did, SuiteIDType suite);
    void test();

    static CSysResourceMgr* mpSysRscMgr;

private:
    static bool mConsoleCrashPrintEnabled;
    static unsigned short mPanelPorts[2];

    int mFileIOIndex;
    ErrorLogServer* mpErrorLogServer;
    bool mPrintRegistry;
    CAgent* mpSysAgent;
    CCommsMgrTask* mpCommsMgr;
    CSyncMutex mSuiteAssignMutex;
    std::atomic<bool> mIOCReady;
    CFrFeatureSysState* mpSysState;
    CSuiteAgent* mpSuiteAgent[kNumSuites];
    CCPLSuiteRouter* mpRouter[kNumSuites];
    CSuiteContainer* mpSuiteContainer[kNumSuites];
    CSysContainer* mpSysContainer;
    CSysCPLLink* mpSysStateLink;
    CCPLChainTerminator* mpTerminator;
    CSuiteComm* mpSuiteComm[kNumSuites];
    CSignalingEvent* mpIOCReadyEvent;
    CDebugStartupEventHistory* mpStartupHistory;
    CDebugMonitor mDebugMonitor;
    CFrameStatusHolder mFrameStatus;
    CResourceConnections mConnections;
    CResourceFieldSteps mFieldSteps;
    CResourceAcquisitions mAcquisitions;
    CResourceSources mSources;
    CFloatingTEAllocator* mpTEAllocator;
    CMEReentryTable mReentryTable;
    CConfigNotice<int, bool>::CSubscription mPvwTransCancel;
    // The memory check's last figure, for the change between two displays.
    bool mMemoryShown;
    long long mLastMemory;
};

// Operator shell commands (C linkage; nothing in the program calls them).
// Each answers 0.
extern "C" {
int featureTests(int suite);
int TEChans(int suite);
int showPid(int pid, int suite);
int showLid(int lid, int suite);
}
