// The image store manager task: executes the status messages the protocol
// posts from the field-rate path, passes the channels' transport commands and
// the suites' image commands to the protocol, follows the engine's open state
// and keeps the engine's date and time current.
#pragma once

#include <atomic>
#include <ctime>
#include <string>
#include <vector>

#include "ids/FrameDimensions.h"
#include "ids/IdTypes.h"
#include "imagestore/ImageStoreStatusQueue.h"
#include "imagestore/SSDPMJob.h"
#include "runtime/PelagorReportFacility.h"
#include "runtime/SynchronizationObject.h"
#include "runtime/Thread.h"
#include "runtime/TimeCode.h"

class CImageStoreServices;
class CImageStoreDPM;
class CImageStoreCacheMonitor;
class CLogicalImageStoreManager;
class CImageMetadataItem;
class CEssenceJob;

// What a channel's machine hears of its image store channel.
class CImageStoreChannelSinkIF {
public:
    virtual ~CImageStoreChannelSinkIF() = default;
    virtual void notifyAvailStatusChange(unsigned short status) = 0;
    virtual void notifyTransportModeChange(unsigned short mode) = 0;
    virtual void notifyLoadedClipNameChange(const char* name) = 0;
    virtual void notifyLoopStatusChange(bool on) = 0;
    virtual void notifyBounceStatusChange(bool on) = 0;
    virtual void notifyTimeCodeChange(CTimeCode tc) = 0;
    virtual unsigned short getInputID() const = 0;
    virtual SuiteIDType getSuiteID() const = 0;
};

// What the manager shows the operators and the system state: status lines,
// the board's panel values and its monitoring entry.
class CImageStoreFrameIF {
public:
    virtual ~CImageStoreFrameIF() = default;
    // Suite 2: both suites.
    virtual void setStatusMessage(int suite, const std::string& text, short seconds) = 0;
    virtual void setSystemValue(unsigned pid, unsigned long value) = 0;
    virtual void setSystemText(unsigned pid, const std::string& text) = 0;
    // Operation action 1 removes, 11 adds the board's monitoring entry.
    virtual void sendMonitoringAction(int action) = 0;
    virtual std::string getSystemName() const = 0;
    virtual std::string getLocation() const = 0;
    virtual bool isSecondProductModel() const = 0;
};

class CImageStoreManager : public CTask {
public:
    static constexpr unsigned short kNumChannels = 10;
    // Panel values of the system state the manager sets.
    static constexpr unsigned kPidNodeIPAddress = 4510;
    static constexpr unsigned kPidGatewayIPAddr = 8304;
    static constexpr unsigned kPidClientSubnetMask = 8302;
    static constexpr unsigned kPidDateStamp = 4945;
    static constexpr unsigned kPidVersionNumber = 4943;
    static constexpr unsigned kPidMemBlocksInstalled = 6009;
    static constexpr unsigned kPidEffectivePanelClientType = 8200;

    explicit CImageStoreManager(CImageStoreFrameIF* frame = nullptr);
    ~CImageStoreManager() override;

    void run() override;
    void localStop() override;

    void doFieldProcessing(bool unused);
    void signal() { mStatusEvent.setEvent(); }
    // The task body's step: waits up to ms for the status event and, when it
    // came and no stop was asked, runs one pass; true when a pass ran.
    bool serveWake(int32_t ms);
    void setCacheSize(unsigned short size) { mCacheSize = size; }
    unsigned short getCacheSize() const { return mCacheSize; }

    void openIse();
    void closeIse();
    bool isIseOpen() const { return mOpen.load(); }

    void reportCommonStatus(eImageStoreCommonStatusMsgID id, unsigned long value);
    void reportSuiteStatus(SuiteIDType suite, eImageStoreSuiteStatusMsgID id,
                           const std::string& text);
    void reportSuiteStatus(SuiteIDType suite, eImageStoreSuiteStatusMsgID id, unsigned long value,
                           float f);
    void reportSuiteStatus(SuiteIDType suite, eImageStoreSuiteStatusMsgID id, float f);
    void reportSuiteStatus(SuiteIDType suite, eImageStoreSuiteStatusMsgID id, unsigned long value,
                           const CImageMetadataItem& item);
    void reportChannelStatus(unsigned short index, eImageStoreChannelStatusMsgID id,
                             unsigned long value);
    void reportChannelStatus(unsigned short index, eImageStoreChannelStatusMsgID id,
                             unsigned long value, float f);

