// The frame's small non-volatile settings (serial number, names, network
// address, fan speed, SNMP and the last reference), kept in a checksummed
// 287-byte image: a RAM cache written through to its disk file.
#pragma once

#include <cstdint>

#include "runtime/FreshInstanceScope.h"

typedef uint32_t ConfigIPAddress;
struct ConfigMACAddress {
    uint8_t bytes[6];
};
enum eSNMPTrapIpId : int { kSNMPTrapIp0 = 0, kSNMPTrapIp1 = 1, kSNMPTrapIp2 = 2 };

class CNVConfigurationStorage {
public:
    virtual bool isChecksumOk() = 0;
    virtual bool getDefinitionType(unsigned short& value) = 0;
    virtual bool setDefinitionType(unsigned short value) = 0;
    virtual bool getDetectedLineRate(unsigned short& value) = 0;
    virtual bool setDetectedLineRate(unsigned short value) = 0;
    virtual bool getRefInputSelect(unsigned short& value) = 0;
    virtual bool setRefInputSelect(unsigned short value) = 0;
    virtual bool getRefInfoPreviouslySet(unsigned short& value) = 0;
    virtual bool setRefInfoPreviouslySet(unsigned short value) = 0;
    virtual unsigned getNetworkAddressInfoSetCount() = 0;
    virtual bool getIPAddress(unsigned set, ConfigIPAddress& address) = 0;
    virtual bool setIPAddress(unsigned set, ConfigIPAddress address) = 0;
    virtual bool getNetmask(unsigned set, ConfigIPAddress& address) = 0;
    virtual bool setNetmask(unsigned set, ConfigIPAddress address) = 0;
    virtual bool getGateway(unsigned set, ConfigIPAddress& address) = 0;
    virtual bool setGateway(unsigned set, ConfigIPAddress address) = 0;
    virtual bool getMAC(unsigned set, ConfigMACAddress& mac) = 0;
    virtual bool setMAC(unsigned set, const ConfigMACAddress& mac) = 0;
    virtual unsigned getSystemNameMaxSize() = 0;
    virtual bool getSystemName(unsigned char* dst, unsigned length) = 0;
    virtual bool setSystemName(const unsigned char* src, unsigned length) = 0;
    virtual unsigned getAssetTagMaxSize() = 0;
    virtual bool getAssetTag(unsigned char* dst, unsigned length) = 0;
    virtual bool setAssetTag(const unsigned char* src, unsigned length) = 0;
    virtual unsigned getLocationMaxSize() = 0;
    virtual bool getLocation(unsigned char* dst, unsigned length) = 0;
    virtual bool setLocation(const unsigned char* src, unsigned length) = 0;
    virtual ~CNVConfigurationStorage() {}
    virtual bool isInitialized() = 0;
    virtual bool doInitialization() = 0;
    virtual unsigned getNumNVComponents() = 0;
    virtual bool isInitialized(unsigned component) = 0;
    virtual bool doInitialization(unsigned component) = 0;
    virtual bool isChecksumValid(unsigned component) = 0;
    virtual bool forceCorrectChecksum(unsigned component) = 0;
    virtual unsigned getSize(unsigned component) = 0;
    virtual bool getBytes(unsigned component, unsigned offset, unsigned char* dst,
                          unsigned length) = 0;
    virtual bool putBytes(unsigned component, unsigned offset, const unsigned char* src,
                          unsigned length) = 0;
    virtual unsigned getSNMPCommunityNameMaxSize() = 0;
    virtual bool getSNMPCommunityName(unsigned char* dst, unsigned length) = 0;
    virtual bool setSNMPCommunityName(const unsigned char* src, unsigned length) = 0;
    virtual bool getFanSpeed(unsigned short& value) = 0;
    virtual bool setFanSpeed(unsigned short value) = 0;
    virtual bool getSNMPTrapAddress(eSNMPTrapIpId id, ConfigIPAddress& address) = 0;
    virtual bool setSNMPTrapAddress(eSNMPTrapIpId id, ConfigIPAddress address) = 0;
    virtual bool getSNMPEnabled(unsigned char& value) = 0;
    virtual bool setSNMPEnabled(unsigned char value) = 0;
    virtual bool getChassisSerialNumber(char* dst) = 0;
    virtual bool setChassisSerialNumber(const char* src) = 0;
};

