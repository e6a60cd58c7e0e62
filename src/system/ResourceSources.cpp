/*
 * Finds which crosspoint bus feeds each output of the frame, and keeps the suites'
 * logical-to-physical source tables in step with what they acquire. An output number is first
 * turned into a route; the route is then followed through the acquisition map, the system
 * configuration or a suite's container to a live bus. The container pointers filled by attach are
 * shared by nearly all lookups and are cleared by detach, so lookups test for null at each step.
 * Assigning or releasing a resource rewrites the tables and then flags the output map as changed.
 */
#include "system/ResourceSources.h"

#include <cstdio>

#include "config/MappedOutput.h"
#include "config/SourceAliases.h"
#include "config/SourceTypes.h"
#include "config/SourceVideoAdjust.h"
#include "config/Sources.h"
#include "config/SuiteProfile.h"
#include "config/SystemConfig.h"
#include "config/XptBus.h"
#include "config/XptMap.h"
#include "core/ServiceRegistry.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/me/AuxBusSuiteGroup.h"
#include "features/me/FrFeatureAuxVVKBus.h"
#include "features/me/FrFeatureBkgd.h"
#include "features/me/FrFeatureME.h"
#include "ids/FrameDimensions.h"
#include "imagestore/ImageStoreBoardLink.h"
#include "imagestore/ImageStoreServices.h"
#include "imagestore/LogicalImageStoreManager.h"
#include "suites/FrFeaturePreviewBus.h"
#include "suites/FrFeatureSuiteState.h"
#include "suites/MEAcquisitionMap.h"
#include "suites/SuiteSourceRemapping.h"
#include "system/SuiteContainer.h"

namespace {

// Guards the indexing of mpSuiteContainer: callers can hold the system suite or a bad number.
bool isSuite(SuiteIDType suite) {
    return suite == kSuite1 || suite == kSuite2;
}

}  // namespace

OutputRoute CResourceSources::routeOfOutput(unsigned short output) {
    // A mapped output carries its own number as index. Its cut/fill is left 0 here because only
    // the configuration knows its side; CutFillTypeMappedToOutput asks there.
    if (output >= 1 && output <= kLastMappedOutput)
        return {OutputRoute::kMapped, -1, output, 0};
    int offset;
    // The repeat outputs are given the offsets of the M/E kRepeatedME, so the first repeat output
    // gets the same route as that M/E's first own output, and everything below serves both ranges.
    if (output >= kFirstMEOutput && output <= kLastMEOutput)
        offset = output - kFirstMEOutput;
    else if (output >= kFirstRepeatOutput && output <= kLastRepeatOutput)
        offset = kRepeatedME * kOutputsPerME + (output - kFirstRepeatOutput);
    else
        return {OutputRoute::kNone, -1, -1, 0};
    // Quotient and remainder split the offset into M/E and place within it. Keyer place 3, for
    // example, becomes keyer 3 / 2 = 1 with cut/fill 3 % 2 = 1, the cut of the second keyer.
    const int me = offset / kOutputsPerME;
    const int slot = offset % kOutputsPerME;
    // Keyers take their outputs in pairs, fill then cut.
    if (slot < kKeyerOutputsPerME)
        return {OutputRoute::kKeyer, me, slot / 2, slot % 2};
    // The places after the keyers' are numbered from 0 again to give the background index.
    return {OutputRoute::kBkgd, me, slot - kKeyerOutputsPerME, 0};
}

// Modes 4 to 6, negative modes and those above 14 answer false.
bool CResourceSources::isInterlacedMode(int videoMode) {
    return (videoMode >= 0 && videoMode <= 3) || (videoMode >= 7 && videoMode <= 14);
}

// Tells whether the field n fields away from the current one is the dominant one. Fields
// alternate, so only the parity of n matters. With dominance 1, an even field and n = 1, oddField
// is false and other is true; they differ, so the answer is true. Dominance 2 gives the opposite
// answer.
bool CResourceSources::dominantFieldOK(bool interlaced, int dominance, bool oddField,
                                       unsigned short n) {
    if (!interlaced)
        return true;
    const bool other = (n % 2) != 0;
    if (dominance == 1)
        return oddField != other;
    if (dominance == 2)
        return !oddField != other;
    // Any other dominance value accepts either field.
    return true;
}

