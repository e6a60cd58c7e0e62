// What a change of M/E mode does to the partitions and keyers, what an
// effect on the partition boundary holds, what an aspect change reaches,
// and the partitions' key enables in register files and copies.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "emem/EMemLevel.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/me/FrFeatureME.h"
#include "features/me/MEFakes.h"
#include "features/transform/FrFeatureResizer.h"
#include "features/transform/FrFeatureTETransform.h"
#include "features/transform/GlobalResizer.h"
#include "features/transition/FrFeaturePartition.h"
#include "features/transition/METransitions.h"
#include "features/transition/MainRamp.h"
#include "features/wipe/FrFeatureComplexWipe.h"
#include "fileops/xml/CopySwapInfo.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "suites/PhysicalME.h"
#include "../../emem/MasterRig.h"

namespace fr_feature_me_partition_modes_test {

namespace {

CDeviceID meDevice(eLogicalMEId logical) {
    return CPhysicalME::logicalMEDevice(logical);
}

short setMode(CFrFeatureME& me, short mode) {
    CPISetData set(static_cast<PIDType>(CRegParamMEMode::kPID), me.getDevice().getID(),
                   kCpl2Absolute, false);
    set.setVal(mode);
    return me.getModeParam().setAbs(set);
}

CFrFeatureKeyer& keyer(CFrFeatureME& me, int k) {
    return *me.hcGetKeyer(static_cast<unsigned short>(k));
}

struct Doc {
    Doc() {
        std::ostringstream messages;
        EXPECT_TRUE(doc.createDocument("Root", messages));
        EXPECT_TRUE(doc.getRootNode(root));
    }
    CXmlDoc doc;
    XMLNode root{doc};
};

}  // namespace

// Leaving split mode keeps each keyer's split and level assignment and each
// partition's layered mode aside and shows them as partition 0, layered
// off; coming back to split gives them back.
TEST(FrFeatureMEPartitionModes, LeavingSplitArchivesTheAssignmentsAndEnteringRestoresThem) {
    mefakes::FakeMEResources resources;
    CFrFeatureME me(meDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1);
    ASSERT_EQ(setMode(me, kMEModeSplit), kCPLSetSuccess);
    keyer(me, 0).setSplitAssign(1);
    keyer(me, 2).setSplitAssign(1);
    me.hcGetPartition(1)->setLayeredModeOn(true);

    for (short leave : {kMEModeNormal, kMEModePgmCleanFeed}) {
        ASSERT_EQ(setMode(me, leave), kCPLSetSuccess) << leave;
        for (int k : {0, 2}) {
            EXPECT_EQ(keyer(me, k).levelAssignVal(), 0) << leave << " " << k;
            EXPECT_EQ(keyer(me, k).splitAssignVal(), 0) << leave << " " << k;
        }
        EXPECT_FALSE(me.hcGetPartition(1)->isLayeredModeOn()) << leave;
        ASSERT_EQ(setMode(me, kMEModeSplit), kCPLSetSuccess);
        for (int k : {0, 2}) {
            EXPECT_EQ(keyer(me, k).levelAssignVal(), 1) << leave << " " << k;
            EXPECT_EQ(keyer(me, k).splitAssignVal(), 1) << leave << " " << k;
        }
        EXPECT_EQ(keyer(me, 1).levelAssignVal(), 0);
        EXPECT_TRUE(me.hcGetPartition(1)->isLayeredModeOn()) << leave;
        EXPECT_FALSE(me.hcGetPartition(0)->isLayeredModeOn());
    }
    // Normal to clean feed is no return from split: the archive stays.
    ASSERT_EQ(setMode(me, kMEModeNormal), kCPLSetSuccess);
    keyer(me, 0).setSplitAssign(1);
    ASSERT_EQ(setMode(me, kMEModePgmCleanFeed), kCPLSetSuccess);
    EXPECT_EQ(keyer(me, 0).levelAssignVal(), 0);
    ASSERT_EQ(setMode(me, kMEModeSplit), kCPLSetSuccess);
    EXPECT_EQ(keyer(me, 2).levelAssignVal(), 1);
}

// An E-MEM recall of the mode resets the assignments at once, so that the
// keyers' own recall of the same register lands on top of the reset.
TEST(FrFeatureMEPartitionModes, ARecalledModeResetsBeforeTheKeyersRecallTheirs) {
    mefakes::FakeMEResources resources;
    CFrFeatureME me(meDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1);
    ASSERT_EQ(setMode(me, kMEModeSplit), kCPLSetSuccess);
    keyer(me, 0).setSplitAssign(1);
    const CKfCellID cell(7, 0);
    me.getModeParam()[cell] = kMEModeNormal;
    EXPECT_TRUE(me.getModeParam().asyncRecallRegister(cell));
    EXPECT_EQ(keyer(me, 0).levelAssignVal(), 0);
    me.retryLevelAssignments();
    EXPECT_EQ(keyer(me, 0).levelAssignVal(), 0);
    me.getModeParam()[cell] = kMEModeSplit;
    EXPECT_TRUE(me.getModeParam().asyncRecallRegister(cell));
    EXPECT_EQ(keyer(me, 0).levelAssignVal(), 1);
}

namespace {

class RunningBoundary : public master_rig::MasterRig {
protected:
    RunningBoundary() : MasterRig(master_rig::kLevelPrefs) {
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeIOCReadySet);
        mMap.broadcastMail(msg);
    }
    // Starts an effect on the level of the M/E's partition boundary.
    CEMemLevel* runEffect(CFrFeatureME& me) {
        CEMemSublevel* boundary = me.getPartitionBoundarySublevel();
        auto* level = boundary ? dynamic_cast<CEMemLevel*>(boundary->getEMemLevelPtr()) : nullptr;
        if (level == nullptr)
            return nullptr;
        level->getParams().mEMemDiskLoad = 0;
        mMaster.getLevelEnableParam(level->getLevelIDValue())->update(true);
        mMaster.diskLoadParam() = 0;
        // A register learnt with an effects dissolve, recalled with it.
        const CEMemRegisterID reg(5);
        level->learnRegCmd(reg, true, CSecFrames(2.0f), false, false, false);
        for (int i = 0; i < 5; ++i)
            mMaster.doEMemOperation();
        level->recallRegCmd(reg, false, true, true, static_cast<CtrlSurfaceIndex>(0), false);
        for (int i = 0; i < 5 && !level->isEffectsDissolveRunning() && !level->isEffectRunning();
             ++i)
            mMaster.doEMemOperation();
        return level;
    }
    mefakes::FakeMEResources mResources;
};

}  // namespace

