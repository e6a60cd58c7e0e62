// Whole-program test of the routed sources and the router memories: a
// panel makes engineering sources 7 and 8 router sources fed by an external
// router written here, names source 7's router source (a take that the
// router's status then confirms), learns an R-MEM register, finds its file
// on the frame disk and recalls it, one take after the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/ConnectionList.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/FakeRouter.h"
#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "ids/DeviceID.h"
#include "panellink/CpiSetList.h"
#include "panellink/ListItemsA.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace router_memories_road_test {

namespace fs = std::filesystem;
using namespace paneltest;
using framesim::FrameSim;

namespace {

constexpr unsigned kPIDName = 4609;
constexpr unsigned kPIDRouterConnected = 4913;
constexpr unsigned kPIDRouterAddress = 4916;
constexpr unsigned kTypeState = 18;
constexpr unsigned kListNames = 1;
constexpr unsigned kListEMemNames = 23;
// See the router road test: a bound of several of the client's 30 s retry
// cycles that only catches a hang.
constexpr int kRetryCycleBoundMs = 150000;

unsigned long configDid() {
    return CDeviceID(static_cast<eSystemConfig>(0), static_cast<SuiteIDType>(0)).getID();
}
unsigned long routerDevice() {
    return CDeviceID(static_cast<eRouterIDType>(0), static_cast<eEMemLevel>(0)).getID();
}
unsigned long routerAddress(unsigned which) {
    return CDeviceID(static_cast<eExternalDeviceType>(5), CInstanceID(which)).getID();
}
unsigned long routerSource(unsigned short n) {
    return CDeviceID(static_cast<eRouterIDType>(0), CSourceID(n)).getID();
}
unsigned long routerMemories() {
    return CConnectionList::deviceID().getID();
}

// A panel's modify of the engineering source list: source n comes through
// the router from the destination.
Bytes routedSourceMsg(unsigned short n, const std::string& destination) {
    static const bool registered = [] {
        registerListItemPrototype<CListItemEngSource>();
        return true;
    }();
    (void)registered;
    CpiSetList set(kLIDEngSource, 1, configDid());
    set.setAction(2);
    set.setItemID(n);
    auto* item = dynamic_cast<CListItemEngSource*>(set.getItemHandle());
    EXPECT_NE(item, nullptr);
    if (item == nullptr)
        return Bytes();
    item->setEngSrcID(n);
    item->setEngSrcName("Routed " + std::to_string(n));
    item->setSourceInputType(kSrcInputRouter);
    item->setRouterDstName(destination);
    Bytes body(set.getDataSize());
    body.resize(set.streamDataOut(body.data(), static_cast<unsigned long>(body.size())));
    return cpi(32, body);
}

Bytes registerEvent(unsigned eid, std::initializer_list<unsigned char> reg) {
    return eventMsg(routerMemories(), eid, Bytes(reg));
}

class FrameSimRouterMemories : public framesim::FrameSimPanelDiskTest {
protected:
    // The router's commands from `from` on that start with the prefix.
    std::vector<std::string> commands(const std::string& prefix, size_t from = 0) const {
        std::vector<std::string> out;
        const std::vector<std::string> all = mRouter.commands();
        for (size_t i = from; i < all.size(); ++i)
            if (all[i].rfind(prefix, 0) == 0)
                out.push_back(all[i]);
        return out;
    }
    size_t commandCount() const { return mRouter.commands().size(); }
    bool sentFrom(const std::string& c, size_t from) const {
        const std::vector<std::string> v = commands(c, from);
        return std::find(v.begin(), v.end(), c) != v.end();
    }

    // The frame with a panel, its router client connected to the fake
    // and source 7 fed by DST1 (whose Name then shows SRC1).
    void startRouted(FrameSim& sim) {
        ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "RtrMemPanel"));
        send(subscribeMsg(3, 0x0102, 0x0002,
                          {{kPIDRouterConnected, 0, routerDevice()},
                           {kPIDName, 0, routerSource(7)},
                           {kPIDName, 0, routerSource(8)}}));
        size_t mark = mIssued.size();
        send(setTextMsg(kPIDRouterAddress, routerAddress(0), "127.0.0.1"));
        ASSERT_NE(seen(sim, issue16(kPIDRouterConnected, routerDevice(), kTypeState, 1), mark,
                       kRetryCycleBoundMs),
                  std::string::npos)
            << mIssued.hex(mark) << sim.out();
        mark = mIssued.size();
        send(routedSourceMsg(7, "DST1"));
        ASSERT_NE(seenText(sim, "SRC1", mark), std::string::npos) << mIssued.hex(mark) << sim.out();
    }
    static std::vector<std::pair<std::string, std::string>> environment(unsigned short port) {
        std::vector<std::pair<std::string, std::string>> env = framesim::fastNvPolls();
        env.emplace_back("VFRAME_ROUTER_PORT", std::to_string(port));
        return env;
    }

    rcltest::FakeRouter mRouter;
};

