// Console driver: captures what the process writes to its standard output.
// Every byte still reaches the real terminal at once; a copy goes into a
// buffer lent by the console-to-log side, which takes it back with an
// exchange. The capture core can be fed directly, so it is testable without
// redirecting the standard output.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>

namespace plat {

class ConsoleCapture {
public:
    // Operation codes of the exchange protocol.
    static constexpr unsigned kOpIgnoreOff = 1;
    static constexpr unsigned kOpIgnoreOn = 2;
    static constexpr unsigned kOpQuery = 3;
    static constexpr unsigned kOpExchange = 11;
    static constexpr std::size_t kHoldBytes = 65536;

    // Stores bytes into the lent buffer (counts them as lost when it is
    // full); nothing while ignoring. While no buffer is lent, up to
    // kHoldBytes are held and go into the next buffer lent, so the start-up
    // lines printed before the log side is running still reach the log.
    void feed(const char* data, std::size_t length);

    // 11: lend *buffer (size *length; null to take the buffers back) and get
    // back the buffer held before with its filled length and lost count.
    // 1/2: ignore off/on. 3: 1 while capturing, 0 while ignoring.
    // Returns 0 on success, -1 for an unknown operation.
    int operation(unsigned op, char** buffer, unsigned long* length, unsigned long* lost);

    // True while a buffer is lent.
    bool hasBuffer();

private:
    std::mutex mLock;
    char* mpBuffer = nullptr;
    unsigned long mSize = 0;
    unsigned long mUsed = 0;
    unsigned long mLost = 0;
    bool mIgnore = false;
    std::string mHeld;
};

// The process-wide driver over the real standard output (file descriptor 1).
bool startConsoleCapture();
void stopConsoleCapture();
bool consoleCaptureActive();
ConsoleCapture& consoleCapture();
// Hook form of consoleCapture().operation, for the report facility.
int consoleCaptureOperation(unsigned op, char** buffer, unsigned long* length, unsigned long* lost);

}  // namespace plat
