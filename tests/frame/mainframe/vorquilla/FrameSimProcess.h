// Drives the built simulator for the whole-program tests: started in a
// temporary frame disk with its standard input and output on pipes.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "OwnNetwork.h"
#include "frame/mainframe/vorquilla/SimProcess.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace framesim {

class FrameSim : public SimProcess {
public:
    // env: extra environment variables of the simulator.
    explicit FrameSim(const std::string& disk, const std::vector<std::string>& args = {},
                      const std::vector<std::pair<std::string, std::string>>& env = {})
#ifdef VFRAME_SIM_PATH
        : SimProcess(VFRAME_SIM_PATH, disk, args, env){}
#else
    {
        (void)disk;
        (void)args;
        (void)env;
    }
#endif
          void send(const std::string& line) {
        ASSERT_TRUE(sendLine(line));
    }
    // Takes what the simulator printed within ms, so that its output pipe
    // never fills while a test waits on something else.
    void takeOutput(int ms = 1) {
        waitFor("\x01", out().size(), ms);
    }
};

// A whole-program test in its own temporary frame disk and its own network
// (taken before any panel socket of a derived fixture opens), skipped where
// the build has no simulator.
class FrameSimDiskTest : public testing::Test {
protected:
    explicit FrameSimDiskTest(const char* prefix = "vframe-sim") : mPrefix(prefix) {
        testnet::ownNetwork();
    }
    void SetUp() override {
#ifndef VFRAME_SIM_PATH
        GTEST_SKIP() << "the simulator is not part of this build";
#endif
        std::string tmpl = "/tmp/" + mPrefix + "-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        mDisk = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        if (!mDisk.empty())
            std::filesystem::remove_all(mDisk, ec);
    }
    std::string mDisk;

private:
    std::string mPrefix;
};

// The whole text of a file; empty when it cannot be read.
inline std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Dirty polls every 50 ms instead of every 30 s, for a test that waits for
// a save.
inline std::vector<std::pair<std::string, std::string>> fastNvPolls() {
    return {{"VFRAME_NV_POLL_MS", "50"}};
}

// How long a start-up may take: with several sanitized simulators to a core
// it takes minutes. A bound that only catches a hang, never a timing check.
constexpr int kStartUpMs = 180000;

// How long work the field task paces (a delay counted in fields, a job the
// field pass moves on) may take: with several sanitized simulators to a
// core the field task runs far behind the clock. Only catches a hang.
constexpr int kFieldPacedMs = 150000;

// Started and fully operational within ms; what it printed when not.
inline testing::AssertionResult operational(FrameSim& sim, int ms = kStartUpMs) {
    if (!sim.started())
        return testing::AssertionFailure() << "the simulator did not start";
    if (!sim.waitFor("SWITCHER FULLY OPERATIONAL\n", 0, ms))
        return testing::AssertionFailure() << sim.out();
    return testing::AssertionSuccess();
}

// The start-up loaded every stored file and turned non-volatile saves on,
// within ms. Under load that comes long after "operational"; until then a
// changed value is not written, and a boot load may still replace it.
inline testing::AssertionResult savesEnabled(FrameSim& sim, int ms = kStartUpMs) {
    if (!sim.waitFor("NON VOLATILE SAVES ENABLED\n", 0, ms))
        return testing::AssertionFailure() << sim.out();
    return testing::AssertionSuccess();
}

// Every M/E board of the frame (slots 2 to 5 and the controller's 25)
// reported quick-started within ms; what the simulator printed when not.
inline testing::AssertionResult meBoardsQuickStarted(FrameSim& sim, int ms = kStartUpMs) {
    for (int slot : {2, 3, 4, 5, 25})
        if (!sim.waitFor(
                "---Mix Effects in slot " + std::to_string(slot) + " quickstarted successfully\n",
                0, ms))
            return testing::AssertionFailure() << "slot " << slot << "\n" << sim.out();
    return testing::AssertionSuccess();
}

// Suite 1's file of macro number.
inline std::filesystem::path macroFile(const std::string& disk, int number) {
    char name[32];
    std::snprintf(name, sizeof name, "macro%03d.nva", number);
    return std::filesystem::path(disk) / "V_FRAME" / "boot1" / "NV" / "suite1" / "macros" / name;
}