// A recall on the partition boundary's level that changes neither the mode
// nor a level assignment ends the M/E's transition pause.
TEST_F(RunningBoundary, ARecallThatMovesNothingEndsTheTransitionPause) {
    ASSERT_TRUE(mMaster.areLevelsBuilt());
    CFrFeatureME me(meDevice(kLogicalME1), master_rig::kSuite, nullptr, kLogicalME1);
    me.physicalAcquired(kPhysicalMEId_MEA1);
    CEMemSublevel* boundary = me.getPartitionBoundarySublevel();
    auto* level = boundary ? dynamic_cast<CEMemLevel*>(boundary->getEMemLevelPtr()) : nullptr;
    ASSERT_NE(level, nullptr);
    level->getParams().mEMemDiskLoad = 0;
    mMaster.getLevelEnableParam(level->getLevelIDValue())->update(true);
    mMaster.diskLoadParam() = 0;
    const CEMemRegisterID reg(5);
    level->learnRegCmd(reg, false, CSecFrames(0.0f), false, false, false);
    for (int i = 0; i < 5; ++i)
        mMaster.doEMemOperation();
    ASSERT_TRUE(me.setTransitionPause(50));
    level->recallRegCmd(reg, false, false, true, static_cast<CtrlSurfaceIndex>(0), false);
    for (int i = 0; i < 5; ++i)
        mMaster.doEMemOperation();
    EXPECT_EQ(me.getTransitionPause(), 0);
}

