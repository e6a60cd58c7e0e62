#include "fileops/SuiteStatusIOCServices.h"
#include "ids/SuiteID.h"

#include "core/Agent.h"
#include "core/FeatureBase.h"
#include "core/FrameMsg.h"

namespace {

void send(short action, const CDeviceID* sender, short cpid, SuiteIDType suite,
          const std::string& text, long long seconds) {
    CFrameMsg msg;
    msg.setTargetDID(CSuiteStatusIOCServices::suiteStateDID());
    msg.setOpAction(action);
    if (sender)
        msg.setSenderDID(*sender);
    else
        msg.setControlPointID(cpid);
    msg.setParamVal(text);
    msg.setParamVal2(seconds);
    CAgent* agent = CFeatureBase::getSysAgentPtr(kSystemSuite);
    if (agent)
        agent->deliver(suite, msg, kSurfaceA);
}

}  // namespace

CDeviceID CSuiteStatusIOCServices::suiteStateDID() {
    return CDeviceID(static_cast<eSystemComponents>(2), kSuite1, static_cast<eCopySwapObjID>(0));
}

void CSuiteStatusIOCServices::setStatusMessage(CDeviceID sender, SuiteIDType suite,
                                               const std::string& text, long long seconds) {
    send(kSetStatusMessage, &sender, -1, suite, text, seconds);
}

void CSuiteStatusIOCServices::setStatusMessage(short cpid, SuiteIDType suite,
                                               const std::string& text, long long seconds) {
    send(kSetCPIDStatusMessage, nullptr, cpid, suite, text, seconds);
}

void CSuiteStatusIOCServices::setDiskStatusMessage(CDeviceID sender, SuiteIDType suite,
                                                   const std::string& text, long long seconds) {
    send(kSetDiskStatusMessage, &sender, -1, suite, text, seconds);
}

void CSuiteStatusIOCServices::setDiskStatusMessage(short cpid, SuiteIDType suite,
                                                   const std::string& text, long long seconds) {
    send(kSetCPIDDiskStatusMessage, nullptr, cpid, suite, text, seconds);
}
