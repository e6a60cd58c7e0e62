// The scaler aux FPGA control of a modular I/O board and its group. The
// control opens the board's scaler image object on the FPGA's register
// block, passes it the defaults, the resets and every new reference, and
// switches its image transfers.
#pragma once

#include "frame/api/HardwareSupport/FcControlBase.h"

VFRAME_FPGA_CONTROL(CFcScalerAuxGroup, CFcFpgaGroup, "Scaler Aux Group");

class CFcScalerAux : public CFcControlBase<CFPGAConf> {
public:
    // The FPGA's registers in the board's access device.
    static constexpr unsigned kRegisterOffset = 0x20000;
    // The board's configuration interface.
    static constexpr unsigned kConfigOffset = 0x100;

    // Null for a slot that holds no modular I/O board or a board without
    // its configuration interface; the assignment gets the register block.
    static CFPGA* create(BoardHardwareAssignmentType& assignment);

    CFcScalerAux(BoardHardwareAssignmentType& assignment, int board);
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
    int mSlot;
    int mBoard;
    int mRefType = 2;
};
