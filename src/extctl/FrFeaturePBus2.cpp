/*
 * Turns a suite's E-MEM learns, recalls and runs, along with events, into learn, recall and
 * trigger requests for the device behind a bus. Requests leave through learn, recall and
 * fireTrigger, which send nothing unless canSend agrees. processMsg takes and drops that device,
 * so a bus stays silent until one is acquired. The register parameters decide what is sent, and
 * mLastKfCell, shared by learning, recalling and interpolating, keeps a run from sending again
 * while it stays in one keyframe. CFrFeaturePeripheralBus owns the buses and adds a console menu
 * for the serial traffic monitor.
 */
#include "extctl/FrFeaturePBus2.h"

#include <cstdio>

#include "api/cpi/ObjMap.h"
#include "config/SuiteProfileIOCServices.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "emem/EMemSublevelKfs.h"
#include "emem/MasterEMem.h"
#include "extctl/PBus2DeviceManager.h"
#include "extctl/PBus2Protocol.h"
#include "ids/PIDType.h"
#include "panellink/CpiEventData.h"
#include "runtime/ConsolePage.h"
#include "runtime/ReportLine.h"
#include "runtime/menutree.h"
#include "suites/AcquisitionManager.h"

namespace {

constexpr EIDType kEIDRunEff = static_cast<EIDType>(2);
constexpr EIDType kEIDRecallRegisterNumber = static_cast<EIDType>(142);
constexpr EIDType kEIDLearnRegisterNumber = static_cast<EIDType>(143);
constexpr int kActionDeviceEnable = 5199;
constexpr int kPBus2Encoding = 96;

// Level 0 names the bus itself; the constructor gives the bus's sublevel the same number with
// level 1, so the two IDs stay apart.
CDeviceID busDevice(int n) {
    return CDeviceID(static_cast<ePBus2NumberType>(n), static_cast<eEMemLevel>(0));
}

// Takes number and level out of the owner's ID and adds the trigger index, so the destructor can
// rebuild the same sixteen IDs without a stored list.
CDeviceID triggerDevice(const CDeviceID& owner, int t) {
    ePBus2NumberType n{};
    eEMemLevel level{};
    owner.decode(n, level);
    return CDeviceID(n, static_cast<ePBus2Trigger>(t), level);
}

// Tags count from 1 while indexes count from 0: index 0 gives TriggerPoint_1 and index 15 gives
// TriggerPoint_16.
std::string triggerTag(int t) {
    return "TriggerPoint_" + std::to_string(t + 1);
}

}  // namespace

// ---- A trigger

CPBus2Trigger::CPBus2Trigger(CDeviceID did, SuiteIDType suite, ObjMap* map)
    : CFeatureBase(did, suite, kSurfaceA),
      mpMap(map),
      mEnable(kPIDPBus2TriggerEnable, CBoolean(false), "") {
    mClassName = "CPBus2Trigger";
    if (!mpMap)
        return;
    mpMap->registerParamRef(did, &mEnable, this);
    CAgent* agent = CAgent::getInstance();
    // mEventObject remembers whether the event reference was made, because the destructor undoes
    // just what was done here and does not ask the agent again.
    if (agent && agent->isPrintRegistry()) {
        mpMap->regEventObjRef(did.getID(), this);
        mEventObject = true;
    }
}

CPBus2Trigger::~CPBus2Trigger() {
    if (!mpMap)
        return;
    mpMap->unregisterAppObjRef(kPIDPBus2TriggerEnable, getDevice());
    if (mEventObject)
        mpMap->unregEventObjRef(getDevice().getID());
}

bool CPBus2Trigger::isEventEnjoyable(EIDType eid) {
    return eid == kEIDRunEff;
}

// ---- A bus

