/*
 * Runs the registered phases once per field interrupt and measures how long they take. addPhase()
 * and setFrame() do the assembly; run() then freezes it, enables the interrupt and repeats
 * runField() until a stop is taken. While the task starts up, getStartUpPulse() lets just some
 * fields through to doField(), which wraps the middle brackets in the frame's locks. The step
 * timers are globals that the phases and the periodic report share. The field timer can also be
 * read through timeTestResult(), so its accesses take a mutex that init() creates.
 */
#include "core/FieldRateTask.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <sstream>

#include "runtime/DeltaTime.h"
#include "runtime/FieldTimer.h"
#include "runtime/Fieldinterrupt.h"
#include "runtime/PelagorReportFacility.h"
#include "runtime/ReportFacility.h"
#include "runtime/ReportLine.h"
#include "runtime/SynchronizationObject.h"

// Set by run() when it has made the interrupt and cleared again just before it deletes it. It is a
// borrowed pointer: run() is the owner.
CWin32FieldInterrupt* pTheFieldInterrupt = nullptr;
bool gSysTimingTestsEnabled = false;

CDeltaTimeLoop Timer1;
CDeltaTimeLoop Timer2;
CDeltaTimeLoop Timer4;
CDeltaTimeLoop TimerMC;
CDeltaTimeLoop Timer5;
CDeltaTimeLoop TimerIS;
CDeltaTimeLoop TimerSC;
// doField() drives this one itself, around the kUnderResource bracket and the unlocking after it,
// as it does Timer12 around taking the locks. The header therefore declares neither.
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
    // Before init() the mutex is null; the guard then stays empty and the timer is used without a
    // lock. The optional lets the lock be conditional and still last for the whole scope.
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
      mPhasesFixed(false),
      mBracketBegin{},
      mpFrame(&mNoFrame),
      mpFieldInterrupt(nullptr),
      mNumTests2(0),
      mLockedME{} {}

CFieldRateTask::~CFieldRateTask() {
    // The thread uses the members below; it must be gone first.
    CThread::stop();
    delete mpFieldTimerMutex;
}

// Repeated calls keep the first mutex. The pointer itself is not guarded, so this has to happen
// before another thread can ask for the timing.
void CFieldRateTask::init() {
    if (mpFieldTimerMutex == nullptr)
        mpFieldTimerMutex = new CSyncMutex(false, "FieldTimerMutex");
}

// Called with mPhaseLock held. fixPhases() sets the flag under the same mutex, so a relaxed load
// is enough here.
bool CFieldRateTask::refusedOnceRunning(const char* what) {
    if (!mPhasesFixed.load(std::memory_order_relaxed))
        return false;
    if (pErrorLogReportFacility)
        pErrorLogReportFacility->report(kReportError,
                                        "CFieldRateTask: %s refused, the task already runs", what);
    return true;
}

bool CFieldRateTask::addPhase(const char* name, eFieldBracket bracket, int order,
                              std::function<void()> step, CDeltaTimeLoop* timer) {
    std::lock_guard<std::mutex> guard(mPhaseLock);
    // The running check comes first, so a late call is reported even with a null name, shown as
    // "phase". A null name or an empty step before that is refused without a report.
    if (refusedOnceRunning(name ? name : "phase") || !name || !step)
        return false;
    // After the phases of this bracket with the same or an earlier order.
    const auto at = std::upper_bound(mPhases.begin(), mPhases.end(), std::make_pair(bracket, order),
                                     [](const std::pair<eFieldBracket, int>& key, const Phase& p) {
                                         // Pairs compare by bracket first and then by order.
                                         // Registering orders 5, 1, 5 in one bracket gives 1, the
                                         // first 5, the second 5.
                                         return key < std::make_pair(p.bracket, p.order);
                                     });
    mPhases.insert(at, Phase{name, bracket, order, std::move(step), timer});
    // Rebuilds all bracket starts, since an insertion shifts every later one. Phases in brackets
    // 0, 0 and 2 give starts 0, 2, 2, 3, 3, 3, 3: an empty bracket starts where the next one does,
    // and the last entry equals the number of phases.
    size_t i = 0;
    for (int b = 0; b <= kNumFieldBrackets; ++b) {
        while (i < mPhases.size() && static_cast<int>(mPhases[i].bracket) < b)
            ++i;
        mBracketBegin[b] = i;
    }
    return true;
}

bool CFieldRateTask::setFrame(CFieldFrameIF* frame) {
    std::lock_guard<std::mutex> guard(mPhaseLock);
    if (refusedOnceRunning("the frame"))
        return false;
    // mpFrame is kept non-null this way, so the field code calls it without checking. The frame is
    // not owned and has to outlive the task's use of it.
    mpFrame = frame ? frame : &mNoFrame;
    return true;
}

