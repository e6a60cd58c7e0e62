// IPv4 sockets of the host behind the calls the frame's transports use:
// datagram and stream sockets, bind/listen/accept/connect, waits for
// readiness with millisecond time-outs, datagram and stream transfer, the
// bytes-waiting query and address conversion. Failures are -1 (or an
// invalid socket) and leave an error code for socketLastError() in the
// numbering the frame's messages use (10004 interrupted ... 10065 no route).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace plat {

using SocketHandle = int;
constexpr SocketHandle kInvalidSocket = -1;

constexpr uint16_t kAfInet = 2;
constexpr uint32_t kInaddrAny = 0;
constexpr uint32_t kInaddrNone = 0xFFFFFFFFu;

// An IPv4 socket address; port and address in network byte order.
struct SockAddrIn {
    uint16_t sin_family;
    uint16_t sin_port;
    uint32_t sin_addr;
};

// Error codes (the numbering of the frame's socket messages).
enum : int {
    kSockErrInterrupted = 10004,
    kSockErrAccess = 10013,
    kSockErrFault = 10014,
    kSockErrInvalid = 10022,
    kSockErrWouldBlock = 10035,
    kSockErrInProgress = 10036,
    kSockErrAlready = 10037,
    kSockErrNotSocket = 10038,
    kSockErrMsgSize = 10040,
    kSockErrProtoOpt = 10042,
    kSockErrAfNoSupport = 10047,
    kSockErrAddrInUse = 10048,
    kSockErrAddrNotAvail = 10049,
    kSockErrNetDown = 10050,
    kSockErrNetUnreach = 10051,
    kSockErrNetReset = 10052,
    kSockErrConnAborted = 10053,
    kSockErrConnReset = 10054,
    kSockErrNoBufs = 10055,
    kSockErrIsConn = 10056,
    kSockErrNotConn = 10057,
    kSockErrTimedOut = 10060,
    kSockErrConnRefused = 10061,
    kSockErrHostDown = 10064,
    kSockErrHostUnreach = 10065,
    kSockErrNotInitialised = 10093,
};

uint16_t hostToNet16(uint16_t v);
uint16_t netToHost16(uint16_t v);
uint32_t hostToNet32(uint32_t v);
uint32_t netToHost32(uint32_t v);

// Start and end the use of sockets (counted; the host needs no set-up).
int socketStartup(uint16_t version);
int socketCleanup();

// The calling thread's last socket error, and the code for an errno value.
int socketLastError();
void setSocketLastError(int code);
int socketErrorFromErrno(int err);
// The frame's text for a socket error code ("Connection refused. " ...).
const char* socketErrorText(int code);

SocketHandle socketDatagram();
SocketHandle socketStream();
// Shuts the socket down (so a thread waiting on it wakes) and closes it.
int closeSocket(SocketHandle s);

int bindSocket(SocketHandle s, const SockAddrIn& local);
int listenSocket(SocketHandle s, int backlog);
// Waits for one connection; peer may be null.
SocketHandle acceptSocket(SocketHandle s, SockAddrIn* peer);
int connectSocket(SocketHandle s, const SockAddrIn& remote);
// The address a socket is bound to (the port the host chose for port 0).
int getSocketName(SocketHandle s, SockAddrIn* out);

// A set of at most 64 sockets, as a wait takes them.
class SocketSet {
public:
    static constexpr std::size_t kCapacity = 64;
    void clear() { mCount = 0; }
    bool add(SocketHandle s);
    void remove(SocketHandle s);
    bool contains(SocketHandle s) const;
    std::size_t size() const { return mCount; }
    SocketHandle at(std::size_t i) const { return mSockets[i]; }

private:
    friend int selectSockets(SocketSet*, SocketSet*, int32_t);
    std::array<SocketHandle, kCapacity> mSockets{};
    std::size_t mCount = 0;
};

// Waits until a socket of either set is ready (ms < 0: without limit);
// afterwards each set holds only its ready sockets. Returns the number of
// ready sockets, 0 on time-out, -1 on failure.
int selectSockets(SocketSet* readSet, SocketSet* writeSet, int32_t ms);
// One socket: 1 ready, 0 time-out, -1 failure.
int waitReadable(SocketHandle s, int32_t ms);
int waitWritable(SocketHandle s, int32_t ms);

