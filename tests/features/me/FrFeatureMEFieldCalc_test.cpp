// The M/E's per-field update cycle, its frame messages and events, its key
// previews on its own suite's preview bus, the re-entry query and which
// parts a copy/swap recall takes.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/keyer/KeyerGenerators.h"
#include "features/me/EfxSendFakes.h"
#include "features/me/FrFeatureBkgd.h"
#include "features/me/FrFeatureME.h"
#include "features/me/MEFakes.h"
#include "features/transform/FrFeatureResizer.h"
#include "features/transform/FrFeatureTEKeyerTransform.h"
#include "features/transform/FrFeatureTETransform.h"
#include "features/transform/GlobalResizer.h"
#include "features/transform/TEFieldStep.h"
#include "features/transform/TEManager.h"
#include "features/transition/FrFeaturePartition.h"
#include "features/transition/KeyRamp.h"
#include "features/transition/METransitions.h"
#include "features/wipe/FrFeatureMaskGen.h"
#include "features/wipe/GeneratorStates.h"
#include "panellink/CPISetData.h"
#include "suites/PhysicalME.h"

namespace fr_feature_me_field_calc_test {

namespace {

CDeviceID meDevice(eLogicalMEId logical) {
    return CDeviceID(logical, static_cast<eEMemLevel>(0), static_cast<eFieldPresent>(0),
                     static_cast<eMEPartitionType>(2));
}

// Records every switched-preview request: the suite it went to, its target
// and the wanted source.
class RecordingPreviewBus : public CMEPreviewSinkIF {
public:
    struct Request {
        SuiteIDType suite;
        unsigned long target;
        unsigned short source;
    };
    bool deliver(SuiteIDType suite, CFrameMsg& msg) override {
        unsigned short source = 0;
        msg.getParamVal2(source);
        EXPECT_EQ(msg.getOperationType(), kIOCOpSetSwitchedPreview);
        EXPECT_NE(msg.getVoidPtr(), nullptr);
        mRequests.push_back({suite, msg.getTargetDID().getID(), source});
        return true;
    }
    std::vector<Request> mRequests;
};

unsigned long previewBus(SuiteIDType suite) {
    return CDeviceID(static_cast<eSystemComponents>(2), suite, static_cast<eCopySwapObjID>(0))
        .getID();
}

// Suite 1's ME1 with the frame's global transforms on its partitions, as
// the frame's TE field step sees it.
class TEStepME : public CTEFieldStep::FrameIF {
public:
    TEStepME() : me(CPhysicalME::logicalMEDevice(kLogicalME1), kSuite1, &map, kLogicalME1) {
        for (int p = 0; p < 2; ++p) {
            CFrFeatureTETransform::Owner owner;
            owner.device = CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(p),
                                     static_cast<eEMemLevel>(0));
            owner.me = kLogicalME1;
            owner.meFeature = &me;
            owner.frameLifetime = true;
            global[p] = std::make_unique<CFrFeatureTETransform>(
                CFrFeatureTETransform::globalDeviceID(kLogicalME1, p), CDeviceID(), owner,
                kSuite1, &map);
            me.hcGetPartition(static_cast<unsigned short>(p))->attachGlobalTE(*global[p]);
        }
        CTEFieldStep::instance().reset();
        CTEFieldStep::instance().setFrame(this);
    }
    ~TEStepME() override {
        CTEFieldStep::instance().reset();
        CTEFieldStep::instance().setFrame(nullptr);
    }
    int physicalSlot(SuiteIDType suite, eLogicalMEId logical) override {
        return suite == kSuite1 && logical == kLogicalME1 ? me.getPhyMEIdAcquired() : -1;
    }
    CFrFEffectsSend* keyerSend(SuiteIDType suite, eLogicalMEId logical, int k) override {
        CFrFeatureKeyer* keyer = keyerOf(suite, logical, k);
        return keyer ? &keyer->getEfxSend().getEffectsSend() : nullptr;
    }
    CFrFeatureTEKeyerTransform* keyerTransform(SuiteIDType suite, eLogicalMEId logical,
                                               int k) override {
        CFrFeatureKeyer* keyer = keyerOf(suite, logical, k);
        return keyer ? keyer->getKeyerTransform() : nullptr;
    }
    const std::atomic<uint32_t>* keyersMoves(SuiteIDType suite, eLogicalMEId logical) override {
        return counted && suite == kSuite1 && logical == kLogicalME1 ? &me.keyersTEMoves()
                                                                     : nullptr;
    }
    void keyerTEAssigned(SuiteIDType suite, eLogicalMEId logical, int k, bool on) override {
        if (CFrFeatureKeyer* keyer = keyerOf(suite, logical, k))
            keyer->setTEAssigned(on);
    }
    // One field's first TE pass as the frame runs it.
    void field() {
        CTEFieldStep::instance().beginField(0);
        me.TEFeatureFieldCalc(0);
    }
    CTETransformInfo* globalRecord(ePhysicalMEId slot, int partition) const {
        CTETransformInfo* info = nullptr;
        CTERefInfo* ref = nullptr;
        CTEManager::getInstance().getGlobalRecords(slot, partition, info, ref);
        return info;
    }

    efxfakes::FakeEfxResources res{16, 2, 8};
    ObjMap map;
    CFrFeatureME me;
    std::unique_ptr<CFrFeatureTETransform> global[2];
    bool counted = true;

private:
    CFrFeatureKeyer* keyerOf(SuiteIDType suite, eLogicalMEId logical, int k) {
        return suite == kSuite1 && logical == kLogicalME1
                   ? me.hcGetKeyer(static_cast<unsigned short>(k))
                   : nullptr;
    }
};

}  // namespace

