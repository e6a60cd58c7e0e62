// A level for the effect sequencer tests: answers what the sequencer asks,
// records what it is told, and a field clock ticked by hand.
#pragma once

#include <functional>
#include <vector>

#include "emem/EMemSeqOwnerIF.h"
#include "runtime/Fieldinterrupt.h"
#include "runtime/SecFrames.h"

// The frame's field counter, moved by the test (it starts at 0).
class SeqFieldClock : public CFieldInterrupt {
public:
    SeqFieldClock() { setEveryFieldTaskActive(true); }
    int enable() override { return 0; }
    bool disable() override { return true; }
    // Each step goes through fieldArrived(), so the count passes through every value in between; a
    // count of zero or less does nothing.
    void advance(int fields = 1) {
        for (int i = 0; i < fields; ++i)
            fieldArrived();
    }
    static uint32_t now() { return static_cast<uint32_t>(getFieldCount()); }
    // Writes the counter directly, without calling fieldArrived(). Tests use it to start just
    // below the 32-bit wrap: from 0xFFFFFFFE, a run of five fields ends on field 3.
    static void setCount(uint32_t field) { mFieldCount.store(field); }
};

class FakeSeqOwner : public CEMemSeqOwnerIF {
public:
    CEMemSnapTime getTimeCursor() const override { return CEMemSnapTime(mCursor); }
    void setTimeCursor(CEMemSnapTime t) override {
        mCursor = t.getTime();
        ++mCursorSets;
    }
    // With no callback set, every field counts as dominant, so a start never waits for alignment.
    bool isDominantField(unsigned short n) const override {
        mLastDominantAsked = n;
        if (mDominant)
            return mDominant(n);
        return true;
    }
    bool isSequenceOn() const override { return mSequenceOn; }
    bool isAutoRunOn() const override { return mAutoRun; }
    // A nonzero delay counts only while a sequence is on and a next register is given; getDelay()
    // returns the raw number regardless.
    bool isDelayOn() const override { return mSequenceOn && mNextRegister && mDelayFields != 0; }
    unsigned long getDelay() const override { return mDelayFields; }
    bool isNextRegisterSpecified() const override { return mSequenceOn && mNextRegister; }
    void prepNextRegister() override {
        ++mPreps;
        // The hook may call back into the sequencer, so a recall can complete before this call
        // returns.
        if (mOnPrep)
            mOnPrep();
    }
    long getKfNumber() const override { return mKfNumber; }
    float getEffectDuration() const override { return mEffectDuration; }
    // Zero is a real override, a run of no fields; only a negative value falls back to the base
    // class.
    unsigned long getPreCalcEffectDurInFields() const override {
        return mPreCalcFields >= 0 ? static_cast<unsigned long>(mPreCalcFields)
                                   : CEMemSeqOwnerIF::getPreCalcEffectDurInFields();
    }
    float getPreCalcEffectDurInSecs() const override {
        if (mPreCalcFields < 0)
            return CEMemSeqOwnerIF::getPreCalcEffectDurInSecs();
        // Converts the same field count, so both durations agree: 3 fields at a line rate of 60
        // give 0.05 s.
        CSecFrames d;
        d.setDurationInFields(mPreCalcFields);
        return d.getDurationInSeconds();
    }
    void setEffDis(bool on) override { mEffDis = on; }
    void setFirstField(bool on) override { mFirstField = on; }
    void setLastField(bool on) override { mLastField = on; }
    void setRatio(float r) override {
        mRatio = r;
        mRatios.push_back(r);
    }
    void updateRunStatus(bool) override { ++mRunStatusUpdates; }
    void updateRunStatusProxy() override { ++mProxyStatusUpdates; }

    // The per-field flags the level clears before each tick.
    void newField() {
        mEffDis = mFirstField = mLastField = false;
        // No dissolve ratio is negative, so -1 shows that none was set this field. mRatios is
        // kept, and builds up until a test clears it.
        mRatio = -1.0f;
    }

    float mCursor = 0.0f;
    int mCursorSets = 0;
    std::function<bool(unsigned short)> mDominant;
    // Mutable because the const query records its argument; -1 can't come from an unsigned short,
    // so it means not asked.
    mutable int mLastDominantAsked = -1;
    bool mSequenceOn = false;
    bool mAutoRun = false;
    bool mNextRegister = false;
    unsigned long mDelayFields = 0;
    int mPreps = 0;
    std::function<void()> mOnPrep;
    long mKfNumber = 0;
    float mEffectDuration = 1.0f;
    long mPreCalcFields = -1;  // -1: from the effect duration
    bool mEffDis = false;
    bool mFirstField = false;
    bool mLastField = false;
    float mRatio = -1.0f;
    std::vector<float> mRatios;
    int mRunStatusUpdates = 0;
    int mProxyStatusUpdates = 0;
};
