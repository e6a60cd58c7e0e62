/*
 * Keeps a matrix of feed counts between physical M/Es, with the feeding M/E as row and the fed one
 * as column, plus one bit row per feeding M/E for fast loop searches. Counts come from engineering
 * sources, which METypeOf turns into M/E indices. A source change is tested and counted in one
 * step, while a periodic comparison with the real crosspoints can correct the counts. The public
 * operations on the table take a non-recursive lock, so code already holding it must use the
 * private helpers, which expect it held.
 */
#include "features/me/MEReentryTable.h"

#include <cstdio>

#include "features/keyer/FrFeatureKeyer.h"
#include "features/me/FrFeatureBkgd.h"
#include "features/me/FrFeatureME.h"
#include "runtime/ReportLine.h"
#include "suites/PhysicalME.h"

namespace {

// Indexed by physical M/E id, so the order here must match the ids.
constexpr const char* kShortNames[CMEReentryTable::kNumMEs] = {
    "MEA1", "MEA2", "MEB1", "MEB2", "ME91", "MEC1", "MEC2", "MED1", "MED2"};

}  // namespace

void CMEReentryTable::clear() {
    std::lock_guard<std::mutex> hold(mMutex);
    for (auto& row : mCount)
        for (short& c : row)
            c = 0;
    for (auto& row : mFeedRows)
        row = 0;
}

// Outputs are numbered in blocks of seven from 328: 328 to 334 give 0, 335 gives 1 and 390, the
// last, gives 8. Anything outside, including source 0, gives -1 for "not an M/E".
int CMEReentryTable::METypeOf(unsigned short engSource) {
    if (engSource < kFirstOutput || engSource >= kFirstOutput + kNumMEs * kOutputsPerME)
        return -1;
    return (engSource - kFirstOutput) / kOutputsPerME;
}

short CMEReentryTable::numFeeds(ePhysicalMEId from, ePhysicalMEId to) const {
    std::lock_guard<std::mutex> hold(mMutex);
    return isME(from) && isME(to) ? mCount[from][to] : 0;
}

bool CMEReentryTable::isFirstMEfeedingSecondME(ePhysicalMEId from, ePhysicalMEId to) const {
    std::lock_guard<std::mutex> hold(mMutex);
    // The range check comes first because feeds indexes the matrix unchecked.
    return isME(from) && isME(to) && feeds(from, to);
}

void CMEReentryTable::incrementReentries(ePhysicalMEId from, ePhysicalMEId to) {
    std::lock_guard<std::mutex> hold(mMutex);
    if (isME(from) && isME(to)) {
        ++mCount[from][to];
        countMoved(from, to);
    }
}

void CMEReentryTable::decrementReentries(ePhysicalMEId from, ePhysicalMEId to) {
    std::lock_guard<std::mutex> hold(mMutex);
    if (isME(from) && isME(to)) {
        --mCount[from][to];
        countMoved(from, to);
    }
}

int CMEReentryTable::numMEwithReentries() const {
    std::lock_guard<std::mutex> hold(mMutex);
    int n = 0;
    for (int a = 0; a < kNumMEs; ++a)
        for (int b = 0; b < kNumMEs; ++b)
            if (feeds(a, b)) {
                ++n;
                // Counts feeding M/Es, not pairs, so one feed is enough for a row.
                break;
            }
    return n;
}

void CMEReentryTable::setFromCrosspoints(ePhysicalMEId fed,
                                         const unsigned short (&xpts)[kNumXpts]) {
    if (!isME(fed))
        return;
    std::lock_guard<std::mutex> hold(mMutex);
    // Only the column of the fed M/E is rebuilt; what it feeds itself stays as it was.
    for (auto& row : mCount)
        row[fed] = 0;
    for (unsigned short source : xpts) {
        const int from = METypeOf(source);
        if (from >= 0)
            ++mCount[from][fed];
    }
    // The bits are refreshed for all rows, since clearing the column may have ended feeds that no
    // new crosspoint mentions.
    for (int from = 0; from < kNumMEs; ++from)
        countMoved(from, fed);
}

