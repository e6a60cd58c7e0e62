#include "panellink/RDPRequestConn.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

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

constexpr long kRequestSendTimeoutMs = 40;

}  // namespace

const RdpMsgHdr CRDPRequestConn::mSyncMsg = {{0, kRdpSync, 0, 0}};
std::atomic<int> CRDPRequestConn::mInstanceIDCount{0};
std::vector<CRDPRequestConn*>* CRDPRequestConn::mpObjectList = nullptr;
std::mutex CRDPRequestConn::mObjectListLock;

CRDPRequestConn::CRDPRequestConn(short port)
    : CNetworkConn(true),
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
      mReport("CRDPRequestConn"),
      mInstanceID(mInstanceIDCount.fetch_add(1)) {
    mReport.setGroup(mReport.getGroup(kCPLReportGroup));
    {
        std::lock_guard<std::mutex> g(mObjectListLock);
        if (!mpObjectList) {
            mpObjectList = new std::vector<CRDPRequestConn*>;
        }
        mpObjectList->push_back(this);
    }
    setLocalPortNumber(static_cast<unsigned short>(port));
    setRecvTimeout(-1);
    setSendTimeout(kRequestSendTimeoutMs);
}

CRDPRequestConn::~CRDPRequestConn() {
    {
        std::lock_guard<std::mutex> g(mObjectListLock);
        auto& l = *mpObjectList;
        l.erase(std::remove(l.begin(), l.end(), this), l.end());
    }
    mRecvSocket.close();
    mSendSocket.close();
}

void CRDPRequestConn::setRecvTimeout(long ms) {
    CBlockableCommsConn::setRecvTimeout(ms);
    mRecvSocket.setRecvTimeout(ms);
}

void CRDPRequestConn::setSendTimeout(long ms) {
    CBlockableCommsConn::setSendTimeout(ms);
    mSendSocket.setRecvTimeout(ms);
}

void CRDPRequestConn::clearRdpData() {
    mSendSeqNbr = 0;
    mLastRecvSeqNbr = 0;
}

// ---- addressing -------------------------------------------------------------

int CRDPRequestConn::setLocalPortNumber(unsigned short port) {
    char prefix[80];
    std::snprintf(prefix, sizeof prefix,
                  "CRDPRequestConn[%d]::setLocalPortNumber(): ", mInstanceID);
    if (port & 1) {
        mReport.report(kReportError, "%sportNum (%d) is not even!", prefix, port);
        return -1;
    }
    CNetworkConn::setLocalPortNumber(port);
    if (mRecvSocket.setLocalPortNumber(port) != 0) {
        mReport.report(kReportError, "%scannot set receive port number!", prefix);
        return -1;
    }
    if (mSendSocket.setLocalPortNumber(static_cast<unsigned short>(port + 1)) != 0) {
        mReport.report(kReportError, "%scannot set send port number!", prefix);
        return -1;
    }
    return 0;
}

int CRDPRequestConn::setLocalInetAddr(char const* host, unsigned short port) {
    char prefix[96];
    std::snprintf(prefix, sizeof prefix,
                  "CRDPRequestConn[%d]::setLocalInetAddr(char *, UInt16): ", mInstanceID);
    if (!host) {
        mReport.report(kReportError, "%shostname address is zero!", prefix);
        return -1;
    }
    if (port & 1) {
        mReport.report(kReportError, "%sport number (%d) is not even!", prefix, port);
        return -1;
    }
    if (CNetworkConn::setLocalInetAddr(host, port) != 0 ||
        mRecvSocket.setLocalInetAddr(host, port) != 0) {
        mReport.report(kReportError, "%scannot set the receive address!", prefix);
        return -1;
    }
    if (mSendSocket.setLocalInetAddr(host, static_cast<unsigned short>(port + 1)) != 0) {
        mReport.report(kReportError, "%scannot set the send address!", prefix);
        return -1;
    }
    return 0;
}

