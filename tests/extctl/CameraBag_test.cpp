#include "extctl/CameraBag.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "api/cpi/ParamList.h"
#include "extctl/CameraComm.h"
#include "extctl/FakeZamcomGateway.h"
#include "fileops/xml/XmlNode.h"
#include "ids/SuiteID.h"
#include "panellink/CpiSetList.h"
#include "panellink/ListItemsA.h"
#include "platform/Socket.h"

namespace camera_bag_test {

using zamcomtest::FakeGateway;

const CDeviceID kBagDid(static_cast<eSystemComponents>(13), kSuite1,
                        static_cast<eCopySwapObjID>(0));

// A bag connected to a gateway of its own; waits serve the gateway.
class CameraBagTest : public testing::Test {
protected:
    void SetUp() override {
        bag.updateZamcomGatewayAddress(plat::inetAddr("127.0.0.1"));
        bag.updateZamcomEnable(true);
        bag.startConnectionToGateway();
        ASSERT_TRUE(gatewaySees("</application-authentication-request>"));
        gateway.mText.clear();
    }
    void TearDown() override { bag.updateZamcomEnable(false); }
    // Until the gateway was sent what (behind from); the bound only
    // catches a hang.
    bool gatewaySees(const std::string& what, size_t from = 0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (gateway.mText.find(what, from) == std::string::npos &&
               std::chrono::steady_clock::now() < end)
            gateway.poll(10);
        return gateway.mText.find(what, from) != std::string::npos;
    }
    // What the frame sent up to a request of its own that marks the end.
    std::string sentUntilMark() {
        static int marks = 0;
        const std::string mark = "<name>" + std::to_string(90 + marks++ % 9) + "</name>";
        bag.getComm().getClient().discoveryRequest(90 + (marks - 1) % 9, false);
        EXPECT_TRUE(gatewaySees(mark));
        const size_t at = gateway.mText.find(mark);
        std::string text =
            gateway.mText.substr(0, gateway.mText.rfind("<device-information-request", at));
        gateway.mText.clear();
        return text;
    }
    // Camera n with head and base station and a known head type.
    void connectCamera(int n) {
        gateway.send(zamcomtest::cameraFound(n));
        ASSERT_TRUE(gatewaySees("<name>" + std::to_string(n) +
                                "</name><type>CameraSystem</type><function id=\"1055\" />"));
        gateway.send(zamcomtest::headType(n));
        ASSERT_TRUE(gatewaySees("<function id=\"8200\" />\n"));
        ASSERT_TRUE(connectedSoon(n));
        gateway.mText.clear();
    }
    // Until done() holds, serving the gateway; the bound only catches a hang.
    template <class Done>
    bool soon(Done done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < end)
            gateway.poll(1);
        return done();
    }
    // The record is marked after the subscription goes out.
    bool connectedSoon(int n) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!bag.getIsConnected(static_cast<unsigned short>(n)) &&
               std::chrono::steady_clock::now() < end)
            gateway.poll(1);
        return bag.getIsConnected(static_cast<unsigned short>(n));
    }
    std::vector<int> listed() {
        std::vector<int> numbers;
        CParamListLock lock(bag.getList());
        for (CListItem* item = bag.getList().getFirst(); item; item = bag.getList().getNext(item))
            numbers.push_back(static_cast<CListItemCameraSource*>(item)->getCameraNumber());
        return numbers;
    }

    FakeGateway gateway;
    CCameraBag bag{kBagDid, nullptr, gateway.port()};
};

