#include "features/me/HalMEReadings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/cpi/AppObj.h"
#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamChangeMark.h"
#include "config/ConfigTestSupport.h"
#include "config/SourceAliases.h"
#include "config/SourceVideoAdjust.h"
#include "config/Sources.h"
#include "config/SuiteProfile.h"
#include "config/SystemConfig.h"
#include "core/FeatureBase.h"
#include "core/ServiceRegistry.h"
#include "features/keyer/FrFeatureKeyStore.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/keyer/FrFeatureKeyerBusGrp.h"
#include "features/keyer/KeyerColourUnits.h"
#include "features/keyer/KeyerGenerators.h"
#include "features/me/BkgdEfxSend.h"
#include "features/me/EfxSendFakes.h"
#include "features/me/FrFEffectsSend.h"
#include "features/me/FrFeatureBkgd.h"
#include "features/me/FrFeatureME.h"
#include "features/me/MEFakes.h"
#include "features/me/PanelSet.h"
#include "features/transform/FrFeatureResizer.h"
#include "features/transform/FrFeatureTECornerPinning.h"
#include "features/transform/FrFeatureTEKeyerTransform.h"
#include "features/transition/KeyRamp.h"
#include "features/wipe/KeyerState.h"
#include "fileops/xml/FileOpsFlags.h"
#include "ids/PIDType.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "panellink/ListItemsA.h"
#include "suites/PhysicalME.h"

namespace hal_me_readings_test {

namespace {

// The first byte where two readings differ, or -1.
long firstDifference(const HalKeyerReading& a, const HalKeyerReading& b) {
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
    for (size_t i = 0; i < sizeof a; ++i)
        if (x[i] != y[i])
            return static_cast<long>(i);
    return -1;
}

struct KeptKeyerReading : ::testing::Test {
    // A reading as the field takes it, from zeroed bytes, so two readings
    // of the same values compare equal byte for byte.
    static HalKeyerReading read(CHalMEReadings& readings) {
        HalKeyerReading r;
        std::memset(static_cast<void*>(&r), 0, sizeof r);
        CHalKeyerIF* keyer = readings.keyer(0);
        EXPECT_NE(keyer, nullptr);
        if (keyer)
            keyer->hcRead(r);
        return r;
    }
    static HalKeyerReading zeroed() {
        HalKeyerReading r;
        std::memset(static_cast<void*>(&r), 0, sizeof r);
        return r;
    }
    // The kept reader's reading against one of a reader made now, which
    // has nothing kept. The kept reader fills one reading field after field,
    // as the hardware pass does, so a block the reading already holds is not
    // copied again; the take numbers are no values and are left out.
    void expectAsNeverKept() {
        CHalKeyerIF* keyer = kept.keyer(0);
        ASSERT_NE(keyer, nullptr);
        keyer->hcRead(field);
        HalKeyerReading got = field;
        got.generatorsTake = got.chromaTake = got.readingTake = 0;
        CHalMEReadings fresh(me);
        HalKeyerReading want = read(fresh);
        want.generatorsTake = want.chromaTake = want.readingTake = 0;
        const long at = firstDifference(got, want);
        const long wipes = static_cast<long>(offsetof(HalKeyerReading, wipes));
        EXPECT_EQ(at, -1) << "byte " << at << " (the wipes start at " << wipes << ", end at "
                          << wipes + static_cast<long>(sizeof(HalKeyerWipes)) << ")";
    }

    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // Each change, then the kept reading against a fresh one; a "nothing"
    // row also leaves the generator and chroma blocks and the whole reading
    // standing as taken.
    template <size_t N>
    void walk(const Step (&steps)[N]) {
        expectAsNeverKept();
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            const unsigned long long generators = field.generatorsTake, chroma = field.chromaTake,
                                     whole = field.readingTake;
            s.change();
            expectAsNeverKept();
            if (std::string(s.name).rfind("nothing", 0) == 0) {
                EXPECT_EQ(field.generatorsTake, generators);
                EXPECT_EQ(field.chromaTake, chroma);
                EXPECT_EQ(field.readingTake, whole);
            }
        }
    }

    ObjMap map;
    CFrFeatureME me{CPhysicalME::logicalMEDevice(kLogicalME1), kSuite1, &map, kLogicalME1};
    CHalMEReadings kept{me};
    HalKeyerReading field = zeroed();
};

}  // namespace

