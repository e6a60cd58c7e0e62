// CDebugLogCPL: the circular log of CPL transactions that the chain links
// report into: what reported, with which event, token, status and suite.
// A transaction started with reportStartTransaction is timed until its
// reportComplete on the same thread; the log keeps the longest time of each
// kind of request.
//  CDebugCplMsgData  the log's copy of the request a transaction serves
#pragma once

#include "ids/IdTypes.h"

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum eListIDType : int;
class CPISetData;
class CpiSetList;
class CpiEventData;
class CFrameMsg;
class CMenuCallbacks;

enum eCplTransactionEvents : int {
    kCplRxd = 0,
    kCplProcessingComplete = 25,
    kCplProcessingFail = 26,
    kCplIssueSubscription = 27,
    kIssueSysStatePidSubsLookupFail = 28,
    kIssueSysStatePidSubsLookupSucceed = 29,
    kIssueSysPidSubsLookupFail = 34,
    kIssueSysPidSubsLookupSucceed = 35,
    kIssueSysStateListSubsLookupFail = 36,
    kIssueSysStateListSubsLookupSucceed = 37,
    kIssueSysListSubsLookupFail = 42,
    kIssueSysListSubsLookupSucceed = 43,
    kIssueProcessingComplete = 44,
    kIssueProcessingFail = 45,
    kRxMail = 46,
    kRxBroadcastMail = 47,
    kMailComplete = 56,
    kMailCompleteFail = 57,
    kCplDelayedInAttachedMacro = 58,
};

class CDebugCplMsgData {
public:
    enum eKind : int { kKindNone, kKindSet, kKindSetList, kKindEvent, kKindMail, kKindSubs };

    CDebugCplMsgData();
    explicit CDebugCplMsgData(const CPISetData& data);
    explicit CDebugCplMsgData(const CpiSetList& list);
    explicit CDebugCplMsgData(const CpiEventData& event);
    explicit CDebugCplMsgData(const CFrameMsg& msg);
    // A parameter subscription look-up.
    CDebugCplMsgData(unsigned short pid, unsigned long did, short cpid);
    // A list subscription look-up.
    CDebugCplMsgData(eListIDType lid, unsigned short listArg, unsigned long did, short cpid);

    eKind mKind;
    int mId;  // PID, list ID, event ID or operation type
    unsigned long mDevice;
    short mControlPointID;
    unsigned short mListArg;
};

class CDebugLogCPL {
public:
    struct Entry {
        std::string reporter;
        int event;  // -1 for a token report
        int token;  // -1 for an event or mail report
        int status;
        int suite;
        bool mail;
        CDebugCplMsgData data;  // kKindNone but on a transaction start
    };

    // The longest transaction of each kind, in microseconds.
    struct MaxTimes {
        long long set = 0;
        long long event = 0;
        long long setList = 0;
        long long subs = 0;
        long long mail = 0;
    };

    CDebugLogCPL(unsigned entries, const char* name, void* issueTask = nullptr);

    void setSuiteID(SuiteIDType suite) { mSuite = static_cast<int>(suite); }
    void reportEvent(const char* reporter, eCplTransactionEvents event);
    void reportEvent(const char* reporter, int token, int status, SuiteIDType suite);
    void reportMailEvent(const char* reporter, int status, SuiteIDType suite);
    void reportStartTransaction(const char* reporter, eCplTransactionEvents event,
                                const CDebugCplMsgData& data);
    // Ends the caller's thread's open transaction; an entry without timing
    // when none is open.
    void reportComplete(const char* reporter, eCplTransactionEvents event);

    MaxTimes getMaxTimes() const;
    void clearMaxTimes();
    void dumpMaxTimes() const;
    bool featureTests(CMenuCallbacks* menu);
    static const char* getEventStr(int event);

    // The kept entries, oldest first.
    std::vector<Entry> getEntries() const;
    const std::string& getName() const { return mName; }

private:
    void add(const Entry& e);

    std::string mName;
    unsigned mCapacity;
    int mSuite;
    mutable std::mutex mLock;
    std::vector<Entry> mRing;
    size_t mNext;
    struct Open {
        CDebugCplMsgData::eKind kind;
        std::chrono::steady_clock::time_point start;
    };
    // Per thread, innermost last: a feature may route a request of its own
    // while it serves one.
    std::map<std::thread::id, std::vector<Open>> mOpen;
    MaxTimes mMax;
};
