// The effect sequencer of an E-MEM level: runs, dissolves, rewinds and
// chains effects field by field and tells its level what each field must do.
// A state pattern: one object per state for the sequencer's whole life, all
// sharing one record, so a transition is a pointer assignment and a field
// step allocates nothing.
#pragma once

#include <atomic>
#include <cstdint>

#include "emem/EMemLevelTypes.h"
#include "emem/EMemSeqOwnerIF.h"
#include "runtime/SecFrames.h"

enum eStateEMemSeq : int {
    kStateEMemSeqIdle = 0,
    kStateEMemDelay = 1,
    kStateEMemSeqDelayRunEff = 2,
    kStateEMemDelayStartRunEff = 3,
    kStateEMemDelayStartAutoRunEff = 4,
    kStateEMemSeqDelayRunEMem = 5,
    kStateEMemSeqStart = 6,
    kStateEMemSeqEffDis = 7,
    kStateEMemSeqRunEff = 8,
    kStateEMemSeqDelay = 9,
    kStateEMemSeqEndOfEffect = 10,
    kStateEMemSeqManEffRun = 11,
    kStateEMemSeqRecallReg = 12,
    kStateEMemSeqPause = 13,
    kStateEMemSeqRewind = 14,
    kStateEMemSeqCount = 15,
};

// What the level does in the current field.
enum eEMemSeqOp : int {
    kEMemSeqOpNone = 0,
    kEMemSeqOpInterpolate = 1,
    kEMemSeqOpRecallReg = 2,
    kEMemSeqOpClearWB = 3,  // only ends the field alignment of a clear
    kEMemSeqOpRestoreWB = 4,
};

class CEMemSeqShared;

// One process-wide count moved by every change that can end a level's
// quiet state: a sequencer's new state, a start ID, a field command, a
// forced interpolation, a stale keyframe number, an awaited recall. Moved
// after the change is stored.
class CEMemQuietBreaks {
public:
    static uint32_t count() { return sCount.load(std::memory_order_acquire); }
    static void note() { sCount.fetch_add(1, std::memory_order_acq_rel); }

private:
    static inline std::atomic<uint32_t> sCount{0};
};

class CStateEMemSeq {
public:
    CStateEMemSeq(CEMemSeqShared& shared, eStateEMemSeq id) : mpShared(&shared), mID(id) {}
    virtual ~CStateEMemSeq() = default;
    CStateEMemSeq(const CStateEMemSeq&) = delete;
    CStateEMemSeq& operator=(const CStateEMemSeq&) = delete;

    virtual void displayLastRunCritria() const;
    // Each event returns the state to go to.
    virtual CStateEMemSeq* recallReg(bool reverse);
    virtual CStateEMemSeq* clearWorkBuffer();
    virtual CStateEMemSeq* restoreWorkBuffer();
    virtual CStateEMemSeq* doTick(bool& jump, bool& start);
    virtual CStateEMemSeq* pause();
    virtual CStateEMemSeq* cancelSeq();
    virtual CStateEMemSeq* cancelDissolve();
    virtual CStateEMemSeq* cancelRun();
    virtual CStateEMemSeq* runEffect(bool reverse);
    virtual CStateEMemSeq* rewindEffect(bool reverse, float time);
    virtual CStateEMemSeq* resetEndOfEffect();
    virtual bool isEffectRunning() const { return false; }

    eStateEMemSeq getStateID() const { return mID; }
    // "none" for a value that names no state.
    static const char* getStateIDStr(eStateEMemSeq id);

    // Kept from the last run that ended in this state, for the console.
    uint32_t mLastRunTicks = 0;
    float mLastRunEndTime = 0.0f;

protected:
    CStateEMemSeq* goIdle();

    CEMemSeqShared* mpShared;
    eStateEMemSeq mID;
};

class CEMemSeqIdle : public CStateEMemSeq {
public:
    explicit CEMemSeqIdle(CEMemSeqShared& s) : CStateEMemSeq(s, kStateEMemSeqIdle) {}
    CStateEMemSeq* recallReg(bool reverse) override;
    CStateEMemSeq* runEffect(bool reverse) override;
    CStateEMemSeq* clearWorkBuffer() override;
    CStateEMemSeq* restoreWorkBuffer() override;
};

// The five start-delay states: they wait for the video field (or the proxy
// delay) before an operation starts.
class CEMemDelay : public CStateEMemSeq {
public:
    explicit CEMemDelay(CEMemSeqShared& s) : CStateEMemSeq(s, kStateEMemDelay) {}
    CStateEMemSeq* doTick(bool& jump, bool& start) override;
};

