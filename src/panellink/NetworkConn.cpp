/*
 * Keeps the local and the destination address for a network transport, turning dotted text and
 * host-order ports into network byte order as they come in. A setter changes only the stored
 * address; no socket is touched here. Each setter checks its arguments and converts the host text
 * before it writes, so a failed call leaves the earlier address whole. Null pointers are reported
 * with printf, while a host text that does not convert goes to the error log facility when there
 * is one.
 */
#include "panellink/NetworkConn.h"

#include <cstdio>

#include "runtime/PelagorReportFacility.h"

namespace {
void reportLookUpError() {
    if (pErrorLogReportFacility) {
        pErrorLogReportFacility->report(kReportError, "Error looking up IP address of Remote host");
    }
}

// A dotted IPv4 text to an address; false (reported) when it does not convert.
bool hostToAddress(char const* host, uint32_t* address) {
    uint32_t a = plat::inetAddr(host);
    // The failure value is itself an address pattern, so a text that converts to exactly this
    // value is refused as well.
    if (a == plat::kInaddrNone) {
        reportLookUpError();
        return false;
    }
    *address = a;
    return true;
}
}  // namespace

// The destination starts all zero, which CRDPConn::write() refuses to send to until an address is
// set.
CNetworkConn::CNetworkConn(bool serverRole)
    : mDestination{0, 0, 0}, mLocal{plat::kAfInet, 0, plat::kInaddrAny}, mServiceRole(serverRole) {
    mRecvTimeout = 0;
    mSendTimeout = 0;
}

int CNetworkConn::setLocalPortNumber(unsigned short port) {
    // The whole local address is rewritten, so a host set earlier with setLocalInetAddr() gives
    // way to any interface.
    mLocal.sin_family = plat::kAfInet;
    mLocal.sin_addr = plat::kInaddrAny;
    mLocal.sin_port = plat::hostToNet16(port);
    return 0;
}

int CNetworkConn::setLocalInetAddr(char const* host, unsigned short port) {
    if (!host) {
        std::printf("CNetworkConn::setLocalInetAddr(char *, UInt16): hostname pointer is zero!\n");
        return -1;
    }
    uint32_t a;
    if (!hostToAddress(host, &a)) {
        return -1;
    }
    mLocal.sin_family = plat::kAfInet;
    mLocal.sin_addr = a;
    mLocal.sin_port = plat::hostToNet16(port);
    return 0;
}

int CNetworkConn::setLocalInetAddr(sockaddr_in* address) {
    if (!address) {
        std::printf("CNetworkConn::setLocalInetAddr(): socket address is zero!\n");
        return -1;
    }
    // The structure is taken as it stands: its port and address must already be in network byte
    // order.
    mLocal = *address;
    return 0;
}

int CNetworkConn::getLocalInetAddr(sockaddr_in* out) const {
    if (!out) {
        std::printf("CNetworkConn::getLocalInetAddr(): socket address is zero!\n");
        return -1;
    }
    *out = mLocal;
    return 0;
}

int CNetworkConn::setDestinationInetAddr(char const* host, unsigned short port) {
    if (!host) {
        std::printf(
            "CNetworkConn::setDestinationInetAddr(char *, UInt16): hostname pointer is zero!\n");
        return -1;
    }
    uint32_t a;
    if (!hostToAddress(host, &a)) {
        return -1;
    }
    mDestination.sin_family = plat::kAfInet;
    mDestination.sin_addr = a;
    mDestination.sin_port = plat::hostToNet16(port);
    return 0;
}

int CNetworkConn::setDestinationInetAddr(sockaddr_in* address) {
    if (!address) {
        std::printf("CNetworkConn::setDestinationInetAddr(): socket address is zero!\n");
        return -1;
    }
    mDestination = *address;
    return 0;
}

int CNetworkConn::getDestinationInetAddr(sockaddr_in* out) const {
    if (!out) {
        std::printf("CNetworkConn::getDestinationInetAddr(): socket address is zero!\n");
        return -1;
    }
    *out = mDestination;
    return 0;
}

int CNetworkConn::setServiceRole(int role) {
    if (role != 0 && role != 1) {
        std::printf("CNetworkConn::setServiceRole(): bad service role '%d'\n", role);
        return -1;
    }
    // CRDPConn chooses its sockets' even and odd ports by this role while a destination is being
    // set, so the role has to be settled first.
    mServiceRole = role == 1;
    return 0;
}

unsigned short CNetworkConn::getSinPort(sockaddr_in const* address) const {
    if (!address) {
        std::printf("CNetworkConn::getSinPort(): socket address is zero!\n");
        // A port of 0 also stands for an address whose port is unset, so the result alone does not
        // tell the two apart.
        return 0;
    }
    return plat::netToHost16(address->sin_port);
}

void CNetworkConn::setSinPort(sockaddr_in* address, unsigned short port) const {
    if (!address) {
        std::printf("CNetworkConn::getSinPort(sockaddr_in *, UInt16): socket address is zero!\n");
        return;
    }
    address->sin_port = plat::hostToNet16(port);
}
