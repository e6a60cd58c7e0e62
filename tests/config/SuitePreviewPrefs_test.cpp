// The suite preferences the suite profile holds beside its own: the preview
// overlay sets and their aspect switch, the mask-dim sets, the key-drop
// enables, the external DVE source maps and the editor's map; each marks
// the suite preference file for a change and only for a change.
#include "config/SuitePreviewPrefs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "config/EditorSrcMappingPrefs.h"
#include "config/ExtDPMSrcMappingPrefs.h"
#include "config/MaskDimPrefs.h"
#include "config/SuiteProfileTestSupport.h"
#include "config/SystemOptions.h"
#include "panellink/CpiEventData.h"

namespace suite_preview_prefs_test {

using namespace profile_test;

namespace {

// ME 1 with partition 1 reaches set 3, and 0 with 0 reaches set 0. The same ID serves the preview
// and the mask-dim sets; the parameter decides which of them is meant.
CDeviceID previewDID(int m, int p) {
    return CDeviceID(static_cast<eLogicalMEId>(m), static_cast<eMEPartitionType>(p),
                     static_cast<eEMemLevel>(0));
}

// Object type 1 is the external DVE; the editor in the last test is type 2.
CDeviceID dpmDID(int n) {
    return CDeviceID(static_cast<eExternalDeviceType>(1),
                     CInstanceID(static_cast<unsigned short>(n)));
}

class SuitePrefsTest : public ProfileFixture {
protected:
    CSuitePreviewPrefs& preview(int set) { return *mProfile->getPreviewPrefs(set); }
    // The change is made and the mark reported (then taken away).
    bool marks(const std::function<void()>& change) {
        // Cleared first, so a mark left by an earlier step cannot be taken for this one.
        mProfile->setNVDirty(false);
        change();
        // Read before the flag is cleared again, which leaves the next call a fresh start.
        const bool dirty = mProfile->isNVDirty();
        mProfile->setNVDirty(false);
        return dirty;
    }
    // Sent through the object map, so the device ID decides which object hears it.
    void event(unsigned short eid, const CDeviceID& did) {
        CpiEventData e(eid, did.getID());
        mMap.sendEnjoyEvent(e);
    }
};

}  // namespace

TEST_F(SuitePrefsTest, PreviewPositionsFollowTheAspect) {
    CSuitePreviewPrefs& set = preview(3);
    EXPECT_EQ(set.hcMeViewerMode(), 5);
    // Positions have a relative form, -1 to 1 across the picture, beside the value in picture
    // units; the aspect sets the scale between them.
    EXPECT_FLOAT_EQ(set.getSafeAreaLeft(), -0.8f);
    // False selects 16:9, with half sizes 16 and 9; true selects 4:3, with 4 and 3.
    set.setAspectRatio(false, kAspectRatioChangeCarryOver);
    // Carrying over keeps the relative position: -0.8 * 16 = -12.8, and 0.8 * 9 = 7.2 for the top.
    EXPECT_NEAR(set.getSafeAreaLeftValue(), -12.8f, 1e-4);
    EXPECT_NEAR(set.getSafeAreaTopValue(), 7.2f, 1e-4);
    set.setAspectRatio(true, kAspectRatioChangeCarryOver);
    // The same -0.8 in 4:3: -0.8 * 4 = -3.2, and 0.8 * 3 = 2.4.
    EXPECT_NEAR(set.getSafeAreaLeftValue(), -3.2f, 1e-4);
    EXPECT_NEAR(set.getSafeAreaTopValue(), 2.4f, 1e-4);
    set.setAspectRatio(false, kAspectRatioChangeDefaults);
    // Defaults drop the carried position and use 0.9: -0.9 * 16 = -14.4 and 0.9 * 9 = 8.1. A
    // carry-over would have given -12.8 again.
    EXPECT_NEAR(set.getSafeAreaLeftValue(), -14.4f, 1e-4);
    EXPECT_NEAR(set.getSafeAreaTopValue(), 8.1f, 1e-4);
    EXPECT_NEAR(set.getSafeAreaTop(), 0.9f, 1e-4);
    // An illegal kind selects the ranges and keeps the values.
    set.setAspectRatio(true, static_cast<eAspectRatioChange>(5));
    EXPECT_FALSE(set.is16x9Selected());
    // Only the range has changed. A carry-over would have scaled the top to 0.9 * 3 = 2.7.
    EXPECT_NEAR(set.getSafeAreaTopValue(), 8.1f, 1e-4);
    // The profile switches all eleven.
    mProfile->setAspectRatio(false, kAspectRatioChangeDefaults);
    for (int i = 0; i < CSuiteProfile::kNumPreviewSets; ++i)
        EXPECT_NEAR(preview(i).getSafeAreaLeftValue(), -14.4f, 1e-4) << i;
}

TEST_F(SuitePrefsTest, PanelSetsOfPreviewAndMaskSetsMarkTheFile) {
    // Clamped to the 5 it held: no change.
    EXPECT_FALSE(marks(
        [&] { EXPECT_EQ(set(kPIDMeViewerMode, previewDID(1, 1), short(7)), kCPLSetConstrained); }));
    // The 7 was limited to 5, the value already held, so the result says constrained while the
    // file stays unmarked.
    EXPECT_EQ(preview(3).hcMeViewerMode(), 5);
    // 5 to 2 is a change and marks; the same 2 again does not.
    EXPECT_TRUE(marks([&] { set(kPIDMeViewerMode, previewDID(1, 1), short(2)); }));
    EXPECT_FALSE(marks([&] { set(kPIDMeViewerMode, previewDID(1, 1), short(2)); }));
    // The suite-profile form reaches the same set.
    EXPECT_TRUE(marks(
        [&] { EXPECT_EQ(set(kPIDSafeTitleOn, wrapped(previewDID(1, 1)), true), kCPLSetSuccess); }));
    EXPECT_TRUE(preview(3).hcSafeTitle());
    // Same device ID as the preview sets above, but this parameter belongs to mask-dim set 3.
    EXPECT_TRUE(
        marks([&] { EXPECT_EQ(set(kPIDMaskInhibit, previewDID(1, 1), true), kCPLSetSuccess); }));
    EXPECT_TRUE(mProfile->getMaskDimPrefs(3)->isMaskInhibit());
    const std::string text = saveText(*mProfile);
    const size_t mask = text.find("<MaskDimPrefs ID=\"3\"");
    ASSERT_NE(mask, std::string::npos);
    // Equal positions mean that no MaskInhibit stands before section 3: the sets ahead of it are
    // at their defaults and write none.
    EXPECT_EQ(text.find("\"MaskInhibit\" datatype=\"Bool\">true<", mask),
              text.find("\"MaskInhibit\""));
    // A set at its defaults writes an empty section.
    EXPECT_NE(text.find("<PrevPrefs ID=\"0\" nType=\"obj\"/>"), std::string::npos);
    // The mode is stored as a State with the number 2, and it appears because it differs from the
    // default 5.
    EXPECT_NE(text.find("\"MeViewerMode\" datatype=\"State\">2<"), std::string::npos);
}

// A 16:9 position saved comes back in a 16:9 frame; a frame loading in 4:3
// would clamp it.
TEST_F(SuitePrefsTest, AWidePositionSurvivesTheFile) {
    // The wide range must be selected first; -15 lies outside the 4:3 range, and the set below
    // would not be a plain success.
    mProfile->setAspectRatio(false, kAspectRatioChangeDefaults);
    ASSERT_EQ(set(kPIDSafeAreaLeft, previewDID(0, 0), -15.0f), kCPLSetSuccess);
    const std::string text = saveText(*mProfile);
    ObjMap map;
    CSuiteProfile loaded(nullptr, &map, profileDID(), kSuite1);
    // The aspect has to be chosen before the load, since the loaded value is checked against the
    // range in force at that time.
    loaded.setAspectRatio(false, kAspectRatioChangeDefaults);
    ASSERT_TRUE(loadText(loaded, text));
    EXPECT_NEAR(loaded.getPreviewPrefs(0)->getSafeAreaLeftValue(), -15.0f, 1e-4);
    // Flag 0x40 of a user load leaves the preview sets alone.
    ObjMap other;
    CSuiteProfile skipped(nullptr, &other, profileDID(), kSuite1);
    skipped.setAspectRatio(false, kAspectRatioChangeDefaults);
    // Here the flag keeps the file's -15 out.
    ASSERT_TRUE(loadText(skipped, text, kIOCOpTypeUserLoad, 0x40));
    // -14.4 is the 16:9 default chosen before the load.
    EXPECT_NEAR(skipped.getPreviewPrefs(0)->getSafeAreaLeftValue(), -14.4f, 1e-4);
}

TEST_F(SuitePrefsTest, KeyDropEnablesAnswerTheMEs) {
    CKeyDropPrefs& drop = mProfile->getKeyDropPrefs();
    // 0x25 is a mask with bits 0, 2 and 5 set. Each ME has its own, so ME 5 stays at 0.
    ASSERT_EQ(set(kPIDKeyToDrop, CKeyDropPrefs::meDevice(4), short(0x25)), kCPLSetSuccess);
    EXPECT_EQ(drop.getKeyDropEnables(4), 0x25);
    EXPECT_EQ(drop.getKeyDropEnables(5), 0);
    ASSERT_EQ(set(kPIDKeyToDrop, CKeyDropPrefs::meDevice(2), short(63)), kCPLSetSuccess);
    set(kPIDKeyToDrop, CKeyDropPrefs::meDevice(2), short(1), kCpl2Relative);
    // 63 is all six bits. One step up goes round to 0 instead of stopping at the top.
    EXPECT_EQ(drop.getKeyDropEnables(2), 0);
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeOpActionCustom);
    msg.setOpAction(CSuiteProfile::kActionKeyDropEnables);
    // Parameter 1 carries the ME number in and the mask out, so the number is overwritten by the
    // reply.
    msg.setParamVal1(static_cast<unsigned short>(4));
    mProfile->processMsg(msg);
    // Starts at 0, which differs from the mask expected.
    unsigned short mask = 0;
    msg.getParamVal1(mask);
    EXPECT_EQ(mask, 0x25);
    // Not saved.
    EXPECT_EQ(saveText(*mProfile).find("KeyToDrop"), std::string::npos);
}

