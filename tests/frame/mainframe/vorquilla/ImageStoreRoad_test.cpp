// Whole-program tests of the image store: the board opens the simulated
// engine at start-up, and a panel's load job runs through the suite's job
// list to the engine and back into the image cache list; the suite's image
// store channels record, keep and display images, and E-MEM recalls them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace image_store_road_test {

using namespace paneltest;
using framesim::FrameSim;

namespace {

constexpr unsigned kListService = 4;
constexpr unsigned kListJobs = 7;
constexpr unsigned kListImages = 20;
constexpr unsigned long kManagerDid = 0x97000000ul;
constexpr unsigned kCachedFields = 6002;
constexpr unsigned kMaxCacheFields = 6008;
constexpr unsigned kUInt16 = 2;

void putFloat(Bytes& b, float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    put32(b, bits);
}
void putText(Bytes& b, const std::string& t) {
    b.insert(b.end(), t.begin(), t.end());
    b.push_back(0);
}

// A panel's load job of an image from a path, as its list record.
Bytes loadJob(unsigned image, const std::string& path) {
    Bytes r;
    put32(r, image);
    put32(r, 0);
    put32(r, 1);  // load
    put32(r, 0);
    put32(r, 0xFFFFFFFFul);
    put32(r, 999);
    put32(r, 0);
    put16(r, 0);
    putText(r, "");
    putFloat(r, 0.0f);
    put32(r, 0);
    putText(r, path);
    putText(r, "Panel");
    putText(r, "");
    return r;
}

// The set-list message inserting a record into a list of the manager.
Bytes insertMsg(unsigned list, const Bytes& record) {
    Bytes body;
    put16(body, list);
    put16(body, 1);
    put32(body, kManagerDid);
    put32(body, 0);
    put16(body, 1);
    put16(body, static_cast<unsigned>(record.size()));
    body.insert(body.end(), record.begin(), record.end());
    return cpi(32, body);
}

// The start of a job record in a state: image, source 0, load, state.
Bytes jobInState(unsigned image, unsigned state) {
    Bytes b;
    put32(b, image);
    put32(b, 0);
    put32(b, 1);
    put32(b, state);
    return b;
}

// The start of a cache entry of an image as the engine's metadata gives it.
Bytes cacheEntry(unsigned image) {
    Bytes b;
    put32(b, image);
    put16(b, 3);
    return b;
}

using FrameSimImageStore = framesim::FrameSimPanelDiskTest;

}  // namespace

