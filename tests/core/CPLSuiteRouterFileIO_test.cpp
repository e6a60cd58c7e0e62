// Panel save and load requests queued by the suite routers for the file
// operations task, and the queue's frame-message interface.
#include "core/CPLSuiteRouterFileIO.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreTestFrame.h"
#include "core/CPLSuiteRouter.h"
#include "fileops/xml/FileTypes.h"
#include "frame/api/vorquillaHAL/ChassisInfoServices.h"
#include "ids/PIDType.h"
#include "panellink/CpiEventData.h"
#include "suites/CPIDtoSurfaceMap.h"
#include "suites/FrFeatureSuiteState.h"

namespace cpl_suite_router_file_io_test {

namespace {

// Sends panel save and load requests through the suite routers and checks which entries reach the
// two suites' request queues, and in what order. A request carries a control point ID, and that ID
// rather than the router called decides the queue. Refused requests show up in the suite state's
// disk status. The last tests work on the queue itself: its frame messages, the resource manager's
// turns between the suites and the check for waiting requests across all queues. The queues are
// reached through a static function, so SetUp empties them before each test.
class RouterFileIO : public CoreFrameTest {
protected:
    void SetUp() override {
        CoreFrameTest::SetUp();
        for (int q = 0; q < 2; ++q)
            if (CFileIORequestQueue* queue = CCPLSuiteRouter::getFileIORequestQueue(suiteOf(q)))
                queue->flushQueue();
    }
    CCPLSuiteRouter* router(int s) { return mMgr->getSuiteRouter(suiteOf(s)); }
    CFileIORequestQueue* queue(int s) { return CCPLSuiteRouter::getFileIORequestQueue(suiteOf(s)); }
    // Returns the control point ID that requests must carry; the router finds the panel's suite
    // from it.
    short connect(eAccessMapID id) { return mMgr->getCPIDtoSurfaceMap()->addAccessConnection(id); }
    static CPIFileData request(short cpid, int type, bool save, const std::string& name = "f.xml") {
        CPIFileData r(save ? kCpl2Save : kCpl2Load);
        r.setControlPointID(cpid);
        r.setFileType(static_cast<short>(type));
        r.setFileName(name);
        r.setFlags(1);
        return r;
    }
    // Takes every request of the queue: (file type, save, device, bundle).
    struct Taken {
        int type;
        bool save;
        unsigned long device;
        int bundle;
        int suite;
        // Lets a whole drained list be compared with the expected one, so the order of the
        // requests is checked as well as their contents.
        bool operator==(const Taken&) const = default;
    };
    std::vector<Taken> drain(int s) {
        std::vector<Taken> out;
        // The starting type does not matter, as each request taken overwrites it; saves come out
        // as saves.
        CPIFileData r(kCpl2Load);
        while (queue(s)->getMsgFromQueue(r))
            out.push_back({r.getFileType(), r.getIsSave(), r.getDevice(),
                           static_cast<int>(r.getFileBundleType()),
                           static_cast<int>(r.getSuiteID())});
        return out;
    }
    short diskStatus(int s, PIDType pid) {
        return mMgr->getSuiteState(suiteOf(s))->getDiskStatusParam(pid)->getVal();
    }
};

// Companions go first, into the queue of the panel's own suite, whichever
// scheduler the request came in on.
TEST_F(RouterFileIO, CompanionsAreQueuedBeforeTheirRequest) {
    // Checked first because drain() uses the queue pointer without a null check.
    ASSERT_NE(queue(0), nullptr);
    ASSERT_NE(queue(1), nullptr);
    const short suite2 = connect(kAccessMapSuite2SurfaceA);
    const short suite1 = connect(kAccessMapSuite1SurfaceA);
    struct Case {
        short cpid;
        int type;
        bool save;
        unsigned short flags;
        // Index of the queue that must receive everything; the other one has to stay empty.
        int queue;
        std::vector<Taken> expected;
    };
    // A suite profile takes the Emem request for device 1001 along, and a panel profile load takes
    // the user transitions. With flag 0x0010 the profile load comes alone, and an Emem request has
    // no companion.
    const Case cases[] = {
        {suite2,
         kFileTypeSuiteProfile,
         true,
         1,
         1,
         {{kFileTypeEmem, true, 1001, 2, 1}, {kFileTypeSuiteProfile, true, 0, -1, 1}}},
        {suite2,
         kFileTypeSuiteProfile,
         false,
         0x0010,
         1,
         {{kFileTypeSuiteProfile, false, 0, -1, 1}}},
        {suite2,
         kFileTypeSuiteProfile,
         false,
         0,
         1,
         {{kFileTypeEmem, false, 1001, 2, 1}, {kFileTypeSuiteProfile, false, 0, -1, 1}}},
        {suite2,
         kFileTypePanelProfile,
         false,
         1,
         1,
         {{kFileTypeUserTransitions, false, 0, -1, 1}, {kFileTypePanelProfile, false, 0, -1, 1}}},
        {suite1, kFileTypeEmem, true, 1, 0, {{kFileTypeEmem, true, 0, -1, 0}}},
    };
    for (const Case& c : cases) {
        CPIFileData r = request(c.cpid, c.type, c.save);
        // Replaces the flags of 1 that request() sets, since they decide whether a companion is
        // added.
        r.setFlags(c.flags);
        // Both suites' schedulers hand requests to their own router.
        const int result =
            c.save ? router(0)->ProcessCPLSaveThreaded(r) : router(0)->ProcessCPLLoadThreaded(r);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(drain(c.queue), c.expected) << c.type << " save " << c.save;
        EXPECT_TRUE(drain(1 - c.queue).empty());
    }
}

// Without the engineering login the system configuration is refused with
// an error status, not left as "aborting".
TEST_F(RouterFileIO, SystemConfigurationNeedsTheEngineeringLogin) {
    const short cpid = connect(kAccessMapSuite1SurfaceA);
    CPIFileData r = request(cpid, kFileTypeSystemConfig, true);
    // The result is 1 even though the request is refused; the refusal shows only in the disk
    // status and the empty queue.
    EXPECT_EQ(router(0)->ProcessCPLSaveThreaded(r), 1);
    EXPECT_TRUE(drain(0).empty());
    EXPECT_EQ(diskStatus(0, kPIDSystemConfigDiskStatus), kDiskExitedWithError);
}

// With the login the remote aux assignments go first, into suite 1's
// queue with the system configuration.
TEST_F(RouterFileIO, SystemConfigurationWithTheLoginTakesTheRemoteAuxAlong) {
    SuiteIDType suite = suiteOf(-5);
    const short cpid = mMgr->connectionRequest(0x7F000001ul, suite, "Panel");
    ASSERT_GE(cpid, 10);
    // The login event below has to carry the same password, or the login fails.
    CChassisInfoServices().setEICPassword("secret");
    CpiEventData login(
        CSysResourceMgr::kEIDLogin,
        CDeviceID(static_cast<eSystemComponents>(7), suiteOf(0), static_cast<eCopySwapObjID>(0))
            .getID());
    login.setControlPointID(cpid);
    // The length counts the six characters without the terminating zero.
    login.setExtraData(reinterpret_cast<const unsigned char*>("secret"), 6);
    testing::internal::CaptureStdout();
    mMgr->handleEvent(login);
    testing::internal::GetCapturedStdout();
    // Without the login both requests of the loop would be refused, so there is no point in going
    // on.
    ASSERT_TRUE(mMgr->isEICLoggedOn(cpid));
    for (bool save : {true, false}) {
        CPIFileData r = request(cpid, kFileTypeSystemConfig, save);
        // These flags do not contain 0x0010, the bit that kept the companion away from a profile
        // load.
        r.setFlags(0x0042);
        EXPECT_EQ(
            save ? router(1)->ProcessCPLSaveThreaded(r) : router(1)->ProcessCPLLoadThreaded(r), 1);
        // Router 1 was asked, yet both requests are in queue 0. The assignments carry bundle 1 and
        // the configuration itself -1.
        EXPECT_EQ(drain(0), (std::vector<Taken>{{kFileTypeRemAuxAssign, save, 0, 1, 0},
                                                {kFileTypeSystemConfig, save, 0, -1, 0}}));
    }
}

// A name the file layer cannot take is told to the panel, not dropped
// silently.
TEST_F(RouterFileIO, OverlongNameIsRefusedWithAnError) {
    const short cpid = connect(kAccessMapSuite2SurfaceB);
    // 233 characters is the longest name accepted; one more is refused.
    CPIFileData fits = request(cpid, kFileTypeEmem, true, std::string(233, 'a'));
    EXPECT_EQ(router(1)->ProcessCPLSaveThreaded(fits), 1);
    EXPECT_EQ(drain(1).size(), 1u);
    CPIFileData tooLong = request(cpid, kFileTypeEmem, true, std::string(234, 'a'));
    EXPECT_EQ(router(1)->ProcessCPLSaveThreaded(tooLong), 1);
    EXPECT_TRUE(drain(1).empty());
    // The error goes to the state of the panel's own suite, here the second one.
    EXPECT_EQ(diskStatus(1, kPIDEMemDiskStatus), kDiskExitedWithError);
}

// Control point 77 was never connected. The result is 0 here, unlike a refusal for a known panel,
// which returns 1.
TEST_F(RouterFileIO, UnmappedControlPointFindsNoQueue) {
    testing::internal::CaptureStdout();
    CPIFileData r = request(77, kFileTypeEmem, false);
    EXPECT_EQ(router(0)->ProcessCPLLoadThreaded(r), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("File Load Request to unknown Suite ID "), std::string::npos) << out;
    EXPECT_TRUE(drain(0).empty());
    EXPECT_TRUE(drain(1).empty());
}

// The file operations task takes requests through the resource manager,
// which alternates between the suites.
TEST_F(RouterFileIO, QueueAnswersThroughItsFrameMessages) {
    CFileIORequestQueue q;
    CPIFileData into(kCpl2Save);
    // A marker: taking from an empty queue must leave the caller's data untouched.
    into.setFileName("unchanged");
    CFrameMsg take;
    take.setOpAction(CFileIORequestQueue::kTakeRequest);
    take.setCPIFileData(&into);
    // An empty queue is not a failure. The message succeeds, and its first parameter tells whether
    // a request was taken.
    EXPECT_EQ(q.processMsg(take), kIOCSuccess);
    // Starts as true so that the false below can only come from the queue's answer.
    bool taken = true;
    take.getParamVal1(taken);
    EXPECT_FALSE(taken);
    EXPECT_EQ(into.getFileName(), "unchanged");

    CPIFileData first = request(3, kFileTypeMacro, true, "one");
    CPIFileData second = request(3, kFileTypeMacro, false, "two");
    q.push(first);
    q.push(second);
    // The queue holds its own copy, so the request taken below is still named "one".
    first.setFileName("changed after the push");
    CFrameMsg empty;
    empty.setOpAction(CFileIORequestQueue::kIsEmpty);
    EXPECT_EQ(q.processMsg(empty), kIOCSuccess);
    bool isEmpty = true;
    empty.getParamVal1(isEmpty);
    EXPECT_FALSE(isEmpty);
    EXPECT_EQ(q.processMsg(take), kIOCSuccess);
    take.getParamVal1(taken);
    EXPECT_TRUE(taken);
    // Requests come out in the order they were pushed.
    EXPECT_EQ(into.getFileName(), "one");

    testing::internal::CaptureStdout();
    CFrameMsg noData;
    noData.setOpAction(CFileIORequestQueue::kTakeRequest);
    // With nowhere to put the request the take fails, and it must not use up the waiting one. The
    // size check at the end still finds "two".
    EXPECT_EQ(q.processMsg(noData), kIOCFail);
    CFrameMsg other;
    other.setOpAction(3);
    EXPECT_EQ(q.processMsg(other), kIOCOpTypeNotSupported);
    CFrameMsg notCustom;
    notCustom.setOperationType(kIOCOpTypeUserSave);
    EXPECT_EQ(q.processMsg(notCustom), kIOCOpTypeNotSupported);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(q.size(), 1u);

    // Through the resource manager: suite 2's queue, then suite 1's.
    queue(0)->push(first);
    queue(1)->push(second);
    CFrameMsg viaMgr;
    viaMgr.setOpAction(1);
    viaMgr.setCPIFileData(&into);
    EXPECT_EQ(mMgr->processMsg(viaMgr), kIOCSuccess);
    EXPECT_EQ(into.getFileName(), "two");
    EXPECT_EQ(mMgr->processMsg(viaMgr), kIOCSuccess);
    EXPECT_EQ(into.getFileName(), "changed after the push");
    // Both queues are empty by now, so the manager answers like a single queue: success, but
    // nothing taken.
    EXPECT_EQ(mMgr->processMsg(viaMgr), kIOCSuccess);
    viaMgr.getParamVal1(taken);
    EXPECT_FALSE(taken);
}

// The file task's idle pass sends no dequeue while this says nothing is
// queued: it must stay true until the last request of every queue is gone.
TEST_F(RouterFileIO, AQueuedRequestIsSeenUntilTheLastOneIsTaken) {
    // Covers all queues at once, so it relies on SetUp having emptied both suites' queues.
    EXPECT_FALSE(CFileIORequestQueue::anyQueued());
    CPIFileData r = request(1, kFileTypeEmem, true);
    queue(0)->push(r);
    queue(1)->push(r);
    queue(1)->push(r);
    EXPECT_TRUE(CFileIORequestQueue::anyQueued());
    // Three requests were pushed; taking this one leaves two in queue 1, so the next check must
    // still be true.
    EXPECT_EQ(drain(0).size(), 1u);
    EXPECT_TRUE(CFileIORequestQueue::anyQueued());
    {
        // A queue destroyed with a request inside has to take it off the count, otherwise the
        // check after the flush would stay true.
        CFileIORequestQueue alone;
        alone.push(r);
    }  // one going with its queue counts as gone
    CPIFileData into(kCpl2Load);
    EXPECT_TRUE(queue(1)->getMsgFromQueue(into));
    EXPECT_TRUE(CFileIORequestQueue::anyQueued());
    // One request is left here, and flushing must count it off just as taking it does.
    queue(1)->flushQueue();
    EXPECT_FALSE(CFileIORequestQueue::anyQueued());
    queue(0)->push(r);
    CFrameMsg take;
    take.setOpAction(CFileIORequestQueue::kTakeRequest);
    take.setCPIFileData(&into);
    // The same bookkeeping is checked for a request taken by frame message instead of by a direct
    // call.
    EXPECT_EQ(queue(0)->processMsg(take), kIOCSuccess);
    EXPECT_FALSE(CFileIORequestQueue::anyQueued());
}

}  // namespace

}  // namespace cpl_suite_router_file_io_test
