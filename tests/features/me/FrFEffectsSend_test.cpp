// The effects send's channels: the internal bus takes, changes and gives
// back transform-engine channels under the on and lock rules, the external
// DPM channels pass between sends, E-MEM requests follow their table, and
// the owner table and channel fields stay whole when both suites' threads
// change them at once. The console page drives the same channels.
#include "features/me/FrFEffectsSend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "emem/RegParamFixture.h"
#include "features/me/EfxSendFakes.h"
#include "ids/DeviceID.h"
#include "ids/FieldEnums.h"
#include "ids/PhysicalMEId.h"
#include "panellink/CPISetData.h"
#include "runtime/ScriptedMenuReplies.h"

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
    static short setOn(CFrFEffectsSend& s, bool on) {
        CPISetData data(static_cast<PIDType>(CFrFEffectsSend::kPIDEfxSendOn), s.getDevice().getID(),
                        kCpl2Absolute, false);
        data.setVal(on);
        return s.setAbs(data);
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

TEST_F(EffectsSendTest, AnEDPMChannelSendIsOnAndReadOnlyUntilItLeavesTheIncarnation) {
    auto s = make(keyerDid(kLogicalME1, 0));
    s->setEffectsSendIncarnation(CFrFEffectsSend::kIncarnationEDPMChannel);
    EXPECT_TRUE(s->isEffectsSendOn());
    EXPECT_EQ(setOn(*s, false), kCPLSetReadOnly);
    EXPECT_TRUE(s->isEffectsSendOn());

    // Back to normal: the send goes off and the panels have the flag again.
    s->setEffectsSendIncarnation(CFrFEffectsSend::kIncarnationNormal);
    EXPECT_FALSE(s->isEffectsSendOn());
    EXPECT_EQ(setOn(*s, true), kCPLSetSuccess);
    EXPECT_TRUE(s->isEffectsSendOn());
    // A send that never served the channel keeps its flag.
    s->setEffectsSendIncarnation(CFrFEffectsSend::kIncarnationNormal);
    EXPECT_TRUE(s->isEffectsSendOn());
    EXPECT_EQ(setOn(*s, false), kCPLSetSuccess);
    EXPECT_FALSE(s->isEffectsSendOn());
}

// A register file loaded into the working values is a recall: the loaded on
// flag and external bus become channel requests. Loaded into a register it
// asks for nothing and the register holds the file's values.
TEST_F(EffectsSendTest, ALoadIntoTheWorkingValuesRequestsTheChannelsItNames) {
    const CDeviceID did = keyerDid(kLogicalME1, 1);
    RegFile working(CKfCellID(5, 0), true);
    std::string file;
    {
        auto saved = make(did);
        ASSERT_EQ(externalBus(*saved, 3), kCPLSetSuccess);
        ASSERT_TRUE(saved->isEffectsSendOn());
        file = working.write(static_cast<CEMemRegDiskOpsIF&>(*saved));
    }
    ASSERT_EQ(CFrFEffectsSend::getDpmOwner(3), nullptr);

    // Off with a TE channel: the channel goes back, DPM 3 is taken, on.
    auto s = make(did);
    CEMemSublevel sublevel(static_cast<CEMemRegOpsIF&>(*s));
    sublevel.registerParams();
    ASSERT_EQ(sublevel.addPage(CKfCellID(5, 0)), 0);
    ASSERT_EQ(internalBus(*s, 4), kCPLSetSuccess);
    ASSERT_TRUE(held(3, *s));
    working.read(static_cast<CEMemRegDiskOpsIF&>(*s), file);
    EXPECT_EQ(s->hcEfxSendExternalBus(), 3);
    EXPECT_TRUE(s->isEffectsSendOn());
    EXPECT_FALSE(s->isTEChannelAssigned());
    EXPECT_FALSE(held(3, *s));
    EXPECT_EQ(CFrFEffectsSend::getDpmOwner(3), s.get());

    // Into a register: the working state and the channels stay.
    s->cplTurnOffEffectsSend();
    s->clearDpmChannel();
    const size_t asked = mRes.wanted.size();
    RegFile(CKfCellID(5, 0)).read(static_cast<CEMemRegDiskOpsIF&>(*s), file);
    EXPECT_EQ(s->hcEfxSendExternalBus(), 0);
    EXPECT_FALSE(s->isEffectsSendOn());
    EXPECT_EQ(CFrFEffectsSend::getDpmOwner(3), nullptr);
    EXPECT_EQ(mRes.wanted.size(), asked);
    // The register holds what the file held: recalling it asks for DPM 3, on.
    s->recallRegister(CKfCellID(5, 0));
    EXPECT_EQ(s->hcEfxSendExternalBus(), 3);
    EXPECT_TRUE(s->isEffectsSendOn());
    EXPECT_EQ(CFrFEffectsSend::getDpmOwner(3), s.get());
}

// The console page: the print names the owner and its channel; setting a
// channel follows the on rule and shows the change it asks for; the switch
// tells the allocator with no rule; clearing gives the channel back.
TEST_F(EffectsSendTest, TheConsolePageShowsSetsSwitchesAndClearsTheChannel) {
    // Notes, as the page writes, whether the allocator has channel 4 on.
    struct WatchingReplies : test_menu::ScriptedReplies {
        WatchingReplies(std::deque<std::string> replies, std::function<bool()> on)
            : ScriptedReplies(std::move(replies)), channelOn(std::move(on)) {}
        bool writeString(char const* text) override {
            sawOn = sawOn || channelOn();
            return ScriptedReplies::writeString(text);
        }
        std::function<bool()> channelOn;
        bool sawOn = false;
    };
    auto s = make(keyerDid(kLogicalME1, 0));
    WatchingReplies menu({"1",        // show
                          "2", "5",   // channel 5 (TE channel 4)
                          "3",        // on
                          "2", "7",   // refused while on
                          "3",        // off
                          "2", "17",  // out of range: nothing
                          "4",        // clear
                          "1", "x"},
                         [this] {
                             return mRes.allocator.entry(static_cast<eTEHalChanID>(4))
                                 .isEffectsSendOn();
                         });
    EXPECT_TRUE(s->featureTests(&menu));
    const std::string& out = menu.mOut;
    size_t at = 0;
    auto next = [&](const std::string& text) {
        const size_t found = out.find(text, at);
        EXPECT_NE(found, std::string::npos) << text << "\n" << out.substr(at);
        if (found != std::string::npos)
            at = found + text.size();
    };
    const std::string page =
        "\nFeature Tests  CFrFEffectsSend \n"
        " [1] Show Effects Send Info  [2] Set TE Channnel...     \n"
        " [3] Turn Effects Send ";
    next(page + " On  [4] Clear TE Channnel\n [x]   Exit\n");
    next("CFrFEffectsSend ME1 Keyer 1 Curr TEChan None \n");
    next("range:(1...16)\n");
    next("CFrFEffectsSend::requestTEChange(): was 17 want 4\n"
         "CFrFEffectsSend ME1 Keyer 1 Curr TEChan 5\n");
    next("CFrFEffectsSend ME1 Keyer 1 Curr TEChan 5\n");
    next(page + " Off [4] Clear TE Channnel\n");
    next("range:(1...16)\nCFrFEffectsSend ME1 Keyer 1 Curr TEChan 5\n");
    next("CFrFEffectsSend ME1 Keyer 1 Curr TEChan None \n");
    EXPECT_EQ(out.find("want 6"), std::string::npos) << out;

    EXPECT_TRUE(mRes.saw("Turn off efx send before changing channel."));
    EXPECT_FALSE(s->isEffectsSendOn());
    EXPECT_FALSE(s->isTEChannelAssigned());
    for (int c = 0; c < kNumTEHalChans; ++c)
        EXPECT_FALSE(held(c, *s)) << c;
    // The allocator heard the switch on and off for channel 4, and was
    // asked for channel 4 only.
    EXPECT_TRUE(menu.sawOn);
    EXPECT_FALSE(mRes.allocator.entry(static_cast<eTEHalChanID>(4)).isEffectsSendOn());
    EXPECT_EQ(mRes.wanted, std::vector<int>({4}));

    // A background's print names its bus.
    auto b = make(bkgdDid(kLogicalME2, 2));
    ASSERT_EQ(internalBus(*b, 16), kCPLSetSuccess);
    EXPECT_EQ(b->debugShowEffectsSendInfo(), "CFrFEffectsSend ME2 Bkgd C Curr TEChan 16\n");
}

// The page writes to the console without the frame-wide channel lock: the
// field task never waits for a slow console.
TEST_F(EffectsSendTest, TheConsolePageWritesWithoutTheChannelLock) {
    struct FieldWhileWriting : test_menu::ScriptedReplies {
        using ScriptedReplies::ScriptedReplies;
        bool writeString(char const* text) override {
            const bool free = std::async(std::launch::async, [] {
                                  std::recursive_mutex& lock = CFrFEffectsSend::channelLock();
                                  if (!lock.try_lock())
                                      return false;
                                  lock.unlock();
                                  return true;
                              }).get();
            if (!free)
                ++held;
            return ScriptedReplies::writeString(text);
        }
        int held = 0;
    };
    auto s = make(keyerDid(kLogicalME1, 0));
    FieldWhileWriting menu({"1", "2", "3", "3", "3", "x"});
    EXPECT_TRUE(s->featureTests(&menu));
    EXPECT_EQ(menu.held, 0);
    EXPECT_NE(menu.mOut.find("was 17 want 2\n"), std::string::npos) << menu.mOut;
}

TEST_F(EffectsSendTest, TheConsoleSwitchTellsTheAllocator) {
    auto s = make(bkgdDid(kLogicalME1, 0));
    ASSERT_EQ(internalBus(*s, 2), kCPLSetSuccess);
    test_menu::ScriptedReplies on({"3"});
    s->featureTests(&on);
    EXPECT_TRUE(s->isEffectsSendOn());
    EXPECT_TRUE(mRes.allocator.entry(static_cast<eTEHalChanID>(1)).isEffectsSendOn());
    test_menu::ScriptedReplies off({"3"});
    s->featureTests(&off);
    EXPECT_FALSE(s->isEffectsSendOn());
    EXPECT_FALSE(mRes.allocator.entry(static_cast<eTEHalChanID>(1)).isEffectsSendOn());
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
