// CFrFeatureSimpleWipe: one of a keyer's two wipe pattern generators, which
// shape the keyer's wipe and mask patterns: the complex wipe's vocabulary
// (pattern, positioner, rotation, aspect, repeats, mix, texture, modulation,
// split offset) without border, softness or source of its own, on one path
// group. The hardware calculation reads the hc getters every field.
#pragma once

#include "core/FeatureBase.h"
#include "emem/EMemDiskOps.h"
#include "emem/EMemParams.h"
#include "emem/KfPathGroup.h"
#include "emem/RegParamInterp.h"
#include "features/wipe/BlockRegOps.h"
#include "features/wipe/WipePattern.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"

class ObjMap;
class CSimpleWipeState;

class CFrFeatureSimpleWipe : public CFeatureBase,
                             public CBlockRegOps<CFrFeatureSimpleWipe>,
                             public CCopySwapSaveLoadIF,
                             public CWipePattern {
public:
    static constexpr const char* kSection1 = "SimpleWipe";
    static constexpr const char* kSection2 = "SimpleWipe2";

    // keyer: the keyer's device; the parameters sit on it with the
    // generator number.
    CFrFeatureSimpleWipe(CDeviceID keyer, SuiteIDType suite, int gen, ObjMap* map, CAppObj* owner,
                         const char* section);
    ~CFrFeatureSimpleWipe() override;
    CFrFeatureSimpleWipe(const CFrFeatureSimpleWipe&) = delete;
    CFrFeatureSimpleWipe& operator=(const CFrFeatureSimpleWipe&) = delete;

    void saveWipeState(CSimpleWipeState& state) const;
    void loadWipeState(const CSimpleWipeState& state);
    CDeviceID getParamDevice() const { return mParamDid; }

    CKfPathGroup& getPathGroup() { return mPathGroup; }

    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;
    void doCopySwapRecall(const CKfCellID& cell);

private:
    friend class CBlockRegOps<CFrFeatureSimpleWipe>;
    // The register operations' order.
    template <class F>
    void forEachRegOps(F&& f);
    template <class F>
    void forEMem(F&& f);
    template <class F>
    void forRegistration(F&& f);
    template <class F>
    void forCopySwapTail(F&& f);

    ObjMap* mpObjMap;
    CDeviceID mParamDid;
    CKfPathGroup mPathGroup;
};

extern template class CBlockRegOps<CFrFeatureSimpleWipe>;
