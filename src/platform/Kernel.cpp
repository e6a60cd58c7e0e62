#include "platform/Kernel.h"

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Time.h"

namespace plat {

using Clock = std::chrono::steady_clock;

namespace {
std::atomic<uint32_t> gNextThreadId{1000};

#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kStackFactor = 8;  // instrumented frames are much larger
#else
constexpr std::size_t kStackFactor = 1;
#endif
constexpr std::size_t kMinStack = 256 * 1024;
}  // namespace

enum class Kind { kEvent, kMutex, kSemaphore, kTimer, kThread };

// A completion routine queued to a thread, linked while it waits there. A
// timer keeps one entry per schedule and queues it again at each expiry, so
// the tick allocates nothing.
struct Apc {
    std::function<void()> routine;
    std::shared_ptr<std::atomic<bool>> pending;  // a timer's: set while queued
    std::shared_ptr<Apc> next;
};

// Every object has a lock of its own: threads working on different objects
// never meet. A waiter sleeps on its own thread's condition; the object
// wakes the waiters it lists. Lock order: an object's lock, then a thread's
// wake lock; never two objects at once.
class KernelObject {
public:
    // Room for a few waiters from the start: a thread's first wait on a
    // contended object allocates nothing (the field task waits on locks).
    explicit KernelObject(Kind k) : kind(k) { waiters.reserve(4); }
    virtual ~KernelObject() = default;

