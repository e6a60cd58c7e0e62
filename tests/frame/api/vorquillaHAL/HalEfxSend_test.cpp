#include "frame/api/vorquillaHAL/HalEfxSend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/api/vorquillaHAL/EfxSendServices.h"
#include "frame/api/vorquillaHAL/HalCalcResizers.h"
#include "frame/api/vorquillaHAL/HalImages.h"
#include "frame/api/vorquillaHAL/MEXptImages.h"
#include "frame/api/vorquillaHAL/MixerServices.h"

namespace hal_efx_send_test {

namespace {

constexpr ePhysicalMEId kME = static_cast<ePhysicalMEId>(0);

// Keyer 1 and background A of M/E 0 (board A) driven field by field.
class HalEfxSend : public testing::Test {
protected:
    // Before the fixture's mixer services open them.
    static void SetUpTestSuite() { haltest::makeImagesOnce(); }
    void SetUp() override {
        haltest::openMEXptImages();
        CHalEfxSendCalc::mDebugEfxSendDelayEnabled = true;
        mCalc.init();
        mKey = HalKeyerReading();
        mBkgd = HalBkgdReading();
        mKey.send.logicalME = mBkgd.send.logicalME = 0;
        mKey.send.channel = mBkgd.send.channel = 1;
    }
    void TearDown() override {
        CHalEfxSendCalc::mDebugEfxSendDelayEnabled = true;
        haltest::closeMEXptImages();
    }

    void keyField() { mCalc.keyer(kME, 0, mKey, true, mSend, mMixer); }
    void bkgdField() {
        const HalKeyerReading* keyers[6] = {&mKey};
        const HalBkgdReading* bkgds[6] = {&mBkgd};
        mCalc.bkgd(kME, mBkgd, keyers, bkgds, mSend);
    }
    // Bus 1 (keyer 1) or 7 (background A) takes the channel's return.
    bool returned(int bus) const {
        return haltest::meXptRouted(0, mSend.fillDestination(bus)) == mSend.currentFill(bus) &&
               mSend.currentFill(bus) != mSend.ownFill(bus);
    }
    bool sentTo(unsigned channel) const { return haltest::meXptRouted(0, 112 + 2 * channel) == 0; }
    // Fields until the keyer's return (the send in field 0); -1 none in 20.
    int keyerReturnField() {
        for (int f = 0; f < 20; ++f) {
            keyField();
            if (returned(1))
                return f;
        }
        return -1;
    }

