// The panels' timeline editing events: cursor moves and the keyframe
// operations the portal applies to its delegated levels. Times, shifts and
// durations come from the cursors and the projected keyframe list.
#include <cmath>
#include <cstdio>

#include "core/Agent.h"
#include "emem/KfClipboard.h"
#include "emem/MemoryCheck.h"
#include "emem/Timeline.h"
#include "emem/TimelineEditPortalIF.h"
#include "ids/SuiteID.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiMessage.h"
#include "runtime/ReportLine.h"
#include "runtime/SecFrames.h"

// ---------------------------------------------------- CTimelineEditMasterIF

bool CTimelineEditMasterIF::hasKeyframeRoom(uint32_t keyframes) {
    // A missing memory check counts as room, so keyframe edits still work before or without one.
    CMemoryCheck* check = CMemoryCheck::getInstance();
    return check == nullptr || check->isEnoughHeap(keyframes);
}

void CTimelineEditMasterIF::showEditStatusMessage(const char* text) {
    // Without an agent the text is dropped here. isKeyframeRoomMissing also sends the same text to
    // printErrors, so the refusal is still reported.
    if (CAgent* agent = CAgent::getInstance())
        agent->setStatusMessage(kBothSuites, text, 60, kMessagePriority0);
}

// ------------------------------------------------------------ event layouts

namespace {

// Which current register an event accepts.
enum eRegisterRule : unsigned char {
    // The event runs without a register: runEvent then skips both the portal test and the register
    // test.
    kAnyRegister,
    kEMemRegisterOnly,  // a user register or the user default
    // Any register will do except the unspecified one.
    kSpecifiedRegister,
};

// The sub-command is an unsigned byte, 0 to 255, so -1 can never equal a real one.
constexpr int kAnySub = -1;

// The bytes that follow the sub-command byte. A sub-command without a row
// takes none.
struct SArgRow {
    // A row counts only the bytes after the sub-command byte; neededSize adds that byte itself.
    int eid;
    int sub;
    unsigned char bytes;
};

// These sizes must agree with what the process functions read from SEventIn. A row that is too
// small lets a short event through, and its missing values then read as 0 or are refused only
// later.
const SArgRow kArgs[] = {
    {kEIDSetCursorTime, 0, 2},           // keyframe number
    {kEIDSetCursorTime, 1, 2},           // keyframe step
    {kEIDSetCursorTime, 2, 4},           // time
    {kEIDSetCursorTime, 3, 4},           // time step
    {kEIDModModAll, kKfModifyLearn, 1},  // flags; bit 0 announces a 4-byte rate
    {kEIDEffectDuration, 1, 4},         {kEIDEffectDuration, 2, 4},
    {kEIDKeyframeTime, kAnySub, 4},     {kEIDStartTime, kAnySub, 4},
};

// Gives the smallest size the event's data may have, sub-command byte included. The caller must
// have checked that size is at least 1, because data[0] is read here. Example: a cursor move with
// sub-command 2 needs 1 + 4 = 5 bytes, while sub-command 4 has no row and needs 1.
unsigned long neededSize(int eid, const unsigned char* data, unsigned long size) {
    unsigned long need = 1;
    for (const SArgRow& row : kArgs) {
        if (row.eid == eid && (row.sub == kAnySub || row.sub == data[0]))
            need += row.bytes;
    }
    // The flags byte may be read only once the size covers it. A learn event needs 2 bytes, or 6
    // when bit 0 of the flags announces a rate. If the flags byte itself is absent, need stays at
    // 2 and the caller refuses the event.
    if (eid == kEIDModModAll && data[0] == kKfModifyLearn && size >= need && (data[1] & 0x01))
        need += 4;
    return need;
}

const char* const kNoCurrentRegisterText = "E-MEM: No current register.\n";

float timeOf(const CKeyframe* k) {
    return k->getTime().getTime();
}

// Rounds to the nearest whole number in the type that the %lx of the console formats expects. A
// negative time therefore prints as a very large hexadecimal number.
unsigned long consoleTime(float t) {
    return static_cast<unsigned long>(std::lround(t));
}

// Clamped into the timeline's range; the console line names the value
// before clamping.
float clampTime(float t, const char* format) {
    // The format must take exactly one unsigned long, since consoleTime's result is the sole
    // argument.
    bool clamped = false;
    const float v = CMasterTimeline::constrain(t, clamped);
    if (clamped)
        std::printf(format, consoleTime(t));
    return v;
}

float clampKfTime(float t, const char* format, long kf) {
    // The format must take an int for the keyframe number first and then an unsigned long for the
    // time, in that order.
    bool clamped = false;
    const float v = CMasterTimeline::constrain(t, clamped);
    if (clamped)
        std::printf(format, static_cast<int>(kf), consoleTime(t));
    return v;
}

float clampReported(float t, const char* text) {
    // Unlike the other two clamps this one passes a fixed text, so the value that was out of range
    // is not reported.
    bool clamped = false;
    const float v = CMasterTimeline::constrain(t, clamped);
    if (clamped)
        CMasterTimeline::printErrors(text);
    return v;
}

// The pending keyframes of a clipboard operation, freed whatever its
// outcome.
struct SPendingKfs {
    // Owns the keyframes its pointers refer to. The portal gets the map for the length of one call
    // and must not keep the pointers, because they are deleted when the event ends.
    std::map<float, CKfPendingKf*> kfs;
    SPendingKfs() = default;
    // A copy would hold the same pointers, and the second destructor would delete them again.
    SPendingKfs(const SPendingKfs&) = delete;
    SPendingKfs& operator=(const SPendingKfs&) = delete;
    ~SPendingKfs() { free(); }
    void free() {
        for (auto& entry : kfs) {
            // The pointer is cleared after the delete, so a second call, such as the one from the
            // destructor, only deletes null pointers. The entries themselves stay in the map until
            // it is cleared.
            delete entry.second;
            entry.second = nullptr;
        }
    }
};

// The last keyframe modify's or delete's phases, on the projected
// timeline's timers.
enum eEditTimer : int {
    // The values index both kEditTimerLabels and the projected timeline's timers, so a new entry
    // needs its label at the same position, and kEditTimers must stay last.
    kModUpdateStatus,
    kModBeforeFirstUpdateStatus,
    kModNotBeforeFirstUpdateStatus,
    kModAllUpdateStatus,
    kModAbsUpdateStatus,
    kModHeaderUpdateStatus,
    kDeleteTotal,
    kEditTimers
};
constexpr const char* kEditTimerLabels[kEditTimers] = {
    " Mod Update Status",    " Mod Before 1st Update Status", " Mod Not Before 1st Update Status",
    " ModAll Update Status", " ModAbs Update Status",         " ModHeader Update Status",
    "kEIDDelete Total"};
// The projected timeline owns the timer array; this stops the build when the phases here outgrow
// it.
static_assert(kEditTimers <= CProjectedTimeline::kTimers);

// Modify and delete share these timers, so each clears the whole array at its start, or the
// figures of the previous edit would remain beside the new ones.
void clearEditTimers() {
    for (int i = 0; i < CProjectedTimeline::kTimers; ++i)
        CProjectedTimeline::timer(i).clear();
}

// Times its scope on a stamped timer.
class CTimedStep {
public:
    // The timer is held by reference and must outlive the scope. Stopping it in the destructor
    // covers early returns too, which is why the functions below can leave from the middle of a
    // switch.
    CTimedStep(CStampedTimer& timer, const char* label) : mTimer(timer) { mTimer.start(label); }
    explicit CTimedStep(eEditTimer t)
        : CTimedStep(CProjectedTimeline::timer(t), kEditTimerLabels[t]) {}
    ~CTimedStep() { mTimer.stop(true); }
    CTimedStep(const CTimedStep&) = delete;
    CTimedStep& operator=(const CTimedStep&) = delete;

private:
    CStampedTimer& mTimer;
};

}  // namespace