std::vector<std::string> CFieldRateTask::phaseNames() const {
    // A registration on another thread could move the vector's elements while they are being read.
    std::lock_guard<std::mutex> guard(mPhaseLock);
    std::vector<std::string> names;
    for (const Phase& p : mPhases)
        names.emplace_back(p.name);
    return names;
}

void CFieldRateTask::fixPhases() {
    std::lock_guard<std::mutex> guard(mPhaseLock);
    // The release store pairs with the acquire load in runField(), so a thread that sees true also
    // sees the finished phase list. Fields then read that list without the mutex, which is why
    // nothing may change it afterwards.
    mPhasesFixed.store(true, std::memory_order_release);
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
            reportLine(kReportError, "ERROR: no field interrupt could be started!\n");
        CFieldTimer::init(fi);
        mpFieldInterrupt = fi;
        // Fixed before the start is signalled, so an owner that waited for the start and then
        // registers a phase is refused.
        fixPhases();

        signalStarted();

        if (fi != nullptr) {
            // Cleared before the interrupt is enabled, so the overrun count begins with the first
            // field.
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
        // An exception thrown by a phase ends the field loop and arrives here; the clean-up and
        // the stop signal below still follow.
        reportLine(kReportError, "ERROR: CFieldRateTask::run(): %s\n", e.what());
    } catch (...) {
        reportLine(kReportError, "ERROR: CFieldRateTask::run(): unknown exception\n");
    }
    // Only the interrupt made here is destroyed, and before the owner hears
    // of the stop, so no tick outlives the task.
    if (fi != nullptr) {
        // The field timer is detached and both pointers are cleared before the delete, so none of
        // them is left pointing at a destroyed interrupt.
        CFieldTimer::init(nullptr);
        mpFieldInterrupt = nullptr;
        pTheFieldInterrupt = nullptr;
        delete fi;
    }
    // Also ends the owner's start wait when start-up itself failed.
    signalStarted();
    // The exchange takes the event out as it reads it, so it is completed at most once.
    if (CSignalingEvent* ev = mpStopSignal.exchange(nullptr))
        ev->opIsComplete();
}

bool CFieldRateTask::runField(CFieldInterrupt& fi) {
    // Covers a caller that drives runField() directly without run(). Once the phases are fixed
    // this costs a single atomic load.
    if (!mPhasesFixed.load(std::memory_order_acquire))
        fixPhases();
    mpFieldInterrupt = &fi;
    fi.setEveryFieldTaskActive(false);
    fi.waitOnEvent();
    preDMAFieldRateTime.start();
    // A skipped field returns before the stop event is looked at, so during start-up a stop is
    // taken on the next field the pulse lets through. The every-field flag also stays false for a
    // skipped field.
    if (!mFullyOperational && !getStartUpPulse())
        return true;
    fi.setEveryFieldTaskActive(true);

    runBracket(eFieldBracket::kOpening);
    {
        CFieldTimerLock guard(mpFieldTimerMutex);
        mpFieldTimer->start();
    }

    // A timeout of 0 polls for the stop, where run() passes -1 to wait for it without an
    // interrupt.
    if (mpStopEvent->lock(0))
        return false;

    doField(fi);
    return true;
}

// The timer changes hands when the next phase has a different one. Phases with timers A, A, none,
// B start A once, stop it after the second phase, run the third untimed and then time the fourth
// with B.
void CFieldRateTask::runBracket(eFieldBracket bracket) {
    const int b = static_cast<int>(bracket);
    CDeltaTimeLoop* running = nullptr;
    for (size_t i = mBracketBegin[b]; i < mBracketBegin[b + 1]; ++i) {
        Phase& p = mPhases[i];
        if (p.timer != running) {
            if (running)
                running->stop();
            running = p.timer;
            if (running)
                running->start();
        }
        p.step();
    }
    if (running)
        running->stop();
}

