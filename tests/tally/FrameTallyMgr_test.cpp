// The per-field tally over a test frame: on-air sources and relays follow
// the suite's PGM M/E, the calculators' strategies, the output blocks and
// the aux tributary table, and the "TallyMgr" section.
#include "tally/FrameTallyMgr.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "config/SerialBusDevice.h"
#include "config/SerialPortParams.h"
#include "core/FrameMsg.h"
#include "fileops/xml/FileHeaderInfoXML.h"
#include "fileops/xml/FileOpsFlags.h"
#include "fileops/xml/FileTypes.h"
#include "fileops/xml/XmlNode.h"
#include "fileops/xml/XmlTestDoc.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "tally/EthernetTallyMgr.h"
#include "tally/FakeTallyFrame.h"
#include "tally/FrameTallyBlocks.h"
#include "tally/FrameTallyCalc.h"
#include "tally/FrameTallyME.h"

namespace frame_tally_mgr_test {

namespace {

using talltest::FakeTallyFrame;

// Logical M/E number given to hold(). For suite 0 the M/E block shows it as 16 in byte 42, as a
// test below checks.
constexpr int kPgm = 3;
constexpr int kMECT = 4;  // the slot that holds PGM

// The manager gets pointers to the map and the frame and is declared after them, so it is
// destroyed first, while both still exist. This fixture passes no Ethernet frame and -1 as the
// last argument; the save tests pass a fake one and 0 to reach the Ethernet side.
class FrameTallyMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        mFrame.hold(kMECT, kPgm);
        mTally = std::make_unique<CFrameTallyMgr>(
            CDeviceID(static_cast<eTallyCalcID>(0), CInstanceID(0)), &mMap, mFlags, &mFrame,
            nullptr, -1);
    }
    // Counts the reports in one suite's log rather than reading the current state, so a test can
    // tell one report per change from a repeat in each field.
    int countCalls(int suite, int source, bool on) const {
        int n = 0;
        for (const auto& call : mFrame.onAirCalls[suite])
            n += call.first == source && call.second == on;
        return n;
    }

    ObjMap mMap;
    CFileOpsFlags mFlags;
    FakeTallyFrame mFrame;
    std::unique_ptr<CFrameTallyMgr> mTally;
};

// Each state is calculated twice: the first field has to report the change and the second has to
// stay silent, so an exact count of 1 fails on a missed report as well as on a repeated one.
TEST_F(FrameTallyMgrTest, ACutReachesTheSourcesAndRelaysOncePerChange) {
    mFrame.onAir(kMECT, kTallyBkgdA, 30);
    mTally->tallyCalcEF();
    mTally->tallyCalcEF();
    EXPECT_EQ(countCalls(0, 30, true), 1);
    EXPECT_TRUE(mTally->isSourceOnAir(30));
    // Relay n of block b sits at index 24 * b + 1 + n with n from 0, so index 30 is block 1, n 5.
    // No relay was set up here, so the check rests on the block's initial source numbers.
    EXPECT_TRUE(mFrame.relays[30]) << "relay 6 of block 1";
    EXPECT_FALSE(mFrame.relays[31]);
    EXPECT_TRUE(mFrame.buses[kMECT][kTallyBkgdA]);

    // Cut away: source 31 now on bus A.
    mFrame.me[kMECT].source[kTallyBkgdA] = 31;
    mTally->tallyCalcEF();
    mTally->tallyCalcEF();
    EXPECT_EQ(countCalls(0, 30, false), 1);
    EXPECT_EQ(countCalls(0, 30, true), 1);
    EXPECT_EQ(countCalls(0, 31, true), 1);
    EXPECT_FALSE(mFrame.relays[30]);
    EXPECT_TRUE(mFrame.relays[31]);
    EXPECT_TRUE(mFrame.onAirCalls[1].empty());
}

// The chain is PGM bus A, then ME1's output point, then source 12. Both the re-entry point and the
// source behind it have to count as on air, so the calculation must go on through slot 0.
TEST_F(FrameTallyMgrTest, AReentryIsFollowedAndLosingTheMEReportsEverySourceOff) {
    // PGM's bus A takes ME1's program output; ME1 on slot 0 has source 12.
    mFrame.hold(0, 0);
    mFrame.onAir(0, kTallyBkgdA, 12);
    mFrame.onAir(kMECT, kTallyBkgdA, static_cast<unsigned short>(tallypt::meOutput(0, 0)));
    mTally->tallyCalcEF();
    EXPECT_TRUE(mTally->isSourceOnAir(12));
    EXPECT_TRUE(mTally->isSourceOnAir(tallypt::meOutput(0, 0)));

    // Only PGM's slot goes away; ME1 and its source 12 stay as they were. With nothing leading
    // from PGM to slot 0 any more, source 12 has to be reported off instead of keeping its last
    // state.
    mFrame.present[kMECT] = false;
    mTally->tallyCalcEF();
    EXPECT_EQ(countCalls(0, 12, false), 1);
    EXPECT_FALSE(mTally->isSourceOnAir(12));
}

