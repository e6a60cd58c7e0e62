/*
 * Steps one keyer's ramp and on state field by field, driven by its own mix, by a main transition
 * or by a key chain. keySelected() settles who drives the key, doTransitions() moves the ramp and
 * flips the on state at the end of a mix, and chainRamp() takes over while a chain leads. Keys at
 * rest skip most of this: stores to the marked values move a count, and the selection and the step
 * each return early while the count they last saw still stands. Anything that changes what those
 * two read must therefore be counted, which is why so many entry points begin with noteInput().
 * The on state, the alternate on state and the mix rate are also the values the key learns and
 * recalls in E-MEM.
 */
#include "features/transition/KeyRamp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "api/cpi/ObjMap.h"
#include "emem/EMemConsoleIO.h"
#include "emem/KfStorage.h"
#include "features/transition/KeyChainCtrl.h"
#include "features/transition/MainRamp.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "ids/PIDType.h"
#include "runtime/Fieldinterrupt.h"
#include "runtime/Prefetch.h"
#include "runtime/ReportLine.h"

CKeyRamp::CKeyRamp(CDeviceID did, SuiteIDType suite, ObjMap* map, eLogicalMEId me,
                   KeyerIDType keyer)
    : mDevice(did),
      mSuite(suite),
      mpMap(map),
      mME(me),
      mKeyer(keyer),
      mRamp(kPIDMainRamp, 0.0f, 0.0f, 1.0f, "MainRamp"),
      mKeyOn(0, false, "Key_On"),
      mAltKeyOn(0, false, "Alt_Key_On"),
      mEffectiveRate(kPIDEffectiveAutoTransRate, 0.25f, 0.0f, 999.0f),
      mKeyAirState(kPIDKeyAirState, 0, 0, 2, "KeyAirState"),
      mKeyCutState(kPIDKeyCutState, CBoolean(false), "KeyCutState"),
      mKeyMix(did, map, me, keyer),
      mKeyMixRate(kPIDAutoTransitionRate, 0.25f, 0.0f, 999.0f),
      mActivity(did, map),
      mKeyChainParam(kPIDMEKeyChain, 0, 0, 15, "MEKeyChain") {
    // isKeyOn(true) answers true for such a key whatever is stored; the stored value is set to
    // agree with it.
    if (isBeyondME4())
        mKeyOn = true;
    // The values a key at rest's selection and step read; the air state is
    // only written by the step (and marked for the keyer).
    // Counted from the first rest on (countRestInputsWhileAtRest).
    auto mark = [this](auto&... params) { (params.setChangeMark(&mRestMark), ...); };
    mark(mRamp, mKeyOn, mEffectiveRate, mKeyCutState, mKeyMixRate, mKeyChainParam);
    mActivity.markState(&mRestMark);
    // Nothing is held before the first run.
    noteRestInput();
    // Both records start from the present values, so the first entry written by noteKeyOn() is a
    // real change.
    mRampRecord = {mRamp.getVal(), "", 0};
    mKeyOnRecord = {isKeyOn(true), isKeyOn(true), "", 0, isKeyActive()};
    if (mpMap) {
        CParam* params[] = {&mRamp,        &mEffectiveRate, &mKeyAirState,
                            &mKeyCutState, &mKeyMixRate,    &mKeyChainParam};
        for (CParam* p : params)
            mpMap->registerParamRef(did, p, nullptr);
    }
}

CKeyRamp::~CKeyRamp() {
    // The chain answers with setKeyChain(nullptr), which also gives up the lead if this key holds
    // it.
    if (CKeyChainCtrl* chain = mpKeyChain.load())
        chain->setKeyRamp(mME, mKeyer, nullptr);
    if (mpMap == nullptr)
        return;
    // The same six IDs the constructor registered; a parameter added there has to be added here,
    // or the map keeps a reference to a destroyed object.
    for (PIDType pid : {kPIDMainRamp, kPIDEffectiveAutoTransRate, kPIDKeyAirState, kPIDKeyCutState,
                        kPIDAutoTransitionRate, kPIDMEKeyChain})
        mpMap->unregisterAppObjRef(static_cast<unsigned short>(pid), mDevice);
}

