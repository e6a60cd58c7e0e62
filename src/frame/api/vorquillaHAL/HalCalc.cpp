/*
 * Once per field this code walks every physical M/E slot, reads its logical M/E's keyers,
 * backgrounds and transition state, and passes the results to that slot's service objects.
 * halCalcEveryField drives it in a fixed order: generation count and reference, feature steps and
 * crosspoints, calcPhysicalME for each slot, then the outputs. Much of the logic decides what can
 * be left alone, because a slot, bus or output whose inputs match the last pass keeps its words.
 * mKeptGeneration ties those caches together, and raising it makes what they hold stale. The
 * transition state, the mattes and the tables of current readings are shared between slots, so
 * slots must run one after another.
 */
#include "frame/api/vorquillaHAL/HalCalc.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

#include "api/cpi/FrameChangeFlags.h"
#include "frame/api/vorquillaHAL/BackgroundGeneratorsService.h"
#include "frame/api/vorquillaHAL/BkgdVideoServices.h"
#include "frame/api/vorquillaHAL/BorderlineServices.h"
#include "frame/api/vorquillaHAL/EfxSendServices.h"
#include "frame/api/vorquillaHAL/GainWords.h"
#include "frame/api/vorquillaHAL/HalCalcResizers.h"
#include "frame/api/vorquillaHAL/HalKeyerIF.h"
#include "frame/api/vorquillaHAL/KeyerServices.h"
#include "frame/api/vorquillaHAL/MainHal.h"
#include "frame/api/vorquillaHAL/MiscMEServices.h"
#include "frame/api/vorquillaHAL/MixerServices.h"
#include "frame/api/vorquillaHAL/PGMOutputIF.h"
#include "frame/api/vorquillaHAL/ScalerControl.h"
#include "frame/api/vorquillaHAL/TELLHal.h"
#include "frame/api/vorquillaHAL/TransitionCalc.h"
#include "frame/api/vorquillaHAL/WipeCalc.h"
#include "frame/api/vorquillaHAL/WipeServices.h"
#include "runtime/SecFrames.h"

CHalCalc* CHalCalc::mpHalCalcObj = nullptr;

// Both records are copied with memcpy and compared with memcmp, which needs trivially copyable
// types. A member with its own copy constructor, such as a string, has to fail here rather than
// corrupt a kept copy.
static_assert(std::is_trivially_copyable_v<HalBkgdReading>);
static_assert(std::is_trivially_copyable_v<HalTransitionState>);

namespace {

// A type outside both groups is neither SD nor HD, so setVideoReference leaves the colorimetry as
// it was for such a type.
bool isSD(eRefType type) {
    return type == kRefType525 || type == kRefType625;
}

bool isHD(eRefType type) {
    return type == kRefType720 || type == kRefType1080;
}

ePhysicalMEId ME(int me) {
    return static_cast<ePhysicalMEId>(me);
}

}  // namespace

// Only the first call's arguments count: while an object exists, later calls return it and their
// resources are destroyed with the parameter. The destructor clears the pointer, so a call after
// that builds a new object.
CHalCalc* CHalCalc::createSingleton(std::unique_ptr<CHalCalcResourcesIF> resources, cHal* hal) {
    if (!mpHalCalcObj) {
        mpHalCalcObj = new CHalCalc(std::move(resources), hal);
        // The frame's readings move only through stores that mark, or are
        // among the inputs the pass compares; a test's fakes need not.
        mpHalCalcObj->setMEPassKept(true);
    }
    return mpHalCalcObj;
}

CHalCalc::CHalCalc(std::unique_ptr<CHalCalcResourcesIF> resources, cHal* hal)
    : mpResources(std::move(resources)),
      mpHal(hal),
      mpLogicalME{},
      mpSystemOptions(nullptr),
      mAspectRatio{},
      mMatteGenLimit{},
      mBoardState{},
      mImageStoreBoardState(0),
      mSD(false),
      mPassSD(false),
      mStatusMutex(false, nullptr),
      mLastVideoStatus(),
      mFrameRate(kFrameRate60),
      mPooledResources(0) {
    // A null argument is replaced by the plain interface object, so the rest of the class uses
    // mpResources without testing it. This must come before MEInit, which calls through it.
    if (!mpResources)
        mpResources = std::make_unique<CHalCalcResourcesIF>();
    for (int me = 0; me < kNumPhysicalMEIds; ++me) {
        MEInit(ME(me));
        mpResources->setPhysicalMEPresence(ME(me), false);
    }
    CSecFrames::setLineRate(60);
    for (int me = 0; me < kNumPhysicalMEIds; ++me) {
        mpMixer[me] = std::make_unique<CMixerServices>(ME(me));
        mpWipe[me] = std::make_unique<CWipeServices>(ME(me));
        mpEfxSend[me] = std::make_unique<CEfxSendServices>(ME(me));
        mpMiscME[me] = std::make_unique<CMiscMEServices>(ME(me));
    }
    mpSystemOptions = mpResources->getSystemOptions();
    if (mpHal)
        mFrameRate = mpHal->getFrameRate();
    if (mpSystemOptions) {
        for (int me = 0; me < kNumPhysicalMEIds; ++me) {
            mAspectRatio[me] = mpSystemOptions->hcGetVideoSettingsAspectRatioVal();
            mMatteGenLimit[me] = mpSystemOptions->hcGetMatteGenLimitVal();
        }
    }
    configure();
    halCalcOutputMapXpts();
    // The starting reference must agree with mSD, which starts false. setVideoReference changes
    // mSD only on a crossing between SD and HD, so a mismatch here would last until the next
    // crossing.
    mLastVideoStatus.refType = kRefType720;
    mLastVideoStatus.frameRate = kFrameRate60;
    mpBkgdGens = std::make_unique<CBackgroundGeneratorsService>();
    mpResizers = std::make_unique<CHalResizerCalc>();
    for (int me = 0; me < kNumPhysicalMEIds; ++me) {
        for (int b = 0; b < kNumBkgds; ++b) {
            mpBkgdVideo[me][b] = std::make_unique<CBkgdVideoServices>(ME(me), b);
        }
        for (int k = 0; k < kNumKeyers; ++k) {
            mpKeyer[me][k] = std::make_unique<CKeyerServices>(ME(me), k);
            mpBorderline[me][k] = std::make_unique<CBorderlineServices>(ME(me), k);
        }
    }
}

