/*
 * Turns panel subscriptions into packets of issues. Connections put requests on a queue;
 * handleQueuedSubscriptions either answers them once or enters them as nodes in a list by
 * priority. generateIssues then walks the nodes, and sendIssue gathers what they produce into one
 * shared packet, which flush hands to the client when it is full, when the client changes or when
 * the pass ends. Records whose packet did not get through are marked to issue again. Where both
 * locks are needed, the sub-list mutex is taken before the request mutex; the reverse order could
 * deadlock.
 */
#include "panellink/IssueMgr.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "api/cpi/ParamServiceRqst.h"
#include "api/cpi/SysCPLIF.h"
#include "ids/DeviceID.h"
#include "panellink/BlockableCommsConn.h"
#include "panellink/CPLConnection.h"
#include "panellink/IssueMgrTask.h"
#include "panellink/SubNodes.h"
#include "runtime/CplDisplaySwitches.h"
#include "runtime/ReportLine.h"

namespace {

// A connection served by a CPL connection task goes through it; a bare
// transport (no task behind it) is written to directly and never aborts.
// None of the task's calls takes the pool mutex, so they are safe under the
// sub-list mutex.
bool clientNeedsAbort(CBlockableCommsConn* conn, const char*& reason) {
    CCPLConnection* cpl = conn != nullptr ? conn->getConnection() : nullptr;
    return cpl != nullptr && cpl->needSendAbort(reason);
}

// A task's send thread is woken once the pass is done (releaseClients).
long clientSend(CBlockableCommsConn* conn, unsigned char* packet, long length) {
    // A missing connection takes 0 bytes, which flush sees as a short send, so the packet's
    // records are marked to issue again.
    if (conn == nullptr)
        return 0;
    CCPLConnection* cpl = conn->getConnection();
    if (cpl != nullptr)
        return cpl->queueIssue(reinterpret_cast<char*>(packet), length);
    return conn->write(packet, length);
}

// Wakes the send threads of the issues the pass queued.
void releaseClients() {
    CCPLConnection::releaseQueuedIssues();
}

// Whether issues to the client are held back just now (a write failed and
// the panel has not spoken since); report is true once per such episode.
bool clientHeld(CBlockableCommsConn* conn, const char*& reason, bool& report) {
    CCPLConnection* cpl = conn != nullptr ? conn->getConnection() : nullptr;
    // Set before the test below, which skips isSendHeld for a bare transport and would otherwise
    // leave the caller's value in place.
    report = false;
    return cpl != nullptr && cpl->isSendHeld(reason, report);
}

// The count of issue packets that never reached the client.
unsigned clientLosses(CBlockableCommsConn* conn) {
    // A bare transport has no counter and stays at 0, so the walks never see a loss for it.
    CCPLConnection* cpl = conn != nullptr ? conn->getConnection() : nullptr;
    return cpl != nullptr ? cpl->getIssueLosses() : 0;
}

void clientAbortComplete(CBlockableCommsConn* conn) {
    CCPLConnection* cpl = conn != nullptr ? conn->getConnection() : nullptr;
    if (cpl != nullptr)
        cpl->setAbortComplete();
}

}  // namespace

// ---------------------------------------------------------------- SubNode

SubNode::SubNode(CIssueMgr* mgr, CSysCPLIF* objMap, CBlockableCommsConn* conn,
                 const CpiSubscribeMsg& msg)
    : mRqstID(msg.getRqstID()),
      mSerialNbr(msg.getSerialNbr()),
      mServiceID(msg.getServiceID()),
      mpConn(conn),
      mControlPointID(msg.getControlPointID()),
      mPriority(msg.getPriority()),
      mpIssueMgr(mgr),
      mpObjMap(objMap),
      mpArticleStart(nullptr),
      mLastArticleSize(0),
      mSeenLosses(clientLosses(conn)) {
    // mSeenLosses starts at the connection's present count, so losses from before this
    // subscription do not make it issue everything again.
    memcpy(mRqstAddr, msg.getRqstAddr(), sizeof mRqstAddr);
    memset(mOutBuf, 0, sizeof mOutBuf);
    mIssueMsg.setRqstID(mRqstID);
    mIssueMsg.setSerialNbr(mSerialNbr);
    mIssueMsg.setServiceID(mServiceID);
    mIssueMsg.setArticleBuffer();
    mpArticleStart = mIssueMsg.getArticleData();
}

