// The frame's single entry point to the image store engine's protocol: opened
// and closed with the I/O image, runs the protocol's two per-field passes and
// forwards the top of field. Made by the image store's module row, which
// provides it in the service registry and adds its top-of-field phase.
#pragma once

#include <cstdint>
#include <memory>

#include "imagestore/ImageStoreDPM.h"

class CVorqImageStoreIPConfig;
class CMenuCallbacks;
struct CImageStoreFrameParts;

class CImageStoreServices {
public:
    static constexpr const char* kMappingName = "ImageStoreSharedMemory";

    CImageStoreServices();
    ~CImageStoreServices();
    CImageStoreServices(const CImageStoreServices&) = delete;
    CImageStoreServices& operator=(const CImageStoreServices&) = delete;

    static CImageStoreServices* getInstance();

    bool Open(void* area);
    bool Close();
    bool isOpen() const { return mOpen; }
    void sendFieldRateCmds();
    void recvFieldRateStatus();
    void doFieldProcessing();
    // Top of field for the engine, once per field from the field-rate task.
    void signalTOF();
    void notifyPrimaryIpConfigChange(CVorqImageStoreIPConfig& cfg);
    void notifyIpDefaultChange();
    // The protocol's test menu while open (it has none yet); closed, a line.
    bool featureTests();
    // The protocol's test menu on the console.
    bool featureTests(CMenuCallbacks& io);
    CImageStoreDPM* getDPMbuffer() { return &mDPM; }
    // What the frame builds around the link (the manager task, the board's
    // link, each suite's logical image store); they go before the link.
    void adoptParts(std::unique_ptr<CImageStoreFrameParts> parts);
    CImageStoreFrameParts* getParts() const { return mParts.get(); }
    const uint8_t* getArea() const { return mpArea; }

private:
    static CImageStoreServices* pTheInstance;
    bool mOpen = false;
    uint8_t* mpArea = nullptr;
    std::shared_ptr<uint8_t[]> mMapping;
    // Kept across openings: a refused mapping does not cost a block each time.
    std::unique_ptr<uint8_t[]> mDummyArea;
    CImageStoreDPM mDPM;
    std::unique_ptr<CImageStoreFrameParts> mParts;
};
