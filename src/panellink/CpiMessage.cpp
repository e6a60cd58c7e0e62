/*
 * Implements the message base: a 12-byte big-endian header followed by a body that derived classes
 * read and write through streamDataIn and streamDataOut. There are two ways in: streamHdrIn
 * converts the header inside the receive block and leaves mpMessageData pointing at the body,
 * while streamMsgIn reads the header and passes the body straight to the derived class. On the way
 * out, streamMsgOut asks getDataSize for the length, completes the header and then has the body
 * written behind it. The Append and Extract helpers move the caller's pointer along, so a body is
 * handled field by field in wire order.
 */
#include "panellink/CpiMessage.h"
#include "ids/SuiteID.h"

#include <cstdio>
#include <cstring>

#include "api/cpi/SysCPLIF.h"
#include "ids/DeviceID.h"
#include "runtime/ReportLine.h"

namespace {
// Building the value byte by byte works at any alignment and on any host byte order: 0x01 0x02
// gives 0x0102.
inline uint16_t rd16(const unsigned char* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
inline uint32_t rd32(const unsigned char* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
inline uint64_t rd64(const unsigned char* p) {
    return (static_cast<uint64_t>(rd32(p)) << 32) | rd32(p + 4);
}
inline void wr16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v >> 8);
    p[1] = static_cast<unsigned char>(v);
}
inline void wr32(unsigned char* p, uint32_t v) {
    wr16(p, static_cast<uint16_t>(v >> 16));
    wr16(p + 2, static_cast<uint16_t>(v));
}
inline void wr64(unsigned char* p, uint64_t v) {
    wr32(p, static_cast<uint32_t>(v >> 32));
    wr32(p + 4, static_cast<uint32_t>(v));
}

// The next big-endian field of Wire's width, moved past and given as Ret.
template <class Ret, class Wire = Ret>
Ret take(const unsigned char*& p) {
    // Wire sets both the width and the sign. The bytes FF FF FF FE read as int32_t give -2, but
    // read as uint32_t they give 4294967294, even when both end up in a wider long.
    Wire w;
    if constexpr (sizeof(Wire) == 2) {
        w = static_cast<Wire>(rd16(p));
    } else if constexpr (sizeof(Wire) == 4) {
        w = static_cast<Wire>(rd32(p));
    } else {
        w = static_cast<Wire>(rd64(p));
    }
    p += sizeof(Wire);
    return static_cast<Ret>(w);
}

// Writes v big-endian and moves p past it; the bytes written.
template <class Wire>
int put(unsigned char*& p, Wire v) {
    if constexpr (sizeof(Wire) == 2) {
        wr16(p, v);
    } else if constexpr (sizeof(Wire) == 4) {
        wr32(p, v);
    } else {
        wr64(p, v);
    }
    p += sizeof(Wire);
    return static_cast<int>(sizeof(Wire));
}
}  // namespace

// A plain sum of the other header fields: priority 1, version 2, token 5, return ID 0 and length
// 12 give 20. Any change to one of these fields makes the stored checksum stale until it is
// computed again.
uint32_t Cpl2Header::ComputedChecksum() const {
    return static_cast<uint32_t>(priority) + version + static_cast<uint16_t>(token) + returnID +
           dataLength;
}

CCpiMessage::CCpiMessage()
    : mHeader{0, CPL2_VERSION, static_cast<eCpl2TokenType>(0), 0, 0, 0},
      mControlPointID(0),
      mSuiteID(kSystemSuite),
      mSurfaceIdx(kSurfaceA),
      mHeaderSize(kHeaderSize),
      mpMessageData(nullptr),
      mDispatchInProgress(false),
      mLostCount(0) {}

// Default construction comes first because copy does not touch the lost count, which therefore
// starts at 0 in the new message.
CCpiMessage::CCpiMessage(const CCpiMessage& other) : CCpiMessage() {
    copy(other);
}

CCpiMessage& CCpiMessage::operator=(const CCpiMessage& other) {
    if (this != &other) {
        copy(other);
    }
    return *this;
}

CCpiMessage::~CCpiMessage() {}

