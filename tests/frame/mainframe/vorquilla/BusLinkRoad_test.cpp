// Whole-program test of the aux and preview buses, the re-entry table and
// bus linking: a panel selects aux sources and the preview, a background
// that would feed its own M/E is refused and told on the status line, the
// resource manager's console shows the re-entry table, an aux bus follows
// its master through a substitution table, also when an E-MEM recall moves
// the master, a link loop is reported, and the
// operator's tables and their names come back after a restart. An aux bus
// given a partition by the suite's resource allocator mixes to its new
// source through that partition; it is learnt and recalled on the master
// E-MEM, and defined to a level by define E-MEM it comes back to that level
// with a recall; its reference offsets, a background's and a keyer's are
// what the sync generator realises.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MEListRecords.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "config/ReferenceTimingOffsets.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"
#include "features/me/LinkableBus.h"
#include "suites/FrFeatureSuiteState.h"

namespace bus_link_road_test {

using namespace paneltest;
using framesim::FrameSim;

namespace {

constexpr unsigned kPIDBusSourceFront = 4170;
constexpr unsigned kPIDPreview = 4182;
constexpr unsigned kPIDPvwPri = 4183;
constexpr unsigned kPIDIsPvwPriActive = 4184;
constexpr unsigned kPIDStatusMessage = 4536;
constexpr unsigned kPIDBusLinkingError = 5346;
constexpr unsigned kPIDMasterBus = 5347;
constexpr unsigned kPIDSubstitutionTable = 5348;
constexpr unsigned kTypeUInt16 = 2;
constexpr unsigned kTypeState = 18;
constexpr unsigned kEIDChangeLink = 1300;
constexpr unsigned kEIDTableName = 1301;
constexpr unsigned kBusME1A = 102;
constexpr unsigned kCurRegNum = 5007;
constexpr unsigned kPIDTransInProcess = 4459;
constexpr unsigned kPIDMEMode = 4469;
constexpr unsigned kPIDAuxTransAvailable = 6082;
constexpr unsigned kPIDIsBusUncalibrated = 4173;
constexpr unsigned kPIDVideoProcEnable = 4956;
constexpr unsigned kPIDVideoProcLumaGain = 4957;
constexpr unsigned kTypeFloat = 5;
constexpr unsigned kEIDSuiteResourceAllocate = 1212;
constexpr unsigned kEIDBusSourceSelect = 126;
constexpr unsigned kPIDIsBusAsynchronized = 4174;
constexpr unsigned kPIDReferenceHorizontalOffset = 6062;
constexpr unsigned kPIDReferenceVerticalOffset = 6063;
constexpr unsigned kPIDFrameVideoMode = 6098;
constexpr unsigned kTypeInt16 = 0;
constexpr unsigned kTypeText = 7;
constexpr unsigned kPIDEMemLevel = 5026;
constexpr unsigned kListUInt32 = 11;
// ME1's first partition as a source.
constexpr unsigned kME1MixerOutput = 702;

unsigned long bkgdA() {
    return CDeviceID(kLogicalME1, static_cast<BkgdIDType>(0), static_cast<eEMemLevel>(0)).getID();
}
unsigned long auxFill(unsigned aux) {
    return CDeviceID(static_cast<AuxVideoVideoKeyBusIDType>(aux), static_cast<BusIDType>(1),
                     static_cast<eFrontBackType>(0))
        .getID();
}
unsigned long auxDevice(unsigned aux) {
    return CDeviceID(static_cast<AuxVideoVideoKeyBusIDType>(aux), static_cast<eEMemLevel>(0))
        .getID();
}
unsigned long keyer1() {
    return CDeviceID(kLogicalME1, static_cast<KeyerIDType>(0), static_cast<eEMemLevel>(0)).getID();
}
unsigned long sysConfig() {
    return CDeviceID(static_cast<eSystemConfig>(0), static_cast<SuiteIDType>(0)).getID();
}
Bytes floatIssue(unsigned pid, unsigned long did, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    Bytes value;
    put32(value, bits);
    return issueOf(pid, did, kTypeFloat, value);
}
Bytes setFloat(unsigned pid, unsigned long did, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return setMsg32(pid, kTypeFloat, did, bits);
}
// A text's issue: its size counts the characters, the zero byte follows.
Bytes textIssue(unsigned pid, unsigned long did, const std::string& text) {
    Bytes b = issueOf(pid, did, kTypeText, Bytes(text.begin(), text.end()));
    b.push_back(0);
    return b;
}
unsigned long suiteProfile() {
    return CDeviceID(static_cast<eSuitePref>(0)).getID();
}
unsigned long linkBus(unsigned bus) {
    return CDeviceID(static_cast<eBusLinkingBusType>(0), static_cast<eBus>(bus)).getID();
}
unsigned long linkConfig() {
    return CDeviceID(static_cast<eBusLinkingLevel>(0), static_cast<eEMemLevel>(0)).getID();
}

Bytes source(unsigned pid, unsigned long did, unsigned value) {
    return issue16(pid, did, kTypeUInt16, value);
}

class FrameSimBusLink : public framesim::FrameSimPanelDiskTest {
protected:
    void subscribe() {
        const unsigned long suiteState = CSuiteStatusIOCServices::suiteStateDID().getID();
        send(subscribeMsg(3, 0x0102, 0x0001,
                          {{kPIDBusSourceFront, 0, auxFill(0)},
                           {kPIDBusSourceFront, 0, auxFill(95)},
                           {kPIDBusSourceFront, 0, bkgdA()},
                           {kPIDPreview, 0, suiteState},
                           {kPIDPvwPri, 0, suiteState},
                           {kPIDIsPvwPriActive, 0, suiteState},
                           {kPIDStatusMessage, 0, suiteState},
                           {kPIDBusLinkingError, 0, linkConfig()},
                           {kPIDMasterBus, 0, linkBus(0)},
                           {kPIDMasterBus, 0, linkBus(3)},
                           {masteremem::kEMemDiskLoad, 0, masteremem::masterDid()},
                           {kCurRegNum, 0, masteremem::levelDid(0)}}));
    }
    // A set and the issue that shows it took.
    void setAndSee(FrameSim& sim, unsigned pid, unsigned long did, unsigned value,
                   unsigned type = kTypeUInt16) {
        const size_t mark = mIssued.size();
        send(setMsg(pid, type, did, value));
        ASSERT_NE(seen(sim, issue16(pid, did, type, value), mark), std::string::npos)
            << pid << "=" << value << mIssued.hex(mark) << sim.out();
    }
};

TEST_F(FrameSimBusLink, AuxPreviewReentryAndLinkedBuses) {
    const unsigned long suiteState = CSuiteStatusIOCServices::suiteStateDID().getID();
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "BusLinkPanel"));
    subscribe();
    // Substitution table 5 is list 11 number 6, of 810 items, source k's
    // item holding k.
    send(subscribeMsg(4, 0x0201, 0x0002, {{kListUInt32, 6, linkConfig()}}));
    Bytes tableHead;
    put16(tableHead, kListUInt32);
    put16(tableHead, 6);
    put32(tableHead, linkConfig());

