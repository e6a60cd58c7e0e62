// Whole-program tests of machine commands from a panel: a gang of three
// machines, each on a recorder of its own, plays from any of them, Take
// swaps the preset and the loaded clip, and on a channel of a fake AMP
// server an eject and a record enable are received, then complete when the
// device has ejected, and a channel reporting VITC while configured for LTC
// says so to both suites;
// a channel off line or a disabled machine shows in DeviceStatus and drops
// LoadCueStatus; the clip a recorder holds is the machine's LoadedClipName;
// a panel sets the machine's status parameters; a gang cue moves each
// machine from its own position; a source cut to program starts its
// machine, and cut away advances it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>

#include "fileops/SuiteStatusIOCServices.h"
#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"
#include "platform/Socket.h"
#include "protocols/FakeAmpServer.h"
#include "protocols/FakeVdcpServer.h"

namespace machine_commands_road_test {

using namespace paneltest;
using framesim::FrameSim;
using Command = FakeAmpServer::Bytes;

namespace {

constexpr unsigned kDeviceName = 4625;
constexpr unsigned kVtrIfProtocol = 4680;
constexpr unsigned kSerialPortNum = 4737;
constexpr unsigned kSerialPortTimecodeMode = 4740;
constexpr unsigned kIPAddress = 5039;
constexpr unsigned kPresetClipName = 4583;
constexpr unsigned kPrimaryGangDevice = 4620;
constexpr unsigned kGangEnable = 4621;
constexpr unsigned kDeviceTransportMode = 5038;
constexpr unsigned kRecordEnable = 6089;
constexpr unsigned kExtDevCommandResult = 7034;
constexpr unsigned kEIDStop = 3;
constexpr unsigned kEIDTake = 118;
constexpr unsigned kEIDPlay = 132;
constexpr unsigned kEIDEject = 159;
constexpr unsigned kInt16 = 0;
constexpr unsigned kUInt16 = 2;
constexpr unsigned kUInt32 = 3;
constexpr unsigned kText = 7;
constexpr unsigned kStatusMessage = 4536;
constexpr unsigned kExtDevEnable = 4554;
constexpr unsigned kDeviceStatus = 4570;
constexpr unsigned kLoadCueStatus = 4923;
constexpr unsigned kLoadedClipName = 4582;
constexpr unsigned kLoadedClipIndexInEventList = 4577;
constexpr unsigned kCurrTimeCode = 4584;
constexpr unsigned kNodeIPAddress = 4510;
constexpr unsigned kSuiteNumber = 4511;
constexpr unsigned kAutoStartStatus = 4566;
constexpr unsigned kOffAirAdvanceStatus = 4568;
constexpr unsigned kBusSourceFront = 4170;
constexpr unsigned kSourceOnAir = 4861;
constexpr unsigned kSourceInputType = 4933;
constexpr unsigned kSolvexID = 4921;
constexpr unsigned kState = 18;
constexpr unsigned kSourceTypeMachine = 1;
constexpr unsigned kBlackAlias = 740;

unsigned long logical(unsigned short n) {
    return CDeviceID(static_cast<eSrcMachineObjectType>(2), CInstanceID(n),
                     static_cast<eEMemLevel>(0))
        .getID();
}
unsigned long sourceDid(unsigned short n) {
    return CDeviceID(CSourceID(n)).getID();
}
unsigned long pgmBkgdA() {
    return CDeviceID(kLogicalMEPGM, static_cast<BkgdIDType>(0), static_cast<eEMemLevel>(0)).getID();
}
unsigned long configOf(unsigned short n) {
    return CDeviceID(static_cast<eExternalDeviceType>(8), CInstanceID(n)).getID();
}

Bytes eventWithReturn(unsigned long did, unsigned eid, unsigned returnID) {
    Bytes body;
    put16(body, eid);
    put16(body, 0);
    put32(body, did);
    return cpi(5, body, returnID);
}
Bytes boolSetWithReturn(unsigned pid, unsigned long did, bool on, unsigned returnID) {
    Bytes body;
    put16(body, pid);
    body.push_back(4 + 1);
    body.push_back(0);
    put32(body, did);
    body.push_back(on ? 1 : 0);
    return cpi(6, body, returnID);
}
// A text's issue: its size counts the characters, the zero byte follows.
Bytes textIssue(unsigned pid, unsigned long did, const std::string& text) {
    Bytes b = issueOf(pid, did, kText, Bytes(text.begin(), text.end()));
    b.push_back(0);
    return b;
}
Bytes result(unsigned returnID, unsigned code) {
    return issueOf(kExtDevCommandResult, 0, kUInt32, words({(returnID << 16) | code}));
}

// A disk recorder on a serial line that answers as one: it plays, stills,
// cues the clip it is given (A or B, its list) and says which it holds. A
// machine with no device would fall back to no response at each retry of
// its connection and lose what it loaded.
class VdcpRecorder {
public:
    using Bytes = FakeVdcpSerial::Bytes;
    VdcpRecorder() : mLine([this](const Bytes& f) { return answer(f); }) {}
    bool ok() const { return mLine.ok(); }
    const std::string& peerPath() const { return mLine.peerPath(); }
    // Whether it was asked the duration of a clip: the machine asks once it
    // holds the clip as loaded and has said so.
    bool askedDurationOf(char clip) const {
        for (const Bytes& f : mLine.frames())
            if (f.size() > 4 && (f[2] & 0x7F) == 0x30 && f[3] == 0x14 && f[4] == clip)
                return true;
        return false;
    }

private:
    static constexpr uint8_t kStopped = 0x01, kPlaying = 0x04, kCued = 0x80;
    Bytes answer(const Bytes& f) {
        const uint8_t type = f[2] & 0x7F, code = f[3];
        std::lock_guard<std::mutex> g(mLock);
        if (type == 0x10) {
            if (code == 0x01)
                mState = kPlaying | (mState & kCued);
            else if (code == 0x00 || code == 0x04)
                mState = kStopped | (code == 0x04 ? mState & kCued : 0);
            return {0x04};
        }
        if (type == 0x20 && code == 0x24 && f.size() >= 4 + 8 + 1) {
            mId.assign(f.begin() + 4, f.begin() + 12);
            mState = kStopped | kCued;
            return {0x04};
        }
        if (type == 0x30 && code == 0x05)
            return {0x02, 0x06, 0x30, 0x85, 0x01, mState, 0x00, 0x00, 0x00};
        if (type == 0x30 && code == 0x07) {
            if (mId.empty())
                return {0x02, 0x03, 0x30, 0x87, 0x00, 0x00};
            Bytes r{0x02, 0x0B, 0x30, 0x87, 0x01};
            r.insert(r.end(), mId.begin(), mId.end());
            r.push_back(0x00);
            return r;
        }
        if (type == 0x30 && code == 0x11)
            return {0x02, 0x14, 0x30, 0x91, 0x00, 0x00, 'A', ' ', ' ', ' ', ' ', ' ',
                    ' ',  ' ',  'B',  ' ',  ' ',  ' ',  ' ', ' ', ' ', ' ', 0x00};
        return vdcpReply(f, mState);
    }

