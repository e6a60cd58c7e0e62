// Fixed-size bit sets: one bit per E-MEM register (the empty-register sets)
// or one per level (the enabled-level snapshots), with a circular search for
// the next bit of a wanted value.
//
// A position at or above N is refused, never thrown: nothing above the
// caller would catch it and the process would end. Every operation that
// takes a position checks it before the set is touched and reports the
// refusal in its result (false, -1 or kBitsetRange); the set stays as it was.
#pragma once

#include <cstdint>
#include <string>

enum eBitsetError {
    kBitsetOk = 0,
    kBitsetRange,     // a position at or above N, a text position past its end
    kBitsetChar,      // a text character other than '0' and '1'
    kBitsetOverflow,  // to_ulong of a set with bits above 31
};

template <unsigned N>
class CBitset {
    static_assert(N > 0, "a bit set holds at least one bit");

public:
    static constexpr unsigned kWordBits = 32;
    static constexpr unsigned kWords = (N - 1) / kWordBits + 1;

    // One bit of a set. A reference to a position out of range reads false
    // and ignores writes.
    class reference {
    public:
        reference& operator=(bool v) {
            mSet.set(mPos, v);
            return *this;
        }
        reference& operator=(const reference& o) { return *this = static_cast<bool>(o); }
        operator bool() const { return mSet.test(mPos); }
        bool operator~() const { return !mSet.test(mPos); }
        reference& flip() {
            mSet.flip(mPos);
            return *this;
        }

    private:
        friend class CBitset;
        reference(CBitset& s, unsigned pos) : mSet(s), mPos(pos) {}
        CBitset& mSet;
        unsigned mPos;
    };

    CBitset() { _Tidy(0); }
    explicit CBitset(unsigned long v) {
        _Tidy(0);
        for (unsigned pos = 0; v != 0 && pos < N; ++pos, v >>= 1)
            if (v & 1)
                set(pos);
    }

    // Reads n characters of s from pos, the last becoming bit 0. A position
    // past the text's end or a character other than '0'/'1' is refused with
    // the set left clear.
    static eBitsetError fromString(const std::string& s, unsigned pos, unsigned n, CBitset& out) {
        out.reset();
        if (pos > s.size())
            return kBitsetRange;
        if (n > s.size() - pos)
            n = static_cast<unsigned>(s.size() - pos);
        for (unsigned i = 0; i < n; ++i) {
            const char c = s[pos + i];
            if (c != '0' && c != '1') {
                out.reset();
                return kBitsetChar;
            }
        }
        if (n > N)
            n = N;
        for (unsigned i = 0; i < n; ++i)
            if (s[pos + n - 1 - i] == '1')
                out.set(i);
        return kBitsetOk;
    }

    static std::string errorText(eBitsetError e) {
        const std::string name = "CBitset<" + std::to_string(N) + ">";
        switch (e) {
            case kBitsetRange:
                return "invalid " + name + " position";
            case kBitsetChar:
                return "invalid " + name + " char";
            case kBitsetOverflow:
                return name + " conversion overflow";
            default:
                return "";
        }
    }

    CBitset& set() {
        _Tidy(~0u);
        return *this;
    }
    // False (and nothing changed) for a position out of range.
    bool set(unsigned pos, bool value = true) {
        if (pos >= N)
            return false;
        const uint32_t mask = 1u << (pos % kWordBits);
        if (value)
            mWords[pos / kWordBits] |= mask;
        else
            mWords[pos / kWordBits] &= ~mask;
        return true;
    }
    CBitset& reset() {
        _Tidy(0);
        return *this;
    }
    bool reset(unsigned pos) { return set(pos, false); }
    CBitset& flip() {
        for (unsigned i = 0; i < kWords; ++i)
            mWords[i] = ~mWords[i];
        _Trim();
        return *this;
    }
    bool flip(unsigned pos) {
        if (pos >= N)
            return false;
        mWords[pos / kWordBits] ^= 1u << (pos % kWordBits);
        return true;
    }

    // False for a position out of range.
    bool test(unsigned pos) const {
        if (pos >= N)
            return false;
        return (mWords[pos / kWordBits] >> (pos % kWordBits)) & 1u;
    }
    bool at(unsigned pos) const { return test(pos); }
    bool operator[](unsigned pos) const { return test(pos); }
    reference operator[](unsigned pos) { return reference(*this, pos); }
    static bool inRange(unsigned pos) { return pos < N; }

    bool any() const {
        for (unsigned i = 0; i < kWords; ++i)
            if (mWords[i] != 0)
                return true;
        return false;
    }
    bool none() const { return !any(); }
    unsigned count() const {
        static const unsigned char kBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
        unsigned n = 0;
        for (unsigned i = 0; i < kWords; ++i)
            for (uint32_t w = mWords[i]; w != 0; w >>= 4)
                n += kBits[w & 0xF];
        return n;
    }
    static constexpr unsigned size() { return N; }

