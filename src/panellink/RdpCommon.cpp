#include "panellink/RdpCommon.h"

#include <cstdio>
#include <cstring>

namespace rdp {

char const* addrText(sockaddr_in const& a, plat::InetText& t) {
    t = plat::inetNtoa(a.sin_addr);
    return t.text;
}

int portOf(sockaddr_in const& a) {
    return plat::netToHost16(a.sin_port);
}

unsigned short nextSeq(unsigned short n) {
    return n == 65535 ? 1 : static_cast<unsigned short>(n + 1);
}

int setLocalPortNumber(CNetworkConn& self, CPelagorReportFacility const& report, char const* prefix,
                       PortPair const& pair, unsigned short port) {
    if (port & 1) {
        report.report(kReportError, "%sportNum (%d) is not even!", prefix, port);
        return -1;
    }
    self.CNetworkConn::setLocalPortNumber(port);
    if (pair.even.setLocalPortNumber(port) != 0) {
        report.report(kReportError, "%s%s", prefix, pair.evenFail);
        return -1;
    }
    if (pair.odd.setLocalPortNumber(static_cast<unsigned short>(port + 1)) != 0) {
        report.report(kReportError, "%s%s", prefix, pair.oddFail);
        return -1;
    }
    return 0;
}

int setLocalInetAddr(CNetworkConn& self, CPelagorReportFacility const& report, char const* prefix,
                     PortPair const& pair, char const* host, unsigned short port,
                     bool reportBaseFailure) {
    if (!host) {
        report.report(kReportError, "%shostname address is zero!", prefix);
        return -1;
    }
    if (port & 1) {
        report.report(kReportError, "%sport number (%d) is not even!", prefix, port);
        return -1;
    }
    if (self.CNetworkConn::setLocalInetAddr(host, port) != 0) {
        if (reportBaseFailure) {
            report.report(kReportError, "%s%s", prefix, pair.evenFail);
        }
        return -1;
    }
    if (pair.even.setLocalInetAddr(host, port) != 0) {
        report.report(kReportError, "%s%s", prefix, pair.evenFail);
        return -1;
    }
    if (pair.odd.setLocalInetAddr(host, static_cast<unsigned short>(port + 1)) != 0) {
        report.report(kReportError, "%s%s", prefix, pair.oddFail);
        return -1;
    }
    return 0;
}

int setLocalInetAddr(CNetworkConn& self, CPelagorReportFacility const& report, char const* prefix,
                     PortPair const& pair, sockaddr_in* address, bool checkEven) {
    if (!address) {
        report.report(kReportError, "%ssocket address is zero!", prefix);
        return -1;
    }
    unsigned short port = self.getSinPort(address);
    if (port & 1) {
        report.report(kReportError, "%sport number (%d) is not even!", prefix, port);
        return -1;
    }
    self.CNetworkConn::setLocalInetAddr(address);
    sockaddr_in odd = *address;
    self.setSinPort(&odd, static_cast<unsigned short>(port + 1));
    if (pair.even.setLocalInetAddr(address) != 0 && checkEven) {
        report.report(kReportError, "%s%s", prefix, pair.evenFail);
        return -1;
    }
    if (pair.odd.setLocalInetAddr(&odd) != 0) {
        report.report(kReportError, "%s%s", prefix, pair.oddFail);
        return -1;
    }
    return 0;
}

int getLocalInetAddr(CPelagorReportFacility const& report, char const* owner, int instanceID,
                     CUDPConn const& socket, sockaddr_in* out) {
    if (!out) {
        report.report(kReportError, "%s[%d]::getLocalInetAddr(): socket address is zero!", owner,
                      instanceID);
        return -1;
    }
    return socket.getLocalInetAddr(out);
}

int getDestinationInetAddr(CPelagorReportFacility const& report, char const* owner, int instanceID,
                           CUDPConn const& socket, sockaddr_in* out) {
    if (!out) {
        report.report(kReportError, "%s[%d]::getDestinationInetAddr(): socket address is zero!",
                      owner, instanceID);
        return -1;
    }
    return socket.getDestinationInetAddr(out);
}

void setRecvTimeout(CNetworkConn& self, CUDPConn& recvSocket, long ms) {
    self.CBlockableCommsConn::setRecvTimeout(ms);
    recvSocket.setRecvTimeout(ms);
}

void setSendTimeout(CNetworkConn& self, CUDPConn& sendSocket, long ms) {
    self.CBlockableCommsConn::setSendTimeout(ms);
    sendSocket.setRecvTimeout(ms);
}

int checkDestination(CPelagorReportFacility const& report, char const* prefix, char const* host,
                     unsigned short port) {
    if (!host) {
        report.report(kReportError, "%spHostname is zero!", prefix);
        return -1;
    }
    if (port & 1) {
        report.report(kReportError, "%sportNum (%d) is not even!", prefix, port);
        return -1;
    }
    return 0;
}

char const* Prefix::str() const {
    if (!mpText) {
        std::snprintf(mText, sizeof mText, mpFormat, mA, mB);
        mpText = mText;
    }
    return mpText;
}

long checkRead(CPelagorReportFacility const& report, Prefix const& prefix,
               unsigned char const* buffer, sockaddr_in const& local) {
    if (!buffer) {
        report.report(kReportError, "%sbuffer address is zero!", prefix.str());
        return -4;
    }
    if (local.sin_port == 0) {
        report.report(kReportError, "%slocal port is zero!", prefix.str());
        return -1;
    }
    return 0;
}

long checkWrite(CPelagorReportFacility const& report, Prefix const& prefix,
                unsigned char const* data, long size) {
    if (!data) {
        report.report(kReportError, "%sbuffer address is zero!", prefix.str());
        return -4;
    }
    if (size > kMaxPacketSize) {
        report.report(kReportError, "%stoo much data!", prefix.str());
        return -2;
    }
    return 0;
}

int openSend(CPelagorReportFacility const& report, char const* prefix, CUDPConn& sendSocket) {
    int r = sendSocket.open();
    if (r != 0) {
        report.report(kReportError, "%scannot open the send port!", prefix);
    }
    return r;
}

int openRecv(CPelagorReportFacility const& report, char const* prefix, CUDPConn& recvSocket,
             CUDPConn& sendSocket) {
    int r = recvSocket.open();
    if (r != 0) {
        report.report(kReportError, "%scannot open the receive port!", prefix);
        if (recvSocket.close() != 0) {
            report.report(kReportError, "%scannot close the receive port!", prefix);
        }
        sendSocket.close();  // nothing half-open is left behind
    }
    return r;
}

int closeSockets(CPelagorReportFacility const& report, char const* prefix, CUDPConn& sendSocket,
                 CUDPConn& recvSocket) {
    int s = sendSocket.close();
    if (s != 0) {
        report.report(kReportError, "%scannot close the send port!", prefix);
    }
    int r = recvSocket.close();
    if (r != 0) {
        report.report(kReportError, "%scannot close the receive port!", prefix);
        return r;
    }
    return s;
}

int resetSockets(CUDPConn& recvSocket, CUDPConn& sendSocket) {
    int r = recvSocket.resetTransport();
    if (r != 0) {
        return r;
    }
    return sendSocket.resetTransport();
}

void noteLatch(std::atomic<bool>& latched, char const* owner, sockaddr_in const& from) {
    latched.store(true);
    plat::InetText a;
    std::printf("****** RDP_LATCH received by %s from %s port:%d\n", owner, addrText(from, a),
                portOf(from));
}

bool answerControl(unsigned short token, unsigned short& seq,
                   std::atomic<unsigned short>& lastRecvSeq, std::atomic<bool>& latched,
                   char const* owner, sockaddr_in const& from, unsigned short& answer) {
    switch (token) {
        case kRdpSync:
            lastRecvSeq = 0;
            seq = 0;
            return true;
        case kRdpAck:
        case kRdpNak:
            return false;
        case kRdpKeepAlive:
            return true;
        case kRdpLatch:
            noteLatch(latched, owner, from);
            return true;
        default:
            answer = kRdpNak;
            return true;
    }
}

long readAnswer(CUDPConn& sendSocket, sockaddr_in const& sendAddr, RdpMsgHdr* answer,
                bool* foreign) {
    long n = sendSocket.read(answer->bytes, kRdpHeaderSize);
    sockaddr_in from{0, 0, 0};
    sendSocket.getDestinationInetAddr(&from);
    sockaddr_in back = sendAddr;
    sendSocket.setDestinationInetAddr(&back);
    *foreign = n > 0 && (from.sin_addr != back.sin_addr || from.sin_port != back.sin_port);
    if (n < 0 && plat::socketLastError() == plat::kSockErrMsgSize) {
        return kRdpHeaderSize + 1;  // too big for an answer: a wrong answer, not a dead socket
    }
    return n;
}

long writeControl(CUDPConn& socket, Hooks& hooks, unsigned short token,
                  unsigned short sequenceNumber) {
    RdpMsgHdr h;
    CRDPConn::setMsgToken(&h, token);
    CRDPConn::setSeqNbr(&h, sequenceNumber);
    long w = -1;
    return hooks.write(socket, h.bytes, kRdpHeaderSize, w) ? w : -1;
}

bool writeReply(CUDPConn& recvSocket, unsigned char* buffer, unsigned short token,
                unsigned short sequenceNumber) {
    RdpMsgHdr r;
    CRDPConn::setMsgToken(&r, token);
    CRDPConn::setSeqNbr(&r, sequenceNumber);
    std::memcpy(buffer, r.bytes, kRdpHeaderSize);
    return recvSocket.write(buffer, kRdpHeaderSize) == kRdpHeaderSize;
}

namespace {

// A write that did not go out whole: reported and counted; false once the
// local failures are used up.
bool localFailure(CPelagorReportFacility const& report, char const* prefix, long written,
                  int& failures, int limit) {
    report.report(kReportError, "%s%s", prefix,
                  written == 0 ? "cannot write to port!" : "not all the data was written!");
    return ++failures < limit;
}

}  // namespace

bool exchange(Exchange& x) {
    // Message formats may use fewer of (prefix, peer, peerPort) than given:
    // excess printf arguments are ignored.
    auto say = [&x](eReportingLevel level, char const* format) {
        if (format) {
            x.report.report(level, format, x.prefix, x.peer, x.peerPort);
        }
    };
    int attempts = x.retryCount;
    int strayCredits = 4 * x.retryCount;
    int localFailures = 0;
    bool resend = true;
    bool done = false;
    while (attempts > 0 && !x.hooks.ended()) {
        if (resend) {
            long w = writeControl(x.socket, x.hooks, x.token, x.seq);
            if (w < 0 && x.hooks.ended()) {
                break;
            }
            if (w < 0) {
                if (x.writeFail) {
                    x.report.report(kReportError, x.writeFail,
                                    x.writeFailPrefix ? x.writeFailPrefix : x.prefix, x.peer,
                                    x.peerPort);
                }
                break;
            }
            if (x.syncWrites) {
                if (w == 0) {
                    x.report.report(kReportError, "%scannot write to port!", x.prefix);
                    if (++localFailures >= x.retryCount) {
                        attempts = 0;
                        break;
                    }
                    continue;
                }
                --attempts;
                x.hooks.sent();
                if (w != kRdpHeaderSize) {
                    x.report.report(kReportError, "%snot all the data was written!", x.prefix);
                }
            } else if (w == kRdpHeaderSize) {
                --attempts;
                x.hooks.sent();
            } else {
                if (!localFailure(x.report, x.prefix, w, localFailures, x.retryCount)) {
                    attempts = 0;
                    break;
                }
                if (w == 0) {
                    continue;
                }
            }
        }
        RdpMsgHdr ans;
        bool foreign = false;
        long n = readAnswer(x.socket, x.sendAddr, &ans, &foreign);
        if (x.hooks.ended()) {
            break;
        }
        if (n < 0 && x.readFail) {
            say(kReportError, x.readFail);
            break;
        }
        if (n == 0) {
            if (x.hooks.idleDone()) {
                done = true;
                break;
            }
            if (x.timeout && x.reportTimeouts &&
                (!x.quietFirstTimeout || attempts < x.retryCount - 1)) {
                x.report.report(kReportError, x.timeout, x.prefix, x.peer, x.peerPort,
                                attempts > 0 ? "retrying" : x.exhausted);
            }
            resend = true;
            continue;
        }
        resend = false;
        if (foreign) {
            // not from the peer: no answer at all
        } else if (n != kRdpHeaderSize) {
            say(kReportError, x.badSize);
        } else if (CRDPConn::getMsgToken(&ans) == kRdpAck) {
            x.hooks.acked();
            unsigned short seq = CRDPConn::getSeqNbr(&ans);
            if (seq == x.seq) {
                done = true;
                break;
            }
            if (x.badSeq && x.badSeqShowsSeq) {
                x.report.report(kReportError, x.badSeq, x.prefix, seq, x.peer, x.peerPort);
            } else {
                say(kReportError, x.badSeq);
            }
        } else {
            say(kReportError, x.other);
        }
        if (--strayCredits <= 0) {
            attempts = 0;
        }
    }
    if (!done && attempts <= 0 && x.reportExpired) {
        x.report.report(kReportError, "%sThe retries have expired (%s)", x.prefix, x.peer);
    }
    x.attemptsLeft = attempts;
    return done;
}

void setSyncReports(Exchange& x) {
    x.syncWrites = true;
    x.writeFail = "%sError sending SYNC message to %s:%d";
    x.timeout = "%sTimeout reading Ack from %s:%d, %s";
    x.badSize = "%sReceived data is not the size of an Ack from %s:%d";
    x.badSeq = "%sAck sequence number is incorrect: Expected 0, Received %d from %s:%d";
    x.badSeqShowsSeq = true;
    x.other = "%sUnrecognized message from %s:%d";
    x.reportExpired = true;
}

long sendData(DataSend& s, unsigned char const* data, long size) {
    if (!data) {
        s.report.report(kReportError, "%sbuffer address is zero!", s.prefix.str());
        return -4;
    }
    if (size < 0) {
        s.report.report(kReportError, "%ssize of data is negative!", s.prefix.str());
        return -2;
    }
    if (size > kRdpMaxPayload) {
        s.report.report(kReportError, "%stoo much data!", s.prefix.str());
        return -2;
    }
    auto* hdr = reinterpret_cast<RdpMsgHdr*>(s.buffer);
    CRDPConn::setMsgToken(hdr, kRdpData);
    CRDPConn::setSeqNbr(hdr, s.seqNbr);
    std::memcpy(s.buffer + kRdpHeaderSize, data, static_cast<size_t>(size));
    long total = size + kRdpHeaderSize;

    int const retries = s.retryCount;
    int attempts = retries;
    int holdoffCredits = 4 * retries;
    // Answers that move nothing forward, and local write failures, are
    // bounded too, so a send always ends.
    int strayCredits = 4 * retries;
    int localFailures = 0;
    bool resend = true;
    bool acked = false;
    long written = 0;
    // The texts of reports are made only when one is reported.
    plat::InetText a;
    auto peer = [&] { return addrText(s.sendAddr, a); };
    int peerPort = portOf(s.sendAddr);
    while (attempts > 0) {
        if (s.hooks.ended()) {
            return -1;
        }
        if (resend) {
            long w = -1;
            if (!s.hooks.write(s.socket, s.buffer, total, w)) {
                return -1;
            }
            if (w < 0 && s.requestStyle) {
                s.report.report(kReportError, "%sError writing to %s:%d", s.prefix.str(), peer(),
                                peerPort);
                return w;
            }
            if (w == total) {
                --attempts;
                written = w;
                s.hooks.sent();
            } else {
                if (!localFailure(s.report, s.prefix.str(), w, localFailures, retries)) {
                    attempts = 0;
                    break;
                }
                if (w == 0) {
                    continue;
                }
            }
        }
        RdpMsgHdr ans;
        bool foreign = false;
        long n = readAnswer(s.socket, s.sendAddr, &ans, &foreign);
        if (s.hooks.ended()) {
            return -1;
        }
        if (n < 0) {
            s.report.report(kReportError, "%sError reading RDP acknowledge from %s:%d",
                            s.prefix.str(), peer(), peerPort);
            if (s.requestStyle) {
                return -1;
            }
            break;
        }
        if (n == 0) {
            resend = true;
            if (s.requestStyle) {
                s.report.report(kReportError, "%sTimeout from remote end (%s)", s.prefix.str(),
                                peer());
            } else if (attempts < retries - 1) {
                s.report.report(kReportError, "%sTimeout reading Ack #%d from %s:%d, %s",
                                s.prefix.str(), s.seqNbr.load(), peer(), peerPort,
                                attempts > 0 ? "retrying" : "retries exhausted!");
            }
            continue;
        }
        resend = false;
        bool stray = true;
        if (foreign) {
            // not from the peer: no answer at all
        } else if (n != kRdpHeaderSize) {
            s.report.report(kReportError, "%sReceived data is not the size of an Ack from %s:%d",
                            s.prefix.str(), peer(), peerPort);
        } else {
            unsigned short token = CRDPConn::getMsgToken(&ans);
            unsigned short seq = CRDPConn::getSeqNbr(&ans);
            switch (token) {
                case kRdpAck:
                    if (seq == s.seqNbr) {
                        s.hooks.acked();
                        acked = true;
                    } else {
                        s.report.report(s.requestStyle ? kReportError : kReportWarning,
                                        "%sAck sequence number is incorrect: Expected %d, Received "
                                        "%d from %s:%d",
                                        s.prefix.str(), s.seqNbr.load(), seq, peer(), peerPort);
                    }
                    break;
                case kRdpHoldoff:
                    if (seq == s.seqNbr) {
                        stray = false;
                        ++attempts;
                        if (--holdoffCredits <= 0) {
                            attempts = 0;
                            s.report.report(kReportWarning,
                                            "%sHoldoff count has reached zero for %s:%d",
                                            s.prefix.str(), peer(), peerPort);
                        }
                    } else if (!s.requestStyle) {
                        s.report.report(kReportError,
                                        "%sHoldoff sequence number is incorrect: Expected %d, "
                                        "Received %d from %s:%d",
                                        s.prefix.str(), s.seqNbr.load(), seq, peer(), peerPort);
                    }
                    break;
                case kRdpNak:
                    stray = false;
                    resend = true;
                    if (seq == s.seqNbr) {
                        s.report.report(kReportWarning, "%sAn RDP Nak was received from %s:%d",
                                        s.prefix.str(), peer(), peerPort);
                    } else {
                        s.report.report(kReportError,
                                        "%sNak sequence number is incorrect: Expected %d, Received "
                                        "%d from %s:%d",
                                        s.prefix.str(), s.seqNbr.load(), seq, peer(), peerPort);
                        // 0 is no sequence number (it marks "not synchronised"): the
                        // DATA keeps its own, or a receiver would take it as a repeat.
                        if (seq != 0) {
                            s.seqNbr = seq;
                            CRDPConn::setSeqNbr(hdr, seq);
                        }
                    }
                    break;
                default:
                    s.report.report(kReportError, "%sUnrecognized message from %s:%d",
                                    s.prefix.str(), peer(), peerPort);
                    break;
            }
        }
        if (acked) {
            break;
        }
        if (stray && --strayCredits <= 0) {
            attempts = 0;
        }
    }
    s.attemptsLeft = attempts;
    if (!acked) {
        if (s.requestStyle && attempts <= 0) {
            s.report.report(kReportError, "%sThe retries have expired (%s)", s.prefix.str(),
                            peer());
        }
        return -1;
    }
    return written - kRdpHeaderSize;
}

}  // namespace rdp

