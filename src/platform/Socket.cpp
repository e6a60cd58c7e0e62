/*
 * Puts the Linux IPv4 socket calls behind functions that return -1, an invalid handle or false on
 * failure. The usual failure path is failWithErrno, which turns errno into a code of the
 * 10004-and-up numbering and keeps it in a per-thread variable for socketLastError. Waiting is
 * built on poll, either for one socket, for two sets of sockets, or for a socket together with a
 * SocketWaker. Addresses and ports stay in network byte order throughout, so callers convert ports
 * with hostToNet16 before they fill in an address. Transfers go back into the system call when a
 * signal interrupts them, so EINTR does not reach their callers.
 */
#include "platform/Socket.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace plat {

namespace {

// One per thread, so a failure in one thread cannot overwrite the code another is about to read. A
// successful call does not reset it, so it has meaning just after a reported failure.
thread_local int tLastError = 0;
std::atomic<int> gStartups{0};

// Has to run straight after the failing call, since a library call in between may change errno. It
// returns -1 so that callers can fail in one statement.
int failWithErrno() {
    tLastError = socketErrorFromErrno(errno);
    return -1;
}

// Port and address are copied unswapped because both sides hold them in network order. The family
// field of the argument is ignored and AF_INET used in its place.
sockaddr_in toHost(const SockAddrIn& a) {
    sockaddr_in s;
    std::memset(&s, 0, sizeof s);
    s.sin_family = AF_INET;
    s.sin_port = a.sin_port;
    s.sin_addr.s_addr = a.sin_addr;
    return s;
}

void fromHost(const sockaddr_in& s, SockAddrIn* out) {
    out->sin_family = kAfInet;
    out->sin_port = s.sin_port;
    out->sin_addr = s.sin_addr.s_addr;
}

struct ErrnoMap {
    int err;
    int code;
};

// Several errno values may share one code: EPIPE and ECONNRESET both become kSockErrConnReset, so
// a send to a closed peer reads the same whichever the host reports.
const ErrnoMap kErrnoMap[] = {
    {EINTR, kSockErrInterrupted},
    {EACCES, kSockErrAccess},
    {EPERM, kSockErrAccess},
    {EFAULT, kSockErrFault},
    {EINVAL, kSockErrInvalid},
    {EAGAIN, kSockErrWouldBlock},
    {EINPROGRESS, kSockErrInProgress},
    {EALREADY, kSockErrAlready},
    {ENOTSOCK, kSockErrNotSocket},
    {EBADF, kSockErrNotSocket},
    {EMSGSIZE, kSockErrMsgSize},
    {ENOPROTOOPT, kSockErrProtoOpt},
    {EAFNOSUPPORT, kSockErrAfNoSupport},
    {EPFNOSUPPORT, kSockErrAfNoSupport},
    {EADDRINUSE, kSockErrAddrInUse},
    {EADDRNOTAVAIL, kSockErrAddrNotAvail},
    {ENETDOWN, kSockErrNetDown},
    {ENETUNREACH, kSockErrNetUnreach},
    {ENETRESET, kSockErrNetReset},
    {ECONNABORTED, kSockErrConnAborted},
    {ECONNRESET, kSockErrConnReset},
    {EPIPE, kSockErrConnReset},
    {ENOBUFS, kSockErrNoBufs},
    {ENOMEM, kSockErrNoBufs},
    {EISCONN, kSockErrIsConn},
    {ENOTCONN, kSockErrNotConn},
    {ETIMEDOUT, kSockErrTimedOut},
    {ECONNREFUSED, kSockErrConnRefused},
    {EHOSTDOWN, kSockErrHostDown},
    {EHOSTUNREACH, kSockErrHostUnreach},
};

struct ErrorText {
    int code;
    const char* text;
};

// The trailing space belongs to each text, so a message can be continued directly after it. The
// strings are constants and must not be freed.
const ErrorText kErrorTexts[] = {
    {10004, "Interrupted function call. "},
    {10013, "Permission denied. "},
    {10014, "Bad address. "},
    {10022, "Invalid argument. "},
    {10035, "Resource temporarily unavailable. "},
    {10036, "Operation now in progress. "},
    {10037, "Operation already in progress. "},
    {10038, "The descriptor is not a socket. "},
    {10042, "Bad protocol option. "},
    {10047, "Protocol family not supported. "},
    {10048, "Address already in use. "},
    {10049, "Cannot assign requested address. "},
    {10050, "Network is down. "},
    {10051, "Network is unreachable. "},
    {10052, "Network dropped connection on reset. "},
    {10053, "Software caused abort. "},
    {10054, "Connection reset by peer. "},
    {10055, "No buffer space available. "},
    {10056, "Socket is already connected. "},
    {10057, "Socket is not connected. "},
    {10060, "Connection timed out. "},
    {10061, "Connection refused. "},
    {10064, "Remote host is down. "},
    {10065, "No Route to remote host. "},
    {10093, "Successful WSAStartup not performed. "},
};

// poll() on one socket for the given events; 1 ready, 0 time-out, -1 failed.
int waitFor(SocketHandle s, short events, int32_t ms) {
    if (s < 0) {
        tLastError = kSockErrNotSocket;
        return -1;
    }
    // poll reports POLLERR, POLLHUP and POLLNVAL even though they are not asked for in events.
    pollfd p{s, events, 0};
    for (;;) {
        int r = ::poll(&p, 1, ms < 0 ? -1 : ms);
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r < 0) {
            return failWithErrno();
        }
        // poll counts a closed or unknown descriptor as ready rather than failing, so it has to be
        // picked out here or the caller would take it for a usable socket.
        if (r > 0 && (p.revents & POLLNVAL)) {
            tLastError = kSockErrNotSocket;
            return -1;
        }
        // An error or hang-up also gives 1, so the caller goes on to its receive or send and
        // learns the cause from that call.
        return r > 0 ? 1 : 0;
    }
}

}  // namespace

