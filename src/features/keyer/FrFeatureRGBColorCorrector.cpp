/*
 * Keeps the gain, lift, gamma, enable and white of red, green and blue, and serves them joined
 * with the correction of the bus's source. A panel set fetches that panel's coupling and mode,
 * writes the addressed component and those coupled with it, brings white back to gain + lift and
 * then tells the observers. The three components share one routine each through mComponents,
 * indexed 0, 1, 2. Change marks on the parameters tell readers when a kept reading is stale. On a
 * clip store bus the enables stay off, so a new path that writes them needs forEachRecalled or a
 * closing enablesClipStore.
 */
#include "features/keyer/FrFeatureRGBColorCorrector.h"

#include <algorithm>
#include <cstdio>

#include "api/cpi/ObjMap.h"
#include "config/HalRGBVideoProcObjects.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "features/keyer/RGBColorCorrectorState.h"
#include "features/keyer/SourceVideoAdjustIF.h"
#include "fileops/xml/XmlNode.h"
#include "ids/PIDType.h"
#include "panellink/CpiEventData.h"
#include "runtime/ReportLine.h"
#include "runtime/SynchronizationObject.h"

namespace {

// Holds the mutex for a scope and remembers whether the lock was obtained, so that a mutex not
// taken is never unlocked. The destructor covers an exit that does not call release().
class CMutexHold {
public:
    explicit CMutexHold(CSyncMutex& m) : mMutex(m), mHeld(m.lock(-1)) {}
    ~CMutexHold() { release(); }
    // True only if the lock was held and the unlock succeeded. Clearing mHeld makes a second call
    // harmless: the destructor that follows an explicit release() does not unlock again.
    bool release() {
        const bool ok = mHeld && mMutex.unlock();
        mHeld = false;
        return ok;
    }
    CMutexHold(const CMutexHold&) = delete;
    CMutexHold& operator=(const CMutexHold&) = delete;

private:
    CSyncMutex& mMutex;
    bool mHeld;
};

constexpr int kComponents = 3;  // red, green, blue; bit 1 << index

// Which value and component each panel PID addresses.
struct PidEntry {
    unsigned short pid;
    int kind;
    int component;
};
enum { kGain, kLift, kGamma, kEnable, kWhite };
// applySet looks the message's PID up here; a PID without an entry is answered as unsupported. The
// component index has to match the order of mComponents.
constexpr PidEntry kPidTable[] = {
    {kPIDRGBColorCorrectorRedGain, kGain, 0},    {kPIDRGBColorCorrectorGreenGain, kGain, 1},
    {kPIDRGBColorCorrectorBlueGain, kGain, 2},   {kPIDRGBColorCorrectorRedLift, kLift, 0},
    {kPIDRGBColorCorrectorGreenLift, kLift, 1},  {kPIDRGBColorCorrectorBlueLift, kLift, 2},
    {kPIDRGBColorCorrectorRedGamma, kGamma, 0},  {kPIDRGBColorCorrectorGreenGamma, kGamma, 1},
    {kPIDRGBColorCorrectorBlueGamma, kGamma, 2}, {kPIDRGBColorCorrectorRedOn, kEnable, 0},
    {kPIDRGBColorCorrectorGreenOn, kEnable, 1},  {kPIDRGBColorCorrectorBlueOn, kEnable, 2},
    {kPIDRGBColorCorrectorRedWhite, kWhite, 0},  {kPIDRGBColorCorrectorGreenWhite, kWhite, 1},
    {kPIDRGBColorCorrectorBlueWhite, kWhite, 2},
};

// The panel preferences asked for, in the order asked, and where each goes:
// a component's coupling mask, or (-1) the mode.
struct PrefEntry {
    unsigned short pid;
    int component;
};
// The loop that fetches these uses the component directly as an index into mCoupled, so an entry
// needs 0, 1, 2 or a negative number.
constexpr PrefEntry kPrefTable[] = {
    {kPIDRGBColorComponentsCoupledWithRed, 0},
    {kPIDRGBColorComponentsCoupledWithGreen, 1},
    {kPIDRGBColorComponentsCoupledWithBlue, 2},
    {kPIDRGBColorCorrectorMode, -1},
};

}  // namespace

// ------------------------------------------------------------ the parameters

