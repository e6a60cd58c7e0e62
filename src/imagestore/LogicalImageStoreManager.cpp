/*
 * Keeps one suite's image list and job list and turns events, list requests, messages and console
 * input into calls on the engine manager. Deletes, moves and descriptions are asked of the engine,
 * while addImage, updateImage and removeImage change the list itself. A sorted vector of clip IDs
 * beside it feeds the channels' clip lists. Jobs wait in their list until doJobsUpdate passes one
 * to the job manager, whose state is copied back on later passes. Image changes that need several
 * locks take the channels mutex, then mMutex, then the list lock; the channels mutex is recursive,
 * as notifications take it again.
 */
#include "imagestore/LogicalImageStoreManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "features/me/FrFeatureAuxVVKBus.h"
#include "ids/PIDType.h"
#include "ids/SuiteID.h"
#include "imagestore/ImageStoreInputBus.h"
#include "imagestore/ImageStoreManagementServices.h"
#include "imagestore/ImageStoreManager.h"
#include "imagestore/ImageStoreTimers.h"
#include "imagestore/SSDPMJob.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"
#include "runtime/ConsolePage.h"
#include "runtime/ReportLine.h"
#include "runtime/TimeCode.h"
#include "runtime/menutree.h"

namespace {

// These four events are listed twice below: isEventEnjoyable accepts them and enjoyEvent handles
// them. A new one needs an entry in both.
constexpr EIDType kEIDSetThumbnail = static_cast<EIDType>(151);
constexpr EIDType kEIDSetTrim = static_cast<EIDType>(152);
constexpr EIDType kEIDMoveImages = static_cast<EIDType>(1271);
constexpr EIDType kEIDExchangeImages = static_cast<EIDType>(1272);
constexpr short kActionSetAllocation = 1;
// Compared with a counter that runs from 0 to 31, so a waiting job gets its chance to start once
// in 32 passes. A value above 31 would never match.
constexpr unsigned char kJobStartPass = 30;

// Event data is big-endian, unlike the shared memory: 00 00 04 D2 reads 1234. Four bytes are read
// without a length check, so the caller must have tested the size.
unsigned long be32(const unsigned char* p) {
    return (static_cast<unsigned long>(p[0]) << 24) | (static_cast<unsigned long>(p[1]) << 16) |
           (static_cast<unsigned long>(p[2]) << 8) | p[3];
}

// Fetched anew for each use and not kept, since it can be null; callers test the pointer before
// they use it.
CImageStoreManager* engine() {
    return CImageStoreManagementServices::getManager();
}

// 0 is refused because it means "no image" throughout, as in getImage.
bool validImage(unsigned long id) {
    return id >= 1 && id <= CLogicalImageStoreManager::kMaxImageID;
}

}  // namespace

// The ID carries no suite. It is the same for the managers of both suites, and the suite goes to
// CFeature as an argument of its own.
CDeviceID CLogicalImageStoreManager::managerDID() {
    return CDeviceID(static_cast<eImageManager>(0));
}

// mpBusIF is built from *mpBus, and members are built in the order of their declaration, so the
// class must declare mpBus first. Everything registered with the map in the body is taken back by
// the destructor.
CLogicalImageStoreManager::CLogicalImageStoreManager(ObjMap* map, SuiteIDType suite)
    : CFeature(managerDID(), suite, "LogicalImageStoreMgr", "", kSurfaceA),
      mpObjMap(map),
      mpBus(std::make_unique<CFrFeatureAuxVVKBus>(busDID(), map, suite, false, nullptr)),
      mpBusIF(std::make_unique<CImageStoreInputBus>(*mpBus, imageStoreInputBus(suite))),
      mJobList(kLIDJobsList, 1, managerDID()),
      mImageList(kLIDImageList, 1, managerDID()),
      mMaxCacheFields(kPIDImageStoreMaxCacheFields, kCPLReadOnly, kDefaultMaxCacheFields, 0,
                      kMaxCacheFieldsRange, "ImageStoreMaxCacheFields"),
      mCachedFields(kPIDImageStoreCachedFields, kCPLReadOnly, 0, 0, kMaxCacheFieldsRange,
                    "ImageStoreCachedFields"),
      mReservedFields(kPIDImageStoreReservedFields, kCPLReadOnly, 0, 0, kMaxCacheFieldsRange,
                      "ImageStoreReservedFields"),
      mMaxReserveFields(kPIDImageStoreMaxReserveFields, kCPLReadOnly, 0, 0, kMaxCacheFieldsRange,
                        "ImageStoreMaxReserveFields") {
    mClassName = std::string("CLogicalImageStoreManager_") + (suite == kSuite2 ? '2' : '1');
    registerListItemPrototype<CEssenceJob>();
    // Cache entries have no default form: the prototype is an empty entry.
    auto* prototype = new CImageMetadataItem(kRefTypeUnknown, 999);
    // On a result of 1 the prototype is still ours and is deleted here; on any other it is left
    // with the factory.
    if (CListItemFactory::getInstance()->registerListItem(*prototype) == 1)
        delete prototype;
    if (mpObjMap) {
        mpObjMap->registerList(&mJobList, this);
        mpObjMap->registerList(&mImageList, this);
    }
    const CDeviceID did = managerDID();
    // Without a map the object is still usable, but no parameter, event or mailbox message is
    // routed to it.
    if (mpObjMap) {
        for (CParam* p :
             {static_cast<CParam*>(&mMaxCacheFields), static_cast<CParam*>(&mCachedFields),
              static_cast<CParam*>(&mReservedFields), static_cast<CParam*>(&mMaxReserveFields)})
            mpObjMap->registerParamRef(did, p, this);
        mpObjMap->regEventObjRef(did.getID(), this);
        mpObjMap->registerMailBoxAppRef(did.getID(), this);
    }
}

CDeviceID CLogicalImageStoreManager::busDID() {
    return CDeviceID(static_cast<eImageStoreChannelType>(1),
                     static_cast<AuxVideoVideoKeyBusIDType>(96), static_cast<BusIDType>(3),
                     static_cast<eEMemLevel>(0));
}

CImageStoreBusIF* CLogicalImageStoreManager::vvkInstance() const {
    return mpBusIF.get();
}

// Null until init has run, whereas vvkInstance hands out its wrapper of the same bus from
// construction on.
CFrFeatureAuxVVKBus* CLogicalImageStoreManager::getPtrToImageStoreBus() const {
    return mInitialized ? mpBus.get() : nullptr;
}

