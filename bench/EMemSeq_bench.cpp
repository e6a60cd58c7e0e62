// The effect sequencers of one suite's 33 levels, each running an effect,
// stepped once per field as the levels' field tick steps them: automatic
// runs in a looping register sequence, dissolves into it, and manual runs
// started again when they end. Counts the heap allocations per field.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "emem/EMemLevelTypes.h"
#include "emem/EMemStateMachines.h"
#include "runtime/Fieldinterrupt.h"
#include "runtime/SecFrames.h"

namespace {

class HandInterrupt : public CFieldInterrupt {
public:
    HandInterrupt() { setEveryFieldTaskActive(true); }
    int enable() override { return 0; }
    bool disable() override { return true; }
    void tick() { fieldArrived(); }
};

// A level whose register links to itself: the sequence never ends, and its
// recall completes as soon as it is started.
class LoopingLevel : public CEMemSeqOwnerIF {
public:
    CEMemSnapTime getTimeCursor() const override { return CEMemSnapTime(mCursor); }
    void setTimeCursor(CEMemSnapTime t) override { mCursor = t.getTime(); }
    bool isDominantField(unsigned short n) const override {
        return ((CFieldInterrupt::getFieldCount() + n) & 1) == 0;
    }
    bool isSequenceOn() const override { return mSequence; }
    bool isAutoRunOn() const override { return mSequence; }
    bool isDelayOn() const override { return false; }
    unsigned long getDelay() const override { return 0; }
    bool isNextRegisterSpecified() const override { return mSequence; }
    // The level switches its timeline to the register, cursor at 0.
    void prepNextRegister() override {
        mCursor = 0.0f;
        mpSequencer->asyncRecallDone();
    }
    long getKfNumber() const override { return 0; }
    float getEffectDuration() const override { return 2.0f; }
    void setEffDis(bool on) override { mEffDis = on; }
    void setFirstField(bool) override {}
    void setLastField(bool) override {}
    void setRatio(float r) override { mRatio = r; }
    void updateRunStatus(bool) override { ++mStatusUpdates; }

    CEMemSeqSM* mpSequencer = nullptr;
    bool mSequence = true;
    float mCursor = 0.0f;
    bool mEffDis = false;
    float mRatio = 0.0f;
    unsigned long mStatusUpdates = 0;
};

struct Level {
    LoopingLevel owner;
    CEMemSeqSM sequencer;
    explicit Level(int level) : sequencer(owner, static_cast<eEMemLevels>(level)) {
        owner.mpSequencer = &sequencer;
    }
};

void BM_SuiteSequencersPerField(benchmark::State& state) {
    CSecFrames::setLineRate(60);
    HandInterrupt fi;
    std::vector<std::unique_ptr<Level>> levels;
    for (int i = 0; i < CEMemLevelInfo::kLevels; ++i) {
        levels.push_back(std::make_unique<Level>(i));
        Level& l = *levels.back();
        switch (i % 3) {
            case 0:  // an automatic run, again and again
                l.sequencer.recallReg(false);
                break;
            case 1:  // a 20-field dissolve before each register
                l.sequencer.setEffectsDissolve(true, 20);
                l.sequencer.recallReg(false);
                break;
            default:  // a manual run
                l.owner.mSequence = false;
                l.sequencer.runEffect(false);
                break;
        }
    }
    const long before = gAllocations.load();
    for (auto _ : state) {
        fi.tick();
        for (auto& p : levels) {
            Level& l = *p;
            bool jump = false, start = false;
            l.sequencer.doTick(jump, start);
            benchmark::DoNotOptimize(l.sequencer.getOp());
            l.sequencer.resetOp();
            // The level's end of field; a manual run is started again.
            if (l.sequencer.isEndOfEffect())
                l.sequencer.resetEndOfEffect();
            if (!l.owner.mSequence && l.sequencer.getStateID() == kStateEMemSeqIdle)
                l.sequencer.runEffect(false);
        }
    }
    state.counters["allocs_per_field"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["levels"] = static_cast<double>(levels.size());
    int running = 0;
    for (auto& p : levels)
        running += p->sequencer.isEffectRunning() || p->sequencer.isEffectsDissolveRunning() ||
                   p->sequencer.isWaitingForRecallReg();
    state.counters["levels_busy_at_end"] = running;
}
BENCHMARK(BM_SuiteSequencersPerField);

}  // namespace
