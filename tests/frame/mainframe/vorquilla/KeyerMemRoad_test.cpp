// Whole-program test of what a keyer remembers: source memory learnt on
// ME1 keyer 1 and kept across a restart, keyer settings in ME1's local
// E-MEM, the keyer's internal effects send against the suite's DPM pool, and a background
// generator's wipe defaults and texture memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fileops/SuiteStatusIOCServices.h"
#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MEListRecords.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace keyer_mem_road_test {

using namespace paneltest;
using framesim::FrameSim;
using melists::meDevice;
namespace fs = std::filesystem;

namespace {

constexpr unsigned kPIDKeyerMode = 4020;
constexpr unsigned kPIDKeyerGain = 4030;
constexpr unsigned kPIDBusSourceFillFront = 4154;
constexpr unsigned kPIDSrcMemoryEnabled = 4166;
constexpr unsigned kPIDKeyerInternalTransform = 4018;
constexpr unsigned kPIDInternalEfxSendOn = 4202;
constexpr unsigned kPIDWipeRotationOn = 4267;
constexpr unsigned kPIDWipeRotationAngle = 4269;
constexpr unsigned kPIDWipeTextureSource = 4298;
constexpr unsigned kPIDWipeTextureMixRatio = 4299;
constexpr unsigned kStatusMessage = 4536;
constexpr unsigned kPIDEfxSendInternalBus = 4215;
constexpr unsigned kPIDWashGain = 4059;
constexpr unsigned kPIDMatteHue = 4231;
constexpr unsigned kPIDMatteWashOn = 4245;
constexpr unsigned kTypeDegree = 12;
constexpr unsigned kTypeSPercent = 17;
constexpr unsigned kPoolTEUsedSuite1 = 6057;
constexpr unsigned kCurRegNum = 5007;
constexpr unsigned kListSrcMemLearned = 40;
constexpr unsigned kEIDLearn = 64;
constexpr unsigned kEIDRecall = 65;
constexpr unsigned kEIDCopySwap = 325;
constexpr unsigned kCopySwapBusy = 4810;
// This one device takes the copy/swap event and also issues the busy state, so the copy test uses
// it both to send to and to subscribe to.
constexpr unsigned long kKeyerCopySwap = 0x01002003;
constexpr unsigned long kSysStateDid = 0x01000001ul;
constexpr unsigned kTypeUInt16 = 2;
// Floats are set with this type, but the frame issues them back with a type of the property's own,
// such as kTypePercent for the keyer gain or kTypeDegree for a matte hue. An expected issue built
// with kTypeFloat would not match.
constexpr unsigned kTypeFloat = 5;
constexpr unsigned kTypePercent = 14;
constexpr unsigned kTypeRevolution = 15;
constexpr unsigned kTypeState = 18;

// k counts from 0, while the test names, the console and the comments count from 1: keyer(0) is
// ME1 keyer 1 and keyer(1) is what the console calls Keyer2.
unsigned long keyer(unsigned k) {
    return CDeviceID(kLogicalME1, static_cast<KeyerIDType>(k), static_cast<eEMemLevel>(0)).getID();
}
// Keyer 1's washes (0 the fill's, 1 the pattern's and borderline's) and
// mattes (0 fill, 1 preset pattern, 2 borderline) with their two colours.
unsigned long keyerWash(unsigned w) {
    // keyer() gives a plain number, so it is made a CDeviceID again before the wash is added to
    // it. The matte and colour helpers below build on their parent in the same way.
    return CDeviceID(CDeviceID(keyer(0)), static_cast<eKeyerWashGen>(w)).getID();
}
unsigned long keyerMatte(unsigned m) {
    return CDeviceID(CDeviceID(keyer(0)), static_cast<MatteIDType>(m)).getID();
}
// The colour hangs under the matte, not under the keyer: hue is addressed here, while the matte's
// wash switch is addressed on keyerMatte itself.
unsigned long keyerMatteColour(unsigned m, unsigned c) {
    return CDeviceID(CDeviceID(keyerMatte(m)), static_cast<ColorIDType>(c)).getID();
}
unsigned long bkgdGen() {
    return CDeviceID(static_cast<BkgdGenIDType>(0), static_cast<eEMemLevel>(0)).getID();
}

// Copies the float's bit pattern, where a cast would convert the number: 1.5f gives 0x3FC00000,
// not 1. The memcpy overwrites the whole of bits, so it needs no initial value.
uint32_t bitsOf(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}
// The expected value is matched by its exact bits, without any tolerance. A test must therefore
// name the same float that the frame issues: the bits of 0.6f match, those of a neighbouring float
// do not.
Bytes floatIssue(unsigned pid, unsigned long did, unsigned type, float v) {
    Bytes value;
    put32(value, bitsOf(v));
    return issueOf(pid, did, type, value);
}
Bytes setFloat(unsigned pid, unsigned long did, float v) {
    return setMsg32(pid, kTypeFloat, did, bitsOf(v));
}
Bytes gain(unsigned k, float v) {
    return floatIssue(kPIDKeyerGain, keyer(k), kTypePercent, v);
}
Bytes fill(unsigned k, unsigned source) {
    return issue16(kPIDBusSourceFillFront, keyer(k), kTypeUInt16, source);
}
// A learned-source list record: the learned flag, then the source.
Bytes learned(unsigned source) {
    // This is the bare record, without the message header that issueOf puts around a property. For
    // source 12 it is the flag 1 followed by 12 as a 16-bit number.
    Bytes b = {1};
    put16(b, source);
    return b;
}
Bytes used(unsigned n) {
    return issue16(kPoolTEUsedSuite1, kSysStateDid, kTypeUInt16, n);
}

// A keyer copy/swap (action 1 copy, 0 undo) from one keyer of ME1 to
// another.
Bytes copySwapData(unsigned action, unsigned from, unsigned to) {
    // The fields stand at fixed places, so their order and widths must stay: a zero byte, the
    // action, three 16-bit zeros, the two keyers, two 32-bit zeros and a closing 1, 25 bytes in
    // all. From and to count from 0, and an undo names the same pair as the copy it takes back.
    Bytes b = {0, static_cast<unsigned char>(action)};
    put16(b, 0);
    put16(b, 0);
    put16(b, 0);
    put32(b, keyer(from));
    put32(b, keyer(to));
    put32(b, 0);
    put32(b, 0);
    b.push_back(1);
    return b;
}

// Gives an empty string when the file does not exist or cannot be opened, so a caller may poll for
// a file that the frame has yet to write.
std::string readText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The helpers use ASSERT macros, which return from the helper alone and not from the test. Calls
// to them are therefore wrapped in ASSERT_NO_FATAL_FAILURE, without which a test would carry on
// after a failed step.
class FrameSimKeyerMem : public framesim::FrameSimPanelDiskTest {
protected:
    // The directory lies on the fixture's disk, which both runs of a restart test are started on,
    // and it is read here straight from the host's file system.
    fs::path srcMemDir() const {
        return fs::path(mDisk) / "V_FRAME" / "boot1" / "NV" / "suite1" / "srcmem";
    }
    // The text of ME1 keyer 1's committed source-memory file, once it holds
    // text: the "b" copy may be a save still being written, which a restart
    // does not load.
    bool srcMemFileHolds(FrameSim& sim, const std::string& text, std::string& found) {
        // Reads the file anew at each poll and leaves the last text in found, both for further
        // checks on that same text and for the failure message when the wait runs out.
        return served(sim, [&] {
            found = readText(srcMemDir() / "ESrcM4001.nva");
            return found.find(text) != std::string::npos;
        });
    }
    // A new subscription replaces the panel's last one, so a test's further properties have to
    // travel in this same message through more. The closing wait shows that the subscription is
    // answered and that source memory starts off, which the tests need in the run after a restart
    // too.
    void subscribeKeyer(FrameSim& sim, std::vector<Entry> more = {}) {
        std::vector<Entry> items = {{kPIDKeyerGain, 0, keyer(0)},
                                    {kPIDKeyerMode, 0, keyer(0)},
                                    {kPIDBusSourceFillFront, 0, keyer(0)},
                                    {kPIDSrcMemoryEnabled, 0, keyer(0)}};
        items.insert(items.end(), more.begin(), more.end());
        send(subscribeMsg(3, 0x0102, 0x0001, items));
        // The list of learned sources is subscribed to with a message of its own; its records are
        // what learned() builds.
        send(subscribeMsg(4, 0x0201, 0x0002, {{kListSrcMemLearned, 1, keyer(0)}}));
        ASSERT_NE(seen(sim, boolIssue(kPIDSrcMemoryEnabled, keyer(0), false)), std::string::npos)
            << mIssued.hex(0) << sim.out();
    }
    // Sends msg and waits for the issue it must cause. The mark is taken before the send, so an
    // equal issue from earlier in the test cannot satisfy the wait. Ask for a value that differs
    // from the present one, as a set that changes nothing may issue nothing.
    void expect(FrameSim& sim, const Bytes& msg, const Bytes& issued) {
        const size_t mark = mIssued.size();
        send(msg);
        ASSERT_NE(seen(sim, issued, mark), std::string::npos) << mIssued.hex(mark) << sim.out();
    }
};

// Gain 1.5 is learned for source 12 while source 20 has no memory, so switching the fill bus
// between the two shows whether the gain follows the source. The second run repeats the switch
// with nothing but the saved file to go by.
TEST_F(FrameSimKeyerMem, SourceMemoryFollowsTheKeyBusAndOutlivesARestart) {
    {
        // The first frame has a block of its own, so that it is gone before the second one starts
        // on the same disk.
        FrameSim sim(mDisk, {}, framesim::fastNvPolls());
        ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "SrcMemPanel"));
        ASSERT_NO_FATAL_FAILURE(waitForSaves(sim));
        ASSERT_NO_FATAL_FAILURE(subscribeKeyer(sim));
        // A linear key takes its own gain.
        ASSERT_NO_FATAL_FAILURE(expect(sim, setMsg(kPIDKeyerMode, kTypeState, keyer(0), 1),
                                       issue16(kPIDKeyerMode, keyer(0), kTypeState, 1)));
        // Source 12 must be on the bus before the gain is set and learned, because the learn event
        // carries no source number: the frame files the settings under the source it finds there.
        ASSERT_NO_FATAL_FAILURE(
            expect(sim, setMsg(kPIDBusSourceFillFront, kTypeUInt16, keyer(0), 12), fill(0, 12)));
        ASSERT_NO_FATAL_FAILURE(
            expect(sim, setFloat(kPIDKeyerGain, keyer(0), 1.5f), gain(0, 1.5f)));