    std::mutex mLock;
    uint8_t mState = kStopped;
    Bytes mId;
    FakeVdcpSerial mLine;
};

class FrameSimMachineCommands : public framesim::FrameSimPanelDiskTest {
protected:
    // Each set of a configuration reaches the machine in its own time, and
    // each update sets the machine up anew, dropping a command meanwhile;
    // so a command is sent again until its mode shows, as an operator
    // presses again.
    size_t until(FrameSim& sim, unsigned short n, unsigned eid, unsigned mode, size_t from) {
        size_t at = std::string::npos;
        for (int tries = 0; tries < 30 && at == std::string::npos; ++tries) {
            send(eventWithReturn(logical(n), eid, 3));
            at = seen(sim, issue16(kDeviceTransportMode, logical(n), kUInt16, mode), from, 1000);
        }
        return at;
    }
    // A result issue of machine n.
    static Bytes resultOf(unsigned short n, unsigned returnID, unsigned code) {
        Bytes what = result(returnID, code);
        Bytes did;
        put32(did, logical(n));
        std::copy(did.begin(), did.end(), what.begin() + 4);
        return what;
    }
    size_t seenResult(FrameSim& sim, unsigned short n, unsigned returnID, unsigned code,
                      size_t from, int ms = -1) {
        return seen(sim, resultOf(n, returnID, code), from, ms);
    }
    // An input board put into a slot from the console, so its inputs reach
    // the buses.
    bool insertBoard(FrameSim& sim, const std::string& slot) {
        if (!framesim::toTop(sim) || !framesim::selectEntry(sim, "Debug") ||
            !framesim::selectEntry(sim, "InsertBoard"))
            return false;
        const size_t mark = sim.out().size();
        return framesim::step(sim, slot, "Id for new board") &&
               framesim::step(sim, "10", "Version for new board") && framesim::step(sim, "0", "") &&
               sim.waitFor(" in slot " + slot + " already operational", mark, 60000);
    }
};

}  // namespace

// Machines 3 and 9 joined to primary 5 through the cue data, the gang
// enabled: a Play on machine 9 plays all three, a Stop on 3 stops them.
TEST_F(FrameSimMachineCommands, AGangPlaysFromAnyOfItsMachinesAndTakeSwapsTheClips) {
    VdcpRecorder recorders[3];
    std::vector<std::pair<std::string, std::string>> env;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(recorders[i].ok());
        env.push_back({"VFRAME_SERIAL" + std::to_string(3 + i), recorders[i].peerPath()});
    }
    FrameSim sim(mDisk, {}, env);
    startAndConnect(sim, "GangPanel");
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kDeviceTransportMode, 0, logical(3)},
                       {kDeviceTransportMode, 0, logical(5)},
                       {kDeviceTransportMode, 0, logical(9)},
                       {kPrimaryGangDevice, 0, logical(3)},
                       {kPrimaryGangDevice, 0, logical(9)},
                       {kPresetClipName, 0, logical(5)}}));
    const struct {
        unsigned short n;
        const char* name;
        unsigned port;
    } machines[] = {{3, "VDR-1", 3}, {5, "VDR-2", 4}, {9, "VDR-3", 5}};
    for (const auto& m : machines) {
        send(setTextMsg(kDeviceName, configOf(m.n), m.name));
        send(setMsg(kVtrIfProtocol, kInt16, configOf(m.n), 1));
        send(setMsg(kSerialPortNum, kInt16, configOf(m.n), m.port));
    }
    // Each machine runs on its own first, and stops.
    for (const auto& m : machines) {
        size_t at = until(sim, m.n, kEIDPlay, 1, 0);
        ASSERT_NE(at, std::string::npos) << m.n << mIssued.hex(0) << sim.out();
        ASSERT_NE(until(sim, m.n, kEIDStop, 2, at), std::string::npos)
            << m.n << mIssued.hex(0) << sim.out();
    }

    // Take loads the preset and presets what was loaded (nothing shows as
    // one space): A, then B with A preset, then A again with B preset.
    size_t mark = mIssued.size();
    send(setTextMsg(kPresetClipName, logical(5), "A"));
    ASSERT_NE(mark = seen(sim, textIssue(kPresetClipName, logical(5), "A"), mark),
              std::string::npos)
        << mIssued.hex(0) << sim.out();
    send(eventWithReturn(logical(5), kEIDTake, 3));
    ASSERT_NE(mark = seen(sim, textIssue(kPresetClipName, logical(5), " "), mark),
              std::string::npos)
        << mIssued.hex(0) << sim.out();
    send(setTextMsg(kPresetClipName, logical(5), "B"));
    ASSERT_NE(mark = seen(sim, textIssue(kPresetClipName, logical(5), "B"), mark),
              std::string::npos)
        << mIssued.hex(0) << sim.out();
    send(eventWithReturn(logical(5), kEIDTake, 3));
    ASSERT_NE(mark = seen(sim, textIssue(kPresetClipName, logical(5), "A"), mark),
              std::string::npos)
        << mIssued.hex(0) << sim.out();
    // The recorder's answer to the load of A, on its own line, would make A
    // the loaded clip again: the next Take waits until the machine holds B
    // from the recorder, as an operator waits for the clip's name.
    ASSERT_TRUE(served(sim, [&] { return recorders[1].askedDurationOf('B'); }))
        << mIssued.hex(mark) << sim.out();
    send(eventWithReturn(logical(5), kEIDTake, 3));
    EXPECT_NE(seen(sim, textIssue(kPresetClipName, logical(5), "B"), mark), std::string::npos)
        << mIssued.hex(0) << sim.out();

    mark = mIssued.size();
    for (unsigned short n : {3, 9})
        send(setMsg(kPrimaryGangDevice, kUInt16, logical(n), 5));
    for (unsigned short n : {3, 9})
        ASSERT_NE(seen(sim, issue16(kPrimaryGangDevice, logical(n), kUInt16, 5), mark),
                  std::string::npos)
            << n << mIssued.hex(mark) << sim.out();
    send(setBoolMsg(kGangEnable, logical(5), true));
    // The enable has no issue here: a Play from 9 is sent until 9 plays,
    // and then all three play.
    mark = mIssued.size();
    ASSERT_NE(until(sim, 9, kEIDPlay, 1, mark), std::string::npos) << mIssued.hex(mark)
                                                                  << sim.out();
    for (unsigned short n : {3, 5})
        EXPECT_NE(seen(sim, issue16(kDeviceTransportMode, logical(n), kUInt16, 1), mark),
                  std::string::npos)
            << n << mIssued.hex(mark) << sim.out();
    mark = mIssued.size();
    send(eventWithReturn(logical(3), kEIDStop, 3));
    for (unsigned short n : {3, 5, 9})
        EXPECT_NE(seen(sim, issue16(kDeviceTransportMode, logical(n), kUInt16, 2), mark),
                  std::string::npos)
            << n << mIssued.hex(mark) << sim.out();
    EXPECT_TRUE(sim.alive());
}

