#include "tally/TallyFrame.h"

#include <cstring>
#include <string>

#include "api/cpi/FrameChangeFlags.h"
#include "config/MappedOutput.h"
#include "config/SystemConfig.h"
#include "config/XptBus.h"
#include "config/XptMap.h"
#include "core/Agent.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/keyer/FrFeatureKeyerBusGrp.h"
#include "features/me/FrFeatureAuxVVKBus.h"
#include "features/me/FrFeatureBkgd.h"
#include "features/me/FrFeatureBus.h"
#include "features/me/FrFeatureME.h"
#include "features/transition/FrFeaturePartition.h"
#include "features/transition/MEMode.h"
#include "features/transition/METransitions.h"
#include "features/transition/MainRamp.h"
#include "features/wipe/FrFeatureTransWipe.h"
#include "frame/api/vorquillaHAL/TallyServices.h"
#include "suites/MEAcquisitionMap.h"
#include "suites/PhysicalME.h"

namespace {

constexpr int kNumKeys = 6;
constexpr int kNumBuses = 6;

CSystemConfig* systemConfig() {
    CAgent* agent = CAgent::getInstance();
    return agent ? agent->getSysConfigPtr() : nullptr;
}

// The generator source values that take utility bus 1 or 2: the key's
// masks, preset pattern, fill matte and washes; the key's other mattes and
// a wipe's matte; a wipe's wash and transition source.
struct UtilityValues {
    short u1, u2;
};
constexpr UtilityValues kKeyGenerator{5, 6};
constexpr UtilityValues kKeyMatte{1, 2};
constexpr UtilityValues kWipeMatte{1, 2};
constexpr UtilityValues kWipeSource{3, 4};

// Bit 0 utility bus 1, bit 1 utility bus 2.
unsigned char utilityOf(short value, UtilityValues v) {
    return value == v.u1 ? 1 : value == v.u2 ? 2 : 0;
}

unsigned char colourUtility(CFrFMatteGen& matte, unsigned short colour, UtilityValues v) {
    return utilityOf(matte.hcGetMatteColor(colour).hcMatteColorFillSourceVal(), v);
}

// A matte whose colours and, with its wash on, a wash take the buses.
unsigned char matteUtility(CFrFMatteGen& matte, const CFrFWashGen& wash, UtilityValues colours,
                           UtilityValues washValues) {
    unsigned char mask = colourUtility(matte, 0, colours);
    if (matte.hcWashOnVal())
        mask |= colourUtility(matte, 1, colours) | utilityOf(wash.hcSourceVal(), washValues);
    return mask;
}

// The keyer's mattes: fill, preset pattern (also borderline types 2 to 4),
// borderline type 1; its washes: fill, preset pattern and borderline.
constexpr int kFillMatte = 0;
constexpr int kPatternMatte = 1;
constexpr int kBorderlineMatte = 2;
constexpr int kFillWash = 0;
constexpr int kPatternWash = 1;
constexpr int kPresetPatternMode = 4;

}  // namespace

unsigned char tallyKeyUtility(CFrFeatureKeyer& keyer) {
    CKeyerGenerators& g = keyer.hcGenerators();
    unsigned char mask = utilityOf(g.forceMask().hcMaskGenSourceVal(), kKeyGenerator) |
                         utilityOf(g.inhibitMask().hcMaskGenSourceVal(), kKeyGenerator);
    const short border = g.borderline().getBorderlineType();
    if (border >= 1 && border <= 4)
        mask |= matteUtility(g.matte(border == 1 ? kBorderlineMatte : kPatternMatte),
                             g.wash(kPatternWash), kKeyMatte, kKeyGenerator);
    if (static_cast<int>(keyer.hcKeyerModeVal()) == kPresetPatternMode) {
        mask |= utilityOf(g.presetPattern().hcSourceVal(), kKeyGenerator);
        if (g.presetPattern().hcBorderOnVal())
            mask |= matteUtility(g.matte(kPatternMatte), g.wash(kPatternWash), kKeyMatte,
                                 kKeyGenerator);
    }
    CFrFMatteGen& fill = g.matte(kFillMatte);
    mask |= colourUtility(fill, 0, kKeyGenerator);
    if (fill.hcWashOnVal()) {
        if (keyer.hcKeyerMatteFillOnVal())
            mask |= utilityOf(g.wash(kFillWash).hcSourceVal(), kKeyGenerator);
        mask |= colourUtility(fill, 1, kKeyGenerator);
    }
    return mask;
}

