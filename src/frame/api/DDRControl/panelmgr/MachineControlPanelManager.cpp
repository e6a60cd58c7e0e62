#include "frame/api/DDRControl/panelmgr/MachineControlPanelManager.h"

#include "api/cpi/ObjMap.h"
#include "config/SourceTypes.h"
#include "config/SystemConfig.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "core/ServiceRegistry.h"
#include "frame/api/DDRControl/cue/Cue.h"
#include "frame/api/DDRControl/logicaldevice/DeviceControlEMemLevel.h"
#include "frame/api/DDRControl/logicaldevice/LogicalMachineSuiteMgr.h"
#include "frame/api/DDRControl/logicaldevice/LogicalSrcMachine.h"
#include "frame/api/DDRControl/panelmgr/DeviceSelectionTask.h"
#include "frame/api/DDRControl/panelmgr/MachineControlMapper.h"
#include "frame/api/DDRControl/panelmgr/McCtrlPanelEvents.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "runtime/ReportLine.h"

namespace {

constexpr std::uint64_t kAllMachines = ~std::uint64_t(0);
constexpr unsigned short kMaxMachine = CSrcMachineConfig::kNumMachines;
// The multi-gang's gang type.
constexpr unsigned short kMultiGangType = 2;

std::uint64_t bitOf(unsigned short machine) {
    return std::uint64_t(1) << (machine - 1);
}

int suiteDigit(SuiteIDType suite) {
    return suite == kSuite2 ? 1 : 0;
}

std::string managerLockName(SuiteIDType suite, CtrlSurfaceIndex surface) {
    return "McCtrlDevSelectMutex" + std::to_string(suiteDigit(suite)) +
           std::to_string(static_cast<int>(surface) % 10);
}

// The texts of the buses machine control can follow: ten per M/E (four
// keyers, four backgrounds, two utilities), the last row program/preset.
const char* const kBusTexts[40] = {
    " M/E 1   K1 ", " M/E 1   K2 ", " M/E 1   K3 ", " M/E 1   K4 ", " M/E 1   A  ", " M/E 1   B  ",
    " M/E 1   C  ", " M/E 1   D  ", " M/E 1   U1 ", " M/E 1   U2 ", " M/E 2   K1 ", " M/E 2   K2 ",
    " M/E 2   K3 ", " M/E 2   K4 ", " M/E 2   A  ", " M/E 2   B  ", " M/E 2   C  ", " M/E 2   D  ",
    " M/E 2   U1 ", " M/E 2   U2 ", " M/E 3   K1 ", " M/E 3   K2 ", " M/E 3   K3 ", " M/E 3   K4 ",
    " M/E 3   A  ", " M/E 3   B  ", " M/E 3   C  ", " M/E 3   D  ", " M/E 3   U1 ", " M/E 3   U2 ",
    " Pgm-Pst K1 ", " Pgm-Pst K2 ", " Pgm-Pst K3 ", " Pgm-Pst K4 ", " Pgm-Pst A ",  " Pgm-Pst B ",
    " Pgm-Pst C ",  " Pgm-Pst D ",  " Pgm-Pst U1 ", " Pgm-Pst U2 ",
};

// The character a source shows for its machine's transport.
const char* statusCharOfMode(unsigned short mode) {
    if (mode & kMcModePlay)
        mode = kMcModePlay;
    switch (mode) {
        case kMcModePlay:
            return ">";
        case kMcModeStop:
            return "\x95";
        case kMcModeRewind:
            return "\xAB";
        case kMcModeFastForward:
            return "\xBB";
        case kMcModeEject:
            return "^";
        default:
            return "?";
    }
}

}  // namespace

CDeviceID CMachineControlPanelManager::managerDID() {
    return CDeviceID(static_cast<eMachineControlObjectType>(0));
}

CMachineControlPanelManager::CMachineControlPanelManager(ObjMap* map, SuiteIDType suite,
                                                         CtrlSurfaceIndex surface,
                                                         CLogicalMachineSuiteMgr& machines)
    : CFeatureBase(managerDID(), suite, surface),
      mpMap(map),
      mMachines(machines),
      mLock(false, managerLockName(suite, surface).c_str()),
      mDCMSDelEnable(kPIDDCMSDelEnable, false, "DCMSDelEnable"),
      mSetDelegate(kPIDSetDelegateStatus, false, "SetDelegateStatus"),
      mGangActive(kPIDGangActive, false, "GangActive"),
      mMultiGangGroup(kPIDMultiGangGroup, kCPLReadOnly, 0, 0, 0xFFFF, "MultiGangGroup"),
      mMultiGangTransStatus(kPIDMultiGangTransStatus, kCPLReadOnly, 0, 0, 0xFFFF,
                            "MultiGangTransStatus"),
      mMultiGangAutoCancel(kPIDMultiGangAutoCancel, false, "MultiGangAutoCancel"),
      mEventListActive(kPIDEventListActive, false, "EventListActive"),
      mRegs(map, this) {
    mClassName = "CMachineControlPanelManager";
    mDisplayName = "Device Panel Manager";
    const CDeviceID did = getDevice();
    mRegs.events(did);
    mRegs.direct(did, mShown.mTransportMode);
    mRegs.direct(did, mShown.mClipName);
    mRegs.direct(did, mShown.mDisplayedPosition);
    mRegs.direct(did, mShown.mLoadedPosition);
    mRegs.direct(did, mShown.mMarkInStatus);
    mRegs.direct(did, mShown.mLoadCueStatus);
    mRegs.direct(did, mShown.mOffAirAdvance);
    mRegs.direct(did, mShown.mAutoStart);
    mRegs.direct(did, mSetDelegate);
    mRegs.direct(did, mGangActive);
    mRegs.direct(did, mMultiGangGroup);
    mRegs.direct(did, mMultiGangTransStatus);
    mRegs.direct(did, mMultiGangAutoCancel);
    mRegs.direct(did, mEventListActive);
    mRegs.feature(did, mShown.mLoop);
    mRegs.feature(did, mDCMSDelEnable);
    mpTask = std::make_unique<CDeviceSelectionTask>(
        this, static_cast<int>(surface), "DeviceSelection", -3, 0, 5000, 1000, 5000, 5000);
    for (unsigned short m = 1; m <= kNumMappers; ++m)
        mpMappers[m] = std::make_unique<CMachineControlMapper>(CMachineControlMapper::mapperDID(m),
                                                               map, suite, surface, *mpTask, *this);
    mMultiGangGroup =
        static_cast<unsigned short>(static_cast<int>(surface) + 2 * suiteDigit(suite) + 1);
    mRegs.mailbox(did, this);
}

