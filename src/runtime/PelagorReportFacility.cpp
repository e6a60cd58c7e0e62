#include "runtime/PelagorReportFacility.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/Time.h"
#include "runtime/ReportLogTask.h"
#include "runtime/SynchronizationObject.h"
#include "runtime/utilTime.h"

namespace {
constexpr int kLineBytes = 1024;
constexpr int kMaxLineText = kLineBytes - 2;  // room for the newline and the terminator

bool levelInRange(int level) {
    return level >= kReportUnclassified && level <= kReportFatal;
}
}  // namespace

// Shared state: defined before the global facility, which uses it.
std::atomic<eReportingMode> CPelagorReportFacility::mReportingLevelEnables[6] = {
    kReportToAll, kReportToAll, kReportToAll, kReportToAll, kReportToAll, kReportToAll};
std::atomic<bool> CPelagorReportFacility::mbTimestampConsole{false};
std::atomic<int> CPelagorReportFacility::mPelagorReportFacilityCount{0};
std::list<CPelagorReportFacility*> CPelagorReportFacility::mClientReportingContainer;
CSyncSemaphore CPelagorReportFacility::mSyncObject(1, 1, "PelagorReportFacility");
CLEDIF* CPelagorReportFacility::mpLEDIF = nullptr;
std::atomic<unsigned> CPelagorReportFacility::mPipeMaxMsgLen{0};

// Lives for the whole process and is never destroyed: at exit the thread
// state its waits need is already gone.
CPelagorReportFacility* pErrorLogPelagorReportFacility =
    new CPelagorReportFacility("GlobalPelagorReportFacility");
CReportFacility* pErrorLogReportFacility = pErrorLogPelagorReportFacility;
CReportFacility* gpReportFacility = nullptr;

CPelagorReportFacility::CPelagorReportFacility(char const*) : mPutsFn(&putsFn) {
    if (mPelagorReportFacilityCount.load() == 0)
        setLogManagerIgnore(0);
    ++mPelagorReportFacilityCount;
    CSyncLock guard(mSyncObject);
    mClientReportingContainer.push_back(this);
}

CPelagorReportFacility::~CPelagorReportFacility() {
    {
        CSyncLock guard(mSyncObject);
        mClientReportingContainer.remove(this);
    }
    // The last facility going ends logging; never start the log writer just
    // to stop it.
    if (mPelagorReportFacilityCount.load() <= 1 && CReportLogTask::hasInstance())
        CReportLogTask::getInstance()->stopLogging(false);
    --mPelagorReportFacilityCount;
}

void CPelagorReportFacility::report(eReportingLevel level, char const* format, ...) const {
    if (!levelInRange(level) || mReportingLevelEnables[level].load() == kReportingOff)
        return;
    char line[kLineBytes];
    int used = std::snprintf(line, sizeof line, encodedReportingLevelFmt, static_cast<int>(level));
    if (mbTimestampConsole.load()) {
        plat::SystemTime now;
        plat::getLocalTime(&now);
        std::string timeText;
        sysTimeToTimeString(timeText, now, true);
        int n = std::snprintf(line + used, static_cast<size_t>(kMaxLineText + 1 - used), "%s (%d) ",
                              timeText.c_str(), static_cast<int>(CReportLogTask::getFieldCount()));
        used += n < 0 ? 0 : n;
        if (used > kMaxLineText)
            used = kMaxLineText;
    }
    if (format != nullptr && used < kMaxLineText) {
        va_list args;
        va_start(args, format);
        int n =
            std::vsnprintf(line + used, static_cast<size_t>(kMaxLineText + 1 - used), format, args);
        va_end(args);
        if (n > 0)
            used += n;
        if (used > kMaxLineText)
            used = kMaxLineText;
    }
    if (used <= 0)
        return;
    if (line[used - 1] != '\n')
        line[used++] = '\n';
    line[used] = '\0';
    doMPutsFn(line, static_cast<unsigned int>(used));
}

void CPelagorReportFacility::reportUntagged(eReportingLevel level, char const* text,
                                            unsigned int length) const {
    // These lines keep the console form they have always had: no tag, so the
    // console-to-log path files them as unclassified, as before.
    if (!levelInRange(level) || mReportingLevelEnables[level].load() == kReportingOff)
        return;
    doMPutsFn(text, length);
}

void CPelagorReportFacility::doMPutsFn(char const* text, unsigned int length) const {
    if (mPutsFn)
        mPutsFn(text, length);
}

void CPelagorReportFacility::putsFn(char const* text, unsigned int length) {
    // The line must reach a console driver like any other output: the
    // console-to-log path reads its tag back and logs it at its level.
    unsigned prev = mPipeMaxMsgLen.load();
    while (prev < length && !mPipeMaxMsgLen.compare_exchange_weak(prev, length)) {
    }
    if (text == nullptr || length == 0)
        return;
    std::fwrite(text, 1, length, stdout);
    std::fflush(stdout);
}

