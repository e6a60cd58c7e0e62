// The M/E's mode, incarnation and transition pause: the mode table and its
// real refusals, the incarnation of each slot in the acquisition list, a
// pause count that always ends, and a mode change that never waits for a
// busy E-MEM command mutex.
#include <gtest/gtest.h>

#include <future>
#include <sstream>
#include <utility>
#include <string>
#include <thread>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "emem/EMemSublevelCmds.h"
#include "emem/KfPathGroup.h"
#include "emem/MEGroup.h"
#include "features/me/FrFeatureBkgd.h"
#include "features/me/FrFEffectsSend.h"
#include "features/me/FrFeatureBkgdBusPair.h"
#include "features/me/FrFeatureME.h"
#include "features/me/MEFakes.h"
#include "features/transition/METransitions.h"
#include "features/wipe/FrFeatureComplexWipe.h"
#include "emem/EMemSublevelKfs.h"
#include "panellink/CPISetData.h"
#include "fileops/xml/CopySwapInfo.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/ListItemsA.h"

namespace fr_feature_me_mode_test {

namespace {

CDeviceID meDevice(eLogicalMEId logical) {
    return CDeviceID(logical, static_cast<eEMemLevel>(0), static_cast<eFieldPresent>(0),
                     static_cast<eMEPartitionType>(2));
}

short setMode(CFrFeatureME& me, short mode) {
    CPISetData set(static_cast<PIDType>(CRegParamMEMode::kPID), me.getDevice().getID(),
                   kCpl2Absolute, false);
    set.setVal(mode);
    return me.getModeParam().setAbs(set);
}

// An M/E whose partitions have keyers split between them.
class SplitAllocationME : public CFrFeatureME {
public:
    using CFrFeatureME::CFrFeatureME;
    bool isAllocationNormal() override { return false; }
};

}  // namespace

TEST(FrFeatureMEMode, TheModeTableDecidesWhatAPanelMaySet) {
    struct Row {
        eMEModeType mode;
        bool normal, split, edpm;
    };
    const Row rows[] = {
        {kMEModeNormal, true, true, true},         {kMEModePgmCleanFeed, true, false, true},
        {kMEModeMixMinus, false, false, true},     {kMEModeSplit, true, true, true},
        {kMEModeSplitLayered, false, false, true},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(isMEModeAllowed(r.mode, false, true), r.normal) << r.mode;
        EXPECT_EQ(isMEModeAllowed(r.mode, false, false), r.split) << r.mode;
        EXPECT_EQ(isMEModeAllowed(r.mode, true, false), r.edpm) << r.mode;
    }
}

TEST(FrFeatureMEMode, RefusedModesAnswerARealResultAndChangeNothing) {
    CFrFeatureME me(meDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1);
    for (short refused : {2, 4}) {
        const short result = setMode(me, refused);
        EXPECT_EQ(result, kCPLSetUnsupported) << refused;
        EXPECT_NE(static_cast<unsigned short>(result), 0xFFFF);
        EXPECT_EQ(me.getMeMode(), kMEModeNormal);
    }
    EXPECT_EQ(setMode(me, 3), kCPLSetSuccess);
    EXPECT_EQ(me.getMeMode(), kMEModeSplit);
    EXPECT_TRUE(me.isMESplit());
    EXPECT_EQ(setMode(me, 1), kCPLSetSuccess);
    EXPECT_EQ(me.getMeMode(), kMEModePgmCleanFeed);

    SplitAllocationME split(meDevice(kLogicalME2), kSuite1, nullptr, kLogicalME2);
    EXPECT_EQ(setMode(split, 1), kCPLSetUnsupported);
    EXPECT_EQ(split.getMeMode(), kMEModeNormal);
    // Only the asynchronous entry points move the mode from E-MEM.
    split.getModeParam().recallRegister(CKfCellID(3, 0));
    split.getModeParam().undoCWB();
    EXPECT_EQ(split.getMeMode(), kMEModeNormal);
}

TEST(FrFeatureMEMode, ThePauseCountAlwaysEnds) {
    CFrFeatureME me(kFullME);
    ASSERT_TRUE(me.setTransitionPause(3));
    std::string answers;
    for (int i = 0; i < 4; ++i)
        answers += me.isTransitionPaused() ? 'T' : 'F';
    EXPECT_EQ(answers, "TTTF");
    EXPECT_EQ(me.getTransitionPause(), 0);

    testing::internal::CaptureStdout();
    EXPECT_FALSE(me.setTransitionPause(-2));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(me.getTransitionPause(), 0);
    EXPECT_FALSE(me.isTransitionPaused());
}

TEST(FrFeatureMEMode, EachSlotGivesItsIncarnation) {
    mefakes::FakeMEResources resources;
    CFrFeatureME me1(meDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1);
    CFrFeatureME pgm(meDevice(kLogicalMEPGM), kSuite1, nullptr, kLogicalMEPGM);
    CFrFeatureME edpm(meDevice(kLogicalMEeDPM), kSuite1, nullptr, kLogicalMEeDPM);
    me1.physicalAcquired(kPhysicalMEId_MEA1);
    pgm.physicalAcquired(kPhysicalMEId_ME91);
    edpm.physicalAcquired(static_cast<ePhysicalMEId>(5));
    EXPECT_EQ(me1.getMEincarnation(), kFullME);
    EXPECT_EQ(pgm.getMEincarnation(), kME90HW);
    EXPECT_EQ(edpm.getMEincarnation(), kEDPM);
    // The external DPM runs split, and panels cannot change that.
    EXPECT_EQ(edpm.getMeMode(), kMEModeSplit);
    EXPECT_EQ(edpm.get2ndPvwSource(), 1);
    EXPECT_EQ(setMode(edpm, 0), kCPLSetReadOnly);
    EXPECT_EQ(edpm.getMeMode(), kMEModeSplit);

    CListItemSuiteAcquiredMEs item;
    pgm.updateAcquiredListItem(&item);
    EXPECT_EQ(static_cast<int>(item.getMEincarnation()), kME90HW);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(item.getKeyerIncarnations(static_cast<KeyerIDType>(k)), kNoESKeyer);
    edpm.updateAcquiredListItem(&item);
    EXPECT_EQ(item.getKeyerIncarnations(static_cast<KeyerIDType>(0)), kEDPMChannel);
    EXPECT_EQ(item.getKeyerIncarnations(static_cast<KeyerIDType>(5)), kFullKeyer);

    // Acquiring the slot it holds only updates the list item.
    const auto registered = resources.registered;
    const size_t items = resources.listItems.size();
    const int assignments = resources.wbAssignments;
    me1.physicalAcquired(kPhysicalMEId_MEA1);
    EXPECT_EQ(resources.registered, registered);
    EXPECT_EQ(resources.wbAssignments, assignments);
    EXPECT_EQ(resources.listItems.size(), items + 1);

    // Released: -1 for the M/E and each keyer.
    me1.physicalReleased();
    EXPECT_EQ(me1.getMEincarnation(), kNoIncarnation);
    EXPECT_FALSE(me1.hcGetBkgd(0)->isAcquired());
    me1.updateAcquiredListItem(&item);
    EXPECT_EQ(static_cast<int>(item.getMEincarnation()), -1);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(item.getKeyerIncarnations(static_cast<KeyerIDType>(k)), kNoKeyerIncarnate);
    // Released again: the slot -1 is told, and the list item.
    me1.physicalReleased();
    EXPECT_EQ(resources.unregistered.back(), -1);
    EXPECT_EQ(resources.wbReleases, 1);
}

TEST(FrFeatureMEMode, TheBackgroundsAreThereAndCheckedByNumber) {
    CFrFeatureME me(meDevice(kLogicalME4), kSuite1, nullptr, kLogicalME4);
    CFrFeatureME edpm(meDevice(kLogicalMEeDPM), kSuite1, nullptr, kLogicalMEeDPM);
    for (unsigned short b = 0; b < 6; ++b)
        EXPECT_EQ(me.hcGetBkgd(b)->getBusId(), static_cast<BkgdIDType>(b));
    testing::internal::CaptureStdout();
    EXPECT_EQ(me.hcGetBkgd(6), me.hcGetBkgd(0));
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "CFrFeatureME::CFrFeatureBkgd called with illegal argument 6"),
              std::string::npos);
    EXPECT_NE(me.hcGetBkgdBus(0), nullptr);
    EXPECT_EQ(edpm.hcGetBkgdBus(0), nullptr);
    EXPECT_EQ(edpm.hcGetBkgdBus(1), nullptr);
    EXPECT_NE(edpm.hcGetBusPair(1), nullptr);
}

