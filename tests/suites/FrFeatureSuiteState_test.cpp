/*
 * Drives a suite state feature through the ways in it offers: direct calls, panel sets, frame
 * messages and a chain link. The fixture swaps in a recording agent and a hand-driven clock, so a
 * test sees what the feature sends and decides when a text grows old. Suite-wide status texts go
 * into a queue and reach the panels only through checkStatusMessageQueue, while texts for one
 * control point and disk status texts are written at once. A control point has a line to write to
 * only after the registry has activated it, so tests activate their panels first.
 */
#include "suites/FrFeatureSuiteState.h"

#include "suites/FrFeaturePreviewBus.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "api/cpi/CPIDParamRegistry.h"
#include "api/cpi/ParamServiceRqst.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "core/SysCPLLink.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "runtime/CplDisplaySwitches.h"
#include "runtime/DeltaTime.h"

namespace fr_feature_suite_state_test {

namespace {

const CtrlSurfaceIndex kSurface0 = static_cast<CtrlSurfaceIndex>(0);

// Takes every frame message a feature sends; the suite-state messages can
// be handed on to a suite state.
class RecordingAgent : public CAgent {
public:
    RecordingAgent() : CAgent(nullptr) {}
    using CAgent::deliver;
    // The copy is taken before the target handles the message, so mMessages keeps it as it was
    // sent. Routing goes by target device ID alone: the suite is recorded but not compared, and a
    // message for another device gets mAnswer. The method is const, which is why the two records
    // are mutable.
    int deliver(SuiteIDType suite, CFrameMsg& msg, CtrlSurfaceIndex) const override {
        mSuites.push_back(static_cast<int>(suite));
        mMessages.push_back(msg);
        if (mpTarget && msg.getTargetDID() == mpTarget->getDevice())
            return mpTarget->processMsg(msg);
        return mAnswer;
    }
    mutable std::vector<CFrameMsg> mMessages;
    mutable std::vector<int> mSuites;
    CFrFeatureSuiteState* mpTarget = nullptr;
    int mAnswer = kIOCSuccess;
};

// Builds one suite state for suite 0 around the recorder, a registry and a fake counter. Each test
// gets a new fixture, so no queue or recorded message carries over.
class SuiteState : public testing::Test {
protected:
    void SetUp() override {
        gCPIDisplayErrors = false;
        mCounter = 1000;
        // CDeltaTime reads its time through this pointer, so changing mCounter moves the clock
        // without waiting.
        CDeltaTime::setCounterAddr(&mCounter);
        // One recorder stands in for all three agents, so a message is caught whichever of them
        // the feature uses.
        CFeatureBase::setUpAgents(&mAgent, &mAgent, &mAgent);
        mState = std::make_unique<CFrFeatureSuiteState>(CSuiteStatusIOCServices::suiteStateDID(),
                                                        static_cast<SuiteIDType>(0), mRegistry);
        mState->completeInstantiation();
        mRqst.setIssBuf(mBuf);
    }
    void TearDown() override {
        // The state goes first, while the agents and the counter are still in place. Clearing
        // those afterwards keeps the static pointers from outliving the fixture members they point
        // to.
        mState.reset();
        CFeatureBase::setUpAgents(nullptr, nullptr, nullptr);
        CDeltaTime::setCounterAddr(nullptr);
    }
    // A second is 10000000 ticks, so advanceSeconds(4) adds 40000000 to the counter.
    void advanceSeconds(long long s) { mCounter = mCounter + s * 10000000; }
    // One issue pass over a control point's status line: where an old text
    // falls back.
    std::string issuedStatus(short cpid, PIDType pid = kPIDStatusMessage) {
        CParam* p = mState->getAppParamObject(static_cast<unsigned short>(pid), 0, cpid);
        if (!p)
            return "<none>";
        // Called for its effect, so the result is dropped. It has to run before the text is read
        // below, or the read would miss the fallback.
        p->isDifferent(mRqst, 0);
        return pid == kPIDStatusMessage ? mState->getStatusMessage(cpid)
                                        : mState->getDiskStatusMessage(cpid);
    }
    short diskStatus(PIDType pid) { return mState->getDiskStatusParam(pid)->getVal(); }
    // Returns what setParamValue answers: 1 when the feature held the set, 0 when the set goes on.
    // The control point ID matters for abort requests, which carry it along.
    int panelSet(PIDType pid, short value, short cpid = 12, eCpl2SetType type = kCpl2Absolute) {
        CPISetData data(pid, mState->getDevice().getID(), type, true);
        data.setVal(value);
        data.setControlPointID(cpid);
        return mState->setParamValue(data, false, kSurface0, nullptr);
    }
    // Sends an action the way another feature would, but without an agent: the number goes in as
    // the op action and the status as a short in the first value.
    eIOCReturnType action(short a, short status) {
        CFrameMsg msg;
        msg.setTargetDID(mState->getDevice());
        msg.setOpAction(a);
        msg.setParamVal1(status);
        return mState->processMsg(msg);
    }

