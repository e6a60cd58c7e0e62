/*
 * Provides the engine's shared memory inside this process. The library table hands out one static
 * block, split into host-out and host-in areas, and its field counter; named mappings are separate
 * heap blocks, shared through a locked map from name to block.
 */
#include "imagestore/IsSharedMemory.h"

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

#include "imagestore/IseHostHINCDefs.h"

namespace {

// Host-out area, then host-in area, in one block as large as the engine's
// memory window.
constexpr unsigned kMemorySize = 32876;
// Leaves 4096 bytes for host-out and the remaining 28780 for host-in.
constexpr unsigned kHostInOffset = 0x1000;

alignas(8) uint8_t gMemory[kMemorySize];
uint8_t* gHostOut = gMemory;
uint8_t* gHostIn = gMemory + kHostInOffset;
volatile uint32_t gFieldCounter = 0;

int initMemory() {
    return 0;
}
int signalTof() {
    gFieldCounter = gFieldCounter + 1;
    // Drops the top bit so the result is never negative; the counter itself keeps all 32 bits.
    return static_cast<int>(gFieldCounter & 0x7FFFFFFF);
}
uint8_t** hostOut() {
    return &gHostOut;
}
uint8_t** hostIn() {
    return &gHostIn;
}
void* memory() {
    return gMemory;
}
volatile uint32_t* counter() {
    return &gFieldCounter;
}

std::mutex gMappingLock;
// Weak, so the map keeps no block alive: after the last holder lets go, the next open makes a
// fresh zeroed one.
std::map<std::string, std::weak_ptr<uint8_t[]>> gMappings;
std::atomic<bool> gRefused{false};

}  // namespace

const IsEngineLibrary& builtinEngineLibrary() {
    static const IsEngineLibrary kLibrary{initMemory, signalTof, hostOut, hostIn, memory, counter};
    return kLibrary;
}

void resetBuiltinEngineMemory() {
    std::memset(gMemory, 0, sizeof gMemory);
    gFieldCounter = 0;
}

std::shared_ptr<uint8_t[]> CIsNamedMapping::open(const std::string& name, unsigned size,
                                                 bool& existed) {
    existed = false;
    if (gRefused.load())
        return nullptr;
    std::lock_guard<std::mutex> guard(gMappingLock);
    // An unknown name gets an empty entry here, whose lock gives null. An existing block keeps its
    // first size.
    std::shared_ptr<uint8_t[]> block = gMappings[name].lock();
    if (block) {
        existed = true;
        return block;
    }
    block = std::shared_ptr<uint8_t[]>(new uint8_t[size]());
    gMappings[name] = block;
    return block;
}

void CIsNamedMapping::setRefused(bool refused) {
    gRefused.store(refused);
}
