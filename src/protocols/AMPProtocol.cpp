#include "protocols/AMPProtocol.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/Time.h"
#include "protocols/SourceDeviceStatus.h"

namespace {

constexpr const char kControlResponse[] = "AMP Serial Client (%u): Received control response: '%s'";

std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return "";
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

// ---- receive task -----------------------------------------------------------

CAMPReceiveTask::CAMPReceiveTask(CAMPProtocol* parent, const char* name,
                                 CThread::ThreadPriority priority)
    : CTask(name, priority, 0, 100000, 0, 5000, 5000), mpParent(parent) {}

bool CAMPReceiveTask::stopAsked() {
    if (!mStopSeen.load() && checkStopped(0))
        mStopSeen.store(true);
    return mStopSeen.load();
}

void CAMPReceiveTask::run() {
    mStopSeen.store(false);
    signalStarted();
    int state = CAMPProtocol::kWaitFirstByte;
    while (!stopAsked())
        state = mpParent->WaitState(state);
}

// ---- the driver -------------------------------------------------------------

CAMPProtocol::CAMPProtocol(CProtocolOwnerIF* owner, CProtocolDebugFlags& flags,
                           unsigned short machineID, const char* channel)
    : CAMPProtocolClientIF(owner, machineID, flags, "AMPProtocolSendTask", channel, 2),
      mPort(-1),
      mpParams(nullptr),
      mReceiveTask(this, "AMPProtocol", 2),
      mReceive{},
      mRemaining(0),
      mHeld(0),
      mServerResponding(false),
      mStartTimeReceived(false),
      mClipDataHeld(false),
      mLastCommand(0),
      mClipStartTime(0),
      mClipEnd(0),
      mClipDuration(0),
      mPendingClipReplies(0),
      mDeviceTimeCode(0),
      mReceiveRetryCount(0) {
    mTimecodeMode = 4;
    mIsOpen.store(false);
}

CAMPProtocol::~CAMPProtocol() {
    if (mIsOpen.load() || CThread::isRunning() || mReceiveTask.CThread::isRunning())
        close();
}

void CAMPProtocol::useLink(std::unique_ptr<CWinSocket> link) {
    std::lock_guard<std::mutex> hold(mLinkLock);
    mpLink = std::move(link);
}

int CAMPProtocol::open(int port, unsigned long timecodeMode, CSerialPortParamIF* params) {
    {
        CSyncLock hold(*mpClientMutex, 5000);
        if (!hold || mIsOpen.load())
            return 0;
        mPort = port;
        mpParams = params;
        (void)timecodeMode;
        std::lock_guard<std::mutex> link(mLinkLock);
        if (!openSerialLine(mpLink, mClientMachineID, mDebugFlags, port, params, this))
            return 0;
    }
    portRestartedAfterParamUpdate();
    return 0;
}

void CAMPProtocol::close() {
    bool reopen = false;
    portIsShuttingDownForParamUpdate(reopen);
    std::lock_guard<std::mutex> link(mLinkLock);
    if (mpLink) {
        mpLink->DisconnectFromHost();
        mpLink.reset();
    }
}

bool CAMPProtocol::startReceiveTask() {
    if (mReceiveTask.CThread::isRunning())
        return true;
    CSignalingEvent started;
    if (mReceiveTask.start(started) == 0 || !started.blockUntilComplete()) {
        mReportFacility.report(kReportError, "AMP Protocol receive task could not be started. ");
        return false;
    }
    return true;
}

void CAMPProtocol::stopReceiveTask() {
    if (!mReceiveTask.CThread::isRunning())
        return;
    CSignalingEvent stopped;
    mReceiveTask.stop(stopped);
    if (!stopped.blockUntilComplete())
        mReportFacility.report(kReportError, "AMP Protocol receive task could not be stopped. ");
    mReceiveTask.CThread::stop();
}

void CAMPProtocol::portIsShuttingDownForParamUpdate(bool& reopen) {
    CSyncLock hold(*mpClientMutex, 5000);
    if (!hold || !mIsOpen.load())
        return;
    shutDownForParamUpdate(reopen);
    stopReceiveTask();
    mIsOpen.store(false);
}

void CAMPProtocol::portRestartedAfterParamUpdate() {
    CSyncLock hold(*mpClientMutex, 5000);
    if (!hold || mIsOpen.load())
        return;
    {
        std::lock_guard<std::mutex> link(mLinkLock);
        if (!mpLink)
            return;
    }
    if (!startReceiveTask())
        return;
    // Open before the connect item runs.
    mIsOpen.store(true);
    restartAfterParamUpdate();
}

// ---- sending ----------------------------------------------------------------

int CAMPProtocol::Send(const uint8_t* bytes, std::size_t n) {
    std::lock_guard<std::mutex> hold(mLinkLock);
    mLastFrame.assign(bytes, bytes + n);
    if (!mpLink)
        return 0;
    return mpLink->Send(reinterpret_cast<const char*>(bytes), static_cast<unsigned>(n));
}

std::vector<uint8_t> CAMPProtocol::lastFrame() const {
    std::lock_guard<std::mutex> hold(mLinkLock);
    return mLastFrame;
}

int CAMPProtocol::sendCommand(const amp::CCommand& c, bool record) {
    uint8_t frame[amp::kMaxCommand + 1];
    const std::size_t n = amp::serialFrame(c, frame, sizeof frame);
    if (n == 0)
        return -1;
    if (record)
        mLastCommand.store(static_cast<uint16_t>(frame[0] << 8 | frame[1]));
    return Send(frame, n);
}

void CAMPProtocol::SendAMPCmd(uint16_t code) {
    sendCommand(amp::CCommand(code >> 8, code & 0xFF), true);
}

void CAMPProtocol::SendAMPCmdNByte(uint16_t code, uint8_t b) {
    amp::CCommand c(code >> 8, code & 0xFF);
    c.add(b);
    sendCommand(c, true);
}

void CAMPProtocol::SendAMPSpeed(uint16_t code, float speed) {
    SendAMPCmdNByte(code, amp::speedByte(speed));
}

void CAMPProtocol::addTimecode(amp::CCommand& c, unsigned long fields, bool dropFrame) const {
    const CTimeCode tc(static_cast<long>(fields), mTimeCode.GetFrameRate(),
                       dropFrame ? kTCDropFrame : kTCNonDropFrame, false);
    unsigned char h, m, s, f, field;
    tc.GetTimeBCD(h, m, s, f, field);
    c.addTimecodeBcd(f, s, m, h);
}

void CAMPProtocol::SendAMPTime(uint16_t code, unsigned long count) {
    amp::CCommand c(code >> 8, code & 0xFF);
    addTimecode(c, count, mTimeCode.GetType() == kTCDropFrame);
    sendCommand(c, true);
}

void CAMPProtocol::SendAMPNameCommand(uint16_t code, const std::string& name) {
    const amp::CCommand c = amp::nameCommand(code >> 8, code & 0xFF, name.data(), name.size());
    sendCommand(c, true);
}

void CAMPProtocol::SendStatusRequest() {
    SendAMPCmdNByte(0x6120, 0x05);
}

void CAMPProtocol::SendDeviceTypeRequest() {
    static const uint8_t kRequest[] = {0x00, 0x11, 0x11};
    Send(kRequest, sizeof kRequest);
}

void CAMPProtocol::info(const char* format) {
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation, format, mClientMachineID);
}

