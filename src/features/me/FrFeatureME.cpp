/*
 * Runs one logical M/E: it builds and owns the keyers, backgrounds, bus pairs, utility buses and
 * transitions, and carries mode, E-MEM, panel sets, acquisition and copy/swap out to them. A panel
 * set goes through runSet to the parameter registered for its device; an IOC message goes through
 * processMsg, which also takes the slot on acquisition and gives it back on release. A mode change
 * has two paths. modeChanged moves the sublevels between levels at once, while modeChangedOnField,
 * used inside an E-MEM step, leaves that to retryLevelAssignments. The per-field methods skip work
 * while shared atomic counts stand still, so a store that must be seen has to move its count.
 */
#include "features/me/FrFeatureME.h"

#include <cstdio>

#include "api/cpi/FrameChangeFlags.h"
#include "api/cpi/ObjMap.h"
#include "config/SuiteProfileIOCServices.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "core/ServiceRegistry.h"
#include "emem/EMemLevel.h"
#include "emem/EMemSublevelIF.h"
#include "emem/KfPathGroup.h"
#include "emem/MEGroup.h"
#include "emem/MasterEMemFrameTier.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/keyer/KeyerColourUnits.h"
#include "features/me/FrFeatureBkgd.h"
#include "features/me/FrFeatureBkgdBusPair.h"
#include "features/me/HalMEReadings.h"
#include "features/me/MEEMemSublevel.h"
#include "features/me/MEResourcesIF.h"
#include "features/transform/FrFeatureTEKeyerTransform.h"
#include "features/transform/GlobalResizer.h"
#include "features/transform/TEFieldStep.h"
#include "features/transition/FrFeaturePartition.h"
#include "features/transition/KeyRamp.h"
#include "features/transition/METransitions.h"
#include "features/transition/MainRamp.h"
#include "features/transition/TransitionIF.h"
#include "features/wipe/FrFeatureComplexWipe.h"
#include "features/wipe/FrFeatureTransWipe.h"
#include "features/wipe/GeneratorBlock.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/XmlNode.h"
#include "ids/PIDType.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/ListItemsA.h"
#include "runtime/ReportLine.h"
#include "runtime/SynchronizationObject.h"
#include "suites/PhysicalME.h"

namespace {

// The name carries the device id in hex, so each device gets its own mutex name. The buffer holds
// the longest case: 7 letters, up to 16 hex digits and the closing zero make 24 of the 32
// characters. The caller owns the returned mutex.
CSyncMutex* newMEMutex(const CDeviceID& device) {
    char name[32];
    std::snprintf(name, sizeof name, "MEMutex%lx", device.getID());
    return new CSyncMutex(false, name);
}

// The source rules' and key drop's questions, answered by the M/E, its
// transitions and its suite's profile.
class CMESourceRulesAnswers : public CSourceRulesMEIF {
public:
    explicit CMESourceRulesAnswers(CFrFeatureME& me) : mME(me) {}

    // Without an agent for the suite the rules come back as SourceRulesData default-constructs
    // them; the profile is asked only when there is one.
    SourceRulesData getSourceRules(unsigned short ruleBus, CtrlSurfaceIndex surface,
                                   unsigned short source) const override {
        SourceRulesData rules;
        if (const CAgent* agent = mME.getConstAgentPtr(mME.getSuiteID()))
            CSuiteProfileIOCServices(*agent).getSourceRulesStatus(ruleBus, mME.getSuiteID(),
                                                                  surface, source, rules);
        return rules;
    }
    CtrlSurfaceIndex getSurfaceIndex(short cpid) const override {
        const CAgent* agent = mME.getConstAgentPtr(mME.getSuiteID());
        return agent ? agent->getSurfaceMapIDIndex(cpid) : static_cast<CtrlSurfaceIndex>(0);
    }
    bool getRulesHold(int partition) const override { return mME.getRulesHold(partition); }
    // The level assignment counts as a partition only while the M/E is split. In every other mode,
    // and for a keyer that does not exist, the answer is partition 0.
    int getKeyerPartition(int keyer) const override {
        const CFrFeatureKeyer* k = mME.hcGetKeyer(static_cast<unsigned short>(keyer));
        return mME.isMESplit() && k ? k->levelAssignVal() : 0;
    }
    // A keyer number outside the M/E has no ramp and reads as off.
    bool isKeyOn(int keyer) const override {
        const CKeyRamp* ramp = keyRamp(keyer);
        return ramp && ramp->isKeyOn(true);
    }
    bool isKeyNext(int keyer, int partition) const override {
        const CMETransitions* t = mME.getTransitions();
        const CMainRamp* ramp = t ? t->getMainRamp(partition) : nullptr;
        return ramp && ramp->isKeyNext(keyer);
    }
    void keyNextAdd(int keyer, int partition) override { mME.setKeyNext(keyer, partition, true); }
    void keyNextDrop(int keyer, int partition) override { mME.setKeyNext(keyer, partition, false); }
    // Through the transitions, which take the M/E's mutex for the cut.
    void keyCut(int keyer, int action) override {
        CMETransitions* t = mME.getTransitions();
        const CFrFeatureKeyer* k = mME.hcGetKeyer(static_cast<unsigned short>(keyer));
        if (!t || !k)
            return;
        // The event carries the keyer's own device, by which the transitions find the key ramp. An
        // action of 0 or more travels as one extra byte; a negative action sends the event with no
        // extra data.
        CpiEventData event(kEIDPerformCut, k->getDevice().getID());
        if (action >= 0) {
            const unsigned char data = static_cast<unsigned char>(action);
            event.setExtraData(&data, 1);
        }
        t->enjoyEvent(event);
    }
    // Packs the profile's enables into a mask with keyer k in bit k: keyers 0 and 2 enabled give
    // binary 101, which is 5. The structure starts zeroed and a missing agent gives 0, so an
    // enable nobody filled in reads as off.
    unsigned getKeyDropEnables() const override {
        const CAgent* agent = mME.getConstAgentPtr(mME.getSuiteID());
        if (!agent)
            return 0;
        CSuiteProfileIOCServices::MEKeyDropEnables enables{};
        CSuiteProfileIOCServices(*agent).getMEKeyDropEnables(mME.getLogicalMEId(), enables);
        unsigned bits = 0;
        for (int k = 0; k < kNumKeyersPerME; ++k)
            bits |= enables.keyer[k] ? 1u << k : 0u;
        return bits;
    }
    bool isKeyDropOk(int keyer, BkgdIDType bkgd) const override {
        return mME.isKeyDropOk(static_cast<KeyerIDType>(keyer), bkgd);
    }

private:
    // The range is checked before the cast, as keyer numbers arrive here as plain ints from the
    // rules. The result is null for a bad number or before the transitions exist, and callers must
    // test it.
    const CKeyRamp* keyRamp(int keyer) const {
        CMETransitions* t = mME.getTransitions();
        return t && keyer >= 0 && keyer < kNumKeyersPerME
                   ? t->getKeyRamp(static_cast<KeyerIDType>(keyer))
                   : nullptr;
    }

    CFrFeatureME& mME;
};

}  // namespace

// The M/E's partition boundary: its E-MEM feature, whose sublevel carries
// the mode with the M/E's registers.
class CMEPartitionBoundary : public CEMemFeatureIF {
public:
    CMEPartitionBoundary(CFrFeatureME& me, CDeviceID did, SuiteIDType suite, ObjMap* map)
        : CEMemFeatureIF(did, "MEPartBndry"),
          mME(me),
          mSublevel(*this, did, suite, map, me.getLogicalMEId(), [] { return 0; }) {
        // Runs in the body because the sublevel has to be fully built before its parameters can be
        // registered.
        mSublevel.registerParams();
    }
    // The sublevel leaves its suite while it and this feature are still whole; members are
    // destroyed only after this body has run.
    ~CMEPartitionBoundary() override { mSublevel.leaveSuite(); }

    // Steps the path group and the partitions' parameters on every field, but walks the mode and
    // assignments only when something could have moved them. The saving rests on two counts:
    // stores from outside the field, and edits of the sublevel's stored registers.
    void interpolate(CInterpParams& p) override {
        withPathGroup([&](CKfPathGroup& g) { g.interpolate(p); });
        forEachPartition([&](CFrFeaturePartition& part) { part.interpolatePartitionParams(p); });
        // The mode and the assignments: left standing while their key
        // does (stepAssignments). Taken before anything is read: a store landing after them is
        // seen by the next field.
        const uint32_t outside = mOutsideStores.load(std::memory_order_acquire);
        const uint32_t edits = mSublevel.getStorage().getEdits();
        const uint32_t reg = p.mCurrentKf.getRegister().getRegister();
        // The last walk still stands only if it was marked valid, no dissolve is running, the
        // keyframe is in the same register and neither count has moved. If one of these fails, the
        // full walk runs again.
        if (mKept.mValid && !p.mEffDis && reg == mKept.mRegister && outside == mKept.mOutside &&
            edits == mKept.mEdits && CFrFeatureME::keepsBoundaryAssignments()) {
            ++mKeptFields;
            return;
        }
        const bool still = stepAssignments(p);
        // The counts stored are those read before the walk. If one stood at 7 and a store during
        // the walk made it 8, the next field compares 8 with the kept 7 and walks again.
        mKept = {still && !p.mEffDis, reg, outside, edits};
    }
    unsigned long keptFields() const { return mKeptFields; }
    // The mode and the keyers' split and level assignments are header
    // values: a learn keeps them with the register.
    void learnRegister(CKfLearnSubOp& op) override {
        // The M/E's own path group is per keyframe, not header data.
        withPathGroup([&](CKfPathGroup& g) { g.learnRegister(op); });
        // The header flag belongs to the caller's learn operation, which goes on to other
        // features. It is forced on for the header values below and put back at the end, so the
        // caller's choice holds elsewhere.
        const bool header = op.isLearnHeaderDataOn();
        op.setLearnHeaderDataOn(true);
        forEachPartition([&](CFrFeaturePartition& part) { part.learnRegisterPartitionParams(op); });
        mME.getModeParam().learnRegister(op);
        forEachKeyer([&](CFrFeatureKeyer& k) { k.partitionBoundaryLearnRegister(op); });
        forEachBkgdAssign([&](CKeyerResourceAssign& a) { a.learnRegister(op); });
        forEachComplexWipe([&](CFrFeatureComplexWipe& w) { w.partitionBoundaryLearnRegister(op); });
        op.setLearnHeaderDataOn(header);
    }
    void recallRegister(const CKfCellID& cell) override {
        withPathGroup([&](CKfPathGroup& g) { g.recallRegister(cell); });
        forEachPartition(
            [&](CFrFeaturePartition& part) { part.recallRegisterPartitionParams(cell); });
        // The mode is recalled before the assignments. A mode change archives or resets the split
        // assignments at once, and the keyers' recall below must land on top of that; the other
        // way round it would be wiped out.
        const bool modeChanged = mME.getModeParam().asyncRecallRegister(cell);
        // The snapshot is taken after the mode's recall, so assignments which the mode change
        // itself reset are not counted as moved by this recall.
        const auto before = assignments();
        forEachKeyer([&](CFrFeatureKeyer& k) { k.partitionBoundaryRecallRegister(cell); });
        // The backgrounds need a flag of their own because assignments() covers the keyers and
        // complex wipes only.
        bool changed = false;
        forEachBkgdAssign([&](CKeyerResourceAssign& a) {
            const short was = a.getVal();
            a.recallRegister(cell);
            changed = changed || a.getVal() != was;
        });
        forEachComplexWipe(
            [&](CFrFeatureComplexWipe& w) { w.partitionBoundaryRecallRegister(cell); });
        const bool levelsChanged = changed || before != assignments();
        if (levelsChanged)
            mME.levelAssignmentsChangedOnField();
        // A recall that moves neither the mode nor a level lets a paused
        // transition go on at once.
        if (!modeChanged && !levelsChanged)
            mME.setTransitionPause(0);
    }
    // Moves register contents for the same set of parts as a learn, in the same order. A parameter
    // added to the boundary has to be added to every one of these E-MEM methods, or its registers
    // drift apart from the others.
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override {
        withPathGroup([&](CKfPathGroup& g) { g.xferRegister(from, to); });
        forEachPartition(
            [&](CFrFeaturePartition& part) { part.xferRegisterPartitionParams(from, to); });
        mME.getModeParam().xferRegister(from, to);
        forEachKeyer([&](CFrFeatureKeyer& k) { k.partitionBoundaryXferRegister(from, to); });
        forEachBkgdAssign([&](CKeyerResourceAssign& a) { a.xferRegister(from, to); });
        forEachComplexWipe(
            [&](CFrFeatureComplexWipe& w) { w.partitionBoundaryXferRegister(from, to); });
    }
    void undoRegister(const CKfCellID& cell) override {
        withPathGroup([&](CKfPathGroup& g) { g.undoRegister(cell); });
        forEachPartition(
            [&](CFrFeaturePartition& part) { part.undoRegisterPartitionParams(cell); });
        mME.getModeParam().undoRegister(cell);
        forEachKeyer([&](CFrFeatureKeyer& k) { k.partitionBoundaryUndoRegister(cell); });
        forEachBkgdAssign([&](CKeyerResourceAssign& a) { a.undoRegister(cell); });
        forEachComplexWipe([&](CFrFeatureComplexWipe& w) { w.partitionBoundaryUndoRegister(cell); });
    }
    // The level assignments are reported as changed without a comparison, unlike in the recall,
    // which takes a snapshot first.
    void undoCWB() override {
        withPathGroup([](CKfPathGroup& g) { g.undoCWB(); });
        forEachPartition([](CFrFeaturePartition& part) { part.undoCWBPartitionParams(); });
        mME.getModeParam().asyncUndoCWB();
        forEachKeyer([](CFrFeatureKeyer& k) { k.partitionBoundaryUndoCWB(); });
        forEachBkgdAssign([](CKeyerResourceAssign& a) { a.undoCWB(); });
        forEachComplexWipe([](CFrFeatureComplexWipe& w) { w.partitionBoundaryUndoCWB(); });
        mME.levelAssignmentsChangedOnField();
    }
    void clearWorkBuffer(eClearWorkBuffer mode) override {
        withPathGroup([&](CKfPathGroup& g) { g.clearWorkBuffer(mode); });
        forEachPartition(
            [&](CFrFeaturePartition& part) { part.clearWorkBufferPartitionParams(mode); });
        mME.getModeParam().asyncClearWorkBuffer(mode);
        forEachKeyer([&](CFrFeatureKeyer& k) { k.partitionBoundaryClearWorkBuffer(mode); });
        forEachBkgdAssign([&](CKeyerResourceAssign& a) { a.clearWorkBuffer(mode); });
        forEachComplexWipe(
            [&](CFrFeatureComplexWipe& w) { w.partitionBoundaryClearWorkBuffer(mode); });
        // As after an undo, the levels are reassigned whether or not a value moved. This only asks
        // for the reassignment, since the field's level lock may be held here.
        mME.levelAssignmentsChangedOnField();
    }
    // The partition-boundary sections of the wipes, keyers and backgrounds,
    // then the register's mode, the path group and the partitions; the
    // readers find each element by name.
    void doEMemSave(XMLNode& node) override {
        forEachComplexWipe([&](CFrFeatureComplexWipe& w) { w.doPartitionBoundaryEMemSave(node); });
        forEachKeyer([&](CFrFeatureKeyer& k) { k.doPartitionBoundaryEMemSave(node); });
        forEachBkgd([&](CFrFeatureBkgd& b) { b.doPartitionBoundaryEMemSave(node); });
        node << mME.getModeParam();
        withPathGroup([&](CKfPathGroup& g) { node << static_cast<CEMemRegDiskOpsIF&>(g); });
        forEachPartition([&](CFrFeaturePartition& part) { part.doEMemSavePartitionParams(node); });
    }
    void doEMemLoad(XMLNode& node) override {
        // Compared after everything is loaded, so the level reassignment is asked for at most once
        // however many keyers and wipes the file moved.
        const auto before = assignments();
        forEachComplexWipe([&](CFrFeatureComplexWipe& w) { w.doPartitionBoundaryEMemLoad(node); });
        forEachKeyer([&](CFrFeatureKeyer& k) { k.doPartitionBoundaryEMemLoad(node); });
        forEachBkgd([&](CFrFeatureBkgd& b) { b.doPartitionBoundaryEMemLoad(node); });
        loadMode(node);
        withPathGroup([&](CKfPathGroup& g) { node >> static_cast<CEMemRegDiskOpsIF&>(g); });
        forEachPartition([&](CFrFeaturePartition& part) { part.doEMemLoadPartitionParams(node); });
        if (before != assignments())
            mME.levelAssignmentsChangedOnField();
    }
    CEMemSublevel* getEMemObject() override { return &mSublevel; }
    eEMemSublevelType getSublevelType() override {
        return static_cast<eEMemSublevelType>(mME.getSublevelType());
    }
    unsigned short getSublevelID() override { return 0; }
    void getSublevelName(std::string& name) override { name = mME.getSublevelName(); }
    CMEEMemSublevel& sublevel() { return mSublevel; }

private:
    // The mode and the assignments as a field steps them; true when they
    // all stood where their register holds them (nothing stored differed,
    // nothing followed) and each is bound to this boundary's counts: the
    // fields after, on the same register and outside a dissolve, would
    // do nothing while neither count moves.
    bool stepAssignments(CInterpParams& p) {
        // Two results are gathered side by side: whether the values stood still, and whether each
        // of them is tied to this boundary's counts. Both are needed before a later field may skip
        // the walk, because a value that is not counted could change unnoticed.
        CRegParamMEMode& mode = mME.getModeParam();
        bool bound = bind(mode);
        const short modeWas = mode.getVal();
        mode.asyncInterpolate(p);
        // A cell's mode the table refuses is put back by a counted store.
        bool still = mode.getVal() == modeWas;
        // Taken after the mode's step for the same reason as in the recall: what the mode change
        // resets is already covered by the comparison of the mode.
        const auto before = assignments();
        forEachKeyer([&](CFrFeatureKeyer& k) {
            // bind is called on the left of the && so that it runs for every assignment. With the
            // operands swapped, the first unbound value would end the binding for all after it.
            // The step of each keyer below is written this way for the same reason.
            for (CKeyerResourceAssign* a : k.resourceAssigns())
                bound = bind(*a) && bound;
            still = k.partitionBoundaryInterpolate(p) && still;
        });
        bool changed = false;
        forEachBkgdAssign([&](CKeyerResourceAssign& a) {
            bound = bind(a) && bound;
            const short was = a.getVal();
            a.interpolate(p);
            changed = changed || a.getVal() != was;
        });
        forEachComplexWipe([&](CFrFeatureComplexWipe& w) {
            bound = bind(w.getSplitAssign()) && bound;
            bound = bind(w.getSplitLayeredAssign()) && bound;
            // The wipes' step gives no result here; a wipe assignment that moved shows up in the
            // comparison of the snapshots below.
            w.partitionBoundaryInterpolate(p);
        });
        const bool moved = changed || before != assignments();
        if (moved)
            mME.levelAssignmentsChangedOnField();
        // One value that moved or is not bound is enough to have the next field walk again.
        return still && !moved && bound;
    }
    // A value's stores from outside the field move this boundary's count
    // and its header's edits this sublevel's: bound at the first walk; one
    // bound only now, or elsewhere, is not kept.
    bool bind(CRegParamStateHdr& v) {
        // The first call binds the value and still answers false, since earlier stores went
        // uncounted. With nothing moving, field one binds, field two walks and finds all bound,
        // and field three is the first to be left out.
        std::atomic<uint32_t>* const now = v.outsideStoreCount();
        if (now == nullptr) {
            v.setOutsideStoreCount(&mOutsideStores);
            return false;
        }
        // The second condition ties the value's stored registers to this sublevel, whose edit
        // count is the one compared. A value whose storage belongs to another sublevel would
        // change without moving that count.
        return now == &mOutsideStores &&
               v.getStorage().sublevelStorage() == &mSublevel.getStorage();
    }