namespace {

// The resizer pass reads its records and keyers through the resources.
class CResizerSource : public CHalResizerCalc::SourceIF {
public:
    explicit CResizerSource(CHalCalcResourcesIF& resources) : mResources(resources) {}
    int resizerRecords(CResizerLL* records, int max) override {
        return mResources.resizerRecords(records, max);
    }
    ResizerKeyerState keyerState(ePhysicalMEId me, int keyer) override {
        return mResources.resizerKeyerState(me, keyer);
    }

private:
    CHalCalcResourcesIF& mResources;
};

}  // namespace

// The source is a local wrapper round the resources and dies when this call returns, so the
// resizer calculation can use it only during the call.
void CHalCalc::halCalcResizers() {
    CResizerSource source(*mpResources);
    mpResizers->halCalcResizers(source);
}

CHalCalc::~CHalCalc() {
    // Only the registered object clears the pointer. An instance built directly can be destroyed
    // while the singleton stays reachable.
    if (mpHalCalcObj == this)
        mpHalCalcObj = nullptr;
}

// Puts a slot back to its starting point: no board, rotations at zero, nothing kept. Raising the
// generation makes kept words stale in every slot, not just this one. The image store state is
// common to all slots, so resetting any slot makes the next poll detect that board again.
void CHalCalc::MEInit(ePhysicalMEId me) {
    mpLogicalME[me] = mpResources->getLogicalME(me);
    mpResources->setHardwarePresent(me, false);
    mBoardState[me] = kNoBoard;
    mImageStoreBoardState = 0;
    ++mKeptGeneration;
    mMERest[me].atRest = false;
    for (float& r : mComplexRotation[me])
        r = 0.0f;
    for (CHalKeyerCalc& k : mKeyerCalc[me])
        k.resetRotation();
}

// Without system options the earlier values stand. Both values go into readMEPassInputs, so a
// change in either makes the slot's inputs compare unequal and brings on a full pass.
void CHalCalc::refreshMESettings(ePhysicalMEId me) {
    if (!mpSystemOptions)
        return;
    mAspectRatio[me] = mpSystemOptions->hcGetVideoSettingsAspectRatioVal();
    mMatteGenLimit[me] = mpSystemOptions->hcGetMatteGenLimitVal();
}

// The order of steps matters. Everything calcPhysicalME compares with the last pass, such as
// settings, resizer results and the change flag, is gathered before the loop over the slots.
void CHalCalc::halCalcEveryField() {
    // Taken before the reference's values: a reference landing after it
    // moves it for the next pass.
    mPassGeneration = mKeptGeneration.load();
    mBkgdsWritten = 0;
    // One colorimetry for the whole pass, whatever a new reference does.
    mPassSD = mSD.load();
    // Copied once so that all slots of this pass use one reference type, even if setVideoReference
    // stores another while the loop runs.
    mPassRefType = getVideoReference().refType;
    // Looked up afresh each field, since a slot may gain, lose or exchange its logical M/E. A null
    // entry skips the slot's calculation but not its board tracking.
    for (int me = 0; me < kNumPhysicalMEIds; ++me)
        mpLogicalME[me] = mpResources->getLogicalME(ME(me));
    if (mpHal)
        mFrameRate = mpHal->getFrameRate();
    mpResources->MEFeatureFieldCalc();
    mpResources->TEFeatureFieldCalc(0);
    mpResources->TEManagerHalCalc();
    mpResources->TEFeatureFieldCalc(1);
    // Must precede the slots: both readMEPassInputs and halCalcKeyers ask the resizers whether a
    // keyer's mix is allowed.
    halCalcResizers();
    mpResources->AuxBusFieldCalc();
    // The ancillary data selectors are written with the M/E's pass.
    for (int me = 0; me < kNumPhysicalMEIds; ++me)
        if (mpLogicalME[me])
            refreshMESettings(ME(me));
    halCalcXpts();
    mpResources->checkMEReentries(true, false);
    setMETimeZones();
    halCalcScalers();
    halCalcExtDpmInfo();
    // Cleared here so that the first slot to reach the end of calcPhysicalME polls the image store
    // and the later ones do not.
    mImageStoreMaintained = false;
    // After the feature steps' stores; a store from here on (a write back
    // of the passes among them) is the next field's.
    mFieldChanged = CFrameChangeFlags::take(EFrameChangeReader::kHalMEPass);
    mMEPassesKept = 0;
    for (int me = 0; me < kNumPhysicalMEIds; ++me)
        calcPhysicalME(ME(me));
    // Done once in the object's life, after its first round of slots.
    if (mPooledResources == 0) {
        mpResources->allocatePooledResources();
        mPooledResources = 1;
    }
    halCalcSafeTitle();
    halCalcSetTestSignal();
    for (int gen = 0; gen < kNumBkgdGens; ++gen)
        halCalcBkgdGen(gen);
    halCalcOutputVideoProc();
}

// Collects what the slot's pass depends on into one record that calcPhysicalME compares as raw
// bytes. The memset gives padding and unset members a fixed value; without it two equal sets of
// inputs could differ. Anything new that the pass reads, and that does not set the frame's change
// flag when it moves, has to be added here, or a slot at rest will miss it.
void CHalCalc::readMEPassInputs(CHalMEIF& lme, ePhysicalMEId me, MEPassInputs& in) {
    std::memset(static_cast<void*>(&in), 0, sizeof in);
    in.lme = &lme;
    for (unsigned short k = 0; k < kNumKeyers; ++k) {
        if (lme.hasKeyer(k))
            in.keyers[k] = lme.getHalKeyer(k);
        in.resizerAllows[k] = mpResizers->keyMixAllowedByResizer(me, k);
    }
    for (unsigned short b = 0; b < kNumBkgds; ++b)
        in.bkgds[b] = lme.hasBkgd(b);
    in.edpm = lme.getMEincarnation() == kEDPM;
    in.second = lme.get2ndPvwSource();
    in.aspect = mAspectRatio[me];
    in.limiter = mMatteGenLimit[me];
    // An external DPM has no viewer mode read and its members stay zero. calcPhysicalME skips the
    // preview preferences for it as well.
    if (!in.edpm)
        in.haveViewerMode = mpResources->meViewerMode(me, in.viewerMode);
    // The fallback of 3 is the same one halCalcKeyers uses, so the compared value is the value the
    // keyers are given.
    in.fieldDominance = mpSystemOptions ? mpSystemOptions->hcGetFieldDominanceVal() : 3;
    in.frameRate = static_cast<int>(mFrameRate.load());
    in.refType = static_cast<int>(mPassRefType);
    in.sd = mPassSD;
    if (const CWipeServices* wipe = mpWipe[me].get()) {
        in.wipeStandard = static_cast<int>(wipe->standard());
        in.wipeApplied = static_cast<int>(wipe->appliedStandard());
    }
    in.boardState = mBoardState[me];
    in.generation = mPassGeneration;
}

