#include "frame/api/vorquillaHAL/EfxSendServices.h"

#include "frame/api/HardwareSupport/FiVorqMEXpt.h"

namespace {

static_assert(CEfxSendServices::kNumBuses == CFiVorqMEXpt::kBuses);
constexpr uint16_t kSecondMEBase = CFiVorqMEXpt::kSecondMEBase;
constexpr uint16_t kNoBusSource = 120, kNoBusDestination = 144;
// The first M/E of boards A to D.
constexpr ePhysicalMEId kBoardME[4] = {static_cast<ePhysicalMEId>(0), static_cast<ePhysicalMEId>(2),
                                       static_cast<ePhysicalMEId>(5),
                                       static_cast<ePhysicalMEId>(7)};
// A channel's ports on its board, and a link's, for local index k (+ 2k).
constexpr uint16_t kChannelIn = 112, kChannelOut = 88;
constexpr uint16_t kLinkSend = 88, kLinkReceive = 64, kLinkReturn = 120, kLinkReturned = 96;

}  // namespace

int CEfxSendServices::boardOf(ePhysicalMEId me) {
    switch (static_cast<int>(me)) {
        case 0:
        case 1:
            return 0;
        case 2:
        case 3:
            return 1;
        case 5:
        case 6:
            return 2;
        case 7:
        case 8:
            return 3;
        default:
            return -1;
    }
}

CEfxSendServices::CEfxSendServices(ePhysicalMEId me)
    : mME(me), mBoard(boardOf(me)), mFirstOfBoard(false), mpOwnXpt(nullptr) {
    for (int b = 0; b < 4; ++b)
        mpBoardXpt[b] = CFiVorqMEXpt::instance(kBoardME[b]);
    if (mBoard >= 0) {
        mFirstOfBoard = kBoardME[mBoard] == me;
        mpOwnXpt = mpBoardXpt[mBoard];
    }
    const uint16_t base = mFirstOfBoard ? 0 : kSecondMEBase;
    mOwnFill[0] = mCurrentFill[0] = kNoBusSource;
    mOwnCut[0] = mCurrentCut[0] = kNoBusSource;
    mFillDst[0] = mCutDst[0] = kNoBusDestination;
    for (int bus = 1; bus < kNumBuses; ++bus) {
        mOwnFill[bus] = mFillDst[bus] = mCurrentFill[bus] =
            static_cast<uint16_t>(base + CFiVorqMEXpt::busFillPort(bus));
        mOwnCut[bus] = mCutDst[bus] = mCurrentCut[bus] = static_cast<uint16_t>(mOwnFill[bus] + 1);
    }
}

uint16_t CEfxSendServices::path(int bus, unsigned channel, uint16_t cut) {
    if (!valid(bus) || mBoard < 0 || channel >= kNumChannels)
        return kNoReturn;
    const uint16_t source = cut ? mOwnCut[bus] : mOwnFill[bus];
    const int target = static_cast<int>(channel / 4);
    const uint16_t k = static_cast<uint16_t>(2 * (channel % 4) + cut);
    CFiVorqMEXpt* own = mpOwnXpt;
    CFiVorqMEXpt* far = mpBoardXpt[target];
    if (target == mBoard) {
        if (own)
            own->setInputToOutput(source, kChannelIn + k);
        return static_cast<uint16_t>(kChannelOut + k);
    }
    // Boards 0-3 are joined pairwise: A-B and C-D by link 1, A-C and B-D by
    // 2, A-D and B-C by 3, so the link is the boards' numbers exclusive-or'd.
    const uint16_t o = static_cast<uint16_t>(8 * ((mBoard ^ target) - 1));
    if (own)
        own->setInputToOutput(source, kLinkSend + o + k);
    if (far) {
        far->setInputToOutput(kLinkReceive + o + k, kChannelIn + k);
        far->setInputToOutput(kChannelOut + k, kLinkReturn + o + k);
    }
    return static_cast<uint16_t>(kLinkReturned + o + k);
}

void CEfxSendServices::send(int bus, unsigned channel) {
    if (bus < 1 || bus >= kNumBuses)
        return;
    if (channel >= kNumChannels) {
        mCurrentFill[bus] = mOwnFill[bus];
        mCurrentCut[bus] = mOwnCut[bus];
        return;
    }
    mCurrentFill[bus] = setEfxPathFill(bus, channel);
    mCurrentCut[bus] = setEfxPathCut(bus, channel);
}

void CEfxSendServices::setReturn(int bus, bool on) {
    if (!mpOwnXpt || bus < 0 || bus >= kNumBuses)
        return;
    mpOwnXpt->setInputToOutput(on ? mCurrentFill[bus] : mOwnFill[bus], mFillDst[bus]);
    mpOwnXpt->setInputToOutput(on ? mCurrentCut[bus] : mOwnCut[bus], mCutDst[bus]);
}
