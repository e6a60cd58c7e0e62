/*
 * Keeps a table that answers which engineering source stands behind a fixed logical source,
 * indexed by the logical number minus kAliasFirstFixed. Assigning a resource writes its sources
 * into the entries of its logical counterpart; releasing it searches those entries by source
 * number and turns matches black. Numbers outside the fixed range go to the suite profile instead.
 * Changes end in CXptTables::moved(), and eDPM fills and keys are also passed to the keyed source
 * configuration when one is set.
 */
#include "suites/SuiteSourceRemapping.h"

#include <cstdio>

#include "config/SuiteProfile.h"
#include "config/XptBus.h"
#include "ids/DeviceID.h"
#include "ids/FrameDimensions.h"

namespace {

constexpr int kEntryBkgdGen = 44;         // logical 745, 746
// This base is also the second generator's entry (44 + 1), so output numbers must start at 1;
// output 1 lands on 46.
constexpr int kEntryImageStoreBase = 45;  // image store output n at 45 + n
constexpr int kFirstImageStoreEntry = 46;
constexpr int kLastImageStoreEntry = 65;
constexpr int kEntryEdpm = 35;  // eDA, eDAk, eDC, eDCk
constexpr int kLastMEEntry = 38;

// The first table entry of a logical M/E's seven outputs; -1 for one that
// has none (the eDPM has its own four).
int firstEntryOf(eLogicalMEId me) {
    // kLogicalME1 to kLogicalME3 are placed by enumerator value, while kLogicalME4 and
    // kLogicalMEPGM have fixed bases, so entries 21 to 27 and 28 to 34 are theirs whatever the
    // enum's order.
    switch (me) {
        case kLogicalME1:
        case kLogicalME2:
        case kLogicalME3:
            return 7 * static_cast<int>(me);
        case kLogicalMEPGM:
            return 28;
        case kLogicalME4:
            return 21;
        default:
            return -1;
    }
}

bool validPhysical(ePhysicalMEId p) {
    return static_cast<int>(p) >= 0 && static_cast<int>(p) < CSuiteSourceRemapping::kNumPhysicalMEs;
}

eSrcID src(int n) {
    return static_cast<eSrcID>(n);
}

}  // namespace

CSuiteSourceRemapping::CSuiteSourceRemapping()
    : mTable{}, mpSuiteProfile(nullptr), mpKeyedConfig(nullptr) {
    // Entries 74 to 101 are never assigned and stay 0 (no source).
    for (int i = 0; i <= kLastMEEntry; ++i)
        mTable[i] = kSrcBlack;
    // Physical -1 is not a valid M/E, so its outputs come back as kSrcNone and replace the black
    // just written for these M/Es.
    for (int me = 0; me <= 4; ++me)
        forceWBSourceForLogicalSourceTable(static_cast<eLogicalMEId>(me),
                                           static_cast<ePhysicalMEId>(-1));
    setNonMESourceToDefault();
}

CSuiteSourceRemapping::~CSuiteSourceRemapping() {
    CXptTables::moved();
}

// Logical sources below the fixed range are looked up through this pointer on each request, so
// swapping it changes answers without touching mTable.
void CSuiteSourceRemapping::setSuiteProfile(CSuiteProfile* profile) {
    mpSuiteProfile = profile;
    CXptTables::moved();
}

// Rewrites only entries from 39 up, so M/E and eDPM assignments in 0 to 38 survive a call.
// Generator and image store assignments do not: each logical one shows its same-numbered physical
// one again.
void CSuiteSourceRemapping::setNonMESourceToDefault() {
    static constexpr eSrcID kFixed[] = {kSrcBlack, kSrcWhite,    kSrcBlackKey, kSrcTest1,
                                        kSrcTest2, kSrcBkgdGen1, kSrcBkgdGen2};
    for (int i = 0; i < 7; ++i)
        mTable[39 + i] = kFixed[i];
    for (int n = 1; n <= kNumImageStoreOutputs; ++n)
        mTable[kEntryImageStoreBase + n] = src(kSrcImageStoreOutput0 + n);
    for (int i = 0; i < 8; ++i)
        mTable[66 + i] = src(kSrcFirstReservedA + i);
    for (int i = 0; i < 7; ++i)
        mTable[102 + i] = src(kSrcFirstReservedB + i);
    CXptTables::moved();
}

eSrcID CSuiteSourceRemapping::profileEngSrc(int a) const {
    if (a <= kAliasLastProfileSource)
        return mpSuiteProfile ? src(mpSuiteProfile->getEngSource(a)) : kSrcNone;
    return kSrcNone;
}

void CSuiteSourceRemapping::getMEOutputEngSrcs(ePhysicalMEId physical,
                                               eSrcID (&out)[kOutputsPerME]) {
    // An M/E has seven consecutive source numbers: physical 2, output 4 (pA) gives
    // kSrcFirstMEOutput + 18. An invalid M/E fills the array with kSrcNone, which is how an
    // assignment to no M/E clears the entries.
    for (int i = 0; i < kOutputsPerME; ++i)
        out[i] = validPhysical(physical)
                     ? src(kSrcFirstMEOutput + kOutputsPerME * static_cast<int>(physical) + i)
                     : kSrcNone;
}

