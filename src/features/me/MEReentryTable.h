// CMEReentryTable: for every pair of physical M/Es, how many crosspoints of
// one select an output of the other. It refuses a source change that would
// feed an M/E into itself, gives each M/E its relative time zone and is
// checked against the crosspoints every field, which repairs any drift.
//
// One table serves the whole frame (physical M/Es are shared by both
// suites). Panel threads of both suites and the field task change it, so
// every operation holds the table's own lock; reading the crosspoints for
// a check happens before the lock is taken.
#pragma once

#include <mutex>
#include <string>

#include "ids/PhysicalMEId.h"

class CFrFeatureME;

class CMEReentryTable {
public:
    static constexpr int kNumMEs = kNumPhysicalMEIds;
    // Front and back of six backgrounds, four sources of six keyers.
    static constexpr int kNumXpts = 36;
    static constexpr unsigned short LastTimeZone = 4;
    static constexpr unsigned short kFirstOutput = 328;
    static constexpr unsigned short kOutputsPerME = 7;

    // Where a check reads the crosspoints: false for a slot without a
    // logical M/E, whose column is left alone.
    class CXptSourceIF {
    public:
        virtual ~CXptSourceIF() = default;
        virtual bool getCrosspoints(ePhysicalMEId slot, unsigned short (&xpts)[kNumXpts]) = 0;
    };

    CMEReentryTable() { clear(); }
    CMEReentryTable(const CMEReentryTable&) = delete;
    CMEReentryTable& operator=(const CMEReentryTable&) = delete;

    void clear();
    static int METypeOf(unsigned short engSource);
    short numFeeds(ePhysicalMEId from, ePhysicalMEId to) const;
    bool isFirstMEfeedingSecondME(ePhysicalMEId from, ePhysicalMEId to) const;
    void incrementReentries(ePhysicalMEId from, ePhysicalMEId to);
    void decrementReentries(ePhysicalMEId from, ePhysicalMEId to);
    int numMEwithReentries() const;

    // The column of a fed M/E from its crosspoints.
    void setFromCrosspoints(ePhysicalMEId fed, const unsigned short (&xpts)[kNumXpts]);
    // The 36 crosspoints of an M/E, A, B, C, D, U1, U2 then keyers 1-6; a
    // missing part reads as no source (0).
    static void readCrosspoints(CFrFeatureME& me, unsigned short (&xpts)[kNumXpts]);

    // Whether a crosspoint of the M/E may change from one engineering
    // source to another; an allowed change is counted.
    bool isChangeOK(ePhysicalMEId me, unsigned short from, unsigned short to);
    // Compares with the crosspoints, prints each difference and repairs it
    // as asked; true when all counts agreed.
    bool isTableInSynch(CXptSourceIF& source, bool repair, bool print);
    unsigned short relativeTimeZoneForME(ePhysicalMEId me) const;
    // The table under its "from\to " header, one line per feeding M/E.
    std::string debugDisplayMEReentry() const;

private:
    static bool isME(int id) { return id >= 0 && id < kNumMEs; }
    bool feeds(int from, int to) const { return mCount[from][to] > 0; }
    // Every store of a count is followed by this: the feed rows the
    // loop search walks are the counts' signs, a bit per fed M/E.
    void countMoved(int from, int to) {
        const auto bit = static_cast<unsigned short>(1u << to);
        if (feeds(from, to))
            mFeedRows[from] |= bit;
        else
            mFeedRows[from] &= static_cast<unsigned short>(~bit);
    }
    // Whether a chain of feeds of any length leads from one M/E to another.
    bool reaches(int from, int to) const;
    unsigned short zoneLocked(int me) const;

    mutable std::mutex mMutex;
    short mCount[kNumMEs][kNumMEs];
    unsigned short mFeedRows[kNumMEs];
    static_assert(kNumMEs <= 16);
};
