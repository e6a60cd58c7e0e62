// CCpiMessage: the 12-byte header shared by every panel message, the routing
// context the frame adds to a received one, and the big-endian append/extract
// helpers every body, list record and issue article is built with.
// Also: eCpl2TokenType, Cpl2Header (host-order header record).
#pragma once

#include "ids/IdTypes.h"

#include <cstdint>
#include <string>

class CSysCPLIF;

#define CPL2_VERSION 2
#define N_CPL_PRIORITIES 2

enum eCpl2TokenType : short {
    kCpl2Load = 2,
    kCpl2Event = 5,
    kCpl2Set = 6,
    kCpl2Save = 7,
    kCpl2Subscribe = 8,
    kCpl2Unsubscribe = 10,
    kCpl2Issue = 16,
    kCpl2ReturnIDAck = 17,
    kCpl2Connect = 31,
    kCpl2SetList = 32,
};

// The header in host byte order, fields in wire order. streamHdrIn rewrites a
// received header into this shape in place, so the layout is fixed.
struct Cpl2Header {
    uint8_t priority;
    uint8_t version;
    eCpl2TokenType token;
    uint16_t returnID;
    uint16_t dataLength;
    uint32_t checksum;

    uint32_t ComputedChecksum() const;
};
static_assert(sizeof(Cpl2Header) == 12, "Cpl2Header must match the 12-byte wire header");

class CCpiMessage {
public:
    static constexpr unsigned long kHeaderSize = 12;

    CCpiMessage();
    CCpiMessage(const CCpiMessage& other);
    CCpiMessage& operator=(const CCpiMessage& other);
    virtual ~CCpiMessage();

    void copy(const CCpiMessage& other);

    // Validates the header at p and rewrites its bytes 2-11 in host order.
    // Null for a wrong version or checksum.
    virtual Cpl2Header* streamHdrIn(unsigned char* p);
    // The same, bounded by the avail bytes at p: refuses (null, error line) a
    // header that is cut short or whose data length runs past avail.
    Cpl2Header* streamHdrIn(unsigned char* p, unsigned long avail);
    virtual unsigned long streamDataIn(unsigned char* p, unsigned long len);
    // Header and body from p; len is the number of bytes really at p. A body
    // the header claims beyond len is refused (0, with an error line).
    virtual unsigned long streamMsgIn(unsigned char* p, unsigned long len);
    virtual unsigned long streamDataOut(unsigned char* p, unsigned long size);
    // 0 (nothing written) when the message does not fit size.
    virtual unsigned long streamMsgOut(unsigned char* p, unsigned long size);
    virtual unsigned long getHeaderSize() const;
    virtual unsigned long getDataSize() const;
    virtual unsigned long getMessageSize() const;
    virtual bool deliver(CSysCPLIF* link);
    virtual void getIocContentStr(std::string& text);

    eCpl2TokenType getMsgToken() const { return mHeader.token; }
    unsigned char getMsgPriority() const { return mHeader.priority; }
    unsigned short getReturnID() const { return mHeader.returnID; }
    void setReturnID(unsigned short id) { mHeader.returnID = id; }
    short getControlPointID() const { return mControlPointID; }
    void setControlPointID(short cpid) { mControlPointID = cpid; }
    SuiteIDType getSuiteID() const { return mSuiteID; }
    void setSuiteID(SuiteIDType suite) { mSuiteID = suite; }
    CtrlSurfaceIndex getSurfaceIdx() const { return mSurfaceIdx; }
    void setSurfaceIdx(CtrlSurfaceIndex idx) { mSurfaceIdx = idx; }
    unsigned char* getMessageData() const { return mpMessageData; }
    bool isDispatchInProgress() const { return mDispatchInProgress; }
    void setDispatchInProgress(bool on);
    long getLostCount() const { return mLostCount; }
    void incLostCount() { ++mLostCount; }
    const Cpl2Header& getHeader() const { return mHeader; }
    unsigned long doChecksum();
    int dispatch(CSysCPLIF* link);
    static bool PtrIsNotProperlyAligned(unsigned char*) { return false; }

    // Big-endian builders; each advances p past what it wrote. No bounds
    // checks: callers size their buffers.
    static int AppendZero(unsigned char*& p, int n);
    static int AppendByte(unsigned char*& p, unsigned char v);
    static int AppendWord(unsigned char*& p, short v);
    static int AppendLong(unsigned char*& p, long v);
    static int Append64(unsigned char*& p, long long v);
    static int AppendFloat(unsigned char*& p, float v);
    static int AppendFixed(unsigned char*& p, float v);
    static int AppendDouble(unsigned char*& p, double v);

    static unsigned char ExtractUByte(unsigned char*& p);
    static unsigned char ExtractUByte(const unsigned char*& p);
    static signed char ExtractByte(unsigned char*& p);
    static signed char ExtractByte(const unsigned char*& p);
    static unsigned short ExtractUInt16(unsigned char*& p);
    static unsigned short ExtractUInt16(const unsigned char*& p);
    static short ExtractInt16(unsigned char*& p);
    static short ExtractInt16(const unsigned char*& p);
    static short ExtractWord(unsigned char*& p);
    static short ExtractWord(const unsigned char*& p);
    static unsigned long ExtractUInt32(unsigned char*& p);
    static unsigned long ExtractUInt32(const unsigned char*& p);
    static long ExtractInt32(unsigned char*& p);
    static long ExtractInt32(const unsigned char*& p);
    static long ExtractLong(unsigned char*& p);
    static long ExtractLong(const unsigned char*& p);
    static long long Extract64(unsigned char*& p);
    static long long Extract64(const unsigned char*& p);
    static float ExtractFloat(unsigned char*& p);
    static float ExtractFloat(const unsigned char*& p);
    static float ExtractFixed(unsigned char*& p);
    static float ExtractFixed(const unsigned char*& p);
    static double ExtractDouble(unsigned char*& p);
    static double ExtractDouble(const unsigned char*& p);

protected:
    // Only message classes set the token.
    void setMsgToken(eCpl2TokenType token) { mHeader.token = token; }
    // Reads the six header fields from p without validation or rewriting.
    void readHeaderFields(const unsigned char* p);
    // Replaces buffer, of size bytes, by a copy of n bytes of data and pad
    // zero bytes past them; none (null, 0) for no data. data may lie in buffer.
    static void replaceBytes(unsigned char*& buffer, unsigned long& size, const unsigned char* data,
                             unsigned long n, unsigned long pad);

    Cpl2Header mHeader;
    short mControlPointID;
    SuiteIDType mSuiteID;
    CtrlSurfaceIndex mSurfaceIdx;
    unsigned long mHeaderSize;
    unsigned char* mpMessageData;
    bool mDispatchInProgress;
    long mLostCount;
};
