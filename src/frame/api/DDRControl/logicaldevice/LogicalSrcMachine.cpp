/*
 * Carries one source machine of a suite: it turns panel sets and events into transport, cue,
 * record and clip list operations for the physical machine attached at the time. The logical
 * object outlives the device: attach() and detach() change what is behind it, update() closes,
 * reads the new device and opens again, and the event list survives a close. Sets run from
 * setAbs() through applySet() and on to the cue data; events run from enjoyEvent() through
 * doEvent() and on to the E-MEM level. processMsg() brings acquisition, enable changes and the
 * saving and loading of the event list.
 */
#include "frame/api/DDRControl/logicaldevice/LogicalSrcMachine.h"

#include <cstdio>
#include <utility>

#include "api/cpi/ObjMap.h"
#include "config/PeripheralSetup.h"
#include "config/SourceTypes.h"
#include "config/SrcMachineConfig.h"
#include "core/FrameMsg.h"
#include "fileops/xml/XmlNode.h"
#include "frame/api/DDRControl/cue/CueData.h"
#include "frame/api/DDRControl/logicaldevice/DeviceControlEMemLevel.h"
#include "frame/api/DDRControl/logicaldevice/LogicalMachineSuiteMgr.h"
#include "frame/api/DDRControl/logicaldevice/MachineLists.h"
#include "frame/api/DDRControl/physicaldevice/MachineDebugFlags.h"
#include "frame/api/DDRControl/physicaldevice/MachineManager.h"
#include "frame/api/DDRControl/physicaldevice/PhysicalSrcMachine.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/ListItem.h"
#include "panellink/ListItemsA.h"
#include "panellink/ListItemsB.h"
#include "runtime/SecFrames.h"

namespace {

// The custom operation action that processMsg() hands to enable(); the message's second parameter
// carries on or off.
constexpr short kActionEnableChanged = 2;
// The configuration tells a clip store channel's machine which aux bus
// shows it (98: none).
constexpr short kActionShowingAuxBus = 10;

// Two digits at least, so machine 7 gives "CLogicalSrcMachine_07". The constructor builds the
// mutex name from this one, giving "CLogicalSrcMachine_07_Mutex".
std::string className(unsigned short machine) {
    char text[40];
    std::snprintf(text, sizeof text, "CLogicalSrcMachine_%02u", static_cast<unsigned>(machine));
    return text;
}

// Image store channels are numbered from 1 again: the machine numbered kFirstImageStoreMachine
// shows as "Image Store Channel 1" and the one after it as channel 2. Lower machines keep their
// own number.
std::string displayName(unsigned short machine) {
    if (machine > srcnum::kFirstImageStoreMachine - 1)
        return "Image Store Channel " +
               std::to_string(machine - (srcnum::kFirstImageStoreMachine - 1));
    return "Device " + std::to_string(machine);
}

// Each machine's event list is a section of its own in the suite's file.
std::string sectionTag(unsigned short machine) {
    // Room for the widest unsigned short: "Channel" and five digits take 12 characters and the
    // terminator, so the name is not cut short.
    char text[16];
    std::snprintf(text, sizeof text, "Channel%02u", static_cast<unsigned>(machine));
    return text;
}

// The machine number is the instance part of the device ID. decode() also fills in the type and
// level, which are dropped here.
unsigned short machineOf(const CDeviceID& did) {
    eSrcMachineObjectType type{};
    CInstanceID instance(0);
    eEMemLevel level{};
    did.decode(type, instance, level);
    return instance.mValue;
}

}  // namespace

