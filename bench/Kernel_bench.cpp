// Kernel objects under the frame's load: an uncontended mutex, an event
// handed back and forth between two threads, and threads that each work on
// a mutex of their own. Each prints its ratio to a plain host primitive
// measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/SynchronizationObject.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Nanoseconds per call of fn, over n calls.
template <class Fn>
double nsPerCall(long n, Fn fn) {
    const auto start = Clock::now();
    for (long i = 0; i < n; ++i)
        fn();
    return secondsSince(start) * 1e9 / static_cast<double>(n);
}

constexpr long kRefCalls = 200000;

void BM_MutexUncontended(benchmark::State& state) {
    std::recursive_mutex plain;
    const double ref = nsPerCall(kRefCalls, [&] {
        plain.lock();
        plain.unlock();
    });
    CSyncMutex mutex(false, nullptr);
    for (auto _ : state) {
        mutex.lock(-1);
        mutex.unlock();
    }
    const double ns = nsPerCall(kRefCalls, [&] {
        mutex.lock(-1);
        mutex.unlock();
    });
    state.counters["ratio_to_std"] = ns / ref;
}
BENCHMARK(BM_MutexUncontended);

// One round: the main thread sets ping and waits for pong; the partner
// waits for ping and sets pong.
struct PlainPingPong {
    std::mutex m;
    std::condition_variable cv;
    int turn = 0;  // 1 ping, 2 pong
    bool stop = false;
    std::thread partner;
    PlainPingPong() {
        partner = std::thread([this] {
            std::unique_lock<std::mutex> g(m);
            for (;;) {
                cv.wait(g, [this] { return turn == 1 || stop; });
                if (stop)
                    return;
                turn = 2;
                cv.notify_all();
            }
        });
    }
    ~PlainPingPong() {
        {
            std::lock_guard<std::mutex> g(m);
            stop = true;
        }
        cv.notify_all();
        partner.join();
    }
    void round() {
        std::unique_lock<std::mutex> g(m);
        turn = 1;
        cv.notify_all();
        cv.wait(g, [this] { return turn == 2; });
        turn = 0;
    }
};

struct EventPingPong {
    CSyncEvent ping{false, false, nullptr};
    CSyncEvent pong{false, false, nullptr};
    std::atomic<bool> stop{false};
    std::thread partner;
    EventPingPong() {
        partner = std::thread([this] {
            for (;;) {
                ping.lock(-1);
                if (stop.load())
                    return;
                pong.setEvent();
            }
        });
    }
    ~EventPingPong() {
        stop = true;
        ping.setEvent();
        partner.join();
    }
    void round() {
        ping.setEvent();
        pong.lock(-1);
    }
};

// Alternating blocks of rounds, so both see the same load; the ratio of the
// means and of the fastest blocks.
void BM_EventPingPong(benchmark::State& state) {
    PlainPingPong plain;
    EventPingPong events;
    constexpr int kBlock = 50;
    double plainNs = 0, eventNs = 0;
    double plainBest = 1e300, eventBest = 1e300;
    for (auto _ : state) {
        const double p = nsPerCall(kBlock, [&] { plain.round(); });
        const double e = nsPerCall(kBlock, [&] { events.round(); });
        plainNs += p;
        eventNs += e;
        plainBest = std::min(plainBest, p);
        eventBest = std::min(eventBest, e);
    }
    state.counters["round_ns"] = eventNs / static_cast<double>(state.iterations());
    state.counters["ratio_to_std"] = eventNs / plainNs;
    state.counters["ratio_best"] = eventBest / plainBest;
}
BENCHMARK(BM_EventPingPong)->UseRealTime();

