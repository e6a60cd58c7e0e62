/*
 * Turns front-end requests into byte frames for a machine on a serial line and decodes the
 * replies. A request lands in the control or the status queue; the handlers build a frame that
 * passes through ExecuteCmd to processCmd, which sends it and waits for the complete reply. That
 * reply lies in mReply until the next exchange overwrites it, so it must be decoded first and
 * exchanges must run one at a time. mLinkLock guards the link and the sent frames, mTextLock the
 * current clip name, the client mutex opening and closing. The in and out points with mMarksValid
 * tie cues, loads and loop presets together.
 */
#include "protocols/OdeticsProtocol.h"

#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/Time.h"
#include "protocols/AMPFrame.h"
#include "protocols/SerialLink.h"
#include "runtime/ReportLine.h"
#include "runtime/SecFrames.h"

// ---- wire forms ---------------------------------------------------------------

namespace odetics {

// Lays out a frame as code high byte, code low byte, data, sum, and returns its length: 0x2001
// without data becomes 0x20, 0x01 and the sum, three bytes. In the codes used here the low digit
// of the first byte is the data count, so 0x4414 goes out with four time bytes; a caller must keep
// the two in step. Data too long for the frame is cut, and null data is fine when n is 0.
std::size_t command(uint16_t code, const uint8_t* data, std::size_t n, uint8_t* out) {
    if (n > kMaxCommand - 3)
        n = kMaxCommand - 3;
    out[0] = static_cast<uint8_t>(code >> 8);
    out[1] = static_cast<uint8_t>(code);
    if (n > 0)
        std::memcpy(out + 2, data, n);
    out[2 + n] = amp::sum(out, 2 + n);
    return 3 + n;
}

// Fills exactly kNameField bytes, padding with spaces and adding no terminator, so the result is
// no C string. Longer names are cut, and a null name gives a field of spaces.
void nameField(const char* name, uint8_t* out) {
    const std::size_t n = name ? strnlen(name, kNameField) : 0;
    for (std::size_t i = 0; i < kNameField; ++i)
        out[i] = i < n ? static_cast<uint8_t>(name[i]) : ' ';
}

// Tells from the two header bytes which of two reply layouts follows. s is the data count in the
// low digit plus one for the sum; with bit 1 of s clear the reply is fixed, as for 0x74, where s
// is 5. With the bit set the second byte decides: 0x7A 0x20 gives s = 11, yet 0x20 marks it as
// fixed. A wrong answer here makes processCmd wait for the wrong number of bytes.
bool isLengthPrefixed(uint8_t b0, uint8_t b1) {
    const unsigned s = ((b0 & 0x0Fu) + 1u) % 16u;
    if ((s & 0x02u) == 0)
        return false;
    if ((b0 & 0xF0) == 0x20 &&
        (b1 == 0x11 || b1 == 0x12 || b1 == 0x13 || b1 == 0x21 || b1 == 0x22 || b1 == 0x23))
        return false;
    return !(b1 == 0x20 || b1 == 0x18 || b1 == 0x11);
}

// Maps the timecode mode to the data byte of the 0x4136 command: 4 becomes 1, 8 becomes 2, and
// other modes fall back to 0.
uint8_t timecodeModeByte(unsigned long mode) {
    switch (mode) {
        case 4:
            return 1;
        case 8:
            return 2;
        default:
            return 0;
    }
}

// Maps the timecode mode to the data byte of the 0x610C request. Modes 1 to 4 and 8 go out
// unchanged; others, such as 0 or 5, ask with 7.
uint8_t timeSenseSelector(unsigned long mode) {
    switch (mode) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 8:
            return static_cast<uint8_t>(mode);
        default:
            return 7;
    }
}

}  // namespace odetics

namespace {

// Bounds the record of sent frames, which would otherwise grow with each poll.
constexpr std::size_t kMaxSentKept = 64;
// Data byte of the 0x6120 request in getStatus; the cue wait in InPreset asks the same command
// with kStatusThree instead.
constexpr uint8_t kStatusTen = 0x0A;
constexpr uint8_t kStatusThree = 0x03;

// Writes two lower-case digits per byte and a terminator, so out must hold 2 * n + 1 characters;
// the bytes 0x74 0x04 become "7404".
void hexText(const uint8_t* bytes, std::size_t n, char* out) {
    static const char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < n; ++i) {
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 0x0F];
    }
    out[2 * n] = '\0';
}

}  // namespace

// ---- construction, open and close ----------------------------------------------

COdeticsProtocol::COdeticsProtocol(CProtocolOwnerIF* owner, CProtocolDebugFlags& flags,
                                   long machineID)
    : CSrcMachineClient(owner, static_cast<unsigned short>(machineID), flags, "OdeticsProtocol", 2),
      mPort(-1),
      mpParams(nullptr),
      mDeviceType(0),
      mStatusBytes{},
      mClipListIndex(0),
      mClipSearch(true),
      mTimecodeMode(4),
      mLoopEnabled(false),
      mPresetReloadNeeded(false),
      mReply(kReplyBuffer, 0) {
    mReportFacility.setGroup("BVWProtocolGroup");
}

// Stops the control task and drops the link while the members they use still exist.
COdeticsProtocol::~COdeticsProtocol() {
    close();
}

// Takes ownership of the link and destroys the one held before. The lock keeps the swap from
// falling into a running send or read. The client is not opened by this;
// portRestartedAfterParamUpdate does that once a link is held.
void COdeticsProtocol::useLink(std::unique_ptr<CWinSocket> link) {
    std::lock_guard<std::mutex> hold(mLinkLock);
    mpLink = std::move(link);
}

// The answer holds just for the moment of the call, which is why the methods that use the link
// test mpLink again under the lock.
bool COdeticsProtocol::holdsLink() const {
    std::lock_guard<std::mutex> hold(mLinkLock);
    return mpLink != nullptr;
}

// Returns 0 whether or not the line came up, so success has to be read from isOpen(). A client
// that is already open keeps its port, parameters and mode.
int COdeticsProtocol::open(int port, unsigned long timecodeMode, CSerialPortParamIF* params) {
    {
        CSyncLock hold(*mpClientMutex, 5000);
        if (!hold || isOpen())
            return 0;
        mPort = port;
        mpParams = params;
        mTimecodeMode.store(timecodeMode);
        std::lock_guard<std::mutex> link(mLinkLock);
        if (!openSerialLine(mpLink, mClientMachineID, mDebugFlags, port, params, this))
            return 0;
    }
    // Runs after the block above has released its locks: the restart takes the client mutex itself
    // and calls holdsLink, which would deadlock on mLinkLock if this thread still held it.
    portRestartedAfterParamUpdate();
    return 0;
}

// Stops the control task first and drops the link second, so the task does not lose the line in
// the middle of an exchange. If the client mutex is not obtained in time, nothing is changed. A
// client that is not open still has its link released.
void COdeticsProtocol::close() {
    {
        CSyncLock hold(*mpClientMutex, 5000);
        if (!hold)
            return;
        if (CThread::isRunning()) {
            // The thread is stopped after the task has confirmed its own end; a missing
            // confirmation is reported, and the thread is stopped all the same.
            CSignalingEvent stopped;
            CTask::stop(stopped);
            if (!stopped.blockUntilComplete())
                mReportFacility.report(kReportError,
                                       "Odetics Client (%u): Control task could not be stopped.",
                                       mClientMachineID);
            CThread::stop();
        }
        mIsOpen.store(false);
    }
    // From here the link's own lock is enough, and the client mutex is free again while the line
    // disconnects.
    std::lock_guard<std::mutex> link(mLinkLock);
    if (mpLink) {
        mpLink->DisconnectFromHost();
        mpLink.reset();
    }
}

