// A suite's logical image store on the link driven field by field: the
// cache list, the temporary IDs, keep and range moves that would overwrite,
// the job list's selection and the panel events' bounds.
#include "imagestore/LogicalImageStoreManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "ImageStoreLinkFixture.h"
#include "api/cpi/ObjMap.h"
#include "ids/PIDType.h"
#include "imagestore/ImageStoreCommandControl.h"
#include "imagestore/SSDPMJob.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "runtime/menutree.h"

namespace logical_image_store_manager_test {

using namespace image_store_link_fixture;

// Gives each test a CLogicalImageStoreManager for suite index 0 on top of the link. The tests
// change it directly, then call lastSuiteCommand to learn whether a change went on to the engine.
class LogicalImageStore : public ImageStoreLink {
protected:
    // The store is built and initialised before the simulated engine is opened, and TearDown
    // deletes it before the link goes.
    void SetUp() override {
        ImageStoreLink::SetUp();
        logical = new CLogicalImageStoreManager(nullptr, static_cast<SuiteIDType>(0));
        logical->init();
        openSimulated();
    }
    void TearDown() override {
        delete logical;
        ImageStoreLink::TearDown();
    }
    void cache(unsigned long id) {
        CImageMetadataItem item(kRefType1080, 60);
        item.setImageID(id);
        ASSERT_TRUE(logical->addImage(&item));
    }
    // The suite command the engine was last given, after the send passes.
    unsigned char lastSuiteCommand() {
        // Twice the hold-off gives a command that is still waiting time to be sent before the slot
        // is read.
        for (int i = 0; i < 2 * CImageStoreDPM::kSuiteHoldOff; ++i)
            field();
        return io->getSuiteCmd(0);
    }
    // Builds a panel event addressed to the manager. The size comes from the string, so payloads
    // keep zero bytes inside and at the end.
    static CpiEventData event(unsigned short eid, const std::string& data) {
        CpiEventData e(eid, CLogicalImageStoreManager::managerDID().getID());
        e.setExtraData(reinterpret_cast<const unsigned char*>(data.data()), data.size());
        return e;
    }
    CEssenceJob* jobAt(unsigned short index) {
        return static_cast<CEssenceJob*>(logical->getJobList().getItem(index));
    }

