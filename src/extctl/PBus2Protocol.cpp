/*
 * Gathers requests in one of two banks while the port's task sends the other, so callers do not
 * wait for the serial line. learn, recall and trigger check their arguments and enter through add,
 * which sets the port's request mark; signalField sees the mark and wakes run, whose servicePass
 * swaps the banks and writes out the filled one. The three tables have a lock apiece, and code
 * that needs all of them takes learn, recall, trigger in that order. The swap holds all three, so
 * an add falls wholly before or after it.
 */
#include "extctl/PBus2Protocol.h"

#include <cstdio>

#include "config/SerialPortParams.h"
#include "panellink/SerialComm.h"
#include "runtime/MainFrameThreads.h"
#include "runtime/ReportLine.h"

std::atomic<bool> CPBus2Protocol::gPBus2DataTrapOn{false};

namespace {

constexpr long kStackSize = 8000;
constexpr long kLoopWaitMs = 1000;
constexpr long kStartStopMs = 5000;

}  // namespace

// clang-format off
const CPBus2Protocol::Table CPBus2Protocol::kLearn{
    [](Bank& b) { return b.learn; }, &CPBus2Protocol::mLearnCount, kRegisterEntries - 2,
    &CPBus2Protocol::mLearnLock, 'L'};
const CPBus2Protocol::Table CPBus2Protocol::kRecall{
    [](Bank& b) { return b.recall; }, &CPBus2Protocol::mRecallCount, kRegisterEntries - 2,
    &CPBus2Protocol::mRecallLock, 'R'};
// Trigger numbers end at 15 and equal ones merge, so at most 16 of the 400 entries fill.
const CPBus2Protocol::Table CPBus2Protocol::kTrigger{
    [](Bank& b) { return b.trigger; }, &CPBus2Protocol::mTriggerCount, kTriggerEntries - 2,
    &CPBus2Protocol::mTriggerLock, 'T'};
// clang-format on

CPBus2Protocol::CPBus2Protocol(int protocol)
    : CTask("PBus2Protocol", kPBusTaskPriority, 0, kStackSize, kLoopWaitMs, kStartStopMs,
            kStartStopMs),
      mpConn(nullptr),
      mpTestLine(nullptr),
      mCmdBuffer{},
      mListeners{},
      mListenerCount(0),
      mBanks{},
      mLearnCount(0),
      mRecallCount(0),
      mTriggerCount(0),
      mLearnLock(false, nullptr),
      mRecallLock(false, nullptr),
      mTriggerLock(false, nullptr),
      mRunEvent(false, false, nullptr),
      mFilling(0),
      mOpen(false),
      mProtocol(protocol),
      mOpenLock(false, nullptr) {}

CPBus2Protocol::~CPBus2Protocol() {
    // run works on this class's members, so the task must have ended before they are destroyed.
    CThread::stop();
}

bool CPBus2Protocol::isOpen() const {
    CSyncLock guard(mOpenLock);
    return mOpen;
}

void CPBus2Protocol::setOpen(bool on) {
    CSyncLock guard(mOpenLock);
    mOpen = on;
}

int CPBus2Protocol::open(CSerialPortParams* params, int port) {
    // The task comes before the open test, so an open port whose task has stopped gets it back
    // even though -1 is returned.
    if (!isRunning()) {
        CSignalingEvent started;
        if (start(started) == 0 || !started.blockUntilComplete())
            reportLine(kReportError, "PBus2Protocol control task could not be started.\n");
    }
    if (isOpen())
        return -1;
    if (!mpConn)
        mpConn = GetSerialConn(static_cast<eSerialPort>(port));
    if (!mpConn)
        return -4;
    if ((params ? mpConn->open(this, params) : mpConn->open()) != 0)
        reportLine(kReportError, "PBus2Protocol: serial port %d did not open\n", port);
    setOpen(true);
    return 0;
}

int CPBus2Protocol::close() {
    if (isRunning()) {
        CSignalingEvent stopped;
        stop(stopped);
        if (!stopped.blockUntilComplete())
            reportLine(kReportError, "PBus2Protocol control task could not be closed.\n");
        CThread::stop();
    }
    setOpen(false);
    return 0;
}

