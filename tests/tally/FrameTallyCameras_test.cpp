// Camera tally over a test frame: each colour follows the calculators
// enabled for it, a camera serves one source unless forced, and the lights
// of every assigned camera go to the camera list each field.
#include "tally/FrameTallyCameras.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "fileops/xml/FileOpsFlags.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "tally/FakeTallyFrame.h"
#include "tally/FrameTallyMgr.h"

namespace frame_tally_cameras_test {

using talltest::FakeTallyFrame;

constexpr int kPgm = 3;
constexpr int kMECT = 4;
enum { kRed = 0, kYellow = 1, kGreen = 2 };

// Every light the camera list is given: colour, camera, on.
class Lights : public CCameraLightsIF {
public:
    void tallyCameraRed(unsigned short camera, bool on) override {
        calls.push_back({kRed, camera, on});
    }
    void tallyCameraYellow(unsigned short camera, bool on) override {
        calls.push_back({kYellow, camera, on});
    }
    void tallyCameraGreen(unsigned short camera, bool on) override {
        calls.push_back({kGreen, camera, on});
    }
    using Call = std::tuple<int, int, bool>;
    std::vector<Call> calls;
};

class FrameTallyCamerasTest : public testing::Test {
protected:
    void SetUp() override {
        mFrame.hold(kMECT, kPgm);
        mTally = std::make_unique<CFrameTallyMgr>(
            CDeviceID(static_cast<eTallyCalcID>(0), CInstanceID(0)), &mMap, mFlags, &mFrame,
            nullptr, -1);
        cameras().setCameraLights(&mLights);
    }
    CFrameTallyCameras& cameras() { return *mTally->getTallyCameras(); }
    // A panel's set of a colour's enable for calculator calc (1 to 6).
    short enable(int colour, int calc, bool on) {
        CPISetData set(
            kPIDCalculationContrib,
            CDeviceID(static_cast<eTallyCameraColor>(colour + 1), static_cast<eTallyCalcID>(calc))
                .getID(),
            kCpl2Absolute, true);
        set.setVal(on);
        return cameras().setAbs(set);
    }
    std::vector<Lights::Call> field() {
        mLights.calls.clear();
        mTally->tallyCalcEF();
        return mLights.calls;
    }

    ObjMap mMap;
    CFileOpsFlags mFlags;
    FakeTallyFrame mFrame;
    Lights mLights;
    std::unique_ptr<CFrameTallyMgr> mTally;
};

TEST_F(FrameTallyCamerasTest, ACameraServesOneSourceUnlessForced) {
    EXPECT_EQ(cameras().setSourceToCamera(10, 5, false), 0);
    EXPECT_EQ(cameras().setSourceToCamera(20, 5, false), 10);
    EXPECT_EQ(cameras().getCamera(20), 0);
    EXPECT_EQ(cameras().getCamera(10), 5);
    EXPECT_EQ(mTally->setTallySrcToCam(20, 5, true), 0);
    EXPECT_EQ(cameras().getCamera(20), 5);
    // Removing always succeeds; a source outside 1-300 is not stored.
    EXPECT_EQ(cameras().setSourceToCamera(10, 0, false), 0);
    EXPECT_EQ(cameras().getCamera(10), 0);
    EXPECT_EQ(cameras().setSourceToCamera(301, 6, false), 0);
    EXPECT_EQ(cameras().setSourceToCamera(0, 6, false), 0);
    EXPECT_EQ(cameras().setSourceToCamera(11, 6, false), 0);
}

TEST_F(FrameTallyCamerasTest, EachColourInUseIsSentEveryFieldOnOrOff) {
    cameras().setSourceToCamera(30, 5, false);
    cameras().setSourceToCamera(31, 6, false);
    mFrame.onAir(kMECT, kTallyBkgdA, 30);
    // No colour enabled: nothing at all.
    EXPECT_TRUE(field().empty());

    EXPECT_EQ(enable(kRed, 1, true), kCPLSetSuccess);
    EXPECT_TRUE(cameras().isColourInUse(kRed));
    EXPECT_EQ(field(), (std::vector<Lights::Call>{{kRed, 5, true}, {kRed, 6, false}}));
    EXPECT_EQ(field().size(), 2u) << "every field, changed or not";

    // Forced onto camera 5 as well: both sources drive it, in source order.
    mTally->setTallySrcToCam(31, 5, true);
    EXPECT_EQ(field(), (std::vector<Lights::Call>{{kRed, 5, true}, {kRed, 5, false}}));

    // The last red enable off: red is no longer sent.
    EXPECT_EQ(enable(kRed, 1, false), kCPLSetSuccess);
    EXPECT_FALSE(cameras().isColourInUse(kRed));
    EXPECT_TRUE(field().empty());
}

TEST_F(FrameTallyCamerasTest, ACalculatorThatIsOffGivesNoColourAnything) {
    cameras().setSourceToCamera(30, 5, false);
    mFrame.onAir(kMECT, kTallyBkgdA, 30);
    // Calculator 2 is off: its enable brings green into use, never on.
    enable(kGreen, 2, true);
    enable(kYellow, 1, true);
    EXPECT_EQ(field(), (std::vector<Lights::Call>{{kYellow, 5, true}, {kGreen, 5, false}}));
    // Other PIDs and colours are refused.
    CPISetData other(
        kPIDTallyCalcOn,
        CDeviceID(static_cast<eTallyCameraColor>(1), static_cast<eTallyCalcID>(1)).getID(),
        kCpl2Absolute, true);
    other.setVal(true);
    EXPECT_EQ(cameras().setAbs(other), kCPLSetUnsupported);
    EXPECT_EQ(enable(3, 1, true), kCPLSetUnsupported);
}

TEST_F(FrameTallyCamerasTest, TheEnablesAreSavedAndLoadedInTheTallySection) {
    enable(kYellow, 4, true);
    CXmlDoc doc;
    std::ostringstream messages;
    ASSERT_TRUE(doc.createDocument("Test", messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    mTally->doSave(root);
    const std::string text = doc.toString();
    EXPECT_NE(text.find("TallyCameraColors"), std::string::npos) << text;
    EXPECT_NE(text.find("CalculationContrib_1_3"), std::string::npos) << text;

    FakeTallyFrame frame;
    ObjMap map;
    CFrameTallyMgr other(CDeviceID(static_cast<eTallyCalcID>(0), CInstanceID(0)), &map, mFlags,
                         &frame, nullptr, -1);
    CXmlDoc in;
    ASSERT_TRUE(in.parseDocument(text, messages));
    XMLNode loaded(in);
    ASSERT_TRUE(in.getRootNode(loaded));
    other.doLoad(loaded);
    EXPECT_TRUE(static_cast<bool>(other.getTallyCameras()->enable(kYellow, 3)));
    EXPECT_TRUE(other.getTallyCameras()->isColourInUse(kYellow));
    EXPECT_FALSE(other.getTallyCameras()->isColourInUse(kRed));
}

}  // namespace frame_tally_cameras_test
