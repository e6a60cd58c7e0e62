// One of a suite's 42 logical machines: the suite-side face of a machine.
// It owns the panel parameters and the clip, folder and event lists,
// attaches to the physical machine the suite holds, follows its
// configuration and queues its commands.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "api/cpi/ParamList.h"
#include "api/cpi/ParamTypes.h"
#include "config/ParamRegistrations.h"
#include "core/FeatureBase.h"
#include "frame/api/DDRControl/logicaldevice/LogicalMachineIF.h"
#include "frame/api/DDRControl/logicaldevice/MachineCtrlQueue.h"
#include "runtime/FieldTimer.h"
#include "suites/AcquisitionState.h"

class CMenuCallbacks;
class CPhysicalSrcMachine;
class CSrcMachineConfig;
class CSolvexControlEMemLevel;

class CLogicalSrcMachine : public CFeature, public CLogicalMachineIF {
public:
    static constexpr unsigned long kNoDevice = 0xFFFFFFFFul;

    CLogicalSrcMachine(CDeviceID id, ObjMap* map, SuiteIDType suite,
                       eAcqisitionListSelector selector);
    ~CLogicalSrcMachine() override;

    // Transport modes as devices report them.
    enum eTransportMode : unsigned short {
        kModeNone = 0,
        kModePlay = 1,
        kModeStop = 2,
        kModeRewind = 4,
        kModeFastForward = 8,
        kModeEject = 16,
        kModeRecord = 32,
    };
    // Reverse jog play: the largest mode (variable 0x1000, shuttle 0x2000,
    // jog 0x4000 and reverse 0x8000, plus 1 while playing).
    static constexpr unsigned short kLargestTransportMode = 0xC001;
    // Device availability: 0 no response, 1 off line, then available.
    enum eAvailStatus : unsigned short { kNoResponse = 0, kOffLine = 1 };
    // Load/cue status shown on the panels.
    enum eLoadCueStatus : unsigned short { kClipNotLoaded = 0, kClipLoadedNotCued = 2 };
    // Positions the panels ask for by the start and the end of a clip.
    static constexpr unsigned long kClipStart = 0;
    static constexpr unsigned long kClipEnd = 0xFFFFFFFFul;
    // Fields a received command waits for its device's answer, and a gang
    // cue for its gang to stop.
    static constexpr unsigned long kCommandTimeOutFields = 300;
    // How long a result waits for the machine's lock before it is dropped.
    static constexpr long kResultLockMs = 50;
    static constexpr unsigned long kGangStopFields = 180;
    // A machine's primary gang device when it is a primary itself.
    static constexpr unsigned short kGangPrimary = 0xFFFF;
    // The request ID of a panel message that carries none.
    static constexpr unsigned short kNoRequestID = 0xFFFF;
    // The panel events a machine takes.
    enum ePanelEvent : unsigned short {
        kEIDRun = 2,
        kEIDStop = 3,
        kEIDRewind = 4,
        kEIDFastForward = 12,
        kEIDCue = 71,
        kEIDSetMarkIn = 72,
        kEIDGetNextPage = 73,
        kEIDGetPreviousPage = 74,
        kEIDReverseJog = 79,
        kEIDForwardJog = 80,
        kEIDTake = 118,
        kEIDDeleteClip = 119,
        kEIDVariablePlay = 121,
        kEIDPresetClip = 122,
        kEIDProgramClip = 123,
        kEIDSetMarkOut = 128,
        kEIDReversePlay = 129,
        kEIDShuttlePlay = 130,
        kEIDDcmGangFinish = 131,
        kEIDPlay = 132,
        kEIDRecord = 133,
        kEIDGoToBegin = 137,
        kEIDGoToEnd = 138,
        kEIDSinglePlay = 144,
        kEIDSingleStop = 145,
        kEIDSingleCue = 146,
        kEIDRefreshLists = 158,
        kEIDEjectClip = 159,
    };

    static unsigned short getMachineID(const CDeviceID& did);
    unsigned short getMachineID() const override { return mMachineID; }
    SuiteIDType getSuiteID() const override { return getFeatureSuiteID(); }

