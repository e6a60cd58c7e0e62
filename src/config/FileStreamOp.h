// The frame messages that stream a feature's file section: a save or a load of
// the non-volatile file or of a user file.
#pragma once

#include "core/FrameMsg.h"

// True for those four, with save telling which way.
inline bool isFileStreamOp(eIOCOpType op, bool& save) {
    save = op == kIOCOpTypeNVSave || op == kIOCOpTypeUserSave;
    return save || op == kIOCOpTypeNVLoad || op == kIOCOpTypeUserLoad;
}
