/*
 * Commands go as TAB-separated text through queueToRouter into the router object's send FIFO;
 * sendToRouter frames such a text with SOH, a checksum and EOT and writes it to the socket.
 * Replies enter through processResponses, which receives one block; processBlock cuts it into
 * messages, and parseResponseCommand checks each one and passes its content to the router object.
 * A message split across blocks waits in mHold, so mHoldLength and mDiscarding carry the stream's
 * state from one block to the next. open clears that state before it connects.
 */
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RouterInterpreter.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/LogicalRouter.h"
#include "runtime/ReportLine.h"

namespace {

constexpr char kSOH = 0x01;
constexpr char kEOT = 0x04;
constexpr char kTAB = 0x09;

// The TAB-separated fields of a reply's text (which starts at a TAB).
std::vector<std::string> fieldsOf(const char* text) {
    std::vector<std::string> out;
    if (!text || *text != kTAB)
        return out;
    const char* p = text + 1;
    // Empty fields are kept, so that later fields hold their positions: TAB S TAB TAB x gives "S",
    // "" and "x".
    for (;;) {
        const char* tab = std::strchr(p, kTAB);
        if (!tab) {
            out.emplace_back(p);
            break;
        }
        out.emplace_back(p, static_cast<size_t>(tab - p));
        p = tab + 1;
    }
    return out;
}

// Reads exactly the first digits characters and ignores what follows them. A string that is too
// short or holds a character that is no hex digit gives -1, so callers can tell bad input from a
// zero.
int hexValue(const std::string& s, size_t digits) {
    if (s.size() < digits || digits == 0)
        return -1;
    int v = 0;
    for (size_t i = 0; i < digits; ++i) {
        const int d = CRouterInterpreter::hexToByte(s[i]);
        if (d < 0)
            return -1;
        v = v * 16 + d;
    }
    return v;
}

// The limit of 9 is the size of the DstStatus arrays: eight characters and the terminator. Longer
// text is cut.
void copyField(char* to, const std::string& from) {
    std::snprintf(to, 9, "%s", from.c_str());
}

}  // namespace

CRouterInterpreter::CRouterInterpreter(CLogicalRouter* router)
    : mOpen(false),
      mDebug(false),
      mpRouter(router),
      mMutex(false, nullptr),
      mHold{},
      mHoldLength(0),
      mDiscarding(false) {}

bool CRouterInterpreter::open(const std::string& address, unsigned short port) {
    mHoldLength = 0;
    mDiscarding = false;
    const bool ok = mComm.connect(address, port);
    // Set even when the connect failed, so that close still disconnects and releases the socket a
    // failed attempt leaves behind.
    mOpen = true;
    return ok;
}

void CRouterInterpreter::close() {
    if (mOpen)
        mComm.disconnect();
    mOpen = false;
}

