/*
 * Keeps the keyframe lists of a sublevel's registers and works out from the shown one what each
 * field interpolates between. An edit changes a register's list, then the sublevel's pages, then
 * renumbers the keyframes, and last fills the learn sub-operation with the neighbours and slope
 * factors found by number, so the renumbering has to come before that look-up. Edits that are not
 * disk loads go through mPublished, which stands for the list of the shown register. On the
 * playing side calcInterpParams searches the shown tree and keeps the found segment in mKept,
 * which keptSegment hands on while it still matches the search hint.
 */
#include "emem/KeyframeTimeline.h"

#include <cstdio>
#include <sstream>

#include "core/FrameMsg.h"
#include "emem/EMemSublevel.h"
#include "emem/KfClipboard.h"
#include "emem/MemoryCheck.h"
#include "runtime/DeltaTime.h"
#include "runtime/Prefetch.h"
#include "runtime/PelagorReportFacility.h"
#include "runtime/ReportLine.h"
#include "runtime/SecFrames.h"
#include "runtime/menutree.h"

namespace {

// One debug timer around one step of an edit.
class Step {
public:
    // The timer runs for the life of the object, so an early return out of an edit still stops it.
    Step(int i, const char* label) : mTimer(CKeyframeTimeline::timer(i)) { mTimer.start(label); }
    ~Step() { mTimer.stop(true); }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

private:
    CStampedTimer& mTimer;
};

// True only when the time stands on a keyframe; before, between, after and an empty list all give
// false.
bool onKeyframe(eKfStatus s) {
    return s == kAtFirstKf || s == kAtMiddleKf || s == kAtOnlyKf || s == kAtLastKf;
}

// A keyframe already stands in t's field: the tree keeps one per field.
bool fieldTaken(const CKeyframes& l, CEMemSnapTime t) {
    return onKeyframe(l.getStatus(t.getTime()));
}

const char* const kTimerLabels[] = {"  1", "  2", "  3", "  4", "  5", "  6",
                                    "  7", "  8", "  9", "  A", "  B"};
const char* const kTimer2Labels[] = {"  11", "  12", "  13", "  14", "  15", "  16",
                                     "  17", "  18", "  19", "  1A", "  1B"};

// Prints only the timers that report themselves valid, each after the label of the same index, so
// a label table needs kTimers entries. Without a menu the text goes to standard output.
void display(CMenuCallbacks* menu, CStampedTimer& (*timer)(int), const char* const* labels) {
    std::ostringstream out;
    out << "CKeyframeTimeline:\n";
    for (int i = 0; i < CKeyframeTimeline::kTimers; ++i) {
        CStampedTimer& t = timer(i);
        if (t.isValid())
            out << labels[i] << " " << t << "\n";
    }
    if (menu)
        menu->writeString(out.str().c_str());
    else
        std::printf("%s", out.str().c_str());
}

}  // namespace

CKeyframeTimeline::CKeyframeTimeline(CEMemSublevel& sublevel, CDeviceID did, CAgent* agent,
                                     ObjMap* map)
    : CFeatureBase(did),
      mPublished(did, agent, map),
      mpLists(new std::unique_ptr<CKeyframes>[kRegisterLists]),
      mSublevel(sublevel),
      mpMap(map) {
    mClassName = "CKeyframeTimeline";
    // Done in the body because mPublished is declared before mpLists: in its own initialiser the
    // array that list() reads would not exist yet. It also makes register 0's list, so mPublished
    // has a list to show from the start.
    mPublished = &list(CEMemRegisterID(0));
}

CKeyframeTimeline::~CKeyframeTimeline() = default;

// Only self-registration does any work here. A custom action fails without a message, while any
// other type is reported and answered as not supported.
eIOCReturnType CKeyframeTimeline::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeRegisterSelf:
            return registerSelf(msg);
        case kIOCOpTypeOpActionCustom:
            return kIOCFail;
        default:
            reportLine(kReportError, "ERROR: %s::processMsg() called with un-supported optype.\n",
                       mClassName.c_str());
            return kIOCOpTypeNotSupported;
    }
}

// The form for callers that may change the list: a slot's list is made on the first request, so
// even a look through this form creates it. The reference stays good afterwards, since the slot's
// pointer is not replaced.
CKeyframes& CKeyframeTimeline::list(const CEMemRegisterID& r) {
    if (r.getRegister() < kRegisterLists) {
        std::unique_ptr<CKeyframes>& l = mpLists[r.getRegister()];
        if (!l)
            l = std::make_unique<CKeyframes>();
        return *l;
    }
    // Registers without a slot share this one list, so whatever an earlier caller put in it is
    // emptied before it is handed out again.
    mNoList.deleteAll();
    return mNoList;
}