CFrFeaturePBus2::CFrFeaturePBus2(int number, SuiteIDType suite, ObjMap* map)
    : CFeatureBase(busDevice(number), suite, kSurfaceA),
      CEMemRegOpsEach(busDevice(number), "Pbus2"),
      mpMap(map),
      mNumber(number),
      mLearnEnable(kPIDPBus2LearnEnable, CBoolean(false), "PBus2LearnEnable"),
      mRecallEnable(kPIDPBus2RecallEnable, false, "PBus2RecallEnable"),
      mRegisterNumber(kPIDPBus2RegisterNumber, 0, 0, 4096, "PBus2RegisterNumber"),
      mRecallAtKeyframe(kPIDPBus2RecallAtKeyframe, false, "PBus2RecallAtKeyframe"),
      mLearnAtKeyframe(kPIDPBus2LearnAtKeyframe, CBoolean(false), "PBus2LearnAtKeyframe"),
      mConfigInfoDID(kPIDPBus2ConfigInfoDID, kCPLReadOnly, 0ul, 0ul, 0xFFFFFFFFul, ""),
      mLastKfCell(CKfCellID::mUnspecified) {
    mClassName = "CFrFeaturePBus2";
    char tag[16];
    // The tag is the device ID in hex, padded to at least eight digits: 0x1A2B becomes 00001A2B.
    std::snprintf(tag, sizeof tag, "%08lX", getDevice().getID());
    getFeatureFileOps().setTag(tag);
    const CDeviceID did = getDevice();
    // Built before the check for a null map, because fireSetTriggers and forEachRegOps dereference
    // all sixteen points even when nothing was registered.
    for (int t = 0; t < kNumTriggers; ++t) {
        mpTriggerPoints[t] =
            std::make_unique<CRegParamBool>(kPIDTriggerPoint, false, triggerTag(t).c_str());
        mpTriggers[t] = std::make_unique<CPBus2Trigger>(triggerDevice(did, t), suite, map);
    }
    mpSublevel = std::make_unique<CEMemSublevelRegularKfs>(
        *this, CDeviceID(static_cast<ePBus2NumberType>(number), static_cast<eEMemLevel>(1)), suite,
        map, getSysAgentPtr(suite), &CFrFeatureMasterEMem::getAssignServices());
    mpSublevel->registerParams();
    // The sublevel starts out unacquired; processMsg assigns it to the suite when a device
    // arrives.
    mpSublevel->setSublevelAcquired(false);
    if (!mpMap)
        return;
    // The map is handed plain pointers to parameters this object owns, so the destructor has to
    // withdraw these references before the parameters die.
    mpMap->registerParamRef(did, &mLearnEnable, this);
    mpMap->registerParamRef(did, &mRecallEnable, this);
    mpMap->registerParamRef(did, &mRegisterNumber, this);
    mpMap->registerParamRef(did, &mRecallAtKeyframe, this);
    mpMap->registerParamRef(did, &mLearnAtKeyframe, this);
    mpMap->registerParamRef(did, &mConfigInfoDID, this);
    for (int t = 0; t < kNumTriggers; ++t) {
        const CDeviceID trigger = triggerDevice(did, t);
        mpMap->registerParamRef(trigger, mpTriggerPoints[t].get(), this);
        mpMap->regEventObjRef(trigger.getID(), this);
    }
    mpMap->regEventObjRef(did.getID(), this);
    mpMap->registerMailBoxAppRef(did.getID(), this);
    if (CAcquisitionManager* acquisitions = CAcquisitionManager::getInstance())
        acquisitions->registerPOUwithAcquisitionGroup(did.getID(),
                                                      static_cast<EncodingType>(kPBus2Encoding),
                                                      static_cast<eAcqisitionListSelector>(0));
}

