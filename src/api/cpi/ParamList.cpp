/*
 * Keeps an ordered list of records of one list type, with an index from item ID to record beside
 * it. CParamListBase holds the index, the lock and the change counter, while CParamList adds the
 * entries that give the order. New records come from CListItemFactory and take their contents from
 * the record offered. Insert, remove and clear have to keep entries and index in step, and
 * successful edits end in listHasChanged. The edits and lookups do not take the lock themselves: a
 * caller gets it with waitForList and gives it back with releaseList.
 */
#include "api/cpi/ParamList.h"

#include <cstdio>

#include "runtime/ReportLine.h"

CParamListBase::CParamListBase(eListIDType listID, unsigned short listNumber, CCPLDeviceID device)
    : mListID(listID),
      mListNumber(listNumber),
      mDevice(device),
      mpOwner(nullptr),
      mChangeCounter(0),
      mListLock(false, nullptr) {}

CParamListBase::~CParamListBase() {}

// The position is ignored: this only ties the item to the list and files it by ID. A second item
// with the same ID takes over the index slot of the first.
CListItem* CParamListBase::insert(unsigned long, CListItem* item) {
    if (!item)
        return nullptr;
    if (item->getItemID() == 0)
        item->setItemID(0);
    item->setListPtr(this);
    mItemIndex[item->getItemID()] = item;
    return item;
}

CListItem* CParamListBase::insert(unsigned long, CListItem*, void (*)(CListItem*)) {
    return nullptr;
}

bool CParamListBase::modify(unsigned long, CListItem*) {
    return false;
}

void CParamListBase::remove(unsigned long id) {
    mItemIndex.erase(id);
}

void CParamListBase::clear() {
    mItemIndex.clear();
}

bool CParamListBase::waitForList(unsigned long ms) {
    // A wait with all 32 low bits set means no time limit and is passed on as -1. Without this, a
    // 64-bit long would carry it as 4294967295 ms.
    const bool forever = static_cast<uint32_t>(ms) == 0xFFFFFFFFu;
    return mListLock.lock(forever ? -1 : static_cast<long>(ms));
}

void CParamListBase::releaseList() {
    mListLock.unlock();
}

// The caller's count is brought up to date as it is compared, so each reader needs its own.
// Several changes between two calls give a single true.
bool CParamListBase::isDifferent(unsigned long& lastCount) {
    const unsigned long now = mChangeCounter.load();
    const bool differs = now != lastCount;
    lastCount = now;
    return differs;
}

CListItem* CParamListBase::getData(unsigned long id) const {
    auto it = mItemIndex.find(id);
    return it == mItemIndex.end() ? nullptr : it->second;
}

void CParamListBase::rebuildHandleMap() {
    mItemIndex.clear();
    // The qualified insert only indexes the item, where CParamList::insert would make another
    // record.
    for (CListItem* item = getFirst(); item; item = getNext(item))
        CParamListBase::insert(0, item);
}

CParamList::CParamList()
    : CParamList(kLIDundefined, 0, CCPLDeviceID(CCPLDeviceID::kUndefinedDeviceID)) {}

CParamList::CParamList(eListIDType listID, unsigned short listNumber, CCPLDeviceID device)
    : CParamListBase(listID, listNumber, device) {}

CParamList::~CParamList() {
    mItemIndex.clear();
    mEntries.clear();
}

CParamList::Entries::const_iterator CParamList::findEntry(const CListItem* item) const {
    for (auto it = mEntries.begin(); it != mEntries.end(); ++it) {
        if (it->getItem() == item)
            return it;
    }
    return mEntries.end();
}

CListItem* CParamList::getFirst() const {
    return mEntries.empty() ? nullptr : mEntries.front().getItem();
}

CListItem* CParamList::getLast() const {
    return mEntries.empty() ? nullptr : mEntries.back().getItem();
}

// The entry is searched from the front on each step, so a walk over n records costs about n
// squared comparisons. An item that is null, last or not in this list gives null.
CListItem* CParamList::getNext(CListItem* item) const {
    auto it = findEntry(item);
    if (it == mEntries.end() || ++it == mEntries.end())
        return nullptr;
    return it->getItem();
}

CListItem* CParamList::getPrev(CListItem* item) const {
    auto it = findEntry(item);
    if (it == mEntries.end() || it == mEntries.begin())
        return nullptr;
    return (--it)->getItem();
}

CListItem* CParamList::getItem(unsigned short index) const {
    if (index >= mEntries.size())
        return nullptr;
    auto it = mEntries.begin();
    std::advance(it, index);
    return it->getItem();
}

CParamList::Entries::iterator CParamList::find(CListItem* item) {
    for (auto it = mEntries.begin(); it != mEntries.end(); ++it) {
        if (it->getItem() == item)
            return it;
    }
    return mEntries.end();
}

// Goes through the index for the record and then scans the entries for its place, so an ID missing
// from the index counts as not found even if an entry exists.
CParamList::Entries::iterator CParamList::find(unsigned long id) {
    CListItem* item = getData(id);
    return item ? find(item) : mEntries.end();
}

CListItem* CParamList::insert(unsigned long beforeID, CListItem* source) {
    // The records' assignment assumes a record of its own class.
    if (source && source->getListIDType() != mListID) {
        reportLine(kReportError, "ERROR: CParamList::insert(): a %s record offered to a %s list\n",
                   listID2c_Str(source->getListIDType()), listID2c_Str(mListID));
        return nullptr;
    }
    // The source itself never joins the list. A null source leaves the new record as the factory
    // made it.
    CListItem* item =
        CListItemFactory::getInstance()->getNewListItem(static_cast<unsigned long>(mListID));
    if (!item)
        return nullptr;
    // An ID of 0 appends, and so does an unknown ID, since find then gives the end.
    auto before = beforeID == 0 ? mEntries.end() : find(beforeID);
    mEntries.emplace(before, item);
    CParamListBase::insert(0, item);
    if (source)
        *item = source;
    listHasChanged();
    return item;
}

bool CParamList::modify(unsigned long id, CListItem* source) {
    if (mEntries.empty())
        return false;
    CListItem* item = getData(id);
    if (!item || !source)
        return false;
    if (source->getListIDType() != item->getListIDType()) {
        reportLine(kReportError, "ERROR: CParamList::modify(): a %s record offered to a %s list\n",
                   listID2c_Str(source->getListIDType()), listID2c_Str(mListID));
        return false;
    }
    // Also for the item itself: the item's own counter tells the issue code
    // that this record changed.
    *item = source;
    listHasChanged();
    return true;
}

// The record to change is found by ID, so the item may be a separate copy that carries the new
// contents.
bool CParamList::modify(CListItem* item) {
    return item ? modify(item->getItemID(), item) : false;
}

void CParamList::remove(unsigned long id) {
    if (mEntries.empty())
        return;
    // The entry has to be found before the index slot is erased, because find looks the ID up in
    // that index; the other way round the entry would stay behind.
    auto it = find(id);
    if (it == mEntries.end())
        return;
    CParamListBase::remove(id);
    mEntries.erase(it);
    listHasChanged();
}

void CParamList::remove(CListItem* item) {
    if (item)
        remove(item->getItemID());
}

void CParamList::clear() {
    // Clearing an empty list is not reported as a change.
    if (mEntries.empty())
        return;
    CParamListBase::clear();
    mEntries.clear();
    listHasChanged();
}
