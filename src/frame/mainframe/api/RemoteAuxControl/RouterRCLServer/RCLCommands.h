// The router control commands as message objects, the records the replies
// are built from, and the reply and notification builders. Multi-part
// replies are built in place: each entry overwrites the closing TAB,
// checksum and EOT of the message so far and closes it again, so the buffer
// always holds a complete message.
#pragma once

#include <cstdint>

#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RCLMessage.h"

namespace rcl {
constexpr int kNameBytes = 8;  // up to 7 characters and a zero
constexpr int kMaxEntries = 32;
}  // namespace rcl

// One name of a QN reply.
struct SQNEntry {
    char name[33];
    unsigned short index;
    char type;
    uint32_t levelMap;
};

// One group of levels of a destination with the same status.
struct SDstStatusEntry {
    short destination;  // -1: no more groups
    short source;       // -1 no source, -2 no crosspoint
    unsigned short extra;
    uint32_t levelMap;
    uint32_t owner;  // network order, 0 when none
    char protect;
    char second;
};

class CRCLBKCmd : public CRCLMessage {
public:
    CRCLBKCmd(char protocol, short sequence, char option, const CRCLStatusFlags& flags)
        : CRCLMessage(protocol, kRclBK, sequence), mOption(option), mFlags(flags) {}
    char getOption() const { return mOption; }
    const CRCLStatusFlags& getStatusFlags() const { return mFlags; }
    // KB: option and text.
    int streamResponse(char* buffer, int size, const char* text, char sequence) override;

private:
    char mOption;
    CRCLStatusFlags mFlags;
};

// QI and Qi.
class CRCLQStatusCmd : public CRCLMessage {
public:
    CRCLQStatusCmd(char protocol, eRCLCommandToken token, short sequence, unsigned short dest,
                   unsigned short level)
        : CRCLMessage(protocol, token, sequence), mDestination(dest), mLevel(level) {}
    unsigned short getDestination() const { return mDestination; }
    unsigned short getLevel() const { return mLevel; }
    // IQ/iQ of one SDstStatusEntry (its source, protect and second characters).
    int streamData(char* buffer, int size, int position, const void* entry, char sequence) override;

private:
    unsigned short mDestination;
    unsigned short mLevel;
};

// QJ and Qj.
class CRCLQJStatusCmd : public CRCLMessage {
public:
    CRCLQJStatusCmd(char protocol, eRCLCommandToken token, short sequence, unsigned short dest)
        : CRCLMessage(protocol, token, sequence), mDestination(dest), mReplyDest(dest) {}
    unsigned short getDestination() const { return mDestination; }
    // The destination the next reply is for (all mode walks them).
    void setReplyDestination(unsigned short d) { mReplyDest = d; }
    int streamData(char* buffer, int size, int position, const void* entry, char sequence) override;
    static int streamIndexData(char* buffer, int size, const SDstStatusEntry& entry);

private:
    unsigned short mDestination;
    unsigned short mReplyDest;
};

class CRCLQNCmd : public CRCLMessage {
public:
    CRCLQNCmd(char protocol, short sequence, char option)
        : CRCLMessage(protocol, kRclQN, sequence), mOption(option) {}
    char getOption() const { return mOption; }
    int streamData(char* buffer, int size, int position, const void* entry, char sequence) override;

private:
    char mOption;
};

struct SSourceIndexEntry {
    unsigned short source;
    uint32_t levelMap;
};

// TJ, and TI through CRCLTICmd.
class CRCLTakeCmd : public CRCLMessage {
public:
    CRCLTakeCmd(char protocol, eRCLCommandToken token, short sequence, unsigned short dest)
        : CRCLMessage(protocol, token, sequence), mCount(0), mEntries{}, mDestination(dest) {}
    void addSourceIndexEntry(unsigned i, unsigned short source, uint32_t levelMap);
    unsigned short getDestination() const { return mDestination; }
    unsigned short getNumberOfSourceIndexEntries() const { return mCount; }
    unsigned short getSource(unsigned i) const { return i < 32 ? mEntries[i].source : 0; }
    uint32_t getLevelMap(unsigned i) const { return i < 32 ? mEntries[i].levelMap : 0; }

private:
    unsigned short mCount;
    SSourceIndexEntry mEntries[rcl::kMaxEntries];
    unsigned short mDestination;
};

class CRCLTICmd : public CRCLTakeCmd {
public:
    CRCLTICmd(char protocol, short sequence, unsigned short dest, unsigned short source,
              unsigned short level)
        : CRCLTakeCmd(protocol, kRclTI, sequence, dest) {
        addSourceIndexEntry(0, source, setLevelMap(level));
    }
    static uint32_t setLevelMap(unsigned short level) {
        return level == 0xFFFF ? 0xFFFFFFFFu : 1u << (level % 32);
    }
};

// PR and UP.
class CRCLProtectCmd : public CRCLMessage {
public:
    CRCLProtectCmd(char protocol, eRCLCommandToken token, short sequence, const char* name,
                   uint32_t bitmap);
    const char* getDestinationName() const { return mName; }
    uint32_t getLevelBitmap() const { return mBitmap; }

private:
    char mName[rcl::kNameBytes];
    uint32_t mBitmap;
};