// The clip the recorder says it holds is the machine's LoadedClipName on the
// panel: the panel's load of A, then of B, shows once the recorder holds it.
TEST_F(FrameSimMachineCommands, TheClipTheDeviceHoldsIsTheLoadedClipNameOnThePanel) {
    VdcpRecorder recorder;
    ASSERT_TRUE(recorder.ok());
    FrameSim sim(mDisk, {}, {{"VFRAME_SERIAL3", recorder.peerPath()}});
    startAndConnect(sim, "ClipNamePanel");
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kDeviceTransportMode, 0, logical(5)},
                       {kDeviceStatus, 0, logical(5)},
                       {kLoadedClipName, 0, logical(5)}}));
    send(setTextMsg(kDeviceName, configOf(5), "VDR-1"));
    send(setMsg(kVtrIfProtocol, kInt16, configOf(5), 1));
    send(setMsg(kSerialPortNum, kInt16, configOf(5), 3));
    ASSERT_NE(seen(sim, textIssue(kLoadedClipName, logical(5), " ")), std::string::npos)
        << mIssued.hex(0) << sim.out();
    size_t mark = seen(sim, issue16(kDeviceStatus, logical(5), kUInt16, 3), 0, 60000);
    ASSERT_NE(mark, std::string::npos) << mIssued.hex(0) << sim.out();
    for (const char* clip : {"A", "B"}) {
        send(setTextMsg(kLoadedClipName, logical(5), clip));
        mark = seen(sim, textIssue(kLoadedClipName, logical(5), clip), mark, 60000);
        ASSERT_NE(mark, std::string::npos) << clip << " " << mIssued.hex(0) << sim.out();
    }
    EXPECT_TRUE(sim.alive());
}

