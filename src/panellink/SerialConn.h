// A serial connection: a blockable connection bound to the client protocol
// that owns the port and to the port's parameter set, which it re-applies
// whenever the parameters change.
#pragma once

#include "panellink/BlockableCommsConn.h"

class CSerialPortParamIF;

// Line control codes of ioctl().
enum eSerialCtrlInfo : int {
    kSerialLoopBack = 0,
    kSerialBaudRate = 1,  // bits per second (a value 0 to 7 is taken as a code)
    kSerialNoOp = 2,
    kSerialDataBits = 3,  // 5 to 8
    kSerialStopBits = 4,  // 1 or 2
    kSerialParity = 5,    // ParityBit code
    kSerialFlowControl = 6,
    kSerialDuplexMode = 7,
    kSerialTxRxCtrlMode = 8,
    kSerialBaudRateCode = 9,   // eSerialPortBaudrate
    kSerialDataBitsCode = 10,  // 0 to 3: 5 to 8 bits
    kSerialStopBitsCode = 11,  // 0 to 2: 1, 1.5, 2
    kSerialParityCode = 12,    // ParityBit code
    kSerialOut1 = 13,
    kSerialOut2 = 14,
    kSerialTxDriveEnable = 15,
};

class CSerialPortNotificationIF {
public:
    virtual ~CSerialPortNotificationIF() = default;
    virtual void portParameterChanged() = 0;
};

// The client protocol that owns a serial port.
class CPortControllerIF {
public:
    virtual ~CPortControllerIF() = default;
    // Set ok to false to refuse the update's reopening of the port.
    virtual void portIsShuttingDownForParamUpdate(bool& ok) = 0;
    virtual void portRestartedAfterParamUpdate() = 0;
};

class CSerialConn : public CBlockableCommsConn, public CSerialPortNotificationIF {
public:
    CSerialConn() = default;
    ~CSerialConn() override = default;

    using CBlockableCommsConn::open;

    virtual int ioctl(eSerialCtrlInfo code, long value) = 0;
    virtual int receiveQLength() { return 0; }
    virtual int GetLastError() { return mLastError; }
    void portParameterChanged() override;
    virtual int open(CPortControllerIF* controller, CSerialPortParamIF* parameters);
    virtual void closePort();
    virtual void updatePortParameters(CSerialPortParamIF* parameters);

    bool BreakInterrupt() const { return (mLastError & 0x10) != 0; }
    CSerialPortParamIF* getPortParameters() const { return mpPortParams; }
    CPortControllerIF* getPortController() const { return mpPortController; }

protected:
    int mLastError = 0;
    CSerialPortParamIF* mpPortParams = nullptr;     // not owned
    CPortControllerIF* mpPortController = nullptr;  // not owned
};
