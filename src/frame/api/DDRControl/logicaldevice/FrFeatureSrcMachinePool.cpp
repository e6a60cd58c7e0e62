/*
 * Gives access to a suite's source machines by number, moves sources between them and offers a
 * console for testing them. Messages enter through processMsg, which hands status updates to the
 * suite manager and source changes to setSourceID. The console runs in the caller's thread and
 * talks to a separate test task through a locked queue; the task takes one command a pass and
 * feeds events to the frame through its targets. The task must be running before a command is
 * queued, because it empties the queue as it starts.
 */
#include "frame/api/DDRControl/logicaldevice/FrFeatureSrcMachinePool.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "api/cpi/ObjMap.h"
#include "config/PeripheralSetup.h"
#include "config/Sources.h"
#include "config/SystemConfig.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "core/ServiceRegistry.h"
#include "frame/api/DDRControl/logicaldevice/LogicalMachineSuiteMgr.h"
#include "frame/api/DDRControl/logicaldevice/LogicalSrcMachine.h"
#include "frame/api/DDRControl/physicaldevice/PhysicalSrcMachine.h"
#include "frame/mainframe/api/SysManage/DebugEventOut.h"
#include "panellink/CpiEventData.h"
#include "runtime/ConsolePage.h"
#include "runtime/ReportLine.h"
#include "runtime/menutree.h"
#include "suites/CPIDtoSurfaceMap.h"