// Marks the client closed but leaves the task running and the link in place, so that
// portRestartedAfterParamUpdate can reopen it without starting a new thread.
void COdeticsProtocol::portIsShuttingDownForParamUpdate(bool&) {
    CSyncLock hold(*mpClientMutex, 5000);
    if (!hold)
        return;
    mIsOpen.store(false);
}

// Brings the client into the open state, both after open and after a change of port parameters.
// Nothing happens when it is open already or holds no link.
void COdeticsProtocol::portRestartedAfterParamUpdate() {
    CSyncLock hold(*mpClientMutex, 5000);
    if (!hold || isOpen() || !holdsLink())
        return;
    // After a mere parameter change the task is still running and is kept. If a new one fails to
    // start, the client stays closed and no connect item is queued.
    if (!CThread::isRunning()) {
        CSignalingEvent started;
        if (CTask::start(started) == 0 || !started.blockUntilComplete()) {
            mReportFacility.report(kReportError,
                                   "Odetics Client (%u): Control task could not be started.",
                                   mClientMachineID);
            return;
        }
    }
    // Set before the connect item is queued, so the client already counts as open when that item
    // is taken from the queue.
    mIsOpen.store(true);
    mControlQueue.push(CClientSendQueueItem(kClientSendConnect, "", 0, 0, 0), false);
}

// ---- requests from the front end -----------------------------------------------

int COdeticsProtocol::request(const CClientSendQueueItem& item) {
    // Sorts requests into two queues: questions about timecode, status and clips go to the status
    // queue, commands that act on the machine to the control queue. A new request code without a
    // case of its own is treated as a command followed by a status request.
    switch (item.mCode) {
        case kClientSendTimeCodeMode:
        case kClientSendGetTimeCode:
        case kClientSendGetStatus:
        case kClientSendGetFirstClip:
        case kClientSendGetNextClip:
        case kClientSendGetCurrentClip:
            mStatusQueue.push(item, false);
            return 0;
        case kClientSendGetClipStatus:
            mStatusQueue.push(item, true);
            return 0;
        case kClientSendStepFwd:
        case kClientSendStepRev:
            mControlQueue.push(item, true);
            return 0;
        case kClientSendDisableLocal:
        case kClientSendMarkOut:
        case kClientSendLoop:
            mControlQueue.push(item, false);
            return 0;
        // Play, stop, cues and the like change what the machine reports, so a status request
        // follows at once and its result is the one returned.
        default:
            mControlQueue.push(item, false);
            return RequestStatus();
    }
}

// The value 0xFFFFFFFF is not cued to as a time; it becomes a fast forward. Other frame numbers
// take the base class's way through the queue.
int COdeticsProtocol::CueToTimeCode(unsigned long frames) {
    if (frames == 0xFFFFFFFFul)
        return FastForward();
    return CSrcMachineClient::CueToTimeCode(frames);
}

int COdeticsProtocol::GetFirstFolderRequest() {
    return noFolderList();
}

int COdeticsProtocol::GetNextFolderRequest() {
    return noFolderList();
}

unsigned long COdeticsProtocol::GetCurrentTimeCode() {
    return timecodeFields();
}

// Returns a copy, since the name can be rewritten as soon as the lock is released. A name set by a
// load is padded with spaces to the field width, one found in the clip list is kept as listed.
std::string COdeticsProtocol::getCurrentClipName() const {
    std::lock_guard<std::mutex> hold(mTextLock);
    return mCurrentClip;
}

// ---- the line --------------------------------------------------------------------

int COdeticsProtocol::sendFrame(const uint8_t* bytes, std::size_t n) {
    // Records the frame before looking for a link, so sentFrames shows commands even when there is
    // no line. Once 64 frames are kept, the oldest makes room. Without a link the result is 0,
    // which processCmd takes for a send error because a frame has at least three bytes.
    std::lock_guard<std::mutex> hold(mLinkLock);
    if (mSent.size() >= kMaxSentKept)
        mSent.erase(mSent.begin());
    mSent.emplace_back(bytes, bytes + n);
    if (!mpLink)
        return 0;
    return mpLink->Send(reinterpret_cast<const char*>(bytes), static_cast<unsigned>(n));
}

std::vector<std::vector<uint8_t>> COdeticsProtocol::sentFrames() const {
    std::lock_guard<std::mutex> hold(mLinkLock);
    return mSent;
}

// Reports 0 when there is no link, so a caller waiting for bytes runs into its time-out instead of
// needing a case of its own.
std::size_t COdeticsProtocol::queued() {
    std::lock_guard<std::mutex> hold(mLinkLock);
    return mpLink ? mpLink->bytesAvailable() : 0;
}

// Throws away what is waiting in pieces of up to 64 bytes: 150 bytes go in reads of 64, 64 and 22.
// It ends when the queue is empty, the link is gone or a read fails, so a failing line cannot keep
// it looping.
void COdeticsProtocol::resetTransport() {
    uint8_t junk[64];
    for (std::size_t n = queued(); n > 0; n = queued()) {
        const std::size_t take = n < sizeof junk ? n : sizeof junk;
        // Locked after queued() has returned and released before the loop calls it again, since
        // queued() takes the same non-recursive mutex.
        std::lock_guard<std::mutex> hold(mLinkLock);
        if (!mpLink ||
            mpLink->Receive(reinterpret_cast<char*>(junk), static_cast<unsigned>(take)) <= 0)
            return;
    }
}