    CLogicalImageStoreManager* logical = nullptr;
};

TEST_F(LogicalImageStore, ProposedIDsStayWithinTheTemporaryRangeAndAFullRangeFailsAtOnce) {
    // The temporary IDs run from 9999 down to 9000. With 9999 and 9998 taken, 9997 is proposed.
    cache(9999);
    cache(9998);
    EXPECT_EQ(logical->newProposedImageId(), 9997u);
    // Asking again gives the same ID, since a proposal reserves nothing until an image is stored
    // under it.
    EXPECT_EQ(logical->newProposedImageId(), 9997u);
    // Fills the remaining 998 IDs, so all 1000 are in use; 0 then stands for no ID, and newImage
    // gives up.
    for (unsigned long id = 9000; id <= 9997; ++id)
        cache(id);
    EXPECT_EQ(logical->newProposedImageId(), 0u);
    CImageMetadataItem fresh(kRefType1080, 60);
    EXPECT_FALSE(logical->newImage(&fresh));
    // A freed temporary ID is found again wherever the candidate stands.
    ASSERT_TRUE(logical->removeImage(9500));
    EXPECT_EQ(logical->newProposedImageId(), 9500u);
}

TEST_F(LogicalImageStore, KeepAndRangeMoveOntoAStoredImageAreRefusedAndOverwriteNothing) {
    CImageMetadataItem recorded(kRefType1080, 60);
    // newImage picks the ID itself and writes it back into the item: 9999, the first temporary
    // one.
    ASSERT_TRUE(logical->newImage(&recorded));
    ASSERT_EQ(recorded.getImageID(), 9999u);
    cache(25);
    // keepImage finds its image by list item ID, not by image ID. Number 25 is stored already, so
    // both images must remain and no rename may reach the engine.
    EXPECT_FALSE(logical->keepImage(recorded.getItemID(), 25, "desc"));
    EXPECT_TRUE(logical->hasImage(25));
    EXPECT_TRUE(logical->hasImage(9999));
    EXPECT_NE(lastSuiteCommand(), IseHostDpRam::RenameImage);

    cache(10);
    cache(20);
    // The payload is two texts, source and target, each closed by a zero byte. The literals are
    // split because a zero escape followed by the digit 2 would read as one octal escape, and the
    // length 6 keeps the zeros. The unique_ptr gives enjoyEvent an object that a plain reference
    // can bind to.
    logical->enjoyEvent(*std::make_unique<CpiEventData>(event(1271, std::string("10\0"
                                                                                "20\0",
                                                                                6))));
    EXPECT_NE(lastSuiteCommand(), IseHostDpRam::RenameImage);
    EXPECT_TRUE(logical->hasImage(10));
    EXPECT_TRUE(logical->hasImage(20));

    // Onto a free image the keep goes ahead.
    EXPECT_TRUE(logical->keepImage(recorded.getItemID(), 26, ""));
    EXPECT_TRUE(logical->hasImage(26));
    EXPECT_FALSE(logical->hasImage(9999));
    EXPECT_EQ(lastSuiteCommand(), IseHostDpRam::RenameImage);
}

TEST_F(LogicalImageStore, RangeTextsWithoutTheirZeroBytesAreRefused) {
    cache(10);
    // The three bad payloads: one text with no zero, a second text left open, and a stray byte
    // after two complete texts.
    for (const std::string& data : {std::string("10-10", 5),
                                    std::string("10-10\0"
                                                "20-20",
                                                11),
                                    std::string("10-10\0"
                                                "20-20\0"
                                                "x",
                                                13)}) {
        SCOPED_TRACE(data.size());
        CpiEventData e = event(1271, data);
        logical->enjoyEvent(e);
        EXPECT_NE(lastSuiteCommand(), IseHostDpRam::RenameImage);
        CpiEventData x = event(1272, data);
        logical->enjoyEvent(x);
        EXPECT_NE(lastSuiteCommand(), IseHostDpRam::RenameImage);
    }
    // Six bytes for each text make 12. Image 10 exists and 20 is free, so the move goes ahead and
    // shows that the refusals above came from the payload's shape.
    CpiEventData whole = event(1271, std::string("10-10\0"
                                                 "20-20\0",
                                                 12));
    logical->enjoyEvent(whole);
    EXPECT_EQ(lastSuiteCommand(), IseHostDpRam::RenameImage);
}

TEST_F(LogicalImageStore, AThumbnailEventWithFourBytesIsIgnored) {
    cache(7);
    // The event needs eight bytes. These four hold 7, the cached image, high byte first, so a
    // valid image alone is not enough.
    CpiEventData e = event(151, std::string("\0\0\0\7", 4));
    logical->enjoyEvent(e);
    EXPECT_NE(lastSuiteCommand(), IseHostDpRam::SetThumbnail);
    CpiEventData whole = event(151, std::string("\0\0\0\7\0\0\0\1", 8));
    logical->enjoyEvent(whole);
    EXPECT_EQ(lastSuiteCommand(), IseHostDpRam::SetThumbnail);
}

TEST_F(LogicalImageStore, UpdatesFromTwoThreadsWhileAPanelWalksTheList) {
    for (unsigned long id = 1; id <= 50; ++id)
        cache(id);
    std::atomic<bool> stop{false};
    auto updater = [&](short length) {
        CImageMetadataItem item(kRefType1080, 60);
        for (int n = 0; n < 2000; ++n) {
            // Runs through images 1 to 50 and round again: n = 49 gives 50 and n = 50 gives 1. In
            // 2000 steps each image is updated 40 times.
            item.setImageID(1 + n % 50);
            item.setClipLength(length);
            logical->updateImage(&item);
        }
    };
    std::thread panel([&] {
        while (!stop) {
            // The lock spans a whole walk, so the item getNext steps from stays in the list. It is
            // let go after each walk, which gives the updaters their turn.
            CParamListLock hold(logical->getImageList());
            for (CListItem* i = logical->getImageList().getFirst(); i;
                 i = logical->getImageList().getNext(i))
                (void)static_cast<CImageMetadataItem*>(i)->getClipLength();
        }
    });
    std::thread fieldSide(updater, 10);
    std::thread managerSide(updater, 20);
    fieldSide.join();
    managerSide.join();
    // Stopping the panel after both updaters have ended keeps it walking through the whole run of
    // updates.
    stop = true;
    panel.join();
    CParamListLock hold(logical->getImageList());
    // Image 50 ends with the length of whichever thread wrote last; a third value would mean a
    // lost or mixed update.
    const short length = logical->getImage(50)->getClipLength();
    EXPECT_TRUE(length == 10 || length == 20);
}

TEST_F(LogicalImageStore, SelectionRefusesRecordJobsWithoutAChannelAndForeignPathsAndGoesOn) {
    // A job that selection must turn down. Beside the record job, two paths name another suite,
    // once in lower case, and two hold a .. step that climbs out of the folder.
    struct Case {
        CEssenceJob::Activity activity;
        const char* path;
    };
    // Channel 2 is not the suite's: its record job is refused.
    const Case refused[] = {{CEssenceJob::kChnRecord, ""},
                            {CEssenceJob::kChnLoad, "SUITE2/clips/a"},
                            {CEssenceJob::kChnLoad, "suite2/clips/a"},
                            {CEssenceJob::kChnLoad, "clips/../../etc"},
                            {CEssenceJob::kChnLoad, ".."}};
    for (const Case& c : refused) {
        CEssenceJob job;
        job.setActivity(c.activity);
        job.setImageID(12);
        job.setChannelID(2);
        job.setPath(c.path);
        job.setState(CEssenceJob::kStateCreated);
        logical->insertJob(job);
    }
    CEssenceJob good;
    good.setActivity(CEssenceJob::kChnLoad);
    good.setImageID(12);
    // A path may name the suite's own folder: suite index 0 goes with SUITE1.
    good.setPath("SUITE1/clips/still12");
    good.setState(CEssenceJob::kStateCreated);
    logical->insertJob(good);

    // One call passes over the five refused jobs, marking each, and goes on to the sixth, which it
    // accepts.
    logical->sendTopJob();
    for (unsigned short i = 0; i < 5; ++i)
        EXPECT_EQ(jobAt(i)->getState(), CEssenceJob::kStateBadRequest) << i;
    EXPECT_EQ(jobAt(5)->getState(), CEssenceJob::kStateAccepted);
    ASSERT_NE(manager->getJobManagerIF(static_cast<SuiteIDType>(0)), nullptr);
    EXPECT_TRUE(manager->getJobManagerIF(static_cast<SuiteIDType>(0))->isJobPending());
    EXPECT_EQ(manager->getJobManagerIF(static_cast<SuiteIDType>(0))->getJob().getPath(),
              "SUITE1/clips/still12");
    EXPECT_TRUE(
        CLogicalImageStoreManager::isJobPathAllowed(static_cast<SuiteIDType>(1), "SUITE2/a"));
    EXPECT_FALSE(
        CLogicalImageStoreManager::isJobPathAllowed(static_cast<SuiteIDType>(1), "SUITE1/a"));
    // Two dots inside a name are allowed; a step made of nothing but the two dots is what gets a
    // path refused.
    EXPECT_TRUE(CLogicalImageStoreManager::isJobPathAllowed(static_cast<SuiteIDType>(0), "a..b/c"));
}

TEST_F(LogicalImageStore, ALoadJobRunsToOKAndItsImageEntersTheCache) {
    CEssenceJob job;
    job.setActivity(CEssenceJob::kChnLoad);
    job.setImageID(12);
    job.setPath("clips/still12");
    logical->insertJob(job);
    // Started before the passes so that its thread is there to answer the report of the loaded
    // image.
    manager->startCacheMonitor();
    // A job that has left the list counts as undefined, so the loop reads no null pointer.
    auto state = [&] { return jobAt(0) ? jobAt(0)->getState() : CEssenceJob::kStateUndefined; };
    // Each round is one field of the link, then one pass of the manager. The bound of 2000 makes a
    // stuck job fail the test instead of hanging it.
    for (int i = 0; i < 2000 && state() != CEssenceJob::kStateOK; ++i) {
        field();
        manager->runPass();
    }
    EXPECT_EQ(state(), CEssenceJob::kStateOK);
    // The cache monitor's thread answers the engine's image report.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // This wait is bounded by time, not by rounds, because another thread does the work and may be
    // slow to run.
    while (!logical->hasImage(12) && std::chrono::steady_clock::now() < deadline) {
        field();
        manager->runPass();
        std::this_thread::yield();
    }
    EXPECT_TRUE(logical->hasImage(12));
    manager->stopCacheMonitor();
}

// Suites whose managers reach their channels' outputs through their object
// maps; channel 3's E-MEM output of each is a stand-in that notes what it is
// told. Suite 1's is made only by the tests that need it.
class LogicalImageStoreWithOutputs : public ImageStoreLink {
protected:
    // Answers whether the suite holds the channel from a flag that a test can change, and ignores
    // the updates.
    struct Channel : CLogicalImageStoreChannelIF {
        bool acquired = true;
        bool isPhysicalAcquired() const override { return acquired; }
        void updateOpenStatus(bool) override {}
        void updateRecordElements() override {}
        void updateLoadedImage(unsigned long) override {}
        void updateFreezeMode(unsigned long) override {}
        void updateClipList(const std::vector<std::string>&) override {}
        void insertNameIntoClipList(const std::string&) override {}
        void removeNamefromClipList(const std::string&) override {}
        void doFieldRateCalc() override {}
        void managerGone(const CLogicalImageStoreManagerIF*) override {}
    };
    struct Output : CAppObj {
        CParamState status{kPIDImageStoreOutputStatus, 0, 0, 4, "ImageStoreOutputStatus"};
        std::vector<std::string> heard;
        short answer = kCPLSetSuccess;
        short setAbs(CPISetData& msg) override {
            // The note is made before the answer is looked at, so a refused set shows up in heard
            // too.
            heard.push_back("status " + std::to_string(msg.getVal(static_cast<short>(0))) + " cp " +
                            std::to_string(msg.getControlPointID()));
            if (answer != kCPLSetSuccess)
                return answer;
            return status.setAbs(msg);
        }
        void enjoyEvent(CpiEventData& event) override {
            heard.push_back("event " + std::to_string(event.getEid()));
        }
    };
    // One suite with its object map, its channel and the output behind it. The manager is given
    // pointers to the map and the channel, so the destructor deletes it in its body, while those
    // members still exist.
    struct Suite {
        ObjMap map;
        Channel channel;
        Output output;
        CLogicalImageStoreManager* logical = nullptr;
        explicit Suite(SuiteIDType id) {
            logical = new CLogicalImageStoreManager(&map, id);
            logical->init();
            logical->setChannelPtr(3, &channel);
            // The output is entered twice under the same device ID: once to receive events, and
            // once with its status parameter to receive sets.
            const CDeviceID did(static_cast<eImageStoreChannelType>(3),
                                static_cast<eImageStoreOutputType>(1), static_cast<eEMemLevel>(0));
            map.regEventObjRef(did.getID(), &output);
            map.registerAppObjRef(did, &output.status, &output);
        }
        ~Suite() { delete logical; }
        CEssenceJob* jobAt(unsigned short index) {
            return static_cast<CEssenceJob*>(logical->getJobList().getItem(index));
        }
        void insert(CEssenceJob::Activity activity, int image, int channel, const char* path = "") {
            CEssenceJob job;
            job.setActivity(activity);
            job.setImageID(image);
            job.setChannelID(channel);
            job.setPath(path);
            job.setState(CEssenceJob::kStateCreated);
            logical->insertJob(job);
        }
        // The suite's Load job once it has run to OK, else null.
        CEssenceJob* loadDone() {
            // Walks until jobAt gives null. The first Load found settles the answer, so each suite
            // is given a single one.
            for (unsigned short n = 0; CEssenceJob* j = jobAt(n); ++n)
                if (j->getActivity() == CEssenceJob::kChnLoad)
                    return j->getState() == CEssenceJob::kStateOK ? j : nullptr;
            return nullptr;
        }
        // Whether the record job for the channel is seen OK.
        bool recordOK(int channel) {
            // Holds just while the finished job is in the list, so callers must look after every
            // pass.
            for (unsigned short n = 0; CEssenceJob* j = jobAt(n); ++n)
                if (j->getActivity() == CEssenceJob::kChnRecord && j->getChannelID() == channel &&
                    j->getState() == CEssenceJob::kStateOK)
                    return true;
            return false;
        }
    };
    void SetUp() override {
        ImageStoreLink::SetUp();
        suite0 = std::make_unique<Suite>(static_cast<SuiteIDType>(0));
        openSimulated();
    }
    void TearDown() override {
        suite1.reset();
        suite0.reset();
        ImageStoreLink::TearDown();
    }
    // Passes until every suite's Load has run, noting the record jobs for
    // channel 3 seen OK.
    void runUntilLoadsDone(bool recordSeenOK[2]) {
        Suite* suites[2] = {suite0.get(), suite1.get()};
        // Ends quietly after 6000 passes, so callers check loadDone themselves.
        for (int i = 0; i < 6000; ++i) {
            bool all = true;
            for (int s = 0; s < 2; ++s)
                if (suites[s]) {
                    // Once true it stays true, because a record job that ended OK leaves the list
                    // before its suite's Load is done.
                    recordSeenOK[s] = recordSeenOK[s] || suites[s]->recordOK(3);
                    all = all && suites[s]->loadDone() != nullptr;
                }
            if (all)
                return;
            field();
            manager->runPass();
        }
    }
    std::unique_ptr<Suite> suite0;
    std::unique_ptr<Suite> suite1;
};

// A record job puts its channel's output into E-E and ends there; the load
// behind it runs next. Record jobs for channels the suite lacks are refused,
// stay in the list, and selection passes over them from then on.
TEST_F(LogicalImageStoreWithOutputs, ARecordJobSetsItsChannelToEEAndTheLoadBehindItRuns) {
    Suite& s = *suite0;
    s.insert(CEssenceJob::kChnRecord, 40, 11);
    s.insert(CEssenceJob::kChnRecord, 40, 5);
    s.insert(CEssenceJob::kChnRecord, 40, 3);
    s.insert(CEssenceJob::kChnLoad, 12, 0, "clips/still12");
    bool recordSeenOK[2] = {false, false};
    // The job walk prints a line for each record job it considers, and the count below relies on
    // that text.
    testing::internal::CaptureStdout();
    runUntilLoadsDone(recordSeenOK);
    const std::string walked = testing::internal::GetCapturedStdout();
    CEssenceJob* load = s.loadDone();
    ASSERT_NE(load, nullptr);
    EXPECT_TRUE(recordSeenOK[0]);
    // One event, then one set of the status to 1 from control point 1: exactly these two, in this
    // order.
    EXPECT_EQ(s.output.heard, (std::vector<std::string>{"event 1267", "status 1 cp 1"}));
    EXPECT_EQ(s.output.status.hcGetVal(), 1);
    // One line per record job: a refused one is not walked again.
    size_t lines = 0;
    for (size_t at = walked.find("case CEssenceJob::kChnRecord:"); at != std::string::npos;
         at = walked.find("case CEssenceJob::kChnRecord:", at + 1))
        ++lines;
    EXPECT_EQ(lines, 3u) << walked;
    // The refused ones stay for the panel; the done one has left.
    ASSERT_NE(s.jobAt(0), nullptr);
    EXPECT_EQ(s.jobAt(0)->getState(), CEssenceJob::kStateBadRequest);
    ASSERT_NE(s.jobAt(1), nullptr);
    EXPECT_EQ(s.jobAt(1)->getState(), CEssenceJob::kStateBadRequest);
    // The Load was inserted fourth, at index 3, and moves up to 2 when the finished record job
    // leaves.
    EXPECT_EQ(s.jobAt(2), load);
    EXPECT_FALSE(manager->jobIsActive(static_cast<SuiteIDType>(0), 2));
    // The suite's input bus takes out only what it entered in the map.
    testing::internal::CaptureStdout();
    // Deleted by hand so that the text printed on the way out can be captured. Setting the pointer
    // to null turns the delete in the Suite destructor into a no-op.
    delete s.logical;
    s.logical = nullptr;
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(said.find("The object PID:"), std::string::npos) << said;
}

// Both suites select a record job for channel 3 on the same pass: each has
// its own slot, so both jobs end OK and both Loads behind them run.
TEST_F(LogicalImageStoreWithOutputs, BothSuitesRecordJobsForOneChannelEndAndTheirLoadsRun) {
    suite1 = std::make_unique<Suite>(static_cast<SuiteIDType>(1));
    for (Suite* s : {suite0.get(), suite1.get()}) {
        s->insert(CEssenceJob::kChnRecord, 40, 3);
        s->insert(CEssenceJob::kChnLoad, 12, 0, "clips/still12");
    }
    bool recordSeenOK[2] = {false, false};
    runUntilLoadsDone(recordSeenOK);
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        Suite& s = n == 0 ? *suite0 : *suite1;
        EXPECT_TRUE(recordSeenOK[n]);
        EXPECT_NE(s.loadDone(), nullptr);
        // One pair for each output: had a suite's job reached the other's output, one list would
        // hold four entries and the other none.
        EXPECT_EQ(s.output.heard, (std::vector<std::string>{"event 1267", "status 1 cp 1"}));
    }
}

