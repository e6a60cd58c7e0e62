// The frame's side of the image store engine protocol: command queues and
// configuration items written into the host-out work buffer once per field
// as the hold-offs allow, the engine's heartbeat and readiness, and the
// engine's status turned into status messages for the manager.
#pragma once

#include <cstdint>
#include <ctime>
#include <deque>
#include <string>

#include "imagestore/IseHostHINCDefs.h"
#include "runtime/SynchronizationObject.h"

// Forward declarations are enough for these three classes because the header uses them only by
// pointer or reference. A member held by value or an inline body that calls into them would need
// the full include.
class CFiImageStoreIO;
class CVorqImageStoreIPConfig;
class CMenuCallbacks;

// Where the protocol's events go (the protocol log of the console).
class CImageStoreDPMLogIF {
public:
    // Virtual so that an implementation deleted through a CImageStoreDPMLogIF pointer runs its own
    // destructor.
    virtual ~CImageStoreDPMLogIF() = default;
    // The data string arrives by reference, so an implementation that keeps entries has to take
    // its own copy before returning.
    virtual void logEvent(int event, const char* description, const std::string& data,
                          long value) = 0;
};

// Configuration items, bit n of the flag word.
enum eIseConfigItems : unsigned {
    // The values are bit positions, not masks: kCfgNetwork sets 0x2 in the word, kCfgCache 0x8 and
    // kCfgNetworkDefaults 0x1000. Pass them to setFlag, += or isFlag, but do not assign them to
    // the word directly.
    kCfgNetwork = 1,
    kCfgCache = 3,
    kCfgMaxClip = 5,
    kCfgDateTime = 6,
    kCfgDeviceName = 7,
    kCfgSystemName = 8,
    kCfgLocation = 9,
    kCfgSwitcherType = 10,
    kCfgNetworkDefaults = 12,
};

// Members take a bit number and shift 1ul by it, so an item has to be below the bit width of
// unsigned long, which is 32 on some platforms. There is no range check and no lock here; callers
// on different threads must arrange their own exclusion.
class CFlags {
public:
    void setFlag(unsigned item) { mWord |= 1ul << item; }
    void clearFlag(unsigned item) { mWord &= ~(1ul << item); }
    bool isFlag(unsigned item) const { return (mWord & (1ul << item)) != 0; }
    // True when at least one bit is set, which lets a caller skip testing the items one by one.
    bool isFlags() const { return mWord != 0; }
    // Adds one item by number and leaves the others alone: += 5 sets bit 5 (0x20). Adding an item
    // that is already set changes nothing.
    CFlags& operator+=(unsigned item) {
        setFlag(item);
        return *this;
    }
    CFlags& operator-=(unsigned item) {
        clearFlag(item);
        return *this;
    }
    // Replaces the whole word with a raw mask, unlike += and -=, which take an item number.
    // Assigning 5 sets bits 0 and 2 and clears the rest, while += 5 sets only bit 5. Assigning 0
    // clears everything.
    CFlags& operator=(unsigned long word) {
        mWord = word;
        return *this;
    }

private:
    unsigned long mWord = 0;
};
// The using line is needed because the assignment operators generated for this class hide the one
// inherited from CFlags; without it a plain word could not be assigned. The inherited += and -=
// still return CFlags&, not CCfgFlags&.
class CCfgFlags : public CFlags {
public:
    using CFlags::operator=;
};

// Callers and the field passes meet at the queues and the configuration flags. A true result from
// a channel command means that it was queued, not that the engine has carried it out. The getters
// defined inline here read the members without taking mMutex, so two successive reads need not
// belong to the same moment.
class CImageStoreDPM {
public:
    static constexpr int kConfigHoldOff = 4;
    static constexpr int kSuiteHoldOff = 4;
    static constexpr uint32_t kMaxIseMissedHeartbeats = 60;
    // Also the starting value of mMaxClipLength, so getMaxClipLength returns 379 until another
    // length is stored.
    static constexpr unsigned short kDefaultMaxClipLength = 379;
    // How long a caller waits for the queues before it is told it failed.
    static constexpr long kQueueLockMs = 10;

    // An array type, which C++ can neither assign nor return by value. That is why the MAC getters
    // hand out pointers and setMacAddr fills its target through a reference.
    typedef uint8_t tEaddr[6];

