// A change count for each suite, so that a store in one suite leaves the
// other suite's kept readings standing. Any other suite number shares one
// last slot.
#pragma once

#include <atomic>
#include <cstdint>

#include "ids/SuiteID.h"

class CSuiteCounts {
public:
    std::atomic<uint32_t>& of(SuiteIDType suite) {
        const int s = static_cast<int>(suite);
        return mCounts[s >= 0 && s < kNoResourceSuite ? s : kNoResourceSuite];
    }

private:
    std::atomic<uint32_t> mCounts[kNoResourceSuite + 1] = {};
};
