// The system options: frame-wide choices read at start-up (video mode,
// field dominance). Only the start-up hook so far.
#pragma once

class CSystemOptions {
public:
    CSystemOptions();
    // Runs once the frame is ready for internal messaging.
    void systemStartup();
    bool hasStartedUp() const { return mStartedUp; }
    // The frame video mode (0 to 20) the operator selected.
    int getSelectedVideoMode() const;
    // 1 or 2; any other value means no dominance.
    int getFieldDominance() const { return mFieldDominance; }
    void setFieldDominance(int dominance) { mFieldDominance = dominance; }

    // The video settings the hardware calculation reads each field.
    unsigned short hcGetVideoSettingsAspectRatioVal() const { return mAspectRatio; }
    short hcGetMatteGenLimitVal() const { return mMatteGenLimit; }
    bool hcGetVideoSettingsAncDataOnVal() const { return mAncDataOn; }
    void setVideoSettingsAspectRatio(unsigned short value) { mAspectRatio = value; }

private:
    bool mStartedUp;
    int mFieldDominance = 1;
    unsigned short mAspectRatio = 0;  // non-zero: 16:9
    short mMatteGenLimit = 0;         // 0 to 4
    bool mAncDataOn = false;
};