// A record job whose channel will show nothing of it fails with 400 and
// stays in the list, and the Load behind it runs: suite 1 does not hold the
// engine's channel; suite 2's output refuses the E-E.
TEST_F(LogicalImageStoreWithOutputs, ARecordJobFailsWhenItsChannelWillNotShowEE) {
    suite1 = std::make_unique<Suite>(static_cast<SuiteIDType>(1));
    // Index 0 lacks the channel, so its output hears nothing; index 1 has it, but its output
    // answers unsupported.
    suite0->channel.acquired = false;
    suite1->output.answer = kCPLSetUnsupported;
    for (Suite* s : {suite0.get(), suite1.get()}) {
        s->insert(CEssenceJob::kChnRecord, 40, 3);
        s->insert(CEssenceJob::kChnLoad, 12, 0, "clips/still12");
    }
    bool recordSeenOK[2] = {false, false};
    runUntilLoadsDone(recordSeenOK);
    // The refused set is still listed for index 1, since the output notes it before answering.
    const std::vector<std::string> heard[2] = {{}, {"event 1267", "status 1 cp 1"}};
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        Suite& s = n == 0 ? *suite0 : *suite1;
        EXPECT_FALSE(recordSeenOK[n]);
        EXPECT_NE(s.loadDone(), nullptr);
        ASSERT_NE(s.jobAt(0), nullptr);
        EXPECT_EQ(s.jobAt(0)->getActivity(), CEssenceJob::kChnRecord);
        EXPECT_EQ(s.jobAt(0)->getState(), CEssenceJob::kStateBadRequest);
        EXPECT_EQ(s.output.heard, heard[n]);
    }
}

