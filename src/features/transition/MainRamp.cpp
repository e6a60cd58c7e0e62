/*
 * Runs the main transition of one M/E partition. Once per field doTransitions() steps the auto
 * machine, or leaves it where an E-MEM interpolation put it, and at end of transition returns the
 * ramp to its start and flip-flops buses and key priorities. Chains mark cuts and ends on the
 * ramp, which clrPendingEOT() finishes. Partition 0 leads: partition 1 copies its position and its
 * end, so partition 0 has to run first in a field. Methods that change this state from outside the
 * step call noteInput(). Registers, interpolation and files work on largely the same set of
 * parameters.
 */
#include "features/transition/MainRamp.h"

#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "emem/EMemConsoleIO.h"
#include "features/transition/BkdChainCtrl.h"
#include "features/transition/KeyChainCtrl.h"
#include "features/transition/KeyRamp.h"
#include "features/transition/PGMOutput.h"
#include "features/transition/TransitionIF.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/XmlNode.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "runtime/ReportLine.h"

namespace {
// Gives two results: the logical M/E is returned and the partition is written through the
// reference. A partition other than 1 becomes 0, so the result can be used as an index.
eLogicalMEId logicalOf(CDeviceID did, int& partition) {
    eLogicalMEId me = kLogicalMENone;
    eMEPartitionType p{};
    eEMemLevel level{};
    did.decode(me, p, level);
    partition = static_cast<int>(p) == 1 ? 1 : 0;
    return me;
}
constexpr const char* kRampPathGroupTag = "PathGroupTransMainRamp";
}  // namespace

// Static, so one setting serves the ramps of every M/E. gForceInterpBase holds what the ramp
// interpolated last worked out for itself, before gForceInterp is applied.
bool CMainRamp::gForceInterp = false;
bool CMainRamp::gOutputRampData = false;
bool CMainRamp::gForceInterpBase = false;

// With a null elementsOwner the ramp itself stands in as owner. The call of logicalOf() among the
// initializers also writes mPartition. A null map skips the registrations below, and a null me is
// allowed: the methods here test mpME before using it.
CMainRamp::CMainRamp(CDeviceID did, SuiteIDType suite, ObjMap* map, CTransitionMEIF* me,
                     CAppObj* elementsOwner, CCPIDMgrIF* mgr)
    : CEMemRegDiskOpsIF(did, "MainRamp"),
      mDevice(did),
      mpObjMap(map),
      mpME(me),
      mTransitionType(kPIDTransitionType, 0, 0, 10, "TransitionType"),
      mTransPt1(0, 0.33f, 0.0f, 1.0f, "Trans_Pt_1"),
      mTransPt2(0, 0.66f, 0.0f, 1.0f, "Trans_Pt_2"),
      mFadeThruMatteFullBkgd(0, false, "Fade_Thru_Matte_Full_Bkgd"),
      mFAMTransPt1(0, 0.4f, 0.0f, 1.0f, "FAM_Trans_Pt_1"),
      mFAMTransPt2(0, 0.6f, 0.0f, 1.0f, "FAM_Trans_Pt_2"),
      mNAMTransPt1(0, 0.5f, 0.0f, 1.0f, "NAM_Trans_Pt_1"),
      mNAMTransPt2(0, 0.5f, 0.0f, 1.0f, "NAM_Trans_Pt_2"),
      mNAMTransSoftness(0, 0.0f, 0.0f, 1.0f, "NAM_Trans_Softness"),
      mPvwTransOn(kPIDPvwTransOn, CBoolean(false), "PvwTransOn"),
      mPstBlkOn(kPIDPstBlkOn, CBoolean(false), "PstBlkOn"),
      mAutoTransRate(kPIDAutoTransitionRate, 1.0f, 0.0f, 999.0f),
      mCurrentKeyPriority(did, map, kPIDCurrentKeyPriority),
      mNextKeyPriority(did, map, kPIDNextKeyPriority),
      mBkdChain(kPIDMEBkdChain, 0, 0, 2, "MEBkdChain"),
      mEMemKeyPriority(did, nullptr, 0),
      mElements(did, map, elementsOwner ? elementsOwner : this),
      mAutoSM(did, suite, map, mgr, logicalOf(did, mPartition),
              elementsOwner ? elementsOwner : this),
      mPstblkSM(did, map) {
    setCopySwapFileOpsInfo(getFeatureFileOps());
    mTransitionType.setWrapAround(true);
    mBkdChain.setWrapAround(true);
    // Decoded again because the first result went straight into mAutoSM and was not kept.
    const eLogicalMEId logical = logicalOf(did, mPartition);
    for (int i = 0; i < kNumUserTransitions; ++i) {
        CDeviceID utDid(logical, static_cast<eMEPartitionType>(mPartition),
                        static_cast<eUserTransID>(i));
        // Each map starts with the live points, so selecting a user type whose map was never
        // edited copies back the same values, such as 0.33 and 0.66 for the two transition points.
        mUserTrans[i] = std::make_unique<CUserTransitionKeyMap>(this, i, utDid, suite, map);
        CUserTransitionKeyMap& m = *mUserTrans[i];
        m.setTransitionPoint1(mTransPt1.getVal());
        m.setTransitionPoint2(mTransPt2.getVal());
        m.setFadeThruMatteFullBkgd(mFadeThruMatteFullBkgd.getBoolVal());
        m.setFAMTransitionPoint1(mFAMTransPt1.getVal());
        m.setFAMTransitionPoint2(mFAMTransPt2.getVal());
        m.setNAMTransitionPoint1(mNAMTransPt1.getVal());
        m.setNAMTransitionPoint2(mNAMTransPt2.getVal());
        m.setNAMTransitionSoftness(mNAMTransSoftness.getVal());
    }
    if (mpObjMap) {
        mpObjMap->registerParamRef(did, &mAutoTransRate, nullptr);
        // Registered with this object, unlike the plain parameters around it, because a new type
        // may also have to load a user map's points, which setAbs() does.
        mpObjMap->registerAppObjRef(did, &mTransitionType, this);
        mpObjMap->registerParamRef(did, &mPstBlkOn, nullptr);
        mpObjMap->registerParamRef(did, &mPvwTransOn, nullptr);
        mpObjMap->registerParamRef(did, &mBkdChain, nullptr);
    }
    // Grouped so that interpolate() can run the priorities and points in one call once the auto
    // machine has been interpolated.
    mAfterRamp.add(mCurrentKeyPriority.getParam());
    mAfterRamp.add(mNextKeyPriority.getParam());
    forEachPoint([this](CEMemRegOpsIF& v) { mAfterRamp.add(v); });
}

