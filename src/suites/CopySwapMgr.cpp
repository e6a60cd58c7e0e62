#include "suites/CopySwapMgr.h"

#include "fileops/CopySwapEntities.h"
#include "fileops/CopySwapHostIF.h"
#include "ids/SuiteID.h"

CCopySwapMgr::CCopySwapMgr(CDeviceID id, std::unique_ptr<CCopySwapHostIF> host, ObjMap* objMap,
                           SuiteIDType suite)
    : CFeatureBase(id, suite, kSurfaceA), mpHost(std::move(host)) {
    mClassName = "CCopySwapMgr";
    CCopySwapHostIF& h = *mpHost;
    using F = CFrFeatureCopySwap;
    mFeatures[0] =
        std::make_unique<CFrFeatureMECopySwap>(F::deviceID(F::kObjectME), h, objMap, suite);
    mFeatures[1] =
        std::make_unique<CFrFeatureKEYERCopySwap>(F::deviceID(F::kObjectKeyer), h, objMap, suite);
    mFeatures[2] =
        std::make_unique<CFrFeatureMatteCopySwap>(F::deviceID(F::kObjectMatte), h, objMap, suite);
    mFeatures[3] = std::make_unique<CFrFeatureSourceMemCopySwap>(F::deviceID(F::kObjectSourceMem),
                                                                 h, objMap, suite);
    mFeatures[4] =
        std::make_unique<CFrFeatureWipeCopySwap>(F::deviceID(F::kObjectWipe), h, objMap, suite);
    mFeatures[5] = std::make_unique<CFrFeatureTimelineCopySwap>(F::deviceID(F::kObjectTimeline), h,
                                                                objMap, suite);
    for (auto& f : mFeatures)
        f->countPending(&mPendingMoves);
}

CCopySwapMgr::~CCopySwapMgr() {
    for (auto& f : mFeatures)
        f.reset();
}

void CCopySwapMgr::doCopySwap() {
    // Six cold features a field: none is looked at while no request was left
    // pending since the last walk. The count before the walk: a request
    // counted after it is taken by the next field.
    const uint32_t moves = mPendingMoves.load(std::memory_order_acquire);
    if (moves == mPendingSeen) {
        ++mWalksLeftOut;
        return;
    }
    mPendingSeen = moves;
    for (auto& f : mFeatures)
        f->doCopySwap();
}

eIOCReturnType CCopySwapMgr::processMsg(CFrameMsg& msg) {
    return processCommonMsgs(msg);
}

CFrFeatureCopySwap* CCopySwapMgr::getFeature(int index) const {
    return index >= 0 && index < kFeatures ? mFeatures[index].get() : nullptr;
}
