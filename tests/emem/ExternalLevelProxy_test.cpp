// The external level proxy: how its proxy timeline turns into the timing of
// the eDPM effect, its names, and a recall whose translation is missing.
#include <gtest/gtest.h>

#include <sstream>

#include "MasterRig.h"
#include "emem/ExternalEMemPortal.h"
#include "emem/ExternalLevelProxy.h"
#include "emem/MEGroup.h"
#include "features/me/FrFeatureME.h"
#include "runtime/SecFrames.h"
#include "suites/PhysicalME.h"

namespace {

using namespace master_rig;
using Proxy = CExternalLevelProxy;

TEST(ExternalLevelProxy, TheProxyTimelineBecomesTheEDPMEffectAndItsDelay) {
    // A 4 s timeline whose first keyframe is at 1 s: a 3 s effect after 1 s.
    const Proxy::sRecallTiming t = Proxy::recallTiming(4.0f, 1.0f);
    EXPECT_FLOAT_EQ(t.mEffectSeconds, 3.0f);
    EXPECT_FLOAT_EQ(t.mDelaySeconds, 1.0f);
    EXPECT_EQ(Proxy::convertSecsToFields(t.mEffectSeconds), CSecFrames(3.0f).getDurationInFields());
    // The first keyframe at the end: the whole duration, no delay.
    const Proxy::sRecallTiming end = Proxy::recallTiming(3.0f, 3.0f);
    EXPECT_FLOAT_EQ(end.mEffectSeconds, 3.0f);
    EXPECT_FLOAT_EQ(end.mDelaySeconds, 0.0f);

    struct {
        float master;
        float edpm;
    } const cases[] = {{0.5f, 0.0f}, {1.0f, 0.0f}, {2.5f, 1.5f}, {4.0f, 3.0f}, {5.0f, 3.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Proxy::eDPMTime(c.master, 4.0f, 1.0f), c.edpm) << c.master;
}

class ExternalLevelProxyTest : public MasterRig {
protected:
    ExternalLevelProxyTest()
        : MasterRig(kPortalRegistryFirst | kLevelPrefs),
          mME(CPhysicalME::logicalMEDevice(kLogicalME1), kSuite, &mMap, kLogicalME1),
          mEDPM(CPhysicalME::logicalMEDevice(kLogicalMEeDPM), kSuite, &mMap, kLogicalMEeDPM) {
        mMaster.diskLoadParam() = 0;
    }
    CExternalLevelProxy& proxy(int p) { return *mEDPM.hcGetMEPortal()->getLevelProxy(p); }

    CFrFeatureME mME;
    CFrFeatureME mEDPM;
};

TEST_F(ExternalLevelProxyTest, TheProxiesAreNamedAndTypedByTheirME) {
    std::string name;
    proxy(1).getSublevelName(name);
    EXPECT_EQ(name, "eDPMLevelProxy  Sec ");
    EXPECT_EQ(static_cast<int>(proxy(1).getSublevelType()), 217);
    EXPECT_EQ(proxy(1).getSublevelID(), 1);
    EXPECT_FALSE(proxy(0).isEventEnjoyable(static_cast<EIDType>(64)));

    // Only the external DPM's group makes proxies; one of ME1 would be:
    EXPECT_EQ(mME.hcGetMEPortal()->getLevelProxy(0), nullptr);
    CExternalLevelProxy me1(
        CDeviceID(kLogicalME1, true, static_cast<eMEPartitionType>(0), static_cast<eEMemLevel>(0)),
        *mME.hcGetMEPortal(), kSuite, nullptr);
    me1.getSublevelName(name);
    EXPECT_EQ(name, "ME1LevelProxy  Pri  log:1");
    EXPECT_EQ(static_cast<int>(me1.getSublevelType()), 136);
}

TEST_F(ExternalLevelProxyTest, ARecallWithoutATranslationAnswersFalseAndShowsHowFarItGot) {
    mEDPM.hcGetMEPortal()->suiteAssign(&mMaster);
    enable(31).update(true);
    CExternalLevelProxy& pri = proxy(0);
    ASSERT_TRUE(pri.isEnabled(mMaster.getEnables()));

    EXPECT_FALSE(
        pri.groupRecallProxyRegister(R(12), false, false, false, false, 0, mMaster.getEnables()));
    EXPECT_EQ(pri.getTranslatedFrom(), 12u);
    EXPECT_EQ(pri.getTranslatedTo(), 1023u);
    std::stringstream progress;
    pri.getDebugProgressStr(progress);
    EXPECT_EQ(progress.str(),
              "External Proxy level progress: groupRecallProxyRegister() Register "
              "Translatation: 12 to 1023\n");
    pri.clearDebugProgressStr();
    EXPECT_EQ(pri.getTranslatedFrom(), 1023u);

    // Without its level enabled the proxy does nothing.
    enable(31).update(false);
    EXPECT_FALSE(
        pri.groupRecallProxyRegister(R(12), false, false, false, false, 0, mMaster.getEnables()));
    EXPECT_STREQ(pri.getProgressText(), "groupRecallProxyRegister()");
}

}  // namespace
