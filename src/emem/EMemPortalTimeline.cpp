// The portal's keyframe edits as the master timeline's editing events reach
// them: the timeline chooses times, shifts and durations, the portal applies
// them to its delegated levels.
#include "emem/EMemPortal.h"

#include "panellink/CpiEventData.h"

bool CEMemPortal::enjoyTimelineEvent(CpiEventData& event, eEMemCmdStatus& status) {
    status = kEMemCmdDone;
    if (!getRegNum().isEMemRegister())
        return false;
    return mMasterTimeline.localEnjoyEvent(event, status, mEventTrace);
}

CEMemRegisterID CEMemPortal::CTimelineEdit::getRegNum() const {
    return mPortal.getRegNum();
}

long CEMemPortal::CTimelineEdit::addKf(const CEMemRegisterID& reg, CEMemSnapTime time,
                                       eKfPauseState pause, float shift, float duration) {
    return mPortal.addKf(reg, time, pause, shift, duration);
}

long CEMemPortal::CTimelineEdit::modifyKf(const CEMemRegisterID& reg, CEMemSnapTime time,
                                          eKfPauseState pause, bool partial, bool applyDuration,
                                          float duration, bool all, bool absolute,
                                          float pendingDuration) {
    return mPortal.modifyKf(reg, time, pause, partial, applyDuration, duration, all, absolute,
                            pendingDuration);
}

void CEMemPortal::CTimelineEdit::modifyHeader(const CEMemRegisterID& reg, eClientType client,
                                              bool on, bool present, float rate) {
    mPortal.modifyHeader(reg, client, on, present, rate);
}

void CEMemPortal::CTimelineEdit::deleteKf(const CEMemRegisterID& reg, CEMemSnapTime time,
                                          float shift) {
    mPortal.deleteKf(reg, time, shift);
}

void CEMemPortal::CTimelineEdit::moveKeyframes(CEMemSnapTime time, float offset) {
    mPortal.moveKeyframes(time, offset);
}

void CEMemPortal::CTimelineEdit::setStartTime(CEMemSnapTime time, bool relative) {
    mPortal.setStartTime(time, relative);
}

void CEMemPortal::CTimelineEdit::setNaturalDuration() {
    mPortal.setNaturalDuration();
}

void CEMemPortal::CTimelineEdit::setForcedDuration(float seconds) {
    mPortal.setForcedDuration(seconds);
}

long CEMemPortal::CTimelineEdit::doClipboardOp(CKfCopyKfOpBase& op, CEMemSnapTime time,
                                               float offset, float spare,
                                               const std::map<float, CKfPendingKf*>& pending,
                                               bool constantDuration) {
    return mPortal.doClipboardOp(op, time, offset, spare, pending, constantDuration);
}

void CEMemPortal::CTimelineEdit::setRegDirtyForTimelineEdit(const CEMemRegisterID& reg) {
    mPortal.setRegDirtyForTimelineEdit(reg);
}
