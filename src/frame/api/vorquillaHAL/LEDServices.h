// Front-panel LED services: the four-character post display and the LED
// interface through which a system dump shows its progress.
#pragma once

#include <string>

#include "runtime/LEDIF.h"

class CLEDServices : public CLEDIF {
public:
    // The first instance brings up the post display.
    CLEDServices();
    ~CLEDServices() override = default;

    // Shows up to four characters (stops at the first NUL). This frame has
    // no front panel: the code is only kept, for whoever asks.
    void PostDisplay(const char* text);
    static std::string getPostDisplay();

    void setCrashDump(int code) override;

    void faultLEDOn() {}
    void faultLEDOff() {}
    // This frame has no activity LEDs.
    unsigned short getNActivityLEDs() const { return 0; }
    void activityLEDOn(unsigned short) {}
    void activityLEDOff(unsigned short) {}
};
