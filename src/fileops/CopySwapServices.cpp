#include "fileops/CopySwapServices.h"

#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "fileops/CopySwapHostIF.h"
#include "fileops/xml/CopySwapInfo.h"
#include "ids/SuiteID.h"

namespace {

// Success means a mailbox took the message and its server said so.
bool delivered(CAgent& agent, SuiteIDType suite, CFrameMsg& msg) {
    msg.setOperationSuccess(false);
    return agent.deliver(suite, msg, kSurfaceA) == kIOCSuccess && msg.isOperationSuccess();
}

void fill(CFrameMsg& msg, CDeviceID& target, XMLNode& root, short cpid, CopySwapInfo& request) {
    msg.setOpAction(static_cast<short>(request.getOpAction()));
    msg.setXmlNode(&root);
    msg.setTargetDID(target);
    msg.setControlPointID(cpid);
    msg.setCopySwapInfo(&request);
}

}  // namespace

bool CCopySwapIOCServices::hasReentryConflict(eLogicalMEId asked, eLogicalMEId other, short cpid,
                                              SuiteIDType suite) const {
    const SuiteIDType cpSuite = mAgent.getSuiteID(cpid);
    if (!mpHost || !mpHost->isEnforceReentryRulesEnabled(cpSuite))
        return false;
    CFrameMsg msg;
    msg.setOpAction(kActionReentryQuestion);
    msg.setParamVal(static_cast<short>(other));
    msg.setTargetDID(CDeviceID(asked, static_cast<eEMemLevel>(0), static_cast<eFieldPresent>(0),
                               static_cast<eMEPartitionType>(2)));
    msg.setControlPointID(cpid);
    if (!delivered(mAgent, suite, msg))
        return true;
    bool conflict = true;
    msg.getParamVal(conflict);
    return conflict;
}

CCopySwapSaveLoadIF* CCopySwapServices::send(CDeviceID& target, XMLNode& root, short cpid,
                                             CopySwapInfo& request, SuiteIDType suite) {
    CFrameMsg msg;
    fill(msg, target, root, cpid, request);
    if (!delivered(getSysAgent(), suite, msg))
        return nullptr;
    return static_cast<CCopySwapSaveLoadIF*>(msg.getVoidPtr());
}

CCopySwapSaveLoadIF* CCopySwapServices::doCopySwapSave(CDeviceID& target, XMLNode& root, short cpid,
                                                       CopySwapInfo& request, SuiteIDType suite) {
    return send(target, root, cpid, request, suite);
}

CCopySwapSaveLoadIF* CCopySwapServices::doCopySwapLoad(CDeviceID& target, XMLNode& root, short cpid,
                                                       CopySwapInfo& request, SuiteIDType suite) {
    return send(target, root, cpid, request, suite);
}

int CCopySwapServices::doCopySwapSpecialAction(CDeviceID& target, XMLNode& root, short cpid,
                                               CopySwapInfo& request, CDeviceID& sender,
                                               SuiteIDType suite) {
    CFrameMsg msg;
    fill(msg, target, root, cpid, request);
    msg.setSenderDID(sender);
    getSysAgent().deliver(suite, msg, kSurfaceA);
    return 0;
}