// The bus pairs and utility buses as sublevels: their names, and the
// external DPM's pair hidden and filed with the eDPM's own registers.
TEST(FrFeatureMEMode, BusPairsAndUtilityBusesHaveTheirSublevelIdentity) {
    const struct {
        eLogicalMEId logical;
        int pair;
        int type;
        const char* name;
        bool visible;
        eEMemFileContext context;
    } pairs[] = {
        {kLogicalME1, 0, 129, " A/B ME1", true, kEMemRegisterFileContext},
        {kLogicalMEPGM, 1, 177, " C/D PGM", true, kEMemRegisterFileContext},
        {kLogicalMEeDPM, 0, 209, nullptr, false, kEMemEDPMFileContext},
        {kLogicalMEeDPM, 1, 209, nullptr, false, kEMemEDPMFileContext},
    };
    for (const auto& r : pairs) {
        CFrFeatureME me(meDevice(r.logical), kSuite1, nullptr, r.logical);
        CFrFeatureBkgdBusPair& pair = *me.hcGetBusPair(static_cast<unsigned short>(r.pair));
        std::string name;
        pair.getSublevelName(name);
        EXPECT_EQ(pair.getSublevelType(), r.type) << r.logical;
        EXPECT_EQ(pair.getSublevelID(), r.pair) << r.logical;
        if (r.name) {
            EXPECT_EQ(name, r.name);
        } else {
            EXPECT_EQ(name.substr(0, 5), r.pair == 0 ? " A/B " : " C/D ") << name;
        }
        EXPECT_EQ(pair.isSublevelVisible(), r.visible) << r.logical;
        EXPECT_EQ(pair.getEMemFileContext(), r.context) << r.logical;
        // The register files take the pair's section by that context.
        auto* section = dynamic_cast<CEMemSublevelSection*>(pair.getEMemObject());
        ASSERT_NE(section, nullptr);
        EXPECT_TRUE(section->isInEMemFileContext(r.context)) << r.logical;
        EXPECT_FALSE(section->isInEMemFileContext(r.context == kEMemEDPMFileContext
                                                       ? kEMemRegisterFileContext
                                                       : kEMemEDPMFileContext))
            << r.logical;
    }
    CFrFeatureME me4(meDevice(kLogicalME4), kSuite1, nullptr, kLogicalME4);
    std::string name;
    me4.hcGetBkgdBus(1)->getSublevelName(name);
    EXPECT_EQ(name, " U2 ME4");
    EXPECT_EQ(me4.hcGetBkgdBus(1)->getSublevelType(), 204);
    me4.hcGetBkgdBus(0)->getSublevelName(name);
    EXPECT_EQ(name, " U1 ME4");
    EXPECT_TRUE(me4.hcGetBkgdBus(0)->isSublevelVisible());
    EXPECT_EQ(me4.hcGetBkgdBus(0)->getEMemFileContext(), kEMemRegisterFileContext);
}

