/*
 * Ties one row of the machine-control panel to the machine selected on it. Panel sets and button
 * events come in through setAbs, setRel and enjoyEvent: a change of machine is only queued on the
 * selection task, while commands, marks and speeds go to the manager with the row's machine
 * number. activateDevice and deActivateDevice do the swap itself, and the update methods write a
 * machine's reports into the shown parameters. mLock covers reports and the reading of the row for
 * an event; mSublevelLock covers the swap and the link to the E-MEM sublevel. An empty row has a
 * null machine pointer and the number 0.
 */
#include "frame/api/DDRControl/panelmgr/MachineControlMapper.h"

#include <cstdio>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "frame/api/DDRControl/cue/CueData.h"
#include "frame/api/DDRControl/cue/CurrentMachineEMemSubLevel.h"
#include "frame/api/DDRControl/logicaldevice/LogicalSrcMachine.h"
#include "frame/api/DDRControl/panelmgr/DeviceSelectionTask.h"
#include "frame/api/DDRControl/panelmgr/MachineControlPanelManager.h"
#include "frame/api/DDRControl/panelmgr/McCtrlPanelEvents.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"

namespace {

// The type is decoded only because the call asks for it. The instance number is the row, the same
// number that mapperDID() packs, so the ID made for row 3 gives 3 again.
unsigned short mapperOf(const CDeviceID& did) {
    eMachineControlMapperObjectType type{};
    CInstanceID instance(0);
    did.decode(type, instance);
    return instance.mValue;
}

// The seven rows of one surface share one lock.
std::string mapperLockName(SuiteIDType suite, CtrlSurfaceIndex surface) {
    // Suite 1 with surface 2 gives a name ending in "12". The remainder keeps each part to one
    // digit, so numbers 10 apart would share a name.
    return "MCCurDevSelectMutex" + std::to_string(static_cast<int>(suite) % 10) +
           std::to_string(static_cast<int>(surface) % 10);
}

}  // namespace

CDeviceID CMachineControlMapper::mapperDID(unsigned short mapper) {
    return CDeviceID(static_cast<eMachineControlMapperObjectType>(0), CInstanceID(mapper));
}

// The row number is taken out of the device ID, so did must carry it as its instance, as the IDs
// from mapperDID() do. The initialisers also fix the start values and limits: the speeds start at
// 1.0 within -50 to 50, and the marks may use the full 32 bits.
CMachineControlMapper::CMachineControlMapper(CDeviceID did, ObjMap* map, SuiteIDType suite,
                                             CtrlSurfaceIndex surface, CDeviceSelectionTask& task,
                                             CMachineControlPanelManager& manager)
    : CFeatureBase(did, suite, surface),
      mpMap(map),
      mTask(task),
      mManager(manager),
      mMapper(mapperOf(did)),
      mLock(false, mapperLockName(suite, surface).c_str()),
      mCurrentDevice(kPIDMachineControlPanelCurrentDevice, 0, 0, kMaxMachine,
                     "MachineControlPanelCurrentDevice"),
      mMachineControlMode(kPIDMachineControlMode, 0, 0, 49153, "MachineControlMode"),
      mCurrentFolder(kPIDCurrentFolder, " ", "CurrentFolder"),
      mMarkInPoint(kPIDMarkInPoint, 0, 0, 0xFFFFFFFFul, "MarkInPoint"),
      mMarkOutPoint(kPIDMarkOutPoint, 0, 0, 0xFFFFFFFFul, "MarkOutPoint"),
      mVariablePlaySpeed(kPIDVariablePlaySpeed, 1.0f, -50.0f, 50.0f, "VariablePlaySpeed"),
      mShuttlePlaySpeed(kPIDShuttlePlaySpeed, 1.0f, -50.0f, 50.0f, "ShuttlePlaySpeed"),
      mEventListActive(kPIDEventListActive, false, "EventListActive"),
      mRecordCapable(kPIDPanelRecordCapable, kCPLReadOnly, false, "PanelRecordCapable"),
      mRecordEnable(kPIDRecordEnable, false, "RecordEnable"),
      mRegs(map, this) {
    mClassName = "CMachineControlMapper";
    mDisplayName = "Device Mapper";
    // Everything is registered under this row's own ID, which keeps the same parameter on
    // different rows apart. A parameter added to the row needs a line here besides its member. The
    // mailbox comes last, when the parameters are already registered.
    mRegs.feature(did, mCurrentDevice);
    mRegs.direct(did, mShown.mTransportMode);
    mRegs.feature(did, mMachineControlMode);
    mRegs.direct(did, mShown.mClipName);
    mRegs.feature(did, mCurrentFolder);
    mRegs.direct(did, mShown.mDisplayedPosition);
    mRegs.direct(did, mShown.mLoadedPosition);
    mRegs.direct(did, mShown.mMarkInStatus);
    mRegs.direct(did, mShown.mLoadCueStatus);
    mRegs.feature(did, mMarkInPoint);
    mRegs.feature(did, mMarkOutPoint);
    mRegs.feature(did, mVariablePlaySpeed);
    mRegs.feature(did, mShuttlePlaySpeed);
    mRegs.direct(did, mEventListActive);
    mRegs.direct(did, mShown.mOffAirAdvance);
    mRegs.direct(did, mShown.mAutoStart);
    mRegs.feature(did, mShown.mLoop);
    mRegs.direct(did, mRecordCapable);
    mRegs.feature(did, mRecordEnable);
    mRegs.events(did);
    mRegs.mailbox(did, this);
}