namespace {

constexpr EIDType kEIDExtDevEnableAll = static_cast<EIDType>(117);
constexpr EIDType kEIDRecall = static_cast<EIDType>(65);
// The wait between passes while no test runs, and so about the longest a new command waits then. A
// running test steps at the slower rate below, and a command for it waits for the next step.
constexpr long kIdleMs = 500;
constexpr long kTestMs = 1500;

// The caller passes its own line, so the report points at the event and not at this helper. The
// text goes through "%s", so a percent sign in it is printed as it is.
void poolDebugEvent(eDebugEventCodes code, eSeverityLevel severity, int line, const char* text) {
    CDebugEventOut* out = CDebugEventOut::create();
    if (out && out->isEnabled(code, severity))
        out->report(code, severity, "frame/api/DDRControl/logicaldevice/FrFeatureSrcMachinePool",
                    line, "%s", text);
}

using console::say;

// A reply of up to size characters; "x" once the console has gone, so the
// menus end.
std::string poolReply(CMenuCallbacks* menu, const char* prompt, unsigned short size) {
    char question[32];
    // A prompt longer than 31 characters is cut to fit with its terminator.
    std::snprintf(question, sizeof question, "%s", prompt);
    char buffer[88] = {0};
    // Leaves room for the terminator that is added to the size below: a size of 88 or more becomes
    // 87, and 80 is passed on as 81.
    if (size >= sizeof buffer)
        size = sizeof buffer - 1;
    if (!menu->getString(question, buffer, static_cast<unsigned short>(size + 1)))
        return "x";
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

// The first register of "4 10 20" is 10, the last 20; a missing one is 0.
void cueRegisters(const std::string& answer, uint16_t& first, uint16_t& last) {
    // For "4 10 20" the pointer passes the "4", and atoi reads 10 from " 10 20"; it then passes
    // the "10" and reads 20. For "4 10" it stands at the end by then, so last is 0.
    const char* p = answer.c_str();
    auto skipBlanks = [&p] {
        while (*p == ' ')
            ++p;
    };
    auto skipWord = [&p] {
        while (*p != '\0' && *p != ' ')
            ++p;
    };
    skipBlanks();
    skipWord();
    first = static_cast<uint16_t>(std::atoi(p));
    skipBlanks();
    skipWord();
    last = static_cast<uint16_t>(std::atoi(p));
}

}  // namespace

// ---- the test task

CFrFeatureSrcMachinePool::CTestThread::CTestThread(const char* name, ThreadPriority priority,
                                                   long options, long stackSize, long periodMs,
                                                   long startTimeoutMs, long stopTimeoutMs)
    : CTask(name, priority, options, stackSize, periodMs, startTimeoutMs, stopTimeoutMs),
      mRunningTest(kTestShutdown),
      mSuiteID(kSuite1) {}

// The thread is stopped while the queue and its lock still exist, since pass uses both.
CFrFeatureSrcMachinePool::CTestThread::~CTestThread() {
    CThread::stop();
}

// Adds to the end of a ring; false means it was full and the item was not taken. The console calls
// this while the task pops, hence the lock.
bool CFrFeatureSrcMachinePool::CTestThread::pushCommand(const CTRQueItem& item) {
    std::lock_guard<std::mutex> guard(mQueueLock);
    if (mCount == kQueueRoom)
        return false;
    // With room for 4, head 3 and two items waiting, the new one goes to (3 + 2) % 4 = 1.
    mQueue[(mHead + mCount) % kQueueRoom] = item;
    ++mCount;
    return true;
}

// Takes the oldest command and copies it out under the lock; item is untouched when the queue is
// empty.
bool CFrFeatureSrcMachinePool::CTestThread::popCommand(CTRQueItem& item) {
    std::lock_guard<std::mutex> guard(mQueueLock);
    if (mCount == 0)
        return false;
    item = mQueue[mHead];
    mHead = (mHead + 1) % kQueueRoom;
    --mCount;
    return true;
}

void CFrFeatureSrcMachinePool::CTestThread::resetCommandQ() {
    std::lock_guard<std::mutex> guard(mQueueLock);
    // Resetting the two indices is enough; the old items are overwritten by later ones.
    mHead = 0;
    mCount = 0;
}

short CFrFeatureSrcMachinePool::CTestThread::getCPIDforMachineTests() {
    return CCPIDtoSurfaceMap::getLocalConnectionCPID(static_cast<eAccessMapID>(2));
}

// Takes at most one command, then does one step of the test that is now current. A new test
// therefore makes its first step in the same pass.
void CFrFeatureSrcMachinePool::CTestThread::pass() {
    CTRQueItem item;
    if (popCommand(item)) {
        switch (item.mRequest) {
            case kTestReEnables:
                mLoopWaitMs = kTestMs;
                // The step flips this before sending, so a test begins by enabling.
                mToggle = false;
                mRunningTest = kTestReEnables;
                break;
            case kTestCues:
                mLoopWaitMs = kTestMs;
                mFirst = item.mFirstRegister;
                mLast = item.mLastRegister;
                mCurrent = mFirst;
                mRunningTest = kTestCues;
                break;
            case kTestStop:
                mLoopWaitMs = kIdleMs;
                mRunningTest = kTestStop;
                break;
            // An unknown request changes nothing, and the current test goes on.
            default:
                break;
        }
    }
    // Read once for the pass. Without targets the step is still reported, but no event goes out.
    CTestTargetsIF* targets = mpTargets.load();
    if (isRunningEnables()) {
        // Alternates between 1 and 0, so the machines are enabled and disabled in turn.
        mToggle = !mToggle;
        const unsigned char on = mToggle ? 1 : 0;
        CpiEventData event(kEIDExtDevEnableAll, 0);
        event.setExtraData(&on, 1);
        event.setControlPointID(getCPIDforMachineTests());
        reportLine(kReportInformation, "### Machine Test Thread is running re-enable test! ###\n");
        if (targets)
            targets->enableAll(event);
    } else if (isRunningCues()) {
        // The register goes out high byte first: 300 is sent as 1 and 44.
        const unsigned char reg[2] = {static_cast<unsigned char>(mCurrent >> 8),
                                      static_cast<unsigned char>(mCurrent & 0xFF)};
        CpiEventData event(kEIDRecall, 0);
        event.setExtraData(reg, 2);
        reportLine(kReportInformation,
                   "### Machine Test Thread is running cue recall test! reg #%u ###\n",
                   static_cast<unsigned>(mCurrent));
        if (targets)
            targets->recallCue(mSuiteID.load(), event);
        // With 10 and 20 the test runs from 10 to 20 and starts over at 10. If the last register
        // is missing, or not above the first, the first is recalled again and again.
        if (mLast > mFirst && ++mCurrent > mLast)
            mCurrent = mFirst;
    }
}

void CFrFeatureSrcMachinePool::CTestThread::run() {
    // State left from an earlier run is cleared before the starter is signalled, so commands
    // queued after that signal are not lost.
    mToggle = false;
    mFirst = mLast = mCurrent = 0;
    resetCommandQ();
    mLoopWaitMs = kIdleMs;
    // Stopped before the starter hears of it: a command it queues next must
    // not find the task still shut down.
    mRunningTest = kTestStop;
    signalStarted();
    poolDebugEvent(kDbgStartup, kSeverityInfo, __LINE__, "*** Machine Test Thread now started.\n");
    // The wait is read anew each time round, so a rate set by pass applies from the next wait. A
    // stop request ends the loop.
    while (!checkStopped(mLoopWaitMs))
        pass();
    poolDebugEvent(kDbgShutDown, kSeverityInfo, __LINE__,
                   "*** Machine Test Thread now shutdown.\n");
    // Set last, so the console sees the task as shut down only after its work has ended, and can
    // then start it again.
    mRunningTest = kTestShutdown;
}

// ---- the pool

void CFrFeatureSrcMachinePool::CFrameTargets::enableAll(CpiEventData& event) {
    // The event is dropped when there is no configuration or no peripheral setup.
    CSystemConfig* config = CServiceRegistry::instance().find<CSystemConfig>();
    if (CPeripheralSetup* setup = config ? config->getPeripheralSetup() : nullptr)
        setup->enjoyEvent(event);
}

void CFrFeatureSrcMachinePool::CFrameTargets::recallCue(SuiteIDType suite, CpiEventData& event) {
    // The test task leaves the device open; it is filled in here with the cue of the suite under
    // test.
    event.setDevice(
        CDeviceID(static_cast<eCueObjectType>(0), suite, static_cast<eEMemLevel>(0)).getID());
    if (mpMap)
        mpMap->sendEnjoyEvent(event);
}

CDeviceID CFrFeatureSrcMachinePool::poolDID() {
    return CDeviceID(static_cast<eSystemComponents>(9), kSuite1, static_cast<eCopySwapObjID>(0));
}

CFrFeatureSrcMachinePool::CFrFeatureSrcMachinePool(CDeviceID id, CLogicalMachineSuiteMgr& mgr,
                                                   ObjMap* objMap, SuiteIDType suite)
    : CFeature(id, suite, "LogSrcMachines", "", kSurfaceA),
      mpObjMap(objMap),
      mFrameTargets(objMap),
      mMachines(mgr),
      mTestThread("MachinePoolTestThread", 0, 0, 100000, 1000, 5000, 5000) {
    mClassName = "CFrFeatureSrcMachinePool";
    // Set before the task can be started; the constructor itself does not start it.
    mTestThread.setTargets(&mFrameTargets);
    if (mpObjMap)
        mpObjMap->registerMailBoxAppRef(getDevice().getID(), this);
}

CFrFeatureSrcMachinePool::~CFrFeatureSrcMachinePool() {
    // The task goes first, because it sends through mFrameTargets, which belongs to this object.
    // After that the mailbox entry is removed, so that no message is routed to a destroyed pool.
    mTestThread.CThread::stop();
    if (mpObjMap)
        mpObjMap->unregisterMailBoxAppRef(getDevice().getID());
}

CLogicalSrcMachine* CFrFeatureSrcMachinePool::getLogicalSrcMachine(short id) const {
    // Number 0 stands for no machine and gives null quietly; other numbers out of range also give
    // null but are reported.
    if (id == 0)
        return nullptr;
    if (id < 1 || id > CLogicalMachineSuiteMgr::kNumMachines) {
        reportLine(kReportError,
                   "ERROR CFrFeatureSrcMachinePool::getLogicalSrcMachine() machine ID = %d out of "
                   "range!\n",
                   static_cast<int>(id));
        return nullptr;
    }
    return mMachines.getLogicalSrcMachine(static_cast<unsigned short>(id));
}

eIOCReturnType CFrFeatureSrcMachinePool::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeUpdateNotify:
            // What the machines answered, not a fixed failure.
            return mMachines.processMsg(msg);
        case kIOCOpTypeIOCReadySet:
            return kIOCSuccess;
        case kIOCOpTypeOpActionCustom: {
            // Action 0 assigns a source: the first value is the physical machine, the second the
            // source. Values missing from the message count as 0.
            if (msg.getOpAction() == 0) {
                unsigned short physical = 0;
                unsigned short source = 0;
                msg.getParamVal1(physical);
                msg.getParamVal2(source);
                setSourceID(physical, source);
                return kIOCSuccess;
            }
            reportLine(kReportError,
                       "ERROR: %s::processMsg() called with kIOCOpTypeOpActionCustom optype, "
                       "opAction: %d from: 0x%lx to: 0x%lx ?=  this 0x%lx\n",
                       getClassName().c_str(), static_cast<int>(msg.getOpAction()),
                       msg.getSenderDID().getID(), msg.getTargetDID().getID(), getDevice().getID());
            return kIOCProcessMsgOpNotSupported;
        }
        default:
            return processCommonMsgs(msg);
    }
}