CRGBColorCorrectorParams::CRGBColorCorrectorParams()
    : mRedOn(kPIDRGBColorCorrectorRedOn, false),
      mGreenOn(kPIDRGBColorCorrectorGreenOn, false),
      mBlueOn(kPIDRGBColorCorrectorBlueOn, false),
      mRedGain(kPIDRGBColorCorrectorRedGain, 1.0f, 0.0f, 2.0f),
      mGreenGain(kPIDRGBColorCorrectorGreenGain, 1.0f, 0.0f, 2.0f),
      mBlueGain(kPIDRGBColorCorrectorBlueGain, 1.0f, 0.0f, 2.0f),
      mRedGamma(kPIDRGBColorCorrectorRedGamma, 0.0f, -1.0f, 1.0f),
      mGreenGamma(kPIDRGBColorCorrectorGreenGamma, 0.0f, -1.0f, 1.0f),
      mBlueGamma(kPIDRGBColorCorrectorBlueGamma, 0.0f, -1.0f, 1.0f),
      mRedLift(kPIDRGBColorCorrectorRedLift, 0.0f, -1.0f, 1.0f),
      mGreenLift(kPIDRGBColorCorrectorGreenLift, 0.0f, -1.0f, 1.0f),
      mBlueLift(kPIDRGBColorCorrectorBlueLift, 0.0f, -1.0f, 1.0f) {}

// Exchanges values through getVal and assignment, not whole objects, so PIDs, limits and change
// marks stay with their own parameter and both correctors' marks can see the stores.
void CRGBColorCorrectorParams::swapCWB(CRGBColorCorrectorParams& o) {
    auto swap = [](auto& mine, auto& theirs) {
        // Taken before the next line overwrites it; mine gets this copy.
        const auto remembered = theirs.getVal();
        theirs = mine.getVal();
        mine = remembered;
    };
    swap(mRedOn, o.mRedOn);
    swap(mGreenOn, o.mGreenOn);
    swap(mBlueOn, o.mBlueOn);
    swap(mRedGain, o.mRedGain);
    swap(mGreenGain, o.mGreenGain);
    swap(mBlueGain, o.mBlueGain);
    swap(mRedGamma, o.mRedGamma);
    swap(mGreenGamma, o.mGreenGamma);
    swap(mBlueGamma, o.mBlueGamma);
    swap(mRedLift, o.mRedLift);
    swap(mGreenLift, o.mGreenLift);
    swap(mBlueLift, o.mBlueLift);
}

namespace {
// A component counts as on when it is enabled and at least one value departs from neutral. Enabled
// with gain 1.0, gamma 0.0 and lift 0.0 gives false; the same with lift 0.1 gives true. The
// comparison is exact, which works because 1.0 and 0.0 are stored exactly in a float.
template <class On, class G, class L>
bool componentOn(const On& on, const G& gain, const G& gamma, const L& lift) {
    return on.getBoolVal() &&
           (gain.getVal() != 1.0f || gamma.getVal() != 0.0f || lift.getVal() != 0.0f);
}
}  // namespace

bool CRGBColorCorrectorParams::isRedCorrectorOn() const {
    return componentOn(mRedOn, mRedGain, mRedGamma, mRedLift);
}
bool CRGBColorCorrectorParams::isGreenCorrectorOn() const {
    return componentOn(mGreenOn, mGreenGain, mGreenGamma, mGreenLift);
}
bool CRGBColorCorrectorParams::isBlueCorrectorOn() const {
    return componentOn(mBlueOn, mBlueGain, mBlueGamma, mBlueLift);
}
bool CRGBColorCorrectorParams::isRGBColorCorrectorOn() const {
    return isBlueCorrectorOn() || isGreenCorrectorOn() || isRedCorrectorOn();
}

// ----------------------------------------------------------------- the feature

