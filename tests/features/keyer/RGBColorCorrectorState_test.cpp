/*
 * Checks that a colour corrector record saves just the fields that differ from their defaults, and
 * that a load resets the fields its XML leaves out. Each save or load gets its own CKeyerTestDoc,
 * so the text searched holds one record. Comparison, printing and copying are covered last, with
 * diffText deciding whether two records are equal.
 */
#include "features/keyer/RGBColorCorrectorState.h"

#include <gtest/gtest.h>

#include <string>

#include "KeyerTestDoc.h"

namespace rgb_color_corrector_state_test {

TEST(RGBColorCorrectorState, DefaultsWriteAnEmptySectionAndOneChangeOneElement) {
    CRGBColorCorrectorState fresh;
    CKeyerTestDoc out;
    out.root << static_cast<CFileOpsSaveLoadXmlIF&>(fresh);
    EXPECT_NE(out.text().find("RgbColorCorrectState"), std::string::npos) << out.text();
    EXPECT_EQ(out.text().find("param"), std::string::npos) << out.text();

    CRGBColorCorrectorState one;
    one.mRGBColorCorrectorRedGain = 1.25f;
    CKeyerTestDoc single;
    single.root << static_cast<CFileOpsSaveLoadXmlIF&>(one);
    const std::string text = single.text();
    EXPECT_NE(text.find("<param name=\"Red_Gain\" datatype=\"adtParam\">1.25</param>"),
              std::string::npos)
        << text;
    // One position for the first and last match means a single element. The check above must pass
    // too, since two failed searches would also be equal.
    EXPECT_EQ(text.find("<param"), text.rfind("<param")) << text;
}

TEST(RGBColorCorrectorState, LoadGivesDefaultsForWhatIsMissingAndKeepsOutOfRangeValues) {
    CKeyerTestDoc in(
        "<Root><RgbColorCorrectState ID=\"1\">"
        "<param name=\"Blue_Gain\" datatype=\"adtParam\">0.5</param>"
        "<param name=\"Red_Lift\" datatype=\"adtParam\">nan</param>"
        "<param name=\"Green_Gain\" datatype=\"adtParam\">3.0</param>"
        "<param name=\"Blue_HW_Enable\" datatype=\"adtParam\">true</param>"
        "</RgbColorCorrectState></Root>");
    CRGBColorCorrectorState s;
    // Both fields start off their defaults so that the load has to write them: the gain, absent
    // from the XML, goes from 1.7 to 1.0, and the lift from 0.3 to 0.
    s.mRGBColorCorrectorRedGain = 1.7f;
    s.mRGBColorCorrectorRedLift = 0.3f;
    in.root >> static_cast<CFileOpsSaveLoadXmlIF&>(s);
    EXPECT_FLOAT_EQ(s.mRGBColorCorrectorBlueGain.hcGetVal(), 0.5f);
    EXPECT_FLOAT_EQ(s.mRGBColorCorrectorRedGain.hcGetVal(), 1.0f);
    EXPECT_FLOAT_EQ(s.mRGBColorCorrectorRedLift.hcGetVal(), 0.0f) << "a NaN gives the default";
    EXPECT_FLOAT_EQ(s.mRGBColorCorrectorGreenGain.hcGetVal(), 3.0f) << "no range in the record";
    EXPECT_TRUE(s.mRGBColorCorrectorBlueHardwareEnable.hcGetVal());
}

TEST(RGBColorCorrectorState, DiffsInFieldOrderAndTheDebugPrint) {
    CRGBColorCorrectorState a;
    CRGBColorCorrectorState b;
    std::string lines;
    EXPECT_TRUE(a.diffText(b, lines));
    EXPECT_EQ(lines, "");
    a.mRGBColorCorrectorGreenHardwareEnable = true;
    a.mRGBColorCorrectorRedLift = 0.25f;
    EXPECT_FALSE(a.diffText(b, lines));
    // The enable was set first but is listed second, so the order follows the record and not the
    // assignments.
    EXPECT_EQ(lines,
              " mRGBColorCorrectorRedLift: 0.25 != 0\n"
              " mRGBColorCorrectorGreenHardwareEnable: true != false\n");

    const std::string debug = b.debugText();
    EXPECT_EQ(debug.find("  mRGBColorCorrectorRedGain:   1  mRGBColorCorrectorRedLift:   0"), 0u)
        << debug;
    size_t n = 0;
    for (char c : debug)
        n += c == '\n';
    EXPECT_EQ(n, 4u);

    // The copy starts with both of a's changes, so matching the untouched b shows that setDefault
    // cleared them.
    CRGBColorCorrectorState c(a);
    c.setDefault();
    EXPECT_TRUE(c.diffText(b, lines));
    CRGBColorCorrectorState d;
    d = a;
    EXPECT_TRUE(d.diffText(a, lines));
}

}  // namespace rgb_color_corrector_state_test
