/*
 * Drives the editor protocol one step at a time against two fakes, a scripted line and a link that
 * records what reaches it. A test fills the script, run calls step until the script is empty, and
 * the checks read the returned state, the bytes sent and the commands queued. The connection state
 * is held by the caller: each step takes the current state and returns the next. Sent bytes pile
 * up across runs until a test clears them.
 */
#include "extctl/EditorProtocol.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace editor_protocol_test {

using Bytes = std::vector<uint8_t>;

// A scripted line: bytes, breaks, other errors and silences in order.
class Line : public CEditorLineIF {
public:
    enum Kind { kData, kBreak, kFault, kSilence };
    struct Entry {
        Kind kind;
        uint8_t byte;
    };
    void bytes(const Bytes& b) {
        for (uint8_t x : b)
            script.push_back({kData, x});
    }
    // Takes one script entry per call. An empty script reads as a timeout, so a step that asks for
    // more than was scripted sees a quiet line. The byte is written only for data.
    int readByte(uint8_t& byte, int timeoutMs) override {
        timeouts.push_back(timeoutMs);
        if (script.empty())
            return kTimeout;
        const Entry e = script.front();
        script.pop_front();
        switch (e.kind) {
            case kData:
                byte = e.byte;
                return kByte;
            case kBreak:
            case kFault:
                wasBreak = e.kind == kBreak;
                return kError;
            case kSilence:
                return kTimeout;
        }
        return kTimeout;
    }
    bool lastErrorWasBreak() override { return wasBreak; }
    void write(const uint8_t* data, std::size_t size) override {
        sent.insert(sent.end(), data, data + size);
    }
    std::deque<Entry> script;
    std::vector<int> timeouts;
    Bytes sent;
    bool wasBreak = false;
};

class Link : public CEditorLinkIF {
public:
    bool isEnabled() override { return enabled; }
    void setConnectedState(eEditorStateType s) override { state = s; }
    unsigned short getTimeCursorFields() override { return 0x0102; }
    unsigned short getDiskStatus(uint8_t address) override { return address == 0x1C ? 7 : 3; }
    void queueEditorCmd(const uint8_t* m, unsigned n) override { queued.emplace_back(m, m + n); }
    std::string getSoftwareVersion() override { return "V6.0.3"; }
    bool enabled = true;
    eEditorStateType state = kEditorOffline;
    std::vector<Bytes> queued;
};

class EditorProtocolTest : public testing::Test {
protected:
    // Runs passes until the script is used up.
    eEditorStateType run(eEditorStateType state = kEditorOnline) {
        // Each step must take at least one entry, or this loop never ends. With an empty script
        // the state comes back unchanged.
        while (!mLine.script.empty())
            state = mProtocol.step(state);
        return state;
    }
    // Both fakes stand before mProtocol because it is constructed from them, and members are built
    // in declaration order.
    Line mLine;
    Link mLink;
    CEditorProtocol mProtocol{mLink, mLine};
};

TEST_F(EditorProtocolTest, BreakThenZeroGoesOnlineAndThePublishedStateFollows) {
    mLine.bytes({'x'});
    mLine.script.push_back({Line::kBreak, 0});
    mLine.bytes({'1'});
    // One kAck answers all three entries: the 'x' before the break is ignored, and the '1' after
    // it leaves the state waiting.
    EXPECT_EQ(run(kEditorOffline), kEditorBreakReceived);
    EXPECT_EQ(mLine.sent, Bytes{CEditorProtocol::kAck});
    mLine.bytes({'0'});
    EXPECT_EQ(run(kEditorBreakReceived), kEditorOnline);
    EXPECT_EQ(mLink.state, kEditorOnline);
    EXPECT_EQ(mLine.sent, (Bytes{0x84, 0x84}));
    mLine.sent.clear();
    mLine.bytes({'7'});
    EXPECT_EQ(run(kEditorBreakReceived), kEditorOffline);
    EXPECT_EQ(mLine.sent, Bytes{0x85});
}