void CPelagorReportFacility::reportNow(eReportingLevel level, char* text, unsigned int length) {
    if (!levelInRange(level) || text == nullptr)
        return;
    const eReportingMode mode = mReportingLevelEnables[level].load();
    // With a console driver the text came from the screen and is there
    // already; writing it again would also feed it back into the capture.
    if ((mode & kReportToScreen) && scWriteConsoleOperationForVorquilla == nullptr) {
        std::fwrite(text, 1, length, stdout);
        std::fflush(stdout);
    }
    if (mode & kReportToFile)
        CReportLogTask::getInstance()->writeText(level, text, length);
}

void CPelagorReportFacility::setGroup(char const*) {}

bool CPelagorReportFacility::flushBuffer(bool now) {
    return flushBuffer_static(now);
}

char const* CPelagorReportFacility::getGroup(eReportGroup group) {
    return getPelagorGroup(group);
}

char const* CPelagorReportFacility::getPelagorGroup(eReportGroup group) {
    switch (group) {
        case kCPLReportGroup:
            return "CPLReportGroup";
        case kEMEMReportGroup:
            return "EMEMReportGroup";
        case kIssueMgrGroup:
            return "IssueMgrGroup";
        case kFPGAReportGroup:
            return "FPGAReportGroup";
        case kBoardLibraryGroup:
            return "BoardLibaryGroup";
        case kBVWProtocolGroup:
            return "BVWProtocolGroup";
    }
    return "";
}

bool CPelagorReportFacility::flushBuffer_static(bool now) {
    return CReportLogTask::getInstance()->flushBuffer(now);
}

void CPelagorReportFacility::setReportingMode(eReportingLevel level, eReportingMode mode,
                                              eReportingScope scope, char const*) {
    if (!levelInRange(level))
        return;
    if (scope == kReportScopeFacility) {
        mReportingLevelEnables[level] = mode;
    } else if (scope == kReportScopeAll) {
        CSyncLock guard(mSyncObject);
        for (size_t i = 0; i < mClientReportingContainer.size(); ++i)
            mReportingLevelEnables[level] = mode;
    }
}

eReportingMode CPelagorReportFacility::getReportingMode(eReportingLevel level) {
    return levelInRange(level) ? mReportingLevelEnables[level].load() : kReportingOff;
}

bool CPelagorReportFacility::isConsoleTimestamping() {
    return mbTimestampConsole.load();
}

void CPelagorReportFacility::setConsoleTimestamping(bool on) {
    mbTimestampConsole = on;
}

void CPelagorReportFacility::setLEDIF(CLEDIF* leds) {
    mpLEDIF = leds;
}

CLEDIF* CPelagorReportFacility::getLEDIF() {
    return mpLEDIF;
}

unsigned CPelagorReportFacility::getPipeMaxMsgLen() {
    return mPipeMaxMsgLen.load();
}

int CPelagorReportFacility::getFacilityCount() {
    return mPelagorReportFacilityCount.load();
}

// ---- Configuration dialogue -------------------------------------------------

namespace {

void writeOut(const std::string& s) {
    std::fwrite(s.data(), 1, s.size(), stdout);
    std::fflush(stdout);
}

// One word from the standard input, at most maxChars characters; false at
// the end of the input.
bool readWord(char* word, int maxChars) {
    char fmt[16];
    std::snprintf(fmt, sizeof fmt, "%%%ds", maxChars);
    return std::scanf(fmt, word) == 1;
}

long decimalValue(const char* word) {
    char* end = nullptr;
    long v = std::strtol(word, &end, 10);
    return end == word ? 0 : v;
}

}  // namespace

char const* CPelagorReportFacility::getReportingModeStr(eReportingMode mode) {
    switch (mode) {
        case kReportingOff:
            return "kReportingOff  ";
        case kReportToFile:
            return "kReportToFile  ";
        case kReportToScreen:
            return "kReportToScreen";
        case kReportToAll:
            return "kReportToAll   ";
    }
    return "???            ";
}

int CPelagorReportFacility::getFeatureTestSelection() {
    writeOut(" Enter Select: ");
    char word[4] = {0};
    if (!readWord(word, 3)) {
        writeOut("\n");
        return kSelectExit;  // no more input: leave rather than ask for ever
    }
    writeOut("\n");
    if (word[0] == 'T' || word[0] == 't')
        return word[1] == '\0' ? kSelectToggle : 0;
    if (word[0] == 'X' || word[0] == 'x')
        return word[1] == '\0' ? kSelectExit : 0;
    return static_cast<int>(decimalValue(word));
}

