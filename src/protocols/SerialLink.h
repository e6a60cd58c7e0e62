// The byte stream of a serial driver, in the form the Ethernet drivers use
// a TCP socket: "connecting" opens the frame's serial port with the driver
// as its controller, the pending count is the port's receive queue, and
// closing gives the port back.
#pragma once

#include <memory>

#include "protocols/WinSocket.h"

class CSerialConn;
class CSerialPortParamIF;
class CPortControllerIF;

class CSerialLink : public CWinSocket {
public:
    // The time-outs a receive sets on the port while it reads.
    static constexpr long kReadTimeoutMs = 10;

    CSerialLink(unsigned short machineID, CProtocolDebugFlags& flags, int port,
                CSerialPortParamIF* params, CPortControllerIF* controller);
    ~CSerialLink() override;

    int Initialize() override { return 0; }
    // Opens the port; the host name, address and TCP port are not used. 0
    // when open, -2 when the frame has no such port, -1 when it did not open.
    int ConnectToHost(const char* hostName, unsigned int address, unsigned int port) override;
    int Send(const char* data, unsigned int length) override;
    // Exactly length bytes or -1; waits at most the read time-out per byte.
    int Receive(char* buffer, unsigned int length) override;
    int DisconnectFromHost() override;
    int WinSocketIoctl(int command, unsigned long* argument) override;

    bool isPortOpen() const { return mpConn != nullptr; }

private:
    int mPort;
    CSerialPortParamIF* mpParams;     // not owned
    CPortControllerIF* mpController;  // not owned
    CSerialConn* mpConn;              // the frame's, while open
    CPelagorReportFacility mReportFacility;
};

// Connects the line a serial driver holds (a test's), or a new one on the
// frame's port; false, with no line kept, when it does not open.
bool openSerialLine(std::unique_ptr<CWinSocket>& line, unsigned short machineID,
                    CProtocolDebugFlags& flags, int port, CSerialPortParamIF* params,
                    CPortControllerIF* controller);