class CVorquillaNVConfigurationStorageImpl;

class CVorquillaNVConfigurationStorage : public CNVConfigurationStorage {
public:
    // Created on first use; reads (or makes) the disk file then.
    static CVorquillaNVConfigurationStorage* instance();
    // For tests of a first start: the storage made in the scope is dropped
    // at its end.
    using ScopedFreshInstance = FreshInstanceScope<CVorquillaNVConfigurationStorage>;

    bool isChecksumOk() override;
    bool getDefinitionType(unsigned short& value) override;
    bool setDefinitionType(unsigned short value) override;
    bool getDetectedLineRate(unsigned short& value) override;
    bool setDetectedLineRate(unsigned short value) override;
    bool getRefInputSelect(unsigned short& value) override;
    bool setRefInputSelect(unsigned short value) override;
    bool getRefInfoPreviouslySet(unsigned short& value) override;
    bool setRefInfoPreviouslySet(unsigned short value) override;
    unsigned getNetworkAddressInfoSetCount() override { return 1; }
    bool getIPAddress(unsigned set, ConfigIPAddress& address) override;
    bool setIPAddress(unsigned set, ConfigIPAddress address) override;
    bool getNetmask(unsigned set, ConfigIPAddress& address) override;
    bool setNetmask(unsigned set, ConfigIPAddress address) override;
    bool getGateway(unsigned set, ConfigIPAddress& address) override;
    bool setGateway(unsigned set, ConfigIPAddress address) override;
    bool getMAC(unsigned set, ConfigMACAddress& mac) override;
    // There is no MAC item: nothing is stored and the answer is false.
    bool setMAC(unsigned set, const ConfigMACAddress& mac) override;
    unsigned getSystemNameMaxSize() override { return kStringSize; }
    bool getSystemName(unsigned char* dst, unsigned length) override;
    bool setSystemName(const unsigned char* src, unsigned length) override;
    unsigned getAssetTagMaxSize() override { return kStringSize; }
    bool getAssetTag(unsigned char* dst, unsigned length) override;
    bool setAssetTag(const unsigned char* src, unsigned length) override;
    unsigned getLocationMaxSize() override { return kStringSize; }
    bool getLocation(unsigned char* dst, unsigned length) override;
    bool setLocation(const unsigned char* src, unsigned length) override;
    ~CVorquillaNVConfigurationStorage() override;
    bool isInitialized() override;
    bool doInitialization() override;
    unsigned getNumNVComponents() override { return 1; }
    bool isInitialized(unsigned component) override;
    bool doInitialization(unsigned component) override;
    bool isChecksumValid(unsigned component) override;
    bool forceCorrectChecksum(unsigned component) override;
    unsigned getSize(unsigned component) override;
    bool getBytes(unsigned component, unsigned offset, unsigned char* dst,
                  unsigned length) override;
    bool putBytes(unsigned component, unsigned offset, const unsigned char* src,
                  unsigned length) override;
    unsigned getSNMPCommunityNameMaxSize() override { return kStringSize; }
    bool getSNMPCommunityName(unsigned char* dst, unsigned length) override;
    bool setSNMPCommunityName(const unsigned char* src, unsigned length) override;
    bool getFanSpeed(unsigned short& value) override;
    bool setFanSpeed(unsigned short value) override;
    bool getSNMPTrapAddress(eSNMPTrapIpId id, ConfigIPAddress& address) override;
    bool setSNMPTrapAddress(eSNMPTrapIpId id, ConfigIPAddress address) override;
    bool getSNMPEnabled(unsigned char& value) override;
    bool setSNMPEnabled(unsigned char value) override;
    // 11 bytes.
    bool getChassisSerialNumber(char* dst) override;
    bool setChassisSerialNumber(const char* src) override;

    static constexpr unsigned kStringSize = 16;
    static constexpr unsigned kImageSize = 0x011F;

private:
    friend class FreshInstanceScope<CVorquillaNVConfigurationStorage>;
    struct Kept {
        CVorquillaNVConfigurationStorage* instance;
        CVorquillaNVConfigurationStorageImpl* impl;
    };
    static Kept takeInstance();
    static void putBackInstance(Kept kept);

    CVorquillaNVConfigurationStorage();
    static CVorquillaNVConfigurationStorage* pTheInstance;
    static CVorquillaNVConfigurationStorageImpl* mpImpl;
};