    // Aux buses 1 and 96 take their sources on the field that replays them.
    ASSERT_NE(seen(sim, source(kPIDBusSourceFront, auxFill(0), 740)), std::string::npos)
        << mIssued.hex(0) << sim.out();
    ASSERT_NO_FATAL_FAILURE(setAndSee(sim, kPIDBusSourceFront, auxFill(0), 12));
    ASSERT_NO_FATAL_FAILURE(setAndSee(sim, kPIDBusSourceFront, auxFill(95), 13));

    // The preview bus: Preview 733, PvwPri 740 once priority is on.
    ASSERT_NE(seen(sim, source(kPIDPreview, suiteState, 733)), std::string::npos) << mIssued.hex(0);
    ASSERT_NE(seen(sim, source(kPIDPvwPri, suiteState, 740)), std::string::npos);
    size_t mark = mIssued.size();
    send(setBoolMsg(kPIDIsPvwPriActive, suiteState, true));
    ASSERT_NE(seen(sim, boolIssue(kPIDIsPvwPriActive, suiteState, true), mark), std::string::npos)
        << mIssued.hex(mark);
    ASSERT_NO_FATAL_FAILURE(setAndSee(sim, kPIDPreview, suiteState, 20));

    // ME1's own output on its background A: refused and told.
    mark = mIssued.size();
    send(setMsg(kPIDBusSourceFront, kTypeUInt16, bkgdA(), 701));
    const size_t reentry = seenText(sim, "Re-entry detected. Source change not allowed.", mark);
    ASSERT_NE(reentry, std::string::npos) << mIssued.hex(mark) << sim.out();
    ASSERT_NO_FATAL_FAILURE(setAndSee(sim, kPIDBusSourceFront, bkgdA(), 14));
    EXPECT_EQ(mIssued.find(source(kPIDBusSourceFront, bkgdA(), 701), mark), std::string::npos);

