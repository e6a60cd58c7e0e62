/*
 * Splits received blocks of panel messages into single messages, queues them by connection and
 * priority, and hands them one at a time to the handler for their token. A receiver may first call
 * reserveRoom, then QueueMessage. The scheduler's task takes messages off with dispatchNext, and
 * PrepareMessageForDispatching runs the handler and then posts an acknowledgement if the message
 * carries a return ID. mQueueLock guards queues, turn lists and reservations, mDispatchLock marks
 * the message being dispatched, and mCopyLock guards the message copies kept for diagnostics.
 * Where locks nest, mQueueLock comes before mDispatchLock, and the acknowledgement sender's locks
 * come last. dropConnection must run before a connection object is given to another panel.
 */
#include "panellink/CPLScheduler.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <map>
#include <new>

#include "api/cpi/SysCPLIF.h"
#include "panellink/BlockableCommsConn.h"
#include "panellink/CpiConnectData.h"
#include "panellink/NetworkConn.h"
#include "runtime/CplDisplaySwitches.h"
#include "runtime/MainFrameThreads.h"
#include "runtime/PelagorReportFacility.h"
#include "runtime/ReportLine.h"

// Turns on the source selection check in two places, at queueing and at dispatch, so a gap seen at
// dispatch alone points to what happened between the two.
bool gSourceSelectTest = false;

// Shared by all schedulers and atomic, because it may be set while a dispatch is reading it. Null
// means nobody is told of a completed connection.
std::atomic<CCPLScheduler::ConnectCompleteFn> CCPLScheduler::mConnectComplete{nullptr};

namespace {

// Indexed by message token. Static storage starts out null, and the lookup in
// PrepareMessageForDispatching turns a null entry into HandleNOOP.
CPLMessageHandler pfuncCPLMessageDispatcher[CCPLScheduler::kHandlerCount];
std::once_flag gDispatcherFilled;

// The last source seen at queueing and at dispatch, kept apart so neither check disturbs the
// other. Both are shared by all connections, and 0 means none seen yet, which never counts as a
// miss.
int formerSource = 0;
int dispatchFormerSource = 0;

constexpr unsigned short kSourceSelectPID = 4170;
constexpr int kConnectConfirm = 3;
constexpr long kLossReportStep = 300;
// How long the dispatching waits for a full acknowledgement queue to move.
constexpr int kRoomWaitMs = 200;

template <class... A>
void report(eReportingLevel level, const char* format, A... args) {
    if (pErrorLogReportFacility) {
        pErrorLogReportFacility->report(level, format, args...);
    }
}

// The header of a queued message; the block holds it at any alignment.
Cpl2Header readHeader(const Cpl2Header* at) {
    Cpl2Header h;
    // Copied byte by byte because reading the fields through a misaligned pointer is undefined and
    // faults on some processors.
    memcpy(&h, at, sizeof h);
    return h;
}

// Shifting makes the byte order independent of the host: 0x1234 is stored as 34 12.
void putLE16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void putLE32(unsigned char* p, uint32_t v) {
    putLE16(p, static_cast<uint16_t>(v));
    putLE16(p + 2, static_cast<uint16_t>(v >> 16));
}

// True on a missed source selection: after 1 comes 2 ... after 5 comes 1.
bool sourceSelectMissed(const unsigned char* body, unsigned long length, int& former, int& latter) {
    CPISetData msg;
    if (msg.streamDataIn(const_cast<unsigned char*>(body), length) == 0 ||
        static_cast<unsigned short>(msg.getPID()) != kSourceSelectPID) {
        return false;
    }
    // The new source is remembered even after a miss, so one gap is reported once. After 3, a 5 is
    // a miss because 3 % 5 + 1 is 4, and the next one expected is then 1. A repeated 3 is a miss
    // too.
    latter = msg.getVal(static_cast<unsigned short>(0));
    const int before = former;
    former = latter;
    return before >= 1 && before <= 5 && latter != before % 5 + 1;
}

}  // namespace

// Acknowledgements are written by one writer thread per connection, in
// order, one write each: a panel that no longer answers holds up neither the
// dispatching nor the other panels' acknowledgements. A write that fails
// makes its connection silent: what follows for it is dropped at once until
// the connection delivers a block again, so a dead panel costs one write
// time-out, not one per message.
class CCPLScheduler::CReturnIDAckSender {
public:
    ~CReturnIDAckSender() {
        std::lock_guard<std::mutex> guard(mLock);
        for (auto& entry : mWriters) {
            // A writer still stuck in a write after the stop time-out is left
            // to its thread rather than freed under it.
            if (!entry.second->finish()) {
                entry.second.release();
            }
        }
        mWriters.clear();
    }

    // Never blocks on the connection.
    void post(CBlockableCommsConn* connection, const unsigned char* ack) {
        // The writer is created at the connection's first acknowledgement. The lock covers just
        // the lookup: waiting for room in one writer must not hold up calls for other connections.
        // The pointer stays valid afterwards because of the rule stated at retire, that nothing
        // posts to a connection being retired.
        Writer* writer = nullptr;
        {
            std::lock_guard<std::mutex> guard(mLock);
            std::unique_ptr<Writer>& slot = mWriters[connection];
            if (!slot) {
                slot.reset(new Writer(connection));
                if (!slot->start()) {
                    report(kReportError, "CPLScheduler: return ID writer could not be started");
                }
            }
            writer = slot.get();
        }
        writer->post(ack);
    }