TEST(FrFeatureMEMode, EachMEHasItsSublevelIdentityAndHardwareName) {
    const struct {
        eLogicalMEId logical;
        unsigned short type;
        const char* name;
        int context;
        const char* hardware;
    } rows[] = {
        {kLogicalME1, 128, " Part Bndry 1", 0, "ME B"},
        {kLogicalME2, 144, " Part Bndry 2", 0, "ME C"},
        {kLogicalME3, 160, " Part Bndry 3", 0, "ME D"},
        {kLogicalMEPGM, 176, " Part Bndry 4", 0, "ME A"},
        {kLogicalME4, 192, " Part Bndry 5", 0, "ME50"},
        {kLogicalMEeDPM, 208, " Part Bndry EDPM ", 2, "EDPM"},
        {kLogicalMEVPE1, 255, nullptr, 0, "--"},
    };
    for (const auto& r : rows) {
        CFrFeatureME me(meDevice(r.logical), kSystemSuite, nullptr, r.logical);
        EXPECT_EQ(me.getSublevelType(), r.type) << r.logical;
        if (r.name) {
            EXPECT_EQ(me.getSublevelName(), r.name);
        }
        EXPECT_EQ(me.getEMemFileContext(), r.context);
        EXPECT_EQ(me.getSublevelID(), 0);
        EXPECT_EQ(me.isExternalPortal(), r.logical == kLogicalMEeDPM);
        EXPECT_STREQ(CFrFeatureME::getPhysMEIdStr(r.logical), r.hardware);
    }
    CFrFeatureME half(kHalfME);
    EXPECT_TRUE(half.isME50());
    EXPECT_FALSE(CFrFeatureME(kFullME).isME50());
}

TEST(FrFeatureMEMode, ARecallNeverWaitsForABusyCommandMutex) {
    CFrFeatureME me(meDevice(kLogicalME3), kSuite1, nullptr, kLogicalME3);
    ASSERT_NE(me.hcGetMEPortal(), nullptr);
    CSyncMutex& command = me.hcGetMEPortal()->getCommandMutex();
    const CKfCellID cell(7, 0);
    me.getModeParam()[cell] = kMEModeSplit;

    std::promise<void> held, release;
    std::thread holder([&] {
        CSyncLock hold(command);
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    // On the field task: the recall changes the mode and leaves the
    // re-assignment to the field's level-assignment phase, which finds the
    // command mutex busy and leaves it for a later field.
    EXPECT_TRUE(me.getModeParam().asyncRecallRegister(cell));
    EXPECT_EQ(me.getMeMode(), kMEModeSplit);
    EXPECT_TRUE(me.isModeAssignmentPending());
    EXPECT_FALSE(me.isLevelAssignmentPending());
    me.retryLevelAssignments();
    EXPECT_FALSE(me.isModeAssignmentPending());
    EXPECT_TRUE(me.isLevelAssignmentPending());
    release.set_value();
    holder.join();

    me.retryLevelAssignments();
    EXPECT_FALSE(me.isLevelAssignmentPending());
    // The same mode again changes nothing.
    EXPECT_FALSE(me.getModeParam().asyncRecallRegister(cell));
}

}  // namespace fr_feature_me_mode_test

namespace fr_feature_me_mode_test {

// The flip-flop at the end of a background transition: the partition's two
// backgrounds exchange both sources and their processing and correction
// work buffers; the other partition's are left alone.
TEST(FrFeatureMEFlipFlop, APartitionsBackgroundsExchangeSourcesAndWorkBuffers) {
    mefakes::FakeMEResources resources;
    CFrFeatureME me(meDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1);
    me.physicalAcquired(kPhysicalMEId_MEA1);
    const auto place = [&](unsigned short b, unsigned short front, unsigned short back) {
        me.hcGetBkgd(b)->hcBus()->setBusSourceFront(front, true, false);
        me.hcGetBkgd(b)->hcBus()->setBusSourceBack(back, true, false);
    };
    const auto sources = [&](unsigned short b) {
        const CFrFeatureBus* bus = me.hcGetBkgd(b)->hcBus();
        return std::pair<int, int>(bus->hcBusSourceFront(), bus->hcBusSourceBack());
    };
    place(0, 11, 12);
    place(1, 21, 22);
    place(2, 31, 32);
    place(3, 41, 42);
    me.hcGetBkgd(0)->videoProc().params().mPosterizeEnable = true;
    me.hcGetBkgd(1)->rgbCorrector().params().mRedOn = true;

    me.toggleABBuses(0, false);
    EXPECT_EQ(sources(0), std::make_pair(21, 22));
    EXPECT_EQ(sources(1), std::make_pair(11, 12));
    EXPECT_EQ(sources(2), std::make_pair(31, 32));
    EXPECT_FALSE(me.hcGetBkgd(0)->videoProc().params().mPosterizeEnable.getBoolVal());
    EXPECT_TRUE(me.hcGetBkgd(1)->videoProc().params().mPosterizeEnable.getBoolVal());
    EXPECT_TRUE(me.hcGetBkgd(0)->rgbCorrector().params().mRedOn.getBoolVal());
    EXPECT_FALSE(me.hcGetBkgd(1)->rgbCorrector().params().mRedOn.getBoolVal());

    // A background that is not linked swaps with or without the link rule.
    me.toggleABBuses(1, true);
    EXPECT_EQ(sources(2), std::make_pair(41, 42));
    EXPECT_EQ(sources(3), std::make_pair(31, 32));
    EXPECT_EQ(sources(0), std::make_pair(21, 22));
}

}  // namespace fr_feature_me_mode_test

namespace fr_feature_me_mode_test {

// The mode's recall of background A's bus: SourceHold keeps the source.
TEST(FrFeatureMEBkgdRecall, ASourceHoldKeepsTheBusOnTheModesRecall) {
    mefakes::FakeMEResources resources;
    CFrFeatureME me(meDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1);
    me.physicalAcquired(kPhysicalMEId_MEA1);
    CFrFeatureBkgdBusPair* pair = me.hcGetBusPair(0);
    ASSERT_NE(pair, nullptr);
    const CKfCellID cell(5, 0);
    ASSERT_EQ(pair->getEMemObject()->addPage(cell), 0);
    CFrFeatureBkgd& a = *me.hcGetBkgd(0);
    a.hcBus()->setBusSourceFront(12, true, false);
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell, true, false, CKfCellID::mUnspecified);
    pair->learnRegister(op);
    pair->getEMemObject()->setEmpty(cell, false);
    a.hcBus()->setBusSourceFront(20, true, false);

    a.sourceHold() = CBoolean(true);
    a.recallBus(cell);
    EXPECT_EQ(a.hcBus()->hcBusSourceFront(), 20);
    a.sourceHold() = CBoolean(false);
    a.recallBus(cell);
    EXPECT_EQ(a.hcBus()->hcBusSourceFront(), 12);
}

}  // namespace fr_feature_me_mode_test