// The task goes first: it calls into the rows.
CMachineControlPanelManager::~CMachineControlPanelManager() {
    mpTask.reset();
    if (CCue* cue = mpCue.exchange(nullptr))
        cue->forgetMCPanelMgr(this);
}

bool CMachineControlPanelManager::open() {
    if (!mStarted) {
        mpTask->start(mStartSignal);
        mStarted = true;
    }
    return true;
}

CMachineControlMapper* CMachineControlPanelManager::getMapper(unsigned short mapper) const {
    return mapper >= 1 && mapper <= kNumMappers ? mpMappers[mapper].get() : nullptr;
}

CLogicalSrcMachine* CMachineControlPanelManager::getLogicalSrcMachine(
    unsigned short machine) const {
    return mMachines.getLogicalSrcMachine(machine);
}

bool CMachineControlPanelManager::srcMachineIsAcquired(unsigned short machine) const {
    return mMachines.isMachineAcquired(machine);
}

// ---- Frame messages, panel sets and events

eIOCReturnType CMachineControlPanelManager::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeIOCReadySet:
            return kIOCSuccess;
        case kIOCOpTypeOpActionCustom: {
            unsigned short value = 0;
            switch (msg.getOpAction()) {
                case kActionSelect:
                    msg.getParamVal1(value);
                    mSelectingBus.store(msg.getSenderDID().getID());
                    setCurrentSelection(value);
                    return kIOCSuccess;
                case kActionClearSelection:
                    // The bus no longer carries a machine: stop naming it.
                    mSelectingBus.store(0);
                    clearCurrentSelection();
                    return kIOCSuccess;
                case kActionIsDelegate:
                    msg.setParamVal1(isSetDelegActive());
                    return kIOCSuccess;
                case kActionMayChangeEnable:
                    msg.getParamVal1(value);
                    msg.setParamVal2(srcMachineIsAcquired(value));
                    return kIOCSuccess;
                default:
                    reportLine(kReportError,
                               "ERROR: %s::processMsg() called with kIOCOpTypeOpActionCustom "
                               "optype, opAction: %d from: 0x%lx to: 0x%lx ?=  this 0x%lx\n",
                               mClassName.c_str(), static_cast<int>(msg.getOpAction()),
                               msg.getSenderDID().getID(), msg.getTargetDID().getID(),
                               getDevice().getID());
                    return kIOCProcessMsgOpNotSupported;
            }
        }
        default:
            return processCommonMsgs(msg);
    }
}

short CMachineControlPanelManager::setAbs(CPISetData& msg) {
    if (msg.getPID() == kPIDDCMSDelEnable) {
        bool changed = false;
        bool on = false;
        {
            CSyncLock guard(mLock);
            const bool was = isSDel();
            mDCMSDelEnable.setAbs(msg);
            on = isSDel();
            changed = on != was;
        }
        // The cue may set up or clear a gang, which takes the suite's
        // device lock: that comes before the manager's.
        if (changed)
            if (CCue* cue = mpCue.load())
                cue->updateSDelChanged(whichSurface(), on);
        return 0;
    }
    CSyncLock guard(mLock);
    switch (msg.getPID()) {
        case kPIDDeviceTransportMode:
            mShown.mTransportMode.setAbs(msg);
            break;
        case kPIDMarkInStatus:
            mShown.mMarkInStatus.setAbs(msg);
            break;
        case kPIDLoadCueStatus:
            mShown.mLoadCueStatus.setAbs(msg);
            break;
        case kPIDGangActive:
            mGangActive.setAbs(msg);
            break;
        default:
            break;
    }
    return 0;
}

bool CMachineControlPanelManager::isEventEnjoyable(EIDType eid) {
    const unsigned short e = static_cast<unsigned short>(eid);
    return (e >= 2 && e <= 4) || e == 12 || (e >= 71 && e <= 74) || (e >= 76 && e <= 81) ||
           e == 104 || e == 106 || (e >= 147 && e <= 150);
}

void CMachineControlPanelManager::enjoyEvent(CpiEventData& event) {
    switch (event.getEid()) {
        case kMcEIDSetDelegate: {
            const unsigned char* data = event.getVal(static_cast<char*>(nullptr));
            if (data == nullptr || event.getExtraDataSize() < 1)
                return;
            mSetDelegate = data[0] != 0;
            if (isSetDelegActive()) {
                displayMcCtrlBus();
            } else {
                if (restoreMachineControlSubPanel(kBusMapper))
                    mMachines.orStatusesOfAllDevicesInGang();
                reportAgain(mpMappers[kBusMapper]->getLogicalSrcMachine());
            }
            return;
        }
        case kMcEIDGangCancel:
            mMachines.clearDevicesFromGang(kAllMachines);
            return;
        case kMcEIDAddDevToPanelGang: {
            unsigned short machine = 0;
            if (!event.getFirstWord(machine) || machine == 0)
                return;
            bool add = false;
            bool remove = false;
            {
                CSyncLock guard(mLock);
                if (!srcMachineIsAcquired(machine))
                    return;
                // The machine's source keeps its gang select state; a
                // machine no source names toggles by its membership.
                CSystemConfig* config = CServiceRegistry::instance().find<CSystemConfig>();
                const unsigned short source = config ? config->getExternalDeviceSource(machine) : 0;
                const unsigned short status =
                    source != 0
                        ? config->toggleGangSelectStatus(source)
                        : static_cast<unsigned short>(mMachines.isInSuiteGang(machine) ? 1 : 2);
                getLogicalSrcMachine(machine)->setGangSelectStatus(status);
                add = status == 2;
                remove = status == 1;
            }
            // The gang's repaint reaches both surfaces' rows: it runs with
            // no manager lock held.
            if (add)
                mMachines.addDeviceToGang(machine);
            else if (remove)
                mMachines.deleteDeviceFromGang(machine);
            return;
        }
        case kMcEIDExtDevClearAllDevices:
            // Every held machine's E-MEM commands go, one machine at a time.
            for (unsigned short n = 1; n <= kMaxMachine; ++n) {
                CSyncLock guard(mLock);
                if (srcMachineIsAcquired(n))
                    if (CSolvexControlEMemLevel* level = getLogicalSrcMachine(n)->getEMemLevel())
                        level->clearAllEvents();
            }
            return;
        case kMcEIDGangPlay:
            multiGangRun(false);
            return;
        case kMcEIDGangCue:
            multiGangRun(true);
            return;
        case kMcEIDMultiGangToggle:
            multiGangToggle(event);
            return;
        case kMcEIDMultiGangCancel:
            clearDevicesFromMultiGang(kAllMachines);
            return;
        default:
            return;
    }
}

