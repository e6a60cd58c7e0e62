// The status sink of a machine front end: what the one logical machine
// bound to the front end hears of its device, and what the front end asks of
// it (the serial port and timecode mode of its configuration). Every
// operation has an empty body, so a receiver takes only what it needs.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "runtime/TimeCode.h"

class CSerialPortParams;

class CMahineStatusIF {
public:
    // Availability: 0 no response, 1 off line, 3 on line.
    enum eDeviceAvailStatus : int { kAvailNoResponse = 0, kAvailOffline = 1, kAvailOnline = 3 };

    virtual ~CMahineStatusIF() = default;
    virtual void notifyAvailStatusChange(int /*status*/) {}
    virtual void notifyTransportModeChange(unsigned long /*mode*/) {}
    virtual void notifyTimeCodeModeChange(unsigned long /*mode*/) {}
    virtual void notifyLoadedClipNameChange(const char* /*name*/) {}
    virtual void notifyLoadedFolderNameChange(const char* /*name*/) {}
    virtual void notifyClipListChange(std::vector<std::string>& /*list*/) {}
    virtual void notifyFolderListChange(const std::list<std::string>& /*list*/) {}
    virtual void notifyCueStatusChange(bool /*cued*/) {}
    virtual void notifyLoopStatusChange(bool /*on*/) {}
    virtual void notifyBounceStatusChange(bool /*on*/) {}
    virtual void notifyAudioMuteStatusChange(bool /*muted*/) {}
    virtual void notifyTimeCodeChange(CTimeCode /*tc*/) {}
    virtual void notifyMachineCtrlResult(unsigned short /*requestID*/, unsigned short /*code*/) {}
    virtual void setInPointAndOutPoint(unsigned long /*in*/, unsigned long /*out*/) {}

    // The bound machine's serial port (-1 none), port parameters and
    // timecode mode.
    virtual int getPortNumber() const { return -1; }
    virtual CSerialPortParams* getSerialPortParams() const { return nullptr; }
    virtual unsigned long getTimecodeMode() const { return 4; }
};
