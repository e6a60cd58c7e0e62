// CpiSetList: the set-list message (token 32): one record of a list held by
// the frame, named by list ID, list number, owning device and item ID, with
// the action (1 insert, 2 modify, 3 remove, 4 clear) and the record itself.
// Body: LID(2) listNum(2) DID(4) itemID(4) action(2) size n(2) record(n).
// CpiSetListXML: the same message as a macro's "SetList" element.
#pragma once

#include <string>

#include "api/cpi/AdtTemplate.h"
#include "fileops/xml/FileOpsSaveLoadXmlIF.h"
#include "ids/DeviceID.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiMessage.h"
#include "panellink/ListItem.h"

class XMLNode;

class CpiSetList : public CCpiMessage {
public:
    static constexpr unsigned long kFixedBodySize = 16;

    explicit CpiSetList(eListIDType listID);
    CpiSetList(eListIDType listID, unsigned short listNumber, CCPLDeviceID device);
    CpiSetList(eListIDType listID, unsigned short listNumber, unsigned long device);
    // Copies take everything but the record (the target keeps its own).
    CpiSetList(const CpiSetList& other);
    CpiSetList& operator=(const CpiSetList& other);
    ~CpiSetList() override;

    // Refuses (0, error line) a body shorter than 16 bytes, a record size
    // that runs past the body, and a record its class cannot read.
    unsigned long streamDataIn(unsigned char* p, unsigned long len) override;
    // 0 (nothing written) when the body does not fit size.
    unsigned long streamDataOut(unsigned char* p, unsigned long size) override;
    unsigned long getDataSize() const override;
    void getIocContentStr(std::string& text) override;
    bool deliver(CSysCPLIF* link) override { return deliver(static_cast<void*>(link)); }
    // With a record: the link's setList, true. Without one: false.
    virtual bool deliver(void* link);

    eListIDType getListID() const { return mListID; }
    unsigned short getListNumber() const { return mListNumber; }
    unsigned long getDevice() const { return mDevice.getID(); }
    const CCPLDeviceID& getDeviceObj() const { return mDevice; }
    void setDevice(CCPLDeviceID device) { mDevice = device; }
    void setDevice(unsigned long device) { mDevice.setID(device); }
    int getAction() const { return mAction; }
    void setAction(int action) { mAction = action; }
    unsigned long getItemID() const { return mItemID; }
    void setItemID(unsigned long id) { mItemID = id; }
    // The record, made by the list-item factory on first use; null when the
    // factory has no record type for the list ID.
    CListItem* getItemHandle();
    long getItemDataSize() const { return mItemDataSize; }

protected:
    void copyFields(const CpiSetList& other);
    void dropItem();

    eListIDType mListID;
    unsigned short mListNumber;
    CCPLDeviceID mDevice;
    int mAction;
    unsigned long mItemID;
    CListItem* mpItem;
    long mItemDataSize;
};

class CpiSetListXML : public CpiSetList, public CFileOpsSaveLoadXmlIF {
public:
    explicit CpiSetListXML(std::string const& name);

    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;
    void setTag(std::string const& tag) { getFeatureFileOps().setTag(tag); }

private:
    CAdtTemplate<unsigned short> mLIDValue;
    CAdtTemplate<unsigned short> mListNumValue;
    CAdtTemplate<unsigned long> mDIDValue;
    CAdtTemplate<unsigned short> mActionValue;
    CAdtTemplate<unsigned long> mItemIDValue;
    CDataBufferXML mRecordXML;
};