        size_t mark = mIssued.size();
        send(eventMsg(keyer(0), kEIDLearn, {}));
        ASSERT_NE(seen(sim, boolIssue(kPIDSrcMemoryEnabled, keyer(0), true), mark),
                  std::string::npos)
            << mIssued.hex(mark) << sim.out();
        // The learn shows in two places, the keyer's memory flag and the list of learned sources.
        // Both are looked for from the same mark, so they may arrive in either order.
        ASSERT_NE(seen(sim, learned(12), mark), std::string::npos) << mIssued.hex(mark);

        // A source without memory brings back the settings from before.
        mark = mIssued.size();
        send(setMsg(kPIDBusSourceFillFront, kTypeUInt16, keyer(0), 20));
        // The gain was last set to 1.5, so an issue of 1.0 shows that source 20 did not inherit
        // the settings learned for 12.
        ASSERT_NE(seen(sim, gain(0, 1.0f), mark), std::string::npos)
            << mIssued.hex(mark) << sim.out();
        ASSERT_NE(seen(sim, boolIssue(kPIDSrcMemoryEnabled, keyer(0), false), mark),
                  std::string::npos);
        // Nothing sets the gain here: the source change alone must bring 1.5 back.
        ASSERT_NO_FATAL_FAILURE(
            expect(sim, setMsg(kPIDBusSourceFillFront, kTypeUInt16, keyer(0), 12), gain(0, 1.5f)));