// A keyer's generator blocks and its chroma keyer are read again only after a
// store moved one of their values: after each change below, by a panel's set, a write back of the
// calculation, an E-MEM operation, a source memory recall or the aspect, the
// kept reader's reading is the one a reader that never kept anything takes.
TEST_F(KeptKeyerReading, EveryBlockChangeIsReadAtTheNextField) {
    CFrFeatureKeyer* keyer = me.hcGetKeyer(0);
    ASSERT_NE(keyer, nullptr);
    CKeyerGenerators& g = keyer->hcGenerators();
    CKeyerState saved;
    g.saveState(saved);
    // The calculation's write backs into the keyer.
    CHalKeyerIF& back = *kept.keyer(0);
    HalSuppression suppression;
    suppression.hue = 30.0f;
    suppression.selectivity = 0.2f;
    suppression.luma = 0.4f;
    suppression.chroma = 0.6f;
    const Step steps[] = {
        {"nothing", [] {}},
        {"the fill wash's clip", [&] { panelSet(map, g.wash(0).getDevice(), CFrFWashGen::kPIDClip, 0.3f); }},
        {"the border wash's source",
         [&] { panelSet(map, g.wash(1).getDevice(), CFrFWashGen::kPIDSource, static_cast<short>(2)); }},
        {"the preset pattern's size",
         [&] { panelSet(map, g.presetPattern().getDevice(), kPIDPOUClipSize, 0.7f); }},
        {"the preset pattern's border",
         [&] { panelSet(map, g.presetPattern().getDevice(), kPIDPOUBorderOn, true); }},
        {"the force mask's invert",
         [&] { panelSet(map, g.forceMask().getDevice(), kPIDMaskGenInvertOn, true); }},
        {"the force mask's source on",
         [&] { panelSet(map, g.forceMask().getDevice(), kPIDMaskGenSourceOn, true); }},
        {"the inhibit mask's opacity",
         [&] { panelSet(map, g.inhibitMask().getDevice(), kPIDMaskGenOpacity, 0.4f); }},
        {"the box's left edge",
         [&] { panelSet(map, g.box().getDevice(), kPIDMaskGenMaskBoxMaskLeft, -0.5f); }},
        {"nothing again", [] {}},
        {"the first simple wipe's pattern",
         [&] {
             panelSet(map, g.simpleWipe(0).getParamDevice(), kPIDWipePattern,
                      static_cast<short>(7));
         }},
        {"the second simple wipe's modulation",
         [&] {
             panelSet(map, g.simpleWipe(1).getParamDevice(), kPIDWipeModulationVertAmplitude,
                      0.25f);
         }},
        {"the second simple wipe's rotation",
         [&] { panelSet(map, g.simpleWipe(1).getParamDevice(), kPIDWipeRotationAngle, 1.5f); }},
        // No field reading of a key takes a texture value.
        {"nothing read: the second simple wipe's texture mix",
         [&] {
             panelSet(map, g.simpleWipe(1).getParamDevice(), kPIDWipeTextureMixRatio, 0.6f);
         }},
        {"nothing read: the first simple wipe's texture on",
         [&] { panelSet(map, g.simpleWipe(0).getParamDevice(), kPIDWipeTextureOn, true); }},
        {"a matte's hue",
         [&] { panelSet(map, g.matte(0).hcGetMatteColor(0).getDevice(), CFrFeatureMatteColor::kPIDHue, 120.0f); }},
        {"the borderline matte's fill source",
         [&] {
             panelSet(map, g.matte(2).hcGetMatteColor(1).getDevice(), CFrFeatureMatteColor::kPIDFillSource,
                      static_cast<short>(1));
         }},
        {"a matte's wash", [&] { panelSet(map, g.matte(1).getDevice(), CFrFMatteGen::kPIDWashOn, true); }},
        {"the borderline's size",
         [&] { panelSet(map, g.borderline().getDevice(), kPIDBorderlineSize, 0.6f); }},
        {"the borderline's type",
         [&] {
             panelSet(map, g.borderline().getDevice(), kPIDBorderlineKeyBorderType,
                      static_cast<short>(2));
         }},
        {"a source memory recall", [&] { g.loadState(saved); }},
        {"the aspect", [&] { g.changeAspectRatio(1, 1); }},
        {"a clear of the working values", [&] { g.clearWorkBuffer(kClearWBAllLevels); }},
        {"the chroma shadow's clip",
         [&] { panelSet(map, keyer->getDevice(), kPIDCKShadowClip, 0.3f); }},
        {"the chroma fringe", [&] { panelSet(map, keyer->getDevice(), kPIDCKFringeOn, true); }},
        {"a reshape written back", [&] { back.hcSetKeyReshaping(true); }},
        {"the primary suppression written back",
         [&] { back.hcSetSuppression(false, suppression); }},
        {"the secondary suppression written back",
         [&] { back.hcSetSuppression(true, suppression); }},
        {"the secondary suppression on", [&] { back.hcSetSecondarySuppressionOn(true); }},
        {"nothing once more", [] {}},
        {"the auto-setup cursor's position", [&] { back.hcSetCursorPosition(1.25f, -0.5f); }},
    };
    walk(steps);
}

// The keyer's own values (mode, shaping, video key, matte fill, invert,
// fore/background mode, clip, gain, key size, position, opacity, partition)
// are read again only after a store moved one: after each change below the
// kept reader's reading is the one a reader that never kept anything takes.
TEST_F(KeptKeyerReading, EveryChangeOfTheKeyersOwnValuesIsReadAtTheNextField) {
    CFrFeatureKeyer* keyer = me.hcGetKeyer(0);
    ASSERT_NE(keyer, nullptr);
    const CDeviceID did = keyer->getDevice();
    CHalKeyerIF& back = *kept.keyer(0);
    CKeyerState saved;
    keyer->learnSrcMemKeyerState(saved);
    const Step steps[] = {
        {"nothing", [] {}},
        {"the mode", [&] { panelSet(map, did, kPIDKeyerMode, static_cast<short>(kKeyerModeLumKey)); }},
        {"the forced shaping", [&] { panelSet(map, did, kPIDKeyerForceShaping, static_cast<short>(2)); }},
        {"the shaping mode", [&] { panelSet(map, did, kPIDKeyerShapingmode, static_cast<short>(1)); }},
        {"the video key", [&] { panelSet(map, did, kPIDKeyerVideoKey, true); }},
        {"the matte fill", [&] { panelSet(map, did, kPIDKeyerMatteFillOn, true); }},
        {"the invert", [&] { panelSet(map, did, kPIDKeyerInvertOn, true); }},
        {"the fore/background mode",
         [&] { panelSet(map, did, kPIDKeyerFrgdBkgdMode, static_cast<short>(1)); }},
        {"the clip", [&] { panelSet(map, did, kPIDKeyerOffset, 0.25f); }},
        {"the gain", [&] { panelSet(map, did, kPIDKeyerGain, 1.5f); }},
        {"the key size", [&] { panelSet(map, did, kPIDKeyerKeySize, -2.0f); }},
        {"the position", [&] { panelSet(map, did, kPIDKeyHorzPosition, 1.5f); }},
        {"the opacity", [&] { panelSet(map, did, kPIDKeyerOpacity, 0.5f); }},
        {"nothing again", [] {}},
        {"the partition", [&] { keyer->setSplitAssign(1); }},
        {"the clip and gain written back", [&] { back.hcSetOffsetGain(0.75f, 0.5f); }},
        {"the opacity written back", [&] { back.hcSetOpacity(0.25f); }},
        {"the matte fill written back", [&] { back.hcSetMatteFill(false); }},
        {"the invert written back", [&] { back.hcSetInvert(false); }},
        {"the show key written back", [&] { back.hcSetShowKey(true); }},
        {"a source memory recall", [&] { keyer->recallSrcMemKeyerState(saved); }},
        {"a clear of the working values", [&] { keyer->clearWorkBuffer(kClearWBAllLevels); }},
    };
    walk(steps);
}

