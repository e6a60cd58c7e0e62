// A bounded FIFO of variable-length messages for any number of writers and
// one reader that takes no lock. Writers are serialized by a lock of their
// own; between the writer side and the reader the ring is single-producer,
// single-consumer, so a reader popping at every message never meets a
// writer on a lock. The calls and answers are those of CFifo.
//
// Positions carry a lap count (lap << 32 | offset) and a message never wraps:
// one that does not fit at the end, or one written into an empty ring, starts
// the next lap at offset 0. So a FIFO whose reader keeps up stays in its
// first pages, though the reader cannot move the writer's position.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "runtime/SynchronizationObject.h"

class COneReaderFifo {
public:
    COneReaderFifo();
    ~COneReaderFifo();
    COneReaderFifo(const COneReaderFifo&) = delete;
    COneReaderFifo& operator=(const COneReaderFifo&) = delete;

    // 0; -3 for a size of 9 or less (or beyond 2 GB); -2 when the buffer or
    // the semaphore is missing. The largest message is size - 4 bytes.
    int open(long size);
    // The length stored, or 0 (no room, empty message, closed): nothing waits.
    long push(const char* data, long len);
    // push without waking the reader: the message is announced by the next
    // releaseDeferred(), or taken by the reader once its wait runs out.
    // waiting, when given, gets the messages stored and not yet read.
    long pushDeferred(const char* data, long len, unsigned long* waiting = nullptr);
    // Announces the messages of pushDeferred; true when the reader was
    // waiting for one (so it was woken), false when it was busy or none
    // was deferred.
    bool releaseDeferred();
    // The one reader: waits up to the time-out for a message; its length, or
    // 0 (none, closed, or longer than maxBytes: that one is dropped).
    long pop(char* data, long maxBytes);
    // Ends the reader's wait now (its pop answers 0 when nothing came), so
    // that a reader with a long time-out sees a stop at once.
    void wakeReader();
    // Writers are refused from now on; the reader, waiting or not, gets 0.
    int close();
    void setTimeout(long ms) { mTimeout = static_cast<int32_t>(ms); }
    unsigned long getRecvMsgsAvail() const;
    // Messages stored ever, read under the writers' lock: every push that
    // has returned is counted. With messagesTaken() it marks a place in the
    // stream (modulo 2^32).
    uint32_t messagesStored();
    // Messages taken ever; right after a pop, the reader's own message's
    // place in the stream.
    uint32_t messagesTaken() const { return mRead.load(); }
    // The longest message that would be taken now.
    unsigned long getSendBytesAvail() const;
    // Asks for the lines a push touches: the writer's, the reader's (read
    // only) and the ring's front.
    void prefetchForPush() const;
    // Where in the ring the next message goes; 0 when the ring is empty.
    unsigned long getRingOffset() const;

private:
    // A lock of one word for the writers (taken by writers only, so it
    // shares their line): sleeps in the kernel when contended.
    class WritersLock {
    public:
        void lock();
        void unlock();

    private:
        std::atomic<uint32_t> mState{0};  // 0 free, 1 held, 2 held with waiters
    };

    long store(const char* data, long len, unsigned long* waiting);
    bool takeDeferred();
    long take(char* data, long maxBytes);
    void dropAll(uint64_t writePos);

    // The writers' line: written under the writers' lock only; the reader
    // and the releasers only read it. The ring and whether it is open are
    // set by open and close, under the lock too: so a push touches one
    // line of its own.
    alignas(64) WritersLock mWriters;
    std::atomic<uint32_t> mLapEnd{0};  // where the lap before the writer's ended
    std::atomic<uint64_t> mWritePos{0};
    std::atomic<uint32_t> mWritten{0};         // messages stored, ever
    std::atomic<uint32_t> mDeferredPushed{0};  // of which deferred, ever
    char* mpRing = nullptr;
    uint32_t mSize = 0;
    std::atomic<bool> mOpen{false};

    // Set up once, for the reader and the releasers.
    alignas(64) int32_t mTimeout = 0;
    std::unique_ptr<CSyncSemaphore> mpMsgSemaphore;
    std::unique_ptr<char[]> mpBuffer;

    // The reader's line: written by the reader only.
    alignas(64) std::atomic<uint64_t> mReadPos{0};
    std::atomic<uint32_t> mRead{0};  // messages taken, ever
    std::atomic<bool> mReaderWaiting{false};

    // Deferred messages announced or taken by the reader, ever: written by
    // the releasers, so their writes stay off the writers' line.
    alignas(64) std::atomic<uint32_t> mDeferredTaken{0};
};
