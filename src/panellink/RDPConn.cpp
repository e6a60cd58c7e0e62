/*
 * Carries messages between a server and a client over two UDP sockets in a stop-and-wait exchange,
 * where each DATA datagram taken in from the peer is answered with an Ack, a Nak or a hold-off.
 * The client sends to the even destination port and listens to the odd one above it; the server
 * does the reverse. write() holds mSendLock, starts an unnumbered conversation with a SYNC and
 * then sends its data; read() holds mRecvLock and answers control messages until DATA arrives or
 * the socket gives nothing. open() and close() advance mSession, which ends writes begun before
 * them.
 */
#include "panellink/RDPConn.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "panellink/RdpCommon.h"
#include "panellink/TestMenu.h"
#include "platform/Time.h"
#include "runtime/menutree.h"

namespace {

using rdp::addrText;
using rdp::nextSeq;
using rdp::portOf;

// The current universal time as m/d/y h:m:s.ms, unpadded.
void printTime() {
    plat::SystemTime t;
    plat::getSystemTime(&t);
    std::printf("%d/%d/%d %d:%d:%d.%d", t.month, t.day, t.year, t.hour, t.minute, t.second,
                t.milliseconds);
}

// Restarts the measurement of the interval since the last event.
void restartTimer(CDeltaTimeLoop& t) {
    // Callers hold mTimerLock, because the reading and the sending side restart the same timers.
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

std::atomic<bool> CRDPConn::mReportStateOnDisconnect{false};
std::atomic<int> CRDPConn::mInstanceIDCount{0};
// Guarded by mObjectListLock: the constructor enters each connection, the destructor takes it out,
// and printInternalStateAll() walks the list.
std::vector<CRDPConn*>* CRDPConn::mpObjectList = nullptr;
std::mutex CRDPConn::mObjectListLock;

// A keep-alive count of 0 means a server does not count as connected until open() or a datagram
// from its peer fills the count. The zero mLastIgnored matches no real sender, so the first
// stranger is reported.
CRDPConn::CRDPConn(bool serverRole)
    : CRdpEndpoint(serverRole, "CRDPConn", mInstanceIDCount.fetch_add(1), false, true),
      mReportLoss(true),
      mKeepAliveCount(0),
      mReportTimeouts(true),
      mSuccesses(0),
      mRetries(0),
      mLastIgnored{0, 0, 0} {
    // Enlisted last, with the members set, since a state print from another thread can reach the
    // object from here on.
    rdp::enlist(mpObjectList, mObjectListLock, this);
}

CRDPConn::~CRDPConn() {
    rdp::delist(mpObjectList, mObjectListLock, this);
}

void CRDPConn::clearStats() {
    mSuccesses.store(0);
    mRetries.store(0);
}

// ---- addressing -------------------------------------------------------------

rdp::PortPair CRDPConn::portPair(bool address) {
    // The server receives on the even port, the client sends from it.
    if (mServiceRole) {
        // The socket for the even port comes first, then the one for the odd port, with their
        // failure texts in the same order.
        return {mRecvSocket, mSendSocket,
                address ? "cannot set the receive address for server!"
                        : "cannot set receive port number for server!",
                address ? "cannot set the send address for server!"
                        : "cannot set send port number for server!"};
    }
    return {mSendSocket, mRecvSocket,
            address ? "cannot set the send address for client!"
                    : "cannot set send port number for client!",
            address ? "cannot set the receive address for client!"
                    : "cannot set receive port number for client!"};
}

int CRDPConn::setDestinationInetAddr(char const* host, unsigned short port) {
    char prefix[96];
    std::snprintf(prefix, sizeof prefix,
                  "CRDPConn[%d]::setDestinationInetAddr(char *, UInt16): ", mInstanceID);
    if (rdp::checkDestination(mReport, prefix, host, port) != 0) {
        return kRdpFailed;
    }
    // The base class converts the text and stores the address; the overload called below then
    // passes the result on to the two sockets.
    if (CNetworkConn::setDestinationInetAddr(host, port) != 0) {
        mReport.report(kReportError, "%scannot set the destination address!", prefix);
        return kRdpFailed;
    }
    sockaddr_in whole = mDestination;
    return setDestinationInetAddr(&whole);
}

// Derives both sockets' targets from the one even-numbered address. With port 4000, a server
// receives from 4000 and sends to 4001, while a client sends to 4000 and receives from 4001.
// mSendAddr, the address that sends and reports use, changes only when both sockets have accepted
// theirs.
int CRDPConn::setDestinationInetAddr(sockaddr_in* address) {
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "CRDPConn[%d]::setDestinationInetAddr(): ", mInstanceID);
    if (!address) {
        mReport.report(kReportError, "%ssocket address is zero!", prefix);
        return kRdpFailed;
    }
    sockaddr_in even = *address;
    if (CNetworkConn::setDestinationInetAddr(&even) != 0) {
        mReport.report(kReportError, "%scannot set the destination address!", prefix);
        return kRdpFailed;
    }
    sockaddr_in odd = even;
    // The port is converted to host order, raised by one and converted back; adding one to the
    // stored network-order value would change the wrong byte on a little-endian machine.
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

// ---- open and close ---------------------------------------------------------

int CRDPConn::open() {
    {
        // TimerHooks::write() holds this lock from its session check through its socket write.
        // Advancing the number under it means a datagram of the old session is either already out
        // or will not be sent.
        std::lock_guard<std::mutex> g(mSessionLock);
        mSession.fetch_add(1);
    }
    // A pooled connection serves a new peer: no latch carries over.
    mLatched.store(false);
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "CRDPConn[%d]::open(): ", mInstanceID);
    int r = rdp::openSend(mReport, prefix, mSendSocket);
    if (r != 0) {
        return r;
    }
    if (mServiceRole) {
        // A full count lets a new server connection pass as connected before its client has said
        // anything; isConnected() then uses the count up while nothing is heard.
        mKeepAliveCount.store(kAliveCheckCountReset);
        std::lock_guard<std::mutex> g(mTimerLock);
        mKeepAliveTimer.begin();
        mKeepAliveTimer.start();
        mSendTimer.begin();
        mSendTimer.start();
    }
    r = rdp::openRecv(mReport, prefix, mRecvSocket, mSendSocket);
    if (r != 0) {
        clearRdpData();
        return r;
    }
    // Arms the "device not connected" warning of read() again, which is given once per loss.
    mReportLoss.store(true);
    if (mServiceRole && mReportStateOnDisconnect.load()) {
        printTime();
        std::printf(" RDP Conn opened\n");
        // The brief mode leaves the timers alone; 'v' would begin their measurement anew.
        printInternalState('s');
    }
    return 0;
}

// The session moves on before anything else, so a sender between two attempts finds its session
// over and stops. The state is printed before clearRdpData(), and the sockets are closed last.
int CRDPConn::close() {
    // A write in progress ends rather than go on to whoever opens next.
    {
        std::lock_guard<std::mutex> g(mSessionLock);
        mSession.fetch_add(1);
    }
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
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "CRDPConn[%d]::close(): ", mInstanceID);
    return rdp::closeSockets(mReport, prefix, mSendSocket, mRecvSocket);
}

