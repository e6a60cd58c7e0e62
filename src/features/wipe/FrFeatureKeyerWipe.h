// A keyer's wipe sublevel: E-MEM keyframes a keyer's two simple wipes
// together. Each simple wipe is wrapped by a keyer wipe; the dual keyer wipe
// wraps both and is the sublevel the keyer assigns to its suite ("ME1 Key
// Wipe" and so on). Both sublevels go wherever the keyer's own goes.
#pragma once

#include <memory>

#include "core/FeatureBase.h"
#include "emem/EMemSublevelIF.h"
#include "features/wipe/BlockRegOps.h"

class CEMemSublevelImplicitKfs;
class CSublevelAssign;
class ObjMap;

// What both sublevels are alike in: the M/E and keyer of their ID, the
// sublevel they own, and the sublevel type and file context those give (on
// the eDPM its own type, in its own files).
class CKeyerWipeSublevel : public CEMemFeatureIF {
public:
    eEMemFileContext getEMemFileContext() override;
    CEMemSublevel* getEMemObject() override;
    eEMemSublevelType getSublevelType() override;
    int getKeyerId() const { return mKeyer; }

protected:
    // element: the M/E element of the sublevel type; edpmType: its type on
    // the eDPM.
    CKeyerWipeSublevel(CDeviceID did, const char* name, int element, int edpmType);
    ~CKeyerWipeSublevel() override;
    void makeSublevel(CDeviceID did, SuiteIDType suite, ObjMap* map, CSublevelAssign& keyer);
    bool isOnEDPM() { return static_cast<int>(getSublevelType()) == mEdpmType; }

    eLogicalMEId mME = kLogicalMENone;
    int mKeyer = 0;
    std::unique_ptr<CEMemSublevelImplicitKfs> mpSublevel;

private:
    int mElement;
    int mEdpmType;
};

class CFrFeatureKeyerWipe : public CFeatureBase,
                            public CBlockRegOps<CFrFeatureKeyerWipe, CKeyerWipeSublevel> {
public:
    // did: a kDIDKeyerWipes ID; wipe: the simple wipe's E-MEM side.
    CFrFeatureKeyerWipe(CDeviceID did, SuiteIDType suite, ObjMap* map, CEMemRegDiskOpsIF& wipe,
                        CSublevelAssign& keyer);
    ~CFrFeatureKeyerWipe() override;
    CFrFeatureKeyerWipe(const CFrFeatureKeyerWipe&) = delete;
    CFrFeatureKeyerWipe& operator=(const CFrFeatureKeyerWipe&) = delete;

    eIOCReturnType processMsg(CFrameMsg& msg) override;

    // Kinds 0, 1, 2 and 5 only.
    void clearWorkBuffer(eClearWorkBuffer mode) override;
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    // The keyer for generator 0, the keyer plus 6 for generator 1.
    unsigned short getSublevelID() override;
    void getSublevelName(std::string& name) override;

private:
    friend class CBlockRegOps<CFrFeatureKeyerWipe, CKeyerWipeSublevel>;
    template <class F>
    void forEachRegOps(F&& f) {
        f(mWipe);
    }
    ObjMap* mpObjMap;
    CEMemRegDiskOpsIF& mWipe;
    int mGenerator = 0;
};

class CDualKeyerWipeEMem : public CFeatureBase,
                           public CBlockRegOps<CDualKeyerWipeEMem, CKeyerWipeSublevel> {
public:
    // did: a kDIDDualKeyWipeEMems ID.
    CDualKeyerWipeEMem(CDeviceID did, CFrFeatureKeyerWipe& first, CFrFeatureKeyerWipe& second,
                       SuiteIDType suite, ObjMap* map, CSublevelAssign& keyer);
    ~CDualKeyerWipeEMem() override;
    CDualKeyerWipeEMem(const CDualKeyerWipeEMem&) = delete;
    CDualKeyerWipeEMem& operator=(const CDualKeyerWipeEMem&) = delete;

    // The keyer's acquisition in a form that uses the sublevel, its release.
    void physicalAcquired();
    void physicalReleased();
    void updateLevel();
    // On IOC-ready the sublevel joins the suite's E-MEM.
    eIOCReturnType processMsg(CFrameMsg& msg) override;

    // Every operation: the first keyer wipe, then the second. The field
    // walks both wipes' values as one kept run.
    void interpolate(CInterpParams& p) override;
    // The values the last field visited or stored (the rest stood).
    size_t interpolatedLastField() const { return mInterpRun.lastFieldWork(); }
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    unsigned short getSublevelID() override { return static_cast<unsigned short>(mKeyer); }
    void getSublevelName(std::string& name) override;

private:
    friend class CBlockRegOps<CDualKeyerWipeEMem, CKeyerWipeSublevel>;
    template <class F>
    void forEachRegOps(F&& f) {
        f(mFirst);
        f(mSecond);
    }
    CFrFeatureKeyerWipe& mFirst;
    CFrFeatureKeyerWipe& mSecond;
    ObjMap* mpObjMap;
    CEMemInterpRun mInterpRun;
};
