// What the M/E, background and bus tests put in the frame's place: the
// resource manager's M/E services with a real source remapping and a
// re-entry answer the test chooses, and a bus-linking configuration with
// one substitution table.
#pragma once

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "api/cpi/SysCPLIF.h"
#include "config/XptBus.h"
#include "config/XptMap.h"
#include "core/ServiceRegistry.h"
#include "features/me/LinkableBus.h"
#include "features/me/MEResourcesIF.h"
#include "panellink/CPISetData.h"
#include "suites/SuiteSourceRemapping.h"

namespace mefakes {

// Aliases 747 to 766 (image store outputs) map to engineering sources of
// their own in a fresh remapping.
constexpr unsigned short kFirstDistinctAlias = 747;

class FakeMEResources : public CMEResourcesIF {
public:
    FakeMEResources() { CServiceRegistry::instance().provide<CMEResourcesIF>(this); }
    ~FakeMEResources() override { CServiceRegistry::instance().withdraw<CMEResourcesIF>(this); }
    FakeMEResources(const FakeMEResources&) = delete;
    FakeMEResources& operator=(const FakeMEResources&) = delete;

    bool registerAcquiredME(ePhysicalMEId slot, CFrFeatureME*) override {
        registered.push_back(static_cast<int>(slot));
        return true;
    }
    bool unregisterAcquiredME(ePhysicalMEId slot) override {
        unregistered.push_back(static_cast<int>(slot));
        return true;
    }
    void updateAcquiredMEListItem(eLogicalMEId logical, SuiteIDType) override {
        listItems.push_back(static_cast<int>(logical));
    }
    void updateWBSourceForLogicalSourceTableForAssignment(SuiteIDType, ePhysicalMEId) override {
        ++wbAssignments;
    }
    void updateWBSourceForLogicalSourceTableForAssignment(SuiteIDType, BkgdGenIDType,
                                                          BkgdGenIDType) override {}
    void updateWBSourceForLogicalSourceTableForReleasing(ePhysicalMEId) override { ++wbReleases; }
    void updateWBSourceForLogicalSourceTableForReleasing(BkgdGenIDType) override {}
    const CSuiteSourceRemapping* getSourceRemapping(SuiteIDType) const override {
        return &remapping;
    }
    // Refuses a change to any logical source in refused (looked up through
    // the remapping), as the re-entry table would.
    bool isMESourceChangeOK(ePhysicalMEId, unsigned short, unsigned short to) override {
        ++reentryAsks;
        for (unsigned short logical : refused)
            if (eng(logical) == to)
                return false;
        return true;
    }
    unsigned short eng(unsigned short logical) const {
        return static_cast<unsigned short>(
            remapping.getEngSrcMappedToLogicalSource(static_cast<eAliasID>(logical)));
    }

    CSuiteSourceRemapping remapping;
    std::set<unsigned short> refused;
    std::vector<int> registered, unregistered, listItems;
    int wbAssignments = 0, wbReleases = 0, reentryAsks = 0;
};

// Every bus follows its master through one table: source s gives s + shift.
class FakeLinking : public CBusLinkingIF {
public:
    unsigned short getSubstitutionTable(SuiteIDType, unsigned short) const override { return 0; }
    unsigned short getLinkedSourceId(SuiteIDType, unsigned short,
                                     unsigned short master) const override {
        return static_cast<unsigned short>(master + shift);
    }
    bool isInhibitingAllBusLinks(SuiteIDType) const override { return false; }
    bool isBusHoldInhibitingAllBusLinks(SuiteIDType) const override { return false; }
    void setLinkableBus(unsigned short, CLinkableBus*) override {}

    short shift = 0;
};

// The field task's replay of deferred sets: every set goes to one
// feature's setAbs, whose answer becomes the set's result.
template <class Feature>
class SetAbsChain : public CSysCPLIF {
public:
    explicit SetAbsChain(Feature& f) : mFeature(f) {}
    using CSysCPLIF::setParamValue;
    int setParamValue(CPISetData& data) override {
        data.setSetResult(mFeature.setAbs(data));
        return 1;
    }

private:
    Feature& mFeature;
};

// Odd outputs take their bus's fill, even ones its cut: what the output map
// answers for them beside what their buses answer when asked.
class FillCutRoutes : public CXptRoutesIF {
public:
    CXptBus* XptBusMappedToOutput(unsigned short output) const override {
        auto it = bus.find(output);
        return it == bus.end() ? nullptr : it->second;
    }
    unsigned short CutFillTypeMappedToOutput(unsigned short output) const override {
        return output % 2 == 0 ? 1 : 0;
    }
    // Each output's input crosspoint, then each output's engineering source.
    std::vector<unsigned short> asked(const CSystemConfig* config) const {
        std::vector<unsigned short> got;
        for (const auto& [output, b] : bus)
            got.push_back(output % 2 == 0 ? b->cutCrosspoint(config) : b->fillCrosspoint(config));
        for (const auto& [output, b] : bus)
            got.push_back(output % 2 == 0 ? b->cutEngSource() : b->fillEngSource());
        return got;
    }
    std::vector<unsigned short> mapped() const {
        std::vector<unsigned short> got;
        for (const auto& entry : bus)
            got.push_back(CXptMap::getInputBNCMappedToOutputBNC(entry.first));
        for (const auto& entry : bus)
            got.push_back(CXptMap::getSourceMappedToOutputBNC(entry.first));
        return got;
    }
    std::map<unsigned short, CXptBus*> bus;
};

}  // namespace mefakes
