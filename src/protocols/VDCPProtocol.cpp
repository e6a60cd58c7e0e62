/*
 * Drives a video server over TCP or a serial line in a command and reply protocol. Requests from
 * other threads are sorted into a control and a status queue, and the methods that carry them out
 * build a frame, send it through exchange() and ExecuteCmd(), and turn the reply into status,
 * timecode, clip data and owner notifications. mpClientMutex covers opening and closing,
 * mPortMutex the use of the link, and mIdLock the loaded clip's ID. The link has to be connected
 * before the device's port can be opened and selected, and both come before clip commands. Status
 * polling notices a device that returns and renews its connection.
 */
#include "protocols/VDCPProtocol.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Time.h"
#include "protocols/SerialLink.h"
#include "runtime/ReportLine.h"

namespace {

// The command groups as they stand in a frame's type byte: immediate for transport commands,
// preset for port selection and cueing, sense for questions.
constexpr uint8_t kImmediate = 0x10;
constexpr uint8_t kPreset = 0x20;
constexpr uint8_t kSense = 0x30;

void sleepMs(int ms) {
    plat::sleepMs(ms);
}

}  // namespace

CVdcpTimecodeFormat vdcpTimecodeFormat(double hz) {
    // The tolerance keeps 59.94 and 60.0 apart, as they differ by 0.06: the first gives drop frame
    // at rate 30, the second non-drop at the same rate. A rate that matches neither test, such as
    // 50, falls through to 25 non-drop.
    if (std::fabs(hz - 59.94) < 0.05 || std::fabs(hz - 29.97) < 0.05)
        return {kTCFrameRate30, kTCDropFrame};
    if (std::fabs(hz - 60.0) < 0.05 || std::fabs(hz - 30.0) < 0.05)
        return {kTCFrameRate30, kTCNonDropFrame};
    return {kTCFrameRate25, kTCNonDropFrame};
}

CVDCPProtocol::CVDCPProtocol(CProtocolOwnerIF* owner, CProtocolDebugFlags& flags, long machineID,
                             const char* hostName, const char* channel, unsigned long serverAddress,
                             unsigned long timecodeMode, int protocolAttribute, int serverType)
    : CSrcMachineClient(owner, static_cast<unsigned short>(machineID), flags, "VDCPProtocol", 2),
      mSerial(false),
      mSerialPort(-1),
      mpSerialParams(nullptr),
      mServerAddress(serverAddress),
      mProtocolAttribute(protocolAttribute),
      mServerType(serverType),
      mChannel(channel ? static_cast<unsigned short>(std::atoi(channel)) : 0),
      mHostName(hostName ? hostName : ""),
      mLoadedId{},
      mTimecodeMode(timecodeMode),
      mTcpPort(serverType == 6 ? kPort + static_cast<unsigned>(machineID) : kPort),
      mPortError{},
      mPortState(0),
      mTimecodeAdvancing(true),
      mClipDuration(0),
      mClipEnd(0),
      mClipStart(0),
      mOutTime(0L, kTCFrameRate30, kTCNonDropFrame, false),
      mMediaStatus(0),
      mListRefreshPending(true),
      mLastCueOk(false),
      mFormat(vdcpTimecodeFormat(59.94)),
      mPortMutex(false, nullptr),
      mSocketFlags((1ul << CProtocolDebugFlags::kErrors) |
                   (1ul << CProtocolDebugFlags::kTrafficOther)) {
    // mListRefreshPending starts out true, so getPortStatus() asks for no list refresh until
    // processList() has seen a list through to its end. Server type 6 gets a TCP port of its own
    // per machine: kPort plus the machine number. A null host name or channel becomes an empty
    // name or channel 0.
    mReportFacility.setGroup("BVWProtocolGroup");
    mDebugFlags.set(CProtocolDebugFlags::kErrors);
}

CVDCPProtocol::CVDCPProtocol(CProtocolOwnerIF* owner, CProtocolDebugFlags& flags, long machineID,
                             const char* hostName, const char* channel, int protocolAttribute,
                             int serverType)
    : CVDCPProtocol(owner, flags, machineID, hostName, channel, 0, 4, protocolAttribute,
                    serverType) {
    // Set after the delegated constructor, which assumes TCP. The address 0 and the timecode mode
    // 4 passed above are placeholders on a serial line: open() with a port brings the real mode,
    // and the link is built from the port and its parameters.
    mSerial = true;
}

CVDCPProtocol::~CVDCPProtocol() {
    // The control task and its thread use the queues and the link, so they are stopped before
    // those members are destroyed.
    close();
}

std::string CVDCPProtocol::getLoadedId() const {
    // Hands out a copy taken under the lock, so the caller can keep using it while another thread
    // changes the ID.
    std::lock_guard<std::mutex> hold(mIdLock);
    return mLoadedId;
}

void CVDCPProtocol::setLoadedId(const char* id) {
    std::lock_guard<std::mutex> hold(mIdLock);
    // Too long an ID would be cut here without notice. Callers therefore compare the length with
    // kLoadedIdSize first; a cut ID would never equal the one the device reports.
    vdcp::copyBounded(mLoadedId, sizeof mLoadedId, id);
}

// ---- open and close -------------------------------------------------------

int CVDCPProtocol::open() {
    // Answers 0 whatever happens, also when the lock is not had within 5 seconds or the connection
    // fails. Whether the driver is open can be read from isOpen().
    CSyncLock hold(*mpClientMutex, 5000);
    if (!hold || isOpen())
        return 0;
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation, "VDCP (%u): Open.", mClientMachineID);
    // In timecode modes 4 and 8 positions are counted from the start of the clip, so the clip
    // begins at 0. In other modes mClipStart is taken from the device's timecode.
    if (mTimecodeMode == 4 || mTimecodeMode == 8)
        mClipStart = 0;
    // The flag stands before the connect item is queued, so the client
    // thread never runs the item against a driver that reads as closed.
    mIsOpen.store(true);
    if (!openConnection())
        mIsOpen.store(false);
    return 0;
}

int CVDCPProtocol::open(int port, unsigned long timecodeMode, CSerialPortParamIF* params) {
    if (!mSerial)
        return open();
    {
        CSyncLock hold(*mpClientMutex, 5000);
        if (!hold || isOpen())
            return 0;
        // Stored before open() runs, because openConnection() builds the serial link from them.
        // The check for an open driver above keeps them from changing under a link in use. The
        // lock is let go at the end of this block, and open() takes it again for itself.
        mSerialPort = port;
        mpSerialParams = params;
        mTimecodeMode = timecodeMode;
    }
    return open();
}

void CVDCPProtocol::portIsShuttingDownForParamUpdate(bool&) {
    // Stops the control task and then its thread, so that nothing reads or writes while the port's
    // parameters change. Unlike close(), this leaves mpSocket in place: the link is the object
    // that is being given new parameters.
    CSyncLock hold(*mpClientMutex, 5000);
    if (!hold || !isOpen())
        return;
    if (CThread::isRunning()) {
        CSignalingEvent stopped;
        CTask::stop(stopped);
        if (!stopped.blockUntilComplete())
            reportLine(kReportError, "VDCP (%u): Protocol control task could not be stopped.\n",
                       mClientMachineID);
        CThread::stop();
    }
    mIsOpen.store(false);
}

void CVDCPProtocol::portRestartedAfterParamUpdate() {
    CSyncLock hold(*mpClientMutex, 5000);
    // A driver that is still open or whose thread still runs was not stopped for the update, so no
    // second task may be started beside it.
    if (!hold || isOpen() || CThread::isRunning())
        return;
    CSignalingEvent started;
    if (CTask::start(started) == 0 || !started.blockUntilComplete())
        reportLine(kReportError, "VDCP (%u): Protocol control task could not be started\n",
                   mClientMachineID);
}

