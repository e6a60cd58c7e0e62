// The scoped hold of a list's lock: others wait while it lives, and every way
// out of the scope gives the lock back.
#include "api/cpi/ParamList.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

#include "api/cpi/AppObj.h"
#include "api/cpi/ObjMap.h"
#include "panellink/CpiSetList.h"

namespace param_list_lock_test {

namespace {

// Whether another thread can take the lock at once (and gives it back).
bool freeForOthers(CParamListBase& list) {
    return std::async(std::launch::async, [&list] {
               const bool taken = list.waitForList(0);
               if (taken)
                   list.releaseList();
               return taken;
           })
        .get();
}

// Leaves its scope early when asked, as a command that finds nothing to do.
bool holdAndMaybeReturn(CParamListBase& list, bool early) {
    CParamListLock hold(list);
    if (early)
        return false;
    // The holder takes the lock again for its own calls.
    CParamListLock again(list);
    return !freeForOthers(list);
}

TEST(ParamListLockTest, HeldForTheScopeAndGivenBackOnEveryWayOut) {
    CParamList list(kLIDNames, 1, CCPLDeviceID(258));
    ASSERT_TRUE(freeForOthers(list));
    EXPECT_TRUE(holdAndMaybeReturn(list, false));
    EXPECT_TRUE(freeForOthers(list));
    EXPECT_FALSE(holdAndMaybeReturn(list, true));
    EXPECT_TRUE(freeForOthers(list));
}

// An owner that refuses a panel's clear by throwing.
class ThrowingOwner : public CAppObj {
public:
    bool setListClear(CParamListBase*, CpiSetList&) override { throw std::runtime_error("refused"); }
};

TEST(ParamListLockTest, APanelEditGivesTheListBackWhenItsOwnerThrows) {
    ObjMap map;
    ThrowingOwner owner;
    CParamList list(kLIDNames, 3, CCPLDeviceID(258));
    map.registerList(&list, &owner);
    CpiSetList clear(kLIDNames, 3, 258ul);
    clear.setAction(4);
    EXPECT_THROW(map.setList(clear), std::runtime_error);
    EXPECT_TRUE(freeForOthers(list));
    map.unregisterList(&list);
}

}  // namespace

}  // namespace param_list_lock_test
