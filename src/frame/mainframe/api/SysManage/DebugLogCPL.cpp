/*
 * Records the processing of CPL messages as transactions in the ring log and times them.
 * reportStartTransaction gives out an id and takes a slot in mOpen for the calling thread;
 * reportEvent then adds steps to that thread's innermost open transaction, and reportComplete
 * closes it, writes its duration and updates the running totals and the maximum per message kind.
 * The slots, totals and maxima are shared between threads and guarded by the base's ring lock,
 * which is recursive because these methods hold it while logEvent takes it again. A transaction
 * has to be completed on the thread that started it, since slots are found by thread id.
 */
#include "frame/mainframe/api/SysManage/DebugLogCPL.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/FrameMsg.h"
#include "panellink/CPIFileData.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"
#include "panellink/IssueMgrTask.h"
#include "runtime/DeltaTime.h"
#include "runtime/ReportLogTask.h"
#include "runtime/menutree.h"

namespace {

// The names of events 0 to 58; the groups of four stand for another suite,
// suite 0, suite 1 and the system.
const char* const kEventNames[] = {
    "Cpl Rxd",
    "PID MapLookup Success",
    "PID MapLookup Success",
    "PID MapLookup Success",
    "PID MapLookup Success",
    "PID MapLookup Fail   ",
    "PID MapLookup Fail   ",
    "PID MapLookup Fail   ",
    "PID MapLookup Fail   ",
    "Event MapLookup Success",
    "Event MapLookup Success",
    "Event MapLookup Success",
    "Event MapLookup Success",
    "Event MapLookup Fail",
    "Event MapLookup Fail",
    "Event MapLookup Fail",
    "Event MapLookup Fail",
    "List MapLookup Success",
    "List MapLookup Success",
    "List MapLookup Success",
    "List MapLookup Success",
    "List MapLookup Fail",
    "List MapLookup Fail",
    "List MapLookup Fail",
    "List MapLookup Fail",
    "CPL Processing Complete",
    "CPL Processing Fail",
    "CPL Issue Subscription",
    "Issue Pid Subs Lookup Fail",
    "Issue Pid Subs Lookup Succeed",
    "Issue Pid Subs Lookup Fail",
    "Issue Pid Subs Lookup Succeed",
    "Issue Pid Subs Lookup Fail",
    "Issue Pid Subs Lookup Succeed",
    "Issue Pid Subs Lookup Fail",
    "Issue Pid Subs Lookup Succeed",
    "Issue List Subs Lookup Fail",
    "Issue List Subs Lookup Succeed",
    "Issue List Subs Lookup Fail",
    "Issue List Subs Lookup Succeed",
    "Issue List Subs Lookup Fail",
    "Issue List Subs Lookup Succeed",
    "Issue List Subs Lookup Fail",
    "Issue List Subs Lookup Succeed",
    "Issue Processing Complete ",
    "Issue Processing Fail",
    "Rx Mail ",
    "Rx Broadcast Mail ",
    "Mail Lookup Fail",
    "Mail Lookup Succeed",
    "Suite1 Mail Lookup Fail",
    "Suite1 Mail Lookup Succeed",
    "Suite2 Mail Lookup Fail",
    "Suite2 Mail Lookup Succeed",
    "Sys Mail Lookup Fail",
    "Sys Mail Lookup Succeed",
    "Mail Complete",
    "Mail Complete Fail",
    "Cpl Delayed In Attached Macro",
};
constexpr int kNumEventNames = static_cast<int>(sizeof kEventNames / sizeof kEventNames[0]);
// This catches a wrong number of names, not a wrong order: a new event's name must also stand at
// the index equal to its enum value.
static_assert(kNumEventNames == kCplDelayedInAttachedMacro + 1, "one name per event");

// Place of a suite within a group of four: another suite, suite 0, suite 1, system.
int suiteSlot(SuiteIDType suite) {
    switch (static_cast<int>(suite)) {
        case 0:
            return 1;
        case 1:
            return 2;
        case 3:
            return 3;
        // Anything but 0, 1 and 3 counts as another suite, 2 included, so the result stays within
        // 0 to 3 and can be added to an event number.
        default:
            return 0;
    }
}

// The arithmetic is done in double, because a float holds about seven digits and would round large
// tick counts. At a frequency of 1000000 per second, 2500 ticks give 2.5 ms.
float ticksToMs(uint64_t ticks) {
    return static_cast<float>(static_cast<double>(ticks) * 1000.0 /
                              static_cast<double>(CDeltaTime::mFrequency));
}

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    // Output beyond 255 characters is cut. getStr appends file names and operation names directly
    // to the string, so they do not count against this limit.
    char text[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    return text;
}

// The part every record of a CPL message shares.
template <class M>
void takeMessage(CDebugCplMsgData& d, const M& m) {
    d.mValid = true;
    // The default constructor leaves a record internal; clearing the flag makes getStr and the
    // assignment go by mToken instead of mInternalKind.
    d.mInternal = false;
    d.mToken = static_cast<uint32_t>(m.getMsgToken());
    d.mControlPointID = m.getControlPointID();
    d.mDevice = static_cast<uint32_t>(m.getDevice());
}

}  // namespace

