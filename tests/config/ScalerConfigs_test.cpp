// The scaler configurations: the output (SetDef) and input (MatchDef)
// derivations of the scaler control from line rate, format and aspect, the
// crop ranges and their normalised edges, the panel set rules, the binding
// of a MatchDef feature, and the sections in the system configuration file.
#include <gtest/gtest.h>

#include <string>

#include "api/cpi/ObjMap.h"
#include "config/ConfigTestSupport.h"
#include "config/FakeScalerVideo.h"
#include "config/MatchDefSrc.h"
#include "config/SetDefScaler.h"
#include "config/SystemConfig.h"
#include "frame/api/vorquillaBoards/FiSyncGen.h"
#include "frame/api/vorquillaBoards/SyncGenServicesVorquilla.h"
#include "panellink/CPISetData.h"

namespace scaler_configs_test {

namespace {

// Sends one panel set through the object map, which finds the scaler by the device and parameter
// in the message, and returns the result stored in that message. T has to be the parameter's own
// type, which is why callers cast enumerators to short.
template <class T>
short set(ObjMap& map, CDeviceID did, unsigned short pid, T v, eCpl2SetType type = kCpl2Absolute) {
    CPISetData d(static_cast<PIDType>(pid), did.getID(), type, true);
    d.setVal(v);
    map.setParamValue(d);
    return d.getSetResult();
}

// Drives one output scaler by way of the map, as a panel does. The members are built in the order
// of their declaration, so the map and the video exist before the scaler that is built on them,
// and they outlive it.
class SetDefScalerTest : public testing::Test {
protected:
    SetDefScalerTest() : mScaler(did(), &mMap, mVideo) {}
    // Static, because the constructor calls it while the scaler is still being built.
    static CDeviceID did() { return CDeviceID(static_cast<eSetDefConfig>(4)); }
    template <class T>
    void set(unsigned short pid, T v, eCpl2SetType type = kCpl2Absolute) {
        // The qualified name is needed: within the class, set alone finds this member template and
        // hides the function of the namespace.
        scaler_configs_test::set(mMap, did(), pid, v, type);
    }

