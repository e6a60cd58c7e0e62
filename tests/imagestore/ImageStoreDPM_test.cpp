/*
 * Drives the command and status protocol between the program and the image store engine, one field
 * at a time. Requests wait in a queue, field() writes them to the work buffer and the shared area,
 * and the engine's answers return as messages in a status queue per suite. Some tests let a
 * simulated engine answer; others write the engine's side by hand. Timing is counted in calls of
 * field(), so an added or dropped call shifts the expected numbers.
 */
#include "imagestore/ImageStoreDPM.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "ImageStoreLinkFixture.h"
#include "imagestore/VorqImageStoreIPConfig.h"
#include "platform/Socket.h"

namespace image_store_dpm_test {

using namespace image_store_link_fixture;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Keeps only the data text of an event, which is what the status count test compares.
struct RecordingLog : CImageStoreDPMLogIF {
    std::vector<std::string> data;
    void logEvent(int, const char*, const std::string& d, long) override { data.push_back(d); }
};

// Picks the messages with one ID and keeps their order, so that other messages in the queue don't
// affect a count.
std::vector<CImageStoreStatusQDescriptor> only(const std::vector<CImageStoreStatusQDescriptor>& all,
                                               int id) {
    std::vector<CImageStoreStatusQDescriptor> out;
    for (const auto& d : all)
        if (d.getMsgID() == id)
            out.push_back(d);
    return out;
}

TEST_F(ImageStoreLink, SuiteLoadReportsProgressEveryFiftyPassesAndCompletesOnce) {
    openSimulated();
    CImageStoreStatusQueue* q = manager->getImageStoreSuiteQ(static_cast<SuiteIDType>(0));
    // Empties the queue of messages left from opening, so that what is collected below belongs to
    // this test.
    take(q);
    ASSERT_TRUE(dpm->setPath(0, "suite1/stills"));
    ASSERT_TRUE(dpm->setLoad(0, 12, 12));
    std::vector<std::pair<int, CImageStoreStatusQDescriptor>> seen;
    std::vector<int> codes;
    // The load needs 500 passes; the 20 further fields leave room for the path command before it
    // and for the message that follows completion.
    for (int i = 0; i < 520; ++i) {
        // A code is noted only when it differs from the last, so the list shows the order of
        // commands and not how long one stayed in the slot.
        field();
        if (codes.empty() || codes.back() != io->getSuiteCmd(0))
            codes.push_back(io->getSuiteCmd(0));
        for (const auto& d : take(q))
            if (d.getMsgID() != kISSuiteCacheStatus)
                seen.emplace_back(i, d);
    }
    // Both requests were queued at once for one suite, and the load must wait until the path is
    // set.
    EXPECT_EQ(codes, (std::vector<int>{SetImagePath, LoadImage}));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].second.getMsgID(), kISSuitePathSet);
    // The message carries the path without its "suite1/" root.
    EXPECT_EQ(seen[0].second.getText(), "stills");
    std::vector<float> progress;
    std::vector<int> at;
    int doneAt = -1;
    // Sorts the messages by kind but keeps their field numbers, because the checks below are about
    // when a message came as well as what it said.
    for (const auto& [i, d] : seen) {
        if (d.getMsgID() == kISSuiteProgress) {
            progress.push_back(d.getFloatValue());
            at.push_back(i);
        } else if (d.getMsgID() == kISSuiteLoadDone) {
            EXPECT_EQ(doneAt, -1);
            doneAt = i;
            EXPECT_EQ(d.getValue(), 12u);
            EXPECT_FLOAT_EQ(d.getFloatValue(), 12.0f);
        }
    }
    // Progress runs from 0 to 100 in steps of 10, which makes 11 messages. The size is asserted
    // first because the loops below index up to 10.
    ASSERT_EQ(progress.size(), 11u);
    for (unsigned k = 0; k < 11; ++k)
        EXPECT_FLOAT_EQ(progress[k], 10.0f * k) << k;
    // The pass that takes the load counts as the first of its 500.
    EXPECT_EQ(at[1] - at[0], 49);
    for (unsigned k = 2; k < 11; ++k)
        EXPECT_EQ(at[k] - at[k - 1], 50) << k;
    EXPECT_EQ(doneAt, at.back());  // with the 100, once the engine let the suite go
    EXPECT_FALSE(dpm->isSuitePending(0));
    // The image-modified message follows the completion.
    bool modified = false;
    // The comparison with doneAt is strict, so a modified message in the same field as the
    // completion wouldn't count.
    for (const auto& [i, d] : seen)
        if (d.getMsgID() == kISSuiteImageModified && d.getValue() == 12 && i > doneAt)
            modified = true;
    EXPECT_TRUE(modified);
}