// ---- Message data -------------------------------------------------------------

CDebugCplMsgData::CDebugCplMsgData()
    : mValid(false),
      mControlPointID(-1),
      mDevice(0),
      mInternal(true),
      mInternalKind(kNotInternal),
      mToken(0),
      mId(0),
      mSecond(0),
      mListAction(0),
      mListItemID(0),
      mFileName{} {}

CDebugCplMsgData::CDebugCplMsgData(const CPISetData& data) : CDebugCplMsgData() {
    takeMessage(*this, data);
    mId = static_cast<uint32_t>(data.getPID());
    // mSecond has no fixed meaning: it is the value type here and the list number in the two list
    // constructors. getStr does not print it.
    mSecond = static_cast<uint32_t>(data.getValueType());
}

CDebugCplMsgData::CDebugCplMsgData(const CpiEventData& event) : CDebugCplMsgData() {
    takeMessage(*this, event);
    mId = static_cast<uint32_t>(event.getEid());
}

CDebugCplMsgData::CDebugCplMsgData(const CpiSetList& list) : CDebugCplMsgData() {
    takeMessage(*this, list);
    mId = static_cast<uint32_t>(list.getListID());
    mSecond = list.getListNumber();
    mListAction = static_cast<uint32_t>(list.getAction());
    mListItemID = static_cast<uint32_t>(list.getItemID());
}

CDebugCplMsgData::CDebugCplMsgData(const CPIFileData& file) : CDebugCplMsgData() {
    takeMessage(*this, file);
    mId = static_cast<uint32_t>(file.getFileType());
    // snprintf cuts a longer name to the array and still ends it with a zero, which the printing
    // in getStr relies on.
    std::snprintf(mFileName, sizeof mFileName, "%s", file.getFileName().c_str());
}

CDebugCplMsgData::CDebugCplMsgData(const CFrameMsg& msg) : CDebugCplMsgData() {
    mValid = true;
    mInternalKind = kFrameMsg;
    mControlPointID = msg.getControlPointID();
    // The target DID is converted to a CCPLDeviceID first, so that mDevice holds the same kind of
    // id as in the CPL message records.
    mDevice = static_cast<uint32_t>(CCPLDeviceID(msg.getTargetDID()).getID());
    mId = static_cast<uint32_t>(msg.getOperationType());
}

CDebugCplMsgData::CDebugCplMsgData(unsigned short pid, unsigned long did, short cpid)
    : CDebugCplMsgData() {
    mValid = true;
    mInternalKind = kPidSubs;
    mControlPointID = cpid;
    mDevice = static_cast<uint32_t>(did);
    mId = pid;
}

