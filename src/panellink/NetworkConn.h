// The base of the network transports: a local and a destination IPv4
// address (network byte order) and the service role (server or client).
#pragma once

#include <cstdint>

#include "panellink/BlockableCommsConn.h"
#include "platform/Socket.h"

using sockaddr_in = plat::SockAddrIn;

class CNetworkConn : public CBlockableCommsConn {
public:
    explicit CNetworkConn(bool serverRole);

    // Every setter returns 0 on success and -1 on failure.
    virtual int setLocalPortNumber(unsigned short port);
    virtual int setLocalInetAddr(char const* host, unsigned short port);
    virtual int setLocalInetAddr(sockaddr_in* address);
    virtual int getLocalInetAddr(sockaddr_in* out) const;
    virtual int setDestinationInetAddr(char const* host, unsigned short port);
    virtual int setDestinationInetAddr(sockaddr_in* address);
    virtual int getDestinationInetAddr(sockaddr_in* out) const;
    sockaddr_in const* getDestinationInetAddr() const { return &mDestination; }

    // 0 client, 1 server.
    int setServiceRole(int role);
    bool isServer() const { return mServiceRole; }

    unsigned short getSinPort(sockaddr_in const* address) const;
    void setSinPort(sockaddr_in* address, unsigned short port) const;

protected:
    sockaddr_in mDestination;
    sockaddr_in mLocal;
    bool mServiceRole;
};
