/*
 * Runs one image store channel of a suite: transport calls become commands to a shared engine
 * channel, and the engine's reports become state of the machine, its outputs and its record input.
 * Commands go through EngineTurn, which holds mEngineOrder and first sends any E-E still waiting
 * in the machine's queue. Mode reports take the other way: updateTransportMode() collects them and
 * doFieldRateCalc() applies them in order. Commands reach the engine only while it is bound, which
 * needs both an engine from setEngineChannel() and an attached physical machine.
 */
#include "frame/api/DDRControl/logicaldevice/LogicalImageStoreChannel.h"

#include <cstdio>
#include <cstdlib>

#include "config/PeripheralSetup.h"
#include "config/SystemConfig.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "frame/api/DDRControl/cue/CueData.h"
#include "frame/api/DDRControl/physicaldevice/PhysicalImageStoreMachine.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "runtime/TimeCode.h"

namespace {

constexpr unsigned short kEngineModeMask = 0x3F;
constexpr unsigned short kEngineRecord = 32;
constexpr unsigned short kEngineEject = 16;

// Works from the device ID alone, so the constructor's initialisers can use it. Machine
// kFirstMachine becomes channel 1.
eImageStoreChannelType channelOf(const CDeviceID& id) {
    return static_cast<eImageStoreChannelType>(CLogicalSrcMachine::getMachineID(id) -
                                               (CLogicalImageStoreChannel::kFirstMachine - 1));
}

std::string channelClassName(unsigned short machine) {
    char text[40];
    std::snprintf(text, sizeof text, "CLogicalImageStoreChannel%02u",
                  static_cast<unsigned>(machine));
    return text;
}

}  // namespace

CLogicalImageStoreChannel::CLogicalImageStoreChannel(CDeviceID id, ObjMap* map, SuiteIDType suite,
                                                     eAcqisitionListSelector selector)
    : CLogicalSrcMachine(id, map, suite, selector),
      mpMap(map),
      mEMemOutput(CDeviceID(channelOf(id), static_cast<eImageStoreOutputType>(1),
                            static_cast<eEMemLevel>(0)),
                  map, suite, *this),
      mOutput(CDeviceID(channelOf(id), static_cast<eImageStoreOutputType>(2),
                        static_cast<eEMemLevel>(0)),
              map, suite, *this),
      mInput(CDeviceID(channelOf(id), static_cast<eImageStoreInputType>(1),
                       static_cast<eEMemLevel>(0)),
             map, suite, nullptr, *this),
      mChannelInput(kPIDImageStoreChannelInput, kCPLReadOnly, 1, 0, 65535,
                    "ImageStoreChannelInput"),
      mAuxBusID(kPIDExtDevAuxBusID, kCPLReadOnly, kAuxBusID, 0, 0xFFFF, "ExtDevAuxBusID"),
      mAudioMute(kPIDExtDevAudioMuteEnable, false, "ExtDevAudioMuteEnable"),
      mChannelRegs(map, this),
      mOutputMirror(map, &mEMemOutput) {
    mClassName = channelClassName(getMachineID());
    // The configuration is reached through suite 3's agent, whichever suite this channel belongs
    // to. If a link in the chain is null, adoptConfig() is not called and construction goes on.
    CAgent* agent = getSysAgentPtr(static_cast<SuiteIDType>(3));
    CSystemConfig* config = agent ? agent->getSysConfigPtr() : nullptr;
    if (CPeripheralSetup* setup = config ? config->getPeripheralSetup() : nullptr)
        adoptConfig(setup->getSrcMachine(getMachineID()));
    const CDeviceID store(channelOf(id), static_cast<eImageStoreType>(0));
    mChannelRegs.events(store);
    mChannelRegs.direct(store, mAuxBusID);
    mChannelRegs.direct(store, mChannelInput);
    // The record lengths are the machine's own, shown on the input too.
    mInput.registerChannelParam(*ownParam(kPIDRecordDuration));
    mInput.registerChannelParam(*ownParam(kPIDRecordDurationFields));
    // mOutputMirror was built with mEMemOutput, so these parameters, though owned by the machine,
    // are registered under the output's device ID.
    const CDeviceID output = mEMemOutput.getDevice();
    mOutputMirror.feature(output, mAudioMute);
    for (PIDType pid : {kPIDAutoStartStatus, kPIDVariablePlaySpeed, kPIDVariablePlaySpeedStatus,
                        kPIDCurrTimeCode, kPIDCurrentFieldTimeCode})
        mOutputMirror.feature(output, *ownParam(pid));
    mEMemOutput.setVideoKeyMode(true);
    setRecordCapable(true);
}

