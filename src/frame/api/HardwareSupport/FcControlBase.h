// The least FPGA control object: an FPGA of a board, named after its kind,
// loaded from its file with nothing written after configuration. The FPGA
// families' controls start from it and grow their own defaults and menus.
#pragma once

#include "frame/api/HardwareSupport/FPGAConf.h"
#include "frame/api/vorquillaBoards/VirtualBoard.h"
#include "frame/api/vorquillaBoards/VorqFpgaConfigControl.h"

template <class Base>
class CFcControlBase : public Base {
public:
    CFcControlBase(BoardHardwareAssignmentType& board, const char* name) : Base(board) {
        this->setName(name);
    }
    // The simulated board takes the data as it comes.
    int writeAllConfigurationData(void*, unsigned) override { return CFPGA::kConfOk; }
};

// One control class of the given name and FPGA name, made by create().
#define VFRAME_FPGA_CONTROL(ClassName, Base, FpgaName)                                            \
    class ClassName : public CFcControlBase<Base> {                                               \
    public:                                                                                       \
        explicit ClassName(BoardHardwareAssignmentType& board)                                    \
            : CFcControlBase<Base>(board, FpgaName) {}                                            \
        static CFPGA* create(BoardHardwareAssignmentType& board) { return new ClassName(board); } \
    }
