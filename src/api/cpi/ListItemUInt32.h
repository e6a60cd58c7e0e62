// The list record that carries one 32-bit value.
#pragma once

#include "panellink/ListItem.h"

class XMLNode;

class CListItemUInt32 : public CListItem {
public:
    static constexpr unsigned long kSize = 4;

    CListItemUInt32();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    // Sets the value and counts a change.
    virtual CListItemUInt32& operator=(unsigned long value);
    CListItem* clone() const override;
    unsigned long getDataSize() const override { return kSize; }
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;

    unsigned long getVal() const { return mValue; }
    void setVal(unsigned long value) { mValue = value; }

private:
    unsigned long mValue;
};

// XML form: one "value" element; a missing one leaves the value as it was.
XMLNode& operator<<(XMLNode& node, const CListItemUInt32& item);
XMLNode& operator>>(XMLNode& node, CListItemUInt32& item);
