// The field's status pass reads the levels' run records again only after a
// store moved one of their inputs; whatever moved, what the master shows
// after the pass is what a fold of the levels as they stand shows.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "MasterRig.h"

namespace master_e_mem_run_records_test {

namespace {

using namespace master_rig;

class MasterRunRecordsTest : public MasterRig {
protected:
    // Level 12 with a sublevel, enabled and delegated in the master, past
    // its disk load; register 5 learned with two keyframes and current.
    void learnedRegister() {
        mFeature.mSublevel.join(level(12));
        level(12).getParams().mEMemDiskLoad = 0;
        ASSERT_EQ(setBool(5028, CEMemLevel::levelDeviceID(L(12)).getID(), true), kCPLSetSuccess);
        mMaster.diskLoadParam() = 0;
        startField();
        ASSERT_EQ(learn(5), kEMemCmdDone);
        ASSERT_EQ(send(108, {0x01}), kEMemCmdDone);
        ASSERT_EQ(recall(5), kEMemCmdDone);
        stopField();
        ASSERT_TRUE(level(12).isDelegated());
    }

    struct Shown {
        bool run, seq, effDis, afterLast, delegation;
        uint32_t cursor, portalCursor, duration;
        unsigned reg;
        bool operator==(const Shown&) const = default;
        friend void PrintTo(const Shown& s, std::ostream* os) {
            *os << "run " << s.run << " seq " << s.seq << " effDis " << s.effDis << " afterLast "
                << s.afterLast << " delegation " << s.delegation << " cursor " << std::hex
                << s.cursor << " portal cursor " << s.portalCursor << " duration " << s.duration
                << std::dec << " reg " << s.reg;
        }
    };
    Shown shown() {
        return Shown{mMaster.isEffectRunning(),
                     mMaster.isSequenceRunning(),
                     mMaster.isEffectsDissolveRunning(),
                     mMaster.isOnOrAfterLastKfs(),
                     mMaster.isEditDelegationOn(),
                     std::bit_cast<uint32_t>(mMaster.CEMemGroupOfLevels::getTimeCursor().getTime()),
                     std::bit_cast<uint32_t>(mMaster.getTimeCursor().getTime()),
                     std::bit_cast<uint32_t>(mMaster.getDelegatedEffectDuration()),
                     mMaster.getRegNum().getRegister()};
    }
    // The field's status pass.
    void fieldPass() {
        CEMemGroupOfLevels::CRunStatusPass pass;
        mMaster.updateRunStatus(false);
    }

    LevelFeature mFeature{kSublevelAux, 1};
};

TEST_F(MasterRunRecordsTest, APassReadsTheRecordsOnlyAfterAnInputMovedAndShowsTheLiveFold) {
    learnedRegister();
    CEMemLevel& l = level(12);
    CEMemLevelParams& p = l.getParams();
    fieldPass();
    fieldPass();
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"nothing", [] {}},
        {"the effect runs", [&] { p.mEffectRunState = true; }},
        {"the cursor moves", [&] { l.setTimeCursor(CEMemSnapTime(0.5f)); }},
        {"the cursor reaches the last keyframe", [&] { l.setTimeCursor(CEMemSnapTime(1.0f)); }},
        {"the effect stops", [&] { p.mEffectRunState = false; }},
        {"a sequence runs", [&] { p.mSequenceState = true; }},
        {"an effects dissolve runs", [&] { p.mEffDisState = true; }},
        {"both stop", [&] {
             p.mSequenceState = false;
             p.mEffDisState = false;
         }},
        {"the delegation goes off", [&] { l.setDelegated(false); }},
        {"the delegation comes back", [&] { l.setDelegated(true); }},
        {"the level's register", [&] { p.mCurRegNum = static_cast<unsigned short>(6); }},
        {"the register back", [&] { p.mCurRegNum = static_cast<unsigned short>(5); }},
        {"the cursor back to the start", [&] { l.setTimeCursor(CEMemSnapTime(0.0f)); }},
        {"the register's keyframes cleared", [&] {
             mFeature.mSublevel.clearRegister(R(5), false);
             l.updateStatus();
         }},
        {"nothing again", [] {}},
    };
    // A level none of the changes reach.
    const CEMemLevel& still = level(13);
    const unsigned long stillReads = still.getRunRecordReads();
    int moved = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Shown before = shown();
        const uint64_t walks = mMaster.getRunRecordsWalks();
        const unsigned long reads = l.getRunRecordReads();
        c.change();
        fieldPass();
        const Shown inPass = shown();
        const bool walked = mMaster.getRunRecordsWalks() != walks;
        // The same fold outside any pass reads every level as it stands.
        mMaster.updateRunStatus(false);
        EXPECT_EQ(inPass, shown());
        if (std::string(c.what).rfind("nothing", 0) == 0) {
            EXPECT_FALSE(walked) << "nothing moved: no level is read";
            EXPECT_EQ(l.getRunRecordReads(), reads);
        } else {
            EXPECT_TRUE(walked);
            // Only the level whose input moved reads its record again.
            EXPECT_EQ(l.getRunRecordReads(), reads + 1);
        }
        EXPECT_EQ(still.getRunRecordReads(), stillReads);
        moved += inPass == before ? 0 : 1;
    }
    EXPECT_GE(moved, 8) << "most changes show";
}

}  // namespace

}  // namespace master_e_mem_run_records_test
