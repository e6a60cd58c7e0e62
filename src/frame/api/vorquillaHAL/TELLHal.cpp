#include "frame/api/vorquillaHAL/TELLHal.h"

#include "frame/api/HardwareSupport/TEPacketizer.h"

void CTELLHal::informPhysicalMEStatus(ePhysicalMEId me, int status) {
    const int first = (static_cast<int>(me) / 2) * kChannelsPerMEPair;
    if (static_cast<int>(me) < 0 || first + kChannelsPerMEPair > kNumChannels)
        return;
    for (int c = first; c < first + kChannelsPerMEPair; ++c)
        mStatus[c] = status;
}

void CTELLHal::loadTEValues(const CTELL& values, int channel) {
    CTEPacketizer::composeDPMMessage(channel, values, mLineRateCode);
}

int CTELLHal::getTEChannelStatus(int channel) {
    return channel >= 0 && channel < kNumChannels ? mStatus[channel] : 0;
}
