// A stand-in for a suite's master E-MEM as a level sees it, and a feature
// with one sublevel and a few registered values, for the level tests.
#pragma once

#include <array>
#include <bitset>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "api/cpi/ParamTypes.h"
#include "emem/EMemEnableLevel.h"
#include "emem/EMemLevel.h"
#include "emem/EMemSublevel.h"

// Answers a level's queries from simple members and records its notifications in others, which the
// tests read directly. None of the methods takes mCmdMutex; the master only hands it out.
class FakeLevelMaster : public CEMemLevelMasterIF {
public:
    FakeLevelMaster() : mCmdMutex(false, nullptr) {}

    CSyncMutex& getCmdMutex() override { return mCmdMutex; }
    // The increment comes first, so the first ID is 1 and mStartID holds the last one issued.
    unsigned long getStartID() override { return ++mStartID; }
    void submitStartIDReady(unsigned long id) override { mReady.push_back(id); }
    void updateStatus() override { ++mStatusUpdates; }
    void updateLockStatus() override { ++mLockStatusUpdates; }
    // With 300 mode off for every level, the two lookups below have no mapping to offer: one
    // answers unspecified, the other returns the register it was given.
    bool isLevelEnabledFor300Mode(eEMemLevels, bool) override { return false; }
    CEMemRegisterID get300ModeRegNumber(eEMemLevels) override {
        return CEMemRegisterID::mUnspecified;
    }
    CEMemRegisterID get300ModeRegNumber(eEMemLevels, const CEMemRegisterID& r) override {
        return r;
    }
    void setRegDirty(const CEMemRegisterID& r, bool d) override {
        // IDs without a slot are ignored rather than used as a bit index. bitset::set throws
        // std::out_of_range for an index of kLastEntry or more.
        if (r.hasSlot())
            mDirty.set(r.getRegister(), d);
    }
    void setEdpmRegDirty(const CEMemRegisterID& r, bool d) override {
        if (r.hasSlot())
            mEdpmDirty.set(r.getRegister(), d);
    }
    // Builds the enable with true on the first request for a type and ID pair and keeps it in
    // mEnables. Later requests for that pair return the same pointer, which stays good while other
    // pairs are added, since each parameter has its own allocation.
    CParamBool* getSublevelEnablePtr(eEMemSublevelType type, unsigned short id) override {
        auto& p = mEnables[{static_cast<int>(type), id}];
        if (!p)
            p.reset(new CParamBool(5028, true, ""));
        return p.get();
    }
    // Going through the getter means an enable can be updated before anyone has asked for its
    // pointer; it is created on the way.
    void updateSublevelEnable(eEMemSublevelType type, unsigned short id, bool on) override {
        *getSublevelEnablePtr(type, id) = on;
    }
    // Looking up a level that was never set inserts false, so levels start out disabled.
    bool isLevelEnabled(eEMemLevels l) override { return mLevelEnabled[l]; }
    void updateLevelEnabled(eEMemLevels l, bool on) override { mLevelEnabled[l] = on; }
    void setSuitePrefNVDirty() override { ++mPrefDirty; }
    // Calls are appended even when the state does not change, so repeats and order can be checked.
    void updateEnabled(eEMemLevels l, const CEMemRegisterID& r, bool on) override {
        mRegEnabled.push_back({static_cast<int>(l), r.getRegister(), on});
    }
    void forceEdpmFileLoad(const CEMemRegisterID& r) override { mLoads.push_back(r.getRegister()); }
    void setStatusMessage(const CDeviceID&, const std::string& text, long code) override {
        // Text and code become one string, so "busy" with code 3 is kept as "busy 3".
        mStatus.push_back(text + " " + std::to_string(code));
    }

    // Scans from 0 upwards, so the result is in ascending order whatever the order of marking:
    // bits 7 and 2 give {2, 7}. The marks in mEdpmDirty are not part of it.
    std::vector<uint32_t> dirtyRegisters() const {
        std::vector<uint32_t> out;
        for (uint32_t r = 0; r < CEMemRegisterID::kLastEntry; ++r)
            if (mDirty.test(r))
                out.push_back(r);
        return out;
    }

    CSyncMutex mCmdMutex;
    unsigned long mStartID = 0;
    std::vector<unsigned long> mReady;
    int mStatusUpdates = 0;
    int mLockStatusUpdates = 0;
    int mPrefDirty = 0;
    std::bitset<CEMemRegisterID::kLastEntry> mDirty;
    std::bitset<CEMemRegisterID::kLastEntry> mEdpmDirty;
    std::map<std::pair<int, unsigned short>, std::unique_ptr<CParamBool> > mEnables;
    std::map<int, bool> mLevelEnabled;
    struct RegEnable {
        int level;
        uint32_t reg;
        bool on;
    };
    std::vector<RegEnable> mRegEnabled;
    std::vector<uint32_t> mLoads;
    std::vector<std::string> mStatus;
};