TEST_F(CameraBagTest, ACameraWithHeadAndBaseStationIsListedAndSubscribed) {
    gateway.send(zamcomtest::cameraFound(5));
    ASSERT_TRUE(
        gatewaySees("<function-information-request subscribe=\"true\" response-level=\"ErrorOnly\">"
                    "<name>5</name><type>CameraSystem</type><function id=\"1055\" />"));
    EXPECT_EQ(bag.getCameraName(5), "Cam5");
    EXPECT_FALSE(bag.getIsConnected(5));
    EXPECT_EQ(bag.getComm().getCameraAvailablity(5), kCameraHeadAndBase);

    gateway.send(zamcomtest::headType(5));
    ASSERT_TRUE(
        gatewaySees("<function-value-request subscribe=\"true\" "
                    "response-level=\"ErrorOnly\">\n<name>5</name>"));
    EXPECT_TRUE(connectedSoon(5));
    EXPECT_TRUE(bag.getComm().getSubscribed(5));
    EXPECT_EQ(bag.getComm().getCameraAvailablity(5), kCameraConnected);

    // Base station only: no record.
    gateway.send(
        "<device-information-indication><device><name>6</name>"
        "<connecteddevice>Basestation</connecteddevice></device>"
        "</device-information-indication>\n");
    EXPECT_TRUE(
        soon([&] { return bag.getComm().getCameraAvailablity(6) == kCameraBaseStationOnly; }));
    EXPECT_FALSE(bag.hasRecord(6));
    EXPECT_EQ(bag.getCameraName(6), "");

    // Numbers outside 1-99 are ignored.
    bag.getComm().setConnected(100, kCameraHeadAndBase);
    bag.getComm().receiveCamData(0, 795, "1");
    EXPECT_EQ(bag.getComm().getCameraAvailablity(100), kCameraNotConnected);
}

TEST_F(CameraBagTest, CamerasAreListedInNumberOrder) {
    for (int n : {7, 3, 7, 12})
        bag.getComm().setConnected(n, kCameraHeadAndBase);
    EXPECT_EQ(listed(), (std::vector<int>{3, 7, 12}));
}

// The bag writes through pointers to its records: a panel may edit them
// but neither insert, remove nor clear them.
TEST_F(CameraBagTest, APanelCannotDropTheRecordsTheBagWritesThrough) {
    for (int n : {3, 7})
        bag.getComm().setConnected(n, kCameraHeadAndBase);
    CpiSetList set(kLIDCameraSource, 1, kBagDid.getID());
    EXPECT_TRUE(bag.setListRemove(&bag.getList(), set));
    EXPECT_TRUE(bag.setListClear(&bag.getList(), set));
    EXPECT_TRUE(bag.setListInsert(&bag.getList(), set));
    EXPECT_EQ(listed(), (std::vector<int>{3, 7}));
    bag.setCameraName(7, "Jib");
    EXPECT_EQ(bag.getCameraName(7), "Jib");
    // Another list is not the bag's to refuse.
    CParamList other(kLIDCameraSource, 2, kBagDid.getID());
    EXPECT_FALSE(bag.setListRemove(&other, set));
}

TEST_F(CameraBagTest, TallyGoesOutOnlyWhenItDiffersFromWhatTheCameraShows) {
    connectCamera(5);
    connectCamera(6);
    // Camera 5 reports red on first: the frame's wish to have it on sends
    // nothing.
    gateway.send(
        "<function-value-indication><name>5</name><function id=\"8215\"><value>1</value>"
        "</function></function-value-indication>\n");
    const std::string redOn = zamcomtest::change(5, "8215", 1);
    const std::string redOff = zamcomtest::change(5, "8215", 0);
    // The report is in when the record shows it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        gateway.poll(1);
        CParamListLock lock(bag.getList());
        bool shown = false;
        for (CListItem* item = bag.getList().getFirst(); item; item = bag.getList().getNext(item))
            if (auto* r = static_cast<CListItemCameraSource*>(item); r->getCameraNumber() == 5)
                shown = r->getTallyRed();
        if (shown)
            break;
    }
    bag.tallyCameraRed(5, true);
    EXPECT_EQ(sentUntilMark(), "");
    bag.tallyCameraRed(5, false);
    bag.tallyCameraRed(5, false);
    EXPECT_EQ(sentUntilMark(), redOff);

    // Camera 6 has reported nothing: on goes out once.
    bag.tallyCamera(6, true, false, false);
    bag.tallyCameraRed(6, true);
    EXPECT_EQ(sentUntilMark(), zamcomtest::change(6, "8215", 1));
    // A camera without a record gets nothing.
    bag.tallyCameraRed(40, true);
    EXPECT_EQ(sentUntilMark(), "");
    (void)redOn;
}

