#include "features/keyer/FrFeatureChromaKeyer.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "KeyerDoubles.h"
#include "KeyerTestDoc.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "ids/PIDType.h"

namespace fr_feature_chroma_keyer_test {

namespace {

class CRecordingAgent : public CAgent {
public:
    CRecordingAgent() : CAgent(nullptr) {}
    using CAgent::deliver;
    int deliver(SuiteIDType, CFrameMsg& msg, CtrlSurfaceIndex) override {
        ops.push_back(msg.getOperationType());
        return kIOCSuccess;
    }
    std::vector<eIOCOpType> ops;
};

struct COwner : CChromaKeyOwnerIF {
    void activateKeyPreview(short) override { ++activations; }
    void deactivateKeyPreview(short) override { ++deactivations; }
    void setChromaKeyAutoSetupOn(bool on) override { told.push_back(on); }
    int activations = 0;
    int deactivations = 0;
    std::vector<bool> told;
};

struct ChromaKeyer : ::testing::Test {
    ChromaKeyer() {
        mSaved[0] = CFeatureBase::mpSuite1Agent;
        mSaved[1] = CFeatureBase::mpSuite2Agent;
        mSaved[2] = CFeatureBase::mpSysAgent;
        CFeatureBase::setUpAgents(&agent, &agent, &agent);
    }
    ~ChromaKeyer() override { CFeatureBase::setUpAgents(mSaved[0], mSaved[1], mSaved[2]); }