void CMEReentryTable::readCrosspoints(CFrFeatureME& me, unsigned short (&xpts)[kNumXpts]) {
    int n = 0;
    for (unsigned short b = 0; b < kNumBkgdsPerME; ++b) {
        const CFrFeatureBkgd* bkgd = me.hasBkgd(b) ? me.hcGetBkgd(b) : nullptr;
        xpts[n++] = bkgd ? bkgd->hcBus()->busEngSourceFront() : 0;
        xpts[n++] = bkgd ? bkgd->hcBus()->busEngSourceBack() : 0;
    }
    for (unsigned short k = 0; k < kNumKeyersPerME; ++k) {
        const CFrFeatureKeyer* keyer = me.hcGetKeyer(k);
        if (keyer == nullptr) {
            // A missing keyer still fills its four places, so later keyers keep their positions
            // and no entry is left unset.
            for (int i = 0; i < 4; ++i)
                xpts[n++] = 0;
            continue;
        }
        const CFrFeatureKeyerBusGrp& bus = keyer->readonlyBusGrp();
        xpts[n++] = bus.getFrontCutEngSourceID();
        xpts[n++] = bus.getFrontFillEngSourceID();
        xpts[n++] = bus.getBackFillEngSourceID();
        xpts[n++] = bus.getBackCutEngSourceID();
    }
}

// Needs the lock held. The start is marked as seen at once, so asking whether an M/E reaches
// itself gives false; callers must test that case separately. With feeds 0 to 1 and 1 to 2, a
// search from 0 for 2 has rings {0}, then {1}, and finds 2 on the second pass.
bool CMEReentryTable::reaches(int from, int to) const {
    // Breadth first over all nine M/Es, a ring of them at a time: a loop
    // through any number of other M/Es is found, not only the short ones.
    unsigned seen = 1u << from;
    unsigned ring = seen;
    while (ring != 0) {
        unsigned next = 0;
        // Clearing the lowest set bit each time visits every M/E of the ring once.
        for (unsigned left = ring; left != 0; left &= left - 1)
            next |= mFeedRows[__builtin_ctz(left)];
        // Dropping M/Es already seen makes the search end even if the feeds form a loop.
        next &= ~seen;
        if (next & (1u << to))
            return true;
        seen |= next;
        ring = next;
    }
    return false;
}

bool CMEReentryTable::isChangeOK(ePhysicalMEId me, unsigned short from, unsigned short to) {
    if (!isME(me))
        return false;
    if (from == to)
        return true;
    const int oldME = METypeOf(from);
    const int newME = METypeOf(to);
    // Moving between two outputs of one M/E, or between two sources that are not M/Es, leaves
    // every count as it is.
    if (oldME == newME)
        return true;
    // Held from the search to the last count, so two threads cannot each pass the test and
    // together close a loop.
    std::lock_guard<std::mutex> hold(mMutex);
    // A source that is not an M/E cannot close a loop, so only the old feed is taken off.
    if (newME < 0) {
        if (oldME >= 0) {
            --mCount[oldME][me];
            countMoved(oldME, me);
        }
        return true;
    }
    // The new feed runs from newME to me, so it closes a loop if me already leads to newME. For
    // M/E 2 changing from 330 to 336, the old feeder is 0 and the new one 1: it is refused if 2
    // reaches 1, otherwise [1][2] goes up and [0][2] goes down. The old feed can stay in during
    // the search, because it only leads back to the start.
    if (newME == me || reaches(me, newME))
        return false;
    ++mCount[newME][me];
    countMoved(newME, me);
    if (oldME >= 0) {
        --mCount[oldME][me];
        countMoved(oldME, me);
    }
    return true;
}