CLogicalImageStoreChannel::~CLogicalImageStoreChannel() {
    // The suite's manager outlives its machines and walks its channels from
    // the field and manager threads.
    if (mpManager)
        mpManager->channelGone(this);
    // Unbinds and unlinks, so the engine's channel is not left with a pointer to a destroyed
    // machine.
    setEngineChannel(nullptr);
}

// ---- Engine channel -------------------------------------------------------------

// Both suites' channel N share the engine's channel N.
void CLogicalImageStoreChannel::setEngineChannel(CImageStoreEngineChannelIF* engine) {
    // The old engine is unbound and unlinked before the pointer changes, and the new one is linked
    // before it is bound. Null is allowed and leaves the channel with no engine.
    unbindEngine();
    if (mpEngineChannel)
        mpEngineChannel->unlink(this);
    mpEngineChannel = engine;
    if (mpEngineChannel)
        mpEngineChannel->link(this);
    bindEngine();
}

// Linking needs only an engine; binding also needs the physical machine. The two can arrive in
// either order, so setEngineChannel(), open() and the acquire message each try, and a try made too
// early simply returns.
void CLogicalImageStoreChannel::bindEngine() {
    if (mpEngineChannel == nullptr || !isAttached())
        return;
    mpBound = mpEngineChannel;
    mpBound->setSuite(getFeatureSuiteID());
    mpBound->attach(this);
}

void CLogicalImageStoreChannel::unbindEngine() {
    // The other suite may have bound it since.
    if (mpBound && mpBound->getAttached() == this)
        mpBound->attach(nullptr);
    // Cleared even when the other suite holds the engine, so this channel's later EngineTurns find
    // no engine and send nothing.
    mpBound = nullptr;
}

// ---- Machine overrides ------------------------------------------------------------

int CLogicalImageStoreChannel::open(bool) {
    // The argument is ignored and the base is always opened with true.
    if (CLogicalSrcMachine::open(true) != 0)
        return -1;
    {
        // A queue emptied while the channel was closed left no E-E behind.
        std::lock_guard<std::recursive_mutex> hold(mEngineOrder);
        // A stale mQueuedEE would make the next EngineTurn send an E-E nobody is waiting for, and
        // a stale mEarlyEE would make runQueuedCommand() swallow a real one.
        mQueuedEE = 0;
        mEarlyEE = 0;
    }
    // Tries again for an engine that could not be bound earlier; without one the calls below are
    // skipped and open() still returns 0.
    if (mpBound == nullptr)
        bindEngine();
    if (mpBound && !mpBound->isOpen())
        mpBound->open();
    updateOpenStatus(mpBound && mpBound->isOpen());
    return 0;
}

void CLogicalImageStoreChannel::updateOpenStatus(bool open) {
    if (!open || !engineReady())
        return;
    // noMedia() goes before the two refreshes, so it cannot wipe what they bring in.
    noMedia();
    mpBound->refreshStatus();
    mpBound->refreshClipList();
    setRecordCapable(true);
}

void CLogicalImageStoreChannel::setName(const std::string& name) {
    if (name.empty()) {
        CLogicalSrcMachine::setName(name);
        return;
    }
    char text[8];
    // The given text only matters for being empty or not. The number is padded to two places, so
    // channel 1 shows as "IS 1" with a space.
    std::snprintf(text, sizeof text, "IS%2u", static_cast<unsigned>(getChannel()));
    CLogicalSrcMachine::setName(text);
}

