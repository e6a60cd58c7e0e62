// A tally calculator: which tally points reach air through the points it
// watches (M/E outputs, their look-ahead, single input buses or aux
// outputs). Calculators 1 and 6 are the on-air calculators of the suites.
#pragma once

#include "api/cpi/ParamChangeMark.h"
#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"
#include "tally/TallyGraph.h"

class ObjMap;
class CFrameTallyMgr;

class CFrameTallyCalc : public CFeature {
public:
    static constexpr int kNumTribKinds = 5;
    // What a calculation reads of the calculator itself.
    struct Inputs {
        bool on = false;
        int current = 0;
        short suite = 0;
        short level[3] = {};
        short tribs[kNumTribKinds][4] = {};
        bool operator==(const Inputs&) const = default;
    };

    // The strategies; the panels' "TallyCalcType" picks 0 look-ahead,
    // 1 output, 2 bus-isolated.
    enum eTallyCalcType : int { kOnAir = 0, kLookAhead = 1, kOutput = 2, kBusIso = 3 };
    // "CalcLevel" 1 to 3: of the look-ahead, output and bus-isolated kinds.
    enum eTallyType : int { kLevelLookAhead = 0, kLevelOutput = 1, kLevelBusIso = 2 };
    static constexpr int kNumTribs = 4;
    static constexpr short kAuxLevel = 5;

    CFrameTallyCalc(CDeviceID did, ObjMap* map);
    ~CFrameTallyCalc() override;

    short setAbs(CPISetData& set) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

    void computeTallySourceList(CFrameTallyMgr& mgr);
    // The on-air calculator publishes its list again, as computeTallySourceList
    // does, when its inputs and the graph stood since the last calculation.
    void publishKeptList(CFrameTallyMgr& mgr);
    // The parameters are read again only after a store moved one of them.
    void readInputs(Inputs& in);
    // Asks ahead for what readInputs reads of a calculator at rest: the
    // mark, the inputs as last read and the strategy (inlined, or the
    // link-time optimiser drops it).
    [[gnu::always_inline]] void prefetchInputs() const {
        __builtin_prefetch(&mInputsMark);
        __builtin_prefetch(&mInputs);
        __builtin_prefetch(&mCurrent);
    }
    const CContributorList& getContributorList() const { return mList; }
    void setCurrentCalculator(int type);
    eTallyCalcType getCurrentCalculator() const { return mCurrent; }
    void setOnAirCalcDefaults(SuiteIDType suite);

    void setName(const std::string& name) { mName = name; }
    std::string getName() const { return mName.getVal(); }
    bool isOn() const { return static_cast<bool>(mOn.getVal()); }
    void setCalcOn(bool on) { mOn = CBoolean(on); }
    SuiteIDType getSuiteAssignment() const { return static_cast<SuiteIDType>(mSuite.getVal()); }
    void setSuiteAssignment(SuiteIDType s) { mSuite = static_cast<short>(s); }
    short getCalcLevel(int type) const;
    void setCalcLevel(int type, short level);
    short getMEOutputTrib(int t) const { return mMETrib[t].getVal(); }
    void setMEOutputTrib(int t, short v) { mMETrib[t] = v; }
    short getAuxOutputTrib(int t) const { return mAuxTrib[t].getVal(); }
    void setAuxOutputTrib(int t, short v) { mAuxTrib[t] = v; }
    short getMELookAheadTrib(int t) const { return mLapTrib[t].getVal(); }
    void setMELookAheadTrib(int t, short v) { mLapTrib[t] = v; }
    short getBusIsoMETrib(int t) const { return mBusIsoTrib[t].getVal(); }
    void setBusIsoMETrib(int t, short v) { mBusIsoTrib[t] = v; }
    short getBusIsoAuxTrib(int t) const { return mBusIsoAuxTrib[t].getVal(); }
    void setBusIsoAuxTrib(int t, short v) { mBusIsoAuxTrib[t] = v; }

private:
    CContributorList calculate(CFrameTallyMgr& mgr) const;
    template <class F>
    void forEachParam(F f);

    CDeviceID mDid;
    ObjMap* mpMap;
    eTallyCalcType mCurrent;
    CParamString mName;
    CParamBool mOn;
    CParamState mType;
    CParamState mSuite;
    CParamState mMETrib[kNumTribs];
    CParamState mAuxTrib[kNumTribs];
    CParamState mLapTrib[kNumTribs];
    CParamState mBusIsoTrib[kNumTribs];
    CParamState mBusIsoAuxTrib[kNumTribs];
    CParamState mLevel[3];
    CContributorList mList;
    // The parameters of Inputs as last read; the strategy is read each time.
    CParamChangeMark mInputsMark;
    Inputs mInputs;
};
