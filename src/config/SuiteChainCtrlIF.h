// What a suite's profile tells the suite's transition chains: the key chain
// of an M/E's keyer, the background chain of an M/E (chain 0: none), and an
// M/E's partition sync. The suite's communication implements it.
#pragma once

#include "ids/IdTypes.h"
#include "panellink/ListItemEnums.h"

class CSuiteChainCtrlIF {
public:
    virtual ~CSuiteChainCtrlIF() = default;
    virtual void setKeyChainCtrl(eLogicalMEId me, KeyerIDType keyer, eKeyChainID chain) = 0;
    virtual void setBkdChainCtrl(eLogicalMEId me, eBkdChainID chain) = 0;
    virtual void setMEPartitionSync(eLogicalMEId me, bool on) = 0;
};