// One calculator is switched between strategies over an unchanged frame, so the differences in its
// list come from the settings alone. The steps build on each other: the bus-iso list is the one
// that is later frozen.
TEST_F(FrameTallyMgrTest, CalculatorStrategiesWatchWhatTheyAreSetTo) {
    // ME1 on slot 0: bus A source 40 on air, bus B source 41 next, bus C
    // selects PGM's output whose bus A has 42.
    mFrame.hold(0, 0);
    mFrame.onAir(0, kTallyBkgdA, 40);
    mFrame.me[0].source[kTallyBkgdA + 1] = 41;
    for (auto& row : mFrame.me[0].lookAhead)
        row[kTallyBkgdA + 1] = true;
    mFrame.me[0].source[kTallyBkgdA + 2] = static_cast<unsigned short>(tallypt::meOutput(kMECT, 0));
    mFrame.onAir(kMECT, kTallyBkgdA, 42);

    CFrameTallyCalc& calc = *mTally->getCalc(2);
    calc.setCalcOn(true);
    calc.setCalcLevel(CFrameTallyCalc::kLevelLookAhead, 0);
    calc.setCurrentCalculator(CFrameTallyCalc::kLookAhead);
    calc.setMELookAheadTrib(0, 0);
    mTally->tallyCalcEF();
    EXPECT_TRUE(calc.getContributorList().has(41));
    EXPECT_FALSE(calc.getContributorList().has(40));

    calc.setCurrentCalculator(CFrameTallyCalc::kBusIso);
    calc.setCalcLevel(CFrameTallyCalc::kLevelBusIso, 0);
    calc.setMELookAheadTrib(0, -1);
    calc.setBusIsoMETrib(0, kTallyBkgdA + 2);
    mTally->tallyCalcEF();
    EXPECT_TRUE(calc.getContributorList().has(tallypt::meOutput(kMECT, 0)));
    // 42 is on PGM's bus A and on air, so it would show here if bus iso followed re-entries the
    // way the on-air calculator does in the test above.
    EXPECT_FALSE(calc.getContributorList().has(42)) << "nothing behind the re-entry";

    // Off: the list is frozen but no relay follows it.
    CFrameTallyRelayBlk& block = *mTally->getRelayBlock(0);
    // contrib(k - 1) stands for calculator k. With contrib(0) cleared, relay 0, at index 1 in the
    // frame, answers to calculator 2 and not to the on-air list.
    block.contrib(0) = CBoolean(false);
    block.contrib(1) = CBoolean(true);
    block.relayNum(0) = static_cast<unsigned short>(tallypt::meOutput(kMECT, 0));
    mTally->tallyCalcEF();
    EXPECT_TRUE(mFrame.relays[1]);
    // Switching off does not empty the list, so the relay step has to look at the on state as
    // well; the list alone would leave relay 1 closed.
    calc.setCalcOn(false);
    mTally->tallyCalcEF();
    EXPECT_TRUE(calc.getContributorList().has(tallypt::meOutput(kMECT, 0)));
    EXPECT_FALSE(mFrame.relays[1]);
}

// The list and the publishing are separate: after the type is set, calculator 1 still collects
// source 30 but the frame gets no on-air report. The value goes in through setAbs as a CPISetData,
// not through a plain setter.
TEST_F(FrameTallyMgrTest, ASetTypeOnTheOnAirCalculatorStopsItPublishing) {
    mFrame.onAir(kMECT, kTallyBkgdA, 30);
    CFrameTallyCalc& onAir = *mTally->getCalc(1);
    CPISetData set(kPIDTallyCalcType,
                   CDeviceID(static_cast<eTallyCalcID>(1), CInstanceID(0)).getID(), kCpl2Absolute,
                   true);
    set.setVal(static_cast<short>(1));
    onAir.setAbs(set);
    mTally->tallyCalcEF();
    EXPECT_TRUE(onAir.getContributorList().has(30));
    EXPECT_TRUE(mFrame.onAirCalls[0].empty());
}