    // The register's mode. Files written before kept only the M/E's mode
    // of the moment, as a bare "MEMode" element: the register takes that.
    // A load into the working value keeps to the mode table.
    void loadMode(XMLNode& node) {
        CRegParamMEMode& mode = mME.getModeParam();
        const short was = mode.getVal();
        // The bare element is looked for first; only if the node has none is the register's full
        // form read.
        SimpleStringXML old(node, "", "MEMode");
        if (node.getDoc().getSimpleStringNode(node, old))
            readRegParamValue(node, "MEMode", mode, old.mValue);
        else
            node >> mode;
        // An unchanged working mode needs neither the table check nor the follow-up, even if other
        // registers were loaded.
        if (mode.getVal() == was)
            return;
        // The check comes after the load because the reader writes the value straight into the
        // parameter. An allowed mode takes effect by the field path; a refused one is overwritten
        // with the mode held before, so the working value stays one the table allows.
        if (mode.isParameterChangeAllowed(static_cast<eMEModeType>(mode.getVal())))
            mME.modeChangedOnField();
        else
            static_cast<CRegParamStateHdr&>(mode) = was;
    }
    template <class F>
    void withPathGroup(F&& f) {
        if (CKfPathGroup* group = mME.getPathGroup())
            f(*group);
    }
    // Partitions 0 and 1: their layered mode and key enables are learnt
    // with the M/E.
    template <class F>
    void forEachPartition(F&& f) {
        // A partition that was not built is passed over, so the callers need no null checks of
        // their own. The other helpers below do the same for missing keyers, wipes and
        // backgrounds.
        for (unsigned short p = 0; p < kNumPartitionsPerME; ++p)
            if (CFrFeaturePartition* part = mME.hcGetPartition(p))
                f(*part);
    }
    template <class F>
    void forEachKeyer(F&& f) {
        for (unsigned short k = 0; k < kNumKeyersPerME; ++k)
            if (CFrFeatureKeyer* keyer = mME.hcGetKeyer(k))
                f(*keyer);
    }
    // The four complex wipes: their split assignments are the M/E's.
    template <class F>
    void forEachComplexWipe(F&& f) {
        if (CMETransitions* transitions = mME.getTransitions())
            for (int n = 0; n < 4; ++n)
                f(transitions->getComplexWipe(n));
    }
    // Every keyer's split, split layered and level assignment and every
    // complex wipe's two, to see whether an operation moved one.
    std::array<short, 3 * kNumKeyersPerME + 8> assignments() {
        // Each keyer has three slots and the four wipes have two each, eight in all. The array
        // starts zeroed, so slots of missing parts compare equal between two snapshots.
        std::array<short, 3 * kNumKeyersPerME + 8> values{};
        size_t i = 0;
        forEachKeyer([&](CFrFeatureKeyer& k) {
            for (CKeyerResourceAssign* a : k.resourceAssigns())
                values[i++] = a->getVal();
        });
        // The wipes start at a fixed place. With six keyers that is slot 18, and a missing keyer
        // leaves its gap in front instead of shifting the wipes' values.
        i = 3 * kNumKeyersPerME;
        forEachComplexWipe([&](CFrFeatureComplexWipe& w) {
            values[i++] = w.getSplitAssign().getVal();
            values[i++] = w.getSplitLayeredAssign().getVal();
        });
        return values;
    }
    template <class F>
    void forEachBkgd(F&& f) {
        // hasBkgd is asked first because hcGetBkgd can return null for a background that was never
        // built.
        for (unsigned short b = 0; b < kNumBkgdsPerME; ++b)
            if (mME.hasBkgd(b))
                f(*mME.hcGetBkgd(b));
    }
    // The backgrounds' split assignments, header values beside the keyers'.
    template <class F>
    void forEachBkgdAssign(F&& f) {
        for (unsigned short b = 0; b < kNumBkgdsPerME; ++b)
            if (mME.hasBkgd(b))
                for (CKeyerResourceAssign* a : mME.hcGetBkgd(b)->splitAssigns())
                    f(*a);
    }

    CFrFeatureME& mME;
    // Built from the M/E passed to the constructor and handed out by reference, so it lives as
    // long as the boundary does.
    CMEEMemSublevel mSublevel;
    // The last walk's key, standing while its assignments stood.
    struct CKeptAssignments {
        bool mValid = false;
        uint32_t mRegister = 0;
        uint32_t mOutside = 0;
        uint32_t mEdits = 0;
    };
    CKeptAssignments mKept;
    // Atomic because stores from outside the field may land while a field is being stepped. The
    // values hold its address once bound.
    std::atomic<uint32_t> mOutsideStores{0};
    unsigned long mKeptFields = 0;
};

// Reads 0 while there is no boundary, as for an M/E built outside suites 1 and 2.
unsigned long CFrFeatureME::getBoundaryKeptFields() const {
    return mpPartitionBoundary ? mpPartitionBoundary->keptFields() : 0;
}

namespace {

// isMEModeAllowed looks modes up here; a mode without a row is refused. An eDPM does not consult
// the table at all, so the rows describe the other M/Es only.
constexpr MEModeRule kMEModeRules[] = {
    {kMEModeNormal, eMEModeRule::kAlways},
    {kMEModePgmCleanFeed, eMEModeRule::kNormalAllocation},
    {kMEModeMixMinus, eMEModeRule::kNever},
    {kMEModeSplit, eMEModeRule::kAlways},
    {kMEModeSplitLayered, eMEModeRule::kNever},
};

// The keyers' incarnations of each M/E incarnation: keyers 1-4 and 5-6;
// kKeep leaves 5 and 6 as they are.
constexpr int kKeep = -2;
// The keyer columns are plain ints because kKeep is no incarnation; setMEincarnation tests for it
// before it casts.
struct KeyerIncarnations {
    eMEincarnation me;
    int first4;
    int last2;
};
// An M/E incarnation with no row here, such as kNoIncarnation, leaves all its keyers without an
// incarnation.
constexpr KeyerIncarnations kKeyerIncarnations[] = {
    {kFullME, kFullKeyer, kFullKeyer},
    {kHalfME, kSimpleKeyer, kNoKeyerIncarnate},
    {kEDPM, kEDPMChannel, kKeep},
    {kME90HW, kNoESKeyer, kNoESKeyer},
};

}  // namespace

// Hands out the bare table, which has five rows and no end marker, so whoever walks it has to know
// the count.
const MEModeRule* meModeRules() {
    return kMEModeRules;
}

// With normal allocation the clean feed mode is allowed, and without it refused; normal and split
// pass either way. For an eDPM the answer is yes before the table is read, which is what lets its
// fixed split mode through on any allocation.
bool isMEModeAllowed(eMEModeType mode, bool edpm, bool allocationNormal) {
    if (edpm)
        return true;
    for (const MEModeRule& r : kMEModeRules)
        if (r.mode == mode)
            return r.rule == eMEModeRule::kAlways ||
                   (r.rule == eMEModeRule::kNormalAllocation && allocationNormal);
    return false;
}

// ---- CRegParamMEMode

CRegParamMEMode::CRegParamMEMode(CFrFeatureME& me)
    : CRegParamStateHdr(kPID, kCPLWritable, kMEModeNormal, kMEModeNormal, kMEModeSplitLayered,
                        "MEMode"),
      mME(me) {}

// No boundary, or a level of another type than CEMemLevel, counts as no effect running. A dissolve
// between effects counts as running too.
bool CRegParamMEMode::isEffectRunning() const {
    CEMemSublevel* boundary = mME.getPartitionBoundarySublevel();
    const auto* level =
        boundary ? dynamic_cast<const CEMemLevel*>(boundary->getEMemLevelPtr()) : nullptr;
    return level && (level->isEffectRunning() || level->isEffectsDissolveRunning());
}

bool CRegParamMEMode::isParameterChangeAllowed(eMEModeType mode) const {
    return isMEModeAllowed(mode, mME.getMEincarnation() == kEDPM, mME.isAllocationNormal());
}

