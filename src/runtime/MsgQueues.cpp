#include "runtime/MsgQueues.h"

#include <new>

// ---- CFifo --------------------------------------------------------------

static_assert(sizeof(CFifo) <= 192, "a FIFO's state fits three cache lines");

CFifo::CFifo() : CFifo(nullptr, nullptr) {}

CFifo::CFifo(const char* semaphoreName, const char* mutexName)
    : mFifoOpen(false),
      mTimeout(0),
      mpMsgSemaphore(new CSyncSemaphore(0, 65535, semaphoreName)),
      mpMutex(mutexName != nullptr ? new CSyncMutex(false, mutexName) : nullptr) {}

CFifo::~CFifo() {
    close();
}

int CFifo::open(long size) {
    if (mFifoOpen)
        close();
    if (size <= 9)
        return -3;
    if (!mpMsgSemaphore || !mpMsgSemaphore->getHandle() || (mpMutex && !mpMutex->getHandle()))
        return -2;
    mpBuffer.reset(new (std::nothrow) char[static_cast<size_t>(size)]);
    if (!mpBuffer)
        return -2;
    mFifoOpen = true;
    return QOpen(mpBuffer.get(), size, mpBuffer.get(), size, static_cast<CSendHandler*>(this));
}

CFifo::Guard::Guard(CFifo& f) : mFifo(f), mHeld(true) {
    if (f.mpMutex)
        mHeld = f.mpMutex->lock(-1);
    else
        f.mLock.lock();
}

CFifo::Guard::~Guard() {
    if (mFifo.mpMutex) {
        if (mHeld)
            mFifo.mpMutex->unlock();
    } else {
        mFifo.mLock.unlock();
    }
}

long CFifo::store(const char* data, long len, unsigned long* waiting) {
    Guard guard(*this);
    if (!guard)
        return 0;
    long n = QWrite(data, len);
    if (waiting)
        *waiting = QRecvMsgsAvail();
    return n;
}

long CFifo::push(const char* data, long len) {
    // The reader is woken once the lock is let go, so it does not wake into
    // it and sleep a second time.
    long n = store(data, len, nullptr);
    if (n > 0)
        mpMsgSemaphore->unlock();
    return n;
}

void CFifo::prefetchForPush() const {
    const char* self = reinterpret_cast<const char*>(this);
    for (size_t at = 0; at < sizeof(CFifo); at += 64)
        __builtin_prefetch(self + at, 1);
    // The ring's front: where a drained FIFO writes next. The buffer is set
    // by open before any writer comes.
    const char* ring = mpBuffer.get();
    if (ring != nullptr)
        __builtin_prefetch(ring, 1);
}

long CFifo::pushDeferred(const char* data, long len, unsigned long* waiting) {
    long n = store(data, len, waiting);
    if (n > 0)
        mDeferred.fetch_add(1);
    return n;
}

bool CFifo::releaseDeferred() {
    long n = mDeferred.exchange(0);
    if (n <= 0)
        return false;
    const bool waiting = mReaderWaiting.load();
    if (!plat::releaseSemaphore(mpMsgSemaphore->getHandle(), n, nullptr)) {
        // The count is near its maximum: as many as it takes.
        while (n-- > 0 && mpMsgSemaphore->unlock()) {
        }
    }
    return waiting;
}

// One deferred message, taken by the reader itself.
bool CFifo::takeDeferred() {
    long n = mDeferred.load();
    while (n > 0 && !mDeferred.compare_exchange_weak(n, n - 1)) {
    }
    return n > 0;
}

void CFifo::wakeReader() {
    if (mpMsgSemaphore)
        mpMsgSemaphore->unlock();
}

long CFifo::pop(char* data, long maxBytes) {
    mReaderWaiting.store(true);
    const bool announced = mpMsgSemaphore->lock(mTimeout);
    mReaderWaiting.store(false);
    if (!announced && !takeDeferred())
        return 0;
    Guard guard(*this);
    if (!guard)
        return 0;
    bool wasReset = false;
    long n = QReadChecked(data, maxBytes, &wasReset);
    if (wasReset) {
        // The messages behind the corrupt one are gone with it: so are
        // their counts, or the reader would wake for nothing.
        mDeferred.store(0);
        while (mpMsgSemaphore->lock(0)) {
        }
    } else if (mOpen && QRecvMsgsAvail() == 0) {
        // Drained: the next message starts at the front again. A FIFO whose
        // reader keeps up so stays in its first pages; going on round the
        // ring made every message touch new memory until it wrapped.
        mRecvQueue.reset();
        mSendQueue.reset();
    }
    return n;
}

