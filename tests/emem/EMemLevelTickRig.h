// A level with one keyframed sublevel, driven field by field through the
// entry points the field task calls, for the field tick and effect run
// tests.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "core/Agent.h"
#include "emem/EMemEnableLevel.h"
#include "emem/EMemSublevelKfs.h"
#include "EMemSeqFakeOwner.h"
#include "LevelRig.h"
#include "ParamListFeature.h"
#include "runtime/SecFrames.h"

namespace tickrig {

constexpr unsigned long kDevice = 0x1b00;

inline CEMemRegisterID R(uint32_t r) {
    return CEMemRegisterID(r);
}

// One keyframed value; counts what the sublevel hands it.
class Feature : public CValueFeature<CEMemRegDiskOpsIF> {
public:
    explicit Feature(unsigned long did = kDevice) : CValueFeature(CDeviceID(did), "TickFx") {}
    void interpolate(CInterpParams& p) override {
        ++interpolates;
        CValueFeature::interpolate(p);
    }
    void recallRegister(const CKfCellID& c) override {
        ++recalls;
        if (onRecall)
            onRecall();
        CValueFeature::recallRegister(c);
    }

    int recalls = 0;
    int interpolates = 0;
    std::function<void()> onRecall;
};

class Sublevel : public CEMemSublevelKfs {
public:
    Sublevel(Feature& f, ObjMap& map, CAgent& agent, unsigned long did = kDevice)
        : CEMemSublevelKfs(f, CDeviceID(did), SuiteIDType(0), &map, &agent), mFeature(f) {
        registerParams();
    }
    void join(CEMemLevel& level) {
        setSublevelAcquired(true);
        setLevel(&level);
        level.registerSublevel(*this);
        getSublevelEnablePtr();
    }
    // A keyframe of the register at t holding value v.
    void add(uint16_t reg, float t, float v, eKfPauseState pause = kKfPauseOff) {
        mFeature.mValue = v;
        CEMemSublevelAddKfCmd c;
        c.mCell = CKfCellID(reg, 0);
        c.mTime = CEMemSnapTime(t);
        c.mPauseState = pause;
        addKf(c);
    }
    Feature& mFeature;
};

// The master's field-tick services, set by the test.
class TickMaster : public CEMemLevelTickMasterIF {
public:
    int getDiskLoadState() override { return diskLoad; }
    bool areAllLevelsReady(unsigned long) override { return ready; }
    void signalRecallReg(CEMemLevel&) override { ++recallSignals; }
    bool isDominantField(unsigned short n) override { return dominant || n != 0; }

    int diskLoad = 0;
    bool ready = true;
    bool dominant = true;
    int recallSignals = 0;
};

// Lets a test look at the level while its pending command reaches the
// sublevels.
class RigMaster : public FakeLevelMaster {
public:
    void iterateEnabledSublevels(CEMemLevel& level) override {
        if (onIterate)
            onIterate();
        CEMemLevelMasterIF::iterateEnabledSublevels(level);
    }
    std::function<void()> onIterate;
};

class Agent : public CAgent {
public:
    Agent() : CAgent(nullptr) {}
};

// The frame's order within a field: every level's doTick, every
// sublevel's field entry, every level's doTickPost.
struct TickRig {
    explicit TickRig(int level = 3)
        : mLevel(mMaster, static_cast<eEMemLevels>(level),
                 CEMemLevel::levelDeviceID(static_cast<eEMemLevels>(level)), SuiteIDType(0),
                 nullptr) {
        CSecFrames::setLineRate(60);
        mClock.advance(1000);
        mLevel.setTickMaster(&mTick);
        mSublevel.join(mLevel);
    }
    ~TickRig() { mSublevel.unregisterFromLevel(); }

    // One field; true when the level paused on a keyframe in it.
    bool field() {
        mClock.advance();
        bool jumped = false;
        const bool paused = mLevel.doTick(jumped);
        mJumped = jumped;
        mSublevel.doFieldRateEMemExecution();
        mLevel.doTickPost();
        return paused;
    }
    int fieldsUntilIdle(int limit = 1000) {
        int n = 0;
        while (!mLevel.isIdle() && n < limit) {
            field();
            ++n;
        }
        return n;
    }
    float value() const { return mFeature.mValue.getVal(); }

    SeqFieldClock mClock;
    RigMaster mMaster;
    TickMaster mTick;
    CEMemEnableLevel mLevel;
    ObjMap mMap;
    Agent mAgent;
    Feature mFeature;
    Sublevel mSublevel{mFeature, mMap, mAgent};
    bool mJumped = false;
};

// Holds levels' field gates on its own thread until released, as a register
// command on a command thread does while it changes them.
class GateHolder {
public:
    explicit GateHolder(CEMemLevel& level) : GateHolder(std::vector<CEMemLevel*>{&level}) {}
    explicit GateHolder(std::vector<CEMemLevel*> levels)
        : mThread([this, levels] {
              for (CEMemLevel* l : levels)
                  l->disallowFieldProcessing("test");
              std::unique_lock<std::mutex> lock(mMutex);
              mHeld = true;
              mChanged.notify_all();
              mChanged.wait(lock, [this] { return mRelease; });
              for (CEMemLevel* l : levels)
                  l->allowFieldProcessing();
          }) {
        std::unique_lock<std::mutex> lock(mMutex);
        mChanged.wait(lock, [this] { return mHeld; });
    }
    ~GateHolder() { release(); }
    void release() {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mRelease = true;
        }
        mChanged.notify_all();
        if (mThread.joinable())
            mThread.join();
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mHeld = false;
    bool mRelease = false;
    std::thread mThread;
};

}  // namespace tickrig