// Channels go first: each is told that the manager is gone before the engine and the map let go of
// it, so none is left with a pointer to a dead object.
CLogicalImageStoreManager::~CLogicalImageStoreManager() {
    {
        std::lock_guard<std::recursive_mutex> channels(mChannelsMutex);
        for (CLogicalImageStoreChannelIF*& c : mpChannels)
            if (c) {
                // Called with the channels mutex held. As the mutex is recursive, a channel may
                // call channelGone from here on the same thread.
                c->managerGone(this);
                c = nullptr;
            }
    }
    // Registering null takes this suite's entry away, so the engine has no pointer to the
    // destroyed manager.
    if (CImageStoreManager* m = engine())
        m->registerLogicalManager(getFeatureSuiteID(), nullptr);
    if (mpObjMap) {
        const CDeviceID did = managerDID();
        for (CParam* p :
             {static_cast<CParam*>(&mMaxCacheFields), static_cast<CParam*>(&mCachedFields),
              static_cast<CParam*>(&mReservedFields), static_cast<CParam*>(&mMaxReserveFields)})
            mpObjMap->unregisterAppObjRef(p->getPID(), did);
        mpObjMap->unregEventObjRef(did.getID());
        mpObjMap->unregisterMailBoxAppRef(did.getID());
        mpObjMap->unregisterList(&mJobList);
        mpObjMap->unregisterList(&mImageList);
    }
}

// Channel numbers start at 1 and the array at 0, so channel 10 is kept in slot 9. Numbers out of
// range are ignored, and a null pointer empties the slot.
void CLogicalImageStoreManager::setChannelPtr(unsigned short channel,
                                              CLogicalImageStoreChannelIF* c) {
    std::lock_guard<std::recursive_mutex> channels(mChannelsMutex);
    if (channel >= 1 && channel <= kNumChannels)
        mpChannels[channel - 1] = c;
}

// Looks for the pointer, not a number, and goes on after the first match, so a channel entered in
// several slots leaves all of them.
void CLogicalImageStoreManager::channelGone(const CLogicalImageStoreChannelIF* c) {
    std::lock_guard<std::recursive_mutex> channels(mChannelsMutex);
    for (CLogicalImageStoreChannelIF*& slot : mpChannels)
        if (slot == c)
            slot = nullptr;
}

// Reached from processMsg on the ready message. From then on getPtrToImageStoreBus returns the
// bus.
void CLogicalImageStoreManager::init() {
    if (CImageStoreManager* m = engine())
        m->registerLogicalManager(getFeatureSuiteID(), this);
    mInitialized = true;
}

// Runs f on the registered channels that hold an engine channel and passes over the rest. The
// channels mutex stays locked while f runs, so no other thread can take a channel out meanwhile;
// callers that already hold it, such as removeImage, may still come here.
template <class F>
void CLogicalImageStoreManager::forEachAcquired(F f) {
    std::lock_guard<std::recursive_mutex> channels(mChannelsMutex);
    for (CLogicalImageStoreChannelIF* c : mpChannels)
        if (c && c->isPhysicalAcquired())
            f(*c);
}

CSSDPMManager* CLogicalImageStoreManager::jobManager() const {
    CImageStoreManager* m = engine();
    return m ? m->getJobManagerIF(getFeatureSuiteID()) : nullptr;
}

// ---- Cache list ------------------------------------------------------------------

CImageMetadataItem* CLogicalImageStoreManager::getImage(unsigned long imageID) {
    // Takes no lock itself, as its callers in this class hold the list lock around it and around
    // their use of the returned entry. IDs out of range answer null without a walk.
    if (imageID == 0 || imageID > kMaxImageID)
        return nullptr;
    for (CListItem* i = mImageList.getFirst(); i; i = mImageList.getNext(i)) {
        auto* item = static_cast<CImageMetadataItem*>(i);
        if (item->getImageID() == imageID)
            return item;
    }
    return nullptr;
}

// Item IDs are the list's own keys. They stay with an entry when renameImage gives it another
// image ID, which is why rename and keep take the item ID.
CImageMetadataItem* CLogicalImageStoreManager::getItem(unsigned long itemID) {
    if (itemID == 0)
        return nullptr;
    return static_cast<CImageMetadataItem*>(mImageList.getData(itemID));
}

bool CLogicalImageStoreManager::hasImage(unsigned long imageID) {
    CParamListLock hold(mImageList);
    return getImage(imageID) != nullptr;
}

bool CLogicalImageStoreManager::hasItem(unsigned long itemID) {
    CParamListLock hold(mImageList);
    return getItem(itemID) != nullptr;
}

// Hands out a copy made under the list lock, so the caller can go on using it after the entry has
// changed or gone. out is untouched when the image is not listed.
bool CLogicalImageStoreManager::copyImage(unsigned long imageID, CImageMetadataItem& out) {
    CParamListLock hold(mImageList);
    const CImageMetadataItem* item = getImage(imageID);
    if (item == nullptr)
        return false;
    out = *item;
    return true;
}

// Just asks the engine. The entry stays in the list until removeImage or another list change takes
// it out.
void CLogicalImageStoreManager::deleteImage(unsigned long imageID) {
    if (CImageStoreManager* m = engine())
        m->deleteImage(getFeatureSuiteID(), imageID);
}

unsigned long CLogicalImageStoreManager::itemOfImage(unsigned long imageID) {
    CParamListLock hold(mImageList);
    CImageMetadataItem* item = getImage(imageID);
    return item ? item->getItemID() : 0;
}

// Proposes a free temporary ID but does not reserve it. mCandidate is guarded by the list lock
// alone, since rangeEvent calls this without holding mMutex.
unsigned long CLogicalImageStoreManager::newProposedImageId() {
    CParamListLock hold(mImageList);
    // One walk over the thousand temporary IDs at most: a full range
    // answers 0 at once, and nothing below 9000 is ever proposed.
    unsigned long candidate =
        mCandidate >= kFirstTemporaryID && mCandidate <= kMaxImageID ? mCandidate : kMaxImageID;
    for (unsigned long n = 0; n <= kMaxImageID - kFirstTemporaryID; ++n) {
        if (getImage(candidate) == nullptr) {
            // The free ID itself is remembered, not the one below it. With 9500 taken and 9499
            // free, 9499 is returned, and again on the next call until an image is listed under
            // it.
            mCandidate = candidate;
            return candidate;
        }
        // Counts down and goes back to the top from the lowest temporary ID, so a search that
        // starts in the middle still sees the whole range.
        candidate = candidate == kFirstTemporaryID ? kMaxImageID : candidate - 1;
    }
    return 0;
}

