#include "panellink/CpiConnectData.h"

#include <cstdio>
#include <cstring>

#include "runtime/ReportLine.h"

CpiConnectData::CpiConnectData() : CpiConnectData(static_cast<eConnectType>(0), 0) {}

CpiConnectData::CpiConnectData(eConnectType type, unsigned short port)
    : mPort(port), mRequestType(type), mRemoteAddress{}, mpExtraData(nullptr), mExtraDataSize(0) {
    setMsgToken(kCpl2Connect);
}

CpiConnectData::CpiConnectData(const CpiConnectData& other)
    : CCpiMessage(other),
      mPort(other.mPort),
      mRequestType(other.mRequestType),
      mRemoteAddress(other.mRemoteAddress),
      mpExtraData(nullptr),
      mExtraDataSize(0) {
    setExtraData(other.mpExtraData, other.mExtraDataSize);
}

CpiConnectData& CpiConnectData::operator=(const CpiConnectData& other) {
    if (this != &other) {
        CCpiMessage::operator=(other);
        mPort = other.mPort;
        mRequestType = other.mRequestType;
        mRemoteAddress = other.mRemoteAddress;
        setExtraData(other.mpExtraData, other.mExtraDataSize);
    }
    return *this;
}

CpiConnectData::~CpiConnectData() {
    delete[] mpExtraData;
}

const char* CpiConnectData::getName() const {
    return reinterpret_cast<const char*>(mpExtraData);
}

void CpiConnectData::setExtraData(const unsigned char* data, unsigned long n) {
    // One zero byte past the end bounds the name.
    replaceBytes(mpExtraData, mExtraDataSize, data, n, 1);
}

unsigned long CpiConnectData::streamDataIn(unsigned char* p, unsigned long len) {
    if (p == nullptr || len < kFixedBodySize) {
        reportLine(kReportError,
                   "ERROR: CpiConnectData::streamDataIn(): %lu bytes, short of a connect body\n",
                   len);
        return 0;
    }
    const unsigned char* q = p;
    mRequestType = static_cast<eConnectType>(ExtractWord(q));
    mPort = ExtractUInt16(q);
    setExtraData(p + kFixedBodySize, len - kFixedBodySize);
    return getDataSize();
}

unsigned long CpiConnectData::streamDataOut(unsigned char* p, unsigned long size) {
    if (p == nullptr || size < getDataSize()) {
        return 0;
    }
    unsigned char* q = p;
    AppendWord(q, static_cast<short>(mRequestType));
    AppendWord(q, static_cast<short>(mPort));
    if (mExtraDataSize > 0) {
        memcpy(q, mpExtraData, mExtraDataSize);
    }
    return getDataSize();
}
