/*
 * Sends sets, gets, events, lists and mail into the chain of suite 0 and checks which link
 * answers, what the sender gets back and what is printed or logged. A target is planted in the
 * object map of the suite container, the system container or the SysState feature, and the request
 * then enters at the chain head or through the suite's agent. Whatever no map holds runs on to the
 * terminator, whose printing is switched by setShowFails before output is captured. Some tests
 * call one link directly to see its own answer without the walk.
 */
#include <gtest/gtest.h>

#include <string>

#include "CoreTestFrame.h"
#include "api/cpi/AppObj.h"
#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamTypes.h"
#include "core/Agent.h"
#include "core/CPLChainTerminator.h"
#include "core/IOCMailBox.h"
#include "system/SuiteContainer.h"
#include "core/SysCPLLink.h"
#include "system/SysContainer.h"
#include "frame/mainframe/api/SysManage/DebugLogCPL.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"
#include "suites/FrFeatureSysState.h"

namespace cpl_chain_test {

namespace {

// The expected texts below spell these out as PID:5000 and DID:0xee000101, and kDid + 1 as
// 0xee000102, so a change here has to be made there too.
const unsigned short kPid = 5000;
const unsigned long kDid = 0xEE000101ul;

// Keeps the id of the latest event; 0 means that none has arrived.
class EventSink : public CAppObj {
public:
    void enjoyEvent(CpiEventData& e) override { mLast = e.getEid(); }
    unsigned short mLast = 0;
};

// The places where a target can be planted. The mail test prints the value as a number in its
// trace: 0 is the suite container, 1 the system container, 2 SysState.
enum Where { kSuiteContainer, kSystemContainer, kSysState };

class CplChain : public CoreFrameTest {
protected:
    // Suite 0 is fixed here to match head(), so that a target planted in the suite container lies
    // on the chain the tests enter.
    ObjMap* mapAt(Where where) {
        switch (where) {
            case kSuiteContainer:
                return mMgr->getSuiteContainer(suiteOf(0))->getObjMapPtr();
            case kSystemContainer:
                return mMgr->getSysContainer()->getObjMapPtr();
            case kSysState:
                return mMgr->getSysStateFeature()->getObjMapPtr();
        }
        // Reached only by a value outside the enum, since each enumerator returns from its own
        // case.
        return nullptr;
    }
    CCplMailboxIF* head() { return mMgr->getChainHead(suiteOf(0)); }
};

}  // namespace

// A parameter registered at each link is found there, set and read back;
// the same request for a parameter nobody holds ends at the terminator.
TEST_F(CplChain, RequestsWalkToTheLinkThatHoldsTheParameter) {
    const struct {
        Where where;
        const char* name;
    } links[] = {{kSuiteContainer, "suite container"},
                 {kSystemContainer, "system container"},
                 {kSysState, "SysState"}};
    for (const auto& link : links) {
        // A new parameter for each link, so that 42 or -7 cannot be left over from the round
        // before.
        CParamInt16 param(kPid, 0, -100, 100, "");
        ObjMap* map = mapAt(link.where);
        map->registerParamRef(CDeviceID(kDid), &param, nullptr);

        CPISetData set(static_cast<PIDType>(kPid), kDid, kCpl2Absolute, true);
        set.setVal(static_cast<short>(42));
        CDebugLogCPL log(16, "test");
        EXPECT_EQ(head()->setParamValue(set, false, surfaceOf(0), &log), kIOCSuccess) << link.name;
        EXPECT_EQ(param.getVal(), 42) << link.name;
        EXPECT_EQ(set.getSetResult(), kCPLSetSuccess);

        CPISetData get(static_cast<PIDType>(kPid), kDid, kCpl2Absolute, true);
        // A get answers 0 when a link held the parameter and -1 on a miss, while the set above is
        // compared with kIOCSuccess. The CPISetData is a new one, so the 42 read from it must have
        // come from the parameter.
        EXPECT_EQ(head()->getParamValue(get), 0) << link.name;
        EXPECT_EQ(get.getVal(static_cast<short>(0)), 42);
        EXPECT_EQ(head()->getAppParamObject(kPid, kDid, -1, surfaceOf(0), nullptr), &param);

        // Through the agent of suite 0, as a feature would send it.
        CPISetData viaAgent(static_cast<PIDType>(kPid), kDid, kCpl2Absolute, true);
        viaAgent.setVal(static_cast<short>(-7));
        EXPECT_EQ(CFeatureBase::getSysAgentPtr(suiteOf(0))->setParamValue(viaAgent), kIOCSuccess);
        EXPECT_EQ(param.getVal(), -7);

        // The map was given the address of param, which dies at the end of this round. The miss
        // checks after the loop also need all three maps to be without this PID and DID.
        map->unregisterAppObjRef(kPid, CDeviceID(kDid));
    }

    // The miss: with show-fails on, the terminator says what it did not find.
    mMgr->getChainTerminator()->setShowFails(true);
    CPISetData miss(static_cast<PIDType>(kPid), kDid, kCpl2Absolute, true);
    miss.setVal(static_cast<short>(1));
    CDebugLogCPL log(16, "test");
    // One capture spans the set, the get and the object lookup, and the text is compared as a
    // whole, so the order of these three calls is part of the expectation.
    testing::internal::CaptureStdout();
    EXPECT_EQ(head()->setParamValue(miss, false, surfaceOf(0), &log), kIOCTargetNotResolved);
    CPISetData get(static_cast<PIDType>(kPid), kDid, kCpl2Absolute, true);
    EXPECT_EQ(head()->getParamValue(get), -1);
    EXPECT_EQ(head()->getAppParamObject(kPid, kDid, -1, surfaceOf(0), nullptr), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "SIOC Error: setParamValue() Did Not Find Target! PID:5000 DID:0xee000101\n"
              "SIOC Error:getParamValue() Did Not Find Target! PID:5000 DID:0xee000101\n"
              "5000 SIOC Error:getAppParamObject() PID:5000 DID:0xee000101 Issue Subscription "
              "target not found!\n");
    // Nothing was applied, and the panel is told so.
    EXPECT_EQ(miss.getSetResult(), kCPLSetUnsupported);
    // Every link on the way logged its miss.
    std::string reporters;
    for (const auto& e : log.getEntries())
        reporters += e.reporter + ":" + std::to_string(e.event) + " ";
    // Comparing the entries in sequence also pins the order of the chain: suite container,
    // SuiteState, system container, SysState, terminator. Only the set was given this log, so
    // there is one entry for each link and none from the get or the lookup.
    EXPECT_EQ(reporters, "Suite1A:6 SuiteState:8 Sys:8 SysState:8 CPLChainTerminator:8 ");

    // With show-fails off a miss is silent.
    mMgr->getChainTerminator()->setShowFails(false);
    testing::internal::CaptureStdout();
    EXPECT_EQ(head()->setParamValue(miss, false, surfaceOf(0), nullptr), kIOCTargetNotResolved);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// A refusal reaches the sender as what the parameter answered, and the
// transaction is logged as failed, though the request went no further.
TEST_F(CplChain, ReadOnlyRefusalIsReportedAsReadOnly) {
    // The parameter holds 3 and 9 lies inside its range of 0 to 10, so the refusal can only come
    // from the read-only access.
    CParamInt16 param(kPid, kCPLReadOnly, 3, 0, 10, "");
    mMgr->getSysContainer()->getObjMapPtr()->registerParamRef(CDeviceID(kDid), &param, nullptr);
    CPISetData set(static_cast<PIDType>(kPid), kDid, kCpl2Absolute, true);
    set.setVal(static_cast<short>(9));
    CDebugLogCPL log(16, "test");
    // The return value says that a link held the parameter, not that the value was taken. A sender
    // has to read getSetResult() to learn of the refusal.
    EXPECT_EQ(head()->setParamValue(set, false, surfaceOf(0), &log), kIOCSuccess);
    EXPECT_EQ(set.getSetResult(), kCPLSetReadOnly);
    EXPECT_EQ(param.getVal(), 3);
    auto entries = log.getEntries();
    // Two misses, from the suite container and SuiteState, come before the answer of the system
    // container. A fourth entry would mean that the walk went on past the holder. The assert also
    // guards the index 2 used next.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].reporter, "Sys");
    EXPECT_EQ(entries[2].event, CDebugLogCPL::deriveTransactionEventID(kCpl2Set, -1, kSystemSuite));
}

TEST_F(CplChain, SetTypesAndInvalidType) {
    CParamInt16 param(kPid, 5, 0, 10, "");
    CResourceContainer* sys = mMgr->getSysContainer();
    sys->getObjMapPtr()->registerParamRef(CDeviceID(kDid), &param, nullptr);
    param = 8;
    // Factory default by either code.
    for (eCpl2SetType type : {kCpl2Default, kCpl2TMGDefault}) {
        // Put back in each round, so that the second code cannot pass on the default which the
        // first one restored.
        param = 8;
        CPISetData set(static_cast<PIDType>(kPid), kDid, type, true);
        EXPECT_EQ(sys->setParamInMap(set), kIOCSuccess);
        EXPECT_NE(param.getVal(), 8) << type;
    }
    param = 8;
    // The value 1 is within range and differs from the 8 held, so a set applied in spite of its
    // type would show in the check of param.
    CPISetData bad(static_cast<PIDType>(kPid), kDid, static_cast<eCpl2SetType>(3), true);
    bad.setVal(static_cast<short>(1));
    testing::internal::CaptureStdout();
    // The bad type does not count as a miss: the system container holds the parameter, so the call
    // answers kIOCSuccess and the refusal is carried by the set result. SuiteState prints its own
    // complaint first, yet still passes the request on.
    EXPECT_EQ(head()->setParamValue(bad, false, surfaceOf(0), nullptr), kIOCSuccess);
    // The suite's "SuiteState" link is passed on the way to the system.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: CFrFeatureSuiteState::setParamValue() invalid set type 3\n"
              "Error: invalid msgToken CmdType in CResourceContainer_Suite3::setParamValue\n");
    EXPECT_EQ(param.getVal(), 8);
    EXPECT_EQ(bad.getSetResult(), kCPLSetUnsupported);

    // The device is in the map but this PID is not. Asking the container directly gives the map's
    // own code instead of the terminator's kIOCTargetNotResolved.
    CPISetData other(static_cast<PIDType>(kPid + 1), kDid, kCpl2Absolute, true);
    EXPECT_EQ(sys->setParamInMap(other), kIOCParamPIDNotInFeature);
}

TEST_F(CplChain, EventsListsAndMailEndAtTheTerminator) {
    EventSink sink;
    // SysState is the last link before the terminator, so a hit here shows that the links ahead of
    // it pass an unknown event on.
    mMgr->getSysStateFeature()->getObjMapPtr()->regEventObjRef(kDid, &sink);
    CpiEventData event(1206, kDid);
    EXPECT_EQ(head()->sendEvent(event, false, surfaceOf(0), nullptr), 1);
    EXPECT_EQ(sink.mLast, 1206);
    EXPECT_EQ(head()->getAppEventObject(kDid, -1, false, surfaceOf(0)), &sink);
    EXPECT_EQ(mMgr->getSysStateFeature()->sendEventThruMap(event), kIOCEventSuccess);

    mMgr->getChainTerminator()->setShowFails(true);
    // The sink is registered for kDid, so the lost event needs another device. The list and the
    // mail below can keep kDid, because an event registration does not make the device a target
    // for them.
    CpiEventData lost(1206, kDid + 1);
    CpiSetList list(static_cast<eListIDType>(38), 1, kDid);
    CFrameMsg mail;
    mail.setOperationType(kIOCOpPingTest);
    mail.setTargetDID(CDeviceID(kDid));
    mail.setSenderDID(CDeviceID(0x01000007ul));
    testing::internal::CaptureStdout();
    // The miss value differs by request: 0 for an event, -1 for setList, null for the two lookups
    // and kIOCFail for mail.
    EXPECT_EQ(head()->sendEvent(lost, false, surfaceOf(0), nullptr), 0);
    EXPECT_EQ(head()->getAppEventObject(kDid + 1, -1, false, surfaceOf(0)), nullptr);
    EXPECT_EQ(head()->setList(list, false, surfaceOf(0), nullptr), -1);
    EXPECT_EQ(head()->getList(static_cast<eListIDType>(38), 1, CCPLDeviceID(kDid), -1, surfaceOf(0),
                              nullptr),
              nullptr);
    EXPECT_EQ(head()->deliverMail(mail, surfaceOf(0), nullptr), kIOCFail);
    // Device ids are printed without leading zeros, so the sender 0x01000007 appears as 0x1000007.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "SIOC Error:sendEvent() Did Not Find Target! EID:1206 DID:0xee000102\n"
              "SIOC Error:getAppEventObject() Did Not Find Target!  DID:0xee000102\n"
              "SIOC Error:setList() Did Not Find Target! LID:38 ListNum:1 DID:0xee000101\n"
              "38 SIOC Error:getList() Did Not Find Target! LID:38 ListNum:1 DID:0xee000101\n"
              "SIOC Error:deliverMail() Did Not Find Target!  to:0xee000101 from:0x1000007 "
              "Op:kIOCOpPingTest\n");
    // processMail hands the message to one link without a walk. The terminator then answers
    // kIOCTargetNotResolved, not the kIOCFail that deliverMail gave, while the system container
    // accepts the ping itself.
    EXPECT_EQ(mMgr->getChainTerminator()->processMail(mail), kIOCTargetNotResolved);
    EXPECT_EQ(mMgr->getSysContainer()->processMail(mail), kIOCSuccess);
}

