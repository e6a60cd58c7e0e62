/*
 * Keeps a suite's source rules and rule patterns in parameter lists that are filled once at
 * construction and keep their items until destruction. Pointers to the items are cached in mpItems
 * and mpPatterns, so reads go by index while writers take the list's lock and then signal the
 * change. Panel edits come in through setListModify, which marks the data unsaved; file work comes
 * in through processMsg, which runs doSave or doLoad and keeps the dirty flag in step. Adding or
 * removing an item would break the cached pointers' one-to-one match with sources and patterns.
 */
#include "config/SourceRules.h"

#include <cstdio>
#include <string>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamList.h"
#include "config/FileSaveFlagIF.h"
#include "config/ParamRegistrations.h"
#include "config/Sources.h"
#include "core/FrameMsg.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "panellink/CpiSetList.h"
#include "panellink/ListItemsA.h"
#include "runtime/ReportLine.h"

namespace {
constexpr const char* kListName = "SourceRulesList";
constexpr const char* kPatternListName = "SourceRulesPatternsList";

// One ID serves the feature, its lists and its mailbox, so the destructor can rebuild it to
// unregister what the constructor registered.
CDeviceID rulesDID() {
    return CDeviceID(static_cast<eSourceRulesObjectType>(0));
}
}  // namespace

CSourceRules::CSourceRules(SuiteIDType suite, ObjMap* map, CFileSaveFlagIF* profile)
    : CFeature(rulesDID(), suite, "SrcRules", "1", static_cast<CtrlSurfaceIndex>(0)),
      mpMap(map),
      mpProfile(profile),
      mpPatternList(new CParamList(kLIDSourceRulesPattern, 1, rulesDID())) {
    mClassName = "CSourceRules";
    registerListItemPrototype<CListItemSourceRules>();
    registerListItemPrototype<CListItemSourceRulesPattern>();
    for (int t = 0; t < kNumLists; ++t) {
        // Lists are numbered from 1 outside and indexed from 0 here: mpLists[0] is built as list
        // 1, mpLists[9] as list 10.
        mpLists[t] =
            new CParamList(kLIDSourceRules, static_cast<unsigned short>(t + 1), rulesDID());
        CListLock lock(*mpLists[t]);
        // Starts at 1, so column 0 of mpItems stays null; the range checks in the accessors must
        // go on refusing source 0.
        for (unsigned short source = 1; source <= kNumSources; ++source) {
            CListItemSourceRules blank;
            blank.setSourceID(source);
            mpItems[t][source] = static_cast<CListItemSourceRules*>(mpLists[t]->insert(0, &blank));
        }
    }
    {
        CListLock lock(*mpPatternList);
        for (int p = 0; p < kNumPatterns; ++p) {
            CListItemSourceRulesPattern blank;
            // A pattern's ID counts from 0 but its default name from 1: ID 0 is "patt 1" and ID 5
            // is "patt 6".
            blank.setSourceID(static_cast<unsigned short>(p));
            char name[16];
            std::snprintf(name, sizeof name, "patt %d", p + 1);
            blank.setName(name);
            mpPatterns[p] =
                static_cast<CListItemSourceRulesPattern*>(mpPatternList->insert(0, &blank));
        }
    }
    // Registered after the lists are filled, so that a lookup through the map does not meet a list
    // with empty item pointers behind it.
    if (mpMap) {
        for (CParamList* list : mpLists)
            mpMap->registerList(list, this);
        mpMap->registerList(mpPatternList, this);
        mpMap->registerMailBoxAppRef(rulesDID().getID(), this);
    }
}

CSourceRules::~CSourceRules() {
    if (mpMap) {
        // The map lets go of the mailbox and the lists before they are deleted, so it is not left
        // with pointers to freed lists.
        mpMap->unregisterMailBoxAppRef(rulesDID().getID());
        mpMap->unregisterList(mpPatternList);
        for (CParamList* list : mpLists)
            mpMap->unregisterList(list);
    }
    delete mpPatternList;
    for (CParamList* list : mpLists)
        delete list;
}

SourceRulesData CSourceRules::getSourceRules(unsigned short list, unsigned short source) const {
    if (list >= kNumLists || source == 0 || source > kNumSources)
        return SourceRulesData();
    // The check above also protects this dereference: source 0 has a null pointer and 810 lies
    // beyond the array.
    return mpItems[list][source]->getRules();
}

unsigned short CSourceRules::getSourceRule(unsigned short list, unsigned short source,
                                           int keyer) const {
    // The range check on list and source is left to getSourceRules, which answers with default
    // rules when they are outside the tables; keyer is passed on as it is.
    return getSourceRules(list, source).getRule(keyer);
}