eReportingMode CPelagorReportFacility::selReportingModeValue(eReportingMode current,
                                                             char const* levelName) {
    for (;;) {
        std::string s = " Select Reporting Mode for ";
        s += levelName ? levelName : "";
        s += "\n";
        s += " [1]  kReportingOff  ";
        s += " [2]  kReportToFile  \n";
        s += " [3]  kReportToScreen";
        s += " [4]  kReportToAll    \n";
        s += " [x]  Cancel\n";
        s += " Enter Select: ";
        writeOut(s);
        char word[32] = {0};
        if (!readWord(word, 31)) {
            writeOut("\n");
            return current;
        }
        writeOut(std::string(word) + "\n");
        const std::string w = word;
        if (w == "1")
            return kReportingOff;
        if (w == "2")
            return kReportToFile;
        if (w == "3")
            return kReportToScreen;
        if (w == "4")
            return kReportToAll;
        if (w == "x" || w == "X")
            return current;
        char msg[64];
        std::snprintf(msg, sizeof msg, "%ld is invalid selection\n", decimalValue(word));
        writeOut(msg);
    }
}

bool CPelagorReportFacility::featureTests() {
    static const eReportingLevel kItemLevels[6] = {kReportDebug,   kReportInformation,
                                                   kReportWarning, kReportError,
                                                   kReportFatal,   kReportUnclassified};
    static const char* const kItemNames[6] = {"Debug",  "Informational", "Warnings",
                                              "Errors", "Fatals",        "Unclassified"};
    bool shown = true;
    for (;;) {
        std::string s = "CPelagorReportFacility Feature Tests\n";
        if (shown) {
            auto m = [](int level) {
                return std::string(getReportingModeStr(mReportingLevelEnables[level].load()));
            };
            s += " Current Logging States \n";
            s += "   Debug: " + m(1) + " Informational: " + m(2) + " Warning:      " + m(3) + "\n";
            s +=
                "   Error: " + m(4) + " Fatal:         " + m(5) + " Unclassified: " + m(0) + "\n\n";
            static const char* const kItems[7] = {
                " [ 1] Debug Level         ", " [ 2] Informational Level ",
                " [ 3] Warning Level       ", " [ 4] Error  Level        ",
                " [ 5] Fatal  Level        ", " [ 6] Unclassified  Level ",
                " [ 7] All On              "};
            for (int i = 0; i < 6; ++i) {
                s += kItems[i];
                if (i % 3 == 2)
                    s += "\n";
            }
            s += kItems[6];
            s += mbTimestampConsole.load() ? " [ 8] Console Timestamp off"
                                           : " [ 8] Timestamp to Console";
            s += " [10] Test Levels";
            s += "\n";
        }
        s += " [T]   Tog Display Menu    [x]   Exit\n";
        writeOut(s);

        const int sel = getFeatureTestSelection();
        if (sel == kSelectExit)
            return true;
        if (sel == kSelectToggle) {
            shown = !shown;
        } else if (sel >= 1 && sel <= 6) {
            const eReportingLevel level = kItemLevels[sel - 1];
            eReportingMode mode =
                selReportingModeValue(mReportingLevelEnables[level].load(), kItemNames[sel - 1]);
            setReportingMode(level, mode, kReportScopeFacility, nullptr);
        } else if (sel == 7) {
            for (eReportingLevel level : kItemLevels)
                setReportingMode(level, kReportToAll, kReportScopeFacility, nullptr);
        } else if (sel == 8) {
            mbTimestampConsole = !mbTimestampConsole.load();
        } else if (sel == 10) {
            testConfigLogging();
        } else {
            char msg[64];
            std::snprintf(msg, sizeof msg, "%d is invalid selection\n", sel);
            writeOut(msg);
        }
    }
}

bool configLogging() {
    return CPelagorReportFacility::featureTests();
}

int testConfigLogging() {
    CPelagorReportFacility* test = new CPelagorReportFacility("TestConfigLogging");
    test->report(kReportDebug, "This is a test of kReportDebug logs!\n");
    test->report(kReportInformation, "This is a test of kReportInformation logs!\n");
    test->report(kReportWarning, "This is a test of kReportWarning logs!\n");
    test->report(kReportError, "This is a test of kReportError logs!\n");
    test->report(kReportFatal, "This is a test of kReportFatal logs!\n");
    test->report(kReportUnclassified, "This is a test of kReportUnclassified logs!\n");
    std::cout << "This is a test of cout logs!\n" << std::flush;
    std::puts("This is a test of printf logs!");
    std::fflush(stdout);
    delete test;
    return 0;
}

void consoleReConfig() {}