eIOCReturnType CLogicalImageStoreChannel::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypePhysicalAcquired: {
            // The base handles the acquire first, because bindEngine() does nothing until
            // isAttached() is true. The outputs and the input are assigned only after that, with
            // the binding already tried.
            const eIOCReturnType result = CLogicalSrcMachine::processMsg(msg);
            if (result == kIOCSuccess && isAttached()) {
                bindEngine();
                mEMemOutput.suiteAssign();
                mOutput.suiteAssign();
                mInput.suiteAssign();
            }
            return result;
        }
        case kIOCOpTypePhysicalReleased:
            // A release for a machine that is already detached ends here, so the parts are not
            // released twice.
            if (!isAttached())
                return static_cast<eIOCReturnType>(0);
            // Runs against the order of the acquire: the outputs and the input let go and the
            // engine is unbound before the base handles the release.
            mEMemOutput.suiteRelease();
            mOutput.suiteRelease();
            mInput.suiteRelease();
            unbindEngine();
            return CLogicalSrcMachine::processMsg(msg);
        default:
            return CLogicalSrcMachine::processMsg(msg);
    }
}

// A panel row's record records as the record input's does: into a fresh
// temporary image that the operator keeps, never over the loaded one.
void CLogicalImageStoreChannel::enjoyEvent(CpiEventData& event) {
    // Event 0 never reaches the base: an enabled machine queues a no-operation command, a disabled
    // one ignores it.
    if (event.getEid() == 0) {
        if (SrcMachineEnabled())
            queueEvent(kMachineCtrlEventNopTest);
        return;
    }
    if (event.getEid() == kEIDRecord) {
        mInput.enjoyEvent(event);
        return;
    }
    CLogicalSrcMachine::enjoyEvent(event);
}

short CLogicalImageStoreChannel::setAbs(CPISetData& msg) {
    unsigned long value = 0;
    // Duration and clip length are both counts of frames and share one setter; the count in fields
    // has its own. Both setters apply the length limit, so a value set here is never stored
    // unchecked.
    switch (static_cast<unsigned short>(msg.getPID())) {
        case kPIDRecordDuration:
        case kPIDImageStoreClipLength:
            setRecordDuration(msg.getVal(value));
            return 0;
        case kPIDRecordDurationFields:
            setRecordDurationFields(msg.getVal(value));
            return 0;
        default:
            return CLogicalSrcMachine::setAbs(msg);
    }
}

// A queued command the engine's channel has no use for answers the
// machine's mode as it was when the command ran; while the engine's newer
// modes wait for the field, that answer is stale and would undo them (a
// record enable's answer would end the record the engine has just begun).
void CLogicalImageStoreChannel::updateTransportMode(unsigned short mode) {
    std::lock_guard<std::mutex> guard(mModesMutex);
    // A report is dropped only if modes are waiting, it equals the machine's present mode and the
    // newest waiting mode differs. With the machine at 16 and 32 waiting, another 16 is dropped,
    // while a 32 is queued.
    if (!mPendingModes.empty() && mode == getTransportMode() && mPendingModes.back() != mode)
        return;
    mPendingModes.push_back(mode);
    // Set after the push and inside the lock, so a field pass that sees the flag also finds the
    // mode. The flag lets doFieldRateCalc() skip the mutex in fields without a report.
    mModesQueued.store(true, std::memory_order_release);
}

