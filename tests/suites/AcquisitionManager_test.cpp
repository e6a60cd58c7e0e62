/*
 * Exercises how suites acquire and release physical resources such as M/E slots, background
 * generators, DPM channels and source machines. A change is made by a direct call, a panel event
 * or the console menu, and is then read back from the map's list, the suite's status and the
 * logical M/Es, which must agree. Panel events carry the control point of an earlier connection,
 * which decides the suite they act for. Several tests hold the resource mutex on a second thread
 * to show what happens when it is busy. Others save the assignments, undo them and load them
 * again.
 */
#include "suites/AcquisitionManager.h"

#include <gtest/gtest.h>

#include <string>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamList.h"
#include "config/SystemConfig.h"
#include "core/CoreTestFrame.h"
#include "core/ScriptedMenu.h"
#include "features/me/FrFeatureME.h"
#include "fileops/xml/FileHeaderInfoXML.h"
#include "fileops/xml/FileTypes.h"
#include "fileops/xml/XmlNode.h"
#include "frame/api/DDRControl/physicaldevice/PhysicalSrcMachine.h"
#include "panellink/CpiEventData.h"
#include "panellink/ListItemsA.h"
#include "runtime/ReportTestDisk.h"
#include "suites/BkgdGenAcquisitionMap.h"
#include "suites/FrFeatureSuiteState.h"
#include "suites/FrFeatureSysState.h"
#include "suites/MEAcquisitionMap.h"
#include "suites/PermissionPool.h"
#include "system/ResourceAcquisitions.h"
#include "system/SysContainer.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace acquisition_manager_test {

namespace {

// The frame's own address: node 0, suite 1 surface A unless changed.
const unsigned long kIp = 0x7F000001;

unsigned long meDevice(eLogicalMEId logical) {
    return CPhysicalME::logicalMEDevice(logical).getID();
}

// Slots count from 0 here, so the slot number is cast directly to ePhysicalMEId.
unsigned long slotDevice(int slot) {
    return CDeviceID(static_cast<ePhysicalMEId>(slot)).getID();
}

// Writes the low 32 bits of each value as four bytes, highest first, which is how the events carry
// device ids. 0x02000001 becomes 02 00 00 01.
std::string bigEndian(std::initializer_list<unsigned long> values) {
    std::string out;
    for (unsigned long v : values)
        for (int shift = 24; shift >= 0; shift -= 8)
            out += static_cast<char>((v >> shift) & 0xFF);
    return out;
}

// What the system state shows of suite 1's DPM pools.
void expectShownShares(CFrFeatureSysState& state, unsigned short iDPMs, unsigned short eDPMs) {
    EXPECT_EQ(state.getAcquiredIDPMCount(kSuite1), iDPMs);
    EXPECT_EQ(state.getAcquiredEDPMCount(kSuite1), eDPMs);
    // The TE count covers both pools together: shares of 10 and 6 must show as 16.
    EXPECT_EQ(state.getAcquiredTECount(kSuite1), iDPMs + eDPMs);
}

}  // namespace

// Fixture for the tests below. It keeps the M/E map and the manager at hand and supplies helpers
// to connect a panel, send it events and read back a slot.
class Acquisitions : public CoreFrameTest {
protected:
    void SetUp() override {
        // The list records are registered ahead of the base set-up, and the instances are fetched
        // after it. A failed assertion here keeps the test body from running.
        registerAcquisitionListRecords();
        CoreFrameTest::SetUp();
        mMap = CMEAcquisitionMap::getInstance();
        mAcq = CAcquisitionManager::getInstance();
        ASSERT_NE(mMap, nullptr);
        ASSERT_NE(mAcq, nullptr);
    }

    // Returns the control point id that the tests put into their events. The panel event test
    // checks that it belongs to kSuite1.
    short connect() {
        SuiteIDType suite = suiteOf(-5);
        return mMgr->connectionRequest(kIp, suite, "Panel");
    }

    // Runs the event as the chain would; the printed text.
    std::string send(unsigned short eid, short cpid, const std::string& bytes, bool& ok) {
        // The event goes straight to the manager's handleEvent, addressed to its own device. Its
        // result is returned through ok, since the return value is the captured output. A test
        // must not capture stdout itself around this call, as googletest allows one capture at a
        // time.
        CpiEventData e(eid, mAcq->getDevice().getID());
        e.setControlPointID(cpid);
        e.setExtraData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        testing::internal::CaptureStdout();
        ok = mAcq->handleEvent(e);
        return testing::internal::GetCapturedStdout();
    }

