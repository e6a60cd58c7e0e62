#include "protocols/AMPProtocolClientIF.h"

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/Time.h"

namespace {

constexpr const char* kGangMutexName = "AMPServerGangIDMutex";

// The registry of servers, shared by every AMP client of the process and
// guarded by the named gang ID mutex.
std::map<std::string, CAMPServerGangIdentifier>& registry() {
    static std::map<std::string, CAMPServerGangIdentifier> entries;
    return entries;
}
// Server IDs are never given twice in a process, so two servers never
// share one.
uint32_t& lastServerID() {
    static uint32_t id = 0;
    return id;
}
CSyncMutex& registryLock() {
    static CSyncMutex lock(false, kGangMutexName);
    return lock;
}

unsigned short channelFromName(const char* name, bool& valid) {
    valid = false;
    if (!name || std::strncmp(name, "Vtr", 3) != 0)
        return 0;
    char* end = nullptr;
    const long n = std::strtol(name + 3, &end, 10);
    if (end == name + 3 || n < 1 || n > 8)
        return 0;
    valid = true;
    return static_cast<unsigned short>(n);
}

CClientSendQueueItem item(eMachineClientSendEventID code, const char* name = "",
                          unsigned long time = 0) {
    return CClientSendQueueItem(code, name, time, 0, 0);
}

}  // namespace

// ---- the server registry entry ----------------------------------------------

void CAMPServerGangIdentifier::initialize() {
    mGangIdInUse[0] = mGangIdInUse[1] = false;
    for (auto*& p : mChannelObjects)
        p = nullptr;
    mServerID = 0;
    mChannelCount = 0;
}

void CAMPServerGangIdentifier::setChannelObject(unsigned short channel,
                                                CAMPProtocolClientIF* client) {
    if (channel >= 1 && channel <= kChannels)
        mChannelObjects[channel - 1] = client;
}

CAMPProtocolClientIF* CAMPServerGangIdentifier::getChannelObject(unsigned short channel) const {
    return channel >= 1 && channel <= kChannels ? mChannelObjects[channel - 1] : nullptr;
}

unsigned short CAMPServerGangIdentifier::getServerGangId() {
    for (unsigned short i = 0; i < 2; ++i)
        if (!mGangIdInUse[i]) {
            mGangIdInUse[i] = true;
            return static_cast<unsigned short>(i + 1);
        }
    return 0;
}

void CAMPServerGangIdentifier::releaseGangId(unsigned short id) {
    if (id == 1 || id == 2)
        mGangIdInUse[id - 1] = false;
}

// ---- the client base --------------------------------------------------------

CAMPProtocolClientIF::CAMPProtocolClientIF(CProtocolOwnerIF* owner, unsigned short machineID,
                                           CProtocolDebugFlags& flags, const char* threadName,
                                           const char* channelName,
                                           CThread::ThreadPriority priority)
    : CSrcMachineClient(owner, machineID, flags, threadName, priority),
      mGangIdsInitialized(false),
      mServerGangingSupported(false),
      mGangCommandFlag(0x80),
      mGangStatus(0),
      mResponseTimedOut(false),
      mResponseTimerArmed(false),
      mGangInfo(0),
      mAnnounceConnection(true),
      mTimecodeMode(4),
      mDeviceType{0, 0},
      mCurrentGangID(0),
      mServerMarksClearPending(false),
      mGangIdLock(false, kGangMutexName),
      mServerName(kNoServerName),
      mReportedTimecodeMode(0),
      mSpecialTCRequest(4),
      mChannelNumber(0) {
    registryLock();
    bool valid = false;
    mChannelNumber = channelFromName(channelName, valid);
    if (!valid && mDebugFlags.test(CProtocolDebugFlags::kErrors))
        mReportFacility.report(kReportWarning,
                               "AMP Protocol Client I/F (%u): Channel number (%s) is out of range.",
                               mClientMachineID, channelName ? channelName : "");
}

CAMPProtocolClientIF::~CAMPProtocolClientIF() {
    // Leaves the entry it registered in, under the lock, and takes its
    // channel slot with it so no other channel finds a destroyed client.
    CSyncLock hold(mGangIdLock);
    if (!mGangIdsInitialized.load())
        return;
    auto& r = registry();
    auto it = r.find(mRegisteredName);
    if (it == r.end())
        return;
    if (it->second.getChannelObject(mChannelNumber) == this)
        it->second.setChannelObject(mChannelNumber, nullptr);
    it->second.decChannelCount();
    if (it->second.getChannelCount() == 0)
        r.erase(it);
}

