#include "config/SuiteResourceAllocator.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "SuiteProfileTestSupport.h"
#include "api/cpi/ParamList.h"
#include "panellink/CpiEventData.h"
#include "panellink/ListItemsA.h"

namespace suite_resource_allocator_test {

using namespace profile_test;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// The suite's M/Es: which it holds, which are half M/Es, which partitions
// have hardware; what the allocator did to them, as text.
class FakeMEs : public CSuiteMEsIF {
public:
    void* getME(int me) override { return held.count(me) ? &held : nullptr; }
    bool isHalfME(int me) override { return half.count(me) != 0; }
    void setSplitMode(int me) override { log.push_back("split " + std::to_string(me)); }
    void setLayeredModeOff(int, int) override {}
    short getPartitionAllocation(int me, int p) override { return alloc[me * 3 + p]; }
    void setPartitionAllocation(int me, int p, short kind) override { alloc[me * 3 + p] = kind; }
    void assignKeyersTo(int me, int p) override {
        log.push_back("keyers " + std::to_string(me) + "/" + std::to_string(p));
    }
    void setAuxBusTransitionMode(int me, int p, bool on) override {
        log.push_back("auxmode " + std::to_string(me) + "/" + std::to_string(p) +
                      (on ? " on" : " off"));
    }
    void copyWipes(int me, int p, int fromMe, int fromP) override {
        log.push_back("wipes " + std::to_string(me) + "/" + std::to_string(p) + " from " +
                      std::to_string(fromMe) + "/" + std::to_string(fromP));
    }
    bool isPartitionPresent(int me, int p) override { return !absent.count(me * 3 + p); }
    void setTransitionDuration(int, int, float seconds) override { duration = seconds; }
    void allstop(int, int) override {}
    void setPartitionBusFront(int me, int p, bool b, unsigned short source) override {
        log.push_back(std::string(b ? "B " : "A ") + std::to_string(me) + "/" + std::to_string(p) +
                      " " + std::to_string(source));
    }
    void setPartitionTransitionType(int, int, short type) override {
        log.push_back("type " + std::to_string(type));
    }
    void autoTransition(int me, int p) override {
        log.push_back("auto " + std::to_string(me) + "/" + std::to_string(p));
    }
    void attachAuxTransition(int, int, CAuxTransition* t) override { attached = t; }

    std::set<int> held;
    CAuxTransition* attached = nullptr;
    std::set<int> half;
    std::set<int> absent;
    short alloc[33]{};
    std::vector<std::string> log;
    float duration = 0;
};

class AllocatorTest : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        mAllocator = &mProfile->getResourceAllocator();
        auto mes = std::make_unique<FakeMEs>();
        mMEs = mes.get();
        mProfile->setSuiteMEs(std::move(mes));
    }
    void hold(int me, bool on = true) {
        if (on)
            mMEs->held.insert(me);
        else
            mMEs->held.erase(me);
        mProfile->notifyMEAssignChange(static_cast<eLogicalMEId>(me), on);
    }
    bool allocate(std::vector<unsigned char> bytes) {
        CpiEventData event(CSuiteResourceAllocator::kEIDSuiteResourceAllocate,
                           profileDID().getID());
        event.setExtraData(bytes.data(), bytes.size());
        return mAllocator->processAllocateEvent(event);
    }
    unsigned short kind(int me, int p) { return mAllocator->lookup(me, p)->getAllocation(); }

    CSuiteResourceAllocator* mAllocator = nullptr;
    FakeMEs* mMEs = nullptr;
};

