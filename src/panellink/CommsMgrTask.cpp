#include "panellink/CommsMgrTask.h"
#include "ids/SuiteID.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "panellink/CPLConnection.h"
#include "panellink/CpiConnectData.h"
#include "panellink/RDPRequestConn.h"
#include "platform/Socket.h"
#include "runtime/PelagorReportFacility.h"

unsigned short gFrameCPLanPort = 5000;
unsigned short gFrameFACLanPort = 5002;
unsigned short gBasePortNum = 5004;

CCommsMgrTask* CCommsMgrTask::mThis = nullptr;

namespace {

// Ports the frame itself opens or reserves.
constexpr unsigned short kFixedPorts[] = {4998, 5000, 5002, 6000,  8000, 12345,
                                          2012, 3811, 8080, 18263, 18265};
constexpr unsigned short kLastPairPort = 65534;
constexpr int kConnectReplyType = 2;
// An old connection's task is woken by its tear-down; what it then waits
// for at most is a message of its own still being dispatched. The wait ends
// as soon as the connection is back in the pool.
constexpr long kReleaseWaitMs = CCPLConnection::kDispatchDrainMs + CCPLConnection::kRecvTimeoutMs;

template <class... A>
void report(eReportingLevel level, const char* format, A... args) {
    if (pErrorLogReportFacility) {
        pErrorLogReportFacility->report(level, format, args...);
    }
}

bool pairIsFixed(unsigned short even) {
    return CPortPairPool::isFixedPort(even) ||
           CPortPairPool::isFixedPort(static_cast<unsigned short>(even + 1));
}

plat::SocketHandle bindAny(unsigned short port) {
    plat::SocketHandle s = plat::socketDatagram();
    if (s == plat::kInvalidSocket) {
        return s;
    }
    plat::SockAddrIn a{plat::kAfInet, plat::hostToNet16(port), plat::kInaddrAny};
    if (plat::bindSocket(s, a) != 0) {
        plat::closeSocket(s);
        return plat::kInvalidSocket;
    }
    return s;
}

bool hostHasPairFree(unsigned short even) {
    plat::SocketHandle s0 = bindAny(even);
    plat::SocketHandle s1 = bindAny(static_cast<unsigned short>(even + 1));
    bool ok = s0 != plat::kInvalidSocket && s1 != plat::kInvalidSocket;
    if (s0 != plat::kInvalidSocket) {
        plat::closeSocket(s0);
    }
    if (s1 != plat::kInvalidSocket) {
        plat::closeSocket(s1);
    }
    return ok;
}

}  // namespace

// ---- CPortPairPool ------------------------------------------------------------

CPortPairPool::CPortPairPool(unsigned short base)
    : mBase(static_cast<unsigned short>(base & ~1u)) {}

void CPortPairPool::setBase(unsigned short base) {
    std::lock_guard<std::mutex> g(mLock);
    mBase = static_cast<unsigned short>(base & ~1u);
}

unsigned short CPortPairPool::getBase() const {
    std::lock_guard<std::mutex> g(mLock);
    return mBase;
}

bool CPortPairPool::isFixedPort(unsigned short port) {
    for (unsigned short p : kFixedPorts) {
        if (p == port) {
            return true;
        }
    }
    return false;
}

unsigned short CPortPairPool::findFreePair() {
    for (int attempt = 0; attempt < 200; ++attempt) {
        plat::SocketHandle probe = bindAny(0);
        if (probe == plat::kInvalidSocket) {
            return 0;
        }
        plat::SockAddrIn a{};
        plat::getSocketName(probe, &a);
        plat::closeSocket(probe);
        unsigned short even = static_cast<unsigned short>(plat::netToHost16(a.sin_port) & ~1u);
        if (even < 1024 || even > kLastPairPort || pairIsFixed(even)) {
            continue;
        }
        if (hostHasPairFree(even)) {
            return even;
        }
    }
    return 0;
}