    // Attachment and configuration.
    bool attach(CPhysicalSrcMachine* machine);
    bool detach();
    bool isAttached() const { return mpPhysical.load() != nullptr; }
    CPhysicalSrcMachine* getPhysicalMachine() const { return mpPhysical; }
    bool isPhysicalMachineAcquired() const;
    bool isOpen() const;
    bool SrcMachineEnabled() const;
    virtual int open(bool enabled);
    virtual void close();
    int update(CSrcMachineConfig* config, bool fromNVFile);
    int remove(CSrcMachineConfig* config, bool fromNVFile);
    int enable(CFrameMsg& msg);
    const CSrcMachineConfig* getConfig() const { return mpConfig; }
    // The configured name as this machine shows it.
    virtual void setName(const std::string& name) { mDeviceName = name; }
    // The physical machine's protocol; 2 (BVW) when none is attached.
    short getProtocolType() const;
    // The configuration's protocol; the front end's without one.
    short getConfiguredProtocol() const;
    // From the configuration's device type; 0 (None) without one.
    unsigned short getMachineControlType() const;
    static const char* machineControlTypeName(unsigned short type);
    static const char* protocolName(short protocol);
    // A mode without a name reads "Uknown Mode", spelt so on the consoles.
    static const char* getTransportModeName(unsigned short mode);

    // Console menus: the machine's test menu, its summary and details, its
    // clip data and list, and its debug flags.
    bool featureTests(CMenuCallbacks* menu) override;
    int getFeatureTestSelection(CMenuCallbacks* menu);
    bool featureInfo(CMenuCallbacks* menu);
    void showMachine(CMenuCallbacks* menu);
    void dumpMachine(CMenuCallbacks* menu);
    void showClipData(CMenuCallbacks* menu);
    void showClipList(CMenuCallbacks* menu);
    void debugFlagSet(CMenuCallbacks* menu);
    unsigned long getDebugFlags() const { return mDebugFlags; }

    // Commands. A request ID of 0 asks for no result.
    bool insertEventstoMachineCtrlQ(CMachineCtrlQDescriptor& descriptor);
    void executeMachineCtrlEvents(const CMachineCtrlQDescriptor& descriptor);
    unsigned short getTransportMode() const { return mTransportMode; }
    unsigned short getDeviceTransportMode() const { return mDeviceTransportMode.hcGetVal(); }
    void playClip(bool stopRecording, unsigned short id);
    void doPlay(unsigned short id);
    // Speeds: 1.0 plays, a negative speed plays in reverse.
    void playClip(float speed, bool stopRecording, unsigned short id);
    void shuttleClip(float speed, bool stopRecording, unsigned short id);
    void playClipReverse(bool stopRecording);
    void playClipVariable(bool stopRecording);
    void playClipShuttle(bool stopRecording);
    void doVariablePlay(unsigned short id);
    void jogForward(unsigned short id);
    void jogReverse(unsigned short id);
    // Marks at the current position, through the gang when it is enabled.
    void setMarkIn(unsigned short id);
    void setMarkOut(unsigned short id);
    void doMarkInPoint();
    void doMarkOutPoint();
    unsigned long getMarkIn() const { return mMarkIn; }
    unsigned long getMarkOut() const { return mMarkOut; }
    // The panel's play variant: bits 0x1000 variable, 0x2000 shuttle,
    // 0x4000 jog, 0x8000 reverse.
    enum eControlMode : unsigned short {
        kControlVariable = 0x1000,
        kControlShuttle = 0x2000,
        kControlJog = 0x4000,
        kControlReverse = 0x8000,
    };
    short setMachineControlMode(CPISetData& set);
    void setMachineControlMode(unsigned short mode);
    unsigned short getMachineControlMode() const { return mMachineControlMode.hcGetVal(); }
    short setVariablePlaySpeed(CPISetData& set);
    short setShuttlePlaySpeed(CPISetData& set);
    float getVariablePlaySpeed() const { return mVariablePlaySpeed.hcGetVal(); }
    float getShuttlePlaySpeed() const { return mShuttlePlaySpeed.hcGetVal(); }
    bool getVariablePlaySpeedStatus() const { return mVariablePlaySpeedStatus.hcGetVal(); }
    void stopClip(unsigned short id);
    void rewind(unsigned short id);
    void fastForward(unsigned short id);
    void ejectClip(unsigned short id);
    void ejectClipAndUpdate(unsigned short id);
    void loadClip(const std::string& name);
    void record();
    // A record of a length in fields (event 22).
    void record(unsigned long fields);
    void insertTimedRecordEventToQ(unsigned long fields);
    void loadAndCueForRecord(const std::string& name, unsigned long tc);
    // Prepares the clip a record goes to: eject, then the named clip cued.
    void setupRecord(const std::string& name, unsigned long tc);
    // Alone: the given name, or a new "Clip_<n>"; under an enabled gang
    // each machine gets a name of its own from the base name.
    void setupForRecord(bool newName, const std::string& name);
    void doRecord(bool newName);
    void setRecordDuration(unsigned long frames);
    virtual void setRecordDurationFields(unsigned long fields);
    void sendRecordDuration();
    unsigned long getRecordDuration() const { return mRecordDuration.hcGetVal(); }
    unsigned long getRecordDurationFields() const { return mRecordDurationFields.hcGetVal(); }
    bool isTimedRecordEnabled() const { return mTimedRecordEnable.hcGetVal(); }
    bool isRecordSetUp() const { return mRecordIsSetup; }
    // A cue under an enabled gang moves every machine by the same offset
    // from its own position; single cues this machine alone.
    bool cueToTimeCode(unsigned long fields, bool single);
    void doOffAirAdvance();
    void doTake() { doOffAirAdvance(); }
    void setPresetClip(const std::string& name) { mPresetClipName = name; }
    std::string getLoadedClipName() const;
    unsigned long getCurrentFieldCount() const { return mCurrentFields; }
    const CParamUInt32& getCurrTimeCodeRef() const { return mCurrTimeCode; }
    const CParamUInt32& getCurrFieldTimeCodeRef() const { return mCurrentFieldTimeCode; }