CDebugCplMsgData::CDebugCplMsgData(eListIDType lid, unsigned short listNumber, unsigned long did,
                                   short cpid)
    : CDebugCplMsgData() {
    mValid = true;
    mInternalKind = kListSubs;
    mControlPointID = cpid;
    mDevice = static_cast<uint32_t>(did);
    mId = static_cast<uint32_t>(lid);
    mSecond = listNumber;
}

CDebugCplMsgData::CDebugCplMsgData(const CDebugCplMsgData& o) : CDebugCplMsgData() {
    *this = o;
}

CDebugCplMsgData& CDebugCplMsgData::operator=(const CDebugCplMsgData& o) {
    if (this == &o)
        return *this;
    // Copying is selective: internal records with a kind and messages with token 5, 6 or 32 are
    // taken over, anything else becomes an empty record. The copy constructor goes through here
    // too, as do the copies kept in ring entries and open slots. A file record with token 2 or 7
    // therefore prints its name from the original, as the monitoring line in
    // reportStartTransaction does, but not from the log.
    const bool kept = o.mValid && (o.mInternal ? o.mInternalKind != kNotInternal
                                               : o.mToken == 5 || o.mToken == 6 || o.mToken == 32);
    if (kept)
        copyFields(o);
    else
        copyFields(CDebugCplMsgData());
    return *this;
}

// Copies without the selection made in operator=. A member added to the record has to be added
// here as well, or copies would keep the default value.
void CDebugCplMsgData::copyFields(const CDebugCplMsgData& o) {
    mValid = o.mValid;
    mControlPointID = o.mControlPointID;
    mDevice = o.mDevice;
    mInternal = o.mInternal;
    mInternalKind = o.mInternalKind;
    mToken = o.mToken;
    mId = o.mId;
    mSecond = o.mSecond;
    mListAction = o.mListAction;
    mListItemID = o.mListItemID;
    std::memcpy(mFileName, o.mFileName, sizeof mFileName);
}

// Appends to the text rather than replacing it, so callers can put their own prefix in front.
void CDebugCplMsgData::getStr(std::string& text, bool cpid) const {
    text += format(" DID:0x%x", static_cast<unsigned>(mDevice));
    if (mInternal) {
        switch (mInternalKind) {
            case kPidSubs:
                // Ids are kept as unsigned 32-bit values but shown as signed 16-bit ones, so a
                // stored 0xFFFF reads as -1. List ids are printed unsigned.
                text += format("Subs PID:%d", static_cast<int>(static_cast<int16_t>(mId)));
                break;
            case kListSubs:
                text += format("Subs LID:%u", static_cast<unsigned>(mId));
                break;
            case kFrameMsg:
                text += " ";
                text += CFrameMsg::getIOCOpType(static_cast<eIOCOpType>(mId));
                break;
            default:
                break;
        }
    } else {
        switch (mToken) {
            case 2:
                text += std::string(" Load ") + mFileName;
                break;
            case 5:
                text += format(" EID:%d", static_cast<int>(static_cast<int16_t>(mId)));
                break;
            case 6:
                text += format(" PID:%d", static_cast<int>(static_cast<int16_t>(mId)));
                break;
            case 7:
                text += std::string(" Save ") + mFileName;
                break;
            case 32:
                text += format(" LID:%u", static_cast<unsigned>(mId));
                break;
            default:
                break;
        }
    }
    if (cpid)
        text += format(" CPID:%d", static_cast<int>(mControlPointID));
}

// ---- Entry --------------------------------------------------------------------

CDebugLogEntryCPL::CDebugLogEntryCPL(int index)
    : CDebugLogEntryIF(index),
      mDesc{},
      mEventID(kCplInvalidTransEvent),
      mDuration(-1),
      mFieldStamp(0),
      mTransStart(false) {}

// The form with a plain int event, as declared in the base. The cast to the enum selects the
// overload below; without it the call would come back here.
bool CDebugLogEntryCPL::assignEvent(const char* desc, int event, short transId,
                                    CStampedTimer& timer, bool start, CDebugCplMsgData* data) {
    return assignEvent(desc, static_cast<eCplTransactionEvents>(event), transId, timer, start,
                       data);
}

