/*
 * Report text is collected in one of two memory buffers and appended to numbered log files.
 * writeText stamps a record under mBufferLock; flushBufferToDisk swaps the buffers under that
 * lock, then formats the filled one with the lock released, while mFlushLock keeps flushes from
 * overlapping. The task's run() flushes when signalled or when its wait times out. openFile
 * chooses the file number from the index file and wraps after mNLogFiles. The buffers must exist
 * before startLogging, so getInstance sets their length first.
 */
#include "runtime/ReportLogTask.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <mutex>
#include <new>

#include "platform/FrameRoot.h"
#include "platform/Path.h"
#include "runtime/Fieldinterrupt.h"
#include "runtime/MainFrameThreads.h"
#include "runtime/ReportLine.h"
#include "runtime/utilTime.h"

// Headers are copied by sizeof, but the walk through a buffer steps by kRecordHeaderBytes; if the
// two differed, the flush would look for the next header in the wrong place.
static_assert(sizeof(CReportLogTask::RecordHeader) == CReportLogTask::kRecordHeaderBytes,
              "a stored record header counts 32 bytes");

CReportLogTask* CReportLogTask::mOnlyInstance = nullptr;
CReportLogTask::FieldCountFn CReportLogTask::mFieldCtFn = &CFieldInterrupt::getFieldCount;

namespace {

constexpr uint16_t kDefaultBufferLength = 20000;
// Tested with > after a whole batch is written, so a file of 40000 bytes or more is followed by a
// new one. A batch is not split, and a file can therefore end well above this size.
constexpr long kRotateFileBytes = 39999;
constexpr int32_t kFlushWaitMs = 120000;
constexpr size_t kMaxPathChars = 255;

std::mutex& instanceLock() {
    static std::mutex m;
    return m;
}

FILE* openFramePath(const std::string& framePath, const char* mode) {
    std::string host;
    if (!plat::mapPath(framePath, &host))
        return nullptr;
    return std::fopen(host.c_str(), mode);
}

const char* levelTag(int32_t level) {
    switch (level) {
        case kReportUnclassified:
            return "- ";
        case kReportDebug:
            return "D ";
        case kReportInformation:
            return "I ";
        case kReportWarning:
            return "W ";
        case kReportError:
            return "E ";
        case kReportFatal:
            return "F ";
        default:
            return "? ";
    }
}

}  // namespace

CReportLogTask* CReportLogTask::getInstance() {
    // Held across creation and start, so a second caller gets the instance only after the start
    // has been attempted.
    std::lock_guard<std::mutex> lk(instanceLock());
    if (mOnlyInstance == nullptr) {
        mOnlyInstance = new CReportLogTask();
        mOnlyInstance->setBufferLength(kDefaultBufferLength);
        mOnlyInstance->startLogging();
    }
    return mOnlyInstance;
}

bool CReportLogTask::hasInstance() {
    std::lock_guard<std::mutex> lk(instanceLock());
    return mOnlyInstance != nullptr;
}

void CReportLogTask::destroyInstance() {
    std::lock_guard<std::mutex> lk(instanceLock());
    delete mOnlyInstance;
    mOnlyInstance = nullptr;
}

// Leaves the buffers null and opens no file. Until setBufferLength has run, writeText refuses each
// text and marks it as discarded.
CReportLogTask::CReportLogTask()
    : CTask(pkReportLogThreadName, kReportLogTaskPriority, 0, 100000, 1000, 5000, 5000),
      mpLastMsg(nullptr),
      mpCurrentBuffer(nullptr),
      mBufferUsed(0),
      mpBuffers{nullptr, nullptr},
      mBufferLength(0),
      mFlushThreshold(0),
      mpLogFile(nullptr),
      mMinimumFileMessages(1000),
      mMessageCount(0),
      mMessagesDiscarded(false),
      mNLogFiles(40),
      mFlushSignal(false, false, "ReportLogTask-FlushToDiskSignal"),
      mBufferLock(1, 1, "ReportLogTask-SyncObject"),
      mFlushLock(false, "ReportLogTask-FlushToDiskMutex"),
      mLoggingStarted(false),
      mOpenErrorBudget(0) {}

CReportLogTask::~CReportLogTask() {
    // The last flush and the task both read the buffers, so they are freed only after this call.
    stopLogging(true);
    delete[] mpBuffers[0];
    delete[] mpBuffers[1];
}

