/*
 * Passes packets from the callers that queue them to one sending thread, through two buffers for
 * each connection. openKey makes a connection, queuePacketsForSend appends to its pending buffer
 * and sets mWake, and run calls processQueue, which swaps pending into sending and writes that to
 * the socket. mLock guards the map, the pending buffers and the counters, while mWriteLock covers
 * a connection as its sending buffer is written. Where both are needed, mWriteLock is taken first.
 */
#include "tally/EthernetTallySend.h"

#include <exception>
#include <vector>

#include "platform/Socket.h"
#include "runtime/MainFrameThreads.h"
#include "runtime/ReportLine.h"

namespace {

constexpr unsigned long kStackSize = 100000;
// A client that is slow to read is looked at again this often.
constexpr long kRetryMs = 20;

}  // namespace

CEthernetTallySend::CEthernetTallySend()
    : CThread(pkETallySendTaskName, kETallySendTaskPriority, 0, kStackSize),
      mWake(false, false, nullptr) {}

// The thread has to end here: run uses the map, the locks and mWake, which are destroyed before
// the base class destructor starts, and by then virtual calls no longer reach this class.
CEthernetTallySend::~CEthernetTallySend() {
    stop();
}

void CEthernetTallySend::requestEnd() {
    // The flag goes up before the event, so a thread woken by it finds mEnd set and leaves its
    // loop.
    mEnd = true;
    mWake.setEvent();
}

unsigned long CEthernetTallySend::openKey(int socket) {
    std::lock_guard<std::mutex> guard(mLock);
    const unsigned long key = mNextKey++;
    Connection& c = mConnections[key];
    c.socket = socket;
    c.pending.reserve(kBufferBytes);
    c.sending.reserve(kBufferBytes);
    return key;
}

void CEthernetTallySend::closeKey(unsigned long key) {
    // Waiting for mWriteLock lets a write in progress finish. The locks are taken in the same
    // order as in processQueue; the reverse could deadlock with it.
    std::lock_guard<std::mutex> write(mWriteLock);
    std::lock_guard<std::mutex> guard(mLock);
    mConnections.erase(key);
}

bool CEthernetTallySend::queuePacketForSend(unsigned long key, const std::string& text) {
    const std::string* one = &text;
    return queuePacketsForSend(key, &one, 1) == 1;
}

int CEthernetTallySend::queuePacketsForSend(unsigned long key, const std::string* const* texts,
                                            int count) {
    int queued = 0;
    {
        std::lock_guard<std::mutex> guard(mLock);
        auto found = mConnections.find(key);
        if (found == mConnections.end())
            return 0;
        Connection& c = found->second;
        for (int i = 0; i < count && !c.failed; ++i) {
            const std::string& text = *texts[i];
            if (text.empty())
                continue;
            // A text that would break either limit is left out whole, so the stream holds no cut
            // packet. With 4194300 bytes queued, a 4-byte text still fits and a 5-byte one does
            // not.
            if (c.packets >= kMaxQueuedPerConnection ||
                c.bytes + text.size() > kMaxQueuedBytesPerConnection) {
                if (!c.overflowed)
                    reportLine(kReportError,
                               "ERROR: Ethernet tally send queue full for socket %d; packets "
                               "dropped\n",
                               c.socket);
                // Stays set for the life of the connection, which limits the report above to one.
                c.overflowed = true;
                continue;
            }
            c.pending += text;
            // The slot after the newest length, wrapped round: with first at 510 and 3 packets it
            // is 513 % 512 = 1.
            c.lengths[(c.first + c.packets) % kMaxQueuedPerConnection] = text.size();
            ++c.packets;
            c.bytes += text.size();
            ++queued;
        }
    }
    if (queued > 0)
        mWake.setEvent();
    return queued;
}

bool CEthernetTallySend::hasOverflowed(unsigned long key) const {
    std::lock_guard<std::mutex> guard(mLock);
    auto found = mConnections.find(key);
    // A failed write counts as well, so an owner that polls this also learns of a dead client. An
    // unknown key gives false.
    return found != mConnections.end() && (found->second.overflowed || found->second.failed);
}

