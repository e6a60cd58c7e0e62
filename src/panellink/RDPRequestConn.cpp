#include "panellink/RDPRequestConn.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "panellink/RdpCommon.h"

namespace {

using rdp::addrText;
using rdp::nextSeq;
using rdp::portOf;

struct NoHooks : rdp::Hooks {};

constexpr long kRequestSendTimeoutMs = 40;

}  // namespace

std::atomic<int> CRDPRequestConn::mInstanceIDCount{0};
std::vector<CRDPRequestConn*>* CRDPRequestConn::mpObjectList = nullptr;
std::mutex CRDPRequestConn::mObjectListLock;

CRDPRequestConn::CRDPRequestConn(short port)
    : CRdpEndpoint(true, "CRDPRequestConn", mInstanceIDCount.fetch_add(1), true, false) {
    rdp::enlist(mpObjectList, mObjectListLock, this);
    setLocalPortNumber(static_cast<unsigned short>(port));
    setRecvTimeout(-1);
    setSendTimeout(kRequestSendTimeoutMs);
}

CRDPRequestConn::~CRDPRequestConn() {
    rdp::delist(mpObjectList, mObjectListLock, this);
}

// ---- addressing -------------------------------------------------------------

rdp::PortPair CRDPRequestConn::portPair(bool address) {
    return {mRecvSocket, mSendSocket,
            address ? "cannot set the receive address!" : "cannot set receive port number!",
            address ? "cannot set the send address!" : "cannot set send port number!"};
}

int CRDPRequestConn::setDestinationInetAddr(char const* host, unsigned short port) {
    char prefix[112];
    std::snprintf(prefix, sizeof prefix,
                  "CRDPRequestConn[%d]::setDestinationInetAddr(char *, UInt16): ", mInstanceID);
    if (rdp::checkDestination(mReport, prefix, host, port) != 0) {
        return kRdpFailed;
    }
    if (mSendSocket.setDestinationInetAddr(host, static_cast<unsigned short>(port + 1)) != 0) {
        mReport.report(kReportError, "%scannot set the send address!", prefix);
        return kRdpFailed;
    }
    mSendSocket.getDestinationInetAddr(&mSendAddr);
    mSendSeqNbr = 0;
    return 0;
}

int CRDPRequestConn::setDestinationInetAddr(sockaddr_in* address) {
    char prefix[96];
    std::snprintf(prefix, sizeof prefix,
                  "CRDPRequestConn[%d]::setDestinationInetAddr(): ", mInstanceID);
    if (!address) {
        mReport.report(kReportError, "%ssocket address is zero!", prefix);
        return kRdpFailed;
    }
    sockaddr_in odd = *address;
    setSinPort(&odd, static_cast<unsigned short>(getSinPort(address) + 1));
    if (mSendSocket.setDestinationInetAddr(&odd) != 0) {
        mReport.report(kReportError, "%scannot set the send address for server!", prefix);
        return kRdpFailed;
    }
    mSendAddr = odd;
    mSendSeqNbr = 0;
    return 0;
}

// ---- open and close ---------------------------------------------------------

int CRDPRequestConn::open() {
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "CRDPRequestConn[%d]::open(): ", mInstanceID);
    int r = rdp::openSend(mReport, prefix, mSendSocket);
    if (r != 0) {
        return r;
    }
    return rdp::openRecv(mReport, prefix, mRecvSocket, mSendSocket);
}

int CRDPRequestConn::close() {
    clearRdpData();
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%d CRDPRequestConn[%d]::close(): ", localPort(),
                  mInstanceID);
    return rdp::closeSockets(mReport, prefix, mSendSocket, mRecvSocket);
}

void CRDPRequestConn::endReading() {
    mReadingEnded.store(true);
    mRecvSocket.endReading();
}

int CRDPRequestConn::resetTransport() {
    clearRdpData();
    return rdp::resetSockets(mRecvSocket, mSendSocket);
}

