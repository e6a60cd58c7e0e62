// The safe title overlay of the mapped outputs as the hardware calculation
// draws it from a real suite profile and real outputs: kept while the
// outputs' and preview sets' counts stand, and every change read at the
// next field.
#include "config/OutputSafeTitle.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/cpi/FrameChangeFlags.h"
#include "config/MappedOutput.h"
#include "config/SuitePreviewPrefs.h"
#include "config/SuiteProfileTestSupport.h"
#include "config/SystemOptions.h"
#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/HardwareSupport/FiAuxOutput.h"
#include "frame/api/HardwareSupport/FiScalerAux.h"
#include "frame/api/vorquillaHAL/HalCalc.h"
#include "ids/PIDType.h"

namespace output_safe_title_test {

using namespace profile_test;

namespace {

// Both indices count from zero: previewDID(0, 0) is logical M/E 1's first partition.
CDeviceID previewDID(int m, int p) {
    return CDeviceID(static_cast<eLogicalMEId>(m), static_cast<eMEPartitionType>(p),
                     static_cast<eEMemLevel>(0));
}

CDeviceID switchedPreviewDID() {
    return CDeviceID(static_cast<eSystemComponents>(2), static_cast<SuiteIDType>(0),
                     static_cast<eCopySwapObjID>(0));
}

CDeviceID outputDID(unsigned short n) {
    return CDeviceID(CCfgOutputMapID(n));
}

// The overlay test needs no reports and no sources from the frame, so the reports are dropped and
// the answers are empty.
class QuietServices : public CMappedOutputServicesIF {
public:
    void outputMapChanged(unsigned short) override {}
    void settingsChanged() override {}
    void setSetDefOutputSuite(int, SuiteIDType) override {}
    void updateAuxBusClipStoreChannelState() override {}
    bool auxBusFrontSource(unsigned short, SuiteIDType, unsigned short&) const override {
        return false;
    }
    unsigned short previewSource(SuiteIDType) const override { return 0; }
    std::string logicalSrcName(unsigned short, SuiteIDType) const override { return {}; }
};

// The frame's answers over the test's outputs and suite 1's profile,
// counting the outputs read.
struct Resources : CHalCalcResourcesIF {
    // Borrowed pointers: the fixture owns the outputs, and a test that destroys one must take it
    // out of this list first.
    std::vector<CMappedOutput*> outputs;
    const CSuiteProfile* profile = nullptr;
    int reads = 0;
    bool outputSafeTitle(unsigned short o, CBusServices::SafeTitleParams& t) override {
        // Counted before the search, so a field that reads everything counts
        // CBusServices::kNumOutputs although the fixture makes two outputs.
        ++reads;
        // The suite is compared first, so an output moved to the other suite answers false without
        // a look at suite 1's profile.
        for (const CMappedOutput* m : outputs)
            if (m->getOutputNum() == o)
                return m->getSuiteNumber() == kSuite1 && readOutputSafeTitle(*m, *profile, t);
        return false;
    }
    bool safeTitleMoves(uint64_t& moves) override {
        moves = outputSafeTitleMoves();
        return true;
    }
};

class OutputSafeTitle : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        testing::internal::CaptureStdout();
        // An image that is already there under its name is used as it is; a missing one is
        // created. The text captured around these loops is dropped.
        for (int b = 0; b < 4; ++b)
            for (int fpga = 1; fpga <= 2; ++fpga)
                if (!CFPGA_IOServices::imageGet(CFiAuxOutput::imageName(b, fpga)))
                    CFiAuxOutput::createImage(b, fpga);
        for (int b = 0; b < 8; ++b)
            if (!CFPGA_IOServices::imageGet(("ScalerAuxIO_" + std::to_string(b)).c_str()))
                CFiScalerAux::createImage(b);
        testing::internal::GetCapturedStdout();
        // mCalc takes ownership of this object further down through a unique_ptr. mRes stays as a
        // plain view for the tests and dangles once mCalc is reset.
        mRes = new Resources();
        mRes->profile = mProfile.get();
        for (unsigned short n : {kSource, kSwitched}) {
            mOutputs.emplace_back(CMappedOutput::getNewMappedOutput(outputDID(n), &mMap, n));
            mOutputs.back()->setServices(&mServices);
            mRes->outputs.push_back(mOutputs.back().get());
        }
        mCalc = std::make_unique<CHalCalc>(std::unique_ptr<CHalCalcResourcesIF>(mRes), nullptr);
        mCalc->setMEPassKept(true);
    }
    void TearDown() override {
        // The calculation goes first because its resources point at the outputs and the profile.
        // The outputs follow before the base fixture takes down its own part.
        mCalc.reset();
        mOutputs.clear();
        ProfileFixture::TearDown();
    }
    void field() {
        // Reset here so that reads tells about this one field.
        mRes->reads = 0;
        testing::internal::CaptureStdout();
        mCalc->halCalcEveryField();
        testing::internal::GetCapturedStdout();
    }
    // Lists the overlay rows output by output, seven to an output, so index i belongs to output i
    // / 7 + 1: index 15 is the second overlay row of output 3. The test's failure message relies
    // on this order.
    std::vector<uint16_t> words() {
        std::vector<uint16_t> w;
        for (unsigned short o = 1; o <= CBusServices::kNumOutputs; ++o)
            for (unsigned row = CBusServices::kRowOverlay; row < CBusServices::kRows; ++row)
                w.push_back(mCalc->busServices().reg(o, row));
        return w;
    }
    // A panel's set of a preview set's value, in the suite profile's form.
    template <class T>
    void setPrefs(unsigned short pid, const CDeviceID& did, T v) {
        EXPECT_EQ(set(pid, wrapped(did), v), kCPLSetSuccess) << pid;
    }
    // Any result but success fails, a constrained one included, so the values in the rows below
    // must lie within their ranges.
    template <class T>
    void setOutput(unsigned short n, unsigned short pid, T v) {
        CPISetData d(static_cast<PIDType>(pid), outputDID(n).getID(), kCpl2Absolute, true);
        d.setVal(v);
        mMap.setParamValue(d);
        EXPECT_EQ(d.getSetResult(), kCPLSetSuccess) << pid;
    }

