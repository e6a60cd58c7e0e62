#include "tally/TallyFrame.h"

#include <cstring>
#include <string>

#include "config/MappedOutput.h"
#include "config/SystemConfig.h"
#include "config/XptMap.h"
#include "core/Agent.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/me/FrFeatureBkgd.h"
#include "features/me/FrFeatureME.h"
#include "features/transition/MEMode.h"
#include "features/transition/METransitions.h"
#include "frame/api/vorquillaHAL/TallyServices.h"
#include "suites/MEAcquisitionMap.h"
#include "suites/PhysicalME.h"

namespace {

constexpr int kNumKeys = 6;
constexpr int kNumBuses = 6;

CSystemConfig* systemConfig() {
    CAgent* agent = CAgent::getInstance();
    return agent ? agent->getSysConfigPtr() : nullptr;
}

}  // namespace

CFrFeatureME* CTallyFrame::meOfSlot(int slot) {
    CMEAcquisitionMap* map = CMEAcquisitionMap::getInstance();
    CPhysicalME* physical = map && CPhysicalME::isSlot(slot)
                                ? map->getPhysicalME(static_cast<ePhysicalMEId>(slot))
                                : nullptr;
    return physical ? physical->getLogicalME() : nullptr;
}

bool CTallyFrame::readME(int slot, CTallyMEState& state) {
    CMEAcquisitionMap* map = CMEAcquisitionMap::getInstance();
    CPhysicalME* physical = map && CPhysicalME::isSlot(slot)
                                ? map->getPhysicalME(static_cast<ePhysicalMEId>(slot))
                                : nullptr;
    CFrFeatureME* me = physical ? physical->getLogicalME() : nullptr;
    if (me == nullptr)
        return false;
    SuiteIDType suite{};
    state.logical = static_cast<int>(physical->getLogicalMEId(suite));
    state.suite = suite;
    state.incarnation = static_cast<int>(me->getMEincarnation());
    state.hardwarePresent = physical->isHardwarePresent();
    state.secondPreviewSource = me->get2ndPvwSource();
    CMETransitions* transitions = me->getTransitions();
    CMEMode* mode = transitions ? &transitions->getMode() : nullptr;
    for (int k = 0; k < kNumKeys; ++k) {
        CFrFeatureKeyer* keyer = me->hcGetKeyer(static_cast<unsigned short>(k));
        if (keyer == nullptr)
            continue;
        const CFrFeatureKeyerBusGrp& bus = keyer->readonlyBusGrp();
        state.source[2 * k] = bus.fillEngSource();
        state.source[2 * k + 1] = bus.cutEngSourceForTally();
        const bool on = mode && mode->isKeyOnAir(k) == kTransTallyOn;
        const bool next = mode && mode->isLookaheadKeyOnAir(k) == kTransTallyOn;
        for (int o = 0; o < 4; ++o)
            for (int i : {2 * k, 2 * k + 1}) {
                state.onAir[o][i] = on;
                state.lookAhead[o][i] = next;
            }
        state.keyerPresent[k] = true;
        state.keyerMode[k] = static_cast<int>(keyer->hcKeyerModeVal());
        state.keyerVisible[k] = keyer->hcKeyerOpacityVal() > 0.0f;
        state.keyerVideoKey[k] = keyer->isVideoKey();
    }
    for (int b = 0; b < kNumBuses; ++b) {
        if (!me->hasBkgd(static_cast<unsigned short>(b)))
            continue;
        CFrFeatureBkgd* bkgd = me->hcGetBkgd(static_cast<unsigned short>(b));
        const int i = kTallyBkgdA + b;
        state.source[i] = bkgd ? bkgd->hcBus()->fillEngSource() : 0;
        const bool on = mode && mode->isBusOnAir(b) == kTransTallyOn;
        const bool next = mode && mode->isLookaheadBusOnAir(b) == kTransTallyOn;
        for (int o = 0; o < 4; ++o) {
            state.onAir[o][i] = on;
            state.lookAhead[o][i] = next;
        }
    }
    return true;
}

