/*
 * Serves one panel's CPL link with two threads: a receive task that reads RDP blocks into pooled
 * buffers and hands them to the scheduler, and a send thread that pops issue packets from a FIFO
 * and writes them to the same transport. Connections are reused: createConnection picks a free
 * pool entry or adds one, startConnection starts the task and waits for the transport's open, and
 * the ending task returns the connection to the pool. The stop flag decides whether issues are
 * accepted. Issues are pushed at once or queued; queued ones wait until a list shared by the
 * connections releases them.
 */
#include "panellink/CPLConnection.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <vector>

#include "panellink/CPLConnRemovalIF.h"
#include "panellink/CPLScheduler.h"
#include "panellink/CpiSubscribeMsg.h"
#include "panellink/RDPConn.h"
#include "panellink/RDPRequestConn.h"
#include "panellink/TestMenu.h"
#include "platform/Time.h"
#include "runtime/MainFrameThreads.h"
#include "runtime/Prefetch.h"
#include "runtime/ReportLine.h"
#include "runtime/SynchronizationObject.h"
#include "runtime/menutree.h"

static_assert(CCPLConnection::kRecvBufferSize == kRdpMaxPayload,
              "a receive buffer holds the largest RDP payload");

// Entries are added at the front and stay linked for good. A destroyed connection leaves its entry
// behind with a null connection pointer, so a walk has to test that pointer before using it.
std::atomic<CPLConnectionPoolEntry*> CCPLConnection::mpCPLConnectionHead{nullptr};
std::atomic<int> CCPLConnection::mInstanceIDCount{0};
// Handed to the transport in startConnection, so a new value reaches a connection at its next
// start and not while its task is running.
std::atomic<long> CCPLConnection::mRecvTimeout{CCPLConnection::kRecvTimeoutMs};
bool CCPLConnection::mDisplayMenu = true;

namespace {

// Service flag of the unsubscribe message that returnConnectionToPool dispatches on the panel's
// behalf.
constexpr short kClearAllSubscriptions = 3;

int portOf(sockaddr_in const& a) {
    return plat::netToHost16(a.sin_port);
}

// Same IPv4 address and same port: one panel.
bool isEqual(sockaddr_in const& a, sockaddr_in const& b) {
    return a.sin_addr == b.sin_addr && portOf(a) == portOf(b);
}

// The connections with queued issues not yet announced, in the order they
// were queued: a ring of entries numbered from the first ever listed, with
// a slot for every connection there is, so listing allocates nothing. A
// connection keeps the number it was listed at, written by its listers
// only; it is listed while that entry is not taken yet. So a release writes
// nothing into the line the issue pass has for the connection. A release
// takes one out under the lock and announces it outside it; a connection
// going away waits for that to end.
struct ReleaseList {
    std::mutex lock;
    std::condition_variable done;
    std::vector<CCPLConnection*> ring;  // null: delisted
    // appended minus taken is the span of ring entries in use, delisted ones included. Entry
    // numbers keep rising and are not reused, which is how a connection can tell from its own
    // number whether its entry is still waiting.
    uint64_t appended = 0;              // entries ever listed
    uint64_t taken = 0;                 // entries ever taken
    // Raised by enterReleaseList and lowered by delistForRelease; the ring is kept at least this
    // long.
    size_t connections = 0;
    // Counts entries that still name a connection, so it can be smaller than appended minus taken
    // once a connection was delisted.
    std::atomic<int> listed{0};  // read without the lock, as a hint

    // Under the lock: a plain store, where a locked add would wait for the
    // pass's stores.
    void addListed(int n) {
        listed.store(listed.load(std::memory_order_relaxed) + n, std::memory_order_release);
    }
    // An entry's place is its number modulo the ring length: with 16 slots, entry 35 is in slot 3.
    // The ring must not be empty, which enterReleaseList ensures before a connection can be
    // listed.
    CCPLConnection*& slot(uint64_t entry) { return ring[entry % ring.size()]; }
    // Room for one more connection's entry, keeping the entries listed.
    void grow() {
        // The first call makes 16 slots, later ones double them. Waiting entries are placed anew
        // because the modulus changed: entry 18 moves from slot 2 of 16 to slot 18 of 32. Their
        // numbers stay the same, so the number each connection remembers remains valid.
        std::vector<CCPLConnection*> bigger(ring.size() < 8 ? 16 : 2 * ring.size(), nullptr);
        for (uint64_t e = taken; e < appended; ++e)
            bigger[e % bigger.size()] = slot(e);
        ring.swap(bigger);
    }
};

ReleaseList& releaseList() {
    static ReleaseList* list = new ReleaseList();  // send threads may outlive statics
    return *list;
}

}  // namespace

// Guards the link between entries and connections: inUse, connection and mpPoolEntry. As a
// function static it is constructed on first use, whatever order the static objects of the program
// are initialised in.
CSyncMutex& CCPLConnection::mSyncObject() {
    static CSyncMutex mutex(false, "CPLConnectionMutex");
    return mutex;
}

// ---- CCPLSendThread -----------------------------------------------------------

CCPLSendThread::CCPLSendThread(COneReaderFifo& fifo, CBlockableCommsConn* transport)
    : CThread("Issue Send", kIssueSendTaskPriority, 0, 100000),
      mIssueFifo(fifo),
      mpTransport(transport),
      mInhibitSend(false),
      mIssuesLost(0),
      mIssuesPopped(0),
      mIssuesSent(0),
      mEnd(false) {}

// The stop is called here and not left to the base class, whose destructor runs when the counters
// and marks used by run() are already gone.
CCPLSendThread::~CCPLSendThread() {
    CThread::stop();
}

