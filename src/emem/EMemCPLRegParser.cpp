/*
 * Turns the bytes of a panel event into register commands on the owning level or group.
 * localEnjoyEvent looks up the event's row in kEventRows, picks the short or long form from the
 * data size and refuses data too short for that form. The row's function then calls a command
 * directly or goes through a do method, which reads an SEventData cursor front to back, so reads
 * must follow the order of the bytes. Checks report through one shared eEMemCmdStatus that starts
 * as done; a method returns at the first check that fails, leaving that check's status for the
 * caller.
 */
#include "emem/EMemCPLRegParser.h"

#include <cstdio>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <string>

#include "core/Agent.h"
#include "emem/EMemParams.h"
#include "emem/MemoryCheck.h"
#include "ids/SuiteID.h"
#include "panellink/CpiEventData.h"
#include "runtime/CplDisplaySwitches.h"
#include "runtime/menutree.h"

namespace {

// Four bytes of a duration follow the last flag byte when its bit 0 is set:
// always, or only in the long form.
enum eDurationTail : unsigned char {
    kNoDuration,
    // Used by AddLink: its flag byte ends 3 bytes of short data or 5 of long data, and a set bit 0
    // raises the need to 7 or 9.
    kDurationWithBit0,
    // Used by Learn: a short learn with bit 0 set still needs only 2 bytes and keeps the default
    // rate, while a long one with bit 0 set needs 7.
    kDurationWithBit0LongOnly,
};

// A longAbove value for events whose layout does not depend on the size. isLongForm tests for it
// by name, so even 300 bytes of data would not select the long form.
constexpr unsigned char kOneForm = 0xFF;

// Clear-work-buffer modes a panel may ask for.
bool isPanelClearWBMode(unsigned mode) {
    // Mode 4 and everything from 6 up are refused, so clearWBCmd is reached with 0, 1, 2, 3 or 5
    // only.
    return mode <= 3 || mode == 5;
}

const char* const kNoCurrentRegisterText = "E-Mem: No current register!\n";
const char* const kLockedText = "E-Mem: Current register is locked.\n";
const char* const kNoFreeRegisterText = "E-Mem: No empty registers are available.\n";

}  // namespace

// The event's data, read front to back; the size was checked against the
// form before the first read, and every read checks again.
struct CEMemCPLRegParser::SEventData {
    // The cursor points into the data that getVal returned and copies nothing, so it is valid only
    // as long as that data is.
    const unsigned char* p;
    const unsigned char* end;
    // Fixed once per event, so both registers of a pair are read with the same width.
    bool longForm;
    const char* eventName;

    bool take(unsigned n, const unsigned char*& at) {
        // Compares the bytes left instead of computing p + n, which could point past the end. With
        // 3 bytes left, a take of 4 fails and p stays where it was.
        if (static_cast<unsigned long>(end - p) < n)
            return false;
        at = p;
        p += n;
        return true;
    }
    // A short read marks the event's data bad.
    bool take(unsigned n, const unsigned char*& at, eEMemCmdStatus& status) {
        if (take(n, at))
            return true;
        status = kEMemCmdBadEventData;
        return false;
    }
    // Leaves v untouched on a short read, which is why callers start from 0 and return at once on
    // false.
    bool byte(unsigned char& v, eEMemCmdStatus& status) {
        const unsigned char* at = nullptr;
        if (!take(1, at, status))
            return false;
        v = at[0];
        return true;
    }
};

// The panel events the parser knows, with the layout of their data: lead
// bytes (the recall's source ID), then the registers (one byte each in the
// short form, two big-endian in the long form), then single bytes (flags,
// mode or lock request), then the optional duration, and the command each
// runs. An event is in its long form when its data size exceeds longAbove.
// Rows without a trace name only have a history name; the parser does not
// take them.
struct CEMemCPLRegParser::SEventRow {
    using Run = void (*)(CEMemCPLRegParser&, SEventData&, CtrlSurfaceIndex, eEMemCmdStatus&);

