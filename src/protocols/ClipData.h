// The clip record of an external machine; each protocol's clip kind writes
// its own text form.
#pragma once

#include <iosfwd>

class CClipData {
public:
    virtual ~CClipData() {}
    virtual CClipData& operator=(const CClipData& o) = 0;
    virtual void doStreamOut(std::ostream& os) const = 0;
};

// The clip's own text form, for the logs.
std::ostringstream& operator<<(std::ostringstream& os, const CClipData& clip);
