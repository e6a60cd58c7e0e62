// What the suite's transition chains need of an M/E: whether it has a
// keyer, the keyer's key ramp and a partition's main ramp. The M/E feature
// provides it; whoever knows the suites' M/Es installs the look-up.
#pragma once

#include "ids/IdTypes.h"

class CKeyRamp;
class CMainRamp;

class CChainMEIF {
public:
    virtual ~CChainMEIF() {}
    virtual bool hasKeyer(KeyerIDType keyer) const = 0;
    virtual CKeyRamp* getKeyRamp(KeyerIDType keyer) const = 0;
    // Partition 0 or 1; null when the partition has no ramp.
    virtual CMainRamp* getMainRamp(int partition) const = 0;
};

typedef CChainMEIF* (*ChainMELookupFn)(eLogicalMEId me, SuiteIDType suite);

// Null uninstalls. Without a look-up no M/E is found.
void setChainMELookup(ChainMELookupFn fn);
CChainMEIF* findChainME(eLogicalMEId me, SuiteIDType suite);
