// Creates every register image of the frame, fitted boards or not, once at
// chassis construction, and chooses how the images move (DMA or PIO).
#pragma once

class CVorquillaRegImages {
public:
    CVorquillaRegImages();
};
