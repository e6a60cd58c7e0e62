// A listening TCP socket: accepts the connections of a connect server.
// Reading and writing happen on the accepted sockets, not here.
#pragma once

#include <atomic>

#include "panellink/NetworkConn.h"

class CTCPAcceptor : public CNetworkConn {
public:
    CTCPAcceptor();
    ~CTCPAcceptor() override;

    int open() override;
    // The accepted socket (the peer becomes the destination), -1 on failure.
    plat::SocketHandle acceptConection();
    int close() override;
    int resetTransport() override;
    long read(unsigned char*, long) override { return 0; }
    long write(unsigned char*, long) override { return 0; }

    bool isReadReady() const override { return isOpen(); }
    bool isWriteReady(long) const override { return false; }
    bool isTxEmpty() const override { return true; }

    plat::SocketHandle getSocketID() const { return mSocket.load(); }
    bool isOpen() const { return mSocket.load() != plat::kInvalidSocket; }
    // The port the socket listens on, host byte order (the host's choice for 0).
    unsigned short getBoundPort() const;

    // The text of the calling thread's last socket error.
    static char const* errorMessage();

private:
    std::atomic<plat::SocketHandle> mSocket;
    bool mStarted;
};
