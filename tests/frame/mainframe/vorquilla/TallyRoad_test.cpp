// Whole-program test of tally: a panel cuts a source to program and sees it
// go on air and off again; an Ethernet tally client on TCP 2012 from the
// address of connection 0 authenticates for both suites, takes the full
// packets and then updates of what changed, while a client from another
// address is closed; the tally settings go into the system configuration
// file and come back after a restart.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"
#include "tally/TallyTestClient.h"

namespace tally_road_test {

namespace fs = std::filesystem;
using namespace paneltest;
using framesim::FrameSim;
using framesim::readText;

namespace {

constexpr unsigned kPIDBusSourceFront = 4170;
constexpr unsigned kPIDSourceOnAir = 4861;
constexpr unsigned kPIDClipStoreSelect = 4847;
constexpr unsigned kPIDETallyEnabled = 6571;
constexpr unsigned kPIDETallyConnectionState = 6572;
constexpr unsigned kPIDETallySubscriptionState = 6573;
constexpr unsigned kPIDETallyIpAddress = 6574;
constexpr unsigned kTypeUInt16 = 2;
constexpr unsigned kTypeUInt32 = 3;
constexpr unsigned kTypeState = 18;
constexpr unsigned short kTallyPort = 2012;
// The simulated chassis has no input boards, so inputs 1 to 300 never reach
// a bus: the cut takes the white signal (logical 741, engineering 303) and
// back to black (740).
constexpr unsigned kWhiteAlias = 741;
constexpr unsigned kBlackAlias = 740;
constexpr unsigned kWhite = 303;
// 127.0.0.1 with its first octet in the lowest byte.
constexpr unsigned long kLoopback = 0x0100007F;

unsigned long pgmBkgdA() {
    return CDeviceID(kLogicalMEPGM, static_cast<BkgdIDType>(0), static_cast<eEMemLevel>(0)).getID();
}
unsigned long source(unsigned n) {
    return CDeviceID(CSourceID(static_cast<unsigned short>(n))).getID();
}
unsigned long connection(unsigned n) {
    return CDeviceID(static_cast<eEthernetTallyID>(n)).getID();
}
unsigned long clipStoreChannel(int aux, int channel) {
    return CDeviceID(static_cast<eAuxBusClipStoreSelect>(0),
                     static_cast<AuxVideoVideoKeyBusIDType>(aux),
                     static_cast<eClipStoreChannelID>(channel), static_cast<SuiteIDType>(0))
        .getID();
}
Bytes u32Issue(unsigned pid, unsigned long did, unsigned long v) {
    Bytes value;
    put32(value, v);
    return issueOf(pid, did, kTypeUInt32, value);
}

class FrameSimTally : public framesim::FrameSimPanelDiskTest {
protected:
    // Takes what the client is sent (keeping the panel served) until it
    // holds `what` times times, or the peer closed, or ms passed.
    bool clientSees(FrameSim& sim, talltest::Client& client, const std::string& what,
                    size_t times = 1, int ms = 60000) {
        bool open = true;
        served(
            sim,
            [&] {
                open = open && client.read(5);
                return !open || talltest::count(client.mText, what) >= times;
            },
            ms);
        return talltest::count(client.mText, what) >= times;
    }
    // One subscription: a later one of the same request takes its place.
    void subscribe(std::vector<Entry> entries = {}) {
        for (unsigned pid : {kPIDETallyEnabled, kPIDETallyIpAddress, kPIDETallyConnectionState,
                             kPIDETallySubscriptionState})
            entries.push_back({pid, 0, connection(0)});
        send(subscribeMsg(3, 0x0102, 0x0002, entries));
    }
};

}  // namespace

TEST_F(FrameSimTally, OnAirSourcesEthernetClientsAndTheSavedSettings) {
    const fs::path sysConfig = fs::path(mDisk) / "V_FRAME" / "boot1" / "NV" / "SysConfg.nva";
    {
        FrameSim sim(mDisk, {}, framesim::fastNvPolls());
        ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "TallyPanel"));
        ASSERT_NO_FATAL_FAILURE(waitForSaves(sim));
        subscribe({{kPIDSourceOnAir, 0, source(kWhite)}, {kPIDBusSourceFront, 0, pgmBkgdA()}});
        ASSERT_NE(seen(sim, boolIssue(kPIDSourceOnAir, source(kWhite), false)), std::string::npos)
            << mIssued.hex(0);

        // Connection 0 admits this host.
        send(setMsg32(kPIDETallyIpAddress, kTypeUInt32, connection(0), kLoopback));
        send(setBoolMsg(kPIDETallyEnabled, connection(0), true));
        ASSERT_NE(seen(sim, boolIssue(kPIDETallyEnabled, connection(0), true)), std::string::npos)
            << mIssued.hex(0);
        ASSERT_NE(seen(sim, u32Issue(kPIDETallyIpAddress, connection(0), kLoopback)),
                  std::string::npos);