// The machine's four status parameters take a panel's set, within their
// ranges, and every panel sees what they hold.
TEST_F(FrameSimMachineCommands, APanelSetsTheMachinesStatusParameters) {
    FrameSim sim(mDisk);
    startAndConnect(sim, "StatusPanel");
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kLoadedClipIndexInEventList, 0, logical(5)},
                       {kDeviceTransportMode, 0, logical(5)},
                       {kDeviceStatus, 0, logical(5)},
                       {kLoadCueStatus, 0, logical(5)}}));
    ASSERT_NE(seen(sim, issue16(kLoadCueStatus, logical(5), kState, 0)), std::string::npos)
        << mIssued.hex(0) << sim.out();
    const struct {
        unsigned pid;
        unsigned type;
        unsigned value;
        unsigned shown;
    } cases[] = {
        {kLoadedClipIndexInEventList, kUInt16, 3, 3},
        {kLoadedClipIndexInEventList, kUInt16, 65535, 65535},
        {kDeviceTransportMode, kUInt16, 0x2001, 0x2001},
        {kDeviceTransportMode, kUInt16, 0xFFFF, 0xC001},
        {kDeviceStatus, kUInt16, 2, 2},
        {kDeviceStatus, kUInt16, 9, 3},
        {kLoadCueStatus, kState, 4, 4},
        {kLoadCueStatus, kState, 1, 1},
    };
    size_t mark = mIssued.size();
    for (const auto& c : cases) {
        send(setMsg(c.pid, c.type, logical(5), c.value));
        mark = seen(sim, issue16(c.pid, logical(5), c.type, c.shown), mark);
        ASSERT_NE(mark, std::string::npos)
            << c.pid << " " << c.value << " " << mIssued.hex(0) << sim.out();
    }
    EXPECT_TRUE(sim.alive());
}

