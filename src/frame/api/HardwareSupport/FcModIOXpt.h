// The FPGA object of a modular I/O board's crosspoint: it needs no
// configuration file; it opens the board's crosspoint on its window and
// offers the "Xpt Routing" console entry (show the map, route one output,
// or apply a predefined scaler routing).
#pragma once

#include "frame/api/HardwareSupport/FPGAConf.h"

class CMenuCallbacks;

class CFcModIOXpt : public CFPGAConf {
public:
    // The crosspoint's window in the board's access device.
    static constexpr unsigned kWindowOffset = 0x500;

    // Null for a slot that holds no modular I/O board or a board without a
    // window; the assignment gets the window.
    static CFPGA* create(BoardHardwareAssignmentType& assignment);

    CFcModIOXpt(BoardHardwareAssignmentType& assignment, int board);
    ~CFcModIOXpt() override;

    bool configurationNeeded() override { return false; }
    void setRegisterDefaultValues() override {}
    bool postInitialization() override;
    void addMenus(unsigned long branch) override;
    int writeAllConfigurationData(void*, unsigned) override { return 0; }

    // The "Xpt Routing" entry; the data is the control.
    static bool xptRouting(CMenuCallbacks& io, void* self);

    int board() const { return mBoard; }

private:
    CMenuCallback_T<CFcModIOXpt> mRoutingCallback;
    int mSlot;
    int mBoard;
};
