// A background's panel road: the range refusal at once, the re-entry
// refusal with its real result, relative steps past refused sources, and
// linked buses that follow their master without looping.
#include "features/me/FrFeatureBkgd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "api/cpi/SysCPLIF.h"
#include "config/SourceAliases.h"
#include "config/SourceVideoAdjust.h"
#include "config/SuiteProfile.h"
#include "core/DelayedCplQueue.h"
#include "core/FrameMsg.h"
#include "core/ServiceRegistry.h"
#include "emem/FakeSublevel.h"
#include "features/me/EfxSendFakes.h"
#include "features/me/MEFakes.h"
#include "features/me/SourceRulesPolicy.h"
#include "features/transform/TEManager.h"
#include "panellink/CPISetData.h"
#include "panellink/ListItemsA.h"
#include "panellink/CpiEventData.h"
#include "runtime/ScriptedMenuReplies.h"

namespace fr_feature_bkgd_test {

namespace {

using mefakes::kFirstDistinctAlias;

CPISetData sourceSet(const CFrFeatureBkgd& b, unsigned short pid, unsigned short source,
                     bool fieldAccurate = true) {
    CPISetData set(static_cast<PIDType>(pid), b.getDevice().getID(), kCpl2Absolute, false);
    set.setVal(source);
    set.setFieldAccurate(fieldAccurate);
    return set;
}

class BkgdTest : public testing::Test {
protected:
    std::unique_ptr<CFrFeatureBkgd> make(int bkgd, CBusLinkingIF* linking = nullptr) {
        auto b = std::make_unique<CFrFeatureBkgd>(
            nullptr,
            CDeviceID(kLogicalME1, static_cast<BkgdIDType>(bkgd), static_cast<eEMemLevel>(0)),
            kSuite1, mPolicy, nullptr, linking);
        b->physicalAcquired(kPhysicalMEId_MEA1);
        return b;
    }
    short setFront(CFrFeatureBkgd& b, unsigned short source, bool fieldAccurate = true) {
        CPISetData set = sourceSet(b, CFrFeatureBus::kPIDBusSourceFront, source, fieldAccurate);
        return b.setAbs(set);
    }

    mefakes::FakeMEResources mResources;
    CSourceRulesPolicy mPolicy{nullptr};
};

}  // namespace

TEST_F(BkgdTest, SourcesOutsideTheRangeAreRefusedAtOnce) {
    auto b = make(0);
    for (unsigned short bad : {0, 810, 900})
        for (bool fieldAccurate : {true, false}) {
            EXPECT_EQ(setFront(*b, bad, fieldAccurate), kCPLSetConstrained) << bad;
            CPISetData back = sourceSet(*b, CFrFeatureBus::kPIDBusSourceBack, bad, fieldAccurate);
            EXPECT_EQ(b->setAbs(back), kCPLSetConstrained) << bad;
        }
    EXPECT_EQ(b->getSourceFront(), CFrFeatureBus::kSourceBlack);
    EXPECT_EQ(b->getSourceBack(), CFrFeatureBus::kSourceBlack);
    // The bus itself refuses them as well.
    CPISetData set = sourceSet(*b, CFrFeatureBus::kPIDBusSourceFront, 810);
    EXPECT_EQ(b->hcBus()->PerformSourceChange(set), kCPLSetConstrained);
    EXPECT_EQ(b->getSourceFront(), CFrFeatureBus::kSourceBlack);
}

TEST_F(BkgdTest, AReEntryIsRefusedWithItsOwnResult) {
    auto b = make(0);
    const unsigned short loop = kFirstDistinctAlias + 2;
    mResources.refused = {loop};
    testing::internal::CaptureStdout();
    EXPECT_EQ(setFront(*b, loop), kCPLSetMEReEntryNotAllowed);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("kPIDBusSourceFront-ReEntry detected and not allowed.\nSource Selection "
                       "ignored(" +
                       std::to_string(loop) + ")."),
              std::string::npos)
        << out;
    EXPECT_EQ(b->getSourceFront(), CFrFeatureBus::kSourceBlack);

    EXPECT_EQ(setFront(*b, kFirstDistinctAlias), kCPLSetSuccess);
    EXPECT_EQ(b->getSourceFront(), kFirstDistinctAlias);
    EXPECT_EQ(b->hcBus()->getHoldSourceFront(), kFirstDistinctAlias);
}