// ---- Selection

unsigned short CMachineControlPanelManager::machineOfSelection(unsigned short value) {
    if (value >= srcnum::kFirstImageStore && value <= srcnum::kLastImageStore)
        return static_cast<unsigned short>(srcnum::kFirstImageStoreMachine +
                                           (value - srcnum::kFirstImageStore) / 2);
    return value;
}

void CMachineControlPanelManager::setCurrentSelection(unsigned short machine) {
    mpMappers[kBusMapper]->setCurrentSelection(machineOfSelection(machine));
}

void CMachineControlPanelManager::clearCurrentSelection() {
    mpMappers[kBusMapper]->clearCurrentSelection();
}

void CMachineControlPanelManager::setCurrentSelectionEx(unsigned short machine,
                                                        unsigned short mapper) {
    CMachineControlMapper* row = getMapper(mapper);
    if (row == nullptr)
        return;
    CLogicalSrcMachine* activated = nullptr;
    bool gangShown = false;
    {
        CSyncLock guard(mLock);
        row->deActivateDevice();
        if (mapper == kBusMapper)
            mCurrentMachine.store(0);
        CLogicalSrcMachine* logical = getLogicalSrcMachine(machine);
        if (!srcMachineIsAcquired(machine)) {
            notAcquired();
        } else if (logical->isActive()) {
            row->activateDevice(machine, logical);
            if (mapper == kBusMapper)
                mCurrentMachine.store(machine);
            gangShown = restoreMachineControlSubPanel(mapper);
            activated = logical;
        } else if (!(mapper == kBusMapper && mMachines.isGangSet())) {
            row->clearPanelButtons();
        }
    }
    if (gangShown)
        mMachines.orStatusesOfAllDevicesInGang();
    reportAgain(activated);
}

// The machine's state comes back through the status sinks, which take
// the managers' locks: it is asked for with none held.
void CMachineControlPanelManager::reportAgain(CLogicalSrcMachine* machine) {
    if (machine)
        machine->updateDeviceParams();
}

void CMachineControlPanelManager::clearCurrentSelectionEx(unsigned short mapper) {
    CMachineControlMapper* row = getMapper(mapper);
    if (row == nullptr)
        return;
    CSyncLock guard(mLock);
    if (row->getLogicalSrcMachine()) {
        if (!mMachines.isGangSet()) {
            clearPanelButtons();
        } else {
            mShown.clearSwitches();
        }
        row->deActivateDevice();
    } else {
        if (isSetDelegActive())
            mShown.mClipName = std::string(" ");
        if (mNotAcquired.load() && !mMachines.isGangSet() && !isSetDelegActive()) {
            mShown.mClipName = std::string(" ");
            mNotAcquired.store(false);
        }
    }
    row->setCurrentSrcMachine(0, nullptr);
    if (mapper == kBusMapper)
        mCurrentMachine.store(0);
}

void CMachineControlPanelManager::nextCurrentSelectionEx(unsigned short mapper) {
    stepCurrentSelectionEx(mapper, 1);
}

void CMachineControlPanelManager::prevCurrentSelectionEx(unsigned short mapper) {
    stepCurrentSelectionEx(mapper, -1);
}

// The next acquired, active machine after (or before) the row's own.
void CMachineControlPanelManager::stepCurrentSelectionEx(unsigned short mapper, int step) {
    CMachineControlMapper* row = getMapper(mapper);
    if (row == nullptr)
        return;
    CSyncLock guard(mLock);
    for (int n = row->getCurrentSrcMachineID() + step; n >= 1 && n <= kMaxMachine; n += step) {
        const auto machine = static_cast<unsigned short>(n);
        CLogicalSrcMachine* logical = getLogicalSrcMachine(machine);
        if (srcMachineIsAcquired(machine) && logical->isActive()) {
            row->deActivateDevice();
            row->activateDevice(machine, logical);
            if (mapper == kBusMapper)
                mCurrentMachine.store(machine);
            const bool gangShown = restoreMachineControlSubPanel(mapper);
            guard.unlock();
            if (gangShown)
                mMachines.orStatusesOfAllDevicesInGang();
            reportAgain(logical);
            return;
        }
    }
}

bool CMachineControlPanelManager::cleanUpDeviceParams(unsigned short machine) {
    CSyncLock guard(mLock);
    CMachineControlMapper* row = mpMappers[kBusMapper].get();
    if (machine != 0 && row->getCurrentSrcMachineID() == machine) {
        row->deActivateDevice();
        mCurrentMachine.store(0);
        if (!mMachines.isGangSet())
            clearPanelButtons();
    }
    return true;
}

CLogicalSrcMachine* CMachineControlPanelManager::getSelectedSrcMachine() const {
    return mpMappers[kBusMapper]->getLogicalSrcMachine();
}

// ---- Commands

