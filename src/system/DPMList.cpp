/*
 * Keeps a list of 16 items keyed by DPM ID, 1 to 16, and rewrites an item's two flags when a
 * channel changes. Updates given a channel, as a number or as the enum, end in the overload that
 * takes a bus, which does the work under the list lock. The list is owned here and is registered,
 * if there is a map, once it is filled.
 */
#include "system/DPMList.h"

#include <cstdio>
#include <string>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamList.h"
#include "features/me/FrFEffectsSend.h"
#include "panellink/ListItem.h"
#include "panellink/ListItemsA.h"
#include "runtime/menutree.h"
#include "suites/TEAllocator.h"

namespace {
// The list makes its items from the factory, which a frame fills at
// start-up; a list made on its own brings its prototype.
void registerDPMPrototype() {
    // The static initializer runs once per process, however many lists are made.
    static const bool done = [] {
        CListItem* prototype = new CListItemDPMs();
        // On a result of 1 the prototype is deleted here; otherwise it must stay alive for the
        // factory.
        if (CListItemFactory::getInstance()->registerListItem(*prototype) == 1)
            delete prototype;
        return true;
    }();
    (void)done;
}
}  // namespace

// The comma expression that initializes mpList registers the prototype first, because the inserts
// below need a factory that can make this item type.
CDPMList::CDPMList(CDeviceID did, ObjMap* map)
    : CFeatureBase(did),
      mpObjMap(map),
      mpList((registerDPMPrototype(), new CParamList(kLIDDPMList, kListNumber, did))) {
    mClassName = "CDPMList";
    {
        CParamListLock hold(*mpList);
        // An item's assignment copies only its flags, so the DPM ID is set
        // on the item the list made.
        for (int n = 1; n <= kNumItems; ++n)
            if (CListItem* item = mpList->insert(0, nullptr))
                static_cast<CListItemDPMs*>(item)->setDPMId(
                    static_cast<eEfxSendInternalBusType>(n));
    }
    if (mpObjMap)
        mpObjMap->registerList(mpList, this);
}

CDPMList::~CDPMList() {
    if (mpObjMap)
        mpObjMap->unregisterList(mpList);
    delete mpList;
}

void CDPMList::updateDPMListItem(eTEHalChanID channel, bool installed, bool inUse) {
    updateDPMListItem(CFrFEffectsSend::translate(channel), installed, inUse);
}

// The number is a channel, not a bus ID; the cast picks the overload that translates it.
void CDPMList::updateDPMListItem(int channel, bool installed, bool inUse) {
    updateDPMListItem(static_cast<eTEHalChanID>(channel), installed, inUse);
}

void CDPMList::updateDPMListItem(eEfxSendInternalBusType bus, bool installed, bool inUse) {
    // Held across the lookup and both setters, so a reader that takes the lock never sees one flag
    // new and the other old.
    CParamListLock hold(*mpList);
    if (CListItemDPMs* item = getDPMListItem(bus)) {
        item->setDPMInstalled(installed);
        item->setDPMInUse(inUse);
    }
    mpList->listHasChanged();
}

CListItemDPMs* CDPMList::getDPMListItem(eEfxSendInternalBusType bus) const {
    for (CListItem* item = mpList->getFirst(); item; item = mpList->getNext(item)) {
        auto* dpm = static_cast<CListItemDPMs*>(item);
        if (dpm->getDPMId() == bus)
            return dpm;
    }
    return nullptr;
}

void CDPMList::showDPMList(CMenuCallbacks* menu) const {
    if (menu == nullptr)
        return;
    char head[80];
    std::snprintf(head, sizeof head, "DPMList (DeviceID:0x%lx) LID:%d contains:\n",
                  getDevice().getID(), static_cast<int>(kLIDDPMList));
    std::string text = head;
    {
        // The text is gathered under the lock and written after its release, so menu output does
        // not hold up updates.
        CParamListLock hold(*mpList);
        for (CListItem* item = mpList->getFirst(); item; item = mpList->getNext(item)) {
            std::string line;
            static_cast<CListItemDPMs*>(item)->getDebugStr(line);
            text += line;
        }
    }
    menu->writeString(text.c_str());
}
