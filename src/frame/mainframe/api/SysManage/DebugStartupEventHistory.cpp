/*
 * Keeps the start-up milestones in a fixed ring of records and turns them into text or copies. A
 * milestone arrives finished through recordEvent, or is opened by startRecordingEvent and closed
 * by recordEventComplete, which acts on the record taken last. Both ways of recording get their
 * slot from takeRecord and their time from nowMs, which counts from the construction of the
 * history. Readers walk the ring from the earliest valid record. The public recording and listing
 * methods take mLock; the helpers they call do not, because std::mutex cannot be locked twice by
 * one thread.
 */
#include "frame/mainframe/api/SysManage/DebugStartupEventHistory.h"

#include <cstdio>

#include "runtime/DeltaTime.h"

namespace {
// Indexed by the value of eStartupEventIds, so the order has to follow the enum. The last text
// belongs to kStartupNoEvent, index 20, which getEventIdStr uses as its upper bound.
const char* const kTexts[] = {
    "SysConfigFile Load Req  ", "SysConfigFile Block Wait",   "SysConfigFile Complete  ",
    "Field Rate Task Started ", "Lower FileOps Priority  ",   "NodeFile Load Req       ",
    "NodeFile Block Wait     ", "NodeFile Complete       ",   "Port 5000 Open          ",
    "IOC Ready               ", "Assign EMem Levels      ",   "FileLoad 1 Requested    ",
    "FileLoad 2 Requested    ", "EMem File Load          ",   "Edpm File Load          ",
    "Start Issue Managers    ", "1st CPL Con Attempt     ",   "1st CPL Con Established ",
    "NV Loaded               ", "Switcher Fully Operational", "No Event                ",
};

// Counts one load; true for the first of its bucket (1st, 10th, 100th).
// Loads from 1000 on are never recorded.
bool countLoad(int& loads, int (&buckets)[3]) {
    // Every load is counted, recorded or not. Load 1 raises bucket 0 to one and gives true, load 2
    // raises it to two and gives false, load 10 opens bucket 1. From 1000 on the bucket is -1, and
    // the && keeps it from being used as an index.
    const int n = ++loads;
    const int bucket = n < 10 ? 0 : n < 100 ? 1 : n < 1000 ? 2 : -1;
    return bucket >= 0 && ++buckets[bucket] == 1;
}
}  // namespace

// ---- One record ---------------------------------------------------------------

CDebugStartupEvent::CDebugStartupEvent()
    : mIndex(0),
      mValid(false),
      mId(kStartupNoEvent),
      mStartMs(0),
      mEndMs(0),
      mComplete(false),
      mAttempts(-1),
      mInstance(-1) {}

const char* CDebugStartupEvent::getEventIdStr(int id) {
    // Takes a plain int, so a value such as -1 or 21 gives an empty string instead of reading
    // outside the table.
    return id >= 0 && id <= kStartupNoEvent ? kTexts[id] : "";
}

void CDebugStartupEvent::record(eStartupEventIds id, int instance, float nowMs) {
    // The slot may still hold an older milestone of the ring, so each field except mIndex is
    // written again.
    mId = id;
    mStartMs = mEndMs = nowMs;
    mComplete = true;
    mAttempts = -1;
    mInstance = instance;
    mValid = true;
}

void CDebugStartupEvent::startRecordingEvent(eStartupEventIds id, float nowMs) {
    mId = id;
    mStartMs = nowMs;
    mEndMs = 0;
    mComplete = false;
    mAttempts = -1;
    mInstance = -1;
    mValid = true;
}

void CDebugStartupEvent::recordComplete(float nowMs) {
    mEndMs = nowMs;
    mComplete = true;
}

void CDebugStartupEvent::release() {
    // The assignment puts back the constructor's values, index 0 among them. The index is the
    // record's place in the ring, and the walk computes with it, so it is carried across.
    const short index = mIndex;
    *this = CDebugStartupEvent();
    mIndex = index;
}

void CDebugStartupEvent::getHistoricEventStr(std::string& text) const {
    if (!mValid) {
        text += " No Event";
        return;
    }
    char line[160];
    // A start of 2500 ms prints as " @2.500 Secs".
    std::snprintf(line, sizeof line, " @%.3f Secs  Event:%s", mStartMs / 1000.0f,
                  getEventIdStr(mId));
    text += line;
    if (mAttempts != -1) {
        std::snprintf(line, sizeof line, " attempts:%d", mAttempts);
        text += line;
    }
    if (mInstance != -1) {
        std::snprintf(line, sizeof line, " instance:%d", mInstance);
        text += line;
    }
    // Times are milliseconds of the start-up timer. A timed milestone still
    // open says so whatever its times.
    if (!mComplete) {
        text += " Processing!";
    } else if (mEndMs > mStartMs) {
        // Needs an end later than the start, so a milestone stored by record(), whose two times
        // are equal, shows no duration.
        std::snprintf(line, sizeof line, " Execute Time:%.3f ms", mEndMs - mStartMs);
        text += line;
    }
}

// ---- The history --------------------------------------------------------------

CDebugStartupEventHistory::CDebugStartupEventHistory()
    : mStartTicks(CDeltaTime::readCounter()),
      mLastEvent(kStartupNoEvent),
      mLastComplete(true),
      mConnectAttempts(0),
      mConnectsEstablished(0),
      mEMemLoads(0),
      mEMemBuckets{},
      mEdpmLoads(0),
      mEdpmBuckets{},
      mNextRecord(0),
      mCurrentRecord(-1),
      mEverRecorded(false) {
    for (int i = 0; i < kNumRecords; ++i)
        mRecords[i].setIndex(static_cast<short>(i));
}

CDebugStartupEventHistory::~CDebugStartupEventHistory() {}