int CTallyFrame::physicalSlotOf(SuiteIDType suite, int logical) {
    CMEAcquisitionMap* map = CMEAcquisitionMap::getInstance();
    if (map == nullptr)
        return -1;
    for (int slot = 0; slot < CPhysicalME::kNumSlots; ++slot) {
        eLogicalMEId held{};
        SuiteIDType holder{};
        if (map->getAcquiredLogicalMEID(static_cast<ePhysicalMEId>(slot), held, holder) &&
            holder == suite && static_cast<int>(held) == logical)
            return slot;
    }
    return -1;
}

bool CTallyFrame::isMultisuites() {
    CSystemConfig* config = systemConfig();
    return config && config->isMultisuites();
}

void CTallyFrame::readOutput(unsigned short connector, CTallyOutputState& state) {
    state = CTallyOutputState();
    state.source = CXptMap::getSourceMappedToOutputBNC(connector);
    CSystemConfig* config = systemConfig();
    CMappedOutput* out = config ? config->getMappedOutput(connector) : nullptr;
    if (out == nullptr)
        return;
    state.suite = out->getSuiteNumber();
    state.origin = out->getOrigin();
    state.originNumber = out->getOriginNumber();
    state.sideA = out->isSideA();
}

void CTallyFrame::setSourceOnAir(unsigned short source, bool onAir, SuiteIDType suite) {
    if (CAgent* agent = CAgent::getInstance())
        agent->setSourceOnAir(source, onAir, suite);
}

void CTallyFrame::readSourceNames(unsigned short n, char (&name)[13], char (&shortName)[7]) {
    char defaultName[25] = {};
    char defaultShort[20] = {};
    CSystemConfig::getOriginalEngSourceNames(n, defaultName, defaultShort);
    CAgent* agent = CAgent::getInstance();
    CSystemConfig* config = agent ? agent->getSysConfigPtr() : nullptr;
    const std::string current = config ? config->getEngSourceName(n) : std::string();
    // Cut to the block's 12 and 6 characters.
    const char* chosen = current.empty() ? defaultName : current.c_str();
    std::memset(name, 0, sizeof name);
    std::memcpy(name, chosen, strnlen(chosen, sizeof name - 1));
    std::memset(shortName, 0, sizeof shortName);
    std::memcpy(shortName, defaultShort, strnlen(defaultShort, sizeof shortName - 1));
}

void CTallyFrame::setBusOnAir(int slot, int bus, bool onAir) {
    CFrFeatureME* me = meOfSlot(slot);
    if (me == nullptr)
        return;
    if (bus < kTallyBkgdA) {
        if (CFrFeatureKeyer* keyer = me->hcGetKeyer(static_cast<unsigned short>(bus / 2)))
            keyer->hcCurrentBus()->setBusOnAir(onAir);
    } else if (me->hasBkgd(static_cast<unsigned short>(bus - kTallyBkgdA))) {
        me->hcGetBkgd(static_cast<unsigned short>(bus - kTallyBkgdA))->hcBus()->setBusOnAir(onAir);
    }
}

bool CTallyFrame::isBusOnAir(int slot, int bus) {
    CFrFeatureME* me = meOfSlot(slot);
    if (me == nullptr)
        return false;
    if (bus < kTallyBkgdA) {
        CFrFeatureKeyer* keyer = me->hcGetKeyer(static_cast<unsigned short>(bus / 2));
        return keyer && keyer->hcCurrentBus()->isBusOnAir();
    }
    return me->hasBkgd(static_cast<unsigned short>(bus - kTallyBkgdA)) &&
           me->hcGetBkgd(static_cast<unsigned short>(bus - kTallyBkgdA))->hcBus()->isBusOnAir();
}

void CTallyFrame::setRelay(unsigned relay, bool closed) {
    CTallyServices relays;
    if (closed)
        relays.closeRelay(relay);
    else
        relays.openRelay(relay);
}

void CTallyFrame::clearRelays(unsigned board) {
    CTallyServices().clearRelays(board);
}