unsigned long CAMPProtocol::deviceCount() const {
    const long v = mDeviceTimeCode.load();
    return v > 0 ? static_cast<unsigned long>(v) : 0;
}

bool CAMPProtocol::atOut() const {
    return mMarksValid && mOutPoint != 0 && mTransportMode.load() == kXportStop &&
           mOutPoint == deviceCount() / 2 + 1;
}

bool CAMPProtocol::atIn() const {
    return mMarksValid && mInPoint != 0 && mTransportMode.load() == kXportStop &&
           mInPoint == deviceCount() / 2;
}

unsigned long CAMPProtocol::GetCurrentTimeCode() {
    return deviceCount();
}

// ---- client-thread operations -----------------------------------------------

void CAMPProtocol::setLocalMode(bool) {
    SendAMPCmd(0x000C);
}

void CAMPProtocol::setPlay() {
    info("AMP Serial Client (%u): Play Clip");
    if (atOut())
        resetServerMarks();
    SendAMPCmd(0x2001);
}

void CAMPProtocol::setStop() {
    info("AMP Serial Client (%u): Stop");
    SendAMPCmd(0x2000);
}

void CAMPProtocol::setRecord() {
    SendAMPCmd(0x2002);
}

void CAMPProtocol::setRecordDuration(unsigned long count) {
    SendAMPTime(0xA41D, count);
}

void CAMPProtocol::setRewind() {
    if (atIn())
        resetServerMarks();
    SendAMPCmd(0x2020);
}

void CAMPProtocol::setFastForward() {
    if (atOut())
        resetServerMarks();
    SendAMPCmd(0x2010);
}

void CAMPProtocol::setVariableFwd(float s) {
    if (atOut())
        resetServerMarks();
    SendAMPSpeed(0x2112, s);
}

void CAMPProtocol::setVariableRev(float s) {
    if (atIn())
        resetServerMarks();
    SendAMPSpeed(0x2122, s);
}

void CAMPProtocol::setShuttleFwd(float s) {
    if (anyOutPoint())
        resetServerMarks();
    SendAMPSpeed(0x2113, s);
}

void CAMPProtocol::setShuttleRev(float s) {
    if (anyInPoint())
        resetServerMarks();
    SendAMPSpeed(0x2123, s);
}

