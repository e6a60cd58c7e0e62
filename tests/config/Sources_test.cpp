// The engineering sources: their defaults and factory state, panel sets and
// list edits, and their sections of the system configuration file.
#include "config/Sources.h"

#include <gtest/gtest.h>

#include "api/cpi/ParamList.h"
#include "config/ConfigTestSupport.h"
#include "panellink/CpiSetList.h"

namespace sources_test {

using namespace config_test;

namespace {

using SourcesTest = ConfigFixture;

// A panel's edit of an engineering source list item.
bool editList(CSystemConfig& config, CListItemEngSource item) {
    // The message addresses the engineering source list through the configuration's own ID, as a
    // panel does.
    CpiSetList msg(kLIDEngSource, 1, configDID().getID());
    CListItem* handle = msg.getItemHandle();
    // Without an item handle there is nothing to carry the edit, so false here means that the list
    // was never asked.
    if (handle == nullptr)
        return false;
    *handle = &item;
    // The message was filled from the address of the by-value parameter, which lives until this
    // call has returned.
    return config.setListModify(config.getEngSourceList(), msg);
}

// The cases sit on both sides of the range borders: 160 and 161 change the name form, 192 and 193
// go from a crosspoint to none, 300 and 301 from configurable to fixed.
TEST_F(SourcesTest, EverySourceHasItsDefaultNameCrosspointAndListItem) {
    struct Case {
        unsigned short n;
        const char* name;
        unsigned short xpt;
    } cases[] = {
        {1, "1", 1},          {160, "160", 160},     {161, "M1", 161},     {192, "M32", 192},
        {193, "", 0},         {300, "", 0},          {301, "Bg 1", 197},   {303, "White", 194},
        {304, "Black", 193},  {305, "Blk Key", 193}, {307, "Test 2", 196}, {308, "IS 1A", 199},
        {327, "IS 10B", 218}, {328, "MA1 A", 219},   {348, "MB1 pM", 239}, {390, "MD2 pM", 281},
        {391, "NA 1", 0},     {398, "NA 8", 0},      {399, "M92 A", 282},  {405, "M92 pM", 288}};
    CParamList& list = *mConfig->getEngSourceList();
    // An ASSERT, because the loop below indexes up to 404 and would mean nothing on a shorter
    // list.
    ASSERT_EQ(list.getItemCount(), 405u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const CSources& s = source(c.n);
        EXPECT_EQ(s.getEngSourceName(), c.name);
        EXPECT_EQ(s.fillCrosspoint(nullptr), c.xpt);
        // Among these cases only 308 cuts with a crosspoint other than its fill: 199 fills and 200
        // cuts.
        EXPECT_EQ(s.cutCrosspoint(nullptr), c.n == 308 ? 200 : c.xpt);
        EXPECT_EQ(s.fillEngSource(), c.n);
        EXPECT_EQ(s.fillSourceAliasSource(), 1);
        EXPECT_EQ(s.cutSourceAliasSource(), 1);
        // Source numbers start at 1 and list positions at 0, so source 405 is item 404.
        auto* item = static_cast<CListItemEngSource*>(list.getItem(c.n - 1));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getEngSrcID(), c.n);
        EXPECT_EQ(item->getEngSrcName(), c.name);
        // Sources 193 to 300 have no name and no crosspoint but still count as configurable; the
        // limit is the number 300, not the presence of a crosspoint.
        EXPECT_EQ(item->isEngSourceConfigurable(), c.n <= 300);
        EXPECT_EQ(item->getVideoXpt(), c.xpt);
    }
}

TEST_F(SourcesTest, FixedSourcesStartInTheirFactoryState) {
    EXPECT_TRUE(source(305).isSourceVideoKey());
    EXPECT_EQ(source(305).cutCrosspoint(nullptr), 193);
    // Image store A outputs key with their B output; B outputs do not key.
    EXPECT_TRUE(source(326).isSourceVideoKey());
    // 218 is the fill crosspoint of source 327 in the table of the first test, so 326 keys with
    // the output next to it.
    EXPECT_EQ(source(326).cutCrosspoint(nullptr), 218);
    EXPECT_FALSE(source(309).isSourceVideoKey());
    EXPECT_FALSE(source(308).isShapedVideo());
    const CMachineControlType& is10b = source(327).getSourceInputType().getMachineControlType();
    EXPECT_TRUE(source(327).isSourceTypeMachine());
    // The image store outputs 308 to 327 share an ID in pairs: 308 has 33, and 327, nine pairs
    // further on, has 33 + 9 = 42.
    EXPECT_EQ(is10b.getSolvexID(), 42);
    EXPECT_EQ(is10b.getMachineControlType(), kMachineControlImageStoreOutput);
    EXPECT_EQ(source(308).getSourceInputType().getMachineControlType().getSolvexID(), 33);
    // First, middle and last of the ME outputs, 328 to 390.
    for (unsigned short n : {328, 359, 390}) {
        EXPECT_TRUE(source(n).isShapedVideo()) << n;
        EXPECT_TRUE(source(n).getSourceInputType().isMEOutput()) << n;
    }
    // An ordinary external source for contrast: direct input, and gang select status 1, the state
    // from which the toggle test starts.
    EXPECT_EQ(source(10).getSourceInputType().getSourceType(), kSrcInputDirect);
    EXPECT_EQ(source(10).getGangSelectStatus(), 1);
}

TEST_F(SourcesTest, ANameSetIsCutAndAReadOnlyNameIsRefused) {
    const std::string longName(35, 'x');
    // Cutting 35 characters to 30 still reports plain success, not a constrained set.
    EXPECT_EQ(setText(kPIDSourcesSourceName, sourceDID(150), longName), kCPLSetSuccess);
    EXPECT_EQ(source(150).getEngSourceName(), std::string(30, 'x'));
    // Item 149 is source 150; the list holds its own copy of the name, which has to follow the
    // source.
    auto* item = static_cast<CListItemEngSource*>(mConfig->getEngSourceList()->getItem(149));
    EXPECT_EQ(item->getEngSrcName(), std::string(30, 'x'));

    // Sources without an external crosspoint keep their names, and say so.
    for (unsigned short n : {200, 304, 328}) {
        // One number from each kind: 200 has no crosspoint at all, 304 an internal one (193), 328
        // an ME output (219).
        SCOPED_TRACE(n);
        const std::string before = source(n).getEngSourceName();
        EXPECT_EQ(setText(kPIDSourcesSourceName, sourceDID(n), "Renamed"), kCPLSetReadOnly);
        EXPECT_EQ(source(n).getEngSourceName(), before);
    }
    // The Ethernet tally rename: the same name again sends no list change.
    const unsigned long count = mConfig->getEngSourceList()->getChangeCounter();
    // The 40 characters are cut to 30 before they are compared with the name held. Comparing the
    // uncut text would find a difference and move the change counter.
    source(150).setEngSourceName(std::string(40, 'x').c_str());
    EXPECT_EQ(mConfig->getEngSourceList()->getChangeCounter(), count);
    // Parameters the source does not handle itself.
    CPISetData other(kPIDSourceVideoInput, sourceDID(1).getID(), kCpl2Absolute, true);
    // Called on the source itself, past the parameter map, to see its own answer to a foreign
    // parameter.
    EXPECT_EQ(source(1).setAbs(other), kCPLSetUnsupported);
}

TEST_F(SourcesTest, GangSelectToggleAndCustomActions) {
    EXPECT_EQ(source(5).toggleGangSelectStatus(), 2);
    EXPECT_EQ(source(5).toggleGangSelectStatus(), 1);
    source(5).setGangSelectToNotInSuite();
    // Status 0 is outside the 1 and 2 toggle: a source that is not in the suite stays so.
    EXPECT_EQ(source(5).toggleGangSelectStatus(), 0);

    CFrameMsg key;
    // Action 0 sets both key values in one message: parameter 1 is the cut crosspoint, parameter 2
    // the video key flag.
    key.setOpAction(0);
    key.setParamVal1(static_cast<unsigned short>(44));
    key.setParamVal2(true);
    EXPECT_EQ(source(12).processMsg(key), kIOCSuccess);
    EXPECT_TRUE(source(12).isSourceVideoKey());
    EXPECT_EQ(source(12).cutCrosspoint(nullptr), 44);
    CFrameMsg ask;
    // Action 2 is the query; the answer comes back in parameter 1 of the same message.
    ask.setOpAction(2);
    EXPECT_EQ(source(12).processMsg(ask), kIOCSuccess);
    // Starts false, so that true can only come from the reply.
    bool keyed = false;
    ask.getParamVal1(keyed);
    EXPECT_TRUE(keyed);
    CFrameMsg unknown;
    unknown.setOpAction(9);
    EXPECT_EQ(source(12).processMsg(unknown), kIOCOpTypeNotSupported);
}

TEST_F(SourcesTest, AListEditChangesTheSourceAndOutOfRangeNumbersChangeNothing) {
    // A copy: the setters below leave the list untouched until editList hands the item over.
    CListItemEngSource edit =
        *static_cast<CListItemEngSource*>(mConfig->getEngSourceList()->getItem(19));  // source 20
    // 33 characters, to show that the list path cuts to 30 just as the panel set does.
    edit.setEngSrcName(std::string(33, 'n'));
    edit.setKeyShaped(true);
    edit.setKeyXpt(21);
    edit.setKeyType(kSourceLum);
    edit.setSourceInputType(kSrcInputMachine);
    edit.setSolvexID(7);
    edit.setDeviceType(kMachineControlVTR);
    EXPECT_TRUE(editList(*mConfig, edit));
    const CSources& s = source(20);
    EXPECT_EQ(s.getEngSourceName(), std::string(30, 'n'));
    EXPECT_TRUE(s.isShapedVideo());
    EXPECT_EQ(s.cutCrosspoint(nullptr), 21);
    EXPECT_TRUE(s.isSourceTypeMachine());
    EXPECT_EQ(s.getSourceInputType().getMachineControlType().getSolvexID(), 7);
    // The lookup must agree in both directions: source 20 to device 7, and device 7 back to source
    // 20.
    EXPECT_EQ(mConfig->getSourceExternalDeviceId(20), 7);
    EXPECT_EQ(mConfig->getExternalDeviceSource(7), 20);

    CListItemEngSource outside;
    // One past the last source, 405.
    outside.setEngSrcID(406);
    outside.setEngSrcName("Nowhere");
    const unsigned long count = mConfig->getEngSourceList()->getChangeCounter();
    // The edit is accepted even though it names no source, so the return value proves nothing; the
    // unchanged counter does.
    EXPECT_TRUE(editList(*mConfig, outside));
    EXPECT_EQ(mConfig->getEngSourceList()->getChangeCounter(), count);
}

TEST_F(SourcesTest, AChangedMachineIsReleasedFromThePoolsBeforeTheNewOneIsAnnounced) {
    CSourceInputType& type = source(30).getSourceInputType();
    type.modifySourceType(kSrcInputMachine);
    ASSERT_EQ(set(kPIDMachineControl, sourceDID(30), static_cast<short>(kMachineControlVTR)),
              kCPLSetSuccess);
    ASSERT_EQ(set(kPIDSolvexID, sourceDID(30), static_cast<unsigned short>(5)), kCPLSetSuccess);
    // Drops what the setup sent, so that only the change from 5 to 9 is compared.
    mAgent.mMessages.clear();
    mAgent.mSuites.clear();
    EXPECT_EQ(set(kPIDSolvexID, sourceDID(30), static_cast<unsigned short>(9)), kCPLSetSuccess);
    using P = std::pair<unsigned, unsigned>;
    // Each pair is a device and its source, with source 0 for a release. In the other order the
    // source would for a moment own two machines.
    EXPECT_EQ(mAgent.poolMessages(), (std::vector<P>{{5, 0}, {9, 30}}));
    // Both suites hear it.
    EXPECT_EQ(mAgent.mSuites, (std::vector<int>{0, 1, 0, 1}));

    // The same through the list.
    mAgent.mMessages.clear();
    mAgent.mSuites.clear();
    // Starting from the current item keeps every other field as it is, so the machine ID is the
    // only difference.
    CListItemEngSource edit = *source(30).getListItem();
    edit.setSolvexID(11);
    EXPECT_TRUE(editList(*mConfig, edit));
    // The device released is 9, left by the panel set above: both paths work on the same state.
    EXPECT_EQ(mAgent.poolMessages(), (std::vector<P>{{9, 0}, {11, 30}}));
}

}  // namespace

}  // namespace sources_test
