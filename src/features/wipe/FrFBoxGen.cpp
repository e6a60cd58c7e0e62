/*
 * Keeps a box by its four edges and derives its centre and size from them. Only the edges and the
 * path group take part in register operations and files; the centre and the size are worked out
 * again when a recall, a load or a state brings new edges. A panel's set enters through setAbs or
 * setRel and changes either an edge or a derived value, and the edges and derived values are then
 * brought into line. Switching the aspect selects the value ranges first and then keeps, rescales
 * or resets the values within them.
 */
#include "features/wipe/FrFBoxGen.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "api/cpi/ObjMap.h"
#include "emem/EMemConsoleIO.h"
#include "features/wipe/GeneratorBlock.h"
#include "features/wipe/GeneratorStates.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CPISetData.h"
#include "runtime/ReportLine.h"

namespace {
constexpr const char* kGroupSection = "BoxGenPathGroup";
// The full screen: 32 x 24 units in 4:3, 128 x 72 in 16:9. Each divisor
// makes the full screen read kFullScreenSize, so one size range serves
// both.
constexpr float kDivisor4x3 = 32.0f * 24.0f / CFrFBoxGen::kFullScreenSize;
// This works out to 9216 / 16 = 576, against 768 / 16 = 48 for 4:3. A box of 6 x 6 units reads 36
// / 576 = 0.0625 in 16:9.
constexpr float kDivisor16x9 = 128.0f * 72.0f / CFrFBoxGen::kFullScreenSize;
}  // namespace

CFrFBoxGen::CFrFBoxGen(CDeviceID did, SuiteIDType suite, ObjMap* map, CAppObj* owner)
    : CFeatureBase(did, suite, CtrlSurfaceIndex(0)),
      CBlockRegOps(did, kSection),
      mpObjMap(map),
      mPathGroup(CDeviceID(did, static_cast<ePathGroupMEKeyer>(13)), suite, map, 0, -32768, 32767,
                 owner),
      mLeft(mPathGroup, kPIDMaskGenMaskBoxMaskLeft, -1.0f, -3.0f, -16.0f, 16.0f, -64.0f, 64.0f,
            1.0f),
      mRight(mPathGroup, kPIDMaskGenMaskBoxMaskRight, 1.0f, 3.0f, -16.0f, 16.0f, -64.0f, 64.0f,
             1.0f),
      mBottom(mPathGroup, kPIDMaskGenMaskBoxMaskBottom, -1.0f, -3.0f, -12.0f, 12.0f, -36.0f, 36.0f,
              1.0f),
      mTop(mPathGroup, kPIDMaskGenMaskBoxMaskTop, 1.0f, 3.0f, -12.0f, 12.0f, -36.0f, 36.0f, 1.0f),
      mHorzPos(kPIDBoxGenHorzPositioner, 0.0f, 0.0f, -16.0f, 16.0f, -64.0f, 64.0f,
               "BoxGenHorzPositioner"),
      mVertPos(kPIDBoxGenVertPositioner, 0.0f, 0.0f, -12.0f, 12.0f, -36.0f, 36.0f,
               "BoxGenVertPositioner"),
      mBoxSize(kPIDMaskGenMaskBoxSize, 0.005f, 0.0f, 0.0f, kFullScreenSize, 0.0f, kFullScreenSize,
               "MaskGenMaskBoxSize") {
    mClassName = "CFrFBoxGen";
    setCopySwapFileOpsInfo(getFeatureFileOps());
    forEdges(tagFromPid);
    changeAspectRatio(1, 2);
    recalcAll();
    if (mpObjMap == nullptr)
        return;
    // The casts give the list one element type, without which it could not be deduced. The
    // destructor unregisters the same parameters by PID, so a change to one list needs the same
    // change in the other.
    for (CParam* p :
         {static_cast<CParam*>(&mLeft), static_cast<CParam*>(&mRight), static_cast<CParam*>(&mTop),
          static_cast<CParam*>(&mBottom), static_cast<CParam*>(&mHorzPos),
          static_cast<CParam*>(&mVertPos), static_cast<CParam*>(&mBoxSize)})
        mpObjMap->registerAppObjRef(did, p, this);
}

CFrFBoxGen::~CFrFBoxGen() {
    if (mpObjMap == nullptr)
        return;
    const CDeviceID did = getDevice();
    for (unsigned short pid :
         {kPIDMaskGenMaskBoxMaskLeft, kPIDMaskGenMaskBoxMaskRight, kPIDMaskGenMaskBoxMaskTop,
          kPIDMaskGenMaskBoxMaskBottom, kPIDBoxGenHorzPositioner, kPIDBoxGenVertPositioner,
          kPIDMaskGenMaskBoxSize})
        mpObjMap->unregisterAppObjRef(pid, did);
}

// Left, right, bottom, top.
template <class F>
void CFrFBoxGen::forEdges(F&& f) {
    f(mLeft);
    f(mRight);
    f(mBottom);
    f(mTop);
}

// The register operations' order.
template <class F>
void CFrFBoxGen::forEachRegOps(F&& f) {
    f(mPathGroup);
    forEdges(f);
}

