// Packs one transform-engine channel's low-level record into its dual-port
// packet block (picture half as sub-channel 2n, key half as 2n + 1). The
// simulated frame has no TE processors: the packetizer keeps what it was
// handed last, per channel, for the console and the tests.
#pragma once

#include <cstdint>
#include <mutex>

#include "frame/api/vorquillaHAL/TELL.h"

class CTEPacketizer {
public:
    static constexpr int kNumChannels = 16;

    // A channel outside 0 to 15 is refused.
    static bool composeDPMMessage(int channel, const CTELL& values, unsigned short lineRateCode);

    struct Sent {
        uint64_t count = 0;
        unsigned short lineRateCode = 0;
        CTELL values;
    };
    // What the channel was last sent and how often; false for a bad channel.
    static bool lastSent(int channel, Sent& sent);
    static void reset();

private:
    static std::mutex sLock;
    static Sent sSent[kNumChannels];
};