int CRDPRequestConn::setLocalInetAddr(sockaddr_in* address) {
    char prefix[80];
    std::snprintf(prefix, sizeof prefix, "CRDPRequestConn[%d]::setLocalInetAddr(): ", mInstanceID);
    if (!address) {
        mReport.report(kReportError, "%ssocket address is zero!", prefix);
        return -1;
    }
    unsigned short port = getSinPort(address);
    if (port & 1) {
        mReport.report(kReportError, "%sport number (%d) is not even!", prefix, port);
        return -1;
    }
    CNetworkConn::setLocalInetAddr(address);
    mRecvSocket.setLocalInetAddr(address);
    sockaddr_in odd = *address;
    setSinPort(&odd, static_cast<unsigned short>(port + 1));
    if (mSendSocket.setLocalInetAddr(&odd) != 0) {
        mReport.report(kReportError, "%scannot set the send address!", prefix);
        return -1;
    }
    return 0;
}

int CRDPRequestConn::setDestinationInetAddr(char const* host, unsigned short port) {
    char prefix[112];
    std::snprintf(prefix, sizeof prefix,
                  "CRDPRequestConn[%d]::setDestinationInetAddr(char *, UInt16): ", mInstanceID);
    if (!host) {
        mReport.report(kReportError, "%spHostname is zero!", prefix);
        return -1;
    }
    if (port & 1) {
        mReport.report(kReportError, "%sportNum (%d) is not even!", prefix, port);
        return -1;
    }
    if (mSendSocket.setDestinationInetAddr(host, static_cast<unsigned short>(port + 1)) != 0) {
        mReport.report(kReportError, "%scannot set the send address!", prefix);
        return -1;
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
        return -1;
    }
    sockaddr_in odd = *address;
    setSinPort(&odd, static_cast<unsigned short>(getSinPort(address) + 1));
    if (mSendSocket.setDestinationInetAddr(&odd) != 0) {
        mReport.report(kReportError, "%scannot set the send address for server!", prefix);
        return -1;
    }
    mSendAddr = odd;
    mSendSeqNbr = 0;
    return 0;
}

int CRDPRequestConn::getLocalInetAddr(sockaddr_in* out) const {
    if (!out) {
        mReport.report(kReportError,
                       "CRDPRequestConn[%d]::getLocalInetAddr(): socket address is zero!",
                       mInstanceID);
        return -1;
    }
    return mRecvSocket.getLocalInetAddr(out);
}

int CRDPRequestConn::getDestinationInetAddr(sockaddr_in* out) const {
    if (!out) {
        mReport.report(kReportError,
                       "CRDPRequestConn[%d]::getDestinationInetAddr(): socket address is zero!",
                       mInstanceID);
        return -1;
    }
    return mRecvSocket.getDestinationInetAddr(out);
}

// ---- open and close ---------------------------------------------------------

int CRDPRequestConn::open() {
    int r = mSendSocket.open();
    if (r != 0) {
        mReport.report(kReportError, "CRDPRequestConn[%d]::open(): cannot open the send port!",
                       mInstanceID);
        return r;
    }
    r = mRecvSocket.open();
    if (r != 0) {
        mReport.report(kReportError, "CRDPRequestConn[%d]::open(): cannot open the receive port!",
                       mInstanceID);
        if (mRecvSocket.close() != 0) {
            mReport.report(kReportError,
                           "CRDPRequestConn[%d]::open(): cannot close the receive port!",
                           mInstanceID);
        }
        mSendSocket.close();
    }
    return r;
}

int CRDPRequestConn::close() {
    clearRdpData();
    int s = mSendSocket.close();
    if (s != 0) {
        mReport.report(kReportError, "%d CRDPRequestConn[%d]::close(): cannot close the send port!",
                       localPort(), mInstanceID);
    }
    int r = mRecvSocket.close();
    if (r != 0) {
        mReport.report(kReportError,
                       "%d CRDPRequestConn[%d]::close(): cannot close the receive port!",
                       localPort(), mInstanceID);
        return r;
    }
    return s;
}

