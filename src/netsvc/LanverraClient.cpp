/*
 * Answers and announces the frame's network settings over UDP in key-length-value items, some of
 * which are containers of further items. Listen receives a datagram, validateMessage checks its
 * whole nesting, and processRxMsg walks it through parseKLV and processValue, whose handlers write
 * a reply into mTxBuf for sendMessage. Items pass state on through members such as mSubIndex,
 * mpDevice and mMacMatched, so their order within a datagram matters. Changing the IP settings and
 * wiping the stored data also need the time-limited leave kept by CRemoteChangeLeave.
 */
#include "netsvc/LanverraClient.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "netsvc/NetworkDevice.h"
#include "platform/Path.h"
#include "runtime/ReportLine.h"

LanverraClient* LanverraClient::mpThisClient = nullptr;

namespace {

// An item's header is a two-byte key followed by a two-byte length; the length does not count the
// header.
constexpr std::size_t kHeader = 4;
// Bounds how long Listen sits in a receive, and so how late it notices mStop or a leave that ran
// out.
constexpr int32_t kReceiveWaitMs = 250;
// Multiplied by the last byte of the MAC address, which gives 0 to 2040 ms; a last byte of 0x10
// waits 128 ms. Devices with different last bytes so answer the same request at different times.
constexpr unsigned long kBackOffPerMacUnitMs = 8;
constexpr unsigned long kResetWaitMs = 500;
constexpr unsigned long kFactoryResetWaitMs = 1000;

uint16_t word(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

uint32_t dword(const uint8_t* p) {
    // The cast comes before the shift: a byte is promoted to a signed int, and 0x80 or more
    // shifted up by 24 would run into its sign bit.
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Keys whose value has a fixed width in a request; a shorter value is
// refused with the datagram.
std::size_t fixedWidth(uint16_t key) {
    switch (key) {
        case kKeyMacAddress:
            return 6;
        case kKeyIpSettings:
            return 12;
        case kKeySubIndex:
        case kKeySoftwareLoadValue:
        case kKeyServer1Address:
        case kKeyServer2Address:
            return 4;
        case kKeyIdentifyDuration:
            return 2;
        case kKeyResetAfterLoad:
            return 1;
        default:
            // Zero means no minimum, as for texts, containers and unknown keys. A handler that
            // reads fixed positions of such a value has to check the length itself, as the factory
            // reset does. The widths above are minimums too: a longer value passes and its extra
            // bytes are not read.
            return 0;
    }
}

// The text ends at the first zero byte or at the item's length, whichever comes first, so a value
// without a terminator is accepted. The four bytes 'A', 'B', 0, 'C' give "AB".
std::string requestText(const uint8_t* value, uint16_t length) {
    std::size_t n = 0;
    while (n < length && value[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(value), n);
}

std::string dotted(uint32_t networkOrder) {
    return plat::inetNtoa(networkOrder).text;
}

// A path that does not map and a file that does not open both give an empty string, the same
// result as an empty file.
std::string readWhole(const std::string& path) {
    std::string host;
    if (!plat::mapPath(path, &host))
        return std::string();
    std::ifstream in(host, std::ios::binary);
    std::ostringstream text;
    if (in)
        text << in.rdbuf();
    return text.str();
}

int copyFileToBootPartition(const std::string&, const std::string&) {
    // The simulated frame has no boot partition.
    return 0;
}

// The leave: given at the console thread, looked at by the responder's.
struct LeaveState {
    // Guards the three fields below. The seconds are kept beside the end time so that the message
    // about the expiry can say how long the leave was.
    std::mutex lock;
    bool standing = false;
    unsigned long seconds = 0;
    std::chrono::steady_clock::time_point until;
};

LeaveState& leave() {
    static LeaveState state;
    return state;
}

}  // namespace

// An unset or empty variable gives the default without a message. Otherwise the whole text must be
// a decimal number in range: "60" is taken, while "60s" stops strtol at the 's' and "0" is below
// the minimum, so both are reported and replaced by the default.
unsigned long CRemoteChangeLeave::windowSeconds() {
    const char* text = std::getenv("VFRAME_NETCFG_ENABLE_S");
    if (text == nullptr || *text == '\0')
        return kDefaultSeconds;
    char* end = nullptr;
    const long seconds = std::strtol(text, &end, 10);
    if (*end != '\0' || seconds < 1 || seconds > static_cast<long>(kMostSeconds)) {
        reportLine(kReportError,
                   "ERROR: VFRAME_NETCFG_ENABLE_S \"%s\" is not 1 to %lu; the leave stands %lu s\n",
                   text, kMostSeconds, kDefaultSeconds);
        return kDefaultSeconds;
    }
    return static_cast<unsigned long>(seconds);
}

// A leave given while another stands replaces it: the time counts from now and is not added to
// what was left. The steady clock keeps the length right when the time of day is changed.
void CRemoteChangeLeave::give(unsigned long seconds) {
    LeaveState& state = leave();
    {
        std::lock_guard<std::mutex> guard(state.lock);
        state.standing = true;
        state.seconds = seconds;
        state.until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    }
    reportLine(kReportWarning,
               "WARNING: network configuration changes (IP settings, wipe of the stored "
               "settings) allowed for %lu s\n",
               seconds);
}

void CRemoteChangeLeave::withdraw() {
    LeaveState& state = leave();
    bool was = false;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        // The old state is read and cleared under one lock, so when two threads withdraw at once,
        // one of them logs it.
        was = state.standing;
        state.standing = false;
    }
    if (was)
        reportLine(kReportWarning, "WARNING: network configuration changes no longer allowed: "
                                   "withdrawn at the console\n");
}

unsigned long CRemoteChangeLeave::toggle() {
    // stands also retires a leave whose time is up. A toggle after the expiry therefore gives a
    // new leave instead of withdrawing the old one. The result is the length of the new leave, or
    // 0 for a withdrawal.
    if (stands()) {
        withdraw();
        return 0;
    }
    const unsigned long seconds = windowSeconds();
    give(seconds);
    return seconds;
}

// No timer ends a leave: the first call at or after the end time clears it and logs the expiry,
// and later calls return at the first test. The end itself is outside, so a leave of 60 s given at
// second 0 stands at 59 and has run out at 60.
bool CRemoteChangeLeave::standsAt(std::chrono::steady_clock::time_point now) {
    LeaveState& state = leave();
    unsigned long ranOut = 0;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        if (!state.standing)
            return false;
        if (now < state.until)
            return true;
        state.standing = false;
        // Copied out because the message is written after the lock is released, when a new leave
        // may already have changed the field.
        ranOut = state.seconds;
    }
    reportLine(kReportWarning,
               "WARNING: network configuration changes no longer allowed: the %lu s ran out\n",
               ranOut);
    return false;
}

bool CRemoteChangeLeave::stands() {
    return standsAt(std::chrono::steady_clock::now());
}

// Unlike toggle, switching on while a leave stands restarts its time.
void LanverraClient::setRemoteChangesEnabled(bool on) {
    if (on)
        CRemoteChangeLeave::give(CRemoteChangeLeave::windowSeconds());
    else
        CRemoteChangeLeave::withdraw();
}

LanverraClient::LanverraClient(const LanverraPorts& ports)
    : mPorts(ports),
      mpInfo(nullptr),
      mpDevice(nullptr),
      mRxBuf{},
      mTxBuf{},
      mpWrite(mTxBuf),
      mOverflow(false),
      mTrace(0),
      mResetPending(false),
      mMacMatched(false),
      mResetAfterLoad(false),
      mSender(0),
      mSubIndex(0),
      mIdentifyDuration(0),
      mSoftwareLoadValue(0),
      mRxErrors(0),
      mStop(false),
      mListening(false),
      mBoundListenPort(0) {
    mpThisClient = this;
}

LanverraClient::~LanverraClient() {
    // A client created later may have taken the pointer over; it must then stay, or the trace
    // function would lose the newer client.
    if (mpThisClient == this)
        mpThisClient = nullptr;
}

// Keys whose value validateMessage checks as a nested run of items. A container that is parsed
// item by item belongs here so that its contents are checked before processing begins. A list of
// wanted keys, as appendWanted reads it, would be misread as item headers.
bool LanverraClient::containsSubKeys(uint16_t key) {
    switch (key) {
        case 2:
        case 3:
        case 4:
        case 21:
        case 23:
        case 25:
        case 27:
        case 31:
        case 32:
        case 48:
            return true;
        default:
            return false;
    }
}

// Checks one level of items and recurses into containers. The items must fill the length exactly:
// in a 5-byte message with 1 in the length field, the value starts at 4 and the walk ends at 5, so
// it passes. With 2 in the field, 2 exceeds the 1 byte left and the message is refused. One to
// three bytes left over after an item are refused too.
bool LanverraClient::validateMessage(const uint8_t* data, long length) {
    if (!data || length < static_cast<long>(kHeader))
        return false;
    long at = 0;
    while (at < length) {
        if (length - at < static_cast<long>(kHeader))
            return false;
        const uint16_t key = word(data + at);
        const long size = word(data + at + 2);
        const long value = at + static_cast<long>(kHeader);
        if (size > length - value)
            return false;
        if (size < static_cast<long>(fixedWidth(key)))
            return false;
        // An empty container is refused as well, since the nested call needs at least one header.
        // Each level uses up four bytes, so the recursion ends with the data.
        if (containsSubKeys(key) && !validateMessage(data + value, size))
            return false;
        at = value + size;
    }
    return at == length;
}

void LanverraClient::OpenTxBuf() {
    mpWrite = mTxBuf;
    mOverflow = false;
}

long LanverraClient::CloseTxBuf() const {
    return static_cast<long>(mpWrite - mTxBuf);
}

// The overflow flag sticks until OpenTxBuf. Once something did not fit, later and smaller pieces
// are refused too, so a reply cannot go out with a hole in its middle.
bool LanverraClient::room(std::size_t bytes) {
    if (mOverflow || static_cast<std::size_t>(mTxBuf + kBufferSize - mpWrite) < bytes) {
        mOverflow = true;
        return false;
    }
    return true;
}

void LanverraClient::putByte(uint8_t v) {
    if (room(1))
        *mpWrite++ = v;
}

void LanverraClient::putWord(uint16_t v) {
    if (!room(2))
        return;
    *mpWrite++ = static_cast<uint8_t>(v >> 8);
    *mpWrite++ = static_cast<uint8_t>(v);
}

void LanverraClient::putDword(uint32_t v) {
    if (!room(4))
        return;
    // The highest byte goes first: 0x0A000001 is written as 0A 00 00 01, the order dword reads.
    for (int shift = 24; shift >= 0; shift -= 8)
        *mpWrite++ = static_cast<uint8_t>(v >> shift);
}

void LanverraClient::putText(uint16_t key, const std::string& text) {
    const std::size_t size = text.size() + 1;
    // The terminator counts as part of the value: "ABC" has length 4 and takes 8 bytes with its
    // header. Room is tested for the whole item at once, so no header is written without its text.
    // A text too long for the length field is left out without setting the overflow flag, and the
    // rest of the reply stands.
    if (size > 0xFFFF || !room(kHeader + size))
        return;
    putWord(key);
    putWord(static_cast<uint16_t>(size));
    std::memcpy(mpWrite, text.c_str(), size);
    mpWrite += size;
}

void LanverraClient::closeContainer(uint8_t* lengthField) {
    if (!lengthField || mOverflow)
        return;
    // The length counts what was written after the two length bytes. If 20 bytes followed them,
    // the field becomes 00 14. A null pointer means that the container's header had no room.
    const long size = static_cast<long>(mpWrite - (lengthField + 2));
    lengthField[0] = static_cast<uint8_t>(size >> 8);
    lengthField[1] = static_cast<uint8_t>(size);
}

void LanverraClient::generateKLV(uint16_t key, uint32_t value) {
    const tDeviceInfo* info = mpInfo;
    // Claims room for header and value together, so the put calls that follow in the caller cannot
    // fail halfway through an item.
    auto fixed = [this, key](uint16_t size) {
        if (!room(kHeader + size))
            return false;
        putWord(key);
        putWord(size);
        return true;
    };
    switch (key) {
        case kKeyMessageStart:
            if (fixed(1))
                putByte(0);
            return;
        case kKeySubsystemMask:
            if (fixed(4))
                putDword(cUserDevice::getSubSystemBitMask());
            return;
        case kKeySubsystemOnlineMask:
            if (fixed(4))
                putDword(cUserDevice::getSubSystemOnlineBitMask());
            return;
        case kKeySubIndex:
            if (fixed(4))
                putDword(mSubIndex);
            return;
        case kKeyPercentComplete:
            if (fixed(4))
                putDword(value);
            return;
        default:
            break;
    }
    // The keys above need no device record; those below read it. Without a record, or for a key
    // not listed, nothing is written, and the requester finds the item missing from the reply.
    if (!info)
        return;
    switch (key) {
        case kKeyMacAddress:
            if (fixed(6))
                for (uint8_t b : info->macAddress)
                    putByte(b);
            return;
        case kKeyClassId:
            if (fixed(4))
                putDword(info->classId);
            return;
        case kKeyCapability:
            if (fixed(2))
                putWord(info->capability);
            return;
        case kKeySwApplication:
            return putText(key, info->swApplication);
        case kKeySwVersion:
            return putText(key, info->swVersion);
        case kKeySwDate:
            return putText(key, info->swDate);
        case kKeyDeviceDescription:
            return putText(key, info->deviceDescription);
        case kKeySystemwideDescription:
            return putText(key, info->systemwideDescription);
        case kKeyDeviceName:
            return putText(key, info->deviceName);
        case kKeyPartNumber:
            return putText(key, info->partNumber);
        case kKeySerialNumber:
            return putText(key, info->serialNumber);
        case kKeyHwVersion:
            return putText(key, info->hwVersion);
        case kKeyAssetTag:
            return putText(key, info->assetTag);
        case kKeyLocation:
            return putText(key, info->location);
        case kKeyIpSettings:
            if (fixed(12)) {
                putDword(info->ipAddress);
                putDword(info->subnetMask);
                putDword(info->gatewayAddress);
            }
            return;
        case kKeyServer1Address:
            if (fixed(4))
                putDword(info->server1Address);
            return;
        case kKeyServer2Address:
            if (fixed(4))
                putDword(info->server2Address);
            return;
        default:
            return;
    }
}

// Keeps mpDevice and mpInfo in step: both are set, or both are null when the index has no device.
// What processValue writes through mpInfo goes into the record that info() refers to, so a reply
// built later shows it.
bool LanverraClient::useDevice(uint32_t index) {
    mpDevice = cUserDevice::getDevice(static_cast<long>(index));
    mpInfo = mpDevice ? &mpDevice->info() : nullptr;
    return mpDevice != nullptr;
}

// Handles one item and returns where the next one starts. A header or value that runs past the end
// returns end, which stops the caller's loop. An item of length 0 still moves on by four bytes, so
// the walk makes progress.
const uint8_t* LanverraClient::parseKLV(const uint8_t* item, const uint8_t* end) {
    if (end - item < static_cast<long>(kHeader))
        return end;
    const uint16_t key = word(item);
    const uint16_t length = word(item + 2);
    if (length > end - item - static_cast<long>(kHeader))
        return end;
    processValue(key, length, item + kHeader);
    return item + kHeader + length;
}

// Serves the datagram itself and the containers inside it. What one item stores remains for the
// next: a sub-index item followed by a config request makes that request work on the device with
// that index.
void LanverraClient::processItems(const uint8_t* data, long length) {
    const uint8_t* end = data + length;
    for (const uint8_t* at = data; at < end;)
        at = parseKLV(at, end);
}

// Several requests in one datagram add their replies to the same buffer. If they do not fit
// together, the whole reply is dropped and 0 returned, but settings already changed by the items
// stay changed.
long LanverraClient::processRxMsg(const uint8_t* data, long length) {
    OpenTxBuf();
    processItems(data, length);
    if (mOverflow) {
        reportLine(kReportError, "ERROR: Tx message discarded - over-long, more than %u bytes\n",
                   static_cast<unsigned>(kBufferSize));
        OpenTxBuf();
        return 0;
    }
    return CloseTxBuf();
}

// Asks for the leave at the moment of the change and logs the sender's address whether the change
// is refused or allowed. An allowed change does not use the leave up; further ones pass until it
// ends.
bool LanverraClient::localChangeAllowed(const char* what) {
    if (!CRemoteChangeLeave::stands()) {
        reportLine(kReportError,
                   "ERROR: network configuration request from %s to %s refused: remote "
                   "changes are not enabled at the console\n",
                   dotted(mSender).c_str(), what);
        return false;
    }
    reportLine(kReportWarning, "WARNING: network configuration request from %s: %s\n",
               dotted(mSender).c_str(), what);
    return true;
}

void LanverraClient::processValue(uint16_t key, uint16_t length, const uint8_t* value) {
    // The fixed-width reads below rely on this test and do not check the length again.
    if (length < fixedWidth(key))
        return;
    switch (key) {
        case kKeyDiscoveryRequest:
            return processDiscoveryRequest(value, length);
        case kKeyConfigRequest:
            return processConfigRequest(value, length);
        case kKeySubsystemDiscoveryRequest:
            return processSubsystemDiscoveryRequest(value, length);
        case kKeyStatusRequest:
            return processStatusRequest(value, length);
        case kKeySubIndex:
            mSubIndex = dword(value);
            return;
        case kKeySoftwareLoadRequest:
            processSoftwareUpdateLoadRequest(value, length);
            // A load request is answered with a status reply at once. The null value tells the
            // status function that there are no nested items to read.
            return processSoftwareUpdateStatusRequest(nullptr, 0);
        case kKeySoftwareStatusRequest:
            return processSoftwareUpdateStatusRequest(value, length);
        case kKeySoftwareFileName:
            mSoftwareFileName = requestText(value, length);
            return;
        case kKeyResetAfterLoad:
            mResetAfterLoad = value[0] != 0;
            return;
        case kKeySoftwareLoadValue:
            mSoftwareLoadValue = dword(value);
            return;
        case kKeyIdentifyRequest:
            return processDeviceIdentifyRequest(value, length);
        case kKeyIdentifyDuration:
            mIdentifyDuration = word(value);
            return;
        default:
            break;
    }
    // The first switch handles requests and plain values that need no device. The settings from
    // here on change the device that a request selected, so they are ignored when none is
    // selected.
    if (!mpInfo || !mpDevice)
        return;
    switch (key) {
        case kKeyMacAddress:
            // The address has to precede the settings that depend on it. A mismatch clears an
            // earlier match, as the latest address item decides.
            mMacMatched = std::memcmp(value, mpInfo->macAddress, 6) == 0;
            return;
        case kKeySystemwideDescription: {
            const std::string text = requestText(value, length);
            mpDevice->setSystemwideDescription(text.c_str(), text.size());
            mpInfo->systemwideDescription = text;
            return;
        }
        case kKeyIpSettings: {
            // The MAC address is tested first, so a request meant for another device neither looks
            // at the leave nor writes to the log. The 12 bytes hold address, mask and gateway at
            // offsets 0, 4 and 8.
            if (!mMacMatched || !localChangeAllowed("change the IP settings"))
                return;
            mpInfo->ipAddress = dword(value);
            mpInfo->subnetMask = dword(value + 4);
            mpInfo->gatewayAddress = dword(value + 8);
            mpDevice->setIpAddress(mpInfo->ipAddress);
            mpDevice->setSubnetMask(mpInfo->subnetMask);
            mpDevice->setGatewayAddress(mpInfo->gatewayAddress);
            // The reset is left to Listen, which carries it out after the reply has been sent.
            mResetPending = true;
            return;
        }
        case kKeyDeviceName: {
            const std::string text = requestText(value, length);
            mpDevice->setDeviceName(text);
            mpInfo->deviceName = text;
            return;
        }
        case kKeyAssetTag: {
            const std::string text = requestText(value, length);
            mpInfo->assetTag = text;
            mpDevice->setAssetTag(text.c_str(), text.size());
            return;
        }
        case kKeyLocation: {
            const std::string text = requestText(value, length);
            mpInfo->location = text;
            mpDevice->setLocation(text.c_str(), text.size());
            return;
        }
        case kKeyServer1Address:
            mpInfo->server1Address = dword(value);
            mpDevice->setServer1Address(mpInfo->server1Address);
            return;
        case kKeyServer2Address:
            mpInfo->server2Address = dword(value);
            mpDevice->setServer2Address(mpInfo->server2Address);
            return;
        case kKeyFactoryReset: {
            // The value is one flag byte followed by a four-byte confirmation, so the length must
            // be exactly 5. A flag of 1 asks for a reset after the defaults are restored; with
            // another value no reset follows here.
            if (length != 5 || dword(value + 1) != kFactoryResetConfirmation)
                return;
            if (!localChangeAllowed("wipe the non-volatile data"))
                return;
            cUserDevice* device = mpDevice;
            device->restoreFactoryDefaults();
            if (value[0] == 1) {
                device->wait(kFactoryResetWaitMs);
                device->resetDevice();
            }
            return;
        }
        default:
            return;
    }
}

void LanverraClient::appendWanted(const uint8_t* value, uint16_t length) {
    // The value is a list of two-byte keys without lengths. An odd last byte is ignored: with
    // length 5 the keys at 0 and 2 are answered, and at 4 the test 5 < 5 ends the loop.
    for (uint16_t at = 0; at + 1 < length; at += 2)
        generateKLV(word(value + at));
}

void LanverraClient::processDiscoveryRequest(const uint8_t* value, uint16_t length) {
    if (mTrace & kTraceRx)
        reportLine(kReportInformation, "Rx: Discovery Request\n");
    if (!useDevice(0))
        return;
    mpDevice->createDeviceInfo();
    generateKLV(kKeyMessageStart);
    // Remembers where the container's length goes, two bytes on from its key, because the size is
    // known once the items are written. The zero put there for now is replaced by closeContainer.
    uint8_t* container = room(kHeader) ? mpWrite + 2 : nullptr;
    putWord(kKeyDiscoveryResponse);
    putWord(0);
    appendWanted(value, length);
    closeContainer(container);
    // Delays the reply, since it is sent after this handler has returned to Listen.
    mpDevice->wait(kBackOffPerMacUnitMs * mpInfo->macAddress[5]);
}

void LanverraClient::processStatusRequest(const uint8_t* value, uint16_t length) {
    if (mTrace & kTraceRx)
        reportLine(kReportInformation, "Rx: Status Request\n");
    // Works like the discovery request but without createDeviceInfo and without the wait: it
    // reports the record as it stands.
    if (!useDevice(0))
        return;
    generateKLV(kKeyMessageStart);
    uint8_t* container = room(kHeader) ? mpWrite + 2 : nullptr;
    putWord(kKeyStatusResponse);
    putWord(0);
    appendWanted(value, length);
    closeContainer(container);
}

void LanverraClient::processSubsystemDiscoveryRequest(const uint8_t* value, uint16_t length) {
    if (mTrace & kTraceRx)
        reportLine(kReportInformation, "Rx: Discovery Request for Subsystem %u\n",
                   static_cast<unsigned>(mSubIndex));
    // The index comes from an earlier sub-index item. An index without a device gets no reply, and
    // otherwise the index is repeated ahead of the container.
    if (!useDevice(mSubIndex))
        return;
    mpDevice->createDeviceInfo();
    generateKLV(kKeyMessageStart);
    generateKLV(kKeySubIndex);
    uint8_t* container = room(kHeader) ? mpWrite + 2 : nullptr;
    putWord(kKeySubsystemDiscoveryResponse);
    putWord(0);
    appendWanted(value, length);
    closeContainer(container);
}

void LanverraClient::processConfigRequest(const uint8_t* value, uint16_t length) {
    if (mTrace & kTraceRx)
        reportLine(kReportInformation, "Rx: Config Request\n");
    if (!useDevice(mSubIndex))
        return;
    generateKLV(kKeyMessageStart);
    generateKLV(kKeySubIndex);
    uint8_t* container = room(kHeader) ? mpWrite + 2 : nullptr;
    putWord(kKeyConfigResponse);
    putWord(0);
    const uint8_t* end = value + length;
    for (const uint8_t* at = value; end - at >= static_cast<long>(kHeader);) {
        // The key is read before parseKLV moves on. The item is applied first and its key then
        // written from the record, so the reply shows what holds afterwards: a refused change of
        // the IP settings comes back with the old values. Keys that generateKLV does not know add
        // nothing.
        const uint16_t key = word(at);
        at = parseKLV(at, end);
        generateKLV(key);
    }
    closeContainer(container);
    // A match counts for one config request; the next has to name the MAC address again.
    mMacMatched = false;
}

void LanverraClient::processDeviceIdentifyRequest(const uint8_t* value, uint16_t length) {
    // The device is selected before the nested items are read, because the MAC item compares with
    // mpInfo. It is looked up again further down, as a nested sub-index may have changed
    // mSubIndex.
    mpInfo = cUserDevice::getDeviceInfo(static_cast<long>(mSubIndex));
    mpDevice = cUserDevice::getDevice(static_cast<long>(mSubIndex));
    mMacMatched = false;
    // Stands unless a nested duration item replaces it.
    mIdentifyDuration = 20;
    processItems(value, length);
    if (mMacMatched) {
        mMacMatched = false;
        if (cUserDevice* device = cUserDevice::getDevice(static_cast<long>(mSubIndex)))
            device->identifyYourself(mIdentifyDuration);
    }
}

void LanverraClient::processSoftwareUpdateLoadRequest(const uint8_t* value, uint16_t length) {
    // Cleared before the nested items are read, so a reset asked for by an earlier load does not
    // carry over.
    mResetAfterLoad = false;
    processItems(value, length);
    if (mTrace & kTraceRx)
        reportLine(kReportInformation, "Rx: Software update Request for %s from %s (index=%u)\n",
                   mSoftwareFileName.c_str(), dotted(mSender).c_str(),
                   static_cast<unsigned>(mSubIndex));
    if (cUserDevice* device = cUserDevice::getDevice(static_cast<long>(mSubIndex))) {
        device->updateSoftware(mSender, mSoftwareFileName, mSoftwareLoadValue);
        mSoftwareLoadValue = 0;
    }
}

void LanverraClient::processSoftwareUpdateStatusRequest(const uint8_t* value, uint16_t length) {
    if (value)
        processItems(value, length);
    if (mTrace & kTraceRx)
        reportLine(kReportInformation, "Rx: Software status Request from %s (index=%u)\n",
                   dotted(mSender).c_str(), static_cast<unsigned>(mSubIndex));
    cUserDevice* device = cUserDevice::getDevice(static_cast<long>(mSubIndex));
    if (!device)
        return;
    const int percent = device->getSoftwareLoadStatus();
    if (mTrace & kTraceStatus)
        reportLine(kReportInformation, "Rx: Software status Respons = %d%%\n", percent);
    generateKLV(kKeyMessageStart);
    uint8_t* container = room(kHeader) ? mpWrite + 2 : nullptr;
    putWord(kKeySoftwareStatusResponse);
    putWord(0);
    generateKLV(kKeySubIndex);
    generateKLV(kKeyPercentComplete, static_cast<uint32_t>(percent));
    closeContainer(container);
    // At 100 percent the wish for a reset is passed on to Listen and then cleared. A load that
    // asked for a reset replies at 40 percent without one; the status reply at 100 sets
    // mResetPending, and a later request at 100 finds the wish gone and causes no second reset.
    if (percent >= 100) {
        updateBootFiles();
        mResetPending = mResetAfterLoad;
        mResetAfterLoad = false;
    }
}

void LanverraClient::updateBootFiles() {
    static const char kBootPartition[] = "/ahci00:1";
    const std::string updateFolder = std::string("/ahci00:2") + "/boot1/bootfiles";
    const std::string fresh = readWhole(updateFolder + "/version.txt");
    reportLine(kReportInformation, "new primary partition version.txt is %s\n", fresh.c_str());
    const std::string current = readWhole(std::string(kBootPartition) + "/version.txt");
    reportLine(kReportInformation, "current primary partition version.txt is %s\n",
               current.c_str());
    // Any difference in the bytes starts the copying, an older version as much as a newer one,
    // because the contents are compared and not ordered.
    if (fresh == current) {
        reportLine(kReportInformation, "no primary partition update is required\n");
        return;
    }
    static const char* const kBootFiles[] = {"bootrom.sys", "nvram.txt", "sys.ini", "version.txt",
                                             "eeimage.bin"};
    for (const char* file : kBootFiles) {
        const std::string destination = std::string(kBootPartition) + "/" + file;
        const bool ok = copyFileToBootPartition(updateFolder + "/" + file, destination) == 0;
        // A failed copy is logged and the loop goes on with the next file.
        reportLine(kReportInformation, ok ? "%s copied correctly to %s\n" : "%s copy error to %s\n",
                   file, destination.c_str());
    }
}

// Builds the discovery reply that nobody asked for, with a fixed list of keys in place of a
// requester's. It overwrites mTxBuf. A result of 0, for no device or an overflow, makes
// sendMessage send nothing.
long LanverraClient::createImplicitDiscoveryResponse() {
    OpenTxBuf();
    if (!useDevice(0))
        return 0;
    mpDevice->createDeviceInfo();
    generateKLV(kKeyMessageStart);
    uint8_t* container = room(kHeader) ? mpWrite + 2 : nullptr;
    putWord(kKeyDiscoveryResponse);
    putWord(0);
    static const uint16_t kAnnounced[] = {5,  7,  9,  10, 11, 12, 13, 14, 17,
                                          18, 19, 28, 29, 30, 36, 38, 50};
    for (uint16_t key : kAnnounced)
        generateKLV(key);
    closeContainer(container);
    return mOverflow ? 0 : CloseTxBuf();
}

int LanverraClient::sendMessage(const uint8_t* data, long length, plat::SocketHandle socket,
                                uint32_t address) {
    // Nothing to send counts as success, so Listen does not announce itself after a datagram that
    // called for no reply.
    if (length <= 0)
        return 0;
    // Outgoing messages must pass the same check as incoming ones.
    if (!validateMessage(data, length)) {
        reportLine(kReportError, "ERROR: Tx message discarded - invalid format\n");
        return -1;
    }
    if (mTrace & kTraceRx)
        reportLine(kReportInformation, "Tx: Sending response, len=%ld\n", length);
    // The reply goes to the tool port from mPorts, not to the port the request came from.
    plat::SockAddrIn to{plat::kAfInet, plat::hostToNet16(mPorts.tool), address};
    if (plat::sendTo(socket, data, length, to) != length) {
        reportLine(kReportError, "%s\n", plat::socketErrorText(plat::socketLastError()));
        return -1;
    }
    if ((mTrace & kTraceDump) && (mTrace & kTraceStatus))
        reportLine(kReportInformation, "Tx: sent %ld bytes to %s\n", length,
                   dotted(address).c_str());
    return 0;
}

void LanverraClient::hexdump(const uint8_t* data, long length) const {
    std::string line;
    char piece[24];
    for (long i = 0; i < length; ++i) {
        // A new line starts at each multiple of 8, so 18 bytes give lines at offsets 0x0, 0x8 and
        // 0x10, the last with two bytes.
        if (i % 8 == 0) {
            if (!line.empty()) {
                reportLine(kReportInformation, "%s\n", line.c_str());
                line.clear();
            }
            std::snprintf(piece, sizeof piece, "0x%08lx: ", static_cast<unsigned long>(i));
            line += piece;
        }
        std::snprintf(piece, sizeof piece, "0x%02x ", data[i]);
        line += piece;
    }
    reportLine(kReportInformation, "%s\n", line.c_str());
}

// Uses two sockets: one bound to the listen port on all addresses, the other to the send port on
// the device's own address where it has one. It announces the device once, then serves datagrams
// until mStop is set.
void LanverraClient::Listen() {
    plat::SocketHandle rx = plat::socketDatagram();
    if (rx == plat::kInvalidSocket) {
        reportLine(kReportError, "ERROR: could not create listen socket\n");
        return;
    }
    plat::SocketHandle tx = plat::socketDatagram();
    if (tx == plat::kInvalidSocket) {
        reportLine(kReportError, "ERROR: could not create write socket\n");
        plat::closeSocket(rx);
        return;
    }
    plat::allowBroadcast(tx);
    auto fail = [&]() {
        // The error text is fetched before the sockets are closed, as closing them could replace
        // the last error.
        reportLine(kReportError, "%s\n", plat::socketErrorText(plat::socketLastError()));
        plat::closeSocket(rx);
        plat::closeSocket(tx);
    };
    if (plat::bindSocket(rx, {plat::kAfInet, plat::hostToNet16(mPorts.listen), plat::kInaddrAny}) !=
        0)
        return fail();
    plat::SockAddrIn bound{};
    // Reads the port back because a listen port of 0 lets the system choose one.
    plat::getSocketName(rx, &bound);
    mBoundListenPort = plat::netToHost16(bound.sin_port);

    uint32_t local = plat::kInaddrAny;
    if (useDevice(0)) {
        const char* text = mpDevice->getIpAddress();
        const uint32_t address = text && *text ? plat::inetAddr(text) : plat::kInaddrNone;
        if (address != plat::kInaddrNone)
            local = address;
    }
    const uint16_t sendPort = plat::hostToNet16(mPorts.send);
    if (plat::bindSocket(tx, {plat::kAfInet, sendPort, local}) != 0) {
        // The host name's address need not be this host's (a simulator in a
        // network of its own): answer from any address then.
        if (local == plat::kInaddrAny ||
            plat::bindSocket(tx, {plat::kAfInet, sendPort, plat::kInaddrAny}) != 0)
            return fail();
    }
    plat::setReceiveTimeout(rx, kReceiveWaitMs);

    auto announce = [&]() {
        const long size = createImplicitDiscoveryResponse();
        if (sendMessage(mTxBuf, size, tx, mPorts.announceAddress) != 0)
            reportLine(kReportError, "ERROR: network configuration announcement not sent\n");
    };
    // Unlike announce, the first announcement waits between building and sending; with a last MAC
    // byte of 0x40 that is 8 * 64 = 512 ms.
    const long size = createImplicitDiscoveryResponse();
    if (mpDevice && mpInfo)
        mpDevice->wait(kBackOffPerMacUnitMs * mpInfo->macAddress[5]);
    if (sendMessage(mTxBuf, size, tx, mPorts.announceAddress) != 0)
        reportLine(kReportError, "ERROR: network configuration announcement not sent\n");
    mListening = true;

    while (!mStop) {
        if (mTrace & kTraceRx)
            reportLine(kReportInformation, "Rx: Waiting for messages\n\n");
        plat::SockAddrIn from{};
        bool timedOut = false;
        const long got = plat::recvFromTimed(rx, mRxBuf, kBufferSize, &from, true, &timedOut);
        // A leave that ran out is logged when it does, not at the next request.
        CRemoteChangeLeave::stands();
        // Tested before the error case, so a quiet wait does not raise mRxErrors.
        if (timedOut)
            continue;
        if (got < 0) {
            ++mRxErrors;
            reportLine(kReportError, "%s\n", plat::socketErrorText(plat::socketLastError()));
            continue;
        }
        // A length beyond the buffer marks a datagram that did not fit. It is dropped whole rather
        // than parsed from its first part.
        if (got > static_cast<long>(kBufferSize)) {
            ++mRxErrors;
            reportLine(kReportError, "ERROR: Rx message discarded - %ld bytes, more than %u\n", got,
                       static_cast<unsigned>(kBufferSize));
            continue;
        }
        mSender = from.sin_addr;
        if (mTrace & kTraceRx)
            reportLine(kReportInformation, "Rx: Received buffer, len=%ld from %s\n", got,
                       dotted(mSender).c_str());
        if ((mTrace & kTraceRx) && (mTrace & kTraceDump))
            hexdump(mRxBuf, got);
        if (!validateMessage(mRxBuf, got)) {
            reportLine(kReportError, "ERROR: Rx message discarded - invalid format\n");
        } else {
            const long reply = processRxMsg(mRxBuf, got);
            // If the direct reply cannot be sent, the device announces itself at the announce
            // address instead.
            if (sendMessage(mTxBuf, reply, tx, mSender) != 0)
                announce();
        }
        // Comes after the send, so the requester has its answer before the device goes down. The
        // flag is cleared first, so one request leads to one reset.
        if (mResetPending) {
            mResetPending = false;
            if (cUserDevice* device = cUserDevice::getDevice(static_cast<long>(mSubIndex))) {
                reportLine(kReportInformation, "****** Resetting device. SubIndex=%u\n",
                           static_cast<unsigned>(mSubIndex));
                device->wait(kResetWaitMs);
                device->resetDevice();
            }
        }
    }
    mListening = false;
    plat::closeSocket(rx);
    plat::closeSocket(tx);
}

extern "C" void lanverraTrace(int bits) {
    // Without a living client the call does nothing.
    if (LanverraClient::mpThisClient)
        LanverraClient::mpThisClient->setTraceLevel(static_cast<uint32_t>(bits));
}

extern "C" void tm_lanverraRemoteChanges(int on) {
    // Works without a client too, since the leave is kept outside the client object.
    LanverraClient::setRemoteChangesEnabled(on != 0);
}