CLogicalSrcMachine* CMachineControlPanelManager::setupSrcMachine(unsigned short machine,
                                                                 unsigned short mapper) {
    return mMachines.setupSrcMachine(machine, whichSurface(), mapper);
}

// Play, stop, the winds and record leave any play variant first.
void CMachineControlPanelManager::doPlay(unsigned short machine, unsigned short mapper) {
    CLogicalSrcMachine* m = setupSrcMachine(machine, mapper);
    if (m == nullptr || m->isRecording())
        return;
    setModeFirst(machine, 0);
    m->playClip(true, 0);
}

void CMachineControlPanelManager::doStop(unsigned short machine, unsigned short mapper) {
    setModeFirst(machine, 0);
    if (CLogicalSrcMachine* m = setupSrcMachine(machine, mapper))
        m->stopClip(0);
}

void CMachineControlPanelManager::doRewind(unsigned short machine, unsigned short mapper) {
    setModeFirst(machine, 0);
    if (CLogicalSrcMachine* m = setupSrcMachine(machine, mapper))
        m->rewind(0);
}

void CMachineControlPanelManager::doFastForward(unsigned short machine, unsigned short mapper) {
    setModeFirst(machine, 0);
    if (CLogicalSrcMachine* m = setupSrcMachine(machine, mapper))
        m->fastForward(0);
}

void CMachineControlPanelManager::doCueClip(unsigned short machine, unsigned short mapper) {
    mMachines.doCueClip(machine, static_cast<unsigned short>(whichSurface()), mapper);
}

// A row's record arms the machine and records a clip of a new name.
void CMachineControlPanelManager::doRecord(unsigned short machine, unsigned short mapper) {
    setModeFirst(machine, 0);
    if (CLogicalSrcMachine* m = setupSrcMachine(machine, mapper))
        m->doRecord(true);
}

void CMachineControlPanelManager::setModeFirst(unsigned short machine, unsigned short mode) {
    CPISetData set(kPIDMachineControlMode, 0, kCpl2Absolute, true);
    set.setVal(mode);
    mMachines.routeSetAbs(machine, set);
}

void CMachineControlPanelManager::doRunReverse(unsigned short machine, unsigned short mapper) {
    setModeFirst(machine, CLogicalSrcMachine::kControlReverse);
    if (CLogicalSrcMachine* m = setupSrcMachine(machine, mapper))
        m->playClipReverse(true);
}

void CMachineControlPanelManager::doVariablePlay(unsigned short machine, unsigned short mapper) {
    setModeFirst(machine, CLogicalSrcMachine::kControlVariable);
    if (CLogicalSrcMachine* m = setupSrcMachine(machine, mapper))
        m->playClipVariable(true);
}

void CMachineControlPanelManager::doShuttle(unsigned short machine, unsigned short mapper) {
    setModeFirst(machine, CLogicalSrcMachine::kControlShuttle);
    if (CLogicalSrcMachine* m = setupSrcMachine(machine, mapper))
        m->playClipShuttle(true);
}

void CMachineControlPanelManager::doJogForward(unsigned short machine, unsigned short mapper) {
    if (CLogicalSrcMachine* m = setupSrcMachine(machine, mapper))
        m->jogForward(0);
}

void CMachineControlPanelManager::doJogReverse(unsigned short machine, unsigned short mapper) {
    if (CLogicalSrcMachine* m = setupSrcMachine(machine, mapper))
        m->jogReverse(0);
}

void CMachineControlPanelManager::doMarkIn(unsigned short machine, unsigned short mapper) {
    if (CLogicalSrcMachine* m = setupSrcMachine(machine, mapper))
        m->setMarkIn(0);
}

void CMachineControlPanelManager::doMarkOut(unsigned short machine, unsigned short mapper) {
    if (CLogicalSrcMachine* m = setupSrcMachine(machine, mapper))
        m->setMarkOut(0);
}

bool CMachineControlPanelManager::stepsItsOwnMachine(unsigned short machine,
                                                     unsigned short mapper) const {
    if (!srcMachineIsAcquired(machine))
        return false;
    if (mapper == kBusMapper && machine != mpMappers[kBusMapper]->getCurrentSrcMachineID())
        return true;
    return !isGangControl(mapper);
}

void CMachineControlPanelManager::doNextClip(unsigned short machine, unsigned short mapper) {
    if (stepsItsOwnMachine(machine, mapper))
        getLogicalSrcMachine(machine)->getNextClip();
}

void CMachineControlPanelManager::doPrevClip(unsigned short machine, unsigned short mapper) {
    if (stepsItsOwnMachine(machine, mapper))
        getLogicalSrcMachine(machine)->getPrevClip();
}

// Through the machine's own set, so its report shows the flag on the rows
// and the manager.
void CMachineControlPanelManager::doAutoStart(unsigned short machine) {
    if (!srcMachineIsAcquired(machine))
        return;
    CPISetData set(kPIDAutoStartStatus, 0, kCpl2Absolute, true);
    set.setVal(!getLogicalSrcMachine(machine)->getAutoStartStatus());
    mMachines.routeSetAbs(machine, set);
}

void CMachineControlPanelManager::cueToTimeCode(unsigned short machine, unsigned long timecode) {
    if (!srcMachineIsAcquired(machine))
        return;
    setModeFirst(machine, 0);
    getLogicalSrcMachine(machine)->cueToTimeCode(timecode, false);
}

// The machine's own set handling answers these; a machine the suite does
// not hold answers unsupported.
short CMachineControlPanelManager::setCurrentFolder(unsigned short machine, CPISetData& data) {
    return mMachines.routeSetAbs(machine, data);
}
// The machine reports the speeds it took to the rows itself.
short CMachineControlPanelManager::setVariablePlaySpeed(unsigned short machine, CPISetData& data) {
    return mMachines.routeSetAbs(machine, data);
}
short CMachineControlPanelManager::setShuttlePlaySpeed(unsigned short machine, CPISetData& data) {
    return mMachines.routeSetAbs(machine, data);
}
short CMachineControlPanelManager::setMarkInPoint(unsigned short machine, CPISetData& data) {
    return mMachines.routeSetAbs(machine, data);
}
short CMachineControlPanelManager::setMarkOutPoint(unsigned short machine, CPISetData& data) {
    return mMachines.routeSetAbs(machine, data);
}
short CMachineControlPanelManager::setMachineControlMode(unsigned short machine, CPISetData& data) {
    return mMachines.routeSetAbs(machine, data);
}
short CMachineControlPanelManager::setRecordEnable(unsigned short machine, CPISetData& data) {
    return mMachines.routeSetAbs(machine, data);
}