uint32_t CReportLogTask::getFieldCount() {
    FieldCountFn fn = mFieldCtFn;
    return fn ? static_cast<uint32_t>(fn()) : 0;
}

bool CReportLogTask::setBufferLength(unsigned short length) {
    CSyncLock guard(mBufferLock);
    mBufferLength = length;
    mBufferUsed = 0;
    // A length of 20000 gives a threshold of 1000: the task is woken early and some 19000 bytes
    // remain for records that arrive before it runs. A length of 18999 or less gives 0, and then
    // each newly stored record signals a flush.
    mFlushThreshold = length > 18999 ? static_cast<uint16_t>(length - 19000) : 0;
    bool ok = true;
    for (int i = 0; i < 2; ++i) {
        delete[] mpBuffers[i];
        // A zero length still allocates one byte, so a null pointer means just one thing to
        // startLogging: there is no buffer.
        mpBuffers[i] = new (std::nothrow) char[length > 0 ? length : 1];
        if (mpBuffers[i] == nullptr) {
            std::printf(
                "CReportLogTask::setBufferLength: Unable to allocate memory for buffer[%d]\n", i);
            ok = false;
        } else {
            std::memset(mpBuffers[i], 0, length > 0 ? length : 1);
        }
    }
    mpCurrentBuffer = mpBuffers[0];
    mpLastMsg = nullptr;
    return ok;
}

bool CReportLogTask::writeText(eReportingLevel level, char const* text, unsigned int length) {
    if (text == nullptr)
        return false;
    CSyncLock guard(mBufferLock);
    const uint64_t room = mBufferLength > static_cast<uint32_t>(mBufferUsed)
                              ? mBufferLength - static_cast<uint32_t>(mBufferUsed)
                              : 0;
    // A record's length field is 16 bits wide; the room test keeps it in range.
    if (mpCurrentBuffer == nullptr || room <= static_cast<uint64_t>(length) + kRecordHeaderBytes) {
        mMessagesDiscarded = true;
        return false;
    }
    // The pointer is null after a buffer swap, so a repeat is never added to a record that is
    // already being written to disk.
    if (mpLastMsg != nullptr) {
        RecordHeader last;
        // Copied out rather than read in place: texts have any length, so a header can start at an
        // unaligned address.
        std::memcpy(&last, mpLastMsg, sizeof last);
        // The comparison is with the text as stored, line end included. A match only raises the
        // count: time, level and field count stay those of the first occurrence, and mMessageCount
        // does not grow.
        if (last.textLength == length &&
            std::memcmp(mpLastMsg + kRecordHeaderBytes, text, length) == 0) {
            // Stops at 65535, since wrapping to 0 would make the flush print no repeat count at
            // all.
            if (last.repeatCount < 0xFFFF)
                ++last.repeatCount;
            std::memcpy(mpLastMsg, &last, sizeof last);
            return true;
        }
    }
    char* record = mpCurrentBuffer + mBufferUsed;
    char* body = record + kRecordHeaderBytes;
    std::memcpy(body, text, length);
    unsigned int stored = length;
    if (length == 0 || text[length - 1] != '\n')
        body[stored++] = '\n';
    RecordHeader h;
    std::memset(&h, 0, sizeof h);
    h.repeatCount = 0;
    plat::getLocalTime(&h.time);
    h.fieldCount = getFieldCount();
    h.textLength = static_cast<uint16_t>(stored);
    h.level = static_cast<int32_t>(level);
    std::memcpy(record, &h, sizeof h);
    mBufferUsed += static_cast<int32_t>(kRecordHeaderBytes + stored);
    ++mMessageCount;
    mpLastMsg = record;
    const bool signal = mBufferUsed >= static_cast<int32_t>(mFlushThreshold);
    // Released before the event is set, so that the woken task does not run straight into a lock
    // this thread still holds.
    guard.unlock();
    if (signal)
        mFlushSignal.setEvent();
    return true;
}

// With now set, the calling thread does the writing itself and returns when it is done; otherwise
// the task is only woken.
bool CReportLogTask::flushBuffer(bool now) {
    if (now)
        flushBufferToDisk();
    else
        mFlushSignal.setEvent();
    return true;
}

