// The keyer transform's register operations, register-file section and
// copy/swap forms, on a transform with a sublevel of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <sstream>
#include <string>

#include "emem/EMemSublevel.h"
#include "emem/SublevelAssign.h"
#include "features/transform/FrFeatureTEKeyerTransform.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"

namespace fr_feature_te_keyer_transform_emem_test {

using namespace tekt;
using C = CFrFeatureTECornerPinning;
using L = CFrFeatureTELight;

namespace {

CDeviceID keyerDID(int k) {
    return CDeviceID(kLogicalME1, static_cast<KeyerIDType>(k), static_cast<eEMemLevel>(0));
}

struct Owner : CKeyerTEenabledIF {
    bool isTEEnabled() override { return enabled; }
    short levelAssignVal() const override { return 0; }
    float maskGenOpacity() const override { return mask; }
    float mask = 0.0f;
    bool enabled = true;
};

struct Doc {
    explicit Doc(const std::string& text = "") {
        std::ostringstream messages;
        if (text.empty())
            EXPECT_TRUE(doc.createDocument("Root", messages));
        else
            EXPECT_TRUE(doc.parseDocument(text, messages)) << text;
        EXPECT_TRUE(doc.getRootNode(root));
    }
    std::string text() const { return doc.toString(); }
    CRegisterParamsSystemInfo& info() { return doc.getRegisterParamInfo(); }
    CXmlDoc doc;
    XMLNode root{doc};
};

// A keyer transform with a sublevel, so its parameters keep registers.
struct Transform {
    explicit Transform(int k = 0)
        : assign(keyerDID(k), nullptr),
          te(CFrFeatureTEKeyerTransform::featureDeviceID(keyerDID(k)), keyerDID(k), kSuite1,
             nullptr, nullptr, &owner, &assign) {}
    CEMemSublevel& sublevel() { return *te.getEMemObject(); }
    void learn(const CKfCellID& cell) {
        ASSERT_EQ(sublevel().addPage(cell), 0);
        CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell, true, false, CKfCellID::mUnspecified);
        te.learnRegister(op);
    }
    void set(unsigned short pid, float v) { te.params().setF(pid, v); }
    float f(unsigned short pid) const { return te.params().f(pid); }
    float light(int i, unsigned short pid) { return te.light(i).params().f(pid); }
    float pin(unsigned short pid) { return te.cornerPin().params().f(pid); }
    // An effect half-way between the register's keyframes 0 and 1.
    void halfWay() {
        CInterpParams p;
        p.initEffRun(CKfCellID(5, 0), CKfCellID(5, 1));
        p.computeCoefs(0.5f);
        te.interpolate(p);
    }
    Owner owner;
    CSublevelExplicit assign;
    CFrFeatureTEKeyerTransform te;
};

std::string readFile(const std::string& name) {
    std::ifstream in(std::string(VFRAME_TEST_DATA_DIR) + "/features/transform/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The document compared with its golden file; VFRAME_UPDATE_GOLDEN writes it.
void expectGolden(const std::string& text, const std::string& name) {
    if (std::getenv("VFRAME_UPDATE_GOLDEN")) {
        std::ofstream(std::string(VFRAME_TEST_DATA_DIR) + "/features/transform/" + name) << text;
        return;
    }
    EXPECT_EQ(text, readFile(name)) << name;
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

}  // namespace

TEST(KeyerTransformEMem, ARecallBringsBackEveryFamilyButTheExcludedParameters) {
    Transform t;
    t.set(TECropOn, 1);
    t.set(TECropTopPos, 2);
    t.set(TEShadowOffsetX, 0.5f);
    t.set(TEOption2, 1);
    t.set(TECombMode, 2);
    t.te.light(1).params().setF(L::kPIDType, 1);
    t.te.cornerPin().params().setF(C::kPIDTLX, -3);
    t.te.cornerPin().params().setF(C::kPIDSeeThroughModeOn, 1);
    t.learn(CKfCellID(5, 0));

    t.set(TECropOn, 0);
    t.set(TECropTopPos, 1);
    t.set(TEShadowOffsetX, 0);
    t.set(TEOption2, 0);
    t.set(TECombMode, 1);
    t.te.light(1).params().setF(L::kPIDType, 2);
    t.te.cornerPin().params().setF(C::kPIDTLX, 0);
    t.te.cornerPin().params().setF(C::kPIDSeeThroughModeOn, 0);
    t.te.recallRegister(CKfCellID(5, 0));
    EXPECT_EQ(t.f(TECropOn), 1);
    EXPECT_FLOAT_EQ(t.f(TECropTopPos), 2);
    EXPECT_FLOAT_EQ(t.f(TEShadowOffsetX), 0.5f);
    EXPECT_EQ(t.light(1, L::kPIDType), 1);
    EXPECT_FLOAT_EQ(t.pin(C::kPIDTLX), -3);
    // Not E-MEM data: they keep what they had.
    EXPECT_EQ(t.f(TEOption2), 0);
    EXPECT_EQ(t.f(TECombMode), 1);
    EXPECT_EQ(t.pin(C::kPIDSeeThroughModeOn), 0);
}

// What an effect leaves alone: a shadow that is off, the warps not
// selected, splits that are off, a light of type 0, a pinning that is off.
TEST(KeyerTransformEMem, InterpolationFollowsOnlyWhatIsSwitchedOn) {
    struct Case {
        const char* what;
        std::function<void(Transform&)> setUp;  // before both keyframes
        unsigned short pid;                     // a keyer transform parameter, or
        int light;                              // a light's (>= 0), or
        bool pin;                               // the pinning's
        bool follows;
    };
    const Case cases[] = {
        {"shadow off", [](Transform&) {}, TEShadowOffsetX, -1, false, false},
        {"shadow on", [](Transform& t) { t.set(TEShadowOn, 1); }, TEShadowOffsetX, -1, false, true},
        {"warp 3: ripple", [](Transform& t) { t.set(TEWarpMode, 3); }, TERipplePosHor, -1, false,
         true},
        {"warp 3: not slits", [](Transform& t) { t.set(TEWarpMode, 3); }, TESlitsPosOffset, -1,
         false, false},
        {"warp 0: no page", [](Transform&) {}, TEPageRadius, -1, false, false},
        {"splits off", [](Transform&) {}, TESplitsHorSeparation, -1, false, false},
        {"splits on", [](Transform& t) { t.set(TESplitsMode, 1); }, TESplitsHorSeparation, -1,
         false, true},
        {"light type 0", [](Transform&) {}, L::kPIDPosX, 2, false, false},
        {"light type 1", [](Transform& t) { t.te.light(2).params().setF(L::kPIDType, 1); },
         L::kPIDPosX, 2, false, true},
        {"pinning off", [](Transform&) {}, C::kPIDTLX, -1, true, false},
        {"pinning on", [](Transform& t) { t.te.cornerPin().params().setF(C::kPIDOn, 1); },
         C::kPIDTLX, -1, true, true},
        {"crop always", [](Transform&) {}, TECropLeftSoftness, -1, false, true},
    };
    for (const Case& c : cases) {
        Transform t;
        c.setUp(t);
        CTEParamSet& set = c.light >= 0 ? t.te.light(c.light).params()
                           : c.pin      ? t.te.cornerPin().params()
                                        : t.te.params();
        set.setF(c.pid, 0.0f);
        t.learn(CKfCellID(5, 0));
        set.setF(c.pid, 1.0f);
        t.learn(CKfCellID(5, 1));
        set.setF(c.pid, 0.25f);
        t.halfWay();
        if (c.follows)
            EXPECT_NEAR(set.f(c.pid), 0.5f, 0.01f) << c.what;
        else
            EXPECT_FLOAT_EQ(set.f(c.pid), 0.25f) << c.what;
    }
}

// Which members a clear mode returns to their defaults, and what reaches
// the undo cell: modes 8 and 9 differ, the keyer, source-memory and
// resizer modes change nothing.
TEST(KeyerTransformEMem, ClearModesTouchTheirMembersOnly) {
    struct Case {
        int mode;
        bool skew, crop, light;  // cleared?
    };
    const Case cases[] = {
        {2, true, true, true},     {5, true, true, true},     {8, true, false, false},
        {9, true, true, true},     {3, false, false, false},  {4, false, false, false},
        {6, false, false, false},  {7, false, false, false},  {10, false, false, false},
        {11, false, false, false}, {12, false, false, false},
    };
    for (const Case& c : cases) {
        Transform t;
        t.set(TESkewX, 2);
        t.set(TECropTopPos, 2);
        t.set(TEOption1, 1);
        t.te.light(0).params().setF(L::kPIDPosX, 3);
        // What a previous operation left in the undo cell.
        t.te.undoCWB();
        t.set(TESkewX, 2);
        t.set(TECropTopPos, 2);
        t.te.light(0).params().setF(L::kPIDPosX, 3);
        t.te.clearWorkBuffer(static_cast<eClearWorkBuffer>(c.mode));
        EXPECT_FLOAT_EQ(t.f(TESkewX), c.skew ? 0.0f : 2.0f) << c.mode;
        EXPECT_FLOAT_EQ(t.f(TECropTopPos), c.crop ? 9.0f : 2.0f) << c.mode;
        EXPECT_FLOAT_EQ(t.light(0, L::kPIDPosX), c.light ? 0.0f : 3.0f) << c.mode;
        EXPECT_EQ(t.f(TEOption1), 1) << c.mode;
        // The undo brings back exactly what the clear replaced.
        t.te.undoCWB();
        EXPECT_FLOAT_EQ(t.f(TESkewX), 2.0f) << c.mode;
        EXPECT_FLOAT_EQ(t.f(TECropTopPos), 2.0f) << c.mode;
    }
    // Modes 0 and 1 move the user defaults, never the working values.
    Transform t;
    t.set(TESkewX, 2);
    t.te.clearWorkBuffer(kUserDefaultsToCurrentWB);
    t.set(TESkewX, 1);
    t.te.clearWorkBuffer(kClearWBAllLevels);
    EXPECT_FLOAT_EQ(t.f(TESkewX), 2.0f);
    t.te.clearWorkBuffer(kUserDefaultsToFactoryDefaults);
    EXPECT_FLOAT_EQ(t.f(TESkewX), 2.0f);
    t.te.clearWorkBuffer(kClearWBAllLevels);
    EXPECT_FLOAT_EQ(t.f(TESkewX), 0.0f);
}

TEST(KeyerTransformEMem, RecursionTriggersFollowKeyframesAndLearns) {
    Transform t;
    t.set(TEOutputRecursiveStrobeType, 2);
    t.set(TEOutputRecursiveKeyframeResetOn, 1);
    t.learn(CKfCellID(5, 0));
    t.learn(CKfCellID(5, 1));
    struct Step {
        CKfCellID cell;
        float position;
        bool strobe, reset, atStart;
    };
    // The first effect finds keyframe 255 last; a new keyframe raises both,
    // a rest at position 0 on the same keyframe the reset alone.
    const Step steps[] = {{CKfCellID(5, 0), 0.5f, true, true, false},
                          {CKfCellID(5, 0), 0.7f, false, false, false},
                          {CKfCellID(5, 0), 0.0f, false, true, true},
                          {CKfCellID(5, 1), 0.0f, true, true, true},
                          {CKfCellID(5, 1), 0.3f, false, false, false}};
    for (const Step& s : steps) {
        CInterpParams p;
        p.initEffRun(s.cell, CKfCellID(5, 1));
        p.computeCoefs(s.position);
        t.te.interpolate(p);
        EXPECT_EQ(t.te.recursionStrobeTrigger(), s.strobe) << s.position;
        EXPECT_EQ(t.te.recursionResetTrigger(), s.reset) << s.position;
        EXPECT_EQ(t.te.interpAtKeyframeStart(), s.atStart) << s.position;
        EXPECT_TRUE(t.te.interpolatedThisField());
    }
    EXPECT_EQ(t.te.lastRecursionKfCell().getKfNumber(), 1);
    // A learn raises the strobe only as a learn, with recursion carried
    // (TEOption1 on and a mode) and strobe type 2.
    t.te.setRecursionTriggers(false, false, false, false);
    CKfLearnSubOp modify(CKfLearnSubOp::kSubOpModify, CKfCellID(5, 1), true, false,
                         CKfCellID::mUnspecified);
    t.set(TEOption1, 1);
    t.set(TEOutputRecursiveMode, 1);
    t.te.learnRegister(modify);
    EXPECT_FALSE(t.te.recursionStrobeTrigger());
    t.learn(CKfCellID(5, 1));
    EXPECT_TRUE(t.te.recursionStrobeTrigger());
    t.te.setRecursionTriggers(false, false, false, false);
    t.set(TEOption1, 0);
    t.learn(CKfCellID(5, 1));
    EXPECT_FALSE(t.te.recursionStrobeTrigger());
}

// The section in order: the base contents, ten groups, 159 parameters,
// the matte, four lights, the pinning, 32 parameters, the border group.
TEST(KeyerTransformEMem, TheRegisterFileSectionKeepsItsOrderAndLoadsBack) {
    Transform t;
    t.set(TECropOn, 1);                                    // a RegParam
    t.set(TEShadowOpacity, 0.25f);                         // a RegIntrp
    t.set(TECropTopPos, 2);                                // a DRegIntrp
    t.te.pathGroup(11)->setPathOnHold(true);               // a path group's
    t.te.lightMatte().getPathGroup().setPathOnHold(true);  // the matte's
    t.te.light(0).params().setF(L::kPIDType, 1);           // a light's
    t.te.cornerPin().params().setF(C::kPIDBRX, 3);
    t.set(OutsideBorderOpacity, 0.5f);
    t.set(TEOption1, 1);
    t.learn(CKfCellID(5, 0));

    Doc save;
    save.info().setRegisterNumber(CKfCellID(5, 0));
    t.te.doEMemSave(save.root);
    const std::string text = save.text();
    expectGolden(text, "KeyerTransformRegister.xml");
    // The base's twelve, the keyer's eleven, the matte's, three for each
    // light, the pinning's.
    EXPECT_EQ(count(text, "<KF_PathGrp "), 12u + 11u + 1u + 12u + 1u) << text;
    EXPECT_EQ(count(text, "<TE_Light "), 4u);
    EXPECT_EQ(count(text, "<TE_CornerPin "), 1u);
    EXPECT_NE(text.find("<RegParam name=\"TECropOn\""), std::string::npos) << text;
    EXPECT_NE(text.find("<DRegIntrp name=\"TECropTopPos\""), std::string::npos) << text;
    EXPECT_EQ(text.find("TEOption1"), std::string::npos);
    // Order: crop before the matte, the lights before recursion, the
    // border group last.
    const size_t crop = text.find("TECropOn"), matte = text.find("<MatteColor ");
    const size_t light = text.find("<TE_Light "), opacity = text.find("OutsideBorderOpacity");
    ASSERT_NE(matte, std::string::npos);
    EXPECT_LT(crop, matte);
    EXPECT_LT(matte, light);
    EXPECT_LT(light, opacity);

    Transform other;
    other.set(TEOption1, 0);
    Doc load(text);
    load.info().setRegisterNumber(CKfCellID(6, 0));
    ASSERT_EQ(other.sublevel().addPage(CKfCellID(6, 0)), 0);
    other.te.doEMemLoad(load.root);
    other.te.recallRegister(CKfCellID(6, 0));
    EXPECT_EQ(other.f(TECropOn), 1);
    EXPECT_FLOAT_EQ(other.f(TECropTopPos), 2);
    EXPECT_FLOAT_EQ(other.f(TEShadowOpacity), 0.25f);
    EXPECT_FLOAT_EQ(other.f(OutsideBorderOpacity), 0.5f);
    EXPECT_EQ(other.light(0, L::kPIDType), 1);
    EXPECT_FLOAT_EQ(other.pin(C::kPIDBRX), 3);
    EXPECT_EQ(other.f(TEOption1), 0);
}

TEST(KeyerTransformEMem, ADefaultTransformWritesOnlyItsSections) {
    Transform t;
    t.learn(CKfCellID(5, 0));
    Doc save;
    save.info().setRegisterNumber(CKfCellID(5, 0));
    t.te.doEMemSave(save.root);
    const std::string text = save.text();
    expectGolden(text, "KeyerTransformDefault.xml");
    EXPECT_EQ(text.find("<RegParam "), std::string::npos) << text;
    EXPECT_EQ(text.find("<DRegIntrp "), std::string::npos) << text;
}

TEST(KeyerTransformEMem, ALearntRotationReadsBackBitEqualAndSixDigitsStillRead) {
    Transform t;
    t.te.rotation() = CVectorQuat(0.1234567f, 0.7654321f, 0.3333333f, 0.5f);
    const CVectorQuat learnt = t.te.rotation().getVal();
    t.learn(CKfCellID(5, 0));
    Doc save;
    save.info().setRegisterNumber(CKfCellID(5, 0));
    t.te.doEMemSave(save.root);

    Transform other;
    Doc load(save.text());
    load.info().setRegisterNumber(CKfCellID(5, 0));
    ASSERT_EQ(other.sublevel().addPage(CKfCellID(5, 0)), 0);
    other.te.doEMemLoad(load.root);
    other.te.recallRegister(CKfCellID(5, 0));
    const CVectorQuat back = other.te.rotation().getVal();
    for (int i = 0; i < 4; ++i) {
        const float b = back[i], l = learnt[i];
        EXPECT_EQ(std::memcmp(&b, &l, sizeof(float)), 0) << i;
    }

    // A file of six digits still reads, to within its digits.
    std::string text = save.text();
    const size_t at = text.find("name=\"Rotate\"");
    ASSERT_NE(at, std::string::npos) << text;
    const size_t open = text.find('>', at) + 1, close = text.find('<', open);
    text.replace(open, close - open, "0.123457\t0.765432\t0.333333\t0.5");
    Doc six(text);
    six.info().setRegisterNumber(CKfCellID(5, 0));
    Transform third;
    ASSERT_EQ(third.sublevel().addPage(CKfCellID(5, 0)), 0);
    third.te.doEMemLoad(six.root);
    third.te.recallRegister(CKfCellID(5, 0));
    const CVectorQuat read = third.te.rotation().getVal();
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(read[i], learnt[i], 2e-6f) << i;
}

namespace {

// One side of a copy/swap: capture a transform into a document, load it
// into another through the copy/swap cell, recall it.
std::string capture(Transform& from, eCopySwapEntity entity, uint16_t op, uint16_t matte) {
    Doc doc;
    doc.info().setUseCWB(true);
    CopySwapInfo info(entity);
    info.setOpAction(op);
    info.setKind(matte);
    CopySwap record(from.te, "TEKeyer", info);
    doc.root << record;
    return doc.text();
}
void apply(Transform& to, const std::string& text, eCopySwapEntity entity, uint16_t op,
           uint16_t matte) {
    Doc doc(text);
    doc.info().setUseCWB(false);
    doc.info().setRegisterNumber(CKfCellID::mCopySwapReg);
    CopySwapInfo info(entity);
    info.setOpAction(op);
    info.setKind(matte);
    CopySwap record(to.te, "TEKeyer", info);
    doc.root >> record;
    to.te.doCopySwapRecall();
}

}  // namespace

TEST(KeyerTransformEMem, AFullCopySwapCarriesEveryMemberInFileOrder) {
    Transform source(0), dest(1);
    source.set(TECropOn, 1);
    source.set(TECropTopPos, 2);
    source.set(TEShadowHue, 100);
    source.te.light(3).params().setF(L::kPIDType, 2);
    source.te.cornerPin().params().setF(C::kPIDTLY, 1);
    source.set(TEOption1, 1);
    const std::string text = capture(source, kCopySwapSource, kKeyerCopySwapSave, 0);
    expectGolden(text, "KeyerTransformCopySwap.xml");
    for (const char* tag :
         {"\"TESkewPathType\"", "\"TEOutputRecursivePathType\"", "\"TEShad\"", "\"Light4\"",
          "\"CornerPinning\"", "\"TECPPathType\"", "\"TELightPathType\"", "\"TEFlare\""})
        EXPECT_NE(text.find(tag), std::string::npos) << tag;
    EXPECT_EQ(text.find("TEOption1"), std::string::npos);
    apply(dest, text, kCopySwapDestination, kKeyerCopySwapLoad, 0);
    EXPECT_EQ(dest.f(TECropOn), 1);
    EXPECT_FLOAT_EQ(dest.f(TECropTopPos), 2);
    EXPECT_FLOAT_EQ(dest.f(TEShadowHue), 100);
    EXPECT_EQ(dest.light(3, L::kPIDType), 2);
    EXPECT_FLOAT_EQ(dest.pin(C::kPIDTLY), 1);
    EXPECT_EQ(dest.f(TEOption1), 0);
}

TEST(KeyerTransformEMem, AMatteCopySwapCarriesOneColourAndKeepsItInRange) {
    // Copy action 0x200, shadow colour, recall bit.
    constexpr uint16_t kShadowCopy = 0x200 | 0x10 | 1;
    Transform source(0), dest(1);
    source.set(TEShadowHue, 100);
    source.set(TEShadowSat, 0.25f);
    source.set(TEShadowBright, 0.75f);
    source.set(TEShadowOpacity, 0.1f);
    source.set(TEGlowHue, 30);
    std::string text = capture(source, kCopySwapSource, kMatteCopySwapSave, kShadowCopy);
    expectGolden(text, "KeyerTransformMatte.xml");
    EXPECT_EQ(count(text, "<MatteHeader "), 1u) << text;
    EXPECT_EQ(count(text, "<Matte_1 "), 1u) << text;
    EXPECT_EQ(count(text, "<MattePath "), 1u) << text;
    EXPECT_EQ(text.find("RegIntrp"), std::string::npos) << text;
    EXPECT_EQ(text.find("Locate"), std::string::npos) << text;

    apply(dest, text, kCopySwapDestination, kMatteCopySwapLoad, kShadowCopy);
    EXPECT_FLOAT_EQ(dest.f(TEShadowHue), 100);
    EXPECT_FLOAT_EQ(dest.f(TEShadowSat), 0.25f);
    EXPECT_FLOAT_EQ(dest.f(TEShadowBright), 0.75f);
    EXPECT_FLOAT_EQ(dest.f(TEShadowOpacity), 0.5f);
    EXPECT_FLOAT_EQ(dest.f(TEGlowHue), 0);

    // A hue of 400 from another holder lands in range.
    const size_t at = text.find("<hue>");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at + 5, text.find("</hue>") - at - 5, "400");
    Transform third(2);
    apply(third, text, kCopySwapDestination, kMatteCopySwapLoad, kShadowCopy);
    EXPECT_GE(third.f(TEShadowHue), 0.0f);
    EXPECT_LE(third.f(TEShadowHue), 360.0f);

    // Another matte type writes the header alone; without the recall bit
    // nothing becomes current.
    EXPECT_EQ(count(capture(source, kCopySwapSource, kMatteCopySwapSave, 0x230), "<Matte_1 "), 0u);
    Transform fourth(3);
    apply(fourth, text, kCopySwapDestination, kMatteCopySwapLoad, kShadowCopy & ~1);
    EXPECT_FLOAT_EQ(fourth.f(TEShadowHue), 0);
}

}  // namespace fr_feature_te_keyer_transform_emem_test

namespace fr_feature_te_keyer_transform_emem_test {

// The field's writer keeps the effects record while nothing it reads moved,
// and builds it again after a store of any kind: a value the writer left
// behind (42) survives only while nothing moved.
TEST(KeyerTransformEMem, TheFieldsRecordIsKeptUntilAnyKindOfStoreMovesAnInput) {
    Transform t;
    t.set(TEOption1, 1);
    t.set(TECropLeftPos, -1);
    t.learn(CKfCellID(5, 0));
    t.set(TECropLeftPos, -2);
    t.learn(CKfCellID(5, 1));
    t.set(TECropLeftPos, -6);
    Doc file;
    file.info().setUseCWB(true);
    t.te.doEMemSave(file.root);
    const std::string working = file.text();
    t.set(TECropLeftPos, -3);

    CTEFrills& r = *t.te.getTEFrillsPtr();
    t.te.writeValsToFrills();
    ASSERT_FLOAT_EQ(r.mCropLeft, -3);
    r.mCropLeft = 42;
    t.te.writeValsToFrills();
    EXPECT_FLOAT_EQ(r.mCropLeft, 42) << "a record nothing moved is built again";

    const struct {
        const char* store;
        std::function<void()> run;
        // Interpolation's one-field recursion triggers are spent by the
        // build: the next field builds once more to show them spent.
        bool spends = false;
    } stores[] = {
        {"a panel-side set", [&] { t.set(TECropLeftPos, -4); }},
        {"interpolation", [&] { t.halfWay(); }, true},
        {"a recall", [&] { t.te.recallRegister(CKfCellID(5, 0)); }},
        {"a register file into the working values",
         [&] {
             Doc load(working);
             load.info().setUseCWB(true);
             t.te.doEMemLoad(load.root);
         }},
        {"a clear of the work buffer", [&] { t.te.clearWorkBuffer(kClearWBME); }},
    };
    for (const auto& s : stores) {
        const float before = t.f(TECropLeftPos);
        s.run();
        ASSERT_NE(t.f(TECropLeftPos), before) << s.store << " moved nothing";
        r.mCropLeft = 42;
        t.te.writeValsToFrills();
        EXPECT_FLOAT_EQ(r.mCropLeft, t.f(TECropLeftPos)) << s.store;
        if (s.spends) {
            r.mCropLeft = 42;
            t.te.writeValsToFrills();
            EXPECT_FLOAT_EQ(r.mCropLeft, t.f(TECropLeftPos)) << s.store;
        }
        r.mCropLeft = 42;
        t.te.writeValsToFrills();
        EXPECT_FLOAT_EQ(r.mCropLeft, 42) << s.store << ": built again with nothing moved";
    }

    // Inputs that are not its parameters: the owner's mask opacity, a
    // light's matte colour, a panel's rotation waiting to be folded in.
    t.te.writeValsToFrills();
    t.owner.mask = 0.5f;
    t.te.writeValsToFrills();
    EXPECT_FLOAT_EQ(r.mDefocusMaskOpacity, 0.5f);
    t.te.light(2).highlight().getHue() = 90.0f;
    t.te.writeValsToFrills();
    EXPECT_FLOAT_EQ(r.mLightData[2].mHighlightHue, 90.0f);
    const CTETransformInfo& info = *t.te.getTETransformInfoPtr();
    const CVectorQuat identity = info.mRotation;
    CPISetData rotate(static_cast<PIDType>(CFrFeatureTETransform::kPIDRotateXSource),
                      t.te.getDevice().getID(), kCpl2Absolute, false);
    rotate.setVal(0.25f);
    t.te.setAbs(rotate);
    t.te.writeValsToFrills();
    EXPECT_FALSE(info.mRotation == identity);
}

// The recursion triggers last the one field whose interpolation set them:
// the field after, with nothing else moving, the record shows them spent,
// as it did when the record was built every field.
TEST(KeyerTransformEMem, ARecursionTriggerShowsForItsOwnFieldOnly) {
    Transform t;
    t.set(TEOption1, 1);
    t.set(TEOutputRecursiveStrobeType, 2);
    t.set(TEOutputRecursiveKeyframeResetOn, 1);
    CTEFrills& r = *t.te.getTEFrillsPtr();
    t.te.writeValsToFrills();
    EXPECT_EQ(r.mRecursiveStrobeType, 0);
    EXPECT_FALSE(r.mRecursiveKeyframeReset);
    t.te.setRecursionTriggers(true, true, true, false);
    t.te.writeValsToFrills();
    EXPECT_EQ(r.mRecursiveStrobeType, 2);
    EXPECT_TRUE(r.mRecursiveKeyframeReset);
    t.te.writeValsToFrills();
    EXPECT_EQ(r.mRecursiveStrobeType, 0) << "the strobe trigger outlived its field";
    EXPECT_FALSE(r.mRecursiveKeyframeReset);
    r.mRecursiveStrobeType = 42;
    t.te.writeValsToFrills();
    EXPECT_EQ(r.mRecursiveStrobeType, 42) << "built again with nothing moved";
}

// The lighting part of the record (light-shading matte, lights, corner
// pinning) and the rest are built apart: each input builds the part that
// reads it, and a part whose inputs stood keeps what was left in it (42).
TEST(KeyerTransformEMem, EachPartOfTheRecordIsBuiltAgainOnlyForItsOwnInputs) {
    Transform t;
    t.set(TEOption1, 1);
    t.te.light(3).params().setF(L::kPIDFlareGlare, 0.25f);
    CTEFrills& r = *t.te.getTEFrillsPtr();
    for (int i = 0; i < 3; ++i)
        t.te.writeValsToFrills();
    enum Parts { kRest = 1, kLights = 2 };
    const struct {
        const char* input;
        int parts;
        std::function<void()> run;
    } inputs[] = {
        {"geometry (crop)", kRest, [&] { t.set(TECropLeftPos, -2); }},
        {"defocus", kRest, [&] { t.set(TEDefocusVideoAmount, 0.4f); }},
        {"the owner's mask opacity", kRest, [&] { t.owner.mask = 0.5f; }},
        {"a light's position", kLights, [&] { t.te.light(1).params().setF(L::kPIDPosX, 0.3f); }},
        {"a light's highlight", kLights, [&] { t.te.light(2).highlight().getHue() = 90.0f; }},
        {"the light-shading matte", kLights, [&] { t.te.lightMatte().getHue() = 45.0f; }},
        {"the corner pinning", kLights, [&] { t.te.cornerPin().params().setF(C::kPIDTLX, -0.5f); }},
        // Neither is read by a part of the rest.
        {"lighting on", kLights, [&] { t.set(TEOption2, 1); }},
        {"the light-shading intensity", kLights, [&] { t.set(TELightShadIntensity, 0.7f); }},
        {"the TE option off", kRest, [&] { t.set(TEOption1, 0); }},
    };
    auto poison = [&] {
        r.mCropLeft = 42;
        r.mDefocus[0].mDefocusAmount = 42;
        r.mLightData[3].mFlareGlare = 42;
    };
    for (const auto& in : inputs) {
        in.run();
        poison();
        t.te.writeValsToFrills();
        const bool rest = r.mCropLeft != 42 || r.mDefocus[0].mDefocusAmount != 42;
        EXPECT_EQ(rest, (in.parts & kRest) != 0) << in.input;
        EXPECT_EQ(r.mLightData[3].mFlareGlare != 42, (in.parts & kLights) != 0) << in.input;
        // Lighting off resets the lights' types, which is a store: let it land.
        t.te.writeValsToFrills();
        poison();
        t.te.writeValsToFrills();
        EXPECT_FLOAT_EQ(r.mCropLeft, 42) << in.input << ": built again with nothing moved";
        EXPECT_FLOAT_EQ(r.mDefocus[0].mDefocusAmount, 42) << in.input;
        EXPECT_FLOAT_EQ(r.mLightData[3].mFlareGlare, 42) << in.input;
    }
    EXPECT_FLOAT_EQ(r.mDefocusMaskOpacity, 0.5f);
    EXPECT_FLOAT_EQ(r.mLightData[1].mPosX, 0.3f);
    EXPECT_FLOAT_EQ(r.mLightShadowHue, 45.0f);
    EXPECT_FLOAT_EQ(r.mLightShadowIntensity, 0.7f);
    EXPECT_FLOAT_EQ(r.mCornerPinData.mTLX, -0.5f);
}

// A build writes again only the parts of the record whose own values
// moved; a change of what every part reads (an input, the TE option)
// writes them all. A part left unwritten keeps what was left in it.
TEST(KeyerTransformEMem, ABuildWritesOnlyThePartsWhoseValuesMoved) {
    Transform t;
    t.set(TEOption1, 1);
    CTEFrills& r = *t.te.getTEFrillsPtr();
    for (int i = 0; i < 2; ++i)
        t.te.writeValsToFrills();
    enum Part {
        kGeometry = 1,
        kWarps = 2,
        kSplits = 4,
        kDefocus = 8,
        kRecursion = 16,
        kBorder = 32
    };
    constexpr int kAll = 63;
    const struct {
        const char* store;
        int parts;
        std::function<void()> run;
    } stores[] = {
        {"a crop", kGeometry, [&] { t.set(TECropLeftPos, -2); }},
        {"a shadow value", kGeometry, [&] { t.set(TEShadowOpacity, 0.3f); }},
        {"the strobe cycle", kGeometry, [&] { t.set(TEStrobeCycleTime, 3); }},
        // Read only under its mode: not loaded, it writes both such parts.
        {"a page value", kWarps | kSplits, [&] { t.set(TEPageRadius, 0.3f); }},
        {"a split value", kWarps | kSplits, [&] { t.set(TESplitsHorAxis, 0.2f); }},
        {"the glow width", kDefocus, [&] { t.set(TEGlowWidth, 0.4f); }},
        {"the defocus mask", kDefocus, [&] { t.set(TEDefocusMaskInvert, 1); }},
        {"a recursion value", kRecursion, [&] { t.set(TEOutputRecursiveBlur, 0.6f); }},
        {"the wind speed", kRecursion, [&] { t.set(TEOutputRecursiveWindSpeed, 0.7f); }},
        {"a border width", kBorder, [&] { t.set(OutsideBorderWidthTop, 0.1f); }},
        {"the border opacity", kBorder, [&] { t.set(OutsideBorderOpacity, 0.5f); }},
        {"the owner's mask opacity", kAll, [&] { t.owner.mask = 0.25f; }},
        {"a work-buffer locate", 0, [&] { t.te.wbLocate(0) = 2.5f; }},
        {"a recursion trigger", kAll, [&] { t.te.setRecursionTriggers(false, true, true, false); }},
        {"the TE option", kAll, [&] { t.set(TEOption1, 0); }},
    };
    auto poison = [&] {
        r.mCropLeft = 42;
        r.mWarps.mWarpBaseOpacity = 42;
        r.mSplitsMode = true;
        r.mGlowWidth = 42;
        r.mRecursiveBlur = 42;
        r.mBorderWidthTop = 42;
    };
    auto written = [&] {
        return (r.mCropLeft != 42 ? kGeometry : 0) |
               (r.mWarps.mWarpBaseOpacity != 42 ? kWarps : 0) | (!r.mSplitsMode ? kSplits : 0) |
               (r.mGlowWidth != 42 ? kDefocus : 0) | (r.mRecursiveBlur != 42 ? kRecursion : 0) |
               (r.mBorderWidthTop != 42 ? kBorder : 0);
    };
    for (const auto& s : stores) {
        s.run();
        poison();
        t.te.writeValsToFrills();
        EXPECT_EQ(written(), s.parts) << s.store;
        // What the build spent (a trigger) builds once more; then nothing.
        t.te.writeValsToFrills();
        poison();
        t.te.writeValsToFrills();
        EXPECT_EQ(written(), 0) << s.store << ": written again with nothing moved";
    }
    // Built whole, the record holds every value stored above.
    CFrFeatureTEKeyerTransform::setKeepingValues(false);
    t.set(TECropLeftPos, -1);
    t.te.writeValsToFrills();
    CFrFeatureTEKeyerTransform::setKeepingValues(true);
    EXPECT_FLOAT_EQ(r.mGlowWidth, 0.4f);
    EXPECT_FLOAT_EQ(r.mRecursiveBlur, 0.6f);
    EXPECT_FLOAT_EQ(r.mBorderWidthTop, 0.1f);
    EXPECT_FLOAT_EQ(r.mShadowOpacity, 0.3f);
}

namespace {

// A transform in zeroed storage, so two records compare byte for byte.
class Zeroed {
public:
    Zeroed() : mRoom(std::make_unique<Room>()) { new (mRoom->bytes) Transform; }
    ~Zeroed() { t().~Transform(); }
    Transform& t() { return *std::launder(reinterpret_cast<Transform*>(mRoom->bytes)); }

private:
    struct alignas(Transform) Room {
        std::byte bytes[sizeof(Transform)];
    };
    std::unique_ptr<Room> mRoom;
};

// A field's two steps of the transform: the options, then the record (with
// a store landing between them when asked).
void field(Transform& t, bool keep, const std::function<void(Transform&)>& between) {
    CFrFeatureTEKeyerTransform::setKeepingValues(keep);
    CFrFeatureTETransform::setKeepingTransInfo(keep);
    t.te.updateTEOptions();
    if (between)
        between(t);
    t.te.writeValsToFrills();
    CFrFeatureTEKeyerTransform::setKeepingValues(true);
    CFrFeatureTETransform::setKeepingTransInfo(true);
}

}  // namespace

// A build reads again only the loaded values whose marks moved, and the
// options' step looks only at the options' mark: after every kind of store,
// the record and the options are what a transform that reads every value
// and looks at every record input leaves.
TEST(KeyerTransformEMem, AKeptValuesBuildLeavesWhatAFullReadLeaves) {
    Zeroed keptRoom, fullRoom;
    Transform& kept = keptRoom.t();
    Transform& full = fullRoom.t();
    std::string working;
    for (Transform* t : {&kept, &full}) {
        t->set(TEOption1, 1);
        t->set(TELumMotionThreshold, 0.25f);
        t->set(TEOutputRecursiveOnTime, 0.75f);
        t->set(TECropTopPos, 2);
        t->learn(CKfCellID(5, 0));
        t->set(TELumMotionThreshold, 0.5f);
        t->set(TEOutputRecursiveOnTime, 0.5f);
        t->set(TECropTopPos, 1);
        t->set(TEShadowOn, 1);
        t->te.wbLocate(1) = 1.0f;
        t->learn(CKfCellID(5, 1));
        t->set(TEFreezeState, 1);
        Doc file;
        file.info().setUseCWB(true);
        t->te.doEMemSave(file.root);
        working = file.text();
        t->set(TEFreezeState, 0);
    }
    const std::string swap = capture(kept, kCopySwapSource, kKeyerCopySwapSave, 0);
    using Op = std::function<void(Transform&)>;
    const struct {
        const char* store;
        Op run;
        // Lands between the options' step and the record's.
        bool between = false;
        // Comes again every field, not only the first.
        bool every = false;
    } stores[] = {
        {"nothing", [](Transform&) {}},
        {"a float", [](Transform& t) { t.set(TELumMotionThreshold, 0.125f); }},
        {"a dual value", [](Transform& t) { t.set(TECropTopPos, -1.5f); }},
        {"a boolean", [](Transform& t) { t.set(TECropOn, 1); }},
        {"a state", [](Transform& t) { t.set(TEFreezeState, 1); }},
        {"a value read only under its mode",
         [](Transform& t) {
             t.set(TEWarpMode, 1);
             t.set(TEPageRadius, 2);
         }},
        {"a value read only under its mode, the mode standing",
         [](Transform& t) { t.set(TEPageRadius, 3); }},
        {"splits on, then a split value",
         [](Transform& t) {
             t.set(TESplitsMode, 1);
             t.set(TESplitsVertSeparation, 0.5f);
         }},
        {"a split value alone", [](Transform& t) { t.set(TESplitsHorAxis, -0.5f); }},
        {"a shadow value", [](Transform& t) { t.set(TEShadowBlur, 0.5f); }},
        {"a glow value", [](Transform& t) { t.set(TEGlowHue, 120); }},
        {"a defocus mode", [](Transform& t) { t.set(TEDefocusVideoMode, 2); }},
        {"a recursion value", [](Transform& t) { t.set(TEOutputRecursiveStarDecay, 0.5f); }},
        {"a border value", [](Transform& t) { t.set(OutsideBorderSoftnessLeft, 0.25f); }},
        {"a work-buffer locate", [](Transform& t) { t.te.wbLocate(0) = 2.5f; }},
        {"the size", [](Transform& t) { t.te.size() = 0.75f; }},
        {"the rotation",
         [](Transform& t) { t.te.rotation() = CVectorQuat(0.6f, 0.0f, 0.0f, 0.8f); }},
        {"a recursion trigger",
         [](Transform& t) { t.te.setRecursionTriggers(true, true, true, true); }},
        {"the owner's mask opacity", [](Transform& t) { t.owner.mask = 0.75f; }},
        {"interpolation", [](Transform& t) { t.halfWay(); }},
        {"interpolation every field, a crop moving with it",
         [](Transform& t) {
             t.halfWay();
             t.set(TECropLeftPos, t.f(TECropLeftPos) + 0.25f);
         },
         false, true},
        {"a recall", [](Transform& t) { t.te.recallRegister(CKfCellID(5, 0)); }},
        {"a register file into the working values",
         [&](Transform& t) {
             Doc load(working);
             load.info().setUseCWB(true);
             t.te.doEMemLoad(load.root);
         }},
        {"a clear of the work buffer", [](Transform& t) { t.te.clearWorkBuffer(kClearWBME); }},
        {"an undo", [](Transform& t) { t.te.undoCWB(); }},
        {"an aspect change", [](Transform& t) { t.te.changeAspectRatio(0, 1); }},
        {"a copy/swap",
         [&](Transform& t) { apply(t, swap, kCopySwapDestination, kKeyerCopySwapLoad, 0); }},
        {"an option", [](Transform& t) { t.set(TEOption2, 1); }},
        {"the lighting's intensity", [](Transform& t) { t.set(TELightShadIntensity, 0.5f); }},
        {"an option after the options' step", [](Transform& t) { t.set(TEOption1, 0); }, true},
        {"a value after the options' step", [](Transform& t) { t.set(TECropLeftPos, -2); }, true},
        {"the send's TE off", [](Transform& t) { t.owner.enabled = false; }},
        {"the send's TE on", [](Transform& t) { t.owner.enabled = true; }},
    };
    for (const auto& s : stores)
        for (int f = 0; f < 3; ++f) {
            const Op none;
            const bool now = f == 0 || s.every;
            field(kept, true, now && s.between ? s.run : none);
            field(full, false, now && s.between ? s.run : none);
            if (now && !s.between) {
                s.run(kept);
                s.run(full);
            }
            EXPECT_EQ(
                std::memcmp(kept.te.getTEFrillsPtr(), full.te.getTEFrillsPtr(), sizeof(CTEFrills)),
                0)
                << s.store << ", field " << f;
            EXPECT_EQ(std::memcmp(kept.te.getTETransformInfoPtr(), full.te.getTETransformInfoPtr(),
                                  sizeof(CTETransformInfo)),
                      0)
                << s.store << ", field " << f;
            EXPECT_EQ(kept.f(TEOption1), full.f(TEOption1)) << s.store << ", field " << f;
            EXPECT_EQ(kept.f(TEOption2), full.f(TEOption2)) << s.store << ", field " << f;
        }
    EXPECT_FLOAT_EQ(kept.te.getTEFrillsPtr()->mCropLeft, -2);
}

}  // namespace fr_feature_te_keyer_transform_emem_test
