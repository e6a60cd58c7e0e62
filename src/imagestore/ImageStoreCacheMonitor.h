// The cache monitor task: an image the engine reports changed has its
// metadata requested from the engine and reported back to the manager as a
// suite status. The request transport sends nothing in this frame: every
// request answers success with an empty body.
#pragma once

#include <cstdint>
#include <string>

#include "imagestore/ImageStoreStatusQueue.h"
#include "panellink/ListItemsB.h"
#include "runtime/PelagorReportFacility.h"
#include "runtime/SynchronizationObject.h"
#include "runtime/Thread.h"

enum eCurlIOResult : int {
    kCurlIOSuccess = 0,
    kCurlIOFormatError = 1,
    kCurlIORemoveImage = 2,
    kCurlIONetworkError = 3,
    kCurlIOUnknownError = 4,
};

class CCurIOResult {
public:
    CCurIOResult(eCurlIOResult kind, const std::string& message) : kind(kind), message(message) {}
    CImageMetadataItem getImageItem() const;

    eCurlIOResult kind;
    uint32_t code = 0;
    std::string message;
    uint32_t suite = 0;
    uint32_t imageId = 0;
    eRefType lineStandard = kRefTypeUnknown;
    int32_t frameRate = 60;
    int32_t components = 3;
    int16_t clipLength = 0, keyOffset = 0, audioOffset = 0, markIn = 0, markOut = 0,
            thumbnailMark = 0;
    std::string description;
};

class CImageStoreCurlIO {
public:
    CImageStoreCurlIO();
    ~CImageStoreCurlIO();
    CCurIOResult requestImageMetaData(SuiteIDType suite, long image);
    bool checkHttpServerConnection();
    CCurIOResult curlRequest(const char* url);
    static unsigned curlReceiveData(char* data, unsigned size, unsigned count, void* user);
    unsigned curlProcessReceivedData(char* data, unsigned size, unsigned count, void* user);
    // Reads the response text as the engine's XML reply into the result.
    void xml2ResultStruct();
    void setIseIpAddress(const std::string& a) { mAddress = a; }
    const std::string& getIseIpAddress() const { return mAddress; }
    void clearHttpServerConnected() { mConnected = false; }
    const CCurIOResult& getResult() const { return mResult; }
    void setResponse(const std::string& text) { mResponse = text; }

private:
    static CImageStoreCurlIO* mpMe;
    CCurIOResult mResult{kCurlIOSuccess, ""};
    std::string mResponse;
    std::string mAddress;
    bool mConnected = false;
};

class CImageStoreCacheMonitor : public CTask {
public:
    static constexpr int32_t kUpdateImageMetadata = 1;

    CImageStoreCacheMonitor();
    ~CImageStoreCacheMonitor() override;
    void run() override;
    void localStop() override;

    void updateImageMetadata(SuiteIDType suite, long image);
    void insertMessageIntoQ(const CImageStoreStatusQDescriptor& d);
    void signal() { mEvent.setEvent(); }
    void setIseIpAddress(const std::string& a) { mCurl.setIseIpAddress(a); }
    void initMonitorState() { mCurl.clearHttpServerConnected(); }
    // Takes and handles every queued request (the task's body).
    void drainQueue();
    void executeQueueMessage(const CImageStoreStatusQDescriptor& d);

private:
    void processImageMetadataRequestResult(SuiteIDType suite, long image,
                                           const CCurIOResult& result);

    CImageStoreCurlIO mCurl;
    CSyncEvent mEvent;
    CImageStoreStatusQueue mQueue;
    CPelagorReportFacility mReport;
};
