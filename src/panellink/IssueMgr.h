// The issue manager of one suite: keeps the subscriptions of the suite's
// connected panels, finds by polling what changed since each subscriber last
// heard, and packs the issue messages per connection into packets of at most
// 1024 bytes.
//
//  CIssueMgrSubscribeArg  one queued subscription request
//  SubNode                one subscription (a parameter or a list node)
//  SubList                an ordered list of subscriptions, owning them
//  CIssueMgr              the manager
//
// Every issue message in the packet remembers the record it came from; a
// packet that is lost or taken short marks those records to be issued again.
// A packet lost further on, on the connection's send thread, cannot be
// traced to its records: the client's loss count moves, and every node of
// that client issues all it holds again. While the connection's writes are
// failing its nodes are held, neither issued nor removed; a one-time issue
// for it waits in a list of its own until its issues flow again.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <vector>

#include "ids/PIDType.h"
#include "panellink/CpiIssueMsg.h"
#include "panellink/CpiSubscribeMsg.h"
#include "panellink/ListItem.h"
#include "runtime/SynchronizationObject.h"

class CBlockableCommsConn;
class CCPLDeviceID;
class CSysCPLIF;
class CParamServiceRqst;
class CListServiceRqst;
class CIssueMgr;

class CIssueMgrSubscribeArg {
public:
    CIssueMgrSubscribeArg(CBlockableCommsConn* conn, const CpiSubscribeMsg& msg, bool immediate)
        : mpConn(conn), mMsg(msg), mImmediate(immediate) {}

    CBlockableCommsConn* getConnection() const { return mpConn; }
    CpiSubscribeMsg& getMsg() { return mMsg; }
    const CpiSubscribeMsg& getMsg() const { return mMsg; }
    bool isImmediate() const { return mImmediate; }

private:
    CBlockableCommsConn* mpConn;
    CpiSubscribeMsg mMsg;
    bool mImmediate;
};

class SubNode {
public:
    static constexpr unsigned long kOutBufferSize = 1024;

    SubNode(CIssueMgr* mgr, CSysCPLIF* objMap, CBlockableCommsConn* conn,
            const CpiSubscribeMsg& msg);
    virtual ~SubNode();

    SubNode(const SubNode&) = delete;
    SubNode& operator=(const SubNode&) = delete;

    // The number of service requests added.
    virtual int addServiceRequests(CpiSubscribeMsg& msg) = 0;
    virtual void clearServiceRequests() = 0;
    virtual void cancelServiceRequest(CBlockableCommsConn* conn, CpiSubscribeMsg& msg) = 0;
    virtual int reIssueArticles(CBlockableCommsConn* conn) = 0;
    // Issues what changed: 0, -1 (a packet was taken short) or -6 (the
    // connection is aborting).
    virtual int update() = 0;

    bool isSameSubscription(const SubNode& o) const {
        return isSameSubscription(o.mpConn, o.mServiceID, o.mRqstID);
    }
    bool isSameSubscription(CBlockableCommsConn* conn, eCplServiceIDType sid,
                            unsigned short rqstID) const {
        return mpConn == conn && mServiceID == sid && mRqstID == rqstID;
    }
    bool isSameClient(CBlockableCommsConn* conn) const { return mpConn == conn; }

    CBlockableCommsConn* getConnection() const { return mpConn; }
    eCplServiceIDType getServiceID() const { return mServiceID; }
    unsigned short getRqstID() const { return mRqstID; }
    unsigned short getSerialNbr() const { return mSerialNbr; }
    short getControlPointID() const { return mControlPointID; }
    unsigned short getPriority() const { return mPriority; }
    const unsigned char* getRqstAddr() const { return mRqstAddr; }

protected:
    unsigned char mRqstAddr[CpiSubscribeMsg::kRequestAddressSize];
    unsigned short mRqstID;
    unsigned short mSerialNbr;
    eCplServiceIDType mServiceID;
    CBlockableCommsConn* mpConn;
    short mControlPointID;
    unsigned short mPriority;
    CIssueMgr* mpIssueMgr;
    CSysCPLIF* mpObjMap;
    unsigned char mOutBuf[kOutBufferSize];
    CpiIssueMsg mIssueMsg;
    unsigned char* mpArticleStart;
    long mLastArticleSize;

private:
    friend class CIssueMgr;
    // The client's count of lost issue packets when the node last looked.
    unsigned mSeenLosses;
};

class SubList {
public:
    typedef std::list<std::unique_ptr<SubNode>> Nodes;

    SubList(CIssueMgr* mgr, CSysCPLIF* objMap) : mpIssueMgr(mgr), mpObjMap(objMap) {}

    SubNode* find(CBlockableCommsConn* conn, eCplServiceIDType sid, unsigned short rqstID) const;
    void append(std::unique_ptr<SubNode> node) {
        mNodes.push_back(std::move(node));
        mCount.store(mNodes.size(), std::memory_order_relaxed);
    }
    // Deletes the node; false when it is not in the list.
    bool remove(const SubNode* node);
    // Deletes every node of the connection; the number deleted.
    int removeClient(CBlockableCommsConn* conn);
    Nodes::iterator erase(Nodes::iterator it) {
        it = mNodes.erase(it);
        mCount.store(mNodes.size(), std::memory_order_relaxed);
        return it;
    }
    // Read without the sub-list mutex too: only the issue task appends, so
    // an empty list it sees stays empty until it appends.
    size_t size() const { return mCount.load(std::memory_order_relaxed); }
    // Walks may change the nodes, not the list: entries go through erase.
    Nodes& nodes() { return mNodes; }

private:
    CIssueMgr* mpIssueMgr;
    CSysCPLIF* mpObjMap;
    Nodes mNodes;
    std::atomic<size_t> mCount{0};
};