uint16_t hostToNet16(uint16_t v) {
    return htons(v);
}
uint16_t netToHost16(uint16_t v) {
    return ntohs(v);
}
uint32_t hostToNet32(uint32_t v) {
    return htonl(v);
}
uint32_t netToHost32(uint32_t v) {
    return ntohl(v);
}

// The version is not looked at. The count exists so that socketCleanup can tell a matched call
// from a surplus one.
int socketStartup(uint16_t /*version*/) {
    gStartups.fetch_add(1);
    return 0;
}

int socketCleanup() {
    int n = gStartups.load();
    // A failed exchange reloads n, so the loop tries again with the current count and stops at
    // zero, which keeps the count from going negative when threads race. After a successful
    // exchange n still holds the old value: going from 1 to 0 leaves n at 1, and the call returns
    // 0.
    while (n > 0 && !gStartups.compare_exchange_weak(n, n - 1)) {
    }
    if (n <= 0) {
        tLastError = kSockErrNotInitialised;
        return -1;
    }
    return 0;
}

int socketLastError() {
    return tLastError;
}
void setSocketLastError(int code) {
    tLastError = code;
}

int socketErrorFromErrno(int err) {
    // Tested apart from the table, which lists EAGAIN; on Linux the two have the same value.
    if (err == EWOULDBLOCK) {
        return kSockErrWouldBlock;
    }
    for (const auto& m : kErrnoMap) {
        if (m.err == err) {
            return m.code;
        }
    }
    return err;  // no matching code: the host's own number
}

// Searches by code and never returns null, so the result can go straight into a message.
const char* socketErrorText(int code) {
    for (const auto& t : kErrorTexts) {
        if (t.code == code) {
            return t.text;
        }
    }
    return "Unknown error. ";
}

SocketHandle socketDatagram() {
    // SOCK_CLOEXEC sets close-on-exec as the descriptor is created, leaving no moment in which a
    // child started by another thread could inherit it.
    int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        failWithErrno();
        return kInvalidSocket;
    }
    return s;
}

SocketHandle socketStream() {
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        failWithErrno();
        return kInvalidSocket;
    }
    // A listening port is reusable at once after the frame restarts.
    int on = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    return s;
}

int closeSocket(SocketHandle s) {
    // A negative handle is refused before any system call, so closing kInvalidSocket just reports
    // kSockErrNotSocket.
    if (s < 0) {
        tLastError = kSockErrNotSocket;
        return -1;
    }
    ::shutdown(s, SHUT_RDWR);  // wakes a thread blocked on it; fails harmlessly on UDP
    if (::close(s) != 0) {
        return failWithErrno();
    }
    return 0;
}

