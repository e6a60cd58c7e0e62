// A remote aux panel's maps: their factory state, their section, and that
// every accepted panel change marks them for the remote aux file.
#include "config/RemAuxMaps.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "config/DeviceTestSupport.h"
#include "fileops/xml/XmlNode.h"

namespace rem_aux_maps_test {

using namespace device_test;

namespace {

// Holds one set of maps for panel number 6, the number the helpers below build every ID from.
// Panel changes go through the inherited set() and land in the maps because these were built with
// the fixture's mMap.
class MapsRig : public DeviceFixture {
protected:
    void SetUp() override {
        DeviceFixture::SetUp();
        // Built after the base SetUp and with the address of mMap, which routes the panel sets of
        // these tests to the maps.
        mMaps = std::make_unique<CRemAuxMaps>(CDeviceID(static_cast<eRemAuxPanelDevice>(6)), &mMap);
    }
    void TearDown() override {
        // The maps go before the base teardown, in the reverse of the order of SetUp, since they
        // were built on the fixture's mMap.
        mMaps.reset();
        DeviceFixture::TearDown();
    }
    CDeviceID busButton(int b) const {
        return CDeviceID(CAuxPanelID(6), static_cast<eAuxBusDelegationButton>(b));
    }
    // The type picks the map that the entry number n belongs to: with type 0 a set shows in
    // getButtonSrcMap(), with type 1 in getJsoSourceMap(). The same n may therefore stand for two
    // different entries.
    CDeviceID sourceEntry(int type, unsigned short n) const {
        return CDeviceID(CAuxPanelID(6), static_cast<eRemAuxMappingType>(type), CButtonID(n));
    }
    // Round trip of the set's section through a document.
    std::string saved() {
        EmptyDocument document;
        document.root() << static_cast<CFileOpsSaveLoadXmlIF&>(*mMaps);
        return document.text();
    }
    // An ASSERT in a void helper leaves only this helper, not the test that called it. If the text
    // does not parse, the failure is recorded but the caller goes on with maps that were not
    // loaded.
    void load(const std::string& text) {
        CXmlDoc doc;
        std::ostringstream messages;
        ASSERT_TRUE(doc.parseDocument(text, messages)) << messages.str();
        XMLNode root(doc);
        ASSERT_TRUE(doc.getRootNode(root));
        root >> static_cast<CFileOpsSaveLoadXmlIF&>(*mMaps);
    }
    std::unique_ptr<CRemAuxMaps> mMaps;
};

}  // namespace

TEST_F(MapsRig, EveryAcceptedPanelChangeMarksTheFile) {
    // The read also clears the mark. A clean flag here shows that construction leaves none behind,
    // so the first row's mark must come from its own set.
    EXPECT_FALSE(mMaps->NVReadIsNVDirtyAndClear());
    struct Case {
        const char* what;
        std::function<short()> change;
    };
    const Case cases[] = {
        {"bus button",
         [&] { return set(kPIDButtonAuxBusID, busButton(12), static_cast<short>(40)); }},
        {"source button",
         [&] {
             return set(kPIDButtonSourceID, sourceEntry(0, 5), static_cast<unsigned short>(809));
         }},
        {"joystick override",
         [&] {
             return set(kPIDButtonSourceID, sourceEntry(1, 14), static_cast<unsigned short>(3));
         }},
        {"shift preference", [&] { return set(kPIDShiftBusPrefsOn, mMaps->getDevice(), true); }},
    };
    // The second read in each pass proves that the first one cleared the mark. Each row so starts
    // clean and cannot pass on the mark of the row before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.change(), kCPLSetSuccess);
        EXPECT_TRUE(mMaps->NVReadIsNVDirtyAndClear());
        EXPECT_FALSE(mMaps->NVReadIsNVDirtyAndClear());
    }
    // The rows leave their values in place, so each can be looked for in the map it was meant for.
    // A set that marked the file but landed in the wrong map fails here.
    EXPECT_EQ(mMaps->getButtonBusMap(static_cast<eAuxBusDelegationButton>(12))->getAuxBusID(), 40);
    EXPECT_EQ(mMaps->getButtonSrcMap()->getSourceID(5), 809);
    EXPECT_EQ(mMaps->getJsoSourceMap()->getSourceID(14), 3);
    EXPECT_TRUE(mMaps->getShiftPref());
}

