// The one-byte boolean of the parameter model: the value of boolean parameters
// and of the boolean fields of set-data messages. The byte is kept as received,
// so a byte other than 0 or 1 still reads as true but is not "exactly true".
#pragma once

#include <iosfwd>

class CBoolean {
public:
    constexpr CBoolean() : mByte(0) {}
    constexpr CBoolean(bool b) : mByte(b ? 1 : 0) {}

    CBoolean& operator=(bool b) {
        mByte = b ? 1 : 0;
        return *this;
    }
    CBoolean& operator=(const CBoolean&) = default;
    CBoolean(const CBoolean&) = default;

    constexpr operator bool() const { return mByte != 0; }

    // Byte-wise comparisons: a byte of 2 is not equal to true.
    bool operator==(const CBoolean& o) const { return mByte == o.mByte; }
    bool operator!=(const CBoolean& o) const { return mByte != o.mByte; }
    bool operator==(bool b) const { return mByte == (b ? 1 : 0); }
    bool operator!=(bool b) const { return !(*this == b); }

    // True only when both bytes are exactly 1.
    bool operator&&(const CBoolean& o) const { return mByte == 1 && o.mByte == 1; }

private:
    unsigned char mByte;
};

inline constexpr CBoolean kbFALSE(false);
inline constexpr CBoolean kbTRUE(true);

// Written and read as "true" / "false" only.
std::ostream& operator<<(std::ostream& os, const CBoolean& b);
std::istream& operator>>(std::istream& is, CBoolean& b);
