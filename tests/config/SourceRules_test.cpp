/*
 * Checks the source rules of a suite profile: ten lists of 809 sources each, plus a list of six
 * patterns. Rules are changed through panel list messages or setSourceRules(), and read back
 * directly or through the profile's custom frame message. A packed value holds six rules of two
 * bits each, rule 0 lowest; 2 means no rule, so an untouched entry is 0x0AAA. The tests also
 * follow two change marks, one read by testDirty() and one by poll(), and take the rules through
 * XML and back.
 */
#include "config/SourceRules.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "SuiteProfileTestSupport.h"
#include "api/cpi/ParamList.h"
#include "panellink/CpiSetList.h"
#include "panellink/ListItemsA.h"

namespace source_rules_test {

using namespace profile_test;

namespace {

class SourceRulesTest : public ProfileFixture {
protected:
    CSourceRules& rules() { return mProfile->getSourceRules(); }
    // A panel's modify of list t with the source's rules.
    bool modify(int t, unsigned short source, SourceRulesData packed, unsigned long itemID = 0) {
        // The item and the message live only for this call; the message is given a pointer to the
        // item, not ownership. List t is addressed as t + 1, since the message numbers the lists
        // from 1.
        CListItemSourceRules item;
        item.setSourceID(source);
        item.setRules(packed);
        CpiSetList msg(kLIDSourceRules, static_cast<unsigned short>(t + 1),
                       rules().getDevice().getID());
        // With an ID of 0 the entry is found by the source number in the item; any other ID
        // decides by itself which entry changes.
        msg.setItemID(itemID);
        CListItem* handle = msg.getItemHandle();
        if (handle == nullptr)
            return false;
        *handle = &item;
        return rules().setListModify(rules().getList(t), msg);
    }
    // What the suite profile answers for a row and alias (action 5).
    unsigned short asked(unsigned short row, unsigned short alias) {
        // Takes the route through the profile's message handler, so it tests the dispatch and the
        // reply as well as the table.
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeOpActionCustom);
        msg.setOpAction(CSuiteProfile::kActionSourceRules);
        msg.setParamVal1(row);
        msg.setParamVal2(alias);
        EXPECT_EQ(mProfile->processMsg(msg), kIOCSuccess);
        EXPECT_TRUE(msg.isOperationSuccess());
        // Starts at 0, which differs from the no-rule value 0x0AAA, so a reply without a value
        // cannot pass for an untouched entry.
        unsigned short packed = 0;
        msg.getParamVal1(packed);
        return packed;
    }
    std::string save(eIOCOpType op = kIOCOpTypeNVSave) {
        CXmlDoc doc;
        FileHeaderInfoXML header(kFileTypeSourceRules, doc, true);
        CFrameMsg msg;
        msg.setOperationType(op);
        msg.setXmlNode(&header.getRootNode());
        EXPECT_EQ(rules().processMsg(msg), kIOCSuccess);
        EXPECT_TRUE(msg.isOperationSuccess());
        return doc.toString();
    }
    // Returns void because ASSERT_TRUE needs it. A failed assertion leaves only this helper, and
    // the calling test carries on.
    void load(const std::string& text, eIOCOpType op = kIOCOpTypeNVLoad) {
        CXmlDoc doc;
        std::ostringstream messages;
        ASSERT_TRUE(doc.parseDocument(text, messages)) << messages.str();
        XMLNode root(doc);
        ASSERT_TRUE(doc.getRootNode(root));
        CFrameMsg msg;
        msg.setOperationType(op);
        msg.setXmlNode(&root);
        EXPECT_EQ(rules().processMsg(msg), kIOCSuccess);
        EXPECT_TRUE(msg.isOperationSuccess());
    }
    // Asking also clears the mark: a second call without a change in between answers false. Call
    // it once per step.
    bool testDirty() {
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeTestNVDirtyFlag);
        rules().processMsg(msg);
        bool dirty = false;
        msg.getParamVal1(dirty);
        return dirty;
    }
};

// Moves on by one character after each hit, so overlapping matches would count too.
size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_F(SourceRulesTest, EveryLookupOutsideTheTablesAnswersNoRule) {
    // A fresh table, and the rows and aliases no table holds (the eDPM's
    // rows 10 and 15, alias 0 and above 809).
    for (unsigned short row : {0, 4, 9, 10, 15, 0xFFFF})
        for (unsigned short alias : {0, 1, 809, 810, 0xFFFF}) {
            // Rows 0 to 9 and aliases 1 to 809 are real entries, here still untouched. The others
            // are out of range and must give the same answer instead of reading past a table.
            EXPECT_EQ(asked(row, alias), SourceRulesData::kAllNoRule) << row << " " << alias;
            EXPECT_EQ(rules().getSourceRules(row, alias).getPacked(), SourceRulesData::kAllNoRule);
        }
    EXPECT_FALSE(rules().setSourceRules(10, 5, SourceRulesData(0)));
    EXPECT_FALSE(rules().setSourceRules(0, 810, SourceRulesData(0)));
    // A single rule outside the tables reads as 2, the two-bit form of no rule.
    EXPECT_EQ(rules().getSourceRule(15, 5, 0), 2);
}