bool CVDCPProtocol::openConnection() {
    {
        CSyncLock port(mPortMutex, 200);
        if (!port)
            return false;
        // A link left from an earlier connection is disconnected before its replacement is
        // created, as both may want the same port.
        if (mpSocket)
            mpSocket->DisconnectFromHost();
        if (mSerial)
            mpSocket = std::make_unique<CSerialLink>(mClientMachineID, mSocketFlags, mSerialPort,
                                                     mpSerialParams, this);
        else
            mpSocket = std::make_unique<CWinSocket>(mClientMachineID, mSocketFlags);
        mpSocket->Initialize();
        if (mpSocket->ConnectToHost(mHostName.c_str(), static_cast<unsigned>(mServerAddress),
                                    mTcpPort) != 0) {
            // The owner is told at once that the machine is offline, and the half-made link is
            // dropped, so mpSocket is null again and the exchange methods see that there is no
            // link.
            mStatus.SetOffline();
            if (mpSourceMachine)
                mpSourceMachine->notifyStatus(mStatus);
            mpSocket->DisconnectFromHost();
            mpSocket.reset();
            return false;
        }
    }
    // The port mutex was released at the end of the block above, since the started task needs it
    // for its own exchanges. A task that already runs is kept and simply works with the new link.
    if (!isRunning() && !CThread::isRunning()) {
        CSignalingEvent started;
        if (CTask::start(started) == 0 || !started.blockUntilComplete()) {
            closeTransport();
            mReportFacility.report(kReportError, "VDCP (%u): Control task could not be started.",
                                   mClientMachineID);
            return false;
        }
    }
    // So far just the link is up. Opening the device's port takes exchanges that can last seconds,
    // so the item leaves them to the client thread instead of holding up the caller of open().
    mControlQueue.push(CClientSendQueueItem(kClientSendConnect, "", 0, 0, 0), false);
    return true;
}

void CVDCPProtocol::closeTransport() {
    CSyncLock port(mPortMutex, 200);
    if (mpSocket) {
        mpSocket->DisconnectFromHost();
        mpSocket.reset();
    }
}

void CVDCPProtocol::close() {
    CSyncLock hold(*mpClientMutex, 5000);
    if (!hold)
        return;
    // The task ends before the link does: an exchange under way would otherwise lose its socket
    // halfway.
    if (CThread::isRunning()) {
        if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
            mReportFacility.report(kReportInformation, "VDCP (%u): Close.", mClientMachineID);
        CSignalingEvent stopped;
        CTask::stop(stopped);
        const bool ok = stopped.blockUntilComplete();
        CThread::stop();
        // Without the task's confirmation it may still be using the link, so closeTransport() is
        // skipped. The driver reads as closed all the same, which makes ExecuteCmd() refuse
        // further commands.
        if (!ok) {
            mReportFacility.report(kReportError, "VDCP (%u): Control task could not be stopped.",
                                   mClientMachineID);
            mIsOpen.store(false);
            return;
        }
    }
    closeTransport();
    mIsOpen.store(false);
}

// ---- requests from other threads -------------------------------------------

int CVDCPProtocol::request(const CClientSendQueueItem& item) {
    // Sorts a request into the control or the status queue and answers 0 in each case, also for a
    // request that is dropped. Local mode, timecode mode and loop requests are dropped, as nothing
    // is sent for them. Steps, cues and mark-out are queued even while the driver is closed; the
    // others need an open driver.
    switch (item.mCode) {
        case kClientSendDisableLocal:
        case kClientSendTimeCodeMode:
        case kClientSendLoop:
            return 0;
        case kClientSendStepFwd:
        case kClientSendStepRev:
            mControlQueue.push(item, true);
            return 0;
        case kClientSendCue:
        case kClientSendCueToMarkIn: {
            // Both kinds of cue are carried out in the same way, so they share one code in the
            // queue. The item arrives const, hence the copy.
            CClientSendQueueItem it = item;
            it.mCode = kClientSendCueToMarkIn;
            mControlQueue.push(it, false);
            return 0;
        }
        case kClientSendMarkOut:
            mControlQueue.push(item, false);
            return 0;
        // Questions go to a queue of their own, apart from the transport commands.
        case kClientSendGetStatus:
        case kClientSendGetTimeCode:
        case kClientSendGetClipStatus:
            if (isOpen())
                mStatusQueue.push(item, true);
            return 0;
        case kClientSendGetCurrentClip:
        case kClientSendGetFirstClip:
        case kClientSendGetNextClip:
            if (isOpen())
                mStatusQueue.push(item, false);
            return 0;
        default:
            if (isOpen())
                mControlQueue.push(item, false);
            return 0;
    }
}

// This protocol keeps no folders, so both folder requests are answered at once through the owner's
// folderListDone(), without an exchange.
int CVDCPProtocol::GetFirstFolderRequest() {
    return noFolderList();
}

int CVDCPProtocol::GetNextFolderRequest() {
    return GetFirstFolderRequest();
}

unsigned long CVDCPProtocol::GetCurrentTimeCode() {
    // mTimeCode keeps its last value when the device goes away, so an offline machine answers 0
    // instead of a stale position.
    return static_cast<unsigned long>(mStatus.IsOffline() ? 0 : mTimeCode.GetTimeCode());
}

// ---- the exchange ---------------------------------------------------------

void CVDCPProtocol::logFrame(const char* what, const uint8_t* bytes, std::size_t n) {
    // Three characters for a byte ("0A ") and 64 bytes at most, plus the terminator. Longer frames
    // are shown by their first 64 bytes.
    char text[3 * 64 + 1];
    std::size_t at = 0;
    for (std::size_t i = 0; i < n && i < 64; ++i)
        at +=
            static_cast<std::size_t>(std::snprintf(text + at, sizeof text - at, "%02X ", bytes[i]));
    text[at] = '\0';
    mReportFacility.report(kReportDebug, "VDCP (%u): %s data-> %s", mClientMachineID, what, text);
}

// Throws away what is left of an earlier reply, so that the next byte read is the first byte of
// the answer to the coming command. With 512 bytes a round, 64 rounds discard up to 32768 bytes.
void CVDCPProtocol::drainInput() {
    uint8_t junk[vdcp::kMaxFrame];
    // Bounded: a socket whose reads fail while it still reports pending
    // bytes would otherwise keep the thread here for good.
    for (int round = 0; round < 64; ++round) {
        CSyncLock port(mPortMutex, 200);
        unsigned long pending = 0;
        if (!port || !mpSocket ||
            mpSocket->WinSocketIoctl(CWinSocket::kIoctlBytesAvailable, &pending) != 0 ||
            pending == 0)
            return;
        // No more than the pending bytes are asked for, so Receive() has no reason to wait: 700
        // pending bytes go as 512 and then 188. A short read ends the draining.
        const unsigned take = pending > sizeof junk ? sizeof junk : static_cast<unsigned>(pending);
        if (mpSocket->Receive(reinterpret_cast<char*>(junk), take) != static_cast<int>(take))
            return;
    }
}

long CVDCPProtocol::VDCPReceive(uint8_t* buffer, unsigned n) {
    // Answers the count of bytes read, 0 for a timeout and -1 for a failure. It polls up to 100
    // times with 10 ms between, so about one second plus the time spent waiting for the lock. The
    // lock is taken anew for each attempt and is free during the sleep, so closeTransport() can
    // get in between; the null check on mpSocket covers that case.
    unsigned long pending = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        {
            CSyncLock port(mPortMutex, 200);
            if (!port)
                return 0;
            if (!mpSocket)
                return -1;
            if (mpSocket->WinSocketIoctl(CWinSocket::kIoctlBytesAvailable, &pending) != 0)
                return -1;
            // Reads once all n bytes have arrived, so a caller does not have to piece a field
            // together.
            if (pending >= n) {
                const int got = mpSocket->Receive(reinterpret_cast<char*>(buffer), n);
                // On a serial line a failed read counts as a lost device, and the machine goes
                // offline here. On TCP the result is just handed back.
                if (mSerial && got < 1) {
                    if (mDebugFlags.test(CProtocolDebugFlags::kErrors) && !mStatus.IsOffline())
                        mReportFacility.report(kReportError,
                                               "VDCP (%u): Error %d in Receive, total bytes "
                                               "read: %d, asked for: %d, in queue: %d, wait "
                                               "count: %d",
                                               mClientMachineID, got, got < 0 ? 0 : got,
                                               static_cast<int>(n), static_cast<int>(pending),
                                               attempt);
                    serialReadFailed();
                    return -1;
                }
                return got;
            }
        }
        if (attempt < 99)
            sleepMs(10);
    }
    // A serial timeout is treated as a failure, with -1 and the offline flag, while the TCP case
    // below answers 0 and leaves the status alone. In ExecuteCmd() the first becomes
    // kResultReadError and the second kResultTimeout.
    if (mSerial) {
        if (mDebugFlags.test(CProtocolDebugFlags::kErrors) && !mStatus.IsOffline()) {
            if (pending > 0)
                mReportFacility.report(kReportError,
                                       "VDCP Serial Client (%u): Received a burst of junk data! "
                                       "%u bytes requested, recv'd = %u, buffered = %u",
                                       mClientMachineID, n, 0u, static_cast<unsigned>(pending));
            else
                mReportFacility.report(kReportError,
                                       "VDCP Serial Client (%u): Timeout waiting for %u bytes of "
                                       "data!",
                                       mClientMachineID, n);
        }
        // Fewer bytes came than were asked for. They are discarded, or they would be read as the
        // beginning of the next reply.
        if (pending > 0)
            drainInput();
        serialReadFailed();
        return -1;
    }
    mReportFacility.report(kReportError, "VDCPReceive(%u): BytesAvail=%d, bytesToRecv=%u\n",
                           mClientMachineID, static_cast<int>(pending), n);
    return 0;
}