CFrFeaturePBus2::~CFrFeaturePBus2() {
    if (mpMap) {
        const CDeviceID did = getDevice();
        mpMap->unregisterMailBoxAppRef(did.getID());
        mpMap->unregEventObjRef(did.getID());
        for (int t = 0; t < kNumTriggers; ++t) {
            const CDeviceID trigger = triggerDevice(did, t);
            mpMap->unregisterAppObjRef(kPIDTriggerPoint, trigger);
            mpMap->unregEventObjRef(trigger.getID());
        }
        for (PIDType pid :
             {kPIDPBus2LearnEnable, kPIDPBus2RecallEnable, kPIDPBus2RegisterNumber,
              kPIDPBus2RecallAtKeyframe, kPIDPBus2LearnAtKeyframe, kPIDPBus2ConfigInfoDID})
            mpMap->unregisterAppObjRef(pid, did);
    }
    // The sublevel was built on a reference to this bus, so it leaves the master and its level
    // while the bus is still whole. Without a master only the level is left.
    if (CFrFeatureMasterEMem* master = CFrFeatureMasterEMem::getMaster(getFeatureSuiteID()))
        master->unregisterSublevelFromSuite(mpSublevel.get());
    mpSublevel->unregisterFromLevel();
}

// The device enable switch also silences a test target, but a test target needs no acquired
// device. When this returns true and there is no test target, mpDevice is not null, which is why
// the senders below use it unchecked.
bool CFrFeaturePBus2::canSend() const {
    return mDeviceEnable && (mpTestTarget || (!mUnassigned && mpDevice));
}

void CFrFeaturePBus2::learn(unsigned short reg) {
    if (!canSend())
        return;
    if (mpTestTarget)
        mpTestTarget->learn(reg);
    else
        mpDevice->learn(reg);
}

void CFrFeaturePBus2::recall(unsigned short reg) {
    if (!canSend())
        return;
    if (mpTestTarget)
        mpTestTarget->recall(reg);
    else
        mpDevice->recall(reg);
}

void CFrFeaturePBus2::fireTrigger(unsigned short trigger) {
    if (!canSend())
        return;
    if (mpTestTarget)
        mpTestTarget->fireTrigger(trigger);
    else
        mpDevice->fireTrigger(trigger);
}

// Sends the zero-based index in ascending order: with points 0 and 4 set, fireTrigger(0) and then
// fireTrigger(4) go out.
void CFrFeaturePBus2::fireSetTriggers() {
    for (int t = 0; t < kNumTriggers; ++t)
        if (mpTriggerPoints[t]->getBoolVal())
            fireTrigger(static_cast<unsigned short>(t));
}

void CFrFeaturePBus2::getSublevelName(std::string& name) {
    const std::string n = std::to_string(mNumber + 1);
    name = "PBus wb:" + n + " log:" + n;
}

bool CFrFeaturePBus2::isEventEnjoyable(EIDType eid) {
    return eid == kEIDRecallRegisterNumber || eid == kEIDLearnRegisterNumber || eid == kEIDRunEff;
}

// Recall and learn events send the current register number without looking at the learn and recall
// switches; only canSend can stop them. The event's target is not looked at either, so a run event
// fires the whole set of triggers.
void CFrFeaturePBus2::enjoyEvent(CpiEventData& event) {
    const unsigned short reg = static_cast<unsigned short>(mRegisterNumber.getVal());
    switch (static_cast<EIDType>(event.getEid())) {
        case kEIDRecallRegisterNumber:
            recall(reg);
            break;
        case kEIDLearnRegisterNumber:
            learn(reg);
            break;
        case kEIDRunEff:
            fireSetTriggers();
            break;
        default:
            break;
    }
}

