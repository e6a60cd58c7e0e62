// The macro manager as an E-MEM feature: its sublevel and parameters, the
// macros a recall and an effect run queue, and the register file form.
#include "macros/FrFeatureMacroMgr.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "api/cpi/SysCPLIF.h"
#include "core/FrameMsg.h"
#include "emem/EMemSublevelKfs.h"
#include "emem/KfLevelRigDoc.h"
#include "fileops/SysPaths.h"
#include "fileops/xml/FileOpsSystemInfo.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "macros/ChainRecord.h"
#include "macros/EmbeddedMacro.h"
#include "macros/MacroDiskRig.h"
#include "macros/MacroList.h"
#include "panellink/CPISetData.h"
#include "platform/FrameRoot.h"

namespace fr_feature_macro_mgr_e_mem_test {

namespace {

namespace fs = std::filesystem;

using macro_test::kMacroDid;
const unsigned long kOtherDid = 0x01000101ul;
constexpr PIDType kPid = static_cast<PIDType>(4100);

// Keeps the value and control point of every set a macro plays.
struct PlayedSet {
    short value;
    short cpid;
};

class Chain : public CSysCPLIF, public macro_test::ChainRecord<PlayedSet> {
public:
    int setParamValue(CPISetData& data, bool, CtrlSurfaceIndex, CDebugLogCPL*) override {
        keep({data.getVal(short()), data.getControlPointID()});
        return 1;
    }
    std::vector<short> values() {
        std::vector<short> out;
        for (const PlayedSet& g : got())
            out.push_back(g.value);
        return out;
    }
};

// A document addressing one register.
using Doc = CRigDoc;

class MacroMgrEMemTest : public macro_test::MacroMgrRig<Chain> {
protected:
    MacroMgrEMemTest() : MacroMgrRig("vframe-mgremem-") {}
    void beforeManager() override {
        gFileOpsSystemInfo.setFileClassification(CFileOpsSystemInfo::kNVFile);
    }
    // A catalogue macro with one set per value.
    void writeMacro(int id, std::vector<short> values) {
        CMacro macro(id, mMgr->getMacroList().getPath(id));
        macro.packageMacroName("M", "", "");
        CEmbeddedMacro commands(0, 0, kSuite1);
        for (short v : values) {
            CPISetData data(kPid, kOtherDid, kCpl2Absolute, true);
            data.setVal(v);
            ASSERT_TRUE(commands.appendMessage(kIOCOpTypeSetParamVal, data));
        }
        for (unsigned i = 0; i < commands.numberOfCommands(); ++i)
            macro.appendCommand(*commands.getMacroCmd(i));
        ASSERT_TRUE(macro.writeMacroFile());
    }
    // The working values a learn takes.
    void choose(unsigned short macro, bool enable, bool embed) {
        mMgr->setEMemMacroNumber(macro);
        mMgr->setEMemMacroEnable(enable);
        mMgr->setEMemEmbedMacro(embed);
    }
    void learn(uint16_t reg) {
        CKfCellID cell(reg, 0);
        sublevel().learnRegister(cell, false);
    }
    void addKf(uint16_t reg, float time) {
        CEMemSublevelAddKfCmd c;
        c.mCell = CKfCellID(reg, 0);
        c.mTime = CEMemSnapTime(time);
        c.mPauseState = kKfPauseOff;
        ASSERT_NE(sublevel().addKf(c), -1) << time;
    }
    CEMemSublevelRegularKfs& sublevel() { return mMgr->getEMemSublevel(); }
    CEmbeddedMacroList& list() { return mMgr->getEmbeddedMacroList(); }
};

// An effect-run field at a keyframe cell, or a dissolve field to a target.
CInterpParams runField(const CKfCellID& current, bool noKeyframes = false) {
    CInterpParams p;
    p.initEffRun(current, current);
    p.mNoInterp = noKeyframes;
    return p;
}
CInterpParams dissolveField(const CKfCellID& target, bool last) {
    CInterpParams p;
    p.initEffDis(target, 1.0f, 0.0f);
    p.mEffDisStart = false;
    p.mEffDisEnd = last;
    return p;
}

}  // namespace

// The manager's sublevel is the "Macro" sublevel 0, known to the suite
// preferences on E-MEM level 1; the three parameters are on the panel
// under the manager's identifier and start at their defaults; binding
// them left placeholders in the special registers.
TEST_F(MacroMgrEMemTest, TheManagerOwnsTheMacroSublevelAndItsParameters) {
    EXPECT_EQ(mMgr->getSublevelType(), kSublevelMacro);
    EXPECT_EQ(mMgr->getSublevelID(), 0);
    std::string name;
    mMgr->getSublevelName(name);
    EXPECT_EQ(name, "Macro");
    EXPECT_EQ(mMgr->getEMemObject(), &sublevel());
    EXPECT_EQ(static_cast<CFeatureBase&>(sublevel()).getDevice(),
              CDeviceID(static_cast<eMacroMgr>(0), static_cast<short>(0),
                        static_cast<eEMemLevel>(1)));
    EXPECT_EQ(sublevel().getType(), kSublevelMacro);
    EXPECT_TRUE(sublevel().isSublevelAcquired());
    EXPECT_EQ(mMgr->getSection(), "MacroMgr");

    EXPECT_EQ(mMapA.getAppParamObject(6640, kMacroDid.getID(), 0),
              &mMgr->getEMemMacroNumberParam());
    EXPECT_EQ(mMapA.getAppParamObject(6641, kMacroDid.getID(), 0),
              &mMgr->getEMemMacroEnableParam());
    EXPECT_EQ(mMapA.getAppParamObject(6631, kMacroDid.getID(), 0),
              &mMgr->getEMemEmbedMacroParam());
    EXPECT_EQ(mMgr->getEMemMacroNumber(), 65535);
    EXPECT_FALSE(mMgr->isEMemMacroEnable());
    EXPECT_FALSE(mMgr->isEMemEmbedMacro());
    EXPECT_EQ(mMgr->getLastKfCell(), CKfCellID::mUnspecified);
    for (uint32_t reg : {1000u, 1002u, 1003u}) {
        const CEmbeddedMacro* e = list().getEmbeddedMacro(CEMemRegisterID(reg), 0);
        ASSERT_NE(e, nullptr) << reg;
        EXPECT_TRUE(e->isPlaceholder()) << reg;
    }

    // Without a master E-MEM in the suite the ready message still gets the
    // sublevel's answer, and the console says the sublevel was not taken.
    CFrameMsg ready;
    ready.setOperationType(kIOCOpTypeIOCReadySet);
    testing::internal::CaptureStdout();
    EXPECT_EQ(mMgr->processMsg(ready), kIOCSuccess);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("did not take the macro sublevel"),
              std::string::npos);
}

