#include "frame/api/vorquillaHAL/HalCalc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "api/cpi/FrameChangeFlags.h"
#include "features/me/FrFeatureME.h"
#include "features/transition/FrFeaturePartition.h"
#include "features/transition/MainRamp.h"
#include "frame/api/HardwareSupport/FiAuxOutput.h"
#include "frame/api/HardwareSupport/FiScalerAux.h"
#include "frame/api/HardwareSupport/TEPacketizer.h"
#include "frame/api/vorquillaHAL/BkgdVideoServices.h"
#include "frame/api/vorquillaHAL/FakeChassis.h"
#include "frame/api/vorquillaHAL/GainWords.h"
#include "frame/api/vorquillaHAL/HalEfxSend.h"
#include "frame/api/vorquillaHAL/HalImages.h"
#include "frame/api/vorquillaHAL/MainHal.h"
#include "frame/api/vorquillaHAL/MixerServices.h"
#include "frame/api/vorquillaHAL/PGMOutputIF.h"
#include "frame/api/vorquillaHAL/ScalerControl.h"
#include "suites/PhysicalME.h"

namespace hal_calc_test {

namespace {

// The frame's resources as a pass sees them, recorded.
struct FakeResources : CHalCalcResourcesIF {
    CFrFeatureME* me[kNumPhysicalMEIds] = {};
    bool presence[kNumPhysicalMEIds] = {};
    bool hardware[kNumPhysicalMEIds] = {};
    int presenceCalls = 0;
    int pooled = 0;
    bool imageStore = false;