namespace {

// What a running wipe transition takes; the intermediate video reads its
// first colour whatever the border.
unsigned char wipeUtility(CFrFeaturePartition* partition, unsigned short wipe, bool intermediate) {
    CMainRamp* ramp = partition ? partition->getMainRamp() : nullptr;
    CFrFeatureTransWipe* w = partition ? partition->hcGetTransWipe(wipe) : nullptr;
    if (ramp == nullptr || w == nullptr || ramp->isRampOnLimit())
        return 0;
    CFrFMatteGen& matte = *w->hcMatteGen();
    unsigned char mask = utilityOf(w->hcTransitionSourceVal(), kWipeSource);
    if (intermediate || w->hcBorderOnVal())
        mask |= colourUtility(matte, 0, kWipeMatte);
    if (matte.hcWashOnVal())
        mask |= colourUtility(matte, 1, kWipeMatte) |
                utilityOf(w->hcWashGen()->hcSourceVal(), kWipeSource);
    return mask;
}

constexpr int kWipeTransition1 = 1;
constexpr int kWipeTransition2 = 2;
constexpr int kIntermediateVideoTransition = 100;

unsigned char transitionUtility(CFrFeatureME& me) {
    unsigned char mask = 0;
    for (unsigned short r = 0; r < 2; ++r) {
        CFrFeaturePartition* partition = me.hcGetPartition(r);
        CMainRamp* ramp = partition ? partition->getMainRamp() : nullptr;
        // A ramp at rest takes nothing, whatever its type.
        if (ramp == nullptr || ramp->isRampOnLimit())
            continue;
        const int type = ramp->hcTransitionType();
        if (type == kWipeTransition1)
            mask |= wipeUtility(partition, 0, false);
        else if (type == kWipeTransition2)
            mask |= wipeUtility(partition, 1, false);
        else if (type == kIntermediateVideoTransition)
            mask |= wipeUtility(partition, 0, true);
    }
    return mask;
}

}  // namespace

CFrFeatureME* CTallyFrame::meOfSlot(int slot) {
    CMEAcquisitionMap* map = CMEAcquisitionMap::getInstance();
    CPhysicalME* physical = map && CPhysicalME::isSlot(slot)
                                ? map->getPhysicalME(static_cast<ePhysicalMEId>(slot))
                                : nullptr;
    return physical ? physical->getLogicalME() : nullptr;
}

uint32_t CTallyFrame::outputsCount() {
    return CMappedOutput::settingsCount() + CFrFeatureAuxVVKBus::tallyChangeCount();
}

void CTallyFrame::beginField() {
    // One take for every slot: whether any parameter of the frame changed
    // since the last field's.
    const bool changed = CFrameChangeFlags::take(EFrameChangeReader::kTallyRead);
    const uint32_t xpt = CXptTables::count();
    mStill = !changed && xpt == mXptCount;
    // The outputs' counts, which a busy frame's other stores leave alone.
    const uint32_t outputs = outputsCount();
    mOutputsStill = outputs == mOutputsCount;
    mOutputsCount = outputs;
    // A store from another thread that landed after the last field's take
    // is read in full by the check but kept until this field: a difference
    // counts only when nothing came since.
    if (mStill)
        mKeptMismatches += mFieldMismatches;
    mFieldMismatches = 0;
    mXptCount = xpt;
    ++mField;
}

bool CTallyFrame::readME(int slot, CTallyMEState& state) {
    return read(slot, state, false) != EReading::kNone;
}

CTallyFrameIF::EReading CTallyFrame::readMEAfter(int slot, CTallyMEState& state) {
    return read(slot, state, true);
}

