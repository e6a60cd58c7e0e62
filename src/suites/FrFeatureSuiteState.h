// The suite state feature: a suite's notice board towards its panels. It
// holds the disk status of every kind of file operation, the timed status
// and disk status texts of each control point, the queue of suite-wide status
// messages shown one per issue cycle, the status of the last suite-assign
// event and the hold-inputs switch. Panels reach it through the suite's
// "SuiteState" chain link; features write to it by frame messages
// (CSuiteStatusIOCServices), the resource manager by direct calls.
#pragma once

#include <atomic>
#include <string>

#include "api/cpi/CPIDParamTypes.h"
#include "api/cpi/ParamTypes.h"
#include "core/CplMailboxIF.h"
#include "core/FeatureBase.h"
#include "fileops/SuiteStatusIOCServices.h"
#include "fileops/xml/Enums_fwd.h"
#include "runtime/SynchronizationObject.h"
#include "suites/Enums_fwd.h"
#include "suites/StatusMsgQueue.h"

class CCPIDMgrIF;
class CFrFeaturePreviewBus;
// The outcome of a suite's last acquisition event, as its panels see it.
enum eSuiteAssignEventStatus : int {
    kSuiteAssignStatusNone = 0,
    kSuiteAssignResourceDone = 2,
    kSuiteAssignResourceFailed = 3,
    kSuiteReleaseResourceDone = 5,
    kSuiteReleaseResourceFailed = 6,
    kSuiteAcquireAllDone = 8,
    kSuiteAcquireAllFailed = 9,
    kSuiteReleaseAllDone = 14,
    kSuiteReleaseAllFailed = 15,
    kSuiteAssignStatusLast = kSuiteReleaseAllFailed,
};