    int eid;
    const char* shortName;
    const char* traceName;
    // The largest size still read as the short form. For RegisterLock this is 3: 3 bytes hold two
    // one-byte registers and the request, while 4 bytes count as long and are refused, since the
    // long form needs 5.
    unsigned char longAbove;
    unsigned char lead;
    unsigned char registers;
    unsigned char bytes;
    unsigned char tail;  // an eDurationTail
    // Null in the rows without a trace name. localEnjoyEvent tests only traceName before it calls
    // run, so a row that gains a trace name must gain a function too.
    Run run;

    bool isLongForm(unsigned long size) const { return longAbove != kOneForm && size > longAbove; }
    // The bytes the event's form needs, given the bytes it has: the flag
    // byte that announces a duration is read only when it is there.
    unsigned long formSize(bool longForm, const unsigned char* data, unsigned long size) const {
        // A recall needs 4 + 1 + 1 = 6 bytes in the short form and 4 + 2 + 1 = 7 in the long one.
        unsigned long need = lead + registers * (longForm ? 2u : 1u) + bytes;
        const bool mayHaveDuration =
            tail == kDurationWithBit0 || (tail == kDurationWithBit0LongOnly && longForm);
        // The last byte counted so far, at need - 1, is the flag byte. The size test must come
        // before the read; when the data is shorter, the plain need is returned and the caller
        // refuses the event.
        if (mayHaveDuration && need > 0 && data != nullptr && size >= need &&
            (data[need - 1] & 0x01))
            need += 4;
        return need;
    }
};

// Keeps the table rows short. The lambdas may call the parser's private methods because they stand
// in the initializer of one of its static members.
typedef CEMemCPLRegParser P;