// Preview and show override what is reported and leave the stored ramp alone, so the real value is
// back once both are off.
float CKeyRamp::hcRamp() const {
    return mPreviewKeyOn || mShowKeyOn ? 1.0f : mRamp.getVal();
}

bool CKeyRamp::isKeyOn(bool main) const {
    if (!main)
        return mAltKeyOn.getBoolVal();
    return isBeyondME4() || mKeyOn.getBoolVal();
}

void CKeyRamp::setKeyOn(bool on) {
    noteInput();
    setKeyOn(on, "");
}

// Unlike the overload above, this one leaves noteInput() to its caller. A key beyond ME4 is stored
// as on even when off is asked for.
void CKeyRamp::setKeyOn(bool on, const char* note) {
    mKeyOn = isBeyondME4() ? true : on;
    noteKeyOn(note);
}

void CKeyRamp::setRamp(float v, const char* note) {
    storeIfMoved(mRamp, v);
    noteRamp(note);
}

// A key beyond ME4 refuses all three actions: off and toggle by the explicit test, on because it
// already counts as on. Unknown actions are refused as well.
bool CKeyRamp::refused(int action) const {
    switch (action) {
        case kKeyerActionOff:
            return !isKeyOn(true) || isBeyondME4();
        case kKeyerActionOn:
            return isKeyOn(true);
        case kKeyerActionToggle:
            return isBeyondME4();
        default:
            return true;
    }
}

// The chain compares each key with a definite target, so a toggle is settled here from the pressed
// key: on becomes off, off becomes on.
int CKeyRamp::resolved(int action) const {
    if (action == kKeyerActionToggle)
        return isKeyOn(true) ? kKeyerActionOff : kKeyerActionOn;
    return action;
}

bool CKeyRamp::keycut(int action, bool forced, unsigned short pipelineLength) {
    noteInput();
    if (refused(action))
        return false;
    action = resolved(action);
    // An unforced cut of a chained key is only recorded, and true then means accepted, not done.
    // The chain comes back from its doTransitions() with forced set, and that call goes on to the
    // cut below.
    if (CKeyChainCtrl* chain = mpKeyChain.load(); chain && !forced) {
        chain->chainKeyCut(this, action);
        return true;
    }
    mActivity.keyCut();
    mKeyMix.keyCutPressed(action == kKeyerActionOn, pipelineLength);
    return true;
}

bool CKeyRamp::keymix(int action) {
    noteInput();
    if (refused(action))
        return false;
    if (CKeyChainCtrl* chain = mpKeyChain.load()) {
        chain->chainKeyMix(this, resolved(action));
        return true;
    }
    startKeyMix(0);
    return true;
}

void CKeyRamp::startKeyMix(unsigned short pipelineLength) {
    noteInput();
    mActivity.keyMix();
    // An active key gets no timed mix of its own. The second argument is the state to reach, so a
    // key that is off passes true.
    if (!isKeyActive())
        mKeyMix.keyMixPressed(mKeyMixRate, !mKeyOn.getBoolVal(), pipelineLength);
}

void CKeyRamp::startChainMix(bool force) {
    noteInput();
    // The chain forces this for a key mix but not for a pull, where a key already active in a
    // transition is left to it.
    if (!isKeyActive() || force) {
        mActivity.keyMix();
        mKeyMix.keyChainStarted();
    }
}