// Does what a slot needs when its words stand but time still passes: the keyers' and complex
// wipes' phases advance by one field. Skipping it would freeze a rotation and make it jump when a
// full pass resumed.
void CHalCalc::runMEAtRest(ePhysicalMEId me) {
    const float rate = static_cast<float>(mFrameRate.load());
    const unsigned readings = mMERest[me].keyerReadings;
    // Bit k stands for a keyer that was present with a good reading on the last full pass. With
    // keyers 0 and 2 present the mask is 1 + 4 = 5, and only those two are stepped.
    for (int k = 0; k < kNumKeyers; ++k)
        if (readings & (1u << k))
            mKeyerCalc[me][k].runAtRest(rate);
    // Uses the same aspect, rate and rotation store as halCalcComplexWipe, so the phase carries on
    // unbroken between kept and full passes.
    if (mHaveTransState)
        for (int g = 0; g < kNumComplexWipes; ++g)
            halwipe::complexWipeRun(mTransState, g, mAspectRatio[me] != 0 ? 1 : 0, rate,
                                    mComplexRotation[me][g], *mpWipe[me]);
    // What the outputs' main ramps leave it at, as a kept pass leaves it.
    if (mHaveTransState && mpWipe[me])
        gDebugBaseRamp = mTransState.ramps[mTransState.outputs[3].useRamp == 1 ? 1 : 0].ramp;
}

// Takes a slot through one of three ways: a paused transition writes only the ancillary selectors,
// a slot at rest just advances its phases, and any other slot is calculated in full. The full way
// also decides whether the next field may take the short one.
void CHalCalc::calcPhysicalME(ePhysicalMEId me) {
    MERest& rest = mMERest[me];
    if (CHalMEIF* lme = mpLogicalME[me]) {
        bool edpm = lme->getMEincarnation() == kEDPM;
        // A paused transition holds the whole slot, its board tracking too.
        // A field it did not see may have moved what it reads.
        if (!edpm && lme->isTransitionPaused()) {
            halCalcEveryFieldAncData(*lme, me);
            rest.atRest = false;
            return;
        }
        // At rest or not, the pass steps the wipes' phases; one that was not
        // at rest most likely writes its shapes and selectors again.
        if (mpWipe[me])
            mpWipe[me]->prefetchShapes(!rest.atRest);
        if (!rest.atRest)
            mpMixer[me]->prefetchAncData();
        // One record serves all slots and is refilled for each, which is why the slot's own copy
        // is held in rest.inputs.
        MEPassInputs& in = mMEInputs;
        readMEPassInputs(*lme, me, in);
        // The step left out this field and none the field before that the
        // pass did not see: the ramps, stacks and mode stand as the last
        // reading found them, and whatever else it reads moves by a store,
        // which marks.
        const void* counter = nullptr;
        uint32_t moves = 0;
        const uint64_t leftOut = lme->hcTransitionStepsLeftOut(counter, moves);
        // At rest on the last pass, nothing stored since, keeping on.
        const bool restHolds = rest.atRest && !mFieldChanged && mMEPassKeptOn.load();
        // The left-out count must have gone up by exactly one on the same counter. If it was 41 at
        // the last pass, 42 lets the old state stand, while 41 or 43 makes the state be read
        // again.
        const bool stateStands = restHolds && counter != nullptr && counter == rest.transCounter &&
                                 leftOut == rest.transLeftOut + 1 &&
                                 moves == rest.transReadingMoves;
        // Stored even when the state is read afresh, so that the next field has a count to compare
        // with.
        rest.transCounter = counter;
        rest.transLeftOut = leftOut;
        rest.transReadingMoves = moves;
        bool same = std::memcmp(&in, &rest.inputs, sizeof in) == 0;
        if (same && stateStands) {
            // mTransState still holds the slot calculated before this one, so this slot's copy
            // must be put back before anything below uses it.
            std::memcpy(static_cast<void*>(&mTransState), &rest.transState, sizeof mTransState);
            mHaveTransState = rest.haveTransState;
            ++mTransStatesKeptTotal;
        } else {
            // Filled by every M/E in the same order, so an unchanged state
            // compares equal bytes.
            mHaveTransState = lme->hcTransitionState(mTransState);
            same = same && mHaveTransState == rest.haveTransState &&
                   std::memcmp(&mTransState, &rest.transState, sizeof mTransState) == 0;
        }
        // The selectors read the outputs' stacks, the partitions' background
        // elements (a parameter, or a chain, which runs the step), the second
        // preview and the incarnation (inputs) and an option (a parameter):
        // all stand with the state, and nothing else writes their bits.
        if (!(same && stateStands))
            halCalcEveryFieldAncData(*lme, me);
        // The ramp's debugging switches take the full path every field.
        const bool keep = same && restHolds && !gEnableRampBypass && !gOutputRampData;
        // The send bookkeeping matters only where the rest can hold: a busy
        // M/E does not copy it.
        if (same)
            mEfxSendCalc.slotState(me, mEfxBefore);
        // mEfxBefore is filled only when the inputs are the same. Otherwise it holds an older
        // value, but keep and atRest are then both false and the comparisons here and below are
        // not evaluated.
        if (keep && mEfxBefore == rest.efx) {
            runMEAtRest(me);
            ++mMEPassesKept;
            ++mMEPassesKeptTotal;
        } else {
            // The counter runs on through all slots of the pass, so only the difference from this
            // value tells whether this slot's backgrounds wrote anything.
            const int bkgdsWritten = mBkgdsWritten;
            // Keyers come before backgrounds, because halCalcBkgds hands the keyer readings taken
            // here to the send calculation.
            halCalcKeyers(in.keyers, me);
            halCalcBkgds(*lme, in.bkgds, me);
            for (unsigned short w = 0; w < kNumComplexWipes; ++w)
                halCalcComplexWipe(me, w);
            halCalcMainRamp(me, 0);
            halCalcMainRamp(me, 1);
            const bool outputsKept = halCalcTransitions(me);
            if (!edpm)
                halCalcPvwPrefs(me, in.haveViewerMode, in.viewerMode);
            // At rest: every part kept its words on the inputs of the last
            // pass, and the send bookkeeping stood.
            bool atRest = same && outputsKept && mBkgdsWritten == bkgdsWritten;
            unsigned readings = 0;
            for (int k = 0; k < kNumKeyers && atRest; ++k) {
                if (!in.keyers[k])
                    continue;
                const CHalKeyerCalc& calc = mKeyerCalc[me][k];
                // A keyer that is present but could not be read denies rest, since its inputs are
                // unknown. Kept wipes are asked for only where the slot has a wipe service.
                atRest = mpKeyerReading[k] && calc.kept() && (calc.wipesKept() || !mpWipe[me]);
                readings |= 1u << k;
            }
            // When the inputs are the same, the stored copies already hold these bytes.
            if (!same) {
                std::memcpy(static_cast<void*>(&rest.inputs), &in, sizeof in);
                std::memcpy(static_cast<void*>(&rest.transState), &mTransState, sizeof mTransState);
                rest.haveTransState = mHaveTransState;
            }
            // The sends must look the same before and after a full pass. The copy left in rest.efx
            // is what the next field's state is compared with.
            if (atRest) {
                mEfxSendCalc.slotState(me, rest.efx);
                atRest = rest.efx == mEfxBefore;
            }
            // Rest takes an unchanged full pass to earn. If an input changes in field 1, that
            // field stores the new inputs; field 2 finds them equal, calculates in full and may
            // set this flag; field 3 is the first that can go through runMEAtRest.
            rest.atRest = atRest;
            rest.keyerReadings = static_cast<unsigned char>(readings);
        }
    } else {
        // A slot without a logical M/E forgets its rest, so it starts with a full pass when it
        // gets one again.
        rest.atRest = false;
    }
    // Reached with or without a logical M/E, but not by a paused slot, which has returned above.
    maintainMEBoardStatus(me);
    // Nothing of the pass moves the board's state: one reading serves.
    if (!mImageStoreMaintained) {
        mImageStoreMaintained = true;
        maintainImageStoreBoardStatus();
    }
}

