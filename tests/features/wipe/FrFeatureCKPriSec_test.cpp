/*
 * Checks the chroma keyer's suppression settings at two levels: the feature blocks, which limit,
 * wrap and invert values as they are set or loaded, and the state record, which is written to a
 * document and read back. The primary and secondary blocks share their code and differ by the type
 * in their device ID. The record tests work without any feature object.
 */
#include "features/wipe/FrFeatureCKPriSec.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>

#include "features/wipe/ChromaKeyerState.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"

namespace ck_pri_sec_test {

namespace {

// Type 0 gives the primary block and type 1 the secondary, both on the same keyer.
CDeviceID blockDid(int type) {
    return CDeviceID(kLogicalME1, static_cast<KeyerIDType>(2), static_cast<CKPriSecType>(type));
}

}  // namespace

TEST(FrFeatureCKPriSec, TheSecondaryLimitsItsChromaAndTheSelectivityIsInverted) {
    CFrFeatureCKPriSec primary(blockDid(0), kSuite1, nullptr, nullptr);
    CFrFeatureCKPriSec secondary(blockDid(1), kSuite1, nullptr, nullptr);
    EXPECT_FLOAT_EQ(secondary.hcSuppressChromaVal(), 0.5f) << "starts within its own maximum";
    primary.hcSetSuppressChromaVal(1.8f);
    secondary.hcSetSuppressChromaVal(1.8f);
    EXPECT_FLOAT_EQ(primary.hcSuppressChromaVal(), 1.8f);
    EXPECT_FLOAT_EQ(secondary.hcSuppressChromaVal(), 0.5f);

    EXPECT_FLOAT_EQ(primary.hcSuppressionSelectivityVal(), 0.8f);
    primary.hcSetSuppressionSelectivityVal(0.8f);
    CCKPriSecState state;
    primary.saveCKPriSecState(state);
    // The record holds one minus the block's value, so a selectivity of 0.8 is saved as 0.2.
    EXPECT_FLOAT_EQ(state.mSuppressionSelectivity.hcGetVal(), 0.2f);
    EXPECT_FLOAT_EQ(state.mSuppressionHue.hcGetVal(), 230.0f);

    // A record's chroma of 1.5 is held to the secondary's range; a NaN
    // leaves the value.
    state.mSuppressChroma = 1.5f;
    state.mSuppressLuma = std::numeric_limits<float>::quiet_NaN();
    secondary.loadCKPriSecState(state);
    // The state came from the primary, but the range applied on load is that of the block being
    // loaded: 1.5 would fit the primary and becomes 0.5 here.
    EXPECT_FLOAT_EQ(secondary.hcSuppressChromaVal(), 0.5f);
    // The secondary's luma was not set before the load, so 0.5 is its starting value, left in
    // place by the NaN.
    EXPECT_FLOAT_EQ(secondary.hcSuppressLumaVal(), 0.5f);
    // Hues wrap into 0 to 360.
    primary.hcSetSuppressionHueVal(370.0f);
    // 370 less one full turn of 360 is 10; a plain limit would have given 360.
    EXPECT_NEAR(primary.hcSuppressionHueVal(), 10.0f, 1e-4);
}

// The chroma keyer record writes each suppression block in a section of
// its own; reading gives back both, and a record at its defaults writes no
// value at all.
TEST(ChromaKeyerState, TheSuppressionRecordsRoundTripInTheirOwnSections) {
    CChromaKeyerState state;
    state.mPrimarySuppression.mSuppressChroma = 1.5f;
    state.mSecondarySuppression.mSuppressChroma = 0.3f;
    state.mCKShadowOn = true;
    CXmlDoc doc;
    std::ostringstream messages;
    ASSERT_TRUE(doc.createDocument("Root", messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    root << static_cast<CFileOpsSaveLoadXmlIF&>(state);
    const std::string text = doc.toString();
    const size_t primary = text.find("Primary");
    const size_t secondary = text.find("Secondary");
    ASSERT_NE(primary, std::string::npos) << text;
    ASSERT_NE(secondary, std::string::npos) << text;
    // Both blocks write the same parameter name, so its position relative to the section names is
    // what tells the two apart.
    const size_t first = text.find("PriSec_SupChroma");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_GT(first, primary);
    EXPECT_GT(text.find("PriSec_SupChroma", first + 1), secondary) << text;

    CChromaKeyerState back;
    // 0.1 differs both from the 0.3 that was written and from the default of 0.6, so the check
    // below can pass only if the section was really read.
    back.mSecondarySuppression.mSuppressChroma = 0.1f;
    root >> static_cast<CFileOpsSaveLoadXmlIF&>(back);
    EXPECT_FLOAT_EQ(back.mPrimarySuppression.mSuppressChroma.hcGetVal(), 1.5f);
    EXPECT_FLOAT_EQ(back.mSecondarySuppression.mSuppressChroma.hcGetVal(), 0.3f);
    EXPECT_TRUE(back.mCKShadowOn.hcGetVal());

    back.setDefault();
    EXPECT_FLOAT_EQ(back.mPrimarySuppression.mSuppressChroma.hcGetVal(), 0.6f);
    EXPECT_FLOAT_EQ(back.mSecondarySuppression.mSuppressionHue.hcGetVal(), 230.0f);
    EXPECT_FALSE(back.mCKShadowOn.hcGetVal());
    CXmlDoc empty;
    ASSERT_TRUE(empty.createDocument("Root", messages));
    XMLNode emptyRoot(empty);
    ASSERT_TRUE(empty.getRootNode(emptyRoot));
    // The state was just reset, so saving it has to leave out the values of both suppression
    // blocks and the shadow flag.
    emptyRoot << static_cast<CFileOpsSaveLoadXmlIF&>(back);
    EXPECT_EQ(empty.toString().find("PriSec_"), std::string::npos) << empty.toString();
    EXPECT_EQ(empty.toString().find("CrKey_"), std::string::npos) << empty.toString();
}

}  // namespace ck_pri_sec_test
