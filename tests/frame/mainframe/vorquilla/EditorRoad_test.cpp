// Whole-program test of the edit-controller road: a fake edit controller on
// a pseudo-terminal given to the frame as serial port 2 (its break told
// through the line's status input, since a pseudo-terminal carries none)
// brings suite 1's editor online, asks the link's own queries, is answered
// for a message cut short, switches a background bus that a panel sees,
// learns and recalls a master E-MEM register and switches a level group off.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace editor_road_test {

using namespace paneltest;
using namespace masteremem;
using framesim::FrameSim;

namespace {

constexpr unsigned kPIDSerialPortNum = 4737;
constexpr unsigned kPIDEditorIfOn = 4548;
constexpr unsigned kPIDDeviceStatus = 4570;
constexpr unsigned kPIDBusSourceFront = 4170;
constexpr unsigned kTypeInt16 = 0;
constexpr unsigned kTypeUInt16 = 2;
constexpr uint8_t kLineBreak = 0x10;

unsigned long editorConfig() {
    return CDeviceID(static_cast<eExternalDeviceType>(2), CInstanceID(0)).getID();
}
unsigned long editorDid() {
    return CDeviceID(static_cast<ProtocolType>(2), CInstanceID(0)).getID();
}
unsigned long pgmBkgdB() {
    return CDeviceID(static_cast<eLogicalMEId>(3), static_cast<BkgdIDType>(1),
                     static_cast<eEMemLevel>(0))
        .getID();
}

// The edit controller's end of the line: the pseudo-terminal's master side,
// and the FIFO through which the frame's side is told of a break.
class Controller {
public:
    explicit Controller(const std::string& dir) {
        mFd = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (mFd < 0 || ::grantpt(mFd) != 0 || ::unlockpt(mFd) != 0)
            return;
        char name[128];
        if (::ptsname_r(mFd, name, sizeof name) != 0)
            return;
        mSlave = name;
        mStatusPath = dir + "/editor-line-status";
        if (::mkfifo(mStatusPath.c_str(), 0600) != 0)
            return;
        mStatusFd = ::open(mStatusPath.c_str(), O_RDWR | O_NONBLOCK);
    }
    ~Controller() {
        if (mFd >= 0)
            ::close(mFd);
        if (mStatusFd >= 0)
            ::close(mStatusFd);
    }
    bool ok() const { return mFd >= 0 && mStatusFd >= 0 && !mSlave.empty(); }
    const std::string& slave() const { return mSlave; }
    const std::string& statusPath() const { return mStatusPath; }