// A recall brings back the keyframe's choice and queues its macro on the
// surface the recall came from, with that surface's control point; a
// keyframe without the enable queues nothing but is remembered all the same.
TEST_F(MacroMgrEMemTest, ARecallQueuesTheKeyframesMacroWhenItIsEnabled) {
    writeMacro(2, {20, 21});
    writeMacro(3, {30});
    choose(2, true, false);
    learn(5);
    choose(3, false, false);
    learn(6);
    EXPECT_EQ(mMgr->getLastKfCell(), CKfCellID(6, 0));

    mMgr->recallRegister(CKfCellID(5, 0));
    EXPECT_EQ(mMgr->getEMemMacroNumber(), 2);
    EXPECT_TRUE(mMgr->isEMemMacroEnable());
    ASSERT_TRUE(mChain.waitFor(2));
    EXPECT_EQ(mMgr->getLastKfCell(), CKfCellID(5, 0));

    mMgr->recallRegister(CKfCellID(6, 0));
    EXPECT_EQ(mMgr->getEMemMacroNumber(), 3);
    EXPECT_FALSE(mMgr->isEMemMacroEnable());
    EXPECT_EQ(mMgr->getLastKfCell(), CKfCellID(6, 0));

    sublevel().setCmdFromSurfaceID(kSurfaceB);
    mMgr->recallRegister(CKfCellID(5, 0));
    ASSERT_TRUE(mChain.waitFor(4));
    const auto got = mChain.got();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(mChain.values(), (std::vector<short>{20, 21, 20, 21}));
    EXPECT_EQ(got[0].cpid, mMgr->getEMemCPID(kSurfaceA));
    EXPECT_EQ(got[2].cpid, mMgr->getEMemCPID(kSurfaceB));
}

