/*
 * Keeps one merged list of projected keyframes and derives the panel parameters from it: count,
 * duration, first edit position and current number. preProjection() empties the list and lowers
 * mReady, the projectTimeline() overloads merge nodes without touching the derived values, and
 * postProjection() renumbers the list, refreshes those values and raises mReady again. List
 * lookups report a hit as 0, and the getters here turn a miss into 0 or false.
 */
#include "emem/ProjectedTimeline.h"

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <sstream>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "emem/EMemPortal.h"
#include "emem/KeyframeTimeline.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "runtime/DeltaTime.h"
#include "runtime/menutree.h"

// One value shared by all timelines; it prints as -1 until something assigns it.
float CProjectedTimeline::mDebugSetDurationArg = -1.0f;

namespace {

unsigned short pid(PIDType p) {
    return static_cast<unsigned short>(p);
}

// Portal and level of a timeline from the kind of its device.
void portalOf(const CDeviceID& did, unsigned long& portal, int& level) {
    // Both outputs get their fallback first, so an unlisted device kind keeps them, and the master
    // and kDIDME cases, which set only a portal, still return kNoLevel.
    level = CEMemPortal::kNoLevel;
    portal = CEMemPortal::kNoPortal;
    switch (did.decodeType()) {
        case kDIDEMemLevels: {
            eEMemLevel sub;
            eEMemLevels l;
            did.decode(sub, l);
            level = static_cast<int>(l);
            portal = CEMemPortal::EMemLeveltoPortalID(l);
            break;
        }
        case kDIDMasterEMemLevel:
            portal = CEMemPortal::kMasterPortal;
            break;
        case kDIDME: {
            eLogicalMEId me;
            eEMemLevel l;
            eFieldPresent f;
            eMEPartitionType p;
            did.decode(me, l, f, p);
            portal = CEMemPortal::MEtoPortalID(me);
            break;
        }
        default:
            break;
    }
}

}  // namespace

CProjectedTimeline::CProjectedTimeline(CFrFeatureMasterEMem* master, CDeviceID did,
                                       SuiteIDType suite, ObjMap* map)
    : CFeatureBase(did, suite, static_cast<CtrlSurfaceIndex>(0)), mpMasterEMem(master), mpMap(map) {
    init(map);
}

CProjectedTimeline::CProjectedTimeline(CFrFeatureMasterEMem* master, CDeviceID did, CAgent*,
                                       ObjMap* map)
    : CFeatureBase(did), mpMasterEMem(master), mpMap(map) {
    init(map);
}

void CProjectedTimeline::init(ObjMap* map) {
    mClassName = "CProjectedTimeline";
    // mPortalID and mLevel have no initializer of their own and get their first value here.
    portalOf(getDevice(), mPortalID, mLevel);
    mpProjected.reset(new CKfProjected(kLIDProjectedKFData, 1, getDevice(), nullptr, map));
    // Without a map the parameters still hold values but are not registered, and the destructor
    // skips the matching step.
    if (!map)
        return;
    const CDeviceID did = getDevice();
    for (CParam* p :
         {static_cast<CParam*>(&mTimeCursor), static_cast<CParam*>(&mCurrentKeyframe),
          static_cast<CParam*>(&mPauseState), static_cast<CParam*>(&mEffectDuration),
          static_cast<CParam*>(&mKeyframeCount), static_cast<CParam*>(&mFirstEditKeyframe)})
        map->registerParamRef(did, p, this);
}

CProjectedTimeline::~CProjectedTimeline() {
    if (mpMap) {
        // These ids have to mirror the parameters registered in init(); one left out could leave
        // the map referring to a destroyed timeline.
        for (PIDType p : {kPIDTimeCursorTime, kPIDCurrentKeyframe, kPIDKfPauseState,
                          kPIDCurrentEffectDuration, kPIDKeyframeCount, kPIDFirstEditKeyframe})
            mpMap->unregisterAppObjRef(pid(p), getDevice());
    }
    // Released while the other members are still alive; by member order alone it would go after
    // the parameters declared below it.
    mpProjected.reset();
}

// Moves the cursor alone: mCurrentKeyframe keeps its old number until updateKfNumber() runs.
void CProjectedTimeline::setTimeCursor(CEMemSnapTime t) {
    mTimeCursor = t.getTime();
}

CEMemSnapTime CProjectedTimeline::getActiveCursorTime() const {
    // The portal's edit cursor takes over only while a portal is set and its time cursor is
    // inactive.
    if (!mpPortal || mpPortal->isTimeCursorActive())
        return getTimeCursor();
    return CEMemSnapTime(mpPortal->getEditCursor());
}

void CProjectedTimeline::setRunInputsMark(CParamChangeMark* mark) {
    mpRunInputsMark = mark;
    // The last keyframe position is a plain member, not a parameter, so setLastKfPosition() has to
    // mark its changes itself.
    mTimeCursor.setChangeMark(mark);
    mEffectDuration.setChangeMark(mark);
}

void CProjectedTimeline::setLastKfPosition(CEMemSnapTime t) {
    // Comparing bit patterns makes 0.0f to -0.0f count as a move, while the same NaN stored twice
    // does not.
    const bool moved = std::bit_cast<uint32_t>(t.getTime()) !=
                       std::bit_cast<uint32_t>(mLastKfPosition.getTime());
    mLastKfPosition = t;
    if (moved && mpRunInputsMark)
        mpRunInputsMark->mark();
}

long CProjectedTimeline::getKfNumber() const {
    long n = 0;
    return mpProjected->lookup(mTimeCursor.getVal(), n) == 0 ? n : 0;
}

