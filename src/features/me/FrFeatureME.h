// CFrFeatureME: a suite's logical M/E. It owns its six backgrounds, their
// bus pairs and buses, its local E-MEM, its mode ("MEMode"), incarnation
// ("MEavatar") and second preview ("ME2ndPreview"), and follows its
// acquisition: told that a physical M/E slot was acquired for it, it takes
// the slot's incarnation, registers with the resource manager as the M/E
// running on that slot and acquires its backgrounds; told that it was
// released, it leaves the slot. The hardware calculation reads its
// incarnation, its transition pause and its keyers and backgrounds.
//
// A mode change re-assigns the M/E's sublevels to its E-MEM levels under
// the suite's "EMEMCmdMutex". The field task reaches that change through
// E-MEM recalls while it holds the M/E mutexes, so the re-assignment only
// tries the command mutex: when a command holds it, the re-assignment waits
// for a later field (retryLevelAssignments) instead of holding up the field.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "api/cpi/ParamTypes.h"
#include "emem/EMemParams.h"
#include "features/me/SourceRulesPolicy.h"

#include "core/FeatureBase.h"
#include "emem/MESplitModeIF.h"
#include "features/me/MECopySwap.h"
#include "frame/api/vorquillaHAL/HalCalcIF.h"
#include "frame/api/vorquillaHAL/MEBusSelector.h"
#include "ids/FrameDimensions.h"
#include "ids/PhysicalMEId.h"
#include "suites/LogicalMEIF.h"
#include "suites/SwitchedPreviewSetting.h"

class CAgent;
class CMEResourcesIF;
class ObjMap;
class CSyncMutex;
class CFrFeatureKeyer;
class CFrFeatureBkgd;
enum eTEHalChanID : int;
class CPGMOutputIF;
class CFrFeaturePartition;
class CFrFeatureTransition;
class CMEGroup;
class CFrFeatureBkgdBusPair;
class CFrFeatureBkgdBus;
class CListItemSuiteAcquiredMEs;
class CFrFeatureME;
class CMEEMemSublevel;
class CHalMEReadings;
struct ResizerKeyerState;
class CMEPartitionBoundary;
class CKfPathGroup;
class XMLNode;
class CMETransitions;
class CFrFeatureComplexWipe;
class CTransitionMEIF;

// Where an M/E sends its switched-preview requests: the frame message to
// the preview bus of its suite, through the agent. Tests record them.
class CMEPreviewSinkIF {
public:
    virtual ~CMEPreviewSinkIF() = default;
    // True when a preview bus took the message.
    virtual bool deliver(SuiteIDType suite, CFrameMsg& msg) = 0;
};

// The M/E modes: 0 normal, 1 program clean feed, 2 mix minus, 3 split, 4 the
// layered split.
enum eMEModeType : int {
    kMEModeNormal = 0,
    kMEModePgmCleanFeed = 1,
    kMEModeMixMinus = 2,
    kMEModeSplit = 3,
    kMEModeSplitLayered = 4,
};

// Where an M/E's split and join of its partition levels' enables go: the
// suite's master E-MEM and the M/E's local E-MEM.
class CMEPartitionEnablesIF {
public:
    virtual ~CMEPartitionEnablesIF() = default;
    virtual void joinLevelEnables(eLogicalMEId me) = 0;
    virtual void splitLevelEnables(eLogicalMEId me) = 0;
    // After the M/E moved its sublevels between levels.
    virtual void updateStatus(eLogicalMEId) {}
};

// The master E-MEM as an M/E's split and join target: frame message action
// 16 (join) or 17 (split) to the suite's master E-MEM, with the logical M/E
// as the first parameter; and the status update after a level re-assignment.
class CMasterEMemPartitionEnables : public CMEPartitionEnablesIF {
public:
    static constexpr short kActionJoinLevelEnables = 16;
    static constexpr short kActionSplitLevelEnables = 17;

