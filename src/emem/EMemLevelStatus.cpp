// The level's panel events and the questions its parser asks of it.
#include "emem/EMemLevel.h"

#include <set>

#include "emem/DefEMemLevelStatus.h"

#include "emem/EMemStateMachines.h"
#include "emem/MemoryCheck.h"

namespace {

// Shown while a panel event is being handled.
constexpr short kCmdStatusInProgress = kEMemCmdInProgress;

}  // namespace

void CEMemLevel::enjoyEvent(CpiEventData& event) {
    mParams.mEMemCmdStatus = kCmdStatusInProgress;
    CSyncLock hold(getCmdMutex());
    eEMemCmdStatus status = kEMemCmdDone;
    localEnjoyEvent(event, status);
    if (CMemoryCheck* check = CMemoryCheck::getInstance())
        check->computeAvailMemory();
    mParams.mEMemCmdStatus = static_cast<short>(status);
}

// Run, stop, rewind, clear work buffer, learn, recall and all stop are not
// the level's to take; the parser answers for the rest.
bool CEMemLevel::isEventEnjoyable(EIDType eid) {
    switch (static_cast<int>(eid)) {
        case kEIDRun:
        case kEIDStop:
        case kEIDRewind:
        case kEIDClearWorkingBuffer:
        case kEIDLearn:
        case kEIDRecall:
        case kEIDAllstop:
            return false;
        default:
            return CEMemCPLRegParser::isEventEnjoyable(eid);
    }
}

bool CEMemLevel::isTimelineEmpty() const {
    return mTimeline.isEmpty();
}

CEMemRegisterID CEMemLevel::getNextAvailableRegID() {
    return CEMemRegisterID(mParams.mNextAvailEMemReg.getVal());
}

CEMemRegisterID CEMemLevel::findNextAvailableRegister(const CEMemRegisterID& from) const {
    const uint32_t start = from.getRegister() < CEMemRegisterID::kLastEntry ? from.getRegister() : 0;
    const int r = mEmptyRegisters.findNextSet(start, true);
    return r < 0 ? CEMemRegisterID::mUnspecified : CEMemRegisterID(static_cast<uint32_t>(r));
}

CEMemRegisterID CEMemLevel::findNextAvailableRegister() const {
    const CEMemRegisterID current = getRegNum();
    return findNextAvailableRegister(current.isUnspecifiedRegister() ? CEMemRegisterID(0u)
                                                                     : current);
}

bool CEMemLevel::isNVLoadOfEMemsDone() const {
    return mParams.mEMemDiskLoad.getVal() == 0;
}

CSecFrames CEMemLevel::getMinSeqDelay() const {
    return CEMemSeqShared::getMinSeqDelay();
}

void CEMemLevel::releaseDefinedSublevels() {
    CSyncLock hold(mSublevels.getMutex());
    // A sublevel whose release failed stays in the list; looking for it again
    // would never end.
    std::set<CEMemSublevel*> kept;
    for (;;) {
        CEMemSublevel* found = nullptr;
        forEachSublevel([&](CEMemSublevel& s) {
            if (!found && kept.count(&s) == 0 && s.isDefinable(getFeatureSuiteID()))
                found = &s;
        });
        if (!found)
            break;
        const eEMemSublevelType type = found->getType();
        const unsigned short id = found->getID();
        // The sublevel leaves this list as it unregisters.
        if (!found->undefineFromEMemLevel(mLevelID, getFeatureSuiteID())) {
            kept.insert(found);
            continue;
        }
        if (CDefEMemSublevelsStateMachine* m =
                CDefEMemSublevelsStateMachine::getDefEMemStateMachine(getFeatureSuiteID()))
            m->sublevelDefinable(type, id);
    }
}
