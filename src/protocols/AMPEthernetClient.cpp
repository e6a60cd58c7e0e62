/*
 * Controls one channel of a video server by sending AMP commands as hexadecimal text over a socket
 * and decoding the replies. The lower class owns the socket, the attach and detach messages and
 * exchange, which leaves each complete reply in mReply with its size in mReplyLength. The driver
 * class builds commands, sends them through ExecuteCmd and reads that shared buffer, so a reply
 * must be used before the next command goes out. Slow operations are followed by status polls
 * until the server is idle or a timer expires. Callers give positions mostly in frames, while the
 * machine counts fields, two per frame. Names and lists are kept under mTextLock, and results go
 * to the source machine through its notify and refresh calls.
 */
#include "protocols/AMPEthernetClient.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/Time.h"
#include "protocols/SourceDeviceStatus.h"

namespace {

// Zeroes the whole buffer and copies at most size - 1 characters, so the text ends with a zero
// even when it is cut. A null source gives an empty text; size must be at least 1.
void copyText(char* dst, std::size_t size, const char* src) {
    std::memset(dst, 0, size);
    if (src)
        std::strncpy(dst, src, size - 1);
}

// High digit first, so 0x2F becomes "2f". The output is cleared first, which lets ExecuteCmd use
// one string for the command and then for the reply.
void hexOf(const uint8_t* bytes, std::size_t n, std::string& out) {
    static const char kDigits[] = "0123456789abcdef";
    out.clear();
    for (std::size_t i = 0; i < n; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0F];
    }
}

}  // namespace

// ---- transport --------------------------------------------------------------

CAMPEthernetClientIF::CAMPEthernetClientIF(CProtocolOwnerIF* owner, unsigned short machineID,
                                           CProtocolDebugFlags& flags, const char* channelName)
    : CAMPProtocolClientIF(owner, machineID, flags, "AMPEthernet", channelName, 2),
      mSocketFlags(flags.bits()),
      mTcpPort(kPort),
      mReply(kReplyBuffer, 0),
      mReplyLength(0),
      mText(2 * amp::kMaxCommand + amp::kCmdsOverhead + 1, 0) {
    // Creates the socket during construction, because the connect, send and receive methods use
    // mpSocket without testing it for null.
    Initialize(0);
}

CAMPEthernetClientIF::~CAMPEthernetClientIF() = default;

// Index 0 is the one accepted value; others return -4 and leave the present socket alone. A
// repeated call with 0 destroys the old socket object and replaces it.
int CAMPEthernetClientIF::Initialize(int which) {
    if (which != 0)
        return -4;
    mpSocket = std::make_unique<CWinSocket>(mClientMachineID, mSocketFlags);
    return mpSocket->Initialize();
}

// The driver's debug bits are taken over at each connect; between two connects mSocketFlags may
// differ from mDebugFlags.
int CAMPEthernetClientIF::ConnectToVideoServer(const char* host, unsigned int address) {
    mSocketFlags.assign(mDebugFlags.bits());
    return mpSocket->ConnectToHost(host, address, mTcpPort);
}

int CAMPEthernetClientIF::DisconnectFromVideoServer() {
    return mpSocket->DisconnectFromHost();
}

// Builds verb, four-digit length, a form digit, then each name behind a two-digit length. The
// four-digit length counts what follows it except the newline. With verb CRAT, channel "Vtr1" and
// no second name the text is "CRAT0007204Vtr1" and a newline: 7 is one form digit, two length
// digits and four characters. With both names the second one goes first, and with neither the form
// digit 4 stands alone.
std::size_t CAMPEthernetClientIF::attachText(const char* verb, const char* channel,
                                             const char* second, char* out, std::size_t outSize) {
    const std::size_t c = channel ? std::strlen(channel) : 0;
    const std::size_t s = second ? std::strlen(second) : 0;
    int n;
    // Two digits hold a name length up to 99. The 0 returned here makes the callers answer
    // kSendFailed without sending.
    if (c > 99 || s > 99)
        return 0;
    if (c && s)
        n = std::snprintf(out, outSize, "%s%.4d%.d%.2d%s%.2d%s\n", verb,
                          static_cast<int>(s + c + 5), 1, static_cast<int>(s), second,
                          static_cast<int>(c), channel);
    else if (c)
        n = std::snprintf(out, outSize, "%s%.4d%.d%.2d%s\n", verb, static_cast<int>(c + 3), 2,
                          static_cast<int>(c), channel);
    else if (s)
        n = std::snprintf(out, outSize, "%s%.4d%.d%.2d%s\n", verb, static_cast<int>(s + 3), 3,
                          static_cast<int>(s), second);
    else
        n = std::snprintf(out, outSize, "%s0001%d\n", verb, 4);
    // snprintf returns the length the full text would have had, so a value of outSize or more
    // means the text was cut, and a cut message must not be sent.
    return n > 0 && static_cast<std::size_t>(n) < outSize ? static_cast<std::size_t>(n) : 0;
}

// Reads exactly four characters and adds no terminator. Callers pass a zeroed array of five, so
// the answer can be compared with strcmp.
int CAMPEthernetClientIF::answer4(char* out) {
    return mpSocket->Receive(out, 4) == 4 ? 0 : kReceiveFailed;
}

// Attaches the channel on a socket that is already connected. Only "1001" counts as success here;
// "1111" has its own code so the caller can tell it from other refusals.
int CAMPEthernetClientIF::ConnectToProtocol(const char* channel, const char* second) {
    char text[256];
    const std::size_t n = attachText("CRAT", channel, second, text, sizeof text);
    if (n == 0 || mpSocket->Send(text, static_cast<unsigned>(n)) != static_cast<int>(n))
        return kSendFailed;
    char a[5] = {0};
    if (answer4(a) != 0)
        return kReceiveFailed;
    if (std::strcmp(a, "1001") == 0)
        return 0;
    if (std::strcmp(a, "1111") == 0)
        return kRefused1111;
    return kAttachRefused;
}

// Judges the answer the other way round from ConnectToProtocol: "2222" and "1111" are refusals and
// any other four characters count as success.
int CAMPEthernetClientIF::ReaquireAMP(const char* channel, const char* second) {
    char text[256];
    const std::size_t n = attachText("REAQ", channel, second, text, sizeof text);
    if (n == 0 || mpSocket->Send(text, static_cast<unsigned>(n)) != static_cast<int>(n))
        return kSendFailed;
    char a[5] = {0};
    if (answer4(a) != 0)
        return kReceiveFailed;
    if (std::strcmp(a, "2222") == 0)
        return kAttachRefused;
    if (std::strcmp(a, "1111") == 0)
        return kRefused1111;
    return 0;
}

// The message is eight characters and a newline, nine in all, with a length of 0000 because no
// data follows. An answer other than "1111" counts as detached.
int CAMPEthernetClientIF::DisconnectFromProtocol() {
    static const char kStop[] = "STOP0000\n";
    if (mpSocket->Send(kStop, 9) != 9)
        return kSendFailed;
    char a[5] = {0};
    if (answer4(a) != 0)
        return kReceiveFailed;
    return std::strcmp(a, "1111") == 0 ? kRefused1111 : 0;
}

// Reads n bytes, which arrive as 2n hexadecimal characters, and returns the number of bytes. A
// short read returns half the characters received without decoding them, so the buffer is valid
// only when the result equals n. Asking for 0 bytes returns 0 at once, which lets exchange treat a
// reply without data as complete.
int CAMPEthernetClientIF::Receive(uint8_t* buffer, unsigned int n) {
    if (n == 0)
        return 0;
    if (mText.size() < 2u * n)
        mText.resize(2u * n);
    const int got = mpSocket->Receive(mText.data(), 2 * n);
    if (got != static_cast<int>(2 * n))
        return got > 0 ? got / 2 : 0;
    // A reply that is not hexadecimal text counts as not received.
    if (!amp::decodeHex(mText.data(), 2u * n, buffer, n))
        return -1;
    return static_cast<int>(n);
}

// Sends one command and reads its whole reply, taking the size of the reply from its own first
// bytes. mText serves both directions, so the command's text is overwritten once the answer
// arrives.
int CAMPEthernetClientIF::exchange(const uint8_t* bytes, std::size_t n) {
    std::memset(mReply.data(), 0, kReplyBuffer);
    // Set to 0 before anything can fail and raised after the last byte is in. After a failed
    // exchange replyData therefore returns 0 instead of bytes from an earlier reply.
    mReplyLength = 0;
    if (mText.size() < 2 * n + amp::kCmdsOverhead + 1)
        mText.resize(2 * n + amp::kCmdsOverhead + 1);
    const std::size_t len = amp::cmdsText(bytes, n, mText.data(), mText.size());
    if (len == 0 ||
        mpSocket->Send(mText.data(), static_cast<unsigned>(len)) != static_cast<int>(len))
        return kSendFailed;
    if (Receive(mReply.data(), 2) != 2)
        return kReceiveFailed;
    const uint8_t cmd1 = mReply[0], cmd2 = mReply[1];
    // A variable-length reply has a big-endian byte count after its two header bytes: 8A 14 00 0C
    // means 12 more bytes and a length of 16.
    if (amp::isVariableLength(cmd1, cmd2)) {
        if (Receive(mReply.data() + 2, 2) != 2)
            return kReceiveFailed;
        const std::size_t count = static_cast<std::size_t>(mReply[2]) << 8 | mReply[3];
        // The buffer grows to fit the reply and keeps that size, so pointers into mReply from
        // before this call may no longer be valid.
        if (count + 4 > mReply.size())
            mReply.resize(count + 4);
        if (Receive(mReply.data() + 4, static_cast<unsigned>(count)) != static_cast<int>(count))
            return kReceiveFailed;
        mReplyLength = count + 4;
    } else {
        // In a fixed reply the low four bits of the first byte give the number of data bytes: 0x84
        // is followed by four, for a length of 6.
        const unsigned k = cmd1 & 0x0F;
        if (Receive(mReply.data() + 2, k) != static_cast<int>(k))
            return kReceiveFailed;
        mReplyLength = k + 2;
    }
    return 0;
}

// ---- the driver -------------------------------------------------------------

CAMPEthernetClient::CAMPEthernetClient(CProtocolOwnerIF* owner, unsigned short machineID,
                                       const char* serverName, const char* channelName,
                                       const char* secondName, unsigned long address,
                                       unsigned long timecodeMode, CProtocolDebugFlags& flags)
    : CAMPEthernetClientIF(owner, machineID, flags, channelName),
      mServerAddress(address),
      mClipStart(0),
      mClipEnd(0),
      mClipDuration(0),
      mListChangeFlags(0),
      mReportClipChanges(true),
      mReportFolderChanges(true),
      mConnectedToVideoServer(false),
      mConnectedToAmpServer(false) {
    copyText(mServerName, sizeof mServerName, serverName);
    copyText(mChannelNameBuf, sizeof mChannelNameBuf, channelName);
    copyText(mSecondName, sizeof mSecondName, secondName);
    mChannelDigits[0] = mChannelDigits[1] = mChannelDigits[2] = 0;
    // Keeps the fourth and fifth characters of the channel name for the log texts: "Vtr12" gives
    // "12", and "Vtr1" gives "1" because the second character copied is the terminator. The third
    // element stays 0 to end the text.
    if (std::strlen(mChannelNameBuf) > 3) {
        mChannelDigits[0] = mChannelNameBuf[3];
        mChannelDigits[1] = mChannelNameBuf[4];
    }
    mServerText = mServerName;
    mChannelName = mChannelNameBuf;
    mTimecodeMode = timecodeMode;
}

