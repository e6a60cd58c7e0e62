// A level's walk leaves out a sublevel whose runs found nothing to move and
// moves its panels' ticks from the sublevel's stand; every change of what
// the runs read ends the skip. One script of an effect with changes mid run
// runs twice, skipping and visiting every sublevel every field: each field
// must leave the same values, change counts and level state in both.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "EMemLevelTickRig.h"
#include "emem/EMemInterpRun.h"
#include "emem/KfPathGroup.h"
#include "emem/RegParamInterp.h"
#include "emem/SublevelStand.h"

namespace sublevel_stand_test {

namespace {

using tickrig::Agent;
using tickrig::R;
using tickrig::TickMaster;

// A feature whose interpolation is one run over a path group's two floats
// and a stepped switch: all that its sublevel may be skipped for.
class RunFeature : public CParamListFeature<CEMemRegDiskOpsIF> {
public:
    explicit RunFeature(unsigned long did)
        : CParamListFeature(CDeviceID(did), "StandFx"),
          mGroup(CDeviceID(did + 0x100), SuiteIDType(0), nullptr, 0, -32768, 32767) {
        mX.getTag() = "X";
        mY.getTag() = "Y";
        mParams.add(mGroup);
        mParams.add(mX);
        mParams.add(mY);
        mParams.add(mOn);
        mRun.add(mGroup);
        mRun.add(mX);
        mRun.add(mY);
        mRun.add(mOn);
    }
    void interpolate(CInterpParams& p) override { mRun.interpolate(p); }
    void doEMemSave(XMLNode&) override {}
    void doEMemLoad(XMLNode&) override {}
    std::string state() const {
        std::ostringstream o;
        o << std::bit_cast<uint32_t>(mX.getVal()) << '/' << mX.getCPLChangeCount() << ' '
          << std::bit_cast<uint32_t>(mY.getVal()) << '/' << mY.getCPLChangeCount() << ' '
          << mOn.getBoolVal() << '/' << mOn.getCPLChangeCount();
        return o.str();
    }

    CKfPathGroup mGroup;
    CRegParamInterpScreenUnit mX{mGroup, 4101, 0.0f, -16.0f, 16.0f, 0.25f};
    CRegParamInterpScreenUnit mY{mGroup, 4102, 0.0f, -16.0f, 16.0f, 0.25f};
    CRegParamBool mOn{4104, false};
    CEMemInterpRun mRun;
};

class RunSublevel : public CEMemSublevelKfs {
public:
    RunSublevel(RunFeature& f, ObjMap& map, CAgent& agent, unsigned long did)
        : CEMemSublevelKfs(f, CDeviceID(did), SuiteIDType(0), &map, &agent), mFeature(f) {
        registerParams();
        setStandsByRuns(true);
    }
    void join(CEMemLevel& level) {
        setSublevelAcquired(true);
        setLevel(&level);
        level.registerSublevel(*this);
        getSublevelEnablePtr();
    }
    // A keyframe of register 5 at t holding the feature's values now.
    void add(float t) {
        CEMemSublevelAddKfCmd c;
        c.mCell = CKfCellID(5, 0);
        c.mTime = CEMemSnapTime(t);
        c.mPauseState = kKfPauseOff;
        addKf(c);
    }
    RunFeature& mFeature;
};

constexpr unsigned long kDevice = 0x1b00;
// Long segments: every change below lands inside the first.
constexpr float kTimes[] = {0.0f, 2.0f, 4.0f};

// A level with three sublevels under a three-keyframe effect: the first's
// x moves, the second's values stand on their own value (x), at +0 (y) and
// on (the switch), the third's stand at their defaults.
struct Rig {
    Rig()
        : mLevel(mMaster, static_cast<eEMemLevels>(3),
                 CEMemLevel::levelDeviceID(static_cast<eEMemLevels>(3)), SuiteIDType(0), nullptr) {
        CSecFrames::setLineRate(60);
        mClock.advance(1000);
        mLevel.setTickMaster(&mTick);
        for (int s = 0; s < 3; ++s) {
            mFeatures.push_back(std::make_unique<RunFeature>(kDevice + s));
            mSublevels.push_back(
                std::make_unique<RunSublevel>(*mFeatures[s], mMap, mAgent, kDevice + s));
            mSublevels[s]->join(mLevel);
        }
        for (int k = 0; k < 3; ++k) {
            mFeatures[0]->mX = 1.0f + static_cast<float>(k);
            mFeatures[1]->mX = 0.75f;
            mFeatures[1]->mOn = CBoolean(true);
            for (auto& s : mSublevels)
                s->add(kTimes[k]);
        }
        mLevel.updateStatus();
    }
    ~Rig() {
        for (auto& s : mSublevels)
            s->unregisterFromLevel();
    }
    void field() {
        mClock.advance();
        bool jumped = false;
        mLevel.doTick(jumped);
        if (mLevel.hasSublevelFieldWork())
            mLevel.runSublevelsField();
        mLevel.doTickPost();
    }
    std::string state() {
        std::ostringstream o;
        o << std::bit_cast<uint32_t>(mLevel.getTimeCursor().getTime()) << " run "
          << static_cast<bool>(mLevel.getParams().mEffectRunState) << " dis "
          << static_cast<bool>(mLevel.getParams().mEffDisState);
        for (auto& f : mFeatures)
            o << " | " << f->state();
        return o.str();
    }

