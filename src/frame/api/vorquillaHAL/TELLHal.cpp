#include "frame/api/vorquillaHAL/TELLHal.h"

CTELLHal::CTELLHal() {
    CTEPacketizer::open();
}

void CTELLHal::informPhysicalMEStatus(ePhysicalMEId me, int status) {
    const int m = static_cast<int>(me);
    if (m < 0 || m >= kNumPhysicalMEIds || m == kPhysicalMEId_ME91)
        return;
    // ME-91 sits between the B and C pairs.
    const int first = ((m > kPhysicalMEId_ME91 ? m - 1 : m) / 2) * kChannelsPerMEPair;
    for (int c = first; c < first + kChannelsPerMEPair; ++c)
        mStatus[c] = status;
}

void CTELLHal::loadTEValues(const CTELL& values, int channel) {
    if (channel < 0 || channel >= kNumChannels)
        return;
    // Blocks whose images came after the layer are found on first use.
    if (!CTEPacketizer::packetImageAddrGet(static_cast<unsigned short>(2 * channel)))
        CTEPacketizer::open();
    mPacketizer.composeDPMMessage(static_cast<unsigned short>(channel), values, mLineRateCode);
}

int CTELLHal::getTEChannelStatus(int channel) {
    return channel >= 0 && channel < kNumChannels ? mStatus[channel] : 0;
}