bool CKeyRamp::chainRamp(float value) {
    noteInput();
    // In a chain mix the chain supplies the ramp value and this key only checks for its end.
    // Otherwise the key may follow the lead, and then its whole main ramp is moved, not just the
    // key.
    if (mKeyMix.isKeyChainMixing()) {
        setRamp(value, "chainRamp");
        return processRampEOT();
    }
    CKeyChainCtrl* chain = mpKeyChain.load();
    if (!mFollowLeadMainRamp || mpMainRamp == nullptr || chain == nullptr)
        return false;
    const CMainRamp* lead = chain->getMainRampLead();
    const float leadValue = lead ? lead->hcRamp() : 0.0f;
    // Without a lead the ramp counts as resting on its limit at 0.
    const bool leadOnLimit = lead ? lead->isRampOnLimit() : true;
    const bool leadEOT = lead ? lead->rampProcessedEOT() : false;
    mpMainRamp->setRamp(leadValue);
    bool ended = false;
    // The end is taken once, on the first field the lead is on a limit after being off it: off,
    // on, on ends at the second field only.
    if (leadOnLimit && !mLeadOnLimit) {
        // The on state is copied from the lead key, not flipped, so a key that began in the other
        // state still ends level with it.
        if (const CKeyRamp* leadKey = chain->getKeyRampMainLead())
            setKeyOn(leadKey->isKeyOn(true), "chainRamp-Lead");
        // A lead that reached a limit without processing an end of transition passes none on to
        // this main ramp.
        if (leadEOT)
            mpMainRamp->setChainedEOT(mKeyer);
        ended = true;
    }
    mLeadOnLimit = leadOnLimit;
    return ended;
}

void CKeyRamp::setKeyChain(CKeyChainCtrl* chain) {
    noteInput();
    CKeyChainCtrl* old = mpKeyChain.load();
    // The old chain must give up the lead while this key still points at it.
    if (chain == nullptr && old && mChainLead) {
        old->clearKeyChainLead();
        mChainLead = false;
    }
    mpKeyChain = chain;
}

void CKeyRamp::keySelected(bool selected, CMainRamp* mainRamp) {
    CKeyChainCtrl* chain = mpKeyChain.load();
    // Off the transition and outside a chain the selection stores what its
    // last run left, once nothing it reads moved since.
    const bool rest = !selected && chain == nullptr && mainRamp != nullptr;
    // The same main ramp is required too, as a different one has to be stored even if no value
    // moved.
    if (rest && mSelectAtRest && mainRamp == mpMainRamp && restStands(mSelectSeen)) {
        countRestStep();
        return;
    }
    // Only a selection at rest is left out later, so only it needs the count.
    if (rest)
        mSelectSeen = mRestInputs.load(std::memory_order_acquire);
    if (rest != mSelectAtRest) [[unlikely]] {
        mSelectAtRest = rest;
        countRestInputsWhileAtRest();
    }
    mpMainRamp = mainRamp;
    mFollowLeadMainRamp = false;
    if (selected) {
        if (chain) {
            // The lead is taken when the selection has just changed or the main ramp reports its
            // elements set; otherwise the key keeps the lead flag it had.
            if (mSelectionChanged || (mainRamp && mainRamp->getTransitionElementsSet()))
                mChainLead = chain->chainKeyMix(this, mainRamp);
            if (mChainLead)
                storeIfMoved(mKeyChainParam, static_cast<short>(chain->getChainID()));
            // A key under the lead's own main ramp already moves with it, so only keys under
            // another main ramp follow.
            mFollowLeadMainRamp = mainRamp != chain->getMainRampLead();
        }
        if (mKeyMix.isInProcess())
            mActivity.keySelectedMix();
        else
            mActivity.keySelected();
    } else {
        CMainRamp* leadMain = chain ? chain->getMainRampLead() : nullptr;
        if (leadMain) {
            storeIfMoved(mKeyChainParam, static_cast<short>(chain->getChainID()));
            if (!mChainLead) {
                const CKeyRamp* leadKey = chain->getKeyRampMainLead();
                // While the lead key is active, a chained key that is not selected itself is
                // treated as selected, so that it runs with the lead's transition.
                if (leadKey && leadKey->isKeyActive()) {
                    mActivity.keySelected();
                    mFollowLeadMainRamp = mainRamp != leadMain;
                } else if (mKeyMix.isInProcess()) {
                    mActivity.keySelectedMix();
                } else {
                    mActivity.keyDeselected();
                }
            }
        } else {
            mActivity.keyDeselected();
            storeIfMoved(mKeyChainParam, static_cast<short>(0));
        }
        // Last, because the branch above still reads the lead. A lead that is deselected gets no
        // activity change in this call; a later call finds the chain without a lead and deselects
        // it.
        if (mChainLead && chain) {
            chain->clearKeyChainLead();
            mChainLead = false;
        }
    }
    mKeySelected = selected;
    mSelectionChanged = false;
}