CFrFeatureRGBColorCorrector::CFrFeatureRGBColorCorrector(CDeviceID did, SuiteIDType suite,
                                                         ObjMap* map,
                                                         const CSourceVideoAdjustIF* bus)
    : CFeatureBase(did, suite, CtrlSurfaceIndex(0)),
      CEMemRegDiskOpsIF(did, kSection),
      mRedWhite(kPIDRGBColorCorrectorRedWhite, 1.0f, -1.0f, 3.0f),
      mGreenWhite(kPIDRGBColorCorrectorGreenWhite, 1.0f, -1.0f, 3.0f),
      mBlueWhite(kPIDRGBColorCorrectorBlueWhite, 1.0f, -1.0f, 3.0f),
      mpWhite{&mRedWhite, &mGreenWhite, &mBlueWhite},
      mComponents{
          {&mParams.mRedOn, &mParams.mRedGain, &mParams.mRedLift, &mParams.mRedGamma, &mRedWhite},
          {&mParams.mGreenOn, &mParams.mGreenGain, &mParams.mGreenLift, &mParams.mGreenGamma,
           &mGreenWhite},
          {&mParams.mBlueOn, &mParams.mBlueGain, &mParams.mBlueLift, &mParams.mBlueGamma,
           &mBlueWhite}},
      mpXptBus(bus),
      mpObjMap(map) {
    mClassName = "CFrFeatureRGBColorCorrector";
    char name[48];
    // The device ID goes into the name, so correctors of different devices ask for different
    // mutexes. The text needs at most 19 letters, 16 hex digits and the terminator, 36 of the 48
    // bytes.
    snprintf(name, sizeof name, "ColorCorrectorMutex%lx", static_cast<unsigned long>(did.getID()));
    mpMutex = std::make_unique<CSyncMutex>(false, name);
    setCopySwapFileOpsInfo(getFeatureFileOps());
    // The twelve saved parameters share one mark. A move of any of them makes hcOwnChannels read
    // again and is also counted in sReadingMoves, for readers outside this object.
    forEachSaved([&](auto& p) { p.setChangeMark(&mHcMark); });
    mHcMark.alsoCount(&sReadingMoves);
    sReadingMoves.fetch_add(1, std::memory_order_release);
    // The whites have a mark of their own because hcReadChannels does not read them: a white that
    // moves must not make a kept channel reading look stale.
    for (CFiniteSets<CRegParamIRE>* w : mpWhite)
        w->setChangeMark(&mWhiteMark);
    mWhiteMark.alsoCount(&sWhiteMoves);
    // The map is optional. It is handed the addresses of members, which is why the destructor has
    // to withdraw them.
    if (mpObjMap) {
        forEachSaved([&](CParam& p) { mpObjMap->registerAppObjRef(did, &p, this); });
        for (CFiniteSets<CRegParamIRE>* w : mpWhite)
            mpObjMap->registerAppObjRef(did, w, this);
    }
}

CFrFeatureRGBColorCorrector::~CFrFeatureRGBColorCorrector() {
    // Another corrector may come at this address.
    sReadingMoves.fetch_add(1, std::memory_order_release);
    // Empties the list only; the observers belong to others and are not destroyed.
    deleteObservers();
    if (!mpObjMap)
        return;
    // Done here, in the destructor's body, while the parameters still exist; they are destroyed
    // after it ends.
    forEachSaved([&](CParam& p) { mpObjMap->unregisterAppObjRef(p.getPID(), getDevice()); });
    for (CFiniteSets<CRegParamIRE>* w : mpWhite)
        mpObjMap->unregisterAppObjRef(w->getPID(), getDevice());
}

template <class F>
void CFrFeatureRGBColorCorrector::forEachEnable(F&& f) {
    f(mParams.mRedOn);
    f(mParams.mGreenOn);
    f(mParams.mBlueOn);
}

// The nine values in E-MEM order: gains, lifts, gammas.
template <class F>
void CFrFeatureRGBColorCorrector::forEachValue(F&& f) {
    f(mParams.mRedGain);
    f(mParams.mGreenGain);
    f(mParams.mBlueGain);
    f(mParams.mRedLift);
    f(mParams.mGreenLift);
    f(mParams.mBlueLift);
    f(mParams.mRedGamma);
    f(mParams.mGreenGamma);
    f(mParams.mBlueGamma);
}

// The twelve in file order: enables, gains, lifts, gammas.
template <class F>
void CFrFeatureRGBColorCorrector::forEachSaved(F&& f) {
    // The same f is called with the boolean type and with both value types, so callers pass a
    // generic lambda or one that takes the base CParam. It is passed on as an lvalue because it is
    // used twice.
    forEachEnable(f);
    forEachValue(f);
}

// Keeps the bare pointer, so an observer has to outlive its place in the list. Adding one twice
// makes it hear each notification twice.
void CFrFeatureRGBColorCorrector::addObserver(Orbelin::Interface::ObserverIF* observer) {
    mObservers.push_back(observer);
}

// An update() must not add or clear observers of this object, since that would invalidate the
// iteration.
void CFrFeatureRGBColorCorrector::notifyObservers() {
    for (Orbelin::Interface::ObserverIF* o : mObservers)
        o->update();
}

// Switching the state on turns the enables off at once. Switching it off leaves them off: the
// earlier enables are not remembered.
void CFrFeatureRGBColorCorrector::setIsClipStoreBusState(bool on) {
    mIsClipStoreBus = on;
    enablesClipStore();
}

