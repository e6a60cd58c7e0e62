#include "panellink/RDPConn.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/Time.h"
#include "runtime/menutree.h"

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

// The current universal time as m/d/y h:m:s.ms, unpadded.
void printTime() {
    plat::SystemTime t;
    plat::getSystemTime(&t);
    std::printf("%d/%d/%d %d:%d:%d.%d", t.month, t.day, t.year, t.hour, t.minute, t.second,
                t.milliseconds);
}

// Restarts the measurement of the interval since the last event.
void restartTimer(CDeltaTimeLoop& t) {
    t.stop();
    t.start();
}

// "Avg:<avg> of <count> Min:<min> @<pass> Max:<max> @<pass>"
std::string timerText(CDeltaTimeLoop& t) {
    std::string s = "Avg:";
    s += t.displayAvg();
    s += " of ";
    s += t.displayCount();
    s += " Min:";
    s += t.displayMin();
    s += " @";
    s += t.displayMinMaker();
    s += " Max:";
    s += t.displayMax();
    s += " @";
    s += t.displayMaxMaker();
    return s;
}

}  // namespace

// ---- CRDPConn -----------------------------------------------------------------

const RdpMsgHdr CRDPConn::mSyncMsg = {{0, kRdpSync, 0, 0}};
std::atomic<bool> CRDPConn::mReportStateOnDisconnect{false};
std::atomic<int> CRDPConn::mInstanceIDCount{0};
std::vector<CRDPConn*>* CRDPConn::mpObjectList = nullptr;
std::mutex CRDPConn::mObjectListLock;

void CRDPConn::setMsgToken(RdpMsgHdr* h, unsigned short token) {
    h->bytes[0] = static_cast<unsigned char>(token >> 8);
    h->bytes[1] = static_cast<unsigned char>(token);
}

unsigned short CRDPConn::getMsgToken(RdpMsgHdr const* h) {
    return static_cast<unsigned short>(h->bytes[0] << 8 | h->bytes[1]);
}

void CRDPConn::setSeqNbr(RdpMsgHdr* h, unsigned short n) {
    h->bytes[2] = static_cast<unsigned char>(n >> 8);
    h->bytes[3] = static_cast<unsigned char>(n);
}

unsigned short CRDPConn::getSeqNbr(RdpMsgHdr const* h) {
    return static_cast<unsigned short>(h->bytes[2] << 8 | h->bytes[3]);
}

CRDPConn::CRDPConn(bool serverRole)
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
      mReportLoss(true),
      mKeepAliveCount(0),
      mReport("CRDPConn"),
      mSendAddr{0, 0, 0},
      mReportTimeouts(true),
      mInstanceID(mInstanceIDCount.fetch_add(1)),
      mSuccesses(0),
      mRetries(0),
      mLastIgnored{0, 0, 0} {
    mReport.setGroup(mReport.getGroup(kCPLReportGroup));
    std::lock_guard<std::mutex> g(mObjectListLock);
    if (!mpObjectList) {
        mpObjectList = new std::vector<CRDPConn*>;
    }
    mpObjectList->push_back(this);
}

CRDPConn::~CRDPConn() {
    {
        std::lock_guard<std::mutex> g(mObjectListLock);
        auto& l = *mpObjectList;
        l.erase(std::remove(l.begin(), l.end(), this), l.end());
    }
    mRecvSocket.close();
    mSendSocket.close();
}

void CRDPConn::setRecvTimeout(long ms) {
    CBlockableCommsConn::setRecvTimeout(ms);
    mRecvSocket.setRecvTimeout(ms);
}

void CRDPConn::setSendTimeout(long ms) {
    CBlockableCommsConn::setSendTimeout(ms);
    mSendSocket.setRecvTimeout(ms);
}

void CRDPConn::clearRdpData() {
    mSendSeqNbr = 0;
    mLastRecvSeqNbr = 0;
}

void CRDPConn::clearStats() {
    mSuccesses.store(0);
    mRetries.store(0);
}

// ---- addressing -------------------------------------------------------------

