#include "runtime/DebugTimer.h"

#include "runtime/DeltaTime.h"

void START_DEBUG_TIMER(CStampedTimer* timer, const char* description) {
    if (timer != nullptr) {
        timer->start(description);
    }
}

void STOP_DEBUG_TIMER(CStampedTimer* timer) {
    if (timer != nullptr) {
        timer->stop(true);
    }
}

void START_DEBUG_TIMER(CDeltaTimeLoop* timer) {
    if (timer != nullptr) {
        timer->start();
    }
}

void STOP_DEBUG_TIMER(CDeltaTimeLoop* timer) {
    if (timer != nullptr) {
        timer->stop();
    }
}
