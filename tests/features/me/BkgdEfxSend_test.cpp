// A background's internal effects send: switching it on takes a channel and
// one DPM permission of the suite, off and the lock give the permission back
// by their rules, a TE release or the slot's release leaves no permission
// charged to the suite, and each field the keyer payload follows the send's
// channel. E-MEM that turns the send on only schedules it.
#include "features/me/BkgdEfxSend.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "emem/FakeSublevel.h"
#include "features/me/EfxSendFakes.h"
#include "features/transform/FrFeatureTEKeyerTransform.h"
#include "features/transform/TEManager.h"
#include "ids/DeviceID.h"
#include "ids/PhysicalMEId.h"
#include "panellink/CPISetData.h"

namespace bkgd_efx_send_test {

namespace {

using efxfakes::FakeEfxResources;

constexpr const char* kAllInUse = "All the acquired DPMs are in use";

CDeviceID bkgdDid(eLogicalMEId me, int bkgd) {
    return CDeviceID(me, static_cast<BkgdIDType>(bkgd), static_cast<eEMemLevel>(0));
}

class BkgdEfxSendTest : public testing::Test {
protected:
    std::unique_ptr<CBkgdEfxSend> make(int bkgd, SuiteIDType suite = kSuite1,
                                       eLogicalMEId me = kLogicalME1,
                                       ePhysicalMEId slot = kPhysicalMEId_MEA1,
                                       FakeEfxResources* res = nullptr) {
        auto b =
            std::make_unique<CBkgdEfxSend>(bkgdDid(me, bkgd), suite, nullptr, res ? res : &mRes);
        if (slot != kMESlotNone)
            b->physicalAcquired(slot);
        return b;
    }
    static short set(CBkgdEfxSend& b, unsigned short pid, bool on, unsigned long did) {
        CPISetData data(static_cast<PIDType>(pid), did, kCpl2Absolute, false);
        data.setVal(on);
        return b.setAbs(data);
    }
    short request(CBkgdEfxSend& b, bool on, int bkgd = 0) {
        return set(b, CBkgdEfxSend::kPIDInternalEfxSendOn, on, bkgdDid(kLogicalME1, bkgd).getID());
    }
    short lock(CBkgdEfxSend& b, bool on, int bkgd = 0) {
        return set(b, CBkgdEfxSend::kPIDInternaDPMLockOn, on, bkgdDid(kLogicalME1, bkgd).getID());
    }