    CFrFeatureME* getLogicalME(ePhysicalMEId m) override { return me[m]; }
    bool setPhysicalMEPresence(ePhysicalMEId m, bool present) override {
        ++presenceCalls;
        presence[m] = present;
        return present;
    }
    void setHardwarePresent(ePhysicalMEId m, bool present) override { hardware[m] = present; }
    void setImageStoreBoardPresence(int, bool present) override { imageStore = present; }
    void allocatePooledResources() override { ++pooled; }
    const char* getPhysicalMEName(ePhysicalMEId m) override {
        return CPhysicalME::getPhysicalMEIdStr(m);
    }
};

struct Calc {
    FakeResources* res = new FakeResources();
    CHalCalc calc{std::unique_ptr<CHalCalcResourcesIF>(res), nullptr};
};

VidSyncStatus_tag status(uint16_t code) {
    VidSyncStatus_tag s{};
    CVideoReference().videoStatusInit(s, code);
    return s;
}

std::string pass(CHalCalc& calc) {
    testing::internal::CaptureStdout();
    calc.halCalcEveryField();
    return testing::internal::GetCapturedStdout();
}

class HalCalcBoards : public testing::Test {
protected:
    void SetUp() override {
        // The controller's HAD reports itself when first found.
        testing::internal::CaptureStdout();
        ControllerBoardMiscStatus::boardIsPresentInSlot(2);
        testing::internal::GetCapturedStdout();
    }
    // A first board pass makes the transform-engine layer, which finds the
    // channel blocks of whatever images the process holds then.
    CTEPacketizer::ScopedFreshState mPacketizer;
    FakeChassis mChassis;
};

TEST_F(HalCalcBoards, MEBoardArrivalAndLossAreToldOnce) {
    Calc c;
    EXPECT_EQ(c.res->presenceCalls, kNumPhysicalMEIds);  // all absent at construction
    EXPECT_EQ(pass(c.calc), "");
    mChassis.put(5, 0x30);  // the ME-CT slot
    EXPECT_EQ(pass(c.calc), " + ME-CT has ME board configured\n");
    EXPECT_TRUE(c.res->presence[kPhysicalMEId_ME91]);
    EXPECT_TRUE(c.res->hardware[kPhysicalMEId_ME91]);
    EXPECT_EQ(c.calc.getBoardState(kPhysicalMEId_ME91), CHalCalc::kMEBoard);
    EXPECT_EQ(pass(c.calc), "");
    mChassis.take(5);
    EXPECT_EQ(pass(c.calc), " - ME-CT lost ME board (not configured)\n");
    EXPECT_FALSE(c.res->presence[kPhysicalMEId_ME91]);
    EXPECT_FALSE(c.res->hardware[kPhysicalMEId_ME91]);
    EXPECT_EQ(pass(c.calc), "");

    // One slot holds two physical M/Es; another board id is not an M/E.
    mChassis.put(1, 0x30);
    mChassis.put(2, 0x18);
    EXPECT_EQ(pass(c.calc), " + ME-A1 has ME board configured\n + ME-A2 has ME board configured\n");
}

TEST_F(HalCalcBoards, ImageStoreBoardPresence) {
    Calc c;
    mChassis.put(24, 0x50);
    EXPECT_EQ(pass(c.calc), " +  ImageStore board configured\n");
    EXPECT_TRUE(c.res->imageStore);
    mChassis.take(24);
    EXPECT_EQ(pass(c.calc), " -  Lost ImageStore board (not configured)\n");
    EXPECT_FALSE(c.res->imageStore);

    // The board is read once a pass, by the first M/E whose tracking runs:
    // with the first M/E paused the next one reads it, in the same pass.
    CFrFeatureME full(kFullME);
    full.setTransitionPause(1000);
    c.res->me[kPhysicalMEId_MEA1] = &full;
    mChassis.put(24, 0x50);
    EXPECT_EQ(pass(c.calc), " +  ImageStore board configured\n");
    EXPECT_TRUE(c.res->imageStore);
    EXPECT_EQ(pass(c.calc), "");
    mChassis.take(24);
    EXPECT_EQ(pass(c.calc), " -  Lost ImageStore board (not configured)\n");
    EXPECT_FALSE(c.res->imageStore);
    c.res->me[kPhysicalMEId_MEA1] = nullptr;
}

TEST_F(HalCalcBoards, APausedTransitionHoldsTheSlotUnlessExternal) {
    Calc c;
    CFrFeatureME full(kFullME);
    CFrFeatureME edpm(kEDPM);
    full.setTransitionPause(1000);
    edpm.setTransitionPause(1000);
    c.res->me[kPhysicalMEId_MEA1] = &full;
    c.res->me[kPhysicalMEId_MEB1] = &edpm;
    mChassis.put(1, 0x30);
    mChassis.put(2, 0x30);
    // ME-A1 is paused: its tracking waits; ME-A2 and the external ME-B1 go on.
    EXPECT_EQ(pass(c.calc),
              " + ME-A2 has ME board configured\n + ME-B1 has ME board configured\n"
              " + ME-B2 has ME board configured\n");
    full.setTransitionPause(0);
    EXPECT_EQ(pass(c.calc), " + ME-A1 has ME board configured\n");
}

TEST(HalCalc, PooledResourcesOnTheFirstPassOnly) {
    Calc c;
    c.calc.halCalcEveryField();
    c.calc.halCalcEveryField();
    c.calc.halCalcEveryField();
    EXPECT_EQ(c.res->pooled, 1);
}

TEST(HalCalc, ColorimetryFollowsTheReferenceFamily) {
    Calc c;
    struct Step {
        uint16_t code;
        bool sd;
    };
    // 720 at first: HD; 1080 stays; 625 SD; 525 stays; 720 HD; 1080 to 720 stays.
    const Step steps[] = {{0x400, false}, {0x086, true},  {0x083, true},
                          {0x4A1, false}, {0x400, false}, {0x4A1, false}};
    for (const Step& s : steps) {
        c.calc.setVideoReference(status(s.code));
        EXPECT_EQ(c.calc.usesSDColorimetry(), s.sd) << s.code;
        c.calc.halCalcEveryField();
        EXPECT_EQ(dynamic_cast<CBt601Matte*>(&c.calc.getMatte1()) != nullptr, s.sd);
        EXPECT_EQ(c.calc.getVideoReference().lineRateCode, s.code);
    }
}

// A new reference arrives on its own thread while passes run and convert
// the scratch mattes: no pass may read a matte that went away.
TEST(HalCalc, ReferenceSwitchUnderThePass) {
    Calc c;
    std::atomic<bool> done{false};
    std::thread switcher([&] {
        for (int i = 0; i < 2000; ++i)
            c.calc.setVideoReference(status(i % 2 ? 0x086 : 0x400));
        done = true;
    });
    unsigned long sum = 0;
    int passes = 0;
    while (!done || passes < 10) {
        c.calc.halCalcEveryField();
        unsigned short y, cb, cr;
        c.calc.getMatte1().setMatte(180.0f, 1.0f, 1.0f, kMatteLimitDecRgb);
        ASSERT_TRUE(c.calc.getMatte1().getMatteComponents(y, cb, cr));
        ASSERT_TRUE(c.calc.getMatte2().getMatteComponents(y, cb, cr));
        sum += y;
        ++passes;
    }
    switcher.join();
    EXPECT_GT(sum, 0u);
}

TEST(HalCalc, InternalScalerFormat) {
    Calc c;
    struct Case {
        uint16_t code;
        int format;
    };
    const Case cases[] = {{0x083, 1}, {0x086, 3}, {0x4A1, 5}, {0x400, 6}, {0x4A4, 7}, {0x720, 8}};
    for (const Case& k : cases) {
        c.calc.setVideoReference(status(k.code));
        EXPECT_EQ(c.calc.getInternalScalerFormat(static_cast<SuiteIDType>(0)), k.format) << k.code;
    }
    EXPECT_EQ(CHalCalc::tranlasteToTallyBoard(kPhysicalMEId_ME91), 0);
    EXPECT_EQ(CHalCalc::tranlasteToTallyBoard(kPhysicalMEId_MEC2), 3);
    EXPECT_EQ(CHalCalc::tranlasteToTallyBoard(kPhysicalMEId_MED1), 4);
}

}  // namespace

namespace {

struct FakeOutput : CPGMOutputIF {
    int background = 0;
    int ramp = 0;
    bool pvwTrans = false;
    int hcBackground(int) const override { return background; }
    int hcUseRamp() const override { return ramp; }
    bool hcIsPvwTransOn() const override { return pvwTrans; }
};

struct FakeME : CFrFeatureME {
    explicit FakeME(eMEincarnation inc = kFullME)
        : CFrFeatureME(inc),
          partitions{CFrFeaturePartition(&ramps[0]), CFrFeaturePartition(&ramps[1])} {
        for (CMainRamp& r : ramps)
            r.selectBackground(false);
    }
    FakeOutput outputs[4];
    CMainRamp ramps[2];
    CFrFeaturePartition partitions[2];
    unsigned short second = 1;
    CPGMOutputIF* getPGMOutputIF(eMEPGMOutputType n) override { return &outputs[n]; }
    CFrFeaturePartition* hcGetPartition(unsigned short p) override { return &partitions[p]; }
    unsigned short get2ndPvwSource() const override { return second; }
};

std::vector<int> selectors(FakeME& me) {
    eMEBusSelector s[CHalCalc::kNumAncDataOutputs];
    int n = CHalCalc::ancDataSelectors(me, s);
    return std::vector<int>(s, s + n);
}

TEST(HalCalc, AncillaryDataFollowsTheBuses) {
    FakeME me;
    EXPECT_EQ(selectors(me), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0}));
    me.outputs[1].background = 6;  // names no bus
    me.outputs[2].ramp = 1;
    me.ramps[0].selectBackground(true);
    EXPECT_EQ(selectors(me), (std::vector<int>{0, 6, 2, 0, 1, 1, 1, 1}));
    // The second preview follows output 2 on ramp 1; partition 1 active.
    me.second = 2;
    me.ramps[1].selectBackground(true);
    EXPECT_EQ(selectors(me), (std::vector<int>{0, 6, 2, 0, 1, 1, 3, 3}));
    // Its preview transition clears both background states.
    me.outputs[2].pvwTrans = true;
    EXPECT_EQ(selectors(me), (std::vector<int>{0, 6, 2, 0, 1, 1, 2, 2}));
    me.outputs[0].pvwTrans = true;
    EXPECT_EQ(selectors(me), (std::vector<int>{0, 6, 2, 0, 0, 0, 2, 2}));

