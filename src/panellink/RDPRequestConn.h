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

class CRDPRequestConn : public CRdpEndpoint {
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
    // A read waiting for a request returns kRdpNothingRead at once, without
    // a report, and so does every later one: its reader is being stopped.
    void endReading();

    long rdpSendTo(unsigned char* data, long size);
    int rdpSync();
    bool latchConnection();

    int setDestinationInetAddr(char const* host, unsigned short port) override;
    int setDestinationInetAddr(sockaddr_in* address) override;

    void printInternalState(char mode);
    static void printInternalStateAll(char mode);

private:
    rdp::PortPair portPair(bool address) override;
    CUDPConn const& evenSocket() const override { return mRecvSocket; }

    std::atomic<bool> mReadingEnded{false};

    static std::atomic<int> mInstanceIDCount;
    static std::vector<CRDPRequestConn*>* mpObjectList;
    static std::mutex mObjectListLock;
};
