/*
 * Runs the chassis's router pages on scripted callbacks, first without a router and then with one
 * that has no destinations. The pages return true in both states, so only the shown text tells
 * them apart. The part without a router has to come before createInstance.
 */
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/LogicalRouter.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "frame/api/ScriptedCallbacks.h"
#include "frame/api/vorquillaBoards/VorquillaChassis.h"

namespace logical_router_test {

// The chassis's router pages find the router controller once it is made.
TEST(LogicalRouter, TheChassisRouterPagesReachTheRouterOnceItIsMade) {
    ScriptedCallbacks before({"1", "x"});
    EXPECT_TRUE(CVorquillaChassis::routerDebugLevels(before, nullptr));
    EXPECT_EQ(before.mShown, "Router controller unavailable\n");
    ScriptedCallbacks sources;
    EXPECT_TRUE(CVorquillaChassis::routerShowSources(sources, nullptr));
    EXPECT_EQ(sources.mShown, "Router controller unavailable\n");

    ASSERT_TRUE(CLogicalRouter::createInstance(CDeviceID(), nullptr, nullptr));
    // Destroys the router at the end of the test, also when a check leaves it early.
    struct Gone {
        ~Gone() { CLogicalRouter::destroyInstance(); }
    } gone;
    ScriptedCallbacks levels({"2", "x"});
    EXPECT_TRUE(CVorquillaChassis::routerDebugLevels(levels, nullptr));
    EXPECT_EQ(pTheRouter->getDebug(), 2u);
    // The list is printed before the typed 2 takes effect, so it still says OFF.
    EXPECT_NE(levels.mShown.find(" 2 - OFF - Verbose Socket Error Messages\n"), std::string::npos);

    ScriptedCallbacks destinations;
    EXPECT_TRUE(CVorquillaChassis::routerShowDestinations(destinations, nullptr));
    EXPECT_EQ(destinations.mShown,
              "\nRouter Destinations:\nList ID     Destination Name\n-------     "
              "----------------\n\n");
}

}  // namespace logical_router_test
