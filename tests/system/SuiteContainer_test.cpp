/*
 * Checks how CSuiteContainer passes panel requests along a chain of links: surface B, surface A,
 * the suite state, then whatever follows the suite. A fake last link records what reaches it, and
 * the debug log records which links were visited, so both the answer and the path can be compared.
 * The fixture registers one parameter in each surface's map, which makes it visible where a lookup
 * ended. Further tests cover the macro manager, which can hold requests before they enter the
 * chain, as well as bad surface indexes, the list of acquired M/Es and the console menu. The suite
 * state test takes its suite from the resource manager instead of the fixture.
 */
#include "system/SuiteContainer.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/CoreTestFrame.h"
#include "core/ScriptedMenu.h"
#include "api/cpi/AppObj.h"
#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamList.h"
#include "api/cpi/ParamTypes.h"
#include "system/AcquiredMEList.h"
#include "core/FeatureBase.h"
#include "core/FrameMsg.h"
#include "core/SurfaceContainer.h"
#include "core/SysCPLLink.h"
#include "frame/mainframe/api/SysManage/DebugLogCPL.h"
#include "macros/FrFeatureMacroMgr.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"
#include "panellink/ListItem.h"
#include "panellink/ListItemsA.h"
#include "runtime/menutree.h"
#include "suites/FrFeatureSuiteState.h"

namespace suite_container_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Registered on surface A; the next number, 5101, belongs to surface B. Higher numbers such as
// 5102 are registered nowhere in the fixture.
const unsigned short kPid = 5100;
const unsigned long kDid = 0x0B000010ul;
const CtrlSurfaceIndex kA = static_cast<CtrlSurfaceIndex>(0);
const CtrlSurfaceIndex kB = static_cast<CtrlSurfaceIndex>(1);
// The first index past surface B, used for the out-of-range cases.
const CtrlSurfaceIndex kBad = static_cast<CtrlSurfaceIndex>(2);

// The link after the suite: records what reached it and answers every
// request as not held.
class FakeNext : public CCplMailboxIF {
public:
    using CSysCPLIF::getAppEventObject;
    using CSysCPLIF::getAppParamObject;
    using CSysCPLIF::getList;
    using CSysCPLIF::getParamValue;
    using CSysCPLIF::sendEvent;
    using CSysCPLIF::setList;
    using CSysCPLIF::setParamValue;
    // The return value differs from success, so a test can tell from the result alone that no
    // earlier link took the set.
    int setParamValue(CPISetData&, bool, CtrlSurfaceIndex, CDebugLogCPL* log) override {
        hit("set", log);
        return kIOCTargetNotResolved;
    }
    int getParamValue(CPISetData&) override {
        hit("get", nullptr);
        return -1;
    }
    CParam* getAppParamObject(unsigned short, unsigned long, short, CtrlSurfaceIndex,
                              CDebugLogCPL* log) override {
        hit("param", log);
        return nullptr;
    }
    CParamListBase* getList(eListIDType, unsigned short, CCPLDeviceID, short, CtrlSurfaceIndex,
                            CDebugLogCPL* log) override {
        hit("list", log);
        return nullptr;
    }
    int setList(CpiSetList&, bool, CtrlSurfaceIndex, CDebugLogCPL* log) override {
        hit("setList", log);
        return -1;
    }
    CAppObj* getAppEventObject(unsigned long, short, bool, CtrlSurfaceIndex) override {
        // This call and getParamValue() receive no log, so a visit shows up in mHits alone.
        hit("eventObj", nullptr);
        return nullptr;
    }
    int sendEvent(CpiEventData&, bool, CtrlSurfaceIndex, CDebugLogCPL* log) override {
        hit("event", log);
        return 0;
    }
    int deliverMail(CFrameMsg&, CtrlSurfaceIndex, CDebugLogCPL* log) override {
        hit("mail", log);
        return kIOCFail;
    }
    void broadcastMail(CFrameMsg&, CDebugLogCPL* log) override { hit("broadcast", log); }
    int processMail(CFrameMsg&) override { return kIOCSuccess; }

    // Notes the call by name, and if there is a log also adds an entry, which reporters() prints
    // as "Next:0".
    void hit(const char* what, CDebugLogCPL* log) {
        mHits.push_back(what);
        if (log)
            log->reportEvent("Next", kCplRxd);
    }
    std::vector<std::string> mHits;
};

