/*
 * Keeps a table of CUart objects indexed by port and passes each plain serial call on to the
 * object of its port. Start-up stores the register pointers first; SerialInit then does the shared
 * UART set-up and makes the port's object, and the remaining calls only look it up. Creation and
 * shutdown share a mutex, while lookups just read the atomic entry, so shutdown has to come after
 * the last port call.
 */
#include "panellink/SerialComm.h"

#include <atomic>
#include <mutex>

#include "panellink/Uart.h"
#include "runtime/PelagorReportFacility.h"

namespace {
constexpr int kFacadePorts = 10;
constexpr int kFirstUartPort = 2;
constexpr int kLastUartPort = 9;
constexpr int kMaxSerialWrite = 1028;

void* ESCC2_Regs_Ptr = nullptr;
void* UART_Regs_Ptr = nullptr;
void* UART_Ints_Ptr = nullptr;
int PIC_Ptr = 0;
std::atomic<bool> halInitDone{false};

// The facade's UARTs, indexed by frame port; made on first use, kept until
// serial communication is shut down.
std::atomic<CUart*> SerialConn[kFacadePorts] = {};
std::mutex gCreateMutex;
bool bUartInit = false;  // guarded by gCreateMutex

// Dropped silently while no report facility exists. The text goes through "%s", so a percent sign
// in it is not taken as a format.
void reportError(const char* text) {
    if (pErrorLogReportFacility)
        pErrorLogReportFacility->report(kReportError, "%s", text);
}

// Null for a port outside the table and for one that SerialInit has not made yet. Entries 0 and 1
// stay null, since SerialInit turns those ports away.
CUart* uartOf(int port) {
    if (port < 0 || port >= kFacadePorts)
        return nullptr;
    return SerialConn[port].load();
}
}  // namespace

void SerialCommHalInit(void* escc2Registers, void* uartRegisters, void* uartInterruptRegisters,
                       int pic) {
    ESCC2_Regs_Ptr = escc2Registers;
    UART_Regs_Ptr = uartRegisters;
    UART_Ints_Ptr = uartInterruptRegisters;
    PIC_Ptr = pic;
    // Set last: a thread that sees the flag true also sees the pointers stored above.
    halInitDone = true;
}

bool SerialCommIsInitialised() {
    return halInitDone.load();
}

void SerialCommShutdown() {
    std::lock_guard<std::mutex> g(gCreateMutex);
    halInitDone = false;
    // The objects go before the shared UART shutdown below. Entries never made are null, and
    // deleting null does nothing.
    for (auto& conn : SerialConn)
        delete conn.exchange(nullptr);
    if (bUartInit) {
        CUart::uartShutdown();
        bUartInit = false;
    }
    ESCC2_Regs_Ptr = UART_Regs_Ptr = UART_Ints_Ptr = nullptr;
    PIC_Ptr = 0;
}

int SerialInit(int port) {
    if (!halInitDone.load() || port == 0 || port == 1)
        return -2;
    std::lock_guard<std::mutex> g(gCreateMutex);
    // Done once for all channels, ahead of the first CUart. Shutdown clears the flag, so a later
    // start-up runs it again with the new pointers.
    if (!bUartInit) {
        CUart::uartInitialize(UART_Regs_Ptr, UART_Ints_Ptr);
        bUartInit = true;
    }
    if (port < kFirstUartPort || port > kLastUartPort) {
        reportError("SerialInit ERROR: unsupported Channel Type");
        return -1;
    }
    // A repeated call keeps the existing object. Port 2 becomes channel 0 and port 9 channel 7.
    if (!SerialConn[port].load())
        SerialConn[port] = new CUart(port - kFirstUartPort);
    return port;
}

CSerialConn* GetSerialConn(eSerialPort port) {
    if (SerialInit(port) < 0)
        return nullptr;
    return uartOf(port);
}

int SerialOpen(int port) {
    CUart* u = uartOf(port);
    if (!u) {
        reportError("SerialOpen Error! Port Not Initialized");
        return -2;
    }
    return u->open();
}

int SerialRead(int port, void* buffer, int size) {
    CUart* u = uartOf(port);
    if (!u) {
        reportError("SerialRead Error! Port Not Initialized");
        return 0;
    }
    return static_cast<int>(u->read(static_cast<unsigned char*>(buffer), size));
}

int SerialWrite(int port, char* data, int size) {
    CUart* u = uartOf(port);
    if (!u) {
        reportError("SerialWrite Error! Port Not Initialized");
        return 0;
    }
    // The limit is inclusive: 1028 bytes go to the UART, while 1029 are refused as a whole with
    // nothing written.
    if (size > kMaxSerialWrite) {
        reportError("SerialWrite Error: Data size exceeded!");
        return -2;
    }
    return static_cast<int>(u->write(reinterpret_cast<unsigned char*>(data), size));
}

int SerialClose(int port) {
    CUart* u = uartOf(port);
    if (!u) {
        reportError("SerialClose Error! Port Not Initialized");
        return -1;
    }
    return u->close();
}

int SerialIoctl(int port, int code, int value) {
    CUart* u = uartOf(port);
    if (!u) {
        reportError("SerialIoctl Error! Port Not Initialized");
        return -1;
    }
    return u->ioctl(static_cast<eSerialCtrlInfo>(code), value);
}

bool IsReadReady(int port) {
    CUart* u = uartOf(port);
    if (!u) {
        reportError("IsReadReady Error! Port Not Initialized");
        return false;
    }
    return u->isReadReady();
}

bool IsWriteReady(int port) {
    CUart* u = uartOf(port);
    if (!u) {
        reportError("IsWriteReady Error! Port Not Initialized");
        return false;
    }
    return u->isWriteReady(0);
}

bool IsTxEmpty(int port) {
    CUart* u = uartOf(port);
    if (!u) {
        reportError("IsTxEmpty Error! Port Not Initialized");
        return false;
    }
    return u->isTxEmpty();
}

// Returns 0 with or without a UART on the port; only the error report tells the two apart.
int SetRecvTimeout(int port, int ms) {
    CUart* u = uartOf(port);
    if (!u) {
        reportError("SetRecvTimeout Error! Port Not Initialized");
        return 0;
    }
    u->setRecvTimeout(ms);
    return 0;
}

int SetSendTimeout(int port, int ms) {
    CUart* u = uartOf(port);
    if (!u) {
        reportError("SetSendTimeout Error! Port Not Initialized");
        return 0;
    }
    u->setSendTimeout(ms);
    return 0;
}