// A tributary index is 2 * aux for side A and one more for side B. Aux 3 side B gives 7, aux 96
// side A gives 192, aux 97 gives 194 and aux 5 gives 10. The table runs from 0 to 191, so of suite
// 0's outputs just the first may leave an entry.
TEST_F(FrameTallyMgrTest, OutputsWriteOnlyInsideTheAuxTributaryTable) {
    // Output 1 side B of aux pair 3 of suite 0; output 2 fed by aux 96,
    // output 3 by aux 97, output 4 by suite 2's aux 5.
    mFrame.outputs[1] = {20, static_cast<SuiteIDType>(0), 3, 3, false, false};
    mFrame.outputs[2] = {21, static_cast<SuiteIDType>(0), 1, 96, true, false};
    mFrame.outputs[3] = {22, static_cast<SuiteIDType>(0), 1, 97, true, false};
    mFrame.outputs[4] = {23, static_cast<SuiteIDType>(2), 1, 5, true, false};
    mTally->tallyCalcEF();
    EXPECT_EQ(mTally->remappLogicalAux2WBAux(static_cast<SuiteIDType>(0), 7),
              tallypt::outputConnector(1));
    EXPECT_EQ(mTally->remappLogicalAux2WBAux(static_cast<SuiteIDType>(0), 192), 0);
    EXPECT_EQ(mTally->remappLogicalAux2WBAux(static_cast<SuiteIDType>(2), 10), 0);
    // Walks the rest of suite 0's row so that a stray write, such as suite 2's aux 5 landing at
    // index 10 here, would show up.
    for (int t = 0; t < 192; ++t) {
        if (t == 7)
            continue;
        EXPECT_EQ(mTally->remappLogicalAux2WBAux(static_cast<SuiteIDType>(0), t), 0) << t;
    }
    // The last tributary point reads inside the list.
    EXPECT_FALSE(mTally->isTallyPointOnAirTributary(405, static_cast<SuiteIDType>(0)));

    // An aux output calculator follows what the output carries.
    CFrameTallyCalc& calc = *mTally->getCalc(3);
    calc.setCalcOn(true);
    // At this level the calculator is pointed at an aux tributary by setAuxOutputTrib. Index 7
    // leads through the table to output 1, which carries source 20, so this step depends on the
    // mapping checked above.
    calc.setCalcLevel(CFrameTallyCalc::kLevelOutput, 5);
    calc.setAuxOutputTrib(0, 7);
    mTally->tallyCalcEF();
    EXPECT_TRUE(calc.getContributorList().has(20));
}

