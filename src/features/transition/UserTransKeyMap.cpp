/*
 * Holds the nine settings of one user transition and answers the panel sets for them. The
 * constructor registers each parameter with this object as owner, and setAbs and setRel meet in
 * applySet, which picks the parameter by PID, keeps a pair of points in order, raises mNVDirty for
 * a handled set and finally tells the main ramp. The inline setters of the class write a parameter
 * directly, without that ordering, flag or ramp update.
 */
#include "features/transition/UserTransKeyMap.h"

#include <cstdio>
#include <string>
#include <utility>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "features/transition/MainRamp.h"
#include "features/transition/TransitionIF.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "runtime/ReportLine.h"

namespace {
std::string hexTag(CDeviceID did) {
    char text[16];
    std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(did.getID()));
    return text;
}
}  // namespace

CUserTransitionKeyMap::CUserTransitionKeyMap(CMainRamp* ramp, int id, CDeviceID did,
                                             SuiteIDType suite, ObjMap* map)
    : CFileOpsSaveLoadXmlIF("UserTrans", hexTag(did)),
      mpMainRamp(ramp),
      mID(id),
      mDevice(did),
      mSuite(suite),
      mpMap(map),
      mType(kPIDUserTransitionType, kFadeThruMatte, 100, 103, "UserTransitionType"),
      mPt1(kPIDTransitionPoint1, 0.33f, 0.0f, 1.0f, 0.0f, "TransitionPoint1"),
      mPt2(kPIDTransitionPoint2, 0.66f, 0.0f, 1.0f, 0.0f, "TransitionPoint2"),
      mFullBkgd(kPIDFadeThruMatteFullBkgd, CBoolean(false), "FadeThruMatteFullBkgd"),
      mFAM1(kPIDFAMTransitionPoint1, 0.4f, 0.0f, 1.0f, 0.0f, "FAMTransitionPoint1"),
      mFAM2(kPIDFAMTransitionPoint2, 0.6f, 0.0f, 1.0f, 0.0f, "FAMTransitionPoint2"),
      mNAM1(kPIDNAMTransitionPoint1, 0.5f, 0.0f, 1.0f, 0.0f, "NAMTransitionPoint1"),
      mNAM2(kPIDNAMTransitionPoint2, 0.5f, 0.0f, 1.0f, 0.0f, "NAMTransitionPoint2"),
      mNAMSoftness(kPIDNAMTransitionSoftness, 0.0f, 0.0f, 1.0f, "NAMTransitionSoftness") {
    mType.setWrapAround(true);
    if (mpMap)
        for (CParam* p : {static_cast<CParam*>(&mType), static_cast<CParam*>(&mPt1),
                          static_cast<CParam*>(&mPt2), static_cast<CParam*>(&mFullBkgd),
                          static_cast<CParam*>(&mFAM1), static_cast<CParam*>(&mFAM2),
                          static_cast<CParam*>(&mNAM1), static_cast<CParam*>(&mNAM2),
                          static_cast<CParam*>(&mNAMSoftness)})
            mpMap->registerAppObjRef(did, p, this);
}

CUserTransitionKeyMap::~CUserTransitionKeyMap() {
    // Runs before the members are destroyed, so the parameters still exist while they are
    // unregistered. The PIDs mirror the constructor's list; a parameter added there needs its PID
    // here too.
    if (mpMap)
        for (PIDType pid :
             {kPIDUserTransitionType, kPIDTransitionPoint1, kPIDTransitionPoint2,
              kPIDFadeThruMatteFullBkgd, kPIDFAMTransitionPoint1, kPIDFAMTransitionPoint2,
              kPIDNAMTransitionPoint1, kPIDNAMTransitionPoint2, kPIDNAMTransitionSoftness})
            mpMap->unregisterAppObjRef(static_cast<unsigned short>(pid), mDevice);
}

namespace {

// The three pairs of points, as (first PID, second PID).
struct PointPair {
    PIDType first;
    PIDType second;
};
// Row i must name the same points as pairs[i] in applySet; reordering one table alone would send a
// set to the wrong parameter.
constexpr PointPair kPointPairs[] = {
    {kPIDTransitionPoint1, kPIDTransitionPoint2},
    {kPIDFAMTransitionPoint1, kPIDFAMTransitionPoint2},
    {kPIDNAMTransitionPoint1, kPIDNAMTransitionPoint2},
};

// A moved point 1 pushes point 2 up; a moved point 2 pulls point 1 down.
void orderPair(CParamFloat& p1, CParamFloat& p2, bool movedFirst) {
    // Equal points count as ordered. With points at 0.33 and 0.66, moving point 1 to 0.8 takes
    // point 2 to 0.8 as well, while moving point 2 to 0.2 takes point 1 down to 0.2.
    if (p1.getVal() <= p2.getVal())
        return;
    if (movedFirst)
        p2 = p1.getVal();
    else
        p1 = p2.getVal();
}

}  // namespace

