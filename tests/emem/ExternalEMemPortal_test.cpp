// The external DPM portal over a real master and the external DPM's local
// E-MEM: the hand-over, the register translations and their empty bits, and
// a master learn and recall that reach the eDPM's level through the proxy.
#include <gtest/gtest.h>

#include <sstream>

#include "MasterRig.h"
#include "core/FrameMsg.h"
#include "emem/ExternalEMemPortal.h"
#include "emem/ExternalLevelProxy.h"
#include "emem/MEGroup.h"
#include "features/me/FrFeatureME.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CpiEventData.h"
#include "suites/PhysicalME.h"

namespace {

using namespace master_rig;

class ExternalPortalTest : public MasterRig {
protected:
    ExternalPortalTest()
        : MasterRig(kPortalRegistryFirst | kLevelPrefs),
          mEDPM(CPhysicalME::logicalMEDevice(kLogicalMEeDPM), kSuite, &mMap, kLogicalMEeDPM) {
        mMaster.diskLoadParam() = 0;
    }

    CMEGroup& edpm() { return *mEDPM.hcGetMEPortal(); }
    CExternalEMemPortal& portal() { return mMaster.getExternalPortal(); }
    CExternalLevelProxy& proxy(int p) { return *edpm().getLevelProxy(p); }
    void assign() {
        edpm().suiteAssign(&mMaster);
        for (int l : {5, 30, 31, 32})
            level(l).getParams().mEMemDiskLoad = 0;
    }
    short edpmEvent(int eid, const Bytes& data) {
        CpiEventData event(static_cast<unsigned short>(eid), mEDPM.getDevice().getID());
        event.setExtraData(data.data(), data.size());
        mEDPM.enjoyEvent(event);
        return edpm().getCmdStatus(0);
    }
    // Delegated to Pri only.
    short edpmLearn(uint32_t reg) { return edpmEvent(64, {static_cast<unsigned char>(reg), 0, 0}); }
    short edpmRecall(uint32_t reg) {
        return edpmEvent(65, {0x00, 0x01, 0x02, 0x03, static_cast<unsigned char>(reg), 0x00});
    }

