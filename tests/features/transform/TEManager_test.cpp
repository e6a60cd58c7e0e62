/*
 * Checks how CTEManager shares sixteen effect channels among requesters and what it passes to the
 * hardware layer. The tests register payloads, call halCalc for one field and read the result from
 * a fake CTEHal, from getPayload or from the captured printout. A payload is mostly pointers into
 * its requester's records, so changes made after registering are seen by later fields, and those
 * records must outlive the fields that use them. Each fixture test builds its own manager, so no
 * channel stays loaded from one test to the next.
 */
#include "features/transform/TEManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "features/transform/TERefInfo.h"
#include "features/transform/TETransformInfo.h"
#include "frame/api/vorquillaHAL/TELLHal.h"

namespace te_manager_test {

namespace {

// Records what the manager hands to the hardware layer.
class RecordingHal : public CTEHal {
public:
    // Counted on every call, so a test can tell a field that loaded no channel from one that never
    // ran.
    void setTEVideoStandards(unsigned short code) override {
        ++standards;
        lastCode = code;
    }
    // Keeps only channel numbers, in call order; a test that needs the values overrides this
    // again.
    void loadTEValues(const CTELL&, int channel) override { loads.push_back(channel); }
    // Indexes without a range check, so the manager must ask only for channels 0 to 15.
    int getTEChannelStatus(int channel) override { return status[channel]; }

