// The scalers' E-MEM features and sublevels: the MatchDef feature's override
// and its guarded sets, the SetDef feature's suite check, what a recall and a
// transfer derive, and which features each suite's sublevel reaches.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "config/FakeScalerVideo.h"
#include "config/MatchDefSrc.h"
#include "config/SetDefScaler.h"
#include "core/Agent.h"
#include "emem/EMemParams.h"
#include "emem/EMemSublevel.h"
#include "emem/KfLevelRigDoc.h"
#include "features/scaler/FrFeatureMatchDef.h"
#include "features/scaler/FrFeatureSetDef.h"
#include "features/scaler/HalScalerReadings.h"
#include "features/scaler/ScalerEMem.h"
#include "fileops/xml/XmlNode.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"

namespace scaler_features_test {

namespace {

// Control points 2 and 3 are suite 0's, 4 and up suite 1's.
class SuiteAgent : public CAgent {
public:
    SuiteAgent() : CAgent(nullptr) {}
    using CAgent::getSuiteID;
    // The control point passed to a set picks the suite the panel belongs to: 2, the default in
    // set() below, gives kSuite1, and 4 gives kSuite2. The using-declaration keeps any other base
    // overloads of this name visible, which the override would hide.
    SuiteIDType getSuiteID(short cpid) const override { return cpid >= 4 ? kSuite2 : kSuite1; }
};

// Sends a panel-style set through the map, so the target is found by its device ID and must have
// been built with the same map. T picks the setVal overload, which is why callers cast enumerators
// to short and write floats with an f.
template <class T>
short set(ObjMap& map, CDeviceID did, unsigned short pid, T v, short cpid = 2,
          eCpl2SetType type = kCpl2Absolute) {
    CPISetData d(static_cast<PIDType>(pid), did.getID(), type, true);
    d.setVal(v);
    d.setControlPointID(cpid);
    map.setParamValue(d);
    // The handler leaves its verdict in the set data itself, so it can be read only after
    // setParamValue returns.
    return d.getSetResult();
}

// Builds a learn of one register by number; the tests pass the same number to recallRegister or
// xferRegister to find what was learnt.
CKfLearnSubOp learnOf(unsigned reg) {
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, CKfCellID(CEMemRegisterID(reg)), true, false,
                     CKfCellID());
    op.setLearnHeaderDataOn(true);
    return op;
}

// Holds what the features of every test share. A derived fixture's members are constructed before
// SetUp runs, so its features exist before the map has its mutex and before this test's agents are
// installed; sets may start only in the test body.
class ScalerFeatureTest : public testing::Test {
protected:
    void SetUp() override {
        mMap.createMutex("ScalerFeatureTestMap");
        CFeatureBase::setUpAgents(&mAgent, &mAgent, &mAgent);
    }
    // The agent pointers are static to the feature classes while mAgent dies with the fixture, so
    // they are cleared here or the next test would start with dangling ones.
    void TearDown() override { CFeatureBase::setUpAgents(nullptr, nullptr, nullptr); }

    // As base class members, the map, the video and the agent are destroyed after the members of a
    // derived fixture, so they outlive the features that hold their addresses.
    ObjMap mMap;
    FakeScalerVideo mVideo;
    SuiteAgent mAgent;
};

// Pairs configuration entry 2 with feature 2 and links them both ways: the feature gets the entry
// in its constructor, and the entry gets the feature afterwards, once both exist.
class MatchDefFeatureTest : public ScalerFeatureTest {
protected:
    MatchDefFeatureTest()
        : mSource(CDeviceID(static_cast<eMatchDefSource>(2)), &mMap, mVideo),
          mFeature(did(), &mSource, kSuite1, &mMap) {
        mSource.setMatchDefFeature(&mFeature);
    }
    // Static, so that the initializer list can call it before any member is built.
    static CDeviceID did() {
        return CDeviceID(static_cast<eMatchDef>(2), static_cast<eEMemLevel>(0));
    }
    template <class T>
    short set(unsigned short pid, T v) {
        // The member named set hides the namespace function, so the call must be qualified.
        return scaler_features_test::set(mMap, did(), pid, v);
    }

