#include "emem/EMemLevelMap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <sstream>
#include <string>
#include <memory>
#include <thread>
#include <vector>

#include "core/FeatureBase.h"
#include "emem/EMemPortal.h"
#include "fileops/xml/XmlNode.h"
#include "runtime/menutree.h"

namespace e_mem_level_map_test {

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
    CEMemFeatureLevelOps* getLevelOps() override { return mpOps; }
    void doSave(XMLNode&) override { ++mNameSaves; }
    void doLoad(XMLNode&) override { ++mNameLoads; }
    void saveSuitePrefs(XMLNode&) override { ++mPrefs; }
    void loadSuitePrefs(XMLNode&) override { ++mPrefs; }
    bool isEnabled() override { return mEnabled; }
    std::string getLevelName() const override { return "Level" + std::to_string(mID); }
    void displayLevel(CMenuCallbacks*, bool, bool, unsigned short& line) override { ++line; }
    void setSMMonitor(bool on) override { mMonitor = on; }
    void displaySmEventHistory() override { std::printf("history %d\n", mID); }
    bool mEnabled = true;
    bool mMonitor = false;
    CEMemFeatureLevelOps* mpOps = nullptr;
    int mNameSaves = 0;
    int mNameLoads = 0;
    int mPrefs = 0;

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
    // The kept list walks the same levels, and says when the room is short.
    CEMemMapLevelIF* copied[2] = {};
    ASSERT_EQ(map.copyLevels(copied, 2), 2u);
    EXPECT_EQ(copied[0], &b);
    EXPECT_EQ(copied[1], &a);
    copied[1] = nullptr;
    EXPECT_EQ(map.copyLevels(copied, 1), 2u);
    EXPECT_EQ(copied[1], nullptr);
    const uint64_t changes = map.getChanges();

