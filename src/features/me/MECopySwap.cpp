#include "features/me/MECopySwap.h"

#include "core/FrameMsg.h"
#include "fileops/xml/CopySwapInfo.h"

CMECopySwap::CMECopySwap(ReentryQuery reentry)
    : CCopySwapServer("MECopySwap", "ME", {kMECopySwapSave, kMECopySwapLoad}),
      mReentry(std::move(reentry)) {}

bool CMECopySwap::serve(CFrameMsg& msg) {
    if (msg.getOperationType() != kIOCOpTypeOpActionCustom ||
        msg.getOpAction() != kActionReentryQuestion)
        return CCopySwapServer::serve(msg);
    short other = -1;
    msg.getParamVal(other);
    const bool conflict = mReentry && mReentry(static_cast<eLogicalMEId>(other));
    msg.setParamVal(conflict);
    msg.setOperationSuccess(true);
    return true;
}
