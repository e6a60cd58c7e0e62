/*
 * Holds the values of one video path's processor and answers what picture adjustment results from
 * them. Panel sets enter through setAbs and setRel, go through applySet to the matching parameter,
 * and end by notifying the observers; E-MEM, copy/swap and source memory write the parameters
 * directly. Two rules tie the parameters together: the enable is forced off on a clip-store bus,
 * and the chroma gain is derived from the Cb and Cr gains. Stores mark a shared change mark, which
 * lets hcOwnReading keep its copy until something moves. The level getters and hcReadLevels then
 * join the processor's own values with the adjustment of the bus's source.
 */
#include "features/keyer/FrFeatureVideoProc.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "api/cpi/ObjMap.h"
#include "config/HalRGBVideoProcObjects.h"
#include "features/keyer/SourceVideoAdjustIF.h"
#include "features/keyer/VideoProcState.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/XmlNode.h"
#include "ids/PIDType.h"
#include "runtime/ReportLine.h"
#include "runtime/SynchronizationObject.h"

// ------------------------------------------------------------ the parameters

VideoProcParams::VideoProcParams(CKfPathGroup& g)
    : mVideoProcEnable(kPIDVideoProcEnable, false),
      mChromaGain(kPIDVideoProcChromaGain, 1.0f, 0.0f, 2.0f, ""),
      mLumaGain(g, kPIDVideoProcLumaGain, 1.0f, 0.0f, 2.0f),
      mLumaOffset(g, kPIDVideoProcLumaOffset, 0.0f, -1.0f, 1.0f),
      mCbGain(g, kPIDVideoProcCbGain, 1.0f, 0.0f, 2.0f),
      mCbOffset(g, kPIDVideoProcCbOffset, 0.0f, -1.0f, 1.0f),
      mCrGain(g, kPIDVideoProcCrGain, 1.0f, 0.0f, 2.0f),
      mCrOffset(g, kPIDVideoProcCrOffset, 0.0f, -1.0f, 1.0f),
      mHueRotateAngle(g, kPIDVideoProcHueRotateAngle, 0.0f, 0.0f, 359.5f),
      mPseudoColorMode(kPIDPseudoColorMode, 0, 0, 2),
      mBlackHue(g, kPIDBlackHue, 0.0f, 0.0f, 359.5f),
      mBlackSaturation(g, kPIDBlackSaturation, 0.0f, 0.0f, 1.0f),
      mBlackLuma(g, kPIDBlackLuma, 0.0f, 0.0f, 1.0f),
      mWhiteHue(g, kPIDWhiteHue, 0.0f, 0.0f, 359.5f),
      mWhiteSaturation(g, kPIDWhiteSaturation, 0.0f, 0.0f, 1.0f),
      mWhiteLuma(g, kPIDWhiteLuma, 1.0f, 0.0f, 1.0f),
      mColorModGain(g, kPIDColorModGain, 1.0f, 0.0f, 2.0f),
      mColorModClip(g, kPIDColorModClip, 0.5f, -1.0f, 2.0f),
      mPixelatorEnable(kPIDPixelatorEnable, false),
      mPixelatorSize(g, kPIDPixelatorSize, 0.0f, 0.0f, 100.0f, 0.0f),
      mPixelatorAspect(g, kPIDPixelatorAspect, 0.0f, -1.0f, 1.0f),
      mPosterizeEnable(kPIDPosterizeEnable, false),
      mPosterizeLevels(g, kPIDPosterizeLevels, 10.0f, 1.0f, 10.0f, 0.0f),
      mSolarizeEnable(kPIDSolarizeEnable, false),
      mSolarizeLevels(g, kPIDSolarizeLevels, 10.0f, 1.0f, 10.0f, 0.0f),
      mHueOffset(g, kPIDHueOffset, 0.0f, 0.0f, 359.5f),
      mChromaIntensity(g, kPIDChromaIntensity, 1.0f, 0.0f, 1.0f),
      mHueModInvert(kPIDHueModInvert, false),
      mPseudoColorEnable(kPIDPseudoColorEnable, false) {}

