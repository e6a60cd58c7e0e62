/*
 * Keeps one 32-bit number as a list record and moves it between memory, a 4-byte message body and
 * XML. Assignment and a successful streamDataIn report through itemHasChanged(false), whereas the
 * XML reader stores through setVal, which reports nothing.
 */
#include "api/cpi/ListItemUInt32.h"

#include <cstdio>

#include "fileops/xml/XmlNode.h"
#include "panellink/CpiMessage.h"
#include "runtime/ReportLine.h"

CListItemUInt32::CListItemUInt32() : CListItem(kLIDUInt32), mValue(0) {}

CListItem& CListItemUInt32::operator=(CListItem* other) {
    // A null pointer or an item of another type fails the cast, and then neither the value nor the
    // change state is touched.
    if (auto* o = dynamic_cast<CListItemUInt32*>(other)) {
        mValue = o->mValue;
        itemHasChanged(false);
    }
    return *this;
}

CListItemUInt32& CListItemUInt32::operator=(unsigned long value) {
    mValue = value;
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemUInt32::clone() const {
    return new CListItemUInt32();
}

unsigned long CListItemUInt32::streamDataIn(unsigned char* data, unsigned long length) {
    // An empty body returns 0 silently; one of 1 to 3 bytes also returns 0 but is reported.
    if (length == 0)
        return 0;
    if (data == nullptr || length < kSize) {
        reportLine(kReportError,
                   "ERROR: CListItemUInt32::streamDataIn(): %lu bytes, short of a record body\n",
                   length);
        return 0;
    }
    const unsigned char* p = data;
    mValue = CCpiMessage::ExtractUInt32(p);
    itemHasChanged(false);
    return kSize;
}

unsigned long CListItemUInt32::streamDataOut(unsigned char* buffer, unsigned long capacity) {
    if (buffer == nullptr || capacity < kSize)
        return 0;
    unsigned char* p = buffer;
    CCpiMessage::AppendLong(p, static_cast<long>(mValue));
    return kSize;
}

XMLNode& operator<<(XMLNode& node, const CListItemUInt32& item) {
    if (node.isEmpty())
        return node;
    SimpleXML<unsigned long> x(node, item.getVal(), "value");
    node << x;
    return node;
}

XMLNode& operator>>(XMLNode& node, CListItemUInt32& item) {
    if (node.isEmpty())
        return node;
    // Seeded with the current value, so setVal below has something valid to write back when no
    // element is read.
    SimpleXML<unsigned long> x(node, item.getVal(), "value");
    node >> x;
    item.setVal(x.mValue);
    return node;
}
