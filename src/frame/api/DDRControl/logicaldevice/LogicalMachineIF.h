// What a machine front end reports to the one logical machine it serves:
// the status sinks of every logical machine of a suite.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "ids/SuiteID.h"

// Receives status reports for one logical machine through calls whose default bodies are empty, so
// a report that an implementer does not override is dropped without a sign. Only the machine ID
// and the suite must be supplied. Mark overrides with override: a signature that differs slightly
// would otherwise leave the empty version in use.
class CLogicalMachineIF {
public:
    virtual ~CLogicalMachineIF() {}

    virtual unsigned short getMachineID() const = 0;
    virtual SuiteIDType getSuiteID() const = 0;
    // An implementer without an input of its own keeps the default 0.
    virtual unsigned short getInputID() const { return 0; }

    virtual void updateCueStatus(bool) {}
    virtual void updateTransportMode(unsigned short) {}
    virtual void updateAvailStatus(unsigned short) {}
    virtual void updateLoopStatus(bool) {}
    virtual void updateBounceStatus(bool) {}
    virtual void updateTimeCodeMode(unsigned short) {}
    virtual void updateTimeCode(unsigned long) {}
    virtual void updateTimeCodeType(int) {}
    virtual void updateClipDuration(unsigned long) {}
    virtual void updateAudioMuteStatus(bool) {}
    virtual void updateLoadedClipName(std::string) {}
    virtual void updateFolderName(std::string) {}
    virtual void updateMachineCtrlResult(unsigned short, unsigned short) {}
    virtual void updateDeviceType(unsigned short) {}
    // The list comes by non-const reference, so an override can alter the caller's list.
    virtual void updateFolderList(int, std::list<std::string>&) {}
    virtual void updateClipList(std::vector<std::string>&) {}
    virtual void updateGangStatus(unsigned short, unsigned short) {}
    virtual void updateInPointAndOutPoint(unsigned long, unsigned long) {}
    virtual void updateShowClip(unsigned short, std::string, bool, bool, unsigned short,
                                unsigned short) {}
};
