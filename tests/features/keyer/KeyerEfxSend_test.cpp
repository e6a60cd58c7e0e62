// A keyer's internal effects send: the request takes a TE channel and one
// internal DPM of the suite, the lock keeps the DPM while the request is
// off, the keyer's release gives it back, and a keyer without an effects
// send never takes one. A channel of the external DPM sends on the suite's
// external DPMs; E-MEM only schedules a send, which the TE manager starts.
#include "features/keyer/KeyerEfxSend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "api/cpi/ObjMap.h"
#include "emem/EMemSublevel.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/me/EfxSendFakes.h"
#include "features/me/FrFeatureME.h"
#include "features/transform/TEManager.h"
#include "suites/MEBusIDUtilities.h"
#include "suites/PhysicalME.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"

namespace keyer_efx_send_test {

namespace {

using efxfakes::FakeEfxResources;
using K = CFrFeatureKeyer;

constexpr const char* kAllInUse = "All the acquired DPMs are in use";

CDeviceID keyerDid(int k) {
    return CDeviceID(kLogicalME1, static_cast<KeyerIDType>(k), static_cast<eEMemLevel>(0));
}

struct Keyer {
    explicit Keyer(int k)
        : k(keyerDid(k), kSuite1, nullptr, kLogicalME1, static_cast<KeyerIDType>(k)) {
        this->k.physicalAcquired(kPhysicalMEId_MEA1);
    }
    void set(unsigned short pid, bool on) {
        CPISetData data(static_cast<PIDType>(pid), k.getDevice().getID(), kCpl2Absolute, false);
        data.setVal(on);
        k.setAbs(data);
    }
    void request(bool on) { set(K::kPIDInternalEfxSendOn, on); }
    void lock(bool on) { set(K::kPIDInternaDPMLockOn, on); }
    bool enabled() { return k.getEfxSend().isTEEnabled(); }
    CFrFeatureKeyer k;
};

// Starts a scheduled send on suite 1's ME1, as the frame's activator does.
// The TE manager's queue is process-wide: what an earlier test left in it
// is dropped first.
struct MEActivator : CEfxSendActivatorIF {
    explicit MEActivator(CFrFeatureME& m) : me(m) {
        CPendingEfxSendEMemOps& queue = CTEManager::getInstance().pendingEfxSends();
        queue.setActivator(nullptr);
        queue.processOps();
        queue.setActivator(this);
    }
    ~MEActivator() override { CTEManager::getInstance().pendingEfxSends().setActivator(nullptr); }
    void activateEfxSend(SuiteIDType suite, eLogicalMEId logical, eMEBusIDType bus) override {
        if (suite == kSuite1 && logical == kLogicalME1)
            me.activateEfxSend(bus);
    }
    CFrFeatureME& me;
};

}  // namespace

TEST(KeyerEfxSend, TheRequestTheLockAndTheSuitesPool) {
    FakeEfxResources res(16, 1, 8);
    Keyer one(0);
    one.request(true);
    EXPECT_TRUE(one.enabled());
    EXPECT_EQ(res.used(kSuite1), 1);

    // The pool is used up: the next keyer's request falls back off.
    Keyer two(1);
    two.request(true);
    EXPECT_FALSE(two.enabled());
    EXPECT_TRUE(res.saw(kAllInUse));

    // Request off while locked keeps the DPM; the lock off gives it back once.
    one.lock(true);
    one.request(false);
    EXPECT_FALSE(one.enabled());
    EXPECT_EQ(res.used(kSuite1), 1);
    const int releases = res.releases;
    one.lock(false);
    EXPECT_EQ(res.used(kSuite1), 0);
    EXPECT_EQ(res.releases, releases + 1);
    one.lock(false);
    EXPECT_EQ(res.releases, releases + 1);

    // Turning off asks the allocator for nothing, least of all "any" (17).
    const size_t asked = res.wanted.size();
    one.request(true);
    one.request(false);
    EXPECT_EQ(std::count(res.wanted.begin() + static_cast<long>(asked), res.wanted.end(),
                         static_cast<int>(kTEHalChanNone)),
              res.wanted.size() > asked ? 1 : 0)
        << "only the turn on may ask for any channel";

    // The keyer's release gives back what it holds.
    one.request(true);
    one.lock(true);
    ASSERT_EQ(res.used(kSuite1), 1);
    one.k.physicalReleased();
    EXPECT_EQ(res.used(kSuite1), 0);
    EXPECT_FALSE(one.enabled());
}

TEST(KeyerEfxSend, ASimpleKeyerNeverSends) {
    FakeEfxResources res;
    Keyer simple(0);
    simple.k.setKeyerIncarnation(kSimpleKeyer);
    simple.request(true);
    EXPECT_FALSE(simple.enabled());
    EXPECT_EQ(res.used(kSuite1), 0);
}

TEST(KeyerEfxSend, AnExternalDPMChannelSendsOnTheSuitesExternalDPMs) {
    FakeEfxResources res(16, 1, 8);
    res.pools.assignSuite(kSuite1, 1, 1);
    Keyer one(0);
    one.k.setKeyerIncarnation(kEDPMChannel);
    EXPECT_TRUE(one.enabled());
    EXPECT_TRUE(one.k.getEfxSend().isEDPMChanActive());
    EXPECT_TRUE(one.k.getEfxSend().getEffectsSend().isEffectsSendOn());
    EXPECT_EQ(res.usedExternal(kSuite1), 1);
    EXPECT_EQ(res.used(kSuite1), 0);

    // The external pool is used up: the next channel stays off, and no
    // message is shown for a channel of the external DPM.
    Keyer two(1);
    two.k.setKeyerIncarnation(kEDPMChannel);
    EXPECT_FALSE(two.enabled());
    EXPECT_FALSE(two.k.getEfxSend().isEDPMChanActive());
    EXPECT_FALSE(res.saw(kAllInUse));

    // Leaving the channel incarnation switches the send off and gives its
    // external DPM back; so does a release. The effects send's own flag goes
    // off with it and is the panels' again.
    one.k.setKeyerIncarnation(kFullKeyer);
    EXPECT_FALSE(one.enabled());
    EXPECT_EQ(res.usedExternal(kSuite1), 0);
    CFrFEffectsSend& oneSend = one.k.getEfxSend().getEffectsSend();
    EXPECT_FALSE(oneSend.isEffectsSendOn());
    CPISetData on(static_cast<PIDType>(CFrFEffectsSend::kPIDEfxSendOn),
                  oneSend.getDevice().getID(), kCpl2Absolute, false);
    on.setVal(true);
    EXPECT_EQ(oneSend.setAbs(on), kCPLSetSuccess);
    EXPECT_TRUE(oneSend.isEffectsSendOn());
    two.k.setKeyerIncarnation(kEDPMChannel);
    EXPECT_TRUE(two.enabled());
    EXPECT_EQ(res.usedExternal(kSuite1), 1);
    two.k.physicalReleased();
    EXPECT_FALSE(two.enabled());
    EXPECT_FALSE(two.k.getEfxSend().getEffectsSend().isEffectsSendOn());
    EXPECT_EQ(two.k.getEfxSend().getEffectsSend().getEffectsSendIncarnation(),
              CFrFEffectsSend::kIncarnationNormal);
    EXPECT_EQ(res.usedExternal(kSuite1), 0);
    EXPECT_EQ(res.used(kSuite1), 0);

    // An external DPM channel that is not acquired does not switch on.
    CFrFeatureKeyer loose(keyerDid(2), kSuite1, nullptr, kLogicalME1, static_cast<KeyerIDType>(2));
    loose.setKeyerIncarnation(kEDPMChannel);
    EXPECT_FALSE(loose.getEfxSend().isTEEnabled());
    EXPECT_EQ(res.usedExternal(kSuite1), 0);
}

// A channel of the external DPM that fails to come up (no TE channel, or
// the suite's external pool used up) leaves its send's on flag to the
// panels, while it stays a channel and after it leaves or is released.
TEST(KeyerEfxSend, AnExternalDPMChannelThatFailsLeavesTheSendToThePanels) {
    struct Case {
        const char* name;
        int channels;
        bool poolUsedUp;
        bool release;
    };
    for (const Case& c : {Case{"no TE channel, leaves", 0, false, false},
                          Case{"no TE channel, released", 0, false, true},
                          Case{"pool used up, leaves", 16, true, false},
                          Case{"pool used up, released", 16, true, true}}) {
        SCOPED_TRACE(c.name);
        FakeEfxResources res(c.channels, 1, 8);
        res.pools.assignSuite(kSuite1, 1, 1);
        Keyer holder(0);
        if (c.poolUsedUp) {
            holder.k.setKeyerIncarnation(kEDPMChannel);
            ASSERT_TRUE(holder.enabled());
        }
        Keyer two(1);
        two.k.setKeyerIncarnation(kEDPMChannel);
        ASSERT_FALSE(two.k.getEfxSend().isEDPMChanActive());
        CFrFEffectsSend& send = two.k.getEfxSend().getEffectsSend();
        auto panelSet = [&](bool on) {
            CPISetData data(static_cast<PIDType>(CFrFEffectsSend::kPIDEfxSendOn),
                            send.getDevice().getID(), kCpl2Absolute, false);
            data.setVal(on);
            return send.setAbs(data);
        };
        auto expectThePanels = [&] {
            EXPECT_FALSE(send.isEffectsSendOn());
            EXPECT_EQ(send.getEffectsSendIncarnation(), CFrFEffectsSend::kIncarnationNormal);
            // Not read-only; with no TE channel to take, the send stays off.
            EXPECT_EQ(panelSet(true), kCPLSetSuccess);
            EXPECT_EQ(send.isEffectsSendOn(), c.channels > 0);
            EXPECT_EQ(panelSet(false), kCPLSetSuccess);
        };
        expectThePanels();
        if (c.release)
            two.k.physicalReleased();
        else
            two.k.setKeyerIncarnation(kFullKeyer);
        expectThePanels();
        EXPECT_EQ(res.usedExternal(kSuite1), c.poolUsedUp ? 1 : 0);
    }
}

TEST(KeyerEfxSend, LeavingTheFullKeyerGivesItsDPMBack) {
    FakeEfxResources res(16, 2, 8);
    Keyer one(0);
    one.request(true);
    one.lock(true);
    ASSERT_EQ(res.used(kSuite1), 1);
    one.k.setKeyerIncarnation(kNoESKeyer);
    EXPECT_FALSE(one.enabled());
    EXPECT_FALSE(one.k.getEfxSend().isTELocked());
    EXPECT_EQ(res.used(kSuite1), 0);
    // A DPM taken from the internal pool goes back there, even when the
    // keyer becomes a channel of the external DPM.
    one.k.setKeyerIncarnation(kFullKeyer);
    one.request(true);
    ASSERT_EQ(res.used(kSuite1), 1);
    one.k.setKeyerIncarnation(kEDPMChannel);
    EXPECT_EQ(res.used(kSuite1), 0);
    // The DPM a TE release left held goes back too.
    one.k.setKeyerIncarnation(kFullKeyer);
    one.request(true);
    one.k.getEfxSend().forwardNotificationTEReleased();
    ASSERT_EQ(res.used(kSuite1), 1);
    one.k.setKeyerIncarnation(kSimpleKeyer);
    EXPECT_EQ(res.used(kSuite1), 0);
    EXPECT_FALSE(one.k.getEfxSend().holdsDPM());
}

TEST(KeyerEfxSend, ATEReleaseKeepsTheDPMForTheNextRequest) {
    FakeEfxResources res(16, 1, 8);
    Keyer one(0);
    one.request(true);
    ASSERT_TRUE(one.enabled());
    one.k.getEfxSend().forwardNotificationTEReleased();
    EXPECT_FALSE(one.enabled());
    EXPECT_FALSE(one.k.getEfxSend().isRequested());
    EXPECT_EQ(res.used(kSuite1), 1);
    EXPECT_EQ(one.k.getEfxSend().getEffectsSend().getCurrentTEChanId(), kTEHalChanNone);
    // The suite's only DPM is still the keyer's: the request takes a new
    // channel without asking the pool again.
    one.request(true);
    EXPECT_TRUE(one.enabled());
    EXPECT_EQ(res.used(kSuite1), 1);
    one.request(false);
    EXPECT_EQ(res.used(kSuite1), 0);
}

TEST(KeyerEfxSend, ALockWithoutAChannelFallsBackWithoutAMessage) {
    FakeEfxResources res(16, 1, 8);
    Keyer one(0);
    one.lock(true);
    EXPECT_FALSE(one.k.getEfxSend().isTELocked());
    EXPECT_EQ(res.used(kSuite1), 0);
    EXPECT_TRUE(res.messages.empty());
    // Unlocking a keyer that holds no DPM leaves the pool alone.
    one.request(true);
    one.request(false);
    const int releases = res.releases;
    one.lock(false);
    EXPECT_EQ(res.releases, releases);
    EXPECT_EQ(res.used(kSuite1), 0);
}

// A recall that turns the request on leaves it off and schedules the send;
// the TE manager's next pass starts it through the M/E.
TEST(KeyerEfxSend, AnEMemRecallSchedulesTheSendUntilTheTEManagerStartsIt) {
    FakeEfxResources res(16, 2, 8);
    ObjMap map;
    CFrFeatureME me(CPhysicalME::logicalMEDevice(kLogicalME1), kSuite1, &map, kLogicalME1);
    me.physicalAcquired(kPhysicalMEId_MEA1);
    MEActivator activator(me);
    CFrFeatureKeyer& k = *me.hcGetKeyer(1);
    const auto bus = static_cast<eMEBusIDType>(2);
    auto request = [&](bool on) {
        CPISetData data(static_cast<PIDType>(K::kPIDInternalEfxSendOn), k.getDevice().getID(),
                        kCpl2Absolute, false);
        data.setVal(on);
        k.setAbs(data);
    };
    auto learn = [&](const CKfCellID& cell) {
        CEMemSublevel* sublevel = k.getEMemObject();
        ASSERT_NE(sublevel, nullptr);
        ASSERT_EQ(sublevel->addPage(cell), 0);
        CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell, true, false, CKfCellID::mUnspecified);
        k.learnRegister(op);
    };
    const CKfCellID on(5, 0);
    const CKfCellID off(6, 0);
    request(true);
    ASSERT_TRUE(k.getEfxSend().isTEEnabled());
    ASSERT_NO_FATAL_FAILURE(learn(on));
    request(false);
    ASSERT_NO_FATAL_FAILURE(learn(off));
    ASSERT_EQ(res.used(kSuite1), 0);

