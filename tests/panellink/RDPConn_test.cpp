#include "panellink/RDPConn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "RdpTestPeer.h"

namespace rdp_conn_test {

using rdptest::Datagram;
using rdptest::make;
using rdptest::Peer;

namespace {

std::vector<unsigned char> pattern(size_t n) {
    std::vector<unsigned char> v(n);
    for (size_t i = 0; i < n; ++i) {
        v[i] = static_cast<unsigned char>(i * 7 + 3);
    }
    return v;
}

size_t countOf(std::string const& text, std::string const& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) {
        ++n;
    }
    return n;
}

// The frame's side (server role) talking to one scripted panel.
class RdpConnTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(panel.ok());
        ASSERT_EQ(0, conn.setDestinationInetAddr("127.0.0.1", panel.port()));
        for (int i = 0; i < 20; ++i) {
            framePort = rdptest::freeUdpPair();
            ASSERT_EQ(0, conn.setLocalPortNumber(framePort));
            if (conn.open() == 0) {
                break;
            }
            framePort = 0;
        }
        ASSERT_NE(0, framePort);
        conn.setRecvTimeout(rdptest::kWaitMs);
        conn.setSendTimeout(rdptest::kWaitMs);
    }

    void TearDown() override {
        if (script.joinable()) {
            script.join();
        }
    }

    // Runs the panel's side of an exchange on its own thread.
    void panelDoes(std::function<void()> body) {
        if (script.joinable()) {
            script.join();
        }
        script = std::thread(std::move(body));
    }
    void waitPanel() {
        if (script.joinable()) {
            script.join();
        }
    }

    // Waits (bounded) until the connection has a datagram waiting, so a
    // read with time-out 0 sees it.
    void awaitData() {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(rdptest::kWaitMs);
        while (!conn.isReadReady() && std::chrono::steady_clock::now() < end) {
            std::this_thread::yield();
        }
        ASSERT_TRUE(conn.isReadReady());
    }

    uint16_t sendPort() const { return static_cast<uint16_t>(framePort + 1); }

    // The frame's next DATA; a SYNC repeated because its answer was slow
    // (a loaded machine) is answered again and passed over.
    std::optional<Datagram> nextData(int32_t ms = rdptest::kWaitMs) {
        for (;;) {
            auto d = panel.recvOdd(ms);
            if (!d || d->token() != kRdpSync) {
                return d;
            }
            panel.sendOdd(sendPort(), make(kRdpAck, 0));
        }
    }

    // The panel's answer to the frame's SYNC, and the DATA that follows.
    void answerSync(std::vector<Datagram>* seen) {
        auto d = panel.recvOdd();
        if (!d) {
            return;
        }
        seen->push_back(*d);
        panel.sendOdd(sendPort(), make(kRdpAck, 0));
    }

    Peer panel;
    CRDPConn conn{true};
    uint16_t framePort = 0;
    std::thread script;
};

TEST_F(RdpConnTest, FirstWriteSynchronisesThenSendsDataOne) {
    conn.setSendTimeout(300);
    std::vector<Datagram> seen;
    panelDoes([&] {
        auto sync = panel.recvOdd();
        if (!sync) {
            return;
        }
        seen.push_back(*sync);
        panel.sendOdd(sendPort(), make(kRdpAck, 7));  // wrong number: refused
        answerSync(&seen);
        auto data = nextData();
        if (!data) {
            return;
        }
        seen.push_back(*data);
        panel.sendOdd(sendPort(), make(kRdpAck, data->seq()));
    });
    auto payload = pattern(1024);
    EXPECT_EQ(1024, conn.write(payload.data(), 1024));
    waitPanel();
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ(make(kRdpSync, 0), seen[0].bytes);
    EXPECT_EQ(make(kRdpSync, 0), seen[1].bytes);
    EXPECT_EQ(sendPort(), seen[0].fromPort());
    EXPECT_EQ(1028u, seen[2].bytes.size());
    EXPECT_EQ(make(kRdpData, 1, payload), seen[2].bytes);

    // Too much: refused before anything is sent, so the next DATA is number 2.
    auto big = pattern(1025);
    EXPECT_EQ(-2, conn.write(big.data(), 1025));
    Datagram next;
    panelDoes([&] {
        if (auto d = panel.recvOdd()) {
            next = *d;
            panel.sendOdd(sendPort(), make(kRdpAck, d->seq()));
        }
    });
    EXPECT_EQ(3, conn.write(payload.data(), 3));
    waitPanel();
    EXPECT_EQ(make(kRdpData, 2, {payload[0], payload[1], payload[2]}), next.bytes);
}

