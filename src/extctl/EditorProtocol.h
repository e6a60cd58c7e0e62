// The link layer of an edit controller's serial line: the break-and-byte
// handshake, count-byte framing, ACK and NAK, and the three queries the
// link answers itself; every other complete message goes to the editor
// interpreter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum eEditorStateType : int {
    kEditorOffline = 0,
    kEditorBreakReceived = 1,
    kEditorOnline = 2,
};

// One byte at a time from the serial line.
class CEditorLineIF {
public:
    enum : int { kError = -1, kTimeout = 0, kByte = 1 };
    virtual ~CEditorLineIF() = default;
    virtual int readByte(uint8_t& byte, int timeoutMs) = 0;
    // After kError: whether the line error was a break.
    virtual bool lastErrorWasBreak() = 0;
    virtual void write(const uint8_t* data, std::size_t size) = 0;
};

// What the link needs of the suite's editor interpreter.
class CEditorLinkIF {
public:
    virtual ~CEditorLinkIF() = default;
    virtual bool isEnabled() = 0;
    virtual void setConnectedState(eEditorStateType state) = 0;
    // The master E-MEM's time cursor, in fields.
    virtual unsigned short getTimeCursorFields() = 0;
    // 0xFFFF when it cannot be read.
    virtual unsigned short getDiskStatus(uint8_t address) = 0;
    virtual void queueEditorCmd(const uint8_t* message, unsigned length) = 0;
    virtual std::string getSoftwareVersion() = 0;
};

class CEditorProtocol {
public:
    static constexpr uint8_t kAck = 0x84;
    static constexpr uint8_t kNak = 0x85;
    static constexpr int kIdleTimeoutMs = 3000;
    static constexpr int kByteTimeoutMs = 10;

    CEditorProtocol(CEditorLinkIF& link, CEditorLineIF& line) : mLink(link), mLine(line) {}

    // One pass of the state machine from state; the state it ends in, which
    // is also published.
    eEditorStateType step(eEditorStateType state);

    // "V6.0.3" gives "060003": two digits for each of the three numbers.
    static std::string versionDigits(const std::string& version);
    static bool gEditorDataTrap;

private:
    eEditorStateType offline();
    eEditorStateType breakReceived();
    eEditorStateType online();
    eEditorStateType afterLineError(bool sendNak);
    void send(std::initializer_list<uint8_t> bytes);

    CEditorLinkIF& mLink;
    CEditorLineIF& mLine;
    uint8_t mBuffer[258] = {};
};