// The hand-over to a sleeping thread, as a FIFO's writer gives its reader a
// message: the time of the release alone, once the reader sleeps again. The
// host's own wake-up (a condition variable) is the reference.
struct SleepingReader {
    CSyncSemaphore items{0, 65535, nullptr};
    std::atomic<long> taken{0};
    std::atomic<bool> stop{false};
    std::thread reader{[this] {
        while (!stop.load()) {
            if (items.lock(-1))
                taken.fetch_add(1);
        }
    }};
    ~SleepingReader() {
        stop = true;
        items.unlock();
        reader.join();
    }
};

struct PlainSleepingReader {
    std::mutex m;
    std::condition_variable cv;
    long items = 0;
    std::atomic<long> taken{0};
    bool stop = false;
    std::thread reader{[this] {
        std::unique_lock<std::mutex> g(m);
        for (;;) {
            cv.wait(g, [this] { return items > 0 || stop; });
            if (stop)
                return;
            --items;
            taken.fetch_add(1);
        }
    }};
    void give() {
        {
            std::lock_guard<std::mutex> g(m);
            ++items;
        }
        cv.notify_one();
    }
    ~PlainSleepingReader() {
        {
            std::lock_guard<std::mutex> g(m);
            stop = true;
        }
        cv.notify_one();
        reader.join();
    }
};

// Nanoseconds of give() per hand-over, each to a reader that sleeps.
template <class Reader, class Give>
double handOverNs(Reader& r, int rounds, Give give) {
    Clock::duration total{};
    for (int i = 0; i < rounds; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));  // the reader sleeps again
        const auto start = Clock::now();
        give();
        total += Clock::now() - start;
        while (r.taken.load() <= i)
            std::this_thread::yield();
    }
    return std::chrono::duration<double, std::nano>(total).count() / rounds;
}

void BM_HandOverToSleepingThread(benchmark::State& state) {
    double ref;
    {
        PlainSleepingReader plain;
        ref = handOverNs(plain, 200, [&] { plain.give(); });
    }
    SleepingReader reader;
    double ns = 0;
    for (auto _ : state) {
        ns = handOverNs(reader, 200, [&] { reader.items.unlock(); });
        state.SetIterationTime(ns * 1e-9);
        reader.taken = 0;
    }
    state.counters["release_ns"] = ns;
    state.counters["ratio_to_std"] = ns / ref;
}
BENCHMARK(BM_HandOverToSleepingThread)->UseManualTime()->Iterations(3);

// Wall time of n threads, each locking and unlocking its own mutex.
double separateMutexes(int threads, long calls) {
    std::vector<std::unique_ptr<CSyncMutex>> mutexes;
    for (int i = 0; i < threads; ++i)
        mutexes.push_back(std::make_unique<CSyncMutex>(false, nullptr));
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i) {
        pool.emplace_back([&, i] {
            CSyncMutex& m = *mutexes[static_cast<size_t>(i)];
            m.lock(-1);  // the thread's own context is made before the clock runs
            m.unlock();
            ready.fetch_add(1);
            while (!go.load())
                std::this_thread::yield();
            for (long k = 0; k < calls; ++k) {
                m.lock(-1);
                m.unlock();
            }
        });
    }
    while (ready.load() < threads)
        std::this_thread::yield();
    const auto start = Clock::now();
    go = true;
    for (auto& t : pool)
        t.join();
    return secondsSince(start);
}

// Wall time per lock and unlock with n threads, as a ratio to one thread:
// near 1 / cores when the threads do not slow each other.
void BM_SeparateMutexes(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    constexpr long kCalls = 100000;
    const double one = separateMutexes(1, kCalls) / kCalls;
    double perCall = 0;
    for (auto _ : state) {
        const double wall = separateMutexes(threads, kCalls);
        state.SetIterationTime(wall);
        perCall = wall / (static_cast<double>(kCalls) * threads);
    }
    state.counters["ns_per_call"] = perCall * 1e9;
    state.counters["ratio_to_1_thread"] = perCall / one;
}
BENCHMARK(BM_SeparateMutexes)->Arg(1)->Arg(4)->Arg(16)->UseManualTime()->Iterations(5);

}  // namespace