    FakeME edpm(kEDPM);
    edpm.outputs[3].ramp = 1;
    EXPECT_EQ(selectors(edpm), (std::vector<int>{0, 0, 0, 2}));
}

}  // namespace

namespace {

// The frame-wide steps of a pass, in their order.
struct OrderResources : CHalCalcResourcesIF {
    std::vector<std::string> calls;
    void MEFeatureFieldCalc() override { calls.push_back("ME"); }
    void TEFeatureFieldCalc(int n) override { calls.push_back("TE" + std::to_string(n)); }
    void TEManagerHalCalc() override { calls.push_back("TEManager"); }
    void AuxBusFieldCalc() override { calls.push_back("Aux"); }
    void checkMEReentries(bool, bool) override { calls.push_back("Reentries"); }
    void allocatePooledResources() override { calls.push_back("Pooled"); }
};

TEST(HalCalc, APassRunsTheFeatureCalculationsInOrder) {
    OrderResources* res = new OrderResources();
    CHalCalc calc(std::unique_ptr<CHalCalcResourcesIF>(res), nullptr);
    calc.halCalcEveryField();
    calc.halCalcEveryField();
    const std::vector<std::string> one = {"ME", "TE0", "TEManager", "TE1", "Aux", "Reentries"};
    std::vector<std::string> expected = one;
    expected.push_back("Pooled");
    expected.insert(expected.end(), one.begin(), one.end());
    EXPECT_EQ(res->calls, expected);
}

}  // namespace

namespace {

TEST(HalCalc, FrameRateFromTheHalEachPassAndFromANewReference) {
    struct RateHal : cHal {
        RateHal() : cHal(kHalRef625) {}
    } hal;
    CHalCalc calc(nullptr, &hal);
    EXPECT_EQ(calc.getFrameRate(), kFrameRate50);
    calc.setVideoReference(status(0x4D4));  // 1080sF 24: segment rate 48
    EXPECT_EQ(calc.getFrameRate(), kFrameRate48);
    hal.setFrameRate(kFrameRate60);
    calc.halCalcEveryField();
    EXPECT_EQ(calc.getFrameRate(), kFrameRate60);
}

}  // namespace

namespace {

struct XptResources : CHalCalcResourcesIF {
    bool changed = false;
    int configured = 0;
    bool getAndClearOutputMapChanged() override {
        bool was = changed;
        changed = false;
        return was;
    }
    void configureXptMap() override { ++configured; }
    unsigned short getReferenceInputNumber() override { return 17; }
    unsigned short getAnalyzerSourceInputNumber() override { return 23; }
    unsigned short getInputBNCMappedToOutputBNC(unsigned short d) override { return d + 1000; }
};

TEST(HalCalc, OutputCrosspointsFollowTheMapButTwo) {
    XptResources* res = new XptResources();
    CHalCalc calc(std::unique_ptr<CHalCalcResourcesIF>(res), nullptr);
    EXPECT_EQ(res->configured, 1);  // at construction
    EXPECT_EQ(calc.outputMapInput(1), 1001);
    EXPECT_EQ(calc.outputMapInput(262), 1262);
    EXPECT_EQ(calc.outputMapInput(CHalCalc::kRefInputDestination), 17);
    EXPECT_EQ(calc.outputMapInput(CHalCalc::kAnalyzerDestination), 23);
    EXPECT_EQ(calc.outputMapInput(288), 1288);
    calc.halCalcEveryField();
    EXPECT_EQ(res->configured, 1);
    res->changed = true;
    calc.halCalcEveryField();
    calc.halCalcEveryField();
    EXPECT_EQ(res->configured, 2);
}

}  // namespace

}  // namespace hal_calc_test