void CResourceSources::attach(CSuiteContainer* const (&suiteContainers)[kNumSuites],
                              CKeyedSourceConfigIF* keyedConfig) {
    for (int s = 0; s < kNumSuites; ++s) {
        // Stored before the remapping is asked for, because getSuiteSourceRemapping reads this
        // very entry.
        mpSuiteContainer[s] = suiteContainers[s];
        if (CSuiteSourceRemapping* map = getSuiteSourceRemapping(static_cast<SuiteIDType>(s), ""))
            map->setKeyedSourceConfig(keyedConfig);
    }
    // The buses' answers reach the remapping tables through the containers.
    CXptTables::moved();
    // The crosspoint map outlives a frame: it holds none of another frame's
    // buses until the first field's calculation fills it from these.
    CXptMap::configure(nullptr, nullptr);
}

void CResourceSources::detach() {
    // Every bus the map points at goes with the containers and the
    // configuration.
    CXptMap::configure(nullptr, nullptr);
    for (CSuiteContainer*& c : mpSuiteContainer)
        c = nullptr;
    // Comes after the containers are cleared, since the buses' answers pass through them and have
    // only now changed.
    CXptTables::moved();
}

// Every dead end, such as an M/E slot no suite has acquired or an unknown output, falls back to
// the bus of kFallbackSource. The result is null only if that bus is unavailable too, for instance
// without a system configuration.
CXptBus* CResourceSources::XptBusMappedToOutput(unsigned short output) const {
    const OutputRoute route = routeOfOutput(output);
    CXptBus* bus = nullptr;
    switch (route.kind) {
        case OutputRoute::kKeyer:
            bus = getXptBus(static_cast<ePhysicalMEId>(route.physicalME),
                            static_cast<KeyerIDType>(route.index));
            break;
        case OutputRoute::kBkgd:
            bus = getXptBus(static_cast<ePhysicalMEId>(route.physicalME),
                            static_cast<BkgdIDType>(route.index));
            break;
        case OutputRoute::kMapped:
            bus = busOfMappedOutput(output);
            break;
        case OutputRoute::kNone:
            break;
    }
    return bus ? bus : systemSourceBus(kFallbackSource);
}

CXptBus* CResourceSources::busOfMappedOutput(unsigned short output) const {
    const CMappedOutput* m = mpSystemConfig ? mpSystemConfig->getMappedOutput(output) : nullptr;
    if (m == nullptr)
        return nullptr;
    // The origin number has a meaning only together with the origin: an alias of this suite for a
    // source, a bus number for an aux bus. The switched preview ignores it.
    const SuiteIDType suite = m->getSuiteNumber();
    const unsigned short number = m->getOriginNumber();
    switch (m->getOrigin()) {
        case CMappedOutput::kOriginSource:
            // The number is the suite's logical source, so it goes through the suite's remapping
            // before the system source is fetched; the bus follows when the mapping changes.
            return systemSourceBus(
                static_cast<unsigned short>(getEngSrcForLogicalSource(number, suite)));
        case CMappedOutput::kOriginAuxBus:
        case CMappedOutput::kOriginAuxBusPair:
            // The two image store numbers must be caught before the aux lookup, which refuses them
            // with a message and null.
            if (number == kImageStoreAuxBus1)
                return hcGetImageStoreBus(1);
            if (number == kImageStoreAuxBus2)
                return hcGetImageStoreBus(2);
            return hcGetAuxVVKBus(static_cast<AuxVideoVideoKeyBusIDType>(number), suite);
        case CMappedOutput::kOriginSwitchedPreview: {
            // Tested before indexing, as the suite comes from configuration data.
            CSuiteContainer* container = isSuite(suite) ? mpSuiteContainer[suite] : nullptr;
            CFrFeatureSuiteState* state = container ? container->getSuiteState() : nullptr;
            return state ? state->getPreviewBus() : nullptr;
        }
        default:
            return nullptr;
    }
}

CXptBus* CResourceSources::systemSourceBus(unsigned short source) const {
    // The range test comes before the fetch, so an out-of-range source gives null rather than
    // reaching the configuration.
    return mpSystemConfig && srcnum::isSource(source) ? &mpSystemConfig->getSystemSource(source)
                                                      : nullptr;
}