TEST_F(ImageStoreLink, LoadOfImageFiveFailsWithReasonThirtyAfterFiftyPasses) {
    openSimulated();
    CImageStoreStatusQueue* q = manager->getImageStoreSuiteQ(static_cast<SuiteIDType>(0));
    ASSERT_TRUE(dpm->setLoad(0, 5, 5));
    int writtenAt = -1, failedAt = -1;
    CImageStoreStatusQDescriptor failure;
    for (int i = 0; i < 80; ++i) {
        field();
        // Notes the first field in which the load stands in the slot; that field is already the
        // first pass of the load.
        if (writtenAt < 0 && io->getSuiteCmd(0) == LoadImage)
            writtenAt = i;
        for (const auto& d : take(q)) {
            EXPECT_NE(d.getMsgID(), kISSuiteLoadDone);
            if (d.getMsgID() == kISSuiteLoadFailed) {
                failedAt = i;
                failure = d;
            }
        }
    }
    ASSERT_GE(failedAt, 0);
    // Both ends count, hence the + 1: a load written in field 2 fails in field 51.
    EXPECT_EQ(failedAt - writtenAt + 1, 50);  // in the 50th pass of the load
    EXPECT_EQ(failure.getValue(), 5u);
    EXPECT_FLOAT_EQ(failure.getFloatValue(), 30.0f);
    // A failure must free the suite as a completion does, with nothing pending and the hold-off
    // lifted.
    EXPECT_FALSE(dpm->isSuitePending(0));
    EXPECT_FALSE(io->isIseSuiteHoldOffStatus(0));
}

// Starts the link without the simulated engine. The test plays the engine through TestEngine, so a
// command is acknowledged only when the test writes the acknowledgement itself.
class ImageStoreSlowEngine : public ImageStoreLink {
protected:
    void SetUp() override { make(false, &builtinEngineLibrary()); }
    void engineField() {
        // The engine's side is written before field(), so that the same field already sees the new
        // heartbeat and status.
        engine.beat();
        engine.publish();  // every field a new status, so the suite is looked at
        field();
    }
    TestEngine engine;
};

TEST_F(ImageStoreSlowEngine, SuiteCommandIsNotCompleteBeforeTheEngineTookIt) {
    engine.ready();
    // Opening takes several fields; the limit of 10 turns an engine that doesn't open into a
    // failed assertion instead of an endless loop.
    for (int i = 0; i < 10 && !manager->isIseOpen(); ++i) {
        engine.beat();
        field();
    }
    ASSERT_TRUE(manager->isIseOpen());
    CImageStoreStatusQueue* q = manager->getImageStoreSuiteQ(static_cast<SuiteIDType>(0));
    ASSERT_TRUE(dpm->setCopy(0, 8, 3));
    int writtenAt = -1;
    for (int i = 0; i < 20 && writtenAt < 0; ++i) {
        engineField();
        if (io->getSuiteCmd(0) == CopyImage)
            writtenAt = i;
    }
    ASSERT_GE(writtenAt, 0);
    // Drops earlier messages, so that a copy completion seen from here on was reported after the
    // command was written.
    take(q);
    // The engine looks at the slot only after 6 passes: the suite's own
    // hold-off of 4 has run down by then.
    for (int i = 0; i < 6; ++i) {
        engineField();
        EXPECT_TRUE(only(take(q), kISSuiteCopyDone).empty()) << i;
        EXPECT_TRUE(dpm->isSuitePending(0));
    }
    // The engine acknowledges by returning the count it finds in the slot. It is read from the
    // shared output area, the side the engine sees, and not from the work buffer.
    const uint32_t count = get32(hostOut() + out::kSuiteSlot);
    put32(hostIn() + in::kRecvSuiteCount, count);
    engineField();
    const auto done = only(take(q), kISSuiteCopyDone);
    // Exactly one completion may arrive, with the two image arguments of setCopy: 8 as the value
    // and 3 as the float.
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].getValue(), 8u);
    EXPECT_FLOAT_EQ(done[0].getFloatValue(), 3.0f);
    EXPECT_FALSE(dpm->isSuitePending(0));
}

