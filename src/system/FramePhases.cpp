/*
 * Lists the work of each field as a table of named steps and registers them with the field-rate
 * task by bracket and order. A step calls a CFramePhases method, which forwards to the HAL, the
 * resource manager or a static service. The same object also supplies the aux bus, M/E and
 * resource locks. The pointers given to its constructor are borrowed and may be null. The task
 * keeps callbacks that refer to the phases object, so that object must live as long as the task
 * can run them.
 */
#include "system/FramePhases.h"

#include "core/Agent.h"
#include "core/GPIReceiver.h"
#include "features/me/FrFeatureAuxVVKBus.h"
#include "features/me/FrFeatureME.h"
#include "features/me/LinkableBus.h"
#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaHAL/HalCalc.h"
#include "frame/api/vorquillaHAL/MainHal.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/LogicalRouter.h"
#include "ids/SuiteID.h"
#include "runtime/DeltaTime.h"
#include "runtime/FieldTimer.h"
#include "runtime/Fieldinterrupt.h"
#include "runtime/Prefetch.h"
#include "runtime/SynchronizationObject.h"
#include "suites/CopySwapMgr.h"
#include "system/SuiteContainer.h"
#include "system/SysResourceMgr.h"

namespace {

// One table row. The step is a plain function pointer, so its lambda cannot capture anything and
// gets the phases object as an argument. The timer may be null, and rows may share one, as
// gpiOutput and signalField share Timer13.
struct FramePhase {
    const char* name;
    eFieldBracket bracket;
    int order;
    void (*step)(CFramePhases&);
    CDeltaTimeLoop* timer;
};

using B = eFieldBracket;

// The frame's phases; within a bracket by order, ten apart so that a
// subsystem can place one between two of them.
const FramePhase kFramePhases[] = {
    {"runningLED", B::kBeforeLocks, 10, [](CFramePhases& f) { f.runningLED(); }, nullptr},
    {"alternatingField", B::kBeforeLocks, 20, [](CFramePhases& f) { f.updateAlternatingField(); },
     nullptr},
    {"diagStrobe", B::kBeforeLocks, 30, [](CFramePhases& f) { f.diagStrobeHigh(4); }, nullptr},
    {"fieldTaskLEDOn", B::kBeforeLocks, 40,
     [](CFramePhases& f) {
         // Paired with fieldTaskLEDOff in the closing bracket, which uses the same mask; change
         // the two together.
         f.setActivityLEDs(CFramePhases::kFieldTaskLED_On, CFramePhases::kFieldTaskLED_Mask);
     },
     nullptr},
    {"halDump", B::kBeforeLocks, 50, [](CFramePhases& f) { f.halDump(); }, &Timer1},
    {"gpiOutput", B::kBeforeLocks, 60, [](CFramePhases& f) { f.gpiOutput(); }, &Timer13},
    {"signalField", B::kBeforeLocks, 70, [](CFramePhases& f) { f.signalField(); }, &Timer13},
    {"macroDelay", B::kBeforeLocks, 80, [](CFramePhases& f) { f.processMacroDelay(); }, &Timer2},

    {"emem", B::kInsideLocks, 10, [](CFramePhases& f) { f.doEMemOperation(); }, &Timer4},
    {"busLinking", B::kInsideLocks, 20, [](CFramePhases& f) { f.signalBusLinking(); }, &Timer4},
    {"machineControl", B::kInsideLocks, 30,
     [](CFramePhases& f) { f.doMachineCtrlFieldTick(!f.isField1()); }, &TimerMC},
    {"transition", B::kInsideLocks, 40, [](CFramePhases& f) { f.doTransition(); }, &Timer5},
    {"suiteContainers", B::kInsideLocks, 50,
     [](CFramePhases& f) { f.doSuiteContainerFieldProcessing(); }, &TimerSC},

    {"halCalcEveryField", B::kUnderResource, 10, [](CFramePhases& f) { f.halCalcEveryField(); },
     nullptr},

    {"delayedCplQueue", B::kAfterLocks, 10,
     [](CFramePhases& f) { f.doDelayedCplQueueProcessing(); }, &Timer7},
    // The hardware transfer starts with the calculation.
    {"preTransferTimeEnd", B::kAfterLocks, 20, [](CFramePhases&) { preDMAFieldRateTime.stop(); },
     nullptr},
    {"halCalc", B::kAfterLocks, 30, [](CFramePhases& f) { f.halCalc(); }, &Timer8},
    {"fieldTimers", B::kAfterLocks, 40,
     [](CFramePhases& f) { f.fieldTimersTick(CFieldInterrupt::getFieldCount()); }, &Timer9},
    {"gpiInputs", B::kAfterLocks, 50, [](CFramePhases& f) { f.checkGPIInputs(); }, &Timer9},
    {"copySwap", B::kAfterLocks, 60, [](CFramePhases& f) { f.doCopySwap(); }, &Timer9},
    {"tally", B::kAfterLocks, 70, [](CFramePhases& f) { f.tallyCalcEF(); }, &Timer10},
    {"routerPolling", B::kAfterLocks, 80, [](CFramePhases& f) { f.wakeRouterPolling(); }, nullptr},

    {"fieldTaskLEDOff", B::kClosing, 10,
     [](CFramePhases& f) {
         f.setActivityLEDs(CFramePhases::kFieldTaskLED_Off, CFramePhases::kFieldTaskLED_Mask);
     },
     nullptr},
};

}  // namespace

