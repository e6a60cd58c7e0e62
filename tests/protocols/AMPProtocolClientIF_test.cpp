// The AMP client base: channel numbers, the server registry and its gang
// IDs, clients that leave a ganged server, the enter-gang handshake, and the
// status-sense decode.
#include "protocols/AMPProtocolClientIF.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace amp_client_if_test {
namespace {

class Owner : public CProtocolOwnerIF {
public:
    void notifyXportMode(uint32_t m) override { modes.push_back(m); }
    void notifyStatus(const CSourceDeviceStatus& s) override { statuses.push_back(s.word()); }
    void notify(std::string&, bool) override {}
    void notifyTime(CTimeCode, unsigned long) override {}
    void ProtocolDisable() override {}
    void RefreshClipNameDisplay(const char*) override {}
    void refreshClipList() override {}
    void refreshClipListAndFolderList() override {}
    void folderListDone() override {}
    void notifyAvailStatusChange(int) override {}
    void notifyTimeCodeChange(CTimeCode) override {}
    void setInPointAndOutPoint(unsigned long, unsigned long) override {}
    void notifyMachineCtrlResult(unsigned short, unsigned short) override {}
    void notifyTimeCodeModeChange(unsigned short m) override { tcModes.push_back(m); }
    void setStatusMessage(const std::string& t, int) override { texts.push_back(t); }

    std::vector<uint32_t> modes;
    std::vector<uint32_t> statuses;
    std::vector<unsigned short> tcModes;
    std::vector<std::string> texts;
};

// A client whose server answers enter gang as the test says and reports
// the gang it was asked for.
class Client : public CAMPProtocolClientIF {
public:
    Client(Owner* o, unsigned short id, const char* channel, const char* server,
           CProtocolDebugFlags& f)
        : CAMPProtocolClientIF(o, id, f, "AMPTest", channel, 2) {
        setServerName(server);
    }
    bool sendEnterGang(uint8_t value, bool& refused, bool& notSupported) override {
        sent.push_back(value);
        refused = refuse;
        notSupported = refuseNotSupported;
        // A server that does not take the gang stays out of every gang.
        mGangStatus.store(answers ? value & 0x0F : 0);
        return true;
    }
    void getGangStatus() override {}
    void setGangInfo() override { ++gangInfos; }
    void setCue(unsigned long frames, bool) override {
        cues.push_back(frames);
        mServerMarksClearPending.store(false);
    }
    bool makeConnection() override { return true; }

