// One connected control point of the CPL link: a task that reads the panel's
// blocks from its reliable datagram transport into the suite's scheduler,
// and an "Issue Send" thread that writes the issue packets the issue manager
// queues for the panel. Connections are pooled for the life of the process
// and handed out again to later panels.
//  CPLConnectionPoolEntry  one pooled connection
//  CCPLClientConnection    a cursor over the connections in use
//  CCPLSendThread          the issue send thread
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "panellink/LinkedBufferPool.h"
#include "panellink/NetworkConn.h"
#include "panellink/RDPConn.h"
#include "runtime/OneReaderFifo.h"
#include "runtime/PelagorReportFacility.h"
#include "runtime/Thread.h"

class CCPLConnection;
class CCPLScheduler;
class CPLConnRemovalIF;
class CMenuCallbacks;
class CSyncMutex;

struct CPLConnectionPoolEntry {
    CCPLConnection* connection;
    bool inUse;
    CPLConnectionPoolEntry* next;
};

struct CCPLClientConnection {
    sockaddr_in address{};
    std::string name;
    CPLConnectionPoolEntry* next = nullptr;
    bool restart = true;
};

class CCPLSendThread : public CThread {
public:
    CCPLSendThread(COneReaderFifo& fifo, CBlockableCommsConn* transport);
    ~CCPLSendThread() override;

    void run() override;
    void enableSend() {
        mHeldSinceHeard.store(false);
        mInhibitSend.store(false);
    }
    // After a failed write: sending again once the panel has been heard
    // since (heard, the transport's count, has moved on), though it only
    // keeps its link alive.
    void enableIfHeard(unsigned long heard) {
        if (mHeldSinceHeard.load() && heard != mHeardAtHold.load())
            enableSend();
    }
    // At tear-down: nothing more is written, and the packets stored in the
    // FIFO up to now (meant for the panel that has gone) are dropped as they
    // are popped, even once the next panel has enabled sending. A place in
    // the stream, not a count: a pop racing this call moves nothing.
    void dropQueued() {
        mHeldSinceHeard.store(false);
        mInhibitSend.store(true);
        mDropThrough.store(mIssueFifo.messagesStored());
    }
    bool isSendInhibited() const { return mInhibitSend.load(); }
    const void* passLine() const { return &mInhibitSend; }
    // Packets that did not reach the panel: failed writes and those dropped
    // while sending was inhibited. Only ever grows.
    unsigned issuesLost() const { return mIssuesLost.load(); }
    int issuesPoppedFromFifo() const { return mIssuesPopped.load(); }
    int issuesSentToClient() const { return mIssuesSent.load(); }

protected:
    void requestEnd() override {
        mEnd.store(true);
        mIssueFifo.wakeReader();
    }

private:
    COneReaderFifo& mIssueFifo;
    CBlockableCommsConn* mpTransport;  // not owned
    // Read by the issue manager for every node of every pass, written
    // rarely, on a line of their own: the thread's own state and the counts
    // below change with every pop.
    alignas(64) std::atomic<bool> mInhibitSend;
    std::atomic<unsigned> mIssuesLost;
    alignas(64) std::atomic<int> mIssuesPopped;
    std::atomic<int> mIssuesSent;
    // The last stored packet that is dropped when popped; kept up with the
    // stream as packets are sent, so the place never wraps round to mean
    // packets ahead.
    std::atomic<uint32_t> mDropThrough{0};
    std::atomic<bool> mEnd;
    // Held by a failed write, when the transport had heard the panel so often.
    std::atomic<bool> mHeldSinceHeard{false};
    std::atomic<unsigned long> mHeardAtHold{0};
};

