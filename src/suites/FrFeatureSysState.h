// The system state feature: the frame-wide state panels read through the
// "SysState" link: video standard, model, software versions, the connected
// control points, DPM pool counts, E-MEM memory, alarms, diagnostics and the
// per-control-point engineering (EIC) login state.
//  CVersionInformation  the software version of one processor type
//  CLoginID             the login record of one control point
//  CFrFeatureSysState   the feature
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "api/cpi/CPIDParamTypes.h"
#include "api/cpi/ParamList.h"
#include "api/cpi/ParamTypes.h"
#include "config/ConfigNotice.h"
#include "ids/AccessMapID.h"
#include "core/FeatureBase.h"
#include "core/ResourceContainer.h"
#include "ids/FrameDimensions.h"
#include "ids/IdTypes.h"
#include "panellink/ListItemEnums.h"
#include "runtime/FieldTimer.h"
#include "runtime/SynchronizationObject.h"
#include "suites/MemoryCheckIF.h"

#include "frame/api/vorquillaBoards/VorquillaChassis.h"

struct FrameBoardStatus_tag;
struct FrameEnvStatus_tag;
struct FrameAlarmStatus_tag;
struct VidSyncStatus_tag;
class CListItemPhysicalResource;
class CMenuCallbacks;
class CListItemControlPointData;

class CVersionInformation : public CFeature {
public:
    CVersionInformation(CDeviceID did, const std::string& date, const std::string& time,
                        const std::string& version);
    ~CVersionInformation() override;

    CParamString& getVersionDate() { return mDateStamp; }
    CParamString& getVersionTime() { return mTimeStamp; }
    CParamString& getVersionNumber() { return mVersionNumber; }
    void setVersionDate(const std::string& text) { mDateStamp = text; }
    void setVersionTime(const std::string& text) { mTimeStamp = text; }
    void setVersionNumber(const std::string& text) { mVersionNumber = text; }
    void setStillStoreVersion(const std::string& version, const std::string& date,
                              const std::string& time);

    eIOCReturnType processMsg(CFrameMsg& msg) override;

private:
    CParamString mDateStamp;
    CParamString mTimeStamp;
    CParamString mVersionNumber;
};

class CLoginID {
public:
    // Takes the stored engineering password into the shared parameter.
    CLoginID();

    CFieldTimer& getLoginTimer() { return mLoginTimer; }
    unsigned long getIPNumber() const { return mIPNumber.load(); }
    void setIPNumber(unsigned long ip) { mIPNumber.store(static_cast<uint32_t>(ip)); }

    // The one login password of the frame (PID EICPassword); never reachable
    // from panels.
    static CParamString& getEICLoginPassword();

private:
    CFieldTimer mLoginTimer;
    std::atomic<uint32_t> mIPNumber;
};

class CFrFeatureSysState : public CFeatureBase, public CResourceContainer {
public:
    static constexpr int kNumCpuTypes = 7;
    static constexpr short kNumLoginRecords = 100;
    static constexpr int kStillStoreCpuType = 5;
    static constexpr unsigned short kStillStoreCPType = 5;
    static constexpr unsigned short kRemAuxCPType = 6;
    static constexpr short kStillStoreCPID = 1;
    static constexpr unsigned short kNumPhysResourceLists = 5;

    // cpidMgr keeps the per-control-point values (the resource manager);
    // without one the state keeps its own.
    explicit CFrFeatureSysState(CDeviceID did, CCPIDMgrIF* cpidMgr = nullptr);
    ~CFrFeatureSysState() override;

    // ---- Panel access (the "SysState" link)
    // Null for the password, and for anything this feature does not hold.
    CParam* getTargetObjPtr(unsigned short pid, unsigned long did, short cpid);
    CParamListBase* getTargetListObjPtr(eListIDType lid, unsigned short listNumber,
                                        unsigned long did);

