#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RCLCommands.h"

#include <cstring>

#include "frame/mainframe/api/SysManage/DebugEventOut.h"

namespace {

// Appends fields to a scratch text, each after a TAB.
class Fields {
public:
    Fields(char* buffer, int size) : mBuf(buffer), mSize(size), mLen(0), mOk(true) {}
    Fields& tab() {
        put(rcl::kTAB);
        return *this;
    }
    Fields& put(char c) {
        if (mLen + 1 >= mSize)
            mOk = false;
        else
            mBuf[mLen++] = c;
        return *this;
    }
    Fields& text(const char* t, size_t most) {
        for (size_t i = 0; t && t[i] && i < most; ++i)
            put(t[i]);
        return *this;
    }
    Fields& hex2(unsigned char v) { return text(CRCLMessage::byte2hex(v), 2); }
    Fields& hex4(unsigned short v) {
        char b[4];
        CRCLMessage::short2hex(b, v);
        return raw(b, 4);
    }
    Fields& hex8(uint32_t v) {
        char b[8];
        CRCLMessage::long2hex(b, v);
        return raw(b, 8);
    }
    Fields& raw(const char* b, int n) {
        for (int i = 0; i < n; ++i)
            put(b[i]);
        return *this;
    }
    int length() const { return mOk ? mLen : -1; }
    const char* data() const { return mBuf; }

private:
    char* mBuf;
    int mSize;
    int mLen;
    bool mOk;
};

void copyName(char* to, const char* from) {
    std::memset(to, 0, rcl::kNameBytes);
    if (from)
        std::strncpy(to, from, rcl::kNameBytes - 1);
}

// The owner field of a status group.
void ownerField(Fields& f, const SDstStatusEntry& e) {
    f.tab();
    if (e.protect == 'P' && e.owner != 0 && e.owner != 0xFFFFFFFFu) {
        char ip[9];
        CRCLMessage::convertIPIntoHex(e.owner, ip);
        f.raw(ip, 8);
    }
}

void extraField(Fields& f, const SDstStatusEntry& e) {
    f.tab();
    if (e.second == 'C')
        f.hex4(e.extra);
}

// The common part of every multi-part build: the start (position 0: header
// and leading fields written by the caller) or the reopening of the message,
// the entry, and the closing.
int appendEntry(char* buffer, int size, int position, const char* entry, int n, int countPos,
                char sequence) {
    int p = position - 4;
    if (entry) {
        if (n < 0 || p + n + 4 > size)
            return 0;
        CRCLMessage::incParameterCount(buffer, countPos);
        std::memcpy(buffer + p, entry, static_cast<size_t>(n));
        p += n;
    } else {
        CRCLMessage::setSequenceNumber(buffer, sequence);
    }
    if (p + 4 > size)
        return 0;
    buffer[p++] = rcl::kTAB;
    return CRCLMessage::streamResponseTrailer(buffer, size, p);
}

// Writes header and leading fields and closes the empty message; the count's
// position comes back.
int startMessage(const CRCLMessage& msg, bool notification, char* buffer, int size, char sequence,
                 const Fields& leading, int& countPos) {
    int p = notification ? msg.streamResponseNyHeader(buffer, size, sequence)
                         : msg.streamResponseHeader(buffer, size, sequence);
    const int n = leading.length();
    if (p == 0 || n < 0 || p + n + 3 + 4 > size)
        return -1;
    std::memcpy(buffer + p, leading.data(), static_cast<size_t>(n));
    p += n;
    buffer[p++] = rcl::kTAB;
    countPos = p;
    buffer[p++] = '0';
    buffer[p++] = '0';
    buffer[p++] = rcl::kTAB;
    return CRCLMessage::streamResponseTrailer(buffer, size, p);
}

}  // namespace

int CRCLBKCmd::streamResponse(char* buffer, int size, const char* text, char sequence) {
    if (!text)
        return 0;
    const int p = streamResponseHeader(buffer, size, sequence);
    if (p == 0)
        return 0;
    Fields f(buffer + p, size - p);
    f.tab().put(mOption).tab().text(text, 64).tab();
    if (f.length() < 0 || p + f.length() + 3 > size)
        return 0;
    return streamResponseTrailer(buffer, size, p + f.length());
}

