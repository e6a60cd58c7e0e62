// A level's field gate: a recursive lock one thread owns at a time. The
// field only ever tries it; commands wait for it. Plain memory and one
// std::mutex: the field tries it several times a level every field, and a
// kernel-object wait costs far more than the work it guards.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

class CLevelFieldGate {
public:
    explicit CLevelFieldGate(std::string name) : mName(std::move(name)) {}
    CLevelFieldGate(const CLevelFieldGate&) = delete;
    CLevelFieldGate& operator=(const CLevelFieldGate&) = delete;

    // ms 0: try once; below 0: wait. No other wait is asked of the gate.
    bool lock(long ms) {
        const std::thread::id me = std::this_thread::get_id();
        if (mOwner.load(std::memory_order_relaxed) == me) {
            ++mDepth;
            return true;
        }
        if (ms == 0) {
            if (!mMutex.try_lock())
                return false;
        } else {
            mMutex.lock();
        }
        mOwner.store(me, std::memory_order_relaxed);
        mDepth = 1;
        return true;
    }
    // False when this thread does not hold it.
    bool unlock() {
        if (mOwner.load(std::memory_order_relaxed) != std::this_thread::get_id())
            return false;
        if (--mDepth == 0) {
            mOwner.store(std::thread::id(), std::memory_order_relaxed);
            mMutex.unlock();
        }
        return true;
    }
    const std::string& name() const { return mName; }

private:
    std::string mName;
    std::mutex mMutex;
    // Only the owner stores its own ID, and only the owner finds it.
    std::atomic<std::thread::id> mOwner{};
    unsigned mDepth = 0;
};