// Builds the machine closed and with no device: the physical and configuration pointers are null
// until attach() and update() supply them. The section tag and mMachineID are both derived from
// the same ID, so the saved list always belongs to this machine number.
CLogicalSrcMachine::CLogicalSrcMachine(CDeviceID id, ObjMap* map, SuiteIDType suite,
                                       eAcqisitionListSelector)
    : CFeature(id, suite, "LogSolvexChannel", sectionTag(machineOf(id)), kSurfaceA),
      mpObjMap(map),
      mMachineID(machineOf(id)),
      mpPhysical(nullptr),
      mpConfig(nullptr),
      mTransportMode(0),
      mChannelNumber(0),
      mRecordCapable(false),
      mClipNames(kLIDNames, 1, id),
      mEventList(kLIDExtDevEvent, 1, id),
      mFolderNames(kLIDNames, 2, id),
      mDeviceName(kPIDDeviceName, std::string(), "DeviceName"),
      mAcquiredDeviceID(kPIDAcquiredDeviceID, kCPLReadOnly, kNoDevice, 0, kNoDevice,
                        "AcquiredDeviceID"),
      mLoadedClipIndexInEventList(kPIDLoadedClipIndexInEventList, 0, 0, 0xFFFF,
                                  "LoadedClipIndexInEventList"),
      mEventListActive(kPIDEventListActive, false, "EventListActive"),
      mCurrTimeCode(kPIDCurrTimeCode, 0, 0, 0xFFFFFFFFul, "CurrTimeCode"),
      mCurrentFieldTimeCode(kPIDCurrentFieldTimeCode, 0, 0, 0xFFFFFFFFul, "CurrentFieldTimeCode"),
      mPresetClipName(kPIDPresetClipName, " ", "PresetClipName"),
      mPresetEventIndex(0),
      mDisplayedEventIndex(0),
      mDeviceTransportMode(kPIDDeviceTransportMode, 0, 0, kLargestTransportMode,
                           "DeviceTransportMode"),
      mCommandResult(kPIDExtDevCommandResult, kCPLReadOnly, 0, 0, 0xFFFFFFFFul,
                     "ExtDevCommandResult"),
      mDeviceStatus(kPIDDeviceStatus, 0, 0, kDeviceOnLine, "DeviceStatus"),
      mLoadCueStatus(kPIDLoadCueStatus, 0, 0, 4, "LoadCueStatus"),
      mRecordEnable(kPIDRecordEnable, false, "RecordEnable"),
      mRecordCapableParam(kPIDRecordCapable, kCPLReadOnly, false, "RecordCapable"),
      mPanelRecordCapable(kPIDPanelRecordCapable, kCPLReadOnly, false, "PanelRecordCapable"),
      mDeviceType(kPIDExtDevDeviceType, kCPLReadOnly, 0xFFFF, 0, 0xFFFF, "ExtDevDeviceType"),
      mChannelType(kPIDExtDevChannelType, 0, 0, 5, "ExtDevChannelType"),
      mPrimaryGangDevice(kPIDExtDevicePrimaryGangDevice, 0, 0, 0xFFFF,
                         "ExtDevicePrimaryGangDevice"),
      mGangEnable(kPIDExtDevGangEnable, false, "ExtDevGangEnable"),
      mMachineControlMode(kPIDMachineControlMode, 0, 0, kLargestTransportMode,
                          "MachineControlMode"),
      mVariablePlaySpeed(kPIDVariablePlaySpeed, 1.0f, -50.0f, 50.0f, "VariablePlaySpeed"),
      mShuttlePlaySpeed(kPIDShuttlePlaySpeed, 1.0f, -50.0f, 50.0f, "ShuttlePlaySpeed"),
      mVariablePlaySpeedStatus(kPIDVariablePlaySpeedStatus, false, "VariablePlaySpeedStatus"),
      mSrcID(kPIDExtDevSourceID, kCPLReadOnly, 0, 0, 0xFFFF, "ExtDevSourceID"),
      mRecordDuration(kPIDRecordDuration, 0, 0, 0xFFFFFFFFul, "RecordDuration"),
      mRecordDurationFields(kPIDRecordDurationFields, 0, 0, 0xFFFFFFFFul, "RecordDurationFields"),
      mTimedRecordEnable(kPIDTimedRecordEnable, false, "TimedRecordEnable"),
      mLoadedClipName(" "),
      mRecording(false),
      mRecordIsSetup(false),
      mStatusShown(false),
      mTimeCodeMode(0),
      mTimeCodeType(kPIDTimeCodeType, 30, -32768, 32767, "TimeCodeType"),
      mCurrentFields(0),
      mTimeCodeReceived(false),
      mMarkIn(0),
      mMarkOut(0),
      mInPoint(kPIDInPoint, 0, 0, 0xFFFFFFFFul, "InPoint"),
      mOutPoint(kPIDOutPoint, 0, 0, 0xFFFFFFFFul, "OutPoint"),
      mTimerGeneration(0),
      mTimerRequestID(0),
      mGangMap(0),
      mGangDeviceCount(0),
      mGangCuePending(false),
      mGangCueTarget(0),
      mGangStopFields(0),
      mDebugFlags(CMachineDebugFlags::kDefault),
      mRegs(map, this) {
    mClassName = className(mMachineID);
    mDisplayName = displayName(mMachineID);
    mMutexName = mClassName + "_Mutex";
    registerListItemPrototype<CListItemName>();
    registerListItemPrototype<CListItemExtDevEvent>();
    if (mpObjMap) {
        // The clip and folder names share the list ID kLIDNames and are told apart by their
        // instance, 1 and 2. The destructor unregisters the same three lists.
        for (CParamList* list : {&mClipNames, &mEventList, &mFolderNames})
            mpObjMap->registerList(list, this);
    }
    // The parameters registered with feature() below are the ones applySet() has a case for; those
    // registered with direct() have none. Keep the two in step when a parameter is added or gains
    // a side effect.
    mRegs.direct(id, mDeviceName);
    mRegs.direct(id, mAcquiredDeviceID);
    mRegs.direct(id, mLoadedClipIndexInEventList);
    mRegs.feature(id, mEventListActive);
    mRegs.feature(id, mCurrTimeCode);
    mRegs.feature(id, mCurrentFieldTimeCode);
    mRegs.direct(id, mPresetClipName);
    mRegs.direct(id, mDeviceTransportMode);
    mRegs.direct(id, mCommandResult);
    mRegs.direct(id, mDeviceStatus);
    mRegs.direct(id, mLoadCueStatus);
    mRegs.feature(id, mRecordEnable);
    mRegs.direct(id, mRecordCapableParam);
    mRegs.direct(id, mPanelRecordCapable);
    mRegs.feature(id, mPrimaryGangDevice);
    mRegs.feature(id, mGangEnable);
    mRegs.feature(id, mGangSelectStatus);
    mRegs.feature(id, mAutoStartStatus);
    mRegs.feature(id, mOffAirAdvanceStatus);
    mRegs.feature(id, mAudioMuteEnable);
    mRegs.direct(id, mTimeCodeType);
    mRegs.direct(id, mInPoint);
    mRegs.direct(id, mOutPoint);
    mRegs.feature(id, mMachineControlMode);
    mRegs.feature(id, mVariablePlaySpeed);
    mRegs.feature(id, mShuttlePlaySpeed);
    mRegs.feature(id, mVariablePlaySpeedStatus);
    mRegs.direct(id, mSrcID);
    mRegs.feature(id, mRecordDuration);
    mRegs.feature(id, mRecordDurationFields);
    mRegs.feature(id, mTimedRecordEnable);
    mRegs.direct(id, mMultiGangGroup);
    mRegs.direct(id, mDeviceType);
    mRegs.feature(id, mChannelType);
    mRegs.direct(id, mShowingAuxBus);
    mRegs.mailbox(id, this);
    mRegs.events(id);
    // External machines carry their own E-MEM sublevel; the image store
    // channels have theirs elsewhere.
    if (mMachineID >= 1 && mMachineID < srcnum::kFirstImageStoreMachine)
        mpEMemLevel = std::make_unique<CSolvexControlEMemLevel>(id, map, suite);
}

