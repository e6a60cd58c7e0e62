// Whole-program tests of a panel's clip-list events on a machine: on a fake
// VDCP server holding CLIPA, CLIPB and CLIPC, a preset by position names the
// clip, a program by position loads it and the clip's in and out points
// reach the panel; on a fake AMP server's channel a program loads the clip,
// a delete by position reaches the server and completes, a machine that is
// no video server refuses it; in event-list mode a Take loads the preset
// event at its mark-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"
#include "platform/Socket.h"
#include "protocols/FakeAmpServer.h"
#include "protocols/FakeVdcpServer.h"

namespace machine_clip_events_road_test {

using namespace paneltest;
using framesim::FrameSim;
using Frame = FakeVdcpServer::Bytes;
using Command = FakeAmpServer::Bytes;

namespace {

constexpr unsigned kDeviceName = 4625;
constexpr unsigned kVtrIfProtocol = 4680;
constexpr unsigned kSerialPortTimecodeMode = 4740;
constexpr unsigned kIPAddress = 5039;
constexpr unsigned kMachineControl = 4918;
constexpr unsigned kDeviceStatus = 4570;
constexpr unsigned kPresetClipName = 4583;
constexpr unsigned kInPoint = 4585;
constexpr unsigned kOutPoint = 4586;
constexpr unsigned kTimeCodeType = 4572;
constexpr unsigned kLoadCueStatus = 4923;
constexpr unsigned kEventListActive = 4576;
constexpr unsigned kExtDevCommandResult = 7034;
constexpr unsigned kListService = 4;
constexpr unsigned kListNames = 1;
constexpr unsigned kEventList = 6;
constexpr unsigned kEIDTake = 118;
constexpr unsigned kEIDDeleteClip = 119;
constexpr unsigned kEIDPresetClip = 122;
constexpr unsigned kEIDProgramClip = 123;
constexpr unsigned kInt16 = 0;
constexpr unsigned kUInt16 = 2;
constexpr unsigned kUInt32 = 3;
constexpr unsigned kText = 7;
constexpr unsigned kDdr = 3;

unsigned long logical(unsigned short n) {
    return CDeviceID(static_cast<eSrcMachineObjectType>(2), CInstanceID(n),
                     static_cast<eEMemLevel>(0))
        .getID();
}
unsigned long configOf(unsigned short n) {
    return CDeviceID(static_cast<eExternalDeviceType>(8), CInstanceID(n)).getID();
}

// An event with a 16-bit value and a return ID.
Bytes valueEvent(unsigned long did, unsigned eid, unsigned value, unsigned returnID = 3) {
    Bytes body;
    put16(body, eid);
    put16(body, 0);
    put32(body, did);
    put16(body, value);
    return cpi(5, body, returnID);
}
Bytes textIssue(unsigned pid, unsigned long did, const std::string& text) {
    Bytes b = issueOf(pid, did, kText, Bytes(text.begin(), text.end()));
    b.push_back(0);
    return b;
}
Bytes resultOf(unsigned short n, unsigned returnID, unsigned code) {
    return issueOf(kExtDevCommandResult, logical(n), kUInt32, words({(returnID << 16) | code}));
}

// An event-list record as the wire carries it, and the set-list message
// adding it at the end of a machine's list.
Bytes eventRecord(unsigned long markIn, const std::string& clip) {
    Bytes b;
    put32(b, markIn);
    b.insert(b.end(), clip.begin(), clip.end());
    b.push_back(0);
    return b;
}
Bytes appendMsg(unsigned long did, const Bytes& record) {
    Bytes body;
    put16(body, kEventList);
    put16(body, 1);
    put32(body, did);
    put32(body, 0);
    put16(body, 1);
    put16(body, static_cast<unsigned>(record.size()));
    body.insert(body.end(), record.begin(), record.end());
    return cpi(32, body);
}

// A VDCP server's port, cued and idle, holding three clips of 10 s, 10 min
// and 1 min; CLIPA is on the port until another is cued.
class VdcpClips {
public:
    FakeVdcpServer::Handler handler() {
        return [this](const Frame& f) -> Frame {
            const uint8_t type = f[2] & 0x7F, code = f[3];
            std::lock_guard<std::mutex> g(mLock);
            if (type == 0x30 && code == 0x05)
                return {0x02, 0x06, 0x30, 0x85, 0x01, 0x80, 0x00, 0x00, 0x00};
            if (type == 0x30 && code == 0x06)
                return {0x02, 0x07, 0x30, 0x86, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
            if (type == 0x30 && code == 0x11) {
                Frame r{0x02, 0x1C, 0x30, 0x91, 0x00, 0x00};
                for (const char* clip : {"CLIPA", "CLIPB", "CLIPC"})
                    append(r, clip);
                r.push_back(0x00);
                return r;
            }
            if (type == 0x30 && code == 0x07) {
                Frame r{0x02, 0x0B, 0x30, 0x87, 0x01};
                append(r, mLoaded);
                r.push_back(0x00);
                return r;
            }
            if (type == 0x30 && code == 0x14) {
                // Duration BCD: frames, seconds, minutes, hours.
                const std::string id = idOf(f);
                uint8_t seconds = 0x10, minutes = 0x00;
                if (id == "CLIPB")
                    seconds = 0x00, minutes = 0x10;
                else if (id == "CLIPC")
                    seconds = 0x00, minutes = 0x01;
                return {0x02, 0x06, 0x30, 0x94, 0x00, seconds, minutes, 0x00, 0x00};
            }
            if (type == 0x20 && code == 0x24) {
                mLoaded = idOf(f);
                ++mCues;
                return {0x04};
            }
            return vdcpReply(f, 0x80);
        };
    }
    std::string loaded() {
        std::lock_guard<std::mutex> g(mLock);
        return mLoaded;
    }

private:
    static void append(Frame& r, const std::string& clip) {
        std::string id = clip;
        id.resize(8, ' ');
        r.insert(r.end(), id.begin(), id.end());
    }
    // The ID a frame carries after its type and code, spaces cut.
    static std::string idOf(const Frame& f) {
        std::string id;
        for (size_t i = 4; i < f.size() && i < 12; ++i)
            id += static_cast<char>(f[i]);
        id.erase(id.find_last_not_of(' ') + 1);
        return id;
    }
    std::mutex mLock;
    std::string mLoaded = "CLIPA";
    int mCues = 0;
};

// Whether the server was sent a command of this type ending in the name.
bool sentWithName(const FakeAmpServer& fake, uint8_t a, uint8_t b, const std::string& name) {
    for (const Command& c : fake.commands())
        if (c.size() >= 2 + name.size() && c[0] == a && c[1] == b &&
            std::equal(name.rbegin(), name.rend(), c.rbegin()))
            return true;
    return false;
}

class FrameSimMachineClipEvents : public framesim::FrameSimPanelDiskTest {
protected:
    void configureAmp(unsigned short n, const char* name, bool ddr,
                      const char* address = "127.0.0.2") {
        if (ddr)
            send(setMsg(kMachineControl, kInt16, configOf(n), kDdr));
        send(setTextMsg(kDeviceName, configOf(n), name));
        send(setMsg(kVtrIfProtocol, kInt16, configOf(n), 6));
        send(setMsg(kSerialPortTimecodeMode, kInt16, configOf(n), 1));
        send(setMsg32(kIPAddress, kUInt32, configOf(n), plat::inetAddr(address)));
    }
};

}  // namespace

// Machine 1 on a VDCP server (Tape Time, so a clip starts at 0): preset 1
// names CLIPA; program 2 cues CLIPB on the server, and its in point 0 and
// out point 17999 (10 min less a frame) reach the panel; TimeCodeType shows
// 30 frames non-drop.
TEST_F(FrameSimMachineClipEvents, AVdcpServersClipsArePresetAndProgrammedByPosition) {
    VdcpClips server;
    FakeVdcpServer fake(server.handler(), "127.0.0.2", 8000);
    ASSERT_EQ(fake.port(), 8000u);
    FrameSim sim(mDisk);
    startAndConnect(sim, "ClipPanel");
    const unsigned long m1 = logical(1);
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kDeviceStatus, 0, m1},
                       {kPresetClipName, 0, m1},
                       {kInPoint, 0, m1},
                       {kOutPoint, 0, m1},
                       {kTimeCodeType, 0, m1},
                       {kLoadCueStatus, 0, m1}}));
    send(subscribeMsg(kListService, 0x0201, 0x0001, {{kListNames, 1, m1}}));
    send(setMsg(kMachineControl, kInt16, configOf(1), kDdr));
    send(setTextMsg(kDeviceName, configOf(1), "SRV-1"));
    send(setMsg(kVtrIfProtocol, kInt16, configOf(1), 7));
    send(setMsg(kSerialPortTimecodeMode, kInt16, configOf(1), 4));
    send(setMsg32(kIPAddress, kUInt32, configOf(1), plat::inetAddr("127.0.0.2")));

    EXPECT_NE(seen(sim, issue16(kTimeCodeType, m1, kInt16, 30)), std::string::npos)
        << mIssued.hex(0);
    EXPECT_NE(seen(sim, issueOf(kInPoint, m1, kUInt32, words({0}))), std::string::npos)
        << mIssued.hex(0);
    size_t mark = seen(sim, issue16(kDeviceStatus, m1, kUInt16, 3), 0, 60000);
    ASSERT_NE(mark, std::string::npos) << mIssued.hex(0) << sim.out();
    ASSERT_NE(seenText(sim, "CLIPC"), std::string::npos) << mIssued.hex(0) << sim.out();
    // CLIPA on the port: its 10 s.
    ASSERT_NE(seen(sim, issueOf(kOutPoint, m1, kUInt32, words({299}))), std::string::npos)
        << mIssued.hex(0) << sim.out();

    mark = mIssued.size();
    send(valueEvent(m1, kEIDPresetClip, 1));
    EXPECT_NE(seen(sim, textIssue(kPresetClipName, m1, "CLIPA"), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();

    mark = mIssued.size();
    send(valueEvent(m1, kEIDProgramClip, 2));
    EXPECT_TRUE(served(sim, [&] { return server.loaded() == "CLIPB"; }, 60000)) << sim.out();
    EXPECT_NE(seen(sim, issueOf(kOutPoint, m1, kUInt32, words({17999})), mark, 60000),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    // A position past the list presets nothing.
    mark = mIssued.size();
    send(valueEvent(m1, kEIDPresetClip, 9));
    send(valueEvent(m1, kEIDPresetClip, 3));
    const size_t at = seen(sim, textIssue(kPresetClipName, m1, "CLIPC"), mark);
    EXPECT_NE(at, std::string::npos) << mIssued.hex(mark) << sim.out();
    EXPECT_EQ(mIssued.find(textIssue(kPresetClipName, m1, " "), mark), std::string::npos)
        << mIssued.hex(mark);
    EXPECT_TRUE(sim.alive());
}

// Machine 5, a DDR on an AMP server's channel: program 2 loads Story2; a
// delete of position 3 reaches the server and completes (6). Machine 3 on
// another server, not configured as a DDR, refuses the delete (9) and
// sends nothing.
TEST_F(FrameSimMachineClipEvents, AnAmpServersClipIsProgrammedAndDeletedByPosition) {
    AmpChannelModel model;
    std::atomic<bool> deleted{false};
    FakeAmpServer fake(
        [&](const Command& c) {
            if (c.size() >= 2 && c[0] == 0xAA && c[1] == 0x10)
                deleted = true;
            // The clip's status once deleted: not there.
            if (deleted.load() && c.size() >= 2 && c[0] == 0xAA && c[1] == 0x18)
                return Command{0x81, 0x18, 0x00};
            return model.reply(c);
        },
        "127.0.0.2", 3811);
    ASSERT_EQ(fake.port(), 3811u);
    AmpChannelModel otherModel;
    FakeAmpServer other([&](const Command& c) { return otherModel.reply(c); }, "127.0.0.3", 3811);
    ASSERT_EQ(other.port(), 3811u);
    FrameSim sim(mDisk);
    startAndConnect(sim, "AmpClipPanel");
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kDeviceStatus, 0, logical(5)},
                       {kDeviceStatus, 0, logical(3)},
                       {kExtDevCommandResult, 0, logical(5)},
                       {kExtDevCommandResult, 0, logical(3)}}));
    send(subscribeMsg(kListService, 0x0201, 0x0001, {{kListNames, 1, logical(5)}}));
    configureAmp(5, "SRV-2", true);
    configureAmp(3, "SRV-1", false, "127.0.0.3");
    ASSERT_NE(seen(sim, issue16(kDeviceStatus, logical(5), kUInt16, 3), 0, 60000),
              std::string::npos)
        << mIssued.hex(0) << sim.out();
    ASSERT_NE(seen(sim, issue16(kDeviceStatus, logical(3), kUInt16, 3), 0, 60000),
              std::string::npos)
        << mIssued.hex(0) << sim.out();
    ASSERT_NE(seenText(sim, "Story3"), std::string::npos) << mIssued.hex(0) << sim.out();

    send(valueEvent(logical(5), kEIDProgramClip, 2));
    EXPECT_TRUE(served(
        sim, [&] { return sentWithName(fake, 0x4A, 0x14, "Story2"); }, 60000))
        << sim.out();

    size_t mark = mIssued.size();
    send(valueEvent(logical(3), kEIDDeleteClip, 3, 8));
    // Received and aborted in one step: the panel is told the last.
    EXPECT_NE(seen(sim, resultOf(3, 8, 9), mark), std::string::npos) << mIssued.hex(mark);

    mark = mIssued.size();
    send(valueEvent(logical(5), kEIDDeleteClip, 3, 9));
    EXPECT_TRUE(served(
        sim, [&] { return sentWithName(fake, 0xAA, 0x10, "Story3"); }, 60000))
        << sim.out();
    EXPECT_NE(seen(sim, resultOf(5, 9, 6), mark, 60000), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    // Machine 3's refused delete reached no server.
    for (const Command& c : other.commands())
        EXPECT_FALSE(c.size() >= 2 && c[0] == 0xAA && c[1] == 0x10);
    EXPECT_TRUE(sim.alive());
}

