#include "imagestore/ImageStoreInputBus.h"

#include "config/SystemConfig.h"
#include "core/ServiceRegistry.h"
#include "features/me/FrFeatureAuxVVKBus.h"
#include "panellink/CPISetData.h"

void CImageStoreInputBus::setVideoKeyMode(bool on) {
    if (mBus.isVideoKeyMode() == on)
        return;
    CPISetData set(static_cast<PIDType>(CFrFeatureAuxVVKBus::kPIDAuxBusIsVideoKey),
                   mBus.getDevice().getID(), kCpl2Absolute, true);
    set.setVal(on);
    mBus.setAbsNoSourceChangeDelay(set);
}

void CImageStoreInputBus::setSourceAliasSuite(SuiteIDType suite) {
    mBus.setSuiteID(suite);
    // Another suite's aliases: no store says so.
    mUpdated.store(false, std::memory_order_release);
}

// A change after the test is the bus's again, so a save that runs later
// clears only what it wrote.
bool CImageStoreInputBus::isDirty() const {
    if (mBus.testAndResetDirtyBit())
        mDirty.store(true);
    return mDirty.load();
}

void CImageStoreInputBus::doSave(XMLNode& node) {
    mBus.doSave(node);
}

void CImageStoreInputBus::doLoad(XMLNode& node) {
    mBus.doLoad(node);
}

bool CImageStoreInputBus::isFillShaped() const {
    const CSystemConfig* config = CServiceRegistry::instance().find<CSystemConfig>();
    return config && config->isShapedVideo(mBus.fillEngSource());
}

void CImageStoreInputBus::update() {
    // The take first: a store landing during the update is the next one's;
    // so is a new suite, whose clear the exchange consumes.
    const bool stored = CFrameChangeFlags::take(mReader);
    const bool updated = mUpdated.exchange(true, std::memory_order_acq_rel);
    if (!stored && updated) {
        ++mLeftOut;
        return;
    }
    mBus.update();
}
