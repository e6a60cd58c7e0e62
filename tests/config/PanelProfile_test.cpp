// The panel profile of a control surface and its members (crossbar button
// maps, bus latches, aux delegation buttons): defaults, panel sets as they
// reach the handlers, the file mark, and the panel preference section with
// its load masks.
#include "config/PanelProfile.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamList.h"
#include "config/AuxButtonToBusPrefs.h"
#include "config/BusLatchPrefs.h"
#include "config/CrossbarButtonMappingPrefs.h"
#include "core/FrameMsg.h"
#include "fileops/xml/FileHeaderInfoXML.h"
#include "fileops/xml/FileOpsSystemInfo.h"
#include "fileops/xml/FileTypes.h"
#include "fileops/xml/XmlNode.h"
#include "fileops/xml/XmlTestDoc.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiSetList.h"
#include "panellink/ListItemsA.h"

namespace panel_profile_test {

namespace {

const CDeviceID kProfile = CPanelProfile::profileDevice();

CDeviceID globalDID(int b) {
    return CDeviceID(static_cast<ePanelGlobalButtons>(b));
}
CDeviceID latchDID(int m, int bus) {
    return CDeviceID(static_cast<eLogicalMEId>(m), static_cast<eMEBusIDType>(bus));
}
// Built in two steps: the profile's device with the logical M/E, then the key on top of it.
// latchDID() takes the same two kinds of number but starts without the profile's device.
CDeviceID autoTransDID(int m, int key) {
    return CDeviceID(CDeviceID(kProfile, static_cast<eLogicalMEId>(m)),
                     static_cast<eMEBusIDType>(key));
}
CDeviceID offsetDID(int s, int r, int h) {
    return CDeviceID(static_cast<PanelStripes>(s), static_cast<PanelStripeButtonRows>(r),
                     static_cast<ePanelShiftLevels>(h));
}
// Mapping and type select the map, and b is the button within it, counted from 1 across the shift
// levels: button 10 of a map with 25 buttons to a level comes back as 35, 60 and 85.
CDeviceID crossbarButtonDID(int mapping, int type, int b) {
    return CDeviceID(
        CDeviceID(static_cast<ButtonMappingIDType>(mapping), static_cast<CrossbarTypes>(type)),
        CButtonID(static_cast<unsigned short>(b)));
}
CDeviceID auxButtonDID(int type, int section, int b) {
    return CDeviceID(
        CDeviceID(static_cast<CrossbarTypes>(type), static_cast<eAuxBusDelegSection>(section)),
        static_cast<eAuxBusDelegationButton>(b));
}

// Counts the absolute sets that reach the profile's own handler.
class CountingProfile : public CPanelProfile {
public:
    using CPanelProfile::CPanelProfile;
    // mCalls is the current depth: 1 inside a set, 0 between sets. A handler that applied its
    // value through setAbs() again would make it 2 and fail here. mTotal counts the sets that came
    // back.
    short setAbs(CPISetData& msg) override {
        ++mCalls;
        EXPECT_EQ(mCalls, 1) << "the handler was entered again";
        const short result = CPanelProfile::setAbs(msg);
        --mCalls;
        ++mTotal;
        return result;
    }
    int mCalls = 0;
    int mTotal = 0;
};

class PanelProfileTest : public testing::Test {
protected:
    void SetUp() override {
        // A function-local static, so the item is registered once for the whole run however many
        // tests set up; the factory is shared by them. modifySource() depends on this registration
        // to get its item.
        static const bool registered = [] {
            CListItemFactory::getInstance()->registerListItem(
                *new CListItemSourceAliasPanelDisplay());
            return true;
        }();
        (void)registered;
        mProfile = std::make_unique<CountingProfile>(&mMap, kSuite2, kSurfaceB);
        // As after the start-up load.
        mProfile->setNVDirty(false);
    }

