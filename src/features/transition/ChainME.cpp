/*
 * Keeps the atomic function pointer, read once per search, through which M/Es are found.
 */
#include "features/transition/ChainME.h"

#include <atomic>

namespace {
std::atomic<ChainMELookupFn> gLookup{nullptr};
}

void setChainMELookup(ChainMELookupFn fn) {
    gLookup = fn;
}

CChainMEIF* findChainME(eLogicalMEId me, SuiteIDType suite) {
    ChainMELookupFn fn = gLookup.load();
    return fn ? fn(me, suite) : nullptr;
}
