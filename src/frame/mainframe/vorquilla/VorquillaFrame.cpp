/*
 * Brings a switcher frame up, watches its health while it runs and takes it down again. The
 * constructor registers two monitor callbacks and the list-item prototypes; startTheApplication
 * then builds the HAL, the serial link and the main frame, connects the configuration queries and
 * starts the application. On each health pass the board, video, fan, power and temperature checks
 * write into shared status members, which then go to the resource manager, while CVorqSnmp gets
 * the values as they are read. These hardware checks wait until the switcher is fully operational.
 * The timing analyzer has its own callback and needs just a resource manager.
 */
#include "frame/mainframe/vorquilla/VorquillaFrame.h"
#include "ids/SuiteID.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "api/cpi/ListItemUInt32.h"
#include "config/AuxBusConfig.h"
#include "config/MappedOutput.h"
#include "config/SystemConfig.h"
#include "config/SystemOptions.h"
#include "core/Agent.h"
#include "core/ServiceRegistry.h"
#include "emem/MasterEMemFrameTier.h"
#include "features/me/FrFeatureAuxVVKBus.h"
#include "system/MainFrame.h"
#include "system/SysResourceMgr.h"
#include "fileops/FileOpsJob.h"
#include "fileops/FileOpsManager.h"
#include "frame/api/vorquillaBoards/ExarUart.h"
#include "frame/api/vorquillaBoards/FanController.h"
#include "frame/api/vorquillaBoards/FiSyncGen.h"
#include "frame/api/vorquillaBoards/IPConfig.h"
#include "frame/api/vorquillaBoards/SyncGenServicesVorquilla.h"
#include "frame/api/vorquillaBoards/TempSensor.h"
#include "frame/api/vorquillaBoards/VorquillaChassis.h"
#include "frame/api/vorquillaHAL/ChassisInfoServices.h"
#include "frame/api/vorquillaHAL/HalEfxSend.h"
#include "frame/api/vorquillaHAL/MainHal.h"
#include "frame/mainframe/api/SysManage/DebugEventOut.h"
#include "frame/mainframe/vorquilla/VorqSnmp.h"
#include "imagestore/ImageStoreServices.h"
#include "netsvc/Lanverra.h"
#include "panellink/CPLConnection.h"
#include "panellink/ListItems.h"
#include "panellink/SerialComm.h"
#include "platform/ConsoleTitle.h"
#include "platform/Time.h"
#include "runtime/ConsoleToLogThread.h"
#include "runtime/ReportLine.h"
#include "runtime/menutree.h"
#include "runtime/SecFrames.h"
#include "suites/FrFeaturePreviewBus.h"
#include "suites/FrFeatureSysState.h"

namespace {

const short kWarningSeconds = 120;

// Indexed by line standard; a standard that is not recognised shows "".
const char* const refType[] = {"525", "625", "720", "1080", "", ""};
// Indexed by scan type. videoModeText leaves the rate whole for type 0 and halves it for the other
// two.
const char* const scanType[] = {"p", "i", "sf"};

// The order here is the order of the SNMP sensor indexes, so moving an entry renumbers the sensors
// after it.
const CVorqTempSensor::sensorID kTempSensors[] = {0,  1,  2, 7,  50, 55, 59, 14, 79,
                                                  80, 67, 8, 10, 12, 9,  11, 13};

// One entry for each timed section of monitorFrameStatus. The format table in
// frameMonitorStatsShow follows the same order, so a new entry needs its format at the same place.
enum { kStatsBoard, kStatsVideo, kStatsFan, kStatsPowerSupply, kStatsMisc, kStatsCount };
STATS monitorData[kStatsCount];

// Adds one run time to a section's figures. A cleared valid flag makes the next sample start a new
// series. Fractions of a millisecond are cut off, so 1999 microseconds count as 1 ms.
void updateStats(STATS* s, unsigned long long microseconds) {
    if (!s->valid) {
        s->count = s->sum = s->mean = s->maximum = 0;
        // The largest 32-bit value, so that the first sample sets the minimum.
        s->minimum = 4294967295u;
        s->valid = true;
    }
    uint32_t ms = static_cast<uint32_t>(microseconds / 1000);
    s->count += 1;
    s->sum += ms;
    // The count was raised just above, so a new series does not divide by zero. Samples of 3 and 4
    // ms give 7 / 2 = 3.
    s->mean = s->sum / s->count;
    if (ms < s->minimum)
        s->minimum = ms;
    if (ms > s->maximum)
        s->maximum = ms;
}

// A counter that seems to run backwards gives 0 instead of a huge unsigned value. Multiplying
// before dividing keeps times below one second: 25 ticks at 10000 per second give 2500
// microseconds.
unsigned long long microsSince(int64_t start) {
    int64_t ticks = plat::queryPerformanceCounter() - start;
    return ticks < 0 ? 0
                     : static_cast<unsigned long long>(ticks) * 1000000ull /
                           static_cast<unsigned long long>(plat::queryPerformanceFrequency());
}

const char* lineStandardText(eRefType t) {
    return (t >= 0 && t <= 3) ? refType[t] : "";
}

const char* scanTypeText(int32_t s) {
    return (s >= 0 && s <= 2) ? scanType[s] : "";
}

// Format name of the timing analyzer's source.
const char* analyzerFormatName(unsigned code) {
    // Several codes share a name: 131 and 1155 both give "525i 29". The name therefore cannot be
    // turned back into a code.
    static const struct {
        unsigned code;
        const char* name;
    } kFormats[] = {
        {131, "525i 29"},         {1155, "525i 29"},        {134, "625i 25"},
        {1158, "625i 25"},        {1189, "720p 50"},        {1057, "720p 59/60"},
        {1185, "720p 59/60"},     {1156, "1080i/sf 25"},    {1220, "1080i/sf 25"},
        {1024, "1080i/sf 29/30"}, {1088, "1080i/sf 29/30"}, {1152, "1080i/sf 29/30"},
        {1216, "1080i/sf 29/30"}, {1108, "1080sf 23/24"},   {1236, "1080sf 23/24"},
        {1188, "1080p-A 50"},     {1056, "1080p-A 59/60"},  {1184, "1080p-A 59/60"},
        {1956, "1080p-B 50"},     {1824, "1080p-B 59/60"},  {1952, "1080p-B 59/60"},
    };
    for (const auto& f : kFormats)
        if (f.code == code)
            return f.name;
    // An unlisted code reads the same on the display as an absent source.
    return "Not Present";
}

template <class T>
void registerPrototype(T* item) {
    // A result of 1 leaves the object with this function, which deletes it. With any other result
    // it is left to the factory and must not be touched here.
    if (CListItemFactory::getInstance()->registerListItem(*item) == 1)
        delete item;
}

}  // namespace

// ---- Statistics ---------------------------------------------------------------