// Checks before it stores, so a refused mode leaves the parameter untouched. A running effect
// refuses the change because the effect steps this same parameter on the field.
short CRegParamMEMode::setAbs(CPISetData& set) {
    const auto mode = static_cast<eMEModeType>(set.getVal(static_cast<short>(0)));
    if (!isParameterChangeAllowed(mode) || isEffectRunning())
        return kCPLSetUnsupported;
    const short result = CRegParamStateHdr::setAbs(set);
    // Follows whatever value the parameter now holds, so it is also right if the base class did
    // not take the value asked for.
    mME.modeChanged();
    return result;
}

// The table need not be asked here. The factory default is normal mode, which has an unconditional
// row, and on an eDPM it is split, where every mode is allowed.
short CRegParamMEMode::setToFactoryDefault(CPISetData& set) {
    if (isEffectRunning())
        return kCPLSetUnsupported;
    const short result = CRegParamStateHdr::setToFactoryDefault(set);
    mME.modeChanged();
    return result;
}

// Steps the value first and judges it afterwards, as the keyframes' mode is known only then. The
// follow-up runs only if the mode moved, which spares the fields in between.
void CRegParamMEMode::asyncInterpolate(CInterpParams& p) {
    const short before = getVal();
    CRegParamStateHdr::interpolate(p);
    if (isParameterChangeAllowed(static_cast<eMEModeType>(getVal()))) {
        if (getVal() != before)
            mME.modeChangedOnField();
    } else {
        // Puts the old mode back by a store that is counted. stepAssignments therefore sees the
        // mode unmoved, yet its kept walk does not outlive the refusal, since the count has
        // changed.
        storeValue(before);
    }
}

// Answers true only if the working mode moved. A refused mode leaves the parameter as it was, and
// the partition boundary then treats the recall as one without a mode change.
bool CRegParamMEMode::asyncRecallRegister(const CKfCellID& cell) {
    const short stored = (*this)[cell];
    if (!isParameterChangeAllowed(static_cast<eMEModeType>(stored)))
        return false;
    const short before = getVal();
    // Runs even when the register holds the mode already in use, so the base class completes its
    // recall; only the follow-up is left out.
    CRegParamStateHdr::recallRegister(cell);
    if (stored == before)
        return false;
    mME.modeChangedOnField();
    return true;
}

void CRegParamMEMode::asyncUndoCWB() {
    CRegParamStateHdr::undoCWB();
    // Called without comparing modes. updatePartitionModeChange returns early if the mode is the
    // one it last handled, so the archives are not touched twice.
    mME.modeChangedOnField();
}

void CRegParamMEMode::asyncClearWorkBuffer(eClearWorkBuffer mode) {
    // Only four clear modes concern this parameter. Two of them reset the working value and two
    // only rewrite the user default; any other is ignored.
    const bool all = mode == kClearWBAllLevels || mode == kClearWBME;
    if (!all && mode != kUserDefaultsToFactoryDefaults && mode != kUserDefaultsToCurrentWB)
        return;
    // For the two clears that touch the working value, the stored user default is checked first.
    // If the table refuses that mode, the clear is dropped whole and the working mode stays.
    if (all && !isParameterChangeAllowed(static_cast<eMEModeType>(
                   (*this)[CEMemRegisterID(CEMemRegisterID::kUserDefault)])))
        return;
    CRegParamStateHdr::clearWorkBuffer(mode);
    if (all)
        mME.modeChangedOnField();
}

// ---- CFrFeatureME

CFrFeatureME::CFrFeatureME(CDeviceID device, SuiteIDType suite, ObjMap* map, eLogicalMEId logical)
    : CFeatureBase(device, suite, kSurfaceA),
      mpObjMap(map),
      mLogical(logical),
      mPhysicalME(-1),
      mpMutex(newMEMutex(device)),
      mSourceRules(this),
      mKeyDrop(this),
      mModeParam(*this),
      mAvatar(kPIDMEavatar, kCPLReadOnly, kFullME, kNoIncarnation, 4, "MEavatar"),
      m2ndPreview(kPIDME2ndPreview, 2, 1, 3, "ME2ndPreview"),
      mCopySwap(static_cast<CMECopySwapPartsIF&>(*this)) {
    mClassName = "CFrFeatureME";
    // Moved by construction and destruction alike, so a reader that keeps pointers to M/Es can
    // tell from one count that its set may be out of date.
    sMadeOrGone.fetch_add(1, std::memory_order_release);
    mKeyerIncarnation.fill(kFullKeyer);
    if (suite == kSuite1 || suite == kSuite2)
        buildBackgrounds(suite);
    mpPathGroup = std::make_unique<CKfPathGroup>(device, suite, map, 0, -32768, 32767, this);
    // The summary group must be able to hold kMixedPathType, which updatePathType stores when the
    // parts' path types differ.
    mpPathGroup->mPathType.setMax(kMixedPathType);
    // Each of these registrations is undone in the destructor; an entry added here needs its
    // counterpart there, or the map would keep a pointer to a dead M/E.
    if (mpObjMap) {
        mpObjMap->registerParamRef(device, &mModeParam, this);
        mpObjMap->registerParamRef(device, &mAvatar, this);
        mpObjMap->registerParamRef(device, &m2ndPreview, this);
        mpObjMap->registerMailBoxAppRef(device.getID(), this);
    }
    // A local E-MEM is made only for a logical M/E that has a portal. Everything that uses
    // mpLocalEMem therefore tests it first.
    if (CEMemPortal::MEtoPortalID(logical) != CEMemPortal::kNoPortal &&
        (suite == kSuite1 || suite == kSuite2)) {
        mpLocalEMem.reset(new CMEGroup(device, map, suite, this));
        mpLocalEMem->assignME(this);
    }
    if (suite == kSuite1 || suite == kSuite2) {
        // A keyer that was not built passes 0 as its device id to the transitions.
        unsigned long keyers[kNumKeyers] = {};
        for (unsigned short k = 0; k < kNumKeyers; ++k)
            if (mKeyers[k])
                keyers[k] = mKeyers[k]->getDevice().getID();
        const CAgent* agent = getConstAgentPtr(suite);
        // The adapter is made first because the transitions take it by reference and use it for as
        // long as they live.
        mpTransitionME = makeTransitionMEAdapter(*this);
        mpTransitions =
            std::make_unique<CMETransitions>(device, logical, suite, map, *mpTransitionME,
                                             agent ? agent->getCPIDMgrIF() : nullptr, keyers);
        // Each keyer takes its device's events; its key ramp's are ours.
        for (unsigned short k = 0; k < kNumKeyers; ++k)
            if (mKeyers[k])
                mKeyers[k]->setTransitionEvents(mpTransitions.get());
        mpRulesAnswers = std::make_unique<CMESourceRulesAnswers>(*this);
        // The rules and the key drop ask the M/E through this object from now on. The destructor
        // unbinds both before the transitions it reads from are destroyed.
        mSourceRules.bind(mpRulesAnswers.get(), static_cast<int>(logical));
        mKeyDrop.bind(mpRulesAnswers.get());
        // After the partitions: the boundary's sublevel binds their parameters.
        mpPartitionBoundary = std::make_unique<CMEPartitionBoundary>(*this, device, suite, map);
        // An effect on the boundary holds the wipes' assignments, as the
        // keyers' and backgrounds'.
        for (int n = 0; n < 4; ++n) {
            // The lambda holds a plain pointer to this M/E. That is sound because the wipes belong
            // to the transitions, which the M/E destroys in its own destructor.
            mpTransitions->getComplexWipe(n).setEffectRunningCheck(
                [this] { return mModeParam.isEffectRunning(); });
            mpTransitions->getComplexWipe(n).hcShapeMark().alsoCount(&mComplexShapesMoves);
        }
        // The partitions' transition wipes are theirs for life.
        for (int p = 0; p < kNumPartitionsPerME; ++p)
            for (unsigned short w = 0; w < 2; ++w)
                if (CFrFeatureTransWipe* wipe = mpTransitions->getPartition(p).hcGetTransWipe(w))
                    wipe->hcReadingMark().alsoCount(&mTransWipesMoves);
        // So are their global resizers (none without a map): their stores
        // move the resizers' count.
        for (int p = 0; p < kNumPartitionsPerME; ++p)
            if (CGlobalResizer* g = mpTransitions->getPartition(p).getGlobalResizer())
                g->resizer().countMoves(&mResizersMoves);
    }
    // Comes last because eventDevices depends on whether the local E-MEM was made.
    registerEventObjects();
}

// Null before the transitions exist or for an output number out of range. The pointer belongs to
// the transitions and must not be kept beyond them.
CPGMOutputIF* CFrFeatureME::getPGMOutputIF(eMEPGMOutputType output) {
    const int n = static_cast<int>(output);
    return mpTransitions && n >= 0 && n < kNumPGMOutputsPerME ? &mpTransitions->getPGMOutput(n)
                                                              : nullptr;
}

// The one place where partition numbers are checked. A negative number cast to unsigned short,
// such as -1 becoming 65535, ends in null here, and callers rely on that.
CFrFeaturePartition* CFrFeatureME::hcGetPartition(unsigned short partition) {
    return mpTransitions && partition < 2 ? &mpTransitions->getPartition(partition) : nullptr;
}

CFrFeatureTransition* CFrFeatureME::hcGetTransition(unsigned short partition) {
    CFrFeaturePartition* p = hcGetPartition(partition);
    return p ? p->hcGetTransition() : nullptr;
}

CFrFeatureME::CFrFeatureME(eMEincarnation incarnation)
    : CFrFeatureME(CDeviceID(), kNoResourceSuite, nullptr, kLogicalMENone) {
    // An M/E built this way belongs to no suite and has no map, so it gets no keyers, backgrounds,
    // transitions or E-MEM. The incarnation is set directly, without the steps of
    // setMEincarnation.
    mIncarnation = incarnation;
}

CFrFeatureME::~CFrFeatureME() {
    sMadeOrGone.fetch_add(1, std::memory_order_release);
    // Teardown runs from users to used. The rules and keyers let go of the transitions before
    // these are destroyed, and the events are unregistered before the objects they would reach are
    // gone.
    mSourceRules.bind(nullptr, -1);
    mKeyDrop.bind(nullptr);
    for (unsigned short k = 0; k < kNumKeyers; ++k)
        if (mKeyers[k])
            mKeyers[k]->setTransitionEvents(nullptr);
    mpTransitions.reset();
    unregisterEventObjects();
    mpPartitionBoundary.reset();
    mpLocalEMem.reset();
    if (mpObjMap) {
        const unsigned long did = getDevice().getID();
        for (unsigned short pid : {CRegParamMEMode::kPID, kPIDMEavatar, kPIDME2ndPreview})
            mpObjMap->unregisterAppObjRef(pid, did);
        mpObjMap->unregisterMailBoxAppRef(did);
    }
    // The bus pairs and utility buses hold references to the backgrounds, so they go first. The
    // mutex is deleted last, when none of the parts that could lock it is left.
    for (auto& b : mBkgdBuses)
        b.reset();
    for (auto& p : mBusPairs)
        p.reset();
    for (auto& b : mBkgds)
        b.reset();
    for (auto& k : mKeyers)
        k.reset();
    delete mpMutex;
}

// Panel events to the M/E's own device come to the M/E, which routes them
// (enjoyEvent). A background takes its own device's; the partitions' and
// the keyers' are left to the transitions, which take them where nobody
// else does.
std::vector<unsigned long> CFrFeatureME::eventDevices() const {
    // Holds the M/E's own device or nothing. Without a map there is nowhere to register, and
    // without a local E-MEM there is nothing that would take the event.
    std::vector<unsigned long> devices;
    if (mpObjMap && mpLocalEMem)
        devices.push_back(getDevice().getID());
    return devices;
}

CDeviceID CFrFeatureME::partitionDevice(unsigned short partition) const {
    return CDeviceID(mLogical, static_cast<eMEPartitionType>(partition),
                     static_cast<eEMemLevel>(0));
}

void CFrFeatureME::registerEventObjects() {
    // The list is kept, so that unregistering removes exactly what was registered even if
    // eventDevices would answer differently by then. It is empty without a map, which is why the
    // loops use mpObjMap without a test.
    mEventDevices = eventDevices();
    for (unsigned long did : mEventDevices)
        mpObjMap->regEventObjRef(did, this);
}

void CFrFeatureME::unregisterEventObjects() {
    for (unsigned long did : mEventDevices)
        mpObjMap->unregEventObjRef(did);
    mEventDevices.clear();
}

void CFrFeatureME::buildBackgrounds(SuiteIDType suite) {
    // Keyers come first, then backgrounds, then the pairs and buses that hold references to the
    // backgrounds. Each part is given the address of the M/E's counts, which the per-field methods
    // compare to find out whether they have work.
    for (int k = 0; k < kNumKeyers; ++k) {
        mKeyers[k] = std::make_unique<CFrFeatureKeyer>(
            CDeviceID(mLogical, static_cast<KeyerIDType>(k), static_cast<eEMemLevel>(0)), suite,
            mpObjMap, mLogical, static_cast<KeyerIDType>(k), this);
        mKeyers[k]->countTEMoves(&mKeyersTEMoves);
        mKeyers[k]->countTEWalk(&mTEWalkMoves);
        // A single keyer that cannot count its resizer's moves makes the shared count unreliable.
        // resizerFeatureFieldCalc then runs every field instead of trusting it.
        if (!mKeyers[k]->countResizerMoves(&mResizersMoves))
            mResizersCounted = false;
        mKeyers[k]->countResizerStateMoves(&mResizerKeyerMoves[k]);
        mKeyers[k]->countKeyMixMoves(&mKeyMixMoves[k]);
        mKeyers[k]->getColourUnits().chromaKeyer().countReadingMoves(&mKeyersChromaMoves);
        mKeyers[k]->getColourUnits().chromaKeyer().countAutoSetupMoves(&mKeyersAutoSetupMoves);
    }
    // New keyers: nothing kept of the last ones stands.
    for (std::atomic<uint32_t>& moves : mResizerKeyerMoves)
        moves.fetch_add(1, std::memory_order_release);
    for (std::atomic<uint32_t>& moves : mKeyMixMoves)
        moves.fetch_add(1, std::memory_order_release);
    mKeyersAutoSetupMoves.fetch_add(1, std::memory_order_release);
    // Only the effects send of a background is tied to the counts here: its resizer to the count
    // shared with keyers and partitions, its TE to a count of its own and to the walk count.
    for (int b = 0; b < kNumBkgds; ++b) {
        mBkgds[b].reset(new CFrFeatureBkgd(
            this, CDeviceID(mLogical, static_cast<BkgdIDType>(b), static_cast<eEMemLevel>(0)),
            suite, mSourceRules, mpObjMap));
        mBkgds[b]->getEfxSend().getResizer().countMoves(&mResizersMoves);
        mBkgds[b]->getEfxSend().countTEMoves(&mBkgdsTEMoves);
        mBkgds[b]->getEfxSend().countTEWalk(&mTEWalkMoves);
    }
    // Pair 0 takes backgrounds 0 and 1 (A and B), pair 1 takes 2 and 3 (C and D).
    for (int p = 0; p < 2; ++p)
        mBusPairs[p].reset(new CFrFeatureBkgdBusPair(
            CDeviceID(mLogical, static_cast<BkgdBusPairIDType>(p), static_cast<eEMemLevel>(0)),
            suite, *mBkgds[2 * p], *mBkgds[2 * p + 1], *this, mpObjMap));
    // On an eDPM the two utility bus pointers stay null, so each loop over mBkgdBuses has to test
    // them.
    if (isEDPM())
        return;
    for (int u = 0; u < 2; ++u)
        mBkgdBuses[u].reset(new CFrFeatureBkgdBus(
            CDeviceID(mLogical, static_cast<BkgdBusIDType>(u), static_cast<eEMemLevel>(0)), suite,
            *mBkgds[4 + u], *this, mpObjMap));
}