    // The connection goes back to the pool, and its transport to the next
    // panel: the acknowledgements still waiting are dropped and a write in
    // progress is waited for, so none is written to the next panel, and a
    // write failing to this one does not silence the next. Only once no
    // dispatch for the connection is running: nothing posts to it then.
    void retire(CBlockableCommsConn* connection) {
        // The writer leaves the map under the lock but is ended outside it, since waiting for a
        // hung write would otherwise block calls for the other connections. Erasing the entry also
        // matters because the same connection address comes back for the next panel, which must
        // get a fresh writer.
        std::unique_ptr<Writer> writer;
        {
            std::lock_guard<std::mutex> guard(mLock);
            auto it = mWriters.find(connection);
            if (it == mWriters.end()) {
                return;
            }
            writer = std::move(it->second);
            mWriters.erase(it);
        }
        if (!writer->finish()) {
            writer.release();  // still stuck in a write: left to its thread
        }
    }

    // The first half of a retire, as the drop begins: what is waiting is
    // dropped and nothing more is written, so a hung write that ends before
    // the retire does not go on to the next acknowledgement.
    void endWrites(CBlockableCommsConn* connection) {
        std::lock_guard<std::mutex> guard(mLock);
        auto it = mWriters.find(connection);
        if (it != mWriters.end()) {
            it->second->endWrites();
        }
    }

    // Called when a block arrives, which proves the panel is back. A connection with no writer has
    // nothing to unsilence, so none is created here.
    void connectionAlive(CBlockableCommsConn* connection) {
        std::lock_guard<std::mutex> guard(mLock);
        auto it = mWriters.find(connection);
        if (it != mWriters.end()) {
            it->second->setSilent(false);
        }
    }

private:
    class Writer : public CThread {
    public:
        explicit Writer(CBlockableCommsConn* connection)
            : CThread("CPLReturnIDAck", kCPLSchedulerTaskPriority, 0, 100000),
              mpConnection(connection),
              mEnd(false),
              mSilent(false),
              mWake(false, false, nullptr) {}

        // The thread must have ended before mQueue, mRoom and mWake are destroyed; the base class
        // destructor runs after them and would be too late.
        ~Writer() override { finish(); }

        // Ends the thread; false when it did not end in time.
        bool finish() {
            requestEnd();
            return CThread::stop();
        }

        // Waits for room only while the writer is getting on with its
        // writes; a silent or stuck one has its acknowledgements dropped.
        void post(const unsigned char* ack) {
            bool dropped = false;
            bool wasIdle = false;
            {
                std::unique_lock<std::mutex> guard(mLock);
                // Two ways out of a full queue: the writer takes a batch and signals mRoom, or a
                // wait runs out with the queue still full and sets mStuck. From then on posts are
                // dropped without waiting until the writer takes its next batch, so a hung write
                // costs the dispatching one kRoomWaitMs rather than one per message.
                while (mQueue.size() >= kMaxPendingAcks && !mSilent.load() && !mStuck) {
                    if (mRoom.wait_for(guard, std::chrono::milliseconds(kRoomWaitMs)) ==
                        std::cv_status::timeout) {
                        mStuck = mQueue.size() >= kMaxPendingAcks;
                    }
                }
                if (mQueue.size() >= kMaxPendingAcks) {
                    dropped = true;
                } else {
                    // Looked up before the push: just the step from empty to non-empty needs a
                    // wake-up, because the writer looks at the queue again before it sleeps.
                    wasIdle = mQueue.empty();
                    Pending p;
                    memcpy(p.bytes, ack, kReturnIDAckSize);
                    mQueue.push_back(p);
                }
            }
            if (dropped) {
                printf("CPLScheduler: Could not send the return ID\n");
                return;
            }
            // A writer with work in hand takes this one in its next batch.
            if (wasIdle) {
                mWake.setEvent();
            }
        }

        void setSilent(bool on) { mSilent.store(on); }

        // Does not wait for the thread. Clearing the queue and signalling mRoom lets a post that
        // is waiting for room go on at once, and the end flag makes the writer skip what is left
        // of the batch it has already taken.
        void endWrites() {
            {
                std::lock_guard<std::mutex> guard(mLock);
                mQueue.clear();
            }
            mRoom.notify_all();
            requestEnd();
        }

        void run() override {
            try {
                std::deque<Pending> batch;
                while (!mEnd.load()) {
                    {
                        std::unique_lock<std::mutex> guard(mLock);
                        // Takes the whole queue in one swap, so the writes run without mLock and a
                        // post never waits for a write in progress. The queue is empty after this,
                        // which is why mStuck can be cleared here.
                        batch.swap(mQueue);
                        mStuck = false;
                    }
                    mRoom.notify_all();
                    if (batch.empty()) {
                        mWake.lock(-1);
                        continue;
                    }
                    for (Pending& p : batch) {
                        if (mEnd.load()) {
                            break;
                        }
                        // A short write counts as a failure as well. Once silent, the rest of the
                        // batch skips the write through the short circuit, yet the flag is read
                        // again for each entry, so writing resumes mid-batch if connectionAlive
                        // clears it.
                        if (mSilent.load() ||
                            mpConnection->write(p.bytes, static_cast<long>(kReturnIDAckSize)) !=
                                static_cast<long>(kReturnIDAckSize)) {
                            printf("CPLScheduler: Could not send the return ID\n");
                            mSilent.store(true);
                        }
                    }
                    batch.clear();
                }
            } catch (const std::exception& e) {
                report(kReportError, "CPLScheduler: return ID writer ended: %s", e.what());
            }
        }

    protected:
        void requestEnd() override {
            mEnd.store(true);
            mWake.setEvent();
        }

    private:
        // Holds its own copy of the bytes, since the caller builds the acknowledgement in a local
        // array that is gone before the write.
        struct Pending {
            unsigned char bytes[kReturnIDAckSize];
        };

        CBlockableCommsConn* mpConnection;
        std::mutex mLock;
        std::deque<Pending> mQueue;
        std::condition_variable mRoom;
        bool mStuck = false;  // a wait for room ran out; under mLock
        // Read by the thread between writes without taking mLock, hence atomic.
        std::atomic<bool> mEnd;
        std::atomic<bool> mSilent;
        CSyncEvent mWake;
    };

