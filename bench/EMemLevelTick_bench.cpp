// The level field tick of one suite: all 33 levels, each with a keyframed
// sublevel and each running an effect, ticked as the field task ticks them
// (every level's doTick, the external DPM levels' doProxyTick, every
// sublevel's field entry, every level's doTickPost). Every register links
// to itself, so the sequences never end: two thirds of the levels run the
// 2 s timeline again and again, a third (recalled with effects dissolve)
// dissolve into the register every 20 fields. The recall thread's step
// between runs is not the field's: it is left out of the time and its
// allocations are counted apart. The time per iteration is the E-MEM share
// of a field; allocs_per_field counts the heap allocations per field.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "api/cpi/ObjMap.h"
#include "core/Agent.h"
#include "emem/EMemEnableLevel.h"
#include "emem/EMemSublevelKfs.h"
#include "runtime/Fieldinterrupt.h"
#include "runtime/SecFrames.h"
#include "../tests/emem/KfLevelRigCore.h"
#include "../tests/emem/LevelRig.h"
#include "../tests/emem/ParamListFeature.h"

namespace {

class HandInterrupt : public CFieldInterrupt {
public:
    HandInterrupt() { setEveryFieldTaskActive(true); }
    int enable() override { return 0; }
    bool disable() override { return true; }
    void tick() { fieldArrived(); }
};

// A feature of four keyframed values.
class Feature : public CParamListFeature<CEMemRegDiskOpsIF> {
public:
    explicit Feature(unsigned long did) : CParamListFeature(CDeviceID(did), "BenchFx") {
        for (CRegParamFloat* p : {&mA, &mB, &mC, &mD})
            mParams.add(*p);
    }
    void doEMemSave(XMLNode&) override {}
    void doEMemLoad(XMLNode&) override {}

    CRegParamFloat mA{4000, 0.0f, -1000.0f, 1000.0f};
    CRegParamFloat mB{4001, 0.0f, -1000.0f, 1000.0f};
    CRegParamFloat mC{4002, 0.0f, -1000.0f, 1000.0f};
    CRegParamFloat mD{4003, 0.0f, -1000.0f, 1000.0f};
};

class Sublevel : public CLevelJoiningSublevel<CEMemSublevelKfs> {
public:
    Sublevel(Feature& f, unsigned long did, ObjMap& map, CAgent& agent)
        : CLevelJoiningSublevel(f, CDeviceID(did), SuiteIDType(0), &map, &agent), mFeature(f) {
        registerParams();
    }
    void add(uint16_t reg, float t, float v) {
        mFeature.mA = v;
        mFeature.mB = -v;
        mFeature.mC = 2 * v;
        mFeature.mD = v / 2;
        CEMemSublevelAddKfCmd c;
        c.mCell = CKfCellID(reg, 0);
        c.mTime = CEMemSnapTime(t);
        addKf(c);
    }
    Feature& mFeature;
};

struct Level {
    explicit Level(FakeLevelMaster& master, int level)
        : feature(0x1b00 + level),
          level(master, static_cast<eEMemLevels>(level),
                CEMemLevel::levelDeviceID(static_cast<eEMemLevels>(level)), SuiteIDType(0),
                nullptr),
          sublevel(feature, 0x1b00 + level, map, agent) {
        sublevel.join(this->level);
        // Register 7: four keyframes over 2 s, linked to itself.
        for (int k = 0; k < 4; ++k)
            sublevel.add(7, 0.5f * static_cast<float>(k) + (k == 3 ? 0.5f : 0.0f),
                         static_cast<float>(10 * k));
        this->level.updateStatus();
        this->level.addLinkCmd(CEMemRegisterID(7), CEMemRegisterID(7), 0.0f);
        this->level.getParams().mReg.mDissolveRate[CEMemRegisterID(7)] = 20.0f / 60.0f;
    }
    ~Level() { sublevel.unregisterFromLevel(); }