// A change of board raises the generation shared by all slots. This pass took its count earlier,
// so the words are made again from the next field on.
void CHalCalc::maintainMEBoardStatus(ePhysicalMEId me) {
    const int state = mBoardState[me];
    maintainMEBoard(me);
    if (mBoardState[me] != state)
        ++mKeptGeneration;
}

// Makes at most one change of state per call. A slot whose configuration goes from ME to IOX is
// first reported lost, and the IOX board is taken up on the next call. If both are configured, ME
// wins because it is tested first.
void CHalCalc::maintainMEBoard(ePhysicalMEId me) {
    // Looked up only for a message: the states stand nearly every field.
    auto name = [&] { return mpResources->getPhysicalMEName(me); };
    auto lose = [&] {
        mpResources->setPhysicalMEPresence(me, false);
        mpResources->setHardwarePresent(me, false);
        CTELLHal::Instance()->informPhysicalMEStatus(me, 0);
        mBoardState[me] = kNoBoard;
    };
    switch (mBoardState[me]) {
        case kNoBoard:
            if (mChassisInfo.isMEConfigured(me)) {
                std::printf(" + %s has ME board configured\n", name());
                // The state moves on whatever the result: a false one reports 1 instead of 2, and
                // the presence call is not repeated until the configuration has dropped and come
                // back.
                bool present = mpResources->setPhysicalMEPresence(me, true);
                mpResources->setHardwarePresent(me, present);
                CTELLHal::Instance()->informPhysicalMEStatus(me, present ? 2 : 1);
                mBoardState[me] = kMEBoard;
            } else if (mChassisInfo.isIOXConfigured(me)) {
                std::printf(" + %s has IOX board configured\n", name());
                mpResources->setPhysicalMEPresence(me, true);
                mpResources->setHardwarePresent(me, false);
                CTELLHal::Instance()->informPhysicalMEStatus(me, 0);
                mBoardState[me] = kIOXBoard;
            }
            break;
        case kMEBoard:
            if (!mChassisInfo.isMEConfigured(me)) {
                std::printf(" - %s lost ME board (not configured)\n", name());
                lose();
            }
            break;
        case kIOXBoard:
            if (!mChassisInfo.isIOXConfigured(me)) {
                std::printf(" - %s lost IOX board (not configured)\n", name());
                lose();
            }
            break;
        default:
            break;
    }
}

// Acts and prints only when the configuration changes, not on every poll. An unexpected state is
// printed and set to 0, so the next poll starts detection again.
void CHalCalc::maintainImageStoreBoardStatus() {
    bool configured = mChassisInfo.isImageStoreConfigured();
    if (mImageStoreBoardState == 0) {
        if (configured) {
            std::printf(" +  ImageStore board configured\n");
            mpResources->setImageStoreBoardPresence(0, true);
            mImageStoreBoardState = kImageStoreConfigured;
        }
    } else if (mImageStoreBoardState == kImageStoreConfigured) {
        if (!configured) {
            std::printf(" -  Lost ImageStore board (not configured)\n");
            mpResources->setImageStoreBoardPresence(0, false);
            mImageStoreBoardState = 0;
        }
    } else {
        std::printf("Unknown board state (%d) for  ImageStore Board State \n",
                    mImageStoreBoardState);
        mImageStoreBoardState = 0;
    }
}

