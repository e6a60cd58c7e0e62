/*
 * Reads and writes the body of an issue message: the reference fields, the article count and the
 * article bytes. The object owns the article buffer, whose capacity can exceed the bytes in use,
 * so an article writer starts with setArticleBuffer and then records the used size with
 * setArticleDataSize.
 */
#include "panellink/CpiIssueMsg.h"

#include <cstdio>
#include <cstring>

#include "runtime/ReportLine.h"

CpiIssueMsg::CpiIssueMsg()
    : mArticleCount(0),
      mpArticleData(nullptr),
      mArticleDataSize(0),
      mArticleCapacity(0),
      mPadSize(0) {
    setMsgToken(kCpl2Issue);
}

CpiIssueMsg::~CpiIssueMsg() {
    delete[] mpArticleData;
}

// Negative sizes become 0. Before a buffer exists the capacity is 0, so any size becomes 0.
void CpiIssueMsg::setArticleDataSize(long n) {
    mArticleDataSize = n < 0 ? 0 : (n > mArticleCapacity ? mArticleCapacity : n);
}

void CpiIssueMsg::setArticleBuffer() {
    delete[] mpArticleData;
    mpArticleData = new unsigned char[kArticleBufferSize];
    mArticleCapacity = kArticleBufferSize;
    mArticleDataSize = 0;
}

// After setArticleBuffer, 3 bytes reuse the 1004-byte buffer, while 8 bytes replace it by one of
// exactly 8. Empty input keeps the buffer and its capacity.
void CpiIssueMsg::copyArticleData(const unsigned char* source, unsigned long n) {
    if (n == 0 || source == nullptr) {
        mArticleDataSize = 0;
        return;
    }
    // A small buffer that already holds n bytes is kept.
    if (!(n <= 4 && mpArticleData != nullptr && mArticleCapacity >= static_cast<long>(n))) {
        delete[] mpArticleData;
        mpArticleData = new unsigned char[n];
        mArticleCapacity = static_cast<long>(n);
    }
    memcpy(mpArticleData, source, n);
    mArticleDataSize = static_cast<long>(n);
}

// 5 article bytes need 3 of padding: 8 + 5 + 3 = 16.
unsigned long CpiIssueMsg::getDataSize() const {
    return kFixedBodySize + static_cast<unsigned long>(mArticleDataSize + padFor(mArticleDataSize));
}

unsigned long CpiIssueMsg::streamDataIn(unsigned char* p, unsigned long len) {
    if (p == nullptr || len < kFixedBodySize) {
        reportLine(
            kReportError,
            "ERROR: CpiIssueMsg::streamDataIn(): body of %lu bytes, short of its %lu fixed bytes\n",
            len, kFixedBodySize);
        return 0;
    }
    const unsigned char* q = p;
    streamRefIn(q);
    mArticleCount = ExtractUInt16(q);
    // Padding cannot be told apart here, so 5 article bytes sent with 3 of padding are held as 8.
    copyArticleData(q, len - kFixedBodySize);
    mPadSize = 0;
    return getDataSize();
}

unsigned long CpiIssueMsg::streamDataOut(unsigned char* p, unsigned long size) {
    if (p == nullptr || getDataSize() > size) {
        return 0;
    }
    unsigned char* q = p;
    streamRefOut(q);
    AppendWord(q, static_cast<short>(mArticleCount));
    if (mArticleDataSize > 0) {
        memcpy(q, mpArticleData, static_cast<size_t>(mArticleDataSize));
        q += mArticleDataSize;
    }
    mPadSize = padFor(mArticleDataSize);
    AppendZero(q, static_cast<int>(mPadSize));
    return getDataSize();
}

void CpiIssueMsg::getIocContentStr(std::string& text) {
    CCpiMessage::getIocContentStr(text);
}