    ObjMap mMap;
    FakeScalerVideo mVideo;
    CSetDefScaler mScaler;
};

TEST_F(SetDefScalerTest, AFreshScalerCropsNothingUntilItsFirstDerivation) {
    // The values before any set or detected input has caused a derivation. An edge of 1.0 means
    // nothing is cropped on that side.
    EXPECT_EQ(mScaler.getScalerControl(), kScalerControl720p);
    EXPECT_EQ(mScaler.getLineRate(), kScalerLineRate720p);
    EXPECT_EQ(mScaler.getOutBNC(), 69);
    EXPECT_FALSE(mScaler.isCropRange2());
    for (float edge : {mScaler.getCropTop(), mScaler.getCropLeft(), mScaler.getCropRight(),
                       mScaler.getCropBottom()})
        EXPECT_FLOAT_EQ(edge, 1.0f);
    set(kPIDScalerLineRate, short(kScalerLineRateNoVideo));
    // Without video the control goes off, whatever it was before.
    EXPECT_EQ(mScaler.getScalerControl(), kScalerControlOff);
    EXPECT_EQ(std::string(CSetDefScaler::getSetDefConfigStr(0)), "kSetDefConfig1");
    // Index 32 is the name for all configurations together and the last valid one. From 33 on the
    // lookup answers with a placeholder instead of reading past its names.
    EXPECT_EQ(std::string(CSetDefScaler::getSetDefConfigStr(32)), "kSetDefConfigAll");
    EXPECT_EQ(std::string(CSetDefScaler::getSetDefConfigStr(33)), "???");
}

// Line rate x detected input x format x frame rate: the corrected format,
// the input's aspect and the control.
TEST_F(SetDefScalerTest, TheDerivationTable) {
    // One row: three inputs and the frame rate, then the format as corrected, whether the input is
    // taken as 16:9, and the resulting control.
    struct Case {
        eScalerControl input;
        eScalerLineRate rate;
        eScalerFormat format;
        bool fifty;
        eScalerFormat wantFormat;
        bool wantInput16x9;
        eScalerControl wantControl;
    };
    // A row to trace: a 4:3 525 input into 720p with letter box. A narrow picture in a wide output
    // needs bars at the sides, so the format is corrected to pillar box, the input stays 4:3 and
    // the control follows the output's line rate. The input never decides the control in these
    // rows; the output rate does, with the frame rate choosing between 525 and 625 for the SD
    // rates.
    const Case cases[] = {
        // A 4:3 picture into an HD output: letter box becomes pillar box.
        {kScalerControl525_4x3, kScalerLineRate720p, kScalerFormatLetter, false,
         kScalerFormatPillar, false, kScalerControl720p},
        {kScalerControl625_4x3, kScalerLineRate1080i, kScalerFormatHCenterCut, true,
         kScalerFormatPillar, false, kScalerControl1080i},
        // A 16:9 picture into an SD output: pillar box becomes letter box.
        {kScalerControl525_16x9, kScalerLineRateSDi, kScalerFormatPillar, false,
         kScalerFormatLetter, true, kScalerControl525_4x3},
        {kScalerControl525_16x9, kScalerLineRateSDi, kScalerFormatVCenterCut, true,
         kScalerFormatLetter, true, kScalerControl625_4x3},
        // Same aspect: an SD input may be taken as the other aspect...
        {kScalerControl525_16x9, kScalerLineRate720p, kScalerFormatPillar, false,
         kScalerFormatPillar, false, kScalerControl720p},
        {kScalerControl625_4x3, kScalerLineRateSDi, kScalerFormatLetter, false, kScalerFormatLetter,
         true, kScalerControl525_4x3},
        // ...an HD one may not.
        {kScalerControl1080i, kScalerLineRate720p, kScalerFormatPillar, false,
         kScalerFormatSyncScale, true, kScalerControl720p},
        {kScalerControl1080i, kScalerLineRate1080pA, kScalerFormatLetter, false,
         kScalerFormatSyncScale, true, kScalerControl1080pA},
        {kScalerControl1080i, kScalerLineRateSDi_16x9, kScalerFormatSyncScale, true,
         kScalerFormatSyncScale, true, kScalerControl625_16x9},
        {kScalerControl720p, kScalerLineRate1080pB, kScalerFormatSyncScale, false,
         kScalerFormatSyncScale, true, kScalerControl1080pB},
        {kScalerControl720p, kScalerLineRateNoVideo, kScalerFormatSyncScale, false,
         kScalerFormatSyncScale, true, kScalerControlOff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << scaler::controlName(c.input) << " " << scaler::lineRateName(c.rate) << " "
                     << scaler::formatName(c.format));
        // The frame rate has to be in place before the sets, because a derivation reads it and
        // changing the fake tells the scaler nothing. The rows share one scaler, so each writes
        // all of its inputs and leaves nothing over from the row before.
        mVideo.fifty = c.fifty;
        // Each set derives: the format last, so it is the one corrected.
        mScaler.setInputLineRate(c.input);
        set(kPIDScalerLineRate, short(c.rate));
        set(kPIDSetDefFormat, short(c.format));
        EXPECT_EQ(mScaler.getFormat(), c.wantFormat);
        EXPECT_EQ(mScaler.getInputAspectIs16x9(), c.wantInput16x9);
        EXPECT_EQ(mScaler.getScalerControl(), c.wantControl);
        // An output scaler reports no centre cut in any row, also for the two where a centre cut
        // format was asked for: those were corrected to pillar or letter box.
        EXPECT_EQ(mScaler.getCenterCut(), kCenterCutNone);
        // Range 2 (4:3) exactly when the input is taken as 4:3.
        EXPECT_EQ(mScaler.isCropRange2(), !c.wantInput16x9);
    }
}

TEST_F(SetDefScalerTest, ARangeChangeResetsTheEdgesAndEdgesReadNormalised) {
    set(kPIDSetDefCropLeft, -8.0f);
    set(kPIDSetDefCropTop, 0.0f);
    // An edge is set in raw units and read as a share of its range. In the first range the raw
    // left edge -8 reads 0.5, and a raw 0 reads 0.
    EXPECT_FLOAT_EQ(mScaler.getCropLeft(), 0.5f);
    EXPECT_FLOAT_EQ(mScaler.getCropTop(), 0.0f);
    // A 4:3 input moves the scaler to the second range, where the old raw edges would mean
    // something else. All four edges go back to 1.0, including the right and bottom ones that were
    // not set.
    mScaler.setInputLineRate(kScalerControl525_4x3);
    ASSERT_TRUE(mScaler.isCropRange2());
    for (float edge : {mScaler.getCropTop(), mScaler.getCropLeft(), mScaler.getCropRight(),
                       mScaler.getCropBottom()})
        EXPECT_FLOAT_EQ(edge, 1.0f);
    // The same input again changes nothing.
    set(kPIDSetDefCropLeft, -2.0f);
    mScaler.setInputLineRate(kScalerControl525_4x3);
    // In this range raw -2 already reads 0.5, where the first range needed -8. Had the repeated
    // input counted as a range change, the edge would read 1.0 again.
    EXPECT_FLOAT_EQ(mScaler.getCropLeft(), 0.5f);
}

TEST_F(SetDefScalerTest, OnlyAbsoluteSetsOfItsOwnParametersDerive) {
    set(kPIDSetDefEnable, true, kCpl2Relative);
    // The relative set asks for true and must leave the enable off; the absolute one with the same
    // value then takes effect.
    EXPECT_FALSE(mScaler.getEnable());
    set(kPIDSetDefEnable, true);
    EXPECT_TRUE(mScaler.getEnable());
    CFrameMsg aspect;
    // This operation makes the scaler derive again without any set of its own parameters.
    aspect.setOperationType(kIOCOpSetVideoAspectRatio);
    set(kPIDScalerLineRate, short(kScalerLineRateNoVideo));
    // The frame rate is 50 only while the SDi set derives, and is then switched back behind the
    // scaler's back. The control still reads 625 afterwards, since nothing has derived since.
    mVideo.fifty = true;
    set(kPIDScalerLineRate, short(kScalerLineRateSDi));
    mVideo.fifty = false;
    EXPECT_EQ(mScaler.getScalerControl(), kScalerControl625_4x3);
    // The message makes the scaler look at the frame rate again, and the same line rate now gives
    // 525 instead of 625.
    EXPECT_EQ(mScaler.processMsg(aspect), kIOCSuccess);
    EXPECT_EQ(mScaler.getScalerControl(), kScalerControl525_4x3);
}

// Stands in for the feature that a source is bound to. It counts the calls and keeps the last
// value, so a test can tell a repeated call from no call at all.
struct FakeMatchDef : CMatchDefFeatureIF {
    int overrides = 0;
    bool last = false;
    void setOverride(bool on) override {
        ++overrides;
        last = on;
    }
    void releaseConfig() override {}
};

// The counterpart for an input source. Map and video are declared before the source, so they exist
// when it is built and are still there when it is destroyed.
class MatchDefSrcTest : public testing::Test {
protected:
    MatchDefSrcTest() : mSource(did(), &mMap, mVideo) {}
    static CDeviceID did() { return CDeviceID(static_cast<eMatchDefSource>(9)); }
    template <class T>
    void set(unsigned short pid, T v) {
        scaler_configs_test::set(mMap, did(), pid, v);
    }

