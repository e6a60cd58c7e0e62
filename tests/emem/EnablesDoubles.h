// Test doubles for the enables maps: a master that records what the maps
// tell it, and a registry that records the eDPM levels' delegation.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "emem/EMemEnables.h"

// Each call is appended to a list of its own, so order is kept within one kind of call but not
// between kinds.
class FakeEnablesMaster : public CEMemEnablesMasterIF {
public:
    explicit FakeEnablesMaster(SuiteIDType suite = kSuite1) : mSuite(suite) {}

    CDeviceID getMasterDeviceID() const override {
        return CDeviceID(static_cast<eEMemPortals>(6), mSuite);
    }
    SuiteIDType getMasterSuiteID() const override { return mSuite; }
    CEMemLevel* lookupLevel(eEMemLevels level) override {
        // The level asked for is logged, but the answer is mpLevel whatever the level; that is
        // null until a test sets it.
        mLookups.push_back(level);
        return mpLevel;
    }
    void updateDelegation(eEMemLevels level, bool on) override {
        mDelegation.emplace_back(level, on);
    }
    void changeRegister(eEMemLevels level) override { mChangeRegister.push_back(level); }
    void allowUpdateStatus(bool allow) override { mAllowStatus.push_back(allow); }
    void updateStatus() override { ++mStatusUpdates; }
    void updateSublevelEnableStatus(eEMemSublevelType type, unsigned short id, bool on) override {
        mSublevelStatus.push_back({type, id, on});
    }
    void updateSublevelRecalledStatus(CEMemSublevel& s, bool on) override {
        // Keeps the sublevel's address, so a test that follows the pointer must keep the sublevel
        // alive.
        mRecalled.emplace_back(&s, on);
    }

    struct sSublevelStatus {
        eEMemSublevelType mType;
        unsigned short mId;
        bool mOn;
    };

    // Goes into the device ID as well, so masters made for different suites answer with different
    // IDs.
    SuiteIDType mSuite;
    CEMemLevel* mpLevel = nullptr;
    std::vector<eEMemLevels> mLookups;
    std::vector<std::pair<eEMemLevels, bool> > mDelegation;
    std::vector<eEMemLevels> mChangeRegister;
    std::vector<bool> mAllowStatus;
    int mStatusUpdates = 0;
    std::vector<sSublevelStatus> mSublevelStatus;
    std::vector<std::pair<CEMemSublevel*, bool> > mRecalled;
};

struct FakeLevelRegistry : CEMemEnablesLevelRegistryIF {
    struct sCall {
        SuiteIDType mSuite;
        eEMemLevels mLevel;
        bool mOn;
    };
    // Installs itself for all of CEMemEnables, and the destructor sets the registry to null rather
    // than to an earlier one. Keep one instance alive at a time: a second replaces the first, and
    // destroying either leaves none installed.
    FakeLevelRegistry() { CEMemEnables::setLevelRegistry(this); }
    ~FakeLevelRegistry() override { CEMemEnables::setLevelRegistry(nullptr); }
    void updateLevelDelegation(SuiteIDType suite, eEMemLevels level, bool on) override {
        mCalls.push_back({suite, level, on});
    }
    std::vector<sCall> mCalls;
};
