// Whole-program test of the camera-control gateway: a gateway on TCP 8080
// is asked to authenticate, reports camera 5, which the camera list then
// shows; the camera gets its red tally once when the source showing it goes
// on air, and scene file 4 when a register holding it is recalled.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "extctl/FakeZamcomGateway.h"
#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "ids/SuiteID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace camera_road_test {

using namespace paneltest;
using namespace masteremem;
using framesim::FrameSim;
using zamcomtest::FakeGateway;

namespace {

// These go beside the PID in setMsg and setMsg32 to tell how the value is typed: the level and the
// input type travel as kStateType, the camera number as kUInt16Type.
constexpr unsigned kInt16Type = 0;
constexpr unsigned kUInt16Type = 2;
constexpr unsigned kUInt32Type = 3;
constexpr unsigned kStateType = 18;
constexpr unsigned kListCameraSource = 32;
constexpr unsigned kSourceInputCamera = 9;
// No port is ever sent to the frame, only an address and an enable, so the fake gateway has to
// listen where the frame connects by itself.
constexpr unsigned short kGatewayPort = 8080;
// 127.0.0.1 with its first octet in the lowest byte.
constexpr unsigned long kLoopback = 0x0100007F;
// The level the test gives the scene-file sublevel ("MACRO").
constexpr int kLevel = 13;
// The 5 is also spelled out in the texts waited for below ("Cam5", <name>5</name>, Cam ID="5") and
// in the record bytes, so a new number has to change there too.
constexpr int kCamera = 5;
constexpr unsigned kSource = 1;

const unsigned long kConfig =
    CDeviceID(static_cast<eSystemConfig>(0), static_cast<SuiteIDType>(0)).getID();
const unsigned long kCameraBag =
    CDeviceID(static_cast<eSystemComponents>(13), kSuite1, static_cast<eCopySwapObjID>(0)).getID();
const unsigned long kSceneFiles =
    CDeviceID(static_cast<eCameraConfigEmemObjectType>(0), static_cast<eEMemLevel>(0)).getID();
const unsigned long kRedFromCalc1 =
    CDeviceID(static_cast<eTallyCameraColor>(1), static_cast<eTallyCalcID>(1)).getID();

unsigned long pgmBkgdA() {
    return CDeviceID(kLogicalMEPGM, static_cast<BkgdIDType>(0), static_cast<eEMemLevel>(0)).getID();
}
unsigned long source(unsigned n) {
    return CDeviceID(CSourceID(static_cast<unsigned short>(n))).getID();
}
unsigned long camera(int n) {
    return CDeviceID(static_cast<eCameraID>(n)).getID();
}
// The sublevel's own ID is wrapped in a suite profile ID, which addresses the entry holding its
// level and not the sublevel itself.
unsigned long levelEntryDid(const CDeviceID& sublevel) {
    return CDeviceID(CSuiteProfileDeviceID(sublevel)).getID();
}
Bytes statusIssue(unsigned status) {
    return stateIssue(kEMemCmdStatus, status);
}

class FrameSimCameras : public framesim::FrameSimPanelDiskTest {
protected:
    FrameSimCameras() { mWaitMs = 60000; }
    // Serves the panel and the gateway until the gateway has been sent
    // `what` at least times times behind from.
    bool gatewaySees(FrameSim& sim, FakeGateway& gateway, const std::string& what, size_t times = 1,
                     size_t from = 0, int ms = 60000) {
        // The gateway is polled inside the condition, so its socket is served while the panel is.
        // The count covers everything received behind from: a position has to be taken before the
        // step that triggers the message, or an older copy would end the wait at once.
        return served(
            sim,
            [&] {
                gateway.poll(5);
                return gateway.count(what, from) >= times;
            },
            ms);
    }
};

}  // namespace