// A number out of range is reported and answered with background 0, not with null. Null still
// comes back when the backgrounds were never built, so a caller needs hasBkgd or a test.
CFrFeatureBkgd* CFrFeatureME::hcGetBkgd(unsigned short bkgd) {
    if (bkgd >= kNumBkgds) {
        reportLine(kReportError, "CFrFeatureME::CFrFeatureBkgd called with illegal argument %u\n",
                   static_cast<unsigned>(bkgd));
        bkgd = 0;
    }
    return mBkgds[bkgd].get();
}

// ---- source rules and key drop

bool CFrFeatureME::getRulesHold(int partition) {
    const CFrFeaturePartition* p = hcGetPartition(static_cast<unsigned short>(partition));
    return p && p->getRulesHold();
}

void CFrFeatureME::setKeyNext(int keyer, int partition, bool include) {
    const CMETransitions* t = mpTransitions.get();
    CMainRamp* ramp = t ? t->getMainRamp(partition) : nullptr;
    if (!ramp)
        return;
    // The mutex covers only the change to the ramp; the ramp itself was looked up before. Callers
    // must not assume that the change happened, as a missing ramp returns silently.
    lockMEMutex();
    if (include)
        ramp->keyNextAdd(keyer);
    else
        ramp->keyNextDrop(keyer);
    unlockMEMutex();
}

// A key may drop only while the background bus and the key are both on air and neither the key's
// ramp nor its main ramp is in mid-travel. When the M/E is split, the key must also belong to the
// partition of that background. Anything missing on the way answers false.
bool CFrFeatureME::isKeyDropOk(KeyerIDType keyer, BkgdIDType bkgd) {
    if (!mpTransitions)
        return false;
    const CKeyRamp* ramp = mpTransitions->getKeyRamp(keyer);
    const CMainRamp* main = ramp ? ramp->getMainRamp() : nullptr;
    if (!ramp || !main)
        return false;
    CMEMode& mode = mpTransitions->getMode();
    if (mode.isBusOnAir(static_cast<int>(bkgd)) == kTransTallyOff ||
        mode.isKeyOnAir(static_cast<int>(keyer)) != kTransTallyOn || !ramp->isRampOnLimit() ||
        !main->isRampOnLimit())
        return false;
    if (!isMESplit())
        return true;
    // Backgrounds 0 and 1 ask for split assignment 0, and the higher numbers for 1. A key assigned
    // to partition 1 may thus drop to C (2) but not to A (0).
    const int wanted = static_cast<int>(bkgd) <= 1 ? 0 : 1;
    const CFrFeatureKeyer* k = hcGetKeyer(static_cast<unsigned short>(keyer));
    return k && k->splitAssignVal() == wanted;
}

// Asking uses up one field of the pause, although the method is const. After a pause of 2 the
// answers are true, true, false. It should therefore be asked once per field; a second caller
// would halve the pause.
bool CFrFeatureME::isTransitionPaused() const {
    int count = mTransitionPause.load();
    // A failed exchange reloads count and tries again, so a pause set meanwhile is not lost. On
    // success count keeps the value from before the decrement, which is why the last paused field
    // still answers true.
    while (count > 0 && !mTransitionPause.compare_exchange_weak(count, count - 1)) {
    }
    return count != 0;
}

// Sets the pause anew instead of adding to it, and 0 ends it at once, which the partition boundary
// uses after a recall that moved nothing. A negative count is refused and leaves the present pause
// standing.
bool CFrFeatureME::setTransitionPause(int fields) {
    if (fields < 0) {
        reportLine(kReportError, "ERROR: CFrFeatureME: transition pause of %d fields refused\n",
                   fields);
        return false;
    }
    mTransitionPause = fields;
    return true;
}

void CFrFeatureME::setMEincarnation(eMEincarnation incarnation) {
    // The transitions' step reads the incarnation and the mode.
    if (incarnation != mIncarnation)
        CFrameChangeFlags::markAll();
    // Stored before the keyers are handled, since the checks on the mode also go by this value.
    mIncarnation = incarnation;
    mAvatar = static_cast<short>(incarnation);
    if (incarnation == kEDPM) {
        // The external DPM always runs split, with its second preview on
        // program output 1; panels change neither.
        mModeParam.setMin(kMEModeSplit);
        mModeParam.setMax(kMEModeSplit);
        mModeParam.setDefault(kMEModeSplit);
        mModeParam.setFactoryDefault(kMEModeSplit);
        mModeParam.setCPLReadOnly();
        // Written after the limits have closed on split, straight into the parameter, because it
        // no longer takes panel sets. mMode is then set by hand, as neither modeChanged nor
        // takeModeParam runs here.
        static_cast<CRegParamStateHdr&>(mModeParam) = static_cast<short>(kMEModeSplit);
        if (mMode.load() != kMEModeSplit)
            CFrameChangeFlags::markAll();
        mMode = kMEModeSplit;
        // Default, factory default and value are all moved to 1, so neither a clear nor a reset
        // brings back another output.
        m2ndPreview.setDefault(1);
        m2ndPreview.setFactoryDefault(1);
        m2ndPreview = static_cast<short>(1);
        m2ndPreview.setCPLReadOnly();
    }
    for (const KeyerIncarnations& row : kKeyerIncarnations) {
        if (row.me != incarnation)
            continue;
        for (unsigned short k = 0; k < kNumKeyers; ++k) {
            // For kHalfME keyers 0 to 3 become kSimpleKeyer and 4 and 5 get no incarnation. For
            // kEDPM the first four become channels, while kKeep leaves the last two with whatever
            // they had.
            const int v = k < 4 ? row.first4 : row.last2;
            if (v != kKeep)
                mKeyerIncarnation[k] = static_cast<eKeyerIncarnation>(v);
        }
        incarnateKeyers();
        return;
    }
    // Reached only when no row matched, as on release, when the incarnation becomes
    // kNoIncarnation.
    mKeyerIncarnation.fill(kNoKeyerIncarnate);
    incarnateKeyers();
}

// Hands the table's values to the keyers that exist. TEFeatureFieldCalc reads mKeyerIncarnation
// itself, so its walk count must move after a change here, or a kept pass would go on with the old
// choice of keyers.
void CFrFeatureME::incarnateKeyers() {
    for (unsigned short k = 0; k < kNumKeyers; ++k)
        if (mKeyers[k])
            mKeyers[k]->setKeyerIncarnation(mKeyerIncarnation[k]);
    // The TE step's pass takes each keyer by its incarnation.
    mTEWalkMoves.fetch_add(1, std::memory_order_release);
}

void CFrFeatureME::updateAcquiredListItem(CListItemSuiteAcquiredMEs* item) const {
    if (item == nullptr)
        return;
    // An M/E without a slot has no incarnation in the list.
    const bool incarnate = isAcquired() && mIncarnation >= kFullME && mIncarnation <= kME90HW;
    item->setMEAcquistion(incarnate ? mIncarnation : kNoIncarnation);
    // The keyers are written in both cases, so an M/E that lost its slot does not leave old keyer
    // incarnations standing in the item.
    for (unsigned short k = 0; k < kNumKeyers; ++k)
        item->setKeyerIncarnation(static_cast<KeyerIDType>(k),
                                  incarnate ? mKeyerIncarnation[k] : kNoKeyerIncarnate);
}

void CMasterEMemPartitionEnables::updateStatus(eLogicalMEId me) {
    const CMasterEMemFrameTier tier(mAgent);
    tier.updateStatus(CPhysicalME::logicalMEDevice(me), mSuite);
}

// Every action other than kActionSplitLevelEnables is sent as a join, so the caller has to pass
// one of the two.
void CMasterEMemPartitionEnables::send(short action, eLogicalMEId me) {
    const CMasterEMemFrameTier tier(mAgent);
    const CDeviceID sender = CPhysicalME::logicalMEDevice(me);
    if (action == kActionSplitLevelEnables)
        tier.splitLevelEnables(sender, me, mSuite);
    else
        tier.joinLevelEnables(sender, me, mSuite);
}

// Compares with mMode, the mode in effect, and not with the parameter. The mode is taken as given;
// the table check belongs to the parameter's own setAbs.
void CFrFeatureME::setMode(eMEModeType mode) {
    if (mode == mMode.load())
        return;
    static_cast<CRegParamStateHdr&>(mModeParam) = static_cast<short>(mode);
    modeChanged();
}

// mMode is the copy the rest of the M/E reads, and this is where it follows the parameter. The
// frame is marked as changed only when the two differ.
void CFrFeatureME::takeModeParam() {
    const auto mode = static_cast<eMEModeType>(mModeParam.getVal());
    if (mode != mMode.load())
        CFrameChangeFlags::markAll();
    mMode = mode;
}

// The path for changes from outside a field step, where the sublevels may be moved at once. Inside
// an E-MEM step modeChangedOnField has to be used.
void CFrFeatureME::modeChanged() {
    takeModeParam();
    updateEMemLevelAssignments();
}

// An E-MEM step runs inside a sublevel's field tick, with its level's field
// lock held: moving the sublevels between levels there would wait on that
// lock for ever. The field's level-assignment phase does it afterwards.
// The archive and reset of the split assignments happen now, so that the
// keyers' own recall in the same step lands on top of them.
void CFrFeatureME::modeChangedOnField() {
    takeModeParam();
    updatePartitionModeChange();
    // Set last, after the mode and the archives are in place, so that retryLevelAssignments works
    // from the finished state.
    mModeAssignmentPending = true;
}

// One partition with another allocation is enough for false, and that closes the clean feed mode.
bool CFrFeatureME::isAllocationNormal() {
    // A partition this frame does not build allocates nothing of its own.
    for (unsigned short n = 0; n < 2; ++n)
        if (CFrFeaturePartition* p = hcGetPartition(n); p && !p->isAllocationNormal())
            return false;
    return true;
}

// The order matters: the assignments must be settled before the sublevels are moved, because each
// sublevel looks up its level from them.
void CFrFeatureME::updateEMemLevelAssignments() {
    updatePartitionAssignments();
    updateSublevelToLevelAssignments();
}

void CFrFeatureME::updatePartitionAssignments() {
    if (mIncarnation == kEDPM)
        return;
    // Does nothing if the same change was already handled on the field, because the previous mode
    // is remembered. The deferred run therefore does not archive or restore a second time.
    updatePartitionModeChange();
    const eMEModeType mode = mMode;
    if (mode == kMEModeNormal || mode == kMEModePgmCleanFeed)
        for (auto& b : mBkgds)
            if (b)
                b->setNormalMode();
    // Told after the partitions and keyers have changed, so the enables match the mode now in
    // effect.
    updateEMemEnablesBasedOnMode();
}

// Keeps the split settings alive while the M/E is in another mode. Going from split to normal
// archives the layered modes and the keyers' assignments and then resets them; going back to split
// restores them.
void CFrFeatureME::updatePartitionModeChange() {
    if (mIncarnation == kEDPM)
        return;
    const eMEModeType mode = mMode;
    if (mode == mPreviousPartitionMode)
        return;
    if (mode == kMEModeSplit) {
        for (unsigned short p = 0; p < kNumPartitionsPerME; ++p)
            if (CFrFeaturePartition* part = hcGetPartition(p))
                part->restoreLayeredMode();
        for (auto& k : mKeyers)
            if (k)
                k->restoreSplitLevelAssignments();
    } else {
        // Archived only on leaving split. Going from normal to clean feed would otherwise save the
        // values already reset to 0, and the next return to split would restore those instead of
        // the operator's settings.
        if (mPreviousPartitionMode == kMEModeSplit) {
            for (unsigned short p = 0; p < kNumPartitionsPerME; ++p)
                if (CFrFeaturePartition* part = hcGetPartition(p))
                    part->archiveLayeredMode();
            for (auto& k : mKeyers)
                if (k)
                    k->archiveSplitLevelAssignments();
        }
        for (unsigned short p = 0; p < kNumPartitionsPerME; ++p)
            if (CFrFeaturePartition* part = hcGetPartition(p))
                part->setLayeredModeOn(false);
        // Must follow the archiving above, which reads the assignment that is cleared here.
        for (auto& k : mKeyers)
            if (k)
                k->setSplitAssign(0);
    }
    mPreviousPartitionMode = mode;
}