    const Kind kind;
    std::mutex lock;  // guards what follows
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

class ThreadContext : public KernelObject, public std::enable_shared_from_this<ThreadContext> {
public:
    ThreadContext() : KernelObject(Kind::kThread) {}
    std::mutex wakeLock;  // guards what follows, up to the owned mutexes
    std::condition_variable cv;
    std::shared_ptr<Apc> apcHead;
    Apc* apcTail = nullptr;
    KernelObject* pulsedBy = nullptr;
    bool woken = false;  // an object this thread waits on changed
    int priority = 0;
    bool exited = false;
    uint32_t id = 0;
    // Touched by the thread itself only; the most recent at the back.
    std::vector<std::pair<KernelObject*, std::weak_ptr<KernelObject>>> ownedMutexes;
    bool hasCpuClock = false;
    clockid_t cpuClock{};
    // A periodic timer whose expiry routine comes to this thread: the thread
    // keeps its due time in its own alertable waits and runs the expiry
    // itself, so that no other thread wakes for it. Both touched by this
    // thread only; the due time (steady clock count, 0: none) is moved by the
    // timer's setter, its cancel and its worker.
    std::weak_ptr<KernelObject> selfTimer;
    std::atomic<Clock::rep> selfDue{0};
};

namespace {

// The timer side of a thread's own expiry (defined with the timers).
void timerWaiterListed(KernelObject& timer);
bool fireSelfTimer(ThreadContext& me);

// Notified once the wake lock is let go, so the thread does not wake into a
// held lock. A thread already woken and not yet up is not notified again:
// the waker that woke it notifies it. The caller keeps t alive (t is
// listed on an object whose lock it holds, or it holds a reference).
void wake(ThreadContext& t) {
    {
        std::lock_guard<std::mutex> g(t.wakeLock);
        if (t.woken)
            return;
        t.woken = true;
    }
    t.cv.notify_one();
}

// obj.lock held.
void notifyWaiters(KernelObject& obj) {
    for (ThreadContext* t : obj.waiters)
        wake(*t);
}

// The waiters of an object, woken once its lock is let go, so that a woken
// thread does not run into the lock still held. Declared before the lock's
// guard. The first few are held by reference meanwhile; any more are woken
// at once.
class Wakeups {
public:
    Wakeups() = default;
    Wakeups(const Wakeups&) = delete;
    Wakeups& operator=(const Wakeups&) = delete;
    // Inlined whatever shares the unity batch: a release that finds no
    // waiter costs a test, not a call.
    [[gnu::always_inline]] ~Wakeups() {
        for (std::size_t i = 0; i < mCount; ++i)
            wake(*mThreads[i]);
    }
    // obj.lock held.
    void collect(KernelObject& obj) {
        for (ThreadContext* t : obj.waiters) {
            if (mCount < kHeld)
                mThreads[mCount++] = t->shared_from_this();
            else
                wake(*t);
        }
    }

private:
    static constexpr std::size_t kHeld = 4;
    ThreadRef mThreads[kHeld];
    std::size_t mCount = 0;
};

// t.wakeLock held; the caller notifies t after letting it go.
void pushApc(ThreadContext& t, std::shared_ptr<Apc> e) {
    Apc* raw = e.get();
    if (t.apcTail)
        t.apcTail->next = std::move(e);
    else
        t.apcHead = std::move(e);
    t.apcTail = raw;
}

// t.wakeLock held.
std::shared_ptr<Apc> popApc(ThreadContext& t) {
    std::shared_ptr<Apc> e = std::move(t.apcHead);
    if (e) {
        t.apcHead = std::move(e->next);
        if (!t.apcHead)
            t.apcTail = nullptr;
    }
    return e;
}

void threadExited(const ThreadRef& ctx) {
    {
        std::lock_guard<std::mutex> g(ctx->wakeLock);
        ctx->exited = true;
        while (popApc(*ctx)) {
        }
    }
    for (auto& [raw, weak] : ctx->ownedMutexes) {
        if (auto m = weak.lock()) {
            std::lock_guard<std::mutex> g(m->lock);
            if (m->owner == ctx.get()) {
                m->owner = nullptr;
                m->recursion = 0;
                m->abandoned = true;
                notifyWaiters(*m);
            }
        }
    }
    ctx->ownedMutexes.clear();
    std::lock_guard<std::mutex> g(ctx->lock);
    ctx->signalled = true;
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

// The calling thread without touching its reference count; keep holds a
// context made for a late call.
ThreadContext* self(ThreadRef& keep) {
    if (!tlHolderGone && tlThread.ctx)
        return tlThread.ctx.get();
    keep = currentThread();
    return keep.get();
}

std::mutex gRegistryLock;

std::map<std::string, std::weak_ptr<KernelObject>>& registry() {
    static std::map<std::string, std::weak_ptr<KernelObject>> r;
    return r;
}

// Look up a named object; creates it with make() when absent. make() runs
// under the registry lock, so no other thread sees the object half made.
Handle openOrCreate(const char* name, Kind kind, const std::function<Handle()>& make) {
    if (name == nullptr || *name == '\0')
        return make();
    std::lock_guard<std::mutex> g(gRegistryLock);
    auto& reg = registry();
    auto it = reg.find(name);
    if (it != reg.end()) {
        if (Handle existing = it->second.lock())
            return existing->kind == kind ? existing : Handle();
    }
    Handle h = make();
    reg[name] = h;
    return h;
}

// self.wakeLock held through lk; released while each routine runs.
void runApcs(ThreadContext& self, std::unique_lock<std::mutex>& lk) {
    while (std::shared_ptr<Apc> e = popApc(self)) {
        lk.unlock();
        if (e->pending)
            e->pending->store(false);
        try {
            e->routine();
        } catch (const std::exception& ex) {
            std::fprintf(stderr, "ERROR: completion routine threw: %s\n", ex.what());
        } catch (...) {
            std::fprintf(stderr, "ERROR: completion routine threw\n");
        }
        e.reset();
        lk.lock();
    }
}

// The owned list is searched from the back: locks are mostly given back in
// the reverse order of taking. Flattened: the weak reference's release
// stays inline in each mutex release, whatever shares the unity batch.
[[gnu::flatten]] void forgetOwned(ThreadContext& self, KernelObject* m) {
    auto& owned = self.ownedMutexes;
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
        if (it->first == m) {
            owned.erase(std::next(it).base());
            return;
        }
    }
}

void takeMutex(const Handle& h, ThreadContext* self) {
    h->owner = self;
    h->recursion = 1;
    self->ownedMutexes.emplace_back(h.get(), h);
}

// Try to take the object for self; h->lock held.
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
            takeMutex(h, self);
            *result = o.abandoned ? WaitResult::kAbandoned : WaitResult::kObject0;
            o.abandoned = false;
            return true;
    }
    return false;
}

}  // namespace

// ---- objects ----------------------------------------------------------------

Handle createEvent(bool manualReset, bool initialState, const char* name) {
    return openOrCreate(name, Kind::kEvent, [&] {
        auto h = std::make_shared<KernelObject>(Kind::kEvent);
        h->manualReset = manualReset;
        h->signalled = initialState;
        return h;
    });
}

Handle createMutex(bool initiallyOwned, const char* name) {
    ThreadRef keep;
    ThreadContext* me = self(keep);
    return openOrCreate(name, Kind::kMutex, [&] {
        Handle h = std::make_shared<KernelObject>(Kind::kMutex);
        if (initiallyOwned)
            takeMutex(h, me);
        return h;
    });
}

