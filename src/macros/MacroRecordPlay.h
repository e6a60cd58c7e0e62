// CMacroRecordPlay: the macro recorder and player of one control surface.
// While it records, the surface's panel requests go into a macro file; a
// run request queues a macro that its play task carries out command by
// command through the suite's CPL chain, waiting out recorded delays.
// Attached macros hold the button's own requests in a temporary macro.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "api/cpi/ParamTypes.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "macros/MacroBase.h"
#include "macros/MacroPanelEvent.h"
#include "macros/MacroPlayTask.h"
#include "macros/TempMacro.h"

class CAgent;
class CAppObj;
class CCpiMessage;
class CFrameMsg;
class CEmbeddedMacroList;
class CMacroList;
class CMenuCallbacks;
class CSysCPLIF;
class CpiEventData;
class ObjMap;

class CMacroRecordPlay : public CMacroPlayIF, public CMacroBusyIF {
public:
    static constexpr unsigned short kPIDMacroStatus = 6632;
    static constexpr unsigned short kPIDMacroCurrent = 6633;
    static constexpr unsigned short kPIDMacroBusy = 6642;
    static constexpr unsigned short kNoMacro = 0xFFFF;
    // Queued only with the attached flag: plays no macro.
    static constexpr int kAttachOnlyMacro = 999;

    CMacroRecordPlay(CDeviceID& did, SuiteIDType suite, CtrlSurfaceIndex surface, CAgent* agent,
                     ObjMap* map, CSysCPLIF* cpl, CAppObj* owner);
    ~CMacroRecordPlay() override;

    void init(CMacroList* macros, CEmbeddedMacroList* embedded = nullptr);

    // The macro panel events of this surface; a short one is refused.
    void enjoyEvent(CpiEventData& event);
    void enjoyEvent(const SMacroPanelEvent& request, short cpid);
    // True when the chain carries the request out, false when it was taken.
    bool processIncomingMsg(CFrameMsg& msg, bool fromPlayback);
    void processDelay() { mDelaySync.processDelay(); }

    void queMacroForPlay(int macro, bool attached, eMacroAttachmentType type, bool opening,
                         short cpid);
    void recordMacro(int macro, bool append);
    bool insertDelay(int count, eMacroDelayUnit unit);
    bool appendMacro(int recording, int other);
    bool copyMacro(int from, int to);
    bool swapMacro(int a, int b);
    bool deleteMacro(int macro);
    bool isMacroSelected(int macro) const { return currentSelect() == macro; }
    // A selection whose macro has gone is cleared.
    void updateCurrentSelection();

    void setBusyState(unsigned short macro) override { mBusyMacro = macro; }
    void clearBusyState() override { mBusyMacro = kNoMacro; }

    void processPlayMacroID(int macro, short cpid, eMacroAttachmentType type,
                            bool attached) override;
    void processPlayEmbeddedMacro(unsigned long reg, unsigned short keyframe,
                                  short cpid) override;

    CMacroQueue* getPlayQueuePtr() { return mpPlayQueue; }
    CDebugLogMacro* getDebugLog() { return mpEventLog; }
    CAgent* getSysAgentPtr() const { return mpAgent; }
    ObjMap* getObjMapPtr() const { return mpObjMap; }
    CMacroDelaySync& getDelaySync() { return mDelaySync; }
    const std::string& getTaskName() const { return mTaskName; }
    // Ends the play task after the entry it plays; nothing plays afterwards.
    // A playing task reaches the other surface's player through the
    // catalogue, so the owner stops both before it deletes either.
    void stopPlayTask();

    short getStatus() const { return static_cast<short>(mStatus); }
    int currentSelect() const { return static_cast<unsigned short>(mCurrentSelect); }
    int getBusyMacro() const { return static_cast<unsigned short>(mBusyMacro); }
    int getCurrentRecord() const { return mCurrentRecord; }
    bool isPlaying() const { return mIsPlaying; }
    void setDebugMacro(bool on) { mDebugMacro = on; }
    // The attachment recorder switched by hand (console and tests).
    void setAttachedCapture(bool on) {
        if (on)
            mpTempMacroMgr->startRecording();
        else
            mpTempMacroMgr->stopRecording();
    }

    static const char* getAttachTypeStr(int type);

    void featureTests(CMenuCallbacks* menu);

private:
    bool playMacroFile(int macro, short cpid);
    bool prepMacroForPlay(int macro, int& version);
    void busyText(int macro, const char* suffix);
    void log(const char* text, eMacroEvents event, int value);
    void selectRecording();
    void setStatus(eMacroStatus status) { mStatus = static_cast<short>(status); }

    CAgent* mpAgent;
    ObjMap* mpObjMap;
    CSysCPLIF* mpCPL;
    CParamState mStatus;
    CParamUInt16 mCurrentSelect;
    CParamUInt16 mBusyMacro;
    std::atomic<int> mCurrentRecord{-1};
    std::atomic<bool> mIsPlaying{false};
    CDeviceID mDeviceID;
    SuiteIDType mSuite;
    CtrlSurfaceIndex mSurface;
    CMacroList* mpMacros = nullptr;
    CEmbeddedMacroList* mpEmbeddedMacros = nullptr;
    CMacroDelaySync mDelaySync;
    std::atomic<bool> mAbortPlay{true};
    std::string mTaskName;
    std::unique_ptr<CTempMacroMgr> mpTempMacroMgr;
    std::atomic<bool> mDebugMacro{false};
    // The play task signals its start here; a member, so a task that starts
    // after the constructor stopped waiting still signals a live event.
    CSignalingEvent mPlayStarted;
    std::unique_ptr<CMacroPlayTask> mpPlayTask;
    CMacroQueue* mpPlayQueue = nullptr;
    CDebugLogMacro* mpEventLog = nullptr;
};