CLogicalSrcMachine::~CLogicalSrcMachine() {
    // The E-MEM level goes first, since open() gave it a pointer to this machine. The timers are
    // cancelled next, before the lists are emptied.
    mpEMemLevel.reset();
    mGangStopTimer.cancel();
    mCommandTimer.cancel();
    mRetryTimer.cancel();
    for (CParamList* list : {&mClipNames, &mEventList, &mFolderNames}) {
        {
            // The inner scope lets go of the list's lock before the list is unregistered.
            CParamListLock lock(*list);
            list->clear();
        }
        if (mpObjMap)
            mpObjMap->unregisterList(list);
    }
}

unsigned short CLogicalSrcMachine::getMachineID(const CDeviceID& did) {
    return machineOf(did);
}

// Takes on a physical machine; null is accepted and leaves the logical machine without one. The
// device held before is detached first, so that it is closed while the pointer still leads to it.
// Attaching opens nothing: that is left to update() or enable().
bool CLogicalSrcMachine::attach(CPhysicalSrcMachine* machine) {
    if (mpPhysical)
        detach();
    mpPhysical = machine;
    if (machine)
        mAcquiredDeviceID = machine->getDevice().getID();
    return true;
}

bool CLogicalSrcMachine::detach() {
    // close() must come before the pointer is cleared, because closingCleanup() reaches the
    // physical machine through it and would otherwise leave the device open.
    close();
    mpPhysical = nullptr;
    mAcquiredDeviceID = kNoDevice;
    return true;
}

// One read of the physical machine: the suite may detach it meanwhile.
bool CLogicalSrcMachine::isPhysicalMachineAcquired() const {
    const CPhysicalSrcMachine* physical = mpPhysical.load();
    return physical && physical->isSourceMachineAcquired(getFeatureSuiteID(), getDevice());
}

bool CLogicalSrcMachine::isOpen() const {
    const CPhysicalSrcMachine* physical = mpPhysical.load();
    return physical && physical->isOpen();
}

// A machine with no configuration yet counts as disabled, even when its device is open.
bool CLogicalSrcMachine::SrcMachineEnabled() const {
    return isOpen() && mpConfig && mpConfig->getEnabled();
}

// Answers -1 when the suite does not hold the device, otherwise 0. With enabled false the logical
// state is still reset and the E-MEM level still connected; only the physical machine stays
// closed, so a later enable() can open it.
int CLogicalSrcMachine::open(bool enabled) {
    if (!isPhysicalMachineAcquired())
        return -1;
    // Announces the capability again, because closingCleanup() withdrew it with
    // setRecordCapable(false).
    setRecordCapable(mRecordCapable);
    initMachineState();
    if (enabled)
        mpPhysical.load()->open();
    if (mpEMemLevel)
        mpEMemLevel->setLogicalMachinePtr(this);
    return 0;
}

// The E-MEM level loses its pointer before the cleanup starts, so it does not work on a machine
// that is half closed. This can be called with no device attached, as remove() may do.
void CLogicalSrcMachine::close() {
    if (mpEMemLevel)
        mpEMemLevel->setLogicalMachinePtr(nullptr);
    closingCleanup();
}

void CLogicalSrcMachine::initMachineState() {
    // Where one second is 25 frames the time code type becomes 25. At any other rate it is left as
    // it is, which is 30 from the constructor.
    if (CSecFrames(1.0f).getDurationInFrames() == 25)
        mTimeCodeType = static_cast<short>(25);
    mEventListActive = false;
    // A list kept while the machine was closed (loaded or saved then) stays.
    {
        CParamListLock lock(mEventList);
        if (mEventList.nothingInList())
            MachineLists::resetEventList(mEventList);
    }
    // The positions go back to 0, meaning no event, even when the list itself was kept. The single
    // space in the preset and loaded clip names likewise stands for no clip.
    mLoadedClipIndexInEventList = 0;
    mDisplayedEventIndex = 0;
    mPresetEventIndex = 0;
    mPresetClipName = std::string(" ");
    mTransportMode = 0;
    mRecording = false;
    mRecordIsSetup = false;
    setLoadedClipName(" ");
    mAutoStartStatus = false;
    mOffAirAdvanceStatus = false;
}

void CLogicalSrcMachine::closingCleanup() {
    // Only a device that is still acquired by this suite is closed. The logical state below is
    // reset either way, so a machine whose device has already gone also ends up off line.
    if (isPhysicalMachineAcquired())
        mpPhysical.load()->close();
    // The next device reports its own type; a closed machine offers no record.
    mDeviceType = static_cast<unsigned short>(0xFFFF);
    setRecordCapable(false);
    dissolveGang();
    mDeviceStatus = static_cast<unsigned short>(0);
    // The device's lists go; the operator's event list is kept for the
    // suite's file.
    for (CParamList* list : {&mClipNames, &mFolderNames}) {
        CParamListLock lock(*list);
        list->clear();
    }
    mTransportMode = 0;
}