    CMasterEMemPartitionEnables(const CAgent& agent, SuiteIDType suite)
        : mAgent(agent), mSuite(suite) {}
    void joinLevelEnables(eLogicalMEId me) override { send(kActionJoinLevelEnables, me); }
    void splitLevelEnables(eLogicalMEId me) override { send(kActionSplitLevelEnables, me); }
    void updateStatus(eLogicalMEId me) override;

private:
    void send(short action, eLogicalMEId me);

    const CAgent& mAgent;
    SuiteIDType mSuite;
};

// "MEMode": kept per E-MEM register, but the ordinary E-MEM pass over the
// M/E's parameters leaves it alone; only the M/E's asynchronous entry points
// and the panel move it. A panel set of a mode the M/E cannot take now is
// refused with kCPLSetUnsupported and changes nothing.
class CRegParamMEMode : public CRegParamStateHdr {
public:
    static constexpr unsigned short kPID = 4469;

    explicit CRegParamMEMode(CFrFeatureME& me);

    // Whether a mode may be set on the M/E now (the mode table).
    bool isParameterChangeAllowed(eMEModeType mode) const;
    // The partition boundary's sublevel runs an effect or an effects
    // dissolve; false without a boundary or a level.
    bool isEffectRunning() const;
    operator eMEModeType() const { return static_cast<eMEModeType>(getVal()); }

    short setAbs(CPISetData& set) override;
    short setRel(CPISetData&) override { return kCPLSetUnsupported; }
    short setDetent(CPISetData&) override { return kCPLSetUnsupported; }
    short setToggle(CPISetData&) override { return kCPLSetUnsupported; }
    short setToFactoryDefault(CPISetData& set) override;
    void interpolate(CInterpParams&) override {}
    void recallRegister(const CKfCellID&) override {}
    void undoCWB() override {}
    void clearWorkBuffer(eClearWorkBuffer) override {}

    // The E-MEM steps of the mode; recall answers whether the mode changed.
    void asyncInterpolate(CInterpParams& p);
    bool asyncRecallRegister(const CKfCellID& cell);
    void asyncUndoCWB();
    void asyncClearWorkBuffer(eClearWorkBuffer mode);

private:
    CFrFeatureME& mME;
};

// The rule of one mode value: always, only while both partitions allocate
// normally, or never through the parameter.
enum class eMEModeRule { kAlways, kNormalAllocation, kNever };
struct MEModeRule {
    eMEModeType mode;
    eMEModeRule rule;
};
// The table, one row per mode value 0 to 4.
const MEModeRule* meModeRules();
bool isMEModeAllowed(eMEModeType mode, bool edpm, bool allocationNormal);