namespace fr_feature_me_mode_test {

// A background's split assignments: C, D and U2 start on partition 1, the
// others on 0; a panel takes 0 or 1; the M/E's partition boundary keeps
// them with its registers.
TEST(FrFeatureMEBkgdRecall, TheSplitAssignmentsAreKeptWithThePartitionBoundary) {
    mefakes::FakeMEResources resources;
    CFrFeatureME me(meDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1);
    me.physicalAcquired(kPhysicalMEId_MEA1);
    for (unsigned short b = 0; b < 6; ++b)
        for (CKeyerResourceAssign* a : me.hcGetBkgd(b)->splitAssigns())
            EXPECT_EQ(a->getVal(), b == 2 || b == 3 || b == 5 ? 1 : 0) << b;
    CKeyerResourceAssign& a = *me.hcGetBkgd(0)->splitAssigns()[0];
    CPISetData set(static_cast<PIDType>(CFrFeatureBkgd::kPIDMESplitAssign),
                   me.hcGetBkgd(0)->getDevice().getID(), kCpl2Absolute, false);
    set.setVal(static_cast<short>(1));
    EXPECT_EQ(a.setAbs(set), kCPLSetSuccess);
    EXPECT_EQ(a.getVal(), 1);

    CEMemSublevel* boundary = me.getPartitionBoundarySublevel();
    ASSERT_NE(boundary, nullptr);
    const CKfCellID cell(7, 0);
    ASSERT_EQ(boundary->addPage(cell), 0);
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell, true, false, CKfCellID::mUnspecified);
    boundary->learnRegister(op);
    EXPECT_EQ(a[cell], 1);
    EXPECT_EQ((*me.hcGetBkgd(2)->splitAssigns()[1])[cell], 1);
}

}  // namespace fr_feature_me_mode_test

namespace fr_feature_me_mode_test {

// A path set on a background's processing amplifier reaches the M/E (its
// application object, through the object map), which has the background's
// own path group follow it.
TEST(FrFeatureMEBkgdRecall, ABackgroundsPathGroupFollowsItsProcessingAmplifiers) {
    mefakes::FakeMEResources resources;
    ObjMap map;
    CFrFeatureME me(meDevice(kLogicalME1), kSuite1, &map, kLogicalME1);
    CFrFeatureBkgd& d = *me.hcGetBkgd(3);
    ASSERT_TRUE(d.getPathGroup().isHoldOn());
    CKfPathGroup& vp = d.videoProc().getPathGroup();
    const CDeviceID vpGroup = vp.getDevice();
    CPISetData type(kPIDPathType, vpGroup.getID(), kCpl2Absolute, false);
    type.setVal(static_cast<short>(2));
    ASSERT_EQ(me.setAbs(type), kCPLSetSuccess);
    EXPECT_EQ(vp.getPathType(), static_cast<eKfPathType>(2));
    EXPECT_EQ(d.getPathGroup().getPathType(), static_cast<eKfPathType>(2));
    EXPECT_NE(me.hcGetBkgd(2)->getPathGroup().getPathType(), static_cast<eKfPathType>(2));

    CPISetData hold(kPIDPathHoldOn, vpGroup.getID(), kCpl2Absolute, false);
    hold.setVal(false);
    ASSERT_EQ(me.setAbs(hold), kCPLSetSuccess);
    EXPECT_FALSE(vp.isHoldOn());
    EXPECT_FALSE(d.getPathGroup().isHoldOn());
    EXPECT_TRUE(me.hcGetBkgd(2)->getPathGroup().isHoldOn());
}

}  // namespace fr_feature_me_mode_test

