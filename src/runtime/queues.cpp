#include "runtime/queues.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace queue_ring {
uint32_t copyIn(char* ring, uint32_t size, uint32_t pos, const char* src, uint32_t n) {
    uint32_t first = size - pos < n ? size - pos : n;
    std::memcpy(ring + pos, src, first);
    std::memcpy(ring, src + first, n - first);
    pos += n;
    return pos >= size ? pos - size : pos;
}

uint32_t copyOut(const char* ring, uint32_t size, uint32_t pos, char* dst, uint32_t n) {
    uint32_t first = size - pos < n ? size - pos : n;
    std::memcpy(dst, ring + pos, first);
    std::memcpy(dst + first, ring, n - first);
    pos += n;
    return pos >= size ? pos - size : pos;
}
}  // namespace queue_ring

namespace {
constexpr uint32_t kLengthBytes = 4;
constexpr uint32_t kReserve = 5;  // never used, so a full ring is not taken for an empty one

uint32_t loadWord(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
void storeWord(char* p, uint32_t v) {
    std::memcpy(p, &v, sizeof v);
}
}  // namespace

// ---- CSendQueue ---------------------------------------------------------

int CSendQueue::open(char* buf, unsigned long size) {
    mpBuffer = buf;
    mDataSize = static_cast<uint32_t>(size - kLengthBytes);
    mpReadIndex = buf + mDataSize;
    storeWord(mpReadIndex, 0);
    mWriteIndex = 0;
    mReadSeen = 0;
    return 0;
}

int CSendQueue::setSendHandler(CSendHandler* h) {
    if (h == nullptr)
        return -1;
    mpSendHandler = h;
    return 0;
}

// The bytes a message may take with the reader at r; 0 for a read index
// outside the area.
uint32_t CSendQueue::freeAfter(uint32_t r) const {
    const uint32_t w = mWriteIndex;
    const uint32_t d = mDataSize;
    if (r >= d)
        return 0;
    uint32_t free = w >= r ? d - (w - r) : r - w;
    return free > kReserve ? free - kReserve : 0;
}

unsigned long CSendQueue::write(const char* data, unsigned long len) {
    if (mpBuffer == nullptr || data == nullptr || len == 0)
        return 0;
    uint32_t free = mKeepReadIndex ? freeAfter(mReadSeen) : 0;
    if (len > free) {
        const uint32_t r = loadWord(mpReadIndex);
        if (r >= mDataSize)
            return 0;  // a read index outside the area: write nothing rather than overrun
        mReadSeen = r;
        free = freeAfter(r);
        if (len > free)
            return 0;
    }
    const uint32_t d = mDataSize;
    const uint32_t n = static_cast<uint32_t>(len);
    uint32_t pos =
        queue_ring::copyIn(mpBuffer, d, mWriteIndex, reinterpret_cast<const char*>(&n), kLengthBytes);
    pos = queue_ring::copyIn(mpBuffer, d, pos, data, n);
    mWriteIndex = pos;
    if (mpSendHandler)
        mpSendHandler->signalSend(len + kLengthBytes);
    return len;
}

unsigned long CSendQueue::bytesAvail() const {
    if (mpBuffer == nullptr)
        return 0;
    return freeAfter(loadWord(mpReadIndex));
}

int CSendQueue::reset() {
    mWriteIndex = 0;
    mReadSeen = 0;
    return 0;
}

// ---- CRecvQueue ---------------------------------------------------------

int CRecvQueue::open(char* buf, unsigned long size, CRecvHandler* h) {
    mpBuffer = buf;
    mDataSize = static_cast<uint32_t>(size - kLengthBytes);
    mpReadIndex = buf + mDataSize;
    storeWord(mpReadIndex, 0);
    mWriteIndex = 0;
    mMsgsAvail = 0;
    mpRecvHandler = h;
    return 0;
}

void CRecvQueue::recv(unsigned long bytes) {
    if (bytes != 0 && mDataSize != 0) {
        mWriteIndex = static_cast<uint32_t>((mWriteIndex + bytes) % mDataSize);
        ++mMsgsAvail;
    }
    if (mpRecvHandler)
        mpRecvHandler->signalReceive();
}

unsigned long CRecvQueue::read(char* dst, unsigned long maxBytes, bool* corrupt) {
    if (corrupt)
        *corrupt = false;
    if (mMsgsAvail == 0 || mpBuffer == nullptr)
        return 0;
    const uint32_t d = mDataSize;
    uint32_t r = loadWord(mpReadIndex);
    uint32_t length = 0;
    // Bytes written and not yet read; a length that claims more is corrupt.
    uint32_t queued = 0;
    if (r < d) {
        queued = mWriteIndex >= r ? mWriteIndex - r : d - r + mWriteIndex;
        if (queued >= kLengthBytes) {
            r = queue_ring::copyOut(mpBuffer, d, r, reinterpret_cast<char*>(&length), kLengthBytes);
            queued -= kLengthBytes;
        }
    }
    const bool plausible = length != 0 && static_cast<int32_t>(length) > 0 && length <= queued;
    if (plausible && length <= maxBytes && dst != nullptr) {
        r = queue_ring::copyOut(mpBuffer, d, r, dst, length);
        storeWord(mpReadIndex, r);
        --mMsgsAvail;
        return length;
    }
    if (plausible) {
        r = static_cast<uint32_t>((static_cast<uint64_t>(r) + length) % d);
        storeWord(mpReadIndex, r);
        --mMsgsAvail;
        std::printf("CFIFO dropped msg, msgSize = %d maxBytes = %d\n", static_cast<int>(length),
                    static_cast<int>(maxBytes));
        return 0;
    }
    reset();
    if (corrupt)
        *corrupt = true;
    std::printf("CFIFO reset the receive queue, msgSize = %d maxBytes = %d\n",
                static_cast<int>(length), static_cast<int>(maxBytes));
    return 0;
}

int CRecvQueue::reset() {
    mMsgsAvail = 0;
    mWriteIndex = 0;
    if (mpReadIndex)
        storeWord(mpReadIndex, 0);
    return 0;
}

// ---- CQueueEnd ----------------------------------------------------------

void CQueueEnd::signalSend(unsigned long bytes) {
    mRecvQueue.recv(bytes);
}

int CQueueEnd::QOpen(char* sendBuf, long sendSize, char* recvBuf, long recvSize,
                     CSendHandler* peer) {
    if (sendSize <= 8 || recvSize <= 8 || sendBuf == nullptr || recvBuf == nullptr ||
        peer == nullptr)
        return -3;
    mSendQueue.open(sendBuf, static_cast<unsigned long>(sendSize));
    mSendQueue.setSendHandler(peer);
    mRecvQueue.open(recvBuf, static_cast<unsigned long>(recvSize), this);
    mSharedBuffer = sendBuf == recvBuf;
    mSendQueue.keepReadIndex(mSharedBuffer);
    mOpen = true;
    return 0;
}

int CQueueEnd::QClose() {
    mOpen = false;
    return 0;
}

long CQueueEnd::QReadChecked(char* dst, long maxBytes, bool* wasReset) {
    *wasReset = false;
    if (!mOpen)
        return 0;
    // A negative size cannot hold anything: such a message is dropped.
    unsigned long max = maxBytes < 0 ? 0 : static_cast<unsigned long>(maxBytes);
    long n = static_cast<long>(mRecvQueue.read(dst, max, wasReset));
    if (*wasReset && mSharedBuffer)
        mSendQueue.reset();
    return n;
}

long CQueueEnd::QRead(char* dst, long maxBytes) {
    bool wasReset;
    return QReadChecked(dst, maxBytes, &wasReset);
}

long CQueueEnd::QWrite(const char* data, long len) {
    if (!mOpen || len <= 0)
        return 0;
    return static_cast<long>(mSendQueue.write(data, static_cast<unsigned long>(len)));
}

unsigned long CQueueEnd::QRecvMsgsAvail() const {
    return mOpen ? mRecvQueue.msgsAvail() : 0;
}

unsigned long CQueueEnd::QSendBytesAvail() const {
    return mOpen ? mSendQueue.bytesAvail() : 0;
}

// ---- CBiDirQEnd ---------------------------------------------------------

CBiDirQEnd::CBiDirQEnd() : mSemaphore(0, 65535, nullptr), mRecvLock(false, nullptr) {}

int CBiDirQEnd::open(char* sendBuf, long sendSize, char* recvBuf, long recvSize, CBiDirQEnd* peer) {
    int rc = QOpen(sendBuf, sendSize, recvBuf, recvSize, static_cast<CSendHandler*>(peer));
    if (rc == 0)
        mpPeer = peer;
    return rc;
}

long CBiDirQEnd::write(const char* data, long len) {
    if (mpPeer == nullptr)
        return 0;
    // The peer's receive lock covers the ring we write and the counts our
    // notification changes on its side.
    CSyncLock guard(mpPeer->mRecvLock);
    if (!guard)
        return 0;
    return QWrite(data, len);
}

long CBiDirQEnd::read(char* dst, long maxBytes) {
    if (!mSemaphore.lock(mTimeout))
        return 0;
    CSyncLock guard(mRecvLock);
    if (!guard)
        return 0;
    return QRead(dst, maxBytes);
}

void CBiDirQEnd::signalReceive() {
    mSemaphore.unlock();
}

int CBiDirQEnd::close() {
    return QClose();
}

// ---- CFullDuplexQueue ---------------------------------------------------

int CFullDuplexQueue::create(long size) {
    if (size < 20)
        return -1;
    destroy();
    mpBuffer.reset(new (std::nothrow) char[static_cast<size_t>(size)]);
    if (!mpBuffer)
        return -1;
    const long second = size / 2;
    const long first = size - second;
    char* p1 = mpBuffer.get();
    char* p2 = p1 + first;
    mEnd1.open(p1, first, p2, second, &mEnd2);
    mEnd2.open(p2, second, p1, first, &mEnd1);
    mEnd1Taken = mEnd2Taken = false;
    return 0;
}

CBiDirQEnd* CFullDuplexQueue::openEnd() {
    if (!mpBuffer)
        return nullptr;
    if (!mEnd2Taken) {
        mEnd2Taken = true;
        return &mEnd2;
    }
    if (!mEnd1Taken) {
        mEnd1Taken = true;
        return &mEnd1;
    }
    return nullptr;
}

int CFullDuplexQueue::closeEnd(CBiDirQEnd* end) {
    if (end == &mEnd1) {
        mEnd1Taken = false;
        return 0;
    }
    if (end == &mEnd2) {
        mEnd2Taken = false;
        return 0;
    }
    return -1;
}

void CFullDuplexQueue::destroy() {
    // Closed ends refuse to read and write, so none touches the freed ring.
    mEnd1.close();
    mEnd2.close();
    mpBuffer.reset();
}