// Each suite's logical image store holds one bus; the frame's image store
// parts live with the system container.
CXptBus* CResourceSources::hcGetImageStoreBus(int channel) const {
    CImageStoreServices* store = CServiceRegistry::instance().find<CImageStoreServices>();
    CImageStoreFrameParts* parts = store ? store->getParts() : nullptr;
    CXptBus* bus = nullptr;
    // Channels count from 1 and the stores from 0: channel 2 reads logical[1]. A missing service,
    // part or store leaves the bus null and leads to the fallback source.
    if (parts && channel >= 1 && channel <= CImageStoreFrameParts::kSuites)
        if (const CLogicalImageStoreManager* logical = parts->logical[channel - 1].get())
            bus = logical->getPtrToImageStoreBus();
    return bus ? bus : systemSourceBus(kFallbackSource);
}

// Returns the adjustment that applies to a mapped output, or null if it has none. The optional aux
// result also tells the caller that the adjustment belongs to an aux bus, and which one.
const IHalRGBVideoProcObjects* CResourceSources::getOutputVideoAdjust(
    unsigned short output, CFrFeatureAuxVVKBus** aux) const {
    // Cleared before any return, so the caller never reads a stale pointer.
    if (aux)
        *aux = nullptr;
    const CMappedOutput* m = mpSystemConfig && output >= 1 && output <= kLastMappedOutput
                                 ? mpSystemConfig->getMappedOutput(output)
                                 : nullptr;
    if (m == nullptr)
        return nullptr;
    const short origin = m->getOrigin();
    // Of an aux bus pair only side A is served; side B ends in the null at the bottom. The number
    // is bounded here, so an excessive one gives null without the message hcGetAuxVVKBus would
    // print.
    if ((origin == CMappedOutput::kOriginAuxBus ||
         (origin == CMappedOutput::kOriginAuxBusPair && m->isSideA())) &&
        m->getOriginNumber() < kNumAuxBuses) {
        CFrFeatureAuxVVKBus* bus = hcGetAuxVVKBus(
            static_cast<AuxVideoVideoKeyBusIDType>(m->getOriginNumber()), m->getSuiteNumber());
        if (aux)
            *aux = bus;
        return bus;
    }
    // An output showing a source takes the adjustment of its source alias in that suite, unless
    // the output is marked as showing a bus.
    if (origin == CMappedOutput::kOriginSource && !m->isOutputSourceABus()) {
        const CSourceAliases* aliases = getSourceAliases(m->getSuiteNumber());
        return aliases ? aliases->getSourceVideoAdjust(m->getSourceAliasNumber()) : nullptr;
    }
    return nullptr;
}

// Answers 1 for the cut and 0 for the fill. Backgrounds, unknown outputs and mapped outputs
// without a configuration entry count as 0.
unsigned short CResourceSources::CutFillTypeMappedToOutput(unsigned short output) const {
    const OutputRoute route = routeOfOutput(output);
    if (route.kind == OutputRoute::kMapped) {
        const CMappedOutput* m = mpSystemConfig ? mpSystemConfig->getMappedOutput(output) : nullptr;
        return m && !m->isSideA() ? 1 : 0;
    }
    return static_cast<unsigned short>(route.cutFill);
}

// Goes from the physical slot to the logical M/E now holding it, and from there to the keyer, so
// the answer changes with each acquisition. Callers should ask again rather than keep the bus.
CXptBus* CResourceSources::getXptBus(ePhysicalMEId me, KeyerIDType keyer) const {
    const int k = static_cast<int>(keyer);
    if (!CPhysicalME::isSlot(me) || k < 0 || k >= kNumKeyersPerME)
        return nullptr;
    CMEAcquisitionMap* map = CMEAcquisitionMap::getInstance();
    CPhysicalME* slot = map ? map->getPhysicalME(me) : nullptr;
    CFrFeatureME* logical = slot ? slot->getLogicalME() : nullptr;
    CFrFeatureKeyer* key = logical ? logical->hcGetKeyer(static_cast<unsigned short>(k)) : nullptr;
    return key ? key->hcCurrentBus() : nullptr;
}

// Follows the same path as the keyer lookup, and likewise gives null while no logical M/E holds
// the slot.
CXptBus* CResourceSources::getXptBus(ePhysicalMEId me, BkgdIDType bkgd) const {
    const int b = static_cast<int>(bkgd);
    if (!CPhysicalME::isSlot(me) || b < 0 || b >= kNumBkgdsPerME)
        return nullptr;
    CMEAcquisitionMap* map = CMEAcquisitionMap::getInstance();
    CPhysicalME* slot = map ? map->getPhysicalME(me) : nullptr;
    CFrFeatureME* logical = slot ? slot->getLogicalME() : nullptr;
    CFrFeatureBkgd* background =
        logical ? logical->hcGetBkgd(static_cast<unsigned short>(b)) : nullptr;
    return background ? background->hcBus() : nullptr;
}