    // A panel's set as the surface's link hands it on: through the map to
    // the controlling object. The set result, or -1 when nothing holds it.
    template <class T>
    short set(unsigned short pid, const CDeviceID& did, T value,
              eCpl2SetType type = kCpl2Absolute) {
        CPISetData msg(static_cast<PIDType>(pid), did.getID(), type, true);
        msg.setVal(value);
        if (mMap.setParamValue(msg) != 0)
            return -1;
        return msg.getSetResult();
    }
    // A panel's modification of one source colour item.
    void modifySource(unsigned short source, const std::string& color) {
        // The message carries one item, filled in place through its handle. setList() is expected
        // to return 0 for a refused colour too, so callers must compare the colour itself to see
        // whether it was taken.
        CpiSetList msg(kLIDSourceAliasSourceColor, 1, kProfile.getID());
        msg.setAction(2);
        msg.setItemID(source);
        auto* item = static_cast<CListItemSourceAliasPanelDisplay*>(msg.getItemHandle());
        ASSERT_NE(item, nullptr);
        item->setSourceAliasID(source);
        item->setSourceAliasColor(color.c_str());
        EXPECT_EQ(mMap.setList(msg), 0);
    }
    std::string text(unsigned short pid, const CDeviceID& did) {
        CPISetData msg(static_cast<PIDType>(pid), did.getID(), kCpl2Absolute, true);
        EXPECT_EQ(mMap.getParamValue(msg), 0) << pid;
        return msg.getVal(std::string());
    }
    // The caller has to name T, since nothing in the arguments tells it: the macro offset, for
    // example, is read as unsigned short.
    template <class T>
    T value(unsigned short pid, const CDeviceID& did) {
        CPISetData msg(static_cast<PIDType>(pid), did.getID(), kCpl2Absolute, true);
        EXPECT_EQ(mMap.getParamValue(msg), 0) << pid;
        return msg.getVal(T());
    }
    // Unlike the system configuration's mark, this one survives being asked, so a test that needs
    // a clear mark calls setNVDirty(false) itself.
    bool poll() {
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeTestNVDirtyFlag);
        EXPECT_EQ(mProfile->processMsg(msg), kIOCSuccess);
        bool dirty = false;
        msg.getParamVal1(dirty);
        return dirty;
    }
    // Takes the profile as an argument so that a second profile can be loaded with the first one's
    // text. processMsg() is expected to return success even for a save without a root; whether
    // anything was saved or loaded is in the message's success flag.
    static bool stream(CPanelProfile& profile, eIOCOpType op, XMLNode* root,
                       unsigned short flags = 0) {
        CFrameMsg msg;
        msg.setOperationType(op);
        msg.setTargetDID(kProfile);
        msg.setParamVal1(flags);
        msg.setXmlNode(root);
        EXPECT_EQ(profile.processMsg(msg), kIOCSuccess);
        return msg.isOperationSuccess();
    }
    static std::string saveText(CPanelProfile& profile, eIOCOpType op = kIOCOpTypeNVSave) {
        CXmlDoc doc;
        FileHeaderInfoXML header(kFileTypePanelProfile, doc, true);
        EXPECT_TRUE(stream(profile, op, &header.getRootNode()));
        return doc.toString();
    }
    static bool loadText(CPanelProfile& profile, const std::string& text, eIOCOpType op,
                         unsigned short flags = 0) {
        bool done = false;
        xmltest::withFileRoot(text, [&](XMLNode& root) { done = stream(profile, op, &root, flags); });
        return done;
    }
    static size_t count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    // Declared before mProfile and so destroyed after it, since the profile was given a pointer to
    // the map.
    ObjMap mMap;
    std::unique_ptr<CountingProfile> mProfile;
};

}  // namespace

TEST_F(PanelProfileTest, StartsWithItsSurfaceAndTheSchemeZeroColours) {
    EXPECT_EQ(mProfile->getWhatSurfaceAmI(), 3);
    EXPECT_EQ(CPanelProfile::getControlSurface(kSuite1, kSurfaceB), 1);
    EXPECT_EQ(CPanelProfile::getControlSurface(kSuite1, kSurfaceA), 0);
    EXPECT_EQ(CPanelProfile::getControlSurface(kSuite2, kSurfaceA), 2);
    // Two numbers per suite, side A first: suite 1 has 0 and 1, suite 2 has 2 and 3. The suite
    // value 3 gives 4, the number that follows, and not the 6 of a plain doubling.
    EXPECT_EQ(CPanelProfile::getControlSurface(static_cast<SuiteIDType>(3), kSurfaceA), 4);
    EXPECT_EQ(mProfile->getGlobalColor(10), "YELLOW");
    EXPECT_EQ(mProfile->getGlobalColor(6), "LIGHT_GREEN");
    EXPECT_EQ(mProfile->getBusColor(4, 0), "RED");
    EXPECT_EQ(mProfile->getBusColor(4, 1), "WHITE");
    EXPECT_EQ(mProfile->getSourceColor(722), "MAGENTA");
    EXPECT_EQ(mProfile->getSourceColor(723), "INV");
    EXPECT_EQ(mProfile->getSourceColorList()->getItemCount(), 809u);
    EXPECT_EQ(text(kPIDPanelOnAirColor, kProfile), "TALLY_RED");

    // Scheme 2 turns every colour white; back to 0 the tables return and
    // what was set in between is gone.
    EXPECT_EQ(set(kPIDPanelGlobalColor, globalDID(3), std::string("RED")), kCPLSetSuccess);
    EXPECT_EQ(set(kPIDPanelColorScheme, kProfile, short(2)), kCPLSetSuccess);
    for (int b = 0; b < CPanelProfile::kNumGlobalButtons; ++b)
        EXPECT_EQ(mProfile->getGlobalColor(b), "WHITE") << b;
    for (int m = 0; m < 5; ++m)
        for (int bus = 0; bus < 6; ++bus)
            EXPECT_EQ(mProfile->getBusColor(m, bus), "WHITE");
    EXPECT_EQ(set(kPIDPanelColorScheme, kProfile, short(0)), kCPLSetSuccess);
    // Button 3 was set to RED before the scheme changed; the return to scheme 0 brings the table's
    // PURPLE and not that colour.
    EXPECT_EQ(mProfile->getGlobalColor(3), "PURPLE");
    EXPECT_EQ(mProfile->getBusColor(0, 2), "LIGHT_GREEN");
}