const STATS* frameMonitorStats() {
    // Gives out the live array and not a snapshot, so the figures go on changing while the
    // monitors run.
    return monitorData;
}

// Drops just the flags. The old figures stay in place, and are still shown, until the next sample
// of each section clears them in updateStats.
void frameMonitorStatsReset() {
    for (STATS& s : monitorData)
        s.valid = false;
}

// Prints one comma-separated row for each section, with t unchanged in the first column. The valid
// flag is not looked at.
void frameMonitorStatsShow(unsigned t) {
    static const char* const kFormats[kStatsCount] = {
        "%u,board,%u,%u,%u,%u,%u\n", "%u,video,%u,%u,%u,%u,%u\n", "%u,fan,%u,%u,%u,%u,%u\n",
        "%u,powerSupply,%u,%u,%u,%u,%u\n", "%u,misc,%u,%u,%u,%u,%u\n"};
    for (int i = 0; i < kStatsCount; ++i) {
        const STATS& s = monitorData[i];
        std::printf(kFormats[i], t, s.count, s.sum, s.mean, s.minimum, s.maximum);
    }
}

// Blocks the calling thread for about count times period seconds; a zero in either is taken as 1.
// With count 3 and period 10 it sleeps before each block of rows and labels the blocks 0, 10 and
// 20, so the time column counts from the first block.
void frameMonitorStatsLog(unsigned count, unsigned period) {
    if (period == 0)
        period = 1;
    if (count == 0)
        count = 1;
    std::printf(
        "relative log time (sec),monitor type,count,sum (ms),mean (ms),min (ms),max (ms)\n");
    for (unsigned i = 0; i < count; ++i) {
        plat::sleepMs(period * 1000);
        frameMonitorStatsShow(period * i);
    }
}

// ---- Construction ---------------------------------------------------------------

CVorquillaFrame::CVorquillaFrame()
    : mpMainFrame(nullptr),
      mpBoardStatus(nullptr),
      mAlarmStatus(),
      mEnvStatus(),
      mRefStatus(),
      mFrameOpStatus(),
      mpLanverra(nullptr) {
    // Both monitors may be registered this early because they test mpMainFrame before they use it;
    // it stays null until startTheApplication.
    mFrameStatusMonitor.setCallback(this, &CVorquillaFrame::monitorFrameStatus, 2050);
    registerMonitorCallback(&mFrameStatusMonitor);
    mTimingAnalyzerMonitor.setCallback(this, &CVorquillaFrame::monitorTimingAnalyzer, 500);
    registerMonitorCallback(&mTimingAnalyzerMonitor);

    // The frame owns this table, one entry for each slot. Names start as empty text, so a slot
    // that does not answer still has something to show.
    mpBoardStatus = new FrameBoardStatus_tag[kNumBoardSlots];
    for (int i = 0; i < kNumBoardSlots; ++i) {
        FrameBoardStatus_tag& b = mpBoardStatus[i];
        b = FrameBoardStatus_tag();
        b.boardName = "";
        b.slotName = "";
    }

    // Each line hands one heap object to registerPrototype, which settles who owns it afterwards.
    // A new list-item type that the factory must know gets its line here.
    registerPrototype(new CListItemName());
    registerPrototype(new CImageMetadataItem(static_cast<eRefType>(-1), 999));
    registerPrototype(new CListItemExtDevEvent());
    registerPrototype(new CListItemControlPointData());
    registerPrototype(new CListItemFrameBoardData());
    registerPrototype(new CListItemSuiteAssign());
    registerPrototype(new CListItemButtonSrcMap());
    registerPrototype(new CListItemUInt32());
    registerPrototype(new CListItemUInt32Pair());
    registerPrototype(new CListItemSrcMemLearned());
    registerPrototype(new CListItemEngSource());
    registerPrototype(new CListItemRtrSrcAndExtDev());
    registerPrototype(new CListItemSourceAliasNames());
    registerPrototype(new CListItemSourceVideoAdjust());
    registerPrototype(new CListItemSourceAliasIcons());
    registerPrototype(new CListItemSourceAliasPanelDisplay());
    registerPrototype(new CListItemEMEMNames());
    registerPrototype(new CListItemSublevels(kFirstSublevelType, 0));
    registerPrototype(new CListItemDefinableSublevel());
    registerPrototype(new CListItemSourceRules());
    registerPrototype(new CEssenceJob());
    registerPrototype(new CListItemSuiteAllocate());
    registerPrototype(new CListItemPhysicalResource());
    registerPrototype(new CFileOpsJob());
    registerPrototype(new CListItemSourceRulesPattern());
    registerPrototype(new CListItemCameraSource());
    registerPrototype(new CListItemKeyChain());
    registerPrototype(new CListItemBkdChain());
    registerPrototype(new CListItemMacroNames());
    registerPrototype(new CListItemSuiteAcquiredMEs());
    registerPrototype(new CListItemDPMs());
    registerPrototype(new CListItemNamePlus());
    registerPrototype(new CListItemMuViewerInput());

    // Sets both statuses up for line-rate code 1024, listed above as 1080i/sf 29/30, so that they
    // hold a complete mode before the first monitor pass reads the hardware.
    CVideoReference ref;
    ref.videoStatusInit(mRefStatus, 1024);
    ref.videoStatusInit(mFrameOpStatus, 1024);
}

// Takes the parts down in the order of their dependence: first whatever calls into the main frame,
// then the main frame, then the HAL it was given. The log thread goes after them, so it is still
// there while they are being deleted.
CVorquillaFrame::~CVorquillaFrame() {
    // The subscriptions end and the static queries are cleared while the main frame still exists.
    // Otherwise a notice or a query could reach for the resource manager during or after its
    // deletion.
    mDPMVisibility.reset();
    mModelTag.reset();
    CMappedOutputFrameServices::setAuxFrontSourceQuery(nullptr);
    CMappedOutputFrameServices::setPreviewSourceQuery(nullptr);
    CAuxBusConfigs::setAuxBusQuery(nullptr);
    // Must go before pTheHal, because the main frame was built with that pointer.
    delete mpMainFrame;
    mpMainFrame = nullptr;
    delete pTheHal;
    pTheHal = nullptr;
    CMainHal::releaseInstance();
    delete[] mpBoardStatus;
    mpBoardStatus = nullptr;
    if (pConsoleToLogThread) {
        pConsoleToLogThread->stop();
        // The thread works on the object deleted below, so the destructor waits until it reports
        // that it has ended.
        while (pConsoleToLogThread->isRunning())
            plat::sleepMs(1);
        delete pConsoleToLogThread;
        pConsoleToLogThread = nullptr;
    }
    delete mpLanverra;
    mpLanverra = nullptr;
}

// ---- Start steps --------------------------------------------------------------------

void CVorquillaFrame::startErrorLoggingSubsystem() {
    // A second call keeps the running thread; replacing the pointer would leave the first thread
    // without anyone to stop it.
    if (pConsoleToLogThread)
        return;
    pConsoleToLogThread = new CConsoleToLogThread();
    pConsoleToLogThread->start();
}

