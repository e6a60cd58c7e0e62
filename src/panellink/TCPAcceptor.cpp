#include "panellink/TCPAcceptor.h"

#include <cstdio>

#include "runtime/PelagorReportFacility.h"
#include "runtime/ReportLine.h"

namespace {
constexpr uint16_t kSocketsVersion = 0x0101;  // 1.1
constexpr int kListenBacklog = 10;
}  // namespace

CTCPAcceptor::CTCPAcceptor() : CNetworkConn(true), mSocket(plat::kInvalidSocket), mStarted(false) {}

CTCPAcceptor::~CTCPAcceptor() {
    if (isOpen() || mStarted) {
        close();
    }
}

char const* CTCPAcceptor::errorMessage() {
    return plat::socketErrorText(plat::socketLastError());
}

int CTCPAcceptor::open() {
    if (isOpen() || mStarted) {
        close();
    }
    if (plat::socketStartup(kSocketsVersion) != 0) {
        reportLine(kReportError, "WSAStartup Failed. Error no. = %d\n", plat::socketLastError());
        return -4;
    }
    mStarted = true;
    if (!mServiceRole) {
        reportLine(kReportError, "Error in acceptor configuration server. ");
        return -1;
    }
    plat::SocketHandle s = plat::socketStream();
    if (s == plat::kInvalidSocket) {
        if (pErrorLogReportFacility) {
            pErrorLogReportFacility->report(kReportError, "Error creating TCP server socket.");
        }
        return -2;
    }
    if (mLocal.sin_port != 0 && plat::bindSocket(s, mLocal) != 0) {
        reportLine(kReportError, "Error binding to TCP server port: %s \n", errorMessage());
        plat::closeSocket(s);
        return -1;
    }
    if (plat::listenSocket(s, kListenBacklog) != 0) {
        if (pErrorLogReportFacility) {
            pErrorLogReportFacility->report(kReportError, "Error listening to TCP server port.");
        }
        plat::closeSocket(s);
        return -1;
    }
    mSocket.store(s);
    return 0;
}

plat::SocketHandle CTCPAcceptor::acceptConection() {
    sockaddr_in peer{0, 0, 0};
    plat::SocketHandle c = plat::acceptSocket(mSocket.load(), &peer);
    if (c == plat::kInvalidSocket) {
        // Closed under the accept: the server is stopping, no failure.
        if (!isOpen())
            return -1;
        reportLine(kReportError, "Error accepting new connection on TCP connection port: %s\n",
                   errorMessage());
        return -1;
    }
    mDestination = peer;
    return c;
}

int CTCPAcceptor::close() {
    plat::SocketHandle s = mSocket.exchange(plat::kInvalidSocket);
    if (s != plat::kInvalidSocket) {
        plat::closeSocket(s);
    }
    if (mStarted) {
        plat::socketCleanup();
        mStarted = false;
    }
    return 0;
}

int CTCPAcceptor::resetTransport() {
    close();
    return open();
}

unsigned short CTCPAcceptor::getBoundPort() const {
    sockaddr_in a{0, 0, 0};
    plat::SocketHandle s = mSocket.load();
    if (s == plat::kInvalidSocket || plat::getSocketName(s, &a) != 0) {
        return 0;
    }
    return plat::netToHost16(a.sin_port);
}