namespace fr_feature_me_mode_test {

// The M/E's own path group sums up its parts' 26 groups: their shared type
// or 4 (mixed), their shared hold or off.
TEST(FrFeatureMEBkgdRecall, TheMEsPathGroupSumsUpItsPartsGroups) {
    mefakes::FakeMEResources resources;
    CFrFeatureME me(meDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1);
    const auto table = me.pathGroupTable();
    // The keyers' transforms and the partitions' global transforms come
    // with their sublevels; the other 18 are there from the start.
    int present = 0;
    for (CKfPathGroup* g : table)
        present += g != nullptr;
    EXPECT_GE(present, 18);
    EXPECT_EQ(table[12], &me.hcGetBkgd(0)->getPathGroup());
    EXPECT_EQ(table[23], &me.hcGetBkgd(5)->getPathGroup());
    for (CKfPathGroup* g : table)
        if (g) {
            g->setPathType(static_cast<eKfPathType>(2));
            g->setPathOnHold(true);
        }
    me.updatePathType();
    me.updatePathOnHold();
    ASSERT_NE(me.getPathGroup(), nullptr);
    EXPECT_EQ(me.getPathGroup()->mPathType.getVal(), 2);
    EXPECT_TRUE(me.getPathGroup()->isHoldOn());

    // A background's processing amplifier moves its group, and so the sum.
    CKfPathGroup& vp = me.hcGetBkgd(1)->videoProc().getPathGroup();
    vp.setPathType(static_cast<eKfPathType>(1));
    me.updatePathGroupChanges(vp.getDevice(), false);
    EXPECT_EQ(me.getPathGroup()->mPathType.getVal(), 4);
    vp.setPathOnHold(false);
    me.updatePathGroupChanges(vp.getDevice(), true);
    EXPECT_FALSE(me.getPathGroup()->isHoldOn());
    vp.setPathType(static_cast<eKfPathType>(2));
    me.updatePathGroupChanges(vp.getDevice(), false);
    EXPECT_EQ(me.getPathGroup()->mPathType.getVal(), 2);
}

}  // namespace fr_feature_me_mode_test

namespace fr_feature_me_mode_test {

// A register file keeps a background's split assignments in the M/E's
// section on the register's first keyframe only.
TEST(FrFeatureMEBkgdRecall, ARegisterFileKeepsTheSplitAssignmentsOnTheFirstKeyframe) {
    mefakes::FakeMEResources resources;
    CFrFeatureME me(meDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1);
    CFrFeatureBkgd& a = *me.hcGetBkgd(0);
    CKeyerResourceAssign& split = *a.splitAssigns()[0];
    CEMemSublevel* boundary = me.getPartitionBoundarySublevel();
    ASSERT_NE(boundary, nullptr);
    const CKfCellID cell(7, 0);
    ASSERT_EQ(boundary->addPage(cell), 0);
    split.set(1);
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell, true, false, CKfCellID::mUnspecified);
    boundary->learnRegister(op);
    ASSERT_EQ(split[cell], 1);