// The events a level sent its sequencer, in order.
class FakeSequencer : public CEMemLevelSequencerIF {
public:
    void reset() override { mEvents.push_back("reset"); }
    void recallReg(bool reverse) override { mEvents.push_back(reverse ? "recall-rev" : "recall"); }
    void clearWorkBuffer() override { mEvents.push_back("clearWB"); }
    void restoreWorkBuffer() override { mEvents.push_back("restoreWB"); }
    // The number is part of the event text: (true, 4) is logged as "effdis-on 4".
    void setEffectsDissolve(bool on, unsigned long fields) override {
        mEvents.push_back(std::string(on ? "effdis-on " : "effdis-off ") + std::to_string(fields));
    }
    void setProxyStartDelay(unsigned long fields) override {
        mEvents.push_back("delay " + std::to_string(fields));
    }
    // Compares whole strings, so counting "effdis-on" does not find "effdis-on 4"; the number has
    // to be given too.
    int count(const std::string& e) const {
        int n = 0;
        for (const std::string& x : mEvents)
            n += x == e;
        return n;
    }
    std::vector<std::string> mEvents;
};

// A feature whose registered state is one number per register plus a
// working value; its sublevel joins the level it is given.
class LevelFeature : public CEMemFeatureIF {
public:
    // Members are initialised in the order they are declared, so mType and mId already have their
    // values when mSublevel is built with a reference to this feature.
    LevelFeature(eEMemSublevelType type, unsigned short id, CDeviceID did = CDeviceID(0x34000105u))
        : CEMemFeatureIF(did, "LevelFeature"), mType(type), mId(id), mSublevel(*this) {
        // -1 stands for nothing stored, and a clear writes the same value back.
        mStored.fill(-1);
    }
    // The feature goes before the level in these tests.
    ~LevelFeature() override { mSublevel.unregisterFromLevel(); }

    void interpolate(CInterpParams&) override {}
    void learnRegister(CKfLearnSubOp& op) override {
        const uint32_t r = op.getCurrentReg().getRegister().getRegister();
        switch (op.getOp()) {
            case CKfLearnSubOp::kSubOpLearn:
                // A learn copies mWorking into the register's entry. Registers past the end of the
                // array are skipped.
                if (r < mStored.size())
                    mStored[r] = mWorking;
                break;
            case CKfLearnSubOp::kSubOpClearRegister:
                if (r < mStored.size())
                    mStored[r] = -1;
                // Counts the clear even when the register was out of range and no entry changed.
                ++mClears;
                break;
            default:
                break;
        }
    }
    void recallRegister(const CKfCellID& c) override {
        // Only the register number is logged. mWorking keeps its value, so a test detects a recall
        // through mRecalled.
        mRecalled.push_back(c.getRegister().getRegister());
    }
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override {
        // An empty source is copied like any other: its -1 overwrites what the target held.
        if (from.hasSlot() && to.hasSlot())
            mStored[to.getRegister()] = mStored[from.getRegister()];
    }
    void undoRegister(const CKfCellID&) override {}
    void undoCWB() override {}
    void clearWorkBuffer(eClearWorkBuffer mode) override { mClearedWB.push_back(mode); }
    void doEMemSave(XMLNode&) override {}
    void doEMemLoad(XMLNode&) override {}
    CEMemSublevel* getEMemObject() override { return &mSublevel; }
    eEMemSublevelType getSublevelType() override { return mType; }
    unsigned short getSublevelID() override { return mId; }
    void getSublevelName(std::string& n) override { n = "LevelFeature"; }

    // Joins the level directly, as define E-MEM would.
    class Sublevel : public CEMemSublevel {
    public:
        explicit Sublevel(CEMemFeatureIF& f) : CEMemSublevel(f) {}
        // The level pointer is set before registerSublevel, so the level is handed a sublevel that
        // already points back at it. The enable pointer is fetched last and its result dropped
        // here.
        void join(CEMemSublevelLevelIF& level) {
            setSublevelAcquired(true);
            setLevel(&level);
            level.registerSublevel(*this);
            getSublevelEnablePtr();
        }
    };

    eEMemSublevelType mType;
    unsigned short mId;
    Sublevel mSublevel;
    int mWorking = 0;
    std::array<int, CEMemRegisterID::kLastEntry> mStored;
    std::vector<uint32_t> mRecalled;
    std::vector<eClearWorkBuffer> mClearedWB;
    int mClears = 0;
};
