#include "system/MainFrame.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>

#include "config/HalVideoReadings.h"
#include "config/MappedOutput.h"
#include "config/MatchDefSrc.h"
#include "config/OutputSafeTitle.h"
#include "config/SetDefScaler.h"
#include "config/SourceAliases.h"
#include "config/SourceVideoAdjust.h"
#include "config/SuitePreviewPrefs.h"
#include "config/SuiteProfile.h"
#include "config/SystemConfig.h"
#include "config/SystemOptions.h"
#include "config/XptMap.h"
#include "core/FieldRateTask.h"
#include "features/me/FrFeatureAuxVVKBus.h"
#include "features/me/FrFeatureBkgdGen.h"
#include "features/me/FrFeatureME.h"
#include "features/me/HalBkgdGenReading.h"
#include "features/me/HalMEReadings.h"
#include "features/scaler/HalScalerReadings.h"
#include "features/transform/TEFieldStep.h"
#include "features/transform/TEManager.h"
#include "frame/api/HardwareSupport/FiScalerAux.h"
#include "frame/api/vorquillaHAL/HalCalc.h"
#include "frame/api/vorquillaHAL/HalScalerIF.h"
#include "netsvc/PrintRegistry.h"
#include "runtime/MainFrameThreads.h"
#include "runtime/PelagorReportFacility.h"
#include "runtime/ReportFacility.h"
#include "suites/PhysicalME.h"
#include "system/FramePhases.h"
#include "system/SysResourceMgr.h"
#include "system/SystemModules.h"

