// Debug timer wrappers: a null timer is skipped.
#pragma once

class CDeltaTimeLoop;
class CStampedTimer;

void START_DEBUG_TIMER(CStampedTimer* timer, const char* description);
void STOP_DEBUG_TIMER(CStampedTimer* timer);
void START_DEBUG_TIMER(CDeltaTimeLoop* timer);
void STOP_DEBUG_TIMER(CDeltaTimeLoop* timer);
inline void EMEM_TIMING_START_TIMER(CStampedTimer* timer, const char* description) {
    START_DEBUG_TIMER(timer, description);
}
inline void EMEM_TIMING_STOP_TIMER(CStampedTimer* timer) {
    STOP_DEBUG_TIMER(timer);
}
inline void EMEM_TIMING_START_TIMER(CDeltaTimeLoop* timer) {
    START_DEBUG_TIMER(timer);
}
inline void EMEM_TIMING_STOP_TIMER(CDeltaTimeLoop* timer) {
    STOP_DEBUG_TIMER(timer);
}
inline void FILE_OPS_TIMING_START_TIMER(CDeltaTimeLoop* timer) {
    START_DEBUG_TIMER(timer);
}
inline void FILE_OPS_TIMING_STOP_TIMER(CDeltaTimeLoop* timer) {
    STOP_DEBUG_TIMER(timer);
}
inline void FILE_OPS_TIMING_START_TIMER_DETAIL(CDeltaTimeLoop*) {}
inline void FILE_OPS_TIMING_STOP_TIMER_DETAIL(CDeltaTimeLoop*) {}
