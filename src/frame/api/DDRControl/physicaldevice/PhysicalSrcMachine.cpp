/*
 * Runs an external machine from acquisition to queued commands. A configuration message supplies
 * name and protocol, newSourceMachine() builds the matching front end and binds its status sink to
 * the holding logical machine, and executeMachineCtrlEvents() turns queued events into front end
 * calls and a new transport mode. The holder is looked up anew each time instead of being stored,
 * so it follows the acquisition. Tally notices take a separate path into the holder's event queue.
 * releaseProtocol() undoes the binding and must run whenever the holder, the configuration or the
 * front end goes.
 */
#include "frame/api/DDRControl/physicaldevice/PhysicalSrcMachine.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/SrcMachineConfig.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "frame/api/DDRControl/logicaldevice/LogicalMachineSuiteMgr.h"
#include "frame/api/DDRControl/logicaldevice/LogicalSrcMachine.h"
#include "frame/api/DDRControl/physicaldevice/MachineDebugFlags.h"
#include "frame/api/DDRControl/physicaldevice/SourceMachine.h"
#include "runtime/ReportLine.h"
#include "suites/CPIDtoSurfaceMap.h"

namespace {

using namespace machine_protocol;

constexpr short kStatusLineSeconds = 15;

std::string machineName(unsigned short machine) {
    char text[32];
    // Padded to two digits, so machine 7 becomes PhysicalSrcMachine07.
    std::snprintf(text, sizeof text, "PhysicalSrcMachine%02u", static_cast<unsigned>(machine));
    return text;
}

bool validChannel(int n) {
    // getChannelFromName() answers 0 when it finds no number, so this one test also catches names
    // without a channel.
    return n >= 1 && n <= 6;
}

// One switch for all machines, atomic because it may be set on one thread and read on another.
std::atomic<bool> sFrontEndsUnbound{false};

}  // namespace

void CPhysicalSrcMachine::setFrontEndsUnbound(bool on) {
    // Only front ends built afterwards are affected; one that is already bound stays bound.
    sFrontEndsUnbound.store(on);
}

int CPhysicalSrcMachine::CSink::getPortNumber() const {
    // Read from the owner at each call, so a configuration that arrives after the sink was made is
    // used at once. Without one, the three getters give the same answers as the base class: -1,
    // null and 4.
    const CSrcMachineConfig* config = mOwner.mpConfig;
    return config ? static_cast<int>(config->getPortNumber()) : -1;
}

CSerialPortParams* CPhysicalSrcMachine::CSink::getSerialPortParams() const {
    CSrcMachineConfig* config = mOwner.mpConfig;
    return config ? config->getSerialPortParams() : nullptr;
}

unsigned long CPhysicalSrcMachine::CSink::getTimecodeMode() const {
    const CSrcMachineConfig* config = mOwner.mpConfig;
    return config ? static_cast<unsigned long>(config->getTimecodeMode()) : 4ul;
}

CPhysicalSrcMachine::CPhysicalSrcMachine(unsigned short machine, ObjMap* map)
    : CAcquisitionState(physicalDID(machine), map, machineName(machine), selectorOf(machine),
                        kSuite1, logicalDID(machine).getID()),
      mSink(*this),
      mpConfig(nullptr),
      mIsRecordCapable(false),
      mMachineID(machine),
      mChannelNumber(0),
      mDebugFlags(CMachineDebugFlags::kDefault) {}

CPhysicalSrcMachine::~CPhysicalSrcMachine() = default;

CDeviceID CPhysicalSrcMachine::physicalDID(unsigned short machine) {
    // Physical and logical device share the machine number and differ only in the object type, 1
    // here and 2 for the logical one.
    return CDeviceID(static_cast<eSrcMachineObjectType>(1), CInstanceID(machine),
                     static_cast<eEMemLevel>(0));
}

CDeviceID CPhysicalSrcMachine::logicalDID(unsigned short machine) {
    return CDeviceID(static_cast<eSrcMachineObjectType>(2), CInstanceID(machine),
                     static_cast<eEMemLevel>(0));
}