// Gives a source to the logical machine that runs on a physical one. A source has one holder at
// most, so the present holder is released first, then the machine's old source. Nothing changes if
// no logical machine uses physicalId.
void CFrFeatureSrcMachinePool::setSourceID(unsigned short physicalId, unsigned short sourceId) {
    CLogicalSrcMachine* machine = nullptr;
    // The condition on machine ends the search at the first match. Logical machines without a
    // physical one are passed over.
    for (short n = 1; n <= CLogicalMachineSuiteMgr::kNumMachines && machine == nullptr; ++n) {
        CLogicalSrcMachine* m = getLogicalSrcMachine(n);
        const CPhysicalSrcMachine* physical = m ? m->getPhysicalMachine() : nullptr;
        if (physical && physical->getMachineID() == physicalId)
            machine = m;
    }
    if (machine == nullptr)
        return;
    if (sourceId != 0) {
        for (short n = 1; n <= CLogicalMachineSuiteMgr::kNumMachines; ++n) {
            CLogicalSrcMachine* holder = getLogicalSrcMachine(n);
            // The holder may be the machine itself. Its source is then cleared here, so old below
            // is 0 and the steps for giving up an old source are skipped.
            if (holder && holder->getSrcID() == sourceId) {
                // A machine leaves its gang before it loses its source.
                if (mMachines.isInSuiteGang(holder->getMachineID()))
                    mMachines.deleteDeviceFromGang(holder->getMachineID());
                holder->setSrcID(0);
                break;
            }
        }
        const unsigned short old = machine->getSrcID();
        if (old != 0) {
            if (mMachines.isInSuiteGang(machine->getMachineID()))
                mMachines.deleteDeviceFromGang(machine->getMachineID());
            // The machine's transport status is cleared and its selection dropped before the
            // source changes, as both belong to the source it is giving up.
            mMachines.updateMachineStatus(machine->getMachineID(), kStatusXPort, 0);
            if (mMachines.isSelectedSrcMachine(machine))
                mMachines.clearCurrentSelection();
            // The old source is set back to direct use. Without an agent no message is sent, and a
            // failed one is reported but does not stop the change.
            if (CAgent* agent = getSysAgentPtr()) {
                if (!CSourcesIOCServices(*agent).setSourceToDirect(old))
                    reportLine(kReportError,
                               "Error:CFrFeatureSrcMachinePool::setSourceID() failed to deliver "
                               "msg, eIOCReturnType = %d\n",
                               0);
            }
        }
    }
    // Source 0 skips the steps above and just clears the machine's source.
    machine->setSrcID(sourceId);
}

