#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/LogicalRouter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "FakeRouter.h"
#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamList.h"
#include "panellink/CpiSetList.h"
#include "panellink/ListItemsA.h"

namespace logical_router_link_test {

using rcltest::FakeRouter;

class RouterLink : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CLogicalRouter::createInstance(CDeviceID(), nullptr, nullptr));
        mpRouter = CLogicalRouter::getInstance();
    }
    void TearDown() override { CLogicalRouter::destroyInstance(); }
    template <class Done>
    bool pollUntil(Done done, int ms = 20000) {
        return rcltest::pollUntil(*mpRouter, done, ms);
    }
    CLogicalRouter* mpRouter = nullptr;
};

size_t indexOf(const std::vector<std::string>& v, const std::string& c) {
    return static_cast<size_t>(std::find(v.begin(), v.end(), c) - v.begin());
}

// The router's names keep the frame's natural order: digit runs by value,
// and where the letters agree the upper case first. Equal names go after.
TEST_F(RouterLink, TheRoutersNamesAreKeptInNaturalOrder) {
    for (const char* name : {"SRC10", "SRC2", "src1", "Cam9", "SRC2"})
        mpRouter->insertName(true, name);
    const std::vector<std::string> order = {"Cam9", "SRC2", "SRC2", "SRC10", "src1"};
    EXPECT_EQ(mpRouter->copyNames(true), order);
    EXPECT_TRUE(mpRouter->copyNames(false).empty());
    // The panels' list of the router's sources holds them in the same order.
    CParamList& list = mpRouter->getRouterNameList(true);
    std::vector<std::string> listed;
    for (CListItem* item = list.getFirst(); item; item = list.getNext(item))
        listed.push_back(static_cast<const char*>(*static_cast<CListItemName*>(item)));
    EXPECT_EQ(listed, order);
    EXPECT_EQ(list.getListNumber(), 1);
    EXPECT_EQ(mpRouter->getRouterNameList(false).getListNumber(), 2);
    mpRouter->clearSrcList();
    EXPECT_EQ(list.getItemCount(), 0u);
}

// The router inserts by index into its name lists: a panel's insert,
// edit, remove or clear through the map leaves them as they were.
TEST(RouterNames, APanelCannotEditTheRoutersNameLists) {
    ObjMap map;
    const CDeviceID did;
    ASSERT_TRUE(CLogicalRouter::createInstance(did, &map, nullptr));
    CLogicalRouter* router = CLogicalRouter::getInstance();
    for (const char* name : {"SRC1", "SRC2"})
        router->insertName(true, name);
    router->insertName(false, "DST1");
    for (unsigned short number : {1, 2}) {
        CParamList& list = router->getRouterNameList(number == 1);
        const size_t before = list.getItemCount();
        const unsigned long firstID = list.getFirst()->getItemID();
        for (int action : {1, 2, 3, 4}) {
            CpiSetList msg(kLIDNames, number, CCPLDeviceID(did.getID()));
            msg.setAction(action);
            msg.setItemID(firstID);
            if (msg.getItemHandle())
                *static_cast<CListItemName*>(msg.getItemHandle()) = "PANEL";
            EXPECT_EQ(map.setList(msg), 0) << number << " " << action;
        }
        EXPECT_EQ(list.getItemCount(), before) << number;
    }
    EXPECT_EQ(router->copyNames(true), (std::vector<std::string>{"SRC1", "SRC2"}));
    std::vector<std::string> listed;
    CParamList& sources = router->getRouterNameList(true);
    for (CListItem* item = sources.getFirst(); item; item = sources.getNext(item))
        listed.push_back(static_cast<const char*>(*static_cast<CListItemName*>(item)));
    EXPECT_EQ(listed, (std::vector<std::string>{"SRC1", "SRC2"}));
    CLogicalRouter::destroyInstance();
}

TEST_F(RouterLink, TheStartUpSequenceRunsOneReplyAtATimeThenThePollsFollow) {
    FakeRouter router;
    ASSERT_NE(router.port(), 0);
    mpRouter->setPort(router.port());
    // The primary refuses; the secondary answers.
    mpRouter->setAddressSource([] { return CLogicalRouter::Addresses{"127.0.0.3", "127.0.0.1"}; });
    mpRouter->activate();
    ASSERT_TRUE(pollUntil([&] {
        const auto c = router.commands();
        return indexOf(c, "BK\tF") < c.size() && indexOf(c, "QD") < c.size();
    }));
    const std::vector<std::string> c = router.commands();
    const std::vector<std::string> start = {"BK\tE\tON", "QN\tS", "QN\tD", "BK\tD", "BK\tf\tFFFF"};
    ASSERT_GE(c.size(), start.size() + 1);
    EXPECT_EQ(std::vector<std::string>(c.begin(), c.begin() + 5), start);
    EXPECT_LT(indexOf(c, "QD"), c.size());
    EXPECT_EQ(mpRouter->getRouterConnected(), 2);
    EXPECT_EQ(mpRouter->getConnectState(), CLogicalRouter::kSecondaryConnected);
    const std::vector<std::string> sources = mpRouter->copyNames(true);
    EXPECT_EQ(sources, (std::vector<std::string>{"SRC1", "SRC2"}));

    // Silent for four period boundaries: dropped and made again.
    router.setSilent(true);
    ASSERT_TRUE(pollUntil([&] { return router.accepted() == 2; }, 60000));
    router.setSilent(false);
    ASSERT_TRUE(pollUntil([&] { return mpRouter->getRouterConnected() == 2; }));
}