void CVDCPProtocol::serialReadFailed() {
    // Once the offline flag is set, later read errors are no longer reported, so a disconnected
    // device does not fill the log. The flag is cleared by a status reply that carries a port
    // state or by a successful port selection.
    mStatus.SetOffline();
    if (mpSourceMachine)
        mpSourceMachine->notifyAvailStatusChange(0);
}

int CVDCPProtocol::ExecuteCmd(const uint8_t* command, std::size_t length, uint8_t* reply,
                              std::size_t& replyLength) {
    // Sends one command and reads its one reply, and the bytes in reply count only as far as
    // replyLength says. The caller's buffer must hold 258 bytes, the longest reply that a one-byte
    // count allows; callers here pass kMaxFrame.
    replyLength = 0;
    if (!isOpen())
        return vdcp::kResultNotOpen;
    // Sampled before the exchange: VDCPReceive() may set the offline flag on the way, and the
    // first failure would then go unreported.
    const bool report = mDebugFlags.test(CProtocolDebugFlags::kErrors) && !mStatus.IsOffline();
    int result = vdcp::kResultOk;
    // Must come before the send; afterwards it could throw away the reply itself.
    drainInput();
    long written = 0;
    {
        CSyncLock port(mPortMutex, 200);
        if (port && mpSocket)
            written = mpSocket->Send(reinterpret_cast<const char*>(command),
                                     static_cast<unsigned>(length));
    }
    // A missing link or a lock not had in time leaves written at 0, so these cases end here as
    // well.
    if (written < static_cast<long>(length)) {
        mReportFacility.report(kReportError, "VDCP (%u): Error sending command, result: %d",
                               mClientMachineID, static_cast<int>(written));
        result = vdcp::kResultShortWrite;
    } else {
        // The status (05) and position (06) questions are polled over and over and would drown the
        // other commands in the send log.
        if (mDebugFlags.test(CProtocolDebugFlags::kTrafficSend) &&
            !(command[2] == kSense && (command[3] == 0x05 || command[3] == 0x06)))
            logFrame("Send", command, length);
        // Turns the three kinds of answer of VDCPReceive() into exchange results. It is shared by
        // the reads of the first and second byte.
        auto readOutcome = [&](long got) {
            if (got < 0) {
                if (report)
                    mReportFacility.report(kReportError, "VDCP (%u): Read failed, result: %d",
                                           mClientMachineID, static_cast<int>(got));
                return vdcp::kResultReadError;
            }
            if (got == 0) {
                if (report)
                    mReportFacility.report(kReportError, "VDCP (%u): Read failed, Timeout",
                                           mClientMachineID);
                return vdcp::kResultTimeout;
            }
            return vdcp::kResultOk;
        };
        // The first byte decides how much more to read: nothing after ACK, one error byte after
        // NAK, a count and then the rest after STX.
        long got = VDCPReceive(reply, 1);
        if (got < 0 && report)
            mReportFacility.report(kReportError, "VDCP (%u): Error receiving data, result: %d",
                                   mClientMachineID, plat::socketLastError());
        result = readOutcome(got);
        if (result == vdcp::kResultOk) {
            if (reply[0] == vdcp::kAck) {
                replyLength = 1;
            } else if (reply[0] == vdcp::kNak) {
                result = readOutcome(VDCPReceive(reply + 1, 1));
                if (result == vdcp::kResultOk) {
                    replyLength = 2;
                    // A NAK is a complete reply but still a failed command, so the result is not
                    // zero and replyLength is 2.
                    result = vdcp::nakResult(reply[1]);
                    if (result == vdcp::kResultUnknown && report)
                        mReportFacility.report(kReportError, "VDCP (%u): NAK Unknown: 0x%x",
                                               mClientMachineID, reply[1]);
                }
            } else if (reply[0] == vdcp::kStx) {
                result = readOutcome(VDCPReceive(reply + 1, 1));
                if (result == vdcp::kResultOk) {
                    // The count leaves out STX, itself and the checksum. A count of 4 means 5 more
                    // bytes to read and a reply of 7 bytes.
                    const unsigned m = reply[1];
                    got = VDCPReceive(reply + 2, m + 1);
                    if (got < static_cast<long>(m + 1)) {
                        if (report)
                            mReportFacility.report(
                                kReportError, "VDCP (%u): Read failed, asked %d bytes, got %d",
                                mClientMachineID, static_cast<int>(m + 1), static_cast<int>(got));
                        // A timeout inside a frame ends here too, since its 0 is less than m + 1.
                        // replyLength stays 0, so the partial frame is not decoded.
                        result = vdcp::kResultReadError;
                    } else {
                        replyLength = m + 3;
                    }
                }
            } else {
                result = vdcp::kResultUnknown;
            }
            // Code bytes exist only in STX replies of at least four bytes; ACK and NAK have
            // lengths 1 and 2 and are passed over. Status, position and other replies each have a
            // debug flag.
            if (result != vdcp::kResultReadError && result != vdcp::kResultTimeout &&
                replyLength >= 4) {
                const uint8_t code = reply[3];
                if ((code == 0x85 && mDebugFlags.test(CProtocolDebugFlags::kTrafficStatus)) ||
                    (code == 0x86 && mDebugFlags.test(CProtocolDebugFlags::kTrafficPosition)) ||
                    (code != 0x85 && code != 0x86 &&
                     mDebugFlags.test(CProtocolDebugFlags::kTrafficOther)))
                    logFrame("Recv", reply, replyLength);
            }
        }
    }
    // Any failure raises the retry count, a NAK included. A success resets it only while mIOStatus
    // is clear.
    if (result != vdcp::kResultOk)
        incRetryCount();
    else if (mIOStatus.isClear())
        resetRetryCount();
    return result;
}

int CVDCPProtocol::exchange(vdcp::CFrameBuilder& frame, uint8_t* reply, std::size_t& replyLength) {
    // An overflowed frame has length 0. It is answered as a short write, and nothing reaches the
    // device.
    const std::size_t n = frame.finish();
    if (n == 0) {
        replyLength = 0;
        return vdcp::kResultShortWrite;
    }
    return ExecuteCmd(frame.data(), n, reply, replyLength);
}

// ---- status and position ----------------------------------------------------

void CVDCPProtocol::portStatusAfter(int ms) {
    // The wait gives the device time to take up the previous command before its state is read.
    sleepMs(ms);
    getPortStatus();
}

