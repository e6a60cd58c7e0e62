// The generic TCP server of the frame's TCP client interfaces: a connect
// server accepts connections and hands each socket to an accept port; the
// receive server is such a port that keeps up to 30 clients, waits for data
// on all of them at once and passes each arrival to its subclass.
#pragma once

#include <atomic>

#include "core/Enums_fwd.h"
#include "panellink/NetworkConn.h"
#include "runtime/SynchronizationObject.h"
#include "runtime/Thread.h"

class CAcceptPortIF {
public:
    virtual ~CAcceptPortIF() = default;
    // The client's index, negative when it was refused (the caller then
    // closes the socket).
    virtual short addClient(int socket, sockaddr_in* address) = 0;
};

class CReceiveServer : public CThread, public CAcceptPortIF {
public:
    static constexpr int kMaxClients = 30;
    // Marks a free entry; descriptor 0 is a valid socket on this host.
    static constexpr int kFreeSocket = plat::kInvalidSocket;
    static constexpr long kTableLockMs = 100;

    CReceiveServer(const char* name, CThread::ThreadPriority priority, unsigned long options,
                   unsigned long stackSize, unsigned short debugEventCode);
    // A subclass stops the thread in its own destructor (its handlers must
    // not run on a half-destroyed object); this one stops it again and closes
    // the sockets still held.
    ~CReceiveServer() override;

    void run() override;
    // One look at the clients: wait up to 1 s, then serve every entry.
    void servePass();

    short addClient(int socket, sockaddr_in* address) override;
    // Removes the client and closes its socket; 0, or -1 for a bad slot.
    virtual short deleteClient(int slot);
    // The count received; 0 or less: the client is gone.
    virtual short handleReceive(int slot, int socket, sockaddr_in address) = 0;
    virtual void handleRefresh(int) {}
    short handleReceive(int slot);

    int getClientSocket(int slot) const;
    // IPv4 address in host byte order; 0 for a free or bad slot.
    unsigned long getClientAddress(int slot) const;
    sockaddr_in getClientSocketAddress(int slot) const;
    int getClientCount() const;
    unsigned short getDebugEventCode() const { return mDebugEventCode; }
    eDebugEventCodes debugEvent() const { return static_cast<eDebugEventCodes>(mDebugEventCode); }

    // Holds the client table for the caller's scope; held() is false when
    // the wait ran out.
    CSyncLock lock(long milliseconds) const { return CSyncLock(mTableLock, milliseconds); }

    // The dotted form of a host-order IPv4 address, at most 17 characters
    // with the terminating zero.
    static void getInetAddr(char* text, unsigned long address);

protected:
    void requestEnd() override;
    long stopWaitMs() const override { return 3000; }

private:
    struct ClientEntry {
        int socket;
        sockaddr_in address;
    };
    // A copy of the slot's entry, taken under the table lock; false for a bad
    // slot or when the lock could not be had in time.
    bool readSlot(int slot, ClientEntry& entry) const;

    mutable CSyncMutex mTableLock;
    ClientEntry mClients[kMaxClients];
    unsigned short mDebugEventCode;
    std::atomic<bool> mEnd;
    CSyncEvent mEndEvent;
    // Set by an added client and by the stop: a server with no client sleeps
    // on it rather than looking every 100 ms.
    CSyncEvent mClientAdded;
};
