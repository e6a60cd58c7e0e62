/*
 * Hands each selected mark or block to the timeline, which adds the pending keyframes to the
 * caller's map.
 */
#include "emem/KfSelection.h"

void CKfMarkItem::addItemToList(const CKfSelectionTimelineIF& timeline,
                                std::map<float, CKfPendingKf*>& pending) const {
    timeline.addMarkedItemToList(CEMemSnapTime(mTime), pending);
}

void CKfBlockItem::addItemToList(const CKfSelectionTimelineIF& timeline,
                                 std::map<float, CKfPendingKf*>& pending) const {
    timeline.addBlockedItemsToList(CEMemSnapTime(mStart), CEMemSnapTime(mEnd), pending);
}

void CKfSelection::createPendingKfs(const CKfSelectionTimelineIF& timeline,
                                    std::map<float, CKfPendingKf*>& pending) const {
    // Items run in list order on one shared map, so later ones meet earlier entries.
    for (const CKfSelectionItem* item : mItems)
        item->addItemToList(timeline, pending);
}