// ---- Status

void CMachineControlPanelManager::updateMachineStatus(unsigned short machine,
                                                      eMachineStatusKind kind,
                                                      unsigned long value) {
    if (machine < 1 || machine > kMachines || kind >= kStatusKindCount)
        return;
    mStatus[machine - 1][kind].store(value, std::memory_order_relaxed);
    mUpdates.fetch_add(1, std::memory_order_relaxed);
    switch (kind) {
        case kStatusXPort:
            updateDevXPortStatus(machine, static_cast<unsigned short>(value));
            break;
        case kStatusCue:
            updateCueStatus(machine, static_cast<unsigned short>(value));
            break;
        case kStatusShown:
            if (value == kShownNoResponse)
                noResponse(machine);
            else if (value == kShownOffLine)
                offLine(machine);
            else if (value == kShownBadList)
                badList(machine);
            else if (value == kShownNoMedia)
                noMedia(machine);
            break;
        case kStatusRecordEnable:
            for (unsigned short m = 1; m <= kNumMappers; ++m)
                mpMappers[m]->updateRecordEnable(machine, value != 0);
            break;
        case kStatusRecordCapable:
            for (unsigned short m = 1; m <= kNumMappers; ++m)
                mpMappers[m]->updateRecordCapable(machine, value != 0);
            break;
        case kStatusMachineControlMode:
            for (unsigned short m = 1; m <= kNumMappers; ++m)
                mpMappers[m]->updateMachineControlMode(machine, static_cast<unsigned short>(value));
            break;
        case kStatusEventListActive:
            updateEventListActiveStatus(machine, value != 0);
            break;
        case kStatusMarkInStatus:
            updateMarkInStatus(machine, static_cast<unsigned short>(value));
            break;
        case kStatusMarkInPoint:
            updateMarkInPoint(machine, value);
            break;
        case kStatusMarkOutPoint:
            updateMarkOutPoint(machine, value);
            break;
        case kStatusLoop:
            updateLoopStatus(machine, value != 0);
            break;
        case kStatusAutoStart:
            updateAutoStartStatus(machine, value != 0);
            break;
        case kStatusOffAirAdvance:
            updateOffAirAdvanceStatus(machine, value != 0);
            break;
        case kStatusClipPosition:
            updateDisplayedAndLoadedClipPosition(machine, static_cast<unsigned short>(value >> 8),
                                                 static_cast<unsigned short>(value & 0xFF));
            break;
        default:
            break;
    }
}

unsigned long CMachineControlPanelManager::getMachineStatus(unsigned short machine,
                                                            eMachineStatusKind kind) const {
    if (machine < 1 || machine > kMachines || kind >= kStatusKindCount)
        return 0;
    return mStatus[machine - 1][kind].load(std::memory_order_relaxed);
}

const char* CMachineControlPanelManager::shownText(unsigned long state) {
    switch (state) {
        case kShownNoResponse:
            return "* NO RESP  *";
        case kShownOffLine:
            return "* OFF LINE *";
        case kShownBadList:
            return "* BAD LIST *";
        case kShownNoMedia:
            return "* NO MEDIA *";
        default:
            return "";
    }
}

// The manager's own display follows row 6's machine while neither the
// delegate display nor a gang owns it.
static bool followsSingleMachine(const CMachineControlPanelManager& m, unsigned short machine,
                                 bool gangSet) {
    return machine != 0 && machine == m.getCurrentMachine() && !m.isSetDelegActive() && !gangSet;
}

void CMachineControlPanelManager::updateMcCtrlClipNameDisplay(unsigned short machine,
                                                              const std::string& name) {
    if (isSetDelegActive())
        return;
    for (unsigned short m = 1; m <= kNumMappers; ++m)
        if (!isGangControl(m))
            mpMappers[m]->updateClipNameDisplay(machine, name);
    if (followsSingleMachine(*this, machine, mMachines.isGangSet()))
        mShown.mClipName = CMachineControlMapper::shownClipName(name);
}

void CMachineControlPanelManager::setSrcDeviceStatus(unsigned short machine, unsigned short mode) {
    CSystemConfig* config = CServiceRegistry::instance().find<CSystemConfig>();
    if (config == nullptr)
        return;
    const unsigned short source = config->getExternalDeviceSource(machine);
    if (source != 0)
        config->setSrcDeviceStatus(source, statusCharOfMode(mode));
}

void CMachineControlPanelManager::orGangTransportMode() {
    unsigned short mode = 0;
    const std::uint64_t gang = mMachines.getSuiteGang();
    for (unsigned short n = 1; n <= kMaxMachine; ++n) {
        if (!(gang & bitOf(n)))
            continue;
        CSyncLock guard(mLock);
        if (srcMachineIsAcquired(n))
            mode = static_cast<unsigned short>(mode | getLogicalSrcMachine(n)->getTransportMode());
    }
    mShown.mTransportMode = mode;
}

void CMachineControlPanelManager::updateDevXPortStatus(unsigned short machine,
                                                       unsigned short mode) {
    bool cancel = false;
    std::uint64_t cancelled = 0;
    {
        CSyncLock guard(mLock);
        if (!srcMachineIsAcquired(machine))
            return;
        orStatusesOfAllDevicesInMultiGang();
        if (getMultiGangTransStatus() == 1 && mMultiGangMap != 0 &&
            mMultiGangAutoCancel.hcGetVal()) {
            cancel = true;
            cancelled = mMultiGangMap;
            clearDevicesFromMultiGang(kAllMachines);
        }
    }
    // The suite gang is cleared with no manager lock held: it takes the
    // suite's device lock, which comes first.
    if (cancel)
        mMachines.clearGang(cancelled);
    setSrcDeviceStatus(machine, mode);
    for (unsigned short m = 1; m <= kNumMappers; ++m)
        mpMappers[m]->updateDevXPortStatus(machine);
    const bool gangSet = mMachines.isGangSet();
    if (gangSet)
        orGangTransportMode();
    else if (followsSingleMachine(*this, machine, gangSet))
        mShown.mTransportMode = getLogicalSrcMachine(machine)->getTransportMode();
}

