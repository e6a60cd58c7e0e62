/*
 * Resolves output numbers to their place on the physical M/Es, finds aux buses, and maintains each
 * suite's table from logical to physical sources. Nearly all table work goes through
 * getSuiteSourceRemapping, which reads the suite containers stored by attach; before attach or
 * after detach it finds none and the table updates do nothing. Assignments and releases also raise
 * the output-map-changed mark, whether or not a table was found.
 */
#include "core/ResourceSources.h"

#include <cstdio>

#include "core/SuiteContainer.h"
#include "features/me/AuxBusSuiteGroup.h"
#include "features/me/FrFeatureAuxVVKBus.h"
#include "suites/SuiteSourceRemapping.h"

namespace {

constexpr int kNumBkgdGens = 2;
constexpr int kNumImageStoreOutputs = 20;
constexpr int kNumPhysicalMEs = 9;

bool isSuite(SuiteIDType suite) {
    return suite == kSuite1 || suite == kSuite2;
}

}  // namespace

// Works out the route by arithmetic alone, without looking at the current configuration. Outputs
// from 1 to kLastMappedOutput keep their own number as index and have no M/E; numbers outside the
// known ranges, 0 included, give kNone.
OutputRoute CResourceSources::routeOfOutput(unsigned short output) {
    if (output >= 1 && output <= kLastMappedOutput)
        return {OutputRoute::kMapped, -1, output, 0};
    int offset;
    // Both ranges are folded into one offset counted from slot 0 of M/E 0. The first repeat output
    // lands on slot 0 of kRepeatedME and so gets the same route as that M/E's own first output.
    if (output >= kFirstMEOutput && output <= kLastMEOutput)
        offset = output - kFirstMEOutput;
    else if (output >= kFirstRepeatOutput && output <= kLastRepeatOutput)
        offset = kRepeatedME * kOutputsPerME + (output - kFirstRepeatOutput);
    else
        return {OutputRoute::kNone, -1, -1, 0};
    // The quotient is the M/E and the remainder the slot. Among the keyer slots, slot 5 is keyer 2
    // (5 / 2) and cut (5 % 2 = 1), and slot 4 is the fill of the same keyer.
    const int me = offset / kOutputsPerME;
    const int slot = offset % kOutputsPerME;
    // Keyers take their outputs in pairs, fill then cut.
    if (slot < kKeyerOutputsPerME)
        return {OutputRoute::kKeyer, me, slot / 2, slot % 2};
    return {OutputRoute::kBkgd, me, slot - kKeyerOutputsPerME, 0};
}

// Modes 4 to 6, modes above 14 and negative values count as not interlaced.
bool CResourceSources::isInterlacedMode(int videoMode) {
    return (videoMode >= 0 && videoMode <= 3) || (videoMode >= 7 && videoMode <= 14);
}

// Only the parity of n matters. With dominance 1 and n = 0 odd fields pass, and with n = 1 even
// fields pass; dominance 2 is the exact reverse. Any other dominance, like a non-interlaced mode,
// lets every field pass.
bool CResourceSources::dominantFieldOK(bool interlaced, int dominance, bool oddField,
                                       unsigned short n) {
    if (!interlaced)
        return true;
    const bool other = (n % 2) != 0;
    if (dominance == 1)
        return oddField != other;
    if (dominance == 2)
        return !oddField != other;
    return true;
}

void CResourceSources::attach(CSuiteContainer* const (&suiteContainers)[kNumSuites],
                              CKeyedSourceConfigIF* keyedConfig) {
    for (int s = 0; s < kNumSuites; ++s) {
        // Must be stored before the lookup on the next line, which reads this very entry; a null
        // container yields no map and is skipped.
        mpSuiteContainer[s] = suiteContainers[s];
        if (CSuiteSourceRemapping* map = getSuiteSourceRemapping(static_cast<SuiteIDType>(s), ""))
            map->setKeyedSourceConfig(keyedConfig);
    }
}

void CResourceSources::detach() {
    for (CSuiteContainer*& c : mpSuiteContainer)
        c = nullptr;
}

CXptBus* CResourceSources::XptBusMappedToOutput(unsigned short output) const {
    const OutputRoute route = routeOfOutput(output);
    CXptBus* bus = nullptr;
    // The cast to KeyerIDType or BkgdIDType selects the getXptBus overload. Callers must expect
    // null, which is the answer for mapped outputs and for outputs without a route.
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
            // The mapped outputs come with the system configuration's
            // output table.
        case OutputRoute::kNone:
            break;
    }
    // Unresolved outputs show system source 304, whose bus comes with the
    // configuration's source table.
    return bus;
}

// 1 for a keyer's cut and 0 for its fill. Background, mapped and unknown outputs also give 0, so 0
// alone does not prove that the output is a fill.
unsigned short CResourceSources::CutFillTypeMappedToOutput(unsigned short output) const {
    return static_cast<unsigned short>(routeOfOutput(output).cutFill);
}

CXptBus* CResourceSources::getXptBus(ePhysicalMEId, KeyerIDType) const {
    // The keyer's current bus, once logical M/E features run on the
    // physical M/Es.
    return nullptr;
}

CXptBus* CResourceSources::getXptBus(ePhysicalMEId, BkgdIDType) const {
    return nullptr;
}

