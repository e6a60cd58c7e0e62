// What a suite's M/E and background generator tell the frame when a
// physical one is acquired for them or released: the acquired-M/E
// registration and list, and the suite's source table entries that show the
// physical outputs. The resource manager provides it.
#pragma once

#include "ids/IdTypes.h"

class CFrFeatureME;
class CSuiteSourceRemapping;

class CMEResourcesIF {
public:
    virtual ~CMEResourcesIF() = default;

    virtual bool registerAcquiredME(ePhysicalMEId slot, CFrFeatureME* me) = 0;
    virtual bool unregisterAcquiredME(ePhysicalMEId slot) = 0;
    virtual void updateAcquiredMEListItem(eLogicalMEId logical, SuiteIDType suite) = 0;
    virtual void updateWBSourceForLogicalSourceTableForAssignment(SuiteIDType suite,
                                                                  ePhysicalMEId physical) = 0;
    virtual void updateWBSourceForLogicalSourceTableForAssignment(SuiteIDType suite,
                                                                  BkgdGenIDType logical,
                                                                  BkgdGenIDType physical) = 0;
    virtual void updateWBSourceForLogicalSourceTableForReleasing(ePhysicalMEId physical) = 0;
    virtual void updateWBSourceForLogicalSourceTableForReleasing(BkgdGenIDType physical) = 0;

    // What a crosspoint bus maps its logical sources through; null for a
    // suite without one.
    virtual const CSuiteSourceRemapping* getSourceRemapping(SuiteIDType) const { return nullptr; }
    // Whether the M/E on a slot may change a background from one engineering
    // source to another without feeding itself; a refusal also tells the
    // suite's operators. The frame's M/Es feed no other M/E yet, so every
    // change is allowed until the re-entry table exists.
    virtual bool isMESourceChangeOK(ePhysicalMEId, unsigned short, unsigned short) { return true; }
};