TEST(PanelProfile, AnswersTheColourCorrectorPreferences) {
    CPanelProfile profile(nullptr, kSuite1, kSurfaceA);
    for (unsigned short pid :
         {CPanelProfile::kPIDRGBColorCorrectorMode, CPanelProfile::kPIDCoupledWithRed,
          CPanelProfile::kPIDCoupledWithGreen, CPanelProfile::kPIDCoupledWithBlue}) {
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeGetParamVal);
        msg.setTargetPID(static_cast<short>(pid));
        EXPECT_EQ(profile.processMsg(msg), kIOCSuccess) << pid;
        EXPECT_TRUE(msg.isOperationSuccess()) << pid;
    }
    // processMsg() returns success for a parameter it doesn't answer as well; the refusal shows in
    // the message's flag alone.
    CFrameMsg other;
    other.setOperationType(kIOCOpTypeGetParamVal);
    other.setTargetPID(6119);
    EXPECT_EQ(profile.processMsg(other), kIOCSuccess);
    EXPECT_FALSE(other.isOperationSuccess());
}

// Each accepted change of a saved value marks the file; an unchanged or a
// refused one does not. The handlers apply through the parameter, never
// back through their own setAbs, and answer what the parameter answered.
TEST_F(PanelProfileTest, MarksTheFileForEveryAcceptedChangeOnly) {
    // result is what the panel gets back, and marks says whether the saved value changed. The two
    // are independent: a set to the same value succeeds without a mark, and a constrained one
    // marks when its clamped value is new.
    struct Case {
        const char* what;
        std::function<short()> change;
        short result;
        bool marks;
    };
    // The cases run in order on one profile, and several rest on the one before. The background
    // selector is already 2 when 9 arrives, and the clamp leaves it there, so no mark; the double
    // click action moves from its default to 6 when 7 is clamped, so it marks. The reset of dpop
    // marks because the case before turned it off.
    const Case cases[] = {
        {"on-air colour", [&] { return set(kPIDPanelOnAirColor, kProfile, std::string("BLUE")); },
         kCPLSetSuccess, true},
        {"on-air colour again",
         [&] { return set(kPIDPanelOnAirColor, kProfile, std::string("BLUE")); }, kCPLSetSuccess,
         false},
        {"colour past its cap",
         [&] { return set(kPIDPanelOnAirColor, kProfile, std::string(33, 'X')); },
         kCPLSetUnsupported, false},
        {"dpop adds key trans", [&] { return set(kPIDDpopAddsKeyTrans, kProfile, false); },
         kCPLSetSuccess, true},
        {"dpop to its default",
         [&] { return set(kPIDDpopAddsKeyTrans, kProfile, true, kCpl2Default); }, kCPLSetSuccess,
         true},
        {"background selector",
         [&] { return set(kPIDBackgroundTransitionSelectorPosition, kProfile, short(2)); },
         kCPLSetSuccess, true},
        {"background selector clamped",
         [&] { return set(kPIDBackgroundTransitionSelectorPosition, kProfile, short(9)); },
         kCPLSetConstrained, false},
        {"key auto transition",
         [&] { return set(kPIDKeyButtonAutoTransEnables, autoTransDID(4, 6), false); },
         kCPLSetSuccess, true},
        {"macro offset stepped",
         [&] { return set(kPIDPanelMacroOffset, offsetDID(4, 3, 3), short(5), kCpl2Relative); },
         kCPLSetSuccess, true},
        {"intensity stepped (not taken)",
         [&] { return set(kPIDButtonHighTallyIntensity, kProfile, 0.1f, kCpl2Relative); },
         kCPLSetUnsupported, false},
        {"crossbar function code",
         [&] { return set(kPIDButtonAssignmentID, crossbarButtonDID(2, 1, 10), short(-2)); },
         kCPLSetSuccess, true},
        {"double click clamped",
         [&] { return set(kPIDCrossbarSourceDoubleClickAction, latchDID(1, 8), short(7)); },
         kCPLSetConstrained, true},
        {"aux button", [&] { return set(kPIDButtonAuxBusID, auxButtonDID(0, 1, 5), short(42)); },
         kCPLSetSuccess, true},
        {"aux button unchanged",
         [&] { return set(kPIDButtonAuxBusID, auxButtonDID(0, 1, 5), short(42)); }, kCPLSetSuccess,
         false},
        {"crossbar button 201",
         [&] { return set(kPIDButtonAssignmentID, crossbarButtonDID(0, 0, 201), short(5)); }, -1,
         false},
    };
    for (const Case& c : cases) {
        // poll() doesn't clear the mark, so it's cleared before each case to keep the cases apart.
        mProfile->setNVDirty(false);
        EXPECT_EQ(c.change(), c.result) << c.what;
        EXPECT_EQ(poll(), c.marks) << c.what;
    }
    // Depth back at 0 and a total above 0: the sets did pass through the handler, and it returned
    // from each.
    EXPECT_EQ(mProfile->mCalls, 0);
    EXPECT_GT(mProfile->mTotal, 0);
    EXPECT_EQ(text(kPIDPanelOnAirColor, kProfile), "BLUE");
    EXPECT_EQ(mProfile->getMEBusLatch(1, 8)->getDoubleClickAction(), 6);
    EXPECT_EQ(mProfile->getAuxButtonMap(0, 1)->getButton(5), 42);
    // The offset was stepped by 5 from its default of 1.
    EXPECT_EQ(value<unsigned short>(kPIDPanelMacroOffset, offsetDID(4, 3, 3)), 6);

    // A source colour modified by a panel marks the file; one past the cap
    // is refused.
    mProfile->setNVDirty(false);
    modifySource(722, "WHITE");
    EXPECT_EQ(mProfile->getSourceColor(722), "WHITE");
    EXPECT_TRUE(poll());
    mProfile->setNVDirty(false);
    // At 40 characters the colour is over the cap; WHITE from the set before must remain, and the
    // file must stay unmarked.
    modifySource(722, std::string(40, 'Y'));
    EXPECT_EQ(mProfile->getSourceColor(722), "WHITE");
    EXPECT_FALSE(poll());
}