bool CFrFeatureME::updateSublevelToLevelAssignments() {
    // Tried, never waited for: the field task may be the caller.
    CSyncLock hold(mpLocalEMem ? mpLocalEMem->getCommandMutex() : *mpMutex, 0);
    // A busy lock is no failure: the request stays pending and retryLevelAssignments tries again.
    // The false result tells a caller that the sublevels have not moved yet.
    if (!hold.held()) {
        mLevelAssignmentPending = true;
        return false;
    }
    // Cleared before the work, so a request that arrives while the sublevels are being moved stays
    // pending.
    mLevelAssignmentPending = false;
    if (mpPartitionBoundary && mpPartitionBoundary->sublevel().isSublevelAcquired())
        mpPartitionBoundary->sublevel().updateLevelPtr(getFeatureSuiteID());
    for (auto& p : mBusPairs)
        if (p)
            p->updateLevel();
    for (auto& b : mBkgdBuses)
        if (b)
            b->updateLevel();
    // Utility buses on one level share U1's enable and delegation.
    CFrFeatureBkgdBus* const u1 = mBkgdBuses[0].get();
    CFrFeatureBkgdBus* const u2 = mBkgdBuses[1].get();
    // The test for kNoLevel is needed because two buses without a level have equal ids and would
    // otherwise count as sharing one.
    if (u1 && u2 && u1->getEMemLevelID() != CFrFeatureBkgdBus::kNoLevel &&
        u1->getEMemLevelID() == u2->getEMemLevelID()) {
        u2->updateEMemEnable(u1->isEMemEnabled());
        u2->updateEMemDelegation(u1->isEMemDelegated());
    }
    for (auto& k : mKeyers)
        if (k)
            k->updateLevel();
    if (mpTransitions)
        mpTransitions->updateLevels();
    // The master's status shows the sublevels where they now are.
    if (mpMasterEnables)
        mpMasterEnables->updateStatus(mLogical);
    return true;
}

// Finishes what a field step or a busy lock left over. The full update includes the sublevel move,
// so only one branch is needed; if the lock is busy again, that update sets
// mLevelAssignmentPending for the next try.
void CFrFeatureME::retryLevelAssignments() {
    if (mModeAssignmentPending.exchange(false))
        updateEMemLevelAssignments();
    else if (mLevelAssignmentPending.load())
        updateSublevelToLevelAssignments();
}

// C and D (2 and 3) belong to partition 1 in every mode. U2 (5) does so only while the M/E is
// split, and the remaining backgrounds stay with partition 0.
unsigned short CFrFeatureME::getPartitionAssignment(BkgdIDType bkgd) const {
    switch (static_cast<int>(bkgd)) {
        case 2:
        case 3:
            return 1;
        case 5:
            return isMESplit() ? 1 : 0;
        default:
            return 0;
    }
}

// The master's and the local E-MEM's enables get the same split or join, and either may be absent.
// Also called on acquisition and release, so the enables follow the slot as well as the mode.
void CFrFeatureME::updateEMemEnablesBasedOnMode() {
    for (CMEPartitionEnablesIF* target : {mpMasterEnables, mpLocalEnables}) {
        if (!target)
            continue;
        if (isMESplit())
            target->splitLevelEnables(mLogical);
        else
            target->joinLevelEnables(mLogical);
    }
}

void CFrFeatureME::lockMEMutex() {
    mpMutex->lock(-1);
}

void CFrFeatureME::unlockMEMutex() {
    mpMutex->unlock();
}

bool CFrFeatureME::isEventEnjoyable(EIDType eid) {
    if (mpLocalEMem && mpLocalEMem->isEventEnjoyable(eid))
        return true;
    // A background is asked for itself and for its bus, as enjoyEvent hands it the events of both
    // devices.
    for (const auto& b : mBkgds)
        if (b && (b->isEventEnjoyable(eid) || b->hcBus()->isEventEnjoyable(eid)))
            return true;
    // A keyer's transition events are its key ramp's, never the M/E's own.
    const bool transition = mpTransitions && mpTransitions->isEventEnjoyable(eid);
    // Not entered when the transitions take this event, so that the answer is false and the event
    // stays with them.
    for (unsigned short k = 0; k < kNumKeyers && !transition; ++k)
        if (CFrFeatureKeyer* keyer = hcGetKeyer(k); keyer && keyer->isEventEnjoyable(eid))
            return true;
    return false;
}

// Routed by the event's device: the M/E's own to its local E-MEM, a
// background bus's to its background, a keyer's to the keyer.
void CFrFeatureME::enjoyEvent(CpiEventData& event) {
    const unsigned long did = event.getDevice();
    const auto eid = static_cast<EIDType>(event.getEid());
    if (did == getDevice().getID()) {
        if (mpLocalEMem && mpLocalEMem->isEventEnjoyable(eid))
            mpLocalEMem->enjoyEvent(event);
        // An event for the M/E's own device ends here even if the local E-MEM does not take it; no
        // other part shares that device.
        return;
    }
    for (const auto& b : mBkgds)
        if (b && (b->hcBus()->getDevice().getID() == did || b->getDevice().getID() == did)) {
            b->enjoyEvent(event);
            return;
        }
    for (unsigned short k = 0; k < kNumKeyers; ++k)
        if (CFrFeatureKeyer* keyer = hcGetKeyer(k); keyer && keyer->getDevice().getID() == did) {
            keyer->enjoyEvent(event);
            return;
        }
}

// ---- Panel sets

short CFrFeatureME::runSet(CPISetData& set, short (CParam::*op)(CPISetData&)) {
    // The transition elements have no parameter of their own to set here. The request still ends
    // the source rules' remembered key next, under the mutex, and is then refused.
    if (set.getPID() == kPIDTransitionElements) {
        // The partition takes the next elements; without one nothing can.
        lockMEMutex();
        mSourceRules.resetOriginalKeyNext();
        unlockMEMutex();
        return kCPLSetUnsupported;
    }
    CParam* param = mpObjMap
                        ? mpObjMap->getAppParamObject(static_cast<unsigned short>(set.getPID()),
                                                      set.getDevice(), set.getControlPointID())
                        : nullptr;
    // No parameter is registered for this id and device, or there is no map. The result is -1, not
    // a refusal by a parameter.
    if (!param)
        return -1;
    // The five set methods below differ only in the member function they pass, so whatever follows
    // a set is written once, here.
    const short result = (param->*op)(set);
    // The follow-up looks at the group's present value, so it does no harm after a refused set. It
    // comes after the set because the summaries are built from the values now stored.
    if (set.getPID() == kPIDPathType || set.getPID() == kPIDPathHoldOn) {
        lockMEMutex();
        updatePathGroupChanges(CDeviceID(set.getDevice()), set.getPID() == kPIDPathHoldOn);
        unlockMEMutex();
    }
    if (mpLocalEMem && (set.getPID() == 5006 || set.getPID() == 5028)) {
        lockMEMutex();
        mpLocalEMem->processParamChange(static_cast<unsigned short>(set.getPID()),
                                        CDeviceID(set.getDevice()));
        unlockMEMutex();
    }
    return result;
}

// The fixed slots are: keyers 0 to 5, keyer transforms 6 to 11, backgrounds A to U1 12 to 16,
// partition 0's wipe and global transform 17 and 18, the complex wipes 19 to 22, U2 23, and
// partition 1's wipe and transform 24 and 25. A missing part leaves null, which agreedValue passes
// over.
std::array<CKfPathGroup*, 26> CFrFeatureME::pathGroupTable() {
    std::array<CKfPathGroup*, 26> t{};
    for (unsigned short k = 0; k < kNumKeyers; ++k)
        if (CFrFeatureKeyer* keyer = hcGetKeyer(k)) {
            t[k] = keyer->getPathGroup();
            if (CFrFeatureTEKeyerTransform* transform = keyer->getKeyerTransform())
                t[6 + k] = transform->getPathGroup();
        }
    for (unsigned short b = 0; b < kNumBkgds; ++b)
        if (hasBkgd(b))
            t[b < 5 ? 12 + b : 23] = &mBkgds[b]->getPathGroup();
    for (unsigned short p = 0; p < kNumPartitionsPerME; ++p)
        if (CFrFeaturePartition* part = hcGetPartition(p)) {
            if (CFrFeatureTransWipe* wipe = part->hcGetTransWipe(0))
                t[p == 0 ? 17 : 24] = &wipe->getPathGroup();
            // The partition's transform is held through an interface; only one that is a
            // CFrFeatureTETransform has a path group to show.
            if (auto* global = dynamic_cast<CFrFeatureTETransform*>(part->hcGetGlobalTE().transform()))
                t[p == 0 ? 18 : 25] = global->getPathGroup();
        }
    if (mpTransitions)
        for (int w = 0; w < 4; ++w)
            t[19 + w] = &mpTransitions->getComplexWipe(w).getPathGroup();
    return t;
}

namespace {

// The value every present group agrees on, `disagreed` where two differ, -1
// where there is no group.
template <typename ValueOf>
int agreedValue(const std::array<CKfPathGroup*, 26>& groups, ValueOf valueOf, int disagreed) {
    // Also serves as the mark for nothing seen yet, so the values compared must not be negative.
    // Values 2, null, 2 give 2; values 2, 3 give the disagreed value at the second group.
    int combined = -1;
    for (CKfPathGroup* group : groups) {
        if (group == nullptr)
            continue;
        const int value = valueOf(*group);
        if (combined < 0)
            combined = value;
        else if (combined != value)
            return disagreed;
    }
    return combined;
}

} // namespace

void CFrFeatureME::updatePathType() {
    if (!mpPathGroup)
        return;
    const int combined = agreedValue(
        pathGroupTable(), [](CKfPathGroup& g) { return static_cast<int>(g.getPathType()); },
        kMixedPathType);
    // With no groups at all the result is -1 and the summary stays. An equal value is not written
    // again, so the parameter is not stored to without need.
    if (combined >= 0 && mpPathGroup->mPathType.getVal() != combined)
        mpPathGroup->mPathType = static_cast<short>(combined);
}

void CFrFeatureME::updatePathOnHold() {
    if (!mpPathGroup)
        return;
    const int combined =
        agreedValue(pathGroupTable(), [](CKfPathGroup& g) { return g.isHoldOn() ? 1 : 0; }, 0);
    // On only if every present group holds: one that does not makes the agreed value 0, and with
    // no groups the -1 also reads as off.
    mpPathGroup->setPathOnHold(combined == 1);
}

// Brings the summaries up to date after one path group took a new type, or a new hold if the flag
// is set. runSet calls it under the M/E's mutex once the value is stored.
void CFrFeatureME::updatePathGroupChanges(const CDeviceID& device, bool hold) {
    // The summary follows the part that took the change; a change no part
    // takes (a set of the M/E's own group) stands as it is.
    if (!routePathGroupChange(device, hold))
        return;
    if (hold)
        updatePathOnHold();
    else
        updatePathType();
}

// Finds the part that owns the group and lets it refresh its own summary first. A true result
// tells the caller that the M/E's summary must follow; false means that no part here took the
// change.
bool CFrFeatureME::routePathGroupChange(const CDeviceID& device, bool hold) {
    // A group of a keyer's own parts changes that keyer's summary.
    for (unsigned short k = 0; k < kNumKeyers; ++k)
        if (CFrFeatureKeyer* keyer = hcGetKeyer(k))
            if (keyer->ownsPathGroup(device)) {
                keyer->updatePathGroupChanges(hold);
                return true;
            }
    // These are filled by decode. The cases that end in break leave a keyer number for the common
    // step after the switch, while the others answer by themselves.
    eLogicalMEId me = kLogicalMENone;
    KeyerIDType keyer{};
    CFrFeatureTEKeyerTransform* transform = nullptr;
    switch (device.decodeType()) {
        case kDIDMEVideoProcPath: {
            // Groups 7 to 12 are the processing amplifiers of backgrounds A
            // to U2 (1 to 6, the keyers', are the keyers' own above).
            ePathGroupMEVideoProc group{};
            device.decode(me, group);
            // Group 7 becomes background 0 (A) and group 12 becomes 5 (U2). A keyer's group, 1 to
            // 6, gives a negative number and is turned away by the next test.
            const int b = static_cast<int>(group) - 7;
            if (b < 0 || b >= kNumBkgds || !hasBkgd(static_cast<unsigned short>(b)))
                return false;
            mBkgds[b]->updatePathGroupChanges(hold);
            return true;
        }
        case kDIDMEBkgdTEPath: {
            BkgdIDType bkgd{};
            ePathGroupTE group{};
            device.decode(me, bkgd, group);
            // The unsigned cast turns a negative number into a large one, so a single comparison
            // covers both ends. It comes before hcGetBkgd, which would answer a bad number with
            // background 0.
            if (static_cast<unsigned>(bkgd) >= kNumBkgds)
                return false;
            if (CFrFeatureBkgd* b = hcGetBkgd(static_cast<unsigned short>(bkgd)))
                if (CFrFeatureTEKeyerTransform* t = b->getEfxSend().getKeyerTransform()) {
                    t->updatePathGroupChanges(hold);
                    return true;
                }
            return false;
        }
        case kDIDMEPartitionTEPath: {
            eMEPartitionType partition{};
            ePathGroupTE group{};
            device.decode(me, partition, group);
            const int p = static_cast<int>(partition);
            if (p != 0 && p != 1) {
                reportLine(kReportError, "Illegal partition ID '%d' for kDIDMEPartitionTEPath!\n",
                           p);
                return false;
            }
            if (CFrFeaturePartition* part = hcGetPartition(static_cast<unsigned short>(p)))
                if (auto* global =
                        dynamic_cast<CFrFeatureTETransform*>(part->hcGetGlobalTE().transform())) {
                    global->updatePathGroupChanges(hold);
                    return true;
                }
            return false;
        }
        case kDIDMEKeyerTEPath: {
            ePathGroupTE group{};
            device.decode(me, keyer, group);
            break;
        }
        case kDIDMEKeyerPath: {
            // The keyer transform's own groups among the keyer's.
            ePathGroupMEKeyer group{};
            device.decode(me, keyer, group);
            const int g = static_cast<int>(group);
            if (!((g >= 3 && g <= 9) || g == 18))
                return false;
            break;
        }
        default:
            return false;
    }
    // Reached only from the two keyer cases. A keyer without a transform has nothing to refresh.
    if (CFrFeatureKeyer* k = hcGetKeyer(static_cast<unsigned short>(keyer)))
        transform = k->getKeyerTransform();
    if (!transform)
        return false;
    transform->updatePathGroupChanges(hold);
    return true;
}

