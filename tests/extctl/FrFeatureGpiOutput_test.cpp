/*
 * Checks how a suite's logical outputs map to physical relays and what makes an output pulse its
 * relay: a direct Fire, the run event, or an effect reaching a keyframe whose trigger point is
 * set. Pulses end in a fake sink that also supplies the enable setting and the duration, so each
 * expected pulse is a pair of relay and 7 fields. An output without a relay has the physical
 * number -1 and stays silent.
 */
#include "extctl/FrFeatureGpiOutput.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/FrameMsg.h"
#include "emem/EMemSublevel.h"
#include "extctl/GpiOutputManager.h"
#include "ids/DeviceID.h"
#include "panellink/CpiEventData.h"

namespace fr_feature_gpi_output_test {

class Sink : public CGpiOutputSinkIF {
public:
    bool isEnabled(SuiteIDType, int) override { return enabled; }
    unsigned short getDuration(int) override { return 7; }
    void trigger(int physical, unsigned short fields) override {
        pulses.push_back({physical, fields});
    }
    struct Pulse {
        int physical;
        unsigned short fields;
        // Lets whole pulse lists be compared in one check.
        bool operator==(const Pulse&) const = default;
    };
    bool enabled = true;
    std::vector<Pulse> pulses;
};

TEST(GpiOutputs, EachSuiteFiresTheRelaysItHoldsByDefault) {
    CGpiOutputManager manager(nullptr);
    EXPECT_EQ(manager.physicalFor(kSuite1, 0), 0);
    EXPECT_EQ(manager.physicalFor(kSuite1, 31), 31);
    EXPECT_EQ(manager.physicalFor(kSuite2, 0), 32);
    EXPECT_EQ(manager.physicalFor(kSuite2, 7), 39);
    EXPECT_EQ(manager.physicalFor(kSuite2, 8), -1);

    Sink sink;
    // The outputs are not handed the manager, yet output 0 must pulse relay 32, the number
    // physicalFor gave for suite 2.
    CFrFeatureLogicalGpiOutputs suite2(
        CDeviceID(static_cast<eGPIOutType>(0), static_cast<eEMemLevel>(0)), kSuite2, nullptr,
        &sink);
    EXPECT_TRUE(suite2.output(0).Fire());
    EXPECT_EQ(sink.pulses, (std::vector<Sink::Pulse>{{32, 7}}));
    // An output the suite holds no relay for does nothing.
    EXPECT_EQ(suite2.output(8).getPhysical(), -1);
    EXPECT_FALSE(suite2.output(8).Fire());
    // Nor does one the suite's settings disable.
    sink.enabled = false;
    EXPECT_FALSE(suite2.output(0).Fire());
    EXPECT_EQ(sink.pulses.size(), 1u);
    std::string name;
    suite2.output(0).getSublevelName(name);
    EXPECT_EQ(name, "GPI 1");
    EXPECT_EQ(suite2.output(0).getSublevelType(), kSublevelGpi);
}

TEST(GpiOutputs, TheRunEventFiresUntilTheRelayIsReleased) {
    CGpiOutputManager manager(nullptr);
    Sink sink;
    CFrFeatureGpiOutput output(CDeviceID(static_cast<eGPIOutType>(3), static_cast<eEMemLevel>(0)),
                               kSuite1, nullptr, 3, sink);
    // Event 2 is the run event; its neighbour 3 must be turned down.
    EXPECT_TRUE(output.isEventEnjoyable(static_cast<EIDType>(2)));
    EXPECT_FALSE(output.isEventEnjoyable(static_cast<EIDType>(3)));
    CpiEventData run(2, 0ul);
    output.enjoyEvent(run);
    EXPECT_EQ(sink.pulses, (std::vector<Sink::Pulse>{{3, 7}}));

    CFrameMsg released;
    // Losing the relay turns the physical number from 3 to -1, so the same run event adds no
    // second pulse.
    released.setOperationType(kIOCOpTypePhysicalReleased);
    EXPECT_EQ(output.processMsg(released), kIOCSuccess);
    EXPECT_EQ(output.getPhysical(), -1);
    output.enjoyEvent(run);
    EXPECT_EQ(sink.pulses.size(), 1u);
}

TEST(GpiOutputs, AnEffectPulsesTheRelayOnceOnTheKeyframeThatAsksForIt) {
    CGpiOutputManager manager(nullptr);
    Sink sink;
    CFrFeatureGpiOutput output(CDeviceID(static_cast<eGPIOutType>(0), static_cast<eEMemLevel>(0)),
                               kSuite2, nullptr, manager.physicalFor(kSuite2, 0), sink);
    // The pages must exist before anything is learned into them, so a failure here ends the test.
    for (uint8_t kf = 0; kf <= 3; ++kf)
        ASSERT_EQ(output.getEMemObject()->addPage(CKfCellID(4, kf)), 0);
    for (uint8_t kf = 1; kf <= 3; ++kf) {
        // The trigger point is set on the live output first, and learnRegister then stores it in
        // the cell. Only keyframe 2 is stored as true.
        output.getTriggerPoint() = kf == 2;
        CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, CKfCellID(4, kf), true, true,
                         CKfCellID::mUnspecified);
        output.learnRegister(op);
    }
    EXPECT_TRUE(sink.pulses.empty());
    for (uint8_t kf = 1; kf <= 3; ++kf) {
        CInterpParams p;
        // Each segment starts on its own keyframe and runs to the next; the last, with no next,
        // runs from 3 to 3. Coefficients at 0.0 hold the effect at the segment's start. Of the
        // twelve fields interpolated, only the first on keyframe 2 may pulse.
        p.initEffRun(CKfCellID(4, kf), CKfCellID(4, static_cast<uint8_t>(kf < 3 ? kf + 1 : kf)));
        p.computeCoefs(0.0f);
        for (int field = 0; field < 4; ++field)
            output.interpolate(p);
    }
    EXPECT_EQ(sink.pulses, (std::vector<Sink::Pulse>{{32, 7}}));
}

}  // namespace fr_feature_gpi_output_test