TEST_F(ImageStoreLink, CallerThatCannotQueueIsToldAndTheFieldNeverWaits) {
    openSimulated();
    std::atomic<bool> held{false}, release{false};
    // Holds the queue lock on another thread until told to let go. Both flags are atomic because
    // the two threads read and write them without a lock.
    std::thread holder([&] {
        CSyncLock guard(dpm->queueMutex());
        held = true;
        while (!release)
            std::this_thread::yield();
    });
    // Without this wait the calls below could run before the holder has the lock, and they would
    // succeed.
    while (!held)
        std::this_thread::yield();
    // The protocol object counts channels from 0 and the manager from 1, so index 0 and channel 1
    // are the same channel. One reports the refusal with false, the other with -1.
    EXPECT_FALSE(dpm->setStop(0, false));
    EXPECT_EQ(manager->playClip(1, 4), -1);
    EXPECT_EQ(manager->stopClip(2), -1);
    const uint32_t before = io->getChannelCmdCounter(0);
    field();  // returns while the lock is held elsewhere
    EXPECT_EQ(io->getChannelCmdCounter(0), before);
    release = true;
    // After the join the guard is gone, so the next request is certain to find the lock free.
    holder.join();
    EXPECT_EQ(manager->playClip(1, 4), 0);
    field();
    // One more and not two or three: the requests refused earlier weren't kept for later.
    EXPECT_EQ(io->getChannelCmdCounter(0), before + 1);
    EXPECT_EQ(io->getChannelCmd(0), PlayVariable);
}

TEST_F(ImageStoreLink, DateAndTimeAreTheRealLocalTime) {
    openSimulated();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const uint8_t* t = io->workBuffer() + out::kDateTime;
    // The year is split into century and remainder. tm_year counts from 1900, so 2026 is 126 and
    // gives the bytes 20 and 26.
    EXPECT_EQ(t[0], local.tm_year >= 100 ? 20 : 19);
    EXPECT_EQ(t[1], local.tm_year % 100);
    // tm_mon starts at 0, while the area holds 1 for January.
    EXPECT_EQ(t[2], local.tm_mon + 1);
    EXPECT_EQ(t[3], local.tm_mday);
    EXPECT_EQ(dpm->getCurrentTime().tm_year, local.tm_year);
}