    CXmlDoc doc;
    std::ostringstream messages;
    ASSERT_TRUE(doc.createDocument("ME", messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    CRegisterParamsSystemInfo& info = doc.getRegisterParamInfo();
    info.setRegisterNumber(cell);
    // A later keyframe writes nothing.
    info.setKeyframe(2);
    a.doPartitionBoundaryEMemSave(root);
    EXPECT_EQ(doc.toString().find(CFrFeatureBkgd::kSection), std::string::npos) << doc.toString();
    info.setKeyframe(1);
    a.doPartitionBoundaryEMemSave(root);
    ASSERT_NE(doc.toString().find(CFrFeatureBkgd::kSection), std::string::npos);

    // Nor does a later keyframe read the section.
    split[cell] = 0;
    info.setKeyframe(2);
    a.doPartitionBoundaryEMemLoad(root);
    EXPECT_EQ(split[cell], 0);
    info.setKeyframe(1);
    a.doPartitionBoundaryEMemLoad(root);
    EXPECT_EQ(split[cell], 1);
}

}  // namespace fr_feature_me_mode_test

namespace fr_feature_me_mode_test {

// A background's copy: what one background captures another loads into
// its copy/swap register and takes on the recall: SourceHold, the bus, the
// processing amplifier and the split assignment; its mask stays.
TEST(FrFeatureMEBkgdRecall, ACopyCarriesHoldBusProcessingAndSplitButNotTheMask) {
    mefakes::FakeMEResources resources;
    CFrFeatureME me(meDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1);
    me.physicalAcquired(kPhysicalMEId_MEA1);
    CFrFeatureBkgd& from = *me.hcGetBkgd(0);
    CFrFeatureBkgd& to = *me.hcGetBkgd(1);
    from.sourceHold() = CBoolean(true);
    from.hcBus()->setBusSourceFront(12, true, false);
    from.videoProc().params().mPosterizeEnable = true;
    from.splitAssigns()[0]->set(1);
    CPISetData mask(static_cast<PIDType>(4063), to.maskGen().getDevice().getID(), kCpl2Absolute,
                    false);
    mask.setVal(true);
    to.maskGen().setAbs(mask);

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
    EXPECT_TRUE(to.isSourceHeld());
    EXPECT_EQ(to.hcBus()->hcBusSourceFront(), 12);
    EXPECT_TRUE(to.videoProc().params().mPosterizeEnable.getBoolVal());
    EXPECT_EQ(to.splitAssigns()[0]->getVal(), 1);
    EXPECT_TRUE(to.maskGen().hcMaskGenSourceOnVal());
}

}  // namespace fr_feature_me_mode_test

namespace fr_feature_me_mode_test {

namespace {

// One background's copy into another: the capture, the load into the
// copy/swap register and the recall.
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
}

template <class V>
short setSend(CFrFeatureBkgd& b, unsigned short pid, V value) {
    CFrFEffectsSend& send = *b.hcEffectsSend();
    CPISetData set(static_cast<PIDType>(pid), send.getDevice().getID(), kCpl2Absolute, false);
    set.setVal(value);
    return send.setAbs(set);
}

}  // namespace

// U1 and U2 carry no resizer in a copy, so the copy leaves theirs alone.
TEST(FrFeatureMEBkgdRecall, ACopyIntoU2LeavesItsResizer) {
    mefakes::FakeMEResources resources;
    CFrFeatureME me(meDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1);
    me.physicalAcquired(kPhysicalMEId_MEA1);
    CFrFeatureBkgd& u1 = *me.hcGetBkgd(4);
    CFrFeatureBkgd& u2 = *me.hcGetBkgd(5);
    ASSERT_TRUE(u2.getEfxSend().getResizer().setResizerEnabled(true));
    ASSERT_NO_FATAL_FAILURE(copyBkgd(u1, u2));
    EXPECT_TRUE(u2.getEfxSend().getResizer().isResizerEnabled());
}

// A copy carries the effects send: the target asks for the source's
// external channel and its on state.
TEST(FrFeatureMEBkgdRecall, ACopyCarriesTheEffectsSend) {
    mefakes::FakeMEResources resources;
    CFrFeatureME me(meDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1);
    me.physicalAcquired(kPhysicalMEId_MEA1);
    CFrFeatureBkgd& from = *me.hcGetBkgd(0);
    CFrFeatureBkgd& to = *me.hcGetBkgd(1);
    setSend(from, CFrFEffectsSend::kPIDEfxSendExternalBus, short(3));
    ASSERT_TRUE(from.hcEffectsSend()->isEffectsSendOn());
    CXmlDoc doc;
    std::ostringstream messages;
    ASSERT_TRUE(doc.createDocument("ME", messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    CopySwapInfo request;
    request.setOpAction(kMECopySwapSave);
    from.setCopySwapInfo(request);
    doc.getRegisterParamInfo().setUseCWB(true);
    from.doCopySwapSave(root);
    EXPECT_NE(doc.toString().find("ID=\"EfxSend\""), std::string::npos) << doc.toString();

    // The source lets its channel go before the target takes the copy.
    setSend(from, CFrFEffectsSend::kPIDEfxSendOn, false);
    ASSERT_FALSE(from.hcEffectsSend()->isEffectsSendOn());
    doc.getRegisterParamInfo().setUseCWB(false);
    doc.getRegisterParamInfo().setRegisterNumber(CKfCellID::mCopySwapReg);
    request.setOpAction(kMECopySwapLoad);
    to.setCopySwapInfo(request);
    to.doCopySwapLoad(root);
    to.recallRegister(CKfCellID::mCopySwapReg);
    EXPECT_TRUE(to.hcEffectsSend()->isEffectsSendOn());
    EXPECT_EQ(to.hcEffectsSend()->hcEfxSendExternalBus(), 3);
    EXPECT_EQ(from.hcEffectsSend()->hcEfxSendExternalBus(), 0);
}

}  // namespace fr_feature_me_mode_test

namespace fr_feature_me_mode_test {

// An older register file without the background's partition section puts
// the register's split assignments back to their defaults (0 for A, 1 for
// C) rather than keeping what the register held before.
TEST(FrFeatureMEBkgdRecall, ARegisterFileWithoutTheSplitSectionLoadsTheDefaults) {
    mefakes::FakeMEResources resources;
    CFrFeatureME me(meDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1);
    CEMemSublevel* boundary = me.getPartitionBoundarySublevel();
    ASSERT_NE(boundary, nullptr);
    const CKfCellID cell(7, 0);
    ASSERT_EQ(boundary->addPage(cell), 0);
    CKeyerResourceAssign& a = *me.hcGetBkgd(0)->splitAssigns()[0];
    CKeyerResourceAssign& c = *me.hcGetBkgd(2)->splitAssigns()[1];
    a.set(1);
    c.set(0);
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell, true, false, CKfCellID::mUnspecified);
    boundary->learnRegister(op);
    ASSERT_EQ(a[cell], 1);
    ASSERT_EQ(c[cell], 0);

    CXmlDoc doc;
    std::ostringstream messages;
    ASSERT_TRUE(doc.createDocument("ME", messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    doc.getRegisterParamInfo().setRegisterNumber(cell);
    doc.getRegisterParamInfo().setKeyframe(1);
    me.hcGetBkgd(0)->doPartitionBoundaryEMemLoad(root);
    me.hcGetBkgd(2)->doPartitionBoundaryEMemLoad(root);
    EXPECT_EQ(a[cell], 0);
    EXPECT_EQ(c[cell], 1);
}

}  // namespace fr_feature_me_mode_test

namespace fr_feature_me_mode_test {

// A panel set of the M/E's own path type or hold reaches no part: it stands
// as set until a part's group changes, and its answer says so.
TEST(FrFeatureMEBkgdRecall, APanelSetOfTheMEsOwnPathGroupStands) {
    mefakes::FakeMEResources resources;
    ObjMap map;
    CFrFeatureME me(meDevice(kLogicalME1), kSuite1, &map, kLogicalME1);
    me.updatePathType();
    me.updatePathOnHold();
    CKfPathGroup& own = *me.getPathGroup();
    const short type = own.mPathType.getVal() == 2 ? 1 : 2;
    const bool hold = !own.isHoldOn();
    CPISetData typeSet(kPIDPathType, me.getDevice().getID(),
                       kCpl2Absolute, false);
    typeSet.setVal(type);
    EXPECT_EQ(me.setAbs(typeSet), kCPLSetSuccess);
    EXPECT_EQ(own.mPathType.getVal(), type);
    CPISetData holdSet(kPIDPathHoldOn, me.getDevice().getID(),
                       kCpl2Absolute, false);
    holdSet.setVal(hold);
    EXPECT_EQ(me.setAbs(holdSet), kCPLSetSuccess);
    EXPECT_EQ(own.isHoldOn(), hold);
}

}  // namespace fr_feature_me_mode_test

namespace fr_feature_me_mode_test {

// An effects dissolve through the M/E's partition boundary steps the
// backgrounds' split assignments with the keyers'.
TEST(FrFeatureMEBkgdRecall, ADissolveStepsTheBackgroundsSplitAssignments) {
    mefakes::FakeMEResources resources;
    CFrFeatureME me(meDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1);
    CEMemSublevel* boundary = me.getPartitionBoundarySublevel();
    ASSERT_NE(boundary, nullptr);
    const CKfCellID cell(7, 0);
    ASSERT_EQ(boundary->addPage(cell), 0);
    CKeyerResourceAssign& a = *me.hcGetBkgd(0)->splitAssigns()[0];
    CKeyerResourceAssign& u2 = *me.hcGetBkgd(5)->splitAssigns()[1];
    a.set(1);
    u2.set(0);
    CEMemSublevelLearnRegCmd learn;
    learn.mCell = cell;
    boundary->learnRegister(learn);
    a.set(0);
    u2.set(1);

    // The first field of an effects dissolve to the register.
    CEMemSublevelRecallRegCmd dissolve;
    dissolve.mCell = cell;
    dissolve.mEffDis = true;
    boundary->recallRegister(dissolve);
    CEMemSublevelInterpolateCmd first;
    first.mEffDis = true;
    first.mFirstField = true;
    boundary->interpolateTick(first);
    EXPECT_EQ(a.getVal(), 1);
    EXPECT_EQ(u2.getVal(), 0);
}

}  // namespace fr_feature_me_mode_test

namespace fr_feature_me_mode_test {

// The M/E's own path group is learnt and recalled with its registers.
TEST(FrFeatureMEPathGroup, TheMEsRegistersKeepItsPathGroup) {
    mefakes::FakeMEResources resources;
    CFrFeatureME me(meDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1);
    CEMemSublevel* boundary = me.getPartitionBoundarySublevel();
    ASSERT_NE(boundary, nullptr);
    CKfPathGroup& group = *me.getPathGroup();
    const CKfCellID cell(7, 0);
    ASSERT_EQ(boundary->addPage(cell), 0);
    group.setPathType(kKfPathLinear);
    group.setPathOnHold(true);
    CEMemSublevelLearnRegCmd learn;
    learn.mCell = cell;
    boundary->learnRegister(learn);
    group.setPathType(kKfPathSLinear);
    group.setPathOnHold(false);

    CEMemSublevelRecallRegCmd recall;
    recall.mCell = cell;
    boundary->recallRegister(recall);
    boundary->recallRegisterTick(recall);
    EXPECT_EQ(group.getPathType(), kKfPathLinear);
    EXPECT_TRUE(group.isHoldOn());
}

}  // namespace fr_feature_me_mode_test

namespace fr_feature_me_mode_test {

// A complex wipe's split assignment is the M/E's: learnt and recalled with
// the M/E's registers, and written in its register section on a register's
// first keyframe.
TEST(FrFeatureMEPartitionBoundary, TheComplexWipesSplitAssignmentsTravelWithTheMEsRegisters) {
    mefakes::FakeMEResources resources;
    CFrFeatureME me(meDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1);
    auto* boundary = dynamic_cast<CEMemSublevelSection*>(me.getPartitionBoundarySublevel());
    ASSERT_NE(boundary, nullptr);
    CFrFeatureComplexWipe& wipe = me.getTransitions()->getComplexWipe(2);
    CRegParamStateHdr& split = wipe.getSplitAssign();
    const short learnt = split.getVal() == 0 ? 1 : 0;
    const CKfCellID cell(7, 0);
    ASSERT_EQ(me.getPartitionBoundarySublevel()->addPage(cell), 0);
    split = learnt;
    CEMemSublevelLearnRegCmd learn;
    learn.mCell = cell;
    me.getPartitionBoundarySublevel()->learnRegister(learn);
    split = static_cast<short>(learnt == 0 ? 1 : 0);

    CEMemSublevelRecallRegCmd recall;
    recall.mCell = cell;
    me.getPartitionBoundarySublevel()->recallRegister(recall);
    me.getPartitionBoundarySublevel()->recallRegisterTick(recall);
    EXPECT_EQ(split.getVal(), learnt);

    CXmlDoc doc;
    std::ostringstream messages;
    ASSERT_TRUE(doc.createDocument("ME", messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    doc.getRegisterParamInfo().setRegisterNumber(cell);
    boundary->doEMemSave(root);
    const std::string text = doc.toString();
    const size_t section =
        text.find("<ComplexWipe ID=\"" + wipe.getLogicalIDTag() + "\"");
    ASSERT_NE(section, std::string::npos) << text;
    EXPECT_NE(text.find("MESplitAssign", section), std::string::npos) << text;
}

}  // namespace fr_feature_me_mode_test

namespace fr_feature_me_mode_test {

namespace {

// ME1 with register 5 learnt on its partition boundary: split mode, a
// linear held path, wipe 3 on the other partition and partition 0 layered;
// the working values then moved away from all four.
struct MERegisterFileRig {
    MERegisterFileRig() {
        EXPECT_EQ(boundary().addPage(kCell), 0);
        learntSplit = split().getVal() == 0 ? 1 : 0;
        EXPECT_EQ(setMode(me, kMEModeSplit), kCPLSetSuccess);
        group().setPathType(kKfPathLinear);
        group().setPathOnHold(true);
        split() = learntSplit;
        me.hcGetPartition(0)->setLayeredModeOn(true);
        learn();
        moveAway();
    }
    CEMemSublevel& boundary() { return *me.getPartitionBoundarySublevel(); }
    CKfPathGroup& group() { return *me.getPathGroup(); }
    CRegParamStateHdr& split() { return me.getTransitions()->getComplexWipe(2).getSplitAssign(); }
    void learn() {
        CEMemSublevelLearnRegCmd cmd;
        cmd.mCell = kCell;
        boundary().learnRegister(cmd);
    }
    void moveAway() {
        EXPECT_EQ(setMode(me, kMEModeNormal), kCPLSetSuccess);
        group().setPathType(kKfPathSLinear);
        group().setPathOnHold(false);
        split() = static_cast<short>(learntSplit == 0 ? 1 : 0);
        me.hcGetPartition(0)->setLayeredModeOn(false);
    }
    void recall() {
        CEMemSublevelRecallRegCmd cmd;
        cmd.mCell = kCell;
        boundary().recallRegister(cmd);
        boundary().recallRegisterTick(cmd);
    }
    std::string save() {
        CXmlDoc doc;
        std::ostringstream messages;
        EXPECT_TRUE(doc.createDocument("ME", messages));
        XMLNode root(doc);
        EXPECT_TRUE(doc.getRootNode(root));
        doc.getRegisterParamInfo().setRegisterNumber(kCell);
        section().doEMemSave(root);
        return doc.toString();
    }
    void load(const std::string& text, bool workBuffer = false) {
        CXmlDoc doc;
        std::ostringstream messages;
        ASSERT_TRUE(doc.parseDocument(text, messages)) << messages.str();
        XMLNode root(doc);
        ASSERT_TRUE(doc.getRootNode(root));
        doc.getRegisterParamInfo().setRegisterNumber(kCell);
        doc.getRegisterParamInfo().setUseCWB(workBuffer);
        section().doEMemLoad(root);
    }
    CEMemSublevelSection& section() {
        return *dynamic_cast<CEMemSublevelSection*>(&boundary());
    }

    const CKfCellID kCell{5, 0};
    short learntSplit = 0;
    mefakes::FakeMEResources resources;
    CFrFeatureME me{meDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1};
};

}  // namespace

// Saved, overwritten by a learn of other values and loaded again, the
// register gives back its own mode (not the M/E's of the moment), its path
// group and the wipe's split assignment. The section holds the wipes',
// keyers' and backgrounds' sections, then the mode, the path group and the
// partitions.
TEST(FrFeatureMERegisterFile, ALoadedRegisterBringsBackItsModePathGroupAndWipes) {
    MERegisterFileRig rig;
    const std::string text = rig.save();
    const std::vector<size_t> at = {
        text.find("<ComplexWipe ID="), text.find("<Keyer ID="), text.find("<Background ID="),
        text.find("<RegHdr name=\"MEMode\""), text.find("KF_PathGrp"),
        text.find("MEIsLayered")};
    for (size_t i = 0; i < at.size(); ++i) {
        ASSERT_NE(at[i], std::string::npos) << i << "\n" << text;
        if (i > 0) {
            EXPECT_LT(at[i - 1], at[i]) << i << "\n" << text;
        }
    }
    EXPECT_EQ(text.find("<MEMode>"), std::string::npos) << text;

    rig.learn();  // the register now holds the moved values
    rig.load(text);
    EXPECT_FALSE(rig.me.isLevelAssignmentPending());
    rig.recall();
    EXPECT_EQ(rig.me.getMeMode(), kMEModeSplit);
    EXPECT_EQ(rig.group().getPathType(), kKfPathLinear);
    EXPECT_TRUE(rig.group().isHoldOn());
    EXPECT_EQ(rig.split().getVal(), rig.learntSplit);
    EXPECT_TRUE(rig.me.hcGetPartition(0)->isLayeredModeOn());
    EXPECT_TRUE(rig.me.isLevelAssignmentPending());
}

// A file written before the mode had its own element: a bare "MEMode"
// gives the register that mode.
TEST(FrFeatureMERegisterFile, AnOlderFilesBareModeStillLoads) {
    MERegisterFileRig rig;
    std::string text = rig.save();
    const size_t start = text.find("<RegHdr name=\"MEMode\"");
    ASSERT_NE(start, std::string::npos) << text;
    const size_t end = text.find("</RegHdr>", start) + std::string("</RegHdr>").size();
    text.replace(start, end - start, "<MEMode>3</MEMode>");
    rig.learn();
    rig.load(text);
    rig.recall();
    EXPECT_EQ(rig.me.getMeMode(), kMEModeSplit);
}

// A load into the working values moves the wipe's split assignment at once,
// and that is a level re-assignment.
TEST(FrFeatureMERegisterFile, AWipeAssignmentMovedByALoadReassignsTheLevels) {
    MERegisterFileRig rig;
    const std::string text = rig.save();
    ASSERT_FALSE(rig.me.isLevelAssignmentPending());
    rig.load(text, true);
    EXPECT_EQ(rig.split().getVal(), rig.learntSplit);
    EXPECT_TRUE(rig.me.hcGetPartition(0)->isLayeredModeOn());
    EXPECT_TRUE(rig.me.isLevelAssignmentPending());
}

}  // namespace fr_feature_me_mode_test