unsigned short CPortPairPool::acquire() {
    std::lock_guard<std::mutex> g(mLock);
    if (mBase == 0) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            unsigned short even = findFreePair();
            if (even == 0) {
                return 0;
            }
            if (mInUse.insert(even).second) {
                return even;
            }
        }
        return 0;
    }
    for (unsigned even = mBase; even <= kLastPairPort; even += 2) {
        auto port = static_cast<unsigned short>(even);
        // A pair another program holds just now is passed over.
        if (!pairIsFixed(port) && mInUse.count(port) == 0 && hostHasPairFree(port)) {
            mInUse.insert(port);
            return port;
        }
    }
    return 0;
}

void CPortPairPool::release(unsigned short port) {
    std::lock_guard<std::mutex> g(mLock);
    mInUse.erase(port);
}

bool CPortPairPool::isInUse(unsigned short port) const {
    std::lock_guard<std::mutex> g(mLock);
    return mInUse.count(port) != 0;
}

size_t CPortPairPool::getInUseCount() const {
    std::lock_guard<std::mutex> g(mLock);
    return mInUse.size();
}

// ---- CCommsMgrTask ------------------------------------------------------------

bool CCommsMgrTask::CConnectionRemoval::removeConnection(short cpid) {
    unsigned short port = 0;
    {
        std::lock_guard<std::mutex> g(mLock);
        auto it = mPorts.find(cpid);
        if (it != mPorts.end()) {
            port = it->second;
            mPorts.erase(it);
        }
    }
    bool known = mMgr.mpHost != nullptr && mMgr.mpHost->removeConnection(cpid);
    if (port != 0) {
        mMgr.mPortPairs.release(port);
    }
    return known;
}

void CCommsMgrTask::CConnectionRemoval::assign(short cpid, unsigned short port) {
    std::lock_guard<std::mutex> g(mLock);
    mPorts[cpid] = port;
}

CCommsMgrTask::CCommsMgrTask(CCommsHostIF* host)
    : mpHost(host),
      mPortPairs(gBasePortNum),
      mpSuiteComm{nullptr, nullptr},
      mMonitorPorts{gFrameCPLanPort, gFrameFACLanPort},
      mRemoval(*this) {}

bool CCommsMgrTask::createInstance(CCommsHostIF* host) {
    if (host == nullptr) {
        std::printf("CCommsMgrTask::createInstance(): sys resource mgr argument is zero!\n");
        return false;
    }
    if (mThis != nullptr) {
        if (mThis->mpHost != nullptr)
            return false;
        mThis->mpHost = host;
        return true;
    }
    mThis = new (std::nothrow) CCommsMgrTask(host);
    if (mThis == nullptr) {
        std::printf("CCommsMgrTask::createInstance(): cannot create an instance of this class!\n");
        return false;
    }
    return true;
}

void CCommsMgrTask::releaseResourceMgr(CCommsHostIF* host) {
    if (mThis == nullptr || mThis->mpHost != host)
        return;
    mThis->mpHost = nullptr;
    for (CCommsSuiteIF*& comm : mThis->mpSuiteComm)
        comm = nullptr;
}

void CCommsMgrTask::disconnect(CRDPConn*) {
    std::printf("CCommsMgrTask::disconnect: Should not be called\n");
}

void CCommsMgrTask::setSuiteComm(SuiteIDType suite, CCommsSuiteIF* comm) {
    const int s = static_cast<int>(suite);
    if (s < 0 || s > kMaxSuites) {
        std::printf("CCommsMgrTask::setSuiteComm(): suite ID (%d) is out-of-range!\n", s);
        return;
    }
    if (comm == nullptr) {
        std::printf("CCommsMgrTask::setSuiteComm(): suite comm pointer is zero!\n");
        return;
    }
    mpSuiteComm[s] = comm;
}

void CCommsMgrTask::setMonitorPorts(unsigned short cpPort, unsigned short facPort) {
    mMonitorPorts[0] = cpPort;
    mMonitorPorts[1] = facPort;
}

bool CCommsMgrTask::startConnectionMonitors() {
    if (mpHost == nullptr)
        return false;
    mpHost->startConnectionMonitor(this, mMonitorPorts[0]);
    return mpHost->startConnectionMonitor(this, mMonitorPorts[1]);
}