// What an event needs before it runs.
struct CMasterTimeline::SEventRow {
    int eid;
    const char* debugText;
    bool lockCheck;
    eRegisterRule registerRule;
    const char* noRegisterText;
    bool needsData;
    const char* noRoomText;
};

// The rows are static, so the returned pointer stays valid after the call. Null means the event
// does not belong to the timeline, and localEnjoyEvent then leaves it to its caller.
const CMasterTimeline::SEventRow* CMasterTimeline::findEventRow(int eid) {
    static const SEventRow kRows[] = {
        {kEIDSetCursorTime, " kEIDSetCursorTime", false, kAnyRegister, nullptr, true, nullptr},
        {kEIDInsertKf, " kEIDInsertKf", true, kEMemRegisterOnly, nullptr, true,
         "E-Mem: Keyframe storage space is empty. Insert KF Cancelled.\n"},
        {kEIDModModAll, "kEIDModModAll", true, kSpecifiedRegister, nullptr, true,
         "E-Mem: Keyframe storage space is empty. Modify KF Cancelled.\n"},
        {kEIDDelete, " kEIDDelete", true, kSpecifiedRegister, nullptr, false, nullptr},
        {kEIDEffectDuration, " kEIDEffectDuration", true, kSpecifiedRegister, nullptr, true,
         nullptr},
        {kEIDKeyframeTime, " kEIDKeyframeTime", true, kSpecifiedRegister, kNoCurrentRegisterText,
         true, nullptr},
        {kEIDStartTime, " kEIDStartTime", true, kSpecifiedRegister, kNoCurrentRegisterText, true,
         nullptr},
        // Cut and paste test the lock themselves; copy does not.
        {kEIDClipboard, " kEIDClipboard", false, kSpecifiedRegister, kNoCurrentRegisterText, true,
         nullptr},
    };
    for (const SEventRow& row : kRows) {
        if (row.eid == eid)
            return &row;
    }
    return nullptr;
}

// The event's data, read front to back after its size was checked; every
// read checks again and gives 0 past the end.
struct CMasterTimeline::SEventIn {
    const unsigned char* p;
    const unsigned char* end;

    bool has(unsigned long n) const { return static_cast<unsigned long>(end - p) >= n; }
    unsigned char byte() { return has(1) ? *p++ : 0; }
    uint16_t u16() {
        if (!has(2))
            return 0;
        // The high byte comes first: the bytes 0x01 0x02 give 258.
        const uint16_t v = static_cast<uint16_t>((p[0] << 8) | p[1]);
        p += 2;
        return v;
    }
    // The same two bytes taken as signed, for steps in either direction: 0xFF 0xFF is -1.
    int16_t s16() { return static_cast<int16_t>(u16()); }
    float real() {
        if (!has(4))
            return 0.0f;
        return CCpiMessage::ExtractFloat(p);
    }
    // A duration that is not a finite number is refused.
    bool duration(float& seconds, eEMemCmdStatus& status) {
        // Succeeds only when the decoder reports exactly 4 bytes used. On refusal neither the
        // position nor seconds changes, and status is already set, so callers just return.
        CSecFrames d;
        if (!has(4) || d.setCPLEncodedDuration(p) != 4) {
            printErrors("E-MEM: Event duration is not a number.\n");
            status = kEMemCmdBadEventData;
            return false;
        }
        p += 4;
        seconds = d.getDurationInSeconds();
        return true;
    }
};

// ------------------------------------------------------------------- events

bool CMasterTimeline::localEnjoyEvent(CpiEventData& event, eEMemCmdStatus& status, bool debug) {
    // Done is the starting value and is overwritten only when something refuses the event. The
    // return value tells whether the event is one of the timeline's, not whether it worked: a
    // refused event still returns true.
    status = kEMemCmdDone;
    const SEventRow* row = findEventRow(event.getEid());
    if (row == nullptr)
        return false;
    EVENT_DEBUG_STR(debug, row->debugText);
    runEvent(*row, event, status, debug);
    return true;
}

