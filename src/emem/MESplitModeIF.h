// What an M/E's E-MEM group asks of its M/E: whether it runs split, when
// the group's secondary level takes part.
#pragma once

class CMESplitModeIF {
public:
    virtual ~CMESplitModeIF() = default;
    virtual bool isMESplit() const = 0;
};