    // What E-MEM registers ask of an external machine. Cue points in
    // fields; the cue point read back is in frames (0 while closed).
    CSolvexControlEMemLevel* getEMemLevel() const { return mpEMemLevel.get(); }
    // The E-MEM level's commands go (nothing without a level).
    void clearAllEvents();
    void loadAndCueClip(const std::string& name, unsigned long fields, bool dropFrame);
    // Single cues this machine alone; else under an enabled gang every
    // machine cues to its own mark-in (true when the gang took it).
    bool cueToTimeCodeMarkIn(unsigned long fields, bool single = true);
    // Both the machine's and the cue data's mark-out.
    void clearMarkOut();
    // Through any enabled gang.
    void setLoop(bool on);
    void setBounce(bool on);
    void setAudioMute(bool on);
    void setMarkOutTimeCode(unsigned long fields);
    void loadCurrentFolder(const std::string& name);
    void queueRefreshClipListAndFolderList();
    // The clip at list position index (the loaded one is ejected first).
    void deleteClip(const std::string& name, unsigned short index, unsigned short id);
    void playClipSpeed(float rate);
    unsigned long getCueTimeCode() const;
    bool isTimeCodeTypeDropFrame() const { return getTimeCodeType() == kDropFrameType; }
    // 30 non-drop, 286 drop frame, 25.
    short getTimeCodeType() const { return mTimeCodeType.hcGetVal(); }
    // CurrTimeCode as timecode text, the form of TimeCodeType.
    void getCurrentTimeCode(std::string& text) const;
    // A VTR, or a DDR on the tape protocol (2): it shows its position where
    // a server shows its clip.
    bool isTapeLike() const;

