// What the engineering sources ask of the camera-control gateway: the name
// and the connection of each camera it reports. Implemented above the
// configuration and handed to the system configuration where both are
// assembled.
#pragma once

#include <string>

class CCameraDirectoryIF {
public:
    virtual ~CCameraDirectoryIF() = default;
    // Cameras 1 to 99.
    virtual std::string getCameraName(unsigned short camera) const = 0;
    virtual bool getIsConnected(unsigned short camera) const = 0;
};