// Keeps the ID of the last event it was given; 0 means that none has arrived.
class EventSink : public CAppObj {
public:
    void enjoyEvent(CpiEventData& e) override { mLast = e.getEid(); }
    unsigned short mLast = 0;
};

// Counts the messages that reach it and reports success, so a test can tell delivery here from the
// failure that FakeNext returns.
class MailBox : public CFeatureBase {
public:
    explicit MailBox(CDeviceID did) : CFeatureBase(did) {}
    eIOCReturnType processMsg(CFrameMsg&) override {
        ++mCount;
        return kIOCSuccess;
    }
    int mCount = 0;
};

// Each link with the event it logged: a set found is 1-4 and missed 5-8,
// mail 48-55, by the link's suite (2 and 6 for suite 0, 4 and 8 the system).
std::string reporters(const CDebugLogCPL& log) {
    std::string out;
    // Each entry ends in a blank, so the expected texts need a trailing blank as well. Two visited
    // links read like "Suite1B:6 Suite1A:2 ".
    for (const auto& e : log.getEntries())
        out += e.reporter + ":" + std::to_string(e.event) + " ";
    return out;
}

int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    // Moves on by one character after a hit, so overlapping matches count: "aa" is found twice in
    // "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

CPISetData setOf(unsigned short pid, short value) {
    CPISetData set(static_cast<PIDType>(pid), kDid, kCpl2Absolute, true);
    set.setVal(value);
    return set;
}

// mNext is declared before mSuite because the suite takes its address when it is built; that order
// also lets the fake outlive the suite.
class SuiteContainerTest : public testing::Test {
protected:
    SuiteContainerTest()
        : mSuite(static_cast<SuiteIDType>(0), nullptr, nullptr, nullptr, false, &mNext),
          mOnlyA(kPid, 0, -100, 100, ""),
          mOnlyB(kPid + 1, 0, -100, 100, "") {
        // Both parameters use the same device ID and differ in PID and map, so which one is found
        // depends on the surfaces searched.
        mSuite.getObjMapPtr(kA)->registerParamRef(CDeviceID(kDid), &mOnlyA, nullptr);
        mSuite.getObjMapPtr(kB)->registerParamRef(CDeviceID(kDid), &mOnlyB, nullptr);
    }

    FakeNext mNext;
    CSuiteContainer mSuite;
    CParamInt16 mOnlyA;
    CParamInt16 mOnlyB;
};

}  // namespace

TEST_F(SuiteContainerTest, NamesAndSurfaceTexts) {
    EXPECT_EQ(mSuite.getContainerName(), "CSuiteContainer1");
    EXPECT_EQ(mSuite.getSurfaceContainer(kA)->getContainerName(), "CSurfaceContainer1A");
    EXPECT_STREQ(mSuite.getSurfaceContainer(kB)->getSurfaceStr(), "Suite1B");
    EXPECT_EQ(mSuite.getSurfaceContainer(kBad), nullptr);
    EXPECT_EQ(mSuite.getObjMapPtr(kBad), nullptr);

    CSuiteContainer suite2(static_cast<SuiteIDType>(1), nullptr, nullptr, nullptr, false, nullptr);
    EXPECT_EQ(suite2.getContainerName(), "CSuiteContainer2");
    EXPECT_EQ(suite2.getSurfaceContainer(kB)->getContainerName(), "CSurfaceContainer2B");
    EXPECT_STREQ(suite2.getSurfaceContainer(kA)->getSurfaceStr(), "Suite2A");

    CSurfaceContainer odd(static_cast<SuiteIDType>(1), kBad, nullptr, false, nullptr);
    EXPECT_STREQ(odd.getSurfaceStr(), "2?");
    CSurfaceContainer none(static_cast<SuiteIDType>(3), kA, nullptr, false, nullptr);
    EXPECT_STREQ(none.getSurfaceStr(), "??");
}

