#include "core/FieldRateTask.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <sstream>

#include "core/GPIReceiver.h"
#include "system/SysResourceMgr.h"
#include "features/me/FrFeatureME.h"
#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaHAL/HalCalc.h"
#include "frame/api/vorquillaHAL/MainHal.h"
#include "imagestore/ImageStoreServices.h"
#include "runtime/DeltaTime.h"
#include "runtime/FieldTimer.h"
#include "runtime/Fieldinterrupt.h"
#include "runtime/SynchronizationObject.h"

CWin32FieldInterrupt* pTheFieldInterrupt = nullptr;
bool gSysTimingTestsEnabled = false;

CDeltaTimeLoop Timer1;
CDeltaTimeLoop Timer2;
CDeltaTimeLoop Timer4;
CDeltaTimeLoop TimerMC;
CDeltaTimeLoop Timer5;
CDeltaTimeLoop TimerIS;
CDeltaTimeLoop TimerSC;
CDeltaTimeLoop Timer6;
CDeltaTimeLoop Timer7;
CDeltaTimeLoop Timer8;
CDeltaTimeLoop gFRHalCalcTimer01;
CDeltaTimeLoop gFRHalCalcTimer02;
CDeltaTimeLoop Timer9;
CDeltaTimeLoop Timer10;
CDeltaTimeLoop Timer12;
CDeltaTimeLoop Timer13;
CDeltaTimeLoop preDMAFieldRateTime;

namespace {

// The field timer's lock, when the task has one (init makes it).
class CFieldTimerLock {
public:
    explicit CFieldTimerLock(CSyncMutex* mutex) {
        if (mutex)
            mGuard.emplace(*mutex);
    }

private:
    std::optional<CSyncLock> mGuard;
};

struct ReportLine {
    CDeltaTimeLoop* timer;
    const char* label;
};

// The timing report's lines, in the order it prints them.
const ReportLine kReportLines[] = {
    {&Timer1, " halDump    : "},
    {&Timer2, " sendDveCmds: "},
    {&Timer4, " doEMemOps  : "},
    {&TimerMC, " doMachineCtrlFieldTick: "},
    {&Timer5, " doTransiton: "},
    {&TimerIS, " ImageStore : "},
    {&TimerSC, " SuiteComm  : "},
    {&Timer6, " hcEveryFld : "},
    {&Timer7, " CplQueue   : "},
    {&Timer8, " halCalc    : "},
    {&gFRHalCalcTimer01, "      halCalc image setup/non dma transfer"},
    {&gFRHalCalcTimer02, "      DMA transfer time"},
    {&Timer9, " GPIIn,Edit : "},
    {&Timer10, " Tally Evfld: "},
    {&Timer12, " Wait Semaph: "},
    {&Timer13, " GPIOut,PBus: "},
    {&preDMAFieldRateTime, "Pre DMA Start Field Rate Time = "},
};

}  // namespace

// ---- CFieldRateServices ---------------------------------------------------
// Steps whose owner is not in this frame yet have nothing to call.

CFieldRateServices::CFieldRateServices(cHal* hal, CHalCalc* halCalc, CSysResourceMgr* resourceMgr)
    : mpHal(hal), mpHalCalc(halCalc), mpResourceMgr(resourceMgr) {}

int CFieldRateServices::setStartUpState(int transition) {
    return mpResourceMgr ? mpResourceMgr->setStartUpState(transition) : 1;
}

void CFieldRateServices::signalImageStoreTOF() {
    CImageStoreServices::getInstance()->signalTOF();
}

bool CFieldRateServices::issueMgrWasActive() {
    return mpResourceMgr && mpResourceMgr->IssueMgrWasActive();
}

void CFieldRateServices::setActivityLEDs(unsigned value, unsigned mask) {
    if (CMainHal* hal = dynamic_cast<CMainHal*>(mpHal))
        hal->setActivityLEDs(static_cast<unsigned short>(value), static_cast<unsigned short>(mask));
}

void CFieldRateServices::updateAlternatingField() {
    CVideoReference::updateAlternatingField();
}

void CFieldRateServices::diagStrobeHigh(int strobe) {
    if (mpHal)
        mpHal->diagStrobeHigh(strobe);
}

void CFieldRateServices::halDump() {
    if (mpHal) {
        mpHal->halDump();
        mpHal->halDumpMETimeZones();
    }
}

void CFieldRateServices::gpiOutput() {
    if (CMainHal* hal = dynamic_cast<CMainHal*>(mpHal))
        hal->gpiOutput();
}

