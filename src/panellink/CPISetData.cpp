#include "panellink/CPISetData.h"
#include "ids/SuiteID.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "api/cpi/ParamXml.h"
#include "api/cpi/SysCPLIF.h"
#include "ids/DeviceID.h"
#include "runtime/ReportLine.h"

namespace {
// Storage of a value type: values of one class read each other's bits sensibly.
enum eStorage { kSt16, kSt32, kStBool, kStFloat, kSt64, kStText, kStDouble, kStBytes, kStNone };

// The value types by code: how a value is held, and the bytes it takes on
// the wire (text and byte arrays: their own size, 0 here).
struct TypeInfo {
    eStorage storage;
    unsigned long wireBytes;
};
constexpr TypeInfo kTypeInfo[] = {
    {kSt16, 2},      // 0 Int16
    {kSt32, 4},      // 1 Int32
    {kSt16, 2},      // 2 UInt16
    {kSt32, 4},      // 3 UInt32
    {kStBool, 1},    // 4 Bool
    {kStFloat, 4},   // 5 Float
    {kSt64, 8},      // 6 Int64
    {kStText, 0},    // 7 String
    {kStDouble, 8},  // 8 Double
    {kSt32, 0},      // 9 BitMask
    {kStNone, 0},    // 10
    {kStFloat, 0},   // 11 Clock
    {kStFloat, 0},   // 12 Degree
    {kStFloat, 0},   // 13 IRE
    {kStFloat, 0},   // 14 Percent
    {kStFloat, 0},   // 15 Revolution
    {kStFloat, 0},   // 16 ScreenUnit
    {kStFloat, 0},   // 17 SPercent
    {kSt16, 2},      // 18 State
    {kStNone, 0},    // 19 Undefined
    {kStBytes, 0},   // 20 ByteArray
};
static_assert(sizeof kTypeInfo / sizeof kTypeInfo[0] == kCplByteArray + 1);

TypeInfo typeInfo(int type) {
    if (type < 0 || type > kCplByteArray)
        return {kStNone, 0};
    return kTypeInfo[type];
}

eStorage storageOf(int type) {
    return typeInfo(type).storage;
}

unsigned long wireBytesOf(int type) {
    return typeInfo(type).wireBytes;
}

const char* typeName(int type) {
    const char* name = gCplTypes.getName(static_cast<short>(type));
    return name ? name : "?";
}
}  // namespace

CPISetData::CPISetData()
    : mPID(0),
      mDevice(0xFFFFFFFFu),
      mSetType(kCpl2Absolute),
      mValueType(kCplUndefined),
      mUsesDataType(true),
      mValueSize(0),
      mFieldAccurate(false),
      mAuxBusTransType(0),
      mValueBits(0),
      mpByteArray(nullptr),
      mNegateFloat(false),
      mSetResult(kCPLSetSuccess) {
    setMsgToken(kCpl2Set);
}

CPISetData::CPISetData(PIDType pid, unsigned long device, eCpl2SetType setType, bool usesDataType)
    : CPISetData() {
    mPID = static_cast<unsigned short>(pid);
    mDevice = static_cast<uint32_t>(device);
    mSetType = setType;
    mUsesDataType = usesDataType;
}

CPISetData::CPISetData(const CPISetData& other) : CCpiMessage(other), mpByteArray(nullptr) {
    copyFields(other);
}

CPISetData& CPISetData::operator=(const CPISetData& other) {
    if (this != &other) {
        CCpiMessage::operator=(other);
        copyFields(other);
    }
    return *this;
}

CPISetData::~CPISetData() {
    delete[] mpByteArray;
}

void CPISetData::copyFields(const CPISetData& other) {
    mPID = other.mPID;
    mDevice = other.mDevice;
    mSetType = other.mSetType;
    mValueType = other.mValueType;
    mUsesDataType = other.mUsesDataType;
    mValueSize = other.mValueSize;
    mFieldAccurate = other.mFieldAccurate;
    mAuxBusTransType = other.mAuxBusTransType;
    mValueBits = other.mValueBits;
    mText = other.mText;
    delete[] mpByteArray;
    mpByteArray = nullptr;
    if (other.mpByteArray != nullptr) {
        mpByteArray = new unsigned char[other.mValueSize > 0 ? other.mValueSize : 1];
        memcpy(mpByteArray, other.mpByteArray, other.mValueSize);
    }
    mNegateFloat = false;
    mSetResult = other.mSetResult;
}

