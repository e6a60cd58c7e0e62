// The devices the network configuration responder answers for: a record of
// identity and settings (tDeviceInfo) and the operations behind it. Index 0
// of the registry is the frame itself; 1 to 32 are subsystems, each owning
// one bit of the two subsystem masks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct tDeviceInfo {
    uint8_t macAddress[6] = {0, 0, 0, 0, 0, 0};
    // Host byte order.
    uint32_t ipAddress = 0;
    uint32_t subnetMask = 0;
    uint32_t gatewayAddress = 0;
    uint32_t server1Address = 0;
    uint32_t server2Address = 0;
    uint16_t recordMarker = 0;
    uint32_t classId = 0;
    std::string deviceDescription;
    std::string deviceName;
    std::string systemwideDescription;
    std::string swApplication;
    std::string swVersion;
    std::string swDate;
    std::string serialNumber;
    std::string partNumber;
    std::string hwVersion;
    std::string assetTag;
    std::string location;
    uint16_t capability = 0;
};

class cUserDevice {
public:
    static constexpr int kMaxSubIndex = 32;

    explicit cUserDevice(int subIndex) : mSubIndex(subIndex) {}
    virtual ~cUserDevice();
    cUserDevice(const cUserDevice&) = delete;
    cUserDevice& operator=(const cUserDevice&) = delete;

    virtual void createDeviceInfo() = 0;
    virtual void resetDevice() = 0;
    virtual void wait(unsigned long milliseconds) = 0;
    virtual void setIpAddress(uint32_t) {}
    virtual void setSubnetMask(uint32_t) {}
    virtual void setGatewayAddress(uint32_t) {}
    virtual void setServer1Address(uint32_t) {}
    virtual void setServer2Address(uint32_t) {}
    virtual void setSystemwideDescription(const char* text, std::size_t length) = 0;
    virtual void setAssetTag(const char* text, std::size_t length) = 0;
    virtual void setLocation(const char* text, std::size_t length) = 0;
    virtual void identifyYourself(unsigned long) {}
    virtual void updateSoftware(uint32_t, const std::string&, uint32_t) {}
    virtual int getSoftwareLoadStatus() { return 0; }
    virtual void printStatus() {}
    virtual void setDeviceName(const std::string&) const {}
    virtual void restoreFactoryDefaults() {}
    virtual const char* getIpAddress() { return nullptr; }
    virtual const char* getSubnetMask() { return nullptr; }
    virtual const char* getGatewayAddress() { return nullptr; }
    virtual const char* getServer1Address() { return nullptr; }
    virtual const char* getServer2Address() { return nullptr; }
    virtual const char* getSystemwideDescription() = 0;
    virtual const char* getDeviceName() = 0;
    virtual const char* getDeviceDescription() = 0;
    virtual const char* getSwApplication() = 0;
    virtual const char* getSwVersion() = 0;
    virtual const char* getSwDate() = 0;
    virtual const char* getHwVersion() = 0;
    virtual const char* getSerialNumber() = 0;
    virtual const char* getPartNumber() = 0;
    virtual const char* getAssetTag() = 0;
    virtual const char* getLocation() = 0;
    virtual uint32_t getClassId() = 0;
    virtual uint16_t getCapability() = 0;

    tDeviceInfo& info() { return mInfo; }
    int getSubIndex() const { return mSubIndex; }

    void install();
    void remove();
    void setOnline();
    void setOffline();
    bool isInstalled() const;
    bool isOnline() const;
    static cUserDevice* getDevice(long index);
    static tDeviceInfo* getDeviceInfo(long index);
    static uint32_t getSubSystemBitMask() { return subsystemBitMask; }
    static uint32_t getSubSystemOnlineBitMask() { return subsystemOnlineBitMask; }

protected:
    tDeviceInfo mInfo;

private:
    uint32_t bit() const;

    int mSubIndex;
    static cUserDevice* pLocalDevices[kMaxSubIndex + 1];
    static uint32_t subsystemBitMask;
    static uint32_t subsystemOnlineBitMask;
};

class SoftwareUpdateInterface {
public:
    virtual ~SoftwareUpdateInterface() = default;
    virtual void LoadSoftware(uint32_t server, const std::string& fileName, uint32_t value) = 0;
    int getPercentComplete() const { return mPercentComplete; }

protected:
    int mPercentComplete = 0;
};

