// Whole-program test of a macro embedded in a master E-MEM register: a
// panel records a macro, chooses it for the E-MEM with its embedded copy,
// learns a register with the macro's level on and recalls it; the
// register's own copy plays, even after the catalogue macro is deleted.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/TestPanel.h"

namespace fs = std::filesystem;
using namespace paneltest;
using framesim::FrameSim;

namespace {

// The system state's AlarmActiveLevels (PID 6026, 16-bit, writable): what
// the macro sets.
constexpr unsigned kAlarmActiveLevels = 6026;
constexpr unsigned long kSysStateDid = 0x01000001ul;
const unsigned long kMacroDid =
    CDeviceID(static_cast<eMacroMgr>(0), static_cast<eEMemLevel>(0)).getID();
constexpr unsigned kListMacroNames = 35;
constexpr unsigned kEmbeddMacro = 6631;
constexpr unsigned kEMemMacroNumber = 6640;
constexpr unsigned kEMemMacroEnable = 6641;
constexpr unsigned kEmemEnableGroup = 5028;
constexpr unsigned kEMemCmdStatus = 5017;
constexpr unsigned kEMemDiskLoad = 5018;
constexpr unsigned kEIDMacroLearn = 64;
constexpr unsigned kEIDMacroDelete = 110;
constexpr unsigned kEIDLearn = 64;
constexpr unsigned kEIDRecall = 65;
constexpr unsigned kUInt16Type = 2;
constexpr unsigned kBoolType = 4;
constexpr unsigned kStateType = 18;
// The suite preferences put the macro sublevel on this level.
constexpr int kMacroLevel = 13;

unsigned long masterDid() {
    return CDeviceID(static_cast<eEMemLevel>(1)).getID();
}
unsigned long levelDid(int level) {
    return CDeviceID(static_cast<eEMemLevel>(1), static_cast<eEMemLevels>(level)).getID();
}

Bytes setBoolMsg(unsigned pid, unsigned long did, bool on) {
    Bytes body;
    put16(body, pid);
    body.push_back(static_cast<unsigned char>(kBoolType + 1));
    body.push_back(0);
    put32(body, did);
    body.push_back(on ? 1 : 0);
    return cpi(6, body);
}

Bytes eventTo(unsigned long did, unsigned eid, const Bytes& value) {
    Bytes body;
    put16(body, eid);
    put16(body, 0);
    put32(body, did);
    body.insert(body.end(), value.begin(), value.end());
    return cpi(5, body);
}

// A parameter's issue: PID, list number 0, device, size, type and value.
Bytes issueOf(unsigned pid, unsigned long did, unsigned type, const Bytes& value) {
    Bytes b;
    put16(b, pid);
    put16(b, 0);
    put32(b, did);
    put16(b, static_cast<unsigned>(value.size()));
    put16(b, type);
    b.insert(b.end(), value.begin(), value.end());
    return b;
}
Bytes levelsIssue(unsigned value) {
    Bytes v;
    put16(v, value);
    return issueOf(kAlarmActiveLevels, kSysStateDid, kUInt16Type, v);
}
Bytes boolIssue(unsigned pid, unsigned long did, bool on) {
    return issueOf(pid, did, kBoolType, {static_cast<unsigned char>(on)});
}
Bytes statusIssue(unsigned pid, unsigned state) {
    Bytes v;
    put16(v, state);
    return issueOf(pid, masterDid(), kStateType, v);
}

class FrameSimEmbeddedMacro : public framesim::FrameSimDiskTest {
protected:
    void send(const Bytes& msg) { ASSERT_TRUE(mPanel.send(mPort, msg)); }
    void setLevels(unsigned value) { send(setMsg(kAlarmActiveLevels, kUInt16Type, kSysStateDid, value)); }