namespace {

std::atomic<bool> sKeepOutputAuxBuses{true};

// The crosspoint map's routes, from the resource manager's sources.
class CResourceRoutes : public CXptRoutesIF {
public:
    explicit CResourceRoutes(const CSysResourceMgr* rm) : mpRM(rm) {}
    CXptBus* XptBusMappedToOutput(unsigned short output) const override {
        return mpRM->XptBusMappedToOutput(output);
    }
    unsigned short CutFillTypeMappedToOutput(unsigned short output) const override {
        return mpRM->CutFillTypeMappedToOutput(output);
    }

private:
    const CSysResourceMgr* mpRM;
};

// The scalers as the HAL reads them: the system configuration's entries.
class CConfigScalers : public CHalScalerConfigIF {
public:
    explicit CConfigScalers(CSysResourceMgr* rm) : mpRM(rm) {}
    int getScalerMode(int s) const override {
        const CSystemConfig* c = config();
        return c ? static_cast<int>(c->getScalerMode(s)) : 0;
    }
    // Four a modular I/O board whose scaler FPGA is open.
    int getNumScalersAvailable() const override {
        int n = 0;
        for (int b = 0; b < CFiScalerAux::kBoards; ++b)
            if (CFiScalerAux::instance(b)->isOpen())
                n += CFiScalerAux::kChannels;
        return n;
    }
    int getSelectedVideoMode() const override {
        CSystemConfig* c = config();
        const CSystemOptions* o = c ? c->hcGetSystemOptions() : nullptr;
        return o ? o->getSelectedVideoMode() : -1;
    }
    // In E-MEM mode from the scaler's feature.
    bool readMatchDef(int s, HalMatchDefValues& v) override {
        CSystemConfig* c = config();
        return c &&
               hcReadMatchDef(c->getMatchDefScaler(s), matchDef(s), c->getScalerEMemMode(s), v);
    }
    void setMatchDefInputLineRate(int s, eScalerControl rate) override {
        if (CSystemConfig* c = config())
            hcSetMatchDefInputLineRate(c->getMatchDefScaler(s), matchDef(s),
                                       c->getScalerEMemMode(s), rate);
    }
    bool readSetDef(int s, HalSetDefValues& v) override {
        CSystemConfig* c = config();
        return c && hcReadSetDef(c->getSetDefScaler(s), setDef(s), c->getScalerEMemMode(s), v);
    }
    void setSetDefInputLineRate(int s, eScalerControl rate) override {
        if (CSystemConfig* c = config())
            hcSetSetDefInputLineRate(c->getSetDefScaler(s), setDef(s), rate);
    }
    void setSetDefOffsets(int s, float h, short v) override {
        if (CSystemConfig* c = config())
            hcSetSetDefOffsets(c->getSetDefScaler(s), setDef(s), c->getScalerEMemMode(s), h, v);
    }

private:
    CSystemConfig* config() const { return mpRM ? mpRM->hcGetSystemConfig() : nullptr; }
    CFrFeatureMatchDef* matchDef(int s) const {
        return mpRM ? mpRM->getFeatureMatchDefPtr(static_cast<unsigned short>(s)) : nullptr;
    }
    CFrFeatureSetDef* setDef(int s) const {
        return mpRM ? mpRM->getFeatureSetDefPtr(static_cast<unsigned short>(s)) : nullptr;
    }
    CSysResourceMgr* mpRM;
};

// The running frame's resources, from its resource manager. Steps whose
// owner is not in this frame yet answer as the interface's defaults.
class CResourceMgrHalResources : public CHalCalcResourcesIF {
public:
    explicit CResourceMgrHalResources(CSysResourceMgr* rm) : mpRM(rm), mScalers(rm) {}
    CHalScalerConfigIF* getScalerConfig() override { return &mScalers; }
    CHalSystemOptionsIF* getSystemOptions() override {
        CSystemConfig* config = mpRM ? mpRM->hcGetSystemConfig() : nullptr;
        return config ? config->hcGetSystemOptions() : nullptr;
    }
    void configureXptMap() override {
        const CResourceRoutes routes(mpRM);
        CXptMap::configure(mpRM ? &routes : nullptr, mpRM ? mpRM->hcGetSystemConfig() : nullptr);
    }
    unsigned short getInputBNCMappedToOutputBNC(unsigned short destination) override {
        return CXptMap::getInputBNCMappedToOutputBNC(destination);
    }
    // The calculation takes every slot's M/E at the start of each field and
    // works with it the whole field; the later reads of the field take the
    // same M/E without the slot table's locks.
    CHalMEIF* getLogicalME(ePhysicalMEId slot) override {
        CFrFeatureME* me = mpRM ? mpRM->getAcquisitions().getLogicalME(slot) : nullptr;
        if (slot >= 0 && slot < kNumPhysicalMEIds)
            mFieldME[slot] = me;
        return me;
    }
    bool setPhysicalMEPresence(ePhysicalMEId slot, bool present) override {
        return mpRM ? mpRM->setPhysicalMEPresence(slot, present) : present;
    }
    void setImageStoreBoardPresence(int board, bool present) override {
        if (mpRM)
            mpRM->setImageStoreBoardPresence(board, present);
    }
    void AuxBusFieldCalc() override {
        if (mpRM)
            mpRM->auxBusFieldCalc();
    }
    void MEFeatureFieldCalc() override {
        if (mpRM)
            mpRM->MEFeatureFieldCalc();
    }
    // The keyers' stale payloads are left for all suites first, then each
    // M/E runs its partitions', keyers' and backgrounds' steps; the resizers
    // follow the second TE pass, where the hardware calculation writes its
    // resizers.
    void TEFeatureFieldCalc(int action) override {
        CTEFieldStep::instance().beginField(action);
        if (!mpRM)
            return;
        mpRM->TEFeatureFieldCalc(action);
        if (action == 1)
            mpRM->resizerFeatureFieldCalc();
    }
    void allocatePooledResources() override {
        if (mpRM)
            mpRM->getAcquisitions().allocatePooledResourcesOnce();
    }
    bool getAndClearOutputMapChanged() override {
        return mpRM && mpRM->getAndClearOutputMapChanged();
    }
    const char* getPhysicalMEName(ePhysicalMEId slot) override {
        return CPhysicalME::getPhysicalMEIdStr(slot);
    }
    void TEManagerHalCalc() override { CTEManager::getInstance().halCalc(); }
    bool outputVideoAdjust(unsigned short output, HalKeyerVideoProc& v, bool& stands) override {
        const bool held = stands;
        stands = false;
        KeptOutputVideo* slot = output < kKeptOutputs ? &mKeptOutputs[output] : nullptr;
        // The aux bus an output shows stands while the outputs' settings and
        // the buses made stand (both loaded before the look-up).
        const uint32_t settings = CMappedOutput::settingsCount();
        const uint32_t buses = CFrFeatureAuxVVKBus::busesMoves();
        CFrFeatureAuxVVKBus* aux = nullptr;
        const IHalRGBVideoProcObjects* adjust = nullptr;
        if (slot && slot->aux && slot->settings == settings && slot->buses == buses &&
            sKeepOutputAuxBuses.load(std::memory_order_relaxed)) {
            aux = slot->aux;
            adjust = aux;
        } else {
            adjust = mpRM ? mpRM->getOutputVideoAdjust(output, &aux) : nullptr;
            if (slot) {
                slot->aux = aux;
                slot->settings = settings;
                slot->buses = buses;
            }
        }
        // An aux bus's reading is kept while its inputs stand; an alias's
        // is its item's values, read as they are.
        const bool lastWasKept = slot && slot->given;
        if (slot)
            slot->given = false;
        KeptOutputVideo* kept = aux ? slot : nullptr;
        if (kept && kept->stands.stands(*aux)) {
            kept->given = true;
            stands = held && lastWasKept;
            if (!stands)
                std::memcpy(static_cast<void*>(&v), &kept->reading, sizeof v);
            return true;
        }
        const IHalVideoProcParams* p = adjust ? adjust->hcVideoProc() : nullptr;
        const IHalRGBColorCorrectorParams* c = adjust ? adjust->hcRGBColorCorrector() : nullptr;
        if (!p || !c)
            return false;
        HalVideoProcLevels levels;
        p->hcReadLevels(levels);
        takeLevels(levels, v);
        v.pseudoColor = levels.pseudoColor;
        HalRGBChannels channels;
        c->hcReadChannels(channels);
        takeChannels(channels, v);
        if (kept) {
            std::memcpy(static_cast<void*>(&kept->reading), &v, sizeof v);
            kept->given = true;
        }
        return true;
    }
    bool outputSafeTitle(unsigned short output, CBusServices::SafeTitleParams& t) override {
        const CMappedOutput* m = mappedOutput(output);
        const CSuiteProfile* profile = m ? mpRM->hcGetSuiteProfile(m->getSuiteNumber()) : nullptr;
        return profile && readOutputSafeTitle(*m, *profile, t);
    }
    // The suites' profiles and the outputs are the frame's for its life.
    bool safeTitleMoves(uint64_t& moves) override {
        moves = outputSafeTitleMoves();
        return true;
    }
    unsigned short relativeTimeZoneForME(ePhysicalMEId slot) override {
        return mpRM ? mpRM->relativeTimeZoneForME(slot) : 0;
    }
    bool meViewerMode(ePhysicalMEId slot, int& mode) override {
        const CFrFeatureME* me = fieldME(slot);
        const CSuiteProfile* profile =
            me ? mpRM->hcGetSuiteProfile(me->getFeatureSuiteID()) : nullptr;
        if (!profile)
            return false;
        // Partition 0's set of logical M/Es 0 to 4; any other takes set 6.
        static const int kSetOfME[5] = {0, 2, 4, 6, 8};
        const int logical = static_cast<int>(me->getLogicalMEId());
        const CSuitePreviewPrefs* prefs =
            profile->getPreviewPrefs(logical >= 0 && logical < 5 ? kSetOfME[logical] : 6);
        if (!prefs)
            return false;
        mode = prefs->hcMeViewerMode();
        return true;
    }
    bool readBkgdGen(int gen, HalBkgdGenReading& r) override {
        CFrFeatureBkgdGen* g =
            mpRM ? mpRM->getAcquisitions().hcGetBkgdGen(static_cast<BkgdGenIDType>(gen)) : nullptr;
        return g && hcReadBkgdGen(*g, r);
    }
    int resizerRecords(CResizerLL* records, int max) override {
        return CResizerMgr::getInstance().halCalc(records, max);
    }
    ResizerKeyerState resizerKeyerState(ePhysicalMEId slot, int keyer) override {
        CFrFeatureME* me = fieldME(slot);
        return me ? me->hcResizerKeyerState(keyer) : ResizerKeyerState{};
    }

private:
    CFrFeatureME* fieldME(ePhysicalMEId slot) const {
        return slot >= 0 && slot < kNumPhysicalMEIds ? mFieldME[slot] : nullptr;
    }
    const CMappedOutput* mappedOutput(unsigned short output) const {
        const CSystemConfig* config = mpRM ? mpRM->hcGetSystemConfig() : nullptr;
        return config ? config->getMappedOutput(output) : nullptr;
    }

