// Status messages from the image store's field-rate path to its tasks: the
// descriptor, the image metadata snapshot it may carry, and the queue.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>

#include "runtime/SynchronizationObject.h"

class CImageMetadataItem;

// The numbers of the three message enums overlap: 2 is a detected board here, a set path for a
// suite and availability for a channel. A descriptor keeps only the number, so the reader must
// know from the queue which kind it is reading.
enum eImageStoreCommonStatusMsgID : int32_t {
    kISCommonNetworkChanged = 1,
    kISCommonBoardDetected = 2,
    kISCommonBoardUndetected = 3,
    kISCommonBoardReady = 4,
    kISCommonHeartbeatDetected = 5,
    kISCommonHeartbeatFailed = 6,
    kISCommonHeartbeatRestored = 7,
};

// Values are written out and have gaps, such as 13 and 14, so a new entry must not renumber the
// others.
enum eImageStoreSuiteStatusMsgID : int32_t {
    kISSuitePathSet = 2,
    kISSuiteLoadDone = 3,
    kISSuiteLoadFailed = 4,
    kISSuiteSaveDone = 5,
    kISSuiteSaveFailed = 6,
    kISSuiteCopyDone = 7,
    kISSuiteCopyFailed = 8,
    kISSuiteMoveDone = 9,
    kISSuiteMoveFailed = 10,
    kISSuiteProgress = 11,
    kISSuiteImageModified = 12,
    kISSuiteImageDeleted = 15,
    kISSuiteCacheStatus = 19,
};

enum eImageStoreChannelStatusMsgID : int32_t {
    kISChannelTransport = 1,
    kISChannelAvailability = 2,
    kISChannelImage = 3,
    kISChannelInput = 4,
    kISChannelTimecode = 5,
    kISChannelLoop = 6,
    kISChannelBounce = 7,
    kISChannelSendEvent = 8,
    kISChannelRecordJob = 9,
};

// Has no named values, but the fixed underlying type lets any int32_t be cast to it, and the
// distinct type selects its own descriptor constructor.
enum eImageStoreCacheMonitorMsgID : int32_t {};

// A snapshot of an image's metadata, copied by value.
struct CImageMetadata {
    // These initial values hold only until a constructor body runs; both constructors then
    // overwrite every field from an item or from the default snapshot.
    uint32_t imageId = 0;
    int32_t components = 0;
    int32_t lineRate = 2;
    int32_t frameRate = 60;
    int32_t fenceSize = 0;
    int32_t freezeMode = 0;
    int32_t keyShaped = 0;
    int32_t state = 0;
    int16_t clipLength = 0, markIn = 0, markOut = 0, markThumb = 0, keyOffset = 0, audioOffset = 0,
            loopFrom = 0, loopTo = 0, loopCount = 0;
    std::string comment;

    CImageMetadata();
    explicit CImageMetadata(const CImageMetadataItem& item);
    CImageMetadata& operator=(const CImageMetadataItem& item);
    // A new item with the snapshot's components, ID, length, marks and
    // comment; the rest at the item's defaults.
    CImageMetadataItem* getImageItem() const;
};

// One message in a common form for all senders. The type of the ID picks the constructor, which
// then stores the ID as a plain number; fields a constructor isn't given stay at zero, empty or
// the default metadata.
class CImageStoreStatusQDescriptor {
public:
    // The named message IDs start at 1 or above, so 0 can't be mistaken for one of them.
    enum eImageStoreQMsgID : int32_t { kNoMessage = 0 };

