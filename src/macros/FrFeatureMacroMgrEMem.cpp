// The macro manager's E-MEM side: its sublevel, the three registered
// parameters a register keyframe keeps, and the register operations that
// keep the embedded macros in step and queue a keyframe's macro.
#include "macros/FrFeatureMacroMgr.h"

#include <cstdio>

#include "api/cpi/ObjMap.h"
#include "emem/EMemSublevelKfs.h"
#include "emem/MasterEMem.h"
#include "ids/KfCellID.h"
#include "macros/EmbeddedMacro.h"
#include "runtime/Fieldinterrupt.h"

void CFrFeatureMacroMgr::createEMemSublevel(SuiteIDType suite) {
    // The list is filled before the sublevel is made, because the sublevel calls back into this
    // manager's register operations and these hand each operation to the list first.
    mEMemParams.add(mEMemMacroNumber);
    mEMemParams.add(mEMemMacroEnable);
    mEMemParams.add(mEMemEmbedMacro);
    // The suite preferences know the manager on E-MEM level 1.
    const CDeviceID sublevelDid(static_cast<eMacroMgr>(0), static_cast<short>(0),
                                static_cast<eEMemLevel>(1));
    mpEMemSublevel = std::make_unique<CEMemSublevelRegularKfs>(
        *this, sublevelDid, suite, mpObjMap[0], getSysAgentPtr(suite),
        &CFrFeatureMasterEMem::getAssignServices());
    mpEMemSublevel->registerParams();
    mpEMemSublevel->setSublevelAcquired(true);
    // The parameters are entered under the manager's own device identifier, not the sublevel's,
    // and destroyEMemSublevel must use the same one to take them out again.
    if (mpObjMap[0]) {
        const CDeviceID did = getDevice();
        mpObjMap[0]->registerParamRef(did, &mEMemMacroNumber, this);
        mpObjMap[0]->registerParamRef(did, &mEMemMacroEnable, this);
        mpObjMap[0]->registerParamRef(did, &mEMemEmbedMacro, this);
    }
}

void CFrFeatureMacroMgr::destroyEMemSublevel() {
    // Takes down what createEMemSublevel and joinSuiteEMem set up. A parameter added to the
    // registration there needs its identifier in this loop too, or the map would keep a reference
    // to a member that is going away.
    if (mpObjMap[0]) {
        const CDeviceID did = getDevice();
        for (unsigned short pid : {kPidEMemMacroNumber, kPidEMemMacroEnable, kPidEmbeddMacro})
            mpObjMap[0]->unregisterAppObjRef(pid, did);
    }
    // The suite's master keeps its sublevels until the end: it must not
    // keep this one.
    if (CFrFeatureMasterEMem* master = CFrFeatureMasterEMem::getMaster(getFeatureSuiteID()))
        master->unregisterSublevelFromSuite(mpEMemSublevel.get());
    mpEMemSublevel->unregisterFromLevel();
    // Comes last: the master and the level hold the sublevel by address and must have let go of it
    // before it is destroyed.
    mpEMemSublevel.reset();
}

void CFrFeatureMacroMgr::joinSuiteEMem() {
    // A refusal is only reported. The sublevel stays owned by the manager and is still taken down
    // normally.
    if (!CFrFeatureMasterEMem::registerSublevel(*mpEMemSublevel, getFeatureSuiteID()))
        std::printf("Macro manager: the suite's E-MEM did not take the macro sublevel\n");
}

CEMemSublevel* CFrFeatureMacroMgr::getEMemObject() {
    return mpEMemSublevel.get();
}

void CFrFeatureMacroMgr::setDebugEnabled(bool on) {
    mDebugMacro = on;
    mpEmbeddedMacroList->setDebugEnabled(on);
}

bool CFrFeatureMacroMgr::takeKeyframeEvent(unsigned long fieldCount) {
    // Stores the next field's count and compares with what was stored before. An event on field
    // 100 stores 101 and counts; one on 101 finds 101 and does not, but stores 102, so an unbroken
    // run counts once. After a gap, an event on 104 finds an older value and counts again.
    const unsigned long last = mLastKfEventField.exchange(fieldCount + 1);
    return fieldCount != last;
}

void CFrFeatureMacroMgr::queueForCell(const CKfCellID& cell) {
    queueEMemMacro(mpEMemSublevel->getCmdFromSurfaceID(), cell);
}