// Runs for the whole life of the connection object, across the panels it serves in turn. A pop
// that brings nothing still leads round the loop, so the end flag is looked at again and queued
// issues of other connections get released even when this FIFO is quiet.
void CCPLSendThread::run() {
    try {
        mIssuesPopped.store(0);
        mIssuesSent.store(0);
        unsigned char packet[CCPLConnection::kIssuePacketSize];
        while (!mEnd.load()) {
            long n = mIssueFifo.pop(reinterpret_cast<char*>(packet), sizeof packet);
            mIssuesPopped.fetch_add(1);
            // The send threads of the pass's other panels wake in a tree.
            CCPLConnection::releaseQueuedIssues(2);
            if (n <= 0) {
                continue;
            }
            // mDropThrough is the number of the last message to discard. With a mark of 12,
            // messages 11 and 12 are dropped and 13 is written. The signed difference keeps this
            // right when the 32-bit count wraps: mark 5 against message 0xFFFFFFFE gives 7, so
            // that message is still dropped.
            const uint32_t taken = mIssueFifo.messagesTaken();
            uint32_t through = mDropThrough.load();
            const bool lastPanels = static_cast<int32_t>(through - taken) >= 0;
            // The mark is pulled along with the count. Left where it was, it would seem to lie
            // ahead again after about 2^31 further messages, and issues for the present panel
            // would be dropped.
            if (!lastPanels) {
                // Fails only for a new mark, which stays.
                mDropThrough.compare_exchange_strong(through, taken);
            }
            if (lastPanels || mInhibitSend.load() || mpTransport == nullptr) {
                mIssuesLost.fetch_add(1);  // for the last panel, or inhibited: dropped
                continue;
            }
            const unsigned long session = mpTransport->session();
            long written = mpTransport->write(packet, n);
            mIssuesSent.fetch_add(1);
            // Any result other than the full length counts as a lost issue, but only -1 within the
            // same session puts sending on hold; a short write leaves the next packet free to go
            // out.
            if (written != n) {
                mIssuesLost.fetch_add(1);
            }
            // A write the close ended was to the last panel: its failure
            // holds nothing back for the next one.
            if (written == -1 && mpTransport->session() == session) {
                // Stored before the two flags go up, so a thread that sees the hold also finds the
                // heard() value at which it began.
                mHeardAtHold.store(mpTransport->heard());
                mInhibitSend.store(true);
                mHeldSinceHeard.store(true);
            }
        }
    } catch (const std::exception& e) {
        reportLine(kReportError, "ERROR: Issue Send thread ended: %s\n", e.what());
    }
}

// ---- construction -------------------------------------------------------------

CCPLConnection::CCPLConnection(CPLConnRemovalIF* removal, CCPLScheduler* scheduler, short cpid)
    : CTask("CPLConnection", kCPLConnectionPriority, 0, 100000, 1000, 5000, 5000),
      mpRemoval(removal),
      mpScheduler(scheduler),
      mCPID(cpid),
      mpTransport(nullptr),
      mReceiveGate(*this),
      mHoldoffs(0),
      mpPoolEntry(nullptr),
      mReport("CCPLConnection"),
      mInstanceID(mInstanceIDCount.fetch_add(1)),
      mDebugIssueFifoOverflowCnt(0),
      mOpenFailed(false),
      mWaitingForAbort(false),
      mStopThread(true),
      mHeldReported(false),
      mDebugIssueOverflowNow(false),
      mMaxQueuedIssues(0),
      mpSendThread(nullptr),
      mLostIssuePackets(0),
      mIssuesPushed(0) {
    mReport.setGroup(mReport.getGroup(kCPLReportGroup));
    // A failed allocation does not stop the construction. The object then exists without a
    // transport, and startConnection refuses it and gives it back to the pool.
    mpTransport = new (std::nothrow) CRDPConn(true);
    if (mpTransport == nullptr) {
        mReport.report(kReportError,
                       "CCPLConnection[%d]::CCPLConnection(): cannot create CRDPConn object!",
                       mInstanceID);
    } else {
        mpTransport->setConnection(this);
        mpTransport->setReceiveGate(&mReceiveGate);
    }
    // Counts this connection in before anything can be queued on it, so that the ring has a slot
    // for it when listForRelease first needs one.
    enterReleaseList();
    mIssueFifo.open(kIssueFifoSize);
    mIssueFifo.setTimeout(kIssueFifoTimeoutMs);
    // Created once and kept while the connection sits in the pool; dropQueued and enableSend mark
    // the change from one panel to the next. The FIFO is opened first because the thread pops from
    // it as soon as it runs. Without the thread, the users of mpSendThread test for null.
    mpSendThread = new (std::nothrow) CCPLSendThread(mIssueFifo, mpTransport);
    if (mpSendThread != nullptr) {
        mpSendThread->start();
    }
}

// The order matters. The receive task is stopped first, then the pool entry is emptied so that
// walks and createConnection no longer find this object. The send thread goes before the transport
// it writes to, and delistForRelease waits for releases by other threads that still use the FIFO,
// which is destroyed with the members after this body.
CCPLConnection::~CCPLConnection() {
    tearDownConnection();
    CThread::stop();
    {
        CSyncLock lock(mSyncObject());
        for (CPLConnectionPoolEntry* e = mpCPLConnectionHead.load(); e != nullptr; e = e->next) {
            if (e->connection == this) {
                e->connection = nullptr;
                e->inUse = false;
            }
        }
    }
    delete mpSendThread;
    delistForRelease();
    delete mpTransport;
}

