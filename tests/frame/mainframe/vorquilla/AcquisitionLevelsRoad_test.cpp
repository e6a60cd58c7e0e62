// Whole-program test of what follows an M/E moved between suites: a panel of
// each suite watches its master E-MEM's ME4 primary level; when suite 1
// gives ME4 up and suite 2 takes it on ME-B2, suite 1's level loses ME4's
// sublevels and suite 2's level gains the same ones.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/ListShadow.h"
#include "frame/mainframe/vorquilla/MEListRecords.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace acquisition_levels_road_test {

using namespace paneltest;
using framesim::FrameSim;
using masteremem::levelDid;
using melists::meDevice;
using melists::slotDevice;

namespace {

constexpr unsigned kListSublevels = 27;
constexpr int kLevelME4Pri = 4;
constexpr unsigned kEIDAssign = 1200;
constexpr unsigned kEIDRelease = 1201;
constexpr unsigned kNodeIPAddress = 4510;
constexpr unsigned kSuiteNumber = 4511;
constexpr unsigned kUInt16 = 2;
constexpr unsigned kUInt32 = 3;
constexpr unsigned long kSecondLoopback = 0x0200007Ful;

unsigned long acquisitionMgr() {
    return CDeviceID(static_cast<eSystemComponents>(12), static_cast<SuiteIDType>(0),
                     static_cast<eCopySwapObjID>(0))
        .getID();
}

// The sublevels (type and ID records) a panel holds of the level's list.
std::set<Bytes> sublevels(const IssueLog& log) {
    std::set<Bytes> out;
    for (const auto& [id, body] :
         listshadow::records(log.bytes(), kListSublevels, 1, levelDid(kLevelME4Pri)))
        out.insert(body);
    return out;
}

// Whether the panel was issued the level's list at all.
bool listIssued(const IssueLog& log) {
    Bytes head;
    put16(head, kListSublevels);
    put16(head, 1);
    put32(head, levelDid(kLevelME4Pri));
    return log.find(head) != std::string::npos;
}

using FrameSimAcquisitionLevels = framesim::FrameSimPanelDiskTest;

TEST_F(FrameSimAcquisitionLevels, AnMEMovedToTheOtherSuiteTakesItsSublevelsToThatSuitesLevel) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "LevelsSuiteOne"));
    // Node 1 puts a panel at the second loopback address on suite 2.
    const unsigned long node1 = CDeviceID(static_cast<CtrlPointIDType>(1)).getID();
    send(subscribeMsg(3, 0x0102, 0x0001, {{kNodeIPAddress, 0, node1}, {kSuiteNumber, 0, node1}}));
    size_t mark = mIssued.size();
    send(setMsg32(kNodeIPAddress, kUInt32, node1, kSecondLoopback));
    send(setMsg(kSuiteNumber, kUInt16, node1, 1));
    ASSERT_NE(seen(sim, issue16(kSuiteNumber, node1, kUInt16, 1), mark), std::string::npos)
        << mIssued.hex(mark);
    ASSERT_NE(seen(sim, issueOf(kNodeIPAddress, node1, kUInt32, words({kSecondLoopback})), mark),
              std::string::npos)
        << mIssued.hex(mark);
    Panel other("127.0.0.2");
    ASSERT_TRUE(other.ok());
    const uint16_t otherPort = framesim::connectPanel(other, sim, "LevelsSuiteTwo");
    ASSERT_NE(otherPort, 0) << sim.out();
    IssueLog suiteTwo;
    const auto bothServed = [&](auto done) {
        return served(
            sim,
            [&] {
                suiteTwo.takePending(other);
                return done();
            },
            60000);
    };

    send(subscribeMsg(4, 0x0201, 0x0002, {{kListSublevels, 1, levelDid(kLevelME4Pri)}}));
    ASSERT_TRUE(other.send(
        otherPort, subscribeMsg(4, 0x0201, 0x0001, {{kListSublevels, 1, levelDid(kLevelME4Pri)}})));
    // Suite 1 holds ME4 from start-up; suite 2's level is empty.
    ASSERT_TRUE(bothServed([&] { return !sublevels(mIssued).empty() && listIssued(suiteTwo); }))
        << mIssued.hex(0) << sim.out();
    const std::set<Bytes> me4 = sublevels(mIssued);
    EXPECT_TRUE(sublevels(suiteTwo).empty());

    send(eventMsg(acquisitionMgr(), kEIDRelease, words({meDevice(4)})));
    ASSERT_TRUE(bothServed([&] { return sublevels(mIssued).empty(); }))
        << mIssued.hex(0) << sim.out();
    ASSERT_TRUE(other.send(
        otherPort, eventMsg(acquisitionMgr(), kEIDAssign, words({meDevice(4), slotDevice(3)}))));
    EXPECT_TRUE(bothServed([&] { return sublevels(suiteTwo) == me4; }))
        << suiteTwo.hex(0) << sim.out();
    EXPECT_TRUE(sublevels(mIssued).empty());
    EXPECT_EQ(sim.out().find("enjoyEvent() resulted in failure"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace acquisition_levels_road_test