void CAMPProtocol::setTimeCodeMode() {
    const uint8_t mode = mTimecodeMode == 4 ? 0x01 : mTimecodeMode == 2 ? 0x02 : 0x00;
    SendAMPCmdNByte(0x4136, mode);
}

void CAMPProtocol::getTimeCode() {
    SendAMPCmdNByte(0x610C, getTimecodeMode());
}

void CAMPProtocol::setEject(unsigned short id) {
    SendAMPCmd(0x200F);
    plat::sleepMs(25);
    notifyMachineCtrlResult(id, 1);
}

void CAMPProtocol::getStatus() {
    SendStatusRequest();
}

void CAMPProtocol::getDeviceName() {
    SendAMPCmd(0xA02C);
}

void CAMPProtocol::setLoopMode(bool on) {
    SendAMPCmdNByte(0x4142, on ? 1 : 0);
}

void CAMPProtocol::getGangStatus() {
    SendAMPCmd(0xA033);
}

void CAMPProtocol::setGangInfo() {
    info("AMP Serial Client (%u): Set Gang Info");
    SendAMPCmd(0xA034);
}

void CAMPProtocol::getDeviceType() {
    info("AMP Serial Client (%u): Get Device Type");
    SendDeviceTypeRequest();
}

bool CAMPProtocol::sendEnterGang(uint8_t value, bool& refused, bool& notSupported) {
    refused = notSupported = false;
    SendAMPCmdNByte(0xA132, value);
    return true;
}

void CAMPProtocol::setGangID(unsigned short id) {
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation, "AMP Serial Client (%u): Set Gang ID :%u",
                               mClientMachineID, static_cast<unsigned>(id));
    bool refused = false, notSupported = false;
    sendEnterGang(
        amp::enterGangCommand(static_cast<uint8_t>(id), static_cast<uint8_t>(mGangCommandFlag))
            .data()[2],
        refused, notSupported);
    finishGang(id, "AMP Serial Client");
}

void CAMPProtocol::setClipDelete(char* name, unsigned short id) {
    std::string folder, clip;
    if (!splitName(name, folder, clip)) {
        notifyMachineCtrlResult(id, 9);
        return;
    }
    SendAMPNameCommand(0xAA10, clip);
    plat::sleepMs(50);
    notifyMachineCtrlResult(id, 6);
}

void CAMPProtocol::setFolder(char* folder) {
    const std::string f = folder ? folder : "";
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation,
                               "AMP Serial Client (%u): Set Current Folder '%s'", mClientMachineID,
                               f.c_str());
    const amp::CCommand c = amp::nameCommand(0xA2, 0x0E, f.data(), f.size());
    sendCommand(c, false);
}

void CAMPProtocol::takeClip(const std::string& folder, const std::string& clip,
                            uint32_t folderSettleMs, bool loadsFolder) {
    if (!folder.empty()) {
        setFolder(const_cast<char*>(folder.c_str()));
        plat::sleepMs(folderSettleMs);
    }
    mPendingClipReplies.store(5);
    std::lock_guard<std::mutex> hold(mTextLock);
    mLoadedClip = clip;
    if (loadsFolder)
        mLoadedClipFolder = folder.empty() ? mCurrentFolder : folder;
}

void CAMPProtocol::askCurrentClipName() {
    // The server takes a while to report a newly loaded clip.
    plat::sleepMs(200);
    if (mpSourceMachine)
        mpSourceMachine->RequestCurrentClipName();
}

void CAMPProtocol::setClipToBegin(char* name) {
    std::string folder, clip;
    splitName(name, folder, clip);
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation,
                               "AMP Serial Client (%u): Load Clip '%s' To Beginning",
                               mClientMachineID, clip.c_str());
    if (!clip.empty()) {
        takeClip(folder, clip, 50, true);
        SendAMPCmd(0x4041);
        sendCommand(amp::loadClipCommand(clip.data(), clip.size(), nullptr), true);
        mInPoint = 0;
        mOutPoint = 0;
        mMarksValid = true;
        mDeviceTimeCode.store(0);
    }
    askCurrentClipName();
}

