#include "frame/api/DDRControl/physicaldevice/MachineStatusIF.h"

#include "frame/api/DDRControl/logicaldevice/LogicalMachineIF.h"

void CMahineStatusIF::notifyAvailStatusChange(unsigned short status) {
    if (mpLogicalMachine == nullptr)
        return;
    mpLogicalMachine->updateAvailStatus(status);
    if (status == 0)
        notifyTransportModeChange(0);
}

void CMahineStatusIF::notifyTransportModeChange(unsigned short mode) {
    if (mpLogicalMachine)
        mpLogicalMachine->updateTransportMode(mode);
}

void CMahineStatusIF::notifyTimeCodeModeChange(unsigned short mode) {
    if (mpLogicalMachine)
        mpLogicalMachine->updateTimeCodeMode(mode);
}

void CMahineStatusIF::notifyDeviceTypeChange(unsigned short type) {
    if (mpLogicalMachine)
        mpLogicalMachine->updateDeviceType(type);
}

void CMahineStatusIF::notifyGangStatusResponse(unsigned short a, unsigned short b) {
    if (mpLogicalMachine)
        mpLogicalMachine->updateGangStatus(a, b);
}

void CMahineStatusIF::notifyLoadedClipNameChange(const char* name) {
    if (mpLogicalMachine)
        mpLogicalMachine->updateLoadedClipName(name ? std::string(name) : std::string());
}

void CMahineStatusIF::notifyLoadedFolderNameChange(const char* name) {
    if (mpLogicalMachine)
        mpLogicalMachine->updateFolderName(name ? std::string(name) : std::string());
}

void CMahineStatusIF::notifyClipListChange(std::vector<std::string>& names) {
    if (mpLogicalMachine)
        mpLogicalMachine->updateClipList(names);
}

void CMahineStatusIF::notifyFolderListChange(const std::list<std::string>& names) {
    if (mpLogicalMachine == nullptr)
        return;
    std::list<std::string> sorted(names);
    sorted.sort();
    mpLogicalMachine->updateFolderList(static_cast<int>(sorted.size()), sorted);
}

void CMahineStatusIF::notifyCueStatusChange(bool on) {
    if (mpLogicalMachine)
        mpLogicalMachine->updateCueStatus(on);
}

void CMahineStatusIF::notifyLoopStatusChange(bool on) {
    if (mpLogicalMachine)
        mpLogicalMachine->updateLoopStatus(on);
}

void CMahineStatusIF::notifyBounceStatusChange(bool on) {
    if (mpLogicalMachine)
        mpLogicalMachine->updateBounceStatus(on);
}

void CMahineStatusIF::notifyAudioMuteStatusChange(bool on) {
    if (mpLogicalMachine)
        mpLogicalMachine->updateAudioMuteStatus(on);
}

void CMahineStatusIF::notifyTimeCodeChange(CTimeCode tc) {
    const long fields = tc.GetTimeCode();
    notifyTimeCodeChange(fields < 0 ? 0ul : static_cast<unsigned long>(fields),
                         static_cast<int>(tc.GetFrameRate()),
                         tc.GetType() == kTCDropFrame && tc.GetFrameRate() == kTCFrameRate30);
}

void CMahineStatusIF::notifyTimeCodeChange(unsigned long fields, int frameRate, bool dropFrame) {
    if (mpLogicalMachine == nullptr)
        return;
    mpLogicalMachine->updateTimeCode(fields);
    mpLogicalMachine->updateTimeCodeType(frameRate == 25 ? 25 : dropFrame ? 30 + 256 : 30);
}

void CMahineStatusIF::notifyMachineCtrlResult(unsigned short id, unsigned short code) {
    if (mpLogicalMachine)
        mpLogicalMachine->updateMachineCtrlResult(id, code);
}

void CMahineStatusIF::setInPointAndOutPoint(unsigned long in, unsigned long out) {
    if (mpLogicalMachine)
        mpLogicalMachine->updateInPointAndOutPoint(in, out);
}

unsigned short CMahineStatusIF::getMachineID() const {
    return mpLogicalMachine ? mpLogicalMachine->getMachineID() : 0;
}

SuiteIDType CMahineStatusIF::getSuiteID() const {
    return mpLogicalMachine ? mpLogicalMachine->getSuiteID() : static_cast<SuiteIDType>(0);
}

unsigned short CMahineStatusIF::getInputID() const {
    return mpLogicalMachine ? mpLogicalMachine->getInputID() : 0;
}

void CMahineStatusIF::updateShowClip(unsigned short a, std::string name, bool b, bool c,
                                     unsigned short d, unsigned short e) {
    if (mpLogicalMachine)
        mpLogicalMachine->updateShowClip(a, name, b, c, d, e);
}