// Machine 5's event list holds A at 300 frames and B at 600: preset 2 in
// event-list mode presets A, and a Take loads A cued at its mark-in (600
// fields), not A at its head; B is then the preset.
TEST_F(FrameSimMachineClipEvents, ATakeInEventListModeLoadsThePresetEventAtItsMarkIn) {
    AmpChannelModel model;
    FakeAmpServer fake([&](const Command& c) { return model.reply(c); }, "127.0.0.2", 3811);
    ASSERT_EQ(fake.port(), 3811u);
    FrameSim sim(mDisk);
    startAndConnect(sim, "EventTakePanel");
    const unsigned long m5 = logical(5);
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kDeviceStatus, 0, m5},
                       {kPresetClipName, 0, m5},
                       {kEventListActive, 0, m5}}));
    send(subscribeMsg(kListService, 0x0201, 0x0001, {{kEventList, 1, m5}}));
    configureAmp(5, "SRV-2", true);
    size_t mark = seen(sim, issue16(kDeviceStatus, m5, kUInt16, 3), 0, 60000);
    ASSERT_NE(mark, std::string::npos) << mIssued.hex(0) << sim.out();

    send(appendMsg(m5, eventRecord(300, "A")));
    send(appendMsg(m5, eventRecord(600, "B")));
    ASSERT_NE(seen(sim, eventRecord(600, "B"), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    mark = mIssued.size();
    send(setBoolMsg(kEventListActive, m5, true));
    ASSERT_NE(seen(sim, boolIssue(kEventListActive, m5, true), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    send(valueEvent(m5, kEIDPresetClip, 2));
    ASSERT_NE(seen(sim, textIssue(kPresetClipName, m5, "A"), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();

    mark = mIssued.size();
    send(valueEvent(m5, kEIDTake, 0));
    // A load with a cue point (4E 14) carrying 00:00:10:00, the event's
    // mark-in.
    const auto cuedA = [&] {
        for (const Command& c : fake.commands())
            if (c.size() > 11 && c[0] == 0x4E && c[1] == 0x14 && c.back() == 'A')
                return true;
        return false;
    };
    EXPECT_TRUE(served(sim, cuedA, 60000)) << sim.out();
    EXPECT_FALSE(sentWithName(fake, 0x4A, 0x14, "A"));
    EXPECT_NE(seen(sim, textIssue(kPresetClipName, m5, "B"), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace machine_clip_events_road_test
