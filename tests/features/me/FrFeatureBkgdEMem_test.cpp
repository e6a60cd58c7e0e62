// A background's own recall of its bus (the M/E's modes and its copy call
// it): which cells it takes, what follows the bus, the timeline question
// the modes ask, and its transform and resizer following the pair's level.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "config/SourceAliases.h"
#include "config/SuiteProfile.h"
#include "core/ServiceRegistry.h"
#include "emem/EMemInterpRun.h"
#include "emem/MasterRig.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/me/BkgdSrcCompare.h"
#include "features/me/FrFeatureBkgd.h"
#include "features/me/FrFeatureBkgdBusPair.h"
#include "features/me/FrFeatureME.h"
#include "features/me/EfxSendFakes.h"
#include "features/me/MEFakes.h"
#include "features/transform/ResizerEMemSublevelWrapper.h"
#include "features/transform/TEManager.h"
#include "features/transition/FrFeaturePartition.h"
#include "features/transition/MainRamp.h"
#include "features/wipe/GeneratorStates.h"
#include "fileops/xml/CopySwapInfo.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/ListItemsA.h"

namespace fr_feature_bkgd_emem_test {

namespace {

CDeviceID meDevice(eLogicalMEId logical) {
    return CDeviceID(logical, static_cast<eEMemLevel>(0), static_cast<eFieldPresent>(0),
                     static_cast<eMEPartitionType>(2));
}

// ME1 acquired, with register 5 learnt on the A/B pair: A on source 12.
struct RecallRig {
    RecallRig() {
        me.physicalAcquired(kPhysicalMEId_MEA1);
        a().hcBus()->setBusSourceFront(12, true, false);
        learn(kLearnt);
        a().hcBus()->setBusSourceFront(20, true, false);
    }
    CFrFeatureBkgd& a() { return *me.hcGetBkgd(0); }
    CEMemSublevel& pairSublevel() { return *me.hcGetBusPair(0)->getEMemObject(); }
    void learn(const CKfCellID& cell) {
        EXPECT_EQ(pairSublevel().addPage(cell), 0);
        CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell, true, false, CKfCellID::mUnspecified);
        me.hcGetBusPair(0)->learnRegister(op);
        pairSublevel().setEmpty(cell, false);
    }
    unsigned short front() { return a().hcBus()->hcBusSourceFront(); }

    const CKfCellID kLearnt{5, 0};
    mefakes::FakeMEResources resources;
    CFrFeatureME me{meDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1};
};

}  // namespace

// A user register is recalled only when it holds keyframes for the pair,
// the source is not held and the sublevel is enabled; the copy/swap
// register whatever the hold and the enable.
TEST(BkgdEMemRecall, TheModesRecallTakesOnlyARegisterTheBackgroundMayFollow) {
    struct Case {
        const char* name;
        bool emptyRegister, hold, disabled, copySwap;
        unsigned short expected;
    };
    const Case cases[] = {
        {"user register", false, false, false, false, 12},
        {"empty register", true, false, false, false, 20},
        {"source held", false, true, false, false, 20},
        {"sublevel disabled", false, false, true, false, 20},
        {"copy/swap, held and disabled", false, true, true, true, 12},
    };
    for (const Case& c : cases) {
        RecallRig rig;
        if (c.copySwap) {
            rig.a().hcBus()->setBusSourceFront(12, true, false);
            CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, CKfCellID::mCopySwapReg, true, false,
                             CKfCellID::mUnspecified);
            rig.me.hcGetBusPair(0)->learnRegister(op);
            rig.a().hcBus()->setBusSourceFront(20, true, false);
        }
        if (c.emptyRegister)
            rig.pairSublevel().setEmpty(rig.kLearnt, true);
        rig.a().sourceHold() = CBoolean(c.hold);
        rig.a().setSublevelEnable(!c.disabled);
        rig.a().setEMemSourceSelection(false);
        rig.a().recallBus(c.copySwap ? CKfCellID::mCopySwapReg : rig.kLearnt);
        EXPECT_EQ(rig.front(), c.expected) << c.name;
        // A recall marks both sources as E-MEM's, so a master's next change
        // leaves them once.
        const bool recalled = c.expected == 12;
        EXPECT_EQ(rig.a().isEMemSetSourceFrontSelection(), recalled) << c.name;
        EXPECT_EQ(rig.a().isEMemSetSourceBackSelection(), recalled) << c.name;
    }
}