eIOCReturnType CFrFeaturePBus2::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeOpActionCustom:
            // Other custom actions are refused here and do not reach processCommonMsgs.
            if (msg.getOpAction() != kActionDeviceEnable)
                return kIOCOpTypeNotSupported;
            {
                // Starts from the present setting, so the switch keeps its value if the message
                // yields none.
                bool on = mDeviceEnable;
                msg.getParamVal1(on);
                mDeviceEnable = on;
            }
            return kIOCSuccess;
        case kIOCOpTypeIOCReadySet: {
            // A device announced before the frame was ready stays held.
            if (!mpDevice)
                mUnassigned = true;
            const eIOCReturnType result = mpSublevel->processMsg(msg);
            CFrFeatureMasterEMem::registerSublevel(*mpSublevel, getFeatureSuiteID());
            return result;
        }
        case kIOCOpTypePhysicalAcquired: {
            // The void pointer is read back as the CAcquisitionState it stands for before the
            // downcast. A direct cast to CPBus2Device would be right only if both types began at
            // the same address.
            auto* device =
                static_cast<CPBus2Device*>(static_cast<CAcquisitionState*>(msg.getVoidPtr()));
            // Only a bus without a device takes one. An acquired message that arrives while one is
            // held changes nothing and still reports success.
            if (mUnassigned && device) {
                mUnassigned = false;
                mpDevice = device;
                mpSublevel->suiteAssign(getFeatureSuiteID());
                if (const CAgent* agent = getConstAgentPtr(getFeatureSuiteID())) {
                    CSuiteProfileIOCServices profile(*agent);
                    // The profile's value replaces whatever a device enable message set earlier.
                    // It is looked up by the bus number, whereas the configuration ID below uses
                    // the device's own number.
                    mDeviceEnable = profile.getBoolValue(
                        CDeviceID(static_cast<ePBus2DeviceProfileNumberType>(mNumber),
                                  static_cast<ePBus2Trigger>(0), static_cast<eEMemLevel>(0)),
                        kPIDPBus2DeviceEnable);
                }
                mConfigInfoDID =
                    CDeviceID(static_cast<ePBus2DeviceConfigNumberType>(device->getNumber()),
                              static_cast<ePBus2Trigger>(0), static_cast<eEMemLevel>(0))
                        .getID();
            }
            return kIOCSuccess;
        }
        case kIOCOpTypePhysicalReleased:
            // A second release in a row finds mUnassigned already true and does not release the
            // sublevel again. mDeviceEnable keeps its value until the next acquisition or enable
            // message.
            if (!mUnassigned)
                mpSublevel->suiteRelease(getFeatureSuiteID());
            mUnassigned = true;
            mpDevice = nullptr;
            mConfigInfoDID = 0ul;
            return kIOCSuccess;
        default:
            return processCommonMsgs(msg);
    }
}

// Saving and loading both walk this list, so its order is also the order in the file. mLearnEnable
// and mLearnAtKeyframe are not in it and are therefore not kept per register.
template <class Fn>
void CFrFeaturePBus2::forEachRegOps(Fn&& fn) {
    fn(mRecallEnable);
    fn(mRegisterNumber);
    fn(mRecallAtKeyframe);
    for (auto& point : mpTriggerPoints)
        fn(*point);
}

// Has to follow the definition of forEachRegOps, which exists only in this source; the header's
// extern declaration makes other sources rely on this instantiation.
template class CEMemRegOpsEach<CFrFeaturePBus2, CEMemFeatureIF>;

void CFrFeaturePBus2::interpolate(CInterpParams& p) {
    if (p.mNoInterp)
        return;
    // The values are brought up to the current position first, so the register and triggers sent
    // below belong to it.
    for (auto& point : mpTriggerPoints)
        point->interpolate(p);
    mRegisterNumber.interpolate(p);
    mRecallAtKeyframe.interpolate(p);
    // An effects dissolve does not step through keyframes: nothing is sent until its end, when the
    // next keyframe is recalled as a whole.
    if (p.mEffDis) {
        if (p.mEffDisEnd)
            recallRegister(p.mNextKf);
        return;
    }
    // Requests go out on entering a keyframe, not on each pass. If the last cell was keyframe 1,
    // passes within it send nothing, the first pass in keyframe 2 sends once, and later passes
    // there are silent again.
    if (p.mCurrentKf == mLastKfCell)
        return;
    if (mRecallAtKeyframe.getBoolVal())
        recall(static_cast<unsigned short>(mRegisterNumber.getVal()));
    fireSetTriggers();
    mLastKfCell = p.mCurrentKf;
}

