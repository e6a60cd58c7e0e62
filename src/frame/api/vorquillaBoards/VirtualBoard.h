// What the chassis hands a board, a board set and an FPGA when it builds them.
#pragma once

struct BoardHardwareAssignmentType {
    unsigned short* baseAddress = nullptr;  // the board's register space, 16-bit words
    int slotId = 0;
};

#include <vector>

class CFPGA;

// The board in one chassis slot, in the least form the board sets need: its
// slot, register base and FPGA list.
class CVirtualBoard {
public:
    explicit CVirtualBoard(const BoardHardwareAssignmentType& assignment)
        : mpBaseAddress(assignment.baseAddress), mSlotId(assignment.slotId) {}
    virtual ~CVirtualBoard() = default;

    virtual void beginConfigurationBroadcast();
    virtual void endConfigurationBroadcast();
    // Builds the board's FPGA objects once; true when they exist.
    virtual bool createFPGAobjects() { return true; }
    virtual const char* getDescription() const { return ""; }

    int getSlotNumber() const { return mSlotId; }
    unsigned short* getBaseAddress() const { return mpBaseAddress; }
    std::vector<CFPGA*>& getFPGAContainer() { return mFPGAs; }

private:
    unsigned short* mpBaseAddress;
    int mSlotId;
    std::vector<CFPGA*> mFPGAs;  // not owned here
};