// A recording ends when the engine's channel leaves record. A queued
// command that keeps the machine's mode answers that mode again: the input
// records straight on the engine's channel, so until the engine reports it
// the machine's mode is still the one before the record.
void CLogicalImageStoreChannel::applyTransportMode(unsigned short mode) {
    // Compared with mEngineMode, the last mode applied here. The base still gets a repeated mode,
    // but the output and record steps below run only on a change.
    const bool unchanged = mode == mEngineMode;
    CLogicalSrcMachine::updateTransportMode(mode);
    if (unchanged)
        return;
    // Read before mEngineMode is overwritten, as the eject test below needs the previous mode. The
    // mask ignores higher bits: 96 & 0x3F is 32, so 96 also counts as record.
    const bool wasRecording = (mEngineMode & kEngineModeMask) == kEngineRecord;
    mEngineMode = mode;
    mEMemOutput.setTransportMode(mode);
    if ((mode & kEngineModeMask) == kEngineRecord) {
        mInput.setRecordStatus(CLogicalImageStoreInput::kRecording);
        return;
    }
    // The eject that empties the display before a recording starts is not
    // its end.
    if (!mInput.isRecording() || (mode == kEngineEject && !wasRecording))
        return;
    // Only the end of a recording gets here. An eject that directly follows record mode does too,
    // because wasRecording is then true. The output's status is reset before the input goes idle
    // and loses its record enable.
    CPISetData set(kPIDImageStoreOutputStatus, mEMemOutput.getDevice().getID(), kCpl2Absolute,
                   true);
    set.setVal(static_cast<short>(0));
    mEMemOutput.setAbs(set);
    mInput.setRecordStatus(CLogicalImageStoreInput::kRecordIdle);
    mInput.setRecordEnable(false);
}

void CLogicalImageStoreChannel::updateLoadedClipName(const std::string& name) {
    CLogicalSrcMachine::updateLoadedClipName(std::string(name));
}

void CLogicalImageStoreChannel::updateTimeCode(const CTimeCode& tc) {
    CLogicalSrcMachine::updateTimeCode(static_cast<unsigned long>(tc.GetTimeCode()));
}

void CLogicalImageStoreChannel::updateClipList(const std::vector<std::string>& names) {
    // The base is handed a copy, so the caller's list cannot be changed through it.
    std::vector<std::string> copy(names);
    CLogicalSrcMachine::updateClipList(copy);
}

unsigned short CLogicalImageStoreChannel::getFreezeMode() const {
    return static_cast<unsigned short>(mEMemOutput.getFreezeMode());
}

unsigned short CLogicalImageStoreChannel::getOutputMode() const {
    return static_cast<unsigned short>(mEMemOutput.currentState());
}

void CLogicalImageStoreChannel::updateLoadedImage(unsigned long image) {
    // Reloads the display only if the updated image is the one shown; 0 is left out even when the
    // display's own ID is 0.
    if (image != 0 && image == mEMemOutput.getDisplayImageId())
        loadDisplay(image);
}

void CLogicalImageStoreChannel::updateFreezeMode(unsigned long image) {
    if (image == 0 || image != mEMemOutput.getDisplayImageId() || mpManager == nullptr)
        return;
    CImageMetadataItem record(kRefTypeUnknown, 999);
    // If the image cannot be copied, the present freeze mode stays in force on both the output and
    // the physical machine.
    if (!mpManager->copyImage(image, record))
        return;
    mEMemOutput.setFreezeMode(record.getFreezeMode());
    CPhysicalImageStoreMachine* physical = physicalMachine();
    // Sends the mode read back from the output, not the record's, so both work with the value the
    // output actually holds.
    if (physical && physical->isOpen())
        physical->setFreezeMode(static_cast<unsigned short>(mEMemOutput.getFreezeMode()));
}

void CLogicalImageStoreChannel::doFieldRateCalc() {
    // Every mode in order: a record start and its end may come in one field.
    if (mModesQueued.load(std::memory_order_acquire) &&
        mModesQueued.exchange(false, std::memory_order_acq_rel)) {
        // The flag is cleared before the swap: a mode pushed in between is taken now and at worst
        // leaves the flag set for one empty pass. The modes are applied after the lock is
        // released, since std::mutex is not recursive and a report made meanwhile needs it.
        std::vector<unsigned short> modes;
        {
            std::lock_guard<std::mutex> guard(mModesMutex);
            modes.swap(mPendingModes);
        }
        for (unsigned short mode : modes)
            applyTransportMode(mode);
    }
    // Runs after the waiting modes, so the input and the output work with the record state this
    // field has just reached.
    mInput.doFieldRateProcessing();
    mEMemOutput.postQueueProcessing();
}

