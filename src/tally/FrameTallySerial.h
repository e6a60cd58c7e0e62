// The serial tally task: owns the serial tally port and writes what the
// frame tally manager's serial step queued (markers, M/E, output,
// still-store and source-name blocks) each time the step pulses it. The
// port's speed chooses how much a step may queue and how often everything
// is repeated in the background.
#pragma once

#include <atomic>
#include <cstddef>

#include "panellink/SerialConn.h"
#include "panellink/SerialPortParamIF.h"
#include "runtime/SynchronizationObject.h"
#include "runtime/Thread.h"

class CSerialConn;

class CFrameTallySerial : public CTask, public CPortControllerIF {
public:
    static constexpr int kFifoSize = 1000;
    static constexpr int kTransmitSize = 1024;
    static constexpr int kPopSize = 1000;
    // The task's run-loop wait; it waits for pulses without a time-out.
    static constexpr long kPulseWaitMs = 100;
    static constexpr int kRefused = -4;

    struct PacerRow {
        eSerialPortBaudrate baud;
        int changeBudget;   // bytes per step
        int refreshPeriod;  // steps
        int triggerCount;
    };
    static const PacerRow mPacerTable[6];

    CFrameTallySerial();
    ~CFrameTallySerial() override;
    CFrameTallySerial(const CFrameTallySerial&) = delete;
    CFrameTallySerial& operator=(const CFrameTallySerial&) = delete;

    // 0, kRefused (speed, port number or no connection), or the
    // connection's own failure.
    int open(CSerialPortParamIF* params, eSerialPort port);
    // The same on a connection given (tests, and open itself).
    int open(CSerialPortParamIF* params, CSerialConn* connection);
    int close();
    bool isPortOpen() const;

    // The whole block or nothing: a block cut at the end of the FIFO would
    // corrupt the stream. Answers the bytes taken.
    int queTallyBlock(const char* data, int len);
    int getFifoSpace() const;
    void initSerialTransfer();
    void completeSerialTranfer();
    int getNumberChangeCharacters() const;
    bool isBackGroundUpdateTime();
    bool isSourceNameTime();
    int getBaudRow() const { return mBaudRow.load(); }
    void signalFrame();
    void sendTally();
    bool writeTallyBlock(const char* data, int len);
    unsigned long getWrites() const { return mWrites.load(); }

    void run() override;
    void localStop() override;
    void portIsShuttingDownForParamUpdate(bool& ok) override;
    void portRestartedAfterParamUpdate() override;

private:
    bool refreshTime(int& counter);
    // The FIFO's pop, into at most size bytes.
    int pop(char* out, int size);

    std::atomic<int> mBaudRow;
    int mBackgroundCounter;
    int mSourceNameCounter;
    // The connection and the writes to it: a close waits for a write.
    mutable CSyncMutex mPortMutex;
    CSerialConn* mpConnection;
    // A byte ring of kFifoSize bytes between the step and the task.
    mutable CSyncMutex mFifoMutex;
    char mFifo[kFifoSize];
    int mFifoHead;
    int mFifoCount;
    char mMarker[2];
    bool mPortOpen;
    // mPortOpen for the field's pulse, read without the mutex.
    std::atomic<bool> mPulseWanted{false};
    CSyncEvent mPulse;
    mutable CSyncMutex mMutex;  // "SerialTallyMutex": the port-open flag
    char mTransmit[kTransmitSize];
    std::atomic<unsigned long> mWrites{0};
};