// Puts a new configuration into effect by closing and reopening. Nothing is stored when the suite
// holds no device, and the answer is 0 in that case too. A null configuration clears the name and
// reopens with the physical machine left closed.
int CLogicalSrcMachine::update(CSrcMachineConfig* config, bool) {
    if (!isPhysicalMachineAcquired())
        return 0;
    mpConfig = config;
    setName(config ? config->getName() : std::string());
    close();
    mpPhysical.load()->newSourceMachine();
    // The capability and channel number are read after newSourceMachine(), so that they describe
    // the new device, and before open(), which passes the capability on.
    mRecordCapable = mpPhysical.load()->isRecordCapable();
    mChannelNumber = mpPhysical.load()->getChannelNumber();
    open(config && config->getEnabled());
    return 0;
}

// Unlike update(), this works without an acquired device: close() checks for one itself, and the
// name is cleared in any case.
int CLogicalSrcMachine::remove(CSrcMachineConfig* config, bool) {
    mpConfig = config;
    close();
    setName(std::string());
    return 0;
}

// Handles an enable change without the full close and reopen of update(). The message may bring a
// configuration; a null pointer keeps the present one.
int CLogicalSrcMachine::enable(CFrameMsg& msg) {
    if (!isPhysicalMachineAcquired())
        return 0;
    if (auto* config = static_cast<CSrcMachineConfig*>(msg.getVoidPtr()))
        mpConfig = config;
    bool on = false;
    msg.getParamVal2(on);
    if (!on)
        mpPhysical.load()->disable();
    else if (!isOpen())
        mpPhysical.load()->open();
    else
        mpPhysical.load()->refreshClipListAndFolderList();
    // Enabling a machine that is already open does not open it twice; its clip and folder lists
    // are refreshed instead.
    return 0;
}

void CLogicalSrcMachine::initializeEventList() {
    CParamListLock lock(mEventList);
    MachineLists::resetEventList(mEventList);
    mLoadedClipIndexInEventList = 0;
    mDisplayedEventIndex = 0;
    mPresetEventIndex = 0;
}

// Takes a position counted from 0 and presets the event there, while the list itself counts from
// 1: position 0 reads event 1. Both callers in this file hold the event list's lock around the
// call.
void CLogicalSrcMachine::setPresetClipName(unsigned short position0) {
    std::string clip;
    unsigned long markIn = 0;
    const unsigned short next = static_cast<unsigned short>(position0 + 1);
    // Position 65535 wraps to 0 when 1 is added and is refused here. An event that holds the
    // unload marker is no clip to preset, so like a missing event it falls through to the blank
    // name and index 0.
    if (next != 0 && MachineLists::getEvent(mEventList, next, clip, markIn) &&
        clip != MachineLists::kUnloadMarker) {
        mPresetClipName = clip;
        mPresetEventIndex = next;
        return;
    }
    mPresetClipName = std::string(" ");
    mPresetEventIndex = 0;
}

short CLogicalSrcMachine::setAbs(CPISetData& msg) {
    // The result is kept while the speeds are reported, since any set may have changed them,
    // directly or through a change of mode.
    const short result = applySet(msg);
    reportSpeeds();
    return result;
}