void CVorquillaFrame::displaySystemBootNotice() {
    std::printf("%s switcher frame\n", getFrameName());
}

bool CVorquillaFrame::startConsole() {
    plat::setConsoleTitle("Vantrel Frame Simulator");
    return CVirtualFrame::startConsole();
}

bool CVorquillaFrame::startControlProc() {
    CVorqSnmp::init();
    // Installed before the base class starts the control process, so that a tag published during
    // that start already reaches CVorqSnmp.
    CChassisInfoServices::setNameTagPublisher(
        [](CChassisInfoServices::NameTag tag, const std::string& text) {
            CVorqSnmp::setTag(static_cast<CVorqSnmp::TagSelector>(tag), text);
        });
    return CVirtualFrame::startControlProc();
}

namespace {

// The chassis settings behind the frame's network device.
class CFrameNetworkDeviceHost : public CAgentNetworkDeviceHost {
public:
    // The host keeps no state of its own. This call and the other chassis and address calls make a
    // short-lived service object, so they read or write the settings at the moment they are asked.
    std::string getAssetTag() override {
        std::string text;
        CChassisInfoServices().getAssetTag(text);
        return text;
    }
    void setAssetTag(const std::string& text) override {
        std::string copy = text;
        CChassisInfoServices().setAssetTag(copy);
    }
    std::string getLocation() override {
        std::string text;
        CChassisInfoServices().getLocation(text);
        return text;
    }
    void setLocation(const std::string& text) override {
        std::string copy = text;
        CChassisInfoServices().setLocation(copy);
    }
    bool isSmallFrame() override { return CChassisInfoServices().isFrameSmall(); }
    // Gives false as long as the system suite has no agent or no configuration.
    bool isSecondModel() override {
        CAgent* agent = CFeatureBase::getSysAgentPtr(kSystemSuite);
        const CSystemConfig* config = agent ? agent->getSysConfigPtr() : nullptr;
        return config && config->isDusmoorSystem();
    }
    // Index 0 here and in the two calls below is the same one whose addresses monitorFrameStatus
    // reads and reports.
    void saveIPAddress(uint32_t address) override { CIPConfig(0).saveIPAddress(address); }
    void saveSubnetMask(uint32_t mask) override { CIPConfig(0).saveSubnetMask(mask); }
    void saveGatewayAddress(uint32_t address) override {
        CIPConfig(0).saveGatewayAddress(address);
    }
    // The console's leave is the engineer's say for this wipe: the resource
    // manager's delete event would ask for a panel's engineering login.
    void requestNVDelete() override {
        // Any link from the agent to the file operations may be absent. The chain is tested step
        // by step, and a gap ends in one error line with nothing deleted.
        CAgent* agent = CFeatureBase::getSysAgentPtr(kSystemSuite);
        CSysResourceMgr* rm =
            agent ? static_cast<CSysResourceMgr*>(agent->getFrameServices()) : nullptr;
        CFileOpsManager* fileOps = rm ? rm->getFileOpsMgr() : nullptr;
        if (!fileOps) {
            reportLine(kReportError, "ERROR: no file operations to wipe the stored settings\n");
            return;
        }
        fileOps->deleteNV(kAllNVFileGroups);
    }

private:
    static constexpr unsigned short kAllNVFileGroups = 0xFFFF;
};

}  // namespace

void CVorquillaFrame::startNetServices() {
    // The host passes into CLanverra's ownership. The frame owns CLanverra itself and deletes it
    // in the destructor.
    mpLanverra = new CLanverra(std::make_unique<CFrameNetworkDeviceHost>());
    mpLanverra->start();
}

void CVorquillaFrame::doSetFullyOperational() {
    CVorqSnmp::setFrameStatus(1);
}

// Finds the UART's addresses, resets it and starts the serial HAL. The reset is made even when
// GetBar gave null; just the serial start depends on the address.
void CVorquillaFrame::startSerialCommsSubsystem() {
    CExarUart* uart = CExarUart::getInstance();
    void* bar = uart->GetBar();
    void* intStatus = uart->GetIntStatusAddr();
    uart->pcieReset();
    if (!bar) {
        reportLine(kReportError, "Serial sub-system start failure! UART not found!\n");
        return;
    }
    // Stays null without a HAL. startTheApplication calls this function after halInit, so there
    // the serial HAL gets the initialised HAL as its interrupt controller.
    CInterruptCtrl* interruptCtrl = nullptr;
    if (pTheHal)
        interruptCtrl = static_cast<CMainHal*>(pTheHal);
    SerialCommHalInit(interruptCtrl, bar, intStatus, 0);
}

// Passes the listed rates through and turns any other into 60: 50 stays 50, while 60, 59 and 0 all
// give 60.
int CVorquillaFrame::secFramesLineRate(unsigned frameRate) {
    switch (frameRate) {
        case 24:
        case 25:
        case 30:
        case 48:
        case 50:
            return static_cast<int>(frameRate);
        default:
            return 60;
    }
}

// Each stage uses what the stage before it made. A HAL failure prints a line and returns with
// mpMainFrame still null, which the monitors and the menu callbacks test for.
void CVorquillaFrame::startTheApplication(bool printRegistry) {
    // The HAL begins with a 1080i reference; setRefType further down replaces that with the mode
    // the frame is really in.
    CMainHal::createInstance(kHalRef1080i);
    pTheHal = CMainHal::getInstance();
    if (!pTheHal) {
        std::printf("CVorquillaFrame::startTheApplication: Could not create a Hal instance\n");
        return;
    }
    if (!pTheHal->halInit()) {
        std::printf("CVorquillaFrame::startTheApplication: Unable to initialize the Hal\n");
        return;
    }
    startSerialCommsSubsystem();
    mpMainFrame = new CMainFrame(nullptr, pTheHal, printRegistry);
    if (!mpMainFrame) {
        std::printf(
            "CVorquillaFrame::startTheApplication: Could not create the switcher application\n");
        return;
    }
    // Needs the main frame's resource manager, and comes before runRunRun so that the queries can
    // be answered once the application runs.
    subscribeToConfiguration();
    CVideoReference ref;
    ref.frameOpStatusGet(mFrameOpStatus);
    CSyncGenServicesVorquilla syncGen;
    // The rate is read and then written back as it was read, so this step chooses no new line
    // rate.
    CVorquillaChassis::eHwLineRateCode code = 0;
    syncGen.sysLineRateRead(code);
    syncGen.sysLineRateWrite(code);
    // From here to runRunRun one and the same status goes to the time conversion, the HAL, the
    // chassis and the main frame, so that they start with one rate. monitorVideoStatus repeats the
    // set when the line rate changes.
    CSecFrames::setLineRate(secFramesLineRate(mFrameOpStatus.frameRate));
    pTheHal->setFrameRate(mFrameOpStatus.frameRate);
    pTheHal->setRefType(mFrameOpStatus.refType);
    if (CVirtualChassis* chassis = getChassis(0))
        chassis->setVideoReference(mFrameOpStatus);
    mpMainFrame->setVideoReference(mFrameOpStatus);
    mpMainFrame->runRunRun();
    addDebugMenus();
}

