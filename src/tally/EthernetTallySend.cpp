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

CEthernetTallySend::~CEthernetTallySend() {
    stop();
}

void CEthernetTallySend::requestEnd() {
    mEnd = true;
    mWake.setEvent();
}

unsigned long CEthernetTallySend::openKey(int socket) {
    std::lock_guard<std::mutex> guard(mLock);
    const unsigned long key = mNextKey++;
    mConnections[key].socket = socket;
    return key;
}

void CEthernetTallySend::closeKey(unsigned long key) {
    std::lock_guard<std::mutex> write(mWriteLock);
    std::lock_guard<std::mutex> guard(mLock);
    mConnections.erase(key);
}

bool CEthernetTallySend::queuePacketForSend(unsigned long key, const std::string& text) {
    if (text.empty())
        return false;
    {
        std::lock_guard<std::mutex> guard(mLock);
        auto found = mConnections.find(key);
        if (found == mConnections.end())
            return false;
        Connection& c = found->second;
        if (c.failed)
            return false;
        if (c.texts.size() >= kMaxQueuedPerConnection ||
            c.bytes + text.size() > kMaxQueuedBytesPerConnection) {
            if (!c.overflowed)
                reportLine(kReportError,
                           "ERROR: Ethernet tally send queue full for socket %d; packets dropped\n",
                           c.socket);
            c.overflowed = true;
            return false;
        }
        c.texts.push_back(text);
        c.bytes += text.size();
    }
    mWake.setEvent();
    return true;
}

bool CEthernetTallySend::hasOverflowed(unsigned long key) const {
    std::lock_guard<std::mutex> guard(mLock);
    auto found = mConnections.find(key);
    return found != mConnections.end() && (found->second.overflowed || found->second.failed);
}

std::size_t CEthernetTallySend::queuedFor(unsigned long key) const {
    std::lock_guard<std::mutex> guard(mLock);
    auto found = mConnections.find(key);
    return found == mConnections.end() ? 0 : found->second.texts.size();
}

// Each connection's front text goes out as far as its socket takes it now;
// the rest waits for the next pass, so a stalled client holds up no other.
bool CEthernetTallySend::processQueue() {
    bool wrote = false;
    std::vector<unsigned long> keys;
    {
        std::lock_guard<std::mutex> guard(mLock);
        for (const auto& entry : mConnections)
            if (!entry.second.texts.empty() && !entry.second.failed)
                keys.push_back(entry.first);
    }
    for (unsigned long key : keys) {
        std::lock_guard<std::mutex> write(mWriteLock);
        while (true) {
            int socket = -1;
            std::string text;
            std::size_t offset = 0;
            {
                std::lock_guard<std::mutex> guard(mLock);
                auto found = mConnections.find(key);
                if (found == mConnections.end() || found->second.texts.empty() ||
                    found->second.failed)
                    break;
                socket = found->second.socket;
                text = found->second.texts.front();
                offset = found->second.offset;
            }
            const long sent = plat::sendStreamNoWait(socket, text.data() + offset,
                                                     static_cast<long>(text.size() - offset));
            std::lock_guard<std::mutex> guard(mLock);
            auto found = mConnections.find(key);
            if (found == mConnections.end())
                break;
            Connection& c = found->second;
            if (sent < 0) {
                reportLine(kReportError,
                           "CBasePktMgr::sendPacket() Failure; msgLen:%zu != sentLen:%ld\n",
                           text.size(), sent);
                // The client is gone: nothing more goes to it.
                c.failed = true;
                c.texts.clear();
                c.bytes = 0;
                c.offset = 0;
                break;
            }
            if (sent > 0)
                wrote = true;
            c.offset += static_cast<std::size_t>(sent);
            if (c.offset < text.size())
                break;  // its socket is full; later
            c.bytes -= text.size();
            c.texts.pop_front();
            c.offset = 0;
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
                    pending = pending || (!entry.second.texts.empty() && !entry.second.failed);
            }
            mWake.lock(pending ? kRetryMs : -1);
        }
    } catch (const std::exception& e) {
        reportLine(kReportError, "ERROR: %s: %s\n", getName().c_str(), e.what());
    }
}
