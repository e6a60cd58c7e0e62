// A frame for the tally tests: M/E slots, outputs and relays in memory,
// and a record of what the tally told the frame.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tally/EthernetTallyFrameIF.h"
#include "tally/TallyFrameIF.h"

namespace talltest {

// Stands in for the frame by answering the tally's reads from public arrays that a test fills, and
// by keeping what the tally writes back where the test can check it. A test normally calls hold()
// to put an M/E in a slot and then onAir() to give one of its buses a source. Slot, bus and suite
// numbers index the arrays unchecked, while output and relay numbers are range-checked.
class FakeTallyFrame : public CTallyFrameIF {
public:
    bool present[9] = {};
    CTallyMEState me[9];
    CTallyOutputState outputs[98];
    // The acquisition map's own answer, which the frame reads apart from
    // the M/E a slot holds.
    bool acquired[9] = {true, true, true, true, true, true, true, true, true};
    bool multisuites = true;
    bool relays[121] = {};
    bool buses[9][18] = {};
    std::vector<std::pair<int, bool>> onAirCalls[2];

    // Slot s holds logical M/E l of a suite, bus b on air on every program
    // output with source src.
    void hold(int slot, int logical, int suite = 0) {
        // Only presence and identity are set here, so sources and on-air flags already in the slot
        // survive a second hold().
        present[slot] = true;
        me[slot].logical = logical;
        me[slot].suite = static_cast<SuiteIDType>(suite);
        me[slot].hardwarePresent = true;
    }
    void onAir(int slot, int bus, unsigned short source) {
        me[slot].source[bus] = source;
        for (auto& row : me[slot].onAir)
            row[bus] = true;
    }

    bool readME(int slot, CTallyMEState& state) override {
        // An empty slot leaves the caller's state untouched. The acquired flag plays no part here,
        // so a slot can be readable yet not be found by physicalSlotOf().
        if (!present[slot])
            return false;
        state = me[slot];
        return true;
    }
    int physicalSlotOf(SuiteIDType suite, int logical) override {
        // The lowest matching slot wins if two hold the same suite and logical M/E.
        for (int s = 0; s < 9; ++s)
            if (present[s] && acquired[s] && me[s].suite == suite && me[s].logical == logical)
                return s;
        return -1;
    }
    bool isMultisuites() override { return multisuites; }
    void readOutput(unsigned short n, CTallyOutputState& state) override {
        state = n < 98 ? outputs[n] : CTallyOutputState();
    }
    void setSourceOnAir(unsigned short source, bool on, SuiteIDType suite) override {
        // Calls are appended in order, repeats included, so a test can check both sequence and
        // count.
        onAirCalls[static_cast<int>(suite)].push_back({source, on});
    }
    void setBusOnAir(int slot, int bus, bool on) override { buses[slot][bus] = on; }
    bool isBusOnAir(int slot, int bus) override { return buses[slot][bus]; }
    void setRelay(unsigned relay, bool closed) override {
        if (relay < 121)
            relays[relay] = closed;
    }
    void clearRelays(unsigned board) override {
        // Relays count from 1, 24 to a board: board 2 clears 25 to 48 and board 5 clears 97 to
        // 120. Board 6 would start at 121, so the loop does nothing.
        for (unsigned r = 24 * (board - 1) + 1; r <= 24 * board && r < 121; ++r)
            relays[r] = false;
    }
};

class FakeETallyFrame : public CETallyFrameIF {
public:
    std::string names[2] = {"Studio A", "Studio B"};
    std::string engNames[406];
    std::string logicalPanel[2][810];
    unsigned long engChanges = 0;
    unsigned long logicalChanges[2] = {0, 0};
    unsigned long allocationChanges[2] = {0, 0};
    bool engHeld = false;
    bool logicalHeld[2] = {false, false};
    int engLocks = 0;

    std::string suiteName(int s) override { return s == 0 || s == 1 ? names[s] : ""; }
    bool suiteAllocationChanged(int s, unsigned long& count) override {
        // The caller passes the count it last saw. A change is reported once, because the count is
        // then brought up to date.
        if (s < 0 || s > 1 || count == allocationChanges[s])
            return false;
        count = allocationChanges[s];
        return true;
    }
    std::string modelName() override { return "Frame"; }
    std::string systemVersion() override { return "9.9"; }
    std::string manufacturer() override { return "Maker"; }
    unsigned long engListChanges() override { return engChanges; }
    bool tryLockEngList() override {
        if (engHeld)
            return false;
        // Counts successful locks only; unlocking never lowers it, so it is a running total and
        // not a depth.
        ++engLocks;
        return true;
    }
    void unlockEngList() override {}
    void readEngSource(int n, CETallyEngSource& s) override {
        s = CETallyEngSource();
        s.configurable = n <= 300;
        s.videoXpt = static_cast<unsigned short>(n <= 300 ? n : 0);
        // An unnamed source gets a default from its number, such as Src7 for 7.
        s.name = engNames[n].empty() ? "Src" + std::to_string(n) : engNames[n];
    }
    unsigned long logicalListChanges(int s) override { return logicalChanges[s]; }
    bool tryLockLogicalList(int s) override { return !logicalHeld[s]; }
    void unlockLogicalList(int) override {}
    void readLogicalSource(int s, int n, CETallyLogicalSource& src) override {
        src = CETallyLogicalSource();
        src.configurable = n <= 700;
        // Sources 301 to 700 are configurable but have video 0.
        src.video = static_cast<unsigned short>(n <= 300 ? n : 0);
        src.panel = logicalPanel[s][n];
    }
    // Outputs given here read as given; the others: 1 to 4 mapped.
    std::map<int, CETallyOutputItem> givenOutputs;
    void readOutput(int n, CETallyOutputItem& out) override {
        // A given entry replaces the defaults entirely, including its mapped flag.
        if (auto given = givenOutputs.find(n); given != givenOutputs.end()) {
            out = given->second;
            return;
        }
        out = CETallyOutputItem();
        out.mapped = n <= 4;
        out.name = "Out" + std::to_string(n);
        out.logicalSource = n;
    }
    void setEngSourceName(int n, const std::string& name) override {
        engNames[n] = name;
        // The count rises even when the name is unchanged.
        ++engChanges;
    }
    int engSourceOfLogical(int, int n) override { return n <= 300 ? n : 0; }
    void setLogicalNames(int s, int n, const std::string* panel, const std::string*,
                         const std::string*) override {
        // A null panel name keeps the stored one, yet the suite's change count still rises.
        if (panel)
            logicalPanel[s][n] = *panel;
        ++logicalChanges[s];
    }
};

}  // namespace talltest