unsigned short CMachineControlPanelManager::orOverSuiteGang(
    unsigned short (CLogicalSrcMachine::*status)() const) {
    unsigned short all = 0;
    const std::uint64_t gang = mMachines.getSuiteGang();
    for (unsigned short n = 1; n <= kMaxMachine; ++n)
        if ((gang & bitOf(n)) && srcMachineIsAcquired(n))
            all = static_cast<unsigned short>(all | (getLogicalSrcMachine(n)->*status)());
    return all;
}

void CMachineControlPanelManager::updateCueStatus(unsigned short machine, unsigned short status) {
    for (unsigned short m = 1; m <= kNumMappers; ++m)
        mpMappers[m]->updateCueStatus(machine, status);
    const bool gangSet = mMachines.isGangSet();
    if (gangSet)
        mShown.mLoadCueStatus =
            static_cast<short>(orOverSuiteGang(&CLogicalSrcMachine::getLoadCueStatus));
    else if (followsSingleMachine(*this, machine, gangSet))
        mShown.mLoadCueStatus = static_cast<short>(status);
}

void CMachineControlPanelManager::updateMarkInStatus(unsigned short machine,
                                                     unsigned short status) {
    for (unsigned short m = 1; m <= kNumMappers; ++m)
        mpMappers[m]->updateMarkInStatus(machine, status);
    const bool gangSet = mMachines.isGangSet();
    if (gangSet)
        mShown.mMarkInStatus =
            static_cast<short>(orOverSuiteGang(&CLogicalSrcMachine::getMarkInStatus));
    else if (followsSingleMachine(*this, machine, gangSet))
        mShown.mMarkInStatus = static_cast<short>(status);
}

void CMachineControlPanelManager::updateEventListActiveStatus(unsigned short machine, bool flag) {
    if (machine != 0 && machine == getCurrentMachine())
        mEventListActive = flag;
}

void CMachineControlPanelManager::updateCurrentFolder(unsigned short machine,
                                                      const std::string& name) {
    for (unsigned short m = 1; m <= kNumMappers; ++m)
        mpMappers[m]->updateCurrentFolder(machine, name);
}

void CMachineControlPanelManager::updateMarkInPoint(unsigned short machine, unsigned long frames) {
    for (unsigned short m = 1; m <= kNumMappers; ++m)
        mpMappers[m]->updateMarkInPoint(machine, frames);
}

void CMachineControlPanelManager::updateMarkOutPoint(unsigned short machine, unsigned long frames) {
    for (unsigned short m = 1; m <= kNumMappers; ++m)
        mpMappers[m]->updateMarkOutPoint(machine, frames);
}

void CMachineControlPanelManager::updateVariablePlaySpeed(unsigned short machine, float speed) {
    for (unsigned short m = 1; m <= kNumMappers; ++m)
        mpMappers[m]->updateVariablePlaySpeed(machine, speed);
}

void CMachineControlPanelManager::updateShuttlePlaySpeed(unsigned short machine, float speed) {
    for (unsigned short m = 1; m <= kNumMappers; ++m)
        mpMappers[m]->updateShuttlePlaySpeed(machine, speed);
}

void CMachineControlPanelManager::updateLoopStatus(unsigned short machine, bool flag) {
    if (machine != 0 && machine == getCurrentMachine())
        mShown.mLoop = flag;
}

void CMachineControlPanelManager::updateAutoStartStatus(unsigned short machine, bool flag) {
    if (machine != 0 && machine == getCurrentMachine())
        mShown.mAutoStart = flag;
}

void CMachineControlPanelManager::updateOffAirAdvanceStatus(unsigned short machine, bool flag) {
    if (machine != 0 && machine == getCurrentMachine())
        mShown.mOffAirAdvance = flag;
}

void CMachineControlPanelManager::updatePanelShowClip(unsigned short machine,
                                                      const std::string& clip, bool flagA,
                                                      bool flagB, unsigned short status,
                                                      unsigned short loaded) {
    if (machine == 0 || machine != getCurrentMachine())
        return;
    CSyncLock guard(mLock);
    mShowClip.clip = clip;
    mShowClip.flagA = flagA;
    mShowClip.flagB = flagB;
    mShowClip.status = status;
    mShowClip.loaded = loaded;
    showClipRecord();
}

void CMachineControlPanelManager::updatePanelActionStatus(unsigned short machine,
                                                          unsigned short status, bool action) {
    if (machine == 0 || machine != getCurrentMachine())
        return;
    CSyncLock guard(mLock);
    mShowClip.status = status;
    mShowClip.action = action;
    showClipRecord();
}

// Row 6 and the manager, under the manager's lock (refreshParam takes no
// row lock).
void CMachineControlPanelManager::showClipRecord() {
    const ShowClip& r = mShowClip;
    refreshParam(kBusMapper, r.clip.c_str(), CMachinePanelShown::kClipName);
    const unsigned short displayed = !r.flagB ? 3 : r.flagA ? 2 : 1;
    refreshParam(kBusMapper, &displayed, CMachinePanelShown::kDisplayedPosition);
    const unsigned short cue = r.loaded != 2 ? 0 : r.action ? 4 : 2;
    refreshParam(kBusMapper, &cue, CMachinePanelShown::kLoadCueStatus);
    refreshParam(kBusMapper, &r.loaded, CMachinePanelShown::kLoadedPosition);
    const unsigned short markIn = r.markIn ? 1 : 0;
    refreshParam(kBusMapper, &markIn, CMachinePanelShown::kMarkInStatus);
}