    ObjMap mMap;
    FakeScalerVideo mVideo;
    CMatchDefSrc mSource;
};

// Frame aspect x line rate x format (auto detect off): the corrected format,
// the centre cut, the control and the crop range.
TEST_F(MatchDefSrcTest, TheDerivationTable) {
    // Here the frame's aspect comes from the video and not from a detected input. The expected
    // values add the centre cut, which an input source does report, and the crop range.
    struct Case {
        bool wide;
        bool fifty;
        eScalerLineRate rate;
        eScalerFormat format;
        eScalerFormat wantFormat;
        eCenterCutType wantCut;
        eScalerControl wantControl;
        bool wantRange2;
    };
    // A centre cut changes the crop range as well. In a wide frame an SDi input uses range 2 with
    // pillar box or sync scale, but not with a vertical cut, where the part that is left is wide.
    // In a 4:3 frame a 1080i input uses range 1 with letter box and range 2 with a horizontal cut.
    // Where picture and frame have the same aspect, letter and pillar box become sync scale.
    // Without video the format is left as it was asked for.
    const Case cases[] = {
        {true, false, kScalerLineRateSDi, kScalerFormatLetter, kScalerFormatPillar, kCenterCutNone,
         kScalerControl525_4x3, true},
        {true, true, kScalerLineRateSDi, kScalerFormatLetter, kScalerFormatPillar, kCenterCutNone,
         kScalerControl625_4x3, true},
        {true, false, kScalerLineRateSDi, kScalerFormatVCenterCut, kScalerFormatVCenterCut,
         kCenterCutVertical, kScalerControl525_4x3, false},
        {true, false, kScalerLineRateSDi, kScalerFormatSyncScale, kScalerFormatSyncScale,
         kCenterCutNone, kScalerControl525_4x3, true},
        {true, false, kScalerLineRate1080i, kScalerFormatLetter, kScalerFormatSyncScale,
         kCenterCutNone, kScalerControl1080i, false},
        {true, true, kScalerLineRateSDi_16x9, kScalerFormatPillar, kScalerFormatSyncScale,
         kCenterCutNone, kScalerControl625_16x9, false},
        {false, false, kScalerLineRate1080i, kScalerFormatPillar, kScalerFormatLetter,
         kCenterCutNone, kScalerControl1080i, false},
        {false, false, kScalerLineRate1080i, kScalerFormatHCenterCut, kScalerFormatHCenterCut,
         kCenterCutHorizontal, kScalerControl1080i, true},
        {false, false, kScalerLineRate720p, kScalerFormatSyncScale, kScalerFormatSyncScale,
         kCenterCutNone, kScalerControl720p, false},
        {false, false, kScalerLineRateSDi, kScalerFormatLetter, kScalerFormatSyncScale,
         kCenterCutNone, kScalerControl525_4x3, true},
        {false, false, kScalerLineRateNoVideo, kScalerFormatLetter, kScalerFormatLetter,
         kCenterCutNone, kScalerControlOff, false},
    };
    set(kPIDMatchDefAutoEnable, false);
    // Auto detect has to be off before the first row. With it on, the line rate is guarded and
    // most of the rates in the table would be refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.wide ? "16:9 " : "4:3 ") << scaler::lineRateName(c.rate) << " "
                     << scaler::formatName(c.format));
        // Aspect and frame rate are written before the two sets, since both sets derive from them.
        // The format comes last, so the value checked is the correction made for this row's line
        // rate.
        mVideo.wide = c.wide;
        mVideo.fifty = c.fifty;
        set(kPIDScalerLineRate, short(c.rate));
        set(kPIDMatchDefInputFormat, short(c.format));
        EXPECT_EQ(mSource.getInputFormat(), c.wantFormat);
        EXPECT_EQ(mSource.getCenterCut(), c.wantCut);
        EXPECT_EQ(mSource.getScalerControl(), c.wantControl);
        EXPECT_EQ(mSource.isCropRange2(), c.wantRange2);
    }
}