    FakeEfxResources mRes;
};

}  // namespace

TEST_F(BkgdEfxSendTest, OnTakesAChannelAndAPermissionAndOffGivesThemBack) {
    auto b = make(0);
    EXPECT_EQ(request(*b, true), kCPLSetSuccess);
    EXPECT_TRUE(b->isTEEnabled());
    EXPECT_TRUE(b->isRequested());
    EXPECT_TRUE(b->holdsDPMPermission());
    EXPECT_EQ(mRes.used(kSuite1), 1);
    const eTEHalChanID channel = b->getEffectsSend().getCurrentTEChanId();
    ASSERT_TRUE(CFrFEffectsSend::isTEChanValid(channel));
    EXPECT_TRUE(mRes.allocator.entry(channel).isEffectsSendOn());

    request(*b, false);
    EXPECT_FALSE(b->isTEEnabled());
    EXPECT_FALSE(b->holdsDPMPermission());
    EXPECT_EQ(mRes.used(kSuite1), 0);
    EXPECT_FALSE(mRes.allocator.entry(channel).isEffectsSendOn());
}

TEST_F(BkgdEfxSendTest, TheRequestFallsBackWhenTheSuiteHasNoFreeDPM) {
    FakeEfxResources one(kNumTEHalChans, 1, 0);
    auto a = make(0, kSuite1, kLogicalME1, kPhysicalMEId_MEA1, &one);
    auto b = make(1, kSuite1, kLogicalME1, kPhysicalMEId_MEA1, &one);
    request(*a, true, 0);
    ASSERT_TRUE(a->isTEEnabled());
    request(*b, true, 1);
    EXPECT_FALSE(b->isRequested());
    EXPECT_FALSE(b->isTEEnabled());
    EXPECT_FALSE(b->holdsDPMPermission());
    EXPECT_TRUE(one.saw(kAllInUse));
    EXPECT_EQ(one.used(kSuite1), 1);

    // No channel at all falls back the same way.
    FakeEfxResources none(0);
    auto c = make(0, kSuite1, kLogicalME1, kPhysicalMEId_MEA1, &none);
    request(*c, true);
    EXPECT_FALSE(c->isRequested());
    EXPECT_TRUE(none.saw(kAllInUse));
    EXPECT_EQ(none.used(kSuite1), 0);
}

TEST_F(BkgdEfxSendTest, TheLockKeepsThePermissionUntilBothAreOff) {
    auto b = make(0);
    request(*b, true);
    lock(*b, true);
    EXPECT_TRUE(b->isDPMLockOn());
    const eTEHalChanID channel = b->getEffectsSend().getCurrentTEChanId();
    EXPECT_TRUE(mRes.allocator.entry(channel).isLocked());
    request(*b, false);
    EXPECT_TRUE(b->holdsDPMPermission());
    EXPECT_EQ(mRes.used(kSuite1), 1);
    lock(*b, false);
    EXPECT_FALSE(b->holdsDPMPermission());
    EXPECT_EQ(mRes.used(kSuite1), 0);
    EXPECT_FALSE(mRes.allocator.entry(channel).isLocked());
    lock(*b, false);
    EXPECT_EQ(mRes.releases, 1);

    // Locking first takes a permission of its own; on then reuses it.
    lock(*b, true);
    EXPECT_EQ(mRes.used(kSuite1), 1);
    request(*b, true);
    EXPECT_EQ(mRes.used(kSuite1), 1);
}

TEST_F(BkgdEfxSendTest, OnlyBackgroundsAToDOfAnOrdinarySlotSend) {
    struct Case {
        int bkgd;
        eLogicalMEId me;
        ePhysicalMEId slot;
    };
    for (const Case& c :
         {Case{4, kLogicalME1, kPhysicalMEId_MEA1}, Case{5, kLogicalME1, kPhysicalMEId_MEA1},
          Case{0, kLogicalMEeDPM, kPhysicalMEId_MEA2}, Case{0, kLogicalMEPGM, kPhysicalMEId_ME91},
          Case{0, kLogicalME1, kMESlotNone}}) {
        auto b = make(c.bkgd, kSuite1, c.me, c.slot);
        CPISetData data(static_cast<PIDType>(CBkgdEfxSend::kPIDInternalEfxSendOn),
                        bkgdDid(c.me, c.bkgd).getID(), kCpl2Absolute, false);
        data.setVal(true);
        b->setAbs(data);
        EXPECT_FALSE(b->isRequested()) << c.bkgd << " " << c.me << " " << c.slot;
        EXPECT_FALSE(b->isTEEnabled());
        b->TEFeatureFieldCalc(CBkgdEfxSend::kTEFieldRegister);
        EXPECT_EQ(b->getRegisteredChannel(), kTEHalChanNone);
    }
    EXPECT_EQ(mRes.used(kSuite1), 0);
}

// After the transform engine takes the channel away, or the slot is
// released, the suite's pool is back where it was, and the other suite's
// background on the same M/E starts from its own pool.
TEST_F(BkgdEfxSendTest, AReleaseLeavesNoPermissionCharged) {
    for (int how = 0; how < 3; ++how) {
        auto b = make(0);
        request(*b, true);
        if (how == 2)
            lock(*b, true);
        ASSERT_EQ(mRes.used(kSuite1), 1) << how;
        if (how == 0) {
            b->forwardNotificationTEReleased();
            EXPECT_FALSE(b->getEffectsSend().isTEChannelAssigned());
        } else {
            b->physicalReleased();
        }
        EXPECT_FALSE(b->isTEEnabled()) << how;
        EXPECT_FALSE(b->isRequested()) << how;
        EXPECT_FALSE(b->isDPMLockOn()) << how;
        EXPECT_FALSE(b->holdsDPMPermission()) << how;
        EXPECT_EQ(mRes.used(kSuite1), 0) << how;

        auto other = make(0, kSuite2);
        request(*other, true);
        EXPECT_TRUE(other->isTEEnabled()) << how;
        EXPECT_EQ(mRes.used(kSuite1), 0) << how;
        EXPECT_EQ(mRes.used(kSuite2), 1) << how;
        other->physicalReleased();
        EXPECT_EQ(mRes.used(kSuite2), 0) << how;
    }
}

// The internal send runs over its effects send's channel: while it is on
// (or locked) a panel's internal-bus set neither clears nor moves that
// channel; once both are off, 0 gives the channel back.
TEST_F(BkgdEfxSendTest, APanelChannelSetNeverTakesTheChannelOfARunningSend) {
    auto b = make(0);
    CFrFEffectsSend& send = b->getEffectsSend();
    const auto internalBus = [&](short value) {
        CPISetData data(static_cast<PIDType>(CFrFEffectsSend::kPIDEfxSendInternalBus),
                        send.getDevice().getID(), kCpl2Absolute, false);
        data.setVal(value);
        return send.setAbs(data);
    };
    request(*b, true);
    const eTEHalChanID channel = send.getCurrentTEChanId();
    ASSERT_TRUE(CFrFEffectsSend::isTEChanValid(channel));
    const short other = static_cast<short>(CFrFEffectsSend::translate(channel)) % 16 + 1;
    for (short value : {short(0), other}) {
        internalBus(value);
        EXPECT_EQ(send.getCurrentTEChanId(), channel) << value;
        EXPECT_TRUE(mRes.heldBy(channel, kSuite1, kLogicalME1, send.getMEBus())) << value;
        EXPECT_TRUE(b->isTEEnabled()) << value;
    }

    // Off with the lock on: the lock keeps the channel.
    lock(*b, true);
    request(*b, false);
    internalBus(0);
    EXPECT_EQ(send.getCurrentTEChanId(), channel);
    EXPECT_TRUE(mRes.heldBy(channel, kSuite1, kLogicalME1, send.getMEBus()));

    lock(*b, false);
    internalBus(0);
    EXPECT_EQ(send.getCurrentTEChanId(), kTEHalChanNone);
    EXPECT_FALSE(mRes.allocator.entry(channel).isAllocated());
}

TEST_F(BkgdEfxSendTest, TheKeyerPayloadFollowsTheSendsChannel) {
    auto b = make(1);
    CTEManager& te = CTEManager::getInstance();
    request(*b, true, 1);
    const eTEHalChanID first = b->getEffectsSend().getCurrentTEChanId();
    b->TEFeatureFieldCalc(CBkgdEfxSend::kTEFieldRegister);
    EXPECT_EQ(b->getRegisteredChannel(), first);
    EXPECT_TRUE(b->isTEAssigned());
    CTEPayload payload;
    ASSERT_TRUE(te.getPayload(first, payload));
    EXPECT_EQ(payload.mBus, kMEBusB);
    EXPECT_EQ(payload.mSlot, kPhysicalMEId_MEA1);
    EXPECT_EQ(payload.mpInfo, b->getKeyerTransform()->getTETransformInfoPtr());

    // A new channel moves the registration.
    request(*b, false, 1);
    b->getEffectsSend().cplSetTEChannel(static_cast<eTEHalChanID>(9));
    b->TEFeatureFieldCalc(CBkgdEfxSend::kTEFieldRegister);
    EXPECT_EQ(b->getRegisteredChannel(), 9);
    EXPECT_FALSE(te.getPayload(first, payload));
    // No channel drops it.
    b->getEffectsSend().clearTEChannel();
    b->TEFeatureFieldCalc(CBkgdEfxSend::kTEFieldRegister);
    EXPECT_EQ(b->getRegisteredChannel(), kTEHalChanNone);
    EXPECT_FALSE(te.getPayload(static_cast<eTEHalChanID>(9), payload));
    EXPECT_FALSE(b->isTEAssigned());

    // A background that goes while registered takes its payload with it:
    // the TE manager would go on writing into its transform's records.
    request(*b, true, 1);
    b->TEFeatureFieldCalc(CBkgdEfxSend::kTEFieldRegister);
    const eTEHalChanID held = b->getRegisteredChannel();
    ASSERT_TRUE(te.getPayload(held, payload));
    {
        auto gone = make(2);
        request(*gone, true, 2);
        gone->TEFeatureFieldCalc(CBkgdEfxSend::kTEFieldRegister);
        ASSERT_TRUE(te.getPayload(gone->getRegisteredChannel(), payload));
        const eTEHalChanID channel = gone->getRegisteredChannel();
        gone.reset();
        EXPECT_FALSE(te.getPayload(channel, payload));
    }
    EXPECT_TRUE(te.getPayload(held, payload)) << "the other background keeps its own";
    request(*b, false, 1);
    b->TEFeatureFieldCalc(CBkgdEfxSend::kTEFieldRegister);

    testing::internal::CaptureStdout();
    b->TEFeatureFieldCalc(7);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "Unsupported actions sent to the CFrFeatureBkgd::TEFeatureFieldCalc"),
              std::string::npos);
    // Every acquisition registers the resizer.
    CResizerPayload resizer;
    EXPECT_TRUE(CResizerMgr::getInstance().getPayload(kPhysicalMEId_MEA1, CResizerPayload::kBkgd, 1,
                                                      resizer));
    EXPECT_EQ(resizer.mBkgdId, 1);
    EXPECT_EQ(resizer.mResizerKind, CResizerPayload::kBkgd);
}