// The thread is stopped before the connection is removed, since both use the same socket and reply
// buffer.
CAMPEthernetClient::~CAMPEthernetClient() {
    if (CThread::isRunning())
        close();
    removeConnection();
}

// Returns 0 in every case; whether the driver opened shows in mIsOpen, which drops back to false
// when the base class left no thread running.
int CAMPEthernetClient::open() {
    CSyncLock hold(*mpClientMutex, 5000);
    if (!hold)
        return 0;
    // Open before the connect item runs, so the front end never reads a
    // connecting driver as closed.
    mIsOpen.store(true);
    CAMPProtocolClientIF::open();
    if (!CThread::isRunning())
        mIsOpen.store(false);
    return 0;
}

// The flag falls after the base class has closed, so a driver that is still closing reads as open.
// If the lock is not obtained in time nothing changes.
void CAMPEthernetClient::close() {
    CSyncLock hold(*mpClientMutex, 5000);
    if (!hold)
        return;
    CAMPProtocolClientIF::close();
    mIsOpen.store(false);
}

unsigned long CAMPEthernetClient::GetCurrentTimeCode() {
    return timecodeFields();
}

void CAMPEthernetClient::info(const char* label) {
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation, "AMP Ethernet Client (%u): %s", mClientMachineID,
                               label);
}

// Writes a log line and changes no state; restoring flags and notifying the source machine stay
// with the caller.
void CAMPEthernetClient::failed(const char* label, int code) {
    if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
        mReportFacility.report(kReportError,
                               "AMP Ethernet Client (%u): %s - Error executing command ErrNo:'%d'",
                               mClientMachineID, label, code);
}

bool CAMPEthernetClient::invalidName(const char* label) {
    if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
        mReportFacility.report(kReportError,
                               "AMP Ethernet Client (%u): %s - Error, invalid clipname",
                               mClientMachineID, label);
    return false;
}

// Runs a command without data bytes. After true, the reply is in mReply for the caller to decode;
// after false, the error has already been logged.
bool CAMPEthernetClient::simpleCommand(const char* label, const char* error, uint8_t cmd1,
                                       uint8_t cmd2) {
    info(label);
    const int r = ExecuteCmd(amp::CCommand(cmd1, cmd2));
    if (r != 0) {
        failed(error, r);
        return false;
    }
    return true;
}

// Reads a name from a variable-length reply: two header bytes, two count bytes, two length bytes,
// then the text from offset 6. Lengths of 200 or more are refused. A shorter length is still
// limited to what arrived: a length of 10 in a reply of 12 bytes yields 6 characters.
bool CAMPEthernetClient::replyName(std::string& name, const char* label) {
    const unsigned len = static_cast<unsigned>(replyData(0)) << 8 | replyData(1);
    if (len >= 200) {
        if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
            mReportFacility.report(kReportError,
                                   "AMP Ethernet Client (%u): %s length too long:'%d'",
                                   mClientMachineID, label, static_cast<int>(len));
        return false;
    }
    const std::size_t avail = mReplyLength > 6 ? mReplyLength - 6 : 0;
    name.assign(reinterpret_cast<const char*>(mReply.data() + 6), len < avail ? len : avail);
    return true;
}

// The driver's commands pass through here for their traffic log and retry count. The result is
// that of exchange, with 0 for a complete reply. The content of the reply is not judged, so a
// refusal by the server also returns 0 and callers must look at mReply.
int CAMPEthernetClient::ExecuteCmd(const amp::CCommand& command) {
    const uint8_t* b = command.data();
    const std::size_t n = command.size();
    // The tests below read the first two bytes, so a shorter command is turned away here.
    if (n < 2)
        return kSendFailed;
    // The kind of the command decides which traffic flags log it.
    unsigned sentFlag = 7, rxFlag = 6;
    const char* kind = "control";
    // Requests starting with 0x61 count as status or timecode traffic unless their third byte is
    // 0x03. The three-byte status polls after a cue or a load have that value, so they are logged
    // with the control commands.
    if (b[0] == 0x61 && !(n > 2 && b[2] == 0x03)) {
        if (b[1] == 0x0C) {
            sentFlag = 5;
            rxFlag = 4;
            kind = "timecode";
        } else {
            sentFlag = 1;
            rxFlag = 0;
            kind = "status";
        }
    } else if ((b[0] == 0xAA && b[1] == 0x18) || (b[0] == 0xA0 && b[1] == 0x12)) {
        sentFlag = 3;
        rxFlag = 2;
        kind = "status";
    }
    const int result = exchange(b, n);
    // The length is above 0 only after a complete exchange. A failed command therefore leaves no
    // traffic line, not even for what was sent, and shows up through the caller's error message.
    if (mReplyLength > 0) {
        std::string text;
        if (mDebugFlags.test(sentFlag)) {
            hexOf(b, n, text);
            const bool control = std::strcmp(kind, "control") == 0;
            mReportFacility.report(kReportInformation,
                                   control ? "AMP Ethernet Client (%u): Sent control: '%s'"
                                   : std::strcmp(kind, "timecode") == 0
                                       ? "AMP Ethernet Client (%u): Sent timecode request: '%s'"
                                       : "AMP Ethernet Client (%u): Sent status request: '%s'",
                                   mClientMachineID, text.c_str());
        }
        if (mDebugFlags.test(rxFlag)) {
            // Limits the dump to 255 bytes, or 510 digits, as list replies can be far longer.
            hexOf(mReply.data(), mReplyLength > 255 ? 255 : mReplyLength, text);
            const bool control = std::strcmp(kind, "control") == 0;
            mReportFacility.report(
                kReportInformation,
                control ? "AMP Ethernet Client (%u): Received control response: '%s'"
                : std::strcmp(kind, "timecode") == 0
                    ? "AMP Ethernet Client (%u): Received timecode response: '%s'"
                    : "AMP Ethernet Client (%u): Received status response: '%s'",
                mClientMachineID, text.c_str());
        }
    }
    // A failure raises the retry count. A success resets it only while mIOStatus holds no error,
    // so a name or list that keeps decoding badly is not hidden by other commands that work.
    if (result != 0)
        incRetryCount();
    else if (mIOStatus.isClear())
        resetRetryCount();
    return result;
}

// Indexes the data behind the header, which is four bytes long in a variable-length reply and two
// otherwise: index 0 is mReply[4] after 8A and mReply[2] after 84. An index past the end gives 0,
// so callers can test bits without checking the length, but cannot tell a missing byte from a zero
// one.
uint8_t CAMPEthernetClient::replyData(std::size_t i) const {
    const bool variable = mReplyLength >= 2 && amp::isVariableLength(mReply[0], mReply[1]);
    const std::size_t at = i + (variable ? 4 : 2);
    return at < mReplyLength ? mReply[at] : 0;
}

// The request byte holds the first status byte in its high half and the count in its low half: (0,
// 3) sends 0x03 and (2, 1) sends 0x21. The answer starts at the byte asked for, so after (2, 1)
// status byte 2 is replyData(0).
bool CAMPEthernetClient::statusSense(uint8_t first, uint8_t count, const char* label) {
    amp::CCommand c(0x61, 0x20);
    c.add(static_cast<uint8_t>(first << 4 | (count & 0x0F)));
    const int r = ExecuteCmd(c);
    if (r != 0) {
        failed(label, r);
        return false;
    }
    return true;
}

// Polls status bytes until done() is true, a poll fails or the response timer runs out. The done()
// callbacks read the reply of the latest poll, so their replyData indexes must fit first and
// count. False covers both a failed poll and a time-out. The limit is in fields, so 120 is about
// two seconds at 60 fields a second. The final bool has no effect.
template <class Done>
bool CAMPEthernetClient::waitFor(unsigned long fields, int sleepMs, uint8_t first, uint8_t count,
                                 const char* label, Done done, bool) {
    startResponseTimer(fields);
    bool ok = false;
    while (true) {
        plat::sleepMs(static_cast<uint32_t>(sleepMs));
        if (!statusSense(first, count, label))
            break;
        // Tested before the timer, so an answer that arrives just as the time ends still counts as
        // success.
        if (done()) {
            ok = true;
            break;
        }
        if (responseTimedOut())
            break;
    }
    // Reached on every way out of the loop, so no timer is left running for the next command.
    cancelResponseTimer();
    return ok;
}

// Builds the timecode at the frame rate mTimeCode has now, so the same field count can give other
// digits after getTimeCode has changed the rate.
CTimeCode CAMPEthernetClient::machineTimecode(unsigned long fields, bool dropFrame) const {
    return CTimeCode(static_cast<long>(fields), mTimeCode.GetFrameRate(),
                     dropFrame ? kTCDropFrame : kTCNonDropFrame, false);
}

void CAMPEthernetClient::timecodeBcd(unsigned long fields, bool dropFrame, uint8_t out[4]) const {
    amp::timecodeBytes(machineTimecode(fields, dropFrame), out);
}

void CAMPEthernetClient::addTimecode(amp::CCommand& c, unsigned long fields, bool dropFrame) const {
    uint8_t bcd[4];
    timecodeBcd(fields, dropFrame, bcd);
    c.addTimecodeBcd(bcd[0], bcd[1], bcd[2], bcd[3]);
}

// Takes the drop-frame form from mTimeCode, whose type getTimeCode sets from the current clip. Use
// the overload with dropFrame when the caller has its own form.
void CAMPEthernetClient::addTimecode(amp::CCommand& c, unsigned long fields) const {
    addTimecode(c, fields, mTimeCode.GetType() == kTCDropFrame);
}

// Folds a position past the clip's end back into the clip. With a start of 1000, a duration of 200
// and an end of 1200, position 1450 gives 1000 + 450 % 200 = 1050. Positions inside or before the
// clip are unchanged, and so is everything while the end or duration is 0, which also prevents a
// division by zero.
unsigned long CAMPEthernetClient::wrapIntoClip(unsigned long v) const {
    if (v >= mClipEnd && mClipEnd != 0 && mClipDuration != 0 && v >= mClipStart)
        return mClipStart + (v - mClipStart) % mClipDuration;
    return v;
}

// Locks mTextLock itself. The mutex is not recursive, so a caller that already holds it would
// deadlock.
std::string CAMPEthernetClient::withFolder(const std::string& name) const {
    std::lock_guard<std::mutex> hold(mTextLock);
    return mCurrentFolder.empty() ? name : mCurrentFolder + "/" + name;
}