CCPLConnection* CCPLConnection::createConnection(CPLConnRemovalIF* removal,
                                                 CCPLScheduler* scheduler, short cpid,
                                                 const char* name) {
    CSyncLock lock(mSyncObject());
    CCPLConnection* connection = nullptr;
    for (CPLConnectionPoolEntry* e = mpCPLConnectionHead.load(); e != nullptr; e = e->next) {
        // A free entry is not enough: while mWaitingForAbort is set, needSendAbort still reports
        // the end of the previous panel's link, and a new panel given this connection would be
        // taken for the old one.
        if (!e->inUse && e->connection != nullptr && !e->connection->mWaitingForAbort.load()) {
            e->inUse = true;
            connection = e->connection;
            connection->mpRemoval = removal;
            connection->mpScheduler = scheduler;
            connection->mCPID = cpid;
            connection->mpPoolEntry = e;
            break;
        }
    }
    if (connection == nullptr) {
        connection = new (std::nothrow) CCPLConnection(removal, scheduler, cpid);
        if (connection == nullptr) {
            std::printf(
                "CCPLConnection::createConnection(): cannot allocate new CPL connection!\n");
            return nullptr;
        }
        auto* entry = new (std::nothrow) CPLConnectionPoolEntry{connection, true, nullptr};
        if (entry == nullptr) {
            std::printf(
                "CCPLConnection::createConnection(): cannot allocate new CPL connection type!\n");
            delete connection;
            return nullptr;
        }
        // The entry is complete, next pointer included, before the head shows it. Walks that take
        // no lock therefore meet either the old list or the new one, not a half-linked entry.
        entry->next = mpCPLConnectionHead.load();
        mpCPLConnectionHead.store(entry);
        connection->mpPoolEntry = entry;
    }
    connection->mName = name != nullptr ? name : "";
    return connection;
}

// The inUse test is needed for a correct match: a pooled connection keeps the control point number
// of its last panel until createConnection overwrites it.
CCPLConnection* CCPLConnection::findConnection(short cpid) {
    CSyncLock lock(mSyncObject());
    for (CPLConnectionPoolEntry* e = mpCPLConnectionHead.load(); e != nullptr; e = e->next) {
        if (e->inUse && e->connection != nullptr && e->connection->mCPID == cpid) {
            return e->connection;
        }
    }
    return nullptr;
}

// Sums over connections in use, so the total falls when one goes back to the pool. The per-thread
// counter itself is not reset for a new panel.
long CCPLConnection::issuesSentToPanels() {
    // Entries are only ever added at the head, so the walk needs no lock.
    long sent = 0;
    for (CPLConnectionPoolEntry* e = mpCPLConnectionHead.load(); e != nullptr; e = e->next) {
        const CCPLConnection* c = e->connection;
        if (e->inUse && c != nullptr && c->mpSendThread != nullptr)
            sent += c->mpSendThread->issuesSentToClient();
    }
    return sent;
}

// The connection points at its entry only while it is in use, so a null mpPoolEntry means pooled.
// The entry keeps its own pointer to the connection all the time, which is how createConnection
// finds it again.
bool CCPLConnection::isInPool() const {
    CSyncLock lock(mSyncObject());
    return mpPoolEntry == nullptr;
}

std::string CCPLConnection::peerText() const {
    if (mpTransport == nullptr) {
        return "?";
    }
    return plat::inetNtoa(mpTransport->getDestinationInetAddr()->sin_addr).text;
}

// ---- start and stop -----------------------------------------------------------

bool CCPLConnection::startConnection(sockaddr_in* peer, unsigned short localPort) {
    // On failure the connection is handed back by this class, here or in the task, and the removal
    // interface is told as part of that. The caller has nothing to return and should no longer use
    // the pointer after a false result.
    if (peer == nullptr || mpTransport == nullptr) {
        mReport.report(
            kReportError, "CCPLConnection[%d]::startConnection(): %s", mInstanceID,
            peer == nullptr ? "IP address pointer is zero." : "Connection pointer is zero.");
        returnConnectionToPool();
        return false;
    }
    // Address, port, time-outs and retry count are set before the task starts, because run() opens
    // the transport as its first step.
    mpTransport->setDestinationInetAddr(peer);
    mpTransport->setLocalPortNumber(localPort);
    mpTransport->setRecvTimeout(mRecvTimeout.load());
    mpTransport->setSendTimeout(kSendTimeoutMs);
    mpTransport->setSendRetryCount(kSendRetryCount);
    // Made once: a buffer the last panel's messages still hold comes back
    // by itself, so the free queue is never rebuilt under it.
    if (mRecvPool.getCount() == 0 && !mRecvPool.allocateList(kRecvBufferCount, kRecvBufferSize)) {
        mReport.report(kReportError,
                       "CCPLConnection[%d]::startConnection(): Could not create buffer pool.",
                       mInstanceID);
        returnConnectionToPool();
        return false;
    }
    // Cleared before the task can run. The task sets it before it signals the start, so the value
    // read after the wait belongs to this start and not to an earlier one.
    mOpenFailed.store(false);
    CSignalingEvent started;
    if (!start(started) || !started.blockUntilComplete()) {
        mReport.report(kReportError,
                       "CCPLConnection[%d]::startConnection(): task could not be started.",
                       mInstanceID);
        mStopThread.store(true);
        // A task that is running returns the connection itself when it ends; without one nobody
        // else would, and the entry would stay in use.
        if (!CThread::isRunning()) {
            returnConnectionToPool();
        }
        return false;
    }
    // A transport that could not be opened leaves nobody serving the panel;
    // the task has returned the connection to the pool already.
    return !mOpenFailed.load();
}

void CCPLConnection::stopAnyConnectionTo(sockaddr_in* peer) {
    // Entries are only ever added at the head, so the walk needs no lock.
    for (CPLConnectionPoolEntry* e = mpCPLConnectionHead.load(); e != nullptr; e = e->next) {
        if (e->connection != nullptr) {
            e->connection->stopConnection(peer);
        }
    }
}

// Waits after stopping, unlike stopAnyConnectionTo. True also when no connection matched, since
// then nothing holds the address. The time-out applies to each matching connection separately, so
// the call can last a multiple of waitMs.
bool CCPLConnection::releaseAnyConnectionTo(sockaddr_in* peer, long waitMs) {
    bool released = true;
    for (CPLConnectionPoolEntry* e = mpCPLConnectionHead.load(); e != nullptr; e = e->next) {
        CCPLConnection* c = e->connection;
        if (c != nullptr && c->stopConnection(peer) && !c->waitForReturnToPool(waitMs)) {
            released = false;
        }
    }
    return released;
}

