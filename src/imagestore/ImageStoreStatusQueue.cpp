/*
 * Passes status messages between tasks by value: a descriptor holds its own text and metadata
 * snapshot, so nothing in the queue points back to the producer's item. A reader calls scan to
 * copy the oldest message and pop to remove it, each under the queue's mutex.
 */
#include "imagestore/ImageStoreStatusQueue.h"

#include "panellink/ListItemEnums.h"
#include "panellink/ListItemsB.h"

uint16_t CImageStoreStatusQueue::mInstanceCount = 0;

// The static is built through the item constructor, not this one, so there is no recursion, and
// the assignment is the implicit member-by-member copy.
CImageMetadata::CImageMetadata() {
    // Made once: every descriptor starts from it, on the field-rate path too.
    static const CImageMetadata kDefault(CImageMetadataItem(static_cast<eRefType>(2), 60));
    *this = kDefault;
}

CImageMetadata::CImageMetadata(const CImageMetadataItem& item) {
    *this = item;
}

CImageMetadata& CImageMetadata::operator=(const CImageMetadataItem& item) {
    imageId = static_cast<uint32_t>(item.getImageID());
    components = item.getImageComponents();
    lineRate = item.getImageLineRate();
    frameRate = item.getImageFrameRate();
    fenceSize = item.getFenceSize();
    freezeMode = item.getFreezeMode();
    keyShaped = item.getKeyShaped();
    state = item.getState();
    clipLength = item.getClipLength();
    markIn = item.getMarkIn();
    markOut = item.getMarkOut();
    markThumb = item.getMarkThumb();
    keyOffset = item.getKeyOffset();
    audioOffset = item.getAudioOffset();
    loopFrom = item.getLoopFrom();
    loopTo = item.getLoopTo();
    loopCount = item.getLoopCount();
    comment = item.getComment();
    return *this;
}

CImageMetadataItem* CImageMetadata::getImageItem() const {
    // The caller owns the new item. Line rate and frame rate can only be given here, through its
    // constructor.
    auto* item = new CImageMetadataItem(static_cast<eRefType>(lineRate), frameRate);
    item->setImageComponents(static_cast<CImageMetadataItem::eImageComponents>(components));
    item->setImageID(imageId);
    item->setClipLength(clipLength);
    item->setMarkIn(markIn);
    item->setMarkOut(markOut);
    item->setMarkThumb(markThumb);
    item->setComment(comment);
    return item;
}

CImageStoreStatusQDescriptor::CImageStoreStatusQDescriptor(eImageStoreSuiteStatusMsgID id,
                                                           unsigned long value,
                                                           const CImageMetadataItem& item)
    : mId(id), mValue(static_cast<uint32_t>(value)), mMetadata(item) {}

CImageStoreStatusQueue::CImageStoreStatusQueue() {
    ++mInstanceCount;
    mName = "CImageStoreStatusQueue";
    // Appends the count as a raw byte, not as a digit: the first queue's name ends in the byte 1,
    // not the character '1'.
    mName += static_cast<char>(mInstanceCount & 0xFF);
    mMutex = new CSyncMutex(false, mName.c_str());
}

CImageStoreStatusQueue::~CImageStoreStatusQueue() {
    delete mMutex;
    --mInstanceCount;
}

void CImageStoreStatusQueue::push(const CImageStoreStatusQDescriptor& d) {
    {
        // The inner block releases the mutex before the mark moves. A reader that sees the new
        // mark therefore finds the message already queued; moving the mark first could send it to
        // an empty queue.
        CSyncLock guard(*mMutex);
        mQueue.push_back(d);
    }
    if (mpPushMark)
        mpPushMark->fetch_add(1);
}

CImageStoreStatusQDescriptor CImageStoreStatusQueue::scan() {
    CSyncLock guard(*mMutex);
    // An empty queue answers with a kNoMessage descriptor instead of waiting, so the caller must
    // test the ID before using the rest.
    if (mQueue.empty())
        return CImageStoreStatusQDescriptor(CImageStoreStatusQDescriptor::kNoMessage, 0, "");
    return mQueue.front();
}

void CImageStoreStatusQueue::pop() {
    // Taken separately from scan's lock. A push in between is harmless because it appends at the
    // back, but a second reader popping in between would make this remove a message nobody
    // handled.
    CSyncLock guard(*mMutex);
    if (!mQueue.empty())
        mQueue.pop_front();
}

bool CImageStoreStatusQueue::isEmpty() {
    CSyncLock guard(*mMutex);
    return mQueue.empty();
}
