#include "frame/api/vorquillaBoards/BoardFpgaTables.h"

#include "frame/api/HardwareSupport/FcVorqMEXpt.h"

#include "frame/api/HardwareSupport/FcAuxOutput.h"
#include "frame/api/HardwareSupport/FcHAD.h"
#include "frame/api/HardwareSupport/FcModIOXpt.h"
#include "frame/api/HardwareSupport/FcScalerAux.h"
#include "frame/api/HardwareSupport/FcTeControls.h"
#include "frame/api/HardwareSupport/FcTeDPRAM.h"
#include "frame/api/HardwareSupport/FcVorqMeVP.h"
#include "frame/api/HardwareSupport/FcVorqMixer.h"
#include "frame/api/vorquillaBoards/FcSyncGen.h"
#include "frame/api/vorquillaBoards/VirtualBoard.h"

namespace {

// The HAD control is still being made an FPGA object of its own; until then
// each board gets a plain control of it. The HAD configures itself, not from
// a file.
class CPlainControl : public CFcControlBase<CFPGAConf> {
public:
    CPlainControl(BoardHardwareAssignmentType& board, const char* name, bool fromFile)
        : CFcControlBase<CFPGAConf>(board, name), mFromFile(fromFile) {}
    bool configurationNeeded() override { return mFromFile && CFPGAConf::configurationNeeded(); }

private:
    bool mFromFile;
};

CFPGA* createHadControl(BoardHardwareAssignmentType& board) {
    return new CPlainControl(board, "HAD", false);
}

// The input board's HAD control opens the board's own register window, so
// the console shows its relay word.
CFPGA* createInputHadControl(BoardHardwareAssignmentType& board) {
    return CFcHAD::create(board);
}

// The sync generator's control opens its register block at 0x2000 of the
// controller's access device, so its generator images are transferred.
CFPGA* syncGenControl(BoardHardwareAssignmentType& board) {
    return CFcSyncGen::create(board);
}

CFPGA* createMeXptControl(BoardHardwareAssignmentType& board) {
    return CFcVorqMEXpt::create(board);
}

#define FPGA_LIST_END \
    { nullptr, 0 }

FPGAType controllerBoard_Rev0_FPGAs[] = {
    {&createHadControl, 0},
    {&syncGenControl, 1},
    FPGA_LIST_END,
};

FPGAType ME_Rev0_FPGAs[] = {
    {&createHadControl, 0},
    {&createMeXptControl, 1},
    {&CFcMeVideoProcGroup::create, 2},
    {&CFcVorqMEVP1::create, 2},
    {&CFcVorqMEVP2::create, 2},
    {&CFcVorqMEVP3::create, 2},
    {&CFcVorqMEVP4::create, 2},
    {&CFcVorqMEVP5::create, 2},
    {&CFcVorqMEVP6::create, 2},
    {&CFcMeMixerGroup::create, 3},
    {&CFcVorqMixer1::create, 3},
    {&CFcVorqMixer2::create, 3},
    {&CFcTeDPRAMGroup::create, 4},
    {&CFcTeDPRAM1::create, 4},
    {&CFcTeDPRAM2::create, 4},
    {&CFcTeFilterDefocusGroup::create, 5},
    {&CFcTeFilterDefocus1::create, 5},
    {&CFcTeFilterDefocus2::create, 5},
    {&CFcTeTransformGroup::create, 6},
    {&CFcTeTransform1::create, 6},
    {&CFcTeTransform2::create, 6},
    {&CFcTeTransform3::create, 6},
    {&CFcTeTransform4::create, 6},
    {&CFcTeRecursiveGroup::create, 7},
    {&CFcTeRecursive1::create, 7},
    {&CFcTeRecursive2::create, 7},
    {&CFcTeSharc1::create, 8},
    {&CFcTeSharc2::create, 8},
    FPGA_LIST_END,
};

FPGAType ME90_Rev0_FPGAs[] = {
    {&createHadControl, 0},      {&CFcMeVideoProcGroup::create, 1}, {&CFcVorqMEVP1::create, 1},
    {&CFcVorqMEVP2::create, 1},  {&CFcVorqMEVP3::create, 1},        {&CFcMeMixerGroup::create, 2},
    {&CFcVorqMixer1::create, 2}, {&CFcVorqAuxMixer::create, 2},     FPGA_LIST_END,
};

FPGAType HADOnly_FPGAs[] = {
    {&createHadControl, 0},
    FPGA_LIST_END,
};

FPGAType VideoInputBoard_FPGAs[] = {
    {&createInputHadControl, 0},
    FPGA_LIST_END,
};

FPGAType VideoOutputBoard_FPGAs[] = {
    {&createHadControl, 0},
    {&CFcAuxOutputGroup::create, 1},
    {&CFcAuxOutput1_8::create, 1},
    {&CFcAuxOutput9_16::create, 1},
    FPGA_LIST_END,
};

FPGAType ModularIO_FPGAs[] = {
    {&createHadControl, 0},
    {&CFcModIOXpt::create, 1},
    {&CFcScalerAuxGroup::create, 2},
    {&CFcScalerAux::create, 2},
    FPGA_LIST_END,
};

#undef FPGA_LIST_END

}  // namespace

const char* const kControllerFilesX1[2] = {"vrq_sudo_HAD", "vrq_sync_a.000"};
const char* const kControllerFilesX2[2] = {"vrq_sudo_HAD", "vrq_sync_b.000"};
const char* const kDualMEFiles[9] = {"vrq_sudo_HAD",    "vrq_sudo_me_xpt", "vrq_vp_a.000",
                                     "vrq_mix_a.000",   "vrq_dpram_a.000", "vrq_deint_a.000",
                                     "vrq_xform_a.000", "vrq_recur_a.000", "vrq_sharc_a.ldr"};
const char* const kME90Files[3] = {"vrq_sudo_HAD", "vrq_vp_a.000", "vrq_mix_a.000"};
const char* const kVideoOutputFiles[3] = {"vrq_sudo_HAD", "vrq_aux_a.000", "vrq_aux_a.000"};
const char* const kModularIOFiles[3] = {"vrq_sudo_HAD", "vrq_sudo_mod_xpt", "vrq_scal_a.000"};
const char* const kHADOnlyFiles[1] = {"vrq_sudo_HAD"};

const FPGAInfoType CP_FPGAInfo[2] = {
    {kControllerFilesX1, 2, nullptr, controllerBoard_Rev0_FPGAs},
    {kControllerFilesX2, 2, nullptr, controllerBoard_Rev0_FPGAs},
};
const FPGAInfoType DualMEBoard_FPGAInfo[2] = {
    {kDualMEFiles, 9, nullptr, ME_Rev0_FPGAs},
    {kDualMEFiles, 9, nullptr, ME_Rev0_FPGAs},
};
const FPGAInfoType ME90Board_FPGAInfo = {kME90Files, 3, nullptr, ME90_Rev0_FPGAs};
const FPGAInfoType VideoInputBoard_FPGAInfo = {kHADOnlyFiles, 1, nullptr, VideoInputBoard_FPGAs};
const FPGAInfoType VideoOutputBoard_FPGAInfo = {kVideoOutputFiles, 3, nullptr,
                                                VideoOutputBoard_FPGAs};
const FPGAInfoType ModularIOBoard_FPGAInfo = {kModularIOFiles, 3, nullptr, ModularIO_FPGAs};
const FPGAInfoType MultiViewerBoard_FPGAInfo = {kHADOnlyFiles, 1, nullptr, HADOnly_FPGAs};
const FPGAInfoType ImageStoreBoard_FPGAInfo = {nullptr, 0, nullptr, nullptr};
