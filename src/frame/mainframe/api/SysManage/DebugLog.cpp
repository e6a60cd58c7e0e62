/*
 * Keeps a fixed ring of preallocated entries and shows it on a console page. A derived log's
 * constructor calls buildCircularBuffer, which links the entries made by createDebugEntryObject;
 * from then on getEntryForNewEvent hands out slots and moves mpNewest and mpOldest round the ring,
 * and getNextEvent and getPrevEvent walk between those two. mRingLock guards the ring and is
 * recursive, so a derived log can hold it and still call in here. An entry's valid flag tells a
 * filled slot from a free one, and the tests for an empty ring rest on it.
 */
#include "frame/mainframe/api/SysManage/DebugLog.h"

#include <cstdio>

#include "ids/DeviceID.h"
#include "runtime/ConsolePage.h"
#include "runtime/DeltaTime.h"
#include "runtime/menutree.h"

namespace {
std::string indexOf(const CDebugLogEntryIF* e) {
    return e ? std::to_string(e->getIndex()) : "NULL";
}
}  // namespace

CDebugLogEntryIF::CDebugLogEntryIF(int index)
    : mIndex(index),
      mTimeStamp(0),
      mTransID(-1),
      mpDesc(""),
      mValid(false),
      mpNext(nullptr),
      mpPrev(nullptr) {}

bool CDebugLogEntryIF::assignEvent(const char*, int, CStampedTimer&, CCPLDeviceID, unsigned short,
                                   unsigned short, int) {
    return false;
}

bool CDebugLogEntryIF::getEventStr(std::string& text, bool links) {
    text.clear();
    if (!links)
        return false;
    text += "mpPrevEvent = " + indexOf(mpPrev) + " this Event = " + std::to_string(mIndex) +
            " mpNextEvent = " + indexOf(mpNext) + "\n";
    return true;
}

bool CDebugLogEntryIF::appendLinks(std::string& text, bool links) {
    std::string base;
    // The qualified name switches off virtual dispatch. CDebugLogEntryCPL::getEventStr calls
    // appendLinks, so a virtual call here would come back to it and recurse without end.
    if (!CDebugLogEntryIF::getEventStr(base, links))
        return false;
    text += "     " + base;
    return true;
}

CDebugLogIF::CDebugLogIF(int count, std::string& name) : CDebugLogIF(count, name.c_str()) {}

// The count goes unused: createDebugEntryObject is pure virtual and cannot be called while the
// base is being constructed, so there is no ring until the derived constructor builds it.
CDebugLogIF::CDebugLogIF(int, const char* name)
    : mName(name ? name : ""),
      mMonitoringOn(false),
      mLoggingOn(true),
      mFailsLogged(true),
      mCurrentTransID(-1),
      mpTimer(new CStampedTimer()),
      mpFirstEntry(nullptr),
      mpOldest(nullptr),
      mpNewest(nullptr) {}

CDebugLogIF::~CDebugLogIF() {
    if (!mpFirstEntry)
        return;
    CDebugLogEntryIF* e = mpFirstEntry;
    do {
        // The link has to be read before the delete takes it away.
        CDebugLogEntryIF* next = e->getNextEntry();
        delete e;
        e = next;
    } while (e && e != mpFirstEntry);
}

void CDebugLogIF::buildCircularBuffer(int count) {
    std::lock_guard<std::recursive_mutex> guard(mRingLock);
    if (count < 1)
        count = 1;
    mpFirstEntry = createDebugEntryObject(0);
    CDebugLogEntryIF* last = mpFirstEntry;
    for (int i = 1; i < count; ++i) {
        CDebugLogEntryIF* e = createDebugEntryObject(i);
        last->setNextEntry(e);
        e->setPrevEntry(last);
        last = e;
    }
    // Closing the ring in both directions gives every entry two neighbours. With a count of 1 the
    // entry is its own neighbour.
    last->setNextEntry(mpFirstEntry);
    mpFirstEntry->setPrevEntry(last);
    mpOldest = mpNewest = mpFirstEntry;
}

CDebugLogEntryIF* CDebugLogIF::getEntryForNewEvent() {
    if (!mpNewest)
        return nullptr;
    // An invalid newest entry means an empty ring, where mpOldest is the same slot. Whoever fills
    // the entry must mark it valid, or the next call takes the ring for empty.
    if (!mpNewest->isValid())
        return mpOldest;
    mpNewest = mpNewest->getNextEntry();
    mpNewest->releaseEvent();
    // The ring was full and the slot just released held the oldest event. With 0, 1 and 2 filled,
    // entry 0 is reused and mpOldest moves to 1, so the order becomes 1, 2, 0.
    if (mpNewest == mpOldest)
        mpOldest = mpOldest->getNextEntry();
    return mpNewest;
}

CDebugLogEntryIF* CDebugLogIF::getNextEvent(CDebugLogEntryIF* entry) const {
    if (!entry)
        return (mpOldest && mpOldest->isValid()) ? mpOldest : nullptr;
    // The end is found by position, since the links of a ring never run out. Validity is not
    // checked, which lets clearLog release an entry and still step on from it.
    return entry == mpNewest ? nullptr : entry->getNextEntry();
}

