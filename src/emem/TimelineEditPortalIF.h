// What the master timeline's keyframe editing events ask of the world
// around it: the keyframe operations of its portal, which apply them to the
// delegated levels, and the state of the suite's master E-MEM (lock, load,
// running effect, status updates). A local E-MEM gives its own portal and
// its suite master's state. Without them the timeline refuses the events.
#pragma once

#include <cstdint>
#include <map>

#include "emem/EMemRegCmdIF.h"
#include "emem/Enums_fwd.h"
#include "emem/KfTree.h"
#include "ids/KfCellID.h"

class CKfCopyKfOpBase;
class CKfPendingKf;

class CTimelineEditPortalIF {
public:
    virtual ~CTimelineEditPortalIF() = default;

    // The register the events edit.
    virtual CEMemRegisterID getRegNum() const = 0;
    // A shift moves every keyframe at or after the time by that amount. The
    // results are 0, or non-zero when the portal refused.
    virtual long addKf(const CEMemRegisterID& reg, CEMemSnapTime time, eKfPauseState pause,
                       float shift, float duration) = 0;
    virtual long modifyKf(const CEMemRegisterID& reg, CEMemSnapTime time, eKfPauseState pause,
                          bool partial, bool applyDuration, float duration, bool all, bool absolute,
                          float pendingDuration) = 0;
    virtual void modifyHeader(const CEMemRegisterID& reg, eClientType client, bool on, bool present,
                              float rate) = 0;
    virtual void deleteKf(const CEMemRegisterID& reg, CEMemSnapTime time, float shift) = 0;
    virtual void moveKeyframes(CEMemSnapTime time, float offset) = 0;
    virtual void setStartTime(CEMemSnapTime time, bool relative) = 0;
    virtual void setNaturalDuration() = 0;
    virtual void setForcedDuration(float seconds) = 0;
    virtual long doClipboardOp(CKfCopyKfOpBase& op, CEMemSnapTime time, float offset, float spare,
                               const std::map<float, CKfPendingKf*>& pending,
                               bool constantDuration) = 0;
    // Marks the register as edited.
    virtual void setRegDirtyForTimelineEdit(const CEMemRegisterID& reg) = 0;
};

class CTimelineEditMasterIF {
public:
    virtual ~CTimelineEditMasterIF() = default;

    virtual bool isRegLocked() const = 0;
    virtual bool isEffectRunning() const = 0;
    virtual bool isNVLoadOfEMemsDone() const = 0;
    virtual void resetSeqMachine() = 0;
    virtual void allowUpdateStatus(bool on) = 0;
    // The master E-MEM's status update after an edit.
    virtual void updateStatus() = 0;

    // Room for that many more keyframes; by default the memory check's
    // answer (room when there is none).
    virtual bool hasKeyframeRoom(uint32_t keyframes);
    // The text on the status line of both suites' panels; by default through
    // the agent.
    virtual void showEditStatusMessage(const char* text);
};