// ---- Transport ----------------------------------------------------------------------

void CLogicalImageStoreChannel::showEE(unsigned short controlPoint) {
    // A disabled machine queues its disable notice and changes nothing else, neither the record
    // set-up nor the record enable.
    if (!SrcMachineEnabled()) {
        queueDeviceDisable();
        return;
    }
    mInput.recoverRecordImageFrames();
    clearRecordSetUp();
    // A ganged machine triggers the gang command in place of queueing its own, so the E-E is not
    // asked for twice here.
    if (isSwitcherGanged())
        triggerGangCommand(kMachineCtrlEventShowEE, 0, 0.0f, false);
    else
        queueEvent(kMachineCtrlEventShowEE);
    if (isRecordEnabled())
        setRecordEnable(false, controlPoint);
}

// Lets a direct command overtake the queue without losing an E-E asked for before it. With two
// E-Es queued, mEarlyEE rises by 2, mQueuedEE drops to 0 and the engine gets one showEE() ahead of
// the new command; the two queued entries are skipped when their turn comes. Without a bound
// engine the counts stay as they are and the turn tests false. The mutex is held until the turn
// ends, so keep its scope short.
CLogicalImageStoreChannel::EngineTurn::EngineTurn(CLogicalImageStoreChannel& channel)
    : mHold(channel.mEngineOrder), mpEngine(channel.mpBound) {
    if (channel.mQueuedEE == 0 || mpEngine == nullptr)
        return;
    channel.mEarlyEE += channel.mQueuedEE;
    channel.mQueuedEE = 0;
    mpEngine->showEE();
}

// Counts E-Es as they enter the queue, which is how EngineTurn knows that one is still waiting.
// Other commands are not tracked.
void CLogicalImageStoreChannel::commandQueued(const CMachineCtrlQDescriptor& descriptor) {
    if (descriptor.mEventID != kMachineCtrlEventShowEE)
        return;
    std::lock_guard<std::recursive_mutex> hold(mEngineOrder);
    ++mQueuedEE;
}

void CLogicalImageStoreChannel::runQueuedCommand(const CMachineCtrlQDescriptor& descriptor) {
    if (descriptor.mEventID != kMachineCtrlEventShowEE) {
        CLogicalSrcMachine::runQueuedCommand(descriptor);
        return;
    }
    std::lock_guard<std::recursive_mutex> hold(mEngineOrder);
    // The engine already had this E-E from an EngineTurn. Running it again would put E-E after the
    // newer command that overtook it.
    if (mEarlyEE > 0) {
        --mEarlyEE;
        return;
    }
    // The count can be 0 here, since open() resets it, and must not wrap below that. It drops
    // before the base runs the command, so an EngineTurn taken inside does not see this E-E as
    // still waiting.
    if (mQueuedEE > 0)
        --mQueuedEE;
    CLogicalSrcMachine::runQueuedCommand(descriptor);
}

void CLogicalImageStoreChannel::loadAndCueClip(const char* name, unsigned long fields, bool) {
    // Frames held for a recording are recovered before the clip is loaded, even when no engine is
    // bound. The unnamed flag is ignored and the engine always gets false.
    mInput.recoverRecordImageFrames();
    if (EngineTurn engine{*this})
        engine->loadAndCueClip(name, fields, false);
}

void CLogicalImageStoreChannel::doLoadOrCueClip() {
    std::string name;
    if (!getSelectedFromClipList(name))
        return;
    CPISetData set(kPIDImageStoreDisplayImageID, mEMemOutput.getDevice().getID(), kCpl2Absolute,
                   true);
    // A clip's name is its image number in decimal, so "12" selects image 12; text without leading
    // digits gives 0. The load goes through the output's display parameter rather than straight to
    // the engine.
    set.setVal(std::strtoul(name.c_str(), nullptr, 10));
    mEMemOutput.setAbs(set);
}

void CLogicalImageStoreChannel::cueToTimeCode(unsigned long fields, bool) {
    if (EngineTurn engine{*this})
        engine->cueToTimeCode(fields);
}