// Asks for port state, media status and port errors in one question and brings status flags,
// transport mode and owner up to date. It is called for polling and, through portStatusAfter(),
// for the waits during a cue. A complete reply has 12 bytes: the state from byte 5, the media
// status in byte 7, the errors in bytes 8 to 10 and the checksum.
void CVDCPProtocol::getPortStatus() {
    // Kept from before the exchange, which may change the flag. It silences repeated reports and
    // shows further down that the device has just come back.
    const bool wasOffline = mStatus.IsOffline();
    vdcp::CFrameBuilder f(kSense, 0x05);
    f.add(0x07);
    uint8_t reply[vdcp::kMaxFrame];
    std::size_t len = 0;
    const int err = exchange(f, reply, len);
    if (err != 0) {
        if (mDebugFlags.test(CProtocolDebugFlags::kErrors) && !wasOffline)
            mReportFacility.report(kReportError, "VDCP (%u): Status - ErrNo: %d", mClientMachineID,
                                   err);
        // No answer makes all earlier flags worthless, so they are cleared before offline and no
        // media are set.
        mStatus = 0ul;
        mStatus.SetOffline();
        mStatus.SetNoMedia();
        mTransportMode.store(kXportNoMode);
        if (mpSourceMachine) {
            mpSourceMachine->notifyStatus(mStatus);
            mpSourceMachine->notifyAvailStatusChange(0);
        }
        return;
    }
    std::string statusText;
    std::string errorText;
    if (len < 5 || reply[0] != vdcp::kStx || reply[2] != kSense || reply[3] != 0x85) {
        if (!wasOffline && mDebugFlags.test(CProtocolDebugFlags::kInfo))
            mReportFacility.report(kReportInformation, "VDCP (%u): Port Status Unknown - 0x%02x",
                                   mClientMachineID, len >= 4 ? reply[3] : reply[0]);
        mTransportMode.store(kXportNoMode);
        mStatus.SetOffline();
        if (mpSourceMachine)
            mpSourceMachine->notifyAvailStatusChange(0);
    } else {
        const uint8_t bitmap = reply[4];
        // Starts from the current mode, so a reply without a port state does not change it.
        uint32_t mode = mTransportMode.load();
        if ((bitmap & 0x01) && len > 6) {
            const uint8_t s = reply[5];
            mPortState.store(s);
            mStatus.ClearOffline();
            // The tests run in a fixed order and a later one overrides an earlier one: 0x44,
            // playing and busy, ends as stop. With 0x84, playing and cued, the cued test leaves
            // the play mode alone.
            if (s & 0x01)
                statusText += " Stopped,", mode = kXportStop;
            // Bit 0x8000 of the mode marks reverse motion. The port state does not tell the
            // direction, so it comes from getTimeCode(), which compares the last two positions.
            if (s & 0x04)
                statusText += " Playing,", mode = mTimecodeAdvancing ? 0x0001u : 0x8001u;
            if (s & 0x08)
                statusText += " Paused,", mode = kXportStop;
            if (s & 0x10)
                statusText += " Jogging,", mode = kXportJogBit;
            if (s & 0x20)
                statusText += " Shuttling,", mode = mTimecodeAdvancing ? 0x2001u : 0xA001u;
            if (s & 0x02)
                statusText += " Cueing,", mode = kXportStop;
            if (s & 0x80) {
                statusText += " Cued,";
                if (!(s & 0x04))
                    mode = kXportStop;
            }
            if (s & 0x40)
                statusText += " Busy,", mode = kXportStop;
            if (s & 0x80)
                mStatus.SetClipCued();
            else
                mStatus.ClearClipCued();
        }
        if ((bitmap & 0x02) && len > 8) {
            mMediaStatus = reply[7];
            if ((mMediaStatus & 0x06) && mDebugFlags.test(CProtocolDebugFlags::kInfo))
                mReportFacility.report(kReportInformation, "VDCP (%u): Port Media Status %.02x",
                                       mClientMachineID, mMediaStatus);
            // The refresh is asked for once. After that mListRefreshPending blocks this branch
            // until processList() has seen the end of a list, so polling does not restart a list
            // that is still being read.
            if ((mMediaStatus & 0x06) && !mListRefreshPending) {
                // The two extra exchanges need a buffer of their own, because the error bytes are
                // still to be read from reply below.
                uint8_t discard[vdcp::kMaxFrame];
                std::size_t dlen = 0;
                if (mMediaStatus & 0x02) {
                    vdcp::CFrameBuilder a(type(kSense, true), 0x18);
                    exchange(a, discard, dlen);
                }
                if (mMediaStatus & 0x04) {
                    vdcp::CFrameBuilder d(type(kSense, true), 0x19);
                    exchange(d, discard, dlen);
                }
                if (mpSourceMachine)
                    mpSourceMachine->refreshClipList();
                mListRefreshPending = true;
            }
        }
        if ((bitmap & 0x04) && len > 11) {
            mPortError[0] = reply[8];
            mPortError[1] = reply[9];
            // Bit 0x10 is taken out, so it does not count as an error in cueWait(), which tests
            // the whole byte. The matching entry in k3 is null.
            mPortError[2] = static_cast<uint8_t>(reply[10] & ~0x10);
            static const char* const k1[8] = {
                " System Error, ", " Illegal Value,", "Invalid Port,",    " Wrong Port Type,",
                " Port Locked,",   " Disk Full,",     " Cmd While Busy,", " Not Supported,"};
            static const char* const k2[8] = {" Invalid ID,",          ",ID not Found,",
                                              " ID Already Exist,",    ",ID Still Recording,",
                                              ", ID Cued Or Playing,", ",Transfer Failed,",
                                              " Transfer Complete,",   nullptr};
            static const char* const k3[8] = {
                ", Not In CUE State,", " CUE Not Done,", " Port Not Idle,",
                " Port Active,",       nullptr,          " Operation Failed,",
                " Unknown error,",     " System Reboot,"};
            const char* const* tables[3] = {k1, k2, k3};
            // Bit i of an error byte selects entry i of its table. An ID error of 0x02 in the
            // second byte gives "ID not Found".
            for (int b = 0; b < 3; ++b)
                for (int i = 0; i < 8; ++i)
                    if ((mPortError[b] >> i & 1) && tables[b][i])
                        errorText += tables[b][i];
        } else {
            mPortError[0] = mPortError[1] = mPortError[2] = 0;
        }
        mTransportMode.store(mode);
        if (mpSourceMachine) {
            mpSourceMachine->notifyXportMode(mode);
            mpSourceMachine->notifyStatus(mStatus);
        }
        // A device that was away may have lost its open port, so the port is closed, opened and
        // selected again and the lists are refreshed. This comes after the reply has been used up,
        // as it runs further exchanges.
        if (wasOffline && !mStatus.IsOffline())
            renewconnection();
    }
    // Texts are reported when they change and not at each poll. An empty text is remembered but
    // not reported, so the same state is reported again when it returns.
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo) && statusText != mLastStatusText) {
        mLastStatusText = statusText;
        if (!statusText.empty())
            mReportFacility.report(kReportInformation, "VDCP (%u): Port Status: %s",
                                   mClientMachineID, statusText.c_str());
    }
    if (mDebugFlags.test(CProtocolDebugFlags::kErrors) && errorText != mLastErrorText) {
        mLastErrorText = errorText;
        if (!errorText.empty())
            mReportFacility.report(kReportError, "VDCP (%u): Port Error: %s", mClientMachineID,
                                   errorText.c_str());
    }
}

unsigned long CVDCPProtocol::foldedCount(unsigned long count) const {
    // Brings the count of a looping clip back into the clip. With start 100, duration 50 and end
    // 150, a count of 170 becomes 100 + (70 % 50) = 120. The duration test prevents a division by
    // zero, and the start test keeps the unsigned subtraction from wrapping. While recording, the
    // count may pass the old end and stays as it is.
    if (mClipEnd != 0 && count >= mClipEnd && mTransportMode.load() != kXportRecord &&
        mClipDuration != 0 && count >= mClipStart)
        return mClipStart + ((count - mClipStart) % mClipDuration);
    return count;
}

void CVDCPProtocol::setClipTimes(unsigned long start, unsigned long duration) {
    mClipStart = start;
    mClipDuration = duration;
    // The end is the first count after the clip: start 100 and duration 50 give 150. An end of 0
    // means that the duration is not known, and foldedCount() then changes nothing.
    mClipEnd = duration ? start + duration : 0;
}