int CAMPProtocolClientIF::open() {
    restartAfterParamUpdate();
    return 0;
}

int CAMPProtocolClientIF::open(int, unsigned long, CSerialPortParamIF*) {
    restartAfterParamUpdate();
    return 0;
}

void CAMPProtocolClientIF::close() {
    bool reopen = false;
    shutDownForParamUpdate(reopen);
}

void CAMPProtocolClientIF::push(const CClientSendQueueItem& it, bool status, bool unique) {
    (status ? mStatusQueue : mControlQueue).push(it, unique);
}

int CAMPProtocolClientIF::DisableLocalMode() {
    push(item(kClientSendDisableLocal), false, true);
    return 0;
}
int CAMPProtocolClientIF::TimeCodeModePresetRequest() {
    push(item(kClientSendTimeCodeMode), true, false);
    return 0;
}
int CAMPProtocolClientIF::Play() {
    push(item(kClientSendPlay), false, true);
    return 0;
}
int CAMPProtocolClientIF::Record() {
    push(item(kClientSendRecord), false, true);
    return 0;
}
int CAMPProtocolClientIF::Record(unsigned long duration) {
    push(item(kClientSendRecordDuration, "", duration), false, true);
    push(item(kClientSendRecord), false, true);
    return 0;
}
int CAMPProtocolClientIF::CueToTimeCode(unsigned long frames) {
    push(item(kClientSendCue, "", frames), false, true);
    return 0;
}
int CAMPProtocolClientIF::CueToTimeCodeMarkIn(unsigned long frames) {
    push(item(kClientSendCueToMarkIn, "", frames), false, true);
    return 0;
}
int CAMPProtocolClientIF::Stop() {
    push(item(kClientSendStop), false, true);
    return 0;
}
int CAMPProtocolClientIF::Rewind() {
    push(item(kClientSendRewind), false, true);
    return 0;
}
int CAMPProtocolClientIF::FastForward() {
    push(item(kClientSendFastForward), false, true);
    return 0;
}
int CAMPProtocolClientIF::RequestTimeCode() {
    push(item(kClientSendGetTimeCode), true, true);
    return 0;
}
int CAMPProtocolClientIF::Eject(unsigned short requestID) {
    CClientSendQueueItem it = item(kClientSendEject);
    it.mValueA = requestID;
    push(it, false, true);
    return 0;
}
int CAMPProtocolClientIF::shuttlePlay(float speed) {
    CClientSendQueueItem it = item(kClientSendShuttle);
    it.mSpeed = speed;
    push(it, false, false);
    return 0;
}
int CAMPProtocolClientIF::playClipVariable(float speed) {
    CClientSendQueueItem it = item(kClientSendVariablePlay);
    it.mSpeed = speed;
    push(it, false, true);
    return 0;
}
int CAMPProtocolClientIF::RequestStatus() {
    push(item(kClientSendGetStatus), true, true);
    return 0;
}
int CAMPProtocolClientIF::RequestDeviceName() {
    push(item(kClientSendGetDeviceName), true, false);
    return 0;
}
int CAMPProtocolClientIF::RequestFirstClipName() {
    push(item(kClientSendGetFirstClip), true, false);
    return 0;
}
int CAMPProtocolClientIF::RequestNextClipName() {
    push(item(kClientSendGetNextClip), true, false);
    return 0;
}
void CAMPProtocolClientIF::RequestCurrentClipStatus() {
    push(item(kClientSendGetClipStatus), true, true);
}
void CAMPProtocolClientIF::RequestListChanges() {
    push(item(kClientSendGetListChanges), true, true);
}
int CAMPProtocolClientIF::RequestCurrentClipData() {
    push(item(kClientSendGetClipData), true, true);
    return 0;
}
int CAMPProtocolClientIF::DeleteClip(char* name, unsigned short requestID) {
    CClientSendQueueItem it = item(kClientSendDeleteClip, name);
    it.mValueA = requestID;
    push(it, false, true);
    return 0;
}
int CAMPProtocolClientIF::LoadClipName(char* name) {
    push(item(kClientSendLoadClip, name), false, true);
    return 0;
}
int CAMPProtocolClientIF::LoadAndCueClipName(char* name, unsigned long frames, bool dropFrame) {
    CClientSendQueueItem it = item(kClientSendLoadAndCue, name, frames);
    it.mFlag = dropFrame;
    push(it, false, true);
    return 0;
}
int CAMPProtocolClientIF::LoadAndCueClipForRecord(char* name, unsigned long duration) {
    push(item(kClientSendLoadForRecord, name, duration), false, true);
    return 0;
}
int CAMPProtocolClientIF::LoadFolder(char* name) {
    push(item(kClientSendLoadFolder, name), false, true);
    return 0;
}
int CAMPProtocolClientIF::SetMarkOutTimeCode(unsigned long frames) {
    push(item(kClientSendMarkOut, "", frames), false, true);
    return 0;
}
int CAMPProtocolClientIF::GetFirstFolderRequest() {
    push(item(kClientSendGetFirstFolder), true, false);
    return 0;
}
int CAMPProtocolClientIF::GetNextFolderRequest() {
    push(item(kClientSendGetNextFolder), true, false);
    return 0;
}
int CAMPProtocolClientIF::GetCurrentClip() {
    push(item(kClientSendGetCurrentClip), true, false);
    return 0;
}
int CAMPProtocolClientIF::GetCurrentWorkingFolderRequest() {
    push(item(kClientSendGetCurrentFolder), true, false);
    return 0;
}
int CAMPProtocolClientIF::StepFwd() {
    push(item(kClientSendStepFwd), false, true);
    return 0;
}
int CAMPProtocolClientIF::StepBkwd() {
    push(item(kClientSendStepRev), false, true);
    return 0;
}
bool CAMPProtocolClientIF::setLoop(bool on) {
    CClientSendQueueItem it = item(kClientSendLoop);
    it.mFlag = on;
    push(it, false, false);
    return true;
}
void CAMPProtocolClientIF::setAudioMute(bool on) {
    CClientSendQueueItem it = item(kClientSendAudioMute);
    it.mFlag = on;
    push(it, false, false);
}
void CAMPProtocolClientIF::setServerGangID(unsigned short id) {
    CClientSendQueueItem it = item(kClientSendGangID);
    it.mValueB = id;
    push(it, false, false);
}
void CAMPProtocolClientIF::Connect() {
    push(item(kClientSendConnect), false, false);
}