TEST_F(FrameSimRouterMemories, RoutedSourcesAreNamedTakenAndRememberedInRegisters) {
    ASSERT_NE(mRouter.port(), 0);
    mRouter.setDestination("DST2", "SRC2");
    std::vector<std::pair<std::string, std::string>> env = framesim::fastNvPolls();
    env.emplace_back("VFRAME_ROUTER_PORT", std::to_string(mRouter.port()));
    FrameSim sim(mDisk, {}, env);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "RtrMemPanel"));
    ASSERT_NO_FATAL_FAILURE(waitForSaves(sim));
    send(subscribeMsg(3, 0x0102, 0x0002,
                      {{kPIDRouterConnected, 0, routerDevice()},
                       {kPIDName, 0, routerSource(7)},
                       {kPIDName, 0, routerSource(8)}}));
    size_t mark = mIssued.size();
    send(setTextMsg(kPIDRouterAddress, routerAddress(0), "127.0.0.1"));
    ASSERT_NE(seen(sim, issue16(kPIDRouterConnected, routerDevice(), kTypeState, 1), mark,
                   kRetryCycleBoundMs),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();

    // The router's own source names, as panels pick them.
    mark = mIssued.size();
    send(subscribeMsg(4, 0x0201, 0x0004, {{kListNames, 1, routerDevice()}}));
    ASSERT_NE(seenText(sim, "SRC2", mark), std::string::npos) << mIssued.hex(mark) << sim.out();

    // Sources 7 and 8 through the router: Name follows each destination's
    // status.
    mark = mIssued.size();
    send(routedSourceMsg(7, "DST1"));
    send(routedSourceMsg(8, "DST2"));
    ASSERT_NE(seenText(sim, "SRC1", mark), std::string::npos) << mIssued.hex(mark) << sim.out();
    ASSERT_NE(seenText(sim, "SRC2", mark), std::string::npos) << mIssued.hex(mark) << sim.out();

    // A name that would break the router's framing, or longer than eight
    // characters, is refused; CAM3 is taken, and Name shows it once the
    // router's status comes back.
    size_t sent = commandCount();
    mark = mIssued.size();
    send(setTextMsg(kPIDName, routerSource(7), "CAMERA123"));
    send(setTextMsg(kPIDName, routerSource(7), "CA\tM3"));
    send(setTextMsg(kPIDName, routerSource(7), "CAM3"));
    ASSERT_TRUE(served(sim, [&] { return sentFrom("TD\tDST1\tCAM3", sent); })) << sim.out();
    EXPECT_EQ(commands("TD", sent), std::vector<std::string>{"TD\tDST1\tCAM3"});
    ASSERT_NE(seenText(sim, "CAM3", mark), std::string::npos) << mIssued.hex(mark) << sim.out();

    // Learning register 7 names its item R07 and writes its file.
    mark = mIssued.size();
    send(subscribeMsg(4, 0x0201, 0x0003, {{kListEMemNames, 1, routerMemories()}}));
    send(registerEvent(CConnectionList::kEIDLearn, {7}));
    ASSERT_NE(seenText(sim, "R07", mark), std::string::npos) << mIssued.hex(mark) << sim.out();
    const fs::path file =
        fs::path(mDisk) / "V_FRAME" / "boot1" / "NV" / "suite1" / "rmems" / "RMEM07.nva";
    ASSERT_TRUE(framesim::waitUntil(sim, [&] {
        const std::string text = framesim::readText(file);
        return text.find("RMemSrcName_6") != std::string::npos;
    })) << sim.out();
    const std::string text = framesim::readText(file);
    EXPECT_NE(text.find("Rmem"), std::string::npos) << text.substr(0, 600);
    const size_t section = text.find("ROUTER_CONNECTION_LIST");
    ASSERT_NE(section, std::string::npos) << text.substr(0, 600);
    EXPECT_NE(text.find("\"1\"", section), std::string::npos);
    const size_t name7 = text.find("RMemSrcName_6");
    EXPECT_NE(text.find("CAM3", name7), std::string::npos);
    EXPECT_LT(text.find("RMemSrcEnable_6"), name7);
    EXPECT_NE(text.find("R07"), std::string::npos);

    // The router moves on; a recall of register 7 takes both sources back,
    // one after the other.
    send(setTextMsg(kPIDName, routerSource(7), "CAM5"));
    send(setTextMsg(kPIDName, routerSource(8), "CAM6"));
    ASSERT_TRUE(served(sim, [&] { return mRouter.sourceOf("DST2") == "CAM6"; })) << sim.out();
    sent = commandCount();
    send(registerEvent(CConnectionList::kEIDRecall, {7}));
    ASSERT_TRUE(served(sim, [&] { return commands("TD", sent).size() >= 2; })) << sim.out();
    EXPECT_EQ(commands("TD", sent), (std::vector<std::string>{"TD\tDST1\tCAM3", "TD\tDST2\tSRC2"}));

    // Registers beyond the hundred are refused, as are events without data.
    size_t out = sim.out().size();
    send(registerEvent(CConnectionList::kEIDRecall, {150}));
    EXPECT_TRUE(sim.waitFor("R-Mem: Specified register number is greater than number of registers.",
                            out, 30000))
        << sim.out().substr(out);
    out = sim.out().size();
    send(registerEvent(CConnectionList::kEIDLearn, {0, 100}));
    EXPECT_TRUE(sim.waitFor("R-Mem: Specified register number is greater than number of registers.",
                            out, 30000))
        << sim.out().substr(out);
    out = sim.out().size();
    send(registerEvent(CConnectionList::kEIDLearn, {}));
    EXPECT_TRUE(sim.waitFor("R-Mem: Invalid data pointer from CpiEventData!", out, 30000))
        << sim.out().substr(out);
    EXPECT_FALSE(fs::exists(file.parent_path() / "RMEM100.nva"));
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

// An E-MEM register keeps the R-MEM register last learned or recalled, and
// recalling it recalls that router memory.
TEST_F(FrameSimRouterMemories, AnEMemRegisterRecallsTheRouterMemoryItKeeps) {
    using namespace masteremem;
    ASSERT_NE(mRouter.port(), 0);
    FrameSim sim(mDisk, {}, environment(mRouter.port()));
    ASSERT_NO_FATAL_FAILURE(startRouted(sim));
    send(subscribeMsg(3, 0x0102, 0x0003,
                      {{kEMemCmdStatus, 0, masterDid()}, {kEMemDiskLoad, 0, masterDid()}}));
    ASSERT_NE(seen(sim, stateIssue(kEMemDiskLoad, 0), 0, framesim::kStartUpMs), std::string::npos)
        << mIssued.hex(0) << sim.out();
    // The suite's preferences put the router memories on level 13 (they
    // start on no level).
    constexpr unsigned kPIDEMemLevel = 5026;
    const unsigned long sublevel =
        CDeviceID(static_cast<eRouterIDType>(0), static_cast<SuiteIDType>(0),
                  static_cast<eEMemLevel>(1))
            .getID();
    send(setMsg(kPIDEMemLevel, kTypeState, sublevel, 13));
    send(setBoolMsg(kEmemEnableGroup, levelDid(13), true));

    send(registerEvent(CConnectionList::kEIDLearn, {7}));
    size_t mark = mIssued.size();
    send(learnMsg(5));
    ASSERT_NE(seen(sim, stateIssue(kEMemCmdStatus, 0), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    send(setTextMsg(kPIDName, routerSource(7), "CAM5"));
    ASSERT_TRUE(served(sim, [&] { return mRouter.sourceOf("DST1") == "CAM5"; })) << sim.out();
    const size_t sent = commandCount();
    send(recallMsg(5));
    ASSERT_TRUE(served(sim, [&] { return !commands("TD", sent).empty(); })) << sim.out();
    EXPECT_EQ(commands("TD", sent), std::vector<std::string>{"TD\tDST1\tSRC1"});
    EXPECT_EQ(sim.out().find("did not take the router memory sublevel"), std::string::npos);
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace router_memories_road_test
