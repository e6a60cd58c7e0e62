/*
 * Routes a copy/swap request to the transform when it is for the transform's own mattes, and to
 * the base server otherwise. Save and load each make that choice afresh and note it in a flag; the
 * recall goes by the flag, not by the request.
 */
#include "features/keyer/KeyerCopySwap.h"

#include "core/FrameMsg.h"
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
    // Bits 4 to 7 of the kind pick the matte: 0x23 gives 0x20 and passes this test, 0x31 gives
    // 0x30 and fails.
    const unsigned type = info.getKind() & 0xF0u;
    return CFrFeatureTEKeyerTransform::isMatteRequest(info) && (type == 0x10 || type == 0x20);
}

bool CKeyerCopySwap::serve(CFrameMsg& msg) {
    // Any other message leaves the last served action and mode standing; a served one that carries
    // no request sets the mode to not set.
    if (msg.getOperationType() == kIOCOpTypeOpActionCustom && servesAction(msg.getOpAction())) {
        mServedAction = static_cast<uint16_t>(msg.getOpAction());
        const CopySwapInfo* request = msg.getCopySwapInfo();
        mServedMode = request ? request->getAction() : CopySwapInfo::kActionNotSet;
    }
    return CCopySwapServer::serve(msg);
}

void CKeyerCopySwap::doCopySwapSave(XMLNode& node) {
    mTransformMatte = mpTransform && isTransformMatte();
    if (mTransformMatte) {
        CopySwap matte(*mpTransform, "MattesBaseObj", "Mattes", getCopySwapInfo());
        node << matte;
        return;
    }
    CCopySwapServer::doCopySwapSave(node);
}

void CKeyerCopySwap::doCopySwapLoad(XMLNode& node) {
    mTransformMatte = mpTransform && isTransformMatte();
    if (mTransformMatte) {
        CopySwap matte(*mpTransform, "MattesBaseObj", "Mattes", getCopySwapInfo());
        node >> matte;
        return;
    }
    CCopySwapServer::doCopySwapLoad(node);
}

void CKeyerCopySwap::doCopySwapRecall() {
    // The transform's own mattes become current through the transform; all
    // else through the owner, which knows what its load took.
    if (mTransformMatte) {
        // Cleared so that a further recall without a new matte save or load goes to the base
        // server. The flag is set only when there is a transform, so the pointer must not be taken
        // away between load and recall.
        mTransformMatte = false;
        mpTransform->doCopySwapRecall();
        return;
    }
    CCopySwapServer::doCopySwapRecall();
}