// ---- server ganging ---------------------------------------------------------

void CAMPProtocolClientIF::initializeGangIds() {
    if (mGangIdsInitialized.load())
        return;
    const std::string name = getServerName();
    auto& r = registry();
    auto it = r.find(name);
    if (it == r.end()) {
        uint32_t id = 0;
        if (name == kNoServerName)
            mReportFacility.report(kReportError, "AMP Protocol Client I/F (%u): No server name",
                                   mClientMachineID);
        else
            id = ++lastServerID();
        CAMPServerGangIdentifier entry;
        entry.setServerID(id);
        entry.incChannelCount();
        entry.setChannelObject(mChannelNumber, this);
        r.emplace(name, entry);
    } else {
        it->second.incChannelCount();
        it->second.setChannelObject(mChannelNumber, this);
    }
    mRegisteredName = name;
    mGangIdsInitialized.store(true);
}

unsigned short CAMPProtocolClientIF::getServerID() {
    unsigned long id = 0;
    {
        CSyncLock hold(mGangIdLock);
        initializeGangIds();
        if (mServerGangingSupported.load()) {
            auto it = registry().find(getServerName());
            return it == registry().end() ? 0
                                          : static_cast<unsigned short>(it->second.getServerID());
        }
        mReportFacility.report(kReportError,
                               "AMP Protocol Client I/F (%u): Server ganging not supported on "
                               "server '%s'.",
                               mClientMachineID, getServerName().c_str());
    }
    setServerGangID(0);
    return static_cast<unsigned short>(id);
}

unsigned short CAMPProtocolClientIF::assignServerGangId() {
    CSyncLock hold(mGangIdLock);
    initializeGangIds();
    auto it = registry().find(getServerName());
    return it == registry().end() ? 0 : it->second.getServerGangId();
}

void CAMPProtocolClientIF::releaseServerGangId(unsigned short id) {
    CSyncLock hold(mGangIdLock);
    auto it = registry().find(getServerName());
    if (it != registry().end())
        it->second.releaseGangId(id);
}

CAMPProtocolClientIF* CAMPProtocolClientIF::getChannelObject(unsigned short channel) {
    CSyncLock hold(mGangIdLock);
    if (!mGangIdsInitialized.load())
        return nullptr;
    auto it = registry().find(mRegisteredName);
    return it == registry().end() ? nullptr : it->second.getChannelObject(channel);
}