// The M/E's TE step runs its partitions' and its keyers' steps: each
// partition registers its global records on the first field after an
// acquisition and only writes them after that; a keyer whose send holds a
// channel registers its payload there, with its M/E's global records, and
// follows the M/E to its next physical M/E.
TEST(FrFeatureMEFieldCalc, TheTEStepRegistersThePartitionsOncePerAcquisitionAndTheKeyers) {
    TEStepME f;
    CTEManager& te = CTEManager::getInstance();
    f.field();
    EXPECT_EQ(f.globalRecord(kPhysicalMEId_MEA1, 0), nullptr) << "not acquired: nothing";

    f.me.physicalAcquired(kPhysicalMEId_MEA1);
    CFrFeatureKeyer& keyer = *f.me.hcGetKeyer(0);
    CPISetData on(static_cast<PIDType>(CFrFeatureKeyer::kPIDInternalEfxSendOn),
                  keyer.getDevice().getID(), kCpl2Absolute, false);
    on.setVal(true);
    keyer.setAbs(on);
    ASSERT_TRUE(keyer.getEfxSend().isTEEnabled());
    const eTEHalChanID channel = keyer.getEfxSend().getEffectsSend().getCurrentTEChanId();

    f.field();
    for (int p = 0; p < 2; ++p)
        EXPECT_EQ(f.globalRecord(kPhysicalMEId_MEA1, p), f.global[p]->getTETransformInfoPtr());
    EXPECT_EQ(f.global[0]->getPhyMEIdAcquired(), kPhysicalMEId_MEA1);
    CTEPayload payload;
    ASSERT_TRUE(te.getPayload(channel, payload));
    EXPECT_EQ(payload.mSlot, kPhysicalMEId_MEA1);
    EXPECT_EQ(payload.mBus, kMEBusK1);
    EXPECT_EQ(payload.mpInfo, keyer.getKeyerTransform()->getTETransformInfoPtr());
    EXPECT_EQ(payload.mpPrimaryTransInfo, f.global[0]->getTETransformInfoPtr());
    EXPECT_TRUE(keyer.isTEAssigned());

    // Registered once: records the TE manager dropped stay dropped until
    // the M/E is acquired again.
    te.clearGlobalPayloads();
    f.field();
    EXPECT_EQ(f.globalRecord(kPhysicalMEId_MEA1, 0), nullptr);
    // The release gives the send's channel back: the payload goes on the
    // next field, and a new request registers on the new physical M/E.
    f.me.physicalAcquired(kPhysicalMEId_MEB1);
    f.field();
    EXPECT_EQ(f.globalRecord(kPhysicalMEId_MEB1, 1), f.global[1]->getTETransformInfoPtr());
    EXPECT_FALSE(te.getPayload(channel, payload));
    EXPECT_FALSE(keyer.isTEAssigned());
    keyer.setAbs(on);
    f.field();
    ASSERT_TRUE(
        te.getPayload(keyer.getEfxSend().getEffectsSend().getCurrentTEChanId(), payload));
    EXPECT_EQ(payload.mSlot, kPhysicalMEId_MEB1);
    EXPECT_EQ(payload.mpPrimaryTransInfo, f.global[0]->getTETransformInfoPtr());

    // The ME-90 hardware has no global transform; its global resizer stays.
    // Its partitions still register the released transform's records for
    // the slot, which no channel there reads.
    f.me.physicalAcquired(kPhysicalMEId_ME91);
    EXPECT_EQ(f.global[0]->getPhyMEIdAcquired(), kMESlotNone);
    EXPECT_EQ(f.me.hcGetPartition(0)->getGlobalResizer()->slot(), kPhysicalMEId_ME91);
    f.field();
    for (int p = 0; p < 2; ++p)
        EXPECT_EQ(f.globalRecord(kPhysicalMEId_ME91, p), f.global[p]->getTETransformInfoPtr());
    f.me.physicalReleased();
    EXPECT_EQ(f.me.hcGetPartition(0)->getGlobalResizer()->slot(), kMESlotNone);
}

// An M/E whose keyers moved nothing the TE step reads (the count the M/E
// keeps stood, and its slot) is kept whole; every change of a keyer's send,
// its TE-enabled flag or the M/E's slot moves the count or the slot, and the
// payloads follow on that field as a step that looked at every keyer would:
// on the send's channel while the send or the keyer's TE is on, on a held
// slot.
TEST(FrFeatureMEFieldCalc, TheKeyersAreKeptWhileTheirCountStandsAndFollowEveryChange) {
    for (bool counted : {true, false}) {
        SCOPED_TRACE(counted ? "the M/E's count" : "each keyer's marks");
        TEStepME f;
        f.counted = counted;
        CTEManager& te = CTEManager::getInstance();
        f.me.physicalAcquired(kPhysicalMEId_MEA1);
        CFrFeatureKeyer& keyer = *f.me.hcGetKeyer(3);
        CFrFEffectsSend& send = keyer.getEfxSend().getEffectsSend();
        // Panels send the flags as booleans, the bus as a state.
        auto set = [](CAppObj& target, unsigned long did, unsigned short pid, auto v) {
            CPISetData data(static_cast<PIDType>(pid), did, kCpl2Absolute, false);
            data.setVal(v);
            target.setAbs(data);
        };
        const unsigned long did = keyer.getDevice().getID();
        const struct {
            const char* input;
            bool slot;  // a change of the slot, which no mark counts
            std::function<void()> run;
        } inputs[] = {
            {"the keyer's internal send requested", false,
             [&] { set(keyer, did, CFrFeatureKeyer::kPIDInternalEfxSendOn, true); }},
            {"the request off", false,
             [&] { set(keyer, did, CFrFeatureKeyer::kPIDInternalEfxSendOn, false); }},
            {"a panel's channel set", false,
             [&] {
                 set(send, did, CFrFEffectsSend::kPIDEfxSendInternalBus, static_cast<short>(7));
             }},
            {"the send's own on", false,
             [&] { set(send, did, CFrFEffectsSend::kPIDEfxSendOn, true); }},
            {"the send's own off", false,
             [&] { set(send, did, CFrFEffectsSend::kPIDEfxSendOn, false); }},
            {"requested again", false,
             [&] { set(keyer, did, CFrFeatureKeyer::kPIDInternalEfxSendOn, true); }},
            {"the M/E on another slot", true, [&] { f.me.physicalAcquired(kPhysicalMEId_MEB1); }},
            {"requested on the new slot", false,
             [&] { set(keyer, did, CFrFeatureKeyer::kPIDInternalEfxSendOn, true); }},
            {"the M/E released", true, [&] { f.me.physicalReleased(); }},
            {"the M/E acquired", true, [&] { f.me.physicalAcquired(kPhysicalMEId_MEA1); }},
        };
        int carried = 0;
        f.field();
        for (const auto& in : inputs) {
            f.field();
            const uint32_t before = f.me.keyersTEMoves().load();
            f.field();
            EXPECT_EQ(f.me.keyersTEMoves().load(), before) << "before " << in.input;
            in.run();
            const bool counts = f.me.keyersTEMoves().load() != before;
            f.field();
            EXPECT_TRUE(counts || in.slot) << in.input << ": the count did not move";
            const int slot = f.me.getPhyMEIdAcquired();
            const bool sending = send.isEffectsSendOn() || keyer.getEfxSend().isTEEnabled();
            const eTEHalChanID channel = send.getCurrentTEChanId();
            const bool expected = sending && slot >= 0 && CFrFEffectsSend::isTEChanValid(channel);
            EXPECT_EQ(keyer.isTEAssigned(), expected) << in.input;
            EXPECT_EQ(CTEFieldStep::instance().registeredChannel(kSuite1, kLogicalME1, 3),
                      expected ? channel : kTEHalChanNone)
                << in.input;
            CTEPayload payload;
            if (expected) {
                ++carried;
                ASSERT_TRUE(te.getPayload(channel, payload)) << in.input;
                EXPECT_EQ(payload.mSlot, static_cast<ePhysicalMEId>(slot)) << in.input;
                EXPECT_EQ(payload.mBus, static_cast<eMEBusIDType>(kMEBusK1 + 3)) << in.input;
                EXPECT_EQ(payload.mpInfo, keyer.getKeyerTransform()->getTETransformInfoPtr())
                    << in.input;
            }
            EXPECT_EQ(keyer.getKeyerTransform()->params().b(tekt::TEOption1),
                      keyer.getEfxSend().isTEEnabled())
                << in.input;
        }
        EXPECT_GE(carried, 4);
        f.me.physicalReleased();
        f.field();
    }
}

