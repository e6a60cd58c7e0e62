// A stand-in for an E-MEM sublevel and its suite's master for the storage
// tests: the sublevel builds its page store as at start-up and runs its
// commands under the master's "EMEMCmdMutex".
#pragma once

#include <cstdio>
#include <functional>
#include <vector>

#include "emem/EMemParams.h"
#include "emem/KfStorage.h"
#include "runtime/SynchronizationObject.h"

class FakeMasterEMem {
public:
    FakeMasterEMem() : mCmdMutex(false, "EMEMCmdMutex") {}
    void takeCmdMutex() { mCmdMutex.lock(-1); }
    void releaseCmdMutex() { mCmdMutex.unlock(); }
    CSyncMutex& cmdMutex() { return mCmdMutex; }

private:
    CSyncMutex mCmdMutex;
};

class FakeSublevel {
public:
    typedef std::function<void(CKfLearnSubOp&)> Param;

    explicit FakeSublevel(FakeMasterEMem& master) : mMaster(master) {}

    void addParam(Param p) { mParams.push_back(std::move(p)); }

    // The start-up order of a sublevel: bind, user-default page, defaults,
    // copy/swap and undo pages, bad page.
    void registerParams() {
        CKfLearnSubOp bind(CKfLearnSubOp::kSubOpRegisterParams, CKfCellID(), false, false,
                           CKfCellID());
        bind.setSublevelStorage(&mStorage);
        learnRegister(bind);
        if (mStorage.allocUserDefaultPage() != 0)
            std::printf("FATAL: cannot allocate E-MEM user default storage!\n");
        CKfLearnSubOp defaults(CKfLearnSubOp::kSubOpInitUserDefault, CKfCellID::mUserDefaultReg,
                               false, false, CKfCellID());
        learnRegister(defaults);
        mStorage.addPage(CKfCellID::mCopySwapReg);
        mStorage.addPage(CKfCellID::mUndoReg);
        mStorage.createBadPage();
    }

    void learnRegister(CKfLearnSubOp& op) {
        CSyncLock guard(mMaster.cmdMutex());
        for (Param& p : mParams)
            p(op);
    }

    // Learns the working values into a new keyframe of the register.
    int learnKeyframe(const CKfCellID& cell) {
        CSyncLock guard(mMaster.cmdMutex());
        if (mStorage.addPage(cell) != 0)
            return -1;
        CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell, true, false, CKfCellID::mUnspecified);
        learnRegister(op);
        return 0;
    }

    CEMemSublevelStorage& storage() { return mStorage; }

private:
    FakeMasterEMem& mMaster;
    CEMemSublevelStorage mStorage;
    std::vector<Param> mParams;
};

// A keyframed parameter reduced to its storage, a working value and a user
// default.
template <class S, class T>
struct FakeParam {
    S storage;
    T working{};
    T userDefault{};

    FakeSublevel::Param handler() {
        return [this](CKfLearnSubOp& op) {
            switch (op.getOp()) {
                case CKfLearnSubOp::kSubOpRegisterParams:
                    storage.registerParam(*op.getSublevelStorage());
                    break;
                case CKfLearnSubOp::kSubOpInitUserDefault:
                    storage[CKfCellID::mUserDefaultReg] = userDefault;
                    break;
                case CKfLearnSubOp::kSubOpLearn:
                    storage[op.getCurrentReg()] = working;
                    break;
                default:
                    break;
            }
        };
    }
};
