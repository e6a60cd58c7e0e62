// The FPGA object of an M/E board's crosspoint chip: it needs no
// configuration file; it switches the crosspoint image's transfers and
// offers the console entry that routes one chip input to one chip output.
#pragma once

#include "frame/api/HardwareSupport/FPGAConf.h"
#include "ids/PhysicalMEId.h"

class CMenuCallbacks;

class CFcVorqMEXpt : public CFPGAConf {
public:
    // The chip's window in the M/E board's access device.
    static constexpr unsigned kWindowOffset = 0x1000;

    // Null for a slot that holds no M/E board or a board without a window;
    // the assignment gets the window.
    static CFcVorqMEXpt* create(BoardHardwareAssignmentType& assignment);

    CFcVorqMEXpt(BoardHardwareAssignmentType& assignment, ePhysicalMEId me);
    ~CFcVorqMEXpt() override;

    bool configurationNeeded() override { return false; }
    bool postInitialization() override;
    void addMenus(unsigned long branch) override;
    void disableUpdates(void*) override;
    void enableUpdates(void*) override;
    int writeAllConfigurationData(void*, unsigned) override { return 0; }

    // The "Set Xpt Routing" entry; the data is the control.
    static bool setXptRouting(CMenuCallbacks& io, void* self);

    ePhysicalMEId physicalME() const { return mME; }

private:
    CMenuCallback_T<CFcVorqMEXpt> mRoutingCallback;
    int mSlot;
    ePhysicalMEId mME;
};
