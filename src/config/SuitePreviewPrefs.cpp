/*
 * Keeps the safe-area and user-line settings of one preview output and converts their positions
 * when the picture's aspect ratio changes. Six positions carry a 4:3 and a 16:9 range, and
 * changeAspectRatio switches all of them together, then keeps, rescales or resets their values.
 * Readers get positions as fractions of the selected range. Every change that can move the overlay
 * raises a counter shared by all sets, so a reader can compare counts instead of reading each
 * value again.
 */
#include "config/SuitePreviewPrefs.h"

#include <algorithm>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "config/ParamChange.h"
#include "config/ParamRegistrations.h"
#include "config/SystemOptions.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "runtime/ReportLine.h"

namespace {

// Horizontal positions run over -4 to 4 in 4:3 and -16 to 16 in 16:9,
// vertical ones over -3 to 3 and -9 to 9.
constexpr float kH43 = 4.0f;
constexpr float kH169 = 16.0f;
constexpr float kV43 = 3.0f;
constexpr float kV169 = 9.0f;

// Takes a default for each aspect and attaches the horizontal limits of both.
CDualParamScreenUnit horizontal(unsigned short pid, float d43, float d169) {
    return CDualParamScreenUnit(pid, d43, d169, -kH43, kH43, -kH169, kH169, "");
}
CDualParamScreenUnit vertical(unsigned short pid, float d43, float d169) {
    return CDualParamScreenUnit(pid, d43, d169, -kV43, kV43, -kV169, kV169, "");
}

}  // namespace

CSuitePreviewPrefs::CSuitePreviewPrefs(CDeviceID did, SuiteIDType suite, ObjMap* map,
                                       CFileSaveFlagIF* file)
    : CSetOpFeature(did, suite, "PrevPrefs", "", static_cast<CtrlSurfaceIndex>(0)),
      mpMap(map),
      mpFile(file),
      mMePreviewMode(kPIDMePreviewMode, 0, 0, 3, ""),
      mMeViewerMode(kPIDMeViewerMode, 5, 0, 5, ""),
      mIsolatedHoldToPvwOn(kPIDIsolatedHoldToPvwOn, CBoolean(false), ""),
      mSafeTitleOn(kPIDSafeTitleOn, CBoolean(false), ""),
      mSafeUserLinesOn(kPIDSafeUserLinesOn, CBoolean(false), ""),
      mUserLineH(horizontal(kPIDSafeUserLineHorizontal, 0.0f, 0.0f)),
      mUserLineV(vertical(kPIDSafeUserLineVertical, 0.0f, 0.0f)),
      mSafeAreaLeft(horizontal(kPIDSafeAreaLeft, -3.2f, -14.4f)),
      mSafeAreaRight(horizontal(kPIDSafeAreaRight, 3.2f, 14.4f)),
      mSafeAreaTop(vertical(kPIDSafeAreaTop, 2.4f, 8.1f)),
      mSafeAreaBottom(vertical(kPIDSafeAreaBottom, -2.4f, -8.1f)),
      mSafe43TitleOn(kPIDSafe43TitleOn, CBoolean(false), ""),
      mSafeActionOn(kPIDSafeActionOn, CBoolean(false), ""),
      mSafeCenterOn(kPIDSafeCenterOn, CBoolean(false), ""),
      mSafeScreenUnitGridOn(kPIDSafeScreenUnitGridOn, CBoolean(false), ""),
      mSafe43ActionOn(kPIDSafe43ActionOn, CBoolean(false), ""),
      mpRegs(new CParamRegistrations(map, this)) {
    // The parameters exist by now, so they can be registered, each under the suite-profile form
    // and the plain ID.
    mClassName = "CSuitePreviewPrefs";
    const CDeviceID profileForm{CSuiteProfileDeviceID(did)};
    for (const CDeviceID& d : {profileForm, did})
        for (CParam* p : std::initializer_list<CParam*>{
                 &mMePreviewMode, &mMeViewerMode, &mIsolatedHoldToPvwOn, &mSafeTitleOn,
                 &mSafeUserLinesOn, &mUserLineH, &mUserLineV, &mSafeAreaLeft, &mSafeAreaRight,
                 &mSafeAreaTop, &mSafeAreaBottom, &mSafe43TitleOn, &mSafeActionOn, &mSafeCenterOn,
                 &mSafeScreenUnitGridOn, &mSafe43ActionOn})
            mpRegs->feature(d, *p);
    // Stores to the marked parameters now raise the shared counter as well. Only what the overlay
    // readers use is marked: safe title, user lines, 4:3 title and the six positions. A new
    // parameter that they read has to be added to these loops.
    mOverlayMark.alsoCount(&sOverlayMoves);
    for (CParamBool* p : {&mSafeTitleOn, &mSafeUserLinesOn, &mSafe43TitleOn})
        p->setChangeMark(&mOverlayMark);
    for (CDualParamScreenUnit* p : {&mUserLineH, &mUserLineV, &mSafeAreaLeft, &mSafeAreaRight,
                                    &mSafeAreaTop, &mSafeAreaBottom})
        p->setChangeMark(&mOverlayMark);
    noteOverlaysMoved();
}

