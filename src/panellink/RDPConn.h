// Reliable datagram connection over a pair of UDP sockets: stop-and-wait
// DATA with 16-bit sequence numbers, SYNC handshake, ACK/NAK, hold-off,
// keep-alive supervision and latching. The frame is the server: it receives
// on its even port N and sends its own DATA from N+1 to the peer's P+1.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "panellink/UDPConn.h"
#include "runtime/DeltaTime.h"
#include "runtime/PelagorReportFacility.h"
#include "runtime/SynchronizationObject.h"

class CMenuCallbacks;
namespace rdp {
struct PortPair;
}

// Wire: token (16 bits), sequence number (16 bits), payload; big-endian.
enum eRdpToken : unsigned short {
    kRdpSync = 1,
    kRdpAck = 2,
    kRdpNak = 3,
    kRdpData = 4,
    kRdpHoldoff = 5,
    kRdpKeepAlive = 6,
    kRdpLatch = 7,
};

// What read() and write() of the two transports give back instead of a
// byte count. Callers elsewhere compare the numbers, so they stay.
enum eRdpResult : long {
    kRdpFailed = -1,       // refused arguments, or a socket or protocol error
    kRdpPeerLost = -3,     // data connection: the peer is no longer connected
    kRdpNothingRead = -3,  // connect-request endpoint: the socket gave nothing
    kRdpDuplicate = -5,    // data connection: a repeat of the last datagram
};

constexpr long kRdpHeaderSize = 4;
constexpr long kRdpMaxDatagram = 1500;
constexpr long kRdpMaxPayload = kRdpMaxDatagram - kRdpHeaderSize;
constexpr long kMaxPacketSize = 1024;
constexpr int kAliveCheckCountReset = 20;
constexpr int kRdpSendRetryCount = 5;
// A latched write retries whole sends this often before it gives the peer up.
constexpr int kRdpLatchedSendRounds = 12;
// DATA numbered this little behind the last delivered is a late copy.
constexpr unsigned short kRdpStaleWindow = 16;

struct RdpMsgHdr {
    unsigned char bytes[kRdpHeaderSize];
};

// What the data connection and the connect-request endpoint share: the
// socket pair on an even and the next port, its addressing, time-outs,
// sequence numbers and hold-off and latch state. name heads the reports.
class CRdpEndpoint : public CNetworkConn {
public:
    ~CRdpEndpoint() override;

    bool isReadReady() const override { return mRecvSocket.isReadReady(); }
    bool isWriteReady(long) const override { return mSendSocket.isOpen(); }
    void setRecvTimeout(long ms) override;
    void setSendTimeout(long ms) override;
    bool isTxEmpty() const override { return true; }

    int setLocalPortNumber(unsigned short port) override;
    int setLocalInetAddr(char const* host, unsigned short port) override;
    int setLocalInetAddr(sockaddr_in* address) override;
    int getLocalInetAddr(sockaddr_in* out) const override;
    int getDestinationInetAddr(sockaddr_in* out) const override;
    using CNetworkConn::getDestinationInetAddr;

    // While set, incoming DATA is answered with HOLDOFF (receiver busy).
    void setRecvHoldoff(bool on) { mRecvHoldoff = on; }
    void clearRdpData();
    bool isLatched() const { return mLatched.load(); }
    unsigned short getSendSeqNbr() const { return mSendSeqNbr; }
    unsigned short getLastRecvSeqNbr() const { return mLastRecvSeqNbr; }
    int getInstanceID() const { return mInstanceID; }

    static void setMsgToken(RdpMsgHdr* header, unsigned short token);
    static unsigned short getMsgToken(RdpMsgHdr const* header);
    static void setSeqNbr(RdpMsgHdr* header, unsigned short sequenceNumber);
    static unsigned short getSeqNbr(RdpMsgHdr const* header);

    static const RdpMsgHdr mSyncMsg;

protected:
    // reportBaseFailure: setLocalInetAddr(host, port) reports a refusal of
    // the base address; checkEvenSocket: setLocalInetAddr(address) fails
    // when the even socket refuses it.
    CRdpEndpoint(bool serverRole, char const* name, int instanceID, bool reportBaseFailure,
                 bool checkEvenSocket);

    // The sockets by port parity, with their failure texts.
    virtual rdp::PortPair portPair(bool address) = 0;
    // The socket on the even port, whose addresses the getters give.
    virtual CUDPConn const& evenSocket() const = 0;
    int localPort() const { return getSinPort(&mLocal); }