Handle createSemaphore(long initialCount, long maximumCount, const char* name) {
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount)
        return Handle();
    return openOrCreate(name, Kind::kSemaphore, [&] {
        auto h = std::make_shared<KernelObject>(Kind::kSemaphore);
        h->count = initialCount;
        h->maximum = maximumCount;
        return h;
    });
}

bool setEvent(const Handle& h) {
    if (!h || (h->kind != Kind::kEvent && h->kind != Kind::kTimer))
        return false;
    Wakeups wakeups;
    std::lock_guard<std::mutex> g(h->lock);
    // Already set: whoever set it woke the waiters listed then, and a
    // waiter comes later only once the event is taken.
    if (h->signalled)
        return true;
    h->signalled = true;
    wakeups.collect(*h);
    return true;
}

bool resetEvent(const Handle& h) {
    if (!h || (h->kind != Kind::kEvent && h->kind != Kind::kTimer))
        return false;
    std::lock_guard<std::mutex> g(h->lock);
    h->signalled = false;
    return true;
}

bool pulseEvent(const Handle& h) {
    if (!h || h->kind != Kind::kEvent)
        return false;
    std::lock_guard<std::mutex> g(h->lock);
    for (ThreadContext* t : h->waiters) {
        bool pulsed = false;
        {
            std::lock_guard<std::mutex> w(t->wakeLock);
            if (t->pulsedBy == nullptr) {
                t->pulsedBy = h.get();
                t->woken = true;
                pulsed = true;
            }
        }
        if (pulsed) {
            t->cv.notify_one();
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
    ThreadRef keep;
    ThreadContext* me = self(keep);
    {
        Wakeups wakeups;
        std::lock_guard<std::mutex> g(h->lock);
        if (h->owner != me)
            return false;
        if (--h->recursion != 0)
            return true;
        h->owner = nullptr;
        wakeups.collect(*h);
    }
    forgetOwned(*me, h.get());
    return true;
}

bool releaseSemaphore(const Handle& h, long n, long* previous) {
    if (!h || h->kind != Kind::kSemaphore || n <= 0)
        return false;
    Wakeups wakeups;
    std::lock_guard<std::mutex> g(h->lock);
    if (h->count > h->maximum - n)
        return false;
    if (previous)
        *previous = h->count;
    h->count += n;
    wakeups.collect(*h);
    return true;
}

// ---- waits ------------------------------------------------------------------

namespace {

// Leaves the waiter list of o; true when a pulse of o reached the thread
// meanwhile (the pulse is used up).
bool leaveWaiters(KernelObject& o, ThreadContext& me) {
    {
        std::lock_guard<std::mutex> g(o.lock);
        auto& w = o.waiters;
        w.erase(std::find(w.begin(), w.end(), &me));
    }
    std::lock_guard<std::mutex> g(me.wakeLock);
    bool pulsed = me.pulsedBy == &o;
    me.pulsedBy = nullptr;
    return pulsed;
}

}  // namespace

WaitResult waitForSingleObject(const Handle& h, int32_t ms, bool alertable, bool keepWaiting) {
    if (!h)
        return WaitResult::kFailed;
    ThreadRef keep;
    ThreadContext* me = self(keep);
    KernelObject& o = *h;
    // Only a limited wait reads the clock.
    const auto deadline =
        ms > 0 ? Clock::now() + std::chrono::milliseconds(ms) : Clock::time_point{};
    bool listed = false;
    // A pulse counts as the object, whatever else ends the wait.
    auto leave = [&](WaitResult r) {
        bool pulsed = listed && leaveWaiters(o, *me);
        listed = false;
        return pulsed ? WaitResult::kObject0 : r;
    };
    for (;;) {
        std::unique_lock<std::mutex> ol(o.lock);
        WaitResult r;
        if (tryAcquire(h, me, &r)) {
            ol.unlock();
            return leave(r);
        }
        if (!listed) {
            o.waiters.push_back(me);
            listed = true;
            if (o.kind == Kind::kTimer)
                timerWaiterListed(o);
        }
        ol.unlock();

        std::unique_lock<std::mutex> wl(me->wakeLock);
        if (me->pulsedBy == &o) {
            wl.unlock();
            return leave(WaitResult::kObject0);
        }
        const Clock::rep selfDue = alertable ? me->selfDue.load() : 0;
        if (selfDue != 0 && Clock::now().time_since_epoch().count() >= selfDue) {
            // This thread's own timer is due: its expiry queues the routine
            // that the next turn runs.
            wl.unlock();
            fireSelfTimer(*me);
            continue;
        }
        if (alertable && me->apcHead) {
            // Routines run outside the wait: a pulse meanwhile is not ours.
            wl.unlock();
            if (leave(WaitResult::kIoCompletion) == WaitResult::kObject0)
                return WaitResult::kObject0;
            wl.lock();
            runApcs(*me, wl);
            if (!keepWaiting)
                return WaitResult::kIoCompletion;
            continue;
        }
        if (ms == 0 || (ms > 0 && Clock::now() >= deadline)) {
            wl.unlock();
            return leave(WaitResult::kTimeout);
        }
        const Clock::time_point until =
            selfDue == 0 ? deadline
                         : (ms < 0 ? Clock::time_point(Clock::duration(selfDue))
                                   : std::min(deadline, Clock::time_point(Clock::duration(selfDue))));
        while (!me->woken && !(alertable && me->apcHead)) {
            if (ms < 0 && selfDue == 0)
                me->cv.wait(wl);
            else if (me->cv.wait_until(wl, until) == std::cv_status::timeout)
                break;
        }
        me->woken = false;
    }
}

bool alertableSleep(int32_t ms) {
    ThreadRef keep;
    ThreadContext* me = self(keep);
    // Only a limited wait reads the clock.
    const auto deadline =
        ms > 0 ? Clock::now() + std::chrono::milliseconds(ms) : Clock::time_point{};
    std::unique_lock<std::mutex> wl(me->wakeLock);
    for (;;) {
        const Clock::rep selfDue = me->selfDue.load();
        if (selfDue != 0 && Clock::now().time_since_epoch().count() >= selfDue) {
            wl.unlock();
            fireSelfTimer(*me);
            wl.lock();
        }
        if (me->apcHead) {
            runApcs(*me, wl);
            return true;
        }
        if (ms == 0 || (ms > 0 && Clock::now() >= deadline))
            return false;
        if (selfDue != 0) {
            const Clock::time_point due{Clock::duration(selfDue)};
            me->cv.wait_until(wl, ms < 0 ? due : std::min(deadline, due));
        } else if (ms < 0) {
            me->cv.wait(wl);
        } else {
            me->cv.wait_until(wl, deadline);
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
    auto e = std::make_shared<Apc>();
    e->routine = std::move(routine);
    {
        std::lock_guard<std::mutex> g(t->wakeLock);
        if (t->exited)
            return false;
        pushApc(*t, std::move(e));
    }
    t->cv.notify_one();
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
            std::lock_guard<std::mutex> lk(block->ctx->wakeLock);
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

void setCurrentThreadName(const char* name) {
    if (name == nullptr || *name == '\0')
        return;
    char cut[16];  // the host keeps 15 characters
    std::snprintf(cut, sizeof cut, "%s", name);
    pthread_setname_np(pthread_self(), cut);
}

bool threadCpuTimeUs(const ThreadRef& t, uint64_t* us) {
    if (!t || !us)
        return false;
    std::lock_guard<std::mutex> lk(t->wakeLock);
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
    std::lock_guard<std::mutex> g(t->wakeLock);
    if (t->exited)
        return false;
    t->priority = priority;
    return true;
}

int getThreadPriority(const ThreadRef& t) {
    if (!t)
        return 0x7fffffff;  // the host's "error return" value for priorities
    std::lock_guard<std::mutex> g(t->wakeLock);
    return t->priority;
}

bool threadIsAlive(const ThreadRef& t) {
    if (!t)
        return false;
    std::lock_guard<std::mutex> g(t->wakeLock);
    return !t->exited;
}

// ---- waitable timers --------------------------------------------------------

namespace {
std::atomic<long> sTimerWorkerWakes{0};

class TimerObject : public KernelObject {
public:
    TimerObject() : KernelObject(Kind::kTimer) {
        worker = std::thread([this] {
            // Its own name: the host's per-thread figures tell it from its setter.
            pthread_setname_np(pthread_self(), "WaitableTimer");
            loop();
        });
    }
    ~TimerObject() override {
        {
            std::lock_guard<std::mutex> g(lock);
            shutdown = true;
            workerCv.notify_all();
        }
        worker.join();
    }

    void loop() {
        std::unique_lock<std::mutex> lk(lock);
        while (!shutdown) {
            // A timer its target runs itself needs the worker only while
            // some thread waits on the timer.
            if (!armed || (selfRun && waiters.empty())) {
                workerCv.wait(lk);
                sTimerWorkerWakes.fetch_add(1, std::memory_order_relaxed);
                continue;
            }
            auto now = Clock::now();
            if (now < due) {
                workerCv.wait_until(lk, due);
                sTimerWorkerWakes.fetch_add(1, std::memory_order_relaxed);
                continue;
            }
            expire(now);
        }
    }

    // lock held: the expiry at now, and the next due time.
    void expire(Clock::time_point now) {
        signalled = true;
        notifyWaiters(*this);
        ThreadRef t = target.lock();
        if (apc && t) {
            bool queued = false;
            {
                std::lock_guard<std::mutex> g(t->wakeLock);
                // Like the host's timer, at most one expiry routine is pending at a time.
                queued = !t->exited && !apcPending->exchange(true);
                if (queued)
                    pushApc(*t, apc);
            }
            if (queued)
                t->cv.notify_one();
        }
        if (period.count() > 0) {
            due += period;
            if (selfRun) {
                // The target ran it late: the next due time stays on the
                // schedule the worker would have kept.
                while (due <= now)
                    due += period;
            } else if (due < now) {
                due = now + period;  // do not burst after a stall
            }
        } else {
            armed = false;
        }
        if (selfRun && t)
            t->selfDue.store(armed ? due.time_since_epoch().count() : 0);
    }

    std::thread worker;
    std::condition_variable workerCv;
    bool shutdown = false;
    bool armed = false;
    // The target thread runs the expiries itself in its alertable waits.
    bool selfRun = false;
    Clock::time_point due{};
    std::chrono::milliseconds period{0};
    std::shared_ptr<Apc> apc;  // this schedule's routine, queued again at each expiry
    std::weak_ptr<ThreadContext> target;
    std::shared_ptr<std::atomic<bool>> apcPending = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace

long timerWorkerWakes() {
    return sTimerWorkerWakes.load(std::memory_order_relaxed);
}

namespace {

void timerWaiterListed(KernelObject& timer) {
    // timer.lock held: the worker keeps the due time while anyone waits.
    static_cast<TimerObject&>(timer).workerCv.notify_all();
}

// The calling thread's own timer, when it is due: true when it expired.
bool fireSelfTimer(ThreadContext& me) {
    std::shared_ptr<KernelObject> held = me.selfTimer.lock();
    if (!held) {
        me.selfDue.store(0);
        return false;
    }
    auto& t = static_cast<TimerObject&>(*held);
    std::lock_guard<std::mutex> g(t.lock);
    ThreadRef target = t.target.lock();
    if (!t.armed || !t.selfRun || target.get() != &me) {
        me.selfDue.store(0);
        return false;
    }
    const auto now = Clock::now();
    if (now < t.due) {
        me.selfDue.store(t.due.time_since_epoch().count());
        return false;
    }
    t.expire(now);
    return true;
}
}  // namespace

Handle createWaitableTimer(bool manualReset, const char* name) {
    return openOrCreate(name, Kind::kTimer, [&] {
        auto h = std::make_shared<TimerObject>();
        h->manualReset = manualReset;
        return std::static_pointer_cast<KernelObject>(h);
    });
}

bool setWaitableTimer(const Handle& h, int64_t dueMs, int32_t periodMs,
                      std::function<void()> routine) {
    if (!h || h->kind != Kind::kTimer || periodMs < 0)
        return false;
    ThreadRef me = currentThread();
    auto* t = static_cast<TimerObject*>(h.get());
    // A new entry for each schedule: one still queued keeps its own routine.
    std::shared_ptr<Apc> apc;
    if (routine) {
        apc = std::make_shared<Apc>();
        apc->routine = std::move(routine);
        apc->pending = t->apcPending;
    }
    // A periodic routine of a thread with no timer of its own yet is run by
    // that thread: the routine runs only in its alertable waits anyway.
    {
        // A thread this timer leaves finds it gone at its next due time.
        std::lock_guard<std::mutex> g(t->lock);
        t->signalled = false;
        t->armed = true;
        t->due = Clock::now() + std::chrono::milliseconds(dueMs < 0 ? 0 : dueMs);
        t->period = std::chrono::milliseconds(periodMs);
        t->apc = std::move(apc);
        t->target = me;
        const std::shared_ptr<KernelObject> own = me->selfTimer.lock();
        t->selfRun = t->apc && periodMs > 0 && (!own || own.get() == t);
        if (t->selfRun) {
            me->selfTimer = h;
            me->selfDue.store(t->due.time_since_epoch().count());
        }
        t->workerCv.notify_all();
    }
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
    std::lock_guard<std::mutex> g(t->lock);
    t->armed = false;
    if (t->selfRun)
        if (ThreadRef target = t->target.lock())
            target->selfDue.store(0);
    t->workerCv.notify_all();
    return true;
}

}  // namespace plat