    // Takes a suite index from 0, so status(0) is the status of kSuite1.
    short status(int suite) {
        return mMgr->getSuiteState(suiteOf(suite))->getSuiteAssignEventStatus();
    }

    // The acquisition list item of a slot: suite and logical device.
    std::pair<unsigned long, unsigned long> listed(int slot) {
        CParamList* list = mMap->getAcquistionList(kAcqListSelector1);
        for (CListItem* item = list->getFirst(); item; item = list->getNext(item)) {
            auto* assign = static_cast<CListItemSuiteAssign*>(item);
            // For a held slot the state is the suite index, 0 for suite 1 and 1 for suite 2. A
            // free slot shows 3 and one that may not be acquired shows 4, both with 0xFFFFFFFF as
            // the logical device.
            if (assign->getPhysicalDID() == slotDevice(slot))
                return {assign->getState(), assign->getLogicalDID()};
        }
        // No expected pair has state 99, so a slot missing from the list fails the comparison.
        return {99, 0};
    }

    CMEAcquisitionMap* mMap = nullptr;
    CAcquisitionManager* mAcq = nullptr;
};

// The other tests build on this start state: suite 1 holds slots 0 to 4 and both generators, while
// slots 5 to 8 are free.
TEST_F(Acquisitions, StartUpGivesSuiteOneItsDefaultMEsAndGenerators) {
    const struct {
        int slot;
        eLogicalMEId logical;
    } defaults[] = {
        {0, kLogicalME1}, {1, kLogicalME2}, {2, kLogicalME3}, {3, kLogicalME4}, {4, kLogicalMEPGM}};
    for (const auto& d : defaults) {
        SCOPED_TRACE(d.slot);
        // Both outputs start with values that differ from the expected ones, so the map has to
        // fill them in.
        eLogicalMEId logical = kLogicalMENone;
        SuiteIDType suite = kSystemSuite;
        ASSERT_TRUE(
            mMap->getAcquiredLogicalMEID(static_cast<ePhysicalMEId>(d.slot), logical, suite));
        EXPECT_EQ(logical, d.logical);
        EXPECT_EQ(suite, kSuite1);
        EXPECT_EQ(listed(d.slot), std::make_pair(0ul, meDevice(d.logical)));
        // The logical M/E heard of it and runs on the slot.
        CFrFeatureME* me = mMgr->getAcquisitions().getLogicalME(d.logical, kSuite1);
        ASSERT_NE(me, nullptr);
        EXPECT_EQ(me->getPhyMEIdAcquired(), d.slot);
        // The lookup must work in both directions: from logical M/E to slot above, and from slot
        // back to the same object here.
        EXPECT_EQ(mMgr->getAcquisitions().getLogicalME(static_cast<ePhysicalMEId>(d.slot)), me);
    }
    for (int slot = 5; slot < 9; ++slot) {
        eLogicalMEId logical;
        SuiteIDType suite;
        EXPECT_FALSE(
            mMap->getAcquiredLogicalMEID(static_cast<ePhysicalMEId>(slot), logical, suite));
        EXPECT_EQ(listed(slot), std::make_pair(3ul, 0xFFFFFFFFul));
        // An empty slot is acquired as nothing, though its hardware keeps
        // its incarnation (board presence is still reported for it).
        EXPECT_FALSE(mMgr->getAcquisitions().isAcquiredAsME(static_cast<ePhysicalMEId>(slot)));
        EXPECT_FALSE(mMgr->getAcquisitions().isAcquiredAsEDPM(static_cast<ePhysicalMEId>(slot)));
        EXPECT_EQ(mMgr->getAcquisitions().getMeIncarnation(static_cast<ePhysicalMEId>(slot)),
                  kFullME);
    }
    EXPECT_TRUE(mMgr->getAcquisitions().isAcquiredAsME(kPhysicalMEId_MEA1));
    EXPECT_EQ(mMap->getPhysicalME(kPhysicalMEId_ME91)->getMeIncarnation(), kME90HW);
    // The count of free logical M/Es is per suite.
    EXPECT_EQ(mMap->getFirstUnassignedLogicalDeviceID(kAcqListSelector1, kSuite2),
              meDevice(kLogicalME1));
    // Suite 2 holds nothing yet, so its first free logical M/E is ME1. Suite 1 has placed all
    // five, which is reported as 0xFFFFFFFF.
    EXPECT_EQ(mMap->getFirstUnassignedLogicalDeviceID(kAcqListSelector1, kSuite1), 0xFFFFFFFFul);

    CBkgdGenAcquisitionMap* gens = CBkgdGenAcquisitionMap::getInstance();
    for (BkgdGenIDType g : {kBkgdGen1, kBkgdGen2}) {
        BkgdGenIDType logical = kBkgdGenMapDevice;
        SuiteIDType suite = kSystemSuite;
        ASSERT_TRUE(gens->getAcquiredLogicalBkgdGenID(g, logical, suite));
        EXPECT_EQ(logical, g);
        EXPECT_EQ(suite, kSuite1);
        // Besides the entry in the map, a generator object must be reachable under its id.
        EXPECT_NE(mMgr->getAcquisitions().hcGetBkgdGen(g), nullptr);
    }
}