    std::mutex mLock;
    // At most one writer per connection, which is what keeps a connection's acknowledgements in
    // order. Guarded by mLock.
    std::map<CBlockableCommsConn*, std::unique_ptr<Writer>> mWriters;
};

void CCPLScheduler::initializeCPLMessageDispatcher() {
    // Every scheduler asks; the table is the same for all, so it is filled once.
    std::call_once(gDispatcherFilled, [] {
        // Filling the table with HandleNOOP first means a token without a handler is reported
        // instead of being dropped unnoticed.
        for (auto& handler : pfuncCPLMessageDispatcher) {
            handler = &CCPLScheduler::HandleNOOP;
        }
        pfuncCPLMessageDispatcher[kCpl2Load] = &CCPLScheduler::HandleLoadMessage;
        pfuncCPLMessageDispatcher[kCpl2Event] = &CCPLScheduler::HandleEventMessage;
        pfuncCPLMessageDispatcher[kCpl2Set] = &CCPLScheduler::HandleSetMessage;
        pfuncCPLMessageDispatcher[kCpl2Save] = &CCPLScheduler::HandleSaveMessage;
        pfuncCPLMessageDispatcher[kCpl2Subscribe] = &CCPLScheduler::HandleSubscriptionMessage;
        pfuncCPLMessageDispatcher[kCpl2Unsubscribe] = &CCPLScheduler::HandleUnsubscribeMessage;
        pfuncCPLMessageDispatcher[kCpl2Connect] = &CCPLScheduler::HandleConnectionMessage;
        pfuncCPLMessageDispatcher[kCpl2SetList] = &CCPLScheduler::HandleSetListMessage;
    });
}

void CCPLScheduler::setConnectionCompleteHandler(ConnectCompleteFn fn) {
    mConnectComplete.store(fn);
}

CCPLScheduler::CCPLScheduler(CSysCPLIF* chain, bool startTask)
    : CTask("CPLScheduler", kCPLSchedulerTaskPriority, 0, 200000, 1000, 5000, 5000),
      mTurnHead{nullptr, nullptr},
      mTurnTail{nullptr, nullptr},
      mReservedTotal(0),
      mpChain(chain),
      mQueueLock(1, 1, nullptr),
      mpDispatching(nullptr),
      mWakeEvent(false, false, nullptr),
      mSetListCopy(kLIDundefined),
      mFileCopy(kCpl2Load),
      mStopping(false),
      mpAckSender(new CReturnIDAckSender()) {
    // The table must be filled before the task starts, as the task may look up a handler at once.
    initializeCPLMessageDispatcher();
    if (!mNodePool.allocateList(kNodeCount, kNodeSize)) {
        printf("CCPLScheduler::CCPLScheduler: Could not create buffer pool\n");
    }
    // QueueMessage builds its nodes directly in pool buffers, so a node that outgrew kNodeSize
    // would overwrite the neighbouring buffer.
    static_assert(sizeof(CPLQueueNode) <= kNodeSize, "a queue node must fit a pool buffer");
    // Waits for run to signal that it has begun. Without the task, queued messages stay put until
    // something calls dispatchNext.
    if (startTask) {
        CSignalingEvent started;
        if (!start(started) || !started.blockUntilComplete()) {
            report(kReportError, "CPLScheduler task could not be started");
        }
    }
}

CCPLScheduler::~CCPLScheduler() {
    // The order matters. The flag is set before the event, so the task sees it when it wakes. The
    // acknowledgement sender goes after the task, which posts to it, and the queues go last, when
    // no dispatch can be reading a block.
    mStopping.store(true);
    mWakeEvent.setEvent();
    CThread::stop();
    mpAckSender.reset();
    freeQueues();
}

void CCPLScheduler::freeQueues() {
    CSyncLock guard(mQueueLock);
    for (auto& entry : mConnections) {
        freeNodesOfLocked(entry.second);
    }
    mConnections.clear();
    mReservedTotal = 0;
}

// The caller holds mQueueLock. Within a block just one node, the one dispatched last, has
// ownedBlock set, so walking all queues of the connection gives each block back once; for the
// other nodes freeBuffer gets null.
void CCPLScheduler::freeNodesOfLocked(ConnectionQueue& c) {
    for (int q = 0; q < N_CPL_PRIORITIES; ++q) {
        // Unlinked before the nodes go: dispatchNext takes for granted that a connection in a turn
        // list has a message at that priority, and the caller may erase the connection next.
        removeTurnLocked(c, q);
        CPLQueueNode* node = c.head[q];
        while (node) {
            CPLQueueNode* next = node->next;
            CLinkedBufferPool::freeBuffer(node->ownedBlock);
            CLinkedBufferPool::freeBuffer(reinterpret_cast<unsigned char*>(node));
            node = next;
        }
        c.head[q] = c.tail[q] = nullptr;
    }
    c.queued = 0;
    releaseReservationLocked(c);
}

// Nodes promised to a reservation count as taken. With 100 buffers, 10 in use and 5 reserved, 100
// - 1 - 10 - 5 leaves 84. The sum is signed so that a pool count of 0 gives -1 and not a huge
// number.
long CCPLScheduler::freeNodesLocked() const {
    // A pool of N lends at most N - 1.
    return static_cast<long>(mNodePool.getCount()) - 1 - mNodePool.getBuffersInUse() -
           static_cast<long>(mReservedTotal);
}

// Safe to repeat: the second call subtracts 0. The total must change together with the
// connection's own figure, or freeNodesLocked drifts for everyone.
void CCPLScheduler::releaseReservationLocked(ConnectionQueue& c) {
    mReservedTotal -= c.reserved;
    c.reserved = 0;
}

