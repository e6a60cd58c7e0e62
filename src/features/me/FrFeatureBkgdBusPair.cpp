#include "features/me/FrFeatureBkgdBusPair.h"

#include "api/cpi/ObjMap.h"
#include "features/me/FrFeatureBkgd.h"
#include "features/me/FrFeatureME.h"

namespace {

BkgdBusPairIDType pairOf(BkgdIDType first) {
    const int b = static_cast<int>(first);
    return static_cast<BkgdBusPairIDType>(b < 0 || b > 5 ? 3 : b / 2);
}

}  // namespace

CFrFeatureBkgdBusPair::CFrFeatureBkgdBusPair(CDeviceID did, SuiteIDType suite,
                                             CFrFeatureBkgd& first, CFrFeatureBkgd& second,
                                             CFrFeatureME& me, ObjMap* map)
    : CFeatureBase(did, suite, kSurfaceA),
      mFirst(first),
      mSecond(second),
      mME(me),
      mpObjMap(map),
      mPairID(pairOf(first.getBusId())) {
    mClassName = "CFrFeatureBkgdBusPair";
    if (mpObjMap)
        mpObjMap->registerMailBoxAppRef(did.getID(), this);
}

CFrFeatureBkgdBusPair::~CFrFeatureBkgdBusPair() {
    if (mpObjMap)
        mpObjMap->unregisterMailBoxAppRef(getDevice().getID());
}

void CFrFeatureBkgdBusPair::physicalAcquired(ePhysicalMEId) {
    mFirst.physicalAcquiredSourceAlias();
    mSecond.physicalAcquiredSourceAlias();
}

void CFrFeatureBkgdBusPair::physicalReleased(ePhysicalMEId) {}

void CFrFeatureBkgdBusPair::learnRegister(CKfLearnSubOp& op) {
    mFirst.learnRegister(op);
    mSecond.learnRegister(op);
}

void CFrFeatureBkgdBusPair::recallRegister(const CKfCellID& cell) {
    mFirst.recallRegister(cell);
    mSecond.recallRegister(cell);
}

void CFrFeatureBkgdBusPair::interpolate(CInterpParams& p) {
    mFirst.interpolate(p);
    mSecond.interpolate(p);
}

CFrFeatureBkgdBus::CFrFeatureBkgdBus(CDeviceID did, SuiteIDType suite, CFrFeatureBkgd& bkgd,
                                     CFrFeatureME& me, ObjMap* map)
    : CFeatureBase(did, suite, kSurfaceA), mBkgd(bkgd), mME(me), mpObjMap(map) {
    mClassName = "CFrFeatureBkgdBus";
    if (mpObjMap)
        mpObjMap->registerMailBoxAppRef(did.getID(), this);
}

CFrFeatureBkgdBus::~CFrFeatureBkgdBus() {
    if (mpObjMap)
        mpObjMap->unregisterMailBoxAppRef(getDevice().getID());
}

BkgdIDType CFrFeatureBkgdBus::getBkgdID() const {
    return mBkgd.getBusId();
}

bool CFrFeatureBkgdBus::isUtilityBus() const {
    return !mME.isEDPM() && mBkgd.isUtilityBus();
}

void CFrFeatureBkgdBus::physicalAcquired(ePhysicalMEId) {
    if (isUtilityBus())
        mBkgd.physicalAcquiredSourceAlias();
}

void CFrFeatureBkgdBus::physicalReleased(ePhysicalMEId) {}