bool CDebugLogEntryCPL::assignEvent(const char* desc, eCplTransactionEvents event, short transId,
                                    CStampedTimer&, bool start, CDebugCplMsgData* data) {
    // The base keeps just the pointer passed to setEventDesc, so the text is copied into the entry
    // first and stays readable after the caller's string is gone. A null description becomes
    // empty.
    std::snprintf(mDesc, sizeof mDesc, "%s", desc ? desc : "");
    setEventDesc(mDesc);
    mEventID = event;
    setTransID(transId);
    mTransStart = start;
    mDuration = -1;
    mMsgData = data ? *data : CDebugCplMsgData();
    setValid(true);
    return true;
}

// The description and message data stay behind, which is why the text methods check isValid before
// reading them. The next assignEvent overwrites both.
void CDebugLogEntryCPL::releaseEvent() {
    mEventID = kCplInvalidTransEvent;
    setTransID(-1);
    setTimeStampMSec(0);
    mFieldStamp = 0;
    mDuration = -1;
    mTransStart = false;
    setValid(false);
}

bool CDebugLogEntryCPL::getTransDuration(float& out) {
    out = mDuration;
    return mDuration >= 0;
}

bool CDebugLogEntryCPL::setTransDuration(float duration) {
    // -1 is the one mark for no duration; other negative values are folded into it. Zero counts as
    // a completed transaction, so the tests elsewhere use >= 0.
    mDuration = duration < 0 ? -1 : duration;
    return true;
}

bool CDebugLogEntryCPL::getEventStr(std::string& text, bool links) {
    text.clear();
    bool any = false;
    if (isValid()) {
        text += format("XID:%d[%u]  %s %s", static_cast<int>(getTransID()),
                       static_cast<unsigned>(mFieldStamp), getEventDesc(),
                       CDebugLogCPL::getEventStr(mEventID));
        mMsgData.getStr(text, true);
        if (mDuration >= 0)
            text += format("  Trans Completed in %.1f uS\n", mDuration);
        any = true;
    }
    // appendLinks has to stand on the left: with the operands swapped, || would skip it for a
    // valid entry and the links would be lost.
    return appendLinks(text, links) || any;
}

float CDebugLogEntryCPL::getXactionReport(std::string& text) {
    text.clear();
    // Start and step entries carry no duration, so they give no text and add 0 to the total that
    // CDebugLogIF::getXactionReport sums in microseconds.
    if (!isValid() || mDuration < 0)
        return 0;
    text += format("[%u] ", static_cast<unsigned>(mFieldStamp));
    mMsgData.getStr(text, true);
    text += format(" exec time: %.1f uS\n", mDuration);
    return mDuration;
}

// ---- Log ----------------------------------------------------------------------

CDebugLogCPL::CDebugLogCPL(int count, std::string& name, CIssueMgrTask* task)
    : CDebugLogCPL(count, name.c_str(), task) {}

CDebugLogCPL::CDebugLogCPL(int count, const char* name, CIssueMgrTask* task)
    : CDebugLogIF(count, name),
      mSuite(static_cast<SuiteIDType>(3)),
      mpIssueMgrTask(task),
      mOpenOrder(0),
      mLastStopField(0),
      mTotalTransactions(0),
      mAccumProcMs(0) {
    mMax[kMaxParam].name = "Param";
    mMax[kMaxEvent].name = "Event";
    mMax[kMaxSetList].name = "Set List";
    mMax[kMaxSubs].name = "Subs";
    // Must run here and not in the base constructor, since the virtual createDebugEntryObject
    // resolves to this class only once the base is complete. It should run once: a second call
    // would replace the ring without freeing the first.
    buildCircularBuffer(count);
}

CDebugLogCPL::~CDebugLogCPL() {}

// The ring owns the entry and the base destructor deletes it. logEvent and getEntries cast entries
// to CDebugLogEntryCPL without a check, so no other type may be returned.
CDebugLogEntryIF* CDebugLogCPL::createDebugEntryObject(int index) {
    return new CDebugLogEntryCPL(index);
}