    CFrFeatureME mEDPM;
};

// One register file document, on the register's first keyframe.
struct RegDoc {
    explicit RegDoc(uint32_t reg) : root(doc) {
        std::ostringstream messages;
        doc.createDocument("EMem", messages);
        doc.getRootNode(root);
        doc.getRegisterParamInfo().setRegisterNumber(CKfCellID(static_cast<uint16_t>(reg), 0));
        doc.getRegisterParamInfo().setKeyframe(1);
    }
    std::string text() const {
        std::ostringstream out;
        root.print(out);
        return out.str();
    }
    CXmlDoc doc;
    XMLNode root;
};

TEST_F(ExternalPortalTest, TheEDPMGroupHandsItselfAndItsProxiesToTheMasterAndTakesThemBack) {
    EXPECT_EQ(mMaster.getExternalEMemPortal(), nullptr);
    EXPECT_EQ(portal().translateRegNumber(5).getRegister(), 1023u);
    EXPECT_EQ(portal().getMEid(), -1);
    EXPECT_EQ(portal().getTag(), "EDPM");

    assign();
    EXPECT_EQ(mMaster.getExternalEMemPortal(), &portal());
    EXPECT_EQ(portal().getGroup(), &edpm());
    EXPECT_EQ(portal().getLevelProxy(0), &proxy(0));
    EXPECT_EQ(portal().getLevelID(0), 5);
    EXPECT_EQ(portal().getLevelID(1), 30);
    EXPECT_EQ(portal().getLevelID(2), 33);
    EXPECT_EQ(proxy(0).getTranslateReg(), &portal().translationRegister(0));
    // The proxies' sublevels sit on the master's proxy levels.
    ASSERT_NE(proxy(0).getSublevel().getEMemLevelPtr(), nullptr);
    EXPECT_EQ(proxy(0).getSublevel().getEMemLevelPtr()->getLevelID(), 31);
    ASSERT_NE(proxy(1).getSublevel().getEMemLevelPtr(), nullptr);
    EXPECT_EQ(proxy(1).getSublevel().getEMemLevelPtr()->getLevelID(), 32);
    // 31 is not a level of the eDPM's proxies.
    EXPECT_EQ(portal().translateRegNumber(31).getRegister(), 1023u);

    edpm().suiteRelease();
    EXPECT_EQ(mMaster.getExternalEMemPortal(), nullptr);
    EXPECT_EQ(proxy(0).getTranslateReg(), nullptr);
    EXPECT_EQ(proxy(0).getLevelID(), 33);
    EXPECT_EQ(proxy(0).getLevel(), nullptr);
    EXPECT_EQ(proxy(0).getSublevel().getEMemLevelPtr(), nullptr);
}

TEST_F(ExternalPortalTest, TheOpActionsAssignAndReleaseThePortal) {
    CExternalLevelProxy* pri = edpm().getLevelProxy(0);
    CExternalLevelProxy* sec = edpm().getLevelProxy(1);
    CMasterEMemFrameTier::ExternalPortal handed{&edpm(), pri, sec};
    CFrameMsg assignMsg;
    assignMsg.setOpAction(CMasterEMemFrameTier::kActionAssignExternalEMemPortal);
    assignMsg.setVoidPtr(&handed);
    EXPECT_EQ(mMaster.processOpAction(assignMsg), kIOCSuccess);
    EXPECT_EQ(portal().getLevelProxy(1), sec);
    EXPECT_EQ(portal().getGroup(), &edpm());

    CFrameMsg none;
    none.setOpAction(CMasterEMemFrameTier::kActionAssignExternalEMemPortal);
    EXPECT_EQ(mMaster.processOpAction(none), kIOCFail);
    EXPECT_EQ(portal().getGroup(), &edpm());

    CFrameMsg releaseMsg;
    releaseMsg.setOpAction(CMasterEMemFrameTier::kActionReleaseExternalEMemPortal);
    EXPECT_EQ(mMaster.processOpAction(releaseMsg), kIOCSuccess);
    EXPECT_FALSE(portal().isAssigned());
    EXPECT_EQ(pri->getTranslateReg(), nullptr);
}

TEST_F(ExternalPortalTest, EmptyBitsFollowBothTranslationsAndAClearSetsThemAgain) {
    assign();
    EXPECT_TRUE(portal().isRegEmpty(R(12)));
    portal().translationRegister(0)[R(12)] = 12;
    portal().maintainEMemEmptyBits(R(12));
    EXPECT_FALSE(portal().isRegEmpty(R(12)));
    EXPECT_EQ(portal().translateRegNumber(5, R(12)).getRegister(), 12u);
    EXPECT_EQ(portal().translateRegNumber(30, R(12)).getRegister(), 1023u);

    // A clear of the other level leaves the Pri translation alone.
    mMaster.clearEDPMMode300Regs(R(12), L(30));
    EXPECT_FALSE(portal().isRegEmpty(R(12)));
    mMaster.clearEDPMMode300Regs(R(10), R(14), L(5));
    EXPECT_EQ(portal().translateRegNumber(5, R(12)).getRegister(), 1023u);
    EXPECT_TRUE(portal().isRegEmpty(R(12)));

    // The user default is initialised again rather than given a value.
    portal().translationRegister(0)[R(1001)] = 9;
    portal().clearTranslateRegs(R(1001), 5);
    EXPECT_EQ(portal().translationRegister(0)[R(1001)], 1023);
}

TEST_F(ExternalPortalTest, TranslationsTravelWithTheRegisterFileAndAnOldFileAsksForATimeline) {
    assign();
    portal().translationRegister(0)[R(20)] = 7;
    portal().maintainEMemEmptyBits(R(20));
    RegDoc saved(20);
    portal().doEMemSaveTranslateRegisterHeaderData(saved.root);
    const std::string text = saved.text();
    EXPECT_NE(text.find("ProxySaved"), std::string::npos) << text;
    EXPECT_NE(text.find("300Mode_eDPM_Pri"), std::string::npos) << text;
    EXPECT_NE(text.find("EDPM_Bits"), std::string::npos) << text;

    // A newer file: the translation and the bit come back, no timeline is
    // asked for.
    portal().translationRegister(0)[R(20)] = 1023;
    portal().maintainEMemEmptyBits(R(20));
    portal().doEMemLoadTranslateRegisterHeaderData(saved.root);
    EXPECT_EQ(portal().translateRegNumber(5, R(20)).getRegister(), 7u);
    EXPECT_FALSE(portal().isRegEmpty(R(20)));
    EXPECT_FALSE(portal().timelineNotLoaded(L(31)));
    EXPECT_FALSE(portal().timelineNotLoaded(L(32)));

    // An older file holds the translations only: the register loads as
    // empty, and the Pri partition, which names a register, builds its
    // proxy timeline when its level next asks (once).
    RegDoc old(20);
    old.root << portal().translationRegister(0) << portal().translationRegister(1);
    portal().doEMemLoadTranslateRegisterHeaderData(old.root);
    EXPECT_TRUE(portal().isRegEmpty(R(20)));
    EXPECT_TRUE(portal().timelineNotLoaded(L(31)));
    EXPECT_FALSE(portal().timelineNotLoaded(L(32)));
    EXPECT_FALSE(portal().timelineNotLoaded(L(5)));
    portal().resetTimelineNotLoaded(L(31));
    EXPECT_FALSE(portal().timelineNotLoaded(L(31)));
}

TEST_F(ExternalPortalTest, AMasterLearnAndRecallReachTheEDPMLevelThroughTheProxy) {
    assign();
    enable(31).update(true);
    startField();

    // The eDPM's own register 7, then the master learns register 20 while
    // the eDPM stands on it.
    ASSERT_EQ(edpmLearn(7), kEMemCmdDone);
    ASSERT_EQ(level(5).getRegNum().getRegister(), 7u);
    ASSERT_EQ(learn(20), kEMemCmdDone);
    EXPECT_EQ(portal().translateRegNumber(5, R(20)).getRegister(), 7u);
    EXPECT_FALSE(portal().isRegEmpty(R(20)));

    ASSERT_EQ(edpmLearn(8), kEMemCmdDone);
    ASSERT_EQ(level(5).getRegNum().getRegister(), 8u);
    ASSERT_EQ(recall(20), kEMemCmdDone);
    EXPECT_EQ(level(5).getRegNum().getRegister(), 7u);
    EXPECT_EQ(proxy(0).getTranslatedFrom(), 20u);
    EXPECT_EQ(proxy(0).getTranslatedTo(), 7u);

    // A master register without a translation recalls nothing there.
    ASSERT_EQ(learn(21), kEMemCmdDone);
    portal().clearTranslateRegs(R(21), 5);
    ASSERT_EQ(recall(21), kEMemCmdDone);
    EXPECT_EQ(level(5).getRegNum().getRegister(), 7u);
    EXPECT_EQ(proxy(0).getTranslatedFrom(), 21u);
    EXPECT_EQ(proxy(0).getTranslatedTo(), 1023u);
}

}  // namespace
