// The network configuration protocol: key-length-value items over UDP.
// Requests arrive on one port; replies and announcements leave from another
// to the tool's port. One datagram at a time, fixed buffers.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Socket.h"

struct tDeviceInfo;
class cUserDevice;

enum eKey : uint16_t {
    kKeyDiscoveryRequest = 1,
    kKeyDiscoveryResponse = 2,
    kKeyConfigRequest = 3,
    kKeyConfigResponse = 4,
    kKeyMacAddress = 5,
    kKeyMessageStart = 6,
    kKeyClassId = 7,
    kKeySwApplication = 9,
    kKeySwVersion = 10,
    kKeySwDate = 11,
    kKeyDeviceDescription = 12,
    kKeySystemwideDescription = 13,
    kKeyIpSettings = 14,
    kKeyDeviceName = 17,
    kKeySubsystemMask = 18,
    kKeySubsystemOnlineMask = 19,
    kKeySubsystemDiscoveryRequest = 20,
    kKeySubsystemDiscoveryResponse = 21,
    kKeyStatusRequest = 22,
    kKeyStatusResponse = 23,
    kKeySubIndex = 24,
    kKeySoftwareLoadRequest = 25,
    kKeySoftwareStatusRequest = 26,
    kKeySoftwareStatusResponse = 27,
    kKeyPartNumber = 28,
    kKeySerialNumber = 29,
    kKeyHwVersion = 30,
    kKeyContainer31 = 31,
    kKeyContainer32 = 32,
    kKeySoftwareFileName = 33,
    kKeyPercentComplete = 34,
    kKeyResetAfterLoad = 35,
    kKeyAssetTag = 36,
    kKeySoftwareLoadValue = 37,
    kKeyLocation = 38,
    kKeyIdentifyRequest = 48,
    kKeyIdentifyDuration = 49,
    kKeyCapability = 50,
    kKeyServer1Address = 63,
    kKeyServer2Address = 64,
    kKeyFactoryReset = 65,
};

struct LanverraPorts {
    uint16_t listen = 18263;
    uint16_t send = 18265;
    uint16_t tool = 18264;
    // Network order; all ones is the broadcast address.
    uint32_t announceAddress = 0xFFFFFFFFu;
};

// The engineer's leave for network requests that change the frame's IP
// settings or wipe its stored settings: given at the console, it stands for
// a bounded time and ends by itself. Off at every start.
class CRemoteChangeLeave {
public:
    static constexpr unsigned long kDefaultSeconds = 300;
    static constexpr unsigned long kMostSeconds = 3600;
    // How long a leave stands: VFRAME_NETCFG_ENABLE_S (1 to 3600 s), else
    // 300 s.
    static unsigned long windowSeconds();
    // The console's entry: gives the leave, or withdraws one that stands.
    // The seconds it was given for; 0 when it was withdrawn.
    static unsigned long toggle();
    static void give(unsigned long seconds);
    static void withdraw();
    // Whether the leave stands; the first look after it ran out logs its end.
    static bool stands();

private:
    static bool standsAt(std::chrono::steady_clock::time_point now);
};

class LanverraClient {
public:
    static constexpr std::size_t kBufferSize = 1025;
    // The word the configuration tool sends with a factory reset.
    static constexpr uint32_t kFactoryResetConfirmation = 0x52535446u;
    static constexpr uint32_t kTraceRx = 1;
    static constexpr uint32_t kTraceStatus = 2;
    static constexpr uint32_t kTraceDump = 4;

    explicit LanverraClient(const LanverraPorts& ports = LanverraPorts());
    ~LanverraClient();
    LanverraClient(const LanverraClient&) = delete;
    LanverraClient& operator=(const LanverraClient&) = delete;

    // The receive loop; returns after a socket set-up failure or once asked
    // to stop.
    void Listen();
    void requestStop() { mStop = true; }
    // The bound receive port (the host's choice for port 0); 0 before Listen.
    uint16_t getListenPort() const { return mBoundListenPort; }
    bool isListening() const { return mListening; }

    int sendMessage(const uint8_t* data, long length, plat::SocketHandle socket, uint32_t address);
    // The reply length in bytes; 0 for nothing to send.
    long processRxMsg(const uint8_t* data, long length);
    static bool validateMessage(const uint8_t* data, long length);
    static bool containsSubKeys(uint16_t key);
    long createImplicitDiscoveryResponse();
    const uint8_t* getReply() const { return mTxBuf; }
    void setSender(uint32_t address) { mSender = address; }

    void setTraceLevel(uint32_t bits) { mTrace = bits; }
    bool isResetPending() const { return mResetPending; }
    unsigned long getRxErrorCount() const { return mRxErrors; }

    // Wiping the stored settings and changing the frame's address from the
    // network are refused unless the engineer's leave stands.
    static void setRemoteChangesEnabled(bool on);
    static bool areRemoteChangesEnabled() { return CRemoteChangeLeave::stands(); }

    static LanverraClient* mpThisClient;

private:
    const uint8_t* parseKLV(const uint8_t* item, const uint8_t* end);
    void processValue(uint16_t key, uint16_t length, const uint8_t* value);
    void processItems(const uint8_t* data, long length);
    void processDiscoveryRequest(const uint8_t* value, uint16_t length);
    void processStatusRequest(const uint8_t* value, uint16_t length);
    void processSubsystemDiscoveryRequest(const uint8_t* value, uint16_t length);
    void processConfigRequest(const uint8_t* value, uint16_t length);
    void processSoftwareUpdateLoadRequest(const uint8_t* value, uint16_t length);
    void processDeviceIdentifyRequest(const uint8_t* value, uint16_t length);
    void processSoftwareUpdateStatusRequest(const uint8_t* value, uint16_t length);
    void updateBootFiles();
    bool useDevice(uint32_t index);
    void appendWanted(const uint8_t* value, uint16_t length);

    void OpenTxBuf();
    long CloseTxBuf() const;
    void generateKLV(uint16_t key, uint32_t value = 0);
    void closeContainer(uint8_t* lengthField);
    bool room(std::size_t bytes);
    void putByte(uint8_t v);
    void putWord(uint16_t v);
    void putDword(uint32_t v);
    void putText(uint16_t key, const std::string& text);
    bool localChangeAllowed(const char* what);

    void hexdump(const uint8_t* data, long length) const;

    LanverraPorts mPorts;
    tDeviceInfo* mpInfo;
    cUserDevice* mpDevice;
    uint8_t mRxBuf[kBufferSize];
    uint8_t mTxBuf[kBufferSize];
    uint8_t* mpWrite;
    bool mOverflow;
    uint32_t mTrace;
    bool mResetPending;
    bool mMacMatched;
    bool mResetAfterLoad;
    uint32_t mSender;
    uint32_t mSubIndex;
    uint32_t mIdentifyDuration;
    std::string mSoftwareFileName;
    uint32_t mSoftwareLoadValue;
    unsigned long mRxErrors;
    std::atomic<bool> mStop;
    std::atomic<bool> mListening;
    std::atomic<uint16_t> mBoundListenPort;
};

// Target-shell entries: trace bits of the live client, and the engineer's
// leave for remote wipes and address changes (as the console's entry).
extern "C" void lanverraTrace(int bits);
extern "C" void tm_lanverraRemoteChanges(int on);