int CRCLQStatusCmd::streamData(char* buffer, int size, int, const void* entry, char sequence) {
    if (!entry)
        return 0;
    const SDstStatusEntry& e = *static_cast<const SDstStatusEntry*>(entry);
    const int p = streamResponseHeader(buffer, size, sequence);
    if (p == 0)
        return 0;
    Fields f(buffer + p, size - p);
    f.tab().hex4(mDestination).tab().hex2(static_cast<unsigned char>(mLevel));
    f.tab().put(e.protect).tab().put(e.second).tab().hex4(static_cast<unsigned short>(e.source));
    extraField(f, e);
    f.tab();
    if (f.length() < 0 || p + f.length() + 3 > size)
        return 0;
    return streamResponseTrailer(buffer, size, p + f.length());
}

int CRCLQJStatusCmd::streamIndexData(char* buffer, int size, const SDstStatusEntry& e) {
    Fields f(buffer, size);
    f.tab().put(e.protect).tab().put(e.second).tab().hex4(static_cast<unsigned short>(e.source));
    f.tab().hex8(e.levelMap);
    ownerField(f, e);
    extraField(f, e);
    return f.length();
}

int CRCLQJStatusCmd::streamData(char* buffer, int size, int position, const void* entry,
                                char sequence) {
    return CRCLDestStatusStream::streamByIndex(*this, false, mReplyDest, buffer, size, position,
                                               static_cast<const SDstStatusEntry*>(entry),
                                               sequence);
}

int CRCLDestStatusStream::streamByIndex(const CRCLMessage& msg, bool notification,
                                        unsigned short dest, char* buffer, int size, int position,
                                        const SDstStatusEntry* entry, char sequence) {
    int countPos = notification ? 14 : 11;
    if (position == 0) {
        char lead[8];
        Fields l(lead, sizeof lead);
        l.tab().hex4(dest);
        position = startMessage(msg, notification, buffer, size, sequence, l, countPos);
        if (position < 0)
            return -1;
    }
    // A group without a source is not listed.
    if (entry && entry->source == -1)
        return position;
    if (!entry)
        return appendEntry(buffer, size, position, nullptr, 0, countPos, sequence);
    char scratch[72];
    const int n = CRCLQJStatusCmd::streamIndexData(scratch, sizeof scratch, *entry);
    if (n < 0)
        return -1;
    return appendEntry(buffer, size, position, scratch, n, countPos, sequence);
}

int CRCLDestStatusStream::streamByName(const CRCLMessage& msg, bool notification, bool withExtra,
                                       char* buffer, int size, int position,
                                       const SDstStatusEntry* entry, char sequence,
                                       const char* destName, const char* srcName, int& countPos) {
    if (position == 0) {
        char lead[40];
        Fields l(lead, sizeof lead);
        l.tab().text(destName, 32);
        position = startMessage(msg, notification, buffer, size, sequence, l, countPos);
        if (position < 0)
            return -1;
    }
    if (!entry)
        return appendEntry(buffer, size, position, nullptr, 0, countPos, sequence);
    char scratch[100];
    Fields f(scratch, sizeof scratch);
    f.tab().put(entry->protect).tab().put(entry->second).tab().text(srcName, 32);
    f.tab().hex8(entry->levelMap);
    ownerField(f, *entry);
    if (withExtra)
        extraField(f, *entry);
    else
        f.tab();
    if (f.length() < 0)
        return -1;
    return appendEntry(buffer, size, position, scratch, f.length(), countPos, sequence);
}

