/*
 * Carries one record of a frame-held list to or from a panel, as a wire message or as XML. On
 * receipt the fixed fields are read first, since the list ID among them tells the factory which
 * record class to make; that record then reads the bytes behind them. Sending runs the other way,
 * with the record's length filled in last. The message owns its record, so any step that replaces
 * it goes through dropItem, and the stored record size matters only while there is no record to
 * ask.
 */
#include "panellink/CpiSetList.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "api/cpi/ParamXml.h"
#include "api/cpi/SysCPLIF.h"
#include "fileops/xml/XmlNode.h"
#include "runtime/ReportLine.h"

CpiSetList::CpiSetList(eListIDType listID)
    : CpiSetList(listID, 0, CCPLDeviceID(CCPLDeviceID::kUndefinedDeviceID)) {}

// The other constructors end up here, so the token is set in one place. No record is made yet:
// getItemHandle or streamDataIn does that when one is needed.
CpiSetList::CpiSetList(eListIDType listID, unsigned short listNumber, CCPLDeviceID device)
    : mListID(listID),
      mListNumber(listNumber),
      mDevice(device),
      mAction(0),
      mItemID(0),
      mpItem(nullptr),
      mItemDataSize(0) {
    setMsgToken(kCpl2SetList);
}

CpiSetList::CpiSetList(eListIDType listID, unsigned short listNumber, unsigned long device)
    : CpiSetList(listID, listNumber, CCPLDeviceID(device)) {}

// The new message starts with a null record pointer, because sharing the pointer would have both
// destructors delete it. The record's size is still copied, so getDataSize counts the same length
// as for the source.
CpiSetList::CpiSetList(const CpiSetList& other)
    : CCpiMessage(other),
      mListID(other.mListID),
      mListNumber(other.mListNumber),
      mDevice(other.mDevice),
      mAction(other.mAction),
      mItemID(other.mItemID),
      mpItem(nullptr),
      mItemDataSize(other.mItemDataSize) {}

CpiSetList& CpiSetList::operator=(const CpiSetList& other) {
    if (this != &other) {
        CCpiMessage::operator=(other);
        copyFields(other);
    }
    return *this;
}

CpiSetList::~CpiSetList() {
    delete mpItem;
}

// mpItem is left out on purpose: each message deletes its own record, and a copied pointer would
// be deleted twice.
void CpiSetList::copyFields(const CpiSetList& other) {
    mListID = other.mListID;
    mListNumber = other.mListNumber;
    mDevice = other.mDevice;
    mAction = other.mAction;
    mItemID = other.mItemID;
    mItemDataSize = other.mItemDataSize;
}

// Pointer and size are reset together, so getDataSize falls back to the 16 fixed bytes alone.
void CpiSetList::dropItem() {
    delete mpItem;
    mpItem = nullptr;
    mItemDataSize = 0;
}

// The message keeps ownership, so callers must not delete the result, and it dies with the next
// dropItem. A null from the factory is not remembered; the next call asks again.
CListItem* CpiSetList::getItemHandle() {
    if (!mpItem) {
        mpItem =
            CListItemFactory::getInstance()->getNewListItem(static_cast<unsigned long>(mListID));
    }
    return mpItem;
}

// A live record is asked for its size, as a caller may have changed it through getItemHandle since
// mItemDataSize was set. The stored size serves when there is no record: one passed over on
// receipt, or one left behind by a copy.
unsigned long CpiSetList::getDataSize() const {
    if (mpItem) {
        return kFixedBodySize + mpItem->getDataSize();
    }
    return kFixedBodySize + static_cast<unsigned long>(mItemDataSize);
}

unsigned long CpiSetList::streamDataIn(unsigned char* p, unsigned long len) {
    if (p == nullptr || len < kFixedBodySize) {
        reportLine(kReportError,
                   "ERROR: CpiSetList::streamDataIn(): %lu bytes, short of a set-list body\n", len);
        return 0;
    }
    // The six reads below take 2+2+4+4+2+2 = 16 bytes, which the length check above has covered.
    // They must stay in wire order, as each one moves q on.
    const unsigned char* q = p;
    mListID = static_cast<eListIDType>(ExtractWord(q));
    mListNumber = ExtractUInt16(q);
    mDevice.setID(ExtractUInt32(q));
    mItemID = ExtractUInt32(q);
    mAction = ExtractWord(q);
    const unsigned long n = ExtractUInt16(q);
    // Dropped before the size is looked at, so a message reused for a body without a record does
    // not keep the one from its last use.
    dropItem();
    if (n == 0) {
        return getDataSize();
    }
    // Cannot wrap, since len is at least 16 here. With len 40 the rest is 24: a claimed record of
    // 24 bytes passes and one of 25 is refused.
    const unsigned long rest = len - kFixedBodySize;
    if (n > rest) {
        reportLine(kReportError,
                   "ERROR: CpiSetList::streamDataIn(): record of %lu bytes in a body of %lu\n", n,
                   rest);
        return 0;
    }
    mpItem = CListItemFactory::getInstance()->getNewListItem(static_cast<unsigned long>(mListID));
    if (!mpItem) {
        // No record type for this list: the record's bytes are passed over.
        mItemDataSize = static_cast<long>(n);
        return getDataSize();
    }
    const unsigned long taken = mpItem->streamDataIn(p + kFixedBodySize, rest);
    // Zero bytes taken is an error only if the record says it has a size; a record with nothing to
    // stream may rightly take none.
    if (taken == 0 && mpItem->getDataSize() != 0) {
        reportLine(kReportError, "ERROR: CpiSetList::streamDataIn(): unreadable %s record\n",
                   listID2c_Str(mListID));
        dropItem();
        return 0;
    }
    mItemDataSize = static_cast<long>(taken);
    return getDataSize();
}