TEST_F(MapsRig, FactoryDefaultsRestoreTheMapsAndKeepTheShiftPreference) {
    EXPECT_EQ(mMaps->getFeatureFileOps().getTag(), "6");
    // The factory maps are the identity: bus button 7 gives bus 7 and source button 40 gives
    // source 40.
    EXPECT_EQ(mMaps->getButtonBusMap(static_cast<eAuxBusDelegationButton>(7))->getAuxBusID(), 7);
    EXPECT_EQ(mMaps->getButtonSrcMap()->getSourceID(40), 40);
    set(kPIDButtonAuxBusID, busButton(7), static_cast<short>(-1));
    set(kPIDShiftBusPrefsOn, mMaps->getDevice(), true);
    // Button 7 now holds -1 and the shift preference is on, both away from where the test found or
    // wants them. The reset must bring the bus back to 7 and leave the preference alone.
    CFrameMsg msg;
    msg.setOperationType(kIOCOpSetToFactoryDefaults);
    EXPECT_EQ(mMaps->processMsg(msg), kIOCSuccess);
    EXPECT_EQ(mMaps->getButtonBusMap(static_cast<eAuxBusDelegationButton>(7))->getAuxBusID(), 7);
    EXPECT_TRUE(mMaps->getShiftPref());
}

TEST_F(MapsRig, TheSectionRoundTripsAndAMissingButtonTakesItsOwnBus) {
    set(kPIDButtonAuxBusID, busButton(12), static_cast<short>(90));
    set(kPIDButtonAuxBusID, busButton(13), static_cast<short>(91));
    set(kPIDButtonSourceID, sourceEntry(0, 64), static_cast<unsigned short>(1));
    std::string text = saved();
    // The cutting below uses the found position unchecked, so the name has to be there before
    // going on.
    ASSERT_NE(text.find("ButtonAuxBusID_12"), std::string::npos) << text;
    ASSERT_NE(text.find("RemAuxBusDelegMap"), std::string::npos) << text;
    // Drop button 12's element.
    const size_t at = text.find("ButtonAuxBusID_12");
    // The name lies inside the element's opening tag, so the search runs backwards to that tag's
    // bracket. The closing text "/param>" has 7 characters, which puts close one past the element:
    // with the bracket at 100 and the closing text at 140, close is 147 and 47 characters go.
    const size_t open = text.rfind('<', at);
    const size_t close = text.find("/param>", at) + 7;
    text.erase(open, close - open);
    // The reset wipes 91 and the source 1 from the live maps, so finding them after the load
    // proves that they came from the text. Button 12 was saved as 90 and must show its own bus,
    // 12, because its element is gone.
    mMaps->initializeToFactoryDefaults();
    load(text);
    EXPECT_EQ(mMaps->getButtonBusMap(static_cast<eAuxBusDelegationButton>(12))->getAuxBusID(), 12);
    EXPECT_EQ(mMaps->getButtonBusMap(static_cast<eAuxBusDelegationButton>(13))->getAuxBusID(), 91);
    EXPECT_EQ(mMaps->getButtonSrcMap()->getSourceID(64), 1);
}

