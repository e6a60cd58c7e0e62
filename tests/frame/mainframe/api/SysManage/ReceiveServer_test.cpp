/*
 * Runs the receive server and the connect server against real loopback sockets. The connect server
 * accepts a connection and offers it to an accept port through addClient: the echoing server takes
 * it into its client table, the refusing port turns it down. The test doubles raise events from
 * the server threads, and the tests wait on those with a limit before they check state. Tests of
 * the client table alone call addClient and deleteClient directly, without starting a thread.
 */
#include "frame/mainframe/api/SysManage/ReceiveServer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>

#include "frame/mainframe/api/SysManage/ConnectServer.h"
#include "panellink/TCPAcceptor.h"
#include "platform/Socket.h"

namespace receive_server_test {

namespace {

sockaddr_in loopback(unsigned short port) {
    return sockaddr_in{plat::kAfInet, plat::hostToNet16(port), plat::inetAddr("127.0.0.1")};
}

// On success the caller owns the socket; after a failed connect it is already closed here.
plat::SocketHandle connectTo(unsigned short port) {
    plat::SocketHandle s = plat::socketStream();
    if (s != plat::kInvalidSocket && plat::connectSocket(s, loopback(port)) != 0) {
        plat::closeSocket(s);
        return plat::kInvalidSocket;
    }
    return s;
}

// A stream may deliver one send in pieces, so this reads on until n bytes are in; 400 bytes need
// at least two reads of the 256-byte buffer. A time-out or a close returns what came so far, and
// the caller's comparison then fails instead of hanging. The limit applies to each wait, not to
// the total.
std::string recvText(plat::SocketHandle s, size_t n) {
    std::string out;
    char buf[256];
    while (out.size() < n && plat::waitReadable(s, 5000) == 1) {
        long got = plat::recvStream(s, buf, sizeof buf);
        if (got <= 0)
            break;
        out.append(buf, static_cast<size_t>(got));
    }
    return out;
}

// Echoes what each client sends and signals every removal and refresh.
class EchoServer : public CReceiveServer {
public:
    EchoServer() : CReceiveServer("EchoServer", 0, 0, 0, 27), mDeleted(false, false, nullptr) {}
    // The server thread calls the overrides below and sets their events, so it must end before
    // those members are destroyed. This also runs after a test's own stop() and on servers never
    // started.
    ~EchoServer() override { stop(); }

    short handleReceive(int, int socket, sockaddr_in) override {
        char buf[512];
        long n = plat::recvStream(socket, buf, sizeof buf);
        if (n > 0)
            plat::sendStream(socket, buf, n);
        // Both end of stream and an error give 0, the result the first test relies on to have the
        // client removed. A read is at most 512 bytes, so the cast to short loses nothing.
        return static_cast<short>(n > 0 ? n : 0);
    }
    void handleRefresh(int slot) override {
        // Slot 0 is the client that stays silent in the refresh test; a refresh of another slot
        // must not satisfy its wait.
        if (slot == 0)
            mRefreshed.setEvent();
    }
    short deleteClient(int slot) override {
        // The entry is freed before the event is set, so a test woken by mDeleted already sees the
        // new count.
        short r = CReceiveServer::deleteClient(slot);
        mDeleted.setEvent();
        return r;
    }

