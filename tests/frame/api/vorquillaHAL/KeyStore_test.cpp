#include <gtest/gtest.h>

#include <memory>

#include "frame/api/vorquillaHAL/HalImages.h"
#include "frame/api/vorquillaHAL/KeyerCalc.h"
#include "frame/api/vorquillaHAL/KeyerServices.h"

namespace key_store_test {

namespace {

constexpr ePhysicalMEId kME = kPhysicalMEId_MEC2;
using K = CKeyerServices;

// A keyer that records the grabs the calculation reports.
struct GrabKeyer : CHalKeyerIF {
    HalKeyerReading r;
    int grabs = 0;
    bool lastCut = false;
    int lastPage = 0;
    bool lastWithKey = false, lastShaping = false;
    bool hcRead(HalKeyerReading& out) override {
        out = r;
        return true;
    }
    void hcKeyStoreGrabbed(bool cut, int page, bool withKey, bool shaping) override {
        ++grabs;
        lastCut = cut;
        lastPage = page;
        lastWithKey = withKey;
        lastShaping = shaping;
        (cut ? r.keyStore.freezeCut : r.keyStore.freezeFill) = 0;
        (cut ? r.keyStore.selectCut : r.keyStore.selectFill) = page == 2 ? 6 : 3;
    }
    void hcSetOffsetGain(float, float) override {}
    void hcSetSuppression(bool, const HalSuppression&) override {}
    void hcSetSecondarySuppressionOn(bool) override {}
    void hcSetAutoSetupOff(bool, bool) override {}
    void hcSetCursorPosition(float, float) override {}
    void hcSetOpacity(float) override {}
    void hcSetShowKey(bool) override {}
    void hcSetMatteFill(bool) override {}
    void hcSetInvert(bool) override {}
    void hcSetKeyRampAutoSetup(bool) override {}
    void hcSetKeyReshaping(bool) override {}
    void hcSetBeingShaped(bool) override {}
};

class KeyStoreTest : public testing::Test {
protected:
    static void SetUpTestSuite() { haltest::makeImages(kME); }
};

TEST(KeyStore, SelectBits) {
    struct Case {
        int select;
        bool ok;
        unsigned short control, page;
    } cases[] = {{1, true, 4, 0}, {2, true, 5, 0}, {3, true, 6, 0}, {4, true, 6, 1},
                 {5, true, 6, 1}, {6, true, 6, 1}, {7, true, 0, 0}, {0, false, 0, 0},
                 {8, false, 0, 0}};
    for (const Case& c : cases) {
        unsigned short control = 0, page = 0;
        EXPECT_EQ(K::keystoreBits(c.select, control, page), c.ok) << c.select;
        EXPECT_EQ(control, c.control) << c.select;
        EXPECT_EQ(page, c.page) << c.select;
    }
}

TEST_F(KeyStoreTest, DisplaysAndGrabs) {
    K s(kME, 3);  // an odd keyer: fill block at 16, cut at 24
    s.setKeyStoreFillDisplay(6);
    EXPECT_EQ(s.keyStoreWord(false, K::kDisplayControl), 6);
    EXPECT_EQ(s.keyStoreWord(false, K::kDisplayPage), 1);
    s.setKeyStoreCutDisplay(2);
    EXPECT_EQ(s.keyStoreWord(true, K::kDisplayControl), 5);
    testing::internal::CaptureStdout();
    s.setKeyStoreCutDisplay(9);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING: eKeyStoreSelect value invalid 9\n");
    EXPECT_EQ(s.keyStoreWord(true, K::kDisplayControl), 5);

    // Progressive: false on the first call, true on the second, then the
    // store is used no longer for grabbing.
    EXPECT_FALSE(s.doKeyStoreGrab(false, 3, 1, true, false));
    EXPECT_EQ(s.keyStoreWord(false, K::kGrabControl), 6);
    EXPECT_EQ(s.grabCounter(false), 1);
    EXPECT_TRUE(s.doKeyStoreGrab(false, 3, 1, true, false));
    EXPECT_EQ(s.keyStoreWord(false, K::kGrabControl), 2);
    EXPECT_EQ(s.grabCounter(false), 0);

    // Interlaced, upper-field dominance: a lower field starts nothing; an
    // upper field starts, and two fields on the grab completes.
    EXPECT_FALSE(s.doKeyStoreGrab(true, 6, 1, false, false));
    EXPECT_EQ(s.grabCounter(true), 0);
    EXPECT_FALSE(s.doKeyStoreGrab(true, 6, 1, false, true));
    EXPECT_EQ(s.keyStoreWord(true, K::kGrabPage), 1);
    EXPECT_FALSE(s.doKeyStoreGrab(true, 6, 1, false, false));
    EXPECT_TRUE(s.doKeyStoreGrab(true, 6, 1, false, true));
    EXPECT_EQ(s.keyStoreWord(true, K::kGrabControl), 2);
    // Lower-field dominance starts on a lower field; any other on either.
    EXPECT_FALSE(s.doKeyStoreGrab(true, 3, 2, false, true));
    EXPECT_EQ(s.grabCounter(true), 0);
    EXPECT_FALSE(s.doKeyStoreGrab(true, 3, 2, false, false));
    EXPECT_EQ(s.grabCounter(true), 2);
    // An invalid select writes nothing and answers at once.
    EXPECT_TRUE(s.doKeyStoreGrab(false, 0, 3, false, true));
    EXPECT_EQ(s.grabCounter(false), 0);
}

TEST_F(KeyStoreTest, TheCalculationGrabsAndShowsTheStoredPage) {
    K s(kME, 0);
    GrabKeyer keyer;
    CHalKeyerCalc calc;
    CHalKeyerCalc::Context c;
    c.keyer = &s;
    c.keyerId = 0;
    keyer.r.mode = 2;
    keyer.r.keyStore.selectFill = 7;
    keyer.r.keyStore.selectCut = 1;
    calc.calc(c, keyer);
    EXPECT_EQ(s.keyStoreWord(false, K::kDisplayControl), 0);  // live
    EXPECT_EQ(s.keyStoreWord(true, K::kDisplayControl), 4);
    // A fill freeze into page 2 (select 6) completes a field later (the
    // simulated reference is progressive or completes within two).
    keyer.r.keyStore.freezeFill = 2;
    for (int field = 0; field < 4 && keyer.grabs == 0; ++field)
        calc.calc(c, keyer);
    ASSERT_EQ(keyer.grabs, 1);
    EXPECT_FALSE(keyer.lastCut);
    EXPECT_EQ(keyer.lastPage, 2);
    EXPECT_EQ(s.keyStoreWord(false, K::kDisplayControl), 6);
    EXPECT_EQ(s.keyStoreWord(false, K::kDisplayPage), 1);
    // A cut freeze into page 1 reports the key type and this field's shaping.
    keyer.r.keyStore.freezeCut = 3;
    keyer.r.keyStore.cutKeyTypeNone = true;
    keyer.r.shapingControl = 2;
    for (int field = 0; field < 4 && keyer.grabs == 1; ++field)
        calc.calc(c, keyer);
    ASSERT_EQ(keyer.grabs, 2);
    EXPECT_TRUE(keyer.lastCut);
    EXPECT_EQ(keyer.lastPage, 1);
    EXPECT_TRUE(keyer.lastWithKey);
    EXPECT_TRUE(keyer.lastShaping);
    EXPECT_EQ(s.keyStoreWord(true, K::kDisplayControl), 6);
    EXPECT_EQ(s.keyStoreWord(true, K::kDisplayPage), 0);
    // Other request values do nothing.
    keyer.r.keyStore.freezeFill = 9;
    keyer.r.keyStore.freezeCut = 1;
    calc.calc(c, keyer);
    EXPECT_EQ(keyer.grabs, 2);
}

TEST_F(KeyStoreTest, AStoredCutDecidesShapingVideoKeyAndTheKeyOutput) {
    K s(kME, 2);
    GrabKeyer keyer;
    CHalKeyerCalc calc;
    CHalKeyerCalc::Context c;
    c.keyer = &s;
    c.keyerId = 2;
    HalKeyerReading& r = keyer.r;
    r.mode = 2;
    r.shapingControl = 2;  // forced on, unless the store says otherwise
    HalKeyStore& ks = r.keyStore;
    ks.cutInUse = true;
    ks.selectCut = 3;
    ks.selectFill = 3;
    ks.page1CutNeedsShaping = false;
    calc.calc(c, keyer);
    EXPECT_FALSE(calc.shaped());
    ks.page1CutNeedsShaping = true;
    calc.calc(c, keyer);
    EXPECT_TRUE(calc.shaped());
    ks.page1CutNeedsShaping = false;
    ks.selectFill = 7;  // fill from another page: shaped
    calc.calc(c, keyer);
    EXPECT_TRUE(calc.shaped());
    ks.selectFill = 3;
    ks.freezeCut = 3;  // a cut being frozen keeps the keyer's own rule
    calc.calc(c, keyer);
    EXPECT_TRUE(calc.shaped());
    ks.freezeCut = 0;
    keyer.grabs = 0;

    // A video key with a stored fill.
    r.videoKey = true;
    calc.calc(c, keyer);
    EXPECT_EQ(s.word(K::kControl) & 0x4000, 0u);
    ks.fillInUse = true;
    calc.calc(c, keyer);
    EXPECT_EQ(s.word(K::kControl) & 0x4000, 0x4000u);
    // A self key whose stored cut carries its key puts out a fixed level.
    r.videoKey = false;
    r.selfKey = true;
    ks.page1CutWithKey = true;
    calc.calc(c, keyer);
    EXPECT_EQ(s.word(K::kControl) & 0x600, 0x400u);
    ks.page1CutWithKey = false;
    calc.calc(c, keyer);
    EXPECT_EQ(s.word(K::kControl) & 0x600, 0u);
}

}  // namespace

}  // namespace key_store_test