// Nothing drains the send FIFO before the bag connects: a tally it refuses
// then is not what the camera shows, and the next pass sends it.
TEST(CameraTally, ATallyTheFifoRefusedGoesOutOnTheNextPass) {
    FakeGateway gateway;
    CCameraBag bag{kBagDid, nullptr, gateway.port()};
    CZamcomGatewayClient& client = bag.getComm().getClient();
    const std::string filler = "<filler/>\n";
    while (client.queueCmd(filler)) {
    }
    bag.getComm().setConnected(5, kCameraHeadAndBase);
    bag.getComm().sendCamTally(5, kZamcomRedTally, true);

    bag.updateZamcomGatewayAddress(plat::inetAddr("127.0.0.1"));
    bag.updateZamcomEnable(true);
    bag.startConnectionToGateway();
    // Until a mark of the test's own goes through, the FIFO may still be full.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (gateway.mText.find("<name>90</name>") == std::string::npos &&
           std::chrono::steady_clock::now() < end) {
        if (gateway.connected())
            client.discoveryRequest(90, false);
        gateway.poll(10);
    }
    ASSERT_NE(gateway.mText.find("<name>90</name>"), std::string::npos);
    const std::string red = zamcomtest::change(5, kZamcomFunctionIds[kZamcomRedTally], 1);
    const size_t from = gateway.mText.size();
    bag.getComm().sendCamTally(5, kZamcomRedTally, true);
    while (gateway.mText.find(red, from) == std::string::npos &&
           std::chrono::steady_clock::now() < end)
        gateway.poll(10);
    EXPECT_NE(gateway.mText.find(red, from), std::string::npos);
    // Sent once, it is not sent again.
    bag.getComm().sendCamTally(5, kZamcomRedTally, true);
    client.discoveryRequest(91, false);
    while (gateway.mText.find("<name>91</name>", from) == std::string::npos &&
           std::chrono::steady_clock::now() < end)
        gateway.poll(10);
    EXPECT_EQ(gateway.count(red, from), 1u);
    bag.updateZamcomEnable(false);
}

TEST_F(CameraBagTest, SceneFilesGoOnlyToTheSuitesCamerasThatShowAnother) {
    connectCamera(5);
    connectCamera(6);
    bag.setSuiteID(6, kSuite2);
    bag.sendCameraSceneFile(5, kSuite1, 4);
    bag.sendCameraSceneFile(6, kSuite1, 4);
    bag.sendCameraSceneFile(41, kSuite1, 4);
    EXPECT_EQ(sentUntilMark(), zamcomtest::change(5, "4098", 4));
    // The camera confirms: it now shows the file asked for.
    gateway.send(
        "<function-value-indication><name>5</name><function id=\"8195\"><value>2</value>"
        "</function></function-value-indication>\n");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (bag.getSceneFile(5) != 4 && std::chrono::steady_clock::now() < end)
        gateway.poll(10);
    EXPECT_EQ(bag.getSceneFile(5), 4);
    bag.sendCameraSceneFile(5, kSuite1, 4);
    EXPECT_EQ(sentUntilMark(), "");
}

TEST_F(CameraBagTest, ALostGatewayLeavesEveryCameraNotConnected) {
    connectCamera(5);
    ASSERT_TRUE(bag.getIsConnected(5));
    gateway.hangUp();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (bag.getIsConnected(5) && std::chrono::steady_clock::now() < end)
        gateway.poll(10);
    EXPECT_FALSE(bag.getIsConnected(5));
    EXPECT_EQ(bag.getComm().getCameraAvailablity(5), kCameraNotConnected);
    EXPECT_FALSE(bag.getComm().getSubscribed(5));
    // Tally for a camera that is not connected is dropped.
    bag.tallyCameraRed(5, true);
    ASSERT_TRUE(gatewaySees("</application-authentication-request>"));
    gateway.mText.clear();
    EXPECT_EQ(sentUntilMark(), "");
}