// The reading form makes nothing: a slot whose list was never made reads as the empty mUnmade.
const CKeyframes& CKeyframeTimeline::list(const CEMemRegisterID& r) const {
    if (r.getRegister() >= kRegisterLists)
        return mNoList;
    const CKeyframes* l = mpLists[r.getRegister()].get();
    return l ? *l : mUnmade;
}

// The edits divide a time by this value to get the unscaled one, so a scaler of 0 must not come
// out of here.
float CKeyframeTimeline::getScaler() const {
    const float s = mSublevel.getForcedDurationScaler();
    return s == 0.0f ? 1.0f : s;
}

// The cast gives null for a null keyframe as well as for one that is not a CRealKeyframe, so
// callers can test both cases with one check. The pointer leads into the keyframe itself and is
// good only as long as the keyframe is.
CKfCellID* CKeyframeTimeline::cellOf(CKeyframe* k) {
    CRealKeyframe* real = dynamic_cast<CRealKeyframe*>(k);
    return real ? &real->getCellID() : nullptr;
}

// Translates the status of a time as read before a keyframe is put there: before the first it
// becomes the first, after the last the last, and in an empty list the only one. Everything else
// counts as middle.
CKfLearnSubOp::eKfPosition CKeyframeTimeline::positionOf(eKfStatus s) {
    switch (s) {
        case kBeforeFirstKf:
            return CKfLearnSubOp::kKfPositionFirst;
        case kAfterLastKf:
            return CKfLearnSubOp::kKfPositionLast;
        case kNoKfs:
            return CKfLearnSubOp::kKfPositionOnly;
        default:
            return CKfLearnSubOp::kKfPositionMiddle;
    }
}

// The list has one duration of its own, which matters only past its last keyframe, so d is stored
// only when t is at or after that one. A d of 0 means none was given, and an empty list (kNoKfs)
// stores nothing.
void CKeyframeTimeline::saveKfDuration(CKeyframes& l, CEMemSnapTime t, float d) {
    if (d == 0.0f)
        return;
    const eKfStatus s = l.getStatus(t);
    if (s == kAtOnlyKf || s == kAtLastKf || s == kAfterLastKf)
        l.setKfDuration(d);
}

// Adds a keyframe at t, first shifting the later ones by moveBy to make room. The steps depend on
// their order: undo copy, move, number, list, page, renumbering, neighbours. A refusal after the
// move shifts the keyframes back before returning -1.
long CKeyframeTimeline::addKf(CKfLearnSubOp& op, CEMemSnapTime t, eKfPauseState pause, float moveBy,
                              float kfDuration) {
    Step total(0, "1 addKf Total");
    const CEMemRegisterID reg = op.getCurrentReg().getRegister();
    // A register without keyframes (or without a slot) has no pages to count.
    if (!reg.isEMemRegister())
        return -1;
    // With 127 pages the add goes on, with 128 it is refused. The limit also keeps the keyframe
    // numbers within the uint8_t they are cast to below.
    if (mSublevel.getNumberOfPages(reg) >= kMaxKfsPerRegister)
        return -1;
    CKeyframes& l = list(reg);
    // Read before the add, since afterwards the list is no longer empty; the end of the method
    // needs the earlier answer.
    const bool wasEmpty = l.isEmpty();
    const float s = getScaler();
    CRealKeyframe* kf;
    {
        Step step(1, "  2 create new KF");
        // The copy is taken before the move and the add, so the undo register holds the keyframes
        // as they stood before this edit.
        if (op.isUndoNeeded())
            list(CEMemRegisterID::mUndoReg) = l;
        CKfCellID cell(reg);
        op.setCurrentReg(cell);
        // The keyframe takes its unscaled time and the scaler: t = 6 with a scaler of 2 is passed
        // as 3 and 2. A mixed pause is looked up in the shown list at t, which has to happen
        // before the move shifts what stands there.
        kf = new CRealKeyframe(CEMemSnapTime(t.getTime() / s), s, cell, calcPauseState(t, pause));
    }
    // The shifted keyframes now start at t + moveBy, so the way back starts there too. With t = 4
    // and moveBy = 2, a keyframe from 5 stands at 7; moving everything from 6 on by -2 returns it
    // to 5.
    auto undoMove = [&] {
        if (moveBy > 0.0f)
            l.moveKeyframes(t + moveBy, -moveBy, s);
    };
    {
        Step step(2, " 3 move KFs");
        // The move comes before the new keyframe joins the list, or it would be shifted along with
        // the rest.
        if (moveBy > 0.0f)
            l.moveKeyframes(t, moveBy, s);
    }
    {
        Step step(3, " 4 setKfNumber");
        // The position is read after the move and before the add, when the status of t still
        // describes the gap the new keyframe will fill.
        op.setKfPosition(positionOf(l.getStatus(t)));
        CKeyframe* before = nullptr;
        long n = 0;
        if (l.lookup(t, before, n) != 0) {
            kf->getCellID().setKfNumber(0);
        } else if (fieldTaken(l, t)) {
            std::printf("Attempted to add a keyframe where one already exists!\n");
            undoMove();
            // The list has not taken the keyframe yet, so it must be freed here; the same holds
            // when addKeyframe refuses it.
            kf->freeKfMemory();
            return -1;
        } else {
            kf->getCellID().setKfNumber(static_cast<uint8_t>(n));
        }
    }
    {
        Step step(4, " 5 addKeyframe");
        saveKfDuration(l, t, kfDuration);
        if (!l.addKeyframe(*kf, true)) {
            undoMove();
            kf->freeKfMemory();
            return -1;
        }
    }
    {
        Step step(5, "  6 addPage");
        if (mSublevel.addPage(kf->getCellID()) != 0) {
            // The list holds the keyframe by now, so it is taken out through the list. That comes
            // before the move back, because a keyframe that stood at t returns to that very place.
            l.deleteKeyframe(kf->getTime(), true);
            undoMove();
            return -1;
        }
    }
    // A disk load fills registers without changing which one is shown, so only the list itself is
    // renumbered. Any other add makes this register the shown one and renumbers through
    // mPublished.
    if (op.isDiskLoadOperation()) {
        Step step(8, " 9 regen DiskLoad");
        l.regenKfNumbers();
    } else {
        Step step(7, " 8 regen !DiskLoad");
        mPublished = &l;
        mPublished.regenKfNumbers();
    }
    Step step(10, " A getDerivKfs");
    op.setDerivRecalc(true);
    // Runs after the renumbering because it finds the neighbours by number. It also replaces the
    // op's current cell, set above without a number, by the keyframe's final one.
    getDerivKfs(t.getTime(), op);
    if (wasEmpty)
        op.setNoLoadHeader(true);
    return 0;
}

