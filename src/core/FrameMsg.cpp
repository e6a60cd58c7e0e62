#include "core/FrameMsg.h"
#include "core/FrameMsgValue.h"

#include <cstring>
#include <sstream>

#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"

namespace {
template <class T>
void store(uint64_t& bits, T v) {
    bits = 0;
    std::memcpy(&bits, &v, sizeof v);
}

template <class T>
T load(uint64_t bits) {
    T v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// A value set as another type may leave any byte where a bool is read: only
// 0 and 1 are valid bools, so test the byte rather than copy it.
template <>
bool load<bool>(uint64_t bits) {
    unsigned char byte;
    std::memcpy(&byte, &bits, sizeof byte);
    return byte != 0;
}

const char* const kOpNames[] = {
    "kIOCOpTypeUndefined",
    "kIOCOpTypeRegisterSelf",
    "kIOCOpTypeGetParamVal",
    "kIOCOpTypeSetParamVal",
    "kIOCOpTypeSetListVal",
    "kIOCOpTypeGetSubscribeRef",
    "kIOCOpTypeGetSubscribeListRef",
    "kIOCOpTypeGetSubscribeEventRef",
    "kIOCOpTypeEnjoyEvent",
    "kIOCOpTypeOpActionCustom",
    "kIOCOpTypeTestNVDirtyFlag",
    "kIOCOpTypeTestEdpmNVDirtyFlag",
    "kIOCOpTypeNVSave",
    "kIOCOpTypeNVLoad",
    "kIOCOpTypeUserSave",
    "kIOCOpTypeUserLoad",
    "kIOCOpTypeUserAbortFileOp",
    "kIOCOpTypeSuiteAssign",
    "kIOCOpTypeSuiteRelease",
    "kIOCOpTypeUpdateNotify",
    "kIOCOpTypeIOCReadySet",
    "kIOCOpSourceMemOnOff",
    "kIOCOpSetVideoAspectRatio",
    "kIOCOpSetKeyerFloatPID",
    "kIOCOpDeactivateMEKeyPreview",
    "kIOCOpActivateMEKeyPreview",
    "kIOCOpClearMEKeyPreviews",
    "kIOCOpSetSwitchedPreview",
    "kIOCOpSetToFactoryDefaults",
    "kIOCOpTypeEdpmEMemSave",
    "kIOCOpTypeEdpmEMemLoad",
    "kIOCOpTypeNVEdpmEMemSave",
    "kIOCOpTypeNVEdpmEMemLoad",
    "kIOCOpClearRegister",
    "kIOCOpClearRegisterEdpm",
    "kIOCOpIsRegisterEmpty",
    "kIOCOpIsEdpmRegisterEmpty",
    "kIOCOpTypePhysicalAcquired",
    "kIOCOpTypePhysicalReleased",
    "kIOCOpPingTest",
};

const char* const kReturnNames[] = {
    "kIOCFail",
    "kIOCSuccess",
    "kIOCTargetNotResolved",
    "kIOCTargetPointerNULL",
    "kIOCTargetTIDOutOfBounds",
    "kIOCDeliverOpNotSupported",
    "kIOCProcessMsgOpNotSupported",
    "kIOCOpTypeNotSupported",
    "kIOCParamPIDNotInFeature",
    "kIOCActionBlocked",
    "kIOCRegisterSubMapOnly",
    "kIOCEventSuccess",
    "kIOCReturnTypeAll",
};
}  // namespace

CFrameMsg::CFrameMsg()
    : mTargetPID(0),
      mTargetDID(CCPLDeviceID::kUndefinedDeviceID),
      mSenderDID(CCPLDeviceID::kUndefinedDeviceID),
      mControlPointID(-1),
      mVal1{0},
      mVal2{0},
      mVal3{0},
      mpFileStream(nullptr),
      mpXmlNode(nullptr),
      mpCPISetData(nullptr),
      mpCpiSetList(nullptr),
      mpCpiEvent(nullptr),
      mpCPIFileData(nullptr),
      mpCopySwapInfo(nullptr),
      mpVoid(nullptr),
      mTag1(kTagNone),
      mTag2(kTagNone),
      mTag3(kTagNone),
      mTagString(kTagNone),
      mTagVoid(kTagNone),
      mOpType(kIOCOpTypeUndefined),
      mOpAction(0),
      mTargetWBDIDexplicit(false),
      mOperationStatus(0),
      mDeliveryReply(kIOCSuccess) {}

void CFrameMsg::clear() {
    mTargetPID = 0;
    mControlPointID = -1;
    mVal1.bits = 0;
    mVal2.bits = 0;
    mVal3.bits = 0;
    mString.clear();
    mOpType = kIOCOpTypeUndefined;
    mTargetWBDIDexplicit = false;
    mpFileStream = nullptr;
    mpXmlNode = nullptr;
    mpCPISetData = nullptr;
    mpCpiSetList = nullptr;
    mpCpiEvent = nullptr;
    mpCPIFileData = nullptr;
    mpCopySwapInfo = nullptr;
    mpVoid = nullptr;
    mOperationStatus = 0;
    mDeliveryReply = kIOCSuccess;
    mSenderDID = CDeviceID(CCPLDeviceID::kUndefinedDeviceID);
}

// Value 1

void CFrameMsg::setParamVal1(bool v) {
    store(mVal1.bits, v);
    mTag1 = kTagBool;
}
void CFrameMsg::setParamVal1(long v) {
    store(mVal1.bits, static_cast<int32_t>(v));
    mTag1 = kTagLong;
}
void CFrameMsg::setParamVal1(unsigned long v) {
    store(mVal1.bits, static_cast<uint32_t>(v));
    mTag1 = kTagULong;
}
void CFrameMsg::setParamVal1(short v) {
    store(mVal1.bits, v);
    mTag1 = kTagShort;
}
void CFrameMsg::setParamVal1(unsigned short v) {
    store(mVal1.bits, v);
    mTag1 = kTagUShort;
}
void CFrameMsg::setParamVal1(const std::string& v) {
    mString = v;
    mTagString = kTagString;
}

bool CFrameMsg::getParamVal1(bool& v) const {
    if (mTag1 != kTagBool)
        value1TypeError();
    return v = load<bool>(mVal1.bits);
}
long CFrameMsg::getParamVal1(long& v) const {
    if (mTag1 != kTagLong)
        value1TypeError();
    return v = load<int32_t>(mVal1.bits);
}
unsigned long CFrameMsg::getParamVal1(unsigned long& v) const {
    if (mTag1 != kTagULong)
        value1TypeError();
    return v = load<uint32_t>(mVal1.bits);
}
short CFrameMsg::getParamVal1(short& v) const {
    if (mTag1 != kTagShort)
        value1TypeError();
    return v = load<short>(mVal1.bits);
}
unsigned short CFrameMsg::getParamVal1(unsigned short& v) const {
    if (mTag1 != kTagUShort)
        value1TypeError();
    return v = load<unsigned short>(mVal1.bits);
}
std::string CFrameMsg::getParamVal(std::string& v) const {
    if (mTagString != kTagString)
        value1TypeError();
    return v = mString;
}

// Value 2

void CFrameMsg::setParamVal2(bool v) {
    store(mVal2.bits, v);
    mTag2 = kTagBool;
}
void CFrameMsg::setParamVal2(float v) {
    store(mVal2.bits, v);
    mTag2 = kTagFloat;
}
void CFrameMsg::setParamVal2(long v) {
    store(mVal2.bits, static_cast<int32_t>(v));
    mTag2 = kTagLong;
}
void CFrameMsg::setParamVal2(short v) {
    store(mVal2.bits, v);
    mTag2 = kTagShort;
}
void CFrameMsg::setParamVal2(unsigned short v) {
    store(mVal2.bits, v);
    mTag2 = kTagUShort;
}
void CFrameMsg::setParamVal2(long long v) {
    store(mVal2.bits, v);
    mTag2 = kTagLongLong;
}

bool CFrameMsg::getParamVal2(bool& v) const {
    if (mTag2 != kTagBool)
        value2TypeError();
    return v = load<bool>(mVal2.bits);
}
float CFrameMsg::getParamVal2(float& v) const {
    if (mTag2 != kTagFloat)
        value2TypeError();
    return v = load<float>(mVal2.bits);
}
long CFrameMsg::getParamVal2(long& v) const {
    if (mTag2 != kTagLong)
        value2TypeError();
    return v = load<int32_t>(mVal2.bits);
}
unsigned long CFrameMsg::getParamVal2(unsigned long& v) const {
    if (mTag2 != kTagULong)
        value2TypeError();
    return v = load<uint32_t>(mVal2.bits);
}
short CFrameMsg::getParamVal2(short& v) const {
    if (mTag2 != kTagShort)
        value2TypeError();
    return v = load<short>(mVal2.bits);
}
unsigned short CFrameMsg::getParamVal2(unsigned short& v) const {
    if (mTag2 != kTagUShort)
        value2TypeError();
    return v = load<unsigned short>(mVal2.bits);
}
long long CFrameMsg::getParamVal2(long long& v) const {
    if (mTag2 != kTagLongLong)
        value2TypeError();
    return v = load<long long>(mVal2.bits);
}

// Value 3

void CFrameMsg::setParamVal3(bool v) {
    store(mVal3.bits, v);
    mTag3 = kTagBool;
}
void CFrameMsg::setParamVal3(long v) {
    store(mVal3.bits, static_cast<int32_t>(v));
    mTag3 = kTagLong;
}
void CFrameMsg::setParamVal3(unsigned long v) {
    store(mVal3.bits, static_cast<uint32_t>(v));
    mTag3 = kTagULong;
}
void CFrameMsg::setParamVal3(short v) {
    store(mVal3.bits, v);
    mTag3 = kTagShort;
}

bool CFrameMsg::getParamVal3(bool& v) const {
    if (mTag3 != kTagBool)
        value3TypeError();
    return v = load<bool>(mVal3.bits);
}
long CFrameMsg::getParamVal3(long& v) const {
    if (mTag3 != kTagLong)
        value3TypeError();
    return v = load<int32_t>(mVal3.bits);
}
unsigned long CFrameMsg::getParamVal3(unsigned long& v) const {
    if (mTag3 != kTagULong)
        value3TypeError();
    return v = load<uint32_t>(mVal3.bits);
}
unsigned short CFrameMsg::getParamVal3(unsigned short& v) const {
    if (mTag3 != kTagUShort)
        value3TypeError();
    return v = load<unsigned short>(mVal3.bits);
}

// Pointers

void CFrameMsg::setCPIData(CPISetData* p) {
    mpCPISetData = p;
    mTag1 = kTagCPISetData;
}
CPISetData* CFrameMsg::getCPIData() const {
    if (mTag1 != kTagCPISetData) {
        value1TypeError();
        return nullptr;
    }
    return mpCPISetData;
}
void CFrameMsg::setCPIListData(CpiSetList* p) {
    mpCpiSetList = p;
    mTag1 = kTagCpiSetList;
}
CpiSetList* CFrameMsg::getCPIListData() const {
    if (mTag1 != kTagCpiSetList) {
        value1TypeError();
        return nullptr;
    }
    return mpCpiSetList;
}
void CFrameMsg::setCPIEvent(CpiEventData* p) {
    mpCpiEvent = p;
    mTag1 = kTagCpiEventData;
}
CpiEventData* CFrameMsg::getCPIEvent() const {
    if (mTag1 != kTagCpiEventData) {
        value1TypeError();
        return nullptr;
    }
    return mpCpiEvent;
}
void CFrameMsg::setVoidPtr(void* p) {
    mpVoid = p;
    mTagVoid = kTagVoidPtr;
}
void* CFrameMsg::getVoidPtr() const {
    if (mTagVoid != kTagVoidPtr) {
        value1TypeError();
        return nullptr;
    }
    return mpVoid;
}

void CFrameMsg::setOpAction(short action) {
    mOpAction = action;
    mOpType = kIOCOpTypeOpActionCustom;
}

const char* CFrameMsg::getIOCOpType(eIOCOpType op) {
    const int n = static_cast<int>(sizeof kOpNames / sizeof kOpNames[0]);
    int i = static_cast<int>(op);
    return (i >= 0 && i < n) ? kOpNames[i] : "?";
}

const char* CFrameMsg::getIOCReturnType(eIOCReturnType code) {
    const int n = static_cast<int>(sizeof kReturnNames / sizeof kReturnNames[0]);
    int i = static_cast<int>(code);
    return (i >= 0 && i < n) ? kReturnNames[i] : "???";
}

void CFrameMsg::getIocContentStr(std::string& out) const {
    std::ostringstream os;
    os << " Op:" << getIOCOpType(mOpType);
    std::string part;
    switch (mOpType) {
        case kIOCOpTypeGetParamVal:
        case kIOCOpTypeSetParamVal:
            if (CPISetData* data = getCPIData()) {
                data->getIocContentStr(part);
                os << part;
            } else {
                os << " CPISetData * pData == NULL!!";
            }
            break;
        case kIOCOpTypeSetListVal:
            if (CpiSetList* list = getCPIListData()) {
                list->getIocContentStr(part);
                os << part;
            } else {
                os << " CpiSetList * pList == NULL!!";
            }
            break;
        case kIOCOpTypeGetSubscribeRef:
            os << " Pid:" << mTargetPID << " CPID:" << mControlPointID;
            break;
        case kIOCOpTypeGetSubscribeListRef: {
            short lid;
            unsigned short number;
            getParamVal1(lid);
            getParamVal2(number);
            os << " Lid:" << lid << " listNum:" << number << " CPID:" << mControlPointID;
            break;
        }
        case kIOCOpTypeEnjoyEvent:
            if (CpiEventData* event = getCPIEvent()) {
                event->getIocContentStr(part);
                os << part;
            } else {
                os << " CpiEventData * pEvent == NULL!!";
            }
            break;
        case kIOCOpTypeOpActionCustom:
            os << " subOption:" << mOpAction;
            break;
        default:
            break;
    }
    out = os.str();
}

namespace {

long paramVal2(const CFrameMsg& msg, long none, bool takesShort) {
    switch (msg.getParamVal2Tag()) {
        case CFrameMsg::kTagUShort: {
            unsigned short v = 0;
            return msg.getParamVal2(v);
        }
        case CFrameMsg::kTagShort: {
            if (!takesShort)
                return none;
            short v = 0;
            return msg.getParamVal2(v);
        }
        case CFrameMsg::kTagULong: {
            unsigned long v = 0;
            return static_cast<long>(msg.getParamVal2(v));
        }
        case CFrameMsg::kTagLong: {
            long v = 0;
            return msg.getParamVal2(v);
        }
        default:
            return none;
    }
}

}  // namespace

long unsignedOrLongParamVal2(const CFrameMsg& msg, long none) {
    return paramVal2(msg, none, false);
}

long integerParamVal2(const CFrameMsg& msg, long none) {
    return paramVal2(msg, none, true);
}
