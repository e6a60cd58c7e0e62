// The image store board's dual-port register image.
#pragma once

class CFiImageStoreIO {
public:
    // "ImageStore": 3328 bytes, moved by DMA, bound whole to service 14.
    static bool createImage();
};