// The turn lists link the connections themselves, one list per priority. A connection is in list q
// exactly while it has a message queued at q, and never twice, so QueueMessage can call this for
// each message it adds.
void CCPLScheduler::appendTurnLocked(ConnectionQueue& c, int q) {
    if (c.inTurn[q]) {
        return;
    }
    c.inTurn[q] = true;
    c.nextTurn[q] = nullptr;
    if (mTurnTail[q]) {
        mTurnTail[q]->nextTurn[q] = &c;
    } else {
        mTurnHead[q] = &c;
    }
    mTurnTail[q] = &c;
}

void CCPLScheduler::removeTurnLocked(ConnectionQueue& c, int q) {
    if (!c.inTurn[q]) {
        return;
    }
    ConnectionQueue* before = nullptr;
    // The list is singly linked, so the predecessor is found by walking. dispatchNext removes the
    // head, found at the first step; a drop may remove from the middle.
    for (ConnectionQueue* t = mTurnHead[q]; t != nullptr; before = t, t = t->nextTurn[q]) {
        if (t == &c) {
            (before ? before->nextTurn[q] : mTurnHead[q]) = c.nextTurn[q];
            // Taking C from A, B, C makes B the tail. Taking the one entry of a list leaves both
            // head and tail null.
            if (mTurnTail[q] == &c) {
                mTurnTail[q] = before;
            }
            break;
        }
    }
    c.inTurn[q] = false;
    c.nextTurn[q] = nullptr;
}

// Promises nodes for a whole block before it is queued, all or nothing. A new reservation replaces
// the connection's earlier one, which is gone even when this call returns false. QueueMessage uses
// the promise up, and cancelReservation gives it back if the block is not queued after all.
bool CCPLScheduler::reserveRoom(CBlockableCommsConn* connection, const unsigned char* payload,
                                unsigned long length) {
    // Counted from the data lengths alone, the bytes as received: a block
    // cut short by a refused header takes no more than this.
    unsigned long count = 0;
    for (unsigned long at = 0; payload != nullptr && length - at >= CCpiMessage::kHeaderSize;) {
        // The data length is sent high byte first: 01 2C means 300 bytes after the header. The
        // size is checked against what is left before at moves on, so length - at cannot wrap
        // below zero.
        const unsigned long size =
            CCpiMessage::kHeaderSize + (static_cast<unsigned long>(payload[at + 6]) << 8 |
                                        payload[at + 7]);
        if (size > length - at) {
            break;
        }
        ++count;
        at += size;
    }
    CSyncLock guard(mQueueLock);
    ConnectionQueue& c = mConnections[connection];
    releaseReservationLocked(c);
    if (count == 0) {
        return true;  // nothing to queue; the refusal is said by QueueMessage
    }
    // A connection that already has messages waiting must leave kIdleReserve nodes over, so a busy
    // panel cannot take the last ones from a panel with nothing queued. For 4 messages an idle
    // connection needs 4 free nodes, a busy one 4 + kIdleReserve.
    const unsigned long spare = c.queued > 0 ? kIdleReserve : 0;
    if (c.queued + count > kConnectionShare ||
        freeNodesLocked() < static_cast<long>(count + spare)) {
        return false;
    }
    c.reserved = count;
    mReservedTotal += count;
    return true;
}

void CCPLScheduler::cancelReservation(CBlockableCommsConn* connection) {
    CSyncLock guard(mQueueLock);
    // Looked up with find, so that cancelling for an unknown connection does not create an entry.
    auto it = mConnections.find(connection);
    if (it != mConnections.end()) {
        releaseReservationLocked(it->second);
    }
}

// Counts the messages still waiting. One already handed to its handler is no longer included.
unsigned long CCPLScheduler::getQueuedCount(CBlockableCommsConn* connection) {
    CSyncLock guard(mQueueLock);
    auto it = mConnections.find(connection);
    return it != mConnections.end() ? it->second.queued : 0;
}

// Returns how many waiting messages were thrown away, or -1 if a message of this connection was
// still being dispatched after waitMs. The queues are emptied first, so the dispatcher cannot pick
// up another message of the connection during the wait. Called from inside a handler for the same
// connection, it would wait the full time, because it waits for its own caller.
long CCPLScheduler::dropConnection(CBlockableCommsConn* connection, long waitMs) {
    long dropped = 0;
    {
        CSyncLock guard(mQueueLock);
        auto it = mConnections.find(connection);
        if (it != mConnections.end()) {
            dropped = static_cast<long>(it->second.queued);
            freeNodesOfLocked(it->second);
            mConnections.erase(it);
        }
        // Before the queues show empty: whoever waits on that may end a hung write.
        mpAckSender->endWrites(connection);
    }
    // A message taken off the queues before the drop may still be with the
    // chain, reading its block.
    bool running = false;
    {
        std::unique_lock<std::mutex> guard(mDispatchLock);
        // Just this connection's message is waited for; a slow handler working for another panel
        // does not delay the drop.
        if (!mDispatchDone.wait_for(guard, std::chrono::milliseconds(waitMs),
                                    [&] { return mpDispatching != connection; })) {
            // Its acknowledgement would reach the writer after the retire,
            // and with it the next panel on the pooled transport.
            mDispatchingDropped = true;
            running = true;
        }
    }
    mpAckSender->retire(connection);
    return running ? -1 : dropped;
}

// Writes the 12 header bytes and then the return ID again as the body; out must have room for
// kReturnIDAckSize bytes. The data length and checksum are those of the message being
// acknowledged.
void CCPLScheduler::buildReturnIDAck(const unsigned char* header, unsigned char* out) {
    const Cpl2Header h = readHeader(reinterpret_cast<const Cpl2Header*>(header));
    // The panel expects the header as the frame's own memory holds it:
    // little-endian fields, whatever the host.
    out[0] = header[0];  // priority as received, before any clamping
    out[1] = h.version;
    putLE16(out + 2, static_cast<uint16_t>(kCpl2ReturnIDAck));
    putLE16(out + 4, h.returnID);
    putLE16(out + 6, h.dataLength);
    putLE32(out + 8, h.checksum);
    unsigned char* q = out + 12;
    CCpiMessage::AppendLong(q, static_cast<long>(h.returnID));
}