// With the embed flag the learn keeps a copy of the catalogue macro in the
// keyframe, and the recall plays that copy, not what the catalogue holds now.
TEST_F(MacroMgrEMemTest, ARecallWithTheEmbedFlagPlaysTheKeyframesOwnCopy) {
    writeMacro(2, {20, 21});
    choose(2, true, true);
    learn(7);
    writeMacro(2, {99});
    choose(65535, false, false);
    mMgr->recallRegister(CKfCellID(7, 0));
    EXPECT_TRUE(mMgr->isEMemEmbedMacro());
    ASSERT_TRUE(mChain.waitFor(2));
    EXPECT_EQ(mChain.values(), (std::vector<short>{20, 21}));
}

// A modify takes a fresh copy of the chosen macro only when the panel
// changed the choice since the last learn; otherwise the keyframe keeps
// its copy, even when the catalogue macro changed meanwhile.
TEST_F(MacroMgrEMemTest, AModifyReplacesTheEmbeddedCopyOnlyWhenTheChoiceChanged) {
    writeMacro(2, {20});
    writeMacro(3, {30});
    choose(2, true, true);
    learn(9);
    writeMacro(2, {22});
    const CKfCellID cell(9, 0);
    CKfLearnSubOp modify(CKfLearnSubOp::kSubOpModify, cell, false, false,
                         CKfCellID::mUnspecified);
    mMgr->learnRegister(modify);
    mMgr->recallRegister(cell);
    ASSERT_TRUE(mChain.waitFor(1));

    mMgr->setEMemMacroNumber(3);
    mMgr->learnRegister(modify);
    EXPECT_EQ(mMgr->getEMemMacroNumberParam()[cell], 3);
    mMgr->setEMemMacroNumber(65535);
    mMgr->recallRegister(cell);
    ASSERT_TRUE(mChain.waitFor(2));
    EXPECT_EQ(mChain.values(), (std::vector<short>{20, 30}));
}

// An effect run queues the macro when it reaches another keyframe and not
// again while it stays on the same one; a timeline without keyframes does
// nothing; a dissolve queues only on the field it lands on its target.
TEST_F(MacroMgrEMemTest, AnEffectRunQueuesOnReachingAnotherKeyframe) {
    writeMacro(2, {20, 21});
    writeMacro(3, {30});
    choose(2, true, false);
    addKf(8, 0.0f);
    choose(3, true, false);
    addKf(8, 1.0f);
    choose(65535, false, false);

    mMgr->recallRegister(CKfCellID(8, 0));
    ASSERT_TRUE(mChain.waitFor(2));
    struct Field {
        const char* what;
        CInterpParams p;
    };
    Field fields[] = {
        {"still on the recalled keyframe", runField(CKfCellID(8, 0))},
        {"no keyframes", runField(CKfCellID(8, 1), true)},
        {"reaches the second keyframe", runField(CKfCellID(8, 1))},
        {"stays on it", runField(CKfCellID(8, 1))},
        {"dissolve under way", dissolveField(CKfCellID(8, 0), false)},
        {"dissolve lands", dissolveField(CKfCellID(8, 0), true)},
    };
    for (Field& f : fields) {
        SCOPED_TRACE(f.what);
        mMgr->interpolate(f.p);
    }
    ASSERT_TRUE(mChain.waitFor(5));
    EXPECT_EQ(mChain.values(), (std::vector<short>{20, 21, 30, 20, 21}));
    EXPECT_EQ(mMgr->getLastKfCell(), CKfCellID(8, 0));
}

// A keyframe event counts on its field, and not on the field straight
// after another one.
TEST_F(MacroMgrEMemTest, AnEventRightAfterAnotherDoesNotCount) {
    struct Case {
        unsigned long field;
        bool counts;
    };
    const Case cases[] = {{0, true}, {10, true}, {11, false}, {12, false},
                          {14, true}, {14, true}, {16, true}};
    for (const Case& c : cases)
        EXPECT_EQ(mMgr->takeKeyframeEvent(c.field), c.counts) << c.field;
}

