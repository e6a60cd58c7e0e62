// The main crosspoint of the controller board: its register image, one word
// per chip output holding the chip input routed to it.
#pragma once

#include "frame/api/HardwareSupport/FpgaIOBase.h"

class CFiXptIO : public CFpgaIOBase {
public:
    // "XptImage": 288 bytes on the small frame, 576 on the large.
    static bool createImage();
};
