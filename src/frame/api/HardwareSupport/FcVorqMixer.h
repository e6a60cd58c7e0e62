// The M/E mixer and aux mixer FPGA controls and their broadcast group. A
// mixer control opens its M/E's mixer image object on its register block,
// writes the defaults after configuration, switches the image transfers and
// offers the "Stack" display of the key stacks.
#pragma once

#include "frame/api/HardwareSupport/FcControlBase.h"
#include "ids/PhysicalMEId.h"

class CMenuCallbacks;

VFRAME_FPGA_CONTROL(CFcMeMixerGroup, CFcFpgaGroup, "MeMixerGroup");

class CFcVorqMixer : public CFcControlBase<CFPGAConf> {
public:
    // selector 0 or 1: the first or second mixer of the board.
    CFcVorqMixer(BoardHardwareAssignmentType& board, const char* name, int selector,
                 unsigned offset);
    ~CFcVorqMixer() override;

    void setRegisterDefaultValues() override;
    bool postInitialization() override;
    void disableUpdates(void*) override;
    void enableUpdates(void*) override;
    void addMenus(unsigned long branch) override;
    void setVideoReference(const VidSyncStatus_tag& status) override;
    void fixResets() override;
    ePhysicalMEId physicalME() const { return mME; }
    bool getMixerDDRCalibStatus(unsigned short&) const { return false; }
    bool getAux_OverlayMemCalibStatus(unsigned short& status);

    // The "Stack" display; the data is the control.
    static bool showMixerStack(CMenuCallbacks& io, void* self);
    // The display over a mixer's register block (null: none).
    static bool showStack(CMenuCallbacks& io, const unsigned short* base);

private:
    CMenuCallback_T<CFcVorqMixer> mStackCallback;
    ePhysicalMEId mME = kMESlotNone;
    bool mOpened = false;
};

// The aux mixer in the second mixer's place of the M/E 4 board.
class CFcVorqAuxMixer : public CFcControlBase<CFPGAConf> {
public:
    explicit CFcVorqAuxMixer(BoardHardwareAssignmentType& board);
    ~CFcVorqAuxMixer() override;
    static CFPGA* create(BoardHardwareAssignmentType& board) { return new CFcVorqAuxMixer(board); }

    void setRegisterDefaultValues() override;
    void setVideoReference(const VidSyncStatus_tag& status) override;
    void fixResets() override;
    void addMenus(unsigned long branch) override;
    bool getMixerDDRCalibStatus(unsigned short&) const { return false; }
    bool getAux_OverlayMemCalibStatus(unsigned short& status);
    static bool showMixerStack(CMenuCallbacks& io, void* self);

private:
    CMenuCallback_T<CFcVorqAuxMixer> mStackCallback;
    bool mOpened = false;
};

class CFcVorqMixer1 : public CFcVorqMixer {
public:
    explicit CFcVorqMixer1(BoardHardwareAssignmentType& board)
        : CFcVorqMixer(board, "Me1_Mixer", 0, 0x10000) {}
    static CFPGA* create(BoardHardwareAssignmentType& board) { return new CFcVorqMixer1(board); }
};

class CFcVorqMixer2 : public CFcVorqMixer {
public:
    explicit CFcVorqMixer2(BoardHardwareAssignmentType& board)
        : CFcVorqMixer(board, "Me2_Mixer", 1, 0x30000) {}
    static CFPGA* create(BoardHardwareAssignmentType& board) { return new CFcVorqMixer2(board); }
};
