/*
 * Checks what a feature gets from its base classes: result codes and console text for messages it
 * does not handle, the agent chosen by suite, its file tag and the menu input helpers. The first
 * tests build features directly and compare the console output, so a reworded message fails here.
 * The FeatureMail tests use a running frame: they enter mail features in the object map of a suite
 * or of the system side, then send messages through the agents to see which feature is reached.
 * The agent pointers are static and so shared between tests.
 */
#include "core/FeatureBase.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "CoreTestFrame.h"
#include "ScriptedMenu.h"
#include "api/cpi/ObjMap.h"
#include "core/Agent.h"
#include "system/SuiteContainer.h"
#include "system/SysContainer.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"
#include "runtime/menutree.h"

namespace feature_base_test {

namespace {

// Hands its messages straight to processCommonMsgs, so the tests see the base class's answers with
// nothing added. The default suite is one that selects the system agent.
class PlainFeature : public CFeatureBase {
public:
    explicit PlainFeature(CDeviceID did, SuiteIDType suite = suiteOf(3))
        : CFeatureBase(did, suite, surfaceOf(0)) {
        // The unsupported-operation text opens with this name, so the expected lines below depend
        // on it.
        mClassName = "PlainFeature";
    }
    eIOCReturnType processMsg(CFrameMsg& msg) override { return processCommonMsgs(msg); }
};

}  // namespace

// The answers every feature gives to what it does not handle itself.
TEST(FeatureBase, CommonMessageTable) {
    PlainFeature f(CDeviceID(0x01000101ul));
    // The ids given to these three objects, 4158, 38 and 1206, come back as PID, LID and EID in
    // the expected lines.
    CPISetData data(static_cast<PIDType>(4158), 0x01000101ul, kCpl2Absolute, true);
    CpiSetList list(static_cast<eListIDType>(38), 1, 0x01000101ul);
    CpiEventData event(1206, 0x01000101ul);
    const struct {
        eIOCOpType op;
        // Puts the payload on the message; null means the operation carries none. Only lambdas
        // without captures convert to a plain function pointer, so the payloads are passed in as
        // arguments.
        void (*attach)(CFrameMsg&, CPISetData*, CpiSetList*, CpiEventData*);
        eIOCReturnType result;
        const char* line;
        bool success;
    } cases[] = {
        {kIOCOpTypeSetParamVal,
         [](CFrameMsg& m, CPISetData* d, CpiSetList*, CpiEventData*) { m.setCPIData(d); }, kIOCFail,
         "Warning:: Feature 0x1000101 rxd : kIOCOpTypeSetParamVal for PID:4158 for TargetDID:2 "
         "from 0x:3\n",
         false},
        {kIOCOpTypeSetListVal,
         [](CFrameMsg& m, CPISetData*, CpiSetList* l, CpiEventData*) { m.setCPIListData(l); },
         kIOCFail,
         "Warning:: Feature 0x1000101 rxd : kIOCOpTypeSetListVal for LID:38 ListNumber:1 "
         "Action:0 for TargetDID:2 from 0x:3\n",
         false},
        {kIOCOpTypeGetSubscribeRef, nullptr, kIOCFail,
         "Warning::  Feature 0x1000101 rxd : kIOCOpTypeGetSubscribeRef for PID:0 for "
         "TargetDID:2 from 0x:3\n",
         false},
        {kIOCOpTypeGetSubscribeEventRef, nullptr, kIOCFail,
         "Warning:: Feature 0x1000101 rxd : kIOCOpTypeGetSubscribeEventRef for TargetDID:2 "
         "from 0x:3\n",
         false},
        {kIOCOpTypeEnjoyEvent,
         [](CFrameMsg& m, CPISetData*, CpiSetList*, CpiEventData* e) { m.setCPIEvent(e); },
         kIOCFail,
         "Warning:: Feature 0x1000101 rxd : kIOCOpTypeEnjoyEvent EID:1206 rxd : "
         "kIOCOpTypeEnjoyEvent for TargetDID:2 from 0x:3\n",
         false},
        {kIOCOpTypeIOCReadySet, nullptr, kIOCSuccess, "", true},
        {kIOCOpTypeOpActionCustom, nullptr, kIOCProcessMsgOpNotSupported,
         "ERROR: PlainFeature::processMsg() called with un-supported optype: "
         "kIOCOpTypeOpActionCustom from: 0x3 to: 0x2 ?=  this 0x1000101\n",
         false},
        {kIOCOpTypeNVSave, nullptr, kIOCProcessMsgOpNotSupported,
         "ERROR: PlainFeature::processMsg() called with un-supported optype: kIOCOpTypeNVSave "
         "from: 0x3 to: 0x2 ?=  this 0x1000101\n",
         false},
    };
    for (const auto& c : cases) {
        // A new message for each case, so that no payload or success flag carries over. Target 2
        // and sender 3 appear in the lines as "TargetDID:2 from 0x:3".
        CFrameMsg m;
        m.setOperationType(c.op);
        m.setTargetDID(CDeviceID(2ul));
        m.setSenderDID(CDeviceID(3ul));
        if (c.attach)
            c.attach(m, &data, &list, &event);
        // GoogleTest allows one open capture of stdout at a time, so each case closes its own
        // before the next begins.
        testing::internal::CaptureStdout();
        EXPECT_EQ(f.processMsg(m), c.result) << CFrameMsg::getIOCOpType(c.op);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
        // An operation nobody handled is not mistaken for an answer.
        EXPECT_EQ(m.isOperationSuccess(), c.success) << CFrameMsg::getIOCOpType(c.op);
    }

    // A set message without its set data is reported, not followed.
    CFrameMsg bare;
    // No target is set either, which is why the text searched for below ends in the default device
    // id, ffffffff.
    bare.setOperationType(kIOCOpTypeSetParamVal);
    testing::internal::CaptureStdout();
    EXPECT_EQ(f.processMsg(bare), kIOCFail);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("rxd : kIOCOpTypeSetParamVal for "
                                                          "TargetDID:ffffffff"),
              std::string::npos);
}