// While the partition boundary runs an effect the mode and the complex
// wipes' split assignments refuse panel sets and stay.
TEST_F(RunningBoundary, AnEffectOnThePartitionBoundaryHoldsTheModeAndTheWipesAssignments) {
    ASSERT_TRUE(mMaster.areLevelsBuilt());
    CFrFeatureME me(meDevice(kLogicalME1), master_rig::kSuite, nullptr, kLogicalME1);
    me.physicalAcquired(kPhysicalMEId_MEA1);
    EXPECT_FALSE(me.getModeParam().isEffectRunning());
    CEMemLevel* level = runEffect(me);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->isEffectRunning() || level->isEffectsDissolveRunning());
    EXPECT_TRUE(me.getModeParam().isEffectRunning());

    EXPECT_EQ(setMode(me, kMEModeSplit), kCPLSetUnsupported);
    EXPECT_EQ(me.getMeMode(), kMEModeNormal);
    CPISetData deflt(static_cast<PIDType>(CRegParamMEMode::kPID), me.getDevice().getID(),
                     kCpl2Absolute, false);
    EXPECT_EQ(me.getModeParam().setToFactoryDefault(deflt), kCPLSetUnsupported);

    CFrFeatureComplexWipe& wipe = me.getTransitions()->getComplexWipe(1);
    CPISetData set(static_cast<PIDType>(4485), wipe.getDevice().getID(), kCpl2Absolute, false);
    set.setVal(static_cast<short>(1));
    EXPECT_EQ(wipe.getSplitLayeredAssign().setAbs(set), kCPLSetReadOnly);
    EXPECT_EQ(wipe.splitLayeredAssignVal(), 0);

    level->abortEffectsRun();
    ASSERT_FALSE(me.getModeParam().isEffectRunning());
    EXPECT_EQ(wipe.getSplitLayeredAssign().setAbs(set), kCPLSetSuccess);
    EXPECT_EQ(wipe.splitLayeredAssignVal(), 1);
    EXPECT_EQ(setMode(me, kMEModeSplit), kCPLSetSuccess);
    EXPECT_EQ(me.getMeMode(), kMEModeSplit);
}

// The frame's aspect reaches the four complex wipes: a carried-over change
// to 4:3 scales a positioner of 20 to 5, and back to 16:9 to 20 again.
TEST(FrFeatureMEPartitionModes, AnAspectChangeReachesTheComplexWipes) {
    mefakes::FakeMEResources resources;
    CFrFeatureME me(meDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1);
    for (int n = 0; n < 4; ++n)
        me.getTransitions()->getComplexWipe(n).getPositionerHoriz() = 20.0f;
    const auto aspect = [&](bool is4x3) {
        CFrameMsg msg;
        msg.setOperationType(kIOCOpSetVideoAspectRatio);
        msg.setParamVal1(is4x3);
        msg.setParamVal2(static_cast<unsigned short>(1));
        return me.processMsg(msg);
    };
    testing::internal::CaptureStdout();
    EXPECT_EQ(aspect(true), kIOCSuccess);
    for (int n = 0; n < 4; ++n)
        EXPECT_FLOAT_EQ(me.getTransitions()->getComplexWipe(n).hcPositionerHorizVal(), 5.0f) << n;
    EXPECT_EQ(aspect(false), kIOCSuccess);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FLOAT_EQ(me.getTransitions()->getComplexWipe(3).hcPositionerHorizVal(), 20.0f);
    // The change kind travels as the sender writes it.
    EXPECT_EQ(out.find("type"), std::string::npos) << out;
}

