/*
 * Walks the graph's edge bits to flag which points a given point reaches, and supplies the printed
 * names of buses and points. A walk finds each next neighbour in the rows, marks it visited and
 * flags it in the caller's list, and lists can then be united or printed through the name map. The
 * visited marks and the stack are members of the graph, so two walks on one graph must not
 * overlap. The name map is filled once, on first use, and only read afterwards.
 */
#include "tally/TallyGraph.h"

#include <bit>
#include <string>

#include "runtime/ReportLine.h"

namespace {

// Indexed by tallyInputBusTypes, so the order must follow that enum: kTallyBkgdA is 12 and finds
// "BkgdA".
const char* const kInputBusNames[kNumTallyInputBusTypes] = {
    "Key1Video", "Key1Key", "Key2Video", "Key2Key", "Key3Video", "Key3Key",
    "Key4Video", "Key4Key", "Key5Video", "Key5Key", "Key6Video", "Key6Key",
    "BkgdA",     "BkgdB",   "BkgdC",     "BkgdD",   "BkgdU1",    "BkgdU2"};
const char* const kOutputBusNames[kNumTallyOutputBusTypes] = {
    "PrimaryProgram",     "PrimaryCleanFeed", "SecondaryProgram",
    "SecondaryCleanFeed", "PrimaryPreview",   "SecondaryPreview"};

// The point names' slot order and their item texts.
const char* const kSlotNames[9] = {"A1", "A2", "B1", "B2", "91", "C1", "C2", "D1", "D2"};
const char* const kSourceOutputs[7] = {"Pgm A", "Pgm B", "Pgm C",  "Pgm D",
                                       "PVMA",  "PVM2",  "MultiVw"};
const char* const kTenthSourceOutputs[7] = {"Pgm A", "Pgm B", "Pgm C", "Pgm D",
                                            "PVMA",  "PVM2",  "Multi"};
const char* const kBusNames[18] = {
    "Key1 video", "Key1 key", "Key2 video", "Key2 key", "Key3 video", "Key3 key",
    "Key4 video", "Key4 key", "Key5 video", "Key5 key", "Key6 video", "Key6 key",
    "Bkgd A",     "Bkgd B",   "Bkgd C",     "Bkgd D",   "Bkgd U1",    "Bkgd U2"};
const char* const kMETallyItems[11] = {"Pgm A", "Pgm B", "Pgm C", "Pgm D", "Pvw A", "Pvw 2",
                                       "Multi", "LAPA",  "LAPB",  "LAPC",  "LAPD"};
const char* const kFixedSources[7] = {"Src Bkgd Gen1", "Src Bkgd Gen2", "Src White", "Src Black",
                                      "Src Black Key", "Src Test1",     "Src Test2"};

}  // namespace

const char* getTallyInputBusTypesString(int bus) {
    return bus >= 0 && bus < kNumTallyInputBusTypes ? kInputBusNames[bus] : "Not legal Input Bus";
}

const char* getTallyOutputBusTypesString(int bus) {
    return bus >= 0 && bus < kNumTallyOutputBusTypes ? kOutputBusNames[bus]
                                                     : "Not legal Output Bus";
}

CContributorList& CContributorList::operator|=(const CContributorList& other) {
    // Storing 0 or 1, as the walks do, keeps united lists comparable, since operator== compares
    // the raw bytes.
    for (int p = 1; p < tallypt::kNumPoints; ++p)
        mFlags[p] = (mFlags[p] | other.mFlags[p]) != 0;
    return *this;
}

std::string CContributorList::printList() const {
    std::string text = "Contributor List: ";
    const CTallyPointMap& names = CTallyPointMap::getMap();
    for (int p = 1; p < tallypt::kNumPoints; ++p)
        if (mFlags[p])
            text += names.getTallyPointString(p) + ", \n  ";
    return text + "\n";
}

// The list is not cleared here, so flags from earlier walks stay and several walks can add up in
// one list.
void CTallyGraph::visitNeighbors(int p, CContributorList& list, bool busIsolated) {
    if (!tallypt::isPoint(p))
        return;
    std::memset(mVisited, 0, sizeof mVisited);
    if (!busIsolated) {
        transverse(p, list);
        return;
    }
    // Marking p itself makes the isolated walk pass over an edge from p to p and take the lowest
    // other neighbour.
    mVisited[p] = 1;
    for (int i = nextEdge(p, 1); i < tallypt::kNumPoints; i = nextEdge(p, i + 1))
        if (!mVisited[i]) {
            list[i] = 1;
            return;
        }
}

