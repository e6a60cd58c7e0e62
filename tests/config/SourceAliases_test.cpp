// The alias table of a suite: defaults, resolution, the fixed aliases'
// mapping, panel edits and the deferred name refresh.
#include "config/SourceAliases.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ConfigTestSupport.h"
#include "api/cpi/ParamList.h"
#include "config/FileSaveFlagIF.h"
#include "config/SourceVideoAdjust.h"
#include "fileops/xml/FileOpsSystemInfo.h"
#include "fileops/xml/XmlTestDoc.h"
#include "panellink/CpiSetList.h"

namespace source_aliases_test {

namespace {

using config_test::RecordingAgent;

// Counts the marks instead of keeping a single bit, so a test can ask for exactly one mark per
// edit.
struct CountingFlag : CFileSaveFlagIF {
    void dataHasChanged() override { ++marks; }
    bool hasDataChanged() const override { return marks != 0; }
    int marks = 0;
};

// Gives each test a new table for suite 1 with a map, flags, a counting file flag and one agent
// that records all messages. The helpers play the part of a panel; the tests then look at the
// items and at what the table resolves.
class SourceAliasesTest : public testing::Test {
protected:
    void SetUp() override {
        // A static local is initialised once per run, so the prototypes are registered for the
        // first test and not again for each later one.
        static const bool done = [] {
            config_test::registerListRecords();
            registerListItemPrototype<CListItemSourceAliasNames>();
            registerListItemPrototype<CListItemSourceVideoAdjust>();
            return true;
        }();
        (void)done;
        // The agents are in place before the table is built, and are taken away only after it is
        // gone. The table may send messages at either end of its life.
        CFeatureBase::setUpAgents(&mAgent, &mAgent, &mAgent);
        mTable = std::make_unique<CSourceAliases>(CDeviceID(CSourceID(0)), kSuite1, &mMap, mFlags);
        mTable->setFileSaveFlag(&mFlag);
        // Drops whatever was sent while the table was built, so the tests see only the messages of
        // their own edits.
        mAgent.mMessages.clear();
    }
    void TearDown() override {
        mTable.reset();
        CFeatureBase::setUpAgents(nullptr, nullptr, nullptr);
    }
    // A panel's edit of one alias: its answer.
    bool edit(unsigned short alias, unsigned short video, unsigned short key,
              const std::string& nickname = "") {
        CListItemSourceAliasNames item;
        item.setSourceAliasID(alias);
        item.setVidSourceID(video);
        item.setKeySourceID(key);
        item.setSourceAliasNickname(nickname);
        // A panel sends the whole item back, the alias name with it.
        item.setSourceAliasName(std::to_string(alias));
        CpiSetList msg(kLIDSourceAliasNames, 1, mTable->getDevice().getID());
        // The list message owns its item; the handle lets the edit be copied into it. Without an
        // item there is nothing to send, and the edit counts as refused.
        CListItem* handle = msg.getItemHandle();
        if (handle == nullptr)
            return false;
        *handle = &item;
        return mTable->setListModify(mTable->getSourceNameList(), msg);
    }
    // The array is indexed by the alias number itself, with no shift by one.
    const CListItemSourceAliasNames& item(unsigned short alias) {
        return *mTable->getSourceAliasNamesListItems()[alias];
    }