// The counted value runs from 0 to 3. Mode 4 has three rows because both flags matter there: with
// neither set it gives 1, with either one set 0. The remaining modes appear with one flag
// combination each.
TEST(FrameTallyMEBlockTest, KeyCountingFollowsTheModeTable) {
    struct Case {
        int mode;
        bool matte, video;
        unsigned counted;
    } cases[] = {{0, false, false, 3}, {1, true, false, 2},  {2, false, true, 1},
                 {3, true, true, 1},   {4, false, false, 1}, {4, true, false, 0},
                 {4, false, true, 0},  {5, false, false, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CFrameTallyME::countedKeyInputs(c.mode, true, c.matte, c.video), c.counted)
            << c.mode << c.matte << c.video;
    // The second argument overrides the mode: mode 0 gives 3 in the table above and 0 once this
    // flag is false.
    EXPECT_EQ(CFrameTallyME::countedKeyInputs(0, false, false, false), 0u);
}

TEST_F(FrameTallyMgrTest, ABlockedKeyAndAUtilityTransitionTakeTheirOutputs) {
    // Key 1 video on air but blocked by its transform engine.
    mFrame.me[kMECT].source[0] = 50;
    mFrame.me[kMECT].blocked[0] = true;
    for (auto& row : mFrame.me[kMECT].onAir)
        row[0] = true;
    mFrame.me[kMECT].source[kTallyBkgdU1] = 51;
    // No onAir row is set for U1 here: the transition's utility setting alone has to carry source
    // 51 to the primary and secondary program outputs.
    mFrame.me[kMECT].transitionUtility = 1;
    mTally->tallyCalcEF();
    const CFrameTallyME& me = *mTally->getTallyME(kMECT);
    EXPECT_FALSE(me.inputOnOutput(0, 0));
    EXPECT_TRUE(me.inputOnOutput(kTallyPrimaryProgram, kTallyBkgdU1));
    EXPECT_TRUE(me.inputOnOutput(kTallySecondaryProgram, kTallyBkgdU1));
    EXPECT_FALSE(me.inputOnOutput(1, kTallyBkgdU1)) << "not on the clean feed";
    EXPECT_TRUE(mTally->isSourceOnAir(51));
    EXPECT_FALSE(mTally->isSourceOnAir(50));
    // The header and the logical M/E code (PGM of suite 0).
    EXPECT_EQ(me.getCurrentBlock()[0], 0xF8);
    // The second header byte is 0xF1 plus the slot number, so slot 4 gives 0xF5. The serial tests
    // find slot 0 as 0xF1 and slot 1 as 0xF2.
    EXPECT_EQ(me.getCurrentBlock()[1], 0xF5);
    // Byte 42 is the last of the 43-byte M/E block. Slot 0 holds no M/E in this test and shows 0.
    EXPECT_EQ(me.getCurrentBlock()[42], 16);
    EXPECT_EQ(mTally->getTallyME(0)->getCurrentBlock()[42], 0);
}

// A calculation that found every input as the last one used keeps its
// graph, blocks and lists. Each input below must move the tally, and the
// tally must be what a manager that calculated on every change (and never
// kept) holds.
namespace kept {

using Change = std::function<void(FakeTallyFrame&, CFrameTallyMgr&)>;

struct Rig {
    ObjMap map;
    CFileOpsFlags flags;
    FakeTallyFrame frame;
    std::unique_ptr<CFrameTallyMgr> tally;
    Rig() {
        // PGM on slot 4: bus A 30 on air, bus B 31 next, key 1 (video 50,
        // key 52) on air; its bus C takes ME1's program output. ME1 on
        // slot 0: bus A 12, bus B 13 next on row 1 only. Suite 2's PGM on
        // slot 5. Outputs: 1 aux pair 3 side B, 2 aux pair 4 side A in key
        // mode, 3 source 30, 9 suite 2's PGM output.
        frame.multisuites = false;
        frame.hold(kMECT, kPgm);
        frame.onAir(kMECT, kTallyBkgdA, 30);
        frame.me[kMECT].source[kTallyBkgdA + 1] = 31;
        for (auto& row : frame.me[kMECT].lookAhead)
            row[kTallyBkgdA + 1] = true;
        frame.onAir(kMECT, 0, 50);
        frame.me[kMECT].source[1] = 52;
        for (auto& row : frame.me[kMECT].onAir)
            row[1] = true;
        frame.me[kMECT].keyerPresent[0] = true;
        frame.me[kMECT].keyerVisible[0] = true;
        frame.onAir(kMECT, kTallyBkgdA + 2, static_cast<unsigned short>(tallypt::meOutput(0, 0)));
        frame.hold(0, 0);
        frame.onAir(0, kTallyBkgdA, 12);
        frame.me[0].source[kTallyBkgdA + 1] = 13;
        // Row 0 stays clear here, unlike PGM's rows above. The "a look-ahead" change sets
        // lookAhead[0] for this bus later, and it must find something to change.
        frame.me[0].lookAhead[1][kTallyBkgdA + 1] = true;
        // Slot 5 belongs to the second suite while multisuites is still false. Turning that flag
        // on is one of the changes, and this slot together with output 9 gives it something to
        // show.
        frame.hold(5, kPgm, 1);
        frame.onAir(5, kTallyBkgdA, 60);
        frame.outputs[1] = {20, static_cast<SuiteIDType>(0), 3, 3, false, false};
        frame.outputs[2] = {21, static_cast<SuiteIDType>(0), 3, 4, true, true};
        frame.outputs[3] = {30, static_cast<SuiteIDType>(0), 0, 0, true, false};
        frame.outputs[9] = {static_cast<unsigned short>(tallypt::meOutput(5, 0)),
                            static_cast<SuiteIDType>(1), 0, 0, true, false};
        tally = std::make_unique<CFrameTallyMgr>(
            CDeviceID(static_cast<eTallyCalcID>(0), CInstanceID(0)), &map, flags, &frame,
            nullptr, -1);
        CFrameTallyCalc& look = *tally->getCalc(2);
        look.setCalcOn(true);
        look.setCurrentCalculator(CFrameTallyCalc::kLookAhead);
        look.setCalcLevel(CFrameTallyCalc::kLevelLookAhead, 0);
        look.setMELookAheadTrib(0, 0);
        // Calculator 3 watches PGM's program output, once switched on.
        CFrameTallyCalc& out = *tally->getCalc(3);
        // Calculator 3 is set up but left off, so that switching it on is a change of its own and
        // later ones can alter its tributary, level and kind one at a time.
        out.setCalcLevel(CFrameTallyCalc::kLevelOutput, kPgm);
        out.setMEOutputTrib(0, 0);
        CFrameTallyRelayBlk& relays = *tally->getRelayBlock(0);
        relays.contrib(1) = CBoolean(true);
        relays.relayNum(0) = 13;
        relays.relayNum(1) = 31;
    }
    // Everything the calculation leaves for the serial, relay, camera and
    // Ethernet steps and the frame.
    std::string result() const {
        // The string holds raw bytes, zeros included, so it is compared by whole length and not as
        // C text. A new output of the calculation has to be added here, or a kept tally that
        // misses it would go unnoticed.
        std::string r;
        for (int s = 0; s < CFrameTallyMgr::kNumMESlots; ++s) {
            const CFrameTallyME& me = *tally->getTallyME(s);
            r.append(reinterpret_cast<const char*>(me.getCurrentBlock()), CFrameTallyME::kBlockSize);
            r += me.getDebugInfo();
            // Packs two answers into one character: bit 0 for on the output, bit 1 for on its
            // look-ahead, so an input on both gives 3.
            for (int o = 0; o < kNumTallyOutputBusTypes; ++o)
                for (int i = 0; i < kNumTallyInputBusTypes; ++i)
                    r += static_cast<char>(me.inputOnOutput(o, i) | me.inputOnLookAhead(o, i) << 1);
        }
        for (int b = 0; b < CFrameTallyMgr::kNumOutputBlocks; ++b)
            r.append(reinterpret_cast<const char*>(tally->getOutputBlock(b)->getCurrentBlock()),
                     CFrameTallyOutput::kBlockSize);
        for (int suite = 0; suite < CFrameTallyMgr::kNumSuites; ++suite)
            for (int t = 0; t < CFrameTallyMgr::kNumAuxTribs; ++t)
                r += std::to_string(
                         tally->remappLogicalAux2WBAux(static_cast<SuiteIDType>(suite), t)) +
                     ',';
        for (int k = 1; k <= CFrameTallyMgr::kNumCalcs; ++k)
            for (int p = 0; p < tallypt::kNumPoints; ++p)
                r += static_cast<char>(tally->getCalc(k)->getContributorList()[p]);
        for (int p = 0; p < tallypt::kNumSourcePoints; ++p)
            r += tally->isSourceOnAir(p) ? '1' : '0';
        for (const auto& slot : frame.buses)
            for (bool b : slot)
                r += b ? '1' : '0';
        for (bool relay : frame.relays)
            r += relay ? '1' : '0';
        return r;
    }
};

// Where two results part, for the failure message.
size_t firstDifference(const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return i;
}

}  // namespace kept

// The kept count must rise by exactly one per round: for the field with nothing moved, and not for
// the field after the change. The second manager never sees an unchanged field, so its count stays
// 0 and its result serves as the reference.
TEST(FrameTallyKeptTest, EveryInputMovesTheTallyAndNothingMovedKeepsIt) {
    using kept::Change;
    using Frame = FakeTallyFrame;
    using Mgr = CFrameTallyMgr;
    // The changes add up from round to round, so their order counts: hardware must go before it
    // comes back, the slot must be released before it is acquired again, and calculator 3 is on
    // before its tributary, level and kind move. A new entry has to alter result() from the state
    // the earlier ones left.
    const std::vector<std::pair<const char*, Change>> changes = {
        {"a background's source", [](Frame& f, Mgr&) { f.me[kMECT].source[kTallyBkgdA] = 32; }},
        {"a bus off air", [](Frame& f, Mgr&) { f.me[kMECT].onAir[0][kTallyBkgdA] = false; }},
        {"a look-ahead", [](Frame& f, Mgr&) { f.me[0].lookAhead[0][kTallyBkgdA + 1] = true; }},
        {"a blocked key", [](Frame& f, Mgr&) { f.me[kMECT].blocked[0] = true; }},
        {"a keyer's mode", [](Frame& f, Mgr&) { f.me[kMECT].keyerMode[0] = 4; }},
        {"a keyer's opacity", [](Frame& f, Mgr&) { f.me[kMECT].keyerVisible[0] = false; }},
        {"a key's utility", [](Frame& f, Mgr&) { f.me[kMECT].keyUtility[0] = 2; }},
        {"a transition's utility", [](Frame& f, Mgr&) { f.me[kMECT].transitionUtility = 1; }},
        {"the second preview", [](Frame& f, Mgr&) { f.me[0].secondPreviewSource = 5; }},
        {"the logical M/E", [](Frame& f, Mgr&) { f.me[0].logical = 1; }},
        {"hardware gone", [](Frame& f, Mgr&) { f.me[kMECT].hardwarePresent = false; }},
        {"hardware back", [](Frame& f, Mgr&) { f.me[kMECT].hardwarePresent = true; }},
        {"a level's slot released", [](Frame& f, Mgr&) { f.acquired[kMECT] = false; }},
        {"and acquired again", [](Frame& f, Mgr&) { f.acquired[kMECT] = true; }},
        {"an M/E taken", [](Frame& f, Mgr&) { f.hold(1, 0); }},
        {"a slot emptied", [](Frame& f, Mgr&) { f.present[0] = false; }},
        {"an output's source", [](Frame& f, Mgr&) { f.outputs[3].source = 31; }},
        {"an output's side", [](Frame& f, Mgr&) { f.outputs[1].sideA = true; }},
        {"an output's key mode", [](Frame& f, Mgr&) { f.outputs[2].videoKeyMode = false; }},
        {"an output's origin", [](Frame& f, Mgr&) { f.outputs[3].origin = 1; }},
        {"the second suite", [](Frame& f, Mgr&) { f.multisuites = true; }},
        {"a calculator on", [](Frame&, Mgr& m) { m.getCalc(3)->setCalcOn(true); }},
        {"its tributary", [](Frame&, Mgr& m) { m.getCalc(3)->setMEOutputTrib(0, 4); }},
        {"its level",
         [](Frame&, Mgr& m) { m.getCalc(3)->setCalcLevel(CFrameTallyCalc::kLevelOutput, 0); }},
        {"its kind",
         [](Frame&, Mgr& m) { m.getCalc(3)->setCurrentCalculator(CFrameTallyCalc::kLookAhead); }},
        {"its look-ahead tributary", [](Frame&, Mgr& m) { m.getCalc(3)->setMELookAheadTrib(0, 0); }},
        {"its look-ahead level",
         [](Frame&, Mgr& m) { m.getCalc(3)->setCalcLevel(CFrameTallyCalc::kLevelLookAhead, 0); }},
        {"its suite",
         [](Frame&, Mgr& m) { m.getCalc(2)->setSuiteAssignment(static_cast<SuiteIDType>(1)); }},
        {"the on-air level",
         [](Frame&, Mgr& m) { m.getCalc(1)->setCalcLevel(CFrameTallyCalc::kLevelOutput, 1); }},
    };
    kept::Rig rig;
    kept::Rig everyChange;  // calculates once after each change, so never keeps
    rig.tally->tallyCalcEF();
    everyChange.tally->tallyCalcEF();
    std::string before = rig.result();
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        // Nothing moved: the tally is kept, and it is what was calculated.
        const unsigned long keptBefore = rig.tally->getKeptCount();
        rig.tally->tallyCalcEF();
        EXPECT_EQ(rig.tally->getKeptCount(), keptBefore + 1);
        // Compared inside EXPECT_TRUE, so that a failure prints the position of the first
        // difference and not two long binary strings.
        EXPECT_TRUE(rig.result() == before) << "at " << kept::firstDifference(rig.result(), before);

        change(rig.frame, *rig.tally);
        change(everyChange.frame, *everyChange.tally);
        rig.tally->tallyCalcEF();
        everyChange.tally->tallyCalcEF();
        EXPECT_EQ(rig.tally->getKeptCount(), keptBefore + 1) << "kept over a change";
        EXPECT_EQ(everyChange.tally->getKeptCount(), 0u);
        const std::string after = rig.result();
        // Guards the list itself: a change without effect would let a wrongly kept tally pass as
        // equal to the reference.
        EXPECT_FALSE(after == before) << "the change did not reach the tally";
        const std::string calculated = everyChange.result();
        EXPECT_TRUE(after == calculated)
            << "not what calculating gives, at " << kept::firstDifference(after, calculated);
        before = after;
    }
}

