/*
 * Exercises CUDPConn and CTCPAcceptor over real loopback sockets, so the results come from the
 * host's network stack and not from a mock. Most UDP tests start from a connection already bound
 * to a free port and then either exchange datagrams with a plain test socket or send to their own
 * port and read the datagram back. Return values carry the meaning: a byte count on success, 0 for
 * a read that timed out, and negative numbers for refusals.
 */
#include "panellink/UDPConn.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "RdpTestPeer.h"
#include "panellink/TCPAcceptor.h"

namespace udp_conn_test {

namespace {

// A UDP connection bound to a free port on loopback.
struct BoundUdp {
    // A port found free can be taken by another process before open() binds it, so the search and
    // the open are repeated up to 20 times. A failed open puts port back to 0, which keeps the
    // loop going. After the last try 0 means no port was had, hence the check at the start of each
    // test that uses this.
    BoundUdp() {
        for (int i = 0; i < 20 && port == 0; ++i) {
            port = rdptest::freeUdpPair();
            conn.setLocalInetAddr("127.0.0.1", port);
            if (conn.open() != 0) {
                port = 0;
            }
        }
    }
    CUDPConn conn;
    uint16_t port = 0;
};

TEST(UDPConn, TimeOutsOfZeroAndWithoutLimit) {
    BoundUdp u;
    ASSERT_NE(0, u.port);
    EXPECT_EQ(nullptr, u.conn.getConnection());
    unsigned char buf[1500];
    u.conn.setRecvTimeout(0);
    EXPECT_EQ(0, u.conn.read(buf, sizeof buf));
    EXPECT_FALSE(u.conn.isReadReady());

    // Without limit: the read returns only once a datagram is there.
    u.conn.setRecvTimeout(-1);
    // No real read result is -99, so the 3 expected below can only have come from the reader
    // thread. The datagram may arrive before or after that thread enters read(): the socket holds
    // it either way.
    long got = -99;
    std::thread reader([&] { got = u.conn.read(buf, sizeof buf); });
    plat::SocketHandle s = rdptest::bindUdp(0);
    unsigned char d[] = {1, 2, 3};
    plat::sendTo(s, d, 3, rdptest::loopback(u.port));
    reader.join();
    EXPECT_EQ(3, got);
    sockaddr_in from{};
    u.conn.getDestinationInetAddr(&from);
    plat::SockAddrIn mine{};
    plat::getSocketName(s, &mine);
    // Both ports are in network byte order, so they compare without conversion.
    EXPECT_EQ(mine.sin_port, from.sin_port);  // the sender became the destination

    // The answer goes back to that sender.
    unsigned char r[] = {9};
    EXPECT_EQ(1, u.conn.write(r, 1));
    auto back = rdptest::Peer::recv(s, rdptest::kWaitMs);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::vector<unsigned char>{9}, back->bytes);
    plat::closeSocket(s);
}

TEST(UDPConn, RefusesBadSizesClosedSocketsAndOversizedDatagrams) {
    BoundUdp u;
    ASSERT_NE(0, u.port);
    std::vector<unsigned char> big(1501, 1);
    EXPECT_EQ(-4, u.conn.write(big.data(), 10));  // no destination yet
    // A destination with port 0 counts as no destination and gives the same -4.
    sockaddr_in noPort = rdptest::loopback(0);
    u.conn.setDestinationInetAddr(&noPort);
    EXPECT_EQ(-4, u.conn.write(big.data(), 10));
    u.conn.setDestinationInetAddr("127.0.0.1", u.port);
    // The limits are 1 and 1500 bytes: 1501 and 0 are refused with -1 here, while 1500 goes
    // through further down.
    EXPECT_EQ(-1, u.conn.write(big.data(), 1501));
    EXPECT_EQ(-1, u.conn.write(big.data(), 0));
    EXPECT_EQ(-1, u.conn.read(big.data(), 1501));
    EXPECT_EQ(-1, u.conn.read(big.data(), 0));

    // Larger than the read asks for: nothing of it is delivered.
    u.conn.setRecvTimeout(rdptest::kWaitMs);
    // The destination is the connection's own port, so the next read finds this datagram.
    EXPECT_EQ(1500, u.conn.write(big.data(), 1500));
    unsigned char small[4];
    EXPECT_EQ(-1, u.conn.read(small, 4));
    // The error code has to be fetched before another socket call can replace it.
    EXPECT_EQ(plat::kSockErrMsgSize, plat::socketLastError());

    EXPECT_EQ(0, u.conn.close());
    EXPECT_FALSE(u.conn.isWriteReady(1));
    EXPECT_EQ(-1, u.conn.write(big.data(), 10));
    EXPECT_EQ(-1, u.conn.read(big.data(), 10));
    // Resetting a closed connection opens it again.
    EXPECT_EQ(0, u.conn.resetTransport());
    EXPECT_TRUE(u.conn.isWriteReady(1));
}

// The time-out is kept on the socket: a new socket (reopen, reset) must get
// it again, or a short wait would block for ever.
TEST(UDPConn, TimeOutHoldsAcrossReopenAndReset) {
    BoundUdp u;
    ASSERT_NE(0, u.port);
    unsigned char buf[16];
    u.conn.setRecvTimeout(1);
    EXPECT_EQ(0, u.conn.read(buf, sizeof buf));
    ASSERT_EQ(0, u.conn.close());
    ASSERT_EQ(0, u.conn.open());
    EXPECT_EQ(0, u.conn.read(buf, sizeof buf));
    ASSERT_EQ(0, u.conn.resetTransport());
    EXPECT_EQ(0, u.conn.read(buf, sizeof buf));

    // A datagram waiting is taken whatever the time-out.
    u.conn.setDestinationInetAddr("127.0.0.1", u.port);
    unsigned char d[] = {7, 8};
    // This arrives only if the reset bound the new socket to the same local port, because the
    // destination is still u.port.
    ASSERT_EQ(2, u.conn.write(d, 2));
    u.conn.setRecvTimeout(rdptest::kWaitMs);
    EXPECT_EQ(2, u.conn.read(buf, sizeof buf));
}

TEST(UDPConn, UnboundSocketGetsAPortOnItsFirstSend) {
    CUDPConn c;
    ASSERT_EQ(0, c.open());
    plat::SocketHandle target = rdptest::bindUdp(0);
    plat::SockAddrIn t{};
    plat::getSocketName(target, &t);
    // The socket name holds the port in network order, while the setter takes host order.
    c.setDestinationInetAddr("127.0.0.1", plat::netToHost16(t.sin_port));
    unsigned char d[] = {4};
    EXPECT_EQ(1, c.write(d, 1));
    EXPECT_NE(0, c.getBoundPort());
    auto got = rdptest::Peer::recv(target, rdptest::kWaitMs);
    ASSERT_TRUE(got);
    // The port the connection reports must be the one the receiver saw as the sender.
    EXPECT_EQ(c.getBoundPort(), got->fromPort());
    plat::closeSocket(target);
}

TEST(NetworkConn, AddressSettersAndRole) {
    CUDPConn c;
    EXPECT_EQ(-1, c.setLocalInetAddr("10.0.0.256", 5000));
    EXPECT_EQ(-1, c.setLocalInetAddr(static_cast<char const*>(nullptr), 5000));
    EXPECT_EQ(-1, c.setDestinationInetAddr("no.such", 5000));
    EXPECT_EQ(0, c.setDestinationInetAddr("10.1.2.3", 5002));
    sockaddr_in d{};
    EXPECT_EQ(0, c.getDestinationInetAddr(&d));
    // getSinPort hands back host order, and setSinPort below stores network order.
    EXPECT_EQ(5002, c.getSinPort(&d));
    EXPECT_EQ(plat::inetAddr("10.1.2.3"), d.sin_addr);
    EXPECT_EQ(-1, c.getDestinationInetAddr(nullptr));
    EXPECT_EQ(0, c.getSinPort(nullptr));
    c.setSinPort(&d, 77);
    EXPECT_EQ(plat::hostToNet16(77), d.sin_port);
    EXPECT_FALSE(c.isServer());
    EXPECT_EQ(0, c.setServiceRole(1));
    EXPECT_TRUE(c.isServer());
    // An unknown role is refused and the earlier one stays.
    EXPECT_EQ(-1, c.setServiceRole(2));
    EXPECT_TRUE(c.isServer());
}

TEST(TCPAcceptor, AcceptsAConnectionAndNamesConnectErrors) {
    CTCPAcceptor acceptor;
    ASSERT_EQ(0, acceptor.open());  // port 0: the host picks one
    ASSERT_TRUE(acceptor.isOpen());
    EXPECT_TRUE(acceptor.isReadReady());
    EXPECT_FALSE(acceptor.isWriteReady(1));
    uint16_t port = acceptor.getBoundPort();
    ASSERT_NE(0, port);

    plat::SocketHandle client = plat::socketStream();
    ASSERT_EQ(0, plat::connectSocket(client, rdptest::loopback(port)));
    // The host completes the connect from the listen queue before anyone accepts, so a single
    // thread can play both sides.
    plat::SocketHandle served = acceptor.acceptConection();
    ASSERT_NE(-1, served);
    plat::SockAddrIn mine{};
    plat::getSocketName(client, &mine);
    EXPECT_EQ(mine.sin_port, acceptor.getDestinationInetAddr()->sin_port);
    unsigned char hello[] = {'h', 'i'};
    EXPECT_EQ(2, plat::sendStream(client, hello, 2));
    unsigned char got[4];
    EXPECT_EQ(2, plat::recvStream(served, got, sizeof got));
    plat::closeSocket(served);
    plat::closeSocket(client);

    EXPECT_EQ(0, acceptor.close());
    EXPECT_FALSE(acceptor.isOpen());
    plat::SocketHandle refused = plat::socketStream();
    EXPECT_EQ(-1, plat::connectSocket(refused, rdptest::loopback(port)));
    // The text belongs to the connect that just failed, so it is asked for before the socket is
    // closed.
    EXPECT_STREQ("Connection refused. ", CTCPAcceptor::errorMessage());
    plat::closeSocket(refused);

    CTCPAcceptor client2;
    // Role 0 is the client side, and an acceptor in that role refuses to open.
    client2.setServiceRole(0);
    EXPECT_EQ(-1, client2.open());
}

}  // namespace

}  // namespace udp_conn_test