// The order here is also the order in which the XML save and load functions stream the values, so
// a save and its load agree only while both walk this one list. The chroma gain is left out
// because it can be derived from Cb and Cr.
template <class F>
void VideoProcParams::forEachRegistered(F&& f) {
    // The enable has to stay first: forEach slips the chroma gain in after whichever parameter is
    // visited first.
    f(mVideoProcEnable);
    f(mLumaGain);
    f(mLumaOffset);
    f(mCbGain);
    f(mCbOffset);
    f(mCrGain);
    f(mCrOffset);
    f(mHueRotateAngle);
    f(mPseudoColorMode);
    f(mBlackHue);
    f(mBlackSaturation);
    f(mBlackLuma);
    f(mWhiteHue);
    f(mWhiteSaturation);
    f(mWhiteLuma);
    f(mColorModGain);
    f(mColorModClip);
    f(mPixelatorEnable);
    f(mPixelatorSize);
    f(mPixelatorAspect);
    f(mPosterizeEnable);
    f(mPosterizeLevels);
    f(mSolarizeEnable);
    f(mSolarizeLevels);
    f(mHueOffset);
    f(mChromaIntensity);
    f(mHueModInvert);
    f(mPseudoColorEnable);
}

// Built on forEachRegistered, so a parameter added there is visited here too. The 28 registered
// ones and the chroma gain make the 29 that swapCWB has room for; adding one means raising that
// number as well.
template <class F>
void VideoProcParams::forEach(F&& f) {
    bool chromaDone = false;
    forEachRegistered([&](auto& p) {
        f(p);
        if (!chromaDone) {  // the chroma gain stands second, after the enable
            chromaDone = true;
            f(mChromaGain);
        }
    });
}

void VideoProcParams::swapCWB(VideoProcParams& other) {
    // The field's transition swaps them: no allocation on that path. The
    // room is the parameters' count; one added beyond it is left unswapped
    // rather than written past the end.
    std::array<CParam*, 29> theirs{};
    size_t i = 0;
    other.forEach([&](auto& p) {
        // The index keeps counting past the room, so the report below can give the true number of
        // parameters.
        if (i < theirs.size())
            theirs[i] = &p;
        ++i;
    });
    if (i > theirs.size())
        reportLine(kReportError, "ERROR: VideoProcParams::swapCWB has room for %zu of %zu values\n",
                   theirs.size(), i);
    i = 0;
    forEach([&](auto& p) {
        if (i >= theirs.size())
            return;
        using P = std::remove_reference_t<decltype(p)>;
        // The downcast from CParam is valid only because both walks visit the same members in the
        // same order, so slot i holds the other side's parameter of exactly type P.
        P& o = static_cast<P&>(*theirs[i++]);
        // auto makes a copy here, so the former value survives the assignment on the next line.
        // Only values change sides; the path groups and the clip-store flags stay with their
        // processors.
        const auto former = o.getVal();
        o = p.getVal();
        p = former;
    });
}

// Compares exactly with the neutral values, 1 for gains and 0 for offsets. The chroma gain is no
// substitute for testing Cb and Cr: with Cb at 1.2 and Cr at 0.8 the mean is 1.0, yet the picture
// is altered.
bool VideoProcParams::isRGBGainOn() const {
    return mVideoProcEnable.getBoolVal() &&
           (mLumaGain.getVal() != 1.0f || mCbGain.getVal() != 1.0f || mCrGain.getVal() != 1.0f ||
            mLumaOffset.getVal() != 0.0f || mCbOffset.getVal() != 0.0f ||
            mCrOffset.getVal() != 0.0f);
}

// The white luma is compared with 0, not with its default 1, so at defaults
// the effect counts as on once enabled.
bool VideoProcParams::isPseudoColorOn() const {
    return mPseudoColorEnable.getBoolVal() &&
           (mHueRotateAngle.getVal() != 0.0f || mBlackHue.getVal() != 0.0f ||
            mBlackSaturation.getVal() != 0.0f || mBlackLuma.getVal() != 0.0f ||
            mWhiteHue.getVal() != 0.0f || mWhiteSaturation.getVal() != 0.0f ||
            mWhiteLuma.getVal() != 0.0f || mColorModGain.getVal() != 1.0f ||
            mColorModClip.getVal() != 0.5f || mHueOffset.getVal() != 0.0f ||
            mChromaIntensity.getVal() != 1.0f || mHueModInvert.getBoolVal());
}