// Event numbers must be unique, as the lookup stops at the first match. The lambdas capture
// nothing, which is what lets them convert to the plain Run pointer; whatever a row needs has to
// arrive through the four parameters.
const P::SEventRow P::kEventRows[] = {
    {kEIDRun, "RunEff", "kEIDRun", kOneForm, 0, 0, 0, kNoDuration,
     [](P& p, auto&, auto surface, auto& st) {
         if (!p.isWorkingTimelineEmpty(st))
             p.runEffCmd(surface, false);
     }},
    {kEIDStop, "Stop", "kEIDStop", kOneForm, 0, 0, 0, kNoDuration,
     [](P& p, auto&, auto, auto&) { p.cancelRunCmd(); }},
    {kEIDRewind, "Rewind", "kEIDRewind", kOneForm, 0, 0, 0, kNoDuration,
     [](P& p, auto&, auto surface, auto& st) {
         if (!p.isWorkingTimelineEmpty(st)) {
             // rewindEffCmd takes no surface, unlike runEffCmd, so the surface has to be set
             // before the rewind starts.
             p.setLevelsSurfaceID(surface);
             p.rewindEffCmd(false);
         }
     }},
    {kEIDClearWorkingBuffer, "ClearWB", "kEIDClearWorkingBuffer", kOneForm, 0, 0, 1, kNoDuration,
     [](P& p, auto& in, auto, auto& st) { p.doClearWorkBuffer(in, st); }},
    {kEIDLearn, "Learn", "kEIDLearn", 6, 0, 1, 1, kDurationWithBit0LongOnly,
     [](P& p, auto& in, auto, auto& st) { p.doLearn(in, st); }},
    {kEIDRecall, "Recall", "kEIDRecall", 6, 4, 1, 1, kNoDuration,
     [](P& p, auto& in, auto surface, auto& st) { p.doRecall(in, surface, st); }},
    {kEIDAllstop, "Allstop", "kEIDAllstop", kOneForm, 0, 0, 0, kNoDuration,
     [](P& p, auto&, auto, auto&) { p.allstop(); }},
    {kEIDAddLink, "AddLink", "kEIDAddLink", 7, 0, 2, 1, kDurationWithBit0,
     [](P& p, auto& in, auto, auto& st) { p.doAddLink(in, st); }},
    {kEIDRemoveLink, "RemoveLink", "kEIDRemoveLink", 1, 0, 1, 0, kNoDuration,
     [](P& p, auto& in, auto, auto& st) { p.doRemoveLink(in, st); }},
    {kEIDGetReg, "GetReg", "kEIDGetReg", 1, 0, 1, 0, kNoDuration,
     [](P& p, auto& in, auto, auto& st) { p.doGetRegister(in, st); }},
    {kEIDPutReg, "utReg", "kEIDPutReg", 1, 0, 1, 0, kNoDuration,
     [](P& p, auto& in, auto, auto& st) { p.doPutRegister(in, st); }},
    {kEIDRegisterLock, "RegisterLock", "kEIDRegisterLock", 3, 0, 2, 1, kNoDuration,
     [](P& p, auto& in, auto, auto& st) { p.doRegisterLock(in, st); }},
    {kEIDRegUndo, "RegUndo", "kEIDRegUndo", kOneForm, 0, 0, 0, kNoDuration,
     [](P& p, auto&, auto, auto& st) {
         // Undo reads no data but still waits for the NV load, whereas the stop and cancel rows
         // call their commands without checking any state.
         if (!p.isNVEMemLoading(st))
             p.undoCmd();
     }},
    {kEIDCancelSeq, "CancelSeq", "kEIDCancelSeq", kOneForm, 0, 0, 0, kNoDuration,
     [](P& p, auto&, auto, auto&) { p.cancelSeqCmd(); }},
    {kEIDCancelEffDis, "CancelEffDis", "kEIDCancelEffDis", kOneForm, 0, 0, 0, kNoDuration,
     [](P& p, auto&, auto, auto&) { p.cancelEffDisCmd(); }},
    {kEIDClearRegister, "ClearReg", "kEIDClearRegister", 2, 0, 2, 0, kNoDuration,
     [](P& p, auto& in, auto, auto& st) { p.doClearRegister(in, st); }},
    {kEIDClearRegSeq, "ClearRegSeq", "kEIDClearRegSeq", 2, 0, 2, 0, kNoDuration,
     [](P& p, auto& in, auto, auto& st) { p.doClearRegSeq(in, st); }},
    {107, "SetCursorTime", nullptr, kOneForm, 0, 0, 0, kNoDuration, nullptr},
    {108, "InsertKf", nullptr, kOneForm, 0, 0, 0, kNoDuration, nullptr},
    {109, "ModModAll", nullptr, kOneForm, 0, 0, 0, kNoDuration, nullptr},
    {110, "Delete", nullptr, kOneForm, 0, 0, 0, kNoDuration, nullptr},
    {111, "EffectDuration", nullptr, kOneForm, 0, 0, 0, kNoDuration, nullptr},
    {112, "KeyframeTime", nullptr, kOneForm, 0, 0, 0, kNoDuration, nullptr},
    {113, "StartTime", nullptr, kOneForm, 0, 0, 0, kNoDuration, nullptr},
    {114, "Clipboard", nullptr, kOneForm, 0, 0, 0, kNoDuration, nullptr},
    {kEIDRestoreWorkBuffer, "RestoreWB", "kEIDRestoreWorkBuffer", kOneForm, 0, 0, 0, kNoDuration,
     [](P& p, auto&, auto, auto& st) { p.doRestoreWorkBuffer(st); }},
};

// Returns history-only rows as well, so a caller that wants to run the event must also check
// traceName. Null means the number is not in the table.
const P::SEventRow* P::findEventRow(int eid) {
    for (const SEventRow& row : kEventRows) {
        if (row.eid == eid)
            return &row;
    }
    return nullptr;
}

CEMemCPLRegParser::CEMemCPLRegParser() : mEventTrace(false) {}

CEMemCPLRegParser::~CEMemCPLRegParser() = default;

void CEMemCPLRegParser::printErrors(const char* text) {
    if (gEMemMessages)
        printf("%s", text);
}

bool CEMemCPLRegParser::isEventEnjoyable(EIDType eid) {
    const SEventRow* row = findEventRow(eid);
    // Event 107, for example, has a short name for the histories but no trace name, so it is not
    // taken.
    return row != nullptr && row->traceName != nullptr;
}

const char* CEMemCPLRegParser::getEventStr(EIDType eid) {
    static thread_local char eidVaue[24];
    // A named event returns a string literal, which stays valid and does not touch the thread's
    // buffer.
    if (const SEventRow* row = findEventRow(eid))
        return row->shortName;
    // The longest 32-bit number, -2147483648, takes 11 characters and a terminator, so 24 bytes
    // are enough.
    snprintf(eidVaue, sizeof(eidVaue), "%d", static_cast<int>(eid));
    return eidVaue;
}

