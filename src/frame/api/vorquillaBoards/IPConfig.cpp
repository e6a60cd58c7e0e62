#include "frame/api/vorquillaBoards/IPConfig.h"

#include <cstdio>

CIPConfig::CIPConfig(unsigned short interfaceNumber) : mValid(interfaceNumber <= 1) {
    if (!mValid)
        std::printf("CIPConfig::CIPConfig: Unknown interface: %d\n", interfaceNumber);
}

// Nothing stores an address yet: every value reads as 0.
bool CIPConfig::retrieveIPAddress(unsigned long* address) {
    if (address)
        *address = 0;
    return mValid;
}

bool CIPConfig::retrieveGatewayAddress(unsigned long* address) {
    if (address)
        *address = 0;
    return mValid;
}

bool CIPConfig::retrieveSubnetMask(unsigned long* mask) {
    if (mask)
        *mask = 0;
    return mValid;
}
