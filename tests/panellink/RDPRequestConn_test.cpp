#include "panellink/RDPRequestConn.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "RdpTestPeer.h"

namespace rdp_request_conn_test {

using rdptest::Datagram;
using rdptest::make;
using rdptest::Peer;

namespace {

// A request endpoint on a free port pair, with a panel sending to it.
class RdpRequestConnTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(panel.ok());
        for (int i = 0; i < 20 && !conn; ++i) {
            port = rdptest::freeUdpPair();
            conn = std::make_unique<CRDPRequestConn>(static_cast<short>(port));
            if (conn->open() != 0) {
                conn.reset();
            }
        }
        ASSERT_TRUE(conn);
        conn->setRecvTimeout(rdptest::kWaitMs);
    }

    // The endpoint's next DATA on the panel's odd port; a SYNC repeated
    // because its answer was slow is answered again and passed over.
    std::optional<Datagram> nextData() {
        for (;;) {
            auto d = panel.recvOdd();
            if (!d || d->token() != kRdpSync) {
                return d;
            }
            panel.sendOdd(uint16_t(port + 1), make(kRdpAck, 0));
        }
    }

    void expectReplies(std::vector<std::vector<unsigned char>> const& want) {
        for (auto const& w : want) {
            auto d = panel.recvEven();
            ASSERT_TRUE(d);
            EXPECT_EQ(w, d->bytes);
            EXPECT_EQ(port, d->fromPort());
        }
    }

    Peer panel;
    uint16_t port = 0;
    std::unique_ptr<CRDPRequestConn> conn;
};

TEST_F(RdpRequestConnTest, DeliversInOrderAndAsksForAGap) {
    unsigned char buf[1500];
    panel.sendEven(port, make(kRdpSync, 0));
    panel.sendEven(port, make(kRdpData, 5, {'a'}));
    ASSERT_EQ(1, conn->read(buf, sizeof buf));
    EXPECT_EQ('a', buf[0]);
    // A repeat is acknowledged and dropped, a gap is asked for with a NAK of
    // the number wanted; only the right next one is delivered.
    panel.sendEven(port, make(kRdpData, 5, {'a'}));
    panel.sendEven(port, make(kRdpData, 7, {'c'}));
    panel.sendEven(port, make(kRdpData, 6, {'b'}));
    ASSERT_EQ(1, conn->read(buf, sizeof buf));
    EXPECT_EQ('b', buf[0]);
    expectReplies(
        {make(kRdpAck, 0), make(kRdpAck, 5), make(kRdpAck, 5), make(kRdpNak, 6), make(kRdpAck, 6)});
    sockaddr_in from{};
    conn->getDestinationInetAddr(&from);
    EXPECT_EQ(panel.port(), plat::netToHost16(from.sin_port));
}

TEST_F(RdpRequestConnTest, AfterNumber65535AnyNumberIsTaken) {
    unsigned char buf[64];
    panel.sendEven(port, make(kRdpSync, 0));
    panel.sendEven(port, make(kRdpData, 65535, {'x'}));
    ASSERT_EQ(1, conn->read(buf, sizeof buf));
    panel.sendEven(port, make(kRdpData, 9, {'y'}));
    ASSERT_EQ(1, conn->read(buf, sizeof buf));
    EXPECT_EQ('y', buf[0]);
    EXPECT_EQ(9, conn->getLastRecvSeqNbr());
    expectReplies({make(kRdpAck, 0), make(kRdpAck, 65535), make(kRdpAck, 9)});
}

TEST_F(RdpRequestConnTest, RefusesWhatItCannotTakeWithoutReadingPastTheEnd) {
    unsigned char buf[1500];
    std::vector<unsigned char> big(200, 0x5A);
    panel.sendEven(port, make(kRdpSync, 0));
    panel.sendEven(port, {0, 4, 0});  // short: NAK 0, never taken for DATA
    panel.sendEven(port, make(kRdpData, 1, big));
    EXPECT_EQ(-2, conn->read(buf, 100));
    panel.sendEven(port, make(kRdpData, 1, big));
    EXPECT_EQ(200, conn->read(buf, sizeof buf));
    conn->setRecvHoldoff(true);
    panel.sendEven(port, make(kRdpData, 2, {1}));
    EXPECT_EQ(0, conn->read(buf, sizeof buf));
    expectReplies({make(kRdpAck, 0), make(kRdpNak, 0), make(kRdpNak, 1), make(kRdpAck, 1),
                   make(kRdpHoldoff, 2)});
    conn->setRecvTimeout(0);
    EXPECT_EQ(-3, conn->read(buf, sizeof buf));  // nothing there
    EXPECT_EQ(-4, conn->read(nullptr, 1));
}

TEST_F(RdpRequestConnTest, ReplyIsSynchronisedToThePanelsOddPort) {
    unsigned char buf[64];
    panel.sendEven(port, make(kRdpSync, 0));
    panel.sendEven(port, make(kRdpData, 1, {'r', 'q'}));
    ASSERT_EQ(2, conn->read(buf, sizeof buf));
    expectReplies({make(kRdpAck, 0), make(kRdpAck, 1)});

    ASSERT_EQ(0, conn->setDestinationInetAddr("127.0.0.1", panel.port()));
    std::vector<Datagram> seen;
    std::thread script([&] {
        auto lost = panel.recvOdd();  // the first SYNC is lost
        if (!lost) {
            return;
        }
        seen.push_back(*lost);
        auto sync = panel.recvOdd();
        if (!sync) {
            return;
        }
        seen.push_back(*sync);
        panel.sendOdd(uint16_t(port + 1), make(kRdpAck, 0));
        if (auto d = nextData()) {
            seen.push_back(*d);
            panel.sendOdd(uint16_t(port + 1), make(kRdpAck, d->seq()));
        }
    });
    unsigned char reply[] = {0, 2, 0x13, 0x92, 'P', '1', 0};
    EXPECT_EQ(7, conn->write(reply, sizeof reply));
    script.join();
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ(make(kRdpSync, 0), seen[0].bytes);
    EXPECT_EQ(make(kRdpSync, 0), seen[1].bytes);
    EXPECT_EQ(uint16_t(port + 1), seen[1].fromPort());
    EXPECT_EQ(make(kRdpData, 1, {0, 2, 0x13, 0x92, 'P', '1', 0}), seen[2].bytes);
    EXPECT_EQ(2, conn->getSendSeqNbr());
}