// Each connection gets its own waitMs. One that does not come back in time is passed over without
// stopping its thread, and the result is false. For those already pooled only the thread is
// stopped. The walk goes on after a failure, so one stuck connection does not keep the others
// running.
bool CCPLConnection::releaseAllConnections(long waitMs) {
    bool released = true;
    for (CPLConnectionPoolEntry* e = mpCPLConnectionHead.load(); e != nullptr; e = e->next) {
        CCPLConnection* c = e->connection;
        if (c == nullptr) {
            continue;
        }
        if (!c->isInPool()) {
            c->tearDownConnection();
            if (!c->waitForReturnToPool(waitMs)) {
                released = false;
                continue;
            }
        }
        // Back in the pool, its task is on its way out.
        if (!c->CThread::stop()) {
            released = false;
        }
    }
    return released;
}

bool CCPLConnection::stopConnection(sockaddr_in* peer) {
    if (peer == nullptr || mpTransport == nullptr || !isRunning()) {
        return false;
    }
    // Copied before the tear-down: once the connection is back in the pool, the next start may
    // write another panel's address into the transport, while the report below has to name the old
    // one.
    sockaddr_in current = *mpTransport->getDestinationInetAddr();
    if (!isEqual(current, *peer)) {
        return false;
    }
    tearDownConnection();
    mReport.report(kReportInformation, "Tearing Down Old %s:%d Connection, CPID: %d ...",
                   plat::inetNtoa(current.sin_addr).text, portOf(current), mCPID);
    return true;
}

void CCPLConnection::tearDownConnection() {
    // Taken before the stop: a session started after it is never woken.
    const unsigned long session = mServingSession.load();
    // The exchange lets just one caller perform the stop. The first finds false and ends the
    // task's read; a later one finds true and goes to the other branch, where a connection without
    // a running thread is returned directly.
    if (!mStopThread.exchange(true)) {
        // The task may wait for the panel's next block until its receive
        // time-out, which on a loaded machine outlasts whoever waits for
        // the connection to come back to the pool.
        if (mpTransport != nullptr) {
            mpTransport->endReading(session);
        }
    } else {
        // The task is not serving the panel. Unless its thread is still on
        // its way out (it returns the connection itself), return it now.
        if (!CThread::isRunning() && !isInPool()) {
            returnConnectionToPool();
            mReport.report(kReportInformation,
                           "CCPLConnection[%d]::tearDownConnection(): No CPL Connection task "
                           "stopped for %s.",
                           mInstanceID, peerText().c_str());
        }
    }
}

// Asks the scheduler to reserve room for a block before it is accepted; false holds the panel off.
// The reservation is followed by run() queueing the block, or cancelling it when the read fails.
// Without a scheduler, or for an empty block, there is nothing to reserve and it passes. The first
// hold-off is reported, then each one whose count is a multiple of kLossReportStep.
bool CCPLConnection::CReceiveGate::admit(const unsigned char* payload, long length) {
    CCPLConnection& c = mConnection;
    if (c.mpScheduler == nullptr || length <= 0 ||
        c.mpScheduler->reserveRoom(c.mpTransport, payload, static_cast<unsigned long>(length))) {
        return true;
    }
    ++c.mHoldoffs;
    if (c.mHoldoffs == 1 || c.mHoldoffs % kLossReportStep == 0) {
        c.mReport.report(kReportWarning,
                         "CPLConnection[%d]::run(): CPLScheduler buffer full, %s held off (%ld "
                         "times)",
                         c.mInstanceID, c.peerText().c_str(), c.mHoldoffs);
    }
    return false;
}

void CCPLConnection::dropQueuedMessages() {
    if (mpScheduler == nullptr || mpTransport == nullptr) {
        return;
    }
    // Its receive buffers go back to the pool for the next panel: none of
    // them may still be queued or read by a dispatch.
    const long dropped = mpScheduler->dropConnection(mpTransport, kDispatchDrainMs);
    // A negative result means the wait ran out with a dispatch still going on, a positive one is
    // the number of messages discarded, and zero goes unreported. The return to the pool continues
    // in each case.
    if (dropped < 0) {
        mReport.report(kReportError,
                       "CCPLConnection[%d]: a message of %s is still being dispatched after %ld "
                       "ms",
                       mInstanceID, peerText().c_str(), kDispatchDrainMs);
    } else if (dropped > 0) {
        mReport.report(kReportWarning,
                       "CCPLConnection[%d]: %ld queued messages of %s dropped at tear-down",
                       mInstanceID, dropped, peerText().c_str());
    }
}

void CCPLConnection::returnConnectionToPool() {
    // Before the pool mutex: a dispatch being waited for may need it.
    dropQueuedMessages();
    {
        CSyncLock lock(mSyncObject());
        // The task, a tear-down and a failed start can each get here for the same panel. The first
        // clears mpPoolEntry under the mutex and the others stop at this test, so the control
        // point is removed once.
        if (mpPoolEntry == nullptr) {
            return;  // returned already
        }
        // Clears the panel's subscriptions as if it had asked for that itself. It must come before
        // removeConnection, which expects them to be gone, and while mCPID and the transport still
        // stand for this panel. A streamed length of 0 means the message did not fit, and nothing
        // is dispatched.
        if (mpScheduler != nullptr) {
            CpiUnSubscribeMsg clear;
            clear.setServiceFlag(kClearAllSubscriptions);
            unsigned char buffer[1024];
            unsigned long n = clear.streamMsgOut(buffer, sizeof buffer);
            if (n > 0) {
                mpScheduler->DispatchMessageA(mpTransport, mCPID, buffer, n);
            }
        }
        // No more pushes are taken (mStopThread): what waits was for this
        // panel, and the pooled transport may serve another next.
        if (mpSendThread != nullptr) {
            mpSendThread->dropQueued();
        }
        // The transport's ports are free before anyone is told the control
        // point (and its port pair) is.
        if (mpTransport != nullptr) {
            mpTransport->close();
        }
        if (mpRemoval != nullptr) {
            mpRemoval->removeConnection(mCPID);
        }
        // Last of the steps under the mutex: as soon as inUse is false and the mutex is free,
        // createConnection may give this connection to another panel.
        mpPoolEntry->inUse = false;
        mpPoolEntry = nullptr;
    }
    { std::lock_guard<std::mutex> g(mReturnLock); }
    // The empty lock just above closes the gap in which a waiter has found isInPool false but is
    // not yet asleep and would miss this call. It is taken after the pool mutex is released,
    // because waitForReturnToPool takes the two in the opposite order and nesting them here could
    // deadlock.
    mReturned.notify_all();
}

