// The per-field calculation of hardware settings from the switcher state:
// every physical M/E with the logical M/E that drives it, board presence and
// the frame-wide steps, written through one set of HAL services per M/E.
#pragma once

#include <atomic>
#include <cstring>
#include <memory>
#include <type_traits>

#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaHAL/BusServices.h"
#include "frame/api/vorquillaHAL/ChassisInfoServices.h"
#include "frame/api/vorquillaHAL/HalBkgdGenIF.h"
#include "frame/api/vorquillaHAL/HalCalcIF.h"
#include "frame/api/vorquillaHAL/HalEfxSend.h"
#include "frame/api/vorquillaHAL/HalKeyerIF.h"
#include "frame/api/vorquillaHAL/HalTransitionIF.h"
#include "frame/api/vorquillaHAL/KeyerCalc.h"
#include "frame/api/vorquillaHAL/MEBusSelector.h"
#include "frame/api/vorquillaHAL/Matte.h"
#include "frame/api/vorquillaHAL/ResizerLL.h"
#include "frame/api/vorquillaHAL/ScalerControl.h"
#include "frame/api/vorquillaHAL/TransitionCalc.h"
#include "ids/FrameDimensions.h"
#include "ids/IdTypes.h"
#include "ids/PhysicalMEId.h"
#include "runtime/SynchronizationObject.h"

class cHal;
class CMixerServices;
class CWipeServices;
class CEfxSendServices;
class CMiscMEServices;
class CKeyerServices;
class CBorderlineServices;
class CHalResizerCalc;
class CBkgdVideoServices;
class CBackgroundGeneratorsService;
class CHalScalerConfigIF;

// What a pass needs of the frame's resources; the default answers as a
// frame with no logical M/E does. The running frame's comes from the
// resource manager.
class CHalCalcResourcesIF {
public:
    virtual ~CHalCalcResourcesIF() = default;
    // The slot's M/E, taken for each slot at the start of every field; the
    // field's later M/E reads (resizerKeyerState, meViewerMode) read that M/E.
    virtual CHalMEIF* getLogicalME(ePhysicalMEId) { return nullptr; }
    // The presence as the frame now sees it.
    virtual bool setPhysicalMEPresence(ePhysicalMEId, bool present) { return present; }
    virtual void setHardwarePresent(ePhysicalMEId, bool) {}
    virtual void setImageStoreBoardPresence(int, bool) {}
    virtual void MEFeatureFieldCalc() {}
    virtual void TEFeatureFieldCalc(int) {}
    // The transform-engine manager's per-field pass.
    virtual void TEManagerHalCalc() {}
    virtual void AuxBusFieldCalc() {}
    virtual void checkMEReentries(bool, bool) {}
    virtual void allocatePooledResources() {}
    virtual CHalSystemOptionsIF* getSystemOptions() { return nullptr; }
    // The output crosspoint map: changed since the last call, rebuilt.
    virtual bool getAndClearOutputMapChanged() { return false; }
    virtual void configureXptMap() {}
    // Crosspoint inputs of the reference and the analyzer source; 0 none.
    virtual unsigned short getReferenceInputNumber() { return 0; }
    virtual unsigned short getAnalyzerSourceInputNumber() { return 0; }
    // The input the map routes to an output destination 1 to 288.
    virtual unsigned short getInputBNCMappedToOutputBNC(unsigned short) { return 0; }
    // The slot's name in the board presence lines.
    virtual const char* getPhysicalMEName(ePhysicalMEId) { return ""; }
    // The resizer manager's records of the field (at most max); the count.
    virtual int resizerRecords(CResizerLL*, int) { return 0; }
    // What the resizer flash prevention reads of a keyer.
    virtual ResizerKeyerState resizerKeyerState(ePhysicalMEId, int) { return {}; }
    // The video adjustment that feeds mapped output 1 to 96 (its
    // processing amplifier and colour corrector); false: none. Called with
    // stands true when the caller still holds the output's last answer: an
    // answer that is that one again may then leave the reading unfilled
    // and stands true; any other answer clears it.
    virtual bool outputVideoAdjust(unsigned short, HalKeyerVideoProc&, bool& stands) {
        stands = false;
        return false;
    }
    // The safe title of mapped output 1 to 96 from its suite's preview
    // preferences; false: switched off.
    virtual bool outputSafeTitle(unsigned short, CBusServices::SafeTitleParams&) { return false; }
    // A number every change any output's safe title reads moves, loaded
    // before the readings; false: none, the outputs are read every field.
    virtual bool safeTitleMoves(uint64_t&) { return false; }
    // The scalers' configuration; null: none.
    virtual CHalScalerConfigIF* getScalerConfig() { return nullptr; }
    // The slot's time zone from the re-entry table.
    virtual unsigned short relativeTimeZoneForME(ePhysicalMEId) { return 0; }
    // Background generator 0 or 1 as the suite that acquired it has it;
    // false while none has.
    virtual bool readBkgdGen(int, HalBkgdGenReading&) { return false; }
    // The viewer mode of the preview set of the M/E that drives the slot
    // (its partition 0's); false where there is none.
    virtual bool meViewerMode(ePhysicalMEId, int&) { return false; }
};

