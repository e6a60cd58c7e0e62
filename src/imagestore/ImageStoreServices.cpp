/*
 * Picks the host-out memory area for the engine and gates the field-rate protocol passes on
 * whether the store is open. Open takes a named mapping, or a private block when that is refused,
 * before it initialises mDPM and zeroes its addresses, and sets mOpen last. The field passes and
 * the top-of-field signal do nothing while mOpen is false; the two notify calls go to mDPM either
 * way.
 */
#include "imagestore/ImageStoreServices.h"

#include "imagestore/FiImageStoreIO.h"
#include "imagestore/ImageStoreBoardLink.h"
#include "imagestore/IsSharedMemory.h"
#include "runtime/ReportLine.h"

CImageStoreServices* CImageStoreServices::pTheInstance = nullptr;

CImageStoreServices::CImageStoreServices() {
    // Only the first instance registers itself; a later one leaves the pointer alone, and the
    // destructor clears it only for the registered one.
    if (pTheInstance == nullptr)
        pTheInstance = this;
}

CImageStoreServices::~CImageStoreServices() {
    // The parts go while pTheInstance is still set: a getInstance() call from their destructors
    // would otherwise make a new instance.
    mParts.reset();
    mOpen = false;
    if (pTheInstance == this)
        pTheInstance = nullptr;
}

void CImageStoreServices::adoptParts(std::unique_ptr<CImageStoreFrameParts> parts) {
    mParts = std::move(parts);
}

CImageStoreServices* CImageStoreServices::getInstance() {
    // The result of new is dropped because the constructor stores itself in pTheInstance.
    if (pTheInstance == nullptr)
        new CImageStoreServices();
    return pTheInstance;
}

bool CImageStoreServices::Open(void*) {
    mOpen = false;
    bool existed = false;
    mMapping = CIsNamedMapping::open(kMappingName, IseHostDpRam::kHostOutSize, existed);
    if (mMapping) {
        reportLine(kReportInformation, existed ? "Opened preexisting file mapping of DPM.\n"
                                               : "Created file mapping of DPM.\n");
        reportLine(kReportInformation, "Created view into mapping of DPM.\n");
        mpArea = mMapping.get();
    } else {
        reportLine(kReportInformation,
                   "Unable to create file mapping, creating dummy memory area!\n");
        reportLine(kReportInformation,
                   "The Mainframe Processor will not be able to talk to the ImageStore "
                   "Processor!\n");
        // Zeroed only when first made; a later opening that falls back here gets the same block
        // with its contents.
        if (!mDummyArea)
            mDummyArea.reset(new uint8_t[IseHostDpRam::kHostOutSize]());
        mpArea = mDummyArea.get();
    }
    mDPM.init();
    const uint8_t zero[6] = {};
    mDPM.setMACAddr(zero);
    mDPM.setIPAddr(0);
    mDPM.setGatewayAddr(0);
    mDPM.setSubNetMask(0);
    mOpen = true;
    return true;
}

bool CImageStoreServices::Close() {
    mOpen = false;
    // Gives up this holder's share only; the block lives on while another holder has it.
    mMapping.reset();
    mpArea = nullptr;
    return true;
}

void CImageStoreServices::sendFieldRateCmds() {
    if (mOpen)
        mDPM.sendFieldRateCmds();
}

void CImageStoreServices::recvFieldRateStatus() {
    if (mOpen)
        mDPM.recvFieldRateStatus();
}

void CImageStoreServices::doFieldProcessing() {
    sendFieldRateCmds();
    recvFieldRateStatus();
}

void CImageStoreServices::signalTOF() {
    if (mOpen)
        CFiImageStoreIO::instance()->signalFieldSignal();
}

void CImageStoreServices::notifyPrimaryIpConfigChange(CVorqImageStoreIPConfig& cfg) {
    mDPM.notifyPrimaryIpConfigChange(cfg);
}

void CImageStoreServices::notifyIpDefaultChange() {
    mDPM.notifyIpDefaultChange();
}

bool CImageStoreServices::featureTests() {
    if (!mOpen)
        reportLine(kReportInformation, "Feature Tests are not enable.\n");
    return true;
}