bool CEMemCPLRegParser::isEnoughHeap(uint32_t n) {
    CMemoryCheck* check = CMemoryCheck::getInstance();
    // Without a memory check instance the room counts as sufficient, so commands are not refused
    // for lack of it.
    return check == nullptr || check->isEnoughHeap(n);
}

void CEMemCPLRegParser::showPanelStatusMessage(const char* text) {
    // Without an agent the message is dropped; the caller's status still carries the refusal.
    if (CAgent* agent = CAgent::getInstance())
        agent->setStatusMessage(kBothSuites, text, 60, kMessagePriority0);
}

void CEMemCPLRegParser::displayLastClearRegTiming(CMenuCallbacks* io) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(3);
    CStampedTimer& total = mClearRegTimer[kClearRegTotalTimer];
    // The total decides whether there is anything to show: without a valid total the phases are
    // not printed either. Phases that have no valid time are skipped, and the spare timer 4 is
    // left out.
    if (total.isValid()) {
        for (int i = 0; i < 4; ++i)
            if (mClearRegTimer[i].isValid())
                out << "    " << mClearRegTimer[i] << "\n";
        out << " " << total << "\n";
    } else {
        out << "No Timer Data\n";
    }
    if (io != nullptr)
        io->writeString(out.str().c_str());
    else
        printf("%s", out.str().c_str());
}

bool CEMemCPLRegParser::localEnjoyEvent(CpiEventData& event, eEMemCmdStatus& status) {
    // Set before anything else because most handlers write the status only when something goes
    // wrong.
    status = kEMemCmdDone;
    const int eid = event.getEid();
    const CtrlSurfaceIndex surface = event.getSurfaceIdx();
    const unsigned long size = event.getExtraDataSize();
    // The trace of an event is built up as one line: the number here, then the name, then the
    // fields as they are decoded, with the newline printed on the way out.
    if (mEventTrace)
        printf("EMem Event %d ", eid);

    const SEventRow* row = findEventRow(eid);
    if (row == nullptr || row->traceName == nullptr) {
        if (mEventTrace)
            printf("Unknown EMem Event! \n");
        // An unknown event is no error to the caller: the status stays done.
        return true;
    }
    if (mEventTrace)
        printf("%s ", row->traceName);

    const unsigned char* data = event.getVal(nullptr);
    const bool longForm = row->isLongForm(size);
    const unsigned long need = row->formSize(longForm, data, size);
    // An event that needs no bytes passes whatever its data pointer is. A null pointer with size 0
    // is not caught here but by the size test below, as data that is too short.
    if (need > 0 && data == nullptr && size > 0) {
        printErrors("E-Mem: Invalid data pointer from CpiEventData!\n");
        status = kEMemCmdBadEventData;
    } else if (size < need) {
        char text[128];
        // An AddLink of 6 bytes is read as short, since 6 is not above 7. If bit 0 of its third
        // byte is set, it needs 3 + 4 = 7 bytes, and the text says 6 bytes, 7 needed.
        snprintf(text, sizeof(text), "E-Mem: %s event data too short: %lu bytes, %lu needed.\n",
                 row->traceName, size, need);
        printErrors(text);
        status = kEMemCmdBadEventData;
    }
    if (status != kEMemCmdDone) {
        if (mEventTrace)
            printf("\n");
        return true;
    }

    SEventData in{data, data + size, longForm, row->traceName};
    row->run(*this, in, surface, status);
    if (mEventTrace)
        printf("\n");
    return true;
}

// --- checks: each sets the status and prints its text when it fails ---

bool CEMemCPLRegParser::isWorkingTimelineEmpty(eEMemCmdStatus& status) const {
    // This check, like the others named for a fault, returns true when the command must be refused
    // and false when it may go on. isEMemRegister and the unpack methods work the other way round.
    if (!isTimelineEmpty())
        return false;
    printErrors("E-Mem register is empty!\n");
    status = kEMemCmdRegEmpty;
    return true;
}