// ---- receiving --------------------------------------------------------------

long CRDPRequestConn::read(unsigned char* buffer, long size) {
    rdp::Prefix prefix("%d CRDPRequestConn[%d]::read(): ", localPort(), mInstanceID);
    if (long bad = rdp::checkRead(mReport, prefix, buffer, mLocal)) {
        return bad;
    }
    auto* hdr = reinterpret_cast<RdpMsgHdr*>(mRecvBuffer);
    CSyncLock recvGuard(mRecvLock);
    long result = 0;
    for (;;) {
        long n = mRecvSocket.read(mRecvBuffer, kRdpMaxDatagram);
        if (n == 0) {
            recvGuard.unlock();
            if (mReadingEnded.load())
                return kRdpNothingRead;
            mReport.report(kReportWarning, "%sNothing to read", prefix.str());
            return kRdpNothingRead;
        }
        if (n < 0) {
            recvGuard.unlock();
            mReport.report(kReportError, "%sRead error", prefix.str());
            return n;
        }
        sockaddr_in from{0, 0, 0};
        mRecvSocket.getDestinationInetAddr(&from);
        plat::InetText a;
        if (portOf(from) & 1) {
            mReport.report(kReportWarning,
                           "%sRDP Server: Client's (%s) send port (%d) is not even-numbered!",
                           prefix.str(), addrText(from, a), portOf(from));
        }
        unsigned short token = n < kRdpHeaderSize ? 0 : getMsgToken(hdr);
        unsigned short seq = n < kRdpHeaderSize ? 0 : getSeqNbr(hdr);
        unsigned short answer = kRdpAck;
        bool reply = true;
        bool done = false;
        if (token != kRdpData) {
            reply = rdp::answerControl(token, seq, mLastRecvSeqNbr, mLatched, "CRDPRequestConn",
                                       from, answer);
        } else {
            unsigned short last = mLastRecvSeqNbr;
            if (last == 0 || last == 65535) {
                last = static_cast<unsigned short>(seq - 1);
                mLastRecvSeqNbr = last;
            }
            if (seq == static_cast<unsigned short>(last + 1)) {
                done = true;
                if (mRecvHoldoff.load()) {
                    answer = kRdpHoldoff;
                    result = 0;
                } else if (n - kRdpHeaderSize > size) {
                    // Refused, so the sender knows it was not taken.
                    answer = kRdpNak;
                    mReport.report(kReportError, "%sbuffer is too small!", prefix.str());
                    result = -2;
                } else {
                    result = n - kRdpHeaderSize;
                }
            } else if (seq != last) {
                answer = kRdpNak;
                seq = static_cast<unsigned short>(last + 1);
            }
        }
        if (!reply) {
            continue;
        }
        if (!rdp::writeReply(mRecvSocket, mRecvBuffer, answer, seq)) {
            mReport.report(kReportError, "%serror sending response!", prefix.str());
            return kRdpFailed;
        }
        if (done) {
            if (result > 0) {
                std::memcpy(buffer, mRecvBuffer + kRdpHeaderSize, static_cast<size_t>(result));
                mLastRecvSeqNbr = seq;
            }
            break;
        }
    }
    return result;
}

// ---- sending ----------------------------------------------------------------

long CRDPRequestConn::write(unsigned char* data, long size) {
    rdp::Prefix checkPrefix("CRDPRequestConn[%d]::write(): ", mInstanceID);
    if (long bad = rdp::checkWrite(mReport, checkPrefix, data, size)) {
        return bad;
    }
    CSyncLock sendGuard(mSendLock);
    if (mSendSeqNbr == 0) {
        if (rdpSync() != 0) {
            return kRdpFailed;
        }
        mSendSeqNbr = 1;
    }
    // The send reports name the local port too.
    rdp::Prefix prefix("%d CRDPRequestConn[%d]::write(): ", localPort(), mInstanceID);
    return rdp::sendLatched(*this, data, size, mLatched, mSendSeqNbr, mReport, prefix, mSendAddr,
                            mSendAddr);
}