TEST(SSDPMJob, AStatusTextReadsIntoTheJobAndALengthOfZeroGivesNoProgress) {
    CSSDPMManager jobs;
    std::istringstream line(
        "\tITEM=12\tPOS=243\tLEN=972\tSTD=525i\tPARTS=video\tDESC=a still\tSTATUS=200\n");
    line >> jobs;
    EXPECT_EQ(jobs.getJob().getItemID(), 12u);
    EXPECT_EQ(jobs.getJob().getState(), CEssenceJob::kStateOK);
    // 243 of 972 is a quarter, given as 25 percent.
    EXPECT_FLOAT_EQ(jobs.getJob().getProgress(), 25.0f);
    EXPECT_EQ(jobs.getJob().getClipLength(), 4);
    EXPECT_EQ(jobs.getJob().getDesc(), "a still");

    CSSDPMManager zero;
    // With LEN=0 there is nothing to divide by, and progress stays at 0.
    std::istringstream none("\tITEM=3\tPOS=10\tLEN=0\tSTD=525i\tPARTS=video\tDESC=x\tSTATUS=202\n");
    none >> zero;
    EXPECT_EQ(zero.getJob().getItemID(), 3u);
    EXPECT_FLOAT_EQ(zero.getJob().getProgress(), 0.0f);

    CSSDPMManager misspelt;
    std::istringstream bad("\tITEM=3\tPOZ=10\tLEN=5\tSTD=525i\tPARTS=video\tDESC=x\tSTATUS=202\n");
    bad >> misspelt;
    EXPECT_TRUE(bad.fail());
    // ITEM=3 was read before the misspelt name, yet the job keeps ID 0: a line that fails part way
    // leaves the job as it was.
    EXPECT_EQ(misspelt.getJob().getItemID(), 0u);
}