bool CEMemCPLRegParser::isNVEMemLoading(eEMemCmdStatus& status) const {
    if (isNVLoadOfEMemsDone())
        return false;
    printErrors("E-Mem: NV E-MEM disk load is in process!\n");
    status = kEMemCmdNVLoading;
    return true;
}

bool CEMemCPLRegParser::unpackEMemRegisterID(CEMemRegisterID& reg, SEventData& in, const char* name,
                                             eEMemCmdStatus& status) const {
    const unsigned char* at = nullptr;
    // The form alone decides the width, so a failed read here means the cursor has run out, and
    // take has already set the status.
    if (!in.take(in.longForm ? 2 : 1, at, status))
        return false;
    int raw = at[0];
    // The high byte comes first: 0x01 0x2C gives 300. The result is read as signed, so 0xFF 0xFE
    // gives -2, which the range check below refuses. A short-form byte is never negative.
    if (in.longForm)
        raw = static_cast<int16_t>(static_cast<uint16_t>((at[0] << 8) | at[1]));
    if (mEventTrace)
        printf(in.longForm ? "  %s: 0x%04X %d" : "  %s: 0x%02X %d", name, raw & 0xFFFF, raw);
    // A number that names no register is refused here: taken as a register
    // it would address one the panel did not name.
    if (raw < 0 || !CEMemRegisterID::isValidNumber(static_cast<uint32_t>(raw))) {
        char text[96];
        snprintf(text, sizeof(text), "E-Mem: Specified register number (%d) names no register.\n",
                 raw);
        printErrors(text);
        status = kEMemCmdRegOutOfRange;
        return false;
    }
    // The caller's register is written only after the number has been accepted.
    reg = static_cast<uint32_t>(raw);
    return true;
}

bool CEMemCPLRegParser::isRegisterUnspecified(const CEMemRegisterID& reg,
                                              eEMemCmdStatus& status) const {
    // The unspecified register is no error while unpacking, because get, learn and put give '.' a
    // meaning. Commands that need a definite register must make this check themselves.
    if (!reg.isUnspecifiedRegister())
        return false;
    printErrors("E-Mem: '.' operator illegal for recall register.\n");
    status = kEMemCmdUnspecifiedRegister;
    return true;
}

bool CEMemCPLRegParser::isEMemRegister(const CEMemRegisterID& reg, eEMemCmdStatus& status) const {
    if (reg.isEMemRegister())
        return true;
    printErrors("E-Mem: Specified register number is greater than number of registers.\n");
    status = kEMemCmdRegOutOfRange;
    return false;
}

bool CEMemCPLRegParser::unpackValidRegister(CEMemRegisterID& reg, SEventData& in, const char* name,
                                            eEMemCmdStatus& status) const {
    // The order picks the message: '.' is caught with its own text before the range check could
    // report it as too large. Evaluation stops at the first failure, so one status and one text
    // result.
    return unpackEMemRegisterID(reg, in, name, status) && !isRegisterUnspecified(reg, status) &&
           isEMemRegister(reg, status);
}

bool CEMemCPLRegParser::unpackRegisterRange(CEMemRegisterID& first, CEMemRegisterID& last,
                                            SEventData& in, eEMemCmdStatus& status) const {
    // The NV load is tested first, so a refusal for that reason consumes no data. The two
    // registers must then be read in this order, as first precedes last in the event.
    return !isNVEMemLoading(status) && unpackValidRegister(first, in, "firstReg", status) &&
           unpackValidRegister(last, in, "lastReg", status);
}

bool CEMemCPLRegParser::unpackTargetRegister(CEMemRegisterID& reg, SEventData& in, bool searchFree,
                                             eEMemCmdStatus& status) {
    if (!unpackEMemRegisterID(reg, in, "Reg", status))
        return false;
    if (reg.isUnspecifiedRegister()) {
        reg = searchFree ? findNextAvailableRegister() : getNextAvailableRegID();
        // Both sources answer with the unspecified register when none is free, so the same test is
        // needed again after the replacement.
        if (reg.isUnspecifiedRegister()) {
            printErrors(kNoFreeRegisterText);
            status = kEMemCmdNoFreeRegister;
            return false;
        }
    }
    // A register picked for '.' goes through the same range and lock checks as one the panel
    // named.
    return isEMemRegister(reg, status) && !isRegisterLocked(reg, status);
}

