#include "frame/api/HardwareSupport/FiAuxOutput.h"

#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "ids/FrameDimensions.h"

namespace {

// The delay is a pipeline part and a standard part.
constexpr uint16_t kSDPipeline = 624, kHDPipeline = 1350;

}  // namespace

bool CFiAuxOutput::getAuxSelectors(unsigned short output, int& board, int& selector, int& channel) {
    if (output < 1 || output > 96)
        return false;
    if (output > kNumOutputBoards * auxChPerSlot) {
        board = selector = channel = 0;
        return false;
    }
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
            const uint16_t delay = kHDPipeline + (frameRate == 50   ? 645
                                                  : frameRate == 48 ? 700
                                                                    : 425);
            // The level B 1080p modes carry twice the lines.
            const bool levelB = frameVideoMode >= 18 && frameVideoMode <= 20;
            return static_cast<uint16_t>(levelB ? 2 * delay : delay);
        }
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
    int service = fpga == 1 ? kFPGAServiceAuxOutput1 : kFPGAServiceAuxOutput2;
    return createBoundImage(name, kImageSize, true, service, static_cast<uint16_t>(board));
}