std::string CAMPEthernetClient::getCurrentFolderName() const {
    std::lock_guard<std::mutex> hold(mTextLock);
    return mCurrentFolder;
}

std::string CAMPEthernetClient::getCurrentClipName() const {
    std::lock_guard<std::mutex> hold(mTextLock);
    return mCurrentClip;
}

// Returns a copy made under the lock, so the caller can walk through it while getClipList replaces
// the stored list.
std::vector<std::string> CAMPEthernetClient::getClipListNames() const {
    std::lock_guard<std::mutex> hold(mTextLock);
    return mClipList;
}

std::list<std::string> CAMPEthernetClient::getFolderListNames() const {
    std::lock_guard<std::mutex> hold(mTextLock);
    return mFolderList;
}

// Splits a variable-length reply into names, each behind a two-byte length, starting after the
// four header bytes. The data 00 03 A B C 00 00 00 02 X Y gives "ABC" and "XY", as empty names are
// skipped. A name longer than limit ends the list when stopAtLong is set and is stepped over
// otherwise.
std::vector<std::string> CAMPEthernetClient::listEntries(std::size_t limit, bool stopAtLong) const {
    std::vector<std::string> names;
    if (mReplyLength < 4)
        return names;
    std::size_t at = 4;
    while (at + 2 <= mReplyLength) {
        const std::size_t len = static_cast<std::size_t>(mReply[at]) << 8 | mReply[at + 1];
        at += 2;
        // A length that points past the end of the reply stops the split; the names found up to
        // there are kept.
        if (at + len > mReplyLength)
            break;
        if (len > limit) {
            if (stopAtLong)
                break;
        } else if (len > 0) {
            names.emplace_back(reinterpret_cast<const char*>(&mReply[at]), len);
        }
        at += len;
    }
    return names;
}

// ---- connection -------------------------------------------------------------

std::string CAMPEthernetClient::channelText() const {
    char text[200];
    std::snprintf(text, sizeof text, "Chan %s-%s (device %u)", mServerName, mChannelDigits,
                  static_cast<unsigned>(mClientMachineID));
    return text;
}

// Connects the socket and then attaches the channel, with one flag for each stage. Either failure
// sets the status off line and tells the source machine. The result is the error of the stage that
// failed.
int CAMPEthernetClient::connectChannel() {
    const bool errors = mDebugFlags.test(CProtocolDebugFlags::kErrors);
    int r = ConnectToVideoServer(mServerName, static_cast<unsigned>(mServerAddress));
    if (r != 0) {
        if (errors)
            mReportFacility.report(kReportError,
                                   "AMP Ethernet Client(%u): Error connecting to Video Server. "
                                   "ErrNo:%d",
                                   mClientMachineID, r);
        mConnectedToVideoServer.store(false);
        setStatusOffLine();
        if (mpSourceMachine)
            mpSourceMachine->notifyStatus(mStatus);
        return r;
    }
    mConnectedToVideoServer.store(true);
    r = ConnectToProtocol(mChannelNameBuf, mSecondName);
    if (r != 0) {
        mConnectedToAmpServer.store(false);
        if (errors)
            mReportFacility.report(kReportError,
                                   "AMP Ethernet Client(%u): Error connecting to AMP Server. "
                                   "ErrNo:%d",
                                   mClientMachineID, r);
        // The socket is of no use without a channel, so it is closed again. If closing fails the
        // flag stays true, which makes a later removeConnection try once more instead of returning
        // early.
        if (mConnectedToVideoServer.load()) {
            if (DisconnectFromVideoServer() != 0) {
                if (errors)
                    mReportFacility.report(kReportError,
                                           "AMP Ethernet Client(%u): Error disconnecting from "
                                           "Video Server. ErrNo:%d",
                                           mClientMachineID, r);
            } else {
                mConnectedToVideoServer.store(false);
            }
        }
        setStatusOffLine();
        if (mpSourceMachine)
            mpSourceMachine->notifyStatus(mStatus);
        return r;
    }
    mConnectedToAmpServer.store(true);
    if (mIOStatus.isClear())
        resetRetryCount();
    return 0;
}

int CAMPEthernetClient::ConnectServer() {
    const int r = connectChannel();
    if (r == 0) {
        // The time of the next renewal is counted from a successful connect; a failed one leaves
        // the old value.
        mRenewAtField = renewDueField(fieldCount());
        mRenewResult = 0;
    } else if (mDebugFlags.test(CProtocolDebugFlags::kErrors)) {
        mReportFacility.report(kReportError,
                               "AMP Ethernet Client(%u): Error connecting AMP channel %s-%s. "
                               "ErrNo:%d",
                               mClientMachineID, mServerName,
                               std::strlen(mChannelNameBuf) > 3 ? mChannelNameBuf + 3 : "", r);
    }
    return r;
}

// Drops whatever connection is left before building a new one, so the server is not attached
// twice. A failure also disables the protocol at the source machine. The base class part runs
// last, when commands can already be sent.
bool CAMPEthernetClient::makeConnection() {
    const std::string chan = channelText();
    removeConnection();
    if (ConnectServer() != 0) {
        if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
            mReportFacility.report(kReportError,
                                   "AMP Ethernet Client (%u): Could not connect to the Server. ",
                                   mClientMachineID);
        statusText(chan + " Failed to connect to AMP Server");
        if (mpSourceMachine)
            mpSourceMachine->ProtocolDisable();
        return false;
    }
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo) || mAnnounceConnection.load())
        mReportFacility.report(kReportInformation,
                               "AMP Ethernet Client (%u): Connected to AMP Server - %s-%s",
                               mClientMachineID, mServerName, mChannelDigits);
    statusText(chan + " Connected to AMP Server");
    // mAnnounceConnection forces one connect message even when information logging is off, so it
    // is lowered once that message is out. Error logging is switched on from here, whatever it was
    // before.
    mAnnounceConnection.store(false);
    mDebugFlags.set(CProtocolDebugFlags::kErrors);
    return CAMPProtocolClientIF::makeConnection();
}

// Detaches the channel and then closes the socket, with up to two attempts for each. The detach
// must come first because its message travels over that socket. The result is that of the close; a
// failed detach is only logged.
int CAMPEthernetClient::disconnectChannel() {
    const auto t0 = std::chrono::steady_clock::now();
    const bool errors = mDebugFlags.test(CProtocolDebugFlags::kErrors);
    for (int attempt = 0; attempt < 2 && mConnectedToAmpServer.load(); ++attempt) {
        if (attempt > 0)
            plat::sleepMs(10);
        const int r = DisconnectFromProtocol();
        if (r == 0) {
            mConnectedToAmpServer.store(false);
        } else {
            if (errors)
                mReportFacility.report(kReportError,
                                       "AMP Ethernet Client(%u): Error disconnecting from AMP "
                                       "Server. ErrNo:%d",
                                       mClientMachineID, r);
            // The socket goes below; the channel is gone with it.
            if (attempt == 1)
                mConnectedToAmpServer.store(false);
        }
    }
    int r = 0;
    // Runs even if the channel was not attached, so a socket without a channel is closed too.
    // After two failures mConnectedToVideoServer keeps its value and removeConnection will act
    // again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        r = DisconnectFromVideoServer();
        if (r == 0) {
            mConnectedToVideoServer.store(false);
            break;
        }
        if (errors)
            mReportFacility.report(kReportError,
                                   "AMP Ethernet Client(%u): Error disconnecting from Video "
                                   "Server. ErrNo:%d",
                                   mClientMachineID, r);
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // A slow disconnect is reported without looking at the debug flags.
    if (ms >= kConnectionTimingThresholdmSecs)
        mReportFacility.report(kReportError,
                               "AMP Ethernet Client (%u): disconnect time: %5.3f msec",
                               mClientMachineID, ms);
    return r;
}

int CAMPEthernetClient::DisconnectServer() {
    const int r = disconnectChannel();
    if (r != 0 && mDebugFlags.test(CProtocolDebugFlags::kErrors))
        mReportFacility.report(kReportError,
                               "AMP Ethernet Client(%u): Error disconnecting channel  %s-%s "
                               "ErrNo:%d",
                               mClientMachineID, mServerName, mChannelDigits, r);
    return r;
}

// Returns at once when both stages are down, so makeConnection and the destructor can call it
// without asking first. One stage still up is enough to run the full disconnect.
void CAMPEthernetClient::removeConnection() {
    if (!mConnectedToVideoServer.load() && !mConnectedToAmpServer.load())
        return;
    DisconnectServer();
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo) || mAnnounceConnection.load())
        mReportFacility.report(kReportInformation,
                               "AMP Ethernet Client (%u): Disconnected from AMP Server - %s-%s",
                               mClientMachineID, mServerName, mChannelDigits);
    statusText(channelText() + " Disconnected from AMP Server");
}

// Rebuilds the channel in up to three rounds of disconnect, 16 ms pause and connect, with 10 ms
// more before a repeat. A failed disconnect is logged and the connect is tried all the same. The
// result is that of the last connect. The time of the next renewal is not changed here.
int CAMPEthernetClient::renewconnection() {
    int r = -1;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0)
            plat::sleepMs(10);
        const int d = disconnectChannel();
        if (d != 0 && mDebugFlags.test(CProtocolDebugFlags::kErrors))
            mReportFacility.report(kReportError,
                                   "AMP Ethernet Client(%u): Error disconnecting channel  %s-%s "
                                   "ErrNo:%d",
                                   mClientMachineID, mServerName, mChannelDigits, d);
        plat::sleepMs(16);
        r = connectChannel();
        if (r == 0) {
            if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
                mReportFacility.report(kReportInformation,
                                       "AMP Ethernet Client(%u): Renewed AMP channel %s-%s.",
                                       mClientMachineID, mServerName, mChannelDigits);
            break;
        }
        if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
            mReportFacility.report(kReportError,
                                   "AMP Ethernet Client(%u): Error connecting AMP channel %s-%s. "
                                   "ErrNo:%d",
                                   mClientMachineID, mServerName, mChannelDigits, r);
    }
    // Errors noted on the old connection are dropped only after a connect that worked; until then
    // they keep ExecuteCmd from resetting the retry count.
    if (r == 0)
        mIOStatus.reset();
    return r;
}

// ---- simple commands --------------------------------------------------------

namespace {
amp::CCommand cmd(uint8_t a, uint8_t b) {
    return amp::CCommand(a, b);
}
}  // namespace

// Describes one motion command as data, so that runMotion can serve all the play, shuttle and
// similar setters. The low four bits of cmd1 give the number of data bytes, so withSpeed belongs
// with 0x21 and must be false with 0x20. The order of MarkCheck is also the order of the table in
// runMotion.
struct CAMPEthernetClient::Motion {
    // Which of the clip's marks sends the server's marks away first.
    enum class MarkCheck { kAtOut, kAtIn, kAnyOut, kAnyIn, kNone };
    const char* label;
    const char* error;
    uint8_t cmd1, cmd2;
    bool withSpeed;
    MarkCheck marks;
};

