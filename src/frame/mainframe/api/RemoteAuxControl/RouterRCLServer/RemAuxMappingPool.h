// The pool of remote aux maps: one set per remote aux panel 0 to 39, handed
// to the panel's remote aux device by connectMaps.
#pragma once

#include <memory>

#include "config/RemAuxMaps.h"
#include "core/FeatureBase.h"

class ObjMap;

class CRemAuxMappingPool : public CFeatureBase {
public:
    static constexpr unsigned short kNumPanels = 40;
    CRemAuxMappingPool(CDeviceID did, ObjMap* map);
    ~CRemAuxMappingPool() override;
    void connectMaps();
    unsigned getConnectCount() const { return mConnects; }
    CRemAuxMaps* getMaps(unsigned short panel) const;
    eIOCReturnType processMsg(CFrameMsg& msg) override { return processCommonMsgs(msg); }

private:
    ObjMap* mpMap;
    unsigned mConnects;
    std::unique_ptr<CRemAuxMaps> mpMaps[kNumPanels];
};