class CEMemSeqDelayRunEff : public CStateEMemSeq {
public:
    explicit CEMemSeqDelayRunEff(CEMemSeqShared& s) : CStateEMemSeq(s, kStateEMemSeqDelayRunEff) {}
    CStateEMemSeq* doTick(bool& jump, bool& start) override;
    bool isEffectRunning() const override { return true; }
};

class CEMemDelayStartRunEff : public CStateEMemSeq {
public:
    explicit CEMemDelayStartRunEff(CEMemSeqShared& s)
        : CStateEMemSeq(s, kStateEMemDelayStartRunEff) {}
    CStateEMemSeq* doTick(bool& jump, bool& start) override;
    bool isEffectRunning() const override { return true; }
};

class CEMemDelayStartAutoRunEff : public CStateEMemSeq {
public:
    explicit CEMemDelayStartAutoRunEff(CEMemSeqShared& s)
        : CStateEMemSeq(s, kStateEMemDelayStartAutoRunEff) {}
    CStateEMemSeq* doTick(bool& jump, bool& start) override;
    bool isEffectRunning() const override { return true; }
};

class CEMemSeqDelayRunEMem : public CStateEMemSeq {
public:
    explicit CEMemSeqDelayRunEMem(CEMemSeqShared& s)
        : CStateEMemSeq(s, kStateEMemSeqDelayRunEMem) {}
    CStateEMemSeq* doTick(bool& jump, bool& start) override;
    bool isEffectRunning() const override;
};

class CEMemSeqStart : public CStateEMemSeq {
public:
    explicit CEMemSeqStart(CEMemSeqShared& s) : CStateEMemSeq(s, kStateEMemSeqStart) {}
    CStateEMemSeq* doTick(bool& jump, bool& start) override;
    bool isEffectRunning() const override;
};

class CEMemSeqEffDis : public CStateEMemSeq {
public:
    explicit CEMemSeqEffDis(CEMemSeqShared& s) : CStateEMemSeq(s, kStateEMemSeqEffDis) {}
    CStateEMemSeq* doTick(bool& jump, bool& start) override;
    CStateEMemSeq* cancelSeq() override;
};

class CEMemSeqRunEff : public CStateEMemSeq {
public:
    explicit CEMemSeqRunEff(CEMemSeqShared& s) : CStateEMemSeq(s, kStateEMemSeqRunEff) {}
    CStateEMemSeq* doTick(bool& jump, bool& start) override;
    CStateEMemSeq* pause() override;
    CStateEMemSeq* cancelSeq() override;
    bool isEffectRunning() const override { return true; }
};

class CEMemSeqDelay : public CStateEMemSeq {
public:
    explicit CEMemSeqDelay(CEMemSeqShared& s) : CStateEMemSeq(s, kStateEMemSeqDelay) {}
    CStateEMemSeq* doTick(bool& jump, bool& start) override;
};

class CEMemSeqEndOfEffect : public CStateEMemSeq {
public:
    explicit CEMemSeqEndOfEffect(CEMemSeqShared& s) : CStateEMemSeq(s, kStateEMemSeqEndOfEffect) {}
    CStateEMemSeq* resetEndOfEffect() override;
    bool isEffectRunning() const override { return true; }
};

class CEMemSeqManEffRun : public CStateEMemSeq {
public:
    explicit CEMemSeqManEffRun(CEMemSeqShared& s) : CStateEMemSeq(s, kStateEMemSeqManEffRun) {}
    void displayLastRunCritria() const override;
    CStateEMemSeq* doTick(bool& jump, bool& start) override;
    CStateEMemSeq* pause() override;
    bool isEffectRunning() const override { return true; }

    uint32_t mLastRunFieldCount = 0;
    uint32_t mLastRunEndField = 0;
    uint32_t mLastRunStartField = 0;
};

class CEMemSeqRecallReg : public CStateEMemSeq {
public:
    explicit CEMemSeqRecallReg(CEMemSeqShared& s) : CStateEMemSeq(s, kStateEMemSeqRecallReg) {}
    CStateEMemSeq* doTick(bool& jump, bool& start) override;
};

class CEMemSeqPause : public CStateEMemSeq {
public:
    explicit CEMemSeqPause(CEMemSeqShared& s) : CStateEMemSeq(s, kStateEMemSeqPause) {}
    CStateEMemSeq* doTick(bool& jump, bool& start) override;
};