// A keyer's transform record reads the keyer's level assignment and its
// force mask's opacity again only after one of them moved: with nothing
// moved what was left in the record stands, and each store builds it on the
// next field with the values a build every field gives.
TEST(FrFeatureMEFieldCalc, AKeyersRecordFollowsItsLevelAndMaskOpacityAndKeepsWithout) {
    TEStepME f;
    f.me.physicalAcquired(kPhysicalMEId_MEA1);
    CFrFeatureKeyer& keyer = *f.me.hcGetKeyer(2);
    CFrFeatureMaskGen& mask = keyer.hcGenerators().forceMask();
    CTEFrills& r = *keyer.getKeyerTransform()->getTEFrillsPtr();
    // A recalled mask state, as a copy/swap or the keyer's E-MEM gives it.
    auto opacity = [&](float v) {
        CMaskState state;
        mask.saveMaskState(state);
        state.mOpacity = v;
        mask.loadMaskState(state);
    };
    // Another value of the mask, on the generators' reading mark too.
    auto clip = [&](float v) {
        CMaskState state;
        mask.saveMaskState(state);
        state.mClip = v;
        mask.loadMaskState(state);
    };
    // A panel's set through the object map, as the panel link gives it.
    auto panelSet = [&](CDeviceID did, unsigned short pid, float v) {
        CParam* p = f.map.getAppParamObject(pid, did.getID(), 0);
        ASSERT_NE(p, nullptr) << pid;
        CPISetData set(static_cast<PIDType>(pid), did.getID(), kCpl2Absolute, true);
        set.setVal(v);
        p->setAbs(set);
    };
    const CDeviceID maskDid = mask.getDevice();
    const CDeviceID inhibitDid = keyer.hcGenerators().inhibitMask().getDevice();
    const struct {
        const char* store;
        bool moves;  // an input of the record
        std::function<void()> run;
    } stores[] = {
        {"the level assignment", true, [&] { keyer.setSplitAssign(1); }},
        {"the mask's opacity", true, [&] { opacity(0.5f); }},
        {"the level back", true, [&] { keyer.setSplitAssign(0); }},
        {"a panel's set of the opacity", true,
         [&] { panelSet(maskDid, kPIDMaskGenOpacity, 0.75f); }},
        {"the inhibit mask's opacity", false,
         [&] { panelSet(inhibitDid, kPIDMaskGenOpacity, 0.3f); }},
        {"the mask's clip", false, [&] { clip(0.2f); }},
        {"the opacity to full", true, [&] { panelSet(maskDid, kPIDMaskGenOpacity, 1.0f); }},
        {"the opacity again", true, [&] { opacity(0.25f); }},
    };
    f.field();
    f.field();
    for (const auto& st : stores) {
        r.mCropLeft = 42;
        f.field();
        EXPECT_FLOAT_EQ(r.mCropLeft, 42) << "before " << st.store << ": built with nothing moved";
        st.run();
        f.field();
        EXPECT_EQ(r.mCropLeft != 42, st.moves) << st.store;
        EXPECT_EQ(r.mLevelAssignIsZero, keyer.levelAssignVal() == 0) << st.store;
        EXPECT_FLOAT_EQ(r.mDefocusMaskOpacity, mask.hcMaskGenOpacityVal()) << st.store;
    }
    EXPECT_FLOAT_EQ(r.mDefocusMaskOpacity, 0.25f);
    f.me.physicalReleased();
    f.field();
}

// The M/E runs a keyer's TE step by the incarnation it gave the keyer: each
// keyer's record is built exactly when the keyer's own incarnation has an
// effects send, on a full M/E, the ME-90's and after a move between them.
TEST(FrFeatureMEFieldCalc, EachKeyersStepRunsByItsOwnIncarnation) {
    TEStepME f;
    for (ePhysicalMEId slot : {kPhysicalMEId_MEA1, kPhysicalMEId_ME91, kPhysicalMEId_MEB1}) {
        SCOPED_TRACE(static_cast<int>(slot));
        f.me.physicalAcquired(slot);
        f.field();
        for (unsigned short k = 0; k < kNumKeyersPerME; ++k) {
            CFrFeatureKeyer& keyer = *f.me.hcGetKeyer(k);
            CFrFeatureTEKeyerTransform& te = *keyer.getKeyerTransform();
            CTEFrills& r = *te.getTEFrillsPtr();
            r.mCropLeft = 42.0f;
            te.params().setF(tekt::TECropLeftPos, 0.125f * (static_cast<float>(slot) + 1.0f));
            f.field();
            const eKeyerIncarnation incarnation = keyer.getKeyerIncarnation();
            EXPECT_EQ(r.mCropLeft != 42.0f,
                      incarnation != kSimpleKeyer && incarnation != kNoESKeyer)
                << "keyer " << k << " incarnation " << static_cast<int>(incarnation);
        }
        f.me.physicalReleased();
        f.field();
    }
}

