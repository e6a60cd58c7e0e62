#include "emem/EMemLevelSections.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "KfLevelRig.h"
#include "LevelRig.h"
#include "api/cpi/ObjMap.h"
#include "core/Agent.h"
#include "emem/EMemEnableLevel.h"
#include "emem/EMemLevelMappedSublevels.h"
#include "emem/EMemSublevelKfs.h"
#include "fileops/xml/FileOpsSystemInfo.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"

namespace e_mem_level_sections_test {

using namespace kf_level_rig;

namespace {

// What the master E-MEM gives the level for its files.
class Files : public CEMemLevelFilesIF {
public:
    CEMemFeatureSubLevelOps* getSublevelSection(CEMemSublevel& s) override {
        return dynamic_cast<CEMemSublevelKfs*>(&s);
    }
    bool forEachDefinitionEntry(
        const std::function<void(eEMemSublevelType, unsigned short)>& fn) override {
        std::unique_lock<std::timed_mutex> hold(mListLock);
        if (mOnListHeld)
            mOnListHeld();
        for (auto& e : mEntries)
            fn(e.first, e.second);
        return true;
    }
    bool hasNamingPortal() override { return mNaming; }
    bool anySublevelHasATimeline(const CEMemRegisterID& reg) override {
        return mpLevel && !mpLevel->isEmpty(reg) ? true : anyTimeline(reg);
    }
    void learnDefaultRegNameComment(CKfLearnSubOp& op) override {
        mNamed.push_back(op.getCurrentReg().getRegister().getRegister());
    }
    void clearNameInfo(const CEMemRegisterID& a, const CEMemRegisterID& b) override {
        mCleared.push_back({a.getRegister(), b.getRegister()});
    }
    bool anyTimeline(const CEMemRegisterID& reg) {
        bool any = false;
        for (Sublevel* s : mSublevels)
            any |= s->hasATimeline(reg);
        return any;
    }