namespace {
using AmpMotionMark = CAMPEthernetClient::Motion::MarkCheck;
// The motion commands: log label, error label, the bytes, whether a speed
// byte follows, and the mark that clears the server's marks first.
const CAMPEthernetClient::Motion kMotionPlay{"Play Clip", "Play", 0x20,
                                             0x01,        false,  AmpMotionMark::kAtOut};
const CAMPEthernetClient::Motion kMotionRecord{"Record", "Record", 0x20,
                                               0x02,     false,    AmpMotionMark::kNone};
const CAMPEthernetClient::Motion kMotionFastForward{
    "Fast Forward", "Fast Forward", 0x20, 0x10, false, AmpMotionMark::kAtOut};
const CAMPEthernetClient::Motion kMotionRewind{"Rewind", "Rewind", 0x20,
                                               0x20,     false,    AmpMotionMark::kAtIn};
const CAMPEthernetClient::Motion kMotionShuttleFwd{"Shuttle", "Shuttle Fwd",         0x21, 0x13,
                                                   true,      AmpMotionMark::kAnyOut};
const CAMPEthernetClient::Motion kMotionShuttleRev{
    "Shuttle Reverse", "Shuttle Rev", 0x21, 0x23, true, AmpMotionMark::kAnyIn};
const CAMPEthernetClient::Motion kMotionVariableFwd{
    "Variable Play Forward", "Variable Play Fwd", 0x21, 0x12, true, AmpMotionMark::kAtOut};
const CAMPEthernetClient::Motion kMotionVariableRev{
    "Variable Play Reverse", "Variable Play Rev", 0x21, 0x22, true, AmpMotionMark::kAtIn};
}  // namespace

// Sends one motion command. If the machine stands on the mark named by the entry, the server's
// marks are cleared first, as a separate step ahead of the motion. A failure is logged and not
// returned.
void CAMPEthernetClient::runMotion(const Motion& motion, float speed) {
    info(motion.label);
    // In the order of Motion::MarkCheck.
    using Check = bool (CAMPEthernetClient::*)() const;
    // Indexed by the value of MarkCheck, so a new entry there needs one here at the same place.
    // The nullptr belongs to kNone and skips the check, as for recording.
    static constexpr Check kChecks[] = {
        &CAMPEthernetClient::atOutPoint, &CAMPEthernetClient::atInPoint,
        &CAMPEthernetClient::anyOutPoint, &CAMPEthernetClient::anyInPoint, nullptr};
    const Check check = kChecks[static_cast<int>(motion.marks)];
    const bool onMark = check && (this->*check)();
    if (onMark)
        resetServerMarks();
    amp::CCommand c(motion.cmd1, motion.cmd2);
    // The commands without a speed ignore the argument; their setters pass 0.0f to fill it.
    if (motion.withSpeed)
        c.add(amp::speedByte(speed));
    const int r = ExecuteCmd(c);
    if (r != 0)
        failed(motion.error, r);
}

void CAMPEthernetClient::setPlay() {
    runMotion(kMotionPlay, 0.0f);
}

void CAMPEthernetClient::setRecord() {
    runMotion(kMotionRecord, 0.0f);
}

void CAMPEthernetClient::setFastForward() {
    runMotion(kMotionFastForward, 0.0f);
}

void CAMPEthernetClient::setRewind() {
    runMotion(kMotionRewind, 0.0f);
}

void CAMPEthernetClient::setShuttleFwd(float s) {
    runMotion(kMotionShuttleFwd, s);
}

void CAMPEthernetClient::setShuttleRev(float s) {
    runMotion(kMotionShuttleRev, s);
}

void CAMPEthernetClient::setVariableFwd(float s) {
    runMotion(kMotionVariableFwd, s);
}

void CAMPEthernetClient::setVariableRev(float s) {
    runMotion(kMotionVariableRev, s);
}

void CAMPEthernetClient::setStepFwd() {
    info("Jog Forward");
    // On the out point the machine is first cued to the frame it is already on. A successful
    // setCue drops the marks, so the step that follows no longer starts on one.
    if (atOutPoint())
        setCue(currentFrame(), false);
    amp::CCommand c(0x24, 0x11);
    c.addTimecodeBcd(0x00, 0x00, 0x00, 0x02);
    const int r = ExecuteCmd(c);
    if (r != 0)
        failed("Step Fwd", r);
}

void CAMPEthernetClient::setStepRev() {
    info("Jog Reverse");
    // The same preparation as for a forward step, but for the in point, which lies in the way of a
    // backward step.
    if (atInPoint())
        setCue(currentFrame(), false);
    amp::CCommand c(0x24, 0x21);
    c.addTimecodeBcd(0x00, 0x00, 0x00, 0x02);
    const int r = ExecuteCmd(c);
    if (r != 0)
        failed("Setp Rev", r);
}

void CAMPEthernetClient::setTimeCodeMode() {
    info("Set Timecode Mode");
    uint8_t mode = 0;
    // Maps the configured mode to the byte sent: 2 stays 2, the values 4, 7 and 8 become 1, and
    // anything else becomes 0.
    switch (mTimecodeMode) {
        case 2:
            mode = 2;
            break;
        case 4:
        case 7:
        case 8:
            mode = 1;
            break;
        default:
            mode = 0;
            break;
    }
    amp::CCommand c(0x41, 0x36);
    c.add(mode);
    const int r = ExecuteCmd(c);
    if (r != 0)
        failed("Set Time Code", r);
}

void CAMPEthernetClient::setAudioMute(bool on) {
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation, "AMP Ethernet Client (%u): Set Audio Mute :%s.",
                               mClientMachineID, on ? "ON" : "OFF");
    amp::CCommand c(0x21, 0x62);
    c.add(on ? 1 : 0);
    const int r = ExecuteCmd(c);
    if (r != 0)
        failed("Audio Mute", r);
}

// The server is given the position where recording should end, not a length. From position 1000 a
// duration of 500 gives 1000 + 500 + 2 = 1502; from position 0 it gives 500 without the extra 2.
// The duration is added as it comes, so it is in fields like the position.
void CAMPEthernetClient::setRecordDuration(unsigned long d) {
    info("Set Record Duration");
    const long now = mTimeCode.GetTimeCode();
    const unsigned long value = wrapIntoClip(now > 0 ? static_cast<unsigned long>(now) : 0);
    const unsigned long target = value + d + (value != 0 ? 2 : 0);
    amp::CCommand c(0xA4, 0x1D);
    addTimecode(c, target);
    const int r = ExecuteCmd(c);
    if (r != 0)
        failed("Record Duration", r);
}

void CAMPEthernetClient::setGangInfo() {
    mGangInfo = 0xFFFF;
    simpleCommand("Set Enter Gang Info", "Set ganging info", 0xA0, 0x34);
}

void CAMPEthernetClient::getGangStatus() {
    if (!simpleCommand("Get Gang Status", "Get Ganging", 0xA0, 0x33))
        return;
    // Only the low four bits of the first data byte are kept. When the command fails the earlier
    // status stays.
    mGangStatus.store(replyData(0) & 0x0F);
}

void CAMPEthernetClient::getGangInfo() {
    if (!simpleCommand("Get Gang Info", "Get Gang Info", 0xA0, 0x35))
        return;
    mGangInfo = mReply[0] & 0x0F;
}

void CAMPEthernetClient::getDeviceName() {
    if (!simpleCommand("Get Device Name", "Device Name", 0xA0, 0x2C))
        return;
    DetermineDeviceNameResponse(mReply.data(), static_cast<int>(mReplyLength));
}

void CAMPEthernetClient::getDeviceType() {
    if (!simpleCommand("Get Device Type", "Get Device Type", 0x00, 0x11))
        return;
    // The reply must be exactly the expected one before its two data bytes are taken; with any
    // other reply the old type stays and nobody is notified.
    if (mReplyLength >= 4 && mReply[0] == 0x12 && mReply[1] == 0x11) {
        setDeviceTypeValues(mReply[2], mReply[3]);
        notifyDeviceType();
    }
}

void CAMPEthernetClient::getStatus() {
    amp::CCommand c(0x61, 0x20);
    c.add(0x0F);
    const int r = ExecuteCmd(c);
    if (r != 0) {
        failed("Status", r);
        return;
    }
    const int n = mReplyLength > 2 ? static_cast<int>(mReplyLength - 2) : 0;
    // The request 0x0F asks for 15 bytes from status byte 0 on. Only the data behind the two
    // header bytes is passed, and no more than those 15.
    DetermineStatusResponse(mReply.data() + 2, n > 15 ? 15 : n);
}

// Reads a single status byte: n = 4 sends 0x41. A failed command returns 0, the same as a byte
// with no bits set, so the caller cannot tell the two apart.
int CAMPEthernetClient::getStatusByte(unsigned short n) {
    amp::CCommand c(0x61, 0x20);
    c.add(static_cast<uint8_t>((n & 0x0F) << 4 | 1));
    const int r = ExecuteCmd(c);
    if (r != 0) {
        failed("Status Byte", r);
        return 0;
    }
    return replyData(0);
}

// The result says whether the server answered, not whether it agreed: a refusal returns true with
// refused set. When the command itself fails, refused and notSupported keep the values the caller
// gave them.
bool CAMPEthernetClient::sendEnterGang(uint8_t value, bool& refused, bool& notSupported) {
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation,
                               "AMP Ethernet Client (%u): Set Enter Gang ID :%u", mClientMachineID,
                               static_cast<unsigned>(value & 0x7F));
    amp::CCommand c(0xA1, 0x32);
    c.add(value);
    const int r = ExecuteCmd(c);
    if (r != 0) {
        failed("Gang ID", r);
        return false;
    }
    // The reply 11 12 is a refusal with one data byte, whose lowest bit marks the command as not
    // supported.
    refused = mReplyLength > 1 && mReply[0] == 0x11 && mReply[1] == 0x12;
    notSupported = refused && mReplyLength > 2 && (mReply[2] & 0x01);
    return true;
}

// ---- waits ------------------------------------------------------------------

void CAMPEthernetClient::setStop() {
    if (!simpleCommand("Stop", "Stop", 0x20, 0x00))
        return;
    // The reply to the command does not show that the machine has stopped. The wait needs an idle
    // server and bit 0x20 of status byte 1, for at most 120 fields.
    const bool done =
        waitFor(120, 1, 0, 2, "Stop status", [this] { return !busy() && (replyData(1) & 0x20); });
    if (!done && mDebugFlags.test(CProtocolDebugFlags::kErrors))
        mReportFacility.report(kReportError,
                               "AMP Ethernet Client (%u): Stop timed out waiting for status.",
                               mClientMachineID);
}