// The first edge from p at or after i; kNumPoints when none.
int CTallyGraph::nextEdge(int p, int i) const {
    if (i >= tallypt::kNumPoints)
        return tallypt::kNumPoints;
    const uint64_t* row = mRows[p];
    int w = i / 64;
    // The mask drops neighbours below i. With i = 70 and one edge to 130, word 1 comes out empty,
    // word 2 has bit 2 set, and the answer is 2 * 64 + 2 = 130.
    uint64_t bits = row[w] & (~uint64_t{0} << (i % 64));
    while (bits == 0) {
        if (++w == kWords)
            return tallypt::kNumPoints;
        bits = row[w];
    }
    return w * 64 + std::countr_zero(bits);
}

// Depth first, lowest neighbour first, each point at most once.
void CTallyGraph::transverse(int p, CContributorList& list) {
    // A point is marked visited when pushed, so it is pushed once at most and the stack arrays,
    // one entry per point, cannot overflow. Scans start at 1, so point 0 is never flagged.
    int depth = 0;
    mStack[0] = p;
    mNext[0] = 1;
    mVisited[p] = 1;
    while (depth >= 0) {
        const int at = mStack[depth];
        int i = nextEdge(at, mNext[depth]);
        while (i < tallypt::kNumPoints && mVisited[i])
            i = nextEdge(at, i + 1);
        if (i >= tallypt::kNumPoints) {
            --depth;
            continue;
        }
        // Remembers where to resume once i's branch is done. With edges 5-7, 5-9 and 7-9, the walk
        // flags 7, then 9 from 7, and back at 5 resumes at 8 and finds 9 already visited.
        mNext[depth] = i + 1;
        mVisited[i] = 1;
        list[i] = 1;
        ++depth;
        mStack[depth] = i;
        mNext[depth] = 1;
    }
}

CTallyPointMap& CTallyPointMap::getMap() {
    static CTallyPointMap map;
    return map;
}

// Answers a reference, so the empty string for a number outside the points has to be static to
// outlive the call.
const std::string& CTallyPointMap::getTallyPointString(int p) const {
    static const std::string kEmpty;
    return tallypt::isPoint(p) ? mNames[p] : kEmpty;
}

CTallyPointMap::CTallyPointMap() {
    mNames[0] = "None";
    for (int p = 1; p <= 300; ++p)
        mNames[p] = std::to_string(p);
    for (int i = 0; i < 7; ++i)
        mNames[301 + i] = kFixedSources[i];
    for (int p = 308; p <= 327; ++p)
        mNames[p] = "Src Output" + std::to_string(p - 307);
    reportLine(kReportInformation, "Tally Src Outputs: %s(308) to %s(327)\n", mNames[308].c_str(),
               mNames[327].c_str());
    for (int s = 0; s < 9; ++s)
        for (int o = 0; o < 7; ++o)
            mNames[tallypt::meOutput(s, o)] =
                std::string("Src MESlot") + kSlotNames[s] + " " + kSourceOutputs[o];
    // Point 352 is slot 3, output 3 (328 + 7 * 3 + 3), which the loop above also names, so this
    // line must come after it.
    mNames[352] = "Src MESlotB2 Prgm D";
    for (int o = 0; o < 7; ++o)
        mNames[399 + o] = std::string("Src MESlot92 ") + kTenthSourceOutputs[o];
    for (int s = 0; s < 9; ++s)
        for (int b = 0; b < 18; ++b)
            mNames[tallypt::inputBus(s, b)] =
                std::string("Bus MESlot") + kSlotNames[s] + " " + kBusNames[b];
    for (int p = 568; p <= 664; ++p)
        mNames[p] = "TallyPnt Output" + std::to_string(p - 567);
    reportLine(kReportInformation, "TallyPnt Outputs: %s(568) to %s(664)\n", mNames[568].c_str(),
               mNames[664].c_str());
    for (int i = 0; i < 4; ++i)
        mNames[tallypt::kFirstStillStore + i] = "StillStore " + std::to_string(i + 1);
    for (int s = 0; s < 9; ++s)
        for (int x = 0; x < 11; ++x)
            mNames[tallypt::kFirstMETally + 11 * s + x] =
                std::string("TallyPnt MESlot") + kSlotNames[s] + " " + kMETallyItems[x];
    // The tenth slot starts at 669 + 11 * 9 = 768 and the points end at 774, so only the first
    // seven items fit, without the four "LAP" ones.
    for (int x = 0; x < 7; ++x)
        mNames[768 + x] = std::string("TallyPnt MESlot92 ") + kMETallyItems[x];
}
