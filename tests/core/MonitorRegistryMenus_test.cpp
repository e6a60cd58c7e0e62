/*
 * Checks that addDebugMenu both binds a callback object to a function and enters a labelled node
 * in the menu tree. Notifying the callback runs the bound member or static function with the
 * argument given at binding. The tree is reached through static calls and the callbacks are
 * locals, so the test removes its nodes before it ends.
 */
#include "core/MonitorRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace monitor_registry_menus_test {

namespace {

class CMenuOwner {
public:
    void hit(void* arg) { mArg = arg; }
    static bool staticHit(CMenuCallbacks&, void* arg) {
        *static_cast<int*>(arg) += 1;
        return true;
    }
    void* mArg = nullptr;
};

}  // namespace

TEST(MonitorRegistry, DebugMenusBindAndAdd) {
    CMenuOwner owner;
    CMenuCallback_T<CMenuOwner> member, stat;
    int arg = 0;
    addDebugMenu<CMenuOwner>(CMenuTree::kBranchHead, "", "Owner Member", member, &owner,
                             &CMenuOwner::hit, &arg);
    addDebugMenu<CMenuOwner>(CMenuTree::kBranchHead, "P", "Owner Static", stat,
                             &CMenuOwner::staticHit, &arg);
    CMenuCallbacks io;
    EXPECT_TRUE(member.notify(io));
    EXPECT_EQ(owner.mArg, &arg);
    EXPECT_TRUE(stat.notify(io));
    EXPECT_EQ(arg, 1);

    // Both entries are in the tree: a second one of the same label is refused.
    testing::internal::CaptureStdout();
    addDebugMenu<CMenuOwner>(CMenuTree::kBranchHead, "", "Owner Member", member, &owner,
                             &CMenuOwner::hit, &arg);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("CMenuTree::addMenu: "),
              std::string::npos);
    // Both deletions must succeed, which shows that the refused duplicate did not disturb the
    // entry already there.
    EXPECT_TRUE(CMonitorRegistry::deleteMenuNode(CMenuTree::kBranchHead, "Owner Member"));
    EXPECT_TRUE(CMonitorRegistry::deleteMenuNode(CMenuTree::kBranchHead, "Owner Static"));
}

}  // namespace monitor_registry_menus_test