void CKeyRamp::switchRestCounting() {
    mRestCounting = !mRestCounting;
    // With the count detached, stores no longer move it, so an unchanged count proves nothing
    // until counting is on again.
    if (!mRestCounting) {
        mRestMark.alsoCount(nullptr);
        return;
    }
    // A store that landed since this run read the count found none to
    // move: moving it once makes the next field run in full and read it.
    mRestMark.alsoCount(&mRestInputs);
    noteRestInput();
}

// An on key runs down and an off key runs up; at the end of the mix the on state flips. A key that
// is off therefore climbs towards 1.0 and is turned on there.
bool CKeyRamp::processRampEOT() {
    if (mKeyOn.getBoolVal())
        mKeyMix.doDecrement(mRamp);
    else
        mKeyMix.doIncrement(mRamp);
    noteRamp("doTrans-Mix");
    if (!mKeyMix.atEOT())
        return false;
    setKeyOn(!mKeyOn.getBoolVal(), "doTrans-EOTMix");
    return true;
}

bool CKeyRamp::doTransitions() {
    // Neither active nor mixing, the step only restores what its last run
    // stored.
    if (mStepAtRest && restStands(mStepSeen)) {
        countRestStep();
        return false;
    }
    // Read before any input is used, so a store that lands during the run leaves the kept count
    // behind. If 7 is read here and the count goes to 8 meanwhile, the next call runs in full.
    const uint32_t seen = mRestInputs.load(std::memory_order_acquire);
    mStepAtRest = false;
    mEffectiveRate.follow(mKeyMixRate);
    bool eot = false;
    // An active key is held at full ramp, since the main transition carries it; the automatic
    // chroma key setup holds it there too.
    if (isKeyActive() || mChromaKeyAutoSetupOn)
        setRamp(1.0f, "doTrans-KeyActive");
    else if (mKeyMix.isInProcess()) {
        // A chain mix is moved by chainRamp(); stepping it here as well would advance it twice in
        // a field.
        if (!mKeyMix.isKeyChainMixing())
            eot = processRampEOT();
    } else {
        setRamp(isKeyOn(true) ? 1.0f : 0.0f, "doTrans-NoMix");
        mStepAtRest = true;
    }
    // After the mix step, so that a flip at the end of the mix shows in the cut state on the same
    // field.
    storeIfMoved(mKeyCutState, isKeyOn(true));
    countRestInputsWhileAtRest();
    // Uncounted, the count says nothing: a busy key keeps nothing.
    if (!mRestCounting)
        return eot;
    mStepSeen = seen;
    // Held from the count before the run: a value the run moved is read
    // from its parameter until a run finds it standing.
    mHeldKeyOn = isKeyOn(true);
    mHeldActivity = mActivity.getState();
    mHeldSeen = seen;
    return eot;
}

// The transition has carried an active key to its other state, so the main or the alternate on
// state flips, as main says. A key still in its own mix keeps its activity until that is done.
void CKeyRamp::mainEOT(bool main) {
    if (isKeyActive()) {
        if (main)
            setKeyOn(!mKeyOn.getBoolVal(), "mainEOT");
        else
            mAltKeyOn = !mAltKeyOn.getBoolVal();
    }
    if (!mKeyMix.isInProcess())
        mActivity.mainEOT();
}

// Settles the activity alone; neither on state flips here.
void CKeyRamp::pstblk2ndEOT() {
    if (!mKeyMix.isInProcess())
        mActivity.mainEOT();
}

void CKeyRamp::allstop() {
    noteInput();
    // The mix is ended first so that the deselection does not take the key for one still mixing.
    // The null main ramp keeps keySelected() from its early return, and a chain lead is given up
    // on the way.
    mKeyMix.done();
    keySelected(false, nullptr);
    setKeyOn(false, "allstop");
    mAltKeyOn = false;
}

// A tally of 1 or 2 counts only while the ramp is above zero: 2 with the ramp at 0.0 stores 0, at
// 0.3 it stores 2. Other tallies leave the air state as it was.
void CKeyRamp::updateTally(int tally) {
    if (tally == 0)
        storeIfMoved(mKeyAirState, static_cast<short>(0));
    else if (tally == 1 || tally == 2)
        storeIfMoved(mKeyAirState, static_cast<short>(mRamp.getVal() <= 0.0f ? 0 : tally));
}

