// The queue-based driver of one channel of the frame's octal UART: a
// transmit ring and a receive ring between the callers and the line, XON/XOFF
// flow control and an escape byte that carries line errors inside the
// receive stream. The line itself is a host serial line (platform/SerialPort);
// a service thread per open channel does what the UART's interrupt did.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "panellink/SerialConn.h"
#include "panellink/SerialPortParamIF.h"
#include "platform/SerialPort.h"

class CSyncEvent;
class CSyncMutex;
class CUartService;

constexpr int QSize = 1024;

// A single-producer, single-consumer byte ring holding at most QSize - 1
// bytes; each index is written by one side only.
class CQueue {
public:
    CQueue();

    // -1 when full, else 0.
    int queueInsert(unsigned char c);
    // Both bytes become visible together (an escape pair is never split);
    // -1, inserting neither, when there is no room for two.
    int queueInsertPair(unsigned char first, unsigned char second);
    // -1 when empty, else the byte 0 to 255.
    int queueExtract();
    int queueStatus() const;
    int queueSpace() const { return QSize - 1 - queueStatus(); }
    bool queueFull() const { return queueStatus() > QSize - 2; }
    bool queueEmpty() const { return queueStatus() == 0; }
    // Only while neither side is using the queue.
    void flushQueue();

private:
    std::atomic<uint32_t> mWrite;
    std::atomic<uint32_t> mRead;
    unsigned char mData[QSize];
};

class CUart : public CSerialConn {
public:
    typedef int UartPort;
    static constexpr int kPortCount = 8;

    // Receive-queue escape, flow-control characters and thresholds.
    static constexpr unsigned char kEscape = 219;
    static constexpr unsigned char kXon = 17;
    static constexpr unsigned char kXoff = 19;

    explicit CUart(UartPort port);
    ~CUart() override;

    using CSerialConn::open;
    int open() override;
    long read(unsigned char* buffer, long size) override;
    long write(unsigned char* data, long count) override;
    int close() override;
    int resetTransport() override;
    int ioctl(eSerialCtrlInfo code, long value) override;
    int receiveQLength() override { return mRxQueue.queueStatus(); }

    bool isReadReady() const override { return !mRxQueue.queueEmpty(); }
    bool isWriteReady(long) const override { return mTxQueue.queueEmpty(); }
    bool isTxEmpty() const override;
    void setFlowCntrl(long value) { mFlowControl = value > 0; }

    static long getBaudRate(eSerialPortBaudrate code);
    // Marks the driver initialised; the register window and interrupt status
    // address are recorded, not used: the lines are host serial lines.
    static void uartInitialize(void* baseAddr, void* intRegs);
    // Back to uninitialised, once every UART is gone.
    static void uartShutdown();
    static bool isInitialized() { return mAsyncIsInitialized.load(); }
    static CUart* getOpenPort(int channel);

    // The line of this channel, kept for the UART's life. Without one, open()
    // makes the host line: the device named by VFRAME_SERIAL<port> (port 2
    // to 9) or else a new pseudo-terminal. Only while the UART is closed.
    bool attachLine(std::unique_ptr<plat::SerialPort> line);
    std::string getLineName() const;

    bool isOpen() const { return mOpen.load(); }
    UartPort getPort() const { return mPort; }
    bool isFlowControlOn() const { return mFlowControl.load(); }
    bool isTxRxCtrlMode() const { return mTxRxCtrlMode; }
    int getOverrunCount() const { return mOverrunCount.load(); }
    int getParityCount() const { return mParityCount.load(); }
    int getFramingCount() const { return mFramingCount.load(); }
    int getBreakCount() const { return mBreakCount.load(); }
    plat::SerialLineSettings getLineSettings() const;

    // How long a write waits when no send time-out is set: twice the time
    // the bytes take on the line at the set speed, plus a second.
    long defaultSendBoundMs(long count) const;

private:
    friend class CUartService;

    // What the UART's interrupt did, for one wait of at most ms on the line.
    void servicePass(int32_t ms);
    void storeReceived();
    void checkFlowThresholds();
    void transmit();
    // The transmitter start of a write (with its reports), and the bare kick
    // while bytes are still being queued.
    void CommsSendChar();
    void kickTransmitter();
    void requestControl(unsigned char c);
    bool txDrained() const;
    void applyLineSettings();
    void report(int level, const char* format, ...) const __attribute__((format(printf, 3, 4)));

    std::atomic<int> mSentCount;
    CSyncEvent* mpWriteDone;
    CSyncMutex* mpReadLock;
    CSyncEvent* mpDataReady;
    CSyncMutex* mpWriteLock;
    std::atomic<bool> mFlowControl;
    std::atomic<bool> mPeerStoppedUs;
    std::atomic<bool> mWeStoppedPeer;
    // The changed-setting marks of the register record, with the values.
    struct LineAccess {
        bool baudChanged = false;
        bool parityChanged = false;
        bool dataBitsChanged = false;
        bool stopBitsChanged = false;
        plat::SerialLineSettings settings;
    };
    LineAccess mLineAccess;
    mutable std::mutex mSettingsMutex;
    UartPort mPort;
    bool mTxRxCtrlMode;
    CQueue mTxQueue;
    CQueue mRxQueue;
    std::atomic<int> mOverrunCount;
    std::atomic<int> mParityCount;
    std::atomic<int> mFramingCount;
    std::atomic<int> mBreakCount;
    bool mFullDuplex;
    std::atomic<int> mPendingError;

    std::atomic<bool> mOpen;
    std::atomic<bool> mTxActive;
    std::atomic<bool> mLineFailed;
    std::atomic<int> mPendingControl;  // a flow-control character to send, or -1
    std::unique_ptr<plat::SerialPort> mpLine;
    std::unique_ptr<CUartService> mpService;
    // Entries taken from the line and not yet stored (the receive FIFO), and
    // bytes taken from the transmit queue and not yet on the line (the
    // transmit FIFO); both belong to the service thread.
    static constexpr int kFifoSize = 256;
    uint8_t mRxFifo[kFifoSize];
    uint8_t mRxFifoStatus[kFifoSize];
    int mRxFifoPos = 0;
    int mRxFifoLen = 0;
    uint8_t mTxFifo[kFifoSize];
    int mTxFifoPos = 0;
    int mTxFifoLen = 0;

    static std::atomic<CUart*> mOpenPorts[kPortCount];
    static std::atomic<bool> mAsyncIsInitialized;
    static void* mpBaseAddr;
    static void* mpUartIntRegs;
};