void CHalCalc::configure() {
    mpResources->configureXptMap();
}

// Reading the changed flag also clears it, so each change is configured once, and before the
// crosspoints are written from the map.
void CHalCalc::halCalcXpts() {
    if (mpResources->getAndClearOutputMapChanged())
        configure();
    halCalcOutputMapXpts();
}

// Two destinations take their input from dedicated settings; the rest are looked up in the output
// map.
unsigned short CHalCalc::outputMapInput(unsigned short destination) {
    if (destination == kRefInputDestination)
        return mpResources->getReferenceInputNumber();
    if (destination == kAnalyzerDestination)
        return mpResources->getAnalyzerSourceInputNumber();
    return mpResources->getInputBNCMappedToOutputBNC(destination);
}

void CHalCalc::halCalcOutputMapXpts() {
    if (!mpHal)
        return;
    // Destinations count from 1 and include kNumXpts itself. Each is written every field, with no
    // comparison against the last value.
    for (unsigned short dst = 1; dst <= cHalXpts::kNumXpts; ++dst)
        mpHal->getXpts().setInputToOutput(outputMapInput(dst), dst);
}

// Fills the selectors and returns how many are valid: four for an external DPM, otherwise
// kNumAncDataOutputs. A caller must not read past that count, as the rest of the array is left
// unset.
int CHalCalc::ancDataSelectors(CHalMEIF& me, eMEBusSelector (&selectors)[kNumAncDataOutputs]) {
    auto output = [&](int n) { return me.getPGMOutputIF(static_cast<eMEPGMOutputType>(n)); };
    auto pvwTransOn = [&](int n) {
        CPGMOutputIF* out = output(n);
        return out && out->hcIsPvwTransOn();
    };
    auto usesRamp1 = [&](int n) {
        CPGMOutputIF* out = output(n);
        return out && out->hcUseRamp() == 1;
    };
    // A null output falls through to bus A; only an existing output without a background selects
    // none.
    for (int n = 0; n < 4; ++n) {
        CPGMOutputIF* out = output(n);
        if (out && out->hcBackground(0) == CPGMOutputIF::kNoBackground)
            selectors[n] = kMEBusSelectNone;
        else
            selectors[n] = usesRamp1(n) ? kMEBusSelectC : kMEBusSelectA;
    }
    if (me.getMEincarnation() == kEDPM)
        return 4;
    bool b0 = me.isPartitionBackgroundActive(0);
    bool b1 = me.isPartitionBackgroundActive(1);
    selectors[4] = selectors[5] = (b0 && !pvwTransOn(0)) ? kMEBusSelectB : kMEBusSelectA;
    // A source beyond the four outputs falls back to output 0, so 5 is treated as 0.
    int second = me.get2ndPvwSource();
    if (second > 3)
        second = 0;
    // Must stay below the choice for selectors 4 and 5, which depends on output 0 and needs b0 as
    // it was read.
    if (pvwTransOn(second))
        b0 = b1 = false;
    // With the second preview on ramp 1 and partition 1's background active, the result is D. If
    // that output also has a preview transition on, b1 has been cleared and the result is C.
    if (usesRamp1(second))
        selectors[6] = selectors[7] = b1 ? kMEBusSelectD : kMEBusSelectC;
    else
        selectors[6] = selectors[7] = b0 ? kMEBusSelectB : kMEBusSelectA;
    return kNumAncDataOutputs;
}

// The selectors are sent even with ancillary data off, with the flag passed beside them. Missing
// system options count as off.
void CHalCalc::halCalcEveryFieldAncData(CHalMEIF& me, ePhysicalMEId slot) {
    bool on = mpSystemOptions && mpSystemOptions->hcGetVideoSettingsAncDataOnVal();
    eMEBusSelector selectors[kNumAncDataOutputs];
    int n = ancDataSelectors(me, selectors);
    for (int output = 0; output < n; ++output)
        mpMixer[slot]->selectAncillaryData(static_cast<unsigned short>(output), on,
                                           selectors[output]);
}

// Spreads a new reference to the services, then publishes it for the next pass. The lock is held
// only round the stored status, not while the services are called.
void CHalCalc::setVideoReference(const VidSyncStatus_tag& status) {
    eRefType prev;
    {
        CSyncLock guard(mStatusMutex);
        prev = mLastVideoStatus.refType;
    }
    // Only a crossing changes the colorimetry: 625 to 1080 clears mSD, 1080 to 525 sets it, and
    // 525 to 625 leaves it alone.
    if (isSD(prev) && isHD(status.refType))
        mSD.store(false);
    else if (isHD(prev) && isSD(status.refType))
        mSD.store(true);
    mpBkgdGens->setVideoMode(status);
    for (int me = 0; me < kNumPhysicalMEIds; ++me) {
        mpMixer[me]->setVideoRef(status);
        for (int b = 0; b < kNumBkgds; ++b)
            mpBkgdVideo[me][b]->setVideoRef(status);
        for (int k = 0; k < kNumKeyers; ++k)
            mpKeyer[me][k]->setVideoRef(status);
    }
    {
        CSyncLock guard(mStatusMutex);
        mLastVideoStatus = status;
        // Where there is a hal, halCalcEveryField replaces this rate with the hal's own at the
        // start of each pass.
        mFrameRate = status.frameRate;
    }
    // Last: a pass that took the count before saw the old reference or
    // makes its words again next field.
    ++mKeptGeneration;
}

VidSyncStatus_tag CHalCalc::getVideoReference() const {
    CSyncLock guard(mStatusMutex);
    return mLastVideoStatus;
}