TEST_F(CameraBagTest, APanelEditSendsWhatChangedToACameraOfItsSuite) {
    connectCamera(5);
    connectCamera(6);
    connectCamera(7);
    bag.setSuiteID(6, CCameraBag::kUnassigned);
    bag.setSuiteID(7, kSuite2);
    // The panel of suite 0 (the one without an agent) edits an item.
    auto edit = [&](int camera, SuiteIDType suite, bool bars, int scene) {
        CpiSetList msg(kLIDCameraSource, 1, kBagDid.getID());
        msg.setAction(2);
        auto* item = static_cast<CListItemCameraSource*>(msg.getItemHandle());
        item->setCameraNumber(static_cast<unsigned short>(camera));
        item->setSuiteID(suite);
        item->setColorBarsOn(bars);
        item->setSceneFile(static_cast<eCameraSceneFileRecall>(scene));
        EXPECT_TRUE(bag.setListModify(&bag.getList(), msg));
    };
    edit(5, kSuite1, true, 3);
    // An unassigned camera only takes the item's suite; another suite's
    // camera is left alone, as is one without a record.
    edit(6, kSuite2, true, 3);
    edit(7, kSuite1, true, 3);
    edit(40, kSuite1, true, 3);
    EXPECT_EQ(sentUntilMark(), zamcomtest::change(5, "795", 1) + zamcomtest::change(5, "4098", 3));
    EXPECT_EQ(bag.getSuiteID(6), kSuite2);
    EXPECT_EQ(bag.getSuiteID(7), kSuite2);
    // The record follows only the camera's reports.
    EXPECT_NE(bag.getSceneFile(5), 3);
}

// ---- suites and the saved list (no gateway needed)

class CameraSuites : public testing::Test {
protected:
    std::string saved(CCameraBag& from) {
        CXmlDoc doc;
        std::ostringstream messages;
        EXPECT_TRUE(doc.createDocument("Test", messages));
        XMLNode root(doc);
        EXPECT_TRUE(doc.getRootNode(root));
        from.doSave(root);
        return doc.toString();
    }
    void load(CCameraBag& into, const std::string& text) {
        CXmlDoc doc;
        std::ostringstream messages;
        ASSERT_TRUE(doc.parseDocument(text, messages));
        XMLNode root(doc);
        ASSERT_TRUE(doc.getRootNode(root));
        into.doLoad(root);
    }
    CCameraBag bag{kBagDid, nullptr, 0};
};

TEST_F(CameraSuites, ReleaseAndAcquireMoveTheSuitesCamerasAndTheUnassigned) {
    bag.setSuiteID(2, CCameraBag::kUnassigned);
    bag.setSuiteID(3, kSuite2);
    bag.releaseCameras(kSuite1);
    EXPECT_EQ(bag.getSuiteID(1), CCameraBag::kUnassigned);
    EXPECT_EQ(bag.getSuiteID(3), kSuite2);
    bag.acquireCameras(kSuite2);
    for (int n : {1, 2, 3, 99})
        EXPECT_EQ(bag.getSuiteID(n), kSuite2) << n;
}

TEST_F(CameraSuites, TheSavedListKeepsOnlyTheSuitesThatExist) {
    const std::string empty = saved(bag);
    EXPECT_NE(empty.find("<List Name=\"CameraSuiteID\" ID=\"1\""), std::string::npos) << empty;
    EXPECT_EQ(empty.find("<Cam "), std::string::npos) << empty;

    bag.setSuiteID(2, kSuite2);
    bag.setSuiteID(3, CCameraBag::kUnassigned);
    bag.setSuiteID(4, static_cast<SuiteIDType>(2));
    bag.setSuiteID(5, static_cast<SuiteIDType>(7));
    const std::string text = saved(bag);
    EXPECT_NE(text.find("<Cam ID=\"2\">1</Cam>"), std::string::npos) << text;

    CCameraBag other(kBagDid, nullptr, 0);
    other.setSuiteID(9, kSuite2);
    load(other, text);
    EXPECT_EQ(other.getSuiteID(2), kSuite2);
    EXPECT_EQ(other.getSuiteID(3), CCameraBag::kUnassigned);
    // Suites 2 and 7 do not exist: those cameras stay with suite 0, as
    // does every camera the file leaves out.
    EXPECT_EQ(other.getSuiteID(4), kSuite1);
    EXPECT_EQ(other.getSuiteID(5), kSuite1);
    EXPECT_EQ(other.getSuiteID(9), kSuite1);
}

}  // namespace camera_bag_test