// Enabling alone is not enough: size and aspect both default to 0, so one of them must be moved
// before the effect counts as on.
bool VideoProcParams::isPixelatorOn() const {
    return mPixelatorEnable.getBoolVal() &&
           (mPixelatorSize.getVal() != 0.0f || mPixelatorAspect.getVal() != 0.0f);
}

// A level of exactly 2 counts as off even when enabled; at the default of 10 the enable alone
// decides. isSolarizeOn works the same way.
bool VideoProcParams::isPosterizeOn() const {
    return mPosterizeLevels.getVal() != 2.0f && mPosterizeEnable.getBoolVal();
}

bool VideoProcParams::isSolarizeOn() const {
    return mSolarizeLevels.getVal() != 2.0f && mSolarizeEnable.getBoolVal();
}

// Looks at this processor's own parameters only; an adjustment coming from the bus's source does
// not show here.
bool VideoProcParams::isVideoProcessingOn() const {
    return isRGBGainOn() || isPseudoColorOn() || isPixelatorOn() || isPosterizeOn() ||
           isSolarizeOn();
}

// ----------------------------------------------------------------- the feature

CFrFeatureVideoProc::CFrFeatureVideoProc(CDeviceID did, SuiteIDType suite, ObjMap* map,
                                         CAppObj* app, const CSourceVideoAdjustIF* bus)
    : CFeatureBase(did, suite, CtrlSurfaceIndex(0)),
      CBlockRegOps(did, kSection),
      mPathGroup(CDeviceID(did, ePathGroupMEVideoProc{}), suite, map, 0, -32768, 32767, app),
      mParams(mPathGroup),
      mpXptBus(bus),
      mpObjMap(map) {
    mClassName = "CFrFeatureVideoProc";
    // The device ID keeps the mutex names of different processors apart. Twelve letters, at most
    // 16 hex digits of a 64-bit long and the terminator take 29 characters, which fits.
    char name[40];
    snprintf(name, sizeof name, "VidProcMutex%lx", static_cast<unsigned long>(did.getID()));
    mpMutex = std::make_unique<CSyncMutex>(false, name);
    setCopySwapFileOpsInfo(getFeatureFileOps());
    // The chroma gain is marked too, since forEach includes it. A parameter without the mark could
    // change while hcOwnReading went on returning its old copy.
    mParams.forEach([&](auto& p) { p.setChangeMark(&mHcMark); });
    mHcMark.alsoCount(&sReadingMoves);
    // The release here pairs with the acquire in readingMoves, so a reader that kept values from
    // before this processor existed sees the count move.
    sReadingMoves.fetch_add(1, std::memory_order_release);
    // Without an object map the parameters are not registered, and the destructor skips its half
    // under the same test.
    if (mpObjMap)
        mParams.forEach([&](CParam& p) { mpObjMap->registerAppObjRef(did, &p, this); });
    mPathGroup.setPathOnHold(true);
}

// The header only forward-declares CSyncMutex, so the destructor must be defined where the type is
// complete for the unique_ptr to delete it.
CFrFeatureVideoProc::~CFrFeatureVideoProc() {
    // Another processor may come at this address.
    sReadingMoves.fetch_add(1, std::memory_order_release);
    // Drops the pointers only; the observers belong to others and are not deleted.
    deleteObservers();
    if (mpObjMap)
        mParams.forEach([&](CParam& p) { mpObjMap->unregisterAppObjRef(p.getPID(), getDevice()); });
}

// The pointer is kept as given: it must not be null and must outlive its place in the list. There
// is no check for duplicates, so an observer added twice is updated twice. deleteObservers clears
// the whole list at once.
void CFrFeatureVideoProc::addObserver(Orbelin::Interface::ObserverIF* observer) {
    mObservers.push_back(observer);
}

// An update() must not add observers to this processor or clear its list, as that would invalidate
// the loop's iterator.
void CFrFeatureVideoProc::notifyObservers() {
    for (Orbelin::Interface::ObserverIF* o : mObservers)
        o->update();
}

// Switching the state on turns the enable off at once. Switching it off does not bring back the
// enable's former value.
void CFrFeatureVideoProc::setIsClipStoreBusState(bool on) {
    mIsClipStoreBus = on;
    applyClipStoreRule();
}

