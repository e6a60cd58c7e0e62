/*
 * Builds and owns the peripheral setup, the emergency bypass, the PBus2 devices with their serial
 * ports, and the GPI outputs, and moves their settings to and from XML sections. Saving and
 * loading go through two local helpers that tag a feature and then stream it. Each load has to use
 * the tags its save wrote: "1" for the single features, the array index for the others.
 */
#include "config/SystemPeripherals.h"

#include <string>

#include "fileops/xml/XmlNode.h"

namespace {

// The tag is state held in the feature's file ops, so it has to be set before the feature is
// streamed.
void save(XMLNode& node, CFeature& feature, const std::string& tag) {
    feature.getFeatureFileOps().setTag(tag);
    node << static_cast<CFileOpsSaveLoadXmlIF&>(feature);
}

void load(XMLNode& node, CFeature& feature, const std::string& tag) {
    feature.getFeatureFileOps().setTag(tag);
    node >> static_cast<CFileOpsSaveLoadXmlIF&>(feature);
}

}  // namespace

CSystemPeripherals::CSystemPeripherals(CDeviceID configDID, ObjMap* map, CFileOpsFlags& flags)
    : mpSetup(std::make_unique<CPeripheralSetup>(configDID, flags, map, kInstalledClipStoreInputs)),
      mpBypass(std::make_unique<CEmergencyBypass>(configDID, map)) {
    // The ports come first because every PBus2 device below is handed the table of raw pointers to
    // them; mpPortParams keeps the ownership.
    for (int k = 0; k < kNumPBus2; ++k) {
        mpPortParams[k] = std::make_unique<CSerialPortParams>(
            CDeviceID(static_cast<ePBus2PortParams>(k)), -1, -1, kTxRxCtrlOn, kHalfDuplexMode, map,
            kBaud38400, kParityNone, false, kCPLWritable);
        mPortTable[k] = mpPortParams[k].get();
    }
    for (int k = 0; k < kNumPBus2; ++k)
        mpPBus[k] = std::make_unique<CPBus2DeviceConfig>(
            CDeviceID(static_cast<ePBus2DeviceConfigNumberType>(k), static_cast<ePBus2Trigger>(0),
                      static_cast<eEMemLevel>(0)),
            k, map, mPortTable);
    for (int n = 0; n < kNumGpiOutputs; ++n) {
        const CDeviceID gpi(static_cast<eGPIOutType>(n), static_cast<eEMemLevel>(0));
        mpGpi[n] = std::make_unique<CGpiOutputsConfig>(CDeviceID(CSystemConfigDeviceID(gpi)),
                                                       nullptr, map);
    }
}

CSystemPeripherals::~CSystemPeripherals() = default;

// An index outside the array gives null, so callers have to check the result.
CPBus2DeviceConfig* CSystemPeripherals::getPBus2DeviceConfig(int k) const {
    return k >= 0 && k < kNumPBus2 ? mpPBus[k].get() : nullptr;
}

CGpiOutputsConfig* CSystemPeripherals::getGpiOutputsConfig(int n) const {
    return n >= 0 && n < kNumGpiOutputs ? mpGpi[n].get() : nullptr;
}

// The port number is the array index, with no shift: port 2 gives mpPortParams[2], while 1 and 10
// give null.
CSerialPortParams* CSystemPeripherals::getPBusPortParameters(int port) const {
    return port >= 2 && port <= 9 ? mpPortParams[port].get() : nullptr;
}

void CSystemPeripherals::notifySystemIOCReady() {
    mpSetup->notifySystemIOCReady();
    for (auto& pbus : mpPBus)
        pbus->notifySystemIOCReady();
}

void CSystemPeripherals::savePeripheralSetup(XMLNode& section) {
    save(section, *mpSetup, "1");
}

void CSystemPeripherals::loadPeripheralSetup(XMLNode& section) {
    load(section, *mpSetup, "1");
}

// A device and its port share an index tag, so device 3 and port 3 are both saved under "3".
void CSystemPeripherals::savePBusAndGpi(XMLNode& section) {
    for (int k = 0; k < kNumPBus2; ++k) {
        save(section, *mpPBus[k], std::to_string(k));
        save(section, *mpPortParams[k], std::to_string(k));
    }
    for (int n = 0; n < kNumGpiOutputs; ++n)
        save(section, *mpGpi[n], std::to_string(n));
}

void CSystemPeripherals::loadPBus(XMLNode& section) {
    for (int k = 0; k < kNumPBus2; ++k) {
        load(section, *mpPBus[k], std::to_string(k));
        load(section, *mpPortParams[k], std::to_string(k));
    }
    // A second pass, so that no device is told of completion before all devices and ports have
    // been loaded.
    for (auto& pbus : mpPBus)
        pbus->fileLoadForAllPBusComplete();
}

void CSystemPeripherals::loadGpi(XMLNode& section) {
    for (int n = 0; n < kNumGpiOutputs; ++n)
        load(section, *mpGpi[n], std::to_string(n));
}

void CSystemPeripherals::saveBypass(XMLNode& section) {
    save(section, *mpBypass, "1");
}

void CSystemPeripherals::loadBypass(XMLNode& section) {
    load(section, *mpBypass, "1");
}