bool CRouterInterpreter::isValidName(const std::string& name) {
    if (name.empty() || name.size() > kMaxName)
        return false;
    // The unsigned type matters: where char is signed, a byte from 0x80 up would be negative,
    // compare below 0x20 and be refused. The test shuts out TAB, SOH and EOT, which would split a
    // field or a frame.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

bool CRouterInterpreter::sendQueryDestStatus(const std::string& destination) {
    if (!isValidName(destination))
        return false;
    return queueToRouter("QD\t" + destination);
}

bool CRouterInterpreter::sendRequestDestTake(const std::string& destination,
                                             const std::string& source) {
    if (!isValidName(destination) || !isValidName(source))
        return false;
    return queueToRouter("TD\t" + destination + "\t" + source);
}

bool CRouterInterpreter::sendDestProtect(const std::string& destination) {
    if (!isValidName(destination))
        return false;
    return queueToRouter("PR\t" + destination + "\t00000001");
}

bool CRouterInterpreter::sendDestUnprotect(const std::string& destination) {
    if (!isValidName(destination))
        return false;
    return queueToRouter("UP\t" + destination + "\t00000001");
}

bool CRouterInterpreter::queueToRouter(const std::string& text) {
    // Serialises the pushes of this object's callers. The text is queued unframed; sendToRouter
    // adds the frame.
    CSyncLock guard(mMutex);
    return mpRouter && mpRouter->pushToSendFifo(text.data(), static_cast<long>(text.size()));
}

int CRouterInterpreter::checksumCalc(const char* text, int length) {
    unsigned sum = 0;
    for (int i = 0; i < length; ++i)
        sum += static_cast<unsigned char>(text[i]);
    // The two's complement of the sum's low byte, so that sum and checksum add up to a low byte of
    // zero. For "N0QD" the sum is 0x113, the low byte 0x13 and the result 0xED. The outer mask
    // turns 0x100 into 0 when the low byte is already zero.
    return static_cast<int>((0x100u - (sum & 0xFFu)) & 0xFFu);
}

bool CRouterInterpreter::sendToRouter(const char* text) {
    if (mDebug)
        reportLine(kReportInformation, "Router Interpreter TX: %s\n", text);
    if (!mpRouter || !mpRouter->isConnected())
        return false;
    char body[kSendBytes];
    // The text "QD" becomes the body "N0QD". The frame adds SOH, two checksum digits, EOT and the
    // terminator, which is why 5 is added below: a body may have at most 115 characters.
    const int n = std::snprintf(body, sizeof body, "%c%1.1d%s", 'N', 0, text);
    // A command that would not fit the frame is dropped whole.
    if (n < 0 || n + 5 > kSendBytes)
        return false;
    const int sum = checksumCalc(body, n);
    char framed[kSendBytes];
    // The checksum covers the body but not SOH: the body "N0QD" goes out as SOH, "N0QDED", EOT, 8
    // bytes in all.
    const int m = std::snprintf(framed, sizeof framed, "%c%s%02X%c", kSOH, body, sum, kEOT);
    if (m < 0 || m >= kSendBytes)
        return false;
    if (mComm.send(framed, m) == -1) {
        reportLine(kReportWarning, "RouterInterpreter::send Error\n");
        return false;
    }
    return true;
}

int CRouterInterpreter::hexToByte(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool CRouterInterpreter::processResponses() {
    char block[kHoldBytes + 1];
    const long n = mComm.recv(block, kHoldBytes);
    // Closed, failed or not connected: a message begun on this stream can no longer be finished,
    // so the held part and the discard state are dropped.
    if (n <= 0) {
        mHoldLength = 0;
        mDiscarding = false;
        return false;
    }
    return processBlock(block, static_cast<int>(n));
}

bool CRouterInterpreter::copyIntoHoldBuf(const char* data, int length, int& used) {
    used = 0;
    while (used < length) {
        const char c = data[used];
        if (c == kSOH)
            return false;  // a new message: the held one never ended
        // The hold buffer is full. The current byte is not counted in used, so processBlock
        // resumes its discarding at that very byte.
        if (mHoldLength >= kHoldBytes) {
            mHoldLength = 0;
            mDiscarding = true;
            return false;
        }
        ++used;
        if (c == kEOT) {
            // mHold has one byte more than kHoldBytes, so the terminator fits even behind a full
            // buffer.
            mHold[mHoldLength] = 0;
            return true;
        }
        mHold[mHoldLength++] = c;
    }
    return false;
}

// Looks for one whole message at pos, which must be at a SOH. On kComplete the EOT is overwritten
// with a terminator, start marks the SOH and pos moves behind the message, ready for the next
// call. On kIncomplete start marks the part to hold. On kError pos stays where it was.
CRouterInterpreter::Scan CRouterInterpreter::findMsgInDataStream(char* data, int length, int& pos,
                                                                 int& start) {
    if (pos >= length)
        return Scan::kEnd;
    if (data[pos] != kSOH)
        return Scan::kError;
    start = pos;
    for (int i = pos + 1; i < length; ++i) {
        if (data[i] == kSOH)
            return Scan::kError;
        if (data[i] == kEOT) {
            data[i] = 0;
            pos = i + 1;
            return Scan::kComplete;
        }
    }
    pos = length;
    return Scan::kIncomplete;
}

bool CRouterInterpreter::processBlock(char* data, int length) {
    int pos = 0;
    // The rest of a message that outgrew the hold buffer: dropped up to its
    // EOT, or up to the next SOH where the stream starts afresh.
    if (mDiscarding) {
        while (pos < length && data[pos] != kEOT && data[pos] != kSOH)
            ++pos;
        if (pos == length)
            return true;
        // An EOT belongs to the dropped message and is skipped; a SOH opens the next message and
        // must stay for the scan below.
        if (data[pos] == kEOT)
            ++pos;
        mDiscarding = false;
    }
    if (mHoldLength > 0) {
        int used = 0;
        const bool complete = copyIntoHoldBuf(data + pos, length - pos, used);
        pos += used;
        if (complete) {
            // The length is cleared, but the text in mHold stays valid: it is terminated, and the
            // parser goes by the terminator.
            mHoldLength = 0;
            parseResponseCommand(mHold);
        } else if (mDiscarding) {
            // The held message has just outgrown the buffer. The nested call sees mDiscarding set
            // and mHoldLength at zero, so it skips the rest of that message, handles what follows
            // and cannot nest again.
            processBlock(data + pos, length - pos);
            return true;
        } else if (pos < length) {
            mHoldLength = 0;  // a SOH came first: the held start is dropped
        } else {
            return true;
        }
    }
    for (;;) {
        int start = pos;
        switch (findMsgInDataStream(data, length, pos, start)) {
            case Scan::kEnd:
                return true;
            case Scan::kComplete:
                parseResponseCommand(data + start);
                break;
            case Scan::kIncomplete: {
                const int n = length - start;
                // Cannot happen for a block from processResponses, which receives at most
                // kHoldBytes; it guards mHold against longer blocks from other callers.
                if (n > kHoldBytes) {
                    mDiscarding = true;
                    return true;
                }
                std::memcpy(mHold, data + start, static_cast<size_t>(n));
                mHoldLength = n;
                return true;
            }
            // A byte outside a frame, or a SOH before the expected EOT, abandons the rest of the
            // block.
            case Scan::kError:
                mHoldLength = 0;
                if (mDebug)
                    reportLine(kReportInformation,
                               "Router Interpreter: Error in incoming buffer\n");
                return false;
        }
    }
}

bool CRouterInterpreter::parseResponseCommand(char* message) {
    if (!message || message[0] != kSOH)
        return false;
    const size_t len = std::strlen(message);
    // The shortest message has 7 characters: SOH, 'N', the sequence character, a two-letter
    // mnemonic and two checksum digits.
    if (len < 7)
        return false;
    const int high = hexToByte(message[len - 2]);
    const int low = hexToByte(message[len - 1]);
    // The sum runs from behind SOH up to the checksum digits, hence len - 3: a message of 7
    // characters has 4 of them summed.
    const int expected = checksumCalc(message + 1, static_cast<int>(len) - 3);
    if (high < 0 || low < 0 || high * 16 + low != expected) {
        reportLine(kReportWarning, "Router Interpreter RX: Bad cksum on message %s\n", message + 1);
        return false;
    }
    if (message[1] != 'N')
        return false;
    // Must follow the checksum test, which reads these digits, and precede the field parsing,
    // which would otherwise take them as part of the last field.
    message[len - 2] = 0;  // the fields end at the checksum
    const char sequence = message[2];
    if (mDebug)
        reportLine(kReportInformation, "Router Interpreter RX: %s\n", message + 3);
    const char mn[3] = {message[3], message[4], 0};
    const char* text = message + 5;
    const char first = text[0] == kTAB ? text[1] : 0;
    if (!mpRouter)
        return true;
    // A name reply has the command's mnemonic reversed: QN is answered by NQ. Messages with
    // another sequence character than '0' only add names; the one with '0' completes the request.
    if (std::strcmp(mn, "NQ") == 0 && (first == 'S' || first == 'D')) {
        parseNameList(first == 'S', text);
        if (sequence == '0')
            mpRouter->replyCompletes(
                first == 'S' ? eRouterReply::kSrcNames : eRouterReply::kDstNames, "QN");
    } else if (std::strcmp(mn, "DQ") == 0) {
        DstStatus status{};
        // A status that does not parse is not passed on, yet a message with sequence '0' still
        // completes the request.
        if (parseDestinationStatus(text, status))
            mpRouter->setSourceName(status);
        if (sequence == '0')
            mpRouter->replyCompletes(eRouterReply::kDestStatus, "QD");
    } else if (std::strcmp(mn, "KB") == 0 && first == 'E') {
        mpRouter->replyCompletes(eRouterReply::kAckEnable, "BK");
    } else if (std::strcmp(mn, "KB") == 0 && first == 'F') {
        const int v = secondFieldValue(text);
        // Testing v > 0 first keeps out the -1 of a field that is not hex, which has all bits set
        // and would report both lists as changed. The value 0014 has both 0x10 and 0x04 set and
        // marks both. The marks are set before the reply is reported complete.
        if (v > 0 && (v & 0x10))
            mpRouter->setSrcListChanged();
        if (v > 0 && (v & 0x04))
            mpRouter->setDstListChanged();
        mpRouter->replyCompletes(eRouterReply::kNamesChange, "BK");
    } else if (std::strcmp(mn, "KB") == 0 && (first == 'f' || first == 'N')) {
        // The flag reset's reply and the system name: nothing kept.
    } else if (std::strcmp(mn, "ER") == 0) {
        parseErrors(text);
    } else if (mDebug) {
        reportLine(kReportInformation, "Router Interpreter: message not parsed\n");
    }
    return true;
}

int CRouterInterpreter::secondFieldValue(const char* text) {
    const std::vector<std::string> f = fieldsOf(text);
    return f.size() >= 2 ? hexValue(f[1], 4) : 0;
}

bool CRouterInterpreter::parseNameList(bool sources, const char* text) {
    const std::vector<std::string> f = fieldsOf(text);
    if (f.size() < 2)
        return false;
    // Field 0 is the list letter and field 1 the count; from field 2 on each name takes three
    // fields: the name, a single character and 8 hex digits. With a count of 2 the names are
    // fields 2 and 5.
    const int count = hexValue(f[1], 2);
    bool ok = count >= 0;
    size_t at = 2;
    for (int i = 0; ok && i < count; ++i, at += 3) {
        // A bad or missing entry ends the list, but the names before it have already been
        // inserted.
        if (at + 2 >= f.size() || f[at + 1].size() != 1 || hexValue(f[at + 2], 8) < 0) {
            if (mDebug)
                reportLine(kReportInformation,
                           "Router Interpreter: Bad data in new router source list\n");
            ok = false;
            break;
        }
        mpRouter->insertName(sources, f[at].substr(0, kMaxName));
    }
    return ok;
}

bool CRouterInterpreter::parseDestinationStatus(const char* text, DstStatus& status) {
    const std::vector<std::string> f = fieldsOf(text);
    if (f.size() < 2)
        return false;
    copyField(status.destination, f[0]);
    const int count = hexValue(f[1], 2);
    if (count < 0)
        return false;
    // No source is connected: the status still succeeds, with a placeholder name in place of a
    // source.
    if (count == 0) {
        copyField(status.source, "No Src");
        copyField(status.levelMap, "00000001");
        status.isProtected = false;
        return true;
    }
    for (int i = 0; i < count; ++i) {
        // Each entry takes six fields after the destination and the count, so entry 0 starts at
        // field 2 and entry 1 at field 8. Every entry's form is checked, but only the first
        // supplies the status.
        const size_t at = 2 + 6 * static_cast<size_t>(i);
        if (at + 3 >= f.size() || f[at].size() != 1 || f[at + 1].size() != 1 || f[at + 3].empty())
            return false;
        if (i == 0) {
            status.isProtected = f[at][0] == 'P';
            copyField(status.source, f[at + 2]);
            copyField(status.levelMap, f[at + 3]);
        }
    }
    return true;
}

void CRouterInterpreter::parseErrors(const char* text) {
    const std::vector<std::string> f = fieldsOf(text);
    // -1 stands for a reply with no fields or a code that is not hex; it matches no case and is
    // only logged in debug mode.
    const int code = f.empty() ? -1 : hexValue(f[0], 2);
    if (code == 0x00) {
        if (mDebug)
            reportLine(kReportInformation, "Router Interpereter: Lvl4Ack\n");
        // Field 1 names the acknowledged command, which lets the router object match the
        // acknowledge to its request.
        mpRouter->replyCompletes(eRouterReply::kAck, f.size() >= 2 ? f[1].c_str() : "");
    } else if (code == 0x01) {
        if (mDebug)
            reportLine(kReportInformation, "Router Interpreter: DirectedResponse\n");
    } else if (code == 0x42) {
        if (f.size() >= 3)
            mpRouter->setSourceError(f[2].substr(0, kMaxName));
    } else if (mDebug) {
        reportLine(kReportInformation, "Router Interpreter: received ER type 0x%02x\n", code);
    }
}