TEST_F(RdpConnTest, NakRenumbersAndNumbersWrapPastZero) {
    std::vector<Datagram> seen;
    panelDoes([&] {
        answerSync(&seen);
        // NAK asks for 65535: the pending DATA is renumbered and resent.
        auto d1 = nextData();
        if (!d1) {
            return;
        }
        seen.push_back(*d1);
        panel.sendOdd(sendPort(), make(kRdpNak, 65535));
        auto d2 = nextData();
        if (!d2) {
            return;
        }
        seen.push_back(*d2);
        panel.sendOdd(sendPort(), make(kRdpAck, 65535));
    });
    unsigned char a[] = {0xAA};
    EXPECT_EQ(1, conn.write(a, 1));
    waitPanel();
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ(make(kRdpData, 1, {0xAA}), seen[1].bytes);
    EXPECT_EQ(make(kRdpData, 65535, {0xAA}), seen[2].bytes);

    // After 65535 comes 1; a NAK of 0 leaves the number alone (0 would make
    // the receiver take the DATA for a repeat and drop it).
    seen.clear();
    panelDoes([&] {
        auto d1 = nextData();
        if (!d1) {
            return;
        }
        seen.push_back(*d1);
        panel.sendOdd(sendPort(), make(kRdpNak, 0));
        auto d2 = nextData();
        if (!d2) {
            return;
        }
        seen.push_back(*d2);
        panel.sendOdd(sendPort(), make(kRdpAck, d2->seq()));
    });
    unsigned char b[] = {0xBB, 0xCC};
    EXPECT_EQ(2, conn.write(b, 2));
    waitPanel();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(make(kRdpData, 1, {0xBB, 0xCC}), seen[0].bytes);
    EXPECT_EQ(make(kRdpData, 1, {0xBB, 0xCC}), seen[1].bytes);
    EXPECT_EQ(2, conn.getSendSeqNbr());
}

TEST_F(RdpConnTest, LostDataAndStrayAcksAreRetriedInOrder) {
    conn.setSendTimeout(200);
    std::vector<Datagram> seen;
    panelDoes([&] {
        answerSync(&seen);
        auto lost = nextData();  // lost: no answer
        auto again = nextData();
        if (!lost || !again) {
            return;
        }
        seen.push_back(*lost);
        seen.push_back(*again);
        panel.sendOdd(sendPort(), make(kRdpAck, 9));                 // stale number: not ours
        panel.sendOdd(sendPort(), make(kRdpData, 1, pattern(100)));  // no answer at all
        panel.sendOdd(sendPort(), make(kRdpAck, 1));
    });
    unsigned char a[] = {1, 2, 3};
    EXPECT_EQ(3, conn.write(a, 3));
    waitPanel();
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ(seen[1].bytes, seen[2].bytes);
    EXPECT_EQ(1, seen[2].seq());
    EXPECT_EQ(1, conn.getRetries());
    EXPECT_EQ(0, conn.getSuccesses());

    // A duplicated ACK of 2 is still waiting when 3 is sent: it is passed over.
    seen.clear();
    panelDoes([&] {
        for (int i = 0; i < 2; ++i) {
            auto d = nextData();
            if (!d) {
                return;
            }
            seen.push_back(*d);
            panel.sendOdd(sendPort(), make(kRdpAck, d->seq()));
            if (i == 0) {
                panel.sendOdd(sendPort(), make(kRdpAck, d->seq()));
            }
        }
    });
    EXPECT_EQ(3, conn.write(a, 3));
    EXPECT_EQ(3, conn.write(a, 3));
    waitPanel();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(2, seen[0].seq());
    EXPECT_EQ(3, seen[1].seq());
    EXPECT_EQ(2, conn.getSuccesses());
}