    EXPECT_TRUE(map.remove(kEMemLevelME2Sec));
    EXPECT_GT(map.getChanges(), changes);
    ASSERT_EQ(map.copyLevels(copied, 2), 1u);
    EXPECT_EQ(copied[0], &b);
    EXPECT_TRUE(map.remove(kEMemLevelME2Pri));
    EXPECT_FALSE(map.remove(kEMemLevelME2Pri));
    EXPECT_TRUE(map.add(&a));
    map.removeAll();
    EXPECT_EQ(map.size(), 0u);
    EXPECT_EQ(map.copyLevels(copied, 2), 0u);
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

namespace {

class LevelOps : public CEMemFeatureLevelOps {
public:
    LevelOps(CFeatureBase* owner, unsigned long did, eEMemFileContext context)
        : CEMemFeatureLevelOps(owner, CDeviceID(did)), mContext(context) {}
    void doEMemSave(XMLNode&) override { ++mSaves; }
    void doEMemLoad(XMLNode&) override { ++mLoads; }
    bool isInEMemFileContext(eEMemFileContext c) override { return c == mContext; }
    eEMemFileContext mContext;
    int mSaves = 0;
    int mLoads = 0;
};

struct Doc {
    explicit Doc(const std::string& text = "") {
        std::ostringstream messages;
        if (text.empty())
            EXPECT_TRUE(doc.createDocument("Regs", messages));
        else
            EXPECT_TRUE(doc.parseDocument(text, messages)) << text;
        EXPECT_TRUE(doc.getRootNode(root));
    }
    CXmlDoc doc;
    XMLNode root{doc};
};

}  // namespace

TEST(EMemLevelMapTest, LevelsAreSavedPerContextTheEDPMOnesThroughTheirWrapper) {
    CFeatureBase owner(CDeviceID(0x1b00));
    LevelOps regOps(&owner, 0x1b06, kEMemRegisterFileContext);
    LevelOps edpmOps(&owner, 0x1b07, kEMemEDPMFileContext);
    FakeLevel reg(6), edpm(7), bare(8);
    reg.mpOps = &regOps;
    edpm.mpOps = &edpmOps;
    CEMemLevelMap map(portal(6));
    for (FakeLevel* l : {&reg, &edpm, &bare})
        map.add(l);
    CSyncMutex cmd(false, "EMEMCmdMutex");

    Doc out;
    map.doEMemSaveLevels(out.root, kEMemRegisterFileContext, &cmd);
    EXPECT_EQ(regOps.mSaves, 1);
    EXPECT_EQ(edpmOps.mSaves, 0);
    map.doEMemSaveLevels(out.root, kEMemEDPMFileContext, nullptr);
    EXPECT_EQ(regOps.mSaves, 1);
    EXPECT_EQ(edpmOps.mSaves, 1);
    EXPECT_NE(out.doc.toString().find("ID=\"1b06\""), std::string::npos);
    EXPECT_NE(out.doc.toString().find("ID=\"1b07\""), std::string::npos);

    Doc in(out.doc.toString());
    map.doEMemLoadLevels(in.root, kEMemEDPMFileContext, &cmd);
    EXPECT_EQ(edpmOps.mLoads, 1);
    EXPECT_EQ(regOps.mLoads, 0);
    // The command mutex is free again.
    EXPECT_TRUE(cmd.lock(0));
    cmd.unlock();

    map.saveSuitePrefs(out.root);
    map.loadSuitePrefs(out.root);
    EXPECT_EQ(bare.mPrefs, 2);
}

TEST(EMemLevelMapTest, LevelNamesTravelInTheirListAndAMissingListIsAFileError) {
    FakeLevel a(6), b(7);
    CEMemLevelMap map(portal(6));
    map.add(&a);
    map.add(&b);
    Doc out;
    map.doSaveLevelNames(out.root);
    EXPECT_EQ(a.mNameSaves, 1);
    EXPECT_EQ(b.mNameSaves, 1);
    EXPECT_NE(out.doc.toString().find("EmemLevelNamesList"), std::string::npos);

    Doc in(out.doc.toString());
    map.doLoadLevelNames(in.root);
    EXPECT_EQ(a.mNameLoads, 1);

    Doc empty("<Regs/>");
    testing::internal::CaptureStdout();
    map.doLoadLevelNames(empty.root);
    std::string msg = testing::internal::GetCapturedStdout();
    EXPECT_NE(msg.find("Missing expected list"), std::string::npos);
    EXPECT_NE(msg.find(" CFrFeatureMasterEMem list EmemLevelNamesList"), std::string::npos);
    EXPECT_EQ(a.mNameLoads, 1);
}

namespace {
class Lines : public CMenuCallbacks {
public:
    bool writeString(const char* text) override {
        mText += text;
        return true;
    }
    std::string mText;
};
}  // namespace

TEST(EMemLevelMapTest, DebugMenuWalksTheLevels) {
    FakeLevel a(6), b(7);
    b.mEnabled = false;
    CLevelRegistry registry;
    registry.registerLevel(&a);
    registry.registerLevel(&b);
    Lines menu;
    unsigned short line = 0;
    registry.displayLevelMap(&menu, true, false, line);
    EXPECT_EQ(menu.mText, "\nLevel Registry\n");
    EXPECT_EQ(line, 2);

    CEMemLevelMap me1(portal(1));
    Lines portalMenu;
    me1.displayLevelMap(&portalMenu, true, false, line);
    EXPECT_NE(portalMenu.mText.find(" LevelMap portal:"), std::string::npos);
    EXPECT_NE(portalMenu.mText.find(" Level Map \n"), std::string::npos);

    registry.setLevelsSMMonitor(true);
    EXPECT_TRUE(a.mMonitor && b.mMonitor);
    testing::internal::CaptureStdout();
    registry.displayLevelsSmEventHistory(true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nLevel6 ------------------------------\nhistory 6\n");
    testing::internal::CaptureStdout();
    registry.displayLevelsSmEventHistory(false);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("history 7"), std::string::npos);
}

}  // namespace e_mem_level_map_test