// The dirty test reports the mark without clearing it; only a save takes
// it away, and a change made after the save has captured stays marked.
TEST_F(PanelProfileTest, OnlyASaveClearsTheMark) {
    ASSERT_EQ(set(kPIDPanelOnAirColor, kProfile, std::string("BLUE")), kCPLSetSuccess);
    EXPECT_TRUE(poll());
    EXPECT_TRUE(poll());
    // No document to write into: nothing was saved, the mark stays.
    EXPECT_FALSE(stream(*mProfile, kIOCOpTypeNVSave, nullptr));
    EXPECT_TRUE(poll());
    // The NV save takes the mark away. The user save further down goes to a file of its own, so
    // the mark must stay for the NV file.
    const std::string saved = saveText(*mProfile);
    EXPECT_FALSE(poll());
    ASSERT_EQ(set(kPIDPanelOnAirColor, kProfile, std::string("GREEN")), kCPLSetSuccess);
    EXPECT_TRUE(poll());
    // A user save leaves the mark to the file it belongs to.
    saveText(*mProfile, kIOCOpTypeUserSave);
    EXPECT_TRUE(poll());
    // A user load marks; an NV load is what the file holds.
    EXPECT_TRUE(loadText(*mProfile, saved, kIOCOpTypeNVLoad));
    // The change to GREEN had left a mark; the NV load replaces the values with those of the file,
    // so nothing is left to save. The user load of the same text brings in values that the NV file
    // may not hold, hence the mark.
    EXPECT_FALSE(poll());
    EXPECT_TRUE(loadText(*mProfile, saved, kIOCOpTypeUserLoad));
    EXPECT_TRUE(poll());
}

