#include "system/MainFrame.h"

#include <cstdio>
#include <memory>

#include "config/SystemConfig.h"
#include "config/SystemOptions.h"
#include "config/XptMap.h"
#include "core/FieldRateTask.h"
#include "frame/api/vorquillaHAL/HalCalc.h"
#include "netsvc/PrintRegistry.h"
#include "system/SysResourceMgr.h"
#include "runtime/MainFrameThreads.h"
#include "suites/PhysicalME.h"
#include "features/me/FrFeatureME.h"
#include "features/transform/TEFieldStep.h"
#include "features/transform/TEManager.h"
#include "runtime/PelagorReportFacility.h"
#include "runtime/ReportFacility.h"
#include "system/FramePhases.h"
#include "system/SystemModules.h"

namespace {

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

// The running frame's resources, from its resource manager. Steps whose
// owner is not in this frame yet answer as the interface's defaults.
class CResourceMgrHalResources : public CHalCalcResourcesIF {
public:
    explicit CResourceMgrHalResources(CSysResourceMgr* rm) : mpRM(rm) {}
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
    CHalMEIF* getLogicalME(ePhysicalMEId slot) override {
        return mpRM ? mpRM->getAcquisitions().getLogicalME(slot) : nullptr;
    }
    bool setPhysicalMEPresence(ePhysicalMEId slot, bool present) override {
        return mpRM ? mpRM->setPhysicalMEPresence(slot, present) : present;
    }
    void AuxBusFieldCalc() override {
        if (mpRM)
            mpRM->auxBusFieldCalc();
    }
    void MEFeatureFieldCalc() override {
        if (mpRM)
            mpRM->MEFeatureFieldCalc();
    }
    // The partitions' global transforms and the keyers' payloads first,
    // then each M/E's backgrounds; the resizers follow the second TE pass,
    // where the hardware calculation writes its resizers.
    void TEFeatureFieldCalc(int action) override {
        CTEFieldStep::instance().run(action);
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
    int resizerRecords(CResizerLL* records, int max) override {
        return CResizerMgr::getInstance().halCalc(records, max);
    }

private:
    CSysResourceMgr* mpRM;
};

}  // namespace

CMainFrame::CMainFrame(ErrorLogServer* server, cHal* hal, bool printRegistry)
    : mpHal(hal),
      mpHalCalc(nullptr),
      mpFieldRateTask(nullptr),
      mpErrorLogServer(server),
      mpSysRscMgr(nullptr),
      mPrintRegistry(printRegistry) {
    mpSysRscMgr = new CSysResourceMgr(mpErrorLogServer, mIOCReadyEvent, mPrintRegistry);
    mpHalCalc = CHalCalc::createSingleton(std::make_unique<CResourceMgrHalResources>(mpSysRscMgr), mpHal);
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
    delete mpSysRscMgr;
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