namespace {

// A partition with its global transform, as the frame gives it one.
struct PartitionWithTransform {
    explicit PartitionWithTransform(eLogicalMEId logical)
        : me(meDevice(logical), kSuite1, &map, logical),
          part(*me.hcGetPartition(0)),
          te(CFrFeatureTETransform::globalDeviceID(logical, 0), CDeviceID(), owner(logical),
             kSuite1, &map) {
        part.attachGlobalTE(te);
    }
    CFrFeatureTETransform::Owner owner(eLogicalMEId logical) {
        CFrFeatureTETransform::Owner o;
        o.device = CDeviceID(logical, static_cast<eMEPartitionType>(0), static_cast<eEMemLevel>(0));
        o.me = logical;
        o.meFeature = &me;
        return o;
    }
    CTEParamSet& resizer() { return part.getGlobalResizer()->resizer().params(); }
    ObjMap map;
    mefakes::FakeMEResources resources;
    CFrFeatureME me;
    CFrFeaturePartition& part;
    CFrFeatureTETransform te;
};

void clearEvent(CFrFeaturePartition& part, unsigned char mode) {
    CpiEventData event(CFrFeaturePartition::kEIDClearWorkBuffer, part.getDevice().getID());
    event.setExtraData(&mode, 1);
    part.enjoyEvent(event);
}

}  // namespace

// The partition's global transform takes the aspect: reset to 4:3 its
// perspective is 0.06, to 16:9 0.0164.
TEST(FrFeatureMEPartitionModes, AnAspectChangeReachesThePartitionsGlobalTransform) {
    PartitionWithTransform p(kLogicalME1);
    CFrameMsg msg;
    msg.setOperationType(kIOCOpSetVideoAspectRatio);
    msg.setParamVal1(true);
    msg.setParamVal2(static_cast<unsigned short>(2));
    EXPECT_EQ(p.me.processMsg(msg), kIOCSuccess);
    EXPECT_NEAR(p.te.perspective().getVal(), 0.06f, 1e-6);
    msg.setParamVal1(false);
    EXPECT_EQ(p.me.processMsg(msg), kIOCSuccess);
    EXPECT_NEAR(p.te.perspective().getVal(), 0.0164f, 1e-6);
}

// Event 16 clears the global resizer with modes 5, 10 and 11 and leaves it
// with the others.
TEST(FrFeatureMEPartitionModes, TheClearEventClearsTheGlobalResizerWithItsModes) {
    PartitionWithTransform p(kLogicalME1);
    const unsigned short size = 6447;
    struct Case {
        unsigned char mode;
        bool clears;
    } cases[] = {{5, true}, {10, true}, {11, true}, {8, false}, {6, false}};
    for (const Case& c : cases) {
        p.resizer().setF(size, 0.37f);
        clearEvent(p.part, c.mode);
        EXPECT_EQ(p.resizer().f(size) != 0.37f, c.clears) << int(c.mode);
    }
}

// An M/E copy carries the partitions' global resizers as "ResizerGlobal"
// records after the key enables, and the recall takes them.
TEST(FrFeatureMEPartitionModes, AnMECopyCarriesTheGlobalResizer) {
    PartitionWithTransform from(kLogicalME1);
    PartitionWithTransform to(kLogicalME2);
    const unsigned short size = 6447;
    from.resizer().setF(size, 0.37f);
    from.part.getKeyEnables(2)->getKeyList() = static_cast<unsigned short>(5);
    Doc d;
    d.doc.getRegisterParamInfo().setUseCWB(true);
    from.part.setCopySwapInfo(CopySwapInfo(kCopySwapSource));
    from.part.doCopySwapSave(d.root);
    const std::string text = d.doc.toString();
    const size_t enables = text.find("<MePgmOutKeyEnables ID=\"PgmOutKeyEnables4\"");
    const size_t resizer = text.find("<Resizer ID=\"ResizerGlobal\"");
    ASSERT_NE(enables, std::string::npos) << text;
    ASSERT_NE(resizer, std::string::npos) << text;
    EXPECT_LT(enables, resizer);
    EXPECT_NE(text.find("<MePgmOutKeyEnables ID=\"PgmOutKeyEnables1\""), std::string::npos);

    d.doc.getRegisterParamInfo().setUseCWB(false);
    d.doc.getRegisterParamInfo().setRegisterNumber(CKfCellID::mCopySwapReg);
    to.part.setCopySwapInfo(CopySwapInfo(kCopySwapDestination));
    to.part.doCopySwapLoad(d.root);
    to.part.doCopySwapRecall(CKfCellID::mCopySwapReg);
    EXPECT_FLOAT_EQ(to.resizer().f(size), 0.37f);
    EXPECT_EQ(to.part.getKeyEnables(2)->getKeyListValue(), 5);
    EXPECT_EQ(to.part.getKeyEnables(0)->getKeyListValue(), 63);
}

