// The connection monitors: one receive task per panel port takes connect
// messages off its request transport and queues them; the one monitor task
// hands them to the comms manager one at a time, and after each new
// connection waits until the panel has confirmed it (or a time-out), so
// panels are connected strictly one after another.
//  ConnectRequestRecord  what a receive task queues for the monitor
//  CConnectMonitorTask   the monitor
//  CConnectRecvTask      the receive task of one panel port
#pragma once

#include <atomic>
#include <list>
#include <mutex>
#include <utility>
#include <vector>

#include "panellink/NetworkConn.h"
#include "runtime/PelagorReportFacility.h"
#include "runtime/SynchronizationObject.h"
#include "runtime/Thread.h"

class CCommsMgrTask;
class CCPLFifo;
class CRDPRequestConn;
class CpiConnectData;
class CSyncEvent;
class CSyncMutex;

struct ConnectRequestRecord {
    CpiConnectData* connectData;   // owned by the record
    CRDPRequestConn* requestConn;  // not owned
};

class CConnectMonitorTask : public CTask {
public:
    static constexpr long kFifoSize = 1024;
    static constexpr long kConfirmWaitMs = 4000;

    explicit CConnectMonitorTask(CCommsMgrTask* manager);
    ~CConnectMonitorTask() override;

    // Makes the monitor on the first call and a receive task for the port
    // on every call (port 0: a free pair the host picks); true when the
    // receive task listens.
    static bool startServer(CCommsMgrTask* manager, unsigned short port);
    // Stops every receive task and the monitor, frees their ports and drops
    // the requests not yet handled; a later startServer starts them again.
    static void stopServers();
    // 0, or -1 when the request FIFO cannot be opened.
    int open();
    void run() override;
    // One queued request, as run() handles it.
    void handleRequest(ConnectRequestRecord& record);

    // A panel (address and port) with a connect request in progress.
    static bool insertConnectRequest(sockaddr_in* address);
    static void connectRequestProcessed(sockaddr_in* address);
    static size_t getConnectRequestCount();
    // The panel confirmed its new connection (address in network order).
    static void connectionRequestComplete(unsigned long address);
    static void mutexOn();
    static void mutexOff();

    static CConnectMonitorTask* getInstance() { return mConnectMonitorInstance; }
    // The ports the receive tasks listen on, in the order they were started.
    static std::vector<unsigned short> getServerPorts();
    CCPLFifo* getFifo() const { return mpFifo; }
    CCommsMgrTask* getCommsMgr() const { return mpCommsMgr; }

protected:
    // The request wait and a confirmation wait end at once.
    void requestEnd() override;

private:
    static void clearConnectRequests();
    // What the receive tasks queued and the monitor did not take.
    void dropQueuedRequests();

    CCommsMgrTask* mpCommsMgr;  // not owned
    CCPLFifo* mpFifo;
    CPelagorReportFacility mReport;

    static CConnectMonitorTask* mConnectMonitorInstance;
    static std::list<std::pair<unsigned long, unsigned short>> processingConnectRequestList;
    static CSyncMutex& mSyncObject();
    static CSyncEvent* mTimerEvent;
    static std::vector<unsigned short> mServerPorts;
};

class CConnectRecvTask : public CThread {
public:
    static constexpr long kMaxMessageSize = 1500;

    CConnectRecvTask(CCPLFifo* fifo, unsigned short port);
    ~CConnectRecvTask() override;

    void run() override;
    // Starts the thread and waits until its transport is open; false when
    // it could not be opened.
    bool startListening();
    // One received message, as run() handles it.
    void handleMessage(unsigned char* data, long length);

    unsigned short getPort() const { return mPort; }
    CRDPRequestConn* getConnection() const { return mpConnection; }

protected:
    // The read waiting for a request returns at once and the loop ends.
    void requestEnd() override;

private:
    CRDPRequestConn* mpConnection;
    CCPLFifo* mpFifo;  // not owned
    unsigned short mPort;
    CPelagorReportFacility mReport;
    // A member, so a task that opens after startListening stopped waiting
    // still signals a live event.
    CSignalingEvent mOpened;
    std::atomic<bool> mOpenOk;
    std::atomic<bool> mEnd{false};
    // Between the thread setting the connection and a stop ending its read.
    std::mutex mConnectionLock;
};