unsigned long CCPLScheduler::QueueMessage(CBlockableCommsConn* connection, short cpid,
                                          unsigned char* block, unsigned long length,
                                          long sequence) {
    return QueueMessage(connection, cpid, block, length, sequence, nullptr);
}

// Takes over the block, a pool buffer, whatever the outcome: it goes with a queued node or is
// freed here. The caller must not touch it afterwards, as the task may already have dispatched and
// freed it. The result is the number of bytes queued as whole messages, so when it is below length
// it is the offset of the first message not taken, and why tells the reason.
unsigned long CCPLScheduler::QueueMessage(CBlockableCommsConn* connection, short cpid,
                                          unsigned char* block, unsigned long length, long sequence,
                                          eShortfall* why) {
    if (why != nullptr) {
        *why = eShortfall::kNone;
    }
    if (block == nullptr) {
        return 0;
    }
    mpAckSender->connectionAlive(connection);
    CSyncLock guard(mQueueLock);
    ConnectionQueue& queues = mConnections[connection];
    // What the connection reserved is its own; the others' reservations
    // are not for this block.
    releaseReservationLocked(queues);
    // Counted once and then counted down for this block. kConnectionShare and kIdleReserve are
    // applied in reserveRoom and not here, so a block queued without a reservation is bound just
    // by the free nodes.
    long room = freeNodesLocked();
    unsigned long taken = 0;
    CPLQueueNode* owner = nullptr;
    int ownerPriority = 0;
    eShortfall shortfall = eShortfall::kNone;
    // What was refused and why, said once for the block after the lock.
    char refusal[96] = "";
    while (taken < length) {
        unsigned char* p = block + taken;
        const unsigned long rest = length - taken;
        CCpiMessage probe;
        // A header cut short by the end of the block is refused unread.
        Cpl2Header* header = rest >= CCpiMessage::kHeaderSize ? probe.streamHdrIn(p) : nullptr;
        if (header == nullptr) {
            shortfall = eShortfall::kHeaderRefused;
            const Cpl2Header& h = probe.getHeader();
            if (rest < CCpiMessage::kHeaderSize) {
                snprintf(refusal, sizeof refusal, "%lu bytes left, short of a message header",
                         rest);
            } else if (h.version != CPL2_VERSION) {
                snprintf(refusal, sizeof refusal, "header version %u, not %d",
                         static_cast<unsigned>(h.version), CPL2_VERSION);
            } else {
                snprintf(refusal, sizeof refusal, "header checksum 0x%lx, its fields sum to 0x%lx",
                         static_cast<unsigned long>(h.checksum),
                         static_cast<unsigned long>(h.ComputedChecksum()));
            }
            break;
        }
        const unsigned long size = CCpiMessage::kHeaderSize + probe.getHeader().dataLength;
        if (size > rest) {
            shortfall = eShortfall::kRunsPastBlock;
            snprintf(refusal, sizeof refusal, "message of %lu bytes runs past the block", size);
            break;
        }
        // With room used up no buffer is asked for, even if the pool still has some: those are
        // promised to other connections.
        unsigned char* buffer = room > 0 ? mNodePool.getBuffer() : nullptr;
        if (buffer == nullptr) {
            shortfall = eShortfall::kNoNode;
            break;
        }
        --room;
        const int priority = probe.getHeader().priority;  // clamped to the queues
        // The node points into the block and copies nothing, so the block must live until its last
        // message is done. For messages of priority 0, 2 and 1, the owner is the first, then the
        // second, and stays the second: it is dispatched after the other two, and the block is
        // freed after it.
        auto* node = new (buffer) CPLQueueNode{connection, cpid, nullptr, header, nullptr};
        // The block goes with the node dispatched last: a node of equal or
        // greater priority value comes after the current owner.
        if (owner == nullptr || priority >= ownerPriority) {
            if (owner) {
                owner->ownedBlock = nullptr;
            }
            node->ownedBlock = block;
            owner = node;
            ownerPriority = priority;
        }
        taken += size;
        if (queues.tail[priority]) {
            queues.tail[priority]->next = node;
        } else {
            queues.head[priority] = node;
        }
        queues.tail[priority] = node;
        ++queues.queued;
        appendTurnLocked(queues, priority);
        if (gSourceSelectTest && probe.getMsgToken() == kCpl2Set) {
            int latter = 0;
            // Saved first, because sourceSelectMissed overwrites formerSource with the new value.
            const int former = formerSource;
            if (sourceSelectMissed(p + CCpiMessage::kHeaderSize, size - CCpiMessage::kHeaderSize,
                                   formerSource, latter)) {
                printf("QueueMessage - Missed Source select - seqNumber(%d)!!!\n",
                       static_cast<int>(sequence));
                printf("QueueMessage Former source = %d, Latter source = %d\n", former, latter);
            }
        }
    }
    // Nothing was queued, so no node will ever give the block back.
    if (owner == nullptr) {
        CLinkedBufferPool::freeBuffer(block);
    }
    // Released before anything is printed, so slow output holds up neither the dispatching nor the
    // other receivers.
    guard.unlock();
    if (refusal[0] != '\0') {
        reportLine(kReportError,
                   "ERROR: CPLScheduler: block of %lu bytes from CPID %d refused at byte %lu: %s\n",
                   length, static_cast<int>(cpid), taken, refusal);
    }
    // Counts one loss for the block, however many of its messages found no node.
    if (shortfall == eShortfall::kNoNode) {
        countLoss(sequence);
    }
    if (why != nullptr) {
        *why = shortfall;
    }
    // Needed after a refusal too, since the messages ahead of the refused one are queued.
    mWakeEvent.setEvent();
    return taken;
}

