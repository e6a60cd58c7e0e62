// The suite resources an M/E asks for when it is acquired, for benchmarks
// that build M/Es on their own: every acquisition is taken, nothing is
// remapped.
#pragma once

#include "core/ServiceRegistry.h"
#include "features/me/MEResourcesIF.h"
#include "suites/SuiteSourceRemapping.h"

class CBenchMEResources : public CMEResourcesIF {
public:
    CBenchMEResources() { CServiceRegistry::instance().provide<CMEResourcesIF>(this); }
    ~CBenchMEResources() override { CServiceRegistry::instance().withdraw<CMEResourcesIF>(this); }
    bool registerAcquiredME(ePhysicalMEId, CFrFeatureME*) override { return true; }
    bool unregisterAcquiredME(ePhysicalMEId) override { return true; }
    void updateAcquiredMEListItem(eLogicalMEId, SuiteIDType) override {}
    void updateWBSourceForLogicalSourceTableForAssignment(SuiteIDType, ePhysicalMEId) override {}
    void updateWBSourceForLogicalSourceTableForAssignment(SuiteIDType, BkgdGenIDType,
                                                          BkgdGenIDType) override {}
    void updateWBSourceForLogicalSourceTableForReleasing(ePhysicalMEId) override {}
    void updateWBSourceForLogicalSourceTableForReleasing(BkgdGenIDType) override {}
    const CSuiteSourceRemapping* getSourceRemapping(SuiteIDType s) const override {
        return &mRemapping[s == kSuite2 ? 1 : 0];
    }
    CSuiteSourceRemapping mRemapping[2];
};
