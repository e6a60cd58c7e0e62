/*
 * Feeds framed byte blocks straight to the interpreter of a singleton logical router and reads the
 * effect back from the router's message state, names and change flags. The fixture creates that
 * router before each test and destroys it afterwards, so sequence state doesn't carry over. Tests
 * of the startup sequence call firstMessage first, because a reply counts only against the request
 * the current state waits for. The other tests call the name check, the senders and the status
 * parser directly.
 */
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RouterInterpreter.h"

#include <gtest/gtest.h>

#include <string>

#include "RCLTestSupport.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/LogicalRouter.h"

namespace router_interpreter_test {

using rcltest::frame;

class RouterInterpreter : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CLogicalRouter::createInstance(CDeviceID(), nullptr, nullptr));
        mpRouter = CLogicalRouter::getInstance();
    }
    void TearDown() override { CLogicalRouter::destroyInstance(); }
    bool feed(const std::string& bytes) {
        // The copy gives processBlock a writable buffer for this call, so the caller's const
        // string can't be changed through it.
        std::string copy = bytes;
        return mpRouter->getInterpreter().processBlock(copy.data(), static_cast<int>(copy.size()));
    }
    CLogicalRouter* mpRouter = nullptr;
};

TEST_F(RouterInterpreter, OnlyTheReplyToTheOutstandingRequestAdvancesTheSequence) {
    mpRouter->firstMessage();
    ASSERT_EQ(mpRouter->getMessageState(), CLogicalRouter::kEnablingAck);
    // A panel's take acknowledged meanwhile, and a reply with a checksum
    // that is no hex: neither is the enable's reply.
    EXPECT_TRUE(feed(frame("ER\t00\tTD\t")));
    // The bad checksum still yields true, so the result doesn't tell whether a message was acted
    // on; only the unchanged state shows that.
    EXPECT_TRUE(feed(rcltest::frameWithSum("KB\tE\tON\t", "ZZ")));
    EXPECT_EQ(mpRouter->getMessageState(), CLogicalRouter::kEnablingAck);
    EXPECT_TRUE(feed(frame("KB\tE\tON\t")));
    EXPECT_EQ(mpRouter->getMessageState(), CLogicalRouter::kInitializingSrcNames);

    // A names reply in two messages: both add, the last completes.
    // The sequence character is under the checksum: the first part is
    // framed by hand with '1'.
    const std::string part2 = frame("NQ\tS\t01\tCam 1\tN\t0000000F\t");
    std::string seq1 = "\x01N1NQ\tS\t02\tSrc_10\tN\t0000000F\tSrc_2\tN\t0000000F\t";
    // The sum covers everything after SOH, hence the start at offset 1 and one byte less. It is
    // taken before its own two digits are appended.
    const int sum =
        CRCLMessage::checksum(static_cast<int>(seq1.size() - 1), seq1.data() + 1) & 0xFF;
    seq1 += CRCLMessage::byte2hex(static_cast<unsigned char>(sum))[0];
    seq1 += CRCLMessage::byte2hex(static_cast<unsigned char>(sum))[1];
    seq1 += '\x04';
    EXPECT_TRUE(feed(seq1));
    EXPECT_EQ(mpRouter->getMessageState(), CLogicalRouter::kInitializingSrcNames);
    EXPECT_TRUE(feed(part2));
    EXPECT_EQ(mpRouter->getMessageState(), CLogicalRouter::kInitializingDstNames);
    // Names come back sorted, not in order of arrival: Cam 1 came last yet leads, and Src_2
    // precedes Src_10, which plain character order would reverse.
    const std::vector<std::string> names = mpRouter->copyNames(true);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "Cam 1");
    EXPECT_EQ(names[1], "Src_2");
    EXPECT_EQ(names[2], "Src_10");

    // A reply with count 00 still completes its step, so a router without destinations doesn't
    // stall the sequence.
    EXPECT_TRUE(feed(frame("NQ\tD\t00\t")));
    EXPECT_EQ(mpRouter->getMessageState(), CLogicalRouter::kForceDestStatus);
    EXPECT_TRUE(feed(frame("ER\t00\tQD\t")));
    EXPECT_EQ(mpRouter->getMessageState(), CLogicalRouter::kForceDestStatus);
    // The same acknowledgement is fed twice and moves one state each time, since its meaning
    // depends on the request outstanding.
    EXPECT_TRUE(feed(frame("ER\t00\tBK\t")));
    EXPECT_EQ(mpRouter->getMessageState(), CLogicalRouter::kResettingBkFlags);
    EXPECT_TRUE(feed(frame("ER\t00\tBK\t")));
    EXPECT_EQ(mpRouter->getMessageState(), CLogicalRouter::kPollingIdle);

    // The names-change reply sets the flags it reports.
    mpRouter->thisMessage(CLogicalRouter::kPollingSrcNames);
    EXPECT_TRUE(feed(frame("KB\tF\t0014\t")));
    EXPECT_TRUE(mpRouter->isSrcListChanged());
    EXPECT_TRUE(mpRouter->isDstListChanged());
    EXPECT_EQ(mpRouter->getMessageState(), CLogicalRouter::kPollingIdle);
}

