// The AMP driver over TCP against a fake server on the loopback: the
// channel attach and its refusals, commands as "CMDS" text, reply framing,
// clip and folder lists, loads with a folder part, bad reply text and a
// peer that vanishes, name limits, and the guards of cues and clip data.
#include "protocols/AMPEthernetClient.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "FakeAmpServer.h"

namespace amp_ethernet_test {
namespace {

using Bytes = FakeAmpServer::Bytes;

// Records what the client reports, each callback under the one lock, for the tests to look at once
// the client call has returned. The callbacks with empty bodies are those no test here examines.
class Owner : public CProtocolOwnerIF {
public:
    void notifyXportMode(uint32_t m) override {
        std::lock_guard<std::mutex> g(lock);
        modes.push_back(m);
    }
    void notifyStatus(const CSourceDeviceStatus& s) override {
        std::lock_guard<std::mutex> g(lock);
        statuses.push_back(s.word());
    }
    void notify(std::string&, bool) override {}
    void notifyTime(CTimeCode, unsigned long v) override {
        std::lock_guard<std::mutex> g(lock);
        times.push_back(v);
    }
    void ProtocolDisable() override {
        std::lock_guard<std::mutex> g(lock);
        ++disables;
    }
    void RefreshClipNameDisplay(const char*) override {}
    void refreshClipList() override {}
    void refreshClipListAndFolderList() override {}
    void folderListDone() override {}
    void notifyAvailStatusChange(int) override {}
    void notifyTimeCodeChange(CTimeCode) override {}
    void setInPointAndOutPoint(unsigned long in, unsigned long out) override {
        std::lock_guard<std::mutex> g(lock);
        marks.emplace_back(in, out);
    }
    void notifyMachineCtrlResult(unsigned short, unsigned short) override {}
    void notifyClipListChange(const std::vector<std::string>& l) override {
        std::lock_guard<std::mutex> g(lock);
        clipLists.push_back(l);
    }
    void addToFolderList(const std::list<std::string>& l, bool done) override {
        std::lock_guard<std::mutex> g(lock);
        // Lists handed over before the last call are dropped, so folders holds what came with done
        // set.
        if (done)
            folders = l;
    }
    void setStatusMessage(const std::string& t, int) override {
        std::lock_guard<std::mutex> g(lock);
        texts.push_back(t);
    }

    std::mutex lock;
    std::vector<uint32_t> modes;
    std::vector<uint32_t> statuses;
    std::vector<unsigned long> times;
    std::vector<std::pair<unsigned long, unsigned long>> marks;
    std::vector<std::vector<std::string>> clipLists;
    std::list<std::string> folders;
    std::vector<std::string> texts;
    int disables = 0;
};

// Member order matters: the server's handler uses model, and the client is given owner and the
// server's address. Destruction runs backwards, so the client goes while all of them still exist.
struct AmpEthernetTest : ::testing::Test {
    AmpChannelModel model;
    FakeAmpServer server{[this](const Bytes& c) { return model.reply(c); }};
    Owner owner;
    CProtocolDebugFlags flags{1ul << CProtocolDebugFlags::kErrors};
    std::unique_ptr<CAMPEthernetClient> client;

