// Front-panel LED services: the four-character post display and the LED
// interface through which a system dump shows its progress.
#pragma once

#include <string>

class CLEDIF {
public:
    virtual ~CLEDIF() = default;
    // Progress of a system dump: 0 at its start, the code of the thread being
    // dumped, -1 at its end.
    virtual void setCrashDump(int code) = 0;
};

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
};
