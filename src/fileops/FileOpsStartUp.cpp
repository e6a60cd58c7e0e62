// Start-up loading of the NV files, the start-up transitions, and the dirty
// poll that finds the files to write back.
#include <cstdio>

#include "api/cpi/ParamList.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "core/MonitorRegistry.h"
#include "fileops/FileOpsManager.h"
#include "fileops/FileOpsTask.h"
#include "ids/SuiteID.h"
#include "platform/Path.h"
#include "runtime/MainFrameThreads.h"
#include "runtime/ReportLine.h"
#include "runtime/SynchronizationObject.h"

namespace {

CDeviceID resourceMgrDID() {
    return CDeviceID(static_cast<eSystemComponents>(7), kSuite1, static_cast<eCopySwapObjID>(0));
}

}  // namespace

// Returns 2 when a pulse transition finds the boot load done and 1 in the other cases, including
// unknown transitions, which change nothing.
int CFileOpsManager::setStartUpState(int transition) {
    switch (transition) {
        case kStartUpSuite2Login:
            // Has to be set before queueRegisterNVFileJobs runs, which reads it once to decide
            // whether the second suite's registers join the early batch.
            mSecondSuiteLogin = true;
            return 1;
        case kStartUpPulse:
            return isBootLoadDone() ? 2 : 1;
        case kStartUpPulseEnd:
            mForcedLoads = true;
            return isBootLoadDone() ? 2 : 1;
        case kStartUpFullyOperational:
            setSwitcherFullyOperational();
            return 1;
        default:
            return 1;
    }
}

// Queues the system configuration and the nodes file before it starts the task. If a job cannot be
// added, its follow-up, runSwitcher or nodeDataLoaded, is called here directly, so start-up does
// not wait for a load that will not happen.
void CFileOpsManager::startNVLoadingCriticalJobs() {
    const long priority = mpFileOpsTask ? mpFileOpsTask->getProgramPriority() : 0;
    recordEvent(0, priority);
    if (!addNVFileLoadJob(kSysConfigVFile, false))
        runSwitcher();
    recordEvent(5, priority);
    if (!addNVFileLoadJob(kNodesVFile, false))
        nodeDataLoaded();
    // A task that could not be made is never started or waited for.
    if (mpFileOpsTask == nullptr || mpFileOpsTask->start(*mpFileOpsStartEvent) == 0 ||
        !mpFileOpsStartEvent->blockUntilComplete()) {
        reportLine(kReportError, "ERROR:FileOpsTask failed to start\n");
        return;
    }
    // Set before lowerTaskPriority is called, because that method leaves the request pending while
    // this flag is false.
    mFileOpsTaskStarted = true;
    // Asked for before the task ran (no system configuration on disk).
    if (mPriorityLowerPending)
        lowerTaskPriority();
    // The task's first wait began before it could take a job: the loads
    // queued above need not wait out its period.
    wakeFileOpsTask();
}

// Both ends are included, and the order of the arguments sets the order of the jobs: 4030, 4001
// goes through thirty files from 4030 down. A reversed pair is therefore not an empty range.
void CFileOpsManager::queueRange(VFile first, VFile last) {
    if (first <= last) {
        for (unsigned v = first; v <= last; ++v)
            addNVFileLoadJob(static_cast<VFile>(v), false);
    } else {
        // Written as v + 1 > last so that it also ends for a last of 0: after 0 the unsigned
        // counter wraps, v + 1 is 0 and the test fails, where v >= last would stay true.
        for (unsigned v = first; v + 1 > last; --v)
            addNVFileLoadJob(static_cast<VFile>(v), false);
    }
}

void CFileOpsManager::queueSecondNVFileSet() {
    recordEvent(11, mpFileOpsTask ? mpFileOpsTask->getProgramPriority() : 0);
    ListedFolders listed;
    queueRange(6296, 6299);
    queueRange(4030, 4001);
    queueRange(4060, 4031);
    addNVFileLoadJob(kSuiteAssignVFile, false);
    queueRange(6290, 6291);
    addNVFileLoadJob(4082, false);
    addNVFileLoadJob(4084, false);
    addNVFileLoadJob(4088, false);
    addNVFileLoadJob(4089, false);
    queueRange(6300, 6303);
    // The links are ready now: these loads need not wait out the pause.
    wakeFileOpsTask();
}