std::size_t CAMPProtocolClientIF::registrySize() {
    CSyncLock hold(registryLock());
    return registry().size();
}

unsigned long CAMPProtocolClientIF::registryServerID(const std::string& name) {
    CSyncLock hold(registryLock());
    auto it = registry().find(name);
    return it == registry().end() ? 0 : it->second.getServerID();
}

unsigned long CAMPProtocolClientIF::registryChannelCount(const std::string& name) {
    CSyncLock hold(registryLock());
    auto it = registry().find(name);
    return it == registry().end() ? 0 : it->second.getChannelCount();
}

// ---- waits ------------------------------------------------------------------

void CAMPProtocolClientIF::responseBaseTimeOut(void* client, void*) {
    if (client)
        static_cast<CAMPProtocolClientIF*>(client)->setResponseTimedOut();
}

void CAMPProtocolClientIF::startResponseTimer(unsigned long fields) {
    mResponseTimedOut.store(false);
    mResponseDeadline = std::chrono::steady_clock::now() +
                        std::chrono::microseconds(static_cast<long long>(fields * kFieldMs * 1000));
    mResponseTimerArmed = true;
}

void CAMPProtocolClientIF::cancelResponseTimer() {
    mResponseTimerArmed = false;
}

bool CAMPProtocolClientIF::responseTimedOut() {
    if (mResponseTimerArmed && std::chrono::steady_clock::now() >= mResponseDeadline) {
        mResponseTimerArmed = false;
        responseBaseTimeOut(this, nullptr);
    }
    return mResponseTimedOut.load() || stopRequested();
}

bool CAMPProtocolClientIF::waitForGangComplete(unsigned short id) {
    startResponseTimer(60);
    while (true) {
        plat::sleepMs(30);
        getGangStatus();
        if (mGangStatus.load() == id) {
            cancelResponseTimer();
            return true;
        }
        if (responseTimedOut())
            return false;
    }
}

bool CAMPProtocolClientIF::isGangSynced() {
    const unsigned short gang = mCurrentGangID.load();
    if (gang == 0)
        return true;
    for (unsigned short n = 1; n <= CAMPServerGangIdentifier::kChannels; ++n) {
        if (n == mChannelNumber || !(gang & (1u << (n - 1))))
            continue;
        if (CAMPProtocolClientIF* other = getChannelObject(n))
            if (other->isServerMarksClearPending())
                return false;
    }
    return true;
}

bool CAMPProtocolClientIF::waitForGangSync() {
    startResponseTimer(60);
    while (true) {
        plat::sleepMs(30);
        if (isGangSynced()) {
            cancelResponseTimer();
            return true;
        }
        if (responseTimedOut())
            return false;
    }
}

void CAMPProtocolClientIF::resetServerMarks() {
    const unsigned short gang = mCurrentGangID.load();
    if (gang != 0)
        for (unsigned short n = 1; n <= CAMPServerGangIdentifier::kChannels; ++n) {
            if (n == mChannelNumber || !(gang & (1u << (n - 1))))
                continue;
            // Looked up and used under the lock, so the other channel cannot
            // leave while it is being told.
            CSyncLock hold(mGangIdLock);
            auto it = registry().find(mRegisteredName);
            if (it != registry().end())
                if (CAMPProtocolClientIF* other = it->second.getChannelObject(n))
                    other->queServerMarksClear();
        }
    setCue(currentFrame(), false);
    waitForGangSync();
}

void CAMPProtocolClientIF::queServerMarksClear() {
    mServerMarksClearPending.store(true);
    CueToTimeCode(currentFrame());
}

unsigned long CAMPProtocolClientIF::currentFrame() const {
    const long fields = mTimeCode.GetTimeCode();
    return fields > 0 ? static_cast<unsigned long>(fields) / 2 : 0;
}

bool CAMPProtocolClientIF::atOutPoint() const {
    return mMarksValid && mOutPoint != 0 && mTransportMode.load() == kXportStop &&
           currentFrame() == mOutPoint - 1;
}
bool CAMPProtocolClientIF::atInPoint() const {
    return mMarksValid && mInPoint != 0 && mTransportMode.load() == kXportStop &&
           currentFrame() == mInPoint;
}
bool CAMPProtocolClientIF::anyOutPoint() const {
    return mMarksValid && mOutPoint != 0 && mTransportMode.load() == kXportStop;
}
bool CAMPProtocolClientIF::anyInPoint() const {
    return mMarksValid && mInPoint != 0 && mTransportMode.load() == kXportStop;
}

