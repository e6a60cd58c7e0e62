// The effects send's channels: the internal bus takes, changes and gives
// back transform-engine channels under the on and lock rules, the external
// DPM channels pass between sends, E-MEM requests follow their table, and
// the owner table and channel fields stay whole when both suites' threads
// change them at once.
#include "features/me/FrFEffectsSend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "features/me/EfxSendFakes.h"
#include "ids/DeviceID.h"
#include "ids/FieldEnums.h"
#include "ids/PhysicalMEId.h"
#include "panellink/CPISetData.h"

namespace fr_f_effects_send_test {

namespace {

using efxfakes::FakeEfxResources;

CDeviceID bkgdDid(eLogicalMEId me, int bkgd) {
    return CDeviceID(me, static_cast<BkgdIDType>(bkgd), static_cast<eEMemLevel>(0));
}

CDeviceID keyerDid(eLogicalMEId me, int keyer) {
    return CDeviceID(me, static_cast<KeyerIDType>(keyer), static_cast<eEMemLevel>(0));
}

class EffectsSendTest : public testing::Test {
protected:
    std::unique_ptr<CFrFEffectsSend> make(CDeviceID did, SuiteIDType suite = kSuite1,
                                          ePhysicalMEId slot = kPhysicalMEId_MEA1) {
        auto s = std::make_unique<CFrFEffectsSend>(did, suite, nullptr, &mRes);
        s->physicalAcquired(slot);
        return s;
    }
    static short set(CFrFEffectsSend& s, unsigned short pid, short value,
                     eCpl2SetType type = kCpl2Absolute) {
        CPISetData data(static_cast<PIDType>(pid), s.getDevice().getID(), type, false);
        data.setVal(value);
        return type == kCpl2Absolute ? s.setAbs(data) : s.setRel(data);
    }
    static short internalBus(CFrFEffectsSend& s, short value) {
        return set(s, CFrFEffectsSend::kPIDEfxSendInternalBus, value);
    }
    static short externalBus(CFrFEffectsSend& s, short value, eCpl2SetType type = kCpl2Absolute) {
        return set(s, CFrFEffectsSend::kPIDEfxSendExternalBus, value, type);
    }
    bool held(int channel, const CFrFEffectsSend& s) const {
        return mRes.heldBy(channel, s.getFeatureSuiteID(), s.getLogicalME(), s.getMEBus());
    }

