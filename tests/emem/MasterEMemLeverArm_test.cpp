// The field walks the portals' lever arms only after an arm moved or while
// one is still on its way, and the levels only after one may have left its
// quiet state; whatever moved, every field leaves the cursors, arms and
// levels as a walk of every field does.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "EMemLevelTickRig.h"
#include "EMemSeqFakeOwner.h"
#include "MasterRig.h"
#include "ids/PIDType.h"

namespace master_e_mem_lever_arm_test {

namespace {

using namespace master_rig;

CPISetData armSet(short cpid, float v) {
    CPISetData m(static_cast<PIDType>(kPIDLeverArm), 0, kCpl2Absolute, true);
    m.setVal(v);
    m.setControlPointID(cpid);
    return m;
}

struct Shown {
    uint32_t portalCursor, levelCursor;
    bool running;
    std::vector<std::pair<uint32_t, uint32_t>> arms;  // value, last position
    bool operator==(const Shown&) const = default;
    friend void PrintTo(const Shown& s, std::ostream* os) {
        *os << std::hex << "portal cursor " << s.portalCursor << " level cursor "
            << s.levelCursor << " running " << s.running;
        for (const auto& a : s.arms)
            *os << " arm " << a.first << "/" << a.second;
    }
};

// A level (12 unless told) with a learned two-keyframe register, delegated,
// panel 10's arm enabled; driven field by field on the test's thread.
struct Rig : MasterRig {
    explicit Rig(int l = 12) : MasterRig(kPanelParams), mLevelID(l) {}
    ~Rig() override {
        stopField();
        mSublevel.unregisterFromLevel();
    }
    void TestBody() override {}

    void setUpRegister() {
        mSublevel.join(level(mLevelID));
        level(mLevelID).getParams().mEMemDiskLoad = 0;
        ASSERT_EQ(setBool(5028, CEMemLevel::levelDeviceID(L(mLevelID)).getID(), true),
                  kCPLSetSuccess);
        mMaster.diskLoadParam() = 0;
        startField();
        const short learned = learn(5);
        stopField();
        ASSERT_EQ(learned, kEMemCmdDone);
        mSublevel.add(5, 1.0f, 10.0f);
        level(mLevelID).updateStatus();
        startField();
        const short delegated = send(108, {0x01});
        const short recalled = recall(5);
        stopField();
        ASSERT_EQ(delegated, kEMemCmdDone);
        ASSERT_EQ(recalled, kEMemCmdDone);
        ASSERT_FLOAT_EQ(mMaster.getEffectDuration(), 1.0f);
        mCPIDs.activateCPIDParams(10);
        mMaster.leverArmEnableParam()[10] = CBoolean(true);
    }
    Shown shown() {
        Shown s{std::bit_cast<uint32_t>(mMaster.getTimeCursor().getTime()),
                std::bit_cast<uint32_t>(level(mLevelID).getTimeCursor().getTime()),
                mMaster.isEffectRunning(),
                {}};
        mMaster.leverArmParam().forEachInstance([&](short, CParamEffectLeverArm& a) {
            s.arms.emplace_back(std::bit_cast<uint32_t>(a.getVal()),
                                std::bit_cast<uint32_t>(a.getLastPosition()));
        });
        return s;
    }

    int mLevelID;
    tickrig::Agent mAgent;
    tickrig::Feature mFx{0x1b01};
    tickrig::Sublevel mSublevel{mFx, mMap, mAgent, 0x1b01};
    using MasterRig::enable;
    using MasterRig::level;
    using MasterRig::mCPIDs;
    using MasterRig::mMaster;
};

struct ArmRun {
    std::vector<std::pair<std::string, Shown>> fields;
    uint64_t walks = 0;
    int fieldCount = 0;
};

ArmRun runThroughChanges(bool keep) {
    CFrFeatureMasterEMem::setKeepingLeverArmWalks(keep);
    auto rig = std::make_unique<Rig>();
    Rig& r = *rig;
    r.setUpRegister();
    CCPIDParamEffectLeverArm& arm = r.mMaster.leverArmParam();
    auto set = [&](short cpid, float v) {
        CPISetData m = armSet(cpid, v);
        arm.setAbs(m);
    };
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"nothing", [] {}},
        {"panel 10 half way", [&] { set(10, 0.5f); }},
        {"panel 10 to the top", [&] { set(10, 1.0f); }},
        {"panel 10 off the top", [&] { set(10, 0.8f); }},
        {"a new panel 11", [&] { r.mCPIDs.activateCPIDParams(11); }},
        {"panel 11 moved while it is disabled", [&] { set(11, 0.3f); }},
        {"panel 11 enabled", [&] { r.mMaster.leverArmEnableParam()[11] = CBoolean(true); }},
        {"panel 11 moved", [&] { set(11, 0.6f); }},
        {"panel 10 assigned a position", [&] { arm[10] = 0.2f; }},
        {"panel 10 sends the position it stands at", [&] { set(10, 0.2f); }},
        {"panel 10's value stored outside a set", [&] { arm[10]->setValWithNoModAll(0.9f); }},
        {"two sets in one field", [&] {
             set(10, 0.1f);
             set(11, 0.0f);
         }},
        {"panel 11 leaves", [&] { r.mCPIDs.deactivateCPIDParams(11); }},
        {"nothing again", [] {}},
    };
    ArmRun run;
    const uint64_t walks = r.mMaster.getLeverArmWalks();
    for (const auto& c : cases) {
        c.change();
        for (int i = 0; i < 6; ++i) {
            r.mMaster.doEMemOperation();
            ++run.fieldCount;
            run.fields.emplace_back(c.what, r.shown());
        }
    }
    run.walks = r.mMaster.getLeverArmWalks() - walks;
    r.mCPIDs.deactivateCPIDParams(10);
    CFrFeatureMasterEMem::setKeepingLeverArmWalks(true);
    return run;
}