void CAMPEthernetClient::setEject(unsigned short id) {
    info("Eject");
    // While this is false getCurrentClip stores what it reads without telling the source machine.
    // Both ways out of this method must raise it again, or clip changes would stay silent.
    mReportClipChanges = false;
    const int r = ExecuteCmd(cmd(0x20, 0x0F));
    if (r != 0) {
        failed("Eject", r);
        notifyMachineCtrlResult(id, 4);
        mReportClipChanges = true;
        return;
    }
    // The source machine gets 1 when the server became idle, 5 when it did not, and 4 above when
    // the command failed. The clip record and name are cleared only in the first case.
    const bool done = waitFor(180, 3, 0, 1, "Eject status", [this] { return !busy(); });
    if (done) {
        mClipData = CAMPClipData();
        {
            // The block ends the lock before the notification, so a receiver that asks for the
            // clip name does not wait on a mutex this thread holds.
            std::lock_guard<std::mutex> hold(mTextLock);
            mCurrentClip.clear();
        }
        notifyMachineCtrlResult(id, 1);
    } else {
        notifyMachineCtrlResult(id, 5);
    }
    mReportClipChanges = true;
}

// Cues to a frame; 0xFFFFFFFF stands for the end of the clip. Success or failure is not returned.
// After a cue the server accepted, the marks are invalid, even if the wait ran out.
void CAMPEthernetClient::setCue(unsigned long frames, bool withoutData) {
    bool eom = false;
    if (frames == 0xFFFFFFFFul) {
        eom = true;
        // The end of a clip with no known end is its start.
        frames = mClipEnd >= 2 ? mClipEnd / 2 - 1 : 0;
    }
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo)) {
        char tc[CTimeCode::kTextSize];
        const bool df = mTimeCode.GetType() == kTCDropFrame;
        mReportFacility.report(kReportInformation, "AMP Ethernet (%u): Cue Clip To %s: %s,%s",
                               mClientMachineID, eom ? "EOM" : "Time",
                               machineTimecode(2 * frames, df).GetTimeCode(tc, false, ""),
                               df ? "DF" : "NDF");
    }
    amp::CCommand c(0x20, 0x31);
    // Frame 0 or withoutData sends the short command with no position. Otherwise the position goes
    // out in fields, so frame 100 is sent as the timecode of field 200.
    if (!withoutData && frames != 0) {
        c = amp::CCommand(0x24, 0x31);
        addTimecode(c, 2 * frames);
    }
    const int r = ExecuteCmd(c);
    if (r != 0) {
        failed("Cue", r);
    } else {
        // Status byte 2 carries the bit that ends a cue, so three bytes are requested from byte 0.
        waitFor(60, 3, 0, 3, "Status 1", [this] { return !busy() && (replyData(2) & 0x01); });
        mMarksValid = false;
    }
    mServerMarksClearPending.store(false);
}

void CAMPEthernetClient::setToMarkIn(unsigned long frames) {
    info("Cue Clip to mark-in");
    // The second command, which carries the position, is sent only if the first was accepted. Both
    // share r, so one error message covers either.
    int r = ExecuteCmd(cmd(0x40, 0x41));
    if (r == 0) {
        amp::CCommand c(0x44, 0x14);
        addTimecode(c, 2 * frames);
        r = ExecuteCmd(c);
    }
    if (r != 0) {
        failed("Cue to mark-in", r);
        return;
    }
    waitFor(60, 3, 0, 3, "Status 1", [this] { return !busy() && (replyData(2) & 0x01); });
    // The mark is kept in frames, while mTimeCode takes fields: frame 100 sets it to 200. Unlike
    // setCue, this leaves the marks valid.
    mInPoint = frames;
    mMarksValid = true;
    mTimeCode.SetTimeCode(static_cast<long>(2 * frames));
}

void CAMPEthernetClient::setClipOutTime(unsigned long frames) {
    info("Set Out Preset");
    amp::CCommand c(0x44, 0x15);
    addTimecode(c, 2 * frames);
    const int r = ExecuteCmd(c);
    if (r != 0) {
        failed("Out Preset", r);
        return;
    }
    // The bit for the out point is in status byte 3, so four bytes are needed. The point is stored
    // once the command was accepted, whatever the wait returns.
    waitFor(180, 3, 0, 4, "Status 1", [this] { return !busy() && (replyData(3) & 0x02); });
    mOutPoint = frames;
}

void CAMPEthernetClient::setLoopMode(bool on) {
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation, "AMP Ethernet Client (%u): Set Loop Mode :%s.",
                               mClientMachineID, on ? "ON" : "OFF");
    amp::CCommand c(0x41, 0x42);
    c.add(on ? 1 : 0);
    const int r = ExecuteCmd(c);
    if (r != 0) {
        failed("Loop Mode", r);
        return;
    }
    startResponseTimer(180);
    bool done = false;
    while (!done) {
        plat::sleepMs(3);
        // Compares the bit with the wanted state, so the same loop serves switching on and off.
        // getStatusByte asks for byte 4 alone, which makes its bit 0x20 the one tested.
        done = ((getStatusByte(4) & 0x20) != 0) == on;
        if (!done && responseTimedOut())
            break;
    }
    cancelResponseTimer();
    if (!done && mDebugFlags.test(CProtocolDebugFlags::kErrors))
        mReportFacility.report(kReportError,
                               "AMP Ethernet Client (%u): Loop Mode - Error, time-out waiting for "
                               "status.",
                               mClientMachineID);
}

// Selects a folder at the server. The name is cut to kMaxName and a null name becomes empty.
// mCurrentFolder does not change here; that happens when getCurrentFolder next reads it back.
void CAMPEthernetClient::setFolder(char* name) {
    info("Set Folder");
    mReportFolderChanges = false;
    const std::string folder = std::string(name ? name : "").substr(0, kMaxName);
    const amp::CCommand c = amp::nameCommand(0xA2, 0x0E, folder.data(), folder.size());
    const int r = ExecuteCmd(c);
    if (r != 0) {
        failed("Folders", r);
    } else {
        waitFor(180, 3, 0, 1, "Folders Status 1", [this] { return !busy(); });
        // The saved clip status belonged to the old folder. A caller that wants to keep a status
        // must read it again after this call, as loadClip does.
        mCurrentClipStatus.store(0);
    }
    mReportFolderChanges = true;
}

void CAMPEthernetClient::setRecordWithData(char* name, unsigned long duration) {
    info("Set Record Data");
    mReportClipChanges = false;
    std::string folder, clip;
    if (!splitName(name, folder, clip)) {
        invalidName("Set Record Data");
        mReportClipChanges = true;
        return;
    }
    // The folder has to be selected first, because the command below carries the clip name alone.
    if (!folder.empty())
        setFolder(folder.data());
    int r = ExecuteCmd(cmd(0x40, 0x41));
    if (r != 0) {
        failed("Record w Data", r);
    } else {
        amp::CCommand c(0xAE, 0x02);
        // openCount and closeCount enclose the bytes that are counted, so the timecode and the
        // name must both be added between them.
        c.openCount();
        addTimecode(c, duration);
        c.addName(clip.data(), clip.size());
        c.closeCount();
        r = ExecuteCmd(c);
        if (r != 0) {
            failed("Record w Data 2", r);
        } else {
            // Asks for status byte 2 alone, so the bit that other waits read with replyData(2) is
            // at replyData(0) here. The poll runs every 50 ms for at most 300 fields.
            waitFor(300, 50, 2, 1, "Record w Data 4",
                    [this] { return (replyData(0) & 0x01) != 0; });
            // Reads the folder before the clip, since getCurrentClip puts the stored folder in
            // front of the name. Reporting is still off, so the names are stored quietly.
            getCurrentFolder();
            getCurrentClip();
        }
    }
    mReportClipChanges = true;
}

void CAMPEthernetClient::setStripeTimeCode(char* name, unsigned long frames) {
    info("Stripe Timecode");
    std::string folder, clip;
    if (!splitName(name, folder, clip)) {
        invalidName("Stripe Timecode");
        return;
    }
    if (!folder.empty())
        setFolder(folder.data());
    // The count is the bytes that follow it, as in every other command.
    amp::CCommand c(0xAA, 0x2D);
    c.openCount();
    // The length comes in frames and is sent in fields: 1500 frames go out as the timecode of
    // field 3000.
    addTimecode(c, 2 * frames);
    c.addName(clip.data(), clip.size());
    c.closeCount();
    const int r = ExecuteCmd(c);
    if (r != 0) {
        failed("Stripe Timecode", r);
        return;
    }
    waitFor(300, 50, 0, 1, "Record w Data 3", [this] { return !busy(); });
}

// Returns the server's status byte for a clip, or 0x8000 when the name is invalid or the command
// fails. Callers test bit 15 first and the low bits after that. The folder part of the name is
// dropped, so the clip is looked up in the folder now selected.
short CAMPEthernetClient::getClipStatus(const char* name) {
    std::string folder, clip;
    if (!name || !splitName(name, folder, clip)) {
        invalidName("Get clip status");
        return static_cast<short>(0x8000);
    }
    if (mDebugFlags.test(CProtocolDebugFlags::kTrafficActiveId))
        mReportFacility.report(kReportInformation, "AMP Ethernet Client (%u): Get clip '%s' status",
                               mClientMachineID, clip.c_str());
    const amp::CCommand c = amp::nameCommand(0xAA, 0x18, clip.data(), clip.size());
    const int r = ExecuteCmd(c);
    if (r != 0) {
        failed("Get clip status", r);
        return static_cast<short>(0x8000);
    }
    // The byte is sign-extended, so a status of 0x80 becomes 0xFF80 and callers treat it like a
    // failure.
    return static_cast<short>(static_cast<int8_t>(replyData(0)));
}

void CAMPEthernetClient::setClipDelete(char* name, unsigned short id) {
    info("Delete Clip");
    std::string folder, clip;
    if (!splitName(name, folder, clip)) {
        invalidName("Clip delete");
        notifyMachineCtrlResult(id, 9);
        return;
    }
    const short s = getClipStatus(clip.c_str());
    // The low bits mean something only when bit 15 is clear, so that is tested first. Either bit
    // of 0x0A stops the deletion; a status that could not be read does not.
    if (!(s & 0x8000) && (s & 0x0A)) {
        statusText("Cannot delete clip '" + clip + "' " + "that is loaded");
        mReportFacility.report(kReportInformation,
                               "AMP Ethernet Client (%u): Delete clip - cannot delete loaded clip",
                               mClientMachineID);
        notifyMachineCtrlResult(id, 9);
        return;
    }
    const amp::CCommand c = amp::nameCommand(0xAA, 0x10, clip.data(), clip.size());
    const int r = ExecuteCmd(c);
    if (r != 0) {
        failed("Clip delete", r);
        notifyMachineCtrlResult(id, 9);
        return;
    }
    const bool idle = waitFor(300, 50, 0, 1, "Record w Data 3", [this] { return !busy(); });
    if (!idle)
        mReportFacility.report(kReportInformation,
                               "AMP Ethernet Client (%u): Delete clip - timeout", mClientMachineID);
    // The server accepting the command does not prove the clip is gone, so its status is read
    // again. The result is 6 only if that status is valid and its lowest bit is clear; an
    // unreadable status or a time-out gives 10.
    const short after = idle ? getClipStatus(clip.c_str()) : static_cast<short>(0x8000);
    const bool gone = idle && !(after & 0x8000) && !(after & 0x01);
    notifyMachineCtrlResult(id, gone ? 6 : 10);
}