// A keyer's resizer record asks the keyer's level assignment again only
// after a store moved the transform's owner mark: with nothing moved what
// was left in the record stands, and after each store the record holds what
// asking every field gives.
TEST(FrFeatureMEFieldCalc, AKeyersResizerFollowsItsLevelAndAsksItOnlyAfterAStore) {
    TEStepME f;
    f.me.physicalAcquired(kPhysicalMEId_MEA1);
    CFrFeatureKeyer& keyer = *f.me.hcGetKeyer(3);
    CFrFeatureResizer& resizer = *keyer.getResizer();
    resizer.setResizerEnabled(true);
    CResizerFrills& r = *resizer.getResizerFrills();
    CFrFeatureMaskGen& mask = keyer.hcGenerators().forceMask();
    const struct {
        const char* store;
        bool builds;
        std::function<void()> run;
    } stores[] = {
        {"the level assignment", true, [&] { keyer.setSplitAssign(1); }},
        {"nothing", false, [] {}},
        // It moves the owner's mark too: the level is asked, and stands.
        {"the force mask's opacity", false,
         [&] {
             CMaskState state;
             mask.saveMaskState(state);
             state.mOpacity = 0.5f;
             mask.loadMaskState(state);
         }},
        {"the level back", true, [&] { keyer.setSplitAssign(0); }},
        {"the same level again", false, [&] { keyer.setSplitAssign(0); }},
        {"a resizer parameter", true, [&] { resizer.params().setF(rsz::ResizerCropLeft, 0.25f); }},
        {"the level once more", true, [&] { keyer.setSplitAssign(1); }},
    };
    f.me.resizerFeatureFieldCalc();
    for (const auto& st : stores) {
        SCOPED_TRACE(st.store);
        r.mOutsideBorderOpacity = 42.0f;
        f.me.resizerFeatureFieldCalc();
        EXPECT_FLOAT_EQ(r.mOutsideBorderOpacity, 42.0f) << "built with nothing moved";
        st.run();
        f.me.resizerFeatureFieldCalc();
        EXPECT_EQ(r.mOutsideBorderOpacity != 42.0f, st.builds);
        EXPECT_EQ(r.mUsePrimaryGlobal, keyer.levelAssignVal() == 0);
    }
    f.me.physicalReleased();
}

// The M/E leaves its keyers' and backgrounds' resizers alone while their
// shared count stands: a record poked by hand survives only while nothing
// moved, and after each kind of store the resizer it moved holds what a
// build from its parameters gives, every other still holding the poke.
TEST(FrFeatureMEFieldCalc, TheResizersAreKeptWhileTheirCountStandsAndFollowEveryStore) {
    TEStepME f;
    f.me.physicalAcquired(kPhysicalMEId_MEA1);
    constexpr int kKeyers = kNumKeyersPerME;
    constexpr int kAll = kKeyers + CFrFeatureME::kNumBkgds;
    auto resizer = [&](int i) -> CFrFeatureResizer& {
        return i < kKeyers ? *f.me.hcGetKeyer(static_cast<unsigned short>(i))->getResizer()
                           : f.me.hcGetBkgd(static_cast<unsigned short>(i - kKeyers))
                                 ->getEfxSend()
                                 .getResizer();
    };
    auto device = [&](int i) {
        return i < kKeyers ? f.me.hcGetKeyer(static_cast<unsigned short>(i))->getDevice()
                           : f.me.hcGetBkgd(static_cast<unsigned short>(i - kKeyers))->getDevice();
    };
    auto panelSet = [&](int i, unsigned short pid, float v) {
        CParam* p = f.map.getAppParamObject(pid, device(i).getID(), 0);
        ASSERT_NE(p, nullptr) << pid;
        CPISetData set(static_cast<PIDType>(pid), device(i).getID(), kCpl2Absolute, true);
        set.setVal(v);
        p->setAbs(set);
    };
    // The partitions' global resizers follow, kAll and kAll + 1: their record
    // is the transform record alone.
    auto global = [&](int p) -> CFrFeatureResizer& {
        return f.me.hcGetPartition(static_cast<unsigned short>(p))->getGlobalResizer()->resizer();
    };
    CFrFeatureKeyer& k1 = *f.me.hcGetKeyer(1);
    CFrFeatureKeyer& k5 = *f.me.hcGetKeyer(5);
    const struct {
        const char* store;
        int moved;  // the resizer whose record the store moves; -1 none
        std::function<void()> run;
    } stores[] = {
        {"nothing", -1, [] {}},
        {"a panel's set of a keyer's crop", 0, [&] { panelSet(0, rsz::ResizerCropLeft, 0.25f); }},
        {"a keyer's level assignment", 5, [&] { k5.setSplitAssign(1); }},
        // The owner's mark moves: the level is asked again, and stands.
        {"a keyer's force mask opacity", -1,
         [&] {
             CFrFeatureMaskGen& mask = f.me.hcGetKeyer(2)->hcGenerators().forceMask();
             CMaskState state;
             mask.saveMaskState(state);
             state.mOpacity = 0.5f;
             mask.loadMaskState(state);
         }},
        {"a background's resizer value", kKeyers + 1,
         [&] { resizer(kKeyers + 1).params().setF(rsz::OutsideBorderOpacity, 0.5f); }},
        {"a panel's set of a background's crop", kKeyers + 4,
         [&] { panelSet(kKeyers + 4, rsz::ResizerCropLeft, 0.125f); }},
        // Stored while the keyer had no physical M/E, so its pass skipped
        // it: its acquisition builds it.
        {"a keyer enabled while released, then acquired", 1,
         [&] {
             k1.physicalReleased();
             f.me.resizerFeatureFieldCalc();
             resizer(1).setResizerEnabled(true);
             f.me.resizerFeatureFieldCalc();
             k1.physicalAcquired(kPhysicalMEId_MEA1);
         }},
        {"a keyer's level back", 5, [&] { k5.setSplitAssign(0); }},
        {"a partition's global position", kAll,
         [&] { global(0).params().setF(rsz::ResizerYPosition, 0.5f); }},
        {"the second partition's global size", kAll + 1,
         [&] { global(1).params().setF(rsz::ResizerSize, 0.5f); }},
        {"an aspect change of a global resizer", kAll, [&] { global(0).changeAspectRatio(0, 2); }},
    };
    for (int i = 0; i < kAll; ++i)
        resizer(i).setResizerEnabled(true);
    f.me.resizerFeatureFieldCalc();
    for (const auto& st : stores) {
        SCOPED_TRACE(st.store);
        for (int i = 0; i < kAll; ++i)
            resizer(i).getResizerFrills()->mOutsideBorderOpacity = 42.0f;
        for (int p = 0; p < 2; ++p)
            global(p).getResizerTransformInfo()->mLocation.y = 42.0f;
        f.me.resizerFeatureFieldCalc();
        st.run();
        f.me.resizerFeatureFieldCalc();
        for (int p = 0; p < 2; ++p) {
            const float want =
                kAll + p == st.moved ? global(p).params().f(rsz::ResizerYPosition) : 42.0f;
            EXPECT_FLOAT_EQ(global(p).getResizerTransformInfo()->mLocation.y, want)
                << "global resizer " << p;
        }
        for (int i = 0; i < kAll; ++i) {
            const CTEParamSet& p = resizer(i).params();
            const CResizerFrills& r = *resizer(i).getResizerFrills();
            if (i != st.moved) {
                EXPECT_FLOAT_EQ(r.mOutsideBorderOpacity, 42.0f) << "resizer " << i;
                continue;
            }
            EXPECT_TRUE(r.mResizerOn) << "resizer " << i;
            EXPECT_FLOAT_EQ(r.mOutsideBorderOpacity, p.f(rsz::OutsideBorderOpacity)) << i;
            EXPECT_FLOAT_EQ(r.mCropLeft, p.f(rsz::ResizerCropLeft)) << i;
            if (i < kKeyers) {
                EXPECT_EQ(r.mUsePrimaryGlobal,
                          f.me.hcGetKeyer(static_cast<unsigned short>(i))->levelAssignVal() == 0)
                    << i;
            }
        }
    }
    f.me.physicalReleased();
}