// Changes the keyframe standing at t or, when there is none, learns a new one there. Either way
// the following keyframe may first be moved so that the gap after t becomes kfDuration long.
long CKeyframeTimeline::modifyKf(CKfLearnSubOp& op, CEMemSnapTime t, eKfPauseState pause, bool,
                                 bool modifyKfDuration, float kfDuration) {
    Step total(0, "1 ModKF Total");
    const CEMemRegisterID reg = op.getCurrentReg().getRegister();
    if (!reg.isEMemRegister())
        return -1;
    CKeyframes& l = list(reg);
    const bool diskLoad = op.isDiskLoadOperation();
    if (!diskLoad)
        mPublished = &l;
    saveKfDuration(l, t, kfDuration);
    const float s = getScaler();

    CKeyframe* k = nullptr;
    long kn = 0;
    l.getLastSnapKf(t, k, kn);
    CKeyframe* next = nullptr;
    // Keyframe numbers start at 1, so when no keyframe precedes t the next one is number 1. Past
    // the last keyframe the look-up leaves next null and nothing is moved.
    l.lookup(k ? kn + 1 : 1L, next);
    const float d = op.getModifyAllDuration();
    {
        Step step(1, " 2 MoveKfs, New KF Dur");
        if (d == 0.0f && modifyKfDuration && next &&
            CEMemSnapTime(next->getTime() - t) != CEMemSnapTime(kfDuration)) {
            const CEMemSnapTime nextTime = next->getTime();
            // Moves the next keyframe and those after it by the difference. With t = 2, the next
            // at 5 and a kfDuration of 4, the shift is 4 - 3 = 1 and the next lands on 6. A
            // modify-all duration skips this, as it sets all gaps itself below.
            l.moveKeyframes(nextTime, kfDuration - (nextTime - t), s);
        }
    }
    if (k && k->getTime() == t) {
        Step sub(2, " 3 Mod KF Subtotal");
        op.setOp(CKfLearnSubOp::kSubOpModify);
        if (d > 0.0f) {
            l.setAllKfDurations(d, s);
            l.setKfDuration(d);
            // Giving all keyframes a new duration can move k, so t is read again; the pause and
            // position steps below would otherwise look at its old time.
            t = k->getTime();
        }
        {
            Step step(3, " 4 updatePause");
            // Mixed means the keyframes differ, so their pauses are left as they are. With a
            // definite on or off calcPauseState does not look at the list.
            if (pause != kKfPauseMixed) {
                const bool on = calcPauseState(t, pause);
                if (op.isModAll())
                    l.setPause(on);
                else
                    l.updatePauseInSnapSegment(t, on);
            }
        }
        {
            Step step(4, " 5 setKfPosition");
            // During a disk load mPublished may be showing another register, so it is not told of
            // a change.
            if (!diskLoad)
                mPublished.forceListChange();
            op.setCurrentReg(*cellOf(k));
            op.setKfPosition(positionOf(l.getStatus(t)));
        }
        Step step(5, " 6 Deriv Recalc");
        // A change to all keyframes needs all their derivatives again, so the op gets the whole
        // list, cleared first of what it held before. Otherwise the keyframe and its two
        // neighbours on each side are enough.
        if (op.isModAll()) {
            op.setDerivRecalcAll(true);
            op.getList().clear();
            l.getKfList(op.getList());
        } else {
            op.setDerivRecalc(true);
            getDerivKfs(k->getTime().getTime(), op);
        }
        return 0;
    }

    Step sub(6, " 7 New KF Subtotal");
    // Checked only on this branch: changing an existing keyframe adds no page, so a full register
    // can still be modified.
    if (mSublevel.getNumberOfPages(reg) >= kMaxKfsPerRegister)
        return -1;
    op.setOp(CKfLearnSubOp::kSubOpLearn);
    CKfCellID cell(reg);
    op.setCurrentReg(cell);
    CRealKeyframe* kf;
    {
        Step step(7, " 8 New KF");
        kf = new CRealKeyframe(CEMemSnapTime(t.getTime() / s), s, cell, calcPauseState(t, pause));
    }
    {
        Step step(8, " 9 setKfNumber");
        op.setKfPosition(positionOf(l.getStatus(t)));
        CKeyframe* before = nullptr;
        long n = 0;
        kf->getCellID().setKfNumber(l.lookup(t, before, n) == 0 ? static_cast<uint8_t>(n) : 0);
        // Another keyframe in t's field: the tree keeps one per field.
        if (fieldTaken(l, t) || !l.addKeyframe(*kf, true)) {
            std::printf("Attempted to add a keyframe where one already exists!\n");
            kf->freeKfMemory();
            return -1;
        }
    }
    {
        Step step(9, " A addPage");
        if (mSublevel.addPage(kf->getCellID()) != 0) {
            // Without a page the keyframe must not stay in the list, or the two would no longer
            // match one to one.
            l.deleteKeyframe(kf->getTime(), true);
            return -1;
        }
    }
    Step step(10, " B regen");
    if (diskLoad)
        l.regenKfNumbers();
    else
        mPublished.regenKfNumbers();
    op.setDerivRecalc(true);
    getDerivKfs(t.getTime(), op);
    return 0;
}

