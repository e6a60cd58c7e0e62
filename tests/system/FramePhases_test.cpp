// The field task's locks: the aux buses' mutex first, then every M/E
// feature of both suites, the eDPM's included, taken in one ascending order
// and given back in the same order.
#include "system/FramePhases.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/Agent.h"
#include "core/HandInterrupt.h"
#include "features/me/FrFeatureME.h"
#include "runtime/Fieldinterrupt.h"
#include "runtime/SynchronizationObject.h"
#include "suites/PhysicalME.h"

namespace frame_phases_test {

namespace {

// The frame's M/Es, both suites, without the rest of the frame.
class MEFrame : public CFramePhases {
public:
    MEFrame() : CFramePhases(nullptr, nullptr, nullptr) {
        // The index runs through suite 0 and then suite 1, six M/Es each: 7 is suite 1, index 1.
        // Index 5 converts to logical number 10, not 5, which is why the conversion goes through
        // CAgent.
        for (int n = 0; n < CFieldRateTask::kNumMEMutexes; ++n) {
            const auto suite = static_cast<SuiteIDType>(n / kNumSuiteMEsAndEDPM);
            const eLogicalMEId logical = CAgent::index_to_LogicalMEId(n % kNumSuiteMEsAndEDPM);
            mMEs.push_back(std::make_unique<CFrFeatureME>(CPhysicalME::logicalMEDevice(logical),
                                                          suite, nullptr, logical));
        }
    }
    CFrFeatureME* getLogicalME(int n) override { return mMEs[n].get(); }
    // Logs the request and then takes the real mutex through the base class, so the probe meets
    // mutexes that are truly held.
    void lockMEMutex(CFrFeatureME* me) override {
        log.push_back("lock " + name(me));
        CFramePhases::lockMEMutex(me);
    }
    void unlockMEMutex(CFrFeatureME* me) override {
        log.push_back("unlock " + name(me));
        CFramePhases::unlockMEMutex(me);
    }
    static std::string name(const CFrFeatureME* me) {
        return std::to_string(me->getSuiteID()) + "/" + std::to_string(me->getLogicalMEId());
    }

    std::vector<std::unique_ptr<CFrFeatureME>> mMEs;
    std::vector<std::string> log;
};

std::string mutexName(eLogicalMEId logical) {
    char name[32];
    // The name has to match the one the M/E feature gives its mutex. With another name the probe
    // would open an unrelated mutex and find it free. It holds the device id in hex and no suite.
    std::snprintf(name, sizeof name, "MEMutex%lx", CPhysicalME::logicalMEDevice(logical).getID());
    return name;
}

// What a panel set on another thread finds: the M/E's mutex taken or free.
bool panelCanTake(const std::string& name) {
    bool taken = false;
    std::thread panel([&] {
        CSyncMutex mutex(false, name.c_str());
        // Must not wait. The probe runs inside the field, which sits in join() until this thread
        // ends; an endless wait for a mutex the field holds would block both.
        taken = mutex.lock(0);
        if (taken)
            mutex.unlock();
    });
    panel.join();
    return taken;
}

}  // namespace

TEST(FramePhasesLocks, TheFieldHoldsEveryMEIncludingTheEDPM) {
    MEFrame frame;
    CFieldRateTask task("FieldRate", 12, 0, 100000, 1000, 5000, 5000);
    task.init();
    ASSERT_TRUE(task.setFrame(&frame));
    bool edpmHeld = false;
    bool auxHeld = false;
    ASSERT_TRUE(task.addPhase("probe", eFieldBracket::kInsideLocks, 10, [&] {
        edpmHeld = !panelCanTake(mutexName(kLogicalMEeDPM));
        auxHeld = !panelCanTake("AuxVVKBusMutex");
    }));
    HandInterrupt interrupt;
    // The tick comes before runField because no other thread would deliver one while it runs.
    interrupt.tick();
    ASSERT_TRUE(task.runField(interrupt));
    EXPECT_TRUE(edpmHeld);
    EXPECT_TRUE(auxHeld);
    // Held during the probe and free now: together the two checks show that the field gave back
    // what it took.
    EXPECT_TRUE(panelCanTake(mutexName(kLogicalMEeDPM)));
    EXPECT_TRUE(panelCanTake("AuxVVKBusMutex"));

    std::vector<std::string> order;
    for (int suite = 0; suite < 2; ++suite)
        for (int logical : {0, 1, 2, 3, 4, 10})
            order.push_back(std::to_string(suite) + "/" + std::to_string(logical));
    // Twelve M/Es give 24 entries, locks in 0 to 11 and unlocks in 12 to 23. Suite 1's M/E 0 is
    // number 6, so its lock is entry 6 and its unlock entry 18.
    ASSERT_EQ(frame.log.size(), 2 * order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(frame.log[i], "lock " + order[i]);
        EXPECT_EQ(frame.log[order.size() + i], "unlock " + order[i]);
    }
}

}  // namespace frame_phases_test