eAcqisitionListSelector CPhysicalSrcMachine::selectorOf(unsigned short machine) {
    // Tested from the top range down, because an image store machine would also pass the clip
    // store test. Machine 33 gets the third list.
    if (machine >= CSrcMachineConfig::kFirstImageStore)
        return kAcqListSelector3;
    if (machine >= CSrcMachineConfig::kFirstClipStore)
        return kAcqListSelector2;
    return kAcqListSelector1;
}

bool CPhysicalSrcMachine::isConfigured() const {
    // Having a pointer is not enough: it is kept after a removal too, so the configuration itself
    // must say that it is valid.
    return mpConfig != nullptr && const_cast<CSrcMachineConfig*>(mpConfig)->DeviceIsValid();
}

CLogicalSrcMachine* CPhysicalSrcMachine::getHolder() const {
    // Null when the machine is not acquired or its suite has no manager, so callers must test the
    // answer. The logical device gives the machine number under which the suite is asked.
    if (!isAcquired())
        return nullptr;
    CLogicalMachineSuiteMgr* suite = CLogicalMachineSuiteMgr::forSuite(getAssignedSuiteId());
    if (suite == nullptr)
        return nullptr;
    return suite->getLogicalSrcMachine(
        CLogicalSrcMachine::getMachineID(CDeviceID(getLogicalDID())));
}

bool CPhysicalSrcMachine::isSourceMachineAcquired(SuiteIDType suite,
                                                  const CDeviceID& logical) const {
    return isAcquiredBySuiteAndLogicalDID(suite, logical.getID());
}

eIOCReturnType CPhysicalSrcMachine::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() != kIOCOpTypeOpActionCustom)
        return processCommonMsgs(msg);
    switch (msg.getOpAction()) {
        case CSrcMachineConfig::kActionUpdate:
        case CSrcMachineConfig::kActionRemove: {
            auto* config = static_cast<CSrcMachineConfig*>(msg.getVoidPtr());
            if (config == nullptr)
                return kIOCFail;
            // Stored for a removal as well as for an update. The pointer is not owned and is never
            // deleted here.
            mpConfig = config;
            CLogicalSrcMachine* holder = getHolder();
            if (msg.getOpAction() == CSrcMachineConfig::kActionUpdate) {
                if (holder)
                    holder->update(config, false);
            } else {
                if (holder)
                    holder->remove(config, false);
                // The holder hears of the removal first, while the front end still exists. The
                // call is virtual, so an internal machine detaches its channel instead.
                releaseProtocol();
            }
            return kIOCSuccess;
        }
        case kActionOnAir:
            takeOnAirNotice(msg);
            return kIOCSuccess;
        default:
            reportLine(kReportError,
                       "ERROR: %s::processMsg() called with kIOCOpTypeOpActionCustom optype, "
                       "opAction: %d from: 0x%lx to: 0x%lx ?=  this 0x%lx\n",
                       mClassName.c_str(), static_cast<int>(msg.getOpAction()),
                       static_cast<unsigned long>(msg.getSenderDID().getID()),
                       static_cast<unsigned long>(msg.getTargetDID().getID()),
                       static_cast<unsigned long>(getDevice().getID()));
            return kIOCProcessMsgOpNotSupported;
    }
}

