/*
 * Drives a video machine over a serial line with short binary command frames and decodes its
 * replies in a task of its own. A request builds a frame of two command bytes, any data and a
 * checksum, and hands it to the link at once without waiting for the reply. The task loops over
 * WaitState(), which gathers one reply in mRxBuffer and passes it to decode(), whose tests store
 * the result and mostly notify the source machine. Requests and task share the link under
 * mLinkLock, taken anew for each send, count and read. The link must exist before the task can
 * start, and close() stops the task before it drops the link.
 */
#include "protocols/BVWProtocol.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/Time.h"
#include "protocols/AMPFrame.h"
#include "runtime/ReportLine.h"
#include "runtime/SecFrames.h"

namespace {

// Fixed frames with the checksum already in the last byte, the low 8 bits of the sum of the bytes
// before it: 0x20 + 0x04 = 0x24. A change to any byte needs a new checksum.
constexpr uint8_t kStandbyOff[] = {0x20, 0x04, 0x24};
constexpr uint8_t kStatusSense[] = {0x61, 0x20, 0x03, 0x84};
constexpr uint8_t kDeviceTypeRequest[] = {0x00, 0x11, 0x11};

}  // namespace

// The timecode mode starts as 4, which TimeCodeModePresetRequest() sends as 1, until open() stores
// the configured one.
CBVWProtocol::CBVWProtocol(CProtocolOwnerIF* owner, CProtocolDebugFlags& flags, long machineID)
    : CSrcMachineProtocolIF(owner, flags, machineID),
      CTask("BVWProtocol", 2, 0, 100000, 1000, 5000, 5000),
      mMutex(false, nullptr),
      mRxBuffer{},
      mBytesToRead(0),
      mDeviceType(0),
      mStatusBytes{},
      mTimecodeMode(4),
      mWaitCount(0) {}

// The thread is tested as well as mIsOpen, because a start that failed leaves mIsOpen false while
// the thread may still run.
CBVWProtocol::~CBVWProtocol() {
    if (mIsOpen.load() || CThread::isRunning())
        close();
}

void CBVWProtocol::useLink(std::unique_ptr<CWinSocket> link) {
    std::lock_guard<std::mutex> hold(mLinkLock);
    mpLink = std::move(link);
}

// Returns 0 on each path, so mIsOpen is what tells whether the task came up. A second open changes
// nothing, not even the timecode mode.
int CBVWProtocol::open(int port, unsigned long timecodeMode, CSerialPortParamIF* params) {
    if (mIsOpen.load())
        return 0;
    mTimecodeMode = timecodeMode;
    {
        // The lock must end with this block: portRestartedAfterParamUpdate() takes mLinkLock
        // itself, and a std::mutex can't be locked twice by one thread.
        std::lock_guard<std::mutex> hold(mLinkLock);
        if (!openSerialLine(mpLink, static_cast<unsigned short>(mMachineID), mDebugFlags, port,
                            params, this))
            return 0;
    }
    portRestartedAfterParamUpdate();
    return 0;
}

void CBVWProtocol::close() {
    bool reopen = false;
    portIsShuttingDownForParamUpdate(reopen);
    // Reached with a running thread when the call above returned early, either because it didn't
    // get mMutex or because mIsOpen was false.
    if (CThread::isRunning()) {
        CSignalingEvent stopped;
        CTask::stop(stopped);
        stopped.blockUntilComplete();
        CThread::stop();
    }
    std::lock_guard<std::mutex> hold(mLinkLock);
    if (mpLink) {
        mpLink->DisconnectFromHost();
        mpLink.reset();
    }
}

// Stops the task but leaves mpLink in place, so that portRestartedAfterParamUpdate() can go on
// with the same link. The flag passed in is left untouched. When the task doesn't confirm its
// stop, the thread is stopped and mIsOpen cleared all the same.
void CBVWProtocol::portIsShuttingDownForParamUpdate(bool&) {
    CSyncLock hold(mMutex, 5000);
    if (!hold || !mIsOpen.load())
        return;
    CSignalingEvent stopped;
    CTask::stop(stopped);
    if (!stopped.blockUntilComplete())
        reportLine(kReportError, "*** BVW Protocol control task could not be stopped.\n");
    CThread::stop();
    mIsOpen.store(false);
}