// Does nothing on other buses, so callers run it without asking first, after a step that may have
// written the enables.
void CFrFeatureRGBColorCorrector::enablesClipStore() {
    if (mIsClipStoreBus)
        forEachEnable([](CRegParamBool& e) { e = false; });
}

// Has to run before anything that reads mCoupled or mMode on the panel's behalf. Without an agent
// all four preferences keep their values.
void CFrFeatureRGBColorCorrector::getColorCorrectorCoupledComponents(short cpid) {
    CAgent* agent = getSysAgentPtr();
    if (!agent)
        return;
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeGetParamVal);
    msg.setTargetDID(CDeviceID(static_cast<eCtrlSurface>(0)));
    msg.setControlPointID(cpid);
    for (const PrefEntry& e : kPrefTable) {
        msg.setTargetPID(static_cast<short>(e.pid));
        // One message serves all four requests, so the flag is cleared each time; otherwise a
        // success left from the previous request could pass for an answer to this one.
        msg.setOperationSuccess(false);
        // Both the delivery and the flag in the message must report success. A failure skips this
        // preference only, and the next is still asked for.
        if (agent->deliver(getFeatureSuiteID(), msg, CtrlSurfaceIndex(0)) != kIOCSuccess ||
            !msg.isOperationSuccess())
            continue;
        unsigned short v = 0;
        msg.getParamVal(v);
        if (e.component < 0)
            mMode = v;
        else
            mCoupled[e.component] = v;
    }
}

// Coupling is read from c's own mask and works one way. With a red mask of 6 (green 2 + blue 4) a
// red set moves all three, but a green set moves red only if green's mask holds bit 1. A
// component's own bit is ignored, so it is never applied twice.
bool CFrFeatureRGBColorCorrector::isCoupled(int c, int other) const {
    return other != c && (mCoupled[c] & (1u << other)) != 0;
}

void CFrFeatureRGBColorCorrector::whiteFromGainLift(int c) {
    Component& k = mComponents[c];
    *k.white = k.gain->getVal() + k.lift->getVal();
}

void CFrFeatureRGBColorCorrector::whiteFromGainLiftAll() {
    for (int c = 0; c < kComponents; ++c)
        whiteFromGainLift(c);
}

// Lift stays and white follows, in either mode: gain 1.2 with lift 0.1 gives white 1.3. The
// coupled components have had their gains set too, so their whites are renewed as well.
void CFrFeatureRGBColorCorrector::afterGain(int c) {
    for (int k = 0; k < kComponents; ++k)
        if (k == c || isCoupled(c, k))
            whiteFromGainLift(k);
}

// In gain mode the gain stays and white moves: gain 1.0, lift 0.2 gives white 1.2. Otherwise white
// is held and gain gives way: white 1.0, lift 0.2 gives gain 0.8. This relies on white still
// holding its value from before the lift was set.
void CFrFeatureRGBColorCorrector::afterLift(int c) {
    for (int k = 0; k < kComponents; ++k) {
        if (k != c && !isCoupled(c, k))
            continue;
        Component& x = mComponents[k];
        if (mMode != kGainMode) {
            // applySet checks the step against the addressed component only, so a coupled one can
            // still fall below zero. With lifts 0.5 and 0.1, a step of -0.3 gives 0.2 and -0.2;
            // the second is raised to 0 here, before its gain is worked out.
            if (k != c && x.lift->getVal() < 0.0f)
                *x.lift = 0.0f;
            *x.gain = x.white->getVal() - x.lift->getVal();
        }
        // Reads gain back after the store, so white agrees with what gain really holds, even if
        // that differs from the difference asked for.
        whiteFromGainLift(k);
    }
}

// A white beyond what gain and lift can reach is pulled back.
void CFrFeatureRGBColorCorrector::afterWhite(int c) {
    // Lift is kept and gain takes up the change: white 1.4 with lift 0.1 gives gain 1.3. For white
    // 3.0 and lift 0.5 the gain asked for is 2.5; if gain stops at its maximum of 2.0, the second
    // step sets white to 2.5.
    for (int k = 0; k < kComponents; ++k) {
        if (k != c && !isCoupled(c, k))
            continue;
        Component& x = mComponents[k];
        *x.gain = x.white->getVal() - x.lift->getVal();
        whiteFromGainLift(k);
    }
}

short CFrFeatureRGBColorCorrector::setAbs(CPISetData& msg) {
    // Comes first because applySet depends on the coupling and mode of the panel that sent this
    // message.
    getColorCorrectorCoupledComponents(msg.getControlPointID());
    const short result = applySet(msg, false);
    // Runs after the coupled components and whites are settled, so observers read a consistent
    // state. It also runs when the set was refused.
    notifyObservers();
    return result;
}

