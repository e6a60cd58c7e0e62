/*
 * Checks the framing, checksum and protocol letter of one received message, then hands its fields
 * to the loader for its command, which builds the matching message object. Parsing goes through
 * parse, which picks the loader from a table by token and passes it the bytes behind the two
 * command letters. Each loader walks those bytes with a Cursor that stops short of the checksum
 * and EOT, and sets its output just before it returns success. When a loader refuses the fields,
 * or the command has no loader, parse supplies a plain CRCLMessage instead, so the caller still
 * has the sequence and mnemonic next to the error code. No state is kept between calls, so the
 * caller has to hold on to incomplete input and offer it again.
 */
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RCLParser.h"

#include <cstring>

#include "frame/mainframe/api/SysManage/DebugEventOut.h"

namespace {

CDebugEventOut* const spDbOut = CDebugEventOut::create();
const char* const kFile = "RemoteAuxControl/RouterRCLServer/RCLParser";

// A cursor over the fields of one message: the last 3 bytes (checksum and
// EOT) are never part of a field.
struct Cursor {
    const char* p;
    // Counts the bytes from p to the end of the message, the 3 trailer bytes included. It must
    // shrink by as much as p advances, since every end test relies on it.
    int r;
    bool atChecksum() const { return r <= 3; }
    bool atTab() const { return r > 3 && *p == rcl::kTAB; }
    // A TAB with at least one character behind it before the checksum.
    bool atTabField() const { return r > 4 && *p == rcl::kTAB; }
    // Does no range check; callers first make sure that enough characters lie before the checksum.
    void skip(int n = 1) {
        p += n;
        r -= n;
    }
    // Counts all characters before the checksum, including later TABs and fields, not just the
    // current field.
    int left() const { return r - 3; }
    // The field up to the next TAB or the checksum: its length; at most
    // most characters are copied with a zero behind them.
    int name(char* out, int most) {
        // Counting goes on after the buffer is full, so a result above most tells the caller that
        // the name was too long. With most = 7, an 8-character name stores its first 7 characters
        // and returns 8. The buffer needs most + 1 bytes, and the cursor ends on the TAB or the
        // checksum.
        int n = 0;
        while (r > 3 && *p != rcl::kTAB) {
            if (n < most)
                out[n] = *p;
            ++n;
            skip();
        }
        out[n < most ? n : most] = 0;
        return n;
    }
    // Measures the current field without moving the cursor, so a loader can check its length
    // before reading it.
    int fieldLength() const {
        int n = 0;
        while (n < left() && p[n] != rcl::kTAB)
            ++n;
        return n;
    }
    unsigned hex(int digits, int* read) { return CRCLMessage::hexField(p, r, digits, read); }
    // With r at 4, exactly one character is left before the trailer. Two closing TABs leave r at
    // 5, so neither is skipped and atEnd fails.
    void closingTab() {
        if (r == 4 && *p == rcl::kTAB)
            skip();
    }
    // Steps over a TAB; false when there is none.
    bool tab() {
        if (!atTab())
            return false;
        skip();
        return true;
    }
    // The message ends here, bar one closing TAB.
    bool atEnd() {
        // This may move the cursor, so atEnd belongs after the last field has been read.
        closingTab();
        return atChecksum();
    }
    // A name field of at most kMaxName characters; false when longer.
    bool shortName(char* out);
    // The leading destination fields: TAB, 4 hex digits, TAB.
    bool indexedDest(unsigned short& dest) {
        if (!tab())
            return false;
        // Up to 4 hex digits are taken, and an empty field reads as 0. A fifth digit is caught by
        // the tab call below, which then finds no TAB.
        dest = static_cast<unsigned short>(hex(4, nullptr));
        return tab();
    }
    // TAB, a destination name, TAB: kRclSuccess or the error code.
    int namedDest(char* dest) {
        // The three steps have their own codes so that a name that is too long is reported apart
        // from a missing TAB. An empty name passes.
        if (!tab())
            return kRclFieldLayout;
        if (!shortName(dest))
            return kRclDestNameLength;
        return tab() ? kRclSuccess : kRclFieldLayout;
    }
};

// Name buffers filled through shortName need one byte more than this for the closing zero.
constexpr int kMaxName = 7;

bool Cursor::shortName(char* out) {
    return name(out, kMaxName) <= kMaxName;
}

}  // namespace