// Waits until n bytes are there and then reads them in one go. Returns the number read or -1;
// callers compare it with the count they asked for, as a read may bring fewer.
int COdeticsProtocol::receive(uint8_t* out, std::size_t n) {
    // A fixed reply whose header has the low digit 15 has s = 0 and asks for nothing more; it must
    // not wait here.
    if (n == 0)
        return 0;
    // Errors of a machine already known to be offline stay out of the log, or each poll of it
    // would add lines.
    const bool report = mDebugFlags.test(CProtocolDebugFlags::kErrors) && !mStatus.IsOffline();
    std::size_t waiting = queued();
    // Counting starts at 1, so there are kReceiveChecks - 1 pauses at most: with a limit of 3 the
    // queue is read three times with two pauses between.
    for (int check = 1; waiting < n; ++check) {
        if (check >= kReceiveChecks) {
            if (report) {
                // Some bytes came but too few: up to 50 of them are read so the log can show them.
                // The rest is left to resetTransport below.
                if (waiting > 0) {
                    uint8_t junk[50];
                    const std::size_t take = waiting < sizeof junk ? waiting : sizeof junk;
                    int got = 0;
                    {
                        std::lock_guard<std::mutex> hold(mLinkLock);
                        if (mpLink)
                            got = mpLink->Receive(reinterpret_cast<char*>(junk),
                                                  static_cast<unsigned>(take));
                    }
                    mReportFacility.report(kReportError,
                                           "Odetics Serial Client (%u): Received a burst of junk "
                                           "data! %u bytes requested, recv'd = %u, buffered = %u",
                                           mClientMachineID, static_cast<unsigned>(n),
                                           static_cast<unsigned>(got > 0 ? got : 0),
                                           static_cast<unsigned>(waiting));
                    if (got > 0) {
                        char text[2 * sizeof junk + 1];
                        hexText(junk, static_cast<std::size_t>(got), text);
                        mReportFacility.report(
                            kReportInformation,
                            "Odetics Serial Client (%u): Received response %u bytes: '%s'",
                            mClientMachineID, static_cast<unsigned>(got), text);
                    }
                } else {
                    mReportFacility.report(kReportError,
                                           "Odetics Serial Client (%u): Time-out waiting for %u "
                                           "bytes of received data!",
                                           mClientMachineID, static_cast<unsigned>(n));
                }
            }
            // Drops the incomplete reply; left in the queue, its bytes would be taken for the
            // header of a later one.
            resetTransport();
            return -1;
        }
        plat::sleepMs(kReceiveCheckMs);
        waiting = queued();
    }
    // Starts at -1 so that a link dropped during the wait ends in the same error path as a failed
    // read.
    int got = -1;
    {
        std::lock_guard<std::mutex> hold(mLinkLock);
        if (mpLink)
            got = mpLink->Receive(reinterpret_cast<char*>(out), static_cast<unsigned>(n));
    }
    if (got > 0)
        return got;
    if (report)
        mReportFacility.report(kReportError, "Odetics Client (%u): Error in Receive, result:'%d'",
                               mClientMachineID, got);
    // Called with mLinkLock released, so a listener that comes back into this class for the link
    // does not deadlock.
    if (mpSourceMachine)
        mpSourceMachine->notifyAvailStatusChange(0);
    return -1;
}

// ---- the exchange ----------------------------------------------------------------

int COdeticsProtocol::processCmd(const uint8_t* command, std::size_t length,
                                 std::size_t& replyLength) {
    // Clears the front of the buffer so that bytes of the previous reply are not found behind a
    // short new one.
    std::memset(mReply.data(), 0, kReplyBuffer / 2);
    replyLength = 0;
    // A reply that came after its exchange gave up is not the next one's.
    resetTransport();
    // A partly sent frame counts as a failure too, and no reply is waited for.
    const int sent = sendFrame(command, length);
    if (sent != static_cast<int>(length)) {
        mReportFacility.report(kReportError,
                               "Odetics Client (%u): Error sending command, result:'%d'",
                               mClientMachineID, sent);
        return kResultSend;
    }
    const bool report = mDebugFlags.test(CProtocolDebugFlags::kErrors) && !mStatus.IsOffline();
    // The two header bytes are read alone, because they decide how many bytes follow. On a failure
    // here or below, replyLength tells how many bytes did arrive.
    int got = receive(mReply.data(), 2);
    if (got != 2) {
        replyLength = got > 0 ? static_cast<std::size_t>(got) : 0;
        if (report)
            mReportFacility.report(kReportError,
                                   "Odetics Client (%u): Error receiving header, result:'%d'",
                                   mClientMachineID, got);
        return kResultReceive;
    }
    const uint8_t b0 = mReply[0], b1 = mReply[1];
    // Fixed form: the low digit of the first byte counts the data, and one more byte is the sum.
    // For 0x74 that is 4 + 1 = 5 bytes to read and a replyLength of 7.
    if (!odetics::isLengthPrefixed(b0, b1)) {
        const std::size_t s = ((b0 & 0x0Fu) + 1u) % 16u;
        got = receive(mReply.data() + 2, s);
        if (got != static_cast<int>(s)) {
            replyLength = (got > 0 ? static_cast<std::size_t>(got) : 0) + 2;
            if (report)
                mReportFacility.report(kReportError,
                                       "Odetics Client (%u): Error receiving fixed data, "
                                       "result:'%d', expected:'%d'",
                                       mClientMachineID, got, static_cast<int>(s));
            return kResultReceive;
        }
        replyLength = s + 2;
        return 0;
    }
    // Length-prefixed form: two more bytes give the data length, high byte first.
    got = receive(mReply.data() + 2, 2);
    if (got != 2) {
        replyLength = (got > 0 ? static_cast<std::size_t>(got) : 0) + 2;
        if (report)
            mReportFacility.report(kReportError,
                                   "Odetics Client (%u): Error receiving var data, result:'%d', "
                                   "expected:'%d'",
                                   mClientMachineID, got, 2);
        return kResultReceive;
    }
    // Length bytes 0x01 0x2C mean l = 300, so 301 bytes with the sum remain and the whole reply
    // takes 2 + 2 + 300 + 1 = 305.
    const std::size_t l = static_cast<std::size_t>(mReply[2]) << 8 | mReply[3];
    // The buffer grows when needed and is not shrunk again. Growing can move its storage, so a
    // pointer from mReply.data() must be fetched after the exchange, not before.
    if (l + 5 > mReply.size())
        mReply.resize(l + 5, 0);
    got = receive(mReply.data() + 4, l + 1);
    replyLength = l + 5;
    if (got != static_cast<int>(l + 1)) {
        replyLength = (got > 0 ? static_cast<std::size_t>(got) : 0) + 4;
        if (report)
            mReportFacility.report(kReportError,
                                   "Odetics Client (%u): Error receiving remainder, "
                                   "result:'%d', expected:'%d'",
                                   mClientMachineID, got, static_cast<int>(l + 1));
        return kResultReceive;
    }
    return 0;
}

int COdeticsProtocol::ExecuteCmd(const uint8_t* command, std::size_t length,
                                 std::size_t& replyLength) {
    // Failed exchanges are not logged as replies; the caller reports their error code.
    const int result = processCmd(command, length, replyLength);
    if (result == 0 && replyLength > 0)
        logReply(command, replyLength);
    return result;
}

void COdeticsProtocol::logReply(const uint8_t* command, std::size_t replyLength) {
    // The kind of reply is judged by the command that asked for it, and each kind has its own
    // debug flag. Timecode requests, 0x61 0x0C, match no branch, because DetermineTimeCodeResponse
    // logs their replies itself.
    const char* format = nullptr;
    if (command[0] == 0x61 && command[1] == 0x20) {
        if (mDebugFlags.test(CProtocolDebugFlags::kTrafficStatus))
            format = "Odedics Serial Client (%u): Received status response: '%s'";
    } else if (command[0] == 0xA8 && command[1] == 0x18) {
        if (mDebugFlags.test(2))
            format = "Odedics Serial Client (%u): Received clip status response: '%s'";
    } else if (command[0] != 0x61) {
        if (mDebugFlags.test(CProtocolDebugFlags::kTrafficOther))
            format = "Odedics Serial Client (%u): Received control response: '%s'";
    }
    if (!format)
        return;
    // Long replies are cut to 255 bytes in the log, which fits the 511 characters below with the
    // terminator.
    const std::size_t n = replyLength < 255 ? replyLength : 255;
    char text[2 * 255 + 1];
    hexText(mReply.data(), n, text);
    mReportFacility.report(kReportInformation, format, mClientMachineID, text);
}