void CCpiMessage::copy(const CCpiMessage& other) {
    mHeader = other.mHeader;
    mControlPointID = other.mControlPointID;
    mSuiteID = other.mSuiteID;
    mSurfaceIdx = other.mSurfaceIdx;
    mHeaderSize = other.mHeaderSize;
    mpMessageData = nullptr;  // the copy does not point into the receive block
    mDispatchInProgress = other.mDispatchInProgress;
    // the lost count stays the target's own
}

// Ending a dispatch also clears the lost count; starting one leaves it as it is.
void CCpiMessage::setDispatchInProgress(bool on) {
    mDispatchInProgress = on;
    if (!on) {
        mLostCount = 0;
    }
}

// Needs 12 readable bytes at p, which the callers must make sure of. It only decodes, and leaves
// the judging of version, checksum and length to them.
void CCpiMessage::readHeaderFields(const unsigned char* p) {
    mHeader.priority = p[0];
    mHeader.version = p[1];
    mHeader.token = static_cast<eCpl2TokenType>(rd16(p + 2));
    mHeader.returnID = rd16(p + 4);
    mHeader.dataLength = rd16(p + 6);
    mHeader.checksum = rd32(p + 8);
}

// Rewrites the header in the block, even when it is then refused. Call it once per block: on a
// little-endian host a second call would read the swapped fields wrongly. This overload does not
// check p or the space behind it; the one that takes avail does.
Cpl2Header* CCpiMessage::streamHdrIn(unsigned char* p) {
    readHeaderFields(p);
    // The block's first 12 bytes become the host-order record.
    Cpl2Header* rec = reinterpret_cast<Cpl2Header*>(p);
    uint16_t token = static_cast<uint16_t>(mHeader.token);
    memcpy(p + 2, &token, 2);
    memcpy(p + 4, &mHeader.returnID, 2);
    memcpy(p + 6, &mHeader.dataLength, 2);
    memcpy(p + 8, &mHeader.checksum, 4);
    if (mHeader.version != CPL2_VERSION || mHeader.checksum != mHeader.ComputedChecksum()) {
        mpMessageData = nullptr;
        return nullptr;
    }
    // This comes after the checksum test because the sum covers the priority as received; changing
    // it earlier would make an intact header fail.
    if (mHeader.priority >= N_CPL_PRIORITIES) {
        mHeader.priority = 1;
    }
    mpMessageData = p + kHeaderSize;
    return rec;
}

Cpl2Header* CCpiMessage::streamHdrIn(unsigned char* p, unsigned long avail) {
    if (p == nullptr || avail < kHeaderSize) {
        reportLine(kReportError,
                   "ERROR: CCpiMessage::streamHdrIn(): %lu bytes, short of a message header\n",
                   avail);
        mpMessageData = nullptr;
        return nullptr;
    }
    Cpl2Header* rec = streamHdrIn(p);
    // The length is known only once the header is decoded, so it is tested here. With 20 bytes
    // available, a data length of 9 is refused, since 12 + 9 = 21.
    if (rec != nullptr && kHeaderSize + mHeader.dataLength > avail) {
        reportLine(kReportError,
                   "ERROR: CCpiMessage::streamHdrIn(): data length %u exceeds the %lu bytes left\n",
                   static_cast<unsigned>(mHeader.dataLength), avail - kHeaderSize);
        mpMessageData = nullptr;
        return nullptr;
    }
    return rec;
}

unsigned long CCpiMessage::streamDataIn(unsigned char*, unsigned long) {
    return 0;
}

// The header bytes in the block stay big-endian here, unlike in streamHdrIn. On success the result
// counts header and body, and 0 means refused.
unsigned long CCpiMessage::streamMsgIn(unsigned char* p, unsigned long len) {
    if (p == nullptr || len < kHeaderSize) {
        reportLine(kReportError,
                   "ERROR: CCpiMessage::streamMsgIn(): %lu bytes, short of a message header\n",
                   len);
        return 0;
    }
    readHeaderFields(p);
    if (kHeaderSize + mHeader.dataLength > len) {
        reportLine(
            kReportError,
            "ERROR: CCpiMessage::streamMsgIn(): data length %u exceeds the %lu bytes received\n",
            static_cast<unsigned>(mHeader.dataLength), len - kHeaderSize);
        mpMessageData = nullptr;
        return 0;
    }
    mpMessageData = p + kHeaderSize;
    // A message class answers 0 for a body it refuses (and says why).
    if (streamDataIn(p + kHeaderSize, mHeader.dataLength) == 0 && mHeader.dataLength > 0) {
        return 0;
    }
    return getMessageSize();
}

