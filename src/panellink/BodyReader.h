// Cursor over a received record body. Every read is checked against the
// bytes really there; the first one that runs short fails the whole body and
// later reads give zeros, so a decoder parses into locals and commits only
// when ok() holds.
#pragma once

#include <cstring>
#include <string>

#include "panellink/CpiMessage.h"

class CBodyReader {
public:
    CBodyReader(const unsigned char* data, unsigned long length)
        : mp(data), mLeft(data ? length : 0), mOk(data != nullptr) {}

    bool ok() const { return mOk; }
    const unsigned char*& cursor() { return mp; }
    unsigned long left() const { return mLeft; }

    unsigned char ubyte() { return take(1) ? CCpiMessage::ExtractUByte(mp) : 0; }
    signed char sbyte() { return take(1) ? CCpiMessage::ExtractByte(mp) : 0; }
    bool flag() { return ubyte() != 0; }
    unsigned short uword() { return take(2) ? CCpiMessage::ExtractUInt16(mp) : 0; }
    short sword() { return take(2) ? CCpiMessage::ExtractInt16(mp) : 0; }
    unsigned long ulong() { return take(4) ? CCpiMessage::ExtractUInt32(mp) : 0; }
    long slong() { return take(4) ? CCpiMessage::ExtractInt32(mp) : 0; }
    float real() { return take(4) ? CCpiMessage::ExtractFloat(mp) : 0.0f; }
    // The characters up to the NUL, which must lie inside the body.
    std::string text() {
        if (!mOk)
            return std::string();
        const void* nul = std::memchr(mp, 0, mLeft);
        if (nul == nullptr) {
            mOk = false;
            return std::string();
        }
        const unsigned long n =
            static_cast<unsigned long>(static_cast<const unsigned char*>(nul) - mp);
        std::string s(reinterpret_cast<const char*>(mp), n);
        mp += n + 1;
        mLeft -= n + 1;
        return s;
    }

private:
    bool take(unsigned long n) {
        if (!mOk || mLeft < n) {
            mOk = false;
            return false;
        }
        mLeft -= n;
        return true;
    }

    const unsigned char* mp;
    unsigned long mLeft;
    bool mOk;
};
