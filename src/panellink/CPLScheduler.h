// CCPLScheduler: one per suite. The connection tasks hand it every block
// they receive (QueueMessage); it cuts a block into CPI messages, queues them
// by priority (queue 0 before queue 1) and its task dispatches them one at a
// time by token to the suite's CPL chain, answering a return ID with the
// 16-byte acknowledgement. Blocks are not copied: the queued nodes point into
// the block, and the last of its messages to be dispatched frees it.
// Each connection has queues of its own, served in turn one message at a
// time, so a panel that floods the suite waits for its own messages only;
// a connection asks for room before it takes a block (reserveRoom), and a
// panel that has its share queued is held off by its transport meanwhile.
//  CPLQueueNode            one queued message
//  CPLDispatchMessageType  what a token's handler gets
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

#include "panellink/CPIFileData.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"
#include "panellink/CpiSubscribeMsg.h"
#include "panellink/LinkedBufferPool.h"
#include "runtime/SynchronizationObject.h"
#include "runtime/Thread.h"

class CBlockableCommsConn;
class CSysCPLIF;
class CCPLScheduler;

// Console check of source selections (PID 4170) on the queueing and the
// dispatching side; off at start.
extern bool gSourceSelectTest;

struct CPLQueueNode {
    CBlockableCommsConn* connection;  // not owned
    short cpid;
    unsigned char* ownedBlock;  // set on the one node that frees the block
    Cpl2Header* header;         // inside the block, host order; read with memcpy
    CPLQueueNode* next;
};

struct CPLDispatchMessageType {
    CSysCPLIF* chain;
    CBlockableCommsConn* connection;
    short cpid;
    unsigned char* data;  // the body; null when the data length is 0
    unsigned long dataLength;
    eCpl2TokenType token;  // carried beside the record for the no-op report
    // Decoded messages keep it: a command's result names the request.
    unsigned short returnID;
};

typedef void (*CPLMessageHandler)(CPLDispatchMessageType*, CCPLScheduler*);

class CCPLScheduler : public CTask {
public:
    static constexpr unsigned long kNodeCount = 5000;
    static constexpr unsigned long kNodeSize = 88;
    static constexpr unsigned long kReturnIDAckSize = 16;
    static constexpr int kHandlerCount = 33;
    // Acknowledgements waiting for their write per connection (as many as
    // messages can be queued); beyond this they are dropped.
    static constexpr unsigned long kMaxPendingAcks = kNodeCount;
    // The most messages a receive block can hold: headers without bodies.
    static constexpr unsigned long kMaxBlockMessages = 1496 / 12;
    // What one connection may have queued; the rest of the pool stays for
    // the others.
    static constexpr unsigned long kConnectionShare = kNodeCount / 8;
    // Kept back from a connection that has messages queued, so that one
    // with none queued finds room.
    static constexpr unsigned long kIdleReserve = 2 * kMaxBlockMessages;

    // startTask false leaves the task unstarted, so a test can run passes
    // with dispatchNext().
    explicit CCPLScheduler(CSysCPLIF* chain, bool startTask = true);
    ~CCPLScheduler() override;

    // Queues every message of the block (a buffer of a CLinkedBufferPool,
    // which the scheduler frees from then on) and answers the bytes taken:
    // length when every message was queued.
    unsigned long QueueMessage(CBlockableCommsConn* connection, short cpid, unsigned char* block,
                               unsigned long length, long sequence);
    // Why a block was taken short; a refused block is reported here once.
    enum class eShortfall { kNone, kHeaderRefused, kRunsPastBlock, kNoNode };
    unsigned long QueueMessage(CBlockableCommsConn* connection, short cpid, unsigned char* block,
                               unsigned long length, long sequence, eShortfall* why);
    // Asked before a connection takes the block of length bytes at payload
    // (the received bytes, untouched): true when the scheduler holds room
    // for every message of it for the connection's next QueueMessage; false
    // when the connection has its share queued or the pool is short.
    bool reserveRoom(CBlockableCommsConn* connection, const unsigned char* payload,
                     unsigned long length);
    // Gives up the room reserveRoom holds for the connection.
    void cancelReservation(CBlockableCommsConn* connection);
    // Drops every message of the connection still queued and waits, at most
    // waitMs, until none of its messages is with the chain: its receive
    // blocks are then back in their pool. Answers the messages dropped, or
    // -1 when a dispatch for it was still running at the time-out. The
    // acknowledgements not yet written to it are dropped too, after a write
    // in progress has ended, and in both cases: a dispatch still running
    // then posts none.
    long dropConnection(CBlockableCommsConn* connection, long waitMs);
    // Messages of the connection queued now.
    unsigned long getQueuedCount(CBlockableCommsConn* connection);

    // Validates the message of length bytes at message and dispatches it on
    // the caller's thread, past the queues; false when the header is refused.
    bool DispatchMessageA(CBlockableCommsConn* connection, short cpid, unsigned char* message,
                          unsigned long length);

    // The first copy whose dispatch is in progress (set data, event, set
    // list, file, subscribe), or null.
    CCpiMessage* getUnfinishedCpiMessage();
    void printDispatchProgressDebug();
    void printDispatchProgressDebugAll();
    void showTaskTrace();

