#include "api/cpi/ParamServiceRqst.h"

#include <cstdio>
#include <cstring>

#include "panellink/CpiMessage.h"

CParamServiceRqst::CParamServiceRqst()
    : mPID(0),
      mDID(0),
      mValue(0),
      mpIssBuf(nullptr),
      mIssSpace(0),
      mDataType(kCplUndefined),
      mpParamObj(nullptr),
      mForceIssue(false) {}

CParamServiceRqst::CParamServiceRqst(unsigned short pid, uint32_t did, const CParam* param)
    : CParamServiceRqst() {
    mPID = pid;
    mDID = did;
    mpParamObj = param;
}

void CParamServiceRqst::setIssBuf(char* buf, long space) {
    mpIssBuf = buf;
    mIssSpace = buf != nullptr && space > 0 ? space : 0;
}

int CParamServiceRqst::writeArticle(const unsigned char* value, long n, long extra) {
    if (mpIssBuf == nullptr || kArticleHeadSize + n + extra > mIssSpace) {
        // Not written: keep the record forced so the next pass issues it.
        mForceIssue = true;
        return 0;
    }
    unsigned char* p = reinterpret_cast<unsigned char*>(mpIssBuf);
    CCpiMessage::AppendWord(p, static_cast<short>(mPID));
    CCpiMessage::AppendZero(p, 2);
    CCpiMessage::AppendLong(p, static_cast<long>(mDID));
    CCpiMessage::AppendWord(p, static_cast<short>(n));
    CCpiMessage::AppendWord(p, static_cast<short>(mDataType));
    if (n > 0) {
        memcpy(p, value, static_cast<size_t>(n));
    }
    return static_cast<int>(kArticleHeadSize + n);
}

int CParamServiceRqst::setVal(bool v) {
    unsigned char b = v ? 1 : 0;
    return writeArticle(&b, 1, 0);
}

int CParamServiceRqst::setVal(short v) {
    unsigned char b[2];
    unsigned char* p = b;
    CCpiMessage::AppendWord(p, v);
    return writeArticle(b, 2, 0);
}

int CParamServiceRqst::setVal(unsigned short v) {
    return setVal(static_cast<short>(v));
}

int CParamServiceRqst::setVal(long v) {
    unsigned char b[4];
    unsigned char* p = b;
    CCpiMessage::AppendLong(p, v);
    return writeArticle(b, 4, 0);
}

int CParamServiceRqst::setVal(unsigned long v) {
    return setVal(static_cast<long>(static_cast<uint32_t>(v)));
}

int CParamServiceRqst::setVal(float v) {
    unsigned char b[4];
    unsigned char* p = b;
    CCpiMessage::AppendFloat(p, v);
    return writeArticle(b, 4, 0);
}

int CParamServiceRqst::setVal(long long v) {
    unsigned char b[8];
    unsigned char* p = b;
    CCpiMessage::Append64(p, v);
    return writeArticle(b, 8, 0);
}

int CParamServiceRqst::setVal(double v) {
    unsigned char b[8];
    unsigned char* p = b;
    CCpiMessage::AppendDouble(p, v);
    return writeArticle(b, 8, 0);
}

int CParamServiceRqst::setVal(const char* text) {
    if (text == nullptr) {
        text = "";
    }
    long n = static_cast<long>(strlen(text));
    // The article and the terminating zero behind it must fit the space. A
    // text that could not fit even a whole article area is cut to fit it;
    // one that only lacks room here waits for the next packet.
    long room = mIssSpace - kArticleHeadSize - 1;
    if (n > room && mpIssBuf != nullptr && mIssSpace >= kArticleAreaSize && room >= 0) {
        n = room;
    }
    int len = writeArticle(reinterpret_cast<const unsigned char*>(text), n, 1);
    if (len > 0) {
        mpIssBuf[len] = 0;
    }
    return len;
}

int CParamServiceRqst::setVal(const std::string& text) {
    // Up to an embedded zero, as the C-string form would see it.
    return setVal(text.c_str());
}

void CParamServiceRqst::dumpSelfDescription() const {
    printf("CParamServiceRqst dump:\n");
    printf("  Device: 0x%x PID: %u\n", static_cast<unsigned>(mDID), static_cast<unsigned>(mPID));
    printf("  value(in hex): 0x%x  DataType: %d ForceIssue: %d\n", static_cast<unsigned>(mValue),
           static_cast<int>(mDataType), mForceIssue ? 1 : 0);
    if (mpParamObj != nullptr) {
        printf("  mParamObj: %p\n", static_cast<const void*>(mpParamObj));
        uintptr_t addr = reinterpret_cast<uintptr_t>(mpParamObj);
        if ((addr >> (8 * (sizeof(addr) - 1))) != 0xFF) {
            printf("  CParam PID: %u\n", static_cast<unsigned>(mpParamObj->getPID()));
        }
    } else {
        printf("  mParamObj: NULL\n");
    }
}