// What the configuration and the system state tell or ask of the frame: the
// mapped outputs read an aux bus's front source through the resource
// manager, the network agent shows the model's tag, and the masters E-MEM of
// both suites, in suite order, take their sublevels to levels again when the
// DPM sublevels show or hide.
void CVorquillaFrame::subscribeToConfiguration() {
    // The lambda looks up the agent and the resource manager on each call instead of capturing
    // them, so it holds no pointer that could go stale. False tells the caller that source was
    // left unset.
    CMappedOutputFrameServices::setAuxFrontSourceQuery([](unsigned short bus, SuiteIDType suite,
                                                          unsigned short& source) {
        CAgent* agent = CFeatureBase::getSysAgentPtr(kSystemSuite);
        CSysResourceMgr* rm = agent ? static_cast<CSysResourceMgr*>(agent->getFrameServices()) : nullptr;
        CFrFeatureAuxVVKBus* aux =
            rm ? rm->hcGetAuxVVKBus(static_cast<AuxVideoVideoKeyBusIDType>(bus), suite) : nullptr;
        if (!aux)
            return false;
        source = aux->getSourceFront();
        return true;
    });
    // A suite without a preview bus, or a system without a resource manager, gives source 0.
    CMappedOutputFrameServices::setPreviewSourceQuery([](SuiteIDType suite) -> unsigned short {
        CAgent* agent = CFeatureBase::getSysAgentPtr(kSystemSuite);
        CSysResourceMgr* rm =
            agent ? static_cast<CSysResourceMgr*>(agent->getFrameServices()) : nullptr;
        const CFrFeaturePreviewBus* bus = rm ? rm->getPreviewBus(suite) : nullptr;
        return bus ? bus->hcPreviewSource() : 0;
    });
    // Answers whether the bus exists for the suite; the pointer found is tested and not kept.
    CAuxBusConfigs::setAuxBusQuery([](unsigned short bus, SuiteIDType suite) {
        CAgent* agent = CFeatureBase::getSysAgentPtr(kSystemSuite);
        CSysResourceMgr* rm =
            agent ? static_cast<CSysResourceMgr*>(agent->getFrameServices()) : nullptr;
        return rm && rm->hcGetAuxVVKBus(static_cast<AuxVideoVideoKeyBusIDType>(bus), suite);
    });
    CSysResourceMgr* rm = mpMainFrame->getResourceMgr();
    // The subscription is held in mModelTag, which lets the destructor end it before the main
    // frame goes.
    if (CFrFeatureSysState* state = rm ? rm->getSysStateFeature() : nullptr)
        mModelTag = state->modelTagNotice().subscribe(
            [](const std::string& tag) { CVorqSnmp::setTag(CVorqSnmp::kModelName, tag); });
    CSystemConfig* config = rm ? rm->getSysConfigPtr() : nullptr;
    CSystemOptions* options = config ? config->getSystemOptions() : nullptr;
    if (!options)
        return;
    // The agent is fetched when the notice arrives and not when it is subscribed to, and a notice
    // without an agent is dropped. The tier object lives for this one notice.
    mDPMVisibility = options->dpmVisibilityNotice().subscribe([] {
        CAgent* agent = CFeatureBase::getSysAgentPtr(kSystemSuite);
        if (!agent)
            return;
        CMasterEMemFrameTier tier(*agent);
        for (int s = 0; s < 2; ++s)
            tier.updateSublevelToLevelAssignments(true, false, static_cast<SuiteIDType>(s));
    });
}

void CVorquillaFrame::addDebugMenus() {
    unsigned long debug = findBranch("Debug");
    // Without a Debug branch there is nowhere to put the entries, so the whole set is left out.
    if (debug == CMenuTree::kBranchNone)
        return;
    // Binds a static function and the frame to a callback object and enters it in the menu. The
    // entry stores the address of cb, so cb has to outlive it; that is why the callbacks are
    // members and not locals.
    auto add = [](unsigned long branch, const char* name, CMenuCallback_T<CVorquillaFrame>& cb,
                  bool (*fn)(CMenuCallbacks&, void*), void* self) {
        cb.setCallback(fn, self);
        MenuItemType item;
        item.entryName = name;
        item.pCallback = &cb;
        addMenu(branch, item);
    };
    add(debug, "Field Timing", mFieldTimingCB, &fieldTimingCB, this);
    add(debug, "CPL Msg Timing", mCplMsgTimingCB, &cplMsgTimingCB, this);
    add(debug, "Display Re-entries", mDisplayReentriesCB, &displayReentriesCB, this);
    // A sub-menu that cannot be made costs its own entries and no others.
    unsigned long network = addSubMenu(debug, "", "DebugNetwork", nullptr);
    if (network != CMenuTree::kBranchNone) {
        add(network, "Show Network Stats", mShowNetworkStatsCB, &showNetworkStatsCB, this);
        add(network, "Clear Network Stats", mClearNetworkStatsCB, &clearNetworkStatsCB, this);
    }
    unsigned long still = addSubMenu(debug, "", "DebugStillStore", nullptr);
    if (still != CMenuTree::kBranchNone) {
        add(still, "Show State Machine State", mShowStateMachineCB, &showStateMachineCB, this);
        add(still, "Clear State Machine State", mClearStateMachineCB, &clearStateMachineCB, this);
        add(still, "Trace State Machine Changes", mTraceStateMachineCB, &traceStateMachineCB, this);
    }
    add(debug, "Net Config Changes", mNetConfigChangesCB, &netConfigChangesCB, this);
    if (dbout)
        dbout->initMenu();
    // The simulator's own entries, after the frame's.
    add(debug, "EfxSend Delay", mEfxSendDelayCB, &efxSendDelayCB, this);
    add(debug, "GPI Inputs", mGpiInputsCB, &gpiInputsCB, this);
}

// The menu callbacks are static, so those that need the frame get it through self, the pointer
// given to add. They return true even when there was nothing to show.
bool CVorquillaFrame::fieldTimingCB(CMenuCallbacks& io, void* self) {
    CVorquillaFrame* frame = static_cast<CVorquillaFrame*>(self);
    if (frame->mpMainFrame)
        io.writeString(frame->mpMainFrame->fieldTimingTestResultGet().c_str());
    return true;
}

bool CVorquillaFrame::cplMsgTimingCB(CMenuCallbacks&, void* self) {
    CVorquillaFrame* frame = static_cast<CVorquillaFrame*>(self);
    if (frame->mpMainFrame)
        frame->mpMainFrame->showCplMsgTiming();
    return true;
}

