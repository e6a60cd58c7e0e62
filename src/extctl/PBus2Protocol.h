// One peripheral bus 2 serial port: the learn, recall and trigger requests
// of a field are merged per register (or trigger), one command carrying the
// address mask of every device that asked, and sent as a batch on the next
// field by the port's own task.
#pragma once

#include <atomic>
#include <cstdint>

#include "panellink/SerialConn.h"
#include "runtime/SynchronizationObject.h"
#include "runtime/Thread.h"

class CSerialPortParams;

// Where a protocol's formatted commands go; the serial port by default.
class CPBus2LineIF {
public:
    virtual ~CPBus2LineIF() = default;
    virtual void write(const char* data, unsigned long size) = 0;
};

class CPBus2Protocol : public CTask, public CPortControllerIF {
public:
    static constexpr int kNumProtocols = 8;
    static constexpr int kFirstPort = 2;
    static constexpr int kNumDevices = 24;
    // Bus addresses 0 to 23: the mask is six hexadecimal digits.
    static constexpr unsigned kMaxAddress = 23;
    // The register number goes out as its low three digits; the trigger has
    // one, and a trigger past it is refused.
    static constexpr unsigned kRegisterDigits = 0xFFF;
    static constexpr unsigned kMaxTrigger = 0xF;
    static constexpr int kRegisterEntries = 5000;
    static constexpr int kTriggerEntries = 400;

    explicit CPBus2Protocol(int protocol);
    ~CPBus2Protocol() override;

    // 0 opened, -1 already open, -4 no serial connection for the port.
    int open(CSerialPortParams* params, int port);
    int close();
    void portIsShuttingDownForParamUpdate(bool& ok) override;
    void portRestartedAfterParamUpdate() override;

    // False when the request is refused (address or trigger out of range).
    bool learn(unsigned short address, unsigned short reg);
    bool recall(unsigned short address, unsigned short reg);
    bool trigger(unsigned short address, unsigned short trig);

    void signalField();
    // The word whose bit getID() says a request went into the bank being
    // filled: the manager's one word for all its protocols, so the field
    // reads one line for eight ports (null: the protocol's own).
    void shareRequestMarks(std::atomic<uint32_t>* marks);
    // What the field reads: a request since the last switch.
    bool requestMarked() const {
        return (mpMarks->load(std::memory_order_relaxed) & markBit()) != 0;
    }
    // What the bank being filled holds, counted under its locks.
    int requestsFilled();
    void addListener(int device);
    void removeListener(int device);
    bool noListeners() const { return mListenerCount == 0; }
    int getID() const { return mProtocol; }
    bool isOpen() const;

    // One pass of the task without its wait: the bank filled so far is sent.
    void servicePass();
    // Replaces the serial port as the commands' destination (tests, bench).
    void setLine(CPBus2LineIF* line) { mpTestLine = line; }

    void run() override;
    void localStop() override;

    static std::atomic<bool> gPBus2DataTrapOn;

private:
    struct Entry {
        uint32_t mask;
        uint16_t number;
    };
    struct Bank {
        Entry learn[kRegisterEntries];
        Entry recall[kRegisterEntries];
        Entry trigger[kTriggerEntries];
    };
    struct Table {
        Entry* (*entries)(Bank&);
        uint16_t CPBus2Protocol::*count;
        int limit;
        CSyncMutex CPBus2Protocol::*lock;
        char letter;
    };

    bool add(const Table& table, unsigned short address, unsigned short number);
    void serviceRequests(const Table& table, Bank& bank);
    void sendCmd(char letter, uint32_t mask, uint16_t number);
    void write(const char* data, unsigned long size);
    void switchBanks();
    void setOpen(bool on);

    static const Table kLearn;
    static const Table kRecall;
    static const Table kTrigger;

    CSerialConn* mpConn;
    CPBus2LineIF* mpTestLine;
    char mCmdBuffer[16];
    uint8_t mListeners[kNumDevices];
    uint16_t mListenerCount;
    Bank mBanks[2];
    uint16_t mLearnCount;
    uint16_t mRecallCount;
    uint16_t mTriggerCount;
    CSyncMutex mLearnLock;
    CSyncMutex mRecallLock;
    CSyncMutex mTriggerLock;
    CSyncEvent mRunEvent;
    std::atomic<uint16_t> mFilling;
    // A request went into the bank being filled since the last switch: only
    // then does the field wake the task (an empty bank sends nothing). Set
    // by every add of an entry, cleared by the switch, both under the table
    // locks.
    std::atomic<uint32_t> mOwnMarks{0};
    std::atomic<uint32_t>* mpMarks = &mOwnMarks;
    uint32_t markBit() const { return 1u << (static_cast<unsigned>(mProtocol) & 31u); }
    bool mOpen;
    int mProtocol;
    mutable CSyncMutex mOpenLock;
};
