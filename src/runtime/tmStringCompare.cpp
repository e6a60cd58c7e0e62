/*
 * Orders two texts in one pass over a shared index, gathering digits while both sides have one and
 * comparing the two runs as numbers once either ends. Other characters are settled on the spot,
 * first without case, then by raw code. The std::string form passes c_str(), so text after an
 * embedded zero takes no part.
 */
#include "runtime/tmStringCompare.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Through signed char, bytes from 0x80 up are negative on every platform and sort before ASCII.
int upper(char c) {
    const signed char s = static_cast<signed char>(c);
    return (s >= 'a' && s <= 'z') ? s - 'a' + 'A' : s;
}

// Digit runs of any length compare by value (leading zeros do not count),
// without the overflow a fixed-width number would have.
int compareValues(const std::string& a, const std::string& b) {
    size_t ia = a.find_first_not_of('0');
    size_t ib = b.find_first_not_of('0');
    const std::string va = ia == std::string::npos ? std::string() : a.substr(ia);
    const std::string vb = ib == std::string::npos ? std::string() : b.substr(ib);
    // Without leading zeros the longer run is the larger number: 10 beats 9 although '1' sorts
    // before '9'.
    if (va.size() != vb.size())
        return va.size() < vb.size() ? -1 : 1;
    const int c = va.compare(vb);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

int tmStringCompare(char const* a, char const* b) {
    if (a == nullptr)
        a = "";
    if (b == nullptr)
        b = "";
    std::string digitsA;
    std::string digitsB;
    size_t i = 0;
    for (; a[i] != '\0' && b[i] != '\0'; ++i) {
        const char ca = a[i];
        const char cb = b[i];
        if (isDigit(ca) && isDigit(cb)) {
            digitsA += ca;
            digitsB += cb;
            continue;
        }
        if (isDigit(ca))
            digitsA += ca;
        if (isDigit(cb))
            digitsB += cb;
        // With "a10x" against "a9x" the '0' meets an 'x', so "10" is compared with "9" and the
        // result is 1.
        if (!digitsA.empty() && !digitsB.empty()) {
            if (int d = compareValues(digitsA, digitsB))
                return d;
        }
        if (int d = upper(ca) - upper(cb))
            return d;
        if (int d = static_cast<signed char>(ca) - static_cast<signed char>(cb))
            return d;
        // Only two identical non-digit characters get this far, so the next run starts fresh.
        digitsA.clear();
        digitsB.clear();
    }
    if (a[i] == '\0' && b[i] != '\0') {
        if (isDigit(b[i]))
            digitsB += b[i];
        if (!digitsA.empty() && !digitsB.empty()) {
            if (int d = compareValues(digitsA, digitsB))
                return d;
        }
        // Equal values fall through to length: "a1" comes before "a01".
        return -1;
    }
    if (b[i] == '\0' && a[i] != '\0') {
        if (isDigit(a[i]))
            digitsA += a[i];
        if (!digitsA.empty() && !digitsB.empty()) {
            if (int d = compareValues(digitsA, digitsB))
                return d;
        }
        return 1;
    }
    if (!digitsA.empty() && !digitsB.empty())
        return compareValues(digitsA, digitsB);
    return 0;
}

int tmStringCompare(std::string const& a, std::string const& b) {
    return tmStringCompare(a.c_str(), b.c_str());
}