// A suite's tally notice for the source this machine feeds. The suite is
// the one whose local connection sent it; another sender counts as the
// holder's suite. The change reaches the holder through its suite's event
// queue, so auto start and off-air advance never run on the field task.
void CPhysicalSrcMachine::takeOnAirNotice(const CFrameMsg& msg) {
    bool onAir = false;
    msg.getParamVal1(onAir);
    const short cpid = msg.getControlPointID();
    // The holder's suite is the fallback, kept when the sender matches neither local connection.
    // Index 0 stands for suite 1 and index 1 for suite 2.
    int suite = getAssignedSuiteId() == kSuite2 ? 1 : 0;
    if (cpid == CCPIDtoSurfaceMap::getLocalConnectionCPID(kAccessMapSuite1SurfaceA))
        suite = 0;
    else if (cpid == CCPIDtoSurfaceMap::getLocalConnectionCPID(kAccessMapSuite2SurfaceA))
        suite = 1;
    // Held while queueing, so notices reach the holder in the order taken.
    // A notice the queue refused leaves the flags as they were, so the
    // next change still reaches the holder as a change.
    std::lock_guard<std::mutex> guard(mOnAirMutex);
    // The holder is told only about the combined state. If suite 1 is on air and suite 2 joins,
    // was and now are both true and nothing is queued; the off notice follows when the last of
    // them leaves.
    const bool was = anyOnAir();
    const bool before = mOnAir[suite];
    mOnAir[suite] = onAir;
    const bool now = anyOnAir();
    // Without a holder the new flag simply stays. Only a refused notice puts the old value back,
    // and only for the suite that sent it.
    if (now != was)
        if (CLogicalSrcMachine* holder = getHolder())
            if (!holder->queueOnAirNotice(now, mMachineID))
                mOnAir[suite] = before;
}

bool CPhysicalSrcMachine::releaseResource() {
    // The holder must be told before the release, because getHolder() answers null once the
    // machine is no longer acquired.
    if (isConfigured())
        if (CLogicalSrcMachine* holder = getHolder())
            holder->remove(mpConfig, false);
    const bool released = CAcquisitionState::releaseResource();
    releaseProtocol();
    return released;
}

int CPhysicalSrcMachine::getChannelFromName(const std::string& name, std::string& text) {
    // Only the first 199 characters are searched, and the last dash counts: "Deck-A-3" gives text
    // "3" and answer 3. "Deck" has no dash, so it answers 0 and leaves text untouched. "Deck-"
    // answers 0 with a warning.
    const std::string read = name.substr(0, 199);
    const std::string::size_type dash = read.rfind('-');
    if (dash == std::string::npos)
        return 0;
    text = read.substr(dash + 1);
    if (text.empty()) {
        reportLine(kReportWarning, "WARNING: Invalid Channel Number given\n");
        return 0;
    }
    // Text that does not start with a number gives 0, which the callers' range test refuses.
    // "Deck-12" gives 12 and is refused there too.
    return std::atoi(text.c_str());
}

void CPhysicalSrcMachine::reportBadChannelName(const std::string& name) {
    const std::string text = "Name '" + name + "' must end in -n (n = 1..6)";
    // The status line needs the system agent; the report line below is written even when there is
    // none.
    if (CAgent* agent = CFeatureBase::getSysAgentPtr(kSystemSuite))
        agent->setStatusMessage(kBothSuites, text, kStatusLineSeconds,
                                static_cast<eMessagePriority>(0));
    reportLine(kReportError, "%s\n", text.c_str());
}

CSourceMachine* CPhysicalSrcMachine::newSourceMachine() {
    // The old front end and the record flag go first, so a failed build leaves the machine without
    // a front end rather than with an outdated one.
    mIsRecordCapable = false;
    releaseProtocol();
    // Both are needed: the configuration gives name and protocol, and the holder receives the
    // status.
    if (mpConfig == nullptr || getHolder() == nullptr)
        return nullptr;
    const std::string name = mpConfig->getName();
    std::string channel;
    const int n = getChannelFromName(name, channel);
    const short protocol = mpConfig->getProtocol();
    // Collected in the switch, so that all protocols share one report of a bad name.
    bool badName = false;
    switch (protocol) {
        // The VDCP forms pass the channel as the text after the dash, along with the configured
        // attributes and server type.
        case kVdcpSerial:
        case kVdcpEthernet:
            if (validChannel(n))
                mpSourceMachine = std::make_unique<CSourceMachine>(
                    mMachineID, name, channel, protocol, mpConfig->getProtocolAttributes(),
                    mpConfig->getServerType());
            else
                badName = true;
            break;
        // These protocols need no channel number, so the whole name is used and a name without a
        // dash is accepted.
        case kBvw:
        case kOdetics:
            mpSourceMachine =
                std::make_unique<CSourceMachine>(mMachineID, name, "", protocol, 2, 0);
            break;
        case kAmpSerial:
        case kAmpEthernet: {
            if (!validChannel(n)) {
                badName = true;
                break;
            }
            mChannelNumber = static_cast<unsigned short>(n);
            // Protects the subtraction below: size() is unsigned, and a name of fewer than two
            // characters would wrap to a huge length.
            if (protocol == kAmpEthernet && name.size() <= 1) {
                badName = true;
                break;
            }
            // Over Ethernet the last two characters are cut, so "Server-3" becomes "Server" with
            // the channel "Vtr3". The serial form keeps the full name.
            const std::string given =
                protocol == kAmpEthernet ? name.substr(0, name.size() - 2) : name;
            mpSourceMachine = std::make_unique<CSourceMachine>(
                mMachineID, given, "Vtr" + std::to_string(n), protocol, 2, 0);
            // In this method only the AMP protocols make the machine able to record.
            mIsRecordCapable = true;
            break;
        }
        default:
            reportLine(kReportInformation, "newSourceMachine - Unknown protocol type\n");
            break;
    }
    if (badName)
        reportBadChannelName(name);
    if (mpSourceMachine) {
        // Passed on before binding, so the front end already has its flags when it is attached.
        mpSourceMachine->setDebugFlags(mDebugFlags);
        bindFrontEnd(protocol);
    }
    // The machine keeps ownership. The pointer is valid only until the next releaseProtocol(),
    // which close() and a new build also call.
    return mpSourceMachine.get();
}

