// Copies what the console driver captured of the standard output into the
// report log, line by line, with the level each line's tag carries.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/Thread.h"

class CConsoleToLogThread : public CThread {
public:
    static constexpr unsigned kBufferSize = 12288;
    static constexpr int kLineBufferSize = 1024;
    static constexpr int kMaxLineChars = 1022;

    CConsoleToLogThread();
    ~CConsoleToLogThread() override;

    void run() override;

    void stop() { mStopRequest = true; }
    bool isRunning() const { return mRunning; }
    static bool screenDriverInterfacePresent();

    // Splits text into lines and hands each to gpReportFacility->reportNow.
    void sendToLog(char const* data, unsigned long length);

    static uint32_t maxOverflows;
    static uint32_t maxBufferedChars;
    static char const* const scWriteConsoleOpErrorPrologue;

private:
    struct BufferDesc {
        char* address;
        unsigned long size;
        unsigned long length;
        unsigned long lost;
    };

    void setInitialBuffers();
    void swapBuffers();
    void removeBuffers();
    void handleReturnedBuffer(char const* data, unsigned long length, unsigned long lost);
    void endLine();
    void noteStatistics(unsigned long length, unsigned long lost);

    std::atomic<bool> mStopRequest;
    std::atomic<bool> mRunning;
    int mThrottle;
    bool mErrorReported;
    int mCurrentIndex;
    int mPreviousIndex;
    BufferDesc mDesc[2];
    char mBuffers[2][kBufferSize];
    char mLine[kLineBufferSize];
    int mLineLength;
};

extern CConsoleToLogThread* pConsoleToLogThread;
