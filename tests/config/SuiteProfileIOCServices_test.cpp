// The facade through which features ask a suite's profile: the answers of a
// real profile behind the agent, the defaults when nobody answers, and the
// suite each request goes to.
#include "config/SuiteProfileIOCServices.h"

#include <gtest/gtest.h>

#include "config/SuiteProfileTestSupport.h"

namespace suite_profile_ioc_services_test {

using namespace profile_test;

namespace {

// Runs the facade against the shared fixture, whose agent hands each request to the object map's
// mailboxes, where a real profile answers and writes its result back into the message. Dropping
// the map leaves requests unanswered, which brings out the facade's defaults. A second agent
// answers with a fixed mask, so the decoding of key drop bits is tested without a profile.
class ProfileServices : public ProfileFixture {
protected:
    CSuiteProfileIOCServices mServices{mAgent};
};

TEST_F(ProfileServices, LevelsAndStatesComeFromTheGivenSuitesProfile) {
    ASSERT_EQ(set(kPIDEMemLevel, wrapped(auxDID(2)), static_cast<short>(3)), kCPLSetSuccess);
    // Drops whatever the set itself sent, so that the comparison below sees just the two reads.
    mAgent.mSuites.clear();
    EXPECT_EQ(mServices.getEMemLevel(auxDID(2), kSuite2), 3);
    EXPECT_EQ(mServices.getAssociationState(auxDID(2), kSuite2), kSublevelAssigned);
    // Asked of the suite given, not of the agent's own.
    EXPECT_EQ(mAgent.mSuites, (std::vector<int>{1, 1}));
    // 34 and 33 both run under no level.
    EXPECT_EQ(mServices.getEMemLevel(auxDID(35), kSuite1), kEMemLevelNone);
    EXPECT_EQ(mServices.getAssociationState(auxDID(35), kSuite1), kSublevelNotAssigned);
    testing::internal::CaptureStdout();
    // An ID that is neither suite is reported on stdout and gets the default level, so the output
    // is captured around the call.
    EXPECT_EQ(mServices.getEMemLevel(auxDID(2), static_cast<SuiteIDType>(3)), kEMemLevelNone);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "Error:  kSuiteNone in CSuiteProfileIOCServices::getEMemLevel()"),
              std::string::npos);
}

TEST_F(ProfileServices, FeaturesMarkTheSuitePreferenceFile) {
    ASSERT_FALSE(mProfile->isNVDirty());
    mServices.setNVDirty();
    EXPECT_TRUE(mProfile->isNVDirty());
}

TEST_F(ProfileServices, WithoutAnAnswerTheDefaults) {
    // With a null map the agent returns 0 and leaves the message untouched.
    mAgent.mpMap = nullptr;
    SourceRulesData rules(0);
    mServices.getSourceRulesStatus(3, kSuite1, static_cast<CtrlSurfaceIndex>(0), 12, rules);
    EXPECT_EQ(rules.getPacked(), SourceRulesData::kAllNoRule);
    // Starts all true, so a false below proves the call overwrote the caller's values.
    CSuiteProfileIOCServices::MEKeyDropEnables enables{{true, true, true, true, true, true}};
    mServices.getMEKeyDropEnables(static_cast<eLogicalMEId>(1), enables);
    for (bool on : enables.keyer)
        EXPECT_FALSE(on);
    EXPECT_EQ(mServices.getAssociationState(auxDID(0), kSuite1), kSublevelNotAssigned);
    EXPECT_EQ(mServices.getEMemLevel(auxDID(0), kSuite1), kEMemLevelNone);
    EXPECT_FALSE(mServices.getBoolValue(profileDID(), kPIDEnforceReentryRules));
    EXPECT_EQ(mServices.getInt16Value(profileDID(), kPIDEmemMode), 0);
}

// Answers every request with a fixed mask.
class MaskAgent : public CAgent {
public:
    MaskAgent() : CAgent(nullptr) {}
    using CAgent::deliver;
    int deliver(SuiteIDType, CFrameMsg& msg, CtrlSurfaceIndex) const override {
        // 0x25 is binary 100101: bits 0, 2 and 5 are set, so keyers 0, 2 and 5 read true.
        msg.setParamVal1(static_cast<unsigned short>(0x25));
        return kIOCSuccess;
    }
};

TEST(ProfileServicesAnswers, KeyDropEnablesAreOneBitPerKeyer) {
    MaskAgent agent;
    CSuiteProfileIOCServices::MEKeyDropEnables enables{};
    CSuiteProfileIOCServices(agent).getMEKeyDropEnables(static_cast<eLogicalMEId>(0), enables);
    const bool expected[6] = {true, false, true, false, false, true};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(enables.keyer[k], expected[k]) << k;
}

}  // namespace

}  // namespace suite_profile_ioc_services_test
