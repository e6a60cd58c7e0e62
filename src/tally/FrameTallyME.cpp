/*
 * Carries one M/E slot through a field: its state is read from the frame, linked into the shared
 * graph and written into the serial tally's block. readSlot fetches and compares; calcFromReading
 * then adopts the reading and runs steps whose order matters, since the border step looks at the
 * key rows contributors wrote and the mask step needs both finished. In the other direction,
 * setBusViews turns a contributor list into on-air flags for the slot's input buses. mBlock holds
 * the latest calculation and mSent what was last handed out.
 */
#include "tally/FrameTallyME.h"

#include <cstring>

namespace {

// Each key owns two neighbouring input bus types, so key k has inputs 2k and 2k + 1 and input i
// belongs to key i / 2. The six background and utility buses start at kTallyBkgdA.
constexpr int kNumKeys = 6;
constexpr int kPrograms = 4;

// The serial tally's M/E block: where each input's source goes (by input
// bus type), where each row's key and bus masks go (rows 0-3 on air, 0-3
// after the transition, then the two previews), and the logical M/E code.
constexpr int kSourceByte[kNumTallyInputBusTypes] = {14, 17, 20, 23, 26, 29, 32, 35, 38,
                                                     39, 40, 41, 2,  4,  6,  7,  8,  11};
// Each entry is the first of two bytes, key mask then bus mask. With the source bytes, the two
// keyer masks and the logical code they fill bytes 2 to 42 exactly once, so moving one entry
// collides with another.
constexpr int kMaskByte[10] = {9, 12, 15, 18, 21, 24, 27, 30, 33, 36};
constexpr int kKeyVideoMaskByte = 3;
constexpr int kKeyKeyMaskByte = 5;
constexpr int kLogicalMEByte = 42;

// By eLogicalMEId 0 to 4: what the console prints after "ME".
const char* const kLogicalMENames[] = {"1", "2", "3", "PGM", "4"};
const char* const kConsoleSlotNames[] = {"A1", "A2", "B1", "B2", "90", "C1", "C2", "D1", "D2"};
// The on-air bus lines: a key's line stands for both of its inputs.
const char* const kKeyOnAirLines[kNumKeys] = {" Key1 V/K\n", " Key2 VK\n", " Key3 VK\n",
                                              " Key4 VK\n",  " Key5 VK\n", " Key6 VK\n"};
const char* const kBusOnAirLines[6] = {" BkgdA \n", " BkgdB \n",  " BkgdC \n",
                                       " BkgdD \n", " BkgdU1 \n", " BkgdU2 \n"};

}  // namespace

void CFrameTallyTransMap::clearMEContributionMap() {
    std::memset(mOut, 0, sizeof mOut);
    std::memset(mLap, 0, sizeof mLap);
}

void CFrameTallyTransMap::clearMEInputSources() {
    std::memset(mSources, 0, sizeof mSources);
}

unsigned char CFrameTallyTransMap::keyMask(const unsigned char* row) {
    unsigned char mask = 0;
    // Either input of the pair sets the key's bit: row[5] alone gives 0x04, key index 2.
    for (int k = 0; k < kNumKeys; ++k)
        if (row[2 * k] || row[2 * k + 1])
            mask |= static_cast<unsigned char>(1u << k);
    return mask;
}

unsigned char CFrameTallyTransMap::busMask(const unsigned char* row) {
    unsigned char mask = 0;
    for (int j = 0; j < 6; ++j)
        if (row[kTallyBkgdA + j])
            mask |= static_cast<unsigned char>(1u << j);
    return mask;
}

CFrameTallyME::CFrameTallyME(int slot, CTallyGraph& graph, CTallyFrameIF& frame)
    : mSlot(slot), mGraph(graph), mFrame(frame), mHasME(false) {
    mMap.clearMEContributionMap();
    mMap.clearMEInputSources();
    std::memset(mBlock, 0, sizeof mBlock);
    std::memset(mSent, 0, sizeof mSent);
    // These two bytes are written only here; a calculation clears from byte 2 on. Slot 0 gets 0xF1
    // as its second byte. As mSent starts as zeros, the header also makes the block count as
    // changed before it is first handed out.
    mBlock[0] = 0xF8;
    mBlock[1] = static_cast<unsigned char>(0xF0 | (slot + 1));
}