    int mSendRetryCount;
    bool mSendHoldoff;
    std::atomic<bool> mRecvHoldoff;
    unsigned char mSendBuffer[kRdpMaxDatagram];
    unsigned char mRecvBuffer[kRdpMaxDatagram];
    // Written by the reader when it re-targets, read by the writer.
    std::atomic<unsigned short> mLastRecvSeqNbr;
    std::atomic<unsigned short> mSendSeqNbr;
    CSyncSemaphore mRecvLock;
    CSyncSemaphore mSendLock;
    CUDPConn mRecvSocket;
    CUDPConn mSendSocket;
    std::atomic<bool> mLatched;
    sockaddr_in mSendAddr;
    CPelagorReportFacility mReport;
    char const* const mpName;
    int mInstanceID;

private:
    bool const mReportBaseFailure;
    bool const mCheckEvenSocket;
};

// Asked by the data connection's read for every new DATA before it is
// taken; false answers HOLDOFF (the receiver is busy) and delivers nothing,
// so the sender sends it again later.
class CRdpReceiveGate {
public:
    virtual ~CRdpReceiveGate() = default;
    virtual bool admit(const unsigned char* payload, long length) = 0;
};

class CRDPConn : public CRdpEndpoint {
public:
    explicit CRDPConn(bool serverRole);
    ~CRDPConn() override;

    int open() override;
    long read(unsigned char* buffer, long size) override { return read(buffer, size, nullptr); }
    // Payload length; 0 nothing in time (peer still connected) or held off;
    // -1 socket failure, zero local port or failed reply; -2 payload larger
    // than the buffer (refused, not acknowledged); -3 peer lost; -4 null
    // buffer; -5 repeat of the last delivered number.
    long read(unsigned char* buffer, long size, long* sequenceNumber);
    // Reliable send of at most kMaxPacketSize bytes.
    long write(unsigned char* data, long size) override;
    int close() override;
    int resetTransport() override;
    unsigned long session() const override { return mSession.load(); }
    unsigned long heard() const override { return mHeard.load(); }
    // The reader of that session stops waiting: its read returns what it
    // has, and every later read of the session returns at once. Nothing
    // once the session is over, so a socket the next one opens is left be.
    void endReading(unsigned long session);

    // Within write() only: they stop once its session is over.
    long rdpSendTo(unsigned char* data, long size);
    int rdpSync();
    bool isConnected();
    bool latchConnection();

    int setDestinationInetAddr(char const* host, unsigned short port) override;
    int setDestinationInetAddr(sockaddr_in* address) override;

    void setSendRetryCount(long) { mSendRetryCount = kRdpSendRetryCount; }
    // Null: every DATA is taken (unless the receive hold-off is set).
    void setReceiveGate(CRdpReceiveGate* gate) { mpReceiveGate.store(gate); }
    void clearStats();
    int getSuccesses() const { return mSuccesses.load(); }
    int getRetries() const { return mRetries.load(); }

    void formatInternalStateReport(std::string& text, char mode);
    void printInternalState(char mode);
    static void printInternalStateAll(char mode);
    static void showRDPConn(char const* text, int length);
    static bool featureTests(CMenuCallbacks& menu);
    static void toggleReportState();
    static bool getReportStateOnDisconnect() { return mReportStateOnDisconnect.load(); }

private:
    rdp::PortPair portPair(bool address) override;
    CUDPConn const& evenSocket() const override { return mServiceRole ? mRecvSocket : mSendSocket; }
    bool isFromPeer(sockaddr_in const& from) const;
    bool isRepeat(unsigned short seq) const;
    void retargetTo(sockaddr_in const& from);
    void reportIgnored(sockaddr_in const& from);

    std::atomic<bool> mReportLoss;
    std::atomic<CRdpReceiveGate*> mpReceiveGate{nullptr};
    std::atomic<int> mKeepAliveCount;
    CDeltaTimeLoop mKeepAliveTimer;
    CDeltaTimeLoop mSendTimer;
    std::mutex mTimerLock;  // the timers are restarted from both paths
    bool mReportTimeouts;
    std::atomic<int> mSuccesses;
    std::atomic<int> mRetries;
    sockaddr_in mLastIgnored;  // last foreign sender reported, to report each once
    std::atomic<unsigned long> mSession{0};
    std::atomic<unsigned long> mHeard{0};
    // Held by a write's datagram send and by the bump at open and close, so
    // no datagram of an old session goes out after the close.
    std::mutex mSessionLock;
    unsigned long mWriteSession = 0;  // of the write holding mSendLock

    static std::atomic<bool> mReportStateOnDisconnect;
    static std::atomic<int> mInstanceIDCount;
    static std::vector<CRDPConn*>* mpObjectList;
    static std::mutex mObjectListLock;
};