CFrFeatureAuxVVKBus* CResourceSources::hcGetAuxVVKBus(AuxVideoVideoKeyBusIDType bus,
                                                      SuiteIDType suite) const {
    const int b = static_cast<int>(bus);
    // Tested ahead of the range check so that these numbers get the message pointing to the image
    // store call instead of the one for a bad argument.
    if (b == kImageStoreAuxBus1 || b == kImageStoreAuxBus2) {
        std::printf(
            "ResourceMgr::hcGetAuxVVKBus: Use new hcGetStillStoreBus call for still store bus.\n");
        return nullptr;
    }
    if (b < 0 || b >= kNumAuxBuses || !isSuite(suite)) {
        std::printf("ResourceMgr::hcGetAuxVVKBus called with bad arg %d %d\n", b,
                    static_cast<int>(suite));
        return nullptr;
    }
    CSuiteContainer* container = mpSuiteContainer[suite];
    CAuxBusSuiteGroup* group = container ? container->getAuxBusGroupPtr() : nullptr;
    return group ? group->getAuxVVKBus(static_cast<short>(b)) : nullptr;
}

void CResourceSources::setAuxBus(AuxVideoVideoKeyBusIDType bus, SuiteIDType suite,
                                 unsigned short video, unsigned short key, unsigned short transType,
                                 unsigned short rate, bool fieldAccurate) {
    // A refused bus or suite has already been reported by the lookup, so the request is simply
    // dropped.
    if (CFrFeatureAuxVVKBus* aux = hcGetAuxVVKBus(bus, suite))
        aux->setAuxBus(video, key, transType, rate, fieldAccurate);
}

// A bad suite is reported under the caller's name and then served from the first container. A
// non-null answer therefore does not prove that the suite was valid.
CSuiteSourceRemapping* CResourceSources::getSuiteSourceRemapping(SuiteIDType suite,
                                                                 const char* caller) const {
    int s = static_cast<int>(suite);
    if (!isSuite(suite)) {
        std::printf("ERR: CSysResourceMgr::%s called with bad arg %d\n", caller, s);
        s = 0;
    }
    return mpSuiteContainer[s] ? mpSuiteContainer[s]->getSuiteSourceRemapping() : nullptr;
}

int CResourceSources::getEngSrcForLogicalSource(int alias, SuiteIDType suite) const {
    const CSuiteSourceRemapping* map = getSuiteSourceRemapping(suite, "getSuiteSourceRemapping");
    // Without a remapping the answer is source 0, which busOfMappedOutput then looks up like any
    // other number.
    return map ? static_cast<int>(map->getEngSrcMappedToLogicalSource(static_cast<eAliasID>(alias)))
               : 0;
}

// Unlike getSuiteSourceRemapping, an invalid suite gives null here, with no message and no
// substitute.
CSourceAliases* CResourceSources::getSourceAliases(SuiteIDType suite) const {
    if (!isSuite(suite))
        return nullptr;
    CSuiteContainer* container = mpSuiteContainer[suite];
    CSuiteProfile* profile = container ? container->getSuiteProfilePtr() : nullptr;
    return profile ? profile->getSourceAliases() : nullptr;
}

// The table is kept twice: the suite's source remapping and its profile's
// aliases, which the panels see.
template <class L, class P>
void CResourceSources::mapInSuite(SuiteIDType suite, L logical, P physical, const char* caller) {
    // The two copies are written independently: if one is missing, the other is still updated.
    if (CSuiteSourceRemapping* map = getSuiteSourceRemapping(suite, caller))
        map->forceWBSourceForLogicalSourceTable(logical, physical);
    // An invalid suite is replaced by kSuite1 because the remapping lookup above has its own
    // substitute. Passed on unchanged, it would give no aliases, and only one copy would change.
    if (CSourceAliases* aliases = getSourceAliases(isSuite(suite) ? suite : kSuite1))
        aliases->mapLogicalToPhysical(logical, physical);
}

