// The configuration's change notices: the order subscribers hear them in,
// and a subscriber that goes, by its scope or explicitly, even while a
// notice is being delivered.
#include "config/ConfigNotice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace config_notice_test {

namespace {

TEST(ConfigNoticeTest, SubscribersHearInTheOrderTheySubscribed) {
    CConfigNotice<int> notice;
    std::vector<std::string> heard;
    auto a = notice.subscribe([&](int v) { heard.push_back("a" + std::to_string(v)); });
    auto b = notice.subscribe([&](int v) { heard.push_back("b" + std::to_string(v)); });
    const auto c = notice.add([&](int v) { heard.push_back("c" + std::to_string(v)); });
    notice.publish(1);
    notice.publish(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "c1", "a2", "b2", "c2"}));
    notice.remove(c);
    EXPECT_EQ(notice.subscriberCount(), 2u);
}

TEST(ConfigNoticeTest, ASubscriptionEndsWithItsScopeOrItsReset) {
    CConfigNotice<> notice;
    int first = 0;
    int second = 0;
    {
        auto s = notice.subscribe([&] { ++first; });
        auto moved = std::move(s);
        EXPECT_FALSE(s.isActive());
        notice.publish();
        EXPECT_EQ(notice.subscriberCount(), 1u);
    }
    EXPECT_EQ(notice.subscriberCount(), 0u);
    auto s = notice.subscribe([&] { ++second; });
    notice.publish();
    s.reset();
    s.reset();
    notice.publish();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST(ConfigNoticeTest, SubscribersMayComeAndGoWhileTheyAreTold) {
    CConfigNotice<> notice;
    std::vector<std::string> heard;
    std::optional<CConfigNotice<>::CSubscription> later;
    CConfigNotice<>::CSubscription self;
    CConfigNotice<>::CSubscription next;
    // The first ends itself and the next; a late one joins at the end of
    // this same delivery.
    self = notice.subscribe([&] {
        heard.push_back("self");
        self.reset();
        next.reset();
        later = notice.subscribe([&] { heard.push_back("later"); });
    });
    next = notice.subscribe([&] { heard.push_back("next"); });
    notice.publish();
    EXPECT_EQ(heard, (std::vector<std::string>{"self", "later"}));
    heard.clear();
    notice.publish();
    EXPECT_EQ(heard, (std::vector<std::string>{"later"}));
    EXPECT_EQ(notice.subscriberCount(), 1u);
}

}  // namespace

}  // namespace config_notice_test
