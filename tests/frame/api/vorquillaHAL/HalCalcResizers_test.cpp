/*
 * Drives the resizer calculation field by field and reads the outcome from its show and mix
 * decisions and from the bytes in the register blocks. The fixture tests cover the delays that
 * hide a resizer while it switches, and the delivery of records to their resizers. The longer
 * comparison runs the pass that leaves out unchanged resizers beside a service written every
 * field, and requires identical bytes throughout. Register images must exist before a resizer can
 * have a block, so each suite or test creates them first.
 */
#include "frame/api/vorquillaHAL/HalCalcResizers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frame/api/HardwareSupport/FiVorqMeVP.h"

namespace hal_calc_resizers_test {

namespace {

// Hands the pass whatever records the test last stored, and counts the keyer state requests so a
// test can tell which records caused one.
class Source : public CHalResizerCalc::SourceIF {
public:
    int resizerRecords(CResizerLL* records, int max) override {
        int n = 0;
        // Records beyond max are dropped without notice, and the count returned is that of the
        // records copied.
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

// The three images are made once for the suite and shared by its tests, whereas the calculator and
// keyer state are new for each test, so no delay count carries over.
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
        // Counts from 1, so a result of 11 means ten fields were refused and the eleventh allowed.
        // After 29 refusals it gives up with -1, which matches no expected count.
        for (int field = 1; field < 30; ++field)
            if (mCalc.halCalcResizerFlashPrevent(kPhysicalMEId_MEC1, 2, mState))
                return field;
        return -1;
    }
    // The calculator has to see one field with the resizer off; otherwise the next enable would
    // not be a new switch-in.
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
    // The flag is static and outlives the fixture, so it is set back below for the tests that
    // follow.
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
    // One field off air, so that the next one is a change to on air with the resizer already
    // enabled.
    mCalc.halCalcResizerFlashPrevent(kPhysicalMEId_MEC1, 2, mState);
    mState.onAir = 2;
    mState.cutId = 4;
    int blocked = 0;
    for (int field = 0; field < 6; ++field) {
        mCalc.halCalcResizerFlashPrevent(kPhysicalMEId_MEC1, 2, mState);
        // The answer is read after each field's calculation; six fields leave room to see the
        // block end after three.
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
    // Copied from the keyer record, so the two differ just in kind, background number and on
    // state.
    CResizerLL bkgd = keyer;
    bkgd.mKind = CResizerLL::kBkgd;
    bkgd.mBkgd = 3;
    bkgd.mOn = false;
    source.mRecords = {keyer, bkgd};
    CResizerServices* k = mCalc.keyerResizer(kPhysicalMEId_MEC1, 1);
    // Copies the bytes out instead of casting the pointer, so the offset needs no particular
    // alignment.
    auto word = [](const uint8_t* b, unsigned offset) {
        uint32_t v = 0;
        std::memcpy(&v, b + offset, sizeof v);
        return v;
    };
    for (int field = 0; field < 3; ++field)
        mCalc.halCalcResizers(source);
    // A background record never reads a keyer's state.
    EXPECT_EQ(source.mStateReads, 3);
    // A size of 0.5 is held with 16 fraction bits: 0.5 * 65536 = 0x8000.
    EXPECT_EQ(word(k->block(), CResizerServices::kRegXSize), 0x8000u);
    EXPECT_EQ(word(k->block(), CResizerServices::kRegOn) & 0xFFFF, 1u);
    EXPECT_EQ(
        word(mCalc.bkgdResizer(kPhysicalMEId_MEC1, 3)->block(), CResizerServices::kRegOn) & 0xFFFF,
        0u);
    source.mRecords[0].mOn = false;
    mCalc.halCalcResizers(source);
    // One field is enough for switching off to show in the block.
    EXPECT_EQ(word(k->block(), CResizerServices::kRegOn) & 0xFFFF, 0u);
}

// The pass against services given every record every field, as a pass
// that keeps nothing gives them, on another M/E's images: after every field of every row the block
// and the three slots hold the same bytes.
TEST(HalCalcResizersKeptWalk, EveryChangeAfterASettledPipelineLeavesWhatAFullPassLeaves) {
    constexpr ePhysicalMEId kKept = kPhysicalMEId_MEC1;
    constexpr ePhysicalMEId kFull = kPhysicalMEId_MEC2;
    for (int vp = 0; vp < 3; ++vp) {
        CFiVorqMeVP::createImage(kKept, vp);
        CFiVorqMeVP::createImage(kFull, vp);
    }
    constexpr int k1080i = 0x400, k625 = 0x002;
    // Each change edits a copy of the starting record or its line rate. The lambdas capture
    // nothing, so they convert to plain function pointers; k625 can still be named inside them
    // because it is a constexpr constant.
    struct Row {
        const char* what;
        void (*change)(CResizerLL& r, int& lineRate);
    };
    const Row rows[] = {
        {"switched off", [](CResizerLL& r, int&) { r.mOn = false; }},
        {"moved", [](CResizerLL& r, int&) { r.mTransform[1] = 0.25f; }},
        {"resized", [](CResizerLL& r, int&) { r.mTransform[2] = 0.75f; }},
        {"hidden", [](CResizerLL& r, int&) { r.mTransformValid = false; }},
        {"cropped", [](CResizerLL& r, int&) { r.mCrop[2] = 1.5f; }},
        {"crop softened", [](CResizerLL& r, int&) { r.mCrop[6] = 0.1f; }},
        {"border widened", [](CResizerLL& r, int&) { r.mBorder[1] = 0.5f; }},
        {"border coloured", [](CResizerLL& r, int&) { r.mBorderColour[0] = 300; }},
        {"border mode", [](CResizerLL& r, int&) { r.mBorderType = 2; }},
        {"another standard", [](CResizerLL&, int& lineRate) { lineRate = k625; }},
        {"off and moved",
         [](CResizerLL& r, int&) {
             r.mOn = false;
             r.mTransform[1] = 0.25f;
             r.mBorder[3] = 0.5f;
         }},
        {"off in another standard",
         [](CResizerLL& r, int& lineRate) {
             r.mOn = false;
             lineRate = k625;
         }},
    };
    CResizerLL start;
    start.mME = kKept;
    start.mKind = CResizerLL::kKeyer;
    start.mKeyer = 4;
    start.mOn = true;
    start.mTransform[0] = start.mTransform[2] = 0.5f;
    start.mBorderType = 1;
    start.mBorder[0] = 0.25f;
    start.mBorderColour[3] = 512;
    // Keyer 4's block: the first of the third resizer image.
    auto clearBlock = [](ePhysicalMEId me) {
        // Both images outlive a row, so their blocks are zeroed before the row's services are
        // made. Without that, bytes left by the row before could differ between the two sides, or
        // hide a write that was left out.
        CFPGA_IOServices handle;
        void* image = nullptr;
        unsigned size = 0;
        ASSERT_TRUE(handle.openImagePtr(kFPGAServiceVPResizer1 + 2, static_cast<uint16_t>(me),
                                        &image, &size));
        std::memset(image, 0, CResizerServices::kBlockSize);
        handle.close();
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        clearBlock(kKept);
        clearBlock(kFull);
        // A new calculator for each row, so nothing kept from the row before can be taken as
        // settled. The reference to its keyer resizer is valid just as long as this calculator.
        CHalResizerCalc calc;
        CResizerServices full(kFull, 0, 4);
        CResizerServices& kept = *calc.keyerResizer(kKept, 4);
        Source source;
        // A code given only when it changes: the pass reads a resizer's code
        // again only after one was given.
        auto field = [&](const CResizerLL& r, int lineRate) {
            if (kept.givenLineRateCode() != lineRate)
                kept.setLineRateCode(lineRate);
            if (full.givenLineRateCode() != lineRate)
                full.setLineRateCode(lineRate);
            source.mRecords = {r};
            calc.halCalcResizers(source);
            // The reference side is written directly, with no pass to decide whether the record is
            // unchanged.
            CHalResizerCalc::writeRecord(full, r);
            // Guards the comparisons below, which would otherwise read through a null block.
            ASSERT_TRUE(kept.hasBlock() && full.hasBlock());
            EXPECT_EQ(std::memcmp(kept.block(), full.block(), CResizerServices::kBlockSize), 0);
            // The slots are compared as well as the block: a wrong value waiting in one would
            // otherwise show up some fields later, or not at all.
            for (int i = 0; i < CResizerServices::kPipelineDepth; ++i)
                EXPECT_EQ(std::memcmp(kept.slot(i), full.slot(i), CResizerServices::kBlockSize), 0);
        };
        // Settled, changed, settled again; then the old values back, and a
        // border that leaves differing slots behind it when it goes off.
        CResizerLL r = start;
        int lineRate = k1080i;
        for (int f = 0; f < 5; ++f)
            field(r, lineRate);
        // Kept counts records; with one record in the source, 1 means the whole pass was left out.
        EXPECT_EQ(calc.keptLastPass(), 1);
        CResizerLL changed = r;
        int changedRate = lineRate;
        row.change(changed, changedRate);
        for (int f = 0; f < 5; ++f)
            field(changed, changedRate);
        EXPECT_EQ(calc.keptLastPass(), 1);
        // Two fields are fewer than the three slots, so the change comes back before the old
        // values have had a slot each.
        for (int f = 0; f < 2; ++f)
            field(r, lineRate);
        for (int f = 0; f < 5; ++f)
            field(changed, changedRate);
        CResizerLL wide = changed;
        wide.mBorderType = 1;
        for (int f = 0; f < 2; ++f) {
            // Widths of 0.1 and then 0.2, so the two fields give different border values.
            wide.mBorder[2] = 0.1f * static_cast<float>(f + 1);
            field(wide, changedRate);
        }
        CResizerLL off = changed;
        off.mBorderType = 0;
        for (int f = 0; f < 6; ++f)
            field(off, changedRate);
        // Switched off, then moved every field while off: the words stay
        // the off resizer's; a code given to another resizer changes none.
        CResizerLL dark = off;
        dark.mOn = false;
        for (int f = 0; f < 8; ++f) {
            dark.mTransform[3] = 0.05f * static_cast<float>(f);
            dark.mCrop[1] = 1.0f + 0.1f * static_cast<float>(f);
            dark.mBorderColour[2] = static_cast<short>(f);
            // Visibility flips each field, so the position moves both while valid and while not.
            dark.mTransformValid = (f % 2) == 0;
            if (f == 6)
                calc.bkgdResizer(kKept, 1)->setLineRateCode(k625);
            field(dark, changedRate);
        }
        // On again with its last values: written at once.
        field(changed, changedRate);
        // Rows that switch the resizer off leave it off here too, so nothing has to be written at
        // once and the check does not apply.
        if (changed.mOn) {
            EXPECT_EQ(calc.keptLastPass(), 0);
        }
        for (int f = 0; f < 5; ++f)
            field(changed, changedRate);
    }
}

// An off resizer whose other values move every field: once its pipeline
// has settled it is kept, and its words are an off resizer's throughout.
TEST_F(HalCalcResizersTest, AnOffResizerIsKeptWhileItsOtherValuesMove) {
    Source source;
    source.mKeyer = mState;
    CResizerLL r;
    r.mME = kPhysicalMEId_MEC1;
    r.mKind = CResizerLL::kBkgd;
    r.mBkgd = 2;
    r.mOn = false;
    CResizerServices* s = mCalc.bkgdResizer(kPhysicalMEId_MEC1, 2);
    ASSERT_TRUE(s->hasBlock());
    std::vector<uint8_t> settled;
    for (int field = 0; field < 10; ++field) {
        // Position, crop and colour all differ from the field before, so the record itself is not
        // the same in two fields running; being off is what lets it be kept.
        r.mTransform[1] = 0.1f * static_cast<float>(field);
        r.mCrop[0] = -4.0f + 0.2f * static_cast<float>(field);
        r.mBorderColour[1] = static_cast<short>(field);
        source.mRecords = {r};
        mCalc.halCalcResizers(source);
        if (field == 4)
            settled.assign(s->block(), s->block() + CResizerServices::kBlockSize);
        // Fields 0 to 3 may still write while the pipeline settles. From field 4 on, the resizer
        // has to be kept and its block has to equal the copy taken in that field.
        if (field >= 4) {
            EXPECT_EQ(mCalc.keptLastPass(), 1) << field;
            EXPECT_EQ(std::memcmp(s->block(), settled.data(), settled.size()), 0) << field;
        }
    }
}

}  // namespace

}  // namespace hal_calc_resizers_test
