// The crosspoint output map: for each of the frame's 288 output BNCs, the
// crosspoint bus that feeds it and whether its fill or its cut side is
// taken, so that the input BNC and the engineering source on an output are
// one look-up and one call every field. Rebuilt only when the output map
// changed. A bus that answers from a reading of itself (CXptBus::
// keptReading: the aux buses and the keyers' bus groups) is read again only
// when its count moved.
#pragma once

#include "ids/FrameDimensions.h"
class CSystemConfig;
class CXptBus;

// Where the map takes each output's bus and side from.
class CXptRoutesIF {
public:
    virtual ~CXptRoutesIF() = default;
    virtual CXptBus* XptBusMappedToOutput(unsigned short output) const = 0;
    // Non-zero: the output carries the cut (key) side.
    virtual unsigned short CutFillTypeMappedToOutput(unsigned short output) const = 0;
};

class CXptMap {
public:
    static constexpr unsigned short kNumOutputBNCs = kNumXpts;

    // Null routes leave every output unfed.
    static void configure(const CXptRoutesIF* routes, const CSystemConfig* config);
    static void configure(const CXptRoutesIF& routes, const CSystemConfig* config);
    // The input BNC on output BNC 1 to 288; 0 for an output without a bus
    // or outside the range.
    static unsigned short getInputBNCMappedToOutputBNC(unsigned short n);
    // The engineering source on output BNC 1 to 288; 0 likewise.
    static unsigned short getSourceMappedToOutputBNC(unsigned short n);
    // Whether output BNC n takes its bus's cut side.
    static bool isCutOutput(unsigned short n);
};
