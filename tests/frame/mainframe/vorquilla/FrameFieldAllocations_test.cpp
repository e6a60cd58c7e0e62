// The running frame's field allocates nothing, idle or busy. The
// application is started in this process as the simulator starts it (its
// boards given configuration files, so that the M/Es come up), and once it
// is fully operational a field timer on the field-rate thread reads that
// thread's count of heap allocations from one field to the next. Busy is
// the busy field script with its E-MEM effects and aux transition, an
// Ethernet tally client and ten subscribed panels taking what the frame
// sends. Each test starts a frame of its own, in a process of its own.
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

#include "BusyFieldScript.h"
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

// The busy frame's peers, each on a thread of its own that takes what the
// frame sends until stopped: an Ethernet tally client of both suites on
// 2012, and ten panels on 5000 subscribed to what the script moves.
class BusyPeers {
public:
    static constexpr int kPanels = 10;

    // False (and why) when a peer could not connect.
    bool start(std::string& why) {
        CSysResourceMgr* mgr = CSysResourceMgr::mpSysRscMgr;
        CCPLSuiteRouter* router = mgr ? mgr->getSuiteRouter(kSuite1) : nullptr;
        if (!router) {
            why = "no suite router";
            return false;
        }
        const unsigned long connection = CDeviceID(static_cast<eEthernetTallyID>(0)).getID();
        busyfield::set(*router, kSuite1, kPIDETallyIpAddress, connection, 0x0100007FUL,
                       kCplUInt32);
        busyfield::set(*router, kSuite1, kPIDETallyEnabled, connection, true, kCplBool);
        if (!mTally.connect(2012)) {
            why = "the tally client could not connect";
            return false;
        }
        mTally.send(talltest::kAuthAll);
        mThreads.emplace_back([this] {
            while (!mStop && mTally.read(100)) {
                mTallyBytes += static_cast<long>(mTally.mText.size());
                mTally.mText.clear();
            }
        });
        std::vector<paneltest::Entry> entries;
        for (eLogicalMEId me : busyfield::kMEs)
            for (int k = 0; k < 2; ++k)
                for (unsigned pid : {kPIDKeyerOpacity, kPIDKeyerClipLo, kPIDKeyHorzPosition})
                    entries.push_back({pid, 0, busyfield::keyerOf(me, k)});
        entries.push_back({kPIDBusSourceFront, 0, busyfield::auxFill(0)});
        const paneltest::Bytes subscribe = paneltest::subscribeMsg(3, 0x0102, 0x0001, entries);
        for (int i = 0; i < kPanels; ++i) {
            auto panel = std::make_unique<paneltest::Panel>();
            const std::string name = "BusyPanel" + std::to_string(i);
            const uint16_t port = panel->ok() ? panel->connect(5000, name) : 0;
            if (port == 0 || !panel->send(port, subscribe)) {
                why = name + " could not connect";
                return false;
            }
            paneltest::Panel* p = panel.get();
            mPanels.push_back(std::move(panel));
            mThreads.emplace_back([this, p] {
                while (!mStop)
                    if (p->receive(100))
                        ++mIssues;
            });
        }
        return true;
    }
    ~BusyPeers() {
        mStop = true;
        for (std::thread& t : mThreads)
            t.join();
    }
    long issues() const { return mIssues; }
    long tallyBytes() const { return mTallyBytes; }

private:
    talltest::Client mTally;
    std::vector<std::unique_ptr<paneltest::Panel>> mPanels;
    std::vector<std::thread> mThreads;
    std::atomic<bool> mStop{false};
    std::atomic<long> mIssues{0};
    std::atomic<long> mTallyBytes{0};
};

TEST(FrameFieldAllocations, AnIdleFrameAllocatesNothingOnTheFieldRateThread) {
    CSysResourceMgr::setPanelPorts(0, 0);  // never the frame's own ports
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

// Every M/E busy, effects looping, an aux transition, the tally client and
// the panels served: once the first of each cycle has passed (the first
// full packets, two transition periods, an effect run), a field allocates
// nothing.
TEST(FrameFieldAllocations, ABusyFrameWithItsPeersAllocatesNothingOnTheFieldRateThread) {
    testnet::ownNetwork();  // the frame's fixed ports, before the first thread
    ASSERT_TRUE(startFrame());
    FieldProbe probe;
    // The masters' registers load from disk within some fields; the bound
    // only ends a hang.
    ASSERT_TRUE(busyfield::prepareEffects([&](auto done) {
        for (int i = 0; i < 600 && !done(); ++i)
            if (!probe.waitFields(1))
                return false;
        return done();
    }));
    BusyPeers peers;
    std::string why;
    ASSERT_TRUE(peers.start(why)) << why;
    long n = 0;
    int starts = 0;
    auto runFields = [&](long count) {
        for (long i = 0; i < count; ++i, ++n) {
            busyfield::runField(n, true);
            starts += busyfield::runEffects(n);
            if (!probe.waitFields(1))
                return false;
        }
        return true;
    };
    ASSERT_TRUE(runFields(4 * busyfield::kTransitionPeriod));
    ASSERT_GT(starts, 0) << "no effect ran";
    probe.reset();
    starts = 0;
    const long issuesBefore = peers.issues();
    const long tallyBefore = peers.tallyBytes();
    ASSERT_TRUE(runFields(4 * busyfield::kTransitionPeriod));
    const long fields = probe.counted();
    ASSERT_GE(fields, 4 * busyfield::kTransitionPeriod);
    EXPECT_EQ(probe.allocations(), 0) << "over " << fields << " busy fields";
    // The peers were served meanwhile.
    EXPECT_GT(starts, 0);
    EXPECT_GT(peers.issues(), issuesBefore);
    EXPECT_GT(peers.tallyBytes(), tallyBefore);
}

}  // namespace frame_field_allocations_test