void CReportLogTask::flushBufferToDisk() {
    // After the swap, the batch is read without mBufferLock. A second flush in that time would
    // swap again and give the same buffer back to the writers, so it has to wait here until the
    // first is finished.
    CSyncLock flushGuard(mFlushLock);
    char* batch;
    int32_t batchUsed;
    bool discarded;
    bool rotate;
    {
        CSyncLock guard(mBufferLock);
        batch = mpCurrentBuffer;
        batchUsed = mBufferUsed;
        if (batch != nullptr) {
            // No record is copied: writers carry on at the start of the other buffer. Resetting
            // mpLastMsg belongs to the swap, as it points into the buffer given up.
            mpCurrentBuffer = batch == mpBuffers[0] ? mpBuffers[1] : mpBuffers[0];
            mBufferUsed = 0;
            mpLastMsg = nullptr;
        }
        discarded = mMessagesDiscarded;
        mMessagesDiscarded = false;
        rotate = mMessageCount >= mMinimumFileMessages;
        if (rotate)
            mMessageCount = 0;
    }

    // Done before the batch is written, so the batch that reaches the message limit already goes
    // into the new file. It runs outside mBufferLock, and writers need not wait for the disk.
    if (rotate)
        openFile();

    // Opened by name for each flush and closed again; append mode keeps earlier batches and
    // creates the file if it has been deleted.
    FILE* f = openFramePath(mCurrentLogName, "ab");
    if (f == nullptr) {
        // The budget starts at 0 and a written batch sets it to 5, so a log that stops opening is
        // announced five times at most, and one that has never been written not at all.
        if (mOpenErrorBudget > 0) {
            std::cout << "flushBufferToDisk: Log file is not open *** " << mOpenErrorBudget
                      << std::endl;
            --mOpenErrorBudget;
        }
        if (discarded) {
            CSyncLock guard(mBufferLock);
            mMessagesDiscarded = true;  // still to be noted in a file
        }
    } else if (batch != nullptr) {
        int32_t off = 0;
        // Records lie back to back: one with 10 bytes of text takes 42, so the next header is at
        // offset 42. Both the header and its text must end within batchUsed, or the walk stops.
        while (off + static_cast<int32_t>(kRecordHeaderBytes) <= batchUsed) {
            RecordHeader h;
            std::memcpy(&h, batch + off, sizeof h);
            const char* body = batch + off + kRecordHeaderBytes;
            if (off + static_cast<int32_t>(kRecordHeaderBytes) + h.textLength > batchUsed)
                break;
            std::string date, time;
            sysTimeToDateString(date, h.time);
            sysTimeToTimeString(time, h.time, false);
            std::fprintf(f, "%s%s %s (%lu) ", levelTag(h.level), date.c_str(), time.c_str(),
                         static_cast<unsigned long>(h.fieldCount));
            // Counts the occurrences after the first: a record matched twice more is printed once
            // with "Repeats:2".
            if (h.repeatCount != 0)
                std::fprintf(f, "Repeats:%d ", h.repeatCount);
            std::fwrite(body, 1, h.textLength, f);
            off += static_cast<int32_t>(kRecordHeaderBytes) + h.textLength;
        }
        if (discarded)
            std::fputs("\n--> One or more messages were discarded <--\n", f);
        std::fseek(f, 0, SEEK_END);
        const long size = std::ftell(f);
        std::fclose(f);
        if (size > kRotateFileBytes) {
            {
                CSyncLock guard(mBufferLock);
                // The new file starts its own count; otherwise records of the old one would bring
                // on the next rotation too early.
                mMessageCount = 0;
            }
            openFile();
        }
        mOpenErrorBudget = 5;
    } else {
        std::fclose(f);
    }
    if (batch == nullptr)
        std::cout << "flushBufferToDisk: No report data available" << std::endl;
}

std::string CReportLogTask::logNameFor(int number) const {
    return mLogDirectory + mBaseName + std::to_string(number) + ".txt";
}

// A file that is missing or cannot be opened counts as empty, which lets openFile use its number
// again.
bool CReportLogTask::isEmpty(const std::string& path) const {
    FILE* f = openFramePath(path, "rb");
    if (f == nullptr)
        return true;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    return size <= 0;
}