bool CSourceRules::setSourceRules(unsigned short list, unsigned short source,
                                  SourceRulesData rules) {
    if (list >= kNumLists || source == 0 || source > kNumSources)
        return false;
    CListLock lock(*mpLists[list]);
    mpItems[list][source]->setRules(rules);
    // Signals the list only. markChanged is not called, so this path sets neither the dirty flag
    // nor the profile's mark.
    mpLists[list]->listHasChanged();
    return true;
}

SourceRulesData CSourceRules::getPatternRules(int pattern) const {
    return pattern >= 0 && pattern < kNumPatterns ? mpPatterns[pattern]->getRules()
                                                  : SourceRulesData();
}

std::string CSourceRules::getPatternName(int pattern) const {
    return pattern >= 0 && pattern < kNumPatterns ? mpPatterns[pattern]->getName() : "";
}

CParamList* CSourceRules::getList(int list) const {
    return list >= 0 && list < kNumLists ? mpLists[list] : nullptr;
}

// Finds the list by pointer identity; -1 tells the list callbacks that it is not one of the rule
// lists, though it may still be the pattern list.
int CSourceRules::listIndex(const CParamListBase* list) const {
    for (int t = 0; t < kNumLists; ++t)
        if (list == mpLists[t])
            return t;
    return -1;
}

void CSourceRules::markChanged() {
    // Two separate marks: this one is for the rules' own file, the profile's is for the suite
    // preference file.
    mNVDirty = true;
    if (mpProfile)
        mpProfile->dataHasChanged();
}

// The lists hold one item per source (or pattern) for good: an insert would
// give a source a second item, so it is refused.
bool CSourceRules::setListInsert(CParamListBase* list, CpiSetList&) {
    if (listIndex(list) >= 0 || list == mpPatternList)
        reportLine(kReportError, "ERROR: CSourceRules::setListInsert() the list is fixed\n");
    return true;
}

// A modify changes the rules (and a pattern's name) of the item it names,
// never which source or pattern the item stands for.
bool CSourceRules::setListModify(CParamListBase* list, CpiSetList& msg) {
    CListItem* handle = msg.getItemHandle();
    const int t = listIndex(list);
    if (t >= 0) {
        // The type must be checked before the handle is assigned to a CListItemSourceRules below;
        // a null or foreign item is dropped and nothing is marked.
        if (handle == nullptr || handle->getListIDType() != kLIDSourceRules)
            return true;
        CListItemSourceRules sent;
        sent = handle;
        CListLock lock(*mpLists[t]);
        auto* stored = static_cast<CListItemSourceRules*>(mpLists[t]->getData(msg.getItemID()));
        // The item ID is tried first, and the source number serves when it finds nothing. Source
        // 809 then reaches the last item, while 0 or 810 leaves stored null and is reported.
        if (stored == nullptr && sent.getSourceID() >= 1 && sent.getSourceID() <= kNumSources)
            stored = mpItems[t][sent.getSourceID()];
        if (stored == nullptr) {
            reportLine(kReportError,
                       "ERROR: CSourceRules::setListModify() source %u out of range\n",
                       static_cast<unsigned>(sent.getSourceID()));
            return true;
        }
        // Copies the rules alone. Taking over the whole sent item could change its source ID, and
        // the item would no longer match its place in mpItems.
        stored->setRules(sent.getRules());
        mpLists[t]->listHasChanged();
    } else if (list == mpPatternList) {
        if (handle == nullptr || handle->getListIDType() != kLIDSourceRulesPattern)
            return true;
        CListItemSourceRulesPattern sent;
        sent = handle;
        CListLock lock(*mpPatternList);
        auto* stored =
            static_cast<CListItemSourceRulesPattern*>(mpPatternList->getData(msg.getItemID()));
        // Patterns count from 0, so an ID of 5 is the last one accepted and the unsigned value
        // needs no lower check.
        if (stored == nullptr && sent.getSourceID() < kNumPatterns)
            stored = mpPatterns[sent.getSourceID()];
        if (stored == nullptr) {
            reportLine(kReportError,
                       "ERROR: CSourceRules::setListModify() pattern %u out of range\n",
                       static_cast<unsigned>(sent.getSourceID()));
            return true;
        }
        stored->setRules(sent.getRules());
        stored->setName(sent.getName());
        mpPatternList->listHasChanged();
    } else {
        // The list belongs to neither kind. This is the one case answered with false; bad items in
        // known lists return true above.
        return false;
    }
    // Reached when an item was really updated, and after the branch has released its list lock.
    markChanged();
    return true;
}

// Every source keeps its item: removes and clears change nothing.
bool CSourceRules::setListRemove(CParamListBase*, CpiSetList&) {
    return true;
}
bool CSourceRules::setListClear(CParamListBase*, CpiSetList&) {
    return true;
}

