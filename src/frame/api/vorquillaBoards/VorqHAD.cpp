/*
 * Gives a board's host interface a block of zeroed memory as its register window and routes
 * register reads and writes through one bounds check. The constructor allocates the window through
 * InitHAD and FindHADSlot, and ResetHAD frees it; a non-null mBar is what marks the device
 * present. The device table supplies names, window size and flash code for a device id. Version
 * data, the DMA test and the printed reports are built on the register calls, while the interrupt
 * counter and the DMA verdict are also kept across all devices.
 */
#include "frame/api/vorquillaBoards/VorqHAD.h"

#include <cstdio>
#include <cstring>

#include "platform/FrameRoot.h"
#include "runtime/ReportLine.h"

// Starts true and is only lowered by DmaSupportTest, so one failing device decides it for all.
bool CVorqHAD::mAllHADsSupportDMA = true;
uint32_t CVorqHAD::HADISRCtr = 0;
// Indexed by the power of 1024: 0 is a blank, 1 is K, 2 is M.
const char CVorqHAD::MagSymbol[] = " KMGT";

namespace {

struct DeviceRow {
    CVorqHAD::eDeviceIds id;
    const char* name;
    const char* driverName;
    // In bytes. A multiple of 1024, or FindHADSlot's division would lose the remainder.
    uint32_t windowSize;
    // Part of the flash file name; null means that no name can be built.
    const char* flashCode;
};

// The last row answers every other device id.
const DeviceRow kDevices[] = {
    {CVorqHAD::kInputBoard, "Input Board", "tminp", 0x1000, "i"},
    {CVorqHAD::kOutputBoard, "Output Board", "tmout", 0x3000, "o"},
    {CVorqHAD::kCpuBoard, "CPU Board", "tmcpu", 0x3000, "ctl"},
    {CVorqHAD::kMEBoard, "M/E Board", "tmme", 0x80000, "me"},
    {CVorqHAD::kModularIO, "Modular I/O", "tmmod", 0x40000, "mio"},
    {CVorqHAD::kStillStore, "Still Store", "tmss", 0x1000, "is"},
    {CVorqHAD::kMultiviewer, "Multiviewer", "tmmvm", 0x1000, "mv"},
    {static_cast<CVorqHAD::eDeviceIds>(0), "Unknown", nullptr, 0x1000, nullptr},
};

// The search stops before the last row, which is then the fallback, so the lookup cannot fail.
const DeviceRow& deviceRow(CVorqHAD::eDeviceIds id) {
    const size_t last = sizeof kDevices / sizeof kDevices[0] - 1;
    for (size_t i = 0; i < last; ++i)
        if (kDevices[i].id == id)
            return kDevices[i];
    return kDevices[last];
}

const char* dmaText(uint32_t support) {
    switch (support) {
        case CVorqHAD::kDmaYes:
            return "Yes";
        case CVorqHAD::kDmaNo:
            return "No";
        case CVorqHAD::kDmaNotApplicable:
            return "N/A";
        default:
            return "Unknown";
    }
}

// Keeps the low 32 bits to match %08X. For display only: on a 64-bit host the result cannot be
// turned back into a pointer.
unsigned addressText(const void* p) {
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p));
}

}  // namespace

CVorqHAD::CVorqHAD(eDeviceIds id, unsigned char slot) : mDeviceId(id), mSlot(slot) {
    ClearState();
    InitHAD();
}

// Virtual calls made from here, such as IntDisconnect, reach this class's version and not an
// override in a derived class.
CVorqHAD::~CVorqHAD() {
    ResetHAD();
}

// Repeated calls are harmless: a present device keeps its window and contents. The reset before
// the search matters because FindHADSlot overwrites mBar without freeing it.
bool CVorqHAD::InitHAD() {
    if (isPresent())
        return true;
    ResetHAD();
    bool found = FindHADSlot(mDeviceId, mSlot, &mPciBus, &mPciDev, &mPciFn, &mBar, &mBarSizeCount,
                             &mBarSizeMagnitude, &mBusDevice);
    if (found)
        PrintBitFileInfo();
    else
        ResetHAD();
    return found;
}

void CVorqHAD::ResetHAD() {
    // Disconnect comes before the window is freed, so that a callback is not left running on
    // released memory.
    if (mIsrCallback)
        IntDisconnect();
    delete[] mBar;
    ClearState();
}

// Drops mBar without freeing it, so call it only after the delete or before the first allocation.
// The size fields, DMA result and update flag keep their values.
void CVorqHAD::ClearState() {
    mPciBus = mPciDev = mPciFn = 0;
    mIsrCount = 0;
    mBar = nullptr;
    mIsrCallback = nullptr;
    mBusDevice = nullptr;
}