void CKeyRamp::prefetchField() const {
    // Of a key at rest the field reads its ramp, key-on and air state.
    if (mSelectAtRest && mStepAtRest && restStands(mSelectSeen) && restStands(mStepSeen)) {
        prefetchLines(mRamp.valueAddress(), sizeof(float));
        prefetchLines(mKeyOn.valueAddress(), 1);
        prefetchLines(mKeyAirState.valueAddress(), sizeof(short));
        return;
    }
    // All but the alternate key-on, which the field does not read.
    prefetchRange(&mRamp, &mAltKeyOn);
    // Both ranges go by address, from one member to another or to the end of the object, so the
    // order in which the members are declared decides what is fetched.
    prefetchRange(&mEffectiveRate, reinterpret_cast<const char*>(this) + sizeof *this);
    // A key at rest asks nothing of its mix state's object.
    if (mKeyMix.isInProcess())
        prefetchLines(mKeyMix.statePtr(), 64);
}

// ---- Debug records and menu

void CKeyRamp::recordRamp(const char* note) {
    const float v = mRamp.getVal();
    // The record is printed later from the menu, so the note must outlive the call; the callers
    // here pass string literals.
    mRampRecord = {v, note, CFieldInterrupt::getFieldCount()};
    if (isDebugMonitoringOn())
        reportLine(kReportInformation, "   Field Cnt:%lu phyME%d KeyRamp%d to %f, %s\n",
                   mRampRecord.field, static_cast<int>(mME) + 1, getKeyerID() + 1,
                   static_cast<double>(v), note);
}

void CKeyRamp::noteKeyOn(const char* note) {
    const bool on = isKeyOn(true);
    if (on == mKeyOnRecord.value)
        return;
    // The right side is built before it is assigned, so the second field still takes the value
    // recorded last time.
    mKeyOnRecord = {on, mKeyOnRecord.value, note, CFieldInterrupt::getFieldCount(), isKeyActive()};
    if (isDebugMonitoringOn())
        reportLine(kReportInformation, "   Field Cnt:%lu phyME%d KeyIsOn%d to %s, %s%s\n",
                   mKeyOnRecord.field, static_cast<int>(mME) + 1, getKeyerID() + 1,
                   on ? "on" : "off", note, mKeyOnRecord.active ? ", Active" : ", Not Active");
}

void CKeyRamp::printLastFieldCounts(CMenuCallbacks* menu) const {
    char line[160];
    // The recorded value comes first and the live one in brackets, which shows whether the ramp
    // has moved since the record.
    std::snprintf(line, sizeof line, "   Field Cnt:%lu KeyRamp  to %f (%f) %s\n", mRampRecord.field,
                  static_cast<double>(mRampRecord.value), static_cast<double>(mRamp.getVal()),
                  mRampRecord.note);
    emem_console::say(menu, line);
    std::snprintf(line, sizeof line, "   Field Cnt:%lu KeyIsOn from %d to %d (%s) %s%s\n",
                  mKeyOnRecord.field, mKeyOnRecord.old ? 1 : 0, mKeyOnRecord.value ? 1 : 0,
                  isKeyOn(true) ? "On, " : "Off, ", mKeyOnRecord.note,
                  mKeyOnRecord.active ? ", Active" : ", Not Active");
    emem_console::say(menu, line);
}

bool CKeyRamp::featureTests(CMenuCallbacks* menu) {
    for (;;) {
        const bool on = isDebugMonitoringOn();
        emem_console::say(menu, "KeyRamp phyME" + std::to_string(static_cast<int>(mME) + 1) +
                                    " Key" + CDeviceID::longName(mKeyer) +
                                    " Feature Tests Monitoring is \n" + (on ? "On\n" : "Off\n"));
        emem_console::say(menu, std::string(" [ 1] Set Debug Monitor ") + (on ? "Off\n" : "On\n"));
        emem_console::say(menu, " [ x] Exit\n");
        const std::string reply = emem_console::askText(menu, "Select Feature", 5);
        // An empty reply leaves the menu like x does; any other reply but 1 just shows it again.
        if (reply.empty() || reply[0] == 'x' || reply[0] == 'X')
            return true;
        if (std::atoi(reply.c_str()) == 1)
            setDebugMonitoring(!on);
    }
}