// Aligned to a line: its count loop, one pass per crosspoint, ran 1.17 times
// slower at one of the four places a relink can put it within a line.
__attribute__((aligned(64))) bool CMEReentryTable::isTableInSynch(CXptSourceIF& source, bool repair,
                                                                   bool print) {
    short fresh[kNumMEs][kNumMEs];
    bool mapped[kNumMEs] = {};
    for (auto& row : fresh)
        for (short& c : row)
            c = 0;
    for (int b = 0; b < kNumMEs; ++b) {
        unsigned short xpts[kNumXpts];
        if (!source.getCrosspoints(static_cast<ePhysicalMEId>(b), xpts))
            continue;
        mapped[b] = true;
        for (unsigned short s : xpts) {
            const int a = METypeOf(s);
            if (a >= 0)
                ++fresh[a][b];
        }
    }
    std::lock_guard<std::mutex> hold(mMutex);
    bool same = true;
    for (int a = 0; a < kNumMEs; ++a)
        for (int b = 0; b < kNumMEs; ++b) {
            // Columns of slots without a logical M/E stay as they are.
            const short want = mapped[b] ? fresh[a][b] : mCount[a][b];
            if (want == mCount[a][b])
                continue;
            same = false;
            if (print)
                reportLine(kReportInformation,
                           "%s feeds %s %d times but Pelagor thinks %d times.\n",
                           CPhysicalME::getPhysicalMEIdStr(static_cast<ePhysicalMEId>(a)),
                           CPhysicalME::getPhysicalMEIdStr(static_cast<ePhysicalMEId>(b)),
                           static_cast<int>(want), static_cast<int>(mCount[a][b]));
            if (repair)
                mCount[a][b] = want;
        }
    // The bit rows are rebuilt once after all counts are stored, or the loop search would go on
    // using the old feeds.
    if (repair && !same)
        for (int a = 0; a < kNumMEs; ++a)
            for (int b = 0; b < kNumMEs; ++b)
                countMoved(a, b);
    // Reports the state found, so a table that was just repaired still gives false.
    return same;
}

// Needs the lock held. The zone falls by one for each M/E down the chain: one that feeds nothing
// gets 4, one feeding an M/E that feeds nothing gets 3, and a chain of four further M/Es gives 0.
// M/Es already on the chain are skipped, so a loop cannot be followed round.
unsigned short CMEReentryTable::zoneLocked(int me) const {
    // Only the first M/E found at each step is followed.
    int chain[4] = {me, -1, -1, -1};
    for (int step = 1; step <= 4; ++step) {
        int found = -1;
        for (int next = 0; next < kNumMEs && found < 0; ++next) {
            bool onChain = false;
            for (int i = 0; i < step; ++i)
                onChain = onChain || chain[i] == next;
            if (!onChain && feeds(chain[step - 1], next))
                found = next;
        }
        if (found < 0)
            return static_cast<unsigned short>(step == 4 ? 1 : LastTimeZone + 1 - step);
        if (step == 4)
            return 0;
        chain[step] = found;
    }
    return 0;
}

unsigned short CMEReentryTable::relativeTimeZoneForME(ePhysicalMEId me) const {
    if (!isME(me))
        return LastTimeZone;
    std::lock_guard<std::mutex> hold(mMutex);
    return zoneLocked(me);
}

std::string CMEReentryTable::debugDisplayMEReentry() const {
    std::string text = "from\\to ";
    for (const char* name : kShortNames)
        text += std::string(name) + " ";
    text += "\n";
    std::lock_guard<std::mutex> hold(mMutex);
    for (int a = 0; a < kNumMEs; ++a) {
        bool feeding = false;
        for (int b = 0; b < kNumMEs; ++b)
            feeding = feeding || feeds(a, b);
        // M/Es that feed nothing get no line, which keeps the display short.
        if (!feeding)
            continue;
        text += std::string("  ") + kShortNames[a] + "   ";
        for (int b = 0; b < kNumMEs; ++b) {
            char count[8];
            std::snprintf(count, sizeof count, "%d", static_cast<int>(mCount[a][b]));
            text += count;
            if (b + 1 < kNumMEs)
                text += "    ";
        }
        text += "\n";
    }
    return text;
}