int COdeticsProtocol::exchange(uint16_t code, const uint8_t* data, std::size_t n,
                               const char* errorText) {
    // Common way of the commands: build the frame, run it, report a failure. A result of 0 means
    // that a complete reply arrived, not that the machine agreed; a caller that cares must look
    // into mReply. The errorText needs a %u for the machine and a %d for the error, and null keeps
    // the failure quiet.
    uint8_t frame[odetics::kMaxCommand];
    const std::size_t length = odetics::command(code, data, n, frame);
    std::size_t replyLength = 0;
    const int err = ExecuteCmd(frame, length, replyLength);
    if (err != 0 && errorText && mDebugFlags.test(CProtocolDebugFlags::kErrors))
        mReportFacility.report(kReportError, errorText, mClientMachineID, err);
    return err;
}

int COdeticsProtocol::exchangeSpeed(uint16_t code, float speed, const char* errorText) {
    const uint8_t b = amp::speedByte(speed);
    return exchange(code, &b, 1, errorText);
}

// CTimeCode counts fields, two to a frame, so frame 100 is passed as 200. The type is a parameter
// because a clip load can bring another drop-frame setting than the current timecode has.
void COdeticsProtocol::timecodeBytes(unsigned long frames, TCType type, uint8_t* out) const {
    amp::timecodeBytes(
        CTimeCode(static_cast<long>(2 * frames), mTimeCode.GetFrameRate(), type, false), out);
}

// Sends a time in the drop-frame type currently set in mTimeCode, as four data bytes.
int COdeticsProtocol::exchangeTime(uint16_t code, unsigned long frames, const char* errorText) {
    uint8_t tc[4];
    timecodeBytes(frames, mTimeCode.GetType(), tc);
    return exchange(code, tc, sizeof tc, errorText);
}

// The format gets the machine number and nothing else, so it must hold a single %u.
void COdeticsProtocol::trace(const char* format) {
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation, format, mClientMachineID);
}

// The format needs a %u and then a %s. The flag is tested first, so no text is built when tracing
// is off.
void COdeticsProtocol::traceTime(const char* format, unsigned long frames) {
    if (!mDebugFlags.test(CProtocolDebugFlags::kInfo))
        return;
    char text[CTimeCode::kTextSize];
    const CTimeCode tc(static_cast<long>(2 * frames), mTimeCode.GetFrameRate(), mTimeCode.GetType(),
                       false);
    mReportFacility.report(kReportInformation, format, mClientMachineID,
                           tc.GetTimeCode(text, false, ""));
}

// ---- transport ----------------------------------------------------------------------

unsigned long COdeticsProtocol::currentFrame() const {
    const long v = mTimeCode.GetTimeCode();
    return v > 0 ? static_cast<unsigned long>(v) / 2 : 0;
}

// Applies when the machine stands stopped on the last frame before the out point: with an out
// point of 250, that is frame 249. Cueing to that same frame through setCue clears mMarksValid, so
// the motion that follows starts without marks. Elsewhere the marks are kept.
void COdeticsProtocol::removeMarksForward() {
    const unsigned long frame = currentFrame();
    if (mMarksValid && mOutPoint != 0 && mTransportMode.load() == kXportStop &&
        frame + 1 == mOutPoint)
        setCue(frame, false);
}

// Counterpart for reverse motion: stopped exactly on an in point of 100, the machine is cued to
// 99, outside the marked range, and the marks become invalid.
void COdeticsProtocol::removeMarksReverse() {
    const unsigned long frame = currentFrame();
    if (mMarksValid && mInPoint != 0 && mTransportMode.load() == kXportStop && frame == mInPoint)
        setCue(frame > 0 ? frame - 1 : 0, false);
}

// Sends the mode chosen at open or set later by DetermineTimeCodeResponse; mode 4, for example,
// goes out as the byte 1.
void COdeticsProtocol::setTimeCodeMode() {
    trace("Odedics Serial Client (%u): Set Timecode Mode");
    const uint8_t mode = odetics::timecodeModeByte(mTimecodeMode.load());
    exchange(0x4136, &mode, 1,
             "Odetics Client (%u): Set Timecode Mode - Error executing command ErrNo:'%d'");
}

void COdeticsProtocol::setPlay() {
    // Has to come before the play command, since it looks for a machine that is still stopped. The
    // other motion commands keep the same order.
    removeMarksForward();
    trace("Odetics Client (%u): Play Clip");
    exchange(0x2001, nullptr, 0, "Odetics Client (%u): Play - Error executing command ErrNo:'%d'");
}

void COdeticsProtocol::setStop() {
    trace("Odetics Client (%u): Stop");
    exchange(0x2000, nullptr, 0, "Odetics Client (%u): Stop - Error executing command ErrNo:'%d'");
}

// Answers the request that carried this id, with 1 after a completed exchange and 4 after a failed
// one, so the requester hears of both outcomes.
void COdeticsProtocol::setEject(unsigned short id) {
    const int err = exchange(0x200F, nullptr, 0,
                             "Odetics Client (%u): Eject - Error executing command ErrNo:'%d'");
    notifyMachineCtrlResult(id, err == 0 ? 1 : 4);
}

void COdeticsProtocol::setFastForward() {
    removeMarksForward();
    trace("Odetics Client (%u): Fast Forward");
    exchange(0x2010, nullptr, 0,
             "Odetics Client (%u): Fast Forward - Error executing command ErrNo:'%d'");
}

void COdeticsProtocol::setRewind() {
    removeMarksReverse();
    trace("Odetics Client (%u): Rewind");
    exchange(0x2020, nullptr, 0,
             "Odetics Client (%u): Rewind - Error executing command ErrNo:'%d'");
}

void COdeticsProtocol::setVariableFwd(float v) {
    removeMarksForward();
    trace("Odedics Serial Client (%u): Variable Play Forward");
    exchangeSpeed(0x2112, v,
                  "Odetics Client (%u): Variable Play Forward - Error executing command "
                  "ErrNo:'%d'");
}

void COdeticsProtocol::setVariableRev(float v) {
    removeMarksReverse();
    trace("Odedics Serial Client (%u): Variable Play Reverse");
    exchangeSpeed(0x2122, v,
                  "Odetics Client (%u): Variable Play Reverse - Error executing command "
                  "ErrNo:'%d'");
}

// Stricter than play: with an out point set, a stopped machine loses its marks at whatever frame
// it stands, by a cue to the current frame. setShuttleRev does the same for the in point.
void COdeticsProtocol::setShuttleFwd(float v) {
    if (mMarksValid && mTransportMode.load() == kXportStop && mOutPoint != 0)
        setCue(currentFrame(), false);
    trace("Odedics Serial Client (%u): Shuttle");
    exchangeSpeed(0x2113, v, "Odetics Client (%u): Shuttle - Error executing command ErrNo:'%d'");
}

void COdeticsProtocol::setShuttleRev(float v) {
    if (mMarksValid && mTransportMode.load() == kXportStop && mInPoint != 0)
        setCue(currentFrame(), false);
    trace("Odedics Serial Client (%u): Shuttle Reverse");
    exchangeSpeed(0x2123, v,
                  "Odetics Client (%u): Shuttle Reverse - Error executing command ErrNo:'%d'");
}