// The caller owns the returned window and releases it with delete[]. Any output pointer may be
// null, but the size is reported only if both size pointers are given.
bool CVorqHAD::FindHADSlot(eDeviceIds id, unsigned char, int* bus, int* dev, int* fn,
                           unsigned char** window, uint32_t* sizeCount, uint8_t* sizeMagnitude,
                           void** busDevice) {
    uint32_t size = windowSize(id);
    if (window)
        *window = new unsigned char[size]();
    if (sizeCount && sizeMagnitude) {
        uint8_t magnitude = 0;
        // Splits the size into a count and a power of 1024: 0x3000 is 12288 bytes, giving count 12
        // and magnitude 1.
        while (size > 1024) {
            size /= 1024;
            ++magnitude;
        }
        *sizeCount = size;
        *sizeMagnitude = magnitude;
    }
    if (bus)
        *bus = 0;
    if (dev)
        *dev = 0;
    if (fn)
        *fn = 0;
    if (busDevice)
        *busDevice = nullptr;
    return true;
}

void CVorqHAD::HADISR(void* had) {
    // The shared counter also counts calls with a null argument; the device's own counter does
    // not.
    ++HADISRCtr;
    CVorqHAD* self = static_cast<CVorqHAD*>(had);
    if (!self)
        return;
    ++self->mIsrCount;
    if (self->mIsrCallback)
        self->mIsrCallback(self);
}

// Rebuilds the bytes from count and magnitude: 12 << 10 is 12288. The mBar test is needed because
// the size fields survive a reset.
uint32_t CVorqHAD::GetBarSize() const {
    if (!mBar)
        return 0;
    return mBarSizeCount << (10 * mBarSizeMagnitude);
}

uint32_t CVorqHAD::windowSize(eDeviceIds id) {
    return deviceRow(id).windowSize;
}

const char* CVorqHAD::GetName(eDeviceIds id) {
    return deviceRow(id).name;
}

const char* CVorqHAD::GetDriverName(eDeviceIds id) {
    return deviceRow(id).driverName;
}

// Subtracting instead of adding offset and width avoids wrap-around. In a 0x1000 window, width 4
// fits at 0xFFC, where 4 bytes remain, but not at 0xFFD, where 3 do.
bool CVorqHAD::inWindow(unsigned offset, unsigned width) const {
    uint32_t size = windowSize(mDeviceId);
    return mBar && offset <= size && width <= size - offset;
}

int CVorqHAD::WriteReg8(unsigned offset, unsigned char value) {
    return WriteBlock(offset, sizeof value, &value);
}

// Stored in the host's byte order, which ReadReg16 uses as well.
int CVorqHAD::WriteReg16(unsigned offset, unsigned short value) {
    return WriteBlock(offset, sizeof value, reinterpret_cast<unsigned char*>(&value));
}

int CVorqHAD::WriteReg32(unsigned offset, unsigned value) {
    return WriteBlock(offset, sizeof value, reinterpret_cast<unsigned char*>(&value));
}

// All or nothing: a block that would cross the end is refused whole. A null src is accepted only
// with length 0, and memcpy is then skipped because it must not get a null pointer.
int CVorqHAD::WriteBlock(unsigned offset, unsigned length, unsigned char* src) {
    if (!inWindow(offset, length) || (length && !src))
        return -1;
    if (length)
        std::memcpy(mBar + offset, src, length);
    return 0;
}

int CVorqHAD::ReadBlock(unsigned offset, unsigned length, unsigned char* dst) {
    if (!inWindow(offset, length) || (length && !dst))
        return -1;
    if (length)
        std::memcpy(dst, mBar + offset, length);
    return 0;
}

// The status of ReadBlock is dropped, so a refused read looks like a register holding 0.
unsigned CVorqHAD::ReadReg8(unsigned offset, unsigned mask, unsigned shift) {
    uint8_t v = 0;
    ReadBlock(offset, sizeof v, &v);
    return shift < 32 ? (v & mask) >> shift : 0;
}

// mask applies before the shift, so it is given in register position: 0x1234 with mask 0xFF00 and
// shift 8 gives 0x12. Shifting a 32-bit value by 32 or more is undefined, hence the test.
unsigned CVorqHAD::ReadReg16(unsigned offset, unsigned mask, unsigned shift) {
    uint16_t v = 0;
    ReadBlock(offset, sizeof v, reinterpret_cast<unsigned char*>(&v));
    return shift < 32 ? (v & mask) >> shift : 0;
}

unsigned CVorqHAD::ReadReg32(unsigned offset, unsigned mask, unsigned shift) {
    uint32_t v = 0;
    ReadBlock(offset, sizeof v, reinterpret_cast<unsigned char*>(&v));
    return shift < 32 ? (v & mask) >> shift : 0;
}

// Leaves version untouched when it returns false.
bool CVorqHAD::getFPGAVersionInfo(FPGAVersion& version) {
    if (!mBar)
        return false;
    version.number = static_cast<uint16_t>(ReadReg32(kRegFpgaNumber, 0xFFFF, 0));
    version.version = static_cast<uint16_t>(ReadReg32(kRegFpgaVersion, 0xFFFF, 0));
    version.revision = static_cast<uint16_t>(ReadReg32(kRegFpgaRevision, 0xFFFF, 0));
    // Hour and minute share a word, as do month and day. The values stay raw and are printed in
    // hex: 0x1530 gives hour 0x15 and minute 0x30, shown as 15:30.
    version.minute = static_cast<uint8_t>(ReadReg32(kRegTimeOfDay, 0xFF, 0));
    version.hour = static_cast<uint8_t>(ReadReg32(kRegTimeOfDay, 0xFF00, 8));
    version.day = static_cast<uint8_t>(ReadReg32(kRegDate, 0xFF, 0));
    version.month = static_cast<uint8_t>(ReadReg32(kRegDate, 0xFF00, 8));
    version.year = static_cast<uint16_t>(ReadReg32(kRegYear, 0xFFFF, 0));
    return true;
}