void CSuiteSourceRemapping::getEdpmOutputEngSrcs(ePhysicalMEId physical,
                                                 eSrcID (&out)[kEdpmOutputs]) {
    // Outputs A, pA, C and pC of the M/E.
    static constexpr int kPick[kEdpmOutputs] = {0, 4, 2, 5};
    eSrcID me[kOutputsPerME];
    getMEOutputEngSrcs(physical, me);
    for (int i = 0; i < kEdpmOutputs; ++i)
        out[i] = me[kPick[i]];
}

void CSuiteSourceRemapping::tellKeyedSource(eSrcID fill, eSrcID key, bool keyed) {
    if (mpKeyedConfig)
        mpKeyedConfig->setVideoKeySourceConfig(fill, key, keyed);
}

void CSuiteSourceRemapping::forceWBSourceForLogicalSourceTable(eLogicalMEId logical,
                                                               ePhysicalMEId physical) {
    if (logical == kLogicalMEeDPM) {
        eSrcID out[kEdpmOutputs];
        getEdpmOutputEngSrcs(physical, out);
        for (int i = 0; i < kEdpmOutputs; ++i)
            mTable[kEntryEdpm + i] = out[i];
        // Each fill of a fill and key pair now carries its key.
        for (int pair = 0; pair < kEdpmOutputs; pair += 2) {
            // Pair 0 is eDA with eDAk, pair 2 is eDC with eDCk. Without a physical M/E the sources
            // are kSrcNone and there is no pair to report.
            if (out[pair] != kSrcNone)
                tellKeyedSource(out[pair], out[pair + 1], true);
        }
        CXptTables::moved();
        return;
    }
    const int first = firstEntryOf(logical);
    if (first < 0) {
        std::printf("ERR: CSuiteSourceRemapping::forceWBSourceForLogicalSourceTable logical %d\n",
                    static_cast<int>(logical));
        return;
    }
    eSrcID out[kOutputsPerME];
    getMEOutputEngSrcs(physical, out);
    for (int i = 0; i < kOutputsPerME; ++i)
        mTable[first + i] = out[i];
    CXptTables::moved();
}

void CSuiteSourceRemapping::forceWBSourceForLogicalSourceTable(BkgdGenIDType logical,
                                                               BkgdGenIDType physical) {
    const int l = static_cast<int>(logical);
    if (l < 0 || l > 1)
        return;
    const int p = static_cast<int>(physical);
    // A negative physical generator means none and shows black; physical 1 for logical 0 puts
    // kSrcBkgdGen1 + 1 in entry 44.
    mTable[kEntryBkgdGen + l] = p < 0 ? kSrcBlack : src(kSrcBkgdGen1 + p);
    CXptTables::moved();
}

void CSuiteSourceRemapping::forceWBSourceForLogicalSourceTable(eImageStoreOutputType logical,
                                                               eImageStoreOutputType physical) {
    const int l = static_cast<int>(logical);
    if (l < 1 || l > kNumImageStoreOutputs)
        return;
    const int p = static_cast<int>(physical);
    // Here 0, not a negative number, stands for no output.
    mTable[kEntryImageStoreBase + l] = p == 0 ? kSrcBlack : src(kSrcImageStoreOutput0 + p);
    CXptTables::moved();
}

bool CSuiteSourceRemapping::removeMappingToWB(BkgdGenIDType generator) {
    const eSrcID source = src(kSrcBkgdGen1 + static_cast<int>(generator));
    // The search goes by source, since the caller names the physical generator and not the logical
    // one it served.
    for (int i = kEntryBkgdGen; i <= kEntryBkgdGen + 1; ++i) {
        if (mTable[i] == source) {
            mTable[i] = kSrcBlack;
            CXptTables::moved();
            return true;
        }
    }
    return false;
}

bool CSuiteSourceRemapping::removeMappingToWB(eImageStoreOutputType output) {
    const eSrcID source = src(kSrcImageStoreOutput0 + static_cast<int>(output));
    for (int i = kFirstImageStoreEntry; i <= kLastImageStoreEntry; ++i) {
        if (mTable[i] == source) {
            mTable[i] = kSrcBlack;
            CXptTables::moved();
            return true;
        }
    }
    return false;
}

void CSuiteSourceRemapping::removeMappingToWB(ePhysicalMEId physical) {
    if (!validPhysical(physical)) {
        std::printf("ERR: CSuiteSourceRemapping::removeMappingToWBME %d\n",
                    static_cast<int>(physical));
        return;
    }
    eSrcID out[kOutputsPerME];
    getMEOutputEngSrcs(physical, out);
    // The eDPM's entries are scanned too, because one physical output can stand both in a logical
    // M/E's entry and in an eDPM entry.
    for (int i = 0; i <= kLastMEEntry; ++i) {
        for (eSrcID s : out) {
            if (mTable[i] != s)
                continue;
            // Kept because the keyed source configuration must be told the fill that stood here,
            // not the black that replaces it.
            const eSrcID old = mTable[i];
            mTable[i] = kSrcBlack;
            CXptTables::moved();
            // A released eDPM's fills no longer carry their keys.
            if (i == kEntryEdpm || i == kEntryEdpm + 2)
                tellKeyedSource(old, kSrcNone, false);
            break;
        }
    }
}
