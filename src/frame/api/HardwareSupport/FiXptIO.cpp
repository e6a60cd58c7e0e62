/*
 * Keeps the frame crosspoint's routing as an image of one 16-bit word per output and sets up the
 * chip that receives it. The frame size picks one of two chip classes on the first call of
 * instance. open needs the chip's window; postInitialization then writes the chip's registers,
 * parks the outputs and switches the transfer on. From then on the transfer uses the same window,
 * so the temperature is read only while updates are off.
 */
#include "frame/api/HardwareSupport/FiXptIO.h"

#include <algorithm>

#include "frame/api/vorquillaBoards/FiSyncGen.h"
#include "runtime/SynchronizationObject.h"

namespace {
// The chip input of the parking source: nothing routed.
constexpr uint16_t kParkSmall = 99;
constexpr uint16_t kParkLarge = 169;
}  // namespace

// Its writers (park, the HAL's crosspoint services, the console's poke)
// mark what they write.
bool CFiXptIO::createImage() {
    // At 2 bytes per output this is room for 288 outputs in a large frame and 144 otherwise.
    unsigned size = ControllerBoardMiscStatus::frameSizeIsLarge() ? 576 : 288;
    if (!createBoundImage("XptImage", size, false, kFPGAServiceXptIO, 0))
        return false;
    return CFPGA_IOServices::setTransferImageMarksWrites("XptImage");
}

CFiXptIO* CFiXptIO::instance() {
    static CFiXptIO* sThis = []() -> CFiXptIO* {
        if (ControllerBoardMiscStatus::frameSizeIsLarge())
            return new CFiXpt_M21170();
        return new CFiXpt_M21161();
    }();
    return sThis;
}

CFiXptIO::CFiXptIO(uint16_t outputs, uint16_t size)
    : mpMutex(new CSyncMutex(false, nullptr)), mOutputs(outputs), mImageSize(size) {}

CFiXptIO::~CFiXptIO() {
    close();
    delete mpMutex;
}

bool CFiXptIO::open(volatile uint16_t* window) {
    // The window is remembered even if the image fails to open, so postInitialization can try
    // again with null.
    if (window)
        mpWindow = window;
    if (!mpWindow)
        return false;
    void* image = nullptr;
    unsigned size = 0;
    if (!mHandle.openImagePtr(kFPGAServiceXptIO, 0, &image, &size))
        return false;
    mpImage = static_cast<uint16_t*>(image);
    mImageSize = static_cast<uint16_t>(size);
    mpTransferAddress = mpWindow;
    return true;
}

bool CFiXptIO::close() {
    if (!mpImage)
        return false;
    // The window goes back with the image: no later pass writes to it.
    if (updatesEnabled())
        enableUpdates(false);
    mHandle.close();
    mpImage = nullptr;
    mpWindow = nullptr;
    mpTransferAddress = nullptr;
    return true;
}

bool CFiXptIO::postInitialization() {
    return true;
}

void CFiXptIO::setDefaults(int) {}

void CFiXptIO::park(uint16_t input, unsigned chipTableWord) {
    if (!mpImage || !mpWindow)
        return;
    // The image's real size, taken in open, also limits the loop, so neither count can carry it
    // past the image.
    unsigned words = std::min<unsigned>(mOutputs, mImageSize / 2);
    for (unsigned k = 0; k < words; ++k) {
        mpImage[k] = input;
        mpWindow[chipTableWord + k] = input;
    }
    markWritten();
}

void CFiXptIO::markWritten() {
    // The release store comes after the words, so a reader that acquires the mark sees them too.
    if (std::atomic<bool>* mark = mHandle.writeMark())
        mark->store(true, std::memory_order_release);
}

void CFiXptIO::enableUpdates(bool on) {
    if (!mpWindow)
        return;
    {
        // getTempRaw holds this lock while it has the chip on another page, so switching on waits
        // here until the crosspoint page is back.
        CSyncLock guard(*mpMutex);
        mUpdatesEnabled = on;
    }
    CFPGA_IOServices::setTransferImageAttributes(mImageName.c_str(), mpTransferAddress, on);
}

bool CFiXpt_M21161::postInitialization() {
    if (!mpImage && !open(nullptr))
        return false;
    mpWindow[372 / 2] = 35;
    mpWindow[368 / 2] = 2;
    // Parking comes before enabling, so the first transfer carries the parked table.
    setDefaults(2);
    enableUpdates(true);
    return true;
}

void CFiXpt_M21161::setDefaults(int) {
    park(kParkSmall, 0);
}

bool CFiXpt_M21170::postInitialization() {
    if (!mpImage && !open(nullptr))
        return false;
    mpWindow[kPageRegister] = 0;
    mpWindow[6 / 2] = 24;
    mpWindow[8 / 2] = 2;
    mpWindow[12 / 2] = 32;
    // The crosspoint page is selected last and left selected, since park and the transfer write to
    // the table on it.
    mpWindow[kPageRegister] = kCrosspointPage;
    setDefaults(2);
    enableUpdates(true);
    return true;
}

void CFiXpt_M21170::setDefaults(int) {
    // The crosspoint table is page 6, from the window base.
    park(kParkLarge, 0);
}

uint16_t CFiXpt_M21170::getTempRaw() {
    CSyncLock guard(*mpMutex);
    // The field transfer writes the chip on the crosspoint page: switch
    // pages only while it is off.
    if (mUpdatesEnabled || !mpWindow)
        return mLastRawTemp;
    mpWindow[kPageRegister] = kTemperaturePage;
    mpWindow[0] = 0x43;
    uint16_t readings[2] = {mpWindow[2 / 2], mpWindow[4 / 2]};
    mpWindow[0] = 0x41;
    mpWindow[kPageRegister] = kCrosspointPage;
    uint16_t raw = 0;
    // Each reading holds two 4-bit values and the highest of the four wins: 0x73 and 0x52 give 7.
    // The limit of 12 keeps the result inside getSensorTemp's 13 entries.
    for (uint16_t r : readings)
        raw = std::max<uint16_t>(raw, std::max<uint16_t>(r & 0xF, (r >> 4) & 0xF));
    mLastRawTemp = std::min<uint16_t>(raw, 12);
    return mLastRawTemp;
}

bool CFiXpt_M21170::getSensorTemp(float& celsius) {
    static const float raw2float[13] = {-45, -35, -25, -15, -5, 5, 45, 85, 95, 105, 115, 125, 130};
    // A raw 7 gives 85 degrees. While updates are on this is the last value read, and the call
    // still returns true.
    celsius = raw2float[getTempRaw()];
    return true;
}
