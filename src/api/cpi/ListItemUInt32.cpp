#include "api/cpi/ListItemUInt32.h"

CListItemUInt32::CListItemUInt32() : CListItem(kLIDUInt32) {}

CListItem& CListItemUInt32::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemUInt32::clone() const {
    return new CListItemUInt32();
}

unsigned long CListItemUInt32::getDataSize() const {
    return 0;
}

unsigned long CListItemUInt32::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemUInt32::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}
