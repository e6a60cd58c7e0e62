/*
 * Keeps the corner-pinning flag, the eight corner coordinates and the see-through pair as rows of
 * one parameter set, and routes panel sets, interpolation, register operations and saved sections
 * to them. A panel set gets through only for a PID that isFeatureSet() accepts; the others end in
 * refuse(). When setAbs() or setRel() turns the flag from off to on, the owner's crop is copied to
 * the corners. Register operations visit the path group, the flag and the corners in one fixed
 * order, whereas the field's interpolation takes the flag first and the rest only while it is on.
 */
#include "features/transform/FrFeatureTECornerPinning.h"

#include <limits>

#include "features/transform/FrFeatureTEKeyerTransform.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CPISetData.h"
#include "runtime/ReportLine.h"

namespace {

// Used as both limits, so that a corner may lie any distance off the screen.
constexpr float kMax = std::numeric_limits<float>::max();
using P = CTEParamSet;
using C = CFrFeatureTECornerPinning;
constexpr int kG = C::kPathGroup;
constexpr int kF = P::kFeatureSet;

// clang-format off
const P::Row kRows[] = {
    {C::kPIDOn, P::kBool, 0, 0, 1, 0, 0, 1, -1, 0, kF},
    {C::kPIDTLX, P::kDualScreenUnit, -4, -kMax, kMax, -16, -kMax, kMax, kG, 1, 0},
    {C::kPIDTLY, P::kDualScreenUnit, 3, -kMax, kMax, 9, -kMax, kMax, kG, 1, kF},
    {C::kPIDTRX, P::kDualScreenUnit, 4, -kMax, kMax, 16, -kMax, kMax, kG, 1, 0},
    {C::kPIDTRY, P::kDualScreenUnit, 3, -kMax, kMax, 9, -kMax, kMax, kG, 1, kF},
    {C::kPIDBLX, P::kDualScreenUnit, -4, -kMax, kMax, -16, -kMax, kMax, kG, 1, 0},
    {C::kPIDBLY, P::kDualScreenUnit, -3, -kMax, kMax, -9, -kMax, kMax, kG, 1, kF},
    {C::kPIDBRX, P::kDualScreenUnit, 4, -kMax, kMax, 16, -kMax, kMax, kG, 1, 0},
    {C::kPIDBRY, P::kDualScreenUnit, -3, -kMax, kMax, -9, -kMax, kMax, kG, 1, kF},
    {C::kPIDSeeThroughModeOn, P::kBool, 0, 0, 1, 0, 0, 1, -1, 0, 0},
    {C::kPIDSeeThroughModeOpacity, P::kPercent, 0.5f, 0, 1, 0.5f, 0, 1, -1, 0, 0},
};
// clang-format on

// The eight corners in walk order; the see-through pair is no E-MEM data.
constexpr unsigned short kCorners[] = {C::kPIDTLX, C::kPIDTLY, C::kPIDTRX, C::kPIDTRY,
                                       C::kPIDBLX, C::kPIDBLY, C::kPIDBRX, C::kPIDBRY};

// The look-up handed to build(): the context already is the single path group of this feature, so
// the group number is ignored.
CKfPathGroup* theGroup(void* context, int) {
    return static_cast<CKfPathGroup*>(context);
}

}  // namespace

// The owner pointer is only stored here, so the owner may pass itself while it is still being
// constructed.
CFrFeatureTECornerPinning::CFrFeatureTECornerPinning(CDeviceID did, SuiteIDType suite, ObjMap* map,
                                                     CFrFeatureTEKeyerTransform* owner,
                                                     CAppObj* meFeature)
    : CFeatureBase(did, suite, CtrlSurfaceIndex(0)),
      CEMemRegDiskOpsIF(did, kSection),
      mpOwner(owner),
      mPathGroup(CDeviceID(did, static_cast<ePathGroupMEKeyer>(kPathGroup)), suite, map, 0, -32768,
                 32767, meFeature) {
    mClassName = "CFrFeatureTECornerPin";
    mParams.build(kRows, std::size(kRows), theGroup, &mPathGroup);
    mParams.registerAll(map, did, did, this);
    setCopySwapFileOpsInfo(getFeatureFileOps());
    // Taken after build(), which gives the set its parameters.
    mOn = mParams.pin(kPIDOn);
    // The on flag stays out of this run: interpolate() walks the flag first and decides by its
    // value whether the run is walked at all.
    mAfterOn.add(static_cast<CEMemRegOpsIF&>(mPathGroup));
    for (unsigned short pid : kCorners)
        mAfterOn.add(*mParams.ops(pid));
}