// Applies a set by its PID. Most cases store the value and then act on what was stored, so a value
// the parameter did not accept is not acted on; the cases that read the message directly do their
// own checks.
short CLogicalSrcMachine::applySet(CPISetData& msg) {
    switch (msg.getPID()) {
        case kPIDEventListActive: {
            const short result = mEventListActive.setAbs(msg);
            // Leaving the event list empties it, so switching it off and on again does not bring
            // the old events back. This comes before the suite is told and before the displayed
            // positions are worked out.
            if (!isEventListActive())
                initializeEventList();
            tellSuite(kStatusEventListActive, isEventListActive());
            if (isEventListActive())
                updateEventListDisplayedAndLoadedClipPosition();
            else
                updateClipListDisplayedAndLoadedClipPosition();
            return result;
        }
        case kPIDCurrTimeCode: {
            // Frames to fields: a position whose fields do not fit in 32
            // bits is refused rather than wrapped.
            const unsigned long long frames = msg.getVal(0ul);
            // Two fields to a frame, worked out in 64 bits so that the product cannot wrap before
            // the test. 2147483647 frames become 4294967294 fields and pass; 2147483648 would need
            // 4294967296 and are refused.
            if (frames * 2 > 0xFFFFFFFFull)
                return kCPLSetUnsupported;
            cueToTimeCode(static_cast<unsigned long>(frames * 2), false);
            return kCPLSetSuccess;
        }
        case kPIDCurrentFieldTimeCode: {
            // A position in fields, carried signed: one before the start
            // is refused rather than read as the far end.
            const long fields = msg.getVal(0l);
            if (fields < 0)
                return kCPLSetUnsupported;
            cueToTimeCode(static_cast<unsigned long>(fields), false);
            return kCPLSetSuccess;
        }
        case kPIDRecordEnable: {
            // A return ID of 0 means the panel gave none, so kNoRequestID is used for the result
            // reports.
            const unsigned short id = msg.getReturnID() ? msg.getReturnID() : kNoRequestID;
            const bool on = msg.getVal(false);
            setMachineCtrlResult(id, on ? 12 : 17);
            // The transport is stopped before the record enable changes in either direction, so
            // record is not armed or dropped while a clip is moving.
            if (getDeviceTransportMode() != kModeStop) {
                mTransportMode = kModeStop;
                stopClip(0);
            }
            // Under a gang the set goes to the whole gang, and the answer is the gang's instead of
            // this machine's own.
            if (isTheGangEnabled())
                return setRecordEnableGanged(msg, id);
            return setRecordEnable(msg, id);
        }
        case kPIDRecordDuration:
            setRecordDuration(msg.getVal(0ul));
            return kCPLSetSuccess;
        case kPIDRecordDurationFields:
            setRecordDurationFields(msg.getVal(0ul));
            return kCPLSetSuccess;
        case kPIDTimedRecordEnable: {
            // Ignored, yet answered as a success, unless the machine is record enabled and not yet
            // recording: the timing cannot change under a running record.
            if (mRecording || !isRecordEnabled())
                return kCPLSetSuccess;
            const short result = mTimedRecordEnable.setAbs(msg);
            // The setup was made for the old timing. It is remembered and dropped, record enable
            // is applied again, and a machine that was set up is then set up anew with the clip
            // name it has loaded.
            const bool wasSetUp = mRecordIsSetup;
            mRecordIsSetup = false;
            setRecordEnable(true, 0);
            if (wasSetUp)
                setupForRecord(false, getLoadedClipName());
            return result;
        }
        case kPIDExtDevicePrimaryGangDevice:
            // A primary that is refused goes no further; the cue data hears of it only once it has
            // been accepted.
            if (!setPrimaryGangDevice(msg.getVal(static_cast<unsigned short>(0))))
                return kCPLSetUnsupported;
            if (auto* cue = dynamic_cast<CCueData*>(mpCueData))
                cue->primaryDeviceSet();
            return kCPLSetSuccess;
        case kPIDExtDevGangEnable:
            // The cue data gets the new gang setting, with the control point it came from, before
            // the machine acts on it. finishDcmGang() keeps the same order.
            if (auto* cue = dynamic_cast<CCueData*>(mpCueData))
                cue->setGangSpec(msg.getControlPointID(), msg.getVal(false));
            updateGangEnable(msg.getVal(false));
            return kCPLSetSuccess;
        case kPIDAutoStartStatus: {
            const short result = mAutoStartStatus.setAbs(msg);
            tellSuite(kStatusAutoStart, getAutoStartStatus());
            return result;
        }
        case kPIDOffAirAdvanceStatus: {
            const short result = mOffAirAdvanceStatus.setAbs(msg);
            tellSuite(kStatusOffAirAdvance, getOffAirAdvanceStatus());
            return result;
        }
        case kPIDGangSelectStatus: {
            const short result = mGangSelectStatus.setAbs(msg);
            updateAuxGangStatus();
            return result;
        }
        case kPIDExtDevAudioMuteEnable: {
            const short result = mAudioMuteEnable.setAbs(msg);
            setAudioMute(getAudioMuteEnable());
            return result;
        }
        case kPIDExtDevChannelType: {
            const short result = mChannelType.setAbs(msg);
            // Setting the capability to its present value looks redundant, but it runs the update
            // again now that the channel type has changed.
            setRecordCapable(isRecordCapable());
            return result;
        }
        case kPIDMachineControlMode:
            return setMachineControlMode(msg);
        case kPIDVariablePlaySpeed:
            return setVariablePlaySpeed(msg);
        case kPIDShuttlePlaySpeed:
            return setShuttlePlaySpeed(msg);
        case kPIDVariablePlaySpeedStatus: {
            const bool was = getVariablePlaySpeedStatus();
            const short result = mVariablePlaySpeedStatus.setAbs(msg);
            const unsigned short mode = getDeviceTransportMode();
            // Only a change from off to on during play acts here. The mask drops the bits 0x8000
            // and 0x1000, so a play mode still matches with either of them set.
            if (!was && getVariablePlaySpeedStatus() && (mode & 0x6FFF) == kModePlay) {
                setMachineControlMode(static_cast<unsigned short>(kControlVariable));
                // Keep the direction the device plays in.
                const bool reverse = (mode & kControlReverse) != 0;
                const float speed = getVariablePlaySpeed();
                // The sign of the speed is the direction. A device playing in reverse with 2.0
                // stored goes on at -2.0, and one playing forward with -2.0 stored goes on at 2.0;
                // a speed of 0 is left alone.
                if ((!reverse && speed < 0.0f) || (reverse && speed > 0.0f))
                    mVariablePlaySpeed = -speed;
                playClip(getVariablePlaySpeed(), false, 0);
            }
            return result;
        }
        default:
            // A PID this machine has no case for is offered to the cue data. Without cue data it
            // is answered as a success and changes nothing.
            return mpCueData ? mpCueData->setAbs(msg) : static_cast<short>(kCPLSetSuccess);
    }
}

// Hands out the parameter object itself for the PIDs listed. Null means that the PID is not among
// them, so a caller has to test the answer.
CParam* CLogicalSrcMachine::ownParam(PIDType pid) {
    switch (pid) {
        case kPIDRecordDuration:
            return &mRecordDuration;
        case kPIDRecordDurationFields:
            return &mRecordDurationFields;
        case kPIDAutoStartStatus:
            return &mAutoStartStatus;
        case kPIDVariablePlaySpeed:
            return &mVariablePlaySpeed;
        case kPIDVariablePlaySpeedStatus:
            return &mVariablePlaySpeedStatus;
        case kPIDCurrTimeCode:
            return &mCurrTimeCode;
        case kPIDCurrentFieldTimeCode:
            return &mCurrentFieldTimeCode;
        default:
            return nullptr;
    }
}