    // The panel rows' view of the machine.
    bool isActive() const { return isOpen(); }
    void activateDevice() {}
    void deActivateDevice() {}
    unsigned short getMarkInStatus() const { return mMarkIn != 0 ? 1 : 0; }
    // On air with auto start the machine plays; off air with off-air
    // advance it loads its preset clip. Only while its suite holds it.
    bool getAutoStartStatus() const { return mAutoStartStatus.hcGetVal(); }
    bool getOffAirAdvanceStatus() const { return mOffAirAdvanceStatus.hcGetVal(); }
    virtual void notifyOnAirStatus(bool onAir);
    // Queues the notice to run on the machine events task, for the
    // physical machine that raised it (false: not queued). It runs only
    // while this machine still holds that physical machine.
    bool queueOnAirNotice(bool onAir, unsigned short physicalMachine);
    // The cue data's loop (off without one).
    bool getLoopStatus() const;
    // Reports the machine's state again to the suite's panels.
    void updateDeviceParams();
    // Loads the clip the panel shows when another is loaded; else loads the
    // preset clip when none is loaded, or cues to the mark-in.
    void doLoadOrCueClip();
    // Loads an event (its mark-in cued, the next event preset); the unload
    // marker, when allowed, leaves event-list mode.
    void doLoadClip(unsigned short position, bool allowUnload);
    // To the mark-in (and its mark-out) when one is set, else the start.
    void doCueClip();
    // Steps the shown clip (or event) through its list; never loads.
    virtual void getNextClip();
    virtual void getPrevClip();
    unsigned short getDisplayedClipIndex() const { return mDisplayedClipIndex; }
    unsigned short getLoadedClipIndex() const { return mLoadedClipIndex; }
    unsigned short getDisplayedEventIndex() const { return mDisplayedEventIndex; }
    unsigned short getLoadedEventIndex() const { return mLoadedClipIndexInEventList.hcGetVal(); }
    // The panels' list arrows: shown position 1 first, 2 between, 3 last;
    // loaded 0 none, 1 after the shown entry, 2 on it, 3 before it.
    static unsigned short displayedPosition(unsigned short displayed, unsigned count);
    static unsigned short loadedPosition(unsigned short displayed, unsigned short loaded);
    void updateClipListDisplayedAndLoadedClipPosition();
    void updateEventListDisplayedAndLoadedClipPosition();
    void updateDisplayedAndLoadedClipPosition(unsigned short displayed, unsigned short loaded);
    // The surface multi-gang the machine belongs to (0 none).
    unsigned short getMultiGangGroup() const { return mMultiGangGroup.hcGetVal(); }
    void setMultiGangGroup(unsigned short group) { mMultiGangGroup = group; }
    // GangSelectStatus: 2 while in the suite gang, 1 after it left it, 0
    // never selected. A panel's set joins or leaves the suite gang.
    void setGangSelectStatus(unsigned short status) { mGangSelectStatus = status; }
    unsigned short getGangSelectStatus() const { return mGangSelectStatus.hcGetVal(); }
    void setGang(bool inGang);
    bool inGang() const { return mInGang; }
    unsigned short updateAuxGangStatus();

    // Record enable and capability.
    short setRecordEnable(CPISetData& set, unsigned short id);
    // The set applied to every machine of the gang, through the primary.
    short setRecordEnableGanged(CPISetData& set, unsigned short id);
    void setRecordEnable(bool on, unsigned short id);
    // RecordCapable, and what the panels are offered: a video server's
    // channel (device type 5) records only when it is a record channel
    // (channel type 1).
    void setRecordCapable(bool capable);
    bool isRecordCapable() const { return mRecordCapableParam.hcGetVal(); }
    bool isPanelRecordCapable() const { return mPanelRecordCapable.hcGetVal(); }
    unsigned short getDeviceType() const { return mDeviceType.hcGetVal(); }
    unsigned short getChannelType() const {
        return static_cast<unsigned short>(mChannelType.hcGetVal());
    }
    static constexpr unsigned short kDeviceTypeServer = 5;
    static constexpr unsigned short kChannelTypeRecord = 1;
    bool isRecordEnabled() const { return mRecordEnable.hcGetVal(); }
    bool isRecording() const { return mRecording; }
    // The aux bus that shows this machine (98: none).
    unsigned short getShowingAuxBus() const { return mShowingAuxBus.hcGetVal(); }
    bool getAudioMuteEnable() const { return mAudioMuteEnable.hcGetVal(); }
    unsigned long getInPoint() const { return mInPoint.hcGetVal(); }
    unsigned long getOutPoint() const { return mOutPoint.hcGetVal(); }

    // Results: (request ID << 16) | code. A received code arms the
    // time-out; the time-out never waits on the field task and is never
    // lost.
    void setMachineCtrlResult(unsigned short id, unsigned short code);
    unsigned long getMachineCtrlResult() const { return mCommandResult.hcGetVal(); }
    unsigned short getMachineCtrlResultCode() const {
        return static_cast<unsigned short>(getMachineCtrlResult() & 0xFFFF);
    }
    static const char* getResultCodeDescription(unsigned short code);
    static bool isResultCodeReceived(unsigned short code);
    static bool isResultCodeUnsuccessful(unsigned short code);
    static unsigned short translateEjectToRecCode(unsigned short stored, unsigned short code);
    // The machine's own lock, for callers that serialise a command sequence
    // (results and their time-out are stored under it). Waits up to
    // timeoutMs (below 0: without limit); a wait that runs out is reported
    // and answers false.
    bool lock(long timeoutMs);
    void unlock() { mMutex.unlock(); }
    const std::string& getMutexName() const { return mMutexName; }
    // A scoped hold of the machine's lock.
    class Hold {
    public:
        Hold(CLogicalSrcMachine& machine, long timeoutMs)
            : mMachine(machine), mHeld(machine.lock(timeoutMs)) {}
        ~Hold() {
            if (mHeld)
                mMachine.unlock();
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        explicit operator bool() const { return mHeld; }

    private:
        CLogicalSrcMachine& mMachine;
        bool mHeld;
    };

