/*
 * Works out which sources reach air through up to four watched points, following the strategy held
 * in mCurrent. computeTallySourceList stores the result of calculate and, for the on-air strategy,
 * hands it to the manager's bus views; publishKeptList repeats only that hand-over. The parameters
 * that shape a result share mInputsMark, so readInputs can answer from its cached copy while none
 * of them moves. The strategy is a plain member beside them: the panels' type, a load and the
 * setters move it directly.
 */
#include "tally/FrameTallyCalc.h"

#include <string>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "runtime/ReportLine.h"
#include "tally/FrameTallyMgr.h"

namespace {

std::string numbered(const char* name, int n) {
    return std::string(name) + "_" + std::to_string(n);
}

// The value starts at -1, which is also its lower limit, and max is its upper one. The number n
// goes only into the name, so n = 2 gives METallyTrib_2.
CParamState trib(unsigned short pid, const char* name, int n, short max) {
    return CParamState(pid, kCPLWritable, -1, -1, max, numbered(name, n).c_str());
}

}  // namespace

// The strategy starts as kOutput to agree with mType, whose starting value 1 stands for output in
// doLoad.
CFrameTallyCalc::CFrameTallyCalc(CDeviceID did, ObjMap* map)
    : CFeature(did, "TallyCalc", "x"),
      mDid(did),
      mpMap(map),
      mCurrent(kOutput),
      mName(kPIDName, kCPLWritable, "", "Name"),
      mOn(kPIDTallyCalcOn, kCPLWritable, CBoolean(false), "TallyCalcOn"),
      mType(kPIDTallyCalcType, kCPLWritable, 1, 0, 2, "TallyCalcType"),
      mSuite(kPIDSuiteID, kCPLWritable, 0, 0, 1, "SuiteID"),
      mMETrib{
          trib(kPIDMETallyTrib, "METallyTrib", 1, 5), trib(kPIDMETallyTrib, "METallyTrib", 2, 5),
          trib(kPIDMETallyTrib, "METallyTrib", 3, 5), trib(kPIDMETallyTrib, "METallyTrib", 4, 5)},
      mAuxTrib{trib(kPIDAuxTallyTrib, "AuxTallyTrib", 1, 192),
               trib(kPIDAuxTallyTrib, "AuxTallyTrib", 2, 192),
               trib(kPIDAuxTallyTrib, "AuxTallyTrib", 3, 192),
               trib(kPIDAuxTallyTrib, "AuxTallyTrib", 4, 192)},
      mLapTrib{trib(kPIDMELapTallyTrib, "MELapTallyTrib", 1, 4),
               trib(kPIDMELapTallyTrib, "MELapTallyTrib", 2, 4),
               trib(kPIDMELapTallyTrib, "MELapTallyTrib", 3, 4),
               trib(kPIDMELapTallyTrib, "MELapTallyTrib", 4, 4)},
      mBusIsoTrib{trib(kPIDBusIsoMETallyTrib, "BusIsoMETallyTrib", 1, 17),
                  trib(kPIDBusIsoMETallyTrib, "BusIsoMETallyTrib", 2, 17),
                  trib(kPIDBusIsoMETallyTrib, "BusIsoMETallyTrib", 3, 17),
                  trib(kPIDBusIsoMETallyTrib, "BusIsoMETallyTrib", 4, 17)},
      mBusIsoAuxTrib{trib(kPIDBusIsoAuxTallyTrib, "BusIsoAuxTallyTrib", 1, 192),
                     trib(kPIDBusIsoAuxTallyTrib, "BusIsoAuxTallyTrib", 2, 192),
                     trib(kPIDBusIsoAuxTallyTrib, "BusIsoAuxTallyTrib", 3, 192),
                     trib(kPIDBusIsoAuxTallyTrib, "BusIsoAuxTallyTrib", 4, 192)},
      mLevel{CParamState(kPIDCalcLevel, kCPLWritable, 3, 0, 5, "CalcLevel_1"),
             CParamState(kPIDCalcLevel, kCPLWritable, 3, 0, 5, "CalcLevel_2"),
             CParamState(kPIDCalcLevel, kCPLWritable, 3, 0, 5, "CalcLevel_3")} {
    mClassName = "CFrameTallyCalc";
    getFeatureFileOps().setTag("");
    // Only the parameters that readInputs caches carry the mark. The name has no part in a result,
    // and the type acts through mCurrent, which is read every time. A new parameter that calculate
    // uses needs the mark too, or the cached inputs go stale.
    mOn.setChangeMark(&mInputsMark);
    mSuite.setChangeMark(&mInputsMark);
    for (CParamState& level : mLevel)
        level.setChangeMark(&mInputsMark);
    for (int n = 0; n < kNumTribs; ++n)
        for (CParamState* p :
             {&mMETrib[n], &mAuxTrib[n], &mLapTrib[n], &mBusIsoTrib[n], &mBusIsoAuxTrib[n]})
            p->setChangeMark(&mInputsMark);
    if (mpMap == nullptr)
        return;
    // Parameters that exist once go under instance 0 of this calculator. The numbered ones go
    // under instances 1 to 4, which keeps four parameters with the same PID apart.
    eTallyCalcID calc{};
    CInstanceID instance(0);
    did.decode(calc, instance);
    const CDeviceID base(calc, CInstanceID(0));
    mpMap->registerParamRef(base, &mName, this);
    mpMap->registerParamRef(base, &mOn, this);
    // The type is registered as an application object, unlike its neighbours: a new type must also
    // move mCurrent, which setAbs does for this PID alone.
    mpMap->registerAppObjRef(base, &mType, this);
    mpMap->registerParamRef(base, &mSuite, this);
    for (int n = 0; n < kNumTribs; ++n) {
        const CDeviceID numberedDid(calc, CInstanceID(static_cast<unsigned short>(n + 1)));
        for (CParamState* p :
             {&mMETrib[n], &mAuxTrib[n], &mLapTrib[n], &mBusIsoTrib[n], &mBusIsoAuxTrib[n]})
            mpMap->registerParamRef(numberedDid, p, this);
        // There are three levels but four tributaries, so instance 4 has no level.
        if (n < 3)
            mpMap->registerParamRef(numberedDid, &mLevel[n], this);
    }
}

