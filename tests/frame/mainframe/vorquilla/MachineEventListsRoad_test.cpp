// Whole-program test of the machines' event lists: a configured machine's
// list starts with only the unload marker, a panel's additions reach the
// suite profile file as a section per machine, and after a restart both
// lists come back, also the one of a machine unconfigured before the save.
// A VDCP machine named without its channel digit says so on the status line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fileops/SuiteStatusIOCServices.h"
#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace machine_event_lists_road_test {

namespace fs = std::filesystem;
using namespace paneltest;
using framesim::FrameSim;
using framesim::readText;

namespace {

constexpr unsigned kDeviceName = 4625;
constexpr unsigned kVtrIfProtocol = 4680;
constexpr unsigned kSerialPortNum = 4737;
constexpr unsigned kStatusMessage = 4536;
constexpr unsigned kListService = 4;
constexpr unsigned kEventList = 6;
constexpr unsigned kPresetClipName = 4583;
constexpr unsigned kInt16 = 0;
constexpr unsigned kText = 7;

unsigned long logical(unsigned short n) {
    return CDeviceID(static_cast<eSrcMachineObjectType>(2), CInstanceID(n),
                     static_cast<eEMemLevel>(0))
        .getID();
}
unsigned long configOf(unsigned short n) {
    return CDeviceID(static_cast<eExternalDeviceType>(8), CInstanceID(n)).getID();
}

// An event-list record as the wire carries it: mark-in, then the name.
Bytes eventRecord(unsigned long markIn, const std::string& clip) {
    Bytes b;
    put32(b, markIn);
    b.insert(b.end(), clip.begin(), clip.end());
    b.push_back(0);
    return b;
}

// The set-list message adding a record at the end of a machine's list.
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

class FrameSimMachineEventLists : public framesim::FrameSimPanelDiskTest {
protected:
    fs::path suiteFile() const {
        return fs::path(mDisk) / "V_FRAME" / "boot1" / "NV" / "SuitePrf.nva";
    }
    void configure(unsigned short n, const std::string& name, unsigned port) {
        send(setTextMsg(kDeviceName, configOf(n), name));
        send(setMsg(kVtrIfProtocol, kInt16, configOf(n), 1));
        send(setMsg(kSerialPortNum, kInt16, configOf(n), port));
    }
    void subscribeLists() {
        send(subscribeMsg(kListService, 0x0201, 0x0001,
                          {{kEventList, 1, logical(5)}, {kEventList, 1, logical(6)}}));
    }
};

}  // namespace

TEST_F(FrameSimMachineEventLists, PanelAdditionsReachTheSuiteFileAndComeBackAfterARestart) {
    const std::string section5 =
        "<LogSolvexChannel ID=\"Channel05\" nType=\"obj\">\n<List Name=\"ExtDeviceEventList\" "
        "Count=\"2\">";
    {
        FrameSim sim(mDisk, {}, framesim::fastNvPolls());
        ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "ListPanel"));
        ASSERT_NO_FATAL_FAILURE(waitForSaves(sim));
        const unsigned long suiteState = CSuiteStatusIOCServices::suiteStateDID().getID();
        send(subscribeMsg(3, 0x0102, 0x0001,
                          {{kStatusMessage, 0, suiteState}, {kPresetClipName, 0, logical(5)}}));
        configure(5, "VDR-1", 3);
        configure(6, "VDR-2", 4);
        subscribeLists();
        // Nothing preset (one space), and each list holds only the marker.
        Bytes blank = issueOf(kPresetClipName, logical(5), kText, {' '});
        blank.push_back(0);
        EXPECT_NE(seen(sim, blank), std::string::npos) << mIssued.hex(0) << sim.out();
        EXPECT_NE(seenText(sim, "#UNLOAD LIST#"), std::string::npos)
            << mIssued.hex(0) << sim.out();

        const size_t mark = mIssued.size();
        send(appendMsg(logical(5), eventRecord(300, "A")));
        send(appendMsg(logical(6), eventRecord(20, "B")));
        ASSERT_NE(seen(sim, eventRecord(300, "A"), mark), std::string::npos)
            << mIssued.hex(mark) << sim.out();
        ASSERT_NE(seen(sim, eventRecord(20, "B"), mark), std::string::npos)
            << mIssued.hex(mark) << sim.out();
        // Machine 6 closes; its list is the operator's and is saved still.
        send(setMsg(kVtrIfProtocol, kInt16, configOf(6), 0));

        // A VDCP name without its channel digit builds no front end.
        configure(7, "VDR", 5);
        EXPECT_NE(seenText(sim, "Name 'VDR' must end in -n (n = 1..6)"), std::string::npos)
            << mIssued.hex(0) << sim.out();

        auto saved = [&] {
            const std::string text = readText(suiteFile());
            return text.find(section5) != std::string::npos &&
                   text.find("<clipName>A</clipName>\n<markInPoint>300</markInPoint>") !=
                       std::string::npos &&
                   text.find("<clipName>B</clipName>") != std::string::npos;
        };
        ASSERT_TRUE(served(sim, saved, 60000)) << readText(suiteFile()) << sim.out();
        const std::string text = readText(suiteFile());
        EXPECT_NE(text.find("<LogSolvexChannel ID=\"Channel06\""), std::string::npos) << text;
        EXPECT_TRUE(sim.alive());
        sim.kill();
    }

    newPanel();
    FrameSim sim(mDisk, {}, framesim::fastNvPolls());
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "ListPanel"));
    ASSERT_NO_FATAL_FAILURE(waitForSaves(sim));
    subscribeLists();
    EXPECT_NE(seen(sim, eventRecord(300, "A")), std::string::npos) << mIssued.hex(0) << sim.out();
    EXPECT_NE(seen(sim, eventRecord(20, "B")), std::string::npos) << mIssued.hex(0) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace machine_event_lists_road_test