int CRCLParser::messageLength(const char* bytes, int count) {
    // Starts behind the leading SOH, so a further SOH means that the first message was cut off. If
    // it is found at index 3, the result is -3; parse then lets the caller drop 3 bytes and start
    // again at the new SOH. As the index is at least 1, this result cannot be mistaken for the 0
    // of an incomplete message.
    for (int i = 1; i < count; ++i) {
        if (bytes[i] == rcl::kEOT)
            return i + 1;
        if (bytes[i] == rcl::kSOH)
            return -i;
    }
    return 0;
}

int CRCLParser::parse(CRCLMessage** message, int* consumed, const char* bytes, int count) const {
    *message = nullptr;
    *consumed = 0;
    // The text is built only when this debug output is enabled, which spares the conversion on
    // ordinary traffic.
    if (spDbOut->isEnabled(kDbgRclRx, kSeverityInfo)) {
        char diag[256];
        CRCLMessage::messageToDiagString(diag, sizeof diag, bytes, count);
        spDbOut->report(kDbgRclRx, kSeverityInfo, kFile, __LINE__, "RCL received message [%s]",
                        diag);
    }
    // Nothing is marked as consumed here, so the caller itself must move on to the next SOH.
    if (count <= 0 || bytes[0] != rcl::kSOH)
        return kRclFraming;
    const int length = messageLength(bytes, count);
    // With consumed still 0, the caller keeps the bytes and tries again when more have arrived.
    if (length == 0)
        return kRclIncomplete;
    if (length < 0) {
        *consumed = -length;
        return kRclFraming;
    }
    *consumed = length;
    // The full length is already in consumed, so a message refused from here on is still dropped
    // and not parsed again. This minimum also guarantees that both command letters exist and that
    // loaders get at least the 3 trailer bytes.
    if (length < rcl::kMinMessage)
        return kRclFraming;
    // The sum leaves out SOH, the two checksum digits and EOT, hence length - 4 bytes from 'N' on.
    // For a bare BK with sequence 1 these are 78 + 1 + 66 + 75 = 220, and 256 - 220 = 36, so the
    // digits are 24 in hex.
    const int sum = CRCLMessage::checksum(length - 4, bytes + 1) & 0xFF;
    if (CRCLMessage::hex2byte(bytes + length - 3) != sum)
        return kRclChecksum;
    if (bytes[1] != 'N')
        return kRclProtocol;
    // Going through unsigned char keeps sequence bytes from 0x80 up as 128 to 255 where plain char
    // is signed.
    const short sequence = static_cast<short>(static_cast<unsigned char>(bytes[2]));
    const char mnemonic[3] = {bytes[3], bytes[4], 0};
    const eRCLCommandToken token = CRCLMessage::commandToToken(mnemonic);
    // Indexed by eRCLCommandToken, so the order must follow that enum. Slot 0 stands for kRclNo
    // and is never called. Commands that differ only in their token share a loader: QI and Qi, QJ
    // and Qj, PR and UP, SB and UB.
    static const Loader kLoaders[] = {
        nullptr,        &loadBKCmd, &loadQICmd, &loadQICmd,     &loadQJCmd,     &loadQJCmd,
        &loadQNCmd,     &loadTICmd, &loadTJCmd, &loadPROrUPCmd, &loadPROrUPCmd, &loadSBOrUBCmd,
        &loadSBOrUBCmd, &loadQBCmd, &loadQHCmd, &loadQDCmd,     &loadTDCmd,     &loadTACmd,
    };
    int code;
    // This range test guards the table access; tokens outside it, kRclUnknown among them, have no
    // slot.
    if (token >= kRclBK && token <= kRclTA)
        code = kLoaders[token]('N', token, sequence, bytes + 5, length - 5, message);
    else
        code = CRCLMessage::iSCommandNotImplemented(mnemonic) ? kRclNotImplemented
                                                              : kRclUnknownCommand;
    // A command object must never go out together with an error code; clearing the pointer lets
    // the step below put the plain message in its place.
    if (code != kRclSuccess && *message) {
        delete *message;
        *message = nullptr;
    }
    // The caller needs the sequence and mnemonic to answer a refused command, so every path that
    // reaches this point ends with an object that the caller must delete.
    if (!*message)
        *message = new CRCLMessage('N', token, sequence, mnemonic);
    return code;
}

