#include "panellink/UDPConn.h"

#include <chrono>

#include "runtime/PelagorReportFacility.h"

namespace {

// A thread woken by the shut-down leaves its call as soon as it runs again.
constexpr auto kUsersGoneWait = std::chrono::seconds(5);

template <typename... Args>
void reportError(char const* format, Args... args) {
    if (pErrorLogReportFacility) {
        pErrorLogReportFacility->report(kReportError, format, args...);
    }
}
}  // namespace

// A call on the socket: a thread blocked in the host holds the socket (and
// its port) open after the descriptor is closed, until it returns.
class CUDPConn::CUse {
public:
    explicit CUse(const CUDPConn& c) : mConn(c) { mConn.mUsers.fetch_add(1); }
    ~CUse() {
        if (mConn.mUsers.fetch_sub(1) == 1 && mConn.mClosing.load() > 0) {
            std::lock_guard<std::mutex> g(mConn.mUsersLock);
            mConn.mUsersGone.notify_all();
        }
    }
    CUse(const CUse&) = delete;
    CUse& operator=(const CUse&) = delete;

private:
    const CUDPConn& mConn;
};

CUDPConn::CUDPConn()
    : CNetworkConn(false),
      mSocket(plat::kInvalidSocket),
      mAppliedRecvTimeout(-1),
      mLargestDatagram(kLargestDatagram) {}

CUDPConn::~CUDPConn() {
    if (isOpen()) {
        close();
    }
}

int CUDPConn::open() {
    if (isOpen()) {
        close();  // a second open must not leak the first socket
    }
    plat::SocketHandle s = plat::socketDatagram();
    if (s == plat::kInvalidSocket) {
        reportError("Error creating UDP server socket.");
        return -2;
    }
    if (mLocal.sin_port != 0 && plat::bindSocket(s, mLocal) != 0) {
        reportError("Error binding to UDP server port.");
        plat::closeSocket(s);
        return -1;
    }
    mReadSet.clear();
    mWriteSet.clear();
    mReadSet.add(s);
    mWriteSet.add(s);
    mAppliedRecvTimeout.store(-1);
    mSocket.store(s);
    return 0;
}

void CUDPConn::release(plat::SocketHandle s) {
    plat::shutdownSocket(s);  // wakes a call blocked on it
    mClosing.fetch_add(1);
    {
        std::unique_lock<std::mutex> g(mUsersLock);
        mUsersGone.wait_for(g, kUsersGoneWait, [this] { return mUsers.load() == 0; });
    }
    mClosing.fetch_sub(1);
    plat::closeSocket(s);
}

int CUDPConn::close() {
    plat::SocketHandle s = mSocket.exchange(plat::kInvalidSocket);
    if (s != plat::kInvalidSocket) {
        release(s);
    }
    mReadSet.clear();
    mWriteSet.clear();
    return 0;
}

void CUDPConn::endReading() {
    CUse use(*this);
    plat::SocketHandle s = mSocket.load();
    if (s != plat::kInvalidSocket) {
        plat::shutdownReceive(s);
    }
}

int CUDPConn::resetTransport() {
    close();
    plat::SocketHandle s = plat::socketDatagram();
    if (s == plat::kInvalidSocket) {
        reportError("Error creating UDP server socket. Error no. = %d", plat::socketLastError());
        return -1;
    }
    if (mLocal.sin_port != 0 && plat::bindSocket(s, mLocal) != 0) {
        reportError("Error binding to UDP server port");
        plat::closeSocket(s);
        return -1;
    }
    mReadSet.add(s);
    mWriteSet.add(s);
    mAppliedRecvTimeout.store(-1);
    mSocket.store(s);
    return 0;
}

long CUDPConn::read(unsigned char* buffer, long size) {
    CUse use(*this);
    plat::SocketHandle s = mSocket.load();
    if (s == plat::kInvalidSocket || !buffer || size > mLargestDatagram || size <= 0) {
        return -1;
    }
    const int32_t ms = mRecvTimeout < 0 ? -1 : static_cast<int32_t>(mRecvTimeout);
    if (ms != 0 && ms != mAppliedRecvTimeout.load()) {
        if (plat::setReceiveTimeout(s, ms) != 0) {
            return -1;
        }
        mAppliedRecvTimeout.store(ms);
    }
    sockaddr_in from{0, 0, 0};
    bool timedOut = false;
    long n = plat::recvFromTimed(s, buffer, size, &from, ms != 0, &timedOut);
    if (timedOut) {
        return 0;
    }
    if (n < 0) {
        // A socket closed meanwhile is no failure worth a report.
        if (plat::socketLastError() != plat::kSockErrNotSocket) {
            reportError("Error reading data from socket.%d", plat::socketLastError());
        }
        return -1;
    }
    mDestination = from;
    if (n > size) {
        // Cut short by the host: refused whole, as the frame's sockets do.
        plat::setSocketLastError(plat::kSockErrMsgSize);
        reportError("Error reading data from socket.%d", plat::kSockErrMsgSize);
        return -1;
    }
    return n;
}

long CUDPConn::write(unsigned char* data, long size) {
    CUse use(*this);
    plat::SocketHandle s = mSocket.load();
    if (s == plat::kInvalidSocket || !data || size > mLargestDatagram || size <= 0) {
        return -1;
    }
    if (mDestination.sin_addr == 0 || mDestination.sin_port == 0) {
        return -4;
    }
    // A datagram socket blocks in the send itself while its buffer is full.
    long n = plat::sendTo(s, data, size, mDestination);
    if (n < 0) {
        if (plat::socketLastError() != plat::kSockErrNotSocket) {
            reportError("Error writing data to socket.%d", plat::socketLastError());
        }
        return -1;
    }
    return n;
}

bool CUDPConn::isReadReady() const {
    CUse use(*this);
    plat::SocketHandle s = mSocket.load();
    if (s == plat::kInvalidSocket) {
        return false;
    }
    unsigned long n = 0;
    if (plat::bytesAvailable(s, &n) != 0) {
        reportError("Error determining if socket has data.");
        return false;
    }
    if (n > 0) {
        return true;
    }
    // An empty datagram shows no bytes but is still waiting.
    return plat::waitReadable(s, 0) > 0;
}

bool CUDPConn::isWriteReady(long) const {
    return isOpen();
}

int CUDPConn::setLocalPortNumber(unsigned short port) {
    return CNetworkConn::setLocalPortNumber(port) == 0 ? 0 : -1;
}

int CUDPConn::setLocalInetAddr(char const* host, unsigned short port) {
    return CNetworkConn::setLocalInetAddr(host, port) == 0 ? 0 : -1;
}

int CUDPConn::setLocalInetAddr(sockaddr_in* address) {
    return CNetworkConn::setLocalInetAddr(address) == 0 ? 0 : -1;
}

unsigned short CUDPConn::getBoundPort() const {
    CUse use(*this);
    plat::SocketHandle s = mSocket.load();
    sockaddr_in a{0, 0, 0};
    if (s == plat::kInvalidSocket || plat::getSocketName(s, &a) != 0) {
        return 0;
    }
    return plat::netToHost16(a.sin_port);
}
