// A suite's logical image store: the image cache list and the clip names
// its channels show, the cache figures, the job list panels fill, and the
// panel events that edit the cache (thumbnail, trim, range move and
// exchange). The engine changes the list; panels only ask for changes.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "api/cpi/ParamList.h"
#include "api/cpi/ParamTypes.h"
#include "config/LogicalImageStoreIF.h"

class ObjMap;
#include "core/FeatureBase.h"
#include "panellink/ListItemsB.h"

class CFrFeatureAuxVVKBus;
class CImageStoreInputBus;
class CSSDPMManager;

class CLogicalImageStoreManager : public CFeature, public CLogicalImageStoreManagerIF {
public:
    static constexpr unsigned short kNumChannels = 10;
    static constexpr unsigned long kMaxImageID = 9999;
    // Temporary images of fresh recordings: 9000 to 9999, from the top.
    static constexpr unsigned long kFirstTemporaryID = 9000;
    static constexpr unsigned short kCompletionPasses = 6;

    CLogicalImageStoreManager(ObjMap* map, SuiteIDType suite);
    ~CLogicalImageStoreManager() override;

    static CDeviceID managerDID();
    // The suite's image store input bus: channel type 1, aux 96, bus 3.
    static CDeviceID busDID();
    // The bus as the channels' record inputs take it.
    CImageStoreBusIF* vvkInstance() const;
    // The bus itself; null before init.
    CFrFeatureAuxVVKBus* getPtrToImageStoreBus() const;
    // Channel 1 to 10.
    void setChannelPtr(unsigned short channel, CLogicalImageStoreChannelIF* c);
    bool hasChannel(unsigned short channel);
    // A dispatched record job: channel 1 to 10 shows E-E for the record;
    // false when its output cannot be reached.
    bool startChannelRecordJob(unsigned short channel);
    void channelGone(const CLogicalImageStoreChannelIF* c) override;
    void init();
    bool isInitialized() const { return mInitialized; }

    // Cache list. The returned entries belong to the list: hold the list
    // lock (waitForList) while using them from another thread.
    CImageMetadataItem* getImage(unsigned long imageID);
    CImageMetadataItem* getItem(unsigned long itemID);
    bool hasImage(unsigned long imageID) override;
    bool hasItem(unsigned long itemID) override;
    bool copyImage(unsigned long imageID, CImageMetadataItem& out) override;
    void deleteImage(unsigned long imageID) override;
    unsigned long itemOfImage(unsigned long imageID);
    // A free temporary ID (9999 down to 9000); 0 when all are taken.
    unsigned long newProposedImageId();
    bool newImage(CImageMetadataItem* item) override;
    bool addImage(CImageMetadataItem* item);
    bool removeImage(unsigned long imageID);
    bool updateImage(const CImageMetadataItem* item) override;
    bool renameImage(unsigned long itemID, unsigned long newImageID);
    // Keep refuses to overwrite another image (false, nothing changed).
    bool keepImage(unsigned long itemID, unsigned long newImageID,
                   const std::string& description) override;
    void clearImageList();
    void setTotalCache(unsigned long total);
    void setCacheRemaining(unsigned long remaining);
    unsigned long getFramesRemaining() const override { return mRemaining; }
    std::vector<std::string> getClipList();
    CParamList& getImageList() { return mImageList; }
    CParamList& getJobList() { return mJobList; }
    bool waitForList(unsigned long ms) { return mImageList.waitForList(ms); }
    void releaseList() { mImageList.releaseList(); }

    // Jobs, on the image store manager's thread.
    void insertJob(const CEssenceJob& job);
    void doJobsUpdate();
    // How many of the next doJobsUpdate calls would change nothing but their
    // pass count while the job list does not change (255: any number), and
    // the count of such calls left out.
    unsigned quietJobPasses();
    void skipJobPasses(unsigned passes);
    // Moves with every change of the job list, from any thread.
    unsigned long jobListMark() const { return mJobList.getChangeCounter(); }
    void sendTopJob();
    void getLastJobStatus();
    // A job path the engine may take: within the suite's own root (or
    // relative), never climbing out with "..".
    static bool isJobPathAllowed(SuiteIDType suite, const std::string& path);

    void updateIseOpenState(bool open);
    void doFieldProcessing();

    // Panels.
    bool isEventEnjoyable(EIDType eid) override;
    void enjoyEvent(CpiEventData& event) override;
    bool setListModify(CParamListBase* list, CpiSetList& msg) override;
    bool setListRemove(CParamListBase* list, CpiSetList& msg) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    // The suite's console menu: thumbnail and trim events, cache and jobs.
    bool featureTests(CMenuCallbacks* io) override;
    std::string listCache();
    std::string listJobs();

    unsigned long getMaxCacheFields() const { return mMaxCacheFields.hcGetVal(); }
    unsigned long getCachedFields() const { return mCachedFields.hcGetVal(); }

private:
    void insertClipName(unsigned long imageID);
    void removeClipName(unsigned long imageID);
    template <class F>
    void forEachAcquired(F f);
    CSSDPMManager* jobManager() const;
    // The walk of one range event (1271 move, 1272 exchange); false when
    // its texts are refused.
    bool rangeEvent(CpiEventData& event);

    ObjMap* mpObjMap;
    // The record source every channel of the suite shares.
    std::unique_ptr<CFrFeatureAuxVVKBus> mpBus;
    std::unique_ptr<CImageStoreInputBus> mpBusIF;
    // Guards mpChannels against a channel going while it is walked; taken
    // before mMutex wherever both are held. Recursive: a channel called
    // from a walk may come back for an image.
    std::recursive_mutex mChannelsMutex;
    std::mutex mMutex;
    CParamList mJobList;
    CParamList mImageList;
    std::vector<unsigned long> mClipIDs;
    // The cache figures panels see, in fields; an engine figure beyond the
    // range reads as its top.
    static constexpr unsigned short kMaxCacheFieldsRange = 32000;
    static constexpr unsigned short kDefaultMaxCacheFields = 10000;
    static unsigned short cacheFields(unsigned long n);
    CParamUInt16 mMaxCacheFields;
    CParamUInt16 mCachedFields;
    CParamUInt16 mReservedFields;
    CParamUInt16 mMaxReserveFields;
    CLogicalImageStoreChannelIF* mpChannels[kNumChannels] = {};
    unsigned long mCandidate = kMaxImageID;
    unsigned long mRemaining = 0;
    unsigned long mRequestedAllocation = 0;
    bool mIseOpen = false;
    bool mInitialized = false;
    uint8_t mUpdateCounter = 0;
    uint16_t mCompletionCounter = 0;
};
