/*
 * Drives an image store channel of the engine as if it were a tape machine. The channel is first
 * only handed over; the frame's ready message attaches it as the front end, and until then
 * commands find no front end and do nothing. After that, open and close switch the channel and its
 * driving suite, and queued commands are looked up in a table that gives both the channel call and
 * the resulting transport mode. Two atomic pointers, one here and one in the base class, may name
 * the same channel, so ownership changes and the channel's going have to consider both.
 */
#include "frame/api/DDRControl/physicaldevice/PhysicalImageStoreMachine.h"

#include <string>

#include "config/SrcMachineConfig.h"
#include "core/FrameMsg.h"

namespace {

// No suite: what a closed channel is driven by.
constexpr auto kNoSuite = static_cast<SuiteIDType>(3);

using D = CMachineCtrlQDescriptor;
using E = CImageStoreEngineChannelIF;
using M = CPhysicalSrcMachine;

// What a queued command calls on the engine's channel and the mode it leaves;
// a mode of 0 keeps the current one. Commands the channel has no use for
// (clip loads and deletes by name, folders, locks, server gangs, audio) keep
// the mode and send nothing. So do queued records and their set-up: the
// engine records only from the channel's record input, into a fresh
// temporary image; a queued record would write over the loaded image. And
// so do queued ejects: the channel ejects when its output unloads its
// image, and the eject a record enable queues would cut the recording the
// input has just started.
struct EngineRow {
    eMachineCtrlEventID event;
    unsigned short mode;
    // Answered when the descriptor's speed is negative. Rows with a fixed direction repeat the
    // forward mode here, so a negative speed in the descriptor makes no difference to them.
    unsigned short reverseMode;
    void (*call)(E& engine, const D& d);
};

// The search stops at the first match, so an event needs just one row. Fast forward and rewind are
// plays at fixed speeds of 3 and -3 and ignore the descriptor's speed. Both refresh events make
// the same call, as no folder list is asked for here.
const EngineRow kEngineRows[] = {
    {kMachineCtrlEventPlay, M::kModePlay, M::kModePlay, [](E& e, const D&) { e.playClip(); }},
    {kMachineCtrlEventVariablePlay, M::kModeVariablePlay, M::kModeReverseVariablePlay,
     [](E& e, const D& d) { e.playClip(d.mSpeed); }},
    {kMachineCtrlEventShuttle, M::kModeShuttlePlay, M::kModeReverseShuttlePlay,
     [](E& e, const D& d) { e.playClip(d.mSpeed); }},
    {kMachineCtrlEventStop, M::kModeStop, M::kModeStop, [](E& e, const D&) { e.stopClip(); }},
    {kMachineCtrlEventFastForward, M::kModeFastForward, M::kModeFastForward,
     [](E& e, const D&) { e.playClip(3.0f); }},
    {kMachineCtrlEventRewind, M::kModeRewind, M::kModeRewind,
     [](E& e, const D&) { e.playClip(-3.0f); }},
    {kMachineCtrlEventJogForward, 0, 0, [](E& e, const D&) { e.jogForward(); }},
    {kMachineCtrlEventJogReverse, 0, 0, [](E& e, const D&) { e.jogReverse(); }},
    {kMachineCtrlEventMarkInTimeCode, 0, 0,
     [](E& e, const D& d) { e.setMarkInTimeCode(d.mTimeCode); }},
    {kMachineCtrlEventMarkOutTimeCode, 0, 0,
     [](E& e, const D& d) { e.setMarkOutTimeCode(d.mTimeCode); }},
    {kMachineCtrlEventCue, 0, 0, [](E& e, const D& d) { e.cueToTimeCode(d.mTimeCode); }},
    {kMachineCtrlEventCueMarkIn, 0, 0,
     [](E& e, const D& d) { e.cueToTimeCodeMarkIn(d.mTimeCode); }},
    {kMachineCtrlEventLoadAndCue, 0, 0,
     [](E& e, const D& d) { e.loadAndCueClip(d.getClipName(), d.mTimeCode, d.mFlag); }},
    {kMachineCtrlEventLoop, 0, 0, [](E& e, const D& d) { e.setLoop(d.mFlag); }},
    {kMachineCtrlEventBounce, 0, 0, [](E& e, const D& d) { e.setBounce(d.mFlag); }},
    {kMachineCtrlEventRefreshClipAndFolderList, 0, 0, [](E& e, const D&) { e.refreshClipList(); }},
    {kMachineCtrlEventRefreshClipList, 0, 0, [](E& e, const D&) { e.refreshClipList(); }},
};

}  // namespace