void CAMPEthernetClient::setClipCopy(char* oldName, char* newName, int mode) {
    info("Copy Clip");
    std::string oldFolder, oldClip, newFolder, newClip;
    if (!splitName(oldName, oldFolder, oldClip)) {
        if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
            mReportFacility.report(kReportError,
                                   "AMP Ethernet Client (%u): Copy Clip - Error, invalid old "
                                   "clipname",
                                   mClientMachineID);
        return;
    }
    if (!splitName(newName, newFolder, newClip)) {
        if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
            mReportFacility.report(kReportError,
                                   "AMP Ethernet Client (%u): Copy Clip - Error, invalid new "
                                   "clipname",
                                   mClientMachineID);
        return;
    }
    // A copy works within one named folder, as the command carries no folder. Each name has a
    // single length byte, hence the limit of 255. These cases return without a message.
    if (oldFolder.empty() || oldFolder != newFolder || oldClip.size() > 255 || newClip.size() > 255)
        return;
    setFolder(oldFolder.data());
    amp::CCommand c(0xAA, 0x19);
    c.openCount();
    // Mode 1 sends 0x44, mode 2 sends 0x4D and every other value sends 0x53.
    c.add(mode == 1 ? 0x44 : mode == 2 ? 0x4D : 0x53);
    c.add(static_cast<uint8_t>(oldClip.size()));
    c.addChars(oldClip.data(), oldClip.size());
    c.add(static_cast<uint8_t>(newClip.size()));
    c.addChars(newClip.data(), newClip.size());
    // The count is the bytes that follow it, as in every other command.
    c.closeCount();
    const int r = ExecuteCmd(c);
    if (r != 0) {
        failed("Copy Clip", r);
        return;
    }
    waitFor(300, 50, 0, 1, "Copy Clip", [this] { return !busy(); });
}

// ---- loading ----------------------------------------------------------------

void CAMPEthernetClient::reportLoadError(const char* name, const char* text, int form) {
    const std::string n = name ? name : "";
    // Form 1 puts the name first, as in "Clip 'A' is invalid"; the other form puts it last, as in
    // "Error loading clip 'A'".
    statusText(form == 1 ? "Clip '" + n + "' " + text : std::string(text) + " clip '" + n + "'");
    // Must be raised before the names are read: the display then goes back to the clip that is
    // really loaded, and not the one that was asked for.
    mReportClipChanges = true;
    getCurrentFolder();
    getCurrentClip();
}

void CAMPEthernetClient::setClipToBegin(char* name) {
    loadClip(name, false, 0, false);
}

void CAMPEthernetClient::setClipToTime(char* name, unsigned long frames, bool dropFrame) {
    loadClip(name, true, frames, dropFrame);
}

// Loads a clip at its beginning or at a given frame and waits until the server names it as
// current. The steps are folder, clip status, auto mode, load command, polling, and last the marks
// and names. Clip reporting is off in between so that passing states are not shown, and every way
// out turns it on again, mostly through reportLoadError.
void CAMPEthernetClient::loadClip(const char* name, bool toTime, unsigned long frames,
                                  bool dropFrame) {
    // Remembered before the folder changes, so the old folder can be selected again if the clip
    // turns out to be unavailable.
    const std::string kept = getCurrentFolderName();
    mReportClipChanges = false;
    if (!name && !toTime) {
        reportLoadError("", "is invalid", 1);
        return;
    }
    std::string folder, clip;
    const bool named = splitName(name, folder, clip);
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo)) {
        if (toTime) {
            char tc[CTimeCode::kTextSize];
            mReportFacility.report(
                kReportInformation, "AMP Ethernet Client (%u): Load Clip '%s' To Time: %s,%s",
                mClientMachineID, name ? name : "",
                machineTimecode(2 * frames, dropFrame).GetTimeCode(tc, false, ""),
                dropFrame ? "DF" : "NDF");
        } else {
            mReportFacility.report(kReportInformation,
                                   "AMP Ethernet Client (%u): Load Clip '%s' To Beginning",
                                   mClientMachineID, clip.c_str());
        }
    }
    if (!named) {
        if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
            mReportFacility.report(kReportError,
                                   toTime ? "AMP Ethernet Client (%u): Load Clip To Time - Error, "
                                            "invalid clipname"
                                          : "AMP Ethernet Client (%u): Load Clip To Beginning - "
                                            "Error, invalid clipname",
                                   mClientMachineID);
        reportLoadError(name ? name : "", "is invalid", 1);
        return;
    }
    if (!folder.empty())
        setFolder(folder.data());
    const short s = getClipStatus(clip.c_str());
    // The lowest bit must be set for a clip that can be loaded. The check comes after the folder
    // change, because the status refers to the selected folder.
    if ((s & 0x8000) || !(s & 0x01)) {
        if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
            mReportFacility.report(kReportError,
                                   toTime ? "AMP Ethernet Client (%u): Load Clip '%s' To Time - "
                                            "Error, clip not available."
                                          : "AMP Ethernet Client (%u): Load Clip '%s' To "
                                            "Beginning - Error, clip not available.",
                                   mClientMachineID, clip.c_str());
        // The cast is needed as setFolder takes a char pointer; it only copies the text into a
        // string of its own.
        if (!kept.empty())
            setFolder(const_cast<char*>(kept.c_str()));
        // setFolder has set the saved status to 0. Reading the current clip's status again keeps
        // getCurrentClipStatus from seeing a change and refreshing the lists for nothing.
        const std::string current = getCurrentClipName();
        if (!current.empty()) {
            const short cs = getClipStatus(current.c_str());
            if (!(cs & 0x8000))
                mCurrentClipStatus.store(static_cast<unsigned short>(cs & 3));
        }
        reportLoadError(name, "is unavailable", 1);
        return;
    }
    int r = ExecuteCmd(cmd(0x40, 0x41));
    if (r != 0) {
        failed(toTime ? "Load Clip - Auto Mode" : "Load Clip - Error executing Auto Mode command",
               r);
        reportLoadError(name, "Error loading", 2);
        return;
    }
    if (toTime) {
        uint8_t bcd[4];
        // Uses the drop-frame form given by the caller, because mTimeCode still has the form of
        // the clip loaded before.
        timecodeBcd(2 * frames, dropFrame, bcd);
        r = ExecuteCmd(amp::loadClipCommand(clip.data(), clip.size(), bcd));
    } else {
        const amp::CCommand c = amp::nameCommand(0x4A, 0x14, clip.data(), clip.size());
        r = ExecuteCmd(c);
    }
    if (r != 0) {
        if (toTime) {
            if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
                mReportFacility.report(kReportError,
                                       "AMP Ethernet Client (%u): Load Clip '%s' To Time - Error "
                                       "executing command ErrNo:'%d'",
                                       mClientMachineID, clip.c_str(), r);
        } else {
            failed("Load Clip to beginning", r);
        }
        reportLoadError(name, "Error loading", 2);
        return;
    }
    // One timer covers the whole load: the waiting for the status bit and the waiting for the name
    // share the same time.
    startResponseTimer(toTime ? 240 : 300);
    bool loaded = false, timedOut = false, pollFailed = false;
    while (!loaded && !timedOut) {
        plat::sleepMs(3);
        amp::CCommand poll(0x61, 0x20);
        poll.add(0x03);
        r = ExecuteCmd(poll);
        if (r != 0) {
            failed(toTime ? "Load Clip - Status" : "Load Clip Status", r);
            reportLoadError(name, "Error loading", 2);
            pollFailed = true;
            break;
        }
        if (!busy() && (replyData(2) & 0x01)) {
            // The ready bit can belong to the clip loaded before, so the name decides. It is read
            // every 3 ms until it matches or the time is over.
            while (true) {
                getCurrentClip();
                std::string cf, cc;
                // getCurrentClipName has the folder in front, while clip has none, so the name is
                // split again before comparing.
                splitName(getCurrentClipName().c_str(), cf, cc);
                if (cc == clip) {
                    loaded = true;
                    break;
                }
                plat::sleepMs(3);
                if (responseTimedOut()) {
                    if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
                        mReportFacility.report(
                            kReportError,
                            toTime ? "AMP Ethernet Client (%u): Load Clip - Error loading "
                                     "clip:'%s', current clip: '%s'"
                                   : "AMP Ethernet Client (%u): Load Clip to begin - Error "
                                     "waiting for clip loading:'%s'",
                            mClientMachineID, clip.c_str(), getCurrentClipName().c_str());
                    reportLoadError(name, "Error loading", 2);
                    timedOut = true;
                    break;
                }
            }
        } else if (responseTimedOut()) {
            timedOut = true;
        }
    }
    cancelResponseTimer();
    mReportClipChanges = true;
    // A failed poll has already been reported and leaves the marks and the timecode as they were.
    if (pollFailed)
        return;
    // The start position becomes the in point, in frames, and mTimeCode gets it in fields. The out
    // point of the previous clip must not live on, so it becomes 0. A load that timed out sets
    // these too.
    mInPoint = toTime ? frames : 0;
    mOutPoint = 0;
    mMarksValid = true;
    mTimeCode.SetTimeCode(static_cast<long>(toTime ? 2 * frames : 0));
    if (!loaded) {
        reportLoadError(name, "Timeout loading", 2);
        return;
    }
    // Reporting is on again, so these calls show the new names and request the clip's data. The
    // folder goes first because it becomes part of the clip name.
    getCurrentFolder();
    getCurrentClip();
    // Taken after the two calls, which lock the same mutex themselves.
    std::lock_guard<std::mutex> hold(mTextLock);
    mLoadedClipFolder = mCurrentFolder;
}

// ---- status and lists -------------------------------------------------------

void CAMPEthernetClient::getCurrentClipStatus() {
    if (mDebugFlags.test(CProtocolDebugFlags::kTrafficActiveId))
        mReportFacility.report(kReportInformation, "AMP Ethernet Client (%u): Current clip status",
                               mClientMachineID);
    const std::string current = getCurrentClipName();
    // With no known clip there is no status to compare, so the name is read quietly; the status
    // follows on a later call.
    if (current.empty()) {
        mReportClipChanges = false;
        getCurrentClip();
        mReportClipChanges = true;
        return;
    }
    const short s = getClipStatus(current.c_str());
    if (s & 0x8000)
        return;
    // Only the two low bits are compared. With 1 saved and 3 read, the lists are refreshed and 3
    // is saved, so one change causes one refresh.
    if (static_cast<unsigned short>(s & 3) != mCurrentClipStatus.load()) {
        mReportFacility.report(kReportInformation,
                               "AMP Ethernet Client (%u): Current clip status - changed status, "
                               "refreshing",
                               mClientMachineID);
        if (mpSourceMachine)
            mpSourceMachine->refreshClipListAndFolderList();
    }
    mCurrentClipStatus.store(static_cast<unsigned short>(s & 3));
}