TEST_F(RouterLink, ARequestThatNeverCompletesRestartsTheSequence) {
    FakeRouter router;
    mpRouter->setPort(router.port());
    mpRouter->setAddressSource([] { return CLogicalRouter::Addresses{"127.0.0.1", ""}; });
    mpRouter->activate();
    ASSERT_TRUE(
        pollUntil([&] { return mpRouter->getMessageState() == CLogicalRouter::kPollingIdle; }));
    // From now on the router answers only the status polls: a names-change
    // query stays open while data keeps coming, and the sequence restarts.
    router.setSilent(true);
    ASSERT_TRUE(pollUntil(
        [&] {
            const auto c = router.commands();
            return std::count(c.begin(), c.end(), std::string("BK\tE\tON")) >= 2;
        },
        60000));
    EXPECT_EQ(router.accepted(), 1);
}

TEST_F(RouterLink, ARouterThatVanishesMidSendIsReconnected) {
    FakeRouter router;
    mpRouter->setPort(router.port());
    mpRouter->setAddressSource([] { return CLogicalRouter::Addresses{"127.0.0.1", ""}; });
    mpRouter->activate();
    ASSERT_TRUE(pollUntil([&] { return mpRouter->getRouterConnected() == 1; }));
    router.hangUp();
    // Writes to the closed link raise no SIGPIPE; the link comes back.
    ASSERT_TRUE(pollUntil([&] { return router.accepted() == 2; }, 60000));
    ASSERT_TRUE(pollUntil([&] { return mpRouter->getRouterConnected() == 1; }));
}

// While it waits for its next connection attempt the router's polls only
// count down, and the field leaves them out. Two routers see the same
// fields: one polled every field as before, one polled as its field side
// decides. Each field they show the same connect state and confidence, an
// address set during the wait is tried at the same field, and the second
// one's task is woken a few times only.
TEST_F(RouterLink, TheFieldLeavesOutThePollsThatOnlyCountDownTheWait) {
    FakeRouter fake;
    constexpr int kFields = 720;
    constexpr int kAddressAt = 150;
    auto run = [&](bool serve, int* wakes) {
        std::atomic<bool> valid{false};
        mpRouter->setPort(fake.port());
        mpRouter->setAddressSource([&valid] {
            return valid.load() ? CLogicalRouter::Addresses{"127.0.0.1", ""}
                                : CLogicalRouter::Addresses{"", "0.0.0.0"};
        });
        std::vector<std::string> shown;
        for (int f = 0; f < kFields; ++f) {
            if (f == kAddressAt)
                valid = true;
            if (!serve) {
                mpRouter->pollRouter();
            } else if (mpRouter->fieldPoll()) {
                mpRouter->servePoll();
                ++*wakes;
            }
            shown.push_back("state " + std::to_string(mpRouter->getConnectState()) +
                            " confidence " + std::to_string(mpRouter->getConfidence()));
            if (mpRouter->isConnected())
                break;
        }
        mpRouter->disconnect();
        return shown;
    };
    int unused = 0;
    const std::vector<std::string> every = run(false, &unused);
    CLogicalRouter::destroyInstance();
    ASSERT_TRUE(CLogicalRouter::createInstance(CDeviceID(), nullptr, nullptr));
    mpRouter = CLogicalRouter::getInstance();
    int wakes = 0;
    const std::vector<std::string> left = run(true, &wakes);

    ASSERT_EQ(left.size(), every.size());
    for (size_t f = 0; f < every.size(); ++f)
        ASSERT_EQ(left[f], every[f]) << "field " << f;
    // The wait of 300 polls ran out past the address and the attempt made
    // the connection.
    EXPECT_GT(every.size(), static_cast<size_t>(kAddressAt));
    EXPECT_EQ(every.back().rfind("state 5", 0), 0u) << every.back();
    EXPECT_LT(wakes, 20);
}

}  // namespace logical_router_link_test