// The sender is given the receiving mailbox's own reply, wherever in the
// chain it sits; the walk stops at it whatever it replies. Before, the chain
// answered 1 for any mailbox that took the message.
TEST_F(CplChain, MailGivesTheSenderTheReceiversReply) {
    // Answers with whatever code the test has set and counts its calls.
    class Replier : public CIOCMailBox {
    public:
        eIOCReturnType processMsg(CFrameMsg&) override {
            ++mCount;
            return mReply;
        }
        eIOCReturnType mReply = kIOCSuccess;
        int mCount = 0;
    };
    const Where links[] = {kSuiteContainer, kSystemContainer, kSysState};
    // kIOCFail is also what the chain answers when no mailbox takes the message, so for that reply
    // only mCount tells a delivery from a miss.
    const eIOCReturnType replies[] = {kIOCSuccess, kIOCTargetPointerNULL, kIOCFail,
                                      kIOCOpTypeNotSupported};
    const unsigned long did = 0xEE000010ul;
    CAgent* agent = CFeatureBase::getSysAgentPtr(suiteOf(0));
    // An assert and not an expect, because the loop below dereferences the agent.
    ASSERT_NE(agent, nullptr);
    for (Where where : links) {
        Replier box;
        mapAt(where)->registerMailBoxAppRef(did, &box);
        for (eIOCReturnType reply : replies) {
            SCOPED_TRACE(std::to_string(static_cast<int>(where)) + " reply " +
                         std::to_string(static_cast<int>(reply)));
            box.mReply = reply;
            box.mCount = 0;
            // A new message for each reply, so that the success state left by one reply cannot
            // affect the check of the next.
            CFrameMsg msg;
            msg.setOperationType(kIOCOpTypeOpActionCustom);
            msg.setTargetDID(CDeviceID(did));
            EXPECT_EQ(agent->deliver(suiteOf(0), msg, surfaceOf(0)), static_cast<int>(reply));
            EXPECT_EQ(box.mCount, 1);
            // Of the four replies only kIOCOpTypeNotSupported clears the operation's success.
            // After kIOCFail or kIOCTargetPointerNULL it still reads true, so the flag cannot
            // stand in for the return value.
            EXPECT_EQ(msg.isOperationSuccess(), reply != kIOCOpTypeNotSupported);
        }
        // The box goes out of scope with this round, and the lost message at the end needs this
        // device to be gone from all three maps.
        mapAt(where)->unregisterMailBoxAppRef(did);
    }
    // A message no mailbox takes still ends at the terminator.
    CFrameMsg lost;
    lost.setTargetDID(CDeviceID(did));
    EXPECT_EQ(agent->deliver(suiteOf(0), lost, surfaceOf(0)), static_cast<int>(kIOCFail));
}