TEST(MasterLeverArmWalk, EveryArmChangeMovesTheCursorsAsAWalkOfEveryFieldDoes) {
    const ArmRun whole = runThroughChanges(false);
    const ArmRun kept = runThroughChanges(true);
    EXPECT_EQ(whole.walks, static_cast<uint64_t>(whole.fieldCount));
    ASSERT_EQ(whole.fields.size(), kept.fields.size());
    int moved = 0;
    for (size_t i = 0; i < whole.fields.size(); ++i) {
        EXPECT_EQ(whole.fields[i].second, kept.fields[i].second)
            << "field " << i << " after " << whole.fields[i].first;
        moved += i > 0 && whole.fields[i].second.portalCursor !=
                              whole.fields[i - 1].second.portalCursor;
    }
    EXPECT_GE(moved, 6) << "the arms move the effect";
    // Settled arms cost no walk: at most a few fields of each change's six.
    EXPECT_LT(kept.walks, static_cast<uint64_t>(kept.fieldCount) / 2);
}


// What a field left of the rig's level and the master.
struct LevelView {
    int state;
    bool command, running, shownRunning;
    unsigned long startID;
    int interpolates, recalls;
    uint32_t value, levelCursor, masterCursor;
    unsigned short keyframe;
    // The master's shown run status.
    bool sequence, dissolve, effect, delegation;
    uint32_t duration;
    bool operator==(const LevelView&) const = default;
    friend void PrintTo(const LevelView& v, std::ostream* os) {
        *os << "state " << v.state << " command " << v.command << " running " << v.running
            << "/" << v.shownRunning << " start " << v.startID << " interpolates "
            << v.interpolates << " recalls " << v.recalls << std::hex << " value " << v.value
            << " cursors " << v.levelCursor << "/" << v.masterCursor << " keyframe "
            << v.keyframe << " shown " << v.sequence << v.dissolve << v.effect << v.delegation
            << " " << v.duration;
    }
};

struct QuietRun {
    std::vector<std::pair<std::string, LevelView>> fields;
    uint64_t quietFields = 0, keptPasses = 0;
    int changes = 0;
};