short CFrFeatureRGBColorCorrector::setRel(CPISetData& msg) {
    getColorCorrectorCoupledComponents(msg.getControlPointID());
    const short result = applySet(msg, true);
    notifyObservers();
    return result;
}

// Shared by setAbs and setRel. Finds the component and kind from the PID, adjusts the value where
// white mode calls for it, applies it to the component and its coupled ones, then renews the
// values derived from it.
short CFrFeatureRGBColorCorrector::applySet(CPISetData& msg, bool relative) {
    const PidEntry* entry = nullptr;
    for (const PidEntry& e : kPidTable)
        if (e.pid == msg.getPID())
            entry = &e;
    // An enable has no meaningful relative step, so it is refused here together with unknown PIDs,
    // before any parameter is touched.
    if (!entry || (relative && entry->kind == kEnable)) {
        reportLine(kReportError, "ERROR: unsupported %s call with device %lu PID=%d\n",
                   relative ? "RGBColorCorrector.setRel" : "RGB Color Corrector.setAbs",
                   static_cast<unsigned long>(msg.getDevice()), static_cast<int>(msg.getPID()));
        return kCPLSetUnsupported;
    }
    const int c = entry->component;
    Component& x = mComponents[c];
    if (entry->kind == kEnable) {
        // Enables return from this branch, so coupling never carries them to another component.
        if (!mIsClipStoreBus)
            return x.on->setAbs(msg);
        // On a clip store bus the enable stays off. A request for on is reported as constrained, a
        // request for off as a plain success.
        const bool asked = msg.getVal(bool());
        *x.on = false;
        return asked ? kCPLSetConstrained : kCPLSetSuccess;
    }

    // What reaches the component and those coupled with it.
    CPISetData set(msg);
    // In white mode lift and white are kept from going below zero. The adjusted value goes into
    // set, which is what the coupled components receive too.
    if (mMode == kWhiteMode && (entry->kind == kLift || entry->kind == kWhite)) {
        const float v = msg.getVal(0.0f);
        auto clampStep = [&](auto& target) {
            if (!relative) {
                if (v < 0.0f)
                    set.setVal(0.0f);
                return;
            }
            // A step that would cross zero is dropped whole, not shortened: 0.2 with a step of
            // -0.3 stays at 0.2. A target already below zero is lifted to 0 and this step is used
            // up by that.
            float step = v;
            if (target.getVal() < 0.0f) {
                target = 0.0f;
                step = 0.0f;
            }
            if (target.getVal() + step < 0.0f)
                step = 0.0f;
            set.setVal(step);
        };
        if (entry->kind == kLift)
            clampStep(*x.lift);
        else
            clampStep(*x.white);
    }
    auto apply = [&](CParam& p) { return relative ? p.setRel(set) : p.setAbs(set); };
    auto paramOf = [&](int k) -> CParam& {
        Component& y = mComponents[k];
        // The default case is white, since an enable has already returned.
        switch (entry->kind) {
            case kGain:
                return *y.gain;
            case kLift:
                return *y.lift;
            case kGamma:
                return *y.gamma;
            default:
                return *y.white;
        }
    };
    // The addressed component is set first and gives the result; the results of the coupled ones
    // are not passed on.
    const short result = apply(paramOf(c));
    for (int k = 0; k < kComponents; ++k)
        if (isCoupled(c, k))
            apply(paramOf(k));
    // Must follow all the sets above, because these steps read the new values of the coupled
    // components as well. Gamma has no part in white and needs nothing.
    switch (entry->kind) {
        case kGain:
            afterGain(c);
            break;
        case kLift:
            afterLift(c);
            break;
        case kWhite:
            afterWhite(c);
            break;
        default:
            break;
    }
    return result;
}

// Leaves the enable alone. White comes out as 1.0 + 0.0 = 1.0.
void CFrFeatureRGBColorCorrector::resetToUnity(int c) {
    Component& x = mComponents[c];
    *x.gain = 1.0f;
    *x.lift = 0.0f;
    *x.gamma = 0.0f;
    whiteFromGainLift(c);
}