void CMachineControlPanelManager::updateDisplayedAndLoadedClipPosition(unsigned short machine,
                                                                       unsigned short displayed,
                                                                       unsigned short loaded) {
    // The delegate display shows the bus alone; under the suite gang the
    // manager shows its members' positions.
    if (isSetDelegActive())
        return;
    const bool gangSet = mMachines.isGangSet();
    if ((gangSet && mMachines.isInSuiteGang(machine)) ||
        followsSingleMachine(*this, machine, gangSet)) {
        mShown.mDisplayedPosition = static_cast<short>(displayed);
        mShown.mLoadedPosition = static_cast<short>(loaded);
    }
    for (unsigned short m = 1; m <= kNumMappers; ++m)
        mpMappers[m]->updateDisplayedAndLoadedClipPosition(machine, displayed, loaded);
}

// The error states: the rows not under gang control show them, and so
// does the manager for row 6's machine.
#define VFRAME_MC_ERROR_SINK(Name)                                          \
    void CMachineControlPanelManager::Name(unsigned short machine) {        \
        if (isSetDelegActive())                                             \
            return;                                                         \
        for (unsigned short m = 1; m <= kNumMappers; ++m)                   \
            if (!isGangControl(m))                                          \
                mpMappers[m]->Name(machine);                                \
        if (followsSingleMachine(*this, machine, mMachines.isGangSet()))    \
            mShown.mClipName = mpMappers[kBusMapper]->getClipNameDisplay(); \
    }
VFRAME_MC_ERROR_SINK(noResponse)
VFRAME_MC_ERROR_SINK(offLine)
VFRAME_MC_ERROR_SINK(badList)
VFRAME_MC_ERROR_SINK(noMedia)
#undef VFRAME_MC_ERROR_SINK

// ---- Display

bool CMachineControlPanelManager::passesRefresh() const {
    return mMachines.isGangSet() || isSetDelegActive() || getCurrentMachine() != 0;
}

void CMachineControlPanelManager::refreshParam(unsigned short mapper, const void* value,
                                               unsigned short kind) {
    CMachineControlMapper* row = getMapper(mapper);
    if (value == nullptr || row == nullptr || !passesRefresh())
        return;
    row->refreshParam(value, kind);
    if (mapper == kBusMapper)
        mShown.refresh(value, kind);
}

bool CMachineControlPanelManager::restoreMachineControlSubPanel(unsigned short mapper) {
    CMachineControlMapper* row = getMapper(mapper);
    if (row == nullptr)
        return false;
    row->restoreMachineControlSubPanel();
    if (isGangControl(mapper)) {
        refreshParam(mapper, "GANG CONTROL", CMachinePanelShown::kClipName);
        return true;
    }
    if (mapper == kBusMapper && !isSetDelegActive() && !mMachines.isGangSet()) {
        // Row 6's machine is the manager's own.
        mShown.mClipName = row->getClipNameDisplay();
        mShown.mTransportMode = row->getDeviceTransportMode();
        mShown.mLoadCueStatus = row->getLoadCueStatus();
        mShown.mMarkInStatus = row->getMarkInStatus();
        mShown.mLoop = row->getLoop();
        mShown.mAutoStart = row->getAutoStartStatus();
        mShown.mOffAirAdvance = row->getOffAirAdvanceStatus();
    }
    return false;
}

unsigned CMachineControlPanelManager::busIndexOf(unsigned long busDID) {
    const CDeviceID did(busDID);
    if (busDID == 0)
        return kUnknownBusIndex;
    eEMemLevel level{};
    if (did.decodeType() == kDIDMEBkgd) {
        eLogicalMEId me{};
        BkgdIDType bkgd{};
        did.decode(me, bkgd, level);
        if (me >= 0 && me <= 3 && bkgd >= 0 && bkgd <= 5)
            return 10u * me + 4u + bkgd;
    } else if (did.decodeType() == kDIDMEKeyer) {
        eLogicalMEId me{};
        KeyerIDType keyer{};
        did.decode(me, keyer, level);
        if (me >= 0 && me <= 3 && keyer >= 0 && keyer <= 3)
            return 10u * me + keyer;
    }
    return kUnknownBusIndex;
}

const char* CMachineControlPanelManager::busText(unsigned index) {
    return index < 40 ? kBusTexts[index] : kBusTexts[kUnknownBusIndex];
}

unsigned CMachineControlPanelManager::getMcCtrlBusID() const {
    unsigned long bus = 0;
    if (CAgent* agent = getSysAgentPtr()) {
        CDeviceID self = getDevice();
        bus = agent->getMcCtrlBusID(self, getFeatureSuiteID(), getFeatureSurfaceIndex());
    }
    // Where no part of the frame names the bus, it is the one that last
    // told machine control its source: the bus row 6 follows.
    if (bus == 0)
        bus = mSelectingBus.load();
    return busIndexOf(bus);
}

void CMachineControlPanelManager::displayMcCtrlBus() {
    clearPanelButtons();
    refreshParam(kBusMapper, busText(getMcCtrlBusID()), CMachinePanelShown::kClipName);
}

bool CMachineControlPanelManager::isGangControl(unsigned short mapper) const {
    if (!mMachines.isGangSet())
        return false;
    if (mapper == kAuxMapper && !isSDel())
        return false;
    const CMachineControlMapper* row = getMapper(mapper);
    if (row == nullptr)
        return false;
    const unsigned short machine = row->getCurrentSrcMachineID();
    return machine != 0 && row->getLogicalSrcMachine() != nullptr &&
           mMachines.isInSuiteGang(machine);
}

void CMachineControlPanelManager::activateAuxGang(unsigned short mapper) {
    const CMachineControlMapper* row = getMapper(mapper);
    if (row == nullptr)
        return;
    const unsigned short machine = row->getCurrentSrcMachineID();
    CLogicalSrcMachine* logical = row->getLogicalSrcMachine();
    if (machine == 0 || logical == nullptr)
        return;
    if (mMachines.isInSuiteGang(machine)) {
        setupSrcMachine(machine, mapper);
        return;
    }
    if (!srcMachineIsAcquired(machine))
        return;
    // The gang the machine is in, or leads: its primary's whole map.
    const unsigned short primary = logical->getPrimaryGangDevice();
    const CLogicalSrcMachine* lead =
        primary >= 1 && primary <= kMaxMachine ? getLogicalSrcMachine(primary) : logical;
    if (lead)
        mMachines.clearGang(lead->getGangMap() | bitOf(machine));
}

