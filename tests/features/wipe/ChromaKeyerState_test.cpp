/*
 * Parses a small record holding a primary suppression section but no secondary one, then loads it
 * into two states, one through doLoad and one through doCopySwapLoad, to pin how each form treats
 * the absent section.
 */
#include "features/wipe/ChromaKeyerState.h"

#include <gtest/gtest.h>

#include <sstream>

#include "fileops/xml/FileOpsSystemInfo.h"
#include "fileops/xml/XmlNode.h"

namespace chroma_keyer_state_test {

// Without its "Secondary" section the secondary block keeps its values in a
// non-volatile file form, but takes its defaults in the copy/swap form.
TEST(ChromaKeyerStateCopySwap, AMissingSuppressionSectionGivesItsDefaults) {
    CXmlDoc doc;
    std::ostringstream messages;
    ASSERT_TRUE(doc.parseDocument(
        "<Root><param name=\"CrKey_ShadowOn\" datatype=\"adtParam\">true</param>"
        "<PriSecState ID=\"Primary\" nType=\"obj\"><param name=\"PriSec_SupChroma\" "
        "datatype=\"adtParam\">1.5</param></PriSecState></Root>",
        messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    // The classification is a global setting, so it is set before either load.
    gFileOpsSystemInfo.setFileClassification(0);

    CChromaKeyerState file;
    // 0.3 is neither the default of 0.6 nor the primary's 1.5, so a kept value cannot be mistaken
    // for a default or for the other section's.
    file.mSecondarySuppression.mSuppressChroma = 0.3f;
    file.doLoad(root);
    EXPECT_FLOAT_EQ(file.mPrimarySuppression.mSuppressChroma.hcGetVal(), 1.5f);
    EXPECT_FLOAT_EQ(file.mSecondarySuppression.mSuppressChroma.hcGetVal(), 0.3f);

    CChromaKeyerState copy;
    copy.mSecondarySuppression.mSuppressChroma = 0.3f;
    copy.doCopySwapLoad(root);
    EXPECT_TRUE(copy.mCKShadowOn.hcGetVal());
    EXPECT_FLOAT_EQ(copy.mPrimarySuppression.mSuppressChroma.hcGetVal(), 1.5f);
    EXPECT_FLOAT_EQ(copy.mSecondarySuppression.mSuppressChroma.hcGetVal(), 0.6f);
}

}  // namespace chroma_keyer_state_test
