// Whole-program test of a VDCP machine: machine 1 configured as a VDCP
// server over TCP or a serial line connects to a fake server, is polled for
// its port status, position and clips, follows the panel's transport
// commands, reports no response when the server stops answering, and comes
// back on line once it answers again.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"
#include "platform/Socket.h"
#include "protocols/FakeVdcpServer.h"

namespace vdcp_road_test {

using namespace paneltest;
using framesim::FrameSim;
using Frame = FakeVdcpServer::Bytes;

namespace {

constexpr unsigned kDeviceName = 4625;
constexpr unsigned kVtrIfProtocol = 4680;
constexpr unsigned kSerialPortNum = 4737;
constexpr unsigned kSerialPortTimecodeMode = 4740;
constexpr unsigned kIPAddress = 5039;
constexpr unsigned kDeviceStatus = 4570;
constexpr unsigned kCurrTimeCode = 4584;
constexpr unsigned kCurrentFieldTimeCode = 7021;
constexpr unsigned kDeviceTransportMode = 5038;
constexpr unsigned kListService = 4;
constexpr unsigned kListNames = 1;
constexpr unsigned kClipNames = 1;
constexpr unsigned kInt16 = 0;
constexpr unsigned kUInt16 = 2;
constexpr unsigned kUInt32 = 3;

constexpr unsigned long kLogical1 = 0x3E000012ul;

unsigned long config1() {
    return CDeviceID(static_cast<eExternalDeviceType>(8), CInstanceID(1)).getID();
}

Bytes eventWithReturn(unsigned long did, unsigned eid, unsigned returnID) {
    Bytes body;
    put16(body, eid);
    put16(body, 0);
    put32(body, did);
    return cpi(5, body, returnID);
}

const Frame kOpenPort{0x02, 0x04, 0x30, 0x01, 0x01, 0x00, 0xCE};
const Frame kSelectPort{0x02, 0x03, 0x20, 0x22, 0x01, 0xBD};
const Frame kPortStatus{0x02, 0x03, 0x30, 0x05, 0x07, 0xC4};
const Frame kPosition{0x02, 0x03, 0x30, 0x06, 0x01, 0xC9};
const Frame kListFirst{0x02, 0x02, 0x30, 0x11, 0xBF};
const Frame kPlay{0x02, 0x02, 0x10, 0x01, 0xEF};
const Frame kFastForward{0x02, 0x05, 0x10, 0x08, 0x40, 0x00, 0x00, 0xA8};

// A server whose port plays (0x84) at 00:00:10:00 into an hour-long clip,
// with two clips; silent while told to be, counting the connects it leaves
// unanswered.
class Server {
public:
    FakeVdcpServer::Handler handler() {
        return [this](const Frame& f) -> Frame {
            const uint8_t type = f[2] & 0x7F, code = f[3];
            if (mSilent.load()) {
                if (type == 0x30 && code == 0x01)
                    ++mUnansweredOpens;
                return {};
            }
            if (type == 0x30 && code == 0x06)
                return {0x02, 0x07, 0x30, 0x86, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00};
            if (type == 0x30 && code == 0x14)
                return {0x02, 0x06, 0x30, 0x94, 0x00, 0x00, 0x00, 0x01, 0x00};
            return vdcpReply(f, 0x84);
        };
    }
    std::atomic<bool> mSilent{false};
    std::atomic<int> mUnansweredOpens{0};
};

// The type and code of each frame the fake heard from `from` on.
template <class Fake>
std::string framesFrom(Fake& fake, size_t from) {
    std::string text = "frames heard:";
    const auto frames = fake.frames();
    char b[8];
    for (size_t i = from; i < frames.size(); ++i) {
        std::snprintf(b, sizeof b, " %02x%02x", frames[i][2], frames[i][3]);
        text += b;
    }
    return text + "\n";
}

class FrameSimVdcp : public framesim::FrameSimPanelDiskTest {
protected:
    void subscribe() {
        send(subscribeMsg(3, 0x0102, 0x0001,
                          {{kDeviceTransportMode, 0, kLogical1},
                           {kDeviceStatus, 0, kLogical1},
                           {kCurrTimeCode, 0, kLogical1},
                           {kCurrentFieldTimeCode, 0, kLogical1}}));
        send(subscribeMsg(kListService, 0x0201, 0x0001, {{kListNames, kClipNames, kLogical1}}));
    }
    // Machine 1 as "SRV-1" with LTC positions: the protocol, then what
    // makes it valid.
    void configureEthernet() {
        send(setTextMsg(kDeviceName, config1(), "SRV-1"));
        send(setMsg(kVtrIfProtocol, kInt16, config1(), 7));
        send(setMsg(kSerialPortTimecodeMode, kInt16, config1(), 1));
        send(setMsg32(kIPAddress, kUInt32, config1(), plat::inetAddr("127.0.0.2")));
    }
    void configureSerial(int port) {
        send(setTextMsg(kDeviceName, config1(), "SRV-1"));
        send(setMsg(kVtrIfProtocol, kInt16, config1(), 1));
        send(setMsg(kSerialPortTimecodeMode, kInt16, config1(), 1));
        send(setMsg(kSerialPortNum, kInt16, config1(), static_cast<unsigned>(port)));
    }