// A field with nothing moved keeps the registration without a look at the
// send; each change of the send's channel or the slot is
// followed on its own field, as a step that looked every field would: the
// payload is on the send's channel while the background can send.
TEST_F(BkgdEfxSendTest, AnUnmovedSendKeepsItsPayloadAndEveryChangeIsFollowed) {
    auto b = make(1);
    CFrFEffectsSend& send = b->getEffectsSend();
    CTEManager& te = CTEManager::getInstance();
    const struct {
        const char* input;
        std::function<void()> run;
    } inputs[] = {
        {"the send requested", [&] { request(*b, true, 1); }},
        {"the request off", [&] { request(*b, false, 1); }},
        {"a panel's channel set", [&] { send.cplSetTEChannel(static_cast<eTEHalChanID>(9)); }},
        {"the channel taken by the TE", [&] { b->forwardNotificationTEReleased(); }},
        {"another channel", [&] { send.cplSetTEChannel(static_cast<eTEHalChanID>(4)); }},
        {"the slot released", [&] { b->physicalReleased(); }},
        {"the channel set without a slot",
         [&] { send.cplSetTEChannel(static_cast<eTEHalChanID>(6)); }},
        {"another slot", [&] { b->physicalAcquired(kPhysicalMEId_MEA2); }},
        {"the channel given back", [&] { send.clearTEChannel(); }},
    };
    b->TEFeatureFieldCalc(CBkgdEfxSend::kTEFieldRegister);
    for (const auto& in : inputs) {
        in.run();
        b->TEFeatureFieldCalc(CBkgdEfxSend::kTEFieldRegister);
        b->TEFeatureFieldCalc(CBkgdEfxSend::kTEFieldSourceTarget);
        const eTEHalChanID expected = b->hasEfxSend() ? send.getCurrentTEChanId() : kTEHalChanNone;
        EXPECT_EQ(b->getRegisteredChannel(), expected) << in.input;
        EXPECT_EQ(b->isTEAssigned(), expected != kTEHalChanNone) << in.input;
        CTEPayload payload;
        if (expected != kTEHalChanNone) {
            ASSERT_TRUE(te.getPayload(expected, payload)) << in.input;
            EXPECT_EQ(payload.mpInfo, b->getKeyerTransform()->getTETransformInfoPtr()) << in.input;
        }
        // The next field, with nothing moved, keeps it all.
        b->TEFeatureFieldCalc(CBkgdEfxSend::kTEFieldRegister);
        EXPECT_EQ(b->getRegisteredChannel(), expected) << in.input;
    }
}