// Returns true at once if the connection is already pooled, and false if it is still in use after
// ms milliseconds.
bool CCPLConnection::waitForReturnToPool(long ms) {
    std::unique_lock<std::mutex> g(mReturnLock);
    return mReturned.wait_for(g, std::chrono::milliseconds(ms), [this] { return isInPool(); });
}

// ---- the task -----------------------------------------------------------------

void CCPLConnection::noteLostBlock(int& budget) {
    // The count comes from the scheduler's unfinished message, which gathers the losses while it
    // is being worked on; with no such message it stays 1. The caller's budget lets the first few
    // losses through in detail, after which only multiples of kLossReportStep are printed. run()
    // refills the budget once a block has been read.
    long count = 1;
    if (mpScheduler != nullptr) {
        if (CCpiMessage* unfinished = mpScheduler->getUnfinishedCpiMessage()) {
            unfinished->incLostCount();
            count = unfinished->getLostCount();
        }
    }
    if (budget > 0 || count % kLossReportStep == 0) {
        mReport.report(kReportError,
                       "\n%ld. CPLConnection[%d]::run(): Out of data buffers: data has been lost!",
                       count, mInstanceID);
        --budget;
        std::printf("CPL Scheduler processing: \n");
        if (mpScheduler != nullptr) {
            mpScheduler->printDispatchProgressDebug();
            if (count % kLossReportStep == 0) {
                mpScheduler->showTaskTrace();
            }
        }
    }
}

void CCPLConnection::run() {
    try {
        if (mpTransport == nullptr || mpTransport->open() != 0) {
            mReport.report(kReportError, "CCPLConnection[%d]::run(): Can't open RDP connection",
                           mInstanceID);
            // Flag first, then the return to the pool, then the signal: startConnection wakes up
            // to find the failure recorded and the connection already handed back.
            mOpenFailed.store(true);
            returnConnectionToPool();
            signalStarted();
            return;
        }
        mServingSession.store(mpTransport->session());
        mIssuesPushed.store(0);
        mHoldoffs = 0;
        mDebugIssueFifoOverflowCnt.store(0);
        mDebugIssueOverflowNow.store(false);
        // A connection from the pool serves a new panel: a write that failed
        // to the last one holds nothing back for it.
        if (mpSendThread != nullptr) {
            mpSendThread->enableSend();
        }
        // From here on pushIssue accepts packets, so the last panel's counters and send hold are
        // cleared before it. Signalling afterwards means that startConnection does not report
        // success while issues are still being refused.
        mStopThread.store(false);
        signalStarted();
        int budget = kLossReportBudget;
        while (!mStopThread.load()) {
            // Each turn owns one buffer. QueueMessage takes it over; the other outcomes free it in
            // their own branch, and a new branch must do the same or the pool runs dry. With no
            // buffer free, the 1 ms sleep keeps the loop from spinning while dispatches give some
            // back.
            unsigned char* buffer = mRecvPool.getBuffer();
            if (buffer == nullptr) {
                noteLostBlock(budget);
                plat::sleepMs(1);
                continue;
            }
            long sequence = 0;
            long n = mpTransport->read(buffer, kRecvBufferSize, &sequence);
            if (mpSendThread != nullptr) {
                // Done whatever the read returned, so a hold can also end through something heard
                // from the panel that brought no data. A data block lifts the hold outright a few
                // lines below.
                mpSendThread->enableIfHeard(mpTransport->heard());
            }
            if (n > 0) {
                if (mpSendThread != nullptr) {
                    mpSendThread->enableSend();
                }
                unsigned long taken = 0;
                // The starting value covers a missing scheduler: taken stays 0, the reason stays
                // kNoNode, and the discarded block is reported below.
                CCPLScheduler::eShortfall why = CCPLScheduler::eShortfall::kNoNode;
                if (mpScheduler != nullptr) {
                    taken = mpScheduler->QueueMessage(
                        mpTransport, mCPID, buffer, static_cast<unsigned long>(n), sequence, &why);
                } else {
                    CLinkedBufferPool::freeBuffer(buffer);
                }
                // A malformed block the scheduler refused has been reported
                // as what it is; only a full scheduler is reported here.
                if (taken < static_cast<unsigned long>(n) &&
                    why == CCPLScheduler::eShortfall::kNoNode) {
                    long lost = 1;
                    if (mpScheduler != nullptr) {
                        if (CCpiMessage* unfinished = mpScheduler->getUnfinishedCpiMessage()) {
                            lost = unfinished->getLostCount();
                        }
                    }
                    // With a step of S, losses 1 to S are each reported and after that 2S, 3S and
                    // so on, which keeps a long overload from flooding the log.
                    if (lost < kLossReportStep || lost % kLossReportStep == 0) {
                        mReport.report(kReportError,
                                       "CPLConnection[%d]::run(): CPLScheduler buffer full (needed "
                                       "%ld)",
                                       mInstanceID, n);
                    }
                }
                budget = kLossReportBudget;
            } else if (n == 0) {
                CLinkedBufferPool::freeBuffer(buffer);
            } else if (n == kRdpPeerLost) {
                mReport.report(kReportWarning,
                               "CPLConnection[%d]::run(): Connection lost: %s, CPID: %d",
                               mInstanceID, peerText().c_str(), mCPID);
                CLinkedBufferPool::freeBuffer(buffer);
                // A lost peer is the one read result that ends the loop. Empty reads, duplicates
                // and other errors free the buffer and go on to the next read.
                break;
            } else if (n == kRdpDuplicate) {
                mReport.report(kReportWarning,
                               "CPLConnection[%d]::run(): Duplicate Msg received: %s", mInstanceID,
                               peerText().c_str());
                CLinkedBufferPool::freeBuffer(buffer);
            } else {
                mReport.report(kReportError, "CPLConnection[%d]::run(): Comms read error %ld",
                               mInstanceID, n);
                CLinkedBufferPool::freeBuffer(buffer);
                // A block admitted but not delivered holds no room.
                if (mpScheduler != nullptr) {
                    mpScheduler->cancelReservation(mpTransport);
                }
            }
        }
        // After a lost peer the flag is still false. Setting it first makes pushIssue refuse
        // packets before the queued ones are dropped. The number is copied because a new panel may
        // own mCPID by the time the report is written.
        mStopThread.store(true);
        short cpid = mCPID;
        returnConnectionToPool();
        mReport.report(kReportInformation,
                       "Tear Down Complete, CPID: %d CPL Connection returned to pool & thread "
                       "terminated",
                       cpid);
    } catch (const std::exception& e) {
        mReport.report(kReportError, "CPLConnection[%d]::run(): ended: %s", mInstanceID, e.what());
        mStopThread.store(true);
        returnConnectionToPool();
        // If the exception came before the normal signal, startConnection would still be waiting
        // for one.
        signalStarted();
    }
}

