/*
 * Passes what a device front end reports on to the one bound logical machine, and drops each
 * report while none is bound. The front end calls a notify method, which tidies the value where
 * needed and hands it to the matching update method. Null names become empty strings, folder lists
 * are sorted, and timecodes are split into a field count and a type code. The getters run the
 * other way, asking the logical machine for its numbers and answering 0 when unbound.
 */
#include "frame/api/DDRControl/physicaldevice/MachineStatusIF.h"

#include "frame/api/DDRControl/logicaldevice/LogicalMachineIF.h"

void CMachineStatusIF::notifyAvailStatusChange(unsigned short status) {
    if (mpLogicalMachine == nullptr)
        return;
    mpLogicalMachine->updateAvailStatus(status);
    // Goes through the virtual method, so an override sees the mode change as well. Other statuses
    // leave the transport mode alone.
    if (status == 0)
        notifyTransportModeChange(0);
}

void CMachineStatusIF::notifyTransportModeChange(unsigned short mode) {
    if (mpLogicalMachine)
        mpLogicalMachine->updateTransportMode(mode);
}

void CMachineStatusIF::notifyTimeCodeModeChange(unsigned short mode) {
    if (mpLogicalMachine)
        mpLogicalMachine->updateTimeCodeMode(mode);
}

void CMachineStatusIF::notifyDeviceTypeChange(unsigned short type) {
    if (mpLogicalMachine)
        mpLogicalMachine->updateDeviceType(type);
}

void CMachineStatusIF::notifyGangStatusResponse(unsigned short a, unsigned short b) {
    if (mpLogicalMachine)
        mpLogicalMachine->updateGangStatus(a, b);
}

void CMachineStatusIF::notifyLoadedClipNameChange(const char* name) {
    // A std::string must not be built from a null pointer, so null is sent on as an empty name.
    if (mpLogicalMachine)
        mpLogicalMachine->updateLoadedClipName(name ? std::string(name) : std::string());
}

void CMachineStatusIF::notifyLoadedFolderNameChange(const char* name) {
    if (mpLogicalMachine)
        mpLogicalMachine->updateFolderName(name ? std::string(name) : std::string());
}

void CMachineStatusIF::notifyClipListChange(std::vector<std::string>& names) {
    if (mpLogicalMachine)
        mpLogicalMachine->updateClipList(names);
}

void CMachineStatusIF::notifyFolderListChange(const std::list<std::string>& names) {
    if (mpLogicalMachine == nullptr)
        return;
    std::list<std::string> sorted(names);
    // Ascending byte order, so capitals come before small letters. Duplicates stay and are counted
    // in the size.
    sorted.sort();
    mpLogicalMachine->updateFolderList(static_cast<int>(sorted.size()), sorted);
}

void CMachineStatusIF::notifyCueStatusChange(bool on) {
    if (mpLogicalMachine)
        mpLogicalMachine->updateCueStatus(on);
}

void CMachineStatusIF::notifyLoopStatusChange(bool on) {
    if (mpLogicalMachine)
        mpLogicalMachine->updateLoopStatus(on);
}

void CMachineStatusIF::notifyBounceStatusChange(bool on) {
    if (mpLogicalMachine)
        mpLogicalMachine->updateBounceStatus(on);
}

void CMachineStatusIF::notifyAudioMuteStatusChange(bool on) {
    if (mpLogicalMachine)
        mpLogicalMachine->updateAudioMuteStatus(on);
}

void CMachineStatusIF::notifyTimeCodeChange(CTimeCode tc) {
    // A negative count would wrap to a huge unsigned value, so it is sent as 0. Drop frame is
    // passed on only when the rate is 30 as well.
    const long fields = tc.GetTimeCode();
    notifyTimeCodeChange(fields < 0 ? 0ul : static_cast<unsigned long>(fields),
                         static_cast<int>(tc.GetFrameRate()),
                         tc.GetType() == kTCDropFrame && tc.GetFrameRate() == kTCFrameRate30);
}

void CMachineStatusIF::notifyTimeCodeChange(unsigned long fields, int frameRate, bool dropFrame) {
    if (mpLogicalMachine == nullptr)
        return;
    mpLogicalMachine->updateTimeCode(fields);
    // A rate of 25 wins over the drop frame flag: (25, true) gives 25, (30, true) gives 286 and
    // (24, false) gives 30.
    mpLogicalMachine->updateTimeCodeType(frameRate == 25 ? 25 : dropFrame ? 30 + 256 : 30);
}

void CMachineStatusIF::notifyMachineCtrlResult(unsigned short id, unsigned short code) {
    if (mpLogicalMachine)
        mpLogicalMachine->updateMachineCtrlResult(id, code);
}

void CMachineStatusIF::setInPointAndOutPoint(unsigned long in, unsigned long out) {
    if (mpLogicalMachine)
        mpLogicalMachine->updateInPointAndOutPoint(in, out);
}

unsigned short CMachineStatusIF::getMachineID() const {
    return mpLogicalMachine ? mpLogicalMachine->getMachineID() : 0;
}

SuiteIDType CMachineStatusIF::getSuiteID() const {
    return mpLogicalMachine ? mpLogicalMachine->getSuiteID() : static_cast<SuiteIDType>(0);
}

unsigned short CMachineStatusIF::getInputID() const {
    return mpLogicalMachine ? mpLogicalMachine->getInputID() : 0;
}

void CMachineStatusIF::updateShowClip(unsigned short a, std::string name, bool b, bool c,
                                     unsigned short d, unsigned short e) {
    if (mpLogicalMachine)
        mpLogicalMachine->updateShowClip(a, name, b, c, d, e);
}