// Stops at the first refusal. Phases added before it are not taken back here, so a false result
// can leave the task partly filled.
bool registerFramePhases(CFieldRateTask& task, CFramePhases& phases) {
    if (!task.setFrame(&phases))
        return false;
    for (const FramePhase& p : kFramePhases) {
        // The closure holds a copy of the function pointer but only a reference to the phases
        // object.
        auto step = p.step;
        if (!task.addPhase(
                p.name, p.bracket, p.order, [&phases, step] { step(phases); }, p.timer))
            return false;
    }
    return true;
}

// ---- CFramePhases -------------------------------------------------------------
// Steps whose owner is not in this frame yet have nothing to call.

CFramePhases::CFramePhases(cHal* hal, CHalCalc* halCalc, CSysResourceMgr* resourceMgr)
    : mpHal(hal), mpHalCalc(halCalc), mpResourceMgr(resourceMgr) {}

// Without a resource manager the result is 1, whatever the transition.
int CFramePhases::setStartUpState(int transition) {
    return mpResourceMgr ? mpResourceMgr->setStartUpState(transition) : 1;
}

// The bus-linking helper, remote aux and router-control takes change aux
// buses under it while the field reads them.
void CFramePhases::lockAuxBusMutex() {
    CFrFeatureAuxVVKBus::lockAuxBusMutex();
}

void CFramePhases::unlockAuxBusMutex() {
    CFrFeatureAuxVVKBus::unlockAuxBusMutex();
}

void CFramePhases::prefetchMELocks() {
    // Each step's lines for every M/E before the next step reads one: the
    // M/E's pointer, then the mutex object, then the host object the lock
    // writes.
    CFrFeatureME* mes[CFieldRateTask::kNumMEMutexes];
    // Absent M/Es are stored as null, so the later passes can skip them without a second lookup.
    for (int n = 0; n < CFieldRateTask::kNumMEMutexes; ++n)
        if ((mes[n] = getLogicalME(n)) != nullptr)
            prefetchLines(mes[n]->meMutexLine(), 1);
    for (CFrFeatureME* me : mes)
        if (me)
            prefetchLines(&me->meMutex(), sizeof(CSyncMutex));
    // This pass reads the mutex objects that the pass before asked for. Merging the loops would
    // make each M/E wait for its own line.
    for (CFrFeatureME* me : mes)
        if (me)
            if (const void* object = me->meMutex().kernelObject())
                prefetchForWrite(object);
}

// Returns false, with nothing locked, when n is out of range or the M/E is absent. Otherwise the
// M/E is remembered in mLockedME, so that unlockME releases the very object that was locked even
// if a new lookup would give another one.
bool CFramePhases::lockME(int n) {
    CFrFeatureME* me = n >= 0 && n < CFieldRateTask::kNumMEMutexes ? getLogicalME(n) : nullptr;
    if (me)
        lockMEMutex(me);
    // Written after the lock is gained. An absent M/E stores null, which makes the matching
    // unlockME do nothing.
    if (n >= 0 && n < CFieldRateTask::kNumMEMutexes)
        mLockedME[n] = me;
    return me != nullptr;
}

void CFramePhases::unlockME(int n) {
    if (n < 0 || n >= CFieldRateTask::kNumMEMutexes)
        return;
    if (mLockedME[n])
        unlockMEMutex(mLockedME[n]);
    // Cleared so that a repeated unlock of the same n does not release the mutex twice.
    mLockedME[n] = nullptr;
}

// False also covers a frame without a resource manager; the mutex is held only after true.
bool CFramePhases::getResourceMutex(unsigned long ms) {
    return mpResourceMgr && mpResourceMgr->getResourceMutex(ms);
}

void CFramePhases::releaseResourceMutex() {
    if (mpResourceMgr)
        mpResourceMgr->releaseResourceMutex();
}

unsigned long CFramePhases::getRegXfrCount() {
    return CFPGA_IOServices::getRegXfrCount();
}

// Maps one running index over both suites, six M/Es each: n = 8 gives suite 8 / 6 = 1 and index 8
// % 6 = 2. The index is converted rather than cast because logical ids are not contiguous. There
// is no range check here; lockME makes its own before calling.
CFrFeatureME* CFramePhases::getLogicalME(int n) {
    const auto suite = static_cast<SuiteIDType>(n / kNumSuiteMEsAndEDPM);
    CSuiteContainer* container = mpResourceMgr ? mpResourceMgr->getSuiteContainer(suite) : nullptr;
    return container ? container->getMePtr(CAgent::index_to_LogicalMEId(n % kNumSuiteMEsAndEDPM))
                     : nullptr;
}

void CFramePhases::lockMEMutex(CFrFeatureME* me) {
    if (me)
        me->lockMEMutex();
}

