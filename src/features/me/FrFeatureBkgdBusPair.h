// The wrappers through which an M/E's backgrounds meet E-MEM: the bus pairs
// A/B and C/D (the sublevels of the background transitions) and the
// utility background buses U1 and U2. Each hands every register operation
// to its backgrounds, first then second, and takes them through the M/E's
// acquisition.
#pragma once

#include "core/FeatureBase.h"

class CFrFeatureBkgd;
class CFrFeatureME;
class CInterpParams;
class CKfCellID;
class CKfLearnSubOp;
class ObjMap;

class CFrFeatureBkgdBusPair : public CFeatureBase {
public:
    CFrFeatureBkgdBusPair(CDeviceID did, SuiteIDType suite, CFrFeatureBkgd& first,
                          CFrFeatureBkgd& second, CFrFeatureME& me, ObjMap* map);
    ~CFrFeatureBkgdBusPair() override;

    // 0 A/B, 1 C/D, 2 U1/U2, 3 all, from the first background's number.
    BkgdBusPairIDType getBusPairID() const { return mPairID; }
    CFrFeatureBkgd& first() { return mFirst; }
    CFrFeatureBkgd& second() { return mSecond; }

    void physicalAcquired(ePhysicalMEId slot);
    void physicalReleased(ePhysicalMEId slot);
    // The pair's level follows the partition the M/E gives it.
    void updateLevel() {}

    void learnRegister(CKfLearnSubOp& op);
    void recallRegister(const CKfCellID& cell);
    void interpolate(CInterpParams& p);

private:
    CFrFeatureBkgd& mFirst;
    CFrFeatureBkgd& mSecond;
    CFrFeatureME& mME;
    ObjMap* mpObjMap;
    BkgdBusPairIDType mPairID;
};

class CFrFeatureBkgdBus : public CFeatureBase {
public:
    CFrFeatureBkgdBus(CDeviceID did, SuiteIDType suite, CFrFeatureBkgd& bkgd, CFrFeatureME& me,
                      ObjMap* map);
    ~CFrFeatureBkgdBus() override;

    BkgdIDType getBkgdID() const;
    bool isUtilityBus() const;
    CFrFeatureBkgd& bkgd() { return mBkgd; }

    void physicalAcquired(ePhysicalMEId slot);
    void physicalReleased(ePhysicalMEId slot);
    void updateLevel() {}

private:
    CFrFeatureBkgd& mBkgd;
    CFrFeatureME& mME;
    ObjMap* mpObjMap;
};