// The caller holds mCopyLock. Returns the first copy marked in progress, which tells what the
// dispatching is busy with, or null.
CCpiMessage* CCPLScheduler::unfinishedLocked() {
    CCpiMessage* copies[] = {&mSetDataCopy, &mEventCopy, &mSetListCopy, &mFileCopy,
                             &mSubscribeCopy};
    for (CCpiMessage* m : copies) {
        if (m->isDispatchInProgress()) {
            return m;
        }
    }
    return nullptr;
}

CCpiMessage* CCPLScheduler::getUnfinishedCpiMessage() {
    // The lock covers the search and not the use of the result: the pointer leads to the
    // scheduler's own copy, which the next dispatch of that kind overwrites.
    std::lock_guard<std::mutex> guard(mCopyLock);
    return unfinishedLocked();
}

void CCPLScheduler::countLoss(long sequence) {
    long count = 1;
    {
        std::lock_guard<std::mutex> guard(mCopyLock);
        // The loss count is kept in the copy of the message that is holding up the dispatching.
        // With none in progress the count stays 1, so the loss is reported.
        if (CCpiMessage* unfinished = unfinishedLocked()) {
            unfinished->incLostCount();
            count = unfinished->getLostCount();
        }
    }
    // Losses 1 to 299 are reported one by one, 300 with a task trace as well, 301 to 599 not at
    // all, then 600 again with a trace.
    if (count < kLossReportStep || count % kLossReportStep == 0) {
        printf("\n");
        reportLine(kReportError, "ERROR: cannot get a CPL message object from the buffer pool!\n");
        printf("Message %ld lost\n", sequence);
        // Takes mCopyLock itself, which is why the lock above is released first; a std::mutex
        // taken twice by one thread is undefined behaviour.
        printDispatchProgressDebug();
        if (count % kLossReportStep == 0) {
            showTaskTrace();
        }
    }
}

namespace {
// Must stay in the same order as the copies arrays in the two print methods below, which share its
// index.
const char* const kCopyLabels[] = {"CPISetData      is", "CpiEventData    is", "CpiSetList      is",
                                   "CPIFileData     is", "CpiSubscribeMsg is"};
}

void CCPLScheduler::printDispatchProgressDebug() {
    std::lock_guard<std::mutex> guard(mCopyLock);
    // Reads the copies and not the handlers' own messages, so it can run on any thread while a
    // handler is still at work.
    CCpiMessage* copies[] = {&mSetDataCopy, &mEventCopy, &mSetListCopy, &mFileCopy,
                             &mSubscribeCopy};
    for (int i = 0; i < 5; ++i) {
        if (copies[i]->isDispatchInProgress()) {
            std::string text;
            copies[i]->getIocContentStr(text);
            printf("%s InProgress %s\n", kCopyLabels[i], text.c_str());
        }
    }
}

void CCPLScheduler::printDispatchProgressDebugAll() {
    std::lock_guard<std::mutex> guard(mCopyLock);
    CCpiMessage* copies[] = {&mSetDataCopy, &mEventCopy, &mSetListCopy, &mFileCopy,
                             &mSubscribeCopy};
    for (int i = 0; i < 5; ++i) {
        std::string text;
        copies[i]->getIocContentStr(text);
        printf("%s%s%s\n", kCopyLabels[i],
               copies[i]->isDispatchInProgress() ? " InProgress " : " !InProgress ", text.c_str());
    }
}

void CCPLScheduler::showTaskTrace() {
    showStackUsage();
    printStackTrace();
}

// Dispatches until the queues are empty and then sleeps until mWakeEvent is set. The stop flag is
// looked at between messages, so a stop leaves the remaining ones queued for the destructor to
// free.
void CCPLScheduler::run() {
    signalStarted();
    try {
        while (!mStopping.load()) {
            if (!dispatchNext()) {
                mWakeEvent.lock(-1);
            }
        }
    } catch (const std::exception& e) {
        report(kReportError, "CPLScheduler task ended: %s", e.what());
    }
}

bool CCPLScheduler::dispatchNext() {
    CPLQueueNode* node = nullptr;
    // The queue is chosen under the lock: QueueMessage holds it for a whole
    // block, so a block is never seen half queued. Within a priority the
    // connections take turns, one message each.
    {
        CSyncLock guard(mQueueLock);
        // Starts again at priority 0 on each call, so a newly queued message of a lower number
        // overtakes those waiting at higher ones.
        for (int q = 0; q < N_CPL_PRIORITIES && node == nullptr; ++q) {
            ConnectionQueue* c = mTurnHead[q];
            if (c == nullptr) {
                continue;
            }
            node = c->head[q];
            c->head[q] = node->next;
            if (c->head[q] == nullptr) {
                c->tail[q] = nullptr;
            }
            --c->queued;
            // The connection goes to the back of the line, and just if it has more at this
            // priority. If A has three messages and B one, the order is A, B, A, A.
            removeTurnLocked(*c, q);
            if (c->head[q] != nullptr) {
                appendTurnLocked(*c, q);
            }
            // Marked while mQueueLock is still held. Otherwise a drop could run between taking the
            // node and marking it, find neither a queued nor a running message, and let the
            // connection go while its message is being dispatched.
            std::lock_guard<std::mutex> dispatching(mDispatchLock);
            mpDispatching = node->connection;
            mDispatchingDropped = false;
        }
    }
    if (node == nullptr) {
        return false;
    }
    // Runs without mQueueLock, so receivers can go on queueing however long the handler takes.
    PrepareMessageForDispatching(node->connection, node->cpid, node->header, true);
    // Not before this point: the handler reads the body, and the acknowledgement is built from the
    // header, straight out of the block. Null unless this node is the block's last.
    CLinkedBufferPool::freeBuffer(node->ownedBlock);
    CLinkedBufferPool::freeBuffer(reinterpret_cast<unsigned char*>(node));
    {
        std::lock_guard<std::mutex> dispatching(mDispatchLock);
        // Cleared after the buffers are given back, so a drop that sees it knows the dispatch has
        // finished with the block.
        mpDispatching = nullptr;
    }
    mDispatchDone.notify_all();
    return true;
}