// The terminator's quiet cases: misses that are expected are not printed.
TEST_F(CplChain, TerminatorKeepsExpectedMissesQuiet) {
    CCPLChainTerminator* t = mMgr->getChainTerminator();
    t->setShowFails(true);
    // Quiet and printed rows are paired at the edges of the rules. For sets, device 0x34000001 is
    // quiet and 0x34000000 is printed; 0x0200010F is quiet and 0x02000110 is printed. For gets the
    // PID counts too: 0x0300001F is quiet with 10000 or -2 but printed with 5000, and 0x35000001
    // is quiet with 5025 but printed with 5024.
    const struct {
        bool set;
        unsigned long did;
        short pid;
        bool printed;
    } cases[] = {
        {true, 0x34000001ul, 1, false},     {true, 0x34000000ul, 1, true},
        {true, 0x02000100ul, 1, false},     {true, 0x0200010Ful, 1, false},
        {true, 0x02000110ul, 1, true},      {false, 0x0300001Ful, 10000, false},
        {false, 0x0300001Ful, 5000, true},  {false, 0x0300001Ful, -2, false},
        {false, 0x03000020ul, 10000, true}, {false, 0x35000001ul, 5025, false},
        {false, 0x35000001ul, 5024, true},
    };
    for (const auto& c : cases) {
        CPISetData data(static_cast<PIDType>(c.pid), c.did, kCpl2Absolute, true);
        testing::internal::CaptureStdout();
        // Quiet concerns only the printing: the sender is given the same miss value in quiet and
        // printed rows.
        if (c.set)
            EXPECT_EQ(t->setParamValue(data, false, surfaceOf(0), nullptr), kIOCTargetNotResolved);
        else
            EXPECT_EQ(t->getParamValue(data), -1);
        EXPECT_EQ(!testing::internal::GetCapturedStdout().empty(), c.printed)
            << std::hex << c.did << std::dec << " " << c.pid;
    }
}