void CVDCPProtocol::getTimeCode() {
    // Server type 1 is not asked for a position, and without a device or a clip there is none.
    // mTimeCode then keeps its previous value.
    if (mServerType == 1 || mStatus.IsOffline() || mStatus.IsNoMedia())
        return;
    const long before = mTimeCode.GetTimeCode();
    mTimecodeAdvancing = true;
    vdcp::CFrameBuilder f(kSense, 0x06);
    // Modes 4 and 8, in which clips start at 0, ask for a different position than the other modes.
    f.add((mTimecodeMode == 4 || mTimecodeMode == 8) ? 0x02 : 0x01);
    uint8_t reply[vdcp::kMaxFrame];
    std::size_t len = 0;
    const int err = exchange(f, reply, len);
    if (err != 0) {
        if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
            mReportFacility.report(kReportError, "VDCP (%u): Position Request - ErrNo: %d",
                                   mClientMachineID, err);
        return;
    }
    // Ten bytes: four of header, one before the time, four BCD bytes and the checksum.
    if (len < 10 || reply[0] != vdcp::kStx || reply[3] != 0x86)
        return;
    // Rate and type go in before the digits, since the same digits stand for different counts with
    // and without drop frame.
    mTimeCode.SetFrameRate(mFormat.rate);
    mTimeCode.SetType(mFormat.type);
    // The reply carries frames first and hours last, while SetTimeBCD() takes the hours first.
    mTimeCode.SetTimeBCD(reply[8], reply[7], reply[6], reply[5], 0);
    const long now = mTimeCode.GetTimeCode();
    const unsigned long count = foldedCount(static_cast<unsigned long>(now < 0 ? 0 : now));
    if (mpSourceMachine)
        mpSourceMachine->notifyTime(CTimeCode(mTimeCode), count);
    // The positions are compared unfolded. A smaller one means reverse motion, or a jump back, and
    // the next getPortStatus() uses it for play and shuttle. An equal one leaves the direction at
    // forward.
    if (now < before)
        mTimecodeAdvancing = false;
}

// ---- the loaded clip ---------------------------------------------------------

void CVDCPProtocol::newClipSteps(const char* id, bool fromCue) {
    // The steps shared by a clip found on the device and a clip just cued. The owner gets the name
    // first and then the timecode; status flags are changed last, and sending them to the owner is
    // left to the caller.
    setLoadedId(id);
    if (mpSourceMachine)
        mpSourceMachine->RefreshClipNameDisplay(id);
    // A cue passes fromCue as true and keeps the mClipStart it has. A clip that was found already
    // loaded gets its start from the current position.
    if (!fromCue) {
        getTimeCode();
        mClipStart = (mTimecodeMode == 4 || mTimecodeMode == 8)
                         ? 0
                         : static_cast<unsigned long>(mTimeCode.GetTimeCode());
    }
    mInPoint = mOutPoint = 0;
    mMarksValid = true;
    if (mpSourceMachine)
        mpSourceMachine->notifyTimeCodeChange(CTimeCode(mTimeCode));
    if (id[0] == '\0')
        mStatus.SetNoMedia();
    else
        mStatus.ClearNoMedia();
    mStatus.ClearLoopMode();
}

// Asks the device which clip is loaded and, when it is another one than before, takes it over with
// its times. False means that no ID could be had; the stored ID then stays as it was.
bool CVDCPProtocol::getActiveID() {
    if (mDebugFlags.test(CProtocolDebugFlags::kTrafficActiveId))
        mReportFacility.report(kReportInformation, "VDCP (%u): Active ID Request",
                               mClientMachineID);
    vdcp::CFrameBuilder f(type(kSense, true), 0x07);
    uint8_t reply[vdcp::kMaxFrame];
    std::size_t len = 0;
    const int err = exchange(f, reply, len);
    if (err != 0) {
        if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
            mReportFacility.report(kReportError, "VDCP (%u): Active ID Request - ErrNo: %d",
                                   mClientMachineID, err);
        return false;
    }
    if (len < 5 || reply[0] != vdcp::kStx || reply[3] != 0x87 || reply[4] != 0x01)
        return false;
    char id[kActiveIdSize + 1];
    if (!vdcp::decodeActiveId(reply, len, fixedIds(), id, sizeof id)) {
        if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
            mReportFacility.report(kReportError,
                                   "VDCP (%u): Active ID Request - ID refused (bad length)",
                                   mClientMachineID);
        return false;
    }
    // The same clip as before needs just a new position. This keeps repeated calls from resetting
    // the marks and the loop flag.
    if (getLoadedId() != id) {
        // Tested before newClipSteps(), because setLoadedId() would cut the ID. The cut one would
        // differ from the reply at each call, and the clip would look new again and again.
        if (std::strlen(id) > kLoadedIdSize) {
            if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
                mReportFacility.report(kReportError, "VDCP (%u): Active ID too long",
                                       mClientMachineID);
            return false;
        }
        newClipSteps(id, false);
        if (mpSourceMachine)
            mpSourceMachine->notifyStatus(mStatus);
        // Has to follow newClipSteps(), as getClipDuration() asks for the clip by its stored ID.
        // The out point is the last position in the clip: start 100 and duration 50 give 149. With
        // no duration it equals the in point.
        const unsigned long d = getClipDuration();
        if (mpSourceMachine)
            mpSourceMachine->setInPointAndOutPoint(mClipStart, d ? mClipStart + d - 1 : mClipStart);
    } else {
        getTimeCode();
    }
    return true;
}

void CVDCPProtocol::getCurrentClip() {
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation, "VDCP (%u): Get Clip Name", mClientMachineID);
    getActiveID();
    getCurrentClipStatus();
}

void CVDCPProtocol::getCurrentClipStatus() {
    const std::string loaded = getLoadedId();
    // With no clip known, the device is asked for one, and the media flag follows from whether an
    // ID is stored afterwards.
    if (loaded.empty()) {
        getActiveID();
        if (getLoadedId().empty())
            mStatus.SetNoMedia();
        else
            mStatus.ClearNoMedia();
        return;
    }
    // The status is always 2 for a loaded clip, so the name is refreshed just when the stored
    // value was something else. Later calls find it equal and stay quiet.
    const unsigned short status = 2;
    if (status != mCurrentClipStatus.load()) {
        mStatus.ClearNoMedia();
        if (mpSourceMachine)
            mpSourceMachine->RefreshClipNameDisplay(loaded.c_str());
        if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
            mReportFacility.report(kReportInformation,
                                   "VDCP (%u): Current clip status - changed for clip: '%s'",
                                   mClientMachineID, loaded.c_str());
    }
    mCurrentClipStatus.store(status);
}

unsigned long CVDCPProtocol::getClipDuration() {
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation, "VDCP (%u): Duration Request", mClientMachineID);
    const std::string loaded = getLoadedId();
    // The question carries the clip's ID, so without one there is nothing to ask and the duration
    // is 0.
    if (loaded.empty())
        return 0;
    vdcp::CFrameBuilder f(type(kSense, true), 0x14);
    f.addId(loaded.c_str(), fixedIds());
    uint8_t reply[vdcp::kMaxFrame];
    std::size_t len = 0;
    const int err = exchange(f, reply, len);
    if (err != 0) {
        if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
            mReportFacility.report(kReportError, "VDCP (%u): Duration Request - ErrNo: %d",
                                   mClientMachineID, err);
        return 0;
    }
    // Four BCD bytes from byte 4, frames first, and the checksum make nine. A reply of another
    // form leaves the stored duration as it is, and that is what is returned.
    if (len >= 9 && reply[0] == vdcp::kStx && reply[3] == 0x94) {
        // Non-drop, because this is a length and not a time of day: no numbers are skipped when it
        // is counted.
        CTimeCode d(0L, mFormat.rate, kTCNonDropFrame, false);
        d.SetTimeBCD(reply[7], reply[6], reply[5], reply[4], 0);
        const long c = d.GetTimeCode();
        // Keeps the start and derives a new end, which foldedCount() needs for looping clips.
        setClipTimes(mClipStart, c > 0 ? static_cast<unsigned long>(c) : 0);
    }
    return mClipDuration;
}

// ---- connection -----------------------------------------------------------------

