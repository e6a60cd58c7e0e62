#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "emem/EMemParams.h"
#include "emem/EMemSublevel.h"
#include "features/me/FrFeatureME.h"
#include "features/me/HalMEReadings.h"
#include "features/transition/FrFeaturePartition.h"
#include "features/transition/FrFeatureTransition.h"
#include "features/transition/METransitions.h"
#include "features/transition/MainRamp.h"
#include "features/transition/UserTransKeyMap.h"
#include "ids/PIDType.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "suites/PhysicalME.h"

namespace hal_me_ramp_points_readings_test {

namespace {

const PIDType kPointPIDs[] = {kPIDTransitionPoint1,     kPIDTransitionPoint2,
                              kPIDFAMTransitionPoint1,  kPIDFAMTransitionPoint2,
                              kPIDNAMTransitionPoint1,  kPIDNAMTransitionPoint2,
                              kPIDNAMTransitionSoftness};

// A panel's absolute set of a user transition's value.
template <class V>
void setPoint(CUserTransitionKeyMap& map, PIDType pid, V v) {
    CPISetData set(pid, 0, kCpl2Absolute, false);
    set.setVal(v);
    map.setAbs(set);
}

// Every value of both ramps' readings, by name; "" when a and b agree.
std::string difference(const HalTransitionState& a, const HalTransitionState& b) {
    std::string d;
    for (int p = 0; p < 2; ++p) {
        const HalMainRamp& x = a.ramps[p];
        const HalMainRamp& y = b.ramps[p];
        const struct {
            const char* name;
            float x, y;
        } values[] = {{"ramp", x.ramp, y.ramp},
                      {"ftm1", x.ftm1, y.ftm1},
                      {"ftm2", x.ftm2, y.ftm2},
                      {"fam1", x.fam1, y.fam1},
                      {"fam2", x.fam2, y.fam2},
                      {"nam1", x.nam1, y.nam1},
                      {"nam2", x.nam2, y.nam2},
                      {"namSoftness", x.namSoftness, y.namSoftness},
                      {"namPlateau", x.namPlateau, y.namPlateau}};
        for (const auto& v : values)
            if (std::memcmp(&v.x, &v.y, sizeof v.x) != 0)
                d += " partition " + std::to_string(p) + " " + v.name + " " + std::to_string(v.x) +
                     " != " + std::to_string(v.y);
        if (x.type != y.type)
            d += " partition " + std::to_string(p) + " type";
        if (x.ftmFullBkgd != y.ftmFullBkgd)
            d += " partition " + std::to_string(p) + " ftmFullBkgd";
    }
    return d;
}

struct KeptRampPointsReading : ::testing::Test {
    // The kept reader's ramps against those of a reader made now, which has
    // nothing kept (it reads after the kept one, so it takes no mark the
    // kept one has not seen).
    std::string asNeverKept() {
        HalTransitionState got;
        EXPECT_TRUE(kept.transitionState(got));
        CHalMEReadings fresh(me);
        HalTransitionState want;
        EXPECT_TRUE(fresh.transitionState(want));
        return difference(got, want);
    }
    CMainRamp& ramp(int p) { return *me.getTransitions()->getPartition(p).getMainRamp(); }
    CFrFeatureTransition& transition(int p) {
        return *me.getTransitions()->getPartition(p).hcGetTransition();
    }
    CUserTransitionKeyMap& ut(int p, int i) { return *ramp(p).getUserTransition(i); }
    void learn(int p, const CKfCellID& cell) {
        ASSERT_NE(transition(p).getEMemObject(), nullptr);
        ASSERT_EQ(transition(p).getEMemObject()->addPage(cell), 0);
        CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell, true, false, CKfCellID::mUnspecified);
        transition(p).learnRegister(op);
    }
    // Every point of partition p's selected user transition (type 6).
    void setEveryPoint(int p, float base) {
        for (size_t i = 0; i < std::size(kPointPIDs); ++i)
            setPoint(ut(p, 1), kPointPIDs[i], base + 0.1f * static_cast<float>(i));
        setPoint(ut(p, 1), kPIDFadeThruMatteFullBkgd, base > 0.2f);
    }

    ObjMap map;
    CFrFeatureME me{CPhysicalME::logicalMEDevice(kLogicalME1), kSuite1, &map, kLogicalME1};
    CHalMEReadings kept{me};
};

}  // namespace

// Each ramp's eight points are read again only after a store moved one of
// them: after each change below, by a panel's set of each point, a user
// transition's recall by the type, an E-MEM recall, interpolation, undo,
// clear or copy/swap recall, the kept reader's ramps are those a reader that
// never kept anything reads, and a field without a store takes no mark.
TEST_F(KeptRampPointsReading, EveryPointChangeIsReadAtTheNextField) {
    ASSERT_NE(me.getTransitions(), nullptr);
    for (int p = 0; p < 2; ++p) {
        ramp(p).setTransitionType(6);
        setEveryPoint(p, 0.05f);
        learn(p, CKfCellID(5, 0));
        setEveryPoint(p, 0.25f);
        learn(p, CKfCellID(5, 1));
        learn(p, CKfCellID::mCopySwapReg);
    }
    CInterpParams interp;
    interp.initEffRun(CKfCellID(5, 0), CKfCellID(5, 1));
    interp.mEffDis = false;
    // The partition whose points the change moves; -1: none moves (the
    // normal mode interpolates only partition 1's backgrounds).
    struct Step {
        std::string name;
        std::function<void()> change;
        int partition = -1;
    };
    std::vector<Step> steps = {{"nothing", [] {}}};
    for (int p = 0; p < 2; ++p) {
        for (size_t i = 0; i < std::size(kPointPIDs); ++i)
            steps.push_back({"a panel's set of point " + std::to_string(i),
                             [this, p, i] {
                                 setPoint(ut(p, 1), kPointPIDs[i], 0.33f + 0.09f * i - 0.015f * p);
                             },
                             p});
        steps.push_back({"a panel's set of the full background",
                         [this, p] { setPoint(ut(p, 1), kPIDFadeThruMatteFullBkgd, false); }, p});
        steps.push_back({"nothing again", [] {}});
        steps.push_back({"another user transition by the type",
                         [this, p] {
                             setPoint(ut(p, 2), kPIDTransitionPoint1, 0.15f);
                             ramp(p).setTransitionType(7);
                             ramp(p).updateUserTransitions(2);
                         },
                         p});
        steps.push_back(
            {"an E-MEM recall", [this, p] { transition(p).recallRegister(CKfCellID(5, 0)); }, p});
        steps.push_back({"its undo", [this, p] { transition(p).undoCWB(); }, p});
        steps.push_back({"an interpolation",
                         [this, p, &interp] {
                             interp.calcHermiteBasis(0.5f);
                             transition(p).interpolate(interp);
                         },
                         p == 0 ? 0 : -1});
        steps.push_back({"nothing once more", [] {}});
        steps.push_back({"a copy/swap recall",
                         [this, p] { transition(p).recallRegister(CKfCellID::mCopySwapReg); }, p});
        steps.push_back({"a clear of the working values",
                         [this, p] { transition(p).clearWorkBuffer(kClearWBAllLevels); }, p});
    }
    EXPECT_EQ(asNeverKept(), "");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        // Each change moves its partition's points (so the reading that
        // follows is a test), nothing else moves any.
        for (int p = 0; p < 2; ++p)
            EXPECT_EQ(ramp(p).hcPointsMark().isMarked(), p == s.partition) << p;
        EXPECT_EQ(asNeverKept(), "");
    }
}

}  // namespace hal_me_ramp_points_readings_test