bool CCommsMgrTask::makeConnection(CpiConnectData* request, CRDPRequestConn* requestConnection) {
    if (mpHost != nullptr) {
        mpHost->connectAttempted();
    }
    if (request == nullptr) {
        report(kReportError, "CCommsMgrTask::makeConnection: connect msg pointer is zero!");
        return false;
    }
    if (requestConnection == nullptr) {
        report(kReportError, "CCommsMgrTask::makeConnection: connection monitor pointer is zero!");
        return false;
    }
    const char* name = request->getName() != nullptr ? request->getName() : "";
    sockaddr_in address = request->getRemoteAddress();
    const int peerPort = plat::netToHost16(address.sin_port);
    report(kReportInformation, ">>> Connect request received from %s (IP:%s Port:%d)", name,
           plat::inetNtoa(address.sin_addr).text, peerPort);

    // The reply carries the name; one that cannot fit is refused before
    // anything is given to the panel.
    CpiConnectData reply(static_cast<CpiConnectData::eConnectType>(kConnectReplyType), 0);
    reply.setExtraData(reinterpret_cast<const unsigned char*>(name), std::strlen(name) + 1);
    reply.setReturnID(0);
    if (reply.getMessageSize() > kMaxReplySize) {
        report(kReportError,
               "CCommsMgrTask::makeConnection: connect reply of %lu bytes for %s is too long",
               reply.getMessageSize(), name);
        return false;
    }

    // The same panel (address and port) asking again replaces its old
    // connection. Its control point and ports are given up first: a full
    // frame would otherwise refuse the panel until the old one timed out.
    CCPLConnection::releaseAnyConnectionTo(&address, kReleaseWaitMs);

    const unsigned short port = mPortPairs.acquire();
    if (port == 0) {
        report(kReportError, "CCommsMgrTask::makeConnection: no port pair is free");
        return false;
    }
    SuiteIDType suite = kSuite1;
    const short cpid = mpHost != nullptr ? mpHost->connectionRequest(
                                               plat::netToHost32(address.sin_addr), suite, name)
                                         : static_cast<short>(-1);
    if (cpid == -1) {
        mPortPairs.release(port);
        report(kReportError, "CCommsMgrTask::makeConnection: Can't retrieve a CPID");
        return false;
    }
    // From here the control point and the port pair are given up together.
    mRemoval.assign(cpid, port);
    const int s = static_cast<int>(suite);
    if (s < 0 || s > kMaxSuites || mpSuiteComm[s] == nullptr ||
        mpSuiteComm[s]->getCPLScheduler() == nullptr) {
        mRemoval.removeConnection(cpid);
        report(kReportError, "CCommsMgrTask::makeConnection: SuiteComm instance unassigned");
        return false;
    }

    if (mpHost != nullptr)
        mpHost->connectionMade();

    CCPLConnection* connection =
        CCPLConnection::createConnection(&mRemoval, mpSuiteComm[s]->getCPLScheduler(), cpid, name);
    if (connection == nullptr) {
        mRemoval.removeConnection(cpid);
        return false;
    }
    if (!connection->startConnection(&address, port)) {
        // Back in the pool, its control point and ports given up: the panel
        // is not told of a connection nobody serves.
        return false;
    }
    report(kReportInformation, "New connection for %s is assigned port %d", name, port);

    CpiConnectData answer(static_cast<CpiConnectData::eConnectType>(kConnectReplyType), port);
    answer.setExtraData(reinterpret_cast<const unsigned char*>(name), std::strlen(name) + 1);
    answer.setReturnID(0);
    requestConnection->setDestinationInetAddr(&address);
    unsigned char buffer[kMaxReplySize];
    const unsigned long size = answer.streamMsgOut(buffer, sizeof buffer);
    const long written = size > 0 ? requestConnection->write(buffer, static_cast<long>(size)) : -1;
    if (written <= 0) {
        report(kReportError, "Error (%ld) sending the connect reply to %s", written, name);
        connection->tearDownConnection();
        return false;
    }
    if (mpHost != nullptr) {
        mpHost->connectEstablished();
    }
    return true;
}
