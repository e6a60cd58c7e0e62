// The router control protocol shared by the frame's router control server and
// its external router client: SOH/EOT framed text with a two-digit checksum,
// reversed-mnemonic replies, the ER error and acknowledge reply, the command
// tokens and the return codes with their level-4 wire codes.
//
//   SOH 'N' seq M1 M2 {TAB field}... CK CK EOT, checksum = -(sum of 'N'..) mod 256
#pragma once

#include <cstddef>
#include <cstdint>

namespace rcl {
constexpr char kSOH = 0x01;
constexpr char kEOT = 0x04;
constexpr char kTAB = 0x09;
// A command without fields is SOH, 'N', the sequence byte, two command letters, two checksum
// digits and EOT: 1+1+1+2+2+1 = 8 bytes.
constexpr int kMinMessage = 8;
// Buffers the replies are built in.
constexpr int kReplyBytes = 128;
constexpr int kMultiBytes = 108;
constexpr int kNotifyBytes = 105;
}  // namespace rcl

// The parser uses these values as indexes into its loader table, so BK to TA must stay gapless and
// in this order. A new command goes in before kRclUnknown, together with its loader slot and a new
// upper bound wherever kRclTA is used as the last command.
enum eRCLCommandToken : int {
    kRclNo = 0,
    kRclBK = 1,
    kRclQI = 2,
    kRclQi = 3,
    kRclQJ = 4,
    kRclQj = 5,
    kRclQN = 6,
    kRclTI = 7,
    kRclTJ = 8,
    kRclPR = 9,
    kRclUP = 10,
    kRclSB = 11,
    kRclUB = 12,
    kRclQB = 13,
    kRclQH = 14,
    kRclQD = 15,
    kRclTD = 16,
    kRclTA = 17,
    kRclUnknown = 18,
};

enum eRCLNYToken : int {
    kRclNYNo = 0,
    kRclNYDS = 1,
    kRclNYDJ = 2,
    kRclNYAL = 3,
    kRclNYAR = 4,
    kRclNYEV = 5,
};

enum eRclReturnCode : int16_t {
    kRclSuccess = 0,
    kRclPartial = 1,
    kRclIncomplete = 2,
    kRclFraming = 3,
    kRclChecksum = 4,
    kRclProtocol = 5,
    kRclUnknownCommand = 6,
    kRclSubActionRefused = 7,
    kRclNoReply = 8,
    kRclFieldLayout = 9,
    kRclBadOption = 10,
    kRclNotImplemented = 11,
    kRclSendFailed = 12,
    kRclCode13 = 13,
    kRclCode14 = 14,
    kRclBadLevel = 15,
    kRclNoStatus = 16,
    kRclProtected = 17,
    kRclBadEntryCount = 18,
    kRclUnknownDest = 19,
    kRclDestRange = 20,
    kRclDestNameLength = 21,
    kRclBadIndexFields = 22,
    kRclSourceRange = 23,
    kRclBadLevelMap = 24,
    kRclBadAlarmFields = 25,
    kRclBadSubType = 26,
    kRclAlreadySubscribed = 27,
    kRclSubMgrLost = 28,
    kRclSubMgrRemade = 29,
    kRclLeftOver = 30,
    kRclSrcNameLength = 31,
    kRclUnknownSource = 32,
    kRclTooFewEntries = 33,
    kRclLevelsOutside = 34,
};

// The level-4 code of a return code (0x02 for one outside the table).
unsigned char rclReturnCodeToLevel4Error(int code);

// A lookup table is an array of these, closed by an entry whose text is nullptr. The parser treats
// a lookup result of zero or less as a miss, so real entries need tokens above zero.
struct STRTOKENS {
    const char* text;
    int token;
};

