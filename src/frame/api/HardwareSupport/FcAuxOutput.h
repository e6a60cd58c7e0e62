// The aux output FPGA controls of an output board (outputs 1-8 and 9-16)
// and their group. A control opens its FPGA's image object on the FPGA's
// register block, passes it the defaults, the resets and every new
// reference, and switches its image transfers.
#pragma once

#include "frame/api/HardwareSupport/FcControlBase.h"

VFRAME_FPGA_CONTROL(CFcAuxOutputGroup, CFcFpgaGroup, "AuxOutputGroup");

class CFcAuxOutput : public CFcControlBase<CFPGAConf> {
public:
    // selector 0: outputs 1-8 at offset 0x1000; 1: outputs 9-16 at 0x2000.
    CFcAuxOutput(BoardHardwareAssignmentType& assignment, const char* name, int selector,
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
    // False for a slot that holds no output board or a board without a
    // register window.
    bool isOpen() const { return mOpened; }

private:
    int mSlot;
    int mBoard = -1;
    int mSelector;
    int mRefType = 2;
    bool mOpened = false;
};

#define VFRAME_AUX_OUTPUT_CONTROL(ClassName, FpgaName, Selector, Offset)                          \
    class ClassName : public CFcAuxOutput {                                                       \
    public:                                                                                       \
        explicit ClassName(BoardHardwareAssignmentType& board)                                    \
            : CFcAuxOutput(board, FpgaName, Selector, Offset) {}                                  \
        static CFPGA* create(BoardHardwareAssignmentType& board) { return new ClassName(board); } \
    }

VFRAME_AUX_OUTPUT_CONTROL(CFcAuxOutput1_8, "AuxOutput1_8", 0, 0x1000);
VFRAME_AUX_OUTPUT_CONTROL(CFcAuxOutput9_16, "AuxOutput9_16", 1, 0x2000);
