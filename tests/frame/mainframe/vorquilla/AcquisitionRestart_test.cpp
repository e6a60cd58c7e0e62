// Whole-program tests of acquisition: a panel watches the M/E acquisition
// lists, gives an M/E of its suite another slot (and its suite a share of
// the internal DPMs), and finds the same acquisition (and share) after the
// simulator is stopped and started again on the same frame disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MEListRecords.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace acquisition_restart_test {

namespace fs = std::filesystem;
using namespace paneltest;
using framesim::FrameSim;
using framesim::readText;
using namespace melists;

namespace {

constexpr unsigned kListUInt32Pair = 10;
constexpr unsigned kEIDAssign = 1200;
constexpr unsigned kEIDRelease = 1201;
constexpr unsigned kEIDSuiteSetTEPoolSize = 1205;
constexpr unsigned kPoolIDPMAcquiredSuite1 = 6049;
constexpr unsigned kTypeUInt16 = 2;
constexpr unsigned long kSysStateDid = 0x01000001ul;
const unsigned long kResourceMgr =
    CDeviceID(static_cast<eSystemComponents>(7), static_cast<SuiteIDType>(0),
              static_cast<eCopySwapObjID>(0))
        .getID();
const unsigned long kMEMap = meMap();
const unsigned long kAcquisitionMgr =
    CDeviceID(static_cast<eSystemComponents>(12), static_cast<SuiteIDType>(0),
              static_cast<eCopySwapObjID>(0))
        .getID();

class FrameSimAcquisition : public framesim::FrameSimDiskTest {
protected:
    // Connects a panel and subscribes it to the M/E map's acquisition and
    // logical groups lists; the port the panel talks to.
    static uint16_t connectAndSubscribe(Panel& panel, FrameSim& sim) {
        return framesim::connectSubscribed(
            panel, sim, "AcqPanel",
            {subscribeMsg(4, 0x0201, 0x0001,
                          {{kListSuiteAssign, 1, kMEMap}, {kListUInt32Pair, 1, kMEMap}})});
    }

    // Receives issues until one holds every record, within the time-out;
    // what the simulator prints meanwhile is taken, for a failure's message.
    bool seeIssue(Panel& panel, FrameSim& sim, const std::vector<Bytes>& records, int ms = 60000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            sim.takeOutput();
            auto d = panel.receive(500);
            if (!d)
                continue;
            if (std::all_of(records.begin(), records.end(),
                            [&](const Bytes& r) { return holds(*d, r); }))
                return true;
        }
        return false;
    }
};

TEST_F(FrameSimAcquisition, APanelMovesAnMEAndTheAcquisitionSurvivesARestart) {
    const fs::path file = fs::path(mDisk) / "V_FRAME" / "boot1" / "NV" / "SuitAsgn.nva";
    {
        FrameSim sim(mDisk, {}, framesim::fastNvPolls());
        ASSERT_TRUE(framesim::operational(sim));
        ASSERT_TRUE(framesim::savesEnabled(sim));
        Panel panel;
        const uint16_t port = connectAndSubscribe(panel, sim);
        ASSERT_NE(port, 0) << sim.out();
        // The defaults: suite 1 (value 0) holds ME1 on ME-A1, PGM on ME-CT.
        ASSERT_TRUE(seeIssue(panel, sim,
                             {assignment(0, 0, meDevice(0)), assignment(4, 0, meDevice(3)),
                              assignment(5, 3, kNoDevice)}))
            << sim.out();

        ASSERT_TRUE(panel.send(port, eventMsg(kAcquisitionMgr, kEIDRelease, words({meDevice(0)}))));
        ASSERT_TRUE(seeIssue(panel, sim, {assignment(0, 3, kNoDevice)})) << sim.out();
        ASSERT_TRUE(panel.send(
            port, eventMsg(kAcquisitionMgr, kEIDAssign, words({meDevice(0), slotDevice(5)}))));
        ASSERT_TRUE(seeIssue(panel, sim, {assignment(5, 0, meDevice(0))})) << sim.out();

        // Written back by the next dirty polls.
        ASSERT_TRUE(framesim::waitUntil(sim, [&] {
            return readText(file).find("a3000005") != std::string::npos;
        })) << sim.out();
        EXPECT_TRUE(sim.alive());
        sim.kill();
        EXPECT_EQ(sim.out().find("failed to deliver"), std::string::npos) << sim.out();
        EXPECT_EQ(sim.out().find("enjoyEvent() resulted in failure"), std::string::npos)
            << sim.out();
    }
    FrameSim sim(mDisk, {}, framesim::fastNvPolls());
    ASSERT_TRUE(framesim::operational(sim));
    ASSERT_TRUE(framesim::savesEnabled(sim));
    Panel panel;
    ASSERT_NE(connectAndSubscribe(panel, sim), 0) << sim.out();
    EXPECT_TRUE(seeIssue(panel, sim,
                         {assignment(5, 0, meDevice(0)), assignment(0, 3, kNoDevice),
                          assignment(4, 0, meDevice(3))}))
        << sim.out();
    EXPECT_TRUE(sim.alive());
}

