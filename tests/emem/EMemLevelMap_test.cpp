#include "emem/EMemLevelMap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "emem/EMemPortal.h"

namespace {

eEMemPortals portal(int p) {
    return static_cast<eEMemPortals>(p);
}

class FakeLevel : public CEMemMapLevelIF {
public:
    explicit FakeLevel(int id, int* deletions = nullptr)
        : mID(id),
          mPortal(CEMemPortal::EMemLeveltoPortalID(static_cast<eEMemLevels>(id))),
          mpDeletions(deletions) {}
    ~FakeLevel() override {
        if (mpDeletions)
            ++*mpDeletions;
    }
    int getLevelID() const override { return mID; }
    unsigned long getPortalID() const override { return mPortal; }
    CEMemRegisterID getRegNum() const override { return mReg; }
    void pauseEffect(CEMemSnapTime& t) override { mPausedAt = t.getTime(); }
    bool recallNextSequenceReg() override { return mRecalls; }

    int mID;
    unsigned long mPortal;
    int* mpDeletions;
    CEMemRegisterID mReg = 0;
    bool mRecalls = false;
    float mPausedAt = -1.0f;
};

}  // namespace

TEST(EMemLevelMapTest, APortalTakesOnlyItsOwnLevels) {
    std::vector<std::unique_ptr<FakeLevel>> levels;
    for (int id = 0; id <= 32; ++id)
        levels.push_back(std::make_unique<FakeLevel>(id));

    CEMemLevelMap me2(portal(2));
    EXPECT_TRUE(me2.add(levels[1].get()));
    EXPECT_TRUE(me2.add(levels[26].get()));
    EXPECT_FALSE(me2.add(levels[6].get()));
    EXPECT_FALSE(me2.add(nullptr));
    EXPECT_EQ(me2.size(), 2u);

    CEMemLevelMap master(portal(6));
    for (int id = 0; id <= 32; ++id) {
        bool own = (id >= 6 && id <= 24) || id == 31 || id == 32;
        EXPECT_EQ(master.add(levels[id].get()), own) << "level " << id;
    }

    CLevelRegistry registry;
    for (auto& l : levels)
        registry.registerLevel(l.get());
    registry.registerLevel(nullptr);
    EXPECT_EQ(registry.size(), 33u);
    EXPECT_EQ(registry.getPortalID(), portal(0));
}

TEST(EMemLevelMapTest, FirstLevelUnderANumberStaysAndWalksGoInLevelOrder) {
    FakeLevel a(26), b(1), dup(26);
    CEMemLevelMap map(portal(2));
    int cursor = -1;
    EXPECT_EQ(map.getInitial(cursor), nullptr);
    EXPECT_TRUE(map.add(&a));
    EXPECT_TRUE(map.add(&b));
    EXPECT_TRUE(map.add(&dup));
    EXPECT_EQ(map.find(kEMemLevelME2Sec), &a);
    EXPECT_EQ(map.find(kEMemLevelME3Pri), nullptr);

    EXPECT_EQ(map.getInitial(cursor), &b);
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(map.getNext(cursor), &a);
    EXPECT_EQ(map.getNext(cursor), nullptr);

    EXPECT_TRUE(map.remove(kEMemLevelME2Pri));
    EXPECT_FALSE(map.remove(kEMemLevelME2Pri));
    map.removeAll();
    EXPECT_EQ(map.size(), 0u);
}

TEST(EMemLevelMapTest, NextSequenceRegisterComesFromTheHighestLevelThatRecalled) {
    FakeLevel l6(6), l7(7), l9(9);
    l6.mReg = 10;
    l7.mReg = 20;
    l9.mReg = 30;
    CEMemLevelMap map(portal(6));
    map.add(&l6);
    map.add(&l7);
    map.add(&l9);
    EXPECT_EQ(map.recallNextSequenceReg().getRegister(), CEMemRegisterID::kUnspecified);
    l6.mRecalls = true;
    l7.mRecalls = true;
    EXPECT_EQ(map.recallNextSequenceReg().getRegister(), 20u);

    CEMemSnapTime t(1.5f);
    map.pauseLevels(t);
    EXPECT_FLOAT_EQ(l6.mPausedAt, 1.5f);
    EXPECT_FLOAT_EQ(l9.mPausedAt, 1.5f);
}

TEST(EMemLevelMapTest, DeleteAllDeletesEachLevelOnceRemoveAllKeepsThem) {
    int deletions = 0;
    FakeLevel kept(7, &deletions);
    {
        CEMemLevelMap map(portal(6));
        map.add(&kept);
        map.removeAll();
        EXPECT_EQ(deletions, 0);
    }
    EXPECT_EQ(deletions, 0);

    CLevelRegistry registry;
    for (int id : {6, 7, 8})
        registry.registerLevel(new FakeLevel(id, &deletions));
    registry.deleteAll();
    EXPECT_EQ(deletions, 3);
    EXPECT_EQ(registry.size(), 0u);
    registry.deleteAll();
    EXPECT_EQ(deletions, 3);
}

// Assignments change a portal's map on a panel thread while the field task
// walks it: every walk sees whole entries only.
TEST(EMemLevelMapTest, WalksStaySoundWhileAnotherThreadChangesTheMap) {
    std::vector<std::unique_ptr<FakeLevel>> levels;
    for (int id = 6; id <= 24; ++id)
        levels.push_back(std::make_unique<FakeLevel>(id));
    CEMemLevelMap map(portal(6));
    map.add(levels[0].get());

    std::atomic<bool> stop{false};
    std::thread changer([&] {
        for (int round = 0; round < 300; ++round) {
            for (auto& l : levels)
                map.add(l.get());
            for (size_t i = 1; i < levels.size(); ++i)
                map.remove(static_cast<eEMemLevels>(levels[i]->getLevelID()));
        }
        stop = true;
    });
    long visited = 0;
    for (int walk = 0; walk < 100000 && !stop; ++walk) {
        int cursor = 0;
        int last = -1;
        for (CEMemMapLevelIF* l = map.getInitial(cursor); l; l = map.getNext(cursor)) {
            ASSERT_GT(l->getLevelID(), last);
            last = l->getLevelID();
            ++visited;
        }
        CEMemSnapTime t(0.5f);
        map.pauseLevels(t);
        ASSERT_EQ(map.find(static_cast<eEMemLevels>(6)), levels[0].get());
    }
    changer.join();
    EXPECT_GT(visited, 0);
    EXPECT_EQ(map.size(), 1u);
}