int CRDPRequestConn::resetTransport() {
    clearRdpData();
    int r = mRecvSocket.resetTransport();
    if (r != 0) {
        return r;
    }
    return mSendSocket.resetTransport();
}

// ---- receiving --------------------------------------------------------------

long CRDPRequestConn::read(unsigned char* buffer, long size) {
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%d CRDPRequestConn[%d]::read(): ", localPort(),
                  mInstanceID);
    if (!buffer) {
        mReport.report(kReportError, "%sbuffer address is zero!", prefix);
        return -4;
    }
    if (mLocal.sin_port == 0) {
        mReport.report(kReportError, "%slocal port is zero!", prefix);
        return -1;
    }
    auto* hdr = reinterpret_cast<RdpMsgHdr*>(mRecvBuffer);
    mRecvLock.lock(-1);
    long result = 0;
    for (;;) {
        long n = mRecvSocket.read(mRecvBuffer, kRdpMaxDatagram);
        if (n == 0) {
            mRecvLock.unlock();
            mReport.report(kReportWarning, "%sNothing to read", prefix);
            return -3;
        }
        if (n < 0) {
            mRecvLock.unlock();
            mReport.report(kReportError, "%sRead error", prefix);
            return n;
        }
        sockaddr_in from{0, 0, 0};
        mRecvSocket.getDestinationInetAddr(&from);
        plat::InetText a;
        if (portOf(from) & 1) {
            mReport.report(kReportWarning,
                           "%sRDP Server: Client's (%s) send port (%d) is not even-numbered!",
                           prefix, addrText(from, a), portOf(from));
        }
        unsigned short token = n < kRdpHeaderSize ? 0 : getMsgToken(hdr);
        unsigned short seq = n < kRdpHeaderSize ? 0 : getSeqNbr(hdr);
        unsigned short answer = kRdpAck;
        bool reply = true;
        bool done = false;
        switch (token) {
            case kRdpSync:
                mLastRecvSeqNbr = 0;
                seq = 0;
                break;
            case kRdpAck:
            case kRdpNak:
                reply = false;
                break;
            case kRdpData: {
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
                        mReport.report(kReportError, "%sbuffer is too small!", prefix);
                        result = -2;
                    } else {
                        result = n - kRdpHeaderSize;
                    }
                } else if (seq != last) {
                    answer = kRdpNak;
                    seq = static_cast<unsigned short>(last + 1);
                }
                break;
            }
            case kRdpKeepAlive:
                break;
            case kRdpLatch:
                mLatched.store(true);
                std::printf("****** RDP_LATCH received by CRDPRequestConn from %s port:%d\n",
                            addrText(from, a), portOf(from));
                break;
            default:
                answer = kRdpNak;  // a short datagram (seq 0) or an unknown token
                break;
        }
        if (!reply) {
            continue;
        }
        RdpMsgHdr r;
        setMsgToken(&r, answer);
        setSeqNbr(&r, seq);
        std::memcpy(mRecvBuffer, r.bytes, kRdpHeaderSize);
        if (mRecvSocket.write(mRecvBuffer, kRdpHeaderSize) != kRdpHeaderSize) {
            mReport.report(kReportError, "%serror sending response!", prefix);
            mRecvLock.unlock();
            return -1;
        }
        if (done) {
            if (result > 0) {
                std::memcpy(buffer, mRecvBuffer + kRdpHeaderSize, static_cast<size_t>(result));
                mLastRecvSeqNbr = seq;
            }
            break;
        }
    }
    mRecvLock.unlock();
    return result;
}

// ---- sending ----------------------------------------------------------------