// The section of the file from its opening tag on, to its closing tag.
std::string section(const std::string& text, const std::string& open, const std::string& close) {
    const size_t at = text.find(open);
    if (at == std::string::npos)
        return std::string();
    const size_t end = text.find(close, at);
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The saved state of the suite assignments holds ME4 on ME-C1, ME-B2 free,
// and suite 1's two internal DPMs.
bool savedMoveAndShare(const std::string& text) {
    const std::string acquisitions =
        section(text, "<SuiteAcquisitionState", "</SuiteAcquisitionState>");
    const std::string meC1 = section(acquisitions, "a3000005", "</PhysicalME>");
    const std::string meB2 = section(acquisitions, "a3000003", "</PhysicalME>");
    const std::string pools = section(text, "<PermissionPool", "</PermissionPool>");
    return meC1.find(std::to_string(meDevice(4))) != std::string::npos &&
           meB2.find(std::to_string(meDevice(4))) == std::string::npos &&
           std::regex_search(pools, std::regex("Suite1_IDPMAcquired[^0-9]*2[^0-9]"));
}

// A panel that reads the suite-assignment list and suite 1's internal DPM
// share after a restart.
class FrameSimAcquisitionShares : public framesim::FrameSimPanelDiskTest {
protected:
    void connectAndSubscribe(FrameSim& sim) {
        ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "SharePanel"));
        send(subscribeMsg(4, 0x0201, 0x0001, {{kListSuiteAssign, 1, kMEMap}}));
        send(subscribeMsg(3, 0x0102, 0x0002, {{kPoolIDPMAcquiredSuite1, 0, kSysStateDid}}));
    }
    Bytes share(unsigned n) {
        return issue16(kPoolIDPMAcquiredSuite1, kSysStateDid, kTypeUInt16, n);
    }
};

// The bytes that follow the last record of the log that starts with head
// (n of them); empty when there is none.
Bytes lastAfter(const Bytes& log, const Bytes& head, size_t n) {
    auto at = std::find_end(log.begin(), log.end(), head.begin(), head.end());
    if (at == log.end() || static_cast<size_t>(log.end() - at) < head.size() + n)
        return Bytes();
    return Bytes(at + static_cast<long>(head.size()), at + static_cast<long>(head.size() + n));
}

// The slot's suite and logical M/E as the log's last record of it gives them.
Bytes lastAssignment(const Bytes& log, int slot) {
    Bytes head;
    put32(head, slotDevice(slot));
    return lastAfter(log, head, 8);
}

Bytes suiteAndME(unsigned long suite, unsigned long logical) {
    Bytes b;
    put32(b, suite);
    put32(b, logical);
    return b;
}

