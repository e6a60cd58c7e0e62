// The master E-MEM target of an M/E's split and join: one frame message to
// the suite's master E-MEM per change, action 16 to join and 17 to split,
// naming the logical M/E, and after the sublevels moved the status update.
#include <gtest/gtest.h>

#include <vector>

#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "features/me/FrFeatureME.h"
#include "ids/SuiteID.h"

namespace fr_feature_me_master_target_test {

namespace {

struct Sent {
    int suite;
    unsigned long target;
    short action;
    short me;
};

class RecordingAgent : public CAgent {
public:
    RecordingAgent() : CAgent(nullptr) {}
    using CAgent::deliver;
    int deliver(SuiteIDType suite, CFrameMsg& msg, CtrlSurfaceIndex) const override {
        short me = -1;
        msg.getParamVal1(me);
        mSent.push_back({static_cast<int>(suite),
                         static_cast<unsigned long>(msg.getTargetDID().getID()), msg.getOpAction(),
                         me});
        return 1;
    }
    mutable std::vector<Sent> mSent;
};

}  // namespace

TEST(FrFeatureMEMasterTarget, SplitAndJoinReachTheMasterAsActions17And16) {
    RecordingAgent agent;
    CMasterEMemPartitionEnables master(agent, kSuite1);
    CFrFeatureME me(CDeviceID(), kSuite1, nullptr, static_cast<eLogicalMEId>(3));
    me.setEMemEnablesTargets(&master, nullptr);
    me.setMode(kMEModeSplit);
    me.setMode(kMEModeNormal);
    // Each change of levels ends with the master's status update (14).
    ASSERT_EQ(agent.mSent.size(), 4u);
    const unsigned long masterDid = CDeviceID(static_cast<eEMemLevel>(1)).getID();
    EXPECT_EQ(agent.mSent[0].action, 17);
    EXPECT_EQ(agent.mSent[1].action, 14);
    EXPECT_EQ(agent.mSent[2].action, 16);
    EXPECT_EQ(agent.mSent[3].action, 14);
    for (const Sent& s : agent.mSent) {
        EXPECT_EQ(s.suite, static_cast<int>(kSuite1));
        EXPECT_EQ(s.target, masterDid);
        if (s.action != 14) {
            EXPECT_EQ(s.me, 3);
        }
    }
}

}  // namespace fr_feature_me_master_target_test
