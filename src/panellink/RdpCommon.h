// Pieces of the reliable datagram protocol shared by the data connection
// and the connect-request endpoint: addressing helpers, the answer read on
// the send socket, control writes, the reply to a received datagram and the
// two send loops (a control handshake and a DATA send).
#pragma once

#include <algorithm>
#include <mutex>
#include <vector>

#include "panellink/RDPConn.h"

class CPelagorReportFacility;
class CUDPConn;

namespace rdp {

// The head of a report line, formatted from up to two numbers only when a
// report asks for it: sends and receives that report nothing format nothing.
class Prefix {
public:
    Prefix(char const* text) : mpText(text) {}  // a ready text
    Prefix(char const* format, int a, int b = 0) : mpFormat(format), mA(a), mB(b) {}
    Prefix(const Prefix&) = delete;
    Prefix& operator=(const Prefix&) = delete;
    char const* str() const;

private:
    char const* mpFormat = nullptr;
    int mA = 0;
    int mB = 0;
    mutable char const* mpText = nullptr;
    mutable char mText[96];
};

// The two sockets of an endpoint by port parity, with what is reported when
// one cannot be set.
struct PortPair {
    CUDPConn& even;
    CUDPConn& odd;
    char const* evenFail;
    char const* oddFail;
};

// Sets the even local port on self and pair.even, the next one on pair.odd.
int setLocalPortNumber(CNetworkConn& self, CPelagorReportFacility const& report, char const* prefix,
                       PortPair const& pair, unsigned short port);
// reportBaseFailure: a failure of self is reported as pair.evenFail.
int setLocalInetAddr(CNetworkConn& self, CPelagorReportFacility const& report, char const* prefix,
                     PortPair const& pair, char const* host, unsigned short port,
                     bool reportBaseFailure);
// checkEven: a failure of pair.even is reported and returned.
int setLocalInetAddr(CNetworkConn& self, CPelagorReportFacility const& report, char const* prefix,
                     PortPair const& pair, sockaddr_in* address, bool checkEven);
// The getters of an endpoint; owner names its class in the report.
int getLocalInetAddr(CPelagorReportFacility const& report, char const* owner, int instanceID,
                     CUDPConn const& socket, sockaddr_in* out);
int getDestinationInetAddr(CPelagorReportFacility const& report, char const* owner, int instanceID,
                           CUDPConn const& socket, sockaddr_in* out);

// The checks on entry, with their result codes; 0 when they pass.
int checkDestination(CPelagorReportFacility const& report, char const* prefix, char const* host,
                     unsigned short port);
long checkRead(CPelagorReportFacility const& report, Prefix const& prefix,
               unsigned char const* buffer, sockaddr_in const& local);
long checkWrite(CPelagorReportFacility const& report, Prefix const& prefix,
                unsigned char const* data, long size);

// Opening the send socket first; a failed receive socket leaves nothing
// open. Their result codes.
int openSend(CPelagorReportFacility const& report, char const* prefix, CUDPConn& sendSocket);
int openRecv(CPelagorReportFacility const& report, char const* prefix, CUDPConn& recvSocket,
             CUDPConn& sendSocket);
int closeSockets(CPelagorReportFacility const& report, char const* prefix, CUDPConn& sendSocket,
                 CUDPConn& recvSocket);
int resetSockets(CUDPConn& recvSocket, CUDPConn& sendSocket);

// Reports and records a LATCH from a peer.
void noteLatch(std::atomic<bool>& latched, char const* owner, sockaddr_in const& from);
// The answer to a received datagram that carries no data (token 0: one too
// short to hold a header). A SYNC restarts the receive count and is
// answered with sequence 0; an unknown token gets a NAK, the others keep
// the ACK. False for an ACK or NAK, which get no reply.
bool answerControl(unsigned short token, unsigned short& seq,
                   std::atomic<unsigned short>& lastRecvSeq, std::atomic<bool>& latched,
                   char const* owner, sockaddr_in const& from, unsigned short& answer);

char const* addrText(sockaddr_in const& a, plat::InetText& t);
int portOf(sockaddr_in const& a);
unsigned short nextSeq(unsigned short n);

// One answer on the send socket: its length, or -1; foreign is set when it
// came from anywhere but sendAddr.
long readAnswer(CUDPConn& sendSocket, sockaddr_in const& sendAddr, RdpMsgHdr* answer,
                bool* foreign);
struct Hooks;
// Through hooks.write: -1 without writing when the endpoint has ended.
long writeControl(CUDPConn& socket, Hooks& hooks, unsigned short token,
                  unsigned short sequenceNumber);
// Answers a received datagram through buffer (the receive buffer); false
// when the whole header could not be written.
bool writeReply(CUDPConn& recvSocket, unsigned char* buffer, unsigned short token,
                unsigned short sequenceNumber);

// What the owner does at the steps of a send loop.
struct Hooks {
    virtual void sent() {}
    virtual void acked() {}
    // Nothing came in time: true ends the exchange as done.
    virtual bool idleDone() { return false; }
    // The endpoint was closed (or opened again) since the send began: what
    // it sends now would reach the next peer, so it stops.
    virtual bool ended() { return false; }
    // The datagram write; false, with nothing written, once ended. An
    // endpoint that can be closed meanwhile makes the check and the write
    // one step, so nothing reaches the socket after the close.
    virtual bool write(CUDPConn& socket, unsigned char* bytes, long n, long& written) {
        written = socket.write(bytes, n);
        return true;
    }

protected:
    ~Hooks() = default;
};

// A control datagram (SYNC, LATCH, KEEP-ALIVE) sent until the peer acks its
// sequence number. Message formats get (prefix, peer, peerPort); a null one
// is not reported.
struct Exchange {
    CUDPConn& socket;
    sockaddr_in const& sendAddr;
    CPelagorReportFacility const& report;
    Hooks& hooks;
    char const* prefix;
    char const* peer;
    int peerPort;
    int retryCount;
    unsigned short token;
    unsigned short seq;
    // Sync style: a failed write ends, a zero one is a local failure and a
    // short one still counts as sent.
    bool syncWrites = false;
    char const* writeFailPrefix = nullptr;  // the prefix given writeFail, when not prefix
    char const* writeFail = nullptr;
    // Null: a failed read counts as a wrong answer.
    char const* readFail = nullptr;
    char const* timeout = nullptr;  // also gets "retrying" or exhausted
    char const* exhausted = "retries exhausted!";
    bool quietFirstTimeout = false;
    bool reportTimeouts = true;
    char const* badSize = nullptr;
    char const* badSeq = nullptr;
    bool badSeqShowsSeq = false;  // badSeq gets (prefix, seq, peer, peerPort)
    char const* other = nullptr;
    bool reportExpired = false;
    int attemptsLeft = 0;  // out
};
bool exchange(Exchange& x);
// The SYNC handshake's style and reports, the same at both endpoints.
void setSyncReports(Exchange& x);

// A DATA datagram of size payload bytes sent through buffer until acked;
// seqNbr follows a NAK that names another number.
struct DataSend {
    CUDPConn& socket;
    sockaddr_in const& sendAddr;
    CPelagorReportFacility const& report;
    Hooks& hooks;
    Prefix const& prefix;
    int retryCount;
    std::atomic<unsigned short>& seqNbr;
    unsigned char* buffer;  // the send buffer, kRdpMaxDatagram bytes
    // Request style: a failed write or read returns at once, every timeout
    // is reported plainly and the end of the retries is reported.
    bool requestStyle = false;
    int attemptsLeft = 0;  // out
};
// The payload length sent, or a negative code.
long sendData(DataSend& s, unsigned char const* data, long size);

// The list of live connections of one class, for the state printouts.
template <class Conn>
void enlist(std::vector<Conn*>*& list, std::mutex& lock, Conn* conn) {
    std::lock_guard<std::mutex> g(lock);
    if (!list) {
        list = new std::vector<Conn*>;
    }
    list->push_back(conn);
}

template <class Conn>
void delist(std::vector<Conn*>* list, std::mutex& lock, Conn* conn) {
    std::lock_guard<std::mutex> g(lock);
    list->erase(std::remove(list->begin(), list->end(), conn), list->end());
}

template <class Conn, class Fn>
void forEach(std::vector<Conn*>* const& list, std::mutex& lock, Fn fn) {
    std::lock_guard<std::mutex> g(lock);
    if (!list) {
        return;
    }
    for (Conn* c : *list) {
        fn(c);
    }
}

// The timeouts of an endpoint: the send socket's receive timeout is the
// time an answer is waited for.
void setRecvTimeout(CNetworkConn& self, CUDPConn& recvSocket, long ms);
void setSendTimeout(CNetworkConn& self, CUDPConn& sendSocket, long ms);

// The DATA send of a write once synchronised: a latched peer is waited for,
// but not for ever. The sequence number moves on after a delivery and starts
// again after a failure; errorAddr is the address named in that report. A
// write that the close ended (session moved on from begun) reports nothing:
// its peer is gone on purpose.
template <class Conn>
long sendLatched(Conn& conn, unsigned char* data, long size, std::atomic<bool>& latched,
                 std::atomic<unsigned short>& seqNbr, CPelagorReportFacility const& report,
                 Prefix const& prefix, sockaddr_in const& sendAddr, sockaddr_in const& errorAddr,
                 std::atomic<unsigned long> const* session = nullptr, unsigned long begun = 0) {
    long r = conn.rdpSendTo(data, size);
    for (int round = 1; r < 0 && latched.load() && round < kRdpLatchedSendRounds; ++round) {
        r = conn.rdpSendTo(data, size);
    }
    if (r < 0 && session != nullptr && session->load() != begun) {
        seqNbr = 0;
        return r;
    }
    plat::InetText a;
    if (r < 0 && latched.exchange(false)) {
        report.report(kReportError, "%sLatched peer %s:%d did not answer %d sends, latch released",
                      prefix.str(), addrText(sendAddr, a), portOf(sendAddr), kRdpLatchedSendRounds);
    }
    if (r < 0) {
        seqNbr = 0;
        report.report(kReportError, "%sError sending to %s:%d", prefix.str(),
                      addrText(errorAddr, a), portOf(errorAddr));
    } else {
        seqNbr.store(nextSeq(seqNbr.load()));
    }
    return r;
}

}  // namespace rdp
