#include "runtime/CrashDump.h"

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/FrameRoot.h"
#include "platform/Path.h"

namespace {
char mDumpRootPath[260] = "";
constexpr uint64_t kMinimumFreeBytes = 50000;

bool volumeFreeSpace(char const* path, uint64_t* freeBytes) {
    uint64_t total = 0;
    return plat::diskSpace(path, freeBytes, &total);
}

void abortLine() {
    std::cout << "Aborting system dump!" << std::endl;
}
}  // namespace

CCrashDump* CCrashDump::mpThis = nullptr;
char* CCrashDump::mpDumpRootPath = nullptr;
bool CCrashDump::mValid = false;
char CCrashDump::mFileName[260] = "";
bool CCrashDump::mDoDumpStacks = false;
bool CCrashDump::mDumpAborted = false;
CLEDIF* CCrashDump::mpLEDs = nullptr;
CCrashDumpLEDIF CCrashDump::ledServices;
CCrashDump::FreeSpaceFn CCrashDump::mFreeSpaceFn = &volumeFreeSpace;

CCrashDump* CCrashDump::getInstance() {
    if (mpThis == nullptr) {
        mpThis = new CCrashDump();
        std::snprintf(mDumpRootPath, sizeof mDumpRootPath, "%sDUMP", gFileSystemRoot.c_str());
        mpDumpRootPath = mDumpRootPath;
        mValid = checkDumpDir("") == 0;
    }
    return mpThis;
}

void CCrashDump::destroyInstance() {
    delete mpThis;
    mpThis = nullptr;
    mpDumpRootPath = nullptr;
    mValid = false;
}

void CCrashDump::setFreeSpaceFn(FreeSpaceFn fn) {
    mFreeSpaceFn = fn ? fn : &volumeFreeSpace;
}

int CCrashDump::checkDumpDir(char const* subdirectory) {
    const std::string root = mDumpRootPath;
    std::string paths[2] = {root, std::string()};
    int count = 1;
    if (subdirectory != nullptr && subdirectory[0] != '\0') {
        paths[1] = root + subdirectory;
        count = 2;
    }
    for (int i = 0; i < count; ++i) {
        const std::string& path = paths[i];
        if (plat::directoryExists(path))
            continue;
        if (plat::fileExists(path)) {
            std::cout << "SERIOUS ERROR: dump directory is not a directory!" << std::endl;
            return 2;
        }
        const uint32_t err = plat::createDirectory(path);
        if (err != plat::kErrorSuccess) {
            std::cout << "SYSTEM DUMP: failed to create the dump directory with error code of '"
                      << err << "'!" << std::endl;
            return 1;
        }
    }
    return 0;
}

void CCrashDump::dumpThreads(CLEDIF* leds) {
    if (mpThis == nullptr || !mValid)
        return;
    std::cout << "Dump of system information has started." << std::endl;
    mpLEDs = leds ? leds : &ledServices;

    if (checkDumpDir("\\DUMP0") != 0) {
        abortLine();
        return;
    }
    mpLEDs->setCrashDump(0);

    // Work with the full path: the process's current directory belongs to
    // every thread and stays as it is.
    const int n = std::snprintf(mFileName, sizeof mFileName, "%s\\DUMP0", mDumpRootPath);
    if (n < 0 || n >= static_cast<int>(sizeof mFileName)) {
        std::cout << "SYSTEM DUMP: dump directory path is too long" << std::endl;
        abortLine();
        return;
    }
    const std::string dir = mFileName;

    for (;;) {
        std::vector<std::string> names = plat::findFiles(dir, "THRED*");
        if (names.empty())
            break;
        const uint32_t err = plat::deleteFile(dir + "\\" + names.front());
        if (err != plat::kErrorSuccess) {
            std::cout << "SYSTEM DUMP: failed to delete file '" << names.front() << "'" << std::endl
                      << "    with error code of '" << err << "'!" << std::endl;
            abortLine();
            return;
        }
    }

    uint64_t freeBytes = 0;
    if (!mFreeSpaceFn(mFileName, &freeBytes)) {
        std::cout << "SYSTEM DUMP: failed to get disk free information with error code of '"
                  << errno << "'!" << std::endl;
        abortLine();
        return;
    }
    mDoDumpStacks = false;
    if (freeBytes < kMinimumFreeBytes) {
        std::cout << "SYSTEM DUMP: not enough free disk space to do thread dump!" << std::endl;
        abortLine();
        return;
    }

    // No thread walk exists on this host, so no thread data is written: the
    // dump must not claim to have completed.
    const bool wroteThreadData = mDoDumpStacks;
    if (mDumpAborted)
        std::cout << "System dump completed unsuccessfully!" << std::endl;
    else if (wroteThreadData)
        std::cout << "System dump completed successfully." << std::endl;
    else
        std::cout << "System dump prepared; no thread data was written." << std::endl;
    mpLEDs->setCrashDump(-1);
}

bool CCrashDump::threadIterFunc(unsigned long taskId, char*, unsigned long*, void*) {
    if (mpLEDs != nullptr)
        mpLEDs->setCrashDump(static_cast<int>(taskId));
    return mDumpAborted || (mpThis != nullptr && !mValid);
}

bool CCrashDump::cleanDumpFiles() {
    return true;
}
