// The effects-send paths of one physical M/E: a keyer's or background's
// fill and cut go out through its board's M/E crosspoint to one of the
// sixteen transform-engine channels (over a board-to-board link when the
// channel sits on another board), and the bus outputs switch between the
// bus's own signals and the returned ones.
#pragma once

#include <cstdint>

#include "ids/IdTypes.h"
#include "ids/PhysicalMEId.h"

class CFiVorqMEXpt;

class CEfxSendServices {
public:
    // Buses 1 to 12: keyers K1-K6, then backgrounds A, B, C, D, U1, U2.
    static constexpr int kNumBuses = 13;
    static constexpr int kNumChannels = 16;
    // What a bus takes when no return is routed.
    static constexpr uint16_t kNoReturn = 120;

    explicit CEfxSendServices(ePhysicalMEId me);

    // Channels above 15 (17: none) put the bus's own sources back as its
    // current ones.
    void setEfxSend(KeyerIDType keyer, unsigned channel) { send(keyer + 1, channel); }
    void setEfxSend(BkgdIDType bkgd, unsigned channel) { send(bkgd + 7, channel); }
    void setEfxReturn(KeyerIDType keyer, bool on) { setReturn(keyer + 1, on); }
    void setEfxReturn(BkgdIDType bkgd, bool on) { setReturn(bkgd + 7, on); }

    // Routes the bus's fill (cut) towards channel c; the source on the own
    // board that carries the processed result, kNoReturn when none.
    uint16_t setEfxPathFill(int bus, unsigned channel) { return path(bus, channel, 0); }
    uint16_t setEfxPathCut(int bus, unsigned channel) { return path(bus, channel, 1); }

    // The internal send outputs: accepted, nothing to route in this frame.
    void enableInternalEffectsSendReturn(int, bool) {}
    void setInternalEffectsSendOutVideoKey(int, int) {}
    void setInternalEffectsSendOutVideoVideo(int, int, int) {}

    // Ports of a bus (0 to 12) on its board's crosspoint; its current
    // sources.
    uint16_t ownFill(int bus) const { return valid(bus) ? mOwnFill[bus] : kNoReturn; }
    uint16_t currentFill(int bus) const { return valid(bus) ? mCurrentFill[bus] : kNoReturn; }
    uint16_t currentCut(int bus) const { return valid(bus) ? mCurrentCut[bus] : kNoReturn; }
    uint16_t fillDestination(int bus) const { return valid(bus) ? mFillDst[bus] : 0; }
    // The board (0 A, 1 B, 2 C, 3 D) of an M/E; -1 for M/E 4.
    static int boardOf(ePhysicalMEId me);

private:
    static bool valid(int bus) { return bus >= 0 && bus < kNumBuses; }
    void send(int bus, unsigned channel);
    void setReturn(int bus, bool on);
    uint16_t path(int bus, unsigned channel, uint16_t cut);

    ePhysicalMEId mME;
    int mBoard;
    bool mFirstOfBoard;
    uint16_t mOwnFill[kNumBuses];
    uint16_t mOwnCut[kNumBuses];
    uint16_t mFillDst[kNumBuses];
    uint16_t mCutDst[kNumBuses];
    uint16_t mCurrentFill[kNumBuses];
    uint16_t mCurrentCut[kNumBuses];
    CFiVorqMEXpt* mpOwnXpt;
    CFiVorqMEXpt* mpBoardXpt[4];
};
