/*
 * Checks the socket calls with datagrams on the loopback: error codes and texts, address
 * conversion, readiness, and a waker that ends a blocked wait. Sockets are bound to port 0 so that
 * the system picks a free port, which is read back before anything is sent to it. A wait with a
 * waker answers 1 for data, 2 for a wake, 0 for a time-out and -1 for a failure. Error codes are
 * the Winsock numbers, not the host's errno values.
 */
#include "platform/Socket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

namespace socket_test {

namespace {

plat::SockAddrIn loopback(uint16_t port) {
    // inetAddr already gives network byte order, so only the port is converted.
    return plat::SockAddrIn{plat::kAfInet, plat::hostToNet16(port), plat::inetAddr("127.0.0.1")};
}

uint16_t portOf(plat::SocketHandle s) {
    plat::SockAddrIn a{};
    plat::getSocketName(s, &a);
    return plat::netToHost16(a.sin_port);
}

TEST(Socket, ErrnoMapsOntoTheFramesCodesAndTexts) {
    struct Case {
        int err;
        int code;
        char const* text;
    };
    Case cases[] = {
        {EINTR, 10004, "Interrupted function call. "},
        {EACCES, 10013, "Permission denied. "},
        {EINVAL, 10022, "Invalid argument. "},
        {EWOULDBLOCK, 10035, "Resource temporarily unavailable. "},
        {ENOTSOCK, 10038, "The descriptor is not a socket. "},
        {EADDRINUSE, 10048, "Address already in use. "},
        {ECONNRESET, 10054, "Connection reset by peer. "},
        {ETIMEDOUT, 10060, "Connection timed out. "},
        {ECONNREFUSED, 10061, "Connection refused. "},
        {EHOSTUNREACH, 10065, "No Route to remote host. "},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(c.code, plat::socketErrorFromErrno(c.err)) << c.err;
        // The match is exact, including the space that ends every text.
        EXPECT_STREQ(c.text, plat::socketErrorText(c.code));
    }
    EXPECT_STREQ("Successful WSAStartup not performed. ", plat::socketErrorText(10093));
    // Codes without a text of their own share this one, and 0 is among them: it does not read as
    // success.
    EXPECT_STREQ("Unknown error. ", plat::socketErrorText(12345));
    EXPECT_STREQ("Unknown error. ", plat::socketErrorText(0));
}

TEST(Socket, AddressConversions) {
    EXPECT_EQ(plat::hostToNet32(0x7F000001), plat::inetAddr("127.0.0.1"));
    EXPECT_EQ(plat::kInaddrNone, plat::inetAddr("1.2.3.256"));
    EXPECT_EQ(plat::kInaddrNone, plat::inetAddr(nullptr));
    EXPECT_STREQ("10.20.30.40", plat::inetNtoa(plat::inetAddr("10.20.30.40")).text);
    uint32_t a = 0;
    EXPECT_TRUE(plat::lookUpHost("192.168.1.2", &a));
    EXPECT_EQ(plat::inetAddr("192.168.1.2"), a);
    EXPECT_TRUE(plat::lookUpHost("localhost", &a));
    // Only the top byte is compared, 0x7F000001 >> 24 being 0x7F, so any 127.x.x.x address for
    // localhost will do.
    EXPECT_EQ(0x7Fu, plat::netToHost32(a) >> 24);
}

TEST(Socket, SelectReportsTheReadySocketsOnly) {
    plat::SocketHandle a = plat::socketDatagram();
    plat::SocketHandle b = plat::socketDatagram();
    ASSERT_EQ(0, plat::bindSocket(a, loopback(0)));
    ASSERT_EQ(0, plat::bindSocket(b, loopback(0)));
    plat::SocketSet set;
    set.add(a);
    set.add(b);
    EXPECT_EQ(0, plat::selectSockets(&set, nullptr, 0));
    // The call cuts the set down to the ready sockets. Nothing was ready, so it is empty and both
    // must be added again before the next call.
    EXPECT_EQ(0u, set.size());

    unsigned char d[] = {1, 2, 3, 4, 5};
    ASSERT_EQ(5, plat::sendTo(a, d, 5, loopback(portOf(b))));
    set.add(a);
    set.add(b);
    EXPECT_EQ(1, plat::selectSockets(&set, nullptr, 5000));
    ASSERT_EQ(1u, set.size());
    EXPECT_EQ(b, set.at(0));
    unsigned long waiting = 0;
    EXPECT_EQ(0, plat::bytesAvailable(b, &waiting));
    EXPECT_EQ(5u, waiting);

    // A datagram cut short reports its real length.
    unsigned char small[2];
    plat::SockAddrIn from{};
    // The result is 5 though only 2 bytes fit in the buffer, so it must not be used as the number
    // of bytes stored. The rest of the datagram is dropped, which is why nothing is readable
    // afterwards.
    EXPECT_EQ(5, plat::recvFrom(b, small, 2, &from));
    EXPECT_EQ(portOf(a), plat::netToHost16(from.sin_port));
    EXPECT_EQ(0, plat::waitReadable(b, 0));

    EXPECT_EQ(0, plat::closeSocket(a));
    EXPECT_EQ(0, plat::closeSocket(b));
    EXPECT_EQ(-1, plat::closeSocket(plat::kInvalidSocket));
    EXPECT_EQ(10038, plat::socketLastError());
}

// A receive loop blocks without a time-out: its waker must end the wait
// whether it comes before or during it, be used up by the wait it ends, and
// leave data to be seen as data.
TEST(Socket, AWakerEndsABlockedWaitOnceAndDataStaysData) {
    plat::SocketHandle a = plat::socketDatagram();
    plat::SocketHandle b = plat::socketDatagram();
    ASSERT_EQ(0, plat::bindSocket(a, loopback(0)));
    ASSERT_EQ(0, plat::bindSocket(b, loopback(0)));
    plat::SocketWaker waker;
    ASSERT_TRUE(waker.valid());

    waker.wake();  // before the wait
    waker.wake();  // two wakes are one
    // Both wakes came before this wait and count as one: it returns 2 at once, and the next wait
    // finds nothing left.
    EXPECT_EQ(2, plat::waitReadable(b, waker, -1));
    EXPECT_EQ(0, plat::waitReadable(b, waker, 0));

    std::atomic<bool> waiting{false};
    std::thread waiter([&] {
        waiting = true;
        EXPECT_EQ(2, plat::waitReadable(b, waker, -1));
    });
    while (!waiting)
        std::this_thread::yield();
    waker.wake();  // during it, or just before: either ends it
    waiter.join();

    unsigned char d[] = {7};
    ASSERT_EQ(1, plat::sendTo(a, d, 1, loopback(portOf(b))));
    EXPECT_EQ(1, plat::waitReadable(b, waker, -1));
    waker.wake();
    // With a datagram and a wake both pending the answer is 1, so a receive loop cannot miss data
    // because of a wake.
    EXPECT_EQ(1, plat::waitReadable(b, waker, -1));  // data first; the wake-up is taken
    EXPECT_EQ(1, plat::waitReadable(b, waker, 0));   // the datagram is still there
    EXPECT_EQ(-1, plat::waitReadable(plat::kInvalidSocket, waker, 0));
    EXPECT_EQ(0, plat::closeSocket(a));
    EXPECT_EQ(0, plat::closeSocket(b));
}

}  // namespace

}  // namespace socket_test
