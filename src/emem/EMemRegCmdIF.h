// What a panel E-MEM event turns into: the single-level register commands a
// level or a group of levels carries out, the state of its owner the panel
// parser checks before it calls one, and the status code panels are shown.
#pragma once

#include "emem/Enums_fwd.h"
#include "ids/IdTypes.h"
#include "ids/KfCellID.h"
#include "runtime/SecFrames.h"

// The outcome of a panel E-MEM command, shown on the owner's
// "EMemCmdStatus" (0 to 24).
enum eEMemCmdStatus : int {
    kEMemCmdDone = 0,
    kEMemCmdRegLocked = 1,
    kEMemCmdNoFreeRegister = 2,
    kEMemCmdNoCurrentRegister = 4,
    kEMemCmdRegOutOfRange = 5,
    kEMemCmdSameAsCurrent = 6,
    kEMemCmdUnspecifiedRegister = 7,
    kEMemCmdRegEmpty = 8,
    kEMemCmdNoSuchKeyframe = 9,
    kEMemCmdNotOnKeyframe = 10,
    kEMemCmdEffectRunning = 11,
    kEMemCmdNVLoading = 12,
    kEMemCmdUndefinedSubCmd = 13,
    kEMemCmdIllegalLockRequest = 14,
    kEMemCmdTooManyKeyframes = 15,
    kEMemCmdKfStorageFull = 16,
    kEMemCmdClipboardEmpty = 17,
    kEMemCmdInvalidCWBMode = 18,
    kEMemCmdInProgress = 19,
    kEMemCmdNegativeStartTime = 20,
    kEMemCmdSeqDelayBelowMin = 21,
    kEMemCmdUndefinedDurationSubCmd = 22,
    kEMemCmdForcedDurationRange = 23,
    // The event's data bytes do not hold the form they select (too few
    // bytes, or a duration that is not a number).
    kEMemCmdBadEventData = 24,
};

// A panel's register lock request. A level locks the range for 1 and 3 and
// unlocks it for 0 and 2; a group toggles for 0.
enum eEMemRegLockCmd : int {
    kEMemRegLockToggle = 0,
    kEMemRegLock = 1,
    kEMemRegUnlock = 2,
    kEMemRegLockSet = 3,
};

// The single-level register commands. Ranges run from first to last and
// wrap past 999 when last < first.
class CEMemRegCmdIF {
public:
    virtual ~CEMemRegCmdIF() = default;

    virtual void learnRegCmd(const CEMemRegisterID& reg, bool effDisOn,
                             const CSecFrames& dissolveRate, bool from, bool holdDown,
                             bool mode300) = 0;
    virtual eEMemCmdStatus recallRegCmd(const CEMemRegisterID& reg, bool sequenceOn, bool effDisOn,
                                        bool autoRun, CtrlSurfaceIndex surface, bool reverse) = 0;
    virtual void putRegCmd(const CEMemRegisterID& reg) = 0;
    virtual void getRegCmd(const CEMemRegisterID& reg, bool& mode300) = 0;
    virtual void undoCmd() = 0;
    virtual void clearWBCmd(eClearWorkBuffer mode, bool mode300) = 0;
    virtual void restoreWBCmd() = 0;
    // delay in seconds
    virtual void addLinkCmd(const CEMemRegisterID& reg, const CEMemRegisterID& next,
                            float delay) = 0;
    virtual void removeLinkCmd(const CEMemRegisterID& reg) = 0;
    virtual void clearRegCmd(const CEMemRegisterID& first, const CEMemRegisterID& last,
                             bool mode300) = 0;
    virtual void clearRegSeqCmd(const CEMemRegisterID& first, const CEMemRegisterID& last) = 0;
    virtual void lockRegCmd(const CEMemRegisterID& first, const CEMemRegisterID& last,
                            eEMemRegLockCmd request) = 0;
    virtual void runEffCmd(CtrlSurfaceIndex surface, bool reverse) = 0;
    virtual void rewindEffCmd(bool reverse) = 0;
    virtual void cancelRunCmd() = 0;
    virtual void cancelSeqCmd() = 0;
    virtual void cancelEffDisCmd() = 0;
};

// What the panel parser asks of the level or group that owns it before it
// issues a command.
class CEMemRegParserOwnerIF {
public:
    virtual ~CEMemRegParserOwnerIF() = default;

    // The current register is locked.
    virtual bool isRegLocked() const = 0;
    virtual bool isRegLocked(const CEMemRegisterID& reg) const = 0;
    virtual bool isEmpty(const CEMemRegisterID& reg) const = 0;
    // The current timeline has nothing to run.
    virtual bool isTimelineEmpty() const = 0;
    virtual void allstop() = 0;
    // The current register.
    virtual CEMemRegisterID getRegNum() const = 0;
    // The first free register for a learn; unspecified when none is free.
    virtual CEMemRegisterID getNextAvailableRegID() = 0;
    // A free register for a put; unspecified when none is free.
    virtual CEMemRegisterID findNextAvailableRegister() const = 0;
    // A rewind remembers the panel that asked for it.
    virtual void setLevelsSurfaceID(CtrlSurfaceIndex surface) = 0;
    // The start-up load of the registers has finished.
    virtual bool isNVLoadOfEMemsDone() const = 0;
    // A register is still being loaded from disk.
    virtual bool isEMemRegLoading(const CEMemRegisterID&) const { return false; }
    virtual bool isEffectRunning() const = 0;
    // The automatic run setting a recall passes on.
    virtual bool isAutoRunOn() const = 0;
    // Loads an empty register on demand.
    virtual void forceLoad(unsigned long reg) = 0;
    // The shortest delay a sequence link may have (the sequencer's lead
    // time before it recalls the next register).
    virtual CSecFrames getMinSeqDelay() const = 0;
};