CTallyFrameIF::EReading CTallyFrame::read(int slot, CTallyMEState& state, bool holdsLast) {
    CMEAcquisitionMap* map = CMEAcquisitionMap::getInstance();
    CPhysicalME* physical = map && CPhysicalME::isSlot(slot)
                                ? map->getPhysicalME(static_cast<ePhysicalMEId>(slot))
                                : nullptr;
    // The feature and its logical M/E under the slot's one lock.
    SuiteIDType suite{};
    eLogicalMEId logical{};
    CFrFeatureME* me = physical ? physical->getLogicalME(logical, suite) : nullptr;
    if (me == nullptr) {
        if (physical) {
            mSlots[slot].me = nullptr;
            mSlots[slot].fieldME = nullptr;
        }
        if (holdsLast)
            state = CTallyMEState();
        return EReading::kNone;
    }
    KeptSlot& kept = mSlots[slot];
    kept.fieldME = me;
    CMETransitions* transitions = me->getTransitions();
    const uint64_t leftOut = transitions ? transitions->getStepsLeftOut() : 0;
    // A step that ran may move the ramps and the mode's answers without a
    // store; one left out leaves them as the last reading found them.
    if (mKeeping && mStill && kept.me == me && kept.field + 1 == mField && transitions &&
        leftOut == kept.stepsLeftOut + 1 && kept.state.logical == static_cast<int>(logical) &&
        kept.state.suite == suite &&
        kept.state.incarnation == static_cast<int>(me->getMEincarnation()) &&
        kept.state.hardwarePresent == physical->isHardwarePresent()) {
        kept.field = mField;
        kept.stepsLeftOut = leftOut;
        ++mKeptReadings;
        // The caller's state is the field before's answer, which is the
        // kept one: it is left alone.
        if (mChecking && holdsLast && !(state == kept.state))
            ++mFieldMismatches;
        if (!holdsLast)
            state = kept.state;
        if (mChecking) {
            CTallyMEState full;
            full.logical = static_cast<int>(logical);
            full.suite = suite;
            full.hardwarePresent = physical->isHardwarePresent();
            readInFull(slot, *me, full);
            if (!(full == kept.state))
                ++mFieldMismatches;
        }
        return holdsLast ? EReading::kAsBefore : EReading::kRead;
    }
    // A fresh state: the reading leaves what the M/E lacks at its defaults.
    if (holdsLast)
        state = CTallyMEState();
    state.logical = static_cast<int>(logical);
    state.suite = suite;
    state.hardwarePresent = physical->isHardwarePresent();
    const bool moving = readInFull(slot, *me, state);
    kept.me = moving ? nullptr : me;
    kept.field = mField;
    kept.stepsLeftOut = leftOut;
    kept.state = state;
    return EReading::kRead;
}

bool CTallyFrame::readInFull(int slot, CFrFeatureME& meRef, CTallyMEState& state) {
    CFrFeatureME* me = &meRef;
    bool moving = false;
    state.incarnation = static_cast<int>(me->getMEincarnation());
    state.secondPreviewSource = me->get2ndPvwSource();
    CMETransitions* transitions = me->getTransitions();
    // The keyers' lines are asked for together: their misses overlap with
    // each other and with the mode's answers.
    CTallyKeptKeyers& kept = mKept[slot];
    CFrFeatureKeyer* keyers[kNumKeys];
    for (int k = 0; k < kNumKeys; ++k) {
        keyers[k] = me->hcGetKeyer(static_cast<unsigned short>(k));
        if (keyers[k] != nullptr) {
            keyers[k]->prefetchTallyReading();
            kept.prefetchReading(k);
        }
    }
    // Each program output answers for itself: a clean feed may leave a key
    // out, a split gives each partition its own two outputs.
    CModeTallyAnswers answers{};
    if (transitions != nullptr)
        transitions->getMode().readTallyAnswers(answers);
    // The counts before the groups: a store landing after them moves them again.
    const uint32_t sourceCounts = CFrFeatureKeyerBusGrp::readingCount() + CXptTables::count();
    for (int k = 0; k < kNumKeys; ++k) {
        CFrFeatureKeyer* keyer = keyers[k];
        if (keyer == nullptr)
            continue;
        const CTallyKeptKeyers::Sources& sources = kept.sources(k, *keyer, sourceCounts, mKeeping);
        if (mChecking && !(CTallyKeptKeyers::readSources(*keyer) == sources))
            ++mFieldMismatches;
        state.source[2 * k] = sources.fill;
        state.source[2 * k + 1] = sources.cut;
        bool partMoving = false;
        const CTallyKeptKeyers::Part& part =
            kept.part(*me, k, *keyer, sources, mKeeping, partMoving);
        moving |= partMoving;
        if (mChecking && !(kept.readPart(*me, k, *keyer, sources, partMoving) == part))
            ++mFieldMismatches;
        state.blocked[2 * k] = part.videoBlocked;
        state.blocked[2 * k + 1] = part.keyBlocked;
        for (int o = 0; o < 4; ++o) {
            for (int i : {2 * k, 2 * k + 1}) {
                state.onAir[o][i] = answers.keyOnAir[k][o];
                state.lookAhead[o][i] = answers.keyNext[k][o];
            }
        }
        state.keyerPresent[k] = true;
        state.keyerMode[k] = part.mode;
        state.keyerVisible[k] = keyer->hcKeyerOpacityVal() > 0.0f;
        state.keyerMatteFill[k] = part.matteFill;
        state.keyerVideoKey[k] = part.videoKey;
        state.keyUtility[k] = kept.keyUtility(k, *keyer, part.mode, part.matteFill);
        state.keyerFillID[k] = part.fillID;
        state.keyerCutID[k] = part.cutID;
    }
    readBkgds(slot, *me, state);
    for (int b = 0; b < kNumBuses; ++b) {
        if (!me->hasBkgd(static_cast<unsigned short>(b)))
            continue;
        const int i = kTallyBkgdA + b;
        for (int o = 0; o < 4; ++o) {
            state.onAir[o][i] = answers.busOnAir[b][o];
            state.lookAhead[o][i] = answers.busNext[b][o];
        }
    }
    state.transitionUtility = transitionUtility(*me);
    return moving;
}

