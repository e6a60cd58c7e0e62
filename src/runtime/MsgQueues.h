// Bounded FIFOs of variable-length messages between tasks: any number of
// writers, one reader. A writer never waits for space; the reader can sleep
// until a message arrives.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "runtime/queues.h"

// Aligned to a cache line: a writer takes the fewest lines from its reader.
class alignas(64) CFifo : private CQueueEnd {
public:
    CFifo();
    ~CFifo() override;

    // 0; -3 for a size of 9 or less; -2 when the buffer or the locks are
    // missing. The largest message an empty FIFO takes is size - 9 bytes.
    int open(long size);
    // The length stored, or 0 (full, empty message, closed): nothing waits.
    long push(const char* data, long len);
    // push without waking the reader: the message is announced by the next
    // releaseDeferred(), or taken by the reader once its wait runs out. A
    // writer handing messages to many readers wakes them after it is done.
    // waiting, when given, gets the messages stored and not yet read.
    long pushDeferred(const char* data, long len, unsigned long* waiting = nullptr);
    // Announces the messages of pushDeferred; true when the reader was
    // waiting for one (so it was woken), false when it was busy or none
    // was deferred.
    bool releaseDeferred();
    // Waits up to the time-out for a message; its length, or 0.
    long pop(char* data, long maxBytes);
    // Ends the reader's wait now (its pop answers 0 when nothing came), so
    // that a reader with a long time-out sees a stop at once.
    void wakeReader();
    int close();
    void setTimeout(long ms) { mTimeout = ms; }
    unsigned long getRecvMsgsAvail() const { return QRecvMsgsAvail(); }
    unsigned long getSendBytesAvail() const { return QSendBytesAvail(); }
    // Asks for the lines a push writes: the FIFO's own and the front of
    // the ring.
    void prefetchForPush() const;
    // Where in the ring the next message goes; 0 again once it is drained.
    unsigned long getRingOffset() const { return mSendQueue.writeIndex(); }

protected:
    CFifo(const char* semaphoreName, const char* mutexName);

private:
    // The ring's lock: a named FIFO's kernel mutex, else a plain one, which
    // nobody else can open and which is only ever held for a copy.
    class Guard {
    public:
        explicit Guard(CFifo& f);
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        explicit operator bool() const { return mHeld; }

    private:
        CFifo& mFifo;
        bool mHeld;
    };

    long store(const char* data, long len, unsigned long* waiting);
    bool takeDeferred();

protected:
    // Packed so the whole FIFO takes three cache lines.
    bool mFifoOpen;
    // The reader marks its waits here at every pop.
    std::atomic<bool> mReaderWaiting{false};
    int32_t mTimeout;
    std::unique_ptr<CSyncSemaphore> mpMsgSemaphore;
    std::unique_ptr<CSyncMutex> mpMutex;  // named FIFOs only
    std::mutex mLock;
    std::unique_ptr<char[]> mpBuffer;
    // Stored but not yet counted on the semaphore.
    std::atomic<long> mDeferred{0};
};

// A FIFO whose locks carry names, so another part of the process can open
// them: name + "Sem" and name + "Mutex".
class CCPLFifo : private CFifo {
public:
    explicit CCPLFifo(std::string name);
    ~CCPLFifo() override = default;

    using CFifo::close;
    using CFifo::getRecvMsgsAvail;
    using CFifo::getSendBytesAvail;
    using CFifo::open;
    using CFifo::pop;
    using CFifo::push;
    using CFifo::setTimeout;
    using CFifo::wakeReader;
};

// A ring FIFO for a writer that cannot block. It starts disabled and
// nothing enables it, so push and pop answer -3.
class CISRFifo {
public:
    explicit CISRFifo(unsigned long size);
    ~CISRFifo();
    CISRFifo(const CISRFifo&) = delete;
    CISRFifo& operator=(const CISRFifo&) = delete;

    // 1; -3 disabled, -2 no data, -1 no room for len + 5 bytes.
    int push(const char* data, unsigned long len);
    // The length copied; 0 none within the time-out; -3 disabled, -2 no
    // buffer, -4 lock failed, -5 longer than max (the message stays).
    long pop(char* dst, unsigned long max);
    void discardMsg();
    bool isMessageAvailable() const { return mWriteOffset.load() != mReadOffset.load(); }
    bool isEnabled() const { return mEnabled; }

private:
    uint32_t freeBytes() const;
    uint32_t peekLength() const;

    std::unique_ptr<char[]> mpBuffer;
    uint32_t mSize;
    CSyncMutex mMutex;
    CSyncEvent mEvent;
    // The writer owns the write offset, the reader the read offset.
    std::atomic<uint32_t> mWriteOffset;
    std::atomic<uint32_t> mReadOffset;
    long mTimeout;
    bool mEnabled;
};