int CRDPConn::setLocalPortNumber(unsigned short port) {
    if (port & 1) {
        mReport.report(kReportError,
                       "CRDPConn[%d]::setLocalPortNumber(): portNum (%d) is not even!", mInstanceID,
                       port);
        return -1;
    }
    CNetworkConn::setLocalPortNumber(port);
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "CRDPConn[%d]::setLocalPortNumber(): ", mInstanceID);
    unsigned short odd = static_cast<unsigned short>(port + 1);
    CUDPConn& even = mServiceRole ? mRecvSocket : mSendSocket;
    CUDPConn& other = mServiceRole ? mSendSocket : mRecvSocket;
    if (even.setLocalPortNumber(port) != 0) {
        mReport.report(kReportError, "%s%s", prefix,
                       mServiceRole ? "cannot set receive port number for server!"
                                    : "cannot set send port number for client!");
        return -1;
    }
    if (other.setLocalPortNumber(odd) != 0) {
        mReport.report(kReportError, "%s%s", prefix,
                       mServiceRole ? "cannot set send port number for server!"
                                    : "cannot set receive port number for client!");
        return -1;
    }
    return 0;
}

int CRDPConn::setLocalInetAddr(char const* host, unsigned short port) {
    char const* p = "CRDPConn[%d]::setLocalInetAddr(char *, UInt16): ";
    char prefix[96];
    std::snprintf(prefix, sizeof prefix, p, mInstanceID);
    if (!host) {
        mReport.report(kReportError, "%shostname address is zero!", prefix);
        return -1;
    }
    if (port & 1) {
        mReport.report(kReportError, "%sport number (%d) is not even!", prefix, port);
        return -1;
    }
    if (CNetworkConn::setLocalInetAddr(host, port) != 0) {
        return -1;
    }
    unsigned short odd = static_cast<unsigned short>(port + 1);
    CUDPConn& even = mServiceRole ? mRecvSocket : mSendSocket;
    CUDPConn& other = mServiceRole ? mSendSocket : mRecvSocket;
    if (even.setLocalInetAddr(host, port) != 0) {
        mReport.report(kReportError, "%s%s", prefix,
                       mServiceRole ? "cannot set the receive address for server!"
                                    : "cannot set the send address for client!");
        return -1;
    }
    if (other.setLocalInetAddr(host, odd) != 0) {
        mReport.report(kReportError, "%s%s", prefix,
                       mServiceRole ? "cannot set the send address for server!"
                                    : "cannot set the receive address for client!");
        return -1;
    }
    return 0;
}

int CRDPConn::setLocalInetAddr(sockaddr_in* address) {
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "CRDPConn[%d]::setLocalInetAddr(): ", mInstanceID);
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
    sockaddr_in odd = *address;
    setSinPort(&odd, static_cast<unsigned short>(port + 1));
    CUDPConn& even = mServiceRole ? mRecvSocket : mSendSocket;
    CUDPConn& other = mServiceRole ? mSendSocket : mRecvSocket;
    if (even.setLocalInetAddr(address) != 0) {
        mReport.report(kReportError, "%s%s", prefix,
                       mServiceRole ? "cannot set the receive address for server!"
                                    : "cannot set the send address for client!");
        return -1;
    }
    if (other.setLocalInetAddr(&odd) != 0) {
        mReport.report(kReportError, "%s%s", prefix,
                       mServiceRole ? "cannot set the send address for server!"
                                    : "cannot set the receive address for client!");
        return -1;
    }
    return 0;
}

int CRDPConn::setDestinationInetAddr(char const* host, unsigned short port) {
    char prefix[96];
    std::snprintf(prefix, sizeof prefix,
                  "CRDPConn[%d]::setDestinationInetAddr(char *, UInt16): ", mInstanceID);
    if (!host) {
        mReport.report(kReportError, "%spHostname is zero!", prefix);
        return -1;
    }
    if (port & 1) {
        mReport.report(kReportError, "%sportNum (%d) is not even!", prefix, port);
        return -1;
    }
    if (CNetworkConn::setDestinationInetAddr(host, port) != 0) {
        mReport.report(kReportError, "%scannot set the destination address!", prefix);
        return -1;
    }
    sockaddr_in whole = mDestination;
    return setDestinationInetAddr(&whole);
}