// Runs the checks from the table row in a fixed order, then hands the data to one process
// function. The order decides which status the panel sees when several reasons apply: master, edit
// state, lock, register, data, and storage last.
void CMasterTimeline::runEvent(const SEventRow& row, CpiEventData& event, eEMemCmdStatus& status,
                               bool debug) {
    // Cleared before any check, so a refused modify clears it as well. It becomes true again only
    // when a learn sub-command has reached the portal.
    if (row.eid == kEIDModModAll)
        mLastModifyHeader = false;
    // This must come before the other checks, since the effect, load, lock and room checks all
    // call through mpEditMaster without testing it.
    if (mpEditMaster == nullptr) {
        printErrors("E-MEM: Keyframe editing has no master E-MEM.\n");
        status = kEMemCmdEffectRunning;
        return;
    }
    // Each function returns true to refuse, isKeyframeEditEnabled included, which is true when
    // editing is off. The chain stops at the first refusal, so its status is not overwritten by a
    // later one.
    if (isKeyframeEditEnabled(status) || isEffectRunning(status) || isNVLoading(status))
        return;
    // Cursor moves have lockCheck off, so a locked register can still be looked through.
    if (row.lockCheck && isRegisterLocked(status))
        return;

    // Stays unspecified for an event that accepts any register. Such an event must not call finish
    // or setRegDirty, because the portal was not tested for it.
    CEMemRegisterID reg = CEMemRegisterID::mUnspecified;
    if (row.registerRule != kAnyRegister) {
        if (mpEditPortal == nullptr) {
            printErrors("E-MEM: Keyframe editing has no portal.\n");
            status = kEMemCmdNoCurrentRegister;
            return;
        }
        reg = mpEditPortal->getRegNum();
        // An insert takes only what isEMemRegister accepts; the other editing events take whatever
        // register the portal names, as long as it names one.
        const bool usable = row.registerRule == kEMemRegisterOnly ? reg.isEMemRegister()
                                                                  : !reg.isUnspecifiedRegister();
        if (!usable) {
            if (row.noRegisterText)
                printErrors(row.noRegisterText);
            status = kEMemCmdNoCurrentRegister;
            return;
        }
    }

    // Without data the size counts as 0 whatever the event claims, so no length is ever paired
    // with a null pointer.
    const unsigned char* data = event.getVal(nullptr);
    const unsigned long size = data ? event.getExtraDataSize() : 0;
    // Delete is the one event without this test. It works from the cursor alone and is not given
    // the data.
    if (row.needsData) {
        if (size == 0) {
            printErrors("E-MEM: Invalid data pointer from CpiEventData!\n");
            status = kEMemCmdBadEventData;
            return;
        }
        // Called only after the test for size 0, since it reads the first byte. Longer data than
        // needed is accepted and the rest ignored: 3 bytes for a move to a time are refused
        // because 5 are needed, but 6 pass.
        const unsigned long need = neededSize(row.eid, data, size);
        if (size < need) {
            char text[128];
            std::snprintf(text, sizeof(text),
                          "E-MEM: %s event data too short: %lu bytes, %lu needed.\n",
                          CpiEventData::getEIDStr(static_cast<EIDType>(row.eid)), size, need);
            printErrors(text);
            status = kEMemCmdBadEventData;
            return;
        }
    }
    // Comes after the data checks, so a malformed event does not put the storage message on the
    // panels. It does not look at the sub-command, so a modify that changes only the header needs
    // room too.
    if (row.noRoomText && isKeyframeRoomMissing(row.noRoomText, status))
        return;

    SEventIn in{data, data + size};
    switch (row.eid) {
        case kEIDSetCursorTime:
            processSetCursorTimeEvent(in, status);
            break;
        case kEIDInsertKf:
            processInsertKfEvent(in, reg, status);
            break;
        case kEIDModModAll:
            // Takes no status, so a modify that gets this far is reported as done.
            processModifyEvent(in, reg, debug);
            break;
        case kEIDDelete:
            processDeleteKfEvent(reg, status);
            break;
        case kEIDEffectDuration:
            processEffectDurationEvent(in, reg, status);
            break;
        case kEIDKeyframeTime:
            processKeyframeTimeEvent(in, reg, status);
            break;
        case kEIDStartTime:
            processStartTimeEvent(in, reg, status);
            break;
        case kEIDClipboard:
            processClipboardEvent(in, reg, status);
            break;
        // Each row of the table has its case above. A new row without a case would end here and be
        // reported as done with nothing changed.
        default:
            break;
    }
}

// --- edit checks: true when the event is refused ---

bool CMasterTimeline::isKeyframeEditEnabled(eEMemCmdStatus& status) const {
    // Shares its status with a running effect and prints nothing, so the panel cannot tell the two
    // refusals apart.
    if (isKfEditEnabled())
        return false;
    status = kEMemCmdEffectRunning;
    return true;
}

bool CMasterTimeline::isEffectRunning(eEMemCmdStatus& status) const {
    if (!mpEditMaster->isEffectRunning())
        return false;
    status = kEMemCmdEffectRunning;
    return true;
}

bool CMasterTimeline::isNVLoading(eEMemCmdStatus& status) const {
    // The test is on the load being done, so editing stays refused until the master reports that.
    if (mpEditMaster->isNVLoadOfEMemsDone())
        return false;
    printErrors("E-MEM: NV E-MEM disk load is in process!\n");
    status = kEMemCmdNVLoading;
    return true;
}

bool CMasterTimeline::isRegisterLocked(eEMemCmdStatus& status) const {
    if (!mpEditMaster->isRegLocked())
        return false;
    printErrors("E-MEM: Register is locked.\n");
    status = kEMemCmdRegLocked;
    return true;
}

bool CMasterTimeline::isKeyframeRoomMissing(const char* text, eEMemCmdStatus& status) const {
    // Asks for a single keyframe, also on behalf of a paste that may bring more. If storage runs
    // out later, the portal's non-zero result reports it.
    if (mpEditMaster->hasKeyframeRoom(1))
        return false;
    mpEditMaster->showEditStatusMessage(text);
    printErrors(text);
    status = kEMemCmdKfStorageFull;
    return true;
}

// --- cursor moves and the end of an edit ---

void CMasterTimeline::moveTo(float t) {
    // Writes one place or the other: all the time cursors while the time cursor is active,
    // otherwise just the edit cursor. The status update must follow the write so that it sees the
    // new position.
    if (isTimeCursorActive())
        setAllTimeCursors(CEMemSnapTime(t), true);
    else
        mEditCursorTime = t;
    updateStatus();
}

void CMasterTimeline::putCursorTo(float t) {
    // Differs from moveTo only in the flag handed to setAllTimeCursors. Insert and modify use it
    // after a keyframe before the start was put at time 0.
    if (isTimeCursorActive())
        setAllTimeCursors(CEMemSnapTime(t), false);
    else
        mEditCursorTime = t;
    updateStatus();
}

void CMasterTimeline::editCursorBeforeLast(const CKeyframe* before, const char* text) {
    // Used when the last keyframe goes away, to put the cursor on the one before it, or on 0 if
    // there was none. The edit cursor is written before the time cursors copy it. The status
    // update is left to the caller.
    mEditCursorTime = before ? clampTime(timeOf(before), text) : 0.0f;
    if (isTimeCursorActive())
        setAllTimeCursors(getEditCursor(), true);
}

void CMasterTimeline::setRegDirty(const CEMemRegisterID& reg) {
    mpEditPortal->setRegDirtyForTimelineEdit(reg);
}

void CMasterTimeline::finish(const CEMemRegisterID& reg) {
    // Ends the edits that changed the register. It needs both master and portal, which runEvent
    // has tested for the events that use it. Refused edits return before it, so they do not mark
    // the register as edited.
    mpEditMaster->updateStatus();
    setRegDirty(reg);
}

// --- EID 107 ---

