// The scalers' E-MEM sublevels: each presents a bank of 32 scaler features
// as one E-MEM feature. The SetDef sublevel (one per suite) reaches the
// SetDef features whose output belongs to its suite; the MatchDef sublevel
// (suite 0 only) reaches all 32 MatchDef features.
#pragma once

#include <memory>
#include <string>

#include "config/ScalerTypes.h"
#include "core/FeatureBase.h"
#include "emem/EMemRegOps.h"
#include "emem/EMemSublevelIF.h"

class ObjMap;
class CEMemSublevelRegularKfs;
class CFrFeatureSetDef;
class CFrFeatureMatchDef;

class CScalerEMem : public CFeatureBase, public CEMemRegOpsEach<CScalerEMem, CEMemFeatureIF> {
public:
    CScalerEMem(CDeviceID did, CDeviceID sublevelDid, SuiteIDType suite, ObjMap* map,
                const char* name, eEMemSublevelType type);
    ~CScalerEMem() override;

    short setAbs(CPISetData&) override { return kCPLSetSuccess; }
    eIOCReturnType processMsg(CFrameMsg& msg) override;

    // One section per selected feature, named and tagged by the feature.
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;

    CEMemSublevel* getEMemObject() override;
    eEMemSublevelType getSublevelType() override { return mType; }
    unsigned short getSublevelID() override { return 0; }
    void getSublevelName(std::string& name) override { name = mName; }
    bool isSublevelVisible() override { return false; }

protected:
    // The feature at index i when this sublevel reaches it, else null.
    virtual CEMemRegDiskOpsIF* selected(int i) const = 0;
    CEMemSublevelRegularKfs& sublevel() { return *mpSublevel; }

private:
    friend class CEMemRegOpsEach<CScalerEMem, CEMemFeatureIF>;
    // Each feature this sublevel reaches, in index order.
    template <class Op>
    void forEachRegOps(Op op) {
        for (int i = 0; i < scaler::kNumScalers; ++i)
            if (CEMemRegDiskOpsIF* feature = selected(i))
                op(*feature);
    }

    ObjMap* mpMap;
    std::string mName;
    eEMemSublevelType mType;
    std::unique_ptr<CEMemSublevelRegularKfs> mpSublevel;
};

class CSetDefEmem : public CScalerEMem {
public:
    CSetDefEmem(CDeviceID did, SuiteIDType suite, ObjMap* map);
    void setFeatureSetDefPointer(int n, CFrFeatureSetDef* feature);

protected:
    CEMemRegDiskOpsIF* selected(int i) const override;

private:
    CFrFeatureSetDef* mpFeatures[scaler::kNumScalers] = {};
};

class CMatchDefEmem : public CScalerEMem {
public:
    CMatchDefEmem(CDeviceID did, SuiteIDType suite, ObjMap* map);
    void setFeatureMatchDefPointer(int n, CFrFeatureMatchDef* feature);

protected:
    CEMemRegDiskOpsIF* selected(int i) const override;

private:
    CFrFeatureMatchDef* mpFeatures[scaler::kNumScalers] = {};
};
