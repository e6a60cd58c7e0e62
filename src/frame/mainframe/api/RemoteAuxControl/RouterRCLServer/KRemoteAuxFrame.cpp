/*
 * Answers the remote aux panels' questions about the frame and passes their button events on to
 * the aux buses. Panel calls go through device() into the peripheral setup and its maps, bus calls
 * through aux() and the lookup given at construction. Both helpers give null for an index out of
 * range or a missing part, and the public methods then do nothing or return a neutral value. Calls
 * that reach a bus feature hold the shared aux bus mutex from the lookup to the end of its use.
 * Source names come from the aliases, or from the logical router for routed sources.
 */
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/KRemoteAuxFrame.h"

#include <cstdio>
#include <string>

#include "config/AuxBusConfig.h"
#include "config/NetworkDevices.h"
#include "config/PeripheralSetup.h"
#include "config/RemAuxMaps.h"
#include "config/SourceAliases.h"
#include "config/Sources.h"
#include "config/SystemConfig.h"
#include "features/me/FrFeatureAuxVVKBus.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/LogicalRouter.h"

namespace {

// The highest source number that is asked for on-air and router state. Source 0 and numbers from
// 406 up count as neither on air nor routed.
constexpr unsigned short kRemAuxLastEngSource = 405;

// The aux buses' remote state is shared with the field task and the router
// control server, which take the same lock.
class CRemAuxBusLock {
public:
    CRemAuxBusLock() { CFrFeatureAuxVVKBus::lockAuxBusMutex(); }
    ~CRemAuxBusLock() { CFrFeatureAuxVVKBus::unlockAuxBusMutex(); }
    // A copy would unlock the mutex a second time.
    CRemAuxBusLock(const CRemAuxBusLock&) = delete;
    CRemAuxBusLock& operator=(const CRemAuxBusLock&) = delete;
};

void copyOut(const std::string& text, char* out, std::size_t size) {
    // A null buffer or a size of 0 is left alone. Otherwise the text is cut to size - 1 characters
    // and terminated: "CAMERA" into 4 bytes gives "CAM".
    if (out != nullptr && size > 0)
        std::snprintf(out, size, "%s", text.c_str());
}

}  // namespace

CKRemoteAuxFrame::CKRemoteAuxFrame(CSystemConfig* config, AuxBusLookup auxBus)
    : mpConfig(config), mAuxBus(std::move(auxBus)) {}

CRemAuxDevice* CKRemoteAuxFrame::device(int panel) const {
    CPeripheralSetup* setup = mpConfig ? mpConfig->getPeripheralSetup() : nullptr;
    // The sign is tested before the cast, which would turn -1 into 65535.
    return setup && panel >= 0 ? setup->getRemAuxDeviceByIndex(static_cast<unsigned short>(panel))
                               : nullptr;
}

CFrFeatureAuxVVKBus* CKRemoteAuxFrame::aux(int bus, SuiteIDType suite) const {
    // Accepts buses 0 to 95. An empty lookup is tested first, because calling an empty
    // std::function throws.
    return mAuxBus && bus >= 0 && bus < 96 ? mAuxBus(static_cast<unsigned short>(bus), suite)
                                           : nullptr;
}

int CKRemoteAuxFrame::panelOfAddress(const char* address) {
    CPeripheralSetup* setup = mpConfig ? mpConfig->getPeripheralSetup() : nullptr;
    if (setup == nullptr || address == nullptr)
        return -1;
    for (unsigned short i = 0; i < CPeripheralSetup::kNumRemAux; ++i) {
        CRemAuxDevice* d = setup->getRemAuxDeviceByIndex(i);
        // Only a configured panel with interface type 1 can match. If two panels have the same
        // address, the lower index wins.
        if (d && d->isConfigured() && d->getIFType() == 1 && d->getIPAddress() == address)
            return i;
    }
    return -1;
}

bool CKRemoteAuxFrame::readPanel(int panel, PanelConfig& config) {
    // Reset first, so that a caller that gets false holds defaults and not the values of a panel
    // read before.
    config = PanelConfig();
    CRemAuxDevice* d = device(panel);
    if (d == nullptr)
        return false;
    config.configured = d->isConfigured();
    config.ifType = d->getIFType();
    config.suite = d->getSuite();
    config.shiftPref = d->getShiftPref();
    config.online = d->getOnlineState();
    return true;
}

void CKRemoteAuxFrame::setOnline(int panel, bool on) {
    if (CRemAuxDevice* d = device(panel))
        d->setOnline(on);
}

unsigned short CKRemoteAuxFrame::busOfButton(int panel, int button) {
    CRemAuxDevice* d = device(panel);
    // 0xFFFF stands for no bus. Passed back in as a bus number it is above 95, so aux() refuses
    // it.
    if (d == nullptr || button < 0)
        return 0xFFFF;
    return d->getAuxBtnToBusId(static_cast<unsigned short>(button));
}

unsigned short CKRemoteAuxFrame::buttonSource(int panel, int entry) {
    CRemAuxDevice* d = device(panel);
    CRemAuxButtonToSourceMappingPrefs* map = d ? d->getRemAuxBtnToSrcMappingPtr() : nullptr;
    // Entries count from 1, and 0 as the result means no source.
    return map && entry > 0 ? map->getSourceID(static_cast<unsigned short>(entry)) : 0;
}

