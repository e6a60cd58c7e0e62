// The transform engine's field steps for a keyer: its payload follows the
// effects send's channel within the field the channel changes, is dropped
// on the next field once the send has none, a refused registration is tried
// again, and after the calculation a keyer whose TE is enabled is told the
// side its transform left near.
#include "features/transform/TEFieldStep.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "features/me/EfxSendFakes.h"
#include "features/me/FrFEffectsSend.h"
#include "features/transform/TEManager.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"

namespace te_field_step_test {

namespace {

eTEHalChanID chan(int n) {
    return static_cast<eTEHalChanID>(n);
}

CDeviceID keyerDid(int k) {
    return CDeviceID(kLogicalME1, static_cast<KeyerIDType>(k), static_cast<eEMemLevel>(0));
}

// The keyer's TE-enabled flag, a parameter as the keyer's is.
struct Enabled : CKeyerTEenabledIF {
    bool isTEEnabled() override { return static_cast<bool>(flag.getVal()); }
    short levelAssignVal() const override { return 0; }
    void set(bool on) { flag = CBoolean(on); }
    CParamBool flag{4018, CBoolean(true), "KeyerInternalTransform"};
};

// Suite 1's ME1 on a slot the test chooses, with keyer 1's send and
// transform; records what the step tells the keyer. Suite 2's ME1, with its
// own keyer 1, holds no slot unless a test gives it one.
class Frame : public CTEFieldStep::FrameIF {
public:
    Frame()
        : send(keyerDid(0), kSuite1, nullptr, &res),
          transform(CFrFeatureTEKeyerTransform::featureDeviceID(keyerDid(0)), keyerDid(0), kSuite1,
                    nullptr, nullptr, &enabled),
          send2(keyerDid(0), kSuite2, nullptr, &res),
          transform2(CFrFeatureTEKeyerTransform::featureDeviceID(keyerDid(0)), keyerDid(0), kSuite2,
                     nullptr, nullptr, &enabled) {
        // Wired as the frame's M/E wires its keyers.
        enabled.flag.setChangeMark(transform.enabledMark());
        send.fieldMark().alsoCount(&moves);
        transform.countOptionMoves(&moves);
    }
    const std::atomic<uint32_t>* keyersMoves(SuiteIDType suite, eLogicalMEId me) override {
        return counted && suite == kSuite1 && me == kLogicalME1 ? &moves : nullptr;
    }
    int physicalSlot(SuiteIDType suite, eLogicalMEId me) override {
        if (me != kLogicalME1)
            return -1;
        return suite == kSuite1 ? slot : suite == kSuite2 ? slot2 : -1;
    }
    CFrFEffectsSend* keyerSend(SuiteIDType suite, eLogicalMEId me, int keyer) override {
        if (keyer != 0 || me != kLogicalME1)
            return nullptr;
        ++lookups;
        return suite == kSuite2 ? &send2 : &send;
    }
    CFrFeatureTEKeyerTransform* keyerTransform(SuiteIDType suite, eLogicalMEId me,
                                               int keyer) override {
        return keyer != 0 || me != kLogicalME1 ? nullptr
               : suite == kSuite2              ? &transform2
                                               : &transform;
    }
    void keyerTEAssigned(SuiteIDType, eLogicalMEId, int keyer, bool on) override {
        assigned.push_back((on ? 100 : 0) + keyer);
    }
    bool keyerTEEnabled(SuiteIDType, eLogicalMEId, int) override { return enabled.isTEEnabled(); }
    void keyerFrontBack(SuiteIDType, eLogicalMEId, int keyer, bool backNear) override {
        frontBacks.push_back(keyer * 10 + (backNear ? 1 : 0));
    }

    efxfakes::FakeEfxResources res;
    Enabled enabled;
    std::atomic<uint32_t> moves{0};
    CFrFEffectsSend send;
    CFrFeatureTEKeyerTransform transform;
    CFrFEffectsSend send2;
    CFrFeatureTEKeyerTransform transform2;
    int slot = kPhysicalMEId_MEA1;
    int slot2 = -1;
    std::vector<int> assigned;
    std::vector<int> frontBacks;
    int lookups = 0;
    bool counted = true;
};

class TEFieldStepTest : public testing::Test {
protected:
    void SetUp() override { step.setFrame(&frame); }
    void TearDown() override { step.reset(); }
    eTEHalChanID registered() const { return step.registeredChannel(kSuite1, kLogicalME1, 0); }
    // One field as the frame runs it: the stale payloads first, then each
    // M/E's keyer in the suites' order.
    void field(int action) {
        step.beginField(action);
        for (SuiteIDType suite : {kSuite1, kSuite2})
            step.keyerFieldCalc(suite, kLogicalME1, 0, action);
    }
    static bool carries(int channel) {
        CTEPayload p;
        return CTEManager::getInstance().getPayload(chan(channel), p) &&
               p.mSlot == kPhysicalMEId_MEA1 && p.mBus == kMEBusK1;
    }