    using CResourceContainer::getAppParamObject;
    using CResourceContainer::getList;
    using CSysCPLIF::getAppEventObject;
    using CSysCPLIF::sendEvent;
    using CSysCPLIF::setList;
    int setParamValue(CPISetData& data) override;
    int setParamValue(CPISetData& data, bool internal, CtrlSurfaceIndex surface,
                      CDebugLogCPL* log) override;
    int getParamValue(CPISetData& data) override;
    CParam* getAppParamObject(unsigned short pid, unsigned long did, short cpid) override;
    CParamListBase* getList(eListIDType lid, unsigned short listNumber, CCPLDeviceID did,
                            short cpid) override;
    int setList(CpiSetList& list, bool internal, CtrlSurfaceIndex surface,
                CDebugLogCPL* log) override;
    CAppObj* getAppEventObject(unsigned long did, short cpid, bool internal,
                               CtrlSurfaceIndex surface) override;
    int sendEvent(CpiEventData& event, bool internal, CtrlSurfaceIndex surface,
                  CDebugLogCPL* log) override;
    void enjoyEvent(CpiEventData& event) override;
    int deliverMail(CFrameMsg& msg, CtrlSurfaceIndex surface, CDebugLogCPL* log) override;
    void broadcastMail(CFrameMsg& msg, CDebugLogCPL* log) override;
    int processMail(CFrameMsg& msg) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;

    // ---- DPM pool counters (suite 0 or 1)
    void setAcquiredTE(SuiteIDType suite, unsigned short n);
    void setUsedTE(SuiteIDType suite, unsigned short n);
    void setUsedEDPM(SuiteIDType suite, unsigned short n);
    void setAcquiredIDPM(SuiteIDType suite, unsigned short n);
    void setAcquiredEDPM(SuiteIDType suite, unsigned short n);
    void setFreeTE(unsigned short n);
    unsigned short getAcquiredTECount(SuiteIDType suite) const;
    unsigned short getAcquiredIDPMCount(SuiteIDType suite) const;
    unsigned short getAcquiredEDPMCount(SuiteIDType suite) const;
    bool isEDPMAcquired(SuiteIDType suite) const;
    void updateEDPMCount(unsigned long n);

    // ---- Model and versions
    void setSystemModel(short model);
    short getSystemModel() const;
    std::string getSystemModelName() const;
    void setModelName(const std::string& name);
    // The model's tag for the network agent, told whenever the model name
    // is worked out again.
    CConfigNotice<const std::string&>& modelTagNotice() { return mModelTagNotice; }
    CVersionInformation* getVersionInfo(eCpuType type) const;
    void setStillStoreVersion(const std::string& version, const std::string& date,
                              const std::string& time);
    void setVersionInformation(eCpuType type, PIDType pid, const std::string& text);
    void setInstalledCacheSize(unsigned long blocks);

    // ---- Physical resources, board and frame status. The per-list
    // operations refuse an index outside their list (false, or "" and
    // kBoardIsUnknown).
    static constexpr int kNumMESlots = kNumPhysicalMEs;
    static constexpr int kControllerMESlot = 4;
    static constexpr int kNumBoardSlots = ::kNumBoardSlots;
    bool setPhysicalResourceDevice(ePhysicalMEId id, unsigned long device);
    bool setPhysicalResourceDevice(ePrimaryInputBoard id, unsigned long device);
    bool setPhysicalResourceDevice(ePrimaryOutputBoard id, unsigned long device);
    bool setPhysicalResourceDevice(eModularIOBoard id, unsigned long device);
    bool setPhysicalResourceDevice(eImageStoreBoardResourceID id, unsigned long device);
    bool setPhysicalResourceState(ePhysicalMEId id, ePhysicalResourceState state);
    bool setPhysicalResourceState(ePrimaryInputBoard id, ePhysicalResourceState state);
    bool setPhysicalResourceState(ePrimaryOutputBoard id, ePhysicalResourceState state);
    bool setPhysicalResourceState(eModularIOBoard id, ePhysicalResourceState state);
    bool setPhysicalResourceState(eImageStoreBoardResourceID id, ePhysicalResourceState state);
    std::string getPhysicalResourceName(ePhysicalMEId id);
    std::string getPhysicalResourceName(ePrimaryInputBoard id);
    std::string getPhysicalResourceName(ePrimaryOutputBoard id);
    std::string getPhysicalResourceName(eModularIOBoard id);
    std::string getPhysicalResourceName(eImageStoreBoardResourceID id);
    ePhysicalResourceState getPhysicalResourceState(ePhysicalMEId id);
    ePhysicalResourceState getPhysicalResourceState(ePrimaryInputBoard id);
    ePhysicalResourceState getPhysicalResourceState(ePrimaryOutputBoard id);
    ePhysicalResourceState getPhysicalResourceState(eModularIOBoard id);
    ePhysicalResourceState getPhysicalResourceState(eImageStoreBoardResourceID id);

