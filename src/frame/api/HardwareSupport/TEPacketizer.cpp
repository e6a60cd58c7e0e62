#include "frame/api/HardwareSupport/TEPacketizer.h"

std::mutex CTEPacketizer::sLock;
CTEPacketizer::Sent CTEPacketizer::sSent[CTEPacketizer::kNumChannels];

bool CTEPacketizer::composeDPMMessage(int channel, const CTELL& values,
                                      unsigned short lineRateCode) {
    if (channel < 0 || channel >= kNumChannels)
        return false;
    std::lock_guard<std::mutex> guard(sLock);
    Sent& s = sSent[channel];
    ++s.count;
    s.lineRateCode = lineRateCode;
    s.values = values;
    return true;
}

bool CTEPacketizer::lastSent(int channel, Sent& sent) {
    if (channel < 0 || channel >= kNumChannels)
        return false;
    std::lock_guard<std::mutex> guard(sLock);
    sent = sSent[channel];
    return true;
}

void CTEPacketizer::reset() {
    std::lock_guard<std::mutex> guard(sLock);
    for (Sent& s : sSent)
        s = Sent();
}