class CHalCalc {
public:
    static constexpr int kNumKeyers = kNumKeyersPerME;
    static constexpr int kNumBkgds = kNumBkgdsPerME;
    static constexpr int kNumComplexWipes = kNumComplexWipesPerME;

    // Board state of a physical M/E slot.
    enum eBoardState : int { kNoBoard = 0, kMEBoard = 1, kIOXBoard = 2, kEDPMBoard = 3 };
    static constexpr int kImageStoreConfigured = 4;

    // Made on the first call; later calls return it.
    static CHalCalc* createSingleton(std::unique_ptr<CHalCalcResourcesIF> resources, cHal* hal);
    static CHalCalc* getInstance() { return mpHalCalcObj; }
    static CHalCalc* getSingleton() { return mpHalCalcObj; }

    // A calculation over the given resources (the singleton's are the
    // resource manager's).
    CHalCalc(std::unique_ptr<CHalCalcResourcesIF> resources, cHal* hal);
    virtual ~CHalCalc();
    CHalCalc(const CHalCalc&) = delete;
    CHalCalc& operator=(const CHalCalc&) = delete;

    // One pass; the field-rate task holds the frame's mutexes.
    void halCalcEveryField();
    // A new video reference; may come on another thread than the pass.
    void setVideoReference(const VidSyncStatus_tag& status);
    VidSyncStatus_tag getVideoReference() const;
    virtual void MEInit(ePhysicalMEId me);

    eScalerControl getInternalScalerFormat(SuiteIDType suite) const;
    static int tranlasteToTallyBoard(ePhysicalMEId me);

    // Mixer outputs whose ancillary data follows a bus: the four program
    // outputs, then their preview paths.
    static constexpr int kNumAncDataOutputs = 8;
    // The bus each output's ancillary data comes from; the count of outputs
    // chosen (an external DPM has no preview paths).
    static int ancDataSelectors(CHalMEIF& me, eMEBusSelector (&selectors)[kNumAncDataOutputs]);

    // Output destinations fixed to the reference and the analyzer source.
    static constexpr unsigned short kRefInputDestination = 263;
    static constexpr unsigned short kAnalyzerDestination = 264;
    void configure();
    void halCalcXpts();
    void halCalcOutputMapXpts();
    // The input an output destination takes.
    unsigned short outputMapInput(unsigned short destination);

    void maintainMEBoardStatus(ePhysicalMEId me);
    void maintainImageStoreBoardStatus();
    int getBoardState(ePhysicalMEId me) const { return mBoardState[me]; }
    // How many backgrounds the last pass wrote the words of, and how many
    // outputs it kept the words of.
    int bkgdsWritten() const { return mBkgdsWritten; }
    int outputsKept() const { return mOutputsKept; }
    // How many outputs the last pass kept the safe title words of.
    int safeTitlesKept() const { return mSafeTitlesKept; }
    eVideoFrameRate getFrameRate() const { return mFrameRate.load(); }

    // The two scratch mattes of the colorimetry the pass started with.
    CMatte& getMatte1() { return mPassSD ? static_cast<CMatte&>(m601[0]) : m709[0]; }
    CMatte& getMatte2() { return mPassSD ? static_cast<CMatte&>(m601[1]) : m709[1]; }
    bool usesSDColorimetry() const { return mSD.load(); }