TEST_F(FrameSimImageStore, TheBoardOpensTheEngineAndAPanelsLoadJobsRunToTheirEnds) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "ImagePanel"));
    ASSERT_TRUE(sim.waitFor(">>> Image Store board ready.", 0, framesim::kStartUpMs)) << sim.out();
    const size_t detected = sim.out().find(">>> Image Store board detected.");
    ASSERT_NE(detected, std::string::npos) << sim.out();
    EXPECT_LT(detected, sim.out().find(">>> Image Store board ready.")) << sim.out();

    send(subscribeMsg(kListService, 0x0201, 0x0001,
                      {{kListJobs, 1, kManagerDid}, {kListImages, 1, kManagerDid}}));
    send(insertMsg(kListJobs, loadJob(12, "clips/still12")));
    const size_t accepted = seen(sim, jobInState(12, 202));
    ASSERT_NE(accepted, std::string::npos) << mIssued.hex(0) << sim.out();
    const size_t ok = seen(sim, jobInState(12, 200), accepted, framesim::kFieldPacedMs);
    ASSERT_NE(ok, std::string::npos) << mIssued.hex(0) << sim.out();
    EXPECT_NE(seen(sim, cacheEntry(12)), std::string::npos) << mIssued.hex(0) << sim.out();
    // The suite's cache as the engine reports it: a total of 1000 and, the
    // simulated engine spending none of it on a still, none in use.
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kCachedFields, 0, kManagerDid}, {kMaxCacheFields, 0, kManagerDid}}));
    EXPECT_NE(seen(sim, issue16(kMaxCacheFields, kManagerDid, kUInt16, 1000)), std::string::npos)
        << mIssued.hex(0) << sim.out();
    EXPECT_NE(seen(sim, issue16(kCachedFields, kManagerDid, kUInt16, 0)), std::string::npos)
        << mIssued.hex(0) << sim.out();

    // Image 5 fails in the engine: the job ends refused with its line.
    send(insertMsg(kListJobs, loadJob(5, "clips/still5")));
    EXPECT_NE(seen(sim, jobInState(5, 400), ok, framesim::kFieldPacedMs), std::string::npos)
        << mIssued.hex(0) << sim.out();
    EXPECT_TRUE(
        sim.waitFor("Image Store Suite 1 load image 5 failed because file not found.", 0, 30000))
        << sim.out();

    // The console's command script loads image 12 again, as a console job.
    {
        const std::filesystem::path user =
            std::filesystem::path(mDisk) / "V_FRAME" / "boot1" / "User";
        std::filesystem::create_directories(user);
        std::ofstream script(user / "CommandTest.txt");
        script << "0 Suite LoadImage 0 12 clips/still12 0 0 0 0 0 0 0 0 0\n";
        ASSERT_TRUE(script.good());
    }
    const size_t beforeScript = mIssued.size();
    ASSERT_TRUE(framesim::toTop(sim)) << sim.out();
    ASSERT_TRUE(framesim::selectEntry(sim, "Image Store")) << sim.out();
    ASSERT_TRUE(framesim::selectEntry(sim, "Image Store DPM")) << sim.out();
    ASSERT_TRUE(framesim::selectEntry(sim, "DPM Tests")) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "8", "Enter filename (up to 80 characters):")) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "CommandTest.txt",
                               "Command processing complete.  Exiting Suite Load Test."))
        << sim.out();
    EXPECT_NE(sim.out().find("Suite command::Load, suite 0, image = 12, path = clips/still12"),
              std::string::npos)
        << sim.out();
    EXPECT_NE(seenText(sim, "Console"), std::string::npos) << mIssued.hex(0);
    EXPECT_NE(seen(sim, jobInState(12, 200), beforeScript, framesim::kFieldPacedMs),
              std::string::npos)
        << mIssued.hex(0) << sim.out();
    // The console's load names no source image: the engine was given image
    // 12 as the target and 0 as the source.
    ASSERT_TRUE(framesim::step(sim, "4", "Select Buffer")) << sim.out();
    const size_t dump = sim.out().size();
    ASSERT_TRUE(framesim::step(sim, "2", "Select Buffer")) << sim.out();
    const std::string slot = sim.out().substr(dump);
    EXPECT_NE(slot.find("\tCommand            = (14): LoadImage\n"), std::string::npos) << slot;
    EXPECT_NE(slot.find("\tImage Id 1         = 0\n"), std::string::npos) << slot;
    EXPECT_NE(slot.find("\tImage Id 2         = 12\n"), std::string::npos) << slot;
    ASSERT_TRUE(framesim::step(sim, "x", "Select Test")) << sim.out();
    EXPECT_TRUE(framesim::step(sim, "x", "> ")) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace image_store_road_test

namespace image_store_channel_road_test {

using namespace paneltest;
using namespace masteremem;
using framesim::FrameSim;

namespace {

constexpr unsigned kListImages = 20;
constexpr unsigned long kManagerDid = 0x97000000ul;
constexpr unsigned kInt16 = 0;
constexpr unsigned kUInt32 = 3;
constexpr unsigned kFloat = 5;
constexpr unsigned kState = 18;
constexpr unsigned kEIDRecord = 1251;
constexpr unsigned kEIDKeep = 1254;
constexpr unsigned kEIDStop = 3;
constexpr unsigned kEIDRowRecord = 133;
constexpr unsigned kEIDPlay = 132;
constexpr unsigned kDeviceTransportMode = 5038;
constexpr unsigned kUInt16 = 2;
constexpr unsigned kProtocolImageStore = 3;
constexpr unsigned kDeviceTypeImageStore = 5;
// The level the test gives the output's sublevel ("MACRO").
constexpr int kLevel = 13;

unsigned long logicalMachine(unsigned n) {
    return CDeviceID(static_cast<eSrcMachineObjectType>(2), CInstanceID(n),
                     static_cast<eEMemLevel>(0))
        .getID();
}
unsigned long machineConfig(unsigned n) {
    return CDeviceID(static_cast<eExternalDeviceType>(8), CInstanceID(n)).getID();
}
unsigned long inputDid(int channel) {
    return CDeviceID(static_cast<eImageStoreChannelType>(channel),
                     static_cast<eImageStoreInputType>(1), static_cast<eEMemLevel>(0))
        .getID();
}
CDeviceID outputDevice(int channel, int level) {
    return CDeviceID(static_cast<eImageStoreChannelType>(channel),
                     static_cast<eImageStoreOutputType>(1), static_cast<eEMemLevel>(level));
}
// The start of a cache entry: the image and its components (a recording of
// video alone: 0).
Bytes cacheEntry(unsigned image) {
    Bytes b;
    put32(b, image);
    put16(b, 0);
    return b;
}
Bytes issue32(unsigned pid, unsigned long did, unsigned long value) {
    Bytes v;
    put32(v, value);
    return issueOf(pid, did, kUInt32, v);
}
Bytes floatIssue(unsigned pid, unsigned long did, float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    Bytes v;
    put32(v, bits);
    return issueOf(pid, did, kFloat, v);
}
Bytes setFloatMsg(unsigned pid, unsigned long did, float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return setMsg32(pid, kFloat, did, bits);
}

class FrameSimImageStoreChannels : public framesim::FrameSimPanelDiskTest {
protected:
    FrameSimImageStoreChannels() { mWaitMs = 60000; }