void CPISetData::setBits(uint64_t bits, eCPLDataType type, unsigned long wireSize) {
    mValueBits = bits;
    mValueType = type;
    mValueSize = wireSize;
}

void CPISetData::setVal(short v) {
    setBits(static_cast<uint16_t>(v), kCplInt16, 2);
}

void CPISetData::setVal(unsigned short v) {
    setBits(v, kCplUInt16, 2);
}

void CPISetData::setVal(long v) {
    setBits(static_cast<uint32_t>(v), kCplInt32, 4);
}

void CPISetData::setVal(unsigned long v) {
    setBits(static_cast<uint32_t>(v), kCplUInt32, 4);
}

void CPISetData::setVal(long long v) {
    setBits(static_cast<uint64_t>(v), kCplInt64, 8);
}

void CPISetData::setVal(float v) {
    uint32_t bits;
    memcpy(&bits, &v, 4);
    setBits(bits, kCplFloat, 4);
}

void CPISetData::setVal(double v) {
    uint64_t bits;
    memcpy(&bits, &v, 8);
    setBits(bits, kCplDouble, 8);
}

void CPISetData::setVal(bool v) {
    setBits(v ? 1u : 0u, kCplBool, 1);
}

void CPISetData::setVal(const std::string& v) {
    mText = v;
    mValueType = kCplString;
    mValueSize = v.size() + 1;
}

void CPISetData::setVal(char const* v) {
    setVal(std::string(v ? v : ""));
}

void CPISetData::setVal(unsigned char const* bytes, int n) {
    if (n < 0 || (n > 0 && bytes == nullptr)) {
        n = 0;
    }
    delete[] mpByteArray;
    mpByteArray = new unsigned char[n > 0 ? n : 1];
    if (n > 0) {
        memcpy(mpByteArray, bytes, static_cast<size_t>(n));
    }
    mValueType = kCplByteArray;
    mValueSize = static_cast<unsigned long>(n);
}

CCPLDeviceID CPISetData::getDeviceObj() const {
    return CCPLDeviceID(mDevice);
}

short CPISetData::getVal(short) const {
    return static_cast<short>(static_cast<uint16_t>(mValueBits));
}

unsigned short CPISetData::getVal(unsigned short) const {
    return static_cast<uint16_t>(mValueBits);
}

long CPISetData::getVal(long) const {
    return static_cast<int32_t>(static_cast<uint32_t>(mValueBits));
}

unsigned long CPISetData::getVal(unsigned long) const {
    return static_cast<uint32_t>(mValueBits);
}

long long CPISetData::getVal(long long) const {
    return static_cast<long long>(mValueBits);
}

float CPISetData::getVal(float) const {
    uint32_t bits = static_cast<uint32_t>(mValueBits);
    float v;
    memcpy(&v, &bits, 4);
    if (mNegateFloat) {
        v = -v;
        memcpy(&bits, &v, 4);
        mValueBits = (mValueBits & 0xFFFFFFFF00000000ull) | bits;
        mNegateFloat = false;
    }
    return v;
}

double CPISetData::getVal(double) const {
    double v;
    memcpy(&v, &mValueBits, 8);
    return v;
}

bool CPISetData::getVal(bool) const {
    return (mValueBits & 0xFF) != 0;
}

const char* CPISetData::getVal(char*) const {
    return mText.c_str();
}

std::string CPISetData::getVal(std::string const&) const {
    return mText;
}

const unsigned char* CPISetData::getVal(unsigned char*, int& size) const {
    size = mpByteArray != nullptr ? static_cast<int>(mValueSize) : 0;
    return mpByteArray;
}

bool CPISetData::valueFits(eCPLDataType paramType) const {
    eStorage want = storageOf(paramType);
    if (want == kStNone) {
        return true;
    }
    return storageOf(mValueType) == want;
}

