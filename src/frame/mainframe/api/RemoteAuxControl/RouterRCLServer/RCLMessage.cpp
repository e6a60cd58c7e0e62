#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RCLMessage.h"

#include <cstdio>
#include <cstring>

namespace {

const unsigned char aeReturnCodeToLevel4Table[35] = {
    0x00, 0x03, 0x85, 0x85, 0x8E, 0x8B, 0x80, 0x8B, 0x03, 0x86, 0x8B, 0x05,
    0x03, 0x97, 0x93, 0x95, 0x9A, 0x46, 0x83, 0x42, 0x92, 0x88, 0x91, 0x94,
    0x45, 0xBD, 0xAB, 0xAD, 0xAE, 0xAF, 0xC0, 0x89, 0x43, 0x8A, 0x46,
};

const STRTOKENS SRCLCmdTokenTbl[] = {
    {"No", kRclNo}, {"BK", kRclBK}, {"QI", kRclQI}, {"Qi", kRclQi},         {"QJ", kRclQJ},
    {"Qj", kRclQj}, {"QN", kRclQN}, {"TI", kRclTI}, {"TJ", kRclTJ},         {"PR", kRclPR},
    {"UP", kRclUP}, {"SB", kRclSB}, {"UB", kRclUB}, {"QB", kRclQB},         {"QH", kRclQH},
    {"QD", kRclQD}, {"TD", kRclTD}, {"TA", kRclTA}, {nullptr, kRclUnknown},
};

const STRTOKENS SRCLNYTokenTbl[] = {
    {"No", kRclNYNo},     {"NY\tDS", kRclNYDS}, {"NY\tDJ", kRclNYDJ}, {"NY\tAL", kRclNYAL},
    {"NY\tAR", kRclNYAR}, {"NY\tEV", kRclNYEV}, {nullptr, kRclNYNo},
};

const STRTOKENS SRCLNotImpTokenTbl[] = {
    {"QC", 0}, {"Qd", 1}, {"QL", 2},  {"Ql", 3},  {"AS", 4},  {"DA", 5},  {"CH", 6},  {"CT", 7},
    {"QA", 8}, {"QE", 9}, {"QT", 10}, {"QV", 11}, {"ST", 12}, {"TM", 13}, {"TS", 14}, {nullptr, -1},
};

struct HexTables {
    char bytes[513];
    signed char digits[256];
    HexTables() {
        static const char kDigits[] = "0123456789ABCDEF";
        for (int i = 0; i < 256; ++i) {
            bytes[2 * i] = kDigits[i >> 4];
            bytes[2 * i + 1] = kDigits[i & 15];
            digits[i] = -1;
        }
        bytes[512] = 0;
        for (int i = 0; i < 10; ++i)
            digits['0' + i] = static_cast<signed char>(i);
        for (int i = 0; i < 6; ++i) {
            digits['A' + i] = static_cast<signed char>(10 + i);
            digits['a' + i] = static_cast<signed char>(10 + i);
        }
    }
};

const HexTables& hexTables() {
    static const HexTables t;
    return t;
}

}  // namespace

unsigned char rclReturnCodeToLevel4Error(int code) {
    if (code < 0 || code > 34)
        return 0x02;
    return aeReturnCodeToLevel4Table[code];
}

CRCLMessage::CRCLMessage(char protocol, eRCLCommandToken token, short sequence)
    : mProtocol(protocol),
      mMnemonic{'-', '-', 0},
      mSequence(sequence),
      mToken(token),
      mNYToken(kRclNYNo) {
    if (const char* m = tokenToCommand(token)) {
        mMnemonic[0] = m[0];
        mMnemonic[1] = m[1];
    }
}

CRCLMessage::CRCLMessage(char protocol, eRCLCommandToken token, short sequence,
                         const char* mnemonic)
    : mProtocol(protocol),
      mMnemonic{'-', '-', 0},
      mSequence(sequence),
      mToken(token),
      mNYToken(kRclNYNo) {
    if (mnemonic && mnemonic[0] && mnemonic[1]) {
        mMnemonic[0] = mnemonic[0];
        mMnemonic[1] = mnemonic[1];
    }
}