class CFrFeatureME : public CFeatureBase,
                     public CMESplitModeIF,
                     public CLogicalMEIF,
                     public CHalMEIF,
                     public CMECopySwapPartsIF {
public:
    static constexpr unsigned short kNumKeyers = kNumKeyersPerME;
    static constexpr unsigned short kNumBkgds = kNumBkgdsPerME;
    // Backgrounds A/B and C/D.
    static constexpr unsigned short kNumBusPairs = 2;
    static constexpr unsigned short kEDPMSublevelType = 208;
    static constexpr unsigned short kPIDMEavatar = 4487;
    static constexpr unsigned short kPIDME2ndPreview = 4473;

    CFrFeatureME(CDeviceID device, SuiteIDType suite, ObjMap* map, eLogicalMEId logical);
    // An M/E of no suite and no slot, as the hardware calculation is driven
    // in tests.
    explicit CFrFeatureME(eMEincarnation incarnation);
    ~CFrFeatureME() override;
    CFrFeatureME(const CFrFeatureME&) = delete;
    CFrFeatureME& operator=(const CFrFeatureME&) = delete;

    static constexpr unsigned short kPIDTransitionElements = 4434;
    static constexpr short kActionReentryQuery = 2;
    static constexpr short kActionEdpmRegisterValid = 4;
    // The M/E's frame messages; an op action it does not serve answers 0.
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    // The M/E's console menu: its keyers, backgrounds, wipes, partitions,
    // E-MEM parts and mode.
    bool featureTests(CMenuCallbacks* menu) override;
    // Console prints: the effects sends of the six keyers (true when all six
    // showed theirs) and of the backgrounds; the keyers' source memories.
    bool debugShowEffectsSendInfo(CMenuCallbacks* menu);
    void listLearnedSrcMem(CMenuCallbacks* menu);
    // The TE channel test's request: the operator picks a keyer (1-6) or a
    // background (7-10) of this M/E, and a keyer's bus takes the channel.
    bool debugRequestTEChannel(CMenuCallbacks* menu, eTEHalChanID channel);
    // The pick: sets keyer (with its number) or bkgd, or neither.
    void debugGetTEHost(CMenuCallbacks* menu, CFrFeatureKeyer*& keyer, int& keyerNumber,
                        CFrFeatureBkgd*& bkgd);
    // Every event the M/E routes: its own device's (to the local E-MEM),
    // its backgrounds' buses' and its keyers'.
    bool isEventEnjoyable(EIDType eid) override;
    void enjoyEvent(CpiEventData& event) override;
    // Panel sets of the parameters the M/E owns: "TransitionElements" is
    // handled here and answers its own result.
    short setAbs(CPISetData& set) override;
    short setRel(CPISetData& set) override;
    short setDetent(CPISetData& set) override;
    short setToFactoryDefault(CPISetData& set) override;
    short setToggle(CPISetData& set) override;

    // Once per field, one part after the other over 13 fields: A, B, U1,
    // U2, keyers 1-6, C, D, then a field of rest. `storeFields`: how many
    // fields' change flag takes found a store (0: not counted); a part
    // whose last update no store followed, the same object on the same
    // acquisition, is left as that update made it (what it reads are
    // parameters).
    void MEFeatureFieldCalc(uint64_t storeFields = 0);
    // How many parts' updates were left out since start.
    unsigned long long fieldCalcsLeftOut() const { return mFieldCalcsLeftOut; }
    // Every field, the TE field calculation (action 0 registers the
    // payloads, 1 the source and target values) and the resizers of the
    // backgrounds A to U2; nothing on a half M/E.
    void TEFeatureFieldCalc(int action);
    void resizerFeatureFieldCalc();
    // The transform engine took the channel of a keyer's or background's
    // send away: the send gives it up too.
    void forwardNotificationTEReleased(KeyerIDType keyer);
    void forwardNotificationTEReleased(BkgdIDType bkgd);
    // The TE manager starts a send E-MEM scheduled: M/E buses 1-6 are the
    // keyers, 7-12 backgrounds A-U2; false for any other.
    bool activateEfxSend(eMEBusIDType bus);
    int getFieldCalcCounter() const { return mFieldCalcCounter; }
    // Which part the last field updated: 0-5 backgrounds, 6-11 keyers 1-6,
    // -1 none.
    int getLastFieldCalcPart() const { return mLastFieldCalcPart; }

    // Key previews: the first key previewed switches the suite's preview
    // bus to the M/E's preview source, the last one off gives it back.
    // Any of the six keyers with show-key or preview on.
    bool isAnyKeyPreviewed() const;
    void activateKeyPreview(KeyerIDType keyer, short cpid);
    void deactivateKeyPreview(short cpid);
    void clearAllKeyPreviews(short cpid);
    void setSwitchedPreview(KeyerIDType keyer, short cpid);
    void restoreSwitchedPreview(short cpid);
    bool setSwitchedPreview(const CSwitchedPreviewSetting& wanted, CSwitchedPreviewSetting& saved,
                            short cpid);
    unsigned short findPreviewSource(KeyerIDType keyer, short cpid) const;
    const CSwitchedPreviewSetting& getSavedPreview() const { return mSavedPreview; }
    // Null: the agent's delivery.
    void setPreviewSink(CMEPreviewSinkIF* sink) { mpPreviewSink = sink; }
    // The partition of a keyer for its preview (no split assignment until
    // keyers have one).
    virtual unsigned short getKeyerPreviewPartition(KeyerIDType) const { return 0; }

    // Whether this M/E shows the re-entry source of the other M/E on its
    // A, B, U1 or U2 bus.
    bool isReentryConflict(eLogicalMEId other) override;
    // The re-entry source of a logical M/E; 0 for one without.
    static unsigned short reentrySource(eLogicalMEId me);

    // Copy/swap: the "ME" element's children, and the recall of the
    // copy/swap register on the next field.
    void copySwapSave(XMLNode& node) override;
    void copySwapLoad(XMLNode& node) override;
    void copySwapRecall() override;
    void doCopySwapRecall(const CKfCellID& cell);
    // The incarnation of the M/E the last loaded element came from.
    eMEincarnation getCopySwapSourceIncarnation() const { return mCopySwapSource; }
    void setCopySwapSourceIncarnation(eMEincarnation i) { mCopySwapSource = i; }
    // Which parts a copy/swap recall takes, for this M/E's incarnation and
    // the source's.
    static bool copySwapRecallsBkgds(eMEincarnation me, eMEincarnation source);
    static bool copySwapRecallsWipes(eMEincarnation me, eMEincarnation source);
    // Whether an M/E of the incarnation writes and reads its complex wipes.
    static bool hasComplexWipes(eMEincarnation i);
    static bool copySwapTakesMode(eMEincarnation me) { return me != kEDPM; }
    static const char* copySwapTypeName(eMEincarnation i);
    static eMEincarnation copySwapTypeOf(const std::string& name);

    // The partition boundary's sublevel, which carries the mode.
    CEMemSublevel* getPartitionBoundarySublevel() const;
    // Off: the boundary steps the mode and every assignment each field (a
    // comparison keeps nothing). How many fields it left them standing.
    static void setKeepingBoundaryAssignments(bool on) {
        sKeepBoundaryAssignments.store(on, std::memory_order_relaxed);
    }
    static bool keepsBoundaryAssignments() {
        return sKeepBoundaryAssignments.load(std::memory_order_relaxed);
    }
    unsigned long getBoundaryKeptFields() const;
    // The M/E's local E-MEM; null for an M/E of no suite.
    CMEGroup* hcGetMEPortal() const { return mpLocalEMem.get(); }

    void lockMEMutex();
    void unlockMEMutex();
    // For the field's lock pass, which asks for the lines before it locks.
    const void* meMutexLine() const { return &mpMutex; }
    const CSyncMutex& meMutex() const { return *mpMutex; }
    bool isAcquired() const { return mPhysicalME >= 0; }
    // -1 when not acquired.
    int getPhyMEIdAcquired() const { return mPhysicalME; }
    SuiteIDType getSuiteID() const { return getFeatureSuiteID(); }
    eLogicalMEId getLogicalMEId() const override { return mLogical; }
    bool isEDPM() const override;
    bool isExternalPortal() const { return isEDPM(); }
    bool isME50() const { return mIncarnation == kHalfME; }
    unsigned long getDeviceIDbits() const { return getDevice().getID(); }
    // The partition boundary's sublevel identity: type 128 + 16 x M/E for
    // M/Es 0 to 4, 208 for the eDPM, 255 otherwise; ID 0; its name.
    unsigned short getSublevelType() const;
    unsigned short getSublevelID() const { return 0; }
    std::string getSublevelName() const;
    // 2 (eDPM file) for the eDPM's type, 0 (register file) otherwise.
    int getEMemFileContext() const { return getSublevelType() == kEDPMSublevelType ? 2 : 0; }
    // The hardware name shown for a logical M/E: "ME B", "ME C", "ME D",
    // "ME A", "ME50", "EDPM"; "--" for any other.
    static const char* getPhysMEIdStr(eLogicalMEId logical);

    eMEincarnation getMEincarnation() const override { return mIncarnation; }
    // True while the pause count is not 0; a positive count goes down by
    // one with every answer.
    bool isTransitionPaused() const override;
    // A negative count would never count down: it is refused (false) and
    // the count stays as it was.
    bool setTransitionPause(int fields);
    int getTransitionPause() const { return mTransitionPause.load(); }
    void setMEincarnation(eMEincarnation incarnation);
    eKeyerIncarnation getKeyerIncarnation(unsigned short keyer) const {
        return keyer < kNumKeyers ? mKeyerIncarnation[keyer] : kNoKeyerIncarnate;
    }
    // The acquisition list's item of this M/E: its incarnation and its six
    // keyers', or -1 for all of them when it has none.
    void updateAcquiredListItem(CListItemSuiteAcquiredMEs* item) const;
    void physicalAcquired(ePhysicalMEId slot);
    void physicalReleased();
    // Keyer or background 0 to 5; null where the M/E has none.
    virtual CFrFeatureKeyer* hcGetKeyer(unsigned short keyer) {
        return keyer < kNumKeyers ? mKeyers[keyer].get() : nullptr;
    }
    // Moves with every change the transform engine's step reads of a keyer.
    const std::atomic<uint32_t>& keyersTEMoves() const { return mKeyersTEMoves; }
    // Moved by every store into what its backgrounds' send readings take.
    const std::atomic<uint32_t>& bkgdsTEMoves() const { return mBkgdsTEMoves; }
    // Any other number prints a line and answers background A; null only on
    // an M/E built without backgrounds.
    virtual CFrFeatureBkgd* hcGetBkgd(unsigned short bkgd);
    CFrFeatureBkgdBusPair* hcGetBusPair(unsigned short pair) const {
        return pair < mBusPairs.size() ? mBusPairs[pair].get() : nullptr;
    }
    // Null on the eDPM M/E, which has no background buses.
    CFrFeatureBkgdBus* hcGetBkgdBus(unsigned short bus) const {
        return bus < mBkgdBuses.size() ? mBkgdBuses[bus].get() : nullptr;
    }
    CSourceRulesPolicy& getSourceRulesPolicy() { return mSourceRules; }
    // The end of a background transition of a partition: its two
    // backgrounds (A and B, or C and D) exchange their front and back
    // sources and their processing and correction work buffers. With
    // respectLinks a linked background that does not follow its
    // counterpart on the other partition keeps its sources.
    void toggleABBuses(int partition, bool respectLinks);
    CMEKeyDropPolicy& getKeyDropPolicy() { return mKeyDrop; }
    // What the source rules ask: the partition's rules hold, and a key's
    // place in a partition's next transition (under the M/E's mutex).
    bool getRulesHold(int partition);
    void setKeyNext(int keyer, int partition, bool include);
    // A key may be dropped: it has a key ramp, is fully on air over the
    // background's bus, neither its ramp nor the main ramp runs, and in a
    // split mode it belongs to the background's partition.
    bool isKeyDropOk(KeyerIDType keyer, BkgdIDType bkgd);
    ObjMap* getObjMapPtr() const { return mpObjMap; }
    bool hasKeyer(unsigned short keyer) override { return hcGetKeyer(keyer) != nullptr; }
    bool hasBkgd(unsigned short bkgd) override { return bkgd < kNumBkgds && mBkgds[bkgd]; }
    // Program output 0 to 3, partition 0 (primary) or 1; null where none.
    CPGMOutputIF* getPGMOutputIF(eMEPGMOutputType output) override;
    virtual CFrFeaturePartition* hcGetPartition(unsigned short partition);
    // Partition n's transition feature; null where there is none.
    CFrFeatureTransition* hcGetTransition(unsigned short partition);
    // The M/E's partitions, outputs and mode; null on an M/E of no suite.
    CMETransitions* getTransitions() const { return mpTransitions.get(); }
    bool isPartitionBackgroundActive(unsigned short partition) override;
    // The program output that feeds the second preview.
    unsigned short get2ndPvwSource() const override {
        return static_cast<unsigned short>(m2ndPreview.getVal());
    }
    // What the per-field hardware calculation reads of the keyers and the
    // transitions.
    CHalKeyerIF* getHalKeyer(unsigned short keyer) override;
    bool hcTransitionState(HalTransitionState& state) override;
    uint64_t hcTransitionStepsLeftOut(const void*& counter, uint32_t& moves) override;
    bool hcReadBkgd(unsigned short bkgd, HalBkgdReading& reading,
                    unsigned long long& take) override;
    // The keyer as the resizer's flash prevention reads it, kept while
    // nothing it reads moved.
    ResizerKeyerState hcResizerKeyerState(int keyer);
    // Moved by every change of what the resizer state reads of the keyer but
    // the resizer's enable, which moves resizersMoves. One count a keyer: a
    // key that moves every field leaves the others' readings standing.
    const std::atomic<uint32_t>& resizerKeyerMoves(int keyer) const {
        return mResizerKeyerMoves[keyer];
    }
    // Moved by every M/E made or gone, so a reader that keeps what it left
    // in an M/E's parts never takes a new M/E at an old one's address for it.
    static uint32_t madeOrGone() { return sMadeOrGone.load(std::memory_order_acquire); }
    // Moved by every change of what keyer's key mix reads: its opacity,
    // its partition and its transform's corner pinning.
    const std::atomic<uint32_t>& keyMixMoves(int keyer) const { return mKeyMixMoves[keyer]; }
    // Their sum: moved by any of them.
    uint32_t keyMixMovesSum() const {
        uint32_t sum = 0;
        for (const std::atomic<uint32_t>& moves : mKeyMixMoves)
            sum += moves.load(std::memory_order_acquire);
        return sum;
    }
    // Moved by every store of a chroma or suppression value of any of its
    // keyers' chroma keyers.
    const std::atomic<uint32_t>& keyersChromaMoves() const { return mKeyersChromaMoves; }
    const std::atomic<uint32_t>& resizersMoves() const { return mResizersMoves; }
    // Moved by every store into what the TE step's first pass reads of the
    // keyers and backgrounds (their transforms' corner pinning among it).
    const std::atomic<uint32_t>& teWalkMoves() const { return mTEWalkMoves; }
    // Moved by every store into the complex wipes' shapes (their marks').
    const std::atomic<uint32_t>& complexShapesMoves() const { return mComplexShapesMoves; }
    // Moved by every store into the transition wipes' values (their reading
    // marks', with their washes and mattes).
    const std::atomic<uint32_t>& transWipesMoves() const { return mTransWipesMoves; }
    // For the tests: the TE step's passes over the keyers and backgrounds
    // left out whole.
    unsigned teWalksLeftOut() const { return mTEWalksLeftOut; }
    // The frame's aspect and the DPM and resizer sublevel visibility, as the
    // system options last announced them.
    bool is4x3Aspect() const { return mIs4x3; }
    bool areDPMSublevelsVisible() const { return mDPMSublevelsVisible; }
    bool areResizerSublevelsVisible() const { return mResizerSublevelsVisible; }

    eMEModeType getMeMode() const { return mMode; }
    bool isMESplit() const override {
        const eMEModeType mode = mMode;
        return mode == kMEModeSplit || mode == kMEModeSplitLayered;
    }
    CRegParamMEMode& getModeParam() { return mModeParam; }
    // Both partitions allocate their keyers as in normal mode; without
    // partitions (in this frame) they do not.
    virtual bool isAllocationNormal();
    // Takes a mode, when it differs, with its level and partition update;
    // the callers have applied the mode table.
    void setMode(eMEModeType mode);
    // The mode parameter took a new value.
    void modeChanged();
    // The same from an E-MEM step on the field task: the mode is taken now,
    // its level and partition update on the field's level-assignment phase.
    void modeChangedOnField();
    // mMode from its parameter; a change raises the frame's change flags.
    void takeModeParam();
    bool isModeAssignmentPending() const { return mModeAssignmentPending.load(); }
    // A keyer's assignment changed in an E-MEM step: its sublevels move on
    // the field's level-assignment phase.
    void levelAssignmentsChangedOnField() { mLevelAssignmentPending = true; }
    // The partition assignments, then the sublevel-to-level assignments.
    void updateEMemLevelAssignments();
    void updatePartitionAssignments();
    // Leaving split mode archives the partitions' layered modes and the
    // keyers' split assignments, then turns layered mode off and puts every
    // keyer on partition 0; entering it brings the archive back. Nothing
    // when the mode is the one the assignments were made for.
    void updatePartitionModeChange();
    // False when the command mutex was busy: the re-assignment is left for
    // retryLevelAssignments on a later field.
    bool updateSublevelToLevelAssignments();
    bool isLevelAssignmentPending() const { return mLevelAssignmentPending.load(); }
    // Once per field: a mode change an E-MEM step made, or a re-assignment
    // left over by a busy command mutex.
    void retryLevelAssignments();
    // Partition of a background: A, B and U1 0; C and D 1; U2 1 in a split mode.
    unsigned short getPartitionAssignment(BkgdIDType bkgd) const;
    // Either may be null.
    void setEMemEnablesTargets(CMEPartitionEnablesIF* master, CMEPartitionEnablesIF* local) {
        mpMasterEnables = master;
        mpLocalEnables = local;
    }
    // Split while the M/E is in a split mode, joined otherwise.
    void updateEMemEnablesBasedOnMode();

    // The device of partition 0 or 1, as panels address its events.
    CDeviceID partitionDevice(unsigned short partition) const;
    // A path type (hold false) or hold set on a path group of the M/E's
    // parts: the part that owns the group updates its summary.
    void updatePathGroupChanges(const CDeviceID& device, bool hold);
    // The M/E's own path group: the path type all its parts' groups share
    // (4, mixed, when they differ) and their hold (off unless all hold).
    CKfPathGroup* getPathGroup() { return mpPathGroup.get(); }
    void updatePathType();
    void updatePathOnHold();
    // The 26 groups it sums up, in their table order; null where the M/E
    // lacks the part.
    std::array<CKfPathGroup*, 26> pathGroupTable();

private:
    // The aspect ratio and the production crop go to the keyers and to the
    // backgrounds that have a transform.
    void forwardToKeyersAndTransformBkgds(CFrameMsg& msg);
    template <class F>
    void forEachComplexWipe(F&& f);
    void buildBackgrounds(SuiteIDType suite);
    // Whether a part of the M/E took the change.
    bool routePathGroupChange(const CDeviceID& device, bool hold);
    // The partition boundary's sublevel, for the console (only while the
    // boundary exists).
    CMEEMemSublevel& partitionBoundarySublevel();
    std::vector<unsigned long> eventDevices() const;
    void registerEventObjects();
    void unregisterEventObjects();
    // The suite's E-MEM takes the M/E's sublevels (IOC-ready).
    void joinSuiteEMem();
    bool setRegisterValid(CFrameMsg& msg);
    short runSet(CPISetData& set, short (CParam::*op)(CPISetData&));
    void incarnateKeyers();

    ObjMap* mpObjMap;
    eLogicalMEId mLogical;
    int mPhysicalME;
    CSyncMutex* mpMutex;
    eMEincarnation mIncarnation = kFullME;
    mutable std::atomic<int> mTransitionPause{0};
    bool mReleased = true;
    std::array<eKeyerIncarnation, kNumKeyersPerME> mKeyerIncarnation{};
    CSourceRulesPolicy mSourceRules;
    std::unique_ptr<CSourceRulesMEIF> mpRulesAnswers;
    // Moved by every input of the TE step's passes over the keyers and
    // backgrounds (their sends, options, records, the owners' values they
    // read, a keyer's incarnation); before them, so it outlives their last
    // stores. While it, the slot and the field dominance stand since a pass
    // in which none had anything to do, the pass is left out.
    std::atomic<uint32_t> mTEWalkMoves{0};
    std::atomic<uint32_t> mComplexShapesMoves{0};
    std::atomic<uint32_t> mTransWipesMoves{0};
    struct TEWalk {
        bool stood = false;
        uint32_t on = 0;
        int slot = -1;
        int32_t dominance = 0;
    };
    TEWalk mTEWalk[2];  // by action
    unsigned mTEWalksLeftOut = 0;
    std::array<std::unique_ptr<CFrFeatureBkgd>, kNumBkgdsPerME> mBkgds;
    // Counts every change the transform engine's field step reads of the
    // keyers (their sends' channels, TE-enabled flags and options); before
    // the keyers, so it outlives their last stores.
    std::atomic<uint32_t> mKeyersTEMoves{0};
    // Moved by every input of the keyers' and backgrounds' resizer records;
    // counted: every one of them moves it.
    std::atomic<uint32_t> mResizersMoves{0};
    bool mResizersCounted = true;
    bool mResizersRan = false;
    uint32_t mResizersRanOn = 0;
    std::atomic<uint32_t> mBkgdsTEMoves{0};
    // Side by side: an M/E's readers look at all six each field.
    std::atomic<uint32_t> mResizerKeyerMoves[kNumKeyers] = {};
    std::atomic<uint32_t> mKeyMixMoves[kNumKeyers] = {};
    static inline std::atomic<uint32_t> sMadeOrGone{0};
    std::atomic<uint32_t> mKeyersChromaMoves{0};
    // Moved by every store of its keyers' chroma auto-setup's cursor, picker,
    // position and width.
    std::atomic<uint32_t> mKeyersAutoSetupMoves{0};
    std::array<std::unique_ptr<CFrFeatureKeyer>, kNumKeyersPerME> mKeyers;
    CMEKeyDropPolicy mKeyDrop;
    CRegParamMEMode mModeParam;
    CParamCountedState mAvatar;
    CParamInt16 m2ndPreview;
    std::array<std::unique_ptr<CFrFeatureBkgdBusPair>, kNumBusPairs> mBusPairs;
    std::array<std::unique_ptr<CFrFeatureBkgdBus>, 2> mBkgdBuses;
    std::atomic<bool> mLevelAssignmentPending{false};
    std::atomic<bool> mModeAssignmentPending{false};
    bool mIs4x3 = false;
    bool mDPMSublevelsVisible = false;
    bool mResizerSublevelsVisible = false;
    std::atomic<eMEModeType> mMode{kMEModeNormal};
    eMEModeType mPreviousPartitionMode = kMEModeNormal;
    CMEPartitionEnablesIF* mpMasterEnables = nullptr;
    CMEPartitionEnablesIF* mpLocalEnables = nullptr;
    std::unique_ptr<CMEGroup> mpLocalEMem;
    std::unique_ptr<CMEPartitionBoundary> mpPartitionBoundary;
    static inline std::atomic<bool> sKeepBoundaryAssignments{true};
    std::unique_ptr<CKfPathGroup> mpPathGroup;
    CMECopySwap mCopySwap;
    int mFieldCalcCounter = 0;
    int mLastFieldCalcPart = -1;
    // Each part at its last update: the object, its acquisition and the
    // count of fields with a store.
    struct PartSeen {
        const void* object = nullptr;
        int physicalME = 0;
        uint64_t storeFields = 0;
    };
    PartSeen mPartSeen[kNumBkgds + kNumKeyers];
    unsigned long long mFieldCalcsLeftOut = 0;
    CSwitchedPreviewSetting mSavedPreview;
    CMEPreviewSinkIF* mpPreviewSink = nullptr;
    eMEincarnation mCopySwapSource = kFullME;
    bool mMsgAcquisition = false;
    std::vector<unsigned long> mEventDevices;
    std::unique_ptr<CTransitionMEIF> mpTransitionME;
    std::unique_ptr<CMETransitions> mpTransitions;
    std::unique_ptr<CHalMEReadings> mpHalReadings;
};