bool CVorquillaFrame::displayReentriesCB(CMenuCallbacks&, void*) {
    CMainFrame::displayReentries();
    return true;
}

// Switches the effects-send and resizer return delays together.
bool CVorquillaFrame::efxSendDelayCB(CMenuCallbacks& io, void*) {
    CHalEfxSendCalc::togEfxSendDelay(io);
    return true;
}

// Closes and opens the simulated GPI input contacts: the word typed, in
// hexadecimal, holds a set bit n for each closed input n + 1.
bool CVorquillaFrame::gpiInputsCB(CMenuCallbacks& io, void*) {
    cHal* hal = CMainHal::getInstance();
    if (!hal) {
        io.writeString("ERROR: no HAL for the GPI inputs\n");
        return true;
    }
    char prompt[] = "Closed GPI inputs (hex word)";
    // The menu's whole line: a reply that fills it may have been cut short.
    char reply[CMenuTree::kInputSize + 1] = {0};
    // When no reply comes back, the contacts stay as they were and no message is written.
    if (!io.getString(prompt, reply, sizeof reply - 1))
        return true;
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good reply.
    errno = 0;
    // Base 16 also takes a leading 0x. The reply 5 sets bits 0 and 2 and so closes inputs 1 and 3.
    const unsigned long long closed = std::strtoull(reply, &end, 16);
    // The frame has 32 inputs; a higher bit would close nothing.
    if (end == reply || *end != '\0' || errno == ERANGE || std::strchr(reply, '-') != nullptr ||
        std::strlen(reply) >= sizeof reply - 2 || closed > 0xFFFFFFFFull) {
        // Reached for an empty reply, leftover characters, overflow, a cut line or a value such as
        // 1FFFFFFFF, which needs 33 bits. The minus sign has its own test because strtoull accepts
        // -1 and wraps it to all ones. The HAL has not been called yet, so the old contacts hold.
        io.writeString("ERROR: not a hexadecimal word; the GPI inputs stay as they were\n");
        return true;
    }
    hal->setSimulatedGPIInput(closed);
    char text[64];
    std::snprintf(text, sizeof text, "GPI inputs closed: 0x%llx\n", closed);
    io.writeString(text);
    return true;
}

// The engineer's leave for the network configuration tool's IP changes and
// wipes of the stored settings: given for a bounded time, or withdrawn when
// it stands.
bool CVorquillaFrame::netConfigChangesCB(CMenuCallbacks& io, void*) {
    char text[64];
    // A result above zero is the length of the leave just given; 0 means that the toggle withdrew
    // it.
    const unsigned long seconds = CRemoteChangeLeave::toggle();
    if (seconds > 0)
        std::snprintf(text, sizeof text, "Net config changes allowed for %lu s\n", seconds);
    else
        std::snprintf(text, sizeof text, "Net config changes not allowed\n");
    io.writeString(text);
    return true;
}

bool CVorquillaFrame::showNetworkStatsCB(CMenuCallbacks&, void*) {
    std::printf("\nShow statistics for network connections:\n");
    CCPLConnection::showAllStatistics();
    return true;
}

bool CVorquillaFrame::clearNetworkStatsCB(CMenuCallbacks&, void*) {
    std::printf("\nClear statistics for network connections:\n");
    CCPLConnection::clearAllStatistics();
    // Shown once more after the clearing, so that the effect can be seen at once.
    CCPLConnection::showAllStatistics();
    return true;
}

bool CVorquillaFrame::showStateMachineCB(CMenuCallbacks&, void*) {
    if (gpReportFacility)
        gpReportFacility->flushBuffer(true);
    return true;
}

bool CVorquillaFrame::clearStateMachineCB(CMenuCallbacks&, void*) {
    if (gpReportFacility)
        gpReportFacility->flushBuffer(true);
    return true;
}

bool CVorquillaFrame::traceStateMachineCB(CMenuCallbacks&, void*) {
    return true;
}

// ---- Health monitors ----------------------------------------------------------------

void CVorquillaFrame::monitorFrameStatus() {
    // Drops the first pass on which the switcher is fully operational. The early return also skips
    // the network part at the end.
    static bool firstTime = true;
    // Counts operational passes down. checkHADs runs once, on the pass that takes the counter from
    // 1 to 0; the counter then stays at 0 and the test fails from there on.
    static int checkHADsCounter = 60;

    monitoringLog("-CVorquillaFrame::monitorFrameStatus()");
    CSysResourceMgr* rm = mpMainFrame ? mpMainFrame->getResourceMgr() : nullptr;
    // The hardware checks need a running switcher. The network values further down are sent
    // without one too.
    if (rm && rm->getSwitcherFullyOperational()) {
        if (firstTime) {
            monitoringLog("- return CVorquillaFrame::monitorFrameStatus() first Time");
            firstTime = false;
            return;
        }
        // t is taken anew before each section, so a section's figures hold its own time. checkHADs
        // lies between two measurements and is counted in neither.
        int64_t t = plat::queryPerformanceCounter();
        monitorBoardStatus(&rm->getFrameStatus());
        monitoringLog("-- monitorBoardStatus()");
        updateStats(&monitorData[kStatsBoard], microsSince(t));

        if (checkHADsCounter != 0 && --checkHADsCounter == 0)
            CVorquillaChassis::checkHADs();
        monitoringLog("-- checkHADs()");

        t = plat::queryPerformanceCounter();
        monitorVideoStatus(rm);
        monitoringLog("-- monitorVideoStatus()");
        updateStats(&monitorData[kStatsVideo], microsSince(t));

        t = plat::queryPerformanceCounter();
        monitorFanStatus(&rm->getFrameStatus());
        monitoringLog("-- monitorFanStatus()");
        updateStats(&monitorData[kStatsFan], microsSince(t));

        t = plat::queryPerformanceCounter();
        monitorPSOneTime();
        monitoringLog("-- monitorPSOneTime()");
        updateStats(&monitorData[kStatsPowerSupply], microsSince(t));

        t = plat::queryPerformanceCounter();
        // Built anew on each pass: bit i marks supply i as present, and bit i + 3 marks it as
        // present but faulty. With supplies 0 and 1 present and 1 faulty, bits 0, 1 and 4 give
        // 0x13.
        mEnvStatus.powerSupplies = 0;
        unsigned short supplies = mChassisInfo.getNPowerSupplies();
        CVorqSnmp::setPsuCount(supplies);
        // Three supplies are the limit of this layout: the presence bit of a fourth would be bit
        // 3, which already means a fault in supply 0.
        for (unsigned short i = 0; i < supplies && i < 3; ++i) {
            PowerSupplyStatusInformationType info{};
            // The value 4 stands when the supply could not be read at all, as opposed to 3, which
            // means it was read and is absent.
            int snmpStatus = 4;
            if (mChassisInfo.getPowerSupplyStatus(i, info)) {
                if (info.present) {
                    mEnvStatus.powerSupplies |= static_cast<uint16_t>(1u << i);
                    if (!info.ok)
                        mEnvStatus.powerSupplies |= static_cast<uint16_t>(1u << (i + 3));
                    snmpStatus = info.ok ? 1 : 2;
                } else {
                    snmpStatus = 3;
                }
            }
            CVorqSnmp::setPsuStatus(i, snmpStatus, "");
        }
        monitoringLog("-- for each powerSupply");
        mChassisInfo.adjustChassisFanSpeed();
        monitoringLog("-- adjustChassisFanSpeed");
        monitorTemperatureState();
        monitoringLog("-- monitorTemperatureState");
        // Sent after the last check, because the fan, power and temperature parts each write their
        // own field of mEnvStatus. Sending earlier would mix this pass's values with those of the
        // pass before.
        rm->updateFrameEnvStatus(mEnvStatus);
        rm->updateFrameAlarmStatus(mAlarmStatus);
        rm->updateVidSyncStatus(mRefStatus);
        monitoringLog("-- update PIDs");
        updateStats(&monitorData[kStatsMisc], microsSince(t));
    }

    // The addresses start at 0, so one that is not retrieved is reported as 0 and not as a random
    // value.
    unsigned long ip = 0, gateway = 0, mask = 0;
    CIPConfig config(0);
    config.retrieveIPAddress(&ip);
    config.retrieveGatewayAddress(&gateway);
    config.retrieveSubnetMask(&mask);
    CVorqSnmp::setIpType(1, 2);
    CVorqSnmp::setIpInfo(1, ip, mask, gateway);
    CImageStoreServices* store = CServiceRegistry::instance().find<CImageStoreServices>();
    CImageStoreDPM* dpm = store ? store->getDPMbuffer() : nullptr;
    // The second address set is sent just when an image store is registered and has a DPM buffer.
    if (dpm) {
        CVorqSnmp::setIpType(3, 4);
        CVorqSnmp::setIpInfo(3, dpm->getIPAddr(), dpm->getSubNetMask(), dpm->getGatewayAddr());
    }
    CVorqSnmp::setIpCount(2);
    monitoringLog("-- VorqSnmp::setIpInfo()");
    monitoringLog("- return CVorquillaFrame::monitorFrameStatus()");
}

