#include "features/wipe/KeyerState.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/FileOpsSystemInfo.h"
#include "fileops/xml/XmlNode.h"

namespace keyer_state_test {

namespace {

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
    XMLNode root{doc};
};

std::string fileForm(CKeyerState& state) {
    Doc d;
    d.root << static_cast<CFileOpsSaveLoadXmlIF&>(state);
    return d.doc.toString();
}

}  // namespace

TEST(KeyerState, DefaultsWriteAnEmptySectionAndSetDefaultIsTheTable) {
    CKeyerState state;
    const std::string text = fileForm(state);
    EXPECT_NE(text.find("<KeyerState ID=\"1\" nType=\"obj\">"), std::string::npos) << text;
    EXPECT_EQ(text.find("Keyer_"), std::string::npos) << text;
    EXPECT_NE(text.find("ID=\"SavedKeyState\""), std::string::npos) << text;

    state.set_mOpacity(0.25f);
    state.set_mKeyerMode(4);
    state.getModeMemObj(1).mGain = 1.75f;
    EXPECT_EQ(&state.getModeMemObj(0), &state.getModeMemObj(4)) << "one key-mode block";
    state.setDefault();
    EXPECT_EQ(state.get_mOpacity(), 1.0f);
    EXPECT_EQ(state.get_mKeyerMode(), 0);
    EXPECT_EQ(state.get_mShapingMode(), 2);
    EXPECT_EQ(state.mSavedKeyState.mGain.hcGetVal(), 1.0f);
}

// Super add and a seven-digit float come back from the file form exactly.
TEST(KeyerState, TheFileFormKeepsSuperAddAndEveryFloatDigit) {
    CKeyerState state;
    state.set_SuperAdd(true);
    state.set_mKeyerMode(3);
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
    for (bool user : {true, false}) {
        Doc d("<Root><KeyerState ID=\"1\" nType=\"obj\"/></Root>");
        CKeyerState state;
        state.getModeMemObj(0).mGain = 1.5f;
        gFileOpsSystemInfo.setFileClassification(user ? 1 : 0);
        d.root >> static_cast<CFileOpsSaveLoadXmlIF&>(state);
        EXPECT_EQ(state.mSavedKeyState.mGain.hcGetVal(), user ? 1.0f : 1.5f) << user;
    }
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
    simple.setKeyStateIncarnation(kSimpleKeyer);
    CopySwap inSimple(simple, "Src", request);
    d.root >> inSimple;
    EXPECT_EQ(simple.get_mKeyerMode(), 0);

    Doc none("<Root><KeyerState ID=\"Src\" nType=\"obj\"/></Root>");
    CKeyerState plain;
    plain.set_mKeyerMode(2);
    CopySwap inNone(plain, "Src", request);
    none.root >> inNone;
    EXPECT_EQ(plain.get_mKeyerMode(), 0);
}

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
    back.setDefault();
    EXPECT_EQ(back.mVideoProcState.mCbGain.hcGetVal(), 1.0f);
}

}  // namespace keyer_state_test
