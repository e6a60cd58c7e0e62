#include "features/transition/KeyRamp.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>

#include "emem/EMemParams.h"
#include "emem/KfStorage.h"
#include "features/transition/TransitionTestRig.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "runtime/PelagorReportFacility.h"
#include "runtime/ScriptedMenuReplies.h"

namespace key_ramp_test {

using transition_rig::FakeFrame;

namespace {

CDeviceID keyerDid(eLogicalMEId me, int k) {
    return CDeviceID(me, static_cast<KeyerIDType>(k), static_cast<eEMemLevel>(0));
}

// A key ramp bound to sublevel storage of its own.
struct Ramp {
    explicit Ramp(eLogicalMEId me = kLogicalME1, int k = 0)
        : key(keyerDid(me, k), SuiteIDType{}, nullptr, me, static_cast<KeyerIDType>(k)) {
        transition_rig::bindKeyStorage(key, storage);
    }
    FakeFrame frame;
    CEMemSublevelStorage storage;
    CKeyRamp key;
};

void learn(CKeyRamp& key, const CKfCellID& cell) {
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell, true, false, CKfCellID::mUnspecified);
    key.learnRegister(op);
}

struct Doc {
    Doc() {
        std::ostringstream messages;
        EXPECT_TRUE(doc.createDocument("Root", messages));
        EXPECT_TRUE(doc.getRootNode(root));
    }
    CXmlDoc doc;
    XMLNode root{doc};
};

// Information lines on the screen while a test runs.
class InformationShown {
public:
    InformationShown() {
        mSaved = CPelagorReportFacility::getReportingMode(kReportInformation);
        CPelagorReportFacility::setReportingMode(kReportInformation, kReportToAll,
                                                 kReportScopeFacility, nullptr);
    }
    ~InformationShown() {
        CPelagorReportFacility::setReportingMode(kReportInformation, mSaved, kReportScopeFacility,
                                                 nullptr);
    }

private:
    eReportingMode mSaved;
};

}  // namespace

// A register keeps whether the key was on and its mix rate; a recall puts
// the key on or off at once, an M/E beyond ME4 keeps its key on, and the
// work buffer's undo takes the recall back.
TEST(KeyRampEMem, ARecallSwitchesTheKeyAtOnce) {
    for (eLogicalMEId me : {kLogicalME1, kLogicalMEeDPM}) {
        Ramp r(me);
        r.key.setKeyOn(false);
        r.key.getKeyMixRate() = 2.0f;
        const CKfCellID cell(5, 0);
        learn(r.key, cell);
        r.key.setKeyOn(true);
        r.key.getKeyMixRate() = 0.5f;
        r.key.recallRegister(cell);
        EXPECT_EQ(r.key.isKeyOn(true), me == kLogicalMEeDPM) << me;
        EXPECT_FLOAT_EQ(r.key.getKeyMixRate().getVal(), 2.0f);
    }
    Ramp r;
    r.key.setKeyOn(true);
    learn(r.key, CKfCellID(7, 0));
    r.key.setKeyOn(false);
    r.key.recallRegister(CKfCellID(7, 0));
    EXPECT_TRUE(r.key.isKeyOn(true));
    r.key.undoCWB();
    EXPECT_FALSE(r.key.isKeyOn(true));
}

// Only the factory and user-default clears and the all-levels and M/E
// clears reach the key ramp. The rate's user default starts at 3 s and its
// working value at 1 s; an M/E clear afterwards shows the user default.
TEST(KeyRampEMem, OnlyFourClearKindsReachTheKeyRamp) {
    const struct {
        eClearWorkBuffer mode;
        float after;
        float userDefault;
    } cases[] = {{kUserDefaultsToFactoryDefaults, 1.0f, 0.25f},
                 {kUserDefaultsToCurrentWB, 1.0f, 1.0f},
                 {kClearWBAllLevels, 3.0f, 3.0f},
                 {kClearWBME, 3.0f, 3.0f},
                 {kClearWBSrcMemAllLevels, 1.0f, 3.0f},
                 {kClearWBKeyer, 1.0f, 3.0f}};
    for (const auto& c : cases) {
        Ramp r;
        r.key.getKeyMixRate() = 3.0f;
        r.key.clearWorkBuffer(kUserDefaultsToCurrentWB);
        r.key.getKeyMixRate() = 1.0f;
        r.key.clearWorkBuffer(c.mode);
        EXPECT_FLOAT_EQ(r.key.getKeyMixRate().getVal(), c.after) << c.mode;
        r.key.clearWorkBuffer(kClearWBME);
        EXPECT_FLOAT_EQ(r.key.getKeyMixRate().getVal(), c.userDefault) << c.mode;
    }
}