    // The services and keyer calculations of a physical M/E, for tests and
    // the console.
    CMixerServices* mixer(ePhysicalMEId me) const { return mpMixer[me].get(); }
    CEfxSendServices* efxSend(ePhysicalMEId me) const { return mpEfxSend[me].get(); }
    CBkgdVideoServices* bkgdVideo(ePhysicalMEId me, int b) const {
        return mpBkgdVideo[me][b].get();
    }
    CMiscMEServices* miscME(ePhysicalMEId me) const { return mpMiscME[me].get(); }
    CWipeServices* wipe(ePhysicalMEId me) const { return mpWipe[me].get(); }
    CBorderlineServices* borderline(ePhysicalMEId me, int k) const {
        return mpBorderline[me][k].get();
    }
    float complexWipeRotation(ePhysicalMEId me, int g) const { return mComplexRotation[me][g]; }
    CBackgroundGeneratorsService* bkgdGens() const { return mpBkgdGens.get(); }
    CHalEfxSendCalc& efxSendCalc() { return mEfxSendCalc; }
    // A keyer's or background's send is made again on the next field.
    void halCalcEfxSendReTrigger(ePhysicalMEId me, KeyerIDType k) {
        mEfxSendCalc.reTriggerKeyer(me, k);
    }
    void halCalcEfxSendReTrigger(ePhysicalMEId me, BkgdIDType b) {
        mEfxSendCalc.reTriggerBkgd(me, b);
    }
    CKeyerServices* keyer(ePhysicalMEId me, int k) const { return mpKeyer[me][k].get(); }
    const CHalKeyerCalc& keyerCalc(ePhysicalMEId me, int k) const { return mKeyerCalc[me][k]; }

    // Chassis information (board presence) of the calculation.
    CChassisInfoServices& chassisInfo() { return mChassisInfo; }

    // An M/E at rest (nothing it reads moved since a full pass found every
    // part of it kept) runs only what moves on time, a field with no store
    // reads no output's safe title or video processing again, and a
    // background generator whose inputs stand keeps its words. Off: every
    // M/E's pass runs in full and every output and generator is read and
    // written every field, for tests that compare the two.
    void setMEPassKept(bool on) { mMEPassKeptOn.store(on); }
    // How many M/E passes the last field left out, and since start.
    int mePassesKept() const { return mMEPassesKept; }
    unsigned long long mePassesKeptTotal() const { return mMEPassesKeptTotal; }
    // How many transition states were taken from the last reading since
    // start (an M/E at rest whose transition step was left out); the same
    // switch reads every one.
    unsigned long long transitionStatesKeptTotal() const { return mTransStatesKeptTotal; }

private:
    void refreshMESettings(ePhysicalMEId me);
    void calcPhysicalME(ePhysicalMEId me);
    struct MEPassInputs;
    void readMEPassInputs(CHalMEIF& lme, ePhysicalMEId me, MEPassInputs& in);
    void runMEAtRest(ePhysicalMEId me);
    // The per-feature calculations; those not yet built come with their
    // features.
    // The M/E's keyers as the pass's inputs found them (null: none).
    void halCalcKeyers(CHalKeyerIF* const (&keyers)[kNumKeyers], ePhysicalMEId me);
    void halCalcBkgds(CHalMEIF& lme, const bool (&present)[kNumBkgds], ePhysicalMEId me);
    void halCalcVideoProcessing(ePhysicalMEId me, const HalBkgdReading& r);
    void halCalcRGBColorCorrection(ePhysicalMEId me, const HalBkgdReading& r);
    void halCalcComplexWipe(ePhysicalMEId me, unsigned short g);
    void halCalcMainRamp(ePhysicalMEId me, unsigned short ramp);
    // True when the outputs' words of the last field stand.
    bool halCalcTransitions(ePhysicalMEId me);
    // The viewer mode read with the pass's inputs (none: left as it is).
    void halCalcPvwPrefs(ePhysicalMEId me, bool have, int mode);
    void halCalcEveryFieldAncData(CHalMEIF& me, ePhysicalMEId slot);
    void halCalcResizers();
    void setMETimeZones() const;

public:
    void halCalcScalers();
    void halCalcMatchDef(int scaler);
    void halCalcSetDef(int scaler);
    CBusServices& busServices() { return mBusServices; }
    // A board's scaler crosspoints still to bring up to date.
    bool scalerUpdatePending(int board) const { return mHardwareUpdateFlag[board]; }

private:
    void maintainMEBoard(ePhysicalMEId me);
    void halCalcExtDpmInfo() {}
    // The applied mode of the scaler an output is on (0: none).
    int outputScalerMode(unsigned short o) const;
    void halCalcSafeTitle();
    void halCalcSetTestSignal();
    void halCalcBkgdGen(int gen);
    void halCalcBkgdGenMatteGen(int gen, const HalBkgdGenReading& r, int limit);
    void halCalcBkgdGenWashGen(int gen, const HalBkgdGenReading& r);
    void halCalcOutputVideoProc();

