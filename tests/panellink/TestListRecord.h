// A list record for tests: a fixed body of five bytes (a 32-bit value and a
// flag), registered under a list ID of the test's choice.
#pragma once

#include "panellink/CpiMessage.h"
#include "panellink/ListItem.h"

class CTestRecord : public CListItem {
public:
    static constexpr unsigned long kSize = 5;

    explicit CTestRecord(eListIDType lid = kLIDNames) : CListItem(lid) {}
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override {
        auto* o = static_cast<CTestRecord*>(other);
        mValue = o->mValue;
        mFlag = o->mFlag;
        itemHasChanged(false);
        return *this;
    }
    CListItem* clone() const override { return new CTestRecord(getListIDType()); }
    unsigned long getDataSize() const override { return kSize; }
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override {
        if (length < kSize)
            return 0;
        const unsigned char* p = data;
        mValue = CCpiMessage::ExtractUInt32(p);
        mFlag = CCpiMessage::ExtractUByte(p);
        itemHasChanged(false);
        return kSize;
    }
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override {
        if (capacity < kSize)
            return 0;
        unsigned char* p = buffer;
        CCpiMessage::AppendLong(p, static_cast<long>(mValue));
        CCpiMessage::AppendByte(p, mFlag);
        return kSize;
    }

    unsigned long mValue = 0;
    unsigned char mFlag = 0;
};

// Registers a prototype for lid once per process (each test runs alone).
inline void registerTestRecord(eListIDType lid = kLIDNames) {
    auto* proto = new CTestRecord(lid);
    if (CListItemFactory::getInstance()->registerListItem(*proto) == 1)
        delete proto;
}