// Starts the receive task on the link already in place. Does nothing when there is no link or the
// task is already open.
void CBVWProtocol::portRestartedAfterParamUpdate() {
    CSyncLock hold(mMutex, 5000);
    if (!hold || mIsOpen.load())
        return;
    {
        std::lock_guard<std::mutex> link(mLinkLock);
        if (!mpLink)
            return;
    }
    CSignalingEvent started;
    if (CTask::start(started) == 0 || !started.blockUntilComplete()) {
        reportLine(kReportError, "BVW75Protocol control task could not be started.\n");
        // Open only when the task really runs.
        return;
    }
    mIsOpen.store(true);
}

// Latches the stop request: once seen, it stays true without asking again. The run loop,
// waitFirst() and WaitState() all poll it, so a stop noticed deep in a wait must still be visible
// to the loop outside.
bool CBVWProtocol::stopAsked() {
    if (!mStopSeen.load() && checkStopped(0))
        mStopSeen.store(true);
    return mStopSeen.load();
}

void CBVWProtocol::run() {
    // Clears the latch of an earlier run, which would otherwise end this one before its first
    // state.
    mStopSeen.store(false);
    signalStarted();
    int state = kWaitFrame;
    while (!stopAsked())
        state = WaitState(state);
}

// ---- sending ----------------------------------------------------------------

int CBVWProtocol::Send(const uint8_t* bytes, std::size_t n) {
    // Takes mLinkLock itself, so no caller may hold it. The frame is remembered even when there is
    // no link, in which case the result is 0.
    std::lock_guard<std::mutex> hold(mLinkLock);
    mLastFrame.assign(bytes, bytes + n);
    if (!mpLink)
        return 0;
    return mpLink->Send(reinterpret_cast<const char*>(bytes), static_cast<unsigned>(n));
}

std::vector<uint8_t> CBVWProtocol::lastFrame() const {
    std::lock_guard<std::mutex> hold(mLinkLock);
    return mLastFrame;
}

// The high byte of the code goes first, then the low byte, then their sum cut to 8 bits: 0x2001 is
// sent as 20 01 21.
int CBVWProtocol::SendBVWCmd(uint16_t code) {
    const uint8_t f[3] = {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code),
                          static_cast<uint8_t>((code >> 8) + code)};
    return Send(f, sizeof f);
}

// The code's low digit in its first byte counts the data bytes, here one: 0x2111 announces a
// single speed byte before the checksum.
int CBVWProtocol::SendBVWSpeed(uint16_t code, float speed) {
    uint8_t f[4] = {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code),
                    amp::speedByte(speed), 0};
    f[3] = amp::sum(f, 3);
    return Send(f, sizeof f);
}

// The name field has a fixed width: a short name is padded with spaces, a longer one is cut, and a
// null name is sent as all spaces.
int CBVWProtocol::SendBVWName(uint16_t code, const char* name) {
    uint8_t f[3 + kNameLength];
    f[0] = static_cast<uint8_t>(code >> 8);
    f[1] = static_cast<uint8_t>(code);
    const std::size_t n = name ? std::strlen(name) : 0;
    for (std::size_t i = 0; i < kNameLength; ++i)
        f[2 + i] = i < n ? static_cast<uint8_t>(name[i]) : ' ';
    f[2 + kNameLength] = amp::sum(f, 2 + kNameLength);
    return Send(f, sizeof f);
}

// Takes frames, but CTimeCode is built from fields, hence the doubling. The BCD digits go out with
// the frames first and the hours last: a cue (0x2431) to 01:02:03:04 is sent as 24 31 04 03 02 01
// 5F.
int CBVWProtocol::SendBVWTime(uint16_t code, unsigned long frames) {
    const CTimeCode tc(static_cast<long>(2 * frames), mTimeCode.GetFrameRate(), mTimeCode.GetType(),
                       false);
    unsigned char h, m, s, fr, field;
    tc.GetTimeBCD(h, m, s, fr, field);
    uint8_t f[7] = {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code), fr, s, m, h, 0};
    f[6] = amp::sum(f, 6);
    return Send(f, sizeof f);
}

// The format must hold exactly one conversion, an unsigned one for the machine ID, since nothing
// else is passed. The same goes for the formats given to tracedCommand() and tracedSpeed().
void CBVWProtocol::trace(const char* format) {
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation, format, static_cast<unsigned>(mMachineID));
}

// Returns 0 whatever the link's send returned, so callers can't tell from it whether the frame
// went out.
int CBVWProtocol::tracedCommand(const char* format, uint16_t code) {
    trace(format);
    SendBVWCmd(code);
    return 0;
}