    CEMemLevel* mpLevel = nullptr;
    std::vector<Sublevel*> mSublevels;
    std::vector<std::pair<eEMemSublevelType, unsigned short> > mEntries;
    std::timed_mutex mListLock;
    std::function<void()> mOnListHeld;
    bool mNaming = true;
    std::vector<uint32_t> mNamed;
    std::vector<std::pair<uint32_t, uint32_t> > mCleared;
};

typedef CRigDoc Doc;

std::string readGolden(const char* name) {
    std::ifstream in(std::string(VFRAME_TEST_DATA_DIR) + "/emem/" + name);
    EXPECT_TRUE(in.good()) << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A level with two keyframed aux sublevels and its define map.
struct Rig {
    explicit Rig(unsigned long base)
        : level(master, L(3), CEMemLevel::levelDeviceID(L(3)), kSuite, &objects),
          mapped(level.getMappedSublevels()),
          fa(kSublevelAux, 1, base + 1),
          fb(kSublevelAux, 2, base + 2),
          a(fa, 0x1b01, objects, agent),
          b(fb, 0x1b02, objects, agent) {
        a.join(level);
        b.join(level);
        files.mpLevel = &level;
        files.mSublevels = {&a, &b};
        level.setFilesIF(&files);
    }
    FakeLevelMaster master;
    ObjMap objects;
    CEMemEnableLevel level;
    Agent agent;
    // The level's own define map.
    CEMemLevelMappedSublevels& mapped;
    Files files;
    Feature fa, fb;
    Sublevel a, b;
};

struct SectionsTest : ::testing::Test {
    void SetUp() override { gFileOpsSystemInfo.setFileClassification(CFileOpsSystemInfo::kNVFile); }
    Rig src{0x100};
    Rig dst{0x200};
};

void setHeader(CEMemLevel& level, uint32_t reg) {
    CEMemLevelParams& p = level.getParams();
    p.mReg.mSeqNextRegister[R(reg)] = static_cast<unsigned short>(7);
    p.mReg.mSeqDelay[R(reg)] = 2.5f;
    p.mReg.mEffDisOn[R(reg)] = true;
    p.mReg.mDissolveRate[R(reg)] = 0.5f;
    p.mRegisterLock[R(reg)] = true;
    p.mCurRegName[R(reg)] = std::string("Opener");
    p.mRegComment[R(reg)] = std::string("first \"take\"");
    p.mReg.mForcedDurScaler[R(reg)] = 2.0f;
}

std::string saveSection(CEMemLevel& level, uint16_t reg) {
    Doc out(reg);
    CEMemLevelSection section(level);
    out.root << section;
    return out.printed();
}

void loadSection(CEMemLevel& level, uint16_t reg, const std::string& text) {
    Doc in(reg, text);
    CEMemLevelSection section(level);
    in.root >> section;
}

}  // namespace

// Register 5 with every header value set: the section as it stands in a
// register file, read into another level with the same values, and written
// again unchanged.
TEST_F(SectionsTest, LevelSectionMatchesGoldenFileAndReadsBack) {
    setHeader(src.level, 5);
    const std::string text = saveSection(src.level, 5);
    EXPECT_EQ(text, readGolden("EMemLevelSections_register5.xml"));

    dst.a.add(5, 0.0f, 1.0f);
    loadSection(dst.level, 5, text);
    CEMemLevelParams& p = dst.level.getParams();
    EXPECT_EQ(static_cast<unsigned short>(p.mReg.mSeqNextRegister[R(5)]), 7);
    EXPECT_FLOAT_EQ(p.mReg.mSeqDelay[R(5)], 2.5f);
    EXPECT_TRUE(static_cast<bool>(p.mReg.mEffDisOn[R(5)]));
    EXPECT_FLOAT_EQ(p.mReg.mDissolveRate[R(5)], 0.5f);
    EXPECT_TRUE(dst.level.isRegLocked(R(5)));
    EXPECT_EQ(std::string(p.mCurRegName[R(5)]), "Opener");
    EXPECT_EQ(std::string(p.mRegComment[R(5)]), "first \"take\"");
    EXPECT_FLOAT_EQ(p.mReg.mForcedDurScaler[R(5)], 2.0f);
    EXPECT_FALSE(dst.level.isEmpty(R(5)));
    EXPECT_STREQ(dst.level.getCurrentOp(), "Ld Done");
    EXPECT_STREQ(dst.level.getFieldLockHolder(), "None");
    EXPECT_EQ(saveSection(dst.level, 5), text);
}

// The user default register has no level section; defaults write only the
// define map's section; a file without the lock element unlocks.
TEST_F(SectionsTest, UserDefaultDefaultsAndMissingLock) {
    setHeader(src.level, 1001);
    EXPECT_EQ(saveSection(src.level, 1001).find("RegHdr"), std::string::npos);
    loadSection(dst.level, 1001, "<Regs><EmemLevel ID=\"" + dst.level.getFileTag() +
                                     "\" nType=\"EL\"><RegHdr name=\"RegisterLock\" "
                                     "datatype=\"Bool\">true</RegHdr></EmemLevel></Regs>");
    EXPECT_FALSE(dst.level.isRegLocked(R(1001)));
    EXPECT_STREQ(dst.level.getCurrentOp(), "None");

    const std::string defaults = saveSection(src.level, 6);
    EXPECT_EQ(defaults.find("RegHdr"), std::string::npos) << defaults;
    EXPECT_NE(defaults.find("<MappedSublevels"), std::string::npos) << defaults;

    dst.level.getParams().mRegisterLock[R(6)] = true;
    ASSERT_TRUE(dst.level.isRegLocked(R(6)));
    loadSection(dst.level, 6, defaults);
    EXPECT_FALSE(dst.level.isRegLocked(R(6)));
    EXPECT_TRUE(dst.level.isEmpty(R(6)));
}

TEST_F(SectionsTest, LevelNamesRecordUsesLevelNumberedTags) {
    src.level.getParams().mName = std::string("Wipe A");
    src.level.getParams().mMnemonic = std::string("WA");
    Doc out(0);
    src.level.doSave(out.root);
    const std::string text = out.printed();
    EXPECT_NE(text.find("Name_lvl_3"), std::string::npos) << text;
    EXPECT_NE(text.find("Mnemonic_lvl_3"), std::string::npos) << text;
    Doc in(0, out.doc.toString());
    dst.level.doLoad(in.root);
    EXPECT_EQ(dst.level.getParams().mName.getVal(), "Wipe A");
    EXPECT_EQ(dst.level.getParams().mMnemonic.getVal(), "WA");
}

// A timeline copied to another level: every sublevel's keyframes, the
// master's per-register enable of a disabled sublevel, and the portal's
// default name for a register that was empty.
TEST_F(SectionsTest, CopySwapTimelineRoundTrip) {
    src.a.add(5, 0.0f, 1.0f);
    src.a.add(5, 1.0f, 2.0f);
    src.b.add(5, 0.0f, 3.0f);
    *src.master.getSublevelEnablePtr(kSublevelAux, 2) = false;
    Doc out(5);
    src.level.copySwapSaveTimeline(out.root, false);
    const std::string text = out.doc.toString();
    EXPECT_NE(text.find("<List Name=\"EmemSublevels\"><Item ID=\"1\"><EmemSublevel ID=\"1b01\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<param name=\"SublevelEnabled\" datatype=\"adtParam\">false</param>"
                        "</Item></List>"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("SublevelEnabled\" datatype=\"adtParam\">false</param></Item><Item"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<List Name=\"DefinableSublevels\"><IsSource>false</IsSource></List>"),
              std::string::npos)
        << text;

    Doc in(5, text);
    dst.level.copySwapLoadTimeline(in.root);
    EXPECT_EQ(dst.a.times(5), (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(dst.b.times(5), (std::vector<float>{0.0f}));
    EXPECT_FALSE(dst.a.isEmpty(R(5)));
    EXPECT_TRUE(static_cast<bool>(*dst.master.getSublevelEnablePtr(kSublevelAux, 1)));
    EXPECT_FALSE(static_cast<bool>(*dst.master.getSublevelEnablePtr(kSublevelAux, 2)));
    EXPECT_EQ(dst.files.mNamed, std::vector<uint32_t>{5});
    EXPECT_TRUE(dst.files.mCleared.empty());
}

// With D on only the sublevels delegated for copy, whatever their timeline
// delegation, and only an active incarnation; a document without lists
// loads nothing and clears the name of a register that had content.
TEST_F(SectionsTest, DelegatedOnlySaveAndEmptyDocument) {
    src.a.add(5, 0.0f, 1.0f);
    src.b.add(5, 0.0f, 3.0f);
    EXPECT_FALSE(src.a.isSublevelCopyDelegated());
    src.b.updateDelegation(false);
    src.b.getCopyDelegateParam() = CBoolean(true);
    Doc out(5);
    src.level.copySwapSaveTimeline(out.root, true);
    const std::string text = out.doc.toString();
    EXPECT_EQ(text.find("1b01"), std::string::npos) << text;
    EXPECT_NE(text.find("<Item ID=\"1\"><EmemSublevel ID=\"1b02\""), std::string::npos) << text;
    EXPECT_NE(text.find("<IsSource>true</IsSource>"), std::string::npos) << text;
    src.b.setActiveIncarnation(false);
    Doc inactive(5);
    src.level.copySwapSaveTimeline(inactive.root, true);
    EXPECT_EQ(inactive.doc.toString().find("1b02"), std::string::npos) << inactive.doc.toString();
    src.b.setActiveIncarnation(true);

    dst.a.add(5, 0.0f, 9.0f);
    Doc empty(5, "<Regs/>");
    dst.level.copySwapLoadTimeline(empty.root);
    EXPECT_EQ(dst.a.times(5), (std::vector<float>{0.0f}));
    EXPECT_TRUE(dst.files.mNamed.empty());
    ASSERT_EQ(dst.files.mCleared.size(), 1u);
    EXPECT_EQ(dst.files.mCleared[0], (std::pair<uint32_t, uint32_t>{5, 5}));
}

// Items 1 and 3 only: the count is 2, so item 3 is never read; an ID that is
// no device ID or names no sublevel of the level loads nothing.
TEST_F(SectionsTest, CopySwapLoadVisitsItemsUpToTheCount) {
    src.a.add(5, 0.0f, 1.0f);
    src.b.add(5, 0.0f, 3.0f);
    Doc out(5);
    src.level.copySwapSaveTimeline(out.root, false);
    std::string text = out.doc.toString();
    const size_t at = text.find("<Item ID=\"2\">");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 13, "<Item ID=\"3\">");
    Doc in(5, text);
    dst.level.copySwapLoadTimeline(in.root);
    EXPECT_EQ(dst.a.times(5), (std::vector<float>{0.0f}));
    EXPECT_TRUE(dst.b.times(5).empty());

    for (const char* id : {"zz", "1b01x", "1b09", ""}) {
        Doc bad(6, "<E><EmemSublevel ID=\"" + std::string(id) + "\" nType=\"ESL\"/></E>");
        XMLNode element(bad.doc);
        ASSERT_TRUE(bad.doc.getChildNode(element, bad.root, "EmemSublevel"));
        EXPECT_FALSE(dst.level.copySwapLoadSublevel(element, id, true, R(6))) << id;
    }
}

// The definable part: every listed sublevel the level holds, with the
// define map's inclusion; read back into the map's per-register enable. An
// item with two sections is refused with its message.
TEST_F(SectionsTest, DefinableSublevelsRoundTrip) {
    for (Rig* r : {&src, &dst})
        r->files.mEntries = {{kSublevelAux, 2}, {kSublevelAux, 9}, {kSublevelAux, 1}};
    src.a.add(5, 0.0f, 1.0f);
    src.b.add(5, 0.0f, 3.0f);
    src.mapped.includeSublevel(kSublevelAux, 2, true);
    Doc out(5);
    src.level.copySwapSaveDefinableSublevels(out.root, false);
    const std::string text = out.doc.toString();
    EXPECT_NE(text.find("<Item ID=\"1\"><EmemSublevel ID=\"1b02\""), std::string::npos) << text;
    EXPECT_NE(text.find("<Item ID=\"2\"><EmemSublevel ID=\"1b01\""), std::string::npos) << text;
    EXPECT_EQ(text.find("<Item ID=\"3\""), std::string::npos) << text;
    EXPECT_NE(text.find("false</param></Item></List>"), std::string::npos) << text;
    // Delegated only: the one delegated for copy.
    src.a.getCopyDelegateParam() = CBoolean(true);
    Doc delegated(5);
    src.level.copySwapSaveDefinableSublevels(delegated.root, true);
    const std::string only = delegated.doc.toString();
    EXPECT_NE(only.find("<Item ID=\"1\"><EmemSublevel ID=\"1b01\""), std::string::npos) << only;
    EXPECT_EQ(only.find("1b02"), std::string::npos) << only;

    Doc in(5, text);
    EXPECT_TRUE(dst.level.copySwapLoadDefinableSublevels(in.root, R(5)));
    EXPECT_EQ(dst.a.times(5), (std::vector<float>{0.0f}));
    EXPECT_EQ(dst.b.times(5), (std::vector<float>{0.0f}));
    eEMemSublevelType aux = kSublevelAux;
    unsigned short one = 1, two = 2;
    EXPECT_FALSE(static_cast<bool>((*dst.mapped.getDefinableSublevelEnable(aux, one))[R(5)]));
    EXPECT_TRUE(static_cast<bool>((*dst.mapped.getDefinableSublevelEnable(aux, two))[R(5)]));

    std::string twice = text;
    const std::string first = "<EmemSublevel ID=\"1b02\"";
    twice.insert(twice.find(first), "<EmemSublevel ID=\"1b02\" nType=\"ESL\"/>");
    Rig other(0x300);
    other.files.mEntries = dst.files.mEntries;
    Doc again(5, twice);
    testing::internal::CaptureStdout();
    other.level.copySwapLoadDefinableSublevels(again.root, R(5));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "error. more than 1 sublevel in list item. Index = 1\n");
    EXPECT_TRUE(other.b.times(5).empty());
    EXPECT_EQ(other.a.times(5), (std::vector<float>{0.0f}));
}

// A define change takes the command mutex and then the definition list; the
// copy/swap save of the definable sublevels must not take them the other
// way round. The define change waits for the list with a bound, so a wrong
// order shows as a timeout instead of a hang.
TEST_F(SectionsTest, DefinableSaveAndDefineChangeDoNotDeadlock) {
    src.files.mEntries = {{kSublevelAux, 1}};
    std::mutex m;
    std::condition_variable cv;
    bool cmdHeld = false, listHeld = false;
    src.files.mOnListHeld = [&] {
        std::lock_guard<std::mutex> g(m);
        listHeld = true;
        cv.notify_all();
    };
    std::atomic<bool> timedOut{false};
    std::thread define([&] {
        CSyncMutex& cmd = src.master.getCmdMutex();
        cmd.lock(-1);
        {
            std::unique_lock<std::mutex> g(m);
            cmdHeld = true;
            cv.notify_all();
            // A wrong order would have the save holding the list by now.
            cv.wait_for(g, std::chrono::milliseconds(300), [&] { return listHeld; });
        }
        if (src.files.mListLock.try_lock_for(std::chrono::seconds(5)))
            src.files.mListLock.unlock();
        else
            timedOut = true;
        cmd.unlock();
    });
    {
        std::unique_lock<std::mutex> g(m);
        cv.wait(g, [&] { return cmdHeld; });
    }
    Doc out(5);
    std::thread save([&] { src.level.copySwapSaveDefinableSublevels(out.root, false); });
    save.join();
    define.join();
    EXPECT_FALSE(timedOut);
    EXPECT_NE(out.doc.toString().find("<EmemSublevel ID=\"1b01\""), std::string::npos);
}

}  // namespace e_mem_level_sections_test