// Lists an item under a temporary ID of its own choice and writes both that ID and the item ID
// back into the caller's item. Answers false for a null item or when no temporary ID is free; the
// list is then unchanged.
bool CLogicalImageStoreManager::newImage(CImageMetadataItem* item) {
    if (item == nullptr)
        return false;
    std::lock_guard<std::recursive_mutex> channels(mChannelsMutex);
    // Held from choosing the ID to listing it, so two threads in newImage cannot pick the same
    // one.
    std::lock_guard<std::mutex> guard(mMutex);
    const unsigned long id = newProposedImageId();
    if (id == 0)
        return false;
    item->setImageID(id);
    {
        CParamListLock hold(mImageList);
        CListItem* entry = mImageList.insert(0, item);
        if (entry)
            item->setItemID(entry->getItemID());
        mImageList.listHasChanged();
    }
    insertClipName(id);
    return true;
}

// Lists an item under the image ID it already has and replaces the entry that had this ID. The
// replacement gets an item ID from the list, which is written back into the caller's item.
bool CLogicalImageStoreManager::addImage(CImageMetadataItem* item) {
    if (item == nullptr)
        return false;
    const unsigned long id = item->getImageID();
    {
        std::lock_guard<std::recursive_mutex> channels(mChannelsMutex);
        std::lock_guard<std::mutex> guard(mMutex);
        {
            CParamListLock hold(mImageList);
            // The old entry goes out before the new one comes in, which keeps one entry for each
            // image ID; getImage would otherwise return whichever comes first.
            if (CImageMetadataItem* old = getImage(id))
                mImageList.remove(old);
            CListItem* entry = mImageList.insert(0, item);
            if (entry)
                item->setItemID(entry->getItemID());
            mImageList.listHasChanged();
        }
        insertClipName(id);
    }
    // Runs after mMutex is released. That mutex is not recursive, so a channel that asks for
    // getClipList in its update would block forever if it were still held.
    forEachAcquired([&](CLogicalImageStoreChannelIF& c) { c.updateLoadedImage(id); });
    return true;
}

// Takes the image out of the list and the clip names without asking the engine to delete anything.
// The result tells whether it was listed.
bool CLogicalImageStoreManager::removeImage(unsigned long imageID) {
    std::lock_guard<std::recursive_mutex> channels(mChannelsMutex);
    std::lock_guard<std::mutex> guard(mMutex);
    bool removed = false;
    {
        CParamListLock hold(mImageList);
        if (CImageMetadataItem* item = getImage(imageID)) {
            mImageList.remove(item);
            mImageList.listHasChanged();
            removed = true;
        }
    }
    // The list lock has ended by now, while mMutex still guards mClipIDs. Channels are therefore
    // told after the entry is gone.
    if (removed)
        removeClipName(imageID);
    return removed;
}

// Copies the attributes into the existing entry and leaves its image ID and item ID alone, so the
// clip names need no change. An image that is not listed is not added; the answer is then false.
bool CLogicalImageStoreManager::updateImage(const CImageMetadataItem* item) {
    // ID 0 passes this test and is turned away by getImage below.
    if (item == nullptr || item->getImageID() > kMaxImageID)
        return false;
    // The field and manager threads update while panels walk the list: the
    // same locks as addImage.
    std::lock_guard<std::mutex> guard(mMutex);
    CParamListLock hold(mImageList);
    CImageMetadataItem* entry = getImage(item->getImageID());
    if (entry == nullptr)
        return false;
    entry->setImageComponents(item->getImageComponents());
    entry->setImageLineRate(item->getImageLineRate());
    entry->setImageFrameRate(item->getImageFrameRate());
    entry->setFenceSize(item->getFenceSize());
    entry->setFreezeMode(item->getFreezeMode());
    entry->setKeyShaped(item->getKeyShaped());
    entry->setState(item->getState());
    entry->setClipLength(item->getClipLength());
    entry->setMarkIn(item->getMarkIn());
    entry->setMarkOut(item->getMarkOut());
    entry->setMarkThumb(item->getMarkThumb());
    entry->setKeyOffset(item->getKeyOffset());
    entry->setAudioOffset(item->getAudioOffset());
    entry->setLoopFrom(item->getLoopFrom());
    entry->setLoopTo(item->getLoopTo());
    entry->setLoopCount(item->getLoopCount());
    entry->setComment(item->getComment());
    mImageList.listHasChanged();
    return true;
}

// Changes the ID in the list and the clip names, not in the engine; keepImage adds that part. An
// entry that already has the new ID is displaced.
bool CLogicalImageStoreManager::renameImage(unsigned long itemID, unsigned long newImageID) {
    if (!validImage(newImageID))
        return false;
    std::lock_guard<std::recursive_mutex> channels(mChannelsMutex);
    std::lock_guard<std::mutex> guard(mMutex);
    unsigned long oldID = 0;
    bool renamed = false;
    bool displaced = false;
    {
        CParamListLock hold(mImageList);
        CImageMetadataItem* entry = getItem(itemID);
        CImageMetadataItem* other = getImage(newImageID);
        // An entry renamed to the ID it already has finds itself here and must not be removed.
        if (other && other != entry) {
            mImageList.remove(other);
            displaced = true;
        }
        if (entry) {
            oldID = entry->getImageID();
            entry->setImageID(newImageID);
            renamed = true;
        }
        mImageList.listHasChanged();
    }
    // The order leaves each name right. Renaming 12 to 30 with 30 listed removes name 30 for the
    // displaced image, then name 12, and then inserts 30 for the renamed one.
    if (displaced)
        removeClipName(newImageID);
    if (renamed) {
        removeClipName(oldID);
        insertClipName(newImageID);
    }
    return true;
}