// Dispatches at once on the caller's thread, past the queues; the message remains the caller's.
// False means the header was refused. A refused body is reported by the handler and still gives
// true.
bool CCPLScheduler::DispatchMessageA(CBlockableCommsConn* connection, short cpid,
                                     unsigned char* message, unsigned long length) {
    CCpiMessage probe;
    Cpl2Header* header = probe.streamHdrIn(message, length);
    if (header == nullptr) {
        return false;
    }
    PrepareMessageForDispatching(connection, cpid, header);
    return true;
}

void CCPLScheduler::PrepareMessageForDispatching(CBlockableCommsConn* connection, short cpid,
                                                 Cpl2Header* header, bool queued) {
    const Cpl2Header h = readHeader(header);
    unsigned char* body = reinterpret_cast<unsigned char*>(header) + CCpiMessage::kHeaderSize;
    // An empty body is passed on as a null pointer with length 0.
    CPLDispatchMessageType record{
        mpChain,      connection, cpid,      h.dataLength ? body : nullptr,
        h.dataLength, h.token,    h.returnID};
    if (gSourceSelectTest && h.token == kCpl2Set) {
        int latter = 0;
        const int former = dispatchFormerSource;
        if (sourceSelectMissed(body, h.dataLength, dispatchFormerSource, latter)) {
            printf("PrepareMessageForDispatching - Missed Source select!!!\n");
            printf("PrepareMessageForDispatching Former source = %d, Latter source = %d\n", former,
                   latter);
        }
    }
    // Made unsigned so that one comparison covers both ends of the table: a token of -1 becomes
    // 65535 and fails the check.
    const unsigned token = static_cast<uint16_t>(h.token);
    CPLMessageHandler handler =
        token < static_cast<unsigned>(kHandlerCount) ? pfuncCPLMessageDispatcher[token] : nullptr;
    (handler ? handler : &CCPLScheduler::HandleNOOP)(&record, this);
    // A return ID of 0 asks for no acknowledgement. Any other is acknowledged once the handler
    // returns, whatever it did: a refused body or a token without a handler is acknowledged as
    // well.
    if (h.returnID != 0 && connection != nullptr) {
        // Built apart from the block, whose other messages may still be queued.
        unsigned char ack[kReturnIDAckSize];
        buildReturnIDAck(reinterpret_cast<unsigned char*>(header), ack);
        // Under the lock a drop marks it by: no post follows its retire.
        std::unique_lock<std::mutex> dispatching(mDispatchLock, std::defer_lock);
        // The post may wait for room with this lock held. A drop of the connection ends that wait,
        // because it calls endWrites before it asks for mDispatchLock. A message dispatched
        // directly skips the lock, since mDispatchingDropped speaks of the task's message.
        if (queued) {
            dispatching.lock();
        }
        if (!queued || !mDispatchingDropped) {
            mpAckSender->post(connection, ack);
        }
    }
}

// Keeps a copy for the diagnostics, which may read it from another thread while the handler works
// on its own message. Copy and mark are set under one lock, so a reader never sees the mark with
// the former message's content.
template <class M>
void CCPLScheduler::beginDispatch(M& copy, const M& message) {
    std::lock_guard<std::mutex> guard(mCopyLock);
    copy = message;
    copy.setDispatchInProgress(true);
}

void CCPLScheduler::endDispatch(CCpiMessage& copy) {
    std::lock_guard<std::mutex> guard(mCopyLock);
    copy.setDispatchInProgress(false);
}

// Rebuilds the message from its body; a result of 0 from streamDataIn means the body was refused.
// The control point and return IDs are not in the body and are filled in from the record. Handlers
// must leave at once on false.
bool CCPLScheduler::decode(CCpiMessage& message, CPLDispatchMessageType* record) {
    if (message.streamDataIn(record->data, record->dataLength) == 0) {
        report(kReportError, "ERROR: CPLScheduler: body of %lu bytes refused for CPL token %d",
               record->dataLength, static_cast<int>(record->token));
        return false;
    }
    message.setControlPointID(record->cpid);
    message.setReturnID(record->returnID);
    return true;
}

// Load and save differ in the message's token and the chain call, and share mFileCopy. Without a
// chain the message is decoded and then let go.
void CCPLScheduler::fileMessage(CPLDispatchMessageType* record, CCPLScheduler* scheduler,
                                bool save) {
    CPIFileData msg(save ? kCpl2Save : kCpl2Load);
    if (!decode(msg, record)) {
        return;
    }
    scheduler->beginDispatch(scheduler->mFileCopy, msg);
    if (record->chain) {
        if (save) {
            record->chain->ProcessCPLSaveThreaded(msg);
        } else {
            record->chain->ProcessCPLLoadThreaded(msg);
        }
    }
    scheduler->endDispatch(scheduler->mFileCopy);
}

void CCPLScheduler::HandleLoadMessage(CPLDispatchMessageType* record, CCPLScheduler* scheduler) {
    fileMessage(record, scheduler, false);
}

void CCPLScheduler::HandleSaveMessage(CPLDispatchMessageType* record, CCPLScheduler* scheduler) {
    fileMessage(record, scheduler, true);
}