// ---- the issue manager's side ---------------------------------------------------

long CCPLConnection::sendIssue(char* packet, long length) {
    return pushIssue(packet, length, false);
}

long CCPLConnection::queueIssue(char* packet, long length) {
    // The packet enters the FIFO without waking the send thread; releaseQueuedIssues does that
    // later, so many connections can be filled first.
    return pushIssue(packet, length, true);
}

long CCPLConnection::pushIssue(char* packet, long length, bool queued) {
    // Returns 0 for a stopped connection, a null packet or an empty one, and these are not counted
    // as lost. A packet refused by the FIFO also gives 0 but is counted.
    if (mStopThread.load() || packet == nullptr || length <= 0) {
        return 0;
    }
    // The FIFO refuses what does not fit, under its lock; it also counts
    // what waits there.
    unsigned long waitingNow = 0;
    long result = queued ? mIssueFifo.pushDeferred(packet, length, &waitingNow)
                         : mIssueFifo.push(packet, length);
    if (result <= 0) {
        mLostIssuePackets.fetch_add(1);
        // The exchange gives one report per overflow, not one per packet. If three pushes in a row
        // are refused, the first prints the overflow line and raises the overflow count by 1; the
        // next push that succeeds prints the resume line with 3 packets lost and sets both marks
        // back.
        if (!mDebugIssueOverflowNow.exchange(true)) {
            mReport.report(kReportError, "*** issue FIFO overflow for %s\n", peerText().c_str());
            mDebugIssueFifoOverflowCnt.fetch_add(1);
        }
        return 0;
    }
    if (queued) {
        // Listed after the push. In the other order a release could take the entry before the
        // packet was in the FIFO, and nothing would announce the packet afterwards.
        listForRelease();
    }
    // Each locked write costs the pass as much as a miss: none where
    // nothing changes.
    if (mDebugIssueOverflowNow.load(std::memory_order_relaxed)) {
        mDebugIssueOverflowNow.store(false);
    }
    mIssuesPushed.fetch_add(1);
    int lost =
        mLostIssuePackets.load(std::memory_order_relaxed) > 0 ? mLostIssuePackets.exchange(0) : 0;
    if (lost > 0) {
        mReport.report(kReportError, "+++ issue FIFO resume for %s, packets lost: %d\n",
                       peerText().c_str(), lost);
    }
    int waiting = static_cast<int>(queued ? waitingNow : mIssueFifo.getRecvMsgsAvail());
    // Raises the maximum without a lock. A failed exchange reloads seen: with 5 waiting and 3
    // seen, if another thread stores 7 meanwhile, seen becomes 7 and the loop ends without
    // lowering it.
    int seen = mMaxQueuedIssues.load();
    while (waiting > seen && !mMaxQueuedIssues.compare_exchange_weak(seen, waiting)) {
    }
    return result;
}

void CCPLConnection::enterReleaseList() {
    ReleaseList& list = releaseList();
    // Keeps a slot for each connection: the first one makes the ring 16 long, and the 17th finds
    // it too short and doubles it to 32.
    std::lock_guard<std::mutex> g(list.lock);
    if (++list.connections > list.ring.size())
        list.grow();
}

void CCPLConnection::listForRelease() {
    ReleaseList& list = releaseList();
    std::lock_guard<std::mutex> g(list.lock);
    // An entry number not below taken is still waiting, so several issues queued between two
    // releases share one entry. Listed at 7 with taken at 7, nothing is added; once taken is 8,
    // the connection is listed again at the end.
    if (mListedAt != kNotListed && mListedAt >= list.taken) {
        return;
    }
    if (list.appended - list.taken >= list.ring.size()) {
        list.grow();  // not while every connection has its slot
    }
    mListedAt = list.appended++;
    list.slot(mListedAt) = this;
    list.addListed(1);
}

// Blanks the slot and leaves it in the ring, so the numbers of the other entries hold and a
// release skips it. It then waits until no release is using this connection's FIFO outside the
// lock. No issue may be queued on the connection afterwards, since that would list it again.
void CCPLConnection::delistForRelease() {
    ReleaseList& list = releaseList();
    std::unique_lock<std::mutex> g(list.lock);
    if (mListedAt != kNotListed && mListedAt >= list.taken) {
        list.slot(mListedAt) = nullptr;
        list.addListed(-1);
    }
    mListedAt = kNotListed;
    list.done.wait(g, [this] { return mReleasesRunning == 0; });
    --list.connections;
}