int CBVWProtocol::tracedSpeed(const char* format, uint16_t code, float speed) {
    trace(format);
    SendBVWSpeed(code, speed);
    return 0;
}

bool CBVWProtocol::clipNameGiven(const char* name, const char* label) {
    if (name && *name)
        return true;
    if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
        mReportFacility.report(kReportError, "BVW Client (%u): %s - Error Bad clip name.",
                               static_cast<unsigned>(mMachineID), label);
    return false;
}

// The name must not be null, as it is assigned to a std::string; the callers check it with
// clipNameGiven() first. mCurrentClip records what was asked for, not what the machine confirmed.
void CBVWProtocol::loadClip(const char* name) {
    SendBVWCmd(0x4041);
    SendBVWName(0x4814, name);
    std::lock_guard<std::mutex> hold(mTextLock);
    mCurrentClip = name;
}

// ---- operations -------------------------------------------------------------

int CBVWProtocol::DisableLocalMode() {
    return tracedCommand("BVW Client (%u): Disable Local", 0x000C);
}

int CBVWProtocol::TimeCodeModePresetRequest() {
    trace("BVW Client (%u): Set Timecode Mode");
    // Configured mode 4 is sent as 1, 8 as 2 and any other as 0, so mode 4 gives the frame 41 36
    // 01 78.
    const uint8_t mode = mTimecodeMode == 4 ? 1 : mTimecodeMode == 8 ? 2 : 0;
    uint8_t f[4] = {0x41, 0x36, mode, 0};
    f[3] = amp::sum(f, 3);
    Send(f, sizeof f);
    return 0;
}

int CBVWProtocol::Play() {
    return tracedCommand("BVW Client (%u): Play Clip", 0x2001);
}

int CBVWProtocol::Stop() {
    return tracedCommand("BVW Client (%u): Stop", 0x2000);
}

int CBVWProtocol::CueToTimeCode(unsigned long frames) {
    // The largest 32-bit value is no position but a request to run forward.
    if (frames == 0xFFFFFFFFul)
        return FastForward();
    setCue(frames, false);
    return 0;
}

int CBVWProtocol::CueToTimeCodeMarkIn(unsigned long frames) {
    setToMarkIn(frames);
    return 0;
}

int CBVWProtocol::SetMarkOutTimeCode(unsigned long frames) {
    setClipOutTime(frames);
    return 0;
}

int CBVWProtocol::JogFwd(float v) {
    return tracedSpeed("BVW Serial Client (%u): Jog Forward", 0x2111, v);
}

int CBVWProtocol::JogRev(float v) {
    return tracedSpeed("BVW Serial Client (%u): Jog Reverse", 0x2121, v);
}

int CBVWProtocol::Rewind() {
    return tracedCommand("BVW Client (%u): Rewind", 0x2020);
}

int CBVWProtocol::FastForward() {
    return tracedCommand("BVW Client (%u): Fast Forward", 0x2010);
}

unsigned long CBVWProtocol::GetCurrentTimeCode() {
    return timecodeFields();
}

int CBVWProtocol::Eject(unsigned short id) {
    trace("BVW Client (%u): Eject");
    SendBVWCmd(0x200F);
    // The result is reported as soon as the command is sent, without waiting for a reply from the
    // machine.
    notifyMachineCtrlResult(id, 1);
    return 0;
}

int CBVWProtocol::ShuttleFwd(float v) {
    return tracedSpeed("BVW Client (%u): Shuttle", 0x2113, v);
}

int CBVWProtocol::ShuttleRev(float v) {
    return tracedSpeed("BVW Client (%u): Shuttle Reverse", 0x2123, v);
}

int CBVWProtocol::VariablePlayFwd(float v) {
    trace("BVW Client (%u): Variable Play Forward");
    return SendBVWSpeed(0x2112, v);
}

int CBVWProtocol::VariablePlayRev(float v) {
    trace("BVW Client (%u): Variable Play Reverse");
    return SendBVWSpeed(0x2122, v);
}

int CBVWProtocol::RequestStatus() {
    Send(kStatusSense, sizeof kStatusSense);
    return 0;
}

int CBVWProtocol::RequestFirstClipName() {
    return tracedCommand("BVW Client (%u): Get First Clip Name", 0xA014);
}

