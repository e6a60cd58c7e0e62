// The CPL transaction log: a ring of the events of the requests a suite's
// router chain serves, each request bracketed by reportStartTransaction and
// reportComplete, with per-transaction timing, the longest time of each kind
// of request and running totals.
//  CDebugCplMsgData   the log's copy of the request a transaction serves
//  CDebugLogEntryCPL  one ring entry
// Requests are timed per thread: a request that a feature routes while it
// serves another nests inside it, and two suites' tasks may log at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "frame/mainframe/api/SysManage/DebugLog.h"
#include "ids/IdTypes.h"
#include "panellink/Enums_fwd.h"

class CPISetData;
class CpiSetList;
class CpiEventData;
class CPIFileData;
class CFrameMsg;
class CMenuCallbacks;
class CIssueMgrTask;

enum eCplTransactionEvents : int {
    kCplRxd = 0,
    kCplPidMapLookupSuccess = 1,  // then suite 0, suite 1, system
    kCplPidMapLookupFail = 5,
    kCplEventMapLookupSuccess = 9,
    kCplEventMapLookupFail = 13,
    kCplListMapLookupSuccess = 17,
    kCplListMapLookupFail = 21,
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
    kMailLookupFail = 48,
    kMailLookupSucceed = 49,
    kSuite1MailLookupFail = 50,
    kSuite1MailLookupSucceed = 51,
    kSuite2MailLookupFail = 52,
    kSuite2MailLookupSucceed = 53,
    kSysMailLookupFail = 54,
    kSysMailLookupSucceed = 55,
    kMailComplete = 56,
    kMailCompleteFail = 57,
    kCplDelayedInAttachedMacro = 58,
    kCplInvalidTransEvent = -1,
};

class CDebugCplMsgData {
public:
    enum eInternalKind : int { kNotInternal = 0, kPidSubs = 1, kListSubs = 2, kFrameMsg = 3 };
    static constexpr int kFileNameBytes = 64;

    CDebugCplMsgData();
    explicit CDebugCplMsgData(const CPISetData& data);
    explicit CDebugCplMsgData(const CpiSetList& list);
    explicit CDebugCplMsgData(const CpiEventData& event);
    explicit CDebugCplMsgData(const CPIFileData& file);
    explicit CDebugCplMsgData(const CFrameMsg& msg);
    // A parameter subscription look-up.
    CDebugCplMsgData(unsigned short pid, unsigned long did, short cpid);
    // A list subscription look-up.
    CDebugCplMsgData(eListIDType lid, unsigned short listNumber, unsigned long did, short cpid);
    // Only what the record's kind uses is copied; other tokens copy as invalid.
    CDebugCplMsgData(const CDebugCplMsgData& o);
    CDebugCplMsgData& operator=(const CDebugCplMsgData& o);

    // " DID:0x..." and the kind's own piece; the control point on request.
    void getStr(std::string& text, bool cpid) const;

    bool mValid;
    short mControlPointID;
    uint32_t mDevice;
    bool mInternal;
    int mInternalKind;
    uint32_t mToken;   // eCpl2TokenType; 0 for internal records
    uint32_t mId;      // PID, EID, list ID, file type or operation type
    uint32_t mSecond;  // value type or list number
    uint32_t mListAction;
    uint32_t mListItemID;
    char mFileName[kFileNameBytes];

private:
    void copyFields(const CDebugCplMsgData& o);
};

class CDebugLogEntryCPL : public CDebugLogEntryIF {
public:
    explicit CDebugLogEntryCPL(int index);

    using CDebugLogEntryIF::assignEvent;
    bool assignEvent(const char* desc, int event, short transId, CStampedTimer& timer, bool start,
                     CDebugCplMsgData* data) override;
    void releaseEvent() override;
    bool getTransDuration(float& out) override;
    bool setTransDuration(float duration) override;
    bool getEventStr(std::string& text, bool links) override;
    float getXactionReport(std::string& text) override;
    bool isLastEventofTransaction() override { return isValid() && mDuration >= 0; }
    virtual bool assignEvent(const char* desc, eCplTransactionEvents event, short transId,
                             CStampedTimer& timer, bool start, CDebugCplMsgData* data);
    virtual int getInvalidEventID() { return kCplInvalidTransEvent; }

