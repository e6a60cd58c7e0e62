// What the whole-program tests send to suite 1's master E-MEM and look for
// in its issues: its device and its levels', its parameters and events, a
// register's learn and recall, and the issues of a level's enable and of the
// master's states.
#pragma once

#include <string>

#include "fileops/xml/FileTypes.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"

namespace masteremem {

constexpr unsigned kEMemCmdStatus = 5017;
constexpr unsigned kEMemDiskLoad = 5018;
constexpr unsigned kEmemEnableGroup = 5028;
constexpr unsigned kListEMemNames = 23;
constexpr unsigned kEIDLearn = 64;
constexpr unsigned kEIDRecall = 65;
// The type an issue gives a state.
constexpr unsigned kStateType = 18;

inline unsigned long masterDid() {
    return CDeviceID(static_cast<eEMemLevel>(1)).getID();
}
inline unsigned long levelDid(int level) {
    return CDeviceID(static_cast<eEMemLevel>(1), static_cast<eEMemLevels>(level)).getID();
}

// A register's number travels low byte first.
inline paneltest::Bytes learnMsg(unsigned reg) {
    return paneltest::eventMsg(
        masterDid(), kEIDLearn,
        {static_cast<unsigned char>(reg & 0xFF), static_cast<unsigned char>(reg >> 8)});
}
// A recall: four lead bytes, then the register.
inline paneltest::Bytes recallMsg(unsigned reg) {
    return paneltest::eventMsg(
        masterDid(), kEIDRecall,
        {0, 1, 2, 3, static_cast<unsigned char>(reg & 0xFF), static_cast<unsigned char>(reg >> 8)});
}

inline paneltest::Bytes enableIssue(int level, bool on) {
    return paneltest::boolIssue(kEmemEnableGroup, levelDid(level), on);
}
// A state of the master (its command status, its disk load) as issued.
inline paneltest::Bytes stateIssue(unsigned pid, unsigned state) {
    return paneltest::issue16(pid, masterDid(), kStateType, state);
}

// A panel's E-MEM file request of one register of a user folder.
inline paneltest::Bytes loadRequest(const std::string& folder, unsigned reg, unsigned token = 2) {
    using namespace paneltest;
    Bytes body;
    put16(body, kFileTypeEmem);
    put16(body, 1);
    put32(body, 0);
    put32(body, 0);
    put32(body, 0);
    put16(body, reg);
    put16(body, reg);
    put16(body, 0);
    body.insert(body.end(), folder.begin(), folder.end());
    body.push_back(0);
    return cpi(token, body);
}

}  // namespace masteremem
