/*
 * Checks that recalling a scene file register sends the stored file to the cameras that take part.
 * The fixture connects a camera bag to a fake gateway over loopback, gives three cameras records
 * there and lets the scene file object work through that bag. The tests set parameters as messages
 * through setAbs, learn and recall a register, and compare the text the gateway received.
 */
#include "extctl/CameraConfigEmem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "emem/EMemSublevel.h"
#include "extctl/CameraBag.h"
#include "extctl/CameraComm.h"
#include "extctl/FakeZamcomGateway.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "platform/Socket.h"

namespace camera_config_emem_test {

using zamcomtest::FakeGateway;

class CameraSceneFiles : public testing::Test {
protected:
    void SetUp() override {
        bag.updateZamcomGatewayAddress(plat::inetAddr("127.0.0.1"));
        bag.updateZamcomEnable(true);
        bag.startConnectionToGateway();
        ASSERT_TRUE(gatewaySees("</application-authentication-request>"));
        // Cameras 5, 6 and 7 have records; 6 belongs to the other suite, 7
        // already shows scene file 4.
        for (int n : {5, 6, 7})
            bag.getComm().setConnected(n, kCameraHeadAndBase);
        bag.setSuiteID(6, kSuite2);
        bag.getComm().receiveCamData(7, 8200, "4");
        // Camera 7 is connected last, so once its request is in, the earlier ones are too;
        // clearing the text then keeps connection traffic out of what a test compares.
        ASSERT_TRUE(gatewaySees("<name>7</name><type>CameraSystem</type><function id=\"1055\" />"));
        gateway.mText.clear();
    }
    void TearDown() override { bag.updateZamcomEnable(false); }
    bool gatewaySees(const std::string& what) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (gateway.mText.find(what) == std::string::npos &&
               std::chrono::steady_clock::now() < end)
            gateway.poll(10);
        return gateway.mText.find(what) != std::string::npos;
    }
    // An enable travels as a bool addressed to a camera's own device ID, a scene file as a short
    // addressed to kDid.
    short set(PIDType pid, const CDeviceID& did, short value) {
        CPISetData msg(pid, did.getID(), kCpl2Absolute, true);
        if (pid == kPIDEmemEnable)
            msg.setVal(value != 0);
        else
            msg.setVal(value);
        return scenes.setAbs(msg);
    }
    static CDeviceID camera(int n) { return CDeviceID(static_cast<eCameraID>(n)); }

    // The order matters: bag needs the port of an existing gateway, scenes points to bag, and
    // destruction runs the other way round.
    FakeGateway gateway;
    CCameraBag bag{
        CDeviceID(static_cast<eSystemComponents>(13), kSuite1, static_cast<eCopySwapObjID>(0)),
        nullptr, gateway.port()};
    const CDeviceID kDid{static_cast<eCameraConfigEmemObjectType>(0), static_cast<eEMemLevel>(0)};
    CCameraConfigEmem scenes{kDid, kSuite1, nullptr, &bag};
};

TEST_F(CameraSceneFiles, ARecallSendsTheSceneFileToTheSuitesCamerasThatShowAnother) {
    for (int n : {5, 6, 7, 8})
        set(kPIDEmemEnable, camera(n), 1);
    // Camera 6 is the other suite's: its enable stays off.
    EXPECT_FALSE(scenes.getEnable(6).getBoolVal());
    EXPECT_TRUE(scenes.getEnable(5).getBoolVal());
    EXPECT_EQ(set(kPIDCameraSceneFile, kDid, 4), kCPLSetSuccess);

    ASSERT_EQ(scenes.getEMemObject()->addPage(CKfCellID(4, 0)), 0);
    CKfLearnSubOp learn(CKfLearnSubOp::kSubOpLearn, CKfCellID(4, 0), true, true,
                        CKfCellID::mUnspecified);
    scenes.learnRegister(learn);
    set(kPIDCameraSceneFile, kDid, 2);
    set(kPIDEmemEnable, camera(5), 0);
    // Scene file and enable were both changed after the learn, so the 4 and the true below can
    // come from the register alone.
    scenes.recallRegister(CKfCellID(4, 0));
    EXPECT_EQ(scenes.getSceneFile().getVal(), 4);
    EXPECT_TRUE(scenes.getEnable(5).getBoolVal());
    // Only camera 5: 6 is not taking part, 7 shows file 4, 8 has no record.
    bag.getComm().getClient().discoveryRequest(99, false);
    ASSERT_TRUE(gatewaySees("<name>99</name>"));
    // The text starts at the clear in SetUp, so this also shows that setting the scene file to 4
    // and to 2 sent nothing by itself.
    EXPECT_EQ(gateway.mText.substr(0, gateway.mText.find("<device-information-request")),
              zamcomtest::change(5, "4098", 4));
}

TEST_F(CameraSceneFiles, TheSceneFileStaysInItsRange) {
    set(kPIDCameraSceneFile, kDid, 9);
    // 9 lies above the range; the test accepts whichever value from 2 to 5 is held afterwards.
    EXPECT_GE(scenes.getSceneFile().getVal(), 2);
    EXPECT_LE(scenes.getSceneFile().getVal(), 5);
    EXPECT_EQ(set(kPIDTriggerPoint, kDid, 1), kCPLSetUnsupported);
    std::string name;
    scenes.getSublevelName(name);
    EXPECT_EQ(name, "CameraSceneFile");
    EXPECT_EQ(scenes.getSublevelType(), kSublevelCameraConfig);
}

}  // namespace camera_config_emem_test