    ObjMap map;
    CRigAgent agent;
    Feature feature;
    CEMemEnableLevel level;
    Sublevel sublevel;
};

// The master's side of the field tick: every start ready, every field
// dominant, and the recall signals kept for the recall thread.
class TickMaster : public CEMemLevelTickMasterIF {
public:
    TickMaster() { signalled.reserve(2 * CEMemLevelInfo::kLevels); }
    int getDiskLoadState() override { return 0; }
    bool areAllLevelsReady(unsigned long) override { return true; }
    void signalRecallReg(CEMemLevel& level) override { signalled.push_back(&level); }
    bool isDominantField(unsigned short) override { return true; }
    std::vector<CEMemLevel*> signalled;
};

bool isProxy(int level) {
    return level == 5 || level == 30;
}

void BM_LevelFieldTickOneSuite(benchmark::State& state) {
    CSecFrames::setLineRate(60);
    HandInterrupt fi;
    FakeLevelMaster master;
    TickMaster tick;
    std::vector<std::unique_ptr<Level>> levels;
    for (int i = 0; i < CEMemLevelInfo::kLevels; ++i) {
        levels.push_back(std::make_unique<Level>(master, i));
        CEMemEnableLevel& l = levels.back()->level;
        l.setTickMaster(&tick);
        if (i % 3 == 1) {
            // A group draws a start identifier for its recall.
            l.groupRecallRegister(CEMemRegisterID(7), true, true, true, false, master.getStartID(), false,
                                  static_cast<CtrlSurfaceIndex>(0));
            master.iterateEnabledSublevels(l);
            l.groupRecallRegisterPost();
        } else {
            l.recallRegCmd(CEMemRegisterID(7), true, false, true, static_cast<CtrlSurfaceIndex>(0),
                           false);
        }
    }
    long fieldAllocs = 0;
    long recallAllocs = 0;
    long recalls = 0;
    for (auto _ : state) {
        fi.tick();
        const long before = gAllocations.load(std::memory_order_relaxed);
        bool othersPaused = false;
        bool othersJumped = false;
        for (int i = 0; i < CEMemLevelInfo::kLevels; ++i) {
            if (isProxy(i))
                continue;
            bool jumped = false;
            othersPaused |= levels[i]->level.doTick(jumped);
            othersJumped |= jumped;
        }
        for (int i : {5, 30})
            levels[i]->level.doProxyTick(othersPaused, othersJumped);
        for (auto& p : levels)
            p->sublevel.doFieldRateEMemExecution();
        for (auto& p : levels)
            p->level.doTickPost();
        fieldAllocs += gAllocations.load(std::memory_order_relaxed) - before;

        // The master's recall thread, once per signal.
        if (!tick.signalled.empty()) {
            state.PauseTiming();
            const long r = gAllocations.load(std::memory_order_relaxed);
            for (CEMemLevel* l : tick.signalled)
                recalls += l->recallNextSequenceReg();
            tick.signalled.clear();
            recallAllocs += gAllocations.load(std::memory_order_relaxed) - r;
            state.ResumeTiming();
        }
    }
    const double fields = static_cast<double>(state.iterations());
    state.counters["allocs_per_field"] = static_cast<double>(fieldAllocs) / fields;
    state.counters["levels"] = static_cast<double>(levels.size());
    state.counters["recalls"] = static_cast<double>(recalls);
    state.counters["allocs_per_recall"] =
        recalls ? static_cast<double>(recallAllocs) / static_cast<double>(recalls) : 0.0;
    int running = 0;
    for (auto& p : levels)
        running += p->level.isEffectRunning() || p->level.isEffectsDissolveRunning() ||
                   p->level.getSequencer().isWaitingForRecallReg();
    state.counters["levels_busy_at_end"] = running;
}
BENCHMARK(BM_LevelFieldTickOneSuite)->Unit(benchmark::kMicrosecond);

}  // namespace