TEST_F(BkgdTest, AReleasedBackgroundOnlyChecksTheRange) {
    auto b = make(1);
    b->physicalReleased();
    mResources.refused = {kFirstDistinctAlias};
    EXPECT_EQ(setFront(*b, kFirstDistinctAlias), kCPLSetSuccess);
    EXPECT_EQ(setFront(*b, 0), kCPLSetConstrained);
    EXPECT_EQ(b->getSourceFront(), CFrFeatureBus::kSourceBlack);
    EXPECT_EQ(mResources.reentryAsks, 0);
}

TEST_F(BkgdTest, RelativeStepsSkipRefusedSourcesWithoutWrapping) {
    auto b = make(0);
    const unsigned short a = kFirstDistinctAlias;
    struct Case {
        unsigned short current;
        short step;
        std::set<unsigned short> refused;
        unsigned short expected;
    };
    const Case cases[] = {
        {a, 1, {}, static_cast<unsigned short>(a + 1)},
        {a, 1, {static_cast<unsigned short>(a + 1)}, static_cast<unsigned short>(a + 2)},
        {static_cast<unsigned short>(a + 5),
         -2,
         {static_cast<unsigned short>(a + 3), static_cast<unsigned short>(a + 2)},
         static_cast<unsigned short>(a + 1)},
        // Every source up to 809 refused: the source stays.
        {800, 1, {}, 800},
        // Past the ends the step is left for the range check to refuse.
        {809, 1, {}, 810},
        {1, -1, {}, 0},
    };
    for (const Case& c : cases) {
        mResources.refused = c.refused;
        if (c.current == 800)
            for (unsigned short s = 801; s <= 809; ++s)
                mResources.refused.insert(s);
        EXPECT_EQ(b->adjustForReentry(c.current, c.step, kPhysicalMEId_MEA1), c.expected)
            << c.current << " " << c.step;
    }

    // Through the panel: one step from a lands past the refused a + 1.
    mResources.refused = {static_cast<unsigned short>(a + 1)};
    ASSERT_EQ(setFront(*b, a), kCPLSetSuccess);
    CPISetData rel = sourceSet(*b, CFrFeatureBus::kPIDBusSourceFront, 0);
    rel.setFlags(kCpl2Relative);
    rel.setVal(static_cast<short>(1));
    EXPECT_EQ(b->setRel(rel), kCPLSetSuccess);
    EXPECT_EQ(b->getSourceFront(), a + 2);
    // From 809 a step up is refused by the range, and nothing wraps.
    ASSERT_EQ(setFront(*b, 809), kCPLSetSuccess);
    EXPECT_EQ(b->setRel(rel), kCPLSetSuccess);
    EXPECT_EQ(b->getSourceFront(), 809);
}

TEST_F(BkgdTest, SlavesFollowTheirMasterAndALinkLoopStops) {
    mefakes::FakeLinking linking;
    auto a = make(0, &linking);
    auto b = make(1, &linking);
    auto c = make(2, &linking);
    // a drives b, b drives c, c drives a again.
    a->addSlaveBus(b.get());
    b->addSlaveBus(c.get());
    c->addSlaveBus(a.get());
    testing::internal::CaptureStdout();
    EXPECT_EQ(setFront(*a, 20), kCPLSetSuccess);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(a->getSourceFront(), 20);
    EXPECT_EQ(b->getSourceFront(), 20);
    EXPECT_EQ(c->getSourceFront(), 20);
    EXPECT_NE(out.find("ERROR: Bus link loop"), std::string::npos) << out;

    // With a table that moves the source on, the loop would climb for ever.
    linking.shift = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(setFront(*a, 30), kCPLSetSuccess);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(a->getSourceFront(), 30);
    EXPECT_EQ(b->getSourceFront(), 31);
    EXPECT_EQ(c->getSourceFront(), 32);

    // A slave that E-MEM just set ignores the next change once.
    b->setEMemSourceFrontSelection(true);
    b->changeSourceFront(static_cast<unsigned short>(40));
    EXPECT_EQ(b->getSourceFront(), 31);
    EXPECT_FALSE(b->isEMemSetSourceFrontSelection());
}