TEST(FeatureBase, RegisterSelfAndDefaults) {
    PlainFeature f(CDeviceID(0x01000101ul));
    CFrameMsg m;
    // registerSelf addresses the message to the feature itself: the target that was unset before
    // the call is the feature's own device id after it.
    EXPECT_EQ(f.registerSelf(m), kIOCSuccess);
    EXPECT_EQ(m.getTargetDID().getID(), 0x01000101ul);

    // The base's own processMsg and deliver: they report, and deliver still
    // runs the feature's processMsg.
    class Bare : public CFeatureBase {
    public:
        Bare() : CFeatureBase(CDeviceID(0x5ul)) { mClassName = "Bare"; }
    } bare;
    CFrameMsg n;
    n.setOperationType(kIOCOpTypeIOCReadySet);
    testing::internal::CaptureStdout();
    // The result is deliver's own code although processMsg ran inside the call. The message stays
    // unsuccessful even for kIOCOpTypeIOCReadySet, which processCommonMsgs answers with success in
    // the table above.
    EXPECT_EQ(bare.deliver(n), kIOCDeliverOpNotSupported);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR: Bare CFeatureBase::::deliver() called with no defined ops,  optype: "
                       "kIOCOpTypeIOCReadySet from: 0xffffffff to: 0xffffffff\n"),
              std::string::npos);
    EXPECT_NE(out.find("ERROR: Bare::processMsg() called with no defined ops\n"),
              std::string::npos);
    EXPECT_FALSE(n.isOperationSuccess());

    // A plain mailbox gives the same code for both calls, but its deliver prints a single line:
    // unlike the feature's deliver, it does not go on to processMsg.
    CIOCMailBox box;
    CFrameMsg o;
    testing::internal::CaptureStdout();
    EXPECT_EQ(box.processMsg(o), kIOCDeliverOpNotSupported);
    EXPECT_EQ(box.deliver(o), kIOCDeliverOpNotSupported);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: CIOCMailBox::processMsg() called with no defined ops\n"
              "ERROR: CIOCMailBox::deliver() called with no defined ops\n");
}

TEST(FeatureBase, AgentSelectionBySuite) {
    CAgent a0(nullptr), a1(nullptr), sys(nullptr);
    // The static pointers now refer to agents on this test's stack, so they are set back to null
    // at the end. The checks in between are EXPECTs, so a failing one does not skip that reset.
    CFeatureBase::setUpAgents(&a0, &a1, &sys);
    EXPECT_EQ(CFeatureBase::getSysAgentPtr(suiteOf(0)), &a0);
    EXPECT_EQ(CFeatureBase::getSysAgentPtr(suiteOf(1)), &a1);
    // Only 0 and 1 have an agent of their own. Values such as 4 and -1 must land on the system
    // agent, so the lookup needs a default and cannot simply index by suite.
    for (int s : {3, 4, -1})
        EXPECT_EQ(CFeatureBase::getSysAgentPtr(suiteOf(s)), &sys) << s;
    PlainFeature suiteFeature(CDeviceID(1ul), suiteOf(1));
    // Without an argument the lookup goes by the feature's own suite.
    EXPECT_EQ(suiteFeature.getSysAgentPtr(), &a1);
    PlainFeature sysFeature(CDeviceID(1ul));
    EXPECT_EQ(sysFeature.getFeatureSuiteID(), suiteOf(3));
    EXPECT_EQ(&sysFeature.getSysAgent(), &sys);
    CFeatureBase::setUpAgents(nullptr, nullptr, nullptr);
}