    CHalEfxSendCalc mCalc;
    CEfxSendServices mSend{kME};
    CMixerServices mMixer{kME};
    HalKeyerReading mKey;
    HalBkgdReading mBkgd;
};

TEST_F(HalEfxSend, KeyerReturnTiming) {
    struct Case {
        const char* what;
        bool delay;
        unsigned channel;
        bool usedBefore;
        int field;
    };
    const Case cases[] = {
        {"first use of a channel", true, 2, false, 10},
        {"a channel used before", true, 2, true, 2},
        {"no delay switch", false, 3, false, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        CHalEfxSendCalc::mDebugEfxSendDelayEnabled = c.delay;
        mKey.send.channel = c.channel;
        keyField();  // the slot's first field only takes its logical M/E
        mKey.send.transformed = true;
        if (c.usedBefore) {
            keyField();
            mKey.send.transformed = false;
            keyField();
            EXPECT_FALSE(returned(1)) << c.what;
            mKey.send.transformed = true;
            haltest::openMEXptImages();
        }
        EXPECT_EQ(keyerReturnField(), c.field) << c.what;
        EXPECT_TRUE(sentTo(c.channel % 4)) << c.what;
    }
}

TEST_F(HalEfxSend, OnAirAsTheSendStartsBlocksTheKeyMixThreeFields) {
    keyField();
    keyField();
    EXPECT_FALSE(mMixer.isKeyMixBlocked(0));
    mKey.send.transformed = true;
    mKey.onAir = 2;
    std::vector<bool> blocked;
    for (int f = 0; f < 5; ++f) {
        keyField();
        blocked.push_back(mMixer.isKeyMixBlocked(0));
    }
    EXPECT_EQ(blocked, (std::vector<bool>{true, true, true, false, false}));
    // Coming on air again while already sending, unchanged: no block.
    mKey.onAir = 0;
    keyField();
    mKey.onAir = 2;
    keyField();
    EXPECT_FALSE(mMixer.isKeyMixBlocked(0));
    // A new cut source while already on air and sending does not block.
    mKey.cutId = 7;
    keyField();
    EXPECT_FALSE(mMixer.isKeyMixBlocked(0));
    // Nor does the resizer's own allowance get lost: it blocks alone.
    mCalc.keyer(kME, 0, mKey, false, mSend, mMixer);
    EXPECT_TRUE(mMixer.isKeyMixBlocked(0));
}

// A keyer that is not sent leaves each partition's key mix as the field's
// transition calculation wrote it.
TEST_F(HalEfxSend, AFieldWithoutChangeLeavesThePartitionsKeyMixes) {
    keyField();
    mMixer.setIndependentKeyMix(0, 1.0f, 0);
    mMixer.setIndependentKeyMix(0, 0.0f, 1);
    const unsigned at = CMixerServices::kKeyMix;
    const uint16_t first = mMixer.wipeImage().get16(at), second = mMixer.wipeImage().get16(at + 2);
    for (int f = 0; f < 3; ++f)
        keyField();
    EXPECT_EQ(mMixer.wipeImage().get16(at), first);
    EXPECT_EQ(mMixer.wipeImage().get16(at + 2), second);
    EXPECT_NE(first, second);
}

TEST_F(HalEfxSend, ReTriggerSendsAgainAndANewLogicalMEDropsTheReturn) {
    keyField();
    mKey.send.transformed = true;
    keyerReturnField();
    ASSERT_TRUE(returned(1));
    haltest::openMEXptImages();
    mCalc.reTriggerKeyer(kME, 0);
    keyField();
    EXPECT_TRUE(sentTo(1));
    // Another logical M/E drives the slot: returns off in its first field.
    keyerReturnField();
    ASSERT_TRUE(returned(1));
    mKey.send.logicalME = 1;
    keyField();
    EXPECT_FALSE(returned(1));
    EXPECT_EQ(haltest::meXptRouted(0, mSend.fillDestination(1)), mSend.ownFill(1));
}

TEST_F(HalEfxSend, BackgroundFirstReturnAfterThreeFieldsLaterOnesTwo) {
    bkgdField();
    mBkgd.send.transformed = true;
    auto returnField = [&] {
        for (int f = 0; f < 10; ++f) {
            bkgdField();
            if (returned(7))
                return f;
        }
        return -1;
    };
    EXPECT_EQ(returnField(), 3);
    mBkgd.send.transformed = false;
    bkgdField();
    EXPECT_FALSE(returned(7));
    mBkgd.send.transformed = true;
    EXPECT_EQ(returnField(), 2);
    // Channel 17 counts as not transformed.
    mBkgd.send.channel = 17;
    bkgdField();
    EXPECT_FALSE(returned(7));
}

TEST_F(HalEfxSend, TheVideoVideoPartner) {
    HalKeyerReading k2;
    k2.send.internalBus = 2;
    k2.send.vvMode = 1;
    HalBkgdReading c;
    c.send.internalBus = 3;
    c.send.vvMode = 0;
    const HalKeyerReading* keyers[6] = {nullptr, &k2};
    const HalBkgdReading* bkgds[6] = {nullptr, nullptr, &c};
    EXPECT_EQ(CHalEfxSendCalc::findBetterHalf(3, 0, keyers, bkgds), 2);  // keyer 2: bus + 1
    EXPECT_EQ(CHalEfxSendCalc::findBetterHalf(3, 1, keyers, bkgds), 9);  // background C
    EXPECT_EQ(CHalEfxSendCalc::findBetterHalf(4, 0, keyers, bkgds), 0);
}

}  // namespace

}  // namespace hal_efx_send_test
