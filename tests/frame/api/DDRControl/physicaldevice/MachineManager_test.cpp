// The machine manager's own messages and parameter: the image store cache
// size from the system configuration, refused op actions, and whether the
// installed clip store channels are all on line, and its acquisition
// listings.
#include "frame/api/DDRControl/physicaldevice/MachineManager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/FrameMsg.h"
#include "frame/api/DDRControl/MachinesRig.h"

namespace machine_manager_test {

using machines_rig::MachinesRig;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

struct CacheSizes : CImageStoreCacheSizeIF {
    void setCacheSize(unsigned short blocks) override { sizes.push_back(blocks); }
    std::vector<unsigned short> sizes;
};

CFrameMsg opAction(short action, unsigned long value) {
    CFrameMsg msg;
    msg.setOpAction(action);
    msg.setParamVal1(value);
    return msg;
}

}  // namespace

TEST_F(MachinesRig, TheCacheSizeReachesTheImageStoreAndOtherActionsAreRefused) {
    CacheSizes sink;
    CFrameMsg size = opAction(2, 100);
    EXPECT_EQ(mManager->processMsg(size), kIOCSuccess);  // no sink yet: nothing to tell
    mManager->setImageStoreCacheSizeSink(&sink);
    CFrameMsg again = opAction(2, 100);
    EXPECT_EQ(mManager->processMsg(again), kIOCSuccess);
    EXPECT_EQ(sink.sizes, std::vector<unsigned short>{100});

    CaptureStdout();
    CFrameMsg other = opAction(5, 0);
    EXPECT_EQ(mManager->processMsg(other), kIOCProcessMsgOpNotSupported);
    const std::string out = GetCapturedStdout();
    EXPECT_NE(out.find("ERROR: CMachineManager::processMsg() called with kIOCOpTypeOpActionCustom "
                       "optype, opAction: 5 from: 0x"),
              std::string::npos)
        << out;
    EXPECT_EQ(sink.sizes.size(), 1u);
}

TEST_F(MachinesRig, ClipStoreOnLineNeedsEveryChannelItsInputsUse) {
    struct Case {
        unsigned short inputs;
        std::vector<std::pair<unsigned short, bool>> changes;
        bool online;
    };
    const Case cases[] = {
        {2, {{1, true}, {2, true}}, true},  // channels 3 and 4 are not needed
        {2, {{1, true}, {2, true}, {2, false}}, false},
        {4, {{1, true}, {2, true}}, false},
        {4, {{1, true}, {2, true}, {3, true}, {4, true}}, true},
        {1, {{1, true}}, false},  // one input still needs all four
        {1, {{1, true}, {2, true}, {3, true}, {4, true}}, true},
        {0, {{1, true}, {2, true}, {3, true}, {4, true}}, false},
    };
    EXPECT_FALSE(mManager->isClipStoreOnline());
    for (const Case& c : cases) {
        mManager->setClipStoreInputsSource([&] { return c.inputs; });
        for (unsigned short channel = 1; channel <= 4; ++channel)
            mManager->setClipStoreChannelOnLineStatus(channel, false);
        for (const auto& [channel, online] : c.changes)
            mManager->setClipStoreChannelOnLineStatus(channel, online);
        EXPECT_EQ(mManager->isClipStoreOnline(), c.online) << c.inputs << " inputs";
    }
}

// The debugger shell's four listings reach the machines' acquisition map.
TEST_F(MachinesRig, TheShellListingsPrintTheMachinesAcquisitions) {
    mManager->performDefaultAssignments();
    CaptureStdout();
    showMachAcquisitions();
    showMachAcquisitionList(1);
    showMachLogicalGroups();
    showMachPhysicalGroups();
    const std::string out = GetCapturedStdout();
    for (const char* shown :
         {"Acquisition Map: \n", "phyDID: 3e000051, suite: ", "LogicalDID: 3e000052\n",
          "Acquisition List (1): ", "Logical Groups List:", "Physical Groups List:"})
        EXPECT_NE(out.find(shown), std::string::npos) << shown << "\n" << out;
}

}  // namespace machine_manager_test