void CAMPProtocol::setClipToTime(char* name, unsigned long frames, bool dropFrame) {
    std::string folder, clip;
    splitName(name, folder, clip);
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo)) {
        char tc[CTimeCode::kTextSize];
        const CTimeCode t(static_cast<long>(2 * frames), mTimeCode.GetFrameRate(),
                          dropFrame ? kTCDropFrame : kTCNonDropFrame, false);
        mReportFacility.report(kReportInformation,
                               "AMP Serial Client (%u): Load Clip '%s' To Time: %s,%s",
                               mClientMachineID, name ? name : "", t.GetTimeCode(tc, false, ""),
                               dropFrame ? "DF" : "NDF");
    }
    if (!clip.empty()) {
        takeClip(folder, clip, 50, false);
        mTimeCode.SetType(dropFrame ? kTCDropFrame : kTCNonDropFrame);
        mDeviceTimeCode.store(static_cast<long>(2 * frames));
        SendAMPCmd(0x4041);
        uint8_t bcd[4];
        {
            amp::CCommand t(0, 0);
            addTimecode(t, 2 * frames, dropFrame);
            std::memcpy(bcd, t.data() + 2, 4);
        }
        sendCommand(amp::loadClipCommand(clip.data(), clip.size(), bcd), true);
        mInPoint = frames;
        mOutPoint = 0;
        mMarksValid = true;
    }
    askCurrentClipName();
}

void CAMPProtocol::setRecordWithData(char* name, unsigned long count) {
    std::string folder, clip;
    splitName(name, folder, clip);
    if (!clip.empty()) {
        takeClip(folder, clip, 30, false);
        amp::CCommand c(0xAE, 0x02);
        c.openCount();
        addTimecode(c, 2 * count, mTimeCode.GetType() == kTCDropFrame);
        c.addName(clip.data(), clip.size());
        c.closeCount();
        sendCommand(c, true);
    }
    askCurrentClipName();
}

void CAMPProtocol::setCue(unsigned long frames, bool) {
    const bool loaded = !getLoadedClip().empty();
    if (loaded) {
        if (frames == 0xFFFFFFFFul) {
            const unsigned long end = mClipEnd.load();
            frames = end >= 2 ? end / 2 - 1 : 0;
        }
        SendAMPCmd(0x4041);
        SendAMPTime(0x2431, 2 * frames);
        mMarksValid = false;
    }
    mServerMarksClearPending.store(false);
}

void CAMPProtocol::setToMarkIn(unsigned long frames) {
    if (getLoadedClip().empty())
        return;
    SendAMPCmd(0x4041);
    SendAMPTime(0x4414, 2 * frames);
    mInPoint = frames;
    mMarksValid = true;
    mDeviceTimeCode.store(static_cast<long>(2 * frames));
}

void CAMPProtocol::setClipOutTime(unsigned long frames) {
    if (getLoadedClip().empty())
        return;
    SendAMPTime(0x4415, 2 * frames);
    mOutPoint = frames;
}

void CAMPProtocol::stepOneFrame(bool onMark, uint8_t cmd2) {
    // On the mark the server would refuse the step: cue to where it is.
    if (onMark) {
        setCue(deviceCount() / 2, false);
        plat::sleepMs(50);
    }
    amp::CCommand c(0x24, cmd2);
    c.addTimecodeBcd(0, 0, 0, 2);
    sendCommand(c, true);
}

void CAMPProtocol::setStepFwd() {
    stepOneFrame(atOut(), 0x11);
}

void CAMPProtocol::setStepRev() {
    stepOneFrame(atIn(), 0x21);
}

int CAMPProtocol::StepFwd() {
    setStepFwd();
    return 0;
}

int CAMPProtocol::StepBkwd() {
    setStepRev();
    return 0;
}

void CAMPProtocol::getCurrentClip() {
    info("AMP Serial Client (%u): Get Current Clip");
    SendAMPCmd(0xA016);
}

void CAMPProtocol::getFirstClipName() {
    info("AMP Serial Client (%u): Get first clip request");
    amp::CCommand c(0xA2, 0x14);
    c.add16(0);
    sendCommand(c, true);
}

void CAMPProtocol::getNextClipName() {
    info("AMP Serial Client (%u): Get next clip request");
    SendAMPCmdNByte(0xA115, 0x01);
}

void CAMPProtocol::getCurrentFolder() {
    info("AMP Serial Client (%u): Get Current Folder");
    SendAMPCmd(0xA00F);
}

void CAMPProtocol::getFirstFolder() {
    info("AMP Serial Client (%u): Get first folder request");
    SendAMPCmd(0xA02A);
}

void CAMPProtocol::getNextFolder() {
    info("AMP Serial Client (%u): Get next folder request");
    SendAMPCmd(0xA02B);
}

bool CAMPProtocol::waitForClipData(const std::string& name) {
    {
        std::lock_guard<std::mutex> hold(mHandLock);
        mClipDataHeld = false;
        mClipDataReply.clear();
    }
    std::string folder, clip;
    splitName(name.c_str(), folder, clip);
    amp::CCommand c(0xAA, 0x13);
    c.openCount();
    c.add(0x43);
    c.addName(clip.data(), clip.size());
    c.closeCount();
    sendCommand(c, true);
    startResponseTimer(180);
    while (true) {
        {
            std::lock_guard<std::mutex> hold(mHandLock);
            if (mClipDataHeld)
                break;
        }
        if (responseTimedOut())
            break;
        plat::sleepMs(20);
    }
    cancelResponseTimer();
    std::lock_guard<std::mutex> hold(mHandLock);
    return mClipDataHeld;
}