namespace hal_calc_test {

namespace {

// Outputs whose adjustment a test sets; the others have none.
struct OutputResources : FakeResources {
    std::map<unsigned short, HalKeyerVideoProc> adjust;
    int adjustReads = 0;
    // As the frame's aux buses: the last answer kept, and given again as
    // standing where the caller holds it and it is the same.
    bool keeps = false;
    std::map<unsigned short, HalKeyerVideoProc> given;
    int heldAsks = 0, stoodAnswers = 0;
    bool outputVideoAdjust(unsigned short o, HalKeyerVideoProc& v, bool& stands) override {
        const bool held = stands;
        stands = false;
        heldAsks += held ? 1 : 0;
        HalKeyerVideoProc fresh = v;
        if (!read(o, fresh)) {
            given.erase(o);
            return false;
        }
        const auto last = given.find(o);
        if (keeps && held && last != given.end() &&
            std::memcmp(&last->second, &fresh, sizeof fresh) == 0) {
            stands = true;
            ++stoodAnswers;
            return true;
        }
        std::memcpy(&v, &fresh, sizeof v);
        given[o] = fresh;
        return true;
    }
    bool read(unsigned short o, HalKeyerVideoProc& v) {
        ++adjustReads;
        const auto it = adjust.find(o);
        if (it == adjust.end())
            return false;
        // What the frame's reading fills.
        const HalKeyerVideoProc& a = it->second;
        v.enable = a.enable;
        v.lumaGain = a.lumaGain;
        v.lumaOffset = a.lumaOffset;
        v.cbGain = a.cbGain;
        v.cbOffset = a.cbOffset;
        v.crGain = a.crGain;
        v.crOffset = a.crOffset;
        v.pseudoColor = a.pseudoColor;
        for (int ch = 0; ch < 3; ++ch) {
            v.rgbEnable[ch] = a.rgbEnable[ch];
            v.rgbGain[ch] = a.rgbGain[ch];
            v.rgbLift[ch] = a.rgbLift[ch];
            v.rgbGamma[ch] = a.rgbGamma[ch];
        }
        return true;
    }
    std::map<unsigned short, CBusServices::SafeTitleParams> titles;
    int titleReads = 0;
    bool outputSafeTitle(unsigned short o, CBusServices::SafeTitleParams& t) override {
        ++titleReads;
        const auto it = titles.find(o);
        if (it == titles.end())
            return false;
        // What the frame's reading fills.
        const CBusServices::SafeTitleParams& a = it->second;
        t.safeTitleOn = a.safeTitleOn;
        t.centerCrossOn = a.centerCrossOn;
        t.safe4x3TitleOn = a.safe4x3TitleOn;
        t.centerCrossH = a.centerCrossH;
        t.centerCrossV = a.centerCrossV;
        t.safeAreaLeft = a.safeAreaLeft;
        t.safeAreaRight = a.safeAreaRight;
        t.safeAreaTop = a.safeAreaTop;
        t.safeAreaBottom = a.safeAreaBottom;
        return true;
    }
};

void makeOutputImages() {
    testing::internal::CaptureStdout();
    for (int b = 0; b < 4; ++b)
        for (int fpga = 1; fpga <= 2; ++fpga)
            if (!CFPGA_IOServices::imageGet(CFiAuxOutput::imageName(b, fpga)))
                CFiAuxOutput::createImage(b, fpga);
    for (int b = 0; b < 8; ++b)
        if (!CFPGA_IOServices::imageGet(("ScalerAuxIO_" + std::to_string(b)).c_str()))
            CFiScalerAux::createImage(b);
    testing::internal::GetCapturedStdout();
}

// A board put in: its scaler FPGA takes its default image (words zeroed).
void putScalerBoardIn(unsigned short output) {
    int board = 0, channel = 0;
    ASSERT_TRUE(CFiScalerAux::getAuxSelectors(output, board, channel));
    std::vector<uint16_t> registers(0x800, 0);
    CFiScalerAux::instance(board)->open(registers.data());
    CFiScalerAux::instance(board)->setDefaults();
    CFiScalerAux::instance(board)->close();
}

}  // namespace

// An output whose adjustment reads as the field before keeps its words; a
// change of any value the words are made from, of the adjustment's
// presence, of its scaler's mode or of the reference writes them again.
TEST(HalCalc, AnUnchangedOutputKeepsItsWordsAndEveryChangeWritesThem) {
    makeOutputImages();
    auto* res = new OutputResources();
    CHalCalc calc(std::unique_ptr<CHalCalcResourcesIF>(res), nullptr);
    CBusServices& bus = calc.busServices();
    using B = CBusServices;
    const int all = B::kNumOutputs;
    struct Case {
        const char* name;
        unsigned short output;
        std::function<void(HalKeyerVideoProc&)> change;
        unsigned row;
        uint16_t word;
    };
    const auto rgbGain = static_cast<uint16_t>(halwords::colorControl(1.5f, 0, 0).gainTerm);
    const std::vector<Case> cases = {
        {"luma gain", 3, [](HalKeyerVideoProc& v) { v.lumaGain = 1.25f; }, B::kRowYCbCrGain, 1280},
        {"processing off", 3, [](HalKeyerVideoProc& v) { v.enable = false; }, B::kRowYCbCrGain,
         1024},
        {"a corrector channel", 70,
         [](HalKeyerVideoProc& v) {
             v.rgbEnable[1] = true;
             v.rgbGain[1] = 1.5f;
         },
         B::kRowGain + 1, rgbGain},
        {"the corrector's bypass", 70, [](HalKeyerVideoProc& v) { v.rgbEnable[1] = false; },
         B::kRowRGBControl, 0x8},
    };
    for (unsigned short o : {3, 70}) {
        HalKeyerVideoProc& v = res->adjust[o];
        v.enable = true;
        v.lumaGain = 1.5f;
        v.rgbEnable[1] = false;
    }
    pass(calc);
    pass(calc);
    EXPECT_EQ(calc.outputsKept(), all);
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        const uint16_t before = bus.reg(t.output, t.row);
        t.change(res->adjust[t.output]);
        pass(calc);
        EXPECT_EQ(calc.outputsKept(), all - 1);
        EXPECT_NE(bus.reg(t.output, t.row), before);
        EXPECT_EQ(bus.reg(t.output, t.row) & (t.row == B::kRowRGBControl ? 0x8 : 0xFFFF), t.word);
        pass(calc);
        EXPECT_EQ(calc.outputsKept(), all);
    }
    // The adjustment gone: processing off and the corrector bypassed.
    res->adjust[3].lumaGain = 1.5f;
    res->adjust[3].enable = true;
    pass(calc);
    EXPECT_EQ(bus.reg(3, B::kRowYCbCrGain), 1536);
    res->adjust.erase(3);
    pass(calc);
    EXPECT_EQ(calc.outputsKept(), all - 1);
    EXPECT_EQ(bus.reg(3, B::kRowYCbCrGain), 1024);
    EXPECT_EQ(bus.reg(3, B::kRowRGBControl) & 0x8, 0x8);
    // A scaler in another mode writes its other column.
    bus.updateScalerMode(70 - B::kFirstScalerOutput, kScalerModeSetDef);
    pass(calc);
    EXPECT_EQ(calc.outputsKept(), all - 1);
    EXPECT_EQ(bus.reg(70, B::kRowYCbCrGain), 1536);
    bus.updateScalerMode(70 - B::kFirstScalerOutput, kScalerModeDirect);
    pass(calc);
    // A new reference writes every output again.
    pass(calc);
    EXPECT_EQ(calc.outputsKept(), all);
    // So does a default image.
    putScalerBoardIn(70);
    pass(calc);
    EXPECT_EQ(calc.outputsKept(), 0);
    EXPECT_EQ(bus.reg(70, B::kRowYCbCrGain), 1536);
    calc.setVideoReference(status(0x400));
    pass(calc);
    EXPECT_EQ(calc.outputsKept(), 0);
}

