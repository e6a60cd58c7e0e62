#include "frame/api/HardwareSupport/FiAuxOutput.h"

#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "ids/FrameDimensions.h"

namespace {
constexpr unsigned kImageSize = 432;
}  // namespace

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