void CMasterTimeline::processSetCursorTimeEvent(SEventIn& in, eEMemCmdStatus& status) {
    const unsigned char sub = in.byte();
    switch (sub) {
        case 0: {
            // Keyframe numbers start at 1, so 0 is refused together with numbers past the end.
            const long n = in.u16();
            CKeyframe* k = nullptr;
            if (n < 1 || projected().lookup(n, k) != 0 || k == nullptr) {
                printErrors("E-MEM: Specified keyframe number does not exist.\n");
                status = kEMemCmdNoSuchKeyframe;
                return;
            }
            // Written only after the keyframe was found, so a refused move leaves the current
            // number as it was.
            currentKeyframeParam() = static_cast<unsigned short>(n);
            moveTo(clampKfTime(
                timeOf(k), "Constrained argument for Go To Kf Absolute, Kf=%d, time = %lx!\n", n));
            return;
        }
        case 1: {
            long step = in.s16();
            // In this mode the event is diverted to the debug stepping. Only the sign of the step
            // counts, and a step of 0 is taken as not forward.
            if (mDebugStep) {
                DEBUG_takeTimelineStep(step > 0, mFieldsPerStep);
                return;
            }
            const short position = getCursorPosition();
            // Between keyframes the one before the cursor is the first step back.
            if ((position == kBetweenKfs || position == kAfterLastKf) && step < 0)
                ++step;
            // If the current keyframe is 3 and the cursor lies past it, a step of -1 has become 0
            // and leads to keyframe 3, and -2 leads to 2. Without the correction -1 would jump
            // over keyframe 3. Forward steps are not corrected.
            long n = static_cast<long>(getCurrentKeyframe()) + step;
            if (projected().isEmpty()) {
                printErrors("E-MEM: register contains no keyframes.\n");
                status = kEMemCmdRegEmpty;
                return;
            }
            // Stepping back beyond the start stops on the first keyframe instead of being refused.
            if (n < 1)
                n = 1;
            CKeyframe* k = nullptr;
            // Stepping beyond the end stops on the last keyframe: with 5 keyframes, 4 plus a step
            // of 3 asks for 7, the lookup fails, and getLastKf replaces both the keyframe and its
            // number.
            if (projected().lookup(n, k) != 0 || k == nullptr)
                projected().getLastKf(k, n);
            if (k == nullptr)
                return;
            moveTo(clampKfTime(
                timeOf(k), "Constrained argument for Go To Kf Relative, Kf=%d, time = %lx!\n", n));
            return;
        }
        case 2: {
            float t = 0.0f;
            if (!in.duration(t, status))
                return;
            moveTo(clampReported(t, "Constrained argument for Go To Time Absolute!\n"));
            return;
        }
        case 3: {
            float d = 0.0f;
            if (!in.duration(d, status))
                return;
            // The step is clamped by itself first, and the resulting time once more below, so
            // either clamp may report.
            d = clampReported(d, "Constrained argument for Go To Time Relative!\n");
            if (isTimeCursorActive()) {
                const float target =
                    clampTime(getTimeCursor().getTime() + d,
                              "Constrained argument for Go To Time Relative, time = %lx!\n");
                setAllTimeCursors(CEMemSnapTime(target), true);
            } else {
                // The sum is stored in the edit cursor first, and the clamp then works on the
                // value read back from it. With the time cursor inactive the step counts from the
                // edit cursor, not from the time cursor.
                mEditCursorTime = getEditCursor().getTime() + d;
                mEditCursorTime =
                    clampTime(mEditCursorTime.getVal(),
                              "Constrained argument for Go To Time Relative, mEditCursor = %lx!\n");
            }
            updateStatus();
            return;
        }
        case 4:
            moveTo(0.0f);
            return;
        // Sub-commands 5 and 7 do the same: both go to the last keyframe.
        case 5:
        case 7:
        case 6: {
            CKeyframe* k = nullptr;
            long n = 0;
            if (sub == 6)
                projected().getFirstKf(k, n);
            else
                projected().getLastKf(k, n);
            // On an empty timeline the move goes to 0 and is not refused, unlike the keyframe step
            // of sub-command 1.
            const float t = k ? timeOf(k) : 0.0f;
            moveTo(sub == 6
                       ? clampKfTime(
                             t, "Constrained argument for Go To FirstKf, Kf=%d, time = %lx!\n", n)
                       : clampKfTime(
                             t, "Constrained argument for Go To EndTimeline, Kf=%d, time = %lx!\n",
                             n));
            return;
        }
        case 8: {
            const float e = getEditCursor().getTime();
            CKeyframe *p = nullptr, *q = nullptr;
            // Gives the keyframe at or before the cursor in p and the one after it in q; either
            // may be null at the ends.
            projected().lookup(e, p, q);
            float t = 0.0f;
            // A tie goes to the later keyframe: with the cursor at 10 and keyframes at 8 and 12,
            // both are 2 away and the cursor moves to 12. On an empty timeline t stays 0.
            if (p && q)
                t = (timeOf(q) - e) <= (e - timeOf(p)) ? timeOf(q) : timeOf(p);
            else if (q)
                t = timeOf(q);
            else if (p)
                t = timeOf(p);
            moveTo(clampTime(t, "Constrained argument for Go To Nearest, time = %lx!\n"));
            return;
        }
        default:
            status = kEMemCmdUndefinedSubCmd;
            return;
    }
}

// --- EID 108 ---

