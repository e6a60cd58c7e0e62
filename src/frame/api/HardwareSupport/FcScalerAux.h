// The scaler aux FPGA control of a modular I/O board and its group. The
// control opens the board's scaler image object on the FPGA's register
// block, passes it the defaults, the resets and every new reference, and
// switches its image transfers. It loads in its board's "Scaler Aux Group"
// broadcast with configuration bit 0x1.
#pragma once

#include "frame/api/HardwareSupport/FcBoardGroup.h"

class CFcScalerAuxGroup : public CFcBoardGroup<CFcScalerAuxGroup, 8> {
public:
    // Null for a slot that holds no modular I/O board.
    static CFPGA* create(BoardHardwareAssignmentType& assignment);

private:
    CFcScalerAuxGroup(BoardHardwareAssignmentType& assignment, int board)
        : CFcBoardGroup(assignment, "Scaler Aux Group", board) {}
};

class CFcScalerAux : public CFcControlBase<CVorqFpgaConfigControl> {
public:
    // The FPGA's registers in the board's access device.
    static constexpr unsigned kRegisterOffset = 0x20000;
    // The board's configuration interface, and the FPGA's bit in it.
    static constexpr unsigned kConfigOffset = 0x100;
    static constexpr unsigned long kConfigBit = 0x1;

    // Null for a slot that holds no modular I/O board or a board without
    // its configuration interface; the assignment gets the register block.
    static CFPGA* create(BoardHardwareAssignmentType& assignment);

    ~CFcScalerAux() override;

    void setRegisterDefaultValues() override;
    bool postInitialization() override;
    void disableUpdates(void*) override;
    void enableUpdates(void*) override;
    void setVideoReference(const VidSyncStatus_tag& status) override;
    void fixResets() override;

    int board() const { return mBoard; }
    int lineStandard() const { return mRefType; }

private:
    CFcScalerAux(BoardHardwareAssignmentType& assignment, int board, unsigned char* port);

    int mSlot;
    int mBoard;
    int mRefType = 2;
};