unsigned long CPISetData::streamDataIn(unsigned char* p, unsigned long len) {
    if (p == nullptr || len < kFixedBodySize) {
        reportLine(
            kReportError,
            "ERROR: CPISetData::streamDataIn(): body of %lu bytes, short of its %lu fixed bytes\n",
            len, kFixedBodySize);
        return 0;
    }
    const unsigned char* q = p;
    unsigned short pid = ExtractUInt16(q);
    unsigned char code = ExtractUByte(q);
    int setType = ExtractByte(q);
    unsigned long did = ExtractUInt32(q);
    int type = code == 0 ? kCplUndefined : code - 1;
    unsigned long avail = len - kFixedBodySize;

    unsigned long need = wireBytesOf(type);
    if (avail < need) {
        reportLine(
            kReportError,
            "ERROR: CPISetData::streamDataIn(): PID %u: a %s value needs %lu bytes, %lu received\n",
            static_cast<unsigned>(pid), typeName(type), need, avail);
        return 0;
    }

    mPID = pid;
    mSetType = static_cast<eCpl2SetType>(setType);
    mDevice = static_cast<uint32_t>(did);
    mValueBits = 0;
    mText.clear();
    delete[] mpByteArray;
    mpByteArray = nullptr;
    mNegateFloat = false;
    mSetResult = kCPLSetSuccess;
    mValueType = static_cast<eCPLDataType>(type);
    mValueSize = avail;

    if (need > 0) {
        // A fixed width, big-endian; any non-zero byte is a true bool.
        uint64_t bits = 0;
        for (unsigned long i = 0; i < need; ++i)
            bits = bits << 8 | q[i];
        if (storageOf(type) == kStBool)
            bits = bits != 0 ? 1 : 0;
        setBits(bits, mValueType, need);
        return len;
    }
    switch (type) {
        case kCplString: {
            // Up to the first zero byte within the body, else to its end.
            const void* zero = memchr(q, 0, avail);
            size_t n = zero ? static_cast<const unsigned char*>(zero) - q : avail;
            setVal(std::string(reinterpret_cast<const char*>(q), n));
            break;
        }
        case kCplByteArray:
            setVal(q, static_cast<int>(avail));
            break;
        case kCplUndefined:
            printf("CPISetData: received message without Value Type encoded. Update CPL client\n");
            mValueSize = 0;
            break;
        default:
            // Types without a wire encoding carry no value.
            mValueSize = 0;
            break;
    }
    return len;
}

unsigned long CPISetData::getDataSize() const {
    unsigned long n;
    switch (mValueType) {
        case kCplString:
            n = mText.size() + 1;
            break;
        case kCplByteArray:
            n = mpByteArray != nullptr ? mValueSize : 0;
            break;
        default:
            n = wireBytesOf(mValueType);
            break;
    }
    return n + kFixedBodySize;
}

unsigned long CPISetData::streamDataOut(unsigned char* p, unsigned long size) {
    unsigned long total = getDataSize();
    if (p == nullptr || total > size) {
        return 0;
    }
    unsigned char* q = p;
    AppendWord(q, static_cast<short>(mPID));
    if (mUsesDataType) {
        AppendByte(q, static_cast<unsigned char>(mValueType + 1));
        AppendByte(q, static_cast<unsigned char>(mSetType));
    } else {
        AppendWord(q, static_cast<short>(mSetType));
    }
    AppendLong(q, static_cast<long>(mDevice));
    if (const unsigned long width = wireBytesOf(mValueType)) {
        uint64_t bits = mValueBits;
        if (storageOf(mValueType) == kStBool)
            bits = (bits & 0xFF) != 0 ? 1 : 0;
        for (unsigned long i = width; i-- > 0;)
            AppendByte(q, static_cast<unsigned char>(bits >> (8 * i)));
        return total;
    }
    switch (mValueType) {
        case kCplString:
            memcpy(q, mText.data(), mText.size());
            q += mText.size();
            AppendByte(q, 0);
            break;
        case kCplByteArray:
            if (mpByteArray != nullptr && mValueSize > 0) {
                memcpy(q, mpByteArray, mValueSize);
                q += mValueSize;
            }
            break;
        default:
            break;
    }
    return total;
}

bool CPISetData::deliver(CSysCPLIF* link) {
    if (mPID == 0 || link == nullptr) {
        return false;
    }
    link->setParamValue(*this, true, getSuiteID(), kSurfaceA);
    return true;
}