unsigned long CCpiMessage::streamDataOut(unsigned char*, unsigned long) {
    return 0;
}

// An event with 4 bytes of extra data has a body of 12 and fills 24 bytes. The limit of 0xFFFF
// comes from the 16-bit length field, where a longer body would be cut to a wrong length.
unsigned long CCpiMessage::streamMsgOut(unsigned char* p, unsigned long size) {
    if (getDataSize() > 0xFFFF) {
        reportLine(kReportError,
                   "ERROR: CCpiMessage::streamMsgOut(): body of %lu bytes exceeds a message\n",
                   getDataSize());
        return 0;
    }
    // The length must be set before the checksum, which includes it. Both are updated even when
    // the buffer then proves null or too small and nothing is written.
    mHeader.dataLength = static_cast<uint16_t>(getDataSize());
    mHeader.checksum = mHeader.ComputedChecksum();
    if (p == nullptr || getMessageSize() > size) {
        return 0;
    }
    unsigned char* q = p;
    AppendByte(q, mHeader.priority);
    AppendByte(q, mHeader.version);
    AppendWord(q, static_cast<short>(mHeader.token));
    AppendWord(q, static_cast<short>(mHeader.returnID));
    AppendWord(q, static_cast<short>(mHeader.dataLength));
    AppendLong(q, static_cast<long>(mHeader.checksum));
    // The six fields above take 1 + 1 + 2 + 2 + 2 + 4 = 12 bytes, so the body starts right behind
    // them.
    streamDataOut(p + kHeaderSize, mHeader.dataLength);
    return getMessageSize();
}

unsigned long CCpiMessage::getHeaderSize() const {
    return kHeaderSize;
}

// The base knows only the length in its header; a class with a body of its own overrides this, and
// streamMsgOut depends on that answer.
unsigned long CCpiMessage::getDataSize() const {
    return mHeader.dataLength;
}

unsigned long CCpiMessage::getMessageSize() const {
    return getHeaderSize() + getDataSize();
}

// A message class that does not override this cannot be delivered, so dispatch gives -1 for it.
bool CCpiMessage::deliver(CSysCPLIF*) {
    return false;
}

void CCpiMessage::getIocContentStr(std::string& text) {
    char buf[32];
    snprintf(buf, sizeof buf, "%d", static_cast<int>(mControlPointID));
    text = " CPID:";
    text += buf;
    text += " SuiteID:";
    text += CDeviceID::longName(mSuiteID);
    text += " SurfaceIdx:";
    text += CDeviceID::longName(mSurfaceIdx);
}

unsigned long CCpiMessage::doChecksum() {
    mHeader.checksum = mHeader.ComputedChecksum();
    return mHeader.checksum;
}

int CCpiMessage::dispatch(CSysCPLIF* link) {
    return deliver(link) ? 0 : -1;
}

// The new bytes are copied before the old buffer is freed, so data may point into it, and a failed
// allocation leaves the old contents in place. The pad bytes are zeroed but not counted: n = 5
// with pad = 1 allocates 6 and sets size to 5. Null data or n = 0 gives a null buffer, whatever
// pad is.
void CCpiMessage::replaceBytes(unsigned char*& buffer, unsigned long& size,
                               const unsigned char* data, unsigned long n, unsigned long pad) {
    unsigned char* copy = nullptr;
    if (data && n > 0) {
        copy = new unsigned char[n + pad];
        memcpy(copy, data, n);
        memset(copy + n, 0, pad);
    } else {
        n = 0;
    }
    delete[] buffer;
    buffer = copy;
    size = n;
}

// A negative n must stop here, since the cast to size_t would turn it into a huge length.
int CCpiMessage::AppendZero(unsigned char*& p, int n) {
    if (n <= 0) {
        return 0;
    }
    memset(p, 0, static_cast<size_t>(n));
    p += n;
    return n;
}

int CCpiMessage::AppendByte(unsigned char*& p, unsigned char v) {
    *p++ = v;
    return 1;
}