    FakeEfxResources mRes;
};

}  // namespace

TEST_F(EffectsSendTest, TheOwnerAndItsBusComeFromTheDeviceID) {
    auto b = make(bkgdDid(kLogicalME2, 2));
    EXPECT_EQ(b->getOwnerKind(), CFrFEffectsSend::kOwnerBkgd);
    EXPECT_EQ(b->getMEBus(), kMEBusC);
    EXPECT_EQ(b->getLogicalME(), kLogicalME2);
    auto k = make(keyerDid(kLogicalME3, 5));
    EXPECT_EQ(k->getOwnerKind(), CFrFEffectsSend::kOwnerKeyer);
    EXPECT_EQ(k->getMEBus(), kMEBusK6);
    for (int c : {-1, 16, 17})
        EXPECT_EQ(CFrFEffectsSend::translate(static_cast<eTEHalChanID>(c)), kEfxSendInternalBusNone)
            << c;
    EXPECT_EQ(CFrFEffectsSend::translate(static_cast<eTEHalChanID>(15)), kEfxSendInternalBus16);
    EXPECT_EQ(CFrFEffectsSend::translate(kEfxSendInternalBusNone), kTEHalChanNone);
}

TEST_F(EffectsSendTest, InternalBusZeroGivesTheChannelBackWithoutTakingAnother) {
    auto s = make(bkgdDid(kLogicalME1, 0));
    // Zero on a send without a channel asks the allocator nothing.
    EXPECT_EQ(internalBus(*s, 0), kCPLSetSuccess);
    EXPECT_TRUE(mRes.wanted.empty());
    EXPECT_EQ(s->hcEfxSendInternalBus(), 0);

    ASSERT_EQ(internalBus(*s, 3), kCPLSetSuccess);
    EXPECT_EQ(s->hcEfxSendInternalBus(), 3);
    EXPECT_TRUE(held(2, *s));
    const std::vector<int> before = mRes.wanted;
    EXPECT_EQ(internalBus(*s, 0), kCPLSetSuccess);
    EXPECT_EQ(s->hcEfxSendInternalBus(), 0);
    EXPECT_EQ(s->getCurrentTEChanId(), kTEHalChanNone);
    EXPECT_FALSE(held(2, *s));
    EXPECT_EQ(mRes.wanted, before);
    for (int c = 0; c < kNumTEHalChans; ++c)
        EXPECT_FALSE(held(c, *s)) << c;
}

TEST_F(EffectsSendTest, ChangingTheInternalBusReleasesTheOldChannel) {
    auto s = make(bkgdDid(kLogicalME1, 0));
    ASSERT_EQ(internalBus(*s, 3), kCPLSetSuccess);
    ASSERT_EQ(internalBus(*s, 5), kCPLSetSuccess);
    EXPECT_EQ(s->hcEfxSendInternalBus(), 5);
    EXPECT_TRUE(held(4, *s));
    EXPECT_FALSE(held(2, *s));
    // Another send now gets channel 3's old slot.
    auto other = make(keyerDid(kLogicalME2, 0));
    ASSERT_EQ(internalBus(*other, 3), kCPLSetSuccess);
    EXPECT_TRUE(held(2, *other));
}

TEST_F(EffectsSendTest, NoInternalBusValueAsksTheAllocatorForNoChannel) {
    auto s = make(bkgdDid(kLogicalME1, 1));
    // Absolute values across the range and past it, and relative steps that
    // wrap round.
    for (short v : {1, 16, 0, 17, 18, -1, 5})
        internalBus(*s, v);
    for (short step : {1, 1, -7, 12, -12})
        set(*s, CFrFEffectsSend::kPIDEfxSendInternalBus, step, kCpl2Relative);
    s->cplSetTEChannel(kTEHalChanNone);
    EXPECT_FALSE(mRes.wanted.empty());
    for (int w : mRes.wanted)
        EXPECT_TRUE(w >= 0 && w < kNumTEHalChans) << w;
    EXPECT_EQ(s->getCurrentTEChanId(), kTEHalChanNone);
}

TEST_F(EffectsSendTest, TheInternalBusFollowsTheOnAndLockRules) {
    auto s = make(bkgdDid(kLogicalME1, 0));
    ASSERT_EQ(internalBus(*s, 3), kCPLSetSuccess);
    s->cplTurnOnEffectsSend();
    ASSERT_TRUE(s->isEffectsSendOn());
    EXPECT_TRUE(mRes.allocator.entry(static_cast<eTEHalChanID>(2)).isEffectsSendOn());
    internalBus(*s, 5);
    EXPECT_TRUE(mRes.saw("Turn off efx send before changing channel."));
    EXPECT_EQ(s->hcEfxSendInternalBus(), 3);
    EXPECT_TRUE(held(2, *s));
    s->cplTurnOffEffectsSend();
    EXPECT_FALSE(mRes.allocator.entry(static_cast<eTEHalChanID>(2)).isEffectsSendOn());
    // Off, the channel stays assigned.
    EXPECT_EQ(s->hcEfxSendInternalBus(), 3);

    // Locked with a DPM channel: neither bus may change.
    ASSERT_EQ(externalBus(*s, 2), kCPLSetSuccess);
    EXPECT_EQ(s->hcEfxSendInternalBus(), 0);
    s->cplTurnOffEffectsSend();
    s->cplLock();
    ASSERT_TRUE(s->isLocked());
    internalBus(*s, 7);
    EXPECT_TRUE(mRes.saw("Unlock before changing channels"));
    EXPECT_EQ(s->hcEfxSendExternalBus(), 2);
    EXPECT_EQ(s->hcEfxSendInternalBus(), 0);
}

TEST_F(EffectsSendTest, TheInternalBusIsLeftAloneWhereTheKeyerHasNoInternalDPM) {
    for (ePhysicalMEId slot : {kPhysicalMEId_ME91, kMESlotNone}) {
        auto s = make(keyerDid(kLogicalMEPGM, 0), kSuite1, slot);
        EXPECT_EQ(internalBus(*s, 4), kCPLSetSuccess) << slot;
        EXPECT_EQ(s->hcEfxSendInternalBus(), 0) << slot;
    }
    EXPECT_TRUE(mRes.wanted.empty());
}

TEST_F(EffectsSendTest, TurningOnWithoutAChannelTakesAnyFreeOneOrStaysOff) {
    FakeEfxResources none(0);
    auto s = std::make_unique<CFrFEffectsSend>(bkgdDid(kLogicalME1, 0), kSuite1, nullptr, &none);
    s->physicalAcquired(kPhysicalMEId_MEA1);
    s->cplTurnOnEffectsSend();
    EXPECT_FALSE(s->isEffectsSendOn());
    EXPECT_EQ(s->hcEfxSendInternalBus(), 0);

    auto t = make(bkgdDid(kLogicalME1, 0));
    t->cplTurnOnEffectsSend();
    EXPECT_TRUE(t->isEffectsSendOn());
    EXPECT_TRUE(t->isTEChannelAssigned());
    t->requestTEChange(false);
    EXPECT_FALSE(t->isEffectsSendOn());
    // A send that loses its channel to the allocator has none.
    t->receiveNotificationTEReleased();
    EXPECT_FALSE(t->isTEChannelAssigned());
}

TEST_F(EffectsSendTest, ExternalDPMChannelsPassBetweenSends) {
    auto a = make(keyerDid(kLogicalME1, 0));
    auto b = make(keyerDid(kLogicalME2, 0));
    // An off, unlocked holder gives the channel up.
    ASSERT_EQ(externalBus(*a, 2), kCPLSetSuccess);
    ASSERT_EQ(a->hcEfxSendExternalBus(), 2);
    ASSERT_TRUE(a->isEffectsSendOn());
    a->cplTurnOffEffectsSend();
    externalBus(*b, 2);
    EXPECT_EQ(a->hcEfxSendExternalBus(), 0);
    EXPECT_EQ(b->hcEfxSendExternalBus(), 2);
    EXPECT_TRUE(b->isEffectsSendOn());
    EXPECT_EQ(CFrFEffectsSend::getDpmOwner(2), b.get());

    // A holder that is on, or locked, keeps it.
    externalBus(*a, 2);
    EXPECT_TRUE(mRes.saw("Dpm Channel not available."));
    EXPECT_EQ(a->hcEfxSendExternalBus(), 0);
    b->cplTurnOffEffectsSend();
    b->cplLock();
    mRes.messages.clear();
    externalBus(*a, 2);
    EXPECT_TRUE(mRes.saw("Dpm Channel not available."));
    EXPECT_EQ(b->hcEfxSendExternalBus(), 2);

    // Locking needs a DPM channel.
    a->cplLock();
    EXPECT_TRUE(mRes.saw("No Resource to Lock"));
    EXPECT_FALSE(a->isLocked());

    // A relative step from 1 asks for 2 (held and locked here), 0 is illegal.
    ASSERT_EQ(externalBus(*a, 1), kCPLSetSuccess);
    a->cplTurnOffEffectsSend();
    mRes.messages.clear();
    externalBus(*a, 1, kCpl2Relative);
    EXPECT_TRUE(mRes.saw("Dpm Channel not available."));
    EXPECT_EQ(a->hcEfxSendExternalBus(), 0);
    externalBus(*a, 0);
    EXPECT_TRUE(mRes.saw("Illegal Dpm Channel requested."));

    // A send that goes away leaves its channel free.
    b.reset();
    EXPECT_EQ(CFrFEffectsSend::getDpmOwner(2), nullptr);
}

TEST_F(EffectsSendTest, EMemRequestsFollowTheirTable) {
    // Recall on with external 3 on a send that is off with a TE channel.
    auto s = make(keyerDid(kLogicalME1, 1));
    ASSERT_EQ(internalBus(*s, 4), kCPLSetSuccess);
    s->ememRequest(true, 3);
    EXPECT_EQ(s->hcEfxSendInternalBus(), 0);
    EXPECT_FALSE(held(3, *s));
    EXPECT_EQ(s->hcEfxSendExternalBus(), 3);
    EXPECT_TRUE(s->isEffectsSendOn());
    // Off on a DPM channel: only on changes.
    s->ememRequest(false, 4);
    EXPECT_FALSE(s->isEffectsSendOn());
    EXPECT_EQ(s->hcEfxSendExternalBus(), 3);

    // A locked DPM channel is not moved by E-MEM.
    auto t = make(keyerDid(kLogicalME1, 2));
    ASSERT_EQ(externalBus(*t, 1), kCPLSetSuccess);
    t->cplTurnOffEffectsSend();
    t->cplLock();
    t->ememRequest(true, 2);
    EXPECT_TRUE(mRes.saw("E-MEM can't change locked DPM channel"));
    EXPECT_EQ(t->hcEfxSendExternalBus(), 1);
    t->ememRequest(true, 0);
    EXPECT_EQ(t->hcEfxSendExternalBus(), 1);

    // Internal: off with a DPM channel gives it up and takes a TE channel.
    t->cplUnlock();
    t->ememRequest(true, 0);
    EXPECT_EQ(t->hcEfxSendExternalBus(), 0);
    EXPECT_TRUE(t->isTEChannelAssigned());
    // Off with a TE channel turns on through the allocator.
    t->ememRequest(true, 0);
    EXPECT_TRUE(t->isEffectsSendOn());
    const int channel = t->getCurrentTEChanId();
    EXPECT_TRUE(mRes.allocator.entry(static_cast<eTEHalChanID>(channel)).isEffectsSendOn());
    t->ememRequest(false, 0);
    EXPECT_FALSE(t->isEffectsSendOn());
    EXPECT_FALSE(mRes.allocator.entry(static_cast<eTEHalChanID>(channel)).isEffectsSendOn());
}

TEST_F(EffectsSendTest, AnEDPMChannelSendIsOnAndReadOnly) {
    auto s = make(keyerDid(kLogicalME1, 0));
    s->setEffectsSendIncarnation(CFrFEffectsSend::kIncarnationEDPMChannel);
    EXPECT_TRUE(s->isEffectsSendOn());
    EXPECT_EQ(set(*s, CFrFEffectsSend::kPIDEfxSendOn, 0), kCPLSetReadOnly);
    EXPECT_TRUE(s->isEffectsSendOn());
}

// Both suites' sends take and give up the four DPM channels and change
// their internal buses at once; afterwards every channel's owner holds it
// and no send holds a channel it does not own.
TEST_F(EffectsSendTest, TheOwnerTableStaysWholeUnderTwoThreads) {
    std::vector<std::unique_ptr<CFrFEffectsSend>> sends[2];
    for (int suite = 0; suite < 2; ++suite)
        for (int k = 0; k < 4; ++k)
            sends[suite].push_back(make(keyerDid(kLogicalME1, k), static_cast<SuiteIDType>(suite)));
    auto work = [&](int suite) {
        for (int round = 0; round < 300; ++round)
            for (int k = 0; k < 4; ++k) {
                CFrFEffectsSend& s = *sends[suite][k];
                const unsigned short channel = static_cast<unsigned short>((round + k) % 4 + 1);
                s.cplTurnOffEffectsSend();
                s.cplSetDpmChannel(channel);
                if (round % 3 == 0)
                    s.cplSetTEChannel(static_cast<eTEHalChanID>((k + 4 * suite) % 16));
                if (round % 5 == 0)
                    s.clearDpmChannel();
            }
    };
    std::thread other(work, 1);
    work(0);
    other.join();
    for (unsigned short c = 1; c <= CFrFEffectsSend::kNumDpmChannels; ++c) {
        if (CFrFEffectsSend* owner = CFrFEffectsSend::getDpmOwner(c)) {
            EXPECT_EQ(owner->hcEfxSendExternalBus(), c);
        }
    }
    for (auto& suite : sends) {
        for (auto& s : suite) {
            const short c = s->hcEfxSendExternalBus();
            if (c != 0) {
                EXPECT_EQ(CFrFEffectsSend::getDpmOwner(static_cast<unsigned short>(c)), s.get());
            }
            EXPECT_FALSE(s->isTEChannelAssigned() && s->isDpmChannelAssigned());
        }
    }
}

}  // namespace fr_f_effects_send_test
