/*
 * Writes generator state records to an XML document and reads them back, checking the text as well
 * as the values. Two sets of defaults matter throughout: those a record is constructed with, and
 * those setDefault() assigns. A save leaves out values equal to the construction defaults and a
 * load fills gaps with those same defaults, so the two directions must agree on them. The last
 * test checks the names given to enumeration values.
 */
#include "features/wipe/GeneratorStates.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "api/cpi/ParamXml.h"
#include "fileops/xml/XmlNode.h"

namespace generator_states_test {

namespace {

// root is built from doc, so doc must stay declared before it.
struct Doc {
    Doc() {
        std::ostringstream messages;
        EXPECT_TRUE(doc.createDocument("Root", messages));
        EXPECT_TRUE(doc.getRootNode(root));
    }
    std::string text() const { return doc.toString(); }
    CXmlDoc doc;
    XMLNode root{doc};
};

// Casting to the common save/load base lets one helper serve each record type. Every call starts a
// new document, so the returned text holds this record alone.
template <class R>
std::string saved(R& record) {
    Doc d;
    d.root << static_cast<CFileOpsSaveLoadXmlIF&>(record);
    return d.text();
}

}  // namespace

// Records at their construction defaults write empty sections; after
// setDefault() the values that differ from them are written.
TEST(GeneratorStates, DefaultsWriteEmptySectionsAndSetDefaultValuesAreWritten) {
    CMaskState mask;
    CWashState wash;
    CMatteState matte;
    CBoxGenState box;
    CPstPttnState pattern;
    CSimpleWipeState wipe;
    EXPECT_EQ(saved(mask), "<Root><MaskState ID=\"1\" nType=\"obj\"/></Root>");
    EXPECT_EQ(saved(wash), "<Root><WashState ID=\"1\" nType=\"obj\"/></Root>");
    EXPECT_EQ(saved(box), "<Root><BOX_GEN_STATE ID=\"1\" nType=\"obj\"/></Root>");
    EXPECT_EQ(saved(pattern), "<Root><PstPttnState ID=\"1\" nType=\"obj\"/></Root>");
    EXPECT_EQ(saved(wipe), "<Root><SmpleWipeState ID=\"1\" nType=\"obj\"/></Root>");
    // The matte record nests one section for each colour, told apart by ID, so the text is
    // searched for parts and not compared whole.
    const std::string m = saved(matte);
    EXPECT_NE(m.find("<MatteColorState ID=\"Base\" nType=\"obj\"/>"), std::string::npos) << m;
    EXPECT_NE(m.find("<MatteColorState ID=\"Wash\" nType=\"obj\"/>"), std::string::npos) << m;
    EXPECT_EQ(m.find("Gen_Wash_On"), std::string::npos) << m;

    // setDefault() moves the mask clip from 0.5 to 0 and the wash gain from 0.6 to 0.5. Both now
    // differ from the construction defaults, so both appear in the text.
    mask.setDefault();
    wash.setDefault();
    EXPECT_FLOAT_EQ(mask.mClip.hcGetVal(), 0.0f);
    EXPECT_FLOAT_EQ(wash.mGain.hcGetVal(), 0.5f);
    const std::string ms = saved(mask);
    EXPECT_NE(ms.find("\"Mask_Clip\""), std::string::npos) << ms;
    EXPECT_NE(ms.find(">0<"), std::string::npos) << ms;
    const std::string ws = saved(wash);
    EXPECT_NE(ws.find("\"Wash_Gain\""), std::string::npos) << ws;
    EXPECT_NE(ws.find(">0.5<"), std::string::npos) << ws;
}

// A value left out of the file reads as the construction default, not the
// setDefault() value; each matte colour reads its own section, and a
// missing one gets the colour's construction defaults.
TEST(GeneratorStates, MissingValuesReadAsConstructionDefaults) {
    Doc d;
    CMaskState mask;
    d.root << static_cast<CFileOpsSaveLoadXmlIF&>(mask);
    CMaskState back;
    // Puts the clip at 0 before the load, so that the 0.5 found afterwards shows the load itself
    // sets values the file leaves out.
    back.setDefault();
    d.root >> static_cast<CFileOpsSaveLoadXmlIF&>(back);
    EXPECT_FLOAT_EQ(back.mClip.hcGetVal(), 0.5f);
    CWashState wash;
    wash.setDefault();
    CWashState washBack;
    // 0.1 is neither default, so reading 0.6 afterwards can't be a leftover.
    washBack.mGain = 0.1f;
    Doc e;
    CWashState fresh;
    e.root << static_cast<CFileOpsSaveLoadXmlIF&>(fresh);
    e.root >> static_cast<CFileOpsSaveLoadXmlIF&>(washBack);
    EXPECT_FLOAT_EQ(washBack.mGain.hcGetVal(), 0.6f);

    CMatteState matte;
    matte.mBase.mHue = 200.0f;
    matte.mWash.mHue = 300.0f;
    matte.mWash.mFillSource = 1;
    // The plain and the copy/swap forms must both return each hue to its own colour; swapped
    // sections would show as 300 in the base.
    for (bool copySwap : {false, true}) {
        Doc m;
        XMLNode& root = m.root;
        if (copySwap)
            matte.doCopySwapSave(root);
        else
            matte.doSave(root);
        CMatteState read;
        if (copySwap)
            read.doCopySwapLoad(root);
        else
            read.doLoad(root);
        EXPECT_FLOAT_EQ(read.mBase.mHue.hcGetVal(), 200.0f) << copySwap;
        EXPECT_FLOAT_EQ(read.mWash.mHue.hcGetVal(), 300.0f) << copySwap;
        EXPECT_EQ(read.mWash.mFillSource.hcGetVal(), 1) << copySwap;
    }
    // Without the wash colour's section.
    Doc m;
    CMatteState baseOnly;
    baseOnly.mBase.mHue = 200.0f;
    // Writes the switch and the base colour by hand in place of doSave(), which would add the wash
    // section too.
    m.root << baseOnly.mWashOn << static_cast<CFileOpsSaveLoadXmlIF&>(baseOnly.mBase);
    CMatteState read;
    // Values off the defaults, so that the load is seen to reset the wash colour to hue 120 and
    // fill source 0 and not merely skip it.
    read.mWash.mHue = 10.0f;
    read.mWash.mFillSource = 2;
    read.doLoad(m.root);
    EXPECT_FLOAT_EQ(read.mBase.mHue.hcGetVal(), 200.0f);
    EXPECT_FLOAT_EQ(read.mWash.mHue.hcGetVal(), 120.0f);
    EXPECT_EQ(read.mWash.mFillSource.hcGetVal(), 0);
    EXPECT_FLOAT_EQ(read.mWash.mBrightness.hcGetVal(), 0.5f);
}

TEST(GeneratorStates, NamesOfTheEnumerations) {
    EXPECT_STREQ(CWashState::getMatteGenWashSourceStr(9), "kMatteGenWashSourceKeyerWipe2");
    // 9 still has a name and 10 does not; a number without a name gives a placeholder string, not
    // a null pointer.
    EXPECT_STREQ(CWashState::getMatteGenWashSourceStr(10), "???");
    EXPECT_STREQ(CPstPttnState::getWipeDirectionStr(1), "kReverse");
    EXPECT_STREQ(CSimpleWipeState::getRotationIDTypeStr(2), "kRotationMagnitude");
    EXPECT_STREQ(CSimpleWipeState::getRotationIDTypeStr(3), "???");
}

}  // namespace generator_states_test
