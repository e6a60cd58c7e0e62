/*
 * Passes save, load and recall of the copy/swap element to a bound parts object, and answers the
 * reentry question here, leaving other messages to the base class.
 */
#include "features/me/MECopySwap.h"

#include "core/FrameMsg.h"
#include "fileops/xml/CopySwapInfo.h"

CMECopySwap::CMECopySwap(ReentryQuery reentry)
    : CCopySwapServer("MECopySwap", "ME", {kMECopySwapSave, kMECopySwapLoad}),
      mReentry(std::move(reentry)) {}

// The query and the pointer both refer to parts without owning it, so parts must outlive this
// object.
CMECopySwap::CMECopySwap(CMECopySwapPartsIF& parts)
    : CMECopySwap([&parts](eLogicalMEId other) { return parts.isReentryConflict(other); }) {
    mpParts = &parts;
}

void CMECopySwap::doCopySwapSave(XMLNode& node) {
    if (mpParts)
        mpParts->copySwapSave(node);
}

void CMECopySwap::doCopySwapLoad(XMLNode& node) {
    if (mpParts)
        mpParts->copySwapLoad(node);
}

void CMECopySwap::doCopySwapRecall() {
    if (mpParts)
        mpParts->copySwapRecall();
}

bool CMECopySwap::serve(CFrameMsg& msg) {
    if (msg.getOperationType() != kIOCOpTypeOpActionCustom ||
        msg.getOpAction() != kActionReentryQuestion)
        return CCopySwapServer::serve(msg);
    short other = -1;
    msg.getParamVal(other);
    const bool conflict = mReentry && mReentry(static_cast<eLogicalMEId>(other));
    msg.setParamVal(conflict);
    // Success means the question was answered; the answer itself travels in the parameter.
    msg.setOperationSuccess(true);
    return true;
}