CAMPClipData CAMPProtocol::getClipData(const char* name) {
    if (!name)
        return CAMPClipData();
    std::string folder, clip;
    if (!splitName(name, folder, clip)) {
        if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
            mReportFacility.report(kReportError,
                                   "AMP Serial Client (%u): Get clip data - Error, invalid "
                                   "clipname",
                                   mClientMachineID);
        return CAMPClipData();
    }
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation, "AMP Serial Client (%u): Get clip '%s' data",
                               mClientMachineID, clip.c_str());
    if (!waitForClipData(name)) {
        if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
            mReportFacility.report(kReportError,
                                   "AMP Serial Client (%u): Get clip Data - Error executing "
                                   "command ErrNo:'%d'",
                                   mClientMachineID, -2);
        return CAMPClipData();
    }
    std::vector<uint8_t> b;
    {
        std::lock_guard<std::mutex> hold(mHandLock);
        b = mClipDataReply;
    }
    return CAMPClipData::fromReply(clip.c_str(), b.data(), b.size());
}

unsigned long CAMPProtocol::getClipStartTime() {
    info("AMP Serial Client (%u): Get Clip Start Time");
    std::string folder, clip;
    if (!splitName(getLoadedClip().c_str(), folder, clip)) {
        if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
            mReportFacility.report(kReportError,
                                   "AMP Serial Client (%u): Clip Start Time - Error, invalid "
                                   "clipname",
                                   mClientMachineID);
        return 0;
    }
    mStartTimeReceived.store(false);
    mClipStartTime.store(0);
    SendAMPNameCommand(0xA225, clip);
    startResponseTimer(120);
    while (!mStartTimeReceived.load() && !responseTimedOut())
        plat::sleepMs(20);
    cancelResponseTimer();
    return mStartTimeReceived.load() ? mClipStartTime.load() : 0;
}

void CAMPProtocol::getCurrentClipData() {
    info("AMP Serial Client (%u): Current clip data");
    const std::string loaded = getLoadedClip();
    if (loaded.empty()) {
        mClipData = CAMPClipData();
        return;
    }
    mClipData = getClipData(loaded.c_str());
    if (mClipData.getClipName().empty())
        return;
    const unsigned long duration = getClipDuration();
    const unsigned long start = getClipStartTime();
    setClipTimes(start, duration);
    if (mpSourceMachine)
        mpSourceMachine->setInPointAndOutPoint(start, start + duration);
}

void CAMPProtocol::setClipTimes(unsigned long start, unsigned long duration) {
    mClipStartTime.store(start);
    mClipDuration.store(duration);
    mClipEnd.store(start + duration);
}

unsigned long CAMPProtocol::wrappedCount(unsigned long count) const {
    const unsigned long end = mClipEnd.load(), start = mClipStartTime.load(),
                        duration = mClipDuration.load();
    if (count >= end && end != 0 && duration != 0 && mTransportMode.load() != kXportRecord &&
        count >= start)
        return start + (count - start) % duration;
    return count;
}

std::string CAMPProtocol::getLoadedClip() const {
    std::lock_guard<std::mutex> hold(mTextLock);
    return mLoadedClip;
}

std::string CAMPProtocol::getCurrentFolderName() const {
    std::lock_guard<std::mutex> hold(mTextLock);
    return mCurrentFolder;
}

// ---- the receive machine ----------------------------------------------------

std::size_t CAMPProtocol::queued() {
    std::lock_guard<std::mutex> hold(mLinkLock);
    return mpLink ? mpLink->bytesAvailable() : 0;
}

bool CAMPProtocol::waitBytes(std::size_t n, long ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (queued() < n) {
        if (std::chrono::steady_clock::now() >= end || mReceiveTask.stopAsked())
            return false;
        plat::sleepMs(2);
    }
    return true;
}

int CAMPProtocol::readBytes(uint8_t* out, std::size_t n) {
    std::lock_guard<std::mutex> hold(mLinkLock);
    if (!mpLink || n == 0)
        return 0;
    return mpLink->Receive(reinterpret_cast<char*>(out), static_cast<unsigned>(n));
}

void CAMPProtocol::discardQueued(std::size_t upTo) {
    uint8_t junk[64];
    while (upTo > 0) {
        const std::size_t q = queued();
        if (q == 0)
            return;
        const std::size_t n = std::min({q, upTo, sizeof junk});
        if (readBytes(junk, n) != static_cast<int>(n))
            return;
        upTo -= n;
    }
}

