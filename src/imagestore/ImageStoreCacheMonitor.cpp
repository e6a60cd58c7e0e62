/*
 * Keeps metadata requests off the caller's thread. updateImageMetadata() queues a descriptor and
 * sets the event; the task in run() wakes, drains the queue and makes one request per valid
 * descriptor. The result's kind then decides between a suite status for the manager and a warning
 * in the report. The XML reader stands apart from that path: it turns the stored response into
 * mResult, which getResult() hands out.
 */
#include "imagestore/ImageStoreCacheMonitor.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>

#include "imagestore/ImageStoreManagementServices.h"
#include "imagestore/ImageStoreManager.h"
#include "runtime/MainFrameThreads.h"

// The instance last constructed, for the static receive function, which has no object of its own.
// The destructor clears it only while it still points at the dying object, so a newer instance
// stays reachable.
CImageStoreCurlIO* CImageStoreCurlIO::mpMe = nullptr;

CImageMetadataItem CCurIOResult::getImageItem() const {
    CImageMetadataItem item(lineStandard, frameRate);
    item.setImageComponents(static_cast<CImageMetadataItem::eImageComponents>(components));
    item.setImageID(imageId);
    item.setClipLength(clipLength);
    item.setKeyOffset(keyOffset);
    item.setAudioOffset(audioOffset);
    item.setMarkIn(markIn);
    item.setMarkOut(markOut);
    item.setMarkThumb(thumbnailMark);
    item.setComment(description);
    return item;
}

CImageStoreCurlIO::CImageStoreCurlIO() {
    mpMe = this;
}

CImageStoreCurlIO::~CImageStoreCurlIO() {
    if (mpMe == this)
        mpMe = nullptr;
}

CCurIOResult CImageStoreCurlIO::curlRequest(const char*) {
    return CCurIOResult(kCurlIOSuccess, "");
}

// A success is remembered: later calls skip the loop until clearHttpServerConnected(). While
// unconnected, a call makes up to three attempts and stops at the first success.
bool CImageStoreCurlIO::checkHttpServerConnection() {
    const std::string url = "http://" + mAddress + "/retrieveImageData?Type=testConnection";
    for (int i = 0; i < 3 && !mConnected; ++i)
        mConnected = curlRequest(url.c_str()).kind == kCurlIOSuccess;
    return mConnected;
}

// The connection test's answer does not hold the request back; the returned kind alone tells how
// it went. Suite and image are filled in afterwards because curlRequest() is given only the URL.
CCurIOResult CImageStoreCurlIO::requestImageMetaData(SuiteIDType suite, long image) {
    checkHttpServerConnection();
    const std::string url =
        "http://" + mAddress + "/retrieveImageData?Type=metadata&Source=VideoRAMCache&Suite=" +
        std::to_string(static_cast<uint16_t>(suite)) + "&image=" + std::to_string(image);
    CCurIOResult result = curlRequest(url.c_str());
    result.suite = static_cast<uint32_t>(suite);
    result.imageId = static_cast<uint32_t>(image);
    return result;
}

unsigned CImageStoreCurlIO::curlReceiveData(char* data, unsigned size, unsigned count, void* user) {
    return mpMe ? mpMe->curlProcessReceivedData(data, size, count, user) : 0;
}

unsigned CImageStoreCurlIO::curlProcessReceivedData(char* data, unsigned size, unsigned count,
                                                    void*) {
    mResponse.assign(data, static_cast<size_t>(size) * count);
    return size * count;
}

// A missing element has empty text, which strtol turns into 0, so an absent offset or length reads
// as 0 and not as an error. Mark-in and mark-out are not read here and keep their earlier values.
void CImageStoreCurlIO::xml2ResultStruct() {
    pugi::xml_document doc;
    doc.load_string(mResponse.c_str());
    const pugi::xml_node root = doc.document_element();
    auto number = [&](const char* name) {
        return static_cast<int>(std::strtol(root.child(name).text().get(), nullptr, 10));
    };
    const int code = number("Track1ImageLineRate");
    struct Rate {
        int code;
        eRefType standard;
        int frameRate;
    };
    static const Rate kRates[] = {
        {131, kRefType525, 60},
        {1155, kRefType525, 60},
        {134, kRefType625, 50},
        {1158, kRefType625, 50},
        {1057, kRefType720, 60},
        {1185, kRefType720, 60},
        {1189, kRefType720, 50},
        {1024, kRefType1080, 60},
        {1152, kRefType1080, 60},
        {1156, kRefType1080, 50},
        {1056, static_cast<eRefType>(4), 60},
        {1184, static_cast<eRefType>(4), 60},
        {1824, static_cast<eRefType>(4), 60},
        {1952, static_cast<eRefType>(4), 60},
        {1188, static_cast<eRefType>(4), 50},
        {1956, static_cast<eRefType>(4), 50},
        {1088, static_cast<eRefType>(5), 60},
        {1216, static_cast<eRefType>(5), 60},
        {1220, static_cast<eRefType>(5), 50},
        {1108, static_cast<eRefType>(5), 48},
        {1236, static_cast<eRefType>(5), 48},
    };
    // These values stay when no row matches, and the kind is still success. Code 1189 gives
    // kRefType720 at 50; code 7, which has no row, leaves kRefTypeUnknown at 999.
    mResult.lineStandard = kRefTypeUnknown;
    mResult.frameRate = 999;
    for (const Rate& r : kRates)
        if (r.code == code) {
            mResult.lineStandard = r.standard;
            mResult.frameRate = r.frameRate;
        }
    mResult.components = number("TracksPresent");
    mResult.clipLength = static_cast<int16_t>(number("Track1ImageLength"));
    mResult.keyOffset = static_cast<int16_t>(number("Track2Offset"));
    mResult.audioOffset = static_cast<int16_t>(number("Track3Offset"));
    mResult.thumbnailMark = static_cast<int16_t>(number("ThumbnailMarkIn"));
    mResult.description = root.child("ImageDescriptionOrName").text().get();
    mResult.kind = kCurlIOSuccess;
}