void CFrFeaturePBus2::learnRegister(CKfLearnSubOp& op) {
    // With learning enabled the device learns under the E-MEM register's own number. The keyframe
    // switch further down adds the stored number: learning register 12 with 40 stored and both
    // switches on sends learn(12), then learn(40).
    if (!op.isDiskLoadOperation() && op.isLearnHeaderDataOn() &&
        static_cast<bool>(mLearnEnable.getVal()))
        learn(static_cast<unsigned short>(op.getCurrentReg().getRegister()));
    mRecallEnable.learnRegister(op);
    mRegisterNumber.learnRegister(op);
    mRecallAtKeyframe.learnRegister(op);
    if (static_cast<bool>(mLearnAtKeyframe.getVal()))
        learn(static_cast<unsigned short>(mRegisterNumber.getVal()));
    for (auto& point : mpTriggerPoints)
        point->learnRegister(op);
    // After a plain learn the run already stands on this cell, so interpolate does not send for it
    // until another keyframe is reached.
    if (op.getOp() == CKfLearnSubOp::kSubOpLearn)
        mLastKfCell = op.getCurrentReg();
}

// The stored values must be recalled before they are tested, since the switches, the number and
// the triggers that count are those of this cell. Recalling register 12 with 40 stored and both
// switches on sends recall(12), recall(40) and then the set triggers.
void CFrFeaturePBus2::recallRegister(const CKfCellID& cell) {
    mRecallEnable.recallRegister(cell);
    mRegisterNumber.recallRegister(cell);
    mRecallAtKeyframe.recallRegister(cell);
    if (mRecallEnable.getBoolVal())
        recall(static_cast<unsigned short>(cell.getRegister()));
    if (mRecallAtKeyframe.getBoolVal())
        recall(static_cast<unsigned short>(mRegisterNumber.getVal()));
    for (auto& point : mpTriggerPoints)
        point->recallRegister(cell);
    fireSetTriggers();
    // Without this the next interpolate in the same cell would send its requests a second time.
    mLastKfCell = cell;
}

void CFrFeaturePBus2::clearWorkBuffer(eClearWorkBuffer mode) {
    if (isMEWideClear(mode))
        forEachRegOps([&](auto& p) { p.clearWorkBuffer(mode); });
}

void CFrFeaturePBus2::doEMemSave(XMLNode& node) {
    forEachRegOps([&](auto& p) { node << p; });
}

void CFrFeaturePBus2::doEMemLoad(XMLNode& node) {
    forEachRegOps([&](auto& p) { node >> p; });
    // The learn switch is not saved, so after a load it follows the loaded recall switch.
    mLearnEnable = CBoolean(mRecallEnable.getBoolVal());
}

CEMemSublevel* CFrFeaturePBus2::getEMemObject() {
    return mpSublevel.get();
}

// ---- The suite's buses

CFrFeaturePeripheralBus::CFrFeaturePeripheralBus(CDeviceID did, SuiteIDType suite, ObjMap* map)
    : CFeatureBase(did, suite, kSurfaceA), mpMap(map) {
    mClassName = "CFrFeaturePeripheralBus";
    // Index and bus number are the same, so bus(n) returns the bus numbered n.
    for (int n = 0; n < kNumBuses; ++n)
        mpBuses[n] = std::make_unique<CFrFeaturePBus2>(n, suite, map);
}

CFrFeaturePeripheralBus::~CFrFeaturePeripheralBus() = default;

bool CFrFeaturePeripheralBus::featureTests(CMenuCallbacks* menu) {
    if (!menu)
        return false;
    auto state = [&] {
        menu->writeString("gPBus2DataTrapOn : ");
        menu->writeString(CPBus2Protocol::gPBus2DataTrapOn.load() ? "On\n" : "Off\n");
    };
    CFeatureBase::featureTests(menu);
    state();
    // Blocks the caller until the exit key; keys other than 1 just show the menu again.
    for (;;) {
        menu->writeString("\nPBus Tests   \n");
        menu->writeString(" [1] Toggle Serial Traffic Monitor   [ x] Exit \n");
        const int selection = console::key(menu, "Select Test", 15);
        if (selection == console::kExit)
            return true;
        if (selection == '1') {
            // The flag is one static for the whole protocol class, so it switches the monitor for
            // more than this suite's buses.
            CPBus2Protocol::gPBus2DataTrapOn = !CPBus2Protocol::gPBus2DataTrapOn.load();
            state();
        }
    }
}