bool CReportLogTask::writeIndexFile() {
    // Written aside and renamed, so a crash never leaves an empty index.
    const std::string temp = mIndexFileName + ".tmp";
    FILE* f = openFramePath(temp, "wb");
    if (f == nullptr) {
        reportLine(kReportError, "%s failed to open; errno = %d\n", mIndexFileName.c_str(), errno);
        return false;
    }
    const bool written =
        std::fwrite(mCurrentLogName.data(), 1, mCurrentLogName.size(), f) == mCurrentLogName.size();
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here first.
    // Both results are checked before the rename replaces the index.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed || plat::moveFile(temp, mIndexFileName) != plat::kErrorSuccess) {
        reportLine(kReportError, "%s failed to open; errno = %d\n", mIndexFileName.c_str(), errno);
        plat::deleteFile(temp);
        return false;
    }
    return true;
}

bool CReportLogTask::openFile() {
    if (mLogDirectory.empty() || mBaseName.empty())
        setFileName(gFileSystemRoot + "logs", "log");

    char previous[kMaxPathChars + 1];
    // Read after setFileName has supplied the index path and before writeIndexFile puts the new
    // name there.
    const bool havePrevious = readCurrentLogName(previous);

    // A file deleted meanwhile is not brought back just for its last line.
    if (mLoggingStarted && mpLogFile != nullptr && plat::fileExists(mCurrentLogName)) {
        if (FILE* old = openFramePath(mCurrentLogName, "ab")) {
            std::fputs("Closing this log and opening next.\n", old);
            std::fclose(old);
        }
    }
    // Stays null if the open below fails, so the next call writes no closing line for a file that
    // was never begun.
    mpLogFile = nullptr;

    // If the index names log7.txt and that file has content, number 8 is next; if it is empty or
    // gone, 7 is used again. With 40 files, a filled log40.txt leads back to log1.txt, and opening
    // with "wb" discards what the chosen file held before. A number above a lowered mNLogFiles
    // also restarts at 1.
    int number = 1;
    if (havePrevious) {
        number = getFileIndex(previous);
        if (number < 1)
            number = 1;
        // The name is rebuilt from its number: only files of this log set
        // are looked at.
        if (number <= mNLogFiles && !isEmpty(logNameFor(number)))
            ++number;
    }
    if (number > mNLogFiles)
        number = 1;
    mCurrentLogName = logNameFor(number);

    FILE* f = openFramePath(mCurrentLogName, "wb");
    if (f == nullptr) {
        std::printf("CReportLogTask: Can't open log file %s", mCurrentLogName.c_str());
        std::fflush(stdout);
        return false;
    }
    mpLogFile = &mCurrentLogName;  // only tested for being set
    if (mLoggingStarted)
        std::fputs("... continuation log ...\n", f);
    writeIndexFile();
    std::fclose(f);
    return true;
}

// For "logs/log12.txt" and base "log", the directory and the part from the first dot are cut off
// and the digits after the base give 12. A name without the base gives 1; a base with no digits
// gives 0, which openFile and nearestLogName raise to 1.
int16_t CReportLogTask::getFileIndex(char const* name) const {
    if (name == nullptr)
        return 1;
    std::string component = name;
    const size_t sep = component.find_last_of("/\\");
    if (sep != std::string::npos)
        component = component.substr(sep + 1);
    const size_t dot = component.find('.');
    if (dot != std::string::npos)
        component = component.substr(0, dot);
    const size_t at = mBaseName.empty() ? std::string::npos : component.find(mBaseName);
    if (at == std::string::npos)
        return 1;
    long value = 0;
    for (size_t i = at + mBaseName.size(); i < component.size(); ++i) {
        const char c = component[i];
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        // Checked at each digit, so a long run of digits can overflow neither value nor the 16-bit
        // result.
        if (value > 32767) {
            value = 32767;
            break;
        }
    }
    return static_cast<int16_t>(value);
}

bool CReportLogTask::logFileExists(int number) const {
    return plat::fileExists(logNameFor(number));
}

// name is both input and output: it gives the starting number and is replaced by the first
// existing file found in the direction of step. With 5 files, going back from number 1 tries 5, 4,
// 3 and 2. If none exists, name is left unchanged.
void CReportLogTask::nearestLogName(char* name, unsigned short size, int step) const {
    if (name == nullptr || size == 0 || mNLogFiles == 0)
        return;
    int own = getFileIndex(name);
    if (own < 1 || own > mNLogFiles)
        own = 1;
    int n = own;
    for (int i = 1; i < mNLogFiles; ++i) {
        n += step;
        if (n > mNLogFiles)
            n = 1;
        if (n < 1)
            n = mNLogFiles;
        if (logFileExists(n)) {
            std::snprintf(name, size, "%s%s%d.txt", mLogDirectory.c_str(), mBaseName.c_str(), n);
            return;
        }
    }
}