TEST_F(AllocatorTest, AnAuxTransitionComesAndGoesWithItsME) {
    hold(0);
    ASSERT_TRUE(allocate({0, 0, 2}));
    EXPECT_EQ(kind(0, 0), 2);
    EXPECT_EQ(mMEs->log, (std::vector<std::string>{"split 0", "keyers 0/1", "auxmode 0/0 on"}));
    EXPECT_EQ(mAllocator->getAuxTransitionCount(), 1u);
    EXPECT_EQ(mAllocator->getAuxTransServices(), 2);
    EXPECT_EQ(mAllocator->getAuxTransAvailable(), 1);
    EXPECT_TRUE(poll());
    // Losing the M/E ends the job; getting it back does not restore it.
    mMEs->log.clear();
    hold(0, false);
    EXPECT_EQ(mAllocator->getAuxTransitionCount(), 0u);
    EXPECT_EQ(kind(0, 0), 0);
    EXPECT_EQ(mMEs->log, (std::vector<std::string>{"auxmode 0/0 off"}));
    EXPECT_EQ(mAllocator->getAuxTransServices(), 0);
    hold(0);
    EXPECT_EQ(mAllocator->getAuxTransitionCount(), 0u);
    EXPECT_EQ(kind(0, 0), 0);
}

// M/Es the suite was given before the allocator could reach them are taken
// up at start-up; until then their items are ordinary and get no job.
TEST_F(AllocatorTest, MEsHeldBeforeTheStartAreTakenUpBySync) {
    mMEs->held.insert(0);
    ASSERT_TRUE(allocate({0, 0, 2}));
    EXPECT_EQ(kind(0, 0), 0);
    mAllocator->syncMEAssignments();
    ASSERT_TRUE(allocate({0, 0, 2}));
    EXPECT_EQ(kind(0, 0), 2);
    EXPECT_EQ(mAllocator->getAuxTransitionCount(), 1u);
    // A second sync with nothing changed keeps the job.
    mAllocator->syncMEAssignments();
    EXPECT_EQ(kind(0, 0), 2);
    EXPECT_EQ(mAllocator->getAuxTransitionCount(), 1u);
}

TEST_F(AllocatorTest, BadEventsAreRefusedWithNothingChanged) {
    hold(1);
    ASSERT_TRUE(allocate({1, 1, 3}));
    mProfile->setNVDirty(false);
    const unsigned long before = mAllocator->getList()->getChangeCounter();
    for (const std::vector<unsigned char>& bytes :
         std::vector<std::vector<unsigned char>>{{}, {1, 1}, {1, 1, 7}, {1, 1, 255}, {1, 0, 9}}) {
        CaptureStdout();
        EXPECT_FALSE(allocate(bytes)) << bytes.size();
        EXPECT_NE(GetCapturedStdout().find("ERROR: CSuiteResourceAllocator::processAllocateEvent"),
                  std::string::npos);
    }
    EXPECT_EQ(kind(1, 1), 3);
    EXPECT_EQ(kind(1, 0), 0);
    EXPECT_EQ(mAllocator->getList()->getChangeCounter(), before);
    EXPECT_FALSE(poll());
    // An M/E the suite does not hold stays ordinary; the eDPM's items are
    // never given a job, and its partition 1 reaches the item of partition 2.
    ASSERT_TRUE(allocate({2, 0, 2}));
    EXPECT_EQ(kind(2, 0), 0);
    hold(10);
    ASSERT_TRUE(allocate({10, 1, 4}));
    EXPECT_EQ(mAllocator->lookup(10, 1), mAllocator->lookup(10, 2));
    EXPECT_EQ(kind(10, 2), 0);
}

