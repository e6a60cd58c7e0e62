#include "features/me/HalMEReadings.h"

#include <atomic>
#include <cstring>
#include <iterator>

#include "config/Sources.h"
#include "config/SystemConfig.h"
#include "config/XptBus.h"
#include "core/ServiceRegistry.h"
#include "features/keyer/FrFeatureKeyStore.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/keyer/FrFeatureKeyerBusGrp.h"
#include "features/keyer/KeyerColourUnits.h"
#include "features/keyer/KeyerGenerators.h"
#include "features/me/FrFeatureBkgd.h"
#include "features/me/FrFeatureME.h"
#include "features/transform/FrFeatureTECornerPinning.h"
#include "features/transform/FrFeatureTEKeyerTransform.h"
#include "features/transition/FrFeaturePartition.h"
#include "features/transition/KeyRamp.h"
#include "features/transition/MEMode.h"
#include "features/transition/METransitions.h"
#include "features/transition/MainRamp.h"
#include "features/transition/PGMOutput.h"
#include "features/wipe/FrFMatteGen.h"
#include "features/wipe/FrFeatureCKPriSec.h"
#include "features/wipe/FrFeatureComplexWipe.h"
#include "features/wipe/FrFeatureSimpleWipe.h"
#include "features/wipe/FrFeatureTransWipe.h"

namespace {

// The key mix takes the keyer's opacity, dimmed by its corner pinning's
// see-through opacity while both are on.
float keyMixOpacity(CFrFeatureKeyer& keyer) {
    const float opacity = keyer.hcKeyerOpacityVal();
    // Pinning off, the transform's objects are not looked at.
    if (!keyer.hcCornerPinOn())
        return opacity;
    CFrFeatureTEKeyerTransform* te = keyer.getKeyerTransform();
    const CFrFeatureTECornerPinning* pin = te ? te->hcGetCornerPin() : nullptr;
    return pin ? pin->hcKeyOpacity(opacity) : opacity;
}

HalSuppression readSuppression(const CFrFeatureCKPriSec& s) {
    HalSuppression v;
    v.hue = s.hcSuppressionHueVal();
    v.selectivity = s.hcSuppressionSelectivityVal();
    v.luma = s.hcSuppressLumaVal();
    v.chroma = s.hcSuppressChromaVal();
    v.auxHue = s.hcSuppressionAuxHueVal();
    return v;
}

// A send's channel and internal routing as the calculation reads them.
void readSend(const CFrFEffectsSend& send, bool transformed, int logicalME, HalEfxSendReading& r) {
    r.logicalME = logicalME;
    // One read of the bus: the channel is its translation.
    const short bus = send.hcEfxSendInternalBus();
    const unsigned channel = static_cast<unsigned>(
        CFrFEffectsSend::translate(static_cast<eEfxSendInternalBusType>(bus)));
    r.channel = channel;
    r.transformed = transformed && channel < 16;
    r.internalBus = bus;
    r.vvMode = send.hcEfxSendVVorVK();
}

}  // namespace

bool CHalMEReadings::KeptVideo::take(const CFrFeatureVideoProc& vp,
                                     const CFrFeatureRGBColorCorrector& rgb) {
    if (stands.check(vp, rgb))
        return false;
    // The frame's counts move with any processor's store: a reading of the
    // same bytes moves nothing.
    HalKeyerVideoProc now;
    std::memset(static_cast<void*>(&now), 0, sizeof now);
    hcReadJoinedVideo(vp, rgb, now);
    if (std::memcmp(&now, &reading, sizeof now) == 0)
        return false;
    std::memcpy(static_cast<void*>(&reading), &now, sizeof now);
    return true;
}