// Takes connections from the front of the list until the given number of sleeping send threads is
// awake or the list is empty. Each send thread asks for two after a pop, so one thread wakes 2,
// those wake up to 4, then 8, and no single thread pays for waking them all.
void CCPLConnection::releaseQueuedIssues(int sleepers) {
    ReleaseList& list = releaseList();
    int woken = 0;
    while (woken < sleepers && list.listed.load() > 0) {
        CCPLConnection* c = nullptr;
        {
            std::lock_guard<std::mutex> g(list.lock);
            while (c == nullptr && list.taken < list.appended) {
                // Steps over blanked slots, which delistForRelease has already subtracted from the
                // listed count; that is why the count drops by one below, however many slots were
                // passed.
                c = list.slot(list.taken++);
            }
            if (c == nullptr) {
                break;
            }
            list.addListed(-1);
            // Raised in the same locked section that took the entry. Otherwise the connection
            // could be delisted and destroyed between the two, while its FIFO is about to be used
            // here.
            ++c->mReleasesRunning;
        }
        // A busy send thread takes its issues when it next looks: only the
        // waiting ones are woken, and count.
        if (c->mIssueFifo.releaseDeferred()) {
            ++woken;
        }
        {
            std::lock_guard<std::mutex> g(list.lock);
            --c->mReleasesRunning;
        }
        // The condition belongs to the list and not to the connection, which may be destroyed as
        // soon as its running count is back at 0 and the lock is free.
        list.done.notify_all();
    }
}

// Changes no state: these are hints that bring the memory for a coming push into the cache. The
// send thread's part is fetched for reading, the connection's own for writing.
void CCPLConnection::prefetchIssueLines() const {
    prefetchForWrite(&mWaitingForAbort);
    if (mpSendThread != nullptr)
        __builtin_prefetch(mpSendThread->passLine(), 0);
    mIssueFifo.prefetchForPush();
}

bool CCPLConnection::needSendAbort(char const*& reason) {
    // A failed write alone is no reason to drop the panel's subscriptions:
    // the panel that speaks again would never be issued anything more. It
    // is held instead (isSendHeld); a panel really gone ends the task.
    if (mStopThread.load()) {
        // Stays set once a stop has been seen, and keeps createConnection from reusing the
        // connection meanwhile. The reason is written only here, so a caller should give it a
        // value of its own beforehand.
        mWaitingForAbort.store(true);
        reason = "Connection is terminated normally!";
    }
    return mWaitingForAbort.load();
}

bool CCPLConnection::isSendHeld(char const*& reason, bool& firstReport) {
    firstReport = false;
    if (mpSendThread == nullptr || !mpSendThread->isSendInhibited()) {
        if (mHeldReported.load()) {
            mHeldReported.store(false);
        }
        return false;
    }
    reason = "Connection failed!";
    // True once per hold: over three calls during one hold it is true, false, false. The first
    // call after the hold has ended clears the mark, so the next hold is reported again.
    firstReport = !mHeldReported.exchange(true);
    return true;
}

// Counts packets that left the FIFO but were dropped or not fully written. Packets the FIFO
// refused are counted separately in mLostIssuePackets.
unsigned CCPLConnection::getIssueLosses() const {
    return mpSendThread != nullptr ? mpSendThread->issuesLost() : 0;
}

// ---- enumeration and diagnostics ------------------------------------------------

bool CCPLConnection::enumerateConnections(CCPLClientConnection& cursor) {
    CSyncLock lock(mSyncObject());
    // A null next means either not begun or finished, and restart tells which. With two
    // connections in use, the first two calls return them and the third returns false; setting
    // restart begins a new round. Address and name are copied under the mutex, so the caller keeps
    // no pointer to a connection.
    if (cursor.next == nullptr) {
        if (!cursor.restart) {
            return false;
        }
        cursor.next = mpCPLConnectionHead.load();
        cursor.restart = false;
    }
    for (CPLConnectionPoolEntry* e = cursor.next; e != nullptr; e = e->next) {
        if (e->inUse && e->connection != nullptr) {
            CCPLConnection* c = e->connection;
            cursor.address = c->mpTransport != nullptr ? *c->mpTransport->getDestinationInetAddr()
                                                       : sockaddr_in{};
            cursor.name = c->mName;
            cursor.next = e->next;
            if (cursor.next == nullptr) {
                cursor.restart = false;
            }
            return true;
        }
    }
    cursor.next = nullptr;
    return false;
}

void CCPLConnection::printInternalState(char mode) const {
    std::printf("CCPLConnection[%d] Name :'%s'\n", mInstanceID, mName.c_str());
    std::printf("-CPID is %d\n", mCPID);
    std::printf("-Thread is %s", isRunning() ? " Running" : " Stopped");
    {
        CSyncLock lock(mSyncObject());
        if (mpPoolEntry != nullptr) {
            std::printf("%s mWaitingForAbort:%s\n", mpPoolEntry->inUse ? ", Active" : ", In Pool",
                        mWaitingForAbort.load() ? " true" : " false");
        } else {
            std::printf("\n-Connection type has not been assigned.\n");
        }
    }
    std::printf("-CPL Buffers in use is %d", mRecvPool.getBuffersInUse());
    std::printf("\n-IssueThread is %s\n", mpSendThread != nullptr && mpSendThread->isSendInhibited()
                                              ? " Send Inhibited"
                                              : " Enabled");
    std::printf("-Send Fifo (issues) has %lu Bytes Avail, %lu Msgs waiting\n",
                mIssueFifo.getSendBytesAvail(), mIssueFifo.getRecvMsgsAvail());
    if (mpTransport != nullptr) {
        mpTransport->printInternalState(mode == 'v' || mode == 'V' ? 'v' : 's');
    } else {
        std::printf("-RDP Connection does not exist!\n");
    }
}