    // Suites' logical managers and their jobs (suite 0 or 1).
    void registerLogicalManager(SuiteIDType suite, CLogicalImageStoreManager* manager);
    CLogicalImageStoreManager* getLogicalManager(SuiteIDType suite) const;
    CSSDPMManager* getJobManagerIF(SuiteIDType suite);
    bool jobIsPending(SuiteIDType suite);
    void executeSuiteJobs();
    // A suite's record-job slot of a channel (index 0 to 9): filled when
    // the suite selects the job, emptied when it is dispatched. Each suite
    // has its own, so both may hold a job for the same channel.
    void setChannelRecordJob(SuiteIDType suite, unsigned short index, const CEssenceJob& job);
    bool jobIsActive(SuiteIDType suite, unsigned short index) const;
    // The detected standard and rate a selected job is made for.
    void stampJob(CEssenceJob& job) const;
    bool isProgressive() const;
    unsigned short getVideoFrameRate() const;
    const std::string& getCurrentEnginePath(SuiteIDType suite) const;
    bool isJobSent(SuiteIDType suite) const;
    // Console jobs, through the queues: a load or copy job of the suite, a
    // record job of channel 0 to 9.
    void sendLoadImageJob(SuiteIDType suite, unsigned long image, const std::string& path);
    void sendCopyImageJob(SuiteIDType suite, unsigned long image, unsigned long source);
    void sendRecordImageJob(unsigned short channel, unsigned long image, unsigned long duration);
    int sendChannelNop(unsigned short index);
    CImageStoreCacheMonitor* getCacheMonitor() const { return mpCacheMonitor; }
    void startCacheMonitor();
    void stopCacheMonitor();

    void registerChannel(CImageStoreChannelSinkIF* sink, unsigned short channel);
    CImageStoreStatusQueue* getImageStoreSuiteQ(SuiteIDType suite);
    CImageStoreStatusQueue* getImageStoreChannelQ(unsigned short index);
    CImageStoreStatusQueue* getImageStoreCommonQ() { return &mCommonQueue; }
    CImageStoreChannelSinkIF* getChannelStatusIf(unsigned short index) const;
    unsigned short getRecordElements(unsigned short channel) const;
    unsigned long getCurrentTimeCode(unsigned short channel) const;
    unsigned short getInput(unsigned short channel) const;
    SuiteIDType getSuite(unsigned short channel) const;
    void refreshStatus(SuiteIDType suite, unsigned short channel);
    void setCacheAllocation(SuiteIDType suite, unsigned long value);
    unsigned long getCacheAllocation(unsigned suite) const {
        return suite < 2 ? mCacheAllocation[suite] : 0;
    }

    // Channel transport commands, channel 1 to 10: -1 when refused.
    int nopTest(unsigned short ch);
    int ejectClip(unsigned short ch);
    int stopClip(unsigned short ch);
    int showEE(unsigned short ch);
    int playClip(unsigned short ch, unsigned long image);
    int playClip(unsigned short ch, unsigned long image, float speed);
    int jogForward(unsigned short ch, unsigned short freeze);
    int jogReverse(unsigned short ch, unsigned short freeze);
    int recordImage(unsigned short ch, unsigned long image, unsigned long duration);
    void setRecordElements(unsigned short ch, unsigned long elements);
    // Positions in fields, 0 to 65535 (0xFFFFFFFF: the end); -1 refused.
    static constexpr unsigned long kMaxPosition = 0xFFFF;
    int setGoToTime(unsigned short ch, unsigned long time, unsigned long image,
                    unsigned short freeze);
    void setStill(unsigned short ch, unsigned long image, unsigned short freeze);
    bool setFreezeMode(unsigned short ch, unsigned short mode);
    void setLoop(unsigned short ch, bool on);
    void setBounce(unsigned short ch, bool on);
    int setMarkIn(unsigned short ch, unsigned long time);
    int setMarkOut(unsigned short ch, unsigned long time);
    void setInput(unsigned short ch, unsigned long input);

    // Suite image commands.
    int moveImage(SuiteIDType suite, unsigned long from, unsigned long to);
    int setThumbnail(SuiteIDType suite, unsigned long image, unsigned long position);
    int setTrim(SuiteIDType suite, unsigned long image, unsigned long start, unsigned long end);
    int deleteImage(SuiteIDType suite, unsigned long image);
    int changeImageDescription(SuiteIDType suite, unsigned long image, const std::string& text);