TEST(SSDPMJob, PlacementsWriteTheirLabelPositionCropColoursAndFormat) {
    CSSDPMInput input;
    input.imageID = 7;
    input.fieldNumber = 1;
    input.top = 10;
    input.left = 20;
    input.bottom = 110;
    input.right = 220;
    std::ostringstream in;
    in << input;
    // The label gives the suite counted from 1, then image and field padded to four digits. The
    // position runs top, left, bottom, right.
    EXPECT_EQ(in.str(), " LABEL=1:0007:0001:k POS=tlbr[10,20,110,220]px");
    input.suite = 1;
    input.sourceOrientation = 1;
    input.imageID = 12345;
    std::ostringstream in2;
    in2 << input;
    // Four digits is a minimum, so 12345 is written in full. Suite index 1 prints as 2, and an
    // orientation of 1 turns the k into v.
    EXPECT_EQ(in2.str(), " LABEL=2:12345:0001:v POS=tlbr[10,20,110,220]px");

    CSSDPMOutput output;
    output.format = 3;
    output.imageID = 25;
    output.fieldNumber = 2;
    output.keyRole = true;
    // left and bottom are not set and print as 0, which gives tlbr[-4,0,0,1920].
    output.top = -4;
    output.right = 1920;
    output.cropTop = 1;
    output.cropLeft = 2;
    output.cropBottom = 3;
    output.cropRight = 4;
    output.maskY = 64;
    output.maskCb = 512;
    output.maskCr = 512;
    output.keyY = 940;
    output.keyCb = 500;
    output.keyCr = 520;
    std::ostringstream out;
    out << output;
    EXPECT_EQ(out.str(),
              " LABEL=1:0025:0002:k POS=tlbr[-4,0,0,1920]px CROP=tlbr[1,2,3,4]px"
              " MASK=ycbcr(64,512,512)10bit BDR=ycbcr(940,500,520)10bit FMT=1080i");
    // 4 and -1 lie just outside the known formats and must give a name as well.
    const struct {
        int format;
        const char* name;
    } formats[] = {{0, "525i"}, {1, "625i"}, {2, "720p"}, {3, "1080i"}, {4, "unknown"}, {-1, "unknown"}};
    for (const auto& f : formats) {
        output.format = f.format;
        EXPECT_STREQ(output.getFormat(), f.name) << f.format;
    }
    output.keyRole = false;
    std::ostringstream video;
    video << output;
    EXPECT_EQ(video.str().substr(0, 20), " LABEL=1:0025:0002:v");
    // A stream that is not good is left alone.
    std::ostringstream failed;
    failed.setstate(std::ios::failbit);
    failed << input << output;
    EXPECT_TRUE(failed.str().empty());
}

