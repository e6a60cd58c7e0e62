// A logical machine's commands, gangs, results and device status.
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "config/SrcMachineConfig.h"
#include "core/Agent.h"
#include "frame/api/DDRControl/cue/CueData.h"
#include "frame/api/DDRControl/logicaldevice/LogicalMachineSuiteMgr.h"
#include "frame/api/DDRControl/logicaldevice/LogicalSrcMachine.h"
#include "frame/api/DDRControl/logicaldevice/MachineLists.h"
#include "frame/api/DDRControl/logicaldevice/MachineStatus.h"
#include "frame/api/DDRControl/physicaldevice/MachineManager.h"
#include "frame/api/DDRControl/physicaldevice/PhysicalSrcMachine.h"
#include "frame/mainframe/api/SysManage/DebugEventOut.h"
#include "panellink/CPISetData.h"
#include "panellink/ListItemEnums.h"
#include "panellink/ListItemsB.h"
#include "protocols/AMPProtocolClientIF.h"
#include "runtime/ReportLine.h"
#include "runtime/TimeCode.h"

namespace {

const char* const kMachinePosition = "frame/api/DDRControl/logicaldevice/LogicalSrcMachine";

// Passed with the text when updateTimeCodeMode puts a time code mode change on the system agent's
// status line.
constexpr short kStatusLineSeconds = 15;

// While a gang command fans out on this thread, the descriptors it queues
// are gathered here, so that the barrier counts what was really queued.
// The room is what one push onto a suite's queue can ever take (the
// barrier takes a place); it is reserved once per thread, so a fan-out
// allocates nothing. What does not fit is counted and reported.
struct GangBatch {
    static constexpr std::size_t kRoom = CMachineCtrlEventsQueue::kCapacity - 1;
    // Binds to the thread's one vector and empties it. Clearing keeps the capacity, so the reserve
    // allocates on a thread's first batch and does nothing after that.
    GangBatch() : items(threadItems()) {
        items.clear();
        items.reserve(kRoom);
    }
    ~GangBatch() { items.clear(); }
    // A copy would refer to the same thread vector, and the destructor of either one would empty
    // the other.
    GangBatch(const GangBatch&) = delete;
    GangBatch& operator=(const GangBatch&) = delete;
    static std::vector<CMachineCtrlQDescriptor>& threadItems() {
        thread_local std::vector<CMachineCtrlQDescriptor> held;
        return held;
    }
    // A reference to the thread's vector, so two live batches on one thread would mix their
    // commands. queueAsOneGangStep and triggerGangCommand both test tGangBatch before they make a
    // batch, which keeps it to one.
    std::vector<CMachineCtrlQDescriptor>& items;
    unsigned dropped = 0;
};
// Null means that commands go straight to the suite's queue. While it is set it points to a batch
// on the stack of queueAsOneGangStep or triggerGangCommand, so it has to be null again before that
// batch goes out of scope.
thread_local GangBatch* tGangBatch = nullptr;

// Pushes a gathered fan-out as one step: the barrier and what fitted. A
// fan-out too big for the batch or for the suite's queue is said plainly.
// `machine` is the primary of a gang command, 0 for a suite's gang step.
void pushGangBatch(const GangBatch& batch, SuiteIDType suite, unsigned machine, int event) {
    // A lambda, so that the text is built only when one of the two error lines is really written.
    const auto what = [&] {
        return machine != 0
                   ? "Machine " + std::to_string(machine) + ": gang command " +
                         std::to_string(event)
                   : std::string("Suite ") + (suite == kSuite2 ? '2' : '1') + ": gang step";
    };
    // Reported before the empty test and apart from the push: the commands that did fit are still
    // queued below.
    if (batch.dropped != 0)
        reportLine(kReportError, "ERROR: %s queued more than %zu commands, %u not queued\n",
                   what().c_str(), GangBatch::kRoom, batch.dropped);
    // A fan-out that queued nothing, such as a mark that only changes stored values, must not put
    // a barrier on the queue.
    if (batch.items.empty())
        return;
    CMachineManager* manager = CMachineManager::instance();
    if (manager &&
        !manager->insertGangToMachineCtrlQ(batch.items.data(), batch.items.size(), suite))
        reportLine(kReportError, "ERROR: %s (%zu commands) not queued, queue full\n",
                   what().c_str(), batch.items.size());
}

// True for the empty string as well as for blanks, since find_first_not_of finds nothing in
// either. Both "" and " " are stored as "no clip" in this code, so tests for a missing clip go
// through here rather than through empty().
bool isAllSpaces(const std::string& name) {
    return name.find_first_not_of(' ') == std::string::npos;
}

// A speed takes an absolute or relative set; the variable speed also takes
// the defaults (normal play). False for any other kind: the machine is not moved.
bool setSpeed(CParamSPercent& speed, CPISetData& set, bool takesDefault, short& result) {
    // The return value says whether this kind of set is taken at all; `result` carries what the
    // set itself answered. Callers hand `result` back in both cases but go on to move the machine
    // only on true.
    switch (set.getSetCmdType()) {
        case kCpl2Absolute:
            result = speed.setAbs(set);
            return true;
        case kCpl2Relative:
            result = speed.setRel(set);
            return true;
        case kCpl2Default:
        case kCpl2TMGDefault:
            // The break leaves the switch, so a default set on the shuttle speed ends as
            // unsupported below and the speed keeps its value.
            if (!takesDefault)
                break;
            speed = 1.0f;
            result = kCPLSetSuccess;
            return true;
        default:
            break;
    }
    result = kCPLSetUnsupported;
    return false;
}

// A motion command of one machine, as it goes onto a queue or to the primary.
CMachineCtrlQDescriptor motionDescriptor(eMachineCtrlEventID event,
                                         decltype(CMachineCtrlQDescriptor::mMachineID) machine,
                                         unsigned long tc, float speed, bool flag) {
    // Request ID, clip name and server gang stay as the descriptor starts with them.
    // insertEventsToQ fills in the first two when a command needs them.
    CMachineCtrlQDescriptor descriptor;
    descriptor.mEventID = event;
    descriptor.mMachineID = machine;
    descriptor.mTimeCode = tc;
    descriptor.mSpeed = speed;
    descriptor.mFlag = flag;
    return descriptor;
}

}  // namespace

// A machine's state changes, when their debug event is on.
#define machineStateDebug(...)                                                          \
    do {                                                                                \
        if (dbout && dbout->isEnabled(kDbgSrcMachState, kSeverityDebug))                \
            dbout->report(kDbgSrcMachState, kSeverityDebug, kMachinePosition, __LINE__, \
                          __VA_ARGS__);                                                 \
    } while (0)

// Matches the whole value, not single bits: 0x1001 is found as "Var Play", while a combination
// that the table does not list, such as 0x9000, gets the fallback text. The names are string
// literals, so the returned pointer stays valid.
const char* CLogicalSrcMachine::getTransportModeName(unsigned short mode) {
    static const struct {
        unsigned short mode;
        const char* name;
    } kNames[] = {{0, "No Mode"},
                  {1, "Play"},
                  {2, "Stop"},
                  {4, "Rewind"},
                  {8, "Fast Fwd"},
                  {16, "Eject"},
                  {32, "Record"},
                  {0x1000, "Variable"},
                  {0x1001, "Var Play"},
                  {0x2000, "Shuttle"},
                  {0x2001, "Shuttle Play"},
                  {0x4000, "Jog"},
                  {0x4001, "Jog Play"},
                  {0x8000, "Reverse"},
                  {0x8001, "Reverse Play"},
                  {0x9001, "Rev Var Play"},
                  {0xA001, "Rev Shuttle Play"},
                  {0xC001, "Rev Jog Play"}};
    for (const auto& n : kNames)
        if (n.mode == mode)
            return n.name;
    return "Uknown Mode";
}

// Looks up another machine of the same suite by its ID. Null comes back when the suite has no
// manager or the manager has no such machine, and the gang methods rely on that to pass over
// members they cannot reach.
CLogicalSrcMachine* CLogicalSrcMachine::machineOfSuite(unsigned short machine) const {
    CLogicalMachineSuiteMgr* mgr = CLogicalMachineSuiteMgr::forSuite(getFeatureSuiteID());
    return mgr ? mgr->getLogicalSrcMachine(machine) : nullptr;
}

// The one way a status leaves this class for the suite's rows. `value` holds a flag, a mode, a
// frame count or a packed pair, depending on `what`; without a suite manager the status is dropped
// silently.
void CLogicalSrcMachine::tellSuite(unsigned short what, unsigned long value) {
    if (CLogicalMachineSuiteMgr* mgr = CLogicalMachineSuiteMgr::forSuite(getFeatureSuiteID()))
        mgr->updateMachineStatus(mMachineID, static_cast<eMachineStatusKind>(what), value);
}

// However a speed changed (a set on the machine or through a row, a play
// variant, a load), the rows show the machine's own.
void CLogicalSrcMachine::reportSpeeds() {
    // The second half of the test matters for an object that the suite does not hold under this
    // ID: its speeds must not show up on the row of the machine that really has the ID.
    CLogicalMachineSuiteMgr* mgr = CLogicalMachineSuiteMgr::forSuite(getFeatureSuiteID());
    if (mgr == nullptr || mgr->getLogicalSrcMachine(mMachineID) != this)
        return;
    const float variable = getVariablePlaySpeed();
    // exchange stores the new speed and gives back the last one shown in one step, so an unchanged
    // speed costs no update however often this is called.
    if (mShownVariableSpeed.exchange(variable) != variable)
        mgr->updateVariablePlaySpeed(mMachineID, variable);
    const float shuttle = getShuttlePlaySpeed();
    if (mShownShuttleSpeed.exchange(shuttle) != shuttle)
        mgr->updateShuttlePlaySpeed(mMachineID, shuttle);
}

// Returns a copy made under the lock, so the caller's string cannot change under it. Nothing else
// is locked while this lock is held, which is why it may be taken inside a list's lock, as
// doMarkInPoint does.
std::string CLogicalSrcMachine::getLoadedClipName() const {
    std::lock_guard<std::mutex> hold(mLoadedClipNameLock);
    return mLoadedClipName;
}

void CLogicalSrcMachine::setLoadedClipName(const std::string& name) {
    std::lock_guard<std::mutex> hold(mLoadedClipNameLock);
    mLoadedClipName = name;
}

// ---- Queue insertion

bool CLogicalSrcMachine::insertEventstoMachineCtrlQ(CMachineCtrlQDescriptor& descriptor) {
    // Commands for the device come through here. A closed machine refuses them, and the result
    // tells whether the descriptor was taken, either into the batch of a running fan-out or onto
    // the suite's queue.
    if (!isOpen())
        return false;
    // Done before the command is handed on, with a time that depends on the event, so the hold-off
    // is already in place when the queue runs the command.
    mpPhysical.load()->holdOffStatusRequests(holdOffMsForEvent(descriptor.mEventID));
    if (GangBatch* batch = tGangBatch) {
        // The batch stops at its reserved room, so a push never reallocates. pushGangBatch later
        // reports how many commands were turned away here.
        if (batch->items.size() == GangBatch::kRoom) {
            ++batch->dropped;
            return false;
        }
        // True from this branch means gathered, not yet on the suite's queue: pushGangBatch hands
        // the whole batch over when the fan-out ends.
        batch->items.push_back(descriptor);
        commandQueued(descriptor);
        return true;
    }
    CMachineManager* manager = CMachineManager::instance();
    if (manager == nullptr || !manager->insertEventstoMachineCtrlQ(descriptor, getFeatureSuiteID()))
        return false;
    // Reached only when the manager took the descriptor, so a refused command is not noted as
    // queued.
    commandQueued(descriptor);
    return true;
}

// Builds a full descriptor for this machine and queues it. `tc` carries whatever number the event
// needs: a position in fields, an offset or a record length. A nonzero `id` goes along as the
// request ID, so that the result can be matched to its requester.
void CLogicalSrcMachine::insertEventsToQ(eMachineCtrlEventID event, unsigned long tc, float speed,
                                         bool flag, unsigned short id, const char* name) {
    CMachineCtrlQDescriptor descriptor = motionDescriptor(event, mMachineID, tc, speed, flag);
    descriptor.mRequestID = id;
    // If the descriptor does not take the name, the command is given up altogether: a load or
    // delete with a missing name would act on the wrong clip.
    if (name && !descriptor.setClipName(name))
        return;
    insertEventstoMachineCtrlQ(descriptor);
}

// Runs as nothing: it keeps a disabled machine's command off the device.
void CLogicalSrcMachine::insertDeviceDisableEventToQ() {
    if (!isOpen())
        return;
    // Only the event is set; the machine ID keeps the value the descriptor starts with, so the
    // entry does not name this machine.
    CMachineCtrlQDescriptor descriptor;
    descriptor.mEventID = kMachineCtrlEventDeviceDisable;
    insertEventstoMachineCtrlQ(descriptor);
}

// Splits what comes off the queue: an on-air notice is handled on this side and may queue new
// commands, while everything else goes to the device through runQueuedCommand.
void CLogicalSrcMachine::executeMachineCtrlEvents(const CMachineCtrlQDescriptor& descriptor) {
    if (descriptor.mEventID == kMachineCtrlEventOnAirNotice) {
        // A notice from a physical machine this one no longer holds is stale.
        const CPhysicalSrcMachine* physical = mpPhysical.load();
        // queueOnAirNotice stored the physical machine's ID in the server gang field. The notice
        // counts only if that is still the machine held now.
        if (physical && physical->getMachineID() == descriptor.mServerGangID)
            notifyOnAirStatus(descriptor.mFlag);
        return;
    }
    runQueuedCommand(descriptor);
}

// The device side gets the command with the transport mode known here and answers with the mode
// that results. That answer goes through updateTransportMode, so a queued command and a device
// report change the state in the same way.
void CLogicalSrcMachine::runQueuedCommand(const CMachineCtrlQDescriptor& descriptor) {
    // The pointer is loaded once, so the test and the call use the same physical machine even if
    // it is replaced meanwhile.
    if (CPhysicalSrcMachine* physical = mpPhysical.load())
        updateTransportMode(physical->executeMachineCtrlEvents(descriptor, mTransportMode));
}

// ---- Transport