TEST_F(AllocatorTest, TheAuxTransitionChoice) {
    // ME2 a half M/E (cannot wipe), ME3 a full one.
    mMEs->half.insert(1);
    hold(1);
    hold(2);
    ASSERT_TRUE(allocate({1, 0, 2}));
    ASSERT_TRUE(allocate({2, 0, 2}));
    EXPECT_EQ(mAllocator->getAuxTransServices(), 1);
    EXPECT_EQ(mAllocator->getAuxTransAvailable(), 2);
    CAuxTransition* wipe = mAllocator->requestAuxTransition(2, 7);
    ASSERT_NE(wipe, nullptr);
    EXPECT_EQ(wipe->getME(), 2);
    wipe->setAux(7);
    EXPECT_EQ(mAllocator->getAuxTransAvailable(), 1);
    // The same aux bus gets its own transition back, busy as it is.
    mMEs->duration = -1;
    EXPECT_EQ(mAllocator->requestAuxTransition(1, 7), wipe);
    EXPECT_EQ(mMEs->duration, -1);
    CAuxTransition* mix = mAllocator->requestAuxTransition(1, 8);
    ASSERT_NE(mix, nullptr);
    EXPECT_EQ(mix->getME(), 1);
    EXPECT_EQ(mMEs->duration, 1.0f);
    // All busy: the bus cuts.
    EXPECT_EQ(mAllocator->requestAuxTransition(1, 9), nullptr);
    mix->setTransitionBusy(false);
    // Absent hardware is never lent.
    mMEs->absent.insert(1 * 3 + 0);
    EXPECT_EQ(mAllocator->requestAuxTransition(1, 9), nullptr);
    mAllocator->updateAuxTransAvailable();
    EXPECT_EQ(mAllocator->getAuxTransAvailable(), 0);
}

TEST_F(AllocatorTest, TwoFullTransitionsShareTheFirstsWipes) {
    hold(0);
    hold(3);
    ASSERT_TRUE(allocate({0, 1, 2}));
    mMEs->log.clear();
    ASSERT_TRUE(allocate({3, 0, 2}));
    EXPECT_EQ(mMEs->log.back(), "wipes 3/0 from 0/1");
    EXPECT_EQ(mAllocator->getAuxTransServices(), 2);
}

TEST_F(AllocatorTest, TheSectionKeepsTheKindsAndRefusesUnknownOnes) {
    hold(0);
    hold(4);
    ASSERT_TRUE(allocate({4, 1, 5}));
    std::string text = saveText(*mProfile);
    EXPECT_NE(text.find("<ResourceAllocation ID=\"1\""), std::string::npos) << text;
    EXPECT_NE(text.find("Name=\"ReaourceAllocationList\""), std::string::npos);
    const size_t at = text.find("<allocation>5</allocation>");
    EXPECT_NE(at, std::string::npos);
    // A file naming kind 9 for ME5's partition 2 and kind 2 for ME1.
    std::string edited = text;
    edited.replace(at, 26, "<allocation>9</allocation>");
    const size_t first = edited.find("<allocation>0</allocation>");
    ASSERT_NE(first, std::string::npos);
    edited.replace(first, 26, "<allocation>2</allocation>");
    CaptureStdout();
    ASSERT_TRUE(loadText(*mProfile, edited));
    EXPECT_NE(GetCapturedStdout().find("kind 9 is not an allocation"), std::string::npos);
    EXPECT_EQ(kind(4, 1), 5);
    EXPECT_EQ(kind(0, 0), 2);
    EXPECT_EQ(mAllocator->getAuxTransitionCount(), 1u);
}

// The aux bus as the transition drives it.
struct FakeAuxBus : CAuxTransitionBusIF {
    unsigned short getAuxTransitionAuxID() const override { return aux; }
    void setAuxTransitionSource(unsigned short source, bool f) override {
        (f ? front : back) = source;
    }
    void holdAuxTransitionFront() override { held = front; }
    bool getTransitionInProgress() const override { return running; }
    void setTransitionInProgress(bool on) override { running = on; }
    void forgetAuxTransition(CAuxTransition* t) override { forgot = t; }
    unsigned short aux = 7;
    unsigned short front = 10;
    unsigned short back = 11;
    unsigned short held = 0;
    bool running = false;
    CAuxTransition* forgot = nullptr;
};