// The registrations go in the body, while the parameters they refer to still exist; members are
// destroyed after it.
CSuitePreviewPrefs::~CSuitePreviewPrefs() {
    noteOverlaysMoved();
    delete mpRegs;
}

// Divides by the upper limit of the range in force, so -3.2 in 4:3 gives -0.8 and -14.4 in 16:9
// gives -0.9. A zero limit gives 0 instead of a division by zero.
float CSuitePreviewPrefs::fraction(const CDualParamScreenUnit& p) {
    const float max = p.getMax();
    return max != 0.0f ? p.hcGetVal() / max : 0.0f;
}

bool CSuitePreviewPrefs::is16x9Selected() const {
    // One position can answer for all six because changeAspectRatio always switches them together.
    return mSafeAreaLeft.is2Selected();
}

void CSuitePreviewPrefs::setAspectRatio(bool is4x3, eAspectRatioChange change) {
    changeAspectRatio(is4x3 ? 0 : 1, static_cast<int>(change));
}

// First selects the range on all six positions, then treats the values as change asks. Any aspect
// other than 1 counts as 4:3.
void CSuitePreviewPrefs::changeAspectRatio(int aspect, int change) {
    const bool wide = aspect == 1;
    CDualParamScreenUnit* horizontals[] = {&mUserLineH, &mSafeAreaLeft, &mSafeAreaRight};
    CDualParamScreenUnit* verticals[] = {&mUserLineV, &mSafeAreaTop, &mSafeAreaBottom};
    auto select = [&](CDualParamScreenUnit& p) {
        // The old state has to be read before the switch; scale needs it to tell a real change
        // from a repeat.
        const bool was = p.is2Selected();
        p.set2Selected(wide);
        return was;
    };
    auto scale = [&](CDualParamScreenUnit& p, bool was, float factor) {
        // Only a real switch rescales: a repeat of the aspect in force keeps
        // the values.
        const float v = was == wide ? p.hcGetVal() : p.hcGetVal() * factor;
        // The limits are those of the newly selected range. The clamp keeps a product that
        // rounding has pushed past the edge inside it.
        p = std::clamp(v, p.getMin(), p.getMax());
    };
    // Horizontal positions use entries 0 to 2, vertical ones 3 to 5.
    bool was[kNumPositions];
    for (int i = 0; i < 3; ++i) {
        was[i] = select(*horizontals[i]);
        was[i + 3] = select(*verticals[i]);
    }
    // The ranges scale the overlay's fractions: a switch moves them without
    // a store.
    noteOverlaysMoved();
    switch (change) {
        // Switches the ranges and stores nothing.
        case 0:
            break;
        case 1:
            for (int i = 0; i < 3; ++i) {
                // The factors are the ratios of the limits, 16 / 4 and 9 / 3, so the fraction of
                // the picture stays the same. A left edge at -3.2 becomes -12.8, which is -0.8 of
                // the range both before and after.
                scale(*horizontals[i], was[i], wide ? 4.0f : 0.25f);
                scale(*verticals[i], was[i + 3], wide ? 3.0f : 1.0f / 3.0f);
            }
            break;
        case 2:
            // The default is fetched after the switch, with the new aspect already selected.
            for (CDualParamScreenUnit* p : horizontals)
                *p = p->getFactoryDefault();
            for (CDualParamScreenUnit* p : verticals)
                *p = p->getFactoryDefault();
            break;
        default:
            // The aspect has already been switched here; only the values are left as they were.
            reportLine(kReportError,
                       "CSuitePreviewPrefs::changeAspectRatio(): illegal aspect ratio change type "
                       "'%d'!\n",
                       change);
            break;
    }
}


// Hands the set to the shared preference helper along with the map that finds the parameter and
// the file flag.
short CSuitePreviewPrefs::applySetOp(CPISetData& msg, SetOp op) {
    return applyPreferenceSet(mpMap, msg, op, mpFile);
}

void CSuitePreviewPrefs::doSave(XMLNode& node) {
    node << mMePreviewMode << mMeViewerMode << mIsolatedHoldToPvwOn << mSafeTitleOn << mSafeActionOn
         << mSafeCenterOn << mSafeScreenUnitGridOn << mSafe43TitleOn << mSafe43ActionOn
         << mSafeUserLinesOn << mUserLineH << mUserLineV << mSafeAreaLeft << mSafeAreaRight
         << mSafeAreaTop << mSafeAreaBottom;
}

// Reads in the order doSave writes and does not mark the file.
void CSuitePreviewPrefs::doLoad(XMLNode& node) {
    node >> mMePreviewMode >> mMeViewerMode >> mIsolatedHoldToPvwOn >> mSafeTitleOn >>
        mSafeActionOn >> mSafeCenterOn >> mSafeScreenUnitGridOn >> mSafe43TitleOn >>
        mSafe43ActionOn >> mSafeUserLinesOn >> mUserLineH >> mUserLineV >> mSafeAreaLeft >>
        mSafeAreaRight >> mSafeAreaTop >> mSafeAreaBottom;
}