// The other suite's manager keeps its own record: its effect on the same
// fields neither hides this suite's fresh event nor makes a run of this
// suite's events look fresh.
TEST_F(MacroMgrEMemTest, EachSuitesManagerKeepsItsOwnKeyframeEvents) {
    ObjMap mapA;
    ObjMap mapB;
    Chain chain;
    CFrFeatureMacroMgr other(kMacroDid, kSuite2, &mapA, &mapB, &chain);
    struct Case {
        unsigned long field;
        bool counts;
    };
    // Both suites have a keyframe event on every field of a run.
    const Case cases[] = {{20, true}, {21, false}, {22, false}, {30, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(mMgr->takeKeyframeEvent(c.field), c.counts) << "suite 1, field " << c.field;
        EXPECT_EQ(other.takeKeyframeEvent(c.field), c.counts) << "suite 2, field " << c.field;
    }
    // The other suite's event alone on a field leaves this suite's event
    // on the next field fresh.
    EXPECT_TRUE(other.takeKeyframeEvent(40));
    EXPECT_TRUE(mMgr->takeKeyframeEvent(41));
}

// The register file holds the three parameters and the keyframe's embedded
// commands inside the macro sublevel's section; reading it back restores
// both after the register was cleared.
TEST_F(MacroMgrEMemTest, TheRegisterFileKeepsTheChoiceAndTheEmbeddedCommands) {
    writeMacro(2, {20, 21});
    choose(2, true, true);
    learn(5);
    choose(65535, false, false);

    Doc out(5);
    out.root << static_cast<CEMemFeatureSubLevelOps&>(sublevel());
    const std::string text = out.doc.toString();
    for (const char* part : {"EMemMacroNumber", "EMemMacroEnable", "EmbeddMacro", "Cmd1", "Cmd2",
                             "SetData", "MacroMgr"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;

    sublevel().clearRegister(CEMemRegisterID(5), false);
    EXPECT_EQ(list().numberKeyframes(CEMemRegisterID(5)), 0u);
    const CKfCellID cell(5, 0);
    mMgr->getEMemMacroNumberParam()[cell] = 65535;
    mMgr->getEMemMacroEnableParam()[cell] = CBoolean(false);
    mMgr->getEMemEmbedMacroParam()[cell] = CBoolean(false);

    Doc in(5, text);
    std::ostringstream tag;
    tag << std::hex << static_cast<CFeatureBase&>(sublevel()).getDevice().getID();
    SectionHeaderXML found(in.root, "EmemSublevel", tag.str());
    in.root >> found;
    ASSERT_FALSE(found.mNode.isEmpty()) << text;
    found.mNode >> static_cast<CEMemFeatureSubLevelOps&>(sublevel());
    EXPECT_EQ(mMgr->getEMemMacroNumberParam()[cell], 2);
    EXPECT_TRUE(static_cast<bool>(mMgr->getEMemMacroEnableParam()[cell]));
    EXPECT_TRUE(static_cast<bool>(mMgr->getEMemEmbedMacroParam()[cell]));
    const CEmbeddedMacro* e = list().getEmbeddedMacro(CEMemRegisterID(5), 0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->numberOfCommands(), 2u);

    mMgr->recallRegister(cell);
    ASSERT_TRUE(mChain.waitFor(2));
    EXPECT_EQ(mChain.values(), (std::vector<short>{20, 21}));
}

// Clearing the working buffer reaches the parameters only for the modes
// that concern the whole suite.
TEST_F(MacroMgrEMemTest, ClearingTheWorkBufferKeepsToItsModes) {
    choose(4, true, false);
    mMgr->clearWorkBuffer(kUserDefaultsToCurrentWB);
    choose(65535, false, false);
    mMgr->clearWorkBuffer(kClearWBKeyer);
    EXPECT_EQ(mMgr->getEMemMacroNumber(), 65535);
    mMgr->clearWorkBuffer(kClearWBAllLevels);
    EXPECT_EQ(mMgr->getEMemMacroNumber(), 4);
    EXPECT_TRUE(mMgr->isEMemMacroEnable());
}

}  // namespace fr_feature_macro_mgr_e_mem_test
