// The controller board's LEDs: the fault LED, the activity LEDs and the
// four-character start-up (POST) display; also the LED interface through
// which a system dump shows its progress.
#pragma once

#include <string>

#include "runtime/LEDIF.h"

class CDisplayPOST;

class CLEDServices : public CLEDIF {
public:
    // The first instance creates the display and shows its start-up text.
    CLEDServices();
    ~CLEDServices() override = default;

    void faultLEDOn();
    void faultLEDOff();
    // None in this frame: callers that loop over them do nothing.
    unsigned short getNActivityLEDs() const { return 0; }
    // Bit n of the activity LED word; the whole word is written.
    void activityLEDOn(unsigned short n);
    void activityLEDOff(unsigned short n);
    static unsigned short activityLEDBitsGet() { return mLEDBits; }

    // Up to four characters; a number; blanks.
    void PostDisplay(const char* text);
    void PostDisplay(short value);
    void PostDisplayClear();
    // What the display shows, left to right.
    static std::string getPostDisplay();

    void setCrashDump(int code) override;

private:
    static CDisplayPOST* mpPostDisplay;
    static unsigned short mLEDBits;
};
