/*
 * Sets up the two-block RAM image of an M/E and ties it to that M/E's register block. The image
 * must be created and bound first, because open finds it through the first block's service. Until
 * open has been given a register address, setDefaults, enableUpdates and fixResets do nothing.
 * Defaults go straight to the registers, while the image is cleared in memory and marked as
 * written.
 */
#include "frame/api/HardwareSupport/FiTeDPRAM.h"

#include <chrono>
#include <cstring>
#include <thread>

// On false neither output is touched. The letter of a service follows the M/E and the digit the
// channel block, so MEB2 gets B1 and B2.
bool CFiTeDPRAM::meIDtoRAMServiceID(ePhysicalMEId me, FPGAServices& first, FPGAServices& second) {
    const int m = static_cast<int>(me);
    if (m < 0 || m >= kNumPhysicalMEIds || m == kPhysicalMEId_ME91)
        return false;
    // The first M/E of a dual board uses the A services, the second the B.
    const bool b = m == kPhysicalMEId_MEA2 || m == kPhysicalMEId_MEB2 || m == kPhysicalMEId_MEC2 ||
                   m == kMESlotAD2;
    first = b ? kFPGAServiceTEDualPortB1 : kFPGAServiceTEDualPortA1;
    second = b ? kFPGAServiceTEDualPortB2 : kFPGAServiceTEDualPortA2;
    return true;
}

std::string CFiTeDPRAM::formImageName(ePhysicalMEId me) {
    return std::string(meSlotName(me)) + "_DPRam";
}

bool CFiTeDPRAM::createImage(ePhysicalMEId me) {
    FPGAServices first, second;
    if (!meIDtoRAMServiceID(me, first, second))
        return false;
    const std::string name = formImageName(me);
    const uint16_t key = static_cast<uint16_t>(me);
    if (!CFPGA_IOServices::createTransferImage(name.c_str(), kImageSize, nullptr,
                                               kAfterVerticalBlanking, true))
        return false;
    // Written only by the defaults and the TE packetizer, which mark it.
    CFPGA_IOServices::setTransferImageMarksWrites(name.c_str());
    bool ok = CFPGA_IOServices::bindTransferImageToService(name.c_str(), first, key,
                                                           kChannelBlockSize, 0, 0);
    // The second block starts at byte 1492, right behind the first. The call stands before ok, so
    // this block is bound even when the first bind failed.
    return CFPGA_IOServices::bindTransferImageToService(name.c_str(), second, key,
                                                        kChannelBlockSize, kChannelBlockSize, 0) &&
           ok;
}

CFiTeDPRAM* CFiTeDPRAM::instance(ePhysicalMEId me) {
    static CFiTeDPRAM* sThis[16] = {};
    const int m = static_cast<int>(me);
    if (m < 0 || m >= kNumPhysicalMEIds)
        return nullptr;
    if (!sThis[m])
        sThis[m] = new CFiTeDPRAM(me);
    return sThis[m];
}

// A null address keeps the earlier one, and a new address stays recorded even when the result is
// false.
bool CFiTeDPRAM::open(volatile uint16_t* registers) {
    if (registers)
        mpRegisterAddress = registers;
    mpRegisterBlock = mpRegisterAddress;
    mpDualPortWindow = mpRegisterBlock ? mpRegisterBlock + kDualPortWindow : nullptr;
    mImageName = formImageName(mME);
    FPGAServices first, second;
    if (!meIDtoRAMServiceID(mME, first, second))
        return false;
    CFPGA_IOServices services;
    void* image = nullptr;
    unsigned size = 0;
    // The first block's window starts the image.
    const bool ok = services.openImagePtr(first, static_cast<uint16_t>(mME), &image, &size);
    if (ok) {
        mpImage = static_cast<uint8_t*>(image);
        mpWritten = services.writeMark();
        const CFPGA_IOServices::FPGAImageType* whole =
            CFPGA_IOServices::imageGet(mImageName.c_str());
        // The whole image's size lets setDefaults clear both blocks; the size from the service is
        // only the fallback.
        mImageSize = static_cast<uint16_t>(whole ? whole->allocatedSize : size);
    }
    // mpImage and mpWritten stay in use after this close, so the image has to outlive the handle.
    services.close();
    return ok;
}

void CFiTeDPRAM::setDefaults(int) {
    if (!mpRegisterAddress)
        return;
    mpRegisterBlock[kRegDualPortControl] = 1;
    mpRegisterBlock[kRegPageCounter] = 0;
    mpRegisterBlock[kRegSpare] = 0;
    if (mpImage)
        std::memset(mpImage, 0, mImageSize < kImageSize ? mImageSize : kImageSize);
    // Set after the clearing, with release order, so a reader that acquires the mark also sees the
    // zeros.
    if (mpWritten)
        mpWritten->store(true, std::memory_order_release);
}

void CFiTeDPRAM::enableUpdates(bool on) {
    if (!mpRegisterAddress)
        return;
    CFPGA_IOServices::setTransferImageAttributes(mImageName.c_str(), mpDualPortWindow, on);
}

void CFiTeDPRAM::setVideoReference(const VidSyncStatus_tag& status) {
    // The start values are 2, 60 and 0, so a first status with exactly these resets nothing, while
    // a change from 60 to 50 does. The clock is compared in the narrowed form in which it is
    // stored.
    if (status.refType == mLineStandard && status.frameRate == mFrameRate &&
        static_cast<int16_t>(status.pixelClock) == mPixelClock)
        return;
    resetPLL();
    mLineStandard = static_cast<int16_t>(status.refType);
    mFrameRate = static_cast<int16_t>(status.frameRate);
    mPixelClock = static_cast<int16_t>(status.pixelClock);
}

void CFiTeDPRAM::fixResets() {
    if (!mpRegisterAddress)
        return;
    resetPLL();
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    resetMGT();
}
