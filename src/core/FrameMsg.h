// CFrameMsg: the internal frame message through which features, containers
// and managers talk to each other by device identifier. The sender builds it
// on its stack, an agent hands it down a chain to the target's mailbox, and
// the receiver writes its answers back into it. The message never owns what
// its pointer fields point to.
//  eIOCOpType      the operation codes
//  eIOCReturnType  the answer codes of deliver/processMsg
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "api/cpi/IOCReturnType.h"
#include "ids/DeviceID.h"

class XMLNode;
class CPISetData;
class CpiSetList;
class CpiEventData;
class CPIFileData;
class CopySwapInfo;

enum eIOCOpType : int {
    kIOCOpTypeUndefined = 0,
    kIOCOpTypeRegisterSelf = 1,
    kIOCOpTypeGetParamVal = 2,
    kIOCOpTypeSetParamVal = 3,
    kIOCOpTypeSetListVal = 4,
    kIOCOpTypeGetSubscribeRef = 5,
    kIOCOpTypeGetSubscribeListRef = 6,
    kIOCOpTypeGetSubscribeEventRef = 7,
    kIOCOpTypeEnjoyEvent = 8,
    kIOCOpTypeOpActionCustom = 9,
    kIOCOpTypeTestNVDirtyFlag = 10,
    kIOCOpTypeTestEdpmNVDirtyFlag = 11,
    kIOCOpTypeNVSave = 12,
    kIOCOpTypeNVLoad = 13,
    kIOCOpTypeUserSave = 14,
    kIOCOpTypeUserLoad = 15,
    kIOCOpTypeUserAbortFileOp = 16,
    kIOCOpTypeSuiteAssign = 17,
    kIOCOpTypeSuiteRelease = 18,
    kIOCOpTypeUpdateNotify = 19,
    kIOCOpTypeIOCReadySet = 20,
    kIOCOpSourceMemOnOff = 21,
    kIOCOpSetVideoAspectRatio = 22,
    kIOCOpSetKeyerFloatPID = 23,
    kIOCOpDeactivateMEKeyPreview = 24,
    kIOCOpActivateMEKeyPreview = 25,
    kIOCOpClearMEKeyPreviews = 26,
    kIOCOpSetSwitchedPreview = 27,
    kIOCOpSetToFactoryDefaults = 28,
    kIOCOpTypeEdpmEMemSave = 29,
    kIOCOpTypeEdpmEMemLoad = 30,
    kIOCOpTypeNVEdpmEMemSave = 31,
    kIOCOpTypeNVEdpmEMemLoad = 32,
    kIOCOpClearRegister = 33,
    kIOCOpClearRegisterEdpm = 34,
    kIOCOpIsRegisterEmpty = 35,
    kIOCOpIsEdpmRegisterEmpty = 36,
    kIOCOpTypePhysicalAcquired = 37,
    kIOCOpTypePhysicalReleased = 38,
    kIOCOpPingTest = 39,
    kIOCOpSet3dDPMSublevelVisibility = 40,
    kIOCOpSet2dDPMSublevelVisibility = 41,
    // A macro without commands handed out for saving.
    kIOCOpTypeMacroPlaceholder = 43,
};

class CFrameMsg {
public:
    // What a value slot (or the string, or the untyped pointer) holds.
    enum eValueTag : int32_t {
        kTagShort = 0,
        kTagUShort = 1,
        kTagLong = 2,
        kTagULong = 3,
        kTagLongLong = 4,
        kTagFloat = 5,
        kTagBool = 6,
        kTagString = 7,
        kTagCPISetData = 8,
        kTagCpiSetList = 9,
        kTagCpiEventData = 10,
        kTagVoidPtr = 11,
        kTagNone = -1,
    };

    CFrameMsg();

    // Resets the message for its next delivery. The target, the type tags
    // and the op action stay; the XML node is dropped, so a reused message
    // never hands a receiver the node of an earlier delivery.
    void clear();

    void setTargetPID(short pid) { mTargetPID = pid; }
    short getTargetPID() const { return mTargetPID; }
    void setTargetDID(const CDeviceID& did) { mTargetDID = did; }
    const CDeviceID& getTargetDID() const { return mTargetDID; }
    void setSenderDID(const CDeviceID& did) { mSenderDID = did; }
    const CDeviceID& getSenderDID() const { return mSenderDID; }
    void setControlPointID(short cpid) { mControlPointID = cpid; }
    short getControlPointID() const { return mControlPointID; }