void CFramePhases::unlockMEMutex(CFrFeatureME* me) {
    if (me)
        me->unlockMEMutex();
}

// Blinks the LED over kRunningLEDPeriod calls. At count 0 it goes on if the issue manager was
// active and off if not; at half the period it goes off. Activity is asked for only at count 0, so
// an inactive answer keeps this LED dark for the whole period.
void CFramePhases::runningLED() {
    // Wrapping comes first, so the value kRunningLEDPeriod left by the last increment counts as 0
    // and starts a new period.
    mLEDCounter = static_cast<uint16_t>(mLEDCounter % kRunningLEDPeriod);
    if (mLEDCounter == 0) {
        if (issueMgrWasActive())
            setActivityLEDs(kRunningLED_On, kRunningLED_Mask);
        else
            setActivityLEDs(kRunningLED_Off, kRunningLED_Mask);
    } else if (mLEDCounter == kRunningLEDPeriod / 2) {
        setActivityLEDs(kRunningLED_Off, kRunningLED_Mask);
    }
    ++mLEDCounter;
}

bool CFramePhases::issueMgrWasActive() {
    return mpResourceMgr && mpResourceMgr->IssueMgrWasActive();
}

// The LEDs are reached only through CMainHal. With a null pointer or another kind of HAL the cast
// gives null and the call does nothing.
void CFramePhases::setActivityLEDs(unsigned value, unsigned mask) {
    if (CMainHal* hal = dynamic_cast<CMainHal*>(mpHal))
        hal->setActivityLEDs(static_cast<unsigned short>(value), static_cast<unsigned short>(mask));
}

void CFramePhases::updateAlternatingField() {
    CVideoReference::updateAlternatingField();
}

void CFramePhases::diagStrobeHigh(int strobe) {
    if (mpHal)
        mpHal->diagStrobeHigh(strobe);
}

void CFramePhases::halDump() {
    if (mpHal) {
        mpHal->halDump();
        mpHal->halDumpMETimeZones();
    }
}

void CFramePhases::gpiOutput() {
    if (CMainHal* hal = dynamic_cast<CMainHal*>(mpHal))
        hal->gpiOutput();
}

void CFramePhases::signalField() {
    if (mpResourceMgr)
        mpResourceMgr->signalField();
}

void CFramePhases::processMacroDelay() {
    if (mpResourceMgr)
        mpResourceMgr->processMacroDelay();
}

void CFramePhases::doEMemOperation() {
    if (mpResourceMgr)
        mpResourceMgr->doEMemOperation();
}

void CFramePhases::signalBusLinking() {
    CBusLinkingHelper::instance().signal();
}

// Without a HAL this is false, so the machineControl step, which passes the negation, then reports
// an odd field every time.
bool CFramePhases::isField1() {
    return mpHal && mpHal->isField1();
}

void CFramePhases::doMachineCtrlFieldTick(bool oddField) {
    if (mpResourceMgr)
        mpResourceMgr->doMachineCtrlFieldTick(oddField);
}

void CFramePhases::doTransition() {
    if (mpResourceMgr)
        mpResourceMgr->doTransition();
}

void CFramePhases::doSuiteContainerFieldProcessing() {
    if (mpResourceMgr)
        mpResourceMgr->doSuiteContainerFieldProcessing();
}

// Goes to mpHalCalc, while halCalc goes to mpHal. The pointers are checked separately, so one step
// can work where the other does nothing.
void CFramePhases::halCalcEveryField() {
    if (mpHalCalc)
        mpHalCalc->halCalcEveryField();
}

void CFramePhases::doDelayedCplQueueProcessing() {
    if (mpResourceMgr)
        mpResourceMgr->doDelayedCplQueueProcessing();
}

void CFramePhases::halCalc() {
    if (mpHal)
        mpHal->halCalc();
}

void CFramePhases::fieldTimersTick(unsigned long fieldCount) {
    CFieldTimer::procTick(fieldCount);
}

// Uses the CMainHal singleton, not the mpHal given to the constructor. With no instance the
// receiver is still called, with 0 as its input.
void CFramePhases::checkGPIInputs() {
    cHal* hal = CMainHal::getInstance();
    CGPIReceiver::getInstance()->checkGPIInputs(hal ? hal->GetCurrGPIInput() : 0);
}

// Suite 1's copy/swap features, then suite 2's.
void CFramePhases::doCopySwap() {
    if (!mpResourceMgr)
        return;
    // A suite without a container or manager is skipped and the other is still served.
    for (SuiteIDType suite : {kSuite1, kSuite2})
        if (CSuiteContainer* container = mpResourceMgr->getSuiteContainer(suite))
            if (CCopySwapMgr* mgr = container->getCopySwapMgrPtr())
                mgr->doCopySwap();
}

void CFramePhases::tallyCalcEF() {
    if (mpResourceMgr)
        mpResourceMgr->tallyCalcEF();
}

// The router is looked up on each call, so one created after registration is picked up too.
void CFramePhases::wakeRouterPolling() {
    if (CLogicalRouter* router = CLogicalRouter::getInstance())
        router->wakePolling();
}