int CRCLParser::loadBKCmd(char protocol, eRCLCommandToken, short sequence, const char* cursor,
                          int remaining, CRCLMessage** out) {
    Cursor c{cursor, remaining};
    char option = ' ';
    // The TAB before the option is optional, so the result is ignored. With no option at all, the
    // blank set above remains and is accepted as an option of its own.
    c.tab();
    if (!c.atChecksum()) {
        option = *c.p;
        c.skip();
    }
    CRCLStatusFlags flags;
    switch (option) {
        case ' ':
        case '2':
        case 'D':
        case 'F':
        case 'N':
        case 'R':
        case 'T':
        case 'd':
        case 't':
            break;
        case 'E':
            c.tab();
            // The length tests keep the comparison off the checksum digits. An argument other than
            // OFF or ON is no error: the command is still built, but without the modify mark.
            if (c.left() >= 3 && std::strncmp(c.p, "OFF", 3) == 0) {
                flags.clearLevel4Echo();
                flags.setModifyStatus();
            } else if (c.left() >= 2 && std::strncmp(c.p, "ON", 2) == 0) {
                flags.setLevel4Echo();
                flags.setModifyStatus();
            }
            break;
        case 'I': {
            c.tab();
            int read = 0;
            // The rate is hexadecimal: 1E gives 30 seconds. The digit count separates an explicit
            // 0, which is applied, from a missing rate, which changes nothing.
            const unsigned rate = c.hex(2, &read);
            if (read > 0) {
                flags.setRefreshRate(rate);
                flags.setModifyStatus();
            }
            break;
        }
        // Case matters: 'f' brings up to 4 hex digits of change flags, while 'F' above takes no
        // argument. The value 0004 turns on the destination status flag.
        case 'f': {
            c.tab();
            int read = 0;
            const unsigned v = c.hex(4, &read);
            if (read > 0) {
                flags |= static_cast<unsigned short>(v);
                flags.setModifyStatus();
            }
            break;
        }
        default:
            if (spDbOut->isEnabled(kDbgRclRx, kSeverityWarning))
                spDbOut->report(kDbgRclRx, kSeverityWarning, kFile, __LINE__,
                                "loadBKCmd: bad BK Option = %c", option);
            return kRclBadOption;
    }
    *out = new CRCLBKCmd(protocol, sequence, option, flags);
    return kRclSuccess;
}

int CRCLParser::loadQICmd(char protocol, eRCLCommandToken token, short sequence, const char* cursor,
                          int remaining, CRCLMessage** out) {
    Cursor c{cursor, remaining};
    unsigned short dest = 0;
    if (!c.indexedDest(dest))
        return kRclFieldLayout;
    // Up to 3 characters are let through, which leaves room for a closing TAB behind a two-digit
    // level.
    if (c.left() < 1 || c.left() > 3)
        return kRclBadLevel;
    const unsigned short level = static_cast<unsigned short>(c.hex(2, nullptr));
    *out = new CRCLQStatusCmd(protocol, token, sequence, dest, level);
    return kRclSuccess;
}

int CRCLParser::loadQJCmd(char protocol, eRCLCommandToken token, short sequence, const char* cursor,
                          int remaining, CRCLMessage** out) {
    Cursor c{cursor, remaining};
    // 0xFFFF marks a command that named no destination.
    unsigned short dest = 0xFFFF;
    if (c.atTabField()) {
        c.skip();
        int read = 0;
        dest = static_cast<unsigned short>(c.hex(4, &read));
        // A field without digits would read as 0 and pass for destination 0, so the digit count is
        // checked.
        if (read == 0)
            return kRclFieldLayout;
    }
    if (!c.atEnd())
        return kRclFieldLayout;
    *out = new CRCLQJStatusCmd(protocol, token, sequence, dest);
    return kRclSuccess;
}

int CRCLParser::loadQNCmd(char protocol, eRCLCommandToken, short sequence, const char* cursor,
                          int remaining, CRCLMessage** out) {
    Cursor c{cursor, remaining};
    if (!c.tab())
        return kRclFieldLayout;
    if (c.atChecksum())
        return kRclBadOption;
    char option = *c.p;
    c.skip();
    switch (option) {
        case 'D':
        case 'L':
        case 'M':
        case 'R':
        case 'S':
        case 'T':
        case 'V':
        case 'Y':
            break;
        case 'I':
            if (!c.atChecksum() && (*c.p == 'S' || *c.p == 'D')) {
                // The two-letter options IS and ID are folded into lower-case 's' and 'd', which
                // keeps them apart from the plain options 'S' and 'D'.
                option = *c.p == 'S' ? 's' : 'd';
                break;
            }
            return kRclBadOption;
        default:
            return kRclBadOption;
    }
    *out = new CRCLQNCmd(protocol, sequence, option);
    return kRclSuccess;
}