// Called after every bulk load that may have stored an enable, so that a saved "on" does not
// survive on a clip-store bus.
void CFrFeatureVideoProc::applyClipStoreRule() {
    if (mIsClipStoreBus)
        mParams.mVideoProcEnable = false;
}

// With Cb at 1.5 and Cr at 0.5 the chroma gain becomes 1.0. It assigns the value directly and does
// not go through setChromaGain, which would move Cb and Cr in turn.
void CFrFeatureVideoProc::recomputeChromaGain() {
    mParams.mChromaGain = (mParams.mCbGain.getVal() + mParams.mCrGain.getVal()) / 2.0f;
}

short CFrFeatureVideoProc::setAbs(CPISetData& msg) {
    const short result = applySet(msg, false);
    // Comes after the set, so observers that read back find the new values.
    notifyObservers();
    return result;
}

short CFrFeatureVideoProc::setRel(CPISetData& msg) {
    const short result = applySet(msg, true);
    notifyObservers();
    return result;
}

// Absolute and relative sets share this one path. Only the PIDs with side effects have a case; the
// rest are looked up by PID among the parameters.
short CFrFeatureVideoProc::applySet(CPISetData& msg, bool relative) {
    const unsigned short pid = msg.getPID();
    auto apply = [&](CParam& p) { return relative ? p.setRel(msg) : p.setAbs(msg); };
    VideoProcParams& v = mParams;
    switch (pid) {
        case kPIDVideoProcEnable: {
            short result = apply(v.mVideoProcEnable);
            // The set is tried first so that its request can be judged: one that turned the enable
            // on is answered as constrained, while one that left it off keeps its own result.
            // Either way the enable ends up off.
            if (mIsClipStoreBus) {
                if (v.mVideoProcEnable.getBoolVal())
                    result = kCPLSetConstrained;
                v.mVideoProcEnable = false;
            }
            return result;
        }
        case kPIDVideoProcChromaGain:
            return setChromaGain(msg, relative);
        case kPIDVideoProcCbGain:
        case kPIDVideoProcCrGain: {
            const short result =
                apply(pid == kPIDVideoProcCbGain ? static_cast<CParam&>(v.mCbGain) : v.mCrGain);
            // Works from the values now stored, so it gives the right mean whether the set was
            // taken in full, limited or refused.
            recomputeChromaGain();
            return result;
        }
        default:
            break;
    }
    CParam* found = nullptr;
    v.forEach([&](CParam& p) {
        if (p.getPID() == pid)
            found = &p;
    });
    if (found)
        return apply(*found);
    if (relative)
        reportLine(kReportError,
                   "ERROR: unsupported Videoproc.setRel call with device=%lu, PID=%u\n",
                   static_cast<unsigned long>(msg.getDevice()), static_cast<unsigned>(pid));
    else
        reportLine(kReportError,
                   "ERROR: unsupported VideoProc.setAbs call with device %lu PID=%u\n",
                   static_cast<unsigned long>(msg.getDevice()), static_cast<unsigned>(pid));
    // Reached only when no parameter has this PID; nothing was changed.
    return kCPLSetUnsupported;
}

