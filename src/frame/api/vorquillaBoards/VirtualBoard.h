// What the chassis hands a board, a board set and an FPGA when it builds them.
#pragma once

struct BoardHardwareAssignmentType {
    unsigned short* baseAddress = nullptr;  // the board's register space, 16-bit words
    int slotId = 0;
};