// The chains hold pointers to this ramp, so they are told to drop them before it goes. The PIDs
// listed are the five the constructor registered; a parameter added there needs its entry here
// too, or the map would keep a reference to a dead object.
CMainRamp::~CMainRamp() {
    for (auto& chain : mpKeyChainCtrl)
        if (CKeyChainCtrl* c = chain.load())
            c->clearKeyChainLead();
    if (CBkdChainCtrl* c = mpBkdChainCtrl.load())
        c->forgetMainRamp(this);
    if (mpObjMap)
        for (PIDType pid : {kPIDAutoTransitionRate, kPIDTransitionType, kPIDPstBlkOn,
                            kPIDPvwTransOn, kPIDMEBkdChain})
            mpObjMap->unregisterAppObjRef(static_cast<unsigned short>(pid), mDevice);
}

// Resolves a user type to the type stored in its map: kFirstUserTransitionType + 2 reads
// mUserTrans[2]. Other types, and a user type without a map, come back unchanged.
int CMainRamp::hcTransitionType() const {
    const int type = mTransitionType.getVal();
    if (type >= kFirstUserTransitionType && type <= kLastUserTransitionType)
        if (const CUserTransitionKeyMap* m = mUserTrans[type - kFirstUserTransitionType].get())
            return m->getTransitionType();
    return type;
}

// Asking also writes: mPstBlkOn is brought into line with the preset black state, and allstop()
// later reads that parameter.
bool CMainRamp::hcIsPstBlkOn() {
    const bool on = is1stTrans() || is2ndTrans();
    mPstBlkOn = on;
    return on;
}

void CMainRamp::clearPendingMainCut(unsigned short pipelineLength) {
    // exchange() reads and clears in one step, so a request is served once, and one that arrives
    // after it stays pending for the next call.
    if (!mPendingMainCut.exchange(false))
        return;
    mAutoSM.cutPressed(pipelineLength);
    cutChains(pipelineLength);
}

// Passes the cut to the key chains and the background chain, unless the partition's allocation is
// not normal, in which case no chain hears of it.
void CMainRamp::cutChains(unsigned short pipelineLength) {
    if (!isAllocationNormal())
        return;
    for (auto& chain : mpKeyChainCtrl)
        if (CKeyChainCtrl* c = chain.load())
            c->mainKeyCut(pipelineLength);
    if (CBkdChainCtrl* c = mpBkdChainCtrl.load())
        c->mainCut(mPartition);
}

// Without an M/E interface the allocation counts as normal.
bool CMainRamp::isAllocationNormal() const {
    return mpME == nullptr || mpME->isPartitionAllocationNormal(mPartition);
}

bool CMainRamp::isBkdChainActive() const {
    return mBkdChain.getVal() != 0 && isAllocationNormal();
}

// A null chain detaches the keyer, which is why users of the array test what they load. An index
// outside the keyers is reported and changes nothing.
void CMainRamp::setChainCtrl(KeyerIDType keyer, CKeyChainCtrl* chain) {
    noteInput();
    const int k = static_cast<int>(keyer);
    if (k < 0 || k >= kNumKeyersPerME) {
        reportLine(kReportError, "*** CMainRamp::setChainCtrl() called with bad keyerID: %d\n", k);
        return;
    }
    mpKeyChainCtrl[k] = chain;
}

CKeyChainCtrl* CMainRamp::getChainCtrl(KeyerIDType keyer) const {
    const int k = static_cast<int>(keyer);
    return k >= 0 && k < kNumKeyersPerME ? mpKeyChainCtrl[k].load() : nullptr;
}

// Losing the chain controller also ends the selected background chain; otherwise
// isBkdChainActive() would go on reporting a chain nobody drives.
void CMainRamp::setChainCtrl(CBkdChainCtrl* chain) {
    noteInput();
    mpBkdChainCtrl = chain;
    if (chain == nullptr)
        activateBkdChainTransition(0, false);
}

void CMainRamp::activateBkdChainTransition(int chain, bool select) {
    noteInput();
    mBkdChain = static_cast<short>(chain);
    // Chain 0 means none, so select is ignored for it and the background element stays as it was.
    if (chain != 0)
        selectBackground(select);
    // In split mode partition 0 hands the choice on to partition 1. The test for partition 0 also
    // ends the recursion, since partition 1 never passes it back.
    CMainRamp* other = mpOtherPartitionRamp.load();
    if (other && mPartition == 0 && mpME && mpME->isSplitMode())
        other->activateBkdChainTransition(chain, select);
}

// Cuts one key on behalf of its chain and marks the ramp so that clrPendingEOT() completes the
// rest. The action is stored because clrPendingEOT() issues it again with a pipeline length of 0.
// A keyer without a ramp marks nothing.
void CMainRamp::setChainedCut(KeyerIDType keyer, int action, unsigned short pipelineLength) {
    noteInput();
    const int k = static_cast<int>(keyer);
    CKeyRamp* key = getKeyRamp(k);
    if (key == nullptr)
        return;
    mChainedCutPending = true;
    mChainedCut[k] = true;
    mChainedTransition = true;
    mChainedCutAction[k] = action;
    key->keycut(action, true, pipelineLength);
}

