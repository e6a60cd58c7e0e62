/*
 * Maps channel numbers to effects-send bus values and back by adding or subtracting the value of
 * bus 1, after a range check that turns anything else into a sentinel.
 */
#include "suites/EfxSendBusNumbering.h"

eEfxSendInternalBusType CEfxSendBusNumbering::translate(eTEHalChanID channel) {
    if (!CFloatingTEAllocator::isValidTEChanId(channel))
        return kEfxSendInternalBusInvalid;
    return static_cast<eEfxSendInternalBusType>(static_cast<int>(kEfxSendInternalBus1) +
                                                static_cast<int>(channel));
}

eTEHalChanID CEfxSendBusNumbering::translate(eEfxSendInternalBusType bus) {
    if (bus < kEfxSendInternalBus1 || bus > kEfxSendInternalBus16)
        return kTEHalChanNone;
    // Bus 16 gives channel 15.
    return static_cast<eTEHalChanID>(static_cast<int>(bus) -
                                     static_cast<int>(kEfxSendInternalBus1));
}