// Reads the selected folder. The first reply byte decides: 0x82 brings a name, 0x80 means no
// folder and leaves the name empty, and anything else marks an error and keeps the old folder.
void CAMPEthernetClient::getCurrentFolder() {
    if (!simpleCommand("Get Current Folder", "Get Current Folder", 0xA0, 0x0F))
        return;
    const bool errors = mDebugFlags.test(CProtocolDebugFlags::kErrors);
    std::string name;
    if (mReply[0] == 0x82) {
        if (!replyName(name, "Current Folder - Folder")) {
            mIOStatus.setFolderNameError();
            return;
        }
    } else if (mReply[0] == 0x80) {
        if (errors)
            mReportFacility.report(kReportError,
                                   "AMP Ethernet Client (%u): Current Folder - No folder loaded.",
                                   mClientMachineID);
    } else {
        if (errors)
            mReportFacility.report(kReportError,
                                   "AMP Ethernet Client (%u): Current Folder - Error, unexpected "
                                   "return value:'%d'",
                                   mClientMachineID,
                                   static_cast<int>(static_cast<int8_t>(mReply[0])));
        mIOStatus.setFolderNameError();
        return;
    }
    std::string previous;
    {
        // Old and new names are exchanged under the lock and compared after it is released, so the
        // calls to the source machine below run without the mutex.
        std::lock_guard<std::mutex> hold(mTextLock);
        previous = mCurrentFolder;
        mCurrentFolder = name;
    }
    if (mReportFolderChanges && mpSourceMachine) {
        mpSourceMachine->notifyLoadedFolderNameChange(name.c_str());
        // The name is announced on every read, but the clip list is fetched again only when the
        // folder differs.
        if (name != previous)
            mpSourceMachine->refreshClipList();
    }
    mIOStatus.clearFolderNameError();
}

// Reads the current clip and stores it with its folder in front. With reporting on it also updates
// the display, reads the clip's status and requests its data; with reporting off it stops at
// storing the name, which is what the load loop depends on.
void CAMPEthernetClient::getCurrentClip() {
    if (!simpleCommand("Get Current Clip", "Get Current Clip", 0xA0, 0x16))
        return;
    const bool errors = mDebugFlags.test(CProtocolDebugFlags::kErrors);
    std::string name;
    if (mReply[0] == 0x82) {
        if (!replyName(name, "Current Clip - Clip name"))
            return;
        // Built before the guard, since withFolder locks the same mutex.
        const std::string full = withFolder(name);
        std::lock_guard<std::mutex> hold(mTextLock);
        mCurrentClip = full;
    } else if (mReply[0] == 0x80) {
        // An empty server has no clip data either, so the record of the last clip is dropped with
        // its name.
        mClipData = CAMPClipData();
        std::lock_guard<std::mutex> hold(mTextLock);
        mCurrentClip.clear();
    } else {
        if (errors && mReportClipChanges)
            mReportFacility.report(kReportError,
                                   "AMP Ethernet Client (%u): Current Clip - Error, unexpected "
                                   "return value:'%d'",
                                   mClientMachineID,
                                   static_cast<int>(static_cast<int8_t>(mReply[0])));
        mIOStatus.setClipNameError();
        return;
    }
    if (mReportClipChanges) {
        if (mDebugFlags.test(CProtocolDebugFlags::kInfo) &&
            mDebugFlags.test(CProtocolDebugFlags::kDebug2))
            mReportFacility.report(kReportInformation,
                                   "AMP Ethernet Client (%u): Get Current Clip, name = '%s'",
                                   mClientMachineID, name.c_str());
        if (mpSourceMachine)
            mpSourceMachine->RefreshClipNameDisplay(name.c_str());
        const std::string current = getCurrentClipName();
        if (!current.empty()) {
            mCurrentClipStatus.store(
                static_cast<unsigned short>(getClipStatus(current.c_str()) & 3));
            RequestCurrentClipData();
        } else {
            mCurrentClipStatus.store(0);
        }
    }
    mIOStatus.clearClipNameError();
}

// Returns an empty record when the name is invalid, the command fails or the reply does not fit.
// The record is named after the clip without its folder.
CAMPClipData CAMPEthernetClient::getClipData(const char* name) {
    std::string folder, clip;
    if (!splitName(name, folder, clip))
        return CAMPClipData();
    if (mDebugFlags.test(CProtocolDebugFlags::kInfo))
        mReportFacility.report(kReportInformation, "AMP Ethernet Client (%u): Get clip '%s' data",
                               mClientMachineID, clip.c_str());
    amp::CCommand c(0xAA, 0x13);
    c.openCount();
    c.add(0x43);
    c.addName(clip.data(), clip.size());
    c.closeCount();
    const int r = ExecuteCmd(c);
    if (r != 0) {
        failed("Get clip Data", r);
        return CAMPClipData();
    }
    // The header is passed along with the data, because fromReply counts its offsets from the
    // first byte of the reply.
    return CAMPClipData::fromReply(clip.c_str(), mReply.data(), mReplyLength);
}

// Sends a command that carries the current clip's name. False means there was no valid name or the
// command failed; after true the caller still has to check the kind of reply.
bool CAMPEthernetClient::queryCurrentClip(const char* label, const char* error, uint8_t cmd1,
                                          uint8_t cmd2) {
    info(label);
    std::string folder, clip;
    if (!splitName(getCurrentClipName().c_str(), folder, clip))
        return false;
    const int r = ExecuteCmd(amp::nameCommand(cmd1, cmd2, clip.data(), clip.size()));
    if (r != 0) {
        failed(error, r);
        return false;
    }
    return true;
}

// The four data bytes go to SetTimeBCD in reverse order, with the bits above the digits removed:
// 12 30 05 81 gives the arguments 01, 05, 30 and 12.
void CAMPEthernetClient::replyTimeBcd(CTimeCode& t, unsigned char field) const {
    t.SetTimeBCD(replyData(3) & 0x3F, replyData(2) & 0x7F, replyData(1) & 0x7F, replyData(0) & 0x3F,
                 field);
}

// Needs mClipData of the same clip, whose video format decides how the digits are counted. A
// failed command returns 0 and leaves mClipDuration alone; a reply other than 0x84 returns the
// last known duration.
unsigned long CAMPEthernetClient::getClipDuration() {
    if (!queryCurrentClip("Get Clip Duration", "Clip Duration", 0xA2, 0x17))
        return 0;
    if (mReply[0] == 0x84) {
        CTimeCode d = CAMPClipData::durationTimecode(mClipData.videoFormatCode());
        replyTimeBcd(d, 0);
        const long v = d.GetTimeCode();
        mClipDuration = v > 0 ? static_cast<unsigned long>(v) : 0;
    }
    return mClipDuration;
}

unsigned long CAMPEthernetClient::getClipStartTime() {
    if (!queryCurrentClip("Get Clip Start Time", "Clip Start Time", 0xA2, 0x25))
        return 0;
    if (mReply[0] != 0x84)
        return 0;
    // The start is counted in the clip's own timecode form, unlike the duration, whose form
    // follows from the video format alone. A result of 0 can mean a start at zero or no answer.
    CTimeCode s = mClipData.startTimecode();
    replyTimeBcd(s, 0);
    const long v = s.GetTimeCode();
    return v > 0 ? static_cast<unsigned long>(v) : 0;
}

float CAMPEthernetClient::getClipAudioGain() {
    if (!queryCurrentClip("Get Clip Audio Gain", "Clip Audio Gain", 0xAA, 0x1F))
        return 0.0f;
    if (mReply[0] != 0x84)
        return 0.0f;
    // The four bytes of the float come lowest first: 1.0 has the bits 0x3F800000 and arrives as 00
    // 00 80 3F. memcpy moves the bits without a numeric conversion.
    const uint32_t bits =
        static_cast<uint32_t>(replyData(0)) | static_cast<uint32_t>(replyData(1)) << 8 |
        static_cast<uint32_t>(replyData(2)) << 16 | static_cast<uint32_t>(replyData(3)) << 24;
    float g;
    std::memcpy(&g, &bits, sizeof g);
    return g;
}

void CAMPEthernetClient::setClipAudioGain(float gain) {
    info("Set Clip Audio Gain");
    std::string folder, clip;
    if (!splitName(getCurrentClipName().c_str(), folder, clip))
        return;
    uint32_t bits;
    std::memcpy(&bits, &gain, sizeof bits);
    amp::CCommand c(0xAE, 0x1E);
    c.openCount();
    // The same byte order as in getClipAudioGain, so a gain that was set reads back with the same
    // bits.
    for (int i = 0; i < 4; ++i)
        c.add(static_cast<uint8_t>(bits >> (8 * i)));
    c.addName(clip.data(), clip.size());
    c.closeCount();
    const int r = ExecuteCmd(c);
    if (r != 0)
        failed("Clip Set Audio Gain", r);
}

void CAMPEthernetClient::getCurrentClipData() {
    info("Current clip data");
    const std::string current = getCurrentClipName();
    if (current.empty()) {
        mClipData = CAMPClipData();
        return;
    }
    // Stored first, because the duration and start queries below take the format and drop-frame
    // flag from it.
    mClipData = getClipData(current.c_str());
    // An empty name marks a record that was not read. The clip's limits then keep their earlier
    // values.
    if (mClipData.getClipName().empty())
        return;
    const unsigned long d = getClipDuration();
    const unsigned long s = getClipStartTime();
    // These three values are what wrapIntoClip works with, all in fields. A start of 1000 and a
    // duration of 200 give an end of 1200, one past the last field, and an out point of 1199.
    mClipStart = s;
    mClipEnd = s + d;
    mClipDuration = d;
    // A clip of no length has its out point at its in point.
    if (mpSourceMachine)
        mpSourceMachine->setInPointAndOutPoint(s, d > 0 ? s + d - 1 : s);
}