        std::string text;
        ASSERT_TRUE(srcMemFileHolds(sim, "\"SrcMemKeySaved12\"", text)) << text << sim.out();
        EXPECT_NE(text.find("ID=\"KeyStateSM12\""), std::string::npos) << text;
        // Looked for in the same text that was just found to hold source 12, so this cannot pass
        // merely because the file was still empty.
        EXPECT_EQ(text.find("SrcMemKeySaved13"), std::string::npos) << text;
        EXPECT_TRUE(sim.alive());
        // The next run has just what is on the disk by now, which is why the file was waited for
        // above before the frame is ended.
        sim.kill();
    }
    newPanel();
    FrameSim sim(mDisk, {}, framesim::fastNvPolls());
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "SrcMemPanelAgain"));
    ASSERT_NO_FATAL_FAILURE(waitForSaves(sim));
    ASSERT_NO_FATAL_FAILURE(subscribeKeyer(sim));
    // No learn is sent in this run, so the record for source 12 can come only from what the first
    // run saved.
    ASSERT_NE(seen(sim, learned(12)), std::string::npos) << mIssued.hex(0) << sim.out();
    // The linear mode is set again instead of counting on the restart to keep it.
    ASSERT_NO_FATAL_FAILURE(expect(sim, setMsg(kPIDKeyerMode, kTypeState, keyer(0), 1),
                                   issue16(kPIDKeyerMode, keyer(0), kTypeState, 1)));
    // Source 20 goes on first so that putting 12 on afterwards is a real change of source, which
    // is what recalls a memory.
    ASSERT_NO_FATAL_FAILURE(
        expect(sim, setMsg(kPIDBusSourceFillFront, kTypeUInt16, keyer(0), 20), fill(0, 20)));
    const size_t mark = mIssued.size();
    send(setMsg(kPIDBusSourceFillFront, kTypeUInt16, keyer(0), 12));
    ASSERT_NE(seen(sim, gain(0, 1.5f), mark), std::string::npos) << mIssued.hex(mark) << sim.out();
    EXPECT_NE(seen(sim, boolIssue(kPIDSrcMemoryEnabled, keyer(0), true), mark), std::string::npos);
    EXPECT_TRUE(sim.alive());
}