unsigned CFrameTallyME::countedKeyInputs(int mode, bool visible, bool matteFill, bool videoKey) {
    if (!visible)
        return 0;
    // In the result, bit 0 counts the video input and bit 1 the key input. In modes 0 to 3,
    // neither flag gives 3, matte fill alone gives 2, and a video key gives 1 with or without
    // matte fill. Mode 4 counts the video input only when both flags are off.
    const int f = (matteFill ? 1 : 0) + (videoKey ? 2 : 0);
    if (mode >= 0 && mode <= 3)
        return (f != 1 ? 1u : 0u) | (f < 2 ? 2u : 0u);
    if (mode == 4)
        return f == 0 ? 1u : 0u;
    return 0;
}

// Sources 4 to 7 select look-ahead rows 0 to 3, so 5 gives row 1; any other source falls back to
// row 2.
int CFrameTallyME::secondPreviewRow(unsigned short source) {
    return source >= 4 && source <= 7 ? source - 4 : 2;
}

void CFrameTallyME::tallyCalcEF() {
    readSlot();
    calcFromReading();
}

bool CFrameTallyME::readSlot() {
    // Every field ends with the reading used (calculated from) or found
    // equal to the state: a reading as the field before's is the state.
    const bool had = mReadingHasME && mHasME;
    const CTallyFrameIF::EReading read = mFrame.readMEAfter(mSlot, mReading);
    mReadingHasME = read != CTallyFrameIF::EReading::kNone;
    // The frame's word that nothing moved is enough only if the previous reading and the adopted
    // state both had an M/E. Otherwise presence is compared first and contents only when there is
    // an M/E, so a slot that stays empty has not moved.
    if (read == CTallyFrameIF::EReading::kAsBefore && had)
        mReadingMoved = false;
    else
        mReadingMoved = mReadingHasME != mHasME || (mReadingHasME && !(mReading == mState));
    return mReadingMoved;
}

void CFrameTallyME::calcFromReading() {
    ++mCalculations;
    if (mReadingMoved)
        ++mStateMoves;
    // A calculation without a reading before it counts as a move.
    mReadingMoved = true;
    // A slot without an M/E stops after this, so its block is the header followed by zeros.
    std::memset(mBlock + 2, 0, kBlockSize - 2);
    if (!mReadingHasME) {
        mHasME = false;
        return;
    }
    // Adopted before the steps below, which all work from mState and never from mReading.
    mState = mReading;
    mHasME = true;
    contributors();
    keyerContributors();
    borderContributors();
    setMEOutputContributions();
    setLogicalMEID();
}

void CFrameTallyME::contributors() {
    const int r2 = secondPreviewRow(mState.secondPreviewSource);
    for (int i = 0; i < kNumTallyInputBusTypes; ++i) {
        const unsigned short source = mState.source[i];
        // The block has one byte for a source, so 300 appears as 44; the graph edge keeps the full
        // number.
        mBlock[kSourceByte[i]] = static_cast<unsigned char>(source & 0xFF);
        // Edges lead from the output side towards the source: output or look-ahead point, then
        // input point, then source. A number that is no tally point gets no edge.
        if (tallypt::isPoint(source))
            mGraph.connectVertices(inputPoint(i), source);
        mMap.mSources[i] = source;
        // A blocked input drops out of every row filled here, though its source is still reported
        // and linked.
        const bool blocked = mState.blocked[i];
        for (int o = 0; o < kPrograms; ++o) {
            // Plain assignment also wipes the utility marks that borderContributors added in the
            // previous calculation.
            mMap.mOut[o][i] = !blocked && mState.onAir[o][i];
            mMap.mLap[o][i] = !blocked && mState.lookAhead[o][i];
            if (mMap.mOut[o][i])
                mGraph.connectVertices(outputPoint(o), inputPoint(i));
            if (mMap.mLap[o][i])
                mGraph.connectVertices(lookAheadPoint(o), inputPoint(i));
        }
        // The previews have no state of their own and copy look-ahead rows: the primary takes row
        // 0, the secondary row r2, which is 3 for preview source 7. They still become edges of
        // output points.
        mMap.mOut[kTallyPrimaryPreview][i] = !blocked && mState.lookAhead[0][i];
        mMap.mOut[kTallySecondaryPreview][i] = !blocked && mState.lookAhead[r2][i];
        for (int o = kTallyPrimaryPreview; o <= kTallySecondaryPreview; ++o)
            if (mMap.mOut[o][i])
                mGraph.connectVertices(outputPoint(o), inputPoint(i));
    }
}

