// The reliable datagram endpoint of a well-known panel port: connect
// requests are read from it and the connect reply is written through it.
// Always the server, bound at construction; replies go to whoever sent the
// last datagram. Incoming DATA must come in order: a gap is asked for again
// with a NAK.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "panellink/RDPConn.h"

namespace rdp {
struct PortPair;
}

class CRDPRequestConn : public CNetworkConn {
public:
    explicit CRDPRequestConn(short port);
    ~CRDPRequestConn() override;

    int open() override;
    // Payload length; 0 when held off; -1 zero local port or failed reply;
    // -2 buffer too small (refused, not acknowledged); -3 nothing arrived in
    // time; -4 null buffer; the socket's code on a socket failure.
    long read(unsigned char* buffer, long size) override;
    long write(unsigned char* data, long size) override;
    int close() override;
    int resetTransport() override;

    bool isReadReady() const override { return mRecvSocket.isReadReady(); }
    bool isWriteReady(long) const override { return mSendSocket.isOpen(); }
    void setRecvTimeout(long ms) override;
    void setSendTimeout(long ms) override;
    bool isTxEmpty() const override { return true; }

    long rdpSendTo(unsigned char* data, long size);
    int rdpSync();
    bool latchConnection();
    void clearRdpData();

    int setLocalPortNumber(unsigned short port) override;
    int setLocalInetAddr(char const* host, unsigned short port) override;
    int setLocalInetAddr(sockaddr_in* address) override;
    int setDestinationInetAddr(char const* host, unsigned short port) override;
    int setDestinationInetAddr(sockaddr_in* address) override;
    int getLocalInetAddr(sockaddr_in* out) const override;
    int getDestinationInetAddr(sockaddr_in* out) const override;
    using CNetworkConn::getDestinationInetAddr;

    void setRecvHoldoff(bool on) { mRecvHoldoff = on; }
    bool isLatched() const { return mLatched.load(); }
    unsigned short getSendSeqNbr() const { return mSendSeqNbr; }
    unsigned short getLastRecvSeqNbr() const { return mLastRecvSeqNbr; }
    int getInstanceID() const { return mInstanceID; }

    static void setMsgToken(RdpMsgHdr* h, unsigned short t) { CRDPConn::setMsgToken(h, t); }
    static unsigned short getMsgToken(RdpMsgHdr const* h) { return CRDPConn::getMsgToken(h); }
    static void setSeqNbr(RdpMsgHdr* h, unsigned short n) { CRDPConn::setSeqNbr(h, n); }
    static unsigned short getSeqNbr(RdpMsgHdr const* h) { return CRDPConn::getSeqNbr(h); }

    void printInternalState(char mode);
    static void printInternalStateAll(char mode);

    static const RdpMsgHdr mSyncMsg;

private:
    rdp::PortPair portPair(bool address);
    int localPort() const { return getSinPort(&mLocal); }

    int mSendRetryCount;
    bool mSendHoldoff;
    std::atomic<bool> mRecvHoldoff;
    unsigned char mSendBuffer[kRdpMaxDatagram];
    unsigned char mRecvBuffer[kRdpMaxDatagram];
    std::atomic<unsigned short> mLastRecvSeqNbr;
    std::atomic<unsigned short> mSendSeqNbr;
    CSyncSemaphore mRecvLock;
    CSyncSemaphore mSendLock;
    CUDPConn mRecvSocket;
    CUDPConn mSendSocket;
    std::atomic<bool> mLatched;
    sockaddr_in mSendAddr;
    CPelagorReportFacility mReport;
    int mInstanceID;

    static std::atomic<int> mInstanceIDCount;
    static std::vector<CRDPRequestConn*>* mpObjectList;
    static std::mutex mObjectListLock;
};