    // A logical source with a fixed preview (logical M/E 1's first
    // partition, set 0) and the switched preview (set 10).
    static constexpr unsigned short kSource = 3, kSwitched = 70;
    QuietServices mServices;
    std::vector<std::unique_ptr<CMappedOutput>> mOutputs;
    Resources* mRes = nullptr;
    std::unique_ptr<CHalCalc> mCalc;
};

}  // namespace

// After each change the kept field's words are those of a field that reads
// every output; a field in which only other values moved reads none.
TEST_F(OutputSafeTitle, EveryChangeOfWhatAnOutputsSafeTitleReadsIsReadAtTheNextField) {
    setOutput(kSource, kPIDOutputOrigin, short(CMappedOutput::kOriginSource));
    setOutput(kSource, kPIDOutputSource, static_cast<unsigned short>(705));
    setOutput(kSwitched, kPIDOutputOrigin, short(CMappedOutput::kOriginSwitchedPreview));
    setPrefs(kPIDSafeTitleOn, switchedPreviewDID(), true);
    // The first field reads the outputs with the settings just made. The second finds nothing
    // moved and keeps them all, which is the state the rows start from.
    field();
    field();
    const int all = CBusServices::kNumOutputs;
    ASSERT_EQ(mCalc->safeTitlesKept(), all);
    // Another store, none the overlays read: no output is read.
    CFrameChangeFlags::markAll();
    field();
    EXPECT_EQ(mRes->reads, 0);
    EXPECT_EQ(mCalc->safeTitlesKept(), all);
    // The rows build on one another and must stay in this order: the set that no output shows is
    // changed unseen, then comes into view when the source becomes 712, and "a source again"
    // undoes the aux bus before it. seen says whether the change must alter the words.
    const struct {
        const char* name;
        std::function<void()> change;
        bool seen;  // the words move
    } rows[] = {
        {"safe title on", [&] { setPrefs(kPIDSafeTitleOn, previewDID(0, 0), true); }, true},
        {"a safe area", [&] { setPrefs(kPIDSafeAreaLeft, previewDID(0, 0), -2.0f); }, true},
        {"the 4:3 title", [&] { setPrefs(kPIDSafe43TitleOn, previewDID(0, 0), true); }, true},
        {"the centre cross", [&] { setPrefs(kPIDSafeUserLinesOn, switchedPreviewDID(), true); },
         true},
        {"the centre cross's place",
         [&] { setPrefs(kPIDSafeUserLineHorizontal, switchedPreviewDID(), 1.0f); }, true},
        {"a set no output shows",
         [&] {
             setPrefs(kPIDSafeTitleOn, previewDID(1, 0), true);
             setPrefs(kPIDSafeAreaTop, previewDID(1, 0), 1.0f);
         },
         false},
        {"the aspect's ranges",
         [&] { mProfile->setAspectRatio(false, static_cast<eAspectRatioChange>(0)); }, true},
        {"the set no output showed, now shown",
         [&] { setOutput(kSource, kPIDOutputSource, static_cast<unsigned short>(712)); }, true},
        {"an aux bus: no overlay",
         [&] { setOutput(kSource, kPIDOutputOrigin, short(CMappedOutput::kOriginAuxBus)); }, true},
        {"a source again",
         [&] { setOutput(kSource, kPIDOutputOrigin, short(CMappedOutput::kOriginSource)); }, true},
        {"another suite: no overlay", [&] { setOutput(kSource, kPIDOutputOriginSuite, short(1)); },
         true},
        {"the output gone",
         [&] {
             // Leaves the list before the output is destroyed, so that the next field can't reach
             // a dead pointer. The output removed is kSwitched, the last one made.
             mRes->outputs.pop_back();
             mOutputs.pop_back();
         },
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<uint16_t> before = words();
        row.change();
        field();
        const std::vector<uint16_t> kept = words();
        EXPECT_EQ(kept != before, row.seen);
        // Without keeping, the field reads every output afresh, and its words are the reference
        // for the kept ones: equal words show that the kept field missed no change.
        mCalc->setMEPassKept(false);
        field();
        EXPECT_EQ(mRes->reads, all);
        const std::vector<uint16_t> full = words();
        for (size_t i = 0; i < full.size(); ++i)
            EXPECT_EQ(full[i], kept[i]) << "output " << i / 7 + 1 << " row " << i % 7;
        // Back to keeping: one field settles the state, then a change mark that touches no overlay
        // value must lead to no read. The next row starts from here.
        mCalc->setMEPassKept(true);
        field();
        CFrameChangeFlags::markAll();
        field();
        EXPECT_EQ(mRes->reads, 0);
    }
}

}  // namespace output_safe_title_test