int CRCLQNCmd::streamData(char* buffer, int size, int position, const void* entry, char sequence) {
    int countPos = 8;
    if (position == 0) {
        char lead[4];
        Fields l(lead, sizeof lead);
        l.tab().put(mOption == 's' ? 'S' : mOption == 'd' ? 'D' : mOption);
        position = startMessage(*this, false, buffer, size, sequence, l, countPos);
        if (position < 0)
            return -1;
    }
    if (!entry)
        return appendEntry(buffer, size, position, nullptr, 0, countPos, sequence);
    const SQNEntry& e = *static_cast<const SQNEntry*>(entry);
    char scratch[72];
    Fields f(scratch, sizeof scratch);
    f.tab().text(e.name, 32);
    switch (mOption) {
        case 'L':
            f.tab().hex2(static_cast<unsigned char>(e.index)).tab().put(e.type);
            break;
        case 's':
        case 'd':
            f.tab().hex4(e.index).tab().put(e.type).tab().hex8(e.levelMap);
            break;
        default:
            f.tab().put(e.type).tab().hex8(e.levelMap);
            break;
    }
    if (f.length() < 0)
        return -1;
    return appendEntry(buffer, size, position, scratch, f.length(), countPos, sequence);
}

void CRCLTakeCmd::addSourceIndexEntry(unsigned i, unsigned short source, uint32_t levelMap) {
    if (i >= rcl::kMaxEntries)
        return;
    mEntries[i].source = source;
    mEntries[i].levelMap = levelMap;
    if (mCount < i + 1)
        mCount = static_cast<unsigned short>(i + 1);
}

CRCLProtectCmd::CRCLProtectCmd(char protocol, eRCLCommandToken token, short sequence,
                               const char* name, uint32_t bitmap)
    : CRCLMessage(protocol, token, sequence), mName{}, mBitmap(bitmap) {
    copyName(mName, name);
}

CRCLTakeByNameCmd::CRCLTakeByNameCmd(char protocol, eRCLCommandToken token, short sequence,
                                     const char* dest)
    : CRCLMessage(protocol, token, sequence), mCount(0), mEntries{}, mDest{} {
    copyName(mDest, dest);
}

void CRCLTakeByNameCmd::addEntry(const char* source, uint32_t levelMap) {
    if (mCount >= rcl::kMaxEntries)
        return;
    copyName(mEntries[mCount].name, source);
    mEntries[mCount].levelMap = levelMap;
    ++mCount;
}

CRCLQueryStatusCmd::CRCLQueryStatusCmd(char protocol, short sequence, const char* name)
    : CRCLMessage(protocol, kRclQD, sequence), mName{} {
    copyName(mName, name);
}

CRCLSubscription::CRCLSubscription(char protocol, eRCLCommandToken token, short sequence,
                                   TESubTypes type, int args, const char* name, int32_t start,
                                   int32_t end)
    : CRCLMessage(protocol, token, sequence),
      mType(type),
      mArgs(args),
      mName{},
      mStart(start),
      mEnd(end) {
    copyName(mName, name);
}

namespace {

constexpr size_t kMaxAlarmText = 64;

// A one-part message: header, the fields, closing TAB and trailer; 0 when
// it does not fit.
int singleMessage(const CRCLMessage& msg, bool notification, char* buffer, int size, char sequence,
                  const Fields& fields) {
    const int p = notification ? msg.streamResponseNyHeader(buffer, size, sequence)
                               : msg.streamResponseHeader(buffer, size, sequence);
    const int n = fields.length();
    if (p == 0 || n < 0 || p + n + 1 + 3 > size)
        return 0;
    std::memcpy(buffer + p, fields.data(), static_cast<size_t>(n));
    buffer[p + n] = rcl::kTAB;
    return CRCLMessage::streamResponseTrailer(buffer, size, p + n + 1);
}

// HQ: the subtype, the count, then one entry a call.
int alarmStatusPart(const CRCLMessage& msg, const char* subtype, char* buffer, int size,
                    int position, const Fields* entry, char sequence) {
    // SOH, protocol, sequence, "HQ", TAB and the two-letter subtype, TAB.
    int countPos = 9;
    if (position == 0) {
        char lead[4];
        Fields l(lead, sizeof lead);
        l.tab().text(subtype, 2);
        position = startMessage(msg, false, buffer, size, sequence, l, countPos);
        if (position < 0)
            return -1;
    }
    if (!entry)
        return appendEntry(buffer, size, position, nullptr, 0, countPos, sequence);
    if (entry->length() < 0)
        return -1;
    return appendEntry(buffer, size, position, entry->data(), entry->length(), countPos, sequence);
}

}  // namespace