// The form without a cell takes the last cell the background recalled: none
// before any recall, nothing after a recall of an empty register.
TEST(BkgdEMemRecall, WithoutACellItTakesTheLastRecalledOne) {
    RecallRig rig;
    EXPECT_EQ(rig.a().getLastRecalledCell(), CKfCellID::mUnspecified);
    rig.a().recallRegister();
    EXPECT_EQ(rig.front(), 20);

    const CKfCellID empty(8, 0);
    rig.a().recallRegister(empty);
    EXPECT_EQ(rig.a().getLastRecalledCell(), empty);
    rig.a().recallRegister();
    EXPECT_EQ(rig.front(), 20);

    rig.a().recallRegister(rig.kLearnt);
    rig.a().hcBus()->setBusSourceFront(20, true, false);
    rig.a().recallRegister();
    EXPECT_EQ(rig.front(), 12);
}

// A background of no M/E has no sublevel: its timeline is empty and its
// own recall does nothing. On an M/E the timeline is the pair's current
// register.
TEST(BkgdEMemRecall, TheTimelineIsThePairsCurrentRegister) {
    CSourceRulesPolicy policy{nullptr};
    CFrFeatureBkgd alone(nullptr,
                         CDeviceID(kLogicalME1, static_cast<BkgdIDType>(4),
                                   static_cast<eEMemLevel>(0)),
                         kSuite1, policy, nullptr, nullptr);
    EXPECT_TRUE(alone.isTimelineEmpty());

    RecallRig rig;
    EXPECT_TRUE(rig.a().isTimelineEmpty());
    rig.pairSublevel().setRegNum(CEMemRegisterID(5));
    EXPECT_FALSE(rig.a().isTimelineEmpty());
    EXPECT_FALSE(rig.me.hcGetBkgd(1)->isTimelineEmpty());
    rig.pairSublevel().setRegNum(CEMemRegisterID(8));
    EXPECT_TRUE(rig.a().isTimelineEmpty());
    rig.pairSublevel().setRegNum(CEMemRegisterID::mCopySwapReg);
    EXPECT_TRUE(rig.a().isTimelineEmpty());
}

namespace {

class BkgdEMemLevels : public master_rig::MasterRig {
protected:
    BkgdEMemLevels() : MasterRig(master_rig::kLevelPrefs) {
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeIOCReadySet);
        mMap.broadcastMail(msg);
    }
    mefakes::FakeMEResources mResources;
};

}  // namespace

// Split, U2's bus goes to partition 1's level, and U2's resizer with it;
// joined again, both come back. Background C's transform and resizer sit on
// its pair's level throughout.
TEST_F(BkgdEMemLevels, ABackgroundsTransformAndResizerFollowItsSublevelsLevel) {
    ASSERT_TRUE(mMaster.areLevelsBuilt());
    CFrFeatureME me(meDevice(kLogicalME1), master_rig::kSuite, nullptr, kLogicalME1);
    me.physicalAcquired(kPhysicalMEId_MEA1);
    CEMemSublevel* u2Bus = me.hcGetBkgdBus(1)->getEMemObject();
    CResizerEMemSublevelWrapper* u2Resizer = me.hcGetBkgd(5)->getEfxSend().getResizerEMem();
    ASSERT_NE(u2Resizer, nullptr);
    CEMemSublevel* cdPair = me.hcGetBusPair(1)->getEMemObject();
    CFrFeatureTEKeyerTransform* cTransform = me.hcGetBkgd(2)->getEfxSend().getKeyerTransform();
    CResizerEMemSublevelWrapper* cResizer = me.hcGetBkgd(2)->getEfxSend().getResizerEMem();
    ASSERT_NE(cTransform, nullptr);
    ASSERT_NE(cResizer, nullptr);
    const auto check = [&](const char* when) {
        ASSERT_NE(u2Bus->getEMemLevelPtr(), nullptr) << when;
        EXPECT_EQ(u2Resizer->getEMemObject()->getEMemLevelPtr(), u2Bus->getEMemLevelPtr())
            << when;
        ASSERT_NE(cdPair->getEMemLevelPtr(), nullptr) << when;
        EXPECT_EQ(cTransform->getEMemObject()->getEMemLevelPtr(), cdPair->getEMemLevelPtr())
            << when;
        EXPECT_EQ(cResizer->getEMemObject()->getEMemLevelPtr(), cdPair->getEMemLevelPtr())
            << when;
    };
    check("joined");
    CEMemSublevelLevelIF* const joined = u2Bus->getEMemLevelPtr();

    me.setMode(kMEModeSplit);
    ASSERT_TRUE(me.updateSublevelToLevelAssignments());
    EXPECT_NE(u2Bus->getEMemLevelPtr(), joined);
    check("split");

    me.setMode(kMEModeNormal);
    ASSERT_TRUE(me.updateSublevelToLevelAssignments());
    EXPECT_EQ(u2Bus->getEMemLevelPtr(), joined);
    check("joined again");
    me.physicalReleased();
}

