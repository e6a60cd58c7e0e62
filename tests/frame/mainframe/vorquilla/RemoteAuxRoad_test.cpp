// Whole-program test of the Ethernet remote aux panels: a panel written
// here, at an address a test panel configures as an Ethernet remote aux
// panel, signs on over UDP 6000, switches aux bus 1 from its mapped source
// buttons, and is polled and sent its lamps.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/FakeRemAuxPanel.h"
#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace remote_aux_road_test {

namespace fs = std::filesystem;
using namespace paneltest;
using framesim::FrameSim;

namespace {

constexpr unsigned kPIDBusSourceFront = 4170;
constexpr unsigned kPIDIsXptOverride = 4158;
constexpr unsigned kPIDRemAuxIPAddr = 4717;
constexpr unsigned kPIDRemAuxConfigured = 4718;
constexpr unsigned kPIDButtonSourceID = 4996;
constexpr unsigned kTypeUInt16 = 2;
constexpr unsigned short kFramePort = 6000;
constexpr unsigned kSaveToken = 7;
constexpr unsigned kLoadToken = 2;
constexpr unsigned kFileTypeRemAuxAssign = 10;
constexpr unsigned short kPanelPort = 6001;

unsigned long auxFill(unsigned aux) {
    return CDeviceID(static_cast<AuxVideoVideoKeyBusIDType>(aux), static_cast<BusIDType>(1),
                     static_cast<eFrontBackType>(0))
        .getID();
}
unsigned long auxDevice(unsigned aux) {
    return CDeviceID(static_cast<AuxVideoVideoKeyBusIDType>(aux), static_cast<eEMemLevel>(0))
        .getID();
}
unsigned long remAuxDevice(unsigned short panel) {
    return CDeviceID(static_cast<eExternalDeviceType>(7), CInstanceID(panel)).getID();
}
unsigned long sourceEntry(unsigned short panel, unsigned short entry) {
    return CDeviceID(CAuxPanelID(panel), static_cast<eRemAuxMappingType>(0), CButtonID(entry))
        .getID();
}

// A panel's file request: file type, flags, device, address, levels, the
// register range and offset, the name with its zero byte.
Bytes fileRequest(unsigned token, unsigned type, const std::string& name) {
    Bytes body;
    put16(body, type);
    put16(body, 1);
    for (int i = 0; i < 3; ++i)
        put32(body, 0);
    for (int i = 0; i < 3; ++i)
        put16(body, 0);
    body.insert(body.end(), name.begin(), name.end());
    body.push_back(0);
    return cpi(token, body);
}

class FrameSimRemoteAuxRoad : public framesim::FrameSimPanelDiskTest {
protected:
    std::string listing() const {
        std::string out;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(mDisk, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec))
            out += it->path().string() + "\n";
        return out;
    }
};

}  // namespace