// Machine 5 as channel 2 of an AMP server: the eject is received (2), then
// complete (1) once the device has ejected; a record enable likewise gives
// 12, then 11; neither times out later. Machine 3's device never ejects:
// its eject ends as a time-out (3).
TEST_F(FrameSimMachineCommands, AnEjectAndARecordEnableCompleteOnceTheDeviceEjects) {
    // The channel stays busy after an eject until the test has seen the
    // request received, so each result shows before the next replaces it.
    AmpChannelModel model;
    std::atomic<int> ejects{0};
    std::atomic<int> ejectsDone{0};
    FakeAmpServer fake(
        [&](const Command& c) {
            if (c.size() >= 2 && c[0] == 0x20 && c[1] == 0x0F)
                ++ejects;
            Command r = model.reply(c);
            if (ejects.load() > ejectsDone.load() && c.size() >= 3 && c[0] == 0x61 && c[1] == 0x20 && (c[2] >> 4) == 0 &&
                r.size() >= 3)
                r[2] |= 0x80;
            return r;
        },
        "127.0.0.2", 3811);
    ASSERT_EQ(fake.port(), 3811u);
    FrameSim sim(mDisk);
    startAndConnect(sim, "AmpPanel");
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kDeviceTransportMode, 0, logical(5)},
                       {kExtDevCommandResult, 0, logical(5)},
                       {kExtDevCommandResult, 0, logical(3)}}));
    send(setTextMsg(kDeviceName, configOf(5), "SRV-2"));
    send(setMsg(kVtrIfProtocol, kInt16, configOf(5), 6));
    send(setMsg(kSerialPortTimecodeMode, kInt16, configOf(5), 1));
    send(setMsg32(kIPAddress, kUInt32, configOf(5), plat::inetAddr("127.0.0.2")));
    send(setTextMsg(kDeviceName, configOf(3), "VDR-3"));
    send(setMsg(kVtrIfProtocol, kInt16, configOf(3), 1));
    send(setMsg(kSerialPortNum, kInt16, configOf(3), 3));
    auto heard = [&](const Command& c) {
        return served(
            sim, [&] { return fake.waitFor(c, 0); }, 60000);
    };
    ASSERT_TRUE(served(
        sim, [&] { return fake.waitForLine("CRAT0007204Vtr2\n", 0); }, 60000))
        << sim.out();
    // Stopped, as the server's status says.
    ASSERT_NE(seen(sim, issue16(kDeviceTransportMode, logical(5), kUInt16, 2), 0, 60000),
              std::string::npos)
        << mIssued.hex(0) << sim.out();

    size_t mark = mIssued.size();
    send(eventWithReturn(logical(5), kEIDEject, 7));
    size_t at = seenResult(sim, 5, 7, 2, mark);
    ASSERT_NE(at, std::string::npos) << mIssued.hex(mark) << sim.out();
    EXPECT_TRUE(heard({0x20, 0x0F})) << sim.out();
    ejectsDone = 1;
    at = seenResult(sim, 5, 7, 1, at);
    ASSERT_NE(at, std::string::npos) << mIssued.hex(mark) << sim.out();

    mark = mIssued.size();
    send(boolSetWithReturn(kRecordEnable, logical(5), true, 9));
    at = seenResult(sim, 5, 9, 12, mark);
    ASSERT_NE(at, std::string::npos) << mIssued.hex(mark) << sim.out();
    // Machine 3, a serial machine whose device never says it ejected: its
    // eject is received after both of 5's requests were, so once it has
    // timed out (300 fields), 5's requests would have too.
    size_t atThree = std::string::npos;
    for (int tries = 0; tries < 30 && atThree == std::string::npos; ++tries) {
        send(eventWithReturn(logical(3), kEIDEject, 8));
        atThree = seenResult(sim, 3, 8, 2, mark, 1000);
    }
    ASSERT_NE(atThree, std::string::npos) << mIssued.hex(mark) << sim.out();
    ejectsDone = 2;
    EXPECT_NE(seenResult(sim, 5, 9, 11, at), std::string::npos) << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seenResult(sim, 3, 8, 3, atThree, 120000), std::string::npos)
        << mIssued.hex(atThree) << sim.out();
    EXPECT_EQ(mIssued.find(resultOf(5, 7, 3)), std::string::npos) << mIssued.hex(0);
    EXPECT_EQ(mIssued.find(resultOf(5, 9, 13)), std::string::npos) << mIssued.hex(0);

    EXPECT_TRUE(sim.alive());
}

