/*
 * Keeps a fixed table of client sockets and serves them from one thread. run repeats servePass,
 * which copies the sockets under the table lock, waits for data with the lock released, then hands
 * each readable slot to the subclass's handleReceive and each quiet one to handleRefresh.
 * addClient fills a free slot and wakes a thread that sleeps on an empty table; deleteClient frees
 * the slot and closes its socket. Waits for the table lock are limited, so each method that takes
 * it has a result for the case that it was not obtained.
 */
#include "frame/mainframe/api/SysManage/ReceiveServer.h"

#include <cstdarg>
#include <cstdio>
#include <exception>

#include "frame/mainframe/api/SysManage/DebugEventOut.h"
#include "runtime/PelagorReportFacility.h"

namespace {
CDebugEventOut* const spDbOut = CDebugEventOut::create();
const char* const kFile = "frame/mainframe/api/SysManage/ReceiveServer";
// Also the delay with which a waiting pass notices a new client or the stop, since neither event
// interrupts the socket wait. It has to stay well below stopWaitMs().
constexpr int32_t kClientWaitMs = 1000;
constexpr long kRetrySleepMs = 10;
constexpr int kDeleteLockTries = 10;

}  // namespace

CReceiveServer::CReceiveServer(const char* name, CThread::ThreadPriority priority,
                               unsigned long options, unsigned long stackSize,
                               unsigned short debugEventCode)
    : CThread(name ? name : "", priority, options, stackSize),
      mTableLock(false, nullptr),
      mClients{},
      mDebugEventCode(debugEventCode),
      mEnd(false),
      mEndEvent(false, true, nullptr),
      mClientAdded(false, false, nullptr) {
    // The zeroes from the initializer would read as descriptor 0, a valid socket, so each entry
    // has to be marked free.
    for (ClientEntry& c : mClients) {
        c.socket = kFreeSocket;
        c.address = sockaddr_in{0, 0, 0};
    }
}

CReceiveServer::~CReceiveServer() {
    // Comes before the loop, which goes through the table without its lock.
    stop();
    for (ClientEntry& c : mClients) {
        if (c.socket != kFreeSocket) {
            plat::closeSocket(c.socket);
            c.socket = kFreeSocket;
        }
    }
}

void CReceiveServer::requestEnd() {
    // The flag is set before the events, so that a thread woken by either one finds mEnd true when
    // it tests it. Both are set because the thread may be sleeping on either.
    mEnd = true;
    mEndEvent.setEvent();
    mClientAdded.setEvent();
}

void CReceiveServer::getInetAddr(char* text, unsigned long address) {
    if (!text)
        return;
    // The highest byte is printed first, which is why callers convert from network order
    // beforehand. The longest result has 15 characters and its terminating zero, so a buffer of 17
    // holds it.
    std::snprintf(text, 17, "%lu.%lu.%lu.%lu", (address >> 24) & 0xFF, (address >> 16) & 0xFF,
                  (address >> 8) & 0xFF, address & 0xFF);
}

void CReceiveServer::run() {
    while (!mEnd.load()) {
        try {
            servePass();
        } catch (const std::exception& e) {
            if (pErrorLogReportFacility)
                pErrorLogReportFacility->report(kReportError, "%s: %s", getName().c_str(),
                                                e.what());
            // Keeps a pass that fails again and again from spinning. Waiting on the end event
            // instead of sleeping lets a stop cut the pause short.
            mEndEvent.lock(kRetrySleepMs);
        }
    }
}

void CReceiveServer::servePass() {
    int snapshot[kMaxClients];
    plat::SocketSet readSet;
    {
        // The lock covers the copying and ends with this block; held through the socket wait, it
        // would make addClient and deleteClient run out of time.
        CSyncLock guard(mTableLock, kTableLockMs);
        if (!guard) {
            mEndEvent.lock(kRetrySleepMs);
            return;
        }
        for (int i = 0; i < kMaxClients; ++i) {
            snapshot[i] = mClients[i].socket;
            if (snapshot[i] != kFreeSocket)
                readSet.add(snapshot[i]);
        }
    }

    // Nothing to look at until a client comes (or the stop): an empty table
    // is never waited on.
    if (readSet.size() == 0) {
        mClientAdded.lock(-1);
        return;
    }
    // A failed or closed connection shows as readable here, and its read
    // then ends the client.
    if (plat::selectSockets(&readSet, nullptr, kClientWaitMs) < 0) {
        if (spDbOut->isEnabled(debugEvent(), kSeverityWarning))
            spDbOut->report(debugEvent(), kSeverityWarning, kFile, __LINE__,
                            "Receive Server client wait failed, will retry.");
        mEndEvent.lock(kRetrySleepMs);
        return;
    }
    for (int i = 0; i < kMaxClients && !mEnd.load(); ++i) {
        // The table may have changed during the wait. A slot freed or given to another socket
        // since the snapshot is skipped, because the result of the wait belongs to the old socket.
        // A lock timeout reads as kFreeSocket and also skips the slot until the next pass.
        if (snapshot[i] == kFreeSocket || getClientSocket(i) != snapshot[i])
            continue;
        if (readSet.contains(snapshot[i])) {
            if (handleReceive(i) <= 0)
                deleteClient(i);
        } else {
            handleRefresh(i);
        }
    }
}

