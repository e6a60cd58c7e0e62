/*
 * Drives the aux output FPGAs through one object per board and selector, made on first use and
 * never deleted. createImage sets up and binds the transfer image, open attaches to its words
 * through the same service and board number, and enableUpdates directs it at the register block.
 * Control registers are written directly, while the default image words wait in memory for the
 * transfer. The last video reference is stored so that setDefaults can work out the output delay
 * again.
 */
#include "frame/api/HardwareSupport/FiAuxOutput.h"

#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "ids/FrameDimensions.h"
#include "platform/Kernel.h"

namespace {

// The delay is a pipeline part and a standard part.
constexpr uint16_t kSDPipeline = 624, kHDPipeline = 1350;

// The default image: runs of one word value, by byte offset.
struct DefaultRun {
    unsigned first, last;
    uint16_t value;
};
// Both ends are included and offsets advance by two, so the first run covers eight words, 64 to
// 78.
constexpr DefaultRun kImageDefaults[] = {{64, 78, 0xF}, {128, 174, 0x400}, {222, 268, 0x400}};

}  // namespace

bool CFiAuxOutput::getAuxSelectors(unsigned short output, int& board, int& selector, int& channel) {
    if (output < 1 || output > 96)
        return false;
    // Numbers up to 96 are valid outputs but not on these boards; zeroed selectors tell them apart
    // from a number that is out of range.
    if (output > kNumOutputBoards * auxChPerSlot) {
        board = selector = channel = 0;
        return false;
    }
    // Output 27, for example, gives board 1, selector 1 and channel 2, since 26 is 16 + 8 + 2.
    board = (output - 1) / auxChPerSlot;
    selector = ((output - 1) % auxChPerSlot) / auxChPerFpga;
    channel = (output - 1) % auxChPerFpga;
    return true;
}

uint16_t CFiAuxOutput::calculateDelayFromResolution(int refType, int frameRate,
                                                    int frameVideoMode) {
    switch (refType) {
        case 0:
            return kSDPipeline + 117;
        case 1:
            return kSDPipeline + 120;
        case 3: {
            // At 60 frames this is 1350 + 425 = 1775, doubled to 3550 for level B; at 50 it is
            // 1995. Rates other than 50 and 48 share the last value.
            const uint16_t delay = kHDPipeline + (frameRate == 50   ? 645
                                                  : frameRate == 48 ? 700
                                                                    : 425);
            // The level B 1080p modes carry twice the lines.
            const bool levelB = frameVideoMode >= 18 && frameVideoMode <= 20;
            return static_cast<uint16_t>(levelB ? 2 * delay : delay);
        }
        // Takes line standard 2 and any unlisted one: 1665 at 50 frames, otherwise 1500.
        default:
            return kHDPipeline + (frameRate == 50 ? 315 : 150);
    }
}

const char* CFiAuxOutput::imageName(int board, int fpga) {
    static const char* const kNames[kNumOutputBoards][2] = {
        {"Out1-16Aux1", "Out1-16Aux2"},
        {"Out17-32Aux1", "Out17-32Aux2"},
        {"Out33-48Aux1", "Out33-48Aux2"},
        {"Out49-64Aux1", "Out49-64Aux2"},
    };
    if (board < 0 || board >= kNumOutputBoards || fpga < 1 || fpga > 2)
        return "";
    return kNames[board][fpga - 1];
}

bool CFiAuxOutput::createImage(int board, int fpga) {
    const char* name = imageName(board, fpga);
    if (!*name)
        return false;
    // The FPGA number is 1 or 2 here but the selector in instance is 0 or 1. open must choose the
    // same service and board number, or it would attach to another image.
    int service = fpga == 1 ? kFPGAServiceAuxOutput1 : kFPGAServiceAuxOutput2;
    return createBoundImage(name, kImageSize, true, service, static_cast<uint16_t>(board));
}

CFiAuxOutput* CFiAuxOutput::instance(int board, int selector) {
    static CFiAuxOutput* sThis[kNumOutputBoards][2] = {};
    if (board < 0 || board >= kNumOutputBoards || selector < 0 || selector > 1)
        return nullptr;
    if (!sThis[board][selector])
        sThis[board][selector] = new CFiAuxOutput(board, selector);
    return sThis[board][selector];
}