void CFieldRateServices::signalField() {
    if (mpResourceMgr)
        mpResourceMgr->signalField();
}

void CFieldRateServices::processMacroDelay() {
    if (mpResourceMgr)
        mpResourceMgr->processMacroDelay();
}

void CFieldRateServices::lockAuxBusMutex() {}

void CFieldRateServices::unlockAuxBusMutex() {}

CFrFeatureME* CFieldRateServices::getLogicalME(int physicalME) {
    return mpResourceMgr ? mpResourceMgr->getAcquisitions().getLogicalME(
                               static_cast<ePhysicalMEId>(physicalME))
                         : nullptr;
}

void CFieldRateServices::lockMEMutex(CFrFeatureME* me) {
    if (me)
        me->lockMEMutex();
}

void CFieldRateServices::unlockMEMutex(CFrFeatureME* me) {
    if (me)
        me->unlockMEMutex();
}

void CFieldRateServices::lockKeyDropMutex() {}

void CFieldRateServices::unLockKeyDropMutex() {}

void CFieldRateServices::doEMemOperation() {
    if (mpResourceMgr)
        mpResourceMgr->doEMemOperation();
}

void CFieldRateServices::signalBusLinking() {}

bool CFieldRateServices::isField1() {
    return mpHal && mpHal->isField1();
}

void CFieldRateServices::doMachineCtrlFieldTick(bool oddField) {
    if (mpResourceMgr)
        mpResourceMgr->doMachineCtrlFieldTick(oddField);
}

void CFieldRateServices::doTransition() {
    if (mpResourceMgr)
        mpResourceMgr->doTransition();
}

void CFieldRateServices::doSuiteContainerFieldProcessing() {
    if (mpResourceMgr)
        mpResourceMgr->doSuiteContainerFieldProcessing();
}

bool CFieldRateServices::getResourceMutex(unsigned long ms) {
    return mpResourceMgr && mpResourceMgr->getResourceMutex(ms);
}

void CFieldRateServices::releaseResourceMutex() {
    if (mpResourceMgr)
        mpResourceMgr->releaseResourceMutex();
}

void CFieldRateServices::halCalcEveryField() {
    if (mpHalCalc)
        mpHalCalc->halCalcEveryField();
}

void CFieldRateServices::doDelayedCplQueueProcessing() {
    if (mpResourceMgr)
        mpResourceMgr->doDelayedCplQueueProcessing();
}

void CFieldRateServices::halCalc() {
    if (mpHal)
        mpHal->halCalc();
}

void CFieldRateServices::fieldTimersTick(unsigned long fieldCount) {
    CFieldTimer::procTick(fieldCount);
}

void CFieldRateServices::checkGPIInputs() {
    CGPIReceiver::getInstance()->checkGPIInputs();
}

void CFieldRateServices::doCopySwap() {}

void CFieldRateServices::tallyCalcEF() {
    if (mpResourceMgr)
        mpResourceMgr->tallyCalcEF();
}

void CFieldRateServices::wakeRouterPolling() {}

unsigned long CFieldRateServices::getRegXfrCount() {
    return CFPGA_IOServices::getRegXfrCount();
}

// ---- CFieldRateTask ---------------------------------------------------------

CFieldRateTask::CFieldRateTask(const char* name, ThreadPriority priority, long options,
                               long stackSize, long loopWaitMs, long startTimeoutMs,
                               long stopTimeoutMs)
    : CTask(name, priority, options, stackSize, loopWaitMs, startTimeoutMs, stopTimeoutMs),
      mpFieldTimerMutex(nullptr),
      mpFieldTimer(std::make_unique<CDeltaTimeLoop>()),
      mPulseCounter(0),
      mPulsePhaseOver(false),
      mFullyOperational(false),
      mpHal(nullptr),
      mpHalCalc(nullptr),
      mpResourceMgr(nullptr),
      mpOwnServices(std::make_unique<CFieldRateServices>(nullptr, nullptr, nullptr)),
      mpServices(mpOwnServices.get()),
      mpFieldInterrupt(nullptr),
      mLEDCounter(0),
      mNumTests2(0),
      mLockedME{} {}

CFieldRateTask::~CFieldRateTask() {
    // The thread uses the members below; it must be gone first.
    CThread::stop();
    delete mpFieldTimerMutex;
}

