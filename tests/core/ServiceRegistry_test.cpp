/*
 * Exercises a process-wide registry that finds a service pointer by interface type and suite, and
 * the agent that uses it to pass notices on. Providing again replaces the pointer, while
 * withdrawing removes it only if it is still the one stored. The tests cover lookups by key,
 * changes from several threads, and notices sent before and after a listener is provided.
 */
#include "core/ServiceRegistry.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/Agent.h"
#include "core/FrameServicesIF.h"

namespace service_registry_test {

namespace {

struct CClockIF {
    virtual ~CClockIF() = default;
};
struct CClock : CClockIF {};
struct CMeterIF {
    virtual ~CMeterIF() = default;
};
// Declared only: a finder need not see the interface.
class CUnseenIF;

class ServiceRegistryTest : public ::testing::Test {
protected:
    // The registry outlives each test but the services are locals of the test body, so entries
    // left behind would point at dead objects and leak into the next test.
    void TearDown() override { CServiceRegistry::instance().clear(); }
    CServiceRegistry& reg() { return CServiceRegistry::instance(); }
};

TEST_F(ServiceRegistryTest, ServicesAreKeyedByInterfaceAndSuite) {
    CClock system, suite1, suite2;
    reg().provide<CClockIF>(&system);
    reg().provide<CClockIF>(&suite1, kSuite1);
    reg().provide<CClockIF>(&suite2, kSuite2);
    EXPECT_EQ(reg().find<CClockIF>(), &system);
    // Leaving the suite out means kSystemSuite, for provide as well as for find.
    EXPECT_EQ(reg().find<CClockIF>(kSystemSuite), &system);
    EXPECT_EQ(reg().find<CClockIF>(kSuite1), &suite1);
    EXPECT_EQ(reg().find<CClockIF>(kSuite2), &suite2);
    // Another interface, and one never provided, give null.
    EXPECT_EQ(reg().find<CMeterIF>(), nullptr);
    EXPECT_EQ(reg().find<CUnseenIF>(kSuite1), nullptr);
    // The cast only yields an address to compare; nothing is called through it. As the class is
    // incomplete here, the registry must build its key without the definition, which rules out
    // typeid on the interface.
    reg().provide(reinterpret_cast<CUnseenIF*>(&system), kSuite1);
    EXPECT_EQ(reg().find<CUnseenIF>(kSuite1), reinterpret_cast<CUnseenIF*>(&system));
    EXPECT_EQ(reg().find<CUnseenIF>(), nullptr);
}

TEST_F(ServiceRegistryTest, WithdrawTakesOnlyTheServiceStillProvided) {
    CClock first, second;
    reg().provide<CClockIF>(&first);
    reg().provide<CClockIF>(&second);
    // The first one's owner going away leaves its replacement.
    reg().withdraw<CClockIF>(&first);
    EXPECT_EQ(reg().find<CClockIF>(), &second);
    reg().withdraw<CClockIF>(&second);
    EXPECT_EQ(reg().find<CClockIF>(), nullptr);
    reg().provide<CClockIF>(&first);
    // Providing null has the same effect as withdrawing: the next find gives null.
    reg().provide<CClockIF>(nullptr);
    EXPECT_EQ(reg().find<CClockIF>(), nullptr);
}

TEST_F(ServiceRegistryTest, ProvidersAndFindersOnManyThreads) {
    // The vector is sized before the threads start and never grows, so the addresses handed to the
    // registry stay valid.
    std::vector<CClock> clocks(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            // Each thread has a suite of its own, 100 to 107, so its find must return its own
            // clock while the other seven keep changing the registry.
            const SuiteIDType suite = static_cast<SuiteIDType>(100 + t);
            for (int i = 0; i < 2000; ++i) {
                reg().provide<CClockIF>(&clocks[t], suite);
                EXPECT_EQ(reg().find<CClockIF>(suite), &clocks[t]);
                reg().withdraw<CClockIF>(&clocks[t], suite);
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(reg().find<CClockIF>(static_cast<SuiteIDType>(100 + t)), nullptr);
}

// A system-wide service found once is found again as it changes, whichever
// thread changed it.
TEST_F(ServiceRegistryTest, AFinderSeesEveryChangeMadeSinceItsLastFind) {
    CClock first, second;
    reg().provide<CClockIF>(&first);
    std::vector<CClockIF*> seen;
    // Runs one change on another thread, joins it, then looks up on this thread. The join orders
    // the change before the find, so an outdated answer remembered by this thread would show up in
    // the list.
    auto change = [&](auto step) {
        std::thread other(step);
        other.join();
        seen.push_back(reg().find<CClockIF>());
    };
    seen.push_back(reg().find<CClockIF>());
    change([&] { reg().provide<CClockIF>(&second); });
    change([&] { reg().withdraw<CClockIF>(&second); });
    change([&] { reg().provide<CClockIF>(&first); });
    change([&] { reg().clear(); });
    // A change of another suite moves the registry too; the answer stands.
    change([&] { reg().provide<CClockIF>(&second, kSuite1); });
    // Withdrawing the second clock gives null, not the first one again: a replaced service is
    // forgotten. The last null is there because that clock was provided for kSuite1 only.
    EXPECT_EQ(seen, (std::vector<CClockIF*>{&first, &second, nullptr, &first, nullptr, nullptr}));
    EXPECT_EQ(reg().find<CClockIF>(kSuite1), &second);
}

// Plays three kinds of listener at once. The two release notices share a name and differ only in
// the type of their last argument, so the caller's cast decides which one is recorded.
struct RecordingListener : CTEReleaseListenerIF, CDPMListIF, CGPIInputListenerIF {
    void notifyTEReleased(SuiteIDType suite, eLogicalMEId me, KeyerIDType keyer) override {
        keyers.push_back({suite, me, keyer});
    }
    void notifyTEReleased(SuiteIDType, eLogicalMEId, BkgdIDType) override { ++bkgds; }
    void updateDPMListItem(int channel, bool, bool inUse) override {
        // Packs channel and in-use flag into one number: channel 4 in use gives 4 * 2 + 1 = 9.
        dpm.push_back(channel * 2 + (inUse ? 1 : 0));
    }
    void queueGPIInCmds(unsigned long long inputs) override { gpi.push_back(inputs); }
    struct Keyer {
        int suite, me, keyer;
    };
    std::vector<Keyer> keyers;
    int bkgds = 0;
    std::vector<int> dpm;
    std::vector<unsigned long long> gpi;
};

TEST_F(ServiceRegistryTest, TheAgentsNoticesReachTheProvidedListenersOnly) {
    CAgent agent(nullptr);
    RecordingListener listener;
    // Nobody listening: the notices go nowhere.
    agent.forwardNotificationTEReleased(kSuite1, static_cast<eLogicalMEId>(1),
                                        static_cast<KeyerIDType>(2));
    agent.queueGPIInCmds(5);
    reg().provide<CTEReleaseListenerIF>(&listener, kSuite2);
    reg().provide<CDPMListIF>(&listener);
    reg().provide<CGPIInputListenerIF>(&listener);
    // The release listener is provided for kSuite2, so this notice for kSuite1 must be dropped,
    // leaving one keyer entry.
    agent.forwardNotificationTEReleased(kSuite1, static_cast<eLogicalMEId>(1),
                                        static_cast<KeyerIDType>(2));
    agent.forwardNotificationTEReleased(kSuite2, static_cast<eLogicalMEId>(3),
                                        static_cast<KeyerIDType>(1));
    agent.forwardNotificationTEReleased(kSuite2, static_cast<eLogicalMEId>(3),
                                        static_cast<BkgdIDType>(0));
    agent.updateDPMListItem(4, true, true);
    agent.queueGPIInCmds(0x30);
    ASSERT_EQ(listener.keyers.size(), 1u);
    // kSuite2 has the numeric value 1.
    EXPECT_EQ(listener.keyers[0].suite, 1);
    EXPECT_EQ(listener.keyers[0].me, 3);
    EXPECT_EQ(listener.keyers[0].keyer, 1);
    EXPECT_EQ(listener.bkgds, 1);
    EXPECT_EQ(listener.dpm, std::vector<int>{9});
    // The 5 queued before anybody listened is not kept for later delivery.
    EXPECT_EQ(listener.gpi, std::vector<unsigned long long>{0x30});
}

}  // namespace

}  // namespace service_registry_test