CMachineControlMapper::~CMachineControlMapper() {
    // Waits for a use of the sublevel that is under way in another thread. The sublevel is then
    // told to forget the row, or it would keep a pointer to a destroyed object, but only if it
    // still names this row: another may have taken it over.
    std::lock_guard<std::mutex> hold(mSublevelLock);
    if (CCurrentMachineEMemSubLevel* sublevel = mpSublevel.exchange(nullptr))
        if (sublevel->getMapper() == this)
            sublevel->setLogicalMachinePtr(nullptr);
}

// ---- Panel requests

short CMachineControlMapper::setAbs(CPISetData& msg) {
    // Taken once, so the manager gets the machine the row had when the set arrived, or 0 when the
    // row is empty.
    const unsigned short machine = getCurrentSrcMachineID();
    switch (msg.getPID()) {
        case kPIDMachineControlPanelCurrentDevice: {
            // Queued as it comes: a value above 42 is found not acquired.
            CSyncLock guard(mLock);
            const unsigned short value = msg.getVal(static_cast<unsigned short>(0));
            if (value != 0)
                mTask.setCurrentSelection(value, mMapper);
            else
                mTask.clearCurrentSelection(mMapper);
            // Success means that the request is queued, not that the machine was acquired. On row
            // 2 the value 5 becomes a kSet request for machine 5 and mapper 2, and the value 0 a
            // kClear for mapper 2. mCurrentDevice changes only when the swap takes place.
            return kCPLSetSuccess;
        }
        case kPIDMachineControlMode:
            return mManager.setMachineControlMode(machine, msg);
        case kPIDRecordEnable:
            return mManager.setRecordEnable(machine, msg);
        case kPIDCurrentFolder:
            return mManager.setCurrentFolder(machine, msg);
        default:
            return setMarkOrSpeed(machine, msg);
    }
}

short CMachineControlMapper::setRel(CPISetData& msg) {
    const unsigned short machine = getCurrentSrcMachineID();
    switch (msg.getPID()) {
        case kPIDMachineControlPanelCurrentDevice: {
            CSyncLock guard(mLock);
            const short step = msg.getVal(static_cast<short>(0));
            // Only single steps are queued: 1 goes to the next machine and -1 to the previous one.
            // A step of 0 or 3 queues nothing and still reports success.
            if (step == 1)
                mTask.nextCurrentSelection(mMapper);
            else if (step == -1)
                mTask.prevCurrentSelection(mMapper);
            return kCPLSetSuccess;
        }
        default:
            // Mode, record enable and folder have no relative form. They fall through to the
            // default of setMarkOrSpeed, which answers success without a change.
            return setMarkOrSpeed(machine, msg);
    }
}