class CEMemSeqRewind : public CStateEMemSeq {
public:
    explicit CEMemSeqRewind(CEMemSeqShared& s) : CStateEMemSeq(s, kStateEMemSeqRewind) {}
    CStateEMemSeq* doTick(bool& jump, bool& start) override;
};

// The record every state works on. Field numbers are the free-running field
// counter; they are compared by their difference, so the counter may wrap.
class CEMemSeqShared {
public:
    explicit CEMemSeqShared(CEMemSeqOwnerIF& level);
    CEMemSeqShared(const CEMemSeqShared&) = delete;
    CEMemSeqShared& operator=(const CEMemSeqShared&) = delete;

    // Clears the wake field, the sequence, abort and jump marks and the proxy
    // delay; nothing else.
    void reset();
    void calcEndFieldOfRun(unsigned long startField, bool fromCursor);
    static CSecFrames getMinSeqDelay() { return mNextRegDelay; }

    CStateEMemSeq& state(eStateEMemSeq id) { return *mStates[id]; }
    const CStateEMemSeq& state(eStateEMemSeq id) const { return *mStates[id]; }

    // Shared steps of the states.
    static uint32_t now();
    // at - now as a signed count: 0 or below once the field has come.
    static int32_t fieldsUntil(uint32_t at) { return static_cast<int32_t>(at - now()); }
    static float fieldsToSecs(long fields);
    static uint32_t nextRegDelayFields();
    // Waits at most one field for the field n (the owner's isDominantField);
    // true when the operation goes on in this tick.
    bool alignField(unsigned short n, const char* timeoutText);
    // A manual start once aligned: cursor wrap, end field, duration; the
    // manual-run state.
    CStateEMemSeq* startManualRun();
    // After a dissolve, an automatic run, or a start without automatic run:
    // the delay or next register, else null (the caller decides where to go).
    CStateEMemSeq* continueSequence(bool& jump, bool& start);

    float mEffectDuration = 0.0f;

    CEMemSeqIdle mIdle;
    CEMemDelay mDelay;
    CEMemSeqDelayRunEff mDelayRunEff;
    CEMemDelayStartRunEff mDelayStartRunEff;
    CEMemDelayStartAutoRunEff mDelayStartAutoRunEff;
    CEMemSeqDelayRunEMem mDelayRunEMem;
    CEMemSeqStart mStart;
    CEMemSeqEffDis mEffDis;
    CEMemSeqRunEff mRunEff;
    CEMemSeqDelay mSeqDelay;
    CEMemSeqEndOfEffect mEndOfEffect;
    CEMemSeqManEffRun mManEffRun;
    CEMemSeqRecallReg mRecallReg;
    CEMemSeqPause mPause;
    CEMemSeqRewind mRewind;

    CEMemSeqOwnerIF& mLevelState;
    uint32_t mWakeField = 0;
    uint32_t mStartField = 0;
    uint32_t mEndField = 0;
    uint32_t mLastFieldCount = 0;
    uint32_t mTicksInRun = 0;
    uint32_t mProxyStartDelay = 0;
    bool mEffectsDissolveOn = false;
    uint32_t mEffectsDissolveFields = 0;
    float mRunStartTime = 0.0f;
    bool mReverse = false;
    bool mSequenceRunning = false;
    bool mAbortSeq = false;
    bool mSeqAborted = false;
    bool mJumpPending = false;
    eEMemSeqOp mPendingOp = kEMemSeqOpNone;
    eEMemSeqOp mOp = kEMemSeqOpNone;
    // Set by the master's recall thread.
    std::atomic<bool> mAsyncRecallDone{false};
    uint32_t mDelayTickCount = 0;

    // Lead time between deciding to recall a sequence's next register and
    // recalling it: 6 fields at the start-up rate, held as seconds.
    static const CSecFrames mNextRegDelay;

private:
    CStateEMemSeq* mStates[kStateEMemSeqCount];
};

// One recorded state change of a sequencer's history.
class CDebugStateMachineEvent {
public:
    explicit CDebugStateMachineEvent(short index = 0) : mIndex(index) {}
    virtual ~CDebugStateMachineEvent() = default;

    void record(char const* label, eStateEMemSeq oldState, eStateEMemSeq newState, bool aborted);
    // One line on the standard output; nothing when not valid.
    void print(eEMemLevels level) const;
    void clear() { mValid = false; }
    bool isValid() const { return mValid; }
    short getIndex() const { return mIndex; }
    eStateEMemSeq getOldState() const { return mOldState; }
    eStateEMemSeq getNewState() const { return mNewState; }
    uint32_t getFieldCount() const { return mFieldCount; }
    const char* getLabel() const { return mLabel; }
    bool isAborted() const { return mAborted; }