    // Each set of a configuration sets the machine up anew and may drop a
    // command meanwhile: a command is sent again until its mode shows, as an
    // operator presses again.
    size_t until(FrameSim& sim, unsigned machine, unsigned eid, unsigned mode, size_t from) {
        size_t at = std::string::npos;
        for (int tries = 0; tries < 30 && at == std::string::npos; ++tries) {
            send(eventMsg(logicalMachine(machine), eid, {}));
            at = seen(sim, issue16(kDeviceTransportMode, logicalMachine(machine), kUInt16, mode),
                      from, 1000);
        }
        return at;
    }
};

}  // namespace

TEST_F(FrameSimImageStoreChannels, ChannelsRecordKeepAndDisplayImagesAndARegisterRecallsOne) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "ChannelPanel"));
    ASSERT_TRUE(sim.waitFor(">>> Image Store board ready.", 0, framesim::kStartUpMs)) << sim.out();

    // Machines 35 and 42 are image store channels: named by their channel.
    send(subscribeMsg(
        3, 0x0102, 0x0001,
        {{kPIDDeviceName, 0, logicalMachine(35)}, {kPIDDeviceName, 0, logicalMachine(42)}}));
    for (unsigned machine : {35u, 42u}) {
        send(setMsg(kPIDVtrIfProtocol, kInt16, machineConfig(machine), kProtocolImageStore));
        send(setMsg(kPIDMachineControl, kInt16, machineConfig(machine), kDeviceTypeImageStore));
        send(setTextMsg(kPIDDeviceName, machineConfig(machine), "Stills"));
    }
    EXPECT_NE(seenText(sim, "IS 3"), std::string::npos) << mIssued.hex(0) << sim.out();
    EXPECT_NE(seenText(sim, "IS10"), std::string::npos) << mIssued.hex(0) << sim.out();

    // A single-frame record on channel 3 makes temporary image 9999; the
    // record status follows the engine's channel into record and out.
    const unsigned long input = inputDid(3);
    const unsigned long output = outputDevice(3, 0).getID();
    send(subscribeMsg(4, 0x0201, 0x0002, {{kListImages, 1, kManagerDid}}));
    send(subscribeMsg(3, 0x0102, 0x0003,
                      {{kEMemCmdStatus, 0, masterDid()},
                       {kEMemDiskLoad, 0, masterDid()},
                       {kEmemEnableGroup, 0, levelDid(kLevel)},
                       {kPIDImageStoreRecordStatus, 0, input},
                       {kPIDImageStoreDisplayImageID, 0, output},
                       {kPIDImageStoreCropRight, 0, output}}));
    size_t mark = mIssued.size();
    send(eventMsg(input, kEIDRecord, {}));
    const size_t recording = seen(sim, issue16(kPIDImageStoreRecordStatus, input, kState, 3), mark);
    ASSERT_NE(recording, std::string::npos) << mIssued.hex(mark) << sim.out();
    EXPECT_NE(seen(sim, cacheEntry(9999), mark), std::string::npos) << mIssued.hex(mark);
    ASSERT_NE(seen(sim, issue16(kPIDImageStoreRecordStatus, input, kState, 0), recording),
              std::string::npos)
        << mIssued.hex(recording) << sim.out();

    // Keep as image 25: the entry takes the number and, three fields on,
    // the output shows it.
    mark = mIssued.size();
    send(eventMsg(input, kEIDKeep, words({25})));
    EXPECT_NE(seen(sim, cacheEntry(25), mark), std::string::npos) << mIssued.hex(mark);
    const size_t shown = seen(sim, issue32(kPIDImageStoreDisplayImageID, output, 25), mark);
    ASSERT_NE(shown, std::string::npos) << mIssued.hex(mark) << sim.out();

    // A register learnt with image 25 and a crop brings both back.
    ASSERT_NE(seen(sim, stateIssue(kEMemDiskLoad, 0), 0, framesim::kStartUpMs), std::string::npos)
        << mIssued.hex(0) << sim.out();
    send(setMsg(kPIDEMemLevel, kState, CDeviceID(CSuiteProfileDeviceID(outputDevice(3, 1))).getID(),
                kLevel));
    mark = mIssued.size();
    send(setBoolMsg(kEmemEnableGroup, levelDid(kLevel), true));
    ASSERT_NE(seen(sim, enableIssue(kLevel, true), mark), std::string::npos) << sim.out();
    send(setFloatMsg(kPIDImageStoreCropRight, output, 5.0f));
    ASSERT_NE(seen(sim, floatIssue(kPIDImageStoreCropRight, output, 5.0f), mark), std::string::npos)
        << mIssued.hex(mark);
    mark = mIssued.size();
    send(learnMsg(5));
    ASSERT_NE(seen(sim, stateIssue(kEMemCmdStatus, 0), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    send(setFloatMsg(kPIDImageStoreCropRight, output, 2.0f));
    mark = mIssued.size();
    send(setMsg32(kPIDImageStoreDisplayImageID, kUInt32, output, 0));
    ASSERT_NE(seen(sim, issue32(kPIDImageStoreDisplayImageID, output, 0), mark), std::string::npos)
        << mIssued.hex(mark);
    mark = mIssued.size();
    send(recallMsg(5));
    EXPECT_NE(seen(sim, issue32(kPIDImageStoreDisplayImageID, output, 25), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_NE(seen(sim, floatIssue(kPIDImageStoreCropRight, output, 5.0f), mark), std::string::npos)
        << mIssued.hex(mark);
    EXPECT_TRUE(sim.alive());
}

// A machine-control panel row's transport on machine 35 ("IS 3") goes through
// the machine events queue and the image store machine to the engine's
// channel 3; the engine's channel status comes back as the machine's mode.
TEST_F(FrameSimImageStoreChannels, APanelRowsTransportReachesTheEnginesChannel) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "TransportPanel"));
    ASSERT_TRUE(sim.waitFor(">>> Image Store board ready.", 0, framesim::kStartUpMs)) << sim.out();
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kPIDDeviceName, 0, logicalMachine(35)},
                       {kDeviceTransportMode, 0, logicalMachine(35)},
                       {kPIDImageStoreRecordStatus, 0, inputDid(3)}}));
    send(setMsg(kPIDVtrIfProtocol, kInt16, machineConfig(35), kProtocolImageStore));
    send(setMsg(kPIDMachineControl, kInt16, machineConfig(35), kDeviceTypeImageStore));
    send(setTextMsg(kPIDDeviceName, machineConfig(35), "Stills"));
    ASSERT_NE(seenText(sim, "IS 3"), std::string::npos) << mIssued.hex(0) << sim.out();

    // Play: the mode is the machine's answer once the open engine channel
    // took the command (the simulated engine acknowledges no play).
    size_t mark = mIssued.size();
    ASSERT_NE(until(sim, 35, kEIDPlay, 1, mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();

    mark = mIssued.size();
    ASSERT_NE(until(sim, 35, kEIDStop, 2, mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();

    // Record from the row (event 133 on the machine): the record input's
    // record, into temporary image 9999, of the input's timed length (two
    // frames); the machine's mode follows the engine's channel into record
    // and out again when its length has run.
    send(subscribeMsg(4, 0x0201, 0x0002, {{kListImages, 1, kManagerDid}}));
    send(setMsg32(kPIDRecordDuration, kUInt32, inputDid(3), 2));
    send(setBoolMsg(kPIDTimedRecordEnable, inputDid(3), true));
    mark = mIssued.size();
    send(eventMsg(logicalMachine(35), kEIDRowRecord, {}));
    const size_t recording =
        seen(sim, issue16(kDeviceTransportMode, logicalMachine(35), kUInt16, 0x20), mark);
    ASSERT_NE(recording, std::string::npos) << mIssued.hex(mark) << sim.out();
    EXPECT_NE(seen(sim, issue16(kPIDImageStoreRecordStatus, inputDid(3), kState, 3), mark),
              std::string::npos)
        << mIssued.hex(mark);
    EXPECT_NE(seen(sim, cacheEntry(9999), mark), std::string::npos) << mIssued.hex(mark);
    EXPECT_NE(seen(sim, issue16(kDeviceTransportMode, logicalMachine(35), kUInt16, 2), recording),
              std::string::npos)
        << mIssued.hex(recording) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace image_store_channel_road_test