    CImageStoreDPM();
    virtual ~CImageStoreDPM() = default;
    // A copy would duplicate the pending queues while sharing the same mpIO and mpLog pointers, so
    // copying is ruled out.
    CImageStoreDPM(const CImageStoreDPM&) = delete;
    CImageStoreDPM& operator=(const CImageStoreDPM&) = delete;

    void init();
    void initialize();
    // The protocol log starts as the process's one log; tests may put another.
    void setEventLog(CImageStoreDPMLogIF* log) { mpLog = log; }
    // The protocol log's monitoring menu.
    static bool debugMonitoring(CMenuCallbacks& io);

    // Per field, in this order.
    void sendFieldRateCmds();
    void recvFieldRateStatus();

    // Channel commands (channel 0 to 9). False when the queues could not be
    // had in time: nothing was queued.
    bool setNop(unsigned short ch);
    bool setStop(unsigned short ch, bool ee);
    bool setEE(unsigned short ch);
    bool setPlay(unsigned short ch, float speed, unsigned long image, bool loop, bool bounce);
    bool setStill(unsigned short ch, unsigned long image, unsigned short freeze);
    bool setJog(unsigned short ch, short offset, unsigned short freeze, bool loop, bool bounce);
    // A jog of exactly one step: the offset is fixed at 1 here and at -1 in setJogReverse. The
    // result is that of setJog, so a false must be handled in the same way.
    bool setJogForward(unsigned short ch, unsigned short freeze, bool loop, bool bounce) {
        return setJog(ch, 1, freeze, loop, bounce);
    }
    bool setJogReverse(unsigned short ch, unsigned short freeze, bool loop, bool bounce) {
        return setJog(ch, -1, freeze, loop, bounce);
    }
    bool setRecord(unsigned short ch, unsigned long image, unsigned long length);
    bool setGoToEnd(unsigned short ch, unsigned long image, unsigned short freeze);
    bool setGoToBegin(unsigned short ch, unsigned long image, unsigned short freeze);
    bool setGoToTime(unsigned short ch, unsigned long timecode, unsigned long image,
                     unsigned short freeze);
    bool setEject(unsigned short ch);
    bool setFreezeMode(unsigned short ch, unsigned short freeze);
    bool setLoopMode(unsigned short ch, bool loop, bool bounce);
    bool setMarkIn(unsigned short ch, unsigned long value);
    bool setMarkOut(unsigned short ch, unsigned long value);
    bool setRecordElements(unsigned short ch, unsigned short elements);
    // The only channel setter without a result, so the caller cannot learn from it whether the
    // command was accepted.
    void setInput(unsigned short ch, unsigned short input);

    // Suite commands (suite 0 or 1).
    bool setDelete(unsigned suite, unsigned long image);
    bool setDescription(unsigned suite, unsigned long image, const std::string& text);
    bool setCopy(unsigned suite, unsigned long target, unsigned long source);
    bool setMove(unsigned suite, unsigned long target, unsigned long source);
    bool setTrim(unsigned suite, unsigned long image, unsigned long in, unsigned long out);
    bool setThumbnail(unsigned suite, unsigned long image, unsigned long in, unsigned long out);
    bool setPath(unsigned suite, const std::string& path);
    bool requestCacheAllocationRefresh(unsigned suite);
    bool setLoad(unsigned suite, unsigned long target, unsigned long source);
    bool setSave(unsigned suite, unsigned long target, unsigned long source);

    // Configuration.
    bool setDeviceName(const std::string& t);
    bool setSystemName(const std::string& t);
    bool setLocation(const std::string& t);
    bool setSwitcherType(const std::string& t);
    bool setCacheAllocation(unsigned char suite0, unsigned char suite1);
    bool setMaxClipLength(unsigned short frames);
    bool setDateTimeUpdate();
    bool notifyPrimaryIpConfigChange(CVorqImageStoreIPConfig& cfg);
    bool notifyIpDefaultChange();

    void setIPAddr(unsigned long a);
    void setSecIPAddr(unsigned long a);
    void setSubNetMask(unsigned long m);
    void setGatewayAddr(unsigned long g);
    void setMACAddr(const uint8_t* mac);
    void setSecMACAddr(const uint8_t* mac);
    void clearIpConfig();
    // Reads the kCfgNetwork bit itself, so the answer stays true for as long as that bit is set
    // and no separate changed flag has to be kept in step.
    bool isIpConfigChanged() const { return mCfgFlags.isFlag(kCfgNetwork); }