// Only marks the key. clrPendingEOT() then leaves that key out when it sends the main end to the
// partition's keys.
void CMainRamp::setChainedEOT(KeyerIDType keyer) {
    noteInput();
    const int k = static_cast<int>(keyer);
    if (k < 0 || k >= kNumKeyersPerME)
        return;
    mChainedEOTPending = true;
    mChainedEOT[k] = true;
    mChainedTransition = true;
}

// Ignored during a preview transition. The state machine is told whether the ramp rests on a limit
// at the moment of the press.
void CMainRamp::pstblk() {
    noteInput();
    if (mPvwTransActive)
        return;
    mPstblkSM.pstblkSelected(isRampOnLimit());
}

void CMainRamp::allstop() {
    noteInput();
    // Comes before the cancel because pstblk() hands over whether the ramp is on a limit, and
    // cancelling first could change that answer.
    if (static_cast<bool>(mPstBlkOn))
        pstblk();
    mAutoSM.cancel();
    mTransitionType = static_cast<short>(0);
    mElements.setToBackground();
}

void CMainRamp::eotProcessed() {
    mPstblkSM.mainEOT();
    mAutoSM.done();
}

// Partition 0 also positions partition 1's machine directly, without waiting for the field step to
// copy the value across.
void CMainRamp::setRamp(float v) {
    noteInput();
    mAutoSM.setRamp(v);
    CMainRamp* other = mpOtherPartitionRamp.load();
    if (other && mPartition == 0)
        other->mAutoSM.setRamp(v);
}

short CMainRamp::setNextElements(CPISetData& msg) {
    noteInput();
    const unsigned short wanted = std::as_const(msg).getVal(static_cast<unsigned short>(0));
    setNextElements(wanted, true);
    // Remembers a panel selection until the end of the next doTransitions(), which clears it.
    mTransElementsSet = true;
    return kCPLSetSuccess;
}

// Sets the next elements and tells the chains what changed. fromPanel decides who owns the
// background bit: a panel's value is taken as given, while for other callers the bit is replaced
// by the present background state, so key edits cannot switch it.
void CMainRamp::setNextElements(unsigned short elements, bool fromPanel) {
    noteInput();
    if (!fromPanel) {
        elements = static_cast<unsigned short>(elements & ~kTransElementBackground);
        if (mElements.isBackgroundActive(false))
            elements |= kTransElementBackground;
    }
    const unsigned short old = mElements.getNextElements();
    mElements.setNextElements(elements);
    // Read back instead of reusing the argument, so the comparison is made on what mElements
    // actually holds.
    const unsigned short now = mElements.getNextElements();
    const bool bkgd = (now & kTransElementBackground) != 0;
    const bool bkgdChanged = ((old ^ now) & kTransElementBackground) != 0;
    // The XOR leaves just the bits that differ: going from background + key 0 to background + key
    // 1 gives key 0 and key 1, not background. A panel selection with background on is still
    // passed to the chain, even though the bit did not change.
    if (bkgdChanged || (bkgd && fromPanel))
        if (CBkdChainCtrl* chain = mpBkdChainCtrl.load())
            chain->selectBkdElement(this, bkgd);
    // One changed key that has a chain is enough, so the search stops there. All keys are then
    // notified, not just the changed one.
    bool chainedKeyChanged = false;
    for (int k = 0; k < kNumKeyersPerME && !chainedKeyChanged; ++k)
        if ((old ^ now) & transitionElementOfKey(k))
            if (const CKeyRamp* key = getKeyRamp(k); key && key->getChainCtrl())
                chainedKeyChanged = true;
    if (chainedKeyChanged)
        for (int k = 0; k < kNumKeyersPerME; ++k)
            if (CKeyRamp* key = getKeyRamp(k))
                key->selectionChanged();
}

// Goes through setNextElements() as a non-panel change, so chains hear of it and the background
// bit keeps its present state.
void CMainRamp::keyNextAdd(int key) {
    setNextElements(
        static_cast<unsigned short>(mElements.getNextElements() | transitionElementOfKey(key)),
        false);
}

void CMainRamp::keyNextDrop(int key) {
    setNextElements(
        static_cast<unsigned short>(mElements.getNextElements() & ~transitionElementOfKey(key)),
        false);
}

void CMainRamp::clrNextElements() {
    noteInput();
    // A ramp without a second partition clears background too, because 0 is then taken as a panel
    // value. With a second partition the background bit is kept as it is.
    setNextElements(0, mpOtherPartitionRamp.load() == nullptr);
    if (mpME)
        mpME->resetOriginalKeyNext();
}

// Writes to mElements directly. Going through setNextElements() would call the background chain,
// and activateBkdChainTransition() uses this method to apply a chain's choice.
void CMainRamp::selectBackground(bool on) {
    noteInput();
    unsigned short v = mElements.getNextElements();
    v = on ? static_cast<unsigned short>(v | kTransElementBackground)
           : static_cast<unsigned short>(v & ~kTransElementBackground);
    mElements.setNextElements(v);
}

