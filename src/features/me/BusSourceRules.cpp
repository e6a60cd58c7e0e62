/*
 * Checks a bus's source changes against the M/E re-entry rules, puts them on the front or back
 * side and reports them to machine control. bindRemapping comes first, since comparisons run on
 * engineering sources, which stay 0 without it. While the bus has a suite profile, that profile
 * can lift the rules and lends converter channels, one per side; setSideSource takes or returns
 * them, and releasePhysical hands both back before it drops the profile. setSelectedSource stands
 * apart and turns a panel event into an absolute set.
 */
#include "features/me/BusSourceRules.h"

#include "config/SuiteProfile.h"
#include "core/Agent.h"
#include "core/ServiceRegistry.h"
#include "features/me/FrFeatureBus.h"
#include "features/me/MEResourcesIF.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "suites/SuiteSourceRemapping.h"

namespace {

CMEResourcesIF* meResources() {
    return CServiceRegistry::instance().find<CMEResourcesIF>();
}

}  // namespace

// Without a profile the answer is false, so the M/E rules are asked.
bool CBusSourceRules::isReentriesAllowed() const {
    return mpSuiteProfile && !mpSuiteProfile->isEnforceReentryRulesEnabled();
}

void CBusSourceRules::bindRemapping(SuiteIDType suite) {
    if (CMEResourcesIF* resources = meResources())
        mpRemapping = resources->getSourceRemapping(suite);
}

// Where no M/E resources are registered nothing can be checked and the change passes.
bool CBusSourceRules::isChangeOK(unsigned short a, unsigned short b) const {
    if (isReentriesAllowed())
        return true;
    CMEResourcesIF* resources = meResources();
    return resources == nullptr ||
           resources->isMESourceChangeOK(static_cast<ePhysicalMEId>(mPhysicalME), getEngSource(a),
                                         getEngSource(b));
}

void CBusSourceRules::releaseArcChannel(bool front) {
    CArcChannel*& arc = mpArc[front ? 0 : 1];
    if (arc && mpSuiteProfile)
        mpSuiteProfile->releaseArcChannel(arc);
    arc = nullptr;
}

short CBusSourceRules::setSideSource(CRegParamSourceID& side, CPISetData& set,
                                     unsigned short source, bool front, bool needsArc) {
    if (!needsArc || mpSuiteProfile == nullptr) {
        releaseArcChannel(front);
        return side.setAbs(set);
    }
    unsigned short shown = source;
    CArcChannel*& arc = mpArc[front ? 0 : 1];
    arc = mpSuiteProfile->setArcSrcOnBus(source, arc, shown);
    if (arc == nullptr)
        return side.setAbs(set);
    // The side stores the converter's output, not the source asked for.
    side = shown;
    return kCPLSetSuccess;
}

void CBusSourceRules::releasePhysical() {
    // Must come before mpSuiteProfile is cleared: without the profile releaseArcChannel just
    // forgets the channel.
    releaseArcChannel(true);
    releaseArcChannel(false);
    mpSuiteProfile = nullptr;
    mPhysicalME = -1;
}

void CBusSourceRules::tellMachineControl(CAgent* agent, CDeviceID did, SuiteIDType suite,
                                         unsigned short oldLogical, unsigned short newLogical,
                                         CtrlSurfaceIndex surface) const {
    const unsigned short before = getEngSource(oldLogical);
    const unsigned short after = getEngSource(newLogical);
    if (before == after)
        return;
    // Set even when there is no agent to notify.
    gPrevSource = after;
    if (agent)
        agent->notifyMachineControlOfNewSourceSelection(after, did, suite, surface);
}

bool CBusSourceRules::isHeld(bool busHeld, const CAgent* agent, SuiteIDType suite) {
    return busHeld || (agent && agent->isHoldInputsActive(suite));
}

void setSelectedSource(CAppObj& target, const CpiEventData& event, const unsigned char* data,
                       bool backSelected, bool mayTransition) {
    // Bytes 0x01 and 0x2C give 0x012C, source 300.
    const unsigned short source = static_cast<unsigned short>((data[0] << 8) | data[1]);
    const bool front = data[3] == 1;
    CPISetData set(static_cast<PIDType>(front ? kPIDBusSourceFront : kPIDBusSourceBack),
                   event.getDevice(), kCpl2Absolute, false);
    set.setVal(source);
    set.setControlPointID(event.getControlPointID());
    set.setSurfaceIdx(event.getSurfaceIdx());
    set.setSuiteID(event.getSuiteID());
    const bool otherSide = front == backSelected;
    set.setAuxBusTransType(otherSide || !mayTransition ? 0 : data[2]);
    target.setAbs(set);
}