    size_t seen(FrameSim& sim, const Bytes& what, size_t from, int ms = 30000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            if (from < mIssued.size()) {
                auto at = std::search(mIssued.begin() + static_cast<long>(from), mIssued.end(),
                                      what.begin(), what.end());
                if (at != mIssued.end())
                    return static_cast<size_t>(at - mIssued.begin());
            }
            if (std::chrono::steady_clock::now() >= end)
                return std::string::npos;
            if (auto d = mPanel.receive(200))
                mIssued.insert(mIssued.end(), d->begin(), d->end());
            sim.waitFor("\x01", sim.out().size(), 1);
        }
    }
    size_t seenText(FrameSim& sim, const std::string& text, size_t from) {
        return seen(sim, Bytes(text.begin(), text.end()), from);
    }
    bool waitForFile(FrameSim& sim, const fs::path& file, bool present) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (fs::exists(file) != present && std::chrono::steady_clock::now() < end) {
            if (auto d = mPanel.receive(50))
                mIssued.insert(mIssued.end(), d->begin(), d->end());
            sim.waitFor("\x01", sim.out().size(), 1);
        }
        return fs::exists(file) == present;
    }
    fs::path macroFile(int number) const {
        char name[32];
        std::snprintf(name, sizeof name, "macro%03d.nva", number);
        return fs::path(mDisk) / "V_FRAME" / "boot1" / "NV" / "suite1" / "macros" / name;
    }

    Panel mPanel;
    uint16_t mPort = 0;
    Bytes mIssued;
};

TEST_F(FrameSimEmbeddedMacro, AMacroEmbeddedInARegisterPlaysWhenTheRegisterIsRecalled) {
    FrameSim sim(mDisk);
    ASSERT_TRUE(sim.started());
    ASSERT_TRUE(sim.waitFor("SWITCHER FULLY OPERATIONAL\n", 0, 60000)) << sim.out();
    ASSERT_TRUE(mPanel.ok());
    mPort = framesim::connectPanel(mPanel, sim, "EmbedPanel");
    ASSERT_NE(mPort, 0) << sim.out();
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kAlarmActiveLevels, 0, kSysStateDid},
                       {kEMemCmdStatus, 0, masterDid()},
                       {kEMemDiskLoad, 0, masterDid()},
                       {kEmbeddMacro, 0, kMacroDid},
                       {kEMemMacroEnable, 0, kMacroDid},
                       {kEmemEnableGroup, 0, levelDid(kMacroLevel)}}));
    send(subscribeMsg(4, 0x0201, 0x0002, {{kListMacroNames, 1, kMacroDid}}));
    ASSERT_NE(seen(sim, boolIssue(kEmemEnableGroup, levelDid(kMacroLevel), false), 0),
              std::string::npos)
        << sim.out();
    ASSERT_NE(seen(sim, statusIssue(kEMemDiskLoad, 0), 0, 60000), std::string::npos)
        << sim.out();

    // Macro 1: one set of the levels parameter.
    size_t mark = mIssued.size();
    send(eventTo(kMacroDid, kEIDMacroLearn, {0, 0, 0}));
    ASSERT_NE(seenText(sim, "M001", mark), std::string::npos) << sim.out();
    setLevels(40);
    ASSERT_NE(seen(sim, levelsIssue(40), mark), std::string::npos) << sim.out();
    send(eventTo(kMacroDid, kEIDMacroLearn, {0, 0, 0}));
    ASSERT_TRUE(waitForFile(sim, macroFile(1), true)) << sim.out();

    // The E-MEM runs macro 1 from its embedded copy; the macro's level
    // takes part in the learn of register 5.
    mark = mIssued.size();
    send(setMsg(kEMemMacroNumber, kUInt16Type, kMacroDid, 0));
    send(setBoolMsg(kEMemMacroEnable, kMacroDid, true));
    send(setBoolMsg(kEmbeddMacro, kMacroDid, true));
    send(setBoolMsg(kEmemEnableGroup, levelDid(kMacroLevel), true));
    ASSERT_NE(seen(sim, boolIssue(kEmbeddMacro, kMacroDid, true), mark), std::string::npos)
        << sim.out();
    ASSERT_NE(seen(sim, boolIssue(kEmemEnableGroup, levelDid(kMacroLevel), true), mark),
              std::string::npos)
        << sim.out();
    mark = mIssued.size();
    send(eventTo(masterDid(), kEIDLearn, {5, 0}));
    ASSERT_NE(seen(sim, statusIssue(kEMemCmdStatus, 0), mark), std::string::npos) << sim.out();

    // The catalogue macro goes; the register keeps its copy.
    send(eventTo(kMacroDid, kEIDMacroDelete, {0, 0}));
    ASSERT_TRUE(waitForFile(sim, macroFile(1), false)) << sim.out();
    mark = mIssued.size();
    setLevels(7);
    ASSERT_NE(seen(sim, levelsIssue(7), mark), std::string::npos) << sim.out();

    mark = mIssued.size();
    send(eventTo(masterDid(), kEIDRecall, {0, 1, 2, 3, 5, 0}));
    ASSERT_NE(seen(sim, levelsIssue(40), mark), std::string::npos) << sim.out();
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace
