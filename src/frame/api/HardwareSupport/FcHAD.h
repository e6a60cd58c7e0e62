// The FPGA object of a board's host access device: never loaded from a file
// (the HAD configures itself from its SPI flash); it offers the console
// dialog that programs that flash or reads it back, and the version line.
#pragma once

#include <string>

#include "frame/api/HardwareSupport/FPGAConf.h"
#include "frame/api/vorquillaBoards/VorqHAD.h"

class CMenuCallbacks;

class CFcHAD : public CFPGAConf {
public:
    // The HAD of the board in the assignment's slot; null (and the
    // assignment's base null) when that HAD has no window. The assignment
    // gets the HAD's window.
    static CFcHAD* create(BoardHardwareAssignmentType& assignment);

    CFcHAD(BoardHardwareAssignmentType& assignment, CVorqHAD* had);

    bool configurationNeeded() override { return false; }
    int writeAllConfigurationData(void*, unsigned) override { return 0; }
    // In place of the load entry: the flash dialog and the version line.
    void addMenus(unsigned long branch) override;

    CVorqHAD* getHADInstance() { return mpHAD; }

    unsigned readFlashID();
    bool flashHAD(CVorqHAD::eSpiFlashOffsets offset, const char* file);
    bool readHAD(CVorqHAD::eSpiFlashOffsets offset, unsigned long length, const char* file);
    std::string getFileName(char letter, unsigned short revision,
                            CVorqHAD::eSpiFlashOffsets offset);

    // The "Program_FLASH" dialog and the version line; the data is the
    // object. Both answer true.
    static bool programFlash(CMenuCallbacks& io, void* self);
    static bool showVersion(CMenuCallbacks& io, void* self);

    // Flash image bytes read back into a file.
    static constexpr unsigned long kFlashReadLength = 1484960;
    // File names pass through a buffer of this size.
    static constexpr size_t kFileNameBuffer = 80;
    static constexpr unsigned kFlashIdX1 = 0x10172020;

private:
    bool present() { return mpHAD && mpHAD->isPresent(); }
    CMenuCallback_T<CFcHAD> mProgramCallback;
    CMenuCallback_T<CFcHAD> mVersionCallback;
    CVorqHAD* mpHAD;
};
