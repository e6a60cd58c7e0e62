// Kernel objects of the host, with the semantics the frame's runtime relies
// on: named events, recursive mutexes and counting semaphores shared by name
// within the process, millisecond waits that are alertable, completion
// routines queued to a thread, and threads whose handle is signalled when
// they end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace plat {

class KernelObject;
using Handle = std::shared_ptr<KernelObject>;

constexpr int32_t kInfinite = -1;

enum class WaitResult {
    kObject0,       // acquired or signalled
    kAbandoned,     // a mutex whose owner ended without releasing it (now owned by the caller)
    kIoCompletion,  // completion routines ran and the wait gave up
    kTimeout,
    kFailed,
};

// Create, or open when the name already exists in the process. A null or
// empty name makes an anonymous object. An existing object of another kind
// under the same name yields a null handle.
Handle createEvent(bool manualReset, bool initialState, const char* name);
Handle createMutex(bool initiallyOwned, const char* name);
Handle createSemaphore(long initialCount, long maximumCount, const char* name);

bool setEvent(const Handle& event);
bool resetEvent(const Handle& event);
// Releases the waiters present now (all for manual reset, one for automatic)
// and leaves the event not signalled.
bool pulseEvent(const Handle& event);
bool releaseMutex(const Handle& mutex);  // false unless the caller owns it
// False (and no change) when the count would pass the maximum.
bool releaseSemaphore(const Handle& semaphore, long count, long* previous);

// Wait on an object. ms: -1 without limit, 0 only tests. In an alertable
// wait, completion routines queued to the calling thread run first.
// With keepWaiting, the wait goes on after they ran (for the remaining
// time) instead of returning kIoCompletion.
WaitResult waitForSingleObject(const Handle& object, int32_t ms, bool alertable = true,
                               bool keepWaiting = false);

// Alertable sleep: true when completion routines ran (the sleep then ends).
bool alertableSleep(int32_t ms);

// ---- Threads --------------------------------------------------------------

class ThreadContext;
using ThreadRef = std::shared_ptr<ThreadContext>;

// The calling thread (created on first use for threads not started here).
ThreadRef currentThread();
Handle threadHandle(const ThreadRef& thread);  // signalled once the thread has ended
uint32_t threadId(const ThreadRef& thread);
uint32_t currentThreadId();

// Queue a completion routine to a thread; it runs inside that thread's next
// alertable wait. False when the thread has ended.
bool queueApc(const ThreadRef& thread, std::function<void()> routine);

// Start a thread with at least the asked stack size (the host may give more,
// for instance under the sanitizers). False when the host refuses.
bool createThread(std::size_t stackSize, std::function<void()> body, ThreadRef* outThread,
                  uint32_t* outId);
// Names the calling thread for the host's tools (cut to what the host keeps).
void setCurrentThreadName(const char* name);

// Windows-style thread priorities (-15 idle ... 0 normal ... 15 time
// critical). Recorded on the thread; the host scheduler is not changed.
bool setThreadPriority(const ThreadRef& thread, int priority);
int getThreadPriority(const ThreadRef& thread);
bool threadIsAlive(const ThreadRef& thread);
// The processor time the thread has used so far; false once it has ended.
bool threadCpuTimeUs(const ThreadRef& thread, uint64_t* us);

// ---- Waitable timers ------------------------------------------------------

// A timer object: signalled on expiry (manual or automatic reset); with a
// routine, each expiry queues the routine to the thread that set the timer.
Handle createWaitableTimer(bool manualReset, const char* name);
// dueMs: first expiry after this many milliseconds (0 means now); periodMs 0
// fires once. Re-setting an armed timer replaces its schedule.
bool setWaitableTimer(const Handle& timer, int64_t dueMs, int32_t periodMs,
                      std::function<void()> routine);
// The same with an absolute first expiry, as a universal file time (100 ns
// units since 1601); a time already past fires at once.
bool setWaitableTimerAt(const Handle& timer, uint64_t dueFileTimeUtc, int32_t periodMs,
                        std::function<void()> routine);
bool cancelWaitableTimer(const Handle& timer);
// Tests: how many times the process's timer workers woke from their waits
// (a thread blocked on a lock is not a wake).
long timerWorkerWakes();

}  // namespace plat