// Gives an image, such as a temporary recording, a lasting ID: first in the list through
// renameImage, then in the engine. Unlike renameImage it refuses an ID that another entry has, and
// an entry keeping its own ID passes.
bool CLogicalImageStoreManager::keepImage(unsigned long itemID, unsigned long newImageID,
                                          const std::string& description) {
    if (!validImage(newImageID))
        return false;
    unsigned long oldID = 0;
    {
        CParamListLock hold(mImageList);
        CImageMetadataItem* entry = getItem(itemID);
        CImageMetadataItem* other = getImage(newImageID);
        // Keeping onto another stored image would overwrite it unasked.
        if (other && other != entry) {
            reportLine(kReportWarning,
                       "Warning: Image Store Suite %d keep refused, image %lu exists.\n",
                       static_cast<int>(getFeatureSuiteID()) + 1, newImageID);
            return false;
        }
        oldID = entry ? entry->getImageID() : 0;
    }
    // The list lock above is already released, because renameImage takes the channels mutex and
    // mMutex before it.
    if (!renameImage(itemID, newImageID))
        return false;
    // oldID is 0 when no entry has the item ID, and then there is nothing for the engine to move.
    if (oldID != 0) {
        if (CImageStoreManager* m = engine()) {
            m->moveImage(getFeatureSuiteID(), oldID, newImageID);
            // Sent after the move, as the image goes by its new ID from there on. An empty
            // description leaves the present one as it is.
            if (!description.empty())
                m->changeImageDescription(getFeatureSuiteID(), newImageID, description);
        }
    }
    return true;
}

// Empties the list and the clip IDs under the same locks, so no reader of getClipList sees names
// of images that have gone.
void CLogicalImageStoreManager::clearImageList() {
    {
        std::lock_guard<std::mutex> guard(mMutex);
        CParamListLock hold(mImageList);
        mImageList.clear();
        mClipIDs.clear();
        mImageList.listHasChanged();
    }
    // Channels get an empty list in one call instead of a removal for each name, and after the
    // locks are released so that they may call back.
    const std::vector<std::string> none;
    forEachAcquired([&](CLogicalImageStoreChannelIF& c) { c.updateClipList(none); });
}

// The cached count is what is not remaining: a total of 1000 with 300 remaining gives 700.
void CLogicalImageStoreManager::setTotalCache(unsigned long total) {
    mMaxCacheFields = cacheFields(total);
    // A remainder above the total counts as nothing cached; the unsigned subtraction would
    // otherwise wrap to a huge number and show a full cache.
    mCachedFields = cacheFields(total >= mRemaining ? total - mRemaining : 0);
}

void CLogicalImageStoreManager::setCacheRemaining(unsigned long remaining) {
    mRemaining = remaining;
    // Read back from the parameter, so it is the total after cacheFields has limited it, or the
    // default until setTotalCache is first called.
    const unsigned long total = mMaxCacheFields.hcGetVal();
    mCachedFields = cacheFields(total >= remaining ? total - remaining : 0);
}

unsigned short CLogicalImageStoreManager::cacheFields(unsigned long n) {
    // Limits before narrowing: cast directly to a 16-bit type, 65537 would come out as 1.
    return static_cast<unsigned short>(n < kMaxCacheFieldsRange ? n : kMaxCacheFieldsRange);
}

// Names are the IDs in decimal, in the numerical order of mClipIDs: 2 comes before 10, which a
// sort of the texts would reverse.
std::vector<std::string> CLogicalImageStoreManager::getClipList() {
    std::lock_guard<std::mutex> guard(mMutex);
    std::vector<std::string> names;
    names.reserve(mClipIDs.size());
    for (unsigned long id : mClipIDs)
        names.push_back(std::to_string(id));
    return names;
}

// Temporary recordings are never clip names; callers hold the mutex.
void CLogicalImageStoreManager::insertClipName(unsigned long imageID) {
    if (imageID == 0 || imageID >= kFirstTemporaryID)
        return;
    // The binary search relies on mClipIDs being sorted, and inserting at the position found keeps
    // it so.
    auto at = std::lower_bound(mClipIDs.begin(), mClipIDs.end(), imageID);
    // An ID that is already there is not entered twice, but the channels are still told its name,
    // as when addImage replaces an image.
    if (at == mClipIDs.end() || *at != imageID)
        mClipIDs.insert(at, imageID);
    const std::string name = std::to_string(imageID);
    // mMutex is held here, so insertNameIntoClipList must not call getClipList or another method
    // that locks it on this thread.
    forEachAcquired([&](CLogicalImageStoreChannelIF& c) { c.insertNameIntoClipList(name); });
}

void CLogicalImageStoreManager::removeClipName(unsigned long imageID) {
    auto at = std::lower_bound(mClipIDs.begin(), mClipIDs.end(), imageID);
    // An ID that has no name, such as a temporary one, ends here without a word to the channels.
    if (at == mClipIDs.end() || *at != imageID)
        return;
    mClipIDs.erase(at);
    const std::string name = std::to_string(imageID);
    forEachAcquired([&](CLogicalImageStoreChannelIF& c) { c.removeNamefromClipList(name); });
}

// ---- Jobs ----------------------------------------------------------------------

void CLogicalImageStoreManager::insertJob(const CEssenceJob& job) {
    // The job waits in the list; it is first examined in the pass of doJobsUpdate where the
    // counter reaches kJobStartPass.
    CParamListLock hold(mJobList);
    CEssenceJob copy(job);
    mJobList.insert(0, &copy);
    mJobList.listHasChanged();
}

// One pass of job work. The counter moves on in every call, also while a job is pending, so a job
// that ends just after the start pass is followed by the next one up to 31 passes later.
void CLogicalImageStoreManager::doJobsUpdate() {
    CImageStoreTimed timed(eImageStoreTimer::kJobs);
    mUpdateCounter = static_cast<uint8_t>((mUpdateCounter + 1) % 32);
    // Comes first, because the clear below and a new job from sendTopJob change the job whose
    // result is copied back here.
    getLastJobStatus();
    CSSDPMManager* jobs = jobManager();
    if (jobs == nullptr || jobs->isJobPending())
        return;
    jobs->clear();
    bool empty;
    {
        CParamListLock hold(mJobList);
        empty = mJobList.nothingInList();
    }
    if (!empty && mUpdateCounter == kJobStartPass)
        sendTopJob();
}

