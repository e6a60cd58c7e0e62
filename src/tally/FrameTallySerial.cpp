/*
 * Queued bytes wait in a ring until signalFrame sets the pulse; run then wakes and has sendTally
 * drain the ring into mTransmit and write it to the connection. Opening a port picks the pacer row
 * for its speed, which the budget and refresh questions read afterwards. The ring, the connection
 * and the open flag have a mutex each. Where two are held together, the port's is taken before the
 * flag's, and new code must keep that order.
 */
#include "tally/FrameTallySerial.h"

#include <cstring>

#include "panellink/SerialComm.h"
#include "runtime/ReportLine.h"

const CFrameTallySerial::PacerRow CFrameTallySerial::mPacerTable[6] = {
    {kBaud115200, 292, 2, 1}, {kBaud76800, 292, 3, 1},  {kBaud57600, 292, 4, 1},
    {kBaud38400, 229, 5, 1},  {kBaud19200, 229, 10, 1}, {kBaud9600, 229, 20, 1},
};

// Both counters start at 1, the trigger count of every row, so the first question of each kind is
// answered true. Until a port is opened, row 0 applies.
CFrameTallySerial::CFrameTallySerial()
    : CTask("TallySerial", 6, 0, 100000, kPulseWaitMs, 5000, 5000),
      mBaudRow(0),
      mBackgroundCounter(1),
      mSourceNameCounter(1),
      mPortMutex(false, "SerialTallyPort"),
      mpConnection(nullptr),
      mFifoMutex(false, nullptr),
      mFifoHead(0),
      mFifoCount(0),
      mMarker{0, 0},
      mPortOpen(false),
      mPulse(false, false, "TallyPulse"),
      mMutex(false, "SerialTallyMutex") {}

CFrameTallySerial::~CFrameTallySerial() {
    // Stopped here because a base destructor's virtual calls would no longer reach this class's
    // overrides, and the task uses members that are about to go.
    CThread::stop();
    if (isPortOpen())
        close();
}

int CFrameTallySerial::open(CSerialPortParamIF* params, eSerialPort port) {
    if (params == nullptr || port < kSerialPort2 || port > kSerialPort9)
        return kRefused;
    return open(params, GetSerialConn(port));
}

int CFrameTallySerial::open(CSerialPortParamIF* params, CSerialConn* connection) {
    if (params == nullptr || connection == nullptr)
        return kRefused;
    int row = -1;
    // The speed is looked up before anything changes, so an unsupported one leaves an open port as
    // it was.
    for (int r = 0; r < 6; ++r)
        if (mPacerTable[r].baud == params->getBaudRate())
            row = r;
    if (row < 0)
        return kRefused;
    if (isPortOpen())
        close();
    const int result = connection->open(this, params);
    if (result != 0)
        return result;
    {
        CSyncLock port(mPortMutex);
        mBaudRow = row;
        mpConnection = connection;
    }
    // The flag rises last: whoever sees the port open finds the row and the connection already
    // set.
    CSyncLock guard(mMutex);
    mPortOpen = true;
    mPulseWanted = true;
    return 0;
}

int CFrameTallySerial::close() {
    {
        CSyncLock guard(mMutex);
        if (!mPortOpen)
            return -1;
        // Lowered before the port lock is asked for, so run starts no new send while the close
        // waits for one under way.
        mPortOpen = false;
        mPulseWanted = false;
    }
    CSyncLock port(mPortMutex);
    if (mpConnection == nullptr)
        return -1;
    mpConnection->closePort();
    return 0;
}

bool CFrameTallySerial::isPortOpen() const {
    CSyncLock guard(mMutex);
    return mPortOpen;
}

int CFrameTallySerial::getFifoSpace() const {
    CSyncLock guard(mFifoMutex);
    return kFifoSize - mFifoCount;
}

int CFrameTallySerial::queTallyBlock(const char* data, int len) {
    if (data == nullptr || len <= 0)
        return 0;
    CSyncLock guard(mFifoMutex);
    if (len > kFifoSize - mFifoCount)
        return 0;
    // The index wraps: with head 995 and 3 bytes held, a block of 3 lands at 998, 999 and 0.
    for (int i = 0; i < len; ++i)
        mFifo[(mFifoHead + mFifoCount + i) % kFifoSize] = data[i];
    mFifoCount += len;
    return len;
}

int CFrameTallySerial::pop(char* out, int size) {
    CSyncLock guard(mFifoMutex);
    const int n = size < mFifoCount ? size : mFifoCount;
    for (int i = 0; i < n; ++i)
        out[i] = mFifo[(mFifoHead + i) % kFifoSize];
    mFifoHead = (mFifoHead + n) % kFifoSize;
    mFifoCount -= n;
    return n;
}