void CFieldRateTask::doField(CFieldInterrupt&) {
    CFieldFrameIF& frame = *mpFrame;

    runBracket(eFieldBracket::kBeforeLocks);

    // Lock order of the frame: aux bus, every M/E, key drop.
    Timer12.start();
    // Timer12 covers getting the locks, not holding them, so its report line shows time lost to
    // other lock holders.
    frame.prefetchMELocks();
    frame.lockAuxBusMutex();
    // Each answer is kept because a frame may have fewer M/Es than kNumMEMutexes; the unlock loop
    // gives back just those that were taken.
    for (int me = 0; me < kNumMEMutexes; ++me)
        mLockedME[me] = frame.lockME(me);
    frame.lockKeyDropMutex();
    Timer12.stop();

    runBracket(eFieldBracket::kInsideLocks);

    // A busy resource mutex skips these phases for this field rather than
    // holding up the field.
    Timer6.start();
    if (frame.getResourceMutex(0)) {
        runBracket(eFieldBracket::kUnderResource);
        frame.releaseResourceMutex();
    }
    frame.unLockKeyDropMutex();
    for (int me = 0; me < kNumMEMutexes; ++me) {
        if (mLockedME[me])
            frame.unlockME(me);
        mLockedME[me] = false;
    }
    frame.unlockAuxBusMutex();
    Timer6.stop();

    runBracket(eFieldBracket::kAfterLocks);

    {
        // Stopped before the report and the closing bracket, so neither counts towards the field's
        // time.
        CFieldTimerLock guard(mpFieldTimerMutex);
        mpFieldTimer->stop();
    }

    // Counts while the report is switched off too, so switching it on after more than 1200 fields
    // prints at the end of the next one. Testing with >= rather than == is what makes that work.
    ++mNumTests2;
    if (gSysTimingTestsEnabled && mNumTests2 >= kTimingReportFields) {
        mNumTests2 = 0;
        printTimingReport();
    }

    runBracket(eFieldBracket::kClosing);
}

// Called once per field until the task is fully operational. Before count 120 it passes 1, then 20
// and 21, 40 and 41, up to 100 and 101, and skips the rest. From 120 on every field passes, and
// 200 completes the start-up.
bool CFieldRateTask::getStartUpPulse() {
    ++mPulseCounter;
    if (mPulseCounter == 1)
        std::printf("\n      FRAME IS SWITCHABLE  \n");

    if (!mPulsePhaseOver) {
        // An answer of 2 sets both flags, and runField() stops asking from the next field on. The
        // current field still follows the pulse pattern, and if this happens before count 120,
        // states 4 and 5 are not sent.
        if (mpFrame->setStartUpState(3) == 2) {
            mPulsePhaseOver = true;
            mFullyOperational = true;
            std::printf("\n   NV LOAD DONE EARLY, FULLY OPERATIONAL   \n");
        }
        if (mPulseCounter < kPulsePhaseLimit)
            return mPulseCounter % 20 == 0 || mPulseCounter % 20 == 1;
        mPulsePhaseOver = true;
        mpFrame->setStartUpState(4);
        return true;
    }

    if (!mFullyOperational && mPulseCounter >= kFullOperationalPoint) {
        mFullyOperational = true;
        mpFrame->setStartUpState(5);
        std::printf("\n     FULLY OPERATIONAL   \n");
    }
    return true;
}

std::string CFieldRateTask::timeTestResult(bool resetTimer, bool readOverruns) {
    std::ostringstream os;
    os << "\nFldTsk Time: ";
    {
        // Reading and resetting happen under one lock, so no field's measurement can fall between
        // them and be lost.
        CFieldTimerLock guard(mpFieldTimerMutex);
        os << *mpFieldTimer << "\n";
        if (resetTimer)
            mpFieldTimer->begin();
    }
    if (readOverruns) {
        // Null before the first field source is known and again after run() has ended.
        if (mpFieldInterrupt) {
            os << "  Number of field overruns = " << mpFieldInterrupt->getNumDroppedFields();
            // Reading always clears the count, whatever resetTimer says, so each figure covers the
            // time since the previous read.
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

// Both shell switches set the same flag, so the later call wins.
void CFieldRateTask::tm_FieldRateTiming(bool on) {
    gSysTimingTestsEnabled = on;
}

void CFieldRateTask::tm_frt(bool on) {
    gSysTimingTestsEnabled = on;
}

void CFieldRateTask::printTimingReport() {
    std::ostringstream os;
    // This resets the field timer and the overrun count, as timeTest() does, so a timeTest() call
    // between two reports shortens the period the second one covers for them.
    os << "\n" << timeTestResult(true, true) << "\n";
    for (const ReportLine& line : kReportLines)
        os << line.label << *line.timer << "\n";
    os << " halCalc Reg Xfr count = " << mpFrame->getRegXfrCount() << "\n";
    os << "Pre DMA Start Field Rate Time = " << preDMAFieldRateTime << "\n";
    os << "DMA Transfer Time = " << gFRHalCalcTimer02 << "\n";
    // Adds two separate maxima, which may come from different fields: 6 ms and 5 ms print as 11
    // even if no single field took that long.
    os << "\tTOTAL time reqd for field(MAX) = "
       << (preDMAFieldRateTime.mSecsMax() + gFRHalCalcTimer02.mSecsMax()) << "\n";
    std::printf("%s", os.str().c_str());
    std::fflush(stdout);
    // The timers restart after the text is built, since the lines above still read their values
    // and maxima. Each report thus covers its own period.
    for (const ReportLine& line : kReportLines)
        line.timer->begin();
}