// Works on the shown register. It deletes what stands at t, optionally closes the gap, and then
// describes to the op what is left around t.
void CKeyframeTimeline::deleteKf(CKfLearnSubOp& op, CEMemSnapTime t, float closeBy) {
    for (;;) {
        const eKfStatus s = mPublished.getStatus(t);
        // An empty list ends the edit at once, with the op left as it came in.
        if (s == kNoKfs)
            return;
        if (!onKeyframe(s))
            break;
        // The keyframe at t itself: a field look-up may find another in
        // t's field, which the delete then leaves, and this loop would
        // never end.
        CKeyframe* k = nullptr;
        if (mPublished.lookupExact(t, k) != 0 || !cellOf(k)) {
            if (gpReportFacility)
                gpReportFacility->report(kReportWarning,
                                         "Attempt to Delete Keyframe that does not exist");
            return;
        }
        // The cell and time are copied out first, because k must not be read once its keyframe is
        // deleted. The check after the delete compares only the pointer.
        const CKfCellID cell = *cellOf(k);
        const CEMemSnapTime at = k->getTime();
        mSublevel.deletePage(cell);
        mPublished.deleteKeyframe(at, true);
        CKeyframe* left = nullptr;
        // Finding the same keyframe again means the delete did not take, and another round would
        // go the same way, so the loop is left with an error.
        if (mPublished.lookupExact(at, left) == 0 && left == k) {
            reportLine(kReportError,
                       "ERROR: E-MEM: the keyframe at %.3f s of register %u could not be"
                       " deleted\n",
                       static_cast<double>(at.getTime()),
                       static_cast<unsigned>(cell.getRegister().getRegister()));
            return;
        }
    }
    // Pulls the later keyframes towards t: with closeBy = 2, one at t + 2 lands on t. This waits
    // until the deletion is done, so that t is free.
    if (closeBy > 0.0f)
        mPublished.moveKeyframes(t, -closeBy, getScaler());
    mPublished.regenKfNumbers();
    if (!mPublished.isEmpty()) {
        op.setDerivRecalc(true);
        getDerivKfs(t.getTime(), op);
    }
    // Read after the gap is closed, when a later keyframe may have moved onto t. If none stands
    // there the position is middle.
    switch (mPublished.getStatus(t)) {
        case kAtOnlyKf:
            op.setKfPosition(CKfLearnSubOp::kKfPositionOnly);
            break;
        case kAtLastKf:
            op.setKfPosition(CKfLearnSubOp::kKfPositionLast);
            break;
        case kAtFirstKf:
            op.setKfPosition(CKfLearnSubOp::kKfPositionFirst);
            break;
        default:
            op.setKfPosition(CKfLearnSubOp::kKfPositionMiddle);
            break;
    }
}

