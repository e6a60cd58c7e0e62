#include "runtime/OneReaderFifo.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#include "runtime/Prefetch.h"

namespace {

constexpr uint32_t kLengthBytes = 4;

uint32_t lapOf(uint64_t pos) {
    return static_cast<uint32_t>(pos >> 32);
}
uint32_t offsetOf(uint64_t pos) {
    return static_cast<uint32_t>(pos);
}
uint64_t position(uint32_t lap, uint32_t offset) {
    return static_cast<uint64_t>(lap) << 32 | offset;
}

}  // namespace

// ---- the writers' lock ------------------------------------------------------

void COneReaderFifo::WritersLock::lock() {
    uint32_t state = 0;
    if (mState.compare_exchange_strong(state, 1, std::memory_order_acquire))
        return;
    if (state != 2)
        state = mState.exchange(2, std::memory_order_acquire);
    while (state != 0) {
        mState.wait(2, std::memory_order_relaxed);
        state = mState.exchange(2, std::memory_order_acquire);
    }
}

void COneReaderFifo::WritersLock::unlock() {
    if (mState.exchange(0, std::memory_order_release) == 2)
        mState.notify_one();
}

// ---- COneReaderFifo ---------------------------------------------------------

static_assert(sizeof(COneReaderFifo) <= 256, "a FIFO's state fits four cache lines");

COneReaderFifo::COneReaderFifo() : mpMsgSemaphore(new CSyncSemaphore(0, 65535, nullptr)) {}

COneReaderFifo::~COneReaderFifo() {
    close();
}

int COneReaderFifo::open(long size) {
    close();
    if (size <= 9 || size > 0x7FFFFFFFL)
        return -3;
    if (!mpMsgSemaphore || !mpMsgSemaphore->getHandle())
        return -2;
    std::lock_guard<WritersLock> g(mWriters);
    mpBuffer.reset(new (std::nothrow) char[static_cast<size_t>(size)]);
    if (!mpBuffer)
        return -2;
    mpRing = mpBuffer.get();
    mSize = static_cast<uint32_t>(size);
    mLapEnd.store(0);
    mWritePos.store(0);
    mWritten.store(0);
    mDeferredPushed.store(0);
    mReadPos.store(0);
    mRead.store(0);
    mDeferredTaken.store(0);
    while (mpMsgSemaphore->lock(0)) {
    }
    mOpen.store(true);
    return 0;
}

int COneReaderFifo::close() {
    if (!mOpen.load())
        return 0;
    {
        // No writer is inside once this returns. The ring stays until the
        // FIFO is opened again or goes, so a reader inside pop is safe.
        std::lock_guard<WritersLock> g(mWriters);
        mOpen.store(false);
    }
    // One count wakes the reader, waiting or about to wait; open drops it.
    mpMsgSemaphore->unlock();
    return 0;
}

// Under the writers' lock. The push and pop paths (store, push, pop, take)
// are each aligned to a line, so their code keeps its place whatever the
// link puts before it: a shift of 16 bytes of all the code read a push and
// pop 16% slower.
__attribute__((aligned(64))) long COneReaderFifo::store(const char* data, long len,
                                                        unsigned long* waiting) {
    if (data == nullptr || len <= 0 || !mOpen.load(std::memory_order_relaxed))
        return 0;
    const uint64_t need = static_cast<uint64_t>(len) + kLengthBytes;
    if (need > mSize)
        return 0;
    const uint32_t total = static_cast<uint32_t>(need);
    const uint64_t w = mWritePos.load(std::memory_order_relaxed);
    // Acquire: the reader is done with every byte before its position.
    const uint64_t r = mReadPos.load(std::memory_order_acquire);
    uint32_t lap = lapOf(w);
    const uint32_t wo = offsetOf(w);
    const uint32_t ro = offsetOf(r);
    uint32_t at = wo;
    bool nextLap = false;
    if (lap == lapOf(r)) {
        if (wo == ro) {
            // Empty: back to the front.
            nextLap = wo != 0;
            at = 0;
        } else if (wo + total > mSize) {
            // The message goes to the front of the next lap, before the
            // reader's position there.
            if (total > ro)
                return 0;
            nextLap = true;
            at = 0;
        }
    } else {
        // One lap ahead: up to the reader, or to the end once the reader
        // has read all of its lap. Never a second lap ahead.
        const uint32_t limit = ro == mLapEnd.load(std::memory_order_relaxed) ? mSize : ro;
        if (wo + total > limit)
            return 0;
    }
    if (nextLap) {
        // Published by the write position's release below.
        mLapEnd.store(wo, std::memory_order_relaxed);
        ++lap;
    }
    const uint32_t n = static_cast<uint32_t>(len);
    std::memcpy(mpRing + at, &n, kLengthBytes);
    std::memcpy(mpRing + at + kLengthBytes, data, n);
    const uint32_t written = mWritten.load(std::memory_order_relaxed) + 1;
    mWritten.store(written, std::memory_order_relaxed);
    mWritePos.store(position(lap, at + total), std::memory_order_release);
    if (waiting)
        *waiting = written - mRead.load(std::memory_order_relaxed);
    return len;
}

__attribute__((aligned(64))) long COneReaderFifo::push(const char* data, long len) {
    long n = 0;
    {
        std::lock_guard<WritersLock> g(mWriters);
        n = store(data, len, nullptr);
    }
    // Woken once the lock is let go, the reader does not meet a writer.
    if (n > 0)
        mpMsgSemaphore->unlock();
    return n;
}

