#include "panellink/Uart.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "panellink/UartPortModeIF.h"
#include "platform/Time.h"
#include "runtime/MainFrameThreads.h"
#include "runtime/PelagorReportFacility.h"
#include "runtime/ReportLine.h"
#include "runtime/SynchronizationObject.h"
#include "runtime/Thread.h"

namespace {
constexpr int kXmtWarnLevel = 922;  // 90 % of the transmit queue
constexpr int kXoffLevel = 768;     // receive queue level that stops the peer
constexpr int kXonLevel = 256;      // level at which the peer may go on
constexpr int kTxBurst = 255;       // bytes per transmitter-empty pass
// The service sleeps until the line or a wake() (a write, a control
// character, room made by a read, a stop) gives it work; a failed line is
// looked at again after this.
constexpr int32_t kLineRetryMs = 100;
constexpr int32_t kDrainPollMs = 50;  // re-check of the drain between wake-ups
constexpr int kFirstFramePort = 2;    // frame serial port of channel 0

int64_t nowMs() {
    return plat::queryPerformanceCounter() / (plat::kPerformanceFrequency / 1000);
}
// A half-duplex port turns its line around through the board's mode register.
void setLineMode(int port, CUartPortModeIF::eUartPortModes mode) {
    if (CUartPortModeIF* modes = CUartPortModeIF::getInstance())
        modes->setPortMode(static_cast<unsigned char>(port), mode);
}

}  // namespace

// ---- CQueue ----------------------------------------------------------------

CQueue::CQueue() : mWrite(0), mRead(0), mData{} {}

int CQueue::queueStatus() const {
    long n = static_cast<long>(mWrite.load(std::memory_order_acquire)) -
             static_cast<long>(mRead.load(std::memory_order_acquire));
    if (n < 0)
        n += QSize;
    if (n < 0 || n > QSize)
        return 0;
    return static_cast<int>(n);
}

int CQueue::queueInsert(unsigned char c) {
    uint32_t w = mWrite.load(std::memory_order_relaxed);
    uint32_t next = (w + 1) % QSize;
    if (next == mRead.load(std::memory_order_acquire))
        return -1;
    mData[w] = c;
    mWrite.store(next, std::memory_order_release);
    return 0;
}

int CQueue::queueInsertPair(unsigned char first, unsigned char second) {
    if (queueSpace() < 2)
        return -1;
    uint32_t w = mWrite.load(std::memory_order_relaxed);
    mData[w] = first;
    mData[(w + 1) % QSize] = second;
    mWrite.store((w + 2) % QSize, std::memory_order_release);
    return 0;
}

int CQueue::queueExtract() {
    uint32_t r = mRead.load(std::memory_order_relaxed);
    if (r == mWrite.load(std::memory_order_acquire))
        return -1;
    int c = mData[r];
    mRead.store((r + 1) % QSize, std::memory_order_release);
    return c;
}

void CQueue::flushQueue() {
    mWrite.store(0);
    mRead.store(0);
    for (unsigned char& c : mData)
        c = 0;
}

// ---- The service thread ------------------------------------------------------

class CUartService : public CThread {
public:
    explicit CUartService(CUart& uart)
        : CThread(makeName(uart.getPort()), kCommsRecvTaskPriority, 0, 0),
          mUart(uart),
          mEnd(false) {}
    ~CUartService() override { stop(); }

    int startService() {
        mEnd = false;
        return start();
    }

    void run() override {
        try {
            while (!mEnd.load())
                mUart.servicePass(-1);
        } catch (const std::exception& e) {
            mUart.report(kReportError, "Uart %d service ended: %s", mUart.getPort() + 1, e.what());
        }
    }

protected:
    void requestEnd() override {
        mEnd = true;
        if (mUart.mpLine)
            mUart.mpLine->wake();
    }

private:
    static std::string makeName(int port) {
        char name[32];
        std::snprintf(name, sizeof name, "UartService%d", port + 1);
        return name;
    }
    CUart& mUart;
    std::atomic<bool> mEnd;
};