const char* CPISetData::getSetTypeStr(eCpl2SetType setType) {
    switch (setType) {
        case kCpl2Absolute:
            return "kCpl2Absolute";
        case kCpl2Relative:
            return "kCpl2Relative";
        case kCpl2Detent:
            return "kCpl2Detent";
        case kCpl2Default:
            return "kCpl2Default";
        case kCpl2Toggle:
            return "kCpl2Toggle";
        case kCpl2TMGDefault:
            return "kCpl2TMGDefault";
        case kCpl2Invalid:
            return "kCpl2Invalid";
        default:
            return "eCpl2SetType?";
    }
}

void CPISetData::getIocContentStr(std::string& text) {
    std::ostringstream os;
    os << "CPISetData:: Pid:" << static_cast<unsigned>(mPID) << " paramDID:0x" << std::hex
       << mDevice << std::dec << " SetType: " << getSetTypeStr(mSetType) << "["
       << static_cast<int>(mSetType) << "]";
    if (mFieldAccurate) {
        os << " Is Field Accurate ";
    }
    os << " value:";
    switch (mValueType) {
        case kCplInt16:
            os << getVal(short());
            break;
        case kCplInt32:
            os << getVal(long());
            break;
        case kCplUInt16:
            os << getVal((unsigned short)0);
            break;
        case kCplUInt32:
            os << getVal((unsigned long)0);
            break;
        case kCplInt64:
            os << getVal((long long)0);
            break;
        case kCplFloat: {
            uint32_t bits = static_cast<uint32_t>(mValueBits);
            float f;
            memcpy(&f, &bits, 4);
            os << f;
            break;
        }
        case kCplDouble:
            os << getVal(0.0);
            break;
        case kCplBool:
            os << (getVal(false) ? "True" : "False");
            break;
        case kCplString:
            os << mText;
            break;
        case kCplBitMask:
            os << "0x" << std::hex << static_cast<uint32_t>(mValueBits) << std::dec;
            break;
        case kCplState:
            os << "eState " << getVal((unsigned short)0);
            break;
        case kCplSPercent: {
            uint32_t bits = static_cast<uint32_t>(mValueBits);
            float f;
            memcpy(&f, &bits, 4);
            os << "eSPercent " << f;
            break;
        }
        case kCplByteArray:
            os << " Byte Array len:" << mValueSize;
            break;
        case kCplClock:
        case kCplDegree:
        case kCplIRE:
        case kCplPercent:
        case kCplRevolution:
        case kCplScreenUnit:
            os << "Not yet supported in debug";
            break;
        default:
            os << "Undefined";
            break;
    }
    std::string base;
    CCpiMessage::getIocContentStr(base);
    os << "\n   " << base;
    text = os.str();
}

// The set command in XML

CPISetDataXML::CPISetDataXML(std::string const& tag)
    : CPISetDataXML(static_cast<PIDType>(0), CCPLDeviceID::kUndefinedDeviceID, kCpl2Absolute, true,
                    tag) {}

CPISetDataXML::CPISetDataXML(PIDType pid, unsigned long device, eCpl2SetType setType,
                             bool usesDataType, std::string const& tag)
    : CPISetData(pid, device, setType, usesDataType),
      CFileOpsSaveLoadXmlIF("SetData", tag),
      // Fixed defaults, the same for every instance: a value left out on
      // saving must load back as the same value.
      mPIDValue(0, "PID"),
      mDIDValue(CCPLDeviceID::kUndefinedDeviceID, "DID"),
      mSetTypeValue(kCpl2Absolute, "SetType"),
      mUsesDataTypeValue(true, "UsesDataType"),
      mValueSizeValue(0, "ValueSize"),
      mNegateFloatValue(false, "NegateTheFloat "),
      mValueTypeValue(kCplUndefined, "ValueType"),
      mBoolValue(false, "BoolVal"),
      mInt16Value(0, "Int16Val"),
      mUInt16Value(0, "UInt16Val"),
      mInt32Value(0, "Int32Val"),
      mUInt32Value(0, "UInt32Val"),
      mInt64Value(0, "Int64Val"),
      mFloatValue(0.0f, "FloatVal"),
      mStringValue(std::string(), "StringVal") {}