long CRDPRequestConn::readAnswer(RdpMsgHdr* answer, bool* foreign) {
    long n = mSendSocket.read(answer->bytes, kRdpHeaderSize);
    sockaddr_in from{0, 0, 0};
    mSendSocket.getDestinationInetAddr(&from);
    mSendSocket.setDestinationInetAddr(&mSendAddr);
    *foreign =
        n > 0 && (from.sin_addr != mSendAddr.sin_addr || from.sin_port != mSendAddr.sin_port);
    if (n < 0 && plat::socketLastError() == plat::kSockErrMsgSize) {
        return kRdpHeaderSize + 1;  // too big for an answer: a wrong answer, not a dead socket
    }
    return n;
}

long CRDPRequestConn::writeControl(unsigned short token, unsigned short sequenceNumber) {
    RdpMsgHdr h;
    setMsgToken(&h, token);
    setSeqNbr(&h, sequenceNumber);
    return mSendSocket.write(h.bytes, kRdpHeaderSize);
}

long CRDPRequestConn::write(unsigned char* data, long size) {
    if (!data) {
        mReport.report(kReportError, "CRDPRequestConn[%d]::write(): buffer address is zero!",
                       mInstanceID);
        return -4;
    }
    if (size > kMaxPacketSize) {
        mReport.report(kReportError, "CRDPRequestConn[%d]::write(): too much data!", mInstanceID);
        return -2;
    }
    mSendLock.lock(-1);
    if (mSendSeqNbr == 0) {
        if (rdpSync() != 0) {
            mSendLock.unlock();
            return -1;
        }
        mSendSeqNbr = 1;
    }
    plat::InetText a;
    long r = rdpSendTo(data, size);
    for (int round = 1; r < 0 && mLatched.load() && round < kRdpLatchedSendRounds; ++round) {
        r = rdpSendTo(data, size);
    }
    if (r < 0 && mLatched.exchange(false)) {
        mReport.report(kReportError,
                       "%d CRDPRequestConn[%d]::write(): Latched peer %s:%d did not answer %d "
                       "sends, latch released",
                       localPort(), mInstanceID, addrText(mSendAddr, a), portOf(mSendAddr),
                       kRdpLatchedSendRounds);
    }
    if (r < 0) {
        mSendSeqNbr = 0;
        mReport.report(kReportError, "%d CRDPRequestConn[%d]::write(): Error sending to %s:%d",
                       localPort(), mInstanceID, addrText(mSendAddr, a), portOf(mSendAddr));
    } else {
        mSendSeqNbr = nextSeq(mSendSeqNbr);
    }
    mSendLock.unlock();
    return r;
}