// Undoes the constructor's registrations PID by PID and instance by instance. The map was given
// the addresses of members, so an entry left out here would outlive what it points to.
CFrameTallyCalc::~CFrameTallyCalc() {
    if (mpMap == nullptr)
        return;
    eTallyCalcID calc{};
    CInstanceID instance(0);
    mDid.decode(calc, instance);
    const CDeviceID base(calc, CInstanceID(0));
    for (unsigned short pid :
         {static_cast<unsigned short>(kPIDName), static_cast<unsigned short>(kPIDTallyCalcOn),
          static_cast<unsigned short>(kPIDTallyCalcType), static_cast<unsigned short>(kPIDSuiteID)})
        mpMap->unregisterAppObjRef(pid, base);
    for (int n = 0; n < kNumTribs; ++n) {
        const CDeviceID numberedDid(calc, CInstanceID(static_cast<unsigned short>(n + 1)));
        for (PIDType pid : {kPIDMETallyTrib, kPIDAuxTallyTrib, kPIDMELapTallyTrib,
                            kPIDBusIsoMETallyTrib, kPIDBusIsoAuxTallyTrib})
            mpMap->unregisterAppObjRef(pid, numberedDid);
        if (n < 3)
            mpMap->unregisterAppObjRef(kPIDCalcLevel, numberedDid);
    }
}

short CFrameTallyCalc::setAbs(CPISetData& set) {
    if (set.getPID() != kPIDTallyCalcType)
        return 0;
    const short result = mType.setAbs(set);
    // The strategy follows the value carried by the message: 0 picks look-ahead, 2 bus-isolated,
    // anything else output. kOnAir cannot be reached from here.
    switch (set.getVal(short{})) {
        case 0:
            mCurrent = kLookAhead;
            break;
        case 2:
            mCurrent = kBusIso;
            break;
        default:
            mCurrent = kOutput;
            break;
    }
    return result;
}

// Takes the numbers of eTallyCalcType, not those of the panels: 1 is look-ahead here but output in
// mType. A number outside the enum falls back to kOutput, and mType stays as it was.
void CFrameTallyCalc::setCurrentCalculator(int type) {
    mCurrent = type >= kOnAir && type <= kBusIso ? static_cast<eTallyCalcType>(type) : kOutput;
}

void CFrameTallyCalc::setOnAirCalcDefaults(SuiteIDType suite) {
    mName = std::string("On Air");
    setCalcOn(true);
    mCurrent = kOnAir;
    // The four slots watch M/E output tributaries 0, 1, 2 and 3. The output level is left alone,
    // so a new calculator uses its starting level 3.
    for (int t = 0; t < kNumTribs; ++t)
        mMETrib[t] = static_cast<short>(t);
    setSuiteAssignment(suite);
}

short CFrameTallyCalc::getCalcLevel(int type) const {
    return type >= 0 && type < 3 ? mLevel[type].getVal() : -1;
}

void CFrameTallyCalc::setCalcLevel(int type, short level) {
    if (type >= 0 && type < 3)
        mLevel[type] = level;
}

void CFrameTallyCalc::computeTallySourceList(CFrameTallyMgr& mgr) {
    // A calculator that is off leaves before mList is touched, so getContributorList still gives
    // the list of the last calculation made while it was on.
    if (!isOn())
        return;
    mList = calculate(mgr);
    if (mCurrent == kOnAir)
        mgr.setBusViews(mList, getSuiteAssignment());
}