// The suite argument is not used, so every suite gets the same format. Aspect ratio matters only
// for the two SD types.
eScalerControl CHalCalc::getInternalScalerFormat(SuiteIDType) const {
    VidSyncStatus_tag s = getVideoReference();
    bool wide = mpSystemOptions && mpSystemOptions->hcGetVideoSettingsAspectRatioVal() != 0;
    switch (s.refType) {
        case kRefType525:
            return wide ? kScalerControl525_16x9 : kScalerControl525_4x3;
        case kRefType625:
            return wide ? kScalerControl625_16x9 : kScalerControl625_4x3;
        case kRefType720:
            return kScalerControl720p;
        case kRefType1080:
            // Mode 16 gives 1080pA and 19 gives 1080pB, while a mode outside 15 to 20 is taken as
            // interlaced.
            if (s.frameVideoMode >= 15 && s.frameVideoMode <= 17)
                return kScalerControl1080pA;
            if (s.frameVideoMode >= 18 && s.frameVideoMode <= 20)
                return kScalerControl1080pB;
            return kScalerControl1080i;
        default:
            return kScalerControl525_4x3;
    }
}

// Slots can share a board: 0 and 1 are both on board 1. Slot 4 has none and returns 0, as an index
// out of range does.
int CHalCalc::tranlasteToTallyBoard(ePhysicalMEId me) {
    static const int kBoards[kNumPhysicalMEIds] = {1, 1, 2, 2, 0, 3, 3, 4, 4};
    return (me >= 0 && me < kNumPhysicalMEIds) ? kBoards[me] : 0;
}

// Reads all keyers first and calculates them in a second loop, because a chroma cursor on any one
// of them is part of the context of all. A cursor on the last keyer has to be known before the
// first is calculated.
void CHalCalc::halCalcKeyers(CHalKeyerIF* const (&keyers)[kNumKeyers], ePhysicalMEId me) {
    bool anyCursorOn = false;
    mEfxSendCalc.prefetchSlot(me);
    // All the keyers' cold lines asked for together, so their misses overlap.
    // A keyer calculated in full last field most likely is again: its words
    // are asked for now, while the readings are taken.
    for (unsigned short k = 0; k < kNumKeyers; ++k) {
        mpKeyerReading[k] = nullptr;
        if (keyers[k]) {
            keyers[k]->hcPrefetch();
            if (!mKeyerCalc[me][k].kept())
                mpKeyer[me][k]->prefetchWords();
        }
    }
    for (unsigned short k = 0; k < kNumKeyers; ++k) {
        if (!keyers[k])
            continue;
        HalKeyerReading& r = mKeyerReading[me][k];
        // On a failed read the entry stays null. The keyer is then calculated through the overload
        // without a reading, and is left out of the cursor test and the sends.
        if (!keyers[k]->hcRead(r))
            continue;
        mpKeyerReading[k] = &r;
        if (r.mode == 3 && r.chroma.cursorOn)
            anyCursorOn = true;
    }
    // One context serves all the slot's keyers; only the keyer, the borderline and the keyer
    // number are changed inside the loop.
    CHalKeyerCalc::Context c;
    c.mixer = mpMixer[me].get();
    c.wide = mAspectRatio[me] != 0;
    c.refType = mPassRefType;
    c.anyCursorOn = anyCursorOn;
    c.white = &getMatte1();
    c.black = &getMatte2();
    c.limiter = static_cast<eMatteLimiterType>(mMatteGenLimit[me]);
    c.autoSetup = &mAutoSetup;
    c.wipe = mpWipe[me].get();
    // The keyers' and complex wipes' kept shapes last while this does.
    if (c.wipe)
        c.wipe->keepShapesWhile(mPassGeneration);
    for (int g = 0; g < kNumComplexWipes; ++g)
        c.complexPatterns[g] = mHaveTransState ? mTransState.complexWipes[g].pattern : 0;
    c.frameRate = static_cast<float>(mFrameRate.load());
    c.fieldDominance = mpSystemOptions ? mpSystemOptions->hcGetFieldDominanceVal() : 3;
    c.generation = mPassGeneration;
    for (unsigned short k = 0; k < kNumKeyers; ++k) {
        if (!keyers[k])
            continue;
        c.keyer = mpKeyer[me][k].get();
        c.borderline = mpBorderline[me][k].get();
        c.keyerId = k;
        // The reading taken above: a keyer's calculation writes back only
        // into its own keyer, so the ones before it leave this reading true.
        if (mpKeyerReading[k])
            mKeyerCalc[me][k].calc(c, *keyers[k], *mpKeyerReading[k]);
        else
            mKeyerCalc[me][k].calc(c, *keyers[k]);
        if (mpKeyerReading[k])
            mEfxSendCalc.keyer(me, k, *mpKeyerReading[k], mpResizers->keyMixAllowedByResizer(me, k),
                               *mpEfxSend[me], *mpMixer[me]);
    }
}

// Reads all backgrounds before calculating any, since the send calculation looks at the whole
// table of readings. The words are then written only for buses whose reading, matte limit or
// generation has changed.
void CHalCalc::halCalcBkgds(CHalMEIF& lme, const bool (&present)[kNumBkgds], ePhysicalMEId me) {
    const bool keep = mMEPassKeptOn.load();
    for (unsigned short b = 0; b < kNumBkgds; ++b) {
        mpBkgdReading[b] = nullptr;
        HalBkgdReading& r = mBkgdReading[me][b];
        unsigned long long& take = mBkgdTake[me][b];
        // A nonzero take goes back to the reader with last field's reading still in place, so
        // nothing else may alter mBkgdReading between fields. A take of 0 promises nothing, and
        // the record starts from fresh bytes.
        if (!keep || take == 0) {
            // Copied bytes and all, so an unchanged reading compares equal.
            static const HalBkgdReading kFresh{};
            std::memcpy(&r, &kFresh, sizeof r);
            take = 0;
        }
        // The bus indexes the kept records and the video services below, so a reading with a bus
        // out of range is dropped here and its take forgotten.
        if (present[b] && lme.hcReadBkgd(b, r, take) && r.bus >= 0 && r.bus < kNumBkgds)
            mpBkgdReading[b] = &r;
        else
            take = 0;
    }
    const unsigned generation = mPassGeneration;
    for (unsigned short b = 0; b < kNumBkgds; ++b) {
        const HalBkgdReading* r = mpBkgdReading[b];
        if (!r)
            continue;
        mEfxSendCalc.bkgd(me, *r, mpKeyerReading, mpBkgdReading, *mpEfxSend[me]);
        // A bus's words depend only on its reading, the matte limit and the
        // reference; the same reading keeps them.
        KeptBkgd& kept = mKeptBkgd[me][r->bus];
        HalBkgdReading& keptReading = mKeptBkgdReading[me][r->bus];
        const unsigned long long take = mBkgdTake[me][b];
        // Equal nonzero takes settle the matter without comparing bytes. When only the bytes
        // match, the new take is stored so that the next field can use the quicker test.
        if (kept.valid && kept.generation == generation && kept.limiter == mMatteGenLimit[me] &&
            ((take != 0 && take == kept.take) || std::memcmp(&keptReading, r, sizeof *r) == 0)) {
            kept.take = take;
            continue;
        }
        ++mBkgdsWritten;
        halCalcVideoProcessing(me, *r);
        halCalcRGBColorCorrection(me, *r);
        kept.valid = true;
        kept.generation = generation;
        kept.limiter = mMatteGenLimit[me];
        kept.take = take;
        std::memcpy(&keptReading, r, sizeof *r);
    }
}