namespace {

// The background's bus source and front source; zero without the background.
void readBkgd(CFrFeatureBkgd* bkgd, unsigned short& source, unsigned short& front) {
    source = bkgd ? bkgd->hcBus()->fillEngSource() : 0;
    front = bkgd ? bkgd->getSourceFront() : 0;
}

}  // namespace

void CTallyFrame::readBkgds(int slot, CFrFeatureME& me, CTallyMEState& state) {
    static_assert(kKeptBkgds == kNumBuses);
    // The counts before the buses: a store landing after them moves them again.
    const uint32_t counts = CFrFeatureBus::answerMoves() + CXptTables::count();
    KeptBkgds& kept = mBkgds[slot];
    bool stands = mKeeping && kept.me == &me && kept.counts == counts;
    CFrFeatureBkgd* bkgds[kKeptBkgds] = {};
    for (int b = 0; b < kKeptBkgds; ++b) {
        const auto n = static_cast<unsigned short>(b);
        bkgds[b] = me.hasBkgd(n) ? me.hcGetBkgd(n) : nullptr;
        stands = stands && bkgds[b] == kept.bkgd[b];
    }
    if (stands) {
        for (int b = 0; b < kKeptBkgds; ++b) {
            if (bkgds[b] == nullptr)
                continue;
            state.source[kTallyBkgdA + b] = kept.source[b];
            state.bkgdFront[b] = kept.front[b];
            if (mChecking) {
                unsigned short source = 0, front = 0;
                readBkgd(bkgds[b], source, front);
                if (source != kept.source[b] || front != kept.front[b])
                    ++mFieldMismatches;
            }
        }
        return;
    }
    for (int b = 0; b < kKeptBkgds; ++b) {
        kept.bkgd[b] = bkgds[b];
        kept.source[b] = kept.front[b] = 0;
        if (bkgds[b] == nullptr)
            continue;
        readBkgd(bkgds[b], kept.source[b], kept.front[b]);
        state.source[kTallyBkgdA + b] = kept.source[b];
        state.bkgdFront[b] = kept.front[b];
    }
    kept.me = &me;
    kept.counts = counts;
}

int CTallyFrame::physicalSlotOf(SuiteIDType suite, int logical) {
    CMEAcquisitionMap* map = CMEAcquisitionMap::getInstance();
    if (map == nullptr)
        return -1;
    for (int slot = 0; slot < CPhysicalME::kNumSlots; ++slot) {
        eLogicalMEId held{};
        SuiteIDType holder{};
        if (map->getAcquiredLogicalMEID(static_cast<ePhysicalMEId>(slot), held, holder) &&
            holder == suite && static_cast<int>(held) == logical)
            return slot;
    }
    return -1;
}