void CFrFeatureRGBColorCorrector::enjoyEvent(CpiEventData& event) {
    if (event.getEid() != kEventSetDefault || event.getDevice() != getDevice().getID())
        return;
    getColorCorrectorCoupledComponents(event.getControlPointID());
    const unsigned char* value = event.getVal(static_cast<char*>(nullptr));
    // An event without data yields 0, which matches no component, so nothing is reset.
    const unsigned bit = event.getExtraDataSize() > 0 && value ? value[0] : 0;
    for (int c = 0; c < kComponents; ++c) {
        // Exactly one component can be named: 1, 2 or 4. A combined value such as 3 matches none
        // and resets nothing.
        if (bit != (1u << c))
            continue;
        resetToUnity(c);
        for (int k = 0; k < kComponents; ++k)
            if (isCoupled(c, k))
                resetToUnity(k);
    }
}

bool CFrFeatureRGBColorCorrector::isRGBColorCorrectorRGBWhiteOn() const {
    for (const Component& x : mComponents)
        if (x.white->getVal() != 1.0f && x.on->getBoolVal())
            return true;
    return false;
}

// Tells of this corrector's own values only; a correction from the bus's source does not count
// here, though it does in enableOf and hcReadChannels.
bool CFrFeatureRGBColorCorrector::hcGetIsRGBColorCorrectorOn() const {
    return mParams.isRGBColorCorrectorOn() || isRGBColorCorrectorRGBWhiteOn();
}

// ------------------------------------------------------------------ E-MEM

// An E-MEM step on the values and the enables; a clip store bus keeps its
// enables off whatever the register holds.
template <class F>
void CFrFeatureRGBColorCorrector::forEachRecalled(F&& f) {
    // On a clip store bus f is not called for the enables at all, so a register holding on cannot
    // switch one on even for a moment.
    forEachEnable([&](CRegParamBool& e) {
        if (mIsClipStoreBus)
            e = false;
        else
            f(e);
    });
    forEachValue(f);
}

void CFrFeatureRGBColorCorrector::interpolate(CInterpParams& p) {
    forEachRecalled([&](auto& v) { v.interpolate(p); });
}

void CFrFeatureRGBColorCorrector::addValuesTo(CEMemInterpRun& run) {
    forEachValue([&](auto& v) { run.add(v); });
}

// Hands the enables to the run directly, without the check in forEachRecalled.
void CFrFeatureRGBColorCorrector::addEnablesTo(CEMemInterpRun& run) {
    forEachEnable([&](CRegParamBool& e) { run.addOne(e); });
}

void CFrFeatureRGBColorCorrector::learnRegister(CKfLearnSubOp& op) {
    forEachSaved([&](auto& v) { v.learnRegister(op); });
}

void CFrFeatureRGBColorCorrector::recallRegister(const CKfCellID& cell) {
    forEachRecalled([&](auto& v) { v.recallRegister(cell); });
    // The whites are not among the recalled values, so they are worked out again from the gains
    // and lifts just recalled.
    whiteFromGainLiftAll();
}

void CFrFeatureRGBColorCorrector::xferRegister(const CEMemRegisterID& from,
                                               const CEMemRegisterID& to) {
    forEachSaved([&](auto& v) { v.xferRegister(from, to); });
}

void CFrFeatureRGBColorCorrector::undoRegister(const CKfCellID& cell) {
    forEachRecalled([&](auto& v) { v.undoRegister(cell); });
}

void CFrFeatureRGBColorCorrector::undoCWB() {
    forEachRecalled([&](auto& v) { v.undoCWB(); });
    whiteFromGainLiftAll();
}

// For kClearWBAllLevels nothing is changed here. For other modes the whites are renewed, since the
// gains and lifts may have moved.
void CFrFeatureRGBColorCorrector::clearWorkBuffer(eClearWorkBuffer mode) {
    if (mode == kClearWBAllLevels)
        return;
    forEachRecalled([&](auto& v) { v.clearWorkBuffer(mode); });
    whiteFromGainLiftAll();
}

void CFrFeatureRGBColorCorrector::doEMemSave(XMLNode& node) {
    forEachSaved([&](auto& v) { node << v; });
}

void CFrFeatureRGBColorCorrector::doEMemLoad(XMLNode& node) {
    forEachSaved([&](auto& v) { node >> v; });
    // The load writes the enables as the file has them, so this has to come after it.
    enablesClipStore();
}

// Copy and swap carry the same twelve values as an E-MEM file, and the load goes through the same
// clip store check.
void CFrFeatureRGBColorCorrector::doCopySwapSave(XMLNode& node) {
    doEMemSave(node);
}

void CFrFeatureRGBColorCorrector::doCopySwapLoad(XMLNode& node) {
    doEMemLoad(node);
}

// ------------------------------------------------------------ source memory