class CCPLConnection : public CTask {
public:
    static constexpr long kRecvBufferCount = 1800;
    // A receive buffer holds the largest payload the transport delivers, so
    // no block the panel sends is refused for its size.
    static constexpr long kRecvBufferSize = 1496;
    static constexpr long kIssueFifoSize = 3072000;
    static constexpr long kRecvTimeoutMs = 1500;
    // Every issue wakes the send thread (at once, or by the pass's release
    // of its queued issues) and a stop ends its wait: the time-out only
    // bounds an idle wait, at the period the link's keep-alive is checked.
    static constexpr long kIssueFifoTimeoutMs = kRecvTimeoutMs;
    static constexpr long kSendTimeoutMs = 500;
    static constexpr long kSendRetryCount = 5;
    static constexpr long kIssuePacketSize = 1024;
    static constexpr long kLossReportStep = 550;
    static constexpr int kLossReportBudget = 50;
    // How long a tear-down waits for a message of the connection that is
    // with the chain before its receive buffers count as free.
    static constexpr long kDispatchDrainMs = 5000;

    CCPLConnection(CPLConnRemovalIF* removal, CCPLScheduler* scheduler, short cpid);
    ~CCPLConnection() override;

    // A pooled connection not in use (and not waiting for an abort), or a
    // new one; null when none can be made.
    static CCPLConnection* createConnection(CPLConnRemovalIF* removal, CCPLScheduler* scheduler,
                                            short cpid, const char* name);
    // Serves peer on localPort (receive) and localPort + 1 (send). False when
    // the connection could not be started; it is back in the pool then (and
    // its control point given up).
    bool startConnection(sockaddr_in* peer, unsigned short localPort);
    // Tears down every running connection to the panel at that address and
    // port.
    void stopAnyConnectionTo(sockaddr_in* peer);
    // Tears down every running connection to that panel and waits, at most
    // waitMs for each, until it is back in the pool with its control point
    // given up. False when one did not come back in time.
    static bool releaseAnyConnectionTo(sockaddr_in* peer, long waitMs);
    // Tears down every connection in use and waits, at most waitMs for
    // each, until it is back in the pool and its task has ended: the frame
    // is stopping. False when one did not come back in time.
    static bool releaseAllConnections(long waitMs);
    bool stopConnection(sockaddr_in* peer);
    // Stops the task; one waiting for the panel's next block is woken, so
    // the connection goes back to the pool without waiting out the receive
    // time-out.
    void tearDownConnection();
    bool isRunning() const { return !mStopThread.load(); }

    // The issue manager's side; none of these takes the pool mutex.
    long sendIssue(char* packet, long length);
    // sendIssue without waking the send thread: a pass queues to all its
    // panels, then wakes their send threads with releaseQueuedIssues(). A
    // queued issue not released goes out once the send thread's wait for
    // issues runs out.
    long queueIssue(char* packet, long length);
    // Announces the issues queued since, connection by connection in the
    // order they were queued, until `sleepers` send threads that were
    // waiting have been woken; each woken send thread goes on with the next
    // two. So the host's wake-ups, dear across processors, are shared by
    // the send threads instead of all falling to the pass.
    static void releaseQueuedIssues(int sleepers = 1);
    // Asks for the lines queueIssue and the pass's checks will touch, so
    // that a pass over many panels waits for their misses side by side.
    void prefetchIssueLines() const;
    // The connection is going away: its subscriptions are to be removed.
    bool needSendAbort(char const*& reason);
    void setAbortComplete() { mWaitingForAbort.store(false); }
    // An issue write failed and the panel has not spoken since: issues are
    // held back, not aborted, since the panel may still be there. firstReport
    // is true once per such episode.
    bool isSendHeld(char const*& reason, bool& firstReport);
    // Grows with every issue packet that did not reach the panel; whoever
    // sees it move issues the panel's values again.
    unsigned getIssueLosses() const;

    static bool enumerateConnections(CCPLClientConnection& cursor);
    // The connection in use for that control point, or null.
    static CCPLConnection* findConnection(short cpid);
    // The issue packets written to every panel connection in use since each
    // started: what the panels were sent.
    static long issuesSentToPanels();

    static bool featureTests(CMenuCallbacks& menu);
    static void showConnections(char const* option, int length);
    static void printInternalStateAll(char mode);
    void printInternalState(char mode) const;
    static void showAllStatistics();
    void showStatistics() const;
    static void clearAllStatistics();
    void clearStatistics();
    static void showIssueFifoAll();
    void showIssueFifo() const;

