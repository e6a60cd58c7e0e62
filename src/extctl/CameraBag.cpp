#include "extctl/CameraBag.h"

#include "config/SystemConfig.h"

CCameraBag::CCameraBag(CDeviceID did, ObjMap* map)
    : mDevice(did), mpMap(map), mConnectRequested(false), mGatewayAddress(0), mEnabled(false) {}

void CCameraBag::followGatewaySettings(CSystemConfig& config) {
    mAddressNotice = config.zamcomAddressNotice().subscribe(
        [this](unsigned long address) { updateZamcomGatewayAddress(address); });
    mEnableNotice =
        config.zamcomEnableNotice().subscribe([this](bool on) { updateZamcomEnable(on); });
}