void CMasterTimeline::processInsertKfEvent(SEventIn& in, const CEMemRegisterID& reg,
                                           eEMemCmdStatus& status) {
    // This timer is not a CTimedStep, so each way out of the function has to stop it by hand.
    CStampedTimer& total = insertKfTimer(kInsertTotal);
    for (CStampedTimer& t : mInsertKfTimers)
        t.clear();
    total.start("Insert Total");
    // An insert turns the constant duration off, also when the portal refuses the keyframe
    // afterwards.
    mConstantDuration = CBoolean(false);
    const unsigned char mode = in.byte();
    const eKfPauseState pause = static_cast<eKfPauseState>(getPauseState());
    const float d = getKeyframeDuration();
    const float e = getEditCursor().getTime();
    // Position and neighbours are read once, before the portal changes anything; the cases below
    // rely on this picture of the timeline.
    const short code = static_cast<short>(projected().getStatus(e));
    CKeyframe *p = nullptr, *q = nullptr;
    projected().lookup(e, p, q);

    // Pause state and duration are the same for every kind of insert; the cases differ only in the
    // time and in how far the later keyframes move.
    auto insert = [&](float x, float shift) {
        return mpEditPortal->addKf(reg, CEMemSnapTime(x), pause, shift, d);
    };
    // Before the start: the effect starts earlier and the keyframe takes 0.
    auto insertAtStart = [&]() {
        // With the cursor at -2 the portal gets a relative start time of 2, the keyframe goes in
        // at 0, and the cursor moves there with it.
        mpEditPortal->setStartTime(CEMemSnapTime(-e), true);
        const long r = insert(0.0f, 0.0f);
        putCursorTo(0.0f);
        return r;
    };
    auto followInsert = [&](float x, const char* text) {
        // Puts the cursor on the new keyframe, so that repeated insert-after events build a
        // sequence. It is called only after the portal has accepted the keyframe.
        mEditCursorTime = clampTime(x, text);
        if (isTimeCursorActive())
            setAllTimeCursors(getEditCursor(), false);
        updateStatus();
    };

    long r = 0;
    if (mode == kKfInsertAfter) {
        switch (code) {
            case kBeforeFirstKf:
                // A cursor at or after 0 needs no room made in front of the first keyframe, so
                // nothing is shifted.
                r = e >= 0.0f ? insert(e, 0.0f) : insertAtStart();
                break;
            case kAtFirstKf:
            case kAtMiddleKf:
                if (q == nullptr) {
                    r = insert(e, 0.0f);
                    break;
                }
                // The new keyframe takes the next one's time and pushes that and the later ones on
                // by the duration. With keyframes at 0, 4 and 8, the cursor on 0 and a duration of
                // 2, the new one is at 4 and the old ones go to 6 and 10.
                r = insert(timeOf(q), d);
                if (r == 0)
                    followInsert(
                        timeOf(q),
                        "Constrained argument for first InsertAfter, mEditCursor = %lx!\n");
                break;
            case kAtOnlyKf:
            case kAtLastKf: {
                // Nothing follows, so the timeline grows at its end without a shift. The distance
                // is the projected timeline's keyframe duration, not the d that the new keyframe
                // itself gets: with the cursor at 8 and 3 from the projection, it goes to 11.
                const float x = e + projected().getKfDuration();
                r = insert(x, 0.0f);
                if (r == 0)
                    followInsert(
                        x, "Constrained argument for second InsertAfter, mEditCursor = %lx!\n");
                break;
            }
            default:
                // Between keyframes, after the last one or on an empty timeline the cursor's time
                // is free, and the keyframe goes there without a shift.
                r = insert(e, 0.0f);
                break;
        }
    } else {
        // Any mode byte other than kKfInsertAfter comes here and inserts at the cursor.
        switch (code) {
            case kAtFirstKf:
            case kAtMiddleKf:
            case kAtOnlyKf:
            case kAtLastKf:
                // The keyframe under the cursor moves on as well and leaves its time to the new
                // one: with keyframes at 0, 4 and 8, the cursor on 4 and a duration of 2, the old
                // ones go to 6 and 10. The cursor stays at 4.
                r = insert(e, d);
                break;
            case kBeforeFirstKf:
                // Unlike insert-after, this shifts the later keyframes: with the first at 5, the
                // cursor at 3 and a duration of 2, the new one is at 3 and the first goes to 7.
                r = e >= 0.0f ? insert(e, d) : insertAtStart();
                break;
            default:
                r = insert(e, 0.0f);
                break;
        }
    }
    // On a refusal the function leaves without finish, so there is no status update from the
    // master and the register is not marked as edited.
    if (r != 0) {
        total.stop(true);
        printErrors("E-MEM: Out of keyframe storage.\n");
        status = kEMemCmdKfStorageFull;
        return;
    }
    insertKfTimer(kInsertUpdateStatus).start("Insert UpdateStatus");
    finish(reg);
    insertKfTimer(kInsertUpdateStatus).stop(true);
    total.stop(true);
}

// --- EID 109 ---

void CMasterTimeline::processModifyEvent(SEventIn& in, const CEMemRegisterID& reg, bool debug) {
    const unsigned char sub = in.byte();
    mLastModifySubCmd = sub;
    const float e = getEditCursor().getTime();
    const float d = getKeyframeDuration();
    const bool partial = isPartialKeyframe();
    clearEditTimers();
    // Selects only the timer that the closing status update is charged to; it has no effect on the
    // edit.
    eEditTimer kind = kModNotBeforeFirstUpdateStatus;

    switch (sub) {
        case kKfModifyAll:
        case kKfModifyAbsolute: {
            EVENT_DEBUG_STR(debug, sub == kKfModifyAll ? " kKfModifyAll" : " kKfModifyAbsolute");
            // Uses what the last plain modify latched, not a fresh comparison with the panel.
            // Without a pending pause the portal gets kKfPauseMixed. This has to be read before
            // the flag is cleared below.
            const eKfPauseState pause =
                mPendingPause ? static_cast<eKfPauseState>(getPauseState()) : kKfPauseMixed;
            clrChange();
            mPendingPause = false;
            mpEditPortal->modifyKf(reg, CEMemSnapTime(e), pause, partial, false, 0.0f, true,
                                   sub == kKfModifyAbsolute, mPendingDuration);
            // Cleared only after the call that passes it. Pause and duration are thus handed on
            // once, and a second modify-all does not apply them again.
            mPendingDuration = 0.0f;
            kind = sub == kKfModifyAll ? kModAllUpdateStatus : kModAbsUpdateStatus;
            break;
        }
        case kKfModifyLearn: {
            EVENT_DEBUG_STR(debug, " kKfModifyLearn");
            // Bit 0 says a rate follows, bit 1 is the on state, and bit 7 selects client 1 instead
            // of 0. So 0x83 means a rate follows, on, client 1. neededSize has already made sure
            // that the 4 rate bytes are there when bit 0 is set.
            const unsigned char flags = in.byte();
            const bool present = (flags & 0x01) != 0;
            const bool on = (flags & 0x02) != 0;
            const bool fromPanel = (flags & 0x80) != 0;
            const float rate = present ? in.real() : 0.0f;
            EVENT_DEBUG_PRINT_EFFDISS_MOD(debug, fromPanel, present, on, rate);
            mpEditPortal->modifyHeader(reg, static_cast<eClientType>(fromPanel ? 1 : 0), on,
                                       present, rate);
            mLastModifyHeader = true;
            kind = kModHeaderUpdateStatus;
            break;
        }
        default: {
            EVENT_DEBUG_STR(debug, " kKfModify");
            // A pause or duration a panel set since the last latch is applied
            // now and kept for a following modify-all.
            eKfPauseState pause = kKfPauseMixed;
            CParamState& pauseParam = pauseStateParam();
            // Latches the value and tells whether it differed, so the same pause setting is not
            // applied again by the next modify.
            mPendingPause = pauseParam.setChange(pauseParam.getVal());
            if (mPendingPause)
                pause = static_cast<eKfPauseState>(pauseParam.getVal());
            const bool apply = mKeyframeDuration.setChange(d);
            // 0 stands for no pending duration. If a panel changed only the pause, a following
            // modify-all passes that pause and a duration of 0.
            mPendingDuration = apply ? d : 0.0f;
            if (projected().getStatus(e) == kBeforeFirstKf) {
                kind = kModBeforeFirstUpdateStatus;
                // Read before the start time is moved, so that first - e below is taken between
                // two times on the same scale.
                const float first = projected().getFirstEditKf().getTime();
                if (e >= 0.0f) {
                    // The new first keyframe gets the gap up to the old first one as its duration,
                    // not the panel's: with the cursor at 2 and the first keyframe at 5, that is
                    // 3.
                    mpEditPortal->modifyKf(reg, CEMemSnapTime(e), pause, partial, apply, first - e,
                                           false, false, 0.0f);
                } else {
                    // The start is moved first, so that the keyframe can go in at 0. With the
                    // cursor at -2 and the first keyframe at 5, the relative start time is 2 and
                    // the duration 7. The cursor then follows to 0.
                    mpEditPortal->setStartTime(CEMemSnapTime(-e), true);
                    mpEditPortal->modifyKf(reg, CEMemSnapTime(0.0f), pause, partial, apply,
                                           first - e, false, false, 0.0f);
                    putCursorTo(0.0f);
                }
            } else {
                mpEditPortal->modifyKf(reg, CEMemSnapTime(e), pause, partial, apply, d, false,
                                       false, 0.0f);
            }
            break;
        }
    }
    // Both timers start after the edit, so they measure only the status update and the dirty mark
    // in finish, once as a total and once by kind of modify.
    CTimedStep all(kModUpdateStatus);
    CTimedStep step(kind);
    finish(reg);
}