void CFrameTallyME::keyerContributors() {
    unsigned char video = 0;
    unsigned char key = 0;
    for (int k = 0; k < kNumKeys; ++k) {
        if (!mState.keyerPresent[k])
            continue;
        const unsigned counted =
            countedKeyInputs(mState.keyerMode[k], mState.keyerVisible[k], mState.keyerMatteFill[k],
                             mState.keyerVideoKey[k]);
        if (counted & 1u)
            video |= static_cast<unsigned char>(1u << k);
        if (counted & 2u)
            key |= static_cast<unsigned char>(1u << k);
    }
    // These masks reflect the keyer settings alone; whether a key is on air shows in the row
    // masks.
    mBlock[kKeyVideoMaskByte] = video;
    mBlock[kKeyKeyMaskByte] = key;
}

void CFrameTallyME::addUtility(int row, unsigned char mask, bool lookAhead) {
    for (int u = 0; u < 2; ++u) {
        // Bit 0 stands for the first utility bus and bit 1 for the second, so a mask of 3 adds
        // both. Map and graph are changed together to keep the block's masks and the edges in
        // step.
        if (!(mask & (1u << u)))
            continue;
        const int input = kTallyBkgdU1 + u;
        if (lookAhead) {
            mMap.mLap[row][input] = 1;
            mGraph.connectVertices(lookAheadPoint(row), inputPoint(input));
        } else {
            mMap.mOut[row][input] = 1;
            mGraph.connectVertices(outputPoint(row), inputPoint(input));
        }
    }
}

// Transitions put a utility bus on the two program outputs only; a key's
// generators put it wherever the key is.
void CFrameTallyME::borderContributors() {
    addUtility(kTallyPrimaryProgram, mState.transitionUtility, false);
    addUtility(kTallySecondaryProgram, mState.transitionUtility, false);
    // The scan stops at the key inputs, so utility marks added on the way are not taken for keys.
    // Look-ahead is checked for the four program rows only, as the previews have none.
    for (int o = 0; o < kNumTallyOutputBusTypes; ++o)
        for (int i = 0; i < 2 * kNumKeys; ++i) {
            const unsigned char mask = mState.keyUtility[i / 2];
            if (mask == 0)
                continue;
            if (mMap.mOut[o][i])
                addUtility(o, mask, false);
            if (o < kPrograms && mMap.mLap[o][i])
                addUtility(o, mask, true);
        }
}

void CFrameTallyME::setMEOutputContributions() {
    int row = 0;
    // The running row ties the order of the calls to kMaskByte: four on-air rows, four look-ahead
    // rows, two previews. The first look-ahead row is row 4 and lands in bytes 21 and 22.
    auto put = [&](unsigned char keys, unsigned char buses) {
        mBlock[kMaskByte[row]] = keys;
        mBlock[kMaskByte[row] + 1] = buses;
        ++row;
    };
    for (int o = 0; o < kPrograms; ++o)
        put(mMap.getOutputContributorsKey(o), mMap.getOutputContributorsBus(o));
    for (int o = 0; o < kPrograms; ++o)
        put(mMap.getLookAheadContributorsKey(o), mMap.getLookAheadContributorsBus(o));
    const int r2 = secondPreviewRow(mState.secondPreviewSource);
    put(mMap.getLookAheadContributorsKey(0), mMap.getLookAheadContributorsBus(0));
    put(mMap.getLookAheadContributorsKey(r2), mMap.getLookAheadContributorsBus(r2));
}

