// The record of the last panel file request of a file type, kept for the
// file operations manager's debug menu.
#pragma once

#include <cstdint>

#include "panellink/CPIFileData.h"

class CPIFileDataDebug : public CPIFileData {
public:
    CPIFileDataDebug() : CPIFileData(kCpl2Load), mInstance(0) {}
    CPIFileDataDebug(const CPIFileDataDebug& other) = default;
    CPIFileDataDebug& operator=(const CPIFileDataDebug& other) = default;
    // Takes the request and keeps the count.
    CPIFileDataDebug& operator=(const CPIFileData& request) {
        CPIFileData::operator=(request);
        return *this;
    }
    void incrementInstance() { ++mInstance; }
    uint16_t getInstance() const { return mInstance; }

private:
    uint16_t mInstance;
};