int CRCLQueryAlarm::streamData(char* buffer, int size, int, const void* entry, char sequence) {
    if (!entry)
        return 0;
    const SAlarmReply& a = *static_cast<const SAlarmReply*>(entry);
    char scratch[96];
    Fields f(scratch, sizeof scratch);
    f.tab().hex4(a.id).tab().hex2(a.status).tab().text(a.text, kMaxAlarmText);
    return singleMessage(*this, false, buffer, size, sequence, f);
}

char CRCLQueryAlarmStatusCmd::alarmState(int deviceStatus) {
    switch (deviceStatus) {
        case 2:
        case 3:
            return '1';
        case 1:
        case 4:
            return '0';
        default:
            break;
    }
    CDebugEventOut* out = CDebugEventOut::create();
    if (out->isEnabled(kDbgRclTx, kSeverityDebug))
        out->report(kDbgRclTx, kSeverityDebug, "RemoteAuxControl/RouterRCLServer/RCLCommands",
                    __LINE__,
                    "The Device status received is unknown as part of alarm query for non "
                    "signals\n");
    return '0';
}

int CRCLQueryAlarmStatusCmd::streamData(char* buffer, int size, int position, const void* entry,
                                        char sequence) {
    if (!entry)
        return alarmStatusPart(*this, "AC", buffer, size, position, nullptr, sequence);
    const SAlarmStatusEntry& e = *static_cast<const SAlarmStatusEntry*>(entry);
    char scratch[24];
    Fields f(scratch, sizeof scratch);
    f.tab().hex4(e.id).tab().put(alarmState(e.deviceStatus)).tab().hex2(e.value);
    return alarmStatusPart(*this, "AC", buffer, size, position, &f, sequence);
}

int CRCLQueryAlarmStatusCmd::streamDataForSignals(char* buffer, int size, int position,
                                                  const SAlarmStatusEntry* entry, char sequence) {
    if (!entry)
        return alarmStatusPart(*this, "AB", buffer, size, position, nullptr, sequence);
    char scratch[32];
    Fields f(scratch, sizeof scratch);
    f.tab().hex4(entry->id).tab().put(alarmState(entry->deviceStatus)).tab();
    f.hex8(entry->signalValue).put(':').hex4(static_cast<unsigned short>(entry->signalCount - 1));
    return alarmStatusPart(*this, "AB", buffer, size, position, &f, sequence);
}

int CRCLNYResponse::streamAlarmStatus(char* buffer, int size, int, unsigned short value,
                                      const char* text, char sequence) {
    char scratch[80];
    Fields f(scratch, sizeof scratch);
    f.tab().hex4(value).tab().text(text, kMaxAlarmText);
    return singleMessage(*this, true, buffer, size, sequence, f);
}

int CRCLNYResponse::streamEventStatus(char* buffer, int size, int, const char* text,
                                      char sequence) {
    char scratch[72];
    Fields f(scratch, sizeof scratch);
    f.tab().text(text, kMaxAlarmText);
    return singleMessage(*this, true, buffer, size, sequence, f);
}

int CRCLNYResponse::streamDestStatus(char* buffer, int size, int position,
                                     const SDstStatusEntry* entry, char sequence,
                                     unsigned short dest, const char* destName,
                                     const char* srcName) {
    if (getNYToken() == kRclNYDS)
        return CRCLDestStatusStream::streamByName(*this, true, true, buffer, size, position, entry,
                                                  sequence, destName, srcName, mCountPos);
    return CRCLDestStatusStream::streamByIndex(*this, true, dest, buffer, size, position, entry,
                                               sequence);
}
