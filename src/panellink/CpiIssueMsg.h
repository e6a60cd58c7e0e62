// CpiIssueMsg (token 16): the frame's answer to a subscription, carrying the
// changes as articles:
//   request ID(2) serial(2) service ID(2) article count(2) articles(n) pad
// pad makes n + pad a multiple of 4. A received body shorter than its 8 fixed
// bytes is refused.
#pragma once

#include "panellink/CpiMessage.h"
#include "panellink/CpiServiceRef.h"
#include "panellink/CpiSubscribeMsg.h"

class CpiIssueMsg : public CCpiMessage, public CCpiServiceRef {
public:
    static constexpr unsigned long kFixedBodySize = 8;
    // 1024 bytes per packet less the header and the fixed body.
    static constexpr long kArticleBufferSize = 1004;

    CpiIssueMsg();
    ~CpiIssueMsg() override;
    CpiIssueMsg(const CpiIssueMsg&) = delete;
    CpiIssueMsg& operator=(const CpiIssueMsg&) = delete;

    unsigned long streamDataIn(unsigned char* p, unsigned long len) override;
    unsigned long streamDataOut(unsigned char* p, unsigned long size) override;
    unsigned long getDataSize() const override;
    void getIocContentStr(std::string& text) override;

    unsigned short getArticleCount() const { return mArticleCount; }
    void setArticleCount(unsigned short n) { mArticleCount = n; }
    // Clamped to the article capacity.
    void setArticleDataSize(long n);
    long getArticleDataSize() const { return mArticleDataSize; }
    unsigned char* getArticleData() const { return mpArticleData; }
    long getArticleDataSpace() const { return mArticleCapacity - mArticleDataSize; }
    long getArticleCapacity() const { return mArticleCapacity; }
    // A fresh 1004-byte article buffer, nothing in use.
    void setArticleBuffer();
    void copyArticleData(const unsigned char* source, unsigned long n);
    long getPadSize() const { return mPadSize; }

private:
    static long padFor(long n) { return (n % 4) != 0 ? 4 - (n % 4) : 0; }

    unsigned short mArticleCount;
    unsigned char* mpArticleData;
    long mArticleDataSize;
    long mArticleCapacity;
    long mPadSize;
};