void CFrFeatureMacroMgr::recallRegister(const CKfCellID& cell) {
    // Must come first: it brings in the keyframe's enable flag, macro number and embed flag, which
    // the test below and the queueing then read.
    mEMemParams.recallRegister(cell);
    if (isEMemMacroEnable())
        queueForCell(cell);
    // Noted even when no macro was started, so an effect run that begins on this cell does not
    // take it for a newly reached one.
    mLastKfCell = cell;
}

void CFrFeatureMacroMgr::interpolate(CInterpParams& p) {
    // The keyframe's macro plays once, when a dissolve lands on it.
    if (p.holdsKeyframeStep(*this))
        return;
    mEMemParams.interpolate(p);
    // Read every field the flag is up, so a run of such fields counts once.
    const bool freshEvent =
        p.mOnKeyframe && takeKeyframeEvent(CFieldInterrupt::getFieldCount());
    // While a run stays between two keyframes the cell is unchanged and nothing is queued. A fresh
    // event passes even with the same cell, so a keyframe that is reached again can start its
    // macro again.
    if (p.mCurrentKf == mLastKfCell && !freshEvent)
        return;
    if (isEMemMacroEnable()) {
        queueForCell(p.mCurrentKf);
        if (mDebugMacro)
            std::printf("interpolate macro que to Surf%s\n",
                        static_cast<int>(mpEMemSublevel->getCmdFromSurfaceID()) == 1 ? "B" : "A");
    }
    mLastKfCell = p.mCurrentKf;
}

void CFrFeatureMacroMgr::learnRegister(CKfLearnSubOp& op) {
    mEMemParams.learnRegister(op);
    // A modify latches whether the panel changed the value since the last one.
    const bool numberChanged = mEMemMacroNumber.hasChanged();
    const bool embedChanged = mEMemEmbedMacro.hasChanged();
    long cursorKf = 0;
    // Only a clipboard copy needs the keyframe at the cursor; other operations pass 0. The
    // sublevel is tested as well because a learn can arrive while it does not exist.
    if (op.getOp() == CKfLearnSubOp::kSubOpCopyKfs && mpEMemSublevel) {
        CEMemSnapTime cursor(op.getTime());
        cursorKf = mpEMemSublevel->timeline().getKeyframeNum(op.getCurrentReg().getRegister(),
                                                              cursor);
    }
    learnEmbedMacroEMem(op, numberChanged, embedChanged, cursorKf);
    // A freshly learned cell counts as already reached, so the next interpolation on it does not
    // start its macro just because the cell differs from the last one.
    if (op.getOp() == CKfLearnSubOp::kSubOpLearn)
        mLastKfCell = op.getCurrentReg();
}

void CFrFeatureMacroMgr::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    // The parameters and the embedded macros always move as a pair; otherwise a register could
    // have its embed flag set without the commands that belong to it.
    mEMemParams.xferRegister(from, to);
    mpEmbeddedMacroList->xferRegister(from, to);
}

void CFrFeatureMacroMgr::undoRegister(const CKfCellID& cell) {
    mEMemParams.undoRegister(cell);
    mpEmbeddedMacroList->undoRegister(cell);
}

void CFrFeatureMacroMgr::undoCWB() {
    mEMemParams.undoCWB();
    mpEmbeddedMacroList->undoCWB();
}

void CFrFeatureMacroMgr::clearWorkBuffer(eClearWorkBuffer mode) {
    // Other clear modes leave both the macro choice and the embedded macros alone.
    if (!isMEWideClear(mode))
        return;
    mEMemParams.clearWorkBuffer(mode);
    mpEmbeddedMacroList->clearWorkBuffer(mode);
}

void CFrFeatureMacroMgr::doEMemSave(XMLNode& node) {
    // doEMemLoad reads the same four parts in the same order, so a new parameter has to be added
    // at the same place in both.
    node << mEMemMacroNumber;
    node << mEMemMacroEnable;
    node << mEMemEmbedMacro;
    mpEmbeddedMacroList->doEMemSave(node);
}

void CFrFeatureMacroMgr::doEMemLoad(XMLNode& node) {
    node >> mEMemMacroNumber;
    node >> mEMemMacroEnable;
    node >> mEMemEmbedMacro;
    mpEmbeddedMacroList->doEMemLoad(node);
}