int CRDPConn::setDestinationInetAddr(sockaddr_in* address) {
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "CRDPConn[%d]::setDestinationInetAddr(): ", mInstanceID);
    if (!address) {
        mReport.report(kReportError, "%ssocket address is zero!", prefix);
        return -1;
    }
    sockaddr_in even = *address;
    if (CNetworkConn::setDestinationInetAddr(&even) != 0) {
        mReport.report(kReportError, "%scannot set the destination address!", prefix);
        return -1;
    }
    sockaddr_in odd = even;
    setSinPort(&odd, static_cast<unsigned short>(getSinPort(&even) + 1));
    int result = 0;
    if (mServiceRole) {
        if (mRecvSocket.setDestinationInetAddr(&even) != 0) {
            mReport.report(kReportError, "%scannot set the receive address for server!", prefix);
            result = -1;
        } else if (mSendSocket.setDestinationInetAddr(&odd) != 0) {
            mReport.report(kReportError, "%scannot set the send address for server!", prefix);
            result = -1;
        } else {
            mSendAddr = odd;
        }
    } else {
        if (mSendSocket.setDestinationInetAddr(&even) != 0) {
            mReport.report(kReportError, "%scannot set the send address for client!", prefix);
            result = -1;
        } else if (mRecvSocket.setDestinationInetAddr(&odd) != 0) {
            mReport.report(kReportError, "%scannot set the receive address for client!", prefix);
            result = -1;
        } else {
            mSendAddr = even;
        }
    }
    clearRdpData();
    // A latch belongs to one peer: a new destination starts unlatched.
    mLatched.store(false);
    return result;
}

int CRDPConn::getLocalInetAddr(sockaddr_in* out) const {
    if (!out) {
        mReport.report(kReportError, "CRDPConn[%d]::getLocalInetAddr(): socket address is zero!",
                       mInstanceID);
        return -1;
    }
    return (mServiceRole ? mRecvSocket : mSendSocket).getLocalInetAddr(out);
}

int CRDPConn::getDestinationInetAddr(sockaddr_in* out) const {
    if (!out) {
        mReport.report(kReportError,
                       "CRDPConn[%d]::getDestinationInetAddr(): socket address is zero!",
                       mInstanceID);
        return -1;
    }
    return (mServiceRole ? mRecvSocket : mSendSocket).getDestinationInetAddr(out);
}

// ---- open and close ---------------------------------------------------------

int CRDPConn::open() {
    // A pooled connection serves a new peer: no latch carries over.
    mLatched.store(false);
    int r = mSendSocket.open();
    if (r != 0) {
        mReport.report(kReportError, "CRDPConn[%d]::open(): cannot open the send port!",
                       mInstanceID);
        return r;
    }
    if (mServiceRole) {
        mKeepAliveCount.store(kAliveCheckCountReset);
        std::lock_guard<std::mutex> g(mTimerLock);
        mKeepAliveTimer.begin();
        mKeepAliveTimer.start();
        mSendTimer.begin();
        mSendTimer.start();
    }
    r = mRecvSocket.open();
    if (r != 0) {
        mReport.report(kReportError, "CRDPConn[%d]::open(): cannot open the receive port!",
                       mInstanceID);
        clearRdpData();
        if (mRecvSocket.close() != 0) {
            mReport.report(kReportError, "CRDPConn[%d]::open(): cannot close the receive port!",
                           mInstanceID);
        }
        mSendSocket.close();  // nothing half-open is left behind
        return r;
    }
    mReportLoss.store(true);
    if (mServiceRole && mReportStateOnDisconnect.load()) {
        printTime();
        std::printf(" RDP Conn opened\n");
        printInternalState('s');
    }
    return 0;
}

int CRDPConn::close() {
    if (mServiceRole) {
        {
            std::lock_guard<std::mutex> g(mTimerLock);
            mKeepAliveTimer.stop();
        }
        if (mReportStateOnDisconnect.load()) {
            printTime();
            std::printf(" RDP Conn closed\n");
            printInternalState('s');
        }
    }
    clearRdpData();
    int s = mSendSocket.close();
    if (s != 0) {
        mReport.report(kReportError, "CRDPConn[%d]::close(): cannot close the send port!",
                       mInstanceID);
    }
    int r = mRecvSocket.close();
    if (r != 0) {
        mReport.report(kReportError, "CRDPConn[%d]::close(): cannot close the receive port!",
                       mInstanceID);
        return r;
    }
    return s;
}

int CRDPConn::resetTransport() {
    clearRdpData();
    int r = mRecvSocket.resetTransport();
    if (r != 0) {
        return r;
    }
    return mSendSocket.resetTransport();
}

// ---- receiving --------------------------------------------------------------

bool CRDPConn::isRepeat(unsigned short seq) const {
    unsigned short last = mLastRecvSeqNbr;
    if (seq == last) {
        return true;
    }
    // Stop-and-wait never has two DATA out, so a number just behind the last
    // delivered one is a late copy of an old datagram, not new data.
    unsigned short behind = static_cast<unsigned short>(last - seq);
    return last != 0 && seq != 0 && behind <= kRdpStaleWindow;
}