// Jogging leaves the marks alone and hands the error code back, unlike the shuttle and
// variable-speed commands.
int COdeticsProtocol::setJogFwd(float v) {
    trace("Odedics Serial Client (%u): Jog Forward");
    return exchangeSpeed(0x2111, v,
                         "Odetics Client (%u): Jog Forward - Error executing command ErrNo:'%d'");
}

int COdeticsProtocol::setJogRev(float v) {
    trace("Odedics Serial Client (%u): Jog Reverse");
    return exchangeSpeed(0x2121, v,
                         "Odetics Client (%u): Jog Reverse - Error executing command ErrNo:'%d'");
}

// Sends the bare command; the time to roll back to is set separately by PreRollPresetTime.
int COdeticsProtocol::PreRoll() {
    return exchange(0x2030, nullptr, 0,
                    "Odetics Client (%u): Pre-Roll - Error executing command ErrNo:'%d'");
}

int COdeticsProtocol::PreRollPresetTime(unsigned long frames) {
    return exchangeTime(
        0x4431, frames,
        "Odetics Client (%u): Pre-Roll Preset to time - Error executing command ErrNo:'%d'");
}

int COdeticsProtocol::SendStandbyOff() {
    return exchange(0x2004, nullptr, 0,
                    "Odetics Client (%u): StandOff - Error executing command ErrNo:'%d'");
}

// A result of 0 does not prove that mDeviceType was updated: a reply of another kind is ignored by
// the decoder, and the former value stays.
int COdeticsProtocol::SendDeviceTypeRequest() {
    const int err =
        exchange(0x0011, nullptr, 0,
                 "Odetics Client (%u): Device Type Request - Error executing command ErrNo:'%d'");
    if (err == 0)
        DetermineDeviceTypeResponse(mReply.data());
    return err;
}

// Turns a speed byte into a factor on a logarithmic scale, where 32 steps are a factor of ten: 64
// gives 1.0, 96 gives 10.0 and 32 gives 0.1. Codes below 16 count as standstill, because the
// formula itself would not reach zero.
float COdeticsProtocol::SpeedEquation(uint8_t code) {
    if (code < 16)
        return 0.0f;
    return static_cast<float>(std::pow(10.0, (static_cast<double>(code) - 64.0) / 32.0));
}

void COdeticsProtocol::setLocalMode(bool) {
    trace("Odetics Client (%u): Disable Local");
    exchange(0x000C, nullptr, 0,
             "Odetics Client (%u): Disable Local - Error executing command ErrNo:'%d'");
}

// Sends nothing to the machine; the request is answered at once with result 9 so that its sender
// is not left waiting.
void COdeticsProtocol::setClipDelete(char*, unsigned short id) {
    notifyMachineCtrlResult(id, 9);
}

// ---- cues, loads and marks -------------------------------------------------------

void COdeticsProtocol::setCue(unsigned long frames, bool noData) {
    // Frame 0 is cued with the command that carries no time, 0x2031, whatever the caller asked
    // for. Other frames go out as a time with 0x4414 unless noData is set.
    if (frames == 0)
        noData = true;
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo)) {
        char text[CTimeCode::kTextSize];
        const CTimeCode tc(static_cast<long>(2 * frames), mTimeCode.GetFrameRate(),
                           mTimeCode.GetType(), false);
        mReportFacility.report(kReportInformation,
                               "Odedics Serial Client (%u): Cue Clip To Time: %s,%s",
                               mClientMachineID, tc.GetTimeCode(text, false, ""),
                               mTimeCode.GetType() == kTCDropFrame ? "DF" : "NDF");
    }
    // Takes back the loop presets before the position changes. mLoopEnabled stays as it was, so
    // with loop mode on, a later status that shows the presets missing makes getStatus send them
    // again.
    turnLoopOff();
    static const char* const kError =
        "Odetics Client (%u): Cue Clip - Error executing command ErrNo:'%d'";
    const int err =
        noData ? exchange(0x2031, nullptr, 0, kError) : exchangeTime(0x4414, frames, kError);
    // The marks are given up once the cue has gone through; after a failure they still hold. The
    // in and out values themselves remain, and mMarksValid tells whether they count.
    if (err == 0)
        mMarksValid = false;
}

// Cues to the in point in two steps, first 0x4041 for auto mode and then the time. If either
// fails, the marks stay as they were, so they do not describe a cue that did not happen.
void COdeticsProtocol::setToMarkIn(unsigned long frames) {
    traceTime("Odedics Serial Client (%u): Cue Clip to mark-in %s", frames);
    if (exchange(0x4041, nullptr, 0,
                 "Odetics Client (%u): Cue Clip to mark-in (auto mode) - Error executing command "
                 "ErrNo:'%d'") != 0)
        return;
    if (exchangeTime(0x4414, frames,
                     "Odetics Client (%u): Cue Clip to mark-in - Error executing command "
                     "ErrNo:'%d'") != 0)
        return;
    mInPoint = frames;
    mMarksValid = true;
    mTimeCode.SetTimeCode(static_cast<long>(frames));
    // Comes after mInPoint is set, because the loop presets are sent from it.
    setLoopEnable(mStatus.IsLoopMode());
}

// Takes over the state of a clip after both load commands have gone through; a failed load must
// not get here. The name is padded to the field width, but a longer one is kept whole, although
// the frame carried it cut.
void COdeticsProtocol::loaded(const char* name, unsigned long in, TCType type) {
    std::string padded(name);
    if (padded.size() < odetics::kNameField)
        padded.resize(odetics::kNameField, ' ');
    {
        std::lock_guard<std::mutex> hold(mTextLock);
        mCurrentClip = padded;
    }
    // The new clip starts with its in point alone; an out point of 0 means none is set, and
    // removeMarksForward tests for that.
    mInPoint = in;
    mOutPoint = 0;
    mMarksValid = true;
    mTimeCode.SetType(type);
    mTimeCode.SetTimeCode(static_cast<long>(in));
    // A loop set for the previous clip does not carry over: the mode is cleared and the presets
    // are reset on the machine.
    setLoopMode(false);
}

// Loads a clip at its start: auto mode first, then the name. A null or empty name is dropped
// without a report, and a failed step leaves the current clip unchanged.
void COdeticsProtocol::setClipToBegin(char* name) {
    if (!name || !*name)
        return;
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation,
                               "Odedics Serial Client (%u): Load Clip '%s' To Beginning",
                               mClientMachineID, name);
    if (exchange(0x4041, nullptr, 0,
                 "Odetics Client (%u): Load Clip To Beginning (auto mode) - Error executing "
                 "command ErrNo:'%d'") != 0)
        return;
    uint8_t field[odetics::kNameField];
    odetics::nameField(name, field);
    if (exchange(0x4814, field, sizeof field,
                 "Odetics Client (%u): Load Clip To Beginning - Error executing command "
                 "ErrNo:'%d'") != 0)
        return;
    loaded(name, 0, mTimeCode.GetType());
}

