// Whole-program test of the serial tally: a panel gives the serial tally
// port 3, which the frame finds on a pseudo-terminal of the test's; the
// reader on the terminal's other side sees the stream start, with every
// block of the first field and the first source names, and the port set
// comes back after a restart.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace serial_tally_road_test {

namespace fs = std::filesystem;
using namespace paneltest;
using framesim::FrameSim;

namespace {

constexpr unsigned kPIDSerialPortNum = 4737;
constexpr unsigned kTypeInt16 = 0;

unsigned long serialTallyDevice() {
    return CDeviceID(static_cast<eExternalDeviceType>(9), CInstanceID(0)).getID();
}

// The test's end of a pseudo-terminal; the frame opens the other.
class Terminal {
public:
    Terminal() {
        mMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (mMaster >= 0 && ::grantpt(mMaster) == 0 && ::unlockpt(mMaster) == 0)
            mPeer = ::ptsname(mMaster);
    }
    ~Terminal() {
        if (mMaster >= 0)
            ::close(mMaster);
    }
    const std::string& peer() const { return mPeer; }
    // What arrives until the stream holds n bytes or ms pass.
    void readUntil(std::vector<unsigned char>& got, size_t n, FrameSim& sim, int ms = 60000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (got.size() < n && std::chrono::steady_clock::now() < end) {
            pollfd p{mMaster, POLLIN, 0};
            if (::poll(&p, 1, 100) == 1 && (p.revents & POLLIN)) {
                unsigned char buf[512];
                const ssize_t k = ::read(mMaster, buf, sizeof buf);
                if (k > 0)
                    got.insert(got.end(), buf, buf + k);
            }
            sim.takeOutput();
        }
    }

    // Once the frame has closed its side: takes what it wrote and the
    // reader did not take, up to the end the closed side shows; whether
    // that end came within ms.
    bool drainToClose(int ms = 60000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{mMaster, POLLIN, 0};
            if (::poll(&p, 1, 100) != 1)
                continue;
            unsigned char buf[512];
            // The host hands over all that was written before it reports
            // the other side closed.
            if (::read(mMaster, buf, sizeof buf) <= 0)
                return true;
        }
        return false;
    }

private:
    int mMaster = -1;
    std::string mPeer;
};

size_t findBytes(const std::vector<unsigned char>& s, std::vector<unsigned char> what,
                 size_t from = 0) {
    for (size_t i = from; i + what.size() <= s.size(); ++i)
        if (std::equal(what.begin(), what.end(), s.begin() + static_cast<long>(i)))
            return i;
    return std::string::npos;
}

using FrameSimSerialTallyRoad = framesim::FrameSimPanelDiskTest;

}  // namespace

TEST_F(FrameSimSerialTallyRoad, APanelGivesTheSerialTallyItsPortAndTheReaderSeesTheStream) {
    Terminal terminal;
    ASSERT_FALSE(terminal.peer().empty());
    std::vector<std::pair<std::string, std::string>> env = framesim::fastNvPolls();
    env.push_back({"VFRAME_SERIAL3", terminal.peer()});
    // Three markers, then the first field's first block.
    const std::vector<unsigned char> start = {0xFD, 0xF1, 0xFD, 0xF1, 0xFD, 0xF1, 0xF8, 0xF1};
    {
        FrameSim sim(mDisk, {}, env);
        ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "SerialTally"));
        ASSERT_NO_FATAL_FAILURE(waitForSaves(sim));
        send(setMsg(kPIDSerialPortNum, kTypeInt16, serialTallyDevice(), 3));
        std::vector<unsigned char> s;
        const size_t first = 6 + 43 + 10 + 12 + 43 + 2 + 3 * 21;
        terminal.readUntil(s, first, sim);
        ASSERT_GE(s.size(), first) << sim.out();
        ASSERT_TRUE(std::equal(start.begin(), start.end(), s.begin()));
        size_t at = 6;
        for (auto [a, b, size] : {std::tuple{0xF8, 0xF1, 43},
                                  {0xFA, 0xF1, 10},
                                  {0xFB, 0xF1, 12},
                                  {0xF8, 0xF1, 43},
                                  {0xFD, 0xF2, 2},
                                  {0xFC, 0xF1, 21},
                                  {0xFC, 0xF1, 21},
                                  {0xFC, 0xF1, 21}}) {
            SCOPED_TRACE(at);
            EXPECT_EQ(s[at], a);
            EXPECT_EQ(s[at + 1], b);
            at += static_cast<size_t>(size);
        }
        EXPECT_EQ(s[6 + 43 + 10 + 12 + 43 + 2 + 2], 1) << "the names start at source 1";
        // It goes on: the next source names follow.
        terminal.readUntil(s, s.size() + 200, sim);
        EXPECT_NE(findBytes(s, {0xFC, 0xF1, 4}), std::string::npos);
        // The port is kept in the system configuration file.
        const fs::path file = fs::path(mDisk) / "V_FRAME" / "boot1" / "NV" / "SysConfg.nva";
        EXPECT_TRUE(served(sim, [&] {
            return framesim::readText(file).find("ConTallyIF") != std::string::npos;
        })) << sim.out();
    }
    // The first frame's stream that was not read is no part of the next:
    // a loaded machine left more of it than one read takes.
    ASSERT_TRUE(terminal.drainToClose());
    // After a restart the port opens from the file, and the stream starts
    // again.
    newPanel();
    FrameSim again(mDisk, {}, env);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(again, "SerialTally2"));
    std::vector<unsigned char> s;
    terminal.readUntil(s, 8, again);
    ASSERT_GE(s.size(), 8u) << again.out();
    EXPECT_TRUE(std::equal(start.begin(), start.begin() + 6, s.begin())) << again.out();
}

}  // namespace serial_tally_road_test