    RecordingAgent mAgent;
    ObjMap mMap;
    CFileOpsFlags mFlags;
    CountingFlag mFlag;
    std::unique_ptr<CSourceAliases> mTable;
};

TEST_F(SourceAliasesTest, EveryAliasHasItsDefaultSourceAndName) {
    // A table makes itself known for the suite it was built for. The lookup gives null for a suite
    // that has none.
    EXPECT_EQ(CSourceAliases::getSourceAliasInstance(kSuite1), mTable.get());
    EXPECT_EQ(CSourceAliases::getSourceAliasInstance(kSuite2), nullptr);
    EXPECT_EQ(CSourceAliases::getSourceAliasInstance(kSystemSuite), nullptr);
    // The aliases run from 1 to 809, one item each.
    EXPECT_EQ(mTable->getSourceNameList()->getItemCount(), 809u);
    EXPECT_EQ(mTable->getPreviewList()->getItemCount(), 12u);
    // The rows stand at the borders of the blocks. Up to 300 an alias has the source of its own
    // number; 301 and 700 have none. The M/E aliases from 701 have a name but no source until an
    // M/E is mapped. The image stores run in step, 747 to 308 and 766 to 327, a distance of 439,
    // and 767 to 774 lie 376 above their sources. A number outside the table gives source 304, the
    // one the black alias has, with the name "#".
    struct Case {
        unsigned short alias;
        unsigned short source;
        const char* name;
    } const cases[] = {
        {1, 1, "1"},          {300, 300, "300"},     {301, 0, "---"},      {700, 0, "---"},
        {701, 0, "M1 A"},     {707, 0, "M1 pM"},     {722, 0, "M4 A"},     {729, 0, "Pg A"},
        {735, 0, "Pg pM"},    {736, 0, "eDA"},       {739, 0, "eDCk"},     {740, 304, "Blk"},
        {741, 303, "Wht"},    {742, 305, "Blk Key"}, {744, 307, "Test 2"}, {745, 301, "Bg 1"},
        {746, 302, "Bg 2"},   {747, 308, "IS 1A"},   {766, 327, "IS 10B"}, {767, 391, "TBD 1"},
        {774, 398, "TBD 8"},  {775, 0, "TBD 9"},     {802, 0, "TBD 36"},   {803, 399, "TBD A"},
        {809, 405, "TBD pM"}, {0, 304, "#"},         {810, 304, "#"},      {65535, 304, "#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alias);
        EXPECT_EQ(mTable->getEngSource(c.alias), c.source);
        EXPECT_EQ(mTable->getSrcName(c.alias), c.name);
    }
    // This lookup gives an empty string outside the table, where getSrcName gives "#".
    EXPECT_EQ(mTable->getName(12), "12");
    EXPECT_EQ(mTable->getName(810), "");
    EXPECT_EQ(mTable->getKeySource(12), 0);
    // 700 is the last alias a user may define, and 701 the first fixed one.
    EXPECT_TRUE(item(700).isConfigurable());
    EXPECT_FALSE(item(701).isConfigurable());
}

TEST_F(SourceAliasesTest, TheFixedAliasesFollowTheSuitesResources) {
    const auto me = [](int n) { return static_cast<ePhysicalMEId>(n); };
    // Logical 0 drives aliases 701 to 707, logical 3 the program ones from 729 and logical 10 the
    // four from 736. Physical M/E 2 serves two of them at the same time, which the removal below
    // depends on.
    mTable->mapLogicalToPhysical(static_cast<eLogicalMEId>(0), me(2));
    mTable->mapLogicalToPhysical(static_cast<eLogicalMEId>(3), me(0));
    mTable->mapLogicalToPhysical(static_cast<eLogicalMEId>(10), me(2));
    // Made after the mapping, with a fixed alias as both video and key, so both have to be
    // resolved in a second step.
    ASSERT_TRUE(edit(20, 701, 742));
    // Each physical M/E owns seven sources in a row, starting at 328. M/E 2 so begins at 328 + 2 *
    // 7 = 342 and ends at 348, while M/E 0 begins at 328 itself.
    EXPECT_EQ(mTable->getEngSource(701), 342);
    EXPECT_EQ(mTable->getEngSource(707), 348);
    EXPECT_EQ(mTable->getEngSource(729), 328);
    EXPECT_EQ(mTable->getEngSource(736), 342);
    // These four are not in a row: they take the places 0, 4, 2 and 5 of the M/E's seven sources.
    EXPECT_EQ(mTable->getEngSource(737), 346);
    EXPECT_EQ(mTable->getEngSource(738), 344);
    EXPECT_EQ(mTable->getEngSource(739), 347);
    // A user alias resolves through the fixed alias; its key takes the
    // fixed alias's video.
    EXPECT_EQ(mTable->getEngSource(20), 342);
    EXPECT_EQ(mTable->getKeySource(20), 305);

    // Frees the physical M/E from its logical ones. The user alias 20 stores the alias 701 and not
    // the source 342, so it loses its source without being edited.
    mTable->removeMapToPhysical(me(2));
    for (unsigned short a = 701; a <= 707; ++a)
        EXPECT_EQ(mTable->getEngSource(a), 0) << a;
    EXPECT_EQ(mTable->getEngSource(20), 0);
    // ME-A1 still works as the PGM; an M/E working only as the eDPM keeps it.
    EXPECT_EQ(mTable->getEngSource(729), 328);
    // A second removal finds only the logical 10 on this M/E and must leave it there.
    mTable->removeMapToPhysical(me(2));
    EXPECT_EQ(mTable->getEngSource(736), 342);
    // Numbers outside the tables change nothing.
    mTable->mapLogicalToPhysical(static_cast<eLogicalMEId>(7), me(1));
    mTable->removeMapToPhysical(me(9));
    EXPECT_EQ(mTable->getEngSource(729), 328);

    using Gen = BkgdGenIDType;
    // Generator 1 now serves both logical generators, as the second one has it by default.
    mTable->mapLogicalToPhysical(static_cast<Gen>(0), static_cast<Gen>(1));
    EXPECT_EQ(mTable->getEngSource(745), 302);
    // One removal clears both aliases, since each pointed at this generator.
    mTable->removeMapToPhysical(static_cast<Gen>(1));
    EXPECT_EQ(mTable->getEngSource(745), 0);
    EXPECT_EQ(mTable->getEngSource(746), 0);
    // A physical number of -1 stands for none and leaves the alias without a source.
    mTable->mapLogicalToPhysical(static_cast<Gen>(1), static_cast<Gen>(-1));
    EXPECT_EQ(mTable->getEngSource(746), 0);

    using IS = eImageStoreOutputType;
    // Alias 30 is bound to the image store alias before the mapping changes, so it shows whether a
    // user alias follows each change.
    ASSERT_TRUE(edit(30, 749, 0));
    // The image store numbers start at 1: logical 3 is alias 749, the third from 747. Physical 0
    // is therefore no output. The alias is marked unusable, and the user alias on it resolves to
    // nothing.
    mTable->mapLogicalToPhysical(static_cast<IS>(3), static_cast<IS>(0));
    EXPECT_EQ(mTable->getEngSource(749), 0);
    EXPECT_EQ(item(749).getLogicalMachineID(), CSourceAliases::kMachineUnusable);
    EXPECT_EQ(mTable->getEngSource(30), 0);
    // Physical 5 gives 308 + 4 = 312, and alias 30 follows without a new edit.
    mTable->mapLogicalToPhysical(static_cast<IS>(3), static_cast<IS>(5));
    EXPECT_EQ(mTable->getEngSource(30), 312);
    mTable->removeMapToPhysical(static_cast<IS>(5));
    EXPECT_EQ(mTable->getEngSource(749), 0);
    // There are 20 outputs, aliases 747 to 766. Logical 21 would fall on 767, which belongs to the
    // next block and must keep its 391.
    mTable->mapLogicalToPhysical(static_cast<IS>(21), static_cast<IS>(1));
    EXPECT_EQ(mTable->getEngSource(767), 391);
}

TEST_F(SourceAliasesTest, PanelEditsKeepSourcesInTheTableAndMarkTheFile) {
    // What the panel sends and what the item holds afterwards. A value that may not be stored
    // becomes 0, no source; the edit as a whole is still accepted.
    struct Case {
        unsigned short alias;
        unsigned short video;
        unsigned short key;
        unsigned short storedVideo;
        unsigned short storedKey;
    } const cases[] = {
        {5, 12, 13, 12, 13},
        // Definable sources without a crosspoint and fixed sources are not a
        // user alias's to take.
        {5, 350, 301, 0, 0},
        {5, 742, 809, 742, 809},
        // Past the fixed aliases there is nothing to index: no source.
        {5, 810, 811, 0, 0},
        {6, 65535, 900, 0, 0},
        // A fixed alias keeps its video whatever the panel sends.
        {740, 10, 0, 304, 0},
        {741, 12, 2000, 303, 0},
    };
    // The same alias is edited several times in a row, so a stored 0 has to replace the valid
    // sources of the row before. The checks are made after each edit for this reason.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.alias << " " << c.video << " " << c.key);
        // Taken before the edit, as the count grows over the rows. An edit marks the file once,
        // also when its sources were turned into 0.
        const int marks = mFlag.marks;
        ASSERT_TRUE(edit(c.alias, c.video, c.key, "Nick"));
        EXPECT_EQ(item(c.alias).getVidSourceID(), c.storedVideo);
        EXPECT_EQ(item(c.alias).getKeySourceID(), c.storedKey);
        EXPECT_EQ(item(c.alias).getSourceAliasID(), c.alias);
        EXPECT_EQ(mFlag.marks, marks + 1);
        // 405 is the highest source in the table. Whatever number was sent, the resolved one must
        // not go beyond it, because it is used to index.
        EXPECT_LE(mTable->getEngSource(c.alias), 405);
        EXPECT_LE(mTable->getKeySource(c.alias), 405);
        EXPECT_EQ(mTable->getSrcName(c.alias), "Nick");
    }
    // The displayed source name is kept in the item and has to follow each edit. The last edit of
    // alias 5 left no source, while 740 kept its fixed one.
    EXPECT_EQ(item(5).getEngSourceName(), "---");
    EXPECT_EQ(item(740).getEngSourceName(), "Blk");
    // The resource manager and the suite's machine pool hear of it.
    ASSERT_FALSE(mAgent.mMessages.empty());
    EXPECT_EQ(mAgent.mMessages.back().getOperationType(), kIOCOpTypeUpdateNotify);

    // An alias outside the table or another list changes nothing.
    const int marks = mFlag.marks;
    // An alias outside 1 to 809 is answered with true even though nothing is stored. The answer
    // therefore tells that the list was handled and not that an item changed; the unchanged count
    // of marks shows the latter.
    EXPECT_TRUE(edit(810, 1, 1));
    EXPECT_TRUE(edit(0, 1, 1));
    CpiSetList other(kLIDUInt32Pair, 1, mTable->getDevice().getID());
    // Only the alias name list can be edited in this way. The preview list refuses.
    EXPECT_FALSE(mTable->setListModify(mTable->getPreviewList(), other));
    EXPECT_EQ(mFlag.marks, marks);
}

TEST_F(SourceAliasesTest, ARenamedSourceReachesTheAliasesThatUseItAtTheNextRefresh) {
    ASSERT_TRUE(edit(30, 12, 0));
    ASSERT_TRUE(edit(31, 742, 0));
    // A second table in the same process, without a map. The refresh is a static call and has to
    // reach the tables of both suites.
    CSourceAliases second(CDeviceID(CSourceID(0)), kSuite2, nullptr, mFlags);
    ASSERT_EQ(CSourceAliases::getSourceAliasInstance(kSuite2), &second);
    {
        // The items are written directly, past the table, so the list's lock is held. The block
        // ends before the refresh, so that the lock is free again by then.
        CListLock lock(*mTable->getSourceNameList());
        mTable->getSourceAliasNamesListItems()[12]->setEngSourceName("old");
        mTable->getSourceAliasNamesListItems()[30]->setEngSourceName("old");
        mTable->getSourceAliasNamesListItems()[31]->setEngSourceName("old");
        second.getSourceAliasNamesListItems()[12]->setEngSourceName("old");
    }
    // This only notes the source. 405 is the highest one, so the 406 of the next call is just past
    // the end and is dropped.
    CSourceAliases::refreshList(12);
    CSourceAliases::refreshList(406);  // ignored
    // Nothing moves before the issue manager's cycle.
    EXPECT_EQ(item(12).getEngSourceName(), "old");
    CSourceAliases::refreshSourceNameList();
    // Alias 12 has source 12 by default and alias 30 was given it by an edit. The second suite's
    // alias 12 is renewed by the same call.
    EXPECT_EQ(item(12).getEngSourceName(), "12");
    EXPECT_EQ(item(30).getEngSourceName(), "12");
    EXPECT_EQ(second.getSourceAliasNamesListItems()[12]->getEngSourceName(), "12");
    // An alias that names a fixed alias is not the source's.
    EXPECT_EQ(item(31).getEngSourceName(), "old");
}

// The alias section of a suite profile file, as text, and back.
std::string saveSection(CSourceAliases& table) {
    return xmltest::sectionText(table, kFileTypeSuiteProfile);
}

void loadSection(CSourceAliases& table, const std::string& text) {
    xmltest::loadSection(table, text);
}

// The text with one element of an alias's item replaced.
std::string withField(std::string text, unsigned alias, const std::string& field,
                      const std::string& value) {
    // The closing quote after the number keeps alias 1 from matching 12. If the item is not there,
    // the searches that start from npos find nothing either, and the text is returned as it came.
    const size_t item = text.find("<Item ID=\"" + std::to_string(alias) + "\"");
    const size_t end = text.find("</Item>", item);
    const size_t at = text.find("<" + field + ">", item);
    if (item == std::string::npos)
        return text;
    // The replacement covers the old element with its closing tag, whose length is the field's
    // plus 3 for "</" and ">". For engSrcID that is 8 + 3 = 11. When the item lacks the field, the
    // search may have run on into a later item; the comparison with end catches that, and the
    // element is inserted before this item's closing tag.
    const std::string element = "<" + field + ">" + value + "</" + field + ">";
    if (at == std::string::npos || at > end)
        text.insert(end, element);
    else
        text.replace(at, text.find("</" + field + ">", at) + field.size() + 3 - at, element);
    return text;
}

// Each way a source is flagged reaches the other suite's aliases at the next
// refresh, also after refreshes that found nothing to do.
TEST_F(SourceAliasesTest, EachWayASourceIsFlaggedIsTakenUpAtTheNextRefresh) {
    CSourceAliases second(CDeviceID(CSourceID(0)), kSuite2, nullptr, mFlags);
    // The item is watched in the table of the other suite, so a change only in the table that was
    // loaded or edited is not enough.
    CListItemSourceAliasNames& shown = *second.getSourceAliasNamesListItems()[12];
    // Taken before anything is altered, so the load in the last row changes no alias; it still has
    // to flag the sources.
    const std::string section = saveSection(*mTable);
    // In the second row 12 is flagged after another source, which shows that a later flag does not
    // get lost behind an earlier one.
    const struct {
        const char* way;
        std::function<void()> flag;
    } ways[] = {
        {"a source's change", [] { CSourceAliases::refreshList(12); }},
        {"two sources at once",
         [] {
             CSourceAliases::refreshList(40);
             CSourceAliases::refreshList(12);
         }},
        {"a loaded section", [&] { loadSection(*mTable, section); }},
    };
    // The three ways share one table and one set of flags. The two refreshes at the start clear
    // what the previous pass, or building the tables, left behind.
    for (const auto& w : ways) {
        CSourceAliases::refreshSourceNameList();
        CSourceAliases::refreshSourceNameList();  // nothing flagged
        {
            CListLock lock(*second.getSourceNameList());
            shown.setEngSourceName("old");
        }
        // The direct write of the name must not count as a flagged source. Only the call that
        // follows may make the refresh pending.
        EXPECT_FALSE(CSourceAliases::refreshPending()) << w.way;
        w.flag();
        EXPECT_TRUE(CSourceAliases::refreshPending()) << w.way;  // no issue pass rests
        // Flagging leaves the shown name alone; the refresh after it changes the name.
        EXPECT_EQ(shown.getEngSourceName(), "old") << w.way;
        CSourceAliases::refreshSourceNameList();
        EXPECT_EQ(shown.getEngSourceName(), "12") << w.way;
    }
}

TEST_F(SourceAliasesTest, TheSectionComesBackAndAFileCannotMoveOrOverrunTheTable) {
    // One user alias with a plain source and a fixed alias as key, and one fixed alias with a new
    // name. Together they cover what an item can carry.
    ASSERT_TRUE(edit(12, 20, 742, "Cam"));
    ASSERT_TRUE(edit(740, 0, 0, "Black!"));
    const std::string text = saveSection(*mTable);
    EXPECT_NE(text.find("<List Name=\"LogicalSourceList\" Count=\"809\""), std::string::npos)
        << text.substr(0, 600);
    // The section holds every alias, also those at their defaults. The count in the list's head
    // and the number of items must agree.
    size_t items = 0;
    for (size_t at = text.find("<Item "); at != std::string::npos; at = text.find("<Item ", at + 1))
        ++items;
    EXPECT_EQ(items, 809u);

    // Loaded into a table of another suite, so none of the values can be left over from the edits.
    CSourceAliases fresh(CDeviceID(CSourceID(0)), kSuite2, nullptr, mFlags);
    loadSection(fresh, text);
    EXPECT_EQ(fresh.getEngSource(12), 20);
    EXPECT_EQ(fresh.getKeySource(12), 305);
    EXPECT_EQ(fresh.getSrcName(12), "Cam");
    EXPECT_EQ(fresh.getSrcName(740), "Black!");
    // Saving the copy again must give the same text, letter for letter. Written as a condition, a
    // failure does not print both long sections.
    EXPECT_TRUE(saveSection(fresh) == text);

    // Sources past the table are no source; a fixed alias keeps its video;
    // an item's ID is its alias whatever the file says; a missing item
    // gives the defaults.
    std::string bad = withField(text, 12, "engSrcID", "900");
    bad = withField(bad, 12, "keySrcID", "65535");
    bad = withField(bad, 13, "aliasID", "14");
    bad = withField(bad, 13, "aliasNickname", "Thirteen");
    bad = withField(bad, 741, "engSrcID", "10");
    bad = withField(bad, 741, "keySrcID", "2000");
    // Item 5 is cut out whole; the closing tag "</Item>" has 7 characters.
    const size_t item5 = bad.find("<Item ID=\"5\"");
    bad.erase(item5, bad.find("</Item>", item5) + 7 - item5);
    // Gives alias 5 values of its own just before the load, so the defaults found later were put
    // there by the load.
    ASSERT_TRUE(edit(5, 7, 0, "Five"));
    loadSection(*mTable, bad);
    EXPECT_EQ(item(12).getVidSourceID(), 0);
    EXPECT_EQ(item(12).getKeySourceID(), 0);
    EXPECT_LE(mTable->getEngSource(12), 405);
    // The nickname lands in 13, where the item stands, although the file's aliasID says 14. Alias
    // 14 keeps its own name.
    EXPECT_EQ(mTable->getSrcName(13), "Thirteen");
    EXPECT_EQ(item(13).getSourceAliasID(), 13);
    EXPECT_EQ(mTable->getSrcName(14), "14");
    EXPECT_EQ(mTable->getEngSource(741), 303);
    EXPECT_EQ(item(741).getKeySourceID(), 0);
    EXPECT_EQ(mTable->getEngSource(5), 5);
    EXPECT_EQ(mTable->getSrcName(5), "5");

    // Skipped by the flags, or missing: the aliases stay.
    ASSERT_TRUE(edit(12, 30, 0));
    // With these flags the section is passed over. The text would give alias 12 the source 20, so
    // the 30 of the edit shows that nothing was read.
    mFlags.setFlags(4);
    loadSection(*mTable, text);
    EXPECT_EQ(mTable->getEngSource(12), 30);
    mFlags.setFlags(0);
    // The 17 is the length of the list's name. A file without the list is treated like a skipped
    // one: no defaults are loaded over the aliases, unlike a single missing item.
    std::string missing = text;
    missing.replace(missing.find("LogicalSourceList"), 17, "SomethingElse");
    loadSection(*mTable, missing);
    EXPECT_EQ(mTable->getEngSource(12), 30);
}

TEST_F(SourceAliasesTest, AFileWithoutAFixedAliasKeepsItsResource) {
    // A first model's file, for one, has no items past 250.
    mTable->mapLogicalToPhysical(static_cast<eLogicalMEId>(0), static_cast<ePhysicalMEId>(2));
    ASSERT_TRUE(edit(701, 0, 0, "Main"));
    std::string text = saveSection(*mTable);
    // One alias that depends on a mapped M/E and one that depends on a background generator are
    // taken out of the file.
    for (unsigned alias : {701u, 745u}) {
        const size_t at = text.find("<Item ID=\"" + std::to_string(alias) + "\"");
        ASSERT_NE(at, std::string::npos);
        text.erase(at, text.find("</Item>", at) + 7 - at);
    }
    loadSection(*mTable, text);
    // The names go back to their defaults, the video stays the M/E's.
    EXPECT_EQ(mTable->getSrcName(701), "M1 A");
    // 342 is the first source of M/E 2. Falling back to the default here would give 0 and cut the
    // alias off from its M/E although the mapping still stands.
    EXPECT_EQ(mTable->getEngSource(701), 342);
    EXPECT_EQ(mTable->getEngSource(702), 343);
    EXPECT_EQ(mTable->getEngSource(745), 301);
}

TEST_F(SourceAliasesTest, AFirstModelFileIsTakenOver) {
    std::string text = saveSection(*mTable);
    // The name space in the text decides which model the file is read as, and changing its first
    // occurrence is enough to have the numbers translated.
    const size_t ns = text.find("VORQUILLA");
    ASSERT_NE(ns, std::string::npos);
    text.replace(ns, 9, "VANTREL");
    // The altered items cover the different cases: a missing source inside and below the range 97
    // to 200, a key on an ordinary alias, a nickname on an alias that has a fixed counterpart now,
    // and one on an alias that has none.
    text = withField(text, 150, "engSrcID", "0");
    text = withField(text, 50, "engSrcID", "0");
    text = withField(text, 60, "keySrcID", "7");
    text = withField(text, 201, "aliasNickname", "Old M1");
    text = withField(text, 233, "aliasNickname", "Gone");
    loadSection(*mTable, text);
    // Aliases 97 to 200 that had no source in the first model keep theirs.
    EXPECT_EQ(mTable->getEngSource(150), 150);
    // Alias 50 lies below 97, so its 0 is a choice of the user and stays. The key of alias 60 is
    // dropped in the translation.
    EXPECT_EQ(mTable->getEngSource(50), 0);
    EXPECT_EQ(mTable->getKeySource(60), 0);
    // The nickname moves from the old fixed alias 201 to the new one, 701, and leaves the old
    // number empty. 233 has no counterpart, so its nickname is lost.
    EXPECT_EQ(mTable->getSrcName(701), "Old M1");
    EXPECT_EQ(item(201).getSourceAliasNickname(), "");
    EXPECT_EQ(item(233).getSourceAliasNickname(), "");

    // An old number goes to a fixed alias, to a source, or to neither; no row has both. The steps
    // are uneven, which is why the borders are listed: 102 gives 333 but 103 gives 335, and 206
    // gives 706 but 207 gives 708. 147, 234 and 251 give nothing.
    struct Case {
        unsigned short from;
        unsigned short fixed;
        unsigned short eng;
    } const cases[] = {{97, 0, 328},  {102, 0, 333}, {103, 0, 335}, {126, 0, 361},
                       {130, 0, 304}, {135, 0, 306}, {138, 0, 301}, {146, 0, 308 + 5},
                       {147, 0, 0},   {201, 701, 0}, {206, 706, 0}, {207, 708, 0},
                       {232, 737, 0}, {234, 0, 0},   {235, 738, 0}, {239, 743, 0},
                       {244, 742, 0}, {250, 752, 0}, {251, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(CSourceAliases::translateVantrelFixSourceToVorquilla(c.from), c.fixed) << c.from;
        EXPECT_EQ(CSourceAliases::translateVantrelEngSourceToVorquilla(c.from), c.eng) << c.from;
    }
    // 250 is the last number of the first model, so the 251 in the table above lies just outside
    // it.
    EXPECT_EQ(CSourceAliases::getVantrelSourceAliasMax(), 250);
}

// Adds the video corrections to the alias fixture. A correction can be changed in two ways: as a
// list item for any alias, or through the working parameters, which act on the alias chosen as the
// current source.
class SourceVideoAdjustTest : public SourceAliasesTest {
protected:
    // A panel's set of a working parameter through the object map.
    template <class T>
    void set(unsigned short pid, T value, bool relative = false) {
        CPISetData msg(static_cast<PIDType>(pid), mTable->getDevice().getID(),
                       relative ? kCpl2Relative : kCpl2Absolute, true);
        msg.setVal(value);
        // The lookup has to lead to the table itself, since the working parameters belong to it. A
        // wrong target ends the helper before the set is sent.
        CAppObj* target = mMap.getControllingObject(pid, mTable->getDevice().getID(), 0);
        ASSERT_EQ(target, mTable.get()) << pid;
        // The table's answer is success here even for a set that changes nothing, so tests have to
        // check the value as well.
        EXPECT_EQ(relative ? target->setRel(msg) : target->setAbs(msg), kCPLSetSuccess);
    }
    // A panel's edit of an alias's correction.
    bool editAdjust(const CListItemSourceVideoAdjust& sent) {
        CpiSetList msg(kLIDSourceVideoAdjustments, 1, mTable->getDevice().getID());
        CListItem* handle = msg.getItemHandle();
        if (handle == nullptr)
            return false;
        *handle = const_cast<CListItemSourceVideoAdjust*>(&sent);
        // The same entry as for the names; the list passed along tells the table which kind of
        // item it receives.
        return mTable->setListModify(mTable->getVideoAdjustList(), msg);
    }
    // The item is handed out for writing. Changes made through it go past the table's edit path.
    CListItemSourceVideoAdjust& adjust(unsigned short alias) {
        return *mTable->getSourceVideoAdjust(alias)->getSourceVideoAdjustItem();
    }
    // Alias 5 enabled with every correction on, shown by the parameters.
    void enableFive() {
        CListItemSourceVideoAdjust sent;
        // Starts from a cleared item, so what is not set below is neutral and not left undefined.
        sent.clearItem();
        sent.setSourceAliasID(static_cast<eAliasID>(5));
        sent.setEnabled(true);
        sent.setVideoProcEnabled(true);
        sent.setRedCorrectionEnabled(true);
        sent.setGrnCorrectionEnabled(true);
        sent.setBluCorrectionEnabled(true);
        // The item is stored before alias 5 is made the current source, so the working parameters
        // take up its switches. If the edit fails, the current source is not changed and the
        // caller stops through ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(editAdjust(sent));
        set(kPIDCurrentSource, static_cast<unsigned short>(5));
    }
};

TEST_F(SourceVideoAdjustTest, CoupledColoursFollowTheSameRequest) {
    ASSERT_NO_FATAL_FAILURE(enableFive());
    set(kPIDRGBColorComponentsCoupledWithRed, static_cast<unsigned short>(6));
    set(kPIDRGBColorCorrectorRedGain, 1.5f);
    // The coupling value is a set of bits: 6 makes green and blue follow red, 1 stands for red.
    // One request for red must show in all three gains.
    EXPECT_FLOAT_EQ(adjust(5).getRedGain(), 1.5f);
    EXPECT_FLOAT_EQ(adjust(5).getGrnGain(), 1.5f);
    EXPECT_FLOAT_EQ(adjust(5).getBluGain(), 1.5f);
    set(kPIDRGBColorCorrectorRedGain, 0.6f, true);
    // The relative request asks for 1.5 + 0.6 = 2.1 and each gain stops at its limit of 2.0.
    EXPECT_FLOAT_EQ(adjust(5).getRedGain(), 2.0f);
    EXPECT_FLOAT_EQ(adjust(5).getBluGain(), 2.0f);
    // Green coupled with red moves red with green, not green with red.
    set(kPIDRGBColorComponentsCoupledWithRed, static_cast<unsigned short>(0));
    set(kPIDRGBColorComponentsCoupledWithGreen, static_cast<unsigned short>(1));
    set(kPIDRGBColorCorrectorRedLift, 0.25f);
    EXPECT_FLOAT_EQ(adjust(5).getRedLift(), 0.25f);
    // Green names red as its partner, but red no longer names green. The coupling has a direction,
    // so the red lift moves alone.
    EXPECT_FLOAT_EQ(adjust(5).getGrnLift(), 0.0f);
    set(kPIDRGBColorCorrectorGreenLift, -0.5f);
    // Red gets the value requested for green and loses its earlier 0.25. Blue is coupled with
    // neither and stays at 0.
    EXPECT_FLOAT_EQ(adjust(5).getRedLift(), -0.5f);
    EXPECT_FLOAT_EQ(adjust(5).getGrnLift(), -0.5f);
    EXPECT_FLOAT_EQ(adjust(5).getBluLift(), 0.0f);
    EXPECT_GT(mFlag.marks, 0);
    // Another alias's correction is untouched.
    EXPECT_FLOAT_EQ(adjust(6).getRedGain(), 1.0f);
}

TEST_F(SourceVideoAdjustTest, ChromaGainSpreadsOverCbAndCr) {
    ASSERT_NO_FATAL_FAILURE(enableFive());
    set(kPIDVideoProcCbGain, 1.9f);
    set(kPIDVideoProcCrGain, 1.0f);
    // The chroma gain is the mean of the two: (1.9 + 1.0) / 2 = 1.45.
    EXPECT_FLOAT_EQ(mTable->getVideoAdjustParams().getChromaGain(), 1.45f);
    set(kPIDVideoProcChromaGain, 1.65f);
    // 1.65 is 0.2 above the mean, so both gains move up by 0.2. Cb would reach 2.1 and stops at
    // 2.0, Cr arrives at 1.2. The sum of floats is not exact, hence the tolerance on Cr.
    EXPECT_FLOAT_EQ(adjust(5).getCbGain(), 2.0f);
    EXPECT_NEAR(adjust(5).getCrGain(), 1.2f, 1e-5);
    // The chroma parameter keeps the value asked for. Computed again from the limited gains it
    // would be 1.6, and the control would jump back under the user's hand.
    EXPECT_FLOAT_EQ(mTable->getVideoAdjustParams().getChromaGain(), 1.65f);
    // The processor's enable takes absolute sets only.
    set(kPIDVideoProcEnable, false);
    // The relative set that follows asks for true again and is answered with success, yet the
    // processor stays off.
    EXPECT_FALSE(adjust(5).isVideoProcEnabled());
    set(kPIDVideoProcEnable, true, true);
    EXPECT_FALSE(adjust(5).isVideoProcEnabled());
}

TEST_F(SourceVideoAdjustTest, TheHalSeesOnlyWhatIsEnabled) {
    ASSERT_NO_FATAL_FAILURE(enableFive());
    // Having all the switches on does not count as a correction as long as every value is neutral.
    // The first lift that differs from 0 changes that.
    EXPECT_FALSE(adjust(5).isUncalibrated());
    set(kPIDRGBColorCorrectorRedLift, 0.1f);
    EXPECT_TRUE(adjust(5).isUncalibrated());
    set(kPIDRGBColorCorrectorRedGain, 1.3f);
    set(kPIDVideoProcLumaGain, 0.5f);
    // A reference to the alias's own entry and not a copy, so each later change to the item is
    // seen through it.
    const CSourceVideoAdjustHalInterface& hal = *mTable->getSourceVideoAdjust(5);
    EXPECT_FLOAT_EQ(hal.hcRGBColorCorrector()->hcGetRedGain(), 1.3f);
    EXPECT_FLOAT_EQ(hal.hcVideoProc()->hcGetLumaGain(), 0.5f);
    EXPECT_FALSE(hal.hcGetPseudoColorEnable());
    // Switching the alias off leaves the stored values in the item, but the interface now answers
    // with neutral ones: gain 1.0 and lift 0.0. The red gain of 1.3 set above must not come
    // through.
    adjust(5).setEnabled(false);
    EXPECT_FLOAT_EQ(hal.hcGetRedGain(), 1.0f);
    EXPECT_FLOAT_EQ(hal.hcGetRedLift(), 0.0f);
    EXPECT_FLOAT_EQ(hal.hcGetLumaGain(), 1.0f);
    EXPECT_FALSE(hal.hcGetRedEnable());
    // No entry exists on either side of 1 to 809; the answer is null.
    EXPECT_EQ(mTable->getSourceVideoAdjust(0), nullptr);
    EXPECT_EQ(mTable->getSourceVideoAdjust(810), nullptr);
}

// The one-call reads give what the getters give, each value in its place,
// whatever is switched on.
TEST_F(SourceVideoAdjustTest, TheOneCallReadsAreTheGettersValues) {
    // The item is written directly and the alias need not be the current source, because this test
    // reads through the interface alone.
    CListItemSourceVideoAdjust& item = adjust(5);
    // A value of its own in each place, so a value read into another shows.
    item.setRedGain(1.1f);
    item.setRedLift(0.11f);
    item.setRedGamma(0.12f);
    item.setGrnGain(1.2f);
    item.setGrnLift(0.21f);
    item.setGrnGamma(0.22f);
    item.setBluGain(1.3f);
    item.setBluLift(0.31f);
    item.setBluGamma(0.32f);
    item.setLumaGain(1.4f);
    item.setLumaOffset(0.41f);
    item.setCbGain(1.5f);
    item.setCbOffset(0.51f);
    item.setCrGain(1.6f);
    item.setCrOffset(0.61f);
    // The switches of one pass: the alias as a whole, the video processor and the three colours.
    struct Row {
        bool enabled, proc, red, green, blue;
    };
    // The first row has everything on below a disabled alias, which must still read as neutral.
    // Then come no part, each part alone and all together, so a switch that is applied to the
    // wrong part shows.
    const Row rows[] = {
        {false, true, true, true, true},   {true, false, false, false, false},
        {true, true, false, false, false}, {true, false, true, false, false},
        {true, false, false, true, false}, {true, false, false, false, true},
        {true, true, true, true, true},
    };
    const CSourceVideoAdjustHalInterface& hal = *mTable->getSourceVideoAdjust(5);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.enabled << r.proc << r.red << r.green << r.blue);
        item.setEnabled(r.enabled);
        item.setVideoProcEnabled(r.proc);
        item.setRedCorrectionEnabled(r.red);
        item.setGrnCorrectionEnabled(r.green);
        item.setBluCorrectionEnabled(r.blue);
        HalVideoProcLevels got, want;
        // Set to true beforehand, so the read has to write this field too. Left untouched, it
        // would differ from the value that the getters give.
        got.pseudoColor = true;
        hal.hcReadLevels(got);
        // The qualified name calls the interface's own version and bypasses the override. That
        // version supplies the expected values, so the two must agree exactly and are compared
        // without a tolerance.
        hal.IHalVideoProcParams::hcReadLevels(want);
        EXPECT_EQ(got.enable, want.enable);
        EXPECT_EQ(got.pseudoColor, want.pseudoColor);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(got.gain[i], want.gain[i]) << i;
            EXPECT_EQ(got.offset[i], want.offset[i]) << i;
        }
        HalRGBChannels gotRGB, wantRGB;
        hal.hcReadChannels(gotRGB);
        // The same comparison for the colour channels: the override above, the interface's own
        // version here.
        hal.IHalRGBColorCorrectorParams::hcReadChannels(wantRGB);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(gotRGB.on[c], wantRGB.on[c]) << c;
            EXPECT_EQ(gotRGB.gain[c], wantRGB.gain[c]) << c;
            EXPECT_EQ(gotRGB.lift[c], wantRGB.lift[c]) << c;
            EXPECT_EQ(gotRGB.gamma[c], wantRGB.gamma[c]) << c;
        }
    }
}