void CPBus2Protocol::portIsShuttingDownForParamUpdate(bool&) {
    if (!isOpen())
        return;
    if (isRunning()) {
        CSignalingEvent stopped;
        stop(stopped);
        stopped.blockUntilComplete();
        CThread::stop();
    }
    setOpen(false);
}

void CPBus2Protocol::portRestartedAfterParamUpdate() {
    if (isOpen() || !mpConn)
        return;
    setOpen(true);
    CSignalingEvent started;
    if (start(started) != 0)
        started.blockUntilComplete();
}

bool CPBus2Protocol::add(const Table& table, unsigned short address, unsigned short number) {
    CSyncMutex& lock = this->*table.lock;
    CSyncLock guard(lock);
    // mFilling is read under the table lock. switchBanks needs the same lock, so the bank cannot
    // change before the entry is written.
    Entry* entries = table.entries(mBanks[mFilling.load()]);
    uint16_t& count = this->*table.count;
    const uint32_t bit = 1u << address;
    for (int k = 0; k < count; ++k) {
        if (entries[k].number == number) {
            // The mark needs no setting here: the add that made this entry set it, and a switch
            // clears both together. Addresses 0 and 3 asking for one register give mask 1, then 9.
            entries[k].mask |= bit;
            return true;
        }
    }
    // Leaves room for the zero mask that ends the list. With 5000 entries the limit is 4998, so
    // the last new entry takes index 4998 and the end mark 4999.
    if (count > table.limit)
        return false;  // full for this field
    entries[count].mask = bit;
    entries[count].number = number;
    ++count;
    entries[count].mask = 0;
    mpMarks->fetch_or(markBit(), std::memory_order_relaxed);
    return true;
}

// A register goes out as its low 12 bits (4096 as "000"), and merges with
// the register that shares them.
bool CPBus2Protocol::learn(unsigned short address, unsigned short reg) {
    if (address > kMaxAddress)
        return false;
    return add(kLearn, address, static_cast<unsigned short>(reg & kRegisterDigits));
}

bool CPBus2Protocol::recall(unsigned short address, unsigned short reg) {
    if (address > kMaxAddress)
        return false;
    return add(kRecall, address, static_cast<unsigned short>(reg & kRegisterDigits));
}

bool CPBus2Protocol::trigger(unsigned short address, unsigned short trig) {
    if (address > kMaxAddress || trig > kMaxTrigger)
        return false;
    return add(kTrigger, address, trig);
}

void CPBus2Protocol::signalField() {
    // The request first: with none, the open state's lock is not taken.
    if (requestMarked() && isOpen())
        mRunEvent.setEvent();
}

// The mark moves with the word: a set bit is carried over, a clear one wipes a stale bit at the
// destination. All three locks are held because add uses mpMarks under just one of them.
void CPBus2Protocol::shareRequestMarks(std::atomic<uint32_t>* marks) {
    CSyncLock learn(mLearnLock);
    CSyncLock recall(mRecallLock);
    CSyncLock trigger(mTriggerLock);
    std::atomic<uint32_t>* to = marks ? marks : &mOwnMarks;
    if (to == mpMarks)
        return;
    const uint32_t bit = markBit();
    if (mpMarks->fetch_and(~bit, std::memory_order_relaxed) & bit)
        to->fetch_or(bit, std::memory_order_relaxed);
    else
        to->fetch_and(~bit, std::memory_order_relaxed);
    mpMarks = to;
}

int CPBus2Protocol::requestsFilled() {
    CSyncLock learn(mLearnLock);
    CSyncLock recall(mRecallLock);
    CSyncLock trigger(mTriggerLock);
    return mLearnCount + mRecallCount + mTriggerCount;
}

void CPBus2Protocol::addListener(int device) {
    // Adding a device twice or removing an absent one changes nothing, so mListenerCount stays the
    // number of set flags.
    if (device < 0 || device >= kNumDevices || mListeners[device])
        return;
    mListeners[device] = 1;
    ++mListenerCount;
}