int CAMPProtocol::WaitState(int state) {
    if (state == kWaitFirstByte) {
        mReceiveRetryCount = 0;
        if (!waitBytes(1, kFirstByteWaitMs) || readBytes(mReceive, 1) != 1) {
            if (mReceiveTask.stopAsked())
                return kWaitFirstByte;
            if (mpSourceMachine)
                mpSourceMachine->notifyAvailStatusChange(0);
            mServerResponding.store(false);
            return kWaitFirstByte;
        }
        const uint8_t cmd1 = mReceive[0];
        mHeld = 1;
        if (cmd1 == 0x82 || cmd1 == 0x8A) {
            if (!waitBytes(3, 100) || readBytes(mReceive + 1, 3) != 3) {
                if (mpSourceMachine)
                    mpSourceMachine->notifyAvailStatusChange(0);
                mServerResponding.store(false);
                mRemaining = 0;
                return kWaitFirstByte;
            }
            mHeld = 4;
            const uint16_t count = static_cast<uint16_t>(mReceive[2] << 8 | mReceive[3]);
            // An announced count past the buffer is read to its end and
            // dropped, so the line finds the next reply's start.
            const std::size_t fits = amp::cappedReplyCount(count);
            if (fits < count) {
                if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
                    mReportFacility.report(kReportError,
                                           "AMP Serial Client (%u): Reply of %u bytes is over "
                                           "long; dropped.",
                                           mClientMachineID, static_cast<unsigned>(count));
                std::size_t left = static_cast<std::size_t>(count) + 1;
                int quiet = 0;
                while (left > 0 && quiet < kRestRounds && !mReceiveTask.stopAsked()) {
                    if (!waitBytes(1, kRestWaitMs)) {
                        ++quiet;
                        continue;
                    }
                    quiet = 0;
                    const std::size_t take = std::min(left, queued());
                    discardQueued(take);
                    left -= take;
                }
                mRemaining = 0;
                return kWaitFirstByte;
            }
            mRemaining = static_cast<int32_t>(count) + 1;
        } else {
            mRemaining = (cmd1 & 0x0F) + 2;
        }
        if (mRemaining > 2)
            return kWaitRest;
        if (cmd1 == 0x10) {
            if (queued() >= 2) {
                readBytes(mReceive + 1, 2);
                return kWaitFirstByte;
            }
            return kWaitRest;
        }
        if (cmd1 == 0x80) {
            if (queued() < 2)
                return kWaitFirstByte;
            readBytes(mReceive + 1, 2);
            const uint8_t cmd2 = mReceive[1];
            if (cmd2 == 0x14 || cmd2 == 0x15 || cmd2 == 0x16)
                decodeClip(0x80, cmd2, 3);
            else if (cmd2 == 0x2A || cmd2 == 0x2B)
                decodeFolders(0x80, cmd2, 3);
            return kWaitFirstByte;
        }
        discardQueued(amp::kSerialReplyBuffer);
        return kWaitFirstByte;
    }
    // The rest of the reply, in rounds.
    while (mRemaining > 0) {
        if (!waitBytes(1, kRestWaitMs)) {
            if (mReceiveTask.stopAsked())
                return kWaitFirstByte;
            if (++mReceiveRetryCount >= static_cast<uint32_t>(kRestRounds)) {
                if (mDebugFlags.test(CProtocolDebugFlags::kErrors)) {
                    mReportFacility.report(
                        kReportError,
                        "AMP Serial Client (%u): WaitState: Received a burst of junk data! (%d)",
                        mClientMachineID, static_cast<int>(mRemaining));
                    showReply(kAnyFlag, kControlResponse, mHeld < 50 ? mHeld : 50);
                }
                mRemaining = 0;
                return kWaitFirstByte;
            }
            continue;
        }
        const std::size_t take =
            std::min<std::size_t>(static_cast<std::size_t>(mRemaining), queued());
        if (mHeld + take > sizeof mReceive) {
            mRemaining = 0;
            return kWaitFirstByte;
        }
        if (readBytes(mReceive + mHeld, take) != static_cast<int>(take)) {
            mRemaining = 0;
            return kWaitFirstByte;
        }
        mHeld += take;
        mRemaining -= static_cast<int32_t>(take);
    }
    dispatch(mHeld);
    return kWaitFirstByte;
}

std::string CAMPProtocol::nameAt(std::size_t lengthAt, std::size_t length) const {
    if (lengthAt + 2 > length)
        return "";
    const std::size_t n =
        static_cast<std::size_t>(mReceive[lengthAt]) << 8 | mReceive[lengthAt + 1];
    const std::size_t from = lengthAt + 2;
    // The sum byte closes the frame.
    const std::size_t avail = length > from + 1 ? length - from - 1 : 0;
    return std::string(reinterpret_cast<const char*>(mReceive + from), std::min(n, avail));
}

