// The suite's machines 1 to 28 (external machines driven over a protocol)
// and 29 to 32 (the frame's clip store channels, handled as external
// machines with a fixed name and an on-line report).
#pragma once

#include <string>

#include "frame/api/DDRControl/logicaldevice/LogicalSrcMachine.h"

class CLogicalExternalSrcMachine : public CLogicalSrcMachine {
public:
    CLogicalExternalSrcMachine(CDeviceID id, ObjMap* map, SuiteIDType suite,
                               eAcqisitionListSelector selector);

    // Opens the protocol the configuration names; AMP over Ethernet only
    // when openEthernet. -1 when the suite does not hold the machine or the
    // protocol has no external driver.
    int open(bool openEthernet) override;
};

class CLogicalClipStoreChannel : public CLogicalExternalSrcMachine {
public:
    static constexpr unsigned short kFirstMachine = 29;
    static constexpr unsigned short kLastMachine = 32;

    CLogicalClipStoreChannel(CDeviceID id, ObjMap* map, SuiteIDType suite,
                             eAcqisitionListSelector selector);

    // 1 to 4 while attached, else 0.
    unsigned short getClipStoreChannel() const;
    // On line to the machine manager only when fully available (3).
    void updateAvailStatus(unsigned short status) override;
    // Any name shows as "CS-<channel>"; an empty one stays empty.
    void setName(const std::string& name) override;
};
