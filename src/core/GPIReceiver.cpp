/*
 * Rising-edge detection over the input word: the single instance remembers the word from the last
 * call, so an input is reported once when it goes active, however long it is held.
 */
#include "core/GPIReceiver.h"

#include "core/Agent.h"

CGPIReceiver* CGPIReceiver::mStaticThis = nullptr;

bool CGPIReceiver::createInstance() {
    getInstance();
    return true;
}

CGPIReceiver* CGPIReceiver::getInstance() {
    // Used by the field-rate task only, after the system container made it.
    if (!mStaticThis)
        mStaticThis = new CGPIReceiver();
    return mStaticThis;
}

uint64_t CGPIReceiver::checkGPIInputs(uint64_t current) {
    // Previous 0101 and current 0110 give 0010: the held input is masked out, and the released one
    // can fire again later.
    const uint64_t newlyActive = current & ~mPrevious;
    mPrevious = current;
    if (newlyActive != 0) {
        if (CAgent* agent = CAgent::getInstance())
            agent->queueGPIInCmds(newlyActive);
    }
    return newlyActive;
}