bool CFrFeatureTECornerPinning::isFeatureSet(unsigned short pid) {
    // These are the PIDs whose rows carry kF; keep the two in step when a row gains or loses the
    // flag.
    return pid == kPIDOn || pid == kPIDTLY || pid == kPIDTRY || pid == kPIDBLY || pid == kPIDBRY;
}

// Changes no parameter. The caller is answered success, and only getLastSetResult() shows that the
// set was unsupported.
short CFrFeatureTECornerPinning::refuse(const char* op, const CPISetData& msg) {
    reportLine(kReportError, "ERROR:CFrFeatureTECornerPinning.%s call with device %lx PID=%d\n", op,
               static_cast<unsigned long>(msg.getDevice()), static_cast<int>(msg.getPID()));
    mLastSetResult = kCPLSetUnsupported;
    return kCPLSetSuccess;
}

void CFrFeatureTECornerPinning::snapToCrop() {
    if (mpOwner == nullptr) {
        reportLine(kReportInformation,
                   "WARNING - Invalid ptr to TEKeyerTransform, skipping corner pin adjust.\n");
        return;
    }
    // With the crop off the corners stay where they were last put.
    if (!mpOwner->isCropOn())
        return;
    const float top = mpOwner->getCropTop(), bottom = mpOwner->getCropBottom();
    const float left = mpOwner->getCropLeft(), right = mpOwner->getCropRight();
    // Each crop edge serves two corners. A crop of left -2, right 2, top 1.5 and bottom -1.5 gives
    // top left (-2, 1.5), top right (2, 1.5), bottom left (-2, -1.5) and bottom right (2, -1.5).
    mParams.setF(kPIDTLX, left);
    mParams.setF(kPIDTLY, top);
    mParams.setF(kPIDTRX, right);
    mParams.setF(kPIDTRY, top);
    mParams.setF(kPIDBLX, left);
    mParams.setF(kPIDBLY, bottom);
    mParams.setF(kPIDBRX, right);
    mParams.setF(kPIDBRY, bottom);
}

short CFrFeatureTECornerPinning::setAbs(CPISetData& msg) {
    const unsigned short pid = msg.getPID();
    if (!isFeatureSet(pid))
        return refuse("setAbs", msg);
    // Read before the set, so that only a change from off to on snaps. Setting the flag on again
    // leaves corners that were moved since.
    const bool wasOn = hcGetCornerPinOn();
    mLastSetResult = mParams.find(pid)->setAbs(msg);
    if (pid == kPIDOn && !wasOn && hcGetCornerPinOn())
        snapToCrop();
    return kCPLSetSuccess;
}

short CFrFeatureTECornerPinning::setRel(CPISetData& msg) {
    const unsigned short pid = msg.getPID();
    if (!isFeatureSet(pid))
        return refuse("setRel", msg);
    // Past the check above, any PID but the flag is a vertical coordinate. In 16:9 a move of 1.6
    // becomes 1.6 * 0.5625 = 0.9. The message itself is changed.
    if (pid != kPIDOn)
        msg.setVal(msg.getVal(0.0f) * mAspectFactor);
    const bool wasOn = hcGetCornerPinOn();
    mLastSetResult = mParams.find(pid)->setRel(msg);
    if (pid == kPIDOn && !wasOn && hcGetCornerPinOn())
        snapToCrop();
    return kCPLSetSuccess;
}

short CFrFeatureTECornerPinning::setDetent(CPISetData& msg) {
    if (!isFeatureSet(msg.getPID()))
        return refuse("setDetent", msg);
    mLastSetResult = mParams.find(msg.getPID())->setDetent(msg);
    return kCPLSetSuccess;
}

