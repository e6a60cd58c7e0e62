// What feeds an engineering source: type changes and what the router, the
// machine pools and the camera assignment hear of them.
#include "config/SourceInputType.h"

#include <gtest/gtest.h>

#include "api/cpi/ParamList.h"
#include "config/ConfigTestSupport.h"
#include "panellink/CpiSetList.h"

namespace source_input_type_test {

using namespace config_test;

namespace {

using P = std::pair<unsigned, unsigned>;

// Records what the sources ask of the router.
class RecordingRouter : public CRouterConnectionIF {
public:
    // Each override logs one line of text instead of acting, so a test can compare the whole
    // exchange with a router as plain strings.
    void updateDestinationStatus(const std::string& name) override {
        mLog.push_back("status " + name);
    }
    void setDefined(unsigned short source, bool defined) override {
        mLog.push_back("defined " + std::to_string(source) + (defined ? " yes" : " no"));
    }
    // The suite is logged as a number, so a request for source 61 from suite 1 reads "acquire 61
    // suite 1".
    void acquireRouterSrc(unsigned short source, SuiteIDType suite) override {
        mLog.push_back("acquire " + std::to_string(source) + " suite " +
                       std::to_string(static_cast<int>(suite)));
    }
    void releaseRouterSrcAcquistion(unsigned short source) override {
        mLog.push_back("release " + std::to_string(source));
    }
    // One vector holds all kinds of request in order of arrival, so comparing it checks the
    // sequence as well as the content.
    std::vector<std::string> mLog;
};

class SourceInputTypeTest : public ConfigFixture {
protected:
    // The router connection is static and outlives a test, while a recorder is a local of the test
    // body and is already destroyed here. It is reset before the base teardown so that nothing
    // done there can reach the dead object.
    void TearDown() override {
        CRouterType::setRouterConnection(nullptr);
        ConfigFixture::TearDown();
    }
    CSourceInputType& type(unsigned short n) { return source(n).getSourceInputType(); }
    // Called after the setup steps, so that poolMessages() holds only what the step under test
    // sent.
    void clearMessages() {
        mAgent.mMessages.clear();
        mAgent.mSuites.clear();
    }
};

TEST_F(SourceInputTypeTest, LeavingAMachineReleasesItAndResetsTheMachineSettings) {
    CSourceInputType& t = type(40);
    t.modifySourceType(kSrcInputMachine);
    t.getMachineControlType().setMachineControlType(kMachineControlVTR);
    t.getMachineControlType().setSolvexID(5);
    source(40).setEngSourceName("VTR 5");
    clearMessages();
    // Read after the setup, which may count changes of its own. The type change below resets
    // several settings at once, yet must raise the count by exactly one.
    const unsigned short count = mConfig->getSuiteDefChangeCount();

    t.modifySourceType(kSrcInputRouter);
    // A pool message pairs a machine ID with a source number. Source 0 gives the machine up, so
    // {5, 0} frees machine 5.
    EXPECT_EQ(mAgent.poolMessages(), (std::vector<P>{{5, 0}}));
    EXPECT_EQ(t.getMachineControlType().getSolvexID(), 0);
    EXPECT_EQ(t.getMachineControlType().getMachineControlType(), kMachineControlNone);
    // The name given above does not survive the change; it falls back to the source number as
    // text.
    EXPECT_EQ(source(40).getEngSourceName(), "40");
    EXPECT_EQ(mConfig->getSuiteDefChangeCount(), count + 1);
    // Back to machine: the machine is not restored.
    t.modifySourceType(kSrcInputMachine);
    EXPECT_EQ(t.getMachineControlType().getSolvexID(), 0);
}

TEST_F(SourceInputTypeTest, TheSameTypeAgainAndADeviceBehindTheRouterTellThePools) {
    CSourceInputType& t = type(41);
    t.modifySourceType(kSrcInputMachine);
    t.getMachineControlType().setMachineControlType(kMachineControlDDR);
    t.getMachineControlType().setSolvexID(3);
    clearMessages();
    // Setting the type a source already has is not a no-op: machine 3 is first given up with {3,
    // 0}, then claimed again with {3, 41}.
    t.modifySourceType(kSrcInputMachine);
    EXPECT_EQ(mAgent.poolMessages(), (std::vector<P>{{3, 0}, {3, 41}}));

    CSourceInputType& r = type(42);
    r.modifySourceType(kSrcInputRouter);
    // The source stays of router type, but is now tied to machine 7 behind the router, and the
    // configuration reports that machine's control type for it.
    r.determineRouterAndExtDevRelation("VTR7", 7, kMachineControlVTR, true);
    EXPECT_EQ(mConfig->getSourceMachineControlType(42), kMachineControlVTR);
    clearMessages();
    // Unlike leaving the machine type, going from router to machine keeps the ID found behind the
    // router: 7 is released, claimed for source 42 and still set afterwards.
    r.modifySourceType(kSrcInputMachine);
    EXPECT_EQ(mAgent.poolMessages(), (std::vector<P>{{7, 0}, {7, 42}}));
    EXPECT_EQ(r.getMachineControlType().getSolvexID(), 7);
}

TEST_F(SourceInputTypeTest, LeavingACameraClearsItAndAShownCameraIsRefused) {
    CSourceInputType& t = type(50);
    // Goes through the parameter rather than modifySourceType(), so the copy in the source's list
    // item can be checked too.
    ASSERT_EQ(set(kPIDSourceInputType, sourceDID(50), static_cast<short>(kSrcInputCamera)),
              kCPLSetSuccess);
    EXPECT_EQ(source(50).getListItem()->getSourceInputType(), kSrcInputCamera);
    ASSERT_EQ(set(kPIDCameraID, sourceDID(50), static_cast<unsigned short>(12)), kCPLSetSuccess);
    EXPECT_EQ(t.getCameraID(), 12);

    // Another source may not show camera 12.
    type(51).modifySourceType(kSrcInputCamera);
    clearMessages();
    // Capture has to start before the call: the refusal shows only as printed text and as a camera
    // ID that stays 0.
    testing::internal::CaptureStdout();
    type(51).setCameraID(12);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(type(51).getCameraID(), 0);
    EXPECT_NE(out.find("Camera 12 is already assigned to source 50"), std::string::npos) << out;

    source(50).setEngSourceName("Cam");
    // Leaving the camera type clears the ID, the camera name, the connected state and the source
    // name. It also gives up the claim on camera 12, which source 51 relies on below.
    t.modifySourceType(kSrcInputDirect);
    EXPECT_EQ(t.getCameraType().getCameraID(), 0);
    EXPECT_EQ(t.getCameraType().getCameraName(), "");
    EXPECT_FALSE(t.getCameraType().isCameraConnected());
    EXPECT_EQ(source(50).getEngSourceName(), "50");
    // Now free.
    type(51).setCameraID(12);
    EXPECT_EQ(type(51).getCameraID(), 12);
}

TEST_F(SourceInputTypeTest, RouterSettingsTalkToTheRouterOrToNoRouterAtAll) {
    // No router yet: every request is answered by the null router.
    ASSERT_EQ(setText(kPIDRouterTypeRouterDestinationName, sourceDID(60), "DEST-NAME-12"),
              kCPLSetSuccess);
    // The set succeeds although the name is too long: its twelve characters are cut to the first
    // eight.
    EXPECT_EQ(type(60).getRouterType().getDestName(), "DEST-NAM");
    type(60).modifySourceType(kSrcInputRouter);
    source(60).clearRouterDefinition();

    RecordingRouter router;
    // Installed only after source 60 has become a router source, so the log starts with the
    // requests made by the list edit.
    CRouterType::setRouterConnection(&router);
    // A copy, so the live item keeps its old values until setListModify() applies the edit. The
    // message is handed a pointer to this object, which must therefore stay alive during the call.
    CListItemEngSource edit = *source(60).getListItem();
    edit.setSourceInputType(kSrcInputCamera);
    edit.setCameraID(static_cast<eCameraID>(4));
    CpiSetList msg(kLIDEngSource, 1, configDID().getID());
    *msg.getItemHandle() = &edit;
    ASSERT_TRUE(mConfig->setListModify(mConfig->getEngSourceList(), msg));
    // Moving away from router by a list edit first releases the source and then marks it
    // undefined.
    EXPECT_EQ(router.mLog, (std::vector<std::string>{"release 60", "defined 60 no"}));
    EXPECT_EQ(type(60).getCameraID(), 4);

    // A list edit to router acquires the source for the sender's suite.
    router.mLog.clear();
    edit = *source(61).getListItem();
    edit.setSourceInputType(kSrcInputRouter);
    edit.setRouterDstName("R61");
    *msg.getItemHandle() = &edit;
    ASSERT_TRUE(mConfig->setListModify(mConfig->getEngSourceList(), msg));
    // The order matters: two destination updates, the second for the new name, then the source is
    // defined, and only then acquired.
    EXPECT_EQ(router.mLog, (std::vector<std::string>{"status ", "status R61", "defined 61 yes",
                                                     "acquire 61 suite 1"}));
    // The name and the source number can be looked up in both directions; source 62, which was
    // never routed, has no name.
    EXPECT_EQ(mConfig->getRoutedSrcID("R61"), 61);
    EXPECT_EQ(mConfig->getRouterDestinationName(61), "R61");
    EXPECT_EQ(mConfig->getRouterDestinationName(62), "");
}

TEST_F(SourceInputTypeTest, DveChannelsTenToSeventeenAreLogicalSources) {
    type(70).modifySourceType(kSrcInputDVE);
    // The DVE type alone is not enough; it takes a channel in the range, here 12, to make the
    // source logical.
    EXPECT_FALSE(source(70).isLogicalSource());
    ASSERT_EQ(set(kPIDSourceChannel, sourceDID(70), static_cast<short>(12)), kCPLSetSuccess);
    EXPECT_TRUE(source(70).isLogicalSource());
    EXPECT_TRUE(mConfig->isSourceConnectedToDVE(70));
}

}  // namespace

}  // namespace source_input_type_test