CRCLMessage::CRCLMessage(char protocol, eRCLNYToken token, short sequence)
    : mProtocol(protocol),
      mMnemonic{0, 0, 0},
      mSequence(sequence),
      mToken(kRclNo),
      mNYToken(token) {}

CRCLMessage& CRCLMessage::operator=(const CRCLMessage& o) {
    mProtocol = o.mProtocol;
    mSequence = o.mSequence;
    mToken = o.mToken;
    mNYToken = o.mNYToken;
    return *this;
}

const char* CRCLMessage::byte2hex(unsigned char b) {
    return hexTables().bytes + 2 * b;
}

char* CRCLMessage::short2hex(char* buffer, unsigned short v) {
    std::memcpy(buffer, byte2hex(static_cast<unsigned char>(v >> 8)), 2);
    std::memcpy(buffer + 2, byte2hex(static_cast<unsigned char>(v)), 2);
    return buffer;
}

char* CRCLMessage::long2hex(char* buffer, uint32_t v) {
    short2hex(buffer, static_cast<unsigned short>(v >> 16));
    short2hex(buffer + 4, static_cast<unsigned short>(v));
    return buffer;
}

int CRCLMessage::hexDigit(unsigned char c) {
    return hexTables().digits[c];
}

int CRCLMessage::hex2byte(const char* text) {
    const int h = hexDigit(static_cast<unsigned char>(text[0]));
    const int l = hexDigit(static_cast<unsigned char>(text[1]));
    if (h < 0 || l < 0)
        return -1;
    return h * 16 + l;
}

int CRCLMessage::hex2short(const char* text) {
    const int h = hex2byte(text);
    const int l = hex2byte(text + 2);
    return h < 0 || l < 0 ? -1 : h * 256 + l;
}

long CRCLMessage::hex2long(const char* text) {
    const long h = hex2short(text);
    const long l = hex2short(text + 4);
    return h < 0 || l < 0 ? -1 : h * 65536 + l;
}

unsigned CRCLMessage::hexField(const char*& cursor, int& remaining, int maxDigits, int* read) {
    unsigned v = 0;
    int n = 0;
    while (n < maxDigits && remaining > 3) {
        const int d = hexDigit(static_cast<unsigned char>(*cursor));
        if (d < 0)
            break;
        v = (v << 4) | static_cast<unsigned>(d);
        ++cursor;
        --remaining;
        ++n;
    }
    if (read)
        *read = n;
    return v;
}

unsigned char CRCLMessage::hex2byte(const char*& cursor, int& remaining) {
    return static_cast<unsigned char>(hexField(cursor, remaining, 2, nullptr));
}

unsigned short CRCLMessage::hex2short(const char*& cursor, int& remaining) {
    return static_cast<unsigned short>(hexField(cursor, remaining, 4, nullptr));
}

uint32_t CRCLMessage::hex2long(const char*& cursor, int& remaining) {
    return hexField(cursor, remaining, 8, nullptr);
}

void CRCLMessage::convertIPIntoHex(uint32_t networkAddress, char* buffer) {
    const unsigned char* o = reinterpret_cast<const unsigned char*>(&networkAddress);
    std::snprintf(buffer, 9, "%02X%02X%02X%02X", o[0], o[1], o[2], o[3]);
}

int CRCLMessage::checksum(int length, const char* bytes) {
    unsigned sum = 0;
    for (int i = 0; i < length; ++i)
        sum += static_cast<unsigned char>(bytes[i]);
    return -static_cast<int>(sum);
}

int CRCLMessage::strLookup(const STRTOKENS* table, const char* text, bool exact) {
    for (const STRTOKENS* e = table; e->text; ++e) {
        const size_t n = std::strlen(e->text);
        if (exact ? std::strcmp(e->text, text) == 0 : std::strncmp(e->text, text, n) == 0)
            return e->token;
    }
    return -1;
}

const char* CRCLMessage::strInvLookup(const STRTOKENS* table, int token) {
    for (const STRTOKENS* e = table; e->text; ++e)
        if (e->token == token)
            return e->text;
    return nullptr;
}

eRCLCommandToken CRCLMessage::commandToToken(const char* mnemonic) {
    const int t = strLookup(SRCLCmdTokenTbl, mnemonic, true);
    return t < 0 ? kRclUnknown : static_cast<eRCLCommandToken>(t);
}

