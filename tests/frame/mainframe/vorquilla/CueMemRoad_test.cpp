// Whole-program test of the machine-control cue: machine 5, a VDCP server
// on a serial line, is loaded and marked from the panel; the cue learns
// register 3, the frame keeps it as a "CueMem" file, and after a restart a
// recall of register 3 loads, cues and plays the machine again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"
#include "protocols/FakeVdcpServer.h"

namespace cue_mem_road_test {

namespace fs = std::filesystem;
using namespace paneltest;
using namespace masteremem;
using framesim::FrameSim;
using framesim::readText;
using Frame = FakeVdcpServer::Bytes;

namespace {

constexpr unsigned kDeviceName = 4625;
constexpr unsigned kVtrIfProtocol = 4680;
constexpr unsigned kSerialPortNum = 4737;
constexpr unsigned kSerialPortTimecodeMode = 4740;
constexpr unsigned kLoadedClipName = 4582;
constexpr unsigned kCuePlayEnable = 7003;
constexpr unsigned kCueMachineAssignment = 7005;
constexpr unsigned kCueSelectID = 7006;
constexpr unsigned kCueAssignmentMap = 7011;
constexpr unsigned kMarkInPointFields = 7022;
constexpr unsigned kEIDLearn = 64;
constexpr unsigned kEIDRecall = 65;
constexpr unsigned kInt16 = 0;
constexpr unsigned kUInt16 = 2;
constexpr unsigned kUInt32 = 3;

const Frame kSelectPort5{0x02, 0x03, 0x20, 0x22, 0x05, 0xB9};

unsigned long machine5() {
    return CDeviceID(static_cast<eSrcMachineObjectType>(2), CInstanceID(5),
                     static_cast<eEMemLevel>(0))
        .getID();
}
unsigned long config5() {
    return CDeviceID(static_cast<eExternalDeviceType>(8), CInstanceID(5)).getID();
}
constexpr unsigned long kCue = 0x8E000000ul;
constexpr unsigned long kSlot1 = 0x8D000001ul;

bool names(const Frame& f, const std::string& clip) {
    return f.size() > 3 && std::search(f.begin(), f.end(), clip.begin(), clip.end()) != f.end();
}
// A cue naming the clip at 300 frames in (the mark of 600 fields): its
// in point as BCD frames, seconds, minutes, hours after the clip's ID.
bool cuesToTheMark(const Frame& f, const std::string& clip) {
    const auto at = std::search(f.begin(), f.end(), clip.begin(), clip.end());
    const Frame mark{0x00, 0x10, 0x00, 0x00};
    return at != f.end() && std::search(at, f.end(), mark.begin(), mark.end()) != f.end();
}
bool isPlay(const Frame& f) {
    return f.size() > 3 && (f[2] & 0x7F) == 0x10 && f[3] == 0x01;
}

class FrameSimCueMem : public framesim::FrameSimPanelDiskTest {
protected:
    // The text of register 3's committed non-volatile file. A save writes
    // the "b" copy and renames it over "a" once it is whole and flushed, so
    // "a" is never a save cut short, and once it holds the learnt cue a
    // restart loads it; "b" may be read while it is being written.
    std::string cueFileText() const {
        return readText(fs::path(mDisk) / "V_FRAME" / "boot1" / "NV" / "suite1" / "cues" /
                        "CMEM003.nva");
    }
    std::string listing() const {
        std::string out;
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(fs::path(mDisk) / "V_FRAME", ec))
            if (e.path().string().find("cue") != std::string::npos)
                out += e.path().string() + "\n";
        return out;
    }
    template <class Match>
    size_t count(const FakeVdcpSerial& fake, size_t from, Match match) {
        const auto frames = fake.frames();
        size_t n = 0;
        for (size_t i = from; i < frames.size(); ++i)
            n += match(frames[i]) ? 1 : 0;
        return n;
    }
    template <class Match>
    bool heard(FrameSim& sim, const FakeVdcpSerial& fake, size_t from, Match match,
               int ms = 60000) {
        return served(
            sim, [&] { return count(fake, from, match) >= 1; }, ms);
    }
    void configure() {
        send(setTextMsg(kDeviceName, config5(), "VDR-5"));
        send(setMsg(kVtrIfProtocol, kInt16, config5(), 1));
        send(setMsg(kSerialPortTimecodeMode, kInt16, config5(), 1));
        send(setMsg(kSerialPortNum, kInt16, config5(), 3));
    }
    void start(FrameSim& sim, const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, name));
        send(subscribeMsg(3, 0x0102, 0x0001, {{kEMemDiskLoad, 0, masterDid()}}));
        ASSERT_NE(seen(sim, stateIssue(kEMemDiskLoad, 0), 0, framesim::kStartUpMs),
                  std::string::npos)
            << mIssued.hex(0) << sim.out();
    }
};