// Connects the panel to the frame's panel port under the name; the port the
// frame gave it, 0 when it answered nothing.
inline uint16_t connectPanel(paneltest::Panel& panel, FrameSim& sim, const std::string& name) {
    EXPECT_TRUE(panel.sync(5000)) << sim.out();
    EXPECT_TRUE(panel.send(5000, paneltest::connectMsg(1, panel.port(), name)));
    auto reply = panel.receive();
    if (!reply || reply->size() < 16)
        return 0;
    const uint16_t port = static_cast<uint16_t>(paneltest::rd16(*reply, 14));
    EXPECT_TRUE(panel.sync(port));
    EXPECT_TRUE(panel.send(port, paneltest::connectMsg(3, port, name)));
    return port;
}

// Connects the panel under the name and sends it the subscriptions; the
// port the frame gave it, 0 when the panel has no socket or the frame
// answered nothing.
inline uint16_t connectSubscribed(paneltest::Panel& panel, FrameSim& sim, const std::string& name,
                                  const std::vector<paneltest::Bytes>& subscriptions) {
    EXPECT_TRUE(panel.ok());
    const uint16_t port = panel.ok() ? connectPanel(panel, sim, name) : 0;
    if (port == 0)
        return 0;
    for (const paneltest::Bytes& s : subscriptions) {
        EXPECT_TRUE(panel.send(port, s));
    }
    return port;
}

// Waits until done() holds, taking the simulator's output meanwhile; whether
// it came to hold within ms.
template <class Done>
bool waitUntil(FrameSim& sim, Done done, int ms = 30000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < end)
        sim.takeOutput(100);
    return done();
}

// Receives the panel's issues until, taken together, they hold every text.
inline bool seeIssues(paneltest::Panel& panel, FrameSim& sim, const std::vector<std::string>& texts,
                      int ms = 30000) {
    paneltest::IssueLog issued;
    return issued.seenAll(panel, texts, 0, ms, [&] { sim.takeOutput(); });
}

// A whole-program test with one panel on the frame: what the frame issues
// it is kept in mIssued, and the waits look for what a step asks behind the
// mark taken before the step.
class FrameSimPanelDiskTest : public FrameSimDiskTest {
protected:
    using Bytes = paneltest::Bytes;

    // Waits until the frame is fully operational, within ms, and connects
    // the panel under the name.
    void startAndConnect(FrameSim& sim, const std::string& name, int ms = kStartUpMs) {
        ASSERT_TRUE(operational(sim, ms));
        ASSERT_TRUE(mPanel->ok());
        mPort = connectPanel(*mPanel, sim, name);
        ASSERT_NE(mPort, 0) << sim.out();
        // The frame gives up a panel it has not heard for 30 s: while the
        // test works on the console the panel still says it is there.
        sim.whileWaiting([this] { mPanel->keepAlive(); });
    }

    void send(const Bytes& msg) { ASSERT_TRUE(mPanel->send(mPort, msg)); }

    // Where what shows in what the frame issued from `from` on, receiving
    // more until it does; npos after ms (mWaitMs when not given).
    size_t seen(FrameSim& sim, const Bytes& what, size_t from = 0, int ms = -1) {
        return mIssued.seen(*mPanel, what, from, ms < 0 ? mWaitMs : ms, [&] { sim.takeOutput(); });
    }
    size_t seenText(FrameSim& sim, const std::string& text, size_t from = 0) {
        return seen(sim, Bytes(text.begin(), text.end()), from);
    }

