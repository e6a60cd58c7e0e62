// A small TCP client for the Ethernet drivers: connect with a time-out,
// send, receive an exact count with peeks and a few retries, close. Socket
// failures are reported with the frame's socket error texts when the
// machine's error flag is on; nothing here retries a connection.
#pragma once

#include <cstddef>

#include "platform/Socket.h"
#include "protocols/SrcMachineProtocolIF.h"

class CWinSocket {
public:
    CWinSocket(unsigned short machineID, CProtocolDebugFlags& flags);
    virtual ~CWinSocket() = default;

    virtual int Initialize();
    // address in network byte order; 0 connected, -2 no socket, another
    // negative value when the connection failed.
    virtual int ConnectToHost(const char* hostName, unsigned int address, unsigned int port);
    // Bytes sent, or the socket error value.
    virtual int Send(const char* data, unsigned int length);
    // Exactly length bytes, 0 (only part of the reply came), or -1 (a wait
    // failed or timed out).
    virtual int Receive(char* buffer, unsigned int length);
    virtual int DisconnectFromHost();
    // FIONREAD is the one request the drivers make.
    virtual int WinSocketIoctl(int command, unsigned long* argument);
    // The bytes a receive can take now; 0 when the request fails.
    std::size_t bytesAvailable();

    static const char* ErrorMessage();
    void DisplayErrorMessage();
    unsigned short getMachineID() const { return mMachineID; }
    bool isConnected() const { return mSocket != plat::kInvalidSocket; }

    static constexpr int kIoctlBytesAvailable = 0x4004667F;
    // The readiness wait of a connect or a receive.
    static constexpr int kWaitMs = 2000;

private:
    CProtocolDebugFlags& mDebugFlags;
    unsigned short mMachineID;
    CPelagorReportFacility mReportFacility;
    plat::SocketHandle mSocket;
};