// An output whose safe title reads as the field before keeps its words; a
// change of the reading, of its presence, of its scaler's mode or set-def
// format, or of the reference draws them again.
TEST(HalCalc, AnUnchangedSafeTitleKeepsItsWordsAndEveryChangeDrawsThem) {
    makeOutputImages();
    auto* res = new OutputResources();
    CHalCalc calc(std::unique_ptr<CHalCalcResourcesIF>(res), nullptr);
    CBusServices& bus = calc.busServices();
    using B = CBusServices;
    using Params = B::SafeTitleParams;
    const int all = B::kNumOutputs;
    const int scaler = 70 - B::kFirstScalerOutput;
    for (unsigned short o : {3, 70}) {
        Params& t = res->titles[o];
        t.safeTitleOn = true;
        t.safeAreaLeft = -0.5f;
        t.safeAreaRight = 1.0f;
    }
    pass(calc);
    pass(calc);
    EXPECT_EQ(calc.safeTitlesKept(), all);
    EXPECT_EQ(bus.reg(3, B::kRowOverlay), 1);
    struct Case {
        const char* name;
        unsigned short output;
        std::function<void(Params&)> change;
        unsigned row;
    };
    const std::vector<Case> cases = {
        {"safe area", 3, [](Params& t) { t.safeAreaRight = 0.5f; }, B::kRowSafeRight},
        {"centre cross on", 3, [](Params& t) { t.centerCrossOn = true; }, B::kRowOverlay},
        {"4x3 title on", 70, [](Params& t) { t.safe4x3TitleOn = true; }, B::kRowOverlay},
        {"centre cross place", 70, [](Params& t) { t.centerCrossH = 0.25f; }, B::kRowCrossH},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        const uint16_t before = bus.reg(t.output, t.row);
        t.change(res->titles[t.output]);
        pass(calc);
        EXPECT_EQ(calc.safeTitlesKept(), all - 1);
        EXPECT_NE(bus.reg(t.output, t.row), before);
        pass(calc);
        EXPECT_EQ(calc.safeTitlesKept(), all);
    }
    // The reading gone: the overlay off.
    res->titles.erase(3);
    pass(calc);
    EXPECT_EQ(calc.safeTitlesKept(), all - 1);
    EXPECT_EQ(bus.reg(3, B::kRowOverlay), 0);
    // A set-def format counts only in set-def mode, where the words go to
    // the other column scaled by it.
    bus.setSetDefScalerFormat(scaler, kScalerControl720p);
    pass(calc);
    EXPECT_EQ(calc.safeTitlesKept(), all);
    bus.updateScalerMode(scaler, kScalerModeSetDef);
    pass(calc);
    EXPECT_EQ(calc.safeTitlesKept(), all - 1);
    EXPECT_EQ(bus.reg(70, B::kRowSafeRight), 1280);
    bus.setSetDefScalerFormat(scaler, kScalerControl1080i);
    pass(calc);
    EXPECT_EQ(calc.safeTitlesKept(), all - 1);
    EXPECT_EQ(bus.reg(70, B::kRowSafeRight), 1920);
    bus.updateScalerMode(scaler, kScalerModeDirect);
    pass(calc);
    pass(calc);
    EXPECT_EQ(calc.safeTitlesKept(), all);
    // A board put in zeroes its words: every output is drawn again.
    const uint16_t overlay = bus.reg(70, B::kRowOverlay);
    ASSERT_NE(overlay, 0);
    putScalerBoardIn(70);
    EXPECT_EQ(bus.reg(70, B::kRowOverlay), 0);
    pass(calc);
    EXPECT_EQ(calc.safeTitlesKept(), 0);
    EXPECT_EQ(bus.reg(70, B::kRowOverlay), overlay);
    // So does a new reference.
    calc.setVideoReference(status(0x400));
    pass(calc);
    EXPECT_EQ(calc.safeTitlesKept(), 0);
}

