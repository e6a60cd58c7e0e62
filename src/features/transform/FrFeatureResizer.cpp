/*
 * Holds one resizer's 45 panel parameters and six path groups, and once a video field copies them
 * into the effects record mFrills and the transform record mInfo. One table defines the parameters
 * with their 4:3 and 16:9 ranges; the other tables list them by ID for the memory, interpolation
 * and aspect walks. A parameter store sets mRecordMark, which writeValsToFrills takes, together
 * with the owner's level, to decide whether the records need building again.
 * writeMovedValsToTransInfo takes the same mark, so one resizer is driven by one of the two, not
 * both. The memory methods pass each operation on to the groups and to 43 of the parameters.
 */
#include "features/transform/FrFeatureResizer.h"

#include <limits>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "features/transform/FrFeatureTEKeyerTransform.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/XmlNode.h"
#include "runtime/ReportLine.h"

using namespace rsz;

namespace {

// Used as the pair -kMax to kMax for values without a practical limit, such as the X and Y
// position and the crop edges. Each finite float lies inside it, so reconstraining leaves those
// values alone.
constexpr float kMax = std::numeric_limits<float>::max();
using P = CTEParamSet;
// Carried by the two hue rows alone, whose range runs from 0 to 359.5.
constexpr int kW = P::kWraps;

// PID, kind, 4:3 default, minimum, maximum, 16:9 default, minimum,
// maximum, path group, detent step, flags.
// clang-format off
const P::Row kRows[] = {
    {ResizerOn, P::kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {ResizerXPosition, P::kScreenUnit, 0, -kMax, kMax, 0, -kMax, kMax, 0, 1, 0},
    {ResizerYPosition, P::kScreenUnit, 0, -kMax, kMax, 0, -kMax, kMax, 0, 1, 0},
    {ResizerZPosition, P::kFloat, 1, 0, 100, 1, 0, 100, 0, 0.25, 0},
    {ResizerSize, P::kFloat, 1, 0, 100, 1, 0, 100, 0, 0.25, 0},
    {ResizerAspectX, P::kFloat, 1, 0, 100, 1, 0, 100, 1, 0, 0},
    {ResizerAspectY, P::kFloat, 1, 0, 100, 1, 0, 100, 1, 0, 0},
    {ResizerAspectRatio, P::kFloat, 1, 0, 100, 1, 0, 100, 1, 0, 0},
    {ResizerBkgdOn, P::kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {ResizerBkgdColorHue, P::kDegree, 120, 0, 359.5, 120, 0, 359.5, 5, 0, kW},
    {ResizerBkgdColorSaturation, P::kPercent, 0.5, 0, 1, 0.5, 0, 1, 5, 0, 0},
    {ResizerBkgdColorBrightness, P::kPercent, 0.5, 0, 1, 0.5, 0, 1, 5, 0, 0},
    {ResizerBkgdColorFillSource, P::kState, 0, 0, 0, 0, 0, 0, -1, 0, 0},
    {OutsideBorderMode, P::kState, 0, 0, 2, 0, 0, 2, -1, 0, 0},
    {OutsideBorderWidthLeft, P::kDualScreenUnit, 0.35, 0, 4, 1, 0, 16, 4, 1, 0},
    {OutsideBorderWidthRight, P::kDualScreenUnit, 0.35, 0, 4, 1, 0, 16, 4, 1, 0},
    {OutsideBorderWidthTop, P::kDualScreenUnit, 0.35, 0, 4, 1, 0, 16, 4, 1, 0},
    {OutsideBorderWidthBottom, P::kDualScreenUnit, 0.35, 0, 4, 1, 0, 16, 4, 1, 0},
    {OutsideBorderSoftnessLeft, P::kPercent, 0, 0, 1, 0, 0, 1, 4, 0, 0},
    {OutsideBorderSoftnessRight, P::kPercent, 0, 0, 1, 0, 0, 1, 4, 0, 0},
    {OutsideBorderSoftnessTop, P::kPercent, 0, 0, 1, 0, 0, 1, 4, 0, 0},
    {OutsideBorderSoftnessBottom, P::kPercent, 0, 0, 1, 0, 0, 1, 4, 0, 0},
    {OutsideBorderColorHue, P::kDegree, 0, 0, 359.5, 0, 0, 359.5, 4, 0, kW},
    {OutsideBorderColorSaturation, P::kPercent, 0, 0, 1, 0, 0, 1, 4, 0, 0},
    {OutsideBorderColorBrightness, P::kPercent, 1, 0, 1, 1, 0, 1, 4, 0, 0},
    {OutsideBorderOpacity, P::kPercent, 1, 0, 1, 1, 0, 1, 4, 0, 0},
    {ResizerCropOn, P::kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {ResizerCropLeft, P::kDualScreenUnit, -4, -kMax, kMax, -16, -kMax, kMax, 2, 1, 0},
    {ResizerCropRight, P::kDualScreenUnit, 4, -kMax, kMax, 16, -kMax, kMax, 2, 1, 0},
    {ResizerCropLeftRight, P::kDualScreenUnit, 4, -kMax, kMax, 16, -kMax, kMax, 2, 1, 0},
    {ResizerCropTop, P::kDualScreenUnit, 3, -kMax, kMax, 9, -kMax, kMax, 2, 1, 0},
    {ResizerCropBottom, P::kDualScreenUnit, -3, -kMax, kMax, -9, -kMax, kMax, 2, 1, 0},
    {ResizerCropTopBottom, P::kDualScreenUnit, -3, -kMax, kMax, -9, -kMax, kMax, 2, 1, 0},
    {ResizerCropSoftnessLeft, P::kPercent, 0, 0, 1, 0, 0, 1, 2, 0, 0},
    {ResizerCropSoftnessRight, P::kPercent, 0, 0, 1, 0, 0, 1, 2, 0, 0},
    {ResizerCropSoftnessTop, P::kPercent, 0, 0, 1, 0, 0, 1, 2, 0, 0},
    {ResizerCropSoftnessBottom, P::kPercent, 0, 0, 1, 0, 0, 1, 2, 0, 0},
    {EdgePinOn, P::kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {LeftEdgePin, P::kDualScreenUnit, 0, -8, 8, 0, -32, 32, 3, 1, 0},
    {RightEdgePin, P::kDualScreenUnit, 0, -8, 8, 0, -32, 32, 3, 1, 0},
    {TopEdgePin, P::kDualScreenUnit, 0, -6, 6, 0, -18, 18, 3, 1, 0},
    {BottomEdgePin, P::kDualScreenUnit, 0, -6, 6, 0, -18, 18, 3, 1, 0},
    {UseGlobal, P::kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {EdgeViewThroughOpacity, P::kPercent, 0, 0, 1, 0, 0, 1, 3, 0, 0},
    {EdgeViewThroughOpacityOn, P::kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
};
// clang-format on

// The E-MEM-held parameters in their canonical order (the table without
// the two view-through ones).
constexpr unsigned short kCanonical[] = {ResizerOn,
                                         ResizerXPosition,
                                         ResizerYPosition,
                                         ResizerZPosition,
                                         ResizerSize,
                                         ResizerAspectX,
                                         ResizerAspectY,
                                         ResizerAspectRatio,
                                         ResizerBkgdOn,
                                         ResizerBkgdColorHue,
                                         ResizerBkgdColorSaturation,
                                         ResizerBkgdColorBrightness,
                                         ResizerBkgdColorFillSource,
                                         OutsideBorderMode,
                                         OutsideBorderWidthLeft,
                                         OutsideBorderWidthRight,
                                         OutsideBorderWidthTop,
                                         OutsideBorderWidthBottom,
                                         OutsideBorderSoftnessLeft,
                                         OutsideBorderSoftnessRight,
                                         OutsideBorderSoftnessTop,
                                         OutsideBorderSoftnessBottom,
                                         OutsideBorderColorHue,
                                         OutsideBorderColorSaturation,
                                         OutsideBorderColorBrightness,
                                         OutsideBorderOpacity,
                                         ResizerCropOn,
                                         ResizerCropLeft,
                                         ResizerCropRight,
                                         ResizerCropLeftRight,
                                         ResizerCropTop,
                                         ResizerCropBottom,
                                         ResizerCropTopBottom,
                                         ResizerCropSoftnessLeft,
                                         ResizerCropSoftnessRight,
                                         ResizerCropSoftnessTop,
                                         ResizerCropSoftnessBottom,
                                         EdgePinOn,
                                         LeftEdgePin,
                                         RightEdgePin,
                                         TopEdgePin,
                                         BottomEdgePin,
                                         UseGlobal};
// Learn, recall, transfer, undo, clear, save and load all walk this list. A parameter added to the
// table but not here would take part in none of them, so a change of the count has to be made here
// on purpose.
static_assert(std::size(kCanonical) == 43);

// What the transforms-only clears touch besides the groups.
constexpr unsigned short kTransforms[] = {ResizerXPosition,  ResizerYPosition, ResizerZPosition,
                                          ResizerSize,       ResizerAspectX,   ResizerAspectY,
                                          ResizerAspectRatio};

// The interpolation walk: each group, then the parameters that ride on it
// (the parameter table's groups), the stepped ones between.
struct Step {
    // From 0 to 5 it indexes mGroups, and pid is then unused.
    int group;  // -1: a parameter
    unsigned short pid;
};
// Holds 49 steps: the six groups and the 43 canonical parameters. A group has to come before the
// parameters that ride on it, so {5, 0} stands ahead of the three background colour values.
// ResizerBkgdOn belongs to no group and can sit before it.
constexpr Step kInterpolate[] = {{0, 0},
                                 {-1, ResizerOn},
                                 {-1, ResizerXPosition},
                                 {-1, ResizerYPosition},
                                 {-1, ResizerZPosition},
                                 {-1, ResizerSize},
                                 {1, 0},
                                 {-1, ResizerAspectX},
                                 {-1, ResizerAspectY},
                                 {-1, ResizerAspectRatio},
                                 {-1, ResizerBkgdOn},
                                 {5, 0},
                                 {-1, ResizerBkgdColorHue},
                                 {-1, ResizerBkgdColorSaturation},
                                 {-1, ResizerBkgdColorBrightness},
                                 {-1, ResizerBkgdColorFillSource},
                                 {4, 0},
                                 {-1, OutsideBorderMode},
                                 {-1, OutsideBorderWidthLeft},
                                 {-1, OutsideBorderWidthRight},
                                 {-1, OutsideBorderWidthTop},
                                 {-1, OutsideBorderWidthBottom},
                                 {-1, OutsideBorderSoftnessLeft},
                                 {-1, OutsideBorderSoftnessRight},
                                 {-1, OutsideBorderSoftnessTop},
                                 {-1, OutsideBorderSoftnessBottom},
                                 {-1, OutsideBorderColorHue},
                                 {-1, OutsideBorderColorSaturation},
                                 {-1, OutsideBorderColorBrightness},
                                 {-1, OutsideBorderOpacity},
                                 {2, 0},
                                 {-1, ResizerCropOn},
                                 {-1, ResizerCropLeft},
                                 {-1, ResizerCropRight},
                                 {-1, ResizerCropLeftRight},
                                 {-1, ResizerCropTop},
                                 {-1, ResizerCropBottom},
                                 {-1, ResizerCropTopBottom},
                                 {-1, ResizerCropSoftnessLeft},
                                 {-1, ResizerCropSoftnessRight},
                                 {-1, ResizerCropSoftnessTop},
                                 {-1, ResizerCropSoftnessBottom},
                                 {3, 0},
                                 {-1, EdgePinOn},
                                 {-1, LeftEdgePin},
                                 {-1, RightEdgePin},
                                 {-1, TopEdgePin},
                                 {-1, BottomEdgePin},
                                 {-1, UseGlobal}};

// The fourteen dual parameters and whether each scales horizontally.
struct Dual {
    unsigned short pid;
    // Picks the factor for a rescale: 4 for horizontal values and 3 for vertical ones when going
    // to 16:9.
    bool horizontal;
};
// Has to name the same parameters as the kDualScreenUnit rows of the table: six crop edges, four
// border widths and four edge pins. A dual row left out here would keep its old range when the
// aspect ratio changes.
constexpr Dual kDuals[CFrFeatureResizer::kNumDualParams] = {{ResizerCropLeft, true},
                                                            {ResizerCropRight, true},
                                                            {ResizerCropLeftRight, true},
                                                            {ResizerCropTop, false},
                                                            {ResizerCropBottom, false},
                                                            {ResizerCropTopBottom, false},
                                                            {OutsideBorderWidthLeft, true},
                                                            {OutsideBorderWidthRight, true},
                                                            {OutsideBorderWidthTop, false},
                                                            {OutsideBorderWidthBottom, false},
                                                            {LeftEdgePin, true},
                                                            {RightEdgePin, true},
                                                            {TopEdgePin, false},
                                                            {BottomEdgePin, false}};

// Indexed by group number, so the order follows the path group column of the parameter table: 2 is
// crop, 3 edge pin, 4 border, 5 background colour. Copy/swap saves and loads each group under its
// name here.
constexpr const char* kGroupNames[CFrFeatureResizer::kNumPathGroups] = {
    "ResizerLocate",  "ResizerAspect", "ResizerCrop",
    "ResizerEdgePin", "ResizerBorder", "BkgdColorBorder"};

// Builds the device ID of path group n by taking the owner's ID apart and putting the group in its
// place beside the same M/E and keyer, background or partition. The level is decoded only because
// decode delivers it, and is dropped.
CDeviceID groupDID(CDeviceID owner, int n) {
    const auto g = static_cast<ePathGroupMEResizer>(n);
    eLogicalMEId me = kLogicalMENone;
    eEMemLevel level{};
    // The type of the second decode argument differs per owner kind, so each case needs its own
    // variable and its own constructor call.
    switch (owner.decodeType()) {
        case kDIDMEKeyer: {
            KeyerIDType k{};
            owner.decode(me, k, level);
            return CDeviceID(me, k, g);
        }
        case kDIDMEBkgd: {
            BkgdIDType b{};
            owner.decode(me, b, level);
            return CDeviceID(me, b, g);
        }
        case kDIDMEPartition: {
            eMEPartitionType p{};
            owner.decode(me, p, level);
            return CDeviceID(me, p, g);
        }
        // An owner of any other kind gets a default ID for all six groups, with nothing in it to
        // tell them apart.
        default:
            return CDeviceID();
    }
}

// Lower case, without prefix or leading zeros: an ID of 0x01A2B0 gives "1a2b0". The constructor
// uses it as the tag of the feature file section.
std::string hexOf(CDeviceID did) {
    char text[16];
    std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(did.getID()));
    return text;
}

}  // namespace

// Construction runs in a fixed order: groups, parameters, pin and mark, interpolation walk,
// registration, and last the aspect ratio, which needs the dual parameters to exist. The closing
// call selects the 16:9 ranges and resets the fourteen dual values to their defaults.
CFrFeatureResizer::CFrFeatureResizer(CDeviceID ownerDID, SuiteIDType suite, ObjMap* map,
                                     CKeyerTEenabledIF* owner)
    : CFeatureBase(ownerDID, suite, CtrlSurfaceIndex(0)),
      CEMemRegDiskOpsIF(ownerDID, kSection),
      mpObjMap(map),
      mpOwner(owner),
      mCopySwapFileOps(kSection, "1") {
    for (int n = 0; n < kNumPathGroups; ++n)
        mGroups[n] = std::make_unique<CKfPathGroup>(groupDID(ownerDID, n), suite, map, 0, -32768,
                                                    32767, nullptr);
    // groupOf reads mGroups through the pointer passed here, so the groups have to be in place
    // before this call.
    mParams.build(kRows, std::size(kRows), groupOf, this);
    // Looked up after the build, since the parameter does not exist earlier. isResizerEnabled and
    // buildFrills then read the enable without a search by ID.
    mEnabled = mParams.pin(rsz::ResizerOn);
    // The enable has a bit of its own: an off record reads nothing else.
    mParams.setChangeMark(&mRecordMark, [](unsigned short pid, int) {
        // A store into any other parameter moves the mark without setting a value bit. That lets
        // writeValsToFrills tell a switched enable from a change that an off record can ignore.
        return pid == ResizerOn ? kEnableMoved : CParamChangeMark::kNoValue;
    });
    // The operations are dereferenced unchecked, so each parameter step has to name a row of the
    // table. The groups live on the heap and the resizer cannot be copied, so the references
    // collected here stay good for its lifetime.
    for (const Step& s : kInterpolate)
        mInterpolateWalk.add(s.group >= 0 ? *mGroups[s.group] : *mParams.ops(s.pid));
    mClassName = "CFrFeatureResizer";
    getFeatureFileOps().setTag(hexOf(ownerDID));
    setCopySwapFileOpsInfo(mCopySwapFileOps);
    mParams.registerAll(map, ownerDID, ownerDID, this);
    // The frame starts 16:9, as its other features do.
    changeAspectRatio(1, 2);
}

// Unregisters in the body, while the parameters and the base classes passed to registerAll are
// still whole.
CFrFeatureResizer::~CFrFeatureResizer() {
    mParams.unregisterAll();
}

// Callback for the parameter set: self is the resizer given to build, and group has to be 0 to 5,
// as it is used as an index unchecked.
CKfPathGroup* CFrFeatureResizer::groupOf(void* self, int group) {
    return static_cast<CFrFeatureResizer*>(self)->mGroups[group].get();
}

// A float message whose ID is one of the eight production crop limits is handled here and answered
// with 1. Every other message, including a float message with another ID, goes on to the common
// handling.
eIOCReturnType CFrFeatureResizer::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() == kIOCOpSetKeyerFloatPID) {
        unsigned short pid = 0;
        float v = 0.0f;
        msg.getParamVal1(pid);
        msg.getParamVal2(v);
        struct Limit {
            unsigned short pid;
            float CResizerFrills::*field;
        };
        // Maps a message ID to the record field it sets, four for 4:3 and four for 16:9. ID 5639
        // with a value of 9, for example, sets mProductionCropTop16x9 to 9.
        static constexpr Limit kLimits[] = {{5629, &CResizerFrills::mProductionCropLeft4x3},
                                            {5630, &CResizerFrills::mProductionCropRight4x3},
                                            {5631, &CResizerFrills::mProductionCropTop4x3},
                                            {5632, &CResizerFrills::mProductionCropBottom4x3},
                                            {5637, &CResizerFrills::mProductionCropLeft16x9},
                                            {5638, &CResizerFrills::mProductionCropRight16x9},
                                            {5639, &CResizerFrills::mProductionCropTop16x9},
                                            {5640, &CResizerFrills::mProductionCropBottom16x9}};
        for (const Limit& l : kLimits)
            if (l.pid == pid) {
                // Goes straight into the record, past mParams. buildFrills does not write these
                // eight fields, so a build leaves the limit standing, and the memory, save and
                // load walks do not carry it. The value is stored without a range check.
                mFrills.*l.field = v;
                // The limit is no parameter and does not set mRecordMark, so the change has to be
                // announced here. Each path in this class that writes mFrills or mInfo makes this
                // call after its writes.
                CResizerRecordWrites::moved();
                return static_cast<eIOCReturnType>(1);
            }
    }
    return processCommonMsgs(msg);
}

// Stores the parameter and also sets the flag in the record at once, so a reader of the record
// need not wait for the next field. The remaining record values follow at the next build. The
// result is read back from the parameter, not echoed from the argument.
bool CFrFeatureResizer::setResizerEnabled(bool on) {
    mParams.setB(ResizerOn, on);
    mFrills.mResizerOn = on;
    CResizerRecordWrites::moved();
    return mParams.b(ResizerOn);
}

// Switches the fourteen dual parameters to the ranges of the new aspect, then keeps, rescales or
// resets their values. Any aspect other than 1 counts as 4:3. The rescale factor depends on the
// new aspect alone, so change 1 fits only a real switch: asking for 16:9 twice would take a left
// crop of -4 to -16 and then to -64.
void CFrFeatureResizer::changeAspectRatio(int aspect, int change) {
    const bool wide = aspect == 1;
    // The ranges are selected before any value is written, because a rescaled value belongs to the
    // new one: a left edge pin of 8 becomes 32, which the 16:9 range allows and the 4:3 range does
    // not.
    for (const Dual& d : kDuals)
        if (CDualRegParamInterp* p = mParams.dual(d.pid))
            p->set2Selected(wide);
    if (change == 1) {
        // Widths go from 4 to 16 units and heights from 3 to 9. To 16:9, a left crop of -4 becomes
        // -16 and a top crop of 3 becomes 9; the way back uses a quarter and a third. A 16:9 top
        // border of 16 comes back as about 5.33, over the 4:3 maximum of 4, which the reconstrain
        // below takes care of.
        const float h = wide ? 4.0f : 0.25f;
        const float v = wide ? 3.0f : 0.33333334f;
        for (const Dual& d : kDuals)
            if (CDualRegParamInterp* p = mParams.dual(d.pid))
                *p = p->getVal() * (d.horizontal ? h : v);
    } else if (change == 2) {
        for (const Dual& d : kDuals)
            if (CDualRegParamInterp* p = mParams.dual(d.pid))
                *p = p->getFactoryDefault();
    } else if (change != 0) {
        // Only the value change is refused: the new ranges are already selected, and the values
        // are still brought inside them, as with change 0.
        reportLine(kReportError,
                   "CFrFeatureResizer::changeAspectRatio(): illegal aspect ratio change type "
                   "'%d'!\n",
                   change);
    }
    // A value of the old range may lie outside the new one (a 16:9 border
    // of 10 against a 4:3 maximum of 4): every kind ends in range.
    for (const Dual& d : kDuals)
        mParams.reconstrain(d.pid);
}

// ---- every field

void CFrFeatureResizer::writeValsToFrills() {
    // The record stands while neither a parameter nor the owner's level
    // moved (the mark taken first, so a store meanwhile counts next field).
    const bool moved = mRecordMark.take();
    // Starts from the level of the last record, so an owner that is not asked this field counts as
    // unchanged.
    bool primary = mRecordPrimaryGlobal;
    if (mpOwner == nullptr) {
        primary = true;
    } else {
        // The count is read before the owner is asked, as a mark is taken.
        const uint32_t count = mpOwnerCount->load(std::memory_order_acquire);
        // An owner without a followed count is asked every field. With one, it is asked the first
        // time and then only after the count differs from the one last seen.
        if (!mOwnerCounted || !mOwnerAsked || count != mOwnerCountSeen) {
            mOwnerCountSeen = count;
            mOwnerAsked = true;
            primary = mpOwner->levelAssignVal() == 0;
        }
    }
    // The level is compared as well as the mark, because a changed level assignment is no
    // parameter store of this resizer.
    if (!moved && primary == mRecordPrimaryGlobal)
        return;
    // An off record holds only the enable: while that did not move, the
    // values an effect runs through meanwhile leave it as it is.
    uint64_t movedValues[2] = {0, 0};
    // The value bits are fetched only when the mark had moved; otherwise movedValues stays zero
    // and the enable counts as not moved.
    if (moved)
        mRecordMark.takeMovedValues(movedValues);
    const bool enableMoved = (movedValues[0] >> kEnableMoved) & 1u;
    // Kept even when the build below is skipped. The build that follows a switched enable is
    // handed the current level, so a change made while off is not lost.
    mRecordPrimaryGlobal = primary;
    // Dropping the moved values is harmless here, because turning the enable on leads to a full
    // build that reads every parameter afresh.
    if (mOffBuilt && !enableMoved && sKeepOff.load(std::memory_order_relaxed))
        return;
    buildFrills(primary);
}

// Copies the current values into the effects record and, when the enable is on, finishes with the
// transform record.
void CFrFeatureResizer::buildFrills(bool primaryGlobal) {
    const CTEParamSet& p = mParams;
    CResizerFrills& f = mFrills;
    f.mResizerOn = mEnabled.b();
    // Remembered for the next field, where it allows writeValsToFrills to skip changes that leave
    // the enable alone.
    mOffBuilt = !f.mResizerOn;
    // When off, the other fields of mFrills and all of mInfo keep what the last full build wrote,
    // so they mean something only while mResizerOn is set.
    if (!f.mResizerOn) {
        CResizerRecordWrites::moved();
        return;
    }
    // Values are copied whether or not their own switch is on: the record carries mBkgdOn, mCropOn
    // and mEdgePinOn beside the values they govern.
    f.mUseGlobal = p.b(UseGlobal);
    f.mUsePrimaryGlobal = primaryGlobal;
    f.mBkgdOn = p.b(ResizerBkgdOn);
    f.mBkgdColorHue = p.f(ResizerBkgdColorHue);
    f.mBkgdColorSaturation = p.f(ResizerBkgdColorSaturation);
    f.mBkgdColorBrightness = p.f(ResizerBkgdColorBrightness);
    f.mOutsideBorderMode = p.s(OutsideBorderMode);
    f.mOutsideBorderWidthLeft = p.f(OutsideBorderWidthLeft);
    f.mOutsideBorderWidthRight = p.f(OutsideBorderWidthRight);
    f.mOutsideBorderWidthTop = p.f(OutsideBorderWidthTop);
    f.mOutsideBorderWidthBottom = p.f(OutsideBorderWidthBottom);
    f.mOutsideBorderSoftnessLeft = p.f(OutsideBorderSoftnessLeft);
    f.mOutsideBorderSoftnessRight = p.f(OutsideBorderSoftnessRight);
    f.mOutsideBorderSoftnessTop = p.f(OutsideBorderSoftnessTop);
    f.mOutsideBorderSoftnessBottom = p.f(OutsideBorderSoftnessBottom);
    f.mOutsideBorderColorHue = p.f(OutsideBorderColorHue);
    f.mOutsideBorderColorSaturation = p.f(OutsideBorderColorSaturation);
    f.mOutsideBorderColorBrightness = p.f(OutsideBorderColorBrightness);
    f.mOutsideBorderOpacity = p.f(OutsideBorderOpacity);
    f.mCropOn = p.b(ResizerCropOn);
    f.mCropLeft = p.f(ResizerCropLeft);
    f.mCropRight = p.f(ResizerCropRight);
    f.mCropLeftRight = p.f(ResizerCropLeftRight);
    f.mCropTop = p.f(ResizerCropTop);
    f.mCropBottom = p.f(ResizerCropBottom);
    f.mCropTopBottom = p.f(ResizerCropTopBottom);
    f.mCropSoftnessLeft = p.f(ResizerCropSoftnessLeft);
    f.mCropSoftnessRight = p.f(ResizerCropSoftnessRight);
    f.mCropSoftnessTop = p.f(ResizerCropSoftnessTop);
    f.mCropSoftnessBottom = p.f(ResizerCropSoftnessBottom);
    f.mEdgePinOn = p.b(EdgePinOn);
    f.mLeftEdgePin = p.f(LeftEdgePin);
    f.mRightEdgePin = p.f(RightEdgePin);
    f.mTopEdgePin = p.f(TopEdgePin);
    f.mBottomEdgePin = p.f(BottomEdgePin);
    // These two are outside the canonical list, so a register recall does not change them; they
    // show whatever the parameters hold now.
    f.mEdgeViewThroughOpacityOn = p.b(EdgeViewThroughOpacityOn);
    f.mEdgeViewThroughOpacity = p.f(EdgeViewThroughOpacity);
    // Comes last, as it also announces the change, which then covers both records with one call.
    writeValsToTransInfo();
}

// Does not look at the enable, so a caller that uses it alone gets the transform of a switched-off
// resizer too.
void CFrFeatureResizer::writeValsToTransInfo() {
    const CTEParamSet& p = mParams;
    mInfo.mLocation =
        CVectorF3(p.f(ResizerXPosition), p.f(ResizerYPosition), p.f(ResizerZPosition));
    const float size = p.f(ResizerSize);
    // One size drives both picture axes and leaves depth alone: a size of 0.5 gives (0.5, 0.5, 1).
    mInfo.mScale = CVectorF3(size, size, 1.0f);
    // The third component is no Z scale but the combined aspect ratio value.
    mInfo.mAspectScale =
        CVectorF3(p.f(ResizerAspectX), p.f(ResizerAspectY), p.f(ResizerAspectRatio));
    CResizerRecordWrites::moved();
}

// ---- E-MEM

template <class F>
void CFrFeatureResizer::eachGroup(F&& f) {
    for (auto& g : mGroups)
        f(static_cast<CEMemRegOpsIF&>(*g));
}

// Visits the 43 canonical parameters in list order and hands each one's memory operations to f.
// The lookup is not checked, so each listed ID has to be in the table.
template <class F>
void CFrFeatureResizer::eachParam(F&& f) {
    for (unsigned short pid : kCanonical)
        f(*mParams.ops(pid));
}

// Uses the walk collected in the constructor, whose order differs from the groups-then-parameters
// order of the register operations below.
void CFrFeatureResizer::interpolate(CInterpParams& p) {
    mInterpolateWalk.interpolate(p);
}

// Like recall, transfer and undo, it passes the operation to the six groups first and then to the
// parameters, so a register covers both.
void CFrFeatureResizer::learnRegister(CKfLearnSubOp& op) {
    eachGroup([&](CEMemRegOpsIF& o) { o.learnRegister(op); });
    eachParam([&](CEMemRegOpsIF& o) { o.learnRegister(op); });
}

void CFrFeatureResizer::recallRegister(const CKfCellID& cell) {
    eachGroup([&](CEMemRegOpsIF& o) { o.recallRegister(cell); });
    eachParam([&](CEMemRegOpsIF& o) { o.recallRegister(cell); });
}

void CFrFeatureResizer::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    eachGroup([&](CEMemRegOpsIF& o) { o.xferRegister(from, to); });
    eachParam([&](CEMemRegOpsIF& o) { o.xferRegister(from, to); });
}

void CFrFeatureResizer::undoRegister(const CKfCellID& cell) {
    eachGroup([&](CEMemRegOpsIF& o) { o.undoRegister(cell); });
    eachParam([&](CEMemRegOpsIF& o) { o.undoRegister(cell); });
}

void CFrFeatureResizer::undoCWB() {
    eachGroup([](CEMemRegOpsIF& o) { o.undoCWB(); });
    eachParam([](CEMemRegOpsIF& o) { o.undoCWB(); });
}

// Touches the enable alone, so that a clear of the other parameters can leave the resizer switched
// on or off as it was.
void CFrFeatureResizer::clearEnables(eClearWorkBuffer kind) {
    mParams.ops(ResizerOn)->clearWorkBuffer(kind);
}

// Clears all six groups, including those for crop, border, edge pin and background colour, but of
// the parameters only the seven for position, size and aspect.
void CFrFeatureResizer::clearTransforms(eClearWorkBuffer kind) {
    eachGroup([&](CEMemRegOpsIF& o) { o.clearWorkBuffer(kind); });
    for (unsigned short pid : kTransforms)
        mParams.ops(pid)->clearWorkBuffer(kind);
}

// Despite the name it leaves the enable out; clearWorkBuffer adds that where it is wanted.
void CFrFeatureResizer::clearAll(eClearWorkBuffer kind) {
    clearTransforms(kind);
    for (unsigned short pid : kCanonical) {
        // The seven transforms were cleared just above and the enable is left to clearEnables, so
        // 35 of the 43 parameters remain and none is cleared twice.
        if (pid == ResizerOn ||
            std::find(std::begin(kTransforms), std::end(kTransforms), pid) != std::end(kTransforms))
            continue;
        mParams.ops(pid)->clearWorkBuffer(kind);
    }
}

// Sorts the request by kind: 0 to 7 clear everything with the enable last, the transforms-only
// kind clears groups and transforms, and the all-parameters kind clears everything but the enable.
// Other kinds do nothing.
void CFrFeatureResizer::clearWorkBuffer(eClearWorkBuffer kind) {
    const int k = static_cast<int>(kind);
    if (k >= 0 && k <= 7) {
        clearAll(kind);
        clearEnables(kind);
    } else if (kind == kClearWBResizerTransformEngineTransformsOnly) {
        clearTransforms(kind);
    } else if (kind == kClearWBResizerTransformEngineAllParameters) {
        clearAll(kind);
    }
}

// Writes the enable first, then the groups, then the other 42 parameters. doEMemLoad reads in the
// same sequence, so a change to one belongs in both.
void CFrFeatureResizer::doEMemSave(XMLNode& node) {
    mParams.save(node, ResizerOn);
    for (auto& g : mGroups)
        node << static_cast<CEMemRegDiskOpsIF&>(*g);
    for (unsigned short pid : kCanonical)
        if (pid != ResizerOn)
            mParams.save(node, pid);
}

void CFrFeatureResizer::doEMemLoad(XMLNode& node) {
    mParams.load(node, ResizerOn);
    for (auto& g : mGroups)
        node >> static_cast<CEMemRegDiskOpsIF&>(*g);
    for (unsigned short pid : kCanonical)
        if (pid != ResizerOn)
            mParams.load(node, pid);
}

// Unlike the E-MEM form, the groups come first, each wrapped with its name, and the enable follows
// in its canonical place among the parameters.
void CFrFeatureResizer::doCopySwapSave(XMLNode& node) {
    for (int n = 0; n < kNumPathGroups; ++n) {
        CopySwap group(*mGroups[n], kGroupNames[n], getCopySwapInfo());
        node << group;
    }
    for (unsigned short pid : kCanonical)
        mParams.save(node, pid);
}

// Mirrors doCopySwapSave step for step, with the same group names, so that each group finds the
// entry it was saved under.
void CFrFeatureResizer::doCopySwapLoad(XMLNode& node) {
    for (int n = 0; n < kNumPathGroups; ++n) {
        CopySwap group(*mGroups[n], kGroupNames[n], getCopySwapInfo());
        node >> group;
    }
    for (unsigned short pid : kCanonical)
        mParams.load(node, pid);
}

// Takes the ordinary recall path with the fixed copy/swap cell, so groups and parameters come back
// just as from any other register.
void CFrFeatureResizer::doCopySwapRecall() {
    recallRegister(CKfCellID::mCopySwapReg);
}