    eCplTransactionEvents getEventID() const { return mEventID; }
    const CDebugCplMsgData& getMsgData() const { return mMsgData; }
    uint32_t getFieldStamp() const { return mFieldStamp; }
    void setFieldStamp(uint32_t field) { mFieldStamp = field; }
    bool isTransactionStart() const { return mTransStart; }

private:
    // The reporter's name, copied: the log outlives the chain links that
    // report to it.
    static constexpr std::size_t kDescBytes = 128;

    char mDesc[kDescBytes];
    eCplTransactionEvents mEventID;
    CDebugCplMsgData mMsgData;
    float mDuration;  // microseconds; -1 when the entry ends no transaction
    uint32_t mFieldStamp;
    bool mTransStart;
};

class CDebugLogCPL : public CDebugLogIF {
public:
    static constexpr float kCplProcessTimingThresholdmSecs = 200.0f;

    // A copy of one entry, for the console and tests.
    struct Entry {
        std::string reporter;
        int event;
        short transId;
        float duration;  // microseconds, -1 when none
        CDebugCplMsgData data;
    };

    CDebugLogCPL(int count, std::string& name, CIssueMgrTask* task = nullptr);
    CDebugLogCPL(int count, const char* name, CIssueMgrTask* task = nullptr);
    ~CDebugLogCPL() override;

    void setSuiteID(SuiteIDType suite) { mSuite = suite; }
    SuiteIDType getSuiteID() const { return mSuite; }

    short reportStartTransaction(const char* desc, eCplTransactionEvents event,
                                 const CDebugCplMsgData& data);
    bool reportEvent(const char* desc, eCplTransactionEvents event);
    // Status 0 is success, anything else failure.
    bool reportEvent(const char* desc, int token, int status, SuiteIDType suite);
    bool reportMailEvent(const char* desc, int status, SuiteIDType suite);
    bool reportComplete(const char* desc, eCplTransactionEvents event);
    void checkSubsTime();

    void clearLog() override;
    void printXactionReport() override;
    CDebugLogEntryIF* createDebugEntryObject(int index) override;
    void dumpRunningTotals() override;
    void dumpMaxTimes();
    void showMaxTimes();
    void printRunningTotals();
    void getMaxTimesStr(std::string& text) const;
    void getRunningTotalsStr(std::string& text) const;
    bool featureTests(CMenuCallbacks* menu);
    using CDebugLogIF::featureTests;

    static int deriveTransactionEventID(int token, int status, SuiteIDType suite);
    static int deriveMailEventID(int status, SuiteIDType suite);
    static const char* getEventStr(int event);
    bool shouldEventBeLogged(int event) const;

    std::vector<Entry> getEntries() const;
    int getTotalTransactions() const;

private:
    // One kind of request's current and longest time.
    struct MaxTime {
        const char* name;
        bool running = false;
        uint64_t startTicks = 0;
        float currentMs = 0;
        uint32_t currentId = 0;
        uint32_t currentDevice = 0xFFFFFFFFu;
        float maxMs = 0;
        uint32_t maxId = 0;
        uint32_t maxDevice = 0xFFFFFFFFu;
    };
    enum eMaxKind { kMaxParam, kMaxEvent, kMaxSetList, kMaxSubs, kNumMax, kNoMax = -1 };
    // A transaction in progress on one thread.
    struct Open {
        bool used = false;
        std::thread::id thread;
        unsigned long order = 0;
        uint64_t startTicks = 0;
        short transId = -1;
        CDebugCplMsgData data;
    };
    static constexpr int kMaxOpen = 8;

    static eMaxKind maxKindOf(uint32_t token);
    Open* openOfThisThread();
    bool logEvent(const char* desc, int event, bool start, const CDebugCplMsgData& data,
                  short transId, float elapsedMs, float durationUs);

    SuiteIDType mSuite;
    CIssueMgrTask* mpIssueMgrTask;
    MaxTime mMax[kNumMax];
    Open mOpen[kMaxOpen];
    unsigned long mOpenOrder;
    uint32_t mLastStopField;
    int mTotalTransactions;
    float mAccumProcMs;
};