TEST(FeatureBase, FeatureTagDefaultsToTheDevice) {
    class Saver : public CFeature {
    public:
        Saver(CDeviceID did, const std::string& tag) : CFeature(did, "Section", tag) {}
    };
    Saver none(CDeviceID(0x01000101ul), "");
    // The default tag is the device id in hex without prefix or leading zero: 0x01000101 becomes
    // "1000101". A tag such as "Mine" is used as given.
    EXPECT_EQ(none.getFeatureFileOps().getTag(), "1000101");
    EXPECT_EQ(none.getFeatureFileOps().getSection(), "Section");
    Saver named(CDeviceID(0x01000101ul), "Mine");
    EXPECT_EQ(named.getFeatureFileOps().getTag(), "Mine");
}

TEST(FeatureBase, MenuHelpers) {
    PlainFeature f(CDeviceID(0x01000101ul));
    ScriptedMenu menu;
    const struct {
        const char* reply;
        // Either case of the letter gives 120, the character code of a small x. Digits give their
        // value, and text that is no number gives 0.
        int selection;
    } selections[] = {{"X", 120}, {"x", 120}, {"12", 12}, {"ab", 0}, {"", 0}};
    for (const auto& c : selections) {
        menu.mReplies = {c.reply};
        EXPECT_EQ(f.getTestSelection(&menu), c.selection) << c.reply;
    }
    // A console that has gone (its read fails) or none at all reads as
    // exit, so a menu loop ends.
    class GoneMenu : public ScriptedMenu {
    public:
        // Fails without touching the buffer, so the helper has to go by the result and not by what
        // the buffer holds.
        bool getString(char*, char*, unsigned short) override { return false; }
    } gone;
    EXPECT_EQ(f.getTestSelection(&gone), 120);
    EXPECT_EQ(f.getTestSelection(nullptr), 120);
    menu.mReplies = {"5"};
    // The menu counts from 1 and the result from 0, so reply "5" gives 4, the entry printed as " [
    // 5] ME90 ".
    EXPECT_EQ(static_cast<int>(f.getPhysMESelection(&menu)), 4);
    EXPECT_NE(menu.mOut.find(" [ 5] ME90 \n"), std::string::npos);
    // 0 lies below the first entry and falls back to 0 instead of becoming -1. For the keyer menu
    // below, 6 still gives 5, but 7 is past the end and also falls back to 0.
    menu.mReplies = {"0"};
    EXPECT_EQ(static_cast<int>(f.getPhysMESelection(&menu)), 0);
    menu.mReplies = {"6"};
    EXPECT_EQ(static_cast<int>(f.getKeyerSelection(&menu)), 5);
    menu.mReplies = {"7"};
    EXPECT_EQ(static_cast<int>(f.getKeyerSelection(&menu)), 0);
    std::string prompt = "Enter Level";
    menu.mReplies = {"123456"};
    // Only the first five characters of the reply count: "123456" is read as 12345.
    EXPECT_EQ(f.getTestArgument(&menu, prompt), 12345);
    EXPECT_NE(menu.mPrompts.find("Enter Level|"), std::string::npos);

    // The selection menus above also printed here, and the next text is compared whole.
    menu.mOut.clear();
    EXPECT_TRUE(f.featureInfo(&menu));
    EXPECT_EQ(menu.mOut, "Device ID: 0x1000101\n");
}

// Registration and delivery through the agents of a running frame. The
// test features take a device type no feature of the frame uses.
class FeatureMail : public CoreFrameTest {};

