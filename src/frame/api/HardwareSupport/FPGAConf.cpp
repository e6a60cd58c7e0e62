#include "frame/api/HardwareSupport/FPGAConf.h"

#include <cerrno>
#include <cstdio>

#include "frame/api/vorquillaBoards/VirtualBoard.h"
#include "platform/Path.h"
#include "platform/Time.h"
#include "runtime/ReportLine.h"

namespace {
const char* const kSourceName = "frame/api/HardwareSupport/FPGAConf";
// DONE rises within this time of the last configuration word.
constexpr int64_t kDoneSettleMs = 5;

// The simulated data port: a scratch word, not the register block.
volatile uint32_t gDataPortScratch;
CFPGAConf32bit::DataPortObserver gDataPortObserver = nullptr;

void writeDataPort(uint32_t value, unsigned width) {
    gDataPortScratch = value;
    if (gDataPortObserver)
        gDataPortObserver(value, width);
}

// Two zero words close the stream.
int finishProgramming(unsigned width, unsigned size, const char* mode) {
    writeDataPort(0, width);
    writeDataPort(0, width);
    std::printf("Programmed %p with %d bytes in %s-bit mode\n",
                static_cast<void*>(const_cast<uint32_t*>(&gDataPortScratch)),
                static_cast<int>(size), mode);
    return CFPGA::kConfOk;
}

// The file of a frame path, opened for reading; null (errno set) when the
// path does not map under the frame disk.
FILE* openFramePath(const std::string& framePath) {
    std::string host;
    if (!plat::mapPath(framePath, &host)) {
        errno = ENOENT;
        return nullptr;
    }
    return std::fopen(host.c_str(), "rb");
}
}  // namespace

CFPGAConf::CFPGAConf(BoardHardwareAssignmentType& board) : CFPGAConf(board.baseAddress) {}

CFPGAConf::CFPGAConf(unsigned short* block)
    : mInBroadcast(false),
      mMasterAccepted(false),
      mpBroadcastMaster(nullptr),
      mDataSize(0),
      mpDataBuffer(nullptr),
      mLoadResult(kConfNoAttempt),
      mpConfigAddress(block) {}

CFPGAConf::~CFPGAConf() {
    loseConfigurationData();
    mMembers.clear();
}

void CFPGAConf::makeSafe() {
    mDataSize = 0;
    mLoadResult = kConfNoAttempt;
    makeMyselfSafe();
}

void CFPGAConf::acceptConfigurationBroadcastMaster(CFPGAConf* master) {
    if (!master)
        return;
    mpBroadcastMaster = master;
    mMasterAccepted = true;
}

void CFPGAConf::releaseConfigurationBroadcastMaster() {
    mpBroadcastMaster = nullptr;
    mMasterAccepted = false;
}

int CFPGAConf::loadConfiguration() {
    mLoadResult = kConfInProgress;
    enableMyConfiguration();
    resetMyself();
    int result = kConfOk;
    char* buffer = nullptr;
    unsigned size = 0;
    if (!amIReadyForConfiguration()) {
        result = kConfDoneNotLowAfterReset;
    } else if ((result = findConfigurationData(buffer, size)) == kConfOk) {
        if (mDataSize == 0) {
            result = kConfNoData;
        } else {
            setBusAccessSpeedForConfigurationDataWrite();
            result = writeAllConfigurationData(buffer, mDataSize);
            if (result == kConfOk)
                result = initializeMyConfiguration();
            setBusAccessSpeedForNormalOperation();
            if (result == kConfOk)
                result = waitForDone() ? kConfOk : kConfDoneStillLow;
        }
        loseConfigurationData();
    }
    mLoadResult = result;
    disableMyConfiguration();
    return result;
}

// DONE is read once it is high, or once the settle time is over: an FPGA
// that is up at once costs no wait, one that never rises the whole time.
bool CFPGAConf::waitForDone() {
    const int64_t end =
        plat::queryPerformanceCounter() + kDoneSettleMs * plat::queryPerformanceFrequency() / 1000;
    while (!isDoneLineHigh() && plat::queryPerformanceCounter() < end)
        plat::sleepMs(1);
    return isMyConfigurationDone();
}

int CFPGAConf::findConfigurationData(char*& buffer, unsigned& size) {
    int result = getConfigurationDataSize(size);
    if (result != kConfOk)
        return result;
    loseConfigurationData();
    mpDataBuffer = getConfigurationDataBuffer(size);
    if (!mpDataBuffer)
        return kConfNoBuffer;
    unsigned count = 0;
    result = getConfigurationData(mpDataBuffer, size, count);
    mDataSize = count;
    if (result != kConfOk)
        return result;
    buffer = mpDataBuffer;
    size = count;
    return kConfOk;
}

