// CDebugLogCPL: the circular log of CPL transactions that the chain links
// report into. Only the recording the chain needs so far: what reported,
// with which token, status and suite.
#pragma once

#include <mutex>
#include <string>
#include <vector>

enum SuiteIDType : int;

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

class CDebugLogCPL {
public:
    struct Entry {
        std::string reporter;
        int event;  // -1 for a token report
        int token;  // -1 for an event or mail report
        int status;
        int suite;
        bool mail;
    };

    CDebugLogCPL(unsigned entries, const char* name, void* issueTask = nullptr);

    void setSuiteID(SuiteIDType suite) { mSuite = static_cast<int>(suite); }
    void reportEvent(const char* reporter, eCplTransactionEvents event);
    void reportEvent(const char* reporter, int token, int status, SuiteIDType suite);
    void reportMailEvent(const char* reporter, int status, SuiteIDType suite);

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
};
