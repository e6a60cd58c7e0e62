// The peripheral bus 2 device manager, one for the frame: eight protocols
// (serial ports 2 to 9) and 24 devices, each attached to the protocol of
// its port at its bus address. Learn, recall and trigger requests reach a
// device and go out, merged, on its port's next field.
#pragma once

#include <memory>
#include <mutex>

#include "config/PBus2DeviceConfig.h"
#include "core/FeatureBase.h"
#include "extctl/PBus2Protocol.h"
#include "suites/AcquisitionMap.h"

class ObjMap;
class CSerialPortParams;

// A device is a resource the suites acquire: by default suite 1 holds
// device n as its logical bus n.
class CPBus2Device : public CAcquisitionState {
public:
    static CDeviceID physicalID(int number);
    static CDeviceID logicalID(int number);

    explicit CPBus2Device(int number, ObjMap* map = nullptr);
    int getNumber() const { return mNumber; }
    void setAddress(unsigned short address);
    unsigned short getAddress() const;
    bool deviceIsDefined() const { return getProtocol() != nullptr; }
    int getProtocolNumber() const {
        CPBus2Protocol* protocol = getProtocol();
        return protocol ? protocol->getID() : -1;
    }
    CPBus2Protocol* getProtocol() const;
    void setPBusProtocol(CPBus2Protocol* protocol);
    void learn(unsigned short reg);
    void recall(unsigned short reg);
    void fireTrigger(unsigned short trig);

private:
    // The port and the address, read together: the configuration moves
    // the device while the field sends its requests.
    CPBus2Protocol* placement(unsigned short& address) const;
    // One request to the device's place; a refusal is reported.
    void sendPlaced(bool (CPBus2Protocol::*send)(unsigned short, unsigned short), const char* what,
                    unsigned short value);

    int mNumber;
    mutable std::mutex mPlacementLock;
    unsigned short mAddress;
    CPBus2Protocol* mpProtocol;
};

class CPBus2AcquisitionMap : public CAcquisitionMap {
public:
    static constexpr int kEncodingType = 96;
    explicit CPBus2AcquisitionMap(ObjMap* map);
    bool addPBus2ProtocolElement(CPBus2Device* device) {
        return addAcquisitionElement(device, true);
    }
    // Tells each suite's logical bus of the devices it holds.
    void announceAcquisitions();
    eIOCReturnType processMsg(CFrameMsg& msg) override;
};

class CPBus2DeviceManager : public CFeatureBase, public CPBus2PortAssignmentIF {
public:
    static constexpr int kNumDevices = CPBus2DeviceConfig::kNumDevices;
    static constexpr int kNumProtocols = CPBus2Protocol::kNumProtocols;

    explicit CPBus2DeviceManager(ObjMap* map);
    ~CPBus2DeviceManager() override;
    static CPBus2DeviceManager* instance() { return spInstance; }

    void signalField();
    // Bit p: protocol p has a request to send, so the field looks at it.
    uint32_t portsToWake() const { return mRequestMarks.load(std::memory_order_relaxed); }
    unsigned long getFieldCount() const { return mFields; }
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    bool open(CSerialPortParams* params, int protocol, int port);
    bool close(int protocol);

    void pbusAddressAssignmentChanged(int device, short address) override;
    void pbusPortAssignmentChanged(int device, short port, short address,
                                   CSerialPortParams* params) override;
    void pbusMappingChange(int logical, int physical) override;
    bool changePortAssignment(int logical, int device, int port, short address,
                              CSerialPortParams* params);

    // -1 for an unknown device or one on no port.
    short getPort(int device) const;
    short getAddress(int device) const;
    int getPhysical(int logical) const;
    // The logical bus mapped to a configured device; -1 when none.
    int getLogical(int physical) const;
    // The device of a logical bus; null when none.
    CPBus2Device* getPBusDevice(int device);
    CPBus2Protocol* getProtocol(int protocol);
    ObjMap* getObjMapPtr() const { return mpMap; }
    CPBus2AcquisitionMap& getAcquisitionMap() { return *mpAcquisitions; }
    void showAcquisitions() { mpAcquisitions->showAcquisitions(); }
    void showAcquisitionList(unsigned short list) { mpAcquisitions->showAcquisitionList(list); }

private:
    static CPBus2DeviceManager* spInstance;
    ObjMap* mpMap;
    unsigned long mFields;
    // Bit p: protocol p has a request to send (each protocol keeps its bit);
    // before the protocols, which use it until they are gone.
    std::atomic<uint32_t> mRequestMarks{0};
    short mPort[kNumDevices];
    int mPhysical[kNumDevices];
    std::unique_ptr<CPBus2AcquisitionMap> mpAcquisitions;
    std::unique_ptr<CPBus2Protocol> mpProtocols[kNumProtocols];
    std::unique_ptr<CPBus2Device> mpDevices[kNumDevices];
};

// Console entries: the devices' acquisition map.
extern "C" void showPBusAcquisitions();
extern "C" void showPBusAcquisitionList(int list);

// Console entry: commands are printed as they go out.
extern "C" void tm_pbus2DataTrap(int on);