// ---- CUart -------------------------------------------------------------------

std::atomic<CUart*> CUart::mOpenPorts[CUart::kPortCount] = {};
std::atomic<bool> CUart::mAsyncIsInitialized{false};
void* CUart::mpBaseAddr = nullptr;
void* CUart::mpUartIntRegs = nullptr;

CUart::CUart(UartPort port)
    : mSentCount(0),
      mpWriteDone(nullptr),
      mpReadLock(nullptr),
      mpDataReady(nullptr),
      mpWriteLock(nullptr),
      mFlowControl(false),
      mPeerStoppedUs(false),
      mWeStoppedPeer(false),
      mPort(port),
      mTxRxCtrlMode(false),
      mOverrunCount(0),
      mParityCount(0),
      mFramingCount(0),
      mBreakCount(0),
      mFullDuplex(true),
      mPendingError(0),
      mOpen(false),
      mTxActive(false),
      mLineFailed(false),
      mPendingControl(-1) {
    mRecvTimeout = -1;
    mSendTimeout = -1;
    if (port < 0 || port >= kPortCount)
        report(kReportError, "Uart Port error: %d (max: %d).  !!", port + 1, kPortCount);
}

CUart::~CUart() {
    close();
    mpService.reset();
    delete mpWriteDone;
    delete mpReadLock;
    delete mpDataReady;
    delete mpWriteLock;
}

void CUart::report(int level, const char* format, ...) const {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (pErrorLogReportFacility)
        pErrorLogReportFacility->report(static_cast<eReportingLevel>(level), "%s", text);
}

void CUart::uartInitialize(void* baseAddr, void* intRegs) {
    mpBaseAddr = baseAddr;
    mpUartIntRegs = intRegs;
    mAsyncIsInitialized = true;
}

void CUart::uartShutdown() {
    mAsyncIsInitialized = false;
    mpBaseAddr = nullptr;
    mpUartIntRegs = nullptr;
}

CUart* CUart::getOpenPort(int channel) {
    if (channel < 0 || channel >= kPortCount)
        return nullptr;
    return mOpenPorts[channel].load();
}

long CUart::getBaudRate(eSerialPortBaudrate code) {
    static const long kRates[] = {2400, 4800, 9600, 19200, 38400, 57600, 76800, 115200};
    if (code < 0 || code > 7)
        return 0;
    return kRates[code];
}

bool CUart::attachLine(std::unique_ptr<plat::SerialPort> line) {
    if (mOpen.load())
        return false;
    mpLine = std::move(line);
    return true;
}

std::string CUart::getLineName() const {
    return mpLine ? mpLine->describe() : std::string();
}

plat::SerialLineSettings CUart::getLineSettings() const {
    std::lock_guard<std::mutex> g(mSettingsMutex);
    return mLineAccess.settings;
}

long CUart::defaultSendBoundMs(long count) const {
    long baud = getLineSettings().baud;
    if (baud <= 0)
        baud = 9600;
    long long lineMs = static_cast<long long>(count) * 10 * 1000 / baud;
    return static_cast<long>(2 * lineMs + 1000);
}

void CUart::applyLineSettings() {
    if (!mpLine)
        return;
    std::lock_guard<std::mutex> g(mSettingsMutex);
    if (mpLine->configure(mLineAccess.settings) != 0)
        report(kReportWarning, "Uart %d: line %s refused its settings", mPort + 1,
               mpLine->describe().c_str());
    mLineAccess.baudChanged = mLineAccess.parityChanged = false;
    mLineAccess.dataBitsChanged = mLineAccess.stopBitsChanged = false;
}

