// CFrFeatureTransition: one partition's main transition as an E-MEM
// sublevel: the main ramp and the partition's two transition wipes learn,
// recall and run as a unit ("ME1 Transition" and so on). It also keeps the
// TransitionComplete indicator that flips at every background flip-flop,
// gives the wipes the end of transition, and turns other sublevels' enables
// into the transition elements of the ramp's E-MEM run mask.
#pragma once

#include <memory>

#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"
#include "emem/EMemInterpRun.h"
#include "emem/EMemSublevelIF.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"

class CMainRamp;
class CMEEMemSublevel;
class CFrFeatureTransWipe;
class ObjMap;
class CMenuCallbacks;

// Where a transition sublevel's interpolation and recall go: the M/E's mode
// of the field, with the partition.
class CTransitionModeRouteIF {
public:
    virtual ~CTransitionModeRouteIF() = default;
    virtual void interpolate(int partition, CInterpParams& p) = 0;
    virtual void recallRegister(int partition, const CKfCellID& cell) = 0;
};

class CFrFeatureTransition : public CFeatureBase,
                             public CEMemFeatureIF,
                             public CCopySwapSaveLoadIF {
public:
    static constexpr const char* kSection = "Transition";

    // own: a kDIDMETransition ID; partition: the partition's ID, under which
    // TransitionComplete is registered. map null registers nothing.
    CFrFeatureTransition(CDeviceID own, CDeviceID partition, SuiteIDType suite, ObjMap* map,
                         CMainRamp* ramp, CFrFeatureTransWipe* wipe1, CFrFeatureTransWipe* wipe2);
    ~CFrFeatureTransition() override;
    CFrFeatureTransition(const CFrFeatureTransition&) = delete;
    CFrFeatureTransition& operator=(const CFrFeatureTransition&) = delete;

    // The transition element a sublevel's enable stands for (0: none).
    static unsigned short translateToElement(int sublevelType, unsigned short id);
    void setTransitionElementEnable(bool enable, int sublevelType, unsigned short id);

    // Flips TransitionComplete: one change per background flip-flop.
    void toggleBuses();
    // Both wipes take the ramp's effective transition type.
    void enteredEOT();
    bool getTransitionComplete() const { return static_cast<bool>(mTransitionComplete); }
    const CKfCellID& getLastKfCell() const { return mLastKfCell; }

    void suiteAssign(SuiteIDType suite);
    void suiteRelease(SuiteIDType suite);

    bool isEventEnjoyable(EIDType eid) override { return static_cast<int>(eid) == 16; }
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    // The debug menu: the lever arm's smoothing period.
    bool featureTests(CMenuCallbacks* menu) override;

    // Interpolation and recall go through the route (the M/E's mode) when
    // one is set; without one the transition does the partition's work
    // itself. The other operations are always this partition's.
    void setModeRoute(CTransitionModeRouteIF* route) { mpRoute = route; }
    void interpolate(CInterpParams& p) override;
    void learnRegister(CKfLearnSubOp& op) override;
    void recallRegister(const CKfCellID& cell) override;
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override;
    void undoRegister(const CKfCellID& cell) override;
    void undoCWB() override;
    void clearWorkBuffer(eClearWorkBuffer mode) override;
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    // The two wipes' "TransWipe1" and "TransWipe2" records.
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;
    CEMemSublevel* getEMemObject() override;
    eEMemSublevelType getSublevelType() override;
    unsigned short getSublevelID() override { return static_cast<unsigned short>(mPartition); }
    void getSublevelName(std::string& name) override;
    bool isSublevelVisible() override;
    eEMemFileContext getEMemFileContext() override;

    // What the mode calls for its partition: the two wipes' interpolation
    // (the mode interpolates the ramp), and the ramp's and wipes' recall.
    void interpolateWipes(CInterpParams& p);
    // How many of the wipes' values the last field visited (the rest stood).
    size_t wipesInterpolatedLastField() const;
    void recallOwn(const CKfCellID& cell);
    void setLastKfCell(const CKfCellID& cell) { mLastKfCell = cell; }
    // An effects dissolve runs on the sublevel's level.
    bool isEffectsDissolveRunning() const;
    bool isOkToComplete() const { return mOkToComplete; }

    // The mode allows the ramp to complete the transition (the other
    // per-field flags stay with the partition, where the mode reads them).
    bool mOkToComplete = false;

private:
    ObjMap* mpObjMap;
    CTransitionModeRouteIF* mpRoute = nullptr;
    CDeviceID mPartitionDID;
    eLogicalMEId mME = kLogicalMENone;
    int mPartition = 0;
    CMainRamp* mpMainRamp;
    CFrFeatureTransWipe* mpTransWipe[2];
    // Each wipe's values in their interpolation order, and its matte's wash
    // colour: through a segment most of them stand at their keyframes'
    // values.
    struct CWipeRuns {
        CEMemInterpRun values;
        CEMemInterpRun washColour;
    };
    CWipeRuns mWipeRuns[2];
    CKfCellID mLastKfCell = CKfCellID::mUnspecified;
    CParamBool mTransitionComplete;
    std::unique_ptr<CMEEMemSublevel> mpSublevel;
};