// Turns one reading into the bus's words. Each effect is set either to its values or to its off
// state, so nothing lingers from an earlier reading when an effect is switched off.
void CHalCalc::halCalcVideoProcessing(ePhysicalMEId me, const HalBkgdReading& r) {
    CBkgdVideoServices& s = *mpBkgdVideo[me][r.bus];
    const HalKeyerVideoProc& v = r.vp;
    if (!r.allocationNormal) {
        s.setVideoProcOff();
        s.disablePseudoColor();
        s.setPosterize(false, 1024, 1);
        s.setSolarize(false, 1024, 1);
        s.enablePixelate(false, false);
        return;
    }
    // Pseudo colour needs the adjusted gain form whether or not the video processor is on, which
    // makes four cases.
    if (v.enable) {
        if (v.pseudoColor)
            s.setVideoProcWithAdjustedGain(v.lumaGain, v.lumaOffset, v.cbGain, v.cbOffset, v.crGain,
                                           v.crOffset);
        else
            s.setVideoProc(v.lumaGain, v.lumaOffset, v.cbGain, v.cbOffset, v.crGain, v.crOffset);
    } else if (v.pseudoColor) {
        s.setVideoProcOffAdjustedGain();
    } else {
        s.setVideoProcOff();
    }
    if (v.pseudoColor) {
        const auto limit = static_cast<eMatteLimiterType>(mMatteGenLimit[me]);
        switch (v.colorMode) {
            case 1:
                // The two mattes are scratch objects shared with the keyers and the main ramps, so
                // they are loaded just before they are used.
                getMatte1().setMatte(v.whiteHue, v.whiteSat, v.whiteLuma, limit);
                getMatte2().setMatte(v.blackHue, v.blackSat, v.blackLuma, limit);
                s.setColorModulation(v.modClip, v.modGain, &getMatte1(), &getMatte2());
                break;
            case 2:
                s.setHueModulation(v.modClip, v.modGain, v.hueOffset, v.chromaIntensity,
                                   v.hueModInvert);
                break;
            case 0:
                s.setHueRotate(v.hueRotate);
                break;
            default:
                break;
        }
    } else {
        s.disablePseudoColor();
    }
    const halwords::PosterizeWords off{1024, 1};
    const halwords::PosterizeWords p =
        v.posterize ? halwords::bkgdPosterize(v.posterizeLevels) : off;
    s.setPosterize(v.posterize, p.levels, p.step);
    const halwords::PosterizeWords z = v.solarize ? halwords::bkgdPosterize(v.solarizeLevels) : off;
    s.setSolarize(v.solarize, z.levels, z.step);
    // A pixel size of zero counts as off even when the effect is enabled, so setPixelSize is not
    // called with it.
    if (v.pixelate && v.pixelSize != 0.0f) {
        s.enablePixelate(true, false);
        s.setPixelSize(v.pixelSize, v.pixelAspect);
    } else {
        s.enablePixelate(false, false);
    }
}

// The bypass goes on only when all three channels are off. With channel 1 alone enabled, channels
// 0 and 2 are set off and the bypass stays open. An allocation that is not normal turns all three
// off.
void CHalCalc::halCalcRGBColorCorrection(ePhysicalMEId me, const HalBkgdReading& r) {
    CBkgdVideoServices& s = *mpBkgdVideo[me][r.bus];
    bool any = false;
    for (int ch = 0; ch < 3; ++ch) {
        const bool on = r.allocationNormal && r.vp.rgbEnable[ch];
        if (on)
            s.setColorControl(ch, r.vp.rgbGain[ch], r.vp.rgbLift[ch], r.vp.rgbGamma[ch]);
        else
            s.setColorControlOff(ch);
        any = any || on;
    }
    s.setRGBControlBypass(!any);
}

// Outputs below the first scaler output have no scaler and report 0. The scalers themselves are
// numbered from 0, hence the subtraction.
int CHalCalc::outputScalerMode(unsigned short o) const {
    return o >= CBusServices::kFirstScalerOutput
               ? static_cast<int>(mBusServices.appliedScalerMode(o - CBusServices::kFirstScalerOutput))
               : 0;
}