// A sending background's record likewise follows its mask generator's
// opacity, and shows the partition that holds its bus, with nothing asked
// again while neither moved.
TEST(FrFeatureMEFieldCalc, ABackgroundsRecordFollowsItsMaskOpacityAndShowsItsPartition) {
    TEStepME f;
    f.me.physicalAcquired(kPhysicalMEId_MEA1);
    for (unsigned short b : {0, 2}) {
        SCOPED_TRACE(b);
        CFrFeatureBkgd& bkgd = *f.me.hcGetBkgd(b);
        CPISetData on(static_cast<PIDType>(CBkgdEfxSend::kPIDInternalEfxSendOn),
                      bkgd.getDevice().getID(), kCpl2Absolute, false);
        on.setVal(true);
        bkgd.getEfxSend().setAbs(on);
        ASSERT_TRUE(bkgd.getEfxSend().hasEfxSend());
        CFrFeatureMaskGen& mask = bkgd.maskGen();
        CTEFrills& r = *bkgd.getEfxSend().getKeyerTransform()->getTEFrillsPtr();
        auto opacity = [&](float v) {
            CMaskState state;
            mask.saveMaskState(state);
            state.mOpacity = v;
            mask.loadMaskState(state);
        };
        auto panelSet = [&](float v) {
            CParam* p = f.map.getAppParamObject(kPIDMaskGenOpacity, mask.getDevice().getID(), 0);
            ASSERT_NE(p, nullptr);
            CPISetData set(static_cast<PIDType>(kPIDMaskGenOpacity), mask.getDevice().getID(),
                           kCpl2Absolute, true);
            set.setVal(v);
            p->setAbs(set);
        };
        const struct {
            const char* store;
            std::function<void()> run;
        } stores[] = {
            {"a recalled opacity", [&] { opacity(0.5f); }},
            {"a panel's set of the opacity", [&] { panelSet(0.75f); }},
            {"the opacity again", [&] { opacity(0.25f); }},
        };
        f.field();
        f.field();
        for (const auto& st : stores) {
            r.mCropLeft = 42;
            f.field();
            EXPECT_FLOAT_EQ(r.mCropLeft, 42) << "before " << st.store << ": built with nothing moved";
            st.run();
            f.field();
            EXPECT_NE(r.mCropLeft, 42) << st.store;
            EXPECT_EQ(r.mLevelAssignIsZero, b < 2) << st.store;
            EXPECT_FLOAT_EQ(r.mDefocusMaskOpacity, mask.hcMaskGenOpacityVal()) << st.store;
        }
        EXPECT_FLOAT_EQ(r.mDefocusMaskOpacity, 0.25f);
    }
    f.me.physicalReleased();
    f.field();
}