// ---- E-MEM

std::string CKeyRamp::fileTag() const {
    // The device ID in hexadecimal names this key's own record. Saving and loading must use the
    // same tag, or the record is not found again.
    char tag[16];
    std::snprintf(tag, sizeof tag, "%lx", mDevice.getID());
    return tag;
}

void CKeyRamp::interpolate(CInterpParams& p) {
    // Of the step's inputs the effect moves only these: an effect that
    // leaves them (one moving the keyer's other values every field) moves
    // no count, and one that moves one counts after its stores.
    const bool keyOn = mKeyOn.getBoolVal();
    const bool altKeyOn = mAltKeyOn.getBoolVal();
    const float rate = mKeyMixRate.getVal();
    const float seconds = mKeyMixRate.getDurationInSeconds();
    const bool dissolvable = mDissolvable;
    // A dissolve that still weighs the start carries the key by the ramp:
    // its on state changes only where the dissolve takes the target.
    const bool dissolving = p.mEffDis && !p.mEffDisEnd && p.mH00 != 0.0f;
    if (!dissolving) {
        mKeyOn.interpolate(p);
        // Stored again through setKeyOn(), which holds a key beyond ME4 on and records the change.
        setKeyOn(mKeyOn.getBoolVal(), "interpolate");
        mAltKeyOn.interpolate(p);
    }
    mKeyMixRate.interpolate(p);
    // True when the next keyframe wants the other on state, so a dissolve towards it has something
    // to carry.
    mDissolvable = mKeyOn.getBoolVal() != mKeyOn.isNextOn(p);
    const float rateNow = mKeyMixRate.getVal();
    const float secondsNow = mKeyMixRate.getDurationInSeconds();
    // The floats are compared bit by bit, without tolerance, so even the smallest move of the rate
    // or its duration counts.
    if (keyOn != mKeyOn.getBoolVal() || altKeyOn != mAltKeyOn.getBoolVal() ||
        std::memcmp(&rate, &rateNow, sizeof rate) != 0 ||
        std::memcmp(&seconds, &secondsNow, sizeof seconds) != 0 || dissolvable != mDissolvable)
        noteStepInput();
}

bool CKeyRamp::CKeyOnParam::isNextOn(const CInterpParams& p) {
    if (!sKeepNextKeyOn.load(std::memory_order_relaxed))
        return static_cast<bool>(getCellValue(p.mNextKf));
    const auto& s = storage();
    const CEMemSublevelStorage* owner = s.sublevelStorage();
    const uint32_t edits = s.getEdits();
    const uint32_t cell = keptCellKey(p.mNextKf);
    // The kept answer holds for one storage, one edit count and one cell; if any of them differs
    // it is looked up again. An edit count of 0 means nothing is kept, so a storage that reports 0
    // is read directly each time.
    if (mKeptEdits == 0 || edits != mKeptEdits || cell != mKeptCell || owner != mpKeptStorage)
        [[unlikely]] {
        const auto* found = edits == 0 ? nullptr : s.findCell(p.mNextKf, p.mPages);
        if (found == nullptr) {
            mKeptEdits = 0;
            return static_cast<bool>(getCellValue(p.mNextKf));
        }
        mpKeptStorage = owner;
        mKeptEdits = edits;
        mKeptCell = cell;
        mKeptOn = static_cast<bool>(cellValue(*found));
    }
    return mKeptOn;
}

// These three values are the key's whole E-MEM set. One added here also belongs in the
// interpolation, recall, transfer, undo, clear, save, load and copy/swap methods below and above.
void CKeyRamp::learnRegister(CKfLearnSubOp& op) {
    mKeyOn.learnRegister(op);
    mAltKeyOn.learnRegister(op);
    mKeyMixRate.learnRegister(op);
}