struct SSourceNameEntry {
    char name[rcl::kNameBytes];
    uint32_t levelMap;
};

// TD and TA.
class CRCLTakeByNameCmd : public CRCLMessage {
public:
    CRCLTakeByNameCmd(char protocol, eRCLCommandToken token, short sequence, const char* dest);
    void addEntry(const char* source, uint32_t levelMap);
    const char* getDestinationName() const { return mDest; }
    unsigned short getNumberOfEntries() const { return mCount; }
    const char* getSourceName(unsigned i) const { return i < mCount ? mEntries[i].name : ""; }
    uint32_t getLevelMap(unsigned i) const { return i < mCount ? mEntries[i].levelMap : 0; }

private:
    unsigned short mCount;
    SSourceNameEntry mEntries[rcl::kMaxEntries];
    char mDest[rcl::kNameBytes];
};

// Builds the name-carrying status replies (DQ and NY DS) and NY DJ.
class CRCLDestStatusStream {
public:
    // DQ / NY DS: one group with its names; entry null closes the message.
    static int streamByName(const CRCLMessage& msg, bool notification, bool withExtra, char* buffer,
                            int size, int position, const SDstStatusEntry* entry, char sequence,
                            const char* destName, const char* srcName, int& countPos);
    // JQ / NY DJ.
    static int streamByIndex(const CRCLMessage& msg, bool notification, unsigned short dest,
                             char* buffer, int size, int position, const SDstStatusEntry* entry,
                             char sequence);
};

// QD.
class CRCLQueryStatusCmd : public CRCLMessage {
public:
    CRCLQueryStatusCmd(char protocol, short sequence, const char* name);
    const char* getDestinationName() const { return mName; }
    int streamDestStatus(char* buffer, int size, int position, const SDstStatusEntry* entry,
                         char sequence, const char* destName, const char* srcName) {
        return CRCLDestStatusStream::streamByName(*this, false, false, buffer, size, position,
                                                  entry, sequence, destName, srcName, mCountPos);
    }

private:
    char mName[rcl::kNameBytes];
    int mCountPos = 0;
};

// One alarm as BQ answers it.
struct SAlarmReply {
    unsigned short id = 0;
    unsigned char status = 0;
    const char* text = "";
};

// One entry of an HQ reply: an alarm ("AC", with its byte) or a signal
// ("AB", with its value and count).
struct SAlarmStatusEntry {
    unsigned short id = 0;
    int deviceStatus = 0;
    unsigned char value = 0;
    uint32_t signalValue = 0;
    unsigned short signalCount = 0;
};

class CRCLQueryAlarm : public CRCLMessage {
public:
    CRCLQueryAlarm(char protocol, short sequence, short id)
        : CRCLMessage(protocol, kRclQB, sequence), mId(id) {}
    short getAlarmId() const { return mId; }
    // BQ: entry is an SAlarmReply.
    int streamData(char* buffer, int size, int position, const void* entry, char sequence) override;

private:
    short mId;
};

class CRCLQueryAlarmStatusCmd : public CRCLMessage {
public:
    CRCLQueryAlarmStatusCmd(char protocol, short sequence, int subType)
        : CRCLMessage(protocol, kRclQH, sequence), mSubType(subType) {}
    int getQHSubToken() const { return mSubType; }
    // HQ "AC", one SAlarmStatusEntry a call (null closes the message).
    int streamData(char* buffer, int size, int position, const void* entry, char sequence) override;
    // HQ "AB", the same for signals.
    int streamDataForSignals(char* buffer, int size, int position, const SAlarmStatusEntry* entry,
                             char sequence);
    // The state character of a device status: '1' for 2 and 3, else '0'.
    static char alarmState(int deviceStatus);

private:
    int mSubType;
};

enum TESubTypes : int {
    kSubNone = 0,
    kSubDest = 1,
    kSubDestIndex = 2,
    kSubAlarm = 3,
    kSubEvent = 4,
};

// SB and UB.
class CRCLSubscription : public CRCLMessage {
public:
    CRCLSubscription(char protocol, eRCLCommandToken token, short sequence, TESubTypes type,
                     int args, const char* name, int32_t start, int32_t end);
    TESubTypes getSubType() const { return mType; }
    int getNumberOfArgs() const { return mArgs; }
    const char* getDestinationName() const { return mName; }
    int32_t getStartIndex() const { return mStart; }
    int32_t getEndIndex() const { return mEnd; }

private:
    TESubTypes mType;
    int mArgs;
    char mName[rcl::kNameBytes];
    int32_t mStart;
    int32_t mEnd;
};

// One notification the server sends.
class CRCLNYResponse : public CRCLMessage {
public:
    CRCLNYResponse(eRCLNYToken token, short sequence) : CRCLMessage('N', token, sequence) {}
    int streamDestStatus(char* buffer, int size, int position, const SDstStatusEntry* entry,
                         char sequence, unsigned short dest, const char* destName,
                         const char* srcName);
    // NY AL and NY AR: the value and a text; NY EV: a text.
    int streamAlarmStatus(char* buffer, int size, int position, unsigned short value,
                          const char* text, char sequence);
    int streamEventStatus(char* buffer, int size, int position, const char* text, char sequence);

private:
    int mCountPos = 0;
};