    // Value 1 (also the position of the three CPI payloads).
    void setParamVal1(bool v);
    void setParamVal1(long v);
    void setParamVal1(unsigned long v);
    void setParamVal1(short v);
    void setParamVal1(unsigned short v);
    void setParamVal1(const std::string& v);
    bool getParamVal1(bool& v) const;
    long getParamVal1(long& v) const;
    unsigned long getParamVal1(unsigned long& v) const;
    short getParamVal1(short& v) const;
    unsigned short getParamVal1(unsigned short& v) const;
    void setParamVal(bool v) { setParamVal1(v); }
    void setParamVal(long v) { setParamVal1(v); }
    void setParamVal(unsigned long v) { setParamVal1(v); }
    void setParamVal(short v) { setParamVal1(v); }
    void setParamVal(unsigned short v) { setParamVal1(v); }
    void setParamVal(const std::string& v) { setParamVal1(v); }
    bool getParamVal(bool& v) const { return getParamVal1(v); }
    long getParamVal(long& v) const { return getParamVal1(v); }
    unsigned long getParamVal(unsigned long& v) const { return getParamVal1(v); }
    short getParamVal(short& v) const { return getParamVal1(v); }
    unsigned short getParamVal(unsigned short& v) const { return getParamVal1(v); }
    // The string, whatever the tag.
    std::string getParamVal(std::string& v) const;
    std::string getParamVal1(std::string& v) const { return getParamVal(v); }

    void setParamVal2(bool v);
    void setParamVal2(float v);
    void setParamVal2(long v);
    void setParamVal2(short v);
    void setParamVal2(unsigned short v);
    void setParamVal2(long long v);
    // What value 2 holds (kTagNone when nothing was set).
    eValueTag getParamVal2Tag() const { return static_cast<eValueTag>(mTag2); }
    bool getParamVal2(bool& v) const;
    float getParamVal2(float& v) const;
    long getParamVal2(long& v) const;
    unsigned long getParamVal2(unsigned long& v) const;
    short getParamVal2(short& v) const;
    unsigned short getParamVal2(unsigned short& v) const;
    long long getParamVal2(long long& v) const;

    void setParamVal3(bool v);
    void setParamVal3(long v);
    void setParamVal3(unsigned long v);
    void setParamVal3(short v);
    bool getParamVal3(bool& v) const;
    long getParamVal3(long& v) const;
    unsigned long getParamVal3(unsigned long& v) const;
    unsigned short getParamVal3(unsigned short& v) const;

    void setFileStreamOperator(std::iostream* s) { mpFileStream = s; }
    std::iostream* getFileStreamOperator() const { return mpFileStream; }
    void setXmlNode(XMLNode* node) { mpXmlNode = node; }
    XMLNode* getXmlNode() const { return mpXmlNode; }
    void setCPIFileData(CPIFileData* p) { mpCPIFileData = p; }
    CPIFileData* getCPIFileData() const { return mpCPIFileData; }
    void setCopySwapInfo(CopySwapInfo* p) { mpCopySwapInfo = p; }
    CopySwapInfo* getCopySwapInfo() const { return mpCopySwapInfo; }

    // The CPI payloads share the value-1 tag; a getter whose tag does not
    // match answers null.
    void setCPIData(CPISetData* p);
    CPISetData* getCPIData() const;
    void setCPIListData(CpiSetList* p);
    CpiSetList* getCPIListData() const;
    void setCPIEvent(CpiEventData* p);
    CpiEventData* getCPIEvent() const;
    void setVoidPtr(void* p);
    void* getVoidPtr() const;

    void setOperationType(eIOCOpType op) { mOpType = op; }
    eIOCOpType getOperationType() const { return mOpType; }
    // Also makes the operation kIOCOpTypeOpActionCustom.
    void setOpAction(short action);
    short getOpAction() const { return mOpAction; }
    void setTargetWBDIDexplicit(bool on) { mTargetWBDIDexplicit = on; }
    bool getTargetWBDIDexplicit() const { return mTargetWBDIDexplicit; }
    void setOperationSuccess(bool ok) { mOperationStatus = ok ? 0 : 1; }
    bool isOperationSuccess() const { return mOperationStatus == 0; }
    // The receiving mailbox's own answer; the chain's 1 says only that a
    // mailbox took the message.
    void setDeliveryReply(eIOCReturnType reply) { mDeliveryReply = reply; }
    eIOCReturnType getDeliveryReply() const { return mDeliveryReply; }

    static const char* getIOCOpType(eIOCOpType op);
    static const char* getIOCReturnType(eIOCReturnType code);
    void getIocContentStr(std::string& out) const;

    // Hooks for a getter that finds another type in its slot.
    void value1TypeError() const {}
    void value2TypeError() const {}
    void value3TypeError() const {}

private:
    union Slot {
        uint64_t bits;
        bool b;
        short s;
        unsigned short us;
        int32_t l;
        uint32_t ul;
        long long ll;
        float f;
    };

    short mTargetPID;
    CDeviceID mTargetDID;
    CDeviceID mSenderDID;
    short mControlPointID;
    Slot mVal1;
    Slot mVal2;
    Slot mVal3;
    std::string mString;
    std::iostream* mpFileStream;
    XMLNode* mpXmlNode;
    CPISetData* mpCPISetData;
    CpiSetList* mpCpiSetList;
    CpiEventData* mpCpiEvent;
    CPIFileData* mpCPIFileData;
    CopySwapInfo* mpCopySwapInfo;
    void* mpVoid;
    int32_t mTag1;
    int32_t mTag2;
    int32_t mTag3;
    int32_t mTagString;
    int32_t mTagVoid;
    eIOCOpType mOpType;
    short mOpAction;
    bool mTargetWBDIDexplicit;
    uint16_t mOperationStatus;
    eIOCReturnType mDeliveryReply;
};
