// The source rules and key drop locks: a thread whose 50 ms wait ran out
// goes on without the lock and never gives back the holder's.
#include "features/me/SourceRulesPolicy.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ids/DeviceID.h"
#include "panellink/CPISetData.h"
#include "runtime/SynchronizationObject.h"

namespace source_rules_policy_test {

namespace {

// The M/E, its ramps and its suite's rules as the policies see them; what
// the policies did is recorded as text ("cut 1 off", "next 2 add p0").
class RulesME : public CSourceRulesMEIF {
public:
    SourceRulesData getSourceRules(unsigned short ruleBus, CtrlSurfaceIndex,
                                   unsigned short source) const override {
        auto it = rules.find({ruleBus, source});
        return it == rules.end() ? SourceRulesData() : it->second;
    }
    CtrlSurfaceIndex getSurfaceIndex(short) const override {
        return static_cast<CtrlSurfaceIndex>(0);
    }
    bool getRulesHold(int partition) const override { return hold[partition]; }
    int getKeyerPartition(int keyer) const override { return partitionOf[keyer]; }
    bool isKeyOn(int keyer) const override { return on[keyer]; }
    bool isKeyNext(int keyer, int partition) const override { return next[partition][keyer]; }
    void keyNextAdd(int keyer, int partition) override {
        next[partition][keyer] = true;
        log.push_back("next " + std::to_string(keyer + 1) + " add p" + std::to_string(partition));
    }
    void keyNextDrop(int keyer, int partition) override {
        next[partition][keyer] = false;
        log.push_back("next " + std::to_string(keyer + 1) + " drop p" + std::to_string(partition));
    }
    void keyCut(int keyer, int action) override {
        log.push_back("cut " + std::to_string(keyer + 1) +
                      (action == 0   ? " off"
                       : action == 1 ? " on"
                                     : " toggle"));
    }
    unsigned getKeyDropEnables() const override { return dropEnables; }
    bool isKeyDropOk(int keyer, BkgdIDType) const override { return fullyOnAir[keyer]; }

    // Rules of one source on one rule bus: keyer (1-6) to rule.
    void rule(unsigned short ruleBus, unsigned short source,
              std::initializer_list<std::pair<int, unsigned short>> keyers) {
        SourceRulesData data;
        for (auto [k, r] : keyers)
            data.setRule(k - 1, r);
        rules[{ruleBus, source}] = data;
    }