// Machine 3, a channel of a fake AMP server configured for LTC, reports
// VITC in its status: both suites' status lines say so until the text's
// while is over.
TEST_F(FrameSimMachineCommands, AMachineReportingAnotherTimecodeModeTellsBothSuites) {
    AmpChannelModel model;
    FakeAmpServer fake(
        [&](const Command& c) {
            Command r = model.reply(c);
            // The whole status (15 bytes from the first): byte 13 says VITC.
            if (c.size() >= 3 && c[0] == 0x61 && c[1] == 0x20 && c[2] == 0x0F && r.size() >= 16)
                r[2 + 13] = 0x08;
            return r;
        },
        "127.0.0.2", 3811);
    ASSERT_EQ(fake.port(), 3811u);
    FrameSim sim(mDisk);
    startAndConnect(sim, "TcPanel");
    const unsigned long suiteState = CSuiteStatusIOCServices::suiteStateDID().getID();
    const unsigned long node1 = CDeviceID(static_cast<CtrlPointIDType>(1)).getID();
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kStatusMessage, 0, suiteState},
                       {kNodeIPAddress, 0, node1},
                       {kSuiteNumber, 0, node1}}));
    // Node 1 at the second loopback address is a panel of suite 1.
    send(setMsg32(kNodeIPAddress, kUInt32, node1, 0x0200007Ful));
    send(setMsg(kSuiteNumber, kUInt16, node1, 1));
    ASSERT_NE(seen(sim, issue16(kSuiteNumber, node1, kUInt16, 1)), std::string::npos)
        << mIssued.hex(0);
    ASSERT_NE(seen(sim, issueOf(kNodeIPAddress, node1, kUInt32, words({0x0200007Ful}))),
              std::string::npos)
        << mIssued.hex(0);
    Panel other("127.0.0.2");
    ASSERT_TRUE(other.ok());
    const uint16_t port = framesim::connectPanel(other, sim, "SuiteOneTcPanel");
    ASSERT_NE(port, 0) << sim.out();
    ASSERT_TRUE(other.send(port, subscribeMsg(3, 0x0102, 0x0001, {{kStatusMessage, 0, suiteState}})));

    const Bytes shown = textIssue(kStatusMessage, suiteState,
                                  "Src Machine 3 Timecode Mode VITC, But Configured Mode LTC");
    // A line gone blank: no text, or one space.
    const Bytes empty = issueOf(kStatusMessage, suiteState, kText, {});
    const Bytes space = textIssue(kStatusMessage, suiteState, " ");
    // Any status line issue: its parameter, list and device.
    const Bytes anyLine(empty.begin(), empty.begin() + 8);
    const auto blankFrom = [&](const IssueLog& log, size_t from) {
        return std::min(log.find(empty, from), log.find(space, from));
    };
    // Each panel's link stays acknowledged while the other's is waited on.
    IssueLog suiteOne;
    auto servedBoth = [&] {
        suiteOne.takePending(other);
        sim.takeOutput();
    };
    auto servedMain = [&] { keepServed(sim); };
    // The start-up's board lines have gone (the last names the image store
    // board), so nothing else is queued behind the machine's text.
    const std::string lastBoard = "Image Store board is configured";
    const size_t boards =
        mIssued.seen(*mPanel, Bytes(lastBoard.begin(), lastBoard.end()), 0, 60000, servedBoth);
    ASSERT_NE(boards, std::string::npos) << mIssued.hex(0) << sim.out();
    ASSERT_TRUE(mIssued.until(
        *mPanel, [&] { return blankFrom(mIssued, boards) != std::string::npos; }, 90000,
        servedBoth))
        << mIssued.hex(boards) << sim.out();
    suiteOne.takePending(other);
    const size_t mark = mIssued.size();
    const size_t markOne = suiteOne.size();

    send(setTextMsg(kDeviceName, configOf(3), "SRV-2"));
    send(setMsg(kVtrIfProtocol, kInt16, configOf(3), 6));
    send(setMsg(kSerialPortTimecodeMode, kInt16, configOf(3), 1));
    send(setMsg32(kIPAddress, kUInt32, configOf(3), plat::inetAddr("127.0.0.2")));
    const size_t at = mIssued.seen(*mPanel, shown, mark, 60000, servedBoth);
    ASSERT_NE(at, std::string::npos) << mIssued.hex(mark) << sim.out();
    const size_t atOne = suiteOne.seen(other, shown, markOne, 30000, servedMain);
    ASSERT_NE(atOne, std::string::npos) << suiteOne.hex(markOne) << sim.out();
    // The text stays until its while is over, and then the line goes blank
    // on both suites.
    ASSERT_TRUE(mIssued.until(
        *mPanel, [&] { return blankFrom(mIssued, at) != std::string::npos; }, 60000, servedBoth))
        << mIssued.hex(at) << sim.out();
    EXPECT_EQ(mIssued.find(anyLine, at + 1), blankFrom(mIssued, at)) << mIssued.hex(at);
    ASSERT_TRUE(suiteOne.until(
        other, [&] { return blankFrom(suiteOne, atOne) != std::string::npos; }, 60000,
        servedMain))
        << suiteOne.hex(atOne) << sim.out();
    EXPECT_EQ(suiteOne.find(anyLine, atOne + 1), blankFrom(suiteOne, atOne))
        << suiteOne.hex(atOne);
    EXPECT_TRUE(sim.alive());
}

// Machine 5 as a fake server's channel: a loaded clip shows in
// LoadCueStatus (loaded anew once the channel is back); the channel reporting itself off line (availability 1) and
// the machine disabled (no response, 0) each show in DeviceStatus and drop
// LoadCueStatus to 0.
TEST_F(FrameSimMachineCommands, AnUnavailableMachineShowsItsStatusAndDropsItsLoadCueStatus) {
    AmpChannelModel model;
    std::atomic<bool> offline{false};
    FakeAmpServer fake(
        [&](const Command& c) {
            Command r = model.reply(c);
            if (offline.load() && c.size() >= 3 && c[0] == 0x61 && c[1] == 0x20 &&
                (c[2] >> 4) == 0 && r.size() >= 3)
                r[2] |= 0x01;
            return r;
        },
        "127.0.0.2", 3811);
    ASSERT_EQ(fake.port(), 3811u);
    FrameSim sim(mDisk);
    startAndConnect(sim, "AvailPanel");
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kDeviceStatus, 0, logical(5)},
                       {kLoadCueStatus, 0, logical(5)},
                       {kPresetClipName, 0, logical(5)}}));
    send(setTextMsg(kDeviceName, configOf(5), "SRV-2"));
    send(setMsg(kVtrIfProtocol, kInt16, configOf(5), 6));
    send(setMsg32(kIPAddress, kUInt32, configOf(5), plat::inetAddr("127.0.0.2")));
    size_t at = seen(sim, issue16(kDeviceStatus, logical(5), kUInt16, 3), 0, 60000);
    ASSERT_NE(at, std::string::npos) << mIssued.hex(0) << sim.out();

    // A loaded clip (Take loads the preset) at the device's position.
    send(setTextMsg(kPresetClipName, logical(5), "A"));
    ASSERT_NE(seen(sim, textIssue(kPresetClipName, logical(5), "A"), at), std::string::npos)
        << mIssued.hex(at);
    send(eventWithReturn(logical(5), kEIDTake, 3));
    at = seen(sim, issue16(kLoadCueStatus, logical(5), kState, 2), at, 60000);
    ASSERT_NE(at, std::string::npos) << mIssued.hex(0) << sim.out();

    offline = true;
    size_t off = seen(sim, issue16(kDeviceStatus, logical(5), kUInt16, 1), at, 60000);
    ASSERT_NE(off, std::string::npos) << mIssued.hex(at) << sim.out();
    EXPECT_NE(seen(sim, issue16(kLoadCueStatus, logical(5), kState, 0), at), std::string::npos)
        << mIssued.hex(at);

    offline = false;
    at = seen(sim, issue16(kDeviceStatus, logical(5), kUInt16, 3), off, 60000);
    ASSERT_NE(at, std::string::npos) << mIssued.hex(off) << sim.out();
    // Back on line, the clip is loaded again.
    send(setTextMsg(kPresetClipName, logical(5), "B"));
    ASSERT_NE(seen(sim, textIssue(kPresetClipName, logical(5), "B"), at), std::string::npos)
        << mIssued.hex(at);
    send(eventWithReturn(logical(5), kEIDTake, 3));
    at = seen(sim, issue16(kLoadCueStatus, logical(5), kState, 2), at, 60000);
    ASSERT_NE(at, std::string::npos) << mIssued.hex(off) << sim.out();
    send(setBoolMsg(kExtDevEnable, configOf(5), false));
    EXPECT_NE(seen(sim, issue16(kDeviceStatus, logical(5), kUInt16, 0), at, 60000),
              std::string::npos)
        << mIssued.hex(at) << sim.out();
    EXPECT_NE(seen(sim, issue16(kLoadCueStatus, logical(5), kState, 0), at), std::string::npos)
        << mIssued.hex(at);
    EXPECT_TRUE(sim.alive());
}