    // Sets the internal DPM share of the panel's suite (suite 1) to n and
    // waits until the frame has granted it. The frame shares its pools out
    // on its first field pass, which on a loaded machine may come well after
    // "SWITCHER FULLY OPERATIONAL": an effects send asked for before that
    // finds no DPM in the share and is refused.
    void setTEPoolSize(FrameSim& sim, unsigned n) {
        constexpr unsigned kEIDSuiteSetTEPoolSize = 1205;
        constexpr unsigned kPoolIDPMAcquiredSuite1 = 6049;
        constexpr unsigned kTypeUInt16 = 2;
        constexpr unsigned long kSysStateDid = 0x01000001ul;
        // A request of its own, so the test's subscriptions stay.
        constexpr unsigned kShareRqst = 0x0301;
        const unsigned long resourceMgr =
            CDeviceID(static_cast<eSystemComponents>(7), kSuite1, static_cast<eCopySwapObjID>(0))
                .getID();
        const size_t mark = mIssued.size();
        send(paneltest::subscribeMsg(3, kShareRqst, 0x0001,
                                     {{kPoolIDPMAcquiredSuite1, 0, kSysStateDid}}));
        send(paneltest::eventMsg(
            resourceMgr, kEIDSuiteSetTEPoolSize,
            {static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n & 0xFF)}));
        const Bytes granted =
            paneltest::issue16(kPoolIDPMAcquiredSuite1, kSysStateDid, kTypeUInt16, n);
        ASSERT_NE(seen(sim, granted, mark, kFieldPacedMs), std::string::npos)
            << mIssued.hex(mark) << sim.out();
    }

    // Waits until done() holds, keeping the panel's link served and the
    // simulator's output taken.
    template <class Done>
    bool served(FrameSim& sim, Done done, int ms = 30000) {
        return mIssued.until(
            *mPanel, done, ms, [&] { sim.takeOutput(); }, 50);
    }
    // Between the steps of a wait on another peer: the panel's link stays
    // acknowledged (the frame gives up a panel that leaves its data
    // unacknowledged) and the simulator's output is taken.
    void keepServed(FrameSim& sim) {
        mIssued.takePending(*mPanel);
        sim.takeOutput();
    }
    // As savesEnabled, keeping the panel's link served meanwhile.
    void waitForSaves(FrameSim& sim) {
        ASSERT_TRUE(served(
            sim,
            [&] { return sim.out().find("NON VOLATILE SAVES ENABLED\n") != std::string::npos; },
            kStartUpMs))
            << sim.out();
    }
    bool waitForFile(FrameSim& sim, const std::filesystem::path& file, bool present) {
        return served(sim, [&] { return std::filesystem::exists(file) == present; });
    }

    // A fresh panel, as after a restart of the frame.
    void newPanel() {
        mPanel = std::make_unique<paneltest::Panel>();
        mIssued.clear();
    }

    std::unique_ptr<paneltest::Panel> mPanel = std::make_unique<paneltest::Panel>();
    uint16_t mPort = 0;
    paneltest::IssueLog mIssued;
    // How long a wait for an issue takes at most.
    int mWaitMs = 30000;
};

// Shows the branch the console stands in and picks the entry of that name
// by its number; a menu that changed meanwhile is listed and tried again.
inline bool selectEntry(FrameSim& sim, const std::string& name) {
    const std::regex entry(" \\[([0-9A-Z]+)\\] " + name + " ");
    // Entries are added while start-up runs on.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        size_t mark = sim.out().size();
        sim.send("");
        if (!sim.waitFor("> ", mark, 5000))
            return false;
        std::smatch m;
        const std::string listed = sim.out().substr(mark);
        if (!std::regex_search(listed, m, entry)) {
            sim.waitFor("The menu has changed", mark, 500);
            continue;
        }
        mark = sim.out().size();
        sim.send(m[1].str());
        // The next listing or the action's own prompt.
        if (!sim.waitFor("> ", mark, 5000))
            return false;
        if (!sim.waitFor("The menu has changed", mark, 100))
            return true;
    }
    return false;
}

// Back to the top of the console menu.
inline bool toTop(FrameSim& sim) {
    for (int tries = 0; tries < 10; ++tries) {
        const size_t mark = sim.out().size();
        sim.send("x");
        if (sim.waitFor("You are at the top level of the menu\n", mark, 1000))
            return true;
    }
    return false;
}

// Runs the entry of the branch the console stands in with the arguments on
// its command line; what it printed up to the next prompt. With `until`,
// what it printed once a line holding that text is whole (10 s at most).
inline std::string runEntry(FrameSim& sim, const std::string& name, const std::string& args,
                            const std::string& until = "") {
    const std::regex entry(" \\[([0-9A-Z]+)\\] " + name + " ");
    for (int tries = 0; tries < 20; ++tries) {
        size_t mark = sim.out().size();
        sim.send("");
        if (!sim.waitFor("> ", mark, 5000))
            return "";
        std::smatch m;
        const std::string listed = sim.out().substr(mark);
        if (!std::regex_search(listed, m, entry))
            continue;
        mark = sim.out().size();
        sim.send(m[1].str() + " " + args);
        sim.waitFor("\n", mark, 5000);
        if (!until.empty() && sim.waitFor(until, mark, 10000))
            sim.waitFor("\n", sim.out().find(until, mark), 5000);
        sim.takeOutput(300);
        return sim.out().substr(mark);
    }
    return "";
}

