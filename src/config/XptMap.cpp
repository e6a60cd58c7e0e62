#include "config/XptMap.h"

#include "config/XptBus.h"

namespace {

typedef unsigned short (CXptBus::*SourceOp)() const;
typedef unsigned short (CXptBus::*InputOp)(const CSystemConfig*) const;

// Indexed by output BNC; index 0 holds nothing. Only the hardware
// calculation rewrites them, on the field-rate task.
CXptBus* mpXptBusForOutput[CXptMap::kNumOutputBNCs + 1] = {};
SourceOp mXptSourceForOutput[CXptMap::kNumOutputBNCs + 1] = {};
InputOp mXptInputBNCForOutput[CXptMap::kNumOutputBNCs + 1] = {};
const CSystemConfig* mpSystemConfig = nullptr;
constexpr unsigned short kAhead = 4;

// An output whose bus answers from a reading: the reading as last taken
// and the bus's count then.
struct KeptOutput {
    CXptBus::KeptReading how;
    bool cut = false;
    bool taken = false;
    uint32_t seen = 0;
    XptBusReading reading;
};
KeptOutput mKept[CXptMap::kNumOutputBNCs + 1] = {};

bool valid(unsigned short n) {
    return n >= 1 && n <= CXptMap::kNumOutputBNCs && mpXptBusForOutput[n];
}

}  // namespace

void CXptMap::configure(const CXptRoutesIF* routes, const CSystemConfig* config) {
    if (routes) {
        configure(*routes, config);
        return;
    }
    for (CXptBus*& bus : mpXptBusForOutput)
        bus = nullptr;
    for (KeptOutput& kept : mKept)
        kept = KeptOutput{};
    mpSystemConfig = config;
}

void CXptMap::configure(const CXptRoutesIF& routes, const CSystemConfig* config) {
    mpSystemConfig = config;
    for (unsigned short n = 1; n <= kNumOutputBNCs; ++n) {
        const bool cut = routes.CutFillTypeMappedToOutput(n) != 0;
        mpXptBusForOutput[n] = routes.XptBusMappedToOutput(n);
        mXptSourceForOutput[n] = cut ? &CXptBus::cutEngSource : &CXptBus::fillEngSource;
        mXptInputBNCForOutput[n] = cut ? &CXptBus::cutCrosspoint : &CXptBus::fillCrosspoint;
        mKept[n] = KeptOutput{};
        mKept[n].cut = cut;
        if (mpXptBusForOutput[n])
            mKept[n].how = mpXptBusForOutput[n]->keptReading();
    }
}

unsigned short CXptMap::getInputBNCMappedToOutputBNC(unsigned short n) {
    // The field's walk asks the outputs in order and each bus is a cold
    // object: start the load of one a few outputs on while this one is read.
    // A kept output leaves its bus alone.
    if (n >= 1 && n + kAhead <= kNumOutputBNCs && mKept[n + kAhead].how.count == nullptr)
        __builtin_prefetch(mpXptBusForOutput[n + kAhead]);
    if (!valid(n))
        return 0;
    KeptOutput& kept = mKept[n];
    if (kept.how.count == nullptr)
        return (mpXptBusForOutput[n]->*mXptInputBNCForOutput[n])(mpSystemConfig);
    // The count before the reading: a store landing between moves it again.
    const uint32_t count = kept.how.count();
    if (!kept.taken || count != kept.seen) {
        mpXptBusForOutput[n]->takeReading(kept.reading);
        kept.seen = count;
        kept.taken = true;
    }
    return kept.how.crosspoint(kept.reading, kept.cut, mpSystemConfig);
}

unsigned short CXptMap::getSourceMappedToOutputBNC(unsigned short n) {
    return valid(n) ? (mpXptBusForOutput[n]->*mXptSourceForOutput[n])() : 0;
}

bool CXptMap::isCutOutput(unsigned short n) {
    return valid(n) && mXptSourceForOutput[n] == &CXptBus::cutEngSource;
}