void CKeyframeTimeline::deleteAllKfs(const CEMemRegisterID& r) {
    list(r).deleteAll();
    mSublevel.deleteAllPages(r);
    // Only the shown register has subscriptions to rebuild; clearing a hidden one leaves them
    // alone.
    if (r == mSublevel.getRegNum())
        mPublished.rebuildSubscriptionList();
}

// The operation itself does the work, reaching back through getRegisterList, getPublishedList and
// getSublevel.
long CKeyframeTimeline::doClipboardOp(CKfCopyKfOpBase& op, CEMemSnapTime t, float offset,
                                      float second, const std::map<float, CKfPendingKf*>& pending,
                                      bool flag) {
    return op.performOp(*this, t, offset, second, pending, flag);
}

void CKeyframeTimeline::moveKeyframes(CEMemSnapTime t, float delta) {
    Step step(2, " t3  CKeyframeTimeline::moveKeyframes()");
    mPublished.moveKeyframes(t, delta, getScaler());
}

// Shifts the whole timeline by moving everything from its first keyframe on. When relative, t is
// the shift itself; otherwise it is the time the first keyframe should get.
void CKeyframeTimeline::setStartTime(CEMemSnapTime t, bool relative) {
    Step total(0, " t1 CKeyframeTimeline::setStartTime()");
    if (mPublished.isEmpty())
        return;
    Step prep(1, " t2  prep setStartTime()");
    CKeyframe* first = nullptr;
    long n = 0;
    mPublished.getFirstKf(first, n);
    const CEMemSnapTime f = first->getTime();
    float delta = relative ? t.getTime() : t - f;
    // The first keyframe may not go below 0. Standing at 3 with a relative shift of -5 it would
    // reach -2, so the shift becomes -3 and the timeline starts at 0.
    if (CEMemSnapTime(f + delta) < CEMemSnapTime(0.0f))
        delta = -f.getTime();
    mPublished.moveKeyframes(f, delta, getScaler());
}

// Copies a register's keyframes and then its pages, so that dst has both. Nothing happens when
// either register has no slot.
void CKeyframeTimeline::xfer(const CEMemRegisterID& src, const CEMemRegisterID& dst) {
    if (src.getRegister() >= kRegisterLists || dst.getRegister() >= kRegisterLists)
        return;
    if (dst == mSublevel.getRegNum()) {
        // The published list shows dst while it takes the copy.
        mPublished = &list(dst);
        mPublished.clone(list(src), dst);
    } else {
        list(dst).clone(list(src), dst);
    }
    mSublevel.copyPages(src, dst);
}

void CKeyframeTimeline::updateForcedDuration(float scaler) {
    const CEMemRegisterID r = mSublevel.getRegNum();
    if (r.isEMemRegister())
        updateForcedDuration(r, scaler);
}

void CKeyframeTimeline::updateForcedDuration(const CEMemRegisterID& r, float scaler) {
    if (!r.isEMemRegister())
        return;
    // The times are recomputed whether or not the register is shown; only the shown one is also
    // renumbered through mPublished.
    list(r).updateForcedTimes(scaler);
    if (r == mSublevel.getRegNum())
        mPublished.regenKfNumbers();
}

void CKeyframeTimeline::setNaturalDuration() {
    const CEMemRegisterID r = mSublevel.getRegNum();
    if (!r.isEMemRegister())
        return;
    list(r).updateForcedTimes();
    mPublished.regenKfNumbers();
}

void CKeyframeTimeline::setPause(bool on) {
    mPublished.setPause(on);
}

void CKeyframeTimeline::setPause(CEMemSnapTime t, bool on) {
    if (!onKeyframe(mPublished.getStatus(t)))
        return;
    CKeyframe* k = nullptr;
    if (mPublished.lookup(t, k) == 0) {
        k->setPause(on);
        // The pause was set on the keyframe directly, without the list taking part, so the list
        // has to be told that something changed.
        mPublished.forceListChange();
    }
}

// Shows another register and rebuilds the subscriptions at once. A register that is not an E-MEM
// one leaves the shown list as it is.
void CKeyframeTimeline::changeRegister(const CEMemRegisterID& r) {
    if (!r.isEMemRegister())
        return;
    mPublished = &list(r);
    mPublished.rebuildSubscriptionList();
}

