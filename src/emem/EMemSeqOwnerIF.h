// What the effect sequencer reads of, and tells, the level it serves. The
// level implements it; the sequencer never includes the level.
#pragma once

#include "ids/KfCellID.h"
#include "runtime/SecFrames.h"

class CEMemSeqOwnerIF {
public:
    virtual ~CEMemSeqOwnerIF() = default;

    virtual CEMemSnapTime getTimeCursor() const = 0;
    virtual void setTimeCursor(CEMemSnapTime time) = 0;
    // 0: this field is the dominant field of its frame; 1: it is the other
    // field, so the next one is dominant. Always true in progressive video.
    virtual bool isDominantField(unsigned short n) const = 0;
    virtual bool isSequenceOn() const = 0;
    virtual bool isAutoRunOn() const = 0;
    virtual bool isDelayOn() const = 0;
    // The recalled register's sequence delay, in fields.
    virtual unsigned long getDelay() const = 0;
    virtual bool isNextRegisterSpecified() const = 0;
    // Makes the linked register the one to recall and starts its recall; the
    // owner calls asyncRecallDone() on the sequencer when it is complete.
    virtual void prepNextRegister() = 0;
    virtual long getKfNumber() const = 0;
    virtual float getEffectDuration() const = 0;
    virtual unsigned long getPreCalcEffectDurInFields() const {
        const long fields = CSecFrames(getEffectDuration()).getDurationInFields();
        return fields > 0 ? static_cast<unsigned long>(fields) : 0;
    }
    virtual float getPreCalcEffectDurInSecs() const { return getEffectDuration(); }

    // Effects dissolve progress of the field.
    virtual void setEffDis(bool on) = 0;
    virtual void setFirstField(bool on) = 0;
    virtual void setLastField(bool on) = 0;
    virtual void setRatio(float ratio) = 0;

    // After every event.
    virtual void updateRunStatus(bool ignored) = 0;
    virtual void updateRunStatusProxy() {}
};
