// The Ethernet tally send queue: packets built on the field task are
// queued per connection and written by the "ETallySend" thread, whole and
// in order, without ever blocking on one client. A connection's queue is
// bounded; one that overflows is marked so its owner can close it. When a
// connection closes its entries go with it, so nothing queued for it ever
// reaches a later client on a reused descriptor. A connection's packets
// are one byte stream in two buffers that keep their size: the field task
// appends to one while the thread writes the other, so queuing a packet
// allocates nothing once the buffers have grown to the busiest batch.
#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

#include "runtime/SynchronizationObject.h"
#include "runtime/Thread.h"

class CEthernetTallySend : public CThread {
public:
    static constexpr std::size_t kMaxQueuedPerConnection = 512;
    static constexpr std::size_t kMaxQueuedBytesPerConnection = 4 * 1024 * 1024;
    // Each of a connection's two buffers starts with room for this much:
    // a client's first batch of full packets, and seconds of a busy
    // frame's updates behind a client slow to read. Pages are only taken
    // as they are written.
    static constexpr std::size_t kBufferBytes = 1024 * 1024;

    CEthernetTallySend();
    ~CEthernetTallySend() override;

    // A connection key (a fresh one per opening) for a socket; 0 is none.
    unsigned long openKey(int socket);
    // Drops the key's entries; when it returns, no write for the key is in
    // progress or will happen, so the caller may close the socket.
    void closeKey(unsigned long key);
    // False when the text was empty, the key unknown or its queue full.
    bool queuePacketForSend(unsigned long key, const std::string& text);
    // The texts in order, empty ones left out, under one take of the queue
    // and one wake of the thread (a field's batch would otherwise wake it
    // for each packet and meet it at the lock). The number queued: short
    // of the non-empty ones when the key is unknown or its queue filled.
    int queuePacketsForSend(unsigned long key, const std::string* const* texts, int count);
    // The key's queue overflowed since opening (its client stopped reading).
    bool hasOverflowed(unsigned long key) const;
    std::size_t queuedFor(unsigned long key) const;
    void run() override;
    // One pass over every queue (the thread's body; tests call it): true
    // when something was written.
    bool processQueue();

protected:
    void requestEnd() override;

private:
    struct Connection {
        int socket = -1;
        // Queued and not yet taken by the thread (under mLock).
        std::string pending;
        // What the thread writes, and how far it has (under mWriteLock).
        std::string sending;
        std::size_t offset = 0;
        // The lengths of the packets not yet written whole, oldest first
        // (a ring), and how much of the oldest is written.
        std::size_t lengths[kMaxQueuedPerConnection] = {};
        std::size_t first = 0;
        std::size_t packets = 0;
        std::size_t firstSent = 0;
        std::size_t bytes = 0;  // queued and not yet written
        bool overflowed = false;
        bool failed = false;
    };
    // Counts sent bytes of a connection's packets as written (under mLock).
    static void written(Connection& c, std::size_t sent);

    mutable std::mutex mLock;
    // Held around every socket write, and by closeKey.
    std::mutex mWriteLock;
    std::map<unsigned long, Connection> mConnections;
    unsigned long mNextKey = 1;
    CSyncEvent mWake;
    std::atomic<bool> mEnd{false};
};