// A mix puts the old source on A, the new one on B and the partition's
// output on the bus; a change while it runs only retargets it; its end
// leaves the bus on the new source and frees the partition.
TEST_F(AllocatorTest, AnAuxTransitionMixesThroughThePartitionAndEndsOnTheNewSource) {
    hold(0);
    ASSERT_TRUE(allocate({0, 0, 2}));
    FakeAuxBus bus;
    CAuxTransition* t = mAllocator->requestAuxTransition(CAuxTransition::kKindMix, bus.aux);
    ASSERT_NE(t, nullptr);
    mMEs->log.clear();
    t->doTransition(bus.front, 20, bus, CAuxTransition::kKindMix, true);
    EXPECT_EQ(mMEs->log,
              (std::vector<std::string>{"A 0/0 10", "B 0/0 20", "type 0", "auto 0/0"}));
    EXPECT_EQ(bus.front, 702);
    EXPECT_TRUE(bus.running);
    EXPECT_EQ(mMEs->attached, t);
    EXPECT_TRUE(t->isSameAux(7));
    EXPECT_EQ(mAllocator->getAuxTransAvailable(), 0);

    mMEs->log.clear();
    t->doTransition(702, 30, bus, CAuxTransition::kKindMix, true);
    EXPECT_EQ(mMEs->log, (std::vector<std::string>{"B 0/0 30"}));
    EXPECT_EQ(t->getFinalSource(), 30);

    t->completeTransition();
    EXPECT_EQ(bus.front, 30);
    EXPECT_EQ(bus.held, 30);
    EXPECT_FALSE(bus.running);
    EXPECT_EQ(bus.forgot, t);
    EXPECT_EQ(mMEs->attached, nullptr);
    EXPECT_TRUE(t->isSameAux(CAuxTransition::kNoAux));
    EXPECT_EQ(mAllocator->getAuxTransAvailable(), 1);
}

// A wipe on a half M/E mixes; a transition whose allocation ends while it
// serves a bus leaves the bus on the final source.
TEST_F(AllocatorTest, AWipeOnAHalfMEMixesAndAnEndedAllocationLeavesTheFinalSource) {
    mMEs->half.insert(1);
    hold(1);
    ASSERT_TRUE(allocate({1, 1, 2}));
    FakeAuxBus bus;
    CAuxTransition* t = mAllocator->requestAuxTransition(CAuxTransition::kKindWipe, bus.aux);
    ASSERT_NE(t, nullptr);
    mMEs->log.clear();
    t->doTransition(bus.back, 40, bus, CAuxTransition::kKindWipe, false);
    EXPECT_EQ(mMEs->log,
              (std::vector<std::string>{"A 1/1 11", "B 1/1 40", "type 0", "auto 1/1"}));
    EXPECT_EQ(bus.back, 711);
    hold(1, false);
    EXPECT_EQ(mAllocator->getAuxTransitionCount(), 0u);
    // It ends on the side it ran on; the front is left alone.
    EXPECT_EQ(bus.back, 40);
    EXPECT_EQ(bus.front, 10);
    EXPECT_FALSE(bus.running);
    EXPECT_EQ(bus.forgot, t);
    EXPECT_EQ(mMEs->attached, nullptr);
}

// A transition on the back ends on the back: the front keeps its source
// and what the crosspoint override restores.
TEST_F(AllocatorTest, AnAuxTransitionOnTheBackEndsOnTheBack) {
    hold(0);
    ASSERT_TRUE(allocate({0, 0, 2}));
    FakeAuxBus bus;
    CAuxTransition* t = mAllocator->requestAuxTransition(CAuxTransition::kKindMix, bus.aux);
    ASSERT_NE(t, nullptr);
    t->doTransition(bus.back, 50, bus, CAuxTransition::kKindMix, false);
    EXPECT_EQ(bus.back, 702);
    t->doTransition(702, 55, bus, CAuxTransition::kKindMix, false);
    t->completeTransition();
    EXPECT_EQ(bus.back, 55);
    EXPECT_EQ(bus.front, 10);
    EXPECT_EQ(bus.held, 0);
    EXPECT_FALSE(bus.running);
}

}  // namespace

}  // namespace suite_resource_allocator_test
