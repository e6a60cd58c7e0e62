// The list rules of a machine's clip and event lists and the event list's
// file form, including a file whose count is far beyond its items.
#include "frame/api/DDRControl/logicaldevice/MachineLists.h"

#include <gtest/gtest.h>

#include <sstream>

#include "api/cpi/ParamList.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/ListItemsA.h"
#include "panellink/ListItemsB.h"

namespace machine_lists_test {

namespace {

// Registers the two record types the tests put into lists. The constant below runs this
// constructor during static initialization, so no test body has to do it.
struct Prototypes {
    Prototypes() {
        registerListItemPrototype<CListItemName>();
        registerListItemPrototype<CListItemExtDevEvent>();
    }
};
const Prototypes kPrototypes;

// Only the instance number varies, so machine(5) and machine(6) are IDs that differ in nothing
// else.
CDeviceID machine(unsigned short n) {
    return CDeviceID(static_cast<eSrcMachineObjectType>(2), CInstanceID(n),
                     static_cast<eEMemLevel>(0));
}

// The downcast is unchecked, so pass only lists whose records are CListItemName.
std::vector<std::string> names(const CParamList& list) {
    std::vector<std::string> out;
    for (CListItem* item = list.getFirst(); item; item = list.getNext(item))
        out.push_back(static_cast<const char*>(*static_cast<CListItemName*>(item)));
    return out;
}

// Position 0 adds at the end, while the positions findClipName reports start at 1. The record is a
// local that dies on return, so the tests depend on the list not keeping its address.
void append(CParamList& list, const std::string& name) {
    CListItemName record;
    record = name;
    list.insert(0, &record);
}

// Clip names are copied into strings, so the result can be compared after the list changes.
std::vector<std::pair<std::string, unsigned long>> events(const CParamList& list) {
    std::vector<std::pair<std::string, unsigned long>> out;
    for (CListItem* item = list.getFirst(); item; item = list.getNext(item)) {
        const auto* event = static_cast<CListItemExtDevEvent*>(item);
        out.emplace_back(event->getClipName(), event->getMarkInPoint());
    }
    return out;
}

// A document whose root holds the given text.
struct Doc {
    // EXPECT is used because ASSERT cannot return from a constructor; after a failed parse the
    // test still runs on.
    explicit Doc(const std::string& body) : root(doc) {
        std::ostringstream messages;
        EXPECT_TRUE(doc.parseDocument("<Root>" + body + "</Root>", messages)) << messages.str();
        EXPECT_TRUE(doc.getRootNode(root));
    }
    // Must stay declared before root, which is constructed from it.
    CXmlDoc doc;
    XMLNode root;
};

}  // namespace

TEST(MachineLists, NaturalOrderInsertNameLookupAndNewRecordName) {
    CParamList clips(kLIDNames, 1, machine(5));
    append(clips, "clip2");
    append(clips, "clip9");
    // Digit runs compare as numbers: clip10 lands after clip9, where a plain character compare
    // would put it before clip2.
    MachineLists::insertNameNatural(clips, "clip10");
    MachineLists::insertNameNatural(clips, "Clip1");
    EXPECT_EQ(names(clips), (std::vector<std::string>{"Clip1", "clip2", "clip9", "clip10"}));

    CParamList folders(kLIDNames, 1, machine(5));
    append(folders, "folder/A");
    // The name is both input and output: a bare "A" matches the last part of "folder/A" and is
    // replaced by the full stored name.
    std::string name = "A";
    unsigned short position = 0;
    EXPECT_TRUE(MachineLists::findClipName(folders, name, position));
    EXPECT_EQ(position, 1);
    EXPECT_EQ(name, "folder/A");
    // A different folder part is no match, and the preset 7 shows that a failed lookup leaves the
    // position alone.
    name = "x/A";
    position = 7;
    EXPECT_FALSE(MachineLists::findClipName(folders, name, position));
    EXPECT_EQ(position, 7);

    CParamList records(kLIDNames, 1, machine(5));
    append(records, "Rec_1");
    append(records, "Rec_3");
    // The lowest free number is taken, not one past the highest: with 1 and 3 in use it gives 2,
    // and once 1 is removed it gives 1.
    EXPECT_EQ(MachineLists::newClipName(records, "Rec"), "Rec_2");
    EXPECT_TRUE(MachineLists::removeName(records, "Rec_1"));
    EXPECT_EQ(MachineLists::newClipName(records, "Rec"), "Rec_1");
}

TEST(MachineLists, EventListSavesCountAndItemsAndReadsThemBack) {
    CParamList list(kLIDExtDevEvent, 1, machine(5));
    // A reset list still holds the "#UNLOAD LIST#" entry at mark 0, so one append makes the saved
    // Count 2.
    MachineLists::resetEventList(list);
    MachineLists::appendEvent(list, "A", 300);
    Doc saved("");
    MachineLists::saveEventList(list, saved.root);
    EXPECT_EQ(saved.doc.toString(),
              "<Root><List Name=\"ExtDeviceEventList\" Count=\"2\">"
              "<Item ID=\"1\"><clipName>#UNLOAD LIST#</clipName><markInPoint>0</markInPoint></Item>"
              "<Item ID=\"2\"><clipName>A</clipName><markInPoint>300</markInPoint></Item>"
              "</List></Root>");

    // This list is not reset first, so its unload entry can come only from the saved items.
    CParamList back(kLIDExtDevEvent, 1, machine(6));
    EXPECT_TRUE(MachineLists::loadEventList(back, saved.root));
    EXPECT_EQ(events(back), events(list));
}

// The count bounds the items read, never the work done: a count of four
// billion with two items present loads those two at once.
TEST(MachineLists, ALoadReadsOnlyTheItemsPresentWhateverTheCount) {
    struct Case {
        const char* body;
        // Tells whether a list of the right name exists, not whether items were loaded: a missing
        // or negative Count gives true with an empty list.
        bool found;
        std::vector<std::pair<std::string, unsigned long>> want;
    };
    // Items are ordered by ID, not by place in the file: IDs 3 and 1 load as A, C, the gap at 2 is
    // skipped, and A's absent mark reads as 0. The second count exceeds 64 bits, yet its one item
    // loads.
    const Case cases[] = {
        {"<List Name=\"ExtDeviceEventList\" Count=\"4000000000\">"
         "<Item ID=\"3\"><clipName>C</clipName><markInPoint>9</markInPoint></Item>"
         "<Item ID=\"1\"><clipName>A</clipName></Item></List>",
         true,
         {{"A", 0}, {"C", 9}}},
        {"<List Name=\"ExtDeviceEventList\" Count=\"99999999999999999999\">"
         "<Item ID=\"2\"><clipName>B</clipName><markInPoint>4</markInPoint></Item></List>",
         true,
         {{"B", 4}}},
        // Items past the count and a repeated ID are left out.
        {"<List Name=\"ExtDeviceEventList\" Count=\"1\">"
         "<Item ID=\"1\"><clipName>A</clipName></Item>"
         "<Item ID=\"1\"><clipName>Z</clipName></Item>"
         "<Item ID=\"2\"><clipName>B</clipName></Item></List>",
         true,
         {{"A", 0}}},
        {"<List Name=\"ExtDeviceEventList\"><Item ID=\"1\"><clipName>A</clipName></Item></List>",
         true,
         {}},
        {"<List Name=\"ExtDeviceEventList\" Count=\"-2\"/>", true, {}},
        {"<List Name=\"Other\" Count=\"1\"/>", false, {}},
    };
    for (const Case& c : cases) {
        Doc doc(c.body);
        CParamList list(kLIDExtDevEvent, 1, machine(5));
        // The old entry shows that loading empties the list first, even when it returns false.
        MachineLists::appendEvent(list, "old", 1);
        EXPECT_EQ(MachineLists::loadEventList(list, doc.root), c.found) << c.body;
        EXPECT_EQ(events(list), c.want) << c.body;
    }
}

}  // namespace machine_lists_test