    CSysResourceMgr* mpRM;
    CConfigScalers mScalers;
    CFrFeatureME* mFieldME[kNumPhysicalMEIds] = {};
    // The reading first: a field that keeps it reads it with the stands'
    // own counts, on the lines that follow.
    struct KeptOutputVideo {
        HalKeyerVideoProc reading;
        CFrFeatureAuxVVKBus* aux = nullptr;
        uint32_t settings = 0;
        uint32_t buses = 0;
        CKeptAuxVideo stands;
        // The output's last answer was this reading.
        bool given = false;
    };
    static constexpr unsigned short kKeptOutputs = CBusServices::kNumOutputs + 1;
    KeptOutputVideo mKeptOutputs[kKeptOutputs];
};

}  // namespace

void CMainFrame::setKeepingOutputAuxBuses(bool on) {
    sKeepOutputAuxBuses.store(on, std::memory_order_relaxed);
}

CMainFrame::CMainFrame(ErrorLogServer* server, cHal* hal, bool printRegistry)
    : mpHal(hal),
      mpHalCalc(nullptr),
      mpFieldRateTask(nullptr),
      mpErrorLogServer(server),
      mpSysRscMgr(nullptr),
      mPrintRegistry(printRegistry) {
    mpSysRscMgr = new CSysResourceMgr(mpErrorLogServer, mIOCReadyEvent, mPrintRegistry);
    mpHalCalc =
        CHalCalc::createSingleton(std::make_unique<CResourceMgrHalResources>(mpSysRscMgr), mpHal);
    std::printf("creating FieldRateTask.\n");
    mpFieldRateTask = new CFieldRateTask(pkFieldRateTaskName, kFieldRateTaskPriority, 0, 100000,
                                         1000, 5000, 5000);
    mpFieldRateTask->init();
    mpFieldPhases = std::make_unique<CFramePhases>(mpHal, mpHalCalc, mpSysRscMgr);
    registerFramePhases(*mpFieldRateTask, *mpFieldPhases);
    CSystemModules::addFieldPhases(*mpFieldRateTask);
}

