// One job of the file operations manager, as a list record.
#pragma once

#include "panellink/ListItem.h"

class CFileOpsJob : public CListItem {
public:
    CFileOpsJob();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;
};
