#include "platform/Kernel.h"

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Time.h"

namespace plat {

using Clock = std::chrono::steady_clock;

namespace {
// One lock guards the state of every kernel object: waits are short and the
// frame has few threads, so simplicity wins over lock granularity.
std::mutex gLock;
std::atomic<uint32_t> gNextThreadId{1000};

#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kStackFactor = 8;  // instrumented frames are much larger
#else
constexpr std::size_t kStackFactor = 1;
#endif
constexpr std::size_t kMinStack = 256 * 1024;
}  // namespace

enum class Kind { kEvent, kMutex, kSemaphore, kTimer, kThread };

class KernelObject {
public:
    explicit KernelObject(Kind k) : kind(k) {}
    virtual ~KernelObject() = default;

    Kind kind;
    std::vector<ThreadContext*> waiters;
    // event, timer, thread
    bool manualReset = true;
    bool signalled = false;
    // mutex
    ThreadContext* owner = nullptr;
    uint32_t recursion = 0;
    bool abandoned = false;
    // semaphore
    long count = 0;
    long maximum = 0;
};

class ThreadContext : public KernelObject {
public:
    ThreadContext() : KernelObject(Kind::kThread) {}
    std::condition_variable cv;
    std::deque<std::function<void()>> apcs;
    std::vector<std::weak_ptr<KernelObject>> ownedMutexes;
    KernelObject* pulsedBy = nullptr;
    uint32_t id = 0;
    int priority = 0;
    bool exited = false;
    bool hasCpuClock = false;
    clockid_t cpuClock{};
};

namespace {

void notifyWaiters(KernelObject& obj) {
    for (ThreadContext* t : obj.waiters)
        t->cv.notify_all();
}

void threadExited(const ThreadRef& ctx) {
    std::lock_guard<std::mutex> lk(gLock);
    ctx->exited = true;
    ctx->signalled = true;
    ctx->apcs.clear();
    for (auto& weak : ctx->ownedMutexes) {
        if (auto m = weak.lock()) {
            if (m->owner == ctx.get()) {
                m->owner = nullptr;
                m->recursion = 0;
                m->abandoned = true;
                notifyWaiters(*m);
            }
        }
    }
    ctx->ownedMutexes.clear();
    notifyWaiters(*ctx);
}

// The main thread's context must outlive its thread_local holder: static
// destructors run after thread_local ones and may still wait on objects.
const pthread_t gMainThread = pthread_self();
ThreadRef* gMainContext = nullptr;
thread_local bool tlHolderGone = false;

struct ThreadHolder {
    ThreadRef ctx;
    ~ThreadHolder() {
        tlHolderGone = true;
        if (!ctx)
            return;
        if (pthread_equal(pthread_self(), gMainThread)) {
            gMainContext = new ThreadRef(std::move(ctx));
            return;
        }
        threadExited(ctx);
    }
};
thread_local ThreadHolder tlThread;

std::map<std::string, std::weak_ptr<KernelObject>>& registry() {
    static std::map<std::string, std::weak_ptr<KernelObject>> r;
    return r;
}

// Look up a named object under gLock; creates it with make() when absent.
Handle openOrCreate(const char* name, Kind kind, const std::function<Handle()>& make,
                    bool* created) {
    *created = true;
    if (name == nullptr || *name == '\0')
        return make();
    auto& reg = registry();
    auto it = reg.find(name);
    if (it != reg.end()) {
        if (Handle existing = it->second.lock()) {
            *created = false;
            return existing->kind == kind ? existing : Handle();
        }
    }
    Handle h = make();
    reg[name] = h;
    return h;
}

void runApcs(ThreadContext& self, std::unique_lock<std::mutex>& lk) {
    while (!self.apcs.empty()) {
        auto routine = std::move(self.apcs.front());
        self.apcs.pop_front();
        lk.unlock();
        try {
            routine();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "ERROR: completion routine threw: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "ERROR: completion routine threw\n");
        }
        lk.lock();
    }
}

// Try to take the object for self; gLock held.
bool tryAcquire(const Handle& h, ThreadContext* self, WaitResult* result) {
    KernelObject& o = *h;
    switch (o.kind) {
        case Kind::kEvent:
        case Kind::kTimer:
        case Kind::kThread:
            if (!o.signalled)
                return false;
            if (!o.manualReset)
                o.signalled = false;
            *result = WaitResult::kObject0;
            return true;
        case Kind::kSemaphore:
            if (o.count <= 0)
                return false;
            --o.count;
            *result = WaitResult::kObject0;
            return true;
        case Kind::kMutex:
            if (o.owner == self) {
                ++o.recursion;
                *result = WaitResult::kObject0;
                return true;
            }
            if (o.owner != nullptr)
                return false;
            o.owner = self;
            o.recursion = 1;
            *result = o.abandoned ? WaitResult::kAbandoned : WaitResult::kObject0;
            o.abandoned = false;
            self->ownedMutexes.push_back(h);
            return true;
    }
    return false;
}

}  // namespace

// ---- objects ----------------------------------------------------------------

Handle createEvent(bool manualReset, bool initialState, const char* name) {
    std::lock_guard<std::mutex> lk(gLock);
    bool created;
    return openOrCreate(
        name, Kind::kEvent,
        [&] {
            auto h = std::make_shared<KernelObject>(Kind::kEvent);
            h->manualReset = manualReset;
            h->signalled = initialState;
            return h;
        },
        &created);
}

Handle createMutex(bool initiallyOwned, const char* name) {
    ThreadRef self = currentThread();
    std::lock_guard<std::mutex> lk(gLock);
    bool created;
    Handle h = openOrCreate(
        name, Kind::kMutex, [&] { return std::make_shared<KernelObject>(Kind::kMutex); }, &created);
    if (h && created && initiallyOwned) {
        h->owner = self.get();
        h->recursion = 1;
        self->ownedMutexes.push_back(h);
    }
    return h;
}

Handle createSemaphore(long initialCount, long maximumCount, const char* name) {
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount)
        return Handle();
    std::lock_guard<std::mutex> lk(gLock);
    bool created;
    return openOrCreate(
        name, Kind::kSemaphore,
        [&] {
            auto h = std::make_shared<KernelObject>(Kind::kSemaphore);
            h->count = initialCount;
            h->maximum = maximumCount;
            return h;
        },
        &created);
}