// A relay block's union of the calculators' lists, and the relays it
// closes, stand while no list was calculated again, it takes the same
// calculators and no relay's source moved; each change below must leave
// every relay as the union taken afresh gives it.
TEST(FrameTallyKeptTest, ARelayBlockTakesTheListsAgainOnlyWhenOneOfItsInputsMoved) {
    using Frame = FakeTallyFrame;
    using Mgr = CFrameTallyMgr;
    kept::Rig rig;
    CFrameTallyRelayBlk& block = *rig.tally->getRelayBlock(0);
    CFrameTallyRelayBlk& other = *rig.tally->getRelayBlock(1);
    block.relayNum(2) = 30;
    block.relayNum(3) = 12;
    other.relayNum(0) = 13;
    // What each relay shows with the union taken every field.
    auto expected = [&](CFrameTallyRelayBlk& b, int n) {
        // Works from the live lists and settings with nothing remembered: a relay closes when a
        // calculator is on, the block follows it and its list holds the relay's source. One such
        // calculator is enough.
        for (int k = 1; k <= Mgr::kNumCalcs; ++k) {
            const CFrameTallyCalc& calc = *rig.tally->getCalc(k);
            if (calc.isOn() && static_cast<bool>(b.contrib(k - 1).getVal()) &&
                calc.getContributorList().has(b.relayNum(n).getVal()))
                return true;
        }
        return false;
    };
    // Settings are changed both by assigning a whole field and by calling setVal on it, since
    // either route has to make the block take its union again. The lambdas that capture block and
    // other reach them directly, so they work on this rig only.
    const std::vector<std::pair<const char*, std::function<void(Frame&, Mgr&)>>> changes = {
        {"nothing", [](Frame&, Mgr&) {}},
        {"a followed list moves", [](Frame& f, Mgr&) { f.me[0].source[kTallyBkgdA + 1] = 12; }},
        {"and back", [](Frame& f, Mgr&) { f.me[0].source[kTallyBkgdA + 1] = 13; }},
        {"the on-air calculator no longer followed",
         [&](Frame&, Mgr&) { block.contrib(0) = CBoolean(false); }},
        {"and followed again", [&](Frame&, Mgr&) { block.contrib(0) = CBoolean(true); }},
        {"an unfollowed list moves", [](Frame& f, Mgr&) { f.me[kMECT].source[kTallyBkgdA] = 32; }},
        {"the look-ahead no longer followed",
         [&](Frame&, Mgr&) { block.contrib(1) = CBoolean(false); }},
        {"a followed list moves again", [](Frame& f, Mgr&) { f.me[kMECT].source[kTallyBkgdA] = 30; }},
        {"a followed calculator off", [](Frame&, Mgr& m) { m.getCalc(1)->setCalcOn(false); }},
        {"and on", [](Frame&, Mgr& m) { m.getCalc(1)->setCalcOn(true); }},
        {"the other block follows", [&](Frame&, Mgr&) { other.contrib(1) = CBoolean(true); }},
        {"a relay's source", [&](Frame&, Mgr&) { block.relayNum(3) = 31; }},
        {"another block's relay's source", [&](Frame&, Mgr&) { other.relayNum(0) = 31; }},
        {"a relay's source set through its value",
         [&](Frame&, Mgr&) { block.relayNum(5).setVal(static_cast<unsigned short>(12)); }},
        {"a calculator followed again through its value",
         [&](Frame&, Mgr&) { block.contrib(1).setVal(CBoolean(true)); }},
        {"the other block no longer follows it",
         [&](Frame&, Mgr&) { other.contrib(1) = CBoolean(false); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        change(rig.frame, *rig.tally);
        // Two fields per change: the first has to take it up, the second runs with nothing moved
        // and must leave the same relays standing.
        for (int field = 0; field < 2; ++field) {
            rig.tally->tallyCalcEF();
            for (int b = 0; b < 2; ++b) {
                CFrameTallyRelayBlk& blk = b ? other : block;
                for (int n = 0; n < CFrameTallyRelayBlk::kNumRelays; ++n)
                    EXPECT_EQ(rig.frame.relays[24 * b + 1 + n], expected(blk, n))
                        << "block " << b << " relay " << n << " field " << field;
            }
        }
    }
    // By now bus A is back at 30 and calculator 1 is on and followed again, so this rules out a
    // run in which expected() and the relays merely agree that all are open.
    EXPECT_TRUE(rig.frame.relays[3]) << "relay 3 shows source 30 on air";
}

// The section as a file would hold it, and back.
std::string saveText(CFrameTallyMgr& tally) {
    CXmlDoc doc;
    FileHeaderInfoXML header(kFileTypePanelProfile, doc, true);
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeNVSave);
    msg.setXmlNode(&header.getRootNode());
    EXPECT_EQ(tally.processMsg(msg), kIOCSuccess);
    EXPECT_TRUE(msg.isOperationSuccess());
    return doc.toString();
}

// Parses a file's text and hands its root to use.
using xmltest::withFileRoot;

void loadText(CFrameTallyMgr& tally, const std::string& text) {
    withFileRoot(text, [&](XMLNode& root) {
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeNVLoad);
        msg.setXmlNode(&root);
        EXPECT_EQ(tally.processMsg(msg), kIOCSuccess);
        EXPECT_TRUE(msg.isOperationSuccess());
    });
}