const char* CRCLMessage::tokenToCommand(eRCLCommandToken token) {
    return strInvLookup(SRCLCmdTokenTbl, token);
}

const char* CRCLMessage::tokenToCommand(eRCLNYToken token) {
    return strInvLookup(SRCLNYTokenTbl, token);
}

bool CRCLMessage::iSCommandNotImplemented(const char* mnemonic) {
    return strLookup(SRCLNotImpTokenTbl, mnemonic, true) >= 0;
}

int CRCLMessage::messageToDiagString(char* buffer, int size, const char* message, int length) {
    if (!buffer || size <= 0)
        return 0;
    const int limit = size < 251 ? size - 1 : 250;
    int out = 0;
    for (int i = 0; message && (length < 0 || i < length); ++i) {
        const unsigned char c = static_cast<unsigned char>(message[i]);
        if (length < 0 && c == 0)
            break;
        if (i > 0 && c == static_cast<unsigned char>(rcl::kSOH))
            break;
        if (c == static_cast<unsigned char>(rcl::kTAB)) {
            if (out + 1 > limit)
                break;
            buffer[out++] = ',';
        } else if (c >= 0x20 && c < 0x7F) {
            if (out + 1 > limit)
                break;
            buffer[out++] = static_cast<char>(c);
        } else {
            if (out + 4 > limit)
                break;
            buffer[out++] = '<';
            std::memcpy(buffer + out, byte2hex(c), 2);
            out += 2;
            buffer[out++] = '>';
        }
        if (c == static_cast<unsigned char>(rcl::kEOT))
            break;
    }
    buffer[out] = 0;
    return out;
}

int CRCLMessage::streamResponseHeader(char* buffer, int size, char sequence) const {
    if (size < 5 || mMnemonic[0] == 0 || mMnemonic[0] == '-')
        return 0;
    buffer[0] = rcl::kSOH;
    buffer[1] = mProtocol;
    buffer[2] = sequence;
    buffer[3] = mMnemonic[1];
    buffer[4] = mMnemonic[0];
    return 5;
}

int CRCLMessage::streamResponseNyHeader(char* buffer, int size, char sequence) const {
    const char* kind = tokenToCommand(mNYToken);
    if (size < 8 || !kind || mNYToken == kRclNYNo)
        return 0;
    buffer[0] = rcl::kSOH;
    buffer[1] = mProtocol;
    buffer[2] = sequence;
    std::memcpy(buffer + 3, kind, 5);
    return 8;
}

int CRCLMessage::streamErrorResponseHeader(char* buffer, int size, unsigned char code) const {
    if (size < 15)
        return 0;
    int p = 0;
    buffer[p++] = rcl::kSOH;
    buffer[p++] = mProtocol ? mProtocol : 'N';
    buffer[p++] = '0';
    buffer[p++] = 'E';
    buffer[p++] = 'R';
    buffer[p++] = rcl::kTAB;
    std::memcpy(buffer + p, byte2hex(code), 2);
    p += 2;
    buffer[p++] = rcl::kTAB;
    buffer[p++] = mMnemonic[0] ? mMnemonic[0] : '-';
    buffer[p++] = mMnemonic[1] ? mMnemonic[1] : '-';
    if (code == 0)
        buffer[p++] = rcl::kTAB;
    return p;
}

int CRCLMessage::streamResponseTrailer(char* buffer, int size, int position) {
    if (position < 1 || position + 3 > size)
        return 0;
    const unsigned char sum = static_cast<unsigned char>(checksum(position - 1, buffer + 1) & 0xFF);
    std::memcpy(buffer + position, byte2hex(sum), 2);
    buffer[position + 2] = rcl::kEOT;
    return position + 3;
}

int CRCLMessage::streamErrorResponse(char* buffer, int size, unsigned char code) {
    const int p = streamErrorResponseHeader(buffer, size, code);
    return p == 0 ? 0 : streamResponseTrailer(buffer, size, p);
}

void CRCLMessage::incParameterCount(char* buffer, int position) {
    if (buffer[position] == rcl::kTAB)
        ++position;
    const int v = hex2byte(buffer + position);
    const unsigned char next = static_cast<unsigned char>((v < 0 ? 0 : v) + 1);
    std::memcpy(buffer + position, byte2hex(next), 2);
}