// Reads each slot into the board table, reports the slots that answer and derives the chassis
// temperature from them. Here rm is the status holder, not the resource manager that has this name
// in the other monitors.
void CVorquillaFrame::monitorBoardStatus(CFrameStatusHolder* rm) {
    if (!mpBoardStatus)
        return;
    CVorqTempSensor::updateAllSensors();
    CVorqSnmp::setModuleCount(kNumBoardSlots);
    // The search for the highest values starts at 0 and kCold, so these are reported when no board
    // is in state 1 or 2. A reading below zero cannot lower the result.
    float maxTemp = 0.0f;
    CTempSensor::tempState maxState = CTempSensor::kCold;
    int slotsRead = 0;
    for (int slot = 0; slot < kNumBoardSlots; ++slot) {
        BoardStatusInformationType info{};
        // A slot that cannot be read keeps its table entry from the last pass that read it, and
        // uses up no SNMP index.
        if (!mChassisInfo.getBoardStatus(slot, info))
            continue;
        FrameBoardStatus_tag& b = mpBoardStatus[slot];
        b.boardID = info.boardID;
        b.boardVersion = info.version;
        b.powerOK = info.powerOK;
        b.boardName = info.boardDescription ? info.boardDescription : "";
        b.tempState = info.tempState;
        b.temperature = info.temperature;
        // The table keeps the text, so not the shared copy slotNameLong gives.
        b.slotName = CVorquillaChassis::slotName(slot);
        // The table has its own numbers: board state 1 becomes 3, state 2 becomes 4 and any other
        // becomes 0.
        b.status = info.boardState == 1 ? 3u : info.boardState == 2 ? 4u : 0u;
        // Boards in other states are left out of the chassis temperature, though they are still
        // entered in the table and reported.
        if (info.boardState == 1 || info.boardState == 2) {
            if (info.temperature > maxTemp)
                maxTemp = info.temperature;
            if (info.tempState > maxState)
                maxState = static_cast<CTempSensor::tempState>(info.tempState);
        }
        // The board modules' identification texts come with the board
        // objects; none exist yet.
        CVorqSnmp::setModuleInfo(slotsRead, b.slotName, info.slotLabel ? info.slotLabel : "",
                                 b.slotName, info.boardID, info.version, "", "", info.boardState,
                                 "");
        ++slotsRead;
    }
    // The highest temperature and the highest state are searched for separately, so they may come
    // from two different boards.
    mChassisInfo.setChassisTemp(maxTemp, maxState);
    if (slotsRead > 0 && rm)
        rm->updateFrameBoardStatus(mpBoardStatus);
}

// Makes text such as "1080i 29.97Hz". For interlaced and segmented scans the stored rate is halved
// first: 60 becomes 30, and dividing by 1.001 gives 29.97.
std::string CVorquillaFrame::videoModeText(const VidSyncStatus_tag& s) {
    double rate = static_cast<double>(s.frameRate);
    if (s.scanType != 0)
        rate /= 2.0;
    // The rate stays whole just when pixelClock is 1 and the standard is not 525. A 525 mode is
    // divided by 1.001 whatever its clock, so a progressive 60 shows as 59.94.
    if (!(s.pixelClock == 1 && s.refType != kRefType525))
        rate /= 1.001;
    char text[64];
    // Four significant digits are kept without trailing zeros: 24 / 1.001 shows as 23.98 and a
    // whole 50 as 50.
    std::snprintf(text, sizeof text, "%s%s %.4gHz", lineStandardText(s.refType),
                  scanTypeText(s.scanType), rate);
    return text;
}