TEST_F(FrameSimRemoteAuxRoad, AnEthernetPanelSignsOnSwitchesItsAuxBusAndIsPolledAndLit) {
    FrameSim sim(mDisk, {}, {{"VFRAME_REMAUX_PANEL_PORT", std::to_string(kPanelPort)}});
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "RemAuxSetup"));
    remauxtest::FakePanel rap("127.0.0.2", kPanelPort);
    ASSERT_EQ(rap.port(), kPanelPort);

    // Remote aux panel 0 is the Ethernet panel at 127.0.0.2; its source
    // button 5 takes source 12.
    send(setTextMsg(kPIDRemAuxIPAddr, remAuxDevice(0), "127.0.0.2"));
    send(setBoolMsg(kPIDRemAuxConfigured, remAuxDevice(0), true));
    send(subscribeMsg(3, 0x0102, 0x0002,
                      {{kPIDBusSourceFront, 0, auxFill(0)}, {kPIDIsXptOverride, 0, auxDevice(0)}}));

    // The sign-on is taken once the configuration is: the panel's first
    // tally says so.
    remauxtest::Msg tally;
    bool signedOn = false;
    for (int i = 0; i < 60 && !signedOn; ++i) {
        rap.sendTo(kFramePort, remauxtest::signOn(230));
        signedOn = rap.waitFor(6, 8205, tally, 500);
        keepServed(sim);
    }
    ASSERT_TRUE(signedOn) << sim.out();
    // The map is set once the panel is there, and the test waits until the
    // frame has taken it.
    send(subscribeMsg(3, 0x0104, 0x0004, {{kPIDButtonSourceID, 0, sourceEntry(0, 5)}}));
    size_t mapped = mIssued.size();
    send(setMsg(kPIDButtonSourceID, kTypeUInt16, sourceEntry(0, 5), 12));
    ASSERT_NE(seen(sim, issue16(kPIDButtonSourceID, sourceEntry(0, 5), kTypeUInt16, 12), mapped),
              std::string::npos)
        << mIssued.hex(mapped) << sim.out();
    rap.sendTo(kFramePort, remauxtest::event(44, 0));

    size_t mark = mIssued.size();
    rap.sendTo(kFramePort, remauxtest::event(1101, 5));
    EXPECT_NE(seen(sim, issue16(kPIDBusSourceFront, auxFill(0), kTypeUInt16, 12), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();

    // The lamps: 61 bytes for device 120, button 5's lamp in the low nibble
    // of byte 2 once the bus shows source 12.
    bool lit = false;
    for (int i = 0; i < 40 && !lit; ++i) {
        lit = rap.waitFor(6, 8205, tally, 500) && tally.device == 120 && tally.value.size() == 61 &&
              (tally.value[2] & 0x0F) != 0;
        keepServed(sim);
    }
    EXPECT_TRUE(lit) << sim.out();

    // Let go of 5 (its hold ends with the field that applies it) and take
    // button 1: lamp 1, the low nibble of byte 0.
    mark = mIssued.size();
    rap.sendTo(kFramePort, remauxtest::event(1102, 5));
    EXPECT_NE(seen(sim, boolIssue(kPIDIsXptOverride, auxDevice(0), false), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    mark = mIssued.size();
    rap.sendTo(kFramePort, remauxtest::event(1101, 1));
    EXPECT_NE(seen(sim, issue16(kPIDBusSourceFront, auxFill(0), kTypeUInt16, 1), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    lit = false;
    for (int i = 0; i < 40 && !lit; ++i) {
        lit = rap.waitFor(6, 8205, tally, 500) && tally.value.size() == 61 &&
              (tally.value[0] & 0x0F) != 0 && (tally.value[2] & 0x0F) == 0;
        keepServed(sim);
    }
    EXPECT_TRUE(lit) << sim.out();

    // The poll, about every 2 s while the panel answers.
    remauxtest::Msg poll;
    bool polled = false;
    for (int i = 0; i < 60 && !polled; ++i) {
        polled = rap.waitFor(5, 1170, poll, 500);
        keepServed(sim);
    }
    EXPECT_TRUE(polled) << sim.out();
    EXPECT_EQ(poll.device, 0u);
    rap.sendTo(kFramePort, remauxtest::event(44, 0));
    rap.sendTo(kFramePort, remauxtest::event(1102, 1));

    // The panels' maps in a user file: saved with entry 5 at 12, changed to
    // 13, and loaded back to 12.
    send(subscribeMsg(3, 0x0103, 0x0003, {{kPIDButtonSourceID, 0, sourceEntry(0, 5)}}));
    send(fileRequest(kSaveToken, kFileTypeRemAuxAssign, "Aux1.xml"));
    const fs::path file = fs::path(mDisk) / "V_FRAME" / "user" / "Aux1.tma";
    std::string text;
    EXPECT_TRUE(served(sim,
                       [&] {
                           text = framesim::readText(file);
                           return text.find("</RemAuxBtnSourceMap>") != std::string::npos;
                       }))
        << text << listing() << sim.out();
    EXPECT_NE(text.find("<param name=\"ButtonSourceID_5\" datatype=\"UInt16\">12<"),
              std::string::npos)
        << text;
    send(setMsg(kPIDButtonSourceID, kTypeUInt16, sourceEntry(0, 5), 13));
    mark = mIssued.size();
    EXPECT_NE(seen(sim, issue16(kPIDButtonSourceID, sourceEntry(0, 5), kTypeUInt16, 13), mark),
              std::string::npos);
    mark = mIssued.size();
    send(fileRequest(kLoadToken, kFileTypeRemAuxAssign, "Aux1.xml"));
    EXPECT_NE(seen(sim, issue16(kPIDButtonSourceID, sourceEntry(0, 5), kTypeUInt16, 12), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
}

// A bus-and-source panel's display text names the source on its aux bus as
// the frame shows it: black first, then the fixed source under button 49.
TEST_F(FrameSimRemoteAuxRoad, ABusAndSourcePanelShowsTheSourcesDisplayName) {
    FrameSim sim(mDisk, {}, {{"VFRAME_REMAUX_PANEL_PORT", std::to_string(kPanelPort)}});
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "RemAuxText"));
    remauxtest::FakePanel rap("127.0.0.2", kPanelPort);
    ASSERT_EQ(rap.port(), kPanelPort);
    send(setTextMsg(kPIDRemAuxIPAddr, remAuxDevice(0), "127.0.0.2"));
    send(setBoolMsg(kPIDRemAuxConfigured, remAuxDevice(0), true));
    send(subscribeMsg(3, 0x0102, 0x0002, {{kPIDBusSourceFront, 0, auxFill(0)}}));

    auto text = [](const std::vector<remauxtest::Msg>& whole) {
        for (const remauxtest::Msg& m : whole)
            if (m.token == 6 && m.pid == 8203 && m.device == 1)
                return std::string(m.value.begin(),
                                   std::find(m.value.begin(), m.value.end(), 0));
        return std::string("(none)");
    };
    remauxtest::Msg tally;
    std::vector<remauxtest::Msg> whole;
    bool signedOn = false;
    for (int i = 0; i < 60 && !signedOn; ++i) {
        rap.sendTo(kFramePort, remauxtest::signOn(231));
        signedOn = rap.waitFor(6, 8205, tally, 500, &whole);
        keepServed(sim);
    }
    ASSERT_TRUE(signedOn) << sim.out();
    rap.sendTo(kFramePort, remauxtest::event(44, 0));
    EXPECT_EQ(text(whole), "Blk");

    size_t mark = mIssued.size();
    rap.sendTo(kFramePort, remauxtest::event(1101, 49));
    EXPECT_NE(seen(sim, issue16(kPIDBusSourceFront, auxFill(0), kTypeUInt16, 701), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    std::string shown;
    for (int i = 0; i < 40 && shown != "M1 A"; ++i) {
        if (rap.waitFor(6, 8205, tally, 500, &whole))
            shown = text(whole);
        keepServed(sim);
    }
    EXPECT_EQ(shown, "M1 A") << sim.out();
    rap.sendTo(kFramePort, remauxtest::event(1102, 49));
}

}  // namespace remote_aux_road_test
