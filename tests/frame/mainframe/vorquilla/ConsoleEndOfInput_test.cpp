// The console of a started simulator: its standard input closed at each kind
// of prompt ends the reading there, as at the top of the menu, with no prompt
// or page printed over and over; and the "Debug" branch and the image store
// board's start-up lines as the console prints them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"

namespace console_end_of_input_test {

namespace {

using framesim::FrameSim;
using framesim::selectEntry;
using framesim::step;
using framesim::toTop;

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Takes the output until it holds text behind mark; false once more than
// limit bytes came without it (a console printing in a loop) or after ms.
bool printedWithin(FrameSim& sim, const std::string& text, size_t mark, size_t limit, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (sim.out().find(text, mark) == std::string::npos) {
        if (sim.out().size() - mark > limit || std::chrono::steady_clock::now() > end)
            return false;
        sim.takeOutput(10);
    }
    return true;
}

struct PromptCase {
    const char* name;
    // From the top of the menu to the prompt the input is closed at.
    bool (*reach)(FrameSim& sim);
    // What the console prints last once the input has ended there: the
    // prompt of the branch the handler returns to; empty when the loop
    // stops at once.
    const char* last;
    // A prompt or page heading that must not come back over and over.
    const char* repeated;
};

bool topMenu(FrameSim& sim) {
    return toTop(sim);
}
bool subMenu(FrameSim& sim) {
    return toTop(sim) && selectEntry(sim, "Debug");
}
bool featurePage(FrameSim& sim) {
    return framesim::openFeatureTests(sim, 1) && sim.waitFor("Select Feature> ", 0, 10000);
}
// The system container's page asks for a pid number.
bool numberPrompt(FrameSim& sim) {
    return framesim::openFeatureTests(sim, 1) && step(sim, "19", "Select> ") &&
           step(sim, "9", "Enter Pid> ");
}
// The GPI inputs' hexadecimal word.
bool textPrompt(FrameSim& sim) {
    return subMenu(sim) && selectEntry(sim, "GPI Inputs") &&
           sim.waitFor("Closed GPI inputs (hex word)> ", 0, 10000);
}

// The ramp test's single keys.
bool keyPrompt(FrameSim& sim) {
    if (!subMenu(sim) || !selectEntry(sim, "Transition"))
        return false;
    // Its prompt is no "> " line: the entry is picked by hand.
    size_t mark = sim.out().size();
    sim.send("");
    std::smatch m;
    static const std::regex entry(" \\[([0-9]+)\\] T1 Mod ");
    if (!sim.waitFor("Transition> ", mark, 5000))
        return false;
    const std::string listed = sim.out().substr(mark);
    if (!std::regex_search(listed, m, entry))
        return false;
    return step(sim, m[1].str(), "Select Test");
}

const PromptCase kCases[] = {
    {"TopMenu", &topMenu, "", "\n> "},
    {"SubMenu", &subMenu, "", "Debug> "},
    {"FeatureTestPage", &featurePage, "Debug> ", "Select Feature> "},
    {"NumberPrompt", &numberPrompt, "Debug> ", "Select> "},
    {"TextPrompt", &textPrompt, "Debug> ", "Closed GPI inputs"},
    {"KeyPrompt", &keyPrompt, "Transition> ", "Select Test"},
};

// Each case runs in a process of its own, as every whole-program test.
class FrameSimConsoleEndOfInput : public framesim::FrameSimPanelDiskTest {
protected:
    void endInputAt(const PromptCase& c);
};

void FrameSimConsoleEndOfInput::endInputAt(const PromptCase& c) {
    SCOPED_TRACE(c.name);
    FrameSim sim(mDisk, {});
    ASSERT_TRUE(framesim::operational(sim)) << sim.out();
    ASSERT_TRUE(c.reach(sim)) << sim.out();

    const size_t mark = sim.out().size();
    sim.closeInput();
    if (*c.last != '\0') {
        ASSERT_TRUE(printedWithin(sim, c.last, mark, 64u * 1024u, 60000))
            << sim.out().substr(mark, 4000);
    }
    // Still running, and reached over the network after the input ended; the
    // frame's line on the new connection comes without a flood before it.
    ASSERT_TRUE(mPanel->ok());
    EXPECT_NE(framesim::connectPanel(*mPanel, sim, "EndOfInput"), 0) << sim.out().substr(mark, 4000);
    EXPECT_TRUE(printedWithin(sim, "New connection for EndOfInput", mark, 64u * 1024u, 60000))
        << sim.out().substr(mark, 4000);
    EXPECT_TRUE(sim.alive());
    const std::string after = sim.out().substr(mark);
    EXPECT_LE(count(after, c.repeated), 1u) << after.substr(0, 4000);
    EXPECT_LT(after.size(), 64u * 1024u) << after.substr(0, 4000);
    if (*c.last != '\0') {
        // The console's last words: no listing and no prompt follow them.
        const std::string tail = after.substr(after.find(c.last) + std::strlen(c.last));
        EXPECT_EQ(tail.find(" [x] Exit"), std::string::npos) << tail.substr(0, 4000);
        EXPECT_EQ(std::regex_search(tail, std::regex("[A-Za-z)]> ")), false) << tail.substr(0, 4000);
    }
}

TEST_F(FrameSimConsoleEndOfInput, AtTheTopMenu) {
    endInputAt(kCases[0]);
}
TEST_F(FrameSimConsoleEndOfInput, InASubMenu) {
    endInputAt(kCases[1]);
}
TEST_F(FrameSimConsoleEndOfInput, OnAFeatureTestPage) {
    endInputAt(kCases[2]);
}
TEST_F(FrameSimConsoleEndOfInput, AtANumberPrompt) {
    endInputAt(kCases[3]);
}
TEST_F(FrameSimConsoleEndOfInput, AtATextPrompt) {
    endInputAt(kCases[4]);
}
TEST_F(FrameSimConsoleEndOfInput, AtASingleKeyPrompt) {
    endInputAt(kCases[5]);
}

using FrameSimConsoleText = framesim::FrameSimDiskTest;

// Where each entry stands in the listing of the branch: its number, or -1.
int place(const std::string& listing, const std::string& name) {
    std::smatch m;
    const std::regex entry(" \\[([0-9]+)\\] " + name + " ");
    return std::regex_search(listing, m, entry) ? std::stoi(m[1].str()) : -1;
}

TEST_F(FrameSimConsoleText, DebugBranchKeepsTheFramesEntriesTogetherAndImageStoreAddressesReadAsQuads) {
    FrameSim sim(mDisk, {});
    ASSERT_TRUE(framesim::operational(sim)) << sim.out();
    // The board's addresses in network order, first octet first.
    EXPECT_TRUE(sim.waitFor(">>> Image Store board IP 1: 192.168.1.10, Subnet Mask: 255.255.255.0, "
                            "Gateway Address: 192.168.1.1\n",
                            0, framesim::kStartUpMs))
        << sim.out();
    EXPECT_TRUE(sim.waitFor(">>> Image Store board IP 2: 192.168.1.11, Subnet Mask: 255.255.255.0, "
                            "Gateway Address: 192.168.1.1\n",
                            0, 10000))
        << sim.out();

    ASSERT_TRUE(toTop(sim)) << sim.out();
    ASSERT_TRUE(selectEntry(sim, "Debug")) << sim.out();
    const size_t mark = sim.out().size();
    sim.send("");
    ASSERT_TRUE(sim.waitFor("Debug> ", mark, 10000)) << sim.out();
    const std::string listing = sim.out().substr(mark);

    const std::vector<std::string> frames = {"Field Timing", "CPL Msg Timing", "Display Re-entries",
                                             "DebugNetwork", "DebugStillStore"};
    const int first = place(listing, frames[0]);
    ASSERT_GT(first, 0) << listing;
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(place(listing, frames[i]), first + static_cast<int>(i)) << frames[i] << "\n"
                                                                          << listing;
    const int last = first + static_cast<int>(frames.size()) - 1;
    for (const char* own : {"EfxSend Delay", "GPI Inputs"})
        EXPECT_GT(place(listing, own), last) << own << "\n" << listing;
}

}  // namespace

}  // namespace console_end_of_input_test