bool CVDCPProtocol::makeConnection() {
    // Opens the device's port for this channel and then selects it; both steps must succeed. A
    // failed exchange is tried again later through retryConnectLater(), while a refusal or a
    // strange reply to the open command marks the driver as closed.
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation, "VDCP (%u): Open Port", mClientMachineID);
    vdcp::CFrameBuilder open(kSense, 0x01);
    open.add(static_cast<uint8_t>(mChannel));
    open.add(0x00);
    uint8_t reply[vdcp::kMaxFrame];
    std::size_t len = 0;
    int err = exchange(open, reply, len);
    const bool errors = mDebugFlags.test(CProtocolDebugFlags::kErrors);
    if (err != 0) {
        if (errors)
            mReportFacility.report(kReportError, "VDCP (%u): Open Video Port - ErrNo: %d",
                                   mClientMachineID, err);
        // Left open, nothing else would ask for the connection again.
        retryConnectLater();
        return false;
    }
    // The open command is answered with a frame and not with ACK. Byte 4 is 1 when the port was
    // granted and 0 when it was denied.
    if (len >= 5 && reply[0] == vdcp::kStx && reply[3] == 0x81) {
        if (reply[4] == 0x01) {
            if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
                mReportFacility.report(kReportInformation, "VDCP (%u): Open Video Port %d - Opened",
                                       mClientMachineID, mChannel);
        } else {
            if (errors)
                mReportFacility.report(kReportError,
                                       reply[4] == 0
                                           ? "VDCP (%u): Open Video Port %d - Denied"
                                           : "VDCP (%u): Open Video Port %d - Unknown error",
                                       mClientMachineID, mChannel);
            // Not on line: the driver reads as closed, so the front end
            // takes it out of service and retries it.
            deniedPort();
            return false;
        }
    } else {
        if (errors)
            mReportFacility.report(kReportError,
                                   "VDCP (%u): Open Video Port %d - Unknown reply(%02x)",
                                   mClientMachineID, mChannel, len >= 4 ? reply[3] : reply[0]);
        deniedPort();
        return false;
    }
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation, "VDCP (%u): Select Port", mClientMachineID);
    // Later commands carry no channel, so the device has to know from this one which port they are
    // meant for.
    vdcp::CFrameBuilder select(kPreset, 0x22);
    select.add(static_cast<uint8_t>(mChannel));
    err = exchange(select, reply, len);
    if (err != 0) {
        if (errors)
            mReportFacility.report(kReportError, "VDCP (%u): Select Video Port - ErrNo: %d",
                                   mClientMachineID, err);
        retryConnectLater();
        return false;
    }
    if (len == 1 && reply[0] == vdcp::kAck) {
        if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
            mReportFacility.report(kReportInformation, "VDCP (%u): Select Video Port %d - Selected",
                                   mClientMachineID, mChannel);
        // Nothing is known yet about a loaded clip. The flag goes when an ID has been found or a
        // clip has been cued.
        mStatus.SetNoMedia();
        mStatus.ClearOffline();
        if (mpSourceMachine)
            mpSourceMachine->notifyStatus(mStatus);
        // Error reports are switched on again and the I/O status is reset, so ExecuteCmd() can
        // clear the retry count on its next success.
        mDebugFlags.set(CProtocolDebugFlags::kErrors);
        mIOStatus.reset();
        return true;
    }
    if (errors)
        mReportFacility.report(kReportError, "VDCP (%u): Select Video Port %d - Error",
                               mClientMachineID, mChannel);
    retryConnectLater();
    return false;
}

void CVDCPProtocol::deniedPort() {
    // With the flag down, ExecuteCmd() sends nothing more and request() drops most requests. The
    // link and the control task are left as they are.
    mIsOpen.store(false);
    mStatus.SetOffline();
    if (mpSourceMachine)
        mpSourceMachine->notifyAvailStatusChange(0);
}

void CVDCPProtocol::removeConnection() {
    // Closing the port takes an exchange, which makes no sense without a link or with the device
    // offline. Only the device's port is closed here; the link stays up for the makeConnection()
    // that follows in renewconnection().
    if (mStatus.IsOffline() || !mpSocket)
        return;
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation, "VDCP (%u): Close Port", mClientMachineID);
    vdcp::CFrameBuilder f(kPreset, 0x21);
    f.add(static_cast<uint8_t>(mChannel));
    uint8_t reply[vdcp::kMaxFrame];
    std::size_t len = 0;
    const int err = exchange(f, reply, len);
    if (err != 0) {
        if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
            mReportFacility.report(kReportError, "VDCP (%u): Close Port - ErrNo: %d",
                                   mClientMachineID, err);
    } else if (reply[0] == vdcp::kAck) {
        if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
            mReportFacility.report(kReportInformation, "VDCP %u): Close Video Port %d - Closed",
                                   mClientMachineID, mChannel);
    } else if (mDebugFlags.test(CProtocolDebugFlags::kErrors)) {
        mReportFacility.report(kReportError, "VDCP (%u): Close Video Port %d - Error (byte: %02x)",
                               mClientMachineID, mChannel, reply[0]);
    }
}

int CVDCPProtocol::renewconnection() {
    // Closing first gives up a port the device may still hold for this channel; the short pause
    // lets it finish. The outcome of makeConnection() is not looked at, since it arranges a retry
    // or closes the driver by itself. The lists are refreshed in either case.
    removeConnection();
    sleepMs(10);
    makeConnection();
    if (mpSourceMachine)
        mpSourceMachine->refreshClipListAndFolderList();
    return 0;
}

// ---- transport --------------------------------------------------------------------

namespace {
// Sends a command without data and keeps just the result. Play, type 0x10 and code 0x01, goes out
// as 02 02 10 01 EF. The frame has five bytes, so it cannot overflow and finish() needs no check.
int simple(CVDCPProtocol& d, uint8_t type, uint8_t code) {
    vdcp::CFrameBuilder f(type, code);
    uint8_t reply[vdcp::kMaxFrame];
    std::size_t len = 0;
    const std::size_t n = f.finish();
    return d.ExecuteCmd(f.data(), n, reply, len);
}
}  // namespace

void CVDCPProtocol::setPlay() {
    // A paused clip is resumed with command 06, and in other states play is command 01. The state
    // is that of the last status reply, so it can be as old as the last poll.
    const bool paused = (mPortState.load() & 0x08) != 0;
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation,
                               paused ? "VDCP (%u): Continue" : "VDCP (%u): Play",
                               mClientMachineID);
    const int err = simple(*this, kImmediate, paused ? 0x06 : 0x01);
    if (err != 0) {
        if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
            mReportFacility.report(
                kReportError,
                paused ? "VDCP (%u): Continue - ErrNo: %d" : "VDCP (%u): Play - ErrNo: %d",
                mClientMachineID, err);
        return;
    }
    // Reached when the device has accepted the command, so the owner does not have to wait for the
    // next poll to see the new mode.
    commandTaken(kXportPlay);
}

// A status answered before the device took the command may have been passed
// on after the command's mode: the device's acknowledgement is the newer
// word.
void CVDCPProtocol::commandTaken(uint32_t mode) {
    mTransportMode.store(mode);
    if (mpSourceMachine)
        mpSourceMachine->notifyXportMode(mode);
}

void CVDCPProtocol::setStop() {
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation, "VDCP (%u): Still", mClientMachineID);
    const int err = simple(*this, kImmediate, 0x04);
    if (err != 0) {
        if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
            mReportFacility.report(kReportError, "VDCP (%u): Still - ErrNo: %d", mClientMachineID,
                                   err);
        return;
    }
    // The flags are cleared after the device has acknowledged; a refused command leaves them and
    // the mode as they were.
    mStatus.ClearLoopMode();
    mStatus.ClearAudioMuted();
    if (mpSourceMachine)
        mpSourceMachine->notifyStatus(mStatus);
    commandTaken(kXportStop);
}

void CVDCPProtocol::VariablePlay(float speed) {
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation, "VDCP (%u): Variable Play", mClientMachineID);
    // Server types 6 and 7 are sent no variable play.
    if (mServerType == 6 || mServerType == 7)
        return;
    vdcp::CFrameBuilder f(kImmediate, 0x08);
    uint8_t b[3];
    // A speed of -2.0 becomes FE 00 00. No mode is announced afterwards; it follows from the next
    // port status, which shows the device as shuttling or playing.
    vdcp::speedBytes(speed, mServerType, b);
    f.add(b[0]);
    f.add(b[1]);
    f.add(b[2]);
    uint8_t reply[vdcp::kMaxFrame];
    std::size_t len = 0;
    const int err = exchange(f, reply, len);
    if (err != 0 && mDebugFlags.test(CProtocolDebugFlags::kErrors))
        mReportFacility.report(kReportError, "VDCP (%u): Variable Play - ErrNo: %d",
                               mClientMachineID, err);
}

