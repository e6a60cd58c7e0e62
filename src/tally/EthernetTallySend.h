// The Ethernet tally send queue: packets built on the field task are
// queued per connection and written by the "ETallySend" thread, whole and
// in order, without ever blocking on one client. A connection's queue is
// bounded; one that overflows is marked so its owner can close it. When a
// connection closes its entries go with it, so nothing queued for it ever
// reaches a later client on a reused descriptor.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "runtime/SynchronizationObject.h"
#include "runtime/Thread.h"

class CEthernetTallySend : public CThread {
public:
    static constexpr std::size_t kMaxQueuedPerConnection = 512;
    static constexpr std::size_t kMaxQueuedBytesPerConnection = 4 * 1024 * 1024;

    CEthernetTallySend();
    ~CEthernetTallySend() override;

    // A connection key (a fresh one per opening) for a socket; 0 is none.
    unsigned long openKey(int socket);
    // Drops the key's entries; when it returns, no write for the key is in
    // progress or will happen, so the caller may close the socket.
    void closeKey(unsigned long key);
    // False when the text was empty, the key unknown or its queue full.
    bool queuePacketForSend(unsigned long key, const std::string& text);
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
        std::deque<std::string> texts;
        std::size_t offset = 0;  // of the front text already sent
        std::size_t bytes = 0;
        bool overflowed = false;
        bool failed = false;
    };

    mutable std::mutex mLock;
    // Held around every socket write, and by closeKey.
    std::mutex mWriteLock;
    std::map<unsigned long, Connection> mConnections;
    unsigned long mNextKey = 1;
    CSyncEvent mWake;
    std::atomic<bool> mEnd{false};
};