    unsigned long getIPAddr() const { return mIPAddr; }
    unsigned long getSecIPAddr() const { return mSecIPAddr; }
    unsigned long getSubNetMask() const { return mSubNetMask; }
    unsigned long getGatewayAddr() const { return mGatewayAddr; }
    // Points at the six raw bytes inside this object, with no terminator. The pointer shows later
    // changes to the address and must not outlive the object.
    const uint8_t* getMACAddr() const { return mMac; }
    const uint8_t* getSecMACAddr() const { return mSecMac; }
    std::string getIPAddrString() const { return getDottedIp(mIPAddr); }
    std::string getSecIPAddrString() const { return getDottedIp(mSecIPAddr); }
    std::string getSubnetMaskString() const { return getDottedIp(mSubNetMask); }
    std::string getGatewayAddrString() const { return getDottedIp(mGatewayAddr); }
    // Passes the primary address to the static overload of the same name. The secondary address
    // has no such shortcut and needs getMACAddrString(getSecMACAddr()).
    std::string getMACAddrString() const { return getMACAddrString(mMac); }
    const std::string& getAppVersion() const { return mAppVersion; }
    const std::string& getAppDate() const { return mAppDate; }
    // A null pointer stores an empty text; building a std::string from null would be undefined
    // behaviour.
    void setAppVersion(const char* t) { mAppVersion = t ? t : ""; }
    void setAppDate(const char* t) { mAppDate = t ? t : ""; }
    const std::string& getDeviceName() const { return mDeviceName; }
    unsigned short getMaxClipLength() const { return mMaxClipLength; }

    bool isHeartbeatCheckOn() const { return mHeartbeatCheck; }
    void setHeartbeatCheck(bool on) { mHeartbeatCheck = on; }
    // What the console's channel buffer menu shows: status or commands,
    // the dual-port hardware or the work buffer (commands, work buffer at
    // start).
    bool isShowingChannelStatus() const { return mShowChannelStatus; }
    void setShowingChannelStatus(bool on) { mShowChannelStatus = on; }
    bool isShowingChannelHardware() const { return mShowChannelHardware; }
    void setShowingChannelHardware(bool on) { mShowChannelHardware = on; }
    bool isIseHeartBeating() const { return mHeartBeating; }
    // Overwrites only the beating flag; the missed, maximum and good counts keep their values.
    void setHeartIsBeating(bool on) { mHeartBeating = on; }
    // Returns the stored mEngineReady flag. It differs from isIseReady below only in letter case,
    // so check which of the two a caller means.
    bool isISEReady() const { return mEngineReady; }
    bool isIseReady() const;
    bool isOpen() const;
    unsigned short getVideoFrameRate() const;
    bool isProgressive() const;
    unsigned char getImageStatusInstalledCacheBlocks() const;
    uint16_t getSuiteCapacityCache(unsigned suite) const;
    uint16_t getSuiteRemainingCache(unsigned suite) const;
    bool isSuiteBusy(unsigned suite) const;
    // The range test comes first and stops the array read, so suite 2 or above simply answers
    // false.
    bool isSuitePending(unsigned suite) const { return suite < 2 && mSuitePending[suite]; }
    // The local date and time the engine is given.
    std::tm getCurrentTime() const;

    static std::string getDottedIp(unsigned long address);
    static std::string getMACAddrString(const unsigned char* mac);
    static void setMacAddr(tEaddr& to, const unsigned char* from);
    static bool isMacDifferent(const unsigned char* a, const unsigned char* b);
    static std::string removeSuiteRootFromPath(unsigned suite, const std::string& path);
    static unsigned long transportStatusFromBits(unsigned long bits);
    // Tests bit 9 (0x200) of the raw status word, and the next function tests bit 10 (0x400). They
    // are independent: 0x600 answers true to both, 0x400 only to the bounce test.
    static bool isActiveLoopStatus(unsigned long bits) { return (bits & (1u << 9)) != 0; }
    static bool isActiveBounceStatus(unsigned long bits) { return (bits & (1u << 10)) != 0; }