// A keyer whose inputs stand leaves the reading it filled as it is, under
// one reading take: after each change below of what has no count of its own
// (the show key, the key store's requests, selects and pages) or of a block
// that does (the processor, the corrector), the kept reader's reading is the
// one a reader that never kept anything takes; with the whole reading's
// keeping off, every reading is written in full and holds no take.
TEST_F(KeptKeyerReading, AReadingWhoseInputsStandIsLeftAsItWasUnderOneTake) {
    CFrFeatureKeyer* keyer = me.hcGetKeyer(0);
    ASSERT_NE(keyer, nullptr);
    CHalKeyerIF& back = *kept.keyer(0);
    CFrFeatureKeyStore& store = *keyer->hcKeyStore();
    CKeyerColourUnits& colour = keyer->getColourUnits();
    const Step steps[] = {
        {"nothing", [] {}},
        {"the show key written back", [&] { back.hcSetShowKey(true); }},
        {"nothing after the show key", [] {}},
        {"a fill grab's request", [&] { store.hcSetKeyStoreFreezeFill(kKeyStoreFreezeFillPage1); }},
        {"a fill grabbed", [&] { back.hcKeyStoreGrabbed(false, 1, false, false); }},
        {"a cut grabbed with its key", [&] { back.hcKeyStoreGrabbed(true, 2, true, true); }},
        {"the fill's select",
         [&] {
             panelSet(map, store.getDevice(), CFrFeatureKeyStore::kPIDLoadFill,
                      static_cast<short>(KeyStorePage2Frame));
         }},
        {"nothing after the key store", [] {}},
        {"the processor's posterize",
         [&] { colour.videoProc().params().mPosterizeEnable = true; }},
        {"the processor's luma gain", [&] { colour.videoProc().params().mLumaGain = 1.25f; }},
        {"the corrector's red",
         [&] {
             colour.rgbCorrector().params().mRedOn = true;
             colour.rgbCorrector().params().mRedGain = 0.5f;
         }},
        {"nothing after the processing", [] {}},
        {"the show key off", [&] { back.hcSetShowKey(false); }},
    };
    walk(steps);
    EXPECT_NE(field.readingTake, 0u);
    struct KeepingOff {
        KeepingOff() { CHalMEReadings::setKeepingWholeKeyerReadings(false); }
        ~KeepingOff() { CHalMEReadings::setKeepingWholeKeyerReadings(true); }
    } off;
    walk(steps);
    EXPECT_EQ(field.readingTake, 0u);
}