void CFrameTallySerial::initSerialTransfer() {
    mMarker[0] = static_cast<char>(0xFD);
    mMarker[1] = static_cast<char>(0xF1);
    // Each pair is queued on its own, so a nearly full ring may take fewer than three but never
    // half of one.
    for (int i = 0; i < 3; ++i)
        queTallyBlock(mMarker, 2);
}

void CFrameTallySerial::completeSerialTranfer() {
    mMarker[0] = static_cast<char>(0xFD);
    mMarker[1] = static_cast<char>(0xF2);
    queTallyBlock(mMarker, 2);
}

int CFrameTallySerial::getNumberChangeCharacters() const {
    return mPacerTable[mBaudRow.load()].changeBudget;
}

// Each call advances the counter, so ask once per step. With period 2 the answers run true, false,
// true. After a change to a faster speed, a counter left at 15 exceeds the period and restarts at
// 1.
bool CFrameTallySerial::refreshTime(int& counter) {
    const PacerRow& row = mPacerTable[mBaudRow.load()];
    if (counter > row.refreshPeriod)
        counter = 1;
    const bool now = counter == row.triggerCount;
    ++counter;
    return now;
}

bool CFrameTallySerial::isBackGroundUpdateTime() {
    return refreshTime(mBackgroundCounter);
}

bool CFrameTallySerial::isSourceNameTime() {
    return refreshTime(mSourceNameCounter);
}

// A closed port has nothing to send: its task is not woken every field.
void CFrameTallySerial::signalFrame() {
    // A relaxed read is enough: run checks the flag again under its mutex before sending.
    if (mPulseWanted.load(std::memory_order_relaxed))
        mPulse.setEvent();
}

bool CFrameTallySerial::writeTallyBlock(const char* data, int len) {
    CSyncLock port(mPortMutex);
    // Without a connection only an empty block counts as written.
    if (mpConnection == nullptr)
        return len == 0;
    // Counted first: a reader that has the bytes sees the write counted.
    ++mWrites;
    const long n =
        mpConnection->write(reinterpret_cast<unsigned char*>(const_cast<char*>(data)), len);
    return n == len;
}

void CFrameTallySerial::sendTally() {
    {
        CSyncLock port(mPortMutex);
        if (mpConnection == nullptr)
            return;
    }
    int used = 0;
    while (used < kTransmitSize) {
        const int room = kTransmitSize - used;
        // The first pop can bring 1000 bytes, leaving room for 24 queued meanwhile; anything
        // beyond waits for the next pulse.
        const int n = pop(mTransmit + used, room < kPopSize ? room : kPopSize);
        if (n == 0)
            break;
        used += n;
    }
    // The bytes have already left the ring, so a short write is reported and not repeated.
    if (used > 0 && !writeTallyBlock(mTransmit, used))
        reportLine(kReportWarning, "CFrameTallySerial::sendTally: %d bytes not all written\n",
                   used);
}

void CFrameTallySerial::run() {
    // Said before the starter is released, so the line never lands among
    // what the starter prints next.
    reportLine(kReportInformation, "Serial tally task started\n");
    signalStarted();
    // A stop ends the wait with a routine queued to this thread (localStop):
    // the pulse has a name, and another holder's task may take a pulse.
    while (!checkStopped(0)) {
        const plat::WaitResult r = plat::waitForSingleObject(mPulse.getHandle(), -1, true, false);
        if (r == plat::WaitResult::kObject0 && isPortOpen())
            sendTally();
    }
    reportLine(kReportInformation, "Serial tally task stopped\n");
}

void CFrameTallySerial::localStop() {
    CTask::localStop();
    mPulse.setEvent();
    if (mThreadHandle)
        plat::queueApc(mThreadHandle, [] {});
}

void CFrameTallySerial::portIsShuttingDownForParamUpdate(bool&) {
    // Tested before the flag falls, since the flag decides whether the task needs stopping. The
    // connection pointer stays for the restart.
    if (isPortOpen() && !CThread::stop())
        reportLine(kReportError,
                   "CFrameTallySerial::portIsShuttingDownForParamUpdate: Serial tally task could "
                   "not be stopped\n");
    CSyncLock guard(mMutex);
    mPortOpen = false;
    mPulseWanted = false;
}

void CFrameTallySerial::portRestartedAfterParamUpdate() {
    {
        CSyncLock port(mPortMutex);
        CSyncLock guard(mMutex);
        // An open port, or one that never had a connection, starts no task.
        if (mPortOpen || mpConnection == nullptr)
            return;
        mPortOpen = true;
        mPulseWanted = true;
    }
    // Both locks are released by now, so the new task can take them while this thread waits.
    CSignalingEvent started;
    start(started);
    if (!started.blockUntilComplete())
        reportLine(kReportError,
                   "CFrameTallySerial::portRestartedAfterParamUpdate:  Serial tally task could "
                   "not be restarted\n");
}