// Surface B walks B, A, "SuiteState", then the next link; surface A never
// looks at B's map.
TEST_F(SuiteContainerTest, ChainOrderOfASet) {
    // In the second case the set for PID 5100 enters at B, which logs a miss (6), and goes on to
    // A, which logs a find (2). The walk ends there and the next link sees nothing.
    const struct {
        CtrlSurfaceIndex surface;
        unsigned short pid;
        int result;
        const char* walk;
        bool reachesNext;
    } cases[] = {
        {kB, kPid + 1, kIOCSuccess, "Suite1B:2 ", false},
        {kB, kPid, kIOCSuccess, "Suite1B:6 Suite1A:2 ", false},
        {kA, kPid, kIOCSuccess, "Suite1A:2 ", false},
        {kA, kPid + 1, kIOCTargetNotResolved, "Suite1A:6 SuiteState:8 Next:0 ", true},
        {kB, kPid + 2, kIOCTargetNotResolved, "Suite1B:6 Suite1A:6 SuiteState:8 Next:0 ", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.walk);
        // Hits and values are reset and the log is new in each round, so a leftover 9 or an old
        // entry cannot make a later case pass.
        mNext.mHits.clear();
        mOnlyA = 0;
        mOnlyB = 0;
        CPISetData set = setOf(c.pid, 9);
        CDebugLogCPL log(16, "test");
        EXPECT_EQ(mSuite.setParamValue(set, false, c.surface, &log), c.result);
        EXPECT_EQ(reporters(log), c.walk);
        EXPECT_EQ(mNext.mHits.size(), c.reachesNext ? 1u : 0u);
        if (c.result == kIOCSuccess) {
            // The PID selects which of the two parameters should now hold the 9 that was sent.
            EXPECT_EQ((c.pid == kPid ? mOnlyA : mOnlyB).getVal(), 9);
        }
    }
    // Surface A's miss left B's parameter alone.
    EXPECT_EQ(mOnlyB.getVal(), 0);
}

TEST_F(SuiteContainerTest, LookupsEventsListsAndMailWalkTheSameWay) {
    CPISetData get(static_cast<PIDType>(kPid + 1), kDid, kCpl2Absolute, true);
    mOnlyB = 5;
    // On success the result is 0 and the value is written into the request itself. From surface A
    // the same request runs to the end of the chain and returns the fake's -1.
    EXPECT_EQ(mSuite.getParamValue(get, kB), 0);
    EXPECT_EQ(get.getVal(static_cast<short>(0)), 5);
    EXPECT_EQ(mSuite.getParamValue(get, kA), -1);
    EXPECT_EQ(mSuite.getAppParamObject(kPid + 1, kDid, -1, kB, nullptr), &mOnlyB);
    EXPECT_EQ(mSuite.getAppParamObject(kPid, kDid, -1, kB, nullptr), &mOnlyA);

    CDebugLogCPL log(16, "subs");
    EXPECT_EQ(mSuite.getAppParamObject(kPid + 1, kDid, -1, kA, &log), nullptr);
    // Not found in A (event 30 for suite 0), then the state link and next.
    EXPECT_EQ(reporters(log), "Suite1A:30 SuiteState:28 Next:0 ");

    EventSink sink;
    mSuite.getObjMapPtr(kB)->regEventObjRef(kDid, &sink);
    CpiEventData event(1300, kDid);
    // A result of 1 means that a receiver took the event. The same event sent on surface A finds
    // no receiver and returns the fake's 0.
    EXPECT_EQ(mSuite.sendEvent(event, false, kB, nullptr), 1);
    EXPECT_EQ(sink.mLast, 1300);
    EXPECT_EQ(mSuite.getAppEventObject(kDid, -1, false, kB), &sink);
    mNext.mHits.clear();
    EXPECT_EQ(mSuite.sendEvent(event, false, kA, nullptr), 0);
    EXPECT_EQ(mSuite.getAppEventObject(kDid, -1, false, kA), nullptr);
    // Compares names and order, so one visit per call is required and an additional one would fail
    // the test.
    EXPECT_EQ(mNext.mHits, (std::vector<std::string>{"event", "eventObj"}));

    CpiSetList list(static_cast<eListIDType>(38), 1, kDid);
    // No list is registered under this ID, so both list calls run through the chain and bring back
    // the fake's answers.
    EXPECT_EQ(mSuite.setList(list, false, kB, nullptr), -1);
    EXPECT_EQ(mSuite.getList(static_cast<eListIDType>(38), 1, CCPLDeviceID(kDid), -1, kB, nullptr),
              nullptr);

    MailBox box(CDeviceID(0xEE000020ul));
    mSuite.getObjMapPtr(kB)->registerMailBoxAppRef(0xEE000020ul, &box);
    CFrameMsg mail;
    mail.setOperationType(kIOCOpPingTest);
    mail.setTargetDID(CDeviceID(0xEE000020ul));
    EXPECT_EQ(mSuite.deliverMail(mail, kB, nullptr), kIOCSuccess);
    EXPECT_EQ(box.mCount, 1);
    mNext.mHits.clear();
    // The mailbox is known to B's map alone, so mail entering at A passes it by and the count
    // stays at 1.
    EXPECT_EQ(mSuite.deliverMail(mail, kA, nullptr), kIOCFail);
    EXPECT_EQ(box.mCount, 1);
    EXPECT_EQ(mNext.mHits, (std::vector<std::string>{"mail"}));
}