void CCPLConnection::showConnections(char const* option, int length) {
    // Just the first character counts, and a null or empty option lists every connection briefly.
    // Case matters for a and A, where the capital adds the verbose mode, but not for v and V.
    char o = option != nullptr && length > 0 ? option[0] : '\0';
    if (o == '?') {
        std::printf("? - help\n");
        std::printf("a - Actively running connections only\n");
        std::printf("A - Actively running connections only & verbose\n");
        std::printf("v - All Connections && verbose\n");
        std::printf("default - All Connections\n");
        return;
    }
    bool runningOnly = o == 'a' || o == 'A';
    char mode = o == 'A' || o == 'v' || o == 'V' ? 'v' : 's';
    for (CPLConnectionPoolEntry* e = mpCPLConnectionHead.load(); e != nullptr; e = e->next) {
        if (e->connection != nullptr && (!runningOnly || e->connection->isRunning())) {
            e->connection->printInternalState(mode);
        }
    }
}

void CCPLConnection::printInternalStateAll(char mode) {
    CRDPRequestConn::printInternalStateAll(mode);
}

void CCPLConnection::showStatistics() const {
    sockaddr_in peer =
        mpTransport != nullptr ? *mpTransport->getDestinationInetAddr() : sockaddr_in{};
    // The maximum shown is the highest number of waiting issues seen by pushIssue since it was
    // last cleared. A new panel does not reset it, so on a reused connection it may stem from an
    // earlier one.
    std::printf("  %s (%s:%d): successes = %d, retries = %d, max iQ = %d\n", mName.c_str(),
                plat::inetNtoa(peer.sin_addr).text, portOf(peer),
                mpTransport != nullptr ? mpTransport->getSuccesses() : 0,
                mpTransport != nullptr ? mpTransport->getRetries() : 0, mMaxQueuedIssues.load());
}

void CCPLConnection::showAllStatistics() {
    for (CPLConnectionPoolEntry* e = mpCPLConnectionHead.load(); e != nullptr; e = e->next) {
        if (e->inUse && e->connection != nullptr) {
            e->connection->showStatistics();
        }
    }
}

// Leaves the pushed and overflow counts alone; run() resets those when it opens the link for a
// panel.
void CCPLConnection::clearStatistics() {
    mMaxQueuedIssues.store(0);
    if (mpTransport != nullptr) {
        mpTransport->clearStats();
    }
}

void CCPLConnection::clearAllStatistics() {
    for (CPLConnectionPoolEntry* e = mpCPLConnectionHead.load(); e != nullptr; e = e->next) {
        // Pooled connections are skipped and keep their figures until they are in use again.
        if (e->inUse && e->connection != nullptr) {
            e->connection->clearStatistics();
        }
    }
}

void CCPLConnection::showIssueFifo() const {
    std::printf("Issue Report of CCPLConnection[%d] Name :'%s' CPID:%d Thread is %s\n", mInstanceID,
                mName.c_str(), mCPID, isRunning() ? "Running" : "Stopped");
    std::printf("  Issues Pushed to Fifo:%d  mStopThread:%d\n", mIssuesPushed.load(),
                mStopThread.load() ? 1 : 0);
    // These counters start with the send thread, while the pushed count above starts anew with
    // each panel, so on a reused connection the two lines need not agree.
    std::printf(" Issues Popped from Fifo:%d Issues Sent:%d CCPLSendThread::mInhibitSend:%d\n",
                mpSendThread != nullptr ? mpSendThread->issuesPoppedFromFifo() : 0,
                mpSendThread != nullptr ? mpSendThread->issuesSentToClient() : 0,
                mpSendThread != nullptr && mpSendThread->isSendInhibited() ? 1 : 0);
    std::printf(" mDebugIssueOverflowNow:%d mDebugIssueFifoOverflowCnt:%d\n",
                mDebugIssueOverflowNow.load() ? 1 : 0, mDebugIssueFifoOverflowCnt.load());
    std::printf(" Fifo Msg Count:%lu MaxQueuedIssues:%d\n", mIssueFifo.getRecvMsgsAvail(),
                mMaxQueuedIssues.load());
}

void CCPLConnection::showIssueFifoAll() {
    for (CPLConnectionPoolEntry* e = mpCPLConnectionHead.load(); e != nullptr; e = e->next) {
        // Chosen by a running task and not by inUse, so what is shown are the links being served
        // at the moment.
        if (e->connection != nullptr && e->connection->isRunning()) {
            e->connection->showIssueFifo();
        }
    }
}

bool CCPLConnection::featureTests(CMenuCallbacks& menu) {
    for (;;) {
        menu.writeString("\nCPLConnections Tests \n");
        if (mDisplayMenu) {
            menu.writeString(" [1] Show Connections    [2] Show Stats         [3] Clear Stats \n");
            menu.writeString(
                " [4] RDP Conn Tests\t    [5] Show RDP Rqst Conn [6] Show Issue Send\n");
        }
        menu.writeString(" [T] Tog Display Menu  [x] Exit\n");
        // The flag is static, so the choice to hide the menu lasts beyond this call. Both letter
        // cases share the one function.
        const auto toggle = [](const char*) { mDisplayMenu = !mDisplayMenu; };
        if (!runTestChoice(menu, {{'1',
                                   [](const char* rest) {
                                       showConnections(rest, static_cast<int>(std::strlen(rest)));
                                   }},
                                  {'2', [](const char*) { showAllStatistics(); }},
                                  {'3', [](const char*) { clearAllStatistics(); }},
                                  {'4', [&menu](const char*) { CRDPConn::featureTests(menu); }},
                                  {'5', [](const char* rest) { printInternalStateAll(rest[0]); }},
                                  {'6', [](const char*) { showIssueFifoAll(); }},
                                  {'T', toggle},
                                  {'t', toggle}}))
            return true;
    }
}