void CPBus2Protocol::removeListener(int device) {
    if (device < 0 || device >= kNumDevices || !mListeners[device])
        return;
    mListeners[device] = 0;
    if (mListenerCount > 0)
        --mListenerCount;
}

void CPBus2Protocol::switchBanks() {
    CSyncLock learn(mLearnLock);
    CSyncLock recall(mRecallLock);
    CSyncLock trigger(mTriggerLock);
    mFilling = static_cast<uint16_t>(mFilling.load() ^ 1);
    // Mark and counts are reset under the locks of the swap; done later, the reset could wipe out
    // a request already in the new bank.
    mpMarks->fetch_and(~markBit(), std::memory_order_relaxed);
    mLearnCount = 0;
    mRecallCount = 0;
    mTriggerCount = 0;
    Bank& fresh = mBanks[mFilling.load()];
    fresh.learn[0].mask = 0;
    fresh.recall[0].mask = 0;
    fresh.trigger[0].mask = 0;
}

void CPBus2Protocol::serviceRequests(const Table& table, Bank& bank) {
    CSyncMutex& lock = this->*table.lock;
    Entry* entries = table.entries(bank);
    lock.lock(-1);
    for (int k = 0; k < kRegisterEntries && entries[k].mask != 0; ++k) {
        // The entry is copied and the lock released for the send, so callers adding to the other
        // bank are not held up by the write.
        const Entry entry = entries[k];
        lock.unlock();
        sendCmd(table.letter, entry.mask, entry.number);
        lock.lock(-1);
        entries[k].mask = 0;
    }
    lock.unlock();
}

void CPBus2Protocol::servicePass() {
    switchBanks();
    Bank& send = mBanks[mFilling.load() ^ 1];
    serviceRequests(kLearn, send);
    serviceRequests(kRecall, send);
    serviceRequests(kTrigger, send);
}

// With its carriage return a register command has 11 characters and a trigger 9, so both fit the
// 16 of mCmdBuffer. Learn of register 18 for addresses 0 and 3 has mask 9 and goes out as
// L000009012.
void CPBus2Protocol::sendCmd(char letter, uint32_t mask, uint16_t number) {
    int n;
    if (letter == 'T')
        n = std::snprintf(mCmdBuffer, sizeof mCmdBuffer, "%c%06X%01X\r", letter,
                          static_cast<unsigned>(mask & 0xFFFFFF),
                          static_cast<unsigned>(number & 0xF));
    else
        n = std::snprintf(mCmdBuffer, sizeof mCmdBuffer, "%c%06X%03X\r", letter,
                          static_cast<unsigned>(mask & 0xFFFFFF),
                          static_cast<unsigned>(number & 0xFFF));
    if (n <= 0 || n >= static_cast<int>(sizeof mCmdBuffer))
        return;
    write(mCmdBuffer, static_cast<unsigned long>(n));
    if (gPBus2DataTrapOn)
        reportLine(kReportInformation, "%c %.6s %.*s\n", letter, mCmdBuffer + 1, n - 8,
                   mCmdBuffer + 7);
}

void CPBus2Protocol::write(const char* data, unsigned long size) {
    if (mpTestLine) {
        mpTestLine->write(data, size);
        return;
    }
    if (mpConn)
        mpConn->write(reinterpret_cast<unsigned char*>(const_cast<char*>(data)),
                      static_cast<long>(size));
}

void CPBus2Protocol::run() {
    signalStarted();
    while (!checkStopped(0)) {
        // An open port waits for the field's event, a closed one for a stop. A wait that times out
        // is followed by a pass too.
        if (isOpen())
            mRunEvent.lock(kLoopWaitMs);
        else if (checkStopped(kLoopWaitMs))
            return;
        servicePass();
    }
}

void CPBus2Protocol::localStop() {
    CTask::localStop();
    // run may be waiting on mRunEvent; without this it would notice the stop only when that wait
    // times out, up to a second later.
    mRunEvent.setEvent();
}