// A copy written before kept the key enables as bare elements: it loads.
TEST(FrFeatureMEPartitionModes, AnEarlierCopysBareKeyEnablesStillLoad) {
    mefakes::FakeMEResources resources;
    CFrFeatureME me(meDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1);
    CFrFeaturePartition& part = *me.hcGetPartition(0);
    Doc d;
    ParamXML p("RegParam", d.root, "MEPgmOutKeyEnables1", "UInt16", "9");
    d.root << p;
    d.doc.getRegisterParamInfo().setUseCWB(false);
    d.doc.getRegisterParamInfo().setRegisterNumber(CKfCellID::mCopySwapReg);
    part.getKeyEnables(1)->doCopySwapLoad(d.root);
    part.getKeyEnables(1)->getKeyList().recallRegister(CKfCellID::mCopySwapReg);
    EXPECT_EQ(part.getKeyEnables(1)->getKeyListValue(), 9);
}

// A register file keeps each list in its own "MePgmOutKeyEnables" section,
// tagged with the output; files of the earlier bare form and of the
// register-file conversion load too.
TEST(FrFeatureMEPartitionModes, ARegisterFileKeepsEachListInItsSection) {
    mefakes::FakeMEResources resources;
    CFrFeatureME me(meDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1);
    CMEPgmOutKeyEnableList& list = *me.hcGetPartition(0)->getKeyEnables(3);
    const CKfCellID cell(12, 0);
    ASSERT_EQ(me.getPartitionBoundarySublevel()->addPage(cell), 0);
    list.getKeyList()[cell] = 7;
    Doc d;
    d.doc.getRegisterParamInfo().setUseCWB(false);
    d.doc.getRegisterParamInfo().setRegisterNumber(cell);
    list.doEMemSave(d.root);
    const std::string text = d.doc.toString();
    EXPECT_NE(text.find("<MePgmOutKeyEnables ID=\"3\""), std::string::npos) << text;
    EXPECT_NE(text.find("MEPgmOutKeyEnables\""), std::string::npos) << text;
    list.getKeyList()[cell] = 1;
    list.doEMemLoad(d.root);
    EXPECT_EQ(list.getKeyList().getCellValue(cell), 7);

    for (const char* form : {"bare", "converted"}) {
        Doc old;
        old.doc.getRegisterParamInfo().setUseCWB(false);
        old.doc.getRegisterParamInfo().setRegisterNumber(cell);
        XMLNode at = old.root;
        if (std::string(form) == "converted") {
            const CDeviceID did(kLogicalME1, static_cast<eMEPartitionType>(0),
                                static_cast<eMEPGMOutputType>(3));
            char hex[16];
            std::snprintf(hex, sizeof hex, "%lx", did.getID());
            SectionHeaderXML section(old.root, "MePgmOutKeyEnables", hex, "");
            old.root << section;
            at = section.getNode();
        }
        ParamXML p("RegParam", at, std::string(form) == "bare" ? "MEPgmOutKeyEnables3"
                                                               : "MEPgmOutKeyEnables",
                   "UInt16", "11");
        at << p;
        list.getKeyList()[cell] = 1;
        list.doEMemLoad(old.root);
        EXPECT_EQ(list.getKeyList().getCellValue(cell), 11) << form;
    }
}

