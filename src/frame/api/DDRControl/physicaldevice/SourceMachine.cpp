#include "frame/api/DDRControl/physicaldevice/SourceMachine.h"

CSourceMachine::CSourceMachine(unsigned short machineID, const std::string& name,
                               const std::string& channel, short protocol, short attributes,
                               short serverType)
    : mMachineID(machineID),
      mName(name),
      mChannel(channel),
      mProtocol(protocol),
      mAttributes(attributes),
      mServerType(serverType),
      mOpen(false),
      mDebugFlags(0),
      mHoldOffMs(0),
      mLastCommand(""),
      mCommands(0) {}

bool CSourceMachine::open() {
    mOpen = true;
    return true;
}