TEST_F(RdpRequestConnTest, NakOfZeroKeepsTheNumberAndLatchedWriteEnds) {
    unsigned char buf[64];
    panel.sendEven(port, make(kRdpLatch, 0));
    panel.sendEven(port, make(kRdpSync, 0));
    panel.sendEven(port, make(kRdpData, 1, {'l'}));
    ASSERT_EQ(1, conn->read(buf, sizeof buf));
    EXPECT_TRUE(conn->isLatched());
    ASSERT_EQ(0, conn->setDestinationInetAddr("127.0.0.1", panel.port()));
    std::vector<Datagram> seen;
    std::thread script([&] {
        if (auto s = panel.recvOdd()) {
            panel.sendOdd(uint16_t(port + 1), make(kRdpAck, 0));
        }
        auto d1 = nextData();
        if (!d1) {
            return;
        }
        seen.push_back(*d1);
        panel.sendOdd(uint16_t(port + 1), make(kRdpNak, 0));
        if (auto d2 = nextData()) {
            seen.push_back(*d2);
            panel.sendOdd(uint16_t(port + 1), make(kRdpAck, d2->seq()));
        }
    });
    unsigned char a[] = {9};
    EXPECT_EQ(1, conn->write(a, 1));
    script.join();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(1, seen[1].seq());

    // The panel has gone: the latched write gives up after its rounds.
    conn->setSendTimeout(2);
    EXPECT_EQ(-1, conn->write(a, 1));
    EXPECT_FALSE(conn->isLatched());
    EXPECT_EQ(0, conn->getSendSeqNbr());
}

TEST(RdpRequestConnSetup, BindsAtConstructionAndRefusesOddPorts) {
    const uint16_t port = rdptest::freeUdpPair();
    ASSERT_NE(port, 0);
    CRDPRequestConn conn(static_cast<short>(port));
    sockaddr_in local{};
    conn.getLocalInetAddr(&local);
    EXPECT_EQ(port, plat::netToHost16(local.sin_port));
    EXPECT_EQ(-1, conn.getRecvTimeout());
    EXPECT_EQ(40, conn.getSendTimeout());
    EXPECT_EQ(-1, conn.setLocalPortNumber(static_cast<unsigned short>(port + 1)));
    EXPECT_EQ(-1, conn.setDestinationInetAddr("127.0.0.1", static_cast<unsigned short>(port + 3)));
    unsigned char b[1100] = {};
    EXPECT_EQ(-2, conn.write(b, 1025));
    EXPECT_EQ(-4, conn.write(nullptr, 1));
    CRDPRequestConn zero(0);
    EXPECT_EQ(-1, zero.read(b, 10));
    EXPECT_EQ(-1, zero.rdpSync());  // nobody has sent yet
}

// The addressing both endpoints share names each one's own class, and only
// the request endpoint reports a local host it cannot read.
TEST(RdpRequestConnSetup, SharedAddressingReportsAsItsOwnClass) {
    CRDPConn data(true);
    CRDPRequestConn request(0);
    struct Case {
        CRdpEndpoint* conn;
        std::string name;
        bool reportsBadHost;
    };
    for (const Case& c :
         {Case{&data, "CRDPConn", false}, Case{&request, "CRDPRequestConn", true}}) {
        SCOPED_TRACE(c.name);
        std::string head = c.name + "[" + std::to_string(c.conn->getInstanceID()) + "]::";
        testing::internal::CaptureStdout();
        EXPECT_EQ(-1, c.conn->setLocalPortNumber(5001));
        EXPECT_EQ(-1, c.conn->setLocalInetAddr(nullptr, 5000));
        EXPECT_EQ(-1, c.conn->setLocalInetAddr(static_cast<sockaddr_in*>(nullptr)));
        EXPECT_EQ(-1, c.conn->getLocalInetAddr(nullptr));
        EXPECT_EQ(-1, c.conn->getDestinationInetAddr(nullptr));
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos,
                  out.find(head + "setLocalPortNumber(): portNum (5001) is not even!"));
        EXPECT_NE(std::string::npos,
                  out.find(head + "setLocalInetAddr(char *, UInt16): hostname address is zero!"));
        EXPECT_NE(std::string::npos,
                  out.find(head + "setLocalInetAddr(): socket address is zero!"));
        EXPECT_NE(std::string::npos,
                  out.find(head + "getLocalInetAddr(): socket address is zero!"));
        EXPECT_NE(std::string::npos,
                  out.find(head + "getDestinationInetAddr(): socket address is zero!"));

        testing::internal::CaptureStdout();
        EXPECT_EQ(-1, c.conn->setLocalInetAddr("not-an-address", 5000));
        out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.reportsBadHost,
                  out.find(head + "setLocalInetAddr(char *, UInt16): cannot set the receive "
                                  "address") != std::string::npos);
    }
}

}  // namespace

}  // namespace rdp_request_conn_test
