/*
 * Runs one field of the calculation over three M/E slots and checks which mixers receive a new
 * viewer command. The resources stand in for the frame, giving each slot its M/E and, where set, a
 * viewer mode.
 */
#include <gtest/gtest.h>

#include <memory>

#include "features/me/FrFeatureME.h"
#include "frame/api/HardwareSupport/FiVorqMixer.h"
#include "frame/api/vorquillaHAL/HalCalc.h"
#include "frame/api/vorquillaHAL/HalImages.h"
#include "frame/api/vorquillaHAL/MiscMEServices.h"

namespace hal_calc_pvw_prefs_test {

namespace {

struct ViewerResources : CHalCalcResourcesIF {
    CFrFeatureME* me[kNumPhysicalMEIds] = {};
    // A negative mode means no answer. The list has to cover every slot, because an element left
    // out would start at 0 and count as an answer.
    int mode[kNumPhysicalMEIds] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    CHalMEIF* getLogicalME(ePhysicalMEId m) override { return me[m]; }
    bool meViewerMode(ePhysicalMEId m, int& out) override {
        if (mode[m] < 0)
            return false;
        out = mode[m];
        return true;
    }
};

// Each calculated M/E takes the viewer mode of its preview set; an
// external DPM and a slot without an answer keep theirs.
TEST(HalCalcPvwPrefs, EachMETakesTheViewerModeOfItsPreviewSet) {
    const ePhysicalMEId a = kPhysicalMEId_MEB1, b = kPhysicalMEId_MEB2, c = kPhysicalMEId_MEC1;
    for (ePhysicalMEId m : {a, b, c})
        haltest::makeImages(m);
    // The calculation takes ownership below; the raw pointer is for filling the slots first.
    auto* res = new ViewerResources();
    CFrFeatureME full(kFullME), edpm(kEDPM), quiet(kFullME);
    res->me[a] = &full;
    res->me[b] = &edpm;
    res->me[c] = &quiet;
    res->mode[a] = 3;
    res->mode[b] = 3;
    testing::internal::CaptureStdout();
    CHalCalc calc(std::unique_ptr<CHalCalcResourcesIF>(res), nullptr);
    for (ePhysicalMEId m : {a, b, c}) {
        CMiscMEServices(m).enableMeViewer(true);
        // A marker value, so that a mixer left alone can be told from one written.
        CFiVorqMixer::instance(m)->setMuViewerCommand(0xFFFF);
    }
    calc.halCalcEveryField();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(CFiVorqMixer::instance(a)->muViewerCommand(), CMiscMEServices::meViewerCommand(3));
    EXPECT_EQ(CFiVorqMixer::instance(b)->muViewerCommand(), 0xFFFF);
    EXPECT_EQ(CFiVorqMixer::instance(c)->muViewerCommand(), 0xFFFF);
}

}  // namespace

}  // namespace hal_calc_pvw_prefs_test