// The second pass reads the transform's panel values back while the
// background can send and its TE-enabled flag is on, as it reads that flag
// at the pass: kept without the lock while nothing moved, every change
// (before the field or between its two passes) is followed in its own field.
TEST_F(BkgdEfxSendTest, TheReadBackFollowsTheTEEnabledFlagAtItsPass) {
    auto b = make(1);
    CFrFeatureTEKeyerTransform& te = *b->getKeyerTransform();
    const struct {
        const char* input;
        std::function<void()> run;
        // Between the field's two passes, not before them.
        bool between = false;
    } inputs[] = {
        {"the send requested", [&] { request(*b, true, 1); }},
        {"nothing", [] {}},
        {"the request off", [&] { request(*b, false, 1); }},
        {"nothing, off", [] {}},
        {"the request on between the passes", [&] { request(*b, true, 1); }, true},
        {"nothing, on", [] {}},
        {"the request off between the passes", [&] { request(*b, false, 1); }, true},
        {"the flag on between the passes", [&] { b->setTEEnabled(true); }, true},
        {"the flag off", [&] { b->setTEEnabled(false); }},
        {"the flag on", [&] { b->setTEEnabled(true); }},
        {"the slot released between the passes", [&] { b->physicalReleased(); }, true},
        {"another slot", [&] { b->physicalAcquired(kPhysicalMEId_MEA2); }},
        {"the send requested again", [&] { request(*b, true, 1); }},
    };
    b->TEFeatureFieldCalc(CBkgdEfxSend::kTEFieldRegister);
    b->TEFeatureFieldCalc(CBkgdEfxSend::kTEFieldSourceTarget);
    float locate = 0.0f;
    for (const auto& in : inputs) {
        SCOPED_TRACE(in.input);
        // A work buffer that moved every field: the read-back shows it.
        locate += 1.0f;
        te.wbLocate(0) = locate;
        const float before = te.panelValue(CFrFeatureTETransform::kPIDLocateXTarget);
        if (!in.between)
            in.run();
        b->TEFeatureFieldCalc(CBkgdEfxSend::kTEFieldRegister);
        if (in.between)
            in.run();
        const bool reads = b->hasEfxSend() && b->isTEEnabled();
        b->TEFeatureFieldCalc(CBkgdEfxSend::kTEFieldSourceTarget);
        EXPECT_EQ(te.panelValue(CFrFeatureTETransform::kPIDLocateXTarget), reads ? locate : before)
            << (reads ? "not read back" : "read back");
    }
}

