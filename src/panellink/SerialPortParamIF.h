// The parameters of one serial port as an open serial connection sees
// them, and the codes they are given in.
#pragma once

#include "panellink/Enums_fwd.h"

class CSerialPortNotificationIF;

// Frame serial port numbers: 0 and 1 the HDLC links, 2 to 9 the serial lines.
enum eSerialPort : int {
    kSerialPortNone = -1,
    kSerialPortHdlc0 = 0,
    kSerialPortHdlc1 = 1,
    kSerialPort2 = 2,
    kSerialPort9 = 9,
};

enum eSerialPortBaudrate : int {
    kBaud2400 = 0,
    kBaud4800 = 1,
    kBaud9600 = 2,
    kBaud19200 = 3,
    kBaud38400 = 4,
    kBaud57600 = 5,
    kBaud76800 = 6,
    kBaud115200 = 7,
};

enum ParityBit : int { kParityNone = 0, kParityOdd = 1, kParityEven = 2 };
enum DuplexMode : int { kFullDuplexMode = 0, kHalfDuplexMode = 1 };
enum TxRxCtrlMode : int { kTxRxCtrlOff = 0, kTxRxCtrlOn = 1 };

class CSerialPortParamIF {
public:
    CSerialPortParamIF() = default;
    virtual ~CSerialPortParamIF() = default;

    virtual bool getFlowControl() = 0;
    virtual DuplexMode getDuplexMode() = 0;
    virtual TxRxCtrlMode getTxRxCtrlMode() = 0;
    virtual bool getLoopBack() = 0;
    // Milliseconds, -1 without limit.
    virtual long getRecvTimeout() = 0;
    virtual long getSendTimeout() = 0;
    virtual int getDirection() = 0;
    virtual eSerialPortBaudrate getBaudRate() = 0;
    virtual ParityBit getParity() = 0;
    // Data bits code 0 to 3 (5 to 8 bits); stop bits code 0 to 2 (1, 1.5, 2).
    virtual int getDataBits() = 0;
    virtual int getStopBits() = 0;
    virtual eSerialPort getPortNumber() = 0;

    // The connection that has the port open, told of every change.
    virtual void portClosed() { mpNotify = nullptr; }
    virtual void portOpened(CSerialPortNotificationIF* target) { mpNotify = target; }

protected:
    CSerialPortNotificationIF* mpNotify = nullptr;  // not owned
};
