// A field interrupt a test ticks by hand.
#pragma once

#include "runtime/Fieldinterrupt.h"

class HandInterrupt : public CFieldInterrupt {
public:
    int enable() override { return 0; }
    bool disable() override { return true; }
    // A tick that reaches the waiting task.
    void tick() {
        setEveryFieldTaskActive(false);
        fieldArrived();
    }
    // A tick while the task is still busy with a field.
    void lateTick() { fieldArrived(); }
};
