/*
 * Keeps a ring of recent E-MEM commands and file operations and turns it into report text. A
 * command opens a slot that recordEventComplete closes later, while the start and the end of a
 * file operation each fill a slot of their own. The record and report calls take mLock, and the
 * private slot helpers rely on it being held already. The last command and last file event are
 * also kept beside the ring, so the closing lines of a report do not depend on a slot that may
 * since have been reused.
 */
#include "emem/DebugEventHistory.h"

#include "emem/EMemCPLRegParser.h"
#include "ids/DeviceID.h"
#include "runtime/Fieldinterrupt.h"

namespace {

// Stamps are field counts, not clock time, so events recorded in the same field carry equal
// stamps.
unsigned long now() {
    return CFieldInterrupt::getFieldCount();
}

// The name of a command event; the parser names every EID, unknown ones by
// their number.
std::string eventName(EIDType eid) {
    const char* name = CEMemCPLRegParser::getEventStr(eid);
    return name ? name : "";
}

}  // namespace

// Sets every field but the index, because the slot may still hold an older event. An end of 0 and
// a clear mComplete mark the command as open.
void CDebugEMemEvent::record(EIDType eid) {
    mValid = true;
    mStartField = now();
    mEndField = 0;
    mEID = eid;
    mFileEvent = kNoFileEvent;
    mComplete = false;
}

// A file event is a single moment: start equals end and it is complete at once, so it prints "
// Complete!" and no execute time. The zero mEID makes the report use the file event's text.
void CDebugEMemEvent::recordFileEvent(eEMemNonEIDEvents event) {
    mValid = true;
    mStartField = now();
    mEndField = mStartField;
    mEID = EIDType{};
    mFileEvent = event;
    mComplete = true;
}

void CDebugEMemEvent::recordComplete() {
    mComplete = true;
    mEndField = now();
}

const char* CDebugEMemEvent::getNonEIDEVentStr(eEMemNonEIDEvents event) {
    switch (event) {
        case kLoadEMemFile:
            return "Load EMem File";
        case kLoadEMemFileDone:
            return "Load EMem File Done";
        case kSaveEMemFile:
            return "Save EMem File";
        case kSaveEMemFileDone:
            return "Save EMem File Done";
        default:
            return "";
    }
}

void CDebugEMemEvent::getHistoricEventStr(std::string& out) const {
    if (!mValid) {
        out += " No Event";
        return;
    }
    out += " [" + std::to_string(mStartField) + "] ";
    out += " Event:";
    // An EID of 0 marks a slot that holds a file event.
    out += static_cast<int>(mEID) != 0 ? eventName(mEID) : getNonEIDEVentStr(mFileEvent);
    // A command started in field 100 and completed in 103 prints " Execute Time:3 fields". One
    // completed within its starting field prints " Complete!", and an open one, whose end is 0,
    // falls to " Did Not Complete!".
    if (mStartField < mEndField)
        out += mComplete ? " Execute Time:" + std::to_string(mEndField - mStartField) + " fields"
                         : std::string(" Processing!");
    else
        out += mComplete ? " Complete!" : " Did Not Complete!";
}

CDebugEventHistory::CDebugEventHistory() {
    // The index given here equals the slot's place in the ring for good; getNextEvent steps from
    // it.
    for (short i = 0; i < kEvents; ++i)
        mpEvents[i] = new CDebugEMemEvent(i);
}

CDebugEventHistory::~CDebugEventHistory() {
    for (CDebugEMemEvent* e : mpEvents)
        delete e;
}

// The slot is handed out uncleared and may hold the oldest event, so the caller must overwrite it.
// The position runs 0 to 6 and then back to 0.
CDebugEMemEvent& CDebugEventHistory::getEmptyEvent() {
    CDebugEMemEvent& e = *mpEvents[mNextSlot];
    mNextSlot = static_cast<short>((mNextSlot + 1) % kEvents);
    return e;
}

short CDebugEventHistory::recordEvent(EIDType eid, eEMemPortals) {
    std::lock_guard<std::mutex> hold(mLock);
    mLastCmdSlot = kInvalidEventIndex;
    CDebugEMemEvent& e = getEmptyEvent();
    e.record(eid);
    mLastCmdSlot = e.getIndex();
    mLastCmdEID = eid;
    mLastCmdComplete = false;
    return mLastCmdSlot;
}