// The M/E leaves its keyers' and backgrounds' TE passes out whole while
// nothing they read moved since a pass that found nothing to do: a record
// poked by hand survives only while nothing moved, and after each kind of
// store the transform it moved holds what a build from its parameters
// gives (the part the store feeds), every other still holding the poke.
TEST(FrFeatureMEFieldCalc, TheTEPassesAreLeftOutWhileTheirWalkCountStands) {
    TEStepME f;
    f.me.physicalAcquired(kPhysicalMEId_MEA1);
    constexpr int kKeyer = 2;
    constexpr int kBkgds = 4;  // A to D send
    // 0 the keyer's transform, 1 to 4 the backgrounds'.
    auto transform = [&](int i) -> CFrFeatureTEKeyerTransform& {
        return i == 0 ? *f.me.hcGetKeyer(kKeyer)->getKeyerTransform()
                      : *f.me.hcGetBkgd(static_cast<unsigned short>(i - 1))
                             ->getEfxSend()
                             .getKeyerTransform();
    };
    auto both = [&](int action) {
        CTEFieldStep::instance().beginField(action);
        f.me.TEFeatureFieldCalc(action);
    };
    auto field = [&] {
        both(0);
        both(1);
    };
    CFrFeatureKeyer& keyer = *f.me.hcGetKeyer(kKeyer);
    auto opacity = [](CFrFeatureMaskGen& mask, float v) {
        CMaskState state;
        mask.saveMaskState(state);
        state.mOpacity = v;
        mask.loadMaskState(state);
    };
    using Pin = CFrFeatureTECornerPinning;
    enum Part { kNone, kRest, kLights };
    const struct {
        const char* store;
        int moved;  // the transform the store moves; -1 none
        Part part;  // which part of its record
        std::function<void()> run;
    } stores[] = {
        {"nothing", -1, kNone, [] {}},
        {"a keyer transform's crop", 0, kRest,
         [&] { transform(0).params().setF(tekt::TECropLeftPos, 0.25f); }},
        {"a keyer transform's corner pin", 0, kLights,
         [&] { transform(0).cornerPin().params().setF(Pin::kPIDTLX, 0.5f); }},
        {"the keyer's level assignment", 0, kRest, [&] { keyer.setSplitAssign(1); }},
        {"the keyer's force mask opacity", 0, kRest,
         [&] { opacity(keyer.hcGenerators().forceMask(), 0.5f); }},
        {"the keyer transform's recursion triggers", 0, kRest,
         [&] { transform(0).setRecursionTriggers(true, false, true, false); }},
        // Taken into the transform record alone: no part of the effects
        // record reads it.
        {"a panel's locate waiting", 0, kNone,
         [&] {
             CFrFeatureTEKeyerTransform& t = transform(0);
             CPISetData msg(static_cast<PIDType>(CFrFeatureTETransform::kPIDLocateXSource),
                            t.getDevice().getID(), kCpl2Absolute, false);
             msg.setVal(0.125f);
             t.setAbs(msg);
         }},
        {"a background transform's crop", 3, kRest,
         [&] { transform(3).params().setF(tekt::TECropLeftPos, 0.375f); }},
        {"a background's mask opacity", 1, kRest,
         [&] { opacity(f.me.hcGetBkgd(0)->maskGen(), 0.75f); }},
        {"a background transform's corner pin", 2, kLights,
         [&] { transform(2).cornerPin().params().setF(Pin::kPIDTLX, 0.25f); }},
        {"the keyer's level back", 0, kRest, [&] { keyer.setSplitAssign(0); }},
    };
    field();
    field();
    field();
    for (const auto& st : stores) {
        SCOPED_TRACE(st.store);
        for (int i = 0; i <= kBkgds; ++i) {
            CTEFrills& r = *transform(i).getTEFrillsPtr();
            r.mCropLeft = 42.0f;
            r.mCornerPinData.mTLX = 42.0f;
        }
        const unsigned before = f.me.teWalksLeftOut();
        field();
        EXPECT_EQ(f.me.teWalksLeftOut(), before + 2) << "nothing moved, yet a pass ran";
        st.run();
        // A build may store (an option, a locate taken into the work
        // buffer): the passes run again until one finds nothing to do.
        for (int n = 0; n < 3; ++n)
            field();
        for (int i = 0; i <= kBkgds; ++i) {
            const CFrFeatureTEKeyerTransform& t = transform(i);
            const CTEFrills& r = *t.getTEFrillsPtr();
            const bool rest = i == st.moved && st.part == kRest;
            const bool lights = i == st.moved && st.part == kLights;
            EXPECT_FLOAT_EQ(r.mCropLeft, rest ? t.params().f(tekt::TECropLeftPos) : 42.0f)
                << "transform " << i;
            EXPECT_FLOAT_EQ(r.mCornerPinData.mTLX,
                            lights ? t.hcGetCornerPin()->params().f(Pin::kPIDTLX) : 42.0f)
                << "transform " << i;
            if (i == 0 && rest) {
                EXPECT_EQ(r.mLevelAssignIsZero, keyer.levelAssignVal() == 0);
                EXPECT_FLOAT_EQ(r.mDefocusMaskOpacity,
                                keyer.hcGenerators().forceMask().hcMaskGenOpacityVal());
            }
        }
    }
    f.me.physicalReleased();
    field();
}

TEST(FrFeatureMEFieldCalc, TheTEStepRefusesAnUnsupportedAction) {
    TEStepME f;
    f.me.physicalAcquired(kPhysicalMEId_MEA1);
    f.field();
    testing::internal::CaptureStdout();
    f.me.TEFeatureFieldCalc(2);
    const std::string out = testing::internal::GetCapturedStdout();
    for (const char* who : {"CFrFeaturePartition", "CFrFeatureKeyer", "CFrFeatureBkgd"})
        EXPECT_NE(out.find(std::string("Unsupported actions sent to the ") + who +
                           "::TEFeatureFieldCalc"),
                  std::string::npos)
            << who << "\n"
            << out;
    EXPECT_EQ(f.globalRecord(kPhysicalMEId_MEA1, 0), f.global[0]->getTETransformInfoPtr());
}

TEST(FrFeatureMEFieldCalc, ThirteenFieldsUpdateEachPartOnceThenRest) {
    CFrFeatureME me(meDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1);
    // A, B, U1, U2, keyers 1-6, C, D; then a field of rest; then A again.
    const int expected[] = {0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 2, 3, -1, 0};
    for (int field = 0; field < 14; ++field) {
        me.MEFeatureFieldCalc();
        EXPECT_EQ(me.getLastFieldCalcPart(), expected[field]) << "field " << field + 1;
    }
    EXPECT_EQ(me.getFieldCalcCounter(), 1);
}

// A part's update reads parameters: one with no store since its last
// update is left as that update made it; a store, or the part's acquisition
// moved, brings its update back, however many fields the M/E was not walked.
TEST(FrFeatureMEFieldCalc, APartWithNoStoreSinceItsLastUpdateIsLeftAsItWas) {
    CFrFeatureME me(meDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1);
    constexpr int kCycle = 13;
    CFrFeatureKeyer* keyer = me.hcGetKeyer(0);
    ASSERT_NE(keyer, nullptr);
    uint64_t storeFields = 0;
    // A cycle of fields, a store found on the first when `stored`; the
    // updates it left out.
    auto cycle = [&](bool stored) {
        const unsigned long long before = me.fieldCalcsLeftOut();
        for (int field = 0; field < kCycle; ++field) {
            if (stored && field == 0)
                ++storeFields;
            me.MEFeatureFieldCalc(storeFields);
        }
        return me.fieldCalcsLeftOut() - before;
    };
    EXPECT_EQ(cycle(true), 0u);
    const unsigned long long parts = cycle(false);
    EXPECT_GT(parts, 0u);
    EXPECT_EQ(cycle(false), parts);
    EXPECT_FALSE(keyer->isBusUncalibrated());
    // A store: every part is updated again, then left out again.
    EXPECT_EQ(cycle(true), 0u);
    EXPECT_EQ(cycle(false), parts);
    // A store on a field the walk did not reach the M/E still counts.
    ++storeFields;
    EXPECT_EQ(cycle(false), 0u);
    // The keyer acquired with no store: its update is made all the same.
    keyer->physicalAcquired(kPhysicalMEId_MEA1);
    EXPECT_EQ(cycle(false), parts - 1);
    EXPECT_EQ(cycle(false), parts);
    // Called as before (no count given), every part is updated.
    const unsigned long long before = me.fieldCalcsLeftOut();
    for (int field = 0; field < kCycle; ++field)
        me.MEFeatureFieldCalc();
    EXPECT_EQ(me.fieldCalcsLeftOut(), before);
}