    // Must stay declared before mFeature, whose constructor takes its address.
    CMatchDefSrc mSource;
    CFrFeatureMatchDef mFeature;
};

TEST_F(MatchDefFeatureTest, TheConfigurationDecidesWhetherTheFeatureTakesOver) {
    EXPECT_TRUE(mFeature.hcOverride());
    EXPECT_FALSE(mFeature.isEnabled());
    set(kPIDMatchDefEnable, true);
    // The feature counts as enabled only with both its own enable and the override on. Enabling
    // the configuration entry ends the override, so isEnabled turns false below although the
    // feature's own enable was not cleared.
    EXPECT_TRUE(mFeature.isEnabled());
    mSource.setEnable(true);
    EXPECT_FALSE(mFeature.hcOverride());
    EXPECT_FALSE(mFeature.isEnabled());
}

// The system's configuration goes before the suites' features.
TEST_F(ScalerFeatureTest, AMatchDefFeatureOutlivesItsConfiguration) {
    auto source =
        std::make_unique<CMatchDefSrc>(CDeviceID(static_cast<eMatchDefSource>(4)), nullptr, mVideo);
    auto feature = std::make_unique<CFrFeatureMatchDef>(
        CDeviceID(static_cast<eMatchDef>(4), static_cast<eEMemLevel>(0)), source.get(), kSuite1,
        &mMap);
    source->setMatchDefFeature(feature.get());
    // Destroying the entry first leaves the feature with the pointer it was built with. Its
    // destructor then runs with the entry gone, and reaching the end without a crash is the whole
    // check.
    source.reset();
    feature.reset();
    SUCCEED();
}

// The override is read-only for panels: a set is refused and changes
// nothing, though it reaches the feature's own handler.
TEST_F(MatchDefFeatureTest, APanelCannotSetTheOverride) {
    // The override is already true here, so false would be a change and true would not; both must
    // be refused alike.
    for (bool v : {false, true}) {
        EXPECT_EQ(set(kPIDMatchDefOverride, v), kCPLSetReadOnly);
        EXPECT_TRUE(mFeature.hcOverride());
    }
}

TEST_F(MatchDefFeatureTest, AutoDetectGuardsTheLineRateAndEdgesReadNormalised) {
    set(kPIDScalerLineRate, short(kScalerLineRateSDi));
    // Auto detect is on from the start, so the panel's SDi is dropped and the rate stays at no
    // video. Once auto detect is off, the next set is taken and the scaler control follows it.
    EXPECT_EQ(mFeature.getLineRate(), kScalerLineRateNoVideo);
    set(kPIDMatchDefAutoEnable, false);
    set(kPIDScalerLineRate, short(kScalerLineRate1080i));
    EXPECT_EQ(mFeature.getScalerControl(), kScalerControl1080i);
    // The same line rate and control again derive nothing.
    set(kPIDMatchDefCropLeft, -8.0f);
    // The crop edge serves as the witness: set to -8 beforehand, it must still read 0.5 after the
    // repeated rate. In this range the reading is the edge divided by -16, so -8 gives 0.5 and -16
    // gives 1.
    mFeature.setInputLineRate(kScalerControl1080i);
    EXPECT_FLOAT_EQ(mFeature.hcLeft(), 0.5f);
    set(kPIDMatchDefCropLeft, -16.0f);
    set(kPIDMatchDefCropBottom, 0.0f);
    EXPECT_FLOAT_EQ(mFeature.hcLeft(), 1.0f);
    EXPECT_FLOAT_EQ(mFeature.hcBottom(), 0.0f);
}

// A recall derives from the recalled line rate and format before the crop
// edges take their stored values, in the range then selected.
TEST_F(MatchDefFeatureTest, ARecallDerivesBeforeTheEdgesComeBack) {
    set(kPIDMatchDefAutoEnable, false);
    set(kPIDScalerLineRate, short(kScalerLineRateSDi));
    set(kPIDMatchDefInputFormat, short(kScalerFormatLetter));
    // SDi with the letter format selects the second crop range, in which the edge set next is
    // stored and learnt.
    ASSERT_TRUE(mFeature.isCropRange2());
    set(kPIDMatchDefCropLeft, -2.0f);
    CKfLearnSubOp learn = learnOf(7);
    mFeature.learnRegister(learn);
    set(kPIDScalerLineRate, short(kScalerLineRate720p));
    // Moving to 720p leaves the second range, so the recall has to switch back to it by itself.
    ASSERT_FALSE(mFeature.isCropRange2());
    mFeature.recallRegister(CKfCellID(CEMemRegisterID(7)));
    EXPECT_EQ(mFeature.getLineRate(), kScalerLineRateSDi);
    // Letter was sent before the learn, yet Pillar is read after the recall: this reading is not
    // simply the value the panel sent.
    EXPECT_EQ(mFeature.hcGetInputFormat(), kScalerFormatPillar);
    EXPECT_TRUE(mFeature.isCropRange2());
    // The stored -2 reads 0.5 on the second range's scale. On the scale of the first range, where
    // -8 reads 0.5, it would be 0.125, so this value also proves which range was in force.
    EXPECT_FLOAT_EQ(mFeature.hcLeft(), 0.5f);
}

// The hardware calculation reads the feature only in E-MEM mode; the
// detected line rate reaches the feature only then.
TEST_F(MatchDefFeatureTest, TheHalReadsTheFeatureInEMemMode) {
    set(kPIDMatchDefHue, 30.0f);
    set(kPIDMatchDefCropEnable, true);
    set(kPIDMatchDefCropLeft, -8.0f);
    // The entry sits in the same map under its own device ID, so the same PID can be sent to it.
    // Different hues, 60 in the entry and 30 in the feature, show which of the two a reading came
    // from.
    scaler_features_test::set(mMap, CDeviceID(static_cast<eMatchDefSource>(2)), kPIDMatchDefHue,
                              60.0f);
    ASSERT_FLOAT_EQ(mFeature.hcHue(), 30.0f);
    ASSERT_FLOAT_EQ(mSource.getHue(), 60.0f);
    struct Case {
        bool emem;
        const CFrFeatureMatchDef* feature;
        // The crop was set on the feature alone, so the entry's expected left edge is an untouched
        // 1.
        float hue, cropLeft;
    } const cases[] = {
        {false, &mFeature, 60.0f, 1.0f},
        {true, &mFeature, 30.0f, mFeature.hcLeft()},
        {true, nullptr, 60.0f, 1.0f},  // no feature: the entry
    };
    for (const Case& c : cases) {
        HalMatchDefValues v;
        ASSERT_TRUE(hcReadMatchDef(&mSource, c.feature, c.emem, v));
        EXPECT_FLOAT_EQ(v.hue, c.hue) << c.emem;
        EXPECT_FLOAT_EQ(v.crop[0], c.cropLeft) << c.emem;
    }
    HalMatchDefValues none;
    // Without a configuration entry there is nothing to read and the result is false, even though
    // a feature is given.
    EXPECT_FALSE(hcReadMatchDef(nullptr, &mFeature, false, none));

    set(kPIDMatchDefAutoEnable, false);
    // Kept to show that the first call below, outside E-MEM mode, changes the entry and leaves the
    // feature's rate alone. The second call passes the mode as true, and the control 1080i then
    // appears in the feature as line rate 1080i, although its auto detect is off.
    const eScalerLineRate before = mFeature.getLineRate();
    hcSetMatchDefInputLineRate(&mSource, &mFeature, false, kScalerControl1080i);
    EXPECT_EQ(mSource.getInputLineRate(), kScalerControl1080i);
    EXPECT_EQ(mFeature.getLineRate(), before);
    hcSetMatchDefInputLineRate(&mSource, &mFeature, true, kScalerControl1080i);
    EXPECT_EQ(mFeature.getLineRate(), kScalerLineRate1080i);
}

// Unlike the MatchDef feature, this one gets no suite when built. Its suite is that of its output,
// given by setSetDefOutputSuite, and panel sets are refused until then; so set() here makes each
// caller name the control point.
class SetDefFeatureTest : public ScalerFeatureTest {
protected:
    SetDefFeatureTest()
        : mScaler(CDeviceID(static_cast<eSetDefConfig>(5)), &mMap, mVideo),
          mFeature(did(), &mScaler, &mMap) {}
    static CDeviceID did() {
        return CDeviceID(static_cast<eSetDefID>(5), static_cast<eEMemLevel>(0));
    }
    template <class T>
    short set(unsigned short pid, T v, short cpid, eCpl2SetType type = kCpl2Absolute) {
        return scaler_features_test::set(mMap, did(), pid, v, cpid, type);
    }