TEST_F(RdpConnTest, HoldOffWaitsWithoutUsingAttemptsAndGivesUpAtTwenty) {
    std::vector<Datagram> seen;
    panelDoes([&] {
        answerSync(&seen);
        auto d = nextData();
        if (!d) {
            return;
        }
        seen.push_back(*d);
        for (int i = 0; i < 7; ++i) {  // more hold-offs than attempts
            panel.sendOdd(sendPort(), make(kRdpHoldoff, 1));
        }
        panel.sendOdd(sendPort(), make(kRdpAck, 1));
    });
    unsigned char a[] = {5};
    EXPECT_EQ(1, conn.write(a, 1));
    waitPanel();
    ASSERT_EQ(2u, seen.size());  // SYNC and a single DATA

    int datas = 0;
    panelDoes([&] {
        auto d = nextData();
        if (!d) {
            return;
        }
        ++datas;
        for (int i = 0; i < 20; ++i) {
            panel.sendOdd(sendPort(), make(kRdpHoldoff, d->seq()));
        }
    });
    EXPECT_EQ(-1, conn.write(a, 1));
    waitPanel();
    EXPECT_EQ(1, datas);
    EXPECT_EQ(0, conn.getSendSeqNbr());  // the next write synchronises again
}

// The panel goes and the pooled connection is opened again for the next
// one while a DATA to the first waits for its answer: the close ends that
// write, and what the next panel first gets is its own session's SYNC and
// DATA, never the old DATA.
TEST_F(RdpConnTest, AWriteInProgressEndsAtCloseAndNeverReachesTheNextPeer) {
    const std::vector<unsigned char> old = {1, 1, 1};
    const std::vector<unsigned char> fresh = {2, 2, 2};
    std::atomic<long> oldResult{0};
    testing::internal::CaptureStdout();
    std::thread writer([&] {
        auto copy = old;
        oldResult = conn.write(copy.data(), static_cast<long>(copy.size()));
    });
    std::vector<Datagram> seen;
    answerSync(&seen);
    auto sent = nextData();  // never answered: the frame waits for its ACK
    const unsigned long before = conn.session();
    // The close's session bump and each datagram write exclude each other,
    // so a resend falling anywhere in here still cannot reach the next peer.
    conn.close();
    Peer next;
    const int reopened = next.ok() ? conn.setDestinationInetAddr("127.0.0.1", next.port()) : -1;
    const int opened = reopened == 0 ? conn.open() : -1;
    writer.join();
    const std::string reports = testing::internal::GetCapturedStdout();
    // Ended on purpose: no failure to report.
    EXPECT_EQ(std::string::npos, reports.find("Error sending to")) << reports;
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(kRdpData, sent->token());
    ASSERT_EQ(0, reopened);
    ASSERT_EQ(0, opened);
    EXPECT_NE(before, conn.session());
    EXPECT_EQ(-1, oldResult.load());

    std::atomic<long> freshResult{0};
    writer = std::thread([&] {
        auto copy = fresh;
        freshResult = conn.write(copy.data(), static_cast<long>(copy.size()));
    });
    std::optional<Datagram> first;
    for (int i = 0; i < 10 && !first; ++i) {
        auto d = next.recvOdd();
        if (!d) {
            break;
        }
        if (d->token() == kRdpSync) {
            next.sendOdd(sendPort(), make(kRdpAck, 0));
        } else {
            first = d;
            next.sendOdd(sendPort(), make(kRdpAck, d->seq()));
        }
    }
    writer.join();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(make(kRdpData, 1, fresh), first->bytes);
    EXPECT_EQ(3, freshResult.load());
}

TEST_F(RdpConnTest, SilentPeerFailsAfterFiveAttemptsAndNextWriteSyncs) {
    conn.setSendTimeout(20);
    std::vector<Datagram> seen;
    panelDoes([&] {
        answerSync(&seen);
        for (int i = 0; i < 5; ++i) {
            if (auto d = nextData()) {
                seen.push_back(*d);
            }
        }
    });
    unsigned char a[] = {5};
    EXPECT_EQ(-1, conn.write(a, 1));
    waitPanel();
    ASSERT_EQ(6u, seen.size());
    for (size_t i = 1; i < 6; ++i) {
        EXPECT_EQ(make(kRdpData, 1, {5}), seen[i].bytes);
    }
    seen.clear();
    panelDoes([&] {
        answerSync(&seen);
        if (auto d = nextData()) {
            seen.push_back(*d);
            panel.sendOdd(sendPort(), make(kRdpAck, d->seq()));
        }
    });
    EXPECT_EQ(1, conn.write(a, 1));
    waitPanel();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(make(kRdpSync, 0), seen[0].bytes);
    EXPECT_EQ(1, seen[1].seq());
}