void CFieldRateTask::init(cHal* hal, CHalCalc* halCalc, CSysResourceMgr* resourceMgr) {
    mpHal = hal;
    mpHalCalc = halCalc;
    mpResourceMgr = resourceMgr;
    if (mpFieldTimerMutex == nullptr)
        mpFieldTimerMutex = new CSyncMutex(false, "FieldTimerMutex");
    mpOwnServices = std::make_unique<CFieldRateServices>(hal, halCalc, resourceMgr);
    mpServices = mpOwnServices.get();
}

void CFieldRateTask::setServices(CFieldRateServices* services) {
    mpServices = services ? services : mpOwnServices.get();
}

void CFieldRateTask::run() {
    CWin32FieldInterrupt* fi = nullptr;
    try {
        if (CWin32FieldInterrupt::createInstance()) {
            fi = CWin32FieldInterrupt::getInstance();
            pTheFieldInterrupt = fi;
        } else {
            std::printf("could not create field interrupt object.\n");
        }
        if (fi == nullptr)
            std::printf("ERROR: no field interrupt could be started!\n");
        CFieldTimer::init(fi);
        mpFieldInterrupt = fi;

        signalStarted();

        if (fi != nullptr) {
            fi->resetNumDroppedFields();
            fi->enable();
            CFieldTimer::enable();
            while (runField(*fi)) {
            }
        } else {
            // Nothing to wait on: no field is processed, but the task still
            // stops when asked.
            mpStopEvent->lock(-1);
        }
    } catch (const std::exception& e) {
        std::printf("ERROR: CFieldRateTask::run(): %s\n", e.what());
    } catch (...) {
        std::printf("ERROR: CFieldRateTask::run(): unknown exception\n");
    }
    // Only the interrupt made here is destroyed, and before the owner hears
    // of the stop, so no tick outlives the task.
    if (fi != nullptr) {
        CFieldTimer::init(nullptr);
        mpFieldInterrupt = nullptr;
        pTheFieldInterrupt = nullptr;
        delete fi;
    }
    // Also ends the owner's start wait when start-up itself failed.
    signalStarted();
    if (CSignalingEvent* ev = mpStopSignal.exchange(nullptr))
        ev->opIsComplete();
}

bool CFieldRateTask::runField(CFieldInterrupt& fi) {
    mpFieldInterrupt = &fi;
    fi.setEveryFieldTaskActive(false);
    fi.waitOnEvent();
    preDMAFieldRateTime.start();
    if (!mFullyOperational && !getStartUpPulse())
        return true;
    fi.setEveryFieldTaskActive(true);

    mpServices->signalImageStoreTOF();
    {
        CFieldTimerLock guard(mpFieldTimerMutex);
        mpFieldTimer->start();
    }

    if (mpStopEvent->lock(0))
        return false;

    doField(fi);
    return true;
}

void CFieldRateTask::doField(CFieldInterrupt&) {
    CFieldRateServices& s = *mpServices;

    mLEDCounter = static_cast<uint16_t>(mLEDCounter % kRunningLEDPeriod);
    if (mLEDCounter == 0) {
        if (s.issueMgrWasActive())
            s.setActivityLEDs(kRunningLED_On, kRunningLED_Mask);
        else
            s.setActivityLEDs(kRunningLED_Off, kRunningLED_Mask);
    } else if (mLEDCounter == kRunningLEDPeriod / 2) {
        s.setActivityLEDs(kRunningLED_Off, kRunningLED_Mask);
    }
    ++mLEDCounter;

    s.updateAlternatingField();
    s.diagStrobeHigh(4);
    s.setActivityLEDs(kFieldTaskLED_On, kFieldTaskLED_Mask);

    Timer1.start();
    s.halDump();
    Timer1.stop();

    Timer13.start();
    s.gpiOutput();
    s.signalField();
    Timer13.stop();

    Timer2.start();
    s.processMacroDelay();
    Timer2.stop();

    // Lock order of the frame: aux bus, M/Es by physical position, key drop.
    Timer12.start();
    s.lockAuxBusMutex();
    for (int me = 0; me < kNumPhysicalMEs; ++me) {
        mLockedME[me] = s.getLogicalME(me);
        if (mLockedME[me])
            s.lockMEMutex(mLockedME[me]);
    }
    s.lockKeyDropMutex();
    Timer12.stop();

    Timer4.start();
    s.doEMemOperation();
    s.signalBusLinking();
    Timer4.stop();

    s.doMachineCtrlFieldTick(!s.isField1());

    Timer5.start();
    s.doTransition();
    Timer5.stop();

    TimerSC.start();
    s.doSuiteContainerFieldProcessing();
    TimerSC.stop();

    // A busy resource mutex skips this field's calculation rather than
    // holding up the field.
    Timer6.start();
    if (s.getResourceMutex(0)) {
        s.halCalcEveryField();
        s.releaseResourceMutex();
    }
    s.unLockKeyDropMutex();
    for (int me = 0; me < kNumPhysicalMEs; ++me) {
        if (mLockedME[me])
            s.unlockMEMutex(mLockedME[me]);
        mLockedME[me] = nullptr;
    }
    s.unlockAuxBusMutex();
    Timer6.stop();

    Timer7.start();
    s.doDelayedCplQueueProcessing();
    Timer7.stop();

    preDMAFieldRateTime.stop();

    Timer8.start();
    s.halCalc();
    Timer8.stop();

    Timer9.start();
    s.fieldTimersTick(CFieldInterrupt::getFieldCount());
    s.checkGPIInputs();
    s.doCopySwap();
    Timer9.stop();

    Timer10.start();
    s.tallyCalcEF();
    Timer10.stop();

    s.wakeRouterPolling();

    {
        CFieldTimerLock guard(mpFieldTimerMutex);
        mpFieldTimer->stop();
    }

    ++mNumTests2;
    if (gSysTimingTestsEnabled && mNumTests2 >= kTimingReportFields) {
        mNumTests2 = 0;
        printTimingReport();
    }

    s.setActivityLEDs(kFieldTaskLED_Off, kFieldTaskLED_Mask);
}

