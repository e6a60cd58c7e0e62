// The running frame's field allocates nothing, idle or busy. The
// application is started in this process as the simulator starts it (its
// boards given configuration files, so that the M/Es come up), and once it
// is fully operational a field timer on the field-rate thread reads that
// thread's count of heap allocations from one field to the next. Busy is
// the whole busy workload of the field benchmark with its Ethernet tally
// client and ten subscribed panels (BusyWorkload.h). Each test starts a
// frame of its own in a child process of its own, and stops it there
// before the child leaves.
//
// Each thread counts its own allocations through the global operators new
// and delete, replaced here for this executable. They stand on malloc and
// free, which the address sanitizer still checks; every form is replaced,
// so that none is left to the sanitizer's own operators.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "BusyWorkload.h"
#include "InProcessFrame.h"
#include "OwnNetwork.h"
#include "panellink/TestPanel.h"
#include "runtime/FieldTimer.h"
#include "system/SysResourceMgr.h"
#include "tally/TallyTestClient.h"

namespace frame_field_allocations_test {

thread_local long tAllocations = 0;

void* allocate(std::size_t size) noexcept {
    ++tAllocations;
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateAligned(std::size_t size, std::align_val_t align) noexcept {
    ++tAllocations;
    const auto a = static_cast<std::size_t>(align);
    const std::size_t rounded = size == 0 ? a : (size + a - 1) / a * a;
    return std::aligned_alloc(a, rounded);
}

void* orThrow(void* p) {
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

}  // namespace frame_field_allocations_test

// The host's malloc and free stand behind the replaced operators, which the
// compiler cannot see as a pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    return frame_field_allocations_test::orThrow(frame_field_allocations_test::allocate(size));
}
void* operator new[](std::size_t size) {
    return frame_field_allocations_test::orThrow(frame_field_allocations_test::allocate(size));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return frame_field_allocations_test::allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return frame_field_allocations_test::allocate(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return frame_field_allocations_test::orThrow(
        frame_field_allocations_test::allocateAligned(size, align));
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return frame_field_allocations_test::orThrow(
        frame_field_allocations_test::allocateAligned(size, align));
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return frame_field_allocations_test::allocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return frame_field_allocations_test::allocateAligned(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace frame_field_allocations_test {

namespace {

// Fires every field on the field-rate thread and adds up what that thread
// allocated since the field before.
class FieldProbe {
public:
    FieldProbe() { mTimer.start(1, true, &FieldProbe::tick, this, nullptr); }
    ~FieldProbe() { mTimer.cancel(); }

    // Waits until n more fields have come; false when a field took longer
    // than the bound, which only ends a hang.
    bool waitFields(long n) {
        std::unique_lock<std::mutex> lk(mLock);
        for (const long until = mFields + n; mFields < until;) {
            const long seen = mFields;
            if (!mFieldCame.wait_for(lk, std::chrono::seconds(30), [&] { return mFields > seen; }))
                return false;
        }
        return true;
    }
    // Counting starts again from the next field.
    void reset() {
        std::lock_guard<std::mutex> lk(mLock);
        mCounted = 0;
        mAllocations = 0;
    }
    long counted() {
        std::lock_guard<std::mutex> lk(mLock);
        return mCounted;
    }
    long allocations() {
        std::lock_guard<std::mutex> lk(mLock);
        return mAllocations;
    }

private:
    static void tick(void* self, void*) {
        auto* p = static_cast<FieldProbe*>(self);
        const long now = tAllocations;
        {
            std::lock_guard<std::mutex> lk(p->mLock);
            if (p->mLast >= 0) {
                p->mAllocations += now - p->mLast;
                ++p->mCounted;
            }
            ++p->mFields;
            p->mLast = now;
        }
        p->mFieldCame.notify_all();
    }

    CFieldTimer mTimer;
    std::mutex mLock;
    std::condition_variable mFieldCame;
    long mLast = -1;  // the field thread's count at the field before
    long mFields = 0;
    long mCounted = 0;  // fields counted since the last reset
    long mAllocations = 0;
};

}  // namespace

using inprocessframe::startFrame;

void idleFrame() {
    CSysResourceMgr::setPanelPorts(0, 0);  // never the frame's own ports
    inprocessframe::StopAtEnd stop;
    ASSERT_TRUE(startFrame());

    FieldProbe probe;
    // Past the first fields of the running frame, so that what grows once
    // has grown.
    ASSERT_TRUE(probe.waitFields(60));
    probe.reset();
    ASSERT_TRUE(probe.waitFields(100));
    const long fields = probe.counted();
    ASSERT_GE(fields, 100);
    EXPECT_EQ(probe.allocations(), 0) << "over " << fields << " idle fields";
}

TEST(FrameFieldAllocations, AnIdleFrameAllocatesNothingOnTheFieldRateThread) {
    inprocessframe::inChildProcess(&idleFrame);
}

// The whole busy workload (busyload::Workload: both suites' M/Es, keys on
// air, autos, effects on every level, the aux transition) with its peers:
// once the first of each cycle has passed (the first full packets, four
// transition periods, an effect run), a field allocates nothing.
void busyFrame() {
    testnet::ownNetwork();  // the frame's fixed ports, before the first thread
    inprocessframe::StopAtEnd stop;
    ASSERT_TRUE(startFrame());
    FieldProbe probe;
    busyload::Workload workload;
    std::string why;
    // The masters' registers load from disk within some fields; the bound
    // only ends a hang.
    ASSERT_TRUE(workload.prepare(
        [&](auto done) {
            for (int i = 0; i < 600 && !done(); ++i)
                if (!probe.waitFields(1))
                    return false;
            return done();
        },
        why))
        << why;
    busyload::Peers peers;
    ASSERT_TRUE(peers.start([&] { return probe.waitFields(1); }, why)) << why;
    long n = 0;
    busyload::Asked asked;
    auto runFields = [&](long count) {
        for (long i = 0; i < count; ++i, ++n) {
            workload.runField(n, asked);
            if (!probe.waitFields(1))
                return false;
        }
        return true;
    };
    ASSERT_TRUE(runFields(4 * busyload::kTransitionPeriod));
    ASSERT_GT(asked.effectStarts, 0) << "no effect ran";
    probe.reset();
    asked = busyload::Asked();
    const long issuesBefore = peers.issues();
    const long tallyBefore = peers.tallyBytes();
    ASSERT_TRUE(runFields(4 * busyload::kTransitionPeriod));
    const long fields = probe.counted();
    ASSERT_GE(fields, 4 * busyload::kTransitionPeriod);
    EXPECT_EQ(probe.allocations(), 0) << "over " << fields << " busy fields";
    // The peers were served meanwhile.
    EXPECT_GT(asked.effectStarts, 0);
    EXPECT_GT(peers.issues(), issuesBefore);
    EXPECT_GT(peers.tallyBytes(), tallyBefore);
}

TEST(FrameFieldAllocations, ABusyFrameWithItsPeersAllocatesNothingOnTheFieldRateThread) {
    inprocessframe::inChildProcess(&busyFrame);
}

}  // namespace frame_field_allocations_test
