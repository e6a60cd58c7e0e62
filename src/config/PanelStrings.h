// Text parameters that panels set and the frame keeps on disk. A panel may
// send any text; one longer than its cap is refused and the value kept, so
// a file cannot be grown without bound from the network.
#pragma once

#include <cstddef>
#include <string>

#include "api/cpi/ParamTypes.h"

class XMLNode;

class CParamCappedString : public CParamString {
public:
    CParamCappedString(unsigned short pid, const std::string& text, const char* tag,
                       std::size_t cap)
        : CParamString(pid, text, tag), mCap(cap) {}

    using CParamString::operator=;
    std::size_t getCap() const { return mCap; }
    // The value a file leaves out and a missing element loads.
    void setFileDefault(const std::string& text) {
        mBaseDefault = text;
        mFileOpsDefault = text;
    }
    std::string CPLconstrain(const std::string& v, short& result) override;

private:
    std::size_t mCap;
};

// Loading from a file holds the same cap: a text over it is refused with an
// error line and the value kept.
XMLNode& operator>>(XMLNode& node, CParamCappedString& p);

// A colour name; the panels interpret the names.
class CParamPanelColor : public CParamCappedString {
public:
    static constexpr std::size_t kMaxColorName = 32;
    CParamPanelColor(unsigned short pid, const std::string& color, const char* tag)
        : CParamCappedString(pid, color, tag, kMaxColorName) {}
    using CParamString::operator=;
};
