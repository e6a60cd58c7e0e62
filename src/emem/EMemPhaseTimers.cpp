/*
 * Keeps one total timer and up to ten labelled step timers for a command, and prints the ones that
 * hold data. begin() wipes the previous run, start() and stop() bracket a step by its index, end()
 * closes the total, and appendText() formats the result.
 */
#include "emem/EMemPhaseTimers.h"

#include <iomanip>
#include <sstream>

CEMemPhaseTimers::CEMemPhaseTimers(const char* tag, const char* total,
                                   std::initializer_list<const char*> steps)
    : mTag(tag), mTotalLabel(total) {
    // Labels beyond kSteps are dropped, and mCount becomes the bound that start() and stop()
    // check.
    for (const char* label : steps)
        if (mCount < kSteps)
            mLabels[mCount++] = label;
}

void CEMemPhaseTimers::begin() {
    for (CStampedTimer& t : mSteps)
        t.clear();
    mTotal.clear();
    if (mTotalLabel)
        mTotal.start(mTotalLabel);
    else
        mTotal.start(true);
}

void CEMemPhaseTimers::start(int step) {
    if (step >= 0 && step < mCount)
        mSteps[step].start(mLabels[step]);
}

void CEMemPhaseTimers::stop(int step) {
    if (step >= 0 && step < mCount)
        mSteps[step].stop(true);
}

void CEMemPhaseTimers::end() {
    if (mTotal.isValid())
        mTotal.stop(true);
}

void CEMemPhaseTimers::appendText(std::string& out) {
    if (!mTotal.isValid()) {
        out += mTag;
        out += ": No Timer Data\n";
        return;
    }
    std::ostringstream text;
    text << std::fixed << std::setprecision(3);
    // Lines count from one: index 0 with the tag " Lrn" prints as " Lrn1".
    for (int i = 0; i < mCount; ++i)
        if (mSteps[i].isValid())
            text << mTag << (i + 1) << ": " << mSteps[i] << "\n";
    text << mTag << ": " << mTotal << "\n";
    out += text.str();
}