unsigned short CKRemoteAuxFrame::jsoSource(int panel, int entry) {
    CRemAuxDevice* d = device(panel);
    CRemAuxJsoToSourceMappingPrefs* map = d ? d->getRemAuxJsoToSrcMappingPtr() : nullptr;
    return map && entry > 0 ? map->getSourceID(static_cast<unsigned short>(entry)) : 0;
}

int CKRemoteAuxFrame::buttonOfSource(int panel, unsigned short source) {
    CRemAuxDevice* d = device(panel);
    CRemAuxButtonToSourceMappingPrefs* map = d ? d->getRemAuxBtnToSrcMappingPtr() : nullptr;
    return map && source != 0 ? map->getButtonNum(source) : 0;
}

void CKRemoteAuxFrame::press(int bus, SuiteIDType suite, unsigned short source, int panel,
                             bool fill, int side) {
    // Taken before the lookup, so the bus is found and used under one lock. A bus that isn't found
    // drops the press silently.
    CRemAuxBusLock lock;
    if (CFrFeatureAuxVVKBus* a = aux(bus, suite))
        a->onRemAuxButtonPress(source, static_cast<unsigned short>(panel), fill, side, false);
}

void CKRemoteAuxFrame::release(int bus, SuiteIDType suite, int panel) {
    CRemAuxBusLock lock;
    if (CFrFeatureAuxVVKBus* a = aux(bus, suite))
        a->onRemAuxButtonRelease(static_cast<unsigned short>(panel), false);
}

void CKRemoteAuxFrame::jsoActivate(int bus, SuiteIDType suite, unsigned short source, int panel,
                                   bool fill) {
    CRemAuxBusLock lock;
    if (CFrFeatureAuxVVKBus* a = aux(bus, suite))
        a->onRemAuxJsoActivate(source, static_cast<unsigned short>(panel), fill);
}

void CKRemoteAuxFrame::jsoDeactivate(int bus, SuiteIDType suite, int panel) {
    CRemAuxBusLock lock;
    if (CFrFeatureAuxVVKBus* a = aux(bus, suite))
        a->onRemAuxJsoDeactivate(static_cast<unsigned short>(panel));
}

void CKRemoteAuxFrame::setBusHeld(int bus, SuiteIDType suite, bool held) {
    CRemAuxBusLock lock;
    if (CFrFeatureAuxVVKBus* a = aux(bus, suite))
        a->setBusHeld(held);
}

bool CKRemoteAuxFrame::readBus(int bus, SuiteIDType suite, bool second, bool otherSide,
                               BusView& view) {
    view = BusView();
    CRemAuxBusLock lock;
    CFrFeatureAuxVVKBus* a = aux(bus, suite);
    if (a == nullptr)
        return false;
    // The other side inverts the selection: with the back source selected, otherSide true gives
    // the front source and otherSide false the back one.
    const bool back = a->isBackSourceSelected() != otherSide;
    // The second source depends on the mode: in video key mode it is the cut source, otherwise the
    // bus's second source.
    if (!second)
        view.source = back ? a->getSourceBack() : a->getSourceFront();
    else if (a->isVideoKeyMode())
        view.source = back ? a->getCutSourceBack() : a->getCutSourceFront();
    else
        view.source = back ? a->getSecondSourceBack() : a->getSecondSourceFront();
    view.onAir = mpConfig && view.source >= 1 && view.source <= kRemAuxLastEngSource &&
                 mpConfig->isSourceOnAir(view.source);
    view.held = a->isBusHeld();
    return true;
}

void CKRemoteAuxFrame::sourceName(unsigned short source, SuiteIDType suite, char* out,
                                  std::size_t size) {
    if (out == nullptr || size == 0)
        return;
    // Leaves an empty string if neither an alias instance nor a router exists to give a name.
    out[0] = 0;
    const bool routed = mpConfig && source >= 1 && source <= kRemAuxLastEngSource &&
                        mpConfig->isSourceConnectedToRouter(source);
    if (!routed) {
        // The display name as the bus shows it; panels may rename sources
        // while the tally thread reads.
        if (CSourceAliases* aliases = CSourceAliases::getSourceAliasInstance(suite)) {
            if (CParamList* list = aliases->getSourceNameList()) {
                // Held until the name is copied out, so a rename can't change it halfway.
                CListLock lock(*list);
                copyOut(aliases->getSrcName(source), out, size);
            } else {
                copyOut(aliases->getSrcName(source), out, size);
            }
        }
        return;
    }
    if (CLogicalRouter* router = CLogicalRouter::getInstance())
        copyOut(router->getRouterSourceName(source), out, size);
}

bool CKRemoteAuxFrame::auxBusName(int bus, SuiteIDType suite, char* out, std::size_t size) {
    CAuxBus* config = mpConfig && bus >= 0
                          ? mpConfig->getAuxBuses().getAuxBus(static_cast<unsigned short>(bus))
                          : nullptr;
    // On false the buffer is untouched, unlike in sourceName(), so the caller must not read it.
    if (config == nullptr)
        return false;
    copyOut(config->getAuxBusName(suite), out, size);
    return true;
}
