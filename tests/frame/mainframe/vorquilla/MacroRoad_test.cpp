// Whole-program test of macros: a panel records its sets and a delay into
// a macro, sees it in the macro names list and plays it back; after the
// simulator is stopped and started on the same frame disk the macro is
// still there and plays the same; copy, swap and delete act on its file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/TestPanel.h"

namespace fs = std::filesystem;
using namespace paneltest;
using framesim::FrameSim;
using framesim::readText;

namespace {

// The system state's AlarmActiveLevels (PID 6026, 16-bit, writable).
constexpr unsigned kAlarmActiveLevels = 6026;
constexpr unsigned long kSysStateDid = 0x01000001ul;
const unsigned long kMacroDid =
    CDeviceID(static_cast<eMacroMgr>(0), static_cast<eEMemLevel>(0)).getID();
constexpr unsigned kListMacroNames = 35;
constexpr unsigned kEIDRun = 2;
constexpr unsigned kEIDLearn = 64;
constexpr unsigned kEIDDelete = 110;
constexpr unsigned kEIDInsertDelay = 124;
constexpr unsigned kEIDCopySwap = 325;
// Long enough that the panel's own set in the middle lands inside it.
constexpr unsigned kDelayTenths = 40;

// The issue of that parameter for request 0x0102, serial 0x0304.
Bytes levelsIssue(unsigned value) {
    Bytes b = {0x01, 0x02, 0x03, 0x04, 0x00, 0x03, 0x00, 0x00, 0x17, 0x8A, 0x00, 0x00,
               0x01, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x02};
    b.push_back(static_cast<unsigned char>(value >> 8));
    b.push_back(static_cast<unsigned char>(value));
    return b;
}

// Event (token 5): EID, reserved, device, then the value bytes.
Bytes eventMsg(unsigned eid, const Bytes& value) {
    Bytes body;
    put16(body, eid);
    put16(body, 0);
    put32(body, kMacroDid);
    body.insert(body.end(), value.begin(), value.end());
    return cpi(5, body);
}

class FrameSimMacros : public framesim::FrameSimDiskTest {
protected:
    fs::path macroFile(int number) const {
        char name[32];
        std::snprintf(name, sizeof name, "macro%03d.nva", number);
        return fs::path(mDisk) / "V_FRAME" / "boot1" / "NV" / "suite1" / "macros" / name;
    }

    // Connects, subscribes to the levels parameter and the macro names list
    // and takes the first issue.
    void connect(FrameSim& sim) {
        mPort = framesim::connectPanel(*mPanel, sim, "MacroPanel");
        ASSERT_NE(mPort, 0) << sim.out();
        ASSERT_TRUE(mPanel->send(
            mPort, subscribeMsg(3, 0x0102, 0x0304, {{kAlarmActiveLevels, 0, kSysStateDid}})));
        ASSERT_TRUE(mPanel->send(mPort, subscribeMsg(4, 0x0201, 0x0001,
                                                    {{kListMacroNames, 1, kMacroDid}})));
    }
    void send(const Bytes& msg) { ASSERT_TRUE(mPanel->send(mPort, msg)); }
    void set(unsigned value) { send(setMsg(kAlarmActiveLevels, 2, kSysStateDid, value)); }

    // Everything the frame sent so far, in order; waits for more until what
    // is asked shows behind from.
    size_t seen(FrameSim& sim, const Bytes& what, size_t from = 0, int ms = 30000) {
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
            if (auto d = mPanel->receive(200))
                mIssued.insert(mIssued.end(), d->begin(), d->end());
            sim.waitFor("\x01", sim.out().size(), 1);
        }
    }
    size_t seenText(FrameSim& sim, const std::string& text, size_t from = 0) {
        return seen(sim, Bytes(text.begin(), text.end()), from);
    }
    bool waitForFile(FrameSim& sim, const fs::path& file, bool present) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (fs::exists(file) != present && std::chrono::steady_clock::now() < end) {
            if (auto d = mPanel->receive(50))
                mIssued.insert(mIssued.end(), d->begin(), d->end());
            sim.waitFor("\x01", sim.out().size(), 1);
        }
        return fs::exists(file) == present;
    }

    // Runs macro 1 and, once its first set is issued, sets the parameter
    // itself: the macro's second set must come after that, behind the
    // recorded delay.
    void playsInOrderAroundTheDelay(FrameSim& sim) {
        const size_t mark = mIssued.size();
        send(eventMsg(kEIDRun, {0, 0}));
        const size_t first = seen(sim, levelsIssue(40), mark);
        ASSERT_NE(first, std::string::npos) << sim.out();
        set(5);
        const size_t own = seen(sim, levelsIssue(5), first);
        ASSERT_NE(own, std::string::npos) << sim.out();
        const size_t second = seen(sim, levelsIssue(41), own);
        ASSERT_NE(second, std::string::npos) << sim.out();
        EXPECT_EQ(seen(sim, levelsIssue(41), mark, 0), second);
    }

    std::unique_ptr<Panel> mPanel = std::make_unique<Panel>();
    uint16_t mPort = 0;
    Bytes mIssued;
};