TEST(CrossbarButtonMap, DefaultLayouts) {
    struct Case {
        int type;
        unsigned short button;
        short value;
    };
    // The rows fit shift levels of 35, 25 and 15 buttons for types 0, 1 and 2. In type 0 a level
    // goes on after the 28 sources of the one before: button 1 gives 1, 36 gives 29 and 71 gives
    // 57. The last button of a level gives -1, as 35, 100 and 60 show for the three types. Buttons
    // 141 and 200 lie past the fourth level and give 0.
    const Case cases[] = {
        {0, 1, 1},    {0, 28, 28},   {0, 29, 701},  {0, 32, 722}, {0, 33, -3},
        {0, 34, -2},  {0, 35, -1},   {0, 36, 29},   {0, 64, 703}, {0, 71, 57},
        {0, 99, 702}, {0, 118, 747}, {0, 137, 725}, {0, 140, -1}, {0, 141, 0},
        {0, 200, 0},  {1, 24, -2},   {1, 78, 747},  {1, 89, 732}, {1, 100, -1},
        {2, 31, 17},  {2, 33, 747},  {2, 46, 729},  {2, 53, 746}, {2, 60, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            CCrossbarButtonMappingPrefs::getDefault(static_cast<CrossbarTypes>(c.type), c.button),
            c.value)
            << "type " << c.type << " button " << c.button;
}

TEST_F(PanelProfileTest, CrossbarFunctionCodesSpreadOverTheShiftLevels) {
    CCrossbarButtonMappingPrefs& map = *mProfile->getCrossbarMap(3, 1);
    EXPECT_EQ(set(kPIDButtonAssignmentID, crossbarButtonDID(3, 1, 10), short(-2)), kCPLSetSuccess);
    // Button 10 plus 25, 50 and 75: the same key on the four shift levels. A function code such as
    // -2 goes to all of them.
    for (unsigned short b : {10, 35, 60, 85})
        EXPECT_EQ(map.getButton(b), -2) << b;
    EXPECT_EQ(set(kPIDButtonAssignmentID, crossbarButtonDID(3, 1, 10), short(500)), kCPLSetSuccess);
    EXPECT_EQ(map.getButton(10), 500);
    // A source number goes to the one button that was set, so button 35 keeps the code.
    EXPECT_EQ(map.getButton(35), -2);
    // Beyond the sources it is constrained.
    EXPECT_EQ(set(kPIDButtonAssignmentID, crossbarButtonDID(3, 1, 11), short(900)),
              kCPLSetConstrained);
    EXPECT_EQ(map.getButton(11), 809);
    // Other maps of the surface are untouched.
    EXPECT_EQ(mProfile->getCrossbarMap(3, 0)->getButton(10), 10);
}

TEST(AuxButtonMap, DefaultLayouts) {
    ObjMap map;
    CPanelProfile profile(&map, kSuite1, kSurfaceA);
    struct Case {
        int type;
        int button;
        short value;
    };
    // Low buttons carry their own number (25, 15 and 11 are the highest such rows of types 0, 1
    // and 2), and later ones jump to numbers from 97 to 106 or to -1. Both sections of a type
    // share the layout, which the loop checks.
    const Case cases[] = {{0, 25, 25}, {0, 26, 100}, {0, 31, 105}, {0, 33, 97}, {0, 34, 106},
                          {1, 15, 15}, {1, 16, 100}, {1, 24, 106}, {1, 25, -1}, {2, 11, 11},
                          {2, 13, 97}, {2, 14, 106}, {2, 15, -1}};
    for (const Case& c : cases)
        for (int section = 0; section < 2; ++section)
            EXPECT_EQ(profile.getAuxButtonMap(c.type, section)->getButton(c.button), c.value)
                << c.type << "/" << c.button;
    CPISetData msg(kPIDButtonAuxBusID, auxButtonDID(2, 0, 3).getID(), kCpl2Absolute, true);
    msg.setVal(short(107));
    ASSERT_EQ(map.setParamValue(msg), 0);
    // 107 is pulled back to 106. setParamValue() still returns 0, so the clamp shows in the value
    // and not in that result.
    EXPECT_EQ(profile.getAuxButtonMap(2, 0)->getButton(3), 106);
    // Buttons past 15 have devices of their own (20 is not 4).
    CPISetData high(kPIDButtonAuxBusID, auxButtonDID(0, 1, 20).getID(), kCpl2Absolute, true);
    // 20 is 16 + 4, so a device ID that kept four bits for the button would turn it into 4. Button
    // 4 is read as well to see that it kept its default.
    high.setVal(short(77));
    ASSERT_EQ(map.setParamValue(high), 0);
    EXPECT_EQ(profile.getAuxButtonMap(0, 1)->getButton(20), 77);
    EXPECT_EQ(profile.getAuxButtonMap(0, 1)->getButton(4), 4);
}

// A profile at its defaults writes no parameter element but all 809
// source colours; what a panel changed comes back through a load.
TEST_F(PanelProfileTest, TheSectionRoundTrips) {
    const std::string fresh = saveText(*mProfile);
    EXPECT_EQ(count(fresh, "<param"), 0u) << fresh;
    EXPECT_EQ(count(fresh, "<Item "), 809u);
    for (const char* section :
         {"<PanelProfileSettings ID=\"1\"", "<PanelButtonColorsAndSettings ID=\"1\"",
          "<PanelUserInteraction ID=\"1\"", "<List Name=\"LogicalSourceColors\" Count=\"809\"",
          "<PanelLatching", "<AutoTransEnables", "<PanelButtonSourceMapping", "<PanelAuxMapping",
          "<Offsets"})
        EXPECT_NE(fresh.find(section), std::string::npos) << section;

    ASSERT_EQ(set(kPIDPanelOnAirColor, kProfile, std::string("BLUE")), kCPLSetSuccess);
    ASSERT_EQ(set(kPIDButtonAssignmentID, crossbarButtonDID(1, 1, 10), short(-2)), kCPLSetSuccess);
    ASSERT_EQ(set(kPIDCrossbarSourceDoubleClickAction, latchDID(2, 3), short(4)), kCPLSetSuccess);
    const std::string changed = saveText(*mProfile);
    // Button 10 was set; 85 is its key on the fourth level of 25 buttons, so the text shows a
    // value that was spread and not just the button that was set.
    EXPECT_NE(changed.find("name=\"ButtonAssignmentID_85\" datatype=\"Int16\">-2<"),
              std::string::npos);
    EXPECT_NE(changed.find("<CrossbarButtonMap ID=\"Crossbar 1,25 button\""), std::string::npos);
    EXPECT_NE(changed.find("<AuxBtnBusPrefs ID=\"15 buttonLowerDelegation\""), std::string::npos);
    EXPECT_NE(changed.find("<BusLatchPrefs ID=\"24000320\""), std::string::npos) << changed;

    ObjMap otherMap;
    CPanelProfile other(&otherMap, kSuite2, kSurfaceB);
    ASSERT_TRUE(loadText(other, changed, kIOCOpTypeNVLoad));
    EXPECT_EQ(other.getCrossbarMap(1, 1)->getButton(60), -2);
    EXPECT_EQ(other.getMEBusLatch(2, 3)->getDoubleClickAction(), 4);
    // Comparing the whole text covers the values that the two checks above leave out: what was
    // loaded is written back character for character.
    EXPECT_EQ(saveText(other), changed);
}

// The transitions hear the preference with the profile's surface number.
TEST_F(PanelProfileTest, TransitionPreviewAutoOffIsAnnounced) {
    std::vector<std::pair<int, bool>> heard;
    // The notice belongs to the class, so this one listener hears both profiles of the test. The
    // subscription is held in a variable for as long as sets should be heard, and it goes before
    // heard, which the lambda refers to.
    auto subscription = CPanelProfile::transPreviewAutoOffNotice().subscribe(
        [&](int surface, bool on) { heard.emplace_back(surface, on); });
    EXPECT_TRUE(mProfile->getTransPreviewAutoOff());
    ASSERT_EQ(set(kPIDTransPreviewAutoOff, kProfile, false), kCPLSetSuccess);
    EXPECT_FALSE(mProfile->getTransPreviewAutoOff());
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], std::make_pair(3, false));
    EXPECT_TRUE(poll());
    // Suite 1's surface B is surface number 1.
    ObjMap map;
    CPanelProfile other(&map, kSuite1, kSurfaceB);
    CPISetData msg(static_cast<PIDType>(kPIDTransPreviewAutoOff), kProfile.getID(), kCpl2Absolute,
                   true);
    msg.setVal(false);
    ASSERT_EQ(map.setParamValue(msg), 0);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1], std::make_pair(1, false));
}

