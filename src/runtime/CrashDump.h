// The system dump service: keeps the dump directory "DUMP" under the frame
// disk root ready and prepares it for a thread dump.
#pragma once

#include <cstdint>

#include "runtime/LEDIF.h"

// For a dump where no LED display is attached.
class CCrashDumpLEDIF : public CLEDIF {
public:
    void setCrashDump(int) override {}
};

class CCrashDump {
public:
    typedef bool (*FreeSpaceFn)(char const* path, uint64_t* freeBytes);

    static CCrashDump* getInstance();
    // For the tests that make it again in one process.
    static void destroyInstance();
    // 0 ready, 1 creation failed, 2 exists but is not a directory.
    static int checkDumpDir(char const* subdirectory);
    static void dumpThreads(CLEDIF* leds);
    static bool threadIterFunc(unsigned long taskId, char* name, unsigned long* stack,
                               void* context);
    static bool cleanDumpFiles();

    static char const* getDumpRootPath() { return mpDumpRootPath; }
    static bool isValid() { return mValid; }
    // The free-space query of the dump volume (tests replace it).
    static void setFreeSpaceFn(FreeSpaceFn fn);

private:
    CCrashDump() = default;

    static CCrashDump* mpThis;
    static char* mpDumpRootPath;
    static bool mValid;
    static char mFileName[260];
    static bool mDoDumpStacks;
    static bool mDumpAborted;
    static CLEDIF* mpLEDs;
    static CCrashDumpLEDIF ledServices;
    static FreeSpaceFn mFreeSpaceFn;
};
