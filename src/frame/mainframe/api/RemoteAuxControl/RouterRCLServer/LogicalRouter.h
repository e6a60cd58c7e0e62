// The frame's client of an external video router (a singleton): one TCP
// connection to the router's primary or secondary address, the start-up
// message sequence (acknowledge mode, source and destination names, forced
// destination status, flag reset), then a poll every field: the destination
// status every 12 polls and a names-change query at each 2-second period
// boundary. A connection that brings no data for four boundaries is dropped
// and made again. RouterConnected (4913) shows the link to panels.
//
// Threads: "RouterPolling" (woken once per field), "RouterResponse" (reads
// and parses), "RouterSend" (writes the queued commands).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/cpi/ParamTypes.h"
#include "config/RouterType.h"
#include "core/FeatureBase.h"
#include "frame/api/vorquillaBoards/RouterConsoleIF.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RouterInterpreter.h"
#include "ids/DeviceID.h"
#include "runtime/OneReaderFifo.h"
#include "runtime/SynchronizationObject.h"

class ObjMap;
class CSystemConfig;
class CMenuCallbacks;
class CRouterSourceList;
class CConnectionList;
class CParamList;

class CLogicalRouter : public CFeatureBase, public CRouterConsoleIF, public CRouterConnectionIF {
public:
    enum ePollingState {
        kIdle = 0,
        kConnectingPrimary = 1,
        kConnectingSecondary = 2,
        kPrimaryWasConnected = 3,
        kSecondaryWasConnected = 4,
        kPrimaryConnected = 5,
        kSecondaryConnected = 6,
        kWaiting = 7,
    };
    enum eMessageState {
        kPollingIdle = 0,
        kWaitingToStart = 1,
        kEnablingAck = 2,
        kInitializingSrcNames = 3,
        kInitializingDstNames = 4,
        kResettingBkFlags = 5,
        kForceDestStatus = 6,
        kWaitingForResponse = 7,
        kPollingSrcNames = 8,
        kPollingDstStatus = 9,
        kRefreshingSrcNames = 10,
        kRefreshingDstNames = 11,
    };
    static constexpr unsigned short kPIDRouterConnected = 4913;
    static constexpr unsigned short kRouterPort = 12345;
    static constexpr long kRouterSendFifoSize = 11264;
    static constexpr int kRouterBufferSize = 128;
    static constexpr int kWaitPolls = 300;
    static constexpr int kConfidence = 4;
    static constexpr int kDestStatusPolls = 12;
    static constexpr int kNameCheckPause = 10;
    static constexpr int kNumSources = 300;

    // The addresses the link uses; the frame reads them from its router
    // device settings.
    struct Addresses {
        std::string primary;
        std::string secondary;
    };

    // False when it exists already.
    static bool createInstance(CDeviceID did, ObjMap* map, CSystemConfig* config);
    static CLogicalRouter* getInstance() { return mpInstance; }
    // Ends the threads and deletes the router (tests and shut-down).
    static void destroyInstance();
    ~CLogicalRouter() override;

    void activate();
    bool isActive() const { return mActive; }
    bool isConnected() const {
        const int s = mConnectState.load();
        return s == kPrimaryConnected || s == kSecondaryConnected;
    }
    // The field-rate task: one poll.
    void wakePolling();
    // The field's side of a poll: false when the poll may be left out (the
    // polls that only count down a wait for the next connection attempt).
    bool fieldPoll();
    // What the polling task runs per wake: the polls left out counted in,
    // the poll, then how many of the next ones may be left out.
    void servePoll();

    void pollRouter();
    bool makeConnection();
    bool connect(ePollingState which);
    void disconnect();
    void clear();
    void clearSendFifo();
    bool processInput();
    void firstMessage();
    void thisMessage(eMessageState state);
    void nextMessage();
    // A reply that may complete the outstanding request: the sequence
    // advances only when it answers that request.
    void replyCompletes(eRouterReply reply, const char* mnemonic);

    void setSrcListChanged() { mSrcChanged = true; }
    void setDstListChanged() { mDstChanged = true; }
    bool isSrcListChanged() const { return mSrcChanged; }
    bool isDstListChanged() const { return mDstChanged; }
    void clearSrcList();
    void clearDstList();
    void insertName(bool source, const std::string& name);
    void resetConnectionConfidence() { mConfidence = kConfidence; }
    bool pushToSendFifo(const char* data, long length);

    // What replies tell of the router's destinations: the router source
    // name of the routed engineering source, its destination error, and the
    // protection its level map calls for.
    void setSourceName(const DstStatus& status);
    void setSourceName(const std::string& destination, const std::string& source, bool error,
                       const std::string& levelMap);
    void setSourceError(const std::string& destination);
    // Engineering sources 1 to 300; "*" when n does not come through the
    // router.
    std::string getRouterSourceName(unsigned short n) const;
    void refreshRouterSourceNameList(unsigned short n, const std::string& name);
    // -1 with two suites and n not acquired, or n outside 1 to 300.
    int getRouterProtectLevelFortheSrc(unsigned short n) const;
    void needsProtection(unsigned short n) { doProtect(n); }
    void doProtect(unsigned short n);
    // True when a command was queued.
    bool setProtection(unsigned short n, const std::string& destination, int level);
    void setSourceOnAir(unsigned short n, bool onAir);
    // Routes the named router source to n's destination; true when queued.
    bool xptTake(unsigned short n, const std::string& source);
    bool isProtectedFlag(unsigned short n) const {
        return n >= 1 && n <= kNumSources && mProtected[n - 1];
    }
    CRouterSourceList* getRouterSourceList() const { return mpSourceList.get(); }
    // Each suite's router memories; their recall threads start with the
    // router (at once when it is active already).
    void setConnectionList(SuiteIDType suite, CConnectionList* list);
    void clearConnectionList(SuiteIDType suite, CConnectionList* list);
    CConnectionList* getConnectionList(SuiteIDType suite) const;