// A file's text over its cap is refused as a panel's is: the value stays.
TEST_F(PanelProfileTest, LoadedTextsKeepTheirCap) {
    ASSERT_EQ(set(kPIDPanelOnAirColor, kProfile, std::string("BLUE")), kCPLSetSuccess);
    modifySource(7, "CYAN");
    const std::string saved = saveText(*mProfile);
    // The file holds BLUE and the profile now RED, so a refused text can be told from a loaded
    // one: refusal leaves RED.
    ASSERT_EQ(set(kPIDPanelOnAirColor, kProfile, std::string("RED")), kCPLSetSuccess);
    const std::string atCap(32, 'A');
    const std::string overCap(33, 'B');
    for (const std::string& loaded : {atCap, overCap}) {
        std::string file = saved;
        const std::string blue = ">BLUE<";
        ASSERT_NE(file.find(blue), std::string::npos) << file;
        file.replace(file.find(blue), blue.size(), ">" + loaded + "<");
        const std::string cyan = "CYAN";
        ASSERT_NE(file.find(cyan), std::string::npos);
        file.replace(file.find(cyan), cyan.size(), loaded);
        // The refusal is printed and not returned: the load succeeds as a whole, and the message
        // is expected for the text of 33 characters alone.
        testing::internal::CaptureStdout();
        ASSERT_TRUE(loadText(*mProfile, file, kIOCOpTypeNVLoad));
        const std::string printed = testing::internal::GetCapturedStdout();
        const bool fits = loaded.size() <= 32;
        EXPECT_EQ(text(kPIDPanelOnAirColor, kProfile), fits ? loaded : std::string("RED"));
        EXPECT_EQ(mProfile->getSourceColor(7), fits ? loaded : std::string("CYAN"));
        EXPECT_EQ(printed.find("ERROR: PID 5318: loaded text of 33 characters refused") !=
                      std::string::npos,
                  !fits)
            << printed;
        // Puts back the values that the next round must find, since the text at the cap was taken.
        ASSERT_EQ(set(kPIDPanelOnAirColor, kProfile, std::string("RED")), kCPLSetSuccess);
        modifySource(7, "CYAN");
    }
}

