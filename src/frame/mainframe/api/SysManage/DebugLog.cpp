#include "frame/mainframe/api/SysManage/DebugLog.h"

#include <cstdio>
#include <iostream>

CDebugLogEntryIF::CDebugLogEntryIF(int index)
    : mIndex(index), mpDesc(""), mValid(false), mpNext(nullptr), mpPrev(nullptr) {}

bool CDebugLogEntryIF::getEventStr(std::string& text, bool links) {
    text.clear();
    if (!links)
        return false;
    text += "mpPrevEvent = ";
    text += mpPrev ? std::to_string(mpPrev->getIndex()) : "NULL";
    text += " this Event = " + std::to_string(mIndex);
    text += " mpNextEvent = ";
    text += mpNext ? std::to_string(mpNext->getIndex()) : "NULL";
    text += "\n";
    return true;
}

CDebugLogIF::CDebugLogIF(int, const char* name)
    : mName(name ? name : ""),
      mMonitoringOn(false),
      mLoggingOn(true),
      mFailsLogged(true),
      mpFirstEntry(nullptr),
      mpOldest(nullptr),
      mpNewest(nullptr) {}

CDebugLogIF::~CDebugLogIF() {
    if (!mpFirstEntry)
        return;
    CDebugLogEntryIF* e = mpFirstEntry;
    do {
        CDebugLogEntryIF* next = e->getNextEntry();
        delete e;
        e = next;
    } while (e && e != mpFirstEntry);
}

void CDebugLogIF::buildCircularBuffer(int count) {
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
    last->setNextEntry(mpFirstEntry);
    mpFirstEntry->setPrevEntry(last);
    mpOldest = mpNewest = mpFirstEntry;
}

CDebugLogEntryIF* CDebugLogIF::getEntryForNewEvent() {
    if (!mpNewest)
        return nullptr;
    if (!mpNewest->isValid())
        return mpOldest;
    mpNewest = mpNewest->getNextEntry();
    mpNewest->releaseEvent();
    if (mpNewest == mpOldest)
        mpOldest = mpOldest->getNextEntry();
    return mpNewest;
}

CDebugLogEntryIF* CDebugLogIF::getNextEvent(CDebugLogEntryIF* entry) const {
    if (!entry)
        return (mpOldest && mpOldest->isValid()) ? mpOldest : nullptr;
    return entry == mpNewest ? nullptr : entry->getNextEntry();
}

void CDebugLogIF::clearLog() {
    for (CDebugLogEntryIF* e = getNextEvent(nullptr); e; e = getNextEvent(e))
        e->releaseEvent();
    mpOldest = mpNewest = mpFirstEntry;
}

void CDebugLogIF::getEventHistoryStr(std::string& text, bool, bool links) {
    text.clear();
    for (CDebugLogEntryIF* e = getNextEvent(nullptr); e; e = getNextEvent(e)) {
        std::string line;
        e->getEventStr(line, links);
        text += line + "\n";
    }
    if (links) {
        text += "mpFirst = ";
        text += mpOldest ? std::to_string(mpOldest->getIndex()) : "NULL";
        text += " mpLast = ";
        text += mpNewest ? std::to_string(mpNewest->getIndex()) : "NULL";
        text += "\n";
    }
}

void CDebugLogIF::getXactionReport(std::string& text) {
    text = mLoggingOn ? "" : "Currently Logging is Off\n";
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
    std::printf("\n");
    for (;;) {
        std::printf("\nDebug %s Tests \n", mName.c_str());
        std::printf(" [1] Show Events       [2] Show Transactions    [3] Clear Log\n");
        std::printf(" [4] Turn Logging %s [5] Turn Monitoring %s [6] Log Failures %s\n",
                    mLoggingOn ? "Off " : "On  ", mMonitoringOn ? "Off " : "On  ",
                    mFailsLogged ? "Off " : "On  ");
        std::printf(" [7] Reset Totals      [8] Enable Events\n\n [x] Exit\n");
        std::printf("Select Test>");
        std::fflush(stdout);
        std::string word;
        if (!(std::cin >> word)) {
            std::cin.clear();
            return true;  // no more input
        }
        if (word == "x" || word == "X")
            return true;
        if (word == "1")
            printEventHistoryStr(false, false);
        else if (word == "2")
            printXactionReport();
        else if (word == "3")
            clearLog();
        else if (word == "4")
            mLoggingOn = !mLoggingOn;
        else if (word == "5")
            mMonitoringOn = !mMonitoringOn;
        else if (word == "6")
            setFailsLogged(!mFailsLogged);
        else if (word == "7")
            dumpRunningTotals();
        else if (word == "8")
            enableEvents();
        std::fflush(stdout);
    }
}
