// The transform-engine hardware layer: the channel records of every field go
// to the packetizer with the video standard last set; the channel statuses
// follow the M/E boards the HAL reports. Channels and statuses are plain
// numbers here (0 to 15; 0 not installed), the layer sits below the
// allocator that names them.
#pragma once

#include "frame/api/HardwareSupport/TEPacketizer.h"
#include "ids/PhysicalMEId.h"

struct CTELL;

class CTEHal {
public:
    virtual ~CTEHal() = default;
    virtual void setTEVideoStandards(unsigned short) {}
    virtual void connectIntEfxSend(bool, unsigned short, unsigned short, bool) {}
    virtual void loadTEValues(const CTELL&, int) {}
    virtual int getTEChannelStatus(int) { return 0; }
};

class CTELLHal : public CTEHal {
public:
    static constexpr int kNumChannels = 16;
    static constexpr int kChannelsPerMEPair = 4;

    static CTELLHal* Instance() {
        static CTELLHal sInstance;
        return &sInstance;
    }
    // status: 0 no board, 1 configured without hardware, 2 with hardware.
    // Each pair of physical M/Es (A1/A2, B1/B2 ...) holds four channels;
    // ME-91 has none.
    void informPhysicalMEStatus(ePhysicalMEId me, int status);

    void setTEVideoStandards(unsigned short code) override { mLineRateCode = code; }
    // The channel's block is built in its dual-port image with the standard
    // last set.
    void loadTEValues(const CTELL& values, int channel) override;
    int getTEChannelStatus(int channel) override;
    unsigned short getTEVideoStandard() const { return mLineRateCode; }

private:
    CTELLHal();

    unsigned short mLineRateCode = 0;
    int mStatus[kNumChannels] = {};
    CTEPacketizer mPacketizer;
};
