// The crosspoint control of a modular I/O board.
#pragma once

#include "frame/api/HardwareSupport/FcControlBase.h"

// The crosspoint takes no configuration file.
class CFcModIOXpt : public CFcControlBase<CFPGAConf> {
public:
    explicit CFcModIOXpt(BoardHardwareAssignmentType& board)
        : CFcControlBase<CFPGAConf>(board, "Modular_Xpt") {}
    static CFPGA* create(BoardHardwareAssignmentType& board) { return new CFcModIOXpt(board); }
    bool configurationNeeded() override { return false; }
};