    // Device status sinks.
    void updateTransportMode(unsigned short mode) override;
    void updateAvailStatus(unsigned short status) override;
    void updateTimeCodeMode(unsigned short mode) override;
    void updateTimeCode(unsigned long fields) override;
    void updateTimeCodeType(int type) override { mTimeCodeType = static_cast<short>(type); }
    void updateLoadedClipName(std::string name) override;
    void updateClipList(std::vector<std::string>& names) override;
    void updateFolderList(int kind, std::list<std::string>& names) override;
    void updateMachineCtrlResult(unsigned short id, unsigned short code) override {
        setMachineCtrlResult(id, code);
    }
    void updateInPointAndOutPoint(unsigned long in, unsigned long out) override;
    // The device's loop and bounce, kept in the cue data.
    void updateLoopStatus(bool on) override;
    void updateBounceStatus(bool on) override;
    void updateDeviceType(unsigned short type) override;
    // The loaded clip's length (fields) is its out point.
    void updateClipDuration(unsigned long fields) override { mOutPoint = fields / 2; }
    // The device's current folder, kept in the cue data.
    void updateFolderName(std::string name) override;
    unsigned short getDeviceStatus() const { return mDeviceStatus.hcGetVal(); }
    unsigned short getLoadCueStatus() const {
        return static_cast<unsigned short>(mLoadCueStatus.hcGetVal());
    }
    unsigned short getTimeCodeMode() const { return mTimeCodeMode; }
    bool isStatusShown() const { return mStatusShown; }
    void noResponse();
    void offLine();
    void noMedia();
    void badList();
    // What the four not-usable states share: no clip, not loaded, shown.
    void showNotUsable(unsigned long shown);
    // The same, with no clip displayed or loaded.
    void showNotUsableWithoutClip(unsigned long shown);
    enum : unsigned short { kDeviceOnLine = 3 };
    static unsigned short effectiveTimeCodeMode(unsigned short configured);
    static std::string timeCodeModeName(unsigned short mode);
    // The status line for a reported timecode mode against the configured.
    static std::string timeCodeModeMessage(unsigned short machine, unsigned short mode,
                                           unsigned short configuredMode);

    // Gangs: the primary keeps the member map; members follow it.
    bool setPrimaryGangDevice(unsigned short primary);
    unsigned short getPrimaryGangDevice() const { return mPrimaryGangDevice.hcGetVal(); }
    bool isPrimaryGangDevice() const { return getPrimaryGangDevice() == kGangPrimary; }
    bool isGangDevice() const { return getPrimaryGangDevice() != 0; }
    void updateGangEnable(bool enable);
    // A machine already in a gang (a member, or a primary) dissolves it.
    void checkGangConflict();
    bool isGangConflict(std::uint64_t map) const;
    // A member leaves its gang; a primary lets all its members go.
    void dissolveGang();
    bool isGangEnabled() const { return mGangEnable.hcGetVal(); }
    bool isTheGangEnabled() const;
    // The gang is ganged on the video server: its channels' bits, and the
    // gang ID the primary holds while it is enabled.
    bool isServerGanged() const { return mServerGanged; }
    unsigned short getServerGangMask() const { return mServerGangMask; }
    unsigned short getServerGangID() const { return mServerGangID; }
    // An open machine takes the server gang ID and queues it for its device.
    void insertServerGangEventToQ(unsigned short id);
    unsigned short getServerID() const;
    unsigned short getChannelNumber() const { return mChannelNumber; }
    std::uint64_t getGangMap() const { return mGangMap; }
    unsigned short getGangDeviceCnt() const { return mGangDeviceCount; }
    // Every machine of the gang stopped (or without media or mode).
    bool isGangStopped() const;
    bool isGangCuePending() const { return mGangCuePending; }
    // Set by every timecode the device reports; the gang cue clears them
    // once its gang has stopped and waits for each machine's next.
    void clearTCStatusFlag() { mTimeCodeReceived = false; }
    bool isTCStatusUpdated() const { return mTimeCodeReceived; }
    void clearGangedTCStatusFlags();
    bool isGangTCUpdated() const;
    void triggerGangCommand(eMachineCtrlEventID event, unsigned long tc, float speed, bool flag);
    // Runs work with every descriptor it queues on this thread gathered,
    // then queues them behind one barrier that counts them, so they start
    // in one pass whatever each machine queued.
    static void queueAsOneGangStep(SuiteIDType suite, const std::function<void()>& work);
    static bool isGatheringGangStep();
    void retriggerQueueEvent(const CMachineCtrlQDescriptor& descriptor);
    // Queues this member's share of a fanned-out command.
    void enjoyMcCtrlGangEvents(eMachineCtrlEventID event, const CMachineCtrlQDescriptor& d);
    unsigned long deltaToTimecode(unsigned long offset) const;