void CMachineControlPanelManager::setCurrentEMemSubLevel(unsigned short mapper,
                                                         CCurrentMachineEMemSubLevel* sublevel) {
    if (CMachineControlMapper* row = getMapper(mapper))
        row->setCurrentEMemSubLevel(sublevel);
}

void CMachineControlPanelManager::clearPanelButtons() {
    mShown.clear(" ", true);
}

void CMachineControlPanelManager::notAcquired() {
    if (mMachines.isGangSet() || isSetDelegActive())
        return;
    clearPanelButtons();
    mShown.mClipName = std::string("NOT ACQUIRED");
    mNotAcquired.store(true);
}

// ---- Surface multi-gang

void CMachineControlPanelManager::orStatusesOfAllDevicesInMultiGang() {
    unsigned short playing = 0;
    for (unsigned short n = 1; n <= kMaxMachine; ++n)
        if ((mMultiGangMap & bitOf(n)) && srcMachineIsAcquired(n))
            playing = static_cast<unsigned short>(
                playing | (getLogicalSrcMachine(n)->getTransportMode() & kMcModePlay));
    mMultiGangTransStatus =
        static_cast<unsigned short>(playing == 0 && mMultiGangMap != 0 ? 2 : playing);
}

void CMachineControlPanelManager::addDeviceToMultiGang(unsigned short machine) {
    CSyncLock guard(mLock);
    if (!srcMachineIsAcquired(machine))
        return;
    CLogicalSrcMachine* logical = getLogicalSrcMachine(machine);
    const unsigned short group = logical->getMultiGangGroup();
    if (group != 0 && group != getMultiGangGroup())
        removeDeviceFromMultiGroup(machine);
    if (mMultiGangMap & bitOf(machine))
        return;
    mMultiGangMap |= bitOf(machine);
    if (mMultiGangMap == bitOf(machine))
        mMultiGangPrimary = machine;
    logical->setMultiGangGroup(getMultiGangGroup());
    orStatusesOfAllDevicesInMultiGang();
}

void CMachineControlPanelManager::deleteDeviceFromMultiGang(unsigned short machine) {
    CSyncLock guard(mLock);
    if (!srcMachineIsAcquired(machine))
        return;
    CLogicalSrcMachine* logical = getLogicalSrcMachine(machine);
    if (logical->getMultiGangGroup() != getMultiGangGroup())
        return;
    logical->setMultiGangGroup(0);
    mMultiGangMap &= ~bitOf(machine);
    if (mMultiGangMap == 0) {
        mMultiGangPrimary = 0;
    } else if (mMultiGangPrimary == machine) {
        for (unsigned short n = 1; n <= kMaxMachine; ++n)
            if (mMultiGangMap & bitOf(n)) {
                mMultiGangPrimary = n;
                break;
            }
    }
    orStatusesOfAllDevicesInMultiGang();
}

void CMachineControlPanelManager::clearDevicesFromMultiGang(std::uint64_t mask) {
    CSyncLock guard(mLock);
    for (unsigned short n = 1; n <= kMaxMachine; ++n)
        if ((mask & bitOf(n)) && srcMachineIsAcquired(n) &&
            getLogicalSrcMachine(n)->getMultiGangGroup() == getMultiGangGroup())
            deleteDeviceFromMultiGang(n);
}

// The owning surface lets the machine go before this one takes it: the
// toggle reaches the owner at once, in this thread.
void CMachineControlPanelManager::removeDeviceFromMultiGroup(unsigned short machine) {
    CLogicalSrcMachine* logical = getLogicalSrcMachine(machine);
    const unsigned short group = logical ? logical->getMultiGangGroup() : 0;
    if (group == 0)
        return;
    const SuiteIDType suite = group == 3 || group == 4 ? kSuite2 : kSuite1;
    const int surface = group == 2 || group == 4 ? 1 : 0;
    CLogicalMachineSuiteMgr* owner = CLogicalMachineSuiteMgr::forSuite(suite);
    CMachineControlPanelManager* manager = owner ? owner->getPanelManager(surface) : nullptr;
    if (manager == nullptr || manager == this)
        return;
    CpiEventData event(kMcEIDMultiGangToggle, managerDID().getID());
    const unsigned char data[2] = {static_cast<unsigned char>(machine >> 8),
                                   static_cast<unsigned char>(machine & 0xFF)};
    event.setExtraData(data, 2);
    manager->enjoyEvent(event);
}

bool CMachineControlPanelManager::multiGangToggle(const CpiEventData& event) {
    unsigned short machine = 0;
    if (!event.getFirstWord(machine) || machine == 0)
        return false;
    CSyncLock guard(mLock);
    if (!srcMachineIsAcquired(machine))
        return false;
    if (getLogicalSrcMachine(machine)->getMultiGangGroup() == getMultiGangGroup())
        deleteDeviceFromMultiGang(machine);
    else
        addDeviceToMultiGang(machine);
    return true;
}

void CMachineControlPanelManager::multiGangRun(bool cue) {
    std::uint64_t map = 0;
    unsigned short primary = 0;
    bool playing = false;
    {
        CSyncLock guard(mLock);
        map = mMultiGangMap;
        primary = mMultiGangPrimary;
        playing = getMultiGangTransStatus() == 1;
    }
    if (map == 0 || !srcMachineIsAcquired(primary))
        return;
    mMachines.setupExtGang(primary, map, true);
    CLogicalSrcMachine* logical = getLogicalSrcMachine(primary);
    if (cue)
        logical->doLoadOrCueClip();
    else if (playing)
        logical->stopClip(0);
    else
        logical->playClip(true, 0);
}