TEST_F(ImageStoreLink, StatusCountSequence) {
    RecordingLog log;
    dpm->setEventLog(&log);
    // Publishes one status count as the engine would, copies the area and processes it, so each
    // call below is one status arriving.
    auto status = [&](uint32_t count) {
        put32(hostIn() + in::kStatusCount, count);
        io->copyFromDpRamHwToImage();
        dpm->processIseStatus();
    };
    // A gap is the new count less the old, less one: 1 to 5 misses 2, 3 and 4, and 8 to 0xFFFFFFFF
    // misses 4294967286. The step from 0xFFFFFFFF to 1 misses nothing, because the count skips 0.
    status(1);
    status(5);
    status(8);
    status(0xFFFFFFFFu);
    status(1);
    // Entries without "ISE" come from other events and are removed before the exact comparison.
    log.data.erase(
        std::remove_if(log.data.begin(), log.data.end(),
                       [](const std::string& d) { return d.find("ISE") == std::string::npos; }),
        log.data.end());
    EXPECT_EQ(log.data, (std::vector<std::string>{"Missed 3 ISE status updates",
                                                  "Missed 2 ISE status updates",
                                                  "Missed 4294967286 ISE status updates"}));
    log.data.clear();
    status(0xFFFFFFFFu);
    log.data.clear();
    // Empties the suite queue, so that the check after the invalid status can tell that it added
    // no message.
    take(manager->getImageStoreSuiteQ(static_cast<SuiteIDType>(0)));
    status(0);  // invalid: nothing of it is processed
    EXPECT_EQ(log.data, std::vector<std::string>{"Received ISE invalid status counter value 0"});
    EXPECT_TRUE(take(manager->getImageStoreSuiteQ(static_cast<SuiteIDType>(0))).empty());
    log.data.clear();
    status(1);  // tracking restarted from 0
    EXPECT_TRUE(log.data.empty() || log.data[0].find("Missed") == std::string::npos);
    // log is a local variable and the protocol object outlives it, so the pointer has to be
    // withdrawn before the test ends.
    dpm->setEventLog(nullptr);
}

TEST_F(ImageStoreLink, NewRecordElementsRenewTheEEOfAChannelShowingIt) {
    openSimulated();
    ASSERT_EQ(manager->showEE(4), 0);
    field();
    // Channel 4 is index 3 here; the count tells whether a new command was written.
    const uint32_t count = io->getChannelCmdCounter(3);
    manager->setRecordElements(4, 2);  // takes the queue lock twice on one thread
    field();
    // The E-E command is sent once more, with the new record elements in its slot, though nobody
    // asked for it again.
    EXPECT_EQ(io->getChannelCmdCounter(3), count + 1);
    EXPECT_EQ(io->getChannelCmdOptions(3), 1u << 12);
    EXPECT_EQ(io->workBuffer()[out::kChannelSlot + 3 * kSlotSize + 0x0A], 2);
    // Channel 5 has had no command, so its count must still be 0 after the field.
    manager->setRecordElements(5, 1);  // not showing E-E: nothing queued
    field();
    EXPECT_EQ(io->getChannelCmdCounter(4), 0u);
}