TEST_F(RdpConnTest, ReadDeliversAcksAndDropsRepeats) {
    unsigned char buf[1500];
    long seq = -1;
    panel.sendEven(framePort, make(kRdpSync, 0));
    panel.sendEven(framePort, make(kRdpData, 1, {'a', 'b', 'c'}));
    ASSERT_EQ(3, conn.read(buf, sizeof buf, &seq));
    EXPECT_EQ(1, seq);
    EXPECT_EQ(0, std::memcmp(buf, "abc", 3));
    auto ackSync = panel.recvEven();
    auto ack1 = panel.recvEven();
    ASSERT_TRUE(ackSync && ack1);
    EXPECT_EQ(make(kRdpAck, 0), ackSync->bytes);
    EXPECT_EQ(make(kRdpAck, 1), ack1->bytes);
    EXPECT_EQ(framePort, ack1->fromPort());

    // A repeat (its ACK was lost) is acknowledged again, not delivered.
    panel.sendEven(framePort, make(kRdpData, 1, {'a', 'b', 'c'}));
    EXPECT_EQ(-5, conn.read(buf, sizeof buf, &seq));
    auto again = panel.recvEven();
    ASSERT_TRUE(again);
    EXPECT_EQ(make(kRdpAck, 1), again->bytes);

    // Next in order, then a late copy of 1 arriving after 2.
    panel.sendEven(framePort, make(kRdpData, 2, {'d'}));
    EXPECT_EQ(1, conn.read(buf, sizeof buf, &seq));
    EXPECT_EQ('d', buf[0]);
    panel.sendEven(framePort, make(kRdpData, 1, {'a', 'b', 'c'}));
    EXPECT_EQ(-5, conn.read(buf, sizeof buf, &seq));
    panel.sendEven(framePort, make(kRdpData, 3, {'e'}));
    EXPECT_EQ(1, conn.read(buf, sizeof buf, &seq));
    EXPECT_EQ('e', buf[0]);
    EXPECT_EQ(3, seq);
    for (uint16_t want : {2, 1, 3}) {
        auto d = panel.recvEven();
        ASSERT_TRUE(d);
        EXPECT_EQ(make(kRdpAck, want), d->bytes);
    }
}

TEST_F(RdpConnTest, MalformedDatagramsAreRefusedWithoutReadingPastTheirEnd) {
    unsigned char buf[1500];
    // The buffer's header bytes still hold an earlier DATA: a short datagram
    // must not be read as one.
    panel.sendEven(framePort, make(kRdpSync, 0));
    panel.sendEven(framePort, make(kRdpData, 1, {'x'}));
    ASSERT_EQ(1, conn.read(buf, sizeof buf, nullptr));
    testing::internal::CaptureStdout();
    panel.sendEven(framePort, {0, 4});
    panel.sendEven(framePort, {0, 4, 0});
    panel.sendEven(framePort, make(9, 3));
    panel.sendEven(framePort, make(kRdpData, 2, {'y'}));
    EXPECT_EQ(1, conn.read(buf, sizeof buf, nullptr));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(2u, countOf(out, "::read(): Incomplete RDP message header"));
    std::vector<std::vector<unsigned char>> want = {make(kRdpAck, 0), make(kRdpAck, 1),
                                                    make(kRdpNak, 0), make(kRdpNak, 0),
                                                    make(kRdpNak, 3), make(kRdpAck, 2)};
    for (auto const& w : want) {
        auto d = panel.recvEven();
        ASSERT_TRUE(d);
        EXPECT_EQ(w, d->bytes);
    }
}