int CFifo::close() {
    if (!mFifoOpen)
        return 0;
    if (Guard guard(*this); guard) {
        QClose();
        mpBuffer.reset();
        mFifoOpen = false;
    }
    return 0;
}

// ---- CCPLFifo -----------------------------------------------------------

CCPLFifo::CCPLFifo(std::string name) : CFifo((name + "Sem").c_str(), (name + "Mutex").c_str()) {}

// ---- CISRFifo -----------------------------------------------------------

namespace {
constexpr uint32_t kIsrLengthBytes = 4;
}

CISRFifo::CISRFifo(unsigned long size)
    : mpBuffer(new (std::nothrow) char[size]),
      mSize(mpBuffer ? static_cast<uint32_t>(size) : 0),
      mMutex(false, "CISRFifoMutex"),
      mEvent(false, false, "CISRFifoEvent"),
      mWriteOffset(0),
      mReadOffset(0),
      mTimeout(-1),
      mEnabled(false) {}

CISRFifo::~CISRFifo() = default;

uint32_t CISRFifo::freeBytes() const {
    uint32_t w = mWriteOffset.load(std::memory_order_relaxed);
    uint32_t r = mReadOffset.load(std::memory_order_acquire);
    uint32_t free = r - w;
    if (w >= r)
        free += mSize;
    return free;
}

uint32_t CISRFifo::peekLength() const {
    uint32_t length = 0;
    queue_ring::copyOut(mpBuffer.get(), mSize, mReadOffset.load(), reinterpret_cast<char*>(&length),
                        kIsrLengthBytes);
    return length;
}

int CISRFifo::push(const char* data, unsigned long len) {
    if (!mEnabled)
        return -3;
    if (data == nullptr)
        return -2;
    if (mSize == 0 || freeBytes() < len + 5)
        return -1;
    const uint32_t n = static_cast<uint32_t>(len);
    uint32_t w = mWriteOffset.load(std::memory_order_relaxed);
    w = queue_ring::copyIn(mpBuffer.get(), mSize, w, reinterpret_cast<const char*>(&n),
                           kIsrLengthBytes);
    w = queue_ring::copyIn(mpBuffer.get(), mSize, w, data, n);
    mWriteOffset.store(w, std::memory_order_release);
    mEvent.setISREvent();
    return 1;
}

long CISRFifo::pop(char* dst, unsigned long max) {
    if (!mEnabled)
        return -3;
    if (dst == nullptr || !mpBuffer)
        return -2;
    if (!isMessageAvailable()) {
        if (mTimeout == 0)
            return 0;
        mEvent.lock(mTimeout);
        if (!isMessageAvailable())
            return 0;
    }
    CSyncLock guard(mMutex, mTimeout);
    if (!guard)
        return -4;
    uint32_t length = peekLength();
    if (length > mSize - kIsrLengthBytes - 1) {
        // A length the ring cannot hold: the ring is corrupt, start again.
        mReadOffset.store(mWriteOffset.load());
        return 0;
    }
    if (length > max)
        return -5;
    uint32_t r = mReadOffset.load();
    r = (r + kIsrLengthBytes) % mSize;
    r = queue_ring::copyOut(mpBuffer.get(), mSize, r, dst, length);
    mReadOffset.store(r, std::memory_order_release);
    return static_cast<long>(length);
}

void CISRFifo::discardMsg() {
    if (!isMessageAvailable() || mSize == 0)
        return;
    uint32_t length = peekLength();
    if (length > mSize - kIsrLengthBytes - 1) {
        mReadOffset.store(mWriteOffset.load());
        return;
    }
    uint64_t r = mReadOffset.load();
    mReadOffset.store(static_cast<uint32_t>((r + kIsrLengthBytes + length) % mSize));
}
