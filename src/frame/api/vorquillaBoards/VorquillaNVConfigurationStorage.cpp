#include "frame/api/vorquillaBoards/VorquillaNVConfigurationStorage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/FileSync.h"
#include "platform/FrameRoot.h"
#include "platform/Path.h"
#include "runtime/ReportLine.h"

namespace {

enum ConfigItemSelector : int {
    kItemDefinitionType = 0,
    kItemReserved = 1,
    kItemDetectedLineRate = 2,
    kItemRefInputSelect = 3,
    kItemRefInfoPreviouslySet = 4,
    kItemChassisSerialNumber = 5,
    kItemIPAddress = 6,
    kItemNetmask = 7,
    kItemGateway = 8,
    kItemSystemName = 9,
    kItemAssetTag = 10,
    kItemLocation = 11,
    kItemFanSpeed = 12,
    kItemSNMPCommunityName = 13,
    kItemSNMPEnabled = 14,
    kItemSNMPTrap0 = 15,
    kNumItems = 18,
};

struct ConfigInfo {
    unsigned component;
    unsigned offset;
    unsigned length;
};

// Indexed by selector.
const ConfigInfo configInfo[kNumItems] = {
    {0, 22, 2},  {0, 24, 162}, {0, 186, 2}, {0, 188, 2},  {0, 190, 2},  {0, 240, 11},
    {0, 8, 4},   {0, 12, 4},   {0, 16, 4},  {0, 192, 16}, {0, 208, 16}, {0, 224, 16},
    {0, 256, 2}, {0, 258, 16}, {0, 274, 1}, {0, 275, 4},  {0, 279, 4},  {0, 283, 4},
};

constexpr unsigned kImageSize = CVorquillaNVConfigurationStorage::kImageSize;
constexpr unsigned kCacheSize = 0x8000;
constexpr uint8_t kErasedValue = 0x00;
constexpr unsigned kChecksumOffset = 0;
constexpr unsigned kSizeOffset = 2;
constexpr unsigned kVersionOffset = 4;
constexpr uint16_t kInvalidSize = 0xFFFF;
constexpr uint16_t kLayoutVersion = 0x0101;
constexpr const char* kComponentName = "FrameData(A0)";
constexpr const char* kDiskFile = "C:\\V_FRAME\\EEPromBPA0";
constexpr const char* kDiskDirectory = "C:\\V_FRAME";
// Text saves: root + name + "." + extension.
constexpr size_t kMaxSaveNameLength = 63;

uint16_t word(const uint8_t* image, unsigned offset) {
    return static_cast<uint16_t>(image[offset] | (image[offset + 1] << 8));
}

void putWord(uint8_t* image, unsigned offset, uint16_t value) {
    image[offset] = static_cast<uint8_t>(value & 0xFF);
    image[offset + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

class CVorquillaNVConfigurationStorageImpl {
public:
    CVorquillaNVConfigurationStorageImpl();
    virtual ~CVorquillaNVConfigurationStorageImpl() = default;
    virtual unsigned getSize(unsigned component);
    virtual bool getBytes(unsigned component, unsigned offset, unsigned char* dst, unsigned length);
    virtual bool putBytes(unsigned component, unsigned offset, const unsigned char* src,
                          unsigned length);

    bool getItem(int selector, void* dst, unsigned length);
    bool putToNVWithChecksum(int selector, const void* src, unsigned length);
    bool getU16(int selector, unsigned short& value);
    bool putU16(int selector, unsigned short value);
    bool isInitialized(unsigned component);
    bool doInitialization(unsigned component);
    bool isChecksumValid(unsigned component);
    bool forceCorrectChecksum(unsigned component);
    bool cacheHeaderValid() const { return areContentsValid(mCache.data()); }
    bool componentInitialized() const { return mCacheValid && mStored; }
    bool saveCacheToDisk(const char* extension);
    bool refillCache() { return fillCacheFromNV(); }

private:
    static void makeAdler32CRCtable();
    static uint16_t calculateChecksum(const uint8_t* image);
    static bool areContentsValid(const uint8_t* image);
    void writeHeader();
    void initializeEEPROMAndCache();
    bool fillCacheFromNV();
    bool flushCacheToNV();
    bool readImage(std::vector<uint8_t>& image, bool& exists);
    bool writeImage(const uint8_t* image);

    std::vector<uint8_t> mCache;
    bool mInitialized = false;
    bool mStored = false;
    bool mCacheValid = false;

    static uint32_t mCRCTable[256];
    static bool mCRCTableInitialized;
};

uint32_t CVorquillaNVConfigurationStorageImpl::mCRCTable[256];
bool CVorquillaNVConfigurationStorageImpl::mCRCTableInitialized = false;

void CVorquillaNVConfigurationStorageImpl::makeAdler32CRCtable() {
    // Named after Adler-32 but the CRC-32 of IEEE 802.3.
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        mCRCTable[i] = c;
    }
    mCRCTableInitialized = true;
}

uint16_t CVorquillaNVConfigurationStorageImpl::calculateChecksum(const uint8_t* image) {
    // Every byte of the image after the checksum word itself.
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned i = kSizeOffset; i < kImageSize; ++i)
        crc = mCRCTable[(crc ^ image[i]) & 0xFF] ^ (crc >> 8);
    return static_cast<uint16_t>(~crc & 0xFFFF);
}

bool CVorquillaNVConfigurationStorageImpl::areContentsValid(const uint8_t* image) {
    uint16_t size = word(image, kSizeOffset);
    return size >= kImageSize && size != kInvalidSize &&
           word(image, kVersionOffset) == kLayoutVersion &&
           word(image, kChecksumOffset) == calculateChecksum(image);
}

CVorquillaNVConfigurationStorageImpl::CVorquillaNVConfigurationStorageImpl()
    : mCache(kCacheSize, kErasedValue) {
    if (!mCRCTableInitialized)
        makeAdler32CRCtable();
    initializeEEPROMAndCache();
}

void CVorquillaNVConfigurationStorageImpl::writeHeader() {
    putWord(mCache.data(), kSizeOffset, static_cast<uint16_t>(kImageSize));
    putWord(mCache.data(), kVersionOffset, kLayoutVersion);
    putWord(mCache.data(), kChecksumOffset, calculateChecksum(mCache.data()));
}

void CVorquillaNVConfigurationStorageImpl::initializeEEPROMAndCache() {
    if (mInitialized)
        return;
    if (!fillCacheFromNV()) {
        std::fill(mCache.begin(), mCache.begin() + kImageSize, kErasedValue);
        writeHeader();
        mCacheValid = true;
        mStored = flushCacheToNV();
    } else if (cacheHeaderValid()) {
        mCacheValid = true;
        mStored = true;
    } else {
        // The file is kept as found: rewriting its header would make the
        // damage look valid. The items stay readable; the next change or an
        // explicit initialisation writes a whole new image.
        saveCacheToDisk("inv");
        reportLine(kReportError,
                   "ERROR: %s EEPROM disk file (%s) has an invalid header, left unrepaired\n",
                   kComponentName, kDiskFile);
        mCacheValid = true;
        mStored = false;
    }
    mInitialized = componentInitialized();
}

bool CVorquillaNVConfigurationStorageImpl::readImage(std::vector<uint8_t>& image, bool& exists) {
    std::string data;
    exists = plat::readWholeFile(kDiskFile, &data);
    image.assign(kImageSize, kErasedValue);
    if (!exists)
        return false;
    std::copy_n(data.begin(), std::min<size_t>(data.size(), kImageSize), image.begin());
    return data.size() >= kImageSize;
}

bool CVorquillaNVConfigurationStorageImpl::writeImage(const uint8_t* image) {
    // A new file renamed over the old, so that a crash leaves one or the other.
    std::string temp = std::string(kDiskFile) + ".new";
    uint32_t code = plat::createDirectory(kDiskDirectory);
    if (code != plat::kErrorSuccess && code != plat::kErrorAlreadyExists)
        return false;
    if (plat::writeFileDurably(temp, std::string(reinterpret_cast<const char*>(image), kImageSize)))
        return false;
    if (plat::moveFile(temp, kDiskFile)) {
        plat::deleteFile(temp);
        return false;
    }
    plat::syncParentDirectory(kDiskFile);
    return true;
}

bool CVorquillaNVConfigurationStorageImpl::fillCacheFromNV() {
    std::vector<uint8_t> image;
    bool exists = false;
    bool whole = readImage(image, exists);
    if (!exists) {
        std::printf("Could not open %s EEPROM disk file (%s) during cache fill\n", kComponentName,
                    kDiskFile);
        return false;
    }
    std::copy(image.begin(), image.end(), mCache.begin());
    if (!whole)
        std::printf("Could not read the whole of %s EEPROM (%s) cache from disk\n", kComponentName,
                    kDiskFile);
    return true;
}

bool CVorquillaNVConfigurationStorageImpl::flushCacheToNV() {
    if (!writeImage(mCache.data())) {
        std::printf("Could not create %s EEPROM disk file (%s) for cache flush\n", kComponentName,
                    kDiskFile);
        return false;
    }
    std::printf("Flushing cache for %s EEPROM disk file (%s)\n", kComponentName, kDiskFile);
    return true;
}

bool CVorquillaNVConfigurationStorageImpl::saveCacheToDisk(const char* extension) {
    char name[kMaxSaveNameLength + 1];
    int n = extension ? std::snprintf(name, sizeof name, "%s%s.%s", gFileSystemRoot.c_str(),
                                      kComponentName, extension)
                      : std::snprintf(name, sizeof name, "%s%s.sav", gFileSystemRoot.c_str(),
                                      kComponentName);
    std::string host;
    // Bounded, and only under the frame disk root.
    std::string root = plat::diskRoot() + "/";
    if (n < 0 || static_cast<size_t>(n) > kMaxSaveNameLength || !plat::mapPath(name, &host) ||
        host.compare(0, root.size(), root) != 0) {
        std::printf("Could not open file \"%s\" to save EEPROM cache\n", name);
        return false;
    }
    std::string text;
    char field[8];
    for (unsigned i = 0; i + 1 < kImageSize; i += 2) {
        std::snprintf(field, sizeof field, "%04x ", word(mCache.data(), i));
        text += field;
    }
    if (plat::writeFileDurably(name, text)) {
        std::printf("Could not open file \"%s\" to save EEPROM cache\n", name);
        return false;
    }
    std::printf("EEPROM cache saved to \"%s\"\n", name);
    return true;
}

unsigned CVorquillaNVConfigurationStorageImpl::getSize(unsigned component) {
    return component == 0 ? kImageSize : 0;
}

bool CVorquillaNVConfigurationStorageImpl::getBytes(unsigned component, unsigned offset,
                                                    unsigned char* dst, unsigned length) {
    if (component != 0 || !dst || offset > kImageSize || length > kImageSize - offset)
        return false;
    std::string data;
    if (!plat::readWholeFile(kDiskFile, &data))
        return false;
    if (offset >= data.size()) {
        std::memset(dst, kErasedValue, length);
        return true;
    }
    if (length > data.size() - offset)
        return false;
    std::memcpy(dst, data.data() + offset, length);
    return true;
}

bool CVorquillaNVConfigurationStorageImpl::putBytes(unsigned component, unsigned offset,
                                                    const unsigned char* src, unsigned length) {
    if (component != 0 || !src)
        return false;
    std::vector<uint8_t> image;
    bool exists = false;
    readImage(image, exists);
    unsigned fit = offset >= kImageSize ? 0 : std::min(length, kImageSize - offset);
    std::copy_n(src, fit, image.begin() + std::min(offset, kImageSize));
    if (fit > 0 && !writeImage(image.data())) {
        std::printf("Could not write 0x%04x bytes to offset 0x%04x of %s EEPROM disk file (%s)\n",
                    fit, offset, kComponentName, kDiskFile);
        return false;
    }
    if (fit < length) {
        std::printf("0x%04x attempt to write past 0x%04x for %s EEPROM disk file (%s)\n",
                    offset + fit, kImageSize - 1, kComponentName, kDiskFile);
        return false;
    }
    return true;
}

bool CVorquillaNVConfigurationStorageImpl::getItem(int selector, void* dst, unsigned length) {
    const ConfigInfo& item = configInfo[selector];
    std::memcpy(dst, mCache.data() + item.offset, std::min(length, item.length));
    return true;
}

bool CVorquillaNVConfigurationStorageImpl::putToNVWithChecksum(int selector, const void* src,
                                                               unsigned length) {
    const ConfigInfo& item = configInfo[selector];
    std::memcpy(mCache.data() + item.offset, src, std::min(length, item.length));
    // The whole image goes out at once with a header that matches it.
    writeHeader();
    mStored = flushCacheToNV();
    mInitialized = componentInitialized();
    return mStored;
}

bool CVorquillaNVConfigurationStorageImpl::getU16(int selector, unsigned short& value) {
    value = word(mCache.data(), configInfo[selector].offset);
    return true;
}

bool CVorquillaNVConfigurationStorageImpl::putU16(int selector, unsigned short value) {
    uint8_t bytes[2];
    putWord(bytes, 0, value);
    return putToNVWithChecksum(selector, bytes, 2);
}

bool CVorquillaNVConfigurationStorageImpl::isInitialized(unsigned component) {
    if (component != 0)
        return false;
    std::vector<uint8_t> image;
    bool exists = false;
    readImage(image, exists);
    return exists && areContentsValid(image.data());
}

bool CVorquillaNVConfigurationStorageImpl::doInitialization(unsigned component) {
    if (component != 0)
        return false;
    std::fill(mCache.begin(), mCache.begin() + kImageSize, kErasedValue);
    writeHeader();
    mCacheValid = true;
    mStored = flushCacheToNV();
    mInitialized = componentInitialized();
    return mStored;
}

bool CVorquillaNVConfigurationStorageImpl::isChecksumValid(unsigned component) {
    if (component != 0)
        return false;
    std::vector<uint8_t> image;
    bool exists = false;
    readImage(image, exists);
    return exists && word(image.data(), kChecksumOffset) == calculateChecksum(image.data());
}

bool CVorquillaNVConfigurationStorageImpl::forceCorrectChecksum(unsigned component) {
    if (component != 0)
        return false;
    std::vector<uint8_t> image;
    bool exists = false;
    readImage(image, exists);
    if (!exists)
        return false;
    putWord(image.data(), kChecksumOffset, calculateChecksum(image.data()));
    return writeImage(image.data());
}

// The front.

CVorquillaNVConfigurationStorage* CVorquillaNVConfigurationStorage::pTheInstance = nullptr;
CVorquillaNVConfigurationStorageImpl* CVorquillaNVConfigurationStorage::mpImpl = nullptr;

namespace {
std::mutex& instanceLock() {
    static std::mutex lock;
    return lock;
}
}  // namespace

CVorquillaNVConfigurationStorage* CVorquillaNVConfigurationStorage::instance() {
    std::lock_guard<std::mutex> guard(instanceLock());
    if (!pTheInstance)
        pTheInstance = new CVorquillaNVConfigurationStorage();
    return pTheInstance;
}

CVorquillaNVConfigurationStorage::Kept CVorquillaNVConfigurationStorage::takeInstance() {
    std::lock_guard<std::mutex> guard(instanceLock());
    Kept kept{pTheInstance, mpImpl};
    pTheInstance = nullptr;
    mpImpl = nullptr;
    return kept;
}

void CVorquillaNVConfigurationStorage::putBackInstance(Kept kept) {
    std::lock_guard<std::mutex> guard(instanceLock());
    delete mpImpl;
    delete pTheInstance;
    mpImpl = kept.impl;
    pTheInstance = kept.instance;
}

CVorquillaNVConfigurationStorage::CVorquillaNVConfigurationStorage() {
    if (mpImpl) {
        reportLine(kReportError, "ERROR: Second ctor call for CVorquillaNVConfigurationStorage\n");
        return;
    }
    mpImpl = new CVorquillaNVConfigurationStorageImpl();
}

CVorquillaNVConfigurationStorage::~CVorquillaNVConfigurationStorage() {}

bool CVorquillaNVConfigurationStorage::isChecksumOk() {
    return mpImpl->cacheHeaderValid() && mpImpl->isChecksumValid(0);
}

bool CVorquillaNVConfigurationStorage::getDefinitionType(unsigned short& v) {
    return mpImpl->getU16(kItemDefinitionType, v);
}
bool CVorquillaNVConfigurationStorage::setDefinitionType(unsigned short v) {
    return mpImpl->putU16(kItemDefinitionType, v);
}
bool CVorquillaNVConfigurationStorage::getDetectedLineRate(unsigned short& v) {
    return mpImpl->getU16(kItemDetectedLineRate, v);
}
bool CVorquillaNVConfigurationStorage::setDetectedLineRate(unsigned short v) {
    return mpImpl->putU16(kItemDetectedLineRate, v);
}
bool CVorquillaNVConfigurationStorage::getRefInputSelect(unsigned short& v) {
    return mpImpl->getU16(kItemRefInputSelect, v);
}
bool CVorquillaNVConfigurationStorage::setRefInputSelect(unsigned short v) {
    return mpImpl->putU16(kItemRefInputSelect, v);
}
bool CVorquillaNVConfigurationStorage::getRefInfoPreviouslySet(unsigned short& v) {
    return mpImpl->getU16(kItemRefInfoPreviouslySet, v);
}
bool CVorquillaNVConfigurationStorage::setRefInfoPreviouslySet(unsigned short v) {
    return mpImpl->putU16(kItemRefInfoPreviouslySet, v);
}
bool CVorquillaNVConfigurationStorage::getFanSpeed(unsigned short& v) {
    return mpImpl->getU16(kItemFanSpeed, v);
}
bool CVorquillaNVConfigurationStorage::setFanSpeed(unsigned short v) {
    return mpImpl->putU16(kItemFanSpeed, v);
}

namespace {

// Least significant byte first, or most significant first.
void addressToBytes(ConfigIPAddress a, uint8_t* b, bool msbFirst) {
    for (int i = 0; i < 4; ++i)
        b[msbFirst ? 3 - i : i] = static_cast<uint8_t>(a >> (8 * i));
}

ConfigIPAddress bytesToAddress(const uint8_t* b, bool msbFirst) {
    ConfigIPAddress a = 0;
    for (int i = 0; i < 4; ++i)
        a |= static_cast<ConfigIPAddress>(b[msbFirst ? 3 - i : i]) << (8 * i);
    return a;
}

}  // namespace

static bool getAddress(CVorquillaNVConfigurationStorageImpl* impl, int selector,
                       ConfigIPAddress& address, bool msbFirst) {
    uint8_t b[4];
    impl->getItem(selector, b, 4);
    address = bytesToAddress(b, msbFirst);
    return true;
}

static bool setAddress(CVorquillaNVConfigurationStorageImpl* impl, int selector,
                       ConfigIPAddress address, bool msbFirst) {
    uint8_t b[4];
    addressToBytes(address, b, msbFirst);
    return impl->putToNVWithChecksum(selector, b, 4);
}

bool CVorquillaNVConfigurationStorage::getIPAddress(unsigned set, ConfigIPAddress& a) {
    return set == 0 && getAddress(mpImpl, kItemIPAddress, a, false);
}
bool CVorquillaNVConfigurationStorage::setIPAddress(unsigned set, ConfigIPAddress a) {
    return set == 0 && setAddress(mpImpl, kItemIPAddress, a, false);
}
bool CVorquillaNVConfigurationStorage::getNetmask(unsigned set, ConfigIPAddress& a) {
    return set == 0 && getAddress(mpImpl, kItemNetmask, a, true);
}
bool CVorquillaNVConfigurationStorage::setNetmask(unsigned set, ConfigIPAddress a) {
    return set == 0 && setAddress(mpImpl, kItemNetmask, a, true);
}
bool CVorquillaNVConfigurationStorage::getGateway(unsigned set, ConfigIPAddress& a) {
    return set == 0 && getAddress(mpImpl, kItemGateway, a, false);
}
bool CVorquillaNVConfigurationStorage::setGateway(unsigned set, ConfigIPAddress a) {
    return set == 0 && setAddress(mpImpl, kItemGateway, a, false);
}
bool CVorquillaNVConfigurationStorage::getSNMPTrapAddress(eSNMPTrapIpId id, ConfigIPAddress& a) {
    return id >= 0 && id <= 2 &&
           getAddress(mpImpl, kItemSNMPTrap0 + static_cast<int>(id), a, false);
}
bool CVorquillaNVConfigurationStorage::setSNMPTrapAddress(eSNMPTrapIpId id, ConfigIPAddress a) {
    return id >= 0 && id <= 2 &&
           setAddress(mpImpl, kItemSNMPTrap0 + static_cast<int>(id), a, false);
}

bool CVorquillaNVConfigurationStorage::getMAC(unsigned, ConfigMACAddress& mac) {
    std::memset(mac.bytes, 0, sizeof mac.bytes);
    return true;
}
bool CVorquillaNVConfigurationStorage::setMAC(unsigned, const ConfigMACAddress&) {
    return false;
}

bool CVorquillaNVConfigurationStorage::getSystemName(unsigned char* d, unsigned n) {
    return mpImpl->getItem(kItemSystemName, d, n);
}
bool CVorquillaNVConfigurationStorage::setSystemName(const unsigned char* s, unsigned n) {
    return mpImpl->putToNVWithChecksum(kItemSystemName, s, n);
}
bool CVorquillaNVConfigurationStorage::getAssetTag(unsigned char* d, unsigned n) {
    return mpImpl->getItem(kItemAssetTag, d, n);
}
bool CVorquillaNVConfigurationStorage::setAssetTag(const unsigned char* s, unsigned n) {
    return mpImpl->putToNVWithChecksum(kItemAssetTag, s, n);
}
bool CVorquillaNVConfigurationStorage::getLocation(unsigned char* d, unsigned n) {
    return mpImpl->getItem(kItemLocation, d, n);
}
bool CVorquillaNVConfigurationStorage::setLocation(const unsigned char* s, unsigned n) {
    return mpImpl->putToNVWithChecksum(kItemLocation, s, n);
}
bool CVorquillaNVConfigurationStorage::getSNMPCommunityName(unsigned char* d, unsigned n) {
    return mpImpl->getItem(kItemSNMPCommunityName, d, n);
}
bool CVorquillaNVConfigurationStorage::setSNMPCommunityName(const unsigned char* s, unsigned n) {
    return mpImpl->putToNVWithChecksum(kItemSNMPCommunityName, s, n);
}
bool CVorquillaNVConfigurationStorage::getSNMPEnabled(unsigned char& v) {
    return mpImpl->getItem(kItemSNMPEnabled, &v, 1);
}
bool CVorquillaNVConfigurationStorage::setSNMPEnabled(unsigned char v) {
    return mpImpl->putToNVWithChecksum(kItemSNMPEnabled, &v, 1);
}
bool CVorquillaNVConfigurationStorage::getChassisSerialNumber(char* d) {
    return mpImpl->getItem(kItemChassisSerialNumber, d, 11);
}
bool CVorquillaNVConfigurationStorage::setChassisSerialNumber(const char* s) {
    return mpImpl->putToNVWithChecksum(kItemChassisSerialNumber, s, 11);
}

bool CVorquillaNVConfigurationStorage::isInitialized() {
    return isInitialized(0u);
}
bool CVorquillaNVConfigurationStorage::doInitialization() {
    return doInitialization(0u);
}
bool CVorquillaNVConfigurationStorage::isInitialized(unsigned c) {
    return mpImpl->isInitialized(c);
}
bool CVorquillaNVConfigurationStorage::doInitialization(unsigned c) {
    return mpImpl->doInitialization(c);
}
bool CVorquillaNVConfigurationStorage::isChecksumValid(unsigned c) {
    return mpImpl->isChecksumValid(c);
}
bool CVorquillaNVConfigurationStorage::forceCorrectChecksum(unsigned c) {
    return mpImpl->forceCorrectChecksum(c);
}
unsigned CVorquillaNVConfigurationStorage::getSize(unsigned c) {
    return mpImpl->getSize(c);
}
bool CVorquillaNVConfigurationStorage::getBytes(unsigned c, unsigned o, unsigned char* d,
                                                unsigned n) {
    return mpImpl->getBytes(c, o, d, n);
}
bool CVorquillaNVConfigurationStorage::putBytes(unsigned c, unsigned o, const unsigned char* s,
                                                unsigned n) {
    return mpImpl->putBytes(c, o, s, n);
}