    // Whether the fake saw the frame within ms, the panel's link served
    // meanwhile (a panel that stops answering is dropped by the frame).
    template <class Fake>
    bool saw(FrameSim& sim, Fake& fake, const Frame& frame, int ms = 30000) {
        return served(
            sim, [&] { return fake.waitFor(frame, 0); }, ms);
    }

    // The connection, the polls, the panel's transport and what the
    // server's answers show on the panel.
    template <class Fake>
    void connectsPollsAndFollows(FrameSim& sim, Fake& fake) {
        ASSERT_TRUE(saw(sim, fake, kOpenPort, 60000)) << sim.out();
        ASSERT_TRUE(saw(sim, fake, kSelectPort)) << sim.out();
        EXPECT_TRUE(saw(sim, fake, kPortStatus)) << sim.out();
        EXPECT_TRUE(saw(sim, fake, kPosition)) << sim.out();
        EXPECT_TRUE(saw(sim, fake, kListFirst)) << sim.out();
        // The list reply's two IDs become the machine's clip name list.
        EXPECT_NE(seenText(sim, "CLIP1"), std::string::npos) << mIssued.hex(0) << sim.out();
        EXPECT_NE(seenText(sim, "CLIP2"), std::string::npos) << mIssued.hex(0) << sim.out();

        EXPECT_NE(seen(sim, issue16(kDeviceTransportMode, kLogical1, kUInt16, 1)),
                  std::string::npos)
            << mIssued.hex(0) << sim.out();
        EXPECT_NE(seen(sim, issue16(kDeviceStatus, kLogical1, kUInt16, 3)), std::string::npos)
            << mIssued.hex(0);

        send(eventWithReturn(kLogical1, 132, 3));
        EXPECT_TRUE(saw(sim, fake, kPlay)) << sim.out();
        send(eventWithReturn(kLogical1, 12, 3));
        EXPECT_TRUE(saw(sim, fake, kFastForward)) << sim.out();

        // 00:00:10:00 within an hour-long clip: 300 frames, 600 fields.
        EXPECT_NE(seen(sim, issueOf(kCurrTimeCode, kLogical1, kUInt32, words({300}))),
                  std::string::npos)
            << mIssued.hex(0) << sim.out();
        EXPECT_NE(seen(sim, issueOf(kCurrentFieldTimeCode, kLogical1, kUInt32, words({600}))),
                  std::string::npos)
            << mIssued.hex(0) << sim.out();
    }
};

}  // namespace

TEST_F(FrameSimVdcp, AnEthernetMachineConnectsIsPolledAndFollowsThePanel) {
    Server server;
    // The frame holds 8000 on its own addresses for the panel link.
    FakeVdcpServer fake(server.handler(), "127.0.0.2", 8000);
    ASSERT_EQ(fake.port(), 8000u);
    FrameSim sim(mDisk);
    startAndConnect(sim, "VdcpPanel");
    subscribe();
    configureEthernet();
    connectsPollsAndFollows(sim, fake);

    // Silent: after more than two unanswered requests the machine does not
    // respond.
    size_t mark = mIssued.size();
    server.mSilent = true;
    ASSERT_NE(seen(sim, issue16(kDeviceStatus, kLogical1, kUInt16, 0), mark, 60000),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();

    // The bounds below are generous: the retry is counted in the receive
    // task's passes, which a loaded machine slows.
    // The Ethernet retry 601 fields on connects again, and the server, still
    // silent, leaves that connect unanswered; once it answers, the driver's
    // own retry opens and selects the port again.
    ASSERT_TRUE(served(
        sim, [&] { return server.mUnansweredOpens.load() > 0; }, 240000))
        << sim.out();
    const size_t heard = fake.frames().size();
    const size_t silent = mIssued.size();
    server.mSilent = false;
    auto connectsAgain = [&] {
        const auto frames = fake.frames();
        bool opened = false;
        for (size_t i = heard; i < frames.size(); ++i) {
            opened = opened || frames[i] == kOpenPort;
            if (opened && frames[i] == kSelectPort)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(served(sim, connectsAgain, 240000)) << framesFrom(fake, heard) << sim.out();
    // And the panel sees the machine back.
    EXPECT_NE(seen(sim, issue16(kDeviceStatus, kLogical1, kUInt16, 3), silent, 240000),
              std::string::npos)
        << mIssued.hex(silent) << sim.out();
    EXPECT_TRUE(sim.alive());
}

TEST_F(FrameSimVdcp, ASerialMachineRunsTheSameRoadOnAPseudoTerminal) {
    Server server;
    FakeVdcpSerial fake(server.handler());
    ASSERT_TRUE(fake.ok());
    // Frame port 3 is the terminal side of the fake's line.
    FrameSim sim(mDisk, {}, {{"VFRAME_SERIAL3", fake.peerPath()}});
    startAndConnect(sim, "VdcpPanel");
    subscribe();
    configureSerial(3);
    connectsPollsAndFollows(sim, fake);
    EXPECT_TRUE(sim.alive());
}

}  // namespace vdcp_road_test