namespace {
// The E-MEM level's own event: its commands all go.
constexpr unsigned short kEIDLevelClearAllEvents = 105;
}  // namespace

// Every event accepted here has a case in doEvent(), except the level's clear-all, which doEvent()
// turns down so that enjoyEvent() passes it on. A new event needs adding in both places.
bool CLogicalSrcMachine::isEventEnjoyable(EIDType eid) {
    switch (static_cast<unsigned short>(eid)) {
        case kEIDRun:
        case kEIDStop:
        case kEIDRewind:
        case kEIDFastForward:
        case kEIDTake:
        case kEIDPlay:
        case kEIDRecord:
        case kEIDGoToBegin:
        case kEIDGoToEnd:
        case kEIDSetMarkIn:
        case kEIDSetMarkOut:
        case kEIDGetNextPage:
        case kEIDGetPreviousPage:
        case kEIDReverseJog:
        case kEIDForwardJog:
        case kEIDVariablePlay:
        case kEIDReversePlay:
        case kEIDShuttlePlay:
        case kEIDSinglePlay:
        case kEIDSingleStop:
        case kEIDRefreshLists:
        case kEIDEjectClip:
        case kEIDCue:
        case kEIDDeleteClip:
        case kEIDPresetClip:
        case kEIDProgramClip:
        case kEIDDcmGangFinish:
        case kEIDSingleCue:
            return true;
        case kEIDLevelClearAllEvents:
            // Image store channels have no level here, so nothing would carry out the clear-all
            // and it is refused.
            return mpEMemLevel != nullptr;
        default:
            return false;
    }
}

// An event the machine does not take goes to its E-MEM level.
void CLogicalSrcMachine::enjoyEvent(CpiEventData& event) {
    // The level is tried only after doEvent() answers false. Speeds are reported afterwards
    // whichever of them took the event.
    if (!doEvent(event) && mpEMemLevel)
        mpEMemLevel->enjoyEvent(event);
    reportSpeeds();
}

void CLogicalSrcMachine::clearAllEvents() {
    if (mpEMemLevel)
        mpEMemLevel->clearAllEvents();
}

// On a record-enabled machine a cue only drops the record enable; the clip is cued by the next
// one. Otherwise a value other than 0 is the position to load, and 0 cues what is there.
void CLogicalSrcMachine::cueEvent(unsigned short value, unsigned short id) {
    if (isRecordEnabled()) {
        setRecordEnable(false, id);
        return;
    }
    setMachineControlMode(0);
    if (value != 0)
        doLoadClip(value, false);
    else
        doCueClip();
}

// Only a video server on the AMP protocols with its full status can delete;
// any other answers "Delete clip aborted".
bool CLogicalSrcMachine::deleteClipAt(unsigned short position, bool hasPosition,
                                      unsigned short id) {
    setMachineCtrlResult(id, 7);
    const short protocol = getProtocolType();
    std::string name;
    bool found = false;
    if (getMachineControlType() == kMachineControlDDR &&
        (protocol == machine_protocol::kAmpSerial || protocol == machine_protocol::kAmpEthernet) &&
        getDeviceStatus() == kDeviceOnLine && hasPosition) {
        // The name is copied out under the lock and the delete is sent after it is released, so
        // the list is not held while the device is being commanded.
        CParamListLock lock(mClipNames);
        found = MachineLists::getClipName(mClipNames, position, name);
    }
    if (!found) {
        setMachineCtrlResult(id, 9);
        return false;
    }
    deleteClip(name, position, id);
    return true;
}

// Positions count from 1, and 0 is ignored. In the event list position 3 is passed on as 2, and
// setPresetClipName() adds the 1 back to read event 3. In the clip list a position that is not
// found leaves the preset as it was.
void CLogicalSrcMachine::presetClipAt(unsigned short position) {
    if (position == 0)
        return;
    if (isEventListActive()) {
        CParamListLock lock(mEventList);
        setPresetClipName(static_cast<unsigned short>(position - 1));
        return;
    }
    std::string name;
    bool found = false;
    {
        CParamListLock lock(mClipNames);
        found = MachineLists::getClipName(mClipNames, position, name);
    }
    if (found)
        mPresetClipName = name;
}

// Loads the clip at a position, or prepares a recording under its name when the machine is record
// enabled. Ignored while recording. Position 0 loads nothing but still returns the control mode to
// 0.
void CLogicalSrcMachine::programClipAt(unsigned short position) {
    if (mRecording)
        return;
    setMachineControlMode(0);
    if (position == 0)
        return;
    if (isEventListActive()) {
        doLoadClip(position, false);
        return;
    }
    std::string name;
    {
        CParamListLock lock(mClipNames);
        if (!MachineLists::getClipName(mClipNames, position, name))
            name.clear();
    }
    if (isRecordEnabled())
        setupRecord(name, 0);
    else
        loadClip(name);
    mDisplayedClipIndex = position;
    mLoadedClipIndex = position;
    updateClipListDisplayedAndLoadedClipPosition();
}

// The panel has finished setting up a gang: a primary enables it.
void CLogicalSrcMachine::finishDcmGang(short controlPoint) {
    mGangEnable = isPrimaryGangDevice();
    if (auto* cue = dynamic_cast<CCueData*>(mpCueData))
        cue->setGangSpec(controlPoint, isGangEnabled());
    updateGangEnable(isGangEnabled());
}

