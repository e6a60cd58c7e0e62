// The resizer manager: registrations and their bounds, a released owner's
// slot, pooled records, and the low-level values of 15 cases.
#include "features/transform/ResizerMgr.h"

#include <gtest/gtest.h>

#include <string>

#include "features/transform/TETransformInfo.h"

namespace resizer_mgr_test {

namespace {

// A video source with settable values, handed to each pass in place of the live one.
struct FixedVideo : CResizerMgr::VideoIF {
    CResizerMgr::Video read() const override { return video; }
    CResizerMgr::Video video;
};

FixedVideo video(eRefType detected, eRefType system, int aspect) {
    FixedVideo v;
    v.video.detected = detected;
    v.video.system = system;
    v.video.aspect = aspect;
    return v;
}

// One keyer resizer with its two records. A test that writes them by hand
// moves CResizerRecordWrites, as their feature does.
struct Resizer {
    // The payload points at this object's own info and frills, so the Resizer has to outlive its
    // registration. Later changes to those two records reach the following passes through the same
    // pointers.
    CResizerPayload payload(ePhysicalMEId me, int keyer) {
        CResizerPayload p;
        p.mPhysMEId = me;
        p.mResizerKind = CResizerPayload::kKeyer;
        p.mKeyerId = keyer;
        p.mpTransInfo = &info;
        p.mpFrills = &frills;
        return p;
    }
    // With Z and the aspect scale at 1 the resizer is neutral: size 1 and position 0 on both axes,
    // as the unity case below expects.
    Resizer() {
        frills.mResizerOn = true;
        info.mLocation = CVectorF3(0, 0, 1);
        info.mAspectScale = CVectorF3(1, 1, 1);
    }
    CTETransformInfo info;
    CResizerFrills frills;
};

// Runs one pass and returns a copy of its single record. The buffer has room for four, so a
// surplus record shows up in the count instead of being cut off.
CResizerLL one(CResizerMgr& m, const FixedVideo& v) {
    CResizerLL records[4];
    EXPECT_EQ(m.halCalc(records, 4, &v), 1);
    return records[0];
}

// The last argument is the aspect: 1 for the wide screen, 0 for 4:3.
const FixedVideo kHD = video(kRefType1080, kRefType1080, 1);
const FixedVideo k525 = video(kRefType525, kRefType525, 0);

}  // namespace

TEST(ResizerMgr, RegistrationsOutsideTheTablesAreRefused) {
    CResizerMgr m;
    Resizer r;
    EXPECT_FALSE(m.registerResizerPayload(nullptr));
    struct Case {
        int me, kind, number;
        bool ok;
    };
    // The accepted range is M/E 0 to 8, kind 0 to 2 and number 0 to 5. The rows probe just outside
    // it on each side that matters: -1 and 9, 3, and 6 as well as the far-off 127.
    const Case cases[] = {{0, 0, 0, true},  {8, 1, 5, true},    {-1, 0, 0, false},
                          {9, 0, 0, false}, {0, 0, 127, false}, {0, 1, 127, false},
                          {0, 0, 6, false}, {0, 3, 0, false},   {0, 2, 2, true}};
    for (const Case& c : cases) {
        CResizerPayload p = r.payload(static_cast<ePhysicalMEId>(c.me), 0);
        p.mResizerKind = c.kind;
        // The kind decides which of the three numbers counts, so all of them get the value under
        // test.
        p.mKeyerId = p.mBkgdId = p.mPartitionId = c.number;
        EXPECT_EQ(m.registerResizerPayload(&p), c.ok) << c.me << " " << c.kind << " " << c.number;
    }
    // Only the two valid keyer and background slots are in use.
    CResizerLL records[8];
    // Three registrations were accepted, but the one of kind 2 yields no record of its own.
    EXPECT_EQ(m.halCalc(records, 8, &kHD), 2);
}

TEST(ResizerMgr, AReleasedOwnerNoLongerDrivesItsME) {
    CResizerMgr m;
    Resizer suite1, suite2;
    CResizerPayload p = suite1.payload(kPhysicalMEId_MEA1, 2);
    ASSERT_TRUE(m.registerResizerPayload(&p));
    CResizerLL records[4];
    ASSERT_EQ(m.halCalc(records, 4, &kHD), 1);
    EXPECT_EQ(records[0].mKeyer, 2);
    // A release names the slot by M/E, kind and number; it needs no payload.
    m.unregisterResizerPayload(kPhysicalMEId_MEA1, CResizerPayload::kKeyer, 2);
    EXPECT_EQ(m.halCalc(records, 4, &kHD), 0);
    // The other suite's keyer takes the M/E: only its resizer drives it.
    suite1.info.mLocation = CVectorF3(3, 0, 1);
    CResizerPayload q = suite2.payload(kPhysicalMEId_MEA1, 2);
    ASSERT_TRUE(m.registerResizerPayload(&q));
    ASSERT_EQ(m.halCalc(records, 4, &kHD), 1);
    // Index 1 is the horizontal position. The first suite's picture was moved to X = 3, so a 0
    // here shows that the record was worked out from the second suite's resizer.
    EXPECT_FLOAT_EQ(records[0].mTransform[1], 0.0f);
}

TEST(ResizerMgr, APooledRecordKeepsNothingOfItsLastResizer) {
    CResizerMgr m;
    Resizer r;
    // With no border there is nothing to work out for the border fields, so they have to be
    // cleared on purpose.
    r.frills.mOutsideBorderMode = 0;
    CResizerPayload p = r.payload(kPhysicalMEId_MEA1, 0);
    ASSERT_TRUE(m.registerResizerPayload(&p));
    CResizerLL records[2];
    // What a resizer with borders left in the record last field.
    records[0].mBorderType = 2;
    // The caller's array is reused from field to field, so a record arrives with old values in it.
    // Values that no borderless resizer produces make a leftover visible.
    for (float& b : records[0].mBorder)
        b = 5.0f;
    records[0].mBorderColour[0] = 700;
    ASSERT_EQ(m.halCalc(records, 2, &kHD), 1);
    EXPECT_EQ(records[0].mBorderType, 0);
    for (float b : records[0].mBorder)
        EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(records[0].mBorderColour[0], 0);
    EXPECT_EQ(records[0].mBorderColour[3], 0);
}

// The low-level values of the cases the record's calculation must get.
TEST(ResizerMgr, LowLevelCases) {
    struct Case {
        const char* what;
        // A plain function pointer, so the setup lambdas must not capture anything.
        void (*setUp)(Resizer&, CTETransformInfo& global);
        const FixedVideo* video;
        // Expected entries 0 to 3 of the record's transform, in this order.
        float hSize, hPos, vSize, vPos;
        bool visible;
    };
    // Sizes and positions grow with Z: X = 1 at Z = 2 gives size 2 and position 2. The other rows
    // sit on both sides of a visibility limit. A size of 0.0005 is already invisible and 0.0006 is
    // not. In 4:3 a picture reaching from -4 to 4 has just left the screen at X = 8, since its
    // left edge then lies on the screen's right edge, while at 7.9 a strip remains.
    const Case cases[] = {
        {"unity", [](Resizer&, CTETransformInfo&) {}, &kHD, 1, 0, 1, 0, true},
        {"Z = 2", [](Resizer& r, CTETransformInfo&) { r.info.mLocation = CVectorF3(1, 1, 2); },
         &kHD, 2, 2, 2, 2, true},
        {"UseGlobal",
         [](Resizer& r, CTETransformInfo& g) {
             // Both switches are set for the primary global to take part. The expected size equals
             // 0.5 * 2 = 1, the global scale times the global Z, and the expected position equals
             // (1 + 1) * 2 = 4, both X values added and then multiplied by that Z.
             r.frills.mUseGlobal = r.frills.mUsePrimaryGlobal = true;
             r.info.mLocation = CVectorF3(1, 0, 1);
             g.mLocation = CVectorF3(1, 0, 2);
             g.mScale = CVectorF3(0.5f, 0.5f, 1);
         },
         &kHD, 1, 4, 1, 0, true},
        {"size 0.0005",
         [](Resizer& r, CTETransformInfo&) { r.info.mScale = CVectorF3(0.0005f, 1, 1); }, &kHD,
         0.0005f, 0, 1, 0, false},
        {"size 0.0006",
         [](Resizer& r, CTETransformInfo&) { r.info.mScale = CVectorF3(0.0006f, 1, 1); }, &kHD,
         0.0006f, 0, 1, 0, true},
        {"X = 8 in 4:3",
         [](Resizer& r, CTETransformInfo&) { r.info.mLocation = CVectorF3(8, 0, 1); }, &k525, 1, 8,
         1, 0, false},
        {"X = 7.9 in 4:3",
         [](Resizer& r, CTETransformInfo&) { r.info.mLocation = CVectorF3(7.9f, 0, 1); }, &k525, 1,
         7.9f, 1, 0, true},
    };
    for (const Case& c : cases) {
        // A new manager and new records per case keep one row's values out of the next.
        CResizerMgr m;
        Resizer r;
        CTETransformInfo global;
        c.setUp(r, global);
        CResizerPayload g;
        g.mPhysMEId = kPhysicalMEId_MEA1;
        g.mResizerKind = CResizerPayload::kGlobal;
        g.mPartitionId = 0;
        g.mpPrimaryTransInfo = &global;
        // The global is registered for each case, though only the UseGlobal row fills it in and
        // switches it on.
        ASSERT_TRUE(m.registerResizerPayload(&g));
        CResizerPayload p = r.payload(kPhysicalMEId_MEA1, 0);
        ASSERT_TRUE(m.registerResizerPayload(&p));
        const CResizerLL rec = one(m, *c.video);
        EXPECT_FLOAT_EQ(rec.mTransform[0], c.hSize) << c.what;
        EXPECT_FLOAT_EQ(rec.mTransform[1], c.hPos) << c.what;
        EXPECT_FLOAT_EQ(rec.mTransform[2], c.vSize) << c.what;
        EXPECT_FLOAT_EQ(rec.mTransform[3], c.vPos) << c.what;
        EXPECT_EQ(rec.mTransformValid, c.visible) << c.what;
        // The pass also writes visibility back into the caller's frills, and the two results have
        // to agree.
        EXPECT_EQ(r.frills.mResizerVisible, c.visible) << c.what;
    }
}

TEST(ResizerMgr, CropBorderAndColour) {
    CResizerMgr m;
    Resizer r;
    CResizerPayload p = r.payload(kPhysicalMEId_MEA1, 0);
    ASSERT_TRUE(m.registerResizerPayload(&p));
    // Crop off in 4:3 at 525 lines: the production limits inset by 0.0125.
    CResizerLL rec = one(m, k525);
    // The crop entries run left, right, top, bottom, so the inset is added on the negative sides
    // and subtracted on the positive ones.
    EXPECT_FLOAT_EQ(rec.mCrop[0], -4 + 0.0125f);
    EXPECT_FLOAT_EQ(rec.mCrop[1], 4 - 0.0125f);
    EXPECT_FLOAT_EQ(rec.mCrop[2], 3 - 0.0125f);
    EXPECT_FLOAT_EQ(rec.mCrop[3], -3 + 0.0125f);
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(rec.mCrop[i], 0.0f);
    // Opacity by 1024, truncated; the colour by the reference's standard.
    r.frills.mOutsideBorderMode = 1;
    r.frills.mOutsideBorderColorHue = 120;
    r.frills.mOutsideBorderColorSaturation = 1;
    r.frills.mOutsideBorderColorBrightness = 0.5f;
    for (float opacity : {0.5f, 1.0f}) {
        r.frills.mOutsideBorderOpacity = opacity;
        // Announces that a record was written by hand. It has to come after the write and before
        // the next pass, as it does after each such write in this test.
        CResizerRecordWrites::moved();
        // An opacity of 0.5 becomes 512 and 1.0 becomes 1024.
        EXPECT_EQ(one(m, kHD).mBorderColour[3], static_cast<short>(opacity * 1024)) << opacity;
    }
    const CResizerMgr::YUV sd = CResizerMgr::bsh2yuv(kRefType525, 0.5f, 1, 120);
    const CResizerMgr::YUV hd = CResizerMgr::bsh2yuv(kRefType1080, 0.5f, 1, 120);
    // Makes sure the two standards give different colours for this input; if they matched, the
    // comparisons below could not tell which one was used.
    EXPECT_TRUE(sd.Y != hd.Y || sd.Cb != hd.Cb || sd.Cr != hd.Cr);
    // Only the video differs from the previous pass and no record was written, so the changed
    // reference alone must bring a newly calculated colour.
    rec = one(m, video(kRefType625, kRefType525, 0));
    EXPECT_EQ(rec.mBorderColour[0], static_cast<short>(sd.Y));
    EXPECT_EQ(rec.mBorderColour[1], static_cast<short>(sd.Cb));
    EXPECT_EQ(rec.mBorderColour[2], static_cast<short>(sd.Cr));
    // Here the detected and the system reference differ from each other as well, and the result
    // has to follow the high definition conversion.
    rec = one(m, video(kRefType720, kRefType1080, 1));
    EXPECT_EQ(rec.mBorderColour[0], static_cast<short>(hd.Y));
    EXPECT_EQ(rec.mBorderColour[1], static_cast<short>(hd.Cb));
    EXPECT_EQ(rec.mBorderColour[2], static_cast<short>(hd.Cr));
    EXPECT_EQ(rec.mBorderType, 1);
    // The border's outer edges: widths beyond the screen-limited window.
    r.frills.mOutsideBorderWidthTop = 1;
    CResizerRecordWrites::moved();
    rec = one(m, kHD);
    // The window's top edge is 9 - 0.025 = 8.975. Adding the width of 1 and taking off 0.025 gives
    // 9.95, which lies beyond the screen's own edge at 9.
    EXPECT_FLOAT_EQ(rec.mBorder[2], 1 + (9 - 0.025f) - 0.025f);
    // A resizer that is off: only its enable and a visible picture.
    r.frills.mResizerOn = false;
    // Set to false beforehand, so the true expected below has to be written by the pass even
    // though the resizer is off.
    r.frills.mResizerVisible = false;
    CResizerRecordWrites::moved();
    rec = one(m, kHD);
    EXPECT_FALSE(rec.mOn);
    EXPECT_TRUE(rec.mTransformValid);
    EXPECT_TRUE(r.frills.mResizerVisible);
}

TEST(ResizerMgr, AnInvalidReferenceIsReportedOncePerChange) {
    CResizerMgr m;
    Resizer a, b;
    CResizerPayload pa = a.payload(kPhysicalMEId_MEA1, 0), pb = b.payload(kPhysicalMEId_MEA1, 1);
    ASSERT_TRUE(m.registerResizerPayload(&pa));
    ASSERT_TRUE(m.registerResizerPayload(&pb));
    // Aspect 0 means 4:3, which has no valid adjustment at 1080 lines.
    const FixedVideo bad = video(kRefType1080, kRefType1080, 0);
    CResizerLL records[4];
    testing::internal::CaptureStdout();
    // Both streams are captured and joined, so the count does not depend on which one carries the
    // message.
    testing::internal::CaptureStderr();
    // Five fields with two resizers make ten calculations with the bad reference, which together
    // may print one line.
    for (int field = 0; field < 5; ++field)
        ASSERT_EQ(m.halCalc(records, 4, &bad), 2);
    // The good field in between ends the error state; only then does the next bad field count as a
    // change and print the second line.
    m.halCalc(records, 4, &kHD);
    m.halCalc(records, 4, &bad);
    const std::string out =
        testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    size_t n = 0;
    for (size_t at = out.find("Error: Invalid Reference Signal for 4x3!"); at != std::string::npos;
         at = out.find("Error: Invalid Reference Signal for 4x3!", at + 1))
        ++n;
    EXPECT_EQ(n, 2u) << out;
    // The fallback adjustments stay in force.
    EXPECT_FLOAT_EQ(records[0].mCrop[2], 3 - 0.01f);
}

// The pass walks a list of the slots in use: after every registration and
// release (keyers and backgrounds, several M/Es, a payload without frills,
// a global record, a slot taken twice) its records are, in order and field
// by field, those of every slot asked in turn.
TEST(ResizerMgr, ThePassGivesEverySlotInUseInOrderAfterEveryRegistrationAndRelease) {
    CResizerMgr m;
    // Each resizer gets its own X, so a record worked out from the wrong one shows in its
    // transform.
    Resizer r[6];
    for (int i = 0; i < 6; ++i)
        r[i].info.mLocation = CVectorF3(static_cast<float>(i), 0, 1);
    CTETransformInfo global;
    global.mLocation = CVectorF3(0.5f, 0, 1);
    auto payload = [&](int i, int me, int kind, int number) {
        CResizerPayload p = r[i].payload(static_cast<ePhysicalMEId>(me), number);
        p.mResizerKind = kind;
        p.mBkgdId = p.mPartitionId = number;
        return p;
    };
    // A resizer of -1 registers the global record and -2 a payload without frills. A release
    // ignores the field and goes by M/E, kind and number.
    struct Step {
        bool release;
        int resizer, me, kind, number;
    };
    const int K = CResizerPayload::kKeyer, B = CResizerPayload::kBkgd;
    // The number of slots in use runs 1, 2, 3, 4, 5, 5, 4, 4, 3, 2, 3, 2, 2, 1, 0. The global adds
    // no record, taking a slot again keeps the count, and the second release of the same slot must
    // change nothing.
    const Step steps[] = {
        {false, 0, 4, K, 3}, {false, 1, 0, B, 5}, {false, 2, 4, B, 0}, {false, 3, 0, K, 1},
        {false, 4, 8, K, 5}, {false, -1, 4, CResizerPayload::kGlobal, 0},
        {true, 0, 4, K, 3},  {false, 5, 0, K, 1},  {false, -2, 0, B, 5}, {true, 0, 8, K, 5},
        {false, 0, 8, K, 0}, {true, 0, 0, K, 1},   {true, 0, 0, K, 1},   {true, 0, 4, B, 0},
        {true, 0, 8, K, 0},
    };
    // The reference result: asks for each slot in turn, by M/E, then keyers before backgrounds,
    // then number. After the fifth step this gives M/E 0 keyer 1, M/E 0 background 5, M/E 4 keyer
    // 3, M/E 4 background 0 and M/E 8 keyer 5, though they were registered in another order.
    auto expected = [&](CResizerLL (&out)[16]) {
        int n = 0;
        for (int me = 0; me < kNumPhysicalMEIds; ++me)
            for (int kind : {K, B})
                for (int s = 0; s < CResizerMgr::kNumSlots; ++s) {
                    CResizerPayload p;
                    // An empty slot is skipped and takes no place in the output.
                    if (!m.getPayload(static_cast<ePhysicalMEId>(me), kind, s, p))
                        continue;
                    CResizerLL& rec = out[n++];
                    const CResizerMgr::Video v = kHD.read();
                    EXPECT_TRUE(m.computeResizerLLFromPayload(p, rec, v));
                    rec.mME = static_cast<ePhysicalMEId>(me);
                    rec.mKind = kind;
                    // The number goes into the field of its own kind and the other one is 0, which
                    // the comparison below relies on.
                    rec.mKeyer = kind == K ? s : 0;
                    rec.mBkgd = kind == B ? s : 0;
                }
        return n;
    };
    for (const Step& step : steps) {
        if (step.release) {
            m.unregisterResizerPayload(static_cast<ePhysicalMEId>(step.me), step.kind, step.number);
        } else if (step.resizer == -1) {
            CResizerPayload g;
            g.mPhysMEId = static_cast<ePhysicalMEId>(step.me);
            g.mResizerKind = CResizerPayload::kGlobal;
            g.mPartitionId = step.number;
            g.mpPrimaryTransInfo = &global;
            ASSERT_TRUE(m.registerResizerPayload(&g));
        } else if (step.resizer == -2) {
            // A payload without frills empties the slot it lands on.
            CResizerPayload p = payload(0, step.me, step.kind, step.number);
            p.mpFrills = nullptr;
            ASSERT_TRUE(m.registerResizerPayload(&p));
        } else {
            CResizerPayload p = payload(step.resizer, step.me, step.kind, step.number);
            ASSERT_TRUE(m.registerResizerPayload(&p));
        }
        CResizerLL want[16], got[16];
        const int n = expected(want);
        // Stops the test on a wrong count, as the loop below would otherwise compare records that
        // were not written.
        ASSERT_EQ(m.halCalc(got, 16, &kHD), n);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(got[i].mME, want[i].mME) << i;
            EXPECT_EQ(got[i].mKind, want[i].mKind) << i;
            EXPECT_EQ(got[i].mKeyer, want[i].mKeyer) << i;
            EXPECT_EQ(got[i].mBkgd, want[i].mBkgd) << i;
            // Compared exactly, because both sides must come from the same calculation on the same
            // input.
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(got[i].mTransform[k], want[i].mTransform[k]) << i << " " << k;
        }
        // At most max records, the first ones in order.
        if (n > 1) {
            CResizerLL few[16];
            // With room for one record fewer, the pass has to drop the last one and leave those
            // before it in place.
            ASSERT_EQ(m.halCalc(few, n - 1, &kHD), n - 1);
            EXPECT_EQ(few[n - 2].mME, want[n - 2].mME);
            EXPECT_EQ(few[n - 2].mKind, want[n - 2].mKind);
        }
    }
}

}  // namespace resizer_mgr_test