bool CRDPConn::isFromPeer(sockaddr_in const& from) const {
    return from.sin_addr == mDestination.sin_addr && from.sin_port == mDestination.sin_port;
}

void CRDPConn::retargetTo(sockaddr_in const& from) {
    plat::InetText a;
    mReport.report(kReportInformation, "CRDPConn[%d]::read(): peer %s moved from port %d to %d",
                   mInstanceID, addrText(from, a), portOf(mDestination), portOf(from));
    sockaddr_in copy = from;
    setDestinationInetAddr(&copy);
}

void CRDPConn::reportIgnored(sockaddr_in const& from) {
    if (from.sin_addr == mLastIgnored.sin_addr && from.sin_port == mLastIgnored.sin_port) {
        return;  // once per stranger, not per datagram
    }
    mLastIgnored = from;
    plat::InetText a, b;
    mReport.report(kReportWarning,
                   "CRDPConn[%d]::read(): Datagram from %s:%d ignored: the peer is %s:%d",
                   mInstanceID, addrText(from, a), portOf(from), addrText(mDestination, b),
                   portOf(mDestination));
}

long CRDPConn::read(unsigned char* buffer, long size, long* sequenceNumber) {
    if (!buffer) {
        mReport.report(kReportError, "CRDPConn[%d]::read(): buffer address is zero!", mInstanceID);
        return -4;
    }
    if (mLocal.sin_port == 0) {
        mReport.report(kReportError, "CRDPConn[%d]::read(): local port is zero!", mInstanceID);
        return -1;
    }
    auto* hdr = reinterpret_cast<RdpMsgHdr*>(mRecvBuffer);
    long result = 0;
    bool dataHandled = false;
    mRecvLock.lock(-1);
    for (;;) {
        long n = mRecvSocket.read(mRecvBuffer, kRdpMaxDatagram);
        if (n <= 0) {
            result = n;
            break;
        }
        sockaddr_in from{0, 0, 0};
        mRecvSocket.getDestinationInetAddr(&from);
        if (mServiceRole) {
            if (!isFromPeer(from)) {
                // Only the peer's own host may move the connection.
                if (mDestination.sin_addr == 0 || from.sin_addr != mDestination.sin_addr) {
                    reportIgnored(from);
                    continue;
                }
                retargetTo(from);
            }
            mKeepAliveCount.store(kAliveCheckCountReset);
            {
                std::lock_guard<std::mutex> g(mTimerLock);
                restartTimer(mKeepAliveTimer);
            }
            if (portOf(from) & 1) {
                plat::InetText a;
                mReport.report(kReportWarning,
                               "CRDPConn[%d]::read(): Client's (%s) send port (%d) is not "
                               "even-numbered!",
                               mInstanceID, addrText(from, a), portOf(from));
            }
        } else {
            if (from.sin_addr != mDestination.sin_addr ||
                portOf(from) != ((portOf(mDestination) + 1) & 0xFFFF)) {
                if (n >= kRdpHeaderSize && getMsgToken(hdr) == kRdpData &&
                    from.sin_port == mDestination.sin_port) {
                    mReport.report(kReportWarning,
                                   "WARNING: CRDPConn[%d]::read(): Received data from port %d, "
                                   "listening for port %d",
                                   mInstanceID, portOf(from), portOf(mDestination));
                }
                continue;
            }
        }
        unsigned short token = 0;
        unsigned short seq = 0;
        if (n < kRdpHeaderSize) {
            // Too short to hold a header: nothing of it is trusted.
            mReport.report(kReportError, "CRDPConn[%d]::read(): Incomplete RDP message header",
                           mInstanceID);
        } else {
            token = getMsgToken(hdr);
            seq = getSeqNbr(hdr);
        }
        if (sequenceNumber) {
            *sequenceNumber = seq;
        }
        bool reply = true;
        bool isData = false;
        unsigned short answer = kRdpAck;
        switch (n < kRdpHeaderSize ? 0 : token) {
            case kRdpSync:
                mLastRecvSeqNbr = 0;
                seq = 0;
                break;
            case kRdpAck:
            case kRdpNak:
                reply = false;
                break;
            case kRdpData:
                isData = true;
                if (mRecvHoldoff.load()) {
                    answer = kRdpHoldoff;
                    result = 0;
                } else if (isRepeat(seq)) {
                    result = -5;
                } else if (n - kRdpHeaderSize > size) {
                    // Refused, so the sender knows it was not taken.
                    answer = kRdpNak;
                    mReport.report(kReportError, "CRDPConn[%d]::read(): buffer is too small!",
                                   mInstanceID);
                    result = -2;
                } else {
                    result = n - kRdpHeaderSize;
                }
                break;
            case kRdpKeepAlive:
                break;
            case kRdpLatch: {
                mLatched.store(true);
                plat::InetText a;
                std::printf("****** RDP_LATCH received by CRDPConn from %s port:%d\n",
                            addrText(from, a), portOf(from));
                break;
            }
            default:
                answer = kRdpNak;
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
            mReport.report(kReportError, "CRDPConn[%d]::read(): error sending response!",
                           mInstanceID);
            mRecvLock.unlock();
            return -1;
        }
        {
            std::lock_guard<std::mutex> g(mTimerLock);
            restartTimer(mSendTimer);
        }
        if (isData) {
            dataHandled = true;
            if (result > 0) {
                std::memcpy(buffer, mRecvBuffer + kRdpHeaderSize, static_cast<size_t>(result));
                mLastRecvSeqNbr = seq;
            }
            break;
        }
    }
    mRecvLock.unlock();
    if (!dataHandled && result <= 0) {
        if (!isConnected()) {
            if (mReportLoss.exchange(false)) {
                mReport.report(kReportWarning, "CRDPConn[%d]::read(): device not connected!",
                               mInstanceID);
            }
            return -3;
        }
        mReportLoss.store(true);
    }
    return result;
}

