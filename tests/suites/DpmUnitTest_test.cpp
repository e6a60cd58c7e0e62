// The DPM self-test drives a suite's keyers through the agent and compares
// them with an allocator's table.
#include "suites/DpmUnitTest.h"

#include <gtest/gtest.h>

#include <memory>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamTypes.h"
#include "core/CoreTestFrame.h"
#include "core/ScriptedMenu.h"
#include "suites/TEAllocator.h"
#include "system/SuiteContainer.h"

namespace dpm_unit_test_test {

namespace {

constexpr eEMemLevel kLevel0 = static_cast<eEMemLevel>(0);

eTEHalChanID chan(int n) {
    return static_cast<eTEHalChanID>(n);
}

// The three effects-send parameters of one keyer or background, registered
// in a suite's object map as the real feature registers them.
struct FakeBus {
    FakeBus(CSysResourceMgr& mgr, SuiteIDType suite, const CDeviceID& did) {
        ObjMap* map = mgr.getSuiteContainer(suite)->getObjMapPtr();
        map->registerParamRef(did, &bus, nullptr);
        map->registerParamRef(did, &efxSend, nullptr);
        map->registerParamRef(did, &lock, nullptr);
    }
    CParamUInt16 bus{kPIDEfxSendInternalBus, 0, 0, 17, ""};
    CParamBool efxSend{kPIDInternalEfxSendOn, false, ""};
    CParamBool lock{kPIDInternaDPMLockOn, false, ""};
};

CDeviceID keyerDid(eLogicalMEId me, int keyer) {
    return CDeviceID(me, static_cast<KeyerIDType>(keyer - 1), kLevel0);
}

}  // namespace

class DpmUnitTestFixture : public CoreFrameTest {
protected:
    void SetUp() override {
        CoreFrameTest::SetUp();
        for (int c = 0; c < kNumTEHalChans; ++c)
            mAllocator.setTEChannelStatus(chan(c), kTeChanInstalled);
    }
    CFloatingTEAllocator mAllocator;
    CDpmUnitTest mTest{mAllocator};
};

TEST_F(DpmUnitTestFixture, SetsReachTheKeyerOrBackgroundAndReadBack) {
    FakeBus keyer(*mMgr, kSuite2, keyerDid(kLogicalMEVPE2, 2));
    // The frame's own backgrounds take their parameters; a VPE background has
    // none, so the fake one is reached.
    FakeBus bkgd(*mMgr, kSuite2, CDeviceID(kLogicalMEVPE1, static_cast<BkgdIDType>(0), kLevel0));

    // Channels travel as effects-send bus values 1 to 16, any channel as 17.
    const eMEBusIDType k2 = static_cast<eMEBusIDType>(2);
    EXPECT_TRUE(CDpmUnitTest::debugAllocateTEChan(chan(2), kLogicalMEVPE2, k2, kSuite2));
    EXPECT_EQ(keyer.bus.getVal(), 3);
    EXPECT_EQ(CDpmUnitTest::debugGetKeyerTEChan(kLogicalMEVPE2, k2, kSuite2), chan(2));
    EXPECT_TRUE(
        CDpmUnitTest::debugAllocateTEChan(kTEHalChanNone, kLogicalMEVPE1, kMEBusA, kSuite2));
    EXPECT_EQ(bkgd.bus.getVal(), 17);

    EXPECT_TRUE(CDpmUnitTest::debugSetEfxSend(true, kLogicalMEVPE2, k2, kSuite2));
    EXPECT_TRUE(CDpmUnitTest::debugSetTELock(true, kLogicalMEVPE1, kMEBusA, kSuite2));
    EXPECT_TRUE(static_cast<bool>(keyer.efxSend));
    EXPECT_FALSE(static_cast<bool>(keyer.lock));
    EXPECT_TRUE(static_cast<bool>(bkgd.lock));
    EXPECT_TRUE(CDpmUnitTest::debugGetKeyerEfxSend(kLogicalMEVPE2, k2, kSuite2));
    EXPECT_TRUE(CDpmUnitTest::debugGetKeyerTELock(kLogicalMEVPE1, kMEBusA, kSuite2));

    // The other suite has no such keyer; a bus that is neither a keyer nor
    // a background sets nothing.
    EXPECT_FALSE(CDpmUnitTest::debugSetEfxSend(false, kLogicalMEVPE2, k2, kSuite1));
    EXPECT_TRUE(static_cast<bool>(keyer.efxSend));
    EXPECT_EQ(CDpmUnitTest::debugGetKeyerTEChan(kLogicalMEVPE2, k2, kSuite1), kTEHalChanNone);
    for (eMEBusIDType bus : {kMEBusNone, kMEBusAll})
        EXPECT_FALSE(CDpmUnitTest::debugSetTELock(true, kLogicalMEVPE2, bus, kSuite2));
}

TEST_F(DpmUnitTestFixture, TheCheckPrintsEachDisagreementWithTheTable) {
    const eMEBusIDType k1 = kMEBusK1;
    FakeBus keyer(*mMgr, kSuite1, keyerDid(kLogicalMEVPE2, 1));
    const std::string who = "suite1 VPE2 kMEBusK1";

    // Neither holds a channel: in sync, nothing printed.
    ScriptedMenu quiet;
    EXPECT_TRUE(mTest.debugCheckSyncWithBus(kLogicalMEVPE2, k1, kSuite1, &quiet));
    EXPECT_EQ(quiet.mOut, "");

    // The keyer reports a channel the table has not given it.
    keyer.bus = 5;  // channel 4
    ScriptedMenu missing;
    EXPECT_FALSE(mTest.debugCheckSyncWithBus(kLogicalMEVPE2, k1, kSuite1, &missing));
    EXPECT_EQ(missing.mOut,
              "Table Not In Sync with " + who + " TEChan5, but not found in Table!\n");

    // The table gave it another channel, and its flags differ.
    ASSERT_EQ(mAllocator.allocateTE(chan(1), kSuite1, kLogicalMEVPE2, k1), chan(1));
    mAllocator.lockTEChan(true, chan(1));
    keyer.efxSend = true;
    ScriptedMenu other;
    EXPECT_FALSE(mTest.debugCheckSyncWithBus(kLogicalMEVPE2, k1, kSuite1, &other));
    EXPECT_EQ(other.mOut,
              "Table Not In Sync with " + who + " TEChan5 != Table TEChan2)!\n" +
                  "Table Not In Sync with " + who + " Keyer EfxSend(1) != Table EfxSend(0)!\n" +
                  "Table Not In Sync with " + who + " Keyer TELock(0) != Table TELock(1)!\n");

    // Agreeing again.
    keyer.bus = 2;
    keyer.efxSend = false;
    keyer.lock = true;
    ScriptedMenu agree;
    EXPECT_TRUE(mTest.debugCheckSyncWithBus(kLogicalMEVPE2, k1, kSuite1, &agree));
    EXPECT_EQ(agree.mOut, "");
}

TEST_F(DpmUnitTestFixture, VerifiedStepsSayWhatTheyDidThenCheck) {
    FakeBus keyer(*mMgr, kSuite1, keyerDid(kLogicalMEVPE2, 1));
    ScriptedMenu menu;
    // The keyer takes the value, but nothing tells the table (no keyer
    // feature behind the parameter): the check reports it.
    EXPECT_FALSE(
        mTest.debugAllocateTEChanwChecks(chan(0), kLogicalMEVPE2, kMEBusK1, kSuite1, &menu));
    EXPECT_EQ(menu.mOut,
              " Set TEChanId1 allocated for  Suite1 VPE2 kMEBusK1:\n"
              "Table Not In Sync with suite1 VPE2 kMEBusK1 TEChan1, but not found in Table!\n");

    ScriptedMenu any;
    mTest.debugAllocateTEChanwChecks(kTEHalChanNone, kLogicalMEVPE2, kMEBusK1, kSuite1, &any);
    EXPECT_EQ(any.mOut.rfind(" Set Any TE Channel allocated for  Suite1 VPE2 kMEBusK1:\n", 0), 0u);

    ScriptedMenu efx;
    mTest.debugSetEfxSendwChecks(true, kLogicalMEVPE2, kMEBusK1, kSuite1, &efx);
    EXPECT_EQ(efx.mOut, "Set EfxSend  on  for suite1 VPE2 kMEBusK1\n");
    ScriptedMenu lock;
    mTest.debugSetTELockwChecks(false, kLogicalMEVPE2, kMEBusK1, kSuite1, &lock);
    EXPECT_EQ(lock.mOut, " Set TE Lock  off for suite1 VPE2 kMEBusK1\n");
}

TEST_F(DpmUnitTestFixture, TheMenuRunsOnlyForTheTwoSuitesAndStopsWhenAsked) {
    ScriptedMenu none;
    none.mReplies = {"1"};
    EXPECT_FALSE(mTest.unitTestDpms(kSystemSuite, &none));
    EXPECT_EQ(none.mOut, "");
    EXPECT_EQ(none.mPrompts, "");

    // 'N' at the first prompt ends the keyer test after Test 1.
    ScriptedMenu menu;
    menu.mReplies = {"1", "N", "x"};
    testing::internal::CaptureStdout();
    const bool left = mTest.unitTestDpms(kSuite1, &menu);
    const std::string table = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(left);
    EXPECT_NE(table.find("Floating TE Allocator TE State Table"), std::string::npos);
    EXPECT_EQ(
        menu.mOut.rfind("\nUnit Test DPM Allocation-Efx Send - Lock \n [1] Unit Test Keyer DPM"
                        "      [2] Unit Test Bkgd DPM       [x]   Exit\n",
                        0),
        0u);
    EXPECT_NE(menu.mOut.find("\nTest1: Allocate specified (unallocated) DPM Pgm Keyer 1-6\n"),
              std::string::npos);
    EXPECT_NE(menu.mOut.find(" Set TEChanId6 allocated for  Suite1 PGM kMEBusK6:\n"),
              std::string::npos);
    EXPECT_EQ(menu.mOut.find("Test2:"), std::string::npos);
    EXPECT_EQ(menu.mPrompts, "Select|Enter 'y' | 'n'. 'x' to escape>|Select|");

    // Going on runs the next test; the background test is one step.
    ScriptedMenu more;
    more.mReplies = {"1", "y", "x", "2", "y", "x"};
    testing::internal::CaptureStdout();
    mTest.unitTestDpms(kSuite2, &more);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(more.mOut.find("\nTest2: Steal TE1 for ME4 Keyer 1\n"), std::string::npos);
    EXPECT_EQ(more.mOut.find("Test3:"), std::string::npos);
    EXPECT_NE(more.mOut.find("\nTestB1: Allocate specified (unallocated) DPM Pgm Bkgd A\n"
                             " Set TEChanId1 allocated for  Suite2 PGM kMEBusA:\n"),
              std::string::npos);
}

TEST_F(DpmUnitTestFixture, EveryTestRunsWhenTheEngineerGoesOn) {
    // Test 4 asks after each of its four steps as well.
    ScriptedMenu menu;
    for (int i = 0; i < 8 + 4; ++i)
        menu.mReplies.push_back("y");
    testing::internal::CaptureStdout();
    const bool completed = mTest.unitTestKeyerDpms(kSuite1, &menu);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(completed);
    for (const char* heading :
         {"Test1:", "Test2:", "Test3:", "Test4:", "Test5:", "Test6:", "Test7:", "Test8:"})
        EXPECT_NE(menu.mOut.find(heading), std::string::npos) << heading;
    EXPECT_NE(menu.mOut.find("  Attempt by Bus to acquire any TE, not it own should revert back "
                             "to it own\n"),
              std::string::npos);
    EXPECT_TRUE(menu.mReplies.empty());
}

// The allocator's console menu opens the self-test, and a forced release
// switches the holder's effects send and lock off through its parameters.
TEST_F(DpmUnitTestFixture, TheAllocatorUsesTheSelfTest) {
    ScriptedMenu menu;
    menu.mReplies = {"2", "x", "x"};
    mAllocator.featureTests(&menu);
    EXPECT_NE(menu.mOut.find("\nUnit Test DPM Allocation-Efx Send - Lock \n"), std::string::npos);

    FakeBus keyer(*mMgr, kSuite2, keyerDid(kLogicalMEVPE2, 4));
    const eMEBusIDType k4 = static_cast<eMEBusIDType>(4);
    ASSERT_EQ(mAllocator.allocateTE(chan(7), kSuite2, kLogicalMEVPE2, k4), chan(7));
    mAllocator.recieveEffectsSendOnNotification(true, chan(7));
    mAllocator.lockTEChan(true, chan(7));
    keyer.efxSend = true;
    keyer.lock = true;
    EXPECT_TRUE(mAllocator.debugForceReleaseTE(chan(7)));
    EXPECT_FALSE(static_cast<bool>(keyer.efxSend));
    EXPECT_FALSE(static_cast<bool>(keyer.lock));
    EXPECT_TRUE(mAllocator.entry(chan(7)).isNotAllocated());
}

}  // namespace dpm_unit_test_test