class CIssueMgr {
public:
    static constexpr int kPacketSize = 1024;
    static constexpr int kMaxRequestsPerPass = 100;
    // Results of sends and updates.
    static constexpr int kSendShort = -1;
    static constexpr int kSendAborting = -6;

    explicit CIssueMgr(CSysCPLIF* objMap = nullptr, const char* subListMutexName = "mSubListMutex");
    ~CIssueMgr();

    CIssueMgr(const CIssueMgr&) = delete;
    CIssueMgr& operator=(const CIssueMgr&) = delete;

    // The panel request path (through the suite's CPL chain).
    void enterSubscription(CBlockableCommsConn* conn, CpiSubscribeMsg& msg);
    void immediateIssue(CBlockableCommsConn* conn, CpiSubscribeMsg& msg);
    void cancelSubscription(CBlockableCommsConn* conn, CpiSubscribeMsg& msg);
    void cancelServiceRequest(CBlockableCommsConn* conn, CpiSubscribeMsg& msg);
    void cancelParamService(PIDType pid, CCPLDeviceID did);
    void cancelListService(eListIDType lid, unsigned short listNumber, CCPLDeviceID did);
    // Also drops the connection's requests still queued. Null does nothing.
    void clearSubscriptions(CBlockableCommsConn* conn);
    int refreshClient(CBlockableCommsConn* conn);

    static void setIssueReporting(bool on);
    static bool isIssueReportingOn();

    // The issue-manager task, in this order every pass.
    void handleQueuedSubscriptions();
    void generateIssues();

    // The nodes: one complete issue message of at most 1024 bytes for conn;
    // source names the record to issue again should the packet be lost.
    int sendIssue(char* message, int length, CBlockableCommsConn* conn);
    int sendIssue(char* message, int length, CBlockableCommsConn* conn, CParamServiceRqst* source);
    int sendIssue(char* message, int length, CBlockableCommsConn* conn, CListServiceRqst* source);
    int flush();
    // Nothing queued, subscribed, held or in the packet: a pass would walk
    // nothing. The lists grow only on the task's own thread.
    bool passFindsNothing() const {
        return mQueued.load() == 0 && nothingToWalk();
    }

    void updateSubsPacketStats(int n);
    float getAvgReqPerPacket() const;
    void showSubsStats() const;
    // Prints the first abort report of a connection and then every 100th.
    void filterConnectionAbortLogging(CBlockableCommsConn* conn, const char* reason);

    // For tests and diagnostics.
    size_t getPriority0Count() const { return mPriority0List.size(); }
    size_t getOtherPriorityCount() const { return mOtherPriorityList.size(); }
    size_t getHeldOnceCount() const { return mHeldOnceList.size(); }
    size_t getQueuedCount();
    int getPacketLength() const { return mPacketLength; }
    int getAbortReportCount() const { return mAbortReportCount; }
    unsigned long getRequestsHandled() const { return mRequestsHandled; }
    unsigned long getServiceRequests() const { return mServiceRequests; }
    SubList& getPriority0List() { return mPriority0List; }
    SubList& getOtherPriorityList() { return mOtherPriorityList; }

private:
    struct PacketSource {
        CParamServiceRqst* mpParam;
        CListServiceRqst* mpList;
    };
    // No list holds a node and nothing waits in the packet or to be aborted.
    bool nothingToWalk() const {
        return mPriority0List.size() == 0 && mOtherPriorityList.size() == 0 &&
               mHeldOnceList.size() == 0 && mPacketLength == 0 && mpPendingAbortConn == nullptr;
    }

    void queueRequest(CBlockableCommsConn* conn, CpiSubscribeMsg& msg, bool immediate);
    int sendIssue(char* message, int length, CBlockableCommsConn* conn, PacketSource source);
    void emptyPacket(bool reissue);
    // Under the sub-list mutex.
    int issueOnce(CIssueMgrSubscribeArg& arg);
    int enterLasting(CIssueMgrSubscribeArg& arg);
    int walk(SubList& list);
    // Issues the one-time nodes whose clients are back, and drops them.
    int walkHeldOnce();
    // Issues to conn are held back just now (reported once per episode).
    bool isHeld(CBlockableCommsConn* conn);
    void handlePendingAbort();
    void removeClient(CBlockableCommsConn* conn);
    // Drops queued lasting requests of conn (all of them, or of one request ID).
    void purgeQueued(CBlockableCommsConn* conn, bool oneRequest, eCplServiceIDType sid,
                     unsigned short rqstID);
    SubList& listFor(unsigned short priority) {
        return priority == 0 ? mPriority0List : mOtherPriorityList;
    }
    std::unique_ptr<SubNode> makeNode(CBlockableCommsConn* conn, CpiSubscribeMsg& msg);
    void offerCancel(CpiSubscribeMsg& msg);

    unsigned char mPacket[kPacketSize];
    uint16_t mPacketLength;
    CBlockableCommsConn* mpPacketConn;
    CBlockableCommsConn* mpPendingAbortConn;
    CBlockableCommsConn* mpLastAbortedConn;
    int mAbortReportCount;
    CSysCPLIF* mpObjMap;
    CSyncMutex mSubListMutex;
    CSyncMutex mRequestMutex;
    SubList mPriority0List;
    SubList mOtherPriorityList;
    // One-time issues whose clients were held when they were due.
    SubList mHeldOnceList;
    std::deque<CIssueMgrSubscribeArg> mRequests;
    // Its size, for the task's look without the lock.
    std::atomic<size_t> mQueued;
    unsigned long mRequestsHandled;
    unsigned long mServiceRequests;
    long mMostServiceRequests;
    long mFewestServiceRequests;
    std::vector<PacketSource> mPacketSources;
};
