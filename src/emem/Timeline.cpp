/*
 * Keeps the published cursor, keyframe, duration, pause and snap values in step with the projected
 * keyframes. Cursor moves come in through the active cursor's setters, setTimeCursor or
 * setAllTimeCursors; projections and register commands end in updateStatus, which derives the
 * values again from the edit cursor. That cursor follows the time cursor only while the time
 * cursor is the active one. The rest is console support: timer listings and a menu that steps the
 * timeline by fields.
 */
#include "emem/Timeline.h"

#include <cstdio>
#include <iomanip>
#include <sstream>
#include <string>

#include "api/cpi/ObjMap.h"
#include "emem/EMemConsoleIO.h"
#include "core/FrameMsg.h"
#include "runtime/CplDisplaySwitches.h"
#include "runtime/ReportLine.h"
#include "runtime/SecFrames.h"
#include "runtime/SynchronizationObject.h"

// ------------------------------------------------------------ CActiveCursor

CActiveCursor::CActiveCursor(CMasterTimeline& timeline, unsigned short pid, short d)
    : CActiveCursor(timeline, pid, kCPLWritable, d) {}

// Only binds the timeline reference. The timeline builds this member while it is itself under
// construction, so nothing may be called on it here.
CActiveCursor::CActiveCursor(CMasterTimeline& timeline, unsigned short pid, eCPLWritability w,
                             short d)
    : CParamState(pid, w, d, kKfTimeCursorActive, kKfEditCursorActive, ""), mTimeline(timeline) {}

// Runs after the base class has stored the value, so the test sees the new choice. It does not
// look at the result: a refused set, or one that leaves the time cursor active, still copies the
// time cursor over the edit cursor.
short CActiveCursor::afterSet(short result) {
    if (isTimeCursorActive())
        mTimeline.setCursorTime();
    return result;
}

short CActiveCursor::setAbs(CPISetData& msg) {
    // The base setter is the argument and so finishes before afterSet starts; the other setters
    // rely on the same order.
    return afterSet(CParamState::setAbs(msg));
}
short CActiveCursor::setRel(CPISetData& msg) {
    return afterSet(CParamState::setRel(msg));
}
short CActiveCursor::setDetent(CPISetData& msg) {
    return afterSet(CParamState::setDetent(msg));
}
short CActiveCursor::setToFactoryDefault(CPISetData& msg) {
    return afterSet(CParamState::setToFactoryDefault(msg));
}
short CActiveCursor::setToggle(CPISetData& msg) {
    return afterSet(CParamState::setToggle(msg));
}

CActiveCursor& CActiveCursor::operator=(eKfActiveCursor c) {
    CParamState::operator=(static_cast<short>(c));
    afterSet(0);
    return *this;
}

void CActiveCursor::setToDefault() {
    CParamState::setToDefault();
    afterSet(0);
}

// ---------------------------------------------------------- CMasterTimeline

CMasterTimeline::CMasterTimeline(CFrFeatureMasterEMem* master, CTimelinePortalIF& portal,
                                 CDeviceID did, SuiteIDType suite, ObjMap* map)
    : CProjectedTimeline(master, did, suite, map), mPortal(portal), mpObjMap(map) {
    init(map);
}

CMasterTimeline::CMasterTimeline(CFrFeatureMasterEMem* master, CTimelinePortalIF& portal,
                                 CDeviceID did, CAgent* agent, ObjMap* map)
    : CProjectedTimeline(master, did, agent, map), mPortal(portal), mpObjMap(map) {
    init(map);
}

// With a null map nothing is registered, and the destructor then skips its part too.
void CMasterTimeline::init(ObjMap* map) {
    mClassName = "CMasterTimeline";
    if (!map)
        return;
    const CDeviceID did = getDevice();
    // These nine parameters match the nine numbers in the destructor's list. One added here alone
    // would stay registered after the timeline is gone.
    for (CParam* p : {static_cast<CParam*>(&mEditCursorTime), static_cast<CParam*>(&mActiveCursor),
                      static_cast<CParam*>(&mCursorPosition),
                      static_cast<CParam*>(&mKeyframeDuration),
                      static_cast<CParam*>(&mConstantDuration),
                      static_cast<CParam*>(&mClipboardNotEmpty),
                      static_cast<CParam*>(&mPartialKeyframe),
                      static_cast<CParam*>(&mKfEditEnabled),
                      static_cast<CParam*>(&mSnapKfEditInhibit)})
        map->registerParamRef(did, p, this);
}