// Ends the reading only for the session the caller names. If that was 4 and close() has since
// moved the number to 5, the call does nothing, and a reader of the next session is not disturbed.
void CRDPConn::endReading(unsigned long session) {
    // close() moves the session on under the lock before it closes the
    // sockets, so the socket is still this session's here.
    std::lock_guard<std::mutex> g(mSessionLock);
    if (mSession.load() == session) {
        mRecvSocket.endReading();
    }
}

// Unlike close(), this leaves mSession as it is, so a write in progress is not ended through its
// session number.
int CRDPConn::resetTransport() {
    clearRdpData();
    return rdp::resetSockets(mRecvSocket, mSendSocket);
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
    // The subtraction wraps at 16 bits: with last 10, number 8 is 2 behind, while the new number
    // 11 gives 65535, far outside a small window. Across the wrap, last 3 and number 65534 are 5
    // apart. Zero on either side skips this test, so with last 0 any nonzero number is new.
    return last != 0 && seq != 0 && behind <= kRdpStaleWindow;
}

// Both sides are in network byte order and are compared unconverted. Only the server asks this; a
// client expects its peer's datagrams from the port above mDestination and tests that in read().
bool CRDPConn::isFromPeer(sockaddr_in const& from) const {
    return from.sin_addr == mDestination.sin_addr && from.sin_port == mDestination.sin_port;
}