// Tells how many coming calls of doJobsUpdate have nothing to do beyond what skipJobPasses
// repeats, so that the caller can leave them out. 0 means the next call is needed, and 255 that
// the job list is empty or there is no job manager.
unsigned CLogicalImageStoreManager::quietJobPasses() {
    CSSDPMManager* jobs = jobManager();
    if (jobs == nullptr)
        return 255;
    if (jobs->isJobPending())
        return 0;
    bool empty;
    {
        CParamListLock hold(mJobList);
        // A job whose entry is listed is looked at every pass.
        const unsigned long item = jobs->getJob().getItemID();
        if (item != 0 && mJobList.getData(item) != nullptr)
            return 0;
        empty = mJobList.nothingInList();
    }
    if (empty)
        return 255;
    unsigned quiet = 0;
    // With the counter at 27 the next passes count 28, 29 and 30, so two are quiet and the third
    // may start a job. At 30 itself, 31 passes are quiet.
    while ((mUpdateCounter + quiet + 1) % 32 != kJobStartPass)
        ++quiet;
    return quiet;
}

// What each such call does: its count, and the clears of the job that find
// no entry (each draws the job a fresh item ID).
void CLogicalImageStoreManager::skipJobPasses(unsigned passes) {
    // passes must not be more than quietJobPasses has just returned while jobs wait: a larger
    // number would carry the counter past kJobStartPass without sendTopJob.
    CSSDPMManager* jobs = jobManager();
    for (unsigned i = 0; i < passes; ++i) {
        mUpdateCounter = static_cast<uint8_t>((mUpdateCounter + 1) % 32);
        if (jobs) {
            // The same calls in the same order as a real pass: clearJob and clear from
            // getLastJobStatus, then the clear in doJobsUpdate.
            jobs->clearJob();
            jobs->clear();
            jobs->clear();
        }
    }
}