// The marks and speeds take absolute and relative sets alike.
short CMachineControlMapper::setMarkOrSpeed(unsigned short machine, CPISetData& msg) {
    switch (msg.getPID()) {
        case kPIDMarkInPoint:
            return mManager.setMarkInPoint(machine, msg);
        case kPIDMarkOutPoint:
            return mManager.setMarkOutPoint(machine, msg);
        case kPIDVariablePlaySpeed:
            return mManager.setVariablePlaySpeed(machine, msg);
        case kPIDShuttlePlaySpeed:
            return mManager.setShuttlePlaySpeed(machine, msg);
        default:
            return kCPLSetSuccess;
    }
}

short CMachineControlMapper::setToFactoryDefault(CPISetData& msg) {
    const unsigned short machine = getCurrentSrcMachineID();
    switch (msg.getPID()) {
        case kPIDMarkInPoint:
            // The message is rewritten into an absolute set and then takes the same way through
            // the manager as a set from the panel. The flags must change along with the value, so
            // that 0 here, or 1.0 below, is read as the new value and not as a step.
            msg.setVal(0ul);
            msg.setFlags(kCpl2Absolute);
            return mManager.setMarkInPoint(machine, msg);
        case kPIDVariablePlaySpeed:
            msg.setVal(1.0f);
            msg.setFlags(kCpl2Absolute);
            return mManager.setVariablePlaySpeed(machine, msg);
        default:
            return kCPLSetSuccess;
    }
}

// Lists the same events as the switch in enjoyEvent, and the two must be kept in step: an event
// accepted here without a case there would do nothing.
bool CMachineControlMapper::isEventEnjoyable(EIDType eid) {
    switch (static_cast<unsigned short>(eid)) {
        case kMcEIDRun:
        case kMcEIDPlay:
        case kMcEIDStop:
        case kMcEIDRewind:
        case kMcEIDFastForward:
        case kMcEIDCue:
        case kMcEIDSetMarkIn:
        case kMcEIDSetMarkOut:
        case kMcEIDGetNextPage:
        case kMcEIDGetPreviousPage:
        case kMcEIDAutoPlay:
        case kMcEIDReverseJog:
        case kMcEIDForwardJog:
        case kMcEIDVariablePlay:
        case kMcEIDReversePlay:
        case kMcEIDShuttlePlay:
        case kMcEIDRecord:
        case kMcEIDGoToBegin:
        case kMcEIDGoToEnd:
            return true;
        default:
            return false;
    }
}

// The row's lock covers reading its machine only: a command may regroup a
// gang, which takes the suite's device lock, and status reports made under
// that lock come into the rows.
void CMachineControlMapper::enjoyEvent(CpiEventData& event) {
    unsigned short m = 0;
    {
        CSyncLock guard(mLock);
        // An event on an empty row is dropped. After this block only the copied number is used, so
        // a swap that follows does not turn the command to another machine.
        if (getLogicalSrcMachine() == nullptr)
            return;
        m = getCurrentSrcMachineID();
    }
    CMachineControlPanelManager& g = mManager;
    switch (event.getEid()) {
        case kMcEIDRun:
        case kMcEIDPlay:
            g.doPlay(m, mMapper);
            break;
        case kMcEIDStop:
            g.doStop(m, mMapper);
            break;
        case kMcEIDRewind:
            g.doRewind(m, mMapper);
            break;
        case kMcEIDFastForward:
            g.doFastForward(m, mMapper);
            break;
        case kMcEIDCue:
            g.doCueClip(m, mMapper);
            break;
        case kMcEIDSetMarkIn:
            g.doMarkIn(m, mMapper);
            break;
        case kMcEIDSetMarkOut:
            g.doMarkOut(m, mMapper);
            break;
        case kMcEIDGetNextPage:
            g.doNextClip(m, mMapper);
            break;
        case kMcEIDGetPreviousPage:
            g.doPrevClip(m, mMapper);
            break;
        case kMcEIDAutoPlay:
            g.doAutoStart(m);
            break;
        case kMcEIDReverseJog:
            g.doJogReverse(m, mMapper);
            break;
        case kMcEIDForwardJog:
            g.doJogForward(m, mMapper);
            break;
        case kMcEIDVariablePlay:
            g.doVariablePlay(m, mMapper);
            break;
        case kMcEIDReversePlay:
            g.doRunReverse(m, mMapper);
            break;
        case kMcEIDShuttlePlay:
            g.doShuttle(m, mMapper);
            break;
        case kMcEIDRecord:
            g.doRecord(m, mMapper);
            break;
        case kMcEIDGoToBegin:
            // Both ends are reached by cueing to a time code: 0 for the beginning, and the largest
            // 32-bit value for the end.
            g.cueToTimeCode(m, 0);
            break;
        case kMcEIDGoToEnd:
            g.cueToTimeCode(m, 0xFFFFFFFFul);
            break;
        default:
            break;
    }
}