void CFPGAConf::loseConfigurationData() {
    if (mpDataBuffer)
        releaseConfigurationDataBuffer(mpDataBuffer);
    mpDataBuffer = nullptr;
}

int CFPGAConf::getConfigurationDataSize(unsigned& size) {
    size = 0;
    FILE* file = openFramePath(getConfigurationFilename());
    if (!file) {
        reportLine(kReportError, "\n%s:%d: fopen() failed, errno = %d\n\n", kSourceName, __LINE__,
                   errno);
        return kConfFileNotFound;
    }
    int result = kConfOk;
    if (std::fseek(file, 0, SEEK_END) != 0) {
        reportLine(kReportError, "\n%s:%d: fseek() failed\n\n", kSourceName, __LINE__);
        result = kConfNoData;
    } else {
        long length = std::ftell(file);
        // A file too big for one buffer is as unusable as an empty one.
        if (length <= 0 || static_cast<unsigned long>(length) > 0xFFFFFFFFul) {
            reportLine(kReportError, "\n%s:%d: ftell() failed\n\n", kSourceName, __LINE__);
            result = kConfNoData;
        } else {
            size = static_cast<unsigned>(length);
        }
    }
    if (std::fclose(file) != 0)
        reportLine(kReportError, "%s:%d: fclose() failed\n", kSourceName, __LINE__);
    return result;
}

int CFPGAConf::getConfigurationData(char* buffer, unsigned size, unsigned& count) {
    count = 0;
    if (!buffer || size == 0)
        return kConfNoBuffer;
    FILE* file = openFramePath(getConfigurationFilename());
    if (!file) {
        reportLine(kReportError, "\n%s:%d: fopen() failed 2, errno = %d\n\n", kSourceName, __LINE__,
                   errno);
        return kConfFileNotFound;
    }
    int result = kConfOk;
    count = static_cast<unsigned>(std::fread(buffer, 1, size, file));
    if (std::ferror(file)) {
        reportLine(kReportError, "\n%s:%d: fread() failed, errno = %d\n\n", kSourceName, __LINE__,
                   errno);
        result = kConfDataReadError;
    } else if (count != size) {
        std::printf("\n%s:%d: fread() returned %ld for %ld byte read\n\n", kSourceName, __LINE__,
                    static_cast<long>(count), static_cast<long>(size));
        result = kConfDataReadError;
    }
    if (std::fclose(file) != 0)
        reportLine(kReportError, "%s:%d: fclose() failed\n", kSourceName, __LINE__);
    return result;
}

int CFPGAConf32bit::writeAllConfigurationData(void* data, unsigned size) {
    return writeAllConfigurationData(getConfigurationAddress(), data, size);
}

unsigned CFPGAConf32bit::TestProgWriteSize(volatile uint32_t* block) {
    if (!block)
        return 0;
    using namespace fpgaconf;
    uint32_t group = block[kGroupBitsWord];
    if (group != 0)
        block[kGroupBitsWord] = 0;
    block[kDataPortWord] = kWidthTestPattern;
    unsigned width = block[kDataPortWord] == kWidthTestPattern ? 4 : 1;
    if (group != 0)
        block[kGroupBitsWord] = group;
    return width;
}

int CFPGAConf32bit::writeAllConfigurationData(volatile void* block, void* data, unsigned size) {
    volatile uint32_t* words = static_cast<volatile uint32_t*>(block);
    unsigned width = TestProgWriteSize(words);
    if (words)
        words[fpgaconf::kWidthFlagWord] = width == 4 ? 1 : 0;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    return width == 4 ? writeAllConfigurationData32(bytes, size)
                      : writeAllConfigurationData8(bytes, size);
}

int CFPGAConf32bit::writeAllConfigurationData32(const unsigned char* data, unsigned size) {
    if (size == 0 || !data)
        return kConfNoData;
    // Little-endian words in memory order; a short tail packed from bit 0.
    for (unsigned at = 0; at < size; at += 4) {
        uint32_t word = 0;
        for (unsigned k = 0; k < 4 && at + k < size; ++k)
            word |= static_cast<uint32_t>(data[at + k]) << (8 * k);
        writeDataPort(word, 4);
    }
    return finishProgramming(4, size, "32");
}

int CFPGAConf32bit::writeAllConfigurationData8(const unsigned char* data, unsigned size) {
    if (size == 0 || !data)
        return kConfNoData;
    for (unsigned i = 0; i < size; ++i)
        writeDataPort(data[i], 2);
    return finishProgramming(2, size, "8");
}

void CFPGAConf32bit::setDataPortObserver(DataPortObserver observer) {
    gDataPortObserver = observer;
}