void CLogicalImageStoreChannel::playClip(float speed) {
    // The turn is a named object because it has to cover both play calls. Only a speed of exactly
    // 1.0 uses the plain play.
    EngineTurn engine(*this);
    if (!engine)
        return;
    if (speed == 1.0f)
        engine->playClip();
    else
        engine->playClip(speed);
}

void CLogicalImageStoreChannel::stopClip(unsigned short) {
    if (EngineTurn engine{*this})
        engine->stopClip();
}

void CLogicalImageStoreChannel::record(unsigned long fields) {
    if (EngineTurn engine{*this})
        engine->record(fields);
}

void CLogicalImageStoreChannel::setRecordImageId(unsigned short id) {
    // The engine knows the image by its number as text, so ID 57 is loaded as "57".
    if (EngineTurn engine{*this})
        engine->loadAndCueClipForRecord(std::to_string(id).c_str(), 0);
    // Outside the turn on purpose of order: the display is emptied after the engine's load, and
    // also when no engine is bound.
    loadDisplay(0);
}

// The physical machine turns the components into the engine's track code.
void CLogicalImageStoreChannel::setRecordElements(CImageMetadataItem::eImageComponents components) {
    if (CPhysicalImageStoreMachine* physical = physicalMachine())
        physical->setRecordElements(components);
}

CPhysicalImageStoreMachine* CLogicalImageStoreChannel::physicalMachine() const {
    // Null when nothing is attached or when the attached machine is of another type; callers have
    // to test for it.
    return dynamic_cast<CPhysicalImageStoreMachine*>(getPhysicalMachine());
}

void CLogicalImageStoreChannel::loadDisplay(unsigned long image) {
    mEMemOutput.loadDisplay(image, false, 0, false);
}

void CLogicalImageStoreChannel::setLoop(bool loop, bool bounce) {
    // One turn covers both settings, so no other command sent through EngineTurn can fall between
    // loop and bounce.
    EngineTurn engine(*this);
    if (!engine)
        return;
    engine->setLoop(loop);
    engine->setBounce(bounce);
}

void CLogicalImageStoreChannel::ejectImage() {
    if (EngineTurn engine{*this})
        engine->ejectClip(0);
}

// ---- Record lengths and marks ---------------------------------------------------------

unsigned short CLogicalImageStoreChannel::getFieldsPerFrame() const {
    // Scan type 1 counts two fields to a frame, any other type one. The record lengths below use
    // this to convert between frames and fields.
    return CVideoReference::convertToScanType(CVideoReference::getFrameVideoMode()) == 1 ? 2 : 1;
}

unsigned long CLogicalImageStoreChannel::getMaxImageStoreClipLength() const {
    // The default limit applies without a manager, and also when the agent or its configuration
    // cannot be reached.
    if (mpManager == nullptr)
        return kDefaultMaxClipLength;
    CAgent* agent = getSysAgentPtr(static_cast<SuiteIDType>(3));
    CSystemConfig* config = agent ? agent->getSysConfigPtr() : nullptr;
    return config ? config->getMaxImageStoreClipLength() : kDefaultMaxClipLength;
}

unsigned short CLogicalImageStoreChannel::getPhysicalChannelNumber() const {
    return mpBound ? mpBound->getChannelNumber() : 0;
}

void CLogicalImageStoreChannel::showLimit() {
    if (CAgent* agent = getSysAgentPtr())
        agent->setStatusMessage(getFeatureSuiteID(), "*Timecode entry exceeds clip size limit.",
                                kStatusSeconds, static_cast<eMessagePriority>(0));
}

void CLogicalImageStoreChannel::setRecordDuration(unsigned long frames) {
    // The limit is in frames. A longer entry is cut to it with a message, not refused, and the
    // field count is worked out from the cut value: 10 frames at two fields each store 20 fields.
    const unsigned long limit = getMaxImageStoreClipLength();
    if (frames > limit) {
        showLimit();
        frames = limit;
    }
    storeRecordDuration(frames, frames * getFieldsPerFrame());
}

