// The image store board's dual-port register image (the I/O image itself,
// CFiImageStoreIO, is the image store's own).
#pragma once

class CImageStoreRegImage {
public:
    // "ImageStore": 3328 bytes, moved by DMA, bound whole to service 14.
    static bool createImage();
};