// A release names only the physical resource, not its holder, so both suites are searched and both
// copies cleaned in each.
template <class P>
void CResourceSources::unmapInBothSuites(P physical) {
    for (int s = 0; s < kNumSuites; ++s) {
        const auto suite = static_cast<SuiteIDType>(s);
        if (CSuiteSourceRemapping* map = getSuiteSourceRemapping(suite, ""))
            map->removeMappingToWB(physical);
        if (CSourceAliases* aliases = getSourceAliases(suite))
            aliases->removeMapToPhysical(physical);
    }
}

void CResourceSources::initWBSourceForLogicalSourceTable() {
    for (int s = 0; s < kNumSuites; ++s) {
        const auto suite = static_cast<SuiteIDType>(s);
        // Generators start out mapped to -1, meaning none; releasing a negative generator later
        // has nothing to remove for the same reason.
        for (int g = 0; g < kNumBkgdGens; ++g)
            mapInSuite(suite, static_cast<BkgdGenIDType>(g), static_cast<BkgdGenIDType>(-1), "");
        // The image store outputs show black until the suite holding their
        // channel maps them.
        CSuiteSourceRemapping* map = getSuiteSourceRemapping(suite, "");
        // Image store outputs count from 1, and 0 is the target that shows black. Only the
        // remapping is written here, not the aliases. A missing remapping ends the loop at once.
        for (int o = 1; map && o <= kNumImageStoreOutputs; ++o)
            map->forceWBSourceForLogicalSourceTable(static_cast<eImageStoreOutputType>(o),
                                                    static_cast<eImageStoreOutputType>(0));
    }
}

void CResourceSources::forceWBSourceForLogicalSourceTable(SuiteIDType suite, eLogicalMEId logical,
                                                          ePhysicalMEId physical) {
    mapInSuite(suite, logical, physical, "getSuiteSourceRemapping");
}

// The caller gives only the physical M/E; its logical number is read back from the acquisition
// map. The acquisition must therefore be recorded before this call, or nothing is mapped and the
// error is printed.
void CResourceSources::updateWBSourceForLogicalSourceTableForAssignment(SuiteIDType suite,
                                                                        ePhysicalMEId physical) {
    CMEAcquisitionMap* map = CMEAcquisitionMap::getInstance();
    eLogicalMEId logical = kLogicalMENone;
    SuiteIDType holder = kSystemSuite;
    if (map && map->getAcquiredLogicalMEID(physical, logical, holder))
        forceWBSourceForLogicalSourceTable(suite, logical, physical);
    else
        std::printf("ERR: CSysResourceMgr::updateWBSo... called for non-assigned M/E %d\n",
                    static_cast<int>(physical));
    // Set on the error path too, so the flag does not prove that a mapping changed.
    setOutputMapChanged();
}

void CResourceSources::updateWBSourceForLogicalSourceTableForAssignment(
    SuiteIDType suite, eImageStoreOutputType logical, eImageStoreOutputType physical) {
    mapInSuite(suite, logical, physical, "getSuiteSourceRemapping");
    // Flagged only after both copies are written, so whoever reacts to the flag finds the new
    // mapping.
    setOutputMapChanged();
}

void CResourceSources::updateWBSourceForLogicalSourceTableForAssignment(SuiteIDType suite,
                                                                        BkgdGenIDType logical,
                                                                        BkgdGenIDType physical) {
    mapInSuite(suite, logical, physical, "getSuiteSourceRemapping");
    setOutputMapChanged();
}

void CResourceSources::updateWBSourceForLogicalSourceTableForReleasing(
    eImageStoreOutputType physical) {
    unmapInBothSuites(physical);
    setOutputMapChanged();
}

void CResourceSources::updateWBSourceForLogicalSourceTableForReleasing(BkgdGenIDType physical) {
    // A negative number stands for no generator. Nothing is unmapped then, but the output map is
    // still flagged.
    if (static_cast<int>(physical) >= 0)
        unmapInBothSuites(physical);
    setOutputMapChanged();
}

void CResourceSources::updateWBSourceForLogicalSourceTableForReleasing(ePhysicalMEId physical) {
    // Both ends are checked, so kNumPhysicalMEs itself is already refused and reported.
    if (static_cast<int>(physical) >= 0 && static_cast<int>(physical) < kNumPhysicalMEs)
        unmapInBothSuites(physical);
    else
        std::printf("ERR: CSuiteSourceRemapping::removeMappingToWBME %d\n",
                    static_cast<int>(physical));
    setOutputMapChanged();
}