// Each bit of a user load's mask leaves one part as it is.
TEST_F(PanelProfileTest, SectionMasksLeaveTheirPartAlone) {
    // A file in which every part differs from the defaults.
    ASSERT_EQ(set(kPIDButtonAssignmentID, crossbarButtonDID(0, 0, 1), short(300)), kCPLSetSuccess);
    ASSERT_EQ(set(kPIDPanelGlobalColor, globalDID(6), std::string("RED")), kCPLSetSuccess);
    modifySource(5, "CYAN");
    ASSERT_EQ(set(kPIDDelegateColor, kProfile, std::string("GREEN")), kCPLSetSuccess);
    ASSERT_EQ(set(kPIDPanelEMEMOffset, offsetDID(0, 0, 0), (unsigned short)(7)), kCPLSetSuccess);
    ASSERT_EQ(set(kPIDCrossbarSourceDoubleClickAction, latchDID(0, 1), short(3)), kCPLSetSuccess);
    ASSERT_EQ(set(kPIDPanelLatchMode, latchDID(0, 1), short(1)), kCPLSetSuccess);
    ASSERT_EQ(set(kPIDMenuDisplayIntensity, kProfile, 0.9f), kCPLSetSuccess);
    ASSERT_EQ(set(kPIDButtonAuxBusID, auxButtonDID(1, 0, 0), short(50)), kCPLSetSuccess);
    ASSERT_EQ(set(kPIDKeyButtonAutoTransEnables, autoTransDID(0, 1), false), kCPLSetSuccess);
    ASSERT_EQ(set(kPIDMacroAttachMode, kProfile, short(2)), kCPLSetSuccess);
    const std::string file = saveText(*mProfile, kIOCOpTypeUserSave);

    // Returns the message and not a value, so that the caller picks the type with getVal().
    auto valueOf = [](ObjMap& map, unsigned short pid, const CDeviceID& did) {
        CPISetData msg(static_cast<PIDType>(pid), did.getID(), kCpl2Absolute, true);
        EXPECT_EQ(map.getParamValue(msg), 0) << pid;
        return msg;
    };
    struct Part {
        const char* name;
        std::function<bool(CPanelProfile&, ObjMap&)> loaded;
    };
    // By bit, lowest first: whether the part came from the file.
    const Part parts[] = {
        {"button mapping",
         [](CPanelProfile& p, ObjMap&) { return p.getCrossbarMap(0, 0)->getButton(1) == 300; }},
        {"colours", [](CPanelProfile& p, ObjMap&) { return p.getGlobalColor(6) == "RED"; }},
        {"source colours",
         [&](CPanelProfile& p, ObjMap& m) {
             // One bit covers two things here, the delegate colour and the source colours; they
             // must come from the file together or stay together.
             const bool delegate =
                 valueOf(m, kPIDDelegateColor, kProfile).getVal(std::string()) == "GREEN";
             EXPECT_EQ(delegate, p.getSourceColor(5) == "CYAN");
             return delegate;
         }},
        {"offsets",
         [&](CPanelProfile&, ObjMap& m) {
             return valueOf(m, kPIDPanelEMEMOffset, offsetDID(0, 0, 0)).getVal((unsigned short)0) ==
                    7;
         }},
        {"double click",
         [](CPanelProfile& p, ObjMap&) {
             return p.getMEBusLatch(0, 1)->getDoubleClickAction() == 3;
         }},
        {"latch mode",
         [](CPanelProfile& p, ObjMap&) { return p.getMEBusLatch(0, 1)->getLatchMode() == 1; }},
        {"user interaction",
         [&](CPanelProfile&, ObjMap& m) {
             // The file holds 0.9; a limit just below it avoids an exact comparison of floats
             // after the trip through text.
             return valueOf(m, kPIDMenuDisplayIntensity, kProfile).getVal(0.0f) > 0.85f;
         }},
        {"aux mapping",
         [](CPanelProfile& p, ObjMap&) { return p.getAuxButtonMap(1, 0)->getButton(0) == 50; }},
    };
    // The bits of the mask, one table: 1 2 4 8 16 32 64 128, then all.
    const unsigned short masks[] = {1, 2, 4, 8, 16, 32, 64, 128, 255};
    // Eight masks with one bit and one with them all, so each part is left out once alone and once
    // together with the rest.
    for (unsigned short mask : masks) {
        // A profile at its defaults for each mask. Since the file differs from the defaults in
        // every part, a part that was left out can be told from a loaded one.
        ObjMap map;
        CPanelProfile loaded(&map, kSuite2, kSurfaceB);
        loaded.setNVDirty(false);
        // The classification is global state, so it's set to the user file for this load and put
        // back to the NV file right after.
        gFileOpsSystemInfo.setFileClassification(CFileOpsSystemInfo::kUserFile);
        ASSERT_TRUE(loadText(loaded, file, kIOCOpTypeUserLoad, mask));
        gFileOpsSystemInfo.setFileClassification(CFileOpsSystemInfo::kNVFile);
        // A set bit means skipped: mask 4 is bit 2, so the source colours must be missing and the
        // other seven parts present.
        for (int bit = 0; bit < 8; ++bit)
            EXPECT_EQ(parts[bit].loaded(loaded, map), (mask & (1u << bit)) == 0)
                << "mask " << mask << " part " << parts[bit].name;
        // Always loaded: the auto transitions and the macro settings.
        EXPECT_FALSE(valueOf(map, kPIDKeyButtonAutoTransEnables, autoTransDID(0, 1)).getVal(true));
        EXPECT_EQ(valueOf(map, kPIDMacroAttachMode, kProfile).getVal(short(0)), 2);
        EXPECT_TRUE(loaded.isNVDirty());
    }
}