// Suite 1's internal DPM share as the log's last issue of it gives it.
Bytes lastShare(const Bytes& log) {
    Bytes head = issue16(kPoolIDPMAcquiredSuite1, kSysStateDid, kTypeUInt16, 0);
    head.resize(head.size() - 2);
    return lastAfter(log, head, 2);
}

// A panel on the frame with its subscriptions to the suite-assignment list
// and suite 1's internal DPM share; a second subscription is a fresh read.
class SharePanel {
public:
    explicit SharePanel(Panel& panel) : mPanel(panel) {}
    bool connect(FrameSim& sim, int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // As a real panel does: it tries again until the frame answers.
        while (mPort == 0 && sim.alive() && std::chrono::steady_clock::now() < end) {
            sim.takeOutput();
            mPort = mPanel.connect(5000, "SharePanel");
        }
        return mPort != 0 && subscribe();
    }
    bool subscribe() {
        ++mSerial;
        return mPanel.send(mPort, subscribeMsg(4, 0x0201, mSerial, {{kListSuiteAssign, 1, kMEMap}})) &&
               mPanel.send(mPort, subscribeMsg(3, 0x0102, mSerial,
                                               {{kPoolIDPMAcquiredSuite1, 0, kSysStateDid}}));
    }
    // Whether, from the mark on, the panel was issued ME4 on ME-C1, ME-B2
    // free and the share of 2.
    bool seesMoveAndShare(FrameSim& sim, size_t from, int ms = 60000) {
        return mIssued.until(
            mPanel,
            [&] {
                return mIssued.find(assignment(5, 0, meDevice(4)), from) != std::string::npos &&
                       mIssued.find(assignment(3, 3, kNoDevice), from) != std::string::npos &&
                       mIssued.find(issue16(kPoolIDPMAcquiredSuite1, kSysStateDid, kTypeUInt16,
                                            2),
                                    from) != std::string::npos;
            },
            ms, [&] {
                sim.takeOutput();
                if (mpBeside)
                    mpBeside->mIssued.takePending(mpBeside->mPanel);
            });
    }
    void serve(FrameSim& sim) {
        mIssued.takePending(mPanel);
        sim.takeOutput();
    }

    Panel& mPanel;
    // Another panel on the frame, kept served while this one waits.
    SharePanel* mpBeside = nullptr;
    uint16_t mPort = 0;
    unsigned mSerial = 0;
    IssueLog mIssued;
};