SubNode::~SubNode() {}

// ---------------------------------------------------------------- SubList

SubNode* SubList::find(CBlockableCommsConn* conn, eCplServiceIDType sid,
                       unsigned short rqstID) const {
    // Connection, service and request ID together make the key; one client may use the same
    // request ID for both services. The list keeps ownership of the node returned.
    for (const auto& n : mNodes) {
        if (n->isSameSubscription(conn, sid, rqstID))
            return n.get();
    }
    return nullptr;
}

bool SubList::remove(const SubNode* node) {
    for (auto it = mNodes.begin(); it != mNodes.end(); ++it) {
        if (it->get() == node) {
            erase(it);
            return true;
        }
    }
    return false;
}

int SubList::removeClient(CBlockableCommsConn* conn) {
    int removed = 0;
    for (auto it = mNodes.begin(); it != mNodes.end();) {
        if ((*it)->isSameClient(conn)) {
            // erase returns the next position, so only the other branch steps forward. Stepping
            // here too would skip a neighbouring node of the same client.
            it = erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

// ---------------------------------------------------------------- CIssueMgr

CIssueMgr::CIssueMgr(CSysCPLIF* objMap, const char* subListMutexName)
    : mPacketLength(0),
      mpPacketConn(nullptr),
      mpPendingAbortConn(nullptr),
      mpLastAbortedConn(nullptr),
      mAbortReportCount(0),
      mpObjMap(objMap),
      mSubListMutex(false, subListMutexName),
      mRequestMutex(false, "SubRequestMutex"),
      mPriority0List(this, objMap),
      mOtherPriorityList(this, objMap),
      mHeldOnceList(this, objMap),
      mQueued(0),
      mRequestsHandled(0),
      mServiceRequests(0),
      mMostServiceRequests(0),
      mFewestServiceRequests(INT32_MAX) {
    memset(mPacket, 0, sizeof mPacket);
    mPacketSources.reserve(64);
}

CIssueMgr::~CIssueMgr() {}

// The flag is global, so it switches the display for every manager at once.
void CIssueMgr::setIssueReporting(bool on) {
    gCPLDisplayIssueMessage = on;
}

bool CIssueMgr::isIssueReportingOn() {
    return gCPLDisplayIssueMessage;
}

// Takes only the request mutex, so a connection can hand in a request while a pass holds the
// sub-list mutex. mQueued repeats the queue's length for readers that do not lock.
void CIssueMgr::queueRequest(CBlockableCommsConn* conn, CpiSubscribeMsg& msg, bool immediate) {
    CSyncLock guard(mRequestMutex);
    mRequests.emplace_back(conn, msg, immediate);
    mQueued = mRequests.size();
    // Released before the wake, so the task does not wake only to wait for this mutex.
    guard.unlock();
    CIssueMgrTask::wakeResting();
}

void CIssueMgr::enterSubscription(CBlockableCommsConn* conn, CpiSubscribeMsg& msg) {
    queueRequest(conn, msg, false);
}

void CIssueMgr::immediateIssue(CBlockableCommsConn* conn, CpiSubscribeMsg& msg) {
    queueRequest(conn, msg, true);
}

size_t CIssueMgr::getQueuedCount() {
    CSyncLock guard(mRequestMutex);
    return mRequests.size();
}

// With oneRequest false, everything from conn goes and the last two arguments are ignored. With it
// true, immediate requests stay, as they never become a lasting subscription. If lasting 7,
// immediate 7 and lasting 8 are queued for one service, cancelling 7 leaves the last two.
void CIssueMgr::purgeQueued(CBlockableCommsConn* conn, bool oneRequest, eCplServiceIDType sid,
                            unsigned short rqstID) {
    CSyncLock guard(mRequestMutex);
    for (auto it = mRequests.begin(); it != mRequests.end();) {
        const CpiSubscribeMsg& m = it->getMsg();
        bool drop = it->getConnection() == conn &&
                    (!oneRequest ||
                     (!it->isImmediate() && m.getServiceID() == sid && m.getRqstID() == rqstID));
        it = drop ? mRequests.erase(it) : it + 1;
    }
    mQueued = mRequests.size();
}

void CIssueMgr::cancelSubscription(CBlockableCommsConn* conn, CpiSubscribeMsg& msg) {
    if (gCPLDisplayIssueMessage) {
        printf("[%d, %u] cancelSubscription\n", static_cast<int>(msg.getControlPointID()),
               static_cast<unsigned>(msg.getRqstID()));
    }
    CSyncLock guard(mSubListMutex);
    if (!guard.held()) {
        printf("CIssueMgr::cancelSubscription couldn't wait for mSubListMutex\n");
        return;
    }
    // A subscription still queued would otherwise outlive its cancel.
    purgeQueued(conn, true, msg.getServiceID(), msg.getRqstID());
    // Only the list chosen by the cancel's own priority is searched, so the message must carry a
    // priority that leads to the list the subscription was entered in.
    SubList& list = listFor(msg.getPriority());
    if (SubNode* node = list.find(conn, msg.getServiceID(), msg.getRqstID()))
        list.remove(node);
}

void CIssueMgr::cancelServiceRequest(CBlockableCommsConn* conn, CpiSubscribeMsg& msg) {
    CSyncLock guard(mSubListMutex);
    for (auto& node : listFor(msg.getPriority()).nodes())
        node->cancelServiceRequest(conn, msg);
}

// These cancels name a parameter or list but no client and no priority, so null stands for the
// connection and the nodes of all three lists are offered the message.
void CIssueMgr::offerCancel(CpiSubscribeMsg& msg) {
    CSyncLock guard(mSubListMutex);
    for (auto& node : mPriority0List.nodes())
        node->cancelServiceRequest(nullptr, msg);
    for (auto& node : mOtherPriorityList.nodes())
        node->cancelServiceRequest(nullptr, msg);
    for (auto& node : mHeldOnceList.nodes())
        node->cancelServiceRequest(nullptr, msg);
}

void CIssueMgr::cancelParamService(PIDType pid, CCPLDeviceID did) {
    unsigned char data[8];
    unsigned char* p = data;
    // Parameter ID, two zero bytes and device ID make 2+2+4 = 8 bytes, exactly filling data; the
    // append helpers do not check bounds. Parameter 0x0102 on device 0x0A0B0C0D gives 01 02 00 00
    // 0A 0B 0C 0D.
    CCpiMessage::AppendWord(p, static_cast<short>(pid));
    CCpiMessage::AppendZero(p, 2);
    CCpiMessage::AppendLong(p, static_cast<long>(did.getID()));
    CpiUnSubscribeMsg msg;
    msg.setServiceFlag(1);
    msg.setServiceID(kCplParamService);
    msg.setServiceData(data, sizeof data);
    offerCancel(msg);
}

void CIssueMgr::cancelListService(eListIDType lid, unsigned short listNumber, CCPLDeviceID did) {
    unsigned char data[8];
    unsigned char* p = data;
    CCpiMessage::AppendWord(p, static_cast<short>(lid));
    // The list number takes the place of the two zero bytes in the parameter form, so the device
    // ID is again at offset 4.
    CCpiMessage::AppendWord(p, static_cast<short>(listNumber));
    CCpiMessage::AppendLong(p, static_cast<long>(did.getID()));
    CpiUnSubscribeMsg msg;
    msg.setServiceFlag(1);
    msg.setServiceID(kCplListService);
    msg.setServiceData(data, sizeof data);
    offerCancel(msg);
}

// The caller must hold the sub-list mutex and must not be iterating over any of the lists, since
// nodes are erased here. purgeQueued takes the request mutex itself.
void CIssueMgr::removeClient(CBlockableCommsConn* conn) {
    purgeQueued(conn, false, kCplParamService, 0);
    mPriority0List.removeClient(conn);
    mOtherPriorityList.removeClient(conn);
    mHeldOnceList.removeClient(conn);
}

void CIssueMgr::clearSubscriptions(CBlockableCommsConn* conn) {
    if (conn == nullptr)
        return;
    // Under the sub-list mutex, so that a request the task has taken off the
    // queue is entered before this clear, never after it.
    CSyncLock guard(mSubListMutex);
    removeClient(conn);
}

int CIssueMgr::refreshClient(CBlockableCommsConn* conn) {
    CSyncLock guard(mSubListMutex);
    for (auto& node : mPriority0List.nodes())
        node->reIssueArticles(conn);
    for (auto& node : mOtherPriorityList.nodes())
        node->reIssueArticles(conn);
    // What is left in the packet goes out first, then the send threads are woken. A pending abort
    // comes last because it erases nodes.
    flush();
    releaseClients();
    handlePendingAbort();
    return 0;
}

// Returns null for an unknown service ID; both callers then count 0 service requests and enter
// nothing.
std::unique_ptr<SubNode> CIssueMgr::makeNode(CBlockableCommsConn* conn, CpiSubscribeMsg& msg) {
    switch (msg.getServiceID()) {
        case kCplParamService:
            return std::make_unique<CParamSubNode>(this, mpObjMap, conn, msg);
        case kCplListService:
            return std::make_unique<CListSubNode>(this, mpObjMap, conn, msg);
        default:
            reportLine(kReportError,
                       "ERROR: CIssueMgr: [%d, %u] subscription with service ID %d dropped\n",
                       static_cast<int>(msg.getControlPointID()),
                       static_cast<unsigned>(msg.getRqstID()),
                       static_cast<int>(msg.getServiceID()));
            return nullptr;
    }
}

// Runs with the sub-list mutex held by handleQueuedSubscriptions. The node lives only for this
// call unless it is moved to the held list, so its packet has to be flushed before returning: the
// packet's sources are plain pointers to the node's records.
int CIssueMgr::issueOnce(CIssueMgrSubscribeArg& arg) {
    std::unique_ptr<SubNode> node = makeNode(arg.getConnection(), arg.getMsg());
    if (!node)
        return 0;
    int n = node->addServiceRequests(arg.getMsg());
    CBlockableCommsConn* conn = arg.getConnection();
    if (!isHeld(conn) && node->update() != kSendAborting)
        flush();
    // Held before, or its packet met the hold: nothing may name its records
    // again once the node is gone, so it waits for the client.
    if (isHeld(conn))
        mHeldOnceList.append(std::move(node));
    releaseClients();
    // Done after the node may have joined the held list, so that an abort of this client removes
    // it as well.
    handlePendingAbort();
    return n;
}

// Running example: a client subscribes request 7 to A. A second message for 7 with flag 3 and B
// leaves A and B; with another flag it leaves B alone, on the same node.
int CIssueMgr::enterLasting(CIssueMgrSubscribeArg& arg) {
    CpiSubscribeMsg& msg = arg.getMsg();
    SubList& list = listFor(msg.getPriority());
    SubNode* node = list.find(arg.getConnection(), msg.getServiceID(), msg.getRqstID());
    if (node != nullptr) {
        // Flag 3 adds to the subscription; the others replace its requests.
        if (msg.getServiceFlag() != 3)
            node->clearServiceRequests();
    } else {
        std::unique_ptr<SubNode> fresh = makeNode(arg.getConnection(), msg);
        if (!fresh)
            return 0;
        // Taken before the move. Moving the unique_ptr hands ownership to the list but leaves the
        // node at its address, so the pointer stays good.
        node = fresh.get();
        list.append(std::move(fresh));
    }
    return node->addServiceRequests(msg);
}

void CIssueMgr::handleQueuedSubscriptions() {
    // Read without a lock. A request added at this very moment may be missed, and the next call
    // finds it.
    if (mQueued.load() == 0)
        return;
    // At most kMaxRequestsPerPass requests are entered per call, so a long queue cannot keep the
    // issues waiting; the rest stay queued in order.
    for (int i = 0; i < kMaxRequestsPerPass; ++i) {
        // The sub-list mutex spans taking a request and entering it, so a
        // clear of its connection cannot fall between the two.
        CSyncLock subList(mSubListMutex);
        CSyncLock requests(mRequestMutex, 0);
        // If the request mutex was not obtained, the queue is left for the next call instead of
        // being waited for.
        if (!requests.held() || mRequests.empty())
            break;
        // Copied out, because pop_front destroys the queued one. The request mutex can then be
        // released before the work, and connections can go on queueing meanwhile.
        CIssueMgrSubscribeArg arg = mRequests.front();
        mRequests.pop_front();
        mQueued = mRequests.size();
        requests.unlock();
        int n = arg.isImmediate() ? issueOnce(arg) : enterLasting(arg);
        subList.unlock();
        updateSubsPacketStats(n);
    }
    if (gCPLDisplayIssueMessage) {
        printf(" Total Network Packets = %lu Total Subs = %lu, in list = %zu\n", mRequestsHandled,
               mServiceRequests, mPriority0List.size());
    }
}

int CIssueMgr::walk(SubList& list) {
    // Between passes the panels' threads and everything else on the cores
    // push the hand-over's lines out of the cache: asked for all at once,
    // their misses overlap instead of coming one panel after the other.
    for (auto& node : list.nodes()) {
        CBlockableCommsConn* conn = node->getConnection();
        CCPLConnection* cpl = conn != nullptr ? conn->getConnection() : nullptr;
        if (cpl != nullptr)
            cpl->prefetchIssueLines();
    }
    for (auto& node : list.nodes()) {
        CBlockableCommsConn* conn = node->getConnection();
        // Issue packets that never reached the client carried values nobody
        // can name now: all of its subscription goes out again.
        const unsigned losses = clientLosses(conn);
        // Any difference counts, so this holds even when the unsigned counter wraps. A node that
        // saw 4 and now finds 6 issues again once and remembers 6, not once for each lost packet.
        if (losses != node->mSeenLosses) {
            node->mSeenLosses = losses;
            node->reIssueArticles(conn);
        }
        if (isHeld(conn))
            continue;  // kept as it is until the client is back
        // Only an abort ends the walk, since the client's nodes are about to be removed. After a
        // short send the walk goes on, and the records concerned are already marked for the next
        // pass.
        if (node->update() == kSendAborting)
            return kSendAborting;
    }
    return 0;
}

// A one-time issue leaves this list only when its update and the flush both went through and the
// client is still not held. Otherwise the node stays and is tried again on the next pass.
int CIssueMgr::walkHeldOnce() {
    SubList::Nodes& nodes = mHeldOnceList.nodes();
    for (auto it = nodes.begin(); it != nodes.end();) {
        SubNode& node = **it;
        CBlockableCommsConn* conn = node.getConnection();
        const unsigned losses = clientLosses(conn);
        if (losses != node.mSeenLosses) {
            node.mSeenLosses = losses;
            node.reIssueArticles(conn);
        }
        if (isHeld(conn)) {
            ++it;
            continue;
        }
        // Flushed while the node lives: a packet refused names its records.
        const int updated = node.update();
        // After an abort there is nothing left to flush; the flush that found it has emptied the
        // packet.
        const int flushed = updated == kSendAborting ? updated : flush();
        if (flushed == kSendAborting)
            return kSendAborting;
        // isHeld is asked again because flush returns 0 for a held client although nothing was
        // sent. Without this test the node would be erased with its issue undelivered.
        if (updated == kSendShort || flushed == kSendShort || isHeld(conn))
            ++it;
        else
            it = mHeldOnceList.erase(it);
    }
    return 0;
}

// Asked several times in a pass, but the line is printed at most once per hold, since report comes
// back true only on the first call. That call uses it up even when error display is off.
bool CIssueMgr::isHeld(CBlockableCommsConn* conn) {
    const char* reason = "";
    bool report = false;
    if (!clientHeld(conn, reason, report))
        return false;
    if (report && gCPLDisplayIssueErrors) {
        printf("  *** issues held back: %s ConnID:%lx\n", reason != nullptr ? reason : "",
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(conn)));
    }
    return true;
}

void CIssueMgr::generateIssues() {
    // Nothing subscribed, held or waiting in the packet: the walk would find
    // nothing, so the idle pass takes no lock. The packet and the pending
    // abort are this thread's own.
    if (nothingToWalk()) {
        releaseClients();
        return;
    }
    CSyncLock guard(mSubListMutex);
    // One-time issues held for their clients first, then subscriptions of
    // every priority.
    int result = walkHeldOnce();
    if (result != kSendAborting)
        result = walk(mPriority0List);
    if (result != kSendAborting)
        result = walk(mOtherPriorityList);
    // sendIssue flushes only for lack of room or a change of client, so the last packet of a pass
    // is still waiting here.
    if (result != kSendAborting)
        flush();
    releaseClients();
    handlePendingAbort();
}

// Needs the sub-list mutex and must run outside the list loops. The nodes are removed before the
// connection is told that the abort is complete, so by then no node refers to it.
void CIssueMgr::handlePendingAbort() {
    if (mpPendingAbortConn == nullptr)
        return;
    CBlockableCommsConn* conn = mpPendingAbortConn;
    removeClient(conn);
    clientAbortComplete(conn);
    mpPendingAbortConn = nullptr;
}

// Without a source there is no record to mark, so an issue sent this way is not repeated if its
// packet fails.
int CIssueMgr::sendIssue(char* message, int length, CBlockableCommsConn* conn) {
    return sendIssue(message, length, conn, PacketSource{nullptr, nullptr});
}

int CIssueMgr::sendIssue(char* message, int length, CBlockableCommsConn* conn,
                         CParamServiceRqst* source) {
    return sendIssue(message, length, conn, PacketSource{source, nullptr});
}

int CIssueMgr::sendIssue(char* message, int length, CBlockableCommsConn* conn,
                         CListServiceRqst* source) {
    return sendIssue(message, length, conn, PacketSource{nullptr, source});
}

// The message is copied, so the caller may reuse its buffer at once. The result speaks of the
// packet flushed to make room, not of this issue, whose own fate is known only at a later flush.
int CIssueMgr::sendIssue(char* message, int length, CBlockableCommsConn* conn,
                         PacketSource source) {
    if (message == nullptr || length <= 0 || length > kPacketSize) {
        reportLine(kReportError, "ERROR: CIssueMgr::sendIssue(): issue of %d bytes refused\n",
                   length);
        return 0;
    }
    int result = 0;
    // A packet holds issues for one client only. With 200 bytes free, an issue of 200 for the same
    // client is added, while one of 201 flushes first. An empty packet has room for any length
    // that passed the check above.
    if (length > kPacketSize - mPacketLength || (mPacketLength > 0 && conn != mpPacketConn)) {
        result = flush();
        if (result == kSendAborting)
            return result;
    }
    memcpy(mPacket + mPacketLength, message, static_cast<size_t>(length));
    mPacketLength = static_cast<uint16_t>(mPacketLength + length);
    mpPacketConn = conn;
    if (source.mpParam != nullptr || source.mpList != nullptr)
        mPacketSources.push_back(source);
    return result;
}

// With reissue true, each record that put something into the packet is told to issue again: a
// parameter by force, a list in full. The records must still exist, so nodes may go only after
// their packet has been emptied.
void CIssueMgr::emptyPacket(bool reissue) {
    if (reissue) {
        for (const PacketSource& s : mPacketSources) {
            if (s.mpParam != nullptr)
                s.mpParam->setForceIssue(true);
            if (s.mpList != nullptr)
                s.mpList->setEntireList();
        }
    }
    mPacketSources.clear();
    mPacketLength = 0;
    mpPacketConn = nullptr;
}

int CIssueMgr::flush() {
    if (mPacketLength == 0) {
        emptyPacket(false);
        return 0;
    }
    // Kept in a local, as emptyPacket clears mpPacketConn.
    CBlockableCommsConn* conn = mpPacketConn;
    const char* reason = "";
    if (clientNeedsAbort(conn, reason)) {
        // Only noted here. flush can run from inside a node's update while a list is being walked,
        // and removing the client at this point would erase that node under the loop;
        // handlePendingAbort does it afterwards.
        mpPendingAbortConn = conn;
        filterConnectionAbortLogging(conn, reason != nullptr ? reason : "");
        emptyPacket(true);
        return kSendAborting;
    }
    if (isHeld(conn)) {
        emptyPacket(true);  // not sent: issued again once the client is back
        return 0;
    }
    // Anything but the full length is a short send. If 900 of 1000 bytes are taken, there is no
    // telling which records got through whole, so all sources of the packet are marked again. The
    // lengths are compared before emptyPacket resets mPacketLength.
    long taken = clientSend(conn, mPacket, mPacketLength);
    int result = taken == static_cast<long>(mPacketLength) ? 0 : kSendShort;
    // What did not reach the client is issued again on the next pass.
    emptyPacket(result != 0);
    return result;
}

// Keeps a connection that aborts over and over from flooding the output: its first abort is
// printed, then numbers 100, 200 and so on. An abort of another connection starts again at 1 and
// is printed. The count moves on even when error display is off.
void CIssueMgr::filterConnectionAbortLogging(CBlockableCommsConn* conn, const char* reason) {
    bool print;
    if (conn == mpLastAbortedConn) {
        ++mAbortReportCount;
        print = mAbortReportCount % 100 == 0;
    } else {
        mAbortReportCount = 1;
        print = true;
    }
    mpLastAbortedConn = conn;
    if (print && gCPLDisplayIssueErrors) {
        printf("%d  *** connection abort issue %s AbortConnID:%lx\n", mAbortReportCount, reason,
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(conn)));
    }
}

// n is the number of service requests one message brought, 0 for a dropped one. Messages with 3, 1
// and 5 give a total of 9, a most of 5, a fewest of 1 and an average of 3. The fewest starts at
// INT32_MAX so that the first message sets it.
void CIssueMgr::updateSubsPacketStats(int n) {
    ++mRequestsHandled;
    mServiceRequests += static_cast<unsigned long>(n);
    if (n > mMostServiceRequests)
        mMostServiceRequests = n;
    if (n < mFewestServiceRequests)
        mFewestServiceRequests = n;
}

float CIssueMgr::getAvgReqPerPacket() const {
    // Before the first request there is nothing to divide by, so the average is given as 0.
    if (mRequestsHandled == 0)
        return 0.0f;
    return static_cast<float>(mServiceRequests) / static_cast<float>(mRequestsHandled);
}

void CIssueMgr::showSubsStats() const {
    printf(" Total Sub-Packets  = %lu Total Sub requests = %lu\n", mRequestsHandled,
           mServiceRequests);
    // This figure covers the priority 0 list alone; other priorities and held one-time issues are
    // not in it.
    printf(" Total Subs in list = %zu\n", mPriority0List.size());
    printf(" Subs/Packet Max= %ld Min= %ld Avg= %f\n", mMostServiceRequests, mFewestServiceRequests,
           static_cast<double>(getAvgReqPerPacket()));
}