// ---- the console

bool CFrFeatureSrcMachinePool::featureTests(CMenuCallbacks* menu) {
    // Without a menu there is no console to ask, so the call ends at once as if the user had left.
    if (menu == nullptr)
        return true;
    for (;;) {
        say(menu, "\nSrc Machine Pool\n");
        CFeatureBase::featureInfo(menu);
        say(menu, "Tests:\n");
        say(menu, " [L] List Machines      ");
        say(menu, " [T] Machine Tests      ");
        say(menu, " [1 - 42] Machine Debug\n");
        say(menu, " [x] Exit\n");
        const std::string reply = poolReply(menu, "Machine Pool", 4);
        int selection = 0;
        // Letters become their character codes, 120 for x, 116 for t and 108 for l, which lie
        // above the machine numbers 1 to 42 that the menu offers. One integer can so hold either
        // kind of choice.
        switch (reply.empty() ? '\0' : reply[0]) {
            case 'x':
            case 'X':
                selection = 120;
                break;
            case 'l':
            case 'L':
                selection = 108;
                break;
            case 't':
            case 'T':
                selection = 116;
                break;
            default:
                // Text that is no number gives 0, which ends up as an invalid selection; so does
                // an empty reply.
                selection = std::atoi(reply.c_str());
                break;
        }
        if (selection == 120)
            return true;
        if (selection == 116)
            machineTests(menu);
        else if (selection == 108)
            listMachines(menu);
        else if (selection >= 1 && selection <= CLogicalMachineSuiteMgr::kNumMachines)
            getLogicalSrcMachine(static_cast<short>(selection))->featureTests(menu);
        else
            say(menu, "\nInvalid Selection\n");
    }
}