// Returns the slot used. From then on the table owns the socket and closes it in deleteClient or
// the destructor; on -1 it stays with the caller.
short CReceiveServer::addClient(int socket, sockaddr_in* address) {
    sockaddr_in addr = address ? *address : sockaddr_in{0, 0, 0};
    char text[17];
    getInetAddr(text, plat::netToHost32(addr.sin_addr));
    int slot = -1;
    bool locked = false;
    if (socket != kFreeSocket) {
        CSyncLock guard(mTableLock, kTableLockMs);
        locked = guard.held();
        for (int i = 0; locked && i < kMaxClients; ++i) {
            if (mClients[i].socket == kFreeSocket) {
                mClients[i].socket = socket;
                mClients[i].address = addr;
                slot = i;
                break;
            }
        }
    }
    // Also reached for a socket equal to kFreeSocket, which would leave its entry looking free.
    if (!locked) {
        if (spDbOut->isEnabled(debugEvent(), kSeverityWarning))
            spDbOut->report(debugEvent(), kSeverityWarning, kFile, __LINE__,
                            "Receive Server unable to add client %s.", text);
        return -1;
    }
    if (slot < 0) {
        if (spDbOut->isEnabled(debugEvent(), kSeverityWarning))
            spDbOut->report(debugEvent(), kSeverityWarning, kFile, __LINE__,
                            "Receive Server unable to add client %s. Client max count exceeded.",
                            text);
        return -1;
    }
    // Signalled after the entry is stored and the lock released, so the pass it wakes can find the
    // client.
    mClientAdded.setEvent();
    if (spDbOut->isEnabled(debugEvent(), kSeverityInfo))
        spDbOut->report(debugEvent(), kSeverityInfo, kFile, __LINE__,
                        "Receive Server added client %s on socket %d.", text, socket);
    return static_cast<short>(slot);
}

short CReceiveServer::deleteClient(int slot) {
    if (slot < 0 || slot >= kMaxClients)
        return -1;
    int socket;
    sockaddr_in addr;
    {
        CSyncLock guard(mTableLock, kTableLockMs);
        // One try above and up to nine here, 100 ms each: after about a second it gives up with
        // the client still in the table.
        for (int i = 1; i < kDeleteLockTries && !guard; ++i)
            guard.relock(kTableLockMs);
        if (!guard)
            return -1;
        socket = mClients[slot].socket;
        addr = mClients[slot].address;
        // Freed under the lock before the socket is closed, so of two callers deleting the same
        // slot one gets the socket and the other finds the entry free and returns 0. The
        // descriptor is thus closed once.
        mClients[slot].socket = kFreeSocket;
        mClients[slot].address = sockaddr_in{0, 0, 0};
    }
    if (socket == kFreeSocket)
        return 0;
    plat::closeSocket(socket);
    char text[17];
    getInetAddr(text, plat::netToHost32(addr.sin_addr));
    if (spDbOut->isEnabled(debugEvent(), kSeverityInfo))
        spDbOut->report(debugEvent(), kSeverityInfo, kFile, __LINE__,
                        "Receive Server deleted client %s on socket %d.", text, socket);
    return 0;
}

// On false the entry is left unwritten, so callers must test the result before reading it.
bool CReceiveServer::readSlot(int slot, ClientEntry& entry) const {
    if (slot < 0 || slot >= kMaxClients)
        return false;
    CSyncLock guard(mTableLock, kTableLockMs);
    if (!guard)
        return false;
    entry = mClients[slot];
    return true;
}

short CReceiveServer::handleReceive(int slot) {
    ClientEntry entry;
    // Nothing known of it now: leave it for the next pass.
    if (!readSlot(slot, entry) || entry.socket == kFreeSocket)
        return 1;
    // Works on the copy, with the table lock released, so a slow subclass handler does not hold up
    // other users of the table.
    return handleReceive(slot, entry.socket, entry.address);
}

int CReceiveServer::getClientSocket(int slot) const {
    ClientEntry entry;
    return readSlot(slot, entry) ? entry.socket : kFreeSocket;
}

unsigned long CReceiveServer::getClientAddress(int slot) const {
    return plat::netToHost32(getClientSocketAddress(slot).sin_addr);
}

sockaddr_in CReceiveServer::getClientSocketAddress(int slot) const {
    ClientEntry entry;
    if (readSlot(slot, entry) && entry.socket != kFreeSocket)
        return entry.address;
    return sockaddr_in{0, 0, 0};
}

int CReceiveServer::getClientCount() const {
    CSyncLock guard(mTableLock, kTableLockMs);
    // A count of 0 can therefore also mean that the table was busy.
    if (!guard)
        return 0;
    int n = 0;
    for (const ClientEntry& c : mClients)
        n += c.socket != kFreeSocket ? 1 : 0;
    return n;
}
