// The tally graph: 775 tally points and the edges "the picture at A
// contains the picture at B", rebuilt every field; the walks that answer
// every tally question, their result lists and the points' console names.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

// Tally points 0 to 774; sources are the first 406.
using eTallyPoint = int;

namespace tallypt {
constexpr int kNumPoints = 775;
constexpr int kNone = 0;
constexpr int kLastEngSource = 300;
constexpr int kNumSourcePoints = 406;
constexpr int kFirstMEOutput = 328;  // + 7 * slot + output
constexpr int kMEOutputsPerSlot = 7;
constexpr int kFirstInputBus = 406;  // + 18 * slot + bus
constexpr int kInputBusesPerSlot = 18;
constexpr int kFirstOutputConnector = 567;  // + connector 1..97
constexpr int kFirstStillStore = 665;
constexpr int kFirstMETally = 669;  // + 11 * slot + item
constexpr int kMETallyPerSlot = 11;
constexpr int kFirstLookAhead = 676;  // + 11 * slot + 0..3

inline bool isPoint(int p) {
    return p >= 0 && p < kNumPoints;
}
inline int meOutput(int slot, int output) {
    return kFirstMEOutput + kMEOutputsPerSlot * slot + output;
}
inline int lookAhead(int slot, int output) {
    return kFirstLookAhead + kMETallyPerSlot * slot + output;
}
inline int inputBus(int slot, int bus) {
    return kFirstInputBus + kInputBusesPerSlot * slot + bus;
}
inline int outputConnector(int n) {
    return kFirstOutputConnector + n;
}
}  // namespace tallypt

// The M/E input buses: key k's video (fill) is 2k, its key (cut) 2k + 1;
// then the four backgrounds and the two utility buses.
enum tallyInputBusTypes : int {
    kTallyKey1Video = 0,
    kTallyBkgdA = 12,
    kTallyBkgdU1 = 16,
    kTallyBkgdU2 = 17,
    kNumTallyInputBusTypes = 18,
};
// The program outputs 0 to 3, then the two previews.
enum tallyOutputBusTypes : int {
    kTallyPrimaryProgram = 0,
    kTallySecondaryProgram = 2,
    kTallyPrimaryPreview = 4,
    kTallySecondaryPreview = 5,
    kNumTallyOutputBusTypes = 6,
};
const char* getTallyInputBusTypesString(int bus);
const char* getTallyOutputBusTypesString(int bus);

class CContributorList {
public:
    CContributorList() { clear(); }
    void clear() { std::memset(mFlags, 0, sizeof mFlags); }
    unsigned char& operator[](int p) { return mFlags[p]; }
    unsigned char operator[](int p) const { return mFlags[p]; }
    const unsigned char* flags() const { return mFlags; }
    bool has(int p) const { return tallypt::isPoint(p) && mFlags[p] != 0; }
    // Point 0 keeps its own flag.
    CContributorList& operator|=(const CContributorList& other);
    bool operator==(const CContributorList& other) const {
        return std::memcmp(mFlags, other.mFlags, sizeof mFlags) == 0;
    }
    // "Contributor List: " and the name of every flagged point.
    std::string printList() const;

private:
    unsigned char mFlags[tallypt::kNumPoints];
};

// What a union of the calculators' lists was taken from: the count of
// calculations then and the calculators (1 to 6) it took.
struct CContributorSource {
    static constexpr int kNumCalcs = 6;
    unsigned long calculation = ~0ul;  // none yet
    bool taken[kNumCalcs] = {};
    bool operator==(const CContributorSource&) const = default;
};

// A suite's on-air tributaries: aux tributaries 0 to 191 and M/E output
// points 328 to 405.
class CTributaryList {
public:
    static constexpr int kSize = tallypt::kNumSourcePoints;
    CTributaryList() { clearList(); }
    void clearList() { std::memset(mFlags, 0, sizeof mFlags); }
    void set(int i) {
        if (i >= 0 && i < kSize)
            mFlags[i] = 1;
    }
    bool test(int i) const { return i >= 0 && i < kSize && mFlags[i] != 0; }

private:
    unsigned char mFlags[kSize];
};

class CTallyGraph {
public:
    CTallyGraph() { std::memset(mRows, 0, sizeof mRows); }
    void connectVertices(int from, int to) {
        if (!tallypt::isPoint(from) || !tallypt::isPoint(to) || hasEdge(from, to))
            return;
        word(from, to) |= bit(to);
        if (mNumSet < kMaxListedEdges)
            mSet[mNumSet++] = {static_cast<short>(from), static_cast<short>(to)};
        else
            mNumSet = kMaxListedEdges + 1;  // more than listed: the next clear clears all
    }
    void removeVertices(int from, int to) {
        if (tallypt::isPoint(from) && tallypt::isPoint(to))
            word(from, to) &= ~bit(to);
    }
    bool hasEdge(int from, int to) const { return (mRows[from][to / 64] & bit(to)) != 0; }
    // A field's graph holds a few hundred edges of the 600,000 places: the
    // edges set since the last clear are listed and only their words are
    // cleared (every edge set in such a word is listed too).
    void clearGraph() {
        if (mNumSet > kMaxListedEdges)
            std::memset(mRows, 0, sizeof mRows);
        else
            for (int i = 0; i < mNumSet; ++i)
                word(mSet[i].from, mSet[i].to) = 0;
        mNumSet = 0;
    }
    // Flags what p reaches (every point, or only its first neighbour for the
    // bus-isolated walk); p itself is not flagged.
    void visitNeighbors(int p, CContributorList& list, bool busIsolated);

private:
    void transverse(int p, CContributorList& list);
    int nextEdge(int p, int i) const;

    // A point's edges are one bit each: the graph's rows are a few lines,
    // so the field's edges and walks touch few lines and pages.
    static constexpr int kWords = (tallypt::kNumPoints + 63) / 64;
    static uint64_t bit(int to) { return uint64_t{1} << (to % 64); }
    uint64_t& word(int from, int to) { return mRows[from][to / 64]; }

    uint64_t mRows[tallypt::kNumPoints][kWords];
    static constexpr int kMaxListedEdges = 4096;
    // The edges set since the last clear.
    struct Edge {
        short from, to;
    };
    Edge mSet[kMaxListedEdges];
    int mNumSet = 0;
    unsigned char mVisited[tallypt::kNumPoints];
    // The walk's own stack: no recursion as deep as the graph.
    int mStack[tallypt::kNumPoints];
    int mNext[tallypt::kNumPoints];
};

class CTallyPointMap {
public:
    static CTallyPointMap& getMap();
    const std::string& getTallyPointString(int p) const;

private:
    CTallyPointMap();
    std::string mNames[tallypt::kNumPoints];
};