int CBVWProtocol::RequestNextClipName() {
    return tracedCommand("BVW Client (%u): Get Next Clip Name", 0xA015);
}

int CBVWProtocol::LoadClipName(char* name) {
    if (!clipNameGiven(name, "Load Clip To Beginning"))
        return -1;
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation, "BVW Client (%u): Load Clip '%s' To Beginning",
                               static_cast<unsigned>(mMachineID), name);
    loadClip(name);
    return 0;
}

// The time and the drop-frame flag are ignored: the clip is loaded just as LoadClipName() does it.
int CBVWProtocol::LoadAndCueClipName(char* name, unsigned long, bool) {
    if (!clipNameGiven(name, "Load Clip To Time"))
        return -1;
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation,
                               "BVW Serial Client (%u): Load Clip '%s' To Time: time not supported",
                               static_cast<unsigned>(mMachineID), name);
    loadClip(name);
    return 0;
}

std::string CBVWProtocol::getCurrentClipName() const {
    std::lock_guard<std::mutex> hold(mTextLock);
    return mCurrentClip;
}

int CBVWProtocol::GetFirstFolderRequest() {
    return noFolderList();
}

int CBVWProtocol::GetNextFolderRequest() {
    return noFolderList();
}

// A step is a cue to the next frame, counted from the last known position. That position is in
// fields, so 201 / 2 gives frame 100 and the cue goes to 101. The timecode is then requested so
// that the position is refreshed.
int CBVWProtocol::StepFwd() {
    CueToTimeCode(GetCurrentTimeCode() / 2 + 1);
    plat::sleepMs(1);
    RequestTimeCode();
    return 0;
}

int CBVWProtocol::StepBkwd() {
    const unsigned long frame = GetCurrentTimeCode() / 2;
    // The frame number is unsigned, so a step back from 0 would wrap to a huge value; it stays at
    // 0 instead.
    CueToTimeCode(frame > 0 ? frame - 1 : 0);
    plat::sleepMs(1);
    RequestTimeCode();
    return 0;
}

void CBVWProtocol::setCue(unsigned long frames, bool) {
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo)) {
        char tc[CTimeCode::kTextSize];
        const CTimeCode t(static_cast<long>(2 * frames), mTimeCode.GetFrameRate(),
                          mTimeCode.GetType(), false);
        mReportFacility.report(kReportInformation, "BVW Client (%u): Cue Clip To Time: %s,%s",
                               static_cast<unsigned>(mMachineID), t.GetTimeCode(tc, false, ""),
                               mTimeCode.GetType() == kTCDropFrame ? "DF" : "NDF");
    }
    SendBVWTime(0x2431, frames);
}

// Sends three commands in order: the cue, 0x4041, and the in time, with a pause of 30 ms after
// each of the first two. These sleeps block the calling thread for about 60 ms.
void CBVWProtocol::setToMarkIn(unsigned long frames) {
    trace("BVW Client (%u): Cue Clip to mark-in");
    setCue(frames, false);
    plat::sleepMs(30);
    SendBVWCmd(0x4041);
    plat::sleepMs(30);
    SendBVWTime(0x4414, frames);
}

void CBVWProtocol::setClipOutTime(unsigned long frames) {
    trace("BVW Client (%u): Set Out Preset");
    SendBVWTime(0x4415, frames);
}

int CBVWProtocol::PreRoll() {
    return SendBVWCmd(0x2030);
}

int CBVWProtocol::InPreset(unsigned long frames) {
    return SendBVWTime(0x4414, frames);
}

int CBVWProtocol::PreRollPresetTime(unsigned long frames) {
    return SendBVWTime(0x4431, frames);
}

int CBVWProtocol::SendDeviceTypeRequest() {
    return Send(kDeviceTypeRequest, sizeof kDeviceTypeRequest);
}

int CBVWProtocol::SendStandbyOff() {
    return Send(kStandbyOff, sizeof kStandbyOff);
}

// Turns a speed byte into a factor of play speed on a logarithmic scale: 64 gives 1.0, 96 gives 10
// and 32 gives 0.1. Codes below 16 count as standing still.
float CBVWProtocol::SpeedEquation(uint8_t code) {
    if (code < 16)
        return 0.0f;
    return static_cast<float>(std::pow(10.0, (static_cast<double>(code) - 64.0) / 32.0));
}

// ---- receiving --------------------------------------------------------------