void CFileOpsManager::queueRegisterNVFileJobs() {
    recordEvent(12, mpFileOpsTask ? mpFileOpsTask->getProgramPriority() : 0);
    const bool edpm0 = isEDPMAcquired(0);
    const bool edpm1 = isEDPMAcquired(1);
    // A batch is one file longer than its number, since queueRange includes both ends: with 99,
    // phase 1 takes 1 to 100 and phase 2 goes on at 101. The number must stay below 999, or the
    // second range would start past its end and be walked downwards.
    const VFile batch1 = static_cast<VFile>(kPriorityRegLoad1);
    const VFile batch2 = static_cast<VFile>(kPriorityRegLoad2);
    ListedFolders listed;

    // Phase 1: the registers most likely in use.
    queueRange(4290, 4290 + batch2);
    queueRange(1, 1 + batch1);
    if (edpm0)
        queueRange(2001, 2001 + batch1);
    queueRange(4090, 4189);
    // Kept in a local because setStartUpState can set the flag meanwhile. If phase 2 read it again
    // and found it newly set, it would skip the second suite's first batches although phase 1 had
    // not queued them.
    const bool second = mSecondSuiteLogin;
    if (second) {
        queueRange(5290, 5290 + batch2);
        queueRange(1001, 1001 + batch1);
        if (edpm1)
            queueRange(3001, 3001 + batch1);
        queueRange(4190, 4289);
    }
    // Phase 2: the rest.
    queueRange(4290 + batch2 + 1, 5289);
    queueRange(1 + batch1 + 1, 1000);
    if (edpm0)
        queueRange(2001 + batch1 + 1, 3000);
    queueRange(second ? 5290 + batch2 + 1 : 5290, 6289);
    queueRange(second ? 1001 + batch1 + 1 : 1001, 2000);
    if (edpm1)
        queueRange(second ? 3001 + batch1 + 1 : 3001, 4000);
    if (!second)
        queueRange(4190, 4289);
    mRegisterJobsQueued = true;
    wakeFileOpsTask();
}

void CFileOpsManager::wakeFileOpsTask() {
    if (mpFileOpsTask != nullptr)
        mpFileOpsTask->wake();
}

void CFileOpsManager::forceFileLoad(eFileTypes type, int suite, long reg) {
    const VFile v = getVFileIndex(type, suite, reg);
    if (v < 1 || v > kLastVFile)
        return;
    // The boot's progress picks the queue. After the boot load the request is a user load. Before
    // that it is dropped until mForcedLoads is set; then a file not loaded yet goes to the NV
    // priority queue, and one already loaded goes to the user queue to be read again. Each queue
    // has its own lock, which must be passed with it.
    if (isBootLoadDone()) {
        addToQueue(mUserPriorityQueue, mUserQueueLock, v);
        return;
    }
    if (!mForcedLoads)
        return;
    if (!mVFiles[v].getNVLoaded())
        addToQueue(mNVPriorityQueue, mQueueLock, v);
    else
        addToQueue(mUserPriorityQueue, mUserQueueLock, v);
}

void CFileOpsManager::setSwitcherFullyOperational() {
    // The field-rate task and the FileOps task may both get here: once only.
    if (mFullyOperational.exchange(true))
        return;
    recordEvent(19, CAgent::kUnspecifiedEventInstance);
    // Set here as well as at kStartUpPulseEnd, so forced loads are accepted even if that
    // transition has not come.
    mForcedLoads = true;
    setFullyOperationalParam(true);
    std::string text = "SWITCHER FULLY OPERATIONAL";
    if (mConvertedFiles)
        text += "\nFile(s) Converted from Previous Version";
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
    showStatus(text);
    CMonitorRegistry::setFullyOperational();
}

void CFileOpsManager::runSwitcher() {
    CFrameMsg msg;
    msg.setOpAction(kSysConfigLoadedAction);
    msg.setSenderDID(getDevice());
    msg.setTargetDID(resourceMgrDID());
    const int result = deliverMsg(msg, 3, 0, true);
    if (result != kIOCSuccess)
        reportLine(kReportFatal,
                   "FATAL ERROR:CFileOpsManager::runSwitcher() deliver() failed with result %d\n",
                   result);
    // Reached after a failed delivery too, so the task does not keep its start-up priority. If the
    // task does not run yet, the change stays pending.
    lowerTaskPriority();
}