    std::vector<uint8_t> sent;
    std::vector<unsigned long> cues;
    bool refuse = false;
    bool refuseNotSupported = false;
    bool answers = true;
    int gangInfos = 0;
};

struct ClientIFTest : ::testing::Test {
    Owner owner;
    CProtocolDebugFlags flags{1ul << CProtocolDebugFlags::kErrors};
};

TEST_F(ClientIFTest, ChannelNumbersComeFromVtrNames) {
    const std::vector<std::pair<const char*, unsigned short>> cases{
        {"Vtr1", 1}, {"Vtr8", 8}, {"Vtr9", 0}, {"Vtr0", 0}, {"Chan2", 0}, {"Vtr", 0}};
    for (const auto& [name, want] : cases) {
        Client c(&owner, 1, name, "S-names", flags);
        EXPECT_EQ(c.getChannelNumber(), want) << name;
    }
}

TEST_F(ClientIFTest, ChannelsOfOneServerShareAnEntryAndItsTwoGangIds) {
    {
        auto a = std::make_unique<Client>(&owner, 1, "Vtr1", "S-share", flags);
        auto b = std::make_unique<Client>(&owner, 2, "Vtr2", "S-share", flags);
        auto c = std::make_unique<Client>(&owner, 3, "Vtr3", "S-share", flags);
        EXPECT_EQ(a->assignServerGangId(), 1);
        EXPECT_EQ(b->assignServerGangId(), 2);
        EXPECT_EQ(c->assignServerGangId(), 0);
        a->releaseServerGangId(1);
        a->releaseServerGangId(0);
        a->releaseServerGangId(3);
        EXPECT_EQ(c->assignServerGangId(), 1);
        EXPECT_EQ(CAMPProtocolClientIF::registryChannelCount("S-share"), 3u);
        EXPECT_EQ(a->getChannelObject(2), b.get());
        a.reset();
        b.reset();
        EXPECT_EQ(CAMPProtocolClientIF::registryChannelCount("S-share"), 1u);
    }
    EXPECT_EQ(CAMPProtocolClientIF::registryServerID("S-share"), 0u);
    EXPECT_EQ(CAMPProtocolClientIF::registryChannelCount("S-share"), 0u);
}

TEST_F(ClientIFTest, ServerIdsStayUniqueAfterAServerLeaves) {
    auto first = std::make_unique<Client>(&owner, 1, "Vtr1", "S-first", flags);
    auto second = std::make_unique<Client>(&owner, 2, "Vtr1", "S-second", flags);
    first->assignServerGangId();
    second->assignServerGangId();
    const unsigned long idSecond = CAMPProtocolClientIF::registryServerID("S-second");
    first.reset();
    auto third = std::make_unique<Client>(&owner, 3, "Vtr1", "S-third", flags);
    third->assignServerGangId();
    const unsigned long idThird = CAMPProtocolClientIF::registryServerID("S-third");
    EXPECT_NE(idThird, 0u);
    EXPECT_NE(idThird, idSecond);
}

TEST_F(ClientIFTest, AChannelThatLeavesAGangedServerLeavesNoPointerBehind) {
    auto primary = std::make_unique<Client>(&owner, 1, "Vtr1", "S-gang", flags);
    auto other = std::make_unique<Client>(&owner, 2, "Vtr2", "S-gang", flags);
    primary->assignServerGangId();
    other->assignServerGangId();
    // Channels 1 and 2 ganged: the gang value is read as a channel set.
    primary->setGangID(3);
    ASSERT_EQ(primary->getCurrentGangID(), 3);
    EXPECT_EQ(primary->sent.front(), 0x83);
    other.reset();
    EXPECT_EQ(primary->getChannelObject(2), nullptr);
    // Clearing marks across the gang now finds no other channel.
    primary->resetServerMarks();
    EXPECT_EQ(primary->cues.size(), 1u);
    EXPECT_TRUE(primary->isGangSynced());
}

TEST_F(ClientIFTest, MarksAreClearedOnEveryGangedChannel) {
    auto a = std::make_unique<Client>(&owner, 1, "Vtr1", "S-marks", flags);
    auto b = std::make_unique<Client>(&owner, 2, "Vtr2", "S-marks", flags);
    a->assignServerGangId();
    b->assignServerGangId();
    a->setGangID(3);
    b->setGangID(3);
    // a is told to clear its marks: b is not in step until a has cued.
    a->queServerMarksClear();
    EXPECT_TRUE(a->isServerMarksClearPending());
    EXPECT_EQ(a->controlQueue().scan().mCode, kClientSendCue);
    EXPECT_FALSE(b->isGangSynced());
    a->setCue(0, false);
    EXPECT_TRUE(b->isGangSynced());
}

TEST_F(ClientIFTest, EnterGangRefusedOrUnansweredTurnsGangingOff) {
    Client c(&owner, 1, "Vtr1", "S-refuse", flags);
    c.refuse = true;
    c.refuseNotSupported = true;
    c.setGangID(2);
    EXPECT_FALSE(c.isServerGangingSupported());
    EXPECT_EQ(owner.texts.back(), "Ganging not supported on AMP Server");
    c.refuseNotSupported = false;
    c.setGangID(2);
    EXPECT_EQ(owner.texts.back(), "Ganging command returned NAK on AMP Server");
    EXPECT_EQ(c.sent.size(), 2u);

    c.refuse = false;
    c.answers = false;
    c.setGangID(2);
    EXPECT_EQ(owner.texts.back(), "Ganging command not supported on AMP Server");
    EXPECT_EQ(c.sent.size(), 3u);
    EXPECT_FALSE(c.isServerGangingSupported());

    c.answers = true;
    c.setGangID(2);
    EXPECT_TRUE(c.isServerGangingSupported());
    EXPECT_EQ(c.gangInfos, 1);
}

TEST_F(ClientIFTest, StatusDecodeTakesOnlyTheBytesGiven) {
    Client c(&owner, 1, "Vtr1", "S-status", flags);
    const unsigned char three[] = {0x00, 0x20, 0x01};
    c.DetermineStatusResponse(three, 3);
    CSourceDeviceStatus s;
    s = static_cast<unsigned long>(owner.statuses.back());
    EXPECT_FALSE(s.IsOffline());
    EXPECT_TRUE(s.IsClipCued());
    EXPECT_FALSE(s.IsNoMedia());
    EXPECT_TRUE(owner.tcModes.empty());
    EXPECT_EQ(owner.modes.back(), static_cast<uint32_t>(kXportStop));

    const std::vector<std::pair<unsigned char, unsigned short>> sources{
        {0x09, 8}, {0x18, 2}, {0x30, 4}, {0x20, 1}};
    for (const auto& [b13, want] : sources) {
        unsigned char all[15] = {0x01, 0, 0, 0x00, 0x30};
        all[13] = b13;
        c.DetermineStatusResponse(all, 15);
        ASSERT_FALSE(owner.tcModes.empty());
        EXPECT_EQ(owner.tcModes.back(), want) << int(b13);
    }
    s = static_cast<unsigned long>(owner.statuses.back());
    EXPECT_TRUE(s.IsOffline());
    EXPECT_TRUE(s.IsNoMedia());
    EXPECT_TRUE(s.IsLoopMode());
    EXPECT_TRUE(s.IsAudioMuted());
}

TEST_F(ClientIFTest, DeviceNameIsBoundedByTheReply) {
    Client c(&owner, 1, "Vtr1", "AMPNONAME", flags);
    const unsigned char cut[] = {0x82, 0x2C, 0x00, 0x09, 0x20, 'S', 'R', 'V'};
    EXPECT_TRUE(c.DetermineDeviceNameResponse(cut, sizeof cut));
    EXPECT_EQ(c.getServerName(), "SRV");
    const unsigned char other[] = {0x82, 0x2D, 0x00, 0x01, 0x01, 'X'};
    EXPECT_FALSE(c.DetermineDeviceNameResponse(other, sizeof other));
    EXPECT_EQ(c.getServerName(), "SRV");
}

}  // namespace
}  // namespace amp_client_if_test