CPhysicalImageStoreMachine::CPhysicalImageStoreMachine(unsigned short machine, ObjMap* map)
    : CPhysicalInternalSrcMachine(machine, map) {}

CPhysicalImageStoreMachine::~CPhysicalImageStoreMachine() {
    // A channel that is also the front end is left to the base destructor, which runs next and
    // clears its owner. Only one that was handed over but not attached is disowned here.
    CImageStoreEngineChannelIF* channel = mpImageStoreChannel.exchange(nullptr);
    if (channel && channel != getInternalChannel())
        channel->setOwner(nullptr);
}

void CPhysicalImageStoreMachine::setImageStoreChannel(CImageStoreEngineChannelIF* channel) {
    // The old channel keeps its owner while it is still the front end; attach() disowns it when
    // the new one takes its place. Handing over the same channel again just sets the owner once
    // more.
    CImageStoreEngineChannelIF* old = mpImageStoreChannel.exchange(channel);
    if (old && old != channel && old != getInternalChannel())
        old->setOwner(nullptr);
    if (channel)
        channel->setOwner(this);
}

void CPhysicalImageStoreMachine::engineChannelGone(const CImageStoreEngineChannelIF* engine) {
    CImageStoreEngineChannelIF* expected = const_cast<CImageStoreEngineChannelIF*>(engine);
    // Cleared only if it still names the channel that went, so one handed over in the meantime
    // survives. The const_cast serves the comparison alone. The base call then does the same for
    // the front end pointer.
    mpImageStoreChannel.compare_exchange_strong(expected, nullptr);
    CPhysicalInternalSrcMachine::engineChannelGone(engine);
}

unsigned short CPhysicalImageStoreMachine::getInternalSrcID() const {
    // Machine 33 gives 66 + 681 = 747. The factor of two leaves one source number free between
    // neighbouring machines.
    return static_cast<unsigned short>(getMachineID() * 2 + 681);
}

unsigned short CPhysicalImageStoreMachine::getImageStoreChannelNumber() const {
    // Subtracting one less than the first image store machine makes the numbering start at 1:
    // machine 35 is channel 3.
    return static_cast<unsigned short>(getMachineID() - (CSrcMachineConfig::kFirstImageStore - 1));
}

eIOCReturnType CPhysicalImageStoreMachine::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeOpActionCustom:
            if (msg.getOpAction() == CSrcMachineConfig::kActionUpdate) {
                std::string name;
                // The alias name is written before the base class handles the update, so the
                // holder is updated with the name already in place. Without an alias table the
                // configuration keeps its own name. A null configuration is passed on for the base
                // class to refuse.
                if (auto* config = static_cast<CSrcMachineConfig*>(msg.getVoidPtr()))
                    if (getConfigName(configSuite(), name))
                        config->setName(name);
            }
            return CPhysicalSrcMachine::processMsg(msg);
        case kIOCOpTypeIOCReadySet: {
            // The channel is closed before the common ready handling and becomes the front end
            // only after it. A null channel is still passed to attach(), which then only writes
            // type, protocol and name to the configuration. The message's answer is the base
            // class's result, not attach()'s.
            CImageStoreEngineChannelIF* channel = mpImageStoreChannel.load();
            if (channel)
                channel->close();
            const eIOCReturnType result = CPhysicalSrcMachine::processMsg(msg);
            attach(kTypeImageStoreOutput, channel);
            return result;
        }
        default:
            return CPhysicalSrcMachine::processMsg(msg);
    }
}