    CSetDefScaler mScaler;
    CFrFeatureSetDef mFeature;
};

TEST_F(SetDefFeatureTest, OnlyPanelsOfTheOutputsSuiteChangeIt) {
    // No output suite yet: both suites are refused.
    for (short cpid : {2, 4}) {
        set(kPIDSetDefFormat, short(kScalerFormatLetter), cpid);
        EXPECT_EQ(mFeature.getFormat(), kScalerFormatSyncScale);
    }
    EXPECT_EQ(mAgent.getLastStatusMessage().text,
              std::string("!") + CFrFeatureSetDef::kOtherSuiteText);
    mFeature.setSetDefOutputSuite(kSuite2);
    set(kPIDSetDefHue, 10.0f, 2);
    EXPECT_FLOAT_EQ(mFeature.hcHue(), 0.0f);
    // The refusal is reported to the suite of the panel that tried, here control point 2's, and
    // not to the suite that owns the output.
    EXPECT_EQ(mAgent.getLastStatusMessage().suite, 0);
    set(kPIDSetDefHue, 10.0f, 4);
    EXPECT_FLOAT_EQ(mFeature.hcHue(), 10.0f);
    // A relative set of the hue moves it, round past 360.
    set(kPIDSetDefHue, 355.0f, 4, kCpl2Relative);
    // 10 + 355 = 365, which wraps to 5; the tolerance allows for float rounding in the wrap.
    EXPECT_NEAR(mFeature.hcHue(), 5.0f, 1e-3);
    // A relative line rate does nothing; its factory default derives 720p.
    set(kPIDScalerLineRate, short(kScalerLineRateNoVideo), 4);
    set(kPIDScalerLineRate, short(1), 4, kCpl2Relative);
    EXPECT_EQ(mFeature.getLineRate(), kScalerLineRateNoVideo);
    EXPECT_EQ(mFeature.getScalerControl(), kScalerControlOff);
    set(kPIDScalerLineRate, short(0), 4, kCpl2Default);
    // With kCpl2Default the 0 sent along is not used as the rate.
    EXPECT_EQ(mFeature.getLineRate(), kScalerLineRate720p);
    EXPECT_EQ(mFeature.getScalerControl(), kScalerControl720p);
}

TEST_F(SetDefFeatureTest, TheConfigurationsEnableWinsAndItsDetectedInputStaysItsOwn) {
    mFeature.setSetDefOutputSuite(kSuite1);
    set(kPIDSetDefEnable, true, 2);
    EXPECT_TRUE(mFeature.isEnabled());
    mScaler.setEnable(true);
    EXPECT_FALSE(mFeature.isEnabled());
    set(kPIDSetDefFormat, short(kScalerFormatPillar), 2);
    const eScalerControl control = mFeature.getScalerControl();
    // For a MatchDef feature this call can derive a new line rate. Here the control and the Pillar
    // format set above must both stay as they were.
    mFeature.setInputLineRate(kScalerControl525_4x3);
    EXPECT_EQ(mFeature.getScalerControl(), control);
    EXPECT_EQ(mFeature.getFormat(), kScalerFormatPillar);
}

TEST_F(SetDefFeatureTest, ATransferDerivesNothingARecallDoes) {
    // Needed before the sets below, which would otherwise be refused and leave nothing to learn.
    mFeature.setSetDefOutputSuite(kSuite1);
    set(kPIDScalerLineRate, short(kScalerLineRateNoVideo), 2);
    CKfLearnSubOp learn = learnOf(3);
    mFeature.learnRegister(learn);
    set(kPIDScalerLineRate, short(kScalerLineRate1080i), 2);
    // Register 3 holds no video while the live rate is 1080i. Copying 3 to 4 must leave the live
    // control at 1080i; recalling 4 rather than 3 then shows that the copy arrived, and its no
    // video derives the control Off.
    mFeature.xferRegister(CEMemRegisterID(3), CEMemRegisterID(4));
    EXPECT_EQ(mFeature.getScalerControl(), kScalerControl1080i);
    mFeature.recallRegister(CKfCellID(CEMemRegisterID(4)));
    EXPECT_EQ(mFeature.getLineRate(), kScalerLineRateNoVideo);
    EXPECT_EQ(mFeature.getScalerControl(), kScalerControlOff);
}

// Each suite's SetDef sublevel reaches the features whose output is its
// suite's; the MatchDef sublevel all of its features. Panel sets of either do
// nothing.
TEST_F(ScalerFeatureTest, EachSublevelReachesItsSuitesFeatures) {
    // Declared before the features so that it is destroyed after them, as each feature points to
    // its scaler.
    std::vector<std::unique_ptr<CSetDefScaler>> scalers;
    std::vector<std::unique_ptr<CFrFeatureSetDef>> features;
    CSetDefEmem suite0(CDeviceID(static_cast<eSetDefEmem>(0), static_cast<eEMemLevel>(0)), kSuite1,
                       nullptr);
    CSetDefEmem suite1(CDeviceID(static_cast<eSetDefEmem>(0), static_cast<eEMemLevel>(0)), kSuite2,
                       nullptr);
    // Both sublevels are given all three features. What separates them is each feature's output
    // suite, looked at when they learn or recall, and not which pointers they hold.
    for (int n = 0; n < 3; ++n) {
        scalers.push_back(std::make_unique<CSetDefScaler>(CDeviceID(static_cast<eSetDefConfig>(n)),
                                                          nullptr, mVideo));
        features.push_back(std::make_unique<CFrFeatureSetDef>(
            CDeviceID(static_cast<eSetDefID>(n), static_cast<eEMemLevel>(0)), scalers.back().get(),
            &mMap));
        suite0.setFeatureSetDefPointer(n, features.back().get());
        suite1.setFeatureSetDefPointer(n, features.back().get());
    }
    // Feature 0 deliberately stays without an output suite, so that neither sublevel should reach
    // it.
    features[1]->setSetDefOutputSuite(kSuite2);
    features[2]->setSetDefOutputSuite(kSuite1);
    for (auto& f : features)
        f->setEnable(true);
    CKfLearnSubOp learn = learnOf(9);
    // Every feature is enabled at this moment, so a feature wrongly learnt here would come back
    // enabled in a later recall.
    suite1.learnRegister(learn);
    for (auto& f : features)
        f->setEnable(false);
    suite0.recallRegister(CKfCellID(CEMemRegisterID(9)));
    EXPECT_FALSE(features[1]->hcEnable());
    suite1.recallRegister(CKfCellID(CEMemRegisterID(9)));
    EXPECT_TRUE(features[1]->hcEnable());
    // Feature 0 has no suite and feature 2 is suite 0's: suite 1 learnt
    // neither.
    suite0.recallRegister(CKfCellID(CEMemRegisterID(9)));
    // Both were on when suite 1 learnt register 9 and were turned off since. Still being off after
    // the recalls shows that nothing was stored for them.
    EXPECT_FALSE(features[0]->hcEnable());
    EXPECT_FALSE(features[2]->hcEnable());

    // Once its output moves to suite 0 the roles swap.
    features[1]->setSetDefOutputSuite(kSuite1);
    features[1]->setEnable(false);
    suite1.recallRegister(CKfCellID(CEMemRegisterID(9)));
    EXPECT_FALSE(features[1]->hcEnable());
    suite0.recallRegister(CKfCellID(CEMemRegisterID(9)));
    // The enable was learnt through suite 1's sublevel and returns through suite 0's, so what a
    // register holds stays with the feature when its output changes suite.
    EXPECT_TRUE(features[1]->hcEnable());

    std::string name;
    suite0.getSublevelName(name);
    EXPECT_EQ(name, "SetDef");
    EXPECT_EQ(suite0.getSublevelType(), kSublevelSetDef);
    EXPECT_FALSE(suite0.isSublevelVisible());
    EXPECT_TRUE(suite0.getEMemObject()->isSublevelAcquired());
    EXPECT_FALSE(suite1.getEMemObject()->isSublevelAcquired());
    CPISetData any(kPIDSetDefEnable, 0, kCpl2Absolute, true);
    EXPECT_EQ(suite0.setAbs(any), kCPLSetSuccess);

    CMatchDefEmem matchDefs(CDeviceID(static_cast<eMatchDefEmem>(0), static_cast<eEMemLevel>(0)),
                            kSuite1, nullptr);
    matchDefs.getSublevelName(name);
    EXPECT_EQ(name, "MatchDef");
    EXPECT_EQ(matchDefs.getSublevelType(), kSublevelMatchDef);
    EXPECT_TRUE(matchDefs.getEMemObject()->isSublevelAcquired());
}

// One section per MatchDef feature whatever its enable; a SetDef sublevel
// writes only the features of its suite.
TEST_F(ScalerFeatureTest, ARegisterHoldsOneSectionPerSelectedFeature) {
    // Counts openings of a tag in the printed document. The patterns end in a space so that a
    // longer tag name with the same beginning is not counted.
    auto count = [](const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    std::vector<std::unique_ptr<CMatchDefSrc>> sources;
    std::vector<std::unique_ptr<CFrFeatureMatchDef>> matchDefs;
    CMatchDefEmem matchDefSublevel(
        CDeviceID(static_cast<eMatchDefEmem>(0), static_cast<eEMemLevel>(0)), kSuite1, nullptr);
    for (int n = 0; n < scaler::kNumScalers; ++n) {
        sources.push_back(std::make_unique<CMatchDefSrc>(CDeviceID(static_cast<eMatchDefSource>(n)),
                                                         nullptr, mVideo));
        matchDefs.push_back(std::make_unique<CFrFeatureMatchDef>(
            CDeviceID(static_cast<eMatchDef>(n), static_cast<eEMemLevel>(0)), sources.back().get(),
            kSuite1, nullptr));
        matchDefSublevel.setFeatureMatchDefPointer(n, matchDefs.back().get());
    }
    // One feature enabled among disabled ones: the count must still be the full number of scalers.
    matchDefs[3]->setEnable(true);
    CRigDoc matchDoc(5);
    matchDefSublevel.doEMemSave(matchDoc.root);
    EXPECT_EQ(count(matchDoc.printed(), "<MatchDef "), scaler::kNumScalers) << matchDoc.printed();

    CSetDefScaler scaler(CDeviceID(static_cast<eSetDefConfig>(0)), nullptr, mVideo);
    CFrFeatureSetDef setDef(CDeviceID(static_cast<eSetDefID>(0), static_cast<eEMemLevel>(0)),
                            &scaler, nullptr);
    setDef.setSetDefOutputSuite(kSuite2);
    CSetDefEmem suite0(CDeviceID(static_cast<eSetDefEmem>(0), static_cast<eEMemLevel>(0)), kSuite1,
                       nullptr);
    CSetDefEmem suite1(CDeviceID(static_cast<eSetDefEmem>(0), static_cast<eEMemLevel>(0)), kSuite2,
                       nullptr);
    suite0.setFeatureSetDefPointer(0, &setDef);
    suite1.setFeatureSetDefPointer(0, &setDef);
    // A document for each sublevel, so that the sections one writes cannot be counted for the
    // other.
    CRigDoc doc0(5), doc1(5);
    suite0.doEMemSave(doc0.root);
    suite1.doEMemSave(doc1.root);
    EXPECT_EQ(count(doc0.printed(), "<SetDef "), 0) << doc0.printed();
    EXPECT_EQ(count(doc1.printed(), "<SetDef "), 1) << doc1.printed();
    EXPECT_EQ(count(doc1.printed(), "<MatchDef "), 0) << doc1.printed();
}

// The offsets the calculation adjusts go back to the feature only in E-MEM
// mode; the detected input line rate to both always.
TEST_F(SetDefFeatureTest, TheHalReadsTheFeatureInEMemModeAndWritesBack) {
    mFeature.setSetDefOutputSuite(kSuite1);
    set(kPIDSetDefHue, 20.0f, 2);
    ASSERT_FLOAT_EQ(mFeature.hcHue(), 20.0f);
    // The flag is the E-MEM mode. With it off, 2.5 and 3 go to the entry and the feature keeps its
    // 0, which the two readings below then tell apart.
    hcSetSetDefOffsets(&mScaler, &mFeature, false, 2.5f, 3);
    EXPECT_FLOAT_EQ(mScaler.getHoffset(), 2.5f);
    EXPECT_EQ(mScaler.getVoffset(), 3);
    EXPECT_FLOAT_EQ(mFeature.hcHorizontalOffset(), 0.0f);
    HalSetDefValues entry, feature;
    ASSERT_TRUE(hcReadSetDef(&mScaler, &mFeature, false, entry));
    ASSERT_TRUE(hcReadSetDef(&mScaler, &mFeature, true, feature));
    EXPECT_FLOAT_EQ(entry.hue, mScaler.getHue());
    EXPECT_FLOAT_EQ(feature.hue, 20.0f);
    EXPECT_FLOAT_EQ(entry.hOffset, 2.5f);
    EXPECT_FLOAT_EQ(feature.hOffset, 0.0f);
    hcSetSetDefOffsets(&mScaler, &mFeature, true, -1.5f, -2);
    EXPECT_FLOAT_EQ(mFeature.hcHorizontalOffset(), -1.5f);
    EXPECT_EQ(mFeature.hcVerticalOffset(), -2);
    // Takes no mode flag, unlike the MatchDef counterpart, since both the entry and the feature
    // receive the rate.
    hcSetSetDefInputLineRate(&mScaler, &mFeature, kScalerControl625_16x9);
    EXPECT_EQ(mScaler.getInputLineRate(), kScalerControl625_16x9);
    EXPECT_EQ(mFeature.getInputLineRate(), kScalerControl625_16x9);
    HalSetDefValues none;
    EXPECT_FALSE(hcReadSetDef(nullptr, nullptr, true, none));
}

}  // namespace

}  // namespace scaler_features_test