struct Printed : CMenuCallbacks {
    std::string text;
    bool writeString(const char* t) override {
        text += t;
        return true;
    }
};

TEST(ImageStoreCommandScript, ParseTablesAreCaseSensitive) {
    EXPECT_EQ(getSuiteCmdCode("LoadImage"), 14);
    EXPECT_EQ(getSuiteCmdCode("loadimage"), -1);
    EXPECT_EQ(getChCmdCode("Record"), 6);
    EXPECT_EQ(getCmdTypeCode("Config"), 0);
}

// Lines with an unknown type or a suite out of range are printed with
// their complaint and go no further; the good line becomes a console job.
TEST_F(LogicalImageStore, AScriptSkipsBadLinesAndQueuesItsLoadAsAConsoleJob) {
    // The process ID keeps runs going on at the same time out of each other's folder.
    const std::filesystem::path disk =
        std::filesystem::temp_directory_path() / ("is-script-" + std::to_string(::getpid()));
    std::filesystem::create_directories(disk / "V_FRAME" / "boot1" / "User");
    {
        // The inner block closes the stream, so the lines are on disk before the script is read.
        std::ofstream script(disk / "V_FRAME" / "boot1" / "User" / "CommandTest.txt");
        // Each line gives a number, a type, a command, the suite, the image and the path. Config
        // does not fit LoadImage, suite 7 is out of range, and the third line is good.
        script << "0 Config LoadImage 0 3 a 0 0 0 0 0 0 0 0 0\n"
               << "0 Suite LoadImage 7 4 b 0 0 0 0 0 0 0 0 0\n"
               << "0 Suite LoadImage 0 12 clips/still12 0 0 0 0 0 0 0 0 0\n";
    }
    setenv("VFRAME_DISK", disk.c_str(), 1);
    Printed io;
    runImageStoreCommandScript(io, *manager, "");
    EXPECT_NE(io.text.find("Command::LoadImage, image = 3, duration = 0, bad command type."),
              std::string::npos)
        << io.text;
    EXPECT_NE(io.text.find("Suite command::Load, suite 7, image = 4, path = b, bad suite "
                           "parameter."),
              std::string::npos)
        << io.text;
    EXPECT_NE(io.text.find("Command processing complete.  Exiting Suite Load Test."),
              std::string::npos);
    manager->runPass();
    ASSERT_NE(jobAt(0), nullptr);
    EXPECT_EQ(jobAt(0)->getImageID(), 12);
    EXPECT_EQ(jobAt(0)->getUser(), "Console");
    EXPECT_EQ(jobAt(0)->getState(), CEssenceJob::kStateCreated);
    EXPECT_EQ(jobAt(1), nullptr);
    std::filesystem::remove_all(disk);
}

