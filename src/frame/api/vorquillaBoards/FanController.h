// The frame's fan tray: its fans, their readings, the speed the frame wants,
// a manual override and the fan board's switches. One per frame, of the
// small-frame or the large-frame kind; the simulated frame has no fan board.
#pragma once

#include <memory>

#include "runtime/menutree.h"

class CSyncSemaphore;

class CFanController {
public:
    enum FanControllerState {
        kSystemStartup = 0,
        kFanTrayNotPresent = 1,
        kPresentNotInitialised = 2,
        kPresentRunning = 3,
    };
    enum fanStatus {
        kFanNotPresent = 0,
        kFanRunningOk = 1,
        kFanFast = 2,
        kFanSlow = 3,
        kFanStopped = 4,
        kFanUnknown = 5,
    };
    static constexpr int kMaxFans = 4;

    // The speed control values of the override keys "0" to "5".
    static constexpr unsigned short kSpeedStop = 0x0000;
    static constexpr unsigned short kSpeedMinimum = 0x0100;
    static constexpr unsigned short kSpeedSlow = 0x1FFF;
    static constexpr unsigned short kSpeedMedium = 0x4FFF;
    static constexpr unsigned short kSpeedHigh = 0xDFFF;
    static constexpr unsigned short kSpeedMaximum = 0xFFFE;

    virtual ~CFanController();
    virtual FanControllerState currentStateGet() const { return mState; }
    virtual unsigned short getIdealFanSpeed() { return kSpeedMaximum; }
    virtual unsigned short fanCountGet() const { return mFanCount; }
    virtual bool fanBoardIsPresent() = 0;
    virtual bool fanBoardFansAllSet(unsigned short speed) = 0;
    virtual void systemStartupStateHandle();
    virtual void notPresentStateHandle();
    virtual void notInitializedStateHandle() {}
    virtual void runningStateProcess() {}
    virtual void resetInstanceMemberVars();

    // The frame's controller; null until the chassis sets it.
    static CFanController* instanceGet();
    static void instanceSet(CFanController* controller);

    unsigned short fanSpeedGet() const { return mDesiredSpeed; }
    void fanSpeedSet(unsigned short speed) { mDesiredSpeed = speed; }
    // 0 for an index at or beyond the fan count.
    fanStatus fanStatusGet(unsigned index);
    // The tachometer value of a fan whose last reading was good, else 0.
    unsigned long fanRPMGet(unsigned index);

    // The setters return the previous value.
    bool fanBoardHwUpdateEnableGet() const { return mHwUpdateEnable; }
    bool fanBoardHwUpdateEnableSet(bool enable);
    bool fanBoardActivityShowEnableGet() const { return mActivityShowEnable; }
    bool fanBoardActivityShowEnableSet(bool enable);
    bool fanBoardSpeedOverriddenSet(bool overridden);
    unsigned short fanBoardSpeedOverrideSet(unsigned short speed);

    // Nothing to poll in this frame: the controller keeps its state.
    void periodicallyMonitorBoard() {}
    void newStateTransition(FanControllerState state);
    void runStateHandler();

    // "a" for automatic, "0" to "5" for the speed steps, else "0x%x"; the
    // value set (0xFFFE for text that does not read), 0 for automatic or
    // with no controller or no text.
    static unsigned short manualSpeedOverride(const char* text);
    // One line of the status display per call, from line 0; false after
    // the last.
    bool stateDisplayLineGet(unsigned& line, unsigned char* text, unsigned size);
    void debugMenusAdd();

    static const char* fanStatusNameGet(int status);
    // Named by the speed step it is; "custom" for any other value.
    static const char* fanSpeedNameGet(unsigned short speed);
    static const char* stateNameGet(int state);

protected:
    explicit CFanController(unsigned short fanCount);
    void runningStateHandle();

    struct FanReading {
        unsigned long tachValue;
        bool tachReadGood;
        fanStatus current;
        fanStatus last;
        unsigned long extra;
    };
    FanReading mFans[kMaxFans];
    unsigned short mLastAppliedSpeedControl = 0;
    std::unique_ptr<CSyncSemaphore> mpLock;

private:
    static bool statusCB(CMenuCallbacks& io, void* self);
    static bool activityCB(CMenuCallbacks& io, void* self);
    static bool hwUpdateCB(CMenuCallbacks& io, void* self);
    static bool overrideCB(CMenuCallbacks& io, void* self);
    void renameItem(const char* key, const char* oldName, const char* newName,
                    CMenuCallback_T<CFanController>& callback);

    FanControllerState mState = kSystemStartup;
    unsigned short mDesiredSpeed = kSpeedMaximum;
    bool mHwUpdateEnable = true;
    bool mActivityShowEnable = false;
    bool mSpeedOverridden = false;
    unsigned short mOverrideSpeed = kSpeedMaximum;
    unsigned short mFanCount;
    unsigned mDisplayFan = 0;  // the fan the status display shows next
    CMenuCallback_T<CFanController> mStatusCB;
    CMenuCallback_T<CFanController> mActivityCB;
    CMenuCallback_T<CFanController> mHwUpdateCB;
    CMenuCallback_T<CFanController> mOverrideCB;
    unsigned long mMenuBranch = 0;
};

class CFanControllerSmallFrame : public CFanController {
public:
    CFanControllerSmallFrame();
    unsigned short getIdealFanSpeed() override { return kSpeedMedium; }
    bool fanBoardIsPresent() override { return false; }
    bool fanBoardFansAllSet(unsigned short) override { return true; }
    void notPresentStateHandle() override;
    void resetInstanceMemberVars() override;
    // This frame has no status LED: accepted and ignored.
    void setLED(int) {}

private:
    int mLEDState = 2;
};

class CFanControllerLargeFrame : public CFanController {
public:
    CFanControllerLargeFrame();
    unsigned short getIdealFanSpeed() override { return kSpeedHigh; }
    bool fanBoardIsPresent() override { return false; }
    bool fanBoardFansAllSet(unsigned short) override { return true; }
};

// The target shell's command: the override when a controller exists, else 0.
extern "C" unsigned short overrideFanSpeed(const char* text);
