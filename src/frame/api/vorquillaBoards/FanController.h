// The chassis fan controller.
#pragma once

class CFanController {
public:
    enum FanControllerState {
        kSystemStartup = 0,
        kFanTrayNotPresent = 1,
        kPresentNotInitialised = 2,
        kPresentRunning = 3,
    };

    static CFanController* instanceGet();

    FanControllerState currentStateGet() const { return mState; }
    // Returns the previous setting.
    bool fanBoardSpeedOverriddenSet(bool overridden);
    // Formats one state line and advances the line number; false after the
    // last line.
    bool stateDisplayLineGet(unsigned& line, unsigned char* text, unsigned size);

    void setState(FanControllerState state) { mState = state; }

private:
    CFanController() = default;
    FanControllerState mState = kPresentRunning;
    bool mSpeedOverridden = false;
};