// The comparison of the front source's current and next keyframes is kept
// while the cells' edit count and both keyframes stand: after each change
// below (a learn over a cell, a page added or deleted, a cell set, other
// keyframes, a clear of the flags, another bus's front) the kept comparison
// answers as one that keeps nothing.
TEST(BkgdSrcCompareKept, EveryChangeOfTheComparedCellsIsComparedAgain) {
    RecallRig rig;
    const CKfCellID second(6, 0), third(7, 0);
    rig.a().hcBus()->setBusSourceFront(20, true, false);
    rig.learn(second);
    CRegParamSourceID& front = rig.a().hcBus()->refBusSourceFront();
    CRegParamSourceID& otherFront = rig.me.hcGetBkgd(1)->hcBus()->refBusSourceFront();
    CKfCellID current = rig.kLearnt, next = second;
    CRegParamSourceID* compared = &front;
    CBkgdSrcCompare kept;
    const struct {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"nothing", [] {}},
        {"the next cell learnt with the current's source",
         [&] {
             rig.a().hcBus()->setBusSourceFront(12, true, false);
             rig.learn(second);
         }},
        {"nothing again", [] {}},
        {"the current cell set", [&] { front.ememSet(30, rig.kLearnt); }},
        {"another next keyframe, never learnt", [&] { next = third; }},
        {"its page added", [&] { EXPECT_EQ(rig.pairSublevel().addPage(third), 0); }},
        {"its cell set to the current's", [&] { front.ememSet(30, third); }},
        {"the flags cleared", [&] { kept.clearKfFlags(); }},
        {"its page deleted", [&] { EXPECT_TRUE(rig.pairSublevel().deletePage(third)); }},
        {"the keyframes swapped",
         [&] {
             current = second;
             next = rig.kLearnt;
         }},
        {"everything cleared", [&] { kept.clearAll(); }},
        {"the next keyframe within the register", [&] { next = CKfCellID(6, 1); }},
        {"another bus's front", [&] { compared = &otherFront; }},
        {"the first bus's front again", [&] { compared = &front; }},
    };
    for (const auto& st : steps) {
        SCOPED_TRACE(st.name);
        st.change();
        CInterpParams p;
        p.initEffRun(current, next);
        kept.update(p, *compared);
        CBkgdSrcCompare fresh;
        fresh.update(p, *compared);
        EXPECT_EQ(kept.areCurKfNextSrcsDifferent(), fresh.areCurKfNextSrcsDifferent());
        EXPECT_EQ(kept.areCurKfNextSrcsEqual(), fresh.areCurKfNextSrcsEqual());
        EXPECT_EQ(kept.areCurKfNextSrcsDifferent(),
                  compared->getCellValue(current) != compared->getCellValue(next));
    }
}

}  // namespace fr_feature_bkgd_emem_test