void CLogicalImageStoreChannel::setRecordDurationFields(unsigned long fields) {
    // The frame limit is turned into fields first: a limit of 100 frames at two fields each is
    // 200, so 201 shows the message and stores 200.
    const unsigned long limit = getMaxImageStoreClipLength() * getFieldsPerFrame();
    if (fields > limit) {
        showLimit();
        fields = limit;
    }
    // The division rounds down while the exact field count is kept: 7 fields at two to a frame
    // store 3 frames and 7 fields.
    storeRecordDuration(fields / getFieldsPerFrame(), fields);
}

void CLogicalImageStoreChannel::setMarkInTimeCode(unsigned long fields) {
    if (!SrcMachineEnabled()) {
        queueDeviceDisable();
        return;
    }
    // The output keeps the mark even when no engine is bound to receive it.
    mEMemOutput.setMarkIn(fields);
    if (EngineTurn engine{*this})
        engine->setMarkInTimeCode(fields);
}

void CLogicalImageStoreChannel::queueMarkOutTimeCode(unsigned long fields) {
    if (!SrcMachineEnabled()) {
        queueDeviceDisable();
        return;
    }
    // On an enabled machine the mark does not wait in the queue: it goes to the output and then
    // directly to the engine, after any E-E still waiting.
    mEMemOutput.setMarkOut(fields);
    if (EngineTurn engine{*this})
        engine->setMarkOutTimeCode(fields);
}

// ---- The displayed image's marks and the cue data ------------------------------------

CCueData* CLogicalImageStoreChannel::cueData() const {
    // Null when there is no cue data or when the object is of another type. The mark methods then
    // use the channel's own two fields.
    return dynamic_cast<CCueData*>(getCueData());
}

void CLogicalImageStoreChannel::setCueData(CAppObj* data) {
    // The registrations refer to parameters inside the old cue data, so they go before the base
    // replaces it. Null data leaves the channel without a mirror.
    mpCueMirror.reset();
    CLogicalSrcMachine::setCueData(data);
    CCueData* cue = cueData();
    if (cue == nullptr)
        return;
    const CDeviceID output = mEMemOutput.getDevice();
    mpCueMirror = std::make_unique<CParamRegistrations>(mpMap, &mEMemOutput);
    // The cue data's mark, loop and bounce parameters are registered under the output's device ID
    // with mEMemOutput as their feature.
    for (PIDType pid : {kPIDMarkInPoint, kPIDMarkInPointFields, kPIDMarkOutPoint,
                        kPIDMarkOutPointFields, kPIDExtDevLoop, kPIDBounceMode})
        mpCueMirror->feature(output, *cue->markParam(pid));
    mpCueMirror->direct(output, *cue->markParam(kPIDMarkInStatus));
}

// The displayed image's marks came from its own record: the cue data keeps
// and shows them without handing them back to the image or the engine.
void CLogicalImageStoreChannel::setMarkInPoint(unsigned long fields) {
    if (CCueData* cue = cueData())
        cue->takeMachineMarkIn(fields);
    else
        mMarkInFields = fields;
}

// Takes the mark in fields, not frames. mMarkOutFields is written only while there is no cue data,
// so it does not follow marks that the cue data takes.
void CLogicalImageStoreChannel::setMarkOutPoint(unsigned long fields) {
    if (CCueData* cue = cueData())
        cue->takeMachineMarkOut(fields);
    else
        mMarkOutFields = fields;
}

// Makes the same choice as setMarkInPoint(), so a mark is read from the place where it is
// currently being written.
unsigned long CLogicalImageStoreChannel::getMarkInPoint() const {
    const CCueData* cue = cueData();
    return cue ? cue->getMarkInFieldsPoint() : mMarkInFields;
}

unsigned long CLogicalImageStoreChannel::getMarkOutPoint() const {
    const CCueData* cue = cueData();
    return cue ? cue->getMarkOutFieldsPoint() : mMarkOutFields;
}