// Keeping on (the frame's own calculation), a field with no store since
// the last reads no output's adjustment or safe title: the words stand as
// last made. A store reads them all again; a scaler's mode, a default image
// or a new reference draws what they move without one.
TEST(HalCalc, AFieldWithNoStoreReadsNoOutputAndEveryOtherChangeStillDraws) {
    makeOutputImages();
    auto* res = new OutputResources();
    CHalCalc calc(std::unique_ptr<CHalCalcResourcesIF>(res), nullptr);
    calc.setMEPassKept(true);
    CBusServices& bus = calc.busServices();
    using B = CBusServices;
    const int all = B::kNumOutputs;
    res->adjust[70].enable = true;
    res->adjust[70].lumaGain = 1.5f;
    res->titles[70].safeTitleOn = true;
    res->titles[70].safeAreaRight = 1.0f;
    auto field = [&](bool stored) {
        if (stored)
            CFrameChangeFlags::markAll();
        res->adjustReads = res->titleReads = 0;
        pass(calc);
    };
    field(true);
    field(false);
    EXPECT_EQ(res->adjustReads, 0);
    EXPECT_EQ(res->titleReads, 0);
    EXPECT_EQ(calc.outputsKept(), all);
    EXPECT_EQ(calc.safeTitlesKept(), all);
    EXPECT_EQ(bus.reg(70, B::kRowYCbCrGain), 1536);
    // A reading moves only by a store: the store reads every output.
    res->adjust[70].lumaGain = 1.25f;
    res->titles[70].safeAreaRight = 0.5f;
    const uint16_t right = bus.reg(70, B::kRowSafeRight);
    field(true);
    EXPECT_EQ(res->adjustReads, all);
    EXPECT_EQ(res->titleReads, all);
    EXPECT_EQ(bus.reg(70, B::kRowYCbCrGain), 1280);
    EXPECT_NE(bus.reg(70, B::kRowSafeRight), right);
    // The scaler's mode, no store: that output alone is read and drawn.
    const int scaler = 70 - B::kFirstScalerOutput;
    bus.updateScalerMode(scaler, kScalerModeSetDef);
    field(false);
    EXPECT_EQ(res->adjustReads, 1);
    EXPECT_EQ(res->titleReads, 1);
    EXPECT_EQ(calc.outputsKept(), all - 1);
    bus.updateScalerMode(scaler, kScalerModeDirect);
    field(false);
    field(false);
    EXPECT_EQ(res->adjustReads, 0);
    // A default image and a new reference draw every output.
    putScalerBoardIn(70);
    field(false);
    EXPECT_EQ(calc.outputsKept(), 0);
    EXPECT_EQ(calc.safeTitlesKept(), 0);
    EXPECT_EQ(bus.reg(70, B::kRowYCbCrGain), 1280);
    calc.setVideoReference(status(0x400));
    field(false);
    EXPECT_EQ(calc.outputsKept(), 0);
    // Off, every output is read every field.
    calc.setMEPassKept(false);
    field(false);
    EXPECT_EQ(res->adjustReads, all);
    EXPECT_EQ(res->titleReads, all);
}

// A reading the frame keeps is answered as standing, neither copied nor
// compared: the words it made stand, and every word that must be made again
// (a default image, a scaler's mode) is made from it. An answer after none,
// or with keeping off, is always a reading.
TEST(HalCalc, AStandingOutputReadingKeepsItsWordsAndMakesThoseThatMustBeMadeAgain) {
    makeOutputImages();
    auto* res = new OutputResources();
    res->keeps = true;
    CHalCalc calc(std::unique_ptr<CHalCalcResourcesIF>(res), nullptr);
    calc.setMEPassKept(true);
    CBusServices& bus = calc.busServices();
    using B = CBusServices;
    const int all = B::kNumOutputs;
    for (unsigned short o : {3, 70}) {
        res->adjust[o].enable = true;
        res->adjust[o].lumaGain = 1.5f;
    }
    auto field = [&] {
        CFrameChangeFlags::markAll();
        res->stoodAnswers = 0;
        pass(calc);
    };
    field();
    EXPECT_EQ(res->stoodAnswers, 0);
    field();
    EXPECT_EQ(res->stoodAnswers, 2);
    EXPECT_EQ(calc.outputsKept(), all);
    EXPECT_EQ(bus.reg(70, B::kRowYCbCrGain), 1536);

    res->adjust[70].lumaGain = 1.25f;
    field();
    EXPECT_EQ(res->stoodAnswers, 1);
    EXPECT_EQ(calc.outputsKept(), all - 1);
    EXPECT_EQ(bus.reg(70, B::kRowYCbCrGain), 1280);
    EXPECT_EQ(bus.reg(3, B::kRowYCbCrGain), 1536);

    // The board's default image zeroed the words: made again from the
    // standing reading.
    putScalerBoardIn(70);
    field();
    EXPECT_EQ(res->stoodAnswers, 2);
    EXPECT_EQ(calc.outputsKept(), 0);
    EXPECT_EQ(bus.reg(70, B::kRowYCbCrGain), 1280);
    const int scaler = 70 - B::kFirstScalerOutput;
    bus.updateScalerMode(scaler, kScalerModeSetDef);
    field();
    EXPECT_EQ(res->stoodAnswers, 2);
    EXPECT_EQ(calc.outputsKept(), all - 1);
    EXPECT_EQ(bus.reg(70, B::kRowYCbCrGain), 1280);
    bus.updateScalerMode(scaler, kScalerModeDirect);
    field();

    // Gone, then back as it was: the answer after none is a reading.
    const HalKeyerVideoProc was = res->adjust[3];
    res->adjust.erase(3);
    field();
    EXPECT_EQ(bus.reg(3, B::kRowYCbCrGain), 1024);
    res->adjust[3] = was;
    field();
    EXPECT_EQ(res->stoodAnswers, 1);
    EXPECT_EQ(bus.reg(3, B::kRowYCbCrGain), 1536);

    // Off, the frame is never let answer as standing.
    calc.setMEPassKept(false);
    res->heldAsks = 0;
    field();
    field();
    EXPECT_EQ(res->heldAsks, 0);
    EXPECT_EQ(res->stoodAnswers, 0);
    EXPECT_EQ(calc.outputsKept(), all);
}

}  // namespace hal_calc_test