void CAMPProtocol::decodeClip(uint8_t cmd1, uint8_t cmd2, std::size_t length) {
    if (cmd2 == 0x14 || cmd2 == 0x15) {
        std::string name;
        if (cmd1 == 0x88 && length >= 11)
            name.assign(reinterpret_cast<const char*>(mReceive + 2), 8);
        else if (cmd1 == 0x8A)
            name = nameAt(4, length);
        if (cmd1 == 0x88 || cmd1 == 0x8A)
            showReply(CProtocolDebugFlags::kTrafficOther, kControlResponse, length);
        const std::string folder = getCurrentFolderName();
        if (!folder.empty() && !name.empty())
            name = folder + "/" + name;
        if (mpSourceMachine) {
            mpSourceMachine->notify(name, true);
            mStatus.ClearOffline();
            mpSourceMachine->notifyStatus(mStatus);
        }
        return;
    }
    if (cmd2 != 0x16)
        return;
    if (cmd1 == 0x82) {
        showReply(CProtocolDebugFlags::kTrafficOther, kControlResponse, length);
        const std::string name = nameAt(4, length);
        const std::string loaded = getLoadedClip();
        if (trimmed(name) != trimmed(loaded) && mPendingClipReplies.load() != 0) {
            plat::sleepMs(200);
            mPendingClipReplies.fetch_sub(1);
            if (mpSourceMachine)
                mpSourceMachine->RequestCurrentClipName();
            return;
        }
        std::string folder;
        {
            std::lock_guard<std::mutex> hold(mTextLock);
            mLoadedClip = name;
            folder = mLoadedClipFolder;
        }
        if (mpSourceMachine) {
            mpSourceMachine->RefreshClipNameDisplay(name.c_str());
            if (mpSourceMachine->isClipInList(name)) {
                std::lock_guard<std::mutex> hold(mTextLock);
                mLoadedClipFolder = folder = mCurrentFolder;
            }
        }
        if (!name.empty() && !folder.empty() && folder == getCurrentFolderName())
            RequestCurrentClipData();
        mPendingClipReplies.store(0);
        return;
    }
    mPendingClipReplies.store(0);
    if (cmd1 == 0x80)
        mStatus.SetNoMedia();
}

void CAMPProtocol::decodeFolders(uint8_t cmd1, uint8_t cmd2, std::size_t length) {
    std::list<std::string> names;
    bool last = false;
    if (cmd1 == 0x80) {
        names.push_back("");
        last = true;
    } else if (cmd2 == 0x2A) {
        const std::size_t n =
            length >= 6 ? (static_cast<std::size_t>(mReceive[4]) << 8 | mReceive[5]) : 0;
        names.push_back(n > 250 ? std::string() : nameAt(4, length));
    } else {
        const std::size_t total = static_cast<std::size_t>(mReceive[2]) << 8 | mReceive[3];
        std::size_t at = 4, left = total;
        while (left > 2 && at + 2 <= length) {
            const std::size_t n = static_cast<std::size_t>(mReceive[at]) << 8 | mReceive[at + 1];
            if (n > 250)
                break;
            names.push_back(nameAt(at, length));
            at += 2 + n;
            left = left > 2 + n ? left - 2 - n : 0;
        }
    }
    if (mpSourceMachine)
        mpSourceMachine->addToFolderList(names, last);
}

void CAMPProtocol::showReply(unsigned flag, const char* format, std::size_t n) const {
    if (flag != kAnyFlag && !mDebugFlags.test(flag))
        return;
    if (n > sizeof mReceive)
        n = sizeof mReceive;
    std::string text(2 * n + 1, '\0');
    HexToBCD(static_cast<unsigned>(n), reinterpret_cast<const char*>(mReceive), text.data());
    text.resize(2 * n);
    mReportFacility.report(kReportInformation, format, mClientMachineID, text.c_str());
}