eIOCReturnType CMachineControlMapper::processMsg(CFrameMsg& msg) {
    // Answered at once, so a suite assignment changes nothing in the row and does not reach the
    // common handling.
    if (msg.getOperationType() == kIOCOpTypeSuiteAssign)
        return kIOCSuccess;
    return processCommonMsgs(msg);
}

// ---- Selection

void CMachineControlMapper::setCurrentSelection(unsigned short machine) {
    // Takes the same queue as the panel's own sets, so selections made by code and by hand are
    // performed in the order they were queued.
    mTask.setCurrentSelection(machine, mMapper);
}

void CMachineControlMapper::clearCurrentSelection() {
    mTask.clearCurrentSelection(mMapper);
}

void CMachineControlMapper::setCurrentSrcMachine(unsigned short machine,
                                                 CLogicalSrcMachine* logical) {
    // The old machine is let go while the row still points to it, before the new one goes in.
    // Choosing the same machine again is no special case: it is deactivated here and
    // activateDevice then activates it afresh.
    if (CLogicalSrcMachine* old = getLogicalSrcMachine()) {
        clearPanelButtons();
        old->deActivateDevice();
    }
    {
        std::lock_guard<std::mutex> hold(mSublevelLock);
        // Pointer and number change under the lock that guards the sublevel, so what is sent on
        // below belongs to this swap. A null logical forces the number to 0 whatever was passed:
        // machine 7 without an object leaves the row empty and shows device 0.
        mpCurrent.store(logical);
        mCurrentID.store(logical ? machine : 0);
        mCurrentDevice = logical ? machine : static_cast<unsigned short>(0);
        // The row E-MEM drives shows it has nothing loaded until its
        // machine says otherwise.
        if (mpSublevel.load())
            mShown.mClipName = std::string("NO MEDIA");
        tellSublevel();
    }
}

// Under mSublevelLock.
void CMachineControlMapper::tellSublevel() {
    if (CCurrentMachineEMemSubLevel* sublevel = mpSublevel.load()) {
        // Number and folder are sent together, so that a sublevel just taken over from another row
        // does not keep that row's folder.
        sublevel->setCurrentMachineID(getCurrentSrcMachineID());
        sublevel->updateCurrentFolder(mCurrentFolder.hcGetVal());
    }
}

// Returns once no use of the sublevel by this row is under way.
void CMachineControlMapper::releaseEMemSubLevel(CCurrentMachineEMemSubLevel* sublevel) {
    std::lock_guard<std::mutex> hold(mSublevelLock);
    // Lets go of the given sublevel only. If the row holds a different one by now, the exchange
    // fails and that one stays.
    mpSublevel.compare_exchange_strong(sublevel, nullptr);
}