void CFileOpsManager::ReconfigureFrameAfterSysConfigLoad() {
    CFrameMsg msg;
    msg.setOpAction(kReconfigureAfterSysConfigAction);
    msg.setSenderDID(getDevice());
    msg.setTargetDID(resourceMgrDID());
    const int result = deliverMsg(msg, 3, 0, true);
    if (result != kIOCSuccess)
        reportLine(
            kReportError,
            "ERROR:CFileOpsManager::ReconfigureFrameAfterSysConfigLoad deliver() failed with "
            "result %d\n",
            result);
}

void CFileOpsManager::lowerTaskPriority() {
    // A quick way out for repeated calls; the exchange further down decides between two threads
    // that both get past this test.
    if (mTaskPriorityLowered || mpFileOpsTask == nullptr)
        return;
    // A thread that does not run yet has no priority to change: it is
    // applied once the task has confirmed its start.
    if (!mFileOpsTaskStarted || !mpFileOpsTask->isRunning()) {
        mPriorityLowerPending = true;
        return;
    }
    if (mTaskPriorityLowered.exchange(true))
        return;
    mPriorityLowerPending = false;
    mpFileOpsTask->setPriority(kFileOpsTaskPriority);
}

void CFileOpsManager::startNVDirtyTask() {
    // The null test comes first, so a missing task does not use up the one start. After the
    // exchange further calls return at once, whether or not the start succeeded.
    if (mpNVDirtyTask == nullptr || mNVDirtyStarted.exchange(true))
        return;
    if (mpNVDirtyTask->start(*mpNVDirtyStartEvent) == 0 ||
        !mpNVDirtyStartEvent->blockUntilComplete())
        reportLine(kReportError, "ERROR:NVDirtyTask failed to start\n");
}

// --- Dirty tracking ---

void CFileOpsManager::retryFailedSaves() {
    std::vector<VFile> failed;
    {
        std::lock_guard<std::mutex> guard(mFailedSavesLock);
        // The swap empties the shared list under the lock, and the marking then runs without it. A
        // save that fails meanwhile goes into the list for the next poll.
        failed.swap(mFailedSaves);
    }
    for (VFile v : failed)
        if (v < kNumVFiles)
            markVFileDirty(v);
}

// Callers fill in the operation and the target; the sender and the first value are set here. A
// test that is not delivered or not answered counts as not dirty, and second then keeps what the
// caller put there.
bool CFileOpsManager::deliverTest(CFrameMsg& msg, int suite, int surface, bool systemWide,
                                  bool* second) {
    msg.setSenderDID(getDevice());
    msg.setParamVal1(false);
    const int result = deliverMsg(msg, suite, surface, systemWide);
    if (result != kIOCSuccess || !msg.isOperationSuccess())
        return false;
    bool dirty = false;
    msg.getParamVal1(dirty);
    if (second) {
        bool b = false;
        msg.getParamVal2(b);
        *second = b;
    }
    return dirty;
}