int CRCLParser::loadTICmd(char protocol, eRCLCommandToken, short sequence, const char* cursor,
                          int remaining, CRCLMessage** out) {
    Cursor c{cursor, remaining};
    unsigned short dest = 0;
    if (!c.indexedDest(dest))
        return kRclFieldLayout;
    if (c.atChecksum())
        return kRclFieldLayout;
    const unsigned short source = static_cast<unsigned short>(c.hex(4, nullptr));
    // 0xFFFF means that no level was given. Destination 0003, source 0010 and level 02 give 3, 16
    // and 2.
    unsigned short level = 0xFFFF;
    // Requires a character behind the TAB, so a lone closing TAB is left for atEnd and not read as
    // level 0.
    if (c.atTabField()) {
        c.skip();
        level = static_cast<unsigned short>(c.hex(2, nullptr));
    }
    if (!c.atEnd())
        return kRclFieldLayout;
    *out = new CRCLTICmd(protocol, sequence, dest, source, level);
    return kRclSuccess;
}

int CRCLParser::loadTJCmd(char protocol, eRCLCommandToken token, short sequence, const char* cursor,
                          int remaining, CRCLMessage** out) {
    Cursor c{cursor, remaining};
    unsigned short dest = 0;
    if (!c.indexedDest(dest))
        return kRclFieldLayout;
    if (c.left() < 5)
        return kRclFieldLayout;
    const unsigned count = c.hex(2, nullptr);
    if (count < 1 || count > rcl::kMaxEntries)
        return kRclBadEntryCount;
    // Until it is stored in the output, the command belongs to this function, so each failure
    // below has to delete it.
    CRCLTakeCmd* cmd = new CRCLTakeCmd(protocol, token, sequence, dest);
    for (unsigned i = 0; i < count; ++i) {
        int code = kRclSuccess;
        // Reckons 4 characters for each entry still to come plus the 3 trailer bytes. With two
        // entries to go, r must be above 11, so a count far too large for the text fails at the
        // first entry.
        if (c.r <= 4 * static_cast<int>(count - i) + 3 || !c.atTab())
            code = kRclFieldLayout;
        if (code == kRclSuccess) {
            c.skip();
            const unsigned short source = static_cast<unsigned short>(c.hex(4, nullptr));
            if (!c.atTab()) {
                code = kRclFieldLayout;
            } else {
                c.skip();
                if (c.atChecksum())
                    code = kRclFieldLayout;
                else
                    cmd->addSourceIndexEntry(i, source, c.hex(8, nullptr));
            }
        }
        if (code != kRclSuccess) {
            delete cmd;
            return code;
        }
    }
    if (!c.atEnd()) {
        delete cmd;
        return kRclFieldLayout;
    }
    *out = cmd;
    return kRclSuccess;
}

int CRCLParser::loadPROrUPCmd(char protocol, eRCLCommandToken token, short sequence,
                              const char* cursor, int remaining, CRCLMessage** out) {
    Cursor c{cursor, remaining};
    if (!c.tab())
        return kRclFieldLayout;
    char name[rcl::kNameBytes];
    if (!c.shortName(name))
        return kRclDestNameLength;
    if (!c.tab())
        return kRclFieldLayout;
    if (c.left() < 8)
        return kRclBadLevelMap;
    const uint32_t bitmap = c.hex(8, nullptr);
    // A map without any level would make the command act on nothing, so it is refused like a
    // missing one.
    if (bitmap == 0)
        return kRclBadLevelMap;
    if (!c.atEnd())
        return kRclFieldLayout;
    *out = new CRCLProtectCmd(protocol, token, sequence, name, bitmap);
    return kRclSuccess;
}