TEST_F(MatchDefSrcTest, AutoDetectChoosesTheSDStandardAndGuardsTheLineRate) {
    EXPECT_EQ(mSource.getScalerControl(), kScalerControl720p);
    EXPECT_EQ(mSource.getInputBNC(), 170);
    // The detected 625 16:9 input.
    mSource.setInputLineRate(kScalerControl625_16x9);
    // A detected input writes the line rate itself under auto detect. The 625 standard comes from
    // the input, as the video of this test is not yet set to 50.
    EXPECT_EQ(mSource.getLineRate(), kScalerLineRateSDi_16x9);
    EXPECT_EQ(mSource.getScalerControl(), kScalerControl625_16x9);
    // Under auto detect an SD input may switch aspect, nothing else.
    set(kPIDScalerLineRate, short(kScalerLineRate1080i));
    // The refused rate leaves the line rate where detection put it. Moving from 16:9 to 4:3 SD is
    // accepted, because both belong to the input that was found.
    EXPECT_EQ(mSource.getLineRate(), kScalerLineRateSDi_16x9);
    set(kPIDScalerLineRate, short(kScalerLineRateSDi));
    EXPECT_EQ(mSource.getLineRate(), kScalerLineRateSDi);
    mVideo.fifty = false;
    mSource.setInputLineRate(kScalerControl525_16x9);
    set(kPIDScalerLineRate, short(kScalerLineRateSDi));
    // The detected 525 standard, whatever the frame rate.
    mVideo.fifty = true;
    set(kPIDMatchDefInputFormat, short(kScalerFormatSyncScale));
    // The video now says 50, which would give 625 if it were asked. The detected 525 wins, and the
    // accepted SDi rate makes it the 4:3 form.
    EXPECT_EQ(mSource.getScalerControl(), kScalerControl525_4x3);
    mSource.setInputLineRate(kScalerControl1080i);
    set(kPIDScalerLineRate, short(kScalerLineRateSDi));
    // With an HD input the guard works the other way round: the SD rate is refused and the
    // detected 1080i stays.
    EXPECT_EQ(mSource.getLineRate(), kScalerLineRate1080i);
}

