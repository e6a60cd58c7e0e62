// CpiEventData: the event message (token 5) and the frame's form of an event
// fired at an object: event ID, device ID and the event's arguments as extra
// data. Body: EID(2) reserved(2) DID(4) extra data(n).
// CpiEventDataXML: the same message as a macro's "CpiEvent" element.
// CDataBufferXML: the XML form of a byte buffer ("DataSize", "Data0"...).
#pragma once

#include <string>

#include "api/cpi/AdtTemplate.h"
#include "fileops/xml/FileOpsSaveLoadXmlIF.h"
#include "ids/DeviceID.h"
#include "ids/EIDType.h"
#include "panellink/CpiMessage.h"

class XMLNode;

class CpiEventData : public CCpiMessage {
public:
    static constexpr unsigned long kFixedBodySize = 8;

    CpiEventData();
    CpiEventData(unsigned short eid, CCPLDeviceID device);
    CpiEventData(unsigned short eid, unsigned long device);
    CpiEventData(const CpiEventData& other);
    CpiEventData& operator=(const CpiEventData& other);
    ~CpiEventData() override;

    // Refuses (0, error line) a body shorter than its fixed 8 bytes.
    unsigned long streamDataIn(unsigned char* p, unsigned long len) override;
    // 0 (nothing written) when the body does not fit size.
    unsigned long streamDataOut(unsigned char* p, unsigned long size) override;
    unsigned long getDataSize() const override { return mExtraDataSize + kFixedBodySize; }
    bool deliver(CSysCPLIF* link) override;
    void getIocContentStr(std::string& text) override;

    unsigned short getEid() const { return mEID; }
    void setEid(unsigned short eid) { mEID = eid; }
    unsigned long getDevice() const { return mDevice.getID(); }
    const CCPLDeviceID& getDeviceObj() const { return mDevice; }
    void setDevice(CCPLDeviceID device) { mDevice = device; }
    void setDevice(unsigned long device) { mDevice.setID(device); }
    unsigned long getExtraDataSize() const { return mExtraDataSize; }
    // Replaces the extra data by a copy of n bytes (none for n = 0).
    void setExtraData(const unsigned char* data, unsigned long n);
    // The extra data (getExtraDataSize bytes); the argument is not used.
    unsigned char* getVal(char*) const { return mpExtraData; }
    // The 16-bit value big-endian at the front of the extra data; false when
    // the event carries less than that.
    bool getFirstWord(unsigned short& word) const {
        if (mpExtraData == nullptr || mExtraDataSize < 2)
            return false;
        word = static_cast<unsigned short>((mpExtraData[0] << 8) | mpExtraData[1]);
        return true;
    }

    // The name of an event ID; "?" for one without a name.
    static const char* getEIDStr(EIDType eid);

protected:
    void copyFields(const CpiEventData& other);

    unsigned short mEID;
    CCPLDeviceID mDevice;
    unsigned char* mpExtraData;
    unsigned long mExtraDataSize;
};

class CDataBufferXML {
public:
    CDataBufferXML();
    virtual ~CDataBufferXML();

    // Nothing at all for null data.
    void doSave(XMLNode& node, unsigned char* data, unsigned long size);
    // A new buffer of size bytes (the caller owns it), or null for size 0.
    unsigned char* doLoad(XMLNode& node, unsigned long& size);

private:
    CAdtTemplate<unsigned long> mDataSize;
};

class CpiEventDataXML : public CpiEventData, public CFileOpsSaveLoadXmlIF {
public:
    CpiEventDataXML(unsigned short eid, unsigned long device, std::string const& name);
    explicit CpiEventDataXML(std::string const& name);

    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;
    void setTag(std::string const& tag) { getFeatureFileOps().setTag(tag); }

private:
    CAdtTemplate<unsigned short> mEIDValue;
    CAdtTemplate<unsigned long> mDIDValue;
    CDataBufferXML mExtraDataXML;
};
