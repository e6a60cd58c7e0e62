// The image store engine's two network interfaces as the frame's IP
// configuration interface; every object shares one settings record that
// lives in memory only.
#pragma once

#include <cstdint>

#include "frame/api/vorquillaBoards/IPConfig.h"

// Plain settings record whose accessors all return true; the bool results let the adapter report a
// failure in one common way. Index 0 or 1 of the arrays is the interface, and netmask and gateway
// have no index because both interfaces share them.
struct SVorqImageStoreIPConfig {
    unsigned long ipAddress[2] = {0, 0};
    unsigned long netmask = 0;
    unsigned long gateway = 0;
    unsigned char mac[2][6] = {};
    // Raised by each setter and lowered by isChangedThenClear; the getters leave it alone.
    bool changed = false;

    bool getIPAddress(unsigned sel, unsigned long& a) const;
    bool setIPAddress(unsigned sel, unsigned long a);
    bool getMAC(unsigned sel, unsigned char* m) const;
    bool setMAC(unsigned sel, const unsigned char* m);
    bool getNetmask(unsigned long& m) const;
    bool setNetmask(unsigned long m);
    bool getGateway(unsigned long& g) const;
    bool setGateway(unsigned long g);
};

extern SVorqImageStoreIPConfig gImageStoreIpConfig;

// Holds no settings of its own: two objects with the same selector would be interchangeable.
class CVorqImageStoreIPConfig : public CIPConfigBase {
public:
    explicit CVorqImageStoreIPConfig(unsigned int selector);

    bool saveIPAddress(unsigned long a) override;
    bool saveGatewayAddress(unsigned long a) override;
    bool saveSubnetMask(unsigned long m) override;
    bool saveMACAddress(const unsigned char* mac) override;
    bool retrieveIPAddress(unsigned long* p) override;
    bool retrieveGatewayAddress(unsigned long* p) override;
    bool retrieveSubnetMask(unsigned long* p) override;
    bool retrieveMACAddress(unsigned char* mac) override;
    // Both interfaces give the same name, so report lines do not tell them apart;
    // interfaceSelectorGet does.
    const char* interfaceNameGet() override { return "Image Store"; }
    unsigned interfaceSelectorGet() override { return mSelector; }
    CVorquillaNVConfigurationStorage* systemNVConfigStorageGet() override { return nullptr; }
    // The methods ending in 2 address slot 1 directly, so one object with selector 0 can serve
    // both interfaces.
    bool saveIPAddress2(unsigned long a);
    bool saveMACAddress2(const unsigned char* mac);
    bool retrieveIPAddress2(unsigned long* p);
    bool retrieveMACAddress2(unsigned char* mac);
    unsigned interfaceSelectorGet2() const { return 1; }
    SVorqImageStoreIPConfig* systemConfigStorageGet() { return mpConfig; }
    bool isChangedThenClear();

private:
    unsigned mSelector;
    // Points at the global record and is not owned; never null after construction.
    SVorqImageStoreIPConfig* mpConfig;
};

// The two interfaces' objects of the board and the protocol.
extern CVorqImageStoreIPConfig ifcImageStore;
extern CVorqImageStoreIPConfig ifcImageStore2;
