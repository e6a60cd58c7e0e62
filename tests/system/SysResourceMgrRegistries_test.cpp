// The switcher-wide registries the suites' E-MEMs use exist once the
// resource manager is built, before any suite feature needs them.
#include <gtest/gtest.h>

#include "core/CoreTestFrame.h"
#include "emem/EMemPortalMap.h"
#include "emem/PortalSublevelList.h"

namespace sys_resource_mgr_registries_test {

class ResourceMgrRegistries : public CoreFrameTest {};

TEST_F(ResourceMgrRegistries, TheSwitchersPortalAndSublevelRegistriesAreMade) {
    for (int s : {0, 1})
        EXPECT_NE(CPortalRegistry::getSwitcherRegistry(static_cast<SuiteIDType>(s)), nullptr)
            << "suite " << s;
    CSublevelRegistry* sublevels = CSublevelRegistry::getSwitcherRegistry();
    ASSERT_NE(sublevels, nullptr);
    // Made once: a second call answers the same registry.
    EXPECT_EQ(CSublevelRegistry::createSwitcherRegistry(), sublevels);
}

}  // namespace sys_resource_mgr_registries_test