CMasterTimeline::~CMasterTimeline() {
    if (!mpObjMap)
        return;
    for (PIDType p : {kPIDEditCursorTime, kPIDActiveCursor, kPIDCursorPosition,
                      kPIDKeyframeDuration, kPIDConstantDuration, kPIDClipboardNotEmpty,
                      kPIDPartialKeyframe, kPIDKfEditEnabled, kPIDSnapKfEditInhibit})
        mpObjMap->unregisterAppObjRef(static_cast<unsigned short>(p), getDevice());
}

void CMasterTimeline::clrChange() {
    mKeyframeDuration.clrChange();
    pauseStateParam().clrChange();
}

// The base class moves the cursor first because setCursorTime reads it back. While the edit cursor
// is active the published values stay as they are.
void CMasterTimeline::setTimeCursor(CEMemSnapTime t) {
    CProjectedTimeline::setTimeCursor(t);
    if (isTimeCursorActive())
        setCursorTime();
}

// Stores the edit cursor before the lookups, which all read it. Keyframe duration and snap inhibit
// are not refreshed here; that takes updateStatus.
void CMasterTimeline::setCursorTime() {
    mEditCursorTime = getTimeCursor().getTime();
    updateKeyframeNumber();
    mCursorPosition = static_cast<short>(projected().getStatus(getEditCursor()));
    updatePause();
}

// Calls the base version rather than this class's override, so keyframe number, position and pause
// are left stale until the caller runs updateStatus, as refresh and the debug step do.
void CMasterTimeline::setAllTimeCursors(CEMemSnapTime t, bool interpolate) {
    CProjectedTimeline::setTimeCursor(t);
    if (isTimeCursorActive())
        mEditCursorTime = t.getTime();
    mPortal.setAllTimeCursors(t, interpolate);
}

// The flag is only ever raised, so the caller must start it at false. Both limits are allowed
// values: with the defaults 100000 passes untouched, while 100000.5 becomes 100000 and raises the
// flag.
float CMasterTimeline::constrain(float v, bool& constrained, float min, float max) {
    if (v < min) {
        constrained = true;
        return min;
    }
    if (v > max) {
        constrained = true;
        return max;
    }
    return v;
}

void CMasterTimeline::updateKeyframeNumber() {
    long n = 0;
    const long found = projected().lookup(getEditCursor(), n);
    // 0 stands for no keyframe at the cursor.
    currentKeyframeParam() = static_cast<unsigned short>(found == 0 ? n : 0);
}

void CMasterTimeline::updateKeyframeDuration(short position) {
    float d = 1.0f;
    switch (position) {
    case kAtFirstKf:
    case kBetweenKfs:
    case kAtMiddleKf: {
        CKeyframe *before = nullptr, *after = nullptr;
        projected().lookup(getEditCursor(), before, after);
        if (before && after)
            d = after->getTime().getTime() - before->getTime().getTime();
        break;
    }
    case kAtOnlyKf:
    case kAtLastKf:
    case kAfterLastKf:
        d = projected().getKfDuration();
        break;
    default:
        break;
    }
    mKeyframeDuration.setValWithNoModAll(d);
}

void CMasterTimeline::updatePause() {
    CKeyframe* k = nullptr;
    const bool found = projected().lookup(getEditCursor(), k) == 0 && k;
    pauseStateParam().setValWithNoModAll(found ? static_cast<short>(k->getPauseState()) : 0);
}

void CMasterTimeline::updateSnapEditInhibit() {
    CKeyframe* k = nullptr;
    const bool found = projected().lookup(getEditCursor(), k) == 0 && k;
    // The times must be exactly equal: a keyframe the lookup finds at a slightly different time
    // does not inhibit editing.
    const bool inhibit =
        found && k->getTime().getTime() == mEditCursorTime.getVal() && k->isSnapActive();
    mSnapKfEditInhibit = CBoolean(inhibit);
}