// Asks for the machine's position, updates mTimeCode and passes the result to the source machine.
// A failed command leaves both as they were.
void CAMPEthernetClient::getTimeCode() {
    const uint8_t request = getTimecodeMode();
    const TCFrameRate kept = mTimeCode.GetFrameRate();
    amp::CCommand c(0x61, 0x0C);
    c.add(request);
    const int r = ExecuteCmd(c);
    if (r != 0) {
        failed("Time Code", r);
        return;
    }
    // The counting form has to be right before the digits are set, since the same digits stand for
    // different field counts in drop and non-drop form.
    mTimeCode.SetType(mClipData.isDropFrame() ? kTCDropFrame : kTCNonDropFrame);
    unsigned char field;
    // The top bit that tells the second field is in the fourth data byte at 25 frames and in the
    // second one otherwise. replyTimeBcd masks these bits out of the digits.
    if (mClipData.getFrameRate() == 25) {
        field = (replyData(3) & 0x80) ? 1 : 0;
        mTimeCode.SetFrameRate(kTCFrameRate25);
    } else {
        field = (replyData(1) & 0x80) ? 1 : 0;
    }
    replyTimeBcd(mTimeCode, field);
    const long raw = mTimeCode.GetTimeCode();
    unsigned long v = raw > 0 ? static_cast<unsigned long>(raw) : 0;
    // A new rate suggests another clip, so the clip is read again. That overwrites mReply, which
    // is why the position was taken out of it beforehand.
    if (mTimeCode.GetFrameRate() != kept)
        getCurrentClip();
    // While recording, the position may run past the end known so far, so it is not folded back.
    if (mTransportMode.load() != kXportRecord)
        v = wrapIntoClip(v);
    if (mpSourceMachine)
        mpSourceMachine->notifyTime(CTimeCode(mTimeCode), v);
}

// Separates a command that failed from a reply of the wrong kind. The callers set an error in
// mIOStatus only for the second, as ExecuteCmd has already counted the first as a retry.
int CAMPEthernetClient::listStep(const amp::CCommand& command, const char* label, uint8_t reply0,
                                 uint8_t reply1) {
    const int r = ExecuteCmd(command);
    if (r != 0) {
        failed(label, r);
        return kStepFailed;
    }
    if (mReply[0] != reply0 || mReply[1] != reply1) {
        if (mDebugFlags.test(CProtocolDebugFlags::kErrors))
            mReportFacility.report(kReportError,
                                   "AMP Ethernet Client (%u): %s - Bad response:'0x%02X.%02X'",
                                   mClientMachineID, label, mReply[0], mReply[1]);
        return kStepBadReply;
    }
    return kStepOk;
}

// Fetches the number of clips, then the first name, then the rest in groups of up to eight: 20
// clips take one, eight, eight and three. The names are collected in a local list, so an error on
// the way leaves the published list untouched.
void CAMPEthernetClient::getClipList() {
    info("Get Clip List");
    const bool errors = mDebugFlags.test(CProtocolDebugFlags::kErrors);
    if (const int step = listStep(cmd(0xA0, 0x26), "Clip List 1", 0x82, 0x26); step != kStepOk) {
        if (step == kStepBadReply)
            mIOStatus.setClipListError();
        return;
    }
    unsigned remaining = static_cast<unsigned>(replyData(0)) << 8 | replyData(1);
    std::vector<std::string> list;
    if (remaining > 0) {
        amp::CCommand first(0xA2, 0x14);
        first.add16(0);
        if (const int step = listStep(first, "Clip List 2", 0x8A, 0x14); step != kStepOk) {
            if (step == kStepBadReply)
                mIOStatus.setClipListError();
            return;
        }
        const unsigned len = static_cast<unsigned>(replyData(0)) << 8 | replyData(1);
        // The first name comes alone and is checked here, not by listEntries. A length of 0 or
        // above 199 counts as a bad reply.
        if (len == 0 || len > 199) {
            if (errors)
                mReportFacility.report(kReportError,
                                       "AMP Ethernet Client (%u): Clip List 2 - Bad length in "
                                       "response:'0x%02X.%02X'(%d)",
                                       mClientMachineID, replyData(0), replyData(1),
                                       static_cast<int>(len));
            mIOStatus.setClipListError();
            return;
        }
        const std::size_t avail = mReplyLength > 6 ? mReplyLength - 6 : 0;
        list.push_back(withFolder(std::string(reinterpret_cast<const char*>(mReply.data() + 6),
                                              len < avail ? len : avail)));
        --remaining;
    }
    while (remaining > 0) {
        amp::CCommand next(0xA1, 0x15);
        next.add(static_cast<uint8_t>(remaining < 8 ? remaining : 8));
        if (const int step = listStep(next, "Clip List 3", 0x8A, 0x14); step != kStepOk) {
            if (step == kStepBadReply)
                mIOStatus.setClipListError();
            return;
        }
        const std::vector<std::string> names = listEntries(99, true);
        // A server that has no more to give ends the list.
        if (names.empty())
            break;
        for (const std::string& n : names)
            list.push_back(withFolder(n));
        // The server may send more names than were asked for; without the comparison the unsigned
        // count would wrap around and the loop would go on.
        remaining = names.size() >= remaining ? 0 : remaining - static_cast<unsigned>(names.size());
    }
    {
        // The lock covers the copy alone. The source machine is then given the local list, with
        // the mutex free.
        std::lock_guard<std::mutex> hold(mTextLock);
        mClipList = list;
    }
    if (mpSourceMachine)
        mpSourceMachine->notifyClipListChange(list);
    mIOStatus.clearClipListError();
}

void CAMPEthernetClient::getNextClipName() {
    info("Get Next Clip Name");
    amp::CCommand next(0xA1, 0x15);
    next.add(0x01);
    // Asks for a single name with the command getClipList uses for its groups. The name is handed
    // on and not added to mClipList.
    if (const int step = listStep(next, "Clip List 3", 0x8A, 0x14); step != kStepOk) {
        if (step == kStepBadReply)
            mIOStatus.setClipNameError();
        return;
    }
    for (const std::string& n : listEntries(99, true)) {
        std::string name = withFolder(n);
        if (mpSourceMachine)
            mpSourceMachine->notify(name, true);
    }
}

void CAMPEthernetClient::getFolderList() {
    info("Get Folder List");
    std::list<std::string> folders;
    int r = ExecuteCmd(cmd(0xA0, 0x2A));
    if (r != 0) {
        failed("Folder List Get First", r);
        return;
    }
    if (mReply[0] == 0x82) {
        // Overlong names are skipped here and do not end the list. Only the first name of this
        // reply is used; the loop below collects the others.
        const std::vector<std::string> first = listEntries(200, false);
        if (!first.empty())
            folders.push_back(first.front());
    }
    // Bounded: a server that keeps answering ends the list at this many.
    for (int pass = 0; pass < 10000; ++pass) {
        r = ExecuteCmd(cmd(0xA0, 0x2B));
        if (r != 0) {
            failed("Folder List Get Next", r);
            return;
        }
        // Any other reply is the normal end of the list, not an error. A command that fails
        // instead returns above and keeps the old folder list.
        if (mReply[0] != 0x82)
            break;
        const std::vector<std::string> names = listEntries(200, false);
        if (names.empty())
            break;
        folders.insert(folders.end(), names.begin(), names.end());
    }
    {
        std::lock_guard<std::mutex> hold(mTextLock);
        mFolderList = folders;
    }
    if (mpSourceMachine) {
        mpSourceMachine->addToFolderList(folders, false);
        mpSourceMachine->addToFolderList(folders, true);
    }
}

// Polls for changes that others made to the clips. A reply holds the volume, the folder, a count
// and then a type and name for each clip. Changes are only remembered at first; the lists are
// refreshed by a later poll that finds things quiet again, so a run of changes causes one refresh.
void CAMPEthernetClient::getListChanges() {
    if (mDebugFlags.test(CProtocolDebugFlags::kTrafficActiveId))
        mReportFacility.report(kReportInformation, "AMP Ethernet Client (%u): Get List Changes",
                               mClientMachineID);
    const int r = ExecuteCmd(cmd(0xA0, 0x12));
    if (r != 0) {
        failed("Get List Changes", r);
        return;
    }
    if (mReply[0] != 0x82 || mReply[1] != 0x13)
        return;
    const std::size_t size = static_cast<std::size_t>(mReply[2]) << 8 | mReply[3];
    uint16_t changes = 0;
    if (size != 0) {
        std::size_t at = 4;
        // Reads one name behind its two-byte length and moves at past it. It returns false, before
        // touching out, when the length or the text would run beyond the reply.
        auto name = [&](std::string& out) {
            if (at + 2 > mReplyLength)
                return false;
            const std::size_t len = static_cast<std::size_t>(mReply[at]) << 8 | mReply[at + 1];
            at += 2;
            if (at + len > mReplyLength)
                return false;
            out.assign(reinterpret_cast<const char*>(&mReply[at]), len);
            at += len;
            return true;
        };
        std::string volume, folder;
        // One more byte must be left for the number of clips. A reply that ends too soon is
        // dropped without changing the remembered state.
        if (!name(volume) || !name(folder) || at >= mReplyLength)
            return;
        const unsigned clips = mReply[at++];
        const bool print = mDebugFlags.test(CProtocolDebugFlags::kTrafficStatus + 2);
        if (print)
            mReportFacility.report(
                kReportInformation,
                "AMP Ethernet Client (%u): Get List Changes: \n- Vol:             "
                "%s\n- Folder:          %s\n- Number of Clips: %u",
                mClientMachineID, volume.c_str(), folder.c_str(), clips);
        // Ends at the stated number or at the end of the reply, whichever comes first, so a count
        // that is too high does no more than stop the loop.
        for (unsigned i = 0; i < clips && at + 2 <= mReplyLength; ++i) {
            const uint16_t type = static_cast<uint16_t>(mReply[at] << 8 | mReply[at + 1]);
            at += 2;
            std::string clip;
            if (!name(clip))
                break;
            if (print)
                mReportFacility.report(kReportInformation,
                                       "AMP Ethernet Client (%u): Get List Changes: \n- Change "
                                       "Type:     %u\n- Clip Name:       %s",
                                       mClientMachineID, static_cast<unsigned>(type), clip.c_str());
            // The types are collected as bits: a clip with 0x01 and one with 0x40 give 0x41.
            changes |= type;
        }
        std::lock_guard<std::mutex> hold(mTextLock);
        mChangedFolder = folder;
    }
    bool refresh = false;
    {
        std::lock_guard<std::mutex> hold(mTextLock);
        // An empty reply leaves mChangedFolder from the poll before, so the quiet poll is still
        // matched with the folder that changed. Changes in other folders do not count.
        if (mCurrentFolder == mChangedFolder) {
            const uint16_t previous = mListChangeFlags;
            mListChangeFlags = changes & 0x43;
            // If one poll brings type 0x01, the flags become 1 and nothing happens; if the next
            // brings nothing, they fall to 0 and the refresh is due. Types outside the mask 0x43
            // are ignored. Clearing the folder ends the episode.
            if (mListChangeFlags == 0 && previous != 0) {
                refresh = true;
                mChangedFolder.clear();
            }
        }
    }
    // Done after the lock is released, so the refresh can call methods here that take mTextLock.
    if (refresh) {
        mReportFacility.report(kReportInformation,
                               "AMP Ethernet Client (%u): Get List Changes - External list "
                               "changes, refreshing",
                               mClientMachineID);
        if (mpSourceMachine)
            mpSourceMachine->refreshClipListAndFolderList();
    }
}