TEST_F(EditorProtocolTest, TheLinkAnswersItsOwnQueries) {
    // A message is a count, an address and a command, and the count leaves itself out: 0x02 covers
    // 0x00 and 'l'. A reply carries the command with its top bit set, so 'l' (0x6C) comes back as
    // 0xEC. The 0x09 opening the first reply counts 0x00, 0xEC, 0x08 and six version digits.
    mLine.bytes({0x02, 0x00, 'l'});
    mLine.bytes({0x02, 0x00, 'N'});
    mLine.bytes({0x02, 0x42, 'm'});
    mLine.bytes({0x02, 0x1C, 'm'});
    mLine.bytes({0x02, 0x00, '^'});
    EXPECT_EQ(run(), kEditorOnline);
    EXPECT_EQ(mLine.sent, (Bytes{0x09, 0x00, 0xEC, 0x08, '0',  '6',  '0',  '0', '0', '3',  //
                                 0x06, 0x0B, 0xCE, 0x01, 0x02, 0x00, 0x00,                 //
                                 0x04, 0x42, 0xED, 0x00, 0x03,                             //
                                 0x04, 0x1C, 0xED, 0x00, 0x07}));
    EXPECT_TRUE(mLink.queued.empty());
}

TEST_F(EditorProtocolTest, CommandsAreAcceptedAndQueuedWhole) {
    mLine.bytes({0x03, 0x20, 0xC0, 0x0C});
    run();
    EXPECT_EQ(mLine.sent, (Bytes{0x01, 0x80}));
    ASSERT_EQ(mLink.queued.size(), 1u);
    EXPECT_EQ(mLink.queued[0], (Bytes{0x03, 0x20, 0xC0, 0x0C}));
}

TEST_F(EditorProtocolTest, ShortMessagesAreDroppedWithoutReansweringTheLastQuery) {
    mLine.bytes({0x02, 0x00, 'N'});
    run();
    mLine.sent.clear();
    // A count of 0 has no address and a count of 1 has no command. Each gets its own 0x01 0x40,
    // and a leftover 'N' would show up as another time reply.
    mLine.bytes({0x00});
    mLine.bytes({0x01, 0x20});
    EXPECT_EQ(run(), kEditorOnline);
    EXPECT_EQ(mLine.sent, (Bytes{0x01, 0x40, 0x01, 0x40}));
    EXPECT_TRUE(mLink.queued.empty());
}

TEST_F(EditorProtocolTest, AMessageCutShortOrLostEndsInAnErrorNeverAHang) {
    // Silence after part of a message: protocol error, still online; the
    // next byte is a new count.
    mLine.bytes({0x04, 0x20, 0xC0});
    mLine.script.push_back({Line::kSilence, 0});
    EXPECT_EQ(run(), kEditorOnline);
    EXPECT_EQ(mLine.sent, (Bytes{0x01, 0x40}));
    // Entry 0 is the wait for the count, entry 1 the first wait inside the message.
    EXPECT_EQ(mLine.timeouts[1], CEditorProtocol::kByteTimeoutMs);
    // A peer that vanishes mid-message: NAK and offline.
    mLine.sent.clear();
    mLine.bytes({0x04, 0x20});
    mLine.script.push_back({Line::kFault, 0});
    EXPECT_EQ(run(), kEditorOffline);
    EXPECT_EQ(mLine.sent, Bytes{0x85});
    EXPECT_TRUE(mLink.queued.empty());
}

TEST_F(EditorProtocolTest, DisablingTheInterpreterDropsTheLink) {
    mLink.enabled = false;
    mLine.bytes({0x02, 0x00, 'N'});
    // Stepped once by hand, since run returns only when the script has been read to its end.
    EXPECT_EQ(mProtocol.step(kEditorOnline), kEditorOffline);
    EXPECT_EQ(mLink.state, kEditorOffline);
}

TEST(EditorVersion, TwoDigitsPerNumber) {
    EXPECT_EQ(CEditorProtocol::versionDigits("V6.0.3"), "060003");
    // Each number gives its last two digits, padded with a zero: 345 becomes 45, and 7b becomes 07
    // with the letter ignored.
    EXPECT_EQ(CEditorProtocol::versionDigits("V12.345.7b"), "124507");
}

}  // namespace editor_protocol_test