bool CVorqHAD::PrintBitFileInfo() {
    FPGAVersion v;
    if (!getFPGAVersionInfo(v))
        return false;
    // On the first InitHAD the DMA column reads Unknown, since DmaSupportTest has not run yet.
    std::printf(
        "HAD %08X: %s %d, Num.Ver.Rev %x.%x.%x, TimeStamp %02x/%02x/%04x %02x:%02x, DMA:%s\n",
        addressText(mBar), GetName(), mSlot, v.number, v.version, v.revision, v.month, v.day,
        v.year, v.hour, v.minute, dmaText(mDmaSupport));
    return true;
}

// Writes a pattern and judges by what comes back; the pattern stays in the register. Without a
// window the write is refused and the read gives 0, which counts as No.
void CVorqHAD::DmaSupportTest() {
    WriteReg32(kRegDmaTest, 0x11223344);
    uint32_t back = ReadReg32(kRegDmaTest, 0xFFFFFFFF, 0);
    if (back == 0x11223344) {
        mDmaSupport = kDmaYes;
    } else if (back == 0xBAADBEEF) {
        mDmaSupport = kDmaNotApplicable;
    } else {
        mDmaSupport = kDmaNo;
        mAllHADsSupportDMA = false;
    }
}

void CVorqHAD::Show() {
    const char* driver = GetDriverName();
    std::printf("\n");
    std::printf("this    = %08X\n", addressText(this));
    std::printf("DID     = %04X\n", static_cast<unsigned>(mDeviceId));
    std::printf("pciBus  = %d\n", mPciBus);
    std::printf("pciDev  = %d\n", mPciDev);
    std::printf("pciFn   = %d\n", mPciFn);
    std::printf("Name    = %s\n", GetName());
    std::printf("DrvName = %s\n", driver ? driver : "");
    std::printf("BAR     = %08X\n", addressText(mBar));
    // A magnitude beyond the symbol table prints a blank instead of reading past its end.
    std::printf("BARsize = %d %cB\n", static_cast<int>(mBarSizeCount),
                MagSymbol[mBarSizeMagnitude < 5 ? mBarSizeMagnitude : 0]);
    std::printf("Slot    = %d\n", mSlot);
    std::printf("isrCtr  = %d\n", static_cast<int>(mIsrCount));
    std::printf("isrCb   = %08X\n", addressText(reinterpret_cast<void*>(mIsrCallback)));
    std::printf("vxbDev  = %08X\n", addressText(mBusDevice));
    std::printf("\n");
}

bool CVorqHAD::WriteFileToFlash(unsigned, const char*, bool, int) {
    return true;
}

bool CVorqHAD::ReadFlashToFile(unsigned, unsigned long, const char*, int) {
    return false;
}

// Output board, letter A, revision 7 and the golden image give FPGA/vrq_ohad_golden_A.007 below
// the file system root.
std::string CVorqHAD::GetFlashFileName(char letter, unsigned short revision,
                                       eSpiFlashOffsets offset) {
    const char* code = deviceRow(mDeviceId).flashCode;
    // Has to return before the name is built, because a null code cannot be appended to a string.
    if (!code) {
        reportLine(kReportError, "Unknown device id(0x%x): fail on Flash HAD filename! %d %s\n",
                   static_cast<unsigned>(mDeviceId), __LINE__, "frame/api/vorquillaBoards/VorqHAD");
        return std::string();
    }
    const char* kind = offset == kGoldenImage ? "golden" : offset == kMultiBootImage ? "mb" : "";
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", revision);
    digits[3] = '\0';
    std::string name = gFileSystemRoot + "FPGA/vrq_" + code + "had_" + kind + "_";
    name += letter;
    name += ".";
    name += digits;
    return name;
}

// Reports success with location 0, 0, 0 whatever is asked for; null outputs are skipped.
int pciFindDevice(int, int, int, int* bus, int* dev, int* fn) {
    if (bus)
        *bus = 0;
    if (dev)
        *dev = 0;
    if (fn)
        *fn = 0;
    return 0;
}
int pciConfigInLong(int, int, int, int, uint32_t* data) {
    if (data)
        *data = 0;
    return 0;
}
int pciConfigOutLong(int, int, int, int, uint32_t) {
    return 0;
}
// Answers 0 without keeping the handler, so it is never called from here.
int vxbIntConnect(void*, int, void (*)(void*), void*) {
    return 0;
}
int vxbIntDisconnect(void*, int, void (*)(void*), void*) {
    return 0;
}
int vxbIntEnable(void*, int, void (*)(void*), void*) {
    return 0;
}
int vxbIntDisable(void*, int, void (*)(void*), void*) {
    return 0;
}