bool setEvent(const Handle& h) {
    if (!h || (h->kind != Kind::kEvent && h->kind != Kind::kTimer))
        return false;
    std::lock_guard<std::mutex> lk(gLock);
    h->signalled = true;
    notifyWaiters(*h);
    return true;
}

bool resetEvent(const Handle& h) {
    if (!h || (h->kind != Kind::kEvent && h->kind != Kind::kTimer))
        return false;
    std::lock_guard<std::mutex> lk(gLock);
    h->signalled = false;
    return true;
}

bool pulseEvent(const Handle& h) {
    if (!h || h->kind != Kind::kEvent)
        return false;
    std::lock_guard<std::mutex> lk(gLock);
    for (ThreadContext* t : h->waiters) {
        if (t->pulsedBy == nullptr) {
            t->pulsedBy = h.get();
            t->cv.notify_all();
            if (!h->manualReset)
                break;
        }
    }
    h->signalled = false;
    return true;
}

bool releaseMutex(const Handle& h) {
    if (!h || h->kind != Kind::kMutex)
        return false;
    ThreadRef self = currentThread();
    std::lock_guard<std::mutex> lk(gLock);
    if (h->owner != self.get())
        return false;
    if (--h->recursion == 0) {
        h->owner = nullptr;
        auto& owned = self->ownedMutexes;
        owned.erase(std::remove_if(owned.begin(), owned.end(),
                                   [&](const std::weak_ptr<KernelObject>& w) {
                                       auto p = w.lock();
                                       return !p || p == h;
                                   }),
                    owned.end());
        notifyWaiters(*h);
    }
    return true;
}

bool releaseSemaphore(const Handle& h, long n, long* previous) {
    if (!h || h->kind != Kind::kSemaphore || n <= 0)
        return false;
    std::lock_guard<std::mutex> lk(gLock);
    if (h->count > h->maximum - n)
        return false;
    if (previous)
        *previous = h->count;
    h->count += n;
    notifyWaiters(*h);
    return true;
}

// ---- waits ------------------------------------------------------------------

