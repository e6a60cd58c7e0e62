// The frame's side of the effects sends: the floating transform-engine
// allocator and the suites' internal DPM pools of the resource manager,
// behind the interface the M/E features own.
#pragma once

#include "features/me/EfxSendResourcesIF.h"

class CFloatingTEAllocator;
class CResourceAcquisitions;

class CEfxSendResources : public CEfxSendResourcesIF {
public:
    CEfxSendResources(CFloatingTEAllocator& allocator, CResourceAcquisitions& acquisitions)
        : mAllocator(allocator), mAcquisitions(acquisitions) {}

    eTEHalChanID allocateTE(eTEHalChanID wanted, SuiteIDType suite, eLogicalMEId me,
                            eMEBusIDType bus) override;
    void releaseTEAllocation(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus) override;
    void forwardEffectsSendOnNotification(bool on, eTEHalChanID channel) override;
    bool lockTEChan(bool lock, eTEHalChanID channel) override;
    bool iDPMrequest(SuiteIDType suite) override;
    void iDPMrelease(SuiteIDType suite) override;
    bool eDPMrequest(SuiteIDType suite) override;
    void eDPMrelease(SuiteIDType suite) override;
    bool showStatusMessage(SuiteIDType suite, const std::string& text) override;

private:
    CFloatingTEAllocator& mAllocator;
    CResourceAcquisitions& mAcquisitions;
};
