// What the system state asks of the memory check whose figure it shows
// panels: the figure measured afresh, the parameters counted again once
// the features are built. The frame makes the check and hands it over.
#pragma once

class CMemoryCheckIF {
public:
    virtual ~CMemoryCheckIF() = default;
    virtual float computeAvailMemory() = 0;
    virtual void computeCounts() = 0;
};