// A change of the chroma gain moves Cb and Cr by the same step; where one
// of them meets a limit it stops there and the other takes what keeps the
// mean on the chroma gain.
short CFrFeatureVideoProc::setChromaGain(CPISetData& msg, bool relative) {
    VideoProcParams& v = mParams;
    // Has to be read before the set, which overwrites it.
    const float old = v.mChromaGain.getVal();
    const short result = relative ? v.mChromaGain.setRel(msg) : v.mChromaGain.setAbs(msg);
    const float chroma = v.mChromaGain.getVal();
    // The step is taken from the value actually stored, not from the one asked for, so a request
    // cut short at a limit moves Cb and Cr only by what the chroma gain really moved. With no
    // change, d is 0 and neither branch runs.
    const float d = chroma - old;
    if (d > 0.0f) {
        // For example Cb 1.8, Cr 1.0 and chroma going from 1.4 to 1.7: d is 0.3 and Cb would reach
        // 2.1, so Cb stops at 2.0 and Cr becomes 2 * 1.7 - 2 = 1.4, which gives the mean of 1.7.
        if (v.mCbGain.getVal() + d > 2.0f) {
            v.mCbGain = 2.0f;
            v.mCrGain = 2.0f * chroma - 2.0f;
        } else {
            v.mCbGain = v.mCbGain.getVal() + d;
            // Cb has already been stepped here, and is overwritten if Cr meets the limit. From Cb
            // 1.0 and Cr 1.9 with chroma going from 1.45 to 1.65, Cb first becomes 1.2; Cr would
            // reach 2.1 and stops at 2.0, so Cb is set to 1.3.
            if (v.mCrGain.getVal() + d > 2.0f) {
                v.mCrGain = 2.0f;
                v.mCbGain = 2.0f * chroma - 2.0f;
            } else {
                v.mCrGain = v.mCrGain.getVal() + d;
            }
        }
    } else if (d < 0.0f) {
        // The lower limit is 0, so the other gain has to carry twice the chroma gain alone. From
        // Cb 0.2 and Cr 1.0 with chroma going from 0.6 to 0.3, Cb would be -0.1; it stops at 0 and
        // Cr becomes 0.6.
        if (v.mCbGain.getVal() + d < 0.0f) {
            v.mCbGain = 0.0f;
            v.mCrGain = 2.0f * chroma;
        } else {
            v.mCbGain = v.mCbGain.getVal() + d;
            if (v.mCrGain.getVal() + d < 0.0f) {
                v.mCrGain = 0.0f;
                v.mCbGain = 2.0f * chroma;
            } else {
                v.mCrGain = v.mCrGain.getVal() + d;
            }
        }
    }
    return result;
}

// ------------------------------------------------------------------ E-MEM

// The register operations' order.
template <class F>
void CFrFeatureVideoProc::forEachRegOps(F&& f) {
    // The path group goes first here, whereas the XML functions put it last; the two orders are
    // independent and each must stay consistent with itself.
    f(mPathGroup);
    mParams.forEachRegistered(f);
}

void CFrFeatureVideoProc::regValuesChanged() {
    applyClipStoreRule();
    // The chroma gain is not among the values forEachRegOps visits, so it has to be derived again
    // from Cb and Cr.
    recomputeChromaGain();
}

// The header declares this instantiation extern, so the code is generated here, where the body of
// forEachRegOps is visible.
template class CBlockRegOps<CFrFeatureVideoProc>;

// Parameters first, then the path group, which is the order doEMemLoad reads them in. The chroma
// gain is not written.
void CFrFeatureVideoProc::doEMemSave(XMLNode& node) {
    mParams.forEachRegistered([&](auto& param) { node << param; });
    node << static_cast<CEMemRegDiskOpsIF&>(mPathGroup);
}

void CFrFeatureVideoProc::doEMemLoad(XMLNode& node) {
    mParams.forEachRegistered([&](auto& param) { node >> param; });
    // Both calls must follow the parameter loop: the first overrides a loaded enable, the second
    // needs the loaded Cb and Cr gains.
    applyClipStoreRule();
    recomputeChromaGain();
    node >> static_cast<CEMemRegDiskOpsIF&>(mPathGroup);
}

void CFrFeatureVideoProc::doCopySwapSave(XMLNode& node) {
    mParams.forEachRegistered([&](auto& param) { node << param; });
    // Unlike the E-MEM save, the path group goes through a CopySwap wrapper carrying its tag and
    // the copy/swap information; doCopySwapLoad builds the same wrapper to read it back.
    CopySwap group(mPathGroup, kPathGroupTag, getCopySwapInfo());
    node << group;
}

// The chroma gain keeps its value until the next set, recall or interpolation.
void CFrFeatureVideoProc::doCopySwapLoad(XMLNode& node) {
    mParams.forEachRegistered([&](auto& param) { node >> param; });
    CopySwap group(mPathGroup, kPathGroupTag, getCopySwapInfo());
    node >> group;
    applyClipStoreRule();
}

// ------------------------------------------------------------ source memory