// One field's step. Returns true when a non-preview end was handled, also when doFlipFlop() then
// had nothing to swap because of the first preset black transition. mFlipFlopDone is left set for
// clrPendingEOT(), which runs on the same field's result.
bool CMainRamp::doTransitions() {
    // Kept separately because mInterpolating is cleared at the end of this step, while
    // keysPreviewAllowed() still has to know that the field was interpolated.
    mInterpolatedField = mInterpolating;
    mRampProcessedEOT = false;
    mFlipFlopDone = false;
    mAutoSM.setEffectiveRate(mAutoTransRate);
    // After an interpolation the ramp position belongs to the E-MEM effect, so the auto machine is
    // not stepped and a preview transition is dropped. The end test further down still applies.
    if (mInterpolating) {
        mPvwTransActive = false;
        mPvwTransOn = false;
    } else {
        const bool requested = static_cast<bool>(mPvwTransOn);
        // Compares what was asked for with what is running. A withdrawn request cancels the
        // preview. A new one starts only from the start of the ramp and outside preset black;
        // otherwise the request itself is reset, so the parameter does not show a preview that is
        // not running.
        if (mPvwTransActive && !requested) {
            mAutoSM.cancel();
            mPvwTransActive = false;
        } else if (!mPvwTransActive && requested) {
            if (isRampOnSOT() && !is1stTrans() && !is2ndTrans())
                mPvwTransActive = true;
            else
                mPvwTransOn = false;
        }
        CMainRamp* other = mpOtherPartitionRamp.load();
        // Partition 1 follows instead of running its own timing. On reaching its end partition 0
        // has already put its ramp back to the start, so the position alone would not reveal the
        // end; rampProcessedEOT() carries it. If partition 0 had not run yet, this would pick up
        // its previous field.
        if (mPartition == 1 && other) {
            mAutoSM.setRamp(other->hcRamp());
            if (other->rampProcessedEOT()) {
                mChainedTransition = false;
                mRampProcessedEOT = true;
            }
        }
        mAutoSM.doTransition();
    }
    bool flipped = false;
    // True for an end reached by this machine or taken over from partition 0. Setting the flag
    // again makes both cases look alike to a reader of rampProcessedEOT().
    if (mAutoSM.isAtEOT() || mRampProcessedEOT) {
        mRampProcessedEOT = true;
        if (mPvwTransActive) {
            mAutoSM.setRampToSOT();
            // A preview end returns the ramp without a flip-flop, so the program output does not
            // change sources. With mPvwTransCancelOn the preview mode ends after this one run;
            // otherwise it stays on for another.
            if (mPvwTransCancelOn) {
                mPvwTransOn = false;
                mPvwTransActive = false;
            }
            eotProcessed();
        } else {
            mAutoSM.setRampToSOT();
            doFlipFlop(false);
            mFlipFlopDone = true;
            flipped = true;
        }
    }
    // Has to come after doFlipFlop(), which reads mInterpolating to decide whether the run mask
    // applies. From here the machine runs again unless interpolate() is called before the next
    // step.
    mInterpolating = false;
    mTransElementsSet = false;
    return flipped;
}

// Completes a transition: swaps the buses if background took part, announces the end, and
// exchanges the priority orders if priority was a next element.
void CMainRamp::doFlipFlop(bool chained) {
    // The first preset black transition ends in black, so the sources and priorities stay in place
    // for the second one.
    if (is1stTrans())
        return;
    const bool layered = mpME && mpME->isLayeredModeOn(mPartition);
    // In layered mode the buses are not toggled, but the end is still announced below.
    // isBackgroundActive() also counts a background chain, so a chained background toggles them
    // even when the element bit is off.
    if (isBackgroundActive(mInterpolating) && !layered && mpME) {
        mpME->toggleABBuses(mPartition, chained);
        if (mpEOTListener)
            mpEOTListener->toggledBuses();
    }
    if (mpME)
        mpME->enteredEOT(mPartition);
    if (mpEOTListener)
        mpEOTListener->enteredEOT();
    if (mElements.isPriorityActive())
        mCurrentKeyPriority.swapPriority(mNextKeyPriority);
}

// Finishes what chains marked through setChainedEOT() and setChainedCut(). An end takes
// precedence: its branch clears the cut's pending flag as well, so the cut branch is skipped in
// that call.
void CMainRamp::clrPendingEOT() {
    CMainRamp* other = mpOtherPartitionRamp.load();
    const bool syncLead = other && mPartition == 0;
    if (mChainedEOTPending) {
        for (int k = 0; k < kNumKeyersPerME; ++k) {
            if (mChainedEOT[k]) {
                // That key finished through its chain.
                mChainedEOT[k] = false;
            } else if (CKeyRamp* key = getKeyRamp(k); key && key->getPartitionID() == mPartition) {
                // The partition's other keys did not finish through a chain, so they are told of
                // the main end here. Keys of the other partition are left alone.
                key->mainEOT(true);
            }
        }
        mAutoSM.setRampToSOT();
        // doTransitions() may already have flipped in this field. A second flip-flop would toggle
        // the buses straight back and undo the transition.
        if (!mFlipFlopDone)
            doFlipFlop(mChainedTransition);
        // Partition 1 gets the mark as well, so both partitions complete the chained end.
        if (syncLead)
            other->setChainedEOT();
        mChainedEOTPending = false;
        mChainedCutPending = false;
        mChainedTransition = false;
    }
    if (mChainedCutPending) {
        for (int k = 0; k < kNumKeyersPerME; ++k) {
            CKeyRamp* key = getKeyRamp(k);
            if (key == nullptr)
                continue;
            if (mChainedCut[k]) {
                mChainedCut[k] = false;
                key->keycut(mChainedCutAction[k], true, 0);
            } else if (isKeyActive(k, false)) {
                // A key that takes part in the transition but was not cut by its chain is toggled,
                // so it arrives together with the chained ones. Inactive keys are not touched.
                key->keycut(kKeyerActionToggle, true, 0);
            }
        }
        mAutoSM.setRampToSOT();
        if (!mFlipFlopDone)
            doFlipFlop(mChainedTransition);
        if (syncLead)
            other->setChainedCut();
        mChainedCutPending = false;
        mChainedTransition = false;
    }
}

// Fills stack 0 with the current order and stack 1 with the order being moved to. An order change
// between two keyframes wins over the next priority, and when neither applies both stacks carry
// the same order, so no key changes layer.
void CMainRamp::computeLayers(CPGMOutput& output) const {
    const CPriorityKeyList& next = mEMemPriorityTrans             ? mEMemKeyPriority
                                   : mElements.isPriorityActive() ? mNextKeyPriority
                                                                  : mCurrentKeyPriority;
    for (int layer = 0; layer < kNumKeyersPerME; ++layer) {
        output.setKey(0, layer, mCurrentKeyPriority.getKey(layer));
        output.setKey(1, layer, next.getKey(layer));
    }
}

