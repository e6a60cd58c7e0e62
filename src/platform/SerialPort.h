// Serial lines of the host behind the frame's UART driver: a termios device
// (a real port or a pseudo-terminal) and an in-process loopback pair. The
// driver moves bytes through these without blocking and waits on wait(); a
// line error arrives in order within the byte stream as its own entry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace plat {

// Line-status error bits, as the UART's line status register shows them.
enum : uint8_t {
    kLineOverrun = 0x02,
    kLineParity = 0x04,
    kLineFraming = 0x08,
    kLineBreak = 0x10,
};

enum SerialParity : int { kSerialParityNone = 0, kSerialParityOdd = 1, kSerialParityEven = 2 };

struct SerialLineSettings {
    long baud = 9600;
    int dataBits = 8;  // 5 to 8
    int stopBits = 1;  // 1 or 2 (1.5 is taken as 2)
    SerialParity parity = kSerialParityNone;
};

class SerialPort {
public:
    // What wait() reports.
    enum : int { kReadable = 1, kWritable = 2 };

    SerialPort() = default;
    virtual ~SerialPort() = default;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Waits up to ms (-1 without limit) until the line has something to read
    // or room to write, as asked, or until wake() is called. Returns the
    // ready bits (0 on time-out or wake), -1 when the line has failed.
    virtual int wait(bool forRead, bool forWrite, int32_t ms) = 0;
    // Ends a wait at once (from any thread); a wake with no waiter ends the
    // next wait.
    virtual void wake() = 0;
    // Takes at most max entries without waiting: status[i] is 0 for the data
    // byte bytes[i] and the line-status error bits for an error entry.
    // Returns the entries taken, 0 when none, -1 when the line has failed.
    virtual long readSome(uint8_t* bytes, uint8_t* status, long max) = 0;
    // Hands at most size bytes to the line without waiting; the count taken
    // (0 when the line is full), -1 when it has failed.
    virtual long writeSome(const uint8_t* data, long size) = 0;
    // True when every byte handed over has left the sending side.
    virtual bool txDrained() = 0;
    virtual int configure(const SerialLineSettings& settings) = 0;
    // What the line is connected to (a device path, "loopback").
    virtual std::string describe() const = 0;
};

// A termios device opened raw (no echo, no line editing, no translation);
// null with errorText set when it cannot be opened.
std::unique_ptr<SerialPort> openSerialDevice(const char* path, std::string* errorText);

// Line conditions from outside the line, for a line that carries none (a
// pseudo-terminal has no break): each byte read from path (a FIFO) arrives
// as an error entry with those line-status bits. False for a line that is
// no device line or a path that cannot be opened.
bool attachLineStatusInput(SerialPort* line, const char* path);

// A new pseudo-terminal: the returned end is the frame's line; a peer opens
// *peerPath (the terminal side). Null with errorText set on failure.
std::unique_ptr<SerialPort> openPseudoTerminal(std::string* peerPath, std::string* errorText);

// Two connected ends: what one writes the other reads. Each direction holds
// at most capacity bytes, so a writer that outruns its reader sees a full
// line, as on a real port.
void makeSerialLoopbackPair(std::unique_ptr<SerialPort>* a, std::unique_ptr<SerialPort>* b,
                            long capacity = 4096);
// Sends a line error from the given loopback end to its peer, in order with
// the bytes sent before it. False for an end that is not a loopback end.
bool sendLoopbackLineError(SerialPort* end, uint8_t statusBits);

}  // namespace plat