bool CAMPProtocolClientIF::splitName(const char* name, std::string& folder, std::string& clip) {
    folder.clear();
    clip.clear();
    if (!name)
        return false;
    const std::string cut = std::string(name).substr(0, 199);
    std::vector<std::string> pieces;
    std::string piece;
    for (char ch : cut) {
        if (ch == '/') {
            if (!piece.empty())
                pieces.push_back(piece);
            piece.clear();
        } else {
            piece += ch;
        }
    }
    if (!piece.empty())
        pieces.push_back(piece);
    if (pieces.size() == 1)
        clip = pieces[0];
    else if (pieces.size() >= 2) {
        folder = pieces[0];
        clip = pieces[1];
    }
    return !clip.empty();
}

void CAMPProtocolClientIF::statusText(const std::string& text) {
    if (mpSourceMachine)
        mpSourceMachine->setStatusMessage(text, 10);
}

void CAMPProtocolClientIF::setGangID(unsigned short id) {
    mCurrentGangID.store(0);
    const uint8_t value =
        static_cast<uint8_t>(id != 0 ? ((id & 0xFF) | mGangCommandFlag) : (id & 0xFF));
    bool refused = false, notSupported = false;
    if (!sendEnterGang(value, refused, notSupported))
        return;
    if (refused) {
        mServerGangingSupported.store(false);
        if (notSupported) {
            statusText("Ganging not supported on AMP Server");
            mReportFacility.report(kReportError,
                                   "AMP Protocol Client I/F (%u): Enter gang - Error executing "
                                   "command ErrNo:'%d'",
                                   mClientMachineID, -4);
        } else {
            statusText("Ganging command returned NAK on AMP Server");
            mReportFacility.report(kReportError,
                                   "AMP Protocol Client I/F (%u): Enter gang - Error executing "
                                   "command ErrNo:'%d'",
                                   mClientMachineID, -2);
        }
        return;
    }
    finishGang(id, "AMP Protocol Client I/F");
}

void CAMPProtocolClientIF::finishGang(unsigned short id, const char* driver) {
    if (waitForGangComplete(id)) {
        if (id != 0) {
            setGangInfo();
            mServerGangingSupported.store(true);
            mCurrentGangID.store(id);
        }
        return;
    }
    statusText("Ganging command not supported on AMP Server");
    mReportFacility.report(kReportError, "%s (%u): Gang ID - command timeout", driver,
                           mClientMachineID);
    mServerGangingSupported.store(false);
}

// ---- replies ----------------------------------------------------------------

bool CAMPProtocolClientIF::DetermineStatusResponse(const unsigned char* bytes, int length) {
    if (length <= 0 || !bytes)
        return true;
    if (bytes[0] & 0x01) {
        if (!mStatus.IsOffline() && mDebugFlags.test(CProtocolDebugFlags::kErrors))
            mReportFacility.report(kReportWarning,
                                   "AMP Protocol Client I/F (%u): Channel is offline. Status = "
                                   "0x%02X",
                                   mClientMachineID, bytes[0]);
        mStatus.SetOffline();
    } else {
        if (mStatus.IsOffline() && mDebugFlags.test(CProtocolDebugFlags::kInfo))
            mReportFacility.report(kReportInformation,
                                   "AMP Protocol Client I/F (%u): Channel is online.",
                                   mClientMachineID);
        mStatus.ClearOffline();
        if (getServerName() == kNoServerName)
            RequestDeviceName();
    }
    if (length > 2)
        (bytes[2] & 0x01) ? mStatus.SetClipCued() : mStatus.ClearClipCued();
    if (length > 3)
        (bytes[3] & 0x01) ? mStatus.ClearNoMedia() : mStatus.SetNoMedia();
    if (length > 4) {
        (bytes[4] & 0x20) ? mStatus.SetLoopMode() : mStatus.ClearLoopMode();
        (bytes[4] & 0x10) ? mStatus.SetAudioMuted() : mStatus.ClearAudioMuted();
    }
    if (length > 13) {
        const unsigned char b = bytes[13];
        const uint32_t source = (b & 0x01)   ? 8
                                : (b & 0x08) ? 2
                                : (b & 0x10) ? 4
                                : (b & 0x20) ? 1
                                             : 0;
        if (source != mReportedTimecodeMode) {
            mReportedTimecodeMode = source;
            if (mpSourceMachine)
                mpSourceMachine->notifyTimeCodeModeChange(static_cast<unsigned short>(source));
        }
    }
    if (mpSourceMachine)
        mpSourceMachine->notifyStatus(mStatus);
    // The transport mode reads bytes 1 and 2; a short reply counts as zeros.
    const unsigned char none = 0;
    unsigned char xport[3] = {bytes[0], length > 1 ? bytes[1] : none, length > 2 ? bytes[2] : none};
    DetermineXportMode(xport);
    return true;
}

