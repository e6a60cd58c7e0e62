// The device front end of an external machine in its least form: it keeps
// what it was built with and counts the commands it is given, so that the
// machine layer above it can run before the protocol drivers exist.
#pragma once

#include <string>

class CSourceMachine {
public:
    CSourceMachine(unsigned short machineID, const std::string& name, const std::string& channel,
                   short protocol, short attributes, short serverType);
    virtual ~CSourceMachine() = default;

    unsigned short getMachineID() const { return mMachineID; }
    const std::string& getName() const { return mName; }
    const std::string& getChannel() const { return mChannel; }
    short getProtocolType() const { return mProtocol; }
    short getServerType() const { return mServerType; }
    short getProtocolAttributes() const { return mAttributes; }

    virtual bool open();
    virtual void close() { mOpen = false; }
    virtual bool isOpen() const { return mOpen; }
    virtual void setDebugFlags(unsigned long flags) { mDebugFlags = flags; }
    unsigned long getDebugFlags() const { return mDebugFlags; }
    virtual void holdOffStatusRequests(unsigned long ms) { mHoldOffMs = ms; }
    unsigned long getHoldOffMs() const { return mHoldOffMs; }

    // The commands of the machine-control queue; each one is counted under
    // its name.
    virtual void command(const char* operation) {
        mLastCommand = operation;
        ++mCommands;
    }
    const char* getLastCommand() const { return mLastCommand; }
    unsigned long getCommandCount() const { return mCommands; }

private:
    unsigned short mMachineID;
    std::string mName;
    std::string mChannel;
    short mProtocol;
    short mAttributes;
    short mServerType;
    bool mOpen;
    unsigned long mDebugFlags;
    unsigned long mHoldOffMs;
    const char* mLastCommand;
    unsigned long mCommands;
};