// Needed because the base's interpolate, recall, undo and clear move the edges without passing
// through setAbs or setRel. As this method exists, addInterpolatedTo puts the box in an owner's
// run whole, not edge by edge; an owner that uses addMembersTo has to call membersInterpolated, or
// the centre and size go stale.
void CFrFBoxGen::regValuesChanged() {
    recalcAll();
}

template class CBlockRegOps<CFrFBoxGen>;

void CFrFBoxGen::calcHorzPos() {
    mHorzPos = (mLeft.getVal() + mRight.getVal()) / 2.0f;
}

void CFrFBoxGen::calcVertPos() {
    mVertPos = (mTop.getVal() + mBottom.getVal()) / 2.0f;
}

// The absolute differences keep the size positive when edges have crossed: left 1 and right -1
// still count as a width of 2. mAspect must already match the units the edges are in.
void CFrFBoxGen::calcGlobalBoxSize() {
    const float area =
        std::fabs(mTop.getVal() - mBottom.getVal()) * std::fabs(mRight.getVal() - mLeft.getVal());
    mBoxSize = area / (mAspect == 1 ? kDivisor16x9 : kDivisor4x3);
}

void CFrFBoxGen::recalcAll() {
    calcHorzPos();
    calcVertPos();
    calcGlobalBoxSize();
}

void CFrFBoxGen::moveEdges(CDualRegParamInterpScreenUnit& a, CDualRegParamInterpScreenUnit& b,
                           float by) {
    a = a.getVal() + by;
    b = b.getVal() + by;
}

short CFrFBoxGen::setAbs(CPISetData& set) {
    switch (set.getPID()) {
        case kPIDMaskGenMaskBoxMaskTop:
        case kPIDMaskGenMaskBoxMaskBottom:
            (set.getPID() == kPIDMaskGenMaskBoxMaskTop ? mTop : mBottom).setAbs(set);
            calcGlobalBoxSize();
            calcVertPos();
            break;
        case kPIDMaskGenMaskBoxMaskLeft:
        case kPIDMaskGenMaskBoxMaskRight:
            (set.getPID() == kPIDMaskGenMaskBoxMaskLeft ? mLeft : mRight).setAbs(set);
            calcGlobalBoxSize();
            calcHorzPos();
            break;
        case kPIDBoxGenHorzPositioner: {
            // The old centre is read first because setAbs overwrites it. The edges then move by
            // what the positioner really changed, which need not be what was asked: from 10 to 25
            // shifts both by 15.
            const float old = mHorzPos.getVal();
            mHorzPos.setAbs(set);
            moveEdges(mRight, mLeft, mHorzPos.getVal() - old);
            break;
        }
        case kPIDBoxGenVertPositioner: {
            const float old = mVertPos.getVal();
            mVertPos.setAbs(set);
            moveEdges(mTop, mBottom, mVertPos.getVal() - old);
            break;
        }
        default:
            break;
    }
    return kCPLSetSuccess;
}

short CFrFBoxGen::setRel(CPISetData& set) {
    switch (set.getPID()) {
        case kPIDMaskGenMaskBoxSize: {
            const float d = set.getVal(0.0f);
            // A NaN or infinity is dropped before it reaches the edges, from which the centre and
            // size are derived.
            if (!std::isfinite(d))
                break;
            // Each edge moves outward by d, so width and height both grow by 2d. Edges at -3 and 3
            // with d = 1 become -4 and 4, and in 16:9 the size goes from 36 / 576 to 64 / 576.
            // Opposite edges move by opposite amounts, so the centre is left alone.
            mTop = mTop.getVal() + d;
            mRight = mRight.getVal() + d;
            mLeft = mLeft.getVal() - d;
            mBottom = mBottom.getVal() - d;
            calcGlobalBoxSize();
            break;
        }
        case kPIDMaskGenMaskBoxMaskTop:
        case kPIDMaskGenMaskBoxMaskBottom:
            (set.getPID() == kPIDMaskGenMaskBoxMaskTop ? mTop : mBottom).setRel(set);
            calcGlobalBoxSize();
            calcVertPos();
            break;
        case kPIDMaskGenMaskBoxMaskLeft:
        case kPIDMaskGenMaskBoxMaskRight:
            (set.getPID() == kPIDMaskGenMaskBoxMaskLeft ? mLeft : mRight).setRel(set);
            calcGlobalBoxSize();
            calcHorzPos();
            break;
        case kPIDBoxGenHorzPositioner: {
            const float old = mHorzPos.getVal();
            mHorzPos.setRel(set);
            moveEdges(mRight, mLeft, mHorzPos.getVal() - old);
            break;
        }
        case kPIDBoxGenVertPositioner: {
            const float old = mVertPos.getVal();
            mVertPos.setRel(set);
            moveEdges(mTop, mBottom, mVertPos.getVal() - old);
            break;
        }
        default:
            break;
    }
    return kCPLSetSuccess;
}