bool CEMemCPLRegParser::isNoCurrentRegister(const CEMemRegisterID& current,
                                            eEMemCmdStatus& status) const {
    if (!current.isUnspecifiedRegister())
        return false;
    printErrors(kNoCurrentRegisterText);
    status = kEMemCmdNoCurrentRegister;
    return true;
}

bool CEMemCPLRegParser::isRegisterEmpty(const CEMemRegisterID& reg, const char* text,
                                        eEMemCmdStatus& status) const {
    if (!isEmpty(reg))
        return false;
    printErrors(text);
    status = kEMemCmdRegEmpty;
    return true;
}

bool CEMemCPLRegParser::isRegisterLocked(const CEMemRegisterID& reg, eEMemCmdStatus& status) const {
    if (!isRegLocked(reg))
        return false;
    printErrors(kLockedText);
    status = kEMemCmdRegLocked;
    return true;
}

bool CEMemCPLRegParser::isKeyframeRoomMissing(uint32_t n, const char* command,
                                              eEMemCmdStatus& status) {
    if (isEnoughHeap(n))
        return false;
    char text[96];
    snprintf(text, sizeof(text), "E-Mem: Keyframe storage space is empty. %s Cancelled.\n",
             command);
    printErrors(text);
    // The panel gets the text even while console messages are off, since only printErrors looks at
    // that switch.
    showPanelStatusMessage(text);
    status = kEMemCmdKfStorageFull;
    return true;
}

bool CEMemCPLRegParser::unpackDuration(CSecFrames& out, SEventData& in,
                                       eEMemCmdStatus& status) const {
    const unsigned char* at = nullptr;
    // Uses the take without a status because missing bytes and a duration that does not decode,
    // reported as 0, share the text and status set below.
    if (!in.take(4, at) || out.setCPLEncodedDuration(at) == 0) {
        char text[96];
        snprintf(text, sizeof(text), "E-Mem: Invalid duration in %s event data.\n", in.eventName);
        printErrors(text);
        status = kEMemCmdBadEventData;
        return false;
    }
    return true;
}

// --- events ---

void CEMemCPLRegParser::doClearWorkBuffer(SEventData& in, eEMemCmdStatus& status) {
    unsigned char mode = 0;
    if (!in.byte(mode, status))
        return;
    const eClearWorkBuffer cwb = static_cast<eClearWorkBuffer>(mode);
    // Traced before the mode is checked, so a refused mode shows up in the trace as well.
    if (mEventTrace)
        printf("mode=  0x%X %s", mode, clearWorkBufferName(cwb));
    if (!isPanelClearWBMode(mode)) {
        printErrors("E-Mem: Invalid Clear Work Buffer mode!\n");
        status = kEMemCmdInvalidCWBMode;
        return;
    }
    clearWBCmd(cwb, false);
}

void CEMemCPLRegParser::doLearn(SEventData& in, eEMemCmdStatus& status) {
    if (isNVEMemLoading(status))
        return;
    CEMemRegisterID reg;
    if (!unpackTargetRegister(reg, in, false, status))
        return;
    // Only an empty register needs room for a new keyframe here; a learn into a filled one is not
    // refused when storage is full.
    if (isEmpty(reg) && isKeyframeRoomMissing(1, "Learn", status))
        return;
    unsigned char flags = 0;
    if (!in.byte(flags, status))
        return;
    // Flags of 0xC2, for example, set from, holdDown and effDis, and leave the rate absent.
    const bool from = (flags & 0x80) != 0;
    const bool holdDown = (flags & 0x40) != 0;
    const bool effDis = (flags & 0x02) != 0;
    const bool ratePresent = (flags & 0x01) != 0;
    // Stays at the default of 1 second unless the long form carries a rate. A short learn ignores
    // bit 0, matching the size worked out for it in formSize.
    CSecFrames rate(kDissolveRateDefault);
    if (in.longForm && ratePresent && !unpackDuration(rate, in, status))
        return;
    if (mEventTrace) {
        printf(" From= %d, HoldDown = %d, EffDis = %d", from, holdDown, effDis);
        if (in.longForm && ratePresent)
            printf(" present; Rate(sec) = %f", rate.getDurationInSeconds());
        else
            printf(" not present");
    }
    learnRegCmd(reg, effDis, rate, from, holdDown, false);
}