short CUserTransitionKeyMap::setAbs(CPISetData& msg) {
    return applySet(msg, false);
}

short CUserTransitionKeyMap::setRel(CPISetData& msg) {
    return applySet(msg, true);
}

// Tries the point pairs first, then the softness, then the values that take absolute sets only. An
// unknown PID is reported and answered with kCPLSetUnsupported.
short CUserTransitionKeyMap::applySet(CPISetData& msg, bool relative) {
    const unsigned short pid = static_cast<unsigned short>(msg.getPID());
    auto put = [&](CParam& p) { return relative ? p.setRel(msg) : p.setAbs(msg); };
    short result = kCPLSetSuccess;
    CParamFloat* pairs[3][2] = {{&mPt1, &mPt2}, {&mFAM1, &mFAM2}, {&mNAM1, &mNAM2}};
    bool handled = false;
    for (int i = 0; i < 3 && !handled; ++i) {
        for (int side = 0; side < 2; ++side) {
            const PIDType want = side == 0 ? kPointPairs[i].first : kPointPairs[i].second;
            if (pid != want)
                continue;
            result = put(*pairs[i][side]);
            // Comes after the set because it compares the stored values. The panel gets the code
            // of its own set, even when the other point moves too.
            orderPair(*pairs[i][0], *pairs[i][1], side == 0);
            mNVDirty = true;
            handled = true;
            break;
        }
    }
    if (!handled) {
        if (pid == kPIDNAMTransitionSoftness) {
            result = put(mNAMSoftness);
            mNVDirty = true;
        } else if (relative) {
            // The full-background switch and the transition type have no relative form, so this
            // branch must stay ahead of theirs. Points and softness were already handled above.
            reportLine(kReportWarning,
                       "CUserTransitionKeyMap::setRel: Unimplemeted for this PID (%u) Val (%d)\n",
                       pid, std::as_const(msg).getVal(false) ? 1 : 0);
            result = kCPLSetUnsupported;
        } else if (pid == kPIDFadeThruMatteFullBkgd) {
            result = mFullBkgd.setAbs(msg);
            mNVDirty = true;
        } else if (pid == kPIDUserTransitionType) {
            // Tested before mType is touched, so a refused NAM leaves the old type in place and
            // does not raise mNVDirty. Only the value 102 is caught here; others go on to mType.
            if (std::as_const(msg).getVal(short{0}) == kNAM) {
                // Refused: the panel hears it, and its operator reads why.
                showTransitionStatus(msg.getControlPointID(), msg.getSuiteID(), kNAMRefusedText,
                                     kNAMRefusedSeconds);
                result = kCPLSetUnsupported;
            } else {
                result = mType.setAbs(msg);
                mNVDirty = true;
            }
        } else {
            reportLine(kReportError, "CUserTransitionKeyMap::setAbs: Unhandled PID:%u\n", pid);
            result = kCPLSetUnsupported;
        }
    }
    // Reached on every path, refused sets included; mID tells the ramp which of its user
    // transitions to update.
    if (mpMainRamp)
        mpMainRamp->updateUserTransitions(mID);
    return result;
}

bool CUserTransitionKeyMap::testNVDirty() {
    const bool dirty = mNVDirty;
    mNVDirty = false;
    return dirty;
}

void CUserTransitionKeyMap::doSave(XMLNode& node) {
    // The sequence must match doLoad, and a new parameter belongs in both.
    node << mType << mPt1 << mPt2 << mFullBkgd << mFAM1 << mFAM2 << mNAM1 << mNAM2 << mNAMSoftness;
}

void CUserTransitionKeyMap::doLoad(XMLNode& node) {
    // Reads straight into the parameters without passing applySet, so nothing here raises mNVDirty
    // or updates the ramp.
    node >> mType >> mPt1 >> mPt2 >> mFullBkgd >> mFAM1 >> mFAM2 >> mNAM1 >> mNAM2 >> mNAMSoftness;
}