bool CFrFeatureRGBColorCorrector::learnSrcMem(CRGBColorCorrectorState& s) {
    CMutexHold hold(*mpMutex);
    const CRGBColorCorrectorParams& p = mParams;
    s.mRGBColorCorrectorRedHardwareEnable = p.mRedOn.getBoolVal();
    s.mRGBColorCorrectorGreenHardwareEnable = p.mGreenOn.getBoolVal();
    s.mRGBColorCorrectorBlueHardwareEnable = p.mBlueOn.getBoolVal();
    s.mRGBColorCorrectorRedGain = p.mRedGain.getVal();
    s.mRGBColorCorrectorRedLift = p.mRedLift.getVal();
    s.mRGBColorCorrectorRedGamma = p.mRedGamma.getVal();
    s.mRGBColorCorrectorGreenGain = p.mGreenGain.getVal();
    s.mRGBColorCorrectorGreenLift = p.mGreenLift.getVal();
    s.mRGBColorCorrectorGreenGamma = p.mGreenGamma.getVal();
    s.mRGBColorCorrectorBlueGain = p.mBlueGain.getVal();
    s.mRGBColorCorrectorBlueLift = p.mBlueLift.getVal();
    s.mRGBColorCorrectorBlueGamma = p.mBlueGamma.getVal();
    // Stays set until setSrcMemtoNVDirtyFlag(false) clears it.
    mSrcMemDirty = true;
    return hold.release();
}

bool CFrFeatureRGBColorCorrector::recallSrcMem(const CRGBColorCorrectorState& s) {
    CMutexHold hold(*mpMutex);
    CRGBColorCorrectorParams& p = mParams;
    p.mRedOn = s.mRGBColorCorrectorRedHardwareEnable.hcGetVal();
    p.mGreenOn = s.mRGBColorCorrectorGreenHardwareEnable.hcGetVal();
    p.mBlueOn = s.mRGBColorCorrectorBlueHardwareEnable.hcGetVal();
    // Follows the three enables at once, because the stored state may hold them on.
    enablesClipStore();
    assignFinite(p.mRedGain, s.mRGBColorCorrectorRedGain.hcGetVal());
    assignFinite(p.mRedLift, s.mRGBColorCorrectorRedLift.hcGetVal());
    assignFinite(p.mRedGamma, s.mRGBColorCorrectorRedGamma.hcGetVal());
    assignFinite(p.mGreenGain, s.mRGBColorCorrectorGreenGain.hcGetVal());
    assignFinite(p.mGreenLift, s.mRGBColorCorrectorGreenLift.hcGetVal());
    assignFinite(p.mGreenGamma, s.mRGBColorCorrectorGreenGamma.hcGetVal());
    assignFinite(p.mBlueGain, s.mRGBColorCorrectorBlueGain.hcGetVal());
    assignFinite(p.mBlueLift, s.mRGBColorCorrectorBlueLift.hcGetVal());
    assignFinite(p.mBlueGamma, s.mRGBColorCorrectorBlueGamma.hcGetVal());
    return hold.release();
}

// ------------------------------------------------------ per-field getters

const IHalRGBVideoProcObjects* CFrFeatureRGBColorCorrector::hcSourceObjects() const {
    // Asked anew on each call, so a reader sees the source the bus has at that moment. No bus
    // gives null, and sourceAdjust passes that on to its callers.
    return mpXptBus ? mpXptBus->getSourceVideoAdjust() : nullptr;
}

const IHalRGBColorCorrectorParams* CFrFeatureRGBColorCorrector::sourceAdjust() const {
    const IHalRGBVideoProcObjects* objects = hcSourceObjects();
    return objects ? objects->hcRGBColorCorrector() : nullptr;
}

namespace {
// These tables let one routine serve three components. Their order is red, green, blue, as in
// mComponents. A call through such a pointer still reaches the override of the object it is made
// on.
constexpr bool (IHalRGBColorCorrectorParams::*kEnableOf[3])() const = {
    &IHalRGBColorCorrectorParams::hcGetRedEnable, &IHalRGBColorCorrectorParams::hcGetGreenEnable,
    &IHalRGBColorCorrectorParams::hcGetBlueEnable};
constexpr float (IHalRGBColorCorrectorParams::*kGainOf[3])() const = {
    &IHalRGBColorCorrectorParams::hcGetRedGain, &IHalRGBColorCorrectorParams::hcGetGreenGain,
    &IHalRGBColorCorrectorParams::hcGetBlueGain};
constexpr float (IHalRGBColorCorrectorParams::*kLiftOf[3])() const = {
    &IHalRGBColorCorrectorParams::hcGetRedLift, &IHalRGBColorCorrectorParams::hcGetGreenLift,
    &IHalRGBColorCorrectorParams::hcGetBlueLift};
constexpr float (IHalRGBColorCorrectorParams::*kGammaOf[3])() const = {
    &IHalRGBColorCorrectorParams::hcGetRedGamma, &IHalRGBColorCorrectorParams::hcGetGreenGamma,
    &IHalRGBColorCorrectorParams::hcGetBlueGamma};
}  // namespace