// The cursor position is stored before the duration is worked out, because the duration depends on
// it.
void CMasterTimeline::updateStatus() {
    updateKeyframeNumber();
    mCursorPosition = static_cast<short>(projected().getStatus(getEditCursor()));
    updateKeyframeDuration(mCursorPosition.getVal());
    updatePause();
    updateSnapEditInhibit();
}

// Returns the earlier setting so that a caller can put it back. A refresh asked for while
// inhibited is dropped, not held for later.
bool CMasterTimeline::inhibitRefresh(bool on) {
    const bool was = mRefreshInhibit;
    mRefreshInhibit = on;
    return was;
}

void CMasterTimeline::refresh(bool registerChanged, bool resetCursors) {
    if (mRefreshInhibit)
        return;
    if (registerChanged && resetCursors) {
        // Set directly because setAllTimeCursors leaves the edit cursor alone while it is the
        // active one.
        mEditCursorTime = 0.0f;
        setAllTimeCursors(CEMemSnapTime(0.0f), false);
    }
    updateStatus();
    // Comes after updateStatus, so the duration stored there cannot leave the change latch set.
    if (registerChanged)
        mKeyframeDuration.clrChange();
}

void CMasterTimeline::projectTimeline(const CLevelTimeline& level) {
    projected().merge(const_cast<CLevelTimeline&>(level).getProjections(), false,
                      CKfTreeNode::kKfTypeNone);
}

// The status update goes last, since it looks keyframes up in the projection that the inherited
// step completes.
void CMasterTimeline::postProjection(bool clipboardEmpty) {
    mClipboardNotEmpty = CBoolean(!clipboardEmpty);
    CProjectedTimeline::postProjection();
    updateStatus();
}

// Asks at the time cursor, whereas the published pause state follows the edit cursor.
bool CMasterTimeline::isPauseOnKf() const {
    CKeyframe* k = nullptr;
    return projected().lookup(getTimeCursor(), k) == 0 && k && k->isPauseOn();
}

void CMasterTimeline::addMarkedItemToList(CEMemSnapTime t,
                                          std::map<float, CKfPendingKf*>& pending) const {
    CKeyframe *before = nullptr, *after = nullptr;
    projected().lookup(t, before, after);
    if (!after)
        return;
    const float key = t.getTime();
    if (pending.count(key) != 0)
        return;  // the clipboard operation owns what is already there
    // The new object passes to whoever holds the map; the timeline keeps no pointer to it.
    pending[key] = new CKfPendingKf(key, after->getTime().getTime());
}

eIOCReturnType CMasterTimeline::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
    case kIOCOpTypeOpActionCustom:
    case kIOCOpTypeIOCReadySet:
        return kIOCFail;
    case kIOCOpTypeRegisterSelf:
        return CFeatureBase::registerSelf(msg);
    default:
        reportLine(kReportError, "ERROR: %s::processMsg() called with un-supported optype.\n",
                   getClassName().c_str());
        return kIOCOpTypeNotSupported;
    }
}

void CMasterTimeline::printErrors(const char* text) {
    // Printed through a format of its own, so percent signs in the text come out as they are.
    if (gEMemMessages && text)
        std::printf("%s", text);
}

// CSecFrames turns fields into seconds: at 60 fields a second, 10 fields are about 0.167 s. A
// target beyond the limits is reported but still moves the cursors, to the limit itself.
bool CMasterTimeline::DEBUG_takeTimelineStep(bool forward, uint32_t fields) {
    CSecFrames step;
    step.setDurationInFields(static_cast<long>(fields));
    const float delta = step.getDurationInSeconds();
    const float target = getTimeCursor().getTime() + (forward ? delta : -delta);
    bool clamped = false;
    const float t = constrain(target, clamped);
    // Shows whole seconds in hexadecimal: a target of 100000.5 prints as 186a0.
    if (clamped)
        std::printf("Constrained argument for Go To Time Relative, time = %lx!\n",
                    static_cast<unsigned long>(static_cast<long>(target)));
    setAllTimeCursors(CEMemSnapTime(t), true);
    updateStatus();
    return true;
}