TEST_F(MatchDefSrcTest, TheEnableIsTheBoundFeaturesOverrideInverted) {
    FakeMatchDef feature;
    mSource.setMatchDefFeature(&feature);
    // Binding passes the present state on at once. The source starts disabled, so the feature is
    // told to override before any set arrives.
    EXPECT_EQ(feature.overrides, 1);
    EXPECT_TRUE(feature.last);
    set(kPIDMatchDefEnable, true);
    EXPECT_FALSE(feature.last);
    set(kPIDMatchDefEnable, false);
    EXPECT_TRUE(feature.last);
    // The feature is a local and is destroyed before the fixture's source, so it is unbound here.
    mSource.setMatchDefFeature(nullptr);
    set(kPIDMatchDefEnable, true);
    // One call came from the binding and two from the sets while bound. Neither the unbinding nor
    // the set after it adds another.
    EXPECT_EQ(feature.overrides, 3);
}

// Works on a whole system configuration, so that the scalers are created, saved and loaded by it
// and not by the test.
class ScalerFileTest : public testing::Test {
protected:
    void SetUp() override {
        // The sync generator gets its defaults before any test builds a configuration.
        CFiSyncGen::instance();
        CSyncGenServicesVorquilla().setSyncGenDefaults(0x400);
        mMap.createMutex("ScalerFileTestMap");
    }
    ObjMap mMap;
    CFileOpsFlags mFlags;
};