namespace {
// Tokens must be above zero here, since the loaders refuse a lookup result of zero or less as an
// unknown subtype.
const STRTOKENS SBSubTypeTable[] = {
    {"DS", kSubDest}, {"DJ", kSubDestIndex}, {"AL", kSubAlarm}, {"EV", kSubEvent}, {nullptr, 0}};
const STRTOKENS QHSubTypeTable[] = {{"AB", 1}, {"AC", 2}, {nullptr, 0}};

// The DJ and AL arguments: optional start and end index of 4 digits.
int indexArgs(Cursor& c, int malformed, int& args, int32_t& start, int32_t& end) {
    // Both indexes are optional: without a TAB, args stays at 0 and the caller's defaults remain.
    // Text that is not a TAB is left for the caller's end test.
    if (!c.tab())
        return kRclSuccess;
    int read = 0;
    if (c.left() < 4)
        return malformed;
    start = static_cast<int32_t>(c.hex(4, &read));
    if (read < 4)
        return malformed;
    args = 1;
    // A second index needs a TAB and 4 digits, 5 characters in all. One to 4 characters cannot
    // hold that, so even a lone closing TAB is refused; none at all means just a start index was
    // given. Fields 0001 and 0010 give start 1, end 16 and args 2.
    const int n = c.left();
    if (n >= 1 && n <= 4)
        return malformed;
    if (n >= 5) {
        if (!c.tab())
            return kRclFieldLayout;
        end = static_cast<int32_t>(c.hex(4, &read));
        if (read < 4)
            return malformed;
        args = 2;
    }
    return kRclSuccess;
}
}  // namespace

int CRCLParser::loadSBOrUBCmd(char protocol, eRCLCommandToken token, short sequence,
                              const char* cursor, int remaining, CRCLMessage** out) {
    Cursor c{cursor, remaining};
    if (!c.tab())
        return kRclFieldLayout;
    char sub[4];
    // Room for 3 characters lets the length test below see a subtype that is too long, instead of
    // matching its first two letters.
    const int subLength = c.name(sub, 3);
    const int type =
        subLength >= 1 && subLength <= 2 ? CRCLMessage::strLookup(SBSubTypeTable, sub, true) : -1;
    if (type <= 0)
        return kRclBadSubType;
    int args = 0;
    char name[rcl::kNameBytes] = {};
    int32_t start = 0;
    // Stays at -1 when no end index came, a value that 4 hex digits cannot produce.
    int32_t end = -1;
    int code = kRclSuccess;
    switch (type) {
        case kSubDest:
            if (c.atTab()) {
                c.skip();
                // Uses name directly because the length is needed: here an empty name behind a TAB
                // is an error, which shortName would accept.
                const int n = c.name(name, kMaxName);
                if (n < 1 || n > kMaxName)
                    return kRclDestNameLength;
                args = 1;
            }
            break;
        case kSubDestIndex:
            code = indexArgs(c, kRclBadIndexFields, args, start, end);
            break;
        case kSubAlarm:
            code = indexArgs(c, kRclBadAlarmFields, args, start, end);
            break;
        default:
            break;
    }
    if (code != kRclSuccess)
        return code;
    // Unlike loaders that use atEnd, this one does not accept a closing TAB.
    if (!c.atChecksum())
        return kRclLeftOver;
    *out = new CRCLSubscription(protocol, token, sequence, static_cast<TESubTypes>(type), args,
                                name, start, end);
    return kRclSuccess;
}

int CRCLParser::loadQBCmd(char protocol, eRCLCommandToken, short sequence, const char* cursor,
                          int remaining, CRCLMessage** out) {
    Cursor c{cursor, remaining};
    // Stays at -1 when the query names no alarm.
    short id = -1;
    if (c.atTab()) {
        c.skip();
        const int n = c.left();
        // The id must have exactly 4 digits. If a longer text has a TAB right after the fourth
        // character, the id itself had the right length and the rest is reported as left over;
        // other lengths are bad alarm fields.
        if (n != 4)
            return n > 4 && c.p[4] == rcl::kTAB ? kRclLeftOver : kRclBadAlarmFields;
        int read = 0;
        id = static_cast<short>(c.hex(4, &read));
        if (read != 4)
            return kRclLeftOver;
    }
    if (!c.atChecksum())
        return kRclLeftOver;
    *out = new CRCLQueryAlarm(protocol, sequence, id);
    return kRclSuccess;
}

