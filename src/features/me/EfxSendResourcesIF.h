// What an effects send and a background's internal send ask of the frame:
// the transform-engine channel allocator, the suites' internal DPM
// permissions and the suite's status line. The resource manager provides it; tests give a double.
#pragma once

#include <string>

#include "ids/IdTypes.h"
#include "suites/TEAllocator.h"

class CEfxSendResourcesIF {
public:
    virtual ~CEfxSendResourcesIF() = default;

    // kTEHalChanNone asks for any free channel; the answer is the channel
    // granted or kTEHalChanNone.
    virtual eTEHalChanID allocateTE(eTEHalChanID wanted, SuiteIDType suite, eLogicalMEId me,
                                    eMEBusIDType bus) = 0;
    virtual void releaseTEAllocation(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus) = 0;
    virtual void forwardEffectsSendOnNotification(bool on, eTEHalChanID channel) = 0;
    virtual bool lockTEChan(bool lock, eTEHalChanID channel) = 0;
    // One internal DPM of the suite's acquired share: true when granted.
    virtual bool iDPMrequest(SuiteIDType suite) = 0;
    virtual void iDPMrelease(SuiteIDType suite) = 0;
    // The same of the suite's external DPMs (a keyer that is a channel of
    // the external DPM).
    virtual bool eDPMrequest(SuiteIDType suite) = 0;
    virtual void eDPMrelease(SuiteIDType suite) = 0;
    // A refusal's text on the suite's status line; false when it could not
    // be delivered.
    virtual bool showStatusMessage(SuiteIDType suite, const std::string& text) = 0;
};
