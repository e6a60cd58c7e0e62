#include "config/XptMap.h"

#include <atomic>

#include "config/SourceTypes.h"
#include "config/XptBus.h"
#include "core/ServiceRegistry.h"
#include "panellink/ListItemsA.h"

uint32_t CXptTables::count() {
    return sChanges.load(std::memory_order_acquire) + CListItemSourceAliasNames::routeMoves() +
           CServiceRegistry::instance().generation();
}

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

// An output whose whole answer is kept: the bus's answer count, and one
// word with the counts' sum then, the input crosspoint and the engineering
// source. Only the field's walk stores it; the tally's reads take it while
// the counts stand.
struct WholeAnswer {
    CXptBus::ReadingCount count = nullptr;
    std::atomic<uint64_t> word{0};
};
WholeAnswer mWhole[CXptMap::kNumOutputBNCs + 1];
constexpr uint64_t kTaken = uint64_t{1} << 31;
static_assert(srcnum::kLast < (kTaken >> 16), "a source fits below the taken bit");

uint64_t wholeWord(uint32_t counts, unsigned short input, unsigned short source) {
    return (uint64_t{counts} << 32) | kTaken | (uint64_t{source} << 16) | input;
}
bool stands(uint64_t word, uint32_t counts) {
    return (word & kTaken) != 0 && static_cast<uint32_t>(word >> 32) == counts;
}

void clearWhole(WholeAnswer& whole) {
    whole.count = nullptr;
    whole.word.store(0, std::memory_order_relaxed);
}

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
    for (WholeAnswer& whole : mWhole)
        clearWhole(whole);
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
        clearWhole(mWhole[n]);
        if (mpXptBusForOutput[n]) {
            mKept[n].how = mpXptBusForOutput[n]->keptReading();
            mWhole[n].count = mpXptBusForOutput[n]->answerCount();
        }
    }
}

namespace {

unsigned short inputOf(unsigned short n) {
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

unsigned short sourceOf(unsigned short n) {
    return (mpXptBusForOutput[n]->*mXptSourceForOutput[n])();
}

}  // namespace

unsigned short CXptMap::getInputBNCMappedToOutputBNC(unsigned short n) {
    // The field's walk asks the outputs in order and each bus is a cold
    // object: start the load of one a few outputs on while this one is read.
    // A kept output leaves its bus alone.
    if (n >= 1 && n + kAhead <= kNumOutputBNCs && mWhole[n + kAhead].count == nullptr &&
        mKept[n + kAhead].how.count == nullptr)
        __builtin_prefetch(mpXptBusForOutput[n + kAhead]);
    if (!valid(n))
        return 0;
    WholeAnswer& whole = mWhole[n];
    if (whole.count == nullptr)
        return inputOf(n);
    // The counts before the answer: a store landing between moves them again.
    const uint32_t counts = whole.count() + CXptTables::count();
    const uint64_t word = whole.word.load(std::memory_order_relaxed);
    if (stands(word, counts))
        return static_cast<unsigned short>(word);
    const unsigned short input = inputOf(n);
    const unsigned short source = sourceOf(n);
    if (source < kTaken >> 16)
        whole.word.store(wholeWord(counts, input, source), std::memory_order_release);
    return input;
}

unsigned short CXptMap::getSourceMappedToOutputBNC(unsigned short n) {
    if (!valid(n))
        return 0;
    const WholeAnswer& whole = mWhole[n];
    if (whole.count != nullptr) {
        const uint32_t counts = whole.count() + CXptTables::count();
        const uint64_t word = whole.word.load(std::memory_order_acquire);
        if (stands(word, counts))
            return static_cast<unsigned short>(word >> 16) & 0x7fff;
    }
    return sourceOf(n);
}

bool CXptMap::isCutOutput(unsigned short n) {
    return valid(n) && mXptSourceForOutput[n] == &CXptBus::cutEngSource;
}
