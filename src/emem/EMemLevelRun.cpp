// Running, rewinding and cancelling a level's effect. The level only hands
// each request to its sequencer and prepares its sublevels' interpolation
// at the cursor; the field tick moves the cursor.
#include "emem/EMemLevel.h"

namespace {

// A negative count becomes 0; cast directly, -1 would turn into the largest unsigned long and a
// nearly endless run.
unsigned long fieldsOf(long fields) {
    return fields < 0 ? 0 : static_cast<unsigned long>(fields);
}

}  // namespace

// Starts from a fresh command, so nothing set for an earlier run survives. The register and cursor
// are read at the moment of the call, so callers move the cursor or start the sequencer first. The
// published pointer refers to a member and stays valid as long as the level does.
void CEMemLevel::prepareInterpolation() {
    mInterpolateCmd = CEMemSublevelInterpolateCmd();
    mInterpolateCmd.mCell = CKfCellID(getRegNum());
    mInterpolateCmd.mTime = getTimeCursor();
    mpSublevelCmd = &mInterpolateCmd;
}

// Duration and delay are in place before the sequencer starts. The delay is written on each start,
// so a delay left by a proxy run cannot hold back a later plain one.
void CEMemLevel::startRun(bool reverse, unsigned long durationFields, unsigned long delay) {
    mPreCalcEffectDurFields = durationFields;
    mSequencer.setProxyStartDelay(delay);
    mSequencer.runEffect(reverse);
}

void CEMemLevel::runEffCmd(CtrlSurfaceIndex surface, bool reverse) {
    mLastSurface = surface;
    if (mTimeline.isEmpty()) {
        setTimeCursor(CEMemSnapTime(0.0f));
        return;
    }
    mOwnEndOfEffect = true;
    startRun(reverse, fieldsOf(calcuTimelineDurationFields(getRegNum())), 0);
    prepareInterpolation();
    runPendingCommand();
    // The command has been run by now; the group runs leave the pointer set instead.
    mpSublevelCmd = nullptr;
}

void CEMemLevel::setTimelineForRun(CEMemSnapTime time, bool positionCursor,
                                   unsigned long startID) {
    if (mTimeline.isEmpty()) {
        setTimeCursor(CEMemSnapTime(0.0f));
        return;
    }
    // Reached only with a timeline: an empty one returns above with the cursor at zero and the
    // start ID unchanged.
    mStartID = startID;
    CEMemQuietBreaks::note();
    const CEMemSnapTime last = mTimeline.getLastKfPosition();
    // A cursor beyond the last keyframe is left where it is.
    if (positionCursor && getTimeCursor() <= last)
        setTimeCursor(time <= last ? time : last);
}

void CEMemLevel::groupRunEff(CtrlSurfaceIndex surface, bool reverse, bool force) {
    mLastSurface = surface;
    if (mTimeline.isEmpty())
        return;
    // A level already at its end runs only when the whole group is.
    if (getTimeCursor() < mTimeline.getLastKfPosition() || force) {
        mOwnEndOfEffect = true;
        startRun(reverse, fieldsOf(calcuTimelineDurationFields(getRegNum())), 0);
    }
    // Done even when the level did not start, so a level resting at its end still has a command
    // for its cursor. The surface must follow, as preparing replaces the whole command.
    prepareInterpolation();
    mInterpolateCmd.setSurfaceID(surface);
}

// Gives the smaller of the two ends and tells whether the limit decided it. With a timeline ending
// at 5, a limit of 8 gives 5 and false, a limit of 3 gives 3 and true; an equal limit counts as
// deciding.
bool CEMemLevel::calcEndOfTimeline(float& end, float timelineEnd, float limit) {
    if (limit > timelineEnd) {
        end = timelineEnd;
        return false;
    }
    end = limit;
    return true;
}

void CEMemLevel::groupRunEffProxy(bool reverse, bool force, float proxyEnd,
                                  unsigned long durationFields, unsigned long elapsedFields,
                                  unsigned long startDelayFields) {
    float end = 0.0f;
    const bool limited =
        calcEndOfTimeline(end, mTimeline.getLastKfPosition().getTime(), proxyEnd);
    if (mTimeline.isEmpty())
        return;
    // The proxy governs the end of the run.
    mOwnEndOfEffect = false;
    if (getTimeCursor() < CEMemSnapTime(end) || force) {
        unsigned long delay = startDelayFields;
        bool run = true;
        if (reverse) {
            delay = 0;
            // In reverse the start delay is never waited out. A level whose nonzero delay is at
            // least the duration, say 30 against 30, does not run at all.
            if (startDelayFields != 0 && startDelayFields >= durationFields)
                run = false;
        } else {
            // Only the rest of the delay is left to wait: 30 fields with 10 elapsed gives 20, with
            // 40 elapsed gives 0. The test also keeps the unsigned subtraction from wrapping.
            delay = elapsedFields < startDelayFields ? startDelayFields - elapsedFields : 0;
        }
        // The caller's duration counts only when the proxy's end cut the timeline; otherwise the
        // level's own length does.
        const unsigned long duration =
            limited ? durationFields : fieldsOf(calcuTimelineDurationFields(getRegNum()));
        if (run) {
            startRun(reverse, duration, delay);
        } else {
            mPreCalcEffectDurFields = duration;
        }
    }
    prepareInterpolation();
}

void CEMemLevel::rewindEffCmd(bool reverse) {
    if (mTimeline.isEmpty())
        return;
    mSequencer.rewindEffect(reverse, mTimeline.getLastKfPosition().getTime());
}

// The interpolation is prepared after the rewind so that it takes the cursor as the sequencer left
// it, and is then handed to the tick.
void CEMemLevel::rewindTo(bool reverse, unsigned long startID, float end) {
    mStartID = startID;
    CEMemQuietBreaks::note();
    mSequencer.rewindEffect(reverse, end);
    prepareInterpolation();
    setTickCmd(&mInterpolateCmd);
}

void CEMemLevel::groupRewindEff(bool reverse, unsigned long startID) {
    if (mTimeline.isEmpty())
        return;
    rewindTo(reverse, startID, mTimeline.getLastKfPosition().getTime());
}

void CEMemLevel::groupRewindEffProxy(bool reverse, unsigned long startID, float proxyEnd) {
    if (mTimeline.isEmpty())
        return;
    float end = 0.0f;
    calcEndOfTimeline(end, mTimeline.getLastKfPosition().getTime(), proxyEnd);
    rewindTo(reverse, startID, end);
}

void CEMemLevel::cancelSeqCmd() {
    mSequencer.cancelSeq();
    // The register keeps its link; the level just stops following it.
    mSequenceOn = false;
}
