// Whole-program test of an AMP machine over TCP: machine 5 configured as a
// channel of an AMP server attaches to a fake server, announces the
// connection on the status line, is polled with "CMDS" texts, follows the
// panel's play, cue and load, reads the clip list in batches, and stays off
// line when the server refuses the channel. The serial drivers (AMP, Odetics
// and BVW) run the same way on pseudo-terminals.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "fileops/SuiteStatusIOCServices.h"
#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"
#include "platform/Socket.h"
#include "protocols/FakeAmpSerial.h"
#include "protocols/FakeAmpServer.h"

namespace amp_road_test {

using namespace paneltest;
using framesim::FrameSim;
using Command = FakeAmpServer::Bytes;

namespace {

constexpr unsigned kDeviceName = 4625;
constexpr unsigned kVtrIfProtocol = 4680;
constexpr unsigned kSerialPortNum = 4737;
constexpr unsigned kSerialPortTimecodeMode = 4740;
constexpr unsigned kCurrTimeCode = 4584;
constexpr unsigned kIPAddress = 5039;
constexpr unsigned kDeviceStatus = 4570;
constexpr unsigned kPresetClipName = 4583;
constexpr unsigned kDeviceTransportMode = 5038;
constexpr unsigned kStatusMessage = 4536;
constexpr unsigned kCurrentFieldTimeCode = 7021;
constexpr unsigned kPrimaryGangDevice = 4620;
constexpr unsigned kGangEnable = 4621;
constexpr unsigned kInt16 = 0;
constexpr unsigned kUInt16 = 2;
constexpr unsigned kUInt32 = 3;

constexpr unsigned kEIDPlay = 132;
constexpr unsigned kEIDTake = 118;
constexpr unsigned kEIDGoToBegin = 137;

constexpr unsigned long kLogical5 = 0x3E000052ul;
constexpr unsigned long kLogical6 = 0x3E000062ul;

unsigned long configOf(unsigned n) {
    return CDeviceID(static_cast<eExternalDeviceType>(8), CInstanceID(n)).getID();
}
unsigned long config5() {
    return configOf(5);
}

Bytes eventWithReturn(unsigned long did, unsigned eid, unsigned returnID) {
    Bytes body;
    put16(body, eid);
    put16(body, 0);
    put32(body, did);
    return cpi(5, body, returnID);
}

class FrameSimAmp : public framesim::FrameSimPanelDiskTest {
protected:
    void subscribe() {
        const unsigned long suiteState = CSuiteStatusIOCServices::suiteStateDID().getID();
        send(subscribeMsg(3, 0x0102, 0x0001,
                          {{kDeviceTransportMode, 0, kLogical5},
                           {kDeviceStatus, 0, kLogical5},
                           {kPresetClipName, 0, kLogical5},
                           {kCurrTimeCode, 0, kLogical5},
                           {kStatusMessage, 0, suiteState}}));
    }
    // Machine 5 as channel 2 of server "SRV", AMP over TCP.
    void configure() {
        send(setTextMsg(kDeviceName, config5(), "SRV-2"));
        send(setMsg(kVtrIfProtocol, kInt16, config5(), 6));
        send(setMsg(kSerialPortTimecodeMode, kInt16, config5(), 1));
        send(setMsg32(kIPAddress, kUInt32, config5(), plat::inetAddr("127.0.0.2")));
    }
    void refused(const char* answer) {
        AmpChannelModel model;
        FakeAmpServer fake([&](const Command& c) { return model.reply(c); }, "127.0.0.2", 3811);
        ASSERT_EQ(fake.port(), 3811u);
        fake.setAttachAnswer(answer);
        FrameSim sim(mDisk);
        startAndConnect(sim, "AmpPanel");
        subscribe();
        configure();
        ASSERT_TRUE(sawLine(sim, fake, "CRAT0007204Vtr2\n", 60000)) << sim.out();
        EXPECT_NE(seenText(sim, "Chan SRV-2 (device 5) Failed to connect to AMP Server"),
                  std::string::npos)
            << answer << sim.out();
        EXPECT_TRUE(fake.commands().empty()) << answer;
        EXPECT_TRUE(sim.alive());
    }
    bool saw(FrameSim& sim, FakeAmpServer& fake, const Command& c, int ms = 30000) {
        return served(
            sim, [&] { return fake.waitFor(c, 0); }, ms);
    }
    bool sawLine(FrameSim& sim, FakeAmpServer& fake, const std::string& l, int ms = 30000) {
        return served(
            sim, [&] { return fake.waitForLine(l, 0); }, ms);
    }
};

}  // namespace

TEST_F(FrameSimAmp, AnEthernetChannelConnectsIsPolledAndFollowsThePanel) {
    AmpChannelModel model;
    FakeAmpServer fake([&](const Command& c) { return model.reply(c); }, "127.0.0.2", 3811);
    ASSERT_EQ(fake.port(), 3811u);
    FrameSim sim(mDisk);
    startAndConnect(sim, "AmpPanel");
    subscribe();
    configure();

    ASSERT_TRUE(sawLine(sim, fake, "CRAT0007204Vtr2\n", 60000)) << sim.out();
    EXPECT_NE(seenText(sim, "Chan SRV-2 (device 5) Connected to AMP Server"), std::string::npos)
        << sim.out();
    EXPECT_TRUE(sawLine(sim, fake, "CMDS000661200f\n")) << sim.out();
    // Stopped, as the server's status says.
    EXPECT_NE(seen(sim, issue16(kDeviceTransportMode, kLogical5, kUInt16, 2)), std::string::npos)
        << mIssued.hex(0) << sim.out();

    // The clip list: the first name, then batches of 8, 8 and 3.
    EXPECT_TRUE(saw(sim, fake, {0xA2, 0x14, 0x00, 0x00})) << sim.out();
    EXPECT_TRUE(saw(sim, fake, {0xA1, 0x15, 0x03})) << sim.out();
    EXPECT_EQ(fake.count({0xA1, 0x15, 0x08}) % 2, 0u);

    // Play, and the status that follows shows it.
    size_t mark = mIssued.size();
    send(eventWithReturn(kLogical5, kEIDPlay, 3));
    EXPECT_TRUE(saw(sim, fake, {0x20, 0x01})) << sim.out();
    EXPECT_NE(seen(sim, issue16(kDeviceTransportMode, kLogical5, kUInt16, 1), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();

    // A cue to the start of the clip.
    send(eventWithReturn(kLogical5, kEIDGoToBegin, 3));
    EXPECT_TRUE(saw(sim, fake, {0x20, 0x31})) << sim.out();

    // A load of a clip in a folder: the folder, then the clip.
    send(setTextMsg(kPresetClipName, kLogical5, "NEWS/Story1"));
    send(eventWithReturn(kLogical5, kEIDTake, 3));
    EXPECT_TRUE(saw(sim, fake, {0xA2, 0x0E, 0x00, 0x06, 0x00, 0x04, 'N', 'E', 'W', 'S'}))
        << sim.out();
    EXPECT_TRUE(saw(sim, fake, {0x4A, 0x14, 0x00, 0x08, 0x00, 0x06, 'S', 't', 'o', 'r', 'y', '1'}))
        << sim.out();
    EXPECT_TRUE(sim.alive());
}

TEST_F(FrameSimAmp, ARefusedChannelLeavesTheMachineOffLine) {
    refused("1111");
}

TEST_F(FrameSimAmp, AChannelRefusedTheOtherWayLeavesTheMachineOffLine) {
    refused("2222");
}

// A channel on a serial line that plays at 00:00:10:00 once told to.
class SerialChannel {
public:
    FakeAmpSerial::Handler handler() {
        return [this](const Command& f) -> Command {
            if (f.size() >= 2 && f[0] == 0x61 && f[1] == 0x20)
                return {0x75, 0x20, 0x00, static_cast<uint8_t>(mPlaying ? 0x01 : 0x20),
                        0x01, 0x01, 0x00};
            if (f.size() >= 2 && f[0] == 0x61 && f[1] == 0x0C)
                return {0x74, 0x04, 0x00, 0x10, 0x00, 0x00};
            if (f.size() >= 2 && f[0] == 0x00 && f[1] == 0x11)
                return {0x12, 0x11, 0x00, 0x02};
            if (f.size() >= 2 && f[0] == 0xA0 && f[1] == 0x33)
                return {0x71, 0x33, mGang.load()};
            if (f.size() >= 3 && f[0] == 0xA1 && f[1] == 0x32)
                mGang = f[2] & 0x0F;
            if (f.size() >= 2 && f[0] == 0x20 && f[1] == 0x01)
                mPlaying = true;
            return {0x10, 0x01};
        };
    }

private:
    std::atomic<bool> mPlaying{false};
    std::atomic<uint8_t> mGang{0};
};

TEST_F(FrameSimAmp, ASerialChannelRunsOnAPseudoTerminal) {
    SerialChannel channel;
    FakeAmpSerial fake(channel.handler());
    ASSERT_TRUE(fake.ok());
    FrameSim sim(mDisk, {}, {{"VFRAME_SERIAL3", fake.peerPath()}});
    startAndConnect(sim, "AmpPanel");
    subscribe();
    send(setTextMsg(kDeviceName, config5(), "SRV-2"));
    send(setMsg(kVtrIfProtocol, kInt16, config5(), 5));
    send(setMsg(kSerialPortTimecodeMode, kInt16, config5(), 1));
    send(setMsg(kSerialPortNum, kInt16, config5(), 3));

    auto sawFrame = [&](const Command& c, int ms = 30000) {
        return served(
            sim, [&] { return fake.waitFor(c, 0); }, ms);
    };
    ASSERT_TRUE(sawFrame({0x61, 0x20, 0x05, 0x86}, 60000)) << sim.out();
    EXPECT_NE(seen(sim, issue16(kDeviceTransportMode, kLogical5, kUInt16, 2)), std::string::npos)
        << mIssued.hex(0) << sim.out();
    size_t mark = mIssued.size();
    send(eventWithReturn(kLogical5, kEIDPlay, 3));
    EXPECT_TRUE(sawFrame({0x20, 0x01, 0x21})) << sim.out();
    EXPECT_NE(seen(sim, issue16(kDeviceTransportMode, kLogical5, kUInt16, 1), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    // 00:00:10:00: 300 frames.
    EXPECT_NE(seen(sim, issueOf(kCurrTimeCode, kLogical5, kUInt32, words({300}))),
              std::string::npos)
        << mIssued.hex(0) << sim.out();
    EXPECT_TRUE(sim.alive());
}

// Channels 2 and 3 of one server (the server is known by its name; each
// channel's connection has a fake of its own): machine 6 joins machine 5's
// gang through its cue data, the enabled gang enters a server gang with the
// two channels' mask, and a Play on the primary goes to its channel alone,
// the server moving the other.
TEST_F(FrameSimAmp, TwoChannelsOfOneServerEnterAServerGang) {
    AmpChannelModel model2, model3;
    FakeAmpServer fake2([&](const Command& c) { return model2.reply(c); }, "127.0.0.2", 3811);
    FakeAmpServer fake3([&](const Command& c) { return model3.reply(c); }, "127.0.0.3", 3811);
    ASSERT_EQ(fake2.port(), 3811u);
    ASSERT_EQ(fake3.port(), 3811u);
    FrameSim sim(mDisk);
    startAndConnect(sim, "AmpPanel");
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kPrimaryGangDevice, 0, kLogical6}, {kGangEnable, 0, kLogical5}}));
    configure();
    send(setTextMsg(kDeviceName, configOf(6), "SRV-3"));
    send(setMsg(kVtrIfProtocol, kInt16, configOf(6), 6));
    send(setMsg(kSerialPortTimecodeMode, kInt16, configOf(6), 1));
    send(setMsg32(kIPAddress, kUInt32, configOf(6), plat::inetAddr("127.0.0.3")));

    // Both attached, polled, and through the connection's enter gang 15.
    ASSERT_TRUE(sawLine(sim, fake2, "CRAT0007204Vtr2\n", 60000)) << sim.out();
    ASSERT_TRUE(sawLine(sim, fake3, "CRAT0007204Vtr3\n", 60000)) << sim.out();
    for (FakeAmpServer* fake : {&fake2, &fake3}) {
        ASSERT_TRUE(saw(sim, *fake, {0xA1, 0x32, 0x8F})) << sim.out();
        ASSERT_TRUE(sawLine(sim, *fake, "CMDS000661200f\n")) << sim.out();
    }

    // Joined through the cue data, then enabled: gang ID 6 (channels 2, 3)
    // to the primary's channel.
    size_t mark = mIssued.size();
    send(setMsg(kPrimaryGangDevice, kUInt16, kLogical6, 5));
    ASSERT_NE(seen(sim, issue16(kPrimaryGangDevice, kLogical6, kUInt16, 5), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    send(setBoolMsg(kGangEnable, kLogical5, true));
    EXPECT_TRUE(saw(sim, fake2, {0xA1, 0x32, 0x86})) << sim.out();

    send(eventWithReturn(kLogical5, kEIDPlay, 3));
    EXPECT_TRUE(saw(sim, fake2, {0x20, 0x01})) << sim.out();
    // A later poll of machine 6 shows the Play went by: its channel got none.
    const size_t polls = fake3.count({0x61, 0x20, 0x0F});
    auto polledAgain = [&] { return fake3.count({0x61, 0x20, 0x0F}) > polls + 1; };
    EXPECT_TRUE(served(sim, polledAgain, 30000)) << sim.out();
    EXPECT_EQ(fake3.count({0x20, 0x01}), 0u);

    // A cue given to the member is the switcher's to fan out: both channels
    // go to the start.
    send(eventWithReturn(kLogical6, kEIDGoToBegin, 3));
    EXPECT_TRUE(saw(sim, fake2, {0x20, 0x31})) << sim.out();
    EXPECT_TRUE(saw(sim, fake3, {0x20, 0x31})) << sim.out();
    EXPECT_TRUE(sim.alive());
}

// An Odetics channel on a serial line: ten status bytes (stopped until
// told to play, media present), 00:00:10:00, an empty clip list.
class OdeticsChannel {
public:
    FakeAmpSerial::Handler handler() {
        return [this](const Command& f) -> Command {
            if (f.size() >= 3 && f[0] == 0x61 && f[1] == 0x20)
                return {0x7A, 0x20, 0x00, static_cast<uint8_t>(mPlaying ? 0x01 : 0x20),
                        0x00, 0x01, 0x00, 0x00,
                        0x00, 0x00, 0x00, 0x00};
            if (f.size() >= 2 && f[0] == 0x61 && f[1] == 0x0C)
                return {0x74, 0x04, 0x00, 0x10, 0x00, 0x00};
            if (f.size() >= 2 && f[0] == 0xA0 && f[1] == 0x14)
                return {0x80, 0x14};
            if (f.size() >= 2 && f[0] == 0xA8 && f[1] == 0x18)
                return {0x81, 0x18, 0x00};
            if (f.size() >= 2 && f[0] == 0x20 && f[1] == 0x01)
                mPlaying = true;
            return {0x10, 0x01};
        };
    }

private:
    std::atomic<bool> mPlaying{false};
};

// A BVW machine: its receive task takes whatever comes, so the sense is
// answered by turns with the status and with the time 00:00:10:00.
class BvwMachine {
public:
    FakeAmpSerial::Handler handler() {
        return [this](const Command& f) -> Command {
            if (f.size() >= 3 && f[0] == 0x61 && f[1] == 0x20) {
                if (mSenses++ % 2)
                    return {0x74, 0x04, 0x00, 0x10, 0x00, 0x00};
                return {0x73, 0x20, 0x00, static_cast<uint8_t>(mPlaying ? 0x01 : 0x20), 0x00};
            }
            if (f.size() >= 2 && f[0] == 0x20 && f[1] == 0x01)
                mPlaying = true;
            return {0x10, 0x01};
        };
    }

private:
    std::atomic<bool> mPlaying{false};
    std::atomic<unsigned> mSenses{0};
};

// Machine 5 as Odetics on frame port 3, machine 6 as BVW on port 4: both
// are polled, play at the panel's command, and show the mode and position
// their devices answer.
TEST_F(FrameSimAmp, OdeticsAndBvwMachinesRunOnPseudoTerminals) {
    OdeticsChannel odeticsChannel;
    BvwMachine bvwMachine;
    FakeAmpSerial odetics(odeticsChannel.handler());
    FakeAmpSerial bvw(bvwMachine.handler());
    ASSERT_TRUE(odetics.ok());
    ASSERT_TRUE(bvw.ok());
    FrameSim sim(mDisk, {},
                 {{"VFRAME_SERIAL3", odetics.peerPath()}, {"VFRAME_SERIAL4", bvw.peerPath()}});
    startAndConnect(sim, "AmpPanel");
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kDeviceTransportMode, 0, kLogical5},
                       {kCurrentFieldTimeCode, 0, kLogical5},
                       {kDeviceTransportMode, 0, kLogical6},
                       {kCurrentFieldTimeCode, 0, kLogical6}}));
    const struct {
        unsigned machine, protocol, port;
        const char* name;
    } machines[] = {{5, 4, 3, "ODX-1"}, {6, 2, 4, "VTR-6"}};
    for (const auto& m : machines) {
        send(setTextMsg(kDeviceName, configOf(m.machine), m.name));
        send(setMsg(kVtrIfProtocol, kInt16, configOf(m.machine), m.protocol));
        send(setMsg(kSerialPortTimecodeMode, kInt16, configOf(m.machine), 1));
        send(setMsg(kSerialPortNum, kInt16, configOf(m.machine), m.port));
    }
    auto sawOn = [&](FakeAmpSerial& fake, const Command& c, int ms = 30000) {
        return served(
            sim, [&] { return fake.waitFor(c, 0); }, ms);
    };

    // The Odetics status sense of ten bytes, its 13-byte reply read whole.
    ASSERT_TRUE(sawOn(odetics, {0x61, 0x20, 0x0A, 0x8B}, 60000)) << sim.out();
    EXPECT_NE(seen(sim, issue16(kDeviceTransportMode, kLogical5, kUInt16, 2)), std::string::npos)
        << mIssued.hex(0) << sim.out();
    ASSERT_TRUE(sawOn(bvw, {0x61, 0x20, 0x03, 0x84}, 60000)) << sim.out();
    EXPECT_NE(seen(sim, issue16(kDeviceTransportMode, kLogical6, kUInt16, 2)), std::string::npos)
        << mIssued.hex(0) << sim.out();

    const size_t mark = mIssued.size();
    send(eventWithReturn(kLogical5, kEIDPlay, 3));
    send(eventWithReturn(kLogical6, kEIDPlay, 3));
    EXPECT_TRUE(sawOn(odetics, {0x20, 0x01, 0x21})) << sim.out();
    EXPECT_TRUE(sawOn(bvw, {0x20, 0x01, 0x21})) << sim.out();
    for (unsigned long logical : {kLogical5, kLogical6}) {
        EXPECT_NE(seen(sim, issue16(kDeviceTransportMode, logical, kUInt16, 1), mark),
                  std::string::npos)
            << std::hex << logical << mIssued.hex(mark) << sim.out();
        // 00:00:10:00: 600 fields.
        EXPECT_NE(seen(sim, issueOf(kCurrentFieldTimeCode, logical, kUInt32, words({600}))),
                  std::string::npos)
            << std::hex << logical << mIssued.hex(0) << sim.out();
    }
    EXPECT_TRUE(sim.alive());
}

}  // namespace amp_road_test