namespace hal_calc_test {

namespace {

// An M/E with background A alone, read from the values a test sets.
struct BkgdME : FakeME {
    HalBkgdReading reading;
    bool hasBkgd(unsigned short b) override { return b == 0; }
    bool hcReadBkgd(unsigned short b, HalBkgdReading& r, unsigned long long& take) override {
        take = 0;
        if (b != 0)
            return false;
        r.bus = 0;
        r.allocationNormal = reading.allocationNormal;
        r.vp = reading.vp;
        return true;
    }
};

}  // namespace

// A background whose reading is the field before's keeps its processing and
// correction words; each change of the reading writes them again, and so
// does a new reference.
TEST(HalCalc, AnUnchangedBackgroundKeepsItsWordsAndEveryChangeWritesThem) {
    const ePhysicalMEId slot = static_cast<ePhysicalMEId>(0);
    haltest::makeImagesOnce();
    BkgdME me;
    me.reading.vp.enable = true;
    me.reading.vp.lumaGain = 1.5f;
    Calc c;
    c.res->me[slot] = &me;
    CBkgdVideoServices words(slot, 0);
    ASSERT_NE(words.block().base, nullptr);
    using W = CBkgdVideoServices;
    struct Case {
        const char* name;
        std::function<void(HalBkgdReading&)> change;
        unsigned at;
    };
    const std::vector<Case> cases = {
        {"luma gain", [](HalBkgdReading& r) { r.vp.lumaGain = 1.25f; }, W::kYGain},
        {"processing off", [](HalBkgdReading& r) { r.vp.enable = false; }, W::kYGain},
        {"posterize", [](HalBkgdReading& r) { r.vp.posterize = true; }, W::kPosterizeLevels},
        {"posterize levels", [](HalBkgdReading& r) { r.vp.posterizeLevels = 3.0f; },
         W::kPosterizeLevels},
        {"a corrector channel", [](HalBkgdReading& r) { r.vp.rgbEnable[0] = true; },
         W::kRGBControl},
        {"a channel's gain", [](HalBkgdReading& r) { r.vp.rgbGain[0] = 1.5f; }, W::kRedGain},
        {"hue rotation",
         [](HalBkgdReading& r) {
             r.vp.pseudoColor = true;
             r.vp.hueRotate = 90.0f;
         },
         W::kHueRotate},
        {"its partition taken", [](HalBkgdReading& r) { r.allocationNormal = false; },
         W::kRGBControl},
    };
    pass(c.calc);
    pass(c.calc);
    EXPECT_EQ(c.calc.bkgdsWritten(), 0);
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        const uint32_t before = words.word(t.at);
        t.change(me.reading);
        pass(c.calc);
        EXPECT_EQ(c.calc.bkgdsWritten(), 1);
        EXPECT_NE(words.word(t.at), before);
        pass(c.calc);
        EXPECT_EQ(c.calc.bkgdsWritten(), 0);
    }
    c.calc.setVideoReference(status(0x400));
    pass(c.calc);
    EXPECT_EQ(c.calc.bkgdsWritten(), 1);
}

}  // namespace hal_calc_test

