// One machine row of a control surface: the row's panel parameters, its
// current machine, its panel events turned into the manager's transport
// commands, and the suite's machine status shown when it concerns the
// row's machine. Selecting a machine only queues a request to the
// surface's selection task.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "api/cpi/ParamTypes.h"
#include "config/ParamRegistrations.h"
#include "core/FeatureBase.h"
#include "frame/api/DDRControl/panelmgr/MachinePanelShown.h"
#include "runtime/SynchronizationObject.h"

class ObjMap;
class CLogicalSrcMachine;
class CDeviceSelectionTask;
class CMachineControlPanelManager;
class CMenuCallbacks;
class CCurrentMachineEMemSubLevel;

class CMachineControlMapper : public CFeatureBase {
public:
    static constexpr unsigned short kMaxMachine = 42;

    CMachineControlMapper(CDeviceID did, ObjMap* map, SuiteIDType suite, CtrlSurfaceIndex surface,
                          CDeviceSelectionTask& task, CMachineControlPanelManager& manager);
    ~CMachineControlMapper() override;

    static CDeviceID mapperDID(unsigned short mapper);
    unsigned short getMapperNumber() const { return mMapper; }

    // Panel requests.
    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    bool isEventEnjoyable(EIDType eid) override;
    void enjoyEvent(CpiEventData& event) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;

    // The row's console: show, dump and its one debug flag.
    bool featureTests(CMenuCallbacks* menu) override;
    void showMapper(CMenuCallbacks* menu);
    void dumpMapper(CMenuCallbacks* menu);
    unsigned long getDebugFlags() const { return mDebugFlags; }

    // Selection: these only queue.
    void setCurrentSelection(unsigned short machine);
    void clearCurrentSelection();
    // The selection work, run by the task under the manager's lock.
    void setCurrentSrcMachine(unsigned short machine, CLogicalSrcMachine* logical);
    void activateDevice(unsigned short machine, CLogicalSrcMachine* logical);
    void deActivateDevice();
    unsigned short getCurrentSrcMachineID() const { return mCurrentID.load(); }
    CLogicalSrcMachine* getLogicalSrcMachine() const { return mpCurrent.load(); }
    bool isCurrentSrcMachineSet() const;
    // The cue's E-MEM sublevel commands this row's machine and shows its
    // number and folder (none: detached).
    void setCurrentEMemSubLevel(CCurrentMachineEMemSubLevel* sublevel);
    CCurrentMachineEMemSubLevel* getCurrentEMemSubLevel() const { return mpSublevel.load(); }
    // A sublevel that goes lets go of its row.
    void releaseEMemSubLevel(CCurrentMachineEMemSubLevel* sublevel);

    // Display, called by the manager.
    void restoreMachineControlSubPanel();
    void clearPanelButtons();
    void clearPanelButtonsForNoResponse();
    short refreshParam(const void* value, unsigned short kind);

    // Status sinks: each acts only for the row's current machine.
    void updateDevXPortStatus(unsigned short machine);
    void updateDisplayedAndLoadedClipPosition(unsigned short machine, unsigned short displayed,
                                              unsigned short loaded);
    void updateClipNameDisplay(unsigned short machine, const std::string& name);
    void updateCurrentFolder(unsigned short machine, const std::string& name);
    void updateMarkInStatus(unsigned short machine, unsigned short status);
    void updateMarkInPoint(unsigned short machine, unsigned long fields);
    void updateMarkOutPoint(unsigned short machine, unsigned long fields);
    void updateCueStatus(unsigned short machine, unsigned short status);
    void updateMachineControlMode(unsigned short machine, unsigned short mode);
    void updateVariablePlaySpeed(unsigned short machine, float speed);
    void updateShuttlePlaySpeed(unsigned short machine, float speed);
    void updateRecordCapable(unsigned short machine, bool flag);
    void updateRecordEnable(unsigned short machine, bool flag);
    void noResponse(unsigned short machine);
    void offLine(unsigned short machine);
    void badList(unsigned short machine);
    void noMedia(unsigned short machine);

    // The name as a row shows it: a long path shows its last part.
    static std::string shownClipName(const std::string& name);
    static std::string transportModeNameStr(unsigned short mode);
    static std::string loadCueStatusNameStr(unsigned short status);

    // Readers for the manager and tests.
    unsigned short getDeviceTransportMode() const { return mShown.mTransportMode.hcGetVal(); }
    unsigned short getMachineControlMode() const { return mMachineControlMode.hcGetVal(); }
    std::string getClipNameDisplay() const { return mShown.mClipName.hcGetVal(); }
    short getLoadCueStatus() const { return mShown.mLoadCueStatus.hcGetVal(); }
    short getDisplayedClipPosition() const { return mShown.mDisplayedPosition.hcGetVal(); }
    short getLoadedClipPosition() const { return mShown.mLoadedPosition.hcGetVal(); }
    short getMarkInStatus() const { return mShown.mMarkInStatus.hcGetVal(); }
    bool getRecordEnable() const { return mRecordEnable.hcGetVal(); }
    unsigned long getMarkInPoint() const { return mMarkInPoint.hcGetVal(); }
    unsigned long getMarkOutPoint() const { return mMarkOutPoint.hcGetVal(); }
    std::string getCurrentFolder() const { return mCurrentFolder.hcGetVal(); }
    bool getLoop() const { return mShown.mLoop.hcGetVal(); }
    bool getAutoStartStatus() const { return mShown.mAutoStart.hcGetVal(); }
    bool getOffAirAdvanceStatus() const { return mShown.mOffAirAdvance.hcGetVal(); }
    float getVariablePlaySpeed() const { return mVariablePlaySpeed.hcGetVal(); }
    float getShuttlePlaySpeed() const { return mShuttlePlaySpeed.hcGetVal(); }
    CSyncMutex& getMapperLock() { return mLock; }

private:
    short setMarkOrSpeed(unsigned short machine, CPISetData& msg);
    void tellSublevel();
    bool isCurrent(unsigned short machine) const;

    ObjMap* mpMap;
    CDeviceSelectionTask& mTask;
    CMachineControlPanelManager& mManager;
    unsigned short mMapper;
    // Written by the selection work, read by sinks and events.
    std::atomic<CLogicalSrcMachine*> mpCurrent{nullptr};
    std::atomic<unsigned short> mCurrentID{0};
    std::atomic<CCurrentMachineEMemSubLevel*> mpSublevel{nullptr};
    // Held around every use of the sublevel and around the machine number
    // it is told: the cue may end the sublevel while selections and devices
    // still reach it. Taken last; never held while calling another row.
    std::mutex mSublevelLock;
    CSyncMutex mLock;

    CParamUInt16 mCurrentDevice;
    CParamUInt16 mMachineControlMode;
    CParamString mCurrentFolder;
    CParamUInt32 mMarkInPoint;
    CParamUInt32 mMarkOutPoint;
    CParamSPercent mVariablePlaySpeed;
    CParamSPercent mShuttlePlaySpeed;
    CParamBool mEventListActive;
    CParamBool mRecordCapable;
    CParamBool mRecordEnable;
    CMachinePanelShown mShown;
    CParamRegistrations mRegs;
    unsigned long mDebugFlags = 0;
};