    // One pass of the task body after a wake-up.
    void runPass();
    void purgeMessageQueues();
    void checkStatus();
    void checkTime();
    void setCurrentTimeUpdate();
    void checkChannelsForTimeCodeStatus();
    bool getLoop(unsigned short ch) const { return valid(ch) && mLoop[ch - 1]; }
    bool getBounce(unsigned short ch) const { return valid(ch) && mBounce[ch - 1]; }

private:
    static bool valid(unsigned short ch) { return ch >= 1 && ch <= kNumChannels; }
    // True when a transport command may go to the engine.
    bool accepts(unsigned short ch) const;
    static bool fitsPosition(unsigned long fields);
    void executeCommonStatusMgs(const CImageStoreStatusQDescriptor& d);
    void executeSuiteStatusMgs(SuiteIDType suite, const CImageStoreStatusQDescriptor& d);
    void executeChannelStatusMgs(unsigned short index, const CImageStoreStatusQDescriptor& d);
    void drain(CImageStoreStatusQueue& q, int family, unsigned short index);
    void tellAvailability(unsigned short status);
    // Quiet passes: after a pass of its task the manager counts how many of
    // the next passes would find nothing to do (no queued message, no job,
    // no clock or time-code check due); the field step then leaves the task
    // asleep for those, while nothing was queued and no job list moved, and
    // the task counts them in before its next pass.
    void servePass();
    unsigned quietPasses();
    void grantQuietPasses();
    void takeQuietPasses();
    bool takeQuietPass();
    bool timeChanged(const std::tm& now, const std::tm& previous) const;

    struct CSuiteData {
        std::string path;
        bool jobSent = false;
        std::atomic<bool> statusSeen{false};
        CSSDPMManager jobs;
        void clear() {
            jobSent = false;
            statusSeen = false;
            path.clear();
            jobs.clear();
        }
    };
    void dispatchJob(SuiteIDType suite);
    // The suite's channel shows its input for the record; nothing in the
    // engine answers, so the job ends here.
    void executeChannelRecordJob(SuiteIDType suite, unsigned short index);
    void failJob(SuiteIDType suite, const char* fmt, unsigned long image, const char* shown);

    CImageStoreFrameIF* mpFrame;
    CSuiteData mSuites[2];
    CEssenceJob mRecordJobs[kNumSuites][kNumChannels];
    std::atomic<CLogicalImageStoreManager*> mpLogical[2] = {nullptr, nullptr};
    CImageStoreCacheMonitor* mpCacheMonitor = nullptr;
    std::atomic<bool> mOpen{false};
    uint16_t mPassCounter = 0;
    // Fields since the last timing report (the field pass only).
    static constexpr unsigned kTimingReportFields = 1200;
    unsigned mTimingFields = 0;
    CSyncEvent mStatusEvent;
    // Moved by every push into the manager's queues.
    std::atomic<uint32_t> mPushMark{0};
    // The grant: a sequence number (bits 40 up), the quiet passes left
    // (bits 32-39) and the passes left out (bits 0-31), in one word so that
    // the field's take and the task's grant never cross.
    std::atomic<uint64_t> mQuiet{0};
    // What the grant was made on.
    std::atomic<uint32_t> mQuietPushMark{0};
    std::atomic<CLogicalImageStoreManager*> mQuietLogical[2] = {nullptr, nullptr};
    std::atomic<unsigned long> mQuietListMark[2] = {0, 0};
    CImageStoreServices* mpServices;
    CImageStoreDPM* mpDPM;
    CImageStoreChannelSinkIF* mpSinks[kNumChannels] = {};
    CImageStoreStatusQueue mSuiteQueue[2];
    CImageStoreStatusQueue mChannelQueue[kNumChannels];
    CImageStoreStatusQueue mCommonQueue;
    unsigned short mRecordElements[kNumChannels] = {};
    unsigned long mCacheAllocation[2] = {0, 0};
    unsigned short mCacheSize = 0;
    unsigned long mTimeCode[kNumChannels] = {};
    bool mLoop[kNumChannels] = {};
    bool mBounce[kNumChannels] = {};
    std::tm mLastUpdate{};
    std::tm mLastCheck{};
    CPelagorReportFacility mReport;
};