int CCpiMessage::AppendWord(unsigned char*& p, short v) {
    return put(p, static_cast<uint16_t>(v));
}

// Four bytes go out even where long has 64 bits; only the low 32 bits are kept.
int CCpiMessage::AppendLong(unsigned char*& p, long v) {
    return put(p, static_cast<uint32_t>(v));
}

int CCpiMessage::Append64(unsigned char*& p, long long v) {
    return put(p, static_cast<uint64_t>(v));
}

// Sends the bit pattern, not a converted number: 1.0 goes out as 3F 80 00 00.
int CCpiMessage::AppendFloat(unsigned char*& p, float v) {
    uint32_t bits;
    memcpy(&bits, &v, 4);
    return put(p, bits);
}

int CCpiMessage::AppendFixed(unsigned char*& p, float v) {
    // 16.16 fixed point, truncated toward zero; out-of-range values saturate.
    double scaled = static_cast<double>(v) * 65536.0;
    int32_t fixed;
    // Only NaN differs from itself, and it is sent as 0. The range tests must come before the
    // cast, which is undefined for a value that does not fit. In range, 1.5 becomes 98304, or 00
    // 01 80 00.
    if (!(scaled == scaled)) {
        fixed = 0;
    } else if (scaled >= 2147483647.0) {
        fixed = INT32_MAX;
    } else if (scaled <= -2147483648.0) {
        fixed = INT32_MIN;
    } else {
        fixed = static_cast<int32_t>(scaled);
    }
    return put(p, static_cast<uint32_t>(fixed));
}

int CCpiMessage::AppendDouble(unsigned char*& p, double v) {
    uint64_t bits;
    memcpy(&bits, &v, 8);
    return put(p, bits);
}

// Defines each reader twice, because a plain unsigned char* cannot bind to a reference to a const
// pointer; the first form runs the second on a copy and stores the moved pointer back. The body is
// a variadic argument since its commas, as in take<short, int16_t>, would otherwise split it.
#define VFRAME_EXTRACT_BOTH(Ret, Name, ...)    \
    Ret CCpiMessage::Name(unsigned char*& p) { \
        const unsigned char* q = p;            \
        Ret v = Name(q);                       \
        p = const_cast<unsigned char*>(q);     \
        return v;                              \
    }                                          \
    Ret CCpiMessage::Name(const unsigned char*& p) __VA_ARGS__

// None of these readers knows where the buffer ends, so the caller must check the length
// beforehand. ExtractFixed undoes AppendFixed: 00 01 80 00 is 98304, and 98304 / 65536 = 1.5.
VFRAME_EXTRACT_BOTH(unsigned char, ExtractUByte, { return *p++; })
VFRAME_EXTRACT_BOTH(signed char, ExtractByte, { return static_cast<signed char>(*p++); })
VFRAME_EXTRACT_BOTH(unsigned short, ExtractUInt16, { return take<unsigned short, uint16_t>(p); })
VFRAME_EXTRACT_BOTH(short, ExtractInt16, { return take<short, int16_t>(p); })
VFRAME_EXTRACT_BOTH(short, ExtractWord, { return take<short, int16_t>(p); })
VFRAME_EXTRACT_BOTH(unsigned long, ExtractUInt32, { return take<unsigned long, uint32_t>(p); })
VFRAME_EXTRACT_BOTH(long, ExtractInt32, { return take<long, int32_t>(p); })
VFRAME_EXTRACT_BOTH(long, ExtractLong, { return take<long, int32_t>(p); })
VFRAME_EXTRACT_BOTH(long long, Extract64, { return take<long long, int64_t>(p); })
VFRAME_EXTRACT_BOTH(float, ExtractFloat, {
    uint32_t bits = take<uint32_t>(p);
    float v;
    memcpy(&v, &bits, 4);
    return v;
})
VFRAME_EXTRACT_BOTH(float, ExtractFixed, {
    int32_t fixed = take<int32_t>(p);
    return static_cast<float>(fixed / 65536.0);
})
VFRAME_EXTRACT_BOTH(double, ExtractDouble, {
    uint64_t bits = take<uint64_t>(p);
    double v;
    memcpy(&v, &bits, 8);
    return v;
})
#undef VFRAME_EXTRACT_BOTH