int CUart::open() {
    if (mOpen.load())
        return 0;
    if (mPort < 0 || mPort >= kPortCount)
        return -2;
    CUart* expected = nullptr;
    mOpenPorts[mPort].compare_exchange_strong(expected, this);

    // The locks and events live as long as the UART: a caller may still be
    // waiting on them when another thread closes the port.
    if (!mpReadLock)
        mpReadLock = new CSyncMutex(false, nullptr);
    if (!mpReadLock->getHandle()) {
        report(kReportError, "CreateMutex (for read) Failed!");
        return -2;
    }
    if (!mpWriteLock)
        mpWriteLock = new CSyncMutex(false, nullptr);
    if (!mpWriteLock->getHandle()) {
        report(kReportError, "CreateMutex (for write) Failed!");
        return -2;
    }
    if (!mpWriteDone)
        mpWriteDone = new CSyncEvent(true, true, nullptr);
    if (!mpWriteDone->getHandle()) {
        report(kReportError, "CreateEvent (for write) Failed!");
        return -2;
    }
    mpWriteDone->initISRSafety();
    if (!mpDataReady)
        mpDataReady = new CSyncEvent(true, true, nullptr);
    if (!mpDataReady->getHandle()) {
        report(kReportError, "CreateEvent (for read) Failed!");
        return -2;
    }
    mpDataReady->initISRSafety();

    if (!mpLine) {
        std::string error;
        char var[32];
        std::snprintf(var, sizeof var, "VFRAME_SERIAL%d", mPort + kFirstFramePort);
        const char* device = std::getenv(var);
        if (device && *device) {
            mpLine = plat::openSerialDevice(device, &error);
            std::snprintf(var, sizeof var, "VFRAME_SERIAL%d_STATUS", mPort + kFirstFramePort);
            const char* status = std::getenv(var);
            if (mpLine && status && *status && !plat::attachLineStatusInput(mpLine.get(), status))
                report(kReportError, "Uart %d: line status input %s did not open", mPort + 1,
                       status);
        } else {
            std::string peer;
            mpLine = plat::openPseudoTerminal(&peer, &error);
        }
        if (!mpLine) {
            report(kReportError, "Uart %d: no serial line: %s", mPort + 1, error.c_str());
            return -2;
        }
        report(kReportInformation, "Uart %d on %s", mPort + 1, mpLine->describe().c_str());
    }
    applyLineSettings();

    mLineFailed = false;
    // What a timed-out write left queued goes out on the reopened line.
    mTxActive = !mTxQueue.queueEmpty() || mTxFifoPos < mTxFifoLen;
    mOpen = true;
    if (!mpService)
        mpService = std::make_unique<CUartService>(*this);
    if (!mpService->startService()) {
        mOpen = false;
        report(kReportError, "Uart %d: service thread did not start", mPort + 1);
        return -2;
    }
    return 0;
}

int CUart::close() {
    if (!mOpen.exchange(false))
        return 0;
    if (mpService)
        mpService->stop();
    mTxActive = false;
    if (mpWriteDone)
        mpWriteDone->setEvent();
    if (mpDataReady)
        mpDataReady->setEvent();
    if (mPort >= 0 && mPort < kPortCount) {
        CUart* expected = this;
        mOpenPorts[mPort].compare_exchange_strong(expected, nullptr);
    }
    return 0;
}

int CUart::resetTransport() {
    close();
    return open() == 0 ? 0 : -1;
}