// One client's state word and its destination change flags.
class CBitsSet {
public:
    static constexpr int kMaxBits = 128;
    CBitsSet() : mBits{}, mSize(32) {}
    // Sizes above 128 are cut to 128, which keeps any index that test and set accept inside mBits.
    explicit CBitsSet(unsigned short size) : mBits{}, mSize(size > kMaxBits ? kMaxBits : size) {}
    // Bit n sits in word n / 32 at position n % 32, so bit 37 is bit 5 of word 1. An index that is
    // negative or not below mSize reads as false.
    bool test(int n) const { return n >= 0 && n < mSize && (mBits[n / 32] >> (n % 32)) & 1u; }
    void set(int n, bool on = true) {
        // An index out of range is ignored without a report, matching test, which reads such a bit
        // as false.
        if (n < 0 || n >= mSize)
            return;
        if (on)
            mBits[n / 32] |= 1u << (n % 32);
        else
            mBits[n / 32] &= ~(1u << (n % 32));
    }
    // Works through set, so just the bits below mSize turn on and the unused rest of mBits stays
    // zero.
    void setAll() {
        for (int i = 0; i < mSize; ++i)
            set(i);
    }
    unsigned short size() const { return mSize; }

private:
    uint32_t mBits[kMaxBits / 32];
    unsigned short mSize;
};

using CRCLDestStatusFlags = CBitsSet;

// One 32-bit word packs four things: change flags in bits 0 to 15, the refresh rate in seconds in
// bits 16 to 23, the echo flag in bit 24 and the modify mark in bit 31. The per-destination flags
// live beside it in mDest and are not touched by operations on the word.
class CRCLStatusFlags {
public:
    static constexpr uint32_t kChangeMask = 0xFFFFu;
    static constexpr uint32_t kEcho = 1u << 24;
    static constexpr uint32_t kModify = 1u << 31;
    // A bit number, not a mask: it selects 0x0004 of the change flags.
    static constexpr int kDestStatusFlag = 2;

    CRCLStatusFlags() : mWord(0), mDest(CBitsSet::kMaxBits) {}
    void setLevel4Echo() { mWord |= kEcho; }
    void clearLevel4Echo() { mWord &= ~kEcho; }
    bool isLevel4Echo() const { return (mWord & kEcho) != 0; }
    // The old rate is cleared before the new one is put in, and the rest of the word is kept. The
    // rate has 8 bits, so 255 is the largest value that survives; 300 would be stored as 44.
    void setRefreshRate(unsigned seconds) {
        mWord = (mWord & ~0x00FF0000u) | ((seconds & 0xFFu) << 16);
    }
    unsigned getRefreshRate() const { return (mWord >> 16) & 0xFFu; }
    // The BK parser sets this mark when an option brought a usable value, so a word with the mark
    // can be told from one that carries nothing to apply.
    void setModifyStatus() { mWord |= kModify; }
    void clearModifyStatus() { mWord &= ~kModify; }
    bool isModifyStatus() const { return (mWord & kModify) != 0; }
    bool isStatusFlag(int n) const { return n >= 0 && n < 32 && ((mWord >> n) & 1u) != 0; }
    bool isDestStatusFlag() const { return isStatusFlag(kDestStatusFlag); }
    unsigned short getChangeFlags() const { return static_cast<unsigned short>(mWord); }
    // The operand has 16 bits, so this cannot reach the refresh rate, echo or modify bits.
    CRCLStatusFlags& operator|=(unsigned short flags) {
        mWord |= flags;
        return *this;
    }
    // Keeps of the change flags only those in flags.
    CRCLStatusFlags& operator&=(unsigned short flags) {
        // The mask has its upper half all ones, so rate, echo and modify survive: 0x01050007
        // combined with 0x0004 leaves 0x01050004.
        mWord &= ~kChangeMask | flags;
        return *this;
    }
    void clearChangeFlags(unsigned short flags) { mWord &= ~static_cast<uint32_t>(flags); }
    uint32_t getWord() const { return mWord; }
    // Overwrites the change flags, rate, echo and modify mark together; a caller that wants to
    // keep one of them must merge it in first.
    void setWord(uint32_t w) { mWord = w; }
    CRCLDestStatusFlags& dest() { return mDest; }
    const CRCLDestStatusFlags& dest() const { return mDest; }
    void setAllDestinationFlags() { mDest.setAll(); }
    bool isDestFlag(int d) const { return mDest.test(d); }
    void setDestFlag(int d, bool on) { mDest.set(d, on); }

private:
    uint32_t mWord;
    CRCLDestStatusFlags mDest;
};