std::size_t CEthernetTallySend::queuedFor(unsigned long key) const {
    std::lock_guard<std::mutex> guard(mLock);
    auto found = mConnections.find(key);
    return found == mConnections.end() ? 0 : found->second.packets;
}

// The caller holds mLock. With lengths 100 and 50 queued, sending 120 bytes retires the first
// packet and leaves firstSent at 20, packets at 1 and bytes at 30.
void CEthernetTallySend::written(Connection& c, std::size_t sent) {
    c.bytes -= sent;
    c.firstSent += sent;
    while (c.packets > 0 && c.firstSent >= c.lengths[c.first]) {
        c.firstSent -= c.lengths[c.first];
        c.first = (c.first + 1) % kMaxQueuedPerConnection;
        --c.packets;
    }
}

// Each connection's bytes go out as far as its socket takes them now; the
// rest waits for the next pass, so a stalled client holds up no other.
bool CEthernetTallySend::processQueue() {
    bool wrote = false;
    // The keys are copied so that mLock is free during the socket writes. A key may be closed in
    // between, which is why each one is looked up again below.
    std::vector<unsigned long> keys;
    {
        std::lock_guard<std::mutex> guard(mLock);
        for (const auto& entry : mConnections)
            if (entry.second.packets > 0 && !entry.second.failed)
                keys.push_back(entry.first);
    }
    for (unsigned long key : keys) {
        // Held while the connection is written: closeKey cannot erase it
        // meanwhile, and only this thread touches its sending buffer.
        std::lock_guard<std::mutex> write(mWriteLock);
        while (true) {
            Connection* c = nullptr;
            int socket = -1;
            {
                std::lock_guard<std::mutex> guard(mLock);
                auto found = mConnections.find(key);
                if (found == mConnections.end() || found->second.failed)
                    break;
                // The pointer outlives this lock: std::map does not move its nodes when others are
                // added, and erasing this one needs mWriteLock.
                c = &found->second;
                if (c->offset == c->sending.size()) {
                    // All written: the packets queued since come next.
                    c->sending.clear();
                    c->offset = 0;
                    // No bytes are copied, and pending gets the emptied buffer with its capacity.
                    c->sending.swap(c->pending);
                }
                socket = c->socket;
            }
            if (c->sending.empty())
                break;
            const long sent = plat::sendStreamNoWait(
                socket, c->sending.data() + c->offset,
                static_cast<long>(c->sending.size() - c->offset));
            // The counters are shared with queuePacketsForSend, so mLock is taken again once the
            // socket call is over.
            std::lock_guard<std::mutex> guard(mLock);
            if (sent < 0) {
                reportLine(kReportError,
                           "CBasePktMgr::sendPacket() Failure; msgLen:%zu != sentLen:%ld\n",
                           c->packets > 0 ? c->lengths[c->first] : 0, sent);
                // The client is gone: nothing more goes to it.
                c->failed = true;
                c->pending.clear();
                c->sending.clear();
                c->offset = 0;
                // With no packets left, the connection causes no more retries in run; its entry
                // stays until closeKey.
                c->packets = 0;
                c->firstSent = 0;
                c->bytes = 0;
                break;
            }
            if (sent > 0)
                wrote = true;
            c->offset += static_cast<std::size_t>(sent);
            written(*c, static_cast<std::size_t>(sent));
            if (c->offset < c->sending.size())
                break;  // its socket is full; later
        }
    }
    return wrote;
}

void CEthernetTallySend::run() {
    try {
        while (!mEnd.load()) {
            processQueue();
            bool pending = false;
            {
                std::lock_guard<std::mutex> guard(mLock);
                for (const auto& entry : mConnections)
                    pending = pending || (entry.second.packets > 0 && !entry.second.failed);
            }
            // Nothing sets the event when a socket has room again, so unsent packets need the
            // timed retry. Otherwise the thread relies on queuePacketsForSend or requestEnd to
            // wake it.
            mWake.lock(pending ? kRetryMs : -1);
        }
    } catch (const std::exception& e) {
        reportLine(kReportError, "ERROR: %s: %s\n", getName().c_str(), e.what());
    }
}
