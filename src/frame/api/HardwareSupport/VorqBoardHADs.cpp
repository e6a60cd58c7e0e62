#include "frame/api/HardwareSupport/VorqBoardHADs.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "frame/api/HardwareSupport/ControllerBoardMiscStatus.h"
#include "frame/api/vorquillaBoards/VorquillaChassis.h"

namespace {

// One instance per board, created on first use and kept for the process.
// Once made an instance never changes, so a look-up finds it without the
// lock (the field looks boards up a few dozen times); only the first use
// of a board takes it.
template <class T, int N>
T* boardInstance(int board, int deviceInstance) {
    static std::atomic<T*> sInstances[N] = {};
    static std::mutex sLock;
    if (board < 0 || board >= N)
        return nullptr;
    if (T* made = sInstances[board].load(std::memory_order_acquire))
        return made;
    std::lock_guard<std::mutex> guard(sLock);
    T* made = sInstances[board].load(std::memory_order_relaxed);
    if (!made) {
        made = new T(static_cast<unsigned char>(deviceInstance));
        sInstances[board].store(made, std::memory_order_release);
    }
    return made;
}

int meDeviceInstance(int instance) {
    if (instance == 4)
        return ControllerBoardMiscStatus::frameSizeIsLarge() ? 6 : 4;
    return instance;
}

}  // namespace

CFiBoardHAD::CFiBoardHAD(eDeviceIds id, unsigned char instance) : CVorqHAD(id, instance) {
    // Virtual dispatch does not reach a derived isPresent here; the window
    // decides, and the multiviewer HAD (never present) is kept apart.
    if (id != kMultiviewer && GetBar())
        WriteReg32(kHadRegLineRateCode, kDefaultLineRateCode);
}

unsigned char* CFiBoardHAD::baseHwPtrGet(eBaseOffset offset) {
    unsigned char* base = GetBar();
    return base && offset < windowSize(deviceID()) ? base + offset : nullptr;
}

CFiInputHAD* CFiInputHAD::getInstance(int board) {
    return boardInstance<CFiInputHAD, kCount>(board, board);
}

void CFiInputHAD::transferRelayCtrl() {
    if (updatesEnabled())
        WriteReg32(kRegRelay, mRelayWord);
}

CFiOutputHAD* CFiOutputHAD::getInstance(int board) {
    return boardInstance<CFiOutputHAD, kCount>(board, board);
}

CFiMeHAD* CFiMeHAD::getInstance(int instance) {
    return boardInstance<CFiMeHAD, kCount>(instance, meDeviceInstance(instance));
}

CFiMeHAD* CFiMeHAD::getInstance(ePhysicalMEId me) {
    return getInstance(CVorquillaChassis::boardMeIdToInstance(me));
}

CFiModIoHAD* CFiModIoHAD::getInstance(int board) {
    return boardInstance<CFiModIoHAD, kCount>(board, board);
}

void CFiModIoHAD::setClockSelector(unsigned short channel, bool on) {
    if (channel > 3)
        return;
    const uint16_t bit = static_cast<uint16_t>(1u << (2 * channel));
    mClockSelector = on ? (mClockSelector | bit) : (mClockSelector & ~bit);
}

void CFiModIoHAD::setCableDriverBit(unsigned short channel, bool on) {
    if (channel > 3)
        return;
    const uint16_t bit = static_cast<uint16_t>(1u << channel);
    mCableDriver = on ? (mCableDriver | bit) : (mCableDriver & ~bit);
}

CFiMvHAD* CFiMvHAD::getInstance() {
    const int instance = ControllerBoardMiscStatus::frameSizeIsLarge() ? 3 : 1;
    return boardInstance<CFiMvHAD, 1>(0, instance);
}

CFiCtlrHAD* CFiCtlrHAD::getInstance() {
    static CFiCtlrHAD* sInstance = []() -> CFiCtlrHAD* {
        int bus = 0, dev = 0, fn = 0;
        unsigned char slot = 0;
        if (!FindHADSlot(kCpuBoard, slot, &bus, &dev, &fn, nullptr, nullptr, nullptr, nullptr)) {
            std::printf("Controller HAD: NOT FOUND!");
            return nullptr;
        }
        std::printf("Controller HAD: Found at slot %d\n", slot);
        CFiCtlrHAD* had = new CFiCtlrHAD(slot);
        if (!had->isPresent()) {
            delete had;
            return nullptr;
        }
        return had;
    }();
    return sInstance;
}