short CFrFeatureME::setAbs(CPISetData& set) {
    return runSet(set, &CParam::setAbs);
}
short CFrFeatureME::setRel(CPISetData& set) {
    return runSet(set, &CParam::setRel);
}
short CFrFeatureME::setDetent(CPISetData& set) {
    return runSet(set, &CParam::setDetent);
}
short CFrFeatureME::setToFactoryDefault(CPISetData& set) {
    return runSet(set, &CParam::setToFactoryDefault);
}
short CFrFeatureME::setToggle(CPISetData& set) {
    return runSet(set, &CParam::setToggle);
}

// ---- The flip-flop at the end of a background transition

void CFrFeatureME::toggleABBuses(int partition, bool respectLinks) {
    // Partition 1 works on C and D, any other value on A and B. The second number is the matching
    // bus on the other partition, which decides below whether a link counts.
    const unsigned short first = partition == 1 ? 2 : 0;
    const unsigned short other = partition == 1 ? 0 : 2;
    if (!hasBkgd(first) || !hasBkgd(static_cast<unsigned short>(first + 1)))
        return;
    CFrFeatureBkgd* x = mBkgds[first].get();
    CFrFeatureBkgd* y = mBkgds[first + 1].get();
    if (x == nullptr || y == nullptr || x == y)
        return;
    // The partition's aux transition is completed at its own end of
    // transition.
    const bool split = mMode == kMEModeSplit;
    CFrFeatureBus& xBus = *x->hcBus();
    CFrFeatureBus& yBus = *y->hcBus();
    // All four sources are read before any is written. Writing A first would lose the sources that
    // B is to receive.
    const unsigned short xFront = xBus.hcBusSourceFront();
    const unsigned short xBack = xBus.hcBusSourceBack();
    const unsigned short yFront = yBus.hcBusSourceFront();
    const unsigned short yBack = yBus.hcBusSourceBack();
    // A background keeps its sources when it is linked yet not to its
    // counterpart on the other partition.
    const auto keeps = [&](CFrFeatureBkgd& b, unsigned short counterpart) {
        // With links not respected, or all links inhibited, the background takes part in the swap
        // like any other.
        if (!respectLinks || !b.isLinkEnabled() || b.isInhibitingAllBusLinks())
            return false;
        const CLinkableBus* master = b.getMasterBus();
        const CFrFeatureBkgd* mate = hasBkgd(counterpart) ? mBkgds[counterpart].get() : nullptr;
        // For A (0) the counterpart is C (2). If A follows C it swaps, as C's partition can flip
        // likewise; if it follows another bus, it keeps its sources. A link without a known master
        // also keeps them.
        return master == nullptr || mate == nullptr ||
               master->getLogicalBusId() != mate->getLogicalBusId();
    };
    const bool xKeeps = keeps(*x, other);
    // B pairs with D: first + 1 is 1 and other + 1 is 3. Both answers are taken before either bus
    // is written.
    const bool yKeeps = keeps(*y, static_cast<unsigned short>(other + 1));
    if (!xKeeps) {
        xBus.setBusSourceFront(yFront, true, split);
        xBus.setBusSourceBack(yBack, true, split);
    }
    if (!yKeeps) {
        yBus.setBusSourceFront(xFront, true, split);
        yBus.setBusSourceBack(xBack, true, split);
    }
    // The colour and video processing change places even for a background that keeps its sources;
    // the link test governs only the buses.
    x->videoProc().swapVideoProcCWB(y->videoProc());
    x->rgbCorrector().swapRGBColorCorrectorCWB(y->rgbCorrector());
    // Both are updated at once, so the swap does not have to wait for their turns in the field
    // cycle.
    x->update();
    y->update();
    mSourceRules.resetOriginalKeyNext();
}

// ---- The per-field update cycle

void CFrFeatureME::MEFeatureFieldCalc(uint64_t storeFields) {
    // The part each counter value 1-12 updates: backgrounds 0-5 (A, B, C,
    // D, U1, U2), keyers 6-11.
    static constexpr int kCycle[12] = {0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 2, 3};
    // A cycle lasts 13 fields: twelve update one part each and the thirteenth resets the counter
    // to 0. With six backgrounds and six keyers a part thus comes round every thirteenth call.
    ++mFieldCalcCounter;
    if (mFieldCalcCounter < 1 || mFieldCalcCounter > 12) {
        mFieldCalcCounter = 0;
        mLastFieldCalcPart = -1;
        return;
    }
    // Counter 3 gives part 4, which is U1, and counter 5 gives part 6, the first keyer. C and D
    // have the last two places.
    const int part = kCycle[mFieldCalcCounter - 1];
    mLastFieldCalcPart = part;
    // No field found a store since this part's last update, however many
    // fields ago that was (a field the step missed counts at the next).
    auto due = [&](const void* object, int physical) {
        PartSeen& seen = mPartSeen[part];
        // A storeFields of 0 switches the skipping off. Otherwise the count, the object and its
        // slot must all match the last visit, so a rebuilt part or one moved to another slot is
        // updated even without a store.
        if (storeFields != 0 && storeFields == seen.storeFields && object == seen.object &&
            physical == seen.physicalME) {
            ++mFieldCalcsLeftOut;
            return false;
        }
        // Recorded before the update runs, with the count the caller passed in. A store during the
        // update brings a higher count at the next visit.
        seen = {object, physical, storeFields};
        return true;
    };
    if (part < kNumBkgds) {
        if (CFrFeatureBkgd* bkgd = mBkgds[part].get();
            bkgd && due(bkgd, bkgd->getPhyMEIdAcquired()))
            bkgd->update();
    } else if (CFrFeatureKeyer* keyer = mKeyers[part - kNumBkgds].get();
               keyer && due(keyer, keyer->getPhysicalME())) {
        keyer->update();
    }
}

// Partitions first: a keyer's payload takes the global records of its M/E.
void CFrFeatureME::TEFeatureFieldCalc(int action) {
    // Runs one action of the TE step over partitions, keyers and backgrounds. Actions 0 and 1 are
    // the two passes that can be left out while nothing moved; any other action runs in full and
    // leaves no record. A half M/E has no TE work.
    if (mIncarnation == kHalfME)
        return;
    for (unsigned short p = 0; p < kNumPartitionsPerME; ++p)
        if (CFrFeaturePartition* partition = hcGetPartition(p))
            partition->TEFeatureFieldCalc(action);
    // A keyer's step is the TE field step's, skipped for simple and
    // no-effects-send keyers: the incarnation is the one this M/E gives each
    // keyer, so the keyer itself is not looked at.
    CTEFieldStep& step = CTEFieldStep::instance();
    const SuiteIDType suite = getFeatureSuiteID();
    // The walk count is read before the keyers and backgrounds: a store
    // landing meanwhile moves it for the next field. The first pass is left
    // out while nothing it reads moved since one that found nothing to do
    // (and the TE step left the keyers' channels as they were); the second
    // pass's keyers always run, as a registered keyer follows the TE's
    // reference, its backgrounds likewise after a first pass that stood.
    const bool walked = action == 0 || action == 1;
    // Each of the two passes keeps its own record. Other actions point at the first one, but
    // neither trust it nor write it.
    TEWalk& walk = mTEWalk[action == 1 ? 1 : 0];
    const uint32_t moves = mTEWalkMoves.load(std::memory_order_acquire);
    // Only the first pass looks at the field dominance. For the second, the recorded value is
    // compared with itself, so it cannot stop that pass from being kept.
    const int32_t dominance =
        action == 0 ? CFrFeatureTEKeyerTransform::fieldDominanceNow() : walk.dominance;
    const bool kept = walked && walk.stood && moves == walk.on && mPhysicalME == walk.slot &&
                      dominance == walk.dominance &&
                      (action == 0 ? step.keptAtBegin(suite, mLogical) : mTEWalk[0].stood);
    bool stood = true;
    if (!kept || action == 1)
        for (unsigned short k = 0; k < kNumKeyers; ++k) {
            const eKeyerIncarnation incarnation = mKeyerIncarnation[k];
            if (mKeyers[k] && incarnation != kSimpleKeyer && incarnation != kNoESKeyer)
                stood = step.keyerFieldCalc(suite, mLogical, k, action) && stood;
        }
    if (kept) {
        ++mTEWalksLeftOut;
        return;
    }
    // The second pass's keyers run on each field anyway, so what they report must not stop its
    // backgrounds from being left out next time.
    if (action == 1)
        stood = true;
    // Nor is a background that can never send.
    for (unsigned short b = 0; b < kNumBkgds; ++b)
        if (mBkgds[b] && CBkgdEfxSend::takesTESteps(static_cast<BkgdIDType>(b), mLogical))
            stood = mBkgds[b]->TEFeatureFieldCalc(action) && stood;
    if (!walked)
        return;
    // Recorded with the values read at the start, not with fresh ones, so a change made during the
    // pass is found by the next field.
    walk.stood = stood;
    walk.on = moves;
    walk.slot = mPhysicalME;
    walk.dominance = dominance;
}

void CFrFeatureME::forwardNotificationTEReleased(KeyerIDType keyer) {
    if (CFrFeatureKeyer* k = hcGetKeyer(static_cast<unsigned short>(keyer)))
        k->getEfxSend().forwardNotificationTEReleased();
}

// The number is checked here because hcGetBkgd would send a bad one to background 0 and release
// the wrong send.
void CFrFeatureME::forwardNotificationTEReleased(BkgdIDType bkgd) {
    const auto n = static_cast<unsigned short>(bkgd);
    if (n < kNumBkgds && mBkgds[n])
        mBkgds[n]->forwardNotificationTEReleased();
}

// Keyer buses and background buses lie in separate id ranges, and each is turned into an index by
// subtracting its first id. An id in neither range, or a part that is absent, gives false.
bool CFrFeatureME::activateEfxSend(eMEBusIDType bus) {
    const int id = static_cast<int>(bus);
    if (id >= kMEBusK1 && id <= kMEBusK6) {
        CFrFeatureKeyer* k = hcGetKeyer(static_cast<unsigned short>(id - kMEBusK1));
        return k && k->getEfxSend().activateEfxSend();
    }
    const int b = id - kMEBusA;
    if (id >= kMEBusA && id <= kMEBusU2 && b < kNumBkgds && mBkgds[b])
        return mBkgds[b]->activateEfxSend();
    return false;
}

void CFrFeatureME::resizerFeatureFieldCalc() {
    if (mIncarnation == kHalfME)
        return;
    // While the count stands since a pass that ran them all, no partition's,
    // keyer's or background's resizer has anything to build. Read before
    // they run: a store landing meanwhile moves it for the next field.
    const uint32_t moves = mResizersMoves.load(std::memory_order_acquire);
    // All three conditions are needed: each keyer reports its moves, one pass has run, and the
    // count has not changed since. The first call thus runs in full.
    if (mResizersCounted && mResizersRan && moves == mResizersRanOn)
        return;
    for (unsigned short p = 0; p < kNumPartitionsPerME; ++p)
        if (CFrFeaturePartition* partition = hcGetPartition(p))
            partition->resizerFeatureFieldCalc();
    for (auto& keyer : mKeyers)
        if (keyer)
            keyer->resizerFeatureFieldCalc();
    for (auto& bkgd : mBkgds)
        if (bkgd)
            bkgd->resizerFeatureFieldCalc();
    // Set only after every resizer ran, with the count from before. If the count was 4 at the
    // start and 5 at the end, 4 is kept and the next field runs again.
    mResizersRan = true;
    mResizersRanOn = moves;
}

// ---- Key previews

namespace {

// The preview source of each logical M/E 0-4 by partition; the eDPM's are
// its own A and C sources.
constexpr unsigned short kPreviewSources[2][5] = {{705, 712, 719, 733, 726},
                                                  {706, 713, 720, 734, 727}};
constexpr unsigned short kEDPMPreviewSources[2] = {736, 738};

// The preview buses' component of a suite.
constexpr auto kPreviewBusComponent = static_cast<eSystemComponents>(2);

}  // namespace

bool CFrFeatureME::isAnyKeyPreviewed() const {
    for (const auto& k : mKeyers)
        if (k && (k->isShowKeyOn() || k->isPreviewOn()))
            return true;
    return false;
}

// Only the first key preview switches the bus. It has to be called before the keyer's own show or
// preview flag is set, as a flag already on makes this do nothing and the former preview is not
// saved.
void CFrFeatureME::activateKeyPreview(KeyerIDType keyer, short cpid) {
    if (!isAnyKeyPreviewed() && !mSavedPreview.mActive)
        setSwitchedPreview(keyer, cpid);
}

// The counterpart of the activation: the keyer's flag must be off already. While another key is
// still previewed, the bus stays as it is.
void CFrFeatureME::deactivateKeyPreview(short cpid) {
    if (!isAnyKeyPreviewed())
        restoreSwitchedPreview(cpid);
}

void CFrFeatureME::clearAllKeyPreviews(short cpid) {
    if (!isAnyKeyPreviewed() && !mSavedPreview.mActive)
        return;
    // Puts the bus back first and then clears the flags; it does nothing if no former preview was
    // saved.
    restoreSwitchedPreview(cpid);
    for (auto& k : mKeyers)
        if (k) {
            k->setShowKey(false);
            k->setPreview(false);
        }
}

void CFrFeatureME::setSwitchedPreview(KeyerIDType keyer, short cpid) {
    CSwitchedPreviewSetting wanted;
    wanted.mPreviewSource = findPreviewSource(keyer, cpid);
    wanted.mPrimaryPreviewActive = false;
    setSwitchedPreview(wanted, mSavedPreview, cpid);
    // Marks that a former setting is held, which keeps a second activation from overwriting it
    // with the key preview itself.
    mSavedPreview.mActive = true;
}

void CFrFeatureME::restoreSwitchedPreview(short cpid) {
    if (!mSavedPreview.mActive)
        return;
    // The set hands back the setting it replaced, which is not wanted on a restore. The saved one
    // is copied and the scratch takes the answer, so mSavedPreview is not written during the
    // delivery.
    CSwitchedPreviewSetting scratch;
    const CSwitchedPreviewSetting saved = mSavedPreview;
    setSwitchedPreview(saved, scratch, cpid);
    mSavedPreview.mActive = false;
}