bool CAMPProtocolClientIF::DetermineGangStatusResponse(unsigned short a, unsigned short b) {
    if (mpSourceMachine)
        mpSourceMachine->notifyGangStatusResponse(a, b);
    return true;
}

bool CAMPProtocolClientIF::DetermineDeviceNameResponse(const unsigned char* reply, int length) {
    if (!reply || length < 5 || reply[0] != 0x82 || reply[1] != 0x2C)
        return false;
    int n = reply[4];
    if (n > static_cast<int>(kMaxServerName))
        n = kMaxServerName;
    if (5 + n > length)
        n = length - 5;
    setServerName(std::string(reinterpret_cast<const char*>(reply + 5), n).c_str());
    return true;
}

void CAMPProtocolClientIF::notifyDeviceType() const {
    if (mpSourceMachine)
        mpSourceMachine->notifyDeviceTypeChange(mDeviceType[1]);
}

void CAMPProtocolClientIF::setServerName(const char* name) {
    std::lock_guard<std::mutex> hold(mNameLock);
    mServerName = name ? name : "";
}

std::string CAMPProtocolClientIF::getServerName() const {
    std::lock_guard<std::mutex> hold(mNameLock);
    return mServerName;
}

unsigned short CAMPProtocolClientIF::requestedTimecodeMode(unsigned long configured,
                                                          unsigned short special) {
    switch (configured) {
        case 1:
        case 3:
            return 1;
        case 2:
            return 2;
        case 4:
        case 7:
        case 8:
            return special;
        default:
            return 0;
    }
}

uint8_t CAMPProtocolClientIF::getTimecodeMode() const {
    return static_cast<uint8_t>(requestedTimecodeMode(mTimecodeMode, mSpecialTCRequest));
}

void CAMPProtocolClientIF::setSpecialTCModeType() {
    const unsigned short t = mDeviceType[1];
    mSpecialTCRequest = (t == 3 || t == 4 || t == 5) ? 12 : 4;
}

// ---- connection -------------------------------------------------------------

bool CAMPProtocolClientIF::makeConnection() {
    setServerGangID(15);
    setServerGangID(0);
    RequestDeviceName();
    getDeviceType();
    setSpecialTCModeType();
    return true;
}

void CAMPProtocolClientIF::shutDownForParamUpdate(bool&) {
    mAnnounceConnection.store(true);
    if (mRunning.load() || CThread::isRunning()) {
        CSignalingEvent stopped;
        CTask::stop(stopped);
        const bool ok = stopped.blockUntilComplete();
        CThread::stop();
        if (!ok)
            mReportFacility.report(kReportError,
                                   "AMP Protocol Client I/F (%u): Control task could not be "
                                   "stopped.",
                                   mClientMachineID);
    } else {
        mReportFacility.report(kReportWarning,
                               "AMP Protocol Client I/F (%u): Stop ignored. Control task not "
                               "running.",
                               mClientMachineID);
    }
}

void CAMPProtocolClientIF::restartAfterParamUpdate() {
    mServerGangingSupported.store(false);
    mGangCommandFlag = 0x80;
    const auto t0 = std::chrono::steady_clock::now();
    if (!CThread::isRunning()) {
        CSignalingEvent started;
        if (CTask::start(started) == 0 || !started.blockUntilComplete()) {
            mReportFacility.report(kReportError,
                                   "AMP Protocol Client (%u): Control task could not be started.",
                                   mClientMachineID);
            return;
        }
    }
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation, "AMP Protocol Client (%u): Connect.",
                               mClientMachineID);
    Connect();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (ms >= kConnectionTimingThresholdmSecs)
        mReportFacility.report(kReportError,
                               "AMP Protocol Client (%u): connection time: %5.3f msec",
                               mClientMachineID, ms);
}