TEST_F(SuitePrefsTest, ExternalDveMapsMarkEveryChange) {
    CExtDPMSrcMappingPrefs& dpm = *mProfile->getExtDPMMapping(1);
    const CDeviceID entry7 = dpm.entryDevice(7);
    EXPECT_TRUE(
        marks([&] { EXPECT_EQ(set(kPIDExtDevSwitcherSrcID, entry7, (unsigned short)20), 0); }));
    EXPECT_FALSE(marks([&] { set(kPIDExtDevSwitcherSrcID, entry7, (unsigned short)20); }));
    EXPECT_TRUE(
        marks([&] { set(kPIDExtDevSwitcherSrcID, dpm.entryDevice(9), (unsigned short)20); }));
    // Entries 7 and 9 now both hold source 20. Unlike the PBus2 mapping this is allowed, and the
    // reverse lookup answers with 7, not 9.
    EXPECT_EQ(dpm.getDveSource(20), 7);
    // Source 128 has no DVE source and gives 0; 5 was never edited and still maps to itself.
    EXPECT_EQ(dpm.MeravoxToDveSrcMap(128), 0);
    EXPECT_EQ(dpm.MeravoxToDveSrcMap(5), 5);
    EXPECT_TRUE(marks([&] { set(kPIDIsDPMControllingAuxBuses, dpmDID(1), false); }));
    EXPECT_FALSE(dpm.isControllingAuxBuses());
    // Back to true through the suite-profile form, which reaches the same setting as the device
    // ID.
    EXPECT_TRUE(marks([&] { set(kPIDIsDPMControllingAuxBuses, wrapped(dpmDID(1)), true); }));
    EXPECT_TRUE(marks([&] { set(kPIDPeripheralSetupDveIfOn, dpmDID(1), false); }));
    EXPECT_FALSE(dpm.isDveIfOn());
    // The unity event to the suite-profile form changes nothing; to the
    // device it does, and marks the file.
    EXPECT_FALSE(marks([&] { event(141, wrapped(dpmDID(1))); }));
    // Still the edited 20, so the event above really was ignored.
    EXPECT_EQ(dpm.DveToMeravoxSrcMap(7), 20);
    EXPECT_TRUE(marks([&] { event(141, dpmDID(1)); }));
    // Unity maps each entry to its own number.
    EXPECT_EQ(dpm.DveToMeravoxSrcMap(7), 7);
    // The map is at unity already; a repeat changes no entry and leaves the file unmarked.
    EXPECT_FALSE(marks([&] { event(141, dpmDID(1)); }));
    dpm.setDveType(1);
    // Source 5 gave 5 before the type was changed; with type 1 it has no DVE source, and neither
    // does entry 810 on the way back.
    EXPECT_EQ(dpm.MeravoxToDveSrcMap(5), 0);
    EXPECT_EQ(dpm.DveToMeravoxSrcMap(810), 0);
}