    // Status processing, in the receive pass.
    void processIseStatus();
    void processIseChannelStatus(int ch);
    void processIseSuiteStatus(unsigned suite);
    void processIseSuiteStatusMsg(unsigned suite);
    void processIseStatusMsg();
    void requestChannelStatusUpdate(unsigned short ch);

    bool iseHeartbeatCheck();
    bool isIseReadyCheck();
    void updateWorkbuffer();

    // The queues' lock, for the console's tests of a busy protocol.
    CSyncMutex& queueMutex() { return mMutex; }
    uint32_t getMissedCount() const { return mMissedCount; }
    // The console's "Show Config" and "Show State" texts.
    std::string printConfiguration() const;
    std::string printState() const;

private:
    bool queueChannel(unsigned short ch, IseHostDpRam::IseHostOutChCommand& cmd,
                      const char* description, const std::string& data);
    bool queueSuite(unsigned suite, IseHostDpRam::IseHostOutSuiteCommand& cmd,
                    const char* description, const std::string& data);
    bool setConfigText(std::string& field, const std::string& text, unsigned item);
    void updateSuiteWorkbuffer(unsigned suite);
    void updateChannelWorkbuffer(unsigned short ch);
    // The sequence check of a status count; false when nothing is to be
    // processed.
    bool sequenceCheck(uint32_t count, uint32_t& last, int channel);
    void log(int event, const char* description, const std::string& data, long value);
    void logSuite(int event, unsigned suite, unsigned char code);

    // Has no initialiser here, unlike the members around it, so the constructor has to give it a
    // value.
    CFiImageStoreIO* mpIO;
    // Null until a log is set. The defaulted destructor does not delete it, so the log's lifetime
    // is managed elsewhere.
    CImageStoreDPMLogIF* mpLog = nullptr;
    std::deque<IseHostDpRam::IseHostOutChCommand> mChannelQueue[IseHostDpRam::kNumChannels];
    std::deque<IseHostDpRam::IseHostOutSuiteCommand> mSuiteQueue[IseHostDpRam::kNumSuites];
    // Also handed out by queueMutex(). While someone else holds it, commands wait for up to
    // kQueueLockMs and then report failure, so hold it briefly.
    CSyncMutex mMutex;
    CCfgFlags mCfgFlags;
    std::string mDeviceName, mSystemName, mLocation, mSwitcherType;
    std::string mAppVersion, mAppDate;
    unsigned long mIPAddr = 0, mSecIPAddr = 0, mSubNetMask = 0, mGatewayAddr = 0;
    tEaddr mMac = {}, mSecMac = {};
    // Sized by the literal 2, as are the other suite arrays except mSuiteQueue, which uses
    // kNumSuites. The two sizes have to agree, and the limit in isSuitePending with them.
    unsigned char mCacheAllocation[2] = {0, 0};
    unsigned short mMaxClipLength = kDefaultMaxClipLength;
    // One hold-off serves all the configuration items together, whereas each suite has its own in
    // mSuiteHoldOff.
    int mConfigHoldOff = 0;
    int mSuiteHoldOff[2] = {0, 0};
    bool mSuitePending[2] = {false, false};
    uint32_t mLastStatusCount = 0;
    // One count per channel, in the uint32_t type that sequenceCheck takes by reference as its
    // last value.
    uint32_t mLastChannelStatusCount[IseHostDpRam::kNumChannels] = {};
    uint32_t mLastChannelStatusBits[IseHostDpRam::kNumChannels] = {};
    uint16_t mLastImageId[IseHostDpRam::kNumChannels] = {};
    bool mRecording[IseHostDpRam::kNumChannels] = {};
    uint32_t mLastSuiteAck[2] = {0, 0};
    uint32_t mLastHeartbeat = 0, mMissedCount = 0, mMaxMissedCount = 0, mGoodCount = 0;
    // On from the start. The console menu toggles it, and printState leaves out its heartbeat
    // lines while it is off.
    bool mHeartbeatCheck = true;
    bool mShowChannelStatus = false;
    bool mShowChannelHardware = false;
    bool mHeartBeating = false;
    bool mFirstHeartbeatReported = false;
    bool mEngineReady = false;
    bool mNotReadyReported = true;
    bool mClosedLatch = false;
};
