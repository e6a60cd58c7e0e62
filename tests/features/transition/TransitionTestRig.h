// What the transition tests share: a frame whose field dominance and field
// rate a test sets, and an M/E of six key ramps that counts its A/B
// flip-flops.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "core/ServiceRegistry.h"
#include "emem/EMemFrameIF.h"
#include "emem/EMemParams.h"
#include "emem/KfStorage.h"
#include "features/transition/KeyRamp.h"
#include "features/transition/TransitionIF.h"
#include "ids/DeviceID.h"
#include "runtime/SecFrames.h"

namespace transition_rig {

// Provides itself as the frame service for as long as it lives, so it has to exist before code
// that looks the service up and outlast it.
class FakeFrame : public CEMemFrameIF {
public:
    explicit FakeFrame(int fieldsPerSecond = 60) {
        CSecFrames::setLineRate(fieldsPerSecond);
        CServiceRegistry::instance().provide<CEMemFrameIF>(this);
    }
    ~FakeFrame() override {
        CServiceRegistry::instance().withdraw<CEMemFrameIF>(this);
        // The line rate is static, so a test that asked for another rate would otherwise pass it
        // on to the next; it goes back to 60 whatever it was before.
        CSecFrames::setLineRate(60);
    }
    bool isDominantFieldOK(unsigned short n) const override {
        // Field 0 has its own answer and all other numbers share one, so a test can refuse either
        // on its own.
        return n == 0 ? dominant0 : dominantN;
    }
    void forceFileLoad(eFileTypes, SuiteIDType, long) override {}

    bool dominant0 = true;
    bool dominantN = true;
};

// Owns its key ramps and answers from public members, so a test changes an answer by writing the
// member; that write notifies nobody.
class FakeME : public CTransitionMEIF {
public:
    explicit FakeME(eLogicalMEId me = kLogicalME1) {
        // Each ramp gets a device ID made from this M/E and its own keyer number, which lets
        // events be sent to one key.
        for (int k = 0; k < kNumKeyersPerME; ++k)
            keys[k] = std::make_unique<CKeyRamp>(
                CDeviceID(me, static_cast<KeyerIDType>(k), static_cast<eEMemLevel>(0)),
                SuiteIDType{}, nullptr, me, static_cast<KeyerIDType>(k));
    }
    CKeyRamp* getKeyRamp(int keyer) const override {
        return keyer >= 0 && keyer < kNumKeyersPerME ? keys[keyer].get() : nullptr;
    }
    // Counts the toggle and moves no bus; partition has to be 0 or 1.
    void toggleABBuses(int partition, bool) override { ++flipFlops[partition]; }
    void resetOriginalKeyNext() override { ++keyNextResets; }
    bool isPartitionAllocationNormal(int) const override { return allocationNormal; }
    int getMEMode() const override { return mode; }
    int getModeIncarnation() const override { return modeIncarnation; }
    // This and the other per-keyer answers index their arrays directly, so k has to be a valid
    // keyer number.
    int getKeyerResourceAssignment(int k) const override { return resource[k]; }
    int getKeyerEmemAssignment(int k) const override { return emem[k]; }
    bool isKeyerPreviewOn(int k) const override { return preview[k]; }
    bool isKeyerShowKeyOn(int k) const override { return showKey[k]; }

    std::array<std::unique_ptr<CKeyRamp>, kNumKeyersPerME> keys;
    int mode = 0;
    int modeIncarnation = 0;
    std::array<int, kNumKeyersPerME> resource{};
    std::array<int, kNumKeyersPerME> emem{};
    std::array<bool, kNumKeyersPerME> preview{};
    std::array<bool, kNumKeyersPerME> showKey{};
    int flipFlops[2] = {0, 0};
    int keyNextResets = 0;
    bool allocationNormal = true;
};

// Binds the key ramp to the storage, as a keyer's sublevel does, with pages
// for registers 5 to 12.
inline void bindKeyStorage(CKeyRamp& key, CEMemSublevelStorage& storage) {
    CKfLearnSubOp bind(CKfLearnSubOp::kSubOpRegisterParams, CKfCellID(), false, false, CKfCellID());
    // The storage has to be on the operation before the key sees it, since this call is what ties
    // the two together.
    bind.setSublevelStorage(&storage);
    key.learnRegister(bind);
    // The allocation happens inside the check, so the line cannot be dropped. The page has to
    // exist before the defaults are learned into it.
    EXPECT_EQ(storage.allocUserDefaultPage(), 0);
    CKfLearnSubOp defaults(CKfLearnSubOp::kSubOpInitUserDefault, CKfCellID::mUserDefaultReg, false,
                           false, CKfCellID());
    key.learnRegister(defaults);
    storage.addPage(CKfCellID::mCopySwapReg);
    storage.addPage(CKfCellID::mUndoReg);
    storage.createBadPage();
    for (uint16_t reg = 5; reg <= 12; ++reg)
        storage.addPage(CKfCellID(reg, 0));
}

}  // namespace transition_rig