namespace hal_calc_test {

namespace {

// Background A sent through a channel, with a second preview source and a
// viewer mode the test sets.
struct SendME : BkgdME {
    bool hcReadBkgd(unsigned short b, HalBkgdReading& r, unsigned long long& take) override {
        if (!BkgdME::hcReadBkgd(b, r, take))
            return false;
        r.send.logicalME = 0;
        r.send.transformed = true;
        r.send.channel = 3;
        return true;
    }
};

// Passes until the sends have returned and two in a row kept everything:
// how many the last left out.
int settled(CHalCalc& calc) {
    for (int i = 0; i < 8; ++i)
        pass(calc);
    return calc.mePassesKept();
}

struct ViewerResources : FakeResources {
    int viewerMode = 1;
    bool meViewerMode(ePhysicalMEId, int& mode) override {
        mode = viewerMode;
        return true;
    }
};

}  // namespace

// An M/E whose full passes keep every part comes to rest and its pass is
// left out; each input the pass compares, the frame-wide flag and its send
// bookkeeping moved from outside bring one full pass back. Off, the switch
// runs every pass in full.
TEST(HalCalc, AnMEAtRestIsLeftOutUntilWhatItReadsMoves) {
    const ePhysicalMEId slot = static_cast<ePhysicalMEId>(0);
    haltest::makeImagesOnce();
    SendME me;
    me.reading.vp.enable = true;
    auto* res = new ViewerResources();
    res->me[slot] = &me;
    CHalCalc calc(std::unique_ptr<CHalCalcResourcesIF>(res), nullptr);
    calc.setMEPassKept(true);
    auto settle = [&] { return settled(calc); };
    ASSERT_EQ(settle(), 1);
    struct Case {
        const char* name;
        std::function<void()> apply;
    };
    const bool delay = CHalEfxSendCalc::mDebugEfxSendDelayEnabled;
    const std::vector<Case> cases = {
        {"a store that changed a value", [] { CFrameChangeFlags::markAll(); }},
        {"the reference", [&] { calc.setVideoReference(calc.getVideoReference()); }},
        {"the send made again",
         [&] { calc.halCalcEfxSendReTrigger(slot, static_cast<BkgdIDType>(0)); }},
        {"the send delay switch",
         [] {
             CHalEfxSendCalc::mDebugEfxSendDelayEnabled =
                 !CHalEfxSendCalc::mDebugEfxSendDelayEnabled;
         }},
        {"the second preview source", [&] { me.second = 2; }},
        {"the viewer mode", [&] { res->viewerMode = 2; }},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        t.apply();
        pass(calc);
        EXPECT_EQ(calc.mePassesKept(), 0);
        EXPECT_EQ(settle(), 1);
    }
    CHalEfxSendCalc::mDebugEfxSendDelayEnabled = delay;
    calc.setMEPassKept(false);
    EXPECT_EQ(settle(), 0);
}

}  // namespace hal_calc_test

namespace hal_calc_test {

namespace {

// The send M/E with a transition state the test sets and a count of steps
// left out that moves each pass while the step is left out.
struct SteppedME : SendME {
    float ramp = 0.25f;
    bool stepLeftOut = true;
    uint64_t leftOut = 0;
    int reads = 0;
    bool hcTransitionState(HalTransitionState& t) override {
        ++reads;
        t = HalTransitionState();
        t.ramps[0].ramp = ramp;
        return true;
    }
    uint32_t readingMoves = 0;
    uint64_t hcTransitionStepsLeftOut(const void*& counter, uint32_t& moves) override {
        counter = this;
        moves = readingMoves;
        if (stepLeftOut)
            ++leftOut;
        return leftOut;
    }
};

// Ancillary data on, so the selectors reach the mixer's words.
struct AncDataOptions : CHalSystemOptionsIF {
    unsigned short hcGetVideoSettingsAspectRatioVal() const override { return 0; }
    short hcGetMatteGenLimitVal() const override { return 0; }
    bool hcGetVideoSettingsAncDataOnVal() const override { return true; }
};

struct AncDataResources : ViewerResources {
    AncDataOptions options;
    CHalSystemOptionsIF* getSystemOptions() override { return &options; }
};

}  // namespace

// An M/E at rest whose step was left out takes its transition state from
// the last reading; a step that ran, a store that changed a value, or a
// count the reading follows moved without a store has it read again, and a
// state read that moved brings the full pass back. The ancillary data
// selectors are written again with a store.
TEST(HalCalc, ATransitionStateIsReadAgainOnlyAfterAStepRanOrAStore) {
    const ePhysicalMEId slot = static_cast<ePhysicalMEId>(0);
    haltest::makeImagesOnce();
    SteppedME me;
    me.reading.vp.enable = true;
    auto* res = new AncDataResources();
    res->me[slot] = &me;
    CHalCalc calc(std::unique_ptr<CHalCalcResourcesIF>(res), nullptr);
    calc.setMEPassKept(true);
    auto settle = [&] { return settled(calc); };
    ASSERT_EQ(settle(), 1);
    // At rest, the step left out: no reading.
    int reads = me.reads;
    unsigned long long kept = calc.transitionStatesKeptTotal();
    pass(calc);
    EXPECT_EQ(me.reads, reads);
    EXPECT_EQ(calc.transitionStatesKeptTotal(), kept + 1);
    EXPECT_EQ(calc.mePassesKept(), 1);
    struct Case {
        const char* name;
        std::function<void()> apply;
    };
    const std::vector<Case> cases = {
        {"a step that ran", [&] { me.stepLeftOut = false; }},
        {"a store that changed a value", [] { CFrameChangeFlags::markAll(); }},
        {"a count the reading follows, moved without a store", [&] { ++me.readingMoves; }},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        t.apply();
        me.ramp += 0.125f;
        reads = me.reads;
        pass(calc);
        me.stepLeftOut = true;
        EXPECT_EQ(me.reads, reads + 1);
        EXPECT_EQ(calc.mePassesKept(), 0);
        EXPECT_EQ(settle(), 1);
    }
    // The ancillary data selectors stand with the state: a partition's
    // background element is a parameter, whose store marks.
    const CImageWords& mixer = calc.mixer(slot)->mixerImage();
    const uint32_t anc = mixer.get32(CMixerServices::kAncData[0]);
    me.ramps[0].selectBackground(true);
    CFrameChangeFlags::markAll();
    pass(calc);
    EXPECT_NE(mixer.get32(CMixerServices::kAncData[0]), anc);
    EXPECT_EQ(settle(), 1);
    // Off, every pass reads it.
    calc.setMEPassKept(false);
    reads = me.reads;
    kept = calc.transitionStatesKeptTotal();
    EXPECT_EQ(settle(), 0);
    EXPECT_EQ(me.reads, reads + 8);
    EXPECT_EQ(calc.transitionStatesKeptTotal(), kept);
}

}  // namespace hal_calc_test