void CProjectedTimeline::updateKfNumber() {
    mCurrentKeyframe = static_cast<unsigned short>(getKfNumber());
}

float CProjectedTimeline::getPositionOfKeyframe(CEMemSnapTime t) const {
    CKeyframe* k = nullptr;
    // A miss and a keyframe at time 0 both give 0.0f, so the result alone can't tell them apart.
    return mpProjected->lookup(t, k) == 0 ? k->getTime().getTime() : 0.0f;
}

float CProjectedTimeline::getPositionOfKeyframe(long n) const {
    CEMemSnapTime t;
    return mpProjected->lookup(n, t) == 0 ? t.getTime() : 0.0f;
}

float CProjectedTimeline::getNextKeyframeTime() const {
    CKeyframe *before = nullptr, *after = nullptr;
    // With keyframes at 2 and 5, a cursor at 1 has no keyframe before it, so the first one is
    // fetched and 2 is returned. If no next keyframe is found the result is 0.0f.
    mpProjected->lookup(mTimeCursor.getVal(), before, after);
    if (!before) {
        // Before the first keyframe the next one is the first.
        long n = 0;
        mpProjected->getFirstKf(after, n);
    }
    return after ? after->getTime().getTime() : 0.0f;
}

float CProjectedTimeline::getPrevKeyframeTime() const {
    CKeyframe* k = nullptr;
    return mpProjected->lookup(mTimeCursor.getVal(), k) == 0 ? k->getTime().getTime() : 0.0f;
}

void CProjectedTimeline::preProjection() {
    // Lowered before the list is emptied, so isReady() is false for as long as the derived values
    // are incomplete. The cursor and the pause state are kept across a projection.
    mReady = false;
    mpProjected->deleteAll();
    mEffectDuration = 0.0f;
    mKeyframeCount = 0;
    mFirstEditKeyframe = 0.0f;
    mCurrentKeyframe = 0;
    setLastKfPosition(CEMemSnapTime(0.0f));
}

void CProjectedTimeline::postProjection() {
    // Renumbering comes first because updateKfNumber() below reads its number from this list.
    mKeyframeCount = static_cast<unsigned short>(mpProjected->regenKfNumbers());
    mFirstEditKeyframe = mpProjected->getFirstEditKf().getTime();
    CKeyframe* last = nullptr;
    long n = 0;
    // The duration is the time of the last keyframe: keyframes at 1, 4 and 6 give 6, and an empty
    // projection gives 0.
    mEffectDuration = mpProjected->getLastKf(last, n) == 0 ? last->getTime().getTime() : 0.0f;
    setLastKfPosition(CEMemSnapTime(mEffectDuration.getVal()));
    updateKfNumber();
    mReady = true;
}

CStampedTimer& CProjectedTimeline::timer(int i) {
    static CStampedTimer timers[kTimers];
    // The slots are shared by all timelines, and an index out of range falls back to slot 0, so
    // timer(10) and timer(-1) both return the first timer.
    return timers[(i >= 0 && i < kTimers) ? i : 0];
}

void CProjectedTimeline::displayLastProjectedTimelineTiming(CMenuCallbacks* menu) const {
    static const char* const labels[kTimers] = {"  1", "  2", "  3", "  4", "  5",
                                                "  6", "  7", "  8", "  9", "  A"};
    std::ostringstream out;
    out << "Projected TimeLine Timers:\n";
    for (int i = 0; i < kTimers; ++i)
        if (timer(i).isValid())
            out << labels[i] << " " << timer(i) << "\n";
    out << "Last Set Duration Arg:" << mDebugSetDurationArg << "\n";
    if (menu)
        menu->writeString(out.str().c_str());
    else
        std::printf("%s", out.str().c_str());
}

// ------------------------------------------------------------ CLevelTimeline

eIOCReturnType CLevelTimeline::processMsg(CFrameMsg& msg) {
    // No operation is handled here: a ready-set is refused as a failure, the rest as unsupported.
    return msg.getOperationType() == kIOCOpTypeIOCReadySet ? kIOCFail : kIOCOpTypeNotSupported;
}

void CLevelTimeline::projectTimeline(bool delegated, const CKeyframeTimeline& t) {
    // Count, duration and numbers are stale after a merge until postProjection() runs.
    projected().merge(t.getProjections(), false,
                      delegated ? CKfTreeNode::kKfTypeDelegated : CKfTreeNode::kKfTypeLevel);
}

void CLevelTimeline::projectTimeline(const CLevelTimeline& other) {
    // Takes what the other level holds at this moment, so that level has to be projected first.
    projected().merge(other.projected(), false, CKfTreeNode::kKfTypeNone);
}

bool CLevelTimeline::isPauseOnKf() const {
    CKeyframe* k = nullptr;
    // The hit test must stay on the left: k is still null after a miss.
    return projected().lookup(getTimeCursor(), k) == 0 && k->isPauseOn();
}

void EVENT_DEBUG_STR(bool flag, const char* text) {
    if (flag && text)
        std::printf("%s", text);
}

void EVENT_DEBUG_PRINT_EFFDISS_MOD(bool flag, bool fromPanel, bool present, bool enabled,
                                   float rate) {
    if (!flag)
        return;
    std::ostringstream out;
    out << "From " << (fromPanel ? "CP" : "Menu") << " EffDis is ";
    if (present)
        out << "present " << (enabled ? "On" : "Off") << ", Rate:" << rate;
    else
        out << "not pres";
    std::printf("%s\n", out.str().c_str());
}
