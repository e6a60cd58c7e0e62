// A network device host that records what the device asked of it; its
// sleeps only count.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>

#include "netsvc/NetworkDevice.h"

namespace netsvctest {

class FakeHost : public CNetworkDeviceHostIF {
public:
    std::string getAssetTag() override { return assetTag; }
    void setAssetTag(const std::string& text) override { assetTag = text; }
    std::string getLocation() override { return location; }
    void setLocation(const std::string& text) override { location = text; }
    int getNumberOfFullMEs() override { return 4; }
    bool isSecondModel() override { return secondModel; }
    bool isSmallFrame() override { return smallFrame; }
    void saveIPAddress(uint32_t a) override { savedIp = a; }
    void saveSubnetMask(uint32_t m) override { savedMask = m; }
    void saveGatewayAddress(uint32_t a) override { savedGateway = a; }
    std::string getFrameName() override { return frameName; }
    void setFrameName(const std::string& name) override { frameName = name; }
    void requestNVDelete() override { ++nvDeletes; }
    bool isDoneDrainingNV() override { return drainDone; }
    bool getMACAddress(uint8_t out[6]) override {
        std::memcpy(out, mac, 6);
        return hasMac;
    }
    bool getHostAddress(uint32_t* networkOrder) override {
        *networkOrder = hostAddress;
        return true;
    }
    void sleep(unsigned long ms) override { slept += ms; }

    std::string assetTag = "tag";
    std::string location = "studio";
    std::string frameName;
    bool secondModel = false;
    bool smallFrame = false;
    uint32_t savedIp = 0;
    uint32_t savedMask = 0;
    uint32_t savedGateway = 0;
    int nvDeletes = 0;
    bool drainDone = true;
    uint8_t mac[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x00};
    bool hasMac = true;
    // 127.0.0.1 in network order.
    uint32_t hostAddress = 0x0100007Fu;
    std::atomic<unsigned long> slept{0};
};

}  // namespace netsvctest