bool CFrFeatureVideoProc::learnSrcMem(CVideoProcState& s) {
    // recallSrcMem takes the same mutex, so a record is not learned halfway through a recall.
    CSyncLock hold(*mpMutex);
    const VideoProcParams& v = mParams;
    s.mVideoProcEnable = v.mVideoProcEnable.getBoolVal();
    s.mPixelatorEnable = v.mPixelatorEnable.getBoolVal();
    s.mPosterizeEnable = v.mPosterizeEnable.getBoolVal();
    s.mSolarizeEnable = v.mSolarizeEnable.getBoolVal();
    s.mPseudoColorEnable = v.mPseudoColorEnable.getBoolVal();
    s.mHueModInvert = v.mHueModInvert.getBoolVal();
    // Stored as a value of its own, so the recall can restore it without deriving it.
    s.mChromaGain = v.mChromaGain.getVal();
    s.mLumaGain = v.mLumaGain.getVal();
    s.mLumaOffset = v.mLumaOffset.getVal();
    s.mCbGain = v.mCbGain.getVal();
    s.mCbOffset = v.mCbOffset.getVal();
    s.mCrGain = v.mCrGain.getVal();
    s.mCrOffset = v.mCrOffset.getVal();
    s.mHueRotateAngle = v.mHueRotateAngle.getVal();
    s.mColorMode = static_cast<unsigned short>(v.mPseudoColorMode.getVal());
    s.mBlackHue = v.mBlackHue.getVal();
    s.mBlackSat = v.mBlackSaturation.getVal();
    s.mBlackLuma = v.mBlackLuma.getVal();
    s.mWhiteHue = v.mWhiteHue.getVal();
    s.mWhiteSat = v.mWhiteSaturation.getVal();
    s.mWhiteLuma = v.mWhiteLuma.getVal();
    s.mColorModClip = v.mColorModClip.getVal();
    s.mColorModGain = v.mColorModGain.getVal();
    s.mHueOffset = v.mHueOffset.getVal();
    s.mChromaIntensity = v.mChromaIntensity.getVal();
    s.mPixelatorSize = v.mPixelatorSize.getVal();
    s.mPixelatorAspect = v.mPixelatorAspect.getVal();
    s.mPosterizeLevels = v.mPosterizeLevels.getVal();
    s.mSolarizeLevels = v.mSolarizeLevels.getVal();
    return true;
}

// A non-finite value in the record leaves its parameter as it was.
bool CFrFeatureVideoProc::recallSrcMem(const CVideoProcState& s) {
    CSyncLock hold(*mpMutex);
    VideoProcParams& v = mParams;
    v.mVideoProcEnable = s.mVideoProcEnable.hcGetVal();
    // Follows the enable directly, so a record learned with the enable on leaves it off on a
    // clip-store bus; the other values are still recalled. Unlike the panel sets, a recall does
    // not notify the observers.
    applyClipStoreRule();
    v.mPixelatorEnable = s.mPixelatorEnable.hcGetVal();
    v.mPosterizeEnable = s.mPosterizeEnable.hcGetVal();
    v.mSolarizeEnable = s.mSolarizeEnable.hcGetVal();
    v.mPseudoColorEnable = s.mPseudoColorEnable.hcGetVal();
    v.mHueModInvert = s.mHueModInvert.hcGetVal();
    assignFinite(v.mChromaGain, s.mChromaGain.hcGetVal());
    assignFinite(v.mLumaGain, s.mLumaGain.hcGetVal());
    assignFinite(v.mLumaOffset, s.mLumaOffset.hcGetVal());
    assignFinite(v.mCbGain, s.mCbGain.hcGetVal());
    assignFinite(v.mCbOffset, s.mCbOffset.hcGetVal());
    assignFinite(v.mCrGain, s.mCrGain.hcGetVal());
    assignFinite(v.mCrOffset, s.mCrOffset.hcGetVal());
    assignFinite(v.mHueRotateAngle, s.mHueRotateAngle.hcGetVal());
    // An integer state needs no finite check. The cast undoes the one in learnSrcMem, and the
    // modes 0 to 2 pass through both unchanged.
    v.mPseudoColorMode = static_cast<short>(s.mColorMode.hcGetVal());
    assignFinite(v.mBlackHue, s.mBlackHue.hcGetVal());
    assignFinite(v.mBlackSaturation, s.mBlackSat.hcGetVal());
    assignFinite(v.mBlackLuma, s.mBlackLuma.hcGetVal());
    assignFinite(v.mWhiteHue, s.mWhiteHue.hcGetVal());
    assignFinite(v.mWhiteSaturation, s.mWhiteSat.hcGetVal());
    assignFinite(v.mWhiteLuma, s.mWhiteLuma.hcGetVal());
    assignFinite(v.mColorModClip, s.mColorModClip.hcGetVal());
    assignFinite(v.mColorModGain, s.mColorModGain.hcGetVal());
    assignFinite(v.mHueOffset, s.mHueOffset.hcGetVal());
    assignFinite(v.mChromaIntensity, s.mChromaIntensity.hcGetVal());
    assignFinite(v.mPixelatorSize, s.mPixelatorSize.hcGetVal());
    assignFinite(v.mPixelatorAspect, s.mPixelatorAspect.hcGetVal());
    assignFinite(v.mPosterizeLevels, s.mPosterizeLevels.hcGetVal());
    assignFinite(v.mSolarizeLevels, s.mSolarizeLevels.hcGetVal());
    return true;
}