bool CLogicalImageStoreManager::isJobPathAllowed(SuiteIDType suite, const std::string& path) {
    const std::string other = suite == kSuite2 ? "SUITE1/" : "SUITE2/";
    // A path shorter than the root cannot start with it, and this test also keeps the loop from
    // reading past its end.
    bool otherRoot = path.size() >= other.size();
    // Compared without regard to case, so for suite 1 both "SUITE2/a" and "suite2/a" match. The
    // cast is needed because toupper is undefined for negative char values.
    for (size_t i = 0; otherRoot && i < other.size(); ++i)
        otherRoot = std::toupper(static_cast<unsigned char>(path[i])) == other[i];
    if (otherRoot)
        return false;
    // No component may climb out of the suite's root.
    size_t start = 0;
    // start goes to one past the end after the last component, which ends the loop; with <= an
    // empty component after a final slash is still looked at without reading outside the text.
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        // Whole components are compared: "a/../b" is refused, while "a..b/c" passes.
        if (path.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// Walks the list until one job is accepted and handed over. On the way, jobs without use are
// removed and bad ones are marked and left, so neither holds up those behind them.
void CLogicalImageStoreManager::sendTopJob() {
    CSSDPMManager* jobs = jobManager();
    CImageStoreManager* m = engine();
    CParamListLock hold(mJobList);
    CListItem* i = mJobList.getFirst();
    while (i) {
        auto* job = static_cast<CEssenceJob*>(i);
        // Taken before the entry is judged, since a dropped entry is removed and can no longer
        // lead to its successor.
        CListItem* next = mJobList.getNext(i);
        // Entries in a final state stay for the panels and are passed over.
        if (job->getState() >= 300) {
            i = next;
            continue;
        }
        const int image = job->getImageID();
        // The comparison is made in int, so that a negative ID counts as too small and does not
        // become a large unsigned number.
        const bool badImage = image <= 0 || image > static_cast<int>(kMaxImageID);
        bool refuse = false;
        bool drop = false;
        switch (job->getActivity()) {
            case CEssenceJob::kChnNoop:
                drop = true;
                break;
            case CEssenceJob::kChnLoad:
            case CEssenceJob::kChnSave:
                refuse = badImage || job->getPath().empty() ||
                         !isJobPathAllowed(getFeatureSuiteID(), job->getPath());
                // A save whose source image is not in the cache is dropped, not refused: its entry
                // disappears without a failure state.
                if (!refuse && job->getActivity() == CEssenceJob::kChnSave &&
                    !hasImage(static_cast<unsigned long>(job->getFromImageID())))
                    drop = true;
                break;
            case CEssenceJob::kChnCopy:
            case CEssenceJob::kChnMove: {
                // Both IDs must be in range. Whether the source image is listed is not tested
                // here, unlike for a save.
                const int from = job->getFromImageID();
                refuse = badImage || from <= 0 || from > static_cast<int>(kMaxImageID);
                break;
            }
            case CEssenceJob::kChnRecord: {
                // The channel ID is the channel's number, 1 to 10, as the
                // console's record jobs give it.
                reportLine(kReportInformation, "case CEssenceJob::kChnRecord:\n");
                const int channel = job->getChannelID();
                // hasChannel locks the channels mutex while the job list is locked. Code that
                // holds the channels mutex must therefore not wait for the job list, or two
                // threads could block each other.
                refuse = badImage || channel <= 0 || channel > static_cast<int>(kNumChannels) ||
                         !hasChannel(static_cast<unsigned short>(channel));
                break;
            }
            default:
                refuse = true;
                break;
        }
        if (drop) {
            mJobList.remove(i);
            mJobList.listHasChanged();
            i = next;
            continue;
        }
        if (refuse)
            job->setState(CEssenceJob::kStateBadRequest);
        job->normalize();
        if (m)
            m->stampJob(*job);
        // A refused job is kept from the job manager by its state alone, so kStateBadRequest has
        // to be 300 or more.
        if (job->getState() < 300) {
            job->setState(CEssenceJob::kStateAccepted);
            mJobList.listHasChanged();
            if (jobs) {
                jobs->setJob(*job);
                // getLastJobStatus finds the listed entry by this ID, so the job manager's job
                // must carry it. Pending is set last, when the job is complete.
                jobs->getJob().setItemID(job->getItemID());
                jobs->setJobPending();
            }
            // The job counts channels from 1 and the engine manager from 0: a job for channel 10
            // is passed on as 9.
            if (m && job->getActivity() == CEssenceJob::kChnRecord)
                m->setChannelRecordJob(getFeatureSuiteID(),
                                       static_cast<unsigned short>(job->getChannelID() - 1), *job);
            // One job at a time: those behind it wait for a later start pass.
            return;
        }
        mJobList.listHasChanged();
        i = next;
    }
}

bool CLogicalImageStoreManager::hasChannel(unsigned short channel) {
    std::lock_guard<std::recursive_mutex> channels(mChannelsMutex);
    return channel >= 1 && channel <= kNumChannels && mpChannels[channel - 1] != nullptr;
}

// The still store's reset-position event of an output.
constexpr unsigned short kEIDResetOutputPosition = 1267;

// The channel's E-MEM output resets its position and goes to E-E, where
// the channel shows the input it records.
bool CLogicalImageStoreManager::startChannelRecordJob(unsigned short channel) {
    // Each step must succeed for the next to be tried, and the answer is true when both the reset
    // and the change to E-E were taken.
    if (mpObjMap == nullptr || channel < 1 || channel > kNumChannels)
        return false;
    {
        // A channel whose engine channel this suite does not hold shows
        // nothing of the record.
        std::lock_guard<std::recursive_mutex> channels(mChannelsMutex);
        // The pointer is used inside this block alone. The channels mutex is released before the
        // event is sent, so it is not held while the handlers run.
        CLogicalImageStoreChannelIF* c = mpChannels[channel - 1];
        if (c == nullptr || !c->isPhysicalAcquired())
            return false;
    }
    const CDeviceID output(static_cast<eImageStoreChannelType>(channel),
                           static_cast<eImageStoreOutputType>(1), static_cast<eEMemLevel>(0));
    CpiEventData reset(kEIDResetOutputPosition, output.getID());
    reset.setControlPointID(0);
    // Here 0 means success. If the reset fails, the output status is not touched.
    if (mpObjMap->sendEnjoyEvent(reset) != 0)
        return false;
    CPISetData eeMonitor(kPIDImageStoreOutputStatus, output.getID(), kCpl2Absolute, true);
    eeMonitor.setVal(static_cast<short>(1));
    eeMonitor.setControlPointID(1);
    // Two answers count: the map must have delivered the setting, and the receiver must have
    // reported success in it.
    return mpObjMap->setParamValue(eeMonitor) == 0 && eeMonitor.getSetResult() == kCPLSetSuccess;
}

// Carries state and progress from the job manager's job to the listed entry that panels see, then
// retires the entry when the job has ended.
void CLogicalImageStoreManager::getLastJobStatus() {
    CSSDPMManager* jobs = jobManager();
    if (jobs == nullptr)
        return;
    CParamListLock hold(mJobList);
    // A reference to the job manager's own job in spite of its name, so what is needed from it
    // must be read before jobs->clear().
    const CEssenceJob& copy = jobs->getJob();
    auto* entry =
        copy.getItemID() ? static_cast<CEssenceJob*>(mJobList.getData(copy.getItemID())) : nullptr;
    // The entry is no longer listed, for instance because it was removed meanwhile, or no job was
    // set. There is nobody to report to, so the job is cleared as well.
    if (entry == nullptr) {
        jobs->clearJob();
        jobs->clear();
        return;
    }
    // Kept because the next line overwrites it: just the change to kStateOK starts the completion
    // counter, not each pass in which the job still reads as done.
    const int before = entry->getState();
    entry->setState(copy.getState());
    entry->setLineRate(copy.getLineRate());
    entry->setElements(copy.getElements());
    entry->setClipLength(copy.getClipLength());
    entry->setDesc(copy.getDesc().c_str());
    entry->setProgress(copy.getProgress());
    if (copy.getState() == CEssenceJob::kStateOK) {
        entry->setProgress(100.0f);
        if (before != CEssenceJob::kStateOK)
            mCompletionCounter = kCompletionPasses;
    }
    mJobList.listHasChanged();
    // Counts in the same pass that starts it: were kCompletionPasses 3, the counter would read 2
    // after the pass in which the job completes.
    if (mCompletionCounter != 0)
        --mCompletionCounter;
    // A finished entry is left at 100 percent until the counter has run out, so that panels can
    // show the completion before it disappears.
    if (entry->getState() == CEssenceJob::kStateOK && mCompletionCounter == 0) {
        mJobList.remove(entry);
        jobs->clear();
        mJobList.listHasChanged();
        // entry has been removed from the list and must not be used below.
        return;
    }
    if (copy.getState() > 300) {
        // A failed job from the console leaves the list at once. Those of other users stay with
        // their final state, and sendTopJob passes over them.
        if (entry->getUser() == "Console") {
            mJobList.remove(entry);
            mJobList.listHasChanged();
        }
        jobs->clear();
    }
}

// ---- Engine state and per field ----------------------------------------------------

void CLogicalImageStoreManager::updateIseOpenState(bool open) {
    // Cleared on both changes, opening and closing, so that images listed before the change are
    // not shown after it. A repeated report of the same state leaves the list alone.
    if (open != mIseOpen)
        clearImageList();
    mIseOpen = open;
    // Sent on every report, changed or not. An allocation that processMsg could only store while
    // the engine was closed reaches it this way.
    if (CImageStoreManager* m = engine())
        m->setCacheAllocation(getFeatureSuiteID(), mRequestedAllocation);
    std::lock_guard<std::recursive_mutex> channels(mChannelsMutex);
    for (CLogicalImageStoreChannelIF* c : mpChannels) {
        if (c == nullptr)
            continue;
        // Record elements are brought up to date before the channel hears that the engine is open.
        if (open)
            c->updateRecordElements();
        c->updateOpenStatus(open);
    }
}

// Goes to every registered channel, whether or not it holds an engine channel, unlike
// forEachAcquired. The mutex keeps channels from being taken out by another thread during the
// walk.
void CLogicalImageStoreManager::doFieldProcessing() {
    CImageStoreTimed timed(eImageStoreTimer::kChannelPairs);
    std::lock_guard<std::recursive_mutex> channels(mChannelsMutex);
    for (CLogicalImageStoreChannelIF* c : mpChannels)
        if (c)
            c->doFieldRateCalc();
}

// ---- Panels -----------------------------------------------------------------------

bool CLogicalImageStoreManager::isEventEnjoyable(EIDType eid) {
    return eid == kEIDSetThumbnail || eid == kEIDSetTrim || eid == kEIDMoveImages ||
           eid == kEIDExchangeImages;
}

void CLogicalImageStoreManager::enjoyEvent(CpiEventData& event) {
    const unsigned long size = event.getExtraDataSize();
    const unsigned char* data = event.getVal(nullptr);
    CImageStoreManager* m = engine();
    const SuiteIDType suite = getFeatureSuiteID();
    switch (event.getEid()) {
        case kEIDSetThumbnail:
            // Two big-endian words, image ID and start, need 8 bytes. The size is tested first so
            // that be32 stays inside the data, and a third word is ignored.
            if (size > 7 && data && m && hasImage(be32(data)))
                m->setThumbnail(suite, be32(data), be32(data + 4));
            break;
        case kEIDSetTrim:
            // Three words, image ID, start and end, need 12 bytes. Shorter data or an image that
            // is not listed leaves the event without effect.
            if (size > 11 && data && m && hasImage(be32(data)))
                m->setTrim(suite, be32(data), be32(data + 4), be32(data + 8));
            break;
        case kEIDMoveImages:
        case kEIDExchangeImages:
            rangeEvent(event);
            break;
        default:
            CFeature::enjoyEvent(event);
            break;
    }
}

// The data is two zero-terminated texts, source and target, that must fill it exactly. "12" and
// "30" take 6 bytes: the zeros lie at 2 and 5, and 5 + 1 equals the size.
bool CLogicalImageStoreManager::rangeEvent(CpiEventData& event) {
    const unsigned long size = event.getExtraDataSize();
    const char* data = reinterpret_cast<const char*>(event.getVal(nullptr));
    if (data == nullptr || size == 0)
        return false;
    // Both texts must end inside the data: nothing is read past it.
    const char* end = data + size;
    const char* zero1 = static_cast<const char*>(std::memchr(data, 0, size));
    if (zero1 == nullptr)
        return false;
    const char* second = zero1 + 1;
    const char* zero2 =
        second < end ? static_cast<const char*>(std::memchr(second, 0, end - second)) : nullptr;
    if (zero2 == nullptr || static_cast<unsigned long>(zero2 - data + 1) != size)
        return false;
    const std::string source(data, zero1);
    const std::string target(second, zero2);
    // Moving or exchanging a range with itself changes nothing, so it counts as done.
    if (source == target)
        return true;
    EditCmd cmd(event.getEid(), source, target);
    CImageStoreManager* m = engine();
    if (m == nullptr)
        return true;
    const SuiteIDType suite = getFeatureSuiteID();
    const bool exchange = event.getEid() == kEIDExchangeImages;
    // Source and target advance in pairs and stop with the shorter range: 1 to 5 onto 11 to 13
    // handles three pairs and leaves 4 and 5 alone.
    for (unsigned long k = cmd.srcID(), l = cmd.targetID();
         k <= cmd.srcIDLast() && l <= cmd.targetIDLast(); ++k, ++l) {
        const bool haveK = hasImage(k);
        const bool haveL = hasImage(l);
        if (!exchange) {
            // A move onto a stored image would overwrite it: refused.
            if (haveK && haveL) {
                reportLine(kReportWarning,
                           "Warning: Image Store Suite %d move of image %lu refused, image %lu "
                           "exists.\n",
                           static_cast<int>(suite) + 1, k, l);
                continue;
            }
            // Numbers in the source range without an image are passed over without a message.
            if (haveK)
                m->moveImage(suite, k, l);
        } else if (haveK && haveL) {
            // An exchange goes by way of a free temporary ID, so that neither image is moved onto
            // the other: 5 and 8 go 5 to 9999, 8 to 5, 9999 to 8. With no temporary ID free, the
            // pair is left as it is.
            const unsigned long t = newProposedImageId();
            if (t == 0)
                continue;
            m->moveImage(suite, k, t);
            m->moveImage(suite, l, k);
            m->moveImage(suite, t, l);
        } else if (haveK) {
            // With nothing under the target number, an exchange is a plain move.
            m->moveImage(suite, k, l);
        }
    }
    return true;
}

// Handles one change for each request. A new description goes to the engine, and a new freeze mode
// is applied to the list here; requests for other lists go to the base class.
bool CLogicalImageStoreManager::setListModify(CParamListBase* list, CpiSetList& msg) {
    if (list != &mImageList)
        return CFeature::setListModify(list, msg);
    CImageMetadataItem* entry = getItem(msg.getItemID());
    auto* request = static_cast<CImageMetadataItem*>(msg.getItemHandle());
    if (entry == nullptr || request == nullptr) {
        reportLine(kReportInformation,
                   "Could not modify image ID (%lu) in cache list because it did not exist.\n",
                   msg.getItemID());
        return true;
    }
    // A differing comment ends the request here, so a freeze mode sent along with it is not
    // applied. The entry keeps its old comment until updateImage brings the new one.
    if (request->getComment() != entry->getComment()) {
        if (CImageStoreManager* m = engine())
            m->changeImageDescription(getFeatureSuiteID(), entry->getImageID(),
                                      request->getComment());
        return true;
    }
    // Neither comment nor freeze mode differs: other fields of the request are not looked at, and
    // false is returned.
    if (request->getFreezeMode() == entry->getFreezeMode())
        return false;
    const bool applied = mImageList.modify(msg.getItemID(), request);
    if (request->getImageID() != 0) {
        const unsigned long id = request->getImageID();
        // Channels learn of the new mode after the list has it, so one that looks the image up
        // finds the new value.
        forEachAcquired([&](CLogicalImageStoreChannelIF& c) { c.updateFreezeMode(id); });
    }
    return applied;
}

// Turns the removal into a delete request to the engine. True means the request was accepted here;
// the entry is still listed until removeImage is called.
bool CLogicalImageStoreManager::setListRemove(CParamListBase* list, CpiSetList& msg) {
    if (list != &mImageList)
        return CFeature::setListRemove(list, msg);
    CImageMetadataItem* entry = getItem(msg.getItemID());
    if (entry == nullptr) {
        reportLine(kReportInformation,
                   "Could not remove image ID (%lu) from cache list because it did not exist.\n",
                   msg.getItemID());
        return false;
    }
    if (CImageStoreManager* m = engine())
        m->deleteImage(getFeatureSuiteID(), entry->getImageID());
    return true;
}

eIOCReturnType CLogicalImageStoreManager::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeOpActionCustom: {
            if (msg.getOpAction() == kActionSetAllocation) {
                unsigned long value = 0;
                msg.getParamVal1(value);
                // Kept even while the engine is closed, since updateIseOpenState sends the stored
                // value later.
                mRequestedAllocation = value;
                CImageStoreManager* m = engine();
                if (m && m->isIseOpen())
                    m->setCacheAllocation(getFeatureSuiteID(), value);
                return kIOCSuccess;
            }
            reportLine(kReportError,
                       "ERROR: %s::processMsg() called with kIOCOpTypeOpActionCustom optype, "
                       "opAction: %d from: 0x%lx to: 0x%lx ?=  this 0x%lx\n",
                       getClassName().c_str(), static_cast<int>(msg.getOpAction()),
                       static_cast<unsigned long>(msg.getSenderDID().getID()),
                       static_cast<unsigned long>(msg.getTargetDID().getID()),
                       static_cast<unsigned long>(getDevice().getID()));
            return kIOCProcessMsgOpNotSupported;
        }
        case kIOCOpTypeIOCReadySet:
            init();
            return kIOCSuccess;
        default:
            return processCommonMsgs(msg);
    }
}

