// CFrFeatureComplexWipeGen: the E-MEM sublevel of one of an M/E's complex
// wipes ("ME1 Wipe" and so on). A thin feature that owns the keyframed
// sublevel and hands every register operation to the wipe; its level is that
// of the partition the wipe's generator belongs to.
#pragma once

#include <functional>
#include <memory>

#include "core/FeatureBase.h"
#include "emem/EMemSublevelIF.h"
#include "features/wipe/BlockRegOps.h"

class CFrFeatureComplexWipe;
class CMEEMemSublevel;
class ObjMap;

class CFrFeatureComplexWipeGen : public CFeatureBase,
                                 public CBlockRegOps<CFrFeatureComplexWipeGen, CEMemFeatureIF> {
public:
    // The partition (0 or 1) the generator belongs to now.
    using PartitionOf = std::function<unsigned short()>;

    // did: a kDIDMEComplexWipeGen ID. map null registers nothing.
    CFrFeatureComplexWipeGen(CDeviceID did, SuiteIDType suite, CFrFeatureComplexWipe& wipe,
                             ObjMap* map, PartitionOf partition);
    ~CFrFeatureComplexWipeGen() override;
    CFrFeatureComplexWipeGen(const CFrFeatureComplexWipeGen&) = delete;
    CFrFeatureComplexWipeGen& operator=(const CFrFeatureComplexWipeGen&) = delete;

    // Nothing for an M/E without a sublevel type.
    void suiteAssign(SuiteIDType suite);
    void suiteRelease(SuiteIDType suite);
    void updateLevel();

    eIOCReturnType processMsg(CFrameMsg& msg) override;
    bool isEventEnjoyable(EIDType eid) override;
    void enjoyEvent(CpiEventData& event) override;

    // The field walks the wipe's values as a kept run.
    void interpolate(CInterpParams& p) override;
    // The values the last field visited or stored (the rest stood).
    size_t interpolatedLastField() const { return mInterpRun.lastFieldWork(); }
    // Kinds 0, 1, 2 and 5 only.
    void clearWorkBuffer(eClearWorkBuffer mode) override;
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    eEMemFileContext getEMemFileContext() override;
    CEMemSublevel* getEMemObject() override;
    bool isSublevelVisible() override { return true; }
    eEMemSublevelType getSublevelType() override;
    unsigned short getSublevelID() override { return mGenerator; }
    void getSublevelName(std::string& name) override;

private:
    friend class CBlockRegOps<CFrFeatureComplexWipeGen, CEMemFeatureIF>;
    template <class F>
    void forEachRegOps(F&& f);
    CFrFeatureComplexWipe& mWipe;
    ObjMap* mpObjMap;
    eLogicalMEId mME = kLogicalMENone;
    unsigned short mGenerator = 0;
    std::unique_ptr<CMEEMemSublevel> mpSublevel;
    CEMemInterpRun mInterpRun;
};

extern template class CBlockRegOps<CFrFeatureComplexWipeGen, CEMemFeatureIF>;
