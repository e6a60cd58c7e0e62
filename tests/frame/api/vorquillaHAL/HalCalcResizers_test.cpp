#include "frame/api/vorquillaHAL/HalCalcResizers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frame/api/HardwareSupport/FiVorqMeVP.h"

namespace hal_calc_resizers_test {

namespace {

class Source : public CHalResizerCalc::SourceIF {
public:
    int resizerRecords(CResizerLL* records, int max) override {
        int n = 0;
        for (const CResizerLL& r : mRecords)
            if (n < max)
                records[n++] = r;
        return n;
    }
    ResizerKeyerState keyerState(ePhysicalMEId, int) override {
        ++mStateReads;
        return mKeyer;
    }
    std::vector<CResizerLL> mRecords;
    ResizerKeyerState mKeyer;
    int mStateReads = 0;
};

class HalCalcResizersTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        for (int vp = 0; vp < 3; ++vp)
            CFiVorqMeVP::createImage(kPhysicalMEId_MEC1, vp);
    }
    HalCalcResizersTest() {
        mState.logicalME = 0;
        mState.hasKeyer = true;
    }
    // Fields until the keyer's resizer may be shown, from its switch-in.
    int fieldsUntilShown() {
        mState.resizerEnabled = true;
        for (int field = 1; field < 30; ++field)
            if (mCalc.halCalcResizerFlashPrevent(kPhysicalMEId_MEC1, 2, mState))
                return field;
        return -1;
    }
    void switchOff() {
        mState.resizerEnabled = false;
        mCalc.halCalcResizerFlashPrevent(kPhysicalMEId_MEC1, 2, mState);
    }
    CHalResizerCalc mCalc;
    ResizerKeyerState mState;
};

TEST_F(HalCalcResizersTest, AKeyersFirstSwitchInWaitsTenFieldsLaterOnesTwo) {
    mCalc.halCalcResizerFlashPrevent(kPhysicalMEId_MEC1, 2, mState);  // takes the M/E
    EXPECT_EQ(fieldsUntilShown(), 11);
    switchOff();
    EXPECT_EQ(fieldsUntilShown(), 3);
    switchOff();
    CHalResizerCalc::mDebugResizerDelayEnabled = false;
    EXPECT_EQ(fieldsUntilShown(), 1);
    CHalResizerCalc::mDebugResizerDelayEnabled = true;
}

TEST_F(HalCalcResizersTest, TheKeyMixIsBlockedOnlyForAChangeOnAir) {
    mCalc.halCalcResizerFlashPrevent(kPhysicalMEId_MEC1, 2, mState);
    mState.onAir = 2;
    mCalc.halCalcResizerFlashPrevent(kPhysicalMEId_MEC1, 2, mState);
    // Enabled while already on air, nothing changed: no block.
    mState.resizerEnabled = true;
    mCalc.halCalcResizerFlashPrevent(kPhysicalMEId_MEC1, 2, mState);
    EXPECT_TRUE(mCalc.keyMixAllowedByResizer(kPhysicalMEId_MEC1, 2));
    // Coming on air blocks three fields.
    mState.onAir = 0;
    mCalc.halCalcResizerFlashPrevent(kPhysicalMEId_MEC1, 2, mState);
    mState.onAir = 2;
    mState.cutId = 4;
    int blocked = 0;
    for (int field = 0; field < 6; ++field) {
        mCalc.halCalcResizerFlashPrevent(kPhysicalMEId_MEC1, 2, mState);
        blocked += mCalc.keyMixAllowedByResizer(kPhysicalMEId_MEC1, 2) ? 0 : 1;
    }
    EXPECT_EQ(blocked, 3);
    // Another logical M/E on the slot unblocks at once.
    mState.logicalME = 1;
    mCalc.halCalcResizerFlashPrevent(kPhysicalMEId_MEC1, 2, mState);
    EXPECT_TRUE(mCalc.keyMixAllowedByResizer(kPhysicalMEId_MEC1, 2));
}

TEST_F(HalCalcResizersTest, RecordsReachTheirResizers) {
    Source source;
    source.mKeyer = mState;
    CResizerLL keyer;
    keyer.mME = kPhysicalMEId_MEC1;
    keyer.mKind = CResizerLL::kKeyer;
    keyer.mKeyer = 1;
    keyer.mOn = true;
    keyer.mTransform[0] = keyer.mTransform[2] = 0.5f;
    CResizerLL bkgd = keyer;
    bkgd.mKind = CResizerLL::kBkgd;
    bkgd.mBkgd = 3;
    bkgd.mOn = false;
    source.mRecords = {keyer, bkgd};
    CResizerServices* k = mCalc.keyerResizer(kPhysicalMEId_MEC1, 1);
    auto word = [](const uint8_t* b, unsigned offset) {
        uint32_t v = 0;
        std::memcpy(&v, b + offset, sizeof v);
        return v;
    };
    for (int field = 0; field < 3; ++field)
        mCalc.halCalcResizers(source);
    // A background record never reads a keyer's state.
    EXPECT_EQ(source.mStateReads, 3);
    EXPECT_EQ(word(k->block(), CResizerServices::kRegXSize), 0x8000u);
    EXPECT_EQ(word(k->block(), CResizerServices::kRegOn) & 0xFFFF, 1u);
    EXPECT_EQ(
        word(mCalc.bkgdResizer(kPhysicalMEId_MEC1, 3)->block(), CResizerServices::kRegOn) & 0xFFFF,
        0u);
    source.mRecords[0].mOn = false;
    mCalc.halCalcResizers(source);
    EXPECT_EQ(word(k->block(), CResizerServices::kRegOn) & 0xFFFF, 0u);
}

}  // namespace

}  // namespace hal_calc_resizers_test