    // Gives ID 0, the same as kNoMessage.
    CImageStoreStatusQDescriptor() = default;
    // Differs from the next constructor only in argument order; both fill the same four fields.
    CImageStoreStatusQDescriptor(eImageStoreSuiteStatusMsgID id, const std::string& text,
                                 unsigned long value, float f)
        : mId(id), mValue(static_cast<uint32_t>(value)), mFloat(f), mText(text) {}
    CImageStoreStatusQDescriptor(eImageStoreSuiteStatusMsgID id, float f, unsigned long value,
                                 const std::string& text)
        : mId(id), mValue(static_cast<uint32_t>(value)), mFloat(f), mText(text) {}
    // The only constructor that takes metadata; it copies the item's fields at once, so the item
    // need not outlive the call.
    CImageStoreStatusQDescriptor(eImageStoreSuiteStatusMsgID id, unsigned long value,
                                 const CImageMetadataItem& item);
    CImageStoreStatusQDescriptor(eImageStoreSuiteStatusMsgID id, unsigned long value,
                                 const std::string& text)
        : mId(id), mValue(static_cast<uint32_t>(value)), mText(text) {}
    CImageStoreStatusQDescriptor(eImageStoreCacheMonitorMsgID id, unsigned long value, float f,
                                 const std::string& text)
        : mId(id), mValue(static_cast<uint32_t>(value)), mFloat(f), mText(text) {}
    // In this and the other constructors the value is cut to 32 bits: where unsigned long has 64,
    // 0x100000005 is stored as 5.
    CImageStoreStatusQDescriptor(eImageStoreCommonStatusMsgID id, unsigned long value,
                                 const std::string& text)
        : mId(id), mValue(static_cast<uint32_t>(value)), mText(text) {}
    CImageStoreStatusQDescriptor(eImageStoreChannelStatusMsgID id, unsigned long value,
                                 const std::string& text)
        : mId(id), mValue(static_cast<uint32_t>(value)), mText(text) {}
    CImageStoreStatusQDescriptor(eImageStoreChannelStatusMsgID id, unsigned long value, float f,
                                 const std::string& text)
        : mId(id), mValue(static_cast<uint32_t>(value)), mFloat(f), mText(text) {}
    CImageStoreStatusQDescriptor(eImageStoreQMsgID id, unsigned long value, const std::string& text)
        : mId(id), mValue(static_cast<uint32_t>(value)), mText(text) {}

    int32_t getMsgID() const { return mId; }
    uint32_t getValue() const { return mValue; }
    float getFloatValue() const { return mFloat; }
    // The reference lasts no longer than the descriptor. Since scan returns a copy, a caller must
    // keep that copy in a variable while it uses the text.
    const std::string& getText() const { return mText; }
    const CImageMetadata& getMetadata() const { return mMetadata; }

private:
    int32_t mId = 0;
    uint32_t mValue = 0;
    float mFloat = 0.0f;
    std::string mText;
    CImageMetadata mMetadata;
};

class CImageStoreStatusQueue {
public:
    CImageStoreStatusQueue();
    ~CImageStoreStatusQueue();
    // Copying is barred because the queue owns mMutex through a raw pointer, and two copies would
    // both delete it.
    CImageStoreStatusQueue(const CImageStoreStatusQueue&) = delete;
    CImageStoreStatusQueue& operator=(const CImageStoreStatusQueue&) = delete;

    void push(const CImageStoreStatusQDescriptor& d);
    CImageStoreStatusQDescriptor scan();
    void pop();
    // Under the mutex: the producer may be appending at the same moment.
    bool isEmpty();
    // Takes the same mutex as push, scan, pop and isEmpty, so other tasks wait in those calls
    // until unlock; each lock needs its unlock.
    void lock() { mMutex->lock(-1); }
    void unlock() { mMutex->unlock(); }
    const std::string& mutexName() const { return mName; }
    // A count the queue moves after each push, so that its reader can tell
    // at a glance that something came since it last looked.
    void setPushMark(std::atomic<uint32_t>* mark) { mpPushMark = mark; }

    static uint16_t mInstanceCount;

private:
    // Set before mMutex is made from it and not changed afterwards.
    std::string mName;
    CSyncMutex* mMutex;
    // Not owned, and null when no reader asked for it; once set, the counter must outlive the
    // pushes.
    std::atomic<uint32_t>* mpPushMark = nullptr;
    // The oldest message is at the front. There is no upper limit, so unread messages pile up.
    std::deque<CImageStoreStatusQDescriptor> mQueue;
};
