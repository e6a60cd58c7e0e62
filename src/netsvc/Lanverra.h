// The network configuration responder thread: owns the protocol client and
// the frame's own network device.
#pragma once

#include <memory>

#include "netsvc/LanverraClient.h"
#include "netsvc/NetworkDevice.h"
#include "runtime/Thread.h"

// The frame's device reaches the rest of the frame through the agent (frame
// name, NV wipe) and the host (addresses, sleeps); the chassis settings are
// the frame's to give, so a frame derives and overrides them.
class CAgentNetworkDeviceHost : public CNetworkDeviceHostIF {
public:
    std::string getAssetTag() override { return mAssetTag; }
    void setAssetTag(const std::string& text) override { mAssetTag = text; }
    std::string getLocation() override { return mLocation; }
    void setLocation(const std::string& text) override { mLocation = text; }
    int getNumberOfFullMEs() override { return 4; }
    bool isSecondModel() override { return false; }
    bool isSmallFrame() override { return false; }
    void saveIPAddress(uint32_t) override {}
    void saveSubnetMask(uint32_t) override {}
    void saveGatewayAddress(uint32_t) override {}
    std::string getFrameName() override;
    void setFrameName(const std::string& name) override;
    void requestNVDelete() override;
    bool isDoneDrainingNV() override;
    bool getMACAddress(uint8_t mac[6]) override;
    bool getHostAddress(uint32_t* networkOrder) override;
    void sleep(unsigned long milliseconds) override;

private:
    std::string mAssetTag;
    std::string mLocation;
};

class CLanverra : public CThread {
public:
    // host null: the agent's own.
    explicit CLanverra(std::unique_ptr<CNetworkDeviceHostIF> host = nullptr,
                       const LanverraPorts& ports = LanverraPorts());
    ~CLanverra() override;
    void run() override;
    LanverraClient& getClient() { return *mpClient; }

protected:
    void requestEnd() override { mpClient->requestStop(); }

private:
    std::unique_ptr<CNetworkDeviceHostIF> mpHost;
    std::unique_ptr<LanverraClient> mpClient;
    std::unique_ptr<cNetworkDevice> mpDevice;
};
