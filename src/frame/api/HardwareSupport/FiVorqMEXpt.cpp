#include "frame/api/HardwareSupport/FiVorqMEXpt.h"

bool CFiVorqMEXpt::createImage(ePhysicalMEId me) {
    return createBoundImage(getMEXptName(me).c_str(), kImageSize, true, kFPGAServiceMeXpt,
                            static_cast<uint16_t>(me));
}

std::string CFiVorqMEXpt::getMEXptName(ePhysicalMEId me) {
    return "MEXptImage_" + std::to_string(static_cast<int>(me));
}

CFiVorqMEXpt* CFiVorqMEXpt::instance(ePhysicalMEId me) {
    static CFiVorqMEXpt* mpMEXpt[kNumPhysicalMEIds] = {};
    int m = static_cast<int>(me);
    if (m < 0 || m >= kNumPhysicalMEIds)
        return nullptr;
    if (!mpMEXpt[m])
        mpMEXpt[m] = new CFiVorqMEXpt(me);
    return mpMEXpt[m];
}

bool CFiVorqMEXpt::open(volatile uint16_t* base) {
    if (base)
        mpWindow = base;
    mpRegisters = mpWindow;
    mpTransferAddress = mpWindow;
    void* image = nullptr;
    unsigned size = 0;
    if (!mHandle.openImagePtr(kFPGAServiceMeXpt, static_cast<uint16_t>(mME), &image, &size))
        return false;
    mpImage = static_cast<uint16_t*>(image);
    mImageSize = static_cast<uint16_t>(size);
    return true;
}

bool CFiVorqMEXpt::close() {
    if (!mpImage)
        return false;
    mHandle.close();
    mpImage = nullptr;
    mpWindow = mpRegisters = mpTransferAddress = nullptr;
    return true;
}

bool CFiVorqMEXpt::postInitialization() {
    if (mpRegisters) {
        mpRegisters[372 / 2] = 35;
        mpRegisters[368 / 2] = 2;
    }
    return true;
}

void CFiVorqMEXpt::enableUpdates(bool on) {
    if (!mpTransferAddress)
        return;
    mUpdatesEnabled = on;
    CFPGA_IOServices::setTransferImageAttributes(mImageName.c_str(), mpTransferAddress, on);
}

bool CFiVorqMEXpt::setXpoint(uint16_t input, uint16_t output) {
    if (!mpImage || output >= mImageSize / 2)
        return false;
    mpImage[output] = input;
    return true;
}

uint16_t CFiVorqMEXpt::getTempRaw() const {
    return mpRegisters ? (mpRegisters[kTempRegister] >> 4) & 0xF : 0;
}

uint16_t CFiVorqMEXpt::getTempThreshold() const {
    return mpRegisters ? mpRegisters[kTempRegister] & 0xF : 0;
}

void CFiVorqMEXpt::setTempThreshold(unsigned short threshold) {
    if (mpRegisters)
        mpRegisters[kTempRegister] = mpRegisters[kTempRegister] | (threshold & 0xF);
}
