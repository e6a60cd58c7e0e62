// One UDP socket. A read stores the sender of the datagram as the
// destination, so whoever reads and writes on it answers the last sender.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "panellink/NetworkConn.h"

class CUDPConn : public CNetworkConn {
public:
    static constexpr long kLargestDatagram = 1500;

    CUDPConn();
    ~CUDPConn() override;

    int open() override;
    // The datagram's length, 0 when none came within the receive time-out,
    // -1 when closed, for a bad size or a failure (a datagram larger than
    // size is a failure: nothing of it is delivered).
    long read(unsigned char* buffer, long size) override;
    // Bytes sent; -1 when closed, for a bad size or a failure; -4 without a
    // destination.
    long write(unsigned char* data, long size) override;
    int close() override;
    int resetTransport() override;

    bool isReadReady() const override;
    bool isWriteReady(long bytes) const override;
    bool isTxEmpty() const override { return true; }

    int setLocalPortNumber(unsigned short port) override;
    int setLocalInetAddr(char const* host, unsigned short port) override;
    int setLocalInetAddr(sockaddr_in* address) override;

    bool isOpen() const { return mSocket.load() != plat::kInvalidSocket; }
    // A read waiting on the socket returns 0 at once, and so does every
    // later one until the socket is opened again.
    void endReading();
    // The port the socket is bound to (the host's choice when the local port
    // was 0 and it has sent), in host byte order; 0 when unknown.
    unsigned short getBoundPort() const;

private:
    class CUse;
    // Shuts the socket down, waits (bounded) for the threads still in a
    // call on it to leave, then closes it: its port is free, and its
    // number not reused under them, once close() returns.
    void release(plat::SocketHandle s);

    std::atomic<plat::SocketHandle> mSocket;
    // Calls on the socket under way, and closes waiting for them.
    mutable std::atomic<int> mUsers{0};
    std::atomic<int> mClosing{0};
    mutable std::mutex mUsersLock;
    mutable std::condition_variable mUsersGone;
    // The time-out set on the socket (-1 without limit, as a new socket): a
    // read sets it only when it changed, so a read is one system call.
    std::atomic<int32_t> mAppliedRecvTimeout;
    plat::SocketSet mReadSet;
    plat::SocketSet mWriteSet;
    long mLargestDatagram;
};