// Redraws an output's safe title only when its key or its parameters have changed. The cheap test
// comes first and avoids reading the parameters at all.
void CHalCalc::halCalcSafeTitle() {
    static const CBusServices::SafeTitleParams kFresh{};
    const eScalerControl f = getInternalScalerFormat(static_cast<SuiteIDType>(0));
    const uint32_t images = CBusServices::imageDefaults();
    // The readings stand while the resources' count of what they read
    // stands; without one, while nothing was stored since the last field.
    uint64_t moves = 0;
    // The count is trusted only if the last field had one too, since otherwise the stored value is
    // not a count to compare with. Without a count the decision falls to readingsStand.
    const bool counted = mMEPassKeptOn.load() && mpResources->safeTitleMoves(moves);
    const bool unread =
        counted ? mSafeTitlesCounted && moves == mSafeTitleMoves : readingsStand();
    mSafeTitlesCounted = counted;
    mSafeTitleMoves = moves;
    mSafeTitlesKept = 0;
    // Outputs are numbered from 1, the kept records from 0.
    for (unsigned short o = 1; o <= CBusServices::kNumOutputs; ++o) {
        // A scaler in set-def mode scales by its own format, into its other
        // column; in a match mode the draw clears that column.
        const int mode = outputScalerMode(o);
        const int control =
            mode == kScalerModeSetDef
                ? static_cast<int>(mBusServices.getSetDefScalerFormat(o - CBusServices::kFirstScalerOutput))
                : static_cast<int>(f);
        KeptOutputWords<CBusServices::SafeTitleParams>& kept = mKeptSafeTitle[o - 1];
        // Whether the title is on is not known before the reading, so false fills its place in the
        // key.
        if (unread && kept.standsUnread({false, mode, control, mPassGeneration, images})) {
            ++mSafeTitlesKept;
            continue;
        }
        CBusServices::SafeTitleParams p;
        // Copied bytes and all, so an unchanged reading compares equal.
        std::memcpy(&p, &kFresh, sizeof p);
        const bool on = mpResources->outputSafeTitle(o, p);
        if (kept.stands({on, mode, control, mPassGeneration, images}, p)) {
            ++mSafeTitlesKept;
            continue;
        }
        if (on)
            mBusServices.safeTitleDraw(o, p, f);
        else
            mBusServices.safeTitleOff(o);
    }
}

// Follows the same scheme as halCalcSafeTitle: first a test without reading, then one with the
// reading, and only then the words.
void CHalCalc::halCalcOutputVideoProc() {
    static const HalKeyerVideoProc kFresh{};
    const uint32_t images = CBusServices::imageDefaults();
    const bool unread = readingsStand();
    mOutputsKept = 0;
    for (unsigned short o = 1; o <= CBusServices::kNumOutputs; ++o) {
        // An output's rows are written only here; its scaler's mode moves
        // them to another column.
        const int mode = outputScalerMode(o);
        KeptOutputWords<HalKeyerVideoProc>& kept = mKeptOutput[o - 1];
        if (unread && kept.standsUnread({false, mode, 0, mPassGeneration, images})) {
            ++mOutputsKept;
            continue;
        }
        HalKeyerVideoProc& v = mOutputAdjust;
        // Copied bytes and all, so an unchanged reading compares equal.
        std::memcpy(&v, &kFresh, sizeof v);
        // A reading the frame keeps is neither copied out nor compared
        // again while it stands.
        bool stands = kept.holdsReading() && mMEPassKeptOn.load();
        // stands goes in saying that a kept reading may be used, and comes back saying whether it
        // still holds. If so, v has not been filled and must not be compared, which is why
        // standsAsLast is used below.
        const bool adjusted = mpResources->outputVideoAdjust(o, v, stands);
        const OutputWordsKey key{adjusted, mode, 0, mPassGeneration, images};
        if (stands && adjusted ? kept.standsAsLast(key, v) : kept.stands(key, v)) {
            ++mOutputsKept;
            continue;
        }
        // Without an adjustment both stages are switched off explicitly, which removes what an
        // earlier adjustment wrote.
        if (!adjusted) {
            mBusServices.setRGBControlBypass(o, true);
            mBusServices.setVideoProcOff(o);
            continue;
        }
        if (v.enable)
            mBusServices.setVideoProc(o, v.lumaGain, v.lumaOffset, v.cbGain, v.cbOffset, v.crGain,
                                      v.crOffset);
        else
            mBusServices.setVideoProcOff(o);
        bool any = false;
        for (int ch = 0; ch < 3; ++ch) {
            if (v.rgbEnable[ch])
                mBusServices.setColorControl(o, ch, v.rgbGain[ch], v.rgbLift[ch], v.rgbGamma[ch]);
            else
                mBusServices.setColorControlOff(o, ch);
            any = any || v.rgbEnable[ch];
        }
        mBusServices.setRGBControlBypass(o, !any);
    }
}

void CHalCalc::setMETimeZones() const {
    // Nine cold objects: their misses overlap.
    for (int me = 0; me < kNumPhysicalMEIds; ++me)
        __builtin_prefetch(mpMiscME[me].get(), 1);
    for (int me = 0; me < kNumPhysicalMEIds; ++me)
        mpMiscME[me]->setRelativeTimeZone(mpResources->relativeTimeZoneForME(ME(me)));
}

// Writes one ramp's wipe mattes, using the shared matte objects as scratch. Without a transition
// state the earlier words stand.
void CHalCalc::halCalcMainRamp(ePhysicalMEId me, unsigned short ramp) {
    if (!mHaveTransState)
        return;
    haltrans::wipeMattes(mTransState, ramp, getMatte1(), getMatte2(),
                         static_cast<eMatteLimiterType>(mMatteGenLimit[me]), *mpMixer[me]);
}

// Besides writing the wipe's words this moves its rotation on, so it must run once per field and
// not in the same field as runMEAtRest.
void CHalCalc::halCalcComplexWipe(ePhysicalMEId me, unsigned short g) {
    if (!mHaveTransState || g >= kNumComplexWipes)
        return;
    halwipe::complexWipe(mTransState, g, mAspectRatio[me] != 0 ? 1 : 0,
                         static_cast<float>(mFrameRate.load()), mComplexRotation[me][g],
                         *mpWipe[me]);
}

// Returns whether the outputs kept their words, which calcPhysicalME needs to decide on rest. With
// no transition state nothing is written, and that counts as kept.
bool CHalCalc::halCalcTransitions(ePhysicalMEId me) {
    if (!mHaveTransState)
        return true;
    haltrans::keyRamps(mTransState, *mpMixer[me]);
    // An external DPM previews its second output.
    const unsigned short second = mpLogicalME[me] ? mpLogicalME[me]->get2ndPvwSource() : 0;
    // A second source of 3 is passed on as 3 for an ordinary M/E, while an external DPM gets 1
    // whatever its source says.
    mpMiscME[me]->set2ndaryPvw(static_cast<eMEPGMOutputType>(mTransState.edpm ? 1 : second));
    return mKeptOutputs[me].run(mTransState, *mpMixer[me], mpWipe[me].get(), mPassGeneration);
}