// One walk of the slots: the first slot holding a level, as physicalSlotOf finds it.
void CTallyFrame::readSlotsOfLevels(int (&slots)[kSlotSuites][kSlotLevels]) {
    for (auto& suite : slots)
        for (int& slot : suite)
            slot = -1;
    CMEAcquisitionMap* map = CMEAcquisitionMap::getInstance();
    if (map == nullptr)
        return;
    for (int slot = 0; slot < CPhysicalME::kNumSlots; ++slot) {
        eLogicalMEId held{};
        SuiteIDType holder{};
        if (!map->getAcquiredLogicalMEID(static_cast<ePhysicalMEId>(slot), held, holder))
            continue;
        const int s = static_cast<int>(holder);
        const int l = static_cast<int>(held);
        if (s >= 0 && s < kSlotSuites && l >= 0 && l < kSlotLevels && slots[s][l] < 0)
            slots[s][l] = slot;
    }
}

bool CTallyFrame::isMultisuites() {
    CSystemConfig* config = systemConfig();
    return config && config->isMultisuites();
}

void CTallyFrame::readOutput(unsigned short connector, CTallyOutputState& state) {
    readOutputOf(systemConfig(), connector, state);
}

// The configuration is looked up once for the outputs of a block: each
// look-up takes the agent's and the service registry's locks.
void CTallyFrame::readOutputs(unsigned short first, int count, CTallyOutputState* states) {
    CSystemConfig* config = systemConfig();
    for (int n = 0; n < count; ++n) {
        const unsigned short connector = static_cast<unsigned short>(first + n);
        CTallyOutputState& state = states[n];
        KeptOutput* kept = connector < kKeptOutputs ? &mOutputs[connector] : nullptr;
        CMappedOutput* out = config ? config->getMappedOutput(connector) : nullptr;
        // The output's configuration and its aux pair's mode are parameters
        // with counts: while those stand since the field before, they read as
        // then. The source is read every field: a bus answers it from its own
        // inputs.
        if (kept && out && mKeeping && mOutputsStill && kept->out == out &&
            kept->field + 1 == mField) {
            kept->field = mField;
            kept->state.source = CXptMap::getSourceMappedToOutputBNC(connector);
            state = kept->state;
            ++mKeptOutputs;
            if (mChecking) {
                CTallyOutputState full;
                readOutputOf(config, connector, full);
                if (!(full == state))
                    ++mFieldMismatches;
            }
            continue;
        }
        readOutputOf(config, connector, state);
        if (kept) {
            kept->out = out;
            kept->field = mField;
            kept->state = state;
        }
    }
}

void CTallyFrame::readOutputOf(CSystemConfig* config, unsigned short connector,
                               CTallyOutputState& state) {
    state = CTallyOutputState();
    state.source = CXptMap::getSourceMappedToOutputBNC(connector);
    CMappedOutput* out = config ? config->getMappedOutput(connector) : nullptr;
    if (out == nullptr)
        return;
    state.suite = out->getSuiteNumber();
    state.origin = out->getOrigin();
    state.originNumber = out->getOriginNumber();
    state.sideA = out->isSideA();
    if (state.origin == CMappedOutput::kOriginAuxBusPair && mAuxBus) {
        CFrFeatureAuxVVKBus* aux =
            mAuxBus(static_cast<unsigned short>(state.originNumber), state.suite);
        state.videoKeyMode = aux && aux->isVideoKeyMode();
    }
}

void CTallyFrame::setSourceOnAir(unsigned short source, bool onAir, SuiteIDType suite) {
    if (CAgent* agent = CAgent::getInstance())
        agent->setSourceOnAir(source, onAir, suite);
}

void CTallyFrame::readSourceNames(unsigned short n, char (&name)[13], char (&shortName)[7]) {
    char defaultName[25] = {};
    char defaultShort[20] = {};
    CSystemConfig::getOriginalEngSourceNames(n, defaultName, defaultShort);
    CAgent* agent = CAgent::getInstance();
    CSystemConfig* config = agent ? agent->getSysConfigPtr() : nullptr;
    const std::string current = config ? config->getEngSourceName(n) : std::string();
    // Cut to the block's 12 and 6 characters.
    const char* chosen = current.empty() ? defaultName : current.c_str();
    std::memset(name, 0, sizeof name);
    std::memcpy(name, chosen, strnlen(chosen, sizeof name - 1));
    std::memset(shortName, 0, sizeof shortName);
    std::memcpy(shortName, defaultShort, strnlen(defaultShort, sizeof shortName - 1));
}

