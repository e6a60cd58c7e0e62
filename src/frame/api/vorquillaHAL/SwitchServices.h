// The controller board's boot (rotary) switch and the dump selections it
// encodes.
#pragma once

class CSwitchServices {
public:
    unsigned char readRotarySwitch() const;
    bool isCrashDumpSelected() const;
    bool isCoreDumpSelected() const;
};