// The 32-bit register at a byte offset of an FPGA's window, through the
// LongPeek tool of its console branch (the console stands in it), as eight
// hex digits; "none: " and what showed else.
inline std::string peekLong(FrameSim& sim, unsigned offset) {
    char args[16];
    std::snprintf(args, sizeof args, "%x", offset);
    static const std::regex value("[0-9A-F]{8}  ([0-9a-f]{8})\n");
    std::smatch m;
    std::string shown = runEntry(sim, "LongPeek", args);
    // A loaded console may print the value after runEntry stopped reading.
    if (!shown.empty()) {
        const size_t from = sim.out().size() - shown.size();
        waitUntil(
            sim,
            [&] {
                shown = sim.out().substr(from);
                return std::regex_search(shown, m, value);
            },
            10000);
    }
    // The single peek waits for a key: X ends it.
    const size_t mark = sim.out().size();
    sim.send("x");
    sim.waitFor("> ", mark, 5000);
    return std::regex_search(shown, m, value) ? m[1].str() : "none: " + shown;
}

// Every word of the main crosspoint image, by chip output, paged through with
// XptMap's Block Peek.
inline std::map<unsigned, unsigned> xptImage(FrameSim& sim, std::string& shown) {
    std::map<unsigned, unsigned> words;
    if (!framesim::toTop(sim) || !framesim::selectEntry(sim, "Controller"))
        return words;
    size_t mark = sim.out().size();
    if (!framesim::selectEntry(sim, "XptMap") || !sim.waitFor("[3] Block Peek", mark, 5000)) {
        shown = sim.out().substr(mark);
        return words;
    }
    mark = sim.out().size();
    sim.send("3");
    if (!sim.waitFor("to peek (hex)", mark, 5000))
        return words;
    mark = sim.out().size();
    sim.send("0");
    const size_t start = mark;
    for (int page = 0; page < 3; ++page) {
        if (!sim.waitFor("NextBlock  [X] Exit", mark, 5000))
            break;
        mark = sim.out().size();
        sim.send(page < 2 ? "n" : "x");
    }
    sim.waitFor("XptMap", mark, 5000);
    sim.send("x");
    shown = sim.out().substr(start);
    std::istringstream lines(shown);
    static const std::regex line("^([0-9A-F]{8}) ((?:[0-9A-F]{4} +)+)");
    std::string text;
    long base = -1;
    while (std::getline(lines, text)) {
        std::smatch m;
        if (!std::regex_search(text, m, line))
            continue;
        const long address = std::stol(m[1].str(), nullptr, 16);
        if (base < 0)
            base = address;
        std::istringstream cells(m[2].str());
        std::string cell;
        for (unsigned k = 0; cells >> cell; ++k)
            words[static_cast<unsigned>((address - base) / 2 + k)] =
                static_cast<unsigned>(std::stoul(cell, nullptr, 16));
    }
    return words;
}

// To an FPGA's branch of ME1's board.
inline bool toMEFpga(FrameSim& sim, const char* fpga) {
    return toTop(sim) && selectEntry(sim, "ME") && selectEntry(sim, "MEA 1&2") &&
           selectEntry(sim, fpga);
}

// Waits (taking the panel's issues) until the register shows the value.
inline bool registerShows(FrameSim& sim, const char* fpga, unsigned offset,
                          const std::string& value) {
    for (int tries = 0; tries < 20; ++tries) {
        if (!toMEFpga(sim, fpga))
            return false;
        if (peekLong(sim, offset) == value)
            return true;
        sim.takeOutput(100);
    }
    return false;
}

// Types a reply and waits, within ms, for what it shows.
inline bool step(FrameSim& sim, const std::string& typed, const std::string& shown,
                 int ms = 10000) {
    const size_t from = sim.out().size();
    sim.send(typed);
    return sim.waitFor(shown, from, ms);
}

// From anywhere in the console menu to the resource manager's feature
// tests of suite 1 or 2.
inline bool openFeatureTests(FrameSim& sim, int suite) {
    if (!toTop(sim) || !selectEntry(sim, "Debug"))
        return false;
    const size_t mark = sim.out().size();
    if (!selectEntry(sim, "Feature Tests") || !sim.waitFor("Which Suite? (1, 2) ", mark, 10000))
        return false;
    const std::string digit = std::to_string(suite);
    return step(sim, digit, "\nSysResourceMgr Feature Tests  Suite " + digit + "\n");
}

}  // namespace framesim
