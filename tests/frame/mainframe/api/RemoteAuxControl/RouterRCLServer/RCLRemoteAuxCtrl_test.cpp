/*
 * Runs the RCL server against real sockets and checks both the bytes clients receive and the aux
 * buses behind it. The Server helper connects clients and drives the serving passes, so in most
 * tests a request is handled only while ask, askQuiet or serveUntil runs. Changes made straight on
 * a bus reach subscribers in two steps: tallyPass finds them, then serving delivers them.
 * Destinations and sources count from zero on the wire and from one in names and stored sources,
 * so index 0004 is Src_05 and is stored as 5. The last test differs in that a thread of its own
 * does the serving.
 */
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RCLRemoteAuxCtrl.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "RCLTestSupport.h"

namespace rcl_remote_aux_ctrl_test {

using rcltest::er;
using rcltest::frame;
using rcltest::Server;

// A pattern that starts with \x01N0 matches only a message whose flag is '0', which is how the
// tests wait for the last message of a series.
bool has(const std::string& got, const std::string& what) {
    return got.find(what) != std::string::npos;
}

// Every framed message in what a client received.
std::vector<std::string> messages(const std::string& got) {
    std::vector<std::string> out;
    size_t at = 0;
    while ((at = got.find('\x01', at)) != std::string::npos) {
        const size_t end = got.find('\x04', at);
        // A frame whose EOT has not arrived is left out, as is text between frames such as the
        // "<closed>" mark.
        if (end == std::string::npos)
            break;
        out.push_back(got.substr(at, end - at + 1));
        at = end + 1;
    }
    return out;
}

// The reply is spelled out byte by byte, so the er helper used by the other tests is not relied on
// here. E3 negates 0x1D, the low byte of the sum from N through the last tab.
TEST(RCLRemoteAuxCtrl, BkWithoutOptionIsAcknowledgedExactly) {
    Server s;
    const int c = s.connect();
    ASSERT_GE(c, 0);
    const std::string got = s.ask(c, "BK", "\x04");
    EXPECT_EQ(got, std::string("\x01N0ER\t00\tBK\tE3\x04"));
}

// All cases share one connection, so an error must leave the link and the parsing of the next
// message intact.
TEST(RCLRemoteAuxCtrl, ErrorsAreAnsweredWithTheirLevel4Codes) {
    Server s;
    const int c = s.connect();
    ASSERT_GE(c, 0);
    // Codes separate the form of a field from its meaning: Aux_0001 is too long and gives 88,
    // while Aux_0 has a valid length but names no destination and gives 42. Index 0060 is 96, one
    // past the last destination. The TJ counts 00 and 21, hex for 33, lie outside the accepted
    // range, and the TA message announces two sources but carries one.
    struct Case {
        const char* text;
        const char* code;
        const char* mnemonic;
    } cases[] = {
        {"PR\tAux_0\t00000001", "42", "PR"},
        {"QJ\t0060", "92", "QJ"},
        {"Xx", "80", "Xx"},
        {"QC", "05", "QC"},
        {"BK\tx", "8B", "BK"},
        {"QI\t0001\t0001", "95", "QI"},
        {"TJ\t0001\t00\t0001\t00000001", "83", "TJ"},
        {"TJ\t0001\t21\t0001\t00000001", "83", "TJ"},
        {"PR\tAux_0001\t00000001", "88", "PR"},
        {"TA\tAux_01\t02\tSrc_01\t00000001", "8A", "TA"},
        {"SB\tDSX", "AB", "SB"},
        {"QH", "80", "QH"},
        {"QH\t", "8B", "QH"},
        {"TD\tAux_01\tSrc_810", "43", "TD"},
        {"TD\tBus_5\tSrc_01", "42", "TD"},
    };
    for (const Case& k : cases) {
        const std::string want = er(k.code, k.mnemonic);
        const std::string got = s.ask(c, k.text, "\x04");
        EXPECT_EQ(got, want) << k.text;
    }
}

TEST(RCLRemoteAuxCtrl, MessagesThatAreNotOursGetNoReplyAndTheLinkStays) {
    Server s;
    const int c = s.connect();
    ASSERT_GE(c, 0);
    // Another protocol letter, a checksum that is no hex, a message cut
    // short by a new SOH: all dropped without a reply.
    EXPECT_EQ(s.askQuiet(c, frame("BK", 'R')), "");
    EXPECT_EQ(s.askQuiet(c, rcltest::frameWithSum("BK", "ZZ")), "");
    // This half message stays buffered at the server, so the next send puts an SOH in the middle
    // of it.
    EXPECT_EQ(s.askQuiet(c, std::string("\x01N0BK")), "");
    // The cut message is dropped at the next SOH; lower-case checksum
    // digits are accepted.
    s.send(c, "\x01N0BKf5\x04");
    // N, 0, B and K add up to 0x10B, so the checksum is F5. Comparing the whole text also shows
    // that the cut half got no answer of its own.
    EXPECT_EQ(s.serveUntil(c, [](const std::string& g) { return has(g, "\x04"); }), er("00", "BK"));
}

// An entry with a six-character name takes 18 bytes, so at most five fit into 108 and the 96
// destinations need at least 20 messages.
TEST(RCLRemoteAuxCtrl, DestinationNamesComeInMessagesThatFitTheBuffer) {
    Server s;
    const int c = s.connect();
    ASSERT_GE(c, 0);
    s.send(c, frame("QN\tD"));
    // Waits for the flag '0', because the earlier messages of the series carry '1'.
    const std::string got =
        s.serveUntil(c, [](const std::string& g) { return has(g, "\x01N0NQ"); });
    const std::vector<std::string> m = messages(got);
    ASSERT_GT(m.size(), 1u);
    std::string names;
    for (size_t i = 0; i < m.size(); ++i) {
        EXPECT_LE(m[i].size(), 108u);
        // The third character tells the client whether to keep reading: '1' on each message but
        // the last.
        EXPECT_EQ(m[i][2], i + 1 == m.size() ? '0' : '1') << i;
        names += m[i];
    }
    // The tabs on both sides show that an entry arrives whole and is not split between two
    // messages.
    EXPECT_TRUE(has(names, "\tAux_01\tN\t0000000F\t"));
    EXPECT_TRUE(has(names, "\tAux_96\tN\t0000000F\t"));
    EXPECT_FALSE(has(names, "Aux_97"));
    // The level names, and the sources with indices.
    const std::string levels = s.ask(c, "QN\tL", "\x01N0NQ");
    // These four levels are the bits of a level map: bits 0 and 1 are front and key of the first
    // suite, bits 2 and 3 those of the second.
    EXPECT_TRUE(
        has(levels, "\tSuite01F\t00\tN\tSuite01K\t01\tN\tSuite02F\t02\tN\tSuite02K\t03\tN"));
    s.send(c, frame("QN\tIS"));
    const std::string sources = s.serveUntil(
        c, [](const std::string& g) { return has(g, "\x01N0NQ"); }, 10000);
    EXPECT_TRUE(has(sources, "NQ\tS\t"));
    EXPECT_TRUE(has(sources, "\tSrc_05\t0004\tN\t0000000F"));
    // Indices are hex and start at zero: Src_701 is 700, which is 02BC.
    EXPECT_TRUE(has(sources, "\tSrc_701\t02BC\tN"));
}

// A bus is addressed as suite and destination, both from zero. Level bits are worked through from
// the lowest up, so a take that stops part way leaves the higher levels untouched.
TEST(RCLRemoteAuxCtrl, TakesSetTheAuxBusesOfTheirLevels) {
    Server s;
    const int c = s.connect();
    ASSERT_GE(c, 0);
    EXPECT_EQ(s.ask(c, "TD\tAux_03\tSrc_05\t00000001", "\x04"), er("00", "TD"));
    EXPECT_EQ(s.bus(0, 2).getSourceFront(), 5);
    // 740 is what a bus reads here before any take, so the second suite was not touched.
    EXPECT_EQ(s.bus(1, 2).getSourceFront(), 740);

    // A stray level bit: the first level is taken and the take stops there,
    // partly done.
    EXPECT_EQ(s.ask(c, "TJ\t0007\t01\t0009\t0000001F", "\x04"), er("03", "TJ"));
    // 0000001F holds the four real levels and bit 4. Only level 0 was set, to index 0009 plus one.
    EXPECT_EQ(s.bus(0, 7).getSourceFront(), 10);
    EXPECT_NE(s.bus(0, 7).getKeySource(), 10);
    EXPECT_NE(s.bus(1, 7).getSourceFront(), 10);
    EXPECT_NE(s.bus(1, 7).getKeySource(), 10);
    // Levels 2 and 3 with a stray bit: level 2 only.
    EXPECT_EQ(s.ask(c, "TJ\t0008\t01\t000B\t0000010C", "\x04"), er("03", "TJ"));
    EXPECT_NE(s.bus(0, 8).getSourceFront(), 12);
    // 0000010C holds bits 2, 3 and 8, so the first level taken is the front of the second suite.
    EXPECT_EQ(s.bus(1, 8).getSourceFront(), 12);
    EXPECT_NE(s.bus(1, 8).getKeySource(), 12);

    // Out of range is answered as such, before any lock is looked at.
    EXPECT_EQ(s.ask(c, "TI\t0060\t0005", "\x04"), er("92", "TI"));
    // 0329 is 809, which would be Src_810, a name the error cases above show as unknown.
    EXPECT_EQ(s.ask(c, "TI\t0001\t0329", "\x04"), er("94", "TI"));
    // The refused take to destination 1 changed nothing.
    EXPECT_EQ(s.bus(0, 1).getSourceFront(), 740);

    // The status of what was taken.
    const std::string status = s.ask(c, "QI\t0002\t00", "\x04");
    EXPECT_EQ(status, frame("IQ\t0002\t00\tN\tN\t0004\t\t"));
}

// Ownership goes by client: the owner may still take a protected destination, while another client
// can neither take nor unprotect it, and both attempts answer 46.
TEST(RCLRemoteAuxCtrl, AProtectHoldsOffOtherClientsUntilItsOwnerLeaves) {
    Server s;
    const int a = s.connect("10.0.0.1");
    const int b = s.connect("10.0.0.2");
    ASSERT_GE(b, 0);
    EXPECT_EQ(s.ask(a, "PR\tAux_05\t00000001", "\x04"), er("00", "PR"));
    EXPECT_EQ(s.ask(b, "TD\tAux_05\tSrc_01\t00000001", "\x04"), er("46", "TD"));
    EXPECT_EQ(s.ask(b, "UP\tAux_05\t00000001", "\x04"), er("46", "UP"));
    EXPECT_EQ(s.ask(a, "TD\tAux_05\tSrc_02\t00000001", "\x04"), er("00", "TD"));
    EXPECT_EQ(s.bus(0, 4).getSourceFront(), 2);
    // The owner's address in the status of the destination.
    EXPECT_TRUE(has(s.ask(b, "QJ\t0004", "\x01N0JQ"), "\tP\tN\t0001\t00000001\t0A000001\t"));

    s.closeClient(a);
    // The server notices the closed link only while it serves, so passes run until the client
    // count drops. The received text plays no part in the condition.
    s.serveUntil(
        b, [&](const std::string&) { return s.ctrl().getReceiveServer().getClientCount() == 1; });
    EXPECT_EQ(s.ask(b, "TD\tAux_05\tSrc_01\t00000001", "\x04"), er("00", "TD"));
    EXPECT_EQ(s.bus(0, 4).getSourceFront(), 1);
}

TEST(RCLRemoteAuxCtrl, SubscribedClientsHearOfChangesOnce) {
    Server s;
    const int c = s.connect();
    ASSERT_GE(c, 0);
    EXPECT_EQ(s.ask(c, "SB\tDJ", "\x04"), er("00", "SB"));
    // The manager counts destinations from one, so 96 is wire index 005F, the last one.
    EXPECT_TRUE(s.ctrl().getSubMgr()->isSubscribed(0, kSubDestIndex, 96));
    // Subscribing again to a destination already held is an error and not a silent repeat.
    EXPECT_EQ(s.ask(c, "SB\tDJ\t005F", "\x04"), er("AD", "SB"));

    s.bus(0, 95).remAuxDeviceSetSource(12, true, 0, true);
    s.bus(0, 95).remAuxDeviceSetSource(13, true, 0, true);
    // Both changes come before the pass, so they merge into one notice with the latest source: 13
    // is sent as 000C.
    s.ctrl().tallyPass();
    const std::string got = s.serveUntil(c, [](const std::string& g) { return has(g, "NY\tDJ"); });
    const std::vector<std::string> m = messages(got);
    ASSERT_EQ(m.size(), 1u) << got;
    EXPECT_TRUE(has(m[0], "\x01N0NY\tDJ\t005F\t"));
    EXPECT_TRUE(has(m[0], "\tN\tN\t000C\t00000001\t"));
    // Nothing more without a change.
    s.ctrl().tallyPass();
    // The condition is never true, so this serves for the full 200 ms and returns whatever came
    // in.
    EXPECT_EQ(s.serveUntil(
                  c, [](const std::string&) { return false; }, 200),
              "");

    // By name: NY DS with the names.
    EXPECT_EQ(s.ask(c, "SB\tDS\tAux_05", "\x04"), er("00", "SB"));
    s.bus(0, 4).remAuxDeviceSetSource(3, true, 0, true);
    s.ctrl().tallyPass();
    // The subscription by index is still active and reports the same change as NY DJ, so the wait
    // is for NY DS in particular.
    const std::string byName =
        s.serveUntil(c, [](const std::string& g) { return has(g, "NY\tDS"); });
    EXPECT_TRUE(has(byName, "NY\tDS\tAux_05\t"));
    EXPECT_TRUE(has(byName, "\tN\tN\tSrc_03\t00000001\t"));
}

// The tally pass reads the buses only after one of them moved, by any path
// a source, key mode or lock is stored: each still reaches the subscriber
// at the next pass.
TEST(RCLRemoteAuxCtrl, AQuietTallyPassReadsNoBusAndEveryKindOfChangeIsTold) {
    Server s;
    const int c = s.connect();
    ASSERT_GE(c, 0);
    EXPECT_EQ(s.ask(c, "SB\tDJ", "\x04"), er("00", "SB"));
    // Settles what setup and subscribing left pending; the lookups counted from here on belong to
    // the passes under test.
    s.ctrl().tallyPass();
    int seen = s.lookups();
    s.ctrl().tallyPass();
    EXPECT_EQ(s.lookups(), seen) << "a pass with nothing moved read the buses";

    // Each case uses a destination of its own, so a late notice from one case cannot satisfy the
    // next.
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* told;
    };
    const Case cases[] = {
        {"the resource manager's assignment", [&] { s.bus(0, 4).setAuxBus(9, 9, 9, 9, false); },
         "NY\tDJ\t0004\t"},
        {"a router take", [&] { s.bus(1, 7).remAuxDeviceSetSource(5, true, 0, true); },
         "NY\tDJ\t0007\t"},
        {"the remote lock", [&] { s.bus(0, 9).setRemAuxDeviceLock(rcltest::ip("10.0.0.1")); },
         "NY\tDJ\t0009\t"},
    };
    for (const Case& k : cases) {
        k.change();
        s.ctrl().tallyPass();
        // Two things must hold: the pass read the buses, and the client was told. The count alone
        // would not show that the change was recognised.
        EXPECT_GT(s.lookups(), seen) << k.what;
        const std::string got =
            s.serveUntil(c, [&](const std::string& g) { return has(g, k.told); });
        EXPECT_TRUE(has(got, k.told)) << k.what << ": " << got;
        // Taken again after serving, so that the quiet pass below is measured against everything
        // read up to now.
        seen = s.lookups();
        s.ctrl().tallyPass();
        EXPECT_EQ(s.lookups(), seen) << k.what;
    }
}