const char* CDebugLogCPL::getEventStr(int event) {
    return event >= 0 && event < kNumEventNames ? kEventNames[event] : "Invalid Cpl TransEvent ID";
}

// A token's block holds eight events: four successes, then four failures, each four in suiteSlot
// order. Token 5 with a nonzero status and suite 1 gives kCplEventMapLookupSuccess + 4 + 2. Other
// tokens have no block and yield the invalid event, which the calling reportEvent turns into
// false.
int CDebugLogCPL::deriveTransactionEventID(int token, int status, SuiteIDType suite) {
    int block;
    switch (token) {
        case 6:
            block = kCplPidMapLookupSuccess;
            break;
        case 5:
            block = kCplEventMapLookupSuccess;
            break;
        case 32:
            block = kCplListMapLookupSuccess;
            break;
        default:
            return kCplInvalidTransEvent;
    }
    return block + (status == 0 ? 0 : 4) + suiteSlot(suite);
}

// Mail events alternate, failure first, in pairs ordered by suiteSlot. Suite 1 is slot 2, so a
// failure gives kMailLookupFail + 4 and status 0 gives kMailLookupFail + 5.
int CDebugLogCPL::deriveMailEventID(int status, SuiteIDType suite) {
    return kMailLookupFail + 2 * suiteSlot(suite) + (status == 0 ? 1 : 0);
}

bool CDebugLogCPL::shouldEventBeLogged(int event) const {
    // With logging off, the three final failures are still recorded while the failure switch is
    // on. Failed lookups are not among them, so they disappear together with the ordinary steps.
    if (isLoggingOn())
        return true;
    return areFailsLogged() && (event == kCplProcessingFail || event == kIssueProcessingFail ||
                                event == kMailCompleteFail);
}

CDebugLogCPL::eMaxKind CDebugLogCPL::maxKindOf(uint32_t token) {
    switch (token) {
        case 6:
            return kMaxParam;
        case 5:
            return kMaxEvent;
        case 32:
            return kMaxSetList;
        default:
            return kNoMax;
    }
}

// One thread can have several transactions open at once. The highest order number is the one
// started last, so with orders 4 and 7 open, 7 is returned and 4 comes back into view once 7 is
// completed. Null means the thread has no slot. The caller must hold the ring lock, as the slot
// can be changed by others after it is released.
CDebugLogCPL::Open* CDebugLogCPL::openOfThisThread() {
    const std::thread::id me = std::this_thread::get_id();
    Open* innermost = nullptr;
    for (Open& o : mOpen) {
        if (o.used && o.thread == me && (!innermost || o.order > innermost->order))
            innermost = &o;
    }
    return innermost;
}

bool CDebugLogCPL::logEvent(const char* desc, int event, bool start, const CDebugCplMsgData& data,
                            short transId, float elapsedMs, float durationUs) {
    // assignEvent takes a pointer to non-const data, hence the local copy.
    CDebugCplMsgData copy = data;
    const uint32_t field = mLastStopField;
    return writeNewEvent([&](CDebugLogEntryIF& entry) {
        auto& cpl = static_cast<CDebugLogEntryCPL&>(entry);
        cpl.assignEvent(desc, static_cast<eCplTransactionEvents>(event), transId, getStampedTimer(),
                        start, &copy);
        // These three come after assignEvent, which resets the duration to -1 and would wipe out a
        // value set earlier. The time stamp is the time since the transaction's start, not a clock
        // time.
        cpl.setTimeStampMSec(elapsedMs);
        cpl.setFieldStamp(field);
        cpl.setTransDuration(durationUs);
        return true;
    });
}

