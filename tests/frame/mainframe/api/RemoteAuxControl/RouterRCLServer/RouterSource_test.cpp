/*
 * Runs the router's source list against a fake router over loopback and checks both sides: the
 * names and flags kept per source, and the commands that reached the wire. SetUp routes sources 12
 * and 13 through one destination, connects and waits for the startup commands. Tests then play the
 * router's part by calling setSourceName or setSourceError, or the panel's part by setting names
 * and asking for takes. Commands are queued, so a test calls settle before it counts them.
 */
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RouterSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "FakeRouter.h"
#include "config/ConfigTestSupport.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/LogicalRouter.h"

namespace router_source_test {

using rcltest::FakeRouter;

// The router client over a system configuration whose source 12 comes
// through the router from destination DST1, connected to a fake router.
class RoutedSources : public config_test::ConfigFixture {
protected:
    void SetUp() override {
        ConfigFixture::SetUp();
        // Static, so both items outlive SetUp and stay valid for whatever the factory keeps of
        // them.
        static CListItemName name;
        static CListItemNamePlus namePlus;
        CListItemFactory::getInstance()->registerListItem(name);
        CListItemFactory::getInstance()->registerListItem(namePlus);
        ASSERT_TRUE(CLogicalRouter::createInstance(CDeviceID(), &mMap, mConfig.get()));
        mpRouter = CLogicalRouter::getInstance();
        mpList = mpRouter->getRouterSourceList();
        ASSERT_NE(mpList, nullptr);
        // Two sources share DST1 on purpose: a status names only the first of them, while an error
        // marks both.
        routed(12, "DST1");
        routed(13, "DST1");
        ASSERT_NE(mRouter.port(), 0);
        // Port and address must be in place before activate, which starts connecting with them.
        mpRouter->setPort(mRouter.port());
        mpRouter->setAddressSource([] { return CLogicalRouter::Addresses{"127.0.0.1", ""}; });
        mpRouter->activate();
        ASSERT_TRUE(pollUntil([&] { return mpRouter->getRouterConnected() == 1; }));
        // Being connected is not enough: waiting for this command lets the startup sequence get
        // this far before a test adds its own commands.
        ASSERT_TRUE(pollUntil([&] { return sent("BK\tf\tFFFF"); }));
    }
    void TearDown() override {
        // The router goes first because it was created with pointers to the fixture's map and
        // configuration.
        CLogicalRouter::destroyInstance();
        ConfigFixture::TearDown();
    }
    void routed(unsigned short n, const std::string& destination) {
        CSourceInputType& type = source(n).getSourceInputType();
        type.setSourceType(kSrcInputRouter);
        type.getRouterType().setDestName(destination);
        // With two suites only an acquired source is protected or taken.
        mpList->setDefined(n, true);
        // The source must be defined by now, since acquiring an undefined one has no effect.
        mpList->acquireRouterSrc(n, kSuite1);
    }
    template <class Done>
    bool pollUntil(Done done, int ms = 20000) {
        return rcltest::pollUntil(*mpRouter, done, ms);
    }
    // Whether the router has been sent the command (one copy of its list).
    bool sent(const std::string& c) const {
        const std::vector<std::string> v = mRouter.commands();
        return std::find(v.begin(), v.end(), c) != v.end();
    }
    size_t count(const std::string& c) const {
        const std::vector<std::string> v = mRouter.commands();
        return static_cast<size_t>(std::count(v.begin(), v.end(), c));
    }
    // Waits for what was queued to reach the router: a marker command after
    // it.
    void settle() {
        // The counter is static so that a marker name never repeats within a run; a repeated one
        // would already be in the list and end the wait at once. M1, for instance, is awaited as
        // QD, tab, M1.
        static int marker = 0;
        const std::string name = "M" + std::to_string(++marker);
        ASSERT_TRUE(mpRouter->getInterpreter().sendQueryDestStatus(name));
        ASSERT_TRUE(pollUntil([&] { return sent("QD\t" + name); }));
    }