// Loads a clip and cues it in one command. A null or empty name is dropped without a report.
void COdeticsProtocol::setClipToTime(char* name, unsigned long frames, bool dropFrame) {
    if (!name || !*name)
        return;
    // Frame 0 goes out as a plain load without a time, and the clip then keeps the drop-frame type
    // already in use.
    if (frames == 0) {
        setClipToBegin(name);
        return;
    }
    const TCType type = dropFrame ? kTCDropFrame : kTCNonDropFrame;
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo)) {
        char text[CTimeCode::kTextSize];
        const CTimeCode tc(static_cast<long>(2 * frames), mTimeCode.GetFrameRate(), type, false);
        mReportFacility.report(
            kReportInformation, "Odedics Serial Client (%u): Load Clip '%s' To Time: %s,%s",
            mClientMachineID, name, tc.GetTimeCode(text, false, ""), dropFrame ? "DF" : "NDF");
    }
    if (exchange(0x4041, nullptr, 0,
                 "Odetics Client (%u): Load Clip To Time (auto mode) - Error executing command "
                 "ErrNo:'%d'") != 0)
        return;
    // The time comes first and the name starts at offset 4, both in a single data block, so the
    // machine gets clip and position together.
    uint8_t data[4 + odetics::kNameField];
    timecodeBytes(frames, type, data);
    odetics::nameField(name, data + 4);
    if (exchange(0x4C14, data, sizeof data,
                 "Odetics Client (%u): Load Clip To Time - Error executing command "
                 "ErrNo:'%d'") != 0)
        return;
    loaded(name, frames, type);
}

void COdeticsProtocol::setClipOutTime(unsigned long frames) {
    traceTime("Odedics Serial Client (%u): Set Out Preset %s", frames);
    if (exchangeTime(0x4415, frames,
                     "Odetics Client (%u): Set Out Preset - Error executing command "
                     "ErrNo:'%d'") != 0)
        return;
    // Stored after the machine has taken the preset, and before the loop presets, which are sent
    // from this value.
    mOutPoint = frames;
    setLoopEnable(mStatus.IsLoopMode());
}

// A step is a cue to the neighbouring frame, from 50 to 51. Reading the timecode afterwards gives
// the next step its starting point; without it two quick steps could aim at the same frame.
void COdeticsProtocol::setStepFwd() {
    InPreset(currentFrame() + 1);
    getTimeCode();
}

void COdeticsProtocol::setStepRev() {
    const unsigned long frame = currentFrame();
    // At frame 0 there is nothing before, so the step cues to 0 again instead of wrapping to a
    // huge unsigned number.
    InPreset(frame > 0 ? frame - 1 : 0);
    getTimeCode();
}

// Cues to a frame and blocks until the machine reports that it has arrived. Returns 0 on arrival,
// the error code of a failed exchange, or kResultReceive when the wait is given up.
int COdeticsProtocol::InPreset(unsigned long frames) {
    traceTime("Odedics Serial Client (%u): Preset In To Time: %s", frames);
    const bool errors = mDebugFlags.test(CProtocolDebugFlags::kErrors);
    int err =
        exchangeTime(0x4414, frames,
                     "Odetics Client (%u): In Preset to time - Error executing command ErrNo:'%d'");
    if (err != 0)
        return err;
    // The wait is bounded in fields of the video standard.
    const long fieldsPerSecond = 2L * CSecFrames(1.0f).getDurationInFrames();
    // The steady clock keeps the limit right when the system time is changed during the wait.
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(1000L * kCueWaitFields / fieldsPerSecond);
    const uint8_t three = kStatusThree;
    while (true) {
        uint8_t frame[odetics::kMaxCommand];
        const std::size_t n = odetics::command(0x6120, &three, 1, frame);
        std::size_t len = 0;
        err = ExecuteCmd(frame, n, len);
        if (err != 0) {
            if (errors)
                mReportFacility.report(kReportError,
                                       "Odetics Client (%u): In Preset to time - Error waiting "
                                       "for completion, ErrNo:'%d'",
                                       mClientMachineID, err);
            return err;
        }
        // Offset 2 is the first data byte behind the header. The cue counts as done when bit 7 of
        // that byte is clear and bit 0 of the byte at offset 4 is set; five bytes must have come
        // for both to be there.
        if (len >= 5 && (mReply[2] & 0x80) == 0 && (mReply[4] & 0x01) != 0)
            return 0;
        // Tested after the status, so at least one poll takes place and an arrival seen at the
        // last moment still counts. A stop found by pollStop ends the wait early and is reported
        // as a time-out as well.
        if (std::chrono::steady_clock::now() >= end || pollStop(0)) {
            if (errors)
                mReportFacility.report(kReportError,
                                       "Odetics Client (%u): In Preset to time - Cue timed out!",
                                       mClientMachineID);
            return kResultReceive;
        }
        plat::sleepMs(kCuePollMs);
    }
}

// ---- loop presets -----------------------------------------------------------------

void COdeticsProtocol::setLoopMode(bool on) {
    // Changes the loop flag in mStatus together with the presets on the machine, while
    // setLoopEnable handles the presets alone and leaves that flag as it is.
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation, "Odedics Serial Client (%u): Set Loop Mode :%s.",
                               mClientMachineID, on ? "ON" : "OFF");
    if (on) {
        setLoopEnable(true);
        mStatus.SetLoopMode();
    } else {
        mStatus.ClearLoopMode();
        setLoopEnable(false);
    }
}

// Keeps the wish in mLoopEnabled, which the status decoder consults later, and sends or resets the
// presets right away.
void COdeticsProtocol::setLoopEnable(bool on) {
    mLoopEnabled = on;
    on ? turnLoopOn() : turnLoopOff();
}

// Sends both marks as loop presets, so mInPoint and mOutPoint must be up to date before the call.
// The reload request is settled even if a send failed; a later status without presets raises it
// again.
void COdeticsProtocol::turnLoopOn() {
    setInPreview(mInPoint);
    setOutPreview(mOutPoint);
    mPresetReloadNeeded = false;
}

// Resets the out preset and then the in preset, with a pause of 5 ms before each. mLoopEnabled is
// not touched here, which lets setCue use this without ending the loop for good.
void COdeticsProtocol::turnLoopOff() {
    plat::sleepMs(5);
    resetOutPreview();
    plat::sleepMs(5);
    resetInPreview();
    mPresetReloadNeeded = false;
}

// A mark of 0 is sent as the form without data, 0xA004, other frames as a time with 0xA404.
// setOutPreview follows the same scheme with 0xA005 and 0xA405.
int COdeticsProtocol::setInPreview(unsigned long frames) {
    traceTime("Odedics Serial Client (%u): Set In Preview %s", frames);
    static const char* const kError =
        "Odetics Client (%u): Set In Preview - Error executing command ErrNo:'%d'";
    return frames == 0 ? exchange(0xA004, nullptr, 0, kError)
                       : exchangeTime(0xA404, frames, kError);
}

int COdeticsProtocol::setOutPreview(unsigned long frames) {
    traceTime("Odedics Serial Client (%u): Set Out Preview %s", frames);
    static const char* const kError =
        "Odetics Client (%u): Set Out Preview - Error executing command ErrNo:'%d'";
    return frames == 0 ? exchange(0xA005, nullptr, 0, kError)
                       : exchangeTime(0xA405, frames, kError);
}

int COdeticsProtocol::resetInPreview() {
    trace("Odedics Serial Client (%u): Reset In Preview");
    return exchange(0xA006, nullptr, 0,
                    "Odetics Client (%u): Reset In Preview - Error executing command ErrNo:'%d'");
}