void CLogicalSrcMachine::playClip(bool stopRecording, unsigned short id) {
    if (!isOpen())
        return;
    // With variable speed on, play means forward at the stored speed: a stored -1.5 becomes 1.5
    // and is then sent. A stored 0 stays 0.
    if (getVariablePlaySpeedStatus()) {
        if (getVariablePlaySpeed() < 0.0f)
            mVariablePlaySpeed = -getVariablePlaySpeed();
        // Assigned directly, not through setMachineControlMode, because that method may replace
        // the variable speed when the mode changes. The suite is therefore told by hand below.
        mMachineControlMode = static_cast<unsigned short>(kControlVariable);
        playClip(getVariablePlaySpeed(), stopRecording, id);
        tellSuite(kStatusMachineControlMode, getMachineControlMode());
        reportSpeeds();
        return;
    }
    // The 0.0 is only a filler: enjoyMcCtrlGangEvents drops the speed for a plain play, and
    // variable speeds go out under their own event.
    queueVariableSpeedMachineEvent(kMachineCtrlEventPlay, 0.0f, stopRecording, id);
}

// With variable speed on, the stored speed and its sign are kept; otherwise the speed goes back to
// 1.0 and a plain play is queued.
void CLogicalSrcMachine::doPlay(unsigned short id) {
    if (getVariablePlaySpeedStatus()) {
        doVariablePlay(id);
        return;
    }
    mVariablePlaySpeedStatus = false;
    mVariablePlaySpeed = 1.0f;
    playClip(false, id);
}

void CLogicalSrcMachine::doVariablePlay(unsigned short id) {
    // Comes before the status is set: with the status still off, a change into variable mode picks
    // the starting speed itself, 1.0 for a playing machine and 0.0 for a halted one. With the
    // status set first, that choice would be passed over and an old speed used.
    setMachineControlMode(static_cast<unsigned short>(kControlVariable));
    mVariablePlaySpeedStatus = true;
    playClip(getVariablePlaySpeed(), false, id);
    // The reverse key comes here straight from a row, with its speed negated.
    reportSpeeds();
}

// Common path of play, variable play and shuttle. Recording is looked at first, then record
// enable, and only a machine with neither gets the motion command, so these keys cannot disturb a
// recording unless the caller asks for that.
void CLogicalSrcMachine::queueVariableSpeedMachineEvent(eMachineCtrlEventID event, float speed,
                                                        bool stopRecording, unsigned short id) {
    if (mRecording) {
        if (stopRecording) {
            // The key ends the recording and does nothing more; the motion itself is not queued.
            // stopClip turns record enable off itself unless it returns early for a disabled
            // machine, and the call after it covers that case. Its ID 0 means that no result is
            // stored for it.
            stopClip(id);
            setRecordEnable(false, 0);
        }
        return;
    }
    // Armed but not yet recording: the first press only disarms the machine, and a second one
    // moves it.
    if (isRecordEnabled()) {
        setRecordEnable(false, id);
        return;
    }
    // The choice made throughout this class: a disabled machine gets the placeholder event, a gang
    // that the switcher drives gets a fan-out, and anything else goes to this machine alone. In a
    // server-ganged gang ruleS is false, since there the server moves the other channels.
    if (!SrcMachineEnabled())
        insertDeviceDisableEventToQ();
    else if (ruleS())
        triggerGangCommand(event, 0, speed, false);
    else
        insertEventsToQ(event, 0, speed);
}

void CLogicalSrcMachine::playClip(float speed, bool stopRecording, unsigned short id) {
    queueVariableSpeedMachineEvent(kMachineCtrlEventVariablePlay, speed, stopRecording, id);
}

void CLogicalSrcMachine::shuttleClip(float speed, bool stopRecording, unsigned short id) {
    queueVariableSpeedMachineEvent(kMachineCtrlEventShuttle, speed, stopRecording, id);
}

void CLogicalSrcMachine::playClipReverse(bool stopRecording) {
    if (!isOpen())
        return;
    // With variable speed on, the stored speed itself is turned negative and kept, so 1.5 becomes
    // -1.5. Otherwise the machine plays at a fixed -1.0 and the stored speed is not touched.
    if (getVariablePlaySpeedStatus()) {
        if (getVariablePlaySpeed() > 0.0f)
            mVariablePlaySpeed = -getVariablePlaySpeed();
        doVariablePlay(0);
        return;
    }
    playClip(-1.0f, stopRecording, 0);
}

void CLogicalSrcMachine::playClipVariable(bool stopRecording) {
    if (isOpen())
        playClip(getVariablePlaySpeed(), stopRecording, 0);
}

void CLogicalSrcMachine::playClipShuttle(bool stopRecording) {
    if (isOpen())
        shuttleClip(getShuttlePlaySpeed(), stopRecording, 0);
}

// Jogs go through any enabled gang, server-ganged or not.
void CLogicalSrcMachine::jogForward(unsigned short id) {
    queueMachineEvent(kMachineCtrlEventJogForward, id, &CLogicalSrcMachine::ruleG);
}

void CLogicalSrcMachine::jogReverse(unsigned short id) {
    queueMachineEvent(kMachineCtrlEventJogReverse, id, &CLogicalSrcMachine::ruleG);
}

// Marks change values kept on this side. In a gang the event is fanned out, and
// enjoyMcCtrlGangEvents calls doMarkInPoint or doMarkOutPoint on each machine it reaches, so every
// one marks its own position.
void CLogicalSrcMachine::setMark(eMachineCtrlEventID gangEvent, unsigned short id, bool in) {
    if (mRecording)
        return;
    // As with play, an armed machine is only disarmed by the key; no mark is set.
    if (isRecordEnabled()) {
        setRecordEnable(false, id);
        return;
    }
    if (!SrcMachineEnabled())
        return;
    if (isTheGangEnabled())
        triggerGangCommand(gangEvent, 0, 0.0f, false);
    else if (in)
        doMarkInPoint();
    else
        doMarkOutPoint();
}

void CLogicalSrcMachine::setMarkIn(unsigned short id) {
    setMark(kMachineCtrlEventMarkIn, id, true);
}

void CLogicalSrcMachine::setMarkOut(unsigned short id) {
    setMark(kMachineCtrlEventMarkOut, id, false);
}

// The position the device last reported, in fields.
void CLogicalSrcMachine::doMarkInPoint() {
    // A closed machine has no position to mark, so its mark becomes 0, which the cue methods read
    // as no mark.
    const unsigned long position = isOpen() ? mCurrentFields : 0;
    if (isEventListActive()) {
        CParamListLock lock(mEventList);
        // The loaded event when it holds the loaded clip, else the first
        // event of that clip.
        const unsigned short loaded = mLoadedClipIndexInEventList.hcGetVal();
        // `target` is the loaded event if it holds the loaded clip, and `firstOfClip` is the
        // fallback. The same clip may stand in several events, which is why the position is
        // compared and not the name alone.
        CListItemExtDevEvent* target = nullptr;
        CListItemExtDevEvent* firstOfClip = nullptr;
        unsigned short at = 0;
        for (CListItem* item = mEventList.getFirst(); item; item = mEventList.getNext(item)) {
            // Counts from 1, as the loaded index does; a loaded index of 0 therefore matches no
            // event.
            ++at;
            auto* event = static_cast<CListItemExtDevEvent*>(item);
            if (event->getClipName() != getLoadedClipName())
                continue;
            if (at == loaded)
                target = event;
            if (firstOfClip == nullptr)
                firstOfClip = event;
        }
        if (target == nullptr)
            target = firstOfClip;
        if (target) {
            // Events keep their mark-in in frames, the machine in fields: position 301 is stored
            // as frame 150 in the event and stays 301 in mMarkIn below.
            target->setMarkInPoint(position / 2);
            mEventList.listHasChanged();
        }
    }
    mMarkIn = position;
    // The panels, a learn and a recall read the cue data's mark.
    if (auto* cue = dynamic_cast<CCueData*>(mpCueData))
        cue->resetMarkIn(position);
}

// A mark-out of 0 means none. That is also the value a closed machine gets, so marking out on it
// clears the old mark-out.
void CLogicalSrcMachine::doMarkOutPoint() {
    mMarkOut = isOpen() ? mCurrentFields : 0;
    if (auto* cue = dynamic_cast<CCueData*>(mpCueData))
        cue->takeMachineMarkOut(mMarkOut);
}

short CLogicalSrcMachine::setMachineControlMode(CPISetData& set) {
    // Takes absolute sets only. The old mode and the transport are read before the set is applied,
    // because the speed choices below compare before and after.
    if (set.getSetCmdType() != kCpl2Absolute)
        return kCPLSetUnsupported;
    const unsigned short old = getMachineControlMode();
    const unsigned short transport = getDeviceTransportMode();
    const short result = mMachineControlMode.setAbs(set);
    const unsigned short mode = getMachineControlMode();
    if (mode != old) {
        // Jog and shuttle start from standstill, and the shuttle speed is zeroed so that an
        // earlier shuttle does not resume at its old speed.
        if (mode & (kControlJog | kControlShuttle)) {
            stopClip(0);
            if (mode & kControlShuttle)
                mShuttlePlaySpeed = 0.0f;
        } else if (mode & kControlVariable) {
            // Coming from shuttle, the machine carries on at the shuttle speed. Otherwise, with
            // variable speed off, the start is 1.0 for a playing machine and 0.0 for any other.
            // The mask 0x6FFF strips 0x8000 and 0x1000, so 0x1001 and 0x9001 both reduce to 1 and
            // count as play, while 0x2001 and 0x4001 do not.
            if (old & kControlShuttle)
                mVariablePlaySpeed = getShuttlePlaySpeed();
            else if (!getVariablePlaySpeedStatus())
                mVariablePlaySpeed = (transport & 0x6FFF) == kModePlay ? 1.0f : 0.0f;
            // A reverse mode before the change keeps its direction: a speed of 1.0 becomes -1.0. A
            // speed that is already negative is left alone.
            if (getVariablePlaySpeed() > 0.0f && (old & kControlReverse))
                mVariablePlaySpeed = -getVariablePlaySpeed();
        }
    }
    // Sent even when nothing changed, with the mode as it now stands, so a row that asked for a
    // refused mode is put right.
    tellSuite(kStatusMachineControlMode, mode);
    return result;
}

// Wraps the value in an absolute set, so that a change made in code runs the same stop and speed
// steps as one made on a panel.
void CLogicalSrcMachine::setMachineControlMode(unsigned short mode) {
    CPISetData set(kPIDMachineControlMode, getDevice().getID(), kCpl2Absolute, true);
    set.setVal(mode);
    setMachineControlMode(set);
}

short CLogicalSrcMachine::setVariablePlaySpeed(CPISetData& set) {
    const unsigned short transport = getDeviceTransportMode();
    short result = kCPLSetUnsupported;
    if (!setSpeed(mVariablePlaySpeed, set, true, result))
        return result;
    // A new speed goes out at once if variable mode is selected, or if variable speed is on and
    // the machine is playing. The same mask as in setMachineControlMode counts variable and
    // reverse play as play. In any other state the speed is only stored for the next play.
    if ((getMachineControlMode() & kControlVariable) ||
        (getVariablePlaySpeedStatus() && (transport & 0x6FFF) == kModePlay))
        playClip(getVariablePlaySpeed(), false, 0);
    return result;
}

short CLogicalSrcMachine::setShuttlePlaySpeed(CPISetData& set) {
    short result = kCPLSetUnsupported;
    if (!setSpeed(mShuttlePlaySpeed, set, false, result))
        return result;
    // Outside shuttle mode the speed is only stored, and the machine does not move.
    if (getMachineControlMode() & kControlShuttle)
        shuttleClip(getShuttlePlaySpeed(), false, 0);
    return result;
}

void CLogicalSrcMachine::stopClip(unsigned short id) {
    if (!SrcMachineEnabled()) {
        insertDeviceDisableEventToQ();
        return;
    }
    // What was prepared for recording is no longer valid after a stop. With the flag left on,
    // setupRecord would return early and the next recording would have no fresh clip.
    mRecordIsSetup = false;
    if (ruleS())
        triggerGangCommand(kMachineCtrlEventStop, 0, 0.0f, false);
    else
        insertEventsToQ(kMachineCtrlEventStop);
    // For a machine without a gang, turning record enable off queues an eject, so the stop has to
    // be on the queue before it.
    if (isRecordEnabled())
        setRecordEnable(false, id);
}

void CLogicalSrcMachine::queueMachineEvent(eMachineCtrlEventID event, unsigned short id,
                                           GangRule gangRule) {
    // Unlike play, these commands go on after disarming: a rewind on an armed machine turns record
    // enable off and then rewinds.
    if (isRecordEnabled())
        setRecordEnable(false, id);
    // `gangRule` is a member function chosen by the caller, which decides whether a gang fan-out
    // is used for this event.
    if (!SrcMachineEnabled())
        insertDeviceDisableEventToQ();
    else if ((this->*gangRule)())
        triggerGangCommand(event, 0, 0.0f, false);
    else
        insertEventsToQ(event);
}

void CLogicalSrcMachine::rewind(unsigned short id) {
    queueMachineEvent(kMachineCtrlEventRewind, id);
}

void CLogicalSrcMachine::fastForward(unsigned short id) {
    queueMachineEvent(kMachineCtrlEventFastForward, id);
}

// A load or eject starts the clip's points and speed afresh before the
// device answers.
void CLogicalSrcMachine::resetCueData(const std::string& loadedName, unsigned long markIn,
                                      bool keepMarkOut) {
    // In fields. The mark-out survives only when the caller asks for it, as the loads that also
    // cue do.
    mMarkIn = markIn;
    if (!keepMarkOut)
        mMarkOut = 0;
    // 0 stands for "not yet reported". deltaToTimecode treats an out point of 0 as no limit, so
    // points of the previous clip cannot bound a cue in the new one.
    mInPoint = 0;
    mOutPoint = 0;
    mVariablePlaySpeed = 1.0f;
    reportSpeeds();
    setLoadedClipName(loadedName);
    // The cue data keeps the marks the panels and the cue registers see.
    if (auto* cue = dynamic_cast<CCueData*>(mpCueData)) {
        // The two branches match the member changes above, so that the marks seen on panels and
        // those used for cueing agree.
        if (keepMarkOut)
            cue->resetMarkIn(mMarkIn);
        else
            cue->resetMarks(mMarkIn, mMarkOut);
    }
}