// Switches the list but leaves the subscriptions as they were; publishTimelineChanges rebuilds
// them when called.
void CKeyframeTimeline::changeRegisterForRecall(const CEMemRegisterID& r) {
    if (r.isEMemRegister())
        mPublished = &list(r);
}

void CKeyframeTimeline::publishTimelineChanges() {
    mPublished.rebuildSubscriptionList();
}

// The cell of the first shown keyframe, or a default one when the list is empty or that keyframe
// has no cell.
CKfCellID CKeyframeTimeline::getCellID() const {
    CKeyframe* k = nullptr;
    long n = 0;
    if (mPublished.getFirstKf(k, n) == 0 && cellOf(k))
        return *cellOf(k);
    return CKfCellID();
}

CKfCellID CKeyframeTimeline::getCellID(CKeyframe*& k) const {
    CKfCellID* cell = cellOf(k);
    return cell ? *cell : CKfCellID();
}

long CKeyframeTimeline::getCellID(long reg, long n, CKfCellID*& cell) {
    CKeyframe* k = nullptr;
    cell = nullptr;
    // A negative register is refused before the cast, which would turn it into a large unsigned
    // one. The cell pointer is null whenever -1 is returned.
    if (reg < 0 || list(CEMemRegisterID(static_cast<uint32_t>(reg))).lookup(n, k) != 0)
        return -1;
    cell = cellOf(k);
    return cell ? 0 : -1;
}

// The time of the last keyframe, not the distance from the first: keyframes at 2 and 5 give 5. An
// empty register gives 0.
float CKeyframeTimeline::getDuration(const CEMemRegisterID& r) const {
    CKeyframe* k = nullptr;
    long n = 0;
    return list(r).getLastKf(k, n) == 0 ? k->getTime().getTime() : 0.0f;
}

float CKeyframeTimeline::getFirstKfTime(const CEMemRegisterID& r) const {
    CEMemSnapTime t;
    if (r.isEMemRegister() && list(r).lookup(1L, t) == 0)
        return t.getTime();
    return 0.0f;
}

long CKeyframeTimeline::getLastKf(long reg, CKeyframe*& k, long& n) const {
    return list(CEMemRegisterID(static_cast<uint32_t>(reg))).getLastKf(k, n);
}

long CKeyframeTimeline::lookup(long reg, long n, CKeyframe*& k) const {
    return list(CEMemRegisterID(static_cast<uint32_t>(reg))).lookup(n, k);
}

long CKeyframeTimeline::getKeyframeNum(const CEMemRegisterID& r, CEMemSnapTime& t) {
    if (!r.isEMemRegister())
        return -1;
    return mPublished.getKfNum(t);
}

// Mixed takes over the pause of the keyframe the shown list finds at t; if it finds none, the
// pause is off.
bool CKeyframeTimeline::calcPauseState(CEMemSnapTime t, eKfPauseState s) const {
    if (s == kKfPauseMixed)
        return getPauseState(t);
    return s == kKfPauseOn;
}

bool CKeyframeTimeline::getPauseState(CEMemSnapTime t) const {
    CKeyframe* k = nullptr;
    return mPublished.lookup(t, k) == 0 && k->isPauseOn();
}

