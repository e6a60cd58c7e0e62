/*
 * Hands macro run requests from the threads that make them to one task, which passes them to the
 * surface's player in the order they came. The put calls fill a FIFO; playMacroTask waits in
 * getEntry and makes one player call at a time, so a request waits until the call before it has
 * returned. Runs of numbered macros are also reported, taken or refused, to a ring of recent
 * events with its own mutex. Stopping sets mStopping first and then queues a stop entry, because a
 * reader waiting on the FIFO would not notice the flag.
 */
#include "macros/MacroPlayTask.h"

#include <cstdio>
#include <cstring>

#include "runtime/DeltaTime.h"
#include "runtime/Fieldinterrupt.h"
#include "runtime/MainFrameThreads.h"
#include "runtime/ReportLine.h"

CDebugLogEntryMacro::CDebugLogEntryMacro(int index)
    : CDebugLogEntryIF(index), mEvent(-1), mValue(0), mFieldCount(0) {}

// Copies the text before its pointer goes to setEventDesc, so the caller's buffer may go away
// afterwards. A null text is stored as an empty one.
bool CDebugLogEntryMacro::assignEvent(const char* text, int event, CStampedTimer& timer,
                                      int value) {
    mText = text ? text : "";
    setEventDesc(mText.c_str());
    mEvent = event;
    setTimeStampMSec(timer.timerMS());
    mFieldCount = CFieldInterrupt::getFieldCount();
    mValue = value;
    setValid(true);
    return true;
}

void CDebugLogEntryMacro::releaseEvent() {
    mEvent = -1;
    setTimeStampMSec(0);
    mFieldCount = 0;
    setValid(false);
}

const char* CDebugLogEntryMacro::getEventIDStr(int event) {
    // The order must follow eMacroEvents, whose values index this table: 3 gives "Macro Play". The
    // -1 that releaseEvent leaves behind falls to the invalid text.
    static const char* const kNames[] = {
        "Macro Queued",
        "Macro Queue Failed",
        "Macro Read Queue",
        "Macro Play",
        "Macro Play Failed",
        "Macro Complete",
        "Macro Record",
        "Macro Record Stop",
        "Que Pre-Attached, Start Recording",
        "Recording Attached, Record Msg",
        "Que Post-Attached, Stop Recording",
        "Deque Post-Attached, Play Recorded",
    };
    if (event < 0 || event >= static_cast<int>(sizeof kNames / sizeof kNames[0]))
        return "Macro Invalid Event ID";
    return kNames[event];
}

bool CDebugLogEntryMacro::getEventStr(std::string& text, bool verbose) {
    text.clear();
    if (!isValid())
        return false;
    // Field count 120, an empty text, kMacroEvtPlay and value 3 read as "[120]   Macro Play ID:3",
    // before any links.
    text = "[" + std::to_string(mFieldCount) + "]  " + mText + " " + getEventIDStr(mEvent) +
           " ID:" + std::to_string(mValue);
    appendLinks(text, verbose);
    return true;
}

CDebugLogMacro::CDebugLogMacro(int entries, const char* name)
    : CDebugLogIF(entries, name),
      mMutexName(std::string(name ? name : "") + "Mutex"),
      mMutex(false, mMutexName.c_str()) {
    buildCircularBuffer(entries);
}

CDebugLogEntryIF* CDebugLogMacro::createDebugEntryObject(int index) {
    return new CDebugLogEntryMacro(index);
}

bool CDebugLogMacro::reportEvent(const char* text, eMacroEvents event, int value) {
    if (!isLoggingOn())
        return false;
    float stamp = 0;
    return logEvent(text, event, stamp, value);
}

bool CDebugLogMacro::logEvent(const char* text, eMacroEvents event, float& timeStamp, int value) {
    // Filling the entry and reading back its stamp happen under one lock, as requesting threads
    // and the play task write to the same ring. timeStamp keeps its old value when the entry
    // refuses the event.
    CSyncLock guard(mMutex);
    return writeNewEvent([&](CDebugLogEntryIF& entry) {
        if (!entry.assignEvent(text, event, getStampedTimer(), value))
            return false;
        timeStamp = entry.getTimeStampMSec();
        return true;
    });
}

namespace {

// Room for the capacity and the stop entry, with each message's own header.
long fifoBytes(int capacity) {
    // A capacity of 10 makes room for 11 entries: where an entry takes 48 bytes, that is 11 * 80 +
    // 64 = 944 bytes.
    return static_cast<long>((capacity + 1) * (sizeof(SMacroQueueEntry) + 32) + 64);
}

}  // namespace

