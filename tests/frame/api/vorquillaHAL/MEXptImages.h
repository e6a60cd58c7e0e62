// The M/E boards' crosspoint images of the HAL tests, open on windows of
// their own while a test runs, and what a test reads back of them.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/HardwareSupport/FiVorqMEXpt.h"

namespace haltest {

// The first M/E of boards A to D.
inline ePhysicalMEId boardME(int board) {
    static const int kMEs[4] = {0, 2, 5, 7};
    return static_cast<ePhysicalMEId>(kMEs[board]);
}

inline uint16_t* meXptImage(int board) {
    return CFPGA_IOServices::imageGet(CFiVorqMEXpt::getMEXptName(boardME(board)).c_str())->memory;
}

// Made once in the process; every word set to a value no route writes.
inline void openMEXptImages() {
    static std::vector<uint16_t> windows[4];
    for (int b = 0; b < 4; ++b) {
        const ePhysicalMEId me = boardME(b);
        if (!CFPGA_IOServices::imageGet(CFiVorqMEXpt::getMEXptName(me).c_str())) {
            testing::internal::CaptureStdout();
            CFiVorqMEXpt::createImage(me);
            testing::internal::GetCapturedStdout();
        }
        if (!CFiVorqMEXpt::instance(me)->getRegisterBase()) {
            windows[b].assign(1024, 0);
            CFiVorqMEXpt::instance(me)->open(windows[b].data());
        }
        for (unsigned w = 0; w < CFiVorqMEXpt::kOutputs; ++w)
            meXptImage(b)[w] = 0xEEEE;
    }
}

// Closes what openMEXptImages opened: the crosspoint objects are the
// process's, and a frame made later opens them on its own images.
inline void closeMEXptImages() {
    for (int b = 0; b < 4; ++b)
        CFiVorqMEXpt::instance(boardME(b))->close();
}

// The M/E crosspoint source routed to a destination of a board; -1 none.
inline int meXptRouted(int board, unsigned destination) {
    const uint16_t chip = meXptImage(board)[CFiVorqMEXpt::outputXpt(destination)];
    for (unsigned s = 0; s < 120; ++s)
        if (CFiVorqMEXpt::inputXpt(s) == chip)
            return static_cast<int>(s);
    return -1;
}

}  // namespace haltest