// An effect dissolve still weighing its start leaves the key's on state to
// the ramp and marks the key dissolvable; at the dissolve's end the key
// takes the target's state.
TEST(KeyRampEMem, ADissolveCarriesTheKeyUntilItsEnd) {
    Ramp r;
    r.key.setKeyOn(true);
    const CKfCellID target(9, 0);
    learn(r.key, target);
    r.key.setKeyOn(false);
    CInterpParams p;
    p.initEffDis(target, 1.0f, 0.0f);
    p.computeCoefs(0.5f);
    r.key.interpolate(p);
    EXPECT_FALSE(r.key.isKeyOn(true));
    EXPECT_TRUE(r.key.isDissolvable());
    p.mEffDisEnd = true;
    p.computeCoefs(1.0f);
    r.key.interpolate(p);
    EXPECT_TRUE(r.key.isKeyOn(true));
    EXPECT_FALSE(r.key.isDissolvable());
}

// Whether an effect's field finds the key dissolvable reads the next
// keyframe's key-on, kept while the storage, its edit count and the cell
// stand. Every change of a table, made on both, leaves what a ramp that
// reads the cell every field leaves, field by field; each row moves the
// answer.
TEST(KeyRampKeptNextKeyOn, EveryChangeLeavesWhatAReadEveryFieldLeaves) {
    Ramp whole, kept;
    CEMemSublevelStorage otherWhole, otherKept;
    const CKfCellID current(5, 0), next(6, 0), other(7, 0);
    for (Ramp* r : {&whole, &kept}) {
        for (const auto& [cell, on] : {std::pair{current, false}, {next, true}, {other, false}}) {
            r->key.setKeyOn(on);
            learn(r->key, cell);
        }
    }
    CInterpParams p;
    p.initEffRun(current, next);
    p.mEffDis = false;
    auto rebind = [&](Ramp& r, CEMemSublevelStorage& to) {
        // The other storage's next cell holds the other state and its
        // edit count ends where the kept one stands.
        const uint32_t keptEdits = r.storage.getEdits();
        transition_rig::bindKeyStorage(r.key, to);
        r.key.setKeyOn(false);
        learn(r.key, current);
        learn(r.key, next);
        ASSERT_LT(to.getEdits(), keptEdits);
        while (to.getEdits() != keptEdits)
            to.noteEdit();
    };
    struct Row {
        const char* change;
        std::function<void(Ramp&)> apply;
        bool dissolvable;  // what the change leaves
    };
    const Row rows[] = {
        {"nothing", [](Ramp&) {}, true},
        {"the next cell learnt off",
         [&](Ramp& r) {
             r.key.setKeyOn(false);
             learn(r.key, next);
         },
         false},
        {"the other cell learnt on",
         [&](Ramp& r) {
             r.key.setKeyOn(true);
             learn(r.key, other);
         },
         false},
        {"the next keyframe another cell", [&](Ramp&) { p.initEffRun(current, other); }, true},
        {"the other cell taken back from the undo register",
         [&](Ramp& r) { r.key.undoRegister(other); }, false},
        {"back to the first next cell", [&](Ramp&) { p.initEffRun(current, next); }, false},
        {"the next page deleted", [&](Ramp& r) { EXPECT_TRUE(r.storage.deletePage(next)); }, false},
        {"the next page added and learnt on",
         [&](Ramp& r) {
             EXPECT_EQ(r.storage.addPage(next), 0);
             r.key.setKeyOn(true);
             learn(r.key, next);
         },
         true},
        {"a dissolve towards the other cell",
         [&](Ramp&) {
             p.initEffDis(other, 1.0f, 0.0f);
             p.computeCoefs(0.5f);
         },
         false},
        {"the user-default register next",
         [&](Ramp&) {
             p.initEffRun(current, CKfCellID::mUserDefaultReg);
             p.mEffDis = false;
         },
         false},
        {"back to the run",
         [&](Ramp&) {
             p.initEffRun(current, next);
             p.mEffDis = false;
         },
         true},
        {"another storage at the same edit count",
         [&](Ramp& r) { rebind(r, &r == &whole ? otherWhole : otherKept); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        row.apply(whole);
        row.apply(kept);
        for (int f = 0; f < 3; ++f) {
            CKeyRamp::setKeepingNextKeyOn(false);
            whole.key.interpolate(p);
            CKeyRamp::setKeepingNextKeyOn(true);
            kept.key.interpolate(p);
            ASSERT_EQ(kept.key.isDissolvable(), whole.key.isDissolvable()) << "field " << f;
            ASSERT_EQ(kept.key.isKeyOn(true), whole.key.isKeyOn(true)) << "field " << f;
            ASSERT_EQ(whole.key.isDissolvable(), row.dissolvable) << "field " << f;
        }
    }
}

// The register file's "KeyRamp" section brings the cell back into another
// key ramp of the same device.
TEST(KeyRampEMem, TheKeyRampSectionRoundTrips) {
    Doc doc;
    const CKfCellID cell(12, 0);
    doc.doc.getRegisterParamInfo().setRegisterNumber(cell);
    {
        Ramp r;
        r.key.setKeyOn(true);
        r.key.getKeyMixRate() = 1.5f;
        learn(r.key, cell);
        r.key.doEMemSave(doc.root);
    }
    Ramp back;
    back.key.doEMemLoad(doc.root);
    back.key.recallRegister(cell);
    EXPECT_TRUE(back.key.isKeyOn(true));
    EXPECT_FLOAT_EQ(back.key.getKeyMixRate().getVal(), 1.5f);
}

// A keyer copy/swap takes the rate but leaves the destination key on or off
// as it was; an M/E copy/swap takes the key's state too, an off one as well,
// whatever the destination's copy/swap cell held. A copy/swap recall that
// loaded no key ramp leaves the key alone.
TEST(KeyRampCopySwap, AKeyerCopyKeepsTheDestinationsKeyState) {
    const struct {
        bool sourceOn;
        bool destinationOn;
        bool keyerCopy;
        bool want;
    } cases[] = {{true, false, true, false},
                 {true, false, false, true},
                 {false, true, true, true},
                 {false, true, false, false}};
    for (const auto& c : cases) {
        Doc doc;
        doc.doc.getRegisterParamInfo().setRegisterNumber(CKfCellID::mCopySwapReg);
        Ramp from(kLogicalME1, 0);
        from.key.setKeyOn(c.sourceOn);
        from.key.getKeyMixRate() = 4.0f;
        learn(from.key, CKfCellID::mCopySwapReg);
        from.key.doCopySwapSave(doc.root);
        Ramp to(kLogicalME1, 1);
        // The destination's copy/swap cell holds the other state.
        to.key.setKeyOn(!c.destinationOn);
        learn(to.key, CKfCellID::mCopySwapReg);
        to.key.setKeyOn(c.destinationOn);
        to.key.recallRegister(CKfCellID::mCopySwapReg);
        EXPECT_EQ(to.key.isKeyOn(true), c.destinationOn);
        to.key.doCopySwapLoad(doc.root, c.keyerCopy);
        to.key.recallRegister(CKfCellID::mCopySwapReg);
        EXPECT_EQ(to.key.isKeyOn(true), c.want) << c.sourceOn << c.keyerCopy;
        EXPECT_FLOAT_EQ(to.key.getKeyMixRate().getVal(), 4.0f);
    }
}

// Monitoring shows each ramp step and the key going on, with its note, and
// the menu toggles it; the last field counts keep the latest change.
TEST(KeyRampDebug, MonitoringShowsTheStepsAndTheMenuTogglesIt) {
    InformationShown shown;
    Ramp r(kLogicalME2, 2);
    test_menu::ScriptedReplies menu({"1", "x"});
    r.key.featureTests(&menu);
    EXPECT_TRUE(r.key.isDebugMonitoringOn());
    EXPECT_NE(menu.mOut.find("KeyRamp phyME2 Key3 Feature Tests Monitoring is \nOff\n"),
              std::string::npos)
        << menu.mOut;
    EXPECT_NE(menu.mOut.find(" [ 1] Set Debug Monitor On\n"), std::string::npos);
    EXPECT_NE(menu.mOut.find("Monitoring is \nOn\n [ 1] Set Debug Monitor Off\n"),
              std::string::npos)
        << menu.mOut;

    r.key.getKeyMixRate() = 2.0f / 60.0f;
    testing::internal::CaptureStdout();
    r.key.startKeyMix(0);
    r.key.doTransitions();
    r.key.doTransitions();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" phyME2 KeyRamp3 to 0.500000, doTrans-Mix\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" phyME2 KeyIsOn3 to on, doTrans-EOTMix, Not Active\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("ME2 :3 keyMixPressed : KeyMixIdleState -> "), std::string::npos) << out;

    test_menu::ScriptedReplies counts({});
    r.key.printLastFieldCounts(&counts);
    EXPECT_NE(counts.mOut.find(" KeyRamp  to 1.000000 (1.000000) doTrans-Mix\n"), std::string::npos)
        << counts.mOut;
    EXPECT_NE(counts.mOut.find(" KeyIsOn from 0 to 1 (On, ) doTrans-EOTMix, Not Active\n"),
              std::string::npos)
        << counts.mOut;
}

}  // namespace key_ramp_test
