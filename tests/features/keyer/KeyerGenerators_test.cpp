/*
 * Sets distinct values on one keyer's generator blocks, saves them to a state record, streams that
 * through an XML document into a second record, and loads a keyer with another ID from it. The
 * final checks read only the second keyer, so a value lost at any step shows there.
 */
#include "features/keyer/KeyerGenerators.h"

#include <gtest/gtest.h>

#include "features/wipe/GeneratorTestDoc.h"
#include "features/wipe/KeyerState.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"

namespace keyer_generators_test {

using generator_test_doc::Doc;

namespace {

CDeviceID keyerDid(int k) {
    return CDeviceID(kLogicalME1, static_cast<KeyerIDType>(k), static_cast<eEMemLevel>(0));
}

// Addresses the message to the block's own device ID, so one helper serves both masks.
void setState(CFeatureBase& block, unsigned short pid, short v) {
    CPISetData s(static_cast<PIDType>(pid), block.getDevice().getID(), kCpl2Absolute, false);
    s.setVal(v);
    block.setAbs(s);
}

}  // namespace

// A key state record keeps the masks, box, preset pattern and simple wipes
// of one keyer, with the mask sources and border kind, through its file
// form into another keyer.
TEST(KeyerGenerators, SourceMemoryCarriesTheBlocks) {
    CKeyerGenerators from(keyerDid(0), SuiteIDType{}, nullptr, nullptr);
    setState(from.forceMask(), kPIDMaskGenSource, 4);
    setState(from.inhibitMask(), kPIDMaskGenSource, 5);
    from.borderline().setBorderlineType(2);
    from.simpleWipe(1).loadWipeState([] {
        CSimpleWipeState s;
        s.mPattern = 12;
        return s;
    }());
    CPISetData move(static_cast<PIDType>(kPIDBoxGenHorzPositioner), keyerDid(0).getID(),
                    kCpl2Absolute, false);
    move.setVal(2.0f);
    from.box().setAbs(move);
    CPstPttnState pattern;
    pattern.mSource = 7;
    from.presetPattern().loadPstPttnUniqueState(pattern);

    CKeyerState state;
    // Must follow every set above, since the record is filled here.
    from.saveState(state);
    Doc d;
    d.root << static_cast<CFileOpsSaveLoadXmlIF&>(state);
    // A separate record, so what it passes on was read from the document, not left over from the
    // save.
    CKeyerState back;
    d.root >> static_cast<CFileOpsSaveLoadXmlIF&>(back);

    CKeyerGenerators to(keyerDid(1), SuiteIDType{}, nullptr, nullptr);
    to.loadState(back);
    EXPECT_EQ(to.forceMask().getMaskSource(), 4);
    // The test never sets this flag; it is expected on with source 4.
    EXPECT_TRUE(to.forceMask().hcMaskGenSourceOnVal());
    EXPECT_EQ(to.inhibitMask().getMaskSource(), 5);
    EXPECT_EQ(to.borderline().getBorderlineType(), 2);
    EXPECT_EQ(to.simpleWipe(1).hcPatternVal(), 12);
    // Wipe 0 was never loaded with a pattern, so 12 here would mean the two wipes were mixed up.
    EXPECT_EQ(to.simpleWipe(0).hcPatternVal(), 37);
    // Only the positioner was set, to 2.0; the left edge is checked as well.
    EXPECT_FLOAT_EQ(to.box().hcLeftVal(), -1.0f);
    EXPECT_FLOAT_EQ(to.box().getHorzPositioner(), 2.0f);
    EXPECT_EQ(to.presetPattern().hcSourceVal(), 7);
}

}  // namespace keyer_generators_test