TEST_F(Acquisitions, MapRulesRefuseTakenSlotsAndTheExternalDPMOnTheCentreSlot) {
    // The calls go through the base class, the interface that the other acquisition maps share.
    CAcquisitionMap& map = *mMap;
    const CDeviceID me3(meDevice(kLogicalME3));
    const CDeviceID edpm(meDevice(kLogicalMEeDPM));
    // Held already, unknown, or a logical M/E the suite has elsewhere.
    EXPECT_FALSE(map.acquireResource(me3, kSuite2, CDeviceID(slotDevice(0))));
    EXPECT_FALSE(map.acquireResource(me3, kSuite2, CDeviceID(0x12345678ul)));
    // Slot 5 is free, but suite 1 already has ME3 on slot 2. Suite 2 may take its own ME3 there,
    // as the acquisition after these refusals shows.
    EXPECT_FALSE(map.acquireResource(me3, kSuite1, CDeviceID(slotDevice(5))));
    EXPECT_FALSE(map.acquireResource(edpm, kSuite1, CDeviceID(slotDevice(4))));
    EXPECT_TRUE(map.acquireResource(me3, kSuite2, CDeviceID(slotDevice(5))));
    EXPECT_EQ(listed(5), std::make_pair(1ul, me3.getID()));
    // One suite at a time holds the external DPM.
    EXPECT_TRUE(map.acquireResource(edpm, kSuite1, CDeviceID(slotDevice(6))));
    EXPECT_TRUE(mMgr->getAcquisitions().isEDPMAcquired(kSuite1));
    // Slot 7 is free, so the refusal comes from suite 1 holding the external DPM on slot 6.
    EXPECT_FALSE(map.acquireResource(edpm, kSuite2, CDeviceID(slotDevice(7))));
    EXPECT_TRUE(mMgr->getAcquisitions().isAcquiredAsEDPM(kPhysicalMEId_MEC2));
    // Releasing needs the holder; the logical argument is not consulted.
    EXPECT_FALSE(map.releaseResource(edpm, kSuite2, CDeviceID(slotDevice(6))));
    EXPECT_TRUE(map.releaseResource(me3, kSuite1, CDeviceID(slotDevice(6))));
    EXPECT_FALSE(mMgr->getAcquisitions().isEDPMAcquired(kSuite1));
    // Not acquirable: released with notice, then never taken.
    EXPECT_TRUE(map.setAcquirability(CDeviceID(slotDevice(5)), false));
    EXPECT_EQ(listed(5), std::make_pair(4ul, 0xFFFFFFFFul));
    EXPECT_EQ(mMgr->getAcquisitions().getPhyMEIdAcquired(kLogicalME3, kSuite2), -1);
    EXPECT_FALSE(map.acquireResource(me3, kSuite2, CDeviceID(slotDevice(5))));
    // Allowing acquisition again leaves the slot free (state 3). Suite 2, which held it before,
    // does not get it back by itself.
    EXPECT_TRUE(map.setAcquirability(CDeviceID(slotDevice(5)), true));
    EXPECT_EQ(listed(5), std::make_pair(3ul, 0xFFFFFFFFul));
    // Selectors 3 and -1 lie outside the known groups and must be refused, not used as an index.
    EXPECT_FALSE(map.acquireAllInGroup(kSuite2, static_cast<eAcqisitionListSelector>(3)));
    EXPECT_FALSE(map.releaseAllInGroup(kSuite2, static_cast<eAcqisitionListSelector>(-1)));
    EXPECT_EQ(CAcquisitionMap::getSuiteName(static_cast<SuiteIDType>(2)), "Unknown Suite(2)");
}