// Only the transition type is handled. Another PID is reported and dropped, yet still answered
// with success. A change to a user type brings that map's points into the live parameters.
short CMainRamp::setAbs(CPISetData& msg) {
    noteInput();
    if (msg.getPID() != kPIDTransitionType) {
        reportLine(kReportError, "CMainRamp::setAbs: Unhandled PID:%d\n",
                   static_cast<int>(msg.getPID()));
        return kCPLSetSuccess;
    }
    const short result = mTransitionType.setAbs(msg);
    const int type = mTransitionType.getVal();
    if (type >= kFirstUserTransitionType && type <= kLastUserTransitionType)
        updateUserTransitions(type - kFirstUserTransitionType);
    return result;
}

// Copies map to live parameters, the reverse of updateUserTransitionMap(). Nothing happens unless
// the map belongs to the selected type, so loading map 3 while map 0 is selected leaves the live
// points alone.
void CMainRamp::updateUserTransitions(int id) {
    noteInput();
    if (id < 0 || id >= kNumUserTransitions || !mUserTrans[id])
        return;
    if (mTransitionType.getVal() != id + kFirstUserTransitionType)
        return;
    const CUserTransitionKeyMap& m = *mUserTrans[id];
    mTransPt1 = m.getTransitionPoint1();
    mTransPt2 = m.getTransitionPoint2();
    mFadeThruMatteFullBkgd = CBoolean(m.getFadeThruMatteFullBkgd());
    mFAMTransPt1 = m.getFAMTransitionPoint1();
    mFAMTransPt2 = m.getFAMTransitionPoint2();
    mNAMTransPt1 = m.getNAMTransitionPoint1();
    mNAMTransPt2 = m.getNAMTransitionPoint2();
    mNAMTransSoftness = m.getNAMTransitionSoftness();
}

// Copies live parameters to the selected user map, so that values from a recall, an undo of the
// work buffer, a clear or an interpolation are not lost when the type is selected again. Does
// nothing for a built-in type.
void CMainRamp::updateUserTransitionMap() {
    noteInput();
    const int type = mTransitionType.getVal();
    if (type < kFirstUserTransitionType || type > kLastUserTransitionType)
        return;
    CUserTransitionKeyMap* m = mUserTrans[type - kFirstUserTransitionType].get();
    if (m == nullptr)
        return;
    m->setTransitionPoint1(mTransPt1.getVal());
    m->setTransitionPoint2(mTransPt2.getVal());
    m->setFadeThruMatteFullBkgd(mFadeThruMatteFullBkgd.getBoolVal());
    m->setFAMTransitionPoint1(mFAMTransPt1.getVal());
    m->setFAMTransitionPoint2(mFAMTransPt2.getVal());
    m->setNAMTransitionPoint1(mNAMTransPt1.getVal());
    m->setNAMTransitionPoint2(mNAMTransPt2.getVal());
    m->setNAMTransitionSoftness(mNAMTransSoftness.getVal());
}

// The one list of the eight points used for registers, interpolation and files. A point added here
// is covered by those, but the constructor and the two user map copies name the points one by one
// and need it added by hand.
template <typename Fn>
void CMainRamp::forEachPoint(Fn fn) {
    fn(mTransPt1);
    fn(mTransPt2);
    fn(mFadeThruMatteFullBkgd);
    fn(mFAMTransPt1);
    fn(mFAMTransPt2);
    fn(mNAMTransPt1);
    fn(mNAMTransPt2);
    fn(mNAMTransSoftness);
}

// The external DPM M/E keeps its own points when the copy/swap register is recalled. Only the
// register number is compared, not the rest of the cell.
bool CMainRamp::keepsPointsOn(const CKfCellID& cell) const {
    eLogicalMEId me = kLogicalMENone;
    eMEPartitionType p{};
    eEMemLevel level{};
    mDevice.decode(me, p, level);
    return me == kLogicalMEeDPM && cell.getRegister() == CKfCellID::mCopySwapReg.getRegister();
}

// The parameters named here must match those in the recall, transfer, undo and clear methods
// below; one missing from a list would be learned but not brought back. The preview, preset black
// and background chain parameters are not among them.
void CMainRamp::learnRegister(CKfLearnSubOp& op) {
    mElements.getParam().learnRegister(op);
    mTransitionType.learnRegister(op);
    mAutoTransRate.learnRegister(op);
    mAutoSM.learnRegister(op);
    mCurrentKeyPriority.getParam().learnRegister(op);
    mNextKeyPriority.getParam().learnRegister(op);
    forEachPoint([&](CEMemRegOpsIF& v) { v.learnRegister(op); });
}

void CMainRamp::recallRegister(const CKfCellID& cell) {
    noteInput();
    mElements.getParam().recallRegister(cell);
    mTransitionType.recallRegister(cell);
    mAutoTransRate.recallRegister(cell);
    mAutoSM.recallRegister(cell);
    mCurrentKeyPriority.getParam().recallRegister(cell);
    mNextKeyPriority.getParam().recallRegister(cell);
    if (!keepsPointsOn(cell))
        forEachPoint([&](CEMemRegOpsIF& v) { v.recallRegister(cell); });
    // Comes after the points, so the selected user map takes the recalled values. For the external
    // DPM M/E's copy/swap recall it takes the points that were kept.
    updateUserTransitionMap();
    if (mpME)
        mpME->resetOriginalKeyNext();
}

void CMainRamp::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    noteInput();
    mElements.getParam().xferRegister(from, to);
    mTransitionType.xferRegister(from, to);
    mAutoTransRate.xferRegister(from, to);
    mAutoSM.xferRegister(from, to);
    mCurrentKeyPriority.getParam().xferRegister(from, to);
    mNextKeyPriority.getParam().xferRegister(from, to);
    forEachPoint([&](CEMemRegOpsIF& v) { v.xferRegister(from, to); });
}