TEST_F(FrameSimMacros, APanelRecordsAMacroPlaysItAndFindsItAgainAfterARestart) {
    std::string recorded;
    {
        FrameSim sim(mDisk, {});
        ASSERT_TRUE(sim.started());
        ASSERT_TRUE(sim.waitFor("SWITCHER FULLY OPERATIONAL\n", 0, 60000)) << sim.out();
        ASSERT_TRUE(mPanel->ok());
        ASSERT_NO_FATAL_FAILURE(connect(sim));
        ASSERT_NE(seen(sim, levelsIssue(31)), std::string::npos) << sim.out();

        // Record macro 1: a set, a delay, a set; then stop.
        size_t mark = mIssued.size();
        send(eventMsg(kEIDLearn, {0, 0, 0}));
        ASSERT_NE(seenText(sim, "M001", mark), std::string::npos) << sim.out();
        set(40);
        send(eventMsg(kEIDInsertDelay, {0, kDelayTenths, 2}));
        set(41);
        ASSERT_NE(seen(sim, levelsIssue(41), mark), std::string::npos) << sim.out();
        send(eventMsg(kEIDLearn, {0, 0, 0}));
        set(7);
        ASSERT_NE(seen(sim, levelsIssue(7), mark), std::string::npos) << sim.out();
        recorded = readText(macroFile(1));
        ASSERT_EQ(recorded.rfind("#MACRO:V3\nM001\t\t\n", 0), 0u) << recorded;
        EXPECT_EQ(std::count(recorded.begin(), recorded.end(), '\n'), 5) << recorded;

        ASSERT_NO_FATAL_FAILURE(playsInOrderAroundTheDelay(sim));
        EXPECT_TRUE(sim.alive());
        sim.kill();
    }
    EXPECT_EQ(readText(macroFile(1)), recorded);

    FrameSim sim(mDisk, {});
    ASSERT_TRUE(sim.started());
    ASSERT_TRUE(sim.waitFor("SWITCHER FULLY OPERATIONAL\n", 0, 60000)) << sim.out();
    mPanel = std::make_unique<Panel>();
    mIssued.clear();
    ASSERT_TRUE(mPanel->ok());
    ASSERT_NO_FATAL_FAILURE(connect(sim));
    // The names list knows the macro from its file.
    ASSERT_NE(seenText(sim, "M001"), std::string::npos) << sim.out();
    set(7);
    ASSERT_NE(seen(sim, levelsIssue(7)), std::string::npos) << sim.out();
    ASSERT_NO_FATAL_FAILURE(playsInOrderAroundTheDelay(sim));

    // Copy 1 to 2, swap 2 with 6, delete 6.
    send(eventMsg(kEIDCopySwap, {1, 0, 0, 0, 1}));
    ASSERT_TRUE(waitForFile(sim, macroFile(2), true)) << sim.out();
    EXPECT_EQ(readText(macroFile(2)), recorded);
    send(eventMsg(kEIDCopySwap, {2, 0, 1, 0, 5}));
    ASSERT_TRUE(waitForFile(sim, macroFile(6), true)) << sim.out();
    ASSERT_TRUE(waitForFile(sim, macroFile(2), false)) << sim.out();
    EXPECT_EQ(readText(macroFile(6)), recorded);
    send(eventMsg(kEIDDelete, {0, 5}));
    ASSERT_TRUE(waitForFile(sim, macroFile(6), false)) << sim.out();
    EXPECT_EQ(readText(macroFile(1)), recorded);
    EXPECT_TRUE(sim.alive());
}

}  // namespace
