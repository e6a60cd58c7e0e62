#include "netsvc/NetworkDevice.h"

#include <cctype>
#include <cstring>

#include "platform/Path.h"
#include "platform/Socket.h"
#include "runtime/ReportLine.h"

cUserDevice* cUserDevice::pLocalDevices[cUserDevice::kMaxSubIndex + 1] = {};
uint32_t cUserDevice::subsystemBitMask = 0;
uint32_t cUserDevice::subsystemOnlineBitMask = 0;

namespace {

uint32_t dottedToHost(const char* text) {
    if (!text || !*text)
        return 0;
    const uint32_t net = plat::inetAddr(text);
    return net == plat::kInaddrNone ? 0 : plat::netToHost32(net);
}

std::string cut(const char* text, std::size_t length) {
    if (!text)
        return std::string();
    std::size_t n = 0;
    while (n < length && text[n] != '\0')
        ++n;
    return std::string(text, n);
}

}  // namespace

cUserDevice::~cUserDevice() {
    setOffline();
    remove();
}

uint32_t cUserDevice::bit() const {
    return mSubIndex > 0 && mSubIndex <= kMaxSubIndex ? 1u << (mSubIndex - 1) : 0u;
}

void cUserDevice::install() {
    if (mSubIndex < 0 || mSubIndex > kMaxSubIndex)
        return;
    pLocalDevices[mSubIndex] = this;
    subsystemBitMask |= bit();
    subsystemOnlineBitMask &= ~bit();
}

void cUserDevice::remove() {
    if (mSubIndex < 0 || mSubIndex > kMaxSubIndex)
        return;
    if (pLocalDevices[mSubIndex] == this)
        pLocalDevices[mSubIndex] = nullptr;
    subsystemBitMask &= ~bit();
    subsystemOnlineBitMask &= ~bit();
}

void cUserDevice::setOnline() {
    subsystemOnlineBitMask |= bit();
}

void cUserDevice::setOffline() {
    subsystemOnlineBitMask &= ~bit();
}

bool cUserDevice::isInstalled() const {
    return (subsystemBitMask & bit()) != 0;
}

bool cUserDevice::isOnline() const {
    return (subsystemOnlineBitMask & bit()) != 0;
}

cUserDevice* cUserDevice::getDevice(long index) {
    return index >= 0 && index <= kMaxSubIndex ? pLocalDevices[index] : nullptr;
}

tDeviceInfo* cUserDevice::getDeviceInfo(long index) {
    cUserDevice* device = getDevice(index);
    return device ? &device->mInfo : nullptr;
}

void SoftwareUpdate::LoadSoftware(uint32_t server, const std::string& fileName, uint32_t) {
    reportLine(kReportInformation, "SoftwareUpdate: LoadSoftware()\n");
    mPercentComplete = 100;
    mServer = server;
    mFileName = fileName;
    mLocalFilePath = "C:\\TFTPFile.bin";
}

cNetworkDevice::cNetworkDevice(int subIndex, CNetworkDeviceHostIF& host)
    : cUserDevice(subIndex), mHost(host), mIpAddress{}, mVerboseMac(true) {}

cNetworkDevice::~cNetworkDevice() = default;

void cNetworkDevice::readMACAddress(uint8_t mac[6]) {
    std::memset(mac, 0, 6);
    if (!mHost.getMACAddress(mac)) {
        std::memset(mac, 0, 6);
        reportLine(kReportInformation, "Could not find MAC Address\n");
        return;
    }
    if (mVerboseMac) {
        reportLine(kReportInformation,
                   "The MAC Address is         : %02x-%02x-%02x-%02x-%02x-%02x\n", mac[0], mac[1],
                   mac[2], mac[3], mac[4], mac[5]);
        mVerboseMac = false;
    }
}

void cNetworkDevice::createDeviceInfo() {
    readMACAddress(mInfo.macAddress);
    mInfo.recordMarker = 1;
    mInfo.ipAddress = dottedToHost(getIpAddress());
    mInfo.subnetMask = dottedToHost(getSubnetMask());
    mInfo.gatewayAddress = dottedToHost(getGatewayAddress());
    mInfo.server1Address = dottedToHost(getServer1Address());
    mInfo.server2Address = dottedToHost(getServer2Address());
    mInfo.deviceDescription = getDeviceDescription();
    mInfo.deviceName = getDeviceName();
    mInfo.systemwideDescription = getSystemwideDescription();
    mInfo.classId = getClassId();
    mInfo.swApplication = getSwApplication();
    mInfo.swVersion = getSwVersion();
    mInfo.swDate = getSwDate();
    mInfo.partNumber = getPartNumber();
    mInfo.serialNumber = getSerialNumber();
    mInfo.hwVersion = getHwVersion();
    mInfo.assetTag = getAssetTag();
    mInfo.location = getLocation();
    mInfo.capability = getCapability();
}