// ---- CRdpEndpoint -------------------------------------------------------------

const RdpMsgHdr CRdpEndpoint::mSyncMsg = {{0, kRdpSync, 0, 0}};

CRdpEndpoint::CRdpEndpoint(bool serverRole, char const* name, int instanceID,
                           bool reportBaseFailure, bool checkEvenSocket)
    : CNetworkConn(serverRole),
      mSendRetryCount(kRdpSendRetryCount),
      mSendHoldoff(false),
      mRecvHoldoff(false),
      mSendBuffer{},
      mRecvBuffer{},
      mLastRecvSeqNbr(0),
      mSendSeqNbr(0),
      mRecvLock(1, 1, nullptr),
      mSendLock(1, 1, nullptr),
      mLatched(false),
      mSendAddr{0, 0, 0},
      mReport(name),
      mpName(name),
      mInstanceID(instanceID),
      mReportBaseFailure(reportBaseFailure),
      mCheckEvenSocket(checkEvenSocket) {
    mReport.setGroup(mReport.getGroup(kCPLReportGroup));
}

CRdpEndpoint::~CRdpEndpoint() {
    mRecvSocket.close();
    mSendSocket.close();
}

void CRdpEndpoint::setMsgToken(RdpMsgHdr* h, unsigned short token) {
    h->bytes[0] = static_cast<unsigned char>(token >> 8);
    h->bytes[1] = static_cast<unsigned char>(token);
}