void CFiAuxOutput::open(volatile uint16_t* regBase) {
    if (regBase)
        mpRegBase = regBase;
    mImageName = imageName(mBoard, mSelector + 1);
    if (!mImageOpen) {
        const int service = mSelector == 0 ? kFPGAServiceAuxOutput1 : kFPGAServiceAuxOutput2;
        // If this fails, mImageOpen stays false and the next open tries again; the register base
        // is kept meanwhile.
        if (mHandle.openImageWords(service, static_cast<uint16_t>(mBoard), mImage))
            mImageOpen = true;
    }
    // Every open returns the stored reference to standard 2 at 60 frames, until setVideoReference
    // brings the real one.
    mRefType = 2;
    mFrameRate = 60;
    mPixelClock = 0;
}

void CFiAuxOutput::close() {
    if (mImageOpen)
        mHandle.close();
    mImageOpen = false;
    mImage = CImageWords();
    mpRegBase = nullptr;
}

void CFiAuxOutput::setDefaults(int) {
    if (!mpRegBase)
        return;
    setReg(kControl, 0);
    setReg(kLineRate, 0x400);
    setReg(kUnnamed4, 0xFF);
    setReg(kUnnamed6, 0);
    setReg(kTimeZoneDelay, 0);
    // The frame video mode is not stored, so -1 is passed and the level B doubling cannot apply
    // here.
    setTimeZone(calculateDelayFromResolution(mRefType, mFrameRate, -1));
    // The whole image is cleared before the runs are written; the other order would wipe them.
    // With no image open the size test ends the loop at once.
    for (unsigned at = 0; at + 2 <= mImage.size; at += 2)
        mImage.put16(at, 0);
    for (const DefaultRun& run : kImageDefaults)
        for (unsigned at = run.first; at <= run.last; at += 2)
            mImage.put16(at, run.value);
    // Counted after the words are written, so a keeper that sees the new count through
    // defaultsCount also sees the default image it must write over.
    sDefaults.fetch_add(1, std::memory_order_release);
}

void CFiAuxOutput::enableUpdates(bool on) {
    if (!mpRegBase)
        return;
    // The image lands 0x10 bytes, that is eight words, behind the register base, past the control
    // registers.
    CFPGA_IOServices::setTransferImageAttributes(mImageName, mpRegBase + kImageBlock / 2, on);
}

void CFiAuxOutput::setVideoReference(const VidSyncStatus_tag& status) {
    if (!mpRegBase)
        return;
    setReg(kLineRate, static_cast<uint16_t>(status.lineRateCode));
    setTimeZone(
        calculateDelayFromResolution(status.refType, status.frameRate, status.frameVideoMode));
    if (status.refType != mRefType || status.pixelClock != mPixelClock ||
        status.frameRate != mFrameRate) {
        mRefType = static_cast<uint16_t>(status.refType);
        mPixelClock = static_cast<uint16_t>(status.pixelClock);
        mFrameRate = static_cast<uint16_t>(status.frameRate);
    }
}

void CFiAuxOutput::setTimeZone(uint16_t delay) {
    setReg(kTimeZoneDelay, delay);
}

void CFiAuxOutput::fixResets() {
    if (!mpRegBase)
        return;
    // The reset bit must stay set for a while to act, so the caller is held up by the sleep
    // between setting and clearing it.
    setBit(mpRegBase[kControl / 2], kTransceiverReset);
    plat::alertableSleep(2);
    clearBit(mpRegBase[kControl / 2], kTransceiverReset);
}

uint16_t CFiAuxOutput::getLineTiming(int channel) const {
    return channel >= 0 && channel < auxChPerFpga ? reg(kLineTiming + 2u * channel) : 0;
}

uint16_t CFiAuxOutput::getFrameCRC(int channel) const {
    return channel >= 0 && channel < auxChPerFpga ? reg(kFrameCRC + 2u * channel) : 0;
}