// ------------------------------------------------------ per-field getters

const IHalRGBVideoProcObjects* CFrFeatureVideoProc::hcSourceObjects() const {
    return mpXptBus ? mpXptBus->getSourceVideoAdjust() : nullptr;
}

// Null when there is no bus, no source objects or no adjustment among them; callers treat each
// case as no adjustment. It is looked up on every call because the bus can be replaced through
// setXptBus.
const IHalVideoProcParams* CFrFeatureVideoProc::sourceAdjust() const {
    const IHalRGBVideoProcObjects* objects = hcSourceObjects();
    return objects ? objects->hcVideoProc() : nullptr;
}

// On if either side is on, so true here does not mean that the processor's own gains apply;
// combinedGain and combinedOffset test each side's enable separately.
bool CFrFeatureVideoProc::hcGetVideoProcEnable() const {
    if (mParams.mVideoProcEnable.getBoolVal())
        return true;
    const IHalVideoProcParams* s = sourceAdjust();
    return s && s->hcGetVideoProcEnable();
}

// Gains multiply, and a side that is disabled counts as 1. An own gain of 1.5 with a source gain
// of 1.6 gives 2.4, which is held to the parameter's maximum of 2.0. The limits are applied only
// when the source takes part.
template <class P>
float CFrFeatureVideoProc::combinedGain(const P& p,
                                        float (IHalVideoProcParams::*adjust)() const) const {
    float g = mParams.mVideoProcEnable.getBoolVal() ? p.getVal() : 1.0f;
    if (const IHalVideoProcParams* s = sourceAdjust(); s && s->hcGetVideoProcEnable())
        g = std::clamp(g * (s->*adjust)(), p.getMin(), p.getMax());
    return g;
}

// Offsets add, and a disabled side counts as 0: 0.7 and 0.6 make 1.3, held to 1.0.
template <class P>
float CFrFeatureVideoProc::combinedOffset(const P& p,
                                          float (IHalVideoProcParams::*adjust)() const) const {
    float o = mParams.mVideoProcEnable.getBoolVal() ? p.getVal() : 0.0f;
    if (const IHalVideoProcParams* s = sourceAdjust(); s && s->hcGetVideoProcEnable())
        o = std::clamp(o + (s->*adjust)(), p.getMin(), p.getMax());
    return o;
}

float CFrFeatureVideoProc::hcGetLumaGain() const {
    return combinedGain(mParams.mLumaGain, &IHalVideoProcParams::hcGetLumaGain);
}
float CFrFeatureVideoProc::hcGetCbGain() const {
    return combinedGain(mParams.mCbGain, &IHalVideoProcParams::hcGetCbGain);
}
float CFrFeatureVideoProc::hcGetCrGain() const {
    return combinedGain(mParams.mCrGain, &IHalVideoProcParams::hcGetCrGain);
}
float CFrFeatureVideoProc::hcGetLumaOffset() const {
    return combinedOffset(mParams.mLumaOffset, &IHalVideoProcParams::hcGetLumaOffset);
}
float CFrFeatureVideoProc::hcGetCbOffset() const {
    return combinedOffset(mParams.mCbOffset, &IHalVideoProcParams::hcGetCbOffset);
}
float CFrFeatureVideoProc::hcGetCrOffset() const {
    return combinedOffset(mParams.mCrOffset, &IHalVideoProcParams::hcGetCrOffset);
}