int CUart::ioctl(eSerialCtrlInfo code, long value) {
    bool lineChanged = false;
    {
        std::lock_guard<std::mutex> g(mSettingsMutex);
        plat::SerialLineSettings& s = mLineAccess.settings;
        switch (code) {
            case kSerialBaudRate:
            case kSerialBaudRateCode: {
                long baud = value;
                if (code == kSerialBaudRateCode || (value >= 0 && value <= 7))
                    baud = getBaudRate(static_cast<eSerialPortBaudrate>(value));
                if (baud > 0) {
                    s.baud = baud;
                    mLineAccess.baudChanged = lineChanged = true;
                }
                break;
            }
            case kSerialDataBits:
            case kSerialDataBitsCode: {
                long bits = code == kSerialDataBitsCode ? value + 5 : value;
                if (bits >= 5 && bits <= 8) {
                    s.dataBits = static_cast<int>(bits);
                    mLineAccess.dataBitsChanged = lineChanged = true;
                }
                break;
            }
            case kSerialStopBits:
                if (value == 1 || value == 2) {
                    s.stopBits = static_cast<int>(value);
                    mLineAccess.stopBitsChanged = lineChanged = true;
                }
                break;
            case kSerialStopBitsCode:
                if (value >= 0 && value <= 2) {
                    s.stopBits = value == 0 ? 1 : 2;
                    mLineAccess.stopBitsChanged = lineChanged = true;
                }
                break;
            case kSerialParity:
            case kSerialParityCode:
                if (value >= 0 && value <= 2) {
                    s.parity = static_cast<plat::SerialParity>(value);
                    mLineAccess.parityChanged = lineChanged = true;
                }
                break;
            case kSerialFlowControl:
                mFlowControl = value > 0;
                // Flow control off lets a transmitter the peer had stopped go
                // on: the service must look again.
                if (mpLine)
                    mpLine->wake();
                break;
            case kSerialTxRxCtrlMode:
                mTxRxCtrlMode = value == 1;
                break;
            default:  // loop-back, duplex mode, the output bits: accepted
                break;
        }
    }
    if (lineChanged && mOpen.load())
        applyLineSettings();
    return 0;
}

bool CUart::txDrained() const {
    return mTxQueue.queueEmpty() && !mTxActive.load();
}

bool CUart::isTxEmpty() const {
    if (!mpLine || !mOpen.load())
        return false;
    return txDrained() && mpLine->txDrained();
}

void CUart::requestControl(unsigned char c) {
    mPendingControl = c;
    if (mpLine)
        mpLine->wake();
}

void CUart::kickTransmitter() {
    mTxActive = true;
    if (mpLine)
        mpLine->wake();
}

void CUart::CommsSendChar() {
    if (mFlowControl.load() && mPeerStoppedUs.load()) {
        report(kReportInformation, " CommsSendChar: Suspend Sending for Uart %d", mPort + 1);
        // Stays armed: the peer's XON lets the service send on.
        mTxActive = true;
        return;
    }
    if (mTxQueue.queueEmpty() && !mTxActive.load())
        return;  // the kicks while queueing have sent it all already
    if (!mpLine || mLineFailed.load()) {
        report(kReportError,
               "CommsSendChar: Uart %d THR not empty, previous write() probably timed out",
               mPort + 1);
        return;
    }
    if (!mFullDuplex)
        setLineMode(mPort, CUartPortModeIF::kUartModeTransmit);
    kickTransmitter();
}