    void run() override;
    // One pass of the task: dispatches the next queued message; false when
    // both queues are empty.
    bool dispatchNext();

    // The acknowledgement of a message whose header streamHdrIn has
    // rewritten: header fields little-endian, token 17, then the return ID
    // as a big-endian 32-bit value.
    static void buildReturnIDAck(const unsigned char* header, unsigned char* out);

    // Told the peer's IPv4 address (network order) when a panel confirms its
    // new connection (connect request type 3).
    typedef void (*ConnectCompleteFn)(unsigned long address);
    static void setConnectionCompleteHandler(ConnectCompleteFn fn);

    static void initializeCPLMessageDispatcher();

private:
    class CReturnIDAckSender;
    // One connection's queues, and its place in the turns of each priority.
    struct ConnectionQueue {
        CPLQueueNode* head[N_CPL_PRIORITIES] = {};
        CPLQueueNode* tail[N_CPL_PRIORITIES] = {};
        ConnectionQueue* nextTurn[N_CPL_PRIORITIES] = {};
        bool inTurn[N_CPL_PRIORITIES] = {};
        unsigned long queued = 0;    // its nodes in the queues
        unsigned long reserved = 0;  // nodes held for its next block
    };

    // queued: taken off the queues (mpDispatching), not dispatched directly.
    void PrepareMessageForDispatching(CBlockableCommsConn* connection, short cpid,
                                      Cpl2Header* header, bool queued = false);
    void countLoss(long sequence);
    void freeQueues();
    // Under the queue lock.
    long freeNodesLocked() const;
    void releaseReservationLocked(ConnectionQueue& c);
    void appendTurnLocked(ConnectionQueue& c, int priority);
    void removeTurnLocked(ConnectionQueue& c, int priority);
    void freeNodesOfLocked(ConnectionQueue& c);
    CCpiMessage* unfinishedLocked();
    template <class M>
    void beginDispatch(M& copy, const M& message);
    void endDispatch(CCpiMessage& copy);

    static bool decode(CCpiMessage& message, CPLDispatchMessageType* record);
    static void HandleLoadMessage(CPLDispatchMessageType* record, CCPLScheduler* scheduler);
    static void HandleSaveMessage(CPLDispatchMessageType* record, CCPLScheduler* scheduler);
    static void HandleEventMessage(CPLDispatchMessageType* record, CCPLScheduler* scheduler);
    static void HandleSetMessage(CPLDispatchMessageType* record, CCPLScheduler* scheduler);
    static void HandleSubscriptionMessage(CPLDispatchMessageType* record, CCPLScheduler* scheduler);
    static void HandleUnsubscribeMessage(CPLDispatchMessageType* record, CCPLScheduler* scheduler);
    static void HandleConnectionMessage(CPLDispatchMessageType* record, CCPLScheduler* scheduler);
    static void HandleSetListMessage(CPLDispatchMessageType* record, CCPLScheduler* scheduler);
    static void HandleNOOP(CPLDispatchMessageType* record, CCPLScheduler* scheduler);
    static void fileMessage(CPLDispatchMessageType* record, CCPLScheduler* scheduler, bool save);
    // A (un)subscribe body whose service flag, 1 to 4, act carries out on the
    // chain; handler names the caller when the flag is another.
    typedef void (*SubscribeAct)(CSysCPLIF& chain, CBlockableCommsConn* connection, unsigned flag,
                                 CpiSubscribeMsg& msg);
    static void subscribeMessage(CPLDispatchMessageType* record, CCPLScheduler* scheduler,
                                 const char* handler, SubscribeAct act);

    CLinkedBufferPool mNodePool;
    // Under the queue lock: the connections' queues, and per priority the
    // connections with messages of it, in the order they are served.
    std::map<CBlockableCommsConn*, ConnectionQueue> mConnections;
    ConnectionQueue* mTurnHead[N_CPL_PRIORITIES];
    ConnectionQueue* mTurnTail[N_CPL_PRIORITIES];
    unsigned long mReservedTotal;
    CSysCPLIF* mpChain;  // not owned
    CSyncSemaphore mQueueLock;
    // The connection whose message is with the chain; set under the queue
    // lock and mDispatchLock, cleared under mDispatchLock once its block is
    // back.
    std::mutex mDispatchLock;
    std::condition_variable mDispatchDone;
    CBlockableCommsConn* mpDispatching;
    // Under mDispatchLock: mpDispatching's connection was dropped meanwhile,
    // so the dispatch's acknowledgement is not posted.
    bool mDispatchingDropped = false;
    CSyncEvent mWakeEvent;
    CPISetData mSetDataCopy;
    CpiEventData mEventCopy;
    CpiSetList mSetListCopy;
    CPIFileData mFileCopy;
    CpiSubscribeMsg mSubscribeCopy;

    std::mutex mCopyLock;  // the copies are shared by the task and DispatchMessageA
    std::atomic<bool> mStopping;
    // Writes the acknowledgements on a thread of its own, so a panel that
    // no longer answers cannot hold up the dispatching.
    std::unique_ptr<CReturnIDAckSender> mpAckSender;

    static std::atomic<ConnectCompleteFn> mConnectComplete;
};
