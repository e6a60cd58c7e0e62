/*
 * Builds a list with one item per logical M/E, publishes it in the object map, and finds or prints
 * items by walking it. The list is filled before it is registered and unregistered before it is
 * deleted, so the map is not given a half-built list or left with a dead one. This object owns the
 * list; the map is borrowed and may be null.
 */
#include "system/AcquiredMEList.h"
#include "ids/SuiteID.h"

#include <cstdio>
#include <string>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamList.h"
#include "panellink/ListItem.h"
#include "panellink/ListItemsA.h"

namespace {
// The ids have a gap, with 10 after 4, so a position in the list does not give the M/E number;
// look items up by id.
const int kLogicalMEs[CAcquiredMEList::kNumItems] = {0, 1, 2, 3, 4, 10};
}  // namespace

CAcquiredMEList::CAcquiredMEList(CDeviceID did, SuiteIDType suite, ObjMap* map)
    : CFeatureBase(did, suite, kSurfaceA),
      mpObjMap(map),
      mpList(new CParamList(kLIDSuiteAcquiredMEs, 1, did)) {
    mClassName = "CAcquiredMEList";
    {
        CParamListLock hold(*mpList);
        // An item's assignment keeps its own M/E number, so the number is set
        // on the item the list made.
        for (int me : kLogicalMEs) {
            // When insert gives null, that M/E simply has no item and a later lookup of it returns
            // null.
            if (CListItem* item = mpList->insert(0, nullptr))
                static_cast<CListItemSuiteAcquiredMEs*>(item)->setLogicalMeId(
                    static_cast<eLogicalMEId>(me));
        }
    }
    if (mpObjMap)
        mpObjMap->registerList(mpList, this);
}

CAcquiredMEList::~CAcquiredMEList() {
    if (mpObjMap)
        mpObjMap->unregisterList(mpList);
    delete mpList;
}

CListItemSuiteAcquiredMEs* CAcquiredMEList::getAcquiredMEListItem(eLogicalMEId id) const {
    for (CListItem* item = mpList->getFirst(); item; item = mpList->getNext(item)) {
        auto* me = static_cast<CListItemSuiteAcquiredMEs*>(item);
        if (me->getLogicalMeId() == id)
            return me;
    }
    return nullptr;
}

void CAcquiredMEList::showAcquiredMEList() const {
    std::string text =
        "AcquiredMEList Suite" + CDeviceID::longName(getFeatureSuiteID()) + " contains\n";
    std::printf("%s", text.c_str());
    for (CListItem* item = mpList->getFirst(); item; item = mpList->getNext(item)) {
        std::string line;
        static_cast<CListItemSuiteAcquiredMEs*>(item)->getDebugStr(line);
        std::printf("%s\n", line.c_str());
    }
}