void CMainRamp::undoRegister(const CKfCellID& cell) {
    noteInput();
    mElements.getParam().undoRegister(cell);
    mTransitionType.undoRegister(cell);
    mAutoTransRate.undoRegister(cell);
    mAutoSM.undoRegister(cell);
    mCurrentKeyPriority.getParam().undoRegister(cell);
    mNextKeyPriority.getParam().undoRegister(cell);
    forEachPoint([&](CEMemRegOpsIF& v) { v.undoRegister(cell); });
}

void CMainRamp::undoCWB() {
    noteInput();
    mElements.getParam().undoCWB();
    mTransitionType.undoCWB();
    mAutoTransRate.undoCWB();
    mAutoSM.undoCWB();
    mCurrentKeyPriority.getParam().undoCWB();
    mNextKeyPriority.getParam().undoCWB();
    forEachPoint([&](CEMemRegOpsIF& v) { v.undoCWB(); });
    updateUserTransitionMap();
}

void CMainRamp::clearWorkBuffer(eClearWorkBuffer mode) {
    noteInput();
    mElements.getParam().clearWorkBuffer(mode);
    mTransitionType.clearWorkBuffer(mode);
    mAutoTransRate.clearWorkBuffer(mode);
    mAutoSM.clearWorkBuffer(mode);
    mCurrentKeyPriority.getParam().clearWorkBuffer(mode);
    mNextKeyPriority.getParam().clearWorkBuffer(mode);
    forEachPoint([&](CEMemRegOpsIF& v) { v.clearWorkBuffer(mode); });
    updateUserTransitionMap();
}

// Looks at the ramp stored in a keyframe cell, not at the running ramp. The cast is there because
// getSharedData() is not const; the value is only read.
bool CMainRamp::isRampOnSOT(const CKfCellID& cell) const {
    return const_cast<CMainAutoSM&>(mAutoSM).getSharedData().getRampParam().getCellValue(cell) ==
           0.0f;
}

// Tests the element bit stored in a cell. Unlike the overload without a cell it does not count an
// active background chain.
bool CMainRamp::isBackgroundActive(bool useRunMask, const CKfCellID& cell) const {
    unsigned short v = const_cast<CMETransitionElements&>(mElements).getParam().getCellValue(cell);
    if (useRunMask)
        v &= mElements.getRunMask();
    return (v & kTransElementBackground) != 0;
}

// Applies one field of an E-MEM effect. The elements go first because isPriorityActive() below
// depends on them, then the ramp, then the priorities and points. With mNoInterp the parameters
// are still called, but the step is not marked as interpolated and nothing is forced.
void CMainRamp::interpolate(CInterpParams& p) {
    noteInput();
    if (!p.mNoInterp)
        mInterpolating = true;
    mElements.getParam().interpolate(p);
    mTransitionType.interpolate(p);
    mAutoTransRate.interpolate(p);
    mEMemPriorityTrans = false;
    bool force = false;
    if (!p.mNoInterp) {
        const CRegParamUInt32& current = mCurrentKeyPriority.getParam();
        // Keys change order during the effect when priority is a next element and the two
        // keyframes hold different current orders.
        mEMemPriorityTrans = mElements.isPriorityActive() &&
                             current.getCellValue(p.mCurrentKf) != current.getCellValue(p.mNextKf);
        bool keyActive = false;
        for (int k = 0; k < kNumKeyersPerME && !keyActive; ++k) {
            // The mode's answer is used when one is attached. Otherwise a key counts if its ramp
            // is in this partition and active.
            if (mpKeyActive)
                keyActive = mpKeyActive->isModeKeyActive(mPartition, k);
            else if (const CKeyRamp* key = getKeyRamp(k))
                keyActive = key->getPartitionID() == mPartition && key->isKeyActive();
        }
        const bool atSOT = mAutoSM.getSharedData().getRampParam().getCellValue(p.mNextKf) == 0.0f;
        // The next keyframe holds 0 when its transition has completed and returned to the start,
        // so the run towards it may need forcing. Between keyframes, with an active key and a next
        // ramp of 0.0, force is true; on the keyframe itself, or with a next ramp of 0.25, it is
        // false.
        force = (keyActive || mEMemPriorityTrans || isOkToComplete()) && atSOT && !p.mOnKeyframe;
        if (mEMemPriorityTrans) {
            // The target order comes from the next keyframe's current priority. The list is copied
            // first and then given that order, and computeLayers() uses it as stack 1.
            mEMemKeyPriority = mNextKeyPriority;
            mEMemKeyPriority.setOrder(current.getCellValue(p.mNextKf));
        }
    }
    gForceInterpBase = force;
    // The global switch can turn forcing on but cannot turn it off.
    const bool used = gForceInterp || force;
    if (gOutputRampData)
        reportLine(kReportInformation,
                   "CMainRamp::interpolate - Base Force Interp = %s, Force Interp used = %s\n",
                   force ? "true" : "false", used ? "true" : "false");
    mAutoSM.interpolate(p, used);
    mAfterRamp.interpolate(p);
    updateUserTransitionMap();
}

// Section names and tags must stay the same as in doEMemLoad(). Key priority is saved twice under
// one name, told apart by tag: 1 is the current order, 2 the next.
void CMainRamp::doEMemSave(XMLNode& node) {
    node << mTransitionType << mAutoTransRate;
    {
        SectionHeaderXML sm(node, "MainAutoSM", getLogicalIDTag(), "");
        node << sm;
        sm.getNode() << mAutoSM.getSharedData().getRampParam()
                     << static_cast<CEMemRegDiskOpsIF&>(mAutoSM.getSharedData().getPathGroup());
    }
    {
        SectionHeaderXML el(node, "TransElements", getLogicalIDTag(), "");
        node << el;
        el.getNode() << mElements.getParam();
    }
    for (int tag = 1; tag <= 2; ++tag) {
        SectionHeaderXML pr(node, "KeyPriority", std::to_string(tag), "");
        node << pr;
        pr.getNode() << (tag == 1 ? mCurrentKeyPriority : mNextKeyPriority).getParam();
    }
    forEachPoint([&](auto& v) { node << v; });
}

