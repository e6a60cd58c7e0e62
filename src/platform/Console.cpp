/*
 * Standard output is replaced by a pipe, which a pump thread drains: each chunk goes to the saved
 * terminal descriptor first and then to the capture core. The core copies bytes into the lent
 * buffer, or holds early ones until a buffer is lent, and counts what does not fit. Starting and
 * stopping are serialised by gDriverLock, while the core has its own lock, so the pump can still
 * feed it while a stop holds the driver lock and waits for the thread.
 */
#include "platform/Console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

namespace plat {

void ConsoleCapture::feed(const char* data, std::size_t length) {
    std::lock_guard<std::mutex> lk(mLock);
    if (mIgnore || length == 0)
        return;
    if (!mpBuffer) {
        // With 65000 bytes held, a chunk of 1000 has 536 kept and 464 counted as lost; the
        // earliest output wins.
        std::size_t keep = mHeld.size() < kHoldBytes ? kHoldBytes - mHeld.size() : 0;
        if (keep > length)
            keep = length;
        mHeld.append(data, keep);
        mLost += static_cast<unsigned long>(length - keep);
        return;
    }
    unsigned long room = mSize > mUsed ? mSize - mUsed : 0;
    unsigned long take = length < room ? static_cast<unsigned long>(length) : room;
    if (take > 0) {
        std::memcpy(mpBuffer + mUsed, data, take);
        mUsed += take;
    }
    mLost += static_cast<unsigned long>(length) - take;
}

int ConsoleCapture::operation(unsigned op, char** buffer, unsigned long* length,
                              unsigned long* lost) {
    std::lock_guard<std::mutex> lk(mLock);
    switch (op) {
        case kOpIgnoreOff:
            mIgnore = false;
            return 0;
        case kOpIgnoreOn:
            mIgnore = true;
            return 0;
        case kOpQuery:
            return mIgnore ? 0 : 1;
        case kOpExchange: {
            // The pointers are in-out: the lent buffer and its size must be read before the old
            // buffer's values overwrite them below.
            char* lend = buffer ? *buffer : nullptr;
            unsigned long lendSize = (lend && length) ? *length : 0;
            char* back = mpBuffer;
            unsigned long backUsed = mUsed;
            unsigned long backLost = mLost;
            // A null buffer or a zero size lends nothing, so feeding goes back to holding bytes.
            mpBuffer = lendSize > 0 ? lend : nullptr;
            mSize = mpBuffer ? lendSize : 0;
            mUsed = 0;
            mLost = 0;
            // Held bytes go in before anything fed later, which keeps the order. With 100 held and
            // a buffer of 60, 60 are copied and 40 wait for the next exchange.
            if (mpBuffer && !mHeld.empty()) {
                std::size_t take = mHeld.size() < mSize ? mHeld.size() : mSize;
                std::memcpy(mpBuffer, mHeld.data(), take);
                mUsed = static_cast<unsigned long>(take);
                mHeld.erase(0, take);
            }
            if (buffer)
                *buffer = back;
            if (length)
                *length = back ? backUsed : 0;
            // Covers the time since the previous exchange, including bytes dropped while no buffer
            // was lent.
            if (lost)
                *lost = backLost;
            return 0;
        }
        default:
            return -1;
    }
}

bool ConsoleCapture::hasBuffer() {
    std::lock_guard<std::mutex> lk(mLock);
    return mpBuffer != nullptr;
}

namespace {

std::mutex gDriverLock;
bool gActive = false;
int gTerminalFd = -1;
int gPipeRead = -1;
int gPipeWrite = -1;
std::thread gPump;

// Loops because a write may take only part of the data; an error other than an interrupted call
// abandons the rest.
void writeAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        ssize_t n = ::write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += n;
        length -= static_cast<std::size_t>(n);
    }
}

// Runs until the read reports the end, which comes only when no write end of the pipe is open, or
// fails.
void pump(int readFd, int terminalFd) {
    char chunk[4096];
    for (;;) {
        ssize_t n = ::read(readFd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        writeAll(terminalFd, chunk, static_cast<std::size_t>(n));
        consoleCapture().feed(chunk, static_cast<std::size_t>(n));
    }
}

}  // namespace

ConsoleCapture& consoleCapture() {
    static ConsoleCapture* capture = new ConsoleCapture;  // lives to the very end
    return *capture;
}

int consoleCaptureOperation(unsigned op, char** buffer, unsigned long* length,
                            unsigned long* lost) {
    return consoleCapture().operation(op, buffer, length, lost);
}

bool startConsoleCapture() {
    std::lock_guard<std::mutex> lk(gDriverLock);
    if (gActive)
        return true;
    // Text already buffered goes straight to the terminal; left until after the switch, it would
    // pass through the pipe.
    std::fflush(stdout);
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    int terminal = ::dup(STDOUT_FILENO);
    if (terminal < 0 || ::dup2(fds[1], STDOUT_FILENO) < 0) {
        if (terminal >= 0)
            ::close(terminal);
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    // A pipe would make the C stream fully buffered; prompts must show.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    gTerminalFd = terminal;
    gPipeRead = fds[0];
    gPipeWrite = fds[1];
    gPump = std::thread(pump, gPipeRead, gTerminalFd);
    gActive = true;
    return true;
}

void stopConsoleCapture() {
    std::lock_guard<std::mutex> lk(gDriverLock);
    if (!gActive)
        return;
    // Must come while descriptor 1 is still the pipe, so that the last buffered text is captured
    // too.
    std::fflush(stdout);
    ::dup2(gTerminalFd, STDOUT_FILENO);
    ::close(gPipeWrite);  // the pump sees the end once fd 1 no longer writes to it
    // The pump uses the read end and the terminal descriptor until it has drained the pipe, so
    // both are closed only after the join.
    if (gPump.joinable())
        gPump.join();
    ::close(gPipeRead);
    ::close(gTerminalFd);
    gPipeRead = gPipeWrite = gTerminalFd = -1;
    gActive = false;
}

bool consoleCaptureActive() {
    std::lock_guard<std::mutex> lk(gDriverLock);
    return gActive;
}

}  // namespace plat
