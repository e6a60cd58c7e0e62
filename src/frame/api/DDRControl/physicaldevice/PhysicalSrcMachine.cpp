#include "frame/api/DDRControl/physicaldevice/PhysicalSrcMachine.h"

#include <cstdio>
#include <cstdlib>

#include "config/SrcMachineConfig.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "frame/api/DDRControl/logicaldevice/LogicalMachineSuiteMgr.h"
#include "frame/api/DDRControl/logicaldevice/LogicalSrcMachine.h"
#include "frame/api/DDRControl/physicaldevice/MachineDebugFlags.h"
#include "frame/api/DDRControl/physicaldevice/SourceMachine.h"
#include "runtime/ReportLine.h"

namespace {

using namespace machine_protocol;

constexpr short kStatusLineSeconds = 15;

std::string machineName(unsigned short machine) {
    char text[32];
    std::snprintf(text, sizeof text, "PhysicalSrcMachine%02u", static_cast<unsigned>(machine));
    return text;
}

bool validChannel(int n) {
    return n >= 1 && n <= 6;
}

}  // namespace

CPhysicalSrcMachine::CPhysicalSrcMachine(unsigned short machine, ObjMap* map)
    : CAcquisitionState(physicalDID(machine), map, machineName(machine), selectorOf(machine),
                        kSuite1, logicalDID(machine).getID()),
      mpConfig(nullptr),
      mIsRecordCapable(false),
      mMachineID(machine),
      mChannelNumber(0),
      mDebugFlags(CMachineDebugFlags::kDefault) {}

CPhysicalSrcMachine::~CPhysicalSrcMachine() = default;

CDeviceID CPhysicalSrcMachine::physicalDID(unsigned short machine) {
    return CDeviceID(static_cast<eSrcMachineObjectType>(1), CInstanceID(machine),
                     static_cast<eEMemLevel>(0));
}

CDeviceID CPhysicalSrcMachine::logicalDID(unsigned short machine) {
    return CDeviceID(static_cast<eSrcMachineObjectType>(2), CInstanceID(machine),
                     static_cast<eEMemLevel>(0));
}

eAcqisitionListSelector CPhysicalSrcMachine::selectorOf(unsigned short machine) {
    if (machine >= CSrcMachineConfig::kFirstImageStore)
        return kAcqListSelector3;
    if (machine >= CSrcMachineConfig::kFirstClipStore)
        return kAcqListSelector2;
    return kAcqListSelector1;
}

bool CPhysicalSrcMachine::isConfigured() const {
    return mpConfig != nullptr && const_cast<CSrcMachineConfig*>(mpConfig)->DeviceIsValid();
}

CLogicalSrcMachine* CPhysicalSrcMachine::getHolder() const {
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
            mpConfig = config;
            CLogicalSrcMachine* holder = getHolder();
            if (msg.getOpAction() == CSrcMachineConfig::kActionUpdate) {
                if (holder)
                    holder->update(config, false);
            } else {
                if (holder)
                    holder->remove(config, false);
                releaseProtocol();
            }
            return kIOCSuccess;
        }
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

bool CPhysicalSrcMachine::releaseResource() {
    if (isConfigured())
        if (CLogicalSrcMachine* holder = getHolder())
            holder->remove(mpConfig, false);
    const bool released = CAcquisitionState::releaseResource();
    releaseProtocol();
    return released;
}

int CPhysicalSrcMachine::getChannelFromName(const std::string& name, std::string& text) {
    const std::string read = name.substr(0, 199);
    const std::string::size_type dash = read.rfind('-');
    if (dash == std::string::npos)
        return 0;
    text = read.substr(dash + 1);
    if (text.empty()) {
        reportLine(kReportWarning, "WARNING: Invalid Channel Number given\n");
        return 0;
    }
    return std::atoi(text.c_str());
}

void CPhysicalSrcMachine::reportBadChannelName(const std::string& name) {
    const std::string text = "Name '" + name + "' must end in -n (n = 1..6)";
    if (CAgent* agent = CFeatureBase::getSysAgentPtr(kSystemSuite))
        agent->setStatusMessage(kSystemSuite, text, kStatusLineSeconds,
                                static_cast<eMessagePriority>(0));
    reportLine(kReportError, "%s\n", text.c_str());
}

CSourceMachine* CPhysicalSrcMachine::newSourceMachine() {
    mIsRecordCapable = false;
    mpSourceMachine.reset();
    if (mpConfig == nullptr || getHolder() == nullptr)
        return nullptr;
    const std::string name = mpConfig->getName();
    std::string channel;
    const int n = getChannelFromName(name, channel);
    const short protocol = mpConfig->getProtocol();
    bool badName = false;
    switch (protocol) {
        case kVdcpSerial:
        case kVdcpEthernet:
            if (validChannel(n))
                mpSourceMachine = std::make_unique<CSourceMachine>(
                    mMachineID, name, channel, protocol, mpConfig->getProtocolAttributes(),
                    mpConfig->getServerType());
            else
                badName = true;
            break;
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
            if (protocol == kAmpEthernet && name.size() <= 1) {
                badName = true;
                break;
            }
            const std::string given =
                protocol == kAmpEthernet ? name.substr(0, name.size() - 2) : name;
            mpSourceMachine = std::make_unique<CSourceMachine>(
                mMachineID, given, "Vtr" + std::to_string(n), protocol, 2, 0);
            mIsRecordCapable = true;
            break;
        }
        default:
            reportLine(kReportInformation, "newSourceMachine - Unknown protocol type\n");
            break;
    }
    if (badName)
        reportBadChannelName(name);
    if (mpSourceMachine)
        mpSourceMachine->setDebugFlags(mDebugFlags);
    return mpSourceMachine.get();
}

