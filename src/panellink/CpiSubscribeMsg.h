// Subscription messages. CpiSubscribeMsg (token 8) and CpiUnSubscribeMsg
// (token 10) share one body:
//   request address(16) request ID(2) serial(2) service ID(2) flag(2)
//   priority(2) reserved(2) service data(n)
// A received body shorter than its 28 fixed bytes is refused.
#pragma once

#include <cstdint>

#include "panellink/CpiMessage.h"
#include "panellink/CpiServiceRef.h"

class CpiSubscribeMsg : public CCpiMessage, public CCpiServiceRef {
public:
    static constexpr int kRequestAddressSize = 16;
    static constexpr unsigned long kFixedBodySize = 28;

    CpiSubscribeMsg();
    CpiSubscribeMsg(const CpiSubscribeMsg& other);
    CpiSubscribeMsg& operator=(const CpiSubscribeMsg& other);
    ~CpiSubscribeMsg() override;
    void copy(const CpiSubscribeMsg& other);

    unsigned long streamDataIn(unsigned char* p, unsigned long len) override;
    unsigned long streamDataOut(unsigned char* p, unsigned long size) override;
    unsigned long getDataSize() const override;
    void getIocContentStr(std::string& text) override;

    const unsigned char* getRqstAddr() const { return mRqstAddr; }
    void setRqstAddr(const unsigned char* addr);
    unsigned short getServiceFlag() const { return mServiceFlag; }
    void setServiceFlag(unsigned short flag) { mServiceFlag = flag; }
    unsigned short getPriority() const { return mPriority; }
    void setPriority(unsigned short p) { mPriority = p; }
    const unsigned char* getServiceData() const { return mpServiceData; }
    long getServiceDataSize() const { return mServiceDataSize; }
    // Replaces the service data by a copy of n bytes (none for n = 0).
    void setServiceData(const unsigned char* data, unsigned long n);

protected:
    explicit CpiSubscribeMsg(eCpl2TokenType token);
    virtual const char* getClassTag() const { return " CpiSubscribeMsg"; }

    unsigned char mRqstAddr[kRequestAddressSize];
    unsigned short mServiceFlag;
    unsigned short mPriority;
    unsigned char* mpServiceData;
    long mServiceDataSize;
};

class CpiUnSubscribeMsg : public CpiSubscribeMsg {
public:
    CpiUnSubscribeMsg();

protected:
    const char* getClassTag() const override { return " CpiUnSubscribeMsg"; }
};