    void SetUp() override {
        ASSERT_NE(server.port(), 0u);
        client = std::make_unique<CAMPEthernetClient>(&owner, 3, "SRV", "Vtr1", "",
                                                      server.address(), 4, flags);
        // The fake server's port is known only at run time, so it has to be set before the first
        // connection.
        client->setTcpPort(server.port());
    }
    // A failed ASSERT in a helper leaves only the helper; the test that called it goes on.
    void connect() { ASSERT_TRUE(client->makeConnection()); }
};

TEST_F(AmpEthernetTest, AttachesItsChannelAndSendsCommandsAsHexText) {
    connect();
    // The four digits after the tag count the characters that follow: 204Vtr1 has 7. In the same
    // way the three bytes 61 20 0f travel as 6 hex digits, and STOP carries none.
    EXPECT_TRUE(server.waitForLine("CRAT0007204Vtr1\n"));
    EXPECT_EQ(owner.texts.front(), "Chan SRV-1 (device 3) Connected to AMP Server");
    client->getStatus();
    EXPECT_TRUE(server.waitForLine("CMDS000661200f\n"));
    client->setPlay();
    EXPECT_TRUE(server.waitForLine("CMDS00042001\n"));
    // 15 status bytes: stopped, cued, media present.
    ASSERT_FALSE(owner.modes.empty());
    // The mode comes from the status reply; sending play does not by itself report a playing
    // transport.
    EXPECT_EQ(owner.modes.back(), static_cast<uint32_t>(kXportStop));
    EXPECT_EQ(client->getRetryCount(), 0u);
    client->removeConnection();
    EXPECT_TRUE(server.waitForLine("STOP0000\n"));
}

TEST_F(AmpEthernetTest, RefusedAttachesLeaveTheChannelOffLine) {
    for (const char* answer : {"1111", "2222"}) {
        server.setAttachAnswer(answer);
        EXPECT_FALSE(client->makeConnection()) << answer;
        EXPECT_EQ(owner.texts.back(), "Chan SRV-1 (device 3) Failed to connect to AMP Server");
        CSourceDeviceStatus s;
        s = static_cast<unsigned long>(owner.statuses.back());
        EXPECT_TRUE(s.IsOffline());
        EXPECT_FALSE(client->isConnectedToAmpServer());
    }
    // One ProtocolDisable for each of the two refused attempts.
    EXPECT_EQ(owner.disables, 2);
}

TEST_F(AmpEthernetTest, ReplyFramingFollowsTheLengthRule) {
    connect();
    // A variable-length reply of 300 data bytes grows the buffer.
    Bytes big{0x82, 0x0F, 0x01, 0x2C};
    // The length bytes 01 2C make 300, and with the 4 bytes before the data the whole reply is
    // 304.
    big.resize(304, 'x');
    server.rawReply(FakeAmpServer::hex(big));
    amp::CCommand c(0xA0, 0x0F);
    EXPECT_EQ(client->exchange(c.data(), c.size()), 0);
    EXPECT_EQ(client->replyLength(), 304u);
    EXPECT_GE(client->reply().size(), 304u);
    // 22 12 is the fixed form in spite of its low nibble.
    server.rawReply("22120102");
    EXPECT_EQ(client->exchange(c.data(), c.size()), 0);
    // Two command bytes and two data bytes. Taken for the variable form, 01 02 would be a length
    // of 258 and the client would wait for data that never comes.
    EXPECT_EQ(client->replyLength(), 4u);
}

TEST_F(AmpEthernetTest, BadReplyTextAndAVanishedPeerAreFailedExchanges) {
    connect();
    amp::CCommand play(0x20, 0x01);
    // The g is not a hex digit, so the text cannot be turned into bytes.
    server.rawReply("1g01");
    EXPECT_EQ(client->ExecuteCmd(play), CAMPEthernetClientIF::kReceiveFailed);
    EXPECT_EQ(client->getRetryCount(), 1u);
    // Cut in the middle of a byte.
    server.rawReply("821600050");
    EXPECT_NE(client->ExecuteCmd(amp::CCommand(0xA0, 0x16)), 0);
    EXPECT_EQ(client->getRetryCount(), 2u);
    // The server closes while the frame sends: no signal, one more failure.
    server.closeAfterNext();
    EXPECT_NE(client->ExecuteCmd(play), 0);
    // The first write after a peer closes can still succeed; later ones fail, and by default raise
    // SIGPIPE, which would end the process. Hence several sends in a row.
    for (int i = 0; i < 3; ++i)
        client->ExecuteCmd(play);
    EXPECT_GT(client->getRetryCount(), 2u);
}

TEST_F(AmpEthernetTest, AClipListOfTwentyIsReadInBatchesOfEight) {
    connect();
    client->getClipList();
    EXPECT_TRUE(server.waitFor({0xA2, 0x14, 0x00, 0x00}));
    // The first clip comes from its own request, which leaves 19 of the 20: batches of 8, 8 and 3.
    EXPECT_EQ(server.count({0xA1, 0x15, 0x08}), 2u);
    EXPECT_EQ(server.count({0xA1, 0x15, 0x03}), 1u);
    ASSERT_FALSE(owner.clipLists.empty());
    EXPECT_EQ(owner.clipLists.back().size(), 20u);
    EXPECT_EQ(owner.clipLists.back().front(), "Story1");
}

TEST_F(AmpEthernetTest, EmptyNextClipBatchesEndTheList) {
    model.setEmptyBatches(true);
    connect();
    client->getClipList();
    // The first empty batch must end the reading, or a server that never delivers the promised
    // clips would be asked for ever. The one clip listed is that of the first request.
    EXPECT_EQ(server.count({0xA1, 0x15, 0x08}), 1u);
    ASSERT_FALSE(owner.clipLists.empty());
    EXPECT_EQ(owner.clipLists.back().size(), 1u);
}

TEST_F(AmpEthernetTest, NoClipsNotifiesAnEmptyList) {
    model.setClips(0);
    connect();
    client->getClipList();
    ASSERT_FALSE(owner.clipLists.empty());
    // The owner is told even when there is nothing to list, and the first clip is then not asked
    // for.
    EXPECT_TRUE(owner.clipLists.back().empty());
    EXPECT_EQ(server.count({0xA2, 0x14, 0x00, 0x00}), 0u);
}

TEST_F(AmpEthernetTest, ALoadWithAFolderPartLoadsTheFolderFirst) {
    connect();
    char name[] = "NEWS/Story1";
    client->setClipToBegin(name);
    const std::vector<Bytes> cmds = server.commands();
    // Two counts are nested: 00 06 covers the name's own count 00 04 and its four letters. In the
    // load below, 00 08 covers 00 06 and Story1.
    const Bytes folder{0xA2, 0x0E, 0x00, 0x06, 0x00, 0x04, 'N', 'E', 'W', 'S'};
    const Bytes load{0x4A, 0x14, 0x00, 0x08, 0x00, 0x06, 'S', 't', 'o', 'r', 'y', '1'};
    auto at = [&](const Bytes& b) {
        for (std::size_t i = 0; i < cmds.size(); ++i)
            if (cmds[i] == b)
                return static_cast<long>(i);
        return -1l;
    };
    // Both must be found before their order is compared, since -1 for a missing folder command
    // would pass as earlier.
    ASSERT_GE(at(folder), 0);
    ASSERT_GE(at(load), 0);
    EXPECT_LT(at(folder), at(load));
    EXPECT_EQ(client->getCurrentClipName(), "NEWS/Story1");

    char plain[] = "Story2";
    client->setClipToBegin(plain);
    // Still the one from the first load: a name without a folder part sends no folder command.
    EXPECT_EQ(server.count(folder), 1u);
}

TEST_F(AmpEthernetTest, LongNamesAreRefused) {
    connect();
    const std::string longName(200, 'F');
    Bytes reply{0x82, 0x0F, 0x00, 0x00, 0x00, 200};
    reply.insert(reply.end(), longName.begin(), longName.end());
    reply[2] = 0x00;
    // The two bytes of the name's count plus its 200 letters.
    reply[3] = 202;
    server.rawReply(FakeAmpServer::hex(reply));
    client->getCurrentFolder();
    EXPECT_EQ(client->getCurrentFolderName(), "");
    // A clip entry over 99 characters ends the batch; folders over 200 are skipped.
    Bytes clips{0x8A, 0x14, 0x00, 0x00, 0x00, 100};
    clips.insert(clips.end(), 100, 'C');
    clips.insert(clips.end(), {0x00, 0x02, 'O', 'K'});
    // The count leaves out the first 4 bytes: 2 + 100 + 4 = 106.
    clips[3] = static_cast<uint8_t>(clips.size() - 4);
    server.rawReply(FakeAmpServer::hex(clips));
    client->getNextClipName();
    EXPECT_EQ(server.count({0xA1, 0x15, 0x01}), 1u);
}

TEST_F(AmpEthernetTest, CueToTheEndOfAClipWithNoEndDoesNotUnderflow) {
    connect();
    // The cue to 0xFFFFFFFF stands for the clip's end. A length of 1000 leads to frame 499, which
    // is 1000 / 2 - 1; the same sum on a length of 0 would wrap round, so that cue goes out
    // without a timecode.
    client->setClipTimes(0, 0);
    client->setCue(0xFFFFFFFFul, false);
    EXPECT_TRUE(server.waitFor({0x20, 0x31}));
    client->setClipTimes(0, 1000);
    client->setCue(0xFFFFFFFFul, false);
    // Frame 499 of 30 non-drop: 00:00:16:19.
    EXPECT_TRUE(server.waitFor({0x24, 0x31, 0x19, 0x16, 0x00, 0x00}));
}

TEST_F(AmpEthernetTest, CopyAndStripeCountsMatchTheirFields) {
    connect();
    char from[] = "A/x1", to[] = "A/yy2", other[] = "B/yy2";
    client->setClipCopy(from, other, 1);
    // The two names lie in different folders, so the copy is dropped before even the folder
    // command is sent.
    EXPECT_EQ(server.count({0xA2, 0x0E, 0x00, 0x03, 0x00, 0x01, 'A'}), 0u);
    // The count 00 08 covers the byte 44, then each name behind a one-byte count: 1 + 3 + 4.
    client->setClipCopy(from, to, 1);
    EXPECT_TRUE(
        server.waitFor({0xAA, 0x19, 0x00, 0x08, 0x44, 0x02, 'x', '1', 0x03, 'y', 'y', '2'}));
    char stripe[] = "A/x1";
    client->setStripeTimeCode(stripe, 0);
    // Here the 8 is made up of four zero bytes, a two-byte count and the two letters of the name.
    EXPECT_TRUE(server.waitFor({0xAA, 0x2D, 0x00, 0x08, 0, 0, 0, 0, 0x00, 0x02, 'x', '1'}));
}

TEST_F(AmpEthernetTest, ClipDataOfNoDurationGivesAnOutPointAtItsStart) {
    connect();
    char name[] = "Story1";
    client->setClipToBegin(name);
    const Bytes clipData = [] {
        Bytes r{0x8A, 0x13, 0x00, 0x20};
        // 0x20 is 32 data bytes, 36 with the first four, all zero: the clip has no duration.
        r.resize(36, 0);
        r[25] = 0;  // NTSC
        return r;
    }();
    // Set only after the load, which the model answered. From here on the clip data and two
    // further requests get zero-filled replies, and everything else still goes to the model.
    server.setHandler([&](const Bytes& c) -> Bytes {
        if (c.size() >= 2 && c[0] == 0xAA && c[1] == 0x13)
            return clipData;
        if (c.size() >= 2 && c[0] == 0xA2 && (c[1] == 0x17 || c[1] == 0x25))
            return {0x84, c[1], 0x00, 0x00, 0x00, 0x00};
        return model.reply(c);
    });
    client->getCurrentClipData();
    ASSERT_FALSE(owner.marks.empty());
    EXPECT_EQ(owner.marks.back().first, 0u);
    // Taking one off a duration of 0 would wrap to a huge out point; it has to stay at the in
    // point.
    EXPECT_EQ(owner.marks.back().second, 0u);
}

TEST_F(AmpEthernetTest, FoldersAreReadUntilTheServerEndsTheList) {
    connect();
    client->getFolderList();
    EXPECT_EQ(owner.folders, std::list<std::string>{"NEWS"});
}

TEST_F(AmpEthernetTest, TimecodesWrapIntoALoopingClip) {
    // The clip starts at 100 and is 50 long, so 170 lies 70 past the start, and 70 % 50 = 20 gives
    // 120. A length of 0 cannot be divided by, so the value then comes back unchanged.
    client->setClipTimes(100, 50);
    EXPECT_EQ(client->wrapIntoClip(170), 120u);
    EXPECT_EQ(client->wrapIntoClip(120), 120u);
    client->setClipTimes(0, 0);
    EXPECT_EQ(client->wrapIntoClip(170), 170u);
}

}  // namespace
}  // namespace amp_ethernet_test