int bindSocket(SocketHandle s, const SockAddrIn& local) {
    sockaddr_in a = toHost(local);
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        return failWithErrno();
    }
    return 0;
}

int listenSocket(SocketHandle s, int backlog) {
    if (::listen(s, backlog) != 0) {
        return failWithErrno();
    }
    return 0;
}

// Blocks until a connection arrives unless the listening socket is non-blocking; then an empty
// queue gives kInvalidSocket with kSockErrWouldBlock.
SocketHandle acceptSocket(SocketHandle s, SockAddrIn* peer) {
    sockaddr_in a;
    socklen_t len = sizeof a;
    int c;
    do {
        // The accepted descriptor does not inherit close-on-exec from the listener, so it is asked
        // for again.
        c = ::accept4(s, reinterpret_cast<sockaddr*>(&a), &len, SOCK_CLOEXEC);
    } while (c < 0 && errno == EINTR);
    if (c < 0) {
        failWithErrno();
        return kInvalidSocket;
    }
    if (peer) {
        fromHost(a, peer);
    }
    return c;
}

int connectSocket(SocketHandle s, const SockAddrIn& remote) {
    sockaddr_in a = toHost(remote);
    // Not repeated after EINTR, unlike the transfers: the connection attempt carries on in the
    // background, and a second connect would report EALREADY. On a non-blocking socket the usual
    // result is -1 with kSockErrInProgress; wait for writability, then ask pendingSocketError.
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        return failWithErrno();
    }
    return 0;
}

int getSocketName(SocketHandle s, SockAddrIn* out) {
    sockaddr_in a;
    socklen_t len = sizeof a;
    if (!out || ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        // With a null out no system call has run, so errno is stale and is not translated.
        return out ? failWithErrno() : -1;
    }
    fromHost(a, out);
    return 0;
}

bool SocketSet::add(SocketHandle s) {
    // Checked before the capacity, so adding a socket that is already present succeeds even in a
    // full set. It also keeps the entries unique, which remove relies on when it stops at its
    // first match.
    if (contains(s)) {
        return true;
    }
    if (mCount >= kCapacity) {
        return false;
    }
    mSockets[mCount++] = s;
    return true;
}

void SocketSet::remove(SocketHandle s) {
    for (std::size_t i = 0; i < mCount; ++i) {
        if (mSockets[i] == s) {
            // The last entry fills the gap, so order is not kept: removing 3 from {3, 5, 9} leaves
            // {9, 5}. A loop over at() that removes as it goes must look at the same index again.
            mSockets[i] = mSockets[--mCount];
            return;
        }
    }
}

bool SocketSet::contains(SocketHandle s) const {
    for (std::size_t i = 0; i < mCount; ++i) {
        if (mSockets[i] == s) {
            return true;
        }
    }
    return false;
}

// Lays the read sockets and then the write sockets in one poll array. With read {5, 7} and write
// {5} it holds 5, 7, 5, and entries from nRead on belong to the write set. A socket ready in both
// sets counts twice in the result. Either set may be null.
int selectSockets(SocketSet* readSet, SocketSet* writeSet, int32_t ms) {
    pollfd fds[2 * SocketSet::kCapacity];
    std::size_t n = 0;
    std::size_t nRead = readSet ? readSet->mCount : 0;
    std::size_t nWrite = writeSet ? writeSet->mCount : 0;
    for (std::size_t i = 0; i < nRead; ++i) {
        fds[n++] = pollfd{readSet->mSockets[i], POLLIN, 0};
    }
    for (std::size_t i = 0; i < nWrite; ++i) {
        fds[n++] = pollfd{writeSet->mSockets[i], POLLOUT, 0};
    }
    int r;
    do {
        r = ::poll(fds, n, ms < 0 ? -1 : ms);
    } while (r < 0 && errno == EINTR);
    if (r < 0) {
        return failWithErrno();
    }
    // Runs before the sets are rewritten, so a failure leaves both as the caller passed them.
    for (std::size_t i = 0; i < n; ++i) {
        if (fds[i].revents & POLLNVAL) {
            tLastError = kSockErrNotSocket;
            return -1;
        }
    }
    int ready = 0;
    if (readSet) {
        // The set is rebuilt in place from fds, which has its own copy of the handles. On a
        // time-out nothing is put back and the set ends up empty, so a caller that loops must fill
        // its sets again before each wait.
        readSet->mCount = 0;
        for (std::size_t i = 0; i < nRead; ++i) {
            if (fds[i].revents) {
                readSet->mSockets[readSet->mCount++] = fds[i].fd;
                ++ready;
            }
        }
    }
    if (writeSet) {
        writeSet->mCount = 0;
        for (std::size_t i = nRead; i < n; ++i) {
            if (fds[i].revents) {
                writeSet->mSockets[writeSet->mCount++] = fds[i].fd;
                ++ready;
            }
        }
    }
    return ready;
}

