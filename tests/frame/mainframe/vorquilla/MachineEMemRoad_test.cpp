// Whole-program test of a machine's E-MEM sublevel: machine 5, a VDCP
// server on a serial line, is driven by its "Dev 5" sublevel of the master
// E-MEM: a register recall loads, cues and plays it, and an effect over two
// keyframes sends each keyframe's commands once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"
#include "protocols/FakeVdcpServer.h"

namespace machine_emem_road_test {

using namespace paneltest;
using namespace masteremem;
using framesim::FrameSim;
using Frame = FakeVdcpServer::Bytes;

namespace {

constexpr unsigned kDeviceName = 4625;
constexpr unsigned kVtrIfProtocol = 4680;
constexpr unsigned kSerialPortNum = 4737;
constexpr unsigned kSerialPortTimecodeMode = 4740;
constexpr unsigned kExtDevCue = 4556;
constexpr unsigned kExtDevShuttleRate = 4559;
constexpr unsigned kExtDevTimeCode = 4560;
constexpr unsigned kExtDevClipName = 4562;
constexpr unsigned kExtDevAssignedEMemLevelID = 4624;
constexpr unsigned kKeyframeCount = 5919;
constexpr unsigned kEIDInsertKf = 108;
constexpr unsigned kEIDRunEff = 2;
constexpr unsigned kInt16 = 0;
constexpr unsigned kUInt16 = 2;
constexpr unsigned kUInt32 = 3;
// External machines 1 to 28 sit on E-MEM level 21.
constexpr int kDevLevel = 21;

// Machine 5 selects its own port, 5.
const Frame kSelectPort5{0x02, 0x03, 0x20, 0x22, 0x05, 0xB9};

unsigned long machine5() {
    return CDeviceID(static_cast<eSrcMachineObjectType>(2), CInstanceID(5),
                     static_cast<eEMemLevel>(0))
        .getID();
}
unsigned long config5() {
    return CDeviceID(static_cast<eExternalDeviceType>(8), CInstanceID(5)).getID();
}

// A preset command (a load and cue) naming the clip; the polls that name
// the loaded clip are sense requests.
bool cues(const Frame& f, const std::string& clip) {
    return f.size() > 3 && (f[2] & 0x7F) == 0x20 &&
           std::search(f.begin(), f.end(), clip.begin(), clip.end()) != f.end();
}
bool isPlay(const Frame& f) {
    return f.size() > 3 && (f[2] & 0x7F) == 0x10 && f[3] == 0x01;
}

class FrameSimMachineEMem : public framesim::FrameSimPanelDiskTest {
protected:
    // How many frames from `from` on match.
    template <class Match>
    size_t count(const FakeVdcpSerial& fake, size_t from, Match match) {
        const auto frames = fake.frames();
        size_t n = 0;
        for (size_t i = from; i < frames.size(); ++i)
            n += match(frames[i]) ? 1 : 0;
        return n;
    }
    // Waits, serving the panel, until `n` frames from `from` on match.
    template <class Match>
    bool heard(FrameSim& sim, const FakeVdcpSerial& fake, size_t from, size_t n, Match match,
               int ms = 30000) {
        return served(
            sim, [&] { return count(fake, from, match) >= n; }, ms);
    }
    void emem(FrameSim& sim, const Bytes& msg) {
        const size_t mark = mIssued.size();
        send(msg);
        ASSERT_NE(seen(sim, stateIssue(kEMemCmdStatus, 0), mark), std::string::npos)
            << mIssued.hex(mark) << sim.out();
    }
    void clipName(FrameSim& sim, const std::string& name) {
        const size_t mark = mIssued.size();
        send(setTextMsg(kExtDevClipName, machine5(), name));
        ASSERT_NE(seenText(sim, name, mark), std::string::npos) << mIssued.hex(mark);
    }
};

TEST_F(FrameSimMachineEMem, ADevLevelRegisterLoadsCuesAndPlaysItsMachine) {
    FakeVdcpSerial fake([](const Frame& f) { return vdcpReply(f, 0x84); });
    ASSERT_TRUE(fake.ok());
    FrameSim sim(mDisk, {}, {{"VFRAME_SERIAL3", fake.peerPath()}});
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "DevPanel"));
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kEMemCmdStatus, 0, masterDid()},
                       {kEMemDiskLoad, 0, masterDid()},
                       {kEmemEnableGroup, 0, levelDid(kDevLevel)},
                       {kKeyframeCount, 0, masterDid()},
                       {kExtDevAssignedEMemLevelID, 0, machine5()},
                       {kExtDevClipName, 0, machine5()},
                       {kExtDevCue, 0, machine5()},
                       {kExtDevTimeCode, 0, machine5()},
                       {kExtDevShuttleRate, 0, machine5()}}));
    ASSERT_NE(seen(sim, stateIssue(kEMemDiskLoad, 0), 0, framesim::kStartUpMs), std::string::npos)
        << mIssued.hex(0) << sim.out();
    send(setTextMsg(kDeviceName, config5(), "VDR-5"));
    send(setMsg(kVtrIfProtocol, kInt16, config5(), 1));
    send(setMsg(kSerialPortTimecodeMode, kInt16, config5(), 1));
    send(setMsg(kSerialPortNum, kInt16, config5(), 3));
    ASSERT_TRUE(served(
        sim, [&] { return fake.waitFor(kSelectPort5, 0); }, 60000))
        << sim.out();
    // The machine is attached to its sublevel, which sits on its level.
    ASSERT_NE(seen(sim, issue16(kExtDevAssignedEMemLevelID, machine5(), kUInt16, kDevLevel)),
              std::string::npos)
        << mIssued.hex(0) << sim.out();
    send(setBoolMsg(kEmemEnableGroup, levelDid(kDevLevel), true));
    ASSERT_NE(seen(sim, enableIssue(kDevLevel, true)), std::string::npos) << mIssued.hex(0);

    // Register 5, keyframe 1: load CLIP1, cued 300 frames in, at normal
    // speed. The cue takes the machine's point; the register's is set after.
    ASSERT_NO_FATAL_FAILURE(clipName(sim, "CLIP1"));
    size_t mark = mIssued.size();
    send(setBoolMsg(kExtDevCue, machine5(), true));
    ASSERT_NE(seen(sim, boolIssue(kExtDevCue, machine5(), true), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    mark = mIssued.size();
    send(setMsg32(kExtDevTimeCode, kUInt32, machine5(), 300));
    ASSERT_NE(seen(sim, issueOf(kExtDevTimeCode, machine5(), kUInt32, words({300})), mark),
              std::string::npos)
        << mIssued.hex(mark);
    mark = mIssued.size();
    send(setMsg(kExtDevShuttleRate, kInt16, machine5(), 100));
    ASSERT_NE(seen(sim, issue16(kExtDevShuttleRate, machine5(), kInt16, 100), mark),
              std::string::npos)
        << mIssued.hex(mark);
    ASSERT_NO_FATAL_FAILURE(emem(sim, learnMsg(5)));
    // Keyframe 2 loads CLIP2 instead.
    ASSERT_NO_FATAL_FAILURE(clipName(sim, "CLIP2"));
    ASSERT_NO_FATAL_FAILURE(emem(sim, eventMsg(masterDid(), kEIDInsertKf, {1})));
    const Bytes two = {0, 2};
    ASSERT_TRUE(served(sim, [&] {
        return mIssued.find(issueOf(kKeyframeCount, masterDid(), kUInt16, two)) !=
               std::string::npos;
    })) << mIssued.hex(0);

    // The recall: keyframe 1's load and cue, then the play.
    size_t from = fake.frames().size();
    ASSERT_NO_FATAL_FAILURE(emem(sim, recallMsg(5)));
    const auto clip1 = [](const Frame& f) { return cues(f, "CLIP1"); };
    const auto clip2 = [](const Frame& f) { return cues(f, "CLIP2"); };
    ASSERT_TRUE(heard(sim, fake, from, 1, clip1)) << sim.out();
    ASSERT_TRUE(heard(sim, fake, from, 1, isPlay)) << sim.out();
    EXPECT_EQ(count(fake, from, clip2), 0u);

    // The run reaches keyframe 2 once: CLIP2's load and a play, once each,
    // and nothing of keyframe 1 again. The machine is polled all the while:
    // fifty more frames leave time for any repeat.
    from = fake.frames().size();
    send(eventMsg(masterDid(), kEIDRunEff, {}));
    ASSERT_TRUE(heard(sim, fake, from, 1, clip2)) << sim.out();
    ASSERT_TRUE(heard(sim, fake, from, 1, isPlay)) << sim.out();
    const size_t after = fake.frames().size();
    ASSERT_TRUE(heard(
        sim, fake, after, 50, [](const Frame&) { return true; }, 60000));
    EXPECT_EQ(count(fake, from, clip2), 1u);
    EXPECT_EQ(count(fake, from, isPlay), 1u);
    EXPECT_EQ(count(fake, from, clip1), 0u);
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace machine_emem_road_test