TEST_F(MapsRig, AUserLoadMarksTheFileAndANonVolatileSaveClearsIt) {
    EmptyDocument document;
    XMLNode& root = document.root();
    CFrameMsg msg;
    // The message holds a pointer to the node, so the document has to live as long as the message
    // is in use.
    msg.setXmlNode(&root);
    msg.setOperationType(kIOCOpTypeUserLoad);
    mMaps->processMsg(msg);
    CFrameMsg test;
    // This operation answers with the mark and clears it, as the direct read does: the first pass
    // gives true, the second false. The variable dirty is overwritten by each answer, so the
    // second check does not see the first value.
    test.setOperationType(kIOCOpTypeTestNVDirtyFlag);
    bool dirty = false;
    mMaps->processMsg(test);
    test.getParamVal1(dirty);
    EXPECT_TRUE(dirty);
    mMaps->processMsg(test);
    test.getParamVal1(dirty);
    EXPECT_FALSE(dirty);
    set(kPIDShiftBusPrefsOn, mMaps->getDevice(), true);
    // The shift preference has just marked the maps again, so the clean flag that follows is the
    // work of the save. The message is used a second time with the same node; only its operation
    // changes.
    msg.setOperationType(kIOCOpTypeNVSave);
    mMaps->processMsg(msg);
    EXPECT_FALSE(mMaps->NVReadIsNVDirtyAndClear());
}

TEST_F(MapsRig, SourceMappingsFindTheLowestEntryAndKeepToTheSourceRange) {
    CRemAuxButtonToSourceMappingPrefs& buttons = *mMaps->getButtonSrcMap();
    CRemAuxJsoToSourceMappingPrefs& jso = *mMaps->getJsoSourceMap();
    EXPECT_EQ(buttons.getButtonNum(40), 40);
    // The lookup runs from a source to the entry that holds it, and 0 means that no entry does.
    // Source 14 is found in its own entry, while 15 has none.
    EXPECT_EQ(jso.getJsoNum(15), 0);
    EXPECT_EQ(jso.getJsoNum(14), 14);
    set(kPIDButtonSourceID, sourceEntry(0, 50), static_cast<unsigned short>(9));
    EXPECT_EQ(buttons.getButtonNum(9), 9) << "two entries hold 9: the lower answers";
    EXPECT_EQ(set(kPIDButtonSourceID, sourceEntry(0, 5), static_cast<unsigned short>(809)),
              kCPLSetSuccess);
    EXPECT_EQ(buttons.getSourceID(5), 809);
    // 809 is the highest source a button accepts. 810 is refused, and the refused set must leave
    // the earlier 809 in the entry.
    EXPECT_NE(set(kPIDButtonSourceID, sourceEntry(0, 5), static_cast<unsigned short>(810)),
              kCPLSetSuccess);
    EXPECT_EQ(buttons.getSourceID(5), 809);
    // The entries are written in number order in the mapping's one node
    // (those at their factory value are left out).
    for (unsigned short n : {64, 1, 33})
        set(kPIDButtonSourceID, sourceEntry(0, n), static_cast<unsigned short>(700));
    set(kPIDButtonSourceID, sourceEntry(1, 14), static_cast<unsigned short>(700));
    const std::string text = saved();
    // The names are searched with their closing quote, otherwise "ButtonSourceID_1" would also
    // match the start of a longer number such as 14.
    const size_t map = text.find("<RemAuxBusDelegMap");
    const size_t first = text.find("\"ButtonSourceID_1\"");
    const size_t middle = text.find("\"ButtonSourceID_33\"");
    const size_t last = text.find("\"ButtonSourceID_64\"");
    const size_t jsoNode = text.find("<RemAuxJsoSrcMap");
    ASSERT_NE(jsoNode, std::string::npos) << text;
    // A name that was not found gives npos, the largest size_t. Since jsoNode is known to be
    // found, the chain of comparisons fails for any missing name as well as for a wrong order. The
    // sets came as 64, 1, 33 and must be written as 1, 33, 64.
    EXPECT_TRUE(map < first && first < middle && middle < last && last < jsoNode) << text;
    // The search starts at the joystick node, so an entry 14 written among the buttons would not
    // satisfy it.
    EXPECT_NE(text.find("\"ButtonSourceID_14\"", jsoNode), std::string::npos) << text;
}

}  // namespace rem_aux_maps_test