float CDebugStartupEventHistory::nowMs() const {
    const uint64_t now = CDeltaTime::readCounter();
    // The counter is unsigned: without this test a reading below the start would wrap to an
    // enormous time.
    const uint64_t ticks = now > mStartTicks ? now - mStartTicks : 0;
    // The arithmetic is done in double and narrowed last, so large tick counts lose little. With
    // 10,000,000 ticks a second, 25,000,000 ticks give 2500 ms.
    return static_cast<float>(static_cast<double>(ticks) * 1000.0 /
                              static_cast<double>(CDeltaTime::mFrequency));
}

// The caller holds mLock. After slot 103 comes slot 0, so the 105th milestone overwrites the
// first. mCurrentRecord remembers the slot for recordEventComplete.
CDebugStartupEvent& CDebugStartupEventHistory::takeRecord() {
    CDebugStartupEvent& r = mRecords[mNextRecord];
    mCurrentRecord = mNextRecord;
    mNextRecord = static_cast<short>((mNextRecord + 1) % kNumRecords);
    mEverRecorded = true;
    return r;
}

int CDebugStartupEventHistory::recordEvent(eStartupEventIds id, int instance) {
    std::lock_guard<std::mutex> guard(mLock);
    // The filters run before a record is taken, so a filtered milestone uses no slot and leaves
    // the current record as it was. The counters still rise.
    switch (id) {
        case kStartupEMemFileLoad:
            if (!countLoad(mEMemLoads, mEMemBuckets))
                return -1;
            break;
        case kStartupEdpmFileLoad:
            if (!countLoad(mEdpmLoads, mEdpmBuckets))
                return -1;
            break;
        case kStartup1stCplConAttempt:
            if (++mConnectAttempts != 1)
                return -1;
            break;
        case kStartup1stCplConEstablished:
            if (++mConnectsEstablished != 1)
                return -1;
            break;
        default:
            break;
    }
    CDebugStartupEvent& r = takeRecord();
    r.record(id, instance, nowMs());
    // Repeated attempts were counted though not recorded: three attempts before the first
    // connection give "attempts:3" here.
    if (id == kStartup1stCplConEstablished)
        r.setAttempts(mConnectAttempts);
    mLastEvent = id;
    mLastComplete = true;
    return r.getIndex();
}

int CDebugStartupEventHistory::startRecordingEvent(eStartupEventIds id) {
    std::lock_guard<std::mutex> guard(mLock);
    CDebugStartupEvent& r = takeRecord();
    r.startRecordingEvent(id, nowMs());
    mLastEvent = id;
    mLastComplete = false;
    return r.getIndex();
}

void CDebugStartupEventHistory::recordEventComplete() {
    std::lock_guard<std::mutex> guard(mLock);
    // Nothing has been recorded yet, or initEvents has released the records: there is nothing to
    // complete.
    if (mCurrentRecord < 0 || !mRecords[mCurrentRecord].isValid())
        return;
    mRecords[mCurrentRecord].recordComplete(nowMs());
    mLastComplete = true;
}

void CDebugStartupEventHistory::initEvents() {
    std::lock_guard<std::mutex> guard(mLock);
    for (CDebugStartupEvent& r : mRecords)
        r.release();
    // mNextRecord and the counters keep their values, so the next milestone takes the slot after
    // the last one used, and a first connection attempt already counted is not recorded again.
    mCurrentRecord = -1;
}

const CDebugStartupEvent* CDebugStartupEventHistory::getEarliestEvent() const {
    const CDebugStartupEvent* earliest = nullptr;
    for (const CDebugStartupEvent& r : mRecords) {
        if (r.isValid() && (!earliest || r.getTimeStamp() < earliest->getTimeStamp()))
            earliest = &r;
    }
    return earliest;
}

const CDebugStartupEvent* CDebugStartupEventHistory::getNextEvent(
    const CDebugStartupEvent* record) const {
    if (!record)
        return getEarliestEvent();
    const int next = record->getIndex() + 1;
    return next < kNumRecords ? &mRecords[next] : nullptr;
}

std::vector<const CDebugStartupEvent*> CDebugStartupEventHistory::inOrder() const {
    std::vector<const CDebugStartupEvent*> out;
    const CDebugStartupEvent* earliest = getEarliestEvent();
    if (!earliest)
        return out;
    // Round the whole ring: once it has wrapped, the newest records sit
    // below the earliest one.
    for (int i = 0; i < kNumRecords; ++i) {
        // With the earliest record in slot 40, i = 63 reaches slot 103 and i = 64 goes on at slot
        // 0.
        const CDebugStartupEvent& r = mRecords[(earliest->getIndex() + i) % kNumRecords];
        if (r.isValid())
            out.push_back(&r);
    }
    return out;
}

void CDebugStartupEventHistory::getEventHistoryStr(std::string& text) const {
    std::lock_guard<std::mutex> guard(mLock);
    const std::vector<const CDebugStartupEvent*> records = inOrder();
    for (const CDebugStartupEvent* r : records) {
        r->getHistoricEventStr(text);
        text += "\n";
    }
    // Tells a history that was emptied by initEvents from one that was never used; the latter adds
    // no text.
    if (records.empty() && mEverRecorded)
        text += "No EMem Event History\n";
}

std::vector<CDebugStartupEventHistory::Record> CDebugStartupEventHistory::getRecords() const {
    // The pointers from inOrder lead into the ring, whose slots are reused, so the values are
    // copied out before the lock is released.
    std::lock_guard<std::mutex> guard(mLock);
    std::vector<Record> out;
    for (const CDebugStartupEvent* r : inOrder())
        out.push_back(Record{r->getEventId(), r->getInstance(), r->getAttempts(), r->getTimeStamp(),
                             r->getEndTime(), r->isComplete()});
    return out;
}