namespace {

// The last CurrTimeCode machine n issued that is not 0; 0 while none.
unsigned long lastPosition(const IssueLog& log, unsigned short n) {
    Bytes prefix = issueOf(kCurrTimeCode, logical(n), kUInt32, {});
    prefix[9] = 4;
    unsigned long last = 0;
    for (size_t at = log.find(prefix); at != std::string::npos; at = log.find(prefix, at + 1)) {
        if (at + prefix.size() + 4 > log.size())
            break;
        unsigned long v = 0;
        for (size_t i = 0; i < 4; ++i)
            v = v << 8 | log[at + prefix.size() + i];
        if (v != 0)
            last = v;
    }
    return last;
}

unsigned bcd(unsigned char b) {
    return (b >> 4) * 10u + (b & 0x0F);
}

// The frames of the last timed cue (24 31) the server was given; 0 when
// none.
unsigned long cuedFrames(const FakeAmpServer& fake, unsigned long framesPerSecond) {
    unsigned long frames = 0;
    for (const Command& c : fake.commands())
        if (c.size() >= 6 && c[0] == 0x24 && c[1] == 0x31)
            frames = ((bcd(c[5]) * 60ul + bcd(c[4])) * 60ul + bcd(c[3])) * framesPerSecond +
                     bcd(c[2]);
    return frames;
}

}  // namespace