void CFrameTallyCalc::publishKeptList(CFrameTallyMgr& mgr) {
    if (isOn() && mCurrent == kOnAir)
        mgr.setBusViews(mList, getSuiteAssignment());
}

void CFrameTallyCalc::readInputs(Inputs& in) {
    // The mark is taken first: a store landing after it marks again.
    if (mInputsMark.take()) {
        mInputs.on = isOn();
        mInputs.suite = mSuite.getVal();
        for (int l = 0; l < 3; ++l)
            mInputs.level[l] = mLevel[l].getVal();
        for (int t = 0; t < kNumTribs; ++t) {
            mInputs.tribs[0][t] = mMETrib[t].getVal();
            mInputs.tribs[1][t] = mAuxTrib[t].getVal();
            mInputs.tribs[2][t] = mLapTrib[t].getVal();
            mInputs.tribs[3][t] = mBusIsoTrib[t].getVal();
            mInputs.tribs[4][t] = mBusIsoAuxTrib[t].getVal();
        }
    }
    in = mInputs;
    // mInputs.current is never filled in, so this must come after the struct copy, which would
    // otherwise put 0 over it.
    in.current = static_cast<int>(mCurrent);
}

// Unites the contributors of the four watched points. Tributaries go to the manager as stored, -1
// included; no check is made here.
CContributorList CFrameTallyCalc::calculate(CFrameTallyMgr& mgr) const {
    CContributorList result;
    const SuiteIDType suite = getSuiteAssignment();
    switch (mCurrent) {
        case kOnAir:
        case kOutput: {
            // On-air and output calculators compute alike and differ only in publishing. Level 5
            // reads the aux tributaries and remaps them for the suite; levels 0 to 4 read the M/E
            // tributaries, so level 3 with tributary 1 asks translateMEOutput for (suite, 3, 1).
            const short level = getCalcLevel(kLevelOutput);
            if (level < 0 || level > kAuxLevel) {
                reportLine(kReportInformation, "Calculate Tally Default Condition\n");
                break;
            }
            for (int t = 0; t < kNumTribs; ++t) {
                const int point = level == kAuxLevel
                                      ? mgr.remappLogicalAux2WBAux(suite, getAuxOutputTrib(t))
                                      : mgr.translateMEOutput(suite, level, getMEOutputTrib(t));
                result |= mgr.computeWBTally(point);
            }
            break;
        }
        case kLookAhead: {
            // Look-ahead has no aux form, so the level is passed to translateLookAhead whatever it
            // is.
            const short level = getCalcLevel(kLevelLookAhead);
            for (int t = 0; t < kNumTribs; ++t)
                result |=
                    mgr.computeWBTally(mgr.translateLookAhead(suite, level, getMELookAheadTrib(t)));
            break;
        }
        case kBusIso: {
            // Chooses between aux and M/E tributaries as the output case does, but from its own
            // two sets, and follows the points with computeWBBusIsoTally.
            const short level = getCalcLevel(kLevelBusIso);
            if (level < 0 || level > kAuxLevel) {
                reportLine(kReportInformation, "Calculate Tally Default Condition\n");
                break;
            }
            for (int t = 0; t < kNumTribs; ++t) {
                const int point = level == kAuxLevel
                                      ? mgr.remappLogicalAux2WBAux(suite, getBusIsoAuxTrib(t))
                                      : mgr.translateBusIso(suite, level, getBusIsoMETrib(t));
                result |= mgr.computeWBBusIsoTally(point);
            }
            break;
        }
    }
    return result;
}

// The save order: name, on, type, suite, the tributaries by number, the
// levels.
template <class F>
void CFrameTallyCalc::forEachParam(F f) {
    // Saving and loading share this one list, so they cannot drift apart in order. Adding or
    // moving an entry changes the layout of what is saved.
    f(mName);
    f(mOn);
    f(mType);
    f(mSuite);
    for (int n = 0; n < kNumTribs; ++n) {
        f(mMETrib[n]);
        f(mAuxTrib[n]);
        f(mLapTrib[n]);
        f(mBusIsoTrib[n]);
        f(mBusIsoAuxTrib[n]);
    }
    for (CParamState& level : mLevel)
        f(level);
}

void CFrameTallyCalc::doSave(XMLNode& node) {
    forEachParam([&node](auto& p) { node << p; });
}

void CFrameTallyCalc::doLoad(XMLNode& node) {
    forEachParam([&node](auto& p) { node >> p; });
    // Loading writes mType without passing through setAbs, so the strategy is derived again here.
    // An on-air calculator keeps its strategy whatever type was loaded, and a type outside 0 to 2
    // leaves the present one standing.
    if (mCurrent != kOnAir)
        switch (mType.getVal()) {
            case 0:
                mCurrent = kLookAhead;
                break;
            case 1:
                mCurrent = kOutput;
                break;
            case 2:
                mCurrent = kBusIso;
                break;
            default:
                break;
        }
}
