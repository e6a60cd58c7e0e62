// Whole-program test of a suite's source rules: a fresh frame writes its
// source rules file with every rule item at "no rule" and the six named
// patterns; a panel's change of one source's rules reaches the file and is
// still there, loaded, after a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace source_rules_road_test {

using namespace paneltest;
using framesim::FrameSim;
using framesim::readText;
namespace fs = std::filesystem;

namespace {

constexpr unsigned kListSourceRules = 26;

unsigned long rulesDid() {
    return CDeviceID(static_cast<eSourceRulesObjectType>(0)).getID();
}

// Set list (token 32), modify (action 2) of source's item of rule list t:
// the source and the six keyers' rules.
Bytes modifyRulesMsg(unsigned t, unsigned source, std::initializer_list<unsigned> rules) {
    Bytes record;
    put16(record, source);
    for (unsigned r : rules)
        put16(record, r);
    Bytes body;
    put16(body, kListSourceRules);
    put16(body, t + 1);
    put32(body, rulesDid());
    put32(body, 0);
    put16(body, 2);
    put16(body, static_cast<unsigned>(record.size()));
    body.insert(body.end(), record.begin(), record.end());
    return cpi(32, body);
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class FrameSimSourceRules : public framesim::FrameSimPanelDiskTest {
protected:
    fs::path rulesFile() const {
        return fs::path(mDisk) / "V_FRAME" / "boot1" / "NV" / "SrcRls.nva";
    }
    bool fileHolds(FrameSim& sim, const std::string& text) {
        return served(
            sim, [&] { return readText(rulesFile()).find(text) != std::string::npos; }, 60000);
    }
};

TEST_F(FrameSimSourceRules, AFreshFileHoldsNoRulesAndAChangeSurvivesARestart) {
    {
        FrameSim sim(mDisk, {}, framesim::fastNvPolls());
        ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "RulesPanel"));
        ASSERT_NO_FATAL_FAILURE(waitForSaves(sim));
        ASSERT_TRUE(fileHolds(sim, "patt 6")) << sim.out();
        const std::string fresh = readText(rulesFile());
        EXPECT_EQ(count(fresh, "<rules>2730</rules>"), 10u * 809u + 6u);
        for (int p = 1; p <= 6; ++p)
            EXPECT_EQ(count(fresh, "<pattName>patt " + std::to_string(p) + "</pattName>"), 1u);
        // Source 12 of M/E 3's second partition drops key 1.
        send(modifyRulesMsg(7, 12, {0, 2, 2, 2, 2, 2}));
        ASSERT_TRUE(fileHolds(sim, "<rules>2728</rules>")) << sim.out();
        EXPECT_EQ(count(readText(rulesFile()), "<rules>2730</rules>"), 10u * 809u + 5u);
        EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    }
    FrameSim sim(mDisk, {}, framesim::fastNvPolls());
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "RulesPanel"));
    ASSERT_NO_FATAL_FAILURE(waitForSaves(sim));
    // A second change is saved with the first one, which came back from
    // the file.
    send(modifyRulesMsg(0, 1, {2, 2, 2, 2, 2, 1}));
    ASSERT_TRUE(fileHolds(sim, "<rules>1706</rules>")) << sim.out();
    const std::string text = readText(rulesFile());
    EXPECT_EQ(count(text, "<rules>2728</rules>"), 1u) << text.substr(0, 2000);
    EXPECT_EQ(count(text, "<rules>2730</rules>"), 10u * 809u + 4u);
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace source_rules_road_test