void CMachineControlMapper::setCurrentEMemSubLevel(CCurrentMachineEMemSubLevel* sublevel) {
    // The sublevel shows one row: the row that held it lets it go.
    if (sublevel)
        if (CMachineControlMapper* other = sublevel->getMapper(); other && other != this)
            other->releaseEMemSubLevel(sublevel);
    // Taken only after the other row has let go and freed its own lock. This method therefore
    // never holds two rows' locks together, and two rows exchanging sublevels cannot block each
    // other.
    std::lock_guard<std::mutex> hold(mSublevelLock);
    CCurrentMachineEMemSubLevel* old = mpSublevel.exchange(sublevel);
    if (old == sublevel)
        return;
    if (old) {
        old->setCurrentMachineID(0);
        if (old->getMapper() == this)
            old->setLogicalMachinePtr(nullptr);
    }
    if (sublevel) {
        // The sublevel learns its row first, then that row's machine number and folder.
        sublevel->setLogicalMachinePtr(this);
        tellSublevel();
    }
}

void CMachineControlMapper::activateDevice(unsigned short machine, CLogicalSrcMachine* logical) {
    setCurrentSrcMachine(machine, logical);
    // The swap has already deactivated the old machine, so the two are not active on this row
    // together. After a null logical the row is empty and nothing is activated.
    if (CLogicalSrcMachine* current = getLogicalSrcMachine())
        current->activateDevice();
}

void CMachineControlMapper::deActivateDevice() {
    CLogicalSrcMachine* current = getLogicalSrcMachine();
    if (current == nullptr)
        return;
    clearPanelButtons();
    current->deActivateDevice();
    {
        // The machine has been let go by now, as in a swap; the row is emptied afterwards. The
        // sublevel is told the number 0 only, and its folder is left as it was.
        std::lock_guard<std::mutex> hold(mSublevelLock);
        mpCurrent.store(nullptr);
        mCurrentID.store(0);
        mCurrentDevice = static_cast<unsigned short>(0);
        if (CCurrentMachineEMemSubLevel* sublevel = mpSublevel.load())
            sublevel->setCurrentMachineID(0);
    }
}

bool CMachineControlMapper::isCurrentSrcMachineSet() const {
    const unsigned short id = getCurrentSrcMachineID();
    // Both must hold: a pointer with a number outside 1 to kMaxMachine does not count as a
    // selection.
    return getLogicalSrcMachine() != nullptr && id >= 1 && id <= kMaxMachine;
}

bool CMachineControlMapper::isCurrent(unsigned short machine) const {
    return machine != 0 && getLogicalSrcMachine() != nullptr && machine == getCurrentSrcMachineID();
}

// ---- Display

void CMachineControlMapper::clearPanelButtons() {
    mShown.clear(std::string(), true);
}

void CMachineControlMapper::clearPanelButtonsForNoResponse() {
    mShown.clear(" ", false);
}

void CMachineControlMapper::restoreMachineControlSubPanel() {
    // Cleared first, so that an empty row ends up blank and a filled one keeps no lamp or text of
    // an earlier machine.
    clearPanelButtons();
    CLogicalSrcMachine* current = getLogicalSrcMachine();
    if (current == nullptr)
        return;
    // Stands until updateClipNameDisplay brings a name; the machine is not asked for one here.
    mShown.mClipName = std::string("NO MEDIA");
    mShown.mTransportMode = current->getTransportMode();
    mShown.mMarkInStatus = static_cast<short>(current->getMarkInStatus());
    mShown.mAutoStart = current->getAutoStartStatus();
    mShown.mOffAirAdvance = current->getOffAirAdvanceStatus();
    mEventListActive = current->isEventListActive();
    mShown.mLoop = current->getLoopStatus();
    mVariablePlaySpeed = current->getVariablePlaySpeed();
    mShuttlePlaySpeed = current->getShuttlePlaySpeed();
    // Loop, marks and folder are kept by the machine's cue data.
    if (const auto* cue = dynamic_cast<const CCueData*>(current->getCueData())) {
        // Replaces the loop state read from the machine above. If there is no cue data, or it is
        // of another type, the cast gives null: the machine's loop state stands, and the marks and
        // folder keep their former values.
        mShown.mLoop = cue->getLoopStatus();
        mMarkInPoint = cue->getMarkInPoint();
        mMarkOutPoint = cue->getMarkOutPoint();
        mCurrentFolder = cue->getCurrentFolder();
        tellSublevel();
    }
}