void CPISetDataXML::doSave(XMLNode& node) {
    mPIDValue = mPID;
    mDIDValue = static_cast<unsigned long>(mDevice);
    mSetTypeValue = static_cast<unsigned short>(mSetType);
    mUsesDataTypeValue = mUsesDataType;
    mValueSizeValue = static_cast<long>(static_cast<int32_t>(mValueSize));
    mNegateFloatValue = mNegateFloat;
    mValueTypeValue = static_cast<unsigned short>(mValueType);
    node << mPIDValue;
    node << mDIDValue;
    node << mSetTypeValue;
    node << mUsesDataTypeValue;
    node << mValueSizeValue;
    node << mNegateFloatValue;
    node << mValueTypeValue;

    // The stored bits, not the getters: a pending negation is saved as its
    // flag and must not be applied here as well.
    switch (storageOf(mValueType)) {
        case kSt16:
            if (mValueType == kCplInt16) {
                mInt16Value = static_cast<short>(static_cast<uint16_t>(mValueBits));
                node << mInt16Value;
            } else {
                mUInt16Value = static_cast<unsigned short>(mValueBits);
                node << mUInt16Value;
            }
            break;
        case kSt32:
            if (mValueType == kCplInt32) {
                mInt32Value = static_cast<long>(static_cast<int32_t>(mValueBits));
                node << mInt32Value;
            } else {
                mUInt32Value = static_cast<unsigned long>(static_cast<uint32_t>(mValueBits));
                node << mUInt32Value;
            }
            break;
        case kStBool:
            mBoolValue = (mValueBits & 0xFF) != 0;
            node << mBoolValue;
            break;
        case kStFloat: {
            uint32_t bits = static_cast<uint32_t>(mValueBits);
            float f;
            memcpy(&f, &bits, 4);
            mFloatValue = f;
            node << mFloatValue;
            break;
        }
        case kSt64:
            mInt64Value = static_cast<long long>(mValueBits);
            node << mInt64Value;
            break;
        case kStText:
            mStringValue = mText;
            node << mStringValue;
            break;
        default:
            // Double, byte array and the types without a value keep none.
            break;
    }
}

void CPISetDataXML::doLoad(XMLNode& node) {
    node >> mPIDValue;
    node >> mDIDValue;
    node >> mSetTypeValue;
    node >> mUsesDataTypeValue;
    node >> mValueSizeValue;
    node >> mNegateFloatValue;
    node >> mValueTypeValue;
    mPID = mPIDValue.hcGetVal();
    mDevice = static_cast<uint32_t>(mDIDValue.hcGetVal());
    mSetType = static_cast<eCpl2SetType>(static_cast<short>(mSetTypeValue.hcGetVal()));
    mUsesDataType = mUsesDataTypeValue.hcGetVal();
    mValueSize =
        mValueSizeValue.hcGetVal() > 0 ? static_cast<unsigned long>(mValueSizeValue.hcGetVal()) : 0;
    mNegateFloat = mNegateFloatValue.hcGetVal();
    mValueType = static_cast<eCPLDataType>(static_cast<short>(mValueTypeValue.hcGetVal()));
    // No earlier value survives a load; a stale byte array would also not
    // match the loaded size.
    mValueBits = 0;
    mText.clear();
    delete[] mpByteArray;
    mpByteArray = nullptr;

    switch (storageOf(mValueType)) {
        case kSt16:
            if (mValueType == kCplInt16) {
                node >> mInt16Value;
                setVal(mInt16Value.hcGetVal());
            } else {
                node >> mUInt16Value;
                setVal(mUInt16Value.hcGetVal());
            }
            break;
        case kSt32:
            if (mValueType == kCplInt32) {
                node >> mInt32Value;
                setVal(mInt32Value.hcGetVal());
            } else {
                node >> mUInt32Value;
                setVal(mUInt32Value.hcGetVal());
            }
            break;
        case kStBool:
            node >> mBoolValue;
            setVal(mBoolValue.hcGetVal());
            break;
        case kStFloat:
            node >> mFloatValue;
            setVal(mFloatValue.hcGetVal());
            break;
        case kSt64:
            node >> mInt64Value;
            setVal(mInt64Value.hcGetVal());
            break;
        case kStText:
            node >> mStringValue;
            setVal(mStringValue.hcGetVal());
            break;
        default:
            break;
    }
}
