// The copy/swap request a copy/swap frame message carries by pointer: which
// entity the request is for (0 the source of a copy) and its option word.
#pragma once

#include <cstdint>

class CopySwapInfo {
public:
    explicit CopySwapInfo(short entity = 0, uint16_t options = 0)
        : mEntity(entity), mOptions(options) {}
    short getEntity() const { return mEntity; }
    uint16_t getOptions() const { return mOptions; }

private:
    short mEntity;
    uint16_t mOptions;
};