TEST_F(SourceRulesTest, AModifyChangesOnlyItsSourceAndMarksBothFiles) {
    SourceRulesData drop0;
    // Clears the lowest two bits of the default, turning 0x0AAA into 0x0AA8.
    drop0.setRule(0, 0);
    ASSERT_TRUE(modify(7, 12, drop0));
    EXPECT_EQ(asked(7, 12), 0x0AA8);
    EXPECT_EQ(asked(7, 11), 0x0AAA);
    EXPECT_EQ(asked(2, 12), 0x0AAA);
    EXPECT_EQ(rules().getSourceRule(7, 12, 0), 0);
    EXPECT_TRUE(testDirty());
    EXPECT_TRUE(poll());
    // A modify naming the item by its ID keeps the item's own source.
    const CListItem* item13 = rules().getList(7)->getItem(12);
    ASSERT_NE(item13, nullptr);
    SourceRulesData add5;
    // Rule 5 sits in bits 10 and 11; changing it from 2 to 1 turns 0x0AAA into 0x06AA.
    add5.setRule(5, 1);
    // The item claims source 400 but carries the ID of source 13's entry. The ID wins, and source
    // 400 stays untouched.
    ASSERT_TRUE(modify(7, 400, add5, item13->getItemID()));
    EXPECT_EQ(asked(7, 13), add5.getPacked());
    EXPECT_EQ(asked(7, 400), 0x0AAA);
    EXPECT_EQ(static_cast<const CListItemSourceRules*>(item13)->getSourceID(), 13);
}

TEST_F(SourceRulesTest, TheFixedListsRefuseInsertsRemovesAndClears) {
    CParamList* list = rules().getList(3);
    ASSERT_NE(list, nullptr);
    // A fresh table is to be written once.
    EXPECT_TRUE(testDirty());
    EXPECT_FALSE(testDirty());
    // The profile keeps a mark of its own, which is cleared here so that poll() at the end reports
    // only what the refused calls did.
    mProfile->setNVDirty(false);
    CpiSetList msg(kLIDSourceRules, 4, rules().getDevice().getID());
    CListItemSourceRules extra;
    extra.setSourceID(5);
    extra.setRules(SourceRulesData(0));
    *msg.getItemHandle() = &extra;
    testing::internal::CaptureStdout();
    // The refusal still returns true, so the printed error and the unchanged lists and marks are
    // the evidence.
    EXPECT_TRUE(rules().setListInsert(list, msg));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR: CSourceRules::setListInsert"),
              std::string::npos);
    EXPECT_TRUE(rules().setListRemove(list, msg));
    EXPECT_TRUE(rules().setListClear(list, msg));
    EXPECT_EQ(list->getItemCount(), 809u);
    EXPECT_EQ(rules().getPatternList()->getItemCount(), 6u);
    EXPECT_EQ(asked(3, 5), 0x0AAA);
    EXPECT_FALSE(testDirty());
    EXPECT_FALSE(poll());
}

TEST_F(SourceRulesTest, TheSectionHoldsEveryItemAndComesBack) {
    std::string text = save();
    EXPECT_EQ(count(text, "Name=\"SourceRulesList\""), 10u);
    // 2730 is 0x0AAA in decimal. Ten lists of 809 entries and six patterns give 8096 elements, so
    // untouched entries are written out too.
    EXPECT_EQ(count(text, "<rules>2730</rules>"), 10u * 809u + 6u);
    EXPECT_NE(text.find("<SrcRules ID=\"1\""), std::string::npos);
    for (int p = 1; p <= 6; ++p)
        EXPECT_NE(text.find("<pattName>patt " + std::to_string(p) + "</pattName>"),
                  std::string::npos);
    EXPECT_EQ(rules().getPatternName(0), "patt 1");
    // Rule items numbered from 1, patterns from 0.
    EXPECT_TRUE(std::regex_search(
        text, std::regex("Name=\"SourceRulesList\"[^>]*ID=\"9\"[^>]*>\\s*<Item ID=\"1\"")))
        << text.substr(0, 600);
    EXPECT_TRUE(std::regex_search(
        text, std::regex("Name=\"SourceRulesPatternsList\"[^>]*>\\s*<Item ID=\"0\"")));

    SourceRulesData drop3;
    // Rule 3 is in bits 6 and 7, so the packed value becomes 0x0A2A. Entry 9, 809 is the last one
    // of the last list and shows that the load runs to the end.
    drop3.setRule(3, 0);
    ASSERT_TRUE(rules().setSourceRules(9, 809, drop3));
    text = save();
    // Puts the entry back to no rule after saving; otherwise the check below would pass even if
    // the load did nothing.
    ASSERT_TRUE(rules().setSourceRules(9, 809, SourceRulesData()));
    load(text);
    EXPECT_EQ(rules().getSourceRules(9, 809).getPacked(), drop3.getPacked());
    // A plain load leaves table and file in step, so nothing is marked for writing.
    EXPECT_FALSE(testDirty());
    // A user load marks the file; a load without the lists keeps the rules.
    load(text, kIOCOpTypeUserLoad);
    EXPECT_TRUE(testDirty());
    // The section is there but holds no lists, so the rule loaded before must survive.
    load("<?xml version=\"1.0\"?><Root><SrcRules ID=\"1\"/></Root>");
    EXPECT_EQ(rules().getSourceRules(9, 809).getPacked(), drop3.getPacked());
}

}  // namespace

}  // namespace source_rules_test
