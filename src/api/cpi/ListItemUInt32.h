// The list record that carries one 32-bit value.
#pragma once

#include "panellink/ListItem.h"

class CListItemUInt32 : public CListItem {
public:
    CListItemUInt32();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;
};