QuietRun runLevelChanges(int level, bool keep) {
    CFrFeatureMasterEMem::setKeepingQuietLevels(keep);
    CFrFeatureMasterEMem::setKeepingRunStatusPasses(keep);
    CEMemLevel::setKeepingRunRecords(keep);
    SeqFieldClock clock;
    auto rig = std::make_unique<Rig>(level);
    Rig& r = *rig;
    r.setUpRegister();
    CEMemLevel& l = r.level(level);
    const CtrlSurfaceIndex surface = static_cast<CtrlSurfaceIndex>(0);
    // A run from the start, three fields into it.
    auto runPartWay = [&] {
        l.setTimeCursor(CEMemSnapTime(0.0f));
        l.runEffCmd(surface, false);
        for (int i = 0; i < 3; ++i) {
            clock.advance();
            r.mMaster.doEMemOperation();
        }
    };
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"nothing", [] {}},
        {"a recall", [&] { l.recallRegCmd(R(5), false, false, false, surface, false); }},
        {"a panel puts the cursor on the last keyframe",
         [&] { l.setTimeCursor(CEMemSnapTime(1.0f)); }},
        {"a lever arm moves the cursor and asks for an interpolation",
         [&] { l.groupSetTimeCursor(CEMemSnapTime(0.25f), true); }},
        {"a lever arm moves the cursor while a command holds the gate",
         [&] {
             tickrig::GateHolder gate(l);
             l.groupSetTimeCursor(CEMemSnapTime(1.0f), false);
         }},
        {"the master's lever arm", [&] {
             CPISetData m = armSet(10, 0.5f);
             r.mMaster.leverArmParam().setAbs(m);
         }},
        {"a run to the end", [&] {
             l.setTimeCursor(CEMemSnapTime(0.0f));
             l.runEffCmd(surface, false);
         }},
        {"a rewind", [&] { l.rewindEffCmd(false); }},
        {"a restore of the work buffer", [&] { l.restoreWBCmd(); }},
        {"a clear of the work buffer", [&] { l.clearWBCmd(kClearWBME, false); }},
        {"a recall with auto run", [&] { l.recallRegCmd(R(5), false, false, true, surface, false); }},
        // Through a run each field's reset pass follows the last field's
        // pass over the same inputs; these move one of them between.
        {"a run whose level's enable goes off part way", [&] {
             runPartWay();
             r.enable(level).update(false);
         }},
        {"the enable back on", [&] { r.enable(level).update(true); }},
        {"a run whose master cursor is stored part way", [&] {
             runPartWay();
             r.mMaster.getMasterTimeline().setTimeCursor(CEMemSnapTime(0.875f));
         }},
        {"nothing again", [] {}},
    };
    auto view = [&] {
        return LevelView{static_cast<int>(l.getEMemSequencerState()),
                         l.getSublevelTickCmd() != nullptr,
                         l.isEffectRunning(),
                         static_cast<bool>(l.getParams().mEffectRunState),
                         l.getStartID(),
                         r.mFx.interpolates,
                         r.mFx.recalls,
                         std::bit_cast<uint32_t>(r.mFx.mValue.getVal()),
                         std::bit_cast<uint32_t>(l.getTimeCursor().getTime()),
                         std::bit_cast<uint32_t>(r.mMaster.getTimeCursor().getTime()),
                         l.getTimeline().getCurrentKeyframe(),
                         r.mMaster.isSequenceRunning(),
                         r.mMaster.isEffectsDissolveRunning(),
                         r.mMaster.isEffectRunning(),
                         r.mMaster.isEditDelegationOn(),
                         std::bit_cast<uint32_t>(r.mMaster.getDelegatedEffectDuration())};
    };
    QuietRun run;
    const uint64_t quiet = r.mMaster.getQuietLevelFields();
    const uint64_t passes = r.mMaster.getRunStatusPassesKept();
    for (const auto& c : cases) {
        c.change();
        ++run.changes;
        // Until the level stands idle again, then four fields more: a
        // level's first idle tick is whole, its next stands quiet, and only
        // then may the master pass over the levels.
        for (int i = 0, after = 0; i < 200 && after < 4; ++i) {
            clock.advance();
            {
                // The field's reset pass on its own: what the levels' ticks
                // find shown.
                CEMemGroupOfLevels::CRunStatusPass pass;
                r.mMaster.resetSeqMachine();
            }
            run.fields.emplace_back(std::string(c.what) + ", reset", view());
            r.mMaster.doEMemOperation();
            run.fields.emplace_back(c.what, view());
            after = l.isIdle() && !l.getSublevelTickCmd() ? after + 1 : 0;
        }
    }
    run.quietFields = r.mMaster.getQuietLevelFields() - quiet;
    run.keptPasses = r.mMaster.getRunStatusPassesKept() - passes;
    r.mCPIDs.deactivateCPIDParams(10);
    CFrFeatureMasterEMem::setKeepingQuietLevels(true);
    CFrFeatureMasterEMem::setKeepingRunStatusPasses(true);
    CEMemLevel::setKeepingRunRecords(true);
    return run;
}

// While every level stands quiet the field visits none, and a run-status
// pass over the same inputs as the last whole one is left out (through a run,
// each field's reset pass); every change is taken up at the next field, and
// at its reset pass, as by a walk of them all.
TEST(MasterQuietLevels, EveryChangeIsTakenUpAsByAWalkOfEveryLevelAndStatus) {
    // An M/E level numbers its keyframe at the cursor each tick; a
    // background level does not.
    for (int level : {3, 12}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const QuietRun whole = runLevelChanges(level, false);
        const QuietRun kept = runLevelChanges(level, true);
        EXPECT_EQ(whole.quietFields, 0u);
        EXPECT_EQ(whole.keptPasses, 0u);
        ASSERT_EQ(whole.fields.size(), kept.fields.size());
        for (size_t i = 0; i < whole.fields.size(); ++i) {
            ASSERT_EQ(whole.fields[i].first, kept.fields[i].first);
            EXPECT_EQ(whole.fields[i].second, kept.fields[i].second)
                << "field " << i << " after " << whole.fields[i].first;
        }
        // At least the last field after each change passes over the levels,
        // and its two status passes are left out.
        EXPECT_GE(kept.quietFields, static_cast<uint64_t>(kept.changes));
        EXPECT_GE(kept.keptPasses, 2u * static_cast<uint64_t>(kept.changes));
        // Each field of a run to the end: the reset pass after the last
        // field's and the field's own after it.
        uint64_t runFields = 0;
        for (const auto& f : kept.fields)
            runFields += f.first == "a run to the end" ? 1 : 0;
        EXPECT_GE(kept.keptPasses, 2u * runFields);
    }
}

}  // namespace

}  // namespace master_e_mem_lever_arm_test