// The washes and mattes a keyer learns for a source come back with it, are
// filed in the source-memory file, survive a restart and show in the
// keyer's console page.
TEST_F(FrameSimKeyerMem, WashesAndMattesComeBackWithTheirSourceAndShowOnTheConsole) {
    // The four issues touch different blocks: the fill wash, the fill matte's first colour, the
    // pattern matte's second colour and the borderline matte's own switch. The hues differ, 200
    // and 300, so one matte restored into the other would be noticed. Both runs compare against
    // these same messages.
    const Bytes washGain = floatIssue(kPIDWashGain, keyerWash(0), kTypeSPercent, 0.25f);
    const Bytes fillHue = floatIssue(kPIDMatteHue, keyerMatteColour(0, 0), kTypeDegree, 200.0f);
    const Bytes patternHue =
        floatIssue(kPIDMatteHue, keyerMatteColour(1, 1), kTypeDegree, 300.0f);
    const Bytes borderWashOn = boolIssue(kPIDMatteWashOn, keyerMatte(2), true);
    auto subscribeBlocks = [&](FrameSim& sim) {
        ASSERT_NO_FATAL_FAILURE(subscribeKeyer(sim, {{kPIDWashGain, 0, keyerWash(0)},
                                                     {kPIDMatteHue, 0, keyerMatteColour(0, 0)},
                                                     {kPIDMatteHue, 0, keyerMatteColour(1, 1)},
                                                     {kPIDMatteWashOn, 0, keyerMatte(2)}}));
        // The borderline wash must start off, in both runs, so that a later issue of true is a
        // change brought by the test.
        ASSERT_NE(seen(sim, boolIssue(kPIDMatteWashOn, keyerMatte(2), false)), std::string::npos)
            << mIssued.hex(0) << sim.out();
    };
    // Each issue is searched for from the same mark, so the blocks may come back in any order. The
    // mark must be taken just before the source change; an older one would also find the issues of
    // the original sets.
    auto blocksCameBack = [&](FrameSim& sim, size_t mark) {
        for (const Bytes* issue : {&washGain, &fillHue, &patternHue, &borderWashOn})
            ASSERT_NE(seen(sim, *issue, mark), std::string::npos)
                << mIssued.hex(mark) << sim.out();
    };
    {
        FrameSim sim(mDisk, {}, framesim::fastNvPolls());
        ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "SrcMemBlocksPanel"));
        ASSERT_NO_FATAL_FAILURE(waitForSaves(sim));
        ASSERT_NO_FATAL_FAILURE(subscribeBlocks(sim));
        // As in the test above, the source goes on the bus before the values are set, so that the
        // learn below files them under 12.
        ASSERT_NO_FATAL_FAILURE(
            expect(sim, setMsg(kPIDBusSourceFillFront, kTypeUInt16, keyer(0), 12), fill(0, 12)));
        ASSERT_NO_FATAL_FAILURE(expect(sim, setFloat(kPIDWashGain, keyerWash(0), 0.25f), washGain));
        ASSERT_NO_FATAL_FAILURE(
            expect(sim, setFloat(kPIDMatteHue, keyerMatteColour(0, 0), 200.0f), fillHue));
        ASSERT_NO_FATAL_FAILURE(
            expect(sim, setFloat(kPIDMatteHue, keyerMatteColour(1, 1), 300.0f), patternHue));
        ASSERT_NO_FATAL_FAILURE(
            expect(sim, setBoolMsg(kPIDMatteWashOn, keyerMatte(2), true), borderWashOn));
        size_t mark = mIssued.size();
        send(eventMsg(keyer(0), kEIDLearn, {}));
        ASSERT_NE(seen(sim, boolIssue(kPIDSrcMemoryEnabled, keyer(0), true), mark),
                  std::string::npos)
            << mIssued.hex(mark) << sim.out();

        // Another source takes back the bus memory, source 12 its own.
        mark = mIssued.size();
        send(setMsg(kPIDBusSourceFillFront, kTypeUInt16, keyer(0), 20));
        ASSERT_NE(seen(sim, boolIssue(kPIDMatteWashOn, keyerMatte(2), false), mark),
                  std::string::npos)
            << mIssued.hex(mark) << sim.out();
        // This test sends no wash gain but 0.25, so 0.6 is the value the bus held before that set.
        ASSERT_NE(seen(sim, floatIssue(kPIDWashGain, keyerWash(0), kTypeSPercent, 0.6f), mark),
                  std::string::npos)
            << mIssued.hex(mark);
        mark = mIssued.size();
        send(setMsg(kPIDBusSourceFillFront, kTypeUInt16, keyer(0), 12));
        ASSERT_NO_FATAL_FAILURE(blocksCameBack(sim, mark));

        std::string text;
        // Waits for the borderline matte's section and then checks the others in that one copy of
        // the file. Numbers are written without trailing zeros, hence 0.25 and 300.
        ASSERT_TRUE(srcMemFileHolds(sim, "<MatteState ID=\"BLine\"", text)) << text << sim.out();
        for (const char* section :
             {"<WashState ID=\"FillWash\"", "<MatteState ID=\"Fill\"", "<MatteState ID=\"PresetPttn\"",
              "\"Wash_Gain\" datatype=\"adtParam\">0.25<", "\"Matte_Hue\" datatype=\"adtParam\">300<"})
            EXPECT_NE(text.find(section), std::string::npos) << section << "\n" << text;

        // The keyer's source-memory page prints slot 12's record.
        ASSERT_TRUE(framesim::openFeatureTests(sim, 1)) << sim.out();
        // Each step types a choice and waits for text of the page it leads to, so the next choice
        // is not typed before its menu is there. The choices are menu numbers and change with the
        // menus.
        ASSERT_TRUE(framesim::step(sim, "18", " [1] ME1 ")) << sim.out();
        ASSERT_TRUE(framesim::step(sim, "1", " [23] AB EMem ")) << sim.out();
        ASSERT_TRUE(framesim::step(sim, "1", "\nFeature Tests  CFrFeatureKeyer \n")) << sim.out();
        ASSERT_TRUE(framesim::step(sim, "4", " [7] Show SrcMem CPL List\n")) << sim.out();
        ASSERT_TRUE(framesim::step(sim, "2", "[1..809]  ")) << sim.out();
        // Cuts off the menus printed so far, so that the dump searched below begins with the
        // answer to slot 12.
        const size_t from = sim.out().size();
        ASSERT_TRUE(framesim::step(sim, "12", "Source Memory VidProc-RGB:\nmRGBColorCorrectorState: "))
            << sim.out().substr(from);
        // Copied once the colour corrector heading has been seen; the keyer state, washes and
        // mattes looked for below have to be in the output by then.
        const std::string dump = sim.out().substr(from);
        // Each search starts where the last part was found, so the parts must appear in this
        // order. That ties a value to its heading: hue 200 has to follow the fill matte's base
        // colour, and hue 300 the wash colour of the preset pattern matte, its colour 1.
        size_t at = 0;
        for (const char* part :
             {"Source Memory Keyer State:\nmKeyerMode:   ", "mFillWashState: \n mSource: ",
              " mGain: 0.25\n", "mFillMatteState: \n Gen Wash On: false\n mBase: \n", " mHue: 200\n",
              "mPresetPttnMatteState: \n", " mWash: \n", " mHue: 300\n",
              "mBLineMatteState: \n Gen Wash On: true \n", "mSavedKeyState: \n"}) {
            const size_t found = dump.find(part, at);
            ASSERT_NE(found, std::string::npos) << "[" << part << "]\n" << dump;
            at = found;
        }
        // Leaves the source-memory prompt for the keyer's menu before going to the top.
        ASSERT_TRUE(framesim::step(sim, "x", "\nFeature Tests  CFrFeatureKeyer \n")) << sim.out();
        EXPECT_TRUE(framesim::toTop(sim)) << sim.out();
        EXPECT_TRUE(sim.alive());
        sim.kill();
    }
    newPanel();
    FrameSim sim(mDisk, {}, framesim::fastNvPolls());
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "SrcMemBlocksAgain"));
    ASSERT_NO_FATAL_FAILURE(waitForSaves(sim));
    ASSERT_NO_FATAL_FAILURE(subscribeBlocks(sim));
    ASSERT_NE(seen(sim, learned(12)), std::string::npos) << mIssued.hex(0) << sim.out();
    ASSERT_NO_FATAL_FAILURE(
        expect(sim, setMsg(kPIDBusSourceFillFront, kTypeUInt16, keyer(0), 20), fill(0, 20)));
    const size_t mark = mIssued.size();
    send(setMsg(kPIDBusSourceFillFront, kTypeUInt16, keyer(0), 12));
    // None of the four values is set in this run, so they must come from the source-memory file.
    ASSERT_NO_FATAL_FAILURE(blocksCameBack(sim, mark));
    EXPECT_TRUE(sim.alive());
}