// Completes the most recently recorded command, since only its slot is remembered.
void CDebugEventHistory::recordEventComplete() {
    std::lock_guard<std::mutex> hold(mLock);
    if (mLastCmdSlot >= 0 && mLastCmdSlot < kEvents && mpEvents[mLastCmdSlot]->isValid())
        mpEvents[mLastCmdSlot]->recordComplete();
    mLastCmdComplete = true;
}

void CDebugEventHistory::recordEMemLoadEvent(eEMemPortals) {
    std::lock_guard<std::mutex> hold(mLock);
    getEmptyEvent().recordEMemLoadEvent();
    mLastFileEvent = CDebugEMemEvent::kLoadEMemFile;
    mLastFileEventComplete = false;
}

void CDebugEventHistory::recordEMemLoadEventComplete(eEMemPortals) {
    std::lock_guard<std::mutex> hold(mLock);
    getEmptyEvent().recordEMemLoadEventComplete();
    // mLastFileEvent keeps the start's kind, so the report names the operation and tells its
    // completion by the flag alone.
    mLastFileEventComplete = true;
}

void CDebugEventHistory::recordEMemSaveEvent(eEMemPortals) {
    std::lock_guard<std::mutex> hold(mLock);
    getEmptyEvent().recordEMemSaveEvent();
    mLastFileEvent = CDebugEMemEvent::kSaveEMemFile;
    mLastFileEventComplete = false;
}

void CDebugEventHistory::recordEMemSaveEventComplete(eEMemPortals) {
    std::lock_guard<std::mutex> hold(mLock);
    getEmptyEvent().recordEMemSaveEventComplete();
    mLastFileEventComplete = true;
}

// The oldest event is the one the next record overwrites: once the ring is
// full it stands at the next slot.
const CDebugEMemEvent* CDebugEventHistory::getEarliestEvent() const {
    // Until the ring has filled, the next slot is unused and slot 0 is the oldest: after three
    // records the next slot is 3, still invalid.
    const CDebugEMemEvent* next = mpEvents[mNextSlot];
    return next->isValid() ? next : mpEvents[0];
}

// The walk ends at an unused slot or where the stamps fall back, which is the seam between newest
// and oldest.
const CDebugEMemEvent* CDebugEventHistory::getNextEvent(const CDebugEMemEvent& event) const {
    const CDebugEMemEvent* next = mpEvents[(event.getIndex() + 1) % kEvents];
    return next->isValid() && next->getTimeStamp() >= event.getTimeStamp() ? next : nullptr;
}

void CDebugEventHistory::getEventHistoryStr(std::string& out, eEMemPortals portal,
                                            bool incompleteOnly) const {
    std::lock_guard<std::mutex> hold(mLock);
    out += CDeviceID::longName(portal) + ":\n";
    bool any = false;
    // Each slot once: events recorded in one field would otherwise lead the
    // walk round the ring again.
    const CDebugEMemEvent* e = getEarliestEvent();
    for (short n = 0; e != nullptr && n < kEvents; ++n, e = getNextEvent(*e)) {
        // Matters for an empty history, where the walk starts at an unused slot 0.
        if (!e->isValid())
            continue;
        // Set before the filter, so a history of completed events is not reported as empty.
        any = true;
        if (incompleteOnly && e->isComplete())
            continue;
        e->getHistoricEventStr(out);
        out += "\n";
    }
    if (!any)
        out += "No EMem Event History\n";
    // With nothing open, the short report leaves out the closing summary.
    if (incompleteOnly && mLastCmdComplete && mLastFileEventComplete)
        return;
    const char* lastName =
        static_cast<int>(mLastCmdEID) != 0 ? CEMemCPLRegParser::getEventStr(mLastCmdEID) : "None";
    out += "Last Event ";
    out += lastName ? lastName : "";
    out += mLastCmdComplete ? " is " : " IS NOT ";
    out += " Complete";
    out += "\nLast File I/O Event";
    out += mLastFileEvent != CDebugEMemEvent::kNoFileEvent
               ? CDebugEMemEvent::getNonEIDEVentStr(mLastFileEvent)
               : " None";
    out += mLastFileEventComplete ? " is " : " IS NOT ";
    out += " Complete";
    out += "\n";
}