        talltest::Client client;
        ASSERT_TRUE(client.connect(kTallyPort)) << sim.out();
        ASSERT_NE(seen(sim, issue16(kPIDETallyConnectionState, connection(0), kTypeState, 1)),
                  std::string::npos)
            << mIssued.hex(0) << sim.out();
        size_t mark = mIssued.size();
        client.send(talltest::kAuthAll);
        ASSERT_TRUE(clientSees(sim, client, "</VPEInputContribution></ETP>\n", 2)) << client.mText;
        EXPECT_EQ(
            client.mText.find("<ETP> <Authentication>\n<Protocol>TM Ethernet Tally</Protocol>\n"
                              "<Version>1.0</Version>\n"),
            0u)
            << client.mText;
        EXPECT_NE(client.mText.find("<ETP><SetComplete/></ETP>\n"), std::string::npos);
        for (const char* packet :
             {"<ETP> <Configuration>\n<Type>FULL</Type>\n", "<ETP><EngineeringSourceMap>\n",
              "<ETP><LogicalSourceMap Suite=\"", "<ETP><VPEOutputContribution Suite=\"",
              "<ETP><OutputTally"})
            EXPECT_NE(client.mText.find(packet), std::string::npos) << packet;
        EXPECT_EQ(talltest::count(client.mText, "<ETP><LogicalSourceMap Suite=\""), 2u);
        ASSERT_NE(
            seen(sim, issue16(kPIDETallySubscriptionState, connection(0), kTypeState, 3), mark),
            std::string::npos)
            << mIssued.hex(mark);

        // The cut: on air once, then off air once.
        const size_t before = client.mText.size();
        mark = mIssued.size();
        send(setMsg(kPIDBusSourceFront, kTypeUInt16, pgmBkgdA(), kWhiteAlias));
        ASSERT_NE(seen(sim, boolIssue(kPIDSourceOnAir, source(kWhite), true), mark),
                  std::string::npos)
            << mIssued.hex(mark);
        ASSERT_TRUE(clientSees(sim, client, "<Type>Update</Type>")) << client.mText.substr(before);
        send(setMsg(kPIDBusSourceFront, kTypeUInt16, pgmBkgdA(), kBlackAlias));
        const size_t off = seen(sim, boolIssue(kPIDSourceOnAir, source(kWhite), false), mark);
        ASSERT_NE(off, std::string::npos) << mIssued.hex(mark);
        const size_t on = mIssued.find(boolIssue(kPIDSourceOnAir, source(kWhite), true), mark);
        EXPECT_EQ(mIssued.find(boolIssue(kPIDSourceOnAir, source(kWhite), true), on + 1),
                  std::string::npos);
        EXPECT_LT(on, off);
        // Updates carry only what changed: no full packet again.
        EXPECT_EQ(client.mText.find("<Type>FULL</Type>", before), std::string::npos)
            << client.mText.substr(before);
        EXPECT_EQ(client.mText.find("<Type>Full</Type>", before), std::string::npos);

        // A client from another address is closed.
        const size_t out = sim.out().size();
        talltest::Client stranger("127.0.0.2");
        ASSERT_TRUE(stranger.connect(kTallyPort));
        EXPECT_TRUE(
            sim.waitFor("ETally Ip Address not in list: 0x200007f DISCONNECTING!", out, 30000))
            << sim.out().substr(out);
        EXPECT_FALSE(clientSees(sim, stranger, "<ETP>", 1, 5000));

        // A change of the system configuration writes its file, tally
        // section and all.
        send(setMsg(kPIDClipStoreSelect, kTypeUInt16, clipStoreChannel(3, 2), 1));
        ASSERT_TRUE(served(
            sim,
            [&] {
                const std::string text = readText(sysConfig);
                return text.find("\"AuxBusIsPair\" datatype=\"Bool\">true<") != std::string::npos &&
                       text.find("<TallyMgr ID=\"1\"") != std::string::npos;
            },
            60000))
            << readText(sysConfig);
        // Sections holding only defaults are pruned by the file layer.
        const std::string text = readText(sysConfig);
        for (const char* section :
             {"<TallyCalc ID=\"1\"", "<TallyCalc ID=\"6\"", "<EthernetTallyMgr ID=\"1\"",
              "<EthernetTallyConnection ID=\"0\"",
              "<param name=\"ETallyIpAddress\" datatype=\"UInt32\">16777343<"})
            EXPECT_NE(text.find(section), std::string::npos) << section << text;
        EXPECT_TRUE(sim.alive());
        sim.kill();
    }
    newPanel();
    FrameSim sim(mDisk, {}, framesim::fastNvPolls());
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "TallyPanel"));
    ASSERT_NO_FATAL_FAILURE(waitForSaves(sim));
    subscribe();
    EXPECT_NE(seen(sim, boolIssue(kPIDETallyEnabled, connection(0), true)), std::string::npos)
        << mIssued.hex(0);
    EXPECT_NE(seen(sim, u32Issue(kPIDETallyIpAddress, connection(0), kLoopback)),
              std::string::npos);
    EXPECT_TRUE(sim.alive());
}

}  // namespace tally_road_test