void CVorquillaFrame::monitorVideoStatus(CSysResourceMgr* rm) {
    // The values of the last pass live in statics, so they are shared by every frame object in the
    // process. The -1 start values match no listed line-rate code, so the first pass counts as a
    // change and sets everything up.
    static CVideoReference videoRef;
    static int oldLineRateDetected = -1;
    static int oldSyncRateDetected = -1;
    static int oldRefInputType = 0;
    static int oldSyncVideoMode = 8;
    static unsigned oldHwVideoFrameRate = 999;
    static int oldResolution = -1;

    videoRef.syncRefScan();
    videoRef.syncRefStatusGet(mRefStatus);
    videoRef.frameOpStatusGet(mFrameOpStatus);

    bool announced = false;
    bool applied = false;
    // Any change of system rate, reference rate, reference input or video mode is passed to the
    // sync hardware and announced, even when the system rate itself stays the same.
    if (mFrameOpStatus.lineRateCode != oldLineRateDetected ||
        mRefStatus.lineRateCode != oldSyncRateDetected ||
        mRefStatus.referenceInput != oldRefInputType ||
        mFrameOpStatus.frameVideoMode != oldSyncVideoMode) {
        announced = true;
        videoRef.syncHardwareSet(mFrameOpStatus.lineRateCode, mRefStatus.lineRateCode,
                                 mFrameOpStatus.referenceInput);
        std::string blank = " ";
        if (rm)
            rm->setStatusMessage(kBothSuites, blank);
        std::string text = "Frame Op Mode " + videoModeText(mFrameOpStatus) + " : Ref Sync " +
                           videoModeText(mRefStatus);
        if (rm)
            rm->setStatusMessage(kBothSuites, text);
        std::printf("%s\n", text.c_str());
        // oldLineRateDetected is left out here on purpose of order: the next test still needs its
        // old value to see that the system rate changed.
        oldSyncRateDetected = mRefStatus.lineRateCode;
        oldRefInputType = mRefStatus.referenceInput;
        oldSyncVideoMode = mFrameOpStatus.frameVideoMode;
    }
    // A new system line rate is the one change that alters the frame's own timing. A change of the
    // reference alone is announced above and does not enter this block.
    if (mFrameOpStatus.lineRateCode != oldLineRateDetected) {
        applied = true;
        CSecFrames::setLineRate(secFramesLineRate(mFrameOpStatus.frameRate));
        oldHwVideoFrameRate = mFrameOpStatus.frameRate;
        oldResolution = mFrameOpStatus.refType;
        oldLineRateDetected = mFrameOpStatus.lineRateCode;
        setEEPROMrates(&videoRef);
        if (pTheHal) {
            pTheHal->setFrameRate(mFrameOpStatus.frameRate);
            pTheHal->setRefType(mFrameOpStatus.refType);
        }
        if (CVirtualChassis* chassis = getChassis(0))
            chassis->setVideoReference(mFrameOpStatus);
        if (mpMainFrame)
            mpMainFrame->setVideoReference(mFrameOpStatus);
    }
    // With the reference locked, the chassis gets the status after any announced change. The main
    // frame gets it again just when the line rate changed as well.
    if (mFrameOpStatus.refLocked && (announced || applied)) {
        if (CVirtualChassis* chassis = getChassis(0))
            chassis->setVideoReference(mFrameOpStatus);
        if (applied && mpMainFrame)
            mpMainFrame->setVideoReference(mFrameOpStatus);
    }
    CVorqSnmp::setVideoInfo(mRefStatus.refPresent, mRefStatus.refLocked);
    CVorqSnmp::setSystemLineRate(mFrameOpStatus.lineRateCode);
    CVorqSnmp::setRefLineRate(mRefStatus.lineRateCode);
    // Kept for passes without a change; a pass that has just set the sync hardware skips this
    // check.
    if (!announced && !applied)
        CFiSyncGen::instance()->checkVideoReference();
    (void)oldHwVideoFrameRate;
    (void)oldResolution;
}

void CVorquillaFrame::monitorFanStatus(CFrameStatusHolder*) {
    // The first warning of a fault goes out with priority 2 and its repeats with priority 1.
    // Normal fans or a starting tray arm the first warning again.
    static bool fanHighPriorityNeeded = true;
    static int fanMessageTimer = 0;

    unsigned short fans = mChassisInfo.getNFans();
    CVorqSnmp::setFanCount(fans);
    CFanController* controller = CFanController::instanceGet();
    // A missing controller is treated like a missing fan tray.
    CFanController::FanControllerState state =
        controller ? controller->currentStateGet() : CFanController::kFanTrayNotPresent;
    bool anyWorking = false;
    unsigned working = 0;
    if (state == CFanController::kSystemStartup ||
        state == CFanController::kPresentNotInitialised) {
        // The fans of a starting tray are not read. They count as working, so start-up by itself
        // raises no alarm.
        anyWorking = true;
    } else if (state != CFanController::kFanTrayNotPresent) {
        for (unsigned short i = 0; i < fans; ++i) {
            FanStatusInformationType info{};
            // A fan that cannot be read keeps 3 and does not raise working, so in a running tray
            // it counts as failed.
            int status = 3;
            if (mChassisInfo.getFanStatus(i, info) && info.present) {
                status = info.ok ? 2 : 1;
                anyWorking = anyWorking || info.ok;
                if (info.ok)
                    ++working;
            }
            char description[40];
            std::snprintf(description, sizeof description, "Fan %d (%d RPM)", i + 1,
                          static_cast<int>(info.speedRPM));
            CVorqSnmp::setFanDescription(i, description);
            CVorqSnmp::setFanStatus(i, status);
        }
    }
    // A running tray with a fan that is missing or not working, or no tray
    // at all, leaves the frame without its full cooling.
    const unsigned failed =
        state == CFanController::kPresentRunning && working < fans ? fans - working : 0;
    // With a running tray, 6 fans reported and 5 working, failed is 1 and the flag is 0. A
    // starting tray leaves failed at 0 and so counts as normal.
    mEnvStatus.fansNormal = (state == CFanController::kFanTrayNotPresent || failed > 0) ? 0 : 1;
    CVorqSnmp::setFanGlobalStatus(state, anyWorking);

    // Resetting the timer makes the warning repeat at the interval that delayed it: every 7th pass
    // without a tray, every 11th with failed fans.
    auto warn = [&](const std::string& text) {
        eMessagePriority priority = kMessagePriority1;
        if (fanHighPriorityNeeded) {
            priority = kMessagePriority2;
            fanHighPriorityNeeded = false;
        }
        CAgent::getInstance()->setStatusMessage(kBothSuites, text, kWarningSeconds, priority);
        std::printf("%s\n", text.c_str());
        fanMessageTimer = 0;
    };
    if (state == CFanController::kSystemStartup ||
        state == CFanController::kPresentNotInitialised) {
        fanHighPriorityNeeded = true;
    } else if (state == CFanController::kFanTrayNotPresent) {
        if (++fanMessageTimer > 6)
            warn("CHASSIS FAN TRAY NOT PRESENT");
    } else if (failed > 0) {
        if (++fanMessageTimer > 10) {
            // Forty characters are enough: even a ten-digit count gives 31 characters and the end
            // mark.
            char text[40];
            std::snprintf(text, sizeof text, "CHASSIS: %u FAN%s FAILED", failed,
                          failed > 1 ? "S" : "");
            warn(text);
        }
    } else {
        fanHighPriorityNeeded = true;
        fanMessageTimer = 0;
    }
}