short CDebugLogCPL::reportStartTransaction(const char* desc, eCplTransactionEvents event,
                                           const CDebugCplMsgData& data) {
    std::lock_guard<std::recursive_mutex> guard(getRingLock());
    // Read after the lock is taken, so waiting for another thread does not count as processing
    // time.
    const uint64_t now = CDeltaTime::readCounter();
    const eMaxKind kind = data.mInternal ? kNoMax : maxKindOf(data.mToken);
    // There is one record per kind, not per transaction, so a second start of the same kind
    // replaces the running values. The maximum is not affected, because reportComplete measures
    // from the open slot; startTicks feeds the Running lines of getMaxTimesStr.
    if (kind != kNoMax) {
        MaxTime& m = mMax[kind];
        m.running = true;
        m.startTicks = now;
        m.currentId = data.mId;
        m.currentDevice = data.mDevice;
    }
    const short id = getNextTransactionID(getCurrentTransID());
    setCurrentTransID(id);
    if (isMonitoringOn()) {
        std::string text;
        data.getStr(text, false);
        std::printf("RX CPL: %s\n", text.c_str());
    }
    // A transaction with no free slot is logged but not timed.
    for (Open& o : mOpen) {
        // The slot is taken whether or not the event is logged, so totals and maxima go on with
        // logging off. It stays taken until reportComplete runs on this thread.
        if (!o.used) {
            o.used = true;
            o.thread = std::this_thread::get_id();
            o.order = ++mOpenOrder;
            o.startTicks = now;
            o.transId = id;
            o.data = data;
            break;
        }
    }
    if (shouldEventBeLogged(event))
        logEvent(desc, event, true, data, id, 0, -1);
    ++mTotalTransactions;
    return id;
}

bool CDebugLogCPL::reportEvent(const char* desc, eCplTransactionEvents event) {
    std::lock_guard<std::recursive_mutex> guard(getRingLock());
    if (!shouldEventBeLogged(event))
        return false;
    Open* open = openOfThisThread();
    // An event reported before the first transaction gets id 0 instead of the initial -1.
    if (getCurrentTransID() < 0)
        setCurrentTransID(getNextTransactionID(-1));
    // Without an open slot the event is filed under the most recently issued id, with an empty
    // message record and an elapsed time of 0.
    const short id = open ? open->transId : getCurrentTransID();
    const float elapsed = open ? ticksToMs(CDeltaTime::readCounter() - open->startTicks) : 0;
    return logEvent(desc, event, false, open ? open->data : CDebugCplMsgData(), id, elapsed, -1);
}

bool CDebugLogCPL::reportEvent(const char* desc, int token, int status, SuiteIDType suite) {
    const int event = deriveTransactionEventID(token, status, suite);
    if (event == kCplInvalidTransEvent)
        return false;
    return reportEvent(desc, static_cast<eCplTransactionEvents>(event));
}

bool CDebugLogCPL::reportMailEvent(const char* desc, int status, SuiteIDType suite) {
    return reportEvent(desc, static_cast<eCplTransactionEvents>(deriveMailEventID(status, suite)));
}