    volatile long long mCounter = 0;
    RecordingAgent mAgent;
    // The state works on this very registry, so activating a control point here after SetUp takes
    // effect in mState. It is declared before mState and therefore destroyed after it.
    CCPIDParamRegistry mRegistry;
    std::unique_ptr<CFrFeatureSuiteState> mState;
    char mBuf[CParamServiceRqst::kArticleAreaSize] = {};
    CParamServiceRqst mRqst{kPIDStatusMessage, 0x102, nullptr};
};

}  // namespace

// Suite-wide messages wait in the queue and reach every panel one per
// check, oldest first; past 100 the oldest are dropped and counted once.
TEST_F(SuiteState, StatusQueueShowsOnePerCheckAndDropsTheOldest) {
    mRegistry.activateCPIDParams(10);
    mRegistry.activateCPIDParams(11);
    // One more than the queue holds: "msg 1" is dropped, and "msg 2" to "msg 101" make up the 100
    // left.
    for (int i = 1; i <= 101; ++i)
        mState->setStatusMessage("msg " + std::to_string(i), 0);
    EXPECT_EQ(mState->getQueuedMessageCount(), 100u);
    EXPECT_EQ(mState->getStatusMessage(10), "");  // nothing shown before a check

    testing::internal::CaptureStdout();
    // The overflow is reported by the check, not by the call that caused it, so the capture starts
    // only here.
    mState->checkStatusMessageQueue();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WARNING: Suite State status message queue overflow; 1 oldest msg discarded.\n");
    EXPECT_EQ(mState->getStatusMessage(10), "msg 2");
    EXPECT_EQ(mState->getStatusMessage(11), "msg 2");

    testing::internal::CaptureStdout();
    mState->checkStatusMessageQueue();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // reported once
    EXPECT_EQ(mState->getStatusMessage(10), "msg 3");
    // Of the 100 queued, two checks have taken one each.
    EXPECT_EQ(mState->getQueuedMessageCount(), 98u);

    // An empty queue leaves the line as it is.
    while (mState->getQueuedMessageCount() > 0)
        mState->checkStatusMessageQueue();
    mState->checkStatusMessageQueue();
    EXPECT_EQ(mState->getStatusMessage(10), "msg 101");
}

// The check passes over an empty queue cheaply: a message queued after the
// queue ran dry, by any way in, is still shown at the next check, and an
// overflow after a quiet spell is still reported.
TEST_F(SuiteState, AMessageQueuedAfterAnEmptyCheckIsShownAtTheNext) {
    mRegistry.activateCPIDParams(10);
    // Needed for the second way only: the services send a frame message, and the recorder hands it
    // on to this state. The direct way calls the state itself.
    mAgent.mpTarget = mState.get();
    CSuiteStatusIOCServices services;
    const CDeviceID sender(0x0B000001ul);
    const struct {
        const char* way;
        // The lambdas in the table capture nothing, so they convert to plain function pointers;
        // all they use comes in as arguments.
        void (*queue)(CFrFeatureSuiteState&, CSuiteStatusIOCServices&, CDeviceID, const char*);
    } ways[] = {
        {"direct",
         [](CFrFeatureSuiteState& s, CSuiteStatusIOCServices&, CDeviceID, const char* t) {
             s.setStatusMessage(t, 0);
         }},
        {"frame message",
         [](CFrFeatureSuiteState&, CSuiteStatusIOCServices& v, CDeviceID d, const char* t) {
             v.setStatusMessage(d, static_cast<SuiteIDType>(0), t, 0);
         }},
    };
    for (const auto& w : ways) {
        // Puts the state into the condition under test, an empty queue that has just been checked.
        // The second round gets there after the first has queued and shown a message.
        mState->checkStatusMessageQueue();  // empty: nothing moves
        ASSERT_EQ(mState->getQueuedMessageCount(), 0u) << w.way;
        // Empty in the first round and "direct" in the second, so the comparison below shows that
        // queuing alone leaves the line as it was.
        const std::string before = mState->getStatusMessage(10);
        // A static question, asked without naming a suite state, so it must follow each queue as
        // it fills, drains or is destroyed.
        EXPECT_FALSE(CFrFeatureSuiteState::anyStatusMessageQueued()) << w.way;
        w.queue(*mState, services, sender, w.way);
        EXPECT_TRUE(CFrFeatureSuiteState::anyStatusMessageQueued()) << w.way;  // no issue pass rests
        EXPECT_EQ(mState->getStatusMessage(10), before) << w.way;
        mState->checkStatusMessageQueue();
        EXPECT_EQ(mState->getStatusMessage(10), w.way) << w.way;
        EXPECT_EQ(mState->getQueuedMessageCount(), 0u) << w.way;
        EXPECT_FALSE(CFrFeatureSuiteState::anyStatusMessageQueued()) << w.way;
    }

    // Two over the limit: "late 1" and "late 2" go, the check shows "late 3", and 99 of the
    // remaining 100 stay queued.
    for (int i = 1; i <= 102; ++i)
        mState->setStatusMessage("late " + std::to_string(i), 0);
    testing::internal::CaptureStdout();
    mState->checkStatusMessageQueue();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WARNING: Suite State status message queue overflow; 2 oldest msg discarded.\n");
    EXPECT_EQ(mState->getStatusMessage(10), "late 3");
    EXPECT_TRUE(CFrFeatureSuiteState::anyStatusMessageQueued());  // 99 wait
    // Destroys the state with messages still waiting, which must not leave the static answer at
    // true. TearDown's own reset then finds nothing to do.
    mState.reset();
    EXPECT_FALSE(CFrFeatureSuiteState::anyStatusMessageQueued());  // gone with their suite
}

// A positive time makes the text fall back to empty once it has passed; no
// time, a negative one, or one too long to count keeps it until replaced.
TEST_F(SuiteState, DisplayTimes) {
    mRegistry.activateCPIDParams(10);
    // The limit is seconds times 1000000 in a long long. LLONG_MAX / 1000000 is 9223372036854, the
    // last row, which still fits; one more would overflow and therefore counts as no time at all.
    const struct {
        long long seconds;
        bool fallsBack;
    } cases[] = {
        {5, true},
        {0, false},
        {-3, false},
        {LLONG_MAX, false},
        {LLONG_MIN, false},
        {LLONG_MAX / 1000000 + 1, false},  // the first that does not fit
        {9223372036854ll, false},          // the resource manager's "for good"
    };
    for (const auto& c : cases) {
        mState->setStatusMessage("shown", c.seconds);
        mState->checkStatusMessageQueue();
        EXPECT_EQ(issuedStatus(10), "shown") << c.seconds;
        // Four seconds are inside the 5 of the first row; the two that follow make six and pass
        // it.
        advanceSeconds(4);
        EXPECT_EQ(issuedStatus(10), "shown") << c.seconds;
        advanceSeconds(2);
        EXPECT_EQ(issuedStatus(10), c.fallsBack ? "" : "shown") << c.seconds;
        advanceSeconds(100000);
        EXPECT_EQ(issuedStatus(10), c.fallsBack ? "" : "shown") << c.seconds;
        // Blanks the line directly, so that the next round's "shown" can only come from its own
        // message and not from a text left standing.
        mState->setStatusMessage(10, "", 0);
    }

    // A text without a time after one with a time stays.
    mState->setStatusMessage(10, "timed", 2);
    // Replacing a text also replaces its time. If the 2 seconds of "timed" survived, "kept" would
    // be gone after the 60 seconds below.
    mState->setStatusMessage(10, "kept", 0);
    advanceSeconds(60);
    EXPECT_EQ(issuedStatus(10), "kept");

    // Disk status texts follow the same rule, for all panels or one.
    mRegistry.activateCPIDParams(11);
    // Disk status texts do not pass through the queue, so no check is needed before they are read.
    mState->setDiskStatusMessage("Saving", 3);
    // Overwrites "Saving" on control point 11 only. After 4 seconds control point 10 has fallen
    // back, while 11 keeps its text without a time.
    mState->setDiskStatusMessage(11, "Mine", 0);
    EXPECT_EQ(issuedStatus(10, kPIDDiskStatusMessage), "Saving");
    advanceSeconds(4);
    EXPECT_EQ(issuedStatus(10, kPIDDiskStatusMessage), "");
    EXPECT_EQ(issuedStatus(11, kPIDDiskStatusMessage), "Mine");
}

TEST_F(SuiteState, TextsForOneControlPoint) {
    mRegistry.activateCPIDParams(10);
    mRegistry.activateCPIDParams(11);
    mState->setStatusMessage(11, "only 11", 0);
    EXPECT_EQ(mState->getStatusMessage(11), "only 11");
    EXPECT_EQ(mState->getStatusMessage(10), "");
    // Nobody there: nothing is written, nothing breaks.
    mState->setStatusMessage(55, "lost", 0);
    // The getter gives an empty text both for an empty line and for a control point that is not
    // there; the next line tells the two apart.
    EXPECT_EQ(mState->getStatusMessage(55), "");
    EXPECT_EQ(issuedStatus(55), "<none>");
    // A reconnecting panel starts empty.
    mRegistry.deactivateCPIDParams(11);
    mRegistry.activateCPIDParams(11);
    EXPECT_EQ(mState->getStatusMessage(11), "");
    // Panels cannot write the texts: the set goes on down the chain.
    CPISetData data(kPIDStatusMessage, 0, kCpl2Absolute, true);
    data.setVal(std::string("x"));
    data.setControlPointID(10);
    // 0 means not held here. The text set is not answered as refused; the feature leaves it to the
    // next link.
    EXPECT_EQ(mState->setParamValue(data, false, kSurface0, nullptr), 0);
}

TEST_F(SuiteState, DiskStatusActions) {
    // The statuses that action 0 sets in one go. User transitions and remote aux are left out and
    // stay at the boot value until their own actions, 7 and 14, arrive.
    const PIDType setByAll[] = {
        kPIDSystemConfigDiskStatus, kPIDUserConfigDiskStatus,  kPIDPanelConfigDiskStatus,
        kPIDSuiteConfigDiskStatus,  kPIDEMemDiskStatus,        kPIDEdpmDiskStatus,
        kPIDRMemDiskStatus,         kPIDCMemDiskStatus,        kPIDMacroDiskStatus,
        kPIDSourceMemDiskStatus,    kPIDSourceRulesDiskStatus, kPIDSourceTableDiskStatus,
        kPIDEventListDiskStatus};
    for (PIDType p : setByAll)
        EXPECT_EQ(diskStatus(p), kDiskInitialBootValue);
    EXPECT_EQ(action(0, kDiskIdle), kIOCSuccess);
    for (PIDType p : setByAll)
        EXPECT_EQ(diskStatus(p), kDiskIdle) << p;
    EXPECT_EQ(diskStatus(kPIDUserTransitionsDiskStatus), kDiskInitialBootValue);
    EXPECT_EQ(diskStatus(kPIDUserRemoteAuxDiskStatus), kDiskInitialBootValue);

    const struct {
        short action;
        PIDType pid;
    } single[] = {{5, kPIDSystemConfigDiskStatus},
                  {6, kPIDUserConfigDiskStatus},
                  {7, kPIDUserTransitionsDiskStatus},
                  {8, kPIDSuiteConfigDiskStatus},
                  {9, kPIDEMemDiskStatus},
                  {10, kPIDRMemDiskStatus},
                  {11, kPIDSourceMemDiskStatus},
                  {12, kPIDEventListDiskStatus},
                  {14, kPIDUserRemoteAuxDiskStatus},
                  {16, kPIDMacroDiskStatus},
                  {17, kPIDPanelConfigDiskStatus},
                  {18, kPIDCMemDiskStatus},
                  {19, kPIDSourceRulesDiskStatus},
                  {20, kPIDEdpmDiskStatus},
                  {22, kPIDSourceTableDiskStatus}};
    // Each status is at idle or at the boot value before its action, so reading kDiskSaving
    // afterwards shows that this action number reached this PID.
    for (const auto& s : single) {
        EXPECT_EQ(action(s.action, kDiskSaving), kIOCSuccess) << s.action;
        EXPECT_EQ(diskStatus(s.pid), kDiskSaving) << s.action;
    }

    EXPECT_EQ(action(13, kDiskLoading), kIOCSuccess);  // accepted, nothing to change
    for (short a : {15, 21, 23}) {
        testing::internal::CaptureStdout();
        // These numbers belong to no status. Unlike 13, they are refused, and the console line
        // names the number.
        EXPECT_EQ(action(a, kDiskIdle), kIOCProcessMsgOpNotSupported);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "ERROR: CFrFeatureSuiteState::processMsg() called with un-supported "
                  "kIOCOpTypeOpActionCustom =" +
                      std::to_string(a) + "\n");
    }