// Picks values from different parts of the section, mostly at indices away from 0, so a loader
// that fills just the first entry or shifts by one is caught.
TEST(FrameTallySaveTest, TheSectionIsSavedAndLoadedBack) {
    ObjMap map;
    CFileOpsFlags flags;
    FakeTallyFrame frame;
    talltest::FakeETallyFrame etally;
    const CDeviceID did(static_cast<eTallyCalcID>(0), CInstanceID(0));
    CFrameTallyMgr tally(did, &map, flags, &frame, &etally, 0);
    tally.getCalc(2)->setName("Iso 1");
    tally.getCalc(2)->setBusIsoMETrib(3, 12);
    tally.getRelayBlock(4)->relayNum(23) = static_cast<unsigned short>(7);
    tally.getEthernetTallyMgr()->getConnection(0)->setIpAddress(0x0100007F);
    tally.getEthernetTallyMgr()->getConnection(3)->setConnectionEnabled(true);
    {
        CNotifySuppression quiet(tally.getSerialTallyConfig());
        tally.getSerialTallyConfig().setPortNumber(3);
    }
    const std::string text = saveText(tally);
    for (const char* section : {"TallyMgr", "TallyCalc", "TallyRelayBlock", "EthernetTallyMgr",
                                "EthernetTallyConnection"})
        EXPECT_NE(text.find(section), std::string::npos) << section << text;

    CFrameTallyMgr loaded(did, nullptr, flags, &frame, &etally, 0);
    loadText(loaded, text);
    EXPECT_EQ(loaded.getCalc(2)->getName(), "Iso 1");
    EXPECT_EQ(loaded.getCalc(2)->getBusIsoMETrib(3), 12);
    EXPECT_EQ(loaded.getCalc(1)->getName(), "On Air");
    EXPECT_EQ(loaded.getRelayBlock(4)->relayNum(23).getVal(), 7);
    EXPECT_EQ(loaded.getEthernetTallyMgr()->getConnection(0)->getIpAddress(), 0x0100007Ful);
    EXPECT_TRUE(loaded.getEthernetTallyMgr()->getConnection(3)->isEnabled());
    EXPECT_EQ(loaded.getSerialTallyConfig().getPortNumber(), 3) << text;

    // Bit 0x80 keeps the calculators and relays, bit 0x10 the Ethernet side.
    CFileOpsFlags skipTally(0x80);
    CFrameTallyMgr kept(did, nullptr, skipTally, &frame, &etally, 0);
    loadText(kept, text);
    EXPECT_EQ(kept.getCalc(2)->getName(), "");
    // 0x80 does not contain 0x10, so the Ethernet part still loads from the same text whose
    // calculators and relays were passed over.
    EXPECT_EQ(kept.getEthernetTallyMgr()->getConnection(0)->getIpAddress(), 0x0100007Ful);
}

