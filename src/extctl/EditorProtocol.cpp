/*
 * Runs the link as a three-state machine: each step makes one pass of the handler for the given
 * state, waits on the line for at most the idle timeout before a first byte, and publishes the
 * state it ends in. A break leads out of offline, a '0' byte then brings the link online, and
 * there messages arrive as a count byte and that many bytes. Queries are answered on the line from
 * values the link interface supplies, while other commands are acknowledged and queued.
 */
#include "extctl/EditorProtocol.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "runtime/ReportLine.h"

bool CEditorProtocol::gEditorDataTrap = false;

namespace {

constexpr uint8_t kCmdTimeCursor = 'N';
constexpr uint8_t kCmdVersion = 'l';
constexpr uint8_t kCmdDiskStatus = 'm';
constexpr uint8_t kCmdSilent = '^';

}  // namespace

void CEditorProtocol::send(std::initializer_list<uint8_t> bytes) {
    mLine.write(bytes.begin(), bytes.size());
}

eEditorStateType CEditorProtocol::afterLineError(bool sendNak) {
    if (sendNak)
        send({kNak});
    return mLine.lastErrorWasBreak() ? kEditorBreakReceived : kEditorOffline;
}

// A byte that arrives here is dropped; the one way forward is a line error that was a break.
eEditorStateType CEditorProtocol::offline() {
    uint8_t byte = 0;
    const int r = mLine.readByte(byte, kIdleTimeoutMs);
    // Tested after the read because the wait can last the whole idle timeout: a link disabled
    // meanwhile goes offline without answering.
    if (!mLink.isEnabled())
        return kEditorOffline;
    return r == CEditorLineIF::kError ? afterLineError(false) : kEditorOffline;
}

eEditorStateType CEditorProtocol::breakReceived() {
    uint8_t byte = 0;
    const int r = mLine.readByte(byte, kIdleTimeoutMs);
    if (!mLink.isEnabled())
        return kEditorOffline;
    if (r == CEditorLineIF::kTimeout)
        return kEditorBreakReceived;
    if (r == CEditorLineIF::kError)
        return afterLineError(false);
    if (byte == '0') {
        send({kAck});
        return kEditorOnline;
    }
    if (byte == '1') {
        send({kAck});
        return kEditorBreakReceived;
    }
    // Any other byte ends the handshake, so the controller must send a new break before '0' or '1'
    // counts again.
    send({kNak});
    return kEditorOffline;
}

eEditorStateType CEditorProtocol::online() {
    uint8_t count = 0;
    int r = mLine.readByte(count, kIdleTimeoutMs);
    if (!mLink.isEnabled())
        return kEditorOffline;
    if (r == CEditorLineIF::kTimeout)
        return kEditorOnline;
    if (r == CEditorLineIF::kError)
        return afterLineError(true);
    mBuffer[0] = count;
    // The count leaves itself out: 3 means bytes 1 to 3 follow. It is at most 255, so the highest
    // index stays inside the buffer.
    for (unsigned k = 1; k <= count; ++k) {
        r = mLine.readByte(mBuffer[k], kByteTimeoutMs);
        if (!mLink.isEnabled())
            return kEditorOffline;
        if (r == CEditorLineIF::kError)
            return afterLineError(true);
        // The partial message is dropped but the link stays online, and the next byte read is
        // taken as a new count.
        if (r == CEditorLineIF::kTimeout) {
            send({0x01, 0x40});
            return kEditorOnline;
        }
    }
    if (gEditorDataTrap) {
        std::string text;
        char piece[8];
        for (unsigned k = 0; k <= count; ++k) {
            std::snprintf(piece, sizeof piece, k == 0 ? "%02x" : " %02x", mBuffer[k]);
            text += piece;
        }
        reportLine(kReportInformation, "%s\n", text.c_str());
    }
    // A message without a command byte names no command: it must not be
    // taken for the one before it.
    if (count < 2) {
        send({0x01, 0x40});
        return kEditorOnline;
    }
    switch (mBuffer[2]) {
        case kCmdTimeCursor: {
            const unsigned short fields = mLink.getTimeCursorFields();
            // The leading 0x06 counts the bytes after it. The cursor goes high byte first: 300
            // fields are sent as 0x01, 0x2C.
            send({0x06, 0x0B, 0xCE, static_cast<uint8_t>(fields >> 8),
                  static_cast<uint8_t>(fields & 0xFF), 0x00, 0x00});
            break;
        }
        case kCmdVersion: {
            const std::string d = versionDigits(mLink.getSoftwareVersion());
            // The count 0x09 covers three fixed bytes and six digits, so it relies on
            // versionDigits giving exactly six.
            std::vector<uint8_t> reply{0x09, 0x00, 0xEC, 0x08};
            reply.insert(reply.end(), d.begin(), d.end());
            mLine.write(reply.data(), reply.size());
            break;
        }
        case kCmdDiskStatus: {
            const uint8_t address = mBuffer[1];
            const unsigned short value = mLink.getDiskStatus(address);
            send({0x04, address, 0xED, static_cast<uint8_t>(value >> 8),
                  static_cast<uint8_t>(value & 0xFF)});
            break;
        }
        case kCmdSilent:
            break;
        default:
            send({0x01, 0x80});
            // The length includes the count byte. The next message overwrites mBuffer, so the
            // receiver must not keep the pointer.
            mLink.queueEditorCmd(mBuffer, count + 1u);
            break;
    }
    return kEditorOnline;
}

eEditorStateType CEditorProtocol::step(eEditorStateType state) {
    eEditorStateType next = kEditorOffline;
    switch (state) {
        case kEditorOffline:
            next = offline();
            break;
        case kEditorBreakReceived:
            next = breakReceived();
            break;
        case kEditorOnline:
            next = online();
            break;
    }
    mLink.setConnectedState(next);
    return next;
}

// "V12.104.3b" gives "120403": leading non-digits are skipped, each part keeps its last two
// digits, and short or absent parts are filled with zeros. An empty version gives "000000".
std::string CEditorProtocol::versionDigits(const std::string& version) {
    std::string numbers[3];
    std::size_t at = 0;
    while (at < version.size() && !std::isdigit(static_cast<unsigned char>(version[at])))
        ++at;
    for (int n = 0; n < 3 && at <= version.size(); ++n) {
        while (at < version.size() && version[at] != '.')
            numbers[n] += version[at++];
        ++at;  // past the "."
    }
    std::string out;
    for (std::string& number : numbers) {
        std::string digits;
        for (char c : number)
            if (std::isdigit(static_cast<unsigned char>(c)))
                digits += c;
        if (digits.size() > 2)
            digits = digits.substr(digits.size() - 2);
        while (digits.size() < 2)
            digits.insert(digits.begin(), '0');
        out += digits;
    }
    return out;
}