// Reports the sensors, then judges the chassis state: a lasting hot state is announced after a
// delay, and a return to normal is announced at once.
void CVorquillaFrame::monitorTemperatureState() {
    static int lastTemperatureState = 0;
    static bool hotMsgShown = false;
    static int hotMessageTimer = 0;
    static const char* const verifyCoolingMsg =
        "Verify cooling fan operation and unobstructed airflow";

    CVorqTempSensor::updateAllSensors();
    int index = 0;
    for (CVorqTempSensor::sensorID id : kTempSensors) {
        CVorqTempSensor* sensor = CVorqTempSensor::getSensor(id);
        float value = 0;
        CTempSensor::tempState state = CTempSensor::kCold;
        char* stateName = nullptr;
        char* sensorName = nullptr;
        // A sensor without a reading is passed over and uses no index, so the list has no gaps and
        // the final index is the number of sensors sent.
        if (!sensor || !sensor->sensorDetail(value, state, &stateName, &sensorName))
            continue;
        CVorqSnmp::setTempSensorValue(index, static_cast<int>(value), state);
        CVorqSnmp::setTempSensorName(index, sensorName ? sensorName : "");
        ++index;
    }
    CVorqSnmp::setTempSensorCount(index);

    ChassisStatusInformationType chassis{};
    mChassisInfo.getChassisStatus(chassis);
    int state = chassis.tempState;
    CVorqSnmp::setTemperatureStatus(static_cast<CTempSensor::tempState>(chassis.tempState));
    mEnvStatus.temperatureNormal = (state == 0 || state == 1) ? 1 : 0;
    // A step from hot to too hot, or back, lets the full console report be printed again.
    if (state != lastTemperatureState)
        hotMsgShown = false;

    std::string message;
    eMessagePriority priority = kMessagePriority0;
    if (state == CTempSensor::kHot || state == CTempSensor::kTooHot) {
        // The delay filters out short peaks. A hot chassis is announced on the 5th pass and one
        // that is too hot on the 3rd; the timer then restarts, so the message repeats at that
        // interval.
        int threshold = state == CTempSensor::kHot ? 4 : 2;
        if (++hotMessageTimer > threshold) {
            // The speed override is dropped whenever a warning is due, not just at the first, so
            // one set again during a hot spell does not last.
            if (CFanController* fans = CFanController::instanceGet())
                fans->fanBoardSpeedOverriddenSet(false);
            if (state == CTempSensor::kTooHot) {
                message = "CHASSIS TEMPERATURE TOO HOT -- CONSIDER SHUTDOWN";
                priority = kMessagePriority2;
            } else {
                message = "CHASSIS TEMPERATURE HOT";
                priority = kMessagePriority1;
            }
            // The long report is printed once for a state, while the status message at the end
            // goes out with each due warning.
            if (!hotMsgShown) {
                std::printf("**\n%s\n%s\n**\n", message.c_str(), verifyCoolingMsg);
                std::printf("%s\n", CVorqTempSensor::displayAllSensors().c_str());
                unsigned line = 0;
                unsigned char text[90];
                CFanController* fans = CFanController::instanceGet();
                // Without a controller the loop does not run; with one it ends when
                // stateDisplayLineGet gives false.
                while (fans && fans->stateDisplayLineGet(line, text, sizeof text))
                    std::printf("%s", reinterpret_cast<char*>(text));
                std::printf("\n");
                hotMsgShown = true;
            }
            hotMessageTimer = 0;
        }
    } else {
        hotMsgShown = false;
        hotMessageTimer = 0;
        // The state of the last pass decides, not whether a warning was sent. A hot spell too
        // short for the timer therefore also ends with this message.
        if (lastTemperatureState > CTempSensor::kWarm) {
            message = "CHASSIS TEMPERATURE NORMAL";
            priority = kMessagePriority0;
            std::printf("%s\n", message.c_str());
        }
    }
    // The LED follows the state on each pass, without the delay that holds back the message.
    ControllerBoardMiscStatus::overTempLEDSet(state == CTempSensor::kHot ||
                                              state == CTempSensor::kTooHot);
    if (!message.empty())
        CAgent::getInstance()->setStatusMessage(kBothSuites, message, kWarningSeconds, priority);
    // Stored last, because the tests above compare the new state with that of the pass before.
    lastTemperatureState = state;
}

void CVorquillaFrame::monitorTimingAnalyzer() {
    static CVideoReference videoRef;
    monitoringLog("-CVorquillaFrame::monitorTimingAnalyzer ()");
    CSysResourceMgr* rm = mpMainFrame ? mpMainFrame->getResourceMgr() : nullptr;
    if (!rm) {
        monitoringLog("-return CVorquillaFrame::monitorTimingAnalyzer ()");
        return;
    }
    CSyncGenServicesVorquilla syncGen;
    bool present = syncGen.analyzerSourceIsPresent();
    bool locked = syncGen.analyzerSourceIsLocked();
    CVorquillaChassis::eHwLineRateCode code = syncGen.analyzerSourceLineRate();
    uint16_t h = 0;
    int16_t v = 0;
    // Offsets are read just from a source that is present and locked; otherwise both stay 0.
    if (present && locked) {
        h = syncGen.getAnalyzerHoffset();
        v = syncGen.getAnalyzerVoffset();
    }
    monitoringLog("--read h_offset/v_offset");
    float pixel = videoRef.microSecPerPixel(code);
    // The added 1 turns the highest offset into a line length: a highest offset of 2199 gives 2200
    // pixels.
    int maxH = videoRef.getMaxHorizOffset(code) + 1;
    int maxV = videoRef.getMaxVertOffset(code);
    float horizontal;
    short vertical;
    // The vertical offset picks the sign of both results. In the first half they are negative;
    // beyond it, or for a negative v, they are the distance to the end. With maxV 1124, v = 10
    // gives -10 lines and v = 1120 gives 4.
    if (v >= 0 && v <= maxV / 2) {
        horizontal = -(static_cast<float>(h) * pixel);
        vertical = static_cast<short>(-v);
    } else {
        horizontal = static_cast<float>(maxH - h) * pixel;
        vertical = static_cast<short>(maxV - v);
    }
    monitoringLog("--calc new h_offset/v_offset");
    // A source that is present but not locked still shows its format name, together with the zero
    // offsets.
    const char* format = present ? analyzerFormatName(code) : "Not Present";
    char text[90];
    // The octal escape is one byte, the micro sign in Latin-1, so a reader that expects UTF-8
    // would not show it. Octal escapes end after three digits, so the letters after it stay text.
    std::snprintf(text, sizeof text, "Format\t%s\nHoriz\t%5.3f \265Sec\nVert\t%4d lines", format,
                  static_cast<double>(horizontal), static_cast<int>(vertical));
    rm->updateDiagnosticHorizontalOffset(horizontal);
    rm->updateDiagnosticVerticalOffset(vertical);
    rm->updateDiagnosticTimingAnalyzer(text);
    monitoringLog("--pSysResourceMgr->updateDiagnosticPIDs");
    monitoringLog("-return CVorquillaFrame::monitorTimingAnalyzer ()");
}
