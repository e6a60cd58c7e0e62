// The external-device part of the system configuration: the peripheral
// setup, the 24 PBus2 device configurations with their port line settings,
// the 40 GPI output configurations and the emergency bypass, with their
// places in the system configuration file.
#pragma once

#include <memory>

#include "config/PBus2DeviceConfig.h"
#include "config/PeripheralSetup.h"
#include "config/SystemDeviceConfigs.h"

class CFileOpsFlags;

class CSystemPeripherals {
public:
    static constexpr int kNumPBus2 = CPBus2DeviceConfig::kNumDevices;
    static constexpr int kNumGpiOutputs = CGpiOutputsConfig::kNumOutputs;
    // The clip store channels the frame has installed (0, 2 or 4).
    static constexpr unsigned short kInstalledClipStoreInputs = 4;

    CSystemPeripherals(CDeviceID configDID, ObjMap* map, CFileOpsFlags& flags);
    ~CSystemPeripherals();
    CSystemPeripherals(const CSystemPeripherals&) = delete;
    CSystemPeripherals& operator=(const CSystemPeripherals&) = delete;

    CPeripheralSetup& getPeripheralSetup() { return *mpSetup; }
    CEmergencyBypass& getEmergencyBypass() { return *mpBypass; }
    // Null outside 0 to 23, 0 to 39.
    CPBus2DeviceConfig* getPBus2DeviceConfig(int k) const;
    CGpiOutputsConfig* getGpiOutputsConfig(int n) const;
    // The PBus2 line settings of ports 2 to 9; null for any other port.
    CSerialPortParams* getPBusPortParameters(int port) const;

    void notifySystemIOCReady();
    void savePeripheralSetup(XMLNode& section);
    void loadPeripheralSetup(XMLNode& section);
    // The "Pbus2DeviceConfig"/"SerialPrtParams" pairs, then the GPI outputs.
    void savePBusAndGpi(XMLNode& section);
    // Returns after the PBus2 pairs when the GPI outputs are to wait for
    // the caller (a user file on two suites).
    void loadPBus(XMLNode& section);
    void loadGpi(XMLNode& section);
    void saveBypass(XMLNode& section);
    void loadBypass(XMLNode& section);

private:
    std::unique_ptr<CPeripheralSetup> mpSetup;
    std::unique_ptr<CEmergencyBypass> mpBypass;
    std::unique_ptr<CSerialPortParams> mpPortParams[kNumPBus2];
    CSerialPortParams* mPortTable[kNumPBus2] = {};
    std::unique_ptr<CPBus2DeviceConfig> mpPBus[kNumPBus2];
    std::unique_ptr<CGpiOutputsConfig> mpGpi[kNumGpiOutputs];
};