TEST(EditorSrcMapping, DefaultsEventsAndFile) {
    ObjMap map;
    // A minimal save flag, as the editor map is tested here without a suite profile around it.
    struct CMark : CFileSaveFlagIF {
        bool hasDataChanged() const override { return mDirty; }
        void dataHasChanged() override { mDirty = true; }
        bool mDirty = false;
    } mark;
    const CDeviceID did(static_cast<eExternalDeviceType>(2), CInstanceID(0));
    CEditorSrcMappingPrefs editor(did, kSuite1, &map);
    // Marks go nowhere until the flag is given, so this comes before the first event.
    editor.setFileSaveFlag(&mark);
    struct Case {
        long n;
        unsigned short source;
    };
    // Entry 48 maps to itself, while 49 comes from the table. From 85 to 255 the checked entries
    // lie 36 above their source: 85 - 36 = 49 and 255 - 36 = 219.
    for (const Case& c : {Case{0, 740}, Case{48, 48}, Case{49, 701}, Case{85, 49}, Case{255, 219}})
        EXPECT_EQ(editor.EditorToMeravoxSrcMap(c.n), c.source) << c.n;
    EXPECT_FALSE(editor.isEditorCtrlEnabled());

    CpiEventData unity(141, did.getID());
    ASSERT_EQ(map.sendEnjoyEvent(unity), 0);
    EXPECT_EQ(editor.EditorToMeravoxSrcMap(49), 49);
    // Unity leaves entry 0 at 740; it is not part of the identity mapping.
    EXPECT_EQ(editor.EditorToMeravoxSrcMap(0), 740);
    EXPECT_TRUE(mark.mDirty);
    // The restore event works in the suite-profile form here, whereas the external DVE map ignored
    // the unity event in that form.
    CpiEventData restore(140, CDeviceID(CSuiteProfileDeviceID(did)).getID());
    ASSERT_EQ(map.sendEnjoyEvent(restore), 0);
    EXPECT_EQ(editor.EditorToMeravoxSrcMap(49), 701);

    // The events have set the flag; without this the check after the set would pass on the old
    // mark.
    mark.mDirty = false;
    CPISetData msg(kPIDExtDevSwitcherSrcID, editor.entryDevice(12).getID(), kCpl2Absolute, true);
    msg.setVal(static_cast<unsigned short>(900));
    ASSERT_EQ(map.setParamValue(msg), 0);
    EXPECT_EQ(msg.getSetResult(), kCPLSetConstrained);
    // 900 is limited to 809. That still differs from what entry 12 held, so the file is marked
    // although the set was constrained.
    EXPECT_EQ(editor.EditorToMeravoxSrcMap(12), 809);
    EXPECT_TRUE(mark.mDirty);

    // Undoes entry 12, so the text saved below is that of the default table.
    editor.restoreDefaultMapping();
    CXmlDoc doc;
    FileHeaderInfoXML header(kFileTypeSuiteProfile, doc, true);
    // The cast picks the save interface, which writes the map as a section of its own under the
    // root.
    header.getRootNode() << static_cast<CFileOpsSaveLoadXmlIF&>(editor);
    std::string text = doc.toString();
    // Entry 48, which holds its own number, is not written; 49, with 701, is.
    EXPECT_EQ(text.find("\"ExtDevSwitcherSrcID_48\""), std::string::npos);
    EXPECT_NE(text.find("\"ExtDevSwitcherSrcID_49\" datatype=\"UInt16\">701<"), std::string::npos);
    EXPECT_NE(text.find("\"ExtDevSwitcherSrcID_809\""), std::string::npos);
    // A section without entry 100 gives it the identity, not the table's 64.
    const size_t at = text.find("<param name=\"ExtDevSwitcherSrcID_100\"");
    ASSERT_NE(at, std::string::npos);
    // The 8 is the length of the closing tag, so the whole element goes and the XML stays well
    // formed.
    text.erase(at, text.find("</param>", at) + 8 - at);
    CXmlDoc in;
    std::ostringstream messages;
    ASSERT_TRUE(in.parseDocument(text, messages));
    XMLNode root(in);
    ASSERT_TRUE(in.getRootNode(root));
    // Loaded into the same editor, where entry 100 still holds 100 - 36 = 64. Reading 100
    // afterwards shows that the load resets an entry the section lacks instead of leaving it.
    root >> static_cast<CFileOpsSaveLoadXmlIF&>(editor);
    EXPECT_EQ(editor.EditorToMeravoxSrcMap(100), 100);
    // The neighbour is still in the section and keeps its table value, 101 - 36 = 65.
    EXPECT_EQ(editor.EditorToMeravoxSrcMap(101), 65);
}

}  // namespace suite_preview_prefs_test