// A register of a file older than namespace version 3 gives the external
// DPM's partition 1 all six keys where it kept the factory value.
TEST(FrFeatureMEPartitionModes, AnOldFileRaisesTheExternalDPMsSecondPartitionToAllKeys) {
    mefakes::FakeMEResources resources;
    CFrFeatureME edpm(meDevice(kLogicalMEeDPM), kSuite1, nullptr, kLogicalMEeDPM);
    CFrFeatureME me1(meDevice(kLogicalME1), kSuite1, nullptr, kLogicalME1);
    struct Case {
        CFrFeatureME* me;
        int partition;
        const char* version;
        unsigned short stored;
        unsigned short expected;
    } cases[] = {
        {&edpm, 1, "2.1.0", 15, 63}, {&edpm, 1, "2.1.0", 7, 7}, {&edpm, 1, "3.0.0", 15, 15},
        {&me1, 1, "2.1.0", 63, 63},  {&me1, 1, "2.1.0", 15, 15},
    };
    for (const Case& c : cases) {
        CFrFeaturePartition& part = *c.me->hcGetPartition(static_cast<unsigned short>(c.partition));
        const CKfCellID cell(12, 0);
        c.me->getPartitionBoundarySublevel()->addPage(cell);
        Doc d;
        d.doc.getRegisterParamInfo().setFileNamespace(
            std::string(CFileNamespace::mpNamespacePrefix) + "Vorquilla:nv:V" + c.version);
        d.doc.getRegisterParamInfo().setUseCWB(false);
        d.doc.getRegisterParamInfo().setRegisterNumber(cell);
        XMLNode& root = d.root;
        SectionHeaderXML section(root, "MePgmOutKeyEnables", "0", "");
        root << section;
        ParamXML p("RegParam", section.getNode(), "MEPgmOutKeyEnables", "UInt16",
                   std::to_string(c.stored));
        section.getNode() << p;
        part.doEMemLoadPartitionParams(root);
        EXPECT_EQ(part.getKeyEnables(0)->getKeyList().getCellValue(cell), c.expected)
            << c.version << " " << c.partition << " " << c.stored;
    }
}

namespace {

eIOCReturnType meCopySwap(CFrFeatureME& me, short action, Doc& d, CopySwapInfo& info) {
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeOpActionCustom);
    msg.setOpAction(action);
    msg.setXmlNode(&d.root);
    msg.setCopySwapInfo(&info);
    return me.processMsg(msg);
}

// ME1's next key order (key 6 on layer 0 down to key 1 on layer 5) copied
// into an M/E; the order that M/E's partition 0 ends with.
unsigned long copiedOrder(eLogicalMEId logical, ePhysicalMEId slot) {
    ObjMap mapFrom, mapTo;
    CFrFeatureME from(meDevice(kLogicalME1), kSuite1, &mapFrom, kLogicalME1);
    CFrFeatureME to(meDevice(logical), kSuite1, &mapTo, logical);
    from.physicalAcquired(kPhysicalMEId_MEA1);
    to.physicalAcquired(slot);
    EXPECT_TRUE(from.hcGetPartition(0)->getMainRamp()->getNextKeyPriority().setOrder(0x012345));
    Doc d;
    d.doc.getRegisterParamInfo().setUseCWB(true);
    CopySwapInfo save(kCopySwapSource);
    EXPECT_EQ(meCopySwap(from, kMECopySwapSave, d, save), kIOCSuccess);
    d.doc.getRegisterParamInfo().setUseCWB(false);
    d.doc.getRegisterParamInfo().setRegisterNumber(CKfCellID::mCopySwapReg);
    CopySwapInfo load(kCopySwapDestination);
    EXPECT_EQ(meCopySwap(to, kMECopySwapLoad, d, load), kIOCSuccess);
    to.copySwapRecall();
    return to.hcGetPartition(0)->getMainRamp()->getNextKeyPriority().getOrder();
}

}  // namespace

// A copy into the external DPM puts keys 5 and 6 on layers 4 and 5 and keeps
// the order of keys 1 to 4; a copy between full M/Es keeps the order.
TEST(FrFeatureMEPartitionModes, ACopyIntoTheExternalDPMMovesKeys5And6ToTheirLayers) {
    mefakes::FakeMEResources resources;
    EXPECT_EQ(copiedOrder(kLogicalMEeDPM, static_cast<ePhysicalMEId>(5)), 0x540123ul);
    EXPECT_EQ(copiedOrder(kLogicalME2, kPhysicalMEId_MEA2), 0x012345ul);
}

}  // namespace fr_feature_me_partition_modes_test