namespace {

// A complex or simple wipe's shape settings; both have the same getters.
template <typename Wipe>
void readShape(const Wipe& w, HalWipeShape& s) {
    s.pattern = w.hcPatternVal();
    s.positionerMode = w.hcPositionerModeVal();
    s.horiz = w.hcPositionerHorizVal();
    s.vert = w.hcPositionerVertVal();
    s.rotationOn = w.hcRotationOnVal();
    s.rotationMode = w.hcRotationModeVal();
    s.rotationAngle = w.hcRotationAngleVal();
    s.rotationMagnitude = w.hcRotationMagnitudeVal();
    s.rotationSpeed = w.hcRotationSpeedVal();
    s.aspectOn = w.hcAspectOnVal();
    s.aspectRatio = w.hcAspectRatioVal();
    s.repeatHOn = w.hcRepeatHOnVal();
    s.repeatH = w.hcRepeatHorizVal();
    s.repeatVOn = w.hcRepeatVOnVal();
    s.repeatV = w.hcRepeatVertVal();
    s.modulationType = w.hcModulationTypeVal();
    s.modHLock = w.hcModulationHorzLockOnVal();
    s.modHWave = w.hcModulationHorzWaveformVal();
    s.modHAmplitude = w.hcModulationHorzAmplitudeVal();
    s.modHFrequency = w.hcModulationHorzFrequencyVal();
    s.modVLock = w.hcModulationVertLockOnVal();
    s.modVWave = w.hcModulationVertWaveformVal();
    s.modVAmplitude = w.hcModulationVertAmplitudeVal();
    s.modVFrequency = w.hcModulationVertFrequencyVal();
    s.splitOn = w.hcSplitOffsetOnVal();
    s.split = w.hcSplitOffsetVal();
    s.patternMixOn = w.hcPatternMixOnVal();
    s.patternMixType = w.hcPatternMixTypeVal();
    s.patternMix = w.hcPatternMixRatioVal();
}

void readWash(const CFrFWashGen& w, HalWashGen& h) {
    h.source = w.hcSourceVal();
    h.clip = w.hcClipVal();
    h.gain = w.hcGainVal();
}

void readMask(const CFrFeatureMaskGen& m, HalMaskGen& h) {
    h.source = m.hcMaskGenSourceVal();
    h.clip = m.hcMaskGenClipVal();
    h.gain = m.hcMaskGenGainVal();
    h.invert = m.hcMaskGenInvertOnVal();
}

void readMatteGen(CFrFMatteGen& gen, HalMatteGen& m) {
    m.washOn = gen.hcWashOnVal();
    for (unsigned short c = 0; c < 2; ++c) {
        CFrFeatureMatteColor& colour = gen.hcGetMatteColor(c);
        m.colour[c].hue = colour.hcMatteColorHueVal();
        m.colour[c].saturation = colour.hcMatteColorSaturationVal();
        m.colour[c].luminance = colour.hcMatteColorBrightnessVal();
        m.colour[c].fillSource = colour.hcMatteColorFillSourceVal();
    }
}

void readKeyerWipes(CKeyerGenerators& g, HalKeyerWipes& w) {
    readWash(g.wash(0), w.fillWash);
    readWash(g.wash(1), w.borderWash);
    const CFrFPresetPattern& p = g.presetPattern();
    w.pattern.source = p.hcSourceVal();
    w.pattern.direction = p.hcDirectionVal();
    w.pattern.size = p.hcSizeVal();
    w.pattern.softness = p.hcSoftnessVal();
    w.pattern.softnessOn = p.hcSoftnessOnVal();
    w.pattern.borderOn = p.hcBorderOnVal();
    w.pattern.borderWidth = p.hcBorderWidthVal();
    w.pattern.borderOffset = p.hcBorderOffsetVal();
    w.pattern.borderOpacity = p.hcBorderOpacityVal();
    w.pattern.symmetry = p.hcBorderSoftnessSymmetryVal();
    readMask(g.forceMask(), w.force);
    readMask(g.inhibitMask(), w.inhibit);
    const CFrFBoxGen& box = g.box();
    w.boxLeft = box.hcLeftVal();
    w.boxRight = box.hcRightVal();
    w.boxTop = box.hcTopVal();
    w.boxBottom = box.hcBottomVal();
    for (int s = 0; s < 2; ++s)
        readShape(g.simpleWipe(s), w.simple[s]);
    for (int m = 0; m < 3; ++m)
        readMatteGen(g.matte(m), w.mattes[m]);
    const CFrFeatureBorderline& b = g.borderline();
    w.borderline.type = b.hcBorderlineKeyBorderType().getVal();
    w.borderline.size = b.hcBorderlineSize().getVal();
    w.borderline.angle = b.hcBorderlineAngle().getVal();
    w.borderline.opacity = b.hcBorderlineOpacity().getVal();
}

void readTransWipe(CFrFeatureTransWipe& wipe, HalTransWipe& w) {
    w.present = true;
    w.source = wipe.hcTransitionSourceVal();
    w.direction = wipe.hcDirectionVal();
    w.borderOn = wipe.hcBorderOnVal();
    w.softnessOn = wipe.hcSoftnessOnVal();
    w.borderWidth = wipe.hcBorderWidthVal();
    w.borderOffset = wipe.hcBorderOffsetVal();
    w.symmetry = wipe.hcBorderSoftnessSymmetryVal();
    w.softness = wipe.hcSoftnessVal();
    readWash(*wipe.hcWashGen(), w.wash);
}

// What the calculation reads of the chroma keyer but its auto-setup's
// cursor and picker.
void readChroma(CFrFeatureChromaKeyer& ck, HalChromaKey& c) {
    c.reshape = ck.hcKeyReshapingOnVal();
    c.shadowOn = ck.hcShadowOnVal();
    c.shadowClip = ck.hcShadowClipVal();
    c.shadowGain = ck.hcShadowGainVal();
    c.shadowOpacity = ck.hcShadowOpacityVal();
    c.flareOn = ck.hcFgndFlareSuppressionOnVal();
    c.flare = ck.hcFgndFlareSuppressionVal();
    c.coringOn = ck.hcCoringOnVal();
    c.coring = ck.hcLumaCoringLevelVal();
    c.fringeOn = ck.hcFringeOnVal();
    c.fringe = ck.hcFringeLevelVal();
    c.secondaryOn = ck.hcSecondarySuppressionOnVal();
    c.primary = readSuppression(ck.hcGetPrimarySuppression());
    c.secondary = readSuppression(ck.hcGetSecondarySuppression());
}

// A count a mark also moves, as at the last look at the mark: while it
// stands the mark need not be looked at. Without a count the mark is
// looked at every time.
struct MarkCount {
    const std::atomic<uint32_t>* count = nullptr;
    uint32_t moves = 0;
    bool stands() const { return count && count->load(std::memory_order_acquire) == moves; }
    // Before the mark is taken: a store landing after it moves it again.
    void look(const std::atomic<uint32_t>* c) {
        count = c;
        moves = c ? c->load(std::memory_order_acquire) : 0;
    }
};

// A number no other take of any reader has had; never 0.
unsigned long long nextTake() {
    static std::atomic<unsigned long long> takes{0};
    return takes.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

class CHalMEReadings::KeyerReader : public CHalKeyerIF {
public:
    // The generators, colour units, key ramp and M/E are the keyer's for its
    // life: taken once, so a field that keeps their readings need not load
    // them from the keyer.
    KeyerReader(CFrFeatureKeyer& k, int index)
        : mKeyer(k),
          mGeneratorsOf(k.hcGenerators()),
          mColour(k.getColourUnits()),
          mpRamp(k.getKeyRamp()),
          mpME(k.getME()),
          mIndex(index) {
        // Padding and all, so a kept reading copied out compares equal.
        std::memset(static_cast<void*>(&mGenerators), 0, sizeof mGenerators);
        std::memset(static_cast<void*>(&mWipes), 0, sizeof mWipes);
        std::memset(static_cast<void*>(&mChroma), 0, sizeof mChroma);
        std::memset(static_cast<void*>(&mSend), 0, sizeof mSend);
        zero(mAutoSetup);
        zero(mField);
    }

    void hcPrefetch() override {
        mKeyer.prefetchFieldReading();
        // A moved walk count has the read take the generators' mark.
        if (!mGeneratorsWalk.stands())
            mGeneratorsOf.prefetchReadingMark();
    }

    bool hcRead(HalKeyerReading& r) override {
        CFrFeatureKeyer& k = mKeyer;
        // Whether a value of the reading moved since the reading was last
        // taken whole; a block read again with the values it held moves
        // nothing.
        bool moved = mTake == 0;
        // The keyer's own values are read again only after a store moved
        // one (the first read takes the mark too); the mark is looked at
        // only after the count it also moves moved.
        if (!mOwnRead || !mOwnCount.stands()) {
            mOwnCount.look(k.readingCount());
            if (k.takeReadingMark() || !mOwnRead) {
                readOwn(k, mOwn);
                mOwnRead = true;
                moved = true;
            }
        }
        const CFrFeatureKeyerBusGrp& bus = k.readonlyBusGrp();
        // The near sources and the cut the key store may put in their place
        // are read again only after the count their stores move moved (the
        // bus is the keyer's own for its life).
        if (!mSourcesRead || !mSourcesCount.stands()) {
            mSourcesCount.look(k.sourcesCount());
            const CFrFeatureKeyerBusGrp* current = k.hcCurrentBus();
            Sources now;
            now.selfKey = bus.getFrontFillSourceID() == k.getCurrentCutID();
            now.cutId = current->getCutID();
            now.nearFillId = current->hcGetNearFillSourceID();
            moved = moved || !mSourcesRead || now.selfKey != mSources.selfKey ||
                    now.cutId != mSources.cutId || now.nearFillId != mSources.nearFillId;
            mSources = now;
            mSourcesRead = true;
        }
        // The generator blocks are read again only after a store moved one
        // of their values.
        CKeyerGenerators& g = mGeneratorsOf;
        // While the M/E's walk count the mark also moves stands, the mark is
        // not looked at (the count is loaded before the take; the pointer is
        // the keyer's for its life).
        if (!mGeneratorsWalk.stands() || mGeneratorsTake == 0) {
            mGeneratorsWalk.look(g.readingWalkCount());
            // The first read takes the mark too: it reads every value.
            if (g.takeReadingMark() || mGeneratorsTake == 0) {
                mGenerators.forceOpacity = g.forceMask().hcMaskGenOpacityVal();
                mGenerators.inhibitOpacity = g.inhibitMask().hcMaskGenOpacityVal();
                mGenerators.patternBorderOpacity = g.presetPattern().hcBorderOpacityVal();
                readKeyerWipes(g, mWipes);
                mGeneratorsTake = nextTake();
                moved = true;
            }
        }
        CKeyerColourUnits& colour = mColour;
        CFrFeatureChromaKeyer& ck = colour.chromaKeyer();
        // The chroma and suppression values are read again only after a
        // store moved one.
        // The mark is looked at only after the count it also moves moved
        // (loaded before the take; the count is the M/E's for the keyer's
        // life).
        if (!mChromaCount.stands() || mChromaTake == 0) {
            mChromaCount.look(ck.readingCount());
            if (ck.takeReadingMark() || mChromaTake == 0) {
                readChroma(ck, mChroma);
                mChromaTake = nextTake();
                moved = true;
            }
        }
        // The auto-setup's cursor, picker, position and width likewise, after
        // the M/E's count their stores move moved.
        if (!mAutoSetupRead || !mAutoSetupCount.stands()) {
            mAutoSetupCount.look(ck.autoSetupCount());
            AutoSetup now;
            zero(now);
            now.cursorOn = ck.hcAutoSetupCursorOnVal();
            now.pickerOn = ck.hcAutoSetupColorPickerOnVal();
            now.cursorX = ck.hcAutoSetupXVal();
            now.cursorY = ck.hcAutoSetupYVal();
            now.cursorWidth = ck.hcAutoSetupCursorWidthVal();
            moved = takeIfMoved(now, mAutoSetup) || moved;
            mAutoSetupRead = true;
        }
        moved = mVideo.take(colour.videoProc(), colour.rgbCorrector()) || moved;
        // The send is read again only after the M/E's count of its keyers'
        // send and TE-enabled changes moved (taken first: a change landing
        // during the read moves it again).
        const std::atomic<uint32_t>* sendMoves = k.sendMoves();
        const uint32_t moves = sendMoves ? sendMoves->load(std::memory_order_acquire) : 0;
        if (!sendMoves || !mSendRead || moves != mSendMoves) {
            CKeyerEfxSend& efx = k.getEfxSend();
            HalEfxSendReading now;
            zero(now);
            readSend(efx.getEffectsSend(), efx.isTEEnabled(),
                     mpME ? static_cast<int>(mpME->getLogicalMEId()) : -1, now);
            moved = takeIfMoved(now, mSend) || moved;
            mSendMoves = moves;
            mSendRead = true;
        }
        // The cut source's configuration: its fixed linear clips and whether
        // it is an M/E output or already shaped. Only the rules that use it
        // look it up.
        const bool cutLookedUp = mOwn.mode == 0 || (mSources.selfKey && mOwn.shapingControl == 0);
        if (cutLookedUp != mCutLookedUp) {
            mCutLookedUp = cutLookedUp;
            moved = true;
        }
        if (cutLookedUp) {
            // Looked up again only after the near sources, the source tables
            // and aliases, the registry or a source's clips, input type or
            // shaping moved (loaded before the look-up).
            const uint32_t sources = CFrFeatureKeyerBusGrp::readingCount();
            const uint32_t tables = CXptTables::count();
            const uint32_t answers = CSources::cutAnswerCount();
            CutAnswers& a = mCutAnswers;
            if (!a.read || a.sources != sources || a.tables != tables || a.answers != answers) {
                const HalCutSource none;
                HalCutSource now;
                zero(now);
                now.fixedClipHi = none.fixedClipHi;
                now.fixedClipLo = none.fixedClipLo;
                if (const CSystemConfig* config =
                        CServiceRegistry::instance().find<CSystemConfig>()) {
                    const unsigned short cut = bus.cutEngSource();
                    now.fixedClipHi = config->getFixedLinearClipHi(cut);
                    now.fixedClipLo = config->getFixedLinearClipLo(cut);
                    now.isMEOutput = config->isMEOutput(cut) || config->isEDPMOutput(cut);
                    now.shapedVideo = config->isShapedVideo(cut);
                }
                if (takeIfMoved(now, a.cut) || !a.read)
                    moved = true;
                a.sources = sources;
                a.tables = tables;
                a.answers = answers;
                a.read = true;
            }
        }
        // What has no count is read every field and compared.
        PerField f;
        zero(f);
        f.showKey = k.isShowKeyOn();
        CFrFeatureKeyStore& store = *k.hcKeyStore();
        f.keyStore.freezeFill = static_cast<int>(store.hcKeyStoreFreezeFill());
        f.keyStore.freezeCut = static_cast<int>(store.hcKeyStoreFreezeCut());
        f.keyStore.selectFill = store.hcKeyStoreSelectFill();
        f.keyStore.selectCut = store.hcKeyStoreSelectCut();
        f.keyStore.fillInUse = store.isFillPageInUse();
        f.keyStore.cutInUse = store.isCutPageInUse();
        f.keyStore.page1CutWithKey = store.hcPage1CutWithKey();
        f.keyStore.page2CutWithKey = store.hcPage2CutWithKey();
        f.keyStore.page1CutNeedsShaping = store.hcDoesPage1CutNeedsShaping();
        f.keyStore.page2CutNeedsShaping = store.hcDoesPage2CutNeedsShaping();
        // Only a cut grab asks for the cut source's key type.
        f.keyStore.cutKeyTypeNone = false;
        if (f.keyStore.freezeCut == kKeyStoreFreezeCutPage1 ||
            f.keyStore.freezeCut == kKeyStoreFreezeCutPage2) {
            const CSystemConfig* config = CServiceRegistry::instance().find<CSystemConfig>();
            f.keyStore.cutKeyTypeNone = config && config->getKeyType(mSources.cutId) == kSourceNone;
        }
        CMETransitions* transitions = mpME ? mpME->getTransitions() : nullptr;
        f.onAir = transitions ? transitions->getMode().isKeyOnAir(mIndex) : 0;
        moved = takeIfMoved(f, mField) || moved;
        if (moved)
            mTake = nextTake();
        // A reading that holds this take holds every value as it stands.
        const bool whole = sKeepWhole.load(std::memory_order_relaxed);
        if (whole && r.readingTake == mTake)
            return true;
        write(r);
        r.readingTake = whole ? mTake : 0;
        return true;
    }

    // Off: every reading is written in full and holds no reading take (the
    // twin the tests compare the kept reading with).
    static void setKeepingWhole(bool on) { sKeepWhole.store(on, std::memory_order_relaxed); }

    void hcSetOffsetGain(float offset, float gain) override {
        mKeyer.hcSetKeyerOffsetVal(offset);
        mKeyer.hcSetKeyerGainVal(gain);
        mKeyer.updateClipHiLo();
    }
    void hcSetSuppression(bool secondary, const HalSuppression& v) override {
        CFrFeatureChromaKeyer& ck = mKeyer.getColourUnits().chromaKeyer();
        CFrFeatureCKPriSec& s =
            secondary ? ck.hcGetSecondarySuppression() : ck.hcGetPrimarySuppression();
        s.hcSetSuppressionHueVal(v.hue);
        s.hcSetSuppressionSelectivityVal(v.selectivity);
        s.hcSetSuppressLumaVal(v.luma);
        s.hcSetSuppressChromaVal(v.chroma);
    }
    void hcSetSecondarySuppressionOn(bool on) override {
        mKeyer.getColourUnits().chromaKeyer().hcSetSecondarySuppressionOnVal(on);
    }
    void hcSetAutoSetupOff(bool cursor, bool picker) override {
        CFrFeatureChromaKeyer& ck = mKeyer.getColourUnits().chromaKeyer();
        if (cursor)
            ck.hcSetAutoSetupCursorOff();
        if (picker)
            ck.hcSetAutoSetupColorPickerOnVal(false);
    }
    void hcSetCursorPosition(float x, float y) override {
        CFrFeatureChromaKeyer& ck = mKeyer.getColourUnits().chromaKeyer();
        ck.hcSetAutoSetupXVal(x);
        ck.hcSetAutoSetupYVal(y);
    }
    void hcSetOpacity(float opacity) override { mKeyer.hcSetKeyerOpacityVal(opacity); }
    void hcSetShowKey(bool on) override { mKeyer.setShowKey(on); }
    void hcSetMatteFill(bool on) override { mKeyer.hcSetKeyerMatteFillOnVal(on); }
    void hcSetInvert(bool on) override { mKeyer.hcSetKeyerInvertOnVal(on); }
    void hcSetKeyRampAutoSetup(bool on) override {
        if (mpRamp)
            mpRamp->setChromaKeyAutoSetupOn(on);
    }
    void hcSetKeyReshaping(bool on) override {
        mKeyer.getColourUnits().chromaKeyer().hcSetKeyReshapingOnVal(on);
    }
    void hcSetBeingShaped(bool on) override { mKeyer.hcSetSourceIsBeingShapedInKeyer(on); }
    void hcKeyStoreGrabbed(bool cut, int page, bool cutWithKey, bool needsShaping) override {
        CFrFeatureKeyStore& store = *mKeyer.hcKeyStore();
        const unsigned short select = page == 2 ? KeyStorePage2Frame : KeyStorePage1Frame;
        if (!cut) {
            store.hcSetKeyStoreFreezeFill(kKeyStoreFreezeNone);
            if (page == 2)
                store.hcSetKeyStorePage2Fill(true);
            else
                store.hcSetKeyStorePage1Fill(true);
            store.showSelectFill(select);
            return;
        }
        store.hcSetKeyStoreFreezeCut(kKeyStoreFreezeNone);
        if (page == 2) {
            store.hcSetKeyStorePage2Cut(true);
            store.showSelectCut(select);
            store.hcSetPage2CutWithKey(cutWithKey);
            store.hcSetPage2CutNeedsShaping(needsShaping);
        } else {
            store.hcSetKeyStorePage1Cut(true);
            store.showSelectCut(select);
            store.hcSetPage1CutWithKey(cutWithKey);
            store.hcSetPage1CutNeedsShaping(needsShaping);
        }
    }

private:
    // Every value into the reading; a kept block only where the reading
    // holds another take of it.
    void write(HalKeyerReading& r) const {
        r.mode = mOwn.mode;
        r.shapingControl = mOwn.shapingControl;
        r.sShapingMode = mOwn.sShapingMode;
        r.videoKey = mOwn.videoKey;
        r.matteFill = mOwn.matteFill;
        r.invert = mOwn.invert;
        r.fgBgMode = mOwn.fgBgMode;
        r.clip = mOwn.clip;
        r.gain = mOwn.gain;
        r.keySize = mOwn.keySize;
        r.horizPosition = mOwn.horizPosition;
        r.opacity = mOwn.opacity;
        r.partition = mOwn.partition;
        r.selfKey = mSources.selfKey;
        r.showKey = mField.showKey;
        if (r.generatorsTake != mGeneratorsTake) {
            std::memcpy(static_cast<void*>(&r.generators), &mGenerators, sizeof mGenerators);
            std::memcpy(static_cast<void*>(&r.wipes), &mWipes, sizeof mWipes);
            r.generatorsTake = mGeneratorsTake;
        }
        if (r.chromaTake != mChromaTake) {
            std::memcpy(static_cast<void*>(&r.chroma), &mChroma, sizeof mChroma);
            r.chromaTake = mChromaTake;
        }
        HalChromaKey& c = r.chroma;
        c.cursorOn = mAutoSetup.cursorOn;
        c.pickerOn = mAutoSetup.pickerOn;
        c.cursorX = mAutoSetup.cursorX;
        c.cursorY = mAutoSetup.cursorY;
        c.cursorWidth = mAutoSetup.cursorWidth;
        std::memcpy(static_cast<void*>(&r.vp), &mVideo.reading, sizeof r.vp);
        std::memcpy(static_cast<void*>(&r.send), &mSend, sizeof mSend);
        r.cutId = mSources.cutId;
        r.cut = HalCutSource();
        if (mCutLookedUp)
            r.cut = mCutAnswers.cut;
        std::memcpy(static_cast<void*>(&r.keyStore), &mField.keyStore, sizeof r.keyStore);
        r.nearFillId = mSources.nearFillId;
        r.onAir = mField.onAir;
    }

    // Bytes and all, so values read again compare with the kept ones.
    template <typename T>
    static void zero(T& v) {
        std::memset(static_cast<void*>(&v), 0, sizeof v);
    }
    template <typename T>
    static bool takeIfMoved(const T& now, T& kept) {
        if (std::memcmp(&now, &kept, sizeof now) == 0)
            return false;
        std::memcpy(static_cast<void*>(&kept), &now, sizeof now);
        return true;
    }

    // The keyer's own values the reading takes, as last read.
    struct Own {
        int mode = 0;
        int shapingControl = 0;
        int sShapingMode = 0;
        bool videoKey = false;
        bool matteFill = false;
        bool invert = false;
        int fgBgMode = 0;
        float clip = 0.0f;
        float gain = 0.0f;
        float keySize = 0.0f;
        float horizPosition = 0.0f;
        float opacity = 0.0f;
        int partition = 0;
    };
    static void readOwn(const CFrFeatureKeyer& k, Own& o) {
        o.mode = static_cast<int>(k.hcKeyerModeVal());
        o.shapingControl = k.hcKeyerForceShapingVal();
        o.sShapingMode = k.hcKeyerShapingmodeVal();
        o.videoKey = k.isVideoKey();
        o.matteFill = k.hcKeyerMatteFillOnVal();
        o.invert = k.hcKeyerInvertOnVal();
        o.fgBgMode = k.hcKeyerFrgdBkgdModeVal();
        o.clip = k.hcKeyerOffsetVal();
        o.gain = k.hcKeyerGainVal();
        o.keySize = k.hcKeyerKeySizeVal();
        o.horizPosition = k.hcKeyHorzPositionVal();
        o.opacity = k.hcKeyerOpacityVal();
        o.partition = k.splitAssignVal();
    }

    // The cut source's configuration answers, with the counts they were
    // looked up under.
    struct CutAnswers {
        bool read = false;
        uint32_t sources = 0, tables = 0, answers = 0;
        HalCutSource cut;
    };

    // What the reading takes of the near sources, as last read.
    struct Sources {
        bool selfKey = false;
        unsigned short cutId = 0;
        unsigned short nearFillId = 0;
    };
    struct AutoSetup {
        bool cursorOn = false;
        bool pickerOn = false;
        float cursorX = 0.0f;
        float cursorY = 0.0f;
        unsigned short cursorWidth = 0;
    };
    // What is read every field: the show key, the key store and whether
    // the key is on air.
    struct PerField {
        bool showKey = false;
        int onAir = 0;
        HalKeyStore keyStore;
    };

    // What every field looks at comes first, side by side; the kept blocks
    // copied out only after a take follow.
    CFrFeatureKeyer& mKeyer;
    CKeyerGenerators& mGeneratorsOf;
    CKeyerColourUnits& mColour;
    CKeyRamp* mpRamp;
    CFrFeatureME* mpME;
    int mIndex;
    bool mSourcesRead = false;
    bool mAutoSetupRead = false;
    bool mOwnRead = false;
    bool mSendRead = false;
    uint32_t mSendMoves = 0;
    // The count the sources' and cut page's marks move.
    MarkCount mSourcesCount;
    // The count the auto-setup's marks move.
    MarkCount mAutoSetupCount;
    // The count the keyer's mark moves.
    MarkCount mOwnCount;
    // The walk count the generators' mark moves.
    MarkCount mGeneratorsWalk;
    // The count the chroma keyer's mark moves.
    MarkCount mChromaCount;
    // The cut source's answers are in the reading.
    bool mCutLookedUp = false;
    // The take numbers of the kept blocks and of the whole reading; 0 until
    // the first read.
    unsigned long long mGeneratorsTake = 0;
    unsigned long long mChromaTake = 0;
    unsigned long long mTake = 0;
    static inline std::atomic<bool> sKeepWhole{true};
    PerField mField;
    Sources mSources;
    CutAnswers mCutAnswers;
    AutoSetup mAutoSetup;
    Own mOwn;
    HalEfxSendReading mSend;
    KeptVideo mVideo;
    HalKeyerGenerators mGenerators;
    HalKeyerWipes mWipes;
    HalChromaKey mChroma;
};

CHalMEReadings::CHalMEReadings(CFrFeatureME& me) : mME(me) {
    std::memset(static_cast<void*>(mComplexShapes), 0, sizeof mComplexShapes);
    std::memset(static_cast<void*>(mTransWipes), 0, sizeof mTransWipes);
    std::memset(static_cast<void*>(mBkgdSends), 0, sizeof mBkgdSends);
}

CHalMEReadings::~CHalMEReadings() = default;

void CHalMEReadings::setKeepingWholeKeyerReadings(bool on) {
    KeyerReader::setKeepingWhole(on);
}

CHalKeyerIF* CHalMEReadings::keyer(unsigned short k) {
    if (k >= kNumKeyersPerME)
        return nullptr;
    CFrFeatureKeyer* keyer = mME.hcGetKeyer(k);
    if (!keyer)
        return nullptr;
    // Made on the first field, kept for the M/E's life.
    if (!mKeyers[k])
        mKeyers[k] = std::make_unique<KeyerReader>(*keyer, k);
    return mKeyers[k].get();
}

bool CHalMEReadings::bkgd(unsigned short b, HalBkgdReading& r) {
    unsigned long long take = 0;
    return bkgd(b, r, take);
}

bool CHalMEReadings::bkgd(unsigned short b, HalBkgdReading& r, unsigned long long& take) {
    CFrFeatureBkgd* bkgd = b < kNumBkgdsPerME ? mME.hcGetBkgd(b) : nullptr;
    if (!bkgd) {
        take = 0;
        return false;
    }
    // A background's bus is its own for its life: read once.
    KeptBkgdBus& id = mBkgdBuses[b];
    bool moved = id.bkgd != bkgd;
    if (moved) {
        id.bus = static_cast<int>(bkgd->getBusId());
        id.bkgd = bkgd;
    }
    // A, B and U1 are partition 0's; C, D and U2 partition 1's.
    const int partition = (id.bus == 2 || id.bus == 3 || id.bus == 5) ? 1 : 0;
    CMETransitions* transitions = mME.getTransitions();
    const bool normal = !transitions || transitions->getPartition(partition).isAllocationNormal();
    moved = moved || normal != id.allocationNormal;
    id.allocationNormal = normal;
    KeptVideo& video = mBkgdVideo[b];
    moved = video.take(bkgd->hcVideoProc(), bkgd->hcRGBColorCorrector()) || moved;
    // Taken first: a change landing during the read moves it again.
    KeptBkgdSend& kept = mBkgdSends[b];
    const std::atomic<uint32_t>& count = mME.bkgdsTEMoves();
    const uint32_t moves = count.load(std::memory_order_acquire);
    if (!kept.counted || kept.bkgd != bkgd || moves != kept.moves) {
        CBkgdEfxSend& efx = bkgd->getEfxSend();
        HalEfxSendReading now;
        std::memset(static_cast<void*>(&now), 0, sizeof now);
        readSend(efx.getEffectsSend(), efx.isTEEnabled(), static_cast<int>(mME.getLogicalMEId()),
                 now);
        if (std::memcmp(&now, &kept.send, sizeof now) != 0) {
            std::memcpy(static_cast<void*>(&kept.send), &now, sizeof now);
            moved = true;
        }
        kept.counted = efx.movesCount(&count);
        kept.moves = moves;
        kept.bkgd = bkgd;
    }
    // The caller still holds the answer of this take: nothing to copy.
    if (moved || id.take == 0)
        id.take = nextTake();
    if (take == id.take)
        return true;
    take = id.take;
    r.bus = id.bus;
    r.allocationNormal = normal;
    std::memcpy(static_cast<void*>(&r.vp), &video.reading, sizeof r.vp);
    std::memcpy(static_cast<void*>(&r.send), &kept.send, sizeof kept.send);
    return true;
}

bool CHalMEReadings::transitionState(HalTransitionState& t) {
    CMETransitions* transitions = mME.getTransitions();
    if (!transitions)
        return false;
    // Loaded before the wipes are looked at: a store landing meanwhile moves
    // them again for the next field.
    const uint32_t transWipes = mME.transWipesMoves().load(std::memory_order_acquire);
    const uint32_t shapes = mME.complexShapesMoves().load(std::memory_order_acquire);
    // The main ramps and the marks of the complex wipes whose count moved,
    // asked for together: each is the first line of a cold object.
    for (int p = 0; p < 2; ++p)
        if (const CMainRamp* ramp =
                static_cast<const CMETransitions*>(transitions)->getMainRamp(p))
            __builtin_prefetch(ramp);
    for (int g = 0; g < static_cast<int>(std::size(mComplexShapes)); ++g) {
        CFrFeatureComplexWipe& wipe = transitions->getComplexWipe(g);
        if (!mComplexShapes[g].stands(wipe, shapes))
            __builtin_prefetch(&wipe.hcShapeMark());
    }
    for (int p = 0; p < 2; ++p) {
        CMainRamp* ramp = static_cast<const CMETransitions*>(transitions)->getMainRamp(p);
        HalMainRamp& r = t.ramps[p];
        r = HalMainRamp();
        if (!ramp)
            continue;
        r.ramp = ramp->hcRamp();
        r.type = ramp->hcTransitionType();
        r.ftm1 = ramp->hcGetFadeThruMatteTransitionPoint1();
        r.ftm2 = ramp->hcGetFadeThruMatteTransitionPoint2();
        r.fam1 = ramp->hcGetFAMTransitionPoint1();
        r.fam2 = ramp->hcGetFAMTransitionPoint2();
        r.nam1 = ramp->hcGetNAMTransitionPoint1();
        r.nam2 = ramp->hcGetNAMTransitionPoint2();
        r.namSoftness = ramp->hcGetNAMTransitionSoftness();
        r.namPlateau = ramp->hcGetNAMTransitionPlateau();
        r.ftmFullBkgd = ramp->hcIsFadeThruMatteFullBkgd();
        CFrFeaturePartition& partition = transitions->getPartition(p);
        t.layered[p] = partition.isLayeredModeOn();
        for (unsigned short w = 0; w < 2; ++w) {
            CFrFeatureTransWipe* wipe = partition.hcGetTransWipe(w);
            if (!wipe) {
                t.wipeMattes[p][w].present = false;
                t.transWipes[p][w] = HalTransWipe();
                continue;
            }
            const KeptTransWipe& kept = transWipe(p, w, *wipe, transWipes);
            std::memcpy(static_cast<void*>(&t.wipeMattes[p][w]), &kept.mattes, sizeof kept.mattes);
            std::memcpy(static_cast<void*>(&t.transWipes[p][w]), &kept.wipeValues,
                        sizeof kept.wipeValues);
        }
    }
    for (int k = 0; k < kNumKeyersPerME; ++k) {
        CKeyRamp* ramp = transitions->getKeyRamp(static_cast<KeyerIDType>(k));
        CFrFeatureKeyer* keyer = mME.hcGetKeyer(static_cast<unsigned short>(k));
        t.hasKeyer[k] = ramp && keyer;
        t.keyRamps[k].ramp = ramp ? ramp->hcRamp() : 0.0f;
        t.keyRamps[k].showKey = ramp && ramp->hcIsShowKeyOn();
        if (keyer) {
            const KeptKeyMix& mix = keyMix(k, *keyer);
            t.keyOpacity[k] = mix.opacity;
            t.keyPartition[k] = mix.partition;
        } else {
            t.keyOpacity[k] = 0.0f;
            t.keyPartition[k] = 0;
        }
    }
    for (int o = 0; o < 4; ++o) {
        const CPGMOutput& out = transitions->getPGMOutput(o);
        HalPGMOutput& h = t.outputs[o];
        for (int s = 0; s < 2; ++s) {
            for (int l = 0; l < kNumKeyersPerME; ++l) {
                h.key[s][l] = out.hcKey(s, l);
                h.active[s][l] = out.hcKeyIsActive(s, l);
            }
            h.bkgd[s] = out.hcBackground(s);
        }
        h.useRamp = out.hcUseRamp();
        h.pvwTrans = out.hcIsPvwTransOn();
    }
    for (int g = 0; g < 4; ++g)
        std::memcpy(static_cast<void*>(&t.complexWipes[g]),
                    &complexShape(g, transitions->getComplexWipe(g), shapes),
                    sizeof(HalWipeShape));
    t.meMode = static_cast<int>(mME.getMeMode());
    t.edpm = mME.getMEincarnation() == kEDPM;
    return true;
}

const CHalMEReadings::KeptKeyMix& CHalMEReadings::keyMix(int k, CFrFeatureKeyer& keyer) {
    KeptKeyMix& kept = mKeyMixes[k];
    // Loaded before the values are read: a store landing meanwhile moves it
    // again for the next field.
    const uint32_t moves = mME.keyMixMoves(k).load(std::memory_order_acquire);
    if (!kept.read || kept.keyer != &keyer || kept.moves != moves) {
        kept.opacity = keyMixOpacity(keyer);
        kept.partition = keyer.splitAssignVal();
        kept.keyer = &keyer;
        kept.moves = moves;
        kept.read = true;
        ++mKeyMixReads;
    }
    return kept;
}

const HalWipeShape& CHalMEReadings::complexShape(int g, CFrFeatureComplexWipe& wipe,
                                                 uint32_t moves) {
    KeptShape& k = mComplexShapes[g];
    if (k.stands(wipe, moves))
        return k.shape;
    // Taken before the values are read: a store landing during the read
    // marks again for the next field.
    CParamChangeMark& mark = wipe.hcShapeMark();
    if (mark.take() || k.wipe != &wipe) {
        readShape(wipe, k.shape);
        k.wipe = &wipe;
    }
    k.counted = mark.alsoCounted() == &mME.complexShapesMoves();
    k.moves = moves;
    return k.shape;
}

const CHalMEReadings::KeptTransWipe& CHalMEReadings::transWipe(int p, int w,
                                                               CFrFeatureTransWipe& wipe,
                                                               uint32_t moves) {
    KeptTransWipe& k = mTransWipes[p][w];
    // While the M/E's count the mark also moves stands, the mark is not
    // looked at.
    if (k.counted && k.wipe == &wipe && k.moves == moves)
        return k;
    CParamChangeMark& mark = wipe.hcReadingMark();
    k.counted = mark.alsoCounted() == &mME.transWipesMoves();
    k.moves = moves;
    if (mark.take() || k.wipe != &wipe) {
        HalMatteGen gen;
        readMatteGen(*wipe.hcMatteGen(), gen);
        k.mattes.present = true;
        k.mattes.washOn = gen.washOn;
        k.mattes.colour[0] = gen.colour[0];
        k.mattes.colour[1] = gen.colour[1];
        readTransWipe(wipe, k.wipeValues);
        k.wipe = &wipe;
    }
    return k;
}

ResizerKeyerState CHalMEReadings::resizerKeyerState(CFrFeatureME& me, int keyer) {
    ResizerKeyerState st;
    st.logicalME = static_cast<int>(me.getLogicalMEId());
    CFrFeatureKeyer* k = keyer >= 0 && keyer < kNumKeyersPerME
                             ? me.hcGetKeyer(static_cast<unsigned short>(keyer))
                             : nullptr;
    if (k == nullptr)
        return st;
    st.hasKeyer = true;
    if (CMETransitions* t = me.getTransitions())
        st.onAir = t->getMode().isKeyOnAir(keyer);
    st.keyMode = static_cast<short>(k->hcKeyerModeVal());
    st.cutId = static_cast<short>(k->getCurrentCutID());
    st.nearFillSource = static_cast<short>(k->readonlyBusGrp().hcGetNearFillSourceID());
    st.resizerEnabled = k->isResizerEnabled();
    return st;
}

ResizerKeyerState CHalMEReadings::keptResizerKeyerState(int keyer) {
    CFrFeatureKeyer* k = keyer >= 0 && keyer < kNumKeyersPerME
                             ? mME.hcGetKeyer(static_cast<unsigned short>(keyer))
                             : nullptr;
    if (k == nullptr)
        return resizerKeyerState(mME, keyer);
    KeptResizerKeyer& kept = mResizerKeyers[keyer];
    // Loaded before the values are read: a store landing during the read
    // moves them again for the next field.
    const uint32_t keyerMoves = mME.resizerKeyerMoves(keyer).load(std::memory_order_acquire);
    const uint32_t resizerMoves = mME.resizersMoves().load(std::memory_order_acquire);
    const void* transitions = mME.getTransitions();
    if (!kept.read || kept.keyer != k || kept.transitions != transitions ||
        kept.keyerMoves != keyerMoves || kept.resizerMoves != resizerMoves) {
        kept.state = resizerKeyerState(mME, keyer);
        kept.keyer = k;
        kept.transitions = transitions;
        kept.keyerMoves = keyerMoves;
        kept.resizerMoves = resizerMoves;
        kept.read = true;
    }
    ResizerKeyerState st = kept.state;
    st.logicalME = static_cast<int>(mME.getLogicalMEId());
    return st;
}