void CPhysicalSrcMachine::bindFrontEnd(short protocol) {
    // The front end then exists with neither a server nor a sink, so its status does not reach the
    // holder.
    if (sFrontEndsUnbound.load())
        return;
    // The Ethernet form: VDCP and AMP over TCP take the configured server
    // and timecode mode; AMP serial has no server and tape time.
    switch (protocol) {
        case kVdcpEthernet:
        case kAmpEthernet:
            mpSourceMachine->setServer("", mpConfig->getIPAddress(),
                                       static_cast<unsigned long>(mpConfig->getTimecodeMode()));
            break;
        default:
            mpSourceMachine->setServer("", 0, 4);
            break;
    }
    // The sink gets its target before the front end gets the sink, so a status sent during
    // attach() already reaches the holder.
    mSink.bind(getHolder());
    mpSourceMachine->attach(&mSink);
}

void CPhysicalSrcMachine::releaseProtocol() {
    // The front end's close still reports through the sink; unbound after.
    mpSourceMachine.reset();
    mSink.bind(nullptr);
}

bool CPhysicalSrcMachine::open() {
    // Does not build anything: newSourceMachine() must have succeeded first, and the machine must
    // still be acquired.
    return isAcquired() && mpSourceMachine && mpSourceMachine->open();
}

void CPhysicalSrcMachine::close() {
    // Destroys the front end, so a later open() fails until newSourceMachine() has run again.
    // disable() only closes it and keeps the object.
    releaseProtocol();
}

bool CPhysicalSrcMachine::isOpen() const {
    return mpSourceMachine && mpSourceMachine->isOpen();
}

void CPhysicalSrcMachine::disable() {
    if (mpSourceMachine)
        mpSourceMachine->close();
}

int CPhysicalSrcMachine::setRecordDuration(unsigned long fields) {
    return mpSourceMachine ? mpSourceMachine->setRecordDuration(fields) : 0;
}

unsigned short CPhysicalSrcMachine::getServerID() const {
    return mpSourceMachine ? mpSourceMachine->getServerID() : 0;
}

void CPhysicalSrcMachine::releaseServerGangId(unsigned short id) {
    if (mpSourceMachine)
        mpSourceMachine->releaseServerGangId(id);
}

void CPhysicalSrcMachine::refreshClipListAndFolderList() {
    // An open machine has a front end here, so the pointer needs no test of its own. A subclass
    // whose isOpen() asks another device must override this method too, as the image store machine
    // does.
    if (isOpen())
        mpSourceMachine->command("refreshClipListAndFolderList");
}

void CPhysicalSrcMachine::holdOffStatusRequests(unsigned long ms) {
    if (mpSourceMachine)
        mpSourceMachine->holdOffStatusRequests(ms);
}

