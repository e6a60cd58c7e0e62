/*
 * Checks the XML form of a video processing record by saving it, parsing the printed text into a
 * second document and loading that into another record. Fields equal to their defaults are left
 * out on save and come back as defaults on load, so a short file still sets the whole record. The
 * last test covers the diff and debug texts, reset and copying.
 */
#include "features/keyer/VideoProcState.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "KeyerTestDoc.h"
#include "api/cpi/ParamXml.h"

namespace video_proc_state_test {

TEST(VideoProcState, DefaultsWriteAnEmptySectionAndOneChangeOneElement) {
    CVideoProcState fresh;
    CKeyerTestDoc out;
    out.root << static_cast<CFileOpsSaveLoadXmlIF&>(fresh);
    EXPECT_EQ(out.text().find("param"), std::string::npos) << out.text();
    EXPECT_NE(out.text().find("VidProcState"), std::string::npos) << out.text();

    CVideoProcState changed;
    // Zero is not the default here, so it has to be written: a field is left out for matching its
    // default, not for being zero.
    changed.mWhiteLuma = 0.0f;
    CKeyerTestDoc one;
    one.root << static_cast<CFileOpsSaveLoadXmlIF&>(changed);
    const std::string text = one.text();
    EXPECT_NE(text.find("name=\"White_Luma\""), std::string::npos) << text;
    EXPECT_EQ(text.find("<param"), text.rfind("<param")) << "one element only: " << text;

    // Back into a record that held other values: the missing fields default.
    CKeyerTestDoc in(text);
    CVideoProcState loaded;
    // The saved text has no element for this gain, so the load must bring 1.7 back to 1.0.
    loaded.mCbGain = 1.7f;
    in.root >> static_cast<CFileOpsSaveLoadXmlIF&>(loaded);
    EXPECT_FLOAT_EQ(loaded.mWhiteLuma.hcGetVal(), 0.0f);
    EXPECT_FLOAT_EQ(loaded.mCbGain.hcGetVal(), 1.0f);
    std::string diffs;
    EXPECT_TRUE(loaded.diffText(changed, diffs)) << diffs;
}

TEST(VideoProcState, EveryFieldRoundTrips) {
    CVideoProcState a;
    a.mVideoProcEnable = true;
    a.mHueModInvert = true;
    // These fractions are exact in binary, so printing and parsing them loses nothing.
    a.mChromaGain = 1.25f;
    a.mCrOffset = -0.5f;
    a.mColorMode = 2;
    a.mWhiteSat = 0.75f;
    a.mSolarizeLevels = 3.0f;
    CKeyerTestDoc out;
    out.root << static_cast<CFileOpsSaveLoadXmlIF&>(a);
    CKeyerTestDoc in(out.text());
    CVideoProcState b;
    in.root >> static_cast<CFileOpsSaveLoadXmlIF&>(b);
    std::string diffs;
    EXPECT_TRUE(b.diffText(a, diffs)) << diffs;
    EXPECT_NE(out.text().find("White_Sat"), std::string::npos);
}

TEST(VideoProcState, NonFiniteFloatsInAFileGiveTheDefault) {
    // Cr_Gain follows the bad value in the same section, so reading 1.5 shows that the load
    // carries on past it.
    for (const char* bad : {"nan", "inf", "-inf"}) {
        CKeyerTestDoc in(std::string("<Root><VidProcState ID=\"1\">"
                                     "<param name=\"Cb_Gain\" datatype=\"adtParam\">") +
                         bad +
                         "</param><param name=\"Cr_Gain\" datatype=\"adtParam\">1.5</param>"
                         "</VidProcState></Root>");
        CVideoProcState s;
        in.root >> static_cast<CFileOpsSaveLoadXmlIF&>(s);
        EXPECT_FLOAT_EQ(s.mCbGain.hcGetVal(), 1.0f) << bad;
        EXPECT_FLOAT_EQ(s.mCrGain.hcGetVal(), 1.5f) << bad;
    }
}

TEST(VideoProcState, DiffsAndDebugPrint) {
    CVideoProcState a;
    CVideoProcState b;
    a.mColorMode = 2;
    a.mPixelatorEnable = true;
    std::string diffs;
    EXPECT_FALSE(a.diffText(b, diffs));
    EXPECT_EQ(diffs,
              " mColorMode      : 2 != 0\n"
              " mPixelatorEnable: true != false\n");

    a.setDefault();
    // Emptied so that the check below sees only what this comparison writes, not the two lines
    // from before.
    diffs.clear();
    EXPECT_TRUE(a.diffText(CVideoProcState(), diffs));
    EXPECT_EQ(diffs, "");

    const std::string debug = CVideoProcState().debugText();
    size_t lines = 0;
    for (char c : debug)
        lines += c == '\n';
    EXPECT_EQ(lines, 8u) << debug;
    // The expected last line is 27 characters with its newline, so a match at size minus 27 means
    // nothing follows it.
    EXPECT_EQ(debug.rfind(" mPseudoColorEnable: false\n"), debug.size() - 27) << debug;

    CVideoProcState copy;
    copy = a;
    copy.mLumaGain = 1.5f;
    CVideoProcState second(copy);
    EXPECT_FLOAT_EQ(second.mLumaGain.hcGetVal(), 1.5f);
    // The tag must survive an assignment and then a copy construction, along with the value.
    EXPECT_EQ(second.mLumaGain.getTag(), "Luma_Gain");
}

}  // namespace video_proc_state_test
