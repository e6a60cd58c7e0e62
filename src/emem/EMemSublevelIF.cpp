/*
 * Turns a sublevel type code into a display name. A value in the M/E range is split into block and
 * element to index one table; any other value is searched for in the list of system names. The
 * names are string literals, so the returned pointer stays valid and the caller must not free it.
 */
#include "emem/EMemSublevelIF.h"

namespace {

struct TypeName {
    int value;
    const char* name;
};

constexpr TypeName kSystemNames[] = {
    {kSublevelAux, "AUX"},
    {kSublevelGpi, "GPI"},
    {kSublevelPBus, "PBus"},
    {kSublevelIStore, "IStore"},
    {kSublevelDev, "Dev"},
    {kSublevelBkgdGen, "BkgdGen"},
    {kSublevelDve, "DVE"},
    {kSublevelMacro, "Macro"},
    {kSublevelRMem, "RMEM"},
    {kSublevelMatchDef, "MatchDef"},
    {kSublevelSetDef, "SetDef"},
    {kSublevelTrigger, "Trigger"},
    {kSublevelCue, "Cue"},
    {kSublevelEdpmPartBoundry, "eDPM PartBoundry"},
    {kSublevelEdpmBkgdBus, "eDPM BkgdBus"},
    {kSublevelEdpmGlobalTE, "eDPM GlobalTE"},
    {kSublevelEdpmTransition, "EDPM1 Transition"},
    {kSublevelEdpmSimpleKeyer, "eDPM Simple Keyer"},
    {kSublevelEdpmKeyer, "eDPM Keyer"},
    {kSublevelEdpmKeyWipe, "EDPM Key Wipe"},
    {kSublevelEdpmKeyerDpm, "EDPM Keyer DPM"},
    {kSublevelEdpmWipe, "eDPM Wipe"},
    {kSublevelNoRole, "???"},
};

// Element names of an M/E block; offsets 8 and up have none. Each row is
// the block's prefix followed by the element, so every name is a constant.
constexpr const char* kMENames[5][8] = {
    {"ME1 PartBoundry", "ME1 BkgdBus", "ME1 GlobalTE", "ME1 Transition", "ME1 Wipe", "ME1 Keyer",
     "ME1 Key Wipe", "ME1 iDPM"},
    {"ME2 PartBoundry", "ME2 BkgdBus", "ME2 GlobalTE", "ME2 Transition", "ME2 Wipe", "ME2 Keyer",
     "ME2 Key Wipe", "ME2 iDPM"},
    {"ME3 PartBoundry", "ME3 BkgdBus", "ME3 GlobalTE", "ME3 Transition", "ME3 Wipe", "ME3 Keyer",
     "ME3 Key Wipe", "ME3 iDPM"},
    {"PGM PartBoundry", "PGM BkgdBus", "PGM GlobalTE", "PGM Transition", "PGM Wipe", "PGM Keyer",
     "PGM Key Wipe", "PGM iDPM"},
    {"ME4 PartBoundry", "ME4 BkgdBus", "ME4 GlobalTE", "ME4 Transition", "ME4 Wipe", "ME4 Keyer",
     "ME4 Key Wipe", "ME4 iDPM"},
};

}  // namespace

const char* getEMemSublevelTypeCStr(eEMemSublevelType type) {
    const int v = static_cast<int>(type);
    // The upper bound keeps the row index within 0 to 4. For example, meSublevelType(3, 5) gives
    // row 3, offset 5, which is "PGM Keyer": rows follow the logical M/E number, and PGM sits
    // between ME3 and ME4.
    if (v >= kSublevelMEBase && v < kSublevelMEBase + 5 * kSublevelMEBlockSize) {
        const int offset = (v - kSublevelMEBase) % kSublevelMEBlockSize;
        // A block has more elements than a row has names; kMEElementExtLevelProxy, offset 8, would
        // already read past the row.
        if (offset < 8)
            return kMENames[(v - kSublevelMEBase) / kSublevelMEBlockSize][offset];
        return "XXX";
    }
    for (const TypeName& t : kSystemNames)
        if (t.value == v)
            return t.name;
    return "XXX";
}
