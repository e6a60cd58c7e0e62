// The system options: frame-wide choices read at start-up (video mode,
// field dominance). Only the start-up hook so far.
#pragma once

class CSystemOptions {
public:
    CSystemOptions();
    // Runs once the frame is ready for internal messaging.
    void systemStartup();
    bool hasStartedUp() const { return mStartedUp; }

private:
    bool mStartedUp;
};