    CTEManager& te = CTEManager::getInstance();
    k.recallRegister(on);
    EXPECT_FALSE(k.getEfxSend().isTEEnabled());
    EXPECT_FALSE(k.getEfxSend().isRequested());
    EXPECT_EQ(res.used(kSuite1), 0);
    EXPECT_TRUE(te.isEfxSendScheduled(kSuite1, kLogicalME1, bus));
    EXPECT_TRUE(k.getEfxSend().TEEffectsSendPending());
    EXPECT_FALSE(k.getEfxSend().TEEffectsSendPending());

    te.pendingEfxSends().processOps();
    EXPECT_TRUE(k.getEfxSend().isTEEnabled());
    EXPECT_EQ(res.used(kSuite1), 1);
    EXPECT_FALSE(te.isEfxSendScheduled(kSuite1, kLogicalME1, bus));

    // Off goes at once.
    k.recallRegister(off);
    EXPECT_FALSE(k.getEfxSend().isTEEnabled());
    EXPECT_EQ(res.used(kSuite1), 0);

    // The M/E routes buses 1-6 to its keyers and 7-12 to its backgrounds.
    EXPECT_FALSE(me.activateEfxSend(kMEBusNone));
    EXPECT_FALSE(me.activateEfxSend(kMEBusAll));
    EXPECT_TRUE(me.activateEfxSend(bus));
    EXPECT_EQ(res.used(kSuite1), 1);
    EXPECT_TRUE(me.activateEfxSend(kMEBusA));
    EXPECT_EQ(res.used(kSuite1), 2);