    Frame frame;
    CTEFieldStep step;
};

}  // namespace

TEST_F(TEFieldStepTest, APayloadFollowsTheSendsChannelOnTheFieldItChanges) {
    ASSERT_EQ(frame.send.allocateTE(chan(3)), chan(3));
    field(0);
    EXPECT_EQ(registered(), chan(3));
    EXPECT_TRUE(carries(3));
    EXPECT_EQ(frame.assigned, std::vector<int>({100}));

    // 3 to 5: one field leaves 3 and registers on 5.
    frame.send.cplSetTEChannel(chan(5));
    ASSERT_EQ(frame.send.getCurrentTEChanId(), chan(5));
    frame.assigned.clear();
    field(0);
    EXPECT_EQ(registered(), chan(5));
    EXPECT_FALSE(carries(3));
    EXPECT_TRUE(carries(5));
    EXPECT_EQ(frame.assigned, std::vector<int>({0, 100}));

    // The same channel next field changes nothing.
    frame.assigned.clear();
    field(0);
    EXPECT_TRUE(carries(5));
    EXPECT_TRUE(frame.assigned.empty());

    // The send loses its channel: the next field disconnects the payload.
    frame.send.clearTEChannel();
    field(0);
    EXPECT_EQ(registered(), kTEHalChanNone);
    EXPECT_FALSE(carries(5));
    EXPECT_EQ(frame.assigned, std::vector<int>({0}));
}

TEST_F(TEFieldStepTest, AReleasedSlotDisconnectsAndARefusalIsTriedAgain) {
    ASSERT_EQ(frame.send.allocateTE(chan(4)), chan(4));
    field(0);
    ASSERT_TRUE(carries(4));
    // The M/E released: the payload goes on the next field.
    frame.slot = -1;
    field(0);
    EXPECT_EQ(registered(), kTEHalChanNone);
    EXPECT_FALSE(carries(4));

    // A slot the TE manager does not know is refused, field after field,
    // until the registration can be taken.
    frame.slot = 40;
    testing::internal::CaptureStdout();
    field(0);
    field(0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(registered(), kTEHalChanNone);
    EXPECT_NE(out.find("refused"), std::string::npos) << out;
    frame.slot = kPhysicalMEId_MEA1;
    field(0);
    EXPECT_EQ(registered(), chan(4));
    EXPECT_TRUE(carries(4));
}

TEST_F(TEFieldStepTest, AfterTheCalculationAnEnabledKeyerShowsTheNearSide) {
    ASSERT_EQ(frame.send.allocateTE(chan(6)), chan(6));
    field(0);
    field(1);
    EXPECT_EQ(frame.frontBacks, std::vector<int>({frame.transform.isBackNear() ? 1 : 0}));
    // Not enabled: the transform neither registers nor reports a side.
    frame.enabled.set(false);
    frame.frontBacks.clear();
    field(0);
    field(1);
    EXPECT_TRUE(frame.frontBacks.empty());
    // Registered through the send's own on flag while the keyer's TE is
    // off: the payload runs, but the keyer is not told a side.
    frame.send.requestTEChange(true);
    ASSERT_TRUE(frame.send.isEffectsSendOn());
    field(0);
    ASSERT_EQ(registered(), chan(6));
    field(1);
    EXPECT_TRUE(frame.frontBacks.empty());
    frame.send.requestTEChange(false);

    // Any other action is refused and changes nothing.
    frame.enabled.set(true);
    field(0);
    const eTEHalChanID before = registered();
    testing::internal::CaptureStdout();
    step.keyerFieldCalc(kSuite1, kLogicalME1, 0, 2);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Unsupported actions sent to the CFrFeatureKeyer::TEFeatureFieldCalc"),
              std::string::npos)
        << out;
    EXPECT_EQ(registered(), before);
}

// Suite 2, later in the field's order, gives the slot up in the same field
// that suite 1 takes it with the same bus and channel: suite 2's stale
// record must go before suite 1 registers, not after.
TEST_F(TEFieldStepTest, ASlotChangingHandsWithinAFieldKeepsItsNewOwnersPayload) {
    frame.slot = -1;
    frame.slot2 = kPhysicalMEId_MEA1;
    ASSERT_EQ(frame.send2.allocateTE(chan(3)), chan(3));
    field(0);
    CTEPayload p;
    ASSERT_TRUE(CTEManager::getInstance().getPayload(chan(3), p));
    ASSERT_EQ(p.mpInfo, frame.transform2.getTETransformInfoPtr());

    frame.slot2 = -1;
    frame.send2.clearTEChannel();
    frame.slot = kPhysicalMEId_MEA1;
    ASSERT_EQ(frame.send.allocateTE(chan(3)), chan(3));
    frame.assigned.clear();
    field(0);
    EXPECT_EQ(registered(), chan(3));
    EXPECT_EQ(step.registeredChannel(kSuite2, kLogicalME1, 0), kTEHalChanNone);
    ASSERT_TRUE(carries(3));
    ASSERT_TRUE(CTEManager::getInstance().getPayload(chan(3), p));
    EXPECT_EQ(p.mpInfo, frame.transform.getTETransformInfoPtr());
    // Suite 2 let go, then suite 1 took it.
    EXPECT_EQ(frame.assigned, std::vector<int>({0, 100}));
}

// A keyer whose send, slot and first option stood since the last field
// keeps its channel without a look at the send or a search for the keyer,
// and an M/E whose keyers' count stood looks at none of them; each input
// change is followed on its own field, as a step that looked every field
// would: the payload is on the send's channel while the send is on or the
// keyer's TE enabled, on a held slot, and nowhere otherwise.
TEST_F(TEFieldStepTest, AnUnmovedKeyerIsKeptAndEveryInputChangeIsFollowed) {
    for (bool counted : {false, true}) {
        SCOPED_TRACE(counted ? "the M/E's count" : "each keyer's marks");
        frame.counted = counted;
        step.setFrame(&frame);
        CFrFEffectsSend& send = frame.send;
        const struct {
            const char* input;
            std::function<void()> run;
        } inputs[] = {
            {"a channel allocated", [&] { send.allocateTE(chan(3)); }},
            {"a panel's channel change", [&] { send.cplSetTEChannel(chan(5)); }},
            {"the keyer's TE disabled", [&] { frame.enabled.set(false); }},
            {"the send switched on", [&] { send.requestTEChange(true); }},
            {"the send switched off", [&] { send.requestTEChange(false); }},
            {"switched on without a count", [&] { send.turnOnEffectsSendIndirectly(); }},
            {"switched off without a count", [&] { send.turnOffEffectsSendIndirectly(); }},
            {"the keyer's TE enabled", [&] { frame.enabled.set(true); }},
            {"the channel taken by the TE", [&] { send.receiveNotificationTEReleased(); }},
            {"another channel allocated", [&] { send.allocateTE(chan(2)); }},
            {"the slot released", [&] { frame.slot = -1; }},
            {"the slot held again", [&] { frame.slot = kPhysicalMEId_MEA1; }},
            {"another slot", [&] { frame.slot = kPhysicalMEId_MEA2; }},
            {"the channel given back", [&] { send.clearTEChannel(); }},
            {"the first option stored off",
             [&] { frame.transform.params().setF(tekt::TEOption1, 0); }},
            {"a channel again", [&] { send.allocateTE(chan(4)); }},
            {"the second option stored off",
             [&] { frame.transform.params().setF(tekt::TEOption2, 0); }},
        };
        field(0);
        int lastLookups = frame.lookups;
        eTEHalChanID last = registered();
        for (const auto& in : inputs) {
            // A field with nothing moved changes nothing and looks nothing up.
            frame.assigned.clear();
            field(0);
            EXPECT_EQ(registered(), last) << "before " << in.input;
            EXPECT_TRUE(frame.assigned.empty()) << "before " << in.input;
            EXPECT_EQ(frame.lookups, lastLookups) << "before " << in.input;

            in.run();
            field(0);
            const bool sending = send.isEffectsSendOn() || frame.enabled.isTEEnabled();
            const eTEHalChanID expected =
                sending && frame.slot >= 0 ? send.getCurrentTEChanId() : kTEHalChanNone;
            EXPECT_EQ(registered(), expected) << in.input;
            // The options follow the keyer's TE-enabled flag.
            EXPECT_EQ(frame.transform.params().b(tekt::TEOption1), frame.enabled.isTEEnabled())
                << in.input;
            EXPECT_EQ(frame.transform.params().b(tekt::TEOption2), frame.enabled.isTEEnabled())
                << in.input;
            if (expected != kTEHalChanNone) {
                CTEPayload p;
                EXPECT_TRUE(CTEManager::getInstance().getPayload(expected, p) &&
                            p.mSlot == static_cast<ePhysicalMEId>(frame.slot) && p.mBus == kMEBusK1)
                    << in.input;
            }
            if (last != kTEHalChanNone && last != expected) {
                CTEPayload p;
                EXPECT_FALSE(CTEManager::getInstance().getPayload(last, p) && p.mBus == kMEBusK1 &&
                             p.mpInfo == frame.transform.getTETransformInfoPtr())
                    << in.input << ": the old channel still carries the keyer";
            }
            last = registered();
            lastLookups = frame.lookups;
        }
        // The record's other values, which an effect stores every field,
        // leave the keyers kept.
        field(0);
        frame.transform.params().setF(tekt::TECropTopPos, 2);
        field(0);
        EXPECT_EQ(step.keptAtBegin(kSuite1, kLogicalME1), counted);
        EXPECT_EQ(registered(), last);
        // Another frame: its keyers are looked up again.
        step.setFrame(&frame);
        field(0);
        EXPECT_GT(frame.lookups, lastLookups);
    }
}

}  // namespace te_field_step_test