class CRCLMessage {
public:
    CRCLMessage(char protocol, eRCLCommandToken token, short sequence);
    CRCLMessage(char protocol, eRCLCommandToken token, short sequence, const char* mnemonic);
    CRCLMessage(char protocol, eRCLNYToken token, short sequence);
    CRCLMessage(const CRCLMessage&) = default;
    CRCLMessage& operator=(const CRCLMessage& o);
    // The parser deletes derived commands through a CRCLMessage pointer, which needs this
    // destructor to be virtual.
    virtual ~CRCLMessage() = default;

    // Both ends of the token list, kRclNo and kRclUnknown, are outside the valid range.
    virtual bool isValidToken() const { return mToken >= kRclBK && mToken <= kRclTA; }
    virtual int streamResponse(char*, int, const char*, char) { return 0; }
    virtual int streamData(char*, int, int, const void*, char) { return 0; }
    virtual int streamErrorResponse(char* buffer, int size, unsigned char code);

    eRCLCommandToken getToken() const { return mToken; }
    eRCLNYToken getNYToken() const { return mNYToken; }
    const char* getMnemonic() const { return mMnemonic; }
    short getSequence() const { return mSequence; }
    char getProtocolId() const { return mProtocol; }

    // Encoding helpers; the hex readers give -1 digits for non-hex bytes so
    // that a bad checksum can never match.
    static const char* byte2hex(unsigned char b);
    static char* short2hex(char* buffer, unsigned short v);
    static char* long2hex(char* buffer, uint32_t v);
    static int hexDigit(unsigned char c);
    static int hex2byte(const char* text);
    static int hex2short(const char* text);
    static long hex2long(const char* text);
    // A field of 1 to 2/4/8 hex digits at the cursor; never reads into the
    // checksum and EOT (the last 3 bytes). No digits read as 0.
    static unsigned hexField(const char*& cursor, int& remaining, int maxDigits, int* read);
    // Unlike the overloads that take plain text, these move the caller's cursor and reduce
    // remaining as they read.
    static unsigned char hex2byte(const char*& cursor, int& remaining);
    static unsigned short hex2short(const char*& cursor, int& remaining);
    static uint32_t hex2long(const char*& cursor, int& remaining);
    static void convertIPIntoHex(uint32_t networkAddress, char* buffer);
    static int checksum(int length, const char* bytes);
    static eRCLCommandToken commandToToken(const char* mnemonic);
    static const char* tokenToCommand(eRCLCommandToken token);
    static const char* tokenToCommand(eRCLNYToken token);
    static bool iSCommandNotImplemented(const char* mnemonic);
    static int strLookup(const STRTOKENS* table, const char* text, bool exact);
    static const char* strInvLookup(const STRTOKENS* table, int token);
    static int messageToDiagString(char* buffer, int size, const char* message, int length = -1);

    int streamResponseHeader(char* buffer, int size, char sequence) const;
    int streamResponseNyHeader(char* buffer, int size, char sequence) const;
    int streamErrorResponseHeader(char* buffer, int size, unsigned char code) const;
    static int streamResponseTrailer(char* buffer, int size, int position);
    static void setSequenceNumber(char* buffer, char sequence) { buffer[2] = sequence; }
    static void incParameterCount(char* buffer, int position);

private:
    char mProtocol;
    // Two command letters and a closing zero. They are kept beside the token because the letters
    // of an unknown command could not be recovered from kRclUnknown.
    char mMnemonic[3];
    short mSequence;
    eRCLCommandToken mToken;
    eRCLNYToken mNYToken;
};
