/*
 * Carries connect messages from the receive threads to the monitor thread through one FIFO. A
 * receive task checks a message, parses it into a CpiConnectData and pushes a record of two
 * pointers; the monitor passes the record to the comms manager, waits for the confirmation and
 * deletes the data. The request connection in a record is only borrowed from its receive task, so
 * stopServers deletes those tasks after the monitor has stopped. One mutex guards the list of
 * panels in progress, the port list and the list of receive tasks. startServer makes the monitor
 * first, because the receive tasks need its FIFO.
 */
#include "frame/mainframe/api/SysManage/ConnectionMonitorTask.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>

#include "panellink/CPLScheduler.h"
#include "panellink/CommsMgrTask.h"
#include "panellink/CpiConnectData.h"
#include "panellink/RDPRequestConn.h"
#include "runtime/MainFrameThreads.h"
#include "runtime/MsgQueues.h"
#include "runtime/ReportLine.h"
#include "runtime/SynchronizationObject.h"

// stopServers stops this task but keeps the object with its FIFO open, and startServer starts it
// again.
CConnectMonitorTask* CConnectMonitorTask::mConnectMonitorInstance = nullptr;
// Address and port exactly as they stand in the sockaddr_in, with no byte order conversion, so
// both sides of a comparison must come from such a structure.
std::list<std::pair<unsigned long, unsigned short>>
    CConnectMonitorTask::processingConnectRequestList;
// Static, because the confirmation handler that sets it has no monitor object at hand.
CSyncEvent* CConnectMonitorTask::mTimerEvent = nullptr;
std::vector<unsigned short> CConnectMonitorTask::mServerPorts;

namespace {

const char* const kSourceFile = "frame/mainframe/api/SysManage/connectionMonitorTask";
const char* const kMonitorName = "ConnectionMonitorTask";

// Receive tasks live as long as the process.
std::vector<CConnectRecvTask*> gRecvTasks;

}  // namespace

// A local static is built on first use, so the mutex is ready even for a caller that runs during
// static initialisation.
CSyncMutex& CConnectMonitorTask::mSyncObject() {
    static CSyncMutex mutex(false, "ConnectRequestMutex");
    return mutex;
}

void CConnectMonitorTask::mutexOn() {
    mSyncObject().lock(-1);
}

void CConnectMonitorTask::mutexOff() {
    mSyncObject().unlock();
}

// ---- CConnectMonitorTask ------------------------------------------------------

CConnectMonitorTask::CConnectMonitorTask(CCommsMgrTask* manager)
    : CTask(kMonitorName, kConnectionMonitorPriority, 0, 10000, 100, 5000, 5000),
      mpCommsMgr(manager),
      mpFifo(nullptr),
      mReport("CConnectMonitorTask") {
    // On failure the pointer stays null and open() answers -1.
    mpFifo = new (std::nothrow) CCPLFifo(std::string(kMonitorName) + "Fifo");
    if (mpFifo == nullptr) {
        reportLine(kReportError, "ERROR: CConnectMonitorTask: cannot create fifo object!\n");
    }
    if (mTimerEvent == nullptr) {
        std::string eventName = std::string(kMonitorName) + "Event";
        mTimerEvent = new (std::nothrow) CSyncEvent(true, false, eventName.c_str());
        if (mTimerEvent == nullptr) {
            reportLine(kReportError,
                       "ERROR: CConnectMonitorTask: cannot create timer event object! error = %d\n",
                       0);
        }
    }
}

CConnectMonitorTask::~CConnectMonitorTask() {
    // The thread must be gone before the FIFO and the event it waits on are deleted.
    CThread::stop();
    if (mpFifo != nullptr) {
        mpFifo->close();
        delete mpFifo;
        mpFifo = nullptr;
    }
    delete mTimerEvent;
    mTimerEvent = nullptr;
}

