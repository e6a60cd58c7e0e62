/*
 * Opens one TCP socket in non-blocking mode and bounds each connect or receive by a readiness wait
 * of kWaitMs instead of blocking in the call itself. ConnectToHost creates the handle and
 * DisconnectFromHost drops it; without one, Send and WinSocketIoctl set a socket error and answer
 * -1. Receive peeks until the full count is waiting and only then takes it, so a partly arrived
 * reply stays in the socket. Failures come back as return values, and the debug flags decide
 * whether they are also reported.
 */
#include "protocols/WinSocket.h"

#include <string>

CWinSocket::CWinSocket(unsigned short machineID, CProtocolDebugFlags& flags)
    : mDebugFlags(flags),
      mMachineID(machineID),
      mReportFacility(nullptr),
      mSocket(plat::kInvalidSocket) {}

// The text is that of the latest socket error, so take it before another socket call replaces that
// error.
const char* CWinSocket::ErrorMessage() {
    return plat::socketErrorText(plat::socketLastError());
}

void CWinSocket::DisplayErrorMessage() {
    if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
        mReportFacility.report(kReportError, "Ethernet (%u) socket: %s. ", mMachineID,
                               ErrorMessage());
}

int CWinSocket::Initialize() {
    if (plat::socketStartup(0x0101) != 0) {
        if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
            mReportFacility.report(kReportError,
                                   "Ethernet (%u) socket: Error: Wrong version or WinSock not "
                                   "loaded. ",
                                   mMachineID);
        return -1;
    }
    return 0;
}

// The host name is unused: address goes into the socket address as it comes, while port is given
// in host order and converted here. The socket stays non-blocking after the connect, and Send and
// Receive work on it in that mode.
int CWinSocket::ConnectToHost(const char*, unsigned int address, unsigned int port) {
    const bool errors = mDebugFlags.test(CProtocolDebugFlags::kErrors);
    mSocket = plat::socketStream();
    if (mSocket == plat::kInvalidSocket) {
        if (errors)
            mReportFacility.report(
                kReportError, "Ethernet (%u) socket: Error: Could not create Socket. ", mMachineID);
        return -2;
    }
    // Must come before the connect: a blocking socket would hold the caller for the system's own
    // time-out instead of kWaitMs.
    plat::setNonBlocking(mSocket, true);
    plat::SockAddrIn remote{plat::kAfInet, plat::hostToNet16(static_cast<uint16_t>(port)), address};
    int result = plat::connectSocket(mSocket, remote);
    bool connected = result == 0;
    if (!connected) {
        // A non-blocking connect normally returns at once with an in-progress error. Its text is
        // kept now because the wait may change the last error before the time-out branch reports
        // it.
        const std::string kept = ErrorMessage();
        const int ready = plat::waitWritable(mSocket, kWaitMs);
        if (ready < 0) {
            if (errors)
                mReportFacility.report(kReportError,
                                       "Ethernet (%u) socket: connect to host select failed %s. ",
                                       mMachineID, ErrorMessage());
        } else if (ready == 0) {
            if (errors)
                mReportFacility.report(kReportError,
                                       "Ethernet (%u) socket: connect timeout failed %s. ",
                                       mMachineID, kept.c_str());
        } else {
            int code = 0;
            // A socket also turns writable when its connect was refused, so readiness alone proves
            // nothing; only a pending error of 0 counts as connected.
            if (plat::pendingSocketError(mSocket, &code) == 0 && code == 0) {
                connected = true;
            } else if (errors) {
                mReportFacility.report(kReportError,
                                       "Ethernet (%u) socket: connect to host getsocket failed "
                                       "%s. ",
                                       mMachineID, ErrorMessage());
            }
        }
    }
    if (!connected) {
        if (errors)
            mReportFacility.report(kReportError, "Ethernet (%u) connect to host failed.",
                                   mMachineID);
        // Dropping the handle makes isConnected() answer false after a failed connect.
        DisconnectFromHost();
        return result < 0 ? result : -1;
    }
    return 0;
}