TEST_F(SourceVideoAdjustTest, CorrectionsComeBackFromTheFileEachInItsOwnPlace) {
    ASSERT_NO_FATAL_FAILURE(enableFive());
    set(kPIDRGBColorCorrectorBlueGamma, 0.4f);
    const std::string text = saveSection(*mTable);
    size_t items = 0;
    // The list announces all 809 places but writes only the items that hold something. Only alias
    // 5 was changed, so a single item follows.
    const size_t list = text.find("<List Name=\"SourceMemoryList\" Count=\"809\"");
    ASSERT_NE(list, std::string::npos);
    for (size_t at = text.find("<Item ", list); at != std::string::npos;
         at = text.find("<Item ", at + 1))
        ++items;
    EXPECT_EQ(items, 1u);

    CSourceAliases fresh(CDeviceID(CSourceID(0)), kSuite2, nullptr, mFlags);
    loadSection(fresh, text);
    const auto& loaded = *fresh.getSourceVideoAdjust(5)->getSourceVideoAdjustItem();
    EXPECT_TRUE(loaded.getEnabled());
    EXPECT_FLOAT_EQ(loaded.getBluGamma(), 0.4f);
    EXPECT_TRUE(loaded.isUncalibrated());

    // A file's item names an alias; it cannot move to another one.
    std::string relabelled = text;
    // The search starts at the list of corrections, as the names before it are not the subject
    // here. The element to be replaced has 15 + 1 + 16 = 32 characters.
    const size_t id = relabelled.find("<sourceAliasID>5</sourceAliasID>", list);
    ASSERT_NE(id, std::string::npos);
    relabelled.replace(id, 32, "<sourceAliasID>9</sourceAliasID>");
    loadSection(fresh, relabelled);
    // Loading the altered text over the good one must neither renumber alias 5 nor lose its gamma.
    EXPECT_EQ(loaded.getSourceAliasID(), 5);
    EXPECT_FLOAT_EQ(loaded.getBluGamma(), 0.4f);
    const auto& nine = *fresh.getSourceVideoAdjust(9)->getSourceVideoAdjustItem();
    // Alias 9 stays as it was: the number written in the file does not carry the correction over
    // to it.
    EXPECT_EQ(nine.getSourceAliasID(), 9);
    EXPECT_FALSE(nine.getEnabled());

    // Skipped by the flags the corrections stay; a first-model file resets them.
    mFlags.setFlags(8);
    // The whole list is cut out, its closing tag of 7 characters included, so a load that did look
    // for it would find none.
    std::string cleared = text;
    cleared.erase(list, text.find("</List>", list) + 7 - list);
    loadSection(fresh, cleared);
    EXPECT_TRUE(loaded.getEnabled());
    mFlags.setFlags(0);
    std::string first = text;
    // The same text, list and all, but marked as the first model's. Its corrections are not taken
    // over; the alias goes back to disabled with neutral values, although the file holds others.
    first.replace(first.find("VORQUILLA"), 9, "VANTREL");
    loadSection(fresh, first);
    EXPECT_FALSE(loaded.getEnabled());
    EXPECT_FLOAT_EQ(loaded.getBluGamma(), 0.0f);

    // A panel's edit cannot relabel either.
    CListItemSourceVideoAdjust sent = adjust(5);
    sent.setSourceAliasID(static_cast<eAliasID>(5));
    sent.setRedGain(0.7f);
    ASSERT_TRUE(editAdjust(sent));
    EXPECT_FLOAT_EQ(adjust(5).getRedGain(), 0.7f);
    // 900 lies outside the table. As with the names, the edit is answered with true, which says
    // that the list was the right one.
    sent.setSourceAliasID(static_cast<eAliasID>(900));
    EXPECT_TRUE(editAdjust(sent));
}

}  // namespace

}  // namespace source_aliases_test
