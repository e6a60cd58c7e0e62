// A generator block whose panel sets all go to its path groups: the set's
// device names the group, and a change is summed into the block's combined
// group.
#pragma once

#include "core/FeatureBase.h"
#include "features/wipe/GeneratorBlock.h"

class CPathGroupFeature : public CFeatureBase {
public:
    using CFeatureBase::CFeatureBase;

    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setToggle(CPISetData& msg) override;
    short setDetent(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;

    // Sums the member groups into the combined one.
    virtual void updatePathGroupChanges(const bool& hold) = 0;

protected:
    // The block's group with that device ID; null for none.
    virtual CKfPathGroup* pathGroupOf(unsigned long device) = 0;

private:
    short pathSet(CPISetData& msg, ePathGroupSet kind);
};