// A document of the other system type has its source numbers translated.
TEST_F(PanelProfileTest, OtherSystemTypesButtonsAreTranslated) {
    ASSERT_EQ(set(kPIDButtonAssignmentID, crossbarButtonDID(0, 0, 2), short(205)), kCPLSetSuccess);
    ASSERT_EQ(set(kPIDButtonAssignmentID, crossbarButtonDID(0, 0, 3), short(-4)), kCPLSetSuccess);
    std::string text = saveText(*mProfile);
    const size_t ns = text.find("VORQUILLA");
    ASSERT_NE(ns, std::string::npos);
    // Changing the system name at its first place in the text is enough to have the document taken
    // for the other type's; 9 is the length of the name replaced.
    text.replace(ns, 9, "VANTREL");
    ObjMap map;
    CPanelProfile loaded(&map, kSuite2, kSurfaceB);
    ASSERT_TRUE(loadText(loaded, text, kIOCOpTypeNVLoad));
    // Source 205 of the other type is 705 here.
    EXPECT_EQ(loaded.getCrossbarMap(0, 0)->getButton(2), 705);
    // -4 is a function code: it isn't translated, and it was spread from button 3 to button 38,
    // one level of 35 buttons further.
    EXPECT_EQ(loaded.getCrossbarMap(0, 0)->getButton(38), -4);
}

}  // namespace panel_profile_test