    int standards = 0;
    unsigned short lastCode = 0;
    std::vector<int> loads;
    int status[16] = {};
};

// A keyer's records and its payload.
struct Requester {
    // The payload takes the addresses of this object's own members. A copied or moved Requester
    // would still point into the old one, so keep it in place while it is registered.
    explicit Requester(ePhysicalMEId slot, eMEBusIDType bus = kMEBusK1) {
        payload.mSlot = slot;
        payload.mBus = bus;
        payload.mpInfo = &info;
        payload.mpFrills = &frills;
        payload.mpRefInfo = &ref;
        info.mScale.set(1, 1, 1);
        info.mAspectScale.set(1, 1, 1);
        info.mPostTransform.set(0, 0, 1);
        info.mPerspective.set(0, 0, 0.06f);
        frills.mSkew.set(0, 0, 1);
    }
    CTETransformInfo info;
    CTERefInfo ref;
    CTEFrills frills;
    CTEPayload payload;
};

// The cast is unchecked, which lets the refusal tests make channels such as 16 and 17.
eTEHalChanID chan(int n) {
    return static_cast<eTEHalChanID>(n);
}

// A failing ASSERT inside f leaves only f, not the calling test. Calls must not nest, because
// gtest allows one stdout capture at a time.
std::string captured(const std::function<void()>& f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

class TEManagerTest : public testing::Test {
protected:
    RecordingHal hal;
    // Declared after hal, so the fake is built before the manager that points to it and destroyed
    // after it.
    CTEManager te{&hal};
};

}  // namespace

// The pair rule: a loaded channel sends itself and its partner; a field
// with none loaded sends nothing but still sets the video standard.
TEST_F(TEManagerTest, ChannelPairsGoToTheHardwareTogether) {
    te.halCalc();
    EXPECT_EQ(hal.standards, 1);
    EXPECT_TRUE(hal.loads.empty());

    Requester k(kPhysicalMEId_MEA1);
    ASSERT_TRUE(te.registerKeyerPayload(k.payload, chan(5)));
    te.halCalc();
    EXPECT_EQ(hal.standards, 2);
    // Only channel 5 is registered, yet its even partner 4 is sent too, and first.
    EXPECT_EQ(hal.loads, (std::vector<int>{4, 5}));
    hal.loads.clear();

    te.disconnectRequesterFromTE(chan(5), kPhysicalMEId_MEA1, kMEBusK1);
    te.halCalc();
    EXPECT_TRUE(hal.loads.empty());
}

// A released channel beside a loaded partner keeps sending its last record
// (the pair is packed together), as the manager documents.
TEST_F(TEManagerTest, AReleasedChannelsLastRecordStaysBesideItsLoadedPartner) {
    class KeepingHal : public RecordingHal {
    public:
        // The base call keeps the list of loads going; the copy adds the values, so two fields can
        // be compared.
        void loadTEValues(const CTELL& values, int channel) override {
            RecordingHal::loadTEValues(values, channel);
            last[channel] = values;
        }
        CTELL last[16];
    } keeping;
    CTEManager manager(&keeping);
    Requester a(kPhysicalMEId_MEA1), b(kPhysicalMEId_MEA1, static_cast<eMEBusIDType>(2));
    ASSERT_TRUE(manager.registerKeyerPayload(a.payload, chan(6)));
    ASSERT_TRUE(manager.registerKeyerPayload(b.payload, chan(7)));
    // Set after registering: the payload holds the address of info, so the next halCalc works from
    // the new location.
    b.info.mLocation.set(2, 0, 0);
    manager.halCalc();
    // A copy, because the second halCalc sends channel 7 again and overwrites last[7].
    const CTELL before = keeping.last[7];
    manager.disconnectRequesterFromTE(chan(7), kPhysicalMEId_MEA1, static_cast<eMEBusIDType>(2));
    keeping.loads.clear();
    manager.halCalc();
    EXPECT_EQ(keeping.loads, (std::vector<int>{6, 7}));
    EXPECT_EQ(keeping.last[7].mTransform[3][0], before.mTransform[3][0]);
}

TEST_F(TEManagerTest, GlobalRecordsReachKeyersOfTheirMEWhenEverTheyRegister) {
    Requester k(kPhysicalMEId_MEB1);
    ASSERT_TRUE(te.registerKeyerPayload(k.payload, chan(2)));
    EXPECT_EQ(k.payload.mpPrimaryTransInfo, nullptr);

    // The M/E is acquired later: its partitions register then, and the
    // keyer already loaded takes their records.
    CTETransformInfo primary, secondary;
    CTERefInfo primaryRef, secondaryRef;
    CTEPayload g;
    g.mSlot = kPhysicalMEId_MEB1;
    g.mpPrimaryTransInfo = &primary;
    g.mpPrimaryRefInfo = &primaryRef;
    ASSERT_TRUE(te.registerGlobalPayload(g, static_cast<eMEPartitionType>(0)));
    // The second partition's records also travel in the payload's primary fields. The partition
    // argument alone picks the side, so 1 makes them the keyer's secondary records.
    g.mpPrimaryTransInfo = &secondary;
    g.mpPrimaryRefInfo = &secondaryRef;
    ASSERT_TRUE(te.registerGlobalPayload(g, static_cast<eMEPartitionType>(1)));
    CTEPayload held;
    // Read back from the manager, since the channel was loaded before either global record
    // existed.
    ASSERT_TRUE(te.getPayload(chan(2), held));
    EXPECT_EQ(held.mpPrimaryTransInfo, &primary);
    EXPECT_EQ(held.mpSecondaryRefInfo, &secondaryRef);

    // A keyer registering now gets them in its own payload.
    Requester other(kPhysicalMEId_MEB1, static_cast<eMEBusIDType>(2));
    ASSERT_TRUE(te.registerKeyerPayload(other.payload, chan(3)));
    // Registering writes the global pointers into the caller's own payload, so the argument is
    // changed as well as read.
    EXPECT_EQ(other.payload.mpPrimaryTransInfo, &primary);
    EXPECT_EQ(other.payload.mpSecondaryTransInfo, &secondary);

    // The global move reaches the keyer's picture.
    primary.mScale.set(1, 1, 1);
    primary.mLocation.set(3, 0, 0);
    k.frills.mGlobalAssignOn = true;
    k.frills.mLevelAssignIsZero = true;
    te.halCalc();
    EXPECT_TRUE(k.ref.mVisible);
    CTEPayload now;
    ASSERT_TRUE(te.getPayload(chan(2), now));
    EXPECT_EQ(now.mpPrimaryTransInfo, &primary);
}

// Refusals: a physical M/E outside the frame, a payload without effects
// record, a channel outside 0 to 15; each says so and changes nothing.
TEST_F(TEManagerTest, BadRegistrationsAreRefusedAndReported) {
    Requester bad(static_cast<ePhysicalMEId>(9));
    std::string out =
        captured([&] { EXPECT_FALSE(te.registerKeyerPayload(bad.payload, chan(1))); });
    EXPECT_NE(out.find("ERROR: CTEManager::registerKeyerPayload() refused PhysMEId:9"),
              std::string::npos)
        << out;
    CTEPayload g;
    g.mSlot = static_cast<ePhysicalMEId>(9);
    g.mpPrimaryTransInfo = &bad.info;
    out = captured(
        [&] { EXPECT_FALSE(te.registerGlobalPayload(g, static_cast<eMEPartitionType>(0))); });
    EXPECT_NE(out.find("ERROR: CTEManager::registerGlobalPayload() refused PhysMEId:9"),
              std::string::npos);
    // The slot is now a good one, which leaves partition 2 as the only reason to refuse; 0 and 1
    // are the accepted values.
    g.mSlot = kPhysicalMEId_MEA1;
    captured([&] { EXPECT_FALSE(te.registerGlobalPayload(g, static_cast<eMEPartitionType>(2))); });
    CTETransformInfo* info = nullptr;
    CTERefInfo* ref = nullptr;
    // False on a valid slot shows that the refused registrations stored nothing; slot 9 is false
    // for its range.
    EXPECT_FALSE(te.getGlobalRecords(kPhysicalMEId_MEA1, 0, info, ref));
    EXPECT_FALSE(te.getGlobalRecords(static_cast<ePhysicalMEId>(9), 0, info, ref));

    Requester noFrills(kPhysicalMEId_MEA1);
    noFrills.payload.mpFrills = nullptr;
    captured([&] { EXPECT_FALSE(te.registerKeyerPayload(noFrills.payload, chan(1))); });
    Requester k(kPhysicalMEId_MEA1);
    // 16 is the first channel past the end, and everything else in this payload is acceptable.
    captured([&] { EXPECT_FALSE(te.registerKeyerPayload(k.payload, chan(16))); });
    for (int c = 0; c < 16; ++c)
        EXPECT_FALSE(te.isChannelLoaded(chan(c))) << c;
}

// A channel held by another requester is taken from it first; the old
// holder's later disconnect leaves the new one alone, the new one's works.
TEST_F(TEManagerTest, TakingAHeldChannelDisconnectsItsHolderFirst) {
    Requester first(kPhysicalMEId_MEA1, kMEBusK1);
    Requester second(kPhysicalMEId_MEA2, static_cast<eMEBusIDType>(3));
    ASSERT_TRUE(te.registerKeyerPayload(first.payload, chan(7)));
    std::string out =
        captured([&] { ASSERT_TRUE(te.registerKeyerPayload(second.payload, chan(7))); });
    EXPECT_NE(out.find("disconnectRequesterFromTE() PhysMEId:"), std::string::npos) << out;
    CTEPayload held;
    ASSERT_TRUE(te.getPayload(chan(7), held));
    EXPECT_EQ(held.mSlot, kPhysicalMEId_MEA2);

    // A disconnect must match the holder's slot and bus as well as the channel. The first
    // requester no longer matches, so nothing is printed or released.
    out = captured([&] { te.disconnectRequesterFromTE(chan(7), kPhysicalMEId_MEA1, kMEBusK1); });
    EXPECT_EQ(out, "");
    EXPECT_TRUE(te.isChannelLoaded(chan(7)));
    out = captured([&] {
        te.disconnectRequesterFromTE(chan(7), kPhysicalMEId_MEA2, static_cast<eMEBusIDType>(3));
    });
    EXPECT_NE(out.find("disconnectRequesterFromTE() PhysMEId:"), std::string::npos);
    EXPECT_FALSE(te.isChannelLoaded(chan(7)));
    EXPECT_FALSE(te.getPayload(chan(7), held));
    // A channel outside the table is ignored quietly.
    EXPECT_EQ(captured([&] {
                  te.disconnectRequesterFromTE(chan(17), kPhysicalMEId_MEA2,
                                               static_cast<eMEBusIDType>(3));
              }),
              "");
}

// Disconnections from another thread race the per-field pass: the pass
// never calculates a channel whose records went away mid-field.
TEST_F(TEManagerTest, DisconnectionsRacingThePassAreSafe) {
    // Held by pointer so that each Requester keeps its address, and declared before the thread so
    // that the records outlive it.
    std::vector<std::unique_ptr<Requester>> keyers;
    // Slots run 0 to 8 and then repeat on the next bus: channel 12 gets slot 3 on kMEBusK1 + 1. No
    // two channels share both slot and bus, so no disconnect can match another channel's holder.
    for (int c = 0; c < 16; ++c)
        keyers.push_back(std::make_unique<Requester>(static_cast<ePhysicalMEId>(c % 9),
                                                     static_cast<eMEBusIDType>(kMEBusK1 + c / 9)));
    std::atomic<bool> done{false};
    std::thread other([&] {
        for (int round = 0; round < 200; ++round)
            for (int c = 0; c < 16; ++c) {
                Requester& k = *keyers[c];
                // Even rounds register and odd ones disconnect. The last round is 199, so every
                // channel must end up empty.
                if (round % 2 == 0)
                    te.registerKeyerPayload(k.payload, chan(c));
                else
                    te.disconnectRequesterFromTE(chan(c), k.payload.mSlot, k.payload.mBus);
            }
        done = true;
    });
    testing::internal::CaptureStdout();
    while (!done)
        te.halCalc();
    // Joined before the capture ends, so the other thread's messages cannot reach the test's
    // output.
    other.join();
    testing::internal::GetCapturedStdout();
    for (int c = 0; c < 16; ++c)
        EXPECT_FALSE(te.isChannelLoaded(chan(c))) << c;
}

TEST_F(TEManagerTest, StatusChangesAreReportedOnce) {
    struct Listener : public CTEChannelStatusListenerIF {
        void setTEChannelStatus(int channel, int status) override {
            calls.push_back({channel, status});
        }
        std::vector<std::pair<int, int>> calls;
    } listener;
    te.setStatusListener(&listener);
    te.checkAvailableTEHW();
    EXPECT_TRUE(listener.calls.empty()) << "0 is what it already knew";
    hal.status[4] = 2;
    te.checkAvailableTEHW();
    // The repeated check finds status 2 already known, so the listener still has one call.
    te.checkAvailableTEHW();
    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(listener.calls[0], std::make_pair(4, 2));
}

TEST_F(TEManagerTest, PrintsPayloadsAndTheMenu) {
    Requester k(kPhysicalMEId_MEA1, static_cast<eMEBusIDType>(2));
    ASSERT_TRUE(te.registerKeyerPayload(k.payload, chan(0)));
    const std::string out = captured([&] { te.printTEPayloads(true); });
    EXPECT_NE(out.find("Payload[0] PhysMEId:"), std::string::npos) << out;
    EXPECT_NE(out.find("TECalc[0] PhysMEId:"), std::string::npos) << out;
    // Printed names count from one, so channel 0 appears as kTEHalChan1.
    EXPECT_NE(out.find(" TE:kTEHalChan1"), std::string::npos) << out;
    EXPECT_EQ(captured([&] { te.printTEPayloads(false); }), "");
    // With a null argument the menu is printed and the call still returns true.
    const std::string menu = captured([&] { EXPECT_TRUE(te.featureTests(nullptr)); });
    EXPECT_NE(menu.find("TEManager Feature Tests"), std::string::npos);
    EXPECT_NE(menu.find(" [1] print TE Payloads  [2] print TE Calc  [3] EfxSend Pending"),
              std::string::npos);
}

}  // namespace te_manager_test