// A broadcast into a suite covers both surfaces and stops there.
TEST_F(SuiteContainerTest, BroadcastCoversBothSurfacesOnly) {
    MailBox inA(CDeviceID(0xEE000021ul));
    MailBox inB(CDeviceID(0xEE000022ul));
    mSuite.getObjMapPtr(kA)->registerMailBoxAppRef(0xEE000021ul, &inA);
    mSuite.getObjMapPtr(kB)->registerMailBoxAppRef(0xEE000022ul, &inB);
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeIOCReadySet);
    CDebugLogCPL log(16, "mail");
    mSuite.broadcastMail(msg, &log);
    EXPECT_EQ(inA.mCount, 1);
    EXPECT_EQ(inB.mCount, 1);
    // Here a broadcast differs from addressed mail, which does go on to the next link when nobody
    // takes it.
    EXPECT_TRUE(mNext.mHits.empty());
    // Both surfaces log the same event, B before A, and the suite state link adds no entry.
    EXPECT_EQ(reporters(log), "Suite1B:51 Suite1A:51 ");
}

// While the macro manager captures an attached macro, panel requests of that
// surface are held (the panel sees success); internal ones go through.
TEST_F(SuiteContainerTest, MacroManagerHoldsPanelRequestsOfACapturingSurface) {
    CFrFeatureMacroMgr* macros = mSuite.getMacroMgrPtr();
    ASSERT_NE(macros, nullptr);
    macros->setAttachedCapture(kB, true);

    CPISetData set = setOf(kPid + 1, 7);
    set.setSurfaceIdx(kB);
    CDebugLogCPL log(16, "cpl");
    // The result of 1 looks like success to the panel although the parameter still holds 0. The
    // log names the held call instead of a link, because the request never entered the chain.
    EXPECT_EQ(mSuite.setParamValue(set, false, kB, &log), 1);
    EXPECT_EQ(mOnlyB.getVal(), 0);
    EXPECT_EQ(reporters(log), "setParamValue::58 ");
    EXPECT_EQ(macros->getHeldCount(kB), 1u);

    CpiSetList list(static_cast<eListIDType>(38), 1, kDid);
    list.setSurfaceIdx(kB);
    // A held list request returns 0, which sets it apart from the -1 that an unanswered one gets
    // from the chain.
    EXPECT_EQ(mSuite.setList(list, false, kB, &log), 0);
    CpiEventData event(1300, kDid);
    event.setSurfaceIdx(kB);
    EXPECT_EQ(mSuite.sendEvent(event, false, kB, &log), 1);
    // The set, the list and the event share one count per surface, hence 3.
    EXPECT_EQ(macros->getHeldCount(kB), 3u);
    EXPECT_TRUE(mNext.mHits.empty());

    // Internal: straight through.
    EXPECT_EQ(mSuite.setParamValue(set, true, kB, nullptr), kIOCSuccess);
    EXPECT_EQ(mOnlyB.getVal(), 7);

    // Surface A is not capturing.
    CPISetData onA = setOf(kPid, 4);
    onA.setSurfaceIdx(kA);
    EXPECT_EQ(mSuite.setParamValue(onA, false, kA, nullptr), kIOCSuccess);
    EXPECT_EQ(mOnlyA.getVal(), 4);

    // Requests to the macro manager itself are never held.
    CPISetData toMacros(static_cast<PIDType>(kPid), 0x77000000ul, kCpl2Absolute, true);
    toMacros.setSurfaceIdx(kB);
    // "Not resolved" is the fake's answer, so the request walked the whole chain; the held count
    // staying at 3 confirms that it was not captured.
    EXPECT_EQ(mSuite.setParamValue(toMacros, false, kB, nullptr), kIOCTargetNotResolved);
    EXPECT_EQ(macros->getHeldCount(kB), 3u);
}