bool CPhysicalImageStoreMachine::open() {
    CImageStoreEngineChannelIF* channel = front();
    if (channel == nullptr)
        return false;
    // The channel is opened only for an acquired machine, but it is told the assigned suite
    // whether or not the open succeeded.
    const bool opened = isAcquired() && channel->open() != 0;
    channel->setSuite(getAssignedSuiteId());
    return opened;
}

void CPhysicalImageStoreMachine::close() {
    // The channel is closed while its holder is still attached, then detached, and last marked as
    // driven by no suite.
    CImageStoreEngineChannelIF* channel = front();
    if (channel)
        channel->close();
    releaseProtocol();
    if (channel)
        channel->setSuite(kNoSuite);
}

bool CPhysicalImageStoreMachine::isOpen() const {
    CImageStoreEngineChannelIF* channel = front();
    return channel && channel->isOpen();
}

void CPhysicalImageStoreMachine::refreshStatus() {
    if (CImageStoreEngineChannelIF* channel = front())
        channel->refreshStatus();
}

void CPhysicalImageStoreMachine::refreshClipListAndFolderList() {
    // Asks only an open channel, unlike refreshStatus(), which asks one in any state.
    if (CImageStoreEngineChannelIF* channel = front(); channel && channel->isOpen())
        channel->refreshClipList();
}

int CPhysicalImageStoreMachine::jogForward() {
    CImageStoreEngineChannelIF* channel = front();
    return channel ? channel->jogForward() : -1;
}

int CPhysicalImageStoreMachine::jogReverse() {
    CImageStoreEngineChannelIF* channel = front();
    return channel ? channel->jogReverse() : -1;
}

unsigned short CPhysicalImageStoreMachine::getChannelNumber() const {
    CImageStoreEngineChannelIF* channel = front();
    return channel ? channel->getChannelNumber() : 0;
}

unsigned short CPhysicalImageStoreMachine::executeMachineCtrlEvents(
    const CMachineCtrlQDescriptor& descriptor, unsigned short current) {
    CImageStoreEngineChannelIF* channel = front();
    // A command that cannot be carried out leaves the transport mode as it was.
    if (!isAcquired() || channel == nullptr || !channel->isOpen())
        return current;
    // These two are settled before the table is searched: showing E-E always leaves the machine in
    // stop mode, and the test command keeps the current mode.
    switch (descriptor.mEventID) {
        case kMachineCtrlEventShowEE:
            channel->showEE();
            return kModeStop;
        case kMachineCtrlEventNopTest:
            channel->nopTest();
            return current;
        default:
            break;
    }
    for (const EngineRow& row : kEngineRows) {
        if (row.event != descriptor.mEventID)
            continue;
        // A stop to a stopped machine is not sent.
        if (!(row.event == kMachineCtrlEventStop && current == kModeStop))
            row.call(*channel, descriptor);
        // A suppressed stop also gets here and answers kModeStop, which is the mode the machine
        // already had.
        if (row.mode == 0)
            return current;
        // A shuttle at -2.0 answers kModeReverseShuttlePlay, while a speed of exactly 0 counts as
        // forward.
        return descriptor.mSpeed < 0.0f ? row.reverseMode : row.mode;
    }
    // An event without a row sends nothing and keeps the mode.
    return current;
}

void CPhysicalImageStoreMachine::setInput(unsigned short input) {
    if (CImageStoreEngineChannelIF* channel = front())
        channel->setInput(input);
}

unsigned long CPhysicalImageStoreMachine::recordElementsOf(
    CImageMetadataItem::eImageComponents components) {
    switch (components) {
        case CImageMetadataItem::kImageComponents0:
            return 1;
        case CImageMetadataItem::kImageComponents1:
            return 5;
        case CImageMetadataItem::kImageComponents2:
            return 4;
        default:
            return 0;
    }
}

void CPhysicalImageStoreMachine::setRecordElements(
    CImageMetadataItem::eImageComponents components) {
    // Components without a track code are still sent on, as code 0.
    if (CImageStoreEngineChannelIF* channel = front())
        channel->setRecordElements(recordElementsOf(components));
}

bool CPhysicalImageStoreMachine::setFreezeMode(unsigned short mode) {
    CImageStoreEngineChannelIF* channel = front();
    return channel && channel->setFreezeMode(mode);
}