    // Aux 1 follows ME1 A through table 5.
    ASSERT_NO_FATAL_FAILURE(setAndSee(sim, kPIDMasterBus, linkBus(0), kBusME1A));
    send(setMsg(kPIDSubstitutionTable, kTypeUInt16, linkBus(0), 5));
    mark = mIssued.size();
    send(setMsg(kPIDBusSourceFront, kTypeUInt16, bkgdA(), 21));
    ASSERT_NE(seen(sim, source(kPIDBusSourceFront, auxFill(0), 21), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    // A recall of ME1's local E-MEM moves A, and the bus-linking task
    // passes it on to aux 1.
    ASSERT_NE(
        seen(sim, masteremem::stateIssue(masteremem::kEMemDiskLoad, 0), 0, framesim::kStartUpMs),
        std::string::npos)
        << mIssued.hex(0);
    mark = mIssued.size();
    send(eventMsg(melists::meDevice(0), masteremem::kEIDLearn, {5, 0}));
    ASSERT_NE(seen(sim, issue16(kCurRegNum, masteremem::levelDid(0), kTypeUInt16, 5), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    mark = mIssued.size();
    send(setMsg(kPIDBusSourceFront, kTypeUInt16, bkgdA(), 23));
    ASSERT_NE(seen(sim, source(kPIDBusSourceFront, auxFill(0), 23), mark), std::string::npos)
        << mIssued.hex(mark);
    mark = mIssued.size();
    send(eventMsg(melists::meDevice(0), masteremem::kEIDRecall, {0, 1, 2, 3, 5, 0}));
    ASSERT_NE(seen(sim, source(kPIDBusSourceFront, bkgdA(), 21), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seen(sim, source(kPIDBusSourceFront, auxFill(0), 21), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();

    // Table 5 keeps the slave's source when its master selects 12: the
    // list's item of source 12 (an insert article: item, next, status 1,
    // 4 bytes, 12) reads 0 in the list issued after the change (the whole
    // list again, or the item modified).
    const size_t tableAt = seen(sim, tableHead);
    ASSERT_NE(tableAt, std::string::npos) << mIssued.hex(0);
    Bytes item12 = {0, 1, 0, 4};
    put32(item12, 12);
    const size_t insert12 = seen(sim, item12, tableAt, 60000);
    ASSERT_NE(insert12, std::string::npos) << mIssued.hex(tableAt);
    Bytes reissued, modified;
    for (size_t i = insert12 - 8; i < insert12 - 4; ++i)
        modified.push_back(mIssued[i]);
    reissued = modified;
    for (size_t i = insert12 - 4; i < insert12; ++i)
        reissued.push_back(mIssued[i]);
    reissued.insert(reissued.end(), {0, 1, 0, 4});
    put32(reissued, 0);
    put32(modified, 0);
    modified.insert(modified.end(), {0, 2, 0, 4});
    put32(modified, 0);
    mark = mIssued.size();
    send(eventMsg(linkConfig(), kEIDChangeLink, {0x05, 0x0C, 0x00, 0x00, 0x00}));
    ASSERT_TRUE(served(sim, [&] {
        return mIssued.find(reissued, mark) != std::string::npos ||
               mIssued.find(modified, mark) != std::string::npos;
    })) << mIssued.hex(mark);
    send(eventMsg(linkConfig(), kEIDTableName, {0x05, 'K', 'e', 'e', 'p'}));
    ASSERT_NO_FATAL_FAILURE(setAndSee(sim, kPIDBusSourceFront, bkgdA(), 12));
    ASSERT_NO_FATAL_FAILURE(setAndSee(sim, kPIDBusSourceFront, bkgdA(), 22));
    const size_t at22 = mIssued.find(source(kPIDBusSourceFront, auxFill(0), 22), mark);
    ASSERT_NE(seen(sim, source(kPIDBusSourceFront, auxFill(0), 22), mark), std::string::npos);
    EXPECT_EQ(mIssued.find(source(kPIDBusSourceFront, auxFill(0), 12), mark), std::string::npos)
        << at22;

    // A loop: 2 follows 3, then 3 would follow 2.
    send(setMsg(kPIDMasterBus, kTypeUInt16, linkBus(2), 3));
    mark = mIssued.size();
    send(setMsg(kPIDMasterBus, kTypeUInt16, linkBus(3), 2));
    ASSERT_NE(seen(sim, issue16(kPIDBusLinkingError, linkConfig(), kTypeState, 3), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_EQ(mIssued.find(source(kPIDMasterBus, linkBus(3), 2), mark), std::string::npos);

    // The resource manager's console shows the re-entry table.
    ASSERT_TRUE(framesim::openFeatureTests(sim, 1)) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "11", "from\\to MEA1 MEA2 MEB1 MEB2 ME91 MEC1 MEC2 MED1 MED2"))
        << sim.out();
    sim.send("x");
    EXPECT_TRUE(framesim::toTop(sim)) << sim.out();

    // The re-entry text is timed: the status line comes back to its blank
    // once it and whatever was queued behind it ran out.
    ASSERT_NE(seen(sim, textIssue(kPIDStatusMessage, suiteState, " "), reentry, 90000),
              std::string::npos)
        << mIssued.hex(reentry);
    EXPECT_TRUE(sim.alive());
}

TEST_F(FrameSimBusLink, TheOperatorsTablesComeBackAfterARestart) {
    const std::filesystem::path prefs =
        std::filesystem::path(mDisk) / "V_FRAME" / "boot1" / "NV" / "SuitePrf.nva";
    {
        FrameSim sim(mDisk, {}, framesim::fastNvPolls());
        ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "BusLinkPanel"));
        ASSERT_NO_FATAL_FAILURE(waitForSaves(sim));
        subscribe();
        ASSERT_NE(seen(sim, source(kPIDBusSourceFront, auxFill(0), 740)), std::string::npos);
        send(eventMsg(linkConfig(), kEIDChangeLink, {0x05, 0x0C, 0x00, 0x00, 0x00}));
        send(eventMsg(linkConfig(), kEIDTableName,
                      {0x05, 'K', 'e', 'e', 'p', 'T', 'w', 'e', 'l', 'v', 'e'}));
        ASSERT_TRUE(served(sim,
                           [&] {
                               const std::string text = framesim::readText(prefs);
                               return text.find("BusLinkSubstitutionTable") != std::string::npos &&
                                      text.find("KeepTwelve") != std::string::npos;
                           }))
            << framesim::readText(prefs) << sim.out();
        sim.kill();
    }
    newPanel();
    FrameSim sim(mDisk, {}, framesim::fastNvPolls());
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "BusLinkPanel"));
    ASSERT_NO_FATAL_FAILURE(waitForSaves(sim));
    subscribe();
    ASSERT_NE(seen(sim, source(kPIDBusSourceFront, auxFill(0), 740)), std::string::npos);
    // The tables' names (list 1 of the configuration) hold the loaded one.
    constexpr unsigned kListNames = 1;
    send(subscribeMsg(4, 0x0201, 0x0002, {{kListNames, 1, linkConfig()}}));
    ASSERT_NE(seenText(sim, "KeepTwelve"), std::string::npos) << mIssued.hex(0);
    ASSERT_NO_FATAL_FAILURE(setAndSee(sim, kPIDMasterBus, linkBus(0), kBusME1A));
    send(setMsg(kPIDSubstitutionTable, kTypeUInt16, linkBus(0), 5));
    size_t mark = mIssued.size();
    send(setMsg(kPIDBusSourceFront, kTypeUInt16, bkgdA(), 21));
    ASSERT_NE(seen(sim, source(kPIDBusSourceFront, auxFill(0), 21), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    mark = mIssued.size();
    ASSERT_NO_FATAL_FAILURE(setAndSee(sim, kPIDBusSourceFront, bkgdA(), 12));
    ASSERT_NO_FATAL_FAILURE(setAndSee(sim, kPIDBusSourceFront, bkgdA(), 23));
    ASSERT_NE(seen(sim, source(kPIDBusSourceFront, auxFill(0), 23), mark), std::string::npos);
    EXPECT_EQ(mIssued.find(source(kPIDBusSourceFront, auxFill(0), 12), mark), std::string::npos);
    // The loaded file is the one written: the next save keeps the tables.
    EXPECT_NE(framesim::readText(prefs).find("KeepTwelve"), std::string::npos);
    EXPECT_TRUE(sim.alive());
}

// Aux 1's own video processor answers under the aux bus's device and marks
// the bus uncalibrated while it processes.
TEST_F(FrameSimBusLink, AnAuxBusesVideoProcessorMarksItUncalibrated) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "AuxVideoProcPanel"));
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kPIDIsBusUncalibrated, 0, auxDevice(0)},
                       {kPIDVideoProcEnable, 0, auxDevice(0)}}));
    ASSERT_NE(seen(sim, boolIssue(kPIDIsBusUncalibrated, auxDevice(0), false)), std::string::npos)
        << mIssued.hex(0) << sim.out();
    const float gain = 1.5f;
    uint32_t bits = 0;
    std::memcpy(&bits, &gain, sizeof bits);
    send(setMsg32(kPIDVideoProcLumaGain, kTypeFloat, auxDevice(0), bits));
    size_t mark = mIssued.size();
    send(setBoolMsg(kPIDVideoProcEnable, auxDevice(0), true));
    ASSERT_NE(seen(sim, boolIssue(kPIDVideoProcEnable, auxDevice(0), true), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seen(sim, boolIssue(kPIDIsBusUncalibrated, auxDevice(0), true), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    mark = mIssued.size();
    send(setBoolMsg(kPIDVideoProcEnable, auxDevice(0), false));
    ASSERT_NE(seen(sim, boolIssue(kPIDIsBusUncalibrated, auxDevice(0), false), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_TRUE(sim.alive());
}

// A keyer's and a background's own video processors mark their buses
// uncalibrated on a frame left idle (where the M/E's field cycle leaves a
// part with no store since its last update as it was): each set reaches
// the panel, and so does each one's turn back.
TEST_F(FrameSimBusLink, AKeyersAndABackgroundsVideoProcessorsMarkTheirBusesUncalibrated) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "MEVideoProcPanel"));
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kPIDIsBusUncalibrated, 0, keyer1()},
                       {kPIDIsBusUncalibrated, 0, bkgdA()}}));
    for (unsigned long did : {keyer1(), bkgdA()})
        ASSERT_NE(seen(sim, boolIssue(kPIDIsBusUncalibrated, did, false)), std::string::npos)
            << mIssued.hex(0) << sim.out();
    for (unsigned long did : {bkgdA(), keyer1()}) {
        SCOPED_TRACE(did == keyer1() ? "keyer 1" : "background A");
        const float gain = 1.5f;
        uint32_t bits = 0;
        std::memcpy(&bits, &gain, sizeof bits);
        send(setMsg32(kPIDVideoProcLumaGain, kTypeFloat, did, bits));
        size_t mark = mIssued.size();
        send(setBoolMsg(kPIDVideoProcEnable, did, true));
        ASSERT_NE(seen(sim, boolIssue(kPIDIsBusUncalibrated, did, true), mark), std::string::npos)
            << mIssued.hex(mark) << sim.out();
        mark = mIssued.size();
        send(setBoolMsg(kPIDVideoProcEnable, did, false));
        ASSERT_NE(seen(sim, boolIssue(kPIDIsBusUncalibrated, did, false), mark), std::string::npos)
            << mIssued.hex(mark) << sim.out();
    }
    EXPECT_TRUE(sim.alive());
}