void CFrameTallyME::setLogicalMEID() {
    // PGM, ME1, ME2, ME3, ME4 by logical M/E 3, 0, 1, 2, 4.
    static const int kCodes[5] = {1, 2, 3, 0, 4};
    // Stays 0x7F for an unknown logical M/E. Otherwise the low four bits hold the code and the
    // suite, counted from 1, sits above them: logical 0 in suite 0 gives 0x11, logical 3 in suite
    // 1 gives 0x20.
    int value = 0x7F;
    if (mState.logical >= 0 && mState.logical <= 4)
        value = kCodes[mState.logical] + 16 * (static_cast<int>(mState.suite) + 1);
    mBlock[kLogicalMEByte] = static_cast<unsigned char>(value & 0x7F);
}

void CFrameTallyME::setBusViews(const CContributorList& list, SuiteIDType suite, bool clear) {
    // A list belongs to one suite, so slots of the other suite keep their flags.
    if (!mHasME || mState.suite != suite)
        return;
    bool flags[kNumTallyInputBusTypes];
    // With clear set, every flag is false whatever the list holds.
    for (int i = 0; i < kNumTallyInputBusTypes; ++i)
        flags[i] = !clear && list[inputPoint(i)] != 0;
    mFrame.setBusesOnAir(mSlot, flags, clear);
}

bool CFrameTallyME::hasNextOutputBlockChanged() const {
    return std::memcmp(mBlock, mSent, kBlockSize) != 0;
}

// Taking the block counts as sending it: hasNextOutputBlockChanged is then false until a
// calculation changes a byte. The caller gets the copy, which later calculations leave alone.
const unsigned char* CFrameTallyME::getNextOutputBlock() {
    std::memcpy(mSent, mBlock, kBlockSize);
    return mSent;
}

const char* CFrameTallyME::slotName(int slot) {
    return slot >= 0 && slot < 9 ? kConsoleSlotNames[slot] : "";
}

std::string CFrameTallyME::getDebugInfo() const {
    if (!mHasME)
        return "No ME Present.\n";
    const CTallyPointMap& names = CTallyPointMap::getMap();
    const int logical = mState.logical;
    std::string text = "ME";
    text += logical >= 0 && logical <= 4 ? kLogicalMENames[logical] : "?";
    text += ", hardware ";
    text += mState.hardwarePresent ? "present" : "not present";
    text += "\n Inputs\n";
    for (int b = 0; b < kNumTallyInputBusTypes; ++b) {
        const int source = mMap.mSources[b];
        // A source that is no tally point prints as an empty name, since only points are looked
        // up.
        text += std::string("  ") + getTallyInputBusTypesString(b) + " = " +
                (tallypt::isPoint(source) ? names.getTallyPointString(source) : std::string()) +
                "\n";
    }
    text += " Outputs\n";
    for (int o = 0; o < kNumTallyOutputBusTypes; ++o)
        text += std::string("  ") + getTallyOutputBusTypesString(o) + " = " +
                names.getTallyPointString(outputPoint(o)) + "\n";
    return text;
}

std::string CFrameTallyME::showBusesOnAir(SuiteIDType suite, const std::string& suiteName) const {
    if (!mHasME || mState.suite != suite)
        return "";
    std::string text = std::string(slotName(mSlot)) + " Suite" + suiteName + " On Air Buses:\n";
    text += mState.hardwarePresent ? "Hardware is present\n" : "Hardware is not present\n";
    // The flags are asked of the frame, not calculated here. Either input of a key on air is
    // enough for its single line.
    for (int k = 0; k < kNumKeys; ++k)
        if (mFrame.isBusOnAir(mSlot, 2 * k) || mFrame.isBusOnAir(mSlot, 2 * k + 1))
            text += kKeyOnAirLines[k];
    for (int j = 0; j < 6; ++j)
        if (mFrame.isBusOnAir(mSlot, kTallyBkgdA + j))
            text += kBusOnAirLines[j];
    return text;
}
