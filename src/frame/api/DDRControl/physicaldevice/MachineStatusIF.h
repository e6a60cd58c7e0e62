// The status sink of a machine front end: what its device reports goes to
// the one logical machine bound to it, or nowhere while none is; and what the
// front end asks of its configuration (serial port, timecode mode).
#pragma once

#include <list>
#include <string>
#include <vector>

#include "ids/SuiteID.h"
#include "runtime/TimeCode.h"

class CLogicalMachineIF;
class CSerialPortParams;

class CMachineStatusIF {
public:
    // Availability: 0 no response, 1 off line, 3 on line.
    enum eDeviceAvailStatus : int { kAvailNoResponse = 0, kAvailOffline = 1, kAvailOnline = 3 };
    // No protocol: one past the last protocol type.
    static constexpr int kNoProtocol = 9;

    CMachineStatusIF() : mpLogicalMachine(nullptr), mProtocolType(kNoProtocol) {}
    virtual ~CMachineStatusIF() {}

    void bind(CLogicalMachineIF* machine) { mpLogicalMachine = machine; }
    CLogicalMachineIF* getBound() const { return mpLogicalMachine; }

    // A device that stops answering also leaves its transport mode.
    virtual void notifyAvailStatusChange(unsigned short status);
    virtual void notifyTransportModeChange(unsigned short mode);
    virtual void notifyTimeCodeModeChange(unsigned short mode);
    virtual void notifyDeviceTypeChange(unsigned short type);
    virtual void notifyGangStatusResponse(unsigned short a, unsigned short b);
    virtual void notifyLoadedClipNameChange(const char* name);
    virtual void notifyLoadedFolderNameChange(const char* name);
    virtual void notifyClipListChange(std::vector<std::string>& names);
    // The sink gets a sorted copy; the caller's list stays as it is.
    virtual void notifyFolderListChange(const std::list<std::string>& names);
    virtual void notifyCueStatusChange(bool on);
    virtual void notifyLoopStatusChange(bool on);
    virtual void notifyBounceStatusChange(bool on);
    virtual void notifyAudioMuteStatusChange(bool on);
    // Fields, then the type code: 25, 30, or 286 for drop frame.
    virtual void notifyTimeCodeChange(unsigned long fields, int frameRate, bool dropFrame);
    // A driver's timecode, in fields, with its rate and type.
    virtual void notifyTimeCodeChange(CTimeCode tc);
    virtual void notifyMachineCtrlResult(unsigned short id, unsigned short code);
    virtual void setInPointAndOutPoint(unsigned long in, unsigned long out);
    virtual unsigned short getMachineID() const;
    virtual SuiteIDType getSuiteID() const;
    virtual unsigned short getInputID() const;
    virtual void updateShowClip(unsigned short a, std::string name, bool b, bool c,
                                unsigned short d, unsigned short e);

    // The bound machine's serial port (-1 none), port parameters and
    // timecode mode, for the front end's open.
    virtual int getPortNumber() const { return -1; }
    virtual CSerialPortParams* getSerialPortParams() const { return nullptr; }
    virtual unsigned long getTimecodeMode() const { return 4; }

protected:
    CLogicalMachineIF* mpLogicalMachine;  // not owned
    int mProtocolType;
};