// On if either this corrector or the source's is on, since the getters below join the two.
bool CFrFeatureRGBColorCorrector::enableOf(int c) const {
    if (mComponents[c].on->getBoolVal())
        return true;
    const IHalRGBColorCorrectorParams* s = sourceAdjust();
    return s && (s->*kEnableOf[c])();
}

float CFrFeatureRGBColorCorrector::gainOf(int c) const {
    const Component& x = mComponents[c];
    float g = x.on->getBoolVal() ? x.gain->getVal() : 1.0f;
    if (const IHalRGBColorCorrectorParams* s = sourceAdjust(); s && (s->*kEnableOf[c])())
        g = std::clamp(g * (s->*kGainOf[c])(), x.gain->getMin(), x.gain->getMax());
    return g;
}

// Lifts add, with a disabled side counting as 0.0: 0.7 and 0.5 give 1.2, limited to 1.0.
float CFrFeatureRGBColorCorrector::liftOf(int c) const {
    const Component& x = mComponents[c];
    float l = x.on->getBoolVal() ? x.lift->getVal() : 0.0f;
    if (const IHalRGBColorCorrectorParams* s = sourceAdjust(); s && (s->*kEnableOf[c])())
        l = std::clamp(l + (s->*kLiftOf[c])(), x.lift->getMin(), x.lift->getMax());
    return l;
}

// Joined by addition like lift, within gamma's own limits.
float CFrFeatureRGBColorCorrector::gammaOf(int c) const {
    const Component& x = mComponents[c];
    float g = x.on->getBoolVal() ? x.gamma->getVal() : 0.0f;
    if (const IHalRGBColorCorrectorParams* s = sourceAdjust(); s && (s->*kEnableOf[c])())
        g = std::clamp(g + (s->*kGammaOf[c])(), x.gamma->getMin(), x.gamma->getMax());
    return g;
}

const HalRGBChannels& CFrFeatureRGBColorCorrector::hcOwnChannels() const {
    // The returned reference is to the kept copy, whose contents change with a later refresh.
    if (mHcMark.take()) {
        // Values are copied even where the enable is off; hcReadChannels puts the neutral ones in
        // their place.
        for (int c = 0; c < 3; ++c) {
            const Component& x = mComponents[c];
            mHcOwn.on[c] = x.on->getBoolVal();
            mHcOwn.gain[c] = x.gain->getVal();
            mHcOwn.lift[c] = x.lift->getVal();
            mHcOwn.gamma[c] = x.gamma->getVal();
        }
    }
    return mHcOwn;
}

// The twelve getters' values with the source's correction looked up once.
void CFrFeatureRGBColorCorrector::hcReadChannels(HalRGBChannels& r) const {
    // Has to give the same results as enableOf, gainOf, liftOf and gammaOf; a change to how the
    // two corrections join belongs in both places.
    const HalRGBChannels& o = hcOwnChannels();
    const IHalRGBColorCorrectorParams* s = sourceAdjust();
    HalRGBChannels src;
    if (s)
        s->hcReadChannels(src);
    for (int c = 0; c < 3; ++c) {
        const bool own = o.on[c];
        // Tests s first, because src is filled only when there is a source.
        const bool adjust = s && src.on[c];
        r.on[c] = own || adjust;
        r.gain[c] = own ? o.gain[c] : 1.0f;
        r.lift[c] = own ? o.lift[c] : 0.0f;
        r.gamma[c] = own ? o.gamma[c] : 0.0f;
        if (adjust) {
            const Component& x = mComponents[c];
            // The limits are this corrector's own, not the source's, and apply only where the
            // source takes part.
            r.gain[c] = std::clamp(r.gain[c] * src.gain[c], x.gain->getMin(), x.gain->getMax());
            r.lift[c] = std::clamp(r.lift[c] + src.lift[c], x.lift->getMin(), x.lift->getMax());
            r.gamma[c] =
                std::clamp(r.gamma[c] + src.gamma[c], x.gamma->getMin(), x.gamma->getMax());
        }
    }
}