    void setIndex(short index) { mIndex = index; }

private:
    short mIndex;
    bool mValid = false;
    const char* mLabel = "";
    eStateEMemSeq mOldState = kStateEMemSeqIdle;
    eStateEMemSeq mNewState = kStateEMemSeqIdle;
    uint32_t mFieldCount = 0;
    bool mAborted = false;
};

class CEMemSeqSM : public CEMemSeqShared {
public:
    static constexpr int kHistorySize = 20;

    // The master's own sequencer is built with kEMemLevelNoLevel.
    CEMemSeqSM(CEMemSeqOwnerIF& level, eEMemLevels id);
    ~CEMemSeqSM();

    // Events; each records the state change and publishes the run status.
    void reset();
    void doTick(bool& jump, bool& start);
    void recallReg(bool reverse);
    void runEffect(bool reverse);
    void rewindEffect(bool reverse, float time);
    void pause();
    void cancelRun();
    void cancelSeq();
    void cancelDissolve();
    void clearWorkBuffer();
    void restoreWorkBuffer();
    void resetEndOfEffect();
    // A cancel that refreshes the proxy run status when it stops a delayed
    // start.
    void cancelRunProxy();

    void setEffectsDissolve(bool on, unsigned long fields);
    void setProxyStartDelay(unsigned long fields);
    void asyncRecallDone() { mAsyncRecallDone.store(true, std::memory_order_release); }
    void resetOp() { mOp = kEMemSeqOpNone; }

    eStateEMemSeq getStateID() const { return current()->getStateID(); }
    const char* getStateIDStr() const { return CStateEMemSeq::getStateIDStr(getStateID()); }
    eEMemLevels getLevel() const { return mLevel; }
    bool isInReverse() const { return mReverse; }
    bool isSequenceRunning() const { return mSequenceRunning; }
    bool isInterpolate() const { return mOp == kEMemSeqOpInterpolate; }
    bool isRecallReg() const { return mOp == kEMemSeqOpRecallReg; }
    bool isRestoreWorkBuffer() const { return mOp == kEMemSeqOpRestoreWB; }
    eEMemSeqOp getOp() const { return mOp; }
    bool isEndOfEffect() const { return getStateID() == kStateEMemSeqEndOfEffect; }
    bool isWaitingForRecallReg() const { return getStateID() == kStateEMemSeqRecallReg; }
    bool isEffectsDissolveRunning() const { return getStateID() == kStateEMemSeqEffDis; }
    bool isEffectRunning() const { return current()->isEffectRunning(); }
    bool isSynchronousOpComplete() const;
    uint32_t getDebugDelayTickCount() const { return mDelayTickCount; }
    void displayLastRunCritria() const;

    void setMonitoring(bool on) { mMonitoring = on; }
    bool isMonitoringOn() const { return mMonitoring; }

    // History of the latest state changes, a ring of kHistorySize.
    void DEBUG_initEvents(eStateEMemSeq initial);
    void DEBUG_deleteEvents() {}
    void DEBUG_MonitorStateChanges(char const* label);
    CDebugStateMachineEvent* DEBUG_getEmptyEvent();
    const CDebugStateMachineEvent* DEBUG_getEarliestEvent() const;
    // The following slot while it is valid, not older than ev and not past
    // the newest change; else null.
    const CDebugStateMachineEvent* DEBUG_getNextEvent(const CDebugStateMachineEvent* ev) const;
    void DEBUG_PrintEventHistory() const;
    void DEBUG_ClearEventHistory();
    const CDebugStateMachineEvent& DEBUG_getEvent(int slot) const { return mEvents[slot]; }
    short DEBUG_getEventIndex() const { return mEventIndex; }

private:
    CStateEMemSeq* current() const { return mpCurrentState.load(std::memory_order_acquire); }
    void enter(CStateEMemSeq* next, char const* label);

    // Read by the master's recall thread (isWaitingForRecallReg).
    std::atomic<CStateEMemSeq*> mpCurrentState;
    eEMemLevels mLevel;
    bool mMonitoring = false;

    CDebugStateMachineEvent mEvents[kHistorySize];
    short mEventIndex = 0;
    eStateEMemSeq mLastLoggedState = kStateEMemSeqIdle;
};