    void run() override;

    short getCPID() const { return mCPID; }
    const std::string& getName() const { return mName; }
    CRDPConn* getTransport() const { return mpTransport; }
    CCPLSendThread* getSendThread() const { return mpSendThread; }
    int getInstanceID() const { return mInstanceID; }
    bool isInPool() const;
    bool isWaitingForAbort() const { return mWaitingForAbort.load(); }
    int getLostIssuePackets() const { return mLostIssuePackets.load(); }
    int getIssuesPushed() const { return mIssuesPushed.load(); }
    int getMaxQueuedIssues() const { return mMaxQueuedIssues.load(); }
    int getIssueFifoOverflowCount() const { return mDebugIssueFifoOverflowCnt.load(); }
    bool isIssueOverflowNow() const { return mDebugIssueOverflowNow.load(); }
    int getRecvBuffersInUse() const { return mRecvPool.getBuffersInUse(); }
    unsigned long getIssueFifoOffset() const { return mIssueFifo.getRingOffset(); }
    // Waits until the connection is back in the pool; false on time-out.
    bool waitForReturnToPool(long ms);
    // The receive time-out of the connections started from now on (tests
    // stand in a slow machine with it); kRecvTimeoutMs unless set.
    static void setRecvTimeoutForTest(long ms) { mRecvTimeout.store(ms); }

private:
    // Takes a block only when the suite's scheduler has room for it; the
    // panel is held off meanwhile.
    class CReceiveGate : public CRdpReceiveGate {
    public:
        explicit CReceiveGate(CCPLConnection& connection) : mConnection(connection) {}
        bool admit(const unsigned char* payload, long length) override;

    private:
        CCPLConnection& mConnection;
    };

    long pushIssue(char* packet, long length, bool queued);
    void dropQueuedMessages();
    void enterReleaseList();
    void listForRelease();
    void delistForRelease();
    void returnConnectionToPool();
    void noteLostBlock(int& budget);
    std::string peerText() const;

    CPLConnRemovalIF* mpRemoval;  // not owned
    CCPLScheduler* mpScheduler;   // not owned
    short mCPID;
    std::string mName;
    CLinkedBufferPool mRecvPool;
    CRDPConn* mpTransport;
    CReceiveGate mReceiveGate;
    long mHoldoffs;                       // blocks held off in this run; the connection task's own
    CPLConnectionPoolEntry* mpPoolEntry;  // not owned
    CPelagorReportFacility mReport;
    int mInstanceID;
    std::atomic<int> mDebugIssueFifoOverflowCnt;
    // The transport of the current start could not be opened.
    std::atomic<bool> mOpenFailed;
    // The transport's session the task reads in, for a tear-down to wake.
    std::atomic<unsigned long> mServingSession{0};
    std::mutex mReturnLock;
    std::condition_variable mReturned;
    // What an issue pass reads and writes for every panel, on one line of
    // its own, then the FIFO: the pass meets as few lines as it can that
    // the panel's threads had last.
    alignas(64) std::atomic<bool> mWaitingForAbort;
    std::atomic<bool> mStopThread;
    std::atomic<bool> mHeldReported;
    std::atomic<bool> mDebugIssueOverflowNow;
    std::atomic<int> mMaxQueuedIssues;
    CCPLSendThread* mpSendThread;
    std::atomic<int> mLostIssuePackets;
    std::atomic<int> mIssuesPushed;
    // The entry of the release list it was last listed at, under the
    // list's lock; written by its listers only.
    static constexpr uint64_t kNotListed = ~uint64_t{0};
    uint64_t mListedAt = kNotListed;
    // Releases of this connection under way, under the list's lock: the
    // releasers' own line.
    alignas(64) int mReleasesRunning = 0;
    COneReaderFifo mIssueFifo;

    static std::atomic<CPLConnectionPoolEntry*> mpCPLConnectionHead;
    static CSyncMutex& mSyncObject();
    static std::atomic<int> mInstanceIDCount;
    static std::atomic<long> mRecvTimeout;
    static bool mDisplayMenu;
};