// Returns a reference to the kept copy, which a later call may refill; a caller that needs a
// stable snapshot must copy it.
const HalKeyerVideoProc& CFrFeatureVideoProc::hcOwnReading() const {
    if (!mHcMark.take())
        return mHcOwn;
    HalKeyerVideoProc& v = mHcOwn;
    v.enable = mParams.mVideoProcEnable.getBoolVal();
    // Taken from the parameters and not from hcGetLumaGain and its like, which fold in the source.
    // A change in the source's adjustment does not go through this processor's mark, so it must
    // stay out of the kept copy.
    v.lumaGain = mParams.mLumaGain.getVal();
    v.lumaOffset = mParams.mLumaOffset.getVal();
    v.cbGain = mParams.mCbGain.getVal();
    v.cbOffset = mParams.mCbOffset.getVal();
    v.crGain = mParams.mCrGain.getVal();
    v.crOffset = mParams.mCrOffset.getVal();
    v.pseudoColor = hcGetPseudoColorEnable();
    v.colorMode = hcGetColorMode();
    v.hueRotate = hcGetHueRotate();
    v.hueOffset = hcGetHueOffset();
    v.chromaIntensity = hcGetChromaIntensity();
    v.whiteHue = hcGetWhiteHue();
    v.whiteSat = hcGetWhiteSat();
    v.whiteLuma = hcGetWhiteLuma();
    v.blackHue = hcGetBlackHue();
    v.blackSat = hcGetBlackSat();
    v.blackLuma = hcGetBlackLuma();
    v.modClip = hcGetColorModClip();
    v.modGain = hcGetColorModGain();
    v.hueModInvert = hcGetHueModInvert();
    v.posterize = hcGetPosterizeEnable();
    v.posterizeLevels = hcGetPosterizeLevels();
    v.solarize = hcGetSolarizeEnable();
    v.solarizeLevels = hcGetSolarizeLevels();
    v.pixelate = hcGetPixelatorEnable();
    v.pixelSize = hcGetPixelatorSize();
    v.pixelAspect = hcGetPixelatorAspect();
    return v;
}

// The seven getters' values with the source's adjustment looked up once.
void CFrFeatureVideoProc::hcReadLevels(HalVideoProcLevels& v) const {
    const HalKeyerVideoProc& o = hcOwnReading();
    const IHalVideoProcParams* s = sourceAdjust();
    // Filled only when there is a source. The adjust flag below tests s as well, so the contents
    // of src are not used without one.
    HalVideoProcLevels src;
    if (s)
        s->hcReadLevels(src);
    const bool own = o.enable;
    const bool adjust = s && src.enable;
    v.enable = own || adjust;
    // The processor's own flag alone; the source's pseudo-colour setting is not joined.
    v.pseudoColor = o.pseudoColor;
    // Index 0 is luma, 1 is Cb and 2 is Cr, in src as in v. The parameter is passed for its
    // limits, since the reading holds only the value. The arithmetic has to match combinedGain:
    // with the own side disabled at a stored 1.5 and a source gain of 1.2, both give 1.2.
    auto gain = [&](int i, float value, const auto& p) {
        float g = own ? value : 1.0f;
        v.gain[i] = adjust ? std::clamp(g * src.gain[i], p.getMin(), p.getMax()) : g;
    };
    // The counterpart of combinedOffset, and to be changed together with it.
    auto offset = [&](int i, float value, const auto& p) {
        float f = own ? value : 0.0f;
        v.offset[i] = adjust ? std::clamp(f + src.offset[i], p.getMin(), p.getMax()) : f;
    };
    gain(0, o.lumaGain, mParams.mLumaGain);
    gain(1, o.cbGain, mParams.mCbGain);
    gain(2, o.crGain, mParams.mCrGain);
    offset(0, o.lumaOffset, mParams.mLumaOffset);
    offset(1, o.cbOffset, mParams.mCbOffset);
    offset(2, o.crOffset, mParams.mCrOffset);
}