CFrFeatureAuxVVKBus* CResourceSources::hcGetAuxVVKBus(AuxVideoVideoKeyBusIDType bus,
                                                      SuiteIDType suite) const {
    const int b = static_cast<int>(bus);
    // Tested ahead of the range check so that these two buses get their own message.
    if (b == kImageStoreAuxBus1 || b == kImageStoreAuxBus2) {
        std::printf(
            "ResourceMgr::hcGetAuxVVKBus: Use new hcGetStillStoreBus call for still store bus.\n");
        return nullptr;
    }
    // Both arguments are checked before the suite is used as an array index below. Unlike
    // getSuiteSourceRemapping, a bad suite gives null here and does not fall back to another
    // suite.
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
    // An unresolved bus drops the request; the caller gets no result to tell it so.
    if (CFrFeatureAuxVVKBus* aux = hcGetAuxVVKBus(bus, suite))
        aux->setAuxBus(video, key, transType, rate, fieldAccurate);
}

CSuiteSourceRemapping* CResourceSources::getSuiteSourceRemapping(SuiteIDType suite,
                                                                 const char* caller) const {
    int s = static_cast<int>(suite);
    // A bad suite is reported under the caller's name and then served from suite 0, so an update
    // with a bad suite changes suite 0's table. The result is null only when that container is not
    // attached or returns no map.
    if (!isSuite(suite)) {
        std::printf("ERR: CSysResourceMgr::%s called with bad arg %d\n", caller, s);
        s = 0;
    }
    return mpSuiteContainer[s] ? mpSuiteContainer[s]->getSuiteSourceRemapping() : nullptr;
}

int CResourceSources::getEngSrcForLogicalSource(int alias, SuiteIDType suite) const {
    const CSuiteSourceRemapping* map = getSuiteSourceRemapping(suite, "getSuiteSourceRemapping");
    // Without a map the answer is 0, which the caller can't tell from a mapping to source 0.
    return map ? static_cast<int>(map->getEngSrcMappedToLogicalSource(static_cast<eAliasID>(alias)))
               : 0;
}

// Resets every logical entry to a physical value outside the range its loop walks: generators
// count from 0, so they get -1, and image store outputs count from 1, so they get 0.
void CResourceSources::initWBSourceForLogicalSourceTable() {
    for (int s = 0; s < kNumSuites; ++s) {
        CSuiteSourceRemapping* map = getSuiteSourceRemapping(static_cast<SuiteIDType>(s), "");
        if (!map)
            continue;
        for (int g = 0; g < kNumBkgdGens; ++g)
            map->forceWBSourceForLogicalSourceTable(static_cast<BkgdGenIDType>(g),
                                                    static_cast<BkgdGenIDType>(-1));
        for (int o = 1; o <= kNumImageStoreOutputs; ++o)
            map->forceWBSourceForLogicalSourceTable(static_cast<eImageStoreOutputType>(o),
                                                    static_cast<eImageStoreOutputType>(0));
    }
}

// Writes the table without raising the changed mark, unlike the assignment and release updates
// below.
void CResourceSources::forceWBSourceForLogicalSourceTable(SuiteIDType suite, eLogicalMEId logical,
                                                          ePhysicalMEId physical) {
    if (CSuiteSourceRemapping* map = getSuiteSourceRemapping(suite, "getSuiteSourceRemapping"))
        map->forceWBSourceForLogicalSourceTable(logical, physical);
}

void CResourceSources::updateWBSourceForLogicalSourceTableForAssignment(
    SuiteIDType suite, eImageStoreOutputType logical, eImageStoreOutputType physical) {
    if (CSuiteSourceRemapping* map = getSuiteSourceRemapping(suite, "getSuiteSourceRemapping"))
        map->forceWBSourceForLogicalSourceTable(logical, physical);
    setOutputMapChanged();
}

void CResourceSources::updateWBSourceForLogicalSourceTableForAssignment(SuiteIDType suite,
                                                                        BkgdGenIDType logical,
                                                                        BkgdGenIDType physical) {
    if (CSuiteSourceRemapping* map = getSuiteSourceRemapping(suite, "getSuiteSourceRemapping"))
        map->forceWBSourceForLogicalSourceTable(logical, physical);
    setOutputMapChanged();
}

namespace {
// The callers name no suite, so the physical resource is removed from both tables. The type of
// physical selects the removeMappingToWB overload.
template <class T>
void releaseInBothSuites(const CResourceSources& sources, T physical) {
    for (int s = 0; s < CResourceSources::kNumSuites; ++s) {
        if (CSuiteSourceRemapping* map =
                sources.getSuiteSourceRemapping(static_cast<SuiteIDType>(s), ""))
            map->removeMappingToWB(physical);
    }
}
}  // namespace

void CResourceSources::updateWBSourceForLogicalSourceTableForReleasing(
    eImageStoreOutputType physical) {
    releaseInBothSuites(*this, physical);
    setOutputMapChanged();
}

void CResourceSources::updateWBSourceForLogicalSourceTableForReleasing(BkgdGenIDType physical) {
    // A negative value such as the -1 written at initialisation names no generator, so there is
    // nothing to remove; the changed mark is still raised.
    if (static_cast<int>(physical) >= 0)
        releaseInBothSuites(*this, physical);
    setOutputMapChanged();
}

void CResourceSources::updateWBSourceForLogicalSourceTableForReleasing(ePhysicalMEId physical) {
    // Accepts M/Es 0 to 8. Here a negative value is reported as an error, whereas the generator
    // version passes over it in silence.
    if (static_cast<int>(physical) >= 0 && static_cast<int>(physical) < kNumPhysicalMEs)
        releaseInBothSuites(*this, physical);
    else
        std::printf("ERR: CSuiteSourceRemapping::removeMappingToWBME %d\n",
                    static_cast<int>(physical));
    setOutputMapChanged();
}
