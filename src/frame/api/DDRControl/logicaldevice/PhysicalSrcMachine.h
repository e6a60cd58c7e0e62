// A physical source machine in its least form: it rebuilds its protocol
// from its configuration when told to update and drops it when told to
// remove, and keeps what it was built from.
#pragma once

#include <string>

#include "core/FeatureBase.h"

class CPhysicalSrcMachine : public CFeatureBase {
public:
    static constexpr short kNoProtocol = -1;
    // Machine 1 to 42.
    explicit CPhysicalSrcMachine(unsigned short machine);
    unsigned short getMachineID() const { return mMachine; }
    // The protocol it runs; kNoProtocol when removed.
    short getProtocol() const { return mProtocol; }
    short getServerType() const { return mServerType; }
    short getProtocolAttributes() const { return mProtocolAttributes; }
    const std::string& getName() const { return mName; }
    eIOCReturnType processMsg(CFrameMsg& msg) override;

private:
    unsigned short mMachine;
    short mProtocol;
    short mServerType;
    short mProtocolAttributes;
    std::string mName;
};