    bool setPhysicalMEPresence(ePhysicalMEId slot, bool present);
    bool setPhysicalEDPMPresence(ePhysicalMEId slot, bool present);
    bool setPhysicalInputBoardPresence(ePrimaryInputBoard board, bool present);
    bool setPhysicalOutputBoardPresence(ePrimaryOutputBoard board, bool present);
    bool setPhysicalModularBoardPresence(eModularIOBoard board, bool present);
    bool setPhysicalImageStoreBoardPresence(eImageStoreBoardResourceID id, bool present);
    unsigned getModularBoardCount();
    unsigned getFullMEcount();
    unsigned getTotalMEcount();
    unsigned getEDPMcount() const { return mEDPMsProvided; }
    unsigned getTotalEDPMcount() const { return mEDPMsProvided; }
    // The resource manager's configuration: the controller-board M/E.
    void setControllerBoardMEEnabled(bool on) { mControllerBoardMEEnabled = on; }
    // Builds the model name from the model and the M/E count.
    void setModelName();
    void setFrameBoardStatus(const FrameBoardStatus_tag* records);
    void setFrameEnvStatus(const FrameEnvStatus_tag& status);
    void setFrameAlarmStatus(const FrameAlarmStatus_tag& status);
    void setVidSyncStatus(const VidSyncStatus_tag& status);
    void setTallyRelayBoardStatus(eTallyRelayBoard board, int state);

    // ---- Memory, diagnostics, alarms
    void setMemAvailable(float fraction);
    float getMemAvailable() const;
    void computeMemoryCounts();
    void setDiagnosticTimingAnalyzer(const std::string& text);
    void setDiagnosticVerticalOffset(short lines);
    void setDiagnosticHorizontalOffset(float offset);
    void setAlarmActiveLevels(unsigned short levels);

    // ---- Control-point list
    // ip in network byte order; the suite is not stored.
    void addConnectionToQuorvaneList(short cpid, unsigned long ip, SuiteIDType suite,
                                     const std::string& name);
    void removeConnectionFromQuorvaneList(short cpid);
    // ip as given (not converted).
    void addRemAuxPanel(unsigned short panelType, unsigned short destinationType, unsigned long ip,
                        const std::string& name, short index);

    // ---- Login state (the decisions are the resource manager's). A control
    // point outside 0 to 99, or one that is not connected, has no login: its
    // setters change nothing and isEICLoggedOn answers false.
    void setIPNumber(short cpid, unsigned long ip, eAccessMapID mode);
    unsigned long getIPNumber(short cpid) const;
    void setLoginOn(short cpid, bool on);
    bool isEICLoggedOn(short cpid) const;
    void setLoginFailed(short cpid, unsigned short code);
    unsigned short getLoginFailed(short cpid) const;
    void setLoginMode(short cpid, eAccessMapID mode);
    eAccessMapID getLoginMode(short cpid) const;
    void setLoginPassword(const std::string& text);
    void startEICLoginTimer(short) {}
    void decrementTimeLeft(short) {}

    // ---- Debug menu
    bool featureTests(CMenuCallbacks* menu) override;
    bool featureTests(CMenuCallbacks* menu, SuiteIDType suite);
    void debugGetDPMPoolStr(SuiteIDType suite, std::string& text) const;