// ---- Console -----------------------------------------------------------------------

namespace {
std::string ask(CMenuCallbacks& io, const char* prompt, unsigned short size) {
    return console::reply(&io, prompt, size);
}
// Builds what be32 reads: 1234 becomes 00 00 04 D2. Bits above the low 32 are left out.
void putBE32(std::string& data, unsigned long v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        data.push_back(static_cast<char>((v >> shift) & 0xFF));
}
}  // namespace

std::string CLogicalImageStoreManager::listCache() {
    std::string out =
        " Item   ImageID  Length   Format   Thumbnail    Comment\n"
        "______  _______  ______  ________  _________  ______________\n";
    CParamListLock hold(mImageList);
    for (CListItem* i = mImageList.getFirst(); i; i = mImageList.getNext(i)) {
        auto* item = static_cast<CImageMetadataItem*>(i);
        CImageStoreManager* m = engine();
        const bool progressive = m && m->isProgressive();
        // Thumbnail marks are counts, shown as timecode at the engine's frame rate, or at 30 when
        // there is no engine manager to ask.
        CTimeCode thumb(static_cast<long>(item->getMarkThumb()),
                        static_cast<TCFrameRate>(m ? m->getVideoFrameRate() : 30),
                        static_cast<TCType>(0), progressive);
        char tc[CTimeCode::kTextSize] = {};
        thumb.GetTimeCode(tc, false, "");
        // snprintf limits a line to 255 characters, so a long comment is cut and cannot overrun
        // the buffer.
        char line[256];
        std::snprintf(line, sizeof line, "%06lu   %s     %4d   %s  %s   %s\n", item->getItemID(),
                      item->getImageIDString().c_str(), static_cast<int>(item->getClipLength()),
                      item->getImageVideoStdString().c_str(), tc, item->getComment().c_str());
        out += line;
    }
    return out;
}