// Addresses lie in the areas in network order, first octet at the lowest
// byte: the engine's read as dotted quads, and the frame's reach the engine
// the same way.
TEST_F(ImageStoreLink, AddressesTravelInNetworkOrderBothWays) {
    openSimulated();
    EXPECT_EQ(dpm->getIPAddrString(), "192.168.1.10");
    EXPECT_EQ(dpm->getSecIPAddrString(), "192.168.1.11");
    EXPECT_EQ(dpm->getSubnetMaskString(), "255.255.255.0");
    EXPECT_EQ(dpm->getGatewayAddrString(), "192.168.1.1");

    // ifcImageStore is a global that other tests can see, so its three addresses are saved here
    // and written back at the end.
    unsigned long was[3] = {};
    ifcImageStore.retrieveIPAddress(&was[0]);
    ifcImageStore.retrieveGatewayAddress(&was[1]);
    ifcImageStore.retrieveSubnetMask(&was[2]);
    ifcImageStore.saveIPAddress(plat::inetAddr("10.20.30.40"));
    ifcImageStore.saveGatewayAddress(plat::inetAddr("10.20.30.1"));
    ifcImageStore.saveSubnetMask(plat::inetAddr("255.255.248.0"));
    ASSERT_TRUE(dpm->notifyPrimaryIpConfigChange(ifcImageStore));
    const uint8_t* area = io->workBuffer();
    // The change takes some fields to arrive. The wait looks for the new first octet, 10, and
    // gives up after 50 fields.
    fieldsUntil([&] { return area[out::kPrimaryIp] == 10; }, 50);
    // Reads four single bytes, so the check doesn't depend on the byte order of the machine that
    // runs it.
    const auto bytes = [&](size_t at) {
        return std::vector<int>(area + at, area + at + 4);
    };
    EXPECT_EQ(bytes(out::kPrimaryIp), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(bytes(out::kGateway), (std::vector<int>{10, 20, 30, 1}));
    EXPECT_EQ(bytes(out::kNetMask), (std::vector<int>{255, 255, 248, 0}));
    ifcImageStore.saveIPAddress(was[0]);
    ifcImageStore.saveGatewayAddress(was[1]);
    ifcImageStore.saveSubnetMask(was[2]);
}

TEST(ImageStoreDPMHelpers, TextsAndTransportBits) {
    // The lowest byte is the first octet: 0xC0 is 192, 0xA8 is 168, then 1 and 10.
    EXPECT_EQ(CImageStoreDPM::getDottedIp(0x0A01A8C0), "192.168.1.10");
    const unsigned char mac[6] = {0x02, 0xAB, 0, 0x10, 0xFF, 1};
    EXPECT_EQ(CImageStoreDPM::getMACAddrString(mac), "02:ab:00:10:ff:01");
    // A root is removed only for its own suite and only with a slash after it. Index 0 stands for
    // "suite1", and upper or lower case makes no difference, as "Suite2/x" shows.
    EXPECT_EQ(CImageStoreDPM::removeSuiteRootFromPath(0, "suite1/clips"), "clips");
    EXPECT_EQ(CImageStoreDPM::removeSuiteRootFromPath(1, "suite1/clips"), "suite1/clips");
    EXPECT_EQ(CImageStoreDPM::removeSuiteRootFromPath(1, "Suite2/x"), "x");
    EXPECT_EQ(CImageStoreDPM::removeSuiteRootFromPath(0, "SUITE1"), "SUITE1");
    // Bit 2 alone gives mode 1. Bit 7 adds 0x1000 and bit 6 adds 0x8000, so with both it becomes
    // 0x9001. Bit 1 next to bit 2 gives 2 and bit 0 gives 0x20 instead; bit 9 has no mode and
    // gives 0.
    const struct {
        unsigned long bits;
        unsigned long mode;
    } kCases[] = {{0, 0},
                  {1u << 13, 0x10},
                  {1u | (1u << 2), 0x20},
                  {(1u << 2) | (1u << 1), 2},
                  {1u << 2, 1},
                  {(1u << 2) | (1u << 7), 0x1001},
                  {(1u << 2) | (1u << 6), 0x8001},
                  {(1u << 2) | (1u << 6) | (1u << 7), 0x9001},
                  {1u << 5, 2},
                  {1u << 9, 0}};
    for (const auto& c : kCases)
        EXPECT_EQ(CImageStoreDPM::transportStatusFromBits(c.bits), c.mode) << c.bits;
}

TEST_F(ImageStoreLink, BuildersFillTheSlots) {
    openSimulated();
    ASSERT_TRUE(dpm->setGoToTime(0, 0, 3, 1));
    ASSERT_TRUE(dpm->setStill(1, 0, 2));
    ASSERT_TRUE(dpm->setThumbnail(1, 9, 100, 50));
    // One field is enough for the three requests because they go to different slots: two channels
    // and one suite.
    field();
    EXPECT_EQ(io->getChannelCmd(0), GoToBegin);
    EXPECT_EQ(io->getChannelCmd(1), Stop);
    EXPECT_EQ(io->getChannelCmdOptions(1), 0);
    const uint8_t* slot = io->workBuffer() + out::kSuiteSlot + kSlotSize;
    EXPECT_EQ(slot[4], SetThumbnail);
    EXPECT_EQ(get16(slot + 0x06 + 2), 100);
    EXPECT_EQ(get16(slot + 0x06 + 4), 100);
    CaptureStdout();
    dpm->setInput(2, 4);
    // The message counts channels from 1, so index 2 is named as channel 3.
    EXPECT_EQ(GetCapturedStdout(), "Failed to set CImageStoreDPM::setInput(channel = 3).\n");
}

}  // namespace image_store_dpm_test