namespace fr_feature_bkgd_emem_test {

namespace {

// One background's copy into another: the capture, the load into the
// copy/swap register and the recall, as the M/E runs it.
void copyBkgd(CFrFeatureBkgd& from, CFrFeatureBkgd& to) {
    CXmlDoc doc;
    std::ostringstream messages;
    ASSERT_TRUE(doc.createDocument("ME", messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    CRegisterParamsSystemInfo& info = doc.getRegisterParamInfo();
    CopySwapInfo request;
    info.setUseCWB(true);
    request.setOpAction(kMECopySwapSave);
    from.setCopySwapInfo(request);
    from.doCopySwapSave(root);
    info.setUseCWB(false);
    info.setRegisterNumber(CKfCellID::mCopySwapReg);
    request.setOpAction(kMECopySwapLoad);
    to.setCopySwapInfo(request);
    to.doCopySwapLoad(root);
    to.recallRegister(CKfCellID::mCopySwapReg);
    to.recallRegister();
}

using efxfakes::requestSend;

}  // namespace

// The request follows a user recall whether or not the source is held (a
// held source keeps the bus and the send's routing only). A copy carries
// no request, so the target keeps its own.
TEST(BkgdEMemRecall, AHeldSourceStillTakesTheRequestAndACopyLeavesIt) {
    efxfakes::FakeEfxResources res;
    CServiceRegistry::instance().provide<CEfxSendResourcesIF>(&res);
    {
        RecallRig rig;
        CFrFeatureBkgd& a = rig.a();
        const CKfCellID on(6, 0);
        requestSend(a, true);
        ASSERT_TRUE(a.getEfxSend().isTEEnabled());
        a.sourceHold() = CBoolean(true);
        rig.learn(on);
        requestSend(a, false);
        ASSERT_FALSE(a.getEfxSend().isTEEnabled());

        a.recallRegister(on);
        EXPECT_TRUE(a.isSourceHeld());
        EXPECT_TRUE(a.TEEffectsSendPending());
        EXPECT_TRUE(CTEManager::getInstance().isEfxSendScheduled(kSuite1, kLogicalME1, kMEBusA));
        ASSERT_TRUE(a.activateEfxSend());
        ASSERT_TRUE(a.getEfxSend().isTEEnabled());
        EXPECT_EQ(res.used(kSuite1), 1);

        // B asks for no send; its copy leaves A's running.
        CFrFeatureBkgd& b = *rig.me.hcGetBkgd(1);
        b.hcBus()->setBusSourceFront(33, true, false);
        ASSERT_NO_FATAL_FAILURE(copyBkgd(b, a));
        EXPECT_EQ(rig.front(), 33);
        EXPECT_TRUE(a.getEfxSend().isRequested());
        EXPECT_TRUE(a.getEfxSend().isTEEnabled());
        EXPECT_EQ(res.used(kSuite1), 1);
        requestSend(a, false);
        EXPECT_EQ(res.used(kSuite1), 0);
        rig.me.physicalReleased();
    }
    CServiceRegistry::instance().withdraw<CEfxSendResourcesIF>(&res);
}

// The modes and the copy recall a background in two steps: the cell, then
// the form without one. A user register learnt with the request on leaves
// the request off and the send only scheduled through both: the channel
// and the pool are taken at the send's activation, not inside the recall.
TEST(BkgdEMemRecall, TheTwoStepRecallOnlySchedulesTheSend) {
    efxfakes::FakeEfxResources res;
    CServiceRegistry::instance().provide<CEfxSendResourcesIF>(&res);
    {
        RecallRig rig;
        CFrFeatureBkgd& a = rig.a();
        const CKfCellID on(6, 0);
        requestSend(a, true);
        ASSERT_TRUE(a.getEfxSend().isTEEnabled());
        rig.learn(on);
        requestSend(a, false);
        ASSERT_FALSE(a.getEfxSend().isTEEnabled());
        ASSERT_EQ(res.used(kSuite1), 0);

        a.recallRegister(on);
        a.recallRegister();
        EXPECT_FALSE(a.getEfxSend().isRequested());
        EXPECT_FALSE(a.getEfxSend().isTEEnabled());
        EXPECT_EQ(res.used(kSuite1), 0);
        EXPECT_TRUE(a.TEEffectsSendPending());
        EXPECT_TRUE(CTEManager::getInstance().isEfxSendScheduled(kSuite1, kLogicalME1, kMEBusA));

        ASSERT_TRUE(a.activateEfxSend());
        EXPECT_TRUE(a.getEfxSend().isRequested());
        EXPECT_TRUE(a.getEfxSend().isTEEnabled());
        EXPECT_EQ(res.used(kSuite1), 1);
        requestSend(a, false);
        EXPECT_EQ(res.used(kSuite1), 0);
        rig.me.physicalReleased();
    }
    CServiceRegistry::instance().withdraw<CEfxSendResourcesIF>(&res);
}

// Loading the register last recalled leaves nothing to compare against;
// another register's load leaves the comparison alone, and so do the
// keyframes a file brings in. The file-load task only marks what it
// loaded: the reset waits for the field task's next step, and a file of
// many registers loses none of them.
TEST(BkgdEMemRecall, ARegisterFileMovesNoKeyframeOfARun) {
    RecallRig rig;
    rig.a().recallRegister(rig.kLearnt);
    ASSERT_EQ(rig.a().srcCompare().getLastKf(), rig.kLearnt);
    const auto load = [&](uint32_t reg) {
        CXmlDoc doc;
        std::ostringstream messages;
        ASSERT_TRUE(doc.createDocument("ME", messages));
        XMLNode root(doc);
        ASSERT_TRUE(doc.getRootNode(root));
        doc.getRegisterParamInfo().setRegisterNumber(CKfCellID(reg, 0));
        rig.a().doEMemLoad(root);
    };
    load(9);
    rig.a().ensureIntegrityOfBkgdState();
    EXPECT_EQ(rig.a().getLastRecalledCell(), rig.kLearnt);
    EXPECT_EQ(rig.a().srcCompare().getLastKf(), rig.kLearnt);
    load(5);
    load(9);
    EXPECT_EQ(rig.a().getLastRecalledCell(), rig.kLearnt);
    rig.a().ensureIntegrityOfBkgdState();
    EXPECT_EQ(rig.a().getLastRecalledCell(), CKfCellID::mUnspecified);
    EXPECT_EQ(rig.a().srcCompare().getLastKf(), CKfCellID::mUnspecified);
    // Each field step takes the marks once.
    rig.a().recallRegister(rig.kLearnt);
    rig.a().recallRegister();
    EXPECT_EQ(rig.a().getLastRecalledCell(), rig.kLearnt);
    load(5);
    rig.a().recallRegister();
    EXPECT_EQ(rig.a().getLastRecalledCell(), CKfCellID::mUnspecified);

    // A learn moves the last keyframe; the keyframes a file brings in do not.
    const CKfCellID learnt(9, 0);
    ASSERT_EQ(rig.pairSublevel().addPage(learnt), 0);
    CKfLearnSubOp fromFile(CKfLearnSubOp::kSubOpLearn, learnt, true, false,
                           CKfCellID::mUnspecified);
    fromFile.setDiskLoad(true);
    rig.a().learnRegister(fromFile);
    EXPECT_EQ(rig.a().srcCompare().getLastKf(), CKfCellID::mUnspecified);
    CKfLearnSubOp byPanel(CKfLearnSubOp::kSubOpLearn, learnt, true, false,
                          CKfCellID::mUnspecified);
    rig.a().learnRegister(byPanel);
    EXPECT_EQ(rig.a().srcCompare().getLastKf(), learnt);
}

// The register-file section ends with the send's request, after the mask;
// a load takes it back.
TEST(BkgdEMemRecall, TheRegisterSectionEndsWithTheRequest) {
    efxfakes::FakeEfxResources res;
    CServiceRegistry::instance().provide<CEfxSendResourcesIF>(&res);
    {
        RecallRig rig;
        ASSERT_EQ(requestSend(rig.a(), true), kCPLSetSuccess);
        ASSERT_TRUE(rig.a().getEfxSend().isRequested());
        CXmlDoc doc;
        std::ostringstream messages;
        ASSERT_TRUE(doc.createDocument("ME", messages));
        XMLNode root(doc);
        ASSERT_TRUE(doc.getRootNode(root));
        doc.getRegisterParamInfo().setUseCWB(true);
        rig.a().doEMemSave(root);
        const std::string text = doc.toString();
        const size_t request = text.find("InternalEfxSendOn");
        ASSERT_NE(request, std::string::npos) << text;
        EXPECT_LT(text.rfind(CFrFeatureMaskGen::kSection), request) << text;
        requestSend(rig.a(), false);
        rig.a().doEMemLoad(root);
        EXPECT_TRUE(rig.a().getEfxSend().isRequested());
        requestSend(rig.a(), false);
        rig.me.physicalReleased();
    }
    CServiceRegistry::instance().withdraw<CEfxSendResourcesIF>(&res);
}

}  // namespace fr_feature_bkgd_emem_test

namespace fr_feature_bkgd_emem_test {

// A background's transform follows the global transform of the partition
// that holds its bus (A and B partition 0, C and D partition 1), and its
// defocus mask takes the opacity of the background's own mask generator.
TEST(BkgdTransformOwner, ItFollowsItsBussPartitionAndItsMaskGenerator) {
    mefakes::FakeMEResources resources;
    CFrFeatureME me(meDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1);
    const struct {
        int bkgd;
        bool primary;
        float opacity;
    } rows[] = {{0, true, 0.25f}, {1, true, 0.5f}, {2, false, 0.75f}, {3, false, 0.0f}};
    for (const auto& row : rows) {
        CFrFeatureBkgd& bkgd = *me.hcGetBkgd(row.bkgd);
        CMaskState mask;
        bkgd.maskGen().saveMaskState(mask);
        mask.mOpacity = row.opacity;
        bkgd.maskGen().loadMaskState(mask);
        CFrFeatureTEKeyerTransform* te = bkgd.getEfxSend().getKeyerTransform();
        ASSERT_NE(te, nullptr) << row.bkgd;
        te->updateTEOptions();
        te->writeValsToFrills();
        EXPECT_EQ(te->getTEFrillsPtr()->mLevelAssignIsZero, row.primary) << row.bkgd;
        EXPECT_FLOAT_EQ(te->getTEFrillsPtr()->mDefocusMaskOpacity, row.opacity) << row.bkgd;
    }
    // A background of no M/E is in no partition.
    CSourceRulesPolicy policy{nullptr};
    CFrFeatureBkgd alone(nullptr, CDeviceID(kLogicalME1, static_cast<BkgdIDType>(0),
                                            static_cast<eEMemLevel>(0)),
                         kSuite1, policy, nullptr, nullptr);
    EXPECT_EQ(alone.getEfxSend().ownerPartition(), CBkgdEfxSend::kNoPartition);
}

}  // namespace fr_feature_bkgd_emem_test

namespace fr_feature_bkgd_emem_test {

namespace {

using SublevelEnables = BkgdEMemLevels;

}  // namespace

// The master's sublevel enables reach the run mask of the transition that
// runs the sublevel: the A/B pair's the background of partition 0, the C/D
// pair's that of partition 1, a keyer's its key on its level's partition.
TEST_F(SublevelEnables, ReachTheRunMaskOfTheirPartitionsTransition) {
    ASSERT_TRUE(mMaster.areLevelsBuilt());
    CFrFeatureME me(meDevice(kLogicalME1), master_rig::kSuite, nullptr, kLogicalME1);
    me.physicalAcquired(kPhysicalMEId_MEA1);
    me.setMode(kMEModeSplit);
    ASSERT_TRUE(me.updateSublevelToLevelAssignments());
    const auto runMask = [&](unsigned short partition) {
        return me.hcGetPartition(partition)->getMainRamp()->getTransitionElements().getRunMask();
    };
    struct Row {
        const char* name;
        CEMemSublevel* sublevel;
        unsigned short partition, element;
    };
    const Row rows[] = {
        {"A/B", me.hcGetBusPair(0)->getEMemObject(), 0, kTransElementBackground},
        {"C/D", me.hcGetBusPair(1)->getEMemObject(), 1, kTransElementBackground},
        {"keyer 2", me.hcGetKeyer(1)->getEMemObject(), 0, 0x004},
    };
    for (const Row& row : rows) {
        ASSERT_NE(row.sublevel, nullptr) << row.name;
        ASSERT_TRUE(CFrFeatureMasterEMem::registerSublevel(*row.sublevel, master_rig::kSuite))
            << row.name;
        const unsigned short other = runMask(1 - row.partition);
        mMaster.updateSublevelEnableStatus(row.sublevel->getType(), row.sublevel->getID(), false);
        EXPECT_EQ(runMask(row.partition) & row.element, 0) << row.name;
        EXPECT_EQ(runMask(1 - row.partition), other) << row.name;
        mMaster.updateSublevelEnableStatus(row.sublevel->getType(), row.sublevel->getID(), true);
        EXPECT_EQ(runMask(row.partition) & row.element, row.element) << row.name;
    }
    me.physicalReleased();
}

}  // namespace fr_feature_bkgd_emem_test

namespace fr_feature_bkgd_emem_test {

// On one level U2's bus takes U1's E-MEM enable and delegation at every
// level re-assignment; split, U2 sits on the other level and keeps its own.
TEST_F(BkgdEMemLevels, UtilityBusTwoTakesBusOnesEnableOnTheSameLevel) {
    ASSERT_TRUE(mMaster.areLevelsBuilt());
    CFrFeatureME me(meDevice(kLogicalME1), master_rig::kSuite, nullptr, kLogicalME1);
    me.physicalAcquired(kPhysicalMEId_MEA1);
    CFrFeatureBkgdBus& u1 = *me.hcGetBkgdBus(0);
    CFrFeatureBkgdBus& u2 = *me.hcGetBkgdBus(1);
    ASSERT_TRUE(me.updateSublevelToLevelAssignments());
    ASSERT_NE(u1.getEMemLevelID(), CFrFeatureBkgdBus::kNoLevel);
    ASSERT_EQ(u1.getEMemLevelID(), u2.getEMemLevelID());
    for (const bool on : {false, true}) {
        u1.updateEMemEnable(on);
        u1.updateEMemDelegation(on);
        u2.updateEMemEnable(!on);
        u2.updateEMemDelegation(!on);
        ASSERT_TRUE(me.updateSublevelToLevelAssignments());
        EXPECT_EQ(u2.isEMemEnabled(), on) << on;
        EXPECT_EQ(u2.isEMemDelegated(), on) << on;
    }

    me.setMode(kMEModeSplit);
    ASSERT_TRUE(me.updateSublevelToLevelAssignments());
    ASSERT_NE(u1.getEMemLevelID(), u2.getEMemLevelID());
    u1.updateEMemEnable(false);
    u2.updateEMemEnable(true);
    ASSERT_TRUE(me.updateSublevelToLevelAssignments());
    EXPECT_TRUE(u2.isEMemEnabled());
    me.physicalReleased();
}

// The background's path group, source hold, processing amplifier, corrector,
// mask and effects send keep what stands through a segment, and so does its
// answer of the near source's own adjustment: after each change mid-segment
// every value and change count is what a background that walks and reads
// everything shows, field by field.
TEST(BkgdKeptRun, EveryChangeMidSegmentLeavesWhatAWalkOfEverythingLeaves) {
    struct Rig {
        Rig() {
            CServiceRegistry::instance().provide<CEfxSendResourcesIF>(&efx);
            me.physicalAcquired(kPhysicalMEId_MEA1);
            a().hcBus()->physicalAcquired(kPhysicalMEId_MEA1, &profile);
            a().hcBus()->setBusSourceFront(5, true, false);
            adjust(6).setEnabled(true);
            adjust(6).setRedCorrectionEnabled(true);
            for (int k = 0; k < 3; ++k) {
                requestSend(a(), k == 1);
                a().sourceHold() = CBoolean(k == 2);
                a().getPathGroup().mCurvePath.mTension = 0.25f * static_cast<float>(k);
                a().videoProc().getPathGroup().setPathOnHold(false);
                vp().mLumaGain = 0.5f + 0.25f * static_cast<float>(k);
                vp().mPosterizeEnable = CBoolean(k == 1);
                a().maskGen().setMaskSource(k == 1 ? kMaskGenSourceKeyerBox
                                                   : kMaskGenSourcePrimaryWipe);
                if (k == 2)
                    a().maskGen().zeroSoftness();
                EXPECT_EQ(pairSublevel().addPage(cell(k)), 0);
                CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell(k), true, false,
                                 CKfCellID::mUnspecified);
                me.hcGetBusPair(0)->learnRegister(op);
            }
            pairSublevel().setEmpty(cell(0), false);
            me.hcGetBusPair(0)->recallRegister(cell(0));
        }
        ~Rig() {
            me.physicalReleased();
            CServiceRegistry::instance().withdraw<CEfxSendResourcesIF>(&efx);
        }
        static CKfCellID cell(int k) { return CKfCellID(5, static_cast<uint8_t>(k)); }
        CListItemSourceVideoAdjust& adjust(unsigned short source) {
            return *profile.getSourceAliases()
                        ->getSourceVideoAdjust(source)
                        ->getSourceVideoAdjustItem();
        }
        CFrFEffectsSend& send() { return a().getEfxSend().getEffectsSend(); }
        CFrFeatureBkgd& a() { return *me.hcGetBkgd(0); }
        VideoProcParams& vp() { return a().videoProc().params(); }
        CRGBColorCorrectorParams& rgb() { return a().rgbCorrector().params(); }
        CEMemSublevel& pairSublevel() { return *me.hcGetBusPair(0)->getEMemObject(); }
        // What the field leaves: the values, their change counts, the bus.
        std::string state() {
            CKfPathGroup& g = a().getPathGroup();
            std::ostringstream o;
            o << "hold " << a().sourceHold().getBoolVal() << "/"
              << a().sourceHold().getCPLChangeCount() << " path hold "
              << g.mHoldOn.getBoolVal() << "/" << g.mHoldOn.getCPLChangeCount() << " type "
              << g.mPathType.getVal() << "/" << g.mPathType.getCPLChangeCount() << " tension "
              << g.mCurvePath.mTension.getVal() << "/"
              << g.mCurvePath.mTension.getCPLChangeCount() << " bus "
              << a().hcBus()->hcBusSourceFront();
            // The chroma gain is worked out after the walk from Cb and Cr.
            o << " luma " << vp().mLumaGain.getVal() << "/" << vp().mLumaGain.getCPLChangeCount()
              << " cb " << vp().mCbGain.getVal() << "/" << vp().mCbGain.getCPLChangeCount()
              << " chroma " << vp().mChromaGain.getVal() << "/"
              << vp().mChromaGain.getCPLChangeCount() << " posterize "
              << vp().mPosterizeEnable.getBoolVal() << "/"
              << vp().mPosterizeEnable.getCPLChangeCount() << " red "
              << rgb().mRedGain.getVal() << "/" << rgb().mRedGain.getCPLChangeCount() << " on "
              << rgb().mRedOn.getBoolVal() << "/" << rgb().mRedOn.getCPLChangeCount();
            const CFrFeatureMaskGen& mask = a().maskGen();
            o << " mask " << mask.getMaskSource() << " " << mask.hcMaskGenGainVal() << " "
              << mask.hcMaskGenClipVal() << " " << mask.hcMaskGenOpacityVal();
            o << " green " << rgb().mGreenOn.getBoolVal() << "/"
              << rgb().mGreenOn.getCPLChangeCount() << " uncalibrated "
              << a().isBusUncalibrated() << " request " << a().getEfxSend().isRequested()
              << "/" << a().getEfxSend().requestChangeCount()
              << " te " << a().getEfxSend().isTEEnabled() << " send "
              << send().isEffectsSendOn() << "/" << send().onChangeCount() << " "
              << send().hcEfxSendVVorVK() << " " << send().hcEfxSendExternalBus() << " "
              << send().getCurrentTEChanId();
            return o.str();
        }
        efxfakes::FakeEfxResources efx;
        CSuiteProfile profile{nullptr, nullptr, CDeviceID(), kSuite1};
        mefakes::FakeMEResources resources;
        CFrFeatureME me{meDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1};
    };
    const struct {
        const char* change;
        std::function<void(Rig&)> apply;
    } changes[] = {
        {"nothing", [](Rig&) {}},
        {"the source hold set", [](Rig& r) { r.a().sourceHold() = CBoolean(true); }},
        {"the source hold learned into keyframe 0",
         [](Rig& r) {
             r.a().sourceHold() = CBoolean(true);
             CKfLearnSubOp op(CKfLearnSubOp::kSubOpModify, Rig::cell(0), true, false,
                              CKfCellID::mUnspecified);
             r.me.hcGetBusPair(0)->learnRegister(op);
         }},
        {"the path hold set", [](Rig& r) { r.a().getPathGroup().setPathOnHold(true); }},
        {"the tension set", [](Rig& r) { r.a().getPathGroup().mCurvePath.mTension = 0.9f; }},
        {"keyframe 1's cells swapped with the undo register",
         [](Rig& r) { r.me.hcGetBusPair(0)->undoRegister(Rig::cell(1)); }},
        {"the processing amplifier's Cb gain set", [](Rig& r) { r.vp().mCbGain = 1.5f; }},
        {"the processing amplifier's posterize (a stepped value) set",
         [](Rig& r) { r.vp().mPosterizeEnable = CBoolean(true); }},
        {"the corrector's red gain and enable set",
         [](Rig& r) {
             r.rgb().mRedGain = 1.5f;
             r.rgb().mRedOn = CBoolean(true);
         }},
        {"the processing amplifier's still Cb gain's range narrowed below it",
         [](Rig& r) { r.vp().mCbGain.setMax(0.75f); }},
        {"the mask's still softness zeroed", [](Rig& r) { r.a().maskGen().zeroSoftness(); }},
        {"the mask's source set",
         [](Rig& r) { r.a().maskGen().setMaskSource(kMaskGenSourceUtility1); }},
        {"the corrector's green enable learned into keyframe 0",
         [](Rig& r) {
             r.rgb().mGreenOn = CBoolean(true);
             CKfLearnSubOp op(CKfLearnSubOp::kSubOpModify, Rig::cell(0), true, false,
                              CKfCellID::mUnspecified);
             r.me.hcGetBusPair(0)->learnRegister(op);
         }},
        {"the near source's own processing switched on",
         [](Rig& r) {
             r.adjust(5).setEnabled(true);
             r.adjust(5).setVideoProcEnabled(true);
         }},
        {"the bus cut to a source with its own correction on",
         [](Rig& r) { r.a().hcBus()->setBusSourceFront(6, true, false); }},
        {"the send requested on the panel", [](Rig& r) { requestSend(r.a(), true); }},
        {"the send turned on by a transition", [](Rig& r) { r.send().turnOnEffectsSendByTD(); }},
        {"the send's request learned into keyframe 0",
         [](Rig& r) {
             requestSend(r.a(), true);
             CKfLearnSubOp op(CKfLearnSubOp::kSubOpModify, Rig::cell(0), true, false,
                              CKfCellID::mUnspecified);
             r.me.hcGetBusPair(0)->learnRegister(op);
         }},
    };
    constexpr int kFields = 12;
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        // The twin that keeps nothing, field by field, then the kept one.
        std::vector<std::string> whole;
        size_t kept = 0;
        for (bool keep : {false, true}) {
            Rig r;
            CInterpParams p;
            p.initEffRun(Rig::cell(0), Rig::cell(1));
            for (int f = 0; f <= kFields; ++f) {
                if (f == 5)
                    c.apply(r);
                p.calcHermiteBasis(static_cast<float>(f) / kFields);
                CEMemInterpRun::setKeeping(keep);
                r.a().interpolate(p);
                CEMemInterpRun::setKeeping(true);
                if (!keep) {
                    whole.push_back(r.state());
                    continue;
                }
                // The first field apart ends the row; the next row still runs.
                if (r.state() != whole[static_cast<size_t>(f)]) {
                    ADD_FAILURE() << "field " << f << ": " << r.state() << " where "
                                  << whole[static_cast<size_t>(f)];
                    break;
                }
                if (f == 4) {
                    kept = r.a().headInterpolatedLastField();
                    EXPECT_EQ(r.a().videoProcInterpolatedLastField(), 1u)
                        << "only the moving gain";
                    EXPECT_EQ(r.a().maskInterpolatedLastField(), 0u) << "the mask stands";
                    EXPECT_EQ(r.send().stepsInterpolatedLastField(), 0u) << "the send stands";
                    EXPECT_EQ(r.a().getEfxSend().requestInterpolatedLastField(), 0u)
                        << "the request stands";
                }
            }
        }
        EXPECT_EQ(kept, 0u) << "a field before the change visited a value that stands";
    }
}

}  // namespace fr_feature_bkgd_emem_test