void CKeyRamp::recallRegister(const CKfCellID& cell) {
    noteInput();
    if (cell.getRegister().isCopySwapRegister()) {
        // A copy/swap that carried no key ramp leaves the key as it is.
        if (!mCopySwapLoaded)
            return;
        // The flag covers a single recall, so the next copy/swap has to load a key ramp again
        // before it can change this key.
        mCopySwapLoaded = false;
    }
    mKeyOn.recallRegister(cell);
    setKeyOn(mKeyOn.getBoolVal(), "recall");
    // After a copy/swap the change mark stays set; after any other recall it is cleared.
    if (!cell.getRegister().isCopySwapRegister())
        mKeyOn.clrChange();
    mAltKeyOn.recallRegister(cell);
    mKeyMixRate.recallRegister(cell);
}

void CKeyRamp::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    noteInput();
    mKeyOn.xferRegister(from, to);
    mAltKeyOn.xferRegister(from, to);
    mKeyMixRate.xferRegister(from, to);
}

void CKeyRamp::undoRegister(const CKfCellID& cell) {
    noteInput();
    mKeyOn.undoRegister(cell);
    mAltKeyOn.undoRegister(cell);
    mKeyMixRate.undoRegister(cell);
}

void CKeyRamp::undoCWB() {
    noteInput();
    mKeyOn.undoCWB();
    mAltKeyOn.undoCWB();
    mKeyMixRate.undoCWB();
}

void CKeyRamp::clearWorkBuffer(eClearWorkBuffer mode) {
    noteInput();
    // Only these four modes reach the key's values, though the call above counts as an input in
    // any case.
    if (mode != kUserDefaultsToFactoryDefaults && mode != kUserDefaultsToCurrentWB &&
        mode != kClearWBAllLevels && mode != kClearWBME)
        return;
    mKeyOn.clearWorkBuffer(mode);
    mAltKeyOn.clearWorkBuffer(mode);
    mKeyMixRate.clearWorkBuffer(mode);
    setKeyOn(mKeyOn.getBoolVal(), "clear");
}

void CKeyRamp::doEMemSave(XMLNode& node) {
    SectionHeaderXML section(node, kSection, fileTag(), "");
    node << section;
    section.getNode() << mKeyOn << mAltKeyOn << mKeyMixRate;
}

void CKeyRamp::doEMemLoad(XMLNode& node) {
    noteInput();
    SectionHeaderXML section(node, kSection, fileTag());
    node >> section;
    // Without a record for this key the present values stay.
    if (section.getNode().isEmpty())
        return;
    section.getNode() >> mKeyOn >> mAltKeyOn >> mKeyMixRate;
}

void CKeyRamp::doCopySwapSave(XMLNode& node) {
    // The tag is the section name instead of the device ID, so the record of one key can be loaded
    // into another.
    SectionHeaderXML section(node, kSection, kSection, "");
    node << section;
    // Every value, defaults too, so the record is whole.
    writeRegParamElement(section.getNode(), CRegParamBool::kElementName, mKeyOn, true);
    writeRegParamElement(section.getNode(), CRegParamBool::kElementName, mAltKeyOn, true);
    writeRegParamElement(section.getNode(), CTransRateParam::kElementName, mKeyMixRate, true);
}

void CKeyRamp::doCopySwapLoad(XMLNode& node, bool keyerCopySwap) {
    noteInput();
    SectionHeaderXML section(node, kSection, kSection);
    node >> section;
    // Leaving here keeps mCopySwapLoaded unset, and the recall that follows then passes this key
    // by.
    if (section.getNode().isEmpty())
        return;
    // Both on states are read before the load can replace them.
    const bool on = isKeyOn(true);
    const bool alt = mAltKeyOn.getBoolVal();
    section.getNode() >> mKeyOn >> mAltKeyOn >> mKeyMixRate;
    mCopySwapLoaded = true;
    if (keyerCopySwap) {
        // The destination key stays as it is on or off air.
        const CKfCellID& cell = node.getDoc().getRegisterParamInfo().getRegisterNumber();
        // The old states go into the register's cell, so the recall brings them back: a
        // destination that is on stays on even if the record says off, while the mix rate still
        // comes from the record.
        mKeyOn.ememSet(CBoolean(on), cell);
        mAltKeyOn.ememSet(CBoolean(alt), cell);
    }
}