    static CHalCalc* mpHalCalcObj;

    std::unique_ptr<CHalCalcResourcesIF> mpResources;
    cHal* mpHal;
    CHalMEIF* mpLogicalME[kNumPhysicalMEIds];
    CHalSystemOptionsIF* mpSystemOptions;
    unsigned short mAspectRatio[kNumPhysicalMEIds];
    short mMatteGenLimit[kNumPhysicalMEIds];

    CBusServices mBusServices;
    CChassisInfoServices mChassisInfo;
    std::unique_ptr<CMixerServices> mpMixer[kNumPhysicalMEIds];
    std::unique_ptr<CWipeServices> mpWipe[kNumPhysicalMEIds];
    std::unique_ptr<CEfxSendServices> mpEfxSend[kNumPhysicalMEIds];
    std::unique_ptr<CMiscMEServices> mpMiscME[kNumPhysicalMEIds];
    std::unique_ptr<CKeyerServices> mpKeyer[kNumPhysicalMEIds][kNumKeyers];
    std::unique_ptr<CBorderlineServices> mpBorderline[kNumPhysicalMEIds][kNumKeyers];
    std::unique_ptr<CBkgdVideoServices> mpBkgdVideo[kNumPhysicalMEIds][kNumBkgds];
    // Every keyer's and background's resizer, with the flash prevention.
    std::unique_ptr<CHalResizerCalc> mpResizers;
    std::unique_ptr<CBackgroundGeneratorsService> mpBkgdGens;

    int mBoardState[kNumPhysicalMEIds];
    int mImageStoreBoardState;
    // The image store's board is read once a pass, by the first M/E that
    // reaches its board tracking.
    bool mImageStoreMaintained = false;
    // Moved by a new reference and by a board coming or going: a kept
    // calculation is made again after either.
    std::atomic<unsigned> mKeptGeneration{0};
    unsigned mPassGeneration = 0;
    // A background's video processing and colour correction as last
    // calculated, kept while its reading and the pass's inputs stand.
    // The reader's take of the reading names its bytes: the same take is
    // the same reading, not compared again.
    struct KeptBkgd {
        bool valid = false;
        short limiter = 0;
        unsigned generation = 0;
        unsigned long long take = 0;
    };
    KeptBkgd mKeptBkgd[kNumPhysicalMEIds][kNumBkgds];
    HalBkgdReading mKeptBkgdReading[kNumPhysicalMEIds][kNumBkgds];
    // A background generator's words as last made, kept (with keeping on)
    // while its reading, the matte limit, the colorimetry, the pass
    // generation and the generators' count of default images stand.
    struct KeptBkgdGen {
        bool valid = false;
        int limit = 0;
        bool sd = false;
        unsigned generation = 0;
        uint32_t images = 0;
        HalBkgdGenReading reading;
    };
    KeptBkgdGen mKeptBkgdGen[kNumBkgdGens];
    int mBkgdsWritten = 0;
    // What an output's words were last made from: a reading (bytes; none
    // present: off), the scaler mode that chose their column, the format
    // they were scaled by, the pass generation and the images' count of
    // default images.
    struct OutputWordsKey {
        bool present = false;
        int mode = 0;
        int control = 0;
        unsigned generation = 0;
        uint32_t images = 0;
        bool operator==(const OutputWordsKey&) const = default;
    };
    template <class Reading>
    struct KeptOutputWords {
        static_assert(std::is_trivially_copyable_v<Reading>);
        bool valid = false;
        OutputWordsKey key;
        Reading reading;
        // True when the words stand as made from k and r; otherwise they
        // are to be made again, and k and r are what they are made from.
        bool stands(const OutputWordsKey& k, const Reading& r) {
            if (valid && key == k && std::memcmp(&reading, &r, sizeof r) == 0)
                return true;
            valid = true;
            key = k;
            std::memcpy(&reading, &r, sizeof r);
            return false;
        }
        // The source answered with the last reading again: only the key is
        // compared; r is filled from the reading when the words are to be
        // made again.
        bool standsAsLast(const OutputWordsKey& k, Reading& r) {
            if (key == k)
                return true;
            key = k;
            std::memcpy(&r, &reading, sizeof r);
            return false;
        }
        bool holdsReading() const { return valid && key.present; }
        // With nothing stored since the last reading, the reading (and its
        // presence) stands: only the rest of the key is compared.
        bool standsUnread(OutputWordsKey k) const {
            k.present = key.present;
            return valid && key == k;
        }
    };
    KeptOutputWords<HalKeyerVideoProc> mKeptOutput[CBusServices::kNumOutputs];
    int mOutputsKept = 0;
    KeptOutputWords<CBusServices::SafeTitleParams> mKeptSafeTitle[CBusServices::kNumOutputs];
    int mSafeTitlesKept = 0;
    // The resources' safe title count at the last reading of every output.
    bool mSafeTitlesCounted = false;
    uint64_t mSafeTitleMoves = 0;
    haltrans::KeptOutputs mKeptOutputs[kNumPhysicalMEIds];