short CMachineControlMapper::refreshParam(const void* value, unsigned short kind) {
    // A null value leaves the display alone; the result is 0 either way.
    if (value != nullptr)
        mShown.refresh(value, kind);
    return 0;
}

// ---- Status sinks

void CMachineControlMapper::updateDevXPortStatus(unsigned short machine) {
    // A report may arrive after the row has gone over to another machine, so the update methods
    // compare its number with the row's before they write. On a row showing machine 7, a late
    // report from machine 5 changes nothing.
    CSyncLock guard(mLock);
    // Read once: a deselection may clear the machine meanwhile.
    if (isCurrent(machine))
        if (const CLogicalSrcMachine* current = getLogicalSrcMachine())
            mShown.mTransportMode = current->getTransportMode();
}

void CMachineControlMapper::updateDisplayedAndLoadedClipPosition(unsigned short machine,
                                                                 unsigned short displayed,
                                                                 unsigned short loaded) {
    CSyncLock guard(mLock);
    if (!isCurrent(machine))
        return;
    mShown.mDisplayedPosition = static_cast<short>(displayed);
    mShown.mLoadedPosition = static_cast<short>(loaded);
}

std::string CMachineControlMapper::shownClipName(const std::string& name) {
    const std::string::size_type slash = name.rfind('/');
    // Only a name longer than 10 characters loses its path: "sports/goal01" has 13 and shows as
    // "goal01", while "news/ab" has 7 and stays whole. A long name without a slash is not
    // shortened.
    if (name.size() > 10 && slash != std::string::npos)
        return name.substr(slash + 1);
    return name;
}

void CMachineControlMapper::updateClipNameDisplay(unsigned short machine, const std::string& name) {
    CSyncLock guard(mLock);
    if (isCurrent(machine))
        mShown.mClipName = shownClipName(name);
}

void CMachineControlMapper::updateCurrentFolder(unsigned short machine, const std::string& name) {
    CSyncLock guard(mLock);
    if (!isCurrent(machine))
        return;
    mCurrentFolder = name;
    // Taken inside mLock. Code that needs both locks must keep this order, or two threads could
    // each wait for the other.
    std::lock_guard<std::mutex> hold(mSublevelLock);
    if (CCurrentMachineEMemSubLevel* sublevel = mpSublevel.load())
        sublevel->updateCurrentFolder(name);
}

void CMachineControlMapper::updateMarkInStatus(unsigned short machine, unsigned short status) {
    CSyncLock guard(mLock);
    if (isCurrent(machine))
        mShown.mMarkInStatus = static_cast<short>(status);
}

void CMachineControlMapper::updateVariablePlaySpeed(unsigned short machine, float speed) {
    CSyncLock guard(mLock);
    if (isCurrent(machine))
        mVariablePlaySpeed = speed;
}

void CMachineControlMapper::updateShuttlePlaySpeed(unsigned short machine, float speed) {
    CSyncLock guard(mLock);
    if (isCurrent(machine))
        mShuttlePlaySpeed = speed;
}

void CMachineControlMapper::updateMarkInPoint(unsigned short machine, unsigned long fields) {
    CSyncLock guard(mLock);
    if (isCurrent(machine))
        mMarkInPoint = fields;
}

void CMachineControlMapper::updateMarkOutPoint(unsigned short machine, unsigned long fields) {
    CSyncLock guard(mLock);
    if (isCurrent(machine))
        mMarkOutPoint = fields;
}

void CMachineControlMapper::updateCueStatus(unsigned short machine, unsigned short status) {
    CSyncLock guard(mLock);
    if (isCurrent(machine))
        mShown.mLoadCueStatus = static_cast<short>(status);
}

void CMachineControlMapper::updateMachineControlMode(unsigned short machine, unsigned short mode) {
    CSyncLock guard(mLock);
    if (isCurrent(machine))
        mMachineControlMode = mode;
}