int waitReadable(SocketHandle s, int32_t ms) {
    return waitFor(s, POLLIN, ms);
}
int waitWritable(SocketHandle s, int32_t ms) {
    return waitFor(s, POLLOUT, ms);
}

// An eventfd is a counter that polls as readable while it is above zero, so a wake sent before
// anyone waits is kept. Non-blocking mode stops both wake and the draining read from hanging.
SocketWaker::SocketWaker() : mFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

SocketWaker::~SocketWaker() {
    if (mFd >= 0)
        ::close(mFd);
}

void SocketWaker::wake() {
    if (mFd >= 0) {
        const uint64_t one = 1;
        // The result can be ignored: the write is refused when the counter is at its limit, and
        // then it is already readable and the waiter wakes anyway.
        [[maybe_unused]] ssize_t w = ::write(mFd, &one, sizeof one);
    }
}

int waitReadable(SocketHandle s, SocketWaker& waker, int32_t ms) {
    if (s < 0) {
        tLastError = kSockErrNotSocket;
        return -1;
    }
    pollfd p[2] = {{s, POLLIN, 0}, {waker.mFd, POLLIN, 0}};
    for (;;) {
        // Without an eventfd the socket alone is polled; p[1].revents then stays 0 and woken is
        // false.
        int r = ::poll(p, waker.mFd >= 0 ? 2 : 1, ms < 0 ? -1 : ms);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return failWithErrno();
        if (p[0].revents & POLLNVAL) {
            tLastError = kSockErrNotSocket;
            return -1;
        }
        const bool woken = (p[1].revents & POLLIN) != 0;
        if (woken) {
            uint64_t count = 0;
            // One read sets the counter back to zero, so three wakes before a wait end that one
            // wait, not three. Without it every later wait would return at once.
            [[maybe_unused]] ssize_t n = ::read(waker.mFd, &count, sizeof count);
        }
        // The socket comes first: if data and a wake-up arrive together the result is 1, and the
        // wake-up has been taken already.
        return p[0].revents ? 1 : (woken ? 2 : 0);
    }
}

namespace {

// One recvfrom; with timedOut, a receive that ran out of time is no failure.
long receiveDatagram(SocketHandle s, void* buffer, long size, SockAddrIn* from, int flags,
                     bool* timedOut) {
    if (size < 0) {
        tLastError = kSockErrInvalid;
        return -1;
    }
    sockaddr_in a;
    // A receive may end without a sender address, as after shutdownReceive; the zeroing makes from
    // hold zeros then instead of stack contents.
    std::memset(&a, 0, sizeof a);
    socklen_t len = sizeof a;
    ssize_t r;
    do {
        // MSG_TRUNC: the real length, so an oversized datagram is seen as such.
        r = ::recvfrom(s, buffer, static_cast<size_t>(size), MSG_TRUNC | flags,
                       reinterpret_cast<sockaddr*>(&a), &len);
    } while (r < 0 && errno == EINTR);
    // A null timedOut, as recvFrom passes, makes the same condition a failure with
    // kSockErrWouldBlock. An empty datagram also returns 0, so callers tell the two apart by the
    // flag.
    if (r < 0 && timedOut && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        *timedOut = true;
        return 0;
    }
    if (r < 0) {
        return failWithErrno();
    }
    if (from) {
        fromHost(a, from);
    }
    // With MSG_TRUNC this can exceed size: a 1500-byte datagram read into 512 bytes returns 1500,
    // and the caller must not use it as the number of bytes stored.
    return static_cast<long>(r);
}

}  // namespace

