/*
 * Streams the boolean as the words true and false, putting the stream's own format flags back
 * afterwards.
 */
#include "api/cpi/Boolean.h"

#include <istream>
#include <ostream>

std::ostream& operator<<(std::ostream& os, const CBoolean& b) {
    std::ios_base::fmtflags old = os.flags();
    os << std::boolalpha << static_cast<bool>(b);
    os.flags(old);
    return os;
}

std::istream& operator>>(std::istream& is, CBoolean& b) {
    std::ios_base::fmtflags old = is.flags();
    bool v = false;
    is >> std::boolalpha >> v;
    is.flags(old);
    // A failed read leaves b unchanged.
    if (is) {
        b = v;
    }
    return is;
}