unsigned long CpiSetList::streamDataOut(unsigned char* p, unsigned long size) {
    if (p == nullptr || size < getDataSize()) {
        return 0;
    }
    unsigned char* q = p;
    AppendWord(q, static_cast<short>(mListID));
    AppendWord(q, static_cast<short>(mListNumber));
    AppendLong(q, static_cast<long>(mDevice.getID()));
    AppendLong(q, static_cast<long>(mItemID));
    AppendWord(q, static_cast<short>(mAction));
    // Taken before mItemDataSize is overwritten below. For a passed-over record of 24 bytes, total
    // stays 40 although count, and with it the stored size, becomes 0.
    const unsigned long total = getDataSize();
    unsigned long count = 0;
    if (mpItem) {
        // The record goes to offset 16 while q still stands at offset 14. Its true length is known
        // only once it is written, so the size word is filled in afterwards.
        count = mpItem->streamDataOut(p + kFixedBodySize, size - kFixedBodySize);
    } else if (total > kFixedBodySize) {
        // A record passed over on receipt is not sent on; the length already
        // counted for it goes out as zeros rather than stale memory.
        memset(p + kFixedBodySize, 0, total - kFixedBodySize);
    }
    mItemDataSize = static_cast<long>(count);
    AppendWord(q, static_cast<short>(count));
    return total;
}

// The cast back is valid only for a pointer that was a CSysCPLIF* before it became void*, as the
// override in the class passes it. A null link with a record still counts as delivered.
bool CpiSetList::deliver(void* link) {
    if (!mpItem) {
        return false;
    }
    if (link) {
        static_cast<CSysCPLIF*>(link)->setList(*this);
    }
    return true;
}

// The text passed in is replaced, not added to; the base class's part is built in a string of its
// own and put last.
void CpiSetList::getIocContentStr(std::string& text) {
    char buf[96];
    std::string base;
    CCpiMessage::getIocContentStr(base);
    text = " Lid:";
    text += listID2c_Str(mListID);
    snprintf(buf, sizeof buf, "(%d) listNum:%u listDID:0x%lx\n   ", static_cast<int>(mListID),
             static_cast<unsigned>(mListNumber), mDevice.getID());
    text += buf;
    text += base;
}

// The set list in XML

CpiSetListXML::CpiSetListXML(std::string const& name)
    : CpiSetList(kLIDundefined),
      CFileOpsSaveLoadXmlIF("SetList", name),
      mLIDValue(0, "LID"),
      mListNumValue(0, "ListNum"),
      mDIDValue(CCPLDeviceID::kUndefinedDeviceID, "DID"),
      mActionValue(0, "ListAction"),
      mItemIDValue(0, "ItemID") {}

// The elements are written in the order doLoad reads them, so change both together. List ID and
// action go out as unsigned 16-bit values: an ID of -1 is saved as 65535, and doLoad casts it
// through short to get -1 back.
void CpiSetListXML::doSave(XMLNode& node) {
    mLIDValue = static_cast<unsigned short>(mListID);
    mDIDValue = mDevice.getID();
    mListNumValue = mListNumber;
    mActionValue = static_cast<unsigned short>(mAction);
    mItemIDValue = mItemID;
    node << mLIDValue;
    node << mDIDValue;
    node << mListNumValue;
    node << mActionValue;
    node << mItemIDValue;
    if (!mpItem) {
        return;
    }
    // The record's own size: one filled through getItemHandle was never
    // streamed, so the stored size would be stale.
    const unsigned long size = mpItem->getDataSize();
    if (size == 0) {
        return;
    }
    std::vector<unsigned char> buffer(size);
    const unsigned long written = mpItem->streamDataOut(buffer.data(), size);
    mItemDataSize = static_cast<long>(written);
    if (written != 0) {
        mRecordXML.doSave(node, buffer.data(), written);
    }
}

void CpiSetListXML::doLoad(XMLNode& node) {
    node >> mLIDValue;
    node >> mDIDValue;
    node >> mListNumValue;
    node >> mActionValue;
    node >> mItemIDValue;
    // The list ID has to be restored before the record is made further down, because the factory
    // picks the record class by it.
    mListID = static_cast<eListIDType>(static_cast<short>(mLIDValue.hcGetVal()));
    mDevice.setID(mDIDValue.hcGetVal());
    mListNumber = mListNumValue.hcGetVal();
    mAction = static_cast<short>(mActionValue.hcGetVal());
    mItemID = mItemIDValue.hcGetVal();
    unsigned long size = 0;
    // The buffer belongs to this method from here on, so each way out frees it with delete[]. The
    // record has read what it needs by then.
    unsigned char* data = mRecordXML.doLoad(node, size);
    if (size == 0 || data == nullptr) {
        delete[] data;
        return;
    }
    dropItem();
    mpItem = CListItemFactory::getInstance()->getNewListItem(static_cast<unsigned long>(mListID));
    if (mpItem) {
        mItemDataSize = static_cast<long>(mpItem->streamDataIn(data, size));
    }
    delete[] data;
}