// The resource manager's TE channel test hands a channel to a keyer the
// operator picks on an M/E; the keyer's effects send takes it.
TEST_F(FrameSimKeyerMem, TheTEChannelTestGivesAKeyerOfAnMEItsChannel) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "TEHostPanel"));
    // The channel is handed to the console's Keyer2, which is keyer(1) here.
    ASSERT_NO_FATAL_FAILURE(subscribeKeyer(sim, {{kPIDEfxSendInternalBus, 0, keyer(1)}}));
    ASSERT_TRUE(framesim::openFeatureTests(sim, 1)) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "15", "\nTE Channel Tests \n")) << sim.out();
    // Walks one whole request through its prompts and stops at the first that does not appear. The
    // final wait starts at the last place where shown stands, because the menu heading is already
    // in the output from before and would otherwise count as the return to the menu.
    auto request = [&](const char* channel, const char* me, const char* host,
                       const std::string& shown) {
        return framesim::step(sim, "1", "Enter TE ID") &&
               framesim::step(sim, channel, "\nSelect a Logical ME:\n [0] PGM  [1] ME1 ") &&
               framesim::step(sim, me, " TE Host Selection\n [ 1] Keyer1  ") &&
               framesim::step(sim, host, shown) && sim.waitFor("\nTE Channel Tests \n", sim.out().rfind(shown));
    };
    // This mark also serves the last check on the log, so it must not be moved between the
    // requests.
    const size_t mark = mIssued.size();
    ASSERT_TRUE(request("3", "1", "2", "\nKeyer2 ")) << sim.out();
    // Channel 3 is the keyer's internal bus 3.
    ASSERT_NE(seen(sim, issue16(kPIDEfxSendInternalBus, keyer(1), kTypeState, 3), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    // The next two requests reach the host prompt and are turned down there, 7 being a background
    // and 11 no host at all. Both ask for channel 4, to be told apart from the channel 3 already
    // given.
    EXPECT_TRUE(request("4", "1", "7", "Bkgd Not Yet Implemeted\n")) << sim.out();
    EXPECT_TRUE(request("4", "1", "11", "Keyer/Bkgd Selection Invalid\n")) << sim.out();
    // A wrong M/E is refused before the host prompt is shown, so request(), which waits for that
    // prompt, cannot be used.
    ASSERT_TRUE(framesim::step(sim, "1", "Enter TE ID")) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "4", "\nSelect a Logical ME:\n")) << sim.out();
    EXPECT_TRUE(framesim::step(sim, "9", " Invalid ME Selection\n")) << sim.out();
    // Keyer 2 still must not have been given channel 4 after the three refused requests.
    EXPECT_EQ(mIssued.find(issue16(kPIDEfxSendInternalBus, keyer(1), kTypeState, 4), mark),
              std::string::npos);
    // The heading is awaited after the refusal, so that the x is typed at the test menu and not at
    // a prompt.
    ASSERT_TRUE(sim.waitFor("\nTE Channel Tests \n", sim.out().rfind(" Invalid ME"))) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "x", "SysResourceMgr Feature Tests")) << sim.out();
    EXPECT_TRUE(framesim::toTop(sim)) << sim.out();
    EXPECT_TRUE(sim.alive());
}

