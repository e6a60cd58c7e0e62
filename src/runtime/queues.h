// Queue ends over ring buffers of variable-length messages. A send queue
// writes a message into a ring and announces it to a send handler; the
// receiving queue end counts it and signals its reader. Ring layout: a
// message area of size - 4 bytes, then the 4-byte read index; a message is a
// 4-byte length (host order) and its bytes, either of which may wrap.
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/SynchronizationObject.h"

namespace queue_ring {
// Copy n bytes into / out of a ring of size bytes starting at pos, wrapping
// at the end; returns the offset after them. n must not exceed size.
uint32_t copyIn(char* ring, uint32_t size, uint32_t pos, const char* src, uint32_t n);
uint32_t copyOut(const char* ring, uint32_t size, uint32_t pos, char* dst, uint32_t n);
}  // namespace queue_ring

class CRecvHandler {
public:
    virtual ~CRecvHandler() = default;
    virtual void signalReceive() = 0;
};

class CSendHandler {
public:
    virtual ~CSendHandler() = default;
    virtual void signalSend(unsigned long bytes) = 0;
};

class CSendQueue {
public:
    CSendQueue() = default;
    CSendQueue(const CSendQueue&) = delete;
    CSendQueue& operator=(const CSendQueue&) { return *this; }  // a queue is not copied
    bool operator==(const CSendQueue&) const { return false; }
    bool operator!=(const CSendQueue&) const { return true; }

    int open(char* buf, unsigned long size);
    int setSendHandler(CSendHandler* h);
    // Only when the reader resets this queue whenever it resets the read
    // index (both lie over one buffer): the writer then keeps the read index
    // it last saw, which only ever understates the room, and reads the
    // reader's word only when that is not enough. The reader's word is on
    // another cache line, written at every read.
    void keepReadIndex(bool on) { mKeepReadIndex = on; mReadSeen = 0; }
    // len when the message was stored, 0 when it was not (nothing waits).
    unsigned long write(const char* data, unsigned long len);
    unsigned long bytesAvail() const;
    int reset();
    bool selfTest() { return true; }
    uint32_t writeIndex() const { return mWriteIndex; }

private:
    uint32_t freeAfter(uint32_t r) const;

    uint32_t mWriteIndex = 0;
    char* mpReadIndex = nullptr;  // the word may be unaligned: read it with memcpy
    uint32_t mDataSize = 0;
    char* mpBuffer = nullptr;
    CSendHandler* mpSendHandler = nullptr;
    uint32_t mReadSeen = 0;
    bool mKeepReadIndex = false;
};

class CRecvQueue {
public:
    CRecvQueue() = default;
    CRecvQueue(const CRecvQueue&) = delete;
    CRecvQueue& operator=(const CRecvQueue&) { return *this; }  // a queue is not copied
    bool operator==(const CRecvQueue&) const { return false; }
    bool operator!=(const CRecvQueue&) const { return true; }

    int open(char* buf, unsigned long size, CRecvHandler* h);
    // One message of bytes bytes (length word included) was written.
    void recv(unsigned long bytes);
    // The message length, or 0: nothing waiting, the message was larger
    // than maxBytes (dropped), or the queue was corrupt (reset; *corrupt
    // is then set when given).
    unsigned long read(char* dst, unsigned long maxBytes, bool* corrupt = nullptr);
    unsigned long msgsAvail() const { return mMsgsAvail; }
    int reset();
    bool selfTest() { return true; }

private:
    uint32_t mWriteIndex = 0;
    char* mpReadIndex = nullptr;
    uint32_t mMsgsAvail = 0;
    uint32_t mDataSize = 0;
    char* mpBuffer = nullptr;
    CRecvHandler* mpRecvHandler = nullptr;
};

class CQueueEnd : public CRecvHandler, public CSendHandler {
public:
    CQueueEnd() = default;
    ~CQueueEnd() override = default;
    CQueueEnd(const CQueueEnd&) = delete;
    CQueueEnd& operator=(const CQueueEnd&) = delete;

    void signalReceive() override {}
    void signalSend(unsigned long bytes) override;
    // -3 for a size of 8 or less or a missing buffer or peer, else 0.
    virtual int QOpen(char* sendBuf, long sendSize, char* recvBuf, long recvSize,
                      CSendHandler* peer);
    virtual int QClose();

    long QRead(char* dst, long maxBytes);
    long QWrite(const char* data, long len);
    unsigned long QRecvMsgsAvail() const;
    unsigned long QSendBytesAvail() const;

protected:
    // QRead that also tells whether the receive side had to be reset. When
    // both sides lie over one buffer the send side is reset with it, or the
    // writer would go on at an offset the reader no longer expects.
    long QReadChecked(char* dst, long maxBytes, bool* wasReset);

    bool mOpen = false;
    CRecvQueue mRecvQueue;
    CSendQueue mSendQueue;
    bool mSharedBuffer = false;
};

// A queue end for one of two parties that send to each other.
class CBiDirQEnd : public CQueueEnd {
public:
    CBiDirQEnd();
    ~CBiDirQEnd() override = default;

    int open(char* sendBuf, long sendSize, char* recvBuf, long recvSize, CBiDirQEnd* peer);
    long write(const char* data, long len);
    // Waits up to the time-out for a message; 0 when none came.
    long read(char* dst, long maxBytes);
    void signalReceive() override;
    void setTimeout(long ms) { mTimeout = ms; }
    int close();

private:
    CSyncSemaphore mSemaphore;
    long mTimeout = 0;
    // Guards this end's receive side: its reader and the peer's writer both
    // use the ring and its counts.
    CSyncMutex mRecvLock;
    CBiDirQEnd* mpPeer = nullptr;
};

// Two queue ends over one allocation, each sending to the other.
class CFullDuplexQueue {
public:
    CFullDuplexQueue() = default;
    // A copy gets fresh ends and no buffer.
    CFullDuplexQueue(const CFullDuplexQueue&) {}
    CFullDuplexQueue& operator=(const CFullDuplexQueue&) { return *this; }
    bool operator==(const CFullDuplexQueue&) const { return false; }
    bool operator!=(const CFullDuplexQueue&) const { return true; }
    ~CFullDuplexQueue() { destroy(); }

    int create(long size);
    CBiDirQEnd* openEnd();
    int closeEnd(CBiDirQEnd* end);
    void destroy();

private:
    CBiDirQEnd mEnd1;
    CBiDirQEnd mEnd2;
    bool mEnd1Taken = false;
    bool mEnd2Taken = false;
    std::unique_ptr<char[]> mpBuffer;
};