// Lets a receive loop block on its socket until data or a stop: wake()
// (from any thread) ends the waiter's wait at once, or the next wait when
// none is waiting. A woken wait takes the wake-up.
class SocketWaker {
public:
    SocketWaker();
    ~SocketWaker();
    SocketWaker(const SocketWaker&) = delete;
    SocketWaker& operator=(const SocketWaker&) = delete;
    // False when the host had no descriptor for it; a wait then only times out.
    bool valid() const { return mFd >= 0; }
    void wake();

private:
    friend int waitReadable(SocketHandle, SocketWaker&, int32_t);
    int mFd;
};
// One socket or the waker: 1 the socket is ready, 2 woken with nothing to
// read, 0 time-out, -1 failure.
int waitReadable(SocketHandle s, SocketWaker& waker, int32_t ms);

// One datagram. recvFrom returns the datagram's real length, which is more
// than size when it did not fit (only size bytes are stored then); from may
// be null.
long recvFrom(SocketHandle s, void* buffer, long size, SockAddrIn* from);
long sendTo(SocketHandle s, const void* data, long size, const SockAddrIn& to);
// The same receive waiting in the one call: without wait it takes only what
// is there; with it, it waits up to the socket's receive time-out (see
// setReceiveTimeout). Nothing in time: 0 with *timedOut set, the error code
// untouched.
long recvFromTimed(SocketHandle s, void* buffer, long size, SockAddrIn* from, bool wait,
                   bool* timedOut);
// The receive time-out of a socket's waiting receives (ms < 0: without
// limit, the state of a new socket); 0 or -1.
int setReceiveTimeout(SocketHandle s, int32_t ms);
// Stream transfer: bytes moved, 0 at the peer's end of stream, -1 failure.
long recvStream(SocketHandle s, void* buffer, long size);
long sendStream(SocketHandle s, const void* data, long size);
// The same send without waiting: what the socket took at once (0 when its
// buffer is full), -1 failure.
long sendStreamNoWait(SocketHandle s, const void* data, long size);
// Shuts both directions down and leaves the descriptor open: a thread
// waiting on it sees the end of stream.
int shutdownSocket(SocketHandle s);
// Ends receiving on a datagram socket: a thread waiting in a receive on it
// returns at once with nothing, as does every later receive once what was
// queued is taken. The host reports an unconnected socket as not connected
// though it shuts it down, so nothing is returned.
void shutdownReceive(SocketHandle s);
// TCP keep-alive on or off; 0 or -1.
int setKeepAlive(SocketHandle s, bool on);
// The socket's send and receive buffer sizes in bytes (the host may round
// or double them); 0 or -1.
int setSendBufferSize(SocketHandle s, int bytes);
int setReceiveBufferSize(SocketHandle s, int bytes);

// Peeks at most size bytes without taking them: the count waiting (up to
// size), 0 at the peer's end of stream, -1 failure.
long peekStream(SocketHandle s, void* buffer, long size);
// Non-blocking mode on or off; 0 or -1.
int setNonBlocking(SocketHandle s, bool on);
// The socket's pending error as a frame code (0 when none) in *code; 0, or
// -1 when it cannot be read.
int pendingSocketError(SocketHandle s, int* code);

// Bytes waiting to be read; -1 on failure.
int bytesAvailable(SocketHandle s, unsigned long* count);

// Dotted IPv4 text to a network-order address; kInaddrNone when it does not
// convert.
uint32_t inetAddr(const char* dotted);
struct InetText {
    char text[16];
};
// Network-order address to dotted text.
InetText inetNtoa(uint32_t address);
// A host name or dotted address to a network-order IPv4 address.
bool lookUpHost(const char* name, uint32_t* address);

// Lets a datagram socket send to the broadcast address; 0 or -1.
int allowBroadcast(SocketHandle s);
// The host's own name, cut to size - 1 characters; false when unknown.
bool hostName(char* text, std::size_t size);
// The hardware address of the first network adapter that has one (not the
// loopback); false when there is none.
bool firstAdapterAddress(uint8_t mac[6]);

}  // namespace plat
