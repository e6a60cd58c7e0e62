// CDPMList: the panels' list (list 38, number 1) of the 16 DPM channels,
// each with its installed and in-use state, kept by the transform-engine
// channel allocator through the agent.
#pragma once

#include "core/FeatureBase.h"
#include "core/FrameServicesIF.h"
#include "panellink/ListItemEnums.h"

class ObjMap;
class CParamList;
class CListItemDPMs;
class CMenuCallbacks;
enum eTEHalChanID : int;

class CDPMList : public CFeatureBase, public CDPMListIF {
public:
    static constexpr int kNumItems = 16;
    static constexpr unsigned short kListNumber = 1;

    // Registers the list in the object map (the system container's).
    CDPMList(CDeviceID did, ObjMap* map);
    ~CDPMList() override;
    CDPMList(const CDPMList&) = delete;
    CDPMList& operator=(const CDPMList&) = delete;

    // A transform-engine channel's item, by its effects-send bus.
    void updateDPMListItem(eTEHalChanID channel, bool installed, bool inUse);
    // A bus without an item changes nothing, but subscribed panels are
    // still given the list again.
    void updateDPMListItem(eEfxSendInternalBusType bus, bool installed, bool inUse);
    void updateDPMListItem(int channel, bool installed, bool inUse) override;
    CListItemDPMs* getDPMListItem(eEfxSendInternalBusType bus) const;
    CParamList* getList() const { return mpList; }
    void showDPMList(CMenuCallbacks* menu) const;

private:
    ObjMap* mpObjMap;
    CParamList* mpList;
};