long CRDPRequestConn::rdpSendTo(unsigned char* data, long size) {
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%d CRDPRequestConn[%d]::rdpSendTo(): ", localPort(),
                  mInstanceID);
    if (!data) {
        mReport.report(kReportError, "%sbuffer address is zero!", prefix);
        return -4;
    }
    if (size < 0) {
        mReport.report(kReportError, "%ssize of data is negative!", prefix);
        return -2;
    }
    if (size > kRdpMaxPayload) {
        mReport.report(kReportError, "%stoo much data!", prefix);
        return -2;
    }
    auto* hdr = reinterpret_cast<RdpMsgHdr*>(mSendBuffer);
    setMsgToken(hdr, kRdpData);
    setSeqNbr(hdr, mSendSeqNbr);
    std::memcpy(mSendBuffer + kRdpHeaderSize, data, static_cast<size_t>(size));
    long total = size + kRdpHeaderSize;
    plat::InetText a;
    char const* peer = addrText(mSendAddr, a);
    int peerPort = portOf(mSendAddr);

    int attempts = mSendRetryCount;
    int holdoffCredits = 4 * mSendRetryCount;
    int strayCredits = 4 * mSendRetryCount;
    int localFailures = 0;
    bool resend = true;
    bool acked = false;
    long written = 0;
    while (attempts > 0) {
        if (resend) {
            long w = mSendSocket.write(mSendBuffer, total);
            if (w < 0) {
                mReport.report(kReportError, "%sError writing to %s:%d", prefix, peer, peerPort);
                return w;
            }
            if (w == total) {
                --attempts;
                written = w;
            } else {
                mReport.report(kReportError, "%s%s", prefix,
                               w == 0 ? "cannot write to port!" : "not all the data was written!");
                if (++localFailures >= mSendRetryCount) {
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
        long n = readAnswer(&ans, &foreign);
        if (n < 0) {
            mReport.report(kReportError, "%sError reading RDP acknowledge from %s:%d", prefix, peer,
                           peerPort);
            return -1;
        }
        if (n == 0) {
            mReport.report(kReportError, "%sTimeout from remote end (%s)", prefix, peer);
            resend = true;
            continue;
        }
        resend = false;
        bool stray = true;
        if (foreign) {
        } else if (n != kRdpHeaderSize) {
            mReport.report(kReportError, "%sReceived data is not the size of an Ack from %s:%d",
                           prefix, peer, peerPort);
        } else {
            unsigned short token = getMsgToken(&ans);
            unsigned short seq = getSeqNbr(&ans);
            if (token == kRdpAck && seq == mSendSeqNbr) {
                acked = true;
                break;
            }
            if (token == kRdpAck) {
                mReport.report(kReportError,
                               "%sAck sequence number is incorrect: Expected %d, Received %d from "
                               "%s:%d",
                               prefix, mSendSeqNbr.load(), seq, peer, peerPort);
            } else if (token == kRdpHoldoff) {
                if (seq == mSendSeqNbr) {
                    stray = false;
                    ++attempts;
                    if (--holdoffCredits <= 0) {
                        attempts = 0;
                        mReport.report(kReportWarning, "%sHoldoff count has reached zero for %s:%d",
                                       prefix, peer, peerPort);
                    }
                }
            } else if (token == kRdpNak) {
                stray = false;
                resend = true;
                if (seq == mSendSeqNbr) {
                    mReport.report(kReportWarning, "%sAn RDP Nak was received from %s:%d", prefix,
                                   peer, peerPort);
                } else {
                    mReport.report(kReportError,
                                   "%sNak sequence number is incorrect: Expected %d, Received %d "
                                   "from %s:%d",
                                   prefix, mSendSeqNbr.load(), seq, peer, peerPort);
                    if (seq != 0) {  // 0 is no sequence number: keep our own
                        mSendSeqNbr = seq;
                        setSeqNbr(hdr, seq);
                    }
                }
            } else {
                mReport.report(kReportError, "%sUnrecognized message from %s:%d", prefix, peer,
                               peerPort);
            }
        }
        if (stray && --strayCredits <= 0) {
            attempts = 0;
        }
    }
    if (!acked) {
        if (attempts <= 0) {
            mReport.report(kReportError, "%sThe retries have expired (%s)", prefix, peer);
        }
        return -1;
    }
    return written - kRdpHeaderSize;
}

int CRDPRequestConn::rdpSync() {
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%d CRDPRequestConn[%d]::rdpSync(): ", localPort(),
                  mInstanceID);
    sockaddr_in recvDest{0, 0, 0};
    mRecvSocket.getDestinationInetAddr(&recvDest);
    if (recvDest.sin_addr == 0) {
        mReport.report(kReportError, "%slocal IP address is zero!", prefix);
        return -1;
    }
    plat::InetText a;
    char const* peer = addrText(mSendAddr, a);
    int peerPort = portOf(mSendAddr);
    int attempts = mSendRetryCount;
    int strayCredits = 4 * mSendRetryCount;
    int localFailures = 0;
    bool resend = true;
    bool synced = false;
    while (attempts > 0) {
        if (resend) {
            long w = mSendSocket.write(const_cast<unsigned char*>(mSyncMsg.bytes), kRdpHeaderSize);
            if (w < 0) {
                mReport.report(kReportError, "%sError sending SYNC message to %s:%d", prefix, peer,
                               peerPort);
                break;
            }
            if (w == 0) {
                mReport.report(kReportError, "%scannot write to port!", prefix);
                if (++localFailures >= mSendRetryCount) {
                    attempts = 0;
                    break;
                }
                continue;
            }
            --attempts;
            if (w != kRdpHeaderSize) {
                mReport.report(kReportError, "%snot all the data was written!", prefix);
            }
        }
        RdpMsgHdr ans;
        bool foreign = false;
        long n = readAnswer(&ans, &foreign);
        if (n == 0) {
            mReport.report(kReportError, "%sTimeout reading Ack from %s:%d, %s", prefix, peer,
                           peerPort, attempts > 0 ? "retrying" : "retries exhausted!");
            resend = true;
            continue;
        }
        resend = false;
        if (foreign) {
        } else if (n != kRdpHeaderSize) {  // a failed read counts as a wrong answer
            mReport.report(kReportError, "%sReceived data is not the size of an Ack from %s:%d",
                           prefix, peer, peerPort);
        } else if (getMsgToken(&ans) == kRdpAck) {
            if (getSeqNbr(&ans) == 0) {
                synced = true;
                break;
            }
            mReport.report(kReportError,
                           "%sAck sequence number is incorrect: Expected 0, Received %d from %s:%d",
                           prefix, getSeqNbr(&ans), peer, peerPort);
        } else {
            mReport.report(kReportError, "%sUnrecognized message from %s:%d", prefix, peer,
                           peerPort);
        }
        if (--strayCredits <= 0) {
            attempts = 0;
        }
    }
    if (!synced && attempts <= 0) {
        mReport.report(kReportError, "%sThe retries have expired (%s)", prefix, peer);
    }
    return synced ? 0 : -1;
}

bool CRDPRequestConn::latchConnection() {
    char prefix[72];
    std::snprintf(prefix, sizeof prefix, "%d CRDPRequestConn[%d]::latchConnection(): ", localPort(),
                  mInstanceID);
    if (mSendAddr.sin_addr == 0) {
        mReport.report(kReportError, "%sremote IP address is zero!", prefix);
        return false;
    }
    mSendLock.lock(-1);
    int attempts = mSendRetryCount;
    int strayCredits = 4 * mSendRetryCount;
    int localFailures = 0;
    bool resend = true;
    bool latched = false;
    unsigned short seq = mSendSeqNbr;
    while (attempts > 0) {
        if (resend) {
            long w = writeControl(kRdpLatch, seq);
            if (w < 0) {
                mReport.report(kReportError,
                               "CRDPRequestConn[%d]::latchConnection(): Write failure",
                               mInstanceID);
                break;
            }
            if (w == kRdpHeaderSize) {
                --attempts;
            } else {
                mReport.report(kReportError, "%s%s", prefix,
                               w == 0 ? "cannot write to port!" : "not all the data was written!");
                if (++localFailures >= mSendRetryCount) {
                    break;
                }
                if (w == 0) {
                    continue;
                }
            }
        }
        RdpMsgHdr ans;
        bool foreign = false;
        long n = readAnswer(&ans, &foreign);
        if (n < 0) {
            mReport.report(kReportError, "%sRead error", prefix);
            break;
        }
        if (n == 0) {
            resend = true;
            continue;
        }
        resend = false;
        if (foreign) {
        } else if (n != kRdpHeaderSize) {
            mReport.report(kReportError, "%sShould have received an Ack", prefix);
        } else if (getMsgToken(&ans) == kRdpAck) {
            if (getSeqNbr(&ans) == seq) {
                latched = true;
                break;
            }
            mReport.report(kReportError, "%sAn incorrect sequence number was received", prefix);
        }
        if (--strayCredits <= 0) {
            break;
        }
    }
    mSendLock.unlock();
    return latched;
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
    std::lock_guard<std::mutex> g(mObjectListLock);
    if (!mpObjectList) {
        return;
    }
    for (CRDPRequestConn* c : *mpObjectList) {
        c->printInternalState(mode);
    }
}
