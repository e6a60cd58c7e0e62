/*
 * Ties an E-MEM register to a cue register and to the machine the mapper has selected. The mapper
 * arrives through setLogicalMachinePtr, and until then the level counts as inactive. Edits enter
 * through setAbs and are saved with the register; loading one also requests the cue file it will
 * need. On a run the cue is recalled first, and the base class then carries out the machine
 * controls on the mapper's current machine.
 */
#include "frame/api/DDRControl/cue/CurrentMachineEMemSubLevel.h"

#include "core/ServiceRegistry.h"
#include "emem/EMemFrameIF.h"
#include "fileops/xml/FileTypes.h"
#include "fileops/xml/XmlNode.h"
#include "frame/api/DDRControl/cue/Cue.h"
#include "frame/api/DDRControl/logicaldevice/LogicalSrcMachine.h"
#include "frame/api/DDRControl/panelmgr/MachineControlMapper.h"
#include "panellink/CPISetData.h"

namespace {

CDeviceID cueSublevelDID(SuiteIDType suite) {
    return CDeviceID(static_cast<eCueObjectType>(0), suite, static_cast<eEMemLevel>(1));
}

}  // namespace

CCurrentMachineEMemSubLevel::CCurrentMachineEMemSubLevel(CDeviceID did, CCue* cue, ObjMap* map,
                                                         SuiteIDType suite)
    : CMachineControlEMemSubLevel(did, cueSublevelDID(suite), map, suite),
      mpCue(cue),
      mCurRegNum(kPIDCurRegNum, kCPLReadOnly, 1023, -32768, 32767, "CurRegNum"),
      mCurrentSourceMachine(kPIDCurrentSourceMachine, kCPLReadOnly, 0, 0, 0xFFFF,
                            "CurrentSourceMachine"),
      mCurrentFolder(kPIDCurrentFolder, " ", "CurrentFolder"),
      mCueRegNum(kPIDCurrentEMemCueRegNum, 0, 0, 1023, "CurrentEMemCueRegNum"),
      mCueRegEnable(kPIDCueRegEMemEnable, false, "CueRegEMemEnable") {
    mClassName = "CCurrentMachineEMemSubLevel";
    mDisplayName = "Current Machine E-MEM Sublevel";
    // Just the two parameters that the register file stores are added here; the current register,
    // machine and folder are registered for access below but are not part of the register.
    mOwnParams.add(mCueRegNum);
    mOwnParams.add(mCueRegEnable);
    bindSublevel(true);
    mRegs.direct(did, mCueRegNum);
    mRegs.direct(did, mCurRegNum);
    mRegs.direct(did, mCurrentSourceMachine);
    mRegs.feature(did, mCueRegEnable);
    mRegs.feature(did, mCurrentFolder);
}

CCurrentMachineEMemSubLevel::~CCurrentMachineEMemSubLevel() {
    // The mapper is told to drop its pointer to this level before the level is unbound and goes
    // away.
    if (CMachineControlMapper* mapper = mpMapper.load())
        mapper->releaseEMemSubLevel(this);
    unbindSublevel();
}

void CCurrentMachineEMemSubLevel::setLogicalMachinePtr(CMachineControlMapper* mapper) {
    // Stored before the update, so isMachineActive already answers for the new mapper, or for none
    // when null.
    mpMapper.store(mapper);
    updateLevelAssignment();
}

// The current register also becomes the one an E-MEM register would recall, until another is
// entered.
void CCurrentMachineEMemSubLevel::setCurrentRegisterNumber(short reg) {
    mCurRegNum = reg;
    mCueRegNum = reg;
}

CLogicalSrcMachine* CCurrentMachineEMemSubLevel::controlledMachine() const {
    // Loaded once, so the null test and the call use the same pointer even if another thread
    // changes it in between.
    CMachineControlMapper* mapper = mpMapper.load();
    return mapper ? mapper->getLogicalSrcMachine() : nullptr;
}

short CCurrentMachineEMemSubLevel::setAbs(CPISetData& msg) {
    switch (msg.getPID()) {
        case kPIDCurrentFolder:
            // A folder change belongs to the mapper; the local folder text is not touched here.
            // Without a mapper the request is answered with 3.
            if (CMachineControlMapper* mapper = mpMapper.load())
                return mapper->setAbs(msg);
            return 3;
        case kPIDCueRegEMemEnable: {
            // The switch is read back after the set, so the controls are cleared when it ends up
            // on, not when it is turned off.
            const short result = mCueRegEnable.setAbs(msg);
            if (mCueRegEnable.getBoolVal()) {
                // A register that recalls a cue runs no machine controls of
                // its own, bar the loop switches.
                unsigned long flags = 0;
                setAllInvrtBaseFlags(flags);
                updateRadioControls(flags);
            }
            return result;
        }
        default:
            return CMachineControlEMemSubLevel::setAbs(msg);
    }
}

void CCurrentMachineEMemSubLevel::clearAllEvents() {
    CMachineControlEMemSubLevel::clearAllEvents();
    // The cue register number is kept; just its enable is reset.
    mCueRegEnable = false;
}

void CCurrentMachineEMemSubLevel::doParamRun(bool fromRecall) {
    // The recall comes before the mapper test because it needs no machine, and because
    // clearAllEvents would switch the enable off.
    if (mCueRegEnable.getBoolVal() && mpCue) {
        const short reg = mCueRegNum.getVal();
        if (reg >= 0) {
            mpCue->recallRegister(static_cast<unsigned short>(reg));
            mpCue->setCurrentRegisterNumber(reg);
        }
    }
    if (mpMapper.load() == nullptr) {
        clearAllEvents();
        return;
    }
    // The mapper may have no machine selected; the ID shown then stays as it was.
    if (const CLogicalSrcMachine* m = controlledMachine())
        mCurrentSourceMachine = m->getMachineID();
    CMachineControlEMemSubLevel::doParamRun(fromRecall);
}

// ---- The register file: the cue register after the machine's values

void CCurrentMachineEMemSubLevel::doEMemSave(XMLNode& node) {
    CMachineControlEMemSubLevel::doEMemSave(node);
    node << mCueRegNum;
    node << mCueRegEnable;
}

void CCurrentMachineEMemSubLevel::doEMemLoad(XMLNode& node) {
    CMachineControlEMemSubLevel::doEMemLoad(node);
    node >> mCueRegNum;
    node >> mCueRegEnable;
    // The cue register the E-MEM register recalls is fetched from its file
    // at once when the cue has none.
    const short reg = mCueRegNum.getVal();
    // The sign is tested before the cast, as -1 would otherwise become register 65535. A register
    // the cue already holds is not fetched again.
    if (mpCue && reg >= 0 && mpCue->isEmpty(static_cast<unsigned short>(reg)))
        if (CEMemFrameIF* frame = CServiceRegistry::instance().find<CEMemFrameIF>())
            frame->forceFileLoad(kFileTypeCueMem, getFeatureSuiteID(), reg);
}