bool CFrFeatureME::setSwitchedPreview(const CSwitchedPreviewSetting& wanted,
                                      CSwitchedPreviewSetting& saved, short cpid) {
    CFrameMsg msg;
    // A cpid of -1 means that no control point asked, so the M/E names itself as the sender.
    if (cpid == -1)
        msg.setSenderDID(getDevice());
    msg.setControlPointID(cpid);
    // The preview bus of the M/E's own suite.
    msg.setTargetDID(
        CDeviceID(kPreviewBusComponent, getFeatureSuiteID(), static_cast<eCopySwapObjID>(0)));
    msg.setOperationType(kIOCOpSetSwitchedPreview);
    // The message carries only the address: the former setting is written through it, and saved
    // has to live until the delivery returns.
    msg.setVoidPtr(&saved);
    msg.setParamVal2(wanted.mPreviewSource);
    msg.setParamVal3(wanted.mPrimaryPreviewActive);
    // A sink, where one is set, takes the message in place of the system agent. With neither the
    // result is false.
    if (mpPreviewSink)
        return mpPreviewSink->deliver(getFeatureSuiteID(), msg);
    CAgent* agent = getSysAgentPtr();
    return agent && agent->deliver(getFeatureSuiteID(), msg, kSurfaceA) == kIOCSuccess;
}

// Picks the source by partition and logical M/E. Logical M/E 2 in split with the keyer on
// partition 1 gives 720, and on partition 0, or not split, 719. A bad keyer is reported and
// answered for partition 0.
unsigned short CFrFeatureME::findPreviewSource(KeyerIDType keyer, short) const {
    const int k = static_cast<int>(keyer);
    unsigned short partition = 0;
    if (k < 0 || k >= kNumKeyers)
        reportLine(kReportError, "CFrFeatureME::findPreviewSource called with bad keyerID: %d\n",
                   k);
    else if (isMESplit())
        partition = getKeyerPreviewPartition(keyer);
    // The tables have two rows, so any other partition number falls back to the first.
    if (partition > 1)
        partition = 0;
    if (isEDPM())
        return kEDPMPreviewSources[partition];
    int me = static_cast<int>(mLogical);
    if (me < 0 || me > 4) {
        reportLine(kReportError, "CFrFeatureME::findPreviewSource(): unidentified M/E %s\n",
                   getDevice().displayName().c_str());
        // Reported, then answered as for logical M/E 0, so that the index stays inside the table.
        me = 0;
    }
    return kPreviewSources[partition][me];
}

// ---- Re-entry

unsigned short CFrFeatureME::reentrySource(eLogicalMEId me) {
    static constexpr unsigned short kSources[5] = {701, 708, 715, 729, 722};
    // Checked as an int so that a negative id is caught too. 0 stands for an M/E without a
    // re-entry source.
    const int m = static_cast<int>(me);
    return m >= 0 && m <= 4 ? kSources[m] : 0;
}

// The C and D buses are not looked at.
bool CFrFeatureME::isReentryConflict(eLogicalMEId other) {
    const unsigned short source = reentrySource(other);
    // Without this test a bus whose source resolves to 0 would match and be taken for a conflict.
    if (source == 0)
        return false;
    // C and D are the second partition's A and B: not looked at.
    for (int b : {0, 1, 4, 5})
        if (mBkgds[b] && mBkgds[b]->hcBus()->fillSourceAliasSource() == source)
            return true;
    for (unsigned short k = 0; k < kNumKeyers; ++k)
        if (CFrFeatureKeyer* keyer = hcGetKeyer(k);
            keyer && keyer->hcCurrentBus()->fillSourceAliasSource() == source)
            return true;
    return false;
}

// ---- Copy/swap

namespace {

struct SMEType {
    eMEincarnation incarnation;
    const char* name;
};
// These names are written into copies and read back by copySwapTypeOf. A changed name would no
// longer be recognised in an existing copy, which would then read as a full M/E.
constexpr SMEType kMETypes[] = {
    {kFullME, "FullME"}, {kHalfME, "HalfME"}, {kEDPM, "EDPM"}, {kME90HW, "ME_90"}};

// The element names must be the same in saving and loading, hence the shared constants.
constexpr const char* kMEType = "ME_Type";
constexpr const char* kRegHdr = "RegHdr";
constexpr const char* kMEPathGroup = "MEPathGroup";

// Element names count from 1 while indexes count from 0: keyer index 2 is written as "Keyer3".
std::string numbered(const char* name, int n) {
    return std::string(name) + std::to_string(n);
}

}  // namespace

// Null for an incarnation without a name, such as that of a released M/E; the save then writes no
// type element.
const char* CFrFeatureME::copySwapTypeName(eMEincarnation i) {
    for (const SMEType& t : kMETypes)
        if (t.incarnation == i)
            return t.name;
    return nullptr;
}

eMEincarnation CFrFeatureME::copySwapTypeOf(const std::string& name) {
    for (const SMEType& t : kMETypes)
        if (name == t.name)
            return t.incarnation;
    return kFullME;
}

// The backgrounds are left alone if either side is an eDPM. A copy from a half to a full M/E does
// bring them.
bool CFrFeatureME::copySwapRecallsBkgds(eMEincarnation me, eMEincarnation source) {
    return me != kEDPM && source != kEDPM;
}

bool CFrFeatureME::hasComplexWipes(eMEincarnation i) {
    return i == kFullME || i == kME90HW;
}

// Passes the wipe and its index, as the copy/swap records are numbered by it. Without transitions
// it does nothing.
template <class F>
void CFrFeatureME::forEachComplexWipe(F&& f) {
    if (!mpTransitions)
        return;
    for (int n = 0; n < 4; ++n)
        f(mpTransitions->getComplexWipe(n), n);
}

// Stricter than the rule for backgrounds: a half M/E on either side also rules the wipes out, so a
// copy from a half to a full M/E brings backgrounds but no wipes.
bool CFrFeatureME::copySwapRecallsWipes(eMEincarnation me, eMEincarnation source) {
    return copySwapRecallsBkgds(me, source) && me != kHalfME && source != kHalfME;
}

void CFrFeatureME::copySwapSave(XMLNode& node) {
    if (const char* type = copySwapTypeName(mIncarnation)) {
        SimpleStringXML element(node, type, kMEType);
        node << element;
    }
    // The mode travels as decimal text; copySwapLoad parses it back and checks its range.
    ParamXML mode(kRegHdr, node, mModeParam.getTag(), "short",
                  std::to_string(static_cast<int>(mModeParam.getVal())));
    node << mode;
    const CopySwapInfo& request = mCopySwap.getCopySwapInfo();
    if (mpPathGroup) {
        CopySwap record(*mpPathGroup, kMEPathGroup, kMEPathGroup, request);
        node << record;
    }
    for (unsigned short p = 0; p < kNumPartitionsPerME; ++p)
        if (CFrFeaturePartition* part = hcGetPartition(p)) {
            CopySwap record(*part, numbered("Partition", p + 1), std::to_string(p + 1), request);
            node << record;
        }
    // All six keyers, whatever the incarnation: each reads what it can take.
    for (int k = 0; k < kNumKeyers; ++k)
        if (mKeyers[k]) {
            // The keyer is told the operation and action before its record is streamed, because it
            // writes its part according to them.
            mKeyers[k]->getCopySwap().setServed(kMECopySwapSave, request.getAction());
            CopySwap record(mKeyers[k]->getCopySwap(), numbered("Keyer", k + 1),
                            std::to_string(k + 1), request);
            node << record;
        }
    for (int b = 0; b < kNumBkgds; ++b)
        if (mBkgds[b]) {
            CopySwap record(*mBkgds[b], numbered("Bkgd", b + 1), std::to_string(b + 1), request);
            node << record;
        }
    // Only a full M/E's hardware has the complex wipes.
    if (hasComplexWipes(mIncarnation))
        forEachComplexWipe([&](CFrFeatureComplexWipe& wipe, int n) {
            CopySwap record(wipe, numbered("Wipe", n + 1), std::to_string(n + 1), request);
            node << record;
        });
}

namespace {

// A running effect would write its next field over what a copy brings.
void abortMECopySwapEffects(CFrFeatureME& me) {
    // A part without a sublevel, or on a level that is no CEMemLevel, has no effect to stop.
    auto abort = [](CEMemSublevel* sublevel) {
        if (sublevel)
            if (auto* level = dynamic_cast<CEMemLevel*>(sublevel->getEMemLevelPtr()))
                level->abortEffectsRun();
    };
    // Each sublevel may sit on a level of its own, so all of them are visited. Several may share
    // one level, which is then told to abort more than once.
    abort(me.getPartitionBoundarySublevel());
    for (unsigned short p = 0; p < kNumPartitionsPerME; ++p)
        if (CFrFeaturePartition* part = me.hcGetPartition(p))
            abort(part->getEMemObject());
    for (unsigned short k = 0; k < kNumKeyersPerME; ++k)
        if (CFrFeatureKeyer* keyer = me.hcGetKeyer(k))
            abort(keyer->getEMemObject());
    for (unsigned short b = 0; b < CFrFeatureME::kNumBusPairs; ++b)
        if (CFrFeatureBkgdBusPair* pair = me.hcGetBusPair(b))
            abort(pair->getEMemObject());
    if (CMETransitions* transitions = me.getTransitions())
        for (int n = 0; n < 4; ++n)
            abort(transitions->getComplexWipeGen(n).getEMemObject());
}

}  // namespace

void CFrFeatureME::copySwapLoad(XMLNode& node) {
    // Starts as a full M/E, so a copy without a type element is read as one. The type found is
    // kept for the recall, which decides by it what may be taken over.
    mCopySwapSource = kFullME;
    SimpleStringXML type(node, "FullME", kMEType);
    node >> type;
    mCopySwapSource = copySwapTypeOf(type.mValue);
    ParamXML mode(kRegHdr, node, mModeParam.getTag(), "short");
    node >> mode;
    // An absent mode leaves the copy register as it was and is not reported.
    if (!mode.mValue.empty()) {
        char* end = nullptr;
        const long v = std::strtol(mode.mValue.c_str(), &end, 10);
        // The whole text must be a number within the modes: "3" passes the parse, while "3x" or
        // text with no digits is refused and reported.
        if (end && *end == '\0' && v >= kMEModeNormal && v <= kMEModeSplitLayered)
            mModeParam[CKfCellID::mCopySwapReg] = static_cast<short>(v);
        else
            reportLine(kReportError, "ERROR: CFrFeatureME: copy/swap mode '%s' refused\n",
                       mode.mValue.c_str());
    }
    const CopySwapInfo& request = mCopySwap.getCopySwapInfo();
    if (mpPathGroup) {
        CopySwap record(*mpPathGroup, kMEPathGroup, kMEPathGroup, request);
        node >> record;
    }
    for (unsigned short p = 0; p < kNumPartitionsPerME; ++p)
        if (CFrFeaturePartition* part = hcGetPartition(p)) {
            CopySwap record(*part, numbered("Partition", p + 1), std::to_string(p + 1), request);
            node >> record;
        }
    for (int k = 0; k < kNumKeyers; ++k)
        if (mKeyers[k]) {
            mKeyers[k]->getCopySwap().setServed(kMECopySwapLoad, request.getAction());
            CopySwap record(mKeyers[k]->getCopySwap(), numbered("Keyer", k + 1),
                            std::to_string(k + 1), request);
            node >> record;
        }
    // The eDPM has no U1 and U2 of its own to load.
    const int bkgds = isEDPM() ? 3 : kNumBkgds;
    for (int b = 0; b < bkgds; ++b)
        if (mBkgds[b]) {
            CopySwap record(*mBkgds[b], numbered("Bkgd", b + 1), std::to_string(b + 1), request);
            node >> record;
        }
    // Both sides must have the wipes: the source to have written them, and this M/E to be able to
    // run them.
    if (hasComplexWipes(mCopySwapSource) && hasComplexWipes(mIncarnation))
        forEachComplexWipe([&](CFrFeatureComplexWipe& wipe, int n) {
            CopySwap record(wipe, numbered("Wipe", n + 1), std::to_string(n + 1), request);
            node >> record;
        });
    // Done at the end of the load, so that no effect is left running over these sublevels when the
    // recall changes the working values.
    abortMECopySwapEffects(*this);
}

// The recall reads from the same register that copySwapLoad filled, so the load has to come first.
void CFrFeatureME::copySwapRecall() {
    doCopySwapRecall(CKfCellID::mCopySwapReg);
}

void CFrFeatureME::doCopySwapRecall(const CKfCellID& cell) {
    // The path group loaded with the copy sums up the parts recalled below.
    if (mpPathGroup)
        mpPathGroup->recallRegister(cell);
    // Before the partitions and keyers, since a mode change resets their split settings at once
    // and the copied ones must land on top.
    if (copySwapTakesMode(mIncarnation))
        mModeParam.asyncRecallRegister(cell);
    for (unsigned short p = 0; p < kNumPartitionsPerME; ++p)
        if (CFrFeaturePartition* part = hcGetPartition(p))
            part->doCopySwapRecall(cell);
    // Each keyer recalls what it loaded, with its transform and resizer.
    for (auto& k : mKeyers)
        if (k)
            k->getCopySwap().doCopySwapRecall();
    // Judged by both incarnations, the present one and the one read from the copy. For an eDPM on
    // either side the recall ends here, with partitions and keyers done.
    if (!copySwapRecallsBkgds(mIncarnation, mCopySwapSource))
        return;
    // Each takes the cell, then its bus and what follows it from there.
    for (auto& b : mBkgds)
        if (b) {
            b->recallRegister(cell);
            b->recallRegister();
        }
    if (copySwapRecallsWipes(mIncarnation, mCopySwapSource))
        forEachComplexWipe([&](CFrFeatureComplexWipe& wipe, int) { wipe.doCopySwapRecall(cell); });
}

// For callers that know the boundary exists, as it does for an M/E built in suite 1 or 2; it is
// not tested here. getPartitionBoundarySublevel answers null instead.
CMEEMemSublevel& CFrFeatureME::partitionBoundarySublevel() {
    return mpPartitionBoundary->sublevel();
}