TEST(FrFeatureMEFieldCalc, KeyPreviewsGoToTheMEsOwnSuite) {
    for (SuiteIDType suite : {kSuite1, kSuite2}) {
        RecordingPreviewBus bus;
        CFrFeatureME me(meDevice(kLogicalME2), suite, nullptr, kLogicalME2);
        me.setPreviewSink(&bus);
        me.activateKeyPreview(static_cast<KeyerIDType>(0), 7);
        // A second key while one is shown leaves the preview bus alone.
        me.activateKeyPreview(static_cast<KeyerIDType>(1), 7);
        me.deactivateKeyPreview(7);
        me.deactivateKeyPreview(7);
        ASSERT_EQ(bus.mRequests.size(), 2u) << suite;
        for (const auto& r : bus.mRequests) {
            EXPECT_EQ(r.suite, suite);
            EXPECT_EQ(r.target, previewBus(suite));
        }
        EXPECT_EQ(bus.mRequests[0].source, 712);
        EXPECT_FALSE(me.getSavedPreview().mActive);
    }
}

// The preview bus switches for the first key previewed and comes back
// only when the last one goes; clearing all previews turns every keyer's
// show-key and preview off.
TEST(FrFeatureMEFieldCalc, ThePreviewBusComesBackWhenTheLastKeyPreviewGoes) {
    RecordingPreviewBus bus;
    CFrFeatureME me(meDevice(kLogicalME2), kSuite1, nullptr, kLogicalME2);
    me.setPreviewSink(&bus);
    const auto preview = [&](int k, unsigned short pid, bool on) {
        CFrFeatureKeyer& keyer = *me.hcGetKeyer(static_cast<unsigned short>(k));
        CPISetData set(static_cast<PIDType>(pid), keyer.getDevice().getID(), kCpl2Absolute,
                       false);
        set.setVal(on);
        set.setControlPointID(7);
        return keyer.applyAbs(set);
    };
    constexpr unsigned short kPreview = CFrFeatureKeyer::kPIDPreviewHoldToPreviewOn;
    constexpr unsigned short kShowKey = CFrFeatureKeyer::kPIDShowKeyOn;
    ASSERT_EQ(preview(0, kPreview, true), kCPLSetSuccess);
    ASSERT_EQ(bus.mRequests.size(), 1u);
    EXPECT_EQ(bus.mRequests[0].source, 712);
    preview(1, kShowKey, true);
    preview(0, kPreview, false);
    // Keyer 2's key still shows.
    EXPECT_EQ(bus.mRequests.size(), 1u);
    EXPECT_TRUE(me.getSavedPreview().mActive);
    preview(1, kShowKey, false);
    EXPECT_EQ(bus.mRequests.size(), 2u);
    EXPECT_FALSE(me.getSavedPreview().mActive);

    preview(2, kPreview, true);
    preview(3, kShowKey, true);
    ASSERT_EQ(bus.mRequests.size(), 3u);
    me.clearAllKeyPreviews(7);
    EXPECT_EQ(bus.mRequests.size(), 4u);
    EXPECT_FALSE(me.isAnyKeyPreviewed());
    EXPECT_FALSE(me.hcGetKeyer(2)->isPreviewOn());
    EXPECT_FALSE(me.hcGetKeyer(3)->isShowKeyOn());
}

// The transitions read each keyer's preview hold and show key every field
// (they keep the flags while none changed): whatever writes one, the next
// field's key ramps follow it, and only that keyer's.
TEST(FrFeatureMEFieldCalc, TheFieldsKeyRampsFollowEveryChangeOfAPreviewOrShowKey) {
    CFrFeatureME me(meDevice(kLogicalME2), kSuite1, nullptr, kLogicalME2);
    CMETransitions& transitions = *me.getTransitions();
    const auto field = [&] {
        transitions.doTransitions();
        transitions.doOutputStacks();
    };
    const auto keyer = [&](int k) -> CFrFeatureKeyer& {
        return *me.hcGetKeyer(static_cast<unsigned short>(k));
    };
    const auto panelSet = [&](int k, unsigned short pid, bool on) {
        CPISetData set(static_cast<PIDType>(pid), keyer(k).getDevice().getID(), kCpl2Absolute,
                       false);
        set.setVal(on);
        set.setControlPointID(7);
        keyer(k).applyAbs(set);
    };
    constexpr unsigned short kPreview = CFrFeatureKeyer::kPIDPreviewHoldToPreviewOn;
    constexpr unsigned short kShowKey = CFrFeatureKeyer::kPIDShowKeyOn;
    struct Step {
        const char* what;
        std::function<void()> apply;
        bool shown[kNumKeyersPerME];
    };
    const Step steps[] = {
        {"nothing yet", [] {}, {}},
        {"a panel's preview hold on key 1", [&] { panelSet(0, kPreview, true); },
         {true, false, false, false, false, false}},
        {"a field with no change", [] {}, {true, false, false, false, false, false}},
        {"a panel's show key on key 4", [&] { panelSet(3, kShowKey, true); },
         {true, false, false, true, false, false}},
        {"key 1's preview hold off", [&] { panelSet(0, kPreview, false); },
         {false, false, false, true, false, false}},
        {"the keyer's own preview store on key 6", [&] { keyer(5).setPreview(true); },
         {false, false, false, true, false, true}},
        {"the keyer's own show key store off on key 4", [&] { keyer(3).setShowKey(false); },
         {false, false, false, false, false, true}},
        {"every preview cleared", [&] { me.clearAllKeyPreviews(7); }, {}},
    };
    for (const Step& step : steps) {
        step.apply();
        field();
        for (int k = 0; k < kNumKeyersPerME; ++k)
            EXPECT_EQ(transitions.getKeyRamp(static_cast<KeyerIDType>(k))->hcRamp(), step.shown[k] ? 1.0f : 0.0f)
                << step.what << ", key " << k + 1;
    }
}

