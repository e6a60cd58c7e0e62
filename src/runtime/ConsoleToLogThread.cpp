/*
 * Copies what is written to the console into the report log, using two buffers that are exchanged
 * with the screen driver. While the driver fills one buffer, the thread splits the other into
 * lines and reports each at the level encoded at its start, if there is one. run() hands over the
 * first buffer, swaps on each pass, and takes the buffers back from the driver when its loop ends.
 * A line may span two buffers, because the unfinished part stays in mLine between passes.
 */
#include "runtime/ConsoleToLogThread.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>

#include "runtime/MainFrameThreads.h"
#include "platform/Time.h"
#include "runtime/PelagorReportFacility.h"
#include "runtime/ReportFacility.h"

uint32_t CConsoleToLogThread::maxOverflows = 0;
uint32_t CConsoleToLogThread::maxBufferedChars = 0;
char const* const CConsoleToLogThread::scWriteConsoleOpErrorPrologue =
    "scWriteConsoleOperation() returned";

CConsoleToLogThread* pConsoleToLogThread = nullptr;

namespace {
constexpr int kPassMs = 200;
// 60 passes of 200 ms: a lasting driver error is reported about once in 12 seconds.
constexpr int kThrottlePasses = 60;

// One exchange with the screen driver: it takes buffer (length bytes free)
// and gives back the one it filled, its length and the characters lost.
struct BufferExchange {
    char* buffer;
    unsigned long length;
    unsigned long lost = 0;
    bool success = false;
    int result = 0;
};

// False when the driver has no such interface.
bool exchangeBuffers(BufferExchange& x) {
    return scWriteConsoleOperation(&x.success, &x.result, kConsoleOpExchangeBuffers, &x.buffer,
                                   &x.length, &x.lost);
}

void reportThrough(eReportingLevel level, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

void reportThrough(eReportingLevel level, const char* format, ...) {
    CReportFacility* f = gpReportFacility;
    if (f == nullptr)
        return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The finished text goes through "%s", so a percent sign in it is not read as a format again.
    f->report(level, "%s", text);
}
}  // namespace

CConsoleToLogThread::CConsoleToLogThread()
    : CThread("ConsoleToLog", kConsoleToLogThreadPriority, 0, 100000),
      mStopRequest(false),
      mRunning(false),
      mThrottle(kThrottlePasses),
      mErrorReported(false),
      mCurrentIndex(0),
      mPreviousIndex(2),
      mLineLength(0) {
    // The descriptors point into this object, so it must outlive the driver's use of the buffers.
    for (int i = 0; i < 2; ++i) {
        mDesc[i].address = mBuffers[i];
        mDesc[i].size = kBufferSize;
        mDesc[i].length = 0;
        mDesc[i].lost = 0;
    }
    std::memset(mBuffers, 0, sizeof mBuffers);
    std::memset(mLine, 0, sizeof mLine);
}

CConsoleToLogThread::~CConsoleToLogThread() {
    // The flag is set before the stop so that the loop in run() can see it and leave.
    mStopRequest = true;
    CThread::stop();
}

bool CConsoleToLogThread::screenDriverInterfacePresent() {
    return scWriteConsoleOperation(nullptr, nullptr, kConsoleOpQuery, nullptr, nullptr, nullptr);
}

// These are the highest values of a single exchange, not totals. They are static and so outlast
// the thread object.
void CConsoleToLogThread::noteStatistics(unsigned long length, unsigned long lost) {
    if (lost > maxOverflows)
        maxOverflows = static_cast<uint32_t>(lost);
    if (length > maxBufferedChars)
        maxBufferedChars = static_cast<uint32_t>(length);
}

void CConsoleToLogThread::setInitialBuffers() {
    BufferExchange x{mDesc[mCurrentIndex].address, mDesc[mCurrentIndex].size};
    if (!exchangeBuffers(x)) {
        reportThrough(kReportError, "Initial buffers not set, interface does not exist");
        return;
    }
    if (!x.success) {
        reportThrough(kReportError, "setInitialBuffers(): %s false", scWriteConsoleOpErrorPrologue);
    } else if (x.result != 0) {
        reportThrough(kReportError, "setInitialBuffers(): %s non-zero(%d)",
                      scWriteConsoleOpErrorPrologue, x.result);
    } else if (x.buffer != nullptr && x.length != 0) {
        // Only our own buffers are read back.
        if (x.buffer == mBuffers[0] || x.buffer == mBuffers[1]) {
            // The length comes from the driver and is capped, so that no more than one buffer is
            // read.
            if (x.length > kBufferSize)
                x.length = kBufferSize;
            handleReturnedBuffer(x.buffer, x.length, x.lost);
        }
        noteStatistics(x.length, x.lost);
    }
}

// Offers the current buffer and expects the previous one back. The indexes start at 0 and 2, so
// the first call moves them to 1 and 0: buffer 1 is offered and buffer 0, handed over by
// setInitialBuffers, is due back. After that they alternate.
void CConsoleToLogThread::swapBuffers() {
    if (++mCurrentIndex > 1)
        mCurrentIndex = 0;
    if (++mPreviousIndex > 1)
        mPreviousIndex = 0;
    BufferDesc& prev = mDesc[mPreviousIndex];
    BufferExchange x{mDesc[mCurrentIndex].address, mDesc[mCurrentIndex].size};
    if (!exchangeBuffers(x)) {
        prev.length = 0;
        prev.lost = 0;
        return;
    }
    if (x.success && x.result == 0 && x.buffer == prev.address) {
        prev.length = x.length > prev.size ? prev.size : x.length;
        prev.lost = x.lost;
        noteStatistics(x.length, x.lost);
        return;
    }
    // A length of 0 tells run() that there is nothing to log from this pass.
    prev.length = 0;
    prev.lost = 0;
    if (x.success && x.result == 0) {
        reportThrough(kReportError, "swapBuffers(): expected buffer %d(0x%08lx), got 0x%08lx",
                      mPreviousIndex,
                      static_cast<unsigned long>(reinterpret_cast<uintptr_t>(prev.address)),
                      static_cast<unsigned long>(reinterpret_cast<uintptr_t>(x.buffer)));
    } else if (!mErrorReported) {
        // Reported once, then held back until run() clears mErrorReported.
        if (x.success)
            reportThrough(kReportError, "swapBuffers(): %s non-zero(%d)",
                          scWriteConsoleOpErrorPrologue, x.result);
        else
            reportThrough(kReportError, "swapBuffers(): %s false", scWriteConsoleOpErrorPrologue);
        mErrorReported = true;
    }
}

// A null buffer of length 0 leaves the driver with none of ours to write to.
void CConsoleToLogThread::removeBuffers() {
    BufferExchange x{nullptr, 0};
    if (!exchangeBuffers(x))
        return;
    if (!x.success)
        reportThrough(kReportError, "removeBuffers(): %s false", scWriteConsoleOpErrorPrologue);
    else if (x.result != 0)
        reportThrough(kReportError, "removeBuffers(): %s non-zero(%d)",
                      scWriteConsoleOpErrorPrologue, x.result);
}

void CConsoleToLogThread::handleReturnedBuffer(char const* data, unsigned long length,
                                               unsigned long lost) {
    sendToLog(data, length);
    if (lost != 0) {
        // The first newline ends a line still being collected and the second adds an empty one, so
        // the loss notice stands apart from the console text.
        sendToLog("\n\n", 2);
        reportThrough(kReportInformation, "%d characters lost from standard I/O",
                      static_cast<int>(lost));
    }
    if (CReportFacility* f = gpReportFacility)
        f->flushBuffer(true);
}

// Adds up to two characters, the newline and the NUL, so mLine needs room for kMaxLineChars plus
// 2. Without a report facility the line is dropped, but the length is still reset so that
// collecting can go on.
void CConsoleToLogThread::endLine() {
    CReportFacility* f = gpReportFacility;
    if (f != nullptr) {
        if (mLineLength == 0 || mLine[mLineLength - 1] != '\n')
            mLine[mLineLength++] = '\n';
        mLine[mLineLength] = '\0';
        eReportingLevel level = kReportUnclassified;
        char* text = mLine;
        unsigned int length = static_cast<unsigned int>(mLineLength);
        // The level is the digit at index 2 between fixed marker characters: '1' there gives level
        // 1. The marker is cut from the reported text; a line without it goes out whole as
        // unclassified.
        if (mLineLength >= static_cast<int>(encodedReportingLevelLen) &&
            mLine[0] == encodedReportingLevelChk[0] && mLine[1] == encodedReportingLevelChk[1] &&
            mLine[3] == encodedReportingLevelChk[3] && mLine[2] >= '0' &&
            mLine[2] <= '0' + kReportFatal) {
            // Other digits would name no level and the line would be lost.
            level = static_cast<eReportingLevel>(mLine[2] - '0');
            text = mLine + encodedReportingLevelLen;
            length -= encodedReportingLevelLen;
        }
        f->reportNow(level, text, length);
    }
    mLineLength = 0;
}

void CConsoleToLogThread::sendToLog(char const* data, unsigned long length) {
    if (data == nullptr)
        return;
    for (unsigned long i = 0; i < length; ++i) {
        const char c = data[i];
        switch (c) {
            case 8:
                // A backspace removes the last collected character but does not reach back into a
                // line already reported.
                if (mLineLength > 0)
                    --mLineLength;
                break;
            case 9: {
                int blanks = 7 - (mLineLength % 8);
                for (; blanks > 0; --blanks) {
                    mLine[mLineLength++] = ' ';
                    if (mLineLength >= kMaxLineChars)
                        endLine();
                }
                break;
            }
            // Carriage returns are skipped, so a CR LF pair ends the line only once.
            case 13:
                break;
            case 10:
            case 12:
                endLine();
                break;
            default:
                mLine[mLineLength++] = c;
                // An overlong line is split here; its remainder starts a new line, without the
                // level marker of the first part.
                if (mLineLength >= kMaxLineChars)
                    endLine();
                break;
        }
    }
}

void CConsoleToLogThread::run() {
    mRunning = true;
    try {
        setInitialBuffers();
        while (!mStopRequest) {
            plat::sleepEx(kPassMs, true);
            if (--mThrottle <= 0) {
                mThrottle = kThrottlePasses;
                mErrorReported = false;
            }
            swapBuffers();
            // Has to be looked up after swapBuffers(), which moves mPreviousIndex.
            BufferDesc& prev = mDesc[mPreviousIndex];
            if (prev.length != 0)
                handleReturnedBuffer(prev.address, prev.length, prev.lost);
            // Cleared once logged, so that the same text is not reported again.
            prev.length = 0;
            prev.lost = 0;
            if (!screenDriverInterfacePresent() || gpReportFacility == nullptr) {
                reportThrough(kReportInformation, "Custom screen driver interface not present");
                break;
            }
        }
        // Reached both on a stop request and when the driver interface or the report facility has
        // gone.
        removeBuffers();
        reportThrough(kReportInformation, "Stdio logging terminated");
    } catch (const std::exception& e) {
        reportThrough(kReportError, "CConsoleToLogThread: %s", e.what());
    }
    mRunning = false;
}