int CConnectMonitorTask::open() {
    if (mpFifo == nullptr || mpFifo->open(kFifoSize) != 0) {
        mReport.report(kReportError, "%s line=%d file=%s", "ConnectMonitor: can't open recv fifo",
                       __LINE__, kSourceFile);
        return -1;
    }
    // The pop in run() works with this timeout; dropQueuedRequests changes it to 0 and has to put
    // it back.
    mpFifo->setTimeout(-1);
    return 0;
}

void CConnectMonitorTask::requestEnd() {
    // The base class hears of the stop first, so that checkStopped can report it when one of the
    // two wake-ups below lets run() go on.
    CTask::requestEnd();
    if (mpFifo != nullptr) {
        mpFifo->wakeReader();
    }
    if (mTimerEvent != nullptr) {
        mTimerEvent->setEvent();
    }
}

// Called only after the monitor has stopped, as it reads the same FIFO and changes its timeout.
// The records still queued own their connect data, which nobody else would delete.
void CConnectMonitorTask::dropQueuedRequests() {
    if (mpFifo == nullptr) {
        return;
    }
    mpFifo->setTimeout(0);
    ConnectRequestRecord record{nullptr, nullptr};
    // A short read ends the loop, so a pointer that was not read whole is never deleted.
    while (mpFifo->getRecvMsgsAvail() > 0 &&
           mpFifo->pop(reinterpret_cast<char*>(&record), sizeof record) ==
               static_cast<long>(sizeof record)) {
        delete record.connectData;
    }
    mpFifo->setTimeout(-1);
}

void CConnectMonitorTask::stopServers() {
    std::vector<CConnectRecvTask*> receivers;
    {
        CSyncLock guard(mSyncObject());
        // The lists are emptied under the lock, but the threads are stopped outside it, so callers
        // of getServerPorts or insertConnectRequest are not held up while threads end.
        receivers.swap(gRecvTasks);
        mServerPorts.clear();
    }
    // The receivers first, so that nothing is queued behind the monitor's
    // stop; their connections go only once the monitor, which answers
    // through them, has stopped.
    bool receiversStopped = true;
    for (CConnectRecvTask* receiver : receivers) {
        // stop() stands first in the expression so that it is called for each receiver, even after
        // an earlier one failed to stop.
        receiversStopped = receiver->stop() && receiversStopped;
    }
    CConnectMonitorTask* monitor = mConnectMonitorInstance;
    // No monitor counts as a stopped one, so receivers can still be deleted.
    const bool monitorStopped = monitor == nullptr || monitor->CThread::stop();
    if (monitor != nullptr && monitorStopped) {
        monitor->dropQueuedRequests();
    }
    clearConnectRequests();
    // A thread that did not end keeps what it uses.
    if (!receiversStopped || !monitorStopped) {
        return;
    }
    for (CConnectRecvTask* receiver : receivers) {
        delete receiver;
    }
}

