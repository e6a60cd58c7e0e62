// What the file operations' console shows of the memory left for E-MEM.
// The memory check registers itself as the gauge while it exists.
#pragma once

class CMemoryGaugeIF {
public:
    virtual ~CMemoryGaugeIF() = default;
    // Measured afresh: 0 to 1.
    virtual float measureAvailFraction() = 0;

    static void setGauge(CMemoryGaugeIF* gauge);
    // Clears the gauge only if it is still this one.
    static void clearGauge(CMemoryGaugeIF* gauge);
    static CMemoryGaugeIF* getGauge();
};