short CFrFeatureTECornerPinning::setToFactoryDefault(CPISetData& msg) {
    if (!isFeatureSet(msg.getPID()))
        return refuse("setToFactoryDefault", msg);
    // No snap is needed here: the flag's default in kRows is 0, so this cannot turn pinning on.
    mLastSetResult = mParams.find(msg.getPID())->setToFactoryDefault(msg);
    return kCPLSetSuccess;
}

// ---- E-MEM

template <class F>
void CFrFeatureTECornerPinning::forEachMember(F&& f) {
    // Unlike the field's walk, this takes the corners whether or not the flag is on, so a register
    // also holds the corners of a pinning that is off.
    f(static_cast<CEMemRegOpsIF&>(mPathGroup));
    f(*mParams.ops(kPIDOn));
    for (unsigned short pid : kCorners)
        f(*mParams.ops(pid));
}

void CFrFeatureTECornerPinning::interpolate(CInterpParams& p) {
    // The flag comes first, so the test below sees this field's value and a change of the flag
    // takes effect in the same field.
    onOps().interpolate(p);
    if (!mOn.b())
        return;
    mAfterOn.interpolate(p);
}

void CFrFeatureTECornerPinning::learnRegister(CKfLearnSubOp& op) {
    forEachMember([&](CEMemRegOpsIF& m) { m.learnRegister(op); });
}
void CFrFeatureTECornerPinning::recallRegister(const CKfCellID& cell) {
    forEachMember([&](CEMemRegOpsIF& m) { m.recallRegister(cell); });
}
void CFrFeatureTECornerPinning::xferRegister(const CEMemRegisterID& from,
                                             const CEMemRegisterID& to) {
    forEachMember([&](CEMemRegOpsIF& m) { m.xferRegister(from, to); });
}
void CFrFeatureTECornerPinning::undoRegister(const CKfCellID& cell) {
    forEachMember([&](CEMemRegOpsIF& m) { m.undoRegister(cell); });
}
void CFrFeatureTECornerPinning::undoCWB() {
    forEachMember([](CEMemRegOpsIF& m) { m.undoCWB(); });
}
void CFrFeatureTECornerPinning::clearWorkBuffer(eClearWorkBuffer mode) {
    const int m = static_cast<int>(mode);
    // Any mode not listed leaves the members' work buffers as they are.
    if (m == 0 || m == 1 || m == 2 || m == 5 || m == 8 || m == 9)
        forEachMember([&](CEMemRegOpsIF& o) { o.clearWorkBuffer(mode); });
}

void CFrFeatureTECornerPinning::doEMemSave(XMLNode& node) {
    // Path group, flag, corners: doEMemLoad() reads in the same order. The see-through pair is not
    // stored.
    node << static_cast<CEMemRegDiskOpsIF&>(mPathGroup);
    mParams.save(node, kPIDOn);
    for (unsigned short pid : kCorners)
        mParams.save(node, pid);
}

void CFrFeatureTECornerPinning::doEMemLoad(XMLNode& node) {
    node >> static_cast<CEMemRegDiskOpsIF&>(mPathGroup);
    mParams.load(node, kPIDOn);
    for (unsigned short pid : kCorners)
        mParams.load(node, pid);
}

void CFrFeatureTECornerPinning::doCopySwapSave(XMLNode& node) {
    // The path group goes through a wrapper under this name, and doCopySwapLoad() has to use the
    // same one to find it again.
    CopySwap group(mPathGroup, "TECPPathType", getCopySwapInfo());
    node << group;
    mParams.save(node, kPIDOn);
    for (unsigned short pid : kCorners)
        mParams.save(node, pid);
}

void CFrFeatureTECornerPinning::doCopySwapLoad(XMLNode& node) {
    CopySwap group(mPathGroup, "TECPPathType", getCopySwapInfo());
    node >> group;
    mParams.load(node, kPIDOn);
    for (unsigned short pid : kCorners)
        mParams.load(node, pid);
}
