// Camera tally, between the configuration, tally and the camera list: the
// lights tally sends to the cameras, and the camera each source shows,
// which the configuration tells tally. Implemented above the configuration
// and attached where the frame is assembled.
#pragma once

// What tally sends to a camera (1 to 99); the camera list decides what
// reaches the camera.
class CCameraLightsIF {
public:
    virtual ~CCameraLightsIF() = default;
    virtual void tallyCameraRed(unsigned short camera, bool on) = 0;
    virtual void tallyCameraYellow(unsigned short camera, bool on) = 0;
    virtual void tallyCameraGreen(unsigned short camera, bool on) = 0;
};

// Tally's camera of each source 1 to 300.
class CTallySourceCameraIF {
public:
    virtual ~CTallySourceCameraIF() = default;
    // Camera 0 removes the source's camera. Without force, a camera another
    // source shows is refused with that source's number; otherwise 0.
    virtual int setTallySrcToCam(unsigned short source, unsigned short camera, bool force) = 0;
};
