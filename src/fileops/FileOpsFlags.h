// CFileOpsFlags: the 16-bit section mask of a file load; a section loads
// while its bit is clear.
#pragma once

#include <cstdint>

class CFileOpsFlags {
public:
    explicit CFileOpsFlags(uint16_t flags = 0) : mFlags(flags) {}
    bool loadSection(unsigned bit) const { return bit < 16 && (mFlags & (1u << bit)) == 0; }
    uint16_t getFlags() const { return mFlags; }
    void setFlags(uint16_t flags) { mFlags = flags; }

private:
    uint16_t mFlags;
};