// Restarts a stopped monitor or makes a new one, settles the port, then starts a receive task on
// it. The task and its port are recorded only once it listens, so getServerPorts never names a
// port that failed to open.
bool CConnectMonitorTask::startServer(CCommsMgrTask* manager, unsigned short port) {
    if (mConnectMonitorInstance != nullptr && !mConnectMonitorInstance->isRunning()) {
        // Stopped with the last frame's servers.
        mConnectMonitorInstance->mpCommsMgr = manager;
        // The manager was replaced above, before the thread starts, so that run() never works with
        // the one from the previous start.
        CSignalingEvent started;
        if (!mConnectMonitorInstance->start(started) || !started.blockUntilComplete()) {
            std::printf(
                "CConnectMonitorTask::startServer(): cannot start the Connection Monitor task!\n");
            return false;
        }
    }
    if (mConnectMonitorInstance == nullptr) {
        auto* task = new (std::nothrow) CConnectMonitorTask(manager);
        if (task == nullptr) {
            std::printf(
                "CConnectMonitorTask::startServer(): cannot create the CConnectMonitorTask "
                "object!\n");
            return false;
        }
        // Set before open(), and put back to null if that fails, so the next call begins again
        // with a new monitor.
        mConnectMonitorInstance = task;
        if (task->open() != 0) {
            std::printf(
                "CConnectMonitorTask::startServer(): cannot open the CConnectMonitorTask "
                "object!\n");
            delete task;
            mConnectMonitorInstance = nullptr;
            return false;
        }
        // A panel's confirmation on its new connection ends the wait early.
        CCPLScheduler::setConnectionCompleteHandler(
            &CConnectMonitorTask::connectionRequestComplete);
        CSignalingEvent started;
        if (!task->start(started) || !started.blockUntilComplete()) {
            std::printf(
                "CConnectMonitorTask::startServer(): cannot start the Connection Monitor task!\n");
            // The monitor object stays here; a later call finds it and starts it if it is not
            // running.
            return false;
        }
    }
    // findFreePair may also give 0. The receiver is then null and the call fails below, just as
    // when memory runs out.
    if (port == 0) {
        port = CPortPairPool::findFreePair();
    }
    auto* receiver = port != 0 ? new (std::nothrow)
                                     CConnectRecvTask(mConnectMonitorInstance->mpFifo, port)
                               : nullptr;
    if (receiver == nullptr) {
        std::printf(
            "CConnectMonitorTask::startServer(): cannot create the CConnectRecvTask object!\n");
        return false;
    }
    // A port that cannot be opened takes no requests: that is a failure.
    if (!receiver->startListening()) {
        // The destructor stops the thread before it deletes the connection, so this also holds for
        // a task that is still opening.
        delete receiver;
        return false;
    }
    {
        CSyncLock guard(mSyncObject());
        gRecvTasks.push_back(receiver);
        mServerPorts.push_back(port);
    }
    return true;
}

std::vector<unsigned short> CConnectMonitorTask::getServerPorts() {
    CSyncLock guard(mSyncObject());
    // A copy made under the lock, which the caller can walk through without it.
    return mServerPorts;
}

// True when the panel was newly entered, false for null or a panel already in progress. For
// example, two calls with the same address and port give true, then false, until
// connectRequestProcessed or a clearing of the list; another port on the same address is a
// separate entry.
bool CConnectMonitorTask::insertConnectRequest(sockaddr_in* address) {
    if (address == nullptr) {
        return false;
    }
    std::pair<unsigned long, unsigned short> key{address->sin_addr, address->sin_port};
    CSyncLock guard(mSyncObject());
    for (const auto& entry : processingConnectRequestList) {
        if (entry == key) {
            return false;
        }
    }
    processingConnectRequestList.push_back(key);
    return true;
}

void CConnectMonitorTask::connectRequestProcessed(sockaddr_in* address) {
    if (address == nullptr) {
        return;
    }
    std::pair<unsigned long, unsigned short> key{address->sin_addr, address->sin_port};
    CSyncLock guard(mSyncObject());
    // Does nothing when the panel is not listed, for instance after the list was cleared.
    processingConnectRequestList.remove(key);
}

size_t CConnectMonitorTask::getConnectRequestCount() {
    CSyncLock guard(mSyncObject());
    return processingConnectRequestList.size();
}

void CConnectMonitorTask::clearConnectRequests() {
    CSyncLock guard(mSyncObject());
    processingConnectRequestList.clear();
}

// The address is not looked at: the monitor waits for one panel at a time.
void CConnectMonitorTask::connectionRequestComplete(unsigned long) {
    if (mTimerEvent != nullptr) {
        mTimerEvent->setEvent();
    }
}

// Takes over the record's connect data and leaves the pointer null, so the caller must not use or
// delete it afterwards.
void CConnectMonitorTask::handleRequest(ConnectRequestRecord& record) {
    const bool made =
        mpCommsMgr != nullptr && mpCommsMgr->makeConnection(record.connectData, record.requestConn);
    if (made) {
        // The next request waits for this panel's confirmation, or the time-out.
        if (mTimerEvent != nullptr) {
            // Ends on a confirmation, on requestEnd or after 4000 ms, and the result is not
            // examined since the next step is the same. With three panels queued and none
            // confirming, the third is taken up about 8 seconds after the first.
            mTimerEvent->lock(kConfirmWaitMs);
        }
    } else {
        // Clears the whole list, not just this panel, so that a panel whose connection failed is
        // not refused as still in progress when it asks again.
        clearConnectRequests();
        std::printf("CConnectMonitorTask::run(): cannot make the new connection!\n");
    }
    // Deleted only after the wait, so the request data lives as long as its connection is being
    // confirmed.
    delete record.connectData;
    record.connectData = nullptr;
}