// The system configuration file carries the section through its notices.
TEST(FrameTallySaveTest, TheSystemConfigurationFileCarriesTheSection) {
    ObjMap map;
    CFileOpsFlags flags;
    FakeTallyFrame frame;
    talltest::FakeETallyFrame etally;
    const CDeviceID did(static_cast<eTallyCalcID>(0), CInstanceID(0));
    CConfigNotice<XMLNode&> save;
    CConfigNotice<XMLNode&> load;
    std::string text;
    {
        // The manager lives in this block alone, so the subscriber count after it shows whether
        // its subscription ended too. One left behind would have the next publish call into a
        // destroyed object.
        CFrameTallyMgr tally(did, &map, flags, &frame, &etally, 0);
        // No message is sent in this test: publishing on a notice reaches the handlers that
        // attachToFile subscribed, and on save they write below the header's root.
        tally.attachToFile(save, load);
        tally.getCalc(3)->setName("Iso 2");
        CXmlDoc doc;
        FileHeaderInfoXML header(kFileTypeSystemConfig, doc, true);
        save.publish(header.getRootNode());
        text = doc.toString();
    }
    // Gone with its manager.
    EXPECT_EQ(save.subscriberCount(), 0u);
    EXPECT_NE(text.find("<TallyMgr ID=\"1\""), std::string::npos) << text;
    CFrameTallyMgr loaded(did, nullptr, flags, &frame, &etally, 0);
    loaded.attachToFile(save, load);
    withFileRoot(text, [&](XMLNode& root) { load.publish(root); });
    EXPECT_EQ(loaded.getCalc(3)->getName(), "Iso 2");
}

}  // namespace

}  // namespace frame_tally_mgr_test