void CPhysicalSrcMachine::releaseProtocol() {
    mpSourceMachine.reset();
}

bool CPhysicalSrcMachine::open() {
    return isAcquired() && mpSourceMachine && mpSourceMachine->open();
}

void CPhysicalSrcMachine::close() {
    releaseProtocol();
}

bool CPhysicalSrcMachine::isOpen() const {
    return mpSourceMachine && mpSourceMachine->isOpen();
}

void CPhysicalSrcMachine::disable() {
    if (mpSourceMachine)
        mpSourceMachine->close();
}

void CPhysicalSrcMachine::refreshClipListAndFolderList() {
    if (isOpen())
        mpSourceMachine->command("refreshClipListAndFolderList");
}

void CPhysicalSrcMachine::holdOffStatusRequests(unsigned long ms) {
    if (mpSourceMachine)
        mpSourceMachine->holdOffStatusRequests(ms);
}

short CPhysicalSrcMachine::getProtocolType() const {
    return mpSourceMachine ? mpSourceMachine->getProtocolType() : static_cast<short>(kBvw);
}

void CPhysicalSrcMachine::setDebugFlags(unsigned long flags) {
    mDebugFlags = flags & CMachineDebugFlags::kAll;
    if (mpSourceMachine)
        mpSourceMachine->setDebugFlags(mDebugFlags);
}

namespace {

// What a command calls on the front end and the mode it leaves; a mode of
// 0 keeps the current one.
struct EventRow {
    eMachineCtrlEventID event;
    const char* operation;
    unsigned short mode;
    unsigned short reverseMode;
};

using M = CPhysicalSrcMachine;
const EventRow kEventRows[] = {
    {kMachineCtrlEventServerGang, "setServerGangID", 0, 0},
    {kMachineCtrlEventPlay, "playClip", M::kModePlay, M::kModePlay},
    {kMachineCtrlEventVariablePlay, "playClipSpeed", M::kModeVariablePlay,
     M::kModeReverseVariablePlay},
    {kMachineCtrlEventShuttle, "shuttleClip", M::kModeShuttlePlay, M::kModeReverseShuttlePlay},
    {kMachineCtrlEventLoadClip, "loadClip", 0, 0},
    {kMachineCtrlEventDeleteClip, "deleteClip", 0, 0},
    {kMachineCtrlEventStop, "stopClip", M::kModeStop, M::kModeStop},
    {kMachineCtrlEventEjectClip, "ejectClip", 0, 0},
    {kMachineCtrlEventFastForward, "fastForward", M::kModeFastForward, M::kModeFastForward},
    {kMachineCtrlEventRewind, "rewind", M::kModeRewind, M::kModeRewind},
    {kMachineCtrlEventJogForward, "jogForward", 0, 0},
    {kMachineCtrlEventJogReverse, "jogReverse", 0, 0},
    {kMachineCtrlEventMarkInTimeCode, "setMarkInTimeCode", 0, 0},
    {kMachineCtrlEventMarkOutTimeCode, "setMarkOutTimeCode", 0, 0},
    {kMachineCtrlEventCue, "cueToTimeCode", 0, 0},
    {kMachineCtrlEventCueMarkIn, "cueToTimeCodeMarkIn", 0, 0},
    {kMachineCtrlEventRecord, "record", M::kModeRecord, M::kModeRecord},
    {kMachineCtrlEventTimedRecord, "recordDuration", M::kModeRecord, M::kModeRecord},
    {kMachineCtrlEventLockDevice, "LockDevice", 0, 0},
    {kMachineCtrlEventUnlockDevice, "UnlockDevice", 0, 0},
    {kMachineCtrlEventLoadFolder, "loadFolder", 0, 0},
    {kMachineCtrlEventLoadAndCue, "loadAndCueClip", 0, 0},
    {kMachineCtrlEventLoadAndCueForRecord, "loadAndCueClipForRecord", 0, 0},
    {kMachineCtrlEventLoop, "setLoop", 0, 0},
    {kMachineCtrlEventBounce, "setBounce", 0, 0},
    {kMachineCtrlEventRefreshClipAndFolderList, "refreshClipListAndFolderList", 0, 0},
    {kMachineCtrlEventRefreshClipList, "refreshClipList", 0, 0},
    {kMachineCtrlEventAudioMute, "setAudioMute", 0, 0},
};

}  // namespace

unsigned short CPhysicalSrcMachine::executeMachineCtrlEvents(
    const CMachineCtrlQDescriptor& descriptor, unsigned short current) {
    if (!isAcquired() || !isOpen())
        return current;
    for (const EventRow& row : kEventRows) {
        if (row.event != descriptor.mEventID)
            continue;
        // A stop to a stopped machine is not sent.
        if (!(row.event == kMachineCtrlEventStop && current == kModeStop))
            mpSourceMachine->command(row.operation);
        if (row.mode == 0)
            return current;
        return descriptor.mSpeed < 0.0f ? row.reverseMode : row.mode;
    }
    return current;
}