// --- EID 110 ---

void CMasterTimeline::processDeleteKfEvent(const CEMemRegisterID& reg, eEMemCmdStatus& status) {
    clearEditTimers();
    CTimedStep total(kDeleteTotal);
    const float e = getEditCursor().getTime();
    const short code = static_cast<short>(projected().getStatus(e));
    CKeyframe *k = nullptr, *q = nullptr;
    // This lookup gives the neighbours by time, k at or before the cursor and q after it. The next
    // one is needed because only it gives the keyframe's number.
    projected().lookup(e, k, q);
    long kn = 0;
    CKeyframe* atE = nullptr;
    projected().lookup(CEMemSnapTime(e), atE, kn);

    // The gap between the deleted keyframe and the next, passed to the portal with the delete. It
    // stays 0 when nothing follows.
    float shift = 0.0f;
    switch (code) {
        case kBeforeFirstKf:
        case kBetweenKfs:
        case kAfterLastKf:
            status = kEMemCmdNotOnKeyframe;
            return;
        case kAtFirstKf:
            // For the first keyframe the gap is passed even with constant duration, unlike for a
            // middle one.
            shift = q ? timeOf(q) - timeOf(k) : 0.0f;
            break;
        case kAtMiddleKf:
            // With keyframes at 0, 4 and 8, deleting the one at 4 passes a gap of 4. With constant
            // duration it passes 0.
            shift = (q && !isConstantDuration()) ? timeOf(q) - timeOf(k) : 0.0f;
            break;
        case kAtOnlyKf:
        case kAtLastKf:
            break;
        default:
            status = kEMemCmdRegEmpty;
            return;
    }
    if (k == nullptr) {
        status = kEMemCmdRegEmpty;
        return;
    }
    // Taken before the delete: the projection follows only later.
    CKeyframe* before = nullptr;
    if (code == kAtLastKf)
        projected().lookup(kn - 1, before);

    mpEditPortal->deleteKf(reg, k->getTime(), shift);
    // With the last keyframe gone the cursor would stand past the end, so it goes to the one
    // before: with keyframes at 0, 4 and 8, deleting 8 puts it on 4.
    if (code == kAtLastKf) {
        editCursorBeforeLast(before, "Constrained argument for kEIDDelete, mEditCursor = %lx!\n");
        updateStatus();
    }
    finish(reg);
}

// --- EID 111 ---

void CMasterTimeline::processEffectDurationEvent(SEventIn& in, const CEMemRegisterID& reg,
                                                 eEMemCmdStatus& status) {
    const unsigned char sub = in.byte();
    switch (sub) {
        case 0:
            mpEditMaster->resetSeqMachine();
            // The master's status updates are held back while the portal changes the duration.
            // They must be allowed again before finish, which asks for one.
            mpEditMaster->allowUpdateStatus(false);
            mpEditPortal->setNaturalDuration();
            mpEditMaster->allowUpdateStatus(true);
            break;
        case 1:
        case 2: {
            float d = 0.0f;
            if (!in.duration(d, status))
                return;
            // Sub-command 2 is relative to the present effect duration: 10 with a value of -3
            // gives 7.
            if (sub == 2)
                d += getEffectDuration();
            // Both ends are excluded, so 0 and 1000 are refused. Written as a negated range, the
            // test also refuses a value that is not a number. It comes before resetSeqMachine, so
            // a refused duration leaves the sequence untouched.
            if (!(d > 0.0f && d < 1000.0f)) {
                printErrors("E-MEM: attempt to set the forced duration to invalid value.\n");
                status = kEMemCmdForcedDurationRange;
                return;
            }
            mpEditMaster->resetSeqMachine();
            mpEditMaster->allowUpdateStatus(false);
            mpEditPortal->setForcedDuration(d);
            mpEditMaster->allowUpdateStatus(true);
            break;
        }
        default:
            reportLine(kReportError, "Invalid effect duration subcommand = 0x%x.\n",
                       static_cast<unsigned>(sub));
            status = kEMemCmdUndefinedDurationSubCmd;
            return;
    }
    finish(reg);
}

// --- EID 112 ---