void CMachineControlMapper::updateRecordCapable(unsigned short machine, bool flag) {
    CSyncLock guard(mLock);
    if (isCurrent(machine))
        mRecordCapable = flag;
}

void CMachineControlMapper::updateRecordEnable(unsigned short machine, bool flag) {
    CSyncLock guard(mLock);
    if (isCurrent(machine))
        mRecordEnable = flag;
}

// The error states go by the number alone.
void CMachineControlMapper::noResponse(unsigned short machine) {
    CSyncLock guard(mLock);
    // An empty row also holds the number 0, so without the first test a report for machine 0 would
    // write its message there. The machine object is not needed, only its number.
    if (machine == 0 || machine != getCurrentSrcMachineID())
        return;
    clearPanelButtonsForNoResponse();
    // Written after the clearing, here and in the three methods below, so that the message stands
    // whatever the clearing does to the name.
    mShown.mClipName = std::string("* NO RESP  *");
}

void CMachineControlMapper::offLine(unsigned short machine) {
    CSyncLock guard(mLock);
    if (machine == 0 || machine != getCurrentSrcMachineID())
        return;
    clearPanelButtons();
    mShown.mClipName = std::string("* OFF LINE *");
}

void CMachineControlMapper::badList(unsigned short machine) {
    CSyncLock guard(mLock);
    if (machine == 0 || machine != getCurrentSrcMachineID())
        return;
    clearPanelButtons();
    mShown.mClipName = std::string("* BAD LIST *");
}

void CMachineControlMapper::noMedia(unsigned short machine) {
    CSyncLock guard(mLock);
    if (machine == 0 || machine != getCurrentSrcMachineID())
        return;
    clearPanelButtons();
    mShown.mClipName = std::string("* NO MEDIA *");
}

// ---- Names for the console

std::string CMachineControlMapper::transportModeNameStr(unsigned short mode) {
    std::string out;
    for (unsigned bit = 0; bit < 16; ++bit) {
        // The bits are taken from the lowest up, so the names come out in that order and not by
        // importance.
        const unsigned value = 1u << bit;
        // Decided on reaching bit 6, when bits 0 to 6 are all clear. Mode 0 gives "None"; a mode
        // with only bit 8 set gives "None:" followed by the text for that bit.
        if (bit == 6 && !(mode & value) && out.empty())
            out = "None";
        if (!(mode & value))
            continue;
        const char* name = nullptr;
        switch (value) {
            case kMcModePlay:
                name = "Play";
                break;
            case kMcModeStop:
                name = "Stop";
                break;
            case kMcModeRewind:
                name = "Rewind";
                break;
            case kMcModeFastForward:
                name = "FF";
                break;
            case kMcModeEject:
                name = "Eject";
                break;
            case kMcModeRecord:
                name = "Record";
                break;
            case kMcModeVariable:
                name = "Variable";
                break;
            case kMcModeShuttle:
                name = "Shuttle";
                break;
            case kMcModeJog:
                name = "Jog";
                break;
            case kMcModeReverse:
                name = "Reverse";
                break;
            default:
                break;
        }
        char digits[8];
        if (name == nullptr) {
            // A bit without a name is shown by its value, padded to four digits, so 64 would read
            // "0064". The largest, 32768, takes five digits and the terminator and fits the
            // buffer.
            std::snprintf(digits, sizeof digits, "%04u", value);
            name = digits;
        }
        if (!out.empty())
            out += ":";
        out += name;
    }
    return out;
}

std::string CMachineControlMapper::loadCueStatusNameStr(unsigned short status) {
    static const char* const kNames[] = {"ClipNotLoaded", "ClipLoading", "ClipLoadedNotCued",
                                         "ClipCueing", "ClipCued"};
    // The status indexes the table directly, so this limit must follow the number of names. Status
    // 2 gives "ClipLoadedNotCued"; 7 is past the end and gives "0007".
    if (status < 5)
        return kNames[status];
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04u", static_cast<unsigned>(status));
    return digits;
}