void CVDCPProtocol::Jog(long frames) {
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation, "VDCP (%u): Jog", mClientMachineID);
    if (mServerType == 6 || mServerType == 7)
        return;
    vdcp::CFrameBuilder f(kImmediate, 0x07);
    uint8_t b[4];
    // One step forward is the single byte 01, one step back FF. Counts beyond 127 in either
    // direction need four bytes.
    const std::size_t n = vdcp::jogBytes(frames, b);
    for (std::size_t i = 0; i < n; ++i)
        f.add(b[i]);
    uint8_t reply[vdcp::kMaxFrame];
    std::size_t len = 0;
    const int err = exchange(f, reply, len);
    if (err != 0 && mDebugFlags.test(CProtocolDebugFlags::kErrors))
        mReportFacility.report(kReportError, "VDCP (%u): Jog - ErrNo: %d", mClientMachineID, err);
}

void CVDCPProtocol::setStepFwd() {
    // The position is read straight after the jog, so the owner sees the step without waiting for
    // a poll.
    Jog(1);
    getTimeCode();
}

void CVDCPProtocol::setStepRev() {
    Jog(-1);
    getTimeCode();
}

void CVDCPProtocol::setEject(unsigned short) {
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation, "VDCP (%u): Eject", mClientMachineID);
    const int err = simple(*this, kImmediate, 0x00);
    if (err != 0 && mDebugFlags.test(CProtocolDebugFlags::kErrors))
        mReportFacility.report(kReportError, "VDCP (%u): Stop - ErrNo: %d", mClientMachineID, err);
    // The clip is dropped even when the command failed. With the stored ID empty,
    // getCurrentClipStatus() asks the device again and picks up a clip that is still loaded.
    mStatus.SetNoMedia();
    setLoadedId("");
    if (mpSourceMachine) {
        mpSourceMachine->RefreshClipNameDisplay("");
        mTimeCode.SetTimeCode(0L);
        mpSourceMachine->notifyTimeCodeChange(CTimeCode(mTimeCode));
        mpSourceMachine->notifyStatus(mStatus);
    }
}

void CVDCPProtocol::setClipDelete(char*, unsigned short id) {
    // No delete command is sent: the request is answered at once with code 9.
    notifyMachineCtrlResult(id, 9);
}

// ---- cueing -----------------------------------------------------------------------

void CVDCPProtocol::clipNameOnly(const char* name, char* buffer, int size, const char*& out) {
    // Takes the clip name out of a "folder/clip" path: "a/b" gives "b", "/b" also gives "b", and a
    // name without a slash is used whole. strtok_r() writes into its text, hence the copy. The
    // result points into buffer, so the buffer has to outlive it. A null name is treated as empty.
    vdcp::copyBounded(buffer, static_cast<std::size_t>(size), name ? name : "");
    char* first = nullptr;
    char* second = nullptr;
    char* save = nullptr;
    if (std::strchr(buffer, '/')) {
        first = strtok_r(buffer, "/", &save);
        if (first)
            second = strtok_r(nullptr, "/", &save);
        out = second ? second : (first ? first : "");
        return;
    }
    out = buffer;
}

void CVDCPProtocol::waitForIdle(int n, int k) {
    // Polls the port status until the busy bit 0x40 is gone, at most n times. Running out of
    // rounds is not reported: the caller goes on, and the device's answer to the next command
    // decides.
    for (int i = 0; i < n; ++i) {
        portStatusAfter(k * kBaseWaitMs);
        if (!(mPortState.load() & 0x40))
            return;
    }
}

bool CVDCPProtocol::cueWait(bool byName, const char* name) {
    const bool errors = mDebugFlags.test(CProtocolDebugFlags::kErrors);
    // Waits until the device shows the clip as cued. getPortStatus() fills mPortError and
    // mPortState, so one status has to be read before either is tested. The parameter byName
    // selects a message text and nothing else.
    portStatusAfter(3 * kBaseWaitMs);
    if (mPortError[0] || mPortError[1] || mPortError[2]) {
        if (errors)
            mReportFacility.report(kReportError,
                                   "VDCP (%u): Cue Clip - Port error1 = %04x, Port error2 = %04x, "
                                   "Port error3 = %04x",
                                   mClientMachineID, mPortError[0], mPortError[1], mPortError[2]);
        return false;
    }
    // Up to 39 more polls, 250 ms apart, so close to ten seconds plus the exchanges themselves.
    for (int i = 0; !(mPortState.load() & 0x80); ++i) {
        // For server type 2 it is enough that the device is cueing.
        if (mServerType == 2 && (mPortState.load() & 0x02))
            break;
        if (i == 39) {
            if (errors)
                mReportFacility.report(kReportError,
                                       byName
                                           ? "VDCP (%u): Cue Clip - Error (too long to Cue)"
                                           : "VDCP (%u): Cue Clip - Error (takes too long to Cue)",
                                       mClientMachineID);
            return false;
        }
        portStatusAfter(250);
    }
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportError, "VDCP (%u): Cue Clip '%s' - Cued", mClientMachineID,
                               name);
    return true;
}

void CVDCPProtocol::setClipToBegin(char* name) {
    char buffer[kCueNameSize];
    const char* clip = "";
    clipNameOnly(name, buffer, sizeof buffer, clip);
    // Stays false on each early return below and turns true once the device shows the clip as
    // cued.
    mLastCueOk = false;
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation, "VDCP (%u): Cue Clip '%s'", mClientMachineID,
                               clip);
    // Refused before the device is stopped, so a bad name does not disturb the clip that is
    // loaded. Longer IDs could not be stored whole by setLoadedId().
    if (clip[0] == '\0' || std::strlen(clip) > kLoadedIdSize) {
        if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
            mReportFacility.report(kReportError, "VDCP (%u): Cue Clip - ID refused: '%s'",
                                   mClientMachineID, clip);
        return;
    }
    // The old duration must not fold the new clip's positions, and an old out time must not limit
    // a later cue. A duration of 0 switches the folding off.
    setClipTimes(mClipStart, 0);
    mOutTime.SetTimeCode(0L);
    // Except for type 6, the port is stopped first and given up to 50 polls to become idle, since
    // a busy port may refuse the cue.
    if (mServerType != 6) {
        simple(*this, kImmediate, 0x00);
        mStatus.SetNoMedia();
        waitForIdle(50, 2);
    }
    vdcp::CFrameBuilder f(type(kPreset, true), 0x24);
    f.addId(clip, fixedIds());
    uint8_t reply[vdcp::kMaxFrame];
    std::size_t len = 0;
    const int err = exchange(f, reply, len);
    if (err != 0) {
        if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
            mReportFacility.report(kReportError, "VDCP (%u): Cue Clip - ErrNo: %d",
                                   mClientMachineID, err);
        return;
    }
    if (!cueWait(true, clip))
        return;
    mLastCueOk = true;
    getTimeCode();
    mClipStart = (mTimecodeMode == 4 || mTimecodeMode == 8)
                     ? 0
                     : static_cast<unsigned long>(mTimeCode.GetTimeCode());
    // Stores the ID, which getClipDuration() below needs for its question. The argument true keeps
    // the clip start set just above.
    newClipSteps(clip, true);
    mStatus.ClearNoMedia();
    if (mpSourceMachine)
        mpSourceMachine->notifyStatus(mStatus);
    const unsigned long d = getClipDuration();
    if (mpSourceMachine)
        mpSourceMachine->setInPointAndOutPoint(mClipStart, d ? mClipStart + d - 1 : mClipStart);
}

void CVDCPProtocol::cueTimes(unsigned long frames, CTimeCode& in, CTimeCode& duration) const {
    // A cue time of all ones means "the end": it cannot be doubled.
    const unsigned long long fields = 2ull * frames;
    const unsigned long inFields =
        fields > 0x7FFFFFFFull ? 0x7FFFFFFFul : static_cast<unsigned long>(fields);
    in = CTimeCode(static_cast<long>(inFields), mFormat.rate, mFormat.type, false);
    // An out time that has been set supplies the duration. Otherwise it is the rest of the clip:
    // 1000 fields with an in point at 200 leave 800, and an in point past the end leaves 0.
    if (mOutTime.GetTimeCode() > 0) {
        duration = CTimeCode(mOutTime.GetTimeCode(), mFormat.rate, kTCNonDropFrame, false);
    } else {
        const unsigned long rest = mClipDuration > inFields ? mClipDuration - inFields : 0;
        duration = CTimeCode(static_cast<long>(rest), mFormat.rate, kTCNonDropFrame, false);
    }
}

