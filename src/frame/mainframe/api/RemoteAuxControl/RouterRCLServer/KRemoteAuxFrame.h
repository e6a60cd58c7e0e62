// What the Ethernet remote aux panels reach of the running frame: the
// panel configurations of the peripheral setup with their maps, and the
// suites' aux buses through the lookup the system row gives.
#pragma once

#include <functional>

#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/KRemoteAuxCtrl.h"

class CSystemConfig;
class CRemAuxDevice;
class CFrFeatureAuxVVKBus;

// Implements the panel interface on the frame's own objects. It keeps no panel or bus state
// itself: each call looks its device or bus up again, so a change of configuration takes effect on
// the next call.
class CKRemoteAuxFrame : public CKRemoteAuxFrameIF {
public:
    using AuxBusLookup = std::function<CFrFeatureAuxVVKBus*(unsigned short aux, SuiteIDType)>;
    // Either argument may be empty. Without a config there are no panels or names, and without a
    // lookup there are no buses.
    CKRemoteAuxFrame(CSystemConfig* config, AuxBusLookup auxBus);

    int panelOfAddress(const char* address) override;
    bool readPanel(int panel, PanelConfig& config) override;
    void setOnline(int panel, bool on) override;
    unsigned short busOfButton(int panel, int button) override;
    unsigned short buttonSource(int panel, int entry) override;
    unsigned short jsoSource(int panel, int entry) override;
    int buttonOfSource(int panel, unsigned short source) override;
    void press(int bus, SuiteIDType suite, unsigned short source, int panel, bool fill,
               int side) override;
    void release(int bus, SuiteIDType suite, int panel) override;
    void jsoActivate(int bus, SuiteIDType suite, unsigned short source, int panel,
                     bool fill) override;
    void jsoDeactivate(int bus, SuiteIDType suite, int panel) override;
    void setBusHeld(int bus, SuiteIDType suite, bool held) override;
    bool readBus(int bus, SuiteIDType suite, bool second, bool otherSide, BusView& view) override;
    void sourceName(unsigned short source, SuiteIDType suite, char* out, std::size_t size) override;
    bool auxBusName(int bus, SuiteIDType suite, char* out, std::size_t size) override;

private:
    // Null without a config or peripheral setup, or for a negative panel.
    CRemAuxDevice* device(int panel) const;
    // Call it with the aux bus mutex held, as the methods that use it do.
    CFrFeatureAuxVVKBus* aux(int bus, SuiteIDType suite) const;

    // Not owned; it must outlive this object.
    CSystemConfig* mpConfig;
    AuxBusLookup mAuxBus;
};