CEMemSublevel* CFrFeatureME::getPartitionBoundarySublevel() const {
    return mpPartitionBoundary ? &mpPartitionBoundary->sublevel() : nullptr;
}

// Runs on the IOC-ready message, after the local E-MEM has had it.
void CFrFeatureME::joinSuiteEMem() {
    // The bus pairs and buses join on their own IOC-ready.
    if (mpPartitionBoundary)
        mpPartitionBoundary->sublevel().joinSuite();
    for (unsigned short p = 0; p < kNumPartitionsPerME; ++p)
        if (CFrFeaturePartition* partition = hcGetPartition(p))
            partition->joinSuiteEMem();
}

bool CFrFeatureME::setRegisterValid(CFrameMsg& msg) {
    // Meant for an eDPM that holds a slot and has a local E-MEM; for any other the message fails
    // without being read.
    if (!isEDPM() || !isAcquired() || !mpLocalEMem)
        return false;
    unsigned long reg = 0;
    msg.getParamVal1(reg);
    // A number past the copy/swap register would wrap onto another
    // register.
    if (reg > CEMemRegisterID::mCopySwapReg.getRegister()) {
        reportLine(kReportError, "ERROR: CFrFeatureME: register %lu is no E-MEM register\n", reg);
        return false;
    }
    // Stays false if the message carries no such value, so the register is not marked valid by
    // accident.
    bool valid = false;
    msg.getParamVal2(valid);
    return mpLocalEMem->setRegisterValidInList(CEMemRegisterID(static_cast<unsigned short>(reg)),
                                               valid);
}

bool CFrFeatureME::isPartitionBackgroundActive(unsigned short partition) {
    CFrFeaturePartition* p = hcGetPartition(partition);
    CMainRamp* ramp = p ? p->getMainRamp() : nullptr;
    return ramp && ramp->isBackgroundActive(false);
}

// The five numbered M/Es get their type from meSublevelType. Any other logical id is either the
// eDPM or has no type, which is given as 255.
unsigned short CFrFeatureME::getSublevelType() const {
    const int me = static_cast<int>(mLogical);
    if (me >= 0 && me <= 4)
        return static_cast<unsigned short>(meSublevelType(me, 0));
    return isEDPM() ? kEDPMSublevelType : 255;
}

std::string CFrFeatureME::getSublevelName() const {
    if (getSublevelType() == kEDPMSublevelType)
        return " Part Bndry EDPM ";
    // Logical M/E 0 shows as 1, matching how the M/Es are numbered for people.
    return " Part Bndry " + std::to_string(static_cast<int>(mLogical) + 1);
}

const char* CFrFeatureME::getPhysMEIdStr(eLogicalMEId logical) {
    static constexpr struct {
        eLogicalMEId logical;
        const char* name;
    } kNames[] = {{kLogicalME1, "ME B"},   {kLogicalME2, "ME C"}, {kLogicalME3, "ME D"},
                  {kLogicalMEPGM, "ME A"}, {kLogicalME4, "ME50"}, {kLogicalMEeDPM, "EDPM"}};
    for (const auto& n : kNames)
        if (n.logical == logical)
            return n.name;
    return "--";
}

// Goes by the logical id, which does not change. mIncarnation becomes kEDPM only while a slot is
// held, so the two differ for a released eDPM.
bool CFrFeatureME::isEDPM() const {
    return mLogical == kLogicalMEeDPM;
}

void CFrFeatureME::physicalAcquired(ePhysicalMEId slot) {
    CMEResourcesIF* mgr = CServiceRegistry::instance().find<CMEResourcesIF>();
    // A repeated message for the slot already held skips the whole acquisition and only refreshes
    // the list item.
    if (static_cast<int>(slot) != mPhysicalME) {
        // Moving from one slot to another gives the old one back first, so the parts do not hold
        // two at once.
        if (!mReleased)
            physicalReleased();
        // Set before any part is told, as the incarnation step and the parts may ask the M/E for
        // its slot.
        mPhysicalME = static_cast<int>(slot);
        if (mgr)
            mgr->registerAcquiredME(slot, this);
        // The slot decides before the logical id does: an M/E on kPhysicalMEId_ME91 becomes
        // kME90HW, and only on other slots does the eDPM get its own incarnation.
        const eMEincarnation incarnation =
            slot == kPhysicalMEId_ME91 ? kME90HW : (isEDPM() ? kEDPM : kFullME);
        // Comes before the partitions and keyers acquire, because they are handed the incarnation
        // or already carry the one set here.
        setMEincarnation(incarnation);
        mAvatar.forceChangeCount();
        if (mpLocalEMem && !mpLocalEMem->isAssigned())
            mpLocalEMem->suiteAssign(getFeatureSuiteID());
        if (mpPartitionBoundary)
            mpPartitionBoundary->sublevel().suiteAssign(getFeatureSuiteID());
        for (unsigned short p = 0; p < kNumPartitionsPerME; ++p)
            if (CFrFeaturePartition* partition = hcGetPartition(p))
                partition->physicalAcquired(slot, incarnation);
        if (mpTransitions)
            mpTransitions->suiteAssign(getFeatureSuiteID());
        for (auto& b : mBkgds)
            if (b)
                b->physicalAcquired(slot);
        for (auto& k : mKeyers)
            if (k)
                k->physicalAcquired(slot);
        for (auto& p : mBusPairs)
            if (p)
                p->physicalAcquired(slot);
        for (auto& b : mBkgdBuses)
            if (b)
                b->physicalAcquired(slot);
        updateEMemEnablesBasedOnMode();
        // Cleared only when all parts have acquired, so a release from here on does its full work.
        mReleased = false;
        if (mgr)
            mgr->updateWBSourceForLogicalSourceTableForAssignment(getFeatureSuiteID(), slot);
    }
    if (mgr)
        mgr->updateAcquiredMEListItem(mLogical, getFeatureSuiteID());
}

void CFrFeatureME::physicalReleased() {
    CMEResourcesIF* mgr = CServiceRegistry::instance().find<CMEResourcesIF>();
    if (mgr)
        mgr->unregisterAcquiredME(static_cast<ePhysicalMEId>(mPhysicalME));
    // A second release finds the flag set and only refreshes the list item.
    if (!mReleased) {
        // Copied first because the buses, the pairs and the resource manager still need the slot
        // number after their release has begun; mPhysicalME goes to -1 only at the end.
        const auto slot = static_cast<ePhysicalMEId>(mPhysicalME);
        for (auto& b : mBkgds)
            if (b)
                b->physicalReleased();
        for (auto& k : mKeyers)
            if (k)
                k->physicalReleased();
        for (auto& b : mBkgdBuses)
            if (b)
                b->physicalReleased(slot);
        for (auto& p : mBusPairs)
            if (p)
                p->physicalReleased(slot);
        if (mpPartitionBoundary)
            mpPartitionBoundary->sublevel().suiteRelease(getFeatureSuiteID());
        for (unsigned short p = 0; p < kNumPartitionsPerME; ++p)
            if (CFrFeaturePartition* partition = hcGetPartition(p))
                partition->physicalReleased();
        if (mpTransitions)
            mpTransitions->suiteRelease(getFeatureSuiteID());
        if (mpLocalEMem)
            mpLocalEMem->suiteRelease();
        if (mgr)
            mgr->updateWBSourceForLogicalSourceTableForReleasing(slot);
        updateEMemEnablesBasedOnMode();
        // After the parts have let go. No table row matches, so all six keyers lose their
        // incarnation too, which the list item updated below then shows.
        setMEincarnation(kNoIncarnation);
        mReleased = true;
        mPhysicalME = -1;
    }
    if (mgr)
        mgr->updateAcquiredMEListItem(mLogical, getFeatureSuiteID());
}

void CFrFeatureME::forwardToKeyersAndTransformBkgds(CFrameMsg& msg) {
    for (auto& k : mKeyers)
        if (k)
            k->processMsg(msg);
    // Backgrounds A to D: U1 and U2 have no transform.
    for (int b = 0; b < 4; ++b)
        if (mBkgds[b])
            mBkgds[b]->processMsg(msg);
}

// Most cases mark the message as successful themselves before they return; a case that returns a
// failure leaves it unmarked. Operations not listed go to the base class.
eIOCReturnType CFrFeatureME::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypePhysicalAcquired: {
            // Preset, so that a message without the value gives -1 and not a random slot.
            short slot = -1;
            msg.getParamVal1(slot);
            mMsgAcquisition = true;
            physicalAcquired(static_cast<ePhysicalMEId>(slot));
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
        case kIOCOpTypePhysicalReleased:
            mMsgAcquisition = true;
            physicalReleased();
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        // The frame-wide video settings: the complex wipes, the partitions'
        // global transforms and resizers, the keyers and the backgrounds
        // take their aspect ranges from it.
        case kIOCOpSetVideoAspectRatio: {
            // Read before it is forwarded, so the M/E's own flag is current when the parts take
            // their ranges.
            msg.getParamVal1(mIs4x3);
            forEachComplexWipe([&](CFrFeatureComplexWipe& wipe, int) { wipe.processMsg(msg); });
            for (unsigned short p = 0; p < kNumPartitionsPerME; ++p)
                if (CFrFeaturePartition* partition = hcGetPartition(p))
                    partition->processMsg(msg);
            forwardToKeyersAndTransformBkgds(msg);
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
        // The production crop.
        case kIOCOpSetKeyerFloatPID:
            forwardToKeyersAndTransformBkgds(msg);
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        case kIOCOpSet3dDPMSublevelVisibility:
            msg.getParamVal1(mDPMSublevelsVisible);
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        case kIOCOpSet2dDPMSublevelVisibility:
            msg.getParamVal1(mResizerSublevelsVisible);
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        case kIOCOpTypeIOCReadySet:
            // The local E-MEM is served first, then the sublevels join.
            if (mpLocalEMem)
                mpLocalEMem->processMsg(msg);
            joinSuiteEMem();
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        // Acknowledged with nothing to do at this level.
        case kIOCOpSourceMemOnOff:
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        case kIOCOpDeactivateMEKeyPreview:
            deactivateKeyPreview(msg.getControlPointID());
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        case kIOCOpActivateMEKeyPreview: {
            short keyer = 0;
            msg.getParamVal1(keyer);
            activateKeyPreview(static_cast<KeyerIDType>(keyer), msg.getControlPointID());
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
        case kIOCOpClearMEKeyPreviews: {
            short physical = -1;
            msg.getParamVal1(physical);
            // Clears the previews on every M/E but the one named. With slot 2 in the message, an
            // M/E on slot 1 clears and the one on slot 2 keeps its preview. A message without a
            // slot gives -1 and clears any acquired M/E.
            if (isAcquired() && physical != mPhysicalME)
                clearAllKeyPreviews(msg.getControlPointID());
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
        case kIOCOpClearRegisterEdpm: {
            if (!isEDPM() || !mpLocalEMem)
                return kIOCDeliverOpNotSupported;
            unsigned long reg = 0;
            msg.getParamVal1(reg);
            // Checked while still an unsigned long: cut to 16 bits, 65537 would become register 1
            // and clear the wrong one.
            if (reg > CEMemRegisterID::mCopySwapReg.getRegister())
                return kIOCFail;
            const CEMemRegisterID r(static_cast<unsigned short>(reg));
            mpLocalEMem->clearRegCmd(r, r, true);
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
        case kIOCOpTypeOpActionCustom:
            // Copy/swap gets the first look at custom actions; the switch below sees only what it
            // did not take.
            if (mCopySwap.serve(msg))
                return kIOCSuccess;
            switch (msg.getOpAction()) {
                case kActionEdpmRegisterValid:
                    if (!setRegisterValid(msg))
                        return kIOCFail;
                    msg.setOperationSuccess(true);
                    return kIOCSuccess;
                // These actions are reported before they fail; any other unknown action fails
                // silently.
                case 20:
                case 21:
                case 22:
                case 23:
                case 24:
                case 25:
                case 28:
                case 29:
                    reportLine(kReportInformation,
                               "CFrFeatureME::processMsg() action: %d Intended for elsewhere?\n",
                               static_cast<int>(msg.getOpAction()));
                    return kIOCFail;
                default:
                    return kIOCFail;
            }
        default:
            return processCommonMsgs(msg);
    }
}

// The readings object is made on first use and kept. The other reading methods below do the same,
// so it does not matter which is called first.
CHalKeyerIF* CFrFeatureME::getHalKeyer(unsigned short keyer) {
    if (!mpHalReadings)
        mpHalReadings = std::make_unique<CHalMEReadings>(*this);
    return mpHalReadings->keyer(keyer);
}

bool CFrFeatureME::hcReadBkgd(unsigned short bkgd, HalBkgdReading& reading,
                              unsigned long long& take) {
    if (!mpHalReadings)
        mpHalReadings = std::make_unique<CHalMEReadings>(*this);
    return mpHalReadings->bkgd(bkgd, reading, take);
}

bool CFrFeatureME::hcTransitionState(HalTransitionState& state) {
    if (!mpHalReadings)
        mpHalReadings = std::make_unique<CHalMEReadings>(*this);
    return mpHalReadings->transitionState(state);
}

// Returns the steps left out and, through the arguments, what a caller needs to trust that number.
// The pointer shows whether the transitions are still the same object, and the sum moves with the
// wipes', key mixes' and complex shapes' stores. The sum may wrap, so compare it for equality
// only.
uint64_t CFrFeatureME::hcTransitionStepsLeftOut(const void*& counter, uint32_t& moves) {
    const CMETransitions* transitions = getTransitions();
    counter = transitions;
    moves = mTransWipesMoves.load(std::memory_order_acquire) + keyMixMovesSum() +
            mComplexShapesMoves.load(std::memory_order_acquire);
    return transitions ? transitions->getStepsLeftOut() : 0;
}

ResizerKeyerState CFrFeatureME::hcResizerKeyerState(int keyer) {
    if (!mpHalReadings)
        mpHalReadings = std::make_unique<CHalMEReadings>(*this);
    return mpHalReadings->keptResizerKeyerState(keyer);
}
