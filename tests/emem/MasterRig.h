// A suite's master E-MEM over its own object map, a stand-in for the
// field-rate task's E-MEM step, and the panel events and sets a panel sends
// the master: the base of the tests that drive a real master.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "LevelRig.h"
#include "api/cpi/CPIDParamRegistry.h"
#include "api/cpi/ObjMap.h"
#include "config/EMemSublevelToLevelMap.h"
#include "emem/EMemEnableLevel.h"
#include "emem/EMemPortalMap.h"
#include "emem/MasterEMem.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "runtime/SynchronizationObject.h"

namespace master_rig {

typedef std::vector<unsigned char> Bytes;

inline eEMemLevels L(int v) {
    return static_cast<eEMemLevels>(v);
}
inline CEMemRegisterID R(uint32_t r) {
    return CEMemRegisterID(r);
}
inline const SuiteIDType kSuite = static_cast<SuiteIDType>(0);
// A bound on waiting for another thread, never a timing under test.
inline constexpr long kBoundMs = 20000;
inline constexpr auto kBound = std::chrono::milliseconds(kBoundMs);

inline std::string captured(const std::function<void()>& fn) {
    testing::internal::CaptureStdout();
    fn();
    return testing::internal::GetCapturedStdout();
}

// Another thread's hold of something, until release(). hold runs on that
// thread: it takes the thing, calls whileHeld(got), which returns once
// release() is called, and lets go.
class ThreadHold {
public:
    explicit ThreadHold(std::function<void(ThreadHold&)> hold)
        : mThread([this, hold] { hold(*this); }) {}
    ~ThreadHold() { release(); }
    ThreadHold(const ThreadHold&) = delete;
    ThreadHold& operator=(const ThreadHold&) = delete;

    void whileHeld(bool got) {
        mGot = got;
        mHeld.setEvent();
        mRelease.lock(kBoundMs);
    }
    bool waitHeld() { return mHeld.lock(kBoundMs) && mGot; }
    void release() {
        mRelease.setEvent();
        if (mThread.joinable())
            mThread.join();
    }

private:
    CSyncEvent mHeld{false, true, nullptr};
    CSyncEvent mRelease{false, true, nullptr};
    bool mGot = false;
    // Last: the thread starts once the events are there.
    std::thread mThread;
};

// What a test builds its master with; none of it by default.
enum MasterRigOption : unsigned {
    // The suite's level preferences, so that sublevels find their levels.
    kLevelPrefs = 1u << 0,
    // The master's own field operation, started and stopped with the rig.
    kFieldOperation = 1u << 1,
    // The per-panel parameters go to mCPIDs.
    kPanelParams = 1u << 2,
    // The resource manager makes the switcher's portal registry before any
    // suite feature; the local E-MEMs enter it when they are made.
    kPortalRegistryFirst = 1u << 3,
};

class MasterRig : public ::testing::Test {
protected:
    explicit MasterRig(unsigned options = 0)
        : mOptions(options),
          mRegistry(options & kPortalRegistryFirst),
          mPrefs(CDeviceID(static_cast<eSuitePref>(0)), nullptr, nullptr, kSuite),
          mMaster(CFrFeatureMasterEMem::masterDeviceID(), kSuite, &mMap, nullptr,
                  (options & kPanelParams) ? &mCPIDs : nullptr) {
        if (options & kLevelPrefs)
            mMaster.setLevelPreferences(&mPrefs);
        if (options & kFieldOperation)
            mMaster.startFieldOperation();
    }
    // Before the test's own members go: the field must not walk a sublevel
    // that is gone.
    void TearDown() override { stopField(); }
    ~MasterRig() override {
        if (mOptions & kFieldOperation)
            mMaster.stopFieldOperation();
    }

    unsigned long masterDid() const { return mMaster.getDevice().getID(); }
    CEMemLevel& level(int l) {
        CEMemLevel* p = mMaster.getLevelObject(L(l));
        EXPECT_NE(p, nullptr) << l;
        return *p;
    }
    CEnableGrpParamBool& enable(int l) { return *mMaster.getLevelEnableParam(L(l)); }
    // A level with a sublevel, enabled in the master, past its disk load.
    void useLevel(int l, LevelFeature& f) {
        f.mSublevel.join(level(l));
        level(l).getParams().mEMemDiskLoad = 0;
        enable(l).update(true);
        // The field task clears it once the registers are loaded.
        mMaster.diskLoadParam() = 0;
    }

    // Stands in for the field-rate task: ticks the levels and ends each
    // field with the wait event, so that commands that wait come back.
    void startField() {
        mFieldRuns = true;
        mField = std::thread([this] {
            while (mFieldRuns) {
                mMaster.doEMemOperation();
                ++mFields;
                std::this_thread::yield();
            }
        });
    }
    void stopField() {
        mFieldRuns = false;
        if (mField.joinable())
            mField.join();
    }
    // Runs fields on this thread until the command on another thread has
    // returned; false when it did not in time.
    template <class T>
    bool fieldsUntil(std::future<T>& command) {
        const auto end = std::chrono::steady_clock::now() + kBound;
        while (command.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            mMaster.doEMemOperation();
        }
        return true;
    }

    // A panel's event on the master, through the object map, and the
    // status that panel hears.
    short send(short cpid, int eid, const Bytes& data) {
        CpiEventData event(static_cast<unsigned short>(eid), masterDid());
        event.setExtraData(data.empty() ? nullptr : data.data(), data.size());
        event.setControlPointID(cpid);
        mMap.sendEnjoyEvent(event);
        return mMaster.getCmdStatus(cpid);
    }
    short send(int eid, const Bytes& data) { return send(0, eid, data); }
    short learn(uint32_t reg) { return send(64, {static_cast<unsigned char>(reg), 0x00}); }
    short recall(uint32_t reg) {
        return send(65, {0x00, 0x01, 0x02, 0x03, static_cast<unsigned char>(reg), 0x00});
    }
    short setBool(unsigned short pid, unsigned long did, bool on) {
        CPISetData data(static_cast<PIDType>(pid), did, kCpl2Absolute, true);
        data.setVal(on);
        return mMaster.setAbs(data);
    }

private:
    struct PortalRegistry {
        explicit PortalRegistry(bool first) {
            if (first)
                CPortalRegistry::createSwitcherRegistry();
        }
    };
    const unsigned mOptions;

protected:
    PortalRegistry mRegistry;
    CCPIDParamRegistry mCPIDs;
    ObjMap mMap;
    CEMemSublevelToLevelMap mPrefs;
    CFrFeatureMasterEMem mMaster;
    std::thread mField;
    std::atomic<bool> mFieldRuns{false};
    std::atomic<int> mFields{0};
};

}  // namespace master_rig
