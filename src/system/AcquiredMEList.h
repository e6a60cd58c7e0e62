// CAcquiredMEList: the list parameter (list 37) through which the panels of
// a suite see which of the suite's six logical M/Es hold a physical M/E.
#pragma once

#include "core/FeatureBase.h"
#include "ids/FrameDimensions.h"
#include "ids/IdTypes.h"

class ObjMap;
class CParamList;
class CListItemSuiteAcquiredMEs;

class CAcquiredMEList : public CFeatureBase {
public:
    static constexpr int kNumItems = kNumSuiteMEsAndEDPM;

    // Registers the list in the object map (surface A's of the suite).
    CAcquiredMEList(CDeviceID did, SuiteIDType suite, ObjMap* map);
    ~CAcquiredMEList() override;

    CAcquiredMEList(const CAcquiredMEList&) = delete;
    CAcquiredMEList& operator=(const CAcquiredMEList&) = delete;

    // The item of a logical M/E, null when the list has none.
    CListItemSuiteAcquiredMEs* getAcquiredMEListItem(eLogicalMEId id) const;
    CParamList* getList() const { return mpList; }
    void showAcquiredMEList() const;

private:
    ObjMap* mpObjMap;
    CParamList* mpList;
};