void CConnectMonitorTask::run() {
    // Comes before the first pop, because startServer is blocked until the task reports that it
    // runs.
    signalStarted();
    try {
        while (!checkStopped(0)) {
            ConnectRequestRecord record{nullptr, nullptr};
            long n = mpFifo != nullptr
                         ? mpFifo->pop(reinterpret_cast<char*>(&record), sizeof record)
                         : 0;
            // A read that is not one whole record is either the wake-up from requestEnd or an
            // error. After an error the list is cleared, since the panel of a lost request would
            // otherwise stay marked as in progress.
            if (n != static_cast<long>(sizeof record)) {
                if (checkStopped(0)) {
                    break;
                }
                clearConnectRequests();
                reportLine(
                    kReportError,
                    "CConnectMonitorTask::run(): fifo read error, cleared connection request "
                    "list!\n");
                // Without a FIFO each pass would return at once and the loop would spin.
                if (mpFifo == nullptr) {
                    break;
                }
                continue;
            }
            handleRequest(record);
        }
    } catch (const std::exception& e) {
        mReport.report(kReportError, "CConnectMonitorTask::run(): ended: %s", e.what());
    }
    std::printf("CConnectMonitorTask::run(): normal request to terminate thread.\n");
    std::printf("CConnectMonitorTask::run(): terminating thread!\n");
}

// ---- CConnectRecvTask ---------------------------------------------------------

CConnectRecvTask::CConnectRecvTask(CCPLFifo* fifo, unsigned short port)
    : CThread("ConnectionRecvTask", kCommsRecvTaskPriority, 0, 5000),
      mpConnection(nullptr),
      mpFifo(fifo),
      mPort(port),
      mReport("CConnectRecvTask"),
      mOpenOk(false) {}

CConnectRecvTask::~CConnectRecvTask() {
    // The thread reads from the connection, so it has to end before the connection is deleted.
    CThread::stop();
    delete mpConnection;
}

// The event is signalled after a failed open as well, so it only says that the attempt is over;
// mOpenOk tells the outcome. The wait lasts at most 5 seconds.
bool CConnectRecvTask::startListening() {
    mOpened.setTimeout(5000);
    if (!start())
        return false;
    return mOpened.blockUntilComplete() && mOpenOk.load();
}

void CConnectRecvTask::requestEnd() {
    mEnd.store(true);
    std::lock_guard<std::mutex> guard(mConnectionLock);
    // Null until run() has opened its connection; before that the flag alone ends the thread.
    if (mpConnection != nullptr) {
        mpConnection->endReading();
    }
}

