/*
 * Drives a keyer's transform feature together with its lights and corner pinning, and checks the
 * parameters, the effects record and the printed lines that come out. A small harness joins the
 * feature to a stub owner whose answers a test can change at will. Values go in either as panel
 * messages through a set handler or as stores straight into a parameter set, which is how the
 * tests prepare a starting state. A field then runs the options step followed by the record step,
 * and the record is read back through a reference. Aspect changes and production crop messages
 * reach the record without waiting for a field.
 */
#include "features/transform/FrFeatureTEKeyerTransform.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "api/cpi/ObjMap.h"
#include "config/SystemConfig.h"
#include "config/SystemOptions.h"
#include "core/FrameMsg.h"
#include "core/ServiceRegistry.h"
#include "fileops/xml/FileOpsFlags.h"
#include "frame/api/vorquillaBoards/FiSyncGen.h"
#include "frame/api/vorquillaBoards/SyncGenServicesVorquilla.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "runtime/ScriptedMenuReplies.h"

namespace fr_feature_te_keyer_transform_test {

using namespace tekt;
using C = CFrFeatureTECornerPinning;
using L = CFrFeatureTELight;

namespace {

// Takes a plain int so that tables and loops can number the keyers from 0; the cast does no range
// check, so the caller picks a sensible k.
CDeviceID keyerDID(eLogicalMEId me, int k) {
    return CDeviceID(me, static_cast<KeyerIDType>(k), static_cast<eEMemLevel>(0));
}
CDeviceID bkgdDID(eLogicalMEId me, int b) {
    return CDeviceID(me, static_cast<BkgdIDType>(b), static_cast<eEMemLevel>(0));
}

// Stands in for the keyer that owns the feature. The three answers are plain members, so a test
// changes one between two fields and looks for the effect in the next record.
struct Owner : CKeyerTEenabledIF {
    bool isTEEnabled() override { return enabled; }
    short levelAssignVal() const override { return level; }
    float maskGenOpacity() const override { return mask; }
    bool enabled = false;
    short level = 0;
    float mask = 0.0f;
};

// Holds one feature with its owner. The owner stub is declared before the feature because the
// feature is given its address: members are built in declaration order and destroyed in reverse,
// so the stub exists for the feature's whole life.
struct Transform {
    explicit Transform(CDeviceID owner = keyerDID(kLogicalME1, 1), ObjMap* map = nullptr)
        : did(owner),
          te(CFrFeatureTEKeyerTransform::featureDeviceID(owner), owner, kSuite1, map, nullptr,
             &enable) {}
    // Builds the message a panel would send and hands it to the target's handler for the given set
    // type. The target may be the feature, the corner pinning, a light or a single parameter, so
    // the same call can test a handler or go round it.
    short set(CAppObj& target, unsigned short pid, float v, eCpl2SetType type = kCpl2Absolute) {
        CPISetData msg(static_cast<PIDType>(pid), did.getID(), type, false);
        // Panels send booleans and states in their own types.
        const CTEParamSet::Row* row = te.params().row(pid);
        // The value's type depends on the parameter's row, so the lookup tries the feature's
        // table, then the corner pinning's, then light 0's. Light 0 serves for any light here
        // because only the kind is taken from the row.
        if (!row)
            row = te.cornerPin().params().row(pid);
        if (!row)
            row = te.light(0).params().row(pid);
        // A boolean row turns any non-zero value into true, and a state or 16-bit row cuts the
        // fraction off. Other kinds go out as float, and so does a PID without a row, such as
        // 6249, which lets the tests send PIDs that the handlers must refuse.
        if (row && row->kind == CTEParamSet::kBool)
            msg.setVal(v != 0.0f);
        else if (row && (row->kind == CTEParamSet::kState || row->kind == CTEParamSet::kInt16))
            msg.setVal(static_cast<short>(v));
        else
            msg.setVal(v);
        // An absolute set takes the default branch, so a set type without a case of its own is
        // also sent as absolute.
        switch (type) {
            case kCpl2Relative:
                return target.setRel(msg);
            case kCpl2Detent:
                return target.setDetent(msg);
            case kCpl2Default:
                return target.setToFactoryDefault(msg);
            default:
                return target.setAbs(msg);
        }
    }
    // Goes through the feature's own handler, where linked softness, scaled vertical moves and the
    // stored last result come into play.
    short set(unsigned short pid, float v, eCpl2SetType type = kCpl2Absolute) {
        return set(te, pid, v, type);
    }
    // A plain parameter's own set, as the object map applies it.
    short direct(unsigned short pid, float v, eCpl2SetType type = kCpl2Absolute) {
        // Bypasses the feature's handler, so only the parameter's own limits apply. The PID must
        // belong to the feature's set, since the found pointer is dereferenced unchecked.
        return set(*te.params().find(pid), pid, v, type);
    }
    float f(unsigned short pid) const { return te.params().f(pid); }
    // Runs one field in its working order: the options take the owner's enabled answer first, then
    // the record is written.
    void field() {
        te.updateTEOptions();
        te.writeValsToFrills();
    }
    // Returns the live record and not a copy, so a value read after a field is that field's value,
    // and a value read before it is still the old one.
    const CTEFrills& r() const { return *te.getTEFrillsPtr(); }
    Owner enable;
    CDeviceID did;
    CFrFeatureTEKeyerTransform te;
};

// Runs the callable once and returns what it printed. GoogleTest allows one stdout capture at a
// time, so calls must not be nested. Checks made inside the callable still count for the test.
std::string captured(const std::function<void()>& f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(FrFeatureTEKeyerTransform, StartsIn16x9WithTheTablesDefaults) {
    Transform t;
    // Positions are measured from the centre: a 16:9 picture reaches from -16 to 16 across and
    // from 9 down to -9.
    EXPECT_FLOAT_EQ(t.f(TECropLeftPos), -16.0f);
    EXPECT_FLOAT_EQ(t.f(TECropTopPos), 9.0f);
    EXPECT_FLOAT_EQ(t.f(OutsideBorderWidthLeft), 1.0f);
    EXPECT_FLOAT_EQ(t.te.cornerPin().params().f(C::kPIDBRY), -9.0f);
    // The factor is the picture's height over its width, 9 / 16 = 0.5625; in 4:3 it becomes 0.75.
    EXPECT_FLOAT_EQ(t.te.cornerPin().getAspectFactor(), 0.5625f);
    // No field has run yet, so the record must have its aspect code from construction on.
    EXPECT_EQ(t.r().mAspect, 1);
    // Pins the size of the parameter table: adding or dropping a row has to be matched here.
    EXPECT_EQ(t.te.params().size(), 203u);
    struct Row {
        unsigned short pid;
        float value;
    } rows[] = {{TEShadowSoftness, 0.5f},      {TEModHorMode, 1},
                {TESlitsNumOfSlits, 50},       {TECombVarToMode, 1},
                {TEOutputRecursivePeriod, 25}, {TEOutputRecursiveMatteHueSpeed, 3},
                {TECombDepthSShaping, 1},      {TEStrobeFreezeOnPercent, 1}};
    for (const Row& r : rows)
        EXPECT_FLOAT_EQ(t.f(r.pid), r.value) << r.pid;
    // A new light.
    const CFrFeatureTELight& l = t.te.light(2);
    EXPECT_EQ(l.params().s(L::kPIDType), 0);
    EXPECT_FLOAT_EQ(l.params().f(L::kPIDPosZ), -16.0f);
    EXPECT_FLOAT_EQ(l.params().f(L::kPIDSpecGloss), 0.2f);
    EXPECT_FLOAT_EQ(l.params().f(L::kPIDFlareIntensity), 0.5f);
    // Highlight and flare have separate matte colours, and their saturations start apart: 0 for
    // the highlight, 1 for the flare.
    EXPECT_FLOAT_EQ(l.highlight().hcMatteColorHueVal(), 180.0f);
    EXPECT_FLOAT_EQ(l.highlight().hcMatteColorSaturationVal(), 0.0f);
    EXPECT_FLOAT_EQ(l.flare().hcMatteColorSaturationVal(), 1.0f);
    EXPECT_FALSE(l.params().b(L::kPIDSeperateSpotHalo));
}

// Each row stores a start value, applies one set directly to the parameter and compares the
// result. Cyclic parameters wrap: warp mode 5 + 1 gives 0, 0 - 1 gives 5, and hue 350 + 20 gives
// 10. Bounded ones stop at their limit: 1000 slits become 500 and 0 slits become 1. A detent set
// ignores the value sent, so skew goes from 0.6 to 0.5 although 0 was passed.
TEST(FrFeatureTEKeyerTransform, ParametersWrapAndClampByTheirTables) {
    Transform t;
    struct Row {
        unsigned short pid;
        float start;
        eCpl2SetType type;
        float value;
        float expected;
    } rows[] = {
        {TEWarpMode, 5, kCpl2Relative, 1, 0},
        {TEWarpMode, 0, kCpl2Relative, -1, 5},
        {TEStrobeCycleTime, 16000, kCpl2Relative, 1, 0},
        {TESlitsNumOfSlits, 50, kCpl2Absolute, 1000, 500},
        {TESlitsNumOfSlits, 50, kCpl2Absolute, 0, 1},
        {TEPageRadius, 1, kCpl2Absolute, 0, 0.125f},
        {TEModVertFreq, 1, kCpl2Absolute, -3, 0},
        {TEModHorFreq, 1, kCpl2Absolute, -3, -3},
        {TEShadowHue, 350, kCpl2Relative, 20, 10},
        {TESkewX, 0.6f, kCpl2Detent, 0, 0.5f},
        {TEGlowWidth, 0.9f, kCpl2Detent, 0, 0.25f},
    };
    for (const Row& r : rows) {
        // Stored without a message, so the row's set starts from a known value whatever the
        // previous row left behind.
        t.te.params().setF(r.pid, r.start);
        t.direct(r.pid, r.value, r.type);
        EXPECT_FLOAT_EQ(t.f(r.pid), r.expected) << r.pid << " from " << r.start;
    }
}

// Parameters are found by PID and device ID together, so registering one under the wrong ID would
// make it unreachable for whoever asks for it. The checks come in pairs: the PID must answer under
// one ID and must not answer under the other.
TEST(FrFeatureTEKeyerTransform, RegistersUnderTheOwnerAndTheBorderUnderTheFeature) {
    ObjMap map;
    const CDeviceID owner = keyerDID(kLogicalME1, 1);
    Transform t(owner, &map);
    const CDeviceID feature = CFrFeatureTEKeyerTransform::featureDeviceID(owner);
    EXPECT_EQ(feature.decodeType(), kDIDTEKeyerTransform);
    for (unsigned short pid : {TECropLeftPos, TEWarpMode, TESplitsMirrorBottom, TEGlowSoftness,
                               TEOutputRecursiveWindSpeed, TEOption1}) {
        EXPECT_NE(map.getAppParamObject(pid, owner.getID(), 0), nullptr) << pid;
        EXPECT_EQ(map.getAppParamObject(pid, feature.getID(), 0), nullptr) << pid;
    }
    // The border parameters go the opposite way to the ones above: they answer under the feature's
    // derived ID and not under the owner's.
    for (unsigned short pid : {OutsideBorderMode, OutsideBorderWidthLeft, OutsideBorderOpacity}) {
        EXPECT_NE(map.getAppParamObject(pid, feature.getID(), 0), nullptr) << pid;
        EXPECT_EQ(map.getAppParamObject(pid, owner.getID(), 0), nullptr) << pid;
    }
    // No parameter for the two names the feature leaves alone.
    EXPECT_EQ(map.getAppParamObject(6249, owner.getID(), 0), nullptr);
    EXPECT_EQ(map.getAppParamObject(6291, owner.getID(), 0), nullptr);
    // Lights and corner pinning under their own device IDs, per owner.
    const CDeviceID light3(owner, static_cast<TELightIDType>(3));
    EXPECT_NE(map.getAppParamObject(L::kPIDType, light3.getID(), 0), nullptr);
    const CDeviceID pin(owner, static_cast<TECornerPinType>(0));
    EXPECT_NE(map.getAppParamObject(C::kPIDOn, pin.getID(), 0), nullptr);
    // The base transform's parameters answer under the owner too.
    EXPECT_NE(map.getAppParamObject(5521, owner.getID(), 0), nullptr);
}

// A handled set answers success even when the value was limited or refused, and the true outcome
// has to be read from getLastSetResult. A caller that looks at the return value alone can't tell
// these cases apart.
TEST(FrFeatureTEKeyerTransform, SetHandlersKeepTheRealResultAndAnswerSuccess) {
    Transform t;
    // Constrained: the shadow crop stops at the 16:9 edge.
    EXPECT_EQ(t.set(TEShadowCropLeftPos, -100.0f), kCPLSetSuccess);
    // The shadow crop's 16:9 limit is 32, twice the picture's half width of 16, so -100 ends at
    // -32.
    EXPECT_FLOAT_EQ(t.f(TEShadowCropLeftPos), -32.0f);
    EXPECT_EQ(t.te.getLastSetResult(), kCPLSetConstrained);
    EXPECT_EQ(t.set(TEShadowScale, 2.0f), kCPLSetSuccess);
    EXPECT_EQ(t.te.getLastSetResult(), kCPLSetSuccess);
    // Read-only.
    t.te.params().find(TEShadowScale)->setCPLReadOnly();
    EXPECT_EQ(t.set(TEShadowScale, 3.0f), kCPLSetSuccess);
    // The 3.0 is dropped and the 2.0 from the earlier set stays, although the call has just
    // answered success.
    EXPECT_FLOAT_EQ(t.f(TEShadowScale), 2.0f);
    EXPECT_EQ(t.te.getLastSetResult(), kCPLSetReadOnly);
    // A PID the feature does not handle goes to the base, which says so.
    const std::string out = captured([&] { EXPECT_EQ(t.set(6249, 1.0f), kCPLSetUnsupported); });
    // For a PID passed on to the base, the unsupported result is both returned and kept, unlike
    // the read-only case above, where the return value hides it.
    EXPECT_EQ(t.te.getLastSetResult(), kCPLSetUnsupported);
    EXPECT_NE(out.find("PID=6249"), std::string::npos) << out;

    // The corner pinning: an unhandled PID prints its line, answers 0.
    CFrFeatureTECornerPinning& pin = t.te.cornerPin();
    // The corner pinning's handler does not take the horizontal corner position; such a move goes
    // straight to the parameter, as the snapping test does. The call therefore leaves an error
    // line and an unsupported result.
    const std::string line = captured([&] { EXPECT_EQ(t.set(pin, C::kPIDTLX, 1.0f), 0); });
    EXPECT_NE(line.find("ERROR:CFrFeatureTECornerPinning.setAbs call with device "),
              std::string::npos)
        << line;
    EXPECT_NE(line.find(" PID=5680"), std::string::npos) << line;
    EXPECT_EQ(pin.getLastSetResult(), kCPLSetUnsupported);
    pin.params().find(C::kPIDTLY)->setCPLReadOnly();
    // A vertical corner position is handled, so here the answer is success again and the refusal
    // shows in the last result.
    EXPECT_EQ(t.set(pin, C::kPIDTLY, 1.0f), kCPLSetSuccess);
    EXPECT_EQ(pin.getLastSetResult(), kCPLSetReadOnly);

    // A light: a type past its range is clamped, an unknown PID refused.
    CFrFeatureTELight& light = t.te.light(0);
    EXPECT_EQ(t.set(light, L::kPIDType, 9.0f), kCPLSetSuccess);
    // Light types end at 3, so the 9 is pulled back to 3 and reported as constrained.
    EXPECT_EQ(light.params().s(L::kPIDType), 3);
    EXPECT_EQ(light.getLastSetResult(), kCPLSetConstrained);
    // The light differs from the corner pinning here: an unknown PID still answers success, and
    // the last result alone tells that nothing was set.
    EXPECT_EQ(t.set(light, 6700, 1.0f), kCPLSetSuccess);
    EXPECT_EQ(light.getLastSetResult(), kCPLSetUnsupported);
}

TEST(FrFeatureTEKeyerTransform, LinkedSoftnessAndRelativeVerticalCrop) {
    {
        Transform t;
        // An absolute set of either softness gives the other the same value, and the link works in
        // both directions.
        t.set(TEShadowSoftness, 0.3f);
        EXPECT_FLOAT_EQ(t.f(TEGlowSoftness), 0.3f);
        t.set(TEGlowSoftness, 0.6f);
        EXPECT_FLOAT_EQ(t.f(TEShadowSoftness), 0.6f);
        // This store goes past the handler and so past the link. It leaves shadow at 0.6 and glow
        // at 0.2, the unequal start that the relative case needs.
        t.te.params().setF(TEGlowSoftness, 0.2f);
        // A relative set passes on the step, not the result: 0.6 + 0.1 = 0.7 and 0.2 + 0.1 = 0.3.
        // Copying the value would bring both to 0.7 and lose the difference between them.
        t.set(TEShadowSoftness, 0.1f, kCpl2Relative);
        EXPECT_FLOAT_EQ(t.f(TEShadowSoftness), 0.7f);
        EXPECT_FLOAT_EQ(t.f(TEGlowSoftness), 0.3f) << "both move by the same amount";
        t.set(TECropLeftPos, 0.0f, kCpl2Default);
        EXPECT_FLOAT_EQ(t.f(TECropLeftPos), -16.0f);
    }
    // A relative vertical move is scaled by height over width. In the rows with pinning off that
    // is the picture's ratio, so a step of 1 moves 0.5625 in 16:9 and 0.75 in 4:3. With pinning on
    // it is the crop window's: 4 high and 8 wide gives 0.5. A window 0.004 wide would give 4 /
    // 0.004 = 1000, and there the edge must not move at all.
    struct Row {
        const char* what;
        bool is4x3;
        bool pinOn;
        float left, right, top, bottom;
        unsigned short pid;
        float moved;
    } rows[] = {
        {"16:9, pin off", false, false, -16, 16, 9, -9, TECropTopPos, 0.5625f},
        {"4:3, pin off", true, false, -4, 4, 3, -3, TECropTopPos, 0.75f},
        {"4:3 bottom, pin off", true, false, -4, 4, 3, -3, TECropBottomPos, 0.75f},
        {"left is not scaled", false, false, -16, 16, 9, -9, TECropLeftPos, 1.0f},
        {"narrow window, crop", false, true, 0, 0.004f, 2, -2, TECropTopPos, 0.0f},
        {"narrow window, shadow", false, true, 0, 0.004f, 2, -2, TEShadowCropBottomPos, 0.0f},
        {"8 x 4 window, shadow", false, true, -4, 4, 2, -2, TEShadowCropTopPos, 0.5f},
    };
    for (const Row& r : rows) {
        Transform t;
        // The aspect is switched before the crop is stored, so that the stored values land in the
        // 4:3 range and are not altered by the switch afterwards.
        if (r.is4x3)
            t.te.changeAspectRatio(0, 2);
        t.te.params().setF(TECropLeftPos, r.left);
        t.te.params().setF(TECropRightPos, r.right);
        t.te.params().setF(TECropTopPos, r.top);
        t.te.params().setF(TECropBottomPos, r.bottom);
        // Stored directly and not sent through the handler, so turning pinning on here does not
        // snap the corners.
        t.te.cornerPin().params().setB(C::kPIDOn, r.pinOn);
        // The rows set the crop but not the shadow crop, whose start value is whatever the
        // defaults give, so the move is measured as a difference.
        const float before = t.f(r.pid);
        EXPECT_EQ(t.set(r.pid, 1.0f, kCpl2Relative), kCPLSetSuccess);
        EXPECT_NEAR(t.f(r.pid) - before, r.moved, 1e-5f) << r.what;
    }
}

TEST(FrFeatureTEKeyerTransform, CornerPinningSnapsToTheCropAndScalesVerticalMoves) {
    Transform t;
    CFrFeatureTECornerPinning& pin = t.te.cornerPin();
    const CTEParamSet& p = pin.params();
    // Crop has to be on for the corners to snap to it; the second transform at the end shows that
    // they stay put with crop off.
    t.te.params().setB(TECropOn, true);
    // These sets are absolute and so are not scaled: the crop window becomes exactly -3 to 1.5
    // across and 2 to -1 down.
    t.set(TECropTopPos, 2.0f);
    t.set(TECropBottomPos, -1.0f);
    t.set(TECropLeftPos, -3.0f);
    t.set(TECropRightPos, 1.5f);
    // Detent and factory default never snap.
    t.set(pin, C::kPIDOn, 1.0f, kCpl2Default);
    EXPECT_FLOAT_EQ(p.f(C::kPIDTLX), -16.0f);
    // The snap belongs to an absolute set that turns pinning from off to on, so it must come while
    // pinning is still off.
    t.set(pin, C::kPIDOn, 1.0f);
    EXPECT_TRUE(pin.hcGetCornerPinOn());
    // The eight corner PIDs follow one another as x, y pairs: top left, top right, bottom left,
    // bottom right. The loop counts up from the first one and relies on that order.
    const float expected[8] = {-3, 2, 1.5f, 2, -3, -1, 1.5f, -1};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(p.f(static_cast<unsigned short>(C::kPIDTLX + i)), expected[i]) << i;
    // Already on: no corner moves.
    t.set(TECropTopPos, 1.0f);
    t.set(pin, C::kPIDOn, 1.0f);
    EXPECT_FLOAT_EQ(p.f(C::kPIDTLY), 2.0f);
    // Vertical moves scale by the aspect, horizontal ones (direct) do not.
    t.set(pin, C::kPIDTLY, 1.0f, kCpl2Relative);
    // 2 plus the step of 1 times 0.5625 gives 2.5625.
    EXPECT_FLOAT_EQ(p.f(C::kPIDTLY), 2.5625f);
    t.set(*pin.params().find(C::kPIDTLX), C::kPIDTLX, 1.0f, kCpl2Relative);
    // The horizontal step counts in full: -3 + 1 = -2.
    EXPECT_FLOAT_EQ(p.f(C::kPIDTLX), -2.0f);
    Transform u;
    u.te.changeAspectRatio(0, 2);
    u.set(u.te.cornerPin(), C::kPIDTLY, 1.0f, kCpl2Relative);
    // In 4:3 the corner starts at 3 and the factor is 0.75, so the same step ends at 3.75.
    EXPECT_FLOAT_EQ(u.te.cornerPin().params().f(C::kPIDTLY), 3.75f);
    // Crop off: the corners stay where they were.
    u.set(u.te.cornerPin(), C::kPIDOn, 1.0f);
    EXPECT_FLOAT_EQ(u.te.cornerPin().params().f(C::kPIDTLX), -4.0f);
}

// The dimming needs both switches, pinning and see-through. With both on the key's opacity is
// multiplied by the see-through opacity, 0.8 * 0.5 = 0.4; with either off it passes through
// unchanged.
TEST(FrFeatureTEKeyerTransform, SeeThroughDimsTheKeyOnlyWithPinningOn) {
    Transform t;
    CFrFeatureTECornerPinning& pin = *t.te.hcGetCornerPin();
    pin.params().setB(C::kPIDSeeThroughModeOn, true);
    EXPECT_FLOAT_EQ(pin.hcKeyOpacity(0.8f), 0.8f) << "pinning off";
    pin.params().setB(C::kPIDOn, true);
    EXPECT_FLOAT_EQ(pin.hcGetCornerPinSeeThroughOpacity(), 0.5f);
    EXPECT_FLOAT_EQ(pin.hcKeyOpacity(0.8f), 0.4f);
    pin.params().setB(C::kPIDSeeThroughModeOn, false);
    EXPECT_FLOAT_EQ(pin.hcKeyOpacity(0.8f), 0.8f) << "see-through off";
    // The record carries the same values every field.
    pin.params().setB(C::kPIDSeeThroughModeOn, true);
    // The stores above changed parameters; the record's corner pinning data is compared after a
    // field has written it.
    t.field();
    EXPECT_TRUE(t.r().mCornerPinData.mOn);
    EXPECT_TRUE(t.r().mCornerPinData.mSeeThroughOn);
    EXPECT_FLOAT_EQ(t.r().mCornerPinData.mSeeThroughOpacity, 0.5f);
    EXPECT_FLOAT_EQ(t.r().mCornerPinData.mBRX, 16.0f);
}

TEST(FrFeatureTEKeyerTransform, AspectChangesLeaveEveryDualInsideItsRange) {
    // Type 0 is accepted and type 7 is reported as illegal, yet both must switch the aspect and
    // leave the same values, so the message is the one difference between the two passes.
    for (int kind : {0, 7}) {
        Transform t;
        // These values fit 16:9 but are too large for 4:3: the border width is cut from 10 to 4
        // and the shadow crop from 18 to 6. The crop position has no such limit and keeps its 30.
        t.te.params().setF(OutsideBorderWidthLeft, 10.0f);
        t.te.params().setF(TEShadowCropTopPos, 18.0f);
        t.te.params().setF(TECropRightPos, 30.0f);
        const std::string out = captured([&] { t.te.changeAspectRatio(0, kind); });
        const unsigned short* pids = CFrFeatureTEKeyerTransform::dualPIDs();
        for (int i = 0; i < CFrFeatureTEKeyerTransform::kNumDualParams; ++i) {
            const CDualRegParamInterp& d = *t.te.dualParam(pids[i]);
            // A dual parameter holds one range for each aspect. The second belongs to 16:9, so
            // after the change to 4:3 the first must be in use, and the value must lie inside it.
            EXPECT_FALSE(d.is2Selected()) << pids[i];
            EXPECT_GE(d.getVal(), d.getMin()) << pids[i] << " kind " << kind;
            EXPECT_LE(d.getVal(), d.getMax()) << pids[i] << " kind " << kind;
        }
        EXPECT_FLOAT_EQ(t.f(OutsideBorderWidthLeft), 4.0f);
        EXPECT_FLOAT_EQ(t.f(TEShadowCropTopPos), 6.0f);
        EXPECT_FLOAT_EQ(t.f(TECropRightPos), 30.0f) << "the crop has no bound";
        // Read without running a field: the aspect change writes its code into the record itself.
        EXPECT_EQ(t.r().mAspect, 0);
        EXPECT_FLOAT_EQ(t.te.cornerPin().getAspectFactor(), 0.75f);
        const bool printed =
            out.find(
                "CFrFeatureTEKeyerTransform::changeAspectRatio(): illegal aspect ratio "
                "change type '7'!") != std::string::npos;
        EXPECT_EQ(printed, kind == 7) << out;
    }
    Transform t;
    // From here on, type 1 scales positions with the picture, each axis by its own ratio. Going to
    // 16:9, -2 of 4 becomes -8 of 16 and 1.5 of 3 becomes 4.5 of 9; the way back restores both.
    t.te.changeAspectRatio(0, 2);
    t.te.params().setF(TECropLeftPos, -2.0f);
    t.te.params().setF(TECropTopPos, 1.5f);
    t.te.changeAspectRatio(1, 1);
    EXPECT_FLOAT_EQ(t.f(TECropLeftPos), -8.0f);
    EXPECT_FLOAT_EQ(t.f(TECropTopPos), 4.5f);
    t.te.changeAspectRatio(0, 1);
    EXPECT_FLOAT_EQ(t.f(TECropLeftPos), -2.0f);
    EXPECT_FLOAT_EQ(t.f(TECropTopPos), 1.5f);
    // The picture is already 4:3 at this point; after this call the bottom right corner must stand
    // at the 4:3 edge, 4 across and 3 down.
    t.te.changeAspectRatio(0, 2);
    EXPECT_FLOAT_EQ(t.te.cornerPin().params().f(C::kPIDBRX), 4.0f);
    EXPECT_FLOAT_EQ(t.te.cornerPin().params().f(C::kPIDBRY), -3.0f);
}

// The effects record takes the field dominance of the frame's system
// options, and 0 while there is no configuration.
TEST(FrFeatureTEKeyerTransform, TheRecordTakesTheSystemOptionsFieldDominance) {
    Transform t;
    t.field();
    EXPECT_EQ(t.r().mFieldDominance, 0);
    CFiSyncGen::instance();
    CSyncGenServicesVorquilla().setSyncGenDefaults(0x400);
    ObjMap map;
    map.createMutex("FieldDominanceTestMap");
    CFileOpsFlags flags;
    const CDeviceID configDID(static_cast<eSystemConfig>(0), static_cast<SuiteIDType>(0));
    // The configuration is given the map at construction, so it must exist before the map is asked
    // to set one of its parameters.
    CSystemConfig config(configDID, &map, flags);
    CPISetData d(static_cast<PIDType>(kPIDVideoFieldDominance), configDID.getID(), kCpl2Absolute,
                 true);
    d.setVal(short(2));
    map.setParamValue(d);
    // Stops the test if the set did not arrive in the system options, since the comparisons with 2
    // below would then say nothing about the record.
    ASSERT_EQ(config.getSystemOptions()->getFieldDominance(), 2);
    // The transform has no pointer to the configuration; it finds it through the registry, so
    // providing and withdrawing it is enough to change what the next field sees.
    CServiceRegistry::instance().provide(&config);
    t.field();
    EXPECT_EQ(t.r().mFieldDominance, 2);
    // The TE step reads it once for the pass: a change shows at its next.
    CFrFeatureTEKeyerTransform::holdFieldDominance(true);
    CServiceRegistry::instance().withdraw(&config);
    t.field();
    EXPECT_EQ(t.r().mFieldDominance, 2);
    // Asking for the hold again reads afresh. No configuration is provided at this moment, so the
    // held value becomes 0.
    CFrFeatureTEKeyerTransform::holdFieldDominance(true);
    t.field();
    EXPECT_EQ(t.r().mFieldDominance, 0);
    CServiceRegistry::instance().provide(&config);
    // Ends the hold, and fields read the current configuration again. The hold is static and so
    // shared by every transform in the process; left on, it would carry over into other tests. The
    // local configuration is likewise withdrawn before it goes out of scope.
    CFrFeatureTEKeyerTransform::holdFieldDominance(false);
    t.field();
    CServiceRegistry::instance().withdraw(&config);
    // The configuration is already withdrawn, but the record still shows what the last field
    // wrote; the next field turns it to 0.
    EXPECT_EQ(t.r().mFieldDominance, 2);
    t.field();
    EXPECT_EQ(t.r().mFieldDominance, 0);
}

TEST(FrFeatureTEKeyerTransform, TheWriterFollowsTheTEAndLightingEnables) {
    Transform t;
    CTEParamSet& p = t.te.params();
    // Everything is set up while the owner still answers disabled, so the same parameter values
    // can be compared in both states: what differs later comes from the enable.
    p.setB(TECropOn, true);
    p.setB(TEBlurOn, true);
    p.setF(TEVideoBlur, 0.3f);
    p.setB(TESplitsMode, true);
    p.setF(TESplitsHorSeparation, 2.0f);
    p.setS(TEDefocusVideoMode, 3);
    p.setS(TEOutputRecursiveMode, 3);
    p.setS(TEOutputRecursiveMatteMode, 2);
    p.setF(TESkewX, 0.5f);
    p.setF(TECropLeftPos, -5.0f);
    p.setF(TEGlowOpacity, 0.4f);
    t.te.light(1).params().setS(L::kPIDType, 2);
    t.field();
    // Disabled: the gated fields are off, the rest follow.
    EXPECT_FALSE(t.r().mCropOn);
    EXPECT_FLOAT_EQ(t.r().mSkew.x, 0.0f);
    EXPECT_FLOAT_EQ(t.r().mSkew.z, 1.0f);
    EXPECT_FLOAT_EQ(t.r().mVideoBlur, 0.0f);
    EXPECT_FALSE(t.r().mSplitsMode);
    EXPECT_FLOAT_EQ(t.r().mSplitsHorSeparation, 0.0f);
    EXPECT_FALSE(t.r().mDefocus[0].mDefocusOn);
    EXPECT_EQ(t.r().mDefocusModeCode, 0);
    EXPECT_EQ(t.r().mRecursiveMode, 0);
    // The matte mode is not tied to the enable. It follows the recursive mode parameter, which is
    // still 3 although the record shows mode 0; further down, mode 1 turns the matte mode to 0.
    EXPECT_EQ(t.r().mRecursiveMatteMode, 2);
    EXPECT_FLOAT_EQ(t.r().mCropLeft, -5.0f);
    EXPECT_FLOAT_EQ(t.r().mGlowOpacity, 0.4f);
    // Lighting off forces the light off, in the parameter and the record.
    EXPECT_EQ(t.te.light(1).params().s(L::kPIDType), 0);
    EXPECT_EQ(t.r().mLightData[1].mType, 0);

    t.enable.enabled = true;
    // The disabled field overwrote the light's type with 0, so it must be set again; enabling
    // alone does not bring the old type back.
    t.te.light(1).params().setS(L::kPIDType, 2);
    t.field();
    EXPECT_TRUE(t.r().mCropOn);
    EXPECT_FLOAT_EQ(t.r().mSkew.x, 0.5f);
    EXPECT_FLOAT_EQ(t.r().mVideoBlur, 0.3f);
    // Only the video blur was set, so the key blur has taken its value from it.
    EXPECT_FLOAT_EQ(t.r().mKeyBlur, 0.3f);
    EXPECT_TRUE(t.r().mSplitsMode);
    EXPECT_FLOAT_EQ(t.r().mSplitsHorSeparation, 2.0f);
    for (const CTEDefocus& d : t.r().mDefocus)
        EXPECT_TRUE(d.mDefocusOn);
    // The record has its own numbering: defocus video mode 3 is written as code 2, with every
    // defocus entry on.
    EXPECT_EQ(t.r().mDefocusModeCode, 2);
    EXPECT_EQ(t.r().mRecursiveMode, 3);
    EXPECT_EQ(t.r().mRecursiveMatteMode, 2);
    EXPECT_EQ(t.r().mLightData[1].mType, 2);
    // The defocus mask follows the owner's mask generator.
    EXPECT_FLOAT_EQ(t.r().mDefocusMaskOpacity, 0.0f);
    t.enable.mask = 0.75f;
    t.field();
    EXPECT_FLOAT_EQ(t.r().mDefocusMaskOpacity, 0.75f);
    // Splits off: the mode goes, the separations keep their last values.
    p.setB(TESplitsMode, false);
    // With splits off this 5 must not reach the record, which keeps the 2 written while splits
    // were on.
    p.setF(TESplitsHorSeparation, 5.0f);
    p.setS(TEOutputRecursiveMode, 1);
    t.field();
    EXPECT_FALSE(t.r().mSplitsMode);
    EXPECT_FLOAT_EQ(t.r().mSplitsHorSeparation, 2.0f);
    EXPECT_EQ(t.r().mRecursiveMatteMode, 0);
    // Decays and cycle counts.
    p.setF(TEOutputRecursivePictureDecay, 0.5f);
    p.setF(TEOutputRecursiveStarDecay, 0.5f);
    p.setS(TEWarpMode, 2);
    p.setF(TEModHorCycleCount, 2.9f);
    t.field();
    // The picture decay is squared, 0.5 * 0.5 = 0.25, and the star decay is raised to the fourth
    // power, 0.5 to the fourth = 0.0625.
    EXPECT_FLOAT_EQ(t.r().mRecursivePictureDecay, 0.25f);
    EXPECT_FLOAT_EQ(t.r().mRecursiveStarDecay, 0.0625f);
    // The cycle count is cut to a whole number, so 2.9 counts as 2 and is not rounded up to 3.
    EXPECT_EQ(t.r().mWarps.mModHorCycleCount, 2);
}

// The TE options follow the send every field whatever stored into them and
// whenever: a store between the options' step and the record's (another
// thread's) is put back on the next field as one before or after them is.
TEST(FrFeatureTEKeyerTransform, TheOptionsFollowTheSendWhateverStoresIntoThem) {
    const struct {
        const char* when;
        bool beforeOptions, beforeRecord, afterField;
    } kWhen[] = {
        {"before the field", true, false, false},
        {"between the options and the record", false, true, false},
        {"after the field", false, false, true},
    };
    for (const auto& w : kWhen) {
        SCOPED_TRACE(w.when);
        Transform t;
        // A size other than 1 makes the enable visible in the record: the scale is 0.5 while the
        // transform is on and 1 while it is off.
        t.te.size() = 0.5f;
        t.enable.enabled = true;
        t.field();
        // The second field lets options and record settle, so the disturbance below starts from a
        // steady state. The asserts then make sure that this state is really on.
        t.field();
        const CTETransformInfo& info = *t.te.getTETransformInfoPtr();
        ASSERT_TRUE(t.te.params().b(TEOption1));
        ASSERT_FLOAT_EQ(info.mScale.x, 0.5f);
        // Switches both options off behind the owner's back, while the owner goes on answering
        // enabled.
        auto storeOff = [&] {
            *t.te.params().boolean(TEOption1) = false;
            *t.te.params().boolean(TEOption2) = false;
        };
        if (w.beforeOptions)
            storeOff();
        t.te.updateTEOptions();
        if (w.beforeRecord)
            storeOff();
        t.te.writeValsToFrills();
        if (w.afterField)
            storeOff();
        // One field is enough to bring the options back. The record's scale is checked after one
        // more field.
        t.field();
        EXPECT_TRUE(t.te.params().b(TEOption1));
        EXPECT_TRUE(t.te.params().b(TEOption2));
        t.field();
        EXPECT_FLOAT_EQ(info.mScale.x, 0.5f) << "the record of a TE that is on";
        // And the send's own change still reaches them and the record.
        t.enable.enabled = false;
        t.field();
        EXPECT_FALSE(t.te.params().b(TEOption1));
        EXPECT_FLOAT_EQ(info.mScale.x, 1.0f);
    }
}

TEST(FrFeatureTEKeyerTransform, WarpCodesFollowTheWarpAndModulationModes) {
    // Page warps (1) give code 1 or 2 by the roll mode, and warps 3 to 5 give 5 to 7. For
    // modulation (2) the horizontal mode decides: 1 gives 3 and 2 gives 4. With horizontal mode 0
    // it depends on follow: on gives 0 even with vertical mode 2, while off lets the vertical mode
    // decide, so 2 gives 4, 1 gives 3 and 0 gives 0.
    struct Row {
        short warp, roll, hor;
        bool follow;
        short vert;
        int16_t code;
    } rows[] = {
        {0, 0, 1, true, 0, 0},  {1, 0, 1, true, 0, 1},  {1, 1, 1, true, 0, 2},
        {2, 0, 1, true, 0, 3},  {2, 0, 2, true, 0, 4},  {2, 0, 0, true, 2, 0},
        {2, 0, 0, false, 0, 0}, {2, 0, 0, false, 2, 4}, {2, 0, 0, false, 1, 3},
        {3, 0, 1, true, 0, 5},  {4, 0, 1, true, 0, 6},  {5, 0, 1, true, 0, 7},
    };
    for (const Row& r : rows) {
        Transform t;
        CTEParamSet& p = t.te.params();
        p.setS(TEWarpMode, r.warp);
        p.setS(TEPageRollMode, r.roll);
        p.setS(TEModHorMode, r.hor);
        p.setB(TEModVertModeFollowHor, r.follow);
        p.setS(TEModVertMode, r.vert);
        t.field();
        EXPECT_EQ(t.r().mWarps.mWarpType, r.code)
            << r.warp << " " << r.roll << " " << r.hor << " " << r.follow << " " << r.vert;
    }
    // Follow off, horizontal mode 0: the vertical mode in both, no
    // horizontal amplitude.
    Transform t;
    t.te.params().setS(TEWarpMode, 2);
    t.te.params().setS(TEModHorMode, 0);
    t.te.params().setB(TEModVertModeFollowHor, false);
    t.te.params().setS(TEModVertMode, 2);
    t.field();
    EXPECT_EQ(t.r().mWarps.mModHorMode, 2);
    EXPECT_EQ(t.r().mWarps.mModVertMode, 2);
    // The horizontal mode was filled in from the vertical one, so a zero amplitude is what keeps
    // the horizontal direction still.
    EXPECT_FLOAT_EQ(t.r().mWarps.mModHorAmp, 0.0f);
    EXPECT_FLOAT_EQ(t.r().mWarps.mModVertAmp, 1.0f);
}

TEST(FrFeatureTEKeyerTransform, AnIdleFieldChangesNothingAPanelWouldHear) {
    Transform t;
    // Entries 0 and 1 are the two options and the lights follow from 2, so light 0 is entry 2 and
    // light 3 is entry 5, as the checks below index them.
    auto counts = [&] {
        std::vector<unsigned> c = {t.te.params().changeCount(TEOption1),
                                   t.te.params().changeCount(TEOption2)};
        for (int i = 0; i < CFrFeatureTEKeyerTransform::kNumLights; ++i)
            c.push_back(t.te.light(i).params().changeCount(L::kPIDType));
        return c;
    };
    // The first field may still settle values, so the counts to compare with are taken after it.
    t.field();
    const auto before = counts();
    for (int i = 0; i < 100; ++i)
        t.field();
    EXPECT_EQ(counts(), before);
    // A real change counts once.
    t.enable.enabled = true;
    for (int i = 0; i < 10; ++i)
        t.field();
    const auto after = counts();
    // Ten fields passed since the enable, but the count rose by one: the options are stored when
    // their value differs, not every field.
    EXPECT_EQ(after[0], before[0] + 1);
    EXPECT_EQ(after[1], before[1] + 1);
    EXPECT_EQ(after[2], before[2]);
    // Lighting off again: a light set on is put back once.
    t.enable.enabled = false;
    t.te.light(3).params().setS(L::kPIDType, 2);
    for (int i = 0; i < 10; ++i)
        t.field();
    // Two changes in total: the test's own store of type 2 and one store that puts it back to 0.
    // The other nine fields add nothing.
    EXPECT_EQ(t.te.light(3).params().changeCount(L::kPIDType), after[5] + 2);
}

TEST(FrFeatureTEKeyerTransform, SublevelIdentityAndChannels) {
    // Keyers take their number as channel, from 0 to 5, and backgrounds follow from 6, so
    // background 4 is channel 10. The names count from 1, which is why keyer 2 is iDPM3. The last
    // row shares channel 0 with an ordinary first keyer and is told apart by its logical M/E,
    // which changes the name, type, portal and context.
    struct Row {
        CDeviceID owner;
        int channel;
        int type;
        const char* name;
        int portal;
        int context;
    } rows[] = {
        {keyerDID(kLogicalME2, 2), 2, 151, " iDPM3 ME2", 2, 0},
        {bkgdDID(kLogicalMEPGM, 0), 6, 183, " iDPMA PGM", 4, 0},
        {bkgdDID(kLogicalME1, 4), 10, 135, " iDPMU1 ME1", 1, 0},
        {bkgdDID(kLogicalME1, 5), 11, 255, " iDPMU2 ME1", 1, 0},
        {keyerDID(kLogicalMEeDPM, 0), 0, 215, " Channel1 eDPM", 7, 2},
    };
    for (const Row& r : rows) {
        Transform t(r.owner);
        std::string name;
        t.te.getSublevelName(name);
        EXPECT_EQ(t.te.getTEChannel(), r.channel) << r.name;
        EXPECT_EQ(t.te.getSublevelID(), r.channel) << r.name;
        EXPECT_EQ(static_cast<int>(t.te.getSublevelType()), r.type) << r.name;
        EXPECT_EQ(name, r.name);
        EXPECT_EQ(static_cast<int>(t.te.getHomePortalID()), r.portal) << r.name;
        EXPECT_EQ(static_cast<int>(t.te.getEMemFileContext()), r.context) << r.name;
    }
    Transform keyer(keyerDID(kLogicalME1, 3));
    EXPECT_EQ(keyer.te.getOwnerKind(), CFrFeatureTEKeyerTransform::kOwnerKeyer);
    EXPECT_EQ(keyer.te.getOwnerBusID(), 4);
    EXPECT_TRUE(keyer.te.isSublevelVisible());
    Transform bkgd(bkgdDID(kLogicalME1, 1));
    EXPECT_EQ(bkgd.te.getOwnerKind(), CFrFeatureTEKeyerTransform::kOwnerBkgd);
    EXPECT_EQ(bkgd.te.getOwnerBusID(), 8);
    EXPECT_FALSE(bkgd.te.isSublevelVisible());
    // An owner that is neither keyer nor background still gets a working feature, on channel 12
    // with owner kind 0 and bus 0.
    Transform other(
        CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(0), static_cast<eEMemLevel>(0)));
    EXPECT_EQ(other.te.getTEChannel(), 12);
    EXPECT_EQ(other.te.getOwnerKind(), 0);
    EXPECT_EQ(other.te.getOwnerBusID(), 0);
    // Input out of range gets a marker: keyer 6 gives channel 12, and a channel of the other kind
    // gives ID 6, as with 7 asked as a keyer and 5 asked as a background. Code that uses these
    // results as an index must check for them first.
    EXPECT_EQ(CFrFeatureTEKeyerTransform::translateKeyerID2TEChan(6), 12);
    EXPECT_EQ(CFrFeatureTEKeyerTransform::translateTEChan2KeyerID(7), 6);
    EXPECT_EQ(CFrFeatureTEKeyerTransform::translateBkgdID2TEChan(5), 11);
    EXPECT_EQ(CFrFeatureTEKeyerTransform::translateTEChan2BkgdID(11), 5);
    EXPECT_EQ(CFrFeatureTEKeyerTransform::translateTEChan2BkgdID(5), 6);
    // Path groups: the table is full, with the corner pinning's at 25.
    for (int e = 0; e < CFrFeatureTEKeyerTransform::kNumPathGroups; ++e)
        EXPECT_NE(keyer.te.pathGroup(e), nullptr) << e;
    // The groups lie in one table by fixed position, the lights' first at 20 and the corner
    // pinning's at 25, and the loop above shows that no position is left null.
    EXPECT_EQ(keyer.te.pathGroup(25), keyer.te.cornerPin().getPathGroup());
    EXPECT_EQ(keyer.te.pathGroup(20), keyer.te.light(0).getPathGroup());
}

// The message names the field by PID in its first value and carries the float in its second. The
// value goes straight into the record, as no field is run before the check.
TEST(FrFeatureTEKeyerTransform, ProductionCropComesByFrameMessage) {
    Transform t;
    CFrameMsg msg;
    msg.setOperationType(kIOCOpSetKeyerFloatPID);
    msg.setParamVal1(static_cast<unsigned short>(5638));
    msg.setParamVal2(12.5f);
    EXPECT_EQ(t.te.processMsg(msg), kIOCSuccess);
    EXPECT_FLOAT_EQ(t.r().mProductionCropRight16by9, 12.5f);
    // The message touches one edge; the top keeps the value it had from the start.
    EXPECT_FLOAT_EQ(t.r().mProductionCropTop, 3.0f);
    // The message is reused with another PID, so the PID is the one thing that makes it
    // unsupported.
    msg.setParamVal1(static_cast<unsigned short>(5633));
    const std::string out =
        captured([&] { EXPECT_EQ(t.te.processMsg(msg), kIOCProcessMsgOpNotSupported); });
    EXPECT_NE(out.find("CFrFeatureTEKeyerTransform"), std::string::npos) << out;
}

// A ready set registers the sublevel for keyer channels always, never for
// channels 10 and 11, and for the others unless the logical M/E is 10.
// An owner whose TE-enabled answer is one parameter marked for the
// transform: the options ask it only after a store moved it, and every kind
// of store is followed on the next field.
TEST(FrFeatureTEKeyerTransform, AMarkedEnabledFlagIsAskedOnlyAfterAStoreMovedIt) {
    // Answers from a real parameter and counts the questions, so a test can tell a fresh answer
    // from one the transform remembered.
    struct FlagOwner : Owner {
        bool isTEEnabled() override {
            ++asks;
            return static_cast<bool>(flag.getVal());
        }
        CParamBool flag{4018, CBoolean(false), "KeyerInternalTransform"};
        int asks = 0;
    };
    const CDeviceID did = keyerDID(kLogicalME1, 1);
    FlagOwner owner;
    CFrFeatureTEKeyerTransform te(CFrFeatureTEKeyerTransform::featureDeviceID(did), did, kSuite1,
                                  nullptr, nullptr, &owner);
    // Ties the flag to the transform: a store that moves the flag raises this mark, and the
    // options step looks at the mark before it asks the owner.
    owner.flag.setChangeMark(te.enabledMark());
    auto field = [&] {
        te.updateTEOptions();
        te.writeValsToFrills();
    };
    field();
    const struct {
        const char* store;
        bool moves;
        std::function<void()> run;
    } stores[] = {
        {"an assignment", true, [&] { owner.flag = CBoolean(true); }},
        {"an equal assignment", false, [&] { owner.flag = CBoolean(true); }},
        {"a store without a count", true, [&] { owner.flag.setValWithNoModAll(CBoolean(false)); }},
        {"a panel's set", true,
         [&] {
             CPISetData msg(static_cast<PIDType>(4018), did.getID(), kCpl2Absolute, false);
             msg.setVal(true);
             owner.flag.setAbs(msg);
         }},
        {"the default", true, [&] { owner.flag.setToDefault(); }},
    };
    for (const auto& st : stores) {
        // Uses up whatever the previous row left, so that the next field, with nothing moved, must
        // get by without a question.
        field();
        const int asks = owner.asks;
        field();
        EXPECT_EQ(owner.asks, asks) << "before " << st.store << ": asked with nothing moved";
        st.run();
        field();
        const bool on = static_cast<bool>(owner.flag.getVal());
        // Compares with greater than, so a field may ask more than once after a move; with nothing
        // moved, not one question is allowed.
        EXPECT_EQ(owner.asks > asks, st.moves) << st.store;
        EXPECT_EQ(te.params().b(TEOption1), on) << st.store;
        EXPECT_EQ(te.params().b(TEOption2), on) << st.store;
    }
}

// An owner whose level is a parameter on the owner mark and whose mask
// opacity sits on another reader's mark, counted for the transform: the
// record asks them only after either moved, and follows every store.
TEST(FrFeatureTEKeyerTransform, AnOwnersMarkedAndCountedInputsAreAskedOnlyAfterAStore) {
    // Replaces the stub's plain level with a parameter of the same name, and takes the opacity
    // from a parameter too. Only level reads are counted, and the counter is mutable because the
    // reading method is const.
    struct MarkedOwner : Owner {
        short levelAssignVal() const override {
            ++asks;
            return level.getVal();
        }
        float maskGenOpacity() const override { return opacity.getVal(); }
        CParamInt16 level{4100, 0, 0, 1, "Level"};
        CParamFloat opacity{4060, 1.0f, 0.0f, 1.0f, 0.0f, "Opacity"};
        CParamChangeMark other;  // the other reader's mark
        mutable int asks = 0;
    };
    const CDeviceID did = keyerDID(kLogicalME1, 1);
    MarkedOwner owner;
    CFrFeatureTEKeyerTransform te(CFrFeatureTEKeyerTransform::featureDeviceID(did), did, kSuite1,
                                  nullptr, nullptr, &owner);
    owner.level.setChangeMark(te.ownerMark());
    owner.opacity.setChangeMark(&owner.other);
    // The opacity's mark belongs to another reader, who may take it at any time. Counting into the
    // transform's own counter as well keeps a move visible here after the mark has been taken.
    owner.other.alsoCount(te.ownerCount());
    const CTEFrills& r = *te.getTEFrillsPtr();
    const struct {
        const char* store;
        bool moves;
        std::function<void()> run;
    } stores[] = {
        {"the level", true, [&] { owner.level = 1; }},
        {"an equal level", false, [&] { owner.level = 1; }},
        {"the opacity", true, [&] { owner.opacity = 0.5f; }},
        {"the other reader's take", false, [&] { owner.other.take(); }},
        {"the opacity with the other reader's take", true,
         [&] {
             // Here the mark is already taken when the record step runs; a record that looked at
             // the mark alone would miss the 0.25.
             owner.opacity = 0.25f;
             owner.other.take();
         }},
        {"the level's default", true, [&] { owner.level.setToDefault(); }},
    };
    // This test runs the record step alone, without the options step, because the level and the
    // opacity are read there.
    te.writeValsToFrills();
    for (const auto& st : stores) {
        te.writeValsToFrills();
        const int asks = owner.asks;
        te.writeValsToFrills();
        EXPECT_EQ(owner.asks, asks) << "before " << st.store << ": asked with nothing moved";
        st.run();
        te.writeValsToFrills();
        // The rows that store just the opacity also expect a new level read, so a move of either
        // input makes the record read the level again.
        EXPECT_EQ(owner.asks > asks, st.moves) << st.store;
        // The record keeps whether the level is zero, not the level itself.
        EXPECT_EQ(r.mLevelAssignIsZero, owner.level.getVal() == 0) << st.store;
        EXPECT_FLOAT_EQ(r.mDefocusMaskOpacity, owner.opacity.getVal()) << st.store;
    }
}

TEST(FrFeatureTEKeyerTransform, AReadySetRegistersTheSublevelByChannel) {
    struct Row {
        CDeviceID owner;
        int channel;
        bool registers;
    };
    // The two background 2 rows share channel 8 and differ in the logical M/E alone, which is what
    // decides for them. Keyer channels 0 and 5 register on that same M/E, so the exception does
    // not reach them.
    const Row rows[] = {
        {keyerDID(kLogicalME1, 0), 0, true},
        {keyerDID(kLogicalMEeDPM, 0), 0, true},
        {keyerDID(kLogicalMEeDPM, 5), 5, true},
        {bkgdDID(kLogicalME1, 2), 8, true},
        {bkgdDID(kLogicalMEeDPM, 2), 8, false},
        {bkgdDID(kLogicalME1, 4), 10, false},
        {bkgdDID(kLogicalME1, 5), 11, false},
        {CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(0), static_cast<eEMemLevel>(0)), 12,
         true},
    };
    for (const Row& r : rows) {
        Transform t(r.owner);
        EXPECT_EQ(t.te.getTEChannel(), r.channel);
        EXPECT_EQ(t.te.registersOnReadySet(), r.registers) << r.channel;
        CFrameMsg ready;
        ready.setOperationType(kIOCOpTypeIOCReadySet);
        // The message is answered with success for every row, so the answer does not tell whether
        // the sublevel was registered.
        EXPECT_EQ(t.te.processMsg(ready), kIOCSuccess) << r.channel;
    }
}

// The console menu shows the feature until "x"; a console that goes away
// ends it too.
TEST(FrFeatureTEKeyerTransform, TheConsoleMenuShowsTheFeatureUntilExit) {
    Transform t;
    // The menu prints its heading before it reads a reply. Two replies, the second of them the
    // exit, therefore make the two headings counted below.
    test_menu::ScriptedReplies menu({"1", "x"});
    EXPECT_TRUE(t.te.featureTests(&menu));
    const std::string heading = "\nFeature Tests  CFrFeatureTEKeyerTransform \n";
    size_t headings = 0;
    for (size_t at = menu.mOut.find(heading); at != std::string::npos;
         at = menu.mOut.find(heading, at + 1))
        ++headings;
    EXPECT_EQ(headings, 2u) << menu.mOut;
    EXPECT_NE(menu.mOut.find("Device ID: 0x"), std::string::npos) << menu.mOut;
    EXPECT_NE(menu.mOut.find(" [x]   Exit\n"), std::string::npos) << menu.mOut;
    // A script without replies plays the console that has gone away. The menu must return and not
    // wait or loop, and it does the same when given no console at all.
    test_menu::ScriptedReplies gone({});
    EXPECT_TRUE(t.te.featureTests(&gone));
    EXPECT_TRUE(t.te.featureTests(nullptr));
}

// A set's loaded values read as its own reads do, for every kind of row and
// value a record takes (negative states, an unsigned value past the shorts',
// a dual in its second range), and hold what stood at the load.
TEST(FrFeatureTEKeyerTransform, ASetsLoadedValuesReadAsItsOwnReadsDo) {
    using P = CTEParamSet;
    static const P::Row kRows[] = {
        {6001, P::kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
        {6002, P::kState, 0, -3, 3, 0, -3, 3, -1, 0, 0},
        {6003, P::kInt16, 0, -32768, 32767, 0, -32768, 32767, -1, 0, 0},
        {6004, P::kUInt16, 0, 0, 65535, 0, 0, 65535, -1, 0, 0},
        {6005, P::kPercent, 0, 0, 1, 0, 0, 1, 0, 0, 0},
        {6006, P::kScreenUnit, 0, -100, 100, 0, -100, 100, 0, 0, 0},
        {6007, P::kFloat, 0, -1000, 1000, 0, -1000, 1000, 0, 0, 0},
        {6008, P::kDegree, 0, 0, 359.5, 0, 0, 359.5, 0, 0, 0},
        {6009, P::kRevolution, 0, -100, 100, 0, -100, 100, 0, 0, 0},
        {6010, P::kDualScreenUnit, 0, -4, 4, 0, -16, 16, 0, 0, 0},
    };
    // One path group serves all ten rows; the callback below gets it back through the untyped
    // pointer and ignores the row number.
    CKfPathGroup group(keyerDID(kLogicalME1, 0), kSuite1, nullptr, 0, -32768, 32767);
    P set;
    const auto groupOf = [](void* g, int) { return static_cast<CKfPathGroup*>(g); };
    set.build(kRows, std::size(kRows), groupOf, &group);
    // The dual row has the ranges -4 to 4 and -16 to 16. The second is chosen before any value is
    // stored, because -12.5 and 15 lie outside the first.
    set.dual(6010)->set2Selected(true);
    // The list's order is the places', whatever the rows' order.
    const unsigned short pids[] = {6010, 6001, 6002, 6003, 6004, 6005, 6006, 6007, 6008, 6009};
    set.setLoad(pids, std::size(pids));
    struct Case {
        float values[10];
    };
    const Case cases[] = {
        {{-12.5f, 1, -3, -32768, 65535, 0.25f, -0.0f, 999.75f, 359.5f, 1e-7f}},
        {{15.0f, 0, 2, 1234, 40000, 1.0f, 100.0f, -0.5f, 0.0f, -100.0f}},
        {{0.0f, 1, 0, 0, 0, 0.0f, 0.125f, 0.0f, 180.25f, 0.0f}},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < std::size(pids); ++i)
            set.setF(pids[i], c.values[i]);
        // The load happens at construction, so it must come after this case's stores and before
        // the store at the end of the loop.
        const P::Values values(set);
        for (size_t i = 0; i < std::size(pids); ++i) {
            const P::Kind kind = set.row(pids[i])->kind;
            const float f = P::loadedF(values.raw(i), kind);
            // Compares the bits and not the numbers, since -0.0 == 0.0 would let a lost sign pass.
            EXPECT_EQ(std::bit_cast<uint32_t>(f), std::bit_cast<uint32_t>(set.f(pids[i])))
                << pids[i];
            // The raw value does not carry its own kind, so the reader passes in the row's. Each
            // value is read as float, short and boolean, and must convert as the set's own reads
            // do.
            EXPECT_EQ(P::loadedS(values.raw(i), kind), set.s(pids[i])) << pids[i];
            EXPECT_EQ(P::loadedB(values.raw(i), kind), set.b(pids[i])) << pids[i];
        }
        // A store after the load leaves the loaded value as it stood.
        const float before = set.f(6007);
        set.setF(6007, before + 1.0f);
        EXPECT_EQ(P::loadedF(values.raw(7), P::kFloat), before);
    }
}

}  // namespace fr_feature_te_keyer_transform_test
