/*
 * Passes each effects-send request on to one of two borrowed objects, the channel allocator or the
 * resource acquisitions, and keeps no state of its own. Both are held by reference and must
 * outlive this object. Status messages go another way, through the suite's system agent.
 */
#include "system/EfxSendResources.h"

#include "core/Agent.h"
#include "core/FeatureBase.h"
#include "system/ResourceAcquisitions.h"

eTEHalChanID CEfxSendResources::allocateTE(eTEHalChanID wanted, SuiteIDType suite, eLogicalMEId me,
                                           eMEBusIDType bus) {
    return mAllocator.allocateTE(wanted, suite, me, bus);
}

void CEfxSendResources::releaseTEAllocation(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus) {
    mAllocator.releaseTEAllocation(suite, me, bus);
}

// The allocator's bool result is dropped here, so the caller cannot learn whether the change was
// accepted.
void CEfxSendResources::forwardEffectsSendOnNotification(bool on, eTEHalChanID channel) {
    mAllocator.recieveEffectsSendOnNotification(on, channel);
}

bool CEfxSendResources::lockTEChan(bool lock, eTEHalChanID channel) {
    return mAllocator.lockTEChan(lock, channel);
}

bool CEfxSendResources::iDPMrequest(SuiteIDType suite) {
    return mAcquisitions.iDPMrequest(suite);
}

void CEfxSendResources::iDPMrelease(SuiteIDType suite) {
    mAcquisitions.iDPMrelease(suite);
}

bool CEfxSendResources::eDPMrequest(SuiteIDType suite) {
    return mAcquisitions.eDPMrequest(suite);
}

void CEfxSendResources::eDPMrelease(SuiteIDType suite) {
    mAcquisitions.eDPMrelease(suite);
}

// False means the suite has no agent and the text went nowhere.
bool CEfxSendResources::showStatusMessage(SuiteIDType suite, const std::string& text) {
    CAgent* agent = CFeatureBase::getSysAgentPtr(suite);
    if (agent == nullptr)
        return false;
    agent->setStatusMessage(suite, text);
    return true;
}
