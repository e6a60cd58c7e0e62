// The log writer: report text is stamped into a memory buffer by any thread
// and written by a low-priority task to rotating log files "logs/logN.txt"
// under the frame disk root, with "current.log" naming the file in use.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Time.h"
#include "runtime/ReportFacility.h"
#include "runtime/SynchronizationObject.h"
#include "runtime/Thread.h"

class CReportLogTask : public CTask {
public:
    typedef unsigned long (*FieldCountFn)();

    static CReportLogTask* getInstance();
    // True once getInstance() has created the instance.
    static bool hasInstance();
    // Stops and deletes the instance: for the tests that start the writer
    // again, on a disk of their own, in one process.
    static void destroyInstance();

    bool writeText(eReportingLevel level, char const* text, unsigned int length);
    bool flushBuffer(bool now);
    bool startLogging();
    bool stopLogging(bool now);
    bool setBufferLength(unsigned short length);
    void setMinimumFileMessages(unsigned short n) { mMinimumFileMessages = n; }
    void setNLogFiles(unsigned short n) { mNLogFiles = n; }
    void setFileName(std::string directory, std::string base);
    char const* getCurrentLogName() const { return mCurrentLogName.c_str(); }
    const std::string& getIndexFileName() const { return mIndexFileName; }
    // name must hold at least 256 characters.
    bool readCurrentLogName(char* name);
    bool openFile();
    int16_t getFileIndex(char const* name) const;
    void getPreviousLogName(char* name, unsigned short size) const;
    void getNextLogName(char* name, unsigned short size) const;
    unsigned short getMessageCount() const { return mMessageCount; }
    unsigned int getBufferUsed() const { return static_cast<unsigned int>(mBufferUsed); }
    unsigned short getFlushThreshold() const { return mFlushThreshold; }

    static uint32_t getFieldCount();
    // Returns the function it replaces.
    static FieldCountFn setFieldCountFn(FieldCountFn fn) {
        FieldCountFn before = mFieldCtFn;
        mFieldCtFn = fn;
        return before;
    }

    void run() override;

    // The header every stored record begins with; counts 32 bytes.
    struct RecordHeader {
        uint16_t repeatCount;
        plat::SystemTime time;
        uint32_t fieldCount;
        uint16_t textLength;
        int32_t level;
    };
    static constexpr unsigned kRecordHeaderBytes = 32;

private:
    CReportLogTask();
    ~CReportLogTask() override;

    void flushBufferToDisk();
    bool isEmpty(const std::string& path) const;
    bool writeIndexFile();
    bool logFileExists(int number) const;
    void nearestLogName(char* name, unsigned short size, int step) const;
    std::string logNameFor(int number) const;

    char* mpLastMsg;  // header of the record stored last
    char* mpCurrentBuffer;
    int32_t mBufferUsed;
    char* mpBuffers[2];
    uint32_t mBufferLength;
    uint16_t mFlushThreshold;
    void* mpLogFile;  // only tested for being set
    std::string mLogDirectory;
    std::string mBaseName;
    std::string mCurrentLogName;
    std::string mIndexFileName;
    uint16_t mMinimumFileMessages;
    uint16_t mMessageCount;
    bool mMessagesDiscarded;
    uint16_t mNLogFiles;
    CSyncEvent mFlushSignal;
    CSyncSemaphore mBufferLock;
    CSyncMutex mFlushLock;
    CSignalingEvent mStartSignal;
    bool mLoggingStarted;
    int32_t mOpenErrorBudget;

    static CReportLogTask* mOnlyInstance;
    static FieldCountFn mFieldCtFn;
};
