// The machine-control side of one control surface of a suite: seven
// machine rows (mappers), the task that selects their machines, the
// surface's multi-gang, and its own display parameters, which mirror row 6
// (the row that follows the machine-control bus) and show the delegated
// bus, "GANG CONTROL", "NOT ACQUIRED" and the OR-ed status of a gang.
// It also keeps the last status each machine reported for its surface
// (fixed room: a report never allocates).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "api/cpi/ParamTypes.h"
#include "config/ParamRegistrations.h"
#include "config/SrcMachineConfig.h"
#include "core/FeatureBase.h"
#include "frame/api/DDRControl/panelmgr/MachinePanelShown.h"
#include "runtime/SynchronizationObject.h"

class ObjMap;
class CLogicalMachineSuiteMgr;
class CLogicalSrcMachine;
class CMachineControlMapper;
class CDeviceSelectionTask;
class CCue;
class CCurrentMachineEMemSubLevel;
class CSystemConfig;

// What a machine tells its suite's panels.
enum eMachineStatusKind : unsigned {
    kStatusXPort = 0,
    kStatusTimeCode,
    kStatusCue,
    kStatusShown,  // one of the shown states below, or 0 when lifted
    kStatusRecordEnable,
    kStatusRecordCapable,
    kStatusMachineControlMode,
    kStatusClipPosition,  // shown position << 8 | loaded position
    kStatusEventListActive,
    // From the machine's cue data.
    kStatusMarkInStatus,
    kStatusMarkInPoint,   // frames
    kStatusMarkOutPoint,  // frames
    kStatusLoop,
    // Set on the machine by a panel; shown for the manager's own machine.
    kStatusAutoStart,
    kStatusOffAirAdvance,
    kStatusKindCount
};

// The states in which a device is not usable, as the panel shows them.
enum eMachineShownState : unsigned long {
    kShownNone = 0,
    kShownNoResponse,
    kShownOffLine,
    kShownBadList,
    kShownNoMedia,
};

class CMachineControlPanelManager : public CFeatureBase {
public:
    // The custom actions of frame messages.
    static constexpr short kActionSelect = 4;
    static constexpr short kActionClearSelection = 5;
    static constexpr short kActionIsDelegate = 6;
    static constexpr short kActionMayChangeEnable = 7;
    static constexpr unsigned short kNumMappers = 7;
    static constexpr unsigned short kBusMapper = 6;
    static constexpr unsigned short kAuxMapper = 7;
    // The bus text shown when the delegated bus cannot be named.
    static constexpr unsigned kUnknownBusIndex = 35;

    CMachineControlPanelManager(ObjMap* map, SuiteIDType suite, CtrlSurfaceIndex surface,
                                CLogicalMachineSuiteMgr& machines);
    ~CMachineControlPanelManager() override;

    static CDeviceID managerDID();
    bool open();
    void close() {}

    // Panel requests and frame messages.
    short setAbs(CPISetData& msg) override;
    bool isEventEnjoyable(EIDType eid) override;
    void enjoyEvent(CpiEventData& event) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;

    // Selection. 308 to 327 (the image store sources) name machines 33 to
    // 42: each channel has two outputs.
    static unsigned short machineOfSelection(unsigned short value);
    void setCurrentSelection(unsigned short machine);
    void clearCurrentSelection();
    void setCurrentSelectionEx(unsigned short machine, unsigned short mapper);
    void clearCurrentSelectionEx(unsigned short mapper);
    void nextCurrentSelectionEx(unsigned short mapper);
    void prevCurrentSelectionEx(unsigned short mapper);
    bool cleanUpDeviceParams(unsigned short machine);
    CLogicalSrcMachine* getSelectedSrcMachine() const;
    // The machine the manager's own parameters follow: row 6's.
    unsigned short getCurrentMachine() const { return mCurrentMachine.load(); }