void CRDPConn::retargetTo(sockaddr_in const& from) {
    plat::InetText a;
    // Reported before the address changes, because the old port is still needed for the text.
    mReport.report(kReportInformation, "CRDPConn[%d]::read(): peer %s moved from port %d to %d",
                   mInstanceID, addrText(from, a), portOf(mDestination), portOf(from));
    sockaddr_in copy = from;
    // Goes through the full setter, so both sockets and mSendAddr follow the peer, and the latch
    // and the RDP data are reset as for any new destination.
    setDestinationInetAddr(&copy);
}

void CRDPConn::reportIgnored(sockaddr_in const& from) {
    // Only the latest stranger is remembered: datagrams from A, A, B and A give three reports.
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

// Returns the payload length for new DATA, 0 when DATA was held off, kRdpDuplicate for a repeat
// and -2 when the buffer is too small. Control messages are answered inside the loop and do not
// end the call. When the socket gives nothing, the result depends on isConnected(): kRdpPeerLost
// if the peer is gone, otherwise the socket's own result.
long CRDPConn::read(unsigned char* buffer, long size, long* sequenceNumber) {
    rdp::Prefix prefix("CRDPConn[%d]::read(): ", mInstanceID);
    if (long bad = rdp::checkRead(mReport, prefix, buffer, mLocal)) {
        return bad;
    }
    // Points into the receive buffer, so it shows the header of whichever datagram was read last.
    auto* hdr = reinterpret_cast<RdpMsgHdr*>(mRecvBuffer);
    long result = 0;
    bool dataHandled = false;
    // Held until the payload has been copied out, since every reader of this connection shares
    // mRecvBuffer.
    CSyncLock recvGuard(mRecvLock);
    for (;;) {
        long n = mRecvSocket.read(mRecvBuffer, kRdpMaxDatagram);
        if (n <= 0) {
            result = n;
            break;
        }
        sockaddr_in from{0, 0, 0};
        // After a read, the receive socket's destination is the sender of that datagram.
        mRecvSocket.getDestinationInetAddr(&from);
        if (mServiceRole) {
            if (!isFromPeer(from)) {
                // Only the peer's own host may move the connection, and only
                // by starting a conversation: a stray datagram from another
                // of its ports would take the panel's issues with it.
                if (mDestination.sin_addr == 0 || from.sin_addr != mDestination.sin_addr ||
                    n < kRdpHeaderSize || getMsgToken(hdr) != kRdpSync) {
                    // The length is tested before getMsgToken(), so a token is taken only from a
                    // datagram that holds a whole header. A SYNC from another host is ignored too.
                    reportIgnored(from);
                    continue;
                }
                retargetTo(from);
            }
            // Any datagram from the peer refills the count, control messages and incomplete ones
            // included.
            mKeepAliveCount.store(kAliveCheckCountReset);
            mHeard.fetch_add(1);
            {
                std::lock_guard<std::mutex> g(mTimerLock);
                restartTimer(mKeepAliveTimer);
            }
            // This only warns: a client sending from an odd port is still served.
            if (portOf(from) & 1) {
                plat::InetText a;
                mReport.report(kReportWarning,
                               "CRDPConn[%d]::read(): Client's (%s) send port (%d) is not "
                               "even-numbered!",
                               mInstanceID, addrText(from, a), portOf(from));
            }
        } else {
            // A client accepts only the port above its destination: with 4000 set, datagrams must
            // come from 4001. The mask makes the sum wrap as the 16-bit port does in
            // setDestinationInetAddr(). DATA from 4000 itself is reported and dropped without a
            // reply.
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
        // With an incomplete header, token and number stay 0, and the datagram goes on to
        // answerControl() as token 0.
        if (n < kRdpHeaderSize) {
            // Too short to hold a header: nothing of it is trusted.
            mReport.report(kReportError, "CRDPConn[%d]::read(): Incomplete RDP message header",
                           mInstanceID);
        } else {
            token = getMsgToken(hdr);
            seq = getSeqNbr(hdr);
        }
        // Set for every datagram that gets this far, control messages included, so it ends with
        // the number of the last one. If none gets here, the caller's value is untouched.
        if (sequenceNumber) {
            *sequenceNumber = seq;
        }
        bool reply = true;
        bool isData = false;
        unsigned short answer = kRdpAck;
        const unsigned short received = n < kRdpHeaderSize ? 0 : token;
        if (received != kRdpData) {
            // answerControl() decides whether a control message gets a reply and which one; the
            // loop then goes on waiting for DATA.
            reply = rdp::answerControl(received, seq, mLastRecvSeqNbr, mLatched, "CRDPConn", from,
                                       answer);
        } else {
            isData = true;
            // Tested before the repeat check, so during a hold-off even a repeated DATA is
            // answered with a hold-off. The number is not recorded, and the same DATA can be taken
            // when it is sent again.
            if (mRecvHoldoff.load()) {
                answer = kRdpHoldoff;
                result = 0;
            } else if (isRepeat(seq)) {
                // A repeat is still answered with an Ack, because the earlier Ack may have been
                // lost and the sender would otherwise keep resending. The payload is not delivered
                // twice.
                result = kRdpDuplicate;
            } else if (n - kRdpHeaderSize > size) {
                // Refused, so the sender knows it was not taken.
                answer = kRdpNak;
                mReport.report(kReportError, "CRDPConn[%d]::read(): buffer is too small!",
                               mInstanceID);
                // The number stays unrecorded, so the same DATA is still new if it comes again and
                // the caller offers a larger buffer.
                result = -2;
            } else if (CRdpReceiveGate* gate = mpReceiveGate.load();
                       gate != nullptr &&
                       !gate->admit(mRecvBuffer + kRdpHeaderSize, n - kRdpHeaderSize)) {
                // The gate is asked last and sees only new payloads that fit the caller's buffer.
                // A refusal looks to the sender like a general hold-off and to the caller like an
                // empty read.
                answer = kRdpHoldoff;
                result = 0;
            } else {
                result = n - kRdpHeaderSize;
            }
        }
        if (!reply) {
            continue;
        }
        // The reply is built with mRecvBuffer while the payload still lies there behind the
        // header, and it is copied out only afterwards. writeReply() must therefore leave the
        // bytes beyond the header alone.
        if (!rdp::writeReply(mRecvSocket, mRecvBuffer, answer, seq)) {
            mReport.report(kReportError, "CRDPConn[%d]::read(): error sending response!",
                           mInstanceID);
            // Leaves before the number is recorded: the sender got no Ack, and its resend has to
            // count as new data.
            return kRdpFailed;
        }
        {
            std::lock_guard<std::mutex> g(mTimerLock);
            // A reply is outgoing traffic too, so it restarts the send interval.
            restartTimer(mSendTimer);
        }
        if (isData) {
            dataHandled = true;
            // Only a delivered payload advances mLastRecvSeqNbr. Held-off, refused and repeated
            // DATA leave it, and so does DATA that is a bare header.
            if (result > 0) {
                std::memcpy(buffer, mRecvBuffer + kRdpHeaderSize, static_cast<size_t>(result));
                mLastRecvSeqNbr = seq;
            }
            break;
        }
    }
    // Released before isConnected(), which on a client takes mSendLock and may wait through a
    // whole keep-alive exchange. Other readers are not held up, and the two locks are not nested.
    recvGuard.unlock();
    // Reached when the socket gave nothing or failed. DATA that ended with 0 or less skips this
    // check, as the peer has just been heard.
    if (!dataHandled && result <= 0) {
        // On a server each such empty read uses up one of the keep-alive count. With 3 left, the
        // first two still return the socket's result and the third returns kRdpPeerLost.
        if (!isConnected()) {
            // exchange() lets one caller report the loss; the flag is set again once the peer is
            // found connected, or by open().
            if (mReportLoss.exchange(false)) {
                mReport.report(kReportWarning, "CRDPConn[%d]::read(): device not connected!",
                               mInstanceID);
            }
            return kRdpPeerLost;
        }
        mReportLoss.store(true);
    }
    return result;
}

// ---- sending ----------------------------------------------------------------

long CRDPConn::write(unsigned char* data, long size) {
    rdp::Prefix prefix("CRDPConn[%d]::write(): ", mInstanceID);
    if (long bad = rdp::checkWrite(mReport, prefix, data, size)) {
        return bad;
    }
    if (mDestination.sin_port == 0) {
        mReport.report(kReportError, "CRDPConn[%d]::write(): remote port is zero!", mInstanceID);
        return kRdpFailed;
    }
    if (mDestination.sin_addr == 0) {
        mReport.report(kReportError, "CRDPConn[%d]::write(): remote address is zero!", mInstanceID);
        return kRdpFailed;
    }
    // Taken before the wait for the lock: a write queued behind one to the
    // last peer was meant for it too.
    const unsigned long session = mSession.load();
    CSyncLock sendGuard(mSendLock);
    // The connection was closed or reopened while this write waited for the lock, so its data must
    // not go to the new peer.
    if (mSession.load() != session) {
        return kRdpFailed;
    }
    // Tells rdpSync() and rdpSendTo() which session their datagrams belong to. Written and used
    // with mSendLock held.
    mWriteSession = session;
    plat::InetText a;
    // Zero means that no conversation has been started. A successful SYNC carries number 0 and is
    // followed by DATA numbered from 1.
    if (mSendSeqNbr == 0) {
        if (rdpSync() != 0) {
            sendGuard.unlock();
            // A SYNC cut short by close() is expected and goes unreported; only a peer that did
            // not answer is logged.
            if (mSession.load() == session) {
                mReport.report(kReportError,
                               "CRDPConn[%d]::write(): Unable to deliver SYNC to %s:%d",
                               mInstanceID, addrText(mSendAddr, a), portOf(mDestination));
            }
            return kRdpFailed;
        }
        mSendSeqNbr = 1;
    }
    long r = rdp::sendLatched(*this, data, size, mLatched, mSendSeqNbr, mReport, prefix, mSendAddr,
                              mDestination, &mSession, session);
    // Even a send that succeeded counts as failed when its session is over. Setting the number to
    // 0 makes the next write begin with a SYNC.
    if (mSession.load() != session) {
        // Closed meanwhile: the numbering belongs to the next session.
        mSendSeqNbr = 0;
        return kRdpFailed;
    }
    return r;
}

namespace {

// The send and keep-alive timers follow the traffic of a CRDPConn.
struct TimerHooks : rdp::Hooks {
    // Without a session the hooks never report an end, and writes take the base class path.
    // Keep-alive and latch exchanges use this form.
    TimerHooks(std::mutex& lock, CDeltaTimeLoop& sendTimer, CDeltaTimeLoop& keepAliveTimer)
        : mLock(lock), mSend(sendTimer), mKeepAlive(keepAliveTimer) {}
    // A write's sends stop once the session they began in is over.
    TimerHooks(std::mutex& lock, CDeltaTimeLoop& sendTimer, CDeltaTimeLoop& keepAliveTimer,
               std::atomic<unsigned long> const& session, std::mutex& sessionLock,
               unsigned long begun)
        : mLock(lock),
          mSend(sendTimer),
          mKeepAlive(keepAliveTimer),
          mpSession(&session),
          mpSessionLock(&sessionLock),
          mBegun(begun) {}
    bool ended() override { return mpSession != nullptr && mpSession->load() != mBegun; }
    // False means the session is over and nothing was sent. A socket failure still returns true,
    // with the socket's result in written.
    bool write(CUDPConn& socket, unsigned char* bytes, long n, long& written) override {
        if (mpSessionLock == nullptr) {
            return rdp::Hooks::write(socket, bytes, n, written);
        }
        // Held across both the check and the socket write. Otherwise close() and open() could run
        // between them, and a datagram meant for the old peer would go out in the new session.
        std::lock_guard<std::mutex> g(*mpSessionLock);
        if (ended()) {
            return false;
        }
        written = socket.write(bytes, n);
        return true;
    }
    void sent() override {
        std::lock_guard<std::mutex> g(mLock);
        restartTimer(mSend);
    }
    void acked() override {
        std::lock_guard<std::mutex> g(mLock);
        restartTimer(mKeepAlive);
    }
    std::mutex& mLock;
    CDeltaTimeLoop& mSend;
    CDeltaTimeLoop& mKeepAlive;
    // Null in the form without a session; ended() and write() test for that before they use the
    // pointers.
    std::atomic<unsigned long> const* mpSession = nullptr;
    std::mutex* mpSessionLock = nullptr;
    unsigned long mBegun = 0;
};

}  // namespace

long CRDPConn::rdpSendTo(unsigned char* data, long size) {
    // Formatted only for a report: the send itself formats nothing.
    rdp::Prefix prefix("%d CRDPConn[%d]::rdpSendTo(): ", localPort(), mInstanceID);
    struct SendHooks : TimerHooks {
        SendHooks(CRDPConn& c)
            : TimerHooks(c.mTimerLock, c.mSendTimer, c.mKeepAliveTimer, c.mSession, c.mSessionLock,
                         c.mWriteSession),
              conn(c) {}
        // Only the server is kept alive by the answers to its DATA.
        void acked() override {
            // On a server, an Ack shows the client is alive just as a received datagram does, so
            // steady sending alone keeps the connection up. A client leaves both the count and the
            // timer alone.
            if (conn.mServiceRole) {
                conn.mKeepAliveCount.store(kAliveCheckCountReset);
                TimerHooks::acked();
            }
        }
        CRDPConn& conn;
    } hooks(*this);
    rdp::DataSend s{mSendSocket, mSendAddr,       mReport,     hooks,
                    prefix,      mSendRetryCount, mSendSeqNbr, mSendBuffer};
    long r = rdp::sendData(s, data, size);
    // Failed sends enter neither counter.
    if (r < 0) {
        return r;
    }
    // The first attempt is not a resend. With a retry count of 5, 4 attempts left means none, and
    // 2 left means two resends. The lower bound of 0 covers a send that ends with all 5 left.
    int resends = std::max(0, mSendRetryCount - 1 - s.attemptsLeft);
    if (resends == 0) {
        mSuccesses.fetch_add(1);
    } else {
        // Adds the number of resends, not of messages, while mSuccesses counts only messages that
        // got through on the first attempt.
        mRetries.fetch_add(resends);
    }
    return r;
}

// Runs inside write(), which already holds mSendLock and has set mWriteSession; called without
// these, its Ack could be mixed up with that of another exchange.
int CRDPConn::rdpSync() {
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%d CRDPConn[%d]::rdpSync(): ", localPort(), mInstanceID);
    plat::InetText a;
    char const* peer = addrText(mSendAddr, a);
    int peerPort = portOf(mSendAddr);
    if (mSendAddr.sin_addr == 0) {
        mReport.report(kReportError, "%slocal IP address is zero!", prefix);
        return kRdpFailed;
    }
    // These hooks carry the session, so close() also ends a SYNC that is still being retried.
    TimerHooks hooks(mTimerLock, mSendTimer, mKeepAliveTimer, mSession, mSessionLock,
                     mWriteSession);
    rdp::Exchange x{mSendSocket, mSendAddr, mReport,         hooks,    prefix,
                    peer,        peerPort,  mSendRetryCount, kRdpSync, 0};
    rdp::setSyncReports(x);
    x.readFail = "%sError reading the RDP Ack from %s:%d";
    x.quietFirstTimeout = true;
    return rdp::exchange(x) ? 0 : -1;
}

// A latched connection counts as connected without any check. Otherwise a server judges by its
// count of recent silence and sends nothing, while a client asks the peer with a keep-alive and
// waits for the answer. The call is thus not a plain query: it uses up a server's count or puts
// traffic on a client's line.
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
            // fetch_sub() returns the value before the subtraction, so one more is taken off to
            // get the new count. Going from 1 to 0 gives the single expiry warning; later calls
            // find 0 and return false silently.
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
    struct AliveHooks : TimerHooks {
        AliveHooks(CRDPConn& c, char const* p, char const* pe, int pp)
            : TimerHooks(c.mTimerLock, c.mSendTimer, c.mKeepAliveTimer),
              conn(c),
              prefix(p),
              peer(pe),
              peerPort(pp) {}
        // Data waiting from the peer shows it is there.
        bool idleDone() override {
            // The receive socket is only asked whether something waits; the datagram stays there
            // for read().
            if (!conn.mRecvSocket.isReadReady()) {
                return false;
            }
            conn.mReport.report(kReportInformation, "%sDetected new read data from %s:%d", prefix,
                                peer, peerPort);
            return true;
        }
        CRDPConn& conn;
        char const* prefix;
        char const* peer;
        int peerPort;
    } hooks(*this, prefix, peer, peerPort);
    // Keep-alives and DATA share mSendSocket, and without the lock one exchange could read the Ack
    // meant for the other.
    CSyncLock sendGuard(mSendLock);
    rdp::Exchange x{mSendSocket, mSendAddr, mReport,         hooks,         prefix,
                    peer,        peerPort,  mSendRetryCount, kRdpKeepAlive, mSendSeqNbr};
    x.writeFail = "%sWrite failed on %s:%d";
    x.readFail = "%sError while reading Ack from %s:%d";
    x.timeout = "%sTimeout reading Ack from %s:%d, %s";
    x.exhausted = "retries exhausted!!";
    x.quietFirstTimeout = true;
    x.reportTimeouts = mReportTimeouts;
    x.badSize = "%sReceived data is not the size of an Ack from %s:%d";
    x.badSeq = "%sThe Ack sequence number is incorrect from %s:%d";
    x.other = "%sUnexpected message from %s:%d";
    bool connected = rdp::exchange(x);
    // Once all attempts are used up, the next keep-alive runs with its timeouts unreported, so a
    // dead peer does not fill the log. An exchange that ends with attempts left turns the reports
    // on again.
    mReportTimeouts = x.attemptsLeft > 0;
    return connected;
}

// Returns whether the peer acknowledged the latch message. mLatched itself is not changed here.
bool CRDPConn::latchConnection() {
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%d CRDPConn[%d]::latchConnection(): ", localPort(),
                  mInstanceID);
    if (mSendAddr.sin_addr == 0) {
        mReport.report(kReportError, "%sremote IP address is zero!", prefix);
        return false;
    }
    TimerHooks hooks(mTimerLock, mSendTimer, mKeepAliveTimer);
    CSyncLock sendGuard(mSendLock);
    rdp::Exchange x{mSendSocket, mSendAddr, mReport,         hooks,     prefix,
                    "",          0,         mSendRetryCount, kRdpLatch, mSendSeqNbr};
    // These texts take only the prefix, which is why the exchange is given an empty peer name and
    // port 0.
    x.writeFail = "%sWrite failure";
    x.readFail = "%sRead failure";
    x.badSize = "%sIncorrect Ack size received.";
    x.badSeq = "%sIncorrect sequence number";
    return rdp::exchange(x);
}