void CFileOpsManager::updateNVFlags() {
    // Comes before the gate below, so failed saves are marked again even when the gate ends this
    // poll.
    retryFailedSaves();
    {
        // Only while no panel file request waits.
        CFrameMsg gate;
        gate.setOpAction(kFileRequestQueuesEmptyAction);
        gate.setSenderDID(getDevice());
        gate.setTargetDID(resourceMgrDID());
        gate.setTargetWBDIDexplicit(true);
        // Preset to not empty, so a gate that is delivered but left unanswered ends the poll as if
        // requests were waiting.
        gate.setParamVal1(false);
        const int result = deliverMsg(gate, 3, 0, true);
        if (result != kIOCSuccess) {
            reportLine(kReportError,
                       "ERROR:CFileOpsManager::updateNVFlags deliver() failed with result %d\n",
                       result);
            return;
        }
        bool empty = false;
        gate.getParamVal1(empty);
        if (!empty)
            return;
    }
    const bool edpm0 = isEDPMAcquired(0);
    const bool edpm1 = isEDPMAcquired(1);

    auto testRegisters = [this](VFile first, VFile last, eIOCOpType op, int suite) {
        for (unsigned v = first; v <= last; ++v) {
            const CVFile& f = mVFiles[v];
            CFrameMsg msg;
            msg.setOperationType(op);
            msg.setTargetDID(CDeviceID(static_cast<unsigned long>(f.getTargetDeviceID())));
            // Tells the owner which register is meant. It travels in the second value because
            // deliverTest uses the first for the answer.
            msg.setParamVal2(static_cast<long>(f.getTargetSelector()));
            msg.setTargetWBDIDexplicit(true);
            if (deliverTest(msg, suite, 0, false, nullptr))
                setDirtyFile(v);
        }
    };
    auto testOne = [this](VFile v, int suite, int surface, bool explicitTarget, bool systemWide,
                          bool* second) {
        const CVFile& f = mVFiles[v];
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeTestNVDirtyFlag);
        msg.setTargetDID(CDeviceID(static_cast<unsigned long>(f.getTargetDeviceID())));
        msg.setTargetWBDIDexplicit(explicitTarget);
        return deliverTest(msg, suite, surface, systemWide, second);
    };

    testRegisters(1, 1000, kIOCOpTypeTestNVDirtyFlag, 0);
    if (edpm0)
        testRegisters(2001, 3000, kIOCOpTypeTestEdpmNVDirtyFlag, 0);
    testRegisters(1001, 2000, kIOCOpTypeTestNVDirtyFlag, 1);
    if (edpm1)
        testRegisters(3001, 4000, kIOCOpTypeTestEdpmNVDirtyFlag, 1);
    for (VFile v : {VFile(6300), VFile(6301)})
        if (testOne(v, mVFiles[v].getSuite(), 0, false, false, nullptr))
            setDirtyFile(v);
    {
        const VFile tables[2] = {6302, 6303};
        const short cpids[2] = {2, 4};
        // i is the suite as well as the index: 6302 is asked in suite 0 with control point 2, and
        // 6303 in suite 1 with control point 4.
        for (int i = 0; i < 2; ++i) {
            const CVFile& f = mVFiles[tables[i]];
            CFrameMsg msg;
            msg.setOperationType(kIOCOpTypeTestNVDirtyFlag);
            msg.setTargetDID(CDeviceID(static_cast<unsigned long>(f.getTargetDeviceID())));
            msg.setControlPointID(cpids[i]);
            if (deliverTest(msg, i, 0, false, nullptr))
                setDirtyFile(tables[i]);
        }
    }
    // The user default registers, named like every other register.
    testRegisters(4082, 4082, kIOCOpTypeTestNVDirtyFlag, 0);
    testRegisters(4084, 4084, kIOCOpTypeTestNVDirtyFlag, 1);
    testRegisters(4090, 4189, kIOCOpTypeTestNVDirtyFlag, 0);
    testRegisters(4190, 4289, kIOCOpTypeTestNVDirtyFlag, 1);
    testRegisters(4290, 5289, kIOCOpTypeTestNVDirtyFlag, 0);
    testRegisters(5290, 6289, kIOCOpTypeTestNVDirtyFlag, 1);
    for (unsigned v = 4001; v <= 4060; ++v)
        setDirtyFileIfDirty(static_cast<VFile>(v), false, 0);
    {
        // One message answers for two files: the first value for the system configuration, the
        // second for the nodes. It bypasses deliverTest, whose false can mean clean or unanswered,
        // because an unanswered test must leave the counter as it is.
        bool nodes = false;
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeTestNVDirtyFlag);
        msg.setTargetDID(
            CDeviceID(static_cast<unsigned long>(mVFiles[kSysConfigVFile].getTargetDeviceID())));
        msg.setSenderDID(getDevice());
        msg.setParamVal1(false);
        const int result = deliverMsg(msg, 3, 0, true);
        if (result == kIOCSuccess && msg.isOperationSuccess()) {
            bool dirty = false;
            msg.getParamVal1(dirty);
            msg.getParamVal2(nodes);
            // Saved at least every fourth poll, so a change its owner did
            // not report still reaches the file; the save writes only what
            // differs from the file.
            if (dirty || mSysConfigCounter > 2) {
                setDirtyFile(kSysConfigVFile);
                mSysConfigCounter = 0;
            } else {
                // Counts clean polls: after a reset three of them raise it from 0 to 3, and the
                // fourth finds 3 > 2 and marks the file.
                ++mSysConfigCounter;
            }
            if (nodes)
                setDirtyFile(kNodesVFile);
        }
    }
    for (int i = 0; i < 4; ++i) {
        const VFile v = static_cast<VFile>(6296 + i);
        // A flag already set skips the question. i % 2 is the surface: 6296 and 6298 ask for
        // surface 0, 6297 and 6299 for surface 1.
        mPanelPrefDirty[i] =
            mPanelPrefDirty[i] || testOne(v, mVFiles[v].getSuite(), i % 2, false, false, nullptr);
        if (mPanelPrefDirty[i]) {
            mPanelPrefDirty[i] = false;
            setDirtyFile(v);
        }
    }
    // User transitions are asked on every fifth poll.
    if (mUserTransitionsCounter > 3) {
        testNVDirtyUserTransitions();
        mUserTransitionsCounter = 0;
    } else {
        ++mUserTransitionsCounter;
    }
    for (VFile v : {VFile(6290), VFile(6291)})
        if (testOne(v, mVFiles[v].getSuite(), 0, false, false, nullptr))
            setDirtyFile(v);
    if (testOne(kSuiteAssignVFile, 3, 0, true, true, nullptr))
        setDirtyFile(kSuiteAssignVFile);
    // Remote aux assignments: marked only for a changed panel that has a
    // mapping assignment.
    for (unsigned short panel = 0; panel < 40; ++panel) {
        // All forty panels share file 4089. The test stands before the assignment lookup, so the
        // lookup is made just for panels that report a change.
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeTestNVDirtyFlag);
        msg.setTargetDID(CDeviceID(static_cast<eRemAuxPanelDevice>(panel)));
        msg.setControlPointID(6);
        msg.setTargetWBDIDexplicit(false);
        if (deliverTest(msg, 3, 0, true, nullptr) && hasRemoteAuxAssignment(panel))
            setDirtyFile(4089);
    }
}