    // 0 to 5 are the statuses with a name. A value on either side, such as 6 or -1, gets the
    // fallback text.
    const struct {
        int status;
        const char* text;
    } names[] = {{0, "Idle"},
                 {1, "Exited With Error"},
                 {2, "Loading"},
                 {3, "Saving"},
                 {4, "Initial Boot Value"},
                 {5, "Aborting"},
                 {6, "Not a legal value!!!"},
                 {-1, "Not a legal value!!!"}};
    for (const auto& n : names)
        EXPECT_STREQ(CFrFeatureSuiteState::getDiskStatusString(static_cast<eDiskStatus>(n.status)),
                     n.text);
}

// A panel that sets a disk status to "Aborting" asks the file operations to
// abort that kind of file; other values and other statuses ask nothing.
TEST_F(SuiteState, PanelAbortRequests) {
    // 1 says that the feature held the set; the request to the file operations goes out during the
    // same call.
    EXPECT_EQ(panelSet(kPIDRMemDiskStatus, kDiskAborting, 12), 1);
    ASSERT_EQ(mAgent.mMessages.size(), 1u);
    const CFrameMsg& abort = mAgent.mMessages[0];
    EXPECT_EQ(abort.getOperationType(), kIOCOpTypeUserAbortFileOp);
    // Both start at -1, so a value that is missing from the message cannot pass for the expected
    // one.
    short type = -1, cpid = -1;
    abort.getParamVal(type);
    abort.getParamVal2(cpid);
    EXPECT_EQ(type, 5);
    EXPECT_EQ(cpid, 12);
    // The request goes to system component 5 of suite 0, not back to the suite state, so the
    // recorder answers it with mAnswer.
    EXPECT_EQ(abort.getTargetDID().getID(),
              CDeviceID(static_cast<eSystemComponents>(5), static_cast<SuiteIDType>(0),
                        static_cast<eCopySwapObjID>(0))
                  .getID());
    EXPECT_EQ(abort.getSenderDID(), mState->getDevice());
    EXPECT_EQ(diskStatus(kPIDRMemDiskStatus), kDiskAborting);

    // Emptied once here, so the empty check further down covers every set in between, including an
    // abort of the remote aux status, which sends nothing.
    mAgent.mMessages.clear();
    EXPECT_EQ(panelSet(kPIDRMemDiskStatus, kDiskSaving), 1);
    EXPECT_EQ(diskStatus(kPIDRMemDiskStatus), kDiskSaving);
    EXPECT_EQ(panelSet(kPIDUserRemoteAuxDiskStatus, kDiskAborting), 1);
    EXPECT_EQ(panelSet(kPIDSuiteAssignStatus, 5), 1);
    EXPECT_EQ(mState->getSuiteAssignEventStatus(), 5);
    EXPECT_TRUE(mAgent.mMessages.empty());

    // Not delivered: said on the console, the status stays "Aborting".
    mAgent.mAnswer = kIOCTargetNotResolved;
    testing::internal::CaptureStdout();
    EXPECT_EQ(panelSet(kPIDMacroDiskStatus, kDiskAborting), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: CFrFeatureSuiteState::abortFileOperations IOC returned result = 2\n");
    EXPECT_EQ(diskStatus(kPIDMacroDiskStatus), kDiskAborting);

    // What the feature does not answer goes on down the chain.
    EXPECT_EQ(panelSet(kPIDRMemDiskStatus, 1, 12, kCpl2Relative), 0);
    EXPECT_EQ(panelSet(static_cast<PIDType>(9999), 1), 0);
    // The preview bus's PIDs are its own.
    EXPECT_EQ(panelSet(kPIDPreview, 1), 1);
    testing::internal::CaptureStdout();
    // An unknown set type is passed on with 0 like the relative set above, but it also leaves a
    // message on the console.
    EXPECT_EQ(panelSet(kPIDRMemDiskStatus, 1, 12, static_cast<eCpl2SetType>(3)), 0);
    EXPECT_FALSE(testing::internal::GetCapturedStdout().empty());
}

TEST_F(SuiteState, HoldInputsAndSuiteAssignChanges) {
    EXPECT_FALSE(mState->isHoldInputsActive());
    CPISetData hold(kPIDHoldInputs, 0, kCpl2Absolute, true);
    hold.setVal(true);
    hold.setControlPointID(10);
    EXPECT_EQ(mState->setParamValue(hold, false, kSurface0, nullptr), 1);
    EXPECT_TRUE(mState->isHoldInputsActive());

    // The watcher's own mark. assignHasChanged compares it with the state's and brings it up to
    // date, so several watchers can each keep one without disturbing the others.
    unsigned short seen = 0;
    // Only catches seen up with the present state, so the result is not checked. After that, a
    // change is reported once and the next call gives false again.
    mState->assignHasChanged(seen);
    EXPECT_FALSE(mState->assignHasChanged(seen));
    mState->setSuiteAssignEventStatus(static_cast<eSuiteAssignEventStatus>(3));
    EXPECT_TRUE(mState->assignHasChanged(seen));
    EXPECT_FALSE(mState->assignHasChanged(seen));
    EXPECT_EQ(mState->getSuiteAssignEventStatus(), 3);
    ASSERT_NE(mState->getPreviewBus(), nullptr);
    EXPECT_EQ(mState->getPreviewBus()->hcPreviewSource(), 733);
}

// What any feature sends reaches the suite state as the matching action.
TEST_F(SuiteState, StatusServicesSendTheirActions) {
    mRegistry.activateCPIDParams(10);
    mRegistry.activateCPIDParams(11);
    mAgent.mpTarget = mState.get();
    // The services are not told about the suite state. They send through the agents that SetUp
    // installed, and the recorder passes the message on.
    CSuiteStatusIOCServices services;
    const CDeviceID sender(0x0B000001ul);

    // The first argument picks the overload: a device ID as sender means all panels, a short means
    // one control point. That is why the numbers below are cast to short.
    services.setStatusMessage(sender, static_cast<SuiteIDType>(1), "queued", 0);
    ASSERT_EQ(mAgent.mMessages.size(), 1u);
    EXPECT_EQ(mAgent.mSuites[0], 1);
    EXPECT_EQ(mAgent.mMessages[0].getOpAction(), 1);
    EXPECT_EQ(mAgent.mMessages[0].getSenderDID(), sender);
    // A suite-wide text waits for a check, whereas the text for 11 below is on its line as soon as
    // the call returns.
    EXPECT_EQ(mState->getQueuedMessageCount(), 1u);

    services.setStatusMessage(static_cast<short>(11), static_cast<SuiteIDType>(0), "for 11", 7);
    EXPECT_EQ(mAgent.mMessages[1].getOpAction(), 2);
    EXPECT_EQ(mAgent.mMessages[1].getControlPointID(), 11);
    long long seconds = 0;
    mAgent.mMessages[1].getParamVal2(seconds);
    EXPECT_EQ(seconds, 7);
    EXPECT_EQ(mState->getStatusMessage(11), "for 11");
    EXPECT_EQ(mState->getStatusMessage(10), "");

    // The order matters: "disk all" writes both panels, then "disk 10" replaces it on one of them.
    // The other way round, the single text would be lost.
    services.setDiskStatusMessage(sender, static_cast<SuiteIDType>(0), "disk all", 0);
    services.setDiskStatusMessage(static_cast<short>(10), static_cast<SuiteIDType>(0), "disk 10",
                                  0);
    EXPECT_EQ(mAgent.mMessages[2].getOpAction(), 3);
    EXPECT_EQ(mAgent.mMessages[3].getOpAction(), 4);
    EXPECT_EQ(mState->getDiskStatusMessage(11), "disk all");
    EXPECT_EQ(mState->getDiskStatusMessage(10), "disk 10");
}

// As the suite's "SuiteState" chain link sees it: what the feature holds
// stops there, the rest goes on.
TEST_F(SuiteState, ServesTheChainLink) {
    mRegistry.activateCPIDParams(10);
    // The link changes the return codes: a held set gives 1 from the feature itself but
    // kIOCSuccess here.
    CSysCPLLink link("SuiteState", &mAgent, mState.get(), false, nullptr);
    mState->setStatusMessage(10, "ready", 0);

    CPISetData get(kPIDStatusMessage, 0, kCpl2Absolute, true);
    get.setControlPointID(10);
    EXPECT_EQ(link.getParamValue(get), 0);
    EXPECT_EQ(get.getVal(std::string()), "ready");
    EXPECT_NE(link.getAppParamObject(kPIDStatusMessage, 0, 10, kSurface0, nullptr), nullptr);
    // Control point 11 is not activated in this test, so the link finds no object for the same PID
    // that it finds for 10.
    EXPECT_EQ(link.getAppParamObject(kPIDStatusMessage, 0, 11, kSurface0, nullptr), nullptr);

    CPISetData set(kPIDEMemDiskStatus, 0, kCpl2Absolute, true);
    set.setVal(static_cast<short>(kDiskIdle));
    set.setControlPointID(10);
    EXPECT_EQ(link.setParamValue(set, false, kSurface0, nullptr), kIOCSuccess);
    EXPECT_EQ(diskStatus(kPIDEMemDiskStatus), kDiskIdle);

    CPISetData other(static_cast<PIDType>(9999), 0, kCpl2Absolute, true);
    // Only the difference from success counts here, since that is what tells a caller the set was
    // not held.
    EXPECT_NE(link.setParamValue(other, false, kSurface0, nullptr), kIOCSuccess);
    CPISetData otherGet(static_cast<PIDType>(9999), 0, kCpl2Absolute, true);
    EXPECT_EQ(link.getParamValue(otherGet), -1);

    CFrameMsg msg;
    msg.setTargetDID(mState->getDevice());
    msg.setOpAction(CSuiteStatusIOCServices::kEMemDiskStatus);
    msg.setParamVal1(static_cast<short>(kDiskSaving));
    // Frame messages come in through deliverMail on the link, and a status action sent this way
    // ends up in the same parameter that the panel set above changed.
    EXPECT_EQ(link.deliverMail(msg, kSurface0, nullptr), kIOCSuccess);
    EXPECT_EQ(diskStatus(kPIDEMemDiskStatus), kDiskSaving);
}

}  // namespace fr_feature_suite_state_test