TEST_F(RdpConnTest, DataThatDoesNotFitIsRefusedNotAcknowledged) {
    unsigned char buf[1500];
    auto hundred = pattern(100);
    panel.sendEven(framePort, make(kRdpSync, 0));
    panel.sendEven(framePort, make(kRdpData, 1, hundred));
    EXPECT_EQ(-2, conn.read(buf, 50, nullptr));
    // The datagram larger than any RDP datagram gets no answer at all.
    auto huge = pattern(1600);
    panel.sendEven(framePort, make(kRdpData, 1, huge));
    EXPECT_EQ(-1, conn.read(buf, sizeof buf, nullptr));
    // The sender's retry of the first one now fits.
    panel.sendEven(framePort, make(kRdpData, 1, hundred));
    ASSERT_EQ(100, conn.read(buf, sizeof buf, nullptr));
    EXPECT_EQ(0, std::memcmp(buf, hundred.data(), 100));
    for (auto const& w : {make(kRdpAck, 0), make(kRdpNak, 1), make(kRdpAck, 1)}) {
        auto d = panel.recvEven();
        ASSERT_TRUE(d);
        EXPECT_EQ(w, d->bytes);
    }
}

TEST_F(RdpConnTest, ReceiveHoldOffAnswersHoldOffAndDeliversNothing) {
    unsigned char buf[64];
    conn.setRecvHoldoff(true);
    panel.sendEven(framePort, make(kRdpData, 1, {'h'}));
    EXPECT_EQ(0, conn.read(buf, sizeof buf, nullptr));
    conn.setRecvHoldoff(false);
    panel.sendEven(framePort, make(kRdpData, 1, {'h'}));
    EXPECT_EQ(1, conn.read(buf, sizeof buf, nullptr));
    for (auto const& w : {make(kRdpHoldoff, 1), make(kRdpAck, 1)}) {
        auto d = panel.recvEven();
        ASSERT_TRUE(d);
        EXPECT_EQ(w, d->bytes);
    }
}

// The receive gate sees every new DATA's payload before it is taken; a
// refusal answers HOLDOFF, so the sender sends it again, and a repeat of
// what was delivered is acknowledged without asking the gate.
TEST_F(RdpConnTest, AReceiveGateThatRefusesHoldsTheSenderOff) {
    struct Gate : CRdpReceiveGate {
        bool admit(const unsigned char* payload, long length) override {
            seen.emplace_back(payload, payload + length);
            return open;
        }
        bool open = false;
        std::vector<std::vector<unsigned char>> seen;
    } gate;
    conn.setReceiveGate(&gate);
    unsigned char buf[64];
    panel.sendEven(framePort, make(kRdpData, 1, {'g', 'o'}));
    EXPECT_EQ(0, conn.read(buf, sizeof buf, nullptr));
    gate.open = true;
    panel.sendEven(framePort, make(kRdpData, 1, {'g', 'o'}));
    EXPECT_EQ(2, conn.read(buf, sizeof buf, nullptr));
    panel.sendEven(framePort, make(kRdpData, 1, {'g', 'o'}));
    EXPECT_EQ(-5, conn.read(buf, sizeof buf, nullptr));
    conn.setReceiveGate(nullptr);
    EXPECT_EQ(gate.seen, (std::vector<std::vector<unsigned char>>{{'g', 'o'}, {'g', 'o'}}));
    for (auto const& w : {make(kRdpHoldoff, 1), make(kRdpAck, 1), make(kRdpAck, 1)}) {
        auto d = panel.recvEven();
        ASSERT_TRUE(d);
        EXPECT_EQ(w, d->bytes);
    }
}

TEST_F(RdpConnTest, SilentPeerIsLostAfterTwentyTimeoutsUntilKeepAlive) {
    unsigned char buf[64];
    conn.setRecvTimeout(0);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 19; ++i) {
        EXPECT_EQ(0, conn.read(buf, sizeof buf, nullptr)) << i;
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(-3, conn.read(buf, sizeof buf, nullptr));
    }
    panel.sendEven(framePort, make(kRdpKeepAlive, 0));
    awaitData();
    EXPECT_EQ(0, conn.read(buf, sizeof buf, nullptr));
    EXPECT_EQ(0, conn.read(buf, sizeof buf, nullptr));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(1u, countOf(out, "::read(): device not connected!"));
    EXPECT_EQ(1u, countOf(out, "Keep-alive check expired"));
    auto ack = panel.recvEven();
    ASSERT_TRUE(ack);
    EXPECT_EQ(make(kRdpAck, 0), ack->bytes);
}