void CEMemCPLRegParser::doRecall(SEventData& in, CtrlSurfaceIndex surface, eEMemCmdStatus& status) {
    const unsigned char* id = nullptr;
    // The source ID is used only in the trace, but it must be taken in any case, since the
    // register bytes follow it.
    if (!in.take(4, id, status))
        return;
    if (mEventTrace)
        printf("sourceID: 0x%02X%02X%02X%02X", id[0], id[1], id[2], id[3]);
    CEMemRegisterID reg;
    if (!unpackValidRegister(reg, in, "Reg", status))
        return;
    unsigned char flags = 0;
    if (!in.byte(flags, status))
        return;
    const bool sequence = (flags & 0x01) != 0;
    const bool effDis = (flags & 0x02) != 0;
    if (mEventTrace)
        printf("      & 0x02 EffDis=> %d & 0x01 Seq=> %d (0x%02X)", effDis, sequence, flags);
    // Recall asks about this one register instead of waiting for the whole NV load, so registers
    // that are ready can be recalled while others still load.
    if (isEMemRegLoading(reg)) {
        printf("E-Mem Reg:%u is not available!\n", reg.getRegister());
        status = kEMemCmdNVLoading;
        return;
    }
    // The command's own result becomes the event's status, replacing the done set at the start.
    status = recallRegCmd(reg, sequence, effDis, isAutoRunOn(), surface, false);
    if (status == kEMemCmdRegEmpty) {
        // After an empty result a load of the register is requested, but the recall is not
        // repeated here and the status stays kEMemCmdRegEmpty.
        forceLoad(reg.getRegister());
        printf("E-Mem Reg:%u is not available!\n", reg.getRegister());
    }
}

void CEMemCPLRegParser::doAddLink(SEventData& in, eEMemCmdStatus& status) {
    if (isNVEMemLoading(status))
        return;
    CEMemRegisterID reg;
    // The lock matters for the register that receives the link; the register linked to is not
    // checked for one.
    if (!unpackValidRegister(reg, in, "Reg", status) || isRegisterLocked(reg, status))
        return;
    CEMemRegisterID next;
    if (!unpackValidRegister(next, in, "LinkReg", status))
        return;
    unsigned char flags = 0;
    if (!in.byte(flags, status))
        return;
    // Read once, so the comparison, the message and the fallback all use the same value.
    const CSecFrames minimum = getMinSeqDelay();
    CSecFrames delay = minimum;
    if (flags & 0x01) {
        if (!unpackDuration(delay, in, status))
            return;
        // A delay that is too short is raised, not refused. With a minimum of 0.5 seconds, a
        // request for 0.2 still adds the link, with 0.5, and the status tells the caller about the
        // change.
        if (delay < minimum) {
            char text[200];
            snprintf(text, sizeof(text),
                     "E-Mem: desired sequence delay of '%f' is below minimum of '%f'.\n"
                     "    Setting sequence delay to '%f'.\n",
                     delay.getDurationInSeconds(), minimum.getDurationInSeconds(),
                     minimum.getDurationInSeconds());
            printErrors(text);
            status = kEMemCmdSeqDelayBelowMin;
            delay = minimum;
        }
    }
    if (mEventTrace)
        printf("   0x%02X & 0x01  => Delay %d Secs: %f", flags, flags & 0x01,
               delay.getDurationInSeconds());
    addLinkCmd(reg, next, delay.getDurationInSeconds());
}

void CEMemCPLRegParser::doRemoveLink(SEventData& in, eEMemCmdStatus& status) {
    if (isNVEMemLoading(status))
        return;
    CEMemRegisterID reg;
    if (!unpackValidRegister(reg, in, "Reg", status) || isRegisterLocked(reg, status))
        return;
    removeLinkCmd(reg);
}

