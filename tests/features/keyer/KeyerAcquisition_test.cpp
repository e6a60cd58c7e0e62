// A keyer's binding to its M/E's slot: which parts take the slot by the
// keyer's incarnation and that a release gives every one back, and the key
// preview a show-key set asks of the suite's M/Es.
#include <gtest/gtest.h>

#include <vector>

#include "api/cpi/ObjMap.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "emem/EMemSublevel.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/me/FrFeatureME.h"
#include "features/transform/FrFeatureTEKeyerTransform.h"
#include "features/transform/ResizerEMemSublevelWrapper.h"
#include "features/wipe/FrFeatureKeyerWipe.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "suites/PhysicalME.h"

namespace keyer_acquisition_test {

namespace {

using K = CFrFeatureKeyer;

bool acquired(CEMemSublevel* sublevel) {
    return sublevel != nullptr && sublevel->isSublevelAcquired();
}

struct Parts {
    bool dualWipe, resizer, transform;
};

Parts partsOf(CFrFeatureKeyer& k) {
    return {acquired(k.hcGenerators().wipeSublevel()->getEMemObject()),
            acquired(k.getResizerEMem()->getEMemObject()),
            acquired(k.getKeyerTransform()->getEMemObject())};
}

// Takes every frame message; notes whether the M/E already previewed a key
// when each clear arrived.
class RecordingAgent : public CAgent {
public:
    RecordingAgent() : CAgent(nullptr) {}
    using CAgent::deliver;
    int deliver(SuiteIDType suite, CFrameMsg& msg, CtrlSurfaceIndex) const override {
        if (msg.getOperationType() == kIOCOpClearMEKeyPreviews) {
            clears.push_back(msg);
            suites.push_back(static_cast<int>(suite));
            previewedThen.push_back(me && me->getSavedPreview().mActive);
        }
        return kIOCSuccess;
    }
    mutable std::vector<CFrameMsg> clears;
    mutable std::vector<int> suites;
    mutable std::vector<bool> previewedThen;
    CFrFeatureME* me = nullptr;
};

// The agents are process-wide: a failed assertion must not leave them on
// a recorder the test has destroyed.
struct AgentsOn {
    explicit AgentsOn(RecordingAgent& agent) { CFeatureBase::setUpAgents(&agent, &agent, &agent); }
    ~AgentsOn() { CFeatureBase::setUpAgents(nullptr, nullptr, nullptr); }
    AgentsOn(const AgentsOn&) = delete;
    AgentsOn& operator=(const AgentsOn&) = delete;
};

}  // namespace

TEST(KeyerAcquisition, TheIncarnationDecidesWhichPartsTakeTheSlot) {
    ObjMap map;
    CFrFeatureME me(CPhysicalME::logicalMEDevice(kLogicalME1), kSuite1, &map, kLogicalME1);
    CFrFeatureKeyer& k = *me.hcGetKeyer(0);
    struct Row {
        eKeyerIncarnation incarnation;
        Parts parts;
    };
    const Row rows[] = {
        {kFullKeyer, {true, true, true}},
        {kEDPMChannel, {true, true, true}},
        {kNoESKeyer, {true, true, false}},
        {kSimpleKeyer, {false, true, false}},
    };
    for (const Row& r : rows) {
        k.setKeyerIncarnation(r.incarnation);
        k.physicalAcquired(kPhysicalMEId_MEA2);
        EXPECT_EQ(k.getPhysicalME(), kPhysicalMEId_MEA2);
        const Parts p = partsOf(k);
        EXPECT_EQ(p.dualWipe, r.parts.dualWipe) << r.incarnation;
        EXPECT_EQ(p.resizer, r.parts.resizer) << r.incarnation;
        EXPECT_EQ(p.transform, r.parts.transform) << r.incarnation;
        k.physicalReleased();
        const Parts after = partsOf(k);
        EXPECT_FALSE(after.dualWipe || after.resizer || after.transform) << r.incarnation;
        EXPECT_EQ(k.getPhysicalME(), -1);
        // A second release finds nothing to give back.
        k.physicalReleased();
        EXPECT_EQ(k.getPhysicalME(), -1);
    }
}

// Show key on keyer 2 clears the key previews of the suite's five M/Es for
// the panel before the keyer's own preview starts; on again does nothing,
// off ends the preview.
TEST(KeyerAcquisition, ShowKeyClearsEveryMEsPreviewsThenPreviewsTheKey) {
    RecordingAgent agent;
    AgentsOn agents(agent);
    {
        ObjMap map;
        CFrFeatureME me(CPhysicalME::logicalMEDevice(kLogicalME1), kSuite2, &map, kLogicalME1);
        agent.me = &me;
        // Forgotten before the M/E goes, however the block is left.
        struct Forget {
            RecordingAgent& a;
            ~Forget() { a.me = nullptr; }
        } forget{agent};
        me.physicalAcquired(kPhysicalMEId_MEB1);
        CFrFeatureKeyer& k = *me.hcGetKeyer(1);
        auto showKey = [&](bool on) {
            CPISetData set(static_cast<PIDType>(K::kPIDShowKeyOn), k.getDevice().getID(),
                           kCpl2Absolute, false);
            set.setControlPointID(7);
            set.setVal(on);
            k.applyAbs(set);
        };
        showKey(true);
        ASSERT_EQ(agent.clears.size(), 5u);
        for (int m = 0; m < 5; ++m) {
            const CFrameMsg& msg = agent.clears[static_cast<size_t>(m)];
            EXPECT_EQ(msg.getTargetDID(),
                      CDeviceID(static_cast<eLogicalMEId>(m), static_cast<eEMemLevel>(0),
                                static_cast<eFieldPresent>(0), static_cast<eMEPartitionType>(2)));
            EXPECT_EQ(msg.getControlPointID(), 7);
            short physical = -1;
            msg.getParamVal1(physical);
            EXPECT_EQ(physical, static_cast<short>(kPhysicalMEId_MEB1));
            EXPECT_EQ(agent.suites[static_cast<size_t>(m)], static_cast<int>(kSuite2));
            EXPECT_FALSE(agent.previewedThen[static_cast<size_t>(m)]);
        }
        EXPECT_TRUE(me.getSavedPreview().mActive);
        EXPECT_TRUE(k.isShowKeyOn());

        showKey(true);
        EXPECT_EQ(agent.clears.size(), 5u);
        showKey(false);
        EXPECT_EQ(agent.clears.size(), 5u);
        EXPECT_FALSE(me.getSavedPreview().mActive);
    }
}

}  // namespace keyer_acquisition_test
