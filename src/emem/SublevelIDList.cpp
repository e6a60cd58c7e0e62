/*
 * Keeps two lists of sublevels for panels: plain assignments, and definable sublevels that each
 * carry a define state. Both search with the same template and return pointers to items inside the
 * list, so the ordinary methods hold the list's lock from the search until they are done with the
 * item. A rebuild of the definable list instead calls waitForListForever, clears, appends each
 * sublevel and ends with releaseList, so that other users of the lock never see it half filled.
 */
#include "emem/SublevelIDList.h"

#include <cstdio>

#include "emem/DefEMemLevelStatus.h"
#include "panellink/ListItemsB.h"

namespace {

constexpr unsigned short kListNumber = 1;
constexpr unsigned long kWaitForever = 0xFFFFFFFFul;

// The list makes its items from the factory's prototypes: register ours so
// that the lists work whatever the start-up order.
void registerSublevelPrototypes() {
    // The static makes the registration run once, on the first call; later lists find it done.
    // Both constructors call this inside the first argument of mList, so the prototypes are
    // registered before the list is built.
    static const bool done = [] {
        CListItem* assigned = new CListItemSublevels(kFirstSublevelType, 0);
        // A result of 1 means the factory did not take the prototype, so it is deleted here.
        // Otherwise it must stay alive, because the factory goes on using it.
        if (CListItemFactory::getInstance()->registerListItem(*assigned) == 1)
            delete assigned;
        CListItem* definable = new CListItemDefinableSublevel();
        if (CListItemFactory::getInstance()->registerListItem(*definable) == 1)
            delete definable;
        return true;
    }();
    (void)done;
}

// Walks the entries themselves: the list's getNext looks each item up again.
template <class Item>
Item* findItem(CParamList& list, eEMemSublevelType type, unsigned short id,
               unsigned short& position) {
    // Counts from 0: a match on the third item leaves 2, and a search through three items without
    // a match leaves 3. An item of another class fails the cast and cannot match, but still counts
    // towards the position. The caller must hold the lock for as long as it uses the returned
    // item.
    position = 0;
    for (auto it = list.find(list.getFirst()); it != list.end(); ++it, ++position) {
        auto* s = dynamic_cast<Item*>(it->getItem());
        if (s && s->isSublevel(type, id))
            return s;
    }
    return nullptr;
}

}  // namespace

// ---- assigned sublevels

CSublevelIDList::CSublevelIDList(CDeviceID& did)
    : mList((registerSublevelPrototypes(), kLIDSublevelData), kListNumber,
            CCPLDeviceID(did.getID())) {}

CSublevelIDList::~CSublevelIDList() = default;

CListItemSublevels* CSublevelIDList::findSublevelInList(eEMemSublevelType type, unsigned short id,
                                                        unsigned short& position) const {
    return findItem<CListItemSublevels>(mList, type, id, position);
}

bool CSublevelIDList::isSublevelInList(eEMemSublevelType type, unsigned short id,
                                       unsigned short& position) const {
    CParamListLock hold(mList);
    return findSublevelInList(type, id, position) != nullptr;
}

bool CSublevelIDList::addSublevelToList(eEMemSublevelType type, unsigned short id) {
    // One lock spans the search and the insert; otherwise two threads could both miss the sublevel
    // and both add it.
    CParamListLock hold(mList);
    unsigned short position = 0;
    if (findSublevelInList(type, id, position))
        return false;
    CListItemSublevels item(type, id);
    // A failed insert also gives false, so false alone does not prove that the sublevel is listed.
    return mList.insert(0, &item) != nullptr;
}

bool CSublevelIDList::removeSublevelFromList(eEMemSublevelType type, unsigned short id) {
    CParamListLock hold(mList);
    unsigned short position = 0;
    CListItemSublevels* item = findSublevelInList(type, id, position);
    if (!item)
        return false;
    mList.remove(item);
    return true;
}

void CSublevelIDList::clearSublevelsFromList() {
    CParamListLock hold(mList);
    mList.clear();
}

void CSublevelIDList::displaySublevels(int) const {
    std::printf("-Assigned Sublevel List\n");
    // Held over the whole walk, since getNext needs the current item to be still in the list.
    CParamListLock hold(mList);
    for (CListItem* item = mList.getFirst(); item; item = mList.getNext(item))
        displaySublevel(dynamic_cast<CListItemSublevels*>(item));
}

void CSublevelIDList::displaySublevel(eEMemSublevelType type, unsigned short id) const {
    CParamListLock hold(mList);
    unsigned short position = 0;
    // Prints while the lock is held, because the item belongs to the list and could be removed
    // once it is released.
    if (CListItemSublevels* item = findSublevelInList(type, id, position))
        displaySublevel(item);
}

void CSublevelIDList::displaySublevel(CListItemSublevels* item) const {
    // Covers the null that the cast in displaySublevels gives for an item of another class.
    if (!item)
        return;
    std::printf("  %s\n",
                CDeviceID::longName(item->getSublevelType(), item->getSublevelID()).c_str());
}

// ---- definable sublevels

CDefinableSublevelStatusList::CDefinableSublevelStatusList(CDeviceID& did)
    : mList((registerSublevelPrototypes(), kLIDDefinableSublevelData), kListNumber,
            CCPLDeviceID(did.getID())) {}

CDefinableSublevelStatusList::~CDefinableSublevelStatusList() = default;