// ---- sending ----------------------------------------------------------------

long CRDPConn::readAnswer(RdpMsgHdr* answer, bool* foreign) {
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

long CRDPConn::writeControl(unsigned short token, unsigned short sequenceNumber) {
    RdpMsgHdr h;
    setMsgToken(&h, token);
    setSeqNbr(&h, sequenceNumber);
    return mSendSocket.write(h.bytes, kRdpHeaderSize);
}

long CRDPConn::write(unsigned char* data, long size) {
    if (!data) {
        mReport.report(kReportError, "CRDPConn[%d]::write(): buffer address is zero!", mInstanceID);
        return -4;
    }
    if (size > kMaxPacketSize) {
        mReport.report(kReportError, "CRDPConn[%d]::write(): too much data!", mInstanceID);
        return -2;
    }
    if (mDestination.sin_port == 0) {
        mReport.report(kReportError, "CRDPConn[%d]::write(): remote port is zero!", mInstanceID);
        return -1;
    }
    if (mDestination.sin_addr == 0) {
        mReport.report(kReportError, "CRDPConn[%d]::write(): remote address is zero!", mInstanceID);
        return -1;
    }
    mSendLock.lock(-1);
    plat::InetText a;
    if (mSendSeqNbr == 0) {
        if (rdpSync() != 0) {
            mSendLock.unlock();
            mReport.report(kReportError, "CRDPConn[%d]::write(): Unable to deliver SYNC to %s:%d",
                           mInstanceID, addrText(mSendAddr, a), portOf(mDestination));
            return -1;
        }
        mSendSeqNbr = 1;
    }
    long r = rdpSendTo(data, size);
    // A latched peer is waited for, but not for ever: a vanished one is let go.
    for (int round = 1; r < 0 && mLatched.load() && round < kRdpLatchedSendRounds; ++round) {
        r = rdpSendTo(data, size);
    }
    if (r < 0 && mLatched.exchange(false)) {
        mReport.report(kReportError,
                       "CRDPConn[%d]::write(): Latched peer %s:%d did not answer %d sends, latch "
                       "released",
                       mInstanceID, addrText(mSendAddr, a), portOf(mSendAddr),
                       kRdpLatchedSendRounds);
    }
    if (r < 0) {
        mSendSeqNbr = 0;
        mReport.report(kReportError, "CRDPConn[%d]::write(): Error sending to %s:%d", mInstanceID,
                       addrText(mDestination, a), portOf(mDestination));
    } else {
        mSendSeqNbr.store(nextSeq(mSendSeqNbr.load()));
    }
    mSendLock.unlock();
    return r;
}

long CRDPConn::rdpSendTo(unsigned char* data, long size) {
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%d CRDPConn[%d]::rdpSendTo(): ", localPort(),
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

    int attempts = mSendRetryCount;
    int holdoffCredits = 4 * mSendRetryCount;
    // Answers that move nothing forward, and local write failures, are
    // bounded too, so a send always ends.
    int strayCredits = 4 * mSendRetryCount;
    int localFailures = 0;
    bool resend = true;
    bool acked = false;
    long written = 0;
    plat::InetText a;
    char const* peer = addrText(mSendAddr, a);
    int peerPort = portOf(mSendAddr);
    while (attempts > 0) {
        if (resend) {
            long w = mSendSocket.write(mSendBuffer, total);
            if (w == total) {
                --attempts;
                written = w;
                std::lock_guard<std::mutex> g(mTimerLock);
                restartTimer(mSendTimer);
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
            break;
        }
        if (n == 0) {
            resend = true;
            if (attempts < mSendRetryCount - 1) {
                mReport.report(kReportError, "%sTimeout reading Ack #%d from %s:%d, %s", prefix,
                               mSendSeqNbr.load(), peer, peerPort,
                               attempts > 0 ? "retrying" : "retries exhausted!");
            }
            continue;
        }
        resend = false;
        bool stray = true;
        if (foreign) {
            // not from the peer: no answer at all
        } else if (n != kRdpHeaderSize) {
            mReport.report(kReportError, "%sReceived data is not the size of an Ack from %s:%d",
                           prefix, peer, peerPort);
        } else {
            unsigned short token = getMsgToken(&ans);
            unsigned short seq = getSeqNbr(&ans);
            switch (token) {
                case kRdpAck:
                    if (seq == mSendSeqNbr) {
                        if (mServiceRole) {
                            mKeepAliveCount.store(kAliveCheckCountReset);
                            std::lock_guard<std::mutex> g(mTimerLock);
                            restartTimer(mKeepAliveTimer);
                        }
                        acked = true;
                    } else {
                        mReport.report(kReportWarning,
                                       "%sAck sequence number is incorrect: Expected %d, Received "
                                       "%d from %s:%d",
                                       prefix, mSendSeqNbr.load(), seq, peer, peerPort);
                    }
                    break;
                case kRdpHoldoff:
                    if (seq == mSendSeqNbr) {
                        stray = false;
                        ++attempts;
                        if (--holdoffCredits <= 0) {
                            attempts = 0;
                            mReport.report(kReportWarning,
                                           "%sHoldoff count has reached zero for %s:%d", prefix,
                                           peer, peerPort);
                        }
                    } else {
                        mReport.report(kReportError,
                                       "%sHoldoff sequence number is incorrect: Expected %d, "
                                       "Received %d from %s:%d",
                                       prefix, mSendSeqNbr.load(), seq, peer, peerPort);
                    }
                    break;
                case kRdpNak:
                    stray = false;
                    resend = true;
                    if (seq == mSendSeqNbr) {
                        mReport.report(kReportWarning, "%sAn RDP Nak was received from %s:%d",
                                       prefix, peer, peerPort);
                    } else {
                        mReport.report(kReportError,
                                       "%sNak sequence number is incorrect: Expected %d, Received "
                                       "%d from %s:%d",
                                       prefix, mSendSeqNbr.load(), seq, peer, peerPort);
                        // 0 is no sequence number (it marks "not synchronised"): the
                        // DATA keeps its own, or a receiver would take it as a repeat.
                        if (seq != 0) {
                            mSendSeqNbr = seq;
                            setSeqNbr(hdr, seq);
                        }
                    }
                    break;
                default:
                    mReport.report(kReportError, "%sUnrecognized message from %s:%d", prefix, peer,
                                   peerPort);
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
    if (!acked) {
        return -1;
    }
    int resends = std::max(0, mSendRetryCount - 1 - attempts);
    if (resends == 0) {
        mSuccesses.fetch_add(1);
    } else {
        mRetries.fetch_add(resends);
    }
    return written - kRdpHeaderSize;
}

int CRDPConn::rdpSync() {
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%d CRDPConn[%d]::rdpSync(): ", localPort(), mInstanceID);
    plat::InetText a;
    char const* peer = addrText(mSendAddr, a);
    int peerPort = portOf(mSendAddr);
    if (mSendAddr.sin_addr == 0) {
        mReport.report(kReportError, "%slocal IP address is zero!", prefix);
        return -1;
    }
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
            {
                std::lock_guard<std::mutex> g(mTimerLock);
                restartTimer(mSendTimer);
            }
            if (w != kRdpHeaderSize) {
                mReport.report(kReportError, "%snot all the data was written!", prefix);
            }
        }
        RdpMsgHdr ans;
        bool foreign = false;
        long n = readAnswer(&ans, &foreign);
        if (n < 0) {
            mReport.report(kReportError, "%sError reading the RDP Ack from %s:%d", prefix, peer,
                           peerPort);
            break;
        }
        if (n == 0) {
            resend = true;
            if (attempts < mSendRetryCount - 1) {
                mReport.report(kReportError, "%sTimeout reading Ack from %s:%d, %s", prefix, peer,
                               peerPort, attempts > 0 ? "retrying" : "retries exhausted!");
            }
            continue;
        }
        resend = false;
        if (foreign) {
        } else if (n != kRdpHeaderSize) {
            mReport.report(kReportError, "%sReceived data is not the size of an Ack from %s:%d",
                           prefix, peer, peerPort);
        } else if (getMsgToken(&ans) == kRdpAck) {
            {
                std::lock_guard<std::mutex> g(mTimerLock);
                restartTimer(mKeepAliveTimer);
            }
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

bool CRDPConn::isConnected() {
    if (mLatched.load()) {
        return true;
    }
    if (mDestination.sin_addr == 0) {
        return false;
    }
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%d CRDPConn[%d]::isConnected(): ", localPort(),
                  mInstanceID);
    plat::InetText a;
    if (mServiceRole) {
        int count = mKeepAliveCount.load();
        if (count > 0) {
            count = mKeepAliveCount.fetch_sub(1) - 1;
            if (count == 0) {
                mReport.report(kReportWarning, "%sKeep-alive check expired (%s:%d)", prefix,
                               addrText(mDestination, a), portOf(mDestination));
            }
        }
        return count > 0;
    }
    char const* peer = addrText(mSendAddr, a);
    int peerPort = portOf(mSendAddr);
    mSendLock.lock(-1);
    int attempts = mSendRetryCount;
    int strayCredits = 4 * mSendRetryCount;
    int localFailures = 0;
    bool resend = true;
    bool connected = false;
    unsigned short seq = mSendSeqNbr;
    while (attempts > 0) {
        if (resend) {
            long w = writeControl(kRdpKeepAlive, seq);
            if (w < 0) {
                mReport.report(kReportError, "%sWrite failed on %s:%d", prefix, peer, peerPort);
                break;
            }
            if (w == kRdpHeaderSize) {
                --attempts;
                std::lock_guard<std::mutex> g(mTimerLock);
                restartTimer(mSendTimer);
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
            mReport.report(kReportError, "%sError while reading Ack from %s:%d", prefix, peer,
                           peerPort);
            break;
        }
        if (n == 0) {
            if (mRecvSocket.isReadReady()) {
                mReport.report(kReportInformation, "%sDetected new read data from %s:%d", prefix,
                               peer, peerPort);
                connected = true;
                break;
            }
            if (mReportTimeouts && attempts < mSendRetryCount - 1) {
                mReport.report(kReportError, "%sTimeout reading Ack from %s:%d, %s", prefix, peer,
                               peerPort, attempts > 0 ? "retrying" : "retries exhausted!!");
            }
            resend = true;
            continue;
        }
        resend = false;
        if (foreign) {
        } else if (n != kRdpHeaderSize) {
            mReport.report(kReportError, "%sReceived data is not the size of an Ack from %s:%d",
                           prefix, peer, peerPort);
        } else if (getMsgToken(&ans) == kRdpAck) {
            {
                std::lock_guard<std::mutex> g(mTimerLock);
                restartTimer(mKeepAliveTimer);
            }
            if (getSeqNbr(&ans) == seq) {
                connected = true;
                break;
            }
            mReport.report(kReportError, "%sThe Ack sequence number is incorrect from %s:%d",
                           prefix, peer, peerPort);
        } else {
            mReport.report(kReportError, "%sUnexpected message from %s:%d", prefix, peer, peerPort);
        }
        if (--strayCredits <= 0) {
            attempts = 0;
        }
    }
    mReportTimeouts = attempts > 0;
    mSendLock.unlock();
    return connected;
}

bool CRDPConn::latchConnection() {
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%d CRDPConn[%d]::latchConnection(): ", localPort(),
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
                mReport.report(kReportError, "%sWrite failure", prefix);
                break;
            }
            if (w == kRdpHeaderSize) {
                --attempts;
                std::lock_guard<std::mutex> g(mTimerLock);
                restartTimer(mSendTimer);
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
            mReport.report(kReportError, "%sRead failure", prefix);
            break;
        }
        if (n == 0) {
            resend = true;
            continue;
        }
        resend = false;
        if (foreign) {
        } else if (n != kRdpHeaderSize) {
            mReport.report(kReportError, "%sIncorrect Ack size received.", prefix);
        } else if (getMsgToken(&ans) == kRdpAck) {
            {
                std::lock_guard<std::mutex> g(mTimerLock);
                restartTimer(mKeepAliveTimer);
            }
            if (getSeqNbr(&ans) == seq) {
                latched = true;
                break;
            }
            mReport.report(kReportError, "%sIncorrect sequence number", prefix);
        }
        if (--strayCredits <= 0) {
            break;
        }
    }
    mSendLock.unlock();
    return latched;
}

// ---- state print and console menu -------------------------------------------

void CRDPConn::formatInternalStateReport(std::string& text, char mode) {
    char line[256];
    plat::InetText l, r, s;
    sockaddr_in local{0, 0, 0}, remote{0, 0, 0};
    getLocalInetAddr(&local);
    getDestinationInetAddr(&remote);
    std::snprintf(line, sizeof line, "-CRDPConn[%d] %slatched.\n", mInstanceID,
                  mLatched.load() ? "" : " not ");
    text += line;
    std::snprintf(line, sizeof line, "--LocIPAdrs= %s RemotIPAdrs= %s SendIPAdrs= %s\n",
                  addrText(local, l), addrText(remote, r), addrText(mSendAddr, s));
    text += line;
    if (mode == 'v') {
        std::lock_guard<std::mutex> g(mTimerLock);
        text += "---Send Timer: " + timerText(mSendTimer) + "\n";
        mSendTimer.begin();
        mSendTimer.start();
        std::snprintf(line, sizeof line, "--Send retry count = %d Holdoffs Send:%s. Rec: %s.\n",
                      mSendRetryCount, mSendHoldoff ? "on" : "off",
                      mRecvHoldoff.load() ? "on" : "off");
        text += line;
        std::snprintf(line, sizeof line, "--Keep-alive check count = %d/%d\n",
                      mKeepAliveCount.load(), kAliveCheckCountReset);
        text += line;
        text += "---Keep Alive Timer: " + timerText(mKeepAliveTimer) + "\n";
        mKeepAliveTimer.begin();
        mKeepAliveTimer.start();
        text += "\n";
    }
}

void CRDPConn::printInternalState(char mode) {
    std::string text;
    formatInternalStateReport(text, mode);
    std::fputs(text.c_str(), stdout);
}

void CRDPConn::printInternalStateAll(char mode) {
    std::lock_guard<std::mutex> g(mObjectListLock);
    if (!mpObjectList) {
        return;
    }
    for (CRDPConn* c : *mpObjectList) {
        switch (mode) {
            case 'a':
                c->printInternalState('s');
                break;
            case 'A':
                c->printInternalState('v');
                break;
            case 'v':
            case 'V':
                if (c->isConnected()) {
                    c->printInternalState('v');
                }
                break;
            default:
                if (c->isConnected()) {
                    c->printInternalState('s');
                }
                break;
        }
    }
}

void CRDPConn::showRDPConn(char const* text, int length) {
    char mode = (text && length > 0) ? text[0] : '\0';
    if (mode == '?') {
        std::printf("? - help\n");
        std::printf("a - All RDP Connections\n");
        std::printf("A - All RDP Connections && verbose\n");
        std::printf("v - Actively running connections only && verbose\n");
        std::printf("default - Actively running connections only");
        return;
    }
    printInternalStateAll(mode);
}

void CRDPConn::toggleReportState() {
    mReportStateOnDisconnect.store(!mReportStateOnDisconnect.load());
}

bool CRDPConn::featureTests(CMenuCallbacks& menu) {
    for (;;) {
        menu.writeString("\nRDP Connection Tests Auto Report upon Dis/Con: ");
        menu.writeString(mReportStateOnDisconnect.load() ? "On\n" : "Off\n");
        menu.writeString(" [1] Dump State Info     [2] Toogle Auto Report\n ");
        menu.writeString(" [x] Exit\n");
        char answer[6] = {0};
        char prompt[] = "Select Test";
        if (!menu.getString(prompt, answer, 5)) {
            return true;
        }
        answer[5] = '\0';
        switch (answer[0]) {
            case '1':
                showRDPConn(answer + 1, static_cast<int>(std::strlen(answer + 1)));
                break;
            case '2':
                toggleReportState();
                break;
            case 'x':
            case 'X':
                return true;
            default:
                break;
        }
    }
}