// A surface outside A and B gets the empty answers; the macro manager never
// sees the request, so it cannot be reported as held.
TEST_F(SuiteContainerTest, OutOfRangeSurfaceGetsTheEmptyAnswers) {
    CFrFeatureMacroMgr* macros = mSuite.getMacroMgrPtr();
    CPISetData set = setOf(kPid, 3);
    set.setSurfaceIdx(kBad);
    CpiSetList list(static_cast<eListIDType>(38), 1, kDid);
    CpiEventData event(1300, kDid);
    CFrameMsg mail;
    // This 0 differs from the 1 that a held set returns, so the caller can tell the two apart.
    EXPECT_EQ(mSuite.setParamValue(set, false, kBad, nullptr), 0);
    EXPECT_EQ(mSuite.setList(list, false, kBad, nullptr), -1);
    EXPECT_EQ(mSuite.sendEvent(event, false, kBad, nullptr), 0);
    EXPECT_EQ(mSuite.getParamValue(set, kBad), -1);
    EXPECT_EQ(mSuite.getAppParamObject(kPid, kDid, -1, kBad, nullptr), nullptr);
    EXPECT_EQ(mSuite.getAppEventObject(kDid, -1, false, kBad), nullptr);
    EXPECT_EQ(
        mSuite.getList(static_cast<eListIDType>(38), 1, CCPLDeviceID(kDid), -1, kBad, nullptr),
        nullptr);
    // The message has neither target nor operation set; the bad surface index is enough to make
    // delivery fail.
    EXPECT_EQ(mSuite.deliverMail(mail, kBad, nullptr), kIOCFail);
    EXPECT_EQ(mOnlyA.getVal(), 0);
    EXPECT_EQ(macros->getHeldCount(kBad), 0u);
    EXPECT_TRUE(mNext.mHits.empty());

    // Registration for such a surface is ignored.
    CParamInt16 stray(kPid + 5, 0, 0, 10, "");
    CDeviceID did(kDid);
    mSuite.registerParamRef(did, &stray, nullptr, kBad);
    // Looks through surface A, then after the valid registration through B. The second lookup
    // shows that the same parameter can be found once its surface is in range.
    EXPECT_EQ(mSuite.getAppParamObject(kPid + 5, kDid, -1, kA, nullptr), nullptr);
    mSuite.registerParamRef(did, &stray, nullptr, kB);
    EXPECT_EQ(mSuite.getAppParamObject(kPid + 5, kDid, -1, kB, nullptr), &stray);
}

TEST_F(SuiteContainerTest, FeatureGetters) {
    CaptureStdout();
    // 5 lies in the gap between the M/E numbers 0 to 4 and 10, so it is reported as a bad
    // argument.
    EXPECT_EQ(mSuite.getMePtr(static_cast<eLogicalMEId>(5)), nullptr);
    EXPECT_EQ(GetCapturedStdout(),
              "ERROR:CSuiteContainer::getMePtr(MEId) called with bad argument 5\n");
    CaptureStdout();
    // Only the silence is checked for 10 and 0; the returned pointers are ignored.
    mSuite.getMePtr(static_cast<eLogicalMEId>(10));
    mSuite.getMePtr(static_cast<eLogicalMEId>(0));
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(mSuite.getFeatureMatchDefPtr(32), nullptr);
    EXPECT_EQ(mSuite.getBkgdGen(2), nullptr);
    EXPECT_TRUE(CSuiteContainer::isSurfaceIndexInRange(kB));
    EXPECT_FALSE(CSuiteContainer::isSurfaceIndexInRange(kBad));
    // A negative index must be refused too, so a check against the upper bound alone would not do.
    EXPECT_FALSE(CSuiteContainer::isSurfaceIndexInRange(static_cast<CtrlSurfaceIndex>(-1)));
    ASSERT_NE(mSuite.getSuiteStateLink(), nullptr);
    EXPECT_STREQ(mSuite.getSuiteStateLink()->getLinkName(), "SuiteState");
    // Fixes the order of the links by identity: B leads to A, and A leads to the suite state.
    EXPECT_EQ(mSuite.getSurfaceContainer(kA)->getNextLink(), mSuite.getSuiteStateLink());
    EXPECT_EQ(mSuite.getSurfaceContainer(kB)->getNextLink(), mSuite.getSurfaceContainer(kA));
}