std::string CLogicalImageStoreManager::listJobs() {
    auto line = [](const CEssenceJob& job) {
        char text[256];
        std::snprintf(text, sizeof text, "%06lu   %04d  %8s  %17s  %s\n", job.getItemID(),
                      job.getImageID(), job.getActivityString(), job.getStateString(),
                      job.getUser().c_str());
        return std::string(text);
    };
    static const char kHeader[] =
        " Item   ImageID  Activity        State          User\n"
        "______  _______  ________  _______________  ______________\n";
    std::string out;
    CSSDPMManager* jobs = jobManager();
    // A job in work shows up twice, here and in the list below, because its entry stays listed
    // while the job manager has it.
    if (jobs && jobs->isJobPending())
        out += std::string("Pending Job:\n") + kHeader + line(jobs->getJob()) + "\n";
    CParamListLock hold(mJobList);
    if (mJobList.nothingInList())
        return out + "Jobs list is empty.\n";
    out += std::string("Jobs List:\n") + kHeader;
    for (CListItem* i = mJobList.getFirst(); i; i = mJobList.getNext(i))
        out += line(*static_cast<CEssenceJob*>(i));
    return out;
}

// Console menu that repeats until x is entered. Thumbnail and trim go out as events through
// enjoyEvent, so they meet the same size and image checks as events from a panel.
bool CLogicalImageStoreManager::featureTests(CMenuCallbacks* io) {
    if (io == nullptr)
        return true;
    const std::string suite = std::to_string(static_cast<int>(getFeatureSuiteID()) + 1);
    for (;;) {
        io->writeString(("\nLogical Suite " + suite + " Manager:\n").c_str());
        io->writeString(
            " [1] Set Thumbnail  [2] Set Trim       [C] List Cache     [J] List Jobs\n");
        io->writeString(" [x] Exit\n");
        const std::string pick = ask(*io, ("\nSuite " + suite + " Manager:\n").c_str(), 4);
        if (pick == "x" || pick == "X")
            return true;
        if (pick == "c" || pick == "C") {
            io->writeString(listCache().c_str());
            continue;
        }
        if (pick == "j" || pick == "J") {
            io->writeString(listJobs().c_str());
            continue;
        }
        const int choice = std::atoi(pick.c_str());
        // atoi answers 0 for text that is no number, so such input ends up here too.
        if (choice != 1 && choice != 2) {
            io->writeString("\nInvalid Selection\n");
            continue;
        }
        const unsigned long image =
            std::strtoul(ask(*io, "Enter Image ID: ", 8).c_str(), nullptr, 10);
        const unsigned long start = std::strtoul(
            ask(*io,
                choice == 1 ? "Enter Thumbnail Start Timecode: " : "Enter Trim Start Timecode: ",
                16)
                .c_str(),
            nullptr, 10);
        const unsigned long end = std::strtoul(
            ask(*io,
                choice == 1 ? "Enter Thumbnail End Timecode: " : "Enter Trim End Timecode: ", 16)
                .c_str(),
            nullptr, 10);
        // 0 is also what strtoul returns for an empty or non-numeric answer, so that leads back to
        // the menu with nothing sent.
        if (image == 0)
            continue;
        std::string data;
        putBE32(data, image);
        putBE32(data, start);
        // A trim needs its third word even when it is 0, as enjoyEvent wants 12 bytes; a thumbnail
        // is complete with 8.
        if (choice == 2 || end != 0)
            putBE32(data, end);
        CpiEventData event(choice == 1 ? kEIDSetThumbnail : kEIDSetTrim, managerDID().getID());
        event.setExtraData(reinterpret_cast<const unsigned char*>(data.data()), data.size());
        enjoyEvent(event);
    }
}
