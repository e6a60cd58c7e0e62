// Told when a panel's CPL connection is given up, after its subscriptions
// were cleared, so the control point can be freed.
#pragma once

class CPLConnRemovalIF {
public:
    virtual ~CPLConnRemovalIF() {}
    // True when the control point was known.
    virtual bool removeConnection(short cpid) = 0;
};