// Each feature sits in a different map under its own device id, so the three counters tell which
// links a broadcast reached.
TEST_F(CplChain, BroadcastReachesEveryLinkBelowTheEntry) {
    MailFeature inSuite(CDeviceID(0xEE000001ul), suiteOf(0));
    MailFeature inSystem(CDeviceID(0xEE000002ul), suiteOf(3));
    MailFeature inState(CDeviceID(0xEE000003ul), suiteOf(3));
    mapAt(kSuiteContainer)->registerMailBoxAppRef(0xEE000001ul, &inSuite);
    mapAt(kSystemContainer)->registerMailBoxAppRef(0xEE000002ul, &inSystem);
    mapAt(kSysState)->registerMailBoxAppRef(0xEE000003ul, &inState);

    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeIOCReadySet);
    CDebugLogCPL log(16, "test");
    // A suite's broadcast covers its two surfaces; the system side is
    // broadcast to on its own.
    head()->broadcastMail(msg, &log);
    EXPECT_EQ(inSuite.mCount, 1);
    EXPECT_EQ(inSystem.mCount, 0);
    EXPECT_EQ(inState.mCount, 0);
    auto entries = log.getEntries();
    ASSERT_FALSE(entries.empty());
    // The suite container being the last reporter shows that the broadcast stopped there and was
    // not handed on towards the terminator.
    EXPECT_EQ(entries.back().reporter, "Suite1A");

    // From the system side it ends at the terminator, logged as a miss
    // there, and the suite's mailbox is not reached.
    CDebugLogCPL sysLog(16, "test");
    mMgr->getSysContainer()->broadcastMail(msg, &sysLog);
    // Still 1 from the first broadcast: the counters are not reset, so an unchanged count means
    // that the suite's mailbox was passed over.
    EXPECT_EQ(inSuite.mCount, 1);
    EXPECT_EQ(inSystem.mCount, 1);
    EXPECT_EQ(inState.mCount, 1);
    entries = sysLog.getEntries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().reporter, "CPLChainTerminator");
    EXPECT_EQ(entries.back().event, kSysMailLookupFail);
}

// A link that overrides none of these requests answers as if it held nothing. For the get, the
// event and the list these are the same miss values that the whole chain gives, so a sender cannot
// tell the two apart.
TEST(CplLinkDefaults, BareLinkAnswersThePassOnValues) {
    CSysCPLIF bare;
    CpiSetList list(static_cast<eListIDType>(38));
    CPISetData data;
    CpiEventData event;
    EXPECT_EQ(bare.setList(list), -1);
    EXPECT_EQ(bare.setParamValue(data), 0);
    EXPECT_EQ(bare.getParamValue(data), -1);
    EXPECT_EQ(bare.sendEvent(event), 0);
    EXPECT_EQ(bare.getAppEventObject(1ul, -1), nullptr);
}

}  // namespace cpl_chain_test