long CRDPRequestConn::rdpSendTo(unsigned char* data, long size) {
    rdp::Prefix prefix("%d CRDPRequestConn[%d]::rdpSendTo(): ", localPort(), mInstanceID);
    NoHooks hooks;
    rdp::DataSend s{mSendSocket, mSendAddr,       mReport,     hooks,
                    prefix,      mSendRetryCount, mSendSeqNbr, mSendBuffer};
    s.requestStyle = true;
    return rdp::sendData(s, data, size);
}

int CRDPRequestConn::rdpSync() {
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%d CRDPRequestConn[%d]::rdpSync(): ", localPort(),
                  mInstanceID);
    sockaddr_in recvDest{0, 0, 0};
    mRecvSocket.getDestinationInetAddr(&recvDest);
    if (recvDest.sin_addr == 0) {
        mReport.report(kReportError, "%slocal IP address is zero!", prefix);
        return kRdpFailed;
    }
    plat::InetText a;
    char const* peer = addrText(mSendAddr, a);
    int peerPort = portOf(mSendAddr);
    NoHooks hooks;
    rdp::Exchange x{mSendSocket, mSendAddr, mReport,         hooks,    prefix,
                    peer,        peerPort,  mSendRetryCount, kRdpSync, 0};
    rdp::setSyncReports(x);
    return rdp::exchange(x) ? 0 : -1;
}

bool CRDPRequestConn::latchConnection() {
    char prefix[72];
    std::snprintf(prefix, sizeof prefix, "%d CRDPRequestConn[%d]::latchConnection(): ", localPort(),
                  mInstanceID);
    if (mSendAddr.sin_addr == 0) {
        mReport.report(kReportError, "%sremote IP address is zero!", prefix);
        return false;
    }
    char bare[64];
    std::snprintf(bare, sizeof bare, "CRDPRequestConn[%d]::latchConnection(): ", mInstanceID);
    NoHooks hooks;
    CSyncLock sendGuard(mSendLock);
    rdp::Exchange x{mSendSocket, mSendAddr, mReport,         hooks,     prefix,
                    "",          0,         mSendRetryCount, kRdpLatch, mSendSeqNbr};
    x.writeFailPrefix = bare;
    x.writeFail = "%sWrite failure";
    x.readFail = "%sRead error";
    x.badSize = "%sShould have received an Ack";
    x.badSeq = "%sAn incorrect sequence number was received";
    return rdp::exchange(x);
}

// ---- state print ------------------------------------------------------------

void CRDPRequestConn::printInternalState(char) {
    plat::InetText l, r, s;
    sockaddr_in local{0, 0, 0}, remote{0, 0, 0};
    getLocalInetAddr(&local);
    getDestinationInetAddr(&remote);
    mReport.report(kReportInformation, ", %d CRDPRequestConn[%d]:", localPort(), mInstanceID);
    mReport.report(kReportInformation, "--CNetworkConn:");
    mReport.report(kReportInformation, "----Local IP address = %s.", addrText(local, l));
    mReport.report(kReportInformation, "----Remote IP address = %s.", addrText(remote, r));
    mReport.report(kReportInformation, "--Send retry count = %d.", mSendRetryCount);
    mReport.report(kReportInformation, "--Send holdoff is %s.", mSendHoldoff ? "on" : "off");
    mReport.report(kReportInformation, "--Receive holdoff is %s.",
                   mRecvHoldoff.load() ? "on" : "off");
    mReport.report(kReportInformation, "--Send IP address = %s.", addrText(mSendAddr, s));
    mReport.report(kReportInformation, "--Connection is%s latched.", mLatched.load() ? "" : " not");
}

void CRDPRequestConn::printInternalStateAll(char mode) {
    rdp::forEach(mpObjectList, mObjectListLock,
                 [mode](CRDPRequestConn* c) { c->printInternalState(mode); });
}
