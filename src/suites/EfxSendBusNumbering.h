// The effects-send numbering of the transform-engine channels: a
// keyer or background names its channel by an internal effects-send bus
// value, 1 to 16 for channels 0 to 15.
#pragma once

#include "panellink/ListItemEnums.h"
#include "suites/TEAllocator.h"

class CEfxSendBusNumbering {
public:
    // Channels outside 0 to 15 give 17.
    static eEfxSendInternalBusType translate(eTEHalChanID channel);
    // Bus values outside 1 to 16 give 17 (any channel).
    static eTEHalChanID translate(eEfxSendInternalBusType bus);
};