void CAMPProtocol::dispatch(std::size_t length) {
    if (length < 2)
        return;
    const uint8_t cmd1 = mReceive[0], cmd2 = mReceive[1];
    // Status sense.
    if ((cmd1 & 0xF0) == 0x70 && cmd2 == 0x20) {
        const int n = cmd1 & 0x0F;
        uint8_t bytes[16] = {};
        for (int i = 0; i < n && static_cast<std::size_t>(2 + i) < length; ++i)
            bytes[i] = mReceive[2 + i];
        mServerResponding.store(true);
        if (n > 0)
            showReply(CProtocolDebugFlags::kTrafficStatus,
                      "AMP Serial Client (%u): DetermineStatusResponse: '%s'",
                      static_cast<std::size_t>(n) < length ? static_cast<std::size_t>(n) : length);
        DetermineStatusResponse(bytes, n);
        return;
    }
    if (cmd1 == 0x74) {
        switch (cmd2) {
            case 0x00:
            case 0x01:
            case 0x04:
            case 0x05:
            case 0x06:
            case 0x07:
            case 0x0C:
            case 0x14:
            case 0x15:
            case 0x16:
            case 0x17: {
                if (length < 6)
                    return;
                showReply(CProtocolDebugFlags::kTrafficPosition,
                          "AMP Serial Client (%u): Received timecode response: '%s'", 6);
                const bool at25 = mClipData.getFrameRate() == 25;
                CTimeCode tc(mTimeCode);
                tc.SetType(mClipData.isDropFrame() ? kTCDropFrame : kTCNonDropFrame);
                unsigned char field;
                if (at25) {
                    field = (mReceive[5] & 0x80) ? 1 : 0;
                    tc.SetFrameRate(kTCFrameRate25);
                } else {
                    field = (mReceive[3] & 0x80) ? 1 : 0;
                }
                tc.SetTimeBCD(mReceive[5] & 0x3F, mReceive[4] & 0x7F, mReceive[3] & 0x7F,
                              mReceive[2] & 0x3F, field);
                const long raw = tc.GetTimeCode();
                mDeviceTimeCode.store(raw);
                const unsigned long count =
                    wrappedCount(raw > 0 ? static_cast<unsigned long>(raw) : 0);
                if (mpSourceMachine)
                    mpSourceMachine->notifyTime(tc, count);
                return;
            }
            default:
                mTimecodeMode = 4;
                break;
        }
    }
    if (cmd1 == 0x12 && cmd2 == 0x11 && length >= 4) {
        showReply(CProtocolDebugFlags::kTrafficOther, kControlResponse, 4);
        setDeviceTypeValues(mReceive[2], mReceive[3]);
        if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
            mReportFacility.report(kReportInformation,
                                   "AMP Serial Client (%u): Received device type: %d",
                                   mClientMachineID, mReceive[3]);
        setSpecialTCModeType();
        notifyDeviceType();
        return;
    }
    if (cmd1 == 0x11 && cmd2 == 0x12) {
        const unsigned command = mLastCommand.load();
        if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
            mReportFacility.report(kReportError,
                                   "CAMPProtocol::WaitState: Received NAK (0x%.2x) for command "
                                   "0x%.4x",
                                   length > 2 ? static_cast<unsigned>(mReceive[2]) : 0u, command);
        // A server that refuses the gang ID does not gang.
        if (command == 0xA132)
            mServerGangingSupported.store(false);
        return;
    }
    if ((cmd1 & 0xF0) == 0x70 && cmd2 == 0x33 && length >= 3) {
        mGangStatus.store(mReceive[2] & 0x0F);
        return;
    }
    if (cmd1 == 0x82 && cmd2 == 0x2C) {
        mServerResponding.store(true);
        DetermineDeviceNameResponse(mReceive, static_cast<int>(length));
        return;
    }
    if ((cmd1 == 0x82 && cmd2 == 0x0F) || (cmd1 == 0x8A && cmd2 == 0x13) ||
        (cmd1 == 0x84 && (cmd2 == 0x17 || cmd2 == 0x25)))
        showReply(CProtocolDebugFlags::kTrafficOther, kControlResponse, length);
    if (cmd1 == 0x82 && cmd2 == 0x0F) {
        const std::string folder = nameAt(4, length);
        {
            std::lock_guard<std::mutex> hold(mTextLock);
            mCurrentFolder = folder;
        }
        if (mpSourceMachine)
            mpSourceMachine->notifyLoadedFolderNameChange(folder.c_str());
        return;
    }
    if (cmd1 == 0x8A && cmd2 == 0x13) {
        std::lock_guard<std::mutex> hold(mHandLock);
        mClipDataReply.assign(mReceive, mReceive + length);
        mClipDataHeld = true;
        return;
    }
    if (cmd1 == 0x84 && cmd2 == 0x17 && length >= 6) {
        CTimeCode d(mTimeCode);
        d.SetTimeBCD(mReceive[5], mReceive[4], mReceive[3], mReceive[2], 0);
        const long frames = d.GetTimeCode() / 2;
        if (frames > 0 && mpSourceMachine) {
            const unsigned long start = mClipStartTime.load();
            mpSourceMachine->setInPointAndOutPoint(start,
                                                   start + static_cast<unsigned long>(frames));
        }
        mClipStartTime.store(0);
        return;
    }
    if (cmd1 == 0x84 && cmd2 == 0x25 && length >= 6) {
        CTimeCode s = mClipData.startTimecode();
        s.SetTimeBCD(mReceive[5], mReceive[4], mReceive[3], mReceive[2], 0);
        const long v = s.GetTimeCode();
        mClipStartTime.store(v > 0 ? static_cast<unsigned long>(v) : 0);
        mStartTimeReceived.store(true);
        return;
    }
    if ((cmd1 & 0xF0) == 0x80) {
        if (cmd2 == 0x2A || cmd2 == 0x2B)
            decodeFolders(cmd1, cmd2, length);
        else
            decodeClip(cmd1, cmd2, length);
    }
}