int COdeticsProtocol::resetOutPreview() {
    trace("Odedics Serial Client (%u): Reset Out Preview");
    return exchange(0xA007, nullptr, 0,
                    "Odetics Client (%u): Reset Out Preview - Error executing command ErrNo:'%d'");
}

// ---- polls and decoders ------------------------------------------------------------

void COdeticsProtocol::pollFailed(int err, const char* errorText) {
    // Has to be tested before SetOffline below: the first failed poll is logged, and those that
    // follow while the machine stays offline are not.
    if (mDebugFlags.test(CProtocolDebugFlags::kErrors) && !mStatus.IsOffline())
        mReportFacility.report(kReportError, errorText, mClientMachineID, err);
    mStatus.SetOffline();
    mStatus.SetNoMedia();
    if (mpSourceMachine) {
        mpSourceMachine->notifyStatus(mStatus);
        mpSourceMachine->notifyAvailStatusChange(0);
    }
    // Decides under the lock whether there was a name, but updates the display after releasing it;
    // a listener asking for the clip name in that call would otherwise block on mTextLock. An
    // empty name needs no refresh.
    bool cleared = false;
    {
        std::lock_guard<std::mutex> hold(mTextLock);
        cleared = !mCurrentClip.empty();
        mCurrentClip.clear();
    }
    if (cleared && mpSourceMachine)
        mpSourceMachine->RefreshClipNameDisplay("");
}

// Runs the frame through ExecuteCmd directly, so that a failure goes to pollFailed and marks the
// machine offline instead of just being reported.
void COdeticsProtocol::getStatus() {
    const uint8_t ten = kStatusTen;
    uint8_t frame[odetics::kMaxCommand];
    const std::size_t n = odetics::command(0x6120, &ten, 1, frame);
    std::size_t len = 0;
    const int err = ExecuteCmd(frame, n, len);
    if (err != 0) {
        pollFailed(err, "Odetics Client (%u): Status - Error executing command ErrNo:'%d'");
        return;
    }
    DetermineStatusResponse(mReply.data(), len);
    // Follows the decoding, which may raise mPresetReloadNeeded. Sending the presets overwrites
    // mReply, so it must not come earlier.
    if (mPresetReloadNeeded && mLoopEnabled)
        turnLoopOn();
}

// Accepts 0x7n 0x20 with n data bytes, at least header and sum long, and leaves the state
// untouched for other replies.
bool COdeticsProtocol::DetermineStatusResponse(const uint8_t* reply, std::size_t length) {
    if (length < 3 || (reply[0] & 0xF0) != 0x70 || reply[1] != 0x20)
        return false;
    // The data bytes the header announces; the sum after them is no
    // status byte.
    std::size_t n = reply[0] & 0x0Fu;
    // A header of 0x7A announces 10 bytes, and the full reply is 13 long, so 13 - 3 = 10 agrees.
    // In a shorter reply the smaller number counts, and the copy below stays inside what was
    // received.
    if (n > length - 3)
        n = length - 3;
    if (n > kMaxStatusBytes)
        n = kMaxStatusBytes;
    // Status bytes the machine did not send read as zero and not as those of the previous status;
    // DetermineXportMode is handed the whole array without a count.
    std::memset(mStatusBytes, 0, sizeof mStatusBytes);
    std::memcpy(mStatusBytes, reply + 2, n);
    mStatus.takeSenseBytes(mStatusBytes, n);
    // Byte 9 exists when more than nine bytes came. If both low bits are clear although a loop is
    // wanted, the presets are gone from the machine, and getStatus sends them again.
    if (n > 9 && mStatus.IsLoopMode() && mLoopEnabled && (mStatusBytes[9] & 0x03) == 0)
        mPresetReloadNeeded = true;
    if (mpSourceMachine)
        mpSourceMachine->notifyStatus(mStatus);
    DetermineXportMode(mStatusBytes);
    return true;
}

// Without a link it returns before polling, so that a missing line does not run through pollFailed
// and clear the current clip.
void COdeticsProtocol::getTimeCode() {
    if (!holdsLink())
        return;
    const uint8_t selector = odetics::timeSenseSelector(mTimecodeMode.load());
    uint8_t frame[odetics::kMaxCommand];
    const std::size_t n = odetics::command(0x610C, &selector, 1, frame);
    std::size_t len = 0;
    const int err = ExecuteCmd(frame, n, len);
    if (err != 0) {
        pollFailed(err,
                   "Odetics Client (%u): Timecode Request - Error executing command "
                   "ErrNo:'%d'");
        return;
    }
    // Seven bytes are the header, four timecode bytes and the sum; a shorter reply is ignored
    // without counting as a failure.
    if (len >= 7)
        DetermineTimeCodeResponse(mReply.data());
}

bool COdeticsProtocol::DetermineTimeCodeResponse(const uint8_t* r) {
    if (r[0] != 0x74)
        return false;
    // A kind of timecode this client does not take switches the mode to 4, so the next request
    // asks with selector 4 and the polling can recover.
    if (!isTimecodeReply(r[1])) {
        mTimecodeMode.store(4);
        return false;
    }
    if (mDebugFlags.test(CProtocolDebugFlags::kTrafficPosition)) {
        char text[2 * 6 + 1];
        hexText(r, 6, text);
        mReportFacility.report(kReportInformation,
                               "Odedics Serial Client (%u): Received timecode response: '%s'",
                               mClientMachineID, text);
    }
    // The four BCD bytes start right behind the two header bytes.
    takeTimecodeBcd(r + 2);
    return true;
}

// Takes a reply headed 0x12 0x11 and joins its two data bytes, the high one first: 0x10 0x25
// becomes 0x1025.
bool COdeticsProtocol::DetermineDeviceTypeResponse(const uint8_t* r) {
    if (r[0] != 0x12 || r[1] != 0x11)
        return false;
    if (mDebugFlags.test(CProtocolDebugFlags::kTrafficOther)) {
        char text[2 * 4 + 1];
        hexText(r, 4, text);
        mReportFacility.report(kReportInformation,
                               "Odedics Serial Client (%u): Device Type response: '%s'",
                               mClientMachineID, text);
    }
    mDeviceType.store(static_cast<uint16_t>(r[2] << 8 | r[3]));
    return true;
}

// Asks for the start of the machine's clip list; getNextClipName goes on from there. The name
// reaches the listener through DetermineClipResponse, not as a result.
void COdeticsProtocol::getFirstClipName() {
    trace("Odedics Serial Client (%u): Get First Clip Name");
    if (exchange(0xA014, nullptr, 0,
                 "Odetics Client (%u): Get First Clip - Error executing command ErrNo:'%d'") == 0)
        DetermineClipResponse(mReply.data());
}

void COdeticsProtocol::getNextClipName() {
    trace("Odedics Serial Client (%u): Get Next Clip Name");
    if (exchange(0xA015, nullptr, 0,
                 "Odetics Client (%u): Get Next Clip - Error executing command ErrNo:'%d'") == 0)
        DetermineClipResponse(mReply.data());
}