    CSyncEvent mDeleted;
    CSyncEvent mRefreshed{false, false, nullptr};
};

// An accept port that refuses everything.
class RefusingPort : public CAcceptPortIF {
public:
    RefusingPort() : mAsked(false, false, nullptr) {}
    short addClient(int, sockaddr_in*) override {
        mAsked.setEvent();
        return -1;
    }
    CSyncEvent mAsked;
};

TEST(ReceiveServer, ServesAClientAcceptedByTheConnectServerAndDropsItWhenItCloses) {
    EchoServer server;
    ASSERT_TRUE(server.start());
    CConnectServer connect("EchoConnect", server, 0, 0, 0, 0);
    ASSERT_TRUE(connect.start());
    ASSERT_TRUE(connect.waitUntilListening(5000));
    // Port 0 was asked for, so the real number is known only once the server listens.
    unsigned short port = connect.getBoundPort();
    ASSERT_NE(0, port);

    plat::SocketHandle c = connectTo(port);
    ASSERT_NE(plat::kInvalidSocket, c);
    ASSERT_EQ(5, plat::sendStream(c, "hello", 5));
    EXPECT_EQ("hello", recvText(c, 5));
    // The echo proves that the client is in the table; straight after connectTo the accepting
    // thread might not have added it yet.
    EXPECT_EQ(1, server.getClientCount());
    EXPECT_EQ(0x7F000001ul, server.getClientAddress(0));

    // Bad input is just bytes to the server; a reset or a close ends the client.
    std::string junk(400, '\xFF');
    ASSERT_EQ(400, plat::sendStream(c, junk.data(), 400));
    EXPECT_EQ(junk, recvText(c, 400));
    plat::closeSocket(c);
    ASSERT_TRUE(server.mDeleted.lock(5000));
    EXPECT_EQ(0, server.getClientCount());
    EXPECT_EQ(CReceiveServer::kFreeSocket, server.getClientSocket(0));

    EXPECT_TRUE(connect.stop());
    EXPECT_TRUE(server.stop());
}

TEST(ReceiveServer, QuietClientsAreOfferedARefreshWhileOthersTalk) {
    EchoServer server;
    CTCPAcceptor acceptor;
    acceptor.setLocalPortNumber(0);
    ASSERT_EQ(0, acceptor.open());
    // near holds the test's ends, far the ends given to the server. Only near is closed below, as
    // the server closes its own clients.
    plat::SocketHandle near[2], far[2];
    for (int i = 0; i < 2; ++i) {
        near[i] = connectTo(acceptor.getBoundPort());
        ASSERT_NE(plat::kInvalidSocket, near[i]);
        // One thread can do both sides: the connection completes in the listen queue before it is
        // accepted.
        far[i] = acceptor.acceptConection();
        ASSERT_GE(far[i], 0);
        sockaddr_in peer = loopback(0);
        ASSERT_EQ(i, server.addClient(far[i], &peer));
    }
    ASSERT_TRUE(server.start());
    // Client 1 talks while client 0 stays silent, so the refresh awaited below is for slot 0. The
    // count then shows that silence does not drop a client.
    ASSERT_EQ(2, plat::sendStream(near[1], "ab", 2));
    EXPECT_EQ("ab", recvText(near[1], 2));
    ASSERT_TRUE(server.mRefreshed.lock(5000));
    EXPECT_EQ(2, server.getClientCount());
    EXPECT_TRUE(server.stop());
    plat::closeSocket(near[0]);
    plat::closeSocket(near[1]);
}

TEST(ReceiveServer, TheThirtyFirstClientIsRefused) {
    EchoServer server;
    sockaddr_in a = loopback(1234);
    plat::SocketHandle sockets[31];
    for (int i = 0; i < 30; ++i) {
        sockets[i] = plat::socketStream();
        ASSERT_EQ(i, server.addClient(sockets[i], &a));
    }
    sockets[30] = plat::socketStream();
    EXPECT_EQ(-1, server.addClient(sockets[30], &a));
    EXPECT_EQ(30, server.getClientCount());
    // A refused socket still belongs to the caller, unlike the 30 that were taken.
    plat::closeSocket(sockets[30]);
    // A freed entry is taken by the next client.
    EXPECT_EQ(0, server.deleteClient(7));
    plat::SocketHandle again = plat::socketStream();
    EXPECT_EQ(7, server.addClient(again, &a));
    // Valid slots are 0 to 29, so 30 and -1 lie just outside either end.
    EXPECT_EQ(-1, server.deleteClient(30));
    EXPECT_EQ(-1, server.deleteClient(-1));
}

// Descriptor 0 is the process's standard input: the server, which closes
// its clients when it goes, gets a socket of its own there, and the input
// comes back once it is gone.
class OwnDescriptorZero {
public:
    OwnDescriptorZero() : mSaved(::dup(0)) {
        const plat::SocketHandle s = plat::socketStream();
        ::dup2(s, 0);
        plat::closeSocket(s);
    }
    ~OwnDescriptorZero() {
        // Negative when descriptor 0 could not be duplicated; there is then nothing to put back.
        if (mSaved >= 0) {
            ::dup2(mSaved, 0);
            ::close(mSaved);
        }
    }
    // A copy would restore and close the same saved descriptor a second time.
    OwnDescriptorZero(const OwnDescriptorZero&) = delete;
    OwnDescriptorZero& operator=(const OwnDescriptorZero&) = delete;

private:
    int mSaved;
};

TEST(ReceiveServer, DescriptorZeroIsAClientNotAFreeEntry) {
    // Declared before the server, hence destroyed after it: the server closes descriptor 0 while
    // that is still the socket, not the restored input.
    OwnDescriptorZero zero;
    EchoServer server;
    sockaddr_in a = loopback(9);
    EXPECT_EQ(0, server.addClient(0, &a));
    EXPECT_EQ(0, server.getClientSocket(0));
    EXPECT_EQ(1, server.getClientCount());
    plat::SocketHandle s = plat::socketStream();
    EXPECT_EQ(1, server.addClient(s, &a));
    // The marker of a free entry cannot be a client, as its slot would still look free.
    EXPECT_EQ(-1, server.addClient(CReceiveServer::kFreeSocket, &a));
    EXPECT_EQ(2, server.getClientCount());
    EXPECT_EQ(a.sin_port, server.getClientSocketAddress(0).sin_port);
}

TEST(ReceiveServer, DottedAddressText) {
    char text[17];
    // Filling with 'x' makes a missing terminator show up in the comparison.
    std::memset(text, 'x', sizeof text);
    CReceiveServer::getInetAddr(text, 0x7F000001ul);
    EXPECT_STREQ("127.0.0.1", text);
    CReceiveServer::getInetAddr(text, 0xFFFFFFFFul);
    EXPECT_STREQ("255.255.255.255", text);
    // The highest byte comes first: C0 = 192, A8 = 168, 01 = 1, 0A = 10.
    CReceiveServer::getInetAddr(text, 0xC0A8010Aul);
    EXPECT_STREQ("192.168.1.10", text);
}

TEST(ConnectServer, ARefusedClientIsClosed) {
    RefusingPort port;
    CConnectServer connect("RefuseConnect", port, 0, 0, 0, 0);
    ASSERT_TRUE(connect.start());
    ASSERT_TRUE(connect.waitUntilListening(5000));
    plat::SocketHandle c = connectTo(connect.getBoundPort());
    ASSERT_NE(plat::kInvalidSocket, c);
    ASSERT_TRUE(port.mAsked.lock(5000));
    // mAsked is set before addClient returns its refusal, so the close may still be to come; it
    // makes the socket readable.
    ASSERT_EQ(1, plat::waitReadable(c, 5000));
    char b;
    EXPECT_GE(0, plat::recvStream(c, &b, 1));  // end of stream or reset
    plat::closeSocket(c);
    EXPECT_TRUE(connect.stop());
}

TEST(ConnectServer, APortInUseEndsTheThread) {
    CTCPAcceptor holder;
    holder.setLocalPortNumber(0);
    ASSERT_EQ(0, holder.open());
    RefusingPort port;
    CConnectServer connect("BusyConnect", port, holder.getBoundPort(), 0, 0, 0);
    // Starting succeeds even though the port is held by holder; the failure to bind shows only in
    // waitUntilListening.
    ASSERT_TRUE(connect.start());
    EXPECT_FALSE(connect.waitUntilListening(5000));
    EXPECT_TRUE(connect.stop());
    EXPECT_FALSE(connect.isRunning());
}

}  // namespace

}  // namespace receive_server_test
