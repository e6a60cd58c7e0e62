// Reading a definable sublevel list in the tests: its rows as type, ID and
// state, and the state it shows for one sublevel.
#pragma once

#include <vector>

#include "emem/DefEMemLevelStatus.h"
#include "emem/EMemLevel.h"
#include "panellink/ListItemsB.h"

namespace {

struct Item {
    int type;
    unsigned short id;
    int state;
    bool operator==(const Item& o) const {
        return type == o.type && id == o.id && state == o.state;
    }
};

// Owner is what keeps the list: a level's define status, a definable list.
template <class Owner>
std::vector<Item> items(Owner& owner) {
    std::vector<Item> out;
    CParamListBase* list = owner.getList();
    for (CListItem* i = list->getFirst(); i; i = list->getNext(i)) {
        auto* d = dynamic_cast<CListItemDefinableSublevel*>(i);
        out.push_back({d->getSublevelType(), d->getSublevelID(), d->getState()});
    }
    return out;
}

// The state a level's definable list shows for a sublevel.
inline eDefineSublevelState listed(CEMemLevel& level, eEMemSublevelType type, unsigned short id) {
    CParamListBase* list = level.getDefEMemLevelStatus()->getList();
    for (unsigned long i = 0; i < list->getItemCount(); ++i) {
        auto* item = dynamic_cast<CListItemDefinableSublevel*>(
            list->getItem(static_cast<unsigned short>(i)));
        if (item && item->isSublevel(type, id))
            return item->getState();
    }
    return kUndefinable;
}

}  // namespace
