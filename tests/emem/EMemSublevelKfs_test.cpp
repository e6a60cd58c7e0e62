#include "emem/EMemSublevelKfs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "KfLevelRigDoc.h"
#include "ParamListFeature.h"
#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamTypes.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "fileops/xml/FileOpsSystemInfo.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "KfLevelRigDoc.h"
#include "panellink/CPISetData.h"
#include "ParamListFeature.h"
#include "runtime/SynchronizationObject.h"

namespace e_mem_sublevel_kfs_test {

namespace {

constexpr unsigned long kDevice = 0x1b00;
constexpr float kField = 1.0f / 60.0f;

// One keyframed value with its section; records the sub-operations and
// recalls the sublevel hands it.
class Feature : public CValueFeature<CEMemRegDiskOpsIF> {
public:
    Feature() : CValueFeature(CDeviceID(kDevice), "TestFx") {}
    void interpolate(CInterpParams& p) override {
        ++interpolates;
        CValueFeature::interpolate(p);
    }
    void learnRegister(CKfLearnSubOp& op) override {
        ops.push_back(op.getOp());
        CValueFeature::learnRegister(op);
    }
    void recallRegister(const CKfCellID& c) override {
        ++recalls;
        CValueFeature::recallRegister(c);
    }

    std::vector<CKfLearnSubOp::eSubOp> ops;
    int recalls = 0;
    int interpolates = 0;
};

class Level : public CEMemSublevelLevelIF, public CEMemSublevelCmdMutexIF {
public:
    int getLevelID() const override { return 3; }
    void registerSublevel(CEMemSublevel&) override {}
    void unregisterSublevel(CEMemSublevel&) override {}
    CParamBool* getSublevelEnablePtr(eEMemSublevelType, unsigned short) override { return &enable; }
    void doTick(CEMemSublevel&) override {}
    int doOperation(CEMemSublevel&) override { return 0; }
    int doProxyOperation(CEMemSublevel&) override { return 0; }
    float getForcedDurationScaler() const override { return scaler; }
    bool isDelegated() const override { return true; }
    void updateSublevelEnable(eEMemSublevelType, unsigned short, bool on) override { enable = on; }
    CEMemRegisterID getRegNum() const override { return reg; }
    CSynchronizationObject* getCmdMutex() override { return &cmdMutex; }

    CParamBool enable{5028, true, ""};
    float scaler = 1.0f;
    CEMemRegisterID reg = CEMemRegisterID::mUnspecified;
    CSyncMutex cmdMutex{false, "KfsTestEMemCmdMutex"};
};

// Keeps the texts of the messages sent to the suite state.
class Agent : public CAgent {
public:
    Agent() : CAgent(nullptr) {}
    using CAgent::deliver;
    int deliver(CFrameMsg& msg) override {
        if (msg.getTargetDID() ==
                CDeviceID(eSystemComponents(2), SuiteIDType(0), eCopySwapObjID(0)) &&
            msg.getOperationType() == kIOCOpTypeOpActionCustom && msg.getOpAction() == 1) {
            std::string text;
            msg.getParamVal(text);
            suiteState.push_back(text);
        }
        return answer;
    }
    std::vector<std::string> suiteState;
    int answer = 1;
};

class Sublevel : public CEMemSublevelKfs {
public:
    Sublevel(Feature& f, ObjMap& map, CAgent& agent)
        : CEMemSublevelKfs(f, CDeviceID(kDevice), SuiteIDType(0), &map, &agent) {
        registerParams();
    }
    void join(Level& l) {
        setLevel(&l);
        getSublevelEnablePtr();
    }
    CEMemFeatureSubLevelOps& section() { return *this; }
};

// A document addressing one register.
typedef CRigDoc Doc;

std::string section(const std::string& body, uint16_t id = kDevice) {
    std::ostringstream tag;
    tag << std::hex << id;
    return "<Regs><EmemSublevel ID=\"" + tag.str() + "\" nType=\"ESL\">" + body +
           "</EmemSublevel></Regs>";
}

std::string keyframe(int id, const std::string& duration, const std::string& extra = "") {
    std::string s = "<Keyframe ID=\"" + std::to_string(id) + "\" nType=\"obj\">";
    if (!duration.empty())
        s += "<param name=\"KeyframeDuration\" datatype=\"dAdt\">" + duration + "</param>";
    return s + extra + "</Keyframe>";
}

std::string withData(const std::string& count, const std::string& keyframes) {
    return "<param name=\"RegEmpty\" datatype=\"adtParam\">false</param>"
           "<param name=\"KeyframeCount\" datatype=\"dAdt\">" +
           count + "</param>" + keyframes;
}

struct KfsTest : ::testing::Test {
    void SetUp() override { gFileOpsSystemInfo.setFileClassification(CFileOpsSystemInfo::kNVFile); }