CImageStoreCacheMonitor::CImageStoreCacheMonitor()
    : CTask(pkImageStoreCacheMonTask, kImageStoreCacheMonPriority, 0, 100000, 1000, 5000, 5000),
      mEvent(false, false, "CacheMonitorEvent"),
      mReport(nullptr) {}

// The task has to end here and not in the base destructor: run() uses the event, queue and
// transport, which are destroyed before the CTask part.
CImageStoreCacheMonitor::~CImageStoreCacheMonitor() {
    if (isRunning()) {
        localStop();
        stop();
    }
}

void CImageStoreCacheMonitor::run() {
    signalStarted();
    for (;;) {
        // Every push and the stop set the event, so a time-out would only
        // find the queue empty.
        mEvent.lock(-1);
        // The stop is tested before draining, so requests still queued at that moment are not
        // carried out.
        if (checkStopped(0))
            return;
        drainQueue();
    }
}

// The base call goes first so that the stop is on record when the event wakes run(); otherwise the
// task could see no stop and wait again.
void CImageStoreCacheMonitor::localStop() {
    CTask::localStop();
    mEvent.setEvent();
}

// Suite and image travel in a general status descriptor: suite 1, image 250 becomes value 1 and
// float 250.0, and executeQueueMessage() casts both back. A float holds whole numbers exactly up
// to 16777216.
void CImageStoreCacheMonitor::updateImageMetadata(SuiteIDType suite, long image) {
    insertMessageIntoQ(CImageStoreStatusQDescriptor(
        static_cast<eImageStoreCacheMonitorMsgID>(kUpdateImageMetadata),
        static_cast<unsigned long>(suite), static_cast<float>(image), std::string()));
    signal();
}

void CImageStoreCacheMonitor::insertMessageIntoQ(const CImageStoreStatusQDescriptor& d) {
    mQueue.push(d);
    signal();
}

// One wake-up may stand for several pushes, so the loop runs until the queue is empty. Each entry
// is taken off before it is handled, and entries pushed meanwhile are handled in the same pass.
void CImageStoreCacheMonitor::drainQueue() {
    while (!mQueue.isEmpty()) {
        const CImageStoreStatusQDescriptor d = mQueue.scan();
        mQueue.pop();
        executeQueueMessage(d);
    }
}

void CImageStoreCacheMonitor::executeQueueMessage(const CImageStoreStatusQDescriptor& d) {
    if (d.getMsgID() != kUpdateImageMetadata) {
        mReport.report(kReportWarning, "Image Store Cache Monitor: Invalid queue message ID = %d",
                       d.getMsgID());
        return;
    }
    const SuiteIDType suite = static_cast<SuiteIDType>(d.getValue());
    const long image = static_cast<long>(d.getFloatValue());
    processImageMetadataRequestResult(suite, image, mCurl.requestImageMetaData(suite, image));
}

// Success and removal go to the manager, or nowhere if there is none. The other kinds end as a
// warning, with no retry and no status sent.
void CImageStoreCacheMonitor::processImageMetadataRequestResult(SuiteIDType suite, long image,
                                                                const CCurIOResult& result) {
    const int id = static_cast<int>(image);
    switch (result.kind) {
        case kCurlIOSuccess:
            if (CImageStoreManager* m = CImageStoreManagementServices::getManager())
                m->reportSuiteStatus(suite, static_cast<eImageStoreSuiteStatusMsgID>(14),
                                     static_cast<unsigned long>(image), result.getImageItem());
            break;
        case kCurlIOFormatError:
            mReport.report(kReportWarning,
                           "Image Store Cache Monitor: HTTP format error for image = %d", id);
            break;
        case kCurlIORemoveImage:
            if (CImageStoreManager* m = CImageStoreManagementServices::getManager())
                m->reportSuiteStatus(suite, kISSuiteImageDeleted, static_cast<unsigned long>(image),
                                     0.0f);
            break;
        case kCurlIONetworkError:
            mReport.report(kReportWarning,
                           "Image Store Cache Monitor: HTTP network error for image = %d", id);
            break;
        default:
            mReport.report(kReportWarning,
                           "Image Store Cache Monitor: HTTP unknown error for image = %d", id);
            break;
    }
}