bool CFieldRateTask::getStartUpPulse() {
    ++mPulseCounter;
    if (mPulseCounter == 1)
        std::printf("\n      FRAME IS SWITCHABLE  \n");

    if (!mPulsePhaseOver) {
        if (mpServices->setStartUpState(3) == 2) {
            mPulsePhaseOver = true;
            mFullyOperational = true;
            std::printf("\n   NV LOAD DONE EARLY, FULLY OPERATIONAL   \n");
        }
        if (mPulseCounter < kPulsePhaseLimit)
            return mPulseCounter % 20 == 0 || mPulseCounter % 20 == 1;
        mPulsePhaseOver = true;
        mpServices->setStartUpState(4);
        return true;
    }

    if (!mFullyOperational && mPulseCounter >= kFullOperationalPoint) {
        mFullyOperational = true;
        mpServices->setStartUpState(5);
        std::printf("\n     FULLY OPERATIONAL   \n");
    }
    return true;
}

std::string CFieldRateTask::timeTestResult(bool resetTimer, bool readOverruns) {
    std::ostringstream os;
    os << "\nFldTsk Time: ";
    {
        CFieldTimerLock guard(mpFieldTimerMutex);
        os << *mpFieldTimer << "\n";
        if (resetTimer)
            mpFieldTimer->begin();
    }
    if (readOverruns) {
        if (mpFieldInterrupt) {
            os << "  Number of field overruns = " << mpFieldInterrupt->getNumDroppedFields();
            mpFieldInterrupt->resetNumDroppedFields();
        } else {
            os << "  Number of field overruns not available";
        }
    }
    return os.str();
}

void CFieldRateTask::timeTest() {
    std::printf("%s\n", timeTestResult(true, true).c_str());
    std::fflush(stdout);
}

void CFieldRateTask::tm_FieldRateTiming(bool on) {
    gSysTimingTestsEnabled = on;
}

void CFieldRateTask::tm_frt(bool on) {
    gSysTimingTestsEnabled = on;
}

void CFieldRateTask::printTimingReport() {
    std::ostringstream os;
    os << "\n" << timeTestResult(true, true) << "\n";
    for (const ReportLine& line : kReportLines)
        os << line.label << *line.timer << "\n";
    os << " halCalc Reg Xfr count = " << mpServices->getRegXfrCount() << "\n";
    os << "Pre DMA Start Field Rate Time = " << preDMAFieldRateTime << "\n";
    os << "DMA Transfer Time = " << gFRHalCalcTimer02 << "\n";
    os << "\tTOTAL time reqd for field(MAX) = "
       << (preDMAFieldRateTime.mSecsMax() + gFRHalCalcTimer02.mSecsMax()) << "\n";
    std::printf("%s", os.str().c_str());
    std::fflush(stdout);
    for (const ReportLine& line : kReportLines)
        line.timer->begin();
}