// ---- Console

namespace {

using emem_console::say;

}  // namespace

void CMasterTimeline::displayLastInsertKfTiming(CMenuCallbacks* menu) {
    CStampedTimer* t = mInsertKfTimers;
    // The total decides for the whole listing: without it no phase is shown, even a valid one.
    if (!t[kInsertTotal].isValid()) {
        say(menu, "No Timer Data\n");
        return;
    }
    std::ostringstream text;
    text << std::fixed << std::setprecision(3);
    for (eInsertKfTimer i : {kInsertLevels, kInsertSublevels, kInsertLevelsPost,
                             kInsertUpdateStatus})
        if (t[i].isValid())
            text << "       " << t[i] << "\n";
    if (t[kInsertLearn].isValid())
        text << "     " << t[kInsertLearn] << "\n";
    text << "  " << t[kInsertTotal] << "\n";
    say(menu, text.str());
}

void CMasterTimeline::displayLastClipboardfTiming(CMenuCallbacks* menu) {
    // Indexed by the clipboard timer enum, so a new timer needs a label here; its entry would
    // otherwise be a null pointer.
    static const char* const labels[kClipboardTimers] = {"  1", "  2", "  3", "  4", "  5", "  6",
                                                         "  7", "  8", "  9", "  A", "  B"};
    std::ostringstream text;
    text << std::fixed << std::setprecision(3) << "ClipboardTimers ";
    // Only adds to the heading; valid phases are still listed below it, unlike in the insert
    // listing.
    if (!mClipboardTimers[kClipboardTotal].isValid())
        text << "No Timer Data";
    text << "\n";
    for (int i = 0; i < kClipboardTimers; ++i)
        if (mClipboardTimers[i].isValid())
            text << labels[i] << " " << mClipboardTimers[i] << "\n";
    say(menu, text.str());
}

// Loops until an empty reply or x; a null menu returns at once. Only the first character of a
// reply counts, and case matters for b and f, where capitals step 10 fields.
bool CMasterTimeline::featureTests(CMenuCallbacks* menu) {
    if (!menu)
        return true;
    for (;;) {
        say(menu, "\nEMem Timeline Tests \n");
        CFeatureBase::featureInfo(menu);
        std::string text = " \n";
        text += " [1] InsertKf Timing     [2] Step From Panel:";
        text += mDebugStep ? " On" : " Off";
        text += "\n [3] Toggle Panel StepSize: ";
        text += mFieldsPerStep == 1 ? " 1 to 10\n" : " 10 to 1\n";
        text += " [b] Back 1 field     [f] Forward 1 field\n";
        text += " [B] Back 10 fields   [F] Foward 10 fields \n";
        text += " [4] Debug Timers\n";
        text += " [x] Exit\n";
        say(menu, text);
        const std::string reply = emem_console::askText(menu, "Select Test", 3);
        if (reply.empty())
            return true;
        // Takes the lock for one step at a time, so it is not held while the menu waits for a
        // reply.
        const auto step = [&](bool forward, uint32_t fields) {
            if (mpConsoleLock) {
                CSyncLock hold(*mpConsoleLock);
                DEBUG_takeTimelineStep(forward, fields);
            } else {
                DEBUG_takeTimelineStep(forward, fields);
            }
        };
        switch (reply[0]) {
            case '1':
                say(menu, "\n Keyframes:" + std::to_string(getNumberOfKeyframes()) + "\n");
                displayLastInsertKfTiming(menu);
                break;
            case '2':
                mDebugStep = !mDebugStep;
                break;
            case '3':
                // Any size other than 1 goes back to 1. The menu's own steps pass fixed counts and
                // do not use this value.
                mFieldsPerStep = mFieldsPerStep == 1 ? 10 : 1;
                break;
            case '4':
                displayLastProjectedTimelineTiming(menu);
                break;
            case 'b':
                step(false, 1);
                break;
            case 'f':
                step(true, 1);
                break;
            case 'B':
                step(false, 10);
                break;
            case 'F':
                step(true, 10);
                break;
            case 'x':
            case 'X':
                return true;
            default:
                break;
        }
    }
}