bool CDebugLogCPL::reportComplete(const char* desc, eCplTransactionEvents event) {
    std::lock_guard<std::recursive_mutex> guard(getRingLock());
    const uint64_t now = CDeltaTime::readCounter();
    Open* open = openOfThisThread();
    float us = -1;
    CDebugCplMsgData data;
    short id = getCurrentTransID();
    if (open) {
        // Microseconds from here on, while MaxTime and the totals are in milliseconds: 1500 us add
        // 1.5 to mAccumProcMs.
        us = ticksToMs(now - open->startTicks) * 1000.0f;
        data = open->data;
        id = open->transId;
        // Data and id were copied above because a freed slot may be reused. From here on open is
        // tested for null but no longer read through.
        open->used = false;
        mAccumProcMs += us / 1000.0f;
    }
    // Has to come before logEvent, which stamps the entry with this value. Later start and step
    // entries carry it too, until the next completion.
    mLastStopField = CReportLogTask::getFieldCount();
    bool logged = false;
    if (shouldEventBeLogged(event))
        logged = logEvent(desc, event, false, data, id, us < 0 ? 0 : us / 1000.0f, us);
    // Without a slot there is no measured time, so the totals and maxima are left alone; the
    // completion itself may still have been logged.
    if (!open)
        return logged;

    const eMaxKind kind = data.mInternal ? kNoMax : maxKindOf(data.mToken);
    if (kind == kNoMax)
        return logged;
    MaxTime& m = mMax[kind];
    m.running = false;
    m.currentMs = us / 1000.0f;
    m.currentId = data.mId;
    m.currentDevice = data.mDevice;
    // A strict comparison: on a tie the earlier id and device are kept.
    if (m.maxMs < m.currentMs) {
        m.maxMs = m.currentMs;
        m.maxId = m.currentId;
        m.maxDevice = m.currentDevice;
    }
    if (m.currentMs >= kCplProcessTimingThresholdmSecs) {
        // Both tables are indexed by kind, so their order must follow kMaxParam, kMaxEvent and
        // kMaxSetList. The line is printed even when logging is off.
        static const char* const kLead[] = {
            "CPL Param time: ", "CPL Event time: ", "CPL Set List time: "};
        static const char* const kIdTag[] = {" PID: ", " EID: ", " LID: "};
        std::printf("%s%.3f mS%s%u DID:0x%x\n", kLead[kind], m.currentMs, kIdTag[kind],
                    static_cast<unsigned>(m.currentId), static_cast<unsigned>(m.currentDevice));
    }
    return logged;
}

// Closes the running Subs measurement. maxKindOf does not yield kMaxSubs, so message transactions
// leave this record alone and it is timed from its own startTicks. A repeated call returns early,
// because the first one cleared running.
void CDebugLogCPL::checkSubsTime() {
    std::lock_guard<std::recursive_mutex> guard(getRingLock());
    MaxTime& m = mMax[kMaxSubs];
    if (!m.running)
        return;
    m.running = false;
    m.currentMs = ticksToMs(CDeltaTime::readCounter() - m.startTicks);
    if (m.maxMs < m.currentMs)
        m.maxMs = m.currentMs;
}

void CDebugLogCPL::clearLog() {
    // Held over both halves, so no thread can add an event between emptying the ring and resetting
    // the maxima.
    std::lock_guard<std::recursive_mutex> guard(getRingLock());
    CDebugLogIF::clearLog();
    for (MaxTime& m : mMax) {
        m.currentId = m.maxId = 0;
        m.currentDevice = m.maxDevice = 0xFFFFFFFFu;
        m.maxMs = 0;
        // A measurement in progress keeps its running flag and start, and open slots are not
        // touched, so a transaction under way is still completed and counted.
        if (!m.running)
            m.currentMs = 0;
    }
    // Clearing also prints the totals one last time before they go back to zero.
    dumpRunningTotals();
}

void CDebugLogCPL::getMaxTimesStr(std::string& text) const {
    std::lock_guard<std::recursive_mutex> guard(getRingLock());
    // Suites are shown counting from 1, so the initial value 3 appears as "4:".
    const int suite = static_cast<int>(mSuite) + 1;
    const uint64_t now = CDeltaTime::readCounter();
    for (int k = 0; k < kNumMax; ++k) {
        const MaxTime& m = mMax[k];
        const float runningMs = m.running ? ticksToMs(now - m.startTicks) : 0;
        // Until a kind has a maximum, this line is all it shows, even while a measurement is
        // running.
        if (m.maxMs <= 0) {
            text += format("%d: Max %s time is 0\n", suite, k == kMaxSetList ? "Set List" : m.name);
            continue;
        }
        switch (k) {
            case kMaxParam:
            case kMaxEvent:
                if (m.running)
                    text += format("%d: Curr %s (%d, 0x%x) Time = %.3f mS Running\n", suite, m.name,
                                   static_cast<int>(static_cast<int16_t>(m.currentId)),
                                   static_cast<unsigned>(m.currentDevice), runningMs);
                if (k == kMaxParam)
                    text += format("%d: Max Param (%d, 0x%x) Time = %.3f mS %.3f mS\n", suite,
                                   static_cast<int>(static_cast<int16_t>(m.maxId)),
                                   static_cast<unsigned>(m.maxDevice), m.maxMs, m.maxMs);
                else
                    text += format("%d: Max Event (%d, 0x%x) Time = %.3f mS\n", suite,
                                   static_cast<int>(static_cast<int16_t>(m.maxId)),
                                   static_cast<unsigned>(m.maxDevice), m.maxMs);
                break;
            case kMaxSetList:
                if (m.running)
                    text += format("%d: Curr setList (%u, 0x%x) Time = %.3f mS Running\n", suite,
                                   static_cast<unsigned>(m.currentId),
                                   static_cast<unsigned>(m.currentDevice), runningMs);
                text += format("%d: Max Set List Time = %.3f mS\n", suite, m.maxMs);
                break;
            default:
                if (m.running)
                    text += format("%d: Curr Subs   Time = %.3f mS Running\n", suite, runningMs);
                text += format("%d: Max Subs   Time = %.3f mS\n", suite, m.maxMs);
                break;
        }
    }
}