void CFrFeatureSrcMachinePool::listMachines(CMenuCallbacks* menu) const {
    mMachines.listMachines(menu);
}

void CFrFeatureSrcMachinePool::startMachineTests() {
    // A task that is already up is left running, with its current test.
    if (!mTestThread.isShutdown())
        return;
    CSignalingEvent started;
    // Waits until the task has signalled its start. By then it has emptied its queue and left the
    // shutdown state, so the caller can queue a command.
    if (mTestThread.start(started) == 0 || !started.blockUntilComplete())
        poolDebugEvent(kDbgAbnormal, kSeverityError, __LINE__,
                       "*** Machine Test Thread could not be started.\n");
}

// Shows the state of the test task, which is read again each time round, and turns the answers
// into commands for its queue. Leaving the menu does not stop a running test.
void CFrFeatureSrcMachinePool::machineTests(CMenuCallbacks* menu) {
    // The cue test recalls registers of this suite; the task reads the suite at every step.
    mTestThread.setSuite(getFeatureSuiteID());
    for (;;) {
        say(menu, "\nSrc Machine Pool Tests:\n");
        say(menu, std::string(" [1] - ") +
                      (mTestThread.isShutdown() ? "(shutdown)    " : "              ") +
                      " Shutdown Test Thread\n");
        say(menu, std::string(" [2] - ") +
                      (mTestThread.isStopped() ? "(stopped)     " : "              ") +
                      " Stop Test\n");
        say(menu, std::string(" [3] - ") +
                      (mTestThread.isRunningEnables() ? "(running)     " : "              ") +
                      " Re-Enables Test\n");
        say(menu, std::string(" [4] - ") +
                      (mTestThread.isRunningCues() ? "(running)     " : "[first [last]]") +
                      " Cues Test\n");
        say(menu, " [x] -                Exit\n");
        // Long enough for the selection and two register numbers on one line.
        const std::string answer = poolReply(menu, "Machine Test", 80);
        if (!answer.empty() && (answer[0] == 'x' || answer[0] == 'X'))
            return;
        // Reads the leading number alone, so "4 10 20" selects 4. Text without a number gives 0
        // and shows the menu again without a message.
        const int selection = std::atoi(answer.c_str());
        if (selection > 4) {
            say(menu, "\nInvalid Selection\n");
            continue;
        }
        CTRQueItem item;
        const char* what = nullptr;
        switch (selection) {
            case 1:
                if (!mTestThread.isShutdown()) {
                    CSignalingEvent stopped;
                    // Asks the task to end and waits for its answer; a timeout is just reported,
                    // and the join below follows in either case.
                    mTestThread.stop(stopped);
                    if (!stopped.blockUntilComplete())
                        poolDebugEvent(kDbgAbnormal, kSeverityError, __LINE__,
                                       "*** Machine Test Thread could not be stopped.\n");
                    // The thread object is joined before it is started again.
                    mTestThread.CThread::stop();
                }
                continue;
            case 2:
                // Stopping a test does not start the task; if it is shut down, the command is
                // dropped below.
                item = CTRQueItem(kTestStop);
                what = "stop";
                break;
            case 3:
                // The start comes before the push, since the starting task clears its queue.
                startMachineTests();
                item = CTRQueItem(kTestReEnables);
                what = "re-enable";
                break;
            case 4:
                startMachineTests();
                item = CTRQueItem(kTestCues);
                cueRegisters(answer, item.mFirstRegister, item.mLastRegister);
                what = "cue";
                break;
            default:
                continue;
        }
        // Also catches a start that failed: with no task to read it, the command is not queued.
        if (mTestThread.isShutdown())
            continue;
        if (!mTestThread.pushCommand(item)) {
            reportLine(kReportError,
                       "CFrFeatureSrcMachinePool::machineTests (%s) - Data not ready and cannot be "
                       "pushed to Q\n",
                       what);
            // A full queue means the task is not keeping up, so the waiting commands are thrown
            // away. The new one is lost as well and has to be entered again.
            mTestThread.resetCommandQ();
        }
    }
}