long CUart::write(unsigned char* data, long count) {
    if (!mOpen.load()) {
        std::printf("Trying to write to closed port %d!\n", mPort + 1);
        return 0;
    }
    if (!data || count <= 0)
        return 0;
    // Every write is bounded: without a send time-out, by the time the bytes
    // need on the line.
    long timeout = getSendTimeout() >= 0 ? getSendTimeout() : defaultSendBoundMs(count);
    CSyncLock writeGuard(*mpWriteLock, timeout);
    if (!writeGuard.held())
        return -1;
    const int64_t deadline = nowMs() + timeout;
    auto timedOut = [&] { return nowMs() >= deadline || !mOpen.load() || mLineFailed.load(); };

    mpWriteDone->resetEvent();
    if (!mTxQueue.queueEmpty())
        report(kReportError, "Warning Uart %d Xmt Q not empty! numChars=%d", mPort + 1,
               mTxQueue.queueStatus());
    mSentCount = 0;
    bool failed = false;
    for (long i = 0; i < count && !failed; ++i) {
        bool told = false;
        while (mTxQueue.queueInsert(data[i]) != 0) {
            if (!told) {
                std::printf("Uart %d Send Queue full. numChars=%d\n", mPort + 1,
                            mTxQueue.queueStatus());
                told = true;
            }
            // The transmitter drains while the rest is queued.
            kickTransmitter();
            if (timedOut()) {
                failed = true;
                break;
            }
            plat::sleepMs(1);
        }
        if (!failed && mTxQueue.queueStatus() == kXmtWarnLevel)
            reportLine(kReportWarning, "Uart %d Xmt Queue 90%% full! numChars=%d\n", mPort + 1,
                       kXmtWarnLevel);
    }
    if (!failed) {
        CommsSendChar();
        while (!txDrained()) {
            if (timedOut()) {
                failed = true;
                break;
            }
            mpWriteDone->resetEvent();
            if (txDrained())
                break;
            int64_t left = deadline - nowMs();
            mpWriteDone->lock(
                static_cast<long>(left < kDrainPollMs ? (left > 0 ? left : 0) : kDrainPollMs));
        }
    }
    if (failed) {
        mpWriteDone->setEvent();
        return -1;
    }
    if (!mFullDuplex) {
        while (!isTxEmpty() && !timedOut())
            plat::sleepMs(1);
        setLineMode(mPort, CUartPortModeIF::kUartModeReceive);
    }
    writeGuard.unlock();
    long sent = mSentCount.load();
    return sent > count ? count : sent;
}

long CUart::read(unsigned char* buffer, long size) {
    if (!mOpen.load()) {
        std::printf("Trying to read from closed port %d!\n", mPort + 1);
        return 0;
    }
    int pending = mPendingError.exchange(0);
    if (pending != 0) {
        mLastError = pending;
        return -1;
    }
    if (!buffer || size <= 0)
        return 0;
    CSyncLock readGuard(*mpReadLock, getRecvTimeout());
    if (!readGuard.held()) {
        mLastError = 0;
        return -1;
    }
    if (mRxQueue.queueEmpty()) {
        mpDataReady->resetEvent();
        if (mFlowControl.load() && mWeStoppedPeer.exchange(false))
            requestControl(kXon);
        // Checked again after the reset, so a byte stored just before it is
        // not waited for.
        if (mRxQueue.queueEmpty() && !mpDataReady->lock(getRecvTimeout())) {
            readGuard.unlock();
            mLastError = 0;
            return 0;
        }
    }
    long taken = 0;
    while (taken < size) {
        int c = mRxQueue.queueExtract();
        if (c < 0)
            break;
        if (c != kEscape) {
            buffer[taken++] = static_cast<unsigned char>(c);
            continue;
        }
        int next = mRxQueue.queueExtract();  // escape pairs are stored whole
        if (next == kEscape || next < 0) {
            buffer[taken++] = kEscape;
            continue;
        }
        if (taken > 0) {
            mPendingError = next;
            break;
        }
        readGuard.unlock();
        mLastError = next;
        if (mpLine)
            mpLine->wake();
        return -1;
    }
    readGuard.unlock();
    mLastError = mPendingError.load();
    // Room was made: entries held back on the line may come in now.
    if (mpLine)
        mpLine->wake();
    return taken;
}

// ---- Line service ------------------------------------------------------------