eIOCReturnType CSourceRules::processMsg(CFrameMsg& msg) {
    XMLNode* node = msg.getXmlNode();
    const auto op = static_cast<eIOCOpType>(msg.getOperationType());
    switch (op) {
        case kIOCOpTypeTestNVDirtyFlag:
            // Reads and clears the flag in one atomic step, so an edit that arrives just after it
            // sets the flag again and is seen by the next test.
            msg.setParamVal1(mNVDirty.exchange(false));
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        case kIOCOpTypeNVSave:
        case kIOCOpTypeUserSave:
            if (node == nullptr || node->isEmpty()) {
                // The failure is carried in the message, while the return value says that the
                // operation was handled here.
                msg.setOperationSuccess(false);
                return kIOCSuccess;
            }
            *node << static_cast<CFileOpsSaveLoadXmlIF&>(*this);
            msg.setOperationSuccess(true);
            // A user save writes a different file, so the rules still count as unsaved for the
            // suite's own file.
            if (op == kIOCOpTypeNVSave)
                mNVDirty = false;
            return kIOCSuccess;
        case kIOCOpTypeNVLoad:
        case kIOCOpTypeUserLoad:
            if (node == nullptr || node->isEmpty()) {
                msg.setOperationSuccess(false);
                return kIOCSuccess;
            }
            *node >> static_cast<CFileOpsSaveLoadXmlIF&>(*this);
            msg.setOperationSuccess(true);
            // A user file's rules are not in the suite's own file yet; what
            // a start-up load read is what the file holds.
            mNVDirty = op == kIOCOpTypeUserLoad;
            return kIOCSuccess;
        default:
            return processCommonMsgs(msg);
    }
}

void CSourceRules::doSave(XMLNode& node) {
    for (int t = 0; t < kNumLists; ++t) {
        CListLock lock(*mpLists[t]);
        // The XML numbers the lists by index, from 0, not by the 1-based number given to
        // CParamList. doLoad looks them up by the same number, so the two must change together.
        ListObjectXML list(node, kListName, std::to_string(t), kNumSources);
        node << list;
        // Without a list node there is nowhere to put the entries, so this list is skipped and the
        // next one is still tried.
        if (list.getNode().isEmpty())
            continue;
        for (unsigned short source = 1; source <= kNumSources; ++source) {
            ListItemXML entry(list.getNode(), source);
            list.getNode() << entry;
            if (!entry.getNode().isEmpty())
                entry.getNode() << *mpItems[t][source];
        }
    }
    // Each rule list's lock has been released at the end of its pass, so the pattern lock is not
    // taken on top of one.
    CListLock lock(*mpPatternList);
    ListObjectXML list(node, kPatternListName, "1", kNumPatterns);
    node << list;
    if (list.getNode().isEmpty())
        return;
    for (int p = 0; p < kNumPatterns; ++p) {
        // Pattern entries are numbered from 0, source entries from 1; doLoad counts the same way.
        ListItemXML entry(list.getNode(), static_cast<unsigned long>(p));
        list.getNode() << entry;
        if (!entry.getNode().isEmpty())
            entry.getNode() << *mpPatterns[p];
    }
}

// A list the file does not hold keeps its rules; the item's position, not
// its "aliasID", names the source.
void CSourceRules::doLoad(XMLNode& node) {
    for (int t = 0; t < kNumLists; ++t) {
        ListObjectXML list(node, kListName, std::to_string(t));
        node >> list;
        if (list.getNode().isEmpty())
            continue;
        CListLock lock(*mpLists[t]);
        for (unsigned short source = 1; source <= kNumSources; ++source) {
            ListItemXML entry(list.getNode(), source);
            list.getNode() >> entry;
            // A source without an entry in the file keeps the rules it has, so a short list
            // changes just the items it names.
            if (!entry.getNode().isEmpty())
                entry.getNode() >> *mpItems[t][source];
        }
        // Signalled once after all the sources are read, under the same lock, and not for each of
        // the 809 items.
        mpLists[t]->listHasChanged();
    }
    ListObjectXML list(node, kPatternListName, "1");
    node >> list;
    // A file without patterns leaves the present pattern rules and names in place; the rule lists
    // read above stay loaded.
    if (list.getNode().isEmpty())
        return;
    CListLock lock(*mpPatternList);
    for (int p = 0; p < kNumPatterns; ++p) {
        ListItemXML entry(list.getNode(), static_cast<unsigned long>(p));
        list.getNode() >> entry;
        if (!entry.getNode().isEmpty())
            entry.getNode() >> *mpPatterns[p];
    }
    mpPatternList->listHasChanged();
}
