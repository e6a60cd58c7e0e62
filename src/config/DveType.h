// The DVE settings of one engineering source: which DVE and which of its
// channels feeds it.
#pragma once

#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"

class CSources;
class ObjMap;

class CDveType : public CFeature {
public:
    CDveType(CDeviceID did, ObjMap* map, CSources* owner);
    ~CDveType() override;

    short getWhichDVE() const { return mDevice.hcGetVal(); }
    // Channels 10 to 17 are the logical channels.
    bool isLogicalChannel() const;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    CParamState mDevice;
    CParamState mChannel;
    CSources* mpOwner;
    ObjMap* mpMap;
};