// ---- state print and console menu -------------------------------------------

void CRDPConn::formatInternalStateReport(std::string& text, char mode) {
    char line[256];
    // addrText() writes into the buffer it is given, so three addresses in one line need three
    // buffers.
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
        // Callers must not hold mTimerLock in this mode, as the mutex is not recursive. open() and
        // close() release it before they print.
        std::lock_guard<std::mutex> g(mTimerLock);
        text += "---Send Timer: " + timerText(mSendTimer) + "\n";
        // The timers begin anew after each verbose print, so the next one covers only the time
        // since this one.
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
    // The text is printed as it is, not as a format, and in one call for the whole report.
    std::fputs(text.c_str(), stdout);
}

void CRDPConn::printInternalStateAll(char mode) {
    rdp::forEach(mpObjectList, mObjectListLock, [mode](CRDPConn* c) {
        switch (mode) {
            case 'a':
                c->printInternalState('s');
                break;
            case 'A':
                c->printInternalState('v');
                break;
            case 'v':
            case 'V':
                // This affects the connections it looks at: a server that is not latched loses one
                // of its keep-alive count, and a client may wait for an answer from its peer.
                if (c->isConnected()) {
                    c->printInternalState('v');
                }
                break;
            // Any other letter, or none at all, gives the brief report of connected ones only.
            default:
                if (c->isConnected()) {
                    c->printInternalState('s');
                }
                break;
        }
    });
}

void CRDPConn::showRDPConn(char const* text, int length) {
    // Only the first character counts. A null or empty text gives the default report.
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

// The switch is shared by all connections, but only servers consult it, in open() and close().
void CRDPConn::toggleReportState() {
    mReportStateOnDisconnect.store(!mReportStateOnDisconnect.load());
}

bool CRDPConn::featureTests(CMenuCallbacks& menu) {
    for (;;) {
        menu.writeString("\nRDP Connection Tests Auto Report upon Dis/Con: ");
        menu.writeString(mReportStateOnDisconnect.load() ? "On\n" : "Off\n");
        menu.writeString(" [1] Dump State Info     [2] Toogle Auto Report\n ");
        menu.writeString(" [x] Exit\n");
        if (!runTestChoice(menu, {{'1',
                                   [](const char* rest) {
                                       // The rest of the input becomes the mode text, so an A
                                       // there prints every connection verbosely.
                                       showRDPConn(rest, static_cast<int>(std::strlen(rest)));
                                   }},
                                  {'2', [](const char*) { toggleReportState(); }}}))
            return true;
    }
}