TEST_F(FrameSimCueMem, ALearntCueRegisterIsSavedAndRecalledAfterARestart) {
    FakeVdcpSerial fake([](const Frame& f) { return vdcpReply(f, 0x84); });
    ASSERT_TRUE(fake.ok());
    const auto env = [&] {
        auto e = framesim::fastNvPolls();
        e.push_back({"VFRAME_SERIAL3", fake.peerPath()});
        return e;
    };
    {
        FrameSim sim(mDisk, {}, env());
        ASSERT_NO_FATAL_FAILURE(start(sim, "CuePanel"));
        ASSERT_NO_FATAL_FAILURE(waitForSaves(sim));
        configure();
        ASSERT_TRUE(served(
            sim, [&] { return fake.waitFor(kSelectPort5, 0); }, 60000))
            << sim.out();

        // Machine 5 loads CLIP7, marked 600 fields in, and takes part.
        size_t from = fake.frames().size();
        send(setTextMsg(kLoadedClipName, machine5(), "CLIP7"));
        ASSERT_TRUE(heard(sim, fake, from, [](const Frame& f) { return names(f, "CLIP7"); }))
            << sim.out();
        send(setMsg32(kMarkInPointFields, kUInt32, machine5(), 600));
        send(setMsg(kCueSelectID, kUInt16, machine5(), 1));
        send(setMsg(kCueMachineAssignment, kUInt16, kSlot1, 5));
        send(setMsg32(kCueAssignmentMap, kUInt32, kCue, 1));
        send(setBoolMsg(kCuePlayEnable, kCue, true));
        send(eventMsg(kCue, kEIDLearn, {0, 3}));

        std::string text;
        ASSERT_TRUE(served(
            sim,
            [&] {
                text = cueFileText();
                return text.find("CLIP7") != std::string::npos;
            },
            60000))
            << text << listing() << sim.out();
        EXPECT_NE(text.find("<CueMem "), std::string::npos) << text;
        EXPECT_NE(text.find("<Cue ID=\"8e000000\""), std::string::npos) << text;
        size_t slots = 0;
        for (size_t at = text.find("<CueAssign "); at != std::string::npos;
             at = text.find("<CueAssign ", at + 1))
            ++slots;
        EXPECT_EQ(slots, 32u);
        EXPECT_NE(text.find("<CueAssign ID=\"8d000001\""), std::string::npos) << text;
        size_t machines = 0;
        for (size_t at = text.find("<CueData "); at != std::string::npos;
             at = text.find("<CueData ", at + 1))
            ++machines;
        EXPECT_EQ(machines, 42u);
        EXPECT_NE(text.find(">600<"), std::string::npos) << text;
        EXPECT_TRUE(sim.alive());
        sim.kill();
    }

    newPanel();
    FrameSim sim(mDisk, {}, env());
    size_t from = fake.frames().size();
    ASSERT_NO_FATAL_FAILURE(start(sim, "CuePanelAgain"));
    ASSERT_NO_FATAL_FAILURE(waitForSaves(sim));
    // The machine on its port again, whether its configuration came back
    // with the frame or is given again.
    configure();
    ASSERT_TRUE(heard(sim, fake, from, [](const Frame& f) { return f == kSelectPort5; }))
        << sim.out();
    from = fake.frames().size();
    send(eventMsg(kCue, kEIDRecall, {0, 3}));
    ASSERT_TRUE(
        heard(sim, fake, from, [](const Frame& f) { return cuesToTheMark(f, "CLIP7"); }))
        << sim.out();
    ASSERT_TRUE(heard(sim, fake, from, isPlay)) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace cue_mem_road_test