// Finds the keyframe for t and up to two neighbours on each side, and gives the op their cells and
// six slope factors. Each factor is twice the gap on one side of a keyframe over the sum of both
// its gaps, so even spacing gives 1 and a keyframe's two factors add up to 2.
void CKeyframeTimeline::getDerivKfs(float t, CKfLearnSubOp& op) const {
    const CKeyframes& l = list(op.getCurrentReg().getRegister());
    const CKfCellID& none = CKfCellID::mUnspecified;
    long n = 0;
    // When the look-up by time finds nothing, the first keyframe is taken instead.
    if (l.lookup(t, n) != 0)
        n = 1;
    CKeyframe* current = nullptr;
    if (l.lookup(n, current) != 0 || !cellOf(current)) {
        // Without a usable keyframe the op gets no neighbours and factors of 1, so nothing from an
        // earlier run stays in it.
        op.setFirstReg(none);
        op.setPrevReg(none);
        op.setNextReg(none);
        op.setLastReg(none);
        op.setPrevIncomingAdjust(1.0f);
        op.setPrevOutgoingAdjust(1.0f);
        op.setCurrentIncomingAdjust(1.0f);
        op.setCurrentOutgoingAdjust(1.0f);
        op.setNextIncomingAdjust(1.0f);
        op.setNextOutgoingAdjust(1.0f);
        return;
    }
    op.setCurrentReg(*cellOf(current));
    const float tc = current->getTime().getTime();
    float tpp = 0, tp = 0, tn = 0, tnn = 0;

    CKeyframe* k = nullptr;
    const bool haveNext = l.lookup(n + 1, k) == 0 && cellOf(k);
    if (haveNext) {
        op.setNextReg(*cellOf(k));
        tn = k->getTime().getTime();
        if (l.lookup(n + 2, k) == 0 && cellOf(k)) {
            op.setLastReg(*cellOf(k));
            tnn = k->getTime().getTime();
        } else {
            op.setLastReg(none);
            // A missing outer neighbour is placed as far out as the inner gap is long: with tc = 1
            // and tn = 3 it goes to 5, which makes both factors of the next keyframe 1.
            tnn = tn + (tn - tc);
        }
    } else {
        op.setNextReg(none);
        op.setLastReg(none);
    }
    // Numbers start at 1, so the first keyframe is not asked for a number 0.
    const bool havePrev = n - 1 >= 1 && l.lookup(n - 1, k) == 0 && cellOf(k);
    if (havePrev) {
        op.setPrevReg(*cellOf(k));
        tp = k->getTime().getTime();
        if (n - 2 >= 1 && l.lookup(n - 2, k) == 0 && cellOf(k)) {
            op.setFirstReg(*cellOf(k));
            tpp = k->getTime().getTime();
        } else {
            op.setFirstReg(none);
            tpp = tp - (tc - tp);
        }
    } else {
        op.setPrevReg(none);
        op.setFirstReg(none);
    }
    // A lone keyframe gets made-up neighbours one second apart. These only keep the divisions
    // below defined; all six factors come out as 1.
    if (!havePrev && !haveNext) {
        tpp = tc - 2.0f;
        tp = tc - 1.0f;
        tn = tc + 1.0f;
        tnn = tc + 2.0f;
    } else if (!haveNext) {
        tn = tc + (tc - tp);
        tnn = tn + (tn - tc);
    } else if (!havePrev) {
        tp = tc - (tn - tc);
        tpp = tp - (tc - tp);
    }
    // With keyframes at 0, 1 and 3 and the middle one current, incoming is 2 * 1 / 3 = 0.67 and
    // outgoing 2 * 2 / 3 = 1.33.
    op.setCurrentIncomingAdjust(2.0f * (tc - tp) / (tn - tp));
    op.setCurrentOutgoingAdjust(2.0f * (tn - tc) / (tn - tp));
    op.setPrevIncomingAdjust(2.0f * (tp - tpp) / (tc - tpp));
    op.setPrevOutgoingAdjust(2.0f * (tc - tp) / (tc - tpp));
    op.setNextIncomingAdjust(2.0f * (tn - tc) / (tnn - tc));
    op.setNextOutgoingAdjust(2.0f * (tnn - tn) / (tnn - tc));
}

// By address and constant sizes: with a size taken from two members'
// addresses the compiler dropped the whole loop of prefetches.
void CKeyframeTimeline::prefetchInterpLines() const {
    __builtin_prefetch(mPublished.publishedLine());
    prefetchLines(&mKept, sizeof mKept);
}