CMacroQueue::CMacroQueue(int capacity, CDebugLogMacro* log) : mCapacity(capacity), mpLog(log) {
    if (mFifo.open(fifoBytes(capacity)) != 0)
        reportLine(kReportError, "ERROR: CMacroQueue could not open its FIFO\n");
    mFifo.setTimeout(-1);
}

bool CMacroQueue::push(const SMacroQueueEntry& entry) {
    // The entry travels as raw bytes, so SMacroQueueEntry must stay free of members that own
    // memory, such as strings. A partial write counts as a failure.
    return mFifo.push(reinterpret_cast<const char*>(&entry), sizeof entry) ==
           static_cast<long>(sizeof entry);
}

bool CMacroQueue::put(int macro, short cpid, eMacroAttachmentType type, bool attached) {
    if (isFull()) {
        std::printf("  *** CMacroQueue::put(#%d) fifo full\n", macro + 1);
        if (mpLog)
            mpLog->reportEvent("", kMacroEvtQueueFailed, macro + 1);
        return false;
    }
    // Reported before the push, so the task's own read event cannot get ahead of it in the log.
    if (mpLog)
        mpLog->reportEvent("", kMacroEvtQueued, macro + 1);
    SMacroQueueEntry entry;
    entry.macro = macro;
    entry.cpid = cpid;
    entry.type = type;
    entry.attached = attached;
    entry.queuedAt = CFieldInterrupt::getFieldCount();
    return push(entry);
}

bool CMacroQueue::put(short cpid, unsigned long reg, unsigned short keyframe) {
    if (isFull()) {
        std::printf("  *** CMacroQueue::put(Reg%lu Kf%u) fifo full\n", reg,
                    static_cast<unsigned>(keyframe));
        return false;
    }
    SMacroQueueEntry entry;
    entry.cpid = cpid;
    // This flag makes the task go by reg and keyframe; macro stays at its default 0 and is not
    // looked at.
    entry.embedded = true;
    entry.reg = reg;
    entry.keyframe = keyframe;
    entry.queuedAt = CFieldInterrupt::getFieldCount();
    return push(entry);
}

void CMacroQueue::putStop() {
    SMacroQueueEntry entry;
    entry.stop = true;
    push(entry);
}

bool CMacroQueue::getEntry(SMacroQueueEntry& entry) {
    SMacroQueueEntry got;
    // Popped into a local, so a failed read leaves the caller's entry as it was.
    if (mFifo.pop(reinterpret_cast<char*>(&got), sizeof got) != static_cast<long>(sizeof got))
        return false;
    entry = got;
    return true;
}

bool CMacroQueue::get(int& macro, short& cpid, eMacroAttachmentType& type, bool& attached,
                      bool& embedded, unsigned long& reg, unsigned short& keyframe) {
    SMacroQueueEntry entry;
    // A stop entry also gives false, and this call uses it up.
    if (!getEntry(entry) || entry.stop)
        return false;
    macro = entry.macro;
    cpid = entry.cpid;
    type = static_cast<eMacroAttachmentType>(entry.type);
    attached = entry.attached;
    embedded = entry.embedded;
    reg = entry.reg;
    keyframe = entry.keyframe;
    return true;
}

namespace {

std::string logName(SuiteIDType suite) {
    return std::string("Macro Log") + (suite == kSuite2 ? "2" : "1");
}

}  // namespace

CMacroPlayTask::CMacroPlayTask(const char* name, SuiteIDType suite, CtrlSurfaceIndex surface,
                               CMacroPlayIF* player)
    : CTask(name, kSendEMemTriggerTaskPriority, 0, 100000, 1000, 5000, 5000),
      mSuite(suite),
      mSurface(surface),
      mpPlayer(player),
      mLog(kLogEntries, logName(suite).c_str()),
      mQueue(CMacroQueue::kCapacity, &mLog) {}

CMacroPlayTask::~CMacroPlayTask() {
    // Before the queue the thread reads goes.
    CThread::stop();
}

void CMacroPlayTask::localStop() {
    mStopping = true;
    mQueue.putStop();
    CTask::localStop();
}

void CMacroPlayTask::run() {
    signalStarted();
    playMacroTask();
    checkStopped(0);
}

void CMacroPlayTask::playMacroTask() {
    while (!mStopping) {
        SMacroQueueEntry entry;
        if (!mQueue.getEntry(entry))
            continue;
        // Once mStopping is set, run requests still queued ahead of the stop entry are dropped
        // unplayed.
        if (entry.stop || mStopping)
            break;
        if (mpPlayer == nullptr)
            continue;
        if (entry.embedded)
            mpPlayer->processPlayEmbeddedMacro(entry.reg, entry.keyframe, entry.cpid);
        else
            mpPlayer->processPlayMacroID(entry.macro, entry.cpid,
                                         static_cast<eMacroAttachmentType>(entry.type),
                                         entry.attached);
    }
}