short CPhysicalSrcMachine::getProtocolType() const {
    // BVW is the answer while there is no front end, whatever the configuration says.
    return mpSourceMachine ? mpSourceMachine->getProtocolType() : static_cast<short>(kBvw);
}

void CPhysicalSrcMachine::setDebugFlags(unsigned long flags) {
    // Bits outside the known set are dropped. The flags are kept here as well, so the next front
    // end built starts with them.
    mDebugFlags = flags & CMachineDebugFlags::kAll;
    if (mpSourceMachine)
        mpSourceMachine->setDebugFlags(mDebugFlags);
}

namespace {

using D = CMachineCtrlQDescriptor;
using S = CSourceMachine;

// The descriptor's clip name as the front end takes it.
struct ClipName {
    explicit ClipName(const D& d) {
        // strncpy writes no terminator when the name fills the space, so the last byte is set by
        // hand. Longer names are cut to kNameSize - 1 characters.
        std::strncpy(text, d.getClipName(), sizeof text - 1);
        text[sizeof text - 1] = '\0';
    }
    // The table's calls use a temporary ClipName, so this buffer lasts only until the front end
    // call returns.
    char text[CMachineCtrlQDescriptor::kNameSize];
};

// What a command calls on the front end and the mode it leaves; a mode of
// 0 keeps the current one.
struct EventRow {
    eMachineCtrlEventID event;
    // Handed to noteCommand() just before the call is made.
    const char* operation;
    unsigned short mode;
    // Answered for a negative descriptor speed. Rows without a direction hold the same value as
    // mode, so the sign does not matter to them.
    unsigned short reverseMode;
    void (*call)(S& front, const D& d);
};

using M = CPhysicalSrcMachine;
// An event needs exactly one row, since the search ends at the first match. The lambdas capture
// nothing, which lets them convert to plain function pointers. A timed record passes its duration
// in mTimeCode, and both kinds of record leave the same mode.
const EventRow kEventRows[] = {
    {kMachineCtrlEventServerGang, "setServerGangID", 0, 0,
     [](S& f, const D& d) { f.setServerGangID(d.mServerGangID); }},
    {kMachineCtrlEventPlay, "playClip", M::kModePlay, M::kModePlay,
     [](S& f, const D&) { f.playClip(); }},
    {kMachineCtrlEventVariablePlay, "playClipSpeed", M::kModeVariablePlay,
     M::kModeReverseVariablePlay, [](S& f, const D& d) { f.playClip(d.mSpeed); }},
    {kMachineCtrlEventShuttle, "shuttleClip", M::kModeShuttlePlay, M::kModeReverseShuttlePlay,
     [](S& f, const D& d) { f.shuttleClip(d.mSpeed); }},
    {kMachineCtrlEventLoadClip, "loadClip", 0, 0,
     [](S& f, const D& d) { f.loadClip(ClipName(d).text); }},
    {kMachineCtrlEventDeleteClip, "deleteClip", 0, 0,
     [](S& f, const D& d) { f.deleteClip(ClipName(d).text, d.mRequestID); }},
    {kMachineCtrlEventStop, "stopClip", M::kModeStop, M::kModeStop,
     [](S& f, const D&) { f.stopClip(); }},
    {kMachineCtrlEventEjectClip, "ejectClip", 0, 0,
     [](S& f, const D& d) { f.ejectClip(d.mRequestID); }},
    {kMachineCtrlEventFastForward, "fastForward", M::kModeFastForward, M::kModeFastForward,
     [](S& f, const D&) { f.fastForward(); }},
    {kMachineCtrlEventRewind, "rewind", M::kModeRewind, M::kModeRewind,
     [](S& f, const D&) { f.rewind(); }},
    {kMachineCtrlEventJogForward, "jogForward", 0, 0, [](S& f, const D&) { f.jogForward(); }},
    {kMachineCtrlEventJogReverse, "jogReverse", 0, 0, [](S& f, const D&) { f.jogReverse(); }},
    {kMachineCtrlEventMarkInTimeCode, "setMarkInTimeCode", 0, 0,
     [](S& f, const D& d) { f.setMarkInTimeCode(d.mTimeCode); }},
    {kMachineCtrlEventMarkOutTimeCode, "setMarkOutTimeCode", 0, 0,
     [](S& f, const D& d) { f.setMarkOutTimeCode(d.mTimeCode); }},
    {kMachineCtrlEventCue, "cueToTimeCode", 0, 0,
     [](S& f, const D& d) { f.cueToTimeCode(d.mTimeCode); }},
    {kMachineCtrlEventCueMarkIn, "cueToTimeCodeMarkIn", 0, 0,
     [](S& f, const D& d) { f.cueToTimeCodeMarkIn(d.mTimeCode); }},
    {kMachineCtrlEventRecord, "record", M::kModeRecord, M::kModeRecord,
     [](S& f, const D&) { f.record(); }},
    {kMachineCtrlEventTimedRecord, "recordDuration", M::kModeRecord, M::kModeRecord,
     [](S& f, const D& d) { f.record(d.mTimeCode); }},
    {kMachineCtrlEventLockDevice, "LockDevice", 0, 0, [](S& f, const D&) { f.LockDevice(); }},
    {kMachineCtrlEventUnlockDevice, "UnlockDevice", 0, 0, [](S& f, const D&) { f.UnlockDevice(); }},
    {kMachineCtrlEventLoadFolder, "loadFolder", 0, 0,
     [](S& f, const D& d) { f.loadFolder(ClipName(d).text); }},
    {kMachineCtrlEventLoadAndCue, "loadAndCueClip", 0, 0,
     [](S& f, const D& d) { f.loadAndCueClip(ClipName(d).text, d.mTimeCode, d.mFlag); }},
    {kMachineCtrlEventLoadAndCueForRecord, "loadAndCueClipForRecord", 0, 0,
     [](S& f, const D& d) { f.loadAndCueClipForRecord(ClipName(d).text, d.mTimeCode); }},
    {kMachineCtrlEventLoop, "setLoop", 0, 0, [](S& f, const D& d) { f.setLoop(d.mFlag); }},
    {kMachineCtrlEventBounce, "setBounce", 0, 0, [](S& f, const D& d) { f.setBounce(d.mFlag); }},
    {kMachineCtrlEventRefreshClipAndFolderList, "refreshClipListAndFolderList", 0, 0,
     [](S& f, const D&) { f.refreshClipListAndFolderList(); }},
    {kMachineCtrlEventRefreshClipList, "refreshClipList", 0, 0,
     [](S& f, const D&) { f.refreshClipList(); }},
    {kMachineCtrlEventAudioMute, "setAudioMute", 0, 0,
     [](S& f, const D& d) { f.setAudioMute(d.mFlag); }},
};

}  // namespace