// A fixed linear key's cut source configuration (its clips, whether it is an
// M/E output or shaped video) is looked up again only after something it
// answers from moved: after each change below the kept reader's reading is
// the one a reader that never kept anything takes, and shows the change.
TEST_F(KeptKeyerReading, EveryChangeOfTheCutSourcesConfigurationIsReadAtTheNextField) {
    config_test::registerListRecords();
    mefakes::FakeMEResources resources;
    CFileOpsFlags flags;
    CSystemConfig config{CDeviceID(static_cast<eSystemConfig>(0), static_cast<SuiteIDType>(0)),
                         nullptr, flags};
    struct Provided {
        explicit Provided(CSystemConfig* c) : config(c) { CServiceRegistry::instance().provide(c); }
        ~Provided() {
            if (config)
                CServiceRegistry::instance().withdraw(config);
        }
        CSystemConfig* config;
    } provided{&config};
    // Two luminance-keyed sources and a plain one for the fill.
    std::vector<unsigned short> keyed;
    unsigned short plain = 0;
    for (unsigned short alias = 1; alias <= CFrFeatureKeyerBusGrp::kLastSource; ++alias) {
        const unsigned short eng = resources.eng(alias);
        if (eng == 0)
            continue;
        if (config.getKeyType(eng) == kSourceLum && keyed.size() < 2 &&
            (keyed.empty() || resources.eng(keyed[0]) != eng))
            keyed.push_back(alias);
        else if (config.getKeyType(eng) == kSourceNone && plain == 0)
            plain = alias;
    }
    ASSERT_EQ(keyed.size(), 2u);
    ASSERT_NE(plain, 0);
    CSources& a = config.getSystemSource(resources.eng(keyed[0]));
    CSources& b = config.getSystemSource(resources.eng(keyed[1]));
    b.getSourceKey().setClipHi(0.95f);

    CFrFeatureKeyer& keyer = *me.hcGetKeyer(0);
    CFrFeatureKeyerBusGrp& bus = *keyer.hcCurrentBus();
    CSuiteProfile profile(nullptr, nullptr, CDeviceID(), kSuite1);
    auto sourceSet = [&](unsigned short pid, unsigned short source) {
        CPISetData set(static_cast<PIDType>(pid), keyer.getDevice().getID(), kCpl2Absolute, false);
        set.setVal(source);
        set.setFieldAccurate(true);
        EXPECT_EQ(bus.setAbs(set), kCPLSetSuccess) << pid;
    };
    panelSet(map, keyer.getDevice(), kPIDKeyerMode, static_cast<short>(kKeyerModeFixedLinKey));
    bus.physicalAcquired(kPhysicalMEId_MEA1, &profile);
    sourceSet(CFrFeatureKeyerBusGrp::kPIDBusSourceFillFront, plain);
    sourceSet(CFrFeatureKeyerBusGrp::kPIDBusSourceCutFront, keyed[0]);
    ASSERT_EQ(bus.cutEngSource(), resources.eng(keyed[0]));
    expectAsNeverKept();
    const struct {
        const char* name;
        std::function<void()> change;
        float hi, lo;
        bool meOutput, shaped;
    } rows[] = {
        {"the clips",
         [&] {
             a.getSourceKey().setClipHi(0.9f);
             a.getSourceKey().setClipLo(0.1f);
         },
         0.9f, 0.1f, false, false},
        {"shaped video", [&] { config.setShapedVideo(resources.eng(keyed[0]), true); }, 0.9f, 0.1f,
         false, true},
        {"an M/E output", [&] { a.getSourceInputType().setSourceType(kSrcInputMEOutput); }, 0.9f,
         0.1f, true, true},
        {"another cut source",
         [&] { sourceSet(CFrFeatureKeyerBusGrp::kPIDBusSourceCutFront, keyed[1]); }, 0.95f,
         b.getSourceKey().getFixedLinearClipLo(), false, false},
        {"the first again",
         [&] { sourceSet(CFrFeatureKeyerBusGrp::kPIDBusSourceCutFront, keyed[0]); }, 0.9f, 0.1f,
         true, true},
        {"its key type none: no clips", [&] { a.getSourceKey().setSourceKeyType(kSourceNone); },
         1.0f, 0.0f, true, true},
        {"the configuration withdrawn",
         [&] {
             CServiceRegistry::instance().withdraw(&config);
             provided.config = nullptr;
         },
         1.0f, 0.0f, false, false},
        {"the configuration provided again",
         [&] {
             CServiceRegistry::instance().provide(&config);
             provided.config = &config;
         },
         1.0f, 0.0f, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.change();
        expectAsNeverKept();
        EXPECT_EQ(field.cut.fixedClipHi, row.hi);
        EXPECT_EQ(field.cut.fixedClipLo, row.lo);
        EXPECT_EQ(field.cut.isMEOutput, row.meOutput);
        EXPECT_EQ(field.cut.shapedVideo, row.shaped);
    }
    bus.physicalReleased();
}

// What the reading takes of the keyer's near sources (whether it keys
// itself, the cut with the key store's page in its place, the near fill)
// and of the chroma auto-setup (cursor, picker, position, width) is read
// again only after a store moved the M/E's count of them: after each change
// below, by a panel's set, a write back of the calculation, the aspect, a
// source memory recall or a clear, the kept reader's reading is the one a
// reader that never kept anything takes. Another keyer's stores move the
// same counts and must leave this keyer's reading as it is.
TEST_F(KeptKeyerReading, EveryChangeOfTheNearSourcesAndTheAutoSetupIsReadAtTheNextField) {
    CFrFeatureKeyer* keyer = me.hcGetKeyer(0);
    CFrFeatureKeyer* other = me.hcGetKeyer(1);
    ASSERT_NE(keyer, nullptr);
    ASSERT_NE(other, nullptr);
    CFrFeatureKeyerBusGrp& bus = *keyer->hcCurrentBus();
    const CDeviceID did = keyer->getDevice();
    CHalKeyerIF& back = *kept.keyer(0);
    CKeyerState saved;
    keyer->learnSrcMemKeyerState(saved);
    auto sourceSet = [&](CFrFeatureKeyer& k, unsigned short pid, unsigned short source) {
        CPISetData set(static_cast<PIDType>(pid), k.getDevice().getID(), kCpl2Absolute, false);
        set.setVal(source);
        set.setFieldAccurate(true);
        EXPECT_EQ(k.hcCurrentBus()->setAbs(set), kCPLSetSuccess) << pid;
    };
    CSuiteProfile profile(nullptr, nullptr, CDeviceID(), kSuite1);
    const Step steps[] = {
        {"nothing", [] {}},
        {"the groups acquired",
         [&] {
             bus.physicalAcquired(kPhysicalMEId_MEA1, &profile);
             other->hcCurrentBus()->physicalAcquired(kPhysicalMEId_MEA1, &profile);
         }},
        {"the front fill", [&] { sourceSet(*keyer, CFrFeatureKeyerBusGrp::kPIDBusSourceFillFront, 12); }},
        {"the front cut to the fill: a self key",
         [&] { sourceSet(*keyer, CFrFeatureKeyerBusGrp::kPIDBusSourceCutFront, 12); }},
        {"the front cut", [&] { sourceSet(*keyer, CFrFeatureKeyerBusGrp::kPIDBusSourceCutFront, 44); }},
        {"the back fill", [&] { sourceSet(*keyer, CFrFeatureKeyerBusGrp::kPIDBusSourceFillBack, 30); }},
        {"the back cut", [&] { sourceSet(*keyer, CFrFeatureKeyerBusGrp::kPIDBusSourceCutBack, 50); }},
        {"the back side near", [&] { bus.setBackVisible(true); }},
        {"the key store's cut page",
         [&] {
             panelSet(map, keyer->hcKeyStore()->getDevice(), CFrFeatureKeyStore::kPIDLoadCut,
                      static_cast<short>(KeyStorePage1Frame));
         }},
        {"the key store's other cut page",
         [&] {
             panelSet(map, keyer->hcKeyStore()->getDevice(), CFrFeatureKeyStore::kPIDLoadCut,
                      static_cast<short>(KeyStorePage2Frame));
         }},
        {"another keyer's front fill",
         [&] { sourceSet(*other, CFrFeatureKeyerBusGrp::kPIDBusSourceFillFront, 20); }},
        {"the front side near", [&] { bus.setBackVisible(false); }},
        {"the cursor on", [&] { panelSet(map, did, kPIDCKAutoSetupCursorOn, true); }},
        {"the picker on", [&] { panelSet(map, did, kPIDCKAutoSetupColorPickerOn, true); }},
        {"the cursor's width",
         [&] { panelSet(map, did, kPIDCKAutoSetupCursorWidth, static_cast<unsigned short>(120)); }},
        {"the cursor's across", [&] { panelSet(map, did, kPIDCKAutoSetupX, 1.5f); }},
        {"the cursor's down", [&] { panelSet(map, did, kPIDCKAutoSetupY, -1.0f); }},
        {"the position written back", [&] { back.hcSetCursorPosition(-1.25f, 0.5f); }},
        {"the aspect, narrowed",
         [&] { keyer->getColourUnits().changeAspectRatio(0, kAspectChangeRescale); }},
        {"another keyer's cursor on",
         [&] { panelSet(map, other->getDevice(), kPIDCKAutoSetupCursorOn, true); }},
        {"the picker written off", [&] { back.hcSetAutoSetupOff(false, true); }},
        {"the cursor written off", [&] { back.hcSetAutoSetupOff(true, false); }},
        {"nothing again", [] {}},
        {"a source memory recall", [&] { keyer->recallSrcMemKeyerState(saved); }},
        {"a clear of the working values", [&] { keyer->clearWorkBuffer(kClearWBAllLevels); }},
    };
    walk(steps);
    // The new marks took no parameter another mark held.
    const uint32_t replaced = CParamChangeMark::replacedMarks();
    ObjMap otherMap;
    CFrFeatureME another{CPhysicalME::logicalMEDevice(kLogicalME2), kSuite1, &otherMap, kLogicalME2};
    EXPECT_EQ(CParamChangeMark::replacedMarks(), replaced);
}

namespace {

// A set as a panel gives it, through the feature's own rules.
template <typename T>
void featureSet(CFeatureBase& feature, unsigned short pid, T value) {
    CPISetData m(static_cast<PIDType>(pid), feature.getDevice().getID(), kCpl2Absolute, false);
    m.setVal(value);
    feature.setAbs(m);
}

// The same reading with channels to take.
struct KeptSendReading : KeptKeyerReading {
    efxfakes::FakeEfxResources res{16, 2, 8};
};

}  // namespace

// A keyer's send (its channel, internal bus, video/key mode and TE-enabled
// flag) is read again only after the M/E's count of its keyers' send
// changes moved: after each change below the kept reader's reading is the
// one a reader that never kept anything takes.
TEST_F(KeptSendReading, EverySendChangeIsReadAtTheNextField) {
    CFrFeatureKeyer& keyer = *me.hcGetKeyer(0);
    ASSERT_NE(keyer.sendMoves(), nullptr);
    CKeyerEfxSend& efx = keyer.getEfxSend();
    CFrFEffectsSend& send = efx.getEffectsSend();
    me.physicalAcquired(kPhysicalMEId_MEA1);
    const Step steps[] = {
        {"nothing", [] {}},
        {"the keyer's send on", [&] { featureSet(keyer, CFrFeatureKeyer::kPIDInternalEfxSendOn, true); }},
        {"another internal bus",
         [&] { panelSet(map, send.getDevice(), CFrFEffectsSend::kPIDEfxSendInternalBus, static_cast<short>(5)); }},
        {"the video/key mode", [&] { panelSet(map, send.getDevice(), CFrFEffectsSend::kPIDEfxSendVVorVK, static_cast<short>(0)); }},
        {"nothing again", [] {}},
        {"the other half", [&] { panelSet(map, send.getDevice(), CFrFEffectsSend::kPIDEfxSendVVorVK, static_cast<short>(1)); }},
        {"the channel taken back by the engine", [&] { efx.forwardNotificationTEReleased(); }},
        {"the send on again", [&] { featureSet(keyer, CFrFeatureKeyer::kPIDInternalEfxSendOn, true); }},
        {"the M/E released", [&] { me.physicalReleased(); }},
        {"the M/E acquired", [&] { me.physicalAcquired(kPhysicalMEId_MEA1); }},
        {"the keyer's send off", [&] { featureSet(keyer, CFrFeatureKeyer::kPIDInternalEfxSendOn, false); }},
    };
    walk(steps);
    // The table moved what it names.
    EXPECT_EQ(field.send.vvMode, 1);
}

namespace {

// A background's reading as the field takes it, from zeroed bytes.
HalBkgdReading readBkgd(CHalMEReadings& readings, unsigned short b) {
    HalBkgdReading r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    EXPECT_TRUE(readings.bkgd(b, r));
    return r;
}

using efxfakes::requestSend;

}  // namespace

// A background's send (channel, internal bus, video/key mode, TE-enabled
// flag) is read again only after the M/E's count of its backgrounds' send
// changes moved; a background without a transform (E) stores its flag
// unmarked and is read every field. After each change below, the kept
// reader's send of A and E is the one a reader that never kept anything
// takes.
TEST_F(KeptSendReading, EveryBackgroundSendChangeIsReadAtTheNextField) {
    CFrFeatureBkgd& a = *me.hcGetBkgd(0);
    CFrFeatureBkgd& e = *me.hcGetBkgd(4);
    ASSERT_NE(a.getEfxSend().getKeyerTransform(), nullptr);
    ASSERT_EQ(e.getEfxSend().getKeyerTransform(), nullptr);
    CFrFEffectsSend& send = a.getEfxSend().getEffectsSend();
    me.physicalAcquired(kPhysicalMEId_MEA1);
    const auto expectAsNeverKept = [&] {
        for (unsigned short b : {0, 4}) {
            SCOPED_TRACE(b);
            const HalEfxSendReading got = readBkgd(kept, b).send;
            CHalMEReadings fresh(me);
            const HalEfxSendReading want = readBkgd(fresh, b).send;
            EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0)
                << "channel " << got.channel << "/" << want.channel << ", bus " << got.internalBus
                << "/" << want.internalBus << ", mode " << got.vvMode << "/" << want.vvMode
                << ", transformed " << got.transformed << "/" << want.transformed;
        }
    };
    const Step steps[] = {
        {"nothing", [] {}},
        {"A's send requested", [&] { requestSend(a, true); }},
        {"another internal bus",
         [&] { panelSet(map, send.getDevice(), CFrFEffectsSend::kPIDEfxSendInternalBus, static_cast<short>(5)); }},
        {"the video/key mode",
         [&] { panelSet(map, send.getDevice(), CFrFEffectsSend::kPIDEfxSendVVorVK, static_cast<short>(1)); }},
        {"nothing again", [] {}},
        {"the channel taken back by the engine", [&] { a.getEfxSend().forwardNotificationTEReleased(); }},
        {"A's TE-enabled flag stored", [&] { a.getEfxSend().setTEEnabled(true); }},
        {"E's TE-enabled flag stored", [&] { e.getEfxSend().setTEEnabled(true); }},
        {"E's flag off", [&] { e.getEfxSend().setTEEnabled(false); }},
        {"the M/E released", [&] { me.physicalReleased(); }},
        {"the M/E acquired", [&] { me.physicalAcquired(kPhysicalMEId_MEA1); }},
        {"A's send off", [&] { requestSend(a, false); }},
    };
    expectAsNeverKept();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        expectAsNeverKept();
    }
    me.physicalReleased();
}