    std::map<std::pair<unsigned short, unsigned short>, SourceRulesData> rules;
    bool hold[2] = {false, false};
    int partitionOf[kNumKeyersPerME] = {};
    bool on[kNumKeyersPerME] = {};
    bool next[2][kNumKeyersPerME] = {};
    unsigned dropEnables = 0;
    bool fullyOnAir[kNumKeyersPerME] = {};
    std::vector<std::string> log;
};

// Background 0-5 (A, B, C, D, U1, U2) of logical M/E me.
CPISetData select(int me, int bkgd, unsigned short source) {
    CPISetData set(static_cast<PIDType>(4170),
                   CDeviceID(static_cast<eLogicalMEId>(me), static_cast<BkgdIDType>(bkgd),
                             static_cast<eEMemLevel>(0))
                       .getID(),
                   kCpl2Absolute, false);
    set.setVal(source);
    return set;
}

constexpr int kA = 0, kB = 1, kC = 2, kD = 3, kU1 = 4;
constexpr unsigned short kDrop = CSourceRulesPolicy::kRuleDrop;
constexpr unsigned short kAdd = CSourceRulesPolicy::kRuleAdd;
constexpr unsigned short kNone = CSourceRulesPolicy::kRuleNoChange;
constexpr unsigned short kUnused = CSourceRulesPolicy::kRuleUnused;

using Log = std::vector<std::string>;

struct Policy {
    explicit Policy(int me = 0) : policy(nullptr) { policy.bind(&answers, me); }
    Log run(int me, int bkgd, unsigned short source) {
        answers.log.clear();
        CPISetData set = select(me, bkgd, source);
        policy.checkAndActuateSourceRules(set);
        return answers.log;
    }
    RulesME answers;
    CSourceRulesPolicy policy;
};

// Runs body on a thread of its own and waits for it.
template <class Fn>
void onOtherThread(Fn&& body) {
    std::thread t(std::forward<Fn>(body));
    t.join();
}

// The holder still owns the mutex: no other thread can take it.
bool takenElsewhere(CSyncMutex& mutex) {
    bool taken = false;
    onOtherThread([&] {
        taken = mutex.lock(0);
        if (taken)
            mutex.unlock();
    });
    return taken;
}

template <class Lock>
void aTimedOutWaiterLeavesTheHoldersLock(CSyncMutex& mutex) {
    Lock held;
    ASSERT_TRUE(held.held());
    bool waiterHeld = true;
    onOtherThread([&] {
        Lock waiter;  // waits its 50 ms, then goes on
        waiterHeld = waiter.held();
    });
    EXPECT_FALSE(waiterHeld);
    EXPECT_FALSE(takenElsewhere(mutex));
}

}  // namespace

TEST(SourceRulesPolicy, ATimedOutWaiterLeavesTheHoldersLock) {
    aTimedOutWaiterLeavesTheHoldersLock<CSourceRulesPolicy::CLock>(CSourceRulesPolicy::mutex());
    // Once the holder is gone the lock is free.
    EXPECT_TRUE(takenElsewhere(CSourceRulesPolicy::mutex()));
}

TEST(SourceRulesPolicy, KeyDropLocksNeverReleaseAnotherThreadsHold) {
    aTimedOutWaiterLeavesTheHoldersLock<CMEKeyDropPolicy::CLock>(CMEKeyDropPolicy::mutex());

    // The field task's hold: its release after a timed-out take gives back
    // nothing.
    CMEKeyDropPolicy::CLock held;
    onOtherThread([] {
        CMEKeyDropPolicy::CFieldHold field;
        field.lock();
        EXPECT_FALSE(field.held());
        field.unlock();
    });
    EXPECT_FALSE(takenElsewhere(CMEKeyDropPolicy::mutex()));
}

TEST(SourceRulesPolicy, TheFieldHoldGivesBackWhatItTook) {
    CMEKeyDropPolicy::CFieldHold field;
    field.lock();
    EXPECT_TRUE(field.held());
    EXPECT_FALSE(takenElsewhere(CMEKeyDropPolicy::mutex()));
    field.unlock();
    field.unlock();  // a second release does nothing
    EXPECT_TRUE(takenElsewhere(CMEKeyDropPolicy::mutex()));
}

// Source 12 on rule bus 0 drops keyer 2 and adds keyer 4.
TEST(SourceRulesPolicy, AProgramBusCutsAndAPresetBusSetsTheNextTransition) {
    Policy p;
    p.answers.rule(0, 12, {{2, kDrop}, {4, kAdd}});
    EXPECT_EQ(p.run(0, kA, 12), (Log{"cut 2 off", "cut 4 on"}));
    // U1 shares the rule bus but acts on nothing; a source without rules
    // changes no key.
    EXPECT_EQ(p.run(0, kU1, 12), Log{});
    EXPECT_EQ(p.run(0, kA, 13), Log{});

    // On B: keyer 2 on goes into the next transition, keyer 4 off too;
    // keyer 2 off stays out, keyer 4 on stays out. The others keep their
    // place (none is in the next transition).
    p.answers.on[1] = true;
    EXPECT_EQ(p.run(0, kB, 12), (Log{"next 1 drop p0", "next 2 add p0", "next 3 drop p0",
                                     "next 4 add p0", "next 5 drop p0", "next 6 drop p0"}));
    p.policy.resetOriginalKeyNext();
    p.answers.on[1] = false;
    p.answers.on[3] = true;
    for (auto& n : p.answers.next[0])
        n = false;
    const Log offOn = p.run(0, kB, 12);
    EXPECT_EQ(offOn[1], "next 2 drop p0");
    EXPECT_EQ(offOn[3], "next 4 drop p0");
}

TEST(SourceRulesPolicy, ANoChangeSelectionPutsTheNextTransitionBack) {
    Policy p;
    p.answers.rule(0, 12, {{2, kDrop}, {4, kAdd}});
    p.answers.next[0][0] = true;  // keyer 1 was in the next transition
    p.answers.on[1] = true;
    p.run(0, kB, 12);
    EXPECT_EQ(p.policy.getRecordedKeyNext(0), CSourceRulesPolicy::kInNext);
    EXPECT_EQ(p.policy.getRecordedKeyNext(1), CSourceRulesPolicy::kNotInNext);
    EXPECT_TRUE(p.answers.next[0][1]);
    EXPECT_TRUE(p.answers.next[0][3]);
    // Source 20 has no rules: every keyer goes back to where it was.
    p.run(0, kB, 20);
    EXPECT_TRUE(p.answers.next[0][0]);
    for (int k = 1; k < kNumKeyersPerME; ++k)
        EXPECT_FALSE(p.answers.next[0][k]) << k;
    // A new set of next elements forgets what was recorded.
    p.policy.resetOriginalKeyNext();
    EXPECT_EQ(p.policy.getRecordedKeyNext(0), CSourceRulesPolicy::kNotRecorded);
}

TEST(SourceRulesPolicy, HoldSplitAndUnusedRules) {
    {
        // The hold of partition 0 stops A and B, not C.
        Policy p(1);
        p.answers.rule(1, 12, {{1, kDrop}});
        p.answers.rule(6, 12, {{1, kAdd}});
        p.answers.hold[0] = true;
        EXPECT_EQ(p.run(1, kA, 12), Log{});
        EXPECT_EQ(p.run(1, kB, 12), Log{});
        // C reads rule bus 1 + 5; keyer 1 belongs to partition 0 outside
        // split, so a program selection on C leaves it.
        EXPECT_EQ(p.run(1, kC, 12), Log{});
        p.answers.partitionOf[0] = 1;
        EXPECT_EQ(p.run(1, kC, 12), Log{"cut 1 on"});
    }
    {
        // Split: keyer 3 on partition 1 is untouched by A; a selection on
        // B still sets its place in partition 0's next transition, from the
        // rules of rule bus 0 + 5.
        Policy p;
        p.answers.rule(0, 12, {{3, kDrop}, {1, kDrop}});
        p.answers.rule(5, 12, {{3, kAdd}});
        p.answers.partitionOf[2] = 1;
        EXPECT_EQ(p.run(0, kA, 12), Log{"cut 1 off"});
        const Log b = p.run(0, kB, 12);
        EXPECT_EQ(b[2], "next 3 add p0");
        // D works on partition 1's next transition.
        const Log d = p.run(0, kD, 12);
        EXPECT_EQ(d[2], "next 3 add p1");
    }
    {
        // Rule 3 is no change on a program bus and nothing on a preset bus.
        Policy p;
        p.answers.rule(0, 12, {{1, kUnused}, {2, kNone}});
        EXPECT_EQ(p.run(0, kA, 12), Log{});
        const Log b = p.run(0, kB, 12);
        EXPECT_EQ(b.size(), 5u);
        EXPECT_EQ(b[0], "next 2 drop p0");
    }
    {
        // Unbound, or with no valid M/E: no rules.
        CSourceRulesPolicy unbound(nullptr);
        CPISetData set = select(0, kA, 12);
        unbound.checkAndActuateSourceRules(set);
        RulesME answers;
        answers.rule(0, 12, {{1, kDrop}});
        CSourceRulesPolicy invalid(nullptr);
        invalid.bind(&answers, -1);
        invalid.checkAndActuateSourceRules(set);
        EXPECT_EQ(answers.log, Log{});
    }
}

TEST(SourceRulesPolicy, KeyDropTakesOffOnlyEnabledFullyOnAirKeysOfTheFirstFour) {
    struct Case {
        unsigned enables;
        bool onAir[kNumKeyersPerME];
        Log dropped;
    };
    const Case cases[] = {
        // KeyToDrop 5: keyers 1 and 3; keyer 2 is not enabled.
        {5, {true, true, true, false, false, false}, {"cut 1 toggle", "cut 3 toggle"}},
        // Keyer 3 is mid-transition (not fully on air).
        {5, {true, true, false, false, false, false}, {"cut 1 toggle"}},
        // Keyers 5 and 6 are never dropped.
        {48, {true, true, true, true, true, true}, {}},
        {0, {true, true, true, true, true, true}, {}},
    };
    for (const Case& c : cases) {
        RulesME answers;
        answers.dropEnables = c.enables;
        for (int k = 0; k < kNumKeyersPerME; ++k)
            answers.fullyOnAir[k] = c.onAir[k];
        CMEKeyDropPolicy policy(nullptr);
        policy.bind(&answers);
        CPISetData set = select(1, kA, 12);
        policy.checkAndActuateKeyDrop(set);
        EXPECT_EQ(answers.log, c.dropped) << c.enables;
    }
}

}  // namespace source_rules_policy_test
