// The master timeline: the effect timeline of one E-MEM portal as panels
// see it. Its keyframes are the projection of the portal's enabled levels;
// it publishes where the time and edit cursors stand, the keyframe there,
// its duration, pause and snap, and whether the clipboard holds anything.
// It owns no keyframes.
#pragma once

#include <cfloat>
#include <map>
#include <string>

#include "api/cpi/ParamTypes.h"
#include "emem/Enums_fwd.h"
#include "emem/KfSelection.h"
#include "emem/ProjectedTimeline.h"
#include "runtime/DeltaTime.h"

class CMasterTimeline;
class CMenuCallbacks;
class CpiEventData;
class CSynchronizationObject;
class CTimelineEditMasterIF;
class CTimelineEditPortalIF;

// What the timeline asks of its portal; the E-MEM portal implements it.
class CTimelinePortalIF {
public:
    virtual ~CTimelinePortalIF() = default;
    // Moves the time cursor of every enabled level.
    virtual void setAllTimeCursors(CEMemSnapTime time, bool interpolate) = 0;
};

// The panels' timeline editing events.
enum eTimelineEvent : int {
    kEIDSetCursorTime = 107,
    kEIDInsertKf = 108,
    kEIDModModAll = 109,
    kEIDDelete = 110,
    kEIDEffectDuration = 111,
    kEIDKeyframeTime = 112,
    kEIDStartTime = 113,
    kEIDClipboard = 114,
};

// The insert event's mode: anything but 1 inserts before.
enum eKfInsertKf : int {
    kKfInsertBefore = 0,
    kKfInsertAfter = 1,
};

// The modify event's sub-commands; an undefined one is a plain modify.
enum eKfModifyCmd : int {
    kKfModify = 0,
    kKfModifyAll = 1,
    kKfModifyAbsolute = 2,
    kKfModifyLearn = 3,
};

enum eKfActiveCursor : short {
    kKfTimeCursorActive = 0,
    kKfEditCursorActive = 1,
};

// 0 time cursor, 1 edit cursor. Switching to the time cursor snaps the
// edit cursor to it.
class CActiveCursor : public CParamState {
public:
    CActiveCursor(CMasterTimeline& timeline, unsigned short pid, short d);
    CActiveCursor(CMasterTimeline& timeline, unsigned short pid, eCPLWritability w, short d);
    ~CActiveCursor() override = default;

    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setDetent(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    short setToggle(CPISetData& msg) override;
    CActiveCursor& operator=(eKfActiveCursor c);
    void setToDefault();
    bool isTimeCursorActive() const { return getVal() == kKfTimeCursorActive; }

private:
    short afterSet(short result);

    CMasterTimeline& mTimeline;
};

class CMasterTimeline : public CProjectedTimeline, public CKfSelectionTimelineIF {
public:
    static constexpr float kMinTime = -100000.0f;
    static constexpr float kMaxTime = 100000.0f;

    CMasterTimeline(CFrFeatureMasterEMem* master, CTimelinePortalIF& portal, CDeviceID did,
                    SuiteIDType suite, ObjMap* map);
    CMasterTimeline(CFrFeatureMasterEMem* master, CTimelinePortalIF& portal, CDeviceID did,
                    CAgent* agent, ObjMap* map);
    ~CMasterTimeline() override;

    // E-MEM operations: only the change latches of the duration and pause.
    void interpolate() { clrChange(); }
    void learnRegister() { clrChange(); }
    void recallRegister() { clrChange(); }
    void undoCWB() { clrChange(); }
    void doEMemSave() { clrChange(); }
    void doEMemLoad() { clrChange(); }
    void clearWorkBuffer(int kind) {
        if (kind != 0 && kind != 1)
            clrChange();
    }
    void deleteAllKfs() {}
    void clrChange();

    // Cursors.
    void setTimeCursor(CEMemSnapTime t) override;
    void setCursorTime();
    void setAllTimeCursors(CEMemSnapTime t, bool interpolate);
    CEMemSnapTime getEditCursor() const { return CEMemSnapTime(mEditCursorTime.getVal()); }
    void setEditCursor(CEMemSnapTime t) { mEditCursorTime = t.getTime(); }
    // Moved by every store that leaves the time or edit cursor (or the
    // effect's duration) another value.
    void setCursorsMark(CParamChangeMark* mark) {
        setRunInputsMark(mark);
        mEditCursorTime.setChangeMark(mark);
    }
    bool isTimeCursorActive() const { return mActiveCursor.isTimeCursorActive(); }
    CActiveCursor& getActiveCursor() { return mActiveCursor; }
    static float constrain(float v, bool& constrained, float min = kMinTime, float max = kMaxTime);

    void updateStatus();

    // Register commands: inhibit, the command, enable, refresh.
    bool inhibitRefresh(bool on);
    void enableRefresh() { mRefreshInhibit = false; }
    void refresh(bool registerChanged, bool resetCursors);

