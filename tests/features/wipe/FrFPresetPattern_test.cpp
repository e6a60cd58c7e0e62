/*
 * Checks a new preset pattern's values and what a copy/swap carries from one keyer's pattern to
 * another's. The source is filled with values away from their defaults, saved into a document and
 * loaded into a fresh destination, and a recall then makes the loaded values current. A value that
 * was not carried therefore still shows its default.
 */
#include "features/wipe/FrFPresetPattern.h"

#include <gtest/gtest.h>

#include "features/wipe/FrFeatureMaskGen.h"
#include "features/wipe/GeneratorStates.h"
#include "features/wipe/GeneratorTestDoc.h"
#include "fileops/xml/CopySwapRecords.h"
#include "ids/DeviceID.h"

namespace preset_pattern_test {

using generator_test_doc::Bound;
using generator_test_doc::Doc;
using generator_test_doc::request;

namespace {

CDeviceID keyerDid(int k) {
    return CDeviceID(kLogicalME1, static_cast<KeyerIDType>(k), static_cast<eEMemLevel>(0));
}

struct NoSoftness : CFrMaskGenSoftnessIF {
    void zeroSoftness() override {}
};

// The pattern is constructed from masks, so masks has to stay declared ahead of it: members are
// initialised in declaration order.
struct Pattern {
    explicit Pattern(int k) : p(keyerDid(k), SuiteIDType{}, nullptr, masks, masks, nullptr) {}
    NoSoftness masks;
    Bound<CFrFPresetPattern> p;
};

// A pattern with every value away from its default.
CPstPttnState changed() {
    CPstPttnState s;
    s.mSource = 5;
    s.mSize = 1.5f;
    s.mSoftness = 0.4f;
    s.mSoftnessOn = true;
    s.mDirection = 1;
    s.mBorderOn = true;
    s.mBorderWidth = 0.3f;
    s.mBorderOffset = 0.2f;
    s.mBorderOpacity = 0.5f;
    s.mBorderSoftnessSymmetry = -0.5f;
    return s;
}

}  // namespace

TEST(FrFPresetPattern, ANewPatternsValues) {
    Pattern pat(0);
    const CFrFPresetPattern& p = pat.p.b;
    EXPECT_EQ(p.hcSourceVal(), 3);
    EXPECT_FLOAT_EQ(p.hcSizeVal(), 0.5f);
    EXPECT_FLOAT_EQ(p.hcSoftnessVal(), 0.0f);
    EXPECT_FALSE(p.hcSoftnessOnVal());
    EXPECT_EQ(p.hcDirectionVal(), 0);
    EXPECT_FALSE(p.hcBorderOnVal());
    EXPECT_FLOAT_EQ(p.hcBorderWidthVal(), 0.1f);
    EXPECT_FLOAT_EQ(p.hcBorderOpacityVal(), 1.0f);
    EXPECT_FLOAT_EQ(p.hcBorderOffsetVal(), 0.0f);
}

// The wipe form resolves its action once, on load, and the recall takes
// back what the load stored; a keyer copy/swap carries all ten values.
TEST(FrFPresetPattern, CopySwapLoadsAndRecallsByOneRule) {
    // The last three flags say which values should arrive: source, size and softness together, the
    // border's on and width, and the direction.
    struct Case {
        short loadType;
        eCopySwapEntity reader, writer;
        uint16_t info;
        uint16_t action;
        bool sizeGroup, border, direction;
    };
    constexpr eCopySwapEntity S = kCopySwapSource;
    constexpr eCopySwapEntity D = kCopySwapDestination;
    const Case cases[] = {
        {23, D, S, 0x21, 0x20, true, false, false},  // source, size, softness
        {23, D, S, 0x91, 0x90, true, true, true},    // and the border's on and width
        {23, D, D, 0xA1, 0x40, true, true, true},    // own 0xA0 of type 1: everything
        {23, D, D, 0x21, 0xA0, true, true, true},    // own other action becomes 0xA0
        {23, D, S, 0x31, 0, false, false, false},    // 0x30: nothing
        {21, D, S, 0, 0, true, true, true},          // a keyer copy/swap: everything
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.loadType << " " << c.reader << " 0x" << std::hex << c.info);
        // Two different keyers are used so that the destination starts from the factory values,
        // such as source 3 and size 0.5.
        Pattern from(0);
        Pattern to(1);
        from.p.b.loadPstPttnUniqueState(changed());
        Doc d;
        d.forSave();
        // The save's type is one below the load's: 22 goes with a load of 23, and 20 with a load
        // of 21.
        from.p.b.setCopySwapInfo(request(static_cast<short>(c.loadType - 1), c.writer, 5, c.info));
        from.p.b.doCopySwapSave(d.root);
        d.forLoad();
        to.p.b.setCopySwapInfo(request(c.loadType, c.reader, 5, c.info));
        to.p.b.doCopySwapLoad(d.root);
        // The two forms are recalled differently. For type 23 the recall works from the action
        // resolved on load, which is why that action is checked first; type 21 uses the ordinary
        // register recall.
        if (c.loadType == 23) {
            EXPECT_EQ(to.p.b.getLoadedWipeAction(), c.action);
            to.p.b.doCopySwapRecall(CKfCellID::mCopySwapReg);
        } else {
            to.p.b.recallRegister(CKfCellID::mCopySwapReg);
        }
        const CFrFPresetPattern& p = to.p.b;
        // In the first row 0x21 resolves to 0x20, so source 5, size 1.5 and softness 0.4 arrive
        // while the border stays off with its width at 0.1.
        EXPECT_EQ(p.hcSourceVal(), c.sizeGroup ? 5 : 3);
        EXPECT_FLOAT_EQ(p.hcSizeVal(), c.sizeGroup ? 1.5f : 0.5f);
        EXPECT_FLOAT_EQ(p.hcSoftnessVal(), c.sizeGroup ? 0.4f : 0.0f);
        EXPECT_EQ(p.hcBorderOnVal(), c.border);
        EXPECT_FLOAT_EQ(p.hcBorderWidthVal(), c.border ? 0.3f : 0.1f);
        EXPECT_EQ(p.hcDirectionVal(), c.direction ? 1 : 0);
        // The opacity is not part of the border pair: the 0x90 row carries the border's on and
        // width but leaves the opacity at 1.0.
        const bool all = c.action == 0x40 || c.action == 0xA0 || c.loadType == 21;
        EXPECT_FLOAT_EQ(p.hcBorderOpacityVal(), all ? 0.5f : 1.0f);
    }
}

}  // namespace preset_pattern_test