    void breakLine() { ASSERT_EQ(::write(mStatusFd, &kLineBreak, 1), 1); }
    void write(const Bytes& b) {
        ASSERT_EQ(::write(mFd, b.data(), b.size()), static_cast<ssize_t>(b.size()));
    }
    // What has arrived so far, taken without waiting.
    void poll() {
        unsigned char buf[256];
        ssize_t n;
        while ((n = ::read(mFd, buf, sizeof buf)) > 0)
            mIn.insert(mIn.end(), buf, buf + n);
    }
    // Whether the next bytes received are these (taking them when they are).
    bool next(const Bytes& want) {
        poll();
        if (mIn.size() < want.size())
            return false;
        if (!std::equal(want.begin(), want.end(), mIn.begin()))
            return false;
        mIn.erase(mIn.begin(), mIn.begin() + static_cast<long>(want.size()));
        return true;
    }
    Bytes& pending() { return mIn; }

private:
    int mFd = -1;
    int mStatusFd = -1;
    std::string mSlave;
    std::string mStatusPath;
    Bytes mIn;
};

std::string hex(const Bytes& b) {
    std::string s;
    char t[4];
    for (unsigned char c : b) {
        std::snprintf(t, sizeof t, "%02x ", c);
        s += t;
    }
    return s;
}

using FrameSimEditor = framesim::FrameSimPanelDiskTest;

TEST_F(FrameSimEditor, AnEditControllerGoesOnlineAndDrivesTheSuite) {
    Controller editor(mDisk);
    ASSERT_TRUE(editor.ok());
    FrameSim sim(
        mDisk, {},
        {{"VFRAME_SERIAL2", editor.slave()}, {"VFRAME_SERIAL2_STATUS", editor.statusPath()}});
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "EditorPanel"));
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kPIDDeviceStatus, 0, editorDid()},
                       {kPIDBusSourceFront, 0, pgmBkgdB()},
                       {kPIDSerialPortNum, 0, editorConfig()},
                       {kEMemDiskLoad, 0, masterDid()},
                       {kEmemEnableGroup, 0, levelDid(6)},
                       {kEmemEnableGroup, 0, levelDid(13)}}));
    ASSERT_NE(seen(sim, issue16(kPIDDeviceStatus, editorDid(), kTypeUInt16, 0)), std::string::npos)
        << mIssued.hex(0) << sim.out();
    ASSERT_NE(seen(sim, stateIssue(kEMemDiskLoad, 0), 0, framesim::kStartUpMs), std::string::npos)
        << sim.out();

    // Editor 1 on serial port 2, editor control on for suite 1.
    size_t mark = mIssued.size();
    send(setBoolMsg(kPIDEditorIfOn, editorConfig(), true));
    send(setMsg(kPIDSerialPortNum, kTypeInt16, editorConfig(), 2));
    ASSERT_NE(seen(sim, issue16(kPIDSerialPortNum, editorConfig(), kTypeInt16, 2), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();

    // A break, then "0": acknowledged, and the link state follows.
    mark = mIssued.size();
    editor.breakLine();
    ASSERT_NE(seen(sim, issue16(kPIDDeviceStatus, editorDid(), kTypeUInt16, 1), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    mark = mIssued.size();
    editor.write({'0'});
    ASSERT_TRUE(served(sim, [&] { return editor.next({0x84}); })) << hex(editor.pending());
    ASSERT_NE(seen(sim, issue16(kPIDDeviceStatus, editorDid(), kTypeUInt16, 2), mark),
              std::string::npos)
        << mIssued.hex(mark);

    // The link's own queries.
    editor.write({0x02, 0x00, 0x6C});
    ASSERT_TRUE(served(sim, [&] {
        return editor.next({0x09, 0x00, 0xEC, 0x08, '0', '6', '0', '0', '0', '3'});
    })) << hex(editor.pending());
    editor.write({0x02, 0x00, 0x4E});
    ASSERT_TRUE(served(sim, [&] {
        return editor.next({0x06, 0x0B, 0xCE});
    })) << hex(editor.pending());
    ASSERT_TRUE(served(sim, [&] {
        editor.poll();
        return editor.pending().size() >= 4;
    }));
    EXPECT_EQ(editor.pending()[2], 0x00);
    EXPECT_EQ(editor.pending()[3], 0x00);
    editor.pending().clear();

    // The register store's disk status: address echoed, a value read.
    editor.write({0x02, 0x1C, 0x6D});
    ASSERT_TRUE(served(sim, [&] {
        return editor.next({0x04, 0x1C, 0xED});
    })) << hex(editor.pending());
    ASSERT_TRUE(served(sim, [&] {
        editor.poll();
        return editor.pending().size() >= 2;
    }));
    EXPECT_NE(editor.pending(), (Bytes{0xFF, 0xFF})) << hex(editor.pending());
    editor.pending().clear();

    // A message cut short: the protocol error after the line falls silent.
    editor.write({0x03, 0x00, 0xC0});
    ASSERT_TRUE(served(sim, [&] { return editor.next({0x01, 0x40}); })) << hex(editor.pending());

    // PGM background B from address 12; editor source 5 is source 5.
    mark = mIssued.size();
    editor.write({0x03, 0x0C, 0xC0, 0x05});
    ASSERT_TRUE(served(sim, [&] { return editor.next({0x01, 0x80}); })) << hex(editor.pending());
    ASSERT_NE(seen(sim, issue16(kPIDBusSourceFront, pgmBkgdB(), kTypeUInt16, 5), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();

    // Learn register 6 on the master E-MEM with level 13 on, switch the
    // level off, recall: the learned enable comes back.
    mark = mIssued.size();
    send(setBoolMsg(kEmemEnableGroup, levelDid(13), true));
    ASSERT_NE(seen(sim, enableIssue(13, true), mark), std::string::npos) << sim.out();
    editor.write({0x04, 0x0B, 0xDA, 0x00, 0x06});
    ASSERT_TRUE(served(sim, [&] { return editor.next({0x01, 0x80}); })) << hex(editor.pending());
    // A query answered after the learn: the learn has been taken from the
    // line; the schedule runs it before anything scheduled later.
    mark = mIssued.size();
    editor.write({0x03, 0x0C, 0xC0, 0x07});
    ASSERT_NE(seen(sim, issue16(kPIDBusSourceFront, pgmBkgdB(), kTypeUInt16, 7), mark),
              std::string::npos)
        << sim.out();
    mark = mIssued.size();
    send(setBoolMsg(kEmemEnableGroup, levelDid(13), false));
    ASSERT_NE(seen(sim, enableIssue(13, false), mark), std::string::npos) << sim.out();
    mark = mIssued.size();
    editor.write({0x04, 0x0B, 0xDB, 0x00, 0x06});
    ASSERT_NE(seen(sim, enableIssue(13, true), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();

    // The "MISC 1" group button, off: the master's enable of level 6 goes.
    mark = mIssued.size();
    send(setBoolMsg(kEmemEnableGroup, levelDid(6), true));
    ASSERT_NE(seen(sim, enableIssue(6, true), mark), std::string::npos) << sim.out();
    mark = mIssued.size();
    editor.write({0x04, 0x00, 0xC7, 0x05, 0x07});
    ASSERT_NE(seen(sim, enableIssue(6, false), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace editor_road_test