    // A release drops a send still waiting and every DPM.
    k.recallRegister(off);
    k.recallRegister(on);
    ASSERT_TRUE(te.isEfxSendScheduled(kSuite1, kLogicalME1, bus));
    me.physicalReleased();
    EXPECT_FALSE(te.isEfxSendScheduled(kSuite1, kLogicalME1, bus));
    EXPECT_EQ(res.used(kSuite1), 0);
}

// A keyer of an M/E that holds no physical M/E (never acquired, or
// released since) refuses the request and the lock: it takes no channel and
// none of the DPMs that keyers of acquired M/Es need.
TEST(KeyerEfxSend, AKeyerWithoutAPhysicalMETakesNoChannelAndNoDPM) {
    FakeEfxResources res(16, 1, 8);
    ObjMap map;
    CFrFeatureME loose(CPhysicalME::logicalMEDevice(kLogicalME2), kSuite1, &map, kLogicalME2);
    CFrFeatureME held(CPhysicalME::logicalMEDevice(kLogicalME1), kSuite1, &map, kLogicalME1);
    held.physicalAcquired(kPhysicalMEId_MEA1);
    auto set = [](CFrFeatureKeyer& k, unsigned short pid, bool on) {
        CPISetData data(static_cast<PIDType>(pid), k.getDevice().getID(), kCpl2Absolute, false);
        data.setVal(on);
        k.setAbs(data);
    };
    auto holdsAChannel = [&](eLogicalMEId me, int keyer) {
        const eMEBusIDType bus = CMEBusIDUtilities::translate(static_cast<KeyerIDType>(keyer));
        for (int c = 0; c < 16; ++c)
            if (res.heldBy(c, kSuite1, me, bus))
                return true;
        return false;
    };
    auto expectRefused = [&](CFrFeatureKeyer& k, eLogicalMEId me, int keyer) {
        const size_t asked = res.wanted.size();
        set(k, K::kPIDInternalEfxSendOn, true);
        set(k, K::kPIDInternaDPMLockOn, true);
        // The panel sees both fall back.
        EXPECT_FALSE(k.getEfxSend().isRequested());
        EXPECT_FALSE(k.getEfxSend().isTEEnabled());
        EXPECT_FALSE(k.getEfxSend().isTELocked());
        EXPECT_FALSE(k.getEfxSend().holdsDPM());
        EXPECT_FALSE(holdsAChannel(me, keyer));
        EXPECT_EQ(res.wanted.size(), asked) << "no channel is asked for";
        EXPECT_EQ(res.used(kSuite1), 0);
        EXPECT_TRUE(res.messages.empty());
    };

    {
        SCOPED_TRACE("never acquired");
        expectRefused(*loose.hcGetKeyer(0), kLogicalME2, 0);
    }
    // The suite's one DPM is still there for a keyer of an acquired M/E.
    CFrFeatureKeyer& sender = *held.hcGetKeyer(0);
    set(sender, K::kPIDInternalEfxSendOn, true);
    EXPECT_TRUE(sender.getEfxSend().isTEEnabled());
    EXPECT_EQ(res.used(kSuite1), 1);
    set(sender, K::kPIDInternalEfxSendOn, false);
    ASSERT_EQ(res.used(kSuite1), 0);

    // After a release the keyer has no incarnation and sends nothing.
    loose.physicalAcquired(kPhysicalMEId_MEB1);
    loose.physicalReleased();
    {
        SCOPED_TRACE("released");
        EXPECT_EQ(loose.hcGetKeyer(1)->getKeyerIncarnation(), kNoKeyerIncarnate);
        expectRefused(*loose.hcGetKeyer(1), kLogicalME2, 1);
    }
}