void CConnectRecvTask::run() {
    CSignalingEvent* opened = &mOpened;
    try {
        // The cast keeps the same 16 bits: port 50000 is passed as -15536.
        auto* connection = new (std::nothrow) CRDPRequestConn(static_cast<short>(mPort));
        if (connection == nullptr) {
            std::printf("CConnectRecvTask::run(): Unable to create a CRDPRequestConn object\n");
            if (opened) {
                // Signalled with mOpenOk still false, so startListening fails at once and does not
                // sit out its timeout.
                opened->opIsComplete();
            }
            return;
        }
        if (connection->open() != 0) {
            mReport.report(kReportError, "%s line=%d file=%s",
                           "ERROR: CommsRecvTask: can't open RDP connection", __LINE__,
                           kSourceFile);
            // Not yet stored in mpConnection, so no other method can hold this pointer.
            delete connection;
            if (opened) {
                opened->opIsComplete();
            }
            return;
        }
        {
            // A stop asked before this finds the flag set; one asked after
            // ends the read.
            std::lock_guard<std::mutex> guard(mConnectionLock);
            mpConnection = connection;
        }
        // Must be set before the signal, because startListening reads it as soon as it wakes.
        mOpenOk.store(true);
        if (opened) {
            opened->opIsComplete();
        }
        unsigned char buffer[kMaxMessageSize];
        while (!mEnd.load()) {
            long n = mpConnection->read(buffer, kMaxMessageSize);
            // Tested again after the read, so that a read ended by a stop is not logged as an
            // error.
            if (mEnd.load()) {
                break;
            }
            if (n == -3) {
                std::printf("CConnectRecvTask::run(): device not connected.\n");
            } else if (n < 0) {
                // The fixed text takes 27 characters, so code -1 gives 29; snprintf cuts whatever
                // would not fit in the 40 bytes.
                char text[40];
                int len = std::snprintf(text, sizeof text, "ConnectRecvTask read error %ld", n);
                if (len > 29) {
                    std::printf("CConnectRecvTask::run(): potential bad null-terminated string!\n");
                }
                mReport.report(kReportError, "%s line=%d file=%s", text, __LINE__, kSourceFile);
            } else if (n > 0) {
                handleMessage(buffer, n);
            }
        }
    } catch (const std::exception& e) {
        mReport.report(kReportError, "CConnectRecvTask::run(): ended: %s", e.what());
    }
}

void CConnectRecvTask::handleMessage(unsigned char* data, long length) {
    if (data == nullptr || length <= 0 || mpConnection == nullptr) {
        return;
    }
    sockaddr_in from{0, 0, 0};
    mpConnection->getDestinationInetAddr(&from);
    // The header is checked on a copy: the check rewrites it in place.
    unsigned char copy[kMaxMessageSize];
    // Limits the length to the size of the copy, so a longer message is cut to 1500 bytes for both
    // the check and the parse.
    const long n = length < kMaxMessageSize ? length : kMaxMessageSize;
    std::memcpy(copy, data, static_cast<size_t>(n));
    CCpiMessage probe;
    const Cpl2Header* header = probe.streamHdrIn(copy, static_cast<unsigned long>(n));
    // With no valid header the token serves only the report: it is read from bytes 2 and 3, high
    // byte first, so 0x12 0x34 gives 0x1234. Below 4 bytes it is -1.
    const int token = header != nullptr ? static_cast<int>(probe.getMsgToken())
                      : n >= 4          ? (data[2] << 8 | data[3])
                                        : -1;
    if (header == nullptr || token != kCpl2Connect) {
        mReport.report(kReportDebug,
                       "UnExpected kCpl2Connect message, received: %d on %d from %s port %d", token,
                       mPort, plat::inetNtoa(from.sin_addr).text, plat::netToHost16(from.sin_port));
        return;
    }
    auto* request = new (std::nothrow) CpiConnectData();
    if (request == nullptr) {
        std::printf("CConnectRecvTask::run(): cannot create a CpiConnectData object!\n");
        return;
    }
    // Parses the untouched original; 0 means it could not be read, and the message is dropped.
    if (request->streamMsgIn(data, static_cast<unsigned long>(n)) == 0) {
        delete request;
        return;
    }
    request->setRemoteAddress(from);
    // Only the two pointers go through the FIFO. Once the push succeeds the request belongs to the
    // monitor and must not be touched here.
    ConnectRequestRecord record{request, mpConnection};
    long pushed =
        mpFifo != nullptr ? mpFifo->push(reinterpret_cast<const char*>(&record), sizeof record) : 0;
    // The record was not taken whole, or there is no FIFO, so the request still belongs to this
    // task.
    if (pushed < static_cast<long>(sizeof record)) {
        mReport.report(kReportError, "ConnectRecvTask: Message FIFO full (pushed %ld, needed %d)",
                       pushed, static_cast<int>(sizeof record));
        delete request;
    }
}