unsigned short CRdpEndpoint::getMsgToken(RdpMsgHdr const* h) {
    return static_cast<unsigned short>(h->bytes[0] << 8 | h->bytes[1]);
}

void CRdpEndpoint::setSeqNbr(RdpMsgHdr* h, unsigned short n) {
    h->bytes[2] = static_cast<unsigned char>(n >> 8);
    h->bytes[3] = static_cast<unsigned char>(n);
}

unsigned short CRdpEndpoint::getSeqNbr(RdpMsgHdr const* h) {
    return static_cast<unsigned short>(h->bytes[2] << 8 | h->bytes[3]);
}

void CRdpEndpoint::setRecvTimeout(long ms) {
    rdp::setRecvTimeout(*this, mRecvSocket, ms);
}

void CRdpEndpoint::setSendTimeout(long ms) {
    rdp::setSendTimeout(*this, mSendSocket, ms);
}

void CRdpEndpoint::clearRdpData() {
    mSendSeqNbr = 0;
    mLastRecvSeqNbr = 0;
}

int CRdpEndpoint::setLocalPortNumber(unsigned short port) {
    char prefix[96];
    std::snprintf(prefix, sizeof prefix, "%s[%d]::setLocalPortNumber(): ", mpName, mInstanceID);
    return rdp::setLocalPortNumber(*this, mReport, prefix, portPair(false), port);
}

int CRdpEndpoint::setLocalInetAddr(char const* host, unsigned short port) {
    char prefix[112];
    std::snprintf(prefix, sizeof prefix, "%s[%d]::setLocalInetAddr(char *, UInt16): ", mpName,
                  mInstanceID);
    return rdp::setLocalInetAddr(*this, mReport, prefix, portPair(true), host, port,
                                 mReportBaseFailure);
}

int CRdpEndpoint::setLocalInetAddr(sockaddr_in* address) {
    char prefix[96];
    std::snprintf(prefix, sizeof prefix, "%s[%d]::setLocalInetAddr(): ", mpName, mInstanceID);
    return rdp::setLocalInetAddr(*this, mReport, prefix, portPair(true), address, mCheckEvenSocket);
}

int CRdpEndpoint::getLocalInetAddr(sockaddr_in* out) const {
    return rdp::getLocalInetAddr(mReport, mpName, mInstanceID, evenSocket(), out);
}

int CRdpEndpoint::getDestinationInetAddr(sockaddr_in* out) const {
    return rdp::getDestinationInetAddr(mReport, mpName, mInstanceID, evenSocket(), out);
}