    // Lists.
    CParamList& getClipNameList() { return mClipNames; }
    CParamList& getFolderNameList() { return mFolderNames; }
    CParamList& getEventList() { return mEventList; }
    void initializeEventList();
    // Both clip indices follow the loaded clip's place in the clip list.
    void updateLoadedClipIndex();
    // Names the device or the image store adds or removes; the shown and
    // loaded entries keep their clips.
    void insertNameIntoClipList(const std::string& name);
    void removeNamefromClipList(const std::string& name);
    bool getSelectedFromClipList(std::string& name);
    // The first "<prefix>_<n>" not in the clip list, for a new recording.
    std::string getNewClipFromClipList(const std::string& prefix);
    virtual void updateClipListLoadedClipName(std::string name);
    // An ejected machine, or one with no clip list, keeps the device's name
    // as it stands: true when it did.
    bool keepsBareName(const std::string& name);
    // True when name is the candidate (cut after its last '/' when name has
    // none); position then moves to the candidate's entry (0 when absent).
    // Callers hold the clip list's lock.
    bool authentifyClipNameAndClipIndex(const std::string& name, std::string candidate,
                                        unsigned short& position) const;
    // The same on the event list: position moves only when its event is
    // neither the candidate nor the loaded name. Callers hold its lock.
    bool authentifyClipNameAndEventIndex(const std::string& name, std::string candidate,
                                         unsigned short& position,
                                         const std::string& loadedName) const;
    // A device's loaded name against the event list: a name not found
    // changes no index.
    void updateEventListLoadedClipName(std::string name);
    // The device is asked for its clip list again (event 32).
    void requestClipListUpdate();
    // By name: from the event list when it is on, else the clip itself.
    void doLoadWithClipName(const std::string& name);
    // From a cue recall: a tape machine only cues; with record enable on
    // the clip is prepared for record.
    void doLoadWithClipName(const std::string& name, bool useMarkIn, bool cueFlag);
    // The event after position0 becomes the preset; callers hold the lock.
    void setPresetClipName(unsigned short position0);
    bool isEventListActive() const { return mEventListActive.hcGetVal(); }
    std::string getPresetClipName() const { return mPresetClipName.hcGetVal(); }
    unsigned long getAcquiredDeviceID() const { return mAcquiredDeviceID.hcGetVal(); }
    // The engineering source the machine feeds (0 none); a new one shows
    // the machine's transport mode on the panels.
    unsigned short getSrcID() const { return mSrcID.hcGetVal(); }
    void setSrcID(unsigned short source);
    std::string getDeviceName() const { return mDeviceName.hcGetVal(); }