TEST_F(BkgdTest, ALongLinkChainStopsAtTheDepthBound) {
    mefakes::FakeLinking linking;
    std::vector<std::unique_ptr<CFrFeatureBkgd>> chain;
    for (int i = 0; i < CLinkWalk::kMaxDepth + 3; ++i) {
        chain.push_back(make(i % 6, &linking));
        if (i > 0)
            chain[i - 1]->addSlaveBus(chain[i].get());
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(setFront(*chain[0], 50), kCPLSetSuccess);
    testing::internal::GetCapturedStdout();
    for (int i = 0; i <= CLinkWalk::kMaxDepth; ++i)
        EXPECT_EQ(chain[i]->getSourceFront(), 50) << i;
    EXPECT_EQ(chain[CLinkWalk::kMaxDepth + 1]->getSourceFront(), CFrFeatureBus::kSourceBlack);
}

// A set the field task replays answers the panel's requester with what the
// background made of it on that field.
namespace {

class Answers : public CDelayedCplResultIF {
public:
    void delayedSetAnswered(const CPISetData&, short result) override { got.push_back(result); }
    std::vector<short> got;
};

}  // namespace

TEST_F(BkgdTest, AReplayedSetReachesThePanelWithItsRealResult) {
    auto b = make(0);
    mefakes::SetAbsChain<CFrFeatureBkgd> chain(*b);
    Answers answers;
    CDelayedCplQueue queue(&chain);
    queue.setResultSink(&answers);
    const unsigned short loop = kFirstDistinctAlias + 4;
    for (unsigned short source : {kFirstDistinctAlias, loop})
        ASSERT_TRUE(queue.addToCplQueue(
            sourceSet(*b, CFrFeatureBus::kPIDBusSourceFront, source, false), kSuite1));
    // The re-entry appears between the panel's set and its field.
    mResources.refused = {loop};
    testing::internal::CaptureStdout();
    queue.processRequests(true);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(answers.got, (std::vector<short>{kCPLSetSuccess, kCPLSetMEReEntryNotAllowed}));
    EXPECT_EQ(b->getSourceFront(), kFirstDistinctAlias);
    EXPECT_NE(out.find("refused: kCPLSetMEReEntryNotAllowed"), std::string::npos) << out;
}

// The background's register passes reach its internal effects send: a
// recall that turns the send on only schedules it; one that turns it off
// switches it off at once.
TEST_F(BkgdTest, ItsRegistersCarryTheInternalEffectsSend) {
    efxfakes::FakeEfxResources res;
    CServiceRegistry::instance().provide<CEfxSendResourcesIF>(&res);
    {
        auto b = make(0);
        CBkgdEfxSend& send = b->getEfxSend();
        const auto request = [&](bool on) {
            CPISetData set(static_cast<PIDType>(CBkgdEfxSend::kPIDInternalEfxSendOn),
                           b->getDevice().getID(), kCpl2Absolute, false);
            set.setVal(on);
            return send.setAbs(set);
        };
        FakeMasterEMem master;
        FakeSublevel sublevel(master);
        sublevel.addParam([&b](CKfLearnSubOp& op) { b->learnRegister(op); });
        sublevel.registerParams();
        const CKfCellID on(5, 0);
        const CKfCellID off(6, 0);
        request(true);
        ASSERT_TRUE(send.isTEEnabled());
        ASSERT_EQ(sublevel.learnKeyframe(on), 0);
        request(false);
        ASSERT_EQ(sublevel.learnKeyframe(off), 0);

        b->recallRegister(on);
        EXPECT_FALSE(send.isTEEnabled());
        EXPECT_TRUE(CTEManager::getInstance().isEfxSendScheduled(kSuite1, kLogicalME1, kMEBusA));
        EXPECT_TRUE(send.TEEffectsSendPending());
        ASSERT_TRUE(b->activateEfxSend());
        EXPECT_EQ(res.used(kSuite1), 1);
        b->recallRegister(off);
        EXPECT_FALSE(send.isTEEnabled());
        EXPECT_EQ(res.used(kSuite1), 0);
    }
    CServiceRegistry::instance().withdraw<CEfxSendResourcesIF>(&res);
}

// A background serves no custom frame action: it says so and answers
// "not supported".
TEST_F(BkgdTest, ACustomActionIsNotSupported) {
    auto b = make(2);
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeOpActionCustom);
    msg.setOpAction(5);
    testing::internal::CaptureStdout();
    EXPECT_EQ(b->processMsg(msg), kIOCOpTypeNotSupported);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR: CFrFeatureBkgd::processMsg() called with un-supported optype. = 5"),
              std::string::npos)
        << out;
}

}  // namespace fr_feature_bkgd_test

