// The frame's register images: per field every image is moved to its FPGA in
// one pass. So far only the count of the last pass exists.
#pragma once

#include <atomic>
#include <cstdint>

class CFPGA_IOServices {
public:
    virtual ~CFPGA_IOServices() = default;

    // 16-bit words moved by the last transfer pass.
    static unsigned long getRegXfrCount() { return mRegTransferCount.load(); }

private:
    // Written by the pass on the field-rate task, read by the timing report.
    static std::atomic<uint32_t> mRegTransferCount;
};