namespace {

template <typename T>
short setVideoProc(CFrFeatureBkgd& b, PIDType pid, T v) {
    CPISetData set(pid, b.getDevice().getID(), kCpl2Absolute, false);
    set.setVal(v);
    return b.videoProc().setAbs(set);
}

}  // namespace

// A background's answer given the take the caller holds: while every value
// of the reading stands the reading is left unfilled and the take kept; a
// change of a value gives a new take and the reading a reader that never
// kept anything gives. A store of the value it held moves nothing.
TEST_F(KeptSendReading, ABackgroundsAnswerStandsUnderItsTakeUntilAValueMoves) {
    CFrFeatureBkgd& a = *me.hcGetBkgd(0);
    me.physicalAcquired(kPhysicalMEId_MEA1);
    HalBkgdReading held;
    std::memset(static_cast<void*>(&held), 0, sizeof held);
    unsigned long long take = 0;
    ASSERT_TRUE(kept.bkgd(0, held, take));
    ASSERT_NE(take, 0u);
    struct Row {
        const char* name;
        std::function<void()> change;
        bool moves;
    };
    const Row rows[] = {
        {"nothing", [] {}, false},
        {"processing on",
         [&] { EXPECT_EQ(setVideoProc(a, kPIDVideoProcEnable, true), kCPLSetSuccess); }, true},
        {"the luma gain",
         [&] { EXPECT_EQ(setVideoProc(a, kPIDVideoProcLumaGain, 1.5f), kCPLSetSuccess); }, true},
        {"the same gain again", [&] { setVideoProc(a, kPIDVideoProcLumaGain, 1.5f); }, false},
        {"A's send requested", [&] { requestSend(a, true); }, true},
        {"nothing again", [] {}, false},
        {"processing off", [&] { setVideoProc(a, kPIDVideoProcEnable, false); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.change();
        const unsigned long long was = take;
        const int bus = held.bus;
        // Marked: an answer that stands leaves it as it is.
        held.bus = -7;
        ASSERT_TRUE(kept.bkgd(0, held, take));
        EXPECT_EQ(take != was, row.moves);
        EXPECT_EQ(held.bus == -7, !row.moves);
        if (held.bus == -7)
            held.bus = bus;
        CHalMEReadings fresh(me);
        HalBkgdReading want;
        std::memset(static_cast<void*>(&want), 0, sizeof want);
        ASSERT_TRUE(fresh.bkgd(0, want));
        EXPECT_EQ(std::memcmp(&held, &want, sizeof held), 0);
    }
    // Another caller holding no take is given the whole reading.
    HalBkgdReading other;
    std::memset(static_cast<void*>(&other), 0, sizeof other);
    unsigned long long none = 0;
    ASSERT_TRUE(kept.bkgd(0, other, none));
    EXPECT_EQ(none, take);
    EXPECT_EQ(std::memcmp(&other, &held, sizeof held), 0);
    me.physicalReleased();
}

namespace {

void expectSameState(const ResizerKeyerState& got, const ResizerKeyerState& want, int keyer) {
    EXPECT_EQ(got.logicalME, want.logicalME) << "keyer " << keyer;
    EXPECT_EQ(got.hasKeyer, want.hasKeyer) << "keyer " << keyer;
    EXPECT_EQ(got.onAir, want.onAir) << "keyer " << keyer;
    EXPECT_EQ(got.keyMode, want.keyMode) << "keyer " << keyer;
    EXPECT_EQ(got.cutId, want.cutId) << "keyer " << keyer;
    EXPECT_EQ(got.nearFillSource, want.nearFillSource) << "keyer " << keyer;
    EXPECT_EQ(got.resizerEnabled, want.resizerEnabled) << "keyer " << keyer;
}

bool same(const ResizerKeyerState& a, const ResizerKeyerState& b) {
    return a.logicalME == b.logicalME && a.hasKeyer == b.hasKeyer && a.onAir == b.onAir &&
           a.keyMode == b.keyMode && a.cutId == b.cutId &&
           a.nearFillSource == b.nearFillSource && a.resizerEnabled == b.resizerEnabled;
}

}  // namespace

// The resizer's flash prevention keeps what it read of a keyer while the
// M/E's count of that keyer's changes (one a keyer) and of its resizers'
// stand: after each store on keyer 2
// below, by a panel's set, the group's or the field's own store, a clear of
// the working values or an acquisition, every keyer's kept state is what a
// read of everything gives.
TEST(KeptResizerKeyerState, EveryStoreOfWhatItReadsIsReadAtTheNextField) {
    ObjMap map;
    CFrFeatureME me{CPhysicalME::logicalMEDevice(kLogicalME1), kSuite1, &map, kLogicalME1};
    CSuiteProfile profile(nullptr, nullptr, CDeviceID(), kSuite1);
    CFrFeatureKeyer& k2 = *me.hcGetKeyer(2);
    CFrFeatureKeyerBusGrp& bus = *k2.hcCurrentBus();
    CKeyRamp& ramp = *k2.getKeyRamp();
    auto sourceSet = [&](unsigned short pid, unsigned short source) {
        CPISetData set(static_cast<PIDType>(pid), k2.getDevice().getID(), kCpl2Absolute, false);
        set.setVal(source);
        set.setFieldAccurate(true);
        EXPECT_EQ(bus.setAbs(set), kCPLSetSuccess) << pid;
    };
    const struct {
        const char* store;
        std::function<void()> run;
    } stores[] = {
        {"nothing", [] {}},
        {"the mode", [&] { panelSet(map, k2.getDevice(), kPIDKeyerMode, static_cast<short>(kKeyerModeLumKey)); }},
        {"the group acquired", [&] { bus.physicalAcquired(kPhysicalMEId_MEA1, &profile); }},
        {"the front fill", [&] { sourceSet(CFrFeatureKeyerBusGrp::kPIDBusSourceFillFront, 12); }},
        {"the front cut", [&] { sourceSet(CFrFeatureKeyerBusGrp::kPIDBusSourceCutFront, 44); }},
        {"the back side near", [&] { bus.setBackVisible(true); }},
        {"the back fill", [&] { sourceSet(CFrFeatureKeyerBusGrp::kPIDBusSourceFillBack, 30); }},
        {"the back cut", [&] { sourceSet(CFrFeatureKeyerBusGrp::kPIDBusSourceCutBack, 50); }},
        {"the key store's cut page",
         [&] { panelSet(map, k2.hcKeyStore()->getDevice(), CFrFeatureKeyStore::kPIDLoadCut, static_cast<short>(KeyStorePage1Frame)); }},
        {"the key air state", [&] { panelSet(map, ramp.getDevice(), kPIDKeyAirState, static_cast<short>(2)); }},
        {"nothing again", [] {}},
        {"the air state from the field", [&] { ramp.updateTally(0); }},
        {"the resizer on", [&] { k2.getResizer()->setResizerEnabled(true); }},
        {"a clear of the working values", [&] { k2.clearWorkBuffer(kClearWBAllLevels); }},
        {"the M/E acquired", [&] { me.physicalAcquired(kPhysicalMEId_MEA1); }},
        {"the M/E released", [&] { me.physicalReleased(); }},
    };
    for (const auto& st : stores) {
        SCOPED_TRACE(st.store);
        const ResizerKeyerState before = me.hcResizerKeyerState(2);
        st.run();
        for (int k = 0; k < kNumKeyersPerME; ++k)
            expectSameState(me.hcResizerKeyerState(k), CHalMEReadings::resizerKeyerState(me, k), k);
        const ResizerKeyerState after = me.hcResizerKeyerState(2);
        // A row that moves nothing it reads shows no fault.
        if (std::string(st.store).rfind("nothing", 0) != 0 &&
            std::string(st.store) != "the group acquired" &&
            std::string(st.store) != "the M/E acquired" && std::string(st.store) != "the M/E released") {
            EXPECT_FALSE(same(before, after)) << "the row changed nothing";
        }
    }
    for (int k : {-1, kNumKeyersPerME})
        EXPECT_FALSE(me.hcResizerKeyerState(k).hasKeyer);
}

namespace {

struct KeyMixes {
    float opacity[kNumKeyersPerME];
    int partition[kNumKeyersPerME];
};

KeyMixes readKeyMixes(CHalMEReadings& readings) {
    HalTransitionState t;
    std::memset(static_cast<void*>(&t), 0, sizeof t);
    EXPECT_TRUE(readings.transitionState(t));
    KeyMixes m;
    std::memcpy(m.opacity, t.keyOpacity, sizeof m.opacity);
    std::memcpy(m.partition, t.keyPartition, sizeof m.partition);
    return m;
}

}  // namespace

// The transition state keeps each keyer's key mix opacity (the keyer's,
// dimmed by its corner pinning's see-through) and partition while the M/E's
// count of what the mix reads of that keyer stands: after each store below,
// by a panel's set, the calculation's write back, a direct store into the
// pinning, a recall or a clear, every keyer's kept values are those a reader
// that never kept anything reads; a store of another of the keyer's or its
// transform's values (a key that moves every field) reads no mix again.
TEST(KeptKeyMix, EveryStoreOfWhatItReadsIsReadAtTheNextField) {
    ObjMap map;
    CFrFeatureME me{CPhysicalME::logicalMEDevice(kLogicalME1), kSuite1, &map, kLogicalME1};
    CHalMEReadings kept{me};
    CFrFeatureKeyer& k1 = *me.hcGetKeyer(1);
    CFrFeatureKeyer& k4 = *me.hcGetKeyer(4);
    ASSERT_NE(k1.getKeyerTransform(), nullptr);
    ASSERT_NE(k4.getKeyerTransform(), nullptr);
    CTEParamSet& pin1 = k1.getKeyerTransform()->cornerPin().params();
    CTEParamSet& pin4 = k4.getKeyerTransform()->cornerPin().params();
    using Pin = CFrFeatureTECornerPinning;
    CHalKeyerIF& back = *kept.keyer(1);
    CKeyerState saved;
    k1.learnSrcMemKeyerState(saved);
    readKeyMixes(kept);
    // Whether the store must read a mix again (else none is: maybe, the
    // row does not say).
    enum Reads { kNone, kMaybe, kSome };
    const struct {
        const char* store;
        Reads reads;
        std::function<void()> run;
    } stores[] = {
        {"nothing", kNone, [] {}},
        {"the opacity", kSome, [&] { panelSet(map, k1.getDevice(), kPIDKeyerOpacity, 0.5f); }},
        {"the pinning on", kSome, [&] { pin1.setB(Pin::kPIDOn, true); }},
        {"the see-through on", kSome, [&] { pin1.setB(Pin::kPIDSeeThroughModeOn, true); }},
        {"the see-through opacity", kSome,
         [&] { pin1.setF(Pin::kPIDSeeThroughModeOpacity, 0.25f); }},
        {"nothing again", kNone, [] {}},
        {"the gain and clip", kNone,
         [&] {
             panelSet(map, k1.getDevice(), kPIDKeyerGain, 0.25f);
             panelSet(map, k1.getDevice(), kPIDKeyerClipHi, 0.75f);
         }},
        {"the transform's crop", kNone,
         [&] { k1.getKeyerTransform()->params().setF(tekt::TECropLeftPos, 0.125f); }},
        {"the opacity written back", kSome, [&] { back.hcSetOpacity(0.75f); }},
        {"the partition", kSome, [&] { k1.setSplitAssign(1); }},
        {"another keyer's pinning and see-through", kSome,
         [&] {
             pin4.setB(Pin::kPIDOn, true);
             pin4.setB(Pin::kPIDSeeThroughModeOn, true);
             pin4.setF(Pin::kPIDSeeThroughModeOpacity, 0.5f);
         }},
        {"another keyer's opacity", kSome,
         [&] { panelSet(map, k4.getDevice(), kPIDKeyerOpacity, 0.5f); }},
        {"the see-through opacity again", kSome,
         [&] { pin1.setF(Pin::kPIDSeeThroughModeOpacity, 0.625f); }},
        {"the pinning off", kSome, [&] { pin1.setB(Pin::kPIDOn, false); }},
        {"a source memory recall", kMaybe, [&] { k1.recallSrcMemKeyerState(saved); }},
        {"the transform's working values cleared", kMaybe,
         [&] { k4.getKeyerTransform()->clearWorkBuffer(kClearWBAllLevels); }},
        {"a clear of the working values", kMaybe, [&] { k4.clearWorkBuffer(kClearWBAllLevels); }},
    };
    for (const auto& st : stores) {
        SCOPED_TRACE(st.store);
        const unsigned long reads = kept.keyMixReads();
        st.run();
        const KeyMixes got = readKeyMixes(kept);
        if (st.reads == kNone) {
            EXPECT_EQ(kept.keyMixReads(), reads);
        } else if (st.reads == kSome) {
            EXPECT_GT(kept.keyMixReads(), reads);
        }
        CHalMEReadings fresh(me);
        const KeyMixes want = readKeyMixes(fresh);
        for (int k = 0; k < kNumKeyersPerME; ++k) {
            EXPECT_EQ(got.opacity[k], want.opacity[k]) << "keyer " << k;
            EXPECT_EQ(got.partition[k], want.partition[k]) << "keyer " << k;
        }
    }
}

// The calculation's write of the key ramp's auto-setup flag lands in the
// keyer's own ramp, each keyer's in its own.
TEST(HalKeyerWrites, TheAutoSetupFlagReachesEachKeyersRamp) {
    ObjMap map;
    CFrFeatureME me{CPhysicalME::logicalMEDevice(kLogicalME1), kSuite1, &map, kLogicalME1};
    CHalMEReadings readings{me};
    for (unsigned short k = 0; k < kNumKeyersPerME; ++k) {
        SCOPED_TRACE(testing::Message() << "keyer " << k);
        CKeyRamp* ramp = me.hcGetKeyer(k)->getKeyRamp();
        ASSERT_NE(ramp, nullptr);
        CHalKeyerIF& keyer = *readings.keyer(k);
        keyer.hcSetKeyRampAutoSetup(true);
        EXPECT_TRUE(ramp->isChromaKeyAutoSetupOn());
        if (k > 0) {
            EXPECT_FALSE(me.hcGetKeyer(k - 1)->getKeyRamp()->isChromaKeyAutoSetupOn());
        }
        keyer.hcSetKeyRampAutoSetup(false);
        EXPECT_FALSE(ramp->isChromaKeyAutoSetupOn());
    }
}

// The video adjust reading of a keyer and of a background keeps the near
// source's own adjustment unread while the bus's count of what it looks up
// and the alias items' count stand: after each store below, of a bus's
// source or back selection, of its profile, of an item by a setter, a copy,
// a list's copy or a wire read, the kept reader's processing of keyer 1 and
// every background's reading are what a reader that never kept anything
// takes.
TEST(KeptSourceAdjust, EveryStoreOfTheNearSourcesAdjustmentIsReadAtTheNextField) {
    ObjMap map;
    CFrFeatureME me{CPhysicalME::logicalMEDevice(kLogicalME1), kSuite1, &map, kLogicalME1};
    CSuiteProfile profile(nullptr, nullptr, CDeviceID(), kSuite1);
    CSourceAliases* aliases = profile.getSourceAliases();
    ASSERT_NE(aliases, nullptr);
    CListItemSourceVideoAdjust& five = *aliases->getSourceVideoAdjust(5)->getSourceVideoAdjustItem();
    CListItemSourceVideoAdjust& six = *aliases->getSourceVideoAdjust(6)->getSourceVideoAdjustItem();
    CListItemSourceVideoAdjust spare;
    spare.setEnabled(true);
    spare.setVideoProcEnabled(true);
    spare.setCbOffset(0.125f);
    spare.setGrnCorrectionEnabled(true);
    spare.setGrnLift(-0.25f);
    CFrFeatureKeyer& keyer = *me.hcGetKeyer(0);
    CFrFeatureKeyerBusGrp& group = *keyer.hcCurrentBus();
    CFrFeatureBus& bus = *me.hcGetBkgd(0)->hcBus();
    auto sourceSet = [&](unsigned short pid, unsigned short source) {
        CPISetData set(static_cast<PIDType>(pid), keyer.getDevice().getID(), kCpl2Absolute, false);
        set.setVal(source);
        set.setFieldAccurate(true);
        EXPECT_EQ(group.setAbs(set), kCPLSetSuccess) << pid;
    };
    CHalMEReadings kept(me);
    HalKeyerReading field;
    std::memset(static_cast<void*>(&field), 0, sizeof field);
    const auto expectAsNeverKept = [&] {
        CHalKeyerIF* k = kept.keyer(0);
        ASSERT_NE(k, nullptr);
        k->hcRead(field);
        CHalMEReadings fresh(me);
        HalKeyerReading want;
        std::memset(static_cast<void*>(&want), 0, sizeof want);
        fresh.keyer(0)->hcRead(want);
        EXPECT_EQ(std::memcmp(&field.vp, &want.vp, sizeof want.vp), 0)
            << "keyer: luma gain " << field.vp.lumaGain << "/" << want.vp.lumaGain << ", red gain "
            << field.vp.rgbGain[0] << "/" << want.vp.rgbGain[0];
        // Every background's whole reading, its bus number too.
        for (unsigned short b = 0; b < kNumBkgdsPerME; ++b) {
            const HalBkgdReading got = readBkgd(kept, b);
            const HalBkgdReading bkgd = readBkgd(fresh, b);
            EXPECT_EQ(std::memcmp(&got, &bkgd, sizeof got), 0)
                << "background " << b << ": bus " << got.bus << "/" << bkgd.bus << ", luma gain "
                << got.vp.lumaGain << "/" << bkgd.vp.lumaGain << ", red gain " << got.vp.rgbGain[0]
                << "/" << bkgd.vp.rgbGain[0];
        }
    };
    using Step = KeptKeyerReading::Step;
    const Step steps[] = {
        {"nothing", [] {}},
        {"five's adjustment on", [&] {
             five.setEnabled(true);
             five.setVideoProcEnabled(true);
             five.setLumaGain(0.5f);
         }},
        {"the group bound to the profile", [&] { group.physicalAcquired(kPhysicalMEId_MEA1, &profile); }},
        {"the background's bus bound to it", [&] { bus.physicalAcquired(kPhysicalMEId_MEA1, &profile); }},
        {"the group's front fill on five", [&] { sourceSet(kPIDBusSourceFillFront, 5); }},
        {"the bus's front on five", [&] { bus.refBusSourceFront() = 5; }},
        {"the group's front fill on six", [&] { sourceSet(kPIDBusSourceFillFront, 6); }},
        {"the bus's front on six", [&] { bus.refBusSourceFront() = 6; }},
        {"the group's front fill back on five", [&] { sourceSet(kPIDBusSourceFillFront, 5); }},
        {"the bus's front back on five", [&] { bus.refBusSourceFront() = 5; }},
        {"nothing again", [] {}},
        {"five's luma gain", [&] { five.setLumaGain(0.75f); }},
        {"five's red correction", [&] {
             five.setRedCorrectionEnabled(true);
             five.setRedGain(1.5f);
         }},
        {"another item copied over five", [&] { five = spare; }},
        {"five's Cr offset", [&] { five.setCrOffset(-0.125f); }},
        {"another item copied over five as a list's", [&] { five = static_cast<CListItem*>(&spare); }},
        {"five cleared", [&] { five.clearItem(); }},
        {"another item's wire form read into five", [&] {
             unsigned char wire[256];
             const unsigned long n = spare.streamDataOut(wire, sizeof wire);
             ASSERT_GT(n, 0u);
             five.streamDataIn(wire, n);
         }},
        {"six's adjustment on", [&] {
             six.setEnabled(true);
             six.setBluCorrectionEnabled(true);
             six.setBluLift(0.25f);
         }},
        {"the group's back fill on six", [&] { sourceSet(kPIDBusSourceFillBack, 6); }},
        {"the group's back side near", [&] { group.setBackVisible(true); }},
        {"the bus's back on six", [&] { bus.refBusSourceBack() = 6; }},
        {"the bus's back side near", [&] { bus.setBackSourceSelected(true); }},
        {"nothing with six", [] {}},
        {"the group's back fill back on five", [&] { sourceSet(kPIDBusSourceFillBack, 5); }},
        {"the bus's back on five by a panel", [&] {
             panelSet(map, me.hcGetBkgd(0)->getDevice(), CFrFeatureBus::kPIDBusSourceBack, static_cast<unsigned short>(5));
         }},
        {"the group let go", [&] { group.physicalReleased(); }},
        {"the bus let go", [&] { bus.physicalReleased(); }},
        {"nothing let go", [] {}},
        {"the group bound again", [&] { group.physicalAcquired(kPhysicalMEId_MEA1, &profile); }},
        {"the bus bound again", [&] { bus.physicalAcquired(kPhysicalMEId_MEA1, &profile); }},
        {"nothing at the end", [] {}},
    };
    expectAsNeverKept();
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        st.change();
        expectAsNeverKept();
    }
    // The table reached what it names.
    EXPECT_EQ(bus.hcGetNearSourceID(), 5);
    EXPECT_EQ(group.hcGetNearFillSourceID(), 5);
}

}  // namespace hal_me_readings_test
