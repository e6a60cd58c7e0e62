/*
 * Sets up how register images are transferred, then creates the images, all in one constructor
 * run. The DMA control object is registered first, because the enable or disable call that follows
 * goes through the same service class. The images come after that, made per M/E, board or chip
 * number. DMA trouble is only printed, so the images are created whichever way that step ends.
 */
#include "frame/api/HardwareSupport/VorquillaRegImages.h"

#include <cstdio>

#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/HardwareSupport/FiAuxOutput.h"
#include "frame/api/HardwareSupport/FiImageStoreIO.h"
#include "frame/api/HardwareSupport/FiScalerAux.h"
#include "frame/api/HardwareSupport/FiTeDPRAM.h"
#include "frame/api/HardwareSupport/FiVorqAuxMixer.h"
#include "frame/api/HardwareSupport/FiVorqMEXpt.h"
#include "frame/api/HardwareSupport/FiVorqMeVP.h"
#include "frame/api/HardwareSupport/FiVorqMixer.h"
#include "frame/api/HardwareSupport/FiXptIO.h"
#include "frame/api/HardwareSupport/FpgaIOBase.h"
#include "frame/api/HardwareSupport/IDTdmaControl.h"
#include "frame/api/vorquillaBoards/FiSyncGen.h"

CVorquillaRegImages::CVorquillaRegImages() {
    // The registry keeps the control object for the life of the process.
    CIDTdmaControl* dma = new CIDTdmaControl();
    // A refused object still belongs to this code and is deleted here; an accepted one must not
    // be. On refusal the transfer mode is left untouched.
    if (!CFPGA_IOServices::DMAControlSet(dma)) {
        delete dma;
        std::printf("Could not set Image Transfer DMA control interface object\n");
    } else if (mAllHADsSupportDMA) {
        if (!CFPGA_IOServices::imageTransferViaDMAEnableSet(kAfterVerticalBlanking, true))
            std::printf("Image Transfer DMA not enabled\n");
        std::printf("DMA transfer subsystem ENABLED\n");
    } else {
        if (!CFPGA_IOServices::imageTransferViaDMAEnableSet(kAfterVerticalBlanking, false))
            std::printf("Image Transfer DMA could not be disabled\n");
        std::printf("DMA transfer subsystem DISABLED (not all HAD's support DMA)\n");
    }

    CFiXptIO::createImage();
    CFiSyncGen::createImage();
    CImageStoreRegImage::createImage();
    // ME91 gets an auxiliary mixer image in place of the transform engine's DPRAM image; every id
    // gets a mixer image and video processor images 0 to 2.
    for (int m = 0; m < kNumPhysicalMEIds; ++m) {
        ePhysicalMEId me = static_cast<ePhysicalMEId>(m);
        if (me == kPhysicalMEId_ME91)
            CFiVorqAuxMixer::createImage();
        else
            CFiTeDPRAM::createImage(me);
        CFiVorqMixer::createImage(me);
        for (int vp = 0; vp < 3; ++vp)
            CFiVorqMeVP::createImage(me, vp);
    }
    // Only the first M/E of each dual board has a crosspoint chip.
    for (ePhysicalMEId me :
         {kPhysicalMEId_MEA1, kPhysicalMEId_MEB1, kPhysicalMEId_MEC1, kPhysicalMEId_MED1})
        CFiVorqMEXpt::createImage(me);
    // Boards count from 0 but FPGAs from 1, so the eight images run from (0, 1) to (3, 2).
    for (int board = 0; board < 4; ++board)
        for (int fpga = 1; fpga <= 2; ++fpga)
            CFiAuxOutput::createImage(board, fpga);
    for (int board = 0; board < 8; ++board)
        CFiScalerAux::createImage(board);
}