    // Panel requests and frame messages.
    short setAbs(CPISetData& msg) override;
    bool isEventEnjoyable(EIDType eid) override;
    void enjoyEvent(CpiEventData& event) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;
    // The machine's cue state takes the panel sets the machine does not.
    virtual void setCueData(CAppObj* data) { mpCueData = data; }
    CAppObj* getCueData() const { return mpCueData; }
    // What the cue data hears of the machine and asks of it.
    void updateGangStatus(unsigned short status, unsigned short detail) override;
    // A device's clip display goes to both surfaces' panel managers.
    void updateShowClip(unsigned short machine, std::string clip, bool flagA, bool flagB,
                        unsigned short status, unsigned short loaded) override;
    // A mark set on the cue data; only the image store channel acts on it.
    virtual void setMarkInTimeCode(unsigned long) {}
    virtual void queueMarkOutTimeCode(unsigned long) {}

protected:
    void setLoadedClipName(const std::string& name);
    // The parameters a kind of machine shows under another device too
    // (record lengths, auto start, variable play, current timecodes); null
    // for any other.
    CParam* ownParam(PIDType pid);
    // Both record lengths as the kind of machine counts them.
    void storeRecordDuration(unsigned long frames, unsigned long fields) {
        mRecordDuration = frames;
        mRecordDurationFields = fields;
    }
    // The configuration a machine starts with, until an update brings one.
    void adoptConfig(CSrcMachineConfig* config) {
        if (mpConfig == nullptr)
            mpConfig = config;
    }
    void clearRecordSetUp() { mRecordIsSetup = false; }
    // What an operation that needs an enabled machine does without one.
    void queueDeviceDisable() { insertDeviceDisableEventToQ(); }
    void queueEvent(eMachineCtrlEventID event) { insertEventsToQ(event); }
    // Under an enabled gang that the switcher, not the server, gangs.
    bool isSwitcherGanged() const { return ruleS(); }
    // Each command queued for this machine, and each run from the queue on
    // its physical machine: a kind of machine that also sends commands
    // around the queue keeps its order here.
    virtual void commandQueued(const CMachineCtrlQDescriptor&) {}
    virtual void runQueuedCommand(const CMachineCtrlQDescriptor& descriptor);

private:
    void initMachineState();
    void insertEventsToQ(eMachineCtrlEventID event, unsigned long tc = 0, float speed = 0.0f,
                         bool flag = false, unsigned short id = 0, const char* name = nullptr);
    void insertDeviceDisableEventToQ();
    // A command to the gang the rule names, else to this machine; jogs go
    // through any enabled gang (ruleG), the rest only a switcher gang.
    using GangRule = bool (CLogicalSrcMachine::*)() const;
    void queueMachineEvent(eMachineCtrlEventID event, unsigned short id,
                           GangRule gangRule = &CLogicalSrcMachine::ruleS);
    void queueVariableSpeedMachineEvent(eMachineCtrlEventID event, float speed, bool stopRecording,
                                        unsigned short id);
    void setMark(eMachineCtrlEventID gangEvent, unsigned short id, bool in);
    void queueFlagEvent(eMachineCtrlEventID event, bool on);
    // A switcher gang: enabled and not ganged by the video server.
    bool ruleS() const;
    // Inside a fan-out each machine queues only its own share.
    bool ruleG() const { return isTheGangEnabled() && !isGatheringGangStep(); }
    CLogicalSrcMachine* machineOfSuite(unsigned short machine) const;
    CLogicalSrcMachine* primaryOf() const;
    void addToGang(unsigned short member);
    void removeFromGang(unsigned short member);
    // This member leaves its primary's gang; its record enable goes off.
    void leaveGang(unsigned short primary);
    void setGangServerGanging(bool serverGanging);
    void setServerGang(unsigned short id);
    void setServerGang(unsigned short id, std::uint64_t map);
    void releaseServerGangID();
    void gangCue(unsigned long tc);
    void runGangCue(unsigned long target);
    void queGangedCue();
    static void gangStopTick(void* machine, void* unused);
    void resetCueData(const std::string& loadedName, unsigned long markIn = 0,
                      bool keepMarkOut = false);
    void dropLoop();
    void storeResultLocked(unsigned short id, unsigned short code);
    static void commandTimeOut(void* machine, void* generation);
    void reportResult(unsigned short id, unsigned short code);
    void tellSuite(unsigned short what, unsigned long value);
    // The speeds that changed since the rows were last told, to the rows.
    void reportSpeeds();
    bool doEvent(CpiEventData& event);
    // Cue (71) and single cue (146): v loads event v, 0 cues the loaded clip.
    void cueEvent(unsigned short value, unsigned short id);
    bool deleteClipAt(unsigned short position, bool hasPosition, unsigned short id);
    void presetClipAt(unsigned short position);
    void programClipAt(unsigned short position);
    void finishDcmGang(short controlPoint);
    short applySet(CPISetData& msg);
    void closingCleanup();
    eIOCReturnType streamEventList(CFrameMsg& msg, bool save);