TEST_F(SuiteContainerTest, AcquiredMEListHasTheSixLogicalMEsOnSurfaceA) {
    CListItemSuiteAcquiredMEs* prototype = new CListItemSuiteAcquiredMEs();
    // A nonzero result means that the factory did not take the prototype, so the test still owns
    // it and must delete it.
    if (CListItemFactory::getInstance()->registerListItem(*prototype) != 0)
        delete prototype;
    // The list does not exist until completeInstantiation() has run, so callers have to expect
    // null before that.
    EXPECT_EQ(mSuite.getAcquiredMEList(), nullptr);
    mSuite.completeInstantiation();
    CAcquiredMEList* list = mSuite.getAcquiredMEList();
    ASSERT_NE(list, nullptr);
    std::vector<int> ids;
    for (CListItem* item = list->getList()->getFirst(); item; item = list->getList()->getNext(item))
        ids.push_back(static_cast<CListItemSuiteAcquiredMEs*>(item)->getLogicalMeId());
    // The order matters as well as the contents: 0 to 4 first, then 10, with nothing for 5 to 9.
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4, 10}));
    ASSERT_NE(list->getAcquiredMEListItem(static_cast<eLogicalMEId>(10)), nullptr);
    EXPECT_FALSE(list->getAcquiredMEListItem(static_cast<eLogicalMEId>(10))->isAcquired());
    EXPECT_EQ(list->getAcquiredMEListItem(static_cast<eLogicalMEId>(5)), nullptr);

    // Registered in surface A's map, so both surfaces find it.
    CCPLDeviceID did(list->getDevice().getID());
    // B's own map does not hold the list; the lookup succeeds because the walk goes on to A.
    EXPECT_EQ(mSuite.getList(kLIDSuiteAcquiredMEs, 1, did, -1, kB, nullptr), list->getList());
    EXPECT_EQ(mSuite.getList(kLIDSuiteAcquiredMEs, 1, did, -1, kA, nullptr), list->getList());

    CaptureStdout();
    list->showAcquiredMEList();
    std::string out = GetCapturedStdout();
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(out.rfind("AcquiredMEList Suite", 0), 0u) << out;
    EXPECT_EQ(countOf(out, " mLogicalMeId: "), 6);
}

// Built by the resource manager, a suite has its suite state on the chain
// between surface A and the system.
TEST_F(CoreFrameTest, SuiteStateIsTheLinkAfterSurfaceA) {
    // Suite ID 1 is the second suite, which is why the links below are called "Suite2B" and
    // "Suite2A".
    CSuiteContainer* suite = mMgr->getSuiteContainer(static_cast<SuiteIDType>(1));
    ASSERT_NE(suite, nullptr);
    CFrFeatureSuiteState* state = suite->getSuiteState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(suite->getSurfaceContainer(kA)->getNextLink(), suite->getSuiteStateLink());
    EXPECT_FALSE(state->isHoldInputsActive());
    CPISetData set(static_cast<PIDType>(kPIDHoldInputs), state->getDevice().getID(), kCpl2Absolute,
                   true);
    set.setVal(true);
    CDebugLogCPL log(16, "cpl");
    // Enters at B, misses in both surface maps (7 for suite 1) and is found by the suite state
    // link (4), which switches the hold on.
    EXPECT_EQ(suite->setParamValue(set, false, kB, &log), kIOCSuccess);
    EXPECT_TRUE(state->isHoldInputsActive());
    EXPECT_EQ(reporters(log), "Suite2B:7 Suite2A:7 SuiteState:4 ");
}

TEST_F(SuiteContainerTest, ConsoleMenu) {
    ScriptedMenu menu;
    // Surface B's menu and back, the PID question, the list tests, exit.
    menu.mReplies = {"25", "x", "26", "5100", "21", "27", "4", "x"};
    // The menu text is gathered in menu.mOut, so anything printed to the console is caught and
    // dropped to keep the test output quiet.
    CaptureStdout();
    mSuite.featureTests(&menu);
    GetCapturedStdout();
    // Eight prompts for eight replies show that no reply was skipped and that the last "x" left
    // the menu.
    EXPECT_EQ(menu.mPrompts, "Select|Select|Select|Enter Pid|Select|Select|Select|Select|");
    EXPECT_EQ(menu.mOut.rfind("\nCSuiteContainer1\n [1] ME1", 0), 0u);
    EXPECT_NE(menu.mOut.find(" [1] Panel Profile          [x] Exit (x)\n"), std::string::npos);
    EXPECT_NE(menu.mOut.find(" SurfaceA"), std::string::npos);
    EXPECT_NE(menu.mOut.find(" SurfaceB"), std::string::npos);
    EXPECT_NE(menu.mOut.find("\nMatchDef"), std::string::npos);
    EXPECT_NE(menu.mOut.find(" [3] Show Registered Mailboxes  [4] Show Acquired ME List\n"),
              std::string::npos);
}

}  // namespace suite_container_test