TEST_F(RdpConnTest, LatchKeepsPeerConnectedAndLatchedWriteIsBounded) {
    unsigned char buf[64];
    conn.setRecvTimeout(0);
    panel.sendEven(framePort, make(kRdpLatch, 0));
    awaitData();
    EXPECT_EQ(0, conn.read(buf, sizeof buf, nullptr));
    auto ack = panel.recvEven();
    ASSERT_TRUE(ack);
    EXPECT_EQ(make(kRdpAck, 0), ack->bytes);
    EXPECT_TRUE(conn.isLatched());
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(0, conn.read(buf, sizeof buf, nullptr));
    }
    EXPECT_TRUE(conn.isConnected());

    // A latched write outlasts a send's five attempts...
    conn.setSendTimeout(20);
    std::vector<Datagram> seen;
    panelDoes([&] {
        answerSync(&seen);
        for (int i = 0; i < 7; ++i) {
            if (auto d = nextData()) {
                seen.push_back(*d);
            }
        }
        panel.sendOdd(sendPort(), make(kRdpAck, 1));
    });
    unsigned char a[] = {1};
    EXPECT_EQ(1, conn.write(a, 1));
    waitPanel();
    EXPECT_EQ(8u, seen.size());

    // ...but not for ever: a vanished peer is let go and the latch released.
    conn.setSendTimeout(5);
    int copies = 0;
    // Counted until the write has given up and what it sent is taken: a
    // pause between two copies on a loaded machine ends nothing.
    std::atomic<bool> gaveUp{false};
    panelDoes([&] {
        for (;;) {
            const bool last = gaveUp.load();
            auto d = panel.recvOdd(last ? 0 : 100);
            if (d) {
                if (d->token() == kRdpData && d->seq() == 2) {
                    ++copies;
                }
            } else if (last) {
                break;
            }
        }
    });
    EXPECT_EQ(-1, conn.write(a, 1));
    gaveUp.store(true);
    EXPECT_FALSE(conn.isLatched());
    waitPanel();
    EXPECT_EQ(kRdpLatchedSendRounds * kRdpSendRetryCount, copies);

    // A latch never carries over into the next use of the connection.
    panel.sendEven(framePort, make(kRdpLatch, 0));
    awaitData();
    EXPECT_EQ(0, conn.read(buf, sizeof buf, nullptr));
    ASSERT_TRUE(conn.isLatched());
    conn.close();
    EXPECT_EQ(0, conn.open());
    EXPECT_FALSE(conn.isLatched());
}

TEST_F(RdpConnTest, RetargetsOnlyOnASyncFromThePeersOwnHost) {
    unsigned char buf[64];
    conn.setRecvTimeout(0);
    Peer stranger("127.0.0.2");
    ASSERT_TRUE(stranger.ok());
    testing::internal::CaptureStdout();
    stranger.sendEven(framePort, make(kRdpData, 1, {'s'}));
    stranger.sendEven(framePort, make(kRdpLatch, 0));
    awaitData();
    EXPECT_EQ(0, conn.read(buf, sizeof buf, nullptr));
    EXPECT_FALSE(conn.isLatched());

    // Another port of the peer's own host: a stray byte, an ACK, a
    // KEEP-ALIVE or DATA start no conversation and move nothing.
    Peer moved;
    ASSERT_TRUE(moved.ok());
    for (auto const& stray : {std::vector<unsigned char>{0x55}, make(kRdpAck, 0),
                              make(kRdpKeepAlive, 0), make(kRdpData, 1, {'x'})}) {
        moved.sendEven(framePort, stray);
        awaitData();
        EXPECT_EQ(0, conn.read(buf, sizeof buf, nullptr));
        EXPECT_EQ(panel.port(), plat::netToHost16(conn.getDestinationInetAddr()->sin_port));
    }
    EXPECT_FALSE(moved.recvEven(0));

    // A SYNC from it (the panel restarted on a new port pair): followed.
    moved.sendEven(framePort, make(kRdpSync, 0));
    moved.sendEven(framePort, make(kRdpData, 1, {'m'}));
    awaitData();
    EXPECT_EQ(1, conn.read(buf, sizeof buf, nullptr));
    EXPECT_EQ('m', buf[0]);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(2u, countOf(out, "ignored: the peer is 127.0.0.1:"));
    EXPECT_EQ(1u, countOf(out, "Datagram from 127.0.0.1:"));  // once for the four
    EXPECT_EQ(1u, countOf(out, "peer 127.0.0.1 moved from port"));
    EXPECT_FALSE(stranger.recvEven(0));
    sockaddr_in dest{};
    conn.getDestinationInetAddr(&dest);
    EXPECT_EQ(moved.port(), plat::netToHost16(dest.sin_port));

    // Its next write synchronises with the new peer's odd port.
    std::vector<Datagram> seen;
    panelDoes([&] {
        if (auto s = moved.recvOdd()) {
            seen.push_back(*s);
            moved.sendOdd(sendPort(), make(kRdpAck, 0));
        }
        if (auto d = moved.recvOdd()) {
            seen.push_back(*d);
            moved.sendOdd(sendPort(), make(kRdpAck, d->seq()));
        }
    });
    unsigned char a[] = {7};
    EXPECT_EQ(1, conn.write(a, 1));
    waitPanel();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(make(kRdpSync, 0), seen[0].bytes);
    EXPECT_EQ(make(kRdpData, 1, {7}), seen[1].bytes);
    EXPECT_FALSE(panel.recvOdd(0));
}