// A non-blocking send may take fewer bytes than asked. That count is returned as it is, so the
// caller has to compare it with length.
int CWinSocket::Send(const char* data, unsigned int length) {
    if (mSocket == plat::kInvalidSocket) {
        // No socket call has failed at this point, so the error is set by hand to give the report
        // a matching text.
        plat::setSocketLastError(plat::kSockErrNotSocket);
        DisplayErrorMessage();
        return -1;
    }
    // The platform send never raises a signal on a vanished peer.
    const long r = plat::sendStream(mSocket, data, static_cast<long>(length));
    if (r < 0)
        DisplayErrorMessage();
    return static_cast<int>(r);
}

// Makes up to three attempts, each waiting at most kWaitMs, so a silent server costs about 6
// seconds. The peek writes into buffer, which can therefore hold part of a reply even when the
// result is 0; use it only after a full count.
int CWinSocket::Receive(char* buffer, unsigned int length) {
    if (length == 0)
        return 0;
    if (mSocket == plat::kInvalidSocket)
        return -1;
    bool waitFailed = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int ready = plat::waitReadable(mSocket, kWaitMs);
        if (ready < 0) {
            if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
                mReportFacility.report(kReportError,
                                       "Ethernet (%u) socket: receive select failed %s. ",
                                       mMachineID, ErrorMessage());
            waitFailed = true;
            continue;
        }
        if (ready == 0) {
            if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
                mReportFacility.report(kReportInformation,
                                       "Ethernet: select recv just timed out on receive attempt "
                                       "%d.",
                                       attempt);
            waitFailed = true;
            continue;
        }
        int code = 0;
        // A pending error is only reported here; the peek that follows decides the result.
        if (plat::pendingSocketError(mSocket, &code) != 0 || code != 0) {
            if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
                mReportFacility.report(kReportError,
                                       "Ethernet (%u) socket: receive getsocket failed %s. ",
                                       mMachineID, ErrorMessage());
        }
        // The peek leaves the bytes queued: with 4 of 10 bytes here nothing is taken, and the next
        // attempt sees those 4 and whatever has arrived since.
        const long waiting = plat::peekStream(mSocket, buffer, static_cast<long>(length));
        if (waiting == static_cast<long>(length)) {
            const long r = plat::recvStream(mSocket, buffer, static_cast<long>(length));
            if (r == static_cast<long>(length))
                return static_cast<int>(length);
            if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
                mReportFacility.report(kReportError, "Ethernet (%u) socket: receive failed %s. ",
                                       mMachineID, ErrorMessage());
            return -1;
        }
        if (waiting < 0) {
            if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
                mReportFacility.report(kReportError, "Ethernet (%u) socket: receive failed %s. ",
                                       mMachineID, ErrorMessage());
            return -1;
        }
        // An orderly close leaves no error code of its own, so one is set for the report's text.
        if (waiting == 0) {
            // The peer has closed: nothing more will come.
            plat::setSocketLastError(plat::kSockErrConnReset);
            if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
                mReportFacility.report(kReportError, "Ethernet (%u) socket: receive failed %s. ",
                                       mMachineID, ErrorMessage());
            return -1;
        }
        if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
            mReportFacility.report(kReportInformation,
                                   "Ethernet: recv partial %d of %d bytes on receive attempt %d.",
                                   static_cast<int>(waiting), static_cast<int>(length), attempt);
    }
    // One failed wait is enough for -1, even if other attempts saw part of the reply: time-out,
    // partial, partial gives -1, while three partials give 0.
    return waitFailed ? -1 : 0;
}

int CWinSocket::DisconnectFromHost() {
    if (mSocket == plat::kInvalidSocket)
        return 0;
    const int r = plat::closeSocket(mSocket);
    // The handle is forgotten whatever the close returned, so it is not closed twice and a
    // repeated call just answers 0.
    mSocket = plat::kInvalidSocket;
    return r;
}

// A failed request and an empty socket both answer 0, so this cannot tell a lost connection from a
// quiet one.
std::size_t CWinSocket::bytesAvailable() {
    unsigned long n = 0;
    return WinSocketIoctl(kIoctlBytesAvailable, &n) == 0 ? n : 0;
}

int CWinSocket::WinSocketIoctl(int command, unsigned long* argument) {
    if (mSocket == plat::kInvalidSocket) {
        plat::setSocketLastError(plat::kSockErrNotSocket);
        return -1;
    }
    if (command != kIoctlBytesAvailable) {
        plat::setSocketLastError(plat::kSockErrInvalid);
        return -1;
    }
    return plat::bytesAvailable(mSocket, argument);
}