// Turns the field's time into the two keyframes to interpolate between and the place between them.
// Though const, it rewrites mKept with no lock, so two threads must not run it on one timeline at
// the same time.
void CKeyframeTimeline::calcInterpParams(CInterpParams& ip) const {
    const CKfTree& tree = mPublished.getKeyframes()->getTree();
    const float t = ip.mTime;
    CKfTreeNode* atOrBefore = nullptr;
    CKfTreeNode* after = nullptr;
    const eKfStatus s = tree.getStatus(t, atOrBefore, after, mKept.mHint);
    if (s == kNoKfs) {
        // With no keyframes both ends name the shown register itself, and the rest of the
        // parameters stay as the caller left them.
        ip.mNoInterp = true;
        ip.mCurrentKf = CKfCellID(mSublevel.getRegNum());
        ip.mNextKf = ip.mCurrentKf;
        return;
    }
    ip.mNoInterp = false;
    // The status's nodes are the first and last keyframes where the segment
    // has one end: before the first its next node is the first, at the only
    // or last one and after the last its node is the last.
    CKfTreeNode* from = nullptr;
    CKfTreeNode* to = nullptr;
    bool on = false;
    switch (s) {
        case kBeforeFirstKf:
            from = after;
            if (!from)
                tree.getFirstKf(from);
            to = from;
            break;
        case kAtOnlyKf:
            from = to = atOrBefore;
            on = true;
            break;
        case kAtFirstKf:
        case kAtMiddleKf:
        case kBetweenKfs:
            from = atOrBefore;
            to = after;
            on = s != kBetweenKfs;
            break;
        default:
            from = to = atOrBefore;
            on = s == kAtLastKf;
            break;
    }
    // The hint's stamp is the tree's while it keeps a segment.
    const uint64_t stamp = mKept.mHint.mStamp != 0 ? mKept.mHint.mStamp : tree.getStamp();
    // Equal nodes alone do not prove that the kept times and cells still hold, since an edit can
    // change a keyframe in place; the stamp has to match as well. In most fields all three match
    // and no keyframe is read.
    if (stamp != mKept.mStamp || from != mKept.mpFrom || to != mKept.mpTo) [[unlikely]] {
        const CKfCellID* fromCell = cellOf(from->getKeyframe());
        const CKfCellID* toCell = cellOf(to->getKeyframe());
        mKept.mStamp = stamp;
        mKept.mpFrom = fromCell && toCell ? from : nullptr;
        mKept.mpTo = to;
        if (mKept.mpFrom == nullptr)
            return;
        mKept.mFromCell = *fromCell;
        mKept.mToCell = *toCell;
        mKept.mFromTime = from->getTime().getTime();
        mKept.mToTime = to->getTime().getTime();
    }
    // The two flags belong to the caller and have to survive initEffRun, so they are put aside and
    // written back.
    const bool seq = ip.mSeqFlag;
    const bool refresh = ip.mCWBRefresh;
    ip.initEffRun(mKept.mFromCell, mKept.mToCell);
    ip.mSeqFlag = seq;
    ip.mCWBRefresh = refresh;
    ip.mOnKeyframe = on;
    const float span = mKept.mToTime - mKept.mFromTime;
    // The position runs from 0 to 1 across the segment: from 2 to 6, time 3 gives 0.25. A segment
    // with one end has a span of 0 and gets position 0 rather than a division by zero.
    ip.calcHermiteBasis(span == 0.0f ? 0.0f : (t - mKept.mFromTime) / span);
}

// Hands out the kept segment only while the hint is live, belongs to the tree shown now and names
// the same two ends as mKept. After a switch to another register's list the tree differs and the
// answer is false.
bool CKeyframeTimeline::keptSegment(CSublevelStand::CSegment& s) const {
    const CKfSegmentHint& h = mKept.mHint;
    // A hint without an upper node describes a segment with one end, where calcInterpParams uses
    // the same node for both.
    const CKfTreeNode* const to = h.mpHi ? h.mpHi : h.mpLo;
    if (h.mStamp == 0 || h.mpTree != &mPublished.getKeyframes()->getTree() || h.mpLo == nullptr ||
        mKept.mpFrom != h.mpLo || mKept.mpTo != to)
        return false;
    s.mLineRate = h.mLineRate;
    s.mLoField = h.mLoField;
    s.mHiField = h.mHiField;
    s.mFromTime = mKept.mFromTime;
    s.mToTime = mKept.mToTime;
    return true;
}

bool CKeyframeTimeline::isEnoughHeap() const {
    CMemoryCheck* check = CMemoryCheck::getInstance();
    // With no memory check in place the heap counts as sufficient.
    return !check || check->isEnoughHeap(1);
}

void CKeyframeTimeline::getTimelineStr(const CEMemRegisterID& r, std::string& out) const {
    if (!r.isEMemRegister()) {
        out += "is Empty\n";
        return;
    }
    // Works on a copy, because the renumbering would otherwise change the stored keyframes from a
    // const method.
    CKeyframes copy(list(r));
    copy.regenKfNumbers();
    copy.getTimelineStr(out);
}

// One set of timers serves all timelines, so their times mix. An index out of range uses timer 0
// instead of reading past the array.
CStampedTimer& CKeyframeTimeline::timer(int i) {
    static CStampedTimer timers[kTimers];
    return timers[(i >= 0 && i < kTimers) ? i : 0];
}

CStampedTimer& CKeyframeTimeline::timer2(int i) {
    static CStampedTimer timers[kTimers];
    return timers[(i >= 0 && i < kTimers) ? i : 0];
}

// Also clears the timers of the list and tree classes, so that all of them start measuring from
// the same moment.
void CKeyframeTimeline::clearDebugTimers() {
    for (int i = 0; i < kTimers; ++i) {
        timer(i).clear();
        timer2(i).clear();
    }
    CKeyframesBase::clearDebugTimers();
    CKfTree::clearDebugTimers();
    CKfsListBase::clearDebugTimers();
}

void CKeyframeTimeline::displayDebugTimers(CMenuCallbacks* menu) {
    display(menu, &CKeyframeTimeline::timer, kTimerLabels);
}

void CKeyframeTimeline::displayDebugTimers2(CMenuCallbacks* menu) {
    display(menu, &CKeyframeTimeline::timer2, kTimer2Labels);
}
