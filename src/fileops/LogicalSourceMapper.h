// Source numbers of files written by the other system type, mapped onto this
// frame's numbering.
#pragma once

class CLogicalSourceMapper {
public:
    static constexpr int kNumSources = 810;
    // Unchanged for system types 0 and 2 (this frame's own) and for sources
    // above 809.
    static unsigned short getRemappedSource(int fileSystemType, unsigned short source);

private:
    static const unsigned short* getMaper();
};
