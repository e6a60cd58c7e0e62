// The controller board's boot (rotary) switch.
#pragma once

class CSwitchServices {
public:
    unsigned char readRotarySwitch() const { return 0; }
};