// Event 1201 releases the logical device in its payload, and 1200 assigns a logical device to the
// physical one that follows it. With an empty payload, 1203 releases and 1204 acquires all for the
// sender's suite. Each outcome is left in the suite's status.
TEST_F(Acquisitions, PanelEventsAssignAndReleaseAndReportTheirStatus) {
    const short cpid = connect();
    ASSERT_GT(cpid, 0);
    ASSERT_EQ(mMgr->getSuiteID(cpid), kSuite1);
    bool ok = false;
    // ME1 is held on ME-A1: released, then assigned to ME-C1.
    send(1201, cpid, bigEndian({meDevice(kLogicalME1)}), ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(status(0), kSuiteReleaseResourceDone);
    EXPECT_EQ(listed(0), std::make_pair(3ul, 0xFFFFFFFFul));
    send(1200, cpid, bigEndian({meDevice(kLogicalME1), slotDevice(5)}), ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(status(0), kSuiteAssignResourceDone);
    EXPECT_EQ(listed(5), std::make_pair(0ul, meDevice(kLogicalME1)));
    EXPECT_EQ(mMgr->getAcquisitions().getPhyMEIdAcquired(kLogicalME1, kSuite1), 5);
    // A changed assignment marks the saved state as out of date.
    EXPECT_TRUE(mAcq->isNVDirty());
    // Without a physical device nothing is assigned.
    send(1200, cpid, bigEndian({meDevice(kLogicalME2)}), ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(status(0), kSuiteAssignResourceFailed);
    // Release all, then acquire all: a failure of release all keeps its
    // own status value.
    send(1203, cpid, "", ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(status(0), kSuiteReleaseAllDone);
    // The first release all left nothing to give back, so the same event now fails.
    send(1203, cpid, "", ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(status(0), kSuiteReleaseAllFailed);
    send(1204, cpid, "", ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(status(0), kSuiteAcquireAllDone);
    // ME1 was on slot 5 before the release. Acquiring all does not bring that back but puts ME1 on
    // slot 0.
    EXPECT_EQ(listed(0), std::make_pair(0ul, meDevice(kLogicalME1)));
    const std::string unsupported = send(1202, cpid, "", ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(unsupported,
              "ERROR:CAcquisitionManager::enjoyEvent() called with unsupported EID=1202\n");
}

// A device id needs four bytes. With none or three, the event must fail before it changes an
// assignment, and with the status that belongs to its own kind.
TEST_F(Acquisitions, ShortEventPayloadsAreRefusedWithTheirFailureStatus) {
    const short cpid = connect();
    const struct {
        unsigned short eid;
        std::string bytes;
        short status;
    } cases[] = {
        {1200, "", kSuiteAssignResourceFailed},
        {1200, std::string("\0\0\1", 3), kSuiteAssignResourceFailed},
        {1201, "", kSuiteReleaseResourceFailed},
        {1201, std::string("\2\0\0", 3), kSuiteReleaseResourceFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.eid << " with " << c.bytes.size() << " bytes");
        // Clears the status left by the case before, which could otherwise pass for this one's
        // result.
        mMgr->getSuiteState(kSuite1)->setSuiteAssignEventStatus(kSuiteAssignStatusNone);
        bool ok = true;
        const std::string printed = send(c.eid, cpid, c.bytes, ok);
        EXPECT_FALSE(ok);
        EXPECT_NE(printed.find("has no logical device"), std::string::npos);
        EXPECT_EQ(status(0), c.status);
        EXPECT_EQ(listed(0), std::make_pair(0ul, meDevice(kLogicalME1)));
    }
    // The pool sizes take a 16-bit value.
    for (unsigned short eid : {1205, 1213}) {
        SCOPED_TRACE(eid);
        // Pool sizes are addressed to another component than the assignments, so the event enters
        // through mMgr and not through mAcq.
        CpiEventData e(eid, CDeviceID(static_cast<eSystemComponents>(7), suiteOf(0),
                                      static_cast<eCopySwapObjID>(0))
                                .getID());
        e.setControlPointID(cpid);
        const unsigned char one = 1;
        e.setExtraData(&one, 1);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(mMgr->handleEvent(e));
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "ERROR:CSysResourceMgr::enjoyEvent() pool size has no value\n");
    }
}

TEST_F(Acquisitions, PoolSizeEventsSetTheSendersShare) {
    const short cpid = connect();
    CPermissionDPMPools& pools = mMgr->getAcquisitions().getDPMPools();
    // No channels are shared out at start-up. The capacity appears with the allocation that
    // follows.
    EXPECT_EQ(pools.getCapacity(), 0);
    // The first HAL field shares the installed channels out, once.
    mMgr->getAcquisitions().allocatePooledResourcesOnce();
    EXPECT_EQ(pools.getCapacity(), CSystemConfig::kInstalledIDPMs);
    // Event 1205 sets the sender's internal share and 1213 its external one. Suite 1 gets its 10,
    // but of the 9 asked for next it gets 6, because no more channels are free.
    for (const auto& [eid, size] : {std::pair{1205, 10}, std::pair{1213, 9}}) {
        CpiEventData e(
            static_cast<unsigned short>(eid),
            CDeviceID(static_cast<eSystemComponents>(7), suiteOf(0), static_cast<eCopySwapObjID>(0))
                .getID());
        e.setControlPointID(cpid);
        // The size is sent as 16 bits, high byte first.
        const unsigned char bytes[2] = {0, static_cast<unsigned char>(size)};
        e.setExtraData(bytes, 2);
        EXPECT_TRUE(mMgr->handleEvent(e));
    }
    EXPECT_EQ(pools.getIDPMsAcquired(kSuite1), 10);
    EXPECT_EQ(pools.getEDPMsAcquired(kSuite1), 6);
    EXPECT_EQ(pools.getFree(), 0);
    expectShownShares(*mMgr->getSysStateFeature(), 10, 6);
    EXPECT_TRUE(mMgr->getAcquisitions().isNVDirty());
    EXPECT_FALSE(mMgr->getAcquisitions().isNVDirty() && pools.NVReadIsNVDirtyAndClear());
}

// Moves ME3 from suite 1 to suite 2 and gives suite 2 a pool share of 5, then checks that loading
// brings back both.
TEST_F(Acquisitions, SuiteAssignmentsSurviveASaveAndLoad) {
    const CDeviceID me3(meDevice(kLogicalME3));
    ASSERT_TRUE(mAcq->releaseResource(me3, kSuite1));
    ASSERT_TRUE(mAcq->acquireResource(me3, kSuite2, CDeviceID(slotDevice(7))));
    mMgr->getAcquisitions().allocatePooledResources();
    mMgr->getAcquisitions().setTEPoolSize(kSuite2, 5);

    // Through a file, as the file operations keep it.
    ReportTestDisk disk;
    const std::string path = "C:\\V_FRAME\\boot1\\SuitAsgn.nva";
    {
        // The block ends the life of the written document, so what is loaded later can come only
        // from the file.
        CXmlDoc doc;
        FileHeaderInfoXML header(kFileTypeSuiteProfile, doc, true);
        mMgr->getAcquisitions().saveSuiteAssignNV(header.getRootNode());
        ASSERT_TRUE(header.writeFile(path));
    }
    CXmlDoc doc;
    FileHeaderInfoXML header(path.c_str(), doc, true);
    XMLNode& root = header.getRootNode();
    ASSERT_FALSE(root.isEmpty());
    root.extractFileNamespace();

    // Undo both, then load the saved file.
    ASSERT_TRUE(mAcq->releaseResource(me3, kSuite2));
    // ME3 goes back to slot 2 for suite 1, so the load has two things to do: give slot 7 to suite
    // 2 and free slot 2 again.
    ASSERT_TRUE(mAcq->acquireResource(me3, kSuite1, CDeviceID(slotDevice(2))));
    mMgr->getAcquisitions().setTEPoolSize(kSuite2, 0);
    mMgr->getAcquisitions().loadSuiteAssignNV(root);

    EXPECT_EQ(listed(7), std::make_pair(1ul, me3.getID()));
    EXPECT_EQ(listed(2), std::make_pair(3ul, 0xFFFFFFFFul));
    EXPECT_EQ(mMgr->getAcquisitions().getPhyMEIdAcquired(kLogicalME3, kSuite2), 7);
    EXPECT_EQ(mMgr->getAcquisitions().getPhyMEIdAcquired(kLogicalME3, kSuite1), -1);
    EXPECT_EQ(listed(0), std::make_pair(0ul, meDevice(kLogicalME1)));
    EXPECT_EQ(mMgr->getAcquisitions().getDPMPools().getIDPMsAcquired(kSuite2), 5);
    // The changes made before the load had set the mark. State that matches the file needs no
    // saving, so loading clears it.
    EXPECT_FALSE(mAcq->isNVDirty());
}

// Custom action 15 succeeds either way: with the resource mutex busy past
// its bound the outputs stay held, otherwise both suites give theirs back.
TEST_F(Acquisitions, ReleasingAllGPIOutputsAnswersTrueAndReleasesOnlyWhenTheMutexIsFree) {
    const CDeviceID output0(static_cast<eGPIOutType>(0), static_cast<eEMemLevel>(0));
    const unsigned long kNone = 0xFFFFFFFFul;
    ASSERT_NE(mAcq->getResourceDeviceID(output0, kSuite1), kNone);
    // One event tells the test that the mutex is taken, the other tells the holder to let it go.
    // The order of steps thus does not depend on sleeping.
    CSignalingEvent held;
    CSignalingEvent done;
    // The default 60 ms is too short on a loaded machine: the holder must
    // keep the mutex until the checks are done.
    held.setTimeout(30000);
    done.setTimeout(30000);
    std::thread holder([&] {
        mAcq->getResourceMutex(~0ul);
        held.opIsComplete();
        done.blockUntilComplete();
        mAcq->releaseResourceMutex();
    });
    // Without this wait the release below could run before the thread has the mutex, and the
    // outputs would be given back.
    ASSERT_TRUE(held.blockUntilComplete());
    EXPECT_TRUE(mMgr->getAcquisitions().releaseAllGPIOutputs());
    // The answer above was true although nothing was released, so the state has to be checked as
    // well as the return value.
    EXPECT_NE(mAcq->getResourceDeviceID(output0, kSuite1), kNone);
    // An event whose mutex stays busy past the bound fails without a status.
    const short cpid = connect();
    mMgr->getSuiteState(kSuite1)->setSuiteAssignEventStatus(kSuiteAssignStatusNone);
    bool ok = true;
    send(1201, cpid, bigEndian({meDevice(kLogicalME1)}), ok);
    EXPECT_FALSE(ok);
    // A refused payload leaves a failure status, but an event that never gets the mutex leaves the
    // status untouched.
    EXPECT_EQ(status(0), kSuiteAssignStatusNone);
    // Must come before the join, as the holder waits for this signal before it gives the mutex
    // back.
    done.opIsComplete();
    holder.join();

    EXPECT_TRUE(mMgr->getAcquisitions().releaseAllGPIOutputs());
    EXPECT_EQ(mAcq->getResourceDeviceID(output0, kSuite1), kNone);
    // Nothing left to release: still a success.
    EXPECT_TRUE(mMgr->getAcquisitions().releaseAllGPIOutputs());
}

TEST_F(Acquisitions, APanelEventWaitsForAFieldThatHoldsTheResourceMutexLong) {
    const short cpid = connect();
    ASSERT_GT(cpid, 0);
    CSignalingEvent held;
    held.setTimeout(30000);
    // Written by the field thread and read by the test thread without a lock, hence atomic.
    std::atomic<bool> released{false};
    // A field preempted while it holds the mutex: well over one field.
    std::thread field([&] {
        mAcq->getResourceMutex(~0ul);
        held.opIsComplete();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // Set while the mutex is still held, so whoever gets the mutex next is sure to find it
        // true.
        released = true;
        mAcq->releaseResourceMutex();
    });
    ASSERT_TRUE(held.blockUntilComplete());
    bool ok = false;
    const std::string printed = send(1201, cpid, bigEndian({meDevice(kLogicalME1)}), ok);
    // Checked before the join on purpose. After the join it would be true even if the event had
    // not waited for the mutex.
    EXPECT_TRUE(released);
    field.join();
    EXPECT_TRUE(ok) << printed;
    EXPECT_EQ(status(0), kSuiteReleaseResourceDone);
    EXPECT_EQ(listed(0), std::make_pair(3ul, 0xFFFFFFFFul));
}

TEST_F(Acquisitions, TheConsoleMenuAcquiresAndReleasesSlotsForTheTestSuite) {
    ScriptedMenu menu;
    // Suite 2 takes ME-C1 as its ME2, then gives it back.
    menu.mReplies = {"A", "6", "2", "B", "6", "R", "x"};
    testing::internal::CaptureStdout();
    EXPECT_TRUE(mMap->featureTests(&menu));
    const std::string printed = testing::internal::GetCapturedStdout();
    // Menu text collects in mOut, while the log of the acquisition goes to stdout, so the two are
    // searched separately.
    EXPECT_NE(menu.mOut.find("Select Test, Suite1:"), std::string::npos);
    EXPECT_NE(menu.mOut.find("Select Test, Suite2:"), std::string::npos);
    EXPECT_NE(menu.mOut.find(" [5] ME-CT Pres   "), std::string::npos) << menu.mOut;
    EXPECT_NE(printed.find("phyDID: a3000005, suite: Suite 2, LogicalDID: 2000001"),
              std::string::npos)
        << printed;
    EXPECT_EQ(listed(5), std::make_pair(3ul, 0xFFFFFFFFul));
}

// The console's acquisition runs under the resource mutex like the panels'
// ones: while a field keeps it past the bound, it changes nothing.
TEST_F(Acquisitions, TheConsoleMenuAcquiresOnlyUnderTheResourceMutex) {
    CSignalingEvent held;
    CSignalingEvent done;
    held.setTimeout(30000);
    done.setTimeout(30000);
    std::thread holder([&] {
        mAcq->getResourceMutex(~0ul);
        held.opIsComplete();
        done.blockUntilComplete();
        mAcq->releaseResourceMutex();
    });
    ASSERT_TRUE(held.blockUntilComplete());
    // Read while the mutex is held elsewhere, to compare the slot with after the menu has run.
    const auto before = listed(5);
    ScriptedMenu menu;
    // Suite 2 asks for ME-C1 as its ME2.
    menu.mReplies = {"A", "6", "2", "x"};
    testing::internal::CaptureStdout();
    EXPECT_TRUE(mMap->featureTests(&menu));
    const std::string printed = testing::internal::GetCapturedStdout();
    // The holder is released and joined before the checks, so the mutex is free when the menu runs
    // a second time.
    done.opIsComplete();
    holder.join();
    EXPECT_NE(printed.find("ERROR: CMEAcquisitionMap::testSlot() resource mutex timeout"),
              std::string::npos)
        << printed;
    EXPECT_EQ(listed(5), before);
    // Free again, the same choice takes the slot.
    menu.mReplies = {"A", "6", "2", "B", "6", "R", "x"};
    testing::internal::CaptureStdout();
    EXPECT_TRUE(mMap->featureTests(&menu));
    const std::string again = testing::internal::GetCapturedStdout();
    EXPECT_NE(again.find("phyDID: a3000005, suite: Suite 2, LogicalDID: 2000001"),
              std::string::npos)
        << again;
}

// A device id in the payload of 1203 or 1204 limits the event to the group that device belongs to.
// It names the group and does not select a single slot.
TEST_F(Acquisitions, GroupEventsTakeOnlyTheGroupOfTheirMember) {
    const short cpid = connect();
    bool ok = false;
    // ME-A2 names the M/E group: all five M/Es of suite 1 go, the
    // generators stay.
    send(1203, cpid, bigEndian({slotDevice(1)}), ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(status(0), kSuiteReleaseAllDone);
    for (int slot = 0; slot < 5; ++slot)
        EXPECT_EQ(listed(slot), std::make_pair(3ul, 0xFFFFFFFFul)) << slot;
    BkgdGenIDType logical;
    SuiteIDType suite;
    EXPECT_TRUE(CBkgdGenAcquisitionMap::getInstance()->getAcquiredLogicalBkgdGenID(kBkgdGen1,
                                                                                   logical, suite));
    // Acquiring the group hands out the logical M/Es in slot order.
    send(1204, cpid, bigEndian({slotDevice(8)}), ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(status(0), kSuiteAcquireAllDone);
    EXPECT_EQ(listed(0), std::make_pair(0ul, meDevice(kLogicalME1)));
    EXPECT_EQ(listed(3), std::make_pair(0ul, meDevice(kLogicalME4)));
    EXPECT_EQ(listed(4), std::make_pair(0ul, meDevice(kLogicalMEPGM)));
    // Suite 1's five logical M/Es are placed after slot 4, so slot 5 stays free.
    EXPECT_EQ(listed(5), std::make_pair(3ul, 0xFFFFFFFFul));
    // A device no map holds.
    send(1204, cpid, bigEndian({0x7F000000ul}), ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(status(0), kSuiteAcquireAllFailed);
}

TEST_F(Acquisitions, ASectionWithoutMapsLeavesTheAcquisitionsAndClearsTheMark) {
    ASSERT_TRUE(mAcq->releaseResource(CDeviceID(meDevice(kLogicalME2)), kSuite1));
    ASSERT_TRUE(mAcq->isNVDirty());
    CXmlDoc doc;
    FileHeaderInfoXML header(kFileTypeSuiteProfile, doc, true);
    // The section has the manager's name and version but no map inside, so there is nothing to
    // apply from it.
    SectionHeaderXML section(header.getRootNode(), "SuiteAcquisitionState", "1");
    header.getRootNode() << section;
    header.getRootNode() >> *mAcq;
    EXPECT_FALSE(mAcq->isNVDirty());
    // Slot 1 stays released and slot 0 stays held: reading the empty section neither restores the
    // defaults nor frees what is held.
    EXPECT_EQ(listed(1), std::make_pair(3ul, 0xFFFFFFFFul));
    EXPECT_EQ(listed(0), std::make_pair(0ul, meDevice(kLogicalME1)));
}

// The maps of the subsystems built before the M/Es (source machines among
// them) reach the manager too: a panel's release and assign find the
// machine, and the suite-assignment file brings its holder back.
TEST_F(Acquisitions, AMachineAcquisitionSurvivesASaveAndLoad) {
    const CDeviceID logical = CPhysicalSrcMachine::logicalDID(1);
    const CDeviceID physical = CPhysicalSrcMachine::physicalDID(1);
    ASSERT_TRUE(mAcq->releaseResource(logical, kSuite1));
    ASSERT_TRUE(mAcq->acquireResource(logical, kSuite2, physical));

    CXmlDoc saved;
    // The saved tree is loaded straight from memory here, without going through a file.
    FileHeaderInfoXML out(kFileTypeSuiteProfile, saved, true);
    mMgr->getAcquisitions().saveSuiteAssignNV(out.getRootNode());
    ASSERT_TRUE(mAcq->releaseResource(logical, kSuite2));
    ASSERT_TRUE(mAcq->acquireResource(logical, kSuite1, physical));
    mMgr->getAcquisitions().loadSuiteAssignNV(out.getRootNode());

    CDeviceID holder;
    // Preset to the suite that holds the machine before the load, so kSuite2 can come only from
    // the lookup.
    SuiteIDType suite = kSuite1;
    ASSERT_TRUE(mAcq->getLogicalDeviceID(physical, holder, suite));
    EXPECT_EQ(suite, kSuite2);
    EXPECT_EQ(holder.getID(), logical.getID());
    // Suite 1 took the machine back before the load, so the load must also have removed that
    // holder.
    EXPECT_EQ(mAcq->getResourceDeviceID(logical, kSuite1), 0xFFFFFFFFul);
}

// An acquired DVE changes what the outputs show: the output map is marked,
// by the device or by its kind; a release or a stray suite marks nothing.
TEST_F(Acquisitions, AnAcquiredDveMarksTheOutputMapChanged) {
    CResourceAcquisitions& acquisitions = mMgr->getAcquisitions();
    const CDeviceID dve(static_cast<eDveDeviceType>(0), static_cast<eEMemLevel>(0));
    // The notice comes in two forms, one with a device id and one with the kind kDIDDve. Both are
    // tried with a release and with an acquisition.
    const struct {
        const char* what;
        std::function<void()> notify;
        bool marked;
    } cases[] = {
        {"device released", [&] { acquisitions.acquisitionChangeNotify(dve, kSuite1, false); },
         false},
        {"device acquired", [&] { acquisitions.acquisitionChangeNotify(dve, kSuite2, true); },
         true},
        {"kind released", [&] { acquisitions.acquisitionChangeNotify(kDIDDve, kSuite1, false); },
         false},
        {"kind acquired", [&] { acquisitions.acquisitionChangeNotify(kDIDDve, kSuite1, true); },
         true},
        {"kind, no suite",
         [&] { acquisitions.acquisitionChangeNotify(kDIDDve, kSystemSuite, true); }, false},
    };
    for (const auto& c : cases) {
        // Drops a mark left by the set-up or by the case before. The same call after the notice
        // then reports what this case did.
        mMgr->getAndClearOutputMapChanged();
        c.notify();
        EXPECT_EQ(mMgr->getAndClearOutputMapChanged(), c.marked) << c.what;
    }
}

}  // namespace acquisition_manager_test