long recvFrom(SocketHandle s, void* buffer, long size, SockAddrIn* from) {
    return receiveDatagram(s, buffer, size, from, 0, nullptr);
}

// timedOut must not be null, as it is written before the receive. MSG_DONTWAIT affects this one
// call and leaves the socket's own mode alone.
long recvFromTimed(SocketHandle s, void* buffer, long size, SockAddrIn* from, bool wait,
                   bool* timedOut) {
    *timedOut = false;
    return receiveDatagram(s, buffer, size, from, wait ? 0 : MSG_DONTWAIT, timedOut);
}

int setReceiveTimeout(SocketHandle s, int32_t ms) {
    timeval tv{0, 0};  // zero: without limit
    // For 1500 ms this gives 1 s and 500000 us. Both 0 and negative values leave tv at zero, which
    // the socket layer takes as no time-out.
    if (ms > 0) {
        tv.tv_sec = ms / 1000;
        tv.tv_usec = (ms % 1000) * 1000;
    }
    if (::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) {
        return failWithErrno();
    }
    return 0;
}

long sendTo(SocketHandle s, const void* data, long size, const SockAddrIn& to) {
    if (size < 0) {
        tLastError = kSockErrInvalid;
        return -1;
    }
    sockaddr_in a = toHost(to);
    ssize_t r;
    do {
        r = ::sendto(s, data, static_cast<size_t>(size), MSG_NOSIGNAL,
                     reinterpret_cast<sockaddr*>(&a), sizeof a);
    } while (r < 0 && errno == EINTR);
    if (r < 0) {
        return failWithErrno();
    }
    return static_cast<long>(r);
}

long recvStream(SocketHandle s, void* buffer, long size) {
    if (size < 0) {
        tLastError = kSockErrInvalid;
        return -1;
    }
    ssize_t r;
    do {
        r = ::recv(s, buffer, static_cast<size_t>(size), 0);
    } while (r < 0 && errno == EINTR);
    if (r < 0) {
        return failWithErrno();
    }
    return static_cast<long>(r);
}

long sendStream(SocketHandle s, const void* data, long size) {
    if (size < 0) {
        tLastError = kSockErrInvalid;
        return -1;
    }
    ssize_t r;
    do {
        // MSG_NOSIGNAL turns the SIGPIPE of a closed connection, which would end the process by
        // default, into EPIPE. The count may be less than size, so callers have to send the rest
        // themselves.
        r = ::send(s, data, static_cast<size_t>(size), MSG_NOSIGNAL);
    } while (r < 0 && errno == EINTR);
    if (r < 0) {
        return failWithErrno();
    }
    return static_cast<long>(r);
}