// Both kinds are saved in their own sections and come back, derived again;
// a scaler whose section holds no enable comes back disabled.
TEST_F(ScalerFileTest, ScalersRoundTripThroughTheConfigurationFile) {
    std::string text;
    {
        // The first configuration lives in a block of its own and is gone before the second is
        // built. Only the text leaves the block, so whatever the second one shows was read from
        // it.
        CSystemConfig config(CDeviceID(static_cast<eSystemConfig>(0), kSystemSuite), &mMap, mFlags);
        FakeScalerVideo video;
        config.setScalerVideo(&video);
        // The two numbers are in separate ranges, one for outputs and one for inputs. Each scaler
        // is given values away from those it starts with, so a value that was not loaded shows.
        const CDeviceID setDef(static_cast<eSetDefConfig>(3));
        const CDeviceID matchDef(static_cast<eMatchDefSource>(5));
        set(mMap, setDef, kPIDSetDefEnable, true);
        set(mMap, setDef, kPIDScalerLineRate, short(kScalerLineRate1080i));
        set(mMap, setDef, kPIDSetDefCropLeft, -8.0f);
        set(mMap, CDeviceID(static_cast<eSetDefConfig>(7)), kPIDSetDefEnable, true);
        set(mMap, matchDef, kPIDMatchDefEnable, true);
        set(mMap, matchDef, kPIDMatchDefAutoEnable, false);
        set(mMap, matchDef, kPIDScalerLineRate, short(kScalerLineRate720p));
        set(mMap, matchDef, kPIDMatchDefHue, 90.0f);
        text = config_test::saveText(config);
        // The video is declared after the configuration and is destroyed first, so the
        // configuration has to let go of it here.
        config.setScalerVideo(nullptr);
    }
    EXPECT_NE(text.find("SetDefScaler"), std::string::npos);
    EXPECT_NE(text.find("MatchDefSrc"), std::string::npos);
    // Scaler 7 loses its enable element.
    const size_t section7 = text.find("<SetDefScaler ID=\"7\"");
    ASSERT_NE(section7, std::string::npos) << text.substr(0, 3000);
    const size_t enable7 = text.find("SetDefEnable", section7);
    const size_t end7 = text.find("</SetDefScaler>", section7);
    // The enable must lie before the end of section 7; otherwise the text cut out below would
    // belong to another scaler. A missing enable fails too, as npos is greater than any position.
    ASSERT_LT(enable7, end7);
    // The element is cut from the bracket before the name to the one that ends its closing tag.
    // Looking for "</" first skips the bracket that ends the opening tag, and the 1 takes the last
    // bracket along.
    const size_t elementStart = text.rfind('<', enable7);
    const size_t elementEnd = text.find('>', text.find("</", enable7)) + 1;
    text.erase(elementStart, elementEnd - elementStart);

    // A map of its own, so no parameter of the first configuration can answer for the second.
    ObjMap map;
    map.createMutex("ScalerFileTestMap2");
    CSystemConfig config(CDeviceID(static_cast<eSystemConfig>(0), kSystemSuite), &map, mFlags);
    FakeScalerVideo video;
    config.setScalerVideo(&video);
    EXPECT_TRUE(config_test::loadText(config, text));
    const CSetDefScaler& out = *config.getSetDefScaler(3);
    EXPECT_TRUE(out.getEnable());
    EXPECT_EQ(out.getLineRate(), kScalerLineRate1080i);
    // The control is compared as well as the line rate, which shows that the load derives from
    // what it read. The left edge was saved from raw -8 and reads 0.5 again, so the load did not
    // reset it.
    EXPECT_EQ(out.getScalerControl(), kScalerControl1080i);
    EXPECT_FLOAT_EQ(out.getCropLeft(), 0.5f);
    // Scaler 7 was enabled when the text was saved, so false follows from the missing element.
    EXPECT_FALSE(config.getSetDefScaler(7)->getEnable());
    const CMatchDefSrc& in = *config.getMatchDefScaler(5);
    EXPECT_TRUE(in.getEnable());
    EXPECT_FALSE(in.getAutoDetectEnable());
    EXPECT_EQ(in.getScalerControl(), kScalerControl720p);
    EXPECT_FLOAT_EQ(in.getHue(), 90.0f);
    // Outputs run from 0 to 31. A number on either side of a range gives a null pointer, so
    // callers have to check before use.
    EXPECT_EQ(config.getSetDefScaler(32), nullptr);
    EXPECT_EQ(config.getMatchDefScaler(-1), nullptr);
    // As in the block above, the video is destroyed before the configuration that points to it.
    config.setScalerVideo(nullptr);
}

}  // namespace

}  // namespace scaler_configs_test