void CMainRamp::doEMemLoad(XMLNode& node) {
    noteInput();
    node >> mTransitionType >> mAutoTransRate;
    {
        SectionHeaderXML sm(node, "MainAutoSM", getLogicalIDTag());
        node >> sm;
        // An empty section is skipped, so its parameters keep the values they had.
        if (!sm.getNode().isEmpty())
            sm.getNode() >> mAutoSM.getSharedData().getRampParam() >>
                static_cast<CEMemRegDiskOpsIF&>(mAutoSM.getSharedData().getPathGroup());
    }
    {
        SectionHeaderXML el(node, "TransElements", getLogicalIDTag());
        node >> el;
        if (!el.getNode().isEmpty())
            el.getNode() >> mElements.getParam();
    }
    for (int tag = 1; tag <= 2; ++tag) {
        SectionHeaderXML pr(node, "KeyPriority", std::to_string(tag));
        node >> pr;
        if (!pr.getNode().isEmpty())
            pr.getNode() >> (tag == 1 ? mCurrentKeyPriority : mNextKeyPriority).getParam();
    }
    forEachPoint([&](auto& v) { node >> v; });
}

// Named as the copy/swap reader of the other M/E expects them.
void CMainRamp::doCopySwapSave(XMLNode& node) {
    // Every value, defaults too, so the record is whole.
    auto put = [](XMLNode& n, auto& p) {
        // The element name comes from the parameter's own type. decltype of a reference parameter
        // is a reference, which has no members to name, so the reference is removed first.
        writeRegParamElement(n, std::remove_reference_t<decltype(p)>::kElementName, p, true);
    };
    put(node, mTransitionType);
    put(node, mAutoTransRate);
    {
        SectionHeaderXML sm(node, "MainAutoSM", "AutoTransSM", "");
        node << sm;
        put(sm.getNode(), mAutoSM.getSharedData().getRampParam());
        CKfPathGroup& group = mAutoSM.getSharedData().getPathGroup();
        // The path group goes under a fixed tag in its copy/swap form, and doCopySwapLoad() builds
        // the same wrapper to read it.
        CopySwap path(group, kRampPathGroupTag, group.getCopySwapInfo());
        sm.getNode() << path;
    }
    {
        SectionHeaderXML el(node, "TransElements", "TransElementsFileOps", "");
        node << el;
        put(el.getNode(), mElements.getParam());
    }
    for (int tag = 1; tag <= 2; ++tag) {
        SectionHeaderXML pr(node, "KeyPriority", tag == 1 ? "MEStackCurrent" : "MEStackNext", "");
        node << pr;
        (tag == 1 ? mCurrentKeyPriority : mNextKeyPriority).doCopySwapSave(pr.getNode());
    }
    forEachPoint([&](auto& v) { put(node, v); });
    for (int i = 0; i < kNumUserTransitions; ++i) {
        if (!mUserTrans[i])
            continue;
        // Tags count from 1: map 0 is written as KeyMap1. The number follows the index, so a
        // missing map leaves a gap and does not shift the others.
        SectionHeaderXML map(node, "UserTrans", "KeyMap" + std::to_string(i + 1), "");
        node << map;
        mUserTrans[i]->doSave(map.getNode());
    }
}

void CMainRamp::doCopySwapLoad(XMLNode& node) {
    noteInput();
    node >> mTransitionType >> mAutoTransRate;
    {
        SectionHeaderXML sm(node, "MainAutoSM", "AutoTransSM");
        node >> sm;
        if (!sm.getNode().isEmpty()) {
            sm.getNode() >> mAutoSM.getSharedData().getRampParam();
            CKfPathGroup& group = mAutoSM.getSharedData().getPathGroup();
            CopySwap path(group, kRampPathGroupTag, group.getCopySwapInfo());
            sm.getNode() >> path;
        }
    }
    {
        SectionHeaderXML el(node, "TransElements", "TransElementsFileOps");
        node >> el;
        if (!el.getNode().isEmpty())
            el.getNode() >> mElements.getParam();
    }
    for (int tag = 1; tag <= 2; ++tag) {
        SectionHeaderXML pr(node, "KeyPriority", tag == 1 ? "MEStackCurrent" : "MEStackNext");
        node >> pr;
        if (!pr.getNode().isEmpty())
            (tag == 1 ? mCurrentKeyPriority : mNextKeyPriority).doCopySwapLoad(pr.getNode());
    }
    // The record's points are read before the user maps. If a user type is selected, its map's
    // points then replace them through updateUserTransitions().
    forEachPoint([&](auto& v) { node >> v; });
    for (int i = 0; i < kNumUserTransitions; ++i) {
        if (!mUserTrans[i])
            continue;
        SectionHeaderXML map(node, "UserTrans", "KeyMap" + std::to_string(i + 1));
        node >> map;
        if (map.getNode().isEmpty())
            continue;
        mUserTrans[i]->doLoad(map.getNode());
        updateUserTransitions(i);
    }
}

// Writes the user maps only. An empty node counts as a failed save, which lets processMsg() mark
// the maps dirty again.
bool CMainRamp::saveMainRampValues(XMLNode& node) {
    if (node.isEmpty())
        return false;
    for (auto& map : mUserTrans)
        if (map)
            node << *map;
    return true;
}

