// Services of the image store engine as the frame sees it.
#pragma once

class CImageStoreDPM {
public:
    // The engine's network addresses (0 until the engine reports them).
    unsigned long getIPAddr() const { return mIPAddr; }
    unsigned long getGatewayAddr() const { return mGatewayAddr; }
    unsigned long getSubNetMask() const { return mSubNetMask; }

private:
    unsigned long mIPAddr = 0;
    unsigned long mGatewayAddr = 0;
    unsigned long mSubNetMask = 0;
};

// Made by the image store's module row, which provides it in the service
// registry and adds its top-of-field phase to the field-rate task.
class CImageStoreServices {
public:
    CImageStoreDPM* getDPMbuffer() { return &mDPM; }
    // Top of field for the engine, once per field from the field-rate task.
    // The engine's I/O image is not opened in this frame yet, so there is
    // nothing to signal.
    void signalTOF() {}

private:
    CImageStoreDPM mDPM;
};
