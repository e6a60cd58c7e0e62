#include "features/wipe/FrFeatureMaskGen.h"

#include <gtest/gtest.h>

#include "features/wipe/FrFPresetPattern.h"
#include "features/wipe/GeneratorStates.h"
#include "features/wipe/GeneratorTestDoc.h"
#include "fileops/xml/CopySwapRecords.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"

namespace mask_gen_test {

using generator_test_doc::Bound;
using generator_test_doc::Doc;
using generator_test_doc::request;

namespace {

CDeviceID maskDid(int m) {
    return CDeviceID(
        CDeviceID(kLogicalME1, static_cast<KeyerIDType>(0), static_cast<eEMemLevel>(0)),
        static_cast<MaskIDType>(m));
}

// The source takes a state, source on a boolean.
short set(CFrFeatureMaskGen& m, unsigned short pid, short v) {
    CPISetData s(static_cast<PIDType>(pid), m.getDevice().getID(), kCpl2Absolute, false);
    if (pid == kPIDMaskGenSourceOn)
        s.setVal(CBoolean(v != 0));
    else
        s.setVal(v);
    return m.setAbs(s);
}

}  // namespace

// A source switches its mask on, none switches it off; off remembers the
// source and on brings it back; a new block's first source is the keyer
// wipe.
TEST(FrFeatureMaskGen, TheSourceAndItsOnFlagFollowEachOther) {
    CFrFeatureMaskGen fresh(maskDid(0), SuiteIDType{}, nullptr, nullptr);
    set(fresh, kPIDMaskGenSourceOn, 1);
    EXPECT_EQ(fresh.getMaskSource(), kMaskGenSourceKeyerWipe);

    CFrFeatureMaskGen m(maskDid(1), SuiteIDType{}, nullptr, nullptr);
    set(m, kPIDMaskGenSource, 5);
    EXPECT_TRUE(m.hcMaskGenSourceOnVal());
    set(m, kPIDMaskGenSource, 0);
    EXPECT_FALSE(m.hcMaskGenSourceOnVal());
    set(m, kPIDMaskGenSource, 4);
    set(m, kPIDMaskGenSourceOn, 0);
    EXPECT_EQ(m.getMaskSource(), 0);
    EXPECT_EQ(m.getRememberedSource(), 4);
    set(m, kPIDMaskGenSourceOn, 1);
    EXPECT_EQ(m.getMaskSource(), 4);
    // With the source off the hardware reads none, whatever is held.
    m.setMaskSource(6);
    set(m, kPIDMaskGenSourceOn, 0);
    m.setMaskSource(6);
    EXPECT_EQ(m.hcMaskGenSourceVal(), kMaskGenSourceNone);
    EXPECT_EQ(m.getMaskSource(), 6);
}

// A file of another system numbered the wipe sources apart.
TEST(FrFeatureMaskGen, SourcesOfAnotherSystemAreRemapped) {
    struct Case {
        short stored, other, own;
    };
    const Case cases[] = {{1, 3, 1}, {7, 3, 7}, {2, 9, 2}, {8, 9, 8}, {4, 4, 4}, {5, 5, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(remapStagingSource(c.stored, kFileSystemUnknown), c.other) << c.stored;
        EXPECT_EQ(remapStagingSource(c.stored, kFileSystemVorquilla), c.own) << c.stored;
        EXPECT_EQ(CFrFPresetPattern::remapPstPttnSource(kFileSystemUnknown, c.stored), c.other);
    }
}

// The wipe form resolves its action once, on load; the recall takes back
// exactly what the load stored.
TEST(FrFeatureMaskGen, TheWipeFormLoadsAndRecallsByOneRule) {
    struct Case {
        eCopySwapEntity reader, writer;
        uint16_t info;
        uint16_t action;  // as resolved, 0 none
        bool clip, gain, rest;
    };
    constexpr eCopySwapEntity S = kCopySwapSource;
    constexpr eCopySwapEntity D = kCopySwapDestination;
    const Case cases[] = {
        {D, S, 0x12, 0x10, true, true, true},    // the other side's 0x10: everything
        {D, S, 0x52, 0x50, true, true, false},   // 0x50: clip and gain
        {D, S, 0x82, 0x80, false, true, false},  // 0x80: gain
        {D, D, 0xA2, 0x10, true, true, true},    // own 0xA0 of type 2 becomes 0x10
        {D, D, 0x52, 0xA0, true, true, true},    // own other action becomes 0xA0
        {D, S, 0x32, 0, false, false, false},    // 0x30 is no mask action
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.reader << " " << c.writer << " 0x" << std::hex << c.info);
        Bound<CFrFeatureMaskGen> from(maskDid(0), SuiteIDType{}, nullptr, nullptr);
        Bound<CFrFeatureMaskGen> to(maskDid(1), SuiteIDType{}, nullptr, nullptr);
        CMaskState state;
        state.mClip = 1.2f;
        state.mGain = 0.7f;
        state.mOpacity = 0.4f;
        state.mInvert = true;
        state.mMaskOn = true;
        from.b.loadMaskState(state);
        from.b.setMaskSource(4);
        Doc d;
        d.forSave();
        from.b.setCopySwapInfo(request(22, c.writer, 4, c.info));
        from.b.doCopySwapSave(d.root);
        d.forLoad();
        to.b.setCopySwapInfo(request(23, c.reader, 4, c.info));
        to.b.doCopySwapLoad(d.root);
        EXPECT_EQ(to.b.getLoadedWipeAction(), c.action);
        to.b.doCopySwapRecall(CKfCellID::mCopySwapReg);
        EXPECT_FLOAT_EQ(to.b.hcMaskGenClipVal(), c.clip ? 1.2f : 0.5f);
        EXPECT_FLOAT_EQ(to.b.hcMaskGenGainVal(), c.gain ? 0.7f : 0.0f);
        EXPECT_FLOAT_EQ(to.b.hcMaskGenOpacityVal(), c.rest ? 0.4f : 1.0f);
        EXPECT_EQ(to.b.hcMaskGenInvertOnVal(), c.rest);
        EXPECT_EQ(to.b.hcMaskGenSourceOnVal(), c.rest);
        EXPECT_EQ(to.b.getMaskSource(), c.rest ? 4 : 0);
    }
}

}  // namespace mask_gen_test