    CRecordingAgent agent;
    COwner owner;
    CFrFeatureChromaKeyer ck{
        CDeviceID(kLogicalME1, static_cast<KeyerIDType>(0), static_cast<eEMemLevel>(0)),
        SuiteIDType(0),
        nullptr,
        nullptr,
        &owner,
        kLogicalME1};
    CAgent* mSaved[3];
};

}  // namespace

TEST_F(ChromaKeyer, AspectChangeRescalesOrResetsTheCursor) {
    EXPECT_TRUE(ck.is16x9Selected());
    EXPECT_FLOAT_EQ(ck.hcAutoSetupXVal(), 0.0f);
    EXPECT_FLOAT_EQ(ck.hcAutoSetupYVal(), 0.0f);

    ck.hcSetAutoSetupXVal(2.0f);
    ck.hcSetAutoSetupYVal(1.5f);
    EXPECT_FLOAT_EQ(ck.hcAutoSetupYVal(), -1.5f) << "Y is read negated";
    ck.changeAspectRatio(0, kAspectChangeRescale);
    EXPECT_FALSE(ck.is16x9Selected());
    EXPECT_FLOAT_EQ(ck.hcAutoSetupXVal(), 0.5f);
    EXPECT_FLOAT_EQ(ck.hcAutoSetupYVal(), -0.5f);
    ck.changeAspectRatio(1, kAspectChangeRescale);
    EXPECT_FLOAT_EQ(ck.hcAutoSetupXVal(), 2.0f);
    EXPECT_FLOAT_EQ(ck.hcAutoSetupYVal(), -1.5f);

    // An unknown change kind only selects the range.
    ck.changeAspectRatio(1, 5);
    EXPECT_FLOAT_EQ(ck.hcAutoSetupXVal(), 2.0f);
    EXPECT_FLOAT_EQ(ck.hcAutoSetupYVal(), -1.5f);
    ck.changeAspectRatio(1, kAspectChangeNone);
    EXPECT_FLOAT_EQ(ck.hcAutoSetupXVal(), 2.0f);

    // A value beyond 4:3's range is held to it; a reset gives 0.
    ck.hcSetAutoSetupXVal(16.0f);
    ck.changeAspectRatio(0, kAspectChangeRescale);
    EXPECT_FLOAT_EQ(ck.hcAutoSetupXVal(), 4.0f);
    ck.changeAspectRatio(1, kAspectChangeReset);
    EXPECT_FLOAT_EQ(ck.hcAutoSetupXVal(), 0.0f);
    EXPECT_FLOAT_EQ(ck.hcAutoSetupYVal(), 0.0f);

    ck.hcSetAutoSetupXVal(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(ck.hcAutoSetupXVal(), 0.0f);
}

TEST_F(ChromaKeyer, TheCursorAndItsPreview) {
    CPISetData same = boolSet(kPIDCKAutoSetupCursorOn, false);
    EXPECT_EQ(ck.setAbs(same), kCPLSetSuccess);
    EXPECT_TRUE(agent.ops.empty());
    EXPECT_EQ(owner.activations + owner.deactivations, 0);
    EXPECT_EQ(owner.told, std::vector<bool>{false});

    CPISetData on = boolSet(kPIDCKAutoSetupCursorOn, true);
    EXPECT_EQ(ck.setAbs(on), kCPLSetSuccess);
    EXPECT_EQ(agent.ops, std::vector<eIOCOpType>(5, kIOCOpClearMEKeyPreviews));
    EXPECT_EQ(owner.activations, 1);
    EXPECT_TRUE(ck.hcAutoSetupCursorOnVal());

    agent.ops.clear();
    ck.hcSetAutoSetupCursorOff();
    EXPECT_FALSE(ck.hcAutoSetupCursorOnVal());
    EXPECT_EQ(agent.ops, std::vector<eIOCOpType>{kIOCOpDeactivateMEKeyPreview});
    ck.hcSetAutoSetupCursorOff();
    EXPECT_EQ(agent.ops.size(), 1u) << "with the cursor off nothing is sent";

    ck.setAbs(on);
    CPISetData off = boolSet(kPIDCKAutoSetupCursorOn, false);
    ck.setAbs(off);
    EXPECT_EQ(owner.deactivations, 1);
    EXPECT_EQ(owner.told, (std::vector<bool>{false, true, true, false}));
}

TEST_F(ChromaKeyer, SetsAnswerTheirTrueResult) {
    CPISetData narrower(kPIDCKAutoSetupCursorWidth, 0x1234, kCpl2Relative, true);
    narrower.setVal(static_cast<unsigned short>(-100));
    EXPECT_EQ(ck.setRel(narrower), kCPLSetConstrained);
    EXPECT_EQ(ck.hcAutoSetupCursorWidthVal(), 5);
    CPISetData taller(kPIDCKAutoSetupCursorHeight, 0x1234, kCpl2Relative, true);
    taller.setVal(static_cast<unsigned short>(20));
    EXPECT_EQ(ck.setRel(taller), kCPLSetSuccess);
    EXPECT_EQ(ck.getCursorHeight(), 100);
    CPISetData wide(kPIDCKAutoSetupCursorWidth, 0x1234, kCpl2Absolute, true);
    wide.setVal(static_cast<unsigned short>(300));
    EXPECT_EQ(ck.setAbs(wide), kCPLSetConstrained);
    EXPECT_EQ(ck.hcAutoSetupCursorWidthVal(), 255);

    CPISetData other = floatSet(kPIDCKCoringLevel, 0.5f);
    EXPECT_EQ(ck.setAbs(other), kCPLSetUnsupported);
    EXPECT_EQ(ck.setRel(other), kCPLSetUnsupported);
    EXPECT_EQ(ck.setDetent(other), kCPLSetUnsupported);
    EXPECT_EQ(ck.setToFactoryDefault(other), kCPLSetUnsupported);
    EXPECT_EQ(ck.setToggle(other), kCPLSetUnsupported);
    EXPECT_FLOAT_EQ(ck.hcLumaCoringLevelVal(), 0.0f);
}

TEST_F(ChromaKeyer, ChromaParametersRoundTripThroughCopySwap) {
    CFrFeatureChromaKeyer other(
        CDeviceID(kLogicalME1, static_cast<KeyerIDType>(1), static_cast<eEMemLevel>(0)),
        SuiteIDType(0), nullptr, nullptr, nullptr, kLogicalME1);
    other.hcSetKeyReshapingOnVal(true);
    other.hcSetSecondarySuppressionOnVal(true);
    CKeyerTestDoc out;
    out.doc.getRegisterParamInfo().setUseCWB(true);
    other.doCopySwapSave(out.root);
    CKeyerTestDoc in(out.text());
    in.doc.getRegisterParamInfo().setUseCWB(true);
    ck.doCopySwapLoad(in.root);
    EXPECT_TRUE(ck.hcKeyReshapingOnVal());
    EXPECT_TRUE(ck.hcSecondarySuppressionOnVal());
    EXPECT_FLOAT_EQ(ck.hcShadowOpacityVal(), 0.5f);
    EXPECT_FLOAT_EQ(ck.hcShadowGainVal(), 1.0f);
}

}  // namespace fr_feature_chroma_keyer_test