namespace fr_feature_bkgd_test {

TEST_F(BkgdTest, ProcessingOrCorrectionMarksTheBusUncalibratedAndReleaseAsynchronized) {
    auto b = make(1);
    EXPECT_FALSE(b->isBusUncalibrated());
    EXPECT_FALSE(b->isBusAsynchronized());

    CFrFeatureVideoProc& vp = b->videoProc();
    vp.params().mPosterizeEnable = true;
    vp.notifyObservers();
    EXPECT_TRUE(b->isBusUncalibrated());
    vp.params().mPosterizeEnable = false;
    vp.notifyObservers();
    EXPECT_FALSE(b->isBusUncalibrated());

    CRGBColorCorrectorParams& rgb = b->rgbCorrector().params();
    rgb.mRedOn = true;
    rgb.mRedGain = 0.5f;
    b->rgbCorrector().notifyObservers();
    EXPECT_TRUE(b->isBusUncalibrated());
    rgb.mRedOn = false;
    b->rgbCorrector().notifyObservers();
    EXPECT_FALSE(b->isBusUncalibrated());

    // An offset set runs the same update.
    vp.params().mPosterizeEnable = true;
    CPISetData offset(static_cast<PIDType>(CFrFeatureBkgd::kPIDReferenceVerticalOffset),
                      b->getDevice().getID(), kCpl2Absolute, false);
    offset.setVal(static_cast<short>(12));
    b->refVerticalOffset().setAbs(offset);
    EXPECT_EQ(b->refVerticalOffset().getVal(), 12);
    EXPECT_TRUE(b->isBusUncalibrated());

    b->physicalReleased();
    EXPECT_TRUE(b->isBusAsynchronized());
}

}  // namespace fr_feature_bkgd_test

namespace fr_feature_bkgd_test {

TEST_F(BkgdTest, ItsCorrectorTakesTheResetEventAndItOwnsAMaskGenerator) {
    auto b = make(2);
    CRGBColorCorrectorParams& rgb = b->rgbCorrector().params();
    rgb.mRedOn = true;
    rgb.mRedGain = 1.5f;
    CpiEventData reset(CFrFeatureBkgd::kEventRGBColorCorrectorSetDefault, b->getDevice().getID());
    const unsigned char red = 1;
    reset.setExtraData(&red, 1);
    ASSERT_TRUE(b->isEventEnjoyable(static_cast<EIDType>(reset.getEid())));
    b->enjoyEvent(reset);
    EXPECT_FLOAT_EQ(rgb.mRedGain.getVal(), 1.0f);

    // The mask generator answers its own device: the background's, mask 1.
    EXPECT_EQ(b->maskGen().getDevice().getID(),
              CDeviceID(b->getDevice(), static_cast<MaskIDType>(1)).getID());
    CPISetData sourceOn(static_cast<PIDType>(4063), b->maskGen().getDevice().getID(),
                        kCpl2Absolute, false);
    sourceOn.setVal(true);
    b->maskGen().setAbs(sourceOn);
    EXPECT_TRUE(b->maskGen().hcMaskGenSourceOnVal());
}

}  // namespace fr_feature_bkgd_test