TEST(FrFeatureMEFieldCalc, TheEDPMPreviewsItsOwnSources) {
    RecordingPreviewBus bus;
    CFrFeatureME edpm(meDevice(kLogicalMEeDPM), kSuite2, nullptr, kLogicalMEeDPM);
    edpm.setPreviewSink(&bus);
    EXPECT_EQ(edpm.findPreviewSource(static_cast<KeyerIDType>(0), -1), 736);
    edpm.activateKeyPreview(static_cast<KeyerIDType>(0), -1);
    ASSERT_EQ(bus.mRequests.size(), 1u);
    EXPECT_EQ(bus.mRequests[0].source, 736);
    EXPECT_EQ(bus.mRequests[0].target, previewBus(kSuite2));
    // Clearing all previews gives the bus back once.
    edpm.clearAllKeyPreviews(-1);
    edpm.clearAllKeyPreviews(-1);
    EXPECT_EQ(bus.mRequests.size(), 2u);
}

TEST(FrFeatureMEFieldCalc, TheMEAcceptsTheEventsItRoutes) {
    CFrFeatureME me(meDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1);
    // Its local E-MEM's, and its backgrounds' buses'.
    for (unsigned eid : {2u, 64u, 65u, 85u, 107u, 1240u, 63u, 126u})
        EXPECT_TRUE(me.isEventEnjoyable(static_cast<EIDType>(eid))) << eid;
}

TEST(FrFeatureMEFieldCalc, TransitionElementsAnswersItsOwnResult) {
    CFrFeatureME me(meDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1);
    for (eCpl2SetType type : {kCpl2Absolute, kCpl2Toggle}) {
        CPISetData set(static_cast<PIDType>(CFrFeatureME::kPIDTransitionElements),
                       me.getDevice().getID(), type, false);
        set.setVal(static_cast<short>(1));
        const unsigned before = me.getSourceRulesPolicy().getKeyNextResets();
        const short result = type == kCpl2Toggle ? me.setToggle(set) : me.setAbs(set);
        // Without a partition nothing takes the elements: refused, not "not
        // mine"; the key-next rules are reset all the same.
        EXPECT_EQ(result, kCPLSetUnsupported);
        EXPECT_EQ(me.getSourceRulesPolicy().getKeyNextResets(), before + 1);
    }
}

TEST(FrFeatureMEFieldCalc, RegisterValidityIsTheAcquiredEDPMsAndOnlyForRegisters) {
    mefakes::FakeMEResources resources;
    CFrFeatureME me1(meDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1);
    CFrFeatureME edpm(meDevice(kLogicalMEeDPM), kSuite1, nullptr, kLogicalMEeDPM);
    auto valid = [](CFrFeatureME& me, unsigned long reg) {
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeOpActionCustom);
        msg.setOpAction(CFrFeatureME::kActionEdpmRegisterValid);
        msg.setParamVal(reg);
        msg.setParamVal2(true);
        return me.processMsg(msg);
    };
    EXPECT_EQ(valid(edpm, 5), kIOCFail);  // not acquired
    edpm.physicalAcquired(static_cast<ePhysicalMEId>(5));
    me1.physicalAcquired(kPhysicalMEId_MEA1);
    EXPECT_EQ(valid(me1, 5), kIOCFail);
    // 65541 would land on register 5.
    for (unsigned long reg : {1004ul, 65541ul})
        EXPECT_EQ(valid(edpm, reg), kIOCFail) << reg;
    // The clear of a register is the eDPM's alone.
    CFrameMsg clear;
    clear.setOperationType(kIOCOpClearRegisterEdpm);
    clear.setParamVal(5ul);
    EXPECT_EQ(me1.processMsg(clear), kIOCDeliverOpNotSupported);
    // Actions meant for other objects answer 0.
    CFrameMsg other;
    other.setOperationType(kIOCOpTypeOpActionCustom);
    other.setOpAction(20);
    EXPECT_EQ(me1.processMsg(other), kIOCFail);
}

TEST(FrFeatureMEFieldCalc, ReentryLooksForTheOtherMEsSourceOnABU1AndU2) {
    mefakes::FakeMEResources resources;
    CFrFeatureME me(meDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1);
    EXPECT_EQ(CFrFeatureME::reentrySource(kLogicalMEPGM), 729);
    EXPECT_EQ(CFrFeatureME::reentrySource(kLogicalMEeDPM), 0);
    EXPECT_FALSE(me.isReentryConflict(kLogicalMEPGM));
    CFrFeatureBus& u1 = *me.hcGetBkgd(4)->hcBus();
    u1.refBusSourceFront() = static_cast<unsigned short>(729);
    EXPECT_TRUE(me.isReentryConflict(kLogicalMEPGM));
    EXPECT_FALSE(me.isReentryConflict(kLogicalME2));
    // C is not looked at.
    u1.refBusSourceFront() = static_cast<unsigned short>(740);
    me.hcGetBkgd(2)->hcBus()->refBusSourceFront() = static_cast<unsigned short>(729);
    EXPECT_FALSE(me.isReentryConflict(kLogicalMEPGM));
}

TEST(FrFeatureMEFieldCalc, TheCopySwapRecallFollowsBothIncarnations) {
    struct Row {
        eMEincarnation me, source;
        bool bkgds, wipes;
    };
    const Row rows[] = {
        {kFullME, kFullME, true, true},  {kFullME, kHalfME, true, false},
        {kHalfME, kFullME, true, false}, {kFullME, kEDPM, false, false},
        {kEDPM, kFullME, false, false},  {kME90HW, kFullME, true, true},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(CFrFeatureME::copySwapRecallsBkgds(r.me, r.source), r.bkgds)
            << r.me << " from " << r.source;
        EXPECT_EQ(CFrFeatureME::copySwapRecallsWipes(r.me, r.source), r.wipes)
            << r.me << " from " << r.source;
    }
    EXPECT_FALSE(CFrFeatureME::copySwapTakesMode(kEDPM));
    EXPECT_TRUE(CFrFeatureME::copySwapTakesMode(kFullME));
    for (eMEincarnation i : {kFullME, kHalfME, kEDPM, kME90HW})
        EXPECT_EQ(CFrFeatureME::copySwapTypeOf(CFrFeatureME::copySwapTypeName(i)), i);
    EXPECT_EQ(CFrFeatureME::copySwapTypeName(kNoIncarnation), nullptr);
    EXPECT_EQ(CFrFeatureME::copySwapTypeOf("Other"), kFullME);
}

}  // namespace fr_feature_me_field_calc_test
