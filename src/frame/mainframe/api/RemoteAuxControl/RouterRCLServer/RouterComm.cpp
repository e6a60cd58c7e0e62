/*
 * Opens, closes, writes and reads one stream socket whose descriptor lives in the atomic mSocket,
 * where a negative value means closed. send and recv take one copy of the descriptor at the start
 * and work on that copy, while disconnect swaps in -1, so a call begun afterwards finds the link
 * closed. Once connect has stored a socket, disconnect must run before connect can create another.
 */
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RouterComm.h"

#include "platform/Socket.h"
#include "runtime/ReportLine.h"

bool CRouterComm::connect(const std::string& address, unsigned short port) {
    plat::SockAddrIn remote{plat::kAfInet, plat::hostToNet16(port),
                            plat::inetAddr(address.c_str())};
    if (plat::socketStartup(0x0101) != 0) {
        reportLine(kReportError, "Router Comm: WSAStartup Failed. Error no. = %d\n",
                   plat::socketLastError());
        return false;
    }
    if (mSocket.load() >= 0) {
        reportLine(kReportWarning, "Router Comm: Already connected!\n");
        return false;
    }
    const int s = plat::socketStream();
    if (s < 0) {
        reportLine(kReportError, "Router Comm: Error creating socket.\n");
        mSocket = -1;
        return false;
    }
    // Stored before the attempt, so that disconnect can close the socket even when the attempt
    // fails.
    mSocket = s;
    if (remote.sin_addr != plat::kInaddrNone && plat::connectSocket(s, remote) == 0) {
        if (mDebug)
            reportLine(kReportInformation, "Router Comm: Connected to %s\n", address.c_str());
        return true;
    }
    if (mDebug)
        reportLine(kReportInformation, "Router Comm: %s\n",
                   plat::socketErrorText(plat::socketLastError()));
    reportLine(kReportWarning, "Router Comm: Failed to connect to %s\n", address.c_str());
    return false;
}

void CRouterComm::disconnect() {
    // The exchange hands the descriptor to one caller only, so two overlapping disconnects cannot
    // both close it.
    const int s = mSocket.exchange(-1);
    if (s >= 0)
        plat::closeSocket(s);
}

long CRouterComm::send(const char* data, long length) {
    const int s = mSocket.load();
    if (s < 0)
        return 0;
    long sent = 0;
    // The socket may take only part of the data: of 8 bytes it may take 5, and the next pass
    // offers the other 3. An error returns -1 even if earlier passes sent bytes.
    while (sent < length) {
        // Never a SIGPIPE: a router that vanished is an error here.
        const long n = plat::sendStream(s, data + sent, length - sent);
        if (n <= 0) {
            if (mDebug)
                reportLine(kReportWarning, "Router Comm send error: %s\n",
                           plat::socketErrorText(plat::socketLastError()));
            return -1;
        }
        sent += n;
    }
    return sent;
}

long CRouterComm::recv(char* buffer, long size) {
    const int s = mSocket.load();
    if (s < 0)
        return 0;
    const long n = plat::recvStream(s, buffer, size);
    if (n < 0 && mDebug)
        reportLine(kReportWarning, "Router Comm rcv error: %s\n",
                   plat::socketErrorText(plat::socketLastError()));
    return n;
}
