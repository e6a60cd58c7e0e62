#include "core/Agent.h"

#include <gtest/gtest.h>

#include "CoreTestFrame.h"
#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamTypes.h"
#include "system/SuiteContainer.h"
#include "system/SysContainer.h"
#include "panellink/CPISetData.h"

namespace agent_test {

TEST(Agent, LogicalMENumbering) {
    const int walk[] = {0, 1, 2, 3, 4, 10, 11, 12, 13, 14, 15};
    for (size_t i = 0; i + 1 < sizeof walk / sizeof walk[0]; ++i)
        EXPECT_EQ(CAgent::getNextLogicalMEId(static_cast<eLogicalMEId>(walk[i])), walk[i + 1]);
    for (int id : {15, 5, 6, 9, -1})
        EXPECT_EQ(CAgent::getNextLogicalMEId(static_cast<eLogicalMEId>(id)), -1) << id;

    const struct {
        int index;
        int id;
    } indexes[] = {{0, 0}, {4, 4}, {5, 10}, {6, 0}, {-1, 0}};
    for (const auto& c : indexes)
        EXPECT_EQ(CAgent::index_to_LogicalMEId(c.index), c.id) << c.index;
    const struct {
        int id;
        int index;
    } ids[] = {{0, 0}, {3, 3}, {4, 4}, {10, 5}, {11, -1}, {5, -1}, {-1, -1}, {255, -1}};
    for (const auto& c : ids)
        EXPECT_EQ(CAgent::logicalMEId_to_Index(static_cast<eLogicalMEId>(c.id)), c.index) << c.id;
}

TEST(Agent, DetachedAgentIsAdoptedOnce) {
    // The frame's monitors may ask for the agent before the main application
    // exists.
    CAgent* early = CAgent::getInstance();
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->getFrameServices(), nullptr);
    CFrameMsg msg;
    EXPECT_EQ(early->deliver(msg), kIOCTargetNotResolved);

    CFrameServicesIF* fake = reinterpret_cast<CFrameServicesIF*>(0x10);
    EXPECT_TRUE(CAgent::createInstance(fake));
    EXPECT_EQ(CAgent::getInstance(), early);
    EXPECT_EQ(early->getFrameServices(), fake);
    EXPECT_EQ(CFeatureBase::mpSysAgent, early);
    EXPECT_FALSE(CAgent::createInstance(nullptr));
    EXPECT_EQ(early->getFrameServices(), fake);
    delete early;
    EXPECT_EQ(CFeatureBase::mpSysAgent, nullptr);
}

class AgentRouting : public CoreFrameTest {};

TEST_F(AgentRouting, SuiteAgentsAssumeTheirSuite) {
    CAgent* agent1 = mMgr->getSuiteAgent(suiteOf(1));
    ASSERT_NE(agent1, nullptr);
    EXPECT_EQ(agent1->getSuiteID(), suiteOf(1));
    EXPECT_EQ(CAgent::getInstance()->getSuiteID(), suiteOf(3));

    // A parameter of suite 1 is reached by suite 1's agent without naming
    // the suite, and not by suite 0's.
    CParamInt16 param(5001, 0, 0, 100, "");
    mMgr->getSuiteContainer(suiteOf(1))
        ->getObjMapPtr()
        ->registerParamRef(CDeviceID(0x0D000001ul), &param, nullptr);
    CPISetData set(static_cast<PIDType>(5001), 0x0D000001ul, kCpl2Absolute, true);
    set.setVal(static_cast<short>(33));
    EXPECT_EQ(agent1->setParamValue(set), kIOCSuccess);
    EXPECT_EQ(param.getVal(), 33);
    EXPECT_EQ(mMgr->getSuiteAgent(suiteOf(0))->setParamValue(set), kIOCTargetNotResolved);
    EXPECT_EQ(CAgent::getInstance()->setParamValue(set, suiteOf(1), surfaceOf(0)), kIOCSuccess);

    // registerParamRef through the agent lands in that suite's map.
    CParamInt16 other(5002, 0, 0, 100, "");
    CDeviceID did(0x0D000002ul);
    agent1->registerParamRef(did, &other, nullptr, suiteOf(1), surfaceOf(0));
    EXPECT_EQ(mMgr->getSuiteContainer(suiteOf(1))
                  ->getObjMapPtr()
                  ->getAppParamObject(5002, 0x0D000002ul, -1),
              &other);
}

// The machine-control bus questions count an answer only when the control
// surface really handled them.
TEST_F(AgentRouting, BusQueriesNeedAHandledAnswer) {
    CDeviceID sender(0x0D000100ul);
    CAgent* agent0 = mMgr->getSuiteAgent(suiteOf(0));
    // Nobody holds the target: no answer.
    EXPECT_EQ(agent0->getMcCtrlBusID(sender, suiteOf(0), surfaceOf(0)), 0ul);

    // A mailbox that does not know the operation: delivered, but no answer.
    MailFeature deaf(CDeviceID(0ul), suiteOf(0));
    mMgr->getSuiteContainer(suiteOf(0))->getObjMapPtr()->registerMailBoxAppRef(0ul, &deaf);
    testing::internal::CaptureStdout();
    EXPECT_EQ(agent0->getMcCtrlBusID(sender, suiteOf(0), surfaceOf(0)), 0ul);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("un-supported optype"),
              std::string::npos);
    EXPECT_EQ(deaf.mCount, 1);

    // One that handles it.
    deaf.mAnswerBusQuery = true;
    EXPECT_EQ(agent0->getMcCtrlBusID(sender, suiteOf(0), surfaceOf(0)), 42ul);

    // isMcCtrlBus goes to the control surface's device; unhandled: false.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(agent0->isMcCtrlBus(7ul, sender, suiteOf(0), surfaceOf(0)));
    testing::internal::GetCapturedStdout();
}

}  // namespace agent_test