    // What the sources of the system configuration ask.
    void updateDestinationStatus(const std::string& destination) override;
    void setDefined(unsigned short n, bool defined) override;
    void acquireRouterSrc(unsigned short n, SuiteIDType suite) override;
    void releaseRouterSrcAcquistion(unsigned short n) override;

    unsigned getDebug() const override { return mDebug; }
    void setDebug(unsigned flags) override;
    // Copies taken under the lists' lock for the console (the response
    // thread fills the lists meanwhile).
    const std::vector<NameItem>& getRouterDstList() const override;
    const std::vector<NameItem>& getRouterSrcList() const override;
    std::vector<std::string> copyNames(bool sources) const;
    // The same names as the panels' lists (kLIDNames 1 sources, 2
    // destinations, the router's device), read-only for panels.
    CParamList& getRouterNameList(bool sources) const {
        return sources ? *mpSrcNameList : *mpDstNameList;
    }

    // The name lists follow the router's own order (its inserts are index
    // aligned): panels read them, every edit of theirs is refused.
    bool setListInsert(CParamListBase* list, CpiSetList&) override { return isNameList(list); }
    bool setListModify(CParamListBase* list, CpiSetList&) override { return isNameList(list); }
    bool setListRemove(CParamListBase* list, CpiSetList&) override { return isNameList(list); }
    bool setListClear(CParamListBase* list, CpiSetList&) override { return isNameList(list); }

    static bool ipAddrIsValid(const std::string& address);
    eIOCReturnType processMsg(CFrameMsg& msg) override { return processCommonMsgs(msg); }
    bool featureTests(CMenuCallbacks* io);

    int getConnectState() const { return mConnectState.load(); }
    int getMessageState() const { return mMessageState.load(); }
    short getRouterConnected() const { return mConnected.hcGetVal(); }
    int getConfidence() const { return mConfidence.load(); }
    int getPollPeriod() const { return mPollPeriod; }
    CRouterInterpreter& getInterpreter() { return mInterpreter; }
    // The port the link connects to (the router's 12345; tests move it).
    void setPort(unsigned short port) { mPort = port; }
    // Overrides the configured addresses (null: the configuration's).
    void setAddressSource(std::function<Addresses()> source) { mAddresses = std::move(source); }

private:
    class PollTask;
    class ResponseTask;
    class SendThread;
    CLogicalRouter(CDeviceID did, ObjMap* map, CSystemConfig* config);
    Addresses readAddresses() const;
    void setMessageState(eMessageState state, const char* trace);
    void stateTrace(const char* text) const;
    void setConnected(short value);
    // Sends the step of the current state; the mutex is held.
    void stepLocked();

    static CLogicalRouter* mpInstance;
    ObjMap* mpMap;
    CSystemConfig* mpConfig;
    COneReaderFifo mSendFifo;
    CRouterInterpreter mInterpreter;
    mutable CSyncMutex mNamesLock;
    std::vector<NameItem> mSources;
    std::vector<NameItem> mDestinations;
    mutable std::vector<NameItem> mSrcView;
    mutable std::vector<NameItem> mDstView;
    bool isNameList(const CParamListBase* list) const;
    std::unique_ptr<CParamList> mpSrcNameList;
    std::unique_ptr<CParamList> mpDstNameList;
    CParamState mConnected;
    std::atomic<bool> mSrcChanged;
    std::atomic<bool> mDstChanged;
    bool mSocketOpen;
    std::string mCurrentAddress;
    unsigned short mPort;
    CSyncMutex mMutex;
    // Serialises the message sequence between the polling and response
    // threads.
    CSyncMutex mSequenceLock;
    int mWaitCounter;
    std::atomic<int> mConfidence;
    int mPollPeriod;
    int mPollCounter;
    std::atomic<int> mConnectState;
    std::atomic<int> mMessageState;
    // What the outstanding request waits for, and for how many polls.
    eRouterReply mExpected;
    std::string mExpectedMnemonic;
    int mRequestPolls;
    unsigned mDebug;
    bool mStateTrace;
    bool mActive;
    bool mTimeForCheckingNames;
    int mNameCheckPause;
    // The polls that may be left out (bits 32-47), those left out (bits
    // 0-31) and a sequence number (bits 48 up), in one word so that the
    // field's take and the task's grant never cross.
    std::atomic<uint64_t> mQuietPolls{0};
    std::function<Addresses()> mAddresses;
    std::unique_ptr<CRouterSourceList> mpSourceList;
    static constexpr int kNumSuiteSlots = 2;
    std::atomic<CConnectionList*> mConnectionLists[kNumSuiteSlots];
    // Per engineering source: whether a protect was last sent, and the
    // level map of the destination's last status (empty: none since clear).
    std::atomic<bool> mProtected[kNumSources];
    std::string mLevelMap[kNumSources];
    std::unique_ptr<PollTask> mpPoll;
    std::unique_ptr<ResponseTask> mpResponse;
    std::unique_ptr<SendThread> mpSend;
};

// The frame's router controller; null when there is none.
#define pTheRouter (CLogicalRouter::getInstance())