namespace fr_feature_bkgd_test {

namespace {

void clearEvent(CFrFeatureBkgd& b, unsigned char mode) {
    CpiEventData clear(CFrFeatureBus::kEventClearWorkBuffer, b.getDevice().getID());
    clear.setExtraData(&mode, 1);
    b.enjoyEvent(clear);
}

void setProcessing(CFrFeatureBkgd& b, bool on) {
    b.videoProc().params().mPosterizeEnable = on;
    b.rgbCorrector().params().mRedOn = on;
    CPISetData mask(static_cast<PIDType>(4063), b.maskGen().getDevice().getID(), kCpl2Absolute,
                    false);
    mask.setVal(on);
    b.maskGen().setAbs(mask);
    b.update();
}

struct Processing {
    bool vp, rgb, mask;
    bool operator==(const Processing&) const = default;
};

Processing processing(CFrFeatureBkgd& b) {
    return {b.videoProc().params().mPosterizeEnable.getBoolVal(),
            b.rgbCorrector().params().mRedOn.getBoolVal(), b.maskGen().hcMaskGenSourceOnVal()};
}

}  // namespace

// A clear of the source memory (event 16, mode 4) puts the processing
// amplifier, the corrector and the mask back to their user defaults once a
// sublevel holds their registers; without one there is nothing to clear
// from and nothing changes. Other modes clear nothing.
TEST_F(BkgdTest, ASourceMemoryClearResetsProcessingCorrectionAndMask) {
    const Processing on{true, true, true};
    const Processing off{false, false, false};
    auto unbound = make(0);
    setProcessing(*unbound, true);
    clearEvent(*unbound, 4);
    EXPECT_EQ(processing(*unbound), on);
    EXPECT_FALSE(unbound->hasRegisterStorage());

    auto b = make(1);
    FakeMasterEMem master;
    FakeSublevel sublevel(master);
    sublevel.addParam([&b](CKfLearnSubOp& op) { b->learnRegister(op); });
    sublevel.registerParams();
    ASSERT_TRUE(b->hasRegisterStorage());
    setProcessing(*b, true);
    ASSERT_TRUE(b->isBusUncalibrated());

    testing::internal::CaptureStdout();
    clearEvent(*b, 5);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Bkgd: Invalid Clear Work Buffer mode!"), std::string::npos) << out;
    EXPECT_EQ(processing(*b), on);

    clearEvent(*b, 4);
    EXPECT_EQ(processing(*b), off);
    EXPECT_FALSE(b->isBusUncalibrated());
}

// A register keeps SourceHold, the processing amplifier, the corrector and
// the mask with the bus; a recall brings them back.
TEST_F(BkgdTest, ItsRegistersCarryProcessingCorrectionMaskAndSourceHold) {
    auto b = make(4);
    FakeMasterEMem master;
    FakeSublevel sublevel(master);
    sublevel.addParam([&b](CKfLearnSubOp& op) { b->learnRegister(op); });
    sublevel.registerParams();
    const CKfCellID learnt(5, 0);
    const CKfCellID plain(6, 0);
    setProcessing(*b, true);
    b->sourceHold() = CBoolean(true);
    ASSERT_EQ(sublevel.learnKeyframe(learnt), 0);
    setProcessing(*b, false);
    b->sourceHold() = CBoolean(false);
    ASSERT_EQ(sublevel.learnKeyframe(plain), 0);

    b->recallRegister(learnt);
    EXPECT_EQ(processing(*b), (Processing{true, true, true}));
    EXPECT_TRUE(b->isSourceHeld());
    EXPECT_TRUE(b->isBusUncalibrated());
    b->recallRegister(plain);
    EXPECT_EQ(processing(*b), (Processing{false, false, false}));
    EXPECT_FALSE(b->isSourceHeld());
    EXPECT_FALSE(b->isBusUncalibrated());
}

// U1 and U2 run their bus themselves: a recall that brings SourceHold on
// keeps the bus's source; one with SourceHold off takes the register's.
TEST_F(BkgdTest, ARecalledSourceHoldKeepsAUtilityBusesSource) {
    auto b = make(4);
    FakeMasterEMem master;
    FakeSublevel sublevel(master);
    sublevel.addParam([&b](CKfLearnSubOp& op) { b->learnRegister(op); });
    sublevel.registerParams();
    const CKfCellID held(5, 0);
    const CKfCellID plain(6, 0);
    b->hcBus()->setBusSourceFront(12, true, false);
    b->sourceHold() = CBoolean(true);
    ASSERT_EQ(sublevel.learnKeyframe(held), 0);
    b->hcBus()->setBusSourceFront(14, true, false);
    b->sourceHold() = CBoolean(false);
    ASSERT_EQ(sublevel.learnKeyframe(plain), 0);
    b->hcBus()->setBusSourceFront(20, true, false);

    b->recallRegister(held);
    EXPECT_TRUE(b->isSourceHeld());
    EXPECT_EQ(b->hcBus()->hcBusSourceFront(), 20);
    b->recallRegister(plain);
    EXPECT_FALSE(b->isSourceHeld());
    EXPECT_EQ(b->hcBus()->hcBusSourceFront(), 14);
}

// A background whose sublevel never gave it registers (U1 and U2 of the
// external DPM) takes every register operation as a no-op.
TEST_F(BkgdTest, WithoutRegistersTheRegisterOperationsDoNothing) {
    auto b = make(4);
    ASSERT_FALSE(b->hasRegisterStorage());
    b->hcBus()->setBusSourceFront(20, true, false);
    const CKfCellID cell(5, 0);
    b->recallRegister(cell);
    b->recallRegister(CKfCellID::mCopySwapReg);
    CInterpParams p;
    p.initEffRun(cell, cell);
    b->interpolate(p);
    b->interpolateBus();
    b->recallBus(CKfCellID::mCopySwapReg);
    b->undoCWB();
    b->undoRegister(cell);
    b->xferRegister(cell.getRegister(), CEMemRegisterID(6));
    b->clearWorkBuffer(static_cast<eClearWorkBuffer>(4));
    EXPECT_EQ(b->hcBus()->hcBusSourceFront(), 20);
}

// The background's console page shows the transform values and its items.
TEST_F(BkgdTest, ItsConsolePageListsTheTransformItems) {
    auto b = make(0);
    test_menu::ScriptedReplies menu({"4", "11", "x"});
    EXPECT_TRUE(b->featureTests(&menu));
    const std::string& out = menu.mOut;
    EXPECT_EQ(out.find("\nCFrFeatureBkgd::featureTests\n"), 0u) << out;
    for (const char* shown :
         {" Current size=", " Rotate Src X=", " Rotate Target X=", " Spin Src X=",
          " Spin Target X=", " [1] Debug Log        [ 2] Full Size       ",
          " [16] Spin Z Target    [x] Exit\n"})
        EXPECT_NE(out.find(shown), std::string::npos) << shown << "\n" << out;
    // Each item runs and the page comes back, until the exit.
    size_t pages = 0;
    for (size_t at = out.find("CFrFeatureBkgd::featureTests"); at != std::string::npos;
         at = out.find("CFrFeatureBkgd::featureTests", at + 1))
        ++pages;
    EXPECT_EQ(pages, 3u) << out;
}

}  // namespace fr_feature_bkgd_test