void CDebugLogCPL::showMaxTimes() {
    std::string text;
    getMaxTimesStr(text);
    std::fputs(text.c_str(), stdout);
}

void CDebugLogCPL::dumpMaxTimes() {
    showMaxTimes();
    // The task is optional. The lock taken for the text is already released by the time the task
    // is called.
    if (mpIssueMgrTask)
        mpIssueMgrTask->dumpMaxTimes(mSuite);
}

void CDebugLogCPL::getRunningTotalsStr(std::string& text) const {
    std::lock_guard<std::recursive_mutex> guard(getRingLock());
    // The count goes up at the start and the time at completion, so open and untimed transactions
    // lower the average: three starts with 6 ms accumulated give 2.000 ms. The test avoids a
    // division by zero.
    const float avg =
        mTotalTransactions > 0 ? mAccumProcMs / static_cast<float>(mTotalTransactions) : 0.0f;
    text += format("Running Totals: Total Trans: %d; Accum Proc: %.3f ms; Avg Proc:%.3f ms\n",
                   mTotalTransactions, mAccumProcMs, avg);
}

void CDebugLogCPL::printRunningTotals() {
    std::string text;
    getRunningTotalsStr(text);
    std::fputs(text.c_str(), stdout);
}

// Printing has to come first, as the values are gone afterwards. getTotalTransactions therefore
// counts from the last dump or clear.
void CDebugLogCPL::dumpRunningTotals() {
    printRunningTotals();
    std::lock_guard<std::recursive_mutex> guard(getRingLock());
    mTotalTransactions = 0;
    mAccumProcMs = 0;
}

int CDebugLogCPL::getTotalTransactions() const {
    std::lock_guard<std::recursive_mutex> guard(getRingLock());
    return mTotalTransactions;
}

void CDebugLogCPL::printXactionReport() {
    CDebugLogIF::printXactionReport();
    showMaxTimes();
    printRunningTotals();
}

// Collects under the ring lock, oldest event first, and returns the list by value, so the caller
// can go through it while other threads write on. Entries without a duration carry -1.
std::vector<CDebugLogCPL::Entry> CDebugLogCPL::getEntries() const {
    std::vector<Entry> out;
    forEachEvent([&](CDebugLogEntryIF& e) {
        auto& cpl = static_cast<CDebugLogEntryCPL&>(e);
        float duration = -1;
        cpl.getTransDuration(duration);
        out.push_back(Entry{cpl.getEventDesc(), static_cast<int>(cpl.getEventID()),
                            cpl.getTransID(), duration, cpl.getMsgData()});
    });
    return out;
}

// Null selects the page on standard input and output. In both cases the base runs the page, and
// its choices reach this class's clearLog, printXactionReport and dumpRunningTotals through
// virtual calls.
bool CDebugLogCPL::featureTests(CMenuCallbacks* menu) {
    if (menu == nullptr)
        return featureTests();
    return CDebugLogIF::featureTests(*menu);
}