long sendStreamNoWait(SocketHandle s, const void* data, long size) {
    if (size < 0) {
        tLastError = kSockErrInvalid;
        return -1;
    }
    ssize_t r;
    do {
        r = ::send(s, data, static_cast<size_t>(size), MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (r < 0 && errno == EINTR);
    if (r < 0) {
        // A full buffer is no failure here, so 0 means try again once waitWritable reports room.
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        return failWithErrno();
    }
    return static_cast<long>(r);
}

int shutdownSocket(SocketHandle s) {
    if (::shutdown(s, SHUT_RDWR) != 0) {
        return failWithErrno();
    }
    return 0;
}

void shutdownReceive(SocketHandle s) {
    ::shutdown(s, SHUT_RD);
}

int setKeepAlive(SocketHandle s, bool on) {
    const int v = on ? 1 : 0;
    if (::setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, &v, sizeof v) != 0) {
        return failWithErrno();
    }
    return 0;
}

int setSendBufferSize(SocketHandle s, int bytes) {
    if (::setsockopt(s, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes) != 0) {
        return failWithErrno();
    }
    return 0;
}

int setReceiveBufferSize(SocketHandle s, int bytes) {
    if (::setsockopt(s, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) != 0) {
        return failWithErrno();
    }
    return 0;
}

long peekStream(SocketHandle s, void* buffer, long size) {
    if (size < 0) {
        tLastError = kSockErrInvalid;
        return -1;
    }
    ssize_t r;
    do {
        r = ::recv(s, buffer, static_cast<size_t>(size), MSG_PEEK | MSG_DONTWAIT);
    } while (r < 0 && errno == EINTR);
    if (r < 0) {
        // Nothing waiting is -1 with kSockErrWouldBlock, as 0 already stands for the peer's end of
        // stream.
        return failWithErrno();
    }
    return static_cast<long>(r);
}

int setNonBlocking(SocketHandle s, bool on) {
    // The current flags are read first so that the other status flags survive the change.
    const int flags = ::fcntl(s, F_GETFL, 0);
    if (flags < 0 || ::fcntl(s, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) != 0) {
        return failWithErrno();
    }
    return 0;
}

int pendingSocketError(SocketHandle s, int* code) {
    int err = 0;
    socklen_t len = sizeof err;
    // Reading SO_ERROR also clears it, so a second call normally finds 0; keep the code from the
    // first.
    if (!code || ::getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len) != 0) {
        return code ? failWithErrno() : -1;
    }
    *code = err == 0 ? 0 : socketErrorFromErrno(err);
    // The return value stays 0 because the query itself worked. A refused connection gives 10061
    // in *code and in socketLastError.
    if (err != 0) {
        tLastError = *code;
    }
    return 0;
}

int bytesAvailable(SocketHandle s, unsigned long* count) {
    int n = 0;
    // On a stream FIONREAD counts all unread bytes; on a datagram socket it gives the size of the
    // next datagram.
    if (!count || ::ioctl(s, FIONREAD, &n) != 0) {
        return count ? failWithErrno() : -1;
    }
    *count = static_cast<unsigned long>(n);
    return 0;
}

uint32_t inetAddr(const char* dotted) {
    if (!dotted) {
        return kInaddrNone;
    }
    in_addr a;
    if (::inet_pton(AF_INET, dotted, &a) != 1) {
        return kInaddrNone;
    }
    return a.s_addr;
}

InetText inetNtoa(uint32_t address) {
    InetText t;
    in_addr a;
    a.s_addr = address;
    if (!::inet_ntop(AF_INET, &a, t.text, sizeof t.text)) {
        t.text[0] = '\0';
    }
    return t;
}

bool lookUpHost(const char* name, uint32_t* address) {
    if (!name || !address) {
        return false;
    }
    uint32_t dotted = inetAddr(name);
    // Dotted text is answered without the resolver, so it works with no name service.
    if (dotted != kInaddrNone) {
        *address = dotted;
        return true;
    }
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    addrinfo* res = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &res) != 0 || !res) {
        // getaddrinfo reports through its own return codes, not reliably through errno, so a fixed
        // code is stored.
        tLastError = kSockErrHostUnreach;
        return false;
    }
    *address = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(res);
    return true;
}

int allowBroadcast(SocketHandle s) {
    int on = 1;
    if (::setsockopt(s, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        return failWithErrno();
    }
    return 0;
}

bool hostName(char* text, std::size_t size) {
    if (!text || size == 0) {
        return false;
    }
    char name[256];
    if (::gethostname(name, sizeof name) != 0) {
        text[0] = '\0';
        return false;
    }
    name[sizeof name - 1] = '\0';
    std::strncpy(text, name, size - 1);
    // strncpy writes no terminator when the name fills the space: with size 5, "frame" becomes
    // "fram" and this line ends it.
    text[size - 1] = '\0';
    return true;
}

bool firstAdapterAddress(uint8_t mac[6]) {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        return false;
    }
    bool found = false;
    for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
        // AF_PACKET entries carry the hardware address; ifa_addr can be null for an interface
        // without one.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET || (a->ifa_flags & IFF_LOOPBACK))
            continue;
        const sockaddr_ll* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
        // Link types with hardware addresses of another length are passed over, since mac has room
        // for six bytes. It stays unwritten if no adapter matches.
        if (ll->sll_halen != 6)
            continue;
        std::memcpy(mac, ll->sll_addr, 6);
        found = true;
    }
    ::freeifaddrs(list);
    return found;
}

}  // namespace plat