// Output 49 shows aux bus 48 (mapped outputs start one to one on the aux
// buses): with output board 4 in slot 16, the aux bus's own video processor
// reaches the output's luma gain word (channel 0 of the board's first aux
// output FPGA, row 14 of the image behind its registers at 0x10), and goes
// back to unity when turned off.
TEST_F(FrameSimBusLink, AnAuxBusesVideoProcessorReachesItsMappedOutput) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "AuxOutputPanel"));
    ASSERT_TRUE(framesim::toTop(sim) && framesim::selectEntry(sim, "Debug") &&
                framesim::selectEntry(sim, "InsertBoard"));
    size_t out = sim.out().size();
    ASSERT_TRUE(framesim::step(sim, "16", "Id for new board") &&
                framesim::step(sim, "40", "Version for new board") && framesim::step(sim, "0", "") &&
                sim.waitFor(" in slot 16 already operational", out, 60000))
        << sim.out().substr(out);
    constexpr unsigned kLumaGainOfChannels0And1 = 0x10 + 16 * 14;
    auto gainShows = [&](const std::string& value) {
        std::string shown;
        for (int tries = 0; tries < 20; ++tries) {
            if (!framesim::toTop(sim) || !framesim::selectEntry(sim, "Output") ||
                !framesim::selectEntry(sim, "Output 49-64") ||
                !framesim::selectEntry(sim, "AuxOutput1_8"))
                return std::string("no console branch");
            shown = framesim::peekLong(sim, kLumaGainOfChannels0And1);
            if (shown == value)
                return shown;
            sim.takeOutput(100);
        }
        return shown;
    };
    EXPECT_EQ(gainShows("04000400"), "04000400") << sim.out();

    send(subscribeMsg(3, 0x0102, 0x0001, {{kPIDVideoProcEnable, 0, auxDevice(48)}}));
    ASSERT_NE(seen(sim, boolIssue(kPIDVideoProcEnable, auxDevice(48), false)), std::string::npos)
        << mIssued.hex(0) << sim.out();
    const float gain = 1.5f;
    uint32_t bits = 0;
    std::memcpy(&bits, &gain, sizeof bits);
    send(setMsg32(kPIDVideoProcLumaGain, kTypeFloat, auxDevice(48), bits));
    size_t mark = mIssued.size();
    send(setBoolMsg(kPIDVideoProcEnable, auxDevice(48), true));
    ASSERT_NE(seen(sim, boolIssue(kPIDVideoProcEnable, auxDevice(48), true), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_EQ(gainShows("04000600"), "04000600") << sim.out();
    mark = mIssued.size();
    send(setBoolMsg(kPIDVideoProcEnable, auxDevice(48), false));
    ASSERT_NE(seen(sim, boolIssue(kPIDVideoProcEnable, auxDevice(48), false), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_EQ(gainShows("04000400"), "04000400") << sim.out();
    EXPECT_TRUE(sim.alive());
}

// Event 1212 (ME1, partition 1, aux transition) puts ME1 in split mode and
// lends its first partition; a source select on aux 1 carrying a mix then
// shows the partition's output until its transition ends on the new source.
TEST_F(FrameSimBusLink, AnAuxBusMixesThroughTheAllocatedPartition) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "AuxTransPanel"));
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kPIDBusSourceFront, 0, auxFill(0)},
                       {kPIDTransInProcess, 0, auxDevice(0)},
                       {kPIDMEMode, 0, melists::meDevice(0)},
                       {kPIDAuxTransAvailable, 0, suiteProfile()}}));
    ASSERT_NE(seen(sim, source(kPIDBusSourceFront, auxFill(0), 740)), std::string::npos)
        << mIssued.hex(0) << sim.out();
    ASSERT_NO_FATAL_FAILURE(setAndSee(sim, kPIDBusSourceFront, auxFill(0), 12));

    size_t mark = mIssued.size();
    send(eventMsg(suiteProfile(), kEIDSuiteResourceAllocate, {0, 0, 2}));
    ASSERT_NE(seen(sim, issue16(kPIDMEMode, melists::meDevice(0), kTypeState, 3), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seen(sim, source(kPIDAuxTransAvailable, suiteProfile(), 1), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();

    // Source 20 on the front, a mix (kind 1).
    mark = mIssued.size();
    send(eventMsg(auxFill(0), kEIDBusSourceSelect, {0, 20, 1, 1}));
    ASSERT_NE(seen(sim, source(kPIDBusSourceFront, auxFill(0), kME1MixerOutput), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    const size_t onMixer =
        mIssued.find(source(kPIDBusSourceFront, auxFill(0), kME1MixerOutput), mark);
    ASSERT_NE(seen(sim, boolIssue(kPIDTransInProcess, auxDevice(0), true), mark),
              std::string::npos)
        << mIssued.hex(mark);
    // The partition's transition (one second) ends on the new source.
    ASSERT_NE(seen(sim, source(kPIDBusSourceFront, auxFill(0), 20), onMixer, 30000),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seen(sim, boolIssue(kPIDTransInProcess, auxDevice(0), false), onMixer, 30000),
              std::string::npos)
        << mIssued.hex(mark);
    ASSERT_NE(seen(sim, source(kPIDAuxTransAvailable, suiteProfile(), 1), onMixer, 30000),
              std::string::npos)
        << mIssued.hex(mark);
    // A selection without a kind cuts.
    ASSERT_NO_FATAL_FAILURE(setAndSee(sim, kPIDBusSourceFront, auxFill(0), 21));
    EXPECT_TRUE(sim.alive());
}


// Aux 1's sublevel ("AUX 1") given a master E-MEM level: a learn keeps its
// sources in the register's "AuxBus" section and a recall brings them back.
TEST_F(FrameSimBusLink, AnAuxBusIsLearntAndRecalledOnTheMasterEMem) {
    constexpr int kLevel = 13;
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "AuxEMemPanel"));
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kPIDBusSourceFront, 0, auxFill(0)},
                       {masteremem::kEmemEnableGroup, 0, masteremem::levelDid(kLevel)},
                       {masteremem::kEMemDiskLoad, 0, masteremem::masterDid()}}));
    ASSERT_NE(seen(sim, source(kPIDBusSourceFront, auxFill(0), 740)), std::string::npos)
        << mIssued.hex(0) << sim.out();
    ASSERT_NE(
        seen(sim, masteremem::stateIssue(masteremem::kEMemDiskLoad, 0), 0, framesim::kStartUpMs),
        std::string::npos)
        << mIssued.hex(0);
    const CDeviceID sublevel(static_cast<AuxVideoVideoKeyBusIDType>(0),
                             static_cast<eEMemLevel>(1));
    send(setMsg(kPIDEMemLevel, kTypeState, CDeviceID(CSuiteProfileDeviceID(sublevel)).getID(),
                kLevel));
    size_t mark = mIssued.size();
    send(setBoolMsg(masteremem::kEmemEnableGroup, masteremem::levelDid(kLevel), true));
    ASSERT_NE(seen(sim, masteremem::enableIssue(kLevel, true), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();

    ASSERT_NO_FATAL_FAILURE(setAndSee(sim, kPIDBusSourceFront, auxFill(0), 12));
    const std::filesystem::path file =
        std::filesystem::path(mDisk) / "V_FRAME" / "boot1" / "NV" / "suite1" / "emems" /
        "EMEM005.nva";
    send(masteremem::learnMsg(5));
    std::string text;
    ASSERT_TRUE(served(
        sim,
        [&] {
            text = framesim::readText(file);
            return text.find("<AuxBus") != std::string::npos &&
                   text.rfind('>') + 2 >= text.size();
        },
        90000))
        << text << sim.out();
    EXPECT_NE(text.find("FillBus"), std::string::npos) << text;

    ASSERT_NO_FATAL_FAILURE(setAndSee(sim, kPIDBusSourceFront, auxFill(0), 20));
    mark = mIssued.size();
    send(masteremem::recallMsg(5));
    ASSERT_NE(seen(sim, source(kPIDBusSourceFront, auxFill(0), 12), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_TRUE(sim.alive());
}

// Aux 1 made definable and defined to level 13 is learnt there; moved to
// level 14 afterwards, it goes back to level 13 with the register's recall,
// which then brings its learnt source back.
TEST_F(FrameSimBusLink, ARecallPutsADefinedAuxBusBackOnItsLearntLevel) {
    constexpr int kLearnt = 13, kOther = 14;
    constexpr unsigned kPIDInclude = 5026;
    const auto include = [](int level) {
        return CDeviceID(static_cast<eEMemLevels>(level), static_cast<eEMemSublevelType>(0),
                         static_cast<unsigned short>(0))
            .getID();
    };
    // A set the frame acknowledges once carried out; a define request has
    // moved the sublevel by then.
    const auto acked = [&](FrameSim& sim, unsigned pid, unsigned long did, const Bytes& value,
                           unsigned type, unsigned returnID) {
        Bytes body;
        put16(body, pid);
        body.push_back(static_cast<unsigned char>(type + 1));
        body.push_back(0);
        put32(body, did);
        body.insert(body.end(), value.begin(), value.end());
        const size_t mark = mIssued.size();
        send(cpi(6, body, returnID));
        return seen(sim, returnIDAckHead(returnID), mark) != std::string::npos;
    };
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "DefineEMemPanel"));
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kPIDBusSourceFront, 0, auxFill(0)},
                       {kPIDInclude, 0, include(kLearnt)},
                       {kPIDInclude, 0, include(kOther)},
                       {masteremem::kEmemEnableGroup, 0, masteremem::levelDid(kLearnt)},
                       {masteremem::kEMemCmdStatus, 0, masteremem::masterDid()},
                       {masteremem::kEMemDiskLoad, 0, masteremem::masterDid()}}));
    ASSERT_NE(seen(sim, source(kPIDBusSourceFront, auxFill(0), 740)), std::string::npos)
        << mIssued.hex(0) << sim.out();
    ASSERT_NE(
        seen(sim, masteremem::stateIssue(masteremem::kEMemDiskLoad, 0), 0, framesim::kStartUpMs),
        std::string::npos)
        << mIssued.hex(0);
    // No level in the suite's preferences: define E-MEM places the bus.
    const CDeviceID sublevel(static_cast<AuxVideoVideoKeyBusIDType>(0),
                             static_cast<eEMemLevel>(1));
    ASSERT_TRUE(acked(sim, kPIDEMemLevel, CDeviceID(CSuiteProfileDeviceID(sublevel)).getID(),
                      {0, 33}, kTypeState, 0x5101))
        << mIssued.hex(0) << sim.out();
    size_t mark = mIssued.size();
    send(setBoolMsg(masteremem::kEmemEnableGroup, masteremem::levelDid(kLearnt), true));
    ASSERT_NE(seen(sim, masteremem::enableIssue(kLearnt, true), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    ASSERT_TRUE(acked(sim, kPIDInclude, include(kLearnt), {1}, 4, 0x5102)) << sim.out();
    ASSERT_NO_FATAL_FAILURE(setAndSee(sim, kPIDBusSourceFront, auxFill(0), 12));

    // A learn held down (short form: register, then flags with bit 0x40)
    // keeps the defined sublevels on their levels; an ordinary learn
    // releases them first.
    mark = mIssued.size();
    send(eventMsg(masteremem::masterDid(), masteremem::kEIDLearn, {5, 0x40}));
    ASSERT_NE(seen(sim, masteremem::stateIssue(masteremem::kEMemCmdStatus, 0), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();

    // Taken out of level 13's map and defined to level 14.
    ASSERT_TRUE(acked(sim, kPIDInclude, include(kLearnt), {0}, 4, 0x5103)) << sim.out();
    ASSERT_TRUE(acked(sim, kPIDInclude, include(kOther), {1}, 4, 0x5104)) << sim.out();
    ASSERT_NO_FATAL_FAILURE(setAndSee(sim, kPIDBusSourceFront, auxFill(0), 20));

    mark = mIssued.size();
    send(masteremem::recallMsg(5));
    ASSERT_NE(seen(sim, boolIssue(kPIDInclude, include(kLearnt), true), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seen(sim, source(kPIDBusSourceFront, auxFill(0), 12), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

// The suite profile's console entry "Bus Links" opens the bus-linking menu,
// whose "Show Bus Links" lists each master with its slaves.
TEST_F(FrameSimBusLink, TheSuiteProfilesMenuShowsTheBusLinks) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "BusLinkMenuPanel"));
    send(subscribeMsg(3, 0x0102, 0x0001, {{kPIDMasterBus, 0, linkBus(0)}}));
    ASSERT_NO_FATAL_FAILURE(setAndSee(sim, kPIDMasterBus, linkBus(0), kBusME1A));
    const std::string link = CBusLinkingHelper::getLogicalBusName(kBusME1A) + " -> " +
                             CBusLinkingHelper::getLogicalBusName(0) + "\n";

    ASSERT_TRUE(framesim::openFeatureTests(sim, 1)) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "18", " [15] Suite Profile")) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "15", " [1] Bus Links     [2] Show Resource Allocation List"))
        << sim.out();
    ASSERT_TRUE(framesim::step(sim, "1", "\n [1] Timing (disabled!)\n [2] Show Bus Links\n"))
        << sim.out();
    ASSERT_TRUE(framesim::step(sim, "2", link)) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "1", "BUS_LINK_DEBUG_MODE turned on.")) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "7", "This option is not yet supported.")) << sim.out();
    // Out of the menu, back to the profile's.
    ASSERT_TRUE(framesim::step(sim, "x", " [1] Bus Links")) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "x", " [15] Suite Profile")) << sim.out();
    EXPECT_TRUE(sim.alive());
}