    // Commands from the rows.
    CLogicalSrcMachine* setupSrcMachine(unsigned short machine, unsigned short mapper);
    // The machine-control mode a transport command sets before it runs.
    void setModeFirst(unsigned short machine, unsigned short mode);
    // Next/previous steps a row's own machine, not a gang's.
    bool stepsItsOwnMachine(unsigned short machine, unsigned short mapper) const;
    void doPlay(unsigned short machine, unsigned short mapper);
    void doStop(unsigned short machine, unsigned short mapper);
    void doRewind(unsigned short machine, unsigned short mapper);
    void doFastForward(unsigned short machine, unsigned short mapper);
    void doRecord(unsigned short machine, unsigned short mapper);
    void doRunReverse(unsigned short machine, unsigned short mapper);
    void doVariablePlay(unsigned short machine, unsigned short mapper);
    void doShuttle(unsigned short machine, unsigned short mapper);
    void doJogForward(unsigned short machine, unsigned short mapper);
    void doJogReverse(unsigned short machine, unsigned short mapper);
    void doMarkIn(unsigned short machine, unsigned short mapper);
    void doMarkOut(unsigned short machine, unsigned short mapper);
    void doCueClip(unsigned short machine, unsigned short mapper);
    void doNextClip(unsigned short machine, unsigned short mapper);
    void doPrevClip(unsigned short machine, unsigned short mapper);
    // The row's auto-play key toggles its machine's auto start.
    void doAutoStart(unsigned short machine);
    void cueToTimeCode(unsigned short machine, unsigned long timecode);
    short setCurrentFolder(unsigned short machine, CPISetData& data);
    short setVariablePlaySpeed(unsigned short machine, CPISetData& data);
    short setShuttlePlaySpeed(unsigned short machine, CPISetData& data);
    short setMarkInPoint(unsigned short machine, CPISetData& data);
    short setMarkOutPoint(unsigned short machine, CPISetData& data);
    short setMachineControlMode(unsigned short machine, CPISetData& data);
    short setRecordEnable(unsigned short machine, CPISetData& data);

    // Status of one machine, from the suite's machine manager.
    void updateMachineStatus(unsigned short machine, eMachineStatusKind kind, unsigned long value);
    unsigned long getMachineStatus(unsigned short machine, eMachineStatusKind kind) const;
    unsigned long getUpdateCount() const { return mUpdates.load(); }
    // "* NO RESP  *" and the like, or "" when the machine is usable.
    static const char* shownText(unsigned long state);
    void updateMcCtrlClipNameDisplay(unsigned short machine, const std::string& name);
    void updateDevXPortStatus(unsigned short machine, unsigned short mode);
    void updateCueStatus(unsigned short machine, unsigned short status);
    void updateMarkInStatus(unsigned short machine, unsigned short status);
    void noResponse(unsigned short machine);
    void offLine(unsigned short machine);
    void badList(unsigned short machine);
    void noMedia(unsigned short machine);
    void updateEventListActiveStatus(unsigned short machine, bool flag);
    void updateDisplayedAndLoadedClipPosition(unsigned short machine, unsigned short displayed,
                                              unsigned short loaded);
    void updateCurrentFolder(unsigned short machine, const std::string& name);
    void updateMarkInPoint(unsigned short machine, unsigned long frames);
    void updateMarkOutPoint(unsigned short machine, unsigned long frames);
    void updateLoopStatus(unsigned short machine, bool flag);
    void updateAutoStartStatus(unsigned short machine, bool flag);
    void updateOffAirAdvanceStatus(unsigned short machine, bool flag);
    // A device's clip display, for the manager's own machine: row 6 and
    // the manager show the clip, its positions and its load/cue state.
    void updatePanelShowClip(unsigned short machine, const std::string& clip, bool flagA,
                             bool flagB, unsigned short status, unsigned short loaded);
    void updatePanelActionStatus(unsigned short machine, unsigned short status, bool action);
    void updateVariablePlaySpeed(unsigned short machine, float speed);
    void updateShuttlePlaySpeed(unsigned short machine, float speed);

    // Display.
    void refreshParam(unsigned short mapper, const void* value, unsigned short kind);
    // True for a gang-control row: the caller ORs the gang's statuses
    // into both managers once it holds no manager's lock.
    bool restoreMachineControlSubPanel(unsigned short mapper);
    void displayMcCtrlBus();
    unsigned getMcCtrlBusID() const;
    static unsigned busIndexOf(unsigned long busDID);
    static const char* busText(unsigned index);
    bool isGangControl(unsigned short mapper) const;
    // Under SDel the cue's slot 1 gang follows this row's machine: its
    // gang is set up, or the gang it was in is let go.
    void activateAuxGang(unsigned short mapper);
    void clearPanelButtons();
    void notAcquired();
    bool isNotAcquired() const { return mNotAcquired.load(); }
    bool isSetDelegActive() const { return mSetDelegate.hcGetVal(); }
    bool isSDel() const { return mDCMSDelEnable.hcGetVal(); }
    unsigned short getMultiGangGroup() const { return mMultiGangGroup.hcGetVal(); }
    int whichSurface() const { return getFeatureSurfaceIndex(); }
    bool srcMachineIsAcquired(unsigned short machine) const;
    CLogicalSrcMachine* getLogicalSrcMachine(unsigned short machine) const;
    CMachineControlMapper* getMapper(unsigned short mapper) const;
    CDeviceSelectionTask& getSelectionTask() { return *mpTask; }
    // The suite's cue, told when DCMSDelEnable changes (none: not told).
    void setCue(CCue* cue) { mpCue.store(cue); }
    void setCurrentEMemSubLevel(unsigned short mapper, CCurrentMachineEMemSubLevel* sublevel);