int CRCLParser::loadQHCmd(char protocol, eRCLCommandToken, short sequence, const char* cursor,
                          int remaining, CRCLMessage** out) {
    Cursor c{cursor, remaining};
    if (!c.tab())
        return kRclUnknownCommand;
    char sub[4];
    const int n = c.name(sub, 3);
    // The length test comes first, so an empty or three-letter subtype never reaches the lookup.
    const int type = n >= 1 && n <= 2 ? CRCLMessage::strLookup(QHSubTypeTable, sub, true) : -1;
    if (type <= 0)
        return kRclBadOption;
    if (!c.atChecksum())
        return kRclLeftOver;
    *out = new CRCLQueryAlarmStatusCmd(protocol, sequence, type);
    return kRclSuccess;
}

int CRCLParser::loadQDCmd(char protocol, eRCLCommandToken, short sequence, const char* cursor,
                          int remaining, CRCLMessage** out) {
    Cursor c{cursor, remaining};
    // Zeroed at the start because the name is optional; a query without one passes an empty string
    // on.
    char name[rcl::kNameBytes] = {};
    if (c.atTabField()) {
        c.skip();
        if (!c.shortName(name))
            return kRclDestNameLength;
    }
    if (!c.atEnd())
        return kRclFieldLayout;
    *out = new CRCLQueryStatusCmd(protocol, sequence, name);
    return kRclSuccess;
}

int CRCLParser::loadTDCmd(char protocol, eRCLCommandToken token, short sequence, const char* cursor,
                          int remaining, CRCLMessage** out) {
    Cursor c{cursor, remaining};
    char dest[rcl::kNameBytes];
    if (const int code = c.namedDest(dest); code != kRclSuccess)
        return code;
    char source[rcl::kNameBytes];
    if (!c.shortName(source))
        return kRclSrcNameLength;
    // Without a map, the take covers all 32 levels.
    uint32_t bitmap = 0xFFFFFFFFu;
    if (c.atTabField()) {
        c.skip();
        // All 8 digits are required, and the length is measured in this field alone. The map
        // 00000005 selects bits 0 and 2.
        if (c.fieldLength() < 8)
            return kRclBadLevelMap;
        bitmap = c.hex(8, nullptr);
        if (bitmap == 0)
            return kRclBadLevelMap;
    }
    if (!c.atEnd())
        return kRclFieldLayout;
    // Created after the last check, so no failure path has to delete it.
    CRCLTakeByNameCmd* cmd = new CRCLTakeByNameCmd(protocol, token, sequence, dest);
    cmd->addEntry(source, bitmap);
    *out = cmd;
    return kRclSuccess;
}

int CRCLParser::loadTACmd(char protocol, eRCLCommandToken token, short sequence, const char* cursor,
                          int remaining, CRCLMessage** out) {
    Cursor c{cursor, remaining};
    char dest[rcl::kNameBytes];
    if (const int code = c.namedDest(dest); code != kRclSuccess)
        return code;
    const unsigned count = c.hex(2, nullptr);
    if (count < 1 || count > rcl::kMaxEntries)
        return kRclBadEntryCount;
    CRCLTakeByNameCmd* cmd = new CRCLTakeByNameCmd(protocol, token, sequence, dest);
    int code = kRclSuccess;
    unsigned read = 0;
    // Stops at the announced count or when no further field follows. A lone closing TAB also ends
    // the loop and is left for atEnd.
    while (read < count && c.atTabField()) {
        c.skip();
        char source[rcl::kNameBytes];
        if (!c.shortName(source)) {
            code = kRclSrcNameLength;
            break;
        }
        if (!c.atTab()) {
            code = kRclBadLevelMap;
            break;
        }
        c.skip();
        if (c.left() < 5) {
            code = kRclBadLevelMap;
            break;
        }
        // Maps shorter than 8 digits are accepted here, unlike in loadTDCmd, but a value of zero
        // is refused.
        const uint32_t map = c.hex(8, nullptr);
        if (map == 0) {
            code = kRclBadLevelMap;
            break;
        }
        cmd->addEntry(source, map);
        ++read;
    }
    // Fewer entries than announced get their own code, while surplus entries show up as text left
    // before the checksum in the test below.
    if (code == kRclSuccess && read < count)
        code = kRclTooFewEntries;
    if (code == kRclSuccess) {
        if (!c.atEnd())
            code = kRclFieldLayout;
    }
    // Errors inside the loop break out to this point, so the partly filled command is deleted in
    // one place.
    if (code != kRclSuccess) {
        delete cmd;
        return code;
    }
    *out = cmd;
    return kRclSuccess;
}