// False for an event the machine does not take.
bool CLogicalSrcMachine::doEvent(CpiEventData& event) {
    const unsigned short id = event.getReturnID() ? event.getReturnID() : kNoRequestID;
    unsigned short value = 0;
    // value stays at 0 for an event without a word. Cue, preset and program treat that as no
    // position; delete is handed hasValue too, so that it can tell a missing word from a given 0.
    const bool hasValue = event.getFirstWord(value);
    switch (event.getEid()) {
        case kEIDSingleCue:
            // A single command is for this machine alone: the gang is switched off at its primary,
            // then the case falls through to the ordinary cue. Single stop and single play release
            // the gang in the same way.
            if (isTheGangEnabled())
                if (CLogicalSrcMachine* primary = primaryOf())
                    primary->updateGangEnable(false);
            [[fallthrough]];
        case kEIDCue:
            cueEvent(value, id);
            return true;
        case kEIDDeleteClip:
            return deleteClipAt(value, hasValue, id);
        case kEIDPresetClip:
            presetClipAt(value);
            return true;
        case kEIDProgramClip:
            programClipAt(value);
            return true;
        case kEIDDcmGangFinish:
            finishDcmGang(event.getControlPointID());
            return true;
        case kEIDRun:
            setMachineControlMode(0);
            if (isRecordEnabled())
                doRecord(false);
            else
                doPlay(0);
            return true;
        case kEIDSingleStop:
            if (isTheGangEnabled())
                if (CLogicalSrcMachine* primary = primaryOf())
                    primary->updateGangEnable(false);
            [[fallthrough]];
        case kEIDStop:
            stopClip(id);
            setMachineControlMode(0);
            return true;
        case kEIDRewind:
            setMachineControlMode(0);
            rewind(id);
            return true;
        case kEIDFastForward:
            setMachineControlMode(0);
            fastForward(id);
            return true;
        case kEIDTake:
            doTake();
            return true;
        case kEIDSinglePlay:
            if (isTheGangEnabled())
                if (CLogicalSrcMachine* primary = primaryOf())
                    primary->updateGangEnable(false);
            setMachineControlMode(0);
            doPlay(id);
            return true;
        case kEIDPlay:
            setMachineControlMode(0);
            // Play means forward: with variable speed on, a stored -2.0 becomes 2.0 before the
            // clip starts.
            if (getVariablePlaySpeedStatus() && getVariablePlaySpeed() < 0.0f)
                mVariablePlaySpeed = -getVariablePlaySpeed();
            doPlay(id);
            return true;
        case kEIDSetMarkIn:
            setMarkIn(id);
            return true;
        case kEIDSetMarkOut:
            setMarkOut(id);
            return true;
        case kEIDGetNextPage:
            getNextClip();
            return true;
        case kEIDGetPreviousPage:
            getPrevClip();
            return true;
        case kEIDReverseJog:
            jogReverse(id);
            return true;
        case kEIDForwardJog:
            jogForward(id);
            return true;
        case kEIDVariablePlay:
            doVariablePlay(id);
            return true;
        case kEIDReversePlay:
            // With variable speed on, reverse play makes the stored speed negative, 2.0 becoming
            // -2.0, and plays at that. With it off the clip runs at a fixed -1.0 and the stored
            // speed is not touched.
            if (getVariablePlaySpeedStatus()) {
                if (getVariablePlaySpeed() > 0.0f)
                    mVariablePlaySpeed = -getVariablePlaySpeed();
                doVariablePlay(id);
            } else {
                setMachineControlMode(static_cast<unsigned short>(kControlReverse));
                playClip(-1.0f, false, id);
            }
            return true;
        case kEIDShuttlePlay:
            setMachineControlMode(static_cast<unsigned short>(kControlShuttle));
            shuttleClip(getShuttlePlaySpeed(), false, id);
            return true;
        case kEIDRecord:
            setMachineControlMode(0);
            doRecord(false);
            return true;
        case kEIDGoToBegin:
        case kEIDGoToEnd:
            // As with a cue, a record-enabled machine only gives up its record enable and does not
            // move to the start or end.
            if (isRecordEnabled())
                setRecordEnable(false, id);
            else {
                setMachineControlMode(0);
                cueToTimeCode(event.getEid() == kEIDGoToBegin ? kClipStart : kClipEnd, false);
            }
            return true;
        case kEIDRefreshLists:
            // The event counts as taken even with no device to refresh, so it is not passed on to
            // the E-MEM level.
            if (isPhysicalMachineAcquired())
                mpPhysical.load()->refreshClipListAndFolderList();
            return true;
        case kEIDEjectClip:
            setMachineCtrlResult(id, 2);
            // A record-enabled machine does not eject: the result is changed from 2 to 4 and the
            // record enable is dropped instead.
            if (isRecordEnabled()) {
                setMachineCtrlResult(id, 4);
                setRecordEnable(false, 0);
            } else {
                setMachineControlMode(0);
                ejectClipAndUpdate(id);
            }
            return true;
        default:
            return false;
    }
}