CListItemDefinableSublevel* CDefinableSublevelStatusList::findSublevelInList(
    eEMemSublevelType type, unsigned short id, unsigned short& position) const {
    return findItem<CListItemDefinableSublevel>(mList, type, id, position);
}

bool CDefinableSublevelStatusList::isSublevelInList(eEMemSublevelType type, unsigned short id,
                                                    unsigned short& position) const {
    CParamListLock hold(mList);
    return findSublevelInList(type, id, position) != nullptr;
}

// Neither locks nor looks for an existing item; both are up to the caller. updateSublevelListState
// and addSublevelToList search first, under their own lock.
void CDefinableSublevelStatusList::appendItem(eEMemSublevelType type, unsigned short id,
                                              eDefineSublevelState state) {
    CListItemDefinableSublevel item(type, id);
    item = state;
    mList.insert(0, &item);
}

bool CDefinableSublevelStatusList::updateSublevelListState(eDefineSublevelState state,
                                                           eEMemSublevelType type,
                                                           unsigned short id) {
    CParamListLock hold(mList);
    unsigned short position = 0;
    CListItemDefinableSublevel* item = findSublevelInList(type, id, position);
    // For a sublevel without an item, kDefinable appends one, a following kDefinedInOther
    // overwrites its state, and kUndefinable removes it. A second kUndefinable finds nothing to
    // remove. A value outside these five leaves the items alone but still reports a change.
    switch (state) {
        case kDefinedDelegated:
        case kDefinedUndelegated:
        case kDefinedInOther:
        case kDefinable:
            if (item)
                *item = state;
            else
                appendItem(type, id, state);
            break;
        case kUndefinable:
            if (item)
                mList.remove(item);
            break;
    }
    // Panels refresh on every state event, even one that changed nothing.
    mList.listHasChanged();
    return false;
}

// Changes existing items only and never appends. Here kUndefinable is stored like the other states
// and does not remove the item, unlike in updateSublevelListState.
bool CDefinableSublevelStatusList::setSublevelState(eDefineSublevelState state,
                                                    eEMemSublevelType type, unsigned short id) {
    CParamListLock hold(mList);
    unsigned short position = 0;
    CListItemDefinableSublevel* item = findSublevelInList(type, id, position);
    if (!item)
        return false;
    *item = state;
    return true;
}

eDefineSublevelState CDefinableSublevelStatusList::getSublevelState(eEMemSublevelType type,
                                                                    unsigned short id) const {
    CParamListLock hold(mList);
    unsigned short position = 0;
    const CListItemDefinableSublevel* item = findSublevelInList(type, id, position);
    // A missing item and an item whose stored state is kUndefinable give the same answer;
    // isSublevelInList tells them apart.
    return item ? item->getState() : kUndefinable;
}

bool CDefinableSublevelStatusList::addSublevelToList(eEMemSublevelType type, unsigned short id,
                                                     eDefineSublevelState state) {
    CParamListLock hold(mList);
    unsigned short position = 0;
    // An item already listed keeps its old state; the state passed in is dropped and the result is
    // false.
    if (findSublevelInList(type, id, position))
        return false;
    appendItem(type, id, state);
    return true;
}

bool CDefinableSublevelStatusList::removeSublevelFromList(eEMemSublevelType type,
                                                          unsigned short id) {
    CParamListLock hold(mList);
    unsigned short position = 0;
    CListItemDefinableSublevel* item = findSublevelInList(type, id, position);
    if (!item)
        return false;
    mList.remove(item);
    return true;
}

void CDefinableSublevelStatusList::clearSublevelsFromList() {
    CParamListLock hold(mList);
    mList.clear();
}

// Takes the lock and keeps it after returning, so each call must be paired with releaseList. Until
// then other threads block in the methods that use CParamListLock.
bool CDefinableSublevelStatusList::waitForListForever() {
    mList.waitForList(kWaitForever);
    return true;
}

// Belongs between waitForListForever and releaseList; without the lock, another thread could be
// using an item as it is removed.
void CDefinableSublevelStatusList::clearSublevelsFromListWithoutWait() {
    mList.clear();
}

bool CDefinableSublevelStatusList::addSublevelToListWithoutWait(eEMemSublevelType type,
                                                                unsigned short id,
                                                                eDefineSublevelState state) {
    // There is no duplicate check, as the list is expected to have just been cleared. Adding a
    // sublevel twice would leave two items, and later searches, updates and removals would reach
    // only the first.
    appendItem(type, id, state);
    return true;
}

void CDefinableSublevelStatusList::releaseList() {
    mList.releaseList();
}

void CDefinableSublevelStatusList::getSublevelStr(std::string& out, eEMemSublevelType type,
                                                  unsigned short id) {
    bool found = false;
    eDefineSublevelState state = kUndefinable;
    {
        // The state is copied out inside this block, so the text is built after the lock is
        // released and without touching the item again.
        CParamListLock hold(mList);
        unsigned short position = 0;
        if (const CListItemDefinableSublevel* item = findSublevelInList(type, id, position)) {
            found = true;
            state = item->getState();
        }
    }
    // The name is asked for with 0xFFFF in place of the ID, and the real ID is added in decimal.
    // For ID 3 without an item, the name is followed by " 3 Is not in Definable Sublevel List";
    // with an item, the status text follows the 3.
    out = CDeviceID::longName(type, 0xFFFF) + " " + std::to_string(id);
    if (found)
        out += std::string(" ") + CDefEMemSublevelStatus::getCStrStatus(state);
    else
        out += " Is not in Definable Sublevel List";
}