// A new clip does not loop. Some devices keep loop over a load and report
// it back at the next poll, so this machine's own loop and bounce go off on
// the device too. They are queued for this machine only: each member of a
// gang has its own load, so nothing fans out to the gang.
void CLogicalSrcMachine::dropLoop() {
    auto* cue = dynamic_cast<CCueData*>(mpCueData);
    if (cue == nullptr)
        return;
    // Switched off here before the device answers. When the device then reports loop off,
    // updateLoopStatus finds no change and stays quiet.
    cue->setLoopStatus(false);
    cue->setBounceStatus(false);
    insertEventsToQ(kMachineCtrlEventLoop, 0, 0.0f, false);
    insertEventsToQ(kMachineCtrlEventBounce, 0, 0.0f, false);
    cue->updateLoopStatus();
}

void CLogicalSrcMachine::ejectClip(unsigned short id) {
    // Code 4 is "Eject clip aborted": a request that cannot reach the device is finished at once
    // instead of waiting for an answer. With ID 0 there is no requester, and setMachineCtrlResult
    // does nothing.
    if (!SrcMachineEnabled()) {
        setMachineCtrlResult(id, 4);
        return;
    }
    if (!isOpen()) {
        setMachineCtrlResult(id, 4);
        return;
    }
    machineStateDebug("Machine %d: queue eject clip request.", static_cast<int>(mMachineID));
    insertEventsToQ(kMachineCtrlEventEjectClip, 0, 0.0f, false, id);
}

void CLogicalSrcMachine::ejectClipAndUpdate(unsigned short id) {
    if (!SrcMachineEnabled()) {
        setMachineCtrlResult(id, 4);
        return;
    }
    // Loop and bounce go off ahead of the eject, and the list refresh is queued after it. Between
    // them the loaded name becomes a single blank, and the list index is looked up again under
    // that name.
    dropLoop();
    ejectClip(id);
    resetCueData(" ");
    updateClipListLoadedClipName(" ");
    insertEventsToQ(kMachineCtrlEventRefreshClipList);
}

void CLogicalSrcMachine::loadClip(const std::string& name) {
    if (!SrcMachineEnabled()) {
        insertDeviceDisableEventToQ();
        return;
    }
    // Here the load is queued before dropLoop, the reverse of the eject: loop has to be switched
    // off after the load, since a device may carry it over from the clip before.
    insertEventsToQ(kMachineCtrlEventLoadClip, 0, 0.0f, false, 0, name.c_str());
    resetCueData(name);
    dropLoop();
}

void CLogicalSrcMachine::loadAndCueClip(const std::string& name, unsigned long fields,
                                        bool dropFrame) {
    if (!SrcMachineEnabled()) {
        insertDeviceDisableEventToQ();
        return;
    }
    // The drop-frame choice travels in the descriptor's flag. Position and mark-in are the same
    // number of fields here, so the new clip starts out with its mark-in where it is cued.
    insertEventsToQ(kMachineCtrlEventLoadAndCue, fields, 0.0f, dropFrame, 0, name.c_str());
    resetCueData(name, fields, true);
}

// True only when the cue was fanned out to a gang, in which case each machine adds its own
// mark-out. False leaves the mark-out to the caller; a disabled machine also gives false, so
// doCueClip tests for that separately.
bool CLogicalSrcMachine::cueToTimeCodeMarkIn(unsigned long fields, bool single) {
    if (!SrcMachineEnabled()) {
        insertDeviceDisableEventToQ();
        return false;
    }
    // Stored before the fan-out, because queGangedCue reads each machine's mMarkIn and the
    // fanned-out command itself carries only 0.
    mMarkIn = fields;
    if (ruleG() && !single) {
        triggerGangCommand(kMachineCtrlEventCueMarkIn, 0, 0.0f, false);
        return true;
    }
    insertEventsToQ(kMachineCtrlEventCueMarkIn, fields);
    return false;
}

// Loop, bounce and audio mute go through any enabled gang.
void CLogicalSrcMachine::queueFlagEvent(eMachineCtrlEventID event, bool on) {
    if (!SrcMachineEnabled())
        insertDeviceDisableEventToQ();
    else if (ruleG())
        triggerGangCommand(event, 0, 0.0f, on);
    else
        insertEventsToQ(event, 0, 0.0f, on);
}

void CLogicalSrcMachine::setLoop(bool on) {
    queueFlagEvent(kMachineCtrlEventLoop, on);
}

void CLogicalSrcMachine::setBounce(bool on) {
    queueFlagEvent(kMachineCtrlEventBounce, on);
}

void CLogicalSrcMachine::setAudioMute(bool on) {
    queueFlagEvent(kMachineCtrlEventAudioMute, on);
}

void CLogicalSrcMachine::setMarkOutTimeCode(unsigned long fields) {
    // The mark-out is kept here as well as sent, so that later cues can send it again. A disabled
    // machine keeps its old mark-out.
    if (!SrcMachineEnabled()) {
        insertDeviceDisableEventToQ();
        return;
    }
    insertEventsToQ(kMachineCtrlEventMarkOutTimeCode, fields);
    mMarkOut = fields;
    if (auto* cue = dynamic_cast<CCueData*>(mpCueData))
        cue->takeMachineMarkOut(fields);
}

// Clears the values kept here and in the cue data without queueing a command. Later cues see 0 and
// leave the mark-out command out.
void CLogicalSrcMachine::clearMarkOut() {
    mMarkOut = 0;
    if (auto* cue = dynamic_cast<CCueData*>(mpCueData))
        cue->takeMachineMarkOut(0);
}

void CLogicalSrcMachine::loadCurrentFolder(const std::string& name) {
    if (!SrcMachineEnabled())
        insertDeviceDisableEventToQ();
    else
        insertEventsToQ(kMachineCtrlEventLoadFolder, 0, 0.0f, false, 0, name.c_str());
}

void CLogicalSrcMachine::queueRefreshClipListAndFolderList() {
    if (!SrcMachineEnabled())
        insertDeviceDisableEventToQ();
    else
        insertEventsToQ(kMachineCtrlEventRefreshClipAndFolderList);
}

// Deleting the loaded clip ejects it first; the delete's result comes from
// the device (9 "Delete clip aborted" when it cannot be asked).
void CLogicalSrcMachine::deleteClip(const std::string& name, unsigned short index,
                                    unsigned short id) {
    // Code 9 ends the request here, both for a disabled machine and, further down, for a closed
    // one, so the requester is not left waiting.
    if (!SrcMachineEnabled()) {
        insertDeviceDisableEventToQ();
        setMachineCtrlResult(id, 9);
        return;
    }
    // Index 0 means that the clip's place is unknown, and must not match a machine with nothing
    // loaded, whose index is 0 as well.
    if (index != 0 && index == mLoadedClipIndex) {
        // Ejected with ID 0, so that the answer to this eject is not taken for the result of the
        // delete request.
        ejectClip(0);
        resetCueData(std::string());
        dropLoop();
        updateClipListLoadedClipName(std::string());
    }
    if (!isOpen()) {
        setMachineCtrlResult(id, 9);
        return;
    }
    insertEventsToQ(kMachineCtrlEventDeleteClip, 0, 0.0f, false, id, name.c_str());
    // Queued behind the delete, so the list is asked for after the delete command has gone out.
    requestClipListUpdate();
}

// Sends the rate to this machine only: no gang fan-out, no look at record enable, and the stored
// variable speed stays as it is.
void CLogicalSrcMachine::playClipSpeed(float rate) {
    if (!SrcMachineEnabled()) {
        insertDeviceDisableEventToQ();
        return;
    }
    insertEventsToQ(kMachineCtrlEventVariablePlay, 0, rate);
}

unsigned long CLogicalSrcMachine::getCueTimeCode() const {
    if (!isOpen())
        return 0;
    // Fields to frames, with the mark-in first and the last reported position as the fallback.
    // Without a mark-in, position 901 gives frame 450; the odd field is dropped.
    return (mMarkIn != 0 ? mMarkIn : mCurrentFields) / 2;
}

void CLogicalSrcMachine::record() {
    // Both conditions are needed: the device can record, and record enable is on. Otherwise the
    // command is dropped without a result.
    if (!mRecordCapableParam.hcGetVal() || !isRecordEnabled())
        return;
    if (!SrcMachineEnabled())
        insertDeviceDisableEventToQ();
    else if (ruleS())
        triggerGangCommand(kMachineCtrlEventRecord, 0, 0.0f, false);
    else
        insertEventsToQ(kMachineCtrlEventRecord);
}

void CLogicalSrcMachine::setSrcID(unsigned short source) {
    mSrcID = source;
    // The transport is told again when a source is assigned; taking the source away with 0 tells
    // nothing.
    if (source != 0)
        tellSuite(kStatusXPort, mTransportMode);
}

void CLogicalSrcMachine::record(unsigned long fields) {
    if (!mRecordCapableParam.hcGetVal() || !isRecordEnabled())
        return;
    if (!SrcMachineEnabled())
        insertDeviceDisableEventToQ();
    else if (ruleS())
        triggerGangCommand(kMachineCtrlEventTimedRecord, fields, 0.0f, false);
    else
        insertTimedRecordEventToQ(fields);
}

// The length of the recording travels in the field that otherwise holds a position.
void CLogicalSrcMachine::insertTimedRecordEventToQ(unsigned long fields) {
    insertEventsToQ(kMachineCtrlEventTimedRecord, fields);
}

void CLogicalSrcMachine::loadAndCueForRecord(const std::string& name, unsigned long tc) {
    if (!SrcMachineEnabled()) {
        insertDeviceDisableEventToQ();
        return;
    }
    insertEventsToQ(kMachineCtrlEventLoadAndCueForRecord, tc, 0.0f, false, 0, name.c_str());
    resetCueData(name, 0, true);
    mMarkIn = 0;
    mInPoint = 0;
    mOutPoint = 0;
    mVariablePlaySpeed = 1.0f;
}

void CLogicalSrcMachine::setupRecord(const std::string& name, unsigned long tc) {
    // The flag keeps a second call from ejecting the clip that the first one has just prepared.
    if (mRecordIsSetup || !mRecordCapableParam.hcGetVal())
        return;
    // The eject happens even when no name follows. The flag then stays off, so doRecord will not
    // start to record.
    ejectClip(0);
    if (name.empty())
        return;
    loadAndCueForRecord(name, tc);
    mRecordIsSetup = true;
}

void CLogicalSrcMachine::setupForRecord(bool newName, const std::string& name) {
    if (isTheGangEnabled()) {
        const CLogicalSrcMachine* primary = primaryOf();
        CLogicalMachineSuiteMgr* mgr = CLogicalMachineSuiteMgr::forSuite(getFeatureSuiteID());
        // The suite manager prepares the whole gang under its primary. It gets the plain prefix
        // "Clip", while a single machine below looks for a new name in its own clip list at once.
        if (primary && mgr)
            mgr->setupForGangRecord(primary->getMachineID(), newName ? "Clip" : name, 0);
        return;
    }
    if (mRecordIsSetup)
        return;
    setupRecord(newName ? getNewClipFromClipList("Clip") : name, 0);
}

void CLogicalSrcMachine::doRecord(bool newName) {
    if (mRecording)
        return;
    // Arming comes first because a change of record enable clears mRecordIsSetup and ejects. Done
    // after the setup, it would undo it.
    setRecordEnable(true, 0);
    setupForRecord(newName, getLoadedClipName());
    // Setup can fail, for example when the device cannot record; then no record command is queued,
    // and only the list refresh below remains.
    if (mRecordIsSetup) {
        if (isTimedRecordEnabled())
            record(getRecordDurationFields());
        else
            record();
    }
    requestClipListUpdate();
}

void CLogicalSrcMachine::setRecordDuration(unsigned long frames) {
    // An unchanged length sends nothing to the device. A new one is kept in frames and in fields:
    // 1800 frames are 3600 fields. 0x80000000 frames would need 33 bits as fields, so 0xFFFFFFFF
    // is kept instead.
    if (frames == mRecordDuration.hcGetVal())
        return;
    mRecordDuration = frames;
    // Fields are kept in 32 bits: a longer duration is held at the end.
    mRecordDurationFields =
        frames > 0x7FFFFFFFul ? 0xFFFFFFFFul : static_cast<unsigned long>(frames * 2);
    sendRecordDuration();
}

void CLogicalSrcMachine::setRecordDurationFields(unsigned long fields) {
    if (fields == mRecordDurationFields.hcGetVal())
        return;
    mRecordDurationFields = fields;
    // Rounds down: 901 fields show as 450 frames, while the exact field count is what goes to the
    // device.
    mRecordDuration = fields / 2;
    sendRecordDuration();
}

// The device holds the length of its next timed record.
void CLogicalSrcMachine::sendRecordDuration() {
    if (isOpen())
        mpPhysical.load()->setRecordDuration(getRecordDurationFields());
}

short CLogicalSrcMachine::setRecordEnableGanged(CPISetData& set, unsigned short id) {
    const CLogicalSrcMachine* primary = primaryOf();
    CLogicalMachineSuiteMgr* mgr = CLogicalMachineSuiteMgr::forSuite(getFeatureSuiteID());
    // Without a primary or a suite manager to act for the gang, the set applies to this machine
    // alone.
    if (primary == nullptr || mgr == nullptr)
        return setRecordEnable(set, id);
    return mgr->setRecordEnableGanged(primary->getMachineID(), set, id);
}

// `single` keeps the cue on this machine even inside a gang. True says only that the machine is
// enabled: with a gang still moving, gangCue returns at once and the cue follows later from the
// field timer.
bool CLogicalSrcMachine::cueToTimeCode(unsigned long fields, bool single) {
    if (!SrcMachineEnabled()) {
        insertDeviceDisableEventToQ();
        return false;
    }
    if (ruleG() && !single)
        gangCue(fields);
    else
        insertEventsToQ(kMachineCtrlEventCue, fields);
    return true;
}