    FakeRouter mRouter;
    CLogicalRouter* mpRouter = nullptr;
    CRouterSourceList* mpList = nullptr;
};

TEST_F(RoutedSources, AStatusNamesTheSourceAndAppliesItsProtectionOnce) {
    mpList->getSource(12)->setProtectLevel(kRouterProtectAlways);
    mpRouter->setSourceName("DST1", "CAM2", false, "00000001");
    EXPECT_EQ(mpRouter->getRouterSourceName(12), "CAM2");
    EXPECT_FALSE(source(12).getSourceInputType().getRouterType().getDestError());
    // Only the first source of the destination follows it.
    EXPECT_NE(mpRouter->getRouterSourceName(13), "CAM2");
    // An identical status must not send the protection again, so the count below stays at 1.
    mpRouter->setSourceName("DST1", "CAM2", false, "00000001");
    settle();
    EXPECT_EQ(count("PR\tDST1\t00000001"), 1u);
    EXPECT_TRUE(mpRouter->isProtectedFlag(12));
    // A source off the router shows "*"; so does a number out of range.
    EXPECT_EQ(mpRouter->getRouterSourceName(5), "*");
    // Sources run from 1 to 300, so 0 and 301 are the nearest numbers outside.
    EXPECT_EQ(mpRouter->getRouterProtectLevelFortheSrc(0), -1);
    EXPECT_EQ(mpRouter->getRouterProtectLevelFortheSrc(301), -1);
}

TEST_F(RoutedSources, ProtectedWhileOnAirFollowsTheOnAirState) {
    mpList->getSource(12)->setProtectLevel(kRouterProtectOnAir);
    mpRouter->setSourceName("DST1", "CAM2", false, "00000001");
    // The router hears of the on-air state first while the configuration still says off air, and
    // again once both agree. Together with the status, these calls may leave just one UP and one
    // PR.
    mpRouter->setSourceOnAir(12, true);
    mConfig->setSourceOnAir(12, true);
    mpRouter->setSourceOnAir(12, true);
    settle();
    EXPECT_EQ(count("UP\tDST1\t00000001"), 1u);
    EXPECT_EQ(count("PR\tDST1\t00000001"), 1u);
    // On air and protected while on air: no take.
    EXPECT_FALSE(mpRouter->xptTake(12, "CAM3"));
    mpRouter->setSourceOnAir(12, false);
    mConfig->setSourceOnAir(12, false);
    // The take refused a moment ago now passes. One TD in the final count also proves that the
    // refused one sent nothing.
    EXPECT_TRUE(mpRouter->xptTake(12, "CAM3"));
    settle();
    EXPECT_EQ(count("UP\tDST1\t00000001"), 2u);
    EXPECT_EQ(count("TD\tDST1\tCAM3"), 1u);
}

TEST_F(RoutedSources, APanelNameSetAsksForATakeAndNameWaitsForTheStatus) {
    CDeviceID did(static_cast<eRouterIDType>(0), CSourceID(12));
    // A result of 0 means only that the request was taken; the name itself changes later, with the
    // router's status.
    EXPECT_EQ(set(CRouterSource::kPIDName, did, std::string("CAM3")), 0);
    // Control characters and names over 8 characters never reach the wire.
    set(CRouterSource::kPIDName, did, std::string("CA\tM3"));
    set(CRouterSource::kPIDName, did, std::string("CAMERA123"));
    settle();
    EXPECT_EQ(count("TD\tDST1\tCAM3"), 1u);
    const std::vector<std::string> c = mRouter.commands();
    // Counting by the TD prefix also catches a refused name sent in altered form, such as one cut
    // to eight characters, which an exact match would miss.
    EXPECT_EQ(std::count_if(c.begin(), c.end(),
                            [](const std::string& s) { return s.rfind("TD", 0) == 0; }),
              1);
    EXPECT_NE(mpList->getRouterSourceName(12), "CAM3");
    mpRouter->setSourceName("DST1", "CAM3", false, "00000001");
    EXPECT_EQ(mpList->getRouterSourceName(12), "CAM3");
}

TEST_F(RoutedSources, AnUnknownDestinationMarksItsSourcesInError) {
    // A good status comes first, so that the "*" below shows the error replacing a known name.
    mpRouter->setSourceName("DST1", "CAM2", false, "00000001");
    mpRouter->setSourceError("DST1");
    EXPECT_EQ(mpRouter->getRouterSourceName(12), "*");
    EXPECT_TRUE(source(12).getSourceInputType().getRouterType().getDestError());
    EXPECT_TRUE(source(13).getSourceInputType().getRouterType().getDestError());
    // No status since: protection waits.
    EXPECT_FALSE(mpRouter->setProtection(12, "DST1", kRouterProtectAlways));
}

TEST_F(RoutedSources, WithTwoSuitesAnUnacquiredSourceIsNeitherProtectedNorTaken) {
    ASSERT_TRUE(mConfig->isMultisuites());
    mpList->releaseRouterSrcAcquistion(12);
    mpList->getSource(12)->setProtectLevel(kRouterProtectAlways);
    // The level was set to always, yet -1 is reported, because an unacquired source has no level
    // in force.
    EXPECT_EQ(mpRouter->getRouterProtectLevelFortheSrc(12), -1);
    mpRouter->setSourceName("DST1", "CAM2", false, "00000001");
    EXPECT_FALSE(mpRouter->xptTake(12, "CAM3"));
    settle();
    EXPECT_EQ(count("PR\tDST1\t00000001"), 0u);
}

TEST_F(RoutedSources, OnlyADefinedSourceIsAcquiredAndUndefiningReleasesIt) {
    mpList->acquireRouterSrc(5, kSuite1);
    EXPECT_FALSE(mpList->isAcquired(5));
    mpList->setDefined(5, true);
    // Defining twice is deliberate: definitions aren't counted, so the single undefine below is
    // enough to clear the source and release it.
    mpList->setDefined(5, true);
    mpList->acquireRouterSrc(5, kSuite1);
    EXPECT_TRUE(mpList->isAcquiredBy(kSuite1, 5));
    mpList->setDefined(5, false);
    EXPECT_FALSE(mpList->isAcquired(5));
    EXPECT_FALSE(mpList->isDefined(5));
}

TEST_F(RoutedSources, TheNameListsFollowTheSourcesAndCountEveryChange) {
    CParamList& names = mpList->getNameList();
    const unsigned long before = names.getChangeCounter();
    EXPECT_TRUE(mpList->setRouterSourceName("CAM1", 7));
    EXPECT_FALSE(mpList->setRouterSourceName("CAM1", 7));
    // The two calls must add 2 in total, although the second returns false for an unchanged name.
    EXPECT_EQ(names.getChangeCounter(), before + 2);
    EXPECT_EQ(names.getItemCount(), 300u);
    // List items count from zero while sources count from one, so source 7 is item 6.
    EXPECT_STREQ(static_cast<const char*>(*static_cast<CListItemName*>(names.getItem(6))), "CAM1");
    EXPECT_FALSE(mpList->setRouterSourceName("X", 0));
    EXPECT_FALSE(mpList->setRouterSourceName("X", 301));
}

}  // namespace router_source_test