std::size_t CBVWProtocol::queued() {
    std::lock_guard<std::mutex> hold(mLinkLock);
    return mpLink ? mpLink->bytesAvailable() : 0;
}

int CBVWProtocol::readBytes(uint8_t* out, std::size_t n) {
    std::lock_guard<std::mutex> hold(mLinkLock);
    if (!mpLink || n == 0)
        return 0;
    return mpLink->Receive(reinterpret_cast<char*>(out), static_cast<unsigned>(n));
}

// Polls for a first byte every 2 ms and gives up after the time or on a stop request. The link
// lock is free between polls, so requests from other threads can be sent meanwhile.
bool CBVWProtocol::waitFirst(long ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (queued() == 0) {
        if (std::chrono::steady_clock::now() >= end || stopAsked())
            return false;
        plat::sleepMs(2);
    }
    return true;
}

// Writes the first n bytes of mRxBuffer as hex, cut at the buffer's size, when the given debug
// flag is set. The text passed as what needs an unsigned conversion and then a string one.
void CBVWProtocol::log(const char* what, std::size_t n, unsigned flag) {
    if (!mDebugFlags.test(flag) || n == 0)
        return;
    static const char kDigits[] = "0123456789abcdef";
    char text[2 * kRxBuffer + 1];
    std::size_t at = 0;
    for (std::size_t i = 0; i < n && i < kRxBuffer; ++i) {
        text[at++] = kDigits[mRxBuffer[i] >> 4];
        text[at++] = kDigits[mRxBuffer[i] & 0x0F];
    }
    text[at] = 0;
    mReportFacility.report(kReportInformation, what, static_cast<unsigned>(mMachineID), text);
}

// The buffer is cleared first so that no bytes of an earlier, longer reply remain behind a short
// one.
void CBVWProtocol::takeFrame(const uint8_t* bytes, std::size_t n) {
    std::memset(mRxBuffer, 0, sizeof mRxBuffer);
    std::memcpy(mRxBuffer, bytes, n < kRxBuffer ? n : kRxBuffer);
}

// Runs one step of the receiver and returns the next state. kWaitFrame reads the first byte and
// works out the length; kWaitRest waits for the remainder, reads it and decodes it.
int CBVWProtocol::WaitState(int state) {
    if (state == kWaitFrame) {
        mWaitCount = 0;
        if (!waitFirst(1000) || readBytes(mRxBuffer, 1) != 1) {
            // A second without a byte reports the machine as unavailable, again on each further
            // timeout. A wait cut short by a stop request says nothing about the machine and is
            // not reported.
            if (!stopAsked() && mpSourceMachine)
                mpSourceMachine->notifyAvailStatusChange(0);
            return kWaitFrame;
        }
        // The low four bits of the first byte count the data bytes. The second command byte and
        // the checksum come on top: after 0x74 another 4 + 2 = 6 bytes are due.
        const unsigned n = mRxBuffer[0] & 0x0F;
        mBytesToRead = static_cast<int32_t>(n + 2);
        if (mBytesToRead > 2)
            return kWaitRest;
        if (mRxBuffer[0] == 0x10) {
            // With the rest of this three-byte reply not yet queued, kWaitRest collects it;
            // mBytesToRead is already 2.
            if (queued() <= 1)
                return kWaitRest;
            readBytes(mRxBuffer + 1, 2);
            log("BVW Client (%u): Received control response: '%s'", 3, 6);
            return kWaitFrame;
        }
        // Junk: clear the line and wake the machine.
        const std::size_t clear = std::min<std::size_t>(queued(), kRxBuffer - 2);
        if (clear > 0)
            readBytes(mRxBuffer + 1, clear);
        SendStandbyOff();
        return kWaitFrame;
    }
    // The first byte stays in mRxBuffer across these returns. Nine waits of 1 ms are allowed; the
    // tenth look that still finds too few bytes gives the reply up and marks the machine offline.
    if (queued() < static_cast<std::size_t>(mBytesToRead)) {
        if (++mWaitCount < 10) {
            plat::sleepMs(1);
            return kWaitRest;
        }
        // Reported only on the change to offline, so a line that keeps sending fragments doesn't
        // fill the log.
        if (!mStatus.IsOffline())
            mReportFacility.report(kReportError, "BVW Client (%u): Received a burst of junk data!",
                                   static_cast<unsigned>(mMachineID));
        mBytesToRead = 0;
        mStatus.SetOffline();
        plat::sleepMs(5);
        return kWaitFrame;
    }
    if (readBytes(mRxBuffer + 1, static_cast<std::size_t>(mBytesToRead)) < 0)
        return kWaitFrame;
    decode();
    return kWaitFrame;
}