namespace {

void setOnAirOf(CFrFeatureME& me, int bus, bool onAir) {
    if (bus < kTallyBkgdA) {
        if (CFrFeatureKeyer* keyer = me.hcGetKeyer(static_cast<unsigned short>(bus / 2)))
            keyer->hcCurrentBus()->setBusOnAir(onAir);
    } else if (me.hasBkgd(static_cast<unsigned short>(bus - kTallyBkgdA))) {
        me.hcGetBkgd(static_cast<unsigned short>(bus - kTallyBkgdA))->hcBus()->setBusOnAir(onAir);
    }
}

bool isOnAirOf(CFrFeatureME& me, int bus) {
    if (bus < kTallyBkgdA) {
        CFrFeatureKeyer* keyer = me.hcGetKeyer(static_cast<unsigned short>(bus / 2));
        return keyer && keyer->hcCurrentBus()->isBusOnAir();
    }
    return me.hasBkgd(static_cast<unsigned short>(bus - kTallyBkgdA)) &&
           me.hcGetBkgd(static_cast<unsigned short>(bus - kTallyBkgdA))->hcBus()->isBusOnAir();
}

}  // namespace

void CTallyFrame::setBusOnAir(int slot, int bus, bool onAir) {
    // A view set apart from the slot's views: they are set in full next time.
    if (CPhysicalME::isSlot(slot))
        mSlots[slot].viewsField = 0;
    if (CFrFeatureME* me = meOfSlot(slot))
        setOnAirOf(*me, bus, onAir);
}

bool CTallyFrame::isBusOnAir(int slot, int bus) {
    CFrFeatureME* me = meOfSlot(slot);
    return me && isOnAirOf(*me, bus);
}

// The slot's M/E looked up once for its eighteen buses.
void CTallyFrame::setBusesOnAir(int slot, const bool (&onAir)[kNumTallyInputBusTypes], bool force) {
    KeptSlot* kept = CPhysicalME::isSlot(slot) ? &mSlots[slot] : nullptr;
    // The slot read this field holds the M/E its views were set on last
    // field, and nothing but these views writes a bus's BusOnAir: the buses
    // hold them still (each bus lies on a page of its own).
    CFrFeatureME* me = kept && kept->field == mField ? kept->fieldME : meOfSlot(slot);
    const uint32_t mes = CFrFeatureME::madeOrGone();
    if (kept && mKeeping && !force && me != nullptr && kept->viewsME == me &&
        kept->viewsMEs == mes && kept->viewsField + 1 == mField &&
        std::memcmp(kept->views, onAir, sizeof kept->views) == 0) {
        kept->viewsField = mField;
        ++mKeptViews;
        if (mChecking)
            for (int i = 0; i < kNumTallyInputBusTypes; ++i)
                if (isOnAirOf(*me, i) != onAir[i])
                    ++mFieldMismatches;
        return;
    }
    if (kept)
        kept->viewsField = 0;
    if (me == nullptr)
        return;
    for (int i = 0; i < kNumTallyInputBusTypes; ++i)
        if (force || isOnAirOf(*me, i) != onAir[i])
            setOnAirOf(*me, i, onAir[i]);
    if (kept) {
        kept->viewsField = mField;
        kept->viewsME = me;
        kept->viewsMEs = mes;
        std::memcpy(kept->views, onAir, sizeof kept->views);
    }
}

void CTallyFrame::setRelay(unsigned relay, bool closed) {
    CTallyServices relays;
    if (closed)
        relays.closeRelay(relay);
    else
        relays.openRelay(relay);
}

// A block's relays lie on one input board: it is looked up once for them.
void CTallyFrame::setRelays(unsigned first, int count, uint32_t closed) {
    CTallyServices().setRelays(first, count, closed);
}

void CTallyFrame::clearRelays(unsigned board) {
    CTallyServices().clearRelays(board);
}