TEST_F(BkgdEfxSendTest, NormalModeSwitchesOffCAndDOnly) {
    std::unique_ptr<CBkgdEfxSend> b[4];
    for (int i = 0; i < 4; ++i) {
        b[i] = make(i);
        request(*b[i], true, i);
        ASSERT_TRUE(b[i]->isTEEnabled()) << i;
    }
    for (auto& x : b)
        x->setNormalMode();
    EXPECT_TRUE(b[0]->isTEEnabled());
    EXPECT_TRUE(b[1]->isTEEnabled());
    EXPECT_FALSE(b[2]->isTEEnabled());
    EXPECT_FALSE(b[3]->isTEEnabled());
    EXPECT_EQ(mRes.used(kSuite1), 2);
}

TEST_F(BkgdEfxSendTest, AnEMemRecallThatTurnsTheSendOnOnlySchedulesIt) {
    auto b = make(0);
    CTEManager& te = CTEManager::getInstance();
    FakeMasterEMem master;
    FakeSublevel sublevel(master);
    sublevel.addParam([&b](CKfLearnSubOp& op) { b->learnRegister(op); });
    sublevel.registerParams();
    const CKfCellID on(5, 0);
    const CKfCellID off(6, 0);
    request(*b, true);
    ASSERT_EQ(sublevel.learnKeyframe(on), 0);
    request(*b, false);
    ASSERT_EQ(sublevel.learnKeyframe(off), 0);
    ASSERT_EQ(mRes.used(kSuite1), 0);

    b->recallRegister(on);
    EXPECT_FALSE(b->isRequested());
    EXPECT_FALSE(b->isTEEnabled());
    EXPECT_EQ(mRes.used(kSuite1), 0);
    EXPECT_TRUE(te.isEfxSendScheduled(kSuite1, kLogicalME1, kMEBusA));
    EXPECT_TRUE(b->TEEffectsSendPending());
    EXPECT_FALSE(b->TEEffectsSendPending());

    EXPECT_TRUE(b->activateEfxSend());
    EXPECT_TRUE(b->isRequested());
    EXPECT_TRUE(b->isTEEnabled());
    EXPECT_EQ(mRes.used(kSuite1), 1);
    EXPECT_FALSE(te.isEfxSendScheduled(kSuite1, kLogicalME1, kMEBusA));

    // A recall that turns it off does so at once.
    b->recallRegister(off);
    EXPECT_FALSE(b->isTEEnabled());
    EXPECT_EQ(mRes.used(kSuite1), 0);
}

}  // namespace bkgd_efx_send_test