unsigned short CPhysicalSrcMachine::executeMachineCtrlEvents(
    const CMachineCtrlQDescriptor& descriptor, unsigned short current) {
    // Without acquisition or an open front end nothing is sent and the mode stays. As isOpen() is
    // virtual, a subclass that answers for another device must not rely on this version, which
    // uses mpSourceMachine directly.
    if (!isAcquired() || !isOpen())
        return current;
    for (const EventRow& row : kEventRows) {
        if (row.event != descriptor.mEventID)
            continue;
        // A stop to a stopped machine is not sent.
        if (!(row.event == kMachineCtrlEventStop && current == kModeStop)) {
            // Noted before the call, so the front end knows the operation's name while it runs.
            mpSourceMachine->noteCommand(row.operation);
            row.call(*mpSourceMachine, descriptor);
        }
        // A suppressed stop gets here too and answers kModeStop below, the mode it already had.
        if (row.mode == 0)
            return current;
        // The mode is the one commanded, not one the device has confirmed, because the calls
        // return nothing. Variable play at -1.5 answers kModeReverseVariablePlay; at 0 or above it
        // answers kModeVariablePlay.
        return descriptor.mSpeed < 0.0f ? row.reverseMode : row.mode;
    }
    // Events without a row, such as the E-E and test commands, are ignored and keep the mode.
    return current;
}