WaitResult waitForSingleObject(const Handle& h, int32_t ms, bool alertable, bool keepWaiting) {
    if (!h)
        return WaitResult::kFailed;
    ThreadRef self = currentThread();
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms);
    std::unique_lock<std::mutex> lk(gLock);
    for (;;) {
        WaitResult r;
        if (tryAcquire(h, self.get(), &r))
            return r;
        if (alertable && !self->apcs.empty()) {
            runApcs(*self, lk);
            if (!keepWaiting)
                return WaitResult::kIoCompletion;
            continue;
        }
        if (ms == 0 || (ms > 0 && Clock::now() >= deadline))
            return WaitResult::kTimeout;
        h->waiters.push_back(self.get());
        self->pulsedBy = nullptr;
        if (ms < 0) {
            self->cv.wait(lk);
        } else {
            self->cv.wait_until(lk, deadline);
        }
        auto& w = h->waiters;
        w.erase(std::find(w.begin(), w.end(), self.get()));
        if (self->pulsedBy == h.get()) {
            self->pulsedBy = nullptr;
            return WaitResult::kObject0;
        }
        self->pulsedBy = nullptr;
    }
}

bool alertableSleep(int32_t ms) {
    ThreadRef self = currentThread();
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms);
    std::unique_lock<std::mutex> lk(gLock);
    for (;;) {
        if (!self->apcs.empty()) {
            runApcs(*self, lk);
            return true;
        }
        if (ms == 0 || (ms > 0 && Clock::now() >= deadline))
            return false;
        if (ms < 0) {
            self->cv.wait(lk);
        } else {
            self->cv.wait_until(lk, deadline);
        }
    }
}

// ---- threads ----------------------------------------------------------------

ThreadRef currentThread() {
    if (tlHolderGone) {
        if (gMainContext && pthread_equal(pthread_self(), gMainThread))
            return *gMainContext;
        auto late = std::make_shared<ThreadContext>();  // a late call during thread exit
        late->id = gNextThreadId.fetch_add(4);
        return late;
    }
    if (!tlThread.ctx) {
        auto ctx = std::make_shared<ThreadContext>();
        ctx->id = gNextThreadId.fetch_add(4);
        ctx->manualReset = true;
        tlThread.ctx = ctx;
    }
    return tlThread.ctx;
}

Handle threadHandle(const ThreadRef& t) {
    return t;
}
uint32_t threadId(const ThreadRef& t) {
    return t ? t->id : 0;
}
uint32_t currentThreadId() {
    return currentThread()->id;
}

bool queueApc(const ThreadRef& t, std::function<void()> routine) {
    if (!t || !routine)
        return false;
    std::lock_guard<std::mutex> lk(gLock);
    if (t->exited)
        return false;
    t->apcs.push_back(std::move(routine));
    t->cv.notify_all();
    return true;
}

namespace {
struct StartBlock {
    ThreadRef ctx;
    std::function<void()> body;
};

void* threadTrampoline(void* arg) {
    std::unique_ptr<StartBlock> block(static_cast<StartBlock*>(arg));
    tlThread.ctx = block->ctx;
    {
        clockid_t clock;
        if (pthread_getcpuclockid(pthread_self(), &clock) == 0) {
            std::lock_guard<std::mutex> lk(gLock);
            block->ctx->cpuClock = clock;
            block->ctx->hasCpuClock = true;
        }
    }
    try {
        block->body();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ERROR: thread %u ended by exception: %s\n", block->ctx->id, e.what());
    } catch (...) {
        std::fprintf(stderr, "ERROR: thread %u ended by exception\n", block->ctx->id);
    }
    block->body = nullptr;
    return nullptr;  // tlThread's destructor marks the thread as ended
}
}  // namespace

bool createThread(std::size_t stackSize, std::function<void()> body, ThreadRef* outThread,
                  uint32_t* outId) {
    auto ctx = std::make_shared<ThreadContext>();
    ctx->id = gNextThreadId.fetch_add(4);
    auto* block = new StartBlock{ctx, std::move(body)};

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    std::size_t stack = std::max(stackSize, kMinStack) * kStackFactor;
    pthread_attr_setstacksize(&attr, stack);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t tid;
    int rc = pthread_create(&tid, &attr, threadTrampoline, block);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete block;
        if (outThread)
            outThread->reset();
        if (outId)
            *outId = 0;
        return false;
    }
    if (outThread)
        *outThread = ctx;
    if (outId)
        *outId = ctx->id;
    return true;
}

bool threadCpuTimeUs(const ThreadRef& t, uint64_t* us) {
    if (!t || !us)
        return false;
    std::lock_guard<std::mutex> lk(gLock);
    if (t->exited || !t->hasCpuClock)
        return false;
    timespec ts{};
    if (clock_gettime(t->cpuClock, &ts) != 0)
        return false;
    *us = static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
    return true;
}

