// CPISetData: the set-data message (token 6) and the frame's carrier of one
// typed parameter value: PID, device ID, set type and a value with its type.
// getVal/setVal read and write the stored bits as the asked type without
// conversion. The set result field reports a handler's CPL set result back to
// the sender (not on the wire). CPISetDataXML: the same message as a macro's
// "SetData" element.
#pragma once

#include <cstdint>
#include <string>

#include "api/cpi/AdtTemplate.h"
#include "api/cpi/AppObj.h"
#include "fileops/xml/FileOpsSaveLoadXmlIF.h"
#include "ids/PIDType.h"
#include "panellink/CpiMessage.h"

class CCPLDeviceID;

class CPISetData : public CCpiMessage {
public:
    static constexpr unsigned long kFixedBodySize = 8;

    CPISetData();
    CPISetData(PIDType pid, unsigned long device, eCpl2SetType setType, bool usesDataType);
    CPISetData(const CPISetData& other);
    CPISetData& operator=(const CPISetData& other);
    ~CPISetData() override;

    // Refuses (0, error line) a body shorter than its fixed 8 bytes.
    unsigned long streamDataIn(unsigned char* p, unsigned long len) override;
    // 0 when the body does not fit size.
    unsigned long streamDataOut(unsigned char* p, unsigned long size) override;
    unsigned long getDataSize() const override;
    bool deliver(CSysCPLIF* link) override;
    void getIocContentStr(std::string& text) override;

    void setPID(short pid) { mPID = static_cast<unsigned short>(pid); }
    void setDevice(unsigned long device) { mDevice = static_cast<uint32_t>(device); }
    void setFlags(eCpl2SetType setType) { mSetType = setType; }
    void setValueType(eCPLDataType type) { mValueType = type; }
    void setFieldAccurate(bool on) { mFieldAccurate = on; }
    void setUsesDataType(bool on) { mUsesDataType = on; }
    void setNegateFloat() { mNegateFloat = true; }
    void setAuxBusTransType(unsigned short t) { mAuxBusTransType = t; }

    void setVal(short v);
    void setVal(unsigned short v);
    void setVal(long v);           // 32 bits
    void setVal(unsigned long v);  // 32 bits
    void setVal(long long v);
    void setVal(float v);
    void setVal(double v);
    void setVal(bool v);  // a CBoolean arrives here through its conversion to bool
    void setVal(const std::string& v);
    void setVal(char const* v);
    void setVal(unsigned char const* bytes, int n);

    PIDType getPID() const { return static_cast<PIDType>(mPID); }
    unsigned long getDevice() const { return mDevice; }
    CCPLDeviceID getDeviceObj() const;
    eCpl2SetType getSetCmdType() const { return mSetType; }
    eCPLDataType getValueType() const { return mValueType; }
    bool valueOK() const { return mValueType != kCplUndefined; }
    bool usesDataType() const { return mUsesDataType; }
    unsigned long getValueSize() const { return mValueSize; }
    bool isFieldAccurate() const { return mFieldAccurate; }
    unsigned short getAuxBusTransType() const { return mAuxBusTransType; }

    // The argument only selects the overload.
    short getVal(short) const;
    unsigned short getVal(unsigned short) const;
    long getVal(long) const;
    unsigned long getVal(unsigned long) const;
    long long getVal(long long) const;
    float getVal(float) const;  // applies a pending negation once
    double getVal(double) const;
    bool getVal(bool) const;
    const char* getVal(char*) const;
    std::string getVal(std::string const&) const;
    const unsigned char* getVal(unsigned char*, int& size) const;

    // True when the value held can be read as a value of a parameter of
    // type paramType (same storage: 16-bit, 32-bit, bool, float, 64-bit,
    // text, double, bytes). A parameter type without a storage class
    // (Undefined) accepts anything.
    bool valueFits(eCPLDataType paramType) const;

    // The CPL set result of the last handler that applied this message.
    short getSetResult() const { return mSetResult; }
    void setSetResult(short result) { mSetResult = result; }

    static const char* getSetTypeStr(eCpl2SetType setType);

protected:
    void copyFields(const CPISetData& other);
    void setBits(uint64_t bits, eCPLDataType type, unsigned long wireSize);

    unsigned short mPID;
    uint32_t mDevice;
    eCpl2SetType mSetType;
    eCPLDataType mValueType;
    bool mUsesDataType;
    unsigned long mValueSize;
    bool mFieldAccurate;
    unsigned short mAuxBusTransType;
    mutable uint64_t mValueBits;  // mutable: the float getter applies a negation once
    std::string mText;
    unsigned char* mpByteArray;
    mutable bool mNegateFloat;
    short mSetResult;
};

// The set command as a macro's "SetData" element: the fields and the one value
// element its value type calls for, each as a tagged value.
class CPISetDataXML : public CPISetData, public CFileOpsSaveLoadXmlIF {
public:
    explicit CPISetDataXML(std::string const& tag);
    CPISetDataXML(PIDType pid, unsigned long device, eCpl2SetType setType, bool usesDataType,
                  std::string const& tag);

    void doSave(XMLNode& node) override;
    // Replaces the whole value: whatever the object held before is dropped.
    void doLoad(XMLNode& node) override;

    void setTag(std::string const& tag) { getFeatureFileOps().setTag(tag); }
    const std::string& getTag() const { return getFeatureFileOps().getTag(); }

private:
    CAdtTemplate<unsigned short> mPIDValue;
    CAdtTemplate<unsigned long> mDIDValue;
    CAdtTemplate<unsigned short> mSetTypeValue;
    CAdtSimpleTemplate<bool> mUsesDataTypeValue;
    CAdtTemplate<long> mValueSizeValue;
    CAdtSimpleTemplate<bool> mNegateFloatValue;
    CAdtTemplate<unsigned short> mValueTypeValue;
    CAdtSimpleTemplate<bool> mBoolValue;
    CAdtTemplate<short> mInt16Value;
    CAdtTemplate<unsigned short> mUInt16Value;
    CAdtTemplate<long> mInt32Value;
    CAdtTemplate<unsigned long> mUInt32Value;
    CAdtTemplate<long long> mInt64Value;
    CAdtTemplate<float> mFloatValue;
    CAdtSimpleTemplate<std::string> mStringValue;
};