// Takes 0x8n replies to the clip list requests; the low digit is the length of the name, so 0x88
// 0x14 is followed by eight characters. A count of 0 passes an empty name to the listener.
bool COdeticsProtocol::DetermineClipResponse(const uint8_t* r) {
    if ((r[0] & 0xF0) != 0x80 || (r[1] != 0x14 && r[1] != 0x15 && r[1] != 0x21))
        return false;
    // This kind is accepted but carries no name to pass on, so neither listener nor status is
    // touched.
    if (r[1] == 0x21)
        return true;
    std::size_t n = r[0] & 0x0Fu;
    if (n > odetics::kNameField)
        n = odetics::kNameField;
    std::string name(reinterpret_cast<const char*>(r + 2), n);
    if (mpSourceMachine)
        mpSourceMachine->notify(name, true);
    // A name that arrives shows that the machine answers, so the offline mark goes away without
    // waiting for a status poll.
    mStatus.ClearOffline();
    if (mpSourceMachine)
        mpSourceMachine->notifyStatus(mStatus);
    return true;
}

// Returns the status byte of a clip, or the negative value 0x8000 when the name is empty or the
// exchange failed.
short COdeticsProtocol::getClipStatus(const char* name) {
    const bool errors = mDebugFlags.test(CProtocolDebugFlags::kErrors);
    if (!name || !*name) {
        if (errors)
            mReportFacility.report(kReportError,
                                   "Odetics Client (%u): Get clip status - Error, invalid clipname",
                                   mClientMachineID);
        return static_cast<short>(0x8000);
    }
    uint8_t field[odetics::kNameField];
    odetics::nameField(name, field);
    if (mDebugFlags.test(3)) {
        // The name field has no terminator, so the log gets a copy with one.
        char shown[odetics::kNameField + 1];
        std::memcpy(shown, field, odetics::kNameField);
        shown[odetics::kNameField] = '\0';
        mReportFacility.report(kReportInformation, "Odetics Client (%u): Get clip '%s' status",
                               mClientMachineID, shown);
    }
    if (exchange(0xA818, field, sizeof field,
                 "Odetics Client (%u): Get clip status - Error executing command ErrNo:'%d'") != 0)
        return static_cast<short>(0x8000);
    // The sign is extended, so a byte with bit 7 set, such as 0x80, becomes -128 and falls under
    // the callers' s < 0 error test; 0x03 stays 3.
    return static_cast<short>(static_cast<int8_t>(mReply[2]));
}

void COdeticsProtocol::getCurrentClip() {
    trace("Odedics Serial Client (%u): Get Clip Name");
    getCurrentClipStatus();
}

// Works in two ways. Without a current clip it tries one entry of the clip list per call until one
// is reported as loaded; with a clip it asks for that clip's status and reacts when it changes.
void COdeticsProtocol::getCurrentClipStatus() {
    if (mDebugFlags.test(3))
        mReportFacility.report(kReportInformation, "Odetics Client (%u): Current clip status",
                               mClientMachineID);
    const bool info = mDebugFlags.test(CProtocolDebugFlags::kInfo);
    const bool errors = mDebugFlags.test(CProtocolDebugFlags::kErrors);
    const std::string current = getCurrentClipName();
    if (current.empty()) {
        mStatus.SetNoMedia();
        const std::size_t size = mpSourceMachine ? mpSourceMachine->clipListSize() : 0;
        trace("Odetics Client (%u): Current clip empty.");
        if (size == 0) {
            trace("Odetics Client (%u): Current clip list empty.");
            return;
        }
        // Past the end the list starts over and mClipSearch goes off. With three entries, calls
        // try 0, 1 and 2, then 0 again, and from there the method no longer asks for its own next
        // round; later calls still go on one entry at a time.
        if (mClipListIndex >= size) {
            mClipListIndex = 0;
            mClipSearch = false;
        }
        // A size above zero came from mpSourceMachine, so the pointer is not null here.
        const std::string entry = mpSourceMachine->getClipNameFromList(mClipListIndex);
        if (entry.empty()) {
            if (info)
                mReportFacility.report(kReportInformation,
                                       "Odetics Client (%u): Current clip list[%u] name empty.",
                                       mClientMachineID, static_cast<unsigned>(mClipListIndex));
        } else {
            if (info)
                mReportFacility.report(kReportInformation,
                                       "Odetics Client (%u): Get clip list[%u].", mClientMachineID,
                                       static_cast<unsigned>(mClipListIndex));
            const short s = getClipStatus(entry.c_str());
            if (s < 0) {
                if (errors)
                    mReportFacility.report(kReportInformation,
                                           "Odetics Client (%u): Clip '%s' status error.",
                                           mClientMachineID, entry.c_str());
            } else if (s & 0x02) {
                {
                    // Bit 1 of the status marks a loaded clip, so this entry becomes the current
                    // one. mCurrentClipStatus is left alone; the next poll compares with the older
                    // bits and may announce the clip once more.
                    std::lock_guard<std::mutex> hold(mTextLock);
                    mCurrentClip = entry;
                }
                mClipSearch = false;
                mStatus.ClearNoMedia();
                mpSourceMachine->RefreshClipNameDisplay(entry.c_str());
                mReportFacility.report(kReportInformation,
                                       "Odetics Client (%u): Current clip status - new clip: '%s'",
                                       mClientMachineID, entry.c_str());
            }
        }
        // Moves on after an empty entry or a status error too, so one bad clip does not hold up
        // the search.
        ++mClipListIndex;
        // Asks for another round instead of looping here, which keeps a long list from occupying
        // the task while other requests wait.
        if (mClipSearch)
            RequestCurrentClipStatus();
        return;
    }
    // A status error leaves the current clip and the stored bits as they are; one failed question
    // does not unload the clip.
    const short s = getClipStatus(current.c_str());
    if (s < 0) {
        if (errors)
            mReportFacility.report(kReportInformation,
                                   "Odetics Client (%u): Current clip '%s' status error.",
                                   mClientMachineID, current.c_str());
        return;
    }
    // The two low bits alone are compared, so changes in the other status bits cause no report and
    // no display update.
    const unsigned short bits = static_cast<unsigned short>(s & 0x03);
    if (bits != mCurrentClipStatus.load()) {
        if (bits & 0x02) {
            mStatus.ClearNoMedia();
            if (mpSourceMachine)
                mpSourceMachine->RefreshClipNameDisplay(current.c_str());
            mReportFacility.report(kReportInformation,
                                   "Odetics Client (%u): Current clip status - changed for clip: "
                                   "'%s'",
                                   mClientMachineID, current.c_str());
        } else {
            mReportFacility.report(kReportInformation,
                                   "Odetics Client (%u): Current clip status - clip '%s' not "
                                   "loaded.",
                                   mClientMachineID, current.c_str());
            {
                std::lock_guard<std::mutex> hold(mTextLock);
                mCurrentClip.clear();
            }
            // The clip is gone from the machine, so the search starts again at the first entry,
            // and the next call sees the empty name and takes the other way.
            mClipSearch = true;
            mClipListIndex = 0;
            mStatus.SetNoMedia();
            if (mpSourceMachine)
                mpSourceMachine->RefreshClipNameDisplay("");
        }
    }
    // Stored last, as the comparison above needs the bits of the previous poll.
    mCurrentClipStatus.store(bits);
}