    // Projection: after the inherited preProjection, one merge per level.
    void projectTimeline(const CLevelTimeline& level);
    using CProjectedTimeline::postProjection;
    void postProjection(bool clipboardEmpty);

    bool isPauseOnKf() const;
    CKfTreeNode::eKfType getType(CEMemSnapTime t) const { return projected().getType(t); }
    unsigned short getNumberOfKfs() const { return getNumberOfKeyframes(); }

    // Keyframe selection.
    void addMarkedItemToList(CEMemSnapTime t,
                             std::map<float, CKfPendingKf*>& pending) const override;
    void addItemToList(std::map<float, CKfPendingKf*>& pending) const {
        addMarkedItemToList(getTimeCursor(), pending);
    }
    void addBlockedItemsToList(CEMemSnapTime, CEMemSnapTime,
                               std::map<float, CKfPendingKf*>&) const override {}
    CKfSelection& getSelection() { return mSelection; }

    // The timeline editing events: true for EIDs 107 to 114, the outcome in
    // status; false with status 0 for any other event. The caller holds the
    // suite's E-MEM command mutex.
    bool localEnjoyEvent(CpiEventData& event, eEMemCmdStatus& status, bool debug);
    // Without both, every editing event is refused.
    void setEditPortal(CTimelineEditPortalIF* portal) { mpEditPortal = portal; }
    void setEditMaster(CTimelineEditMasterIF* master) { mpEditMaster = master; }
    // For the portal's modify timing display.
    int32_t getLastModifySubCmd() const { return mLastModifySubCmd; }
    bool wasLastModifyHeader() const { return mLastModifyHeader; }
    bool isPendingPause() const { return mPendingPause; }
    float getPendingDuration() const { return mPendingDuration; }

    eIOCReturnType processMsg(CFrameMsg& msg) override;
    // Only while the E-MEM messages switch is on.
    static void printErrors(const char* text);

    // Published values.
    short getCursorPosition() const { return mCursorPosition.getVal(); }
    float getKeyframeDuration() const { return mKeyframeDuration.getVal(); }
    CParamFloat& getKeyframeDurationParam() { return mKeyframeDuration; }
    CParamBool& getConstantDurationParam() { return mConstantDuration; }
    CParamBool& getPartialKeyframeParam() { return mPartialKeyframe; }
    CParamState& getPauseStateParam() { return pauseStateParam(); }
    bool isConstantDuration() const { return static_cast<bool>(mConstantDuration.getVal()); }
    bool isClipboardNotEmpty() const { return static_cast<bool>(mClipboardNotEmpty.getVal()); }
    bool isPartialKeyframe() const { return static_cast<bool>(mPartialKeyframe.getVal()); }
    bool isSnapKfEditInhibit() const { return static_cast<bool>(mSnapKfEditInhibit.getVal()); }
    bool isKfEditEnabled() const { return static_cast<bool>(mKfEditEnabled.getVal()); }
    float getClipboardDuration() const { return mClipboardDuration; }
    void setClipboardDuration(float d) { mClipboardDuration = d; }

    // Step debugging from the panel.
    bool getDebugStepTimeline() const { return mDebugStep; }
    void setDebugStepTimeline(bool on) { mDebugStep = on; }
    uint32_t getDebugNumberOfFieldsPerStep() const { return mFieldsPerStep; }
    void setDebugNumberOfFieldsPerStep(uint32_t n) { mFieldsPerStep = n; }
    // Moves every level's time cursor by that many fields at the line rate.
    bool DEBUG_takeTimelineStep(bool forward, uint32_t fields);
    // The console's test menu; its steps take lock (the suite's E-MEM
    // command mutex) when the master gave one.
    bool featureTests(CMenuCallbacks* menu) override;
    void setConsoleLock(CSynchronizationObject* lock) { mpConsoleLock = lock; }

    // The last keyframe insert's phases: the portal times its levels,
    // sublevels, levels' post steps and its learn, the timeline the status
    // update and the whole insert.
    enum eInsertKfTimer {
        kInsertLevels,
        kInsertSublevels,
        kInsertLevelsPost,
        kInsertUpdateStatus,
        kInsertLearn,
        kInsertTotal,
        kInsertKfTimers
    };
    CStampedTimer& insertKfTimer(eInsertKfTimer t) { return mInsertKfTimers[t]; }
    void displayLastInsertKfTiming(CMenuCallbacks* menu);
    // The last clipboard event's phases.
    enum eClipboardTimer {
        kClipboardTotal,
        kClipboardSubCmd,
        kClipboardCreatePending,
        kClipboardLookup,
        kClipboardOffsetDuration,
        kClipboardPortalOp,
        kClipboardMasterUpdateStatus,
        kClipboardTimelineUpdateStatus,
        kClipboardEditCursor,
        kClipboardFreePending,
        kClipboardCleanup,
        kClipboardTimers
    };
    CStampedTimer& clipboardTimer(eClipboardTimer t) { return mClipboardTimers[t]; }
    void displayLastClipboardfTiming(CMenuCallbacks* menu);

private:
    struct SEventIn;
    struct SEventRow;