// The notice carries its physical machine in the server gang field, which
// it has no other use for.
bool CLogicalSrcMachine::queueOnAirNotice(bool onAir, unsigned short physicalMachine) {
    // Goes to the manager directly and not through insertEventstoMachineCtrlQ, so a notice neither
    // holds off status requests nor lands in a gang batch. It comes back through
    // executeMachineCtrlEvents when its turn comes.
    CMachineCtrlQDescriptor descriptor;
    descriptor.mEventID = kMachineCtrlEventOnAirNotice;
    descriptor.mMachineID = mMachineID;
    descriptor.mFlag = onAir;
    descriptor.mServerGangID = physicalMachine;
    CMachineManager* manager = CMachineManager::instance();
    if (manager != nullptr && manager->insertEventstoMachineCtrlQ(descriptor, getFeatureSuiteID()))
        return true;
    reportLine(kReportError, "ERROR: Machine %d: on-air notice (%s) not queued\n",
               static_cast<int>(mMachineID), onAir ? "on" : "off");
    return false;
}

void CLogicalSrcMachine::notifyOnAirStatus(bool onAir) {
    if (!isPhysicalMachineAcquired())
        return;
    // Going on air can start play, going off air can advance to the next clip; each needs its own
    // setting, and with that setting off the notice changes nothing.
    if (onAir && getAutoStartStatus())
        playClip(false, 0);
    else if (!onAir && getOffAirAdvanceStatus())
        doOffAirAdvance();
}

// With the event list off, repeated advances alternate two clips.
void CLogicalSrcMachine::doOffAirAdvance() {
    // A single blank is how an empty preset is stored, and then there is nothing to advance to.
    const std::string preset = getPresetClipName();
    if (preset == " ")
        return;
    if (isEventListActive()) {
        // The preset event loads as any event does: at its mark-in.
        if (mPresetEventIndex != 0) {
            doLoadClip(mPresetEventIndex, false);
            return;
        }
        // A preset named in the event list loads that event.
        unsigned short position = 0;
        {
            // The lock covers the search only and is released before doLoadClip, which takes it
            // itself. The search works on a copy because it may rewrite the name it is given.
            CParamListLock lock(mEventList);
            std::string name = preset;
            if (!MachineLists::findEventName(mEventList, name, position))
                position = 0;
        }
        if (position != 0) {
            doLoadClip(position, false);
            return;
        }
        // The preset is in no event, so it is loaded by name and then used up. Without the reset,
        // every off-air would load the same clip again.
        loadClip(preset);
        mPresetClipName = std::string(" ");
        return;
    }
    // Read before loadClip, which overwrites the loaded name. With A loaded and B preset, B is
    // loaded and A becomes the preset, so the next off-air brings A back.
    const std::string current = getLoadedClipName();
    loadClip(preset);
    mPresetClipName = current.empty() ? std::string(" ") : current;
}

// ---- Record

void CLogicalSrcMachine::setRecordCapable(bool capable) {
    mRecordCapable = capable;
    mRecordCapableParam = capable;
    // What a panel may offer is narrower than what the device can do: a server channel of another
    // type than record keeps its capability in mRecordCapableParam but is not offered for
    // recording.
    const bool offered = capable && !(getDeviceType() == kDeviceTypeServer &&
                                      getChannelType() != kChannelTypeRecord);
    mPanelRecordCapable = offered;
    tellSuite(kStatusRecordCapable, offered);
}

void CLogicalSrcMachine::updateDeviceType(unsigned short type) {
    mDeviceType = type;
    // The offer depends on the device type, so it is worked out again with the capability
    // unchanged.
    setRecordCapable(isRecordCapable());
}

short CLogicalSrcMachine::setRecordEnable(CPISetData& set, unsigned short id) {
    const bool old = isRecordEnabled();
    const bool on = set.getVal(false);
    if (set.getSetCmdType() == kCpl2Absolute && mRecordCapableParam.hcGetVal()) {
        const short result = mRecordEnable.setAbs(set);
        // Already in the wanted state: the request is complete at once, with 11 for enable and 16
        // for disable, and the loaded clip is left alone.
        if (isRecordEnabled() == old) {
            setMachineCtrlResult(id, on ? 11 : 16);
        } else {
            // A real change drops the control mode and the record setup, and then ejects. The clip
            // that was loaded for play must not be recorded over, and one prepared for record must
            // not stay loaded.
            setMachineControlMode(static_cast<unsigned short>(0));
            mRecordIsSetup = false;
            // The eject's result completes the request.
            ejectClipAndUpdate(id);
            machineStateDebug("Machine %d: record enable changed to %s.",
                              static_cast<int>(mMachineID), isRecordEnabled() ? "On" : "Off");
        }
        tellSuite(kStatusRecordEnable, isRecordEnabled());
        return result;
    }
    // A device that cannot record must not stay armed from an earlier time, so the flags are
    // forced off before the request is answered.
    if (!mRecordCapableParam.hcGetVal()) {
        mRecordEnable = false;
        mRecordIsSetup = false;
    }
    // 14 is "Record enable aborted" and 19 "Record disable aborted". Sets of another kind than
    // absolute end here too.
    setMachineCtrlResult(id, on ? 14 : 19);
    return kCPLSetUnsupported;
}

void CLogicalSrcMachine::setRecordEnable(bool on, unsigned short id) {
    CPISetData set(kPIDRecordEnable, getDevice().getID(), kCpl2Absolute, true);
    set.setVal(on);
    // "Record disable received" is stored before the eject is queued. translateEjectToRecCode sees
    // this 17 and turns the eject's answer into a record disable result; it also starts the
    // time-out.
    if (!on && isRecordEnabled() && id != 0)
        setMachineCtrlResult(id, 17);
    if (isTheGangEnabled())
        setRecordEnableGanged(set, id);
    else
        setRecordEnable(set, id);
}

// ---- Results

const char* CLogicalSrcMachine::getResultCodeDescription(unsigned short code) {
    // Four groups of five: eject, delete, record enable, record disable, each in the order
    // complete, received, time-out, aborted, failed. Code 13 is thus the third text of the third
    // group, "Record enable time-out". The other methods compute with this layout, so an insertion
    // would shift them all.
    static const char* const kTexts[] = {
        "Eject clip complete",     "Eject clip received",     "Eject clip time-out",
        "Eject clip aborted",      "Eject clip failed",       "Delete clip complete",
        "Delete clip received",    "Delete clip time-out",    "Delete clip aborted",
        "Delete clip failed",      "Record enable complete",  "Record enable received",
        "Record enable time-out",  "Record enable aborted",   "Record enable failed",
        "Record disable complete", "Record disable received", "Record disable time-out",
        "Record disable aborted",  "Record disable failed",
    };
    return code >= 1 && code <= 20 ? kTexts[code - 1] : "Unknow result";
}

// The second code of each group. These are the results that still wait for an answer, and the only
// ones for which storeResultLocked starts the command timer.
bool CLogicalSrcMachine::isResultCodeReceived(unsigned short code) {
    return code == 2 || code == 7 || code == 12 || code == 17;
}

bool CLogicalSrcMachine::isResultCodeUnsuccessful(unsigned short code) {
    return (code >= 3 && code <= 5) || (code >= 8 && code <= 10);
}

unsigned short CLogicalSrcMachine::translateEjectToRecCode(unsigned short stored,
                                                           unsigned short code) {
    // Only eject codes are translated. With 12 stored, 1 to 5 move up by 10 into 11 to 15; with 17
    // stored they move by 15 into 16 to 20. An eject complete (1) thus ends a waiting record
    // disable as 16. Code 2 passes through unchanged.
    if (code == 2 || code < 1 || code > 5)
        return code;
    if (stored == 12)
        return static_cast<unsigned short>(code + 10);
    if (stored == 17)
        return static_cast<unsigned short>(code + 15);
    return code;
}

bool CLogicalSrcMachine::lock(long timeoutMs) {
    // A negative time waits without limit, and the comma expression then gives true. 0 only tries.
    // On false the caller holds nothing and must not unlock.
    const bool held = timeoutMs < 0 ? (mMutex.lock(), true)
                                    : mMutex.try_lock_for(std::chrono::milliseconds(timeoutMs));
    if (!held)
        reportLine(kReportWarning, "Source Machine (%u): Unable to lock mutex '%s'.\n",
                   static_cast<unsigned>(mMachineID), mMutexName.c_str());
    return held;
}

// Callers hold the machine's lock.
void CLogicalSrcMachine::storeResultLocked(unsigned short id, unsigned short code) {
    // Read before it is overwritten, since the translation depends on which request was waiting.
    const unsigned short stored = getMachineCtrlResultCode();
    const unsigned short translated = translateEjectToRecCode(stored, code);
    mCommandTimer.cancel();
    // A time-out that has already fired, or is waiting to retry, still carries the old number.
    // commandTimeOut compares the two and drops it, so it cannot overwrite the newer result.
    ++mTimerGeneration;
    // Request ID in the upper 16 bits, code in the lower: ID 5 with code 17 is 0x00050011. Both
    // sit in one value, so a reader that loads it once gets a pair that belongs together.
    mCommandResult = (static_cast<unsigned long>(id) << 16) | translated;
    if (isResultCodeReceived(code)) {
        mTimerRequestID = id;
        // Only a "received" result is timed. The generation number travels as the second callback
        // argument, in the shape of a pointer, and is never used as an address.
        mCommandTimer.start(kCommandTimeOutFields, false, &CLogicalSrcMachine::commandTimeOut, this,
                            reinterpret_cast<void*>(mTimerGeneration));
    }
}

void CLogicalSrcMachine::setMachineCtrlResult(unsigned short id, unsigned short code) {
    // 0 marks a command that nobody asked a result for. Storing it would overwrite the result
    // another requester still waits on.
    if (id == 0)
        return;
    {
        // Waits a limited time. When the lock stays busy, the result is dropped, and a line is
        // written only if debug flag bit 8 is set.
        const Hold hold(*this, kResultLockMs);
        if (!hold) {
            const CPhysicalSrcMachine* physical = mpPhysical.load();
            if (physical && (physical->getDebugFlags() & (1ul << 8)))
                reportLine(kReportWarning, "Source Machine (%u): Unable to set %s, ID = %u.\n",
                           static_cast<unsigned>(mMachineID),
                           getResultCodeDescription(getMachineCtrlResultCode()),
                           static_cast<unsigned>(id));
            return;
        }
        storeResultLocked(id, code);
    }
    // Outside the lock, so that writing the line does not hold up others. The code is read back
    // because it may have been translated while it was stored.
    reportResult(id, getMachineCtrlResultCode());
}

void CLogicalSrcMachine::reportResult(unsigned short id, unsigned short code) {
    // Without a physical machine the flags count as 0 and nothing is printed. Failures need bit 8,
    // other results both bit 9 and bit 10.
    const CPhysicalSrcMachine* physical = mpPhysical.load();
    const unsigned long flags = physical ? physical->getDebugFlags() : 0;
    if (isResultCodeUnsuccessful(code)) {
        if (flags & (1ul << 8))
            reportLine(kReportWarning, "Source Machine (%u): %s, ID = %u.\n",
                       static_cast<unsigned>(mMachineID), getResultCodeDescription(code),
                       static_cast<unsigned>(id));
    } else if ((flags & (1ul << 9)) && (flags & (1ul << 10))) {
        reportLine(kReportInformation, "Source Machine (%u): %s, ID = %u.\n",
                   static_cast<unsigned>(mMachineID), getResultCodeDescription(code),
                   static_cast<unsigned>(id));
    }
}

// Runs on the field-rate task, which must never wait: when the machine's
// lock is busy the time-out tries again on the next field.
void CLogicalSrcMachine::commandTimeOut(void* machine, void* generation) {
    auto* self = static_cast<CLogicalSrcMachine*>(machine);
    std::unique_lock<std::timed_mutex> guard(self->mMutex, std::try_to_lock);
    if (!guard.owns_lock()) {
        // A timer of its own does the retry. It passes the same generation on, so a result stored
        // before the next field still makes the time-out void.
        self->mRetryTimer.start(1, false, &CLogicalSrcMachine::commandTimeOut, machine, generation);
        return;
    }
    // A result stored meanwhile has cancelled this time-out.
    if (reinterpret_cast<std::uintptr_t>(generation) != self->mTimerGeneration)
        return;
    const unsigned short stored = self->getMachineCtrlResultCode();
    // Finds the time-out code of the group the stored code belongs to: 17 gives (16 / 5) * 5 + 3 =
    // 18, "Record disable time-out", and 2 gives 3. Anything outside 1 to 20 becomes 21, which has
    // no text of its own.
    unsigned short code = 21;
    if (stored >= 1 && stored <= 20)
        code = static_cast<unsigned short>(((stored - 1) / 5) * 5 + 3);
    // Taken while the lock is held, since the next stored result may set another request ID. The
    // lock is released before the line is reported.
    const unsigned short id = self->mTimerRequestID;
    self->storeResultLocked(id, code);
    guard.unlock();
    self->reportResult(id, code);
}

// ---- Device status

void CLogicalSrcMachine::updateTransportMode(unsigned short mode) {
    // A repeated mode stops here, so a device that reports its status over and over does not flood
    // the suite.
    if (mode == mTransportMode || !isOpen())
        return;
    // Remembered before the flag is cleared, because the record disable further down needs to know
    // whether a recording has just ended.
    const bool wasRecording = mRecording;
    // Cleared for every new mode and set again only by a change of the device to record, so any
    // other mode ends the recording state.
    mRecording = false;
    if (mode != getDeviceTransportMode()) {
        mDeviceTransportMode = mode;
        if (mode == kModeRecord) {
            mRecording = true;
        } else {
            if (mode == kModeEject) {
                noMedia();
                // The device has ejected: an eject waiting for its answer
                // (alone or for a record enable change) is complete.
                unsigned long result = getMachineCtrlResult();
                const unsigned short code = static_cast<unsigned short>(result & 0xFFFF);
                // Codes 2, 12 and 17 are the waiting ones that an eject answers. Storing 1 leaves
                // 1 for a plain eject, and is translated to 11 or 16 for a record enable change.
                if (code == 2 || code == 12 || code == 17)
                    setMachineCtrlResult(static_cast<unsigned short>(result >> 16), 1);
            }
            // Any changed device mode other than record disarms the machine, since an armed state
            // must not outlast the recording or the eject it belonged to.
            if (isRecordEnabled())
                setRecordEnable(false, wasRecording ? kNoRequestID : 0);
        }
        machineStateDebug("Machine %d: transport mode changed to %s.", static_cast<int>(mMachineID),
                          getTransportModeName(mode));
    }
    // The panels read the new mode back while they hear of it.
    mTransportMode = mode;
    tellSuite(kStatusXPort, mode);
}