// The manager's task sleeps through the fields whose passes would find
// nothing, and counts them in. Two links run the same fields with the same
// triggers, one passing every field as the task did (runPass) and one woken
// only as its field step decides (serveWake): what the sink, the frame and
// the jobs show is the same at every field, each trigger's field wakes the
// task, and most other fields do not.
TEST_F(LogicalImageStore, AnIdleManagerSleepsThroughQuietFieldsAndEveryTriggerWakesItOnTime) {
    // Counts the timecode and availability notices; the two totals are part of what is compared
    // for each field.
    struct Sink : CImageStoreChannelSinkIF {
        std::vector<unsigned short> avail;
        int timecodes = 0;
        void notifyAvailStatusChange(unsigned short s) override { avail.push_back(s); }
        void notifyTransportModeChange(unsigned short) override {}
        void notifyLoadedClipNameChange(const char*) override {}
        void notifyLoopStatusChange(bool) override {}
        void notifyBounceStatusChange(bool) override {}
        void notifyTimeCodeChange(CTimeCode) override { ++timecodes; }
        unsigned short getInputID() const override { return 0; }
        SuiteIDType getSuiteID() const override { return static_cast<SuiteIDType>(0); }
    };
    const SuiteIDType suite2 = static_cast<SuiteIDType>(1);
    // Each trigger, and the fields it is made before (three in a row, so
    // that some land on passes that check nothing of their own).
    struct Trigger {
        const char* name;
        std::vector<int> fields;
        std::function<void(CImageStoreManager&, CLogicalImageStoreManager&, int)> make;
    };
    const std::vector<Trigger> triggers = {
        {"a channel's status queued", {13, 14, 15},
         [](CImageStoreManager& m, CLogicalImageStoreManager&, int) {
             m.refreshStatus(static_cast<SuiteIDType>(0), 2);
         }},
        {"a suite's status queued", {27, 28, 29},
         [&](CImageStoreManager& m, CLogicalImageStoreManager&, int f) {
             // The text changes with the field, far27, far28 and far29, so each report alters the
             // path on show.
             m.reportSuiteStatus(suite2, kISSuitePathSet, "far" + std::to_string(f));
         }},
        {"a common status queued", {38, 39, 40},
         [](CImageStoreManager& m, CLogicalImageStoreManager&, int) {
             m.reportCommonStatus(kISCommonNetworkChanged, 0);
         }},
        {"a job listed", {52, 53, 54},
         [](CImageStoreManager&, CLogicalImageStoreManager& l, int f) {
             CEssenceJob job;
             job.setActivity(CEssenceJob::kChnCopy);
             // Fields 52, 53 and 54 queue images 72, 73 and 74, which the check further down looks
             // for.
             job.setImageID(20 + f);
             job.setFromImageID(9999);
             l.insertJob(job);
         }},
    };
    constexpr int kFields = 260;
    struct Run {
        std::vector<std::string> shown;  // per field
        std::vector<bool> woken;
    };
    // Runs all fields once and notes what is shown after each. With serve false every field gets a
    // full pass; with serve true the field step decides, and woken records what serveWake
    // returned.
    auto run = [&](bool serve) {
        Run out;
        Sink sink;
        manager->registerChannel(&sink, 2);
        for (int f = 0; f < kFields; ++f) {
            // Triggers come before the field, so the field they are listed under is the first that
            // can react to them.
            for (const Trigger& t : triggers)
                for (int at : t.fields)
                    if (at == f)
                        t.make(*manager, *logical, f);
            field();
            out.woken.push_back(serve ? manager->serveWake(0) : (manager->runPass(), true));
            std::string jobs;
            for (unsigned short n = 0; CEssenceJob* j = jobAt(n); ++n)
                jobs += std::to_string(j->getImageID()) + ":" + std::to_string(j->getState()) + " ";
            out.shown.push_back("timecodes " + std::to_string(sink.timecodes) + " avail " +
                                std::to_string(sink.avail.size()) + " path " +
                                manager->getCurrentEnginePath(suite2) + " values " +
                                std::to_string(frame.values.size()) + " jobs " + jobs);
        }
        // The sink is local to this run, so it is taken off the manager before it goes out of
        // scope.
        manager->registerChannel(nullptr, 2);
        return out;
    };
    const Run every = run(false);
    // A second link from the start, run with the task's own wakes.
    delete logical;
    // The store goes before the link it was built on, and the frame is replaced too, so that both
    // runs start from the same state and their totals can be compared.
    unmake();
    frame = RecordingFrame();
    make(true, &builtinEngineLibrary());
    logical = new CLogicalImageStoreManager(nullptr, static_cast<SuiteIDType>(0));
    logical->init();
    openSimulated();
    const Run woken = run(true);

    for (int f = 0; f < kFields; ++f)
        ASSERT_EQ(woken.shown[f], every.shown[f]) << "field " << f;
    for (const Trigger& t : triggers)
        for (int at : t.fields)
            EXPECT_TRUE(woken.woken[at]) << t.name << " before field " << at;
    // The jobs ran through, and most fields after them let the task sleep.
    EXPECT_NE(every.shown[55].find("jobs 72:200 73:200 74:200"), std::string::npos)
        << every.shown[55];
    // Nothing follows the word jobs, so the finished copies have left the list by the last field.
    EXPECT_EQ(every.shown.back().substr(every.shown.back().size() - 5), "jobs ")
        << every.shown.back();
    int wakes = 0;
    // Covers fields 150 to 259, well after the last trigger at 54, and allows at most 14 wakes in
    // those 110 fields.
    for (int f = kFields - 110; f < kFields; ++f)
        wakes += woken.woken[f] ? 1 : 0;
    EXPECT_LE(wakes, 14) << every.shown.back();
}

}  // namespace logical_image_store_manager_test
