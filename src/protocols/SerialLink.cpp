/*
 * Carries a serial driver's bytes over the frame's port behind the socket interface.
 * openSerialLine builds or reuses a link and connects it; sends, receives and the pending count
 * then go through one connection pointer, set only while the port is open. While it is null those
 * calls return -1.
 */
#include "protocols/SerialLink.h"

#include "panellink/SerialComm.h"
#include "panellink/SerialConn.h"

CSerialLink::CSerialLink(unsigned short machineID, CProtocolDebugFlags& flags, int port,
                         CSerialPortParamIF* params, CPortControllerIF* controller)
    : CWinSocket(machineID, flags),
      mPort(port),
      mpParams(params),
      mpController(controller),
      mpConn(nullptr),
      mReportFacility(nullptr) {}

CSerialLink::~CSerialLink() {
    DisconnectFromHost();
}

int CSerialLink::ConnectToHost(const char*, unsigned int, unsigned int) {
    if (mpConn)
        return 0;
    CSerialConn* conn = GetSerialConn(static_cast<eSerialPort>(mPort));
    if (!conn) {
        mReportFacility.report(kReportError,
                               "VDCPProtocol control task could not open serial port.");
        return -2;
    }
    if (conn->open(mpController, mpParams) != 0) {
        conn->closePort();
        return -1;
    }
    // Kept only after a successful open, so a failed attempt leaves the link disconnected and a
    // later call can try again.
    mpConn = conn;
    return 0;
}

int CSerialLink::Send(const char* data, unsigned int length) {
    if (!mpConn)
        return -1;
    const long n = mpConn->write(reinterpret_cast<unsigned char*>(const_cast<char*>(data)),
                                 static_cast<long>(length));
    return static_cast<int>(n);
}

int CSerialLink::Receive(char* buffer, unsigned int length) {
    if (!mpConn)
        return -1;
    mpConn->setRecvTimeout(kReadTimeoutMs);
    unsigned int got = 0;
    while (got < length) {
        const long r = mpConn->read(reinterpret_cast<unsigned char*>(buffer) + got,
                                    static_cast<long>(length - got));
        // Silence before the first byte gives 0, but a read that stops partway gives -1: for
        // length 4, reads of 3 then 0 return -1.
        if (r <= 0)
            return got == 0 && r == 0 ? 0 : -1;
        got += static_cast<unsigned int>(r);
    }
    return static_cast<int>(got);
}

int CSerialLink::DisconnectFromHost() {
    if (mpConn) {
        mpConn->closePort();
        // Clearing the pointer makes a second disconnect, such as the destructor's, do nothing.
        mpConn = nullptr;
    }
    return 0;
}

int CSerialLink::WinSocketIoctl(int command, unsigned long* argument) {
    if (!mpConn || command != kIoctlBytesAvailable || !argument)
        return -1;
    const int queued = mpConn->receiveQLength();
    *argument = queued > 0 ? static_cast<unsigned long>(queued) : 0ul;
    return 0;
}

bool openSerialLine(std::unique_ptr<CWinSocket>& line, unsigned short machineID,
                    CProtocolDebugFlags& flags, int port, CSerialPortParamIF* params,
                    CPortControllerIF* controller) {
    if (!line)
        line = std::make_unique<CSerialLink>(machineID, flags, port, params, controller);
    if (line->ConnectToHost("", 0, 0) == 0)
        return true;
    // Drops even a line the caller supplied, so the next call builds a new serial link.
    line.reset();
    return false;
}
