// The image store shared-memory library as the frame reaches it: six entry
// points taken by name, and the named mapping the services make. This frame
// has no engine process, so the library is the built-in provider below; a
// table with missing entries stands for a library that lacks them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct IsEngineLibrary {
    typedef int (*InitFn)();
    typedef int (*SignalFn)();
    typedef uint8_t** (*AreaFn)();
    typedef void* (*MemoryFn)();
    typedef volatile uint32_t* (*CounterFn)();
    InitFn InitSharedMemoryA = nullptr;
    SignalFn SignalTOF_A = nullptr;
    AreaFn GetHostOutA = nullptr;
    AreaFn GetHostInA = nullptr;
    MemoryFn GetSharedMemory = nullptr;
    CounterFn GetFieldRateSignalCounter = nullptr;
};

// The built-in provider: one memory block holding both areas, a field counter
// that the top-of-field entry advances.
const IsEngineLibrary& builtinEngineLibrary();
// Zeroes the provider's areas and counter (tests start from a clean memory).
void resetBuiltinEngineMemory();

// A named block shared by everyone who opens the same name in the process.
class CIsNamedMapping {
public:
    // Null when the mapping cannot be made; existed tells whether another
    // holder had made it already.
    static std::shared_ptr<uint8_t[]> open(const std::string& name, unsigned size, bool& existed);
    // The console's tests refuse mappings to show the dummy-area path.
    static void setRefused(bool refused);
};