void CEMemCPLRegParser::doGetRegister(SEventData& in, eEMemCmdStatus& status) {
    if (isNVEMemLoading(status))
        return;
    const CEMemRegisterID current = getRegNum();
    if (isNoCurrentRegister(current, status))
        return;
    CEMemRegisterID reg;
    // Unpacked without the check for '.', which has its own meaning below. The lock is tested on
    // the current register, not on the one named by the panel, and so also protects against the
    // clear.
    if (!unpackEMemRegisterID(reg, in, "Reg", status) || isRegisterLocked(current, status))
        return;
    if (reg.isUnspecifiedRegister()) {
        // A get of '.' empties the current register.
        clearRegCmd(current, current, false);
        return;
    }
    if (!isEMemRegister(reg, status) ||
        isRegisterEmpty(reg, "E-Mem: Specified register is empty.\n", status))
        return;
    if (reg == current) {
        printErrors("E-Mem: Specified register is same as current register.\n");
        status = kEMemCmdSameAsCurrent;
        return;
    }
    // Tested last, so a get refused for another reason does not put the storage message on the
    // panels.
    if (isKeyframeRoomMissing(128, "Get", status))
        return;
    bool mode300 = false;
    getRegCmd(reg, mode300);
}

void CEMemCPLRegParser::doPutRegister(SEventData& in, eEMemCmdStatus& status) {
    if (isNVEMemLoading(status))
        return;
    const CEMemRegisterID current = getRegNum();
    if (isNoCurrentRegister(current, status))
        return;
    CEMemRegisterID reg;
    // Passes true for searchFree, so '.' searches for a free register, where learn takes the next
    // available one.
    if (!unpackTargetRegister(reg, in, true, status))
        return;
    // Has to follow the unpacking, because only then is '.' replaced by the register that will be
    // written.
    if (reg == current) {
        printf("E-Mem: Specified register (%u) is the same as current register.\n",
               reg.getRegister());
        status = kEMemCmdSameAsCurrent;
        return;
    }
    if (isKeyframeRoomMissing(128, "Put", status))
        return;
    putRegCmd(reg);
}

void CEMemCPLRegParser::doRegisterLock(SEventData& in, eEMemCmdStatus& status) {
    CEMemRegisterID first;
    CEMemRegisterID last;
    if (!unpackRegisterRange(first, last, in, status))
        return;
    unsigned char request = 0;
    if (!in.byte(request, status))
        return;
    // The byte is unsigned, so one upper bound covers every illegal value and the cast below stays
    // within the known requests.
    if (request > kEMemRegLockSet) {
        printf("E-Mem: Illegal lock state request: %d.\n", request);
        status = kEMemCmdIllegalLockRequest;
        return;
    }
    lockRegCmd(first, last, static_cast<eEMemRegLockCmd>(request));
}

void CEMemCPLRegParser::doClearRegister(SEventData& in, eEMemCmdStatus& status) {
    CEMemRegisterID first;
    CEMemRegisterID last;
    if (!unpackRegisterRange(first, last, in, status))
        return;
    // Timed once the command is taken: a refused one leaves the last
    // command's timing, not a timer running for ever.
    CStampedTimer& total = mClearRegTimer[kClearRegTotalTimer];
    total.start("ClearReg Total");
    // Runs inside the total because the owner's clearRegCmd times its phases 0 to 3 itself.
    clearRegCmd(first, last, false);
    total.stop(true);
    printf("Clear Register Command Complete\n");
}

void CEMemCPLRegParser::doClearRegSeq(SEventData& in, eEMemCmdStatus& status) {
    CEMemRegisterID first;
    CEMemRegisterID last;
    if (!unpackRegisterRange(first, last, in, status))
        return;
    // Takes the same range as doClearRegister but leaves the clear timers alone, so the last
    // clear's timing can still be displayed.
    clearRegSeqCmd(first, last);
}

void CEMemCPLRegParser::doRestoreWorkBuffer(eEMemCmdStatus& status) {
    if (isNVEMemLoading(status))
        return;
    // A running effect refuses the restore before the current register is looked at. The reason is
    // printed only while tracing; otherwise the status alone carries it.
    if (isEffectRunning()) {
        if (mEventTrace)
            printf("Ignored Cmd, Effect is Running!");
        status = kEMemCmdEffectRunning;
        return;
    }
    if (isNoCurrentRegister(getRegNum(), status))
        return;
    restoreWBCmd();
}