void CLogicalSrcMachine::updateAvailStatus(unsigned short status) {
    // Kept so that a return from no response or off line can be told from a status that was good
    // before.
    const unsigned short old = getDeviceStatus();
    mDeviceStatus = status;
    if (status == kNoResponse) {
        noResponse();
        return;
    }
    if (status == kOffLine) {
        offLine();
        return;
    }
    // A server back from no response or off line has lost its gang.
    if ((old == kNoResponse || old == kOffLine) && isPrimaryGangDevice() && isGangEnabled() &&
        mServerGanged)
        setServerGang(mServerGangMask);
    // A machine whose configuration names no type is taken as a disk
    // recorder: it keeps a clip list.
    if (getDeviceTransportMode() != kModeEject && mStatusShown) {
        const unsigned short type = getMachineControlType();
        // No response dropped the mark-in status; the mark-in is still set.
        if (auto* cue = dynamic_cast<CCueData*>(mpCueData))
            cue->updateMarkInStatus();
        // Cleared before the rows are told. A machine in eject does not get this far, so its "no
        // media" stays on show. The statuses that follow restore what the shown state had covered.
        mStatusShown = false;
        tellSuite(kStatusShown, kShownNone);
        tellSuite(kStatusCue, getLoadCueStatus());
        tellSuite(kStatusOffAirAdvance, getOffAirAdvanceStatus());
        tellSuite(kStatusAutoStart, getAutoStartStatus());
        // Position pair (0, 2) is the fixed one for tapes, and the method ends here: the list
        // checks below would call a machine without a clip list bad.
        if (type == kMachineControlVTR || getProtocolType() == 2) {
            // A tape shows its position, not a list.
            updateDisplayedAndLoadedClipPosition(0, 2);
            return;
        }
        tellSuite(kStatusXPort, getDeviceTransportMode());
        bool empty = false;
        {
            // The lock is held only for the test and is released before badList updates the state
            // and tells the suite.
            CParamListLock lock(mClipNames);
            empty = mClipNames.nothingInList();
        }
        if (empty)
            badList();
        updateClipListDisplayedAndLoadedClipPosition();
    }
}

// Puts the machine into a state shown in place of a clip. mStatusShown and mShownState remember
// it, so updateDeviceParams can show it again and updateAvailStatus knows that there is something
// to take back.
void CLogicalSrcMachine::showNotUsable(unsigned long shown) {
    setLoadedClipName(" ");
    if (auto* cue = dynamic_cast<CCueData*>(mpCueData))
        cue->setCurrentLoadedClip(" ");
    mLoadCueStatus = static_cast<short>(kClipNotLoaded);
    mStatusShown = true;
    mShownState = shown;
    tellSuite(kStatusShown, shown);
}

void CLogicalSrcMachine::showNotUsableWithoutClip(unsigned long shown) {
    // Index 0 is "no clip". Cleared before the state is told, so that a panel reading back does
    // not find the old place in the list.
    mDisplayedClipIndex = 0;
    mLoadedClipIndex = 0;
    showNotUsable(shown);
}

void CLogicalSrcMachine::noResponse() {
    // Only the status in the cue data is dropped; mMarkIn keeps its value, and updateAvailStatus
    // brings the status back when the device answers again.
    if (auto* cue = dynamic_cast<CCueData*>(mpCueData))
        cue->setMarkInStatus(0);
    showNotUsableWithoutClip(kShownNoResponse);
}

void CLogicalSrcMachine::offLine() {
    showNotUsableWithoutClip(kShownOffLine);
}

void CLogicalSrcMachine::badList() {
    showNotUsableWithoutClip(kShownBadList);
}

void CLogicalSrcMachine::noMedia() {
    // The points belong to the clip that is gone. Unlike the other three shown states, this one
    // leaves the list indices where they are.
    mInPoint = 0;
    mOutPoint = 0;
    showNotUsable(kShownNoMedia);
}

// True for machines that are shown by position instead of clip name: tape machines, and disk
// recorders whose protocol type is 2.
bool CLogicalSrcMachine::isTapeLike() const {
    const unsigned short type = getMachineControlType();
    return type == kMachineControlVTR || (type == kMachineControlDDR && getProtocolType() == 2);
}

void CLogicalSrcMachine::getCurrentTimeCode(std::string& text) const {
    TCFrameRate rate = kTCFrameRate30;
    TCType kind = kTCNonDropFrame;
    if (getTimeCodeType() == kDropFrameType)
        kind = kTCDropFrame;
    else if (getTimeCodeType() == 25)
        rate = kTCFrameRate25;
    // mCurrTimeCode is in frames, while the time code is built from a field number counted from 1:
    // frame 100 becomes field 201. The rate is 30 unless the type is 25, and drop-frame counting
    // applies only at 30.
    const CTimeCode tc(static_cast<long>(mCurrTimeCode.hcGetVal() * 2 + 1), rate, kind, false);
    char buffer[CTimeCode::kTextSize];
    text = tc.GetTimeCode(buffer, false, nullptr);
}

unsigned short CLogicalSrcMachine::effectiveTimeCodeMode(unsigned short configured) {
    return CAMPProtocolClientIF::requestedTimecodeMode(configured, 4);
}

std::string CLogicalSrcMachine::timeCodeModeName(unsigned short mode) {
    switch (mode) {
        case 1:
            return "LTC";
        case 2:
            return "VITC";
        case 4:
            return "Tape Time";
        case 8:
            return "Time of Day";
        default:
            return std::to_string(mode);
    }
}

// The report is held against what the configuration reduces to: Time of
// Day configured reads as Tape Time, so a Time of Day device is told apart.
std::string CLogicalSrcMachine::timeCodeModeMessage(unsigned short machine, unsigned short mode,
                                                    unsigned short configuredMode) {
    // With Tape Time in effect for machine 3, a report of 4 reads "Src Machine 3 Timecode Mode
    // Changed To Tape Time", and a report of 1 reads "Src Machine 3 Timecode Mode LTC, But
    // Configured Mode Tape Time".
    const unsigned short configured = effectiveTimeCodeMode(configuredMode);
    std::string text = "Src Machine " + std::to_string(machine) + " Timecode Mode ";
    if (mode == configured)
        text += "Changed To " + timeCodeModeName(mode);
    else
        text += timeCodeModeName(mode) + ", But Configured Mode " + timeCodeModeName(configured);
    return text;
}

void CLogicalSrcMachine::updateTimeCodeMode(unsigned short mode) {
    // The device may repeat its mode with each report; only a change reaches the log and the
    // status line.
    if (mode == mTimeCodeMode)
        return;
    const std::string text = timeCodeModeMessage(
        mMachineID, mode, mpConfig ? static_cast<unsigned short>(mpConfig->getTimecodeMode()) : 0);
    if (const CPhysicalSrcMachine* physical = mpPhysical.load();
        physical && (physical->getDebugFlags() & (1ul << 9)))
        reportLine(kReportInformation, "Source Machine (%u): Time Code Mode Changed (%s)\n",
                   static_cast<unsigned>(mMachineID), timeCodeModeName(mode).c_str());
    if (CAgent* agent = CFeatureBase::getSysAgentPtr(kSystemSuite))
        agent->setStatusMessage(kBothSuites, text, kStatusLineSeconds,
                                static_cast<eMessagePriority>(0));
    mTimeCodeMode = mode;
}

void CLogicalSrcMachine::updateTimeCode(unsigned long fields) {
    // The report is in fields. Rows and time code texts use frames, while marks and cues need the
    // exact field, so both are kept.
    mCurrTimeCode = fields / 2;
    mCurrentFieldTimeCode = fields;
    mCurrentFields = fields;
    mTimeCodeReceived = true;
    // Cued: at the mark-in, or without one at the clip's in point.
    const unsigned long markIn = mMarkIn;
    // With a mark-in the field must match exactly: mark-in 300 is not cued at 301. Without one,
    // frames are compared, because the in point is kept in frames: 301 / 2 = 150 matches in point
    // 150. With no clip loaded the status is left alone.
    if (!isAllSpaces(getLoadedClipName())) {
        const bool cued = markIn != 0 ? fields == markIn : fields / 2 == getInPoint();
        mLoadCueStatus = static_cast<short>(cued ? 4 : 2);
    }
    tellSuite(kStatusTimeCode, fields / 2);
    tellSuite(kStatusCue, getLoadCueStatus());
    if (isTapeLike() && getDeviceStatus() == kDeviceOnLine) {
        // A tape-like machine has no clip name, so its running position is sent to the row as if
        // it were one.
        std::string position;
        getCurrentTimeCode(position);
        if (CLogicalMachineSuiteMgr* mgr = CLogicalMachineSuiteMgr::forSuite(getFeatureSuiteID()))
            mgr->updateClipName(mMachineID, position);
    }
}

void CLogicalSrcMachine::updateLoadedClipName(std::string name) {
    machineStateDebug("Machine %d: loaded clip name changed to '%s'.", static_cast<int>(mMachineID),
                      name.c_str());
    // A device reports a blank name when nothing is loaded. That is shown as "no media" and not
    // searched for in a list.
    if (isAllSpaces(name)) {
        noMedia();
        return;
    }
    if (isEventListActive())
        updateEventListLoadedClipName(name);
    else
        updateClipListLoadedClipName(name);
    // The cue data's LoadedClipName follows the clip as the lists name it,
    // so the panels see it.
    if (auto* cue = dynamic_cast<CCueData*>(mpCueData))
        cue->setCurrentLoadedClip(getLoadedClipName());
    // The row gets the name as the device sent it, while the cue data above got the name as the
    // list has it, which may include a folder.
    if (CLogicalMachineSuiteMgr* mgr = CLogicalMachineSuiteMgr::forSuite(getFeatureSuiteID()))
        mgr->updateClipName(mMachineID, name);
}

