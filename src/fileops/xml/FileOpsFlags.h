// CFileOpsFlags: the 16-bit flags of a file operation. For a load they name
// the sections it skips (a section loads while its bit is clear); for the
// drain they are the groups of non-volatile files to delete.
#pragma once

#include <cstdint>

class CFileOpsFlags {
public:
    explicit CFileOpsFlags(uint16_t flags = 0) : mFlags(flags) {}
    bool isFileType(uint16_t v) const { return mFlags == v; }
    bool deleteFiles(uint16_t bit) const { return (mFlags & bit) != 0; }
    bool loadSection(uint16_t bit) const { return (mFlags & bit) == 0; }
    uint16_t getFlags() const { return mFlags; }
    void setFlags(uint16_t flags) { mFlags = flags; }

private:
    uint16_t mFlags;
};