bool CVDCPProtocol::CueWithData(const char* name, unsigned long frames) {
    mLastCueOk = false;
    // The same limits as in setClipToBegin(), tested before the running clip is stopped.
    if (!name || name[0] == '\0' || std::strlen(name) > kLoadedIdSize)
        return false;
    CTimeCode in(0L, mFormat.rate, mFormat.type, false);
    CTimeCode dur(0L, mFormat.rate, kTCNonDropFrame, false);
    cueTimes(frames, in, dur);
    unsigned char h, m, s, f, fld;
    unsigned char dh, dm, ds, df, dfld;
    // Times travel as BCD digits, so the counts are split into hours, minutes, seconds and frames
    // here.
    in.GetTimeBCD(h, m, s, f, fld);
    dur.GetTimeBCD(dh, dm, ds, df, dfld);
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo) &&
        mDebugFlags.test(CProtocolDebugFlags::kDebug1))
        mReportFacility.report(kReportError,
                               "VDCP (%u): CueWithData: %s to %.02x:%.02x:%.02x.%.02x, duration "
                               "%.02x:%.02x:%.02x.%.02x",
                               mClientMachineID, name, h, m, s, f, dh, dm, ds, df);
    if (mServerType != 6) {
        simple(*this, kImmediate, 0x00);
        mStatus.SetNoMedia();
        waitForIdle(50, 2);
    }
    vdcp::CFrameBuilder fr(type(kPreset, true), 0x25);
    fr.addId(name, fixedIds());
    // In the frame the order is reversed, frames first, and the start time comes before the
    // duration.
    fr.addTimecodeBcd(f, s, m, h);
    fr.addTimecodeBcd(df, ds, dm, dh);
    uint8_t reply[vdcp::kMaxFrame];
    std::size_t len = 0;
    const int err = exchange(fr, reply, len);
    if (err != 0) {
        if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
            mReportFacility.report(kReportError, "VDCP (%u): Cue Clip - ErrNo: %d",
                                   mClientMachineID, err);
        return false;
    }
    if (!cueWait(false, name))
        return false;
    mLastCueOk = true;
    getTimeCode();
    // Takes over the name and resets the marks; with true as its argument mClipStart is not
    // touched.
    newClipSteps(name, true);
    mStatus.ClearNoMedia();
    mStatus.SetClipCued();
    if (mpSourceMachine) {
        mpSourceMachine->notifyStatus(mStatus);
        mpSourceMachine->setInPointAndOutPoint(
            mClipStart, mClipStart + static_cast<unsigned long>(dur.GetTimeCode()));
    }
    return true;
}

void CVDCPProtocol::setClipToTime(char* name, unsigned long frames, bool dropFrame) {
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo)) {
        // This timecode is made for the report alone. The dropFrame argument has no other use: the
        // cue itself works with mFormat.
        CTimeCode t(static_cast<long>(2ull * frames > 0x7FFFFFFFull ? 0x7FFFFFFF : 2 * frames),
                    kTCFrameRate30, dropFrame ? kTCDropFrame : kTCNonDropFrame, false);
        char text[CTimeCode::kTextSize];
        mReportFacility.report(kReportInformation, "VDCP (%u): Cue Clip To Time: %s, %s",
                               mClientMachineID, t.GetTimeCode(text, false, ""),
                               dropFrame ? "DF" : "NDF");
    }
    char buffer[kCueNameSize];
    const char* clip = "";
    clipNameOnly(name, buffer, sizeof buffer, clip);
    CueWithData(clip, frames);
}

void CVDCPProtocol::setCue(unsigned long frames, bool) {
    char loaded[kLoadedIdSize + 1];
    // A copy of its own, because the cue changes the stored ID while the name is in use, and
    // setClipToBegin() wants a writable text.
    vdcp::copyBounded(loaded, sizeof loaded, getLoadedId().c_str());
    if (frames == 0xFFFFFFFFul)
        setFastForward();
    // Frame 0 cues the whole clip by name, which also forgets a stored out time. Other positions
    // send an explicit start and duration.
    if (frames == 0)
        setClipToBegin(loaded);
    else
        CueWithData(loaded, frames);
}

void CVDCPProtocol::setClipOutTime(unsigned long frames) {
    const unsigned long long fields = 2ull * frames;
    CTimeCode t(static_cast<long>(fields > 0x7FFFFFFFull ? 0x7FFFFFFF : fields), mFormat.rate,
                mFormat.type, false);
    unsigned char h, m, s, f, fld;
    t.GetTimeBCD(h, m, s, f, fld);
    CTimeCode nd(0L, mFormat.rate, kTCNonDropFrame, false);
    // The digits are read in the device's format and counted again without drop frame, which turns
    // a clock reading into a length. At rate 30 with drop frame, 1800 frames read 00:01:00;02, and
    // without drop frame these digits count 1802.
    nd.SetTimeBCD(h, m, s, f, 0);
    mOutTime = CTimeCode(nd.GetTimeCode() / 2, kTCFrameRate30, kTCNonDropFrame, false);
}

// ---- lists ----------------------------------------------------------------------

namespace {
// What listSink() needs to know. The decoder takes a plain function and a context pointer, so the
// sink cannot reach the driver's members by itself.
struct ListContext {
    CProtocolOwnerIF* owner;
    CPelagorReportFacility* rf;
    unsigned short machine;
    bool info;
};
void listSink(void* c, const char* id, bool last) {
    auto* ctx = static_cast<ListContext*>(c);
    if (ctx->info)
        ctx->rf->report(kReportInformation, "VDCP (%u): Clip name-> '%s'", ctx->machine, id);
    if (ctx->owner) {
        // notify() takes a reference it may write to, so it gets a string of its own.
        std::string name(id);
        ctx->owner->notify(name, last);
    }
}
}  // namespace

void CVDCPProtocol::processList(const uint8_t* reply, std::size_t len) {
    ListContext ctx{mpSourceMachine, &mReportFacility, mClientMachineID,
                    mDebugFlags.test(CProtocolDebugFlags::kInfo)};
    // IDs are cut at a slash for server type 0 with fixed-length IDs and are otherwise passed on
    // whole.
    const long remaining =
        vdcp::decodeIdList(reply, len, fixedIds(), fixedIds() && mServerType == 0, listSink, &ctx);
    // No IDs to come: an empty name with the flag set tells the owner that the list is complete. A
    // positive count leaves the list open for getNextClipName(), and -1, not a list reply, does
    // not end it either.
    if (remaining == 0) {
        if (mpSourceMachine) {
            std::string empty;
            mpSourceMachine->notify(empty, true);
        }
        // From here on getPortStatus() may ask for a refresh again when the device reports changed
        // media.
        mListRefreshPending = false;
    }
}

void CVDCPProtocol::getFirstClipName() {
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation, "VDCP (%u): Get First Clip Name.",
                               mClientMachineID);
    // Starts the list from the beginning. The reply may hold several IDs, and each one reaches the
    // owner through processList().
    vdcp::CFrameBuilder f(type(kSense, true), 0x11);
    uint8_t reply[vdcp::kMaxFrame];
    std::size_t len = 0;
    const int err = exchange(f, reply, len);
    if (err != 0) {
        if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
            mReportFacility.report(kReportError, "VDCP (%u): Get First Clip - ErrNo: %d",
                                   mClientMachineID, err);
        return;
    }
    processList(reply, len);
}

void CVDCPProtocol::getNextClipName() {
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation, "VDCP (%u): Get Next Clip Name.",
                               mClientMachineID);
    // Continues the list begun by getFirstClipName(). The question carries no position, so the
    // device itself keeps the place, and the two calls must not be swapped.
    vdcp::CFrameBuilder f(type(kSense, true), 0x02);
    uint8_t reply[vdcp::kMaxFrame];
    std::size_t len = 0;
    const int err = exchange(f, reply, len);
    if (err != 0) {
        if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
            mReportFacility.report(kReportError, "VDCP (%u): NextIDs - ErrNo: %d", mClientMachineID,
                                   err);
        return;
    }
    processList(reply, len);
}
