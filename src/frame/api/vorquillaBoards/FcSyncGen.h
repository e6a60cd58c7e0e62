// The FPGA object of the controller board's sync generator: configured
// through the controller's configuration port, it writes the generator's
// defaults and switches its image transfers.
#pragma once

#include "frame/api/vorquillaBoards/SyncGenServicesVorquilla.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaBoards/VorqFpgaConfigControl.h"

class CFcSyncGen : public CVorqFpgaConfigControl {
public:
    // Device offsets of the controller's access device.
    static constexpr unsigned kConfigPortOffset = 256;
    static constexpr unsigned kRegisterBlockOffset = 0x2000;
    static constexpr unsigned long kConfigBit = 1;

    // Null without a controller access device; the assignment gets the
    // register block.
    static CFcSyncGen* create(BoardHardwareAssignmentType& assignment);

    CFcSyncGen(unsigned char* configPort, unsigned short* registers);
    ~CFcSyncGen() override;

    void setRegisterDefaultValues() override;
    bool postInitialization() override;
    void finalInitialization() override {}
    void disableUpdates(void*) override;
    void enableUpdates(void*) override;
    void setVideoReference(const VidSyncStatus_tag& status) override;
    void fixResets() override;

    eRefType referenceType() const { return mRefType; }

private:
    CSyncGenServicesVorquilla mServices;
    VidSyncStatus_tag mReference{};
    eRefType mRefType = kRefType720;
};