void CCPLScheduler::HandleEventMessage(CPLDispatchMessageType* record, CCPLScheduler* scheduler) {
    CpiEventData msg;
    if (!decode(msg, record)) {
        return;
    }
    if (gCPLDisplayEventMessage) {
        report(kReportInformation, "EventID %u for deviceID 0x%lx",
               static_cast<unsigned>(msg.getEid()), msg.getDevice());
    }
    scheduler->beginDispatch(scheduler->mEventCopy, msg);
    // Without a chain the event counts as taken by nobody, so it is reported below in the same way
    // as one that no object wanted.
    const int taken = record->chain ? record->chain->sendEvent(msg) : 0;
    scheduler->endDispatch(scheduler->mEventCopy);
    if (taken == 0 && gCPLDisplayEventErrors) {
        report(kReportInformation, "No object found for EventID %u for deviceID 0x%lx",
               static_cast<unsigned>(msg.getEid()), msg.getDevice());
    }
}

void CCPLScheduler::HandleSetMessage(CPLDispatchMessageType* record, CCPLScheduler* scheduler) {
    CPISetData msg;
    if (!decode(msg, record)) {
        return;
    }
    if (gCPIDisplayReceivingSetMessage) {
        report(kReportInformation, "Received SetMessage: PID %d from Device 0x%lx",
               static_cast<int>(msg.getPID()), msg.getDevice());
    }
    scheduler->beginDispatch(scheduler->mSetDataCopy, msg);
    if (record->chain) {
        record->chain->setParamValue(msg);
    }
    scheduler->endDispatch(scheduler->mSetDataCopy);
}

// The steps common to subscribing and unsubscribing. The service flag is checked here, so act is
// called with 1 to 4 and with a chain that exists. handler is used just in the error text.
void CCPLScheduler::subscribeMessage(CPLDispatchMessageType* record, CCPLScheduler* scheduler,
                                     const char* handler, SubscribeAct act) {
    CpiSubscribeMsg msg;
    if (!decode(msg, record)) {
        return;
    }
    scheduler->beginDispatch(scheduler->mSubscribeCopy, msg);
    CSysCPLIF* chain = record->chain;
    const unsigned flag = msg.getServiceFlag();
    if (flag < 1 || flag > 4) {
        report(kReportError, "ERROR: Unsupported flag in cplscheduler:: %s() %u", handler, flag);
    } else if (chain) {
        act(*chain, record->connection, flag, msg);
    }
    scheduler->endDispatch(scheduler->mSubscribeCopy);
}

void CCPLScheduler::HandleSubscriptionMessage(CPLDispatchMessageType* record,
                                              CCPLScheduler* scheduler) {
    subscribeMessage(
        record, scheduler, "HandleSubscriptionMessage",
        [](CSysCPLIF& chain, CBlockableCommsConn* connection, unsigned flag, CpiSubscribeMsg& msg) {
            // Flag 1 is a one-time issue and 4 a refresh of the whole client, so the last branch
            // gets 2 and 3.
            if (flag == 1) {
                chain.immediateIssue(connection, msg);
            } else if (flag == 4) {
                chain.refreshClient(connection);
            } else {
                chain.enterSubscription(connection, msg);
            }
        });
}

void CCPLScheduler::HandleUnsubscribeMessage(CPLDispatchMessageType* record,
                                             CCPLScheduler* scheduler) {
    subscribeMessage(
        record, scheduler, "HandleUnsubscribeMessage",
        [](CSysCPLIF& chain, CBlockableCommsConn* connection, unsigned flag, CpiSubscribeMsg& msg) {
            switch (flag) {
                case 1:
                    chain.cancelServiceRequest(connection, msg);
                    break;
                case 2:
                    chain.cancelSubscription(connection, msg);
                    break;
                case 3:
                    chain.clearSubscriptions(connection);
                    break;
                // Reached by flag 4 alone, as subscribeMessage lets no other value through.
                default:
                    chain.clearSubscriptions(nullptr);  // clears nothing
                    break;
            }
        });
}

// Makes no copy for the diagnostics, so a callback that hangs does not show up among the messages
// in progress.
void CCPLScheduler::HandleConnectionMessage(CPLDispatchMessageType* record, CCPLScheduler*) {
    CpiConnectData msg;
    if (!decode(msg, record)) {
        return;
    }
    if (static_cast<int>(msg.getRequestType()) != kConnectConfirm) {
        report(kReportError,
               "ERROR: Unsupported requestType in cplscheduler:: HandleConnectionMessage() %d",
               static_cast<int>(msg.getRequestType()));
        return;
    }
    // Stays 0 when the connection is not a network one, and the callback is then still called.
    unsigned long address = 0;
    if (auto* net = dynamic_cast<CNetworkConn*>(record->connection)) {
        address = net->getDestinationInetAddr()->sin_addr;
    }
    // Loaded once into a local, so the function tested is the one called even if the handler is
    // changed in between.
    if (ConnectCompleteFn fn = mConnectComplete.load()) {
        fn(address);
    }
}

void CCPLScheduler::HandleSetListMessage(CPLDispatchMessageType* record, CCPLScheduler* scheduler) {
    CpiSetList msg(kLIDundefined);
    if (!decode(msg, record)) {
        return;
    }
    scheduler->beginDispatch(scheduler->mSetListCopy, msg);
    if (record->chain) {
        record->chain->setList(msg);
    }
    scheduler->endDispatch(scheduler->mSetListCopy);
}

// Stands in for tokens without a handler and, through PrepareMessageForDispatching, for those
// outside the table.
void CCPLScheduler::HandleNOOP(CPLDispatchMessageType* record, CCPLScheduler*) {
    report(kReportError, "HandleNOOP: No real function assigned for CPL token %d",
           static_cast<int>(record->token));
}