// Each map is read and, if it belongs to the selected type, copied to the live points at once.
void CMainRamp::loadMainRampValues(XMLNode& node) {
    noteInput();
    for (int i = 0; i < kNumUserTransitions; ++i) {
        if (!mUserTrans[i])
            continue;
        node >> *mUserTrans[i];
        updateUserTransitions(i);
    }
}

bool CMainRamp::isUserTransitionNVDirty() const {
    for (const auto& map : mUserTrans)
        if (map && map->isNVDirty())
            return true;
    return false;
}

// Returns 1 for an operation it handled and 0 for one it did not. A message without a node is
// handled too, but reported as unsuccessful.
int CMainRamp::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeTestNVDirtyFlag:
            // The maps keep their flags until a save has written them.
            msg.setParamVal1(isUserTransitionNVDirty());
            return 1;
        case kIOCOpTypeNVSave:
        case kIOCOpTypeUserSave: {
            XMLNode* node = msg.getXmlNode();
            // Changes made while the save runs stay dirty for the next one.
            bool dirty[kNumUserTransitions] = {};
            for (int i = 0; i < kNumUserTransitions; ++i)
                if (mUserTrans[i]) {
                    // Noted before clearing, so that after a failed NV save exactly the maps that
                    // were dirty are marked again. A user save leaves the flags as they are.
                    dirty[i] = mUserTrans[i]->isNVDirty();
                    if (msg.getOperationType() == kIOCOpTypeNVSave)
                        mUserTrans[i]->clearNVDirty();
                }
            const bool ok = node && saveMainRampValues(*node);
            if (!ok && msg.getOperationType() == kIOCOpTypeNVSave)
                for (int i = 0; i < kNumUserTransitions; ++i)
                    if (mUserTrans[i] && dirty[i])
                        mUserTrans[i]->setNVDirty();
            msg.setOperationSuccess(ok);
            return 1;
        }
        case kIOCOpTypeNVLoad:
        case kIOCOpTypeUserLoad: {
            XMLNode* node = msg.getXmlNode();
            if (node)
                loadMainRampValues(*node);
            msg.setOperationSuccess(node != nullptr);
            return 1;
        }
        default:
            return 0;
    }
}

// Black lies at the end of the first preset black transition and at the start of the second, so
// both positions are tested.
bool CMainRamp::isInBlack() const {
    return (is1stTrans() && isRampOnEOT()) || (is2ndTrans() && isRampOnSOT());
}

CKeyRamp* CMainRamp::getKeyRamp(int keyer) const {
    return mpME ? mpME->getKeyRamp(keyer) : nullptr;
}

// Stack 1 is the next order only while priority is a next element; otherwise both stacks answer
// with the current order. An order change from keyframes is not considered here, only in
// computeLayers().
int CMainRamp::getKey(int stack, int layer) const {
    const CPriorityKeyList& list =
        stack == 1 && mElements.isPriorityActive() ? mNextKeyPriority : mCurrentKeyPriority;
    return list.getKey(layer);
}

int CMainRamp::getLayer(int stack, int key) const {
    const CPriorityKeyList& list =
        stack == 1 && mElements.isPriorityActive() ? mNextKeyPriority : mCurrentKeyPriority;
    return list.getLayer(key);
}

// An active background chain counts as background even when the element bit or the run mask says
// no.
bool CMainRamp::isBackgroundActive(bool useRunMask) const {
    return mElements.isBackgroundActive(useRunMask) || isBkdChainActive();
}

// Keyers without a ramp are passed over, so without an M/E interface the answer is false.
bool CMainRamp::anyKeyRampOffLimit() const {
    for (int k = 0; k < kNumKeyersPerME; ++k)
        if (const CKeyRamp* key = getKeyRamp(k); key && !key->isRampOnLimit())
            return true;
    return false;
}

// A key is shown or previewed only while nothing moves: an E-MEM effect
// or a running main or key transition owns what the outputs show.
bool CMainRamp::keysPreviewAllowed() const {
    // Both flags are needed: mInterpolating covers the time from interpolate() to the step,
    // mInterpolatedField the time after the step has cleared it.
    return mpME && !mInterpolating && !mInterpolatedField && isRampOnLimit() &&
           !anyKeyRampOffLimit();
}

bool CMainRamp::keyPreviewAllowed(int key) const {
    return key >= 0 && key < kNumKeyersPerME && keysPreviewAllowed();
}

bool CMainRamp::isKeyPreviewOn(int key) const {
    // keyPreviewAllowed() is false for a null mpME, so the short circuit guards the call.
    return keyPreviewAllowed(key) && mpME->isKeyerPreviewOn(key);
}

bool CMainRamp::isShowKeyOn(int key) const {
    return keyPreviewAllowed(key) && mpME->isKeyerShowKeyOn(key);
}

// Lets a caller ask keysPreviewAllowed() once and reuse the answer for several keys. allowed must
// come from there, because mpME is used here without a null test of its own.
bool CMainRamp::isKeyPreviewOn(int key, bool allowed) const {
    return allowed && key >= 0 && key < kNumKeyersPerME && mpME->isKeyerPreviewOn(key);
}

bool CMainRamp::isShowKeyOn(int key, bool allowed) const {
    return allowed && key >= 0 && key < kNumKeyersPerME && mpME->isKeyerShowKeyOn(key);
}

// Stays in the menu until the reply is empty or starts with x, and then returns true. The buffer
// has room to spare: 13 characters of text, up to 16 hex digits, the newline and the terminator
// make 31 of 40.
bool CMainRamp::featureTests(CMenuCallbacks* menu) {
    for (;;) {
        char info[40];
        std::snprintf(info, sizeof info, "Device ID: 0x%lx\n", mDevice.getID());
        emem_console::say(menu, std::string("Main Ramp Tests\n") + info + " [ x] Exit\n");
        const std::string reply = emem_console::askText(menu, " Select Test", 5);
        if (reply.empty() || reply[0] == 'x' || reply[0] == 'X')
            return true;
    }
}