CMainFrame::~CMainFrame() {
    if (mpFieldRateTask) {
        mpFieldRateTask->stop(mTaskEvent);
        mTaskEvent.blockUntilComplete();
    }
    delete mpFieldRateTask;
    mpFieldRateTask = nullptr;
    // The calculation reads this resource manager: a frame made again in
    // the process makes its own.
    delete mpHalCalc;
    mpHalCalc = nullptr;
    delete mpSysRscMgr;
    mpSysRscMgr = nullptr;
}

bool CMainFrame::waitForIOCReady(CSignalingEvent& event, long ms) {
    event.setTimeout(ms);
    if (event.blockUntilComplete())
        return true;
    std::printf(
        "FATAL: CMainFrame::runRunRun(): the system configuration was not reported loaded "
        "within %ld ms; starting without it\n",
        ms);
    std::fflush(stdout);
    if (pErrorLogReportFacility)
        pErrorLogReportFacility->report(kReportFatal,
                                        "System configuration not loaded within %ld ms", ms);
    return false;
}

void CMainFrame::runRunRun() {
    mpSysRscMgr->recordStartUpDebugEvent(kStartupSysConfigFileBlockWait, -1);
    // A file layer that never answers must not hold the frame forever: the
    // switcher comes up with its defaults and says so.
    waitForIOCReady(mIOCReadyEvent, kIOCReadyWaitMs);
    mpSysRscMgr->runPelagor();
    if (mPrintRegistry)
        PrintRegistry::getPrintRegistry()->writeOutRegistryXmlFile();
    if (mpFieldRateTask->start(mTaskEvent) && mTaskEvent.blockUntilComplete()) {
        mpSysRscMgr->recordStartUpDebugEvent(kStartupFieldRateTaskStarted, -1);
        std::printf("Field rate task has started.\n");
    } else {
        std::printf("Field rate task could not be started.\n");
    }
    mpSysRscMgr->queueRemainingNVFileJobs();
}

void CMainFrame::setVideoReference(VidSyncStatus_tag status) {
    if (mpHalCalc)
        mpHalCalc->setVideoReference(status);
}

void CMainFrame::showCplMsgTiming() {
    if (mpSysRscMgr)
        mpSysRscMgr->showCplMsgTiming(2);
}

void CMainFrame::printFieldTimingTest() {
    if (mpFieldRateTask)
        mpFieldRateTask->timeTest();
}

std::string CMainFrame::fieldTimingTestResultGet() {
    return mpFieldRateTask ? mpFieldRateTask->timeTestResult(true, true) : std::string();
}