void CMasterTimeline::processKeyframeTimeEvent(SEventIn& in, const CEMemRegisterID& reg,
                                               eEMemCmdStatus& status) {
    const unsigned char sub = in.byte();
    float t = 0.0f;
    if (!in.duration(t, status))
        return;
    t = clampReported(t, "Constrained argument for Keyframe Time!\n");

    const float e = getEditCursor().getTime();
    const short code = static_cast<short>(projected().getStatus(e));
    CKeyframe *k = nullptr, *after = nullptr;
    // k is the keyframe to move. The lookup by number further down supplies kn, from which the
    // previous keyframe is found.
    projected().lookup(e, k, after);
    long kn = 0;
    CKeyframe* atE = nullptr;
    projected().lookup(CEMemSnapTime(e), atE, kn);
    CKeyframe *p = nullptr, *n = nullptr;
    // Finds the neighbours that limit the move: p stays null for the first keyframe, n for the
    // last, and both for an only one. The checks below depend on these nulls.
    switch (code) {
        case kBeforeFirstKf:
        case kBetweenKfs:
        case kAfterLastKf:
            printErrors("E-MEM: not on a keyframe!\n");
            status = kEMemCmdNotOnKeyframe;
            return;
        case kAtFirstKf:
            n = after;
            break;
        case kAtMiddleKf:
            n = after;
            projected().lookup(kn - 1, p);
            break;
        case kAtOnlyKf:
            break;
        case kAtLastKf:
            projected().lookup(kn - 1, p);
            break;
        default:
            // No keyframe status applies, so k is cleared to bring the event to the empty-register
            // refusal below.
            k = nullptr;
            break;
    }
    if (k == nullptr) {
        printErrors("E-MEM: no keyframes exist!\n");
        status = kEMemCmdRegEmpty;
        return;
    }

    float x = 0.0f;
    if (sub == 0) {
        x = t;
    } else if (sub == 1) {
        // With the keyframe at 4 and a value of 2, sub-command 0 aims at 2 and sub-command 1 at 6.
        x = timeOf(k) + t;
    } else {
        reportLine(kReportError, "Invalid keyframe time subcommand = 0x%x.\n",
                   static_cast<unsigned>(sub));
        status = kEMemCmdUndefinedSubCmd;
        return;
    }

    const bool constant = isConstantDuration();
    // True for an only keyframe, and for the first one unless the duration is constant. A first
    // keyframe with constant duration goes on to the ordinary move below, limited by the next one.
    if ((p == nullptr && n == nullptr) || (p == nullptr && !constant)) {
        // The first keyframe moves with the start of the effect.
        mpEditPortal->setStartTime(CEMemSnapTime(t), sub == 1);
        setAllTimeCursors(CEMemSnapTime(0.0f), true);
        updateStatus();
        finish(reg);
        return;
    }
    const CEMemSnapTime target(x);
    // Reaching the previous keyframe's time already counts as passing it, so two keyframes cannot
    // end up at the same time: with the previous one at 4, a target of 4 is refused.
    if (p != nullptr && target <= p->getTime()) {
        printErrors("E-MEM: attempt to move kf past the previous kf!\n");
        status = kEMemCmdTooManyKeyframes;
        return;
    }
    // The next keyframe is a limit only with constant duration; otherwise a target beyond it is
    // accepted.
    if (constant && n != nullptr && target >= n->getTime()) {
        printErrors("E-MEM: attempt to move kf past the next kf!\n");
        status = kEMemCmdTooManyKeyframes;
        return;
    }
    // The portal takes an offset, not a target: moving the keyframe at 4 to 6 passes 4 and 2.
    mpEditPortal->moveKeyframes(k->getTime(), x - timeOf(k));
    x = clampTime(x, "Constrained argument for kEIDKeyframeTime, time = %lx!\n");
    setAllTimeCursors(CEMemSnapTime(x), true);
    updateStatus();
    finish(reg);
}

// --- EID 113 ---

void CMasterTimeline::processStartTimeEvent(SEventIn& in, const CEMemRegisterID& reg,
                                            eEMemCmdStatus& status) {
    const unsigned char sub = in.byte();
    float t = 0.0f;
    if (!in.duration(t, status))
        return;
    t = clampReported(t, "Constrained argument for Start Time!\n");
    switch (sub) {
        case 0:
            // Only the absolute start is refused when negative. The relative one below accepts a
            // negative value as a move in the other direction.
            if (t < 0.0f) {
                std::printf("E-MEM: Level start cannot be negative (%f).\n",
                            static_cast<double>(t));
                status = kEMemCmdNegativeStartTime;
                return;
            }
            mpEditPortal->setStartTime(CEMemSnapTime(t), false);
            break;
        case 1:
            mpEditPortal->setStartTime(CEMemSnapTime(t), true);
            break;
        default:
            reportLine(kReportError, "E-MEM: Invalid level start subcommand = 0x%x.\n",
                       static_cast<unsigned>(sub));
            status = kEMemCmdUndefinedSubCmd;
            return;
    }
    finish(reg);
}

// --- EID 114 ---