long COneReaderFifo::pushDeferred(const char* data, long len, unsigned long* waiting) {
    std::lock_guard<WritersLock> g(mWriters);
    long n = store(data, len, waiting);
    if (n > 0)
        mDeferredPushed.store(mDeferredPushed.load(std::memory_order_relaxed) + 1,
                              std::memory_order_release);
    return n;
}

bool COneReaderFifo::releaseDeferred() {
    const uint32_t pushed = mDeferredPushed.load(std::memory_order_acquire);
    uint32_t taken = mDeferredTaken.load();
    do {
        if (static_cast<int32_t>(pushed - taken) <= 0)
            return false;
    } while (!mDeferredTaken.compare_exchange_weak(taken, pushed));
    long n = static_cast<long>(pushed - taken);
    const bool waiting = mReaderWaiting.load();
    if (!plat::releaseSemaphore(mpMsgSemaphore->getHandle(), n, nullptr)) {
        // The count is near its maximum: as many as it takes.
        while (n-- > 0 && mpMsgSemaphore->unlock()) {
        }
    }
    return waiting;
}

// One deferred message, taken by the reader itself.
bool COneReaderFifo::takeDeferred() {
    const uint32_t pushed = mDeferredPushed.load(std::memory_order_acquire);
    uint32_t taken = mDeferredTaken.load();
    do {
        if (static_cast<int32_t>(pushed - taken) <= 0)
            return false;
    } while (!mDeferredTaken.compare_exchange_weak(taken, taken + 1));
    return true;
}

void COneReaderFifo::wakeReader() {
    if (mpMsgSemaphore)
        mpMsgSemaphore->unlock();
}

__attribute__((aligned(64))) long COneReaderFifo::pop(char* data, long maxBytes) {
    mReaderWaiting.store(true);
    const bool announced = mpMsgSemaphore->lock(mTimeout);
    mReaderWaiting.store(false);
    if (!announced && !takeDeferred())
        return 0;
    if (!mOpen.load())
        return 0;
    return take(data, maxBytes);
}

__attribute__((aligned(64))) long COneReaderFifo::take(char* data, long maxBytes) {
    const uint64_t w = mWritePos.load(std::memory_order_acquire);
    uint64_t r = mReadPos.load(std::memory_order_relaxed);
    uint32_t end = offsetOf(w);
    if (lapOf(w) != lapOf(r)) {
        end = mLapEnd.load(std::memory_order_relaxed);
        if (offsetOf(r) == end) {
            // The lap is read: the writer's lap goes on from its front.
            r = position(lapOf(w), 0);
            end = offsetOf(w);
        }
    }
    if (r == w)
        return 0;
    const uint32_t at = offsetOf(r);
    uint32_t length = 0;
    if (end - at >= kLengthBytes)
        std::memcpy(&length, mpRing + at, kLengthBytes);
    if (end - at < kLengthBytes || length == 0 || length > end - at - kLengthBytes) {
        std::printf("CFIFO reset the receive queue, msgSize = %d maxBytes = %d\n",
                    static_cast<int>(length), static_cast<int>(maxBytes));
        dropAll(w);
        return 0;
    }
    long n = 0;
    if (data != nullptr && maxBytes >= 0 && length <= static_cast<unsigned long>(maxBytes)) {
        std::memcpy(data, mpRing + at + kLengthBytes, length);
        n = static_cast<long>(length);
    } else {
        std::printf("CFIFO dropped msg, msgSize = %d maxBytes = %d\n", static_cast<int>(length),
                    static_cast<int>(maxBytes));
    }
    mRead.store(mRead.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    // Release: the writer may reuse the bytes once it sees this.
    mReadPos.store(position(lapOf(r), at + kLengthBytes + length), std::memory_order_release);
    return n;
}

// A length the ring cannot hold: everything stored is given up, with the
// counts that announce it, or the reader would wake for nothing.
void COneReaderFifo::dropAll(uint64_t writePos) {
    mRead.store(mWritten.load(std::memory_order_relaxed), std::memory_order_relaxed);
    mReadPos.store(writePos, std::memory_order_release);
    mDeferredTaken.store(mDeferredPushed.load());
    while (mpMsgSemaphore->lock(0)) {
    }
}

uint32_t COneReaderFifo::messagesStored() {
    std::lock_guard<WritersLock> g(mWriters);
    return mWritten.load();
}

unsigned long COneReaderFifo::getRecvMsgsAvail() const {
    if (!mOpen.load())
        return 0;
    return mWritten.load(std::memory_order_relaxed) - mRead.load(std::memory_order_relaxed);
}

unsigned long COneReaderFifo::getSendBytesAvail() const {
    if (!mOpen.load())
        return 0;
    const uint64_t w = mWritePos.load(std::memory_order_acquire);
    const uint64_t r = mReadPos.load(std::memory_order_acquire);
    const uint32_t wo = offsetOf(w);
    const uint32_t ro = offsetOf(r);
    uint32_t room;
    if (w == r)
        room = mSize;
    else if (lapOf(w) == lapOf(r))
        room = mSize - wo > ro ? mSize - wo : ro;
    else
        room = (ro == mLapEnd.load(std::memory_order_relaxed) ? mSize : ro) - wo;
    return room > kLengthBytes ? room - kLengthBytes : 0;
}

unsigned long COneReaderFifo::getRingOffset() const {
    const uint64_t w = mWritePos.load(std::memory_order_acquire);
    if (w == mReadPos.load(std::memory_order_acquire))
        return 0;
    return offsetOf(w);
}

void COneReaderFifo::prefetchForPush() const {
    prefetchForWrite(&mWriters);
    __builtin_prefetch(&mReadPos, 0);
    const char* ring = mpRing;
    if (ring != nullptr)
        prefetchForWrite(ring);
}