TEST_F(FrameSimAcquisitionShares, AMovedMEAndASuitesDPMShareComeBackAfterARestart) {
    const fs::path file = fs::path(mDisk) / "V_FRAME" / "boot1" / "NV" / "SuitAsgn.nva";
    {
        FrameSim sim(mDisk, {}, framesim::fastNvPolls());
        ASSERT_NO_FATAL_FAILURE(connectAndSubscribe(sim));
        // The defaults: suite 1 (value 0) holds ME4 on ME-B2, ME-C1 is free,
        // and the suite has no internal DPM.
        ASSERT_NE(seen(sim, assignment(3, 0, meDevice(4))), std::string::npos) << sim.out();
        ASSERT_NE(seen(sim, assignment(5, 3, kNoDevice)), std::string::npos) << sim.out();
        ASSERT_NE(seen(sim, share(0)), std::string::npos) << mIssued.hex(0) << sim.out();

        size_t mark = mIssued.size();
        send(eventMsg(kAcquisitionMgr, kEIDRelease, words({meDevice(4)})));
        ASSERT_NE(seen(sim, assignment(3, 3, kNoDevice), mark), std::string::npos) << sim.out();
        mark = mIssued.size();
        send(eventMsg(kAcquisitionMgr, kEIDAssign, words({meDevice(4), slotDevice(5)})));
        ASSERT_NE(seen(sim, assignment(5, 0, meDevice(4)), mark), std::string::npos) << sim.out();
        mark = mIssued.size();
        send(eventMsg(kResourceMgr, kEIDSuiteSetTEPoolSize, {0, 2}));
        ASSERT_NE(seen(sim, share(2), mark), std::string::npos) << mIssued.hex(mark) << sim.out();

        // Written back by the next dirty polls, once the start-up has
        // loaded every stored file and saves are on.
        ASSERT_TRUE(served(
            sim,
            [&] { return sim.out().find("NON VOLATILE SAVES ENABLED\n") != std::string::npos; },
            framesim::kStartUpMs))
            << sim.out();
        ASSERT_TRUE(served(
            sim, [&] { return savedMoveAndShare(readText(file)); }, 60000))
            << readText(file) << sim.out();
        // Every acquisition map keeps its acquisitions there: background
        // generators, GPI outputs, source machines, peripheral-bus devices,
        // router sources and M/Es.
        const std::string acquisitions =
            section(readText(file), "<SuiteAcquisitionState", "</SuiteAcquisitionState>");
        for (int type : {19, 61, 62, 96, 97, 163})
            EXPECT_NE(acquisitions.find("<Item ID=\"" + std::to_string(type) + "\""),
                      std::string::npos)
                << type << "\n"
                << acquisitions;
        EXPECT_TRUE(sim.alive());
        sim.kill();
        EXPECT_EQ(sim.out().find("enjoyEvent() resulted in failure"), std::string::npos)
            << sim.out();
    }
    // The panel that was on the frame before the restart (its name) is back
    // as soon as the frame answers, before the start-up has loaded the
    // files; it starts its link afresh, as a panel does after losing it.
    Panel beforePanel;
    SharePanel before(beforePanel);
    FrameSim sim(mDisk, {}, framesim::fastNvPolls());
    ASSERT_TRUE(sim.waitFor("Start connection monitors\n", 0, framesim::kStartUpMs)) << sim.out();
    ASSERT_TRUE(before.connect(sim, framesim::kStartUpMs)) << sim.out();
    // The frame's output is taken all along: a full pipe would stop it.
    ASSERT_TRUE(framesim::waitUntil(
        sim,
        [&] {
            before.mIssued.takePending(before.mPanel);
            return sim.out().find("SWITCHER FULLY OPERATIONAL\n") != std::string::npos;
        },
        framesim::kStartUpMs))
        << sim.out();
    // A fresh panel once the frame runs.
    Panel freshPanel;
    SharePanel fresh(freshPanel);
    fresh.mpBeside = &before;
    before.mpBeside = &fresh;
    ASSERT_TRUE(fresh.connect(sim, 60000)) << sim.out();
    EXPECT_TRUE(fresh.seesMoveAndShare(sim, 0)) << fresh.mIssued.hex(0) << sim.out();
    EXPECT_TRUE(before.seesMoveAndShare(sim, 0)) << before.mIssued.hex(0) << sim.out();
    // What stands once both are served: a fresh read of each, and the last
    // value each was issued (a later revert to the defaults fails here).
    for (SharePanel* panel : {&before, &fresh}) {
        const size_t mark = panel->mIssued.size();
        ASSERT_TRUE(panel->subscribe());
        EXPECT_TRUE(panel->seesMoveAndShare(sim, mark)) << panel->mIssued.hex(mark) << sim.out();
        panel->serve(sim);
        EXPECT_EQ(lastAssignment(panel->mIssued.bytes(), 5), suiteAndME(0, meDevice(4)))
            << panel->mIssued.hex(0);
        EXPECT_EQ(lastAssignment(panel->mIssued.bytes(), 3), suiteAndME(3, kNoDevice))
            << panel->mIssued.hex(0);
        EXPECT_EQ(lastShare(panel->mIssued.bytes()), Bytes({0, 2})) << panel->mIssued.hex(0);
    }
    EXPECT_TRUE(savedMoveAndShare(readText(file))) << readText(file);
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace acquisition_restart_test