    void add(uint16_t reg, float t, float v, eKfPauseState pause = kKfPauseOff) {
        feature.mValue = v;
        CEMemSublevelAddKfCmd c;
        c.mCell = CKfCellID(reg, 0);
        c.mTime = CEMemSnapTime(t);
        c.mPauseState = pause;
        ASSERT_EQ(sublevel.addKf(c), 0) << t;
    }
    std::list<CKeyframe*> kfs(Sublevel& s, uint16_t reg) const {
        std::list<CKeyframe*> out;
        s.timeline().getKfList(CEMemRegisterID(reg), out);
        return out;
    }
    std::vector<float> times(Sublevel& s, uint16_t reg) const {
        std::vector<float> out;
        for (CKeyframe* k : kfs(s, reg))
            out.push_back(k->getTime().getTime());
        return out;
    }
    std::vector<float> values(Sublevel& s, Feature& f, uint16_t reg) const {
        std::vector<float> out;
        for (CKeyframe* k : kfs(s, reg))
            out.push_back(f.mValue[static_cast<CRealKeyframe*>(k)->getCellID()]);
        return out;
    }
    std::string save(Sublevel& s, uint16_t reg) {
        Doc out(reg);
        out.root << s.section();
        return out.doc.toString();
    }
    // Loads the sublevel's section of text for register reg; the console.
    std::string load(Sublevel& s, uint16_t reg, const std::string& text) {
        Doc in(reg, text);
        SectionHeaderXML found(in.root, "EmemSublevel", "1b00");
        in.root >> found;
        EXPECT_FALSE(found.mNode.isEmpty()) << text;
        testing::internal::CaptureStdout();
        found.mNode >> s.section();
        return testing::internal::GetCapturedStdout();
    }