void cNetworkDevice::resetDevice() {
    resetSystem();
}

void cNetworkDevice::wait(unsigned long milliseconds) {
    mHost.sleep(milliseconds);
}

void cNetworkDevice::setIpAddress(uint32_t address) {
    mHost.saveIPAddress(plat::hostToNet32(address));
}

void cNetworkDevice::setSubnetMask(uint32_t mask) {
    mHost.saveSubnetMask(plat::hostToNet32(mask));
}

void cNetworkDevice::setGatewayAddress(uint32_t address) {
    mHost.saveGatewayAddress(plat::hostToNet32(address));
}

void cNetworkDevice::setAssetTag(const char* text, std::size_t length) {
    mHost.setAssetTag(cut(text, length));
}

void cNetworkDevice::setLocation(const char* text, std::size_t length) {
    mHost.setLocation(cut(text, length));
}

void cNetworkDevice::identifyYourself(unsigned long) {
    reportLine(kReportInformation, "This is a network device\n");
}

void cNetworkDevice::updateSoftware(uint32_t server, const std::string& fileName, uint32_t value) {
    mUpdate.LoadSoftware(server, fileName, value);
}

int cNetworkDevice::getSoftwareLoadStatus() {
    return mUpdate.getPercentComplete();
}

void cNetworkDevice::setDeviceName(const std::string& name) const {
    mHost.setFrameName(name);
}

void cNetworkDevice::restoreFactoryDefaults() {
    // A wipe that does not finish must not hold the responder for good.
    static constexpr unsigned long kDrainBoundMs = 60000;
    if (!clearNVFiles(mHost, kDrainBoundMs))
        reportLine(kReportError, "ERROR: NV files not drained within %lu ms\n", kDrainBoundMs);
}

const char* cNetworkDevice::getIpAddress() {
    uint32_t address = 0;
    mIpAddress[0] = '\0';
    if (mHost.getHostAddress(&address)) {
        const plat::InetText text = plat::inetNtoa(address);
        std::strncpy(mIpAddress, text.text, sizeof mIpAddress - 1);
        mIpAddress[sizeof mIpAddress - 1] = '\0';
    }
    return mIpAddress;
}

const char* cNetworkDevice::getDeviceName() {
    // The frame name is where a name set over the network lives; the fixed
    // name stands in only while the frame has none.
    mDeviceName = mHost.getFrameName();
    if (mDeviceName.empty())
        mDeviceName = "VantrelSimulator";
    return mDeviceName.c_str();
}

const char* cNetworkDevice::getDeviceDescription() {
    mDeviceDescription = "Switcher\\Dusmoor V-FRAME\\SystemA\\Frame\\890";
    return mDeviceDescription.c_str();
}

const char* cNetworkDevice::getSwApplication() {
    return mHost.isSecondModel() ? "Dusmoor V-FRAME" : "Vantrel V-FRAME";
}

const char* cNetworkDevice::getAssetTag() {
    mAssetTag = mHost.getAssetTag();
    return mAssetTag.c_str();
}

const char* cNetworkDevice::getLocation() {
    mLocation = mHost.getLocation();
    return mLocation.c_str();
}

uint32_t cNetworkDevice::getClassId() {
    const uint32_t id = mHost.isSecondModel() ? 771052750u : 771052700u;
    return mHost.isSmallFrame() ? id - 500u : id;
}

const char* cNetworkDevice::getframeModel(int fullMEs) {
    static const char* const kModels[] = {"190", "290", "390", "490", "590", "690", "790", "890"};
    return fullMEs >= 1 && fullMEs <= 8 ? kModels[fullMEs - 1] : "000";
}

bool clearNVFiles(CNetworkDeviceHostIF& host, unsigned long boundMs) {
    static constexpr unsigned long kPollMs = 1000;
    reportLine(kReportInformation, " Draining NV files.");
    host.requestNVDelete();
    unsigned long waited = 0;
    while (!host.isDoneDrainingNV()) {
        if (waited >= boundMs)
            return false;
        reportLine(kReportInformation, ".");
        const unsigned long step = boundMs - waited < kPollMs ? boundMs - waited : kPollMs;
        host.sleep(step);
        waited += step;
    }
    return true;
}

void resetSystem() {}

void deleteFilesFromDirectory(const std::string& folder, bool flag) {
    for (const std::string& name : plat::findFiles(folder, "*")) {
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "/" + name;
        if (plat::directoryExists(path)) {
            deleteFilesFromDirectory(path, flag);
            continue;
        }
        std::string lower = name;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower != "nodes.nva" && lower != "nodes.nvb")
            plat::deleteFile(path);
    }
}