eIOCReturnType CLogicalSrcMachine::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypePhysicalAcquired: {
            // A dynamic_cast cannot start from a void pointer, so the pointer first becomes a
            // CAcquisitionState. If the object behind it is no physical source machine the result
            // is null, and null is what gets attached.
            auto* physical = dynamic_cast<CPhysicalSrcMachine*>(
                static_cast<CAcquisitionState*>(msg.getVoidPtr()));
            // The suite's manager does the work when its table holds this very object, so that its
            // own records change along with the machine. Otherwise the machine attaches by itself.
            // The release below makes the same choice.
            if (CLogicalMachineSuiteMgr* mgr =
                    CLogicalMachineSuiteMgr::forSuite(getFeatureSuiteID());
                mgr && mgr->getLogicalSrcMachine(mMachineID) == this)
                mgr->setLogicalSrcAcquired(mMachineID, physical);
            else
                attach(physical);
            return kIOCSuccess;
        }
        case kIOCOpTypePhysicalReleased:
            if (CLogicalMachineSuiteMgr* mgr =
                    CLogicalMachineSuiteMgr::forSuite(getFeatureSuiteID());
                mgr && mgr->getLogicalSrcMachine(mMachineID) == this)
                mgr->setLogicalSrcReleased(mMachineID);
            else
                detach();
            return kIOCSuccess;
        case kIOCOpTypeNVSave:
        case kIOCOpTypeUserSave:
            return streamEventList(msg, true);
        case kIOCOpTypeNVLoad:
        case kIOCOpTypeUserLoad:
            return streamEventList(msg, false);
        case kIOCOpTypeIOCReadySet:
            if (mpEMemLevel)
                mpEMemLevel->processMsg(msg);
            return kIOCSuccess;
        case kIOCOpTypeUpdateNotify:
            return kIOCSuccess;
        case kIOCOpTypeOpActionCustom:
            if (msg.getOpAction() == kActionEnableChanged) {
                enable(msg);
                return kIOCSuccess;
            }
            if (msg.getOpAction() == kActionShowingAuxBus) {
                // 98, for no aux bus, is both the default and the ceiling: a message carrying 120
                // is stored as 98.
                unsigned short aux = 98;
                msg.getParamVal1(aux);
                mShowingAuxBus = aux > 98 ? static_cast<unsigned short>(98) : aux;
                return kIOCSuccess;
            }
            // E-MEM gang requests from another machine's level.
            if (mpEMemLevel && (msg.getOpAction() == CSolvexControlEMemLevel::kActionJoin ||
                                msg.getOpAction() == CSolvexControlEMemLevel::kActionLeave))
                return mpEMemLevel->processMsg(msg);
            return kIOCProcessMsgOpNotSupported;
        default:
            return processCommonMsgs(msg);
    }
}

// A closed machine saves and loads its list too: it is kept while closed.
eIOCReturnType CLogicalSrcMachine::streamEventList(CFrameMsg& msg, bool save) {
    // Failure is assumed until the work is done. The return value is kIOCSuccess throughout, so a
    // caller learns whether a list was really saved or loaded from this flag alone.
    msg.setOperationSuccess(false);
    XMLNode* root = msg.getXmlNode();
    if (root == nullptr || root->isEmpty())
        return kIOCSuccess;
    if (save) {
        const CFeatureFileOps& ops = getFeatureFileOps();
        SectionHeaderXML section(*root, ops.getSection(), ops.getTag());
        *root << section;
        // doSave() writes only into a section that exists; with an empty node nothing is written
        // and the flag stays false.
        if (section.getNode().isEmpty())
            return kIOCSuccess;
        doSave(section.getNode());
        msg.setOperationSuccess(true);
        return kIOCSuccess;
    }
    *root >> static_cast<CFileOpsSaveLoadXmlIF&>(*this);
    // A load counts only if it leaves the event list active with something in it; a file without a
    // list for this machine therefore reports false.
    msg.setOperationSuccess(isEventListActive() && !mEventList.nothingInList());
    return kIOCSuccess;
}

void CLogicalSrcMachine::doSave(XMLNode& node) {
    CParamListLock lock(mEventList);
    MachineLists::saveEventList(mEventList, node);
}

void CLogicalSrcMachine::doLoad(XMLNode& node) {
    bool found = false;
    {
        CParamListLock lock(mEventList);
        found = MachineLists::loadEventList(mEventList, node);
        // Presets the first event of the loaded list, while the lock that setPresetClipName()
        // relies on is still held.
        if (found)
            setPresetClipName(0);
    }
    // With no list in the file the old one is reset too, so events from before the load do not
    // linger. The list is then active exactly when one was found, and the suite is told the same.
    if (!found)
        initializeEventList();
    mEventListActive = found;
    tellSuite(kStatusEventListActive, found);
    mLoadedClipIndexInEventList = 0;
    mDisplayedEventIndex = 0;
}

// ---- The cue data's calls

void CLogicalSrcMachine::updateGangStatus(unsigned short status, unsigned short detail) {
    // The cast yields null both when there is no cue data and when it is of another kind; the
    // status is then dropped.
    if (auto* cue = dynamic_cast<CCueData*>(mpCueData))
        cue->updateGangStatus(status, detail);
}

void CLogicalSrcMachine::updateShowClip(unsigned short machine, std::string clip, bool flagA,
                                        bool flagB, unsigned short status,
                                        unsigned short loaded) {
    // The machine number comes from the caller and need not be this machine's own; only the suite
    // is taken from here. Without a manager for the suite the values are dropped.
    if (CLogicalMachineSuiteMgr* mgr = CLogicalMachineSuiteMgr::forSuite(getFeatureSuiteID()))
        mgr->updatePanelShowClip(machine, std::move(clip), flagA, flagB, status, loaded);
}