namespace {
// "News/clip1" gives "clip1"; a name without a slash comes back whole.
std::string afterLastSlashOf(const std::string& name) {
    const std::string::size_type slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// A device's name without a folder matches a list name in any folder.
bool namesTheSameClip(const std::string& name, const std::string& candidate) {
    // "clip1" matches "News/clip1", but "Sport/clip1" does not: once the device names a folder,
    // the whole name has to agree.
    const std::string compared =
        name.find('/') == std::string::npos ? afterLastSlashOf(candidate) : candidate;
    return compared == name;
}
}  // namespace

bool CLogicalSrcMachine::authentifyClipNameAndClipIndex(const std::string& name,
                                                        std::string candidate,
                                                        unsigned short& position) const {
    // False means that the device has another clip than the candidate, and `position` is left as
    // it came. On true, `position` has been checked against the list and may have been moved. The
    // caller holds the clip list's lock.
    if (!namesTheSameClip(name, candidate))
        return false;
    std::string entry;
    // The list may have changed since the position was stored. If another name stands there now,
    // the candidate is searched again and its new place handed back.
    if (MachineLists::getClipName(mClipNames, position, entry) && entry != candidate) {
        position = 0;
        MachineLists::findClipName(mClipNames, candidate, position);
    }
    return true;
}

bool CLogicalSrcMachine::keepsBareName(const std::string& name) {
    // With the machine ejected or no clip names known, there is nothing to find a place in. The
    // name is stored as the device gave it, the indices stay, and the caller stops.
    bool bare = getDeviceTransportMode() == kModeEject;
    if (!bare) {
        CParamListLock clips(mClipNames);
        bare = mClipNames.nothingInList();
    }
    if (bare)
        setLoadedClipName(name);
    return bare;
}

// A device's name confirms the clip loaded from the list or finds its
// place; the name is kept whole as the list has it.
void CLogicalSrcMachine::updateClipListLoadedClipName(std::string name) {
    if (keepsBareName(name))
        return;
    CParamListLock lock(mClipNames);
    unsigned short position = mLoadedClipIndex;
    // The quick way is to confirm the place already known. Only when nothing was loaded, or the
    // device names another clip, is the whole list searched.
    if (position == 0 || !authentifyClipNameAndClipIndex(name, getLoadedClipName(), position)) {
        position = 0;
        MachineLists::findClipName(mClipNames, name, position);
        // Set after the search, which may have completed the name with its folder.
        setLoadedClipName(name);
    }
    mLoadedClipIndex = position;
    // The display jumps to the loaded clip, so a clip that was only being browsed to is left.
    mDisplayedClipIndex = position;
    updateClipListDisplayedAndLoadedClipPosition();
}

bool CLogicalSrcMachine::authentifyClipNameAndEventIndex(const std::string& name,
                                                         std::string candidate,
                                                         unsigned short& position,
                                                         const std::string& loadedName) const {
    if (!namesTheSameClip(name, candidate))
        return false;
    std::string entry;
    unsigned long markIn = 0;
    // A differing entry is searched anew only if it also differs from the loaded name, so that an
    // event list with the same clip in several places keeps the event that is really loaded.
    if (MachineLists::getEvent(mEventList, position, entry, markIn) && entry != candidate &&
        entry != loadedName) {
        position = 0;
        MachineLists::findEventName(mEventList, candidate, position);
    }
    return true;
}

// As the clip list's, on the loaded event; a name the event list does not
// hold leaves the indices where they are.
void CLogicalSrcMachine::updateEventListLoadedClipName(std::string name) {
    if (keepsBareName(name))
        return;
    CParamListLock lock(mEventList);
    unsigned short position = mLoadedClipIndexInEventList.hcGetVal();
    const std::string loaded = getLoadedClipName();
    if (position != 0 && authentifyClipNameAndEventIndex(name, loaded, position, loaded)) {
        // Confirmed where it is, or moved to the loaded name's event.
    } else {
        unsigned short found = 0;
        std::string full = name;
        // Searches with a copy, so `name` stays as the device sent it. On a miss nothing has been
        // changed yet, and the loaded name stays too.
        if (!MachineLists::findEventName(mEventList, full, found))
            return;
        position = found;
        setLoadedClipName(full);
    }
    mLoadedClipIndexInEventList = position;
    mDisplayedEventIndex = position;
    updateEventListDisplayedAndLoadedClipPosition();
}

void CLogicalSrcMachine::requestClipListUpdate() {
    if (SrcMachineEnabled())
        insertEventsToQ(kMachineCtrlEventRefreshClipList);
    else
        insertDeviceDisableEventToQ();
}

void CLogicalSrcMachine::doLoadWithClipName(const std::string& name) {
    // With the event list on, the name must be one of its events, so that the event's own mark-in
    // is used; a name the list does not hold is ignored.
    if (!isEventListActive()) {
        loadClip(name);
        return;
    }
    unsigned short position = 0;
    {
        CParamListLock lock(mEventList);
        std::string found = name;
        if (!MachineLists::findEventName(mEventList, found, position))
            return;
    }
    // False for the second argument: if the event turns out to be the unload marker, the event
    // list must not be switched off by a load by name.
    doLoadClip(position, false);
}

void CLogicalSrcMachine::doLoadWithClipName(const std::string& name, bool useMarkIn, bool cueFlag) {
    // A cue recall has just set the cue data's mark-in: that is the one.
    const auto* cue = dynamic_cast<const CCueData*>(mpCueData);
    const unsigned long markIn = cue ? cue->getMarkInFieldsPoint() : mMarkIn;
    // A tape cannot load by name, so the request becomes a cue: to the mark-in for a recall,
    // otherwise to the start.
    if (isTapeLike() && getDeviceStatus() == kDeviceOnLine) {
        if (useMarkIn)
            cueToTimeCodeMarkIn(markIn);
        else
            cueToTimeCode(kClipStart, false);
        return;
    }
    // A blank name is no clip. A recall skips it; a panel's set of it
    // unloads the machine, and a clip prepared for record goes with it.
    if (isAllSpaces(name)) {
        // A recall with a blank name leaves the machine alone. A panel ejects, but not during a
        // recording.
        if (!useMarkIn && !mRecording) {
            mRecordIsSetup = false;
            ejectClipAndUpdate(0);
        }
        return;
    }
    // On an armed machine the name is the clip to record into, not one to play; during a recording
    // the request is ignored.
    if (isRecordEnabled()) {
        if (!mRecording) {
            setupForRecord(false, name);
            requestClipListUpdate();
        }
        return;
    }
    // A recall goes straight to load and cue at its own mark-in, passing by the event list.
    // `cueFlag` ends up as the drop-frame flag.
    if (useMarkIn)
        loadAndCueClip(name, markIn, cueFlag);
    else
        doLoadWithClipName(name);
}

void CLogicalSrcMachine::insertNameIntoClipList(const std::string& name) {
    CParamListLock lock(mClipNames);
    // Indices are positions, and an insert shifts them. The names behind them are read first and
    // looked up again afterwards: with the loaded clip at 3, a new name at 2 moves it to 4.
    std::string shown;
    std::string loaded;
    const bool hasShown = MachineLists::getClipName(mClipNames, mDisplayedClipIndex, shown);
    const bool hasLoaded = MachineLists::getClipName(mClipNames, mLoadedClipIndex, loaded);
    MachineLists::insertNameNatural(mClipNames, name);
    refindClipIndices(hasShown, shown, hasLoaded, loaded);
    mClipNames.listHasChanged();
}

void CLogicalSrcMachine::removeNamefromClipList(const std::string& name) {
    CParamListLock lock(mClipNames);
    std::string shown;
    std::string loaded;
    const bool hasShown = MachineLists::getClipName(mClipNames, mDisplayedClipIndex, shown);
    const bool hasLoaded = MachineLists::getClipName(mClipNames, mLoadedClipIndex, loaded);
    // If the removed name was the loaded or the displayed one, the lookup that follows does not
    // find it, and refindClipIndices settles the index.
    if (MachineLists::removeName(mClipNames, name))
        mClipNames.listHasChanged();
    refindClipIndices(hasShown, shown, hasLoaded, loaded);
}

// Callers hold the clip list's lock.
void CLogicalSrcMachine::refindClipIndices(bool hasShown, std::string shown, bool hasLoaded,
                                           std::string loaded) {
    unsigned short shownAt = 0;
    unsigned short loadedAt = 0;
    if (hasShown)
        MachineLists::findClipName(mClipNames, shown, shownAt);
    if (hasLoaded)
        MachineLists::findClipName(mClipNames, loaded, loadedAt);
    // A displayed clip that has gone falls back to the loaded one: display 5 deleted with 2 loaded
    // gives display 2. With neither found, both are 0.
    mDisplayedClipIndex = shownAt != 0 ? shownAt : loadedAt;
    mLoadedClipIndex = loadedAt;
    updateClipListDisplayedAndLoadedClipPosition();
}

bool CLogicalSrcMachine::getSelectedFromClipList(std::string& name) {
    CParamListLock lock(mClipNames);
    return MachineLists::getClipName(mClipNames, mDisplayedClipIndex, name);
}

std::string CLogicalSrcMachine::getNewClipFromClipList(const std::string& prefix) {
    CParamListLock lock(mClipNames);
    return MachineLists::newClipName(mClipNames, prefix);
}

void CLogicalSrcMachine::updateClipList(std::vector<std::string>& names) {
    {
        CParamListLock lock(mClipNames);
        MachineLists::replaceNames(mClipNames, names);
        mClipNames.listHasChanged();
    }
    // After the block, because updateLoadedClipIndex takes the lock itself, and the places in the
    // new list have to be worked out from the names.
    updateLoadedClipIndex();
}

void CLogicalSrcMachine::updateLoadedClipIndex() {
    std::string loaded = getLoadedClipName();
    // Only the part after the last slash is searched for, so "News/clip1" is looked up as "clip1".
    const std::string::size_type slash = loaded.rfind('/');
    if (slash != std::string::npos)
        loaded.erase(0, slash + 1);
    CParamListLock lock(mClipNames);
    // Cleared first, so that a loaded clip missing from the new list leaves no index pointing at
    // some other clip.
    mDisplayedClipIndex = 0;
    mLoadedClipIndex = 0;
    unsigned short position = 0;
    if (!loaded.empty() && MachineLists::findClipName(mClipNames, loaded, position)) {
        mDisplayedClipIndex = position;
        mLoadedClipIndex = position;
        updateClipListDisplayedAndLoadedClipPosition();
    }
}

// Tells where the display stands: 1 at the top, 2 in between, 3 at the end. In a list of five,
// index 1 gives 1, index 3 gives 2 and index 5 gives 3. The end is tested first, so a list of one
// entry, and an empty one, give 3.
unsigned short CLogicalSrcMachine::displayedPosition(unsigned short displayed, unsigned count) {
    if (displayed >= count)
        return 3;
    return displayed > 1 ? 2 : 1;
}

// Tells where the loaded clip lies as seen from the displayed one: 0 for none loaded, 1 further
// down the list, 2 the same clip, 3 further up.
unsigned short CLogicalSrcMachine::loadedPosition(unsigned short displayed, unsigned short loaded) {
    if (loaded == 0)
        return 0;
    if (displayed < loaded)
        return 1;
    return loaded < displayed ? 3 : 2;
}

void CLogicalSrcMachine::updateClipListDisplayedAndLoadedClipPosition() {
    updateDisplayedAndLoadedClipPosition(
        displayedPosition(mDisplayedClipIndex, mClipNames.getItemCount()),
        loadedPosition(mDisplayedClipIndex, mLoadedClipIndex));
}

void CLogicalSrcMachine::updateEventListDisplayedAndLoadedClipPosition() {
    updateDisplayedAndLoadedClipPosition(
        displayedPosition(mDisplayedEventIndex, mEventList.getItemCount()),
        loadedPosition(mDisplayedEventIndex, mLoadedClipIndexInEventList.hcGetVal()));
}

void CLogicalSrcMachine::updateDisplayedAndLoadedClipPosition(unsigned short displayed,
                                                              unsigned short loaded) {
    // Packs the pair into one number, the displayed part in the high byte: displayed 2 with loaded
    // 3 is 0x0203.
    tellSuite(kStatusClipPosition, static_cast<unsigned long>(displayed) << 8 | loaded);
}

namespace {
// One step through a list: false at its end.
bool stepListIndex(unsigned short& index, unsigned count, bool next) {
    // No wrap at either end. From index 0, which means nothing displayed, next gives 1 and
    // previous leaves it at 0.
    if (next ? index < count : index > 1) {
        index = static_cast<unsigned short>(next ? index + 1 : index - 1);
        return true;
    }
    return false;
}
}  // namespace

// Moves the display only; the device does nothing until doLoadOrCueClip is called. Tapes, machines
// that are not on line and disabled ones do not step.
void CLogicalSrcMachine::stepClip(bool next) {
    if (getMachineControlType() == kMachineControlVTR || getDeviceStatus() != kDeviceOnLine ||
        !SrcMachineEnabled())
        return;
    CLogicalMachineSuiteMgr* mgr = CLogicalMachineSuiteMgr::forSuite(getFeatureSuiteID());
    if (isEventListActive()) {
        CParamListLock lock(mEventList);
        unsigned short index = mDisplayedEventIndex;
        std::string clip;
        unsigned long markIn = 0;
        if (stepListIndex(index, mEventList.getItemCount(), next)) {
            mDisplayedEventIndex = index;
            if (mgr && MachineLists::getEvent(mEventList, index, clip, markIn))
                mgr->updateClipName(mMachineID, clip);
        }
        // Sent even when the step was refused at an end of the list, so the row still shows its
        // position.
        updateEventListDisplayedAndLoadedClipPosition();
        return;
    }
    CParamListLock lock(mClipNames);
    // Stepping needs a list: an empty one is shown as such instead of leaving the key without an
    // answer.
    if (mClipNames.nothingInList()) {
        badList();
        return;
    }
    unsigned short index = mDisplayedClipIndex;
    if (stepListIndex(index, mClipNames.getItemCount(), next)) {
        mDisplayedClipIndex = index;
        std::string name;
        if (mgr && MachineLists::getClipName(mClipNames, index, name))
            mgr->updateClipName(mMachineID, name);
    }
    updateClipListDisplayedAndLoadedClipPosition();
}

void CLogicalSrcMachine::getNextClip() {
    stepClip(true);
}

void CLogicalSrcMachine::getPrevClip() {
    stepClip(false);
}

void CLogicalSrcMachine::updateFolderList(int, std::list<std::string>& names) {
    CParamListLock lock(mFolderNames);
    MachineLists::replaceNames(mFolderNames, std::vector<std::string>(names.begin(), names.end()));
    mFolderNames.listHasChanged();
}

void CLogicalSrcMachine::updateDeviceParams() {
    // Sends a row everything it shows about this machine, as when it is assigned anew. As in
    // reportSpeeds, an object that the suite does not hold under this ID keeps quiet.
    CLogicalMachineSuiteMgr* mgr = CLogicalMachineSuiteMgr::forSuite(getFeatureSuiteID());
    if (mgr == nullptr || mgr->getLogicalSrcMachine(mMachineID) != this)
        return;
    // A state shown stays shown (no response, off line, bad list, no media).
    if (mStatusShown) {
        // The shown state takes the place of clip and position, so nothing else is sent that would
        // write over it.
        tellSuite(kStatusShown, mShownState.load());
        return;
    }
    // A machine whose configuration names no type is taken as a disk
    // recorder, as on an availability report.
    const unsigned short type = getMachineControlType();
    if (type == kMachineControlVTR) {
        updateDisplayedAndLoadedClipPosition(0, 2);
        tellSuite(kStatusCue, getLoadCueStatus());
    } else if (type == kMachineControlDDR || type == kMachineControlImageStoreOutput ||
               type == kMachineControlNone) {
        const std::string loaded = getLoadedClipName();
        if (!isAllSpaces(loaded))
            mgr->updateClipName(mMachineID, loaded);
        // Only a disk recorder by configuration is shown by its event list here; the other types
        // go by the clip list.
        if (type == kMachineControlDDR && isEventListActive())
            updateEventListDisplayedAndLoadedClipPosition();
        else
            updateClipListDisplayedAndLoadedClipPosition();
        tellSuite(kStatusCue, getLoadCueStatus());
        tellSuite(kStatusRecordCapable, isPanelRecordCapable());
    }
    // The rows read the transport and the record enable back as well.
    tellSuite(kStatusXPort, mTransportMode);
    tellSuite(kStatusRecordEnable, isRecordEnabled());
}

void CLogicalSrcMachine::doLoadOrCueClip() {
    // One key with two meanings: if the displayed clip is not the loaded one it is loaded,
    // otherwise the loaded clip is cued. During a recording the key does nothing, and on an armed
    // machine it only disarms.
    if (mRecording)
        return;
    if (isRecordEnabled()) {
        setRecordEnable(false, 0);
        return;
    }
    if (isEventListActive()) {
        if (mLoadedClipIndexInEventList.hcGetVal() == mDisplayedEventIndex)
            doCueClip();
        else
            doLoadClip(mDisplayedEventIndex, true);
        return;
    }
    if (mDisplayedClipIndex != 0 && mLoadedClipIndex != mDisplayedClipIndex) {
        std::string name;
        {
            // Only the name is fetched under the lock; the load runs after it is released.
            CParamListLock lock(mClipNames);
            MachineLists::getClipName(mClipNames, mDisplayedClipIndex, name);
        }
        loadClip(name);
        // loadClip sets the name but no index. Setting it here makes a second press cue the clip
        // instead of loading it again, without waiting for the device to report.
        mLoadedClipIndex = mDisplayedClipIndex;
        updateClipListDisplayedAndLoadedClipPosition();
        return;
    }
    const std::string preset = getPresetClipName();
    // With nothing loaded a preset takes the key; in all other cases it cues to the mark-in.
    if (isAllSpaces(getLoadedClipName()) && !isAllSpaces(preset))
        loadClip(preset);
    else
        cueToTimeCode(mMarkIn, false);
}

// An event's mark-in is in frames; the machine cues in fields.
void CLogicalSrcMachine::doLoadClip(unsigned short position, bool allowUnload) {
    // Switching the event list off is only noted inside the lock and carried out after it is
    // released, because it initializes the very list that is locked.
    bool unload = false;
    {
        CParamListLock lock(mEventList);
        std::string clip;
        unsigned long markIn = 0;
        if (!MachineLists::getEvent(mEventList, position, clip, markIn))
            return;
        // The marker is an entry that names no clip. It acts only when the key asked for this
        // position; off-air advance and loads by name pass false and leave everything as it is.
        if (clip == MachineLists::kUnloadMarker) {
            unload = allowUnload;
        } else {
            // A mark-in at frame 150 is sent as field 300. With 0 the clip is loaded without a
            // cue, and loadClip then also clears the mark-out and the loop.
            if (markIn != 0)
                loadAndCueClip(clip, markIn * 2, isTimeCodeTypeDropFrame());
            else
                loadClip(clip);
            // Loaded and displayed event move together, and the preset is chosen from the new
            // position, so an off-air advance goes on from here.
            mLoadedClipIndexInEventList = position;
            mDisplayedEventIndex = position;
            updateEventListDisplayedAndLoadedClipPosition();
            setPresetClipName(position);
        }
    }
    if (!unload)
        return;
    mEventListActive = false;
    initializeEventList();
    tellSuite(kStatusEventListActive, false);
    if (CLogicalMachineSuiteMgr* mgr = CLogicalMachineSuiteMgr::forSuite(getFeatureSuiteID()))
        mgr->updateClipName(mMachineID, getLoadedClipName());
    updateEventListDisplayedAndLoadedClipPosition();
}

void CLogicalSrcMachine::doCueClip() {
    // Without a valid mark-in the start of the clip is the target, not position 0, because a
    // clip's own time code need not begin there.
    if (getMarkInStatus() == 0) {
        cueToTimeCode(kClipStart, false);
        return;
    }
    // Under a gang each machine queues its own mark-out.
    if (!cueToTimeCodeMarkIn(mMarkIn, false) && SrcMachineEnabled() && mMarkOut != 0)
        insertEventsToQ(kMachineCtrlEventMarkOutTimeCode, mMarkOut);
}

void CLogicalSrcMachine::updateFolderName(std::string name) {
    if (auto* cue = dynamic_cast<CCueData*>(mpCueData))
        cue->setCurrentFolder(name);
}

void CLogicalSrcMachine::updateInPointAndOutPoint(unsigned long in, unsigned long out) {
    // Comes in fields and is kept in frames. deltaToTimecode multiplies by 2 again before it
    // compares, so an odd field is lost.
    mInPoint = in / 2;
    mOutPoint = out / 2;
}

// The loop state lives in the cue data, not in this class; without cue data the machine counts as
// not looping.
bool CLogicalSrcMachine::getLoopStatus() const {
    const auto* cue = dynamic_cast<const CCueData*>(mpCueData);
    return cue != nullptr && cue->getLoopStatus();
}

// Every status the device sends carries its loop; the panels hear of a
// change only.
void CLogicalSrcMachine::updateLoopStatus(bool on) {
    auto* cue = dynamic_cast<CCueData*>(mpCueData);
    if (cue == nullptr || cue->getLoopStatus() == on)
        return;
    cue->setLoopStatus(on);
    cue->updateLoopStatus();
}

void CLogicalSrcMachine::updateBounceStatus(bool on) {
    if (auto* cue = dynamic_cast<CCueData*>(mpCueData))
        cue->setBounceStatus(on);
}

// ---- Gangs

CLogicalSrcMachine* CLogicalSrcMachine::primaryOf() const {
    // The stored value has three meanings: 0 for no gang, kGangPrimary when this machine is itself
    // the primary, and otherwise the primary's ID. Null therefore covers both "no gang" and
    // "primary not in the suite".
    const unsigned short primary = getPrimaryGangDevice();
    if (primary == kGangPrimary)
        return const_cast<CLogicalSrcMachine*>(this);
    return primary == 0 ? nullptr : machineOfSuite(primary);
}

void CLogicalSrcMachine::setGang(bool inGang) {
    mInGang = inGang;
    // 2 is selected and in the gang. Leaving turns any status but 0 into 1; a machine at 0 stays
    // at 0.
    if (inGang)
        mGangSelectStatus = static_cast<unsigned short>(2);
    else if (getGangSelectStatus() != 0)
        mGangSelectStatus = static_cast<unsigned short>(1);
}

// Selected (2) joins the suite gang, any other status leaves it; 0 for a
// machine the suite does not hold.
unsigned short CLogicalSrcMachine::updateAuxGangStatus() {
    CLogicalMachineSuiteMgr* mgr = CLogicalMachineSuiteMgr::forSuite(getFeatureSuiteID());
    const unsigned short status =
        mgr ? mgr->updateGangStatus(mMachineID, getGangSelectStatus()) : 0;
    mGangSelectStatus = status;
    return status;
}

bool CLogicalSrcMachine::isTheGangEnabled() const {
    const CLogicalSrcMachine* primary = primaryOf();
    if (primary == nullptr)
        return false;
    if (primary == this)
        return isGangEnabled();
    // For a member, the gang counts as enabled only while the primary's own machine is enabled
    // too, since fan-outs run through the primary.
    return primary->SrcMachineEnabled() && primary->isGangEnabled();
}

// Joining: the primary must be open. A machine already in a gang, or a
// primary-to-be that is a member elsewhere, dissolves that gang first. A
// primary leaves only when its last member does.
bool CLogicalSrcMachine::setPrimaryGangDevice(unsigned short primary) {
    const unsigned short old = getPrimaryGangDevice();
    if (primary == old)
        return true;
    if (primary == 0) {
        // A primary that asks for 0 is left as it is, and the answer is still true; its gang ends
        // through dissolveGang or when the last member leaves.
        if (old != kGangPrimary)
            leaveGang(old);
        return true;
    }
    // A machine cannot join itself, and IDs above the configured number have no bit in the gang
    // map.
    if (primary == mMachineID || primary > CSrcMachineConfig::kNumMachines)
        return false;
    CLogicalSrcMachine* target = machineOfSuite(primary);
    if (target == nullptr || !target->isOpen())
        return false;
    // Both old ties are cut before the new one is made, so no machine is counted in two gangs. A
    // target that is already a primary keeps its gang and just gains a member.
    checkGangConflict();
    if (!target->isPrimaryGangDevice())
        target->checkGangConflict();
    mPrimaryGangDevice = primary;
    // The count, the map and the channel mask are kept by the primary; the member itself stores
    // only the primary's ID.
    target->addToGang(mMachineID);
    return true;
}

void CLogicalSrcMachine::leaveGang(unsigned short primary) {
    // If a server gang is still held, it is withdrawn for this machine alone by a map with one
    // bit: machine 3 is bit 2, 0x4.
    if (mServerGangID != 0)
        setServerGang(0, std::uint64_t(1) << (mMachineID - 1));
    if (CLogicalSrcMachine* was = machineOfSuite(primary))
        was->removeFromGang(mMachineID);
    mPrimaryGangDevice = static_cast<unsigned short>(0);
    // Comes after the gang tie is cleared. With the tie in place, setRecordEnable could take the
    // gang route and switch record enable off for the whole gang.
    setRecordEnable(false, 0);
}

bool CLogicalSrcMachine::isGangConflict(std::uint64_t map) const {
    CLogicalMachineSuiteMgr* mgr = CLogicalMachineSuiteMgr::forSuite(getFeatureSuiteID());
    return mgr != nullptr && mgr->isGangConflict(map);
}

// A machine in a gang takes every other machine of it out, so the gang
// dissolves; one the suite does not hold (and so was not reached) leaves
// by itself.
void CLogicalSrcMachine::checkGangConflict() {
    if (isGangConflict(std::uint64_t(1) << (mMachineID - 1)))
        if (CLogicalMachineSuiteMgr* mgr = CLogicalMachineSuiteMgr::forSuite(getFeatureSuiteID()))
            mgr->clearDevicesFromExtGang(mMachineID);
    if (isGangDevice())
        dissolveGang();
}

namespace {
// The server gang mask bit of a channel (1..16); 0 for none.
unsigned short channelBit(unsigned short channel) {
    // Channel 1 gives 0x0001 and channel 16 gives 0x8000. Channel 0 or 17 gives 0, which adds
    // nothing to a mask.
    return channel >= 1 && channel <= 16 ? static_cast<unsigned short>(1u << (channel - 1)) : 0;
}
}  // namespace

// 0 means no server, also for a closed machine. addToGang tests for it, so that two machines
// without a server are not taken for channels of the same one.
unsigned short CLogicalSrcMachine::getServerID() const {
    const CPhysicalSrcMachine* physical = mpPhysical.load();
    return isOpen() && physical ? physical->getServerID() : 0;
}

bool CLogicalSrcMachine::ruleS() const {
    // Whether the switcher itself has to send the command to each machine. The last condition
    // keeps commands single while a batch is being gathered, where each machine is already
    // addressed on its own.
    const CLogicalSrcMachine* primary = primaryOf();
    return isTheGangEnabled() && !(primary && primary->mServerGanged) && !isGatheringGangStep();
}

bool CLogicalSrcMachine::isGatheringGangStep() {
    return tGangBatch != nullptr;
}

void CLogicalSrcMachine::queueAsOneGangStep(SuiteIDType suite, const std::function<void()>& work) {
    // Inside a running batch the work simply adds to it, and the outer caller does the one push,
    // so steps can be nested.
    if (tGangBatch != nullptr) {
        work();
        return;
    }
    GangBatch batch;
    tGangBatch = &batch;
    work();
    // Reset before the push, so that the pointer does not outlive the batch and later commands go
    // to the queue directly.
    tGangBatch = nullptr;
    pushGangBatch(batch, suite, 0, 0);
}

// The gang is server-ganged when the joining channel and the primary's are
// channels of one server that gangs its own channels.
void CLogicalSrcMachine::addToGang(unsigned short member) {
    // Runs on the primary. The former state is kept to notice below that the new member has ended
    // server ganging.
    const bool wasServerGanged = mServerGanged;
    CLogicalSrcMachine* joining = machineOfSuite(member);
    const unsigned short channel = joining ? joining->mChannelNumber : 0;
    // The count holds members without the primary. The first one turns this machine into a primary
    // and enters its own channel and map bits: channels 1 and 3 make mask 0x0005, machines 2 and 5
    // make map 0x12.
    if (++mGangDeviceCount == 1) {
        mServerGangMask |= channelBit(mChannelNumber);
        mPrimaryGangDevice = kGangPrimary;
        mGangMap |= std::uint64_t(1) << (mMachineID - 1);
    }
    mServerGangMask |= channelBit(channel);
    mGangMap |= std::uint64_t(1) << (member - 1);
    const unsigned short server = joining ? joining->getServerID() : 0;
    setGangServerGanging(server != 0 && server == getServerID() && channel != 0 &&
                         mChannelNumber != 0);
    // The gang is already running, so the server has to learn of the change now: the wider mask if
    // the gang still qualifies, or 0 to release the server gang if it no longer does.
    if (isGangEnabled()) {
        if (mServerGanged)
            setServerGang(mServerGangMask);
        else if (wasServerGanged)
            setServerGang(0);
    }
}

void CLogicalSrcMachine::removeFromGang(unsigned short member) {
    const CLogicalSrcMachine* leaving = machineOfSuite(member);
    mGangMap &= ~(std::uint64_t(1) << (member - 1));
    if (mGangDeviceCount > 0)
        --mGangDeviceCount;
    // For a machine the suite does not hold, the channel counts as 0, its bit is 0, and the mask
    // stays as it is.
    mServerGangMask &=
        static_cast<unsigned short>(~channelBit(leaving ? leaving->mChannelNumber : 0));
    // Members remain: a server gang that is enabled is sent again with the smaller mask.
    if (mGangDeviceCount > 0) {
        if (mServerGanged)
            updateGangEnable(isGangEnabled());
        return;
    }
    if (mServerGanged) {
        mServerGangMask &= static_cast<unsigned short>(~channelBit(mChannelNumber));
        // Must come before mPrimaryGangDevice is cleared: updateGangEnable releases the server
        // gang only while this machine still is the primary.
        updateGangEnable(false);
    }
    mPrimaryGangDevice = static_cast<unsigned short>(0);
    mGangMap = 0;
    mGangEnable = false;
    setGangServerGanging(false);
    mServerGangMask = 0;
}

// Once a member joined that did not qualify, the gang stays switcher-ganged.
void CLogicalSrcMachine::setGangServerGanging(bool serverGanging) {
    if (mGangDeviceCount > 1 && !mServerGanged)
        return;
    // Ends a server gang that is in force: the ID is given back, and all machines in the map are
    // sent a server gang of 0.
    if (!serverGanging && mServerGanged && mServerGangID != 0) {
        releaseServerGangID();
        setServerGang(0, mGangMap);
    }
    mServerGanged = serverGanging;
}

void CLogicalSrcMachine::releaseServerGangID() {
    if (mpPhysical)
        mpPhysical.load()->releaseServerGangId(mServerGangID);
    // Zeroed even without a physical machine, so the same ID is not given back a second time.
    mServerGangID = 0;
}

void CLogicalSrcMachine::setServerGang(unsigned short id) {
    if (!SrcMachineEnabled()) {
        insertDeviceDisableEventToQ();
        return;
    }
    insertServerGangEventToQ(id);
    // Kept as well when the machine is closed and insertServerGangEventToQ returned without
    // storing it.
    mServerGangID = id;
}

void CLogicalSrcMachine::setServerGang(unsigned short id, std::uint64_t map) {
    if (!SrcMachineEnabled()) {
        insertDeviceDisableEventToQ();
        return;
    }
    if (CLogicalMachineSuiteMgr* mgr = CLogicalMachineSuiteMgr::forSuite(getFeatureSuiteID()))
        mgr->insertServerGangEventToQ(id, map);
}

void CLogicalSrcMachine::insertServerGangEventToQ(unsigned short id) {
    if (!isOpen())
        return;
    mServerGangID = id;
    CMachineCtrlQDescriptor descriptor;
    descriptor.mEventID = kMachineCtrlEventServerGang;
    descriptor.mMachineID = mMachineID;
    descriptor.mServerGangID = id;
    insertEventstoMachineCtrlQ(descriptor);
}

void CLogicalSrcMachine::dissolveGang() {
    // A member leaves its gang; what follows is for a primary only.
    if (!isPrimaryGangDevice()) {
        if (isGangDevice())
            setPrimaryGangDevice(0);
        return;
    }
    if (CLogicalMachineSuiteMgr* mgr = CLogicalMachineSuiteMgr::forSuite(getFeatureSuiteID()))
        mgr->forEachGangMember(mMachineID,
                               [](CLogicalSrcMachine& member) { member.setPrimaryGangDevice(0); });
    // Each member that left has gone through removeFromGang, and the last one already cleared this
    // state. The steps from here on matter when a member was not reached and the count has not
    // come down to 0.
    if (mServerGanged && mServerGangID != 0) {
        releaseServerGangID();
        setServerGang(0);
    }
    mServerGanged = false;
    mServerGangMask = 0;
    mGangDeviceCount = 0;
    mGangMap = 0;
    mPrimaryGangDevice = static_cast<unsigned short>(0);
    mGangEnable = false;
}

// Only a primary keeps its gang enabled. A server-ganged gang holds its
// channel mask as the server's gang ID while it is enabled.
void CLogicalSrcMachine::updateGangEnable(bool enable) {
    // A machine that is no primary cannot keep the flag on, whatever was asked for.
    mGangEnable = enable && isPrimaryGangDevice();
    if (!isPrimaryGangDevice())
        return;
    if (enable && mServerGanged) {
        // The channel mask itself serves as the server's gang ID, such as 0x0005 for channels 1
        // and 3.
        const unsigned short id = mServerGangMask;
        setServerGang(id);
        // Without a usable channel or a server there can be no server gang; the gang falls back to
        // commands fanned out by the switcher.
        if (id == 0 || getServerID() == 0)
            setGangServerGanging(false);
    } else if (mServerGangID != 0) {
        releaseServerGangID();
        setServerGang(0);
    }
}

// Without a gang there is nothing to wait for, so the answer is true. Members that are missing or
// have no physical machine are passed over, as they would never report a stop. No mode and eject
// count as stopped.
bool CLogicalSrcMachine::isGangStopped() const {
    const CLogicalSrcMachine* primary = primaryOf();
    if (primary == nullptr)
        return true;
    for (unsigned short n = 1; n <= CSrcMachineConfig::kNumMachines; ++n) {
        if (!(primary->mGangMap & (std::uint64_t(1) << (n - 1))))
            continue;
        const CLogicalSrcMachine* machine = machineOfSuite(n);
        if (machine == nullptr || !machine->isPhysicalMachineAcquired())
            continue;
        const unsigned short mode = machine->mTransportMode;
        if (mode != kModeNone && mode != kModeStop && mode != kModeEject)
            return false;
    }
    return true;
}

// Clears the report flag of each machine in the gang, so that isGangTCUpdated turns true only once
// each of them has reported a position again.
void CLogicalSrcMachine::clearGangedTCStatusFlags() {
    const CLogicalSrcMachine* primary = primaryOf();
    if (primary == nullptr)
        return;
    for (unsigned short n = 1; n <= CSrcMachineConfig::kNumMachines; ++n)
        if (primary->mGangMap & (std::uint64_t(1) << (n - 1)))
            if (CLogicalSrcMachine* machine = machineOfSuite(n))
                if (machine->isPhysicalMachineAcquired())
                    machine->clearTCStatusFlag();
}

bool CLogicalSrcMachine::isGangTCUpdated() const {
    const CLogicalSrcMachine* primary = primaryOf();
    if (primary == nullptr)
        return true;
    // Must pass over the same machines that clearGangedTCStatusFlags does; otherwise one that
    // cannot report would keep the answer at false.
    for (unsigned short n = 1; n <= CSrcMachineConfig::kNumMachines; ++n)
        if (primary->mGangMap & (std::uint64_t(1) << (n - 1)))
            if (const CLogicalSrcMachine* machine = machineOfSuite(n))
                if (machine->isPhysicalMachineAcquired() && !machine->isTCStatusUpdated())
                    return false;
    return true;
}

// The barrier counts the descriptors the fan-out really queued, so a
// member that queues none or two never leaves the suite's queue waiting.
void CLogicalSrcMachine::triggerGangCommand(eMachineCtrlEventID event, unsigned long tc,
                                            float speed, bool flag) {
    // A member does not fan out itself: it hands the command to the primary, which alone has the
    // map of the gang. Without a reachable primary the command is dropped.
    if (!isPrimaryGangDevice()) {
        CMachineCtrlQDescriptor descriptor = motionDescriptor(event, mMachineID, tc, speed, flag);
        if (CLogicalSrcMachine* primary = primaryOf())
            primary->retriggerQueueEvent(descriptor);
        return;
    }
    if (tGangBatch != nullptr)
        return;  // no fan-out inside a fan-out
    GangBatch batch;
    tGangBatch = &batch;
    CMachineCtrlQDescriptor descriptor = motionDescriptor(event, mMachineID, tc, speed, flag);
    // The primary comes first, then each member with the same descriptor. Every one of them turns
    // it into its own command, and those end up in the batch instead of the queue.
    enjoyMcCtrlGangEvents(event, descriptor);
    if (CLogicalMachineSuiteMgr* mgr = CLogicalMachineSuiteMgr::forSuite(getFeatureSuiteID()))
        mgr->forEachGangMember(mMachineID, [&](CLogicalSrcMachine& member) {
            member.enjoyMcCtrlGangEvents(event, descriptor);
        });
    // Has to be null before the batch goes out of scope, and the push then takes over as one step.
    tGangBatch = nullptr;
    pushGangBatch(batch, getFeatureSuiteID(), mMachineID, static_cast<int>(event));
}

// A server-ganged gang moves its other channels on the server, except for
// the commands the switcher always fans out.
void CLogicalSrcMachine::retriggerQueueEvent(const CMachineCtrlQDescriptor& descriptor) {
    // Reached from a member's command. In the other branch only this machine gets the command, and
    // the server carries its other channels along.
    if (isPrimaryGangDevice() &&
        (!mServerGanged || isEventSwitcherGangCommand(descriptor.mEventID)))
        triggerGangCommand(descriptor.mEventID, descriptor.mTimeCode, descriptor.mSpeed,
                           descriptor.mFlag);
    else
        enjoyMcCtrlGangEvents(descriptor.mEventID, descriptor);
}

void CLogicalSrcMachine::enjoyMcCtrlGangEvents(eMachineCtrlEventID event,
                                               const CMachineCtrlQDescriptor& d) {
    switch (event) {
        case kMachineCtrlEventPlay:
        case kMachineCtrlEventStop:
        case kMachineCtrlEventFastForward:
        case kMachineCtrlEventRewind:
        case kMachineCtrlEventJogForward:
        case kMachineCtrlEventJogReverse:
        case kMachineCtrlEventShowEE:
            // These events need nothing but their number; speed, flag and position of the gang
            // command are not passed on.
            insertEventsToQ(event);
            return;
        case kMachineCtrlEventVariablePlay:
        case kMachineCtrlEventShuttle:
            insertEventsToQ(event, 0, d.mSpeed);
            return;
        case kMachineCtrlEventMarkIn:
            doMarkInPoint();
            return;
        case kMachineCtrlEventMarkOut:
            doMarkOutPoint();
            return;
        case kMachineCtrlEventCue:
            // In a gang cue the time code field holds an offset, not a position. Each machine adds
            // it to where it stands itself, so machines at different places move by the same
            // distance.
            insertEventsToQ(event, deltaToTimecode(d.mTimeCode));
            return;
        case kMachineCtrlEventCueMarkIn:
            queGangedCue();
            return;
        case kMachineCtrlEventLoop:
        case kMachineCtrlEventBounce:
        case kMachineCtrlEventAudioMute:
            // The flag is the new on or off state, passed on unchanged so that the whole gang ends
            // up alike.
            insertEventsToQ(event, 0, 0.0f, d.mFlag);
            return;
        case kMachineCtrlEventRecord:
        case kMachineCtrlEventTimedRecord:
            // The primary records itself; members print why they do not.
            if (isPrimaryGangDevice()) {
                insertEventsToQ(event, d.mTimeCode);
                return;
            }
            [[fallthrough]];
        default:
            reportLine(kReportInformation,
                       "Machine Control gang event %d not processed for device %u\n",
                       static_cast<int>(event), static_cast<unsigned>(mMachineID));
    }
}

// An AMP device is cued within its clip: at or before the in point is the
// start, at or after the out point the end (an out point not yet reported
// bounds nothing).
unsigned long CLogicalSrcMachine::deltaToTimecode(unsigned long offset) const {
    // Start and end are fixed marker values and not distances; adding them to a position would
    // give a meaningless place.
    if (offset == kClipStart || offset == kClipEnd)
        return offset;
    // The offset is signed: a cue back past position 0 is before the clip,
    // not near the 32-bit end.
    const long long target = static_cast<long long>(mCurrentFields) +
                             static_cast<std::int32_t>(static_cast<std::uint32_t>(offset));
    // Example: at field 1000 an offset of 0xFFFFFF9C is read as -100, so the target is 900. For an
    // AMP device with in point 500, that is field 1000, 900 lies before the clip and kClipStart is
    // sent; other protocols get 900.
    const unsigned long sent = static_cast<std::uint32_t>(target);
    const short protocol = mpConfig ? mpConfig->getProtocol() : 0;
    if (protocol != machine_protocol::kAmpSerial && protocol != machine_protocol::kAmpEthernet)
        return sent;
    if (target <= static_cast<long long>(getInPoint()) * 2)
        return kClipStart;
    if (getOutPoint() != 0 && target >= static_cast<long long>(getOutPoint()) * 2)
        return kClipEnd;
    return sent;
}

// Each machine of the gang cues to its own mark-in (and its mark-out).
void CLogicalSrcMachine::queGangedCue() {
    // The cue to the mark-in is queued first and the mark-out behind it. A mark-out of 0 is none
    // and is left out, which the barrier allows, since it counts what was queued.
    const unsigned long markIn = mMarkIn;
    const unsigned long markOut = mMarkOut;
    insertEventsToQ(kMachineCtrlEventCueMarkIn, markIn);
    if (markOut != 0)
        insertEventsToQ(kMachineCtrlEventMarkOutTimeCode, markOut);
}

// Never blocks its caller: a gang that still moves is stopped, and the cue
// goes on from the field task once it has stopped or after 180 fields.
void CLogicalSrcMachine::gangCue(unsigned long tc) {
    // Clip start and end need no stop first, because they do not depend on where the machines
    // stand. Any other target becomes a distance, and that can only be measured on a gang at rest.
    if (tc == kClipStart || tc == kClipEnd || isGangStopped()) {
        if (tc != kClipStart && tc != kClipEnd) {
            // This machine is already there, so the distance is 0 and the gang is left where it
            // is.
            if (tc == mCurrentFields)
                return;
            // From 1000 to 1300 is an offset of 300, so a member standing at 5000 goes to 5300. A
            // way back wraps in 32 bits, and deltaToTimecode reads it as negative.
            tc = static_cast<std::uint32_t>(tc - mCurrentFields);
        }
        triggerGangCommand(kMachineCtrlEventCue, tc, 0.0f, false);
        return;
    }
    {
        // gangStopTick reads these on the field task, so they change together under the mutex. A
        // second cue during the wait replaces the target and starts the 180 fields again.
        std::lock_guard<std::mutex> guard(mGangCueMutex);
        mGangCueTarget = tc;
        mGangStopFields = 0;
        mGangStoppedSeen = false;
        mGangCuePending = true;
    }
    // Called after the mutex is released, with the pending flag already set; the timer that looks
    // at it is started last.
    stopClip(0);
    mGangStopTimer.start(1, true, &CLogicalSrcMachine::gangStopTick, this, nullptr);
}

void CLogicalSrcMachine::gangStopTick(void* machine, void*) {
    auto* self = static_cast<CLogicalSrcMachine*>(machine);
    // The field task must not wait: if the mutex is busy, this field is skipped and the repeating
    // timer calls again.
    std::unique_lock<std::mutex> guard(self->mGangCueMutex, std::try_to_lock);
    if (!guard.owns_lock() || !self->mGangCuePending)
        return;
    // Stopped, and then every machine has reported where it stopped: the
    // offset is taken from there. 180 fields cover both waits.
    const bool timedOut = ++self->mGangStopFields >= kGangStopFields;
    // First wait, for standstill. Once it is seen, the report flags are cleared and the tick ends,
    // so the second wait only counts positions reported after the stop. A time-out passes over
    // both waits.
    if (!timedOut && !self->mGangStoppedSeen) {
        if (!self->isGangStopped())
            return;
        self->mGangStoppedSeen = true;
        self->clearGangedTCStatusFlags();
        return;
    }
    if (!timedOut && !self->isGangTCUpdated())
        return;
    // The fan-out takes the suite's device lock: while another thread holds
    // it, the cue goes on at a later field.
    std::unique_lock<std::recursive_mutex> devices;
    if (CLogicalMachineSuiteMgr* mgr =
            CLogicalMachineSuiteMgr::forSuite(self->getFeatureSuiteID())) {
        // The lock stays in `devices` until this method returns, so it also covers runGangCue. If
        // it is not free, pending stays set and the field count is kept, so a cue that has timed
        // out tries again on the next field.
        devices = mgr->tryLockDevices();
        if (!devices.owns_lock())
            return;
    }
    // Cleared while the mutex is still held, so that no further tick runs the same cue. The target
    // is copied for the same reason: a new gangCue may overwrite it as soon as the mutex is free.
    self->mGangCuePending = false;
    self->mGangStopTimer.cancel();
    const unsigned long target = self->mGangCueTarget;
    // Released before the fan-out, so that a caller of gangCue is not held up while the commands
    // are gathered and pushed.
    guard.unlock();
    self->runGangCue(target);
}

void CLogicalSrcMachine::runGangCue(unsigned long target) {
    // The distance is measured only now, from the place where the machine came to rest: target 900
    // at position 1000 goes out as 0xFFFFFF9C, which each member reads as -100.
    if (target == mCurrentFields)
        return;
    triggerGangCommand(kMachineCtrlEventCue, static_cast<std::uint32_t>(target - mCurrentFields),
                       0.0f, false);
}
