/*
 * Converts subscribe and unsubscribe messages between their wire body and fields, the two
 * differing only in token and class tag. The request address comes first, then the service
 * reference read and written by CCpiServiceRef, then flag, priority and a reserved word; whatever
 * follows the 28 fixed bytes is service data. That data is held in a buffer the message owns, and
 * receiving, copying and setting it all pass through setServiceData.
 */
#include "panellink/CpiSubscribeMsg.h"

#include <cstdio>
#include <cstring>

#include "runtime/ReportLine.h"

CpiSubscribeMsg::CpiSubscribeMsg() : CpiSubscribeMsg(kCpl2Subscribe) {}

CpiSubscribeMsg::CpiSubscribeMsg(eCpl2TokenType token)
    : mRqstAddr{}, mServiceFlag(0), mPriority(0), mpServiceData(nullptr), mServiceDataSize(0) {
    setMsgToken(token);
}

// The data pointer must be null before copy runs, because setServiceData deletes whatever buffer
// it finds there.
CpiSubscribeMsg::CpiSubscribeMsg(const CpiSubscribeMsg& other)
    : CCpiMessage(other), mpServiceData(nullptr), mServiceDataSize(0) {
    copy(other);
}

CpiSubscribeMsg& CpiSubscribeMsg::operator=(const CpiSubscribeMsg& other) {
    if (this != &other) {
        copy(other);
    }
    return *this;
}

CpiSubscribeMsg::~CpiSubscribeMsg() {
    delete[] mpServiceData;
}

// Gives the target its own duplicate of the service data, so either message may be changed or
// destroyed first.
void CpiSubscribeMsg::copy(const CpiSubscribeMsg& other) {
    if (this == &other) {
        return;
    }
    CCpiMessage::copy(other);
    memcpy(mRqstAddr, other.mRqstAddr, sizeof mRqstAddr);
    CCpiServiceRef::operator=(other);
    mServiceFlag = other.mServiceFlag;
    mPriority = other.mPriority;
    setServiceData(other.mpServiceData, static_cast<unsigned long>(other.mServiceDataSize));
}

void CpiSubscribeMsg::setRqstAddr(const unsigned char* addr) {
    if (addr != nullptr) {
        memcpy(mRqstAddr, addr, sizeof mRqstAddr);
    }
}

void CpiSubscribeMsg::setServiceData(const unsigned char* data, unsigned long n) {
    // Copied before the old buffer goes: data may lie inside it.
    unsigned char* fresh = nullptr;
    if (n > 0 && data != nullptr) {
        fresh = new unsigned char[n];
        memcpy(fresh, data, n);
    }
    delete[] mpServiceData;
    mpServiceData = fresh;
    // Size and pointer always agree: null data with a nonzero n gives size 0, so streamDataOut
    // never copies from null.
    mServiceDataSize = fresh != nullptr ? static_cast<long>(n) : 0;
}

unsigned long CpiSubscribeMsg::getDataSize() const {
    return kFixedBodySize + static_cast<unsigned long>(mServiceDataSize);
}

unsigned long CpiSubscribeMsg::streamDataIn(unsigned char* p, unsigned long len) {
    if (p == nullptr || len < kFixedBodySize) {
        reportLine(kReportError,
                   "ERROR:%s::streamDataIn(): body of %lu bytes, short of its %lu fixed bytes\n",
                   getClassTag(), len, kFixedBodySize);
        return 0;
    }
    const unsigned char* q = p;
    memcpy(mRqstAddr, q, sizeof mRqstAddr);
    q += sizeof mRqstAddr;
    streamRefIn(q);
    mServiceFlag = ExtractUInt16(q);
    mPriority = ExtractUInt16(q);
    ExtractUInt16(q);  // reserved
    // The body has no length word for the service data; it is simply the rest. A body of 36 bytes
    // leaves 8, and one of exactly 28 leaves none. The bytes are copied, so the receive buffer can
    // be reused.
    setServiceData(q, len - kFixedBodySize);
    return getDataSize();
}

unsigned long CpiSubscribeMsg::streamDataOut(unsigned char* p, unsigned long size) {
    if (p == nullptr || getDataSize() > size) {
        return 0;
    }
    unsigned char* q = p;
    memcpy(q, mRqstAddr, sizeof mRqstAddr);
    q += sizeof mRqstAddr;
    streamRefOut(q);
    AppendWord(q, static_cast<short>(mServiceFlag));
    AppendWord(q, static_cast<short>(mPriority));
    // The reserved word is skipped on receipt and sent as zero, which keeps the service data at
    // offset 28.
    AppendZero(q, 2);
    if (mServiceDataSize > 0) {
        memcpy(q, mpServiceData, static_cast<size_t>(mServiceDataSize));
    }
    return getDataSize();
}

void CpiSubscribeMsg::getIocContentStr(std::string& text) {
    std::string base;
    CCpiMessage::getIocContentStr(base);
    text = getClassTag();
    text += "\n   ";
    text += base;
}

CpiUnSubscribeMsg::CpiUnSubscribeMsg() : CpiSubscribeMsg(kCpl2Unsubscribe) {}