// The reference offsets of aux 1, ME1's background A and ME1's keyer 1 are
// the sync generator's: a horizontal offset of 1.0 us comes back as what the
// frame's mode realises in whole pixels, a vertical one past the standard's
// lines as its last line, and the bus status stays in time.
TEST_F(FrameSimBusLink, AReferenceOffsetSetIsWhatTheSyncGeneratorRealises) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "RefOffsetPanel"));
    const unsigned long devices[] = {auxDevice(0), bkgdA(), keyer1()};
    std::vector<Entry> entries = {{kPIDFrameVideoMode, 0, sysConfig()}};
    for (unsigned long did : devices)
        for (unsigned pid :
             {kPIDIsBusAsynchronized, kPIDReferenceHorizontalOffset, kPIDReferenceVerticalOffset})
            entries.push_back({pid, 0, did});
    send(subscribeMsg(3, 0x0102, 0x0001, entries));
    int mode = -1;
    ASSERT_TRUE(served(sim, [&] {
        for (int m = 0; m < kVideoModeCount && mode < 0; ++m)
            if (mIssued.find(issue16(kPIDFrameVideoMode, sysConfig(), kTypeState, m)) !=
                std::string::npos)
                mode = m;
        return mode >= 0;
    })) << mIssued.hex(0);
    const eFrameVideoMode m = static_cast<eFrameVideoMode>(mode);
    // What the offset classes store: whole pixels of the mode's duration.
    const float t = CVideoReference::microSecPerPixel(m);
    const float realised = static_cast<float>(refoffset::toPixels(1.0f, t)) * t;
    const unsigned lastLine = static_cast<unsigned>(CVideoReference::getMaxVertOffset(m));
    ASSERT_NE(realised, 1.0f) << mode;
    for (unsigned long did : devices) {
        SCOPED_TRACE(did);
        ASSERT_NE(seen(sim, boolIssue(kPIDIsBusAsynchronized, did, false)), std::string::npos)
            << mIssued.hex(0) << sim.out();
        size_t mark = mIssued.size();
        send(setFloat(kPIDReferenceHorizontalOffset, did, 1.0f));
        ASSERT_NE(seen(sim, floatIssue(kPIDReferenceHorizontalOffset, did, realised), mark),
                  std::string::npos)
            << mode << mIssued.hex(mark) << sim.out();
        mark = mIssued.size();
        // Past every standard's lines, 1080i's 1124 too.
        send(setMsg(kPIDReferenceVerticalOffset, kTypeInt16, did, 2000));
        ASSERT_NE(seen(sim, issue16(kPIDReferenceVerticalOffset, did, kTypeInt16, lastLine), mark),
                  std::string::npos)
            << mode << mIssued.hex(mark) << sim.out();
        EXPECT_EQ(mIssued.find(boolIssue(kPIDIsBusAsynchronized, did, true), mark),
                  std::string::npos);
    }
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace bus_link_road_test