    // Each sublevel publishes its keyframe list in its own map.
    ObjMap map;
    ObjMap otherMap;
    Agent agent;
    Feature feature;
    Sublevel sublevel{feature, map, agent};
    Feature otherFeature;
    Sublevel other{otherFeature, otherMap, agent};
};

std::string readGolden(const char* name) {
    std::ifstream in(std::string(VFRAME_TEST_DATA_DIR) + "/emem/" + name);
    EXPECT_TRUE(in.good()) << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Register 5 with three keyframes, the middle one paused: the section as it
// stands in a register file, read back into another sublevel with the same
// times, pauses and values, and written again unchanged.
TEST_F(KfsTest, KeyframedRegisterSectionMatchesGoldenFileAndReadsBack) {
    add(5, 0.0f, 1.5f);
    add(5, 0.5f, -2.25f, kKfPauseOn);
    add(5, 1.5f, 7.0f);
    Doc out(5);
    out.root << sublevel.section();
    const std::string golden = readGolden("EMemSublevelKfs_register5.xml");
    EXPECT_EQ(out.printed(), golden);

    EXPECT_EQ(load(other, 5, out.doc.toString()), "");
    EXPECT_FALSE(other.isEmpty(CEMemRegisterID(5)));
    EXPECT_EQ(times(other, 5), (std::vector<float>{0.0f, 0.5f, 1.5f}));
    EXPECT_EQ(values(other, otherFeature, 5), (std::vector<float>{1.5f, -2.25f, 7.0f}));
    std::vector<bool> pauses;
    for (CKeyframe* k : kfs(other, 5))
        pauses.push_back(k->isPauseOn());
    EXPECT_EQ(pauses, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(otherFeature.ops.back(), CKfLearnSubOp::kSubOpLoadDone);
    EXPECT_EQ(other.getStorage().getNumberOfPages(CEMemRegisterID(5)), 3u);

    Doc again(5);
    again.root << other.section();
    EXPECT_EQ(again.printed(), golden);
}

// The user default register carries only the feature's section; an empty
// register an empty section, which loads as an empty, cleared register.
TEST_F(KfsTest, UserDefaultAndEmptyRegisters) {
    feature.mValue[CKfCellID::mUserDefaultReg] = 4.0f;
    EXPECT_EQ(save(sublevel, 1001),
              section("<TestFx ID=\"1b00\" nType=\"obj\">"
                      "<RegParam name=\"Value\" datatype=\"Float\">4</RegParam></TestFx>"));
    EXPECT_EQ(save(sublevel, 6), "<Regs><EmemSublevel ID=\"1b00\" nType=\"ESL\"/></Regs>");

    add(6, 0.0f, 1.0f);
    add(6, 1.0f, 2.0f);
    load(sublevel, 6, "<Regs><EmemSublevel ID=\"1b00\" nType=\"ESL\"/></Regs>");
    EXPECT_TRUE(sublevel.isEmpty(CEMemRegisterID(6)));
    EXPECT_TRUE(times(sublevel, 6).empty());
    EXPECT_EQ(sublevel.getNumberOfPages(CEMemRegisterID(6)), 0u);
}

// What a file may hold in its keyframe times: the grid, the spacing rule
// with its warning and suite-state message, a missing keyframe section and
// missing durations.
TEST_F(KfsTest, LoadedTimesSnapToTheGridAndKeepTheirSpacing) {
    const struct {
        const char* name;
        std::string body;
        std::vector<float> times;
        std::vector<float> values;
        int warnings;
    } cases[] = {
        {"too close",
         withData("2", keyframe(1, "0") + keyframe(2, "0.002")),
         {0.0f, kField},
         {0.0f, 0.0f},
         1},
        {"far enough",
         withData("2", keyframe(1, "0") + keyframe(2, "0.02")),
         {0.0f, 0.02f},
         {0.0f, 0.0f},
         0},
        // Far enough for the file, but the timeline keeps one keyframe per
        // field: the keyframe is refused and the load stops there.
        {"same field",
         withData("3", keyframe(1, "0") + keyframe(2, "0.005") + keyframe(3, "1")),
         {0.0f},
         {0.0f},
         0},
        {"third of a second",
         withData("1", keyframe(1, "0.333333")),
         {1000.0f / 3000.0f},
         {0.0f},
         0},
        {"keyframe 2 missing",
         withData("3", keyframe(1, "0",
                                "<TestFx ID=\"1b00\" nType=\"obj\"><RegParam name=\"Value\" "
                                "datatype=\"Float\">1</RegParam></TestFx>") +
                           keyframe(3, "2",
                                    "<TestFx ID=\"1b00\" nType=\"obj\"><RegParam name=\"Value\" "
                                    "datatype=\"Float\">3</RegParam></TestFx>")),
         {0.0f, 2.0f},
         {1.0f, 3.0f},
         0},
        // A missing duration takes its predecessor's time, so the spacing
        // rule puts it one field later.
        {"no duration",
         withData("2", keyframe(1, "1") + keyframe(2, "")),
         {1.0f, 1.0f + kField},
         {0.0f, 0.0f},
         1},
        {"no count", withData("", ""), {}, {}, 0},
        // A text that is no time is taken as missing, with its "ERROR:" line.
        {"not a time",
         withData("2", keyframe(1, "0.5") + keyframe(2, "nan")),
         {0.5f, 0.5f + kField},
         {0.0f, 0.0f},
         1},
    };
    for (const auto& c : cases) {
        ObjMap own;
        Feature f;
        Sublevel s(f, own, agent);
        agent.suiteState.clear();
        const std::string console = load(s, 7, section(c.body));
        EXPECT_FALSE(s.isEmpty(CEMemRegisterID(7))) << c.name;
        const std::vector<float> got = times(s, 7);
        ASSERT_EQ(got.size(), c.times.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.times[i], 1e-6f) << c.name << " " << i;
        EXPECT_EQ(values(s, f, 7), c.values) << c.name;
        EXPECT_EQ(agent.suiteState.size(), static_cast<size_t>(c.warnings)) << c.name;
        size_t warnings = 0;
        for (size_t at = console.find("Warning: Loading E-MEM 7 "); at != std::string::npos;
             at = console.find("Warning: Loading E-MEM 7 ", at + 1))
            ++warnings;
        EXPECT_EQ(warnings, static_cast<size_t>(c.warnings)) << c.name << "\n" << console;
        EXPECT_EQ(console.find("ERROR: ") != std::string::npos, std::string(c.name) == "not a time")
            << c.name << "\n"
            << console;
        if (c.warnings) {
            EXPECT_EQ(agent.suiteState.front(), "E-MEM 7 timeline adjusted!");
        }
    }
    // The adjusted time is printed after the warning.
    ObjMap own;
    Feature f;
    Sublevel s(f, own, agent);
    agent.answer = 0;
    EXPECT_EQ(load(s, 7, section(withData("2", keyframe(1, "0") + keyframe(2, "0.002")))),
              "Warning: Loading E-MEM 7 kfTime <= prev kfTime + 1 field; 0.002 < 0; Adjusted  "
              "to: 0.0166667\n"
              "CEMemSublevelKfs::doEMemLoad() failed to deliver msg to suite state.\n");
}

// The timeline-delegate and copy-delegate switches are the sublevel's
// parameters in the object map: a panel's set reaches them at the
// sublevel's device, and both leave the map with the sublevel.
TEST_F(KfsTest, BothDelegateSwitchesAreInTheMapUntilTheSublevelGoes) {
    ObjMap own;
    const CDeviceID did(kDevice);
    {
        Feature f;
        Sublevel s(f, own, agent);
        EXPECT_EQ(own.getAppParamObject(5912, did.getID(), 0), &s.getDelegateParam());
        ASSERT_EQ(own.getAppParamObject(5927, did.getID(), 0), &s.getCopyDelegateParam());
        EXPECT_FALSE(s.isSublevelCopyDelegated());
        CPISetData set(static_cast<PIDType>(5927), 0, kCpl2Absolute, true);
        set.setDevice(did.getID());
        set.setVal(true);
        ASSERT_EQ(own.setParamValue(set), 0);
        EXPECT_TRUE(s.isSublevelCopyDelegated());
        EXPECT_TRUE(s.isSublevelDelegated());
    }
    EXPECT_EQ(own.getAppParamObject(5912, did.getID(), 0), nullptr);
    EXPECT_EQ(own.getAppParamObject(5927, did.getID(), 0), nullptr);
}

// Files keep natural times: a level running at twice the duration loads
// 1.5 s at 3 s and saves 1.5 s again.
TEST_F(KfsTest, ForcedDurationScalerAppliesOnLoadAndNotInTheFile) {
    Level level;
    level.scaler = 2.0f;
    other.join(level);
    load(other, 8, section(withData("2", keyframe(1, "0") + keyframe(2, "1.5"))));
    EXPECT_EQ(times(other, 8), (std::vector<float>{0.0f, 3.0f}));
    EXPECT_NE(save(other, 8).find("<param name=\"KeyframeDuration\" datatype=\"dAdt\">1.5</param>"),
              std::string::npos)
        << save(other, 8);
}

// The loader lets the level's command mutex go between keyframes and hands
// it back as it found it; the level's current register is not ticked
// while it loads, and ticks again after.
TEST_F(KfsTest, LoadKeepsTheCommandMutexBalancedAndTheGateReopens) {
    Level level;
    level.reg = CEMemRegisterID(9);
    other.join(level);
    ASSERT_TRUE(level.cmdMutex.lock(-1));
    load(other, 9, section(withData("3", keyframe(1, "0") + keyframe(2, "1") + keyframe(3, "2"))));
    EXPECT_EQ(times(other, 9).size(), 3u);
    EXPECT_TRUE(other.isFieldRateProcessingAllowed());
    EXPECT_TRUE(level.cmdMutex.unlock());
    EXPECT_FALSE(level.cmdMutex.unlock());

    // A gate someone else closed stays closed.
    other.disallowFieldProcessing();
    load(other, 9, section(""));
    EXPECT_FALSE(other.isFieldRateProcessingAllowed());
}

// A "KeyframeCount" beyond what a timeline can hold (or no count at all) is
// refused before the register is touched: whatever it held stays.
TEST_F(KfsTest, KeyframeCountAboveTheTimelineLimitIsRefusedAndLosesNothing) {
    add(5, 0.0f, 1.0f);
    add(5, 1.0f, 2.0f);
    for (const char* count : {"129", "4294967295", "99999999999999999999", "-1", "many"}) {
        const std::string console = load(sublevel, 5, section(withData(count, keyframe(1, "0"))));
        EXPECT_EQ(console.rfind("ERROR: ", 0), 0u) << count << ": " << console;
        EXPECT_NE(console.find(count), std::string::npos) << console;
        EXPECT_EQ(times(sublevel, 5), (std::vector<float>{0.0f, 1.0f})) << count;
        EXPECT_EQ(values(sublevel, feature, 5), (std::vector<float>{1.0f, 2.0f})) << count;
        EXPECT_FALSE(sublevel.isEmpty(CEMemRegisterID(5))) << count;
    }
    // The limit itself is a count like any other.
    EXPECT_EQ(load(sublevel, 5, section(withData("128", keyframe(1, "0.25")))), "");
    EXPECT_EQ(times(sublevel, 5), (std::vector<float>{0.25f}));
}

// A keyframe the timeline cannot give stops the save with error 1019, and
// the count says how many keyframes the section really holds, so nothing
// comes back that was not saved.
TEST_F(KfsTest, SaveThatMeetsAMissingKeyframeWritesTheTrueCount) {
    add(5, 0.0f, 1.0f);
    add(5, 1.0f, 2.0f);
    add(5, 2.0f, 3.0f);
    // Keyframe 2 goes without its number being given again: 1 and 3 remain.
    sublevel.timeline()
        .getRegisterList(CEMemRegisterID(5))
        .deleteKeyframe(CEMemSnapTime(1.0f), false);
    testing::internal::CaptureStdout();
    const std::string saved = save(sublevel, 5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "FileOps Error: Keyframe Missing\n error Message: 2\n");
    EXPECT_NE(saved.find("<param name=\"KeyframeCount\" datatype=\"dAdt\">1</param>"),
              std::string::npos)
        << saved;
    EXPECT_EQ(saved.find("<Keyframe ID=\"2\""), std::string::npos) << saved;

    load(other, 5, saved);
    EXPECT_EQ(times(other, 5), (std::vector<float>{0.0f}));
    EXPECT_EQ(values(other, otherFeature, 5), (std::vector<float>{1.0f}));
}

// Learning replaces the register's timeline by one keyframe at 0 holding the
// working values; a header-only learn changes no keyframe.
TEST_F(KfsTest, LearnLeavesOneKeyframeAtZeroAndHeaderOnlyKeepsTheTimeline) {
    for (int i = 0; i < 5; ++i)
        add(5, static_cast<float>(i), static_cast<float>(i));
    feature.mValue = 9.0f;
    CEMemSublevelLearnRegCmd header;
    header.mCell = CKfCellID(5, 0);
    header.mHeaderOnly = true;
    sublevel.learnRegister(header);
    EXPECT_EQ(times(sublevel, 5).size(), 5u);

    CEMemSublevelLearnRegCmd learn;
    learn.mCell = CKfCellID(5, 0);
    sublevel.learnRegister(learn);
    EXPECT_EQ(times(sublevel, 5), (std::vector<float>{0.0f}));
    EXPECT_EQ(values(sublevel, feature, 5), (std::vector<float>{9.0f}));
    EXPECT_EQ(sublevel.getNumberOfPages(CEMemRegisterID(5)), 1u);
    EXPECT_EQ(sublevel.getCurrentRegister(), CEMemRegisterID(5));

    // Into an empty register too.
    learn.mCell = CKfCellID(12, 0);
    sublevel.learnRegister(learn);
    EXPECT_FALSE(sublevel.isEmpty(CEMemRegisterID(12)));
    EXPECT_EQ(times(sublevel, 12), (std::vector<float>{0.0f}));
}

// The recall tick reaches the feature for a register with keyframes, and
// once more (or only then) when the feature asks for recalls of empty
// timelines.
TEST_F(KfsTest, RecallTickAndRecallOnEmptyTimeline) {
    const struct {
        bool keyframes;
        bool onEmpty;
        int recalls;
    } cases[] = {{false, false, 0}, {true, false, 1}, {false, true, 1}, {true, true, 2}};
    for (const auto& c : cases) {
        ObjMap own;
        Feature f;
        Sublevel s(f, own, agent);
        s.setRecallOnEmptyTimeline(c.onEmpty);
        if (c.keyframes) {
            CEMemSublevelAddKfCmd a;
            a.mCell = CKfCellID(5, 0);
            ASSERT_EQ(s.addKf(a), 0);
        }
        CEMemSublevelRecallRegCmd r;
        r.mCell = CKfCellID(5, 0);
        s.recallRegister(r);
        s.recallRegisterTick(r);
        EXPECT_EQ(f.recalls, c.recalls) << c.keyframes << c.onEmpty;
        // Not while the sublevel's field processing is held.
        s.disallowFieldProcessing();
        s.recallRegisterTick(r);
        EXPECT_EQ(f.recalls, c.recalls) << c.keyframes << c.onEmpty;
    }
}

// A refused edit returns -1 and has the feature revert.
TEST_F(KfsTest, RefusedKeyframeEditsRevertTheFeature) {
    add(5, 1.0f, 1.0f);
    CEMemSublevelAddKfCmd again;
    again.mCell = CKfCellID(5, 0);
    again.mTime = CEMemSnapTime(1.0f);
    again.execute(sublevel);
    EXPECT_EQ(again.getResult(), -1);
    EXPECT_EQ(feature.ops.back(), CKfLearnSubOp::kSubOpFailed);
    EXPECT_EQ(times(sublevel, 5), (std::vector<float>{1.0f}));

    CEMemSublevelModKfCmd mod;
    mod.mCell = CKfCellID(1000, 0);  // the undo register keeps no keyframes
    mod.execute(sublevel);
    EXPECT_EQ(mod.getResult(), -1);
    EXPECT_EQ(feature.ops.back(), CKfLearnSubOp::kSubOpFailed);

    CEMemSublevelClipboardCmd clip;
    EXPECT_EQ(sublevel.doClipboardOp(clip), -1);
}

// A transfer copies keyframes only from a register with data on an enabled
// sublevel; otherwise it clears the target.
TEST_F(KfsTest, TransferNeedsDataAndAnEnabledSublevel) {
    Level level;
    sublevel.join(level);
    add(5, 0.0f, 1.0f);
    add(5, 1.0f, 2.0f);
    sublevel.xferRegister(CEMemRegisterID(5), CEMemRegisterID(6));
    EXPECT_EQ(times(sublevel, 6), (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(values(sublevel, feature, 6), (std::vector<float>{1.0f, 2.0f}));
    EXPECT_FALSE(sublevel.isEmpty(CEMemRegisterID(6)));

    level.enable = false;
    sublevel.xferRegister(CEMemRegisterID(5), CEMemRegisterID(6));
    EXPECT_TRUE(times(sublevel, 6).empty());
    EXPECT_TRUE(sublevel.isEmpty(CEMemRegisterID(6)));

    // A range clear through the plain sublevel deletes keyframes too.
    CEMemSublevel& plain = sublevel;
    plain.clearRegister(CEMemRegisterID(4), CEMemRegisterID(5));
    EXPECT_TRUE(times(sublevel, 5).empty());
    EXPECT_TRUE(sublevel.isEmpty(CEMemRegisterID(5)));
}

namespace {

// A whole E-MEM feature: its identity and its file context.
class FullFeature : public CValueFeature<CEMemFeatureIF> {
public:
    explicit FullFeature(eEMemFileContext context = kEMemRegisterFileContext)
        : CValueFeature(CDeviceID(kDevice), "TestFx"), mContext(context) {}
    CEMemSublevel* getEMemObject() override { return nullptr; }
    eEMemSublevelType getSublevelType() override { return kSublevelAux; }
    unsigned short getSublevelID() override { return 2; }
    void getSublevelName(std::string& name) override { name = "Aux 2"; }
    eEMemFileContext getEMemFileContext() override { return mContext; }

private:
    eEMemFileContext mContext;
};

class Services : public CSublevelAssignServicesIF {
public:
    explicit Services(CEMemSublevelLevelIF& level) : mLevel(level) {}
    CEMemSublevelLevelIF* getEMemLevel(const CDeviceID&, SuiteIDType) override { return &mLevel; }
    eSublevelAssociationState getAssociationState(const CDeviceID&, SuiteIDType) override {
        return kSublevelAssigned;
    }

private:
    CEMemSublevelLevelIF& mLevel;
};

}  // namespace

// The plain form: a flag and the feature's values, no keyframe structure.
TEST(SublevelSection, PlainSublevelWritesAndReadsItsRegister) {
    gFileOpsSystemInfo.setFileClassification(CFileOpsSystemInfo::kNVFile);
    CFeatureBase owner{CDeviceID(kDevice)};
    Feature feature;
    CEMemSublevel sublevel(feature);
    sublevel.registerParams();
    CEMemSublevelSection plain(&owner, CDeviceID(kDevice), sublevel, feature, nullptr);
    ASSERT_EQ(sublevel.addPage(CKfCellID(5, 0)), 0);
    feature.mValue[CKfCellID(5, 0)] = 6.5f;
    sublevel.setEmpty(CEMemRegisterID(5), false);
    Doc out(5);
    out.root << static_cast<CEMemFeatureSubLevelOps&>(plain);
    const std::string saved = out.doc.toString();
    EXPECT_EQ(saved,
              section("<param name=\"RegEmpty\" datatype=\"adtParam\">false</param>"
                      "<TestFx ID=\"1b00\" nType=\"obj\">"
                      "<RegParam name=\"Value\" datatype=\"Float\">6.5</RegParam></TestFx>"));

    feature.mValue[CKfCellID(5, 0)] = 0.0f;
    sublevel.setEmpty(CEMemRegisterID(5), true);
    Doc in(5, saved);
    SectionHeaderXML found(in.root, "EmemSublevel", "1b00");
    in.root >> found;
    found.mNode >> static_cast<CEMemFeatureSubLevelOps&>(plain);
    EXPECT_FALSE(sublevel.isEmpty(CEMemRegisterID(5)));
    EXPECT_EQ(feature.mValue[CKfCellID(5, 0)], 6.5f);

    // "RegEmpty" missing or anything but "false": empty, the values untouched.
    for (const char* body : {"", "<param name=\"RegEmpty\" datatype=\"adtParam\">yes</param>"}) {
        Doc again(5, section(body));
        SectionHeaderXML s(again.root, "EmemSublevel", "1b00");
        again.root >> s;
        s.mNode >> static_cast<CEMemFeatureSubLevelOps&>(plain);
        EXPECT_TRUE(sublevel.isEmpty(CEMemRegisterID(5))) << body;
        EXPECT_EQ(feature.mValue[CKfCellID(5, 0)], 6.5f) << body;
    }
}

// A sublevel of the preferences' kind joins its level; only sublevels of
// the document's file context write a section.
TEST(SublevelSection, RegularKeyframedSublevelJoinsItsLevelAndKeepsToItsContext) {
    gFileOpsSystemInfo.setFileClassification(CFileOpsSystemInfo::kNVFile);
    Level level;
    Services services(level);
    ObjMap map;
    Agent agent;
    FullFeature feature;
    CEMemSublevelRegularKfs sublevel(feature, CDeviceID(kDevice), SuiteIDType(0), &map, &agent,
                                     &services);
    sublevel.registerParams();
    sublevel.suiteAssign(SuiteIDType(0));
    EXPECT_EQ(sublevel.getEMemLevelPtr(), &level);
    EXPECT_TRUE(sublevel.isSublevelEnabled());
    EXPECT_EQ(sublevel.getClassName(), "CEMemSublevelKfs");
    EXPECT_TRUE(sublevel.isInEMemFileContext(kEMemRegisterFileContext));

    // The proxy timeline: the user defaults in one keyframe at 0.
    sublevel.createProxyTimeline(CEMemRegisterID(20));
    EXPECT_FALSE(sublevel.isEmpty(CEMemRegisterID(20)));
    std::list<CKeyframe*> kfs;
    sublevel.timeline().getKfList(CEMemRegisterID(20), kfs);
    ASSERT_EQ(kfs.size(), 1u);
    EXPECT_EQ(kfs.front()->getTime().getTime(), 0.0f);
    EXPECT_EQ(sublevel.getFirstKfTime(CEMemRegisterID(20)), 0.0f);
    EXPECT_TRUE(sublevel.isFieldRateProcessingAllowed());

    FullFeature edpmFeature(kEMemEDPMFileContext);
    ObjMap edpmMap;
    CEMemSublevelRegularKfs edpm(edpmFeature, CDeviceID(kDevice + 1), SuiteIDType(0), &edpmMap,
                                 &agent, &services);
    edpm.registerParams();
    Doc out(20);
    out.root << static_cast<CEMemFeatureSubLevelOps&>(edpm);
    EXPECT_EQ(out.doc.toString(), "<Regs/>");
    CEMemEdpmSublevelWrapper wrapped(&edpm);
    out.root << wrapped;
    EXPECT_EQ(out.doc.toString(), "<Regs><EmemSublevel ID=\"1b01\" nType=\"ESL\"/></Regs>");

    // Registration goes to the feature base; other messages get the
    // common answers.
    CFrameMsg ping;
    ping.setOperationType(kIOCOpPingTest);
    EXPECT_EQ(sublevel.processMsg(ping),
              static_cast<CFeatureBase&>(sublevel).processCommonMsgs(ping));
}

namespace {

class ExplicitSublevel : public CEMemSublevelExplicitKfs {
public:
    ExplicitSublevel(FullFeature& f, ObjMap& map, Agent& agent, Level& level)
        : CEMemSublevelExplicitKfs(f, CDeviceID(kDevice), SuiteIDType(0), &map, &agent),
          mLevel(level) {}
    CEMemSublevelLevelIF* getAutoLevelPtr() override { return &mLevel; }

private:
    Level& mLevel;
};

}  // namespace

// The explicit and implicit kinds find their level through their feature or
// their parent.
TEST(SublevelSection, ExplicitAndImplicitKindsFindTheirLevel) {
    Level level;
    ObjMap map;
    ObjMap childMap;
    Agent agent;
    FullFeature feature;
    ExplicitSublevel parent(feature, map, agent, level);
    parent.registerParams();
    parent.suiteAssign(SuiteIDType(0));
    EXPECT_EQ(parent.getEMemLevelPtr(), &level);
    EXPECT_EQ(parent.getAssocState(SuiteIDType(0)), kSublevelPartition);

    FullFeature childFeature;
    CEMemSublevelImplicitKfs child(childFeature, CDeviceID(kDevice + 1), SuiteIDType(0), &childMap,
                                   &agent, *parent.getAssignObject());
    child.registerParams();
    child.suiteAssign(SuiteIDType(0));
    EXPECT_EQ(child.getEMemLevelPtr(), &level);
}

// The per-field interpolation reaches the feature along the timeline and in
// every field of a dissolve, never while the sublevel's gate is held.
TEST_F(KfsTest, InterpolateTickFollowsTheTimelineAndDissolves) {
    add(5, 0.0f, 0.0f);
    add(5, 1.0f, 10.0f);
    CEMemSublevelInterpolateCmd tick;
    tick.mCell = CKfCellID(5, 0);
    tick.mTime = CEMemSnapTime(1.5f);  // past the last keyframe: its values
    tick.mEffectRunning = true;
    tick.doTick(sublevel);
    EXPECT_EQ(feature.interpolates, 1);
    EXPECT_TRUE(sublevel.getInterpParams().areCurrentKfNextKfSameReg());
    EXPECT_EQ(feature.mValue.getVal(), 10.0f);

    tick.mEffDis = true;
    tick.mRatio = 0.5f;
    tick.doTick(sublevel);
    EXPECT_EQ(feature.interpolates, 2);
    EXPECT_TRUE(sublevel.getInterpParams().mEffDis);

    sublevel.disallowFieldProcessing();
    tick.doTick(sublevel);
    EXPECT_EQ(feature.interpolates, 2);
}

// Modify, delete and delete-all act on the timeline; delete-all leaves the
// feature and the empty bits alone.
TEST_F(KfsTest, ModifyDeleteAndDeleteAll) {
    add(5, 0.0f, 1.0f);
    add(5, 1.0f, 2.0f);
    add(5, 2.0f, 3.0f);
    feature.mValue = 8.0f;
    CEMemSublevelModKfCmd mod;
    mod.mCell = CKfCellID(5, 0);
    mod.mTime = CEMemSnapTime(1.0f);
    mod.mPauseState = kKfPauseOn;
    mod.execute(sublevel);
    EXPECT_EQ(mod.getResult(), 0);
    EXPECT_EQ(feature.ops.back(), CKfLearnSubOp::kSubOpModify);
    EXPECT_EQ(values(sublevel, feature, 5), (std::vector<float>{1.0f, 8.0f, 3.0f}));

    CEMemSublevelDelKfCmd del;
    del.mCell = CKfCellID(5, 0);
    del.mTime = CEMemSnapTime(1.0f);
    del.execute(sublevel);
    EXPECT_EQ(feature.ops.back(), CKfLearnSubOp::kSubOpDeleteKf);
    EXPECT_EQ(times(sublevel, 5), (std::vector<float>{0.0f, 2.0f}));
    EXPECT_EQ(values(sublevel, feature, 5), (std::vector<float>{1.0f, 3.0f}));

    const size_t opsBefore = feature.ops.size();
    CEMemSublevelDelAllKfsCmd all;
    all.mRegister = CEMemRegisterID(5);
    all.execute(sublevel);
    EXPECT_TRUE(times(sublevel, 5).empty());
    EXPECT_EQ(feature.ops.size(), opsBefore);
    EXPECT_FALSE(sublevel.isEmpty(CEMemRegisterID(5)));
}

}  // namespace e_mem_sublevel_kfs_test
