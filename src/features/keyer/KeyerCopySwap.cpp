#include "features/keyer/KeyerCopySwap.h"

#include "features/transform/FrFeatureResizer.h"
#include "features/transform/FrFeatureTEKeyerTransform.h"
#include "fileops/xml/CopySwapInfo.h"
#include "fileops/xml/CopySwapRecords.h"

CKeyerCopySwap::CKeyerCopySwap(const std::string& tag)
    : CCopySwapServer(kSection, tag,
                      {kKeyerCopySwapSave, kKeyerCopySwapLoad, kWipeCopySwapSave, kWipeCopySwapLoad,
                       kSourceMemCopySwapSave, kSourceMemCopySwapLoad, kMECopySwapSave,
                       kMECopySwapLoad, kMatteCopySwapSave, kMatteCopySwapLoad}) {}

void CKeyerCopySwap::setTransformParts(CFrFeatureTEKeyerTransform* transform,
                                       CFrFeatureResizer* resizer) {
    mpTransform = transform;
    mpResizer = resizer;
}

bool CKeyerCopySwap::isTransformMatte() const {
    const CopySwapInfo& info = getCopySwapInfo();
    const unsigned type = info.getKind() & 0xF0u;
    return CFrFeatureTEKeyerTransform::isMatteRequest(info) && (type == 0x10 || type == 0x20);
}

void CKeyerCopySwap::doCopySwapSave(XMLNode& node) {
    if (mpTransform && isTransformMatte()) {
        CopySwap matte(*mpTransform, "MattesBaseObj", "Mattes", getCopySwapInfo());
        node << matte;
        return;
    }
    CCopySwapServer::doCopySwapSave(node);
    if (mpTransform) {
        CopySwap transform(*mpTransform, "TEKeyer", getCopySwapInfo());
        node << transform;
    }
    if (mpResizer) {
        CopySwap resizer(*mpResizer, "Resizer", getCopySwapInfo());
        node << resizer;
    }
}

void CKeyerCopySwap::doCopySwapLoad(XMLNode& node) {
    mLoaded = true;
    if (mpTransform && isTransformMatte()) {
        CopySwap matte(*mpTransform, "MattesBaseObj", "Mattes", getCopySwapInfo());
        node >> matte;
        return;
    }
    CCopySwapServer::doCopySwapLoad(node);
    if (mpTransform) {
        CopySwap transform(*mpTransform, "TEKeyer", getCopySwapInfo());
        node >> transform;
    }
    if (mpResizer) {
        CopySwap resizer(*mpResizer, "Resizer", getCopySwapInfo());
        node >> resizer;
    }
}

void CKeyerCopySwap::doCopySwapRecall() {
    CCopySwapServer::doCopySwapRecall();
    if (!mLoaded)
        return;
    mLoaded = false;
    // What was loaded into the copy/swap cell becomes current.
    const bool matte = isTransformMatte();
    if (mpTransform)
        mpTransform->doCopySwapRecall();
    if (mpResizer && !matte)
        mpResizer->doCopySwapRecall();
}
