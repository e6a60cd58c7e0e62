// The IP configuration of one of the frame's network interfaces.
#pragma once

class CIPConfig {
public:
    explicit CIPConfig(unsigned short interfaceNumber);

    bool retrieveIPAddress(unsigned long* address);
    bool retrieveGatewayAddress(unsigned long* address);
    bool retrieveSubnetMask(unsigned long* mask);

private:
    bool mValid;
};
