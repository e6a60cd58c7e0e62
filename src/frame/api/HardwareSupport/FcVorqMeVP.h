// The M/E video processor FPGA controls (three per M/E) and their group. A
// control opens its VP's image object on its register block, writes the
// defaults after configuration and switches the image transfers.
#pragma once

#include "frame/api/HardwareSupport/FcControlBase.h"
#include "ids/PhysicalMEId.h"

VFRAME_FPGA_CONTROL(CFcMeVideoProcGroup, CFcFpgaGroup, "MeVideoProcGroup");

class CFcVorqMEVP : public CFcControlBase<CFPGAConf> {
public:
    // selector 0 to 5: VP 1 to 3 of the board's first M/E, then of its second.
    CFcVorqMEVP(BoardHardwareAssignmentType& board, const char* name, int selector,
                unsigned offset);
    ~CFcVorqMEVP() override;

    void setRegisterDefaultValues() override;
    bool postInitialization() override;
    void disableUpdates(void*) override;
    void enableUpdates(void*) override;
    ePhysicalMEId physicalME() const { return mME; }
    int vp() const { return mVP; }

private:
    ePhysicalMEId mME = kMESlotNone;
    int mVP = 0;
    bool mOpened = false;
};

// One factory class per VP of the board, with its register block.
#define VFRAME_ME_VP_CONTROL(ClassName, FpgaName, Selector, Offset)                               \
    class ClassName : public CFcVorqMEVP {                                                        \
    public:                                                                                       \
        explicit ClassName(BoardHardwareAssignmentType& board)                                    \
            : CFcVorqMEVP(board, FpgaName, Selector, Offset) {}                                   \
        static CFPGA* create(BoardHardwareAssignmentType& board) { return new ClassName(board); } \
    }

VFRAME_ME_VP_CONTROL(CFcVorqMEVP1, "Me1_VP1", 0, 0x4000);
VFRAME_ME_VP_CONTROL(CFcVorqMEVP2, "Me1_VP2", 1, 0x8000);
VFRAME_ME_VP_CONTROL(CFcVorqMEVP3, "Me1_VP3", 2, 0xC000);
VFRAME_ME_VP_CONTROL(CFcVorqMEVP4, "Me2_VP1", 3, 0x24000);
VFRAME_ME_VP_CONTROL(CFcVorqMEVP5, "Me2_VP2", 4, 0x28000);
VFRAME_ME_VP_CONTROL(CFcVorqMEVP6, "Me2_VP3", 5, 0x2C000);
