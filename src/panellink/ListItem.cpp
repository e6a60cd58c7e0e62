/*
 * Keeps the identity and change count that list records share, and makes new records by cloning
 * registered prototypes. A record's content setters report through itemHasChanged, and a reader
 * finds out by passing its own last seen count to isDifferent. Prototypes have to be registered
 * before getNewListItem can serve their list ID.
 */
#include "panellink/ListItem.h"

#include <cstdio>

#include "api/cpi/ParamList.h"

// Starts at 1 because 0 passed to setItemID asks for a fresh number.
std::atomic<unsigned long> CListItem::mNextListItemID{1};
CListItemFactory* CListItemFactory::mpListItemFactory = nullptr;

namespace {
// Indexed by list ID; null where no list of that number exists.
const char* const kListIDNames[] = {
    "kLIDundefined",
    "kLIDNames",
    "kLIDPhysicalResources",
    "kLIDKFData",
    "kLIDProjectedKFData",
    "kLIDSuitePhysicalAssignment",
    "kLIDExtDevEvent",
    "kLIDJobsList",
    "kLIDPanelConnections",
    "kLIDFrameBoardStatus",
    "kLIDUInt32Pair",
    "kLIDUInt32",
    "kLIDSourceAliasNames",
    "kLIDSourceAliasIcons",
    "kLIDSBRegister",
    "kLIDButtonSrcMap",
    "kLIDEngSource",
    "kLIDMacroAttach",
    nullptr,
    "kLIDRtrSrcAndExtDev",
    "kLIDImageList",
    "kLIDSignatureValues",
    nullptr,
    "kLIDEMEMNames",
    "kLIDSourceAliasSourceColor",
    "kLIDBusLinkingList",
    "kLIDSourceRules",
    "kLIDSublevelData",
    "kLIDSuiteResourceAllocation",
    "kLIDDefinableSublevelData",
    nullptr,  // the file-ops job list prints without a name
    "kLIDSourceRulesPattern",
    "kLIDCameraSource",
    "kLIDKeyChainList",
    "kLIDBkdChainList",
    "kLIDMacroNames",
    "kLIDSourceVideoAdjustments",
    "kLIDSuiteAcquiredMEs",
    "kLIDDPMList",
    "kLIDNamePlus",
    "kLIDSrcMemLearned",
    nullptr,  // so does the multiviewer input list
};
}  // namespace

const char* listID2c_Str(eListIDType listID) {
    const int n = static_cast<int>(listID);
    const int count = static_cast<int>(sizeof kListIDNames / sizeof kListIDNames[0]);
    // The range test comes first, so the table is not read outside its bounds.
    if (n < 0 || n >= count || kListIDNames[n] == nullptr)
        return "????";
    return kListIDNames[n];
}

CListItem::CListItem(eListIDType listID)
    : mListIDType(listID), mItemID(0), mChangeCounter(0), mpList(nullptr) {}

bool CListItem::isDifferent(unsigned long& seen) {
    // The reader's count is brought up to date in the same call: with the counter at 5 and seen at
    // 3 this returns true and sets seen to 5, and the next call returns false.
    bool differs = seen != mChangeCounter;
    seen = mChangeCounter;
    return differs;
}

unsigned long CListItem::setItemID(unsigned long id) {
    mItemID = id == 0 ? mNextListItemID.fetch_add(1) : id;
    return mItemID;
}

void CListItem::itemHasChanged(bool tellList) {
    ++mChangeCounter;
    // A record outside a list has no list pointer and counts for itself alone.
    if (tellList && mpList)
        mpList->listHasChanged();
}

CListItemFactory::~CListItemFactory() {
    for (auto& p : mPrototypes)
        delete p.second;
    // Cleared so that a later getInstance makes a new factory instead of returning this one.
    if (mpListItemFactory == this)
        mpListItemFactory = nullptr;
}

CListItemFactory* CListItemFactory::getInstance() {
    if (!mpListItemFactory)
        mpListItemFactory = new CListItemFactory();
    return mpListItemFactory;
}

int CListItemFactory::registerListItem(CListItem& prototype) {
    unsigned long id = static_cast<unsigned long>(prototype.getListIDType());
    // The first prototype of an ID stays; replacing it would lose the factory's pointer to an
    // object it has to delete.
    if (mPrototypes.count(id))
        return 1;
    mPrototypes[id] = &prototype;
    return 0;
}

CListItem* CListItemFactory::getNewListItem(unsigned long listID) const {
    auto it = mPrototypes.find(listID);
    if (it == mPrototypes.end()) {
        std::printf("CListItemFactory unregistered ListID %lu\n", listID);
        return nullptr;
    }
    return it->second->clone();
}