// An end beyond the last destination is cut back, so 0000 to FFFF gives 96 subscriptions. A start
// beyond it, 0060, is refused with 92. Unsubscribing accepts the same wide range.
TEST(RCLRemoteAuxCtrl, ASubscriptionRangeIsBoundToTheDestinations) {
    Server s;
    const int c = s.connect();
    ASSERT_GE(c, 0);
    EXPECT_EQ(s.ask(c, "SB\tDJ\t0000\tFFFF", "\x04"), er("00", "SB"));
    EXPECT_EQ(s.ctrl().getSubMgr()->countSubscriptions(0), 96);
    EXPECT_EQ(s.ask(c, "SB\tDJ\t0060\tFFFF", "\x04"), er("92", "SB"));
    EXPECT_EQ(s.ask(c, "SB\tAL", "\x04"), er("05", "SB"));
    EXPECT_EQ(s.ask(c, "UB\tDJ\t0000\tFFFF", "\x04"), er("00", "UB"));
    EXPECT_EQ(s.ctrl().getSubMgr()->countSubscriptions(0), 0);
}

TEST(RCLRemoteAuxCtrl, AClientThatNeverReadsDoesNotHoldUpTheOthers) {
    Server s;
    const int stuck = s.connect("10.0.0.1");
    const int reader = s.connect("10.0.0.2");
    ASSERT_GE(reader, 0);
    const int small = 2048;
    // Small buffers on both ends make the unread notices fill the link within the rounds below.
    setsockopt(s.serverSocket(stuck), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    setsockopt(s.clientSocket(stuck), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    EXPECT_EQ(s.ask(reader, "SB\tDJ", "\x04"), er("00", "SB"));
    s.send(stuck, frame("SB\tDJ"));
    // The server must read this subscription before the first round, or it would have nothing to
    // send to the stuck client.
    s.ctrl().getReceiveServer().servePass();
    // Every destination changes, over and over: the stuck client's socket
    // fills and it is let go, the reader hears every change.
    for (int round = 1; round <= 40 && s.ctrl().getReceiveServer().getClientCount() == 2; ++round) {
        // Using the round as source makes every round a real change on all 96 destinations.
        for (int d = 0; d < 96; ++d)
            s.bus(0, d).remAuxDeviceSetSource(static_cast<unsigned short>(round), true, 0, true);
        s.ctrl().tallyPass();
        // The notice for the last destination, 005F, with this round's source less one: round 40
        // gives 0027. Rounds stop at 40, so one byte after the fixed 00 is enough. The 02 counts
        // groups of levels, as only level 0 moved and the others still hold another source.
        const std::string want =
            "NY\tDJ\t005F\t02\tN\tN\t00" +
            std::string(CRCLMessage::byte2hex(static_cast<unsigned char>(round - 1)), 2) +
            "\t00000001\t";
        const std::string got =
            s.serveUntil(reader, [&](const std::string& g) { return has(g, want); });
        ASSERT_TRUE(has(got, want)) << round;
    }
    // The loop also ends after 40 rounds, so this check is what proves the stuck client was
    // dropped.
    EXPECT_EQ(s.ctrl().getReceiveServer().getClientCount(), 1);
}

TEST(RCLRemoteAuxCtrl, TheThirtyFirstClientIsRefused) {
    Server s;
    for (int i = 0; i < 30; ++i)
        ASSERT_GE(s.connect(), 0) << i;
    EXPECT_LT(s.connect(), 0);
    EXPECT_EQ(s.ctrl().getReceiveServer().getClientCount(), 30);
}

TEST(RCLRemoteAuxCtrl, FiveHundredBytesWithoutAMessageDropTheClient) {
    Server s;
    const int c = s.connect();
    ASSERT_GE(c, 0);
    // Six bytes of header and 494 letters make exactly 500, with no EOT among them.
    s.send(c, std::string("\x01N0QN\t") + std::string(494, 'A'));
    // The whole text is compared, so the client is closed without an error reply first.
    EXPECT_EQ(s.serveUntil(c, [](const std::string& g) { return has(g, "<closed>"); }), "<closed>");
    EXPECT_EQ(s.ctrl().getReceiveServer().getClientCount(), 0);
}

TEST(RCLRemoteAuxCtrl, AReplyWrittenJustBeforeTheCloseStillArrives) {
    Server s;
    const int c = s.connect();
    ASSERT_GE(c, 0);
    // The request and the end of the stream may reach the server together. Only the sending side
    // is shut down, so the client can still read the answer.
    s.send(c, frame("Xx"));
    ::shutdown(s.clientSocket(c), SHUT_WR);
    const std::string got =
        s.serveUntil(c, [](const std::string& g) { return has(g, "<closed>"); });
    EXPECT_EQ(got, er("80", "Xx") + "<closed>");
}

// Descriptor 0 is valid, so neither the table nor the lookup by socket may take it for an empty
// slot.
TEST(RCLRemoteAuxCtrl, AClientOnDescriptorZeroIsServed) {
    Server s;
    rcltest::TcpPair p = rcltest::makePair();
    ASSERT_GE(p.server, 0);
    // Keeps the process's own standard input, which dup2 is about to replace with the server's end
    // of the link.
    const int saved = ::dup(0);
    ASSERT_EQ(::dup2(p.server, 0), 0);
    ::close(p.server);
    plat::SockAddrIn a{plat::kAfInet, 0, rcltest::ip("10.0.0.9")};
    ASSERT_EQ(s.ctrl().getReceiveServer().addClient(0, &a), 0);
    // The second 0 is the client's slot, the first one in an empty table, and not the descriptor.
    EXPECT_EQ(s.ctrl().getReceiveServer().clientFromSocket(0), 0);
    const std::string bytes = frame("SB\tDJ\t0001");
    ASSERT_EQ(plat::sendStream(p.client, bytes.data(), static_cast<long>(bytes.size())),
              static_cast<long>(bytes.size()));
    std::string got;
    // At most 100 passes with a wait of 10 ms each, so a missing reply fails the test and does not
    // hang it.
    for (int i = 0; i < 100 && !has(got, "\x04"); ++i) {
        s.ctrl().getReceiveServer().servePass();
        char buf[256];
        if (plat::waitReadable(p.client, 10) == 1) {
            const long n = plat::recvStream(p.client, buf, sizeof buf);
            if (n > 0)
                got.append(buf, static_cast<size_t>(n));
        }
    }
    EXPECT_EQ(got, er("00", "SB"));
    EXPECT_TRUE(s.ctrl().getSubMgr()->isSubscribed(0, kSubDestIndex, 2));
    // The server has to let go of descriptor 0 before the saved input is put back there, or it
    // would go on serving the process's own input.
    s.ctrl().getReceiveServer().deleteClient(0);
    ::dup2(saved, 0);
    ::close(saved);
    plat::closeSocket(p.client);
}

TEST(RCLRemoteAuxCtrl, BkOptionsChangeTheClientsSettings) {
    Server s;
    const int c = s.connect();
    ASSERT_GE(c, 0);
    EXPECT_EQ(s.ask(c, "BK\tE", "\x04"), frame("KB\tE\tON\t"));
    EXPECT_EQ(s.ask(c, "BK\tI\t3C", "\x04"), frame("KB\tI\t3C\t"));
    // The interval is sent in hex: 3C is 60.
    EXPECT_EQ(s.ctrl().getReceiveServer().getRefreshRate(0), 60u);
    // BK f clears the flags named in its mask, and BK F reads them back: FFFF without 0004 leaves
    // FFFB.
    EXPECT_EQ(s.ask(c, "BK\tf\t0004", "\x04"), er("00", "BK"));
    EXPECT_EQ(s.ask(c, "BK\tF", "\x04"), frame("KB\tF\tFFFB\t"));
    EXPECT_EQ(s.ask(c, "BK\tN", "\x04"), frame("KB\tN\tFrame A\t"));
    EXPECT_EQ(s.ask(c, "BK\tR", "\x04"), frame("KB\tR\t12.3 build 4\t"));
    EXPECT_EQ(s.ask(c, "BK\tt", "\x04"), frame("KB\tt\tVantrel NP2.0\t"));
    // This option is answered by a single bare byte without a frame, so the wait is for that byte
    // and not for EOT.
    EXPECT_EQ(s.ask(c, "BK\t2", "\x06"), "\x06");
    EXPECT_EQ(s.ask(c, "BK\tE\tOFF", "\x04"), frame("KB\tE\tOFF\t"));
    // Echo off: a successful take is not acknowledged, an error is.
    EXPECT_EQ(s.askQuiet(c, frame("TD\tAux_02\tSrc_02")), "");
    // With echo off nothing confirms the take on the link, so the bus itself is read.
    EXPECT_EQ(s.bus(0, 1).getSourceFront(), 2);
    EXPECT_EQ(s.ask(c, "TD\tAux_99\tSrc_02", "\x04"), er("42", "TD"));
}

TEST(RCLRemoteAuxCtrl, AllDestinationStatusFollowsTheChangeFlags) {
    Server s;
    const int c = s.connect();
    ASSERT_GE(c, 0);
    // New clients start with every destination flagged.
    s.send(c, frame("QJ"));
    // The acknowledgement comes after the status messages and marks the end of the series.
    const std::string first = s.serveUntil(
        c, [](const std::string& g) { return has(g, "ER\t00\tQJ"); }, 10000);
    int groups = 0;
    for (const std::string& m : messages(first))
        groups += has(m, "JQ\t") ? 1 : 0;
    EXPECT_EQ(groups, 96);
    // The first query used up the flags, so with nothing changed only the acknowledgement comes
    // back.
    EXPECT_EQ(s.ask(c, "QJ", "\x04"), er("00", "QJ"));
    // After BK D, by name.
    EXPECT_EQ(s.ask(c, "TI\t0000\t0004", "\x04"), er("00", "TI"));
    // Flags every destination again, which is why Aux_96 is reported below although nothing was
    // taken to it.
    EXPECT_EQ(s.ask(c, "BK\tD", "\x04"), er("00", "BK"));
    s.send(c, frame("QD"));
    const std::string byName = s.serveUntil(
        c, [](const std::string& g) { return has(g, "ER\t00\tQD"); }, 10000);
    // The TI above gave no level, so all four levels hold Src_05 and fold into one group with map
    // 0000000F.
    EXPECT_TRUE(has(byName, "\x01N0DQ\tAux_01\t01\tN\tN\tSrc_05\t0000000F\t\t\t"));
    EXPECT_TRUE(has(byName, "DQ\tAux_96\t"));
}

}  // namespace rcl_remote_aux_ctrl_test

namespace rcl_remote_aux_ctrl_test {

// The server's thread may take a new client's first message the moment the
// client is in the table: the client's settings (its echo among them) must
// be in place by then, or the first command goes unanswered.
TEST(RCLRemoteAuxCtrl, AClientsFirstMessageIsAnsweredEvenWhenTheServerTakesItAtOnce) {
    Server s;
    CRCLReceiveServer& server = s.ctrl().getReceiveServer();
    // Each client comes to an empty table, so the serving thread is woken by
    // the add itself and reads at once.
    std::atomic<bool> stop{false};
    // Serves without pause beside the test thread, so a client may be read while addClient is
    // still running.
    std::thread serving([&] {
        while (!stop.load())
            server.servePass();
    });
    // The outcome depends on how the two threads interleave, so the add is repeated to give a bad
    // order many chances to show.
    constexpr int kClients = 25;
    int answered = 0;
    for (int i = 0; i < kClients; ++i) {
        rcltest::TcpPair p = rcltest::makePair();
        ASSERT_GE(p.server, 0);
        const std::string bytes = frame("BK");
        // Sent before the client is added, so the bytes are already waiting when the serving
        // thread first sees the socket.
        ASSERT_EQ(plat::sendStream(p.client, bytes.data(), static_cast<long>(bytes.size())),
                  static_cast<long>(bytes.size()));
        plat::SockAddrIn a{plat::kAfInet, plat::hostToNet16(4000), rcltest::ip("10.0.0.1")};
        ASSERT_GE(server.addClient(p.server, &a), 0) << i;
        std::string got;
        // Reads until EOT, giving up after 3 seconds of silence; an unanswered client then just
        // stays out of the count.
        while (!has(got, "\x04") && plat::waitReadable(p.client, 3000) == 1) {
            char buf[256];
            const long n = plat::recvStream(p.client, buf, sizeof buf);
            if (n <= 0)
                break;
            got.append(buf, static_cast<size_t>(n));
        }
        answered += got == er("00", "BK") ? 1 : 0;
        plat::closeSocket(p.client);
    }
    stop = true;
    // A last client wakes a pass that waits for one.
    ASSERT_GE(s.connect("10.0.0.2"), 0);
    // The thread holds a reference into s, so it must have ended before s is destroyed.
    serving.join();
    EXPECT_EQ(answered, kClients);
}

}  // namespace rcl_remote_aux_ctrl_test