void CFileOpsManager::setDirtyFileIfDirty(VFile v, bool, short) {
    if (v >= kNumVFiles)
        return;
    // The target and the suite both come from the file's own entry, so the caller needs to know
    // nothing but the index.
    const CVFile& f = mVFiles[v];
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeTestNVDirtyFlag);
    msg.setTargetDID(CDeviceID(static_cast<unsigned long>(f.getTargetDeviceID())));
    if (deliverTest(msg, f.getSuite(), 0, false, nullptr))
        setDirtyFile(v);
}

// Decides between saving and deleting. A register file whose register is now empty is removed from
// disk and not marked; other files within the table get the dirty flag, which has them written
// back.
void CFileOpsManager::setDirtyFile(unsigned v) {
    if (v > kLastVFile) {
        reportLine(kReportError, "Error CFileOpsManager::setDirtyFile. id = %u\n", v);
        return;
    }
    CVFile& f = mVFiles[v];
    const eFileTypes type = f.getFileType();
    const bool registerFile = type == kFileTypeEmem || type == kFileTypeRmem ||
                              type == kFileTypeCueMem || type == kFileTypeEdpm;
    // The two user default registers skip the empty test and are marked even when empty. Macros
    // are not in the list, so they are marked without a test too.
    if (registerFile && v != 4082 && v != 4084) {
        int suite = 0;
        long reg = 0;
        // Deleting needs two answers: the index must translate to a register, and the owner must
        // confirm that it is empty. If either is lacking, as with an owner that does not answer,
        // the file is marked dirty instead.
        if (getSuiteAndRegFromVFile(static_cast<VFile>(v), suite, reg) &&
            isRegisterEmpty(static_cast<VFile>(v), reg, suite)) {
            // An emptied register leaves the disk instead of being saved empty.
            plat::deleteFile(f.getFileNameA());
            plat::deleteFile(f.getFileNameB());
            return;
        }
    }
    f.setDirty(true);
    // Counts marks rather than files: a file marked twice adds two.
    mDirtyMarks.fetch_add(1);
}