    // Both colorimetries are kept; a new reference switches which pair the
    // next pass uses, so a pass never reads a matte that went away.
    CBt709Matte m709[2];
    CBt601Matte m601[2];
    std::atomic<bool> mSD;
    bool mPassSD;

    mutable CSyncMutex mStatusMutex;
    VidSyncStatus_tag mLastVideoStatus;
    // Set by a new reference on its thread, read by the pass.
    std::atomic<eVideoFrameRate> mFrameRate;
    int mPooledResources;

    // The transition state read for the M/E being calculated.
    HalTransitionState mTransState;
    bool mHaveTransState = false;
    CHalKeyerCalc mKeyerCalc[kNumPhysicalMEIds][kNumKeyers];
    // The running rotation of each complex wipe generator.
    float mComplexRotation[kNumPhysicalMEIds][kNumComplexWipes] = {};
    // The M/E's keyers and backgrounds as read this field (null: none); a
    // slot's keyer readings are its own, so a reader finds its kept blocks
    // in them.
    HalKeyerReading mKeyerReading[kNumPhysicalMEIds][kNumKeyers];
    const HalKeyerReading* mpKeyerReading[kNumKeyers] = {};
    // A slot's background readings are its own, each with the take of the
    // answer it holds (0: none), so a reading that stands is not copied.
    HalBkgdReading mBkgdReading[kNumPhysicalMEIds][kNumBkgds];
    unsigned long long mBkgdTake[kNumPhysicalMEIds][kNumBkgds] = {};
    const HalBkgdReading* mpBkgdReading[kNumBkgds] = {};
    CHalEfxSendCalc mEfxSendCalc;
    HalKeyerVideoProc mOutputAdjust;
    // Board 0's scaler crosspoints are sent on the first pass.
    bool mHardwareUpdateFlag[8] = {true};
    HalAutoSetup mAutoSetup;
    eRefType mPassRefType = kRefType720;

    // What an M/E's pass reads that no parameter store marks, zeroed first
    // and filled value by value so equal inputs compare equal bytes.
    struct MEPassInputs {
        CHalMEIF* lme;
        CHalKeyerIF* keyers[kNumKeyers];
        bool bkgds[kNumBkgds];
        bool resizerAllows[kNumKeyers];
        bool edpm;
        bool haveViewerMode;
        unsigned short second;
        unsigned short aspect;
        short limiter;
        int viewerMode;
        int fieldDominance;
        int frameRate;
        int refType;
        int wipeStandard;
        int wipeApplied;
        int boardState;
        bool sd;
        unsigned generation;
    };
    // An M/E's pass as last made in full, and whether it found every part
    // kept (a repeat on the same inputs writes what it wrote).
    struct MERest {
        bool atRest = false;
        bool haveTransState = false;
        unsigned char keyerReadings = 0;  // one bit a keyer read
        // The transition steps left out as the last reading found them.
        const void* transCounter = nullptr;
        uint64_t transLeftOut = 0;
        uint32_t transReadingMoves = 0;
        MEPassInputs inputs{};
        HalTransitionState transState;
        CHalEfxSendCalc::SlotState efx;
    };
    MERest mMERest[kNumPhysicalMEIds];
    MEPassInputs mMEInputs{};
    CHalEfxSendCalc::SlotState mEfxBefore;
    // On for the frame's own (createSingleton); a calculation a test makes
    // over fakes, whose readings move without a store, runs in full.
    std::atomic<bool> mMEPassKeptOn{false};
    // Taken once a field, before the first M/E: some parameter's value moved.
    bool mFieldChanged = true;
    // Nothing stored since the last field's take: the outputs' readings
    // (parameters, a dual one's range marks too) stand as last read.
    bool readingsStand() const { return !mFieldChanged && mMEPassKeptOn.load(); }
    int mMEPassesKept = 0;
    unsigned long long mMEPassesKeptTotal = 0;
    unsigned long long mTransStatesKeptTotal = 0;
};
