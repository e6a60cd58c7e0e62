// What a level's effect sequencer reads of, and tells, the portal that runs
// it: the sequencer's owner operations plus the portal-wide state (dissolve
// rates, current register, keyframe positions, pause and stop states). The
// E-MEM portal implements it; the master sequencer is built over it.
#pragma once

#include "emem/EMemSeqOwnerIF.h"
#include "ids/KfCellID.h"

class CEMemLevelStateIF : public CEMemSeqOwnerIF {
public:
    ~CEMemLevelStateIF() override = default;

    virtual unsigned long getDissolveRateInFields(const CEMemRegisterID& reg) const = 0;
    virtual float getDissolveRateInSeconds(const CEMemRegisterID& reg) const = 0;
    virtual CEMemRegisterID getCurrentRegisterNumber() const = 0;
    virtual bool isEffectsDissolveOn(const CEMemRegisterID& reg) const = 0;
    virtual void recallCurrentRegister() = 0;
    virtual bool isPauseOnKf() const = 0;
    virtual bool isStopNextKfOn() const = 0;
    virtual unsigned long getNumberOfKeyframes() const = 0;
    virtual bool isTimelineReady() const { return true; }
    virtual float getPositionOfCurrentKeyframe() const = 0;
    virtual float getPositionOfCurrentKeyframePlusOne() const = 0;
};
