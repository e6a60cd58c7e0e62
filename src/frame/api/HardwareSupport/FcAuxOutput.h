// The aux output FPGA controls of an output board (outputs 1-8 and 9-16)
// and their group. A control opens its FPGA's image object on the FPGA's
// register block, passes it the defaults, the resets and every new
// reference, and switches its image transfers. Both FPGAs of a board load
// in one broadcast of the board's "Aux Group" (configuration bits 1 and 2).
#pragma once

#include "frame/api/HardwareSupport/FcBoardGroup.h"

class CFcAuxOutputGroup : public CFcBoardGroup<CFcAuxOutputGroup, 4> {
public:
    // Null for a slot that holds no output board.
    static CFPGA* create(BoardHardwareAssignmentType& assignment);

private:
    CFcAuxOutputGroup(BoardHardwareAssignmentType& assignment, int board)
        : CFcBoardGroup(assignment, "Aux Group", board) {}
};

class CFcAuxOutput : public CFcControlBase<CVorqFpgaConfigControl> {
public:
    // The output board's configuration port.
    static constexpr unsigned kConfigOffset = 0x100;

    // Null for a slot that holds no output board or a board without its
    // configuration port; the assignment gets the FPGA's register block.
    // selector 0: outputs 1-8 at offset 0x1000, bit 1; 1: outputs 9-16 at
    // 0x2000, bit 2.
    static CFPGA* create(BoardHardwareAssignmentType& assignment, const char* name, int selector,
                         unsigned offset);
    ~CFcAuxOutput() override;

    void setRegisterDefaultValues() override;
    bool postInitialization() override;
    void disableUpdates(void*) override;
    void enableUpdates(void*) override;
    void setVideoReference(const VidSyncStatus_tag& status) override;
    void fixResets() override;

    int board() const { return mBoard; }
    int selector() const { return mSelector; }
    // False when the FPGA's image object could not be opened.
    bool isOpen() const { return mOpened; }

private:
    CFcAuxOutput(BoardHardwareAssignmentType& assignment, const char* name, int board,
                 int selector, unsigned char* port);

    int mSlot;
    int mBoard;
    int mSelector;
    int mRefType = 2;
    bool mOpened = false;
};

#define VFRAME_AUX_OUTPUT_CONTROL(ClassName, FpgaName, Selector, Offset)   \
    class ClassName {                                                      \
    public:                                                                \
        static CFPGA* create(BoardHardwareAssignmentType& board) {         \
            return CFcAuxOutput::create(board, FpgaName, Selector, Offset); \
        }                                                                  \
    }

VFRAME_AUX_OUTPUT_CONTROL(CFcAuxOutput1_8, "AuxOutput1_8", 0, 0x1000);
VFRAME_AUX_OUTPUT_CONTROL(CFcAuxOutput9_16, "AuxOutput9_16", 1, 0x2000);