    CParamList& getControlPointList() { return mControlPointList; }
    CParamList& getFrameBoardStatusList() { return mFrameBoardStatusList; }
    CParamList& getPhysicalResourceList(unsigned short number);
    // The frame hands over the memory check right after making the state;
    // the state keeps it until it goes.
    void attachMemoryCheck(std::unique_ptr<CMemoryCheckIF> check);
    CMemoryCheckIF* getMemoryCheck() const { return mpMemoryCheck.get(); }

private:
    void initializeControlPointList();
    void initializePhysicalResourceLists();
    // List 1 to 5 item index under the list's lock; false for an index the
    // list does not hold.
    template <class Fn>
    bool withResource(unsigned short list, int index, Fn&& fn);
    bool setResourceState(unsigned short list, int index, ePhysicalResourceState state);
    bool setResourceDevice(unsigned short list, int index, unsigned long device);
    std::string resourceName(unsigned short list, int index);
    ePhysicalResourceState resourceState(unsigned short list, int index);
    void sendBoardLine(const std::string& text, long seconds, int priority);
    // Step 2 of a panel set: a control point's report about itself. Answers
    // true when the report changed the sender's list item.
    bool applyControlPointReport(CPISetData& data);
    bool validLoginRecord(short cpid) const { return cpid >= 0 && cpid < kNumLoginRecords; }
    bool suiteIndex(SuiteIDType suite, int& index) const;

    CCPIDMgrIF& mCPIDMgr;

    CParamState mVideoFrameRate;
    CParamState mSystemModel;
    CParamBool mIsPhysicalME1Present;
    CParamBool mIsPhysicalME2Present;
    CParamBool mIsPhysicalME3Present;
    CParamBool mIsPhysicalME4Present;
    CParamBool mIsPhysicalME5Present;
    CParamList mPhysicalResourceList[kNumPhysResourceLists];
    CParamUInt32 mImageStoreMemBlocksInstalled;
    CParamState mTallyRelayBoardStatus[4];
    CParamUInt32 mSystemActiveMEs;
    CParamBool mIsPhysicalEDPM1Present;
    CParamUInt32 mSystemActiveEDPMs;
    CParamBool mLogicalEDPMAcquired[2];
    CParamPercent mMemAvail;
    CParamBool mIsRefSignalPresent;
    CParamBool mIsRefSignalLocked;
    CParamUInt16 mTimeCodeType;
    CParamState mVideoImageResolution;
    CParamState mVideoInterlace;
    CParamState mHDPixelRate;
    CParamState mSyncVideoMode;
    CParamBool mSyncMatchedToVideoMode;
    CParamFloat mDiagnosticHorizontalOffset;
    CParamInt16 mDiagnosticVerticalOffset;
    CParamString mDiagnosticTimingAnalyzer;
    CParamString mModelName;
    CParamList mControlPointList;
    CParamList mFrameBoardStatusList;
    CParamUInt16 mAlarmEnableState;
    CParamUInt16 mStatusAlarms;
    CParamUInt16 mAlarmActiveLevels;
    CParamUInt16 mAcquiredTE[2];
    CParamUInt16 mAcquiredIDPM[2];
    CParamUInt16 mUsedTE[2];
    CParamUInt16 mAcquiredEDPM[2];
    CParamUInt16 mUsedEDPM[2];
    CParamUInt16 mFreeTE;

    CLoginID mLoginRecords[kNumLoginRecords];

    CCPIDParamBool mEICLoginOn;
    CCPIDParamUInt16 mEICLoginFailed;
    CCPIDParamState mEICLoginMode;
    CCPIDParamUInt16 mEICLoginTimeLeft;
    CCPIDParamUInt16 mEICLoginTimePerSession;

    bool mControllerBoardMEEnabled = false;
    unsigned mEDPMsProvided = 0;

    std::unique_ptr<CMemoryCheckIF> mpMemoryCheck;
    CSyncMutex* mpStateMutex;
    CVersionInformation* mpVersionInfo[kNumCpuTypes];
    CConfigNotice<const std::string&> mModelTagNotice;
};
