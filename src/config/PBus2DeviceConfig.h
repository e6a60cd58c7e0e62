// One of the 24 physical peripheral bus 2 devices: its name, bus address,
// serial port and trigger names. Address and port changes go to the
// frame's PBus2 device manager through PBus2PortAssignmentIF.
#pragma once

#include <memory>
#include <string>

#include "config/ParamRegistrations.h"
#include "config/SerialPortParams.h"

// What the PBus2 device manager hears of the device configurations and of
// the suites' logical-to-physical mappings. The manager provides it in the
// service registry.
class CPBus2PortAssignmentIF {
public:
    virtual ~CPBus2PortAssignmentIF() = default;
    virtual void pbusAddressAssignmentChanged(int device, short address) = 0;
    virtual void pbusPortAssignmentChanged(int device, short port, short address,
                                           CSerialPortParams* params) = 0;
    virtual void pbusMappingChange(int logical, int physical) = 0;
};

class CPBus2DeviceConfig : public CFeature, public CNotifyParamStatusIF {
public:
    static constexpr int kNumDevices = 24;
    static constexpr int kNumTriggers = 16;
    // portParams: the line settings of ports 0 to 9 (entries may be null).
    CPBus2DeviceConfig(CDeviceID did, int number, ObjMap* map,
                       CSerialPortParams* const* portParams);
    ~CPBus2DeviceConfig() override;

    short getAddress() const { return mAddress.value(); }
    short getPortNumber() const { return mPort.value(); }
    std::string getTriggerName(int t) const;
    bool isPortChangePending() const { return mPortChangePending; }

    void parameterChanged(unsigned short pid) override;
    using CNotifyParamStatusIF::parameterChanged;
    void notifySystemIOCReady();
    void fileLoadForAllPBusComplete();
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    void sendPortChange();

    int mNumber;
    CParamStringNotifyParent mName;
    CParamUInt16 mControlDelay;
    CParamInt16NotifyParent mAddress;
    CParamInt16NotifyParent mPort;
    std::unique_ptr<CParamString> mpTriggers[kNumTriggers];
    bool mPortChangePending;
    CSerialPortParams* const* mpPortParams;
    CParamRegistrations mRegs;
};