void CFrFBoxGen::changeAspectRatio(int aspect, int change) {
    const bool wide = aspect == 1;
    mAspect = static_cast<short>(aspect);
    // The ranges are selected before any value is assigned, because an assignment is held to the
    // selected range.
    forEdges([&](auto& p) { p.set2Selected(wide); });
    mHorzPos.set2Selected(wide);
    mVertPos.set2Selected(wide);
    mBoxSize.set2Selected(wide);
    // Ratios of the two screens in units: 128 / 32 = 4 across and 72 / 24 = 3 up, inverted on the
    // way to 4:3. They come from the new aspect alone, so change 1 presumes that the aspect really
    // switches.
    const float h = wide ? 4.0f : 0.25f;
    const float v = wide ? 3.0f : 1.0f / 3.0f;
    switch (change) {
        case 0:
            // Each value is held to the range just selected.
            forEdges([](auto& p) { p = p.getVal(); });
            // Holding the edges can shift the centre: left -10 and right 40 have their centre at
            // 15, but in 4:3 right becomes 16 and the centre 3.
            recalcAll();
            break;
        case 1:
            mLeft = mLeft.getVal() * h;
            mRight = mRight.getVal() * h;
            mHorzPos = mHorzPos.getVal() * h;
            mTop = mTop.getVal() * v;
            mBottom = mBottom.getVal() * v;
            mVertPos = mVertPos.getVal() * v;
            // The size comes out as before: edges at -1 and 1 in 4:3 give 4 / 48, and in 16:9 they
            // become a box of 8 x 6 units, 48 / 576, the same 0.083.
            calcGlobalBoxSize();
            break;
        case 2:
            forEdges([](auto& p) { p = p.getFactoryDefault(); });
            mHorzPos = mHorzPos.getFactoryDefault();
            mVertPos = mVertPos.getFactoryDefault();
            calcGlobalBoxSize();
            break;
        default:
            reportLine(kReportError,
                       "CFrFBoxGen::changeAspectRatio(): illegal aspect ratio change type '%d'!\n",
                       change);
            break;
    }
}

void CFrFBoxGen::saveBoxGenState(CBoxGenState& state) const {
    state.mLeft = mLeft.getVal();
    state.mRight = mRight.getVal();
    state.mBottom = mBottom.getVal();
    state.mTop = mTop.getVal();
}

// No aspect is read from the state, so the edges are held to the ranges selected at the time of
// the call.
void CFrFBoxGen::loadBoxGenState(const CBoxGenState& state) {
    mLeft = state.mLeft.hcGetVal();
    mRight = state.mRight.hcGetVal();
    mBottom = state.mBottom.hcGetVal();
    mTop = state.mTop.hcGetVal();
    recalcAll();
}

void CFrFBoxGen::doEMemSave(XMLNode& node) {
    forEdges([&](auto& v) { node << v; });
    node << static_cast<CEMemRegDiskOpsIF&>(mPathGroup);
}

void CFrFBoxGen::doEMemLoad(XMLNode& node) {
    forEdges([&](auto& v) { node >> v; });
    recalcAll();
    node >> static_cast<CEMemRegDiskOpsIF&>(mPathGroup);
}

void CFrFBoxGen::doCopySwapSave(XMLNode& node) {
    forEdges([&](auto& v) { node << v; });
    CopySwap group(mPathGroup, kGroupSection, getCopySwapInfo());
    node << group;
}

void CFrFBoxGen::doCopySwapLoad(XMLNode& node) {
    forEdges([&](auto& v) { node >> v; });
    CopySwap group(mPathGroup, kGroupSection, getCopySwapInfo());
    node >> group;
    recalcAll();
}

bool CFrFBoxGen::featureTests(CMenuCallbacks* menu) {
    for (;;) {
        emem_console::say(menu, "\nFeature Tests CFrFBoxGen \n");
        featureInfo(menu);
        char text[256];
        std::snprintf(text, sizeof text,
                      "           top= %f\nleft=%f    right=%f\n         bottom=%f\n"
                      "         size=  %f\n [1] Inc Box Size   [2] Dec Box Size  \n [x]   Exit\n",
                      static_cast<double>(mTop.getVal()), static_cast<double>(mLeft.getVal()),
                      static_cast<double>(mRight.getVal()), static_cast<double>(mBottom.getVal()),
                      static_cast<double>(mBoxSize.getVal()));
        emem_console::say(menu, text);
        const std::string reply = emem_console::askText(menu, "Select", 5);
        if (reply.empty() || reply[0] == 'x' || reply[0] == 'X')
            return true;
        if (reply[0] == '1')
            changeBoxSize(1);
        else if (reply[0] == '2')
            changeBoxSize(-1);
    }
}

// Goes the way of a panel's relative set, which setRel's size case handles: a step of 0.008 moves
// each edge by that much and changes the width and height by 0.016. A direction of zero counts as
// a decrease.
void CFrFBoxGen::changeBoxSize(int direction) {
    debugSetPid(kPIDMaskGenMaskBoxSize, direction > 0 ? 0.008f : -0.008f, getDevice(),
                getFeatureSuiteID(), kCpl2Relative);
}