// Each stage sends one trigger, from the gateway or the panel, and waits for its effect on the
// other side before going on. Positions in mText and mIssued taken ahead of a trigger keep earlier
// traffic from counting as its answer.
TEST_F(FrameSimCameras, GatewayCameraTallyAndSceneFileRecall) {
    // Built before the simulated frame, so the port is already held when the frame first connects,
    // and released only after the frame is gone.
    FakeGateway gateway(kGatewayPort);
    ASSERT_EQ(gateway.port(), kGatewayPort);
    FrameSim sim(mDisk, {}, framesim::fastNvPolls());
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "CameraPanel"));
    ASSERT_NO_FATAL_FAILURE(waitForSaves(sim));
    // Subscribed before anything is set, since the later waits look for these issues in mIssued.
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kPIDSourceOnAir, 0, source(kSource)},
                       {kPIDCameraName, 0, source(kSource)},
                       {kEMemCmdStatus, 0, masterDid()},
                       {kEMemDiskLoad, 0, masterDid()},
                       {kEmemEnableGroup, 0, levelDid(kLevel)},
                       {kPIDBusSourceFront, 0, pgmBkgdA()}}));
    // The item issued for this list is also what the edit at the end is made from.
    send(subscribeMsg(4, 0x0201, 0x0002, {{kListCameraSource, 1, kCameraBag}}));

    // The gateway's address and enable: the frame connects and asks to be
    // authenticated.
    send(setMsg32(kPIDZamcomGatewayAddress, kUInt32Type, kConfig, kLoopback));
    send(setBoolMsg(kPIDZamcomGatewayEnable, kConfig, true));
    // The text stops at the opening name tag because the name the frame gives is left open; the
    // closing part is checked on its own.
    ASSERT_TRUE(gatewaySees(sim, gateway,
                            "<application-authentication-request xml-protocol=\"1.1\" "
                            "response-level=\"ErrorOnly\"><name>"))
        << gateway.mText << sim.out();
    EXPECT_NE(gateway.mText.find("</name></application-authentication-request>"), std::string::npos)
        << gateway.mText;

    // Authenticated, the frame discovers the cameras; camera 5 has head
    // and base station, so the list shows Cam5 and its head type is asked.
    size_t mark = gateway.mText.size();
    gateway.send(
        "<?xml version=\"1.0\"?><application-authentication-indication xml-protocol=\"1.1\">"
        "<name>GW</name><location>Studio</location></application-authentication-indication>\n");
    ASSERT_TRUE(gatewaySees(sim, gateway,
                            "<device-information-request subscribe=\"true\" "
                            "response-level=\"ErrorOnly\"><type>CameraSystem</type>"
                            "</device-information-request>\n",
                            1, mark))
        << gateway.mText.substr(mark) << sim.out();
    EXPECT_TRUE(sim.waitFor("QRV Connect Gateway software V1.1 verified", 0, 1000)) << sim.out();
    // One message from the gateway shows on both sides, so both positions are taken before it is
    // sent.
    mark = gateway.mText.size();
    size_t issued = mIssued.size();
    gateway.send(zamcomtest::cameraFound(kCamera));
    ASSERT_TRUE(gatewaySees(sim, gateway,
                            "<function-information-request subscribe=\"true\" "
                            "response-level=\"ErrorOnly\"><name>5</name><type>CameraSystem</type>"
                            "<function id=\"1055\" /></function-information-request>\n",
                            1, mark))
        << gateway.mText.substr(mark) << sim.out();
    ASSERT_NE(seenText(sim, "Cam5", issued), std::string::npos) << mIssued.hex(issued);
    mark = gateway.mText.size();
    gateway.send(zamcomtest::headType(kCamera));
    // 8215 is also the function that carries the red tally below.
    ASSERT_TRUE(gatewaySees(sim, gateway, "<function id=\"8215\" />\n", 1, mark))
        << gateway.mText.substr(mark) << sim.out();
    ASSERT_TRUE(sim.waitFor("Camera 5 Connected.", 0, 30000)) << sim.out();

    // Source 1 shows camera 5 and takes its name; red follows calculator 1.
    issued = mIssued.size();
    // "Cam5" is already in mIssued from the list, so only an issue behind the new position proves
    // that the source took the name.
    send(setMsg(kPIDSourceInputType, kStateType, source(kSource), kSourceInputCamera));
    send(setMsg(kPIDCameraID, kUInt16Type, source(kSource), kCamera));
    ASSERT_NE(seenText(sim, "Cam5", issued), std::string::npos) << mIssued.hex(issued);
    // Set before the source is taken, so the cut to air is what turns red on.
    send(setBoolMsg(kPIDCalculationContrib, kRedFromCalc1, true));
    issued = mIssued.size();
    send(setMsg(kPIDBusSourceFront, kUInt16Type, pgmBkgdA(), kSource));
    ASSERT_NE(seen(sim, boolIssue(kPIDSourceOnAir, source(kSource), true), issued),
              std::string::npos)
        << mIssued.hex(0) << sim.out();
    const std::string redOn = zamcomtest::change(kCamera, "8215", 1);
    // Searched from the start of the text, as no red is due before this point.
    ASSERT_TRUE(gatewaySees(sim, gateway, redOn)) << gateway.mText << sim.out();

    // A register holding scene file 4 for camera 5.
    ASSERT_NE(seen(sim, stateIssue(kEMemDiskLoad, 0), 0, framesim::kStartUpMs), std::string::npos)
        << mIssued.hex(0) << sim.out();
    send(setMsg(kPIDEMemLevel, kStateType,
                levelEntryDid(CDeviceID(static_cast<eCameraConfigEmemObjectType>(0),
                                        static_cast<eEMemLevel>(1))),
                kLevel));
    issued = mIssued.size();
    send(setBoolMsg(kEmemEnableGroup, levelDid(kLevel), true));
    ASSERT_NE(seen(sim, enableIssue(kLevel, true), issued), std::string::npos) << sim.out();
    send(setBoolMsg(kPIDEmemEnable, camera(kCamera), true));
    send(setMsg(kPIDCameraSceneFile, kInt16Type, kSceneFiles, 4));
    issued = mIssued.size();
    send(learnMsg(5));
    // The learn has to be finished before the scene file changes again, or the register could pick
    // up 2 and not 4.
    ASSERT_NE(seen(sim, statusIssue(0), issued), std::string::npos)
        << mIssued.hex(issued) << sim.out();
    // Moves the live value off the learned one, so the recall has a change to make: 4 is learned,
    // 2 is set, the recall brings 4 back. The mark taken next shuts out a 4 sent when the value
    // was first set.
    send(setMsg(kPIDCameraSceneFile, kInt16Type, kSceneFiles, 2));
    mark = gateway.mText.size();
    send(recallMsg(5));
    ASSERT_TRUE(gatewaySees(sim, gateway, zamcomtest::change(kCamera, "4098", 4), 1, mark))
        << gateway.mText.substr(mark) << sim.out();

    // Red went out once and was never put out.
    EXPECT_EQ(gateway.count(redOn), 1u) << gateway.mText;
    // Names no camera, so a red-off for any of them would count. It has to stand before the edit
    // below, which does send one.
    EXPECT_EQ(gateway.count("<function id=\"8215\"><value relative=\"false\">0<"), 0u)
        << gateway.mText;

    // The panel gives camera 5 up (suite 3, unassigned): the suite
    // assignment file keeps it so. The edit sends the item's tally too:
    // red off, as the record shows it.
    const Bytes cam5 = {0x00, 0x05, 'C', 'a', 'm', '5', 0x00, 'H', 'D', 'K', 0x00};
    // The first match is the item as listed before the source went on air, hence the tally still
    // off in it.
    const size_t at = mIssued.find(cam5);
    ASSERT_NE(at, std::string::npos) << mIssued.hex(0);
    // The 12 bytes ahead of the record are read below; without this check at - 12 would wrap
    // around.
    ASSERT_GE(at, 12u);
    // High byte first: 0x00 0x1C gives 28.
    const size_t size = mIssued[at - 2] << 8 | mIssued[at - 1];
    // The edit overwrites the last byte as the suite, which holds only for a record of this
    // length.
    ASSERT_EQ(size, 28u) << mIssued.hex(at - 12);
    unsigned long itemID = 0;
    // Four bytes, high byte first: 00 00 01 02 gives 0x0102.
    for (size_t i = at - 12; i < at - 8; ++i)
        itemID = itemID << 8 | mIssued[i];
    Bytes record;
    for (size_t i = at; i < at + size; ++i)
        record.push_back(mIssued[i]);
    record[size - 1] = 3;
    Bytes body;
    put16(body, kListCameraSource);
    put16(body, 1);
    put32(body, kCameraBag);
    put32(body, itemID);
    put16(body, 2);
    put16(body, static_cast<unsigned>(record.size()));
    body.insert(body.end(), record.begin(), record.end());
    send(cpi(32, body));
    const std::filesystem::path assignments =
        std::filesystem::path(mDisk) / "V_FRAME" / "boot1" / "NV" / "SuitAsgn.nva";
    std::string saved;
    // The file is read afresh on each pass until the save shows up; saved lives outside the
    // condition so that a failure prints the last text read.
    EXPECT_TRUE(served(
        sim,
        [&] {
            gateway.poll(1);
            saved = framesim::readText(assignments);
            return saved.find("<Cam ID=\"5\">3</Cam>") != std::string::npos;
        },
        60000))
        << saved << sim.out();
    EXPECT_NE(saved.find("<CameraBag ID=\"1\""), std::string::npos) << saved;
    // Can search the whole text because no red-off had been sent before the edit.
    EXPECT_TRUE(gatewaySees(sim, gateway, zamcomtest::change(kCamera, "8215", 0))) << gateway.mText;
    // The undefined-behaviour sanitizer prints these words, so a build with it fails here even if
    // the frame kept running.
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace camera_road_test
