/*
 * Checks that a keyer state survives being written to an XML document and read back in two
 * layouts: the file form, reached by casting the state to CFileOpsSaveLoadXmlIF, and the copy/swap
 * form, reached by wrapping it in a CopySwap with an ID and a request. The round-trip tests set
 * values away from the defaults, stream the state into the root node of a Doc and load a second
 * state from it. What a load does about a missing section depends on the global file
 * classification in gFileOpsSystemInfo, so tests that change it put it back. The rest covers the
 * printed text, the differences and the reset.
 */
#include "features/wipe/KeyerState.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/FileOpsSystemInfo.h"
#include "fileops/xml/XmlNode.h"

namespace keyer_state_test {

namespace {

// Holds a document with its root node, either newly created with a Root element or parsed from the
// text a test gives. A failure to parse shows up as a test failure that prints the text.
struct Doc {
    explicit Doc(const std::string& text = "") {
        std::ostringstream messages;
        if (text.empty())
            EXPECT_TRUE(doc.createDocument("Root", messages));
        else
            EXPECT_TRUE(doc.parseDocument(text, messages)) << text;
        EXPECT_TRUE(doc.getRootNode(root));
    }
    CXmlDoc doc;
    // Bound to doc, so it must stay declared after it: members are initialised in declaration
    // order.
    XMLNode root{doc};
};

// Writes a state into a document of its own and gives the text, which lets a test compare whole
// records as strings instead of field by field.
std::string fileForm(CKeyerState& state) {
    Doc d;
    d.root << static_cast<CFileOpsSaveLoadXmlIF&>(state);
    return d.doc.toString();
}

}  // namespace

TEST(KeyerState, DefaultsWriteAnEmptySectionAndSetDefaultIsTheTable) {
    CKeyerState state;
    const std::string text = fileForm(state);
    // The section and its sub-sections are written even for a fresh state, but no parameter named
    // Keyer_ is: the record's own values are left out while they are at their defaults.
    EXPECT_NE(text.find("<KeyerState ID=\"1\" nType=\"obj\">"), std::string::npos) << text;
    EXPECT_EQ(text.find("Keyer_"), std::string::npos) << text;
    EXPECT_NE(text.find("ID=\"SavedKeyState\""), std::string::npos) << text;

    state.set_mOpacity(0.25f);
    state.set_mKeyerMode(4);
    // Writes into the same block that mSavedKeyState names, so the reset has to bring this gain
    // from 1.75 back to 1.
    state.getModeMemObj(1).mGain = 1.75f;
    EXPECT_EQ(&state.getModeMemObj(0), &state.getModeMemObj(4)) << "one key-mode block";
    state.setDefault();
    EXPECT_EQ(state.get_mOpacity(), 1.0f);
    EXPECT_EQ(state.get_mKeyerMode(), 0);
    // The default here is 2, so a reset that merely zeroed the record would fail.
    EXPECT_EQ(state.get_mShapingMode(), 2);
    EXPECT_EQ(state.mSavedKeyState.mGain.hcGetVal(), 1.0f);
}

// Super add and a seven-digit float come back from the file form exactly.
TEST(KeyerState, TheFileFormKeepsSuperAddAndEveryFloatDigit) {
    CKeyerState state;
    state.set_SuperAdd(true);
    state.set_mKeyerMode(3);
    // Seven significant digits, one more than a stream prints by default. Written as 0.123457 the
    // value would come back as another float and the exact comparison below would fail.
    state.getModeMemObj(3).mOffset = 0.1234567f;
    state.mChromaKeyUniqueState.mCKShadowOn = true;
    Doc d;
    d.root << static_cast<CFileOpsSaveLoadXmlIF&>(state);
    CKeyerState back;
    d.root >> static_cast<CFileOpsSaveLoadXmlIF&>(back);
    EXPECT_TRUE(back.get_SuperAdd());
    EXPECT_EQ(back.get_mKeyerMode(), 3) << "the file form stores the mode as it is";
    EXPECT_EQ(back.mSavedKeyState.mOffset.hcGetVal(), 0.1234567f);
    EXPECT_TRUE(back.mChromaKeyUniqueState.mCKShadowOn.hcGetVal());
}

// A missing key-mode section: a user file gives the defaults, a
// non-volatile one keeps what the record had.
TEST(KeyerState, AMissingSectionFollowsTheFileKind) {
    // Classification 1 is the user file and 0 the non-volatile one. The gain starts at 1.5 and the
    // document has no SavedKeyState section, so the load gives 1.0 for classification 1 and leaves
    // 1.5 for 0.
    for (bool user : {true, false}) {
        Doc d("<Root><KeyerState ID=\"1\" nType=\"obj\"/></Root>");
        CKeyerState state;
        state.getModeMemObj(0).mGain = 1.5f;
        gFileOpsSystemInfo.setFileClassification(user ? 1 : 0);
        d.root >> static_cast<CFileOpsSaveLoadXmlIF&>(state);
        EXPECT_EQ(state.mSavedKeyState.mGain.hcGetVal(), user ? 1.0f : 1.5f) << user;
    }
    // The classification is global and outlives the test. The checks above are EXPECT, not ASSERT,
    // so a failed one still lets control reach this line.
    gFileOpsSystemInfo.setFileClassification(0);
}

// The copy/swap form carries the mode as "temp_Keyer_Mode" under the
// simple-keyer rule; without it the mode is 0.
TEST(KeyerState, TheCopySwapFormAndTheSimpleKeyerRule) {
    CKeyerState from;
    from.set_mKeyerMode(4);
    from.set_mOpacity(0.5f);
    from.getModeMemObj(4).mVideoKeyOn = true;
    Doc d;
    CopySwapInfo request;
    // "Src" is the ID the section is written under; the reading side has to name the same one to
    // find it.
    CopySwap out(from, "Src", request);
    d.root << out;
    const std::string text = d.doc.toString();
    EXPECT_NE(text.find("temp_Keyer_Mode"), std::string::npos) << text;
    EXPECT_NE(text.find("ID=\"SavedKeyState\""), std::string::npos) << text;

    CKeyerState full;
    CopySwap in(full, "Src", request);
    d.root >> in;
    EXPECT_EQ(full.get_mKeyerMode(), 4);
    EXPECT_EQ(full.get_mOpacity(), 0.5f);
    EXPECT_TRUE(full.mSavedKeyState.mVideoKeyOn.hcGetVal());

    CKeyerState simple;
    // Has to be set before the load, which looks at it: the same document gives mode 4 to the
    // state above and 0 to this one.
    simple.setKeyStateIncarnation(kSimpleKeyer);
    CopySwap inSimple(simple, "Src", request);
    d.root >> inSimple;
    EXPECT_EQ(simple.get_mKeyerMode(), 0);

    Doc none("<Root><KeyerState ID=\"Src\" nType=\"obj\"/></Root>");
    CKeyerState plain;
    // Starts at 2 so that the 0 at the end proves the load wrote the mode. A load that merely
    // skipped the absent parameter would leave 2.
    plain.set_mKeyerMode(2);
    CopySwap inNone(plain, "Src", request);
    none.root >> inNone;
    EXPECT_EQ(plain.get_mKeyerMode(), 0);
}

// One value is set in each half, as the halves are written to sections of their own and either
// could be lost without the other noticing.
TEST(KeyerState, TheVideoRecordPairsItsTwoHalves) {
    CVidProcRGBState state;
    state.mVideoProcState.mCbGain = 1.5f;
    state.mRGBColorCorrectorState.mRGBColorCorrectorRedGain = 0.75f;
    Doc d;
    d.root << static_cast<CFileOpsSaveLoadXmlIF&>(state);
    const std::string text = d.doc.toString();
    EXPECT_NE(text.find("ID=\"RGBCorrect\""), std::string::npos) << text;
    EXPECT_NE(text.find("ID=\"VideoProc\""), std::string::npos) << text;
    CVidProcRGBState back;
    d.root >> static_cast<CFileOpsSaveLoadXmlIF&>(back);
    EXPECT_EQ(back.mVideoProcState.mCbGain.hcGetVal(), 1.5f);
    EXPECT_EQ(back.mRGBColorCorrectorState.mRGBColorCorrectorRedGain.hcGetVal(), 0.75f);
    // The reset of the pair has to reach down into its halves: the Cb gain goes from 1.5 to 1.
    back.setDefault();
    EXPECT_EQ(back.mVideoProcState.mCbGain.hcGetVal(), 1.0f);
}

// The generator sub-records: each in its own section, the same section
// names told apart by their IDs, and a file written now reads back as it was.
TEST(KeyerState, TheWashAndMatteSubRecordsTravelInBothForms) {
    // The values differ from the defaults, such as hues of 200 and 300 against 120, so a
    // sub-record that was not loaded cannot pass by chance. Base and wash get different hues so
    // that mixing up their sections shows.
    CKeyerState state;
    state.mFillWashState.mGain = 0.25f;
    state.mPPBLWashState.mSource = 5;
    state.mFillMatteState.mBase.mHue = 200.0f;
    state.mFillMatteState.mWash.mHue = 300.0f;
    state.mFillMatteState.mWashOn = true;
    state.mPresetPttnMatteState.mBase.mSaturation = 0.125f;
    state.mBLineMatteState.mWash.mFillSource = 2;
    const std::string text = fileForm(state);
    for (const char* section :
         {"<WashState ID=\"FillWash\"", "<WashState ID=\"PPBLWash\"",
          "<MatteState ID=\"PresetPttn\"", "<MatteState ID=\"Fill\"",
          "<MatteState ID=\"BLine\"", "<MatteColorState ID=\"Base\"",
          "<MatteColorState ID=\"Wash\""})
        EXPECT_NE(text.find(section), std::string::npos) << section << "\n" << text;
    // Compares the places of the first matches, which fixes the order of the sections. A missing
    // right-hand ID would give npos, the largest size_t, and pass, so the loop above has to
    // require those IDs first.
    EXPECT_LT(text.find("ID=\"FillWash\""), text.find("ID=\"PPBLWash\"")) << text;
    EXPECT_LT(text.find("ID=\"BoxGen\""), text.find("ID=\"PresetPttn\"")) << text;

    Doc d(text);
    CKeyerState back;
    d.root >> static_cast<CFileOpsSaveLoadXmlIF&>(back);
    // Comparing the whole text also covers the sub-records that have no check of their own below.
    EXPECT_EQ(fileForm(back), text);
    EXPECT_EQ(back.mFillWashState.mGain.hcGetVal(), 0.25f);
    EXPECT_EQ(back.mPPBLWashState.mSource.hcGetVal(), 5);
    EXPECT_EQ(back.mFillMatteState.mBase.mHue.hcGetVal(), 200.0f);
    EXPECT_EQ(back.mFillMatteState.mWash.mHue.hcGetVal(), 300.0f);
    EXPECT_EQ(back.mPresetPttnMatteState.mBase.mSaturation.hcGetVal(), 0.125f);
    EXPECT_EQ(back.mBLineMatteState.mWash.mFillSource.hcGetVal(), 2);
    // Not set by the test: the default hue has to come through beside the saturation that was
    // written in the same section.
    EXPECT_EQ(back.mPresetPttnMatteState.mBase.mHue.hcGetVal(), 120.0f);

    Doc c;
    CopySwapInfo request;
    CopySwap out(state, "Src", request);
    c.root << out;
    const std::string copy = c.doc.toString();
    // The copy/swap form has section IDs of its own: what the file form calls FillWash is
    // FillWashState here.
    for (const char* id : {"ID=\"FillWashState\"", "ID=\"PPBLWashState\"",
                           "ID=\"FillMatteState\"", "ID=\"PresetPttnMatteState\"",
                           "ID=\"BLineMatteState\""})
        EXPECT_NE(copy.find(id), std::string::npos) << id << "\n" << copy;
    CKeyerState swapped;
    CopySwap in(swapped, "Src", request);
    c.root >> in;
    // The state loaded from the copy/swap form is written in the file form, so one string
    // comparison shows that nothing the file keeps was lost on the way.
    EXPECT_EQ(fileForm(swapped), text);

    CKeyerState copied(state);
    EXPECT_EQ(fileForm(copied), text);
    copied.setDefault();
    // Construction and reset disagree on this gain: a new wash has 0.6, as the test of the older
    // record below requires, and setDefault() gives 0.5. Merging the two would break one of the
    // tests.
    EXPECT_EQ(copied.mFillWashState.mGain.hcGetVal(), 0.5f) << "the reset value, not 0.6";
    EXPECT_EQ(copied.mFillMatteState.mWash.mHue.hcGetVal(), 120.0f);
}

// A record written before the washes and mattes joined it: the values it
// holds load, the new sub-records take their construction defaults.
TEST(KeyerState, AFileWithoutTheNewSubRecordsStillLoads) {
    Doc d(
        "<Root><KeyerState ID=\"1\" nType=\"obj\">"
        "<param name=\"Keyer_Opacity\" datatype=\"adtParam\">0.5</param>"
        "<KeyModeState ID=\"SavedKeyState\" nType=\"obj\">"
        "<param name=\"KeyerMode_Gain\" datatype=\"adtParam\">1.5</param></KeyModeState>"
        "<BOX_GEN_STATE ID=\"BoxGen\" nType=\"obj\">"
        "<param name=\"BoxGen_Left\" datatype=\"adtParam\">3</param></BOX_GEN_STATE>"
        "</KeyerState></Root>");
    // Each pass loads the same document into a new state. As nothing was changed before the load,
    // keeping the old values and taking the defaults come to the same, so both file kinds have to
    // agree.
    for (bool user : {false, true}) {
        gFileOpsSystemInfo.setFileClassification(user ? 1 : 0);
        CKeyerState state;
        d.root >> static_cast<CFileOpsSaveLoadXmlIF&>(state);
        EXPECT_EQ(state.get_mOpacity(), 0.5f) << user;
        EXPECT_EQ(state.mSavedKeyState.mGain.hcGetVal(), 1.5f) << user;
        EXPECT_EQ(state.mBoxGenState.mLeft.hcGetVal(), 3.0f) << user;
        // A user file gives the missing wash its construction default of 0.6 too, not the reset
        // value of 0.5.
        EXPECT_EQ(state.mFillWashState.mGain.hcGetVal(), 0.6f) << user;
        EXPECT_EQ(state.mPPBLWashState.mSource.hcGetVal(), 3) << user;
        EXPECT_EQ(state.mFillMatteState.mBase.mHue.hcGetVal(), 120.0f) << user;
        EXPECT_FALSE(state.mBLineMatteState.mWashOn.hcGetVal()) << user;
    }
    gFileOpsSystemInfo.setFileClassification(0);
}

// The console print as laid out: the record's own values a line each, then
// each sub-record under its heading; the differences compare the key-mode
// blocks only.
TEST(KeyerState, TheConsolePrintAndTheDifferences) {
    CKeyerState state;
    state.set_mKeyerMode(2);
    state.set_mOpacity(0.6f);
    state.set_SuperAdd(true);
    state.setKeyStateIncarnation(kSimpleKeyer);
    state.mFillWashState.mGain = 0.25f;
    state.mPresetPttnMatteState.mWash.mHue = 300.0f;
    state.mPstPttnUniqueState.mBorderOn = true;
    state.mChromaKeyUniqueState.mCKShadowOn = true;
    state.mChromaKeyUniqueState.mPrimarySuppression.mSuppressionHue = 100.0f;
    state.mSavedKeyState.mVideoKeyOn = true;
    const std::string text = state.debugText();
    // The search moves on with each match, so the parts have to appear in this order while text
    // between them is ignored. The position stays at the start of the last match, so a part may
    // overlap the one before it.
    size_t at = 0;
    for (const char* part :
         {"mKeyerMode:   kKeyerModeLumKey\n", "mOpacity :    0.6\n",
          "mShapingMode: kKeyerShapingModeAuto\n", "mShapingControl: kKeyerShapingAuto\n",
          "mSuperAdd:       true\n", "mSLinearShaping: false\n",
          "mKeyStateAvatar: kSimpleKeyer\n",
          "mForceMaskState: \n Clip: 0.5 Gain: 0 Invert On: false Opacity: 1 Mask On: false\n",
          "mInhibitMaskState: \n",
          "mFillWashState: \n mSource: kMatteGenWashSourceKeyerWipe mClip: 0.5 mGain: 0.25\n",
          "mFillMatteState: \n Gen Wash On: false\n mBase: \n     mFillSource: 0",
          "mPPBLWashState: \n", "mPresetPttnMatteState: \n",
          " mWash: \n     mFillSource: 0 mBrightness: 0.5 mSaturation: 0.5 mHue: 300\n",
          "mBLineMatteState: \n",
          "mSimpleWipeGenState: \n Pattern: 37 Positioner: 1 Positioner Vert: 0",
          " Rotation Mode: kRotationAngle", "mSimpleWipeGen2State: \n",
          "mBoxGenState: \n Left: -3 Right: 3 Bottom: -3 Top: 3\n",
          "mPstPttnUniqueState: \n mDirection: kForward", " mBorderOn: 1\n",
          "mChromaKeyUniqueState: \n  mPrimarySuppression:\n    mSuppressionHue:100 ",
          "  mSecondarySuppression:\n    mSuppressionHue:230 ", " mCKShadowOn:", "true ",
          "mSavedKeyState: \n mForceMaskSource: kMaskGenSourceNone",
          " mVideoKeyOn: true \n\n"}) {
        const size_t found = text.find(part, at);
        // Stops at the first missing part, because with npos as the start each later search would
        // fail as well and bury the cause.
        ASSERT_NE(found, std::string::npos) << "[" << part << "]\n" << text;
        at = found;
    }
    EXPECT_EQ(text.find("EfxSnd"), std::string::npos) << text;

    CKeyerState other;
    other.mFillWashState.mGain = 0.75f;
    std::string diffs;
    // A return of true means no difference, even with wash gains of 0.6 and 0.75. The heading and
    // the blank lines are written all the same.
    EXPECT_TRUE(CKeyerState().diffText(other, diffs)) << "only the key-mode block counts";
    EXPECT_EQ(diffs, "mSavedKeyState: \n\n\n");
    diffs.clear();
    other.mSavedKeyState.mGain = 1.5f;
    other.mSavedKeyState.mInhibitMaskSource = 4;
    // The state asked stands on the left of each line. Its gain is the default 1 against 1.5, and
    // the video key appears because this state turned it on earlier and the other did not.
    EXPECT_FALSE(state.diffText(other, diffs));
    EXPECT_EQ(diffs,
              "mSavedKeyState: \n"
              " mInhibitMaskSource: kMaskGenSourceNone != kMaskGenSourceKeyerBox\n"
              " mGain: 1 != 1.5\n"
              " mVideoKeyOn: true  != false\n\n\n");

    CVidProcRGBState video;
    // With 0 as its start, rfind can match only at the very beginning, so this requires the colour
    // corrector to be printed first.
    EXPECT_EQ(video.debugText().rfind("mRGBColorCorrectorState: \n", 0), 0u);
    EXPECT_NE(video.debugText().find("\nmVideoProcState: \n"), std::string::npos);
}

}  // namespace keyer_state_test