    CBitset& operator&=(const CBitset& o) {
        for (unsigned i = 0; i < kWords; ++i)
            mWords[i] &= o._W(i);
        return *this;
    }
    CBitset& operator|=(const CBitset& o) {
        for (unsigned i = 0; i < kWords; ++i)
            mWords[i] |= o._W(i);
        return *this;
    }
    CBitset& operator^=(const CBitset& o) {
        for (unsigned i = 0; i < kWords; ++i)
            mWords[i] ^= o._W(i);
        return *this;
    }
    CBitset& operator<<=(unsigned pos) {
        if (pos >= N)
            return reset();
        const unsigned words = pos / kWordBits;
        const unsigned bits = pos % kWordBits;
        if (words != 0) {
            for (unsigned i = kWords; i-- > 0;)
                mWords[i] = i >= words ? mWords[i - words] : 0;
            _Trim();
        }
        if (bits != 0) {
            for (unsigned i = kWords - 1; i > 0; --i)
                mWords[i] = (mWords[i] << bits) | (mWords[i - 1] >> (kWordBits - bits));
            mWords[0] <<= bits;
            _Trim();
        }
        return *this;
    }
    CBitset& operator>>=(unsigned pos) {
        if (pos >= N)
            return reset();
        const unsigned words = pos / kWordBits;
        const unsigned bits = pos % kWordBits;
        if (words != 0)
            for (unsigned i = 0; i < kWords; ++i)
                mWords[i] = i + words < kWords ? mWords[i + words] : 0;
        if (bits != 0) {
            for (unsigned i = 0; i + 1 < kWords; ++i)
                mWords[i] = (mWords[i] >> bits) | (mWords[i + 1] << (kWordBits - bits));
            mWords[kWords - 1] >>= bits;
        }
        return *this;
    }
    CBitset operator<<(unsigned pos) const { return CBitset(*this) <<= pos; }
    CBitset operator>>(unsigned pos) const { return CBitset(*this) >>= pos; }
    CBitset operator~() const { return CBitset(*this).flip(); }
    bool operator==(const CBitset& o) const {
        for (unsigned i = 0; i < kWords; ++i)
            if (mWords[i] != o._W(i))
                return false;
        return true;
    }
    bool operator!=(const CBitset& o) const { return !(*this == o); }

    // kBitsetOverflow (out untouched) when a bit above 31 is set.
    eBitsetError to_ulong(unsigned long& out) const {
        for (unsigned i = 1; i < kWords; ++i)
            if (mWords[i] != 0)
                return kBitsetOverflow;
        out = mWords[0];
        return kBitsetOk;
    }
    std::string to_string() const {
        std::string s(N, '0');
        for (unsigned pos = 0; pos < N; ++pos)
            if (test(pos))
                s[N - 1 - pos] = '1';
        return s;
    }

    uint32_t _W(unsigned i) const { return i < kWords ? mWords[i] : 0; }
    void _Tidy(uint32_t v) {
        for (unsigned i = 0; i < kWords; ++i)
            mWords[i] = v;
        if (v != 0)
            _Trim();
    }
    void _Trim() {
        if (N % kWordBits != 0)
            mWords[kWords - 1] &= (1u << (N % kWordBits)) - 1;
    }

    // The first bit equal to value scanning from pos up to N - 1, then from 0
    // up to pos; -1 when there is none or pos is out of range. A word that
    // cannot match is skipped whole.
    int findNextSet(unsigned pos, bool value) const {
        if (pos >= N)
            return -1;
        unsigned b = pos;
        for (unsigned steps = 0; steps < kWords + 1; ++steps) {
            const unsigned w = b / kWordBits;
            unsigned end = kWordBits;
            if (w == kWords - 1 && N % kWordBits != 0)
                end = N % kWordBits;
            if (b < pos && w == pos / kWordBits)
                end = pos % kWordBits + 1;
            const uint32_t word = mWords[w];
            const bool skip = value ? word == 0 : word == ~0u;
            if (!skip)
                for (unsigned i = b % kWordBits; i < end; ++i)
                    if (((word >> i) & 1u) == (value ? 1u : 0u))
                        return static_cast<int>(w * kWordBits + i);
            b = w * kWordBits + end;
            if (b >= N)
                b = 0;
            if (b == pos)
                break;
        }
        return -1;
    }
    int findFirstSet(bool value) const { return findNextSet(0, value); }
    int findNextReset(unsigned pos) const { return findNextSet(pos, false); }
    int findFirstReset() const { return findFirstSet(false); }

private:
    uint32_t mWords[kWords];
};

// One flag per E-MEM register 0-1003; a set bit means the register holds
// nothing. Its search only returns user registers (below 1000).
class CEmptyBits : public CBitset<1004> {
public:
    static constexpr unsigned kUserRegisters = 1000;

    CEmptyBits() = default;
    CEmptyBits(const CBitset<1004>& o) : CBitset<1004>(o) {}

    // The first user register at or after start (wrapping to 0 once) whose
    // flag equals value, or -1.
    int findNextSet(unsigned start, bool value) const {
        int r = CBitset<1004>::findNextSet(start, value);
        if (r < static_cast<int>(kUserRegisters))
            return r;
        if (start == 0)
            return -1;
        r = CBitset<1004>::findNextSet(0, value);
        return r < static_cast<int>(kUserRegisters) ? r : -1;
    }
};
