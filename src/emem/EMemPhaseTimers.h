// Stamped timers of one kind of E-MEM command, for the console's timing
// pages: the command's total and its steps, each under a fixed label.
// Starting and stopping read the counter and allocate nothing; only the
// console's display builds text.
#pragma once

#include <initializer_list>
#include <string>

#include "runtime/DeltaTime.h"

class CMenuCallbacks;

class CEMemPhaseTimers {
public:
    static constexpr int kSteps = 10;

    // tag names the lines (" Lrn", " Recall"); total is the total's label
    // (null: none). The labels are static texts.
    CEMemPhaseTimers(const char* tag, const char* total, std::initializer_list<const char*> steps);

    // A new command: the steps of the last one are forgotten and the total
    // starts.
    void begin();
    void start(int step);
    void stop(int step);
    // The total stops here; a later end() extends it (a wait after the
    // command's passes).
    void end();
    bool hasRun() const { return mTotal.isValid(); }

    // One line per step that ran and the total's; "No Timer Data" when no
    // such command ran.
    void appendText(std::string& out);

private:
    const char* mTag;
    const char* mTotalLabel;
    const char* mLabels[kSteps] = {};
    int mCount = 0;
    CStampedTimer mTotal;
    CStampedTimer mSteps[kSteps];
};