TEST_F(FrameSimKeyerMem, LocalEMemAndTheEffectsSendPool) {
    const unsigned long suiteState = CSuiteStatusIOCServices::suiteStateDID().getID();
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "KeyerMemPanel"));
    // One subscription covers both halves of the test, as a second one would replace it.
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{masteremem::kEMemDiskLoad, 0, masteremem::masterDid()},
                       {kCurRegNum, 0, masteremem::levelDid(0)},
                       {kPIDKeyerGain, 0, keyer(0)},
                       {kPIDKeyerGain, 0, keyer(1)},
                       {kPIDKeyerMode, 0, keyer(0)},
                       {kPIDKeyerInternalTransform, 0, keyer(0)},
                       {kPIDKeyerInternalTransform, 0, keyer(1)},
                       {kPIDKeyerInternalTransform, 0, keyer(2)},
                       {kPoolTEUsedSuite1, 0, kSysStateDid},
                       {kStatusMessage, 0, suiteState}}));
    // The learn and recall below wait until the E-MEM disk load reports 0, which may take as long
    // as the frame's start-up.
    ASSERT_NE(
        seen(sim, masteremem::stateIssue(masteremem::kEMemDiskLoad, 0), 0, framesim::kStartUpMs),
        std::string::npos)
        << mIssued.hex(0) << sim.out();
    // The pool must start empty, or the counts of 1 and 2 expected below would not be those of
    // this test's keyers.
    ASSERT_NE(seen(sim, used(0)), std::string::npos) << mIssued.hex(0);
    ASSERT_NO_FATAL_FAILURE(expect(sim, setMsg(kPIDKeyerMode, kTypeState, keyer(0), 1),
                                   issue16(kPIDKeyerMode, keyer(0), kTypeState, 1)));
    ASSERT_NO_FATAL_FAILURE(expect(sim, setFloat(kPIDKeyerGain, keyer(0), 1.5f), gain(0, 1.5f)));

    // Register 5 of ME1's local E-MEM keeps keyer 1's gain.
    ASSERT_NO_FATAL_FAILURE(expect(sim, eventMsg(meDevice(0), kEIDLearn, {5, 0}),
                                   issue16(kCurRegNum, masteremem::levelDid(0), kTypeUInt16, 5)));
    // Moves the gain off the learned value, so that 1.5 after the recall can only be the
    // register's.
    ASSERT_NO_FATAL_FAILURE(expect(sim, setFloat(kPIDKeyerGain, keyer(0), 0.5f), gain(0, 0.5f)));
    // The register number 5 comes fifth here, after four other bytes, while in the learn it comes
    // first; in both a zero follows it.
    ASSERT_NO_FATAL_FAILURE(
        expect(sim, eventMsg(meDevice(0), kEIDRecall, {0, 1, 2, 3, 5, 0}), gain(0, 1.5f)));

    size_t mark = mIssued.size();
    // Suite 1 keeps two internal DPMs: two keyers take them, a third falls
    // back off.
    ASSERT_NO_FATAL_FAILURE(setTEPoolSize(sim, 2));
    // Taken after the pool was resized, so that counts issued on account of the resize are not
    // mistaken for those of the keyers.
    mark = mIssued.size();
    send(setBoolMsg(kPIDInternalEfxSendOn, keyer(0), true));
    ASSERT_NE(seen(sim, boolIssue(kPIDKeyerInternalTransform, keyer(0), true), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seen(sim, used(1), mark), std::string::npos) << mIssued.hex(mark);
    send(setBoolMsg(kPIDInternalEfxSendOn, keyer(1), true));
    ASSERT_NE(seen(sim, used(2), mark), std::string::npos) << mIssued.hex(mark) << sim.out();
    mark = mIssued.size();
    // Both DPMs are taken, 2 of 2, so this request must end in the status message.
    send(setBoolMsg(kPIDInternalEfxSendOn, keyer(2), true));
    ASSERT_NE(seenText(sim, "All the acquired DPMs are in use", mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    // Giving one back takes the count from 2 to 1. It also gives the check below an end point: the
    // log by then covers the third keyer's request and the release, and neither may have switched
    // its transform on.
    send(setBoolMsg(kPIDInternalEfxSendOn, keyer(0), false));
    ASSERT_NE(seen(sim, used(1), mark), std::string::npos) << mIssued.hex(mark);
    EXPECT_EQ(mIssued.find(boolIssue(kPIDKeyerInternalTransform, keyer(2), true), mark),
              std::string::npos);
    EXPECT_TRUE(sim.alive());
}

TEST_F(FrameSimKeyerMem, ACopyOfKeyer1OntoKeyer2AndItsUndo) {
    const unsigned long suiteState = CSuiteStatusIOCServices::suiteStateDID().getID();
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "KeyerCopyPanel"));
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{masteremem::kEMemDiskLoad, 0, masteremem::masterDid()},
                       {kPIDKeyerGain, 0, keyer(0)},
                       {kPIDKeyerGain, 0, keyer(1)},
                       {kPIDKeyerMode, 0, keyer(0)},
                       {kPIDKeyerMode, 0, keyer(1)},
                       {kCopySwapBusy, 0, kKeyerCopySwap},
                       {kStatusMessage, 0, suiteState}}));
    ASSERT_NE(
        seen(sim, masteremem::stateIssue(masteremem::kEMemDiskLoad, 0), 0, framesim::kStartUpMs),
        std::string::npos)
        << mIssued.hex(0) << sim.out();
    // Keyer 2 must start in mode 0, since the copy is recognised by its change to 1 and the undo
    // by its return to 0.
    ASSERT_NE(seen(sim, issue16(kPIDKeyerMode, keyer(1), kTypeState, 0)), std::string::npos)
        << mIssued.hex(0);
    ASSERT_NO_FATAL_FAILURE(expect(sim, setMsg(kPIDKeyerMode, kTypeState, keyer(0), 1),
                                   issue16(kPIDKeyerMode, keyer(0), kTypeState, 1)));
    ASSERT_NO_FATAL_FAILURE(expect(sim, setFloat(kPIDKeyerGain, keyer(0), 1.5f), gain(0, 1.5f)));

    size_t mark = mIssued.size();
    send(eventMsg(kKeyerCopySwap, kEIDCopySwap, copySwapData(1, 0, 1)));
    ASSERT_NE(seenText(sim, "Copy Complete", mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    // Searched from the same mark as the completion text, so the busy state may come before or
    // after it.
    EXPECT_NE(seen(sim, issue16(kCopySwapBusy, kKeyerCopySwap, kTypeState, 3), mark),
              std::string::npos)
        << mIssued.hex(mark);
    EXPECT_NE(seen(sim, issue16(kPIDKeyerMode, keyer(1), kTypeState, 1), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_NE(seen(sim, gain(1, 1.5f), mark), std::string::npos) << mIssued.hex(mark);

    mark = mIssued.size();
    // The undo goes out as the same event with action 0. The new mark keeps the copy's own issues
    // out of the search.
    send(eventMsg(kKeyerCopySwap, kEIDCopySwap, copySwapData(0, 0, 1)));
    ASSERT_NE(seenText(sim, "Undo Complete", mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_NE(seen(sim, issue16(kPIDKeyerMode, keyer(1), kTypeState, 0), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_TRUE(sim.alive());
}

TEST_F(FrameSimKeyerMem, AWipeGeneratorsDefaultsAndItsTextureMemory) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "TextureMemPanel"));
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kPIDWipeRotationOn, 0, bkgdGen()},
                       {kPIDWipeRotationAngle, 0, bkgdGen()},
                       {kPIDWipeTextureSource, 0, bkgdGen()},
                       {kPIDWipeTextureMixRatio, 0, bkgdGen()}}));
    // Nothing has been set yet, so the three values awaited here are the generator's defaults:
    // rotation on, texture source 179 and angle 0.7.
    ASSERT_NE(seen(sim, boolIssue(kPIDWipeRotationOn, bkgdGen(), true)), std::string::npos)
        << mIssued.hex(0) << sim.out();
    ASSERT_NE(seen(sim, issue16(kPIDWipeTextureSource, bkgdGen(), kTypeState, 179)),
              std::string::npos)
        << mIssued.hex(0);
    ASSERT_NE(seen(sim, floatIssue(kPIDWipeRotationAngle, bkgdGen(), kTypeRevolution, 0.7f)),
              std::string::npos)
        << mIssued.hex(0);

    // Register 2 learns; source and mix ratio change; the recall (four
    // device bytes, then the register) brings both back.
    send(eventMsg(bkgdGen(), kEIDLearn, {2}));
    // The learn before this is not waited for: the test relies on the frame taking the panel's
    // messages in order, so that register 2 holds the defaults and not source 44.
    ASSERT_NO_FATAL_FAILURE(expect(sim, setMsg(kPIDWipeTextureSource, kTypeState, bkgdGen(), 44),
                                   issue16(kPIDWipeTextureSource, bkgdGen(), kTypeState, 44)));
    ASSERT_NO_FATAL_FAILURE(
        expect(sim, setFloat(kPIDWipeTextureMixRatio, bkgdGen(), 0.6f),
               floatIssue(kPIDWipeTextureMixRatio, bkgdGen(), kTypePercent, 0.6f)));
    size_t mark = mIssued.size();
    send(eventMsg(bkgdGen(), kEIDRecall, {0, 0, 0, 0, 2}));
    ASSERT_NE(seen(sim, issue16(kPIDWipeTextureSource, bkgdGen(), kTypeState, 179), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    // The mix ratio 0.2 is never sent by the test; it is the default that register 2 learned,
    // replacing the 0.6 set above.
    EXPECT_NE(seen(sim, floatIssue(kPIDWipeTextureMixRatio, bkgdGen(), kTypePercent, 0.2f), mark),
              std::string::npos)
        << mIssued.hex(mark);

    // A learn of register 6 is refused and changes nothing.
    mark = mIssued.size();
    // Source 60 is put on before the refused learn, so if that learn were to write into register
    // 2, the recall below would bring 60 and not 179.
    ASSERT_NO_FATAL_FAILURE(expect(sim, setMsg(kPIDWipeTextureSource, kTypeState, bkgdGen(), 60),
                                   issue16(kPIDWipeTextureSource, bkgdGen(), kTypeState, 60)));
    send(eventMsg(bkgdGen(), kEIDLearn, {6}));
    // The refusal shows on the console and not as an issue to the panel. Waiting for it makes sure
    // that the learn was dealt with before register 2 is recalled.
    ASSERT_TRUE(
        sim.waitFor("T-Mem: Specified register number is greater than number of "
                    "registers.",
                    0, 30000))
        << sim.out();
    send(eventMsg(bkgdGen(), kEIDRecall, {0, 0, 0, 0, 2}));
    ASSERT_NE(seen(sim, issue16(kPIDWipeTextureSource, bkgdGen(), kTypeState, 179), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace keyer_mem_road_test