void CUart::servicePass(int32_t ms) {
    plat::SerialPort* line = mpLine.get();
    if (!line)
        return;
    bool peerStopped = mFlowControl.load() && mPeerStoppedUs.load();
    bool wantWrite =
        mPendingControl.load() >= 0 ||
        (mTxActive.load() && !peerStopped && (mTxFifoPos < mTxFifoLen || !mTxQueue.queueEmpty()));
    bool wantRead = mRxFifoPos >= mRxFifoLen;
    int ready = line->wait(wantRead, wantWrite, ms);
    if (ready < 0) {
        if (!mLineFailed.exchange(true))
            report(kReportError, "Uart %d: serial line %s failed", mPort + 1,
                   line->describe().c_str());
        mpWriteDone->setEvent();
        plat::sleepMs(static_cast<uint32_t>(ms > 0 ? ms : kLineRetryMs));
        return;
    }
    if (wantRead && (ready & plat::SerialPort::kReadable)) {
        long n = line->readSome(mRxFifo, mRxFifoStatus, kFifoSize);
        if (n > 0) {
            mRxFifoPos = 0;
            mRxFifoLen = static_cast<int>(n);
        }
    }
    storeReceived();
    checkFlowThresholds();
    int control = mPendingControl.exchange(-1);
    if (control >= 0) {
        uint8_t c = static_cast<uint8_t>(control);
        if (line->writeSome(&c, 1) != 1) {
            int none = -1;
            mPendingControl.compare_exchange_strong(none, control);  // try again
        }
    }
    transmit();
}

void CUart::storeReceived() {
    bool stored = false;
    while (mRxFifoPos < mRxFifoLen) {
        uint8_t c = mRxFifo[mRxFifoPos];
        uint8_t status = mRxFifoStatus[mRxFifoPos];
        if (status != 0) {
            uint8_t bits = status & (plat::kLineParity | plat::kLineFraming | plat::kLineBreak);
            if (bits && mRxQueue.queueSpace() < 2)
                break;
            if (status & plat::kLineBreak)
                ++mBreakCount;
            if (status & plat::kLineFraming)
                ++mFramingCount;
            if (status & plat::kLineParity)
                ++mParityCount;
            if (status & plat::kLineOverrun)
                ++mOverrunCount;
            if (bits) {
                mRxQueue.queueInsertPair(kEscape, bits);
                stored = true;
            }
        } else if (mFlowControl.load() && (c == kXon || c == kXoff)) {
            mPeerStoppedUs = (c == kXoff);
        } else if (c == kEscape) {
            if (mRxQueue.queueInsertPair(kEscape, kEscape) != 0)
                break;
            stored = true;
        } else {
            if (mRxQueue.queueInsert(c) != 0)
                break;
            stored = true;
        }
        ++mRxFifoPos;
    }
    if (stored && mpDataReady)
        mpDataReady->setISREvent();
}

void CUart::checkFlowThresholds() {
    if (!mFlowControl.load())
        return;
    int queued = mRxQueue.queueStatus();
    if (queued >= kXoffLevel && !mWeStoppedPeer.exchange(true))
        mPendingControl = kXoff;
    else if (queued <= kXonLevel && mWeStoppedPeer.exchange(false))
        mPendingControl = kXon;
}

void CUart::transmit() {
    if (!mTxActive.load())
        return;
    if (mFlowControl.load() && mPeerStoppedUs.load())
        return;
    int moved = 0;
    while (moved < kTxBurst) {
        if (mTxFifoPos >= mTxFifoLen) {
            mTxFifoPos = mTxFifoLen = 0;
            while (mTxFifoLen < kTxBurst) {
                int c = mTxQueue.queueExtract();
                if (c < 0)
                    break;
                mTxFifo[mTxFifoLen++] = static_cast<uint8_t>(c);
            }
            if (mTxFifoLen == 0)
                break;
        }
        long put = mpLine->writeSome(mTxFifo + mTxFifoPos, mTxFifoLen - mTxFifoPos);
        if (put <= 0)
            break;  // the line is full (or failed: the next wait tells)
        mTxFifoPos += static_cast<int>(put);
        mSentCount += static_cast<int>(put);
        moved += static_cast<int>(put);
    }
    if (mTxFifoPos >= mTxFifoLen && mTxQueue.queueEmpty()) {
        mTxActive = false;
        // A writer may have queued more and kicked in between.
        if (!mTxQueue.queueEmpty())
            mTxActive = true;
        else
            mpWriteDone->setISREvent();
    }
}