// A full queue refuses the send: the keyer's transform must not be told
// one is on its way.
TEST(KeyerEfxSend, ARefusedScheduleLeavesNoSendPending) {
    FakeEfxResources res;
    Keyer one(0);
    CTEManager& te = CTEManager::getInstance();
    CPendingEfxSendEMemOps& queue = te.pendingEfxSends();
    const int room = queue.unusedCount();
    for (int n = 0; n < room; ++n)
        te.scheduleEfxSend(kSuite2, kLogicalME2, kMEBusK1);
    testing::internal::CaptureStdout();
    const bool scheduled = one.k.getEfxSend().scheduleEfxSend();
    const std::string out = testing::internal::GetCapturedStdout();
    te.unscheduleEfxSend(kSuite2, kLogicalME2, kMEBusK1);
    EXPECT_FALSE(scheduled);
    EXPECT_NE(out.find("cannot schedule"), std::string::npos) << out;
    EXPECT_FALSE(one.k.getEfxSend().TEEffectsSendPending());
}

// A copy/swap recall can reach a keyer whose M/E was released after the
// release dropped its waiting send: it neither schedules nor starts one.
TEST(KeyerEfxSend, AReleasedKeyerNeitherSchedulesNorStartsASend) {
    FakeEfxResources res;
    Keyer one(0);
    one.k.physicalReleased();
    CKeyerEfxSend& send = one.k.getEfxSend();
    const eMEBusIDType bus = CMEBusIDUtilities::translate(static_cast<KeyerIDType>(0));
    EXPECT_FALSE(send.scheduleEfxSend());
    EXPECT_FALSE(CTEManager::getInstance().isEfxSendScheduled(kSuite1, kLogicalME1, bus));
    EXPECT_FALSE(send.TEEffectsSendPending());
    EXPECT_FALSE(send.activateEfxSend());
    EXPECT_FALSE(one.enabled());
    EXPECT_EQ(res.used(kSuite1), 0);
}

TEST(KeyerEfxSend, TheDebugPrintShowsTheRequestEnableAndLock) {
    FakeEfxResources res(16, 1, 8);
    Keyer one(0);
    one.request(true);
    const std::string text = one.k.getEfxSend().debugShowEffectsSendInfo();
    EXPECT_NE(text.find(" mKeyerInternalDPMLockOn =  false\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" mKeyerInternalDPMRequest = true\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" mKeyerInternalDPMOn =      true\n"), std::string::npos) << text;
    // Then the send's own print and a line end.
    const std::string channel =
        std::to_string(one.k.getEfxSend().getEffectsSend().getCurrentTEChanId() + 1);
    EXPECT_NE(text.find(" mKeyerInternalDPMOn =      true\nCFrFEffectsSend ME1 Keyer 1 Curr TEChan " +
                        channel + "\n\n"),
              std::string::npos)
        << text;
}

}  // namespace keyer_efx_send_test