bool setThreadPriority(const ThreadRef& t, int priority) {
    if (!t)
        return false;
    std::lock_guard<std::mutex> lk(gLock);
    if (t->exited)
        return false;
    t->priority = priority;
    return true;
}

int getThreadPriority(const ThreadRef& t) {
    if (!t)
        return 0x7fffffff;  // the host's "error return" value for priorities
    std::lock_guard<std::mutex> lk(gLock);
    return t->priority;
}

bool threadIsAlive(const ThreadRef& t) {
    if (!t)
        return false;
    std::lock_guard<std::mutex> lk(gLock);
    return !t->exited;
}

// ---- waitable timers --------------------------------------------------------

namespace {
class TimerObject : public KernelObject {
public:
    TimerObject() : KernelObject(Kind::kTimer) {
        worker = std::thread([this] { loop(); });
    }
    ~TimerObject() override {
        {
            std::lock_guard<std::mutex> lk(gLock);
            shutdown = true;
            workerCv.notify_all();
        }
        worker.join();
    }

    void loop() {
        std::unique_lock<std::mutex> lk(gLock);
        while (!shutdown) {
            if (!armed) {
                workerCv.wait(lk);
                continue;
            }
            auto now = Clock::now();
            if (now < due) {
                workerCv.wait_until(lk, due);
                continue;
            }
            signalled = true;
            notifyWaiters(*this);
            if (routine) {
                ThreadRef t = target.lock();
                // Like the host's timer, at most one expiry routine is pending at a time.
                if (t && !t->exited && !apcPending->exchange(true)) {
                    auto pending = apcPending;
                    auto fn = routine;
                    t->apcs.push_back([pending, fn] {
                        pending->store(false);
                        fn();
                    });
                    t->cv.notify_all();
                }
            }
            if (period.count() > 0) {
                due += period;
                if (due < now)
                    due = now + period;  // do not burst after a stall
            } else {
                armed = false;
            }
        }
    }

    std::thread worker;
    std::condition_variable workerCv;
    bool shutdown = false;
    bool armed = false;
    Clock::time_point due{};
    std::chrono::milliseconds period{0};
    std::function<void()> routine;
    std::weak_ptr<ThreadContext> target;
    std::shared_ptr<std::atomic<bool>> apcPending = std::make_shared<std::atomic<bool>>(false);
};
}  // namespace

Handle createWaitableTimer(bool manualReset, const char* name) {
    std::lock_guard<std::mutex> lk(gLock);
    bool created;
    return openOrCreate(
        name, Kind::kTimer,
        [&] {
            auto h = std::make_shared<TimerObject>();
            h->manualReset = manualReset;
            return std::static_pointer_cast<KernelObject>(h);
        },
        &created);
}

bool setWaitableTimer(const Handle& h, int64_t dueMs, int32_t periodMs,
                      std::function<void()> routine) {
    if (!h || h->kind != Kind::kTimer || periodMs < 0)
        return false;
    ThreadRef self = currentThread();
    auto* t = static_cast<TimerObject*>(h.get());
    std::lock_guard<std::mutex> lk(gLock);
    t->signalled = false;
    t->armed = true;
    t->due = Clock::now() + std::chrono::milliseconds(dueMs < 0 ? 0 : dueMs);
    t->period = std::chrono::milliseconds(periodMs);
    t->routine = std::move(routine);
    t->target = self;
    t->workerCv.notify_all();
    return true;
}

bool setWaitableTimerAt(const Handle& h, uint64_t dueFileTimeUtc, int32_t periodMs,
                        std::function<void()> routine) {
    int64_t delta100ns =
        static_cast<int64_t>(dueFileTimeUtc) - static_cast<int64_t>(getSystemTimeAsFileTime());
    return setWaitableTimer(h, delta100ns <= 0 ? 0 : delta100ns / 10000, periodMs,
                            std::move(routine));
}

bool cancelWaitableTimer(const Handle& h) {
    if (!h || h->kind != Kind::kTimer)
        return false;
    auto* t = static_cast<TimerObject*>(h.get());
    std::lock_guard<std::mutex> lk(gLock);
    t->armed = false;
    t->workerCv.notify_all();
    return true;
}

}  // namespace plat