// No transfer on the simulated frame: the load completes at once.
class SoftwareUpdate : public SoftwareUpdateInterface {
public:
    void LoadSoftware(uint32_t server, const std::string& fileName, uint32_t value) override;
    const std::string& getLocalFilePath() const { return mLocalFilePath; }

private:
    uint32_t mServer = 0;
    std::string mFileName;
    std::string mLocalFilePath;
};

// What the frame's own device reads and changes outside the responder.
class CNetworkDeviceHostIF {
public:
    virtual ~CNetworkDeviceHostIF() = default;
    virtual std::string getAssetTag() = 0;
    virtual void setAssetTag(const std::string& text) = 0;
    virtual std::string getLocation() = 0;
    virtual void setLocation(const std::string& text) = 0;
    virtual int getNumberOfFullMEs() = 0;
    virtual bool isSecondModel() = 0;
    virtual bool isSmallFrame() = 0;
    // Network byte order, interface 0.
    virtual void saveIPAddress(uint32_t address) = 0;
    virtual void saveSubnetMask(uint32_t mask) = 0;
    virtual void saveGatewayAddress(uint32_t address) = 0;
    virtual std::string getFrameName() = 0;
    virtual void setFrameName(const std::string& name) = 0;
    // Asks the file operations to delete every non-volatile file group.
    virtual void requestNVDelete() = 0;
    virtual bool isDoneDrainingNV() = 0;
    virtual bool getMACAddress(uint8_t mac[6]) = 0;
    virtual bool getHostAddress(uint32_t* networkOrder) = 0;
    virtual void sleep(unsigned long milliseconds) = 0;
};

// The frame itself, index 0.
class cNetworkDevice : public cUserDevice {
public:
    // The host must outlive the device.
    cNetworkDevice(int subIndex, CNetworkDeviceHostIF& host);
    ~cNetworkDevice() override;

    void createDeviceInfo() override;
    void resetDevice() override;
    void wait(unsigned long milliseconds) override;
    void setIpAddress(uint32_t address) override;
    void setSubnetMask(uint32_t mask) override;
    void setGatewayAddress(uint32_t address) override;
    void setSystemwideDescription(const char*, std::size_t) override {}
    void setAssetTag(const char* text, std::size_t length) override;
    void setLocation(const char* text, std::size_t length) override;
    void identifyYourself(unsigned long duration) override;
    void updateSoftware(uint32_t server, const std::string& fileName, uint32_t value) override;
    int getSoftwareLoadStatus() override;
    void setDeviceName(const std::string& name) const override;
    void restoreFactoryDefaults() override;
    const char* getIpAddress() override;
    const char* getSubnetMask() override { return "255.255.255.0"; }
    const char* getGatewayAddress() override { return "192.168.1.1"; }
    const char* getServer1Address() override { return "0.0.0.0"; }
    const char* getServer2Address() override { return "0.0.0.0"; }
    const char* getSystemwideDescription() override { return ""; }
    const char* getDeviceName() override;
    const char* getDeviceDescription() override;
    const char* getSwApplication() override;
    const char* getSwVersion() override { return "1.0X1"; }
    const char* getSwDate() override { return "Feb 27 2014"; }
    const char* getHwVersion() override { return "vxworks"; }
    const char* getSerialNumber() override { return ""; }
    const char* getPartNumber() override { return ""; }
    const char* getAssetTag() override;
    const char* getLocation() override;
    uint32_t getClassId() override;
    uint16_t getCapability() override { return 7; }

    static const char* getframeModel(int fullMEs);

private:
    void readMACAddress(uint8_t mac[6]);

    CNetworkDeviceHostIF& mHost;
    char mIpAddress[32];
    SoftwareUpdate mUpdate;
    bool mVerboseMac;
    std::string mDeviceName;
    std::string mDeviceDescription;
    std::string mAssetTag;
    std::string mLocation;
};

// Deletes every non-volatile file and waits, at most boundMs, until the file
// operations are done; false when the bound ran out first.
bool clearNVFiles(CNetworkDeviceHostIF& host, unsigned long boundMs);
void resetSystem();
// Deletes every file below folder, at any depth, but the two node files.
void deleteFilesFromDirectory(const std::string& folder, bool flag);