CDebugLogEntryIF* CDebugLogIF::getPrevEvent(CDebugLogEntryIF* entry) const {
    if (!entry)
        return (mpNewest && mpNewest->isValid()) ? mpNewest : nullptr;
    return entry == mpOldest ? nullptr : entry->getPrevEntry();
}

short CDebugLogIF::getNextTransactionID(short id) {
    // Ids run from 0 to 10000: 9999 gives 10000, 10000 gives 0, and so does the -1 of a fresh log.
    return id < 0 || id > 9999 ? 0 : static_cast<short>(id + 1);
}

void CDebugLogIF::clearLog() {
    std::lock_guard<std::recursive_mutex> guard(mRingLock);
    for (CDebugLogEntryIF* e = getNextEvent(nullptr); e; e = getNextEvent(e))
        e->releaseEvent();
    mpOldest = mpNewest = mpFirstEntry;
}

void CDebugLogIF::getEventHistoryStr(std::string& text, bool, bool links) {
    std::lock_guard<std::recursive_mutex> guard(mRingLock);
    text.clear();
    for (CDebugLogEntryIF* e = getNextEvent(nullptr); e; e = getNextEvent(e)) {
        std::string line;
        e->getEventStr(line, links);
        text += line + "\n";
    }
    // mpFirst in the text is the oldest held event, not mpFirstEntry, which stays at index 0.
    if (links)
        text += "mpFirst = " + indexOf(mpOldest) + " mpLast = " + indexOf(mpNewest) + "\n";
}

void CDebugLogIF::getXactionReport(std::string& text) {
    std::lock_guard<std::recursive_mutex> guard(mRingLock);
    text = mLoggingOn ? "" : "Currently Logging is Off\n";
    int count = 0;
    float totalUs = 0;
    for (CDebugLogEntryIF* e = getNextEvent(nullptr); e; e = getNextEvent(e)) {
        if (!e->isLastEventofTransaction())
            continue;
        std::string line;
        totalUs += e->getXactionReport(line);
        text += line;
        ++count;
    }
    // Leaves before the average would divide by zero. Two entries of 1500 and 2500 microseconds
    // read as 4.000 mS in total and 2.000 mS on average.
    if (count == 0)
        return;
    // The entries' durations are microseconds; the totals read in milliseconds.
    const float totalMs = totalUs / 1000.0f;
    char tail[160];
    std::snprintf(tail, sizeof tail, "Num XActs: %d Total Exec Time: %.3f mS Avg Time: %.3f mS\n",
                  count, totalMs, totalMs / static_cast<float>(count));
    text += std::string(72, '-') + "\n" + tail;
}

void CDebugLogIF::printXactionReport() {
    std::string text;
    getXactionReport(text);
    std::fputs(text.c_str(), stdout);
}

void CDebugLogIF::printEventHistoryStr(bool flag, bool links) {
    if (!mLoggingOn)
        std::puts("Currently Logging is Off");
    std::string text;
    getEventHistoryStr(text, flag, links);
    std::fputs(text.c_str(), stdout);
}

bool CDebugLogIF::featureTests() {
    CStdIO io;
    return featureTests(io);
}

bool CDebugLogIF::featureTests(CMenuCallbacks& io) {
    io.writeString("\n");
    for (;;) {
        char text[160];
        std::snprintf(text, sizeof text, "\nDebug %s Tests \n", mName.c_str());
        io.writeString(text);
        io.writeString(" [1] Show Events       [2] Show Transactions    [3] Clear Log\n");
        std::snprintf(text, sizeof text,
                      " [4] Turn Logging %s [5] Turn Monitoring %s [6] Log Failures %s",
                      mLoggingOn ? "Off " : "On  ", mMonitoringOn ? "Off " : "On  ",
                      mFailsLogged ? "Off " : "On  ");
        io.writeString(text);
        io.writeString("\n");
        io.writeString(" [7] Reset Totals      [8] Enable Events");
        io.writeString("\n");
        io.writeString("\n [x] Exit");
        io.writeString("\n");
        // "x" as well when there is no more input.
        const std::string word = console::reply(&io, "Select Test>", 8);
        const std::string choice = word.substr(0, word.find(' '));
        if (choice == "x" || choice == "X")
            return true;
        if (choice == "1")
            printEventHistoryStr(false, false);
        else if (choice == "2")
            printXactionReport();
        else if (choice == "3")
            clearLog();
        else if (choice == "4")
            mLoggingOn = !mLoggingOn.load();
        else if (choice == "5")
            mMonitoringOn = !mMonitoringOn.load();
        else if (choice == "6")
            setFailsLogged(!mFailsLogged.load());
        else if (choice == "7")
            dumpRunningTotals();
        else if (choice == "8")
            enableEvents();
        // The reports go to stdout while the page itself writes through io, so they are flushed
        // before the menu is shown again.
        std::fflush(stdout);
    }
}