class CFrFeatureSuiteState : public CFeatureBase,
                             public CSuiteStatusIOCServices,
                             public CCplMailboxIF {
public:
    static constexpr size_t kMaxQueuedMessages = 100;
    // A display time that never runs out.
    static constexpr long long kNoTimeoutUs = 0x7FFFFFFFFFFFFFFFll;

    CFrFeatureSuiteState(CDeviceID did, SuiteIDType suite, CCPIDMgrIF& cpidMgr);
    ~CFrFeatureSuiteState() override;

    // Adds the suite's preview bus (not part of this frame yet: none).
    void completeInstantiation();

    // ---- Panel side
    using CSysCPLIF::getAppEventObject;
    using CSysCPLIF::getList;
    using CSysCPLIF::getParamValue;
    using CSysCPLIF::sendEvent;
    using CSysCPLIF::setList;
    CParam* getAppParamObject(unsigned short pid, unsigned long did, short cpid) override;
    CParam* getAppParamObject(unsigned short pid, unsigned long did, short cpid,
                              CtrlSurfaceIndex surface, CDebugLogCPL* log) override;
    int getParamValue(CPISetData& data) override;
    int setParamValue(CPISetData& data) override;
    int setParamValue(CPISetData& data, bool internal, CtrlSurfaceIndex surface,
                      CDebugLogCPL* log) override;
    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setDetent(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    short setToggle(CPISetData& msg) override;

    // ---- Internal messages
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    int deliverMail(CFrameMsg& msg, CtrlSurfaceIndex surface, CDebugLogCPL* log) override;
    void broadcastMail(CFrameMsg& msg, CDebugLogCPL* log) override;
    int processMail(CFrameMsg& msg) override;

    // ---- Texts. seconds > 0: the text returns to empty once that time has
    // passed; 0 or less, or a time too long to count, keeps it until it is
    // replaced.
    using CSuiteStatusIOCServices::setDiskStatusMessage;
    using CSuiteStatusIOCServices::setStatusMessage;
    // Queued; shown by checkStatusMessageQueue.
    void setStatusMessage(const std::string& text, long long seconds);
    void setStatusMessage(short cpid, const std::string& text, long long seconds);
    void setDiskStatusMessage(const std::string& text, long long seconds);
    void setDiskStatusMessage(short cpid, const std::string& text, long long seconds);
    // The oldest queued message onto every control point's status line; the
    // issue-manager task calls it once per cycle.
    void checkStatusMessageQueue();
    // Any suite's status message waiting for its issue pass.
    static bool anyStatusMessageQueued() { return sQueuedAnywhere.load() != 0; }
    size_t getQueuedMessageCount() { return mStatusMsgQueue.size(); }
    // The status texts as control point cpid sees them ("" when it has none).
    std::string getStatusMessage(short cpid) const;
    std::string getDiskStatusMessage(short cpid) const;

    // ---- Statuses
    void setSuiteAssignEventStatus(eSuiteAssignEventStatus status);
    short getSuiteAssignEventStatus() const { return mSuiteAssignStatus.getVal(); }
    // True when the change count differs from count; count catches up.
    bool assignHasChanged(unsigned short& count);
    CFrFeaturePreviewBus* getPreviewBus() const { return mpPreviewBus; }
    bool isHoldInputsActive() const { return static_cast<bool>(mHoldInputs); }
    static const char* getDiskStatusString(eDiskStatus status);

    void setSystemConfigDiskStatus(eDiskStatus s) { mSystemConfigDiskStatus = short(s); }
    void setUserConfigDiskStatus(eDiskStatus s) { mUserConfigDiskStatus = short(s); }
    void setPanelConfigDiskStatus(eDiskStatus s) { mPanelConfigDiskStatus = short(s); }
    void setUserTransitionsDiskStatus(eDiskStatus s) { mUserTransitionsDiskStatus = short(s); }
    void setUserRemoteAuxDiskStatus(eDiskStatus s) { mUserRemoteAuxDiskStatus = short(s); }
    void setSuiteConfigDiskStatus(eDiskStatus s) { mSuiteConfigDiskStatus = short(s); }
    void setEMemDiskStatus(eDiskStatus s) { mEMemDiskStatus = short(s); }
    void setEdpmDiskStatus(eDiskStatus s) { mEdpmDiskStatus = short(s); }
    void setRMemDiskStatus(eDiskStatus s) { mRMemDiskStatus = short(s); }
    void setCMemDiskStatus(eDiskStatus s) { mCMemDiskStatus = short(s); }
    void setMacroDiskStatus(eDiskStatus s) { mMacroDiskStatus = short(s); }
    void setSourceMemDiskStatus(eDiskStatus s) { mSourceMemDiskStatus = short(s); }
    void setSourceRulesDiskStatus(eDiskStatus s) { mSourceRulesDiskStatus = short(s); }
    void setSourceTableDiskStatus(eDiskStatus s) { mSourceTableDiskStatus = short(s); }
    void setExtDevEventListDiskStatus(eDiskStatus s) { mEventListDiskStatus = short(s); }
    void setSuiteAccessDiskStatus(eDiskStatus) {}

    // The disk-status parameter of a PID (null for any other PID).
    CParamCountedState* getDiskStatusParam(unsigned short pid);

    bool featureTests(CMenuCallbacks* menu) override;

private:
    void setAllDiskStatus(short status);
    void abortFileOperations(eFileTypes type, short cpid);
    CParam* lookup(unsigned short pid, short cpid);

    CCPIDParamStringSenile mDiskStatusMessage;
    CCPIDParamStringSenile mStatusMessage;
    CParamCountedState mSystemConfigDiskStatus;
    CParamCountedState mUserConfigDiskStatus;
    CParamCountedState mPanelConfigDiskStatus;
    CParamCountedState mUserTransitionsDiskStatus;
    CParamCountedState mUserRemoteAuxDiskStatus;
    CParamCountedState mSuiteConfigDiskStatus;
    CParamCountedState mEMemDiskStatus;
    CParamCountedState mEdpmDiskStatus;
    CParamCountedState mRMemDiskStatus;
    CParamCountedState mCMemDiskStatus;
    CParamCountedState mMacroDiskStatus;
    CParamCountedState mSourceMemDiskStatus;
    CParamCountedState mSourceRulesDiskStatus;
    CParamCountedState mSourceTableDiskStatus;
    CParamCountedState mEventListDiskStatus;
    CParamCountedState mSuiteAssignStatus;
    CParamBool mHoldInputs;
    CStatusMsgQueue mStatusMsgQueue;
    // The queue's length, kept under mpMutex by the one push and the one pop:
    // an empty queue is seen without the locks.
    std::atomic<size_t> mQueuedCount{0};
    // The sum of every suite's queue length; the one writer of both.
    void setQueuedCount(size_t n);
    static std::atomic<long> sQueuedAnywhere;
    unsigned long mDiscardedMessages;
    CSyncMutex* mpMutex;
    CFrFeaturePreviewBus* mpPreviewBus;
};
