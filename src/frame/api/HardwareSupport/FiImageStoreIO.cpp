/*
 * Creates the register image and binds it by name to its service; a failed creation returns false
 * at once, since there would be nothing to bind.
 */
#include "frame/api/HardwareSupport/FiImageStoreIO.h"

#include "frame/api/HardwareSupport/FPGA_IOServices.h"

bool CImageStoreRegImage::createImage() {
    constexpr unsigned kSize = 3328;
    if (!CFPGA_IOServices::createTransferImage("ImageStore", kSize, nullptr, kAfterVerticalBlanking,
                                               true))
        return false;
    return CFPGA_IOServices::bindTransferImageToService("ImageStore", kFPGAServiceImageStore, 0,
                                                        kSize, 0, 0);
}