void CMasterTimeline::processClipboardEvent(SEventIn& in, const CEMemRegisterID& reg,
                                            eEMemCmdStatus& status) {
    enum : unsigned char { kCut = 0, kCopy = 1, kPaste = 2 };
    // The timers are cleared before the total starts, since clearing afterwards would hit a
    // running timer.
    for (CStampedTimer& t : mClipboardTimers)
        t.clear();
    CTimedStep total(clipboardTimer(kClipboardTotal), "ClipBoard Total");
    const unsigned char sub = in.byte();
    // From here on sub is one of the three values, which is why the last branch below can take
    // everything that is neither copy nor cut as a paste.
    if (sub > kPaste) {
        reportLine(kReportError, "Invalid clipboard subcommand = 0x%x.\n",
                   static_cast<unsigned>(sub));
        status = kEMemCmdUndefinedSubCmd;
        return;
    }
    // Copy only reads the register, so it is allowed on a locked one.
    if (sub != kCopy && isRegisterLocked(status))
        return;
    if (sub == kPaste) {
        if (isKeyframeRoomMissing("E-Mem: Keyframe storage space is empty. Paste Cancelled.\n",
                                  status))
            return;
        // Tested before the pending keyframes are created, so a paste with nothing to paste does
        // no work.
        if (!isClipboardNotEmpty()) {
            printErrors("E-Mem: Clipboard is empty.\n");
            status = kEMemCmdClipboardEmpty;
            return;
        }
    }

    // The order of declarations matters here, because destruction runs backwards: the
    // sub-command's timer stops first, then release frees the keyframes, then this destructor
    // finds an empty map, and the total stops last.
    SPendingKfs pending;
    // The pending keyframes go, whatever the outcome, before the total ends.
    struct SRelease {
        CMasterTimeline& t;
        SPendingKfs& p;
        ~SRelease() {
            {
                CTimedStep step(t.clipboardTimer(kClipboardFreePending), "ClipBoard Free Pending");
                p.free();
            }
            CTimedStep step(t.clipboardTimer(kClipboardCleanup), "ClipBoard Cleanup");
            p.kfs.clear();
        }
    } release{*this, pending};
    CTimedStep subCmd(clipboardTimer(kClipboardSubCmd), sub == kCopy  ? "ClipBoard Copy"
                                                        : sub == kCut ? "ClipBoard Cut"
                                                                      : "ClipBoard Paste");
    {
        CTimedStep step(clipboardTimer(kClipboardCreatePending), "ClipBoard Create Pending");
        mSelection.createPendingKfs(*this, pending.kfs);
    }
    // Everything the cases need is read before the portal call. Cut and paste work from the edit
    // cursor, while the clipboard's duration and copy work from the time cursor.
    const bool constant = isConstantDuration();
    const float d = getKeyframeDuration();
    const float e = getEditCursor().getTime();
    short codeE = 0;
    CKeyframe *atOrBeforeE = nullptr, *afterE = nullptr;
    {
        CTimedStep step(clipboardTimer(kClipboardLookup), "ClipBoard Lookup");
        codeE = static_cast<short>(projected().getStatus(e));
        projected().lookup(e, atOrBeforeE, afterE);
    }

    // The clipboard's duration from the keyframe at the time cursor.
    auto clipboardDuration = [&](bool cut) {
        // The result is kept in mClipboardDuration, which a later paste onto the first or a middle
        // keyframe uses as its offset.
        CTimedStep step(clipboardTimer(kClipboardOffsetDuration), "ClipBoard Duration");
        const float t = getTimeCursor().getTime();
        CKeyframe *before = nullptr, *next = nullptr;
        projected().lookup(t, before, next);
        switch (projected().getStatus(t)) {
            case kBeforeFirstKf:
                return -t;
            case kAtFirstKf:
                // A cut of the first keyframe takes the next one's whole time, not the gap. With
                // the first at 1 and the next at 4, a cut gives 4 and a copy 3; with the first at
                // 0 both give the same.
                if (cut)
                    return next ? timeOf(next) : 1.0f;
                return next ? timeOf(next) - t : 1.0f;
            case kBetweenKfs:
            case kAtMiddleKf:
                return next ? timeOf(next) - t : 1.0f;
            case kAtOnlyKf:
            case kAtLastKf:
            case kAfterLastKf:
                // Nothing follows that could give a length, so the panel's keyframe duration is
                // used.
                return d;
            default:
                return 1.0f;
        }
    };
    auto clipboardOp = [&](CKfCopyKfOpBase& op, CEMemSnapTime t, float offset, bool keep) {
        CTimedStep step(clipboardTimer(kClipboardPortalOp), "ClipBoard Portal Op");
        // The portal works on the pending keyframes during this call only; they remain owned by
        // pending and are deleted on the way out.
        return mpEditPortal->doClipboardOp(op, t, offset, 0.0f, pending.kfs, keep);
    };
    auto updateAndFinish = [&]() {
        {
            CTimedStep step(clipboardTimer(kClipboardTimelineUpdateStatus),
                            "ClipBoard Timeline UpdateStatus");
            // The timeline's own status is updated before the master's, so the master's update
            // comes after the cursor and the projection have been dealt with here.
            updateStatus();
        }
        CTimedStep step(clipboardTimer(kClipboardMasterUpdateStatus),
                        "ClipBoard Master UpdateStatus");
        finish(reg);
    };

    long r = 0;
    if (sub == kCopy) {
        mClipboardDuration = clipboardDuration(false);
        // Source first, destination second; the paste below passes the two in the opposite order.
        CKfClipboardCopy op(CKfCellID(reg), CKfCellID::mClipBoardReg);
        r = clipboardOp(op, getTimeCursor(), 0.0f, false);
        if (r == 0) {
            CTimedStep step(clipboardTimer(kClipboardMasterUpdateStatus),
                            "ClipBoard Master UpdateStatus");
            // Copy skips finish on purpose of effect: the register has not changed, so it is not
            // marked as edited, and the cursor stays where it is.
            mpEditMaster->updateStatus();
            return;
        }
    } else if (sub == kCut) {
        mClipboardDuration = clipboardDuration(true);
        float offset = 0.0f;
        CKeyframe* beforeLast = nullptr;
        {
            CTimedStep step(clipboardTimer(kClipboardOffsetDuration), "ClipBoard Offset");
            // The offset is negative, to close the gap left behind. After a cut of the first
            // keyframe the next one lands on 0, whether or not the duration is constant.
            if (codeE == kAtFirstKf && afterE)
                offset = -timeOf(afterE);
            else if (codeE == kAtMiddleKf && !constant && afterE)
                offset = -(timeOf(afterE) - e);
            if (codeE == kAtLastKf) {
                long kn = 0;
                CKeyframe* last = nullptr;
                projected().getLastKf(last, kn);
                // Looked up before the cut, because the cursor has to go to this keyframe once the
                // last one is gone.
                projected().lookup(kn - 1, beforeLast);
            }
        }
        CKfClipboardCut op(CKfCellID(reg), CKfCellID::mClipBoardReg);
        r = clipboardOp(op, CEMemSnapTime(e), offset, constant);
        if (r == 0) {
            if (codeE == kAtLastKf) {
                CTimedStep step(clipboardTimer(kClipboardEditCursor), "ClipBoard Edit Cursor");
                editCursorBeforeLast(beforeLast,
                                     "Constrained argument for ClipboardCut, mEditCursor = %lx!\n");
            }
            updateAndFinish();
            return;
        }
    } else {
        float x = 0.0f;
        float offset = 0.0f;
        {
            CTimedStep step(clipboardTimer(kClipboardOffsetDuration), "ClipBoard Offset");
            switch (codeE) {
                case kBeforeFirstKf:
                    // The paste goes to time 0 and the offset makes up for the cursor's place
                    // before the start: a cursor at -2 gives an offset of 2.
                    offset = -e;
                    break;
                case kAtFirstKf:
                case kAtMiddleKf:
                    // Pastes after the keyframe under the cursor, at the next one's time, with the
                    // clipboard's duration as the offset: with keyframes at 0 and 4, the cursor on
                    // 0 and a duration of 3, the paste goes to 4 with an offset of 3.
                    x = afterE ? timeOf(afterE) : 0.0f;
                    offset = mClipboardDuration;
                    break;
                case kBetweenKfs:
                case kAfterLastKf:
                    // The cursor's time is free here, so the paste goes there and nothing has to
                    // move.
                    x = e;
                    break;
                case kAtOnlyKf:
                case kAtLastKf:
                    // Extends the timeline by the panel's duration: with the last keyframe at 8
                    // and a duration of 2, the paste goes to 10.
                    x = e + d;
                    break;
                default:
                    break;
            }
            x = clampTime(x, "Constrained argument for ClipboardPaste1, time = %lx!\n");
        }
        CKfClipboardPaste op(CKfCellID::mClipBoardReg, CKfCellID(reg));
        r = clipboardOp(op, CEMemSnapTime(x), offset, constant);
        if (r == 0) {
            {
                CTimedStep step(clipboardTimer(kClipboardEditCursor), "ClipBoard Edit Cursor");
                // The cursor follows to the pasted time, so repeated pastes at the end go on from
                // one another: 10, then 12 with the same duration of 2.
                mEditCursorTime =
                    clampTime(x, "Constrained argument for ClipboardPaste2, mEditCursor = %lx!\n");
                if (isTimeCursorActive())
                    setAllTimeCursors(getEditCursor(), true);
            }
            updateAndFinish();
            return;
        }
    }
    // Reached only when the portal returned non-zero, as each successful branch has returned. The
    // cursor has not moved and the register is not marked as edited, but mClipboardDuration keeps
    // the new value after a failed copy or cut.
    printErrors("E-MEM: Too many keyframes in a register.\n");
    status = kEMemCmdTooManyKeyframes;
}