    ObjMap* mpObjMap;
    unsigned short mMachineID;
    // Read by panel and field threads while the suite attaches or detaches.
    std::atomic<CPhysicalSrcMachine*> mpPhysical;
    CSrcMachineConfig* mpConfig;
    unsigned short mTransportMode;
    unsigned short mChannelNumber;
    bool mRecordCapable;
    CParamList mClipNames;
    CParamList mEventList;
    CParamList mFolderNames;
    CParamString mDeviceName;
    CParamUInt32 mAcquiredDeviceID;
    CParamUInt16 mLoadedClipIndexInEventList;
    CParamBool mEventListActive;
    CParamUInt32 mCurrTimeCode;
    CParamUInt32 mCurrentFieldTimeCode;
    CParamString mPresetClipName;
    unsigned short mPresetEventIndex;
    unsigned short mDisplayedEventIndex;
    unsigned short mDisplayedClipIndex = 0;
    unsigned short mLoadedClipIndex = 0;
    void stepClip(bool next);
    void refindClipIndices(bool hasShown, std::string shown, bool hasLoaded, std::string loaded);
    CParamUInt16 mShowingAuxBus{kPIDExtDevAuxBusID, kCPLReadOnly, 98, 0, 98, "ExtDevAuxBusID"};
    CParamBool mAudioMuteEnable{kPIDExtDevAudioMuteEnable, false, "ExtDevAudioMuteEnable"};
    CParamUInt16 mDeviceTransportMode;
    CParamUInt32 mCommandResult;
    CParamUInt16 mDeviceStatus;
    CParamState mLoadCueStatus;
    CParamBool mRecordEnable;
    CParamBool mRecordCapableParam;
    CParamBool mPanelRecordCapable;
    CParamUInt16 mDeviceType;
    CParamState mChannelType;
    CParamUInt16 mPrimaryGangDevice;
    CParamBool mGangEnable;
    CParamUInt16 mMachineControlMode;
    CParamSPercent mVariablePlaySpeed;
    CParamSPercent mShuttlePlaySpeed;
    std::atomic<float> mShownVariableSpeed{1.0f};
    std::atomic<float> mShownShuttleSpeed{1.0f};
    CParamBool mVariablePlaySpeedStatus;
    CParamUInt16 mSrcID;
    CParamUInt32 mRecordDuration;
    CParamUInt32 mRecordDurationFields;
    CParamBool mTimedRecordEnable;
    // Written by the panel's thread (a load, a Take), the machine control
    // and protocol threads (the device's report) and the status poll (no
    // response): read and written only through its lock.
    mutable std::mutex mLoadedClipNameLock;
    std::string mLoadedClipName;
    bool mRecording;
    bool mRecordIsSetup;
    bool mStatusShown;
    std::atomic<unsigned long> mShownState{0};
    unsigned short mTimeCodeMode;
    CParamInt16 mTimeCodeType;
    unsigned long mCurrentFields;
    std::atomic<bool> mTimeCodeReceived;
    unsigned long mMarkIn;
    unsigned long mMarkOut;
    CParamUInt32 mInPoint;
    CParamUInt32 mOutPoint;

    // The machine's lock; results and their time-out are stored under it.
    std::timed_mutex mMutex;
    std::string mMutexName;
    CFieldTimer mCommandTimer;
    CFieldTimer mRetryTimer;
    std::uintptr_t mTimerGeneration;
    unsigned short mTimerRequestID;

    // The gang, as its primary keeps it, and a cue waiting for it to stop.
    std::uint64_t mGangMap;
    unsigned short mGangDeviceCount;
    std::mutex mGangCueMutex;
    CFieldTimer mGangStopTimer;
    bool mGangCuePending;
    bool mServerGanged = false;
    unsigned short mServerGangMask = 0;
    unsigned short mServerGangID = 0;
    unsigned long mGangCueTarget;
    unsigned long mGangStopFields;
    bool mGangStoppedSeen = false;
    static constexpr int kDropFrameType = 286;
    std::unique_ptr<CSolvexControlEMemLevel> mpEMemLevel;
    CParamUInt16 mMultiGangGroup{kPIDMultiGangGroup, kCPLReadOnly, 0, 0, 0xFFFF, "MultiGangGroup"};
    CParamUInt16 mGangSelectStatus{kPIDGangSelectStatus, 0, 0, 2, "GangSelectStatus"};
    CParamBool mAutoStartStatus{kPIDAutoStartStatus, false, "AutoStartStatus"};
    CParamBool mOffAirAdvanceStatus{kPIDOffAirAdvanceStatus, false, "OffAirAdvanceStatus"};
    std::atomic<bool> mInGang{false};
    unsigned long mDebugFlags;
    CAppObj* mpCueData = nullptr;
    CParamRegistrations mRegs;
};