TEST_F(RouterInterpreter, AStreamWithoutEotIsDiscardedAndTheLinkResynchronises) {
    CRouterInterpreter& in = mpRouter->getInterpreter();
    mpRouter->firstMessage();
    // 1500 bytes of one message that never ends, in receive-sized blocks.
    const std::string start = "\x01N0KB\tE\t";
    std::string endless = start + std::string(1500 - start.size(), 'A');
    // The blocks are 512, 512 and 476 bytes. Each is accepted, but what is held must stay within
    // kHoldBytes however long the message runs.
    for (size_t at = 0; at < endless.size(); at += 512) {
        EXPECT_TRUE(feed(endless.substr(at, 512)));
        EXPECT_LE(in.getHoldLength(), CRouterInterpreter::kHoldBytes);
    }
    EXPECT_EQ(mpRouter->getMessageState(), CLogicalRouter::kEnablingAck);
    // The next SOH starts afresh; a message split over two blocks is held
    // and completed.
    const std::string reply = frame("KB\tE\tON\t");
    // AAAA still belongs to the endless message, so it is skipped and the block counts as good,
    // unlike the xyz block below.
    EXPECT_TRUE(feed(std::string("AAAA") + reply.substr(0, 5)));
    EXPECT_TRUE(feed(reply.substr(5)));
    EXPECT_EQ(mpRouter->getMessageState(), CLogicalRouter::kInitializingSrcNames);
    // A block that starts with no SOH while nothing is held is a stream
    // error.
    EXPECT_FALSE(feed("xyz" + frame("NQ\tS\t00\t")));
    EXPECT_EQ(mpRouter->getMessageState(), CLogicalRouter::kInitializingSrcNames);
}

TEST_F(RouterInterpreter, NamesThatWouldBreakACommandAreRefused) {
    CRouterInterpreter& in = mpRouter->getInterpreter();
    // A tab separates fields and 0x01 and 0x04 frame a message, so each would break the command
    // up. Nine characters is one over the limit, as the eight-letter name below passes.
    for (const std::string& bad : {std::string("A\tB"), std::string("A\x01"), std::string("A\x04"),
                                   std::string("ABCDEFGHI"), std::string()}) {
        EXPECT_FALSE(CRouterInterpreter::isValidName(bad));
        EXPECT_FALSE(in.sendRequestDestTake(bad, "SRC1"));
        EXPECT_FALSE(in.sendRequestDestTake("DST1", bad));
        EXPECT_FALSE(in.sendDestProtect(bad));
        EXPECT_FALSE(in.sendDestUnprotect(bad));
        EXPECT_FALSE(in.sendQueryDestStatus(bad));
    }
    EXPECT_TRUE(CRouterInterpreter::isValidName("ABCDEFGH"));
    EXPECT_EQ(CRouterInterpreter::hexToByte('Z'), -1);
    EXPECT_EQ(CRouterInterpreter::hexToByte('e'), 14);
}

TEST_F(RouterInterpreter, DestinationStatusReadsTheFirstEntry) {
    CRouterInterpreter& in = mpRouter->getInterpreter();
    DstStatus st{};
    // With count 00 there is no entry to read, and the parser fills in defaults instead of
    // failing.
    ASSERT_TRUE(in.parseDestinationStatus("\tDST1\t00\t", st));
    EXPECT_STREQ(st.source, "No Src");
    EXPECT_STREQ(st.levelMap, "00000001");
    EXPECT_FALSE(st.isProtected);
    // Two entries are given and the first wins: Src_05 with map 00000003, not Src_06 with
    // 0000000C.
    ASSERT_TRUE(in.parseDestinationStatus(
        "\tAux_01\t02\tP\tN\tSrc_05\t00000003\t0A000001\t\tN\tN\tSrc_06\t0000000C\t\t\t", st));
    EXPECT_STREQ(st.destination, "Aux_01");
    EXPECT_STREQ(st.source, "Src_05");
    EXPECT_STREQ(st.levelMap, "00000003");
    EXPECT_TRUE(st.isProtected);
    // The count promises one entry but the text ends before it, so parsing fails.
    EXPECT_FALSE(in.parseDestinationStatus("\tAux_01\t01\tP\t", st));
}

}  // namespace router_interpreter_test