void CReportLogTask::getPreviousLogName(char* name, unsigned short size) const {
    nearestLogName(name, size, -1);
}

void CReportLogTask::getNextLogName(char* name, unsigned short size) const {
    nearestLogName(name, size, +1);
}

bool CReportLogTask::readCurrentLogName(char* name) {
    name[0] = '\0';
    FILE* f = openFramePath(mIndexFileName, "rb");
    if (f == nullptr)
        return false;
    // At most 255 bytes are read, so the terminator at name[n] still falls inside a buffer of 256.
    const size_t n = std::fread(name, 1, kMaxPathChars, f);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        std::printf("CReportLogTask::getCurrentLogName: Unable to read the index file\n");
        name[0] = '\0';
        return false;
    }
    name[n] = '\0';
    // Read as a text file: a line end someone added is not part of the name.
    size_t len = n;
    while (len > 0 && (name[len - 1] == '\n' || name[len - 1] == '\r'))
        name[--len] = '\0';
    // An empty index counts as having no name, and openFile then begins at number 1.
    return len > 0;
}

// An empty argument leaves the earlier names in force. A directory that cannot be created is only
// reported; the names are still set, and the trouble shows when a file is opened.
void CReportLogTask::setFileName(std::string directory, std::string base) {
    if (directory.empty() || base.empty())
        return;
    if (directory.size() > kMaxPathChars)
        directory.resize(kMaxPathChars);
    // The directory is created without its slash, and one is added again below, so "logs" and
    // "logs/" give the same paths.
    if (!directory.empty() && directory.back() == '/')
        directory.pop_back();
    const uint32_t err = plat::createDirectory(directory);
    if (err == plat::kErrorPathNotFound) {
        std::printf(
            "CReportLogTask::setFileName: log file directory \"%s\" has nested directory names\n",
            directory.c_str());
    } else if (err != plat::kErrorSuccess && err != plat::kErrorAlreadyExists) {
        std::printf("CReportLogTask::setFileName: log file directory \"%s\" not created (%lu)\n",
                    directory.c_str(), static_cast<unsigned long>(err));
    }
    mLogDirectory = directory + "/";
    mBaseName = base;
    mIndexFileName = mLogDirectory + "current.log";
}

bool CReportLogTask::startLogging() {
    if (mpBuffers[0] == nullptr || mpBuffers[1] == nullptr)
        return false;
    // Runs while mLoggingStarted is still false, so the first file gets no continuation line and
    // the file of an earlier run no closing line. It also sets mCurrentLogName before the task can
    // flush.
    openFile();
    mLoggingStarted = true;
    start(mStartSignal);
    if (!mStartSignal.blockUntilComplete()) {
        std::printf("CReportLogTask task could not be started\n");
        return false;
    }
    return true;
}

bool CReportLogTask::stopLogging(bool now) {
    flushBuffer(now);
    bool ok = true;
    if (CThread::isRunning()) {
        // On the heap, since the task may still hold the event after this function has given up
        // waiting; a local one would be gone by then.
        CSignalingEvent* done = new CSignalingEvent;
        stop(*done);
        // The task sleeps on the flush signal, not on its stop event.
        mFlushSignal.setEvent();
        ok = done->blockUntilComplete();
        if (!ok) {
            std::printf("CReportLogTask::stopLogging: Could not stop the task\n");
            // Still owned by the task if it has not taken it yet.
            if (mpStopSignal.exchange(nullptr) == done)
                delete done;
        } else {
            // The task signals just before it ends; let it finish with the event.
            plat::waitForSingleObject(plat::threadHandle(mThreadHandle), 1000, false);
            // A task still running after that second may yet touch the event, so it is then left
            // allocated.
            if (!CThread::isRunning())
                delete done;
        }
    }
    mpLogFile = nullptr;
    return ok;
}

void CReportLogTask::run() {
    signalStarted();
    try {
        for (;;) {
            // Returns on the signal or after 120000 ms, and both lead to a flush. The stop test
            // comes after the flush, so what was stored before the stop request is written before
            // the loop ends.
            mFlushSignal.lock(kFlushWaitMs);
            flushBufferToDisk();
            if (checkStopped(0))
                break;
        }
    } catch (const std::exception& e) {
        std::printf("CReportLogTask: %s\n", e.what());
    }
}