// Tries the decoders in turn until one accepts the reply. The clip test must stay last, as it logs
// whatever it doesn't know as not being a clip name.
bool CBVWProtocol::decode() {
    if (mRxBuffer[0] == 0x10) {
        log("BVW Client (%u): Received control response: '%s'", 3, 6);
        return true;
    }
    return DetermineTimeCodeResponse() || DetermineDeviceTypeResponse() ||
           DetermineStatusResponse() || DetermineClipResponse();
}

bool CBVWProtocol::DetermineTimeCodeResponse() {
    if (mRxBuffer[0] != 0x74)
        return false;
    // A first byte of 0x74 also fits a status reply with four data bytes, so returning false lets
    // decode() go on to the status test.
    if (!isTimecodeReply(mRxBuffer[1])) {
        mTimecodeMode = 4;
        return false;
    }
    log("BVW Client (%u): Received timecode response: '%s'", 6, 4);
    takeTimecodeBcd(mRxBuffer + 2);
    return true;
}

bool CBVWProtocol::DetermineDeviceTypeResponse() {
    if (mRxBuffer[0] != 0x12 || mRxBuffer[1] != 0x11)
        return false;
    // The type is sent high byte first: 12 11 01 02 gives 0x0102.
    mDeviceType.store(static_cast<uint16_t>(mRxBuffer[2] << 8 | mRxBuffer[3]));
    log("BVW Client (%u): Received control response: '%s'", 4, 6);
    return true;
}

bool CBVWProtocol::DetermineStatusResponse() {
    if ((mRxBuffer[0] & 0xF0) != 0x70 || mRxBuffer[1] != 0x20)
        return false;
    const unsigned n = mRxBuffer[0] & 0x0F;
    // Cleared first, so that status bytes a shorter reply doesn't carry read as 0 rather than
    // keeping their old values.
    std::memset(mStatusBytes, 0, sizeof mStatusBytes);
    for (unsigned i = 0; i < n && i < sizeof mStatusBytes; ++i)
        mStatusBytes[i] = mRxBuffer[2 + i];
    mStatus.takeSenseBytes(mStatusBytes, n);
    if (mpSourceMachine)
        mpSourceMachine->notifyStatus(mStatus);
    DetermineXportMode(mStatusBytes);
    if (mDebugFlags.test(CProtocolDebugFlags::kTrafficStatus) && n > 0) {
        static const char kDigits[] = "0123456789abcdef";
        // Room for the four leading characters, two digits for each of at most 10 status bytes and
        // the closing zero: 4 + 20 + 1 = 25.
        char text[2 * 10 + 5] = "6120";
        std::size_t at = 4;
        for (unsigned i = 0; i < n && i < 10; ++i) {
            text[at++] = kDigits[mStatusBytes[i] >> 4];
            text[at++] = kDigits[mStatusBytes[i] & 0x0F];
        }
        text[at] = 0;
        mReportFacility.report(kReportInformation,
                               "BVW Client (%u): Received status response: '%s'",
                               static_cast<unsigned>(mMachineID), text);
    }
    return true;
}

bool CBVWProtocol::DetermineClipResponse() {
    if ((mRxBuffer[0] & 0xF0) != 0x80 || mRxBuffer[1] != 0x14) {
        if (mDebugFlags.test(CProtocolDebugFlags::kTrafficOther)) {
            reportLine(kReportInformation, "BVW: Not clip name response\n");
            log("BVW Client (%u): Received control response: '%s'", 8, 6);
        }
        return false;
    }
    // The low four bits give the name's length, which is needed because the name has no closing
    // zero: 0x88 announces eight characters. Padding spaces are passed on as received.
    const unsigned n = mRxBuffer[0] & 0x0F;
    std::string name(reinterpret_cast<const char*>(mRxBuffer + 2),
                     n < kNameLength ? n : kNameLength);
    if (mDebugFlags.test(CProtocolDebugFlags::kTrafficOther))
        reportLine(kReportInformation, "BVW: Recv response - clip name is %s\n", name.c_str());
    if (mpSourceMachine)
        mpSourceMachine->notify(name, true);
    log("BVW Client (%u): Received control response: '%s'", n, 6);
    return true;
}