    void init(ObjMap* map);
    static const SEventRow* findEventRow(int eid);
    void runEvent(const SEventRow& row, CpiEventData& event, eEMemCmdStatus& status, bool debug);
    // The edit checks; each sets the status and reports when it refuses.
    bool isKeyframeEditEnabled(eEMemCmdStatus& status) const;
    bool isEffectRunning(eEMemCmdStatus& status) const;
    bool isNVLoading(eEMemCmdStatus& status) const;
    bool isRegisterLocked(eEMemCmdStatus& status) const;
    bool isKeyframeRoomMissing(const char* text, eEMemCmdStatus& status) const;

    void processSetCursorTimeEvent(SEventIn& in, eEMemCmdStatus& status);
    void processInsertKfEvent(SEventIn& in, const CEMemRegisterID& reg, eEMemCmdStatus& status);
    void processModifyEvent(SEventIn& in, const CEMemRegisterID& reg, bool debug);
    void processDeleteKfEvent(const CEMemRegisterID& reg, eEMemCmdStatus& status);
    void processEffectDurationEvent(SEventIn& in, const CEMemRegisterID& reg,
                                    eEMemCmdStatus& status);
    void processKeyframeTimeEvent(SEventIn& in, const CEMemRegisterID& reg, eEMemCmdStatus& status);
    void processStartTimeEvent(SEventIn& in, const CEMemRegisterID& reg, eEMemCmdStatus& status);
    void processClipboardEvent(SEventIn& in, const CEMemRegisterID& reg, eEMemCmdStatus& status);

    // The active cursor to t, the levels interpolating (moveTo) or not
    // (putCursorTo), then the status.
    void moveTo(float t);
    void putCursorTo(float t);
    // The edit cursor to the keyframe before the last one (0 without one),
    // after that last one was deleted or cut.
    void editCursorBeforeLast(const CKeyframe* before, const char* text);
    void setRegDirty(const CEMemRegisterID& reg);
    void finish(const CEMemRegisterID& reg);
    void updateKeyframeNumber();
    void updateKeyframeDuration(short position);
    void updatePause();
    void updateSnapEditInhibit();

    CTimelinePortalIF& mPortal;
    ObjMap* mpObjMap;
    static constexpr eCPLWritability kReadOnly = kCPLReadOnly;
    CParamFloat mEditCursorTime{static_cast<unsigned short>(kPIDEditCursorTime),
                                kReadOnly,
                                0.0f,
                                -FLT_MAX,
                                FLT_MAX,
                                0.0f,
                                ""};
    CActiveCursor mActiveCursor{*this, static_cast<unsigned short>(kPIDActiveCursor), kCPLWritable,
                                kKfTimeCursorActive};
    CParamState mCursorPosition{
        static_cast<unsigned short>(kPIDCursorPosition), kReadOnly, 0, -32768, 32767, ""};
    CParamFloat mKeyframeDuration{static_cast<unsigned short>(kPIDKeyframeDuration),
                                  kCPLWritable,
                                  1.0f,
                                  kMinTime,
                                  kMaxTime,
                                  0.0f,
                                  ""};
    CParamBool mConstantDuration{static_cast<unsigned short>(kPIDConstantDuration), kCPLWritable,
                                 CBoolean(false), ""};
    CParamBool mClipboardNotEmpty{static_cast<unsigned short>(kPIDClipboardNotEmpty), kReadOnly,
                                  CBoolean(false), ""};
    CParamBool mPartialKeyframe{static_cast<unsigned short>(kPIDPartialKeyframe), kCPLWritable,
                                CBoolean(false), ""};
    CParamBool mKfEditEnabled{static_cast<unsigned short>(kPIDKfEditEnabled), kReadOnly,
                              CBoolean(true), ""};
    CParamBool mSnapKfEditInhibit{static_cast<unsigned short>(kPIDSnapKfEditInhibit), kReadOnly,
                                  CBoolean(true), ""};

    CTimelineEditPortalIF* mpEditPortal = nullptr;
    CTimelineEditMasterIF* mpEditMaster = nullptr;
    int32_t mLastModifySubCmd = 0;
    bool mLastModifyHeader = false;
    bool mPendingPause = false;
    float mPendingDuration = 0.0f;
    float mClipboardDuration = 1.0f;
    bool mRefreshInhibit = false;
    CKfSelection mSelection;
    bool mDebugStep = false;
    uint32_t mFieldsPerStep = 1;
    CSynchronizationObject* mpConsoleLock = nullptr;
    CStampedTimer mInsertKfTimers[kInsertKfTimers];
    CStampedTimer mClipboardTimers[kClipboardTimers];
};