// Machine 5 on one fake server at 10 s, machine 3 on another at 20 s,
// joined and ganged: a cue of 5 to its position + 150 frames (300 fields)
// cues each machine 150 frames on from its own position.
TEST_F(FrameSimMachineCommands, AGangCueMovesEachMachineFromItsOwnPosition) {
    AmpChannelModel modelA;
    AmpChannelModel modelB;
    modelA.setServerName("SRVA");
    modelB.setServerName("SRVB");
    FakeAmpServer fakeA([&](const Command& c) { return modelA.reply(c); }, "127.0.0.2", 3811);
    FakeAmpServer fakeB(
        [&](const Command& c) {
            if (c.size() >= 2 && c[0] == 0x61 && c[1] == 0x0C)
                return Command{0x74, 0x04, 0x00, 0x20, 0x00, 0x00};
            return modelB.reply(c);
        },
        "127.0.0.3", 3811);
    ASSERT_EQ(fakeA.port(), 3811u);
    ASSERT_EQ(fakeB.port(), 3811u);
    FrameSim sim(mDisk);
    startAndConnect(sim, "GangCuePanel");
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kDeviceTransportMode, 0, logical(5)},
                       {kDeviceTransportMode, 0, logical(3)},
                       {kCurrTimeCode, 0, logical(5)},
                       {kCurrTimeCode, 0, logical(3)},
                       {kPrimaryGangDevice, 0, logical(3)}}));
    const struct {
        unsigned short n;
        const char* name;
        const char* address;
    } machines[] = {{5, "SRV-2", "127.0.0.2"}, {3, "SRV-1", "127.0.0.3"}};
    for (const auto& m : machines) {
        send(setTextMsg(kDeviceName, configOf(m.n), m.name));
        send(setMsg(kVtrIfProtocol, kInt16, configOf(m.n), 6));
        send(setMsg32(kIPAddress, kUInt32, configOf(m.n), plat::inetAddr(m.address)));
    }
    unsigned long at5 = 0, at3 = 0;
    ASSERT_TRUE(served(
        sim,
        [&] {
            at5 = lastPosition(mIssued, 5);
            at3 = lastPosition(mIssued, 3);
            return at5 != 0 && at3 != 0;
        },
        60000))
        << mIssued.hex(0) << sim.out();
    ASSERT_EQ(at3, 2 * at5);
    const unsigned long perSecond = at5 / 10;

    size_t mark = mIssued.size();
    send(setMsg(kPrimaryGangDevice, kUInt16, logical(3), 5));
    ASSERT_NE(seen(sim, issue16(kPrimaryGangDevice, logical(3), kUInt16, 5), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    send(setBoolMsg(kGangEnable, logical(5), true));
    send(setMsg32(kCurrTimeCode, kUInt32, logical(5), at5 + 150));
    unsigned long cued5 = 0, cued3 = 0;
    EXPECT_TRUE(served(
        sim,
        [&] {
            cued5 = cuedFrames(fakeA, perSecond);
            cued3 = cuedFrames(fakeB, perSecond);
            return cued5 != 0 && cued3 != 0;
        },
        60000))
        << sim.out();
    EXPECT_EQ(cued5, at5 + 150);
    EXPECT_EQ(cued3, at3 + 150);
    EXPECT_TRUE(sim.alive());
}

// Source 30 is fed by machine 5, a fake server's channel, with auto start
// and off-air advance on: cut to program, the machine plays; cut away, it
// loads its preset clip.
TEST_F(FrameSimMachineCommands, ASourceGoingOnAirStartsItsMachineAndOffAirLoadsItsPreset) {
    AmpChannelModel model;
    FakeAmpServer fake([&](const Command& c) { return model.reply(c); }, "127.0.0.2", 3811);
    ASSERT_EQ(fake.port(), 3811u);
    FrameSim sim(mDisk);
    startAndConnect(sim, "OnAirPanel");
    // Slot 9 holds the input board of inputs 1 to 32.
    ASSERT_TRUE(insertBoard(sim, "9")) << sim.out();
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kDeviceTransportMode, 0, logical(5)},
                       {kPresetClipName, 0, logical(5)},
                       {kAutoStartStatus, 0, logical(5)},
                       {kOffAirAdvanceStatus, 0, logical(5)},
                       {kSourceOnAir, 0, sourceDid(30)}}));
    send(setTextMsg(kDeviceName, configOf(5), "SRV-2"));
    send(setMsg(kVtrIfProtocol, kInt16, configOf(5), 6));
    send(setMsg32(kIPAddress, kUInt32, configOf(5), plat::inetAddr("127.0.0.2")));
    size_t mark = seen(sim, issue16(kDeviceTransportMode, logical(5), kUInt16, 2), 0, 60000);
    ASSERT_NE(mark, std::string::npos) << mIssued.hex(0) << sim.out();

    send(setMsg(kSourceInputType, kState, sourceDid(30), kSourceTypeMachine));
    send(setMsg(kSolvexID, kUInt16, sourceDid(30), 5));
    send(setBoolMsg(kAutoStartStatus, logical(5), true));
    send(setBoolMsg(kOffAirAdvanceStatus, logical(5), true));
    send(setTextMsg(kPresetClipName, logical(5), "A"));
    ASSERT_NE(mark = seen(sim, textIssue(kPresetClipName, logical(5), "A"), mark),
              std::string::npos)
        << mIssued.hex(0) << sim.out();
    EXPECT_EQ(fake.count({0x20, 0x01}), 0u);

    send(setMsg(kBusSourceFront, kUInt16, pgmBkgdA(), 30));
    ASSERT_NE(seen(sim, boolIssue(kSourceOnAir, sourceDid(30), true), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_TRUE(served(
        sim, [&] { return fake.waitFor({0x20, 0x01}, 0); }, 60000))
        << sim.out();
    EXPECT_NE(seen(sim, issue16(kDeviceTransportMode, logical(5), kUInt16, 1), mark, 60000),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();

    // Off air the preset is loaded, and what was loaded (nothing) becomes
    // the preset.
    mark = mIssued.size();
    send(setMsg(kBusSourceFront, kUInt16, pgmBkgdA(), kBlackAlias));
    ASSERT_NE(seen(sim, boolIssue(kSourceOnAir, sourceDid(30), false), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    const auto loadsA = [&] {
        for (const Command& c : fake.commands())
            if (c.size() >= 7 && c[0] == 0x4A && c[1] == 0x14 && c.back() == 'A')
                return true;
        return false;
    };
    EXPECT_TRUE(served(sim, loadsA, 60000)) << sim.out();
    EXPECT_NE(seen(sim, textIssue(kPresetClipName, logical(5), " "), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace machine_commands_road_test