TEST_F(FeatureMail, PingTravelsTheFeaturesOwnSuite) {
    const struct {
        int suite;
        const char* said;
    } cases[] = {{0, "From My Suite 1 DID 0x"},
                 {1, "From My Suite 2 DID 0x"},
                 {3, "From My Suite 4 DID 0x"}};
    for (const auto& c : cases) {
        MailFeature f(CDeviceID(0xEE000000ul + c.suite), suiteOf(c.suite));
        // The map must match the suite: 3 registers with the system container, 0 and 1 with their
        // own suite container.
        ObjMap* map = c.suite == 3 ? mMgr->getSysContainer()->getObjMapPtr()
                                   : mMgr->getSuiteContainer(suiteOf(c.suite))->getObjMapPtr();
        map->registerMailBoxAppRef(f.getDevice().getID(), &f);
        testing::internal::CaptureStdout();
        EXPECT_EQ(f.pingSelf(), kIOCSuccess) << c.suite;
        std::string out = testing::internal::GetCapturedStdout();
        // Position 0 means the output opens with this text; the device id that follows "0x" is not
        // compared. Suites are printed counting from 1, so suite 0 says "My Suite 1".
        EXPECT_EQ(out.find(std::string("MailFeature received kIOCOpPingTest ") + c.said), 0u)
            << out;
        EXPECT_EQ(f.mCount, 1);
        // The map was given the address of f, which is destroyed at the end of this pass, so the
        // entry has to go first.
        map->unregisterMailBoxAppRef(f.getDevice().getID());
    }

    // A ping naming another suite is told apart.
    MailFeature f(CDeviceID(0xEE000010ul), suiteOf(0));
    CFrameMsg wrong;
    wrong.setOperationType(kIOCOpPingTest);
    // Parameter 1 names the suite the ping is meant for, here 1 against the feature's own 0. The
    // answer is still kIOCSuccess, so the mismatch shows only in the text.
    wrong.setParamVal1(static_cast<short>(1));
    testing::internal::CaptureStdout();
    EXPECT_EQ(f.processMsg(wrong), kIOCSuccess);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "MailFeature received kIOCOpPingTest WRONG Suite, My Suite:1 DID 0xee000010");
}

TEST_F(FeatureMail, SuiteMailReachesTheSystemSideButSystemMailNotTheSuite) {
    MailFeature suite0(CDeviceID(0xEE000100ul), suiteOf(0));
    MailFeature system(CDeviceID(0xEE000200ul), suiteOf(3));
    mMgr->getSuiteContainer(suiteOf(0))
        ->getObjMapPtr()
        ->registerMailBoxAppRef(0xEE000100ul, &suite0);
    mMgr->getSysContainer()->getObjMapPtr()->registerMailBoxAppRef(0xEE000200ul, &system);

    CAgent* agent0 = CFeatureBase::getSysAgentPtr(suiteOf(0));
    CAgent* agent1 = CFeatureBase::getSysAgentPtr(suiteOf(1));
    CAgent* sys = CFeatureBase::getSysAgentPtr(suiteOf(3));
    ASSERT_NE(agent0, nullptr);
    ASSERT_NE(agent1, agent0);
    EXPECT_EQ(sys, CAgent::getInstance());

    // A suite's agent finds features of its own suite and of the system side, while the system
    // agent finds only the system's. So 0xEE000100 is reached through agent0 alone and 0xEE000200
    // through each of the three.
    const struct {
        CAgent* agent;
        unsigned long target;
        int answer;
        MailFeature* reached;
    } cases[] = {
        {agent0, 0xEE000100ul, kIOCSuccess, &suite0},
        {agent0, 0xEE000200ul, kIOCSuccess, &system},
        {agent1, 0xEE000200ul, kIOCSuccess, &system},
        {agent1, 0xEE000100ul, kIOCFail, nullptr},  // another suite's feature
        {sys, 0xEE000100ul, kIOCFail, nullptr},
        {sys, 0xEE000200ul, kIOCSuccess, &system},
    };
    for (const auto& c : cases) {
        // Both features live through all the cases, so the counts are compared as differences. A
        // null reached pointer means neither may move.
        int before0 = suite0.mCount, beforeS = system.mCount;
        CFrameMsg m;
        m.setOperationType(kIOCOpTypeIOCReadySet);
        m.setTargetDID(CDeviceID(c.target));
        EXPECT_EQ(c.agent->deliver(m), c.answer) << std::hex << c.target;
        EXPECT_EQ(suite0.mCount - before0, c.reached == &suite0 ? 1 : 0);
        EXPECT_EQ(system.mCount - beforeS, c.reached == &system ? 1 : 0);
    }
}

}  // namespace feature_base_test