    // Surface multi-gang.
    void addDeviceToMultiGang(unsigned short machine);
    void deleteDeviceFromMultiGang(unsigned short machine);
    void clearDevicesFromMultiGang(std::uint64_t mask);
    void removeDeviceFromMultiGroup(unsigned short machine);
    void orStatusesOfAllDevicesInMultiGang();
    std::uint64_t getMultiGangMap() const { return mMultiGangMap; }
    unsigned short getMultiGangPrimary() const { return mMultiGangPrimary; }
    unsigned short getMultiGangTransStatus() const { return mMultiGangTransStatus.hcGetVal(); }

    // Readers of the manager's own display.
    std::string getClipNameDisplay() const { return mShown.mClipName.hcGetVal(); }
    unsigned short getDeviceTransportMode() const { return mShown.mTransportMode.hcGetVal(); }
    short getLoadCueStatus() const { return mShown.mLoadCueStatus.hcGetVal(); }
    bool isGangActive() const { return mGangActive.hcGetVal(); }
    bool getLoopStatus() const { return mShown.mLoop.hcGetVal(); }
    bool getAutoStartStatus() const { return mShown.mAutoStart.hcGetVal(); }
    bool getOffAirAdvanceStatus() const { return mShown.mOffAirAdvance.hcGetVal(); }
    short getDisplayedClipPosition() const { return mShown.mDisplayedPosition.hcGetVal(); }
    short getLoadedClipPosition() const { return mShown.mLoadedPosition.hcGetVal(); }
    short getMarkInStatus() const { return mShown.mMarkInStatus.hcGetVal(); }
    CSyncMutex& getManagerLock() { return mLock; }

    static void reportAgain(CLogicalSrcMachine* machine);

    // The manager's console: its mappers, show, dump and its debug flag.
    bool featureTests(CMenuCallbacks* menu) override;
    void showManager(CMenuCallbacks* menu);
    void dumpManager(CMenuCallbacks* menu);
    unsigned long getDebugFlags() const { return mDebugFlags; }

private:
    void stepCurrentSelectionEx(unsigned short mapper, int step);
    bool passesRefresh() const;
    void setSrcDeviceStatus(unsigned short machine, unsigned short mode);
    void orGangTransportMode();
    // A status or-ed over the suite gang's acquired machines.
    unsigned short orOverSuiteGang(unsigned short (CLogicalSrcMachine::*status)() const);
    bool multiGangToggle(const CpiEventData& event);
    void multiGangRun(bool cue);
    void showClipRecord();

    // What the last show-clip and action status said (the status word is
    // kept, not shown; nothing reports a mark-in).
    struct ShowClip {
        std::string clip;
        bool flagA = false;
        bool flagB = false;
        unsigned short status = 0;
        unsigned short loaded = 0;
        bool action = false;
        bool markIn = false;
    };
    ShowClip mShowClip;

    ObjMap* mpMap;
    CLogicalMachineSuiteMgr& mMachines;
    CSyncMutex mLock;
    // Outlives the task, which signals it once started.
    CSignalingEvent mStartSignal;
    std::unique_ptr<CDeviceSelectionTask> mpTask;
    std::unique_ptr<CMachineControlMapper> mpMappers[kNumMappers + 1];
    std::atomic<bool> mNotAcquired{false};
    std::atomic<unsigned short> mCurrentMachine{0};
    std::atomic<CCue*> mpCue{nullptr};
    // The bus of the last source selection machine control was told of.
    std::atomic<unsigned long> mSelectingBus{0};
    std::uint64_t mMultiGangMap = 0;
    unsigned short mMultiGangPrimary = 0;
    bool mStarted = false;

    CMachinePanelShown mShown;
    CParamBool mDCMSDelEnable;
    CParamBool mSetDelegate;
    CParamBool mGangActive;
    CParamUInt16 mMultiGangGroup;
    unsigned long mDebugFlags = 0;
    CParamUInt16 mMultiGangTransStatus;
    CParamBool mMultiGangAutoCancel;
    CParamBool mEventListActive;
    CParamRegistrations mRegs;

    static constexpr unsigned kMachines = CSrcMachineConfig::kNumMachines;
    std::atomic<unsigned long> mStatus[kMachines][kStatusKindCount] = {};
    std::atomic<unsigned long> mUpdates{0};
};