TEST(RdpConnClient, IgnoresAllButThePeersOddPort) {
    Peer frame;  // plays the server
    ASSERT_TRUE(frame.ok());
    CRDPConn client(false);
    uint16_t port = 0;
    ASSERT_EQ(0, client.setDestinationInetAddr("127.0.0.1", frame.port()));
    for (int i = 0; i < 20 && port == 0; ++i) {
        port = rdptest::freeUdpPair();
        client.setLocalPortNumber(port);
        if (client.open() != 0) {
            port = 0;
        }
    }
    ASSERT_NE(0, port);
    client.setRecvTimeout(rdptest::kWaitMs);
    unsigned char buf[64];
    testing::internal::CaptureStdout();
    // The client listens on its odd port for the server's odd port.
    frame.sendEven(uint16_t(port + 1), make(kRdpData, 1, {'e'}));
    frame.sendOdd(uint16_t(port + 1), make(kRdpData, 1, {'o'}));
    EXPECT_EQ(1, client.read(buf, sizeof buf, nullptr));
    EXPECT_EQ('o', buf[0]);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(1u, countOf(out, "]::read(): Received data from port"));
    auto ack = frame.recvOdd();
    ASSERT_TRUE(ack);
    EXPECT_EQ(make(kRdpAck, 1), ack->bytes);
    EXPECT_FALSE(frame.recvEven(0));

    // The client's keep-alive check asks the server's even port.
    client.setSendTimeout(rdptest::kWaitMs);
    std::thread server([&] {
        if (auto k = frame.recvEven()) {
            frame.sendEven(port, make(kRdpAck, k->seq()));
        }
    });
    EXPECT_TRUE(client.isConnected());
    server.join();
    client.setSendTimeout(5);
    EXPECT_FALSE(client.isConnected());
}

TEST(RdpConnAddressing, OddPortsAreRefusedExceptWholeAddresses) {
    CRDPConn conn(true);
    EXPECT_EQ(-1, conn.setLocalPortNumber(5001));
    EXPECT_EQ(-1, conn.setLocalInetAddr("127.0.0.1", 5003));
    EXPECT_EQ(-1, conn.setDestinationInetAddr("127.0.0.1", 5005));
    EXPECT_EQ(-1, conn.setDestinationInetAddr(static_cast<char const*>(nullptr), 5004));
    EXPECT_EQ(0, conn.setLocalPortNumber(5004));
    sockaddr_in odd = rdptest::loopback(5007);
    EXPECT_EQ(0, conn.setDestinationInetAddr(&odd));
    unsigned char b[4] = {};
    EXPECT_EQ(-4, conn.write(nullptr, 1));
    EXPECT_EQ(-4, conn.read(nullptr, 1, nullptr));
    CRDPConn unset(true);
    EXPECT_EQ(-1, unset.write(b, 1));          // no destination
    EXPECT_EQ(-1, unset.read(b, 4, nullptr));  // no local port
    EXPECT_EQ(nullptr, unset.getConnection());

    std::string text;
    conn.formatInternalStateReport(text, 's');
    EXPECT_NE(std::string::npos, text.find("-CRDPConn["));
    EXPECT_NE(std::string::npos, text.find(" not latched.\n"));
    EXPECT_NE(std::string::npos, text.find("RemotIPAdrs= 127.0.0.1"));
}

}  // namespace

}  // namespace rdp_conn_test