    SeqFieldClock mClock;
    tickrig::RigMaster mMaster;
    TickMaster mTick;
    CEMemEnableLevel mLevel;
    ObjMap mMap;
    Agent mAgent;
    std::vector<std::unique_ptr<RunFeature>> mFeatures;
    std::vector<std::unique_ptr<RunSublevel>> mSublevels;
};

struct Field {
    std::string change;
    std::string state;
    unsigned long skips = 0;
    bool dissolving = false;
};

const CtrlSurfaceIndex kSurface = static_cast<CtrlSurfaceIndex>(0);

// The effect recalled and run, each change applied mid segment with fields
// of the run after it; what every field left.
std::vector<Field> runScript(bool skipping) {
    CSublevelStand::setSkipping(skipping);
    SeqFieldClock::setCount(5000);
    Rig r;
    CEMemLevel& l = r.mLevel;
    RunFeature& standing = *r.mFeatures[1];
    RunSublevel& moving = *r.mSublevels[0];
    const auto run = [&] {
        l.setTimeCursor(CEMemSnapTime(0.0f));
        l.runEffCmd(kSurface, false);
    };
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"the effect recalled and run",
         [&] {
             l.recallRegCmd(R(5), false, false, false, kSurface, false);
             for (int i = 0; i < 3; ++i)
                 r.field();
             run();
         }},
        {"nothing", [] {}},
        {"a standing value stored from outside", [&] { standing.mX = 2.5f; }},
        {"the same value stored again from outside", [&] { standing.mX = 2.5f; }},
        {"a standing switch stored from outside", [&] { standing.mOn = CBoolean(false); }},
        {"a keyframe's cell edited", [&] { standing.mY.ememSet(0.5f, CKfCellID(5, 1)); }},
        {"a keyframe added",
         [&] {
             l.groupAddKf(R(5), l.getTimeCursor(), kKfPauseOff, 0.0f, 0.0f);
             r.mMaster.iterateEnabledSublevels(l);
             l.groupAddKfPost();
             l.updateStatus();
         }},
        {"the sublevel disabled", [&] { r.mSublevels[1]->setSublevelEnable(false); }},
        {"the sublevel enabled again", [&] { r.mSublevels[1]->setSublevelEnable(true); }},
        // The moving sublevel's enable, stored where a panel stores it: the
        // sublevel hears nothing, its next visit must still go by it.
        {"a moving sublevel's enable stored off", [&] { *moving.getSublevelEnable() = false; }},
        {"the same enable stored off again", [&] { *moving.getSublevelEnable() = false; }},
        {"a moving sublevel's enable stored on", [&] { *moving.getSublevelEnable() = true; }},
        {"a moving sublevel's field processing held",
         [&] { moving.disallowFieldProcessing(); }},
        {"a moving sublevel's field processing let go", [&] { moving.allowFieldProcessing(); }},
        {"a moving sublevel disabled through its own switch",
         [&] { moving.setSublevelEnable(false); }},
        {"a moving sublevel enabled again", [&] { moving.setSublevelEnable(true); }},
        {"the effect run again", run},
        {"a recall with a dissolve",
         [&] { l.recallRegCmd(R(5), false, true, false, kSurface, false); }},
        {"the effect run after the dissolve", run},
        {"the effect rewound", [&] { l.rewindEffCmd(false); }},
        {"the effect run once more", run},
    };
    std::vector<Field> fields;
    for (const auto& c : changes) {
        c.change();
        for (int i = 0; i < 10; ++i) {
            const unsigned long before = l.getStandingSkips();
            r.field();
            fields.push_back({c.what, r.state(), l.getStandingSkips() - before,
                              static_cast<bool>(l.getParams().mEffDisState)});
        }
    }
    CSublevelStand::setSkipping(true);
    return fields;
}

}  // namespace

TEST(SublevelStandSkip, EveryChangeMidRunLeavesWhatAVisitOfEverySublevelLeaves) {
    const std::vector<Field> visited = runScript(false);
    const std::vector<Field> skipped = runScript(true);
    ASSERT_EQ(visited.size(), skipped.size());
    unsigned long skips = 0;
    for (size_t i = 0; i < visited.size(); ++i) {
        ASSERT_EQ(visited[i].change, skipped[i].change);
        EXPECT_EQ(visited[i].state, skipped[i].state)
            << "field " << i << " after " << visited[i].change;
        EXPECT_EQ(visited[i].skips, 0u) << i;
        if (skipped[i].dissolving) {
            EXPECT_EQ(skipped[i].skips, 0u) << "field " << i << " of a dissolve";
        }
        skips += skipped[i].skips;
    }
    // The standing sublevels are left out for most of each run.
    EXPECT_GT(skips, visited.size() / 2);
}

}  // namespace sublevel_stand_test