namespace fr_feature_bkgd_test {

// The processing amplifier and the corrector add the own adjustment of the
// bus's near source, at every moment: a source picked on a panel brings its
// adjustment, and the next source takes it away.
TEST_F(BkgdTest, TheProcessorsFollowTheNearSourcesOwnAdjustment) {
    CSuiteProfile profile(nullptr, nullptr, CDeviceID(), kSuite1);
    CSourceAliases* aliases = profile.getSourceAliases();
    ASSERT_NE(aliases, nullptr);
    CListItemSourceVideoAdjust& five = *aliases->getSourceVideoAdjust(5)->getSourceVideoAdjustItem();
    five.setEnabled(true);
    five.setVideoProcEnabled(true);
    five.setLumaGain(0.5f);
    five.setRedCorrectionEnabled(true);

    auto b = make(0);
    b->hcBus()->physicalAcquired(kPhysicalMEId_MEA1, &profile);
    ASSERT_EQ(setFront(*b, 6), kCPLSetSuccess);
    EXPECT_FLOAT_EQ(b->hcVideoProc().hcGetLumaGain(), 1.0f);
    EXPECT_FALSE(b->hcVideoProc().hcGetVideoProcEnable());
    ASSERT_EQ(setFront(*b, 5), kCPLSetSuccess);
    ASSERT_EQ(b->hcBus()->hcGetNearSourceID(), 5);
    EXPECT_FLOAT_EQ(b->hcVideoProc().hcGetLumaGain(), 0.5f);
    EXPECT_TRUE(b->hcVideoProc().hcGetVideoProcEnable());
    EXPECT_TRUE(b->rgbCorrector().hcGetRedEnable());
    ASSERT_EQ(setFront(*b, 6), kCPLSetSuccess);
    EXPECT_FLOAT_EQ(b->hcVideoProc().hcGetLumaGain(), 1.0f);
    EXPECT_FALSE(b->rgbCorrector().hcGetRedEnable());
    b->hcBus()->physicalReleased();
}

}  // namespace fr_feature_bkgd_test
