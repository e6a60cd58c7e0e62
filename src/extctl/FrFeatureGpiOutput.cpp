/*
 * Pulses a relay for each logical output of a suite, when the run event arrives, a register is
 * recalled or interpolation reaches another keyframe. These paths meet in Fire, which asks the
 * sink for the enable and pulse length and then triggers the relay. Acquire and release messages
 * change the relay number, the unassigned flag and the sublevel's assignment together. The
 * container builds the outputs over one shared sink, which must outlive them.
 */
#include "extctl/FrFeatureGpiOutput.h"

#include "api/cpi/ObjMap.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "emem/EMemSublevelKfs.h"
#include "emem/MasterEMem.h"
#include "extctl/GpiOutputManager.h"
#include "frame/api/vorquillaHAL/MainHal.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "runtime/ReportLine.h"

namespace {

constexpr EIDType kEIDRunEff = static_cast<EIDType>(2);

}  // namespace

// The system suite's agent is asked, but about the given suite. With no agent or a failed read the
// output counts as disabled, so it does not fire.
bool CFrameGpiOutputSink::isEnabled(SuiteIDType suite, int logical) {
    const CDeviceID did(static_cast<eGpiOutputDeviceType>(5), static_cast<eGPIOutType>(logical));
    CPISetData get(kPIDGpiOutEnable, did.getID(), kCpl2Absolute, true);
    CAgent* agent = CFeatureBase::getSysAgentPtr(kSystemSuite);
    if (!agent || agent->getParamValue(get, suite, kSurfaceA) < 0)
        return false;
    return get.getVal(false);
}

unsigned short CFrameGpiOutputSink::getDuration(int physical) {
    const CDeviceID relay(static_cast<eGPIOutType>(physical), static_cast<eEMemLevel>(0));
    const CDeviceID did{CSystemConfigDeviceID(relay)};
    CPISetData get(kPIDGpiOutDuration, did.getID(), kCpl2Absolute, true);
    CAgent* agent = CFeatureBase::getSysAgentPtr(kSystemSuite);
    if (!agent || agent->getParamValue(get, kSystemSuite, kSurfaceA) < 0) {
        reportLine(kReportError, "ERROR in getting trigger duration\n");
        return 0;
    }
    return get.getVal(static_cast<unsigned short>(0));
}

void CFrameGpiOutputSink::trigger(int physical, unsigned short fields) {
    // Without a main HAL the cast gives null and the call does nothing.
    if (auto* hal = dynamic_cast<CMainHal*>(CMainHal::getInstance()))
        hal->gpiTrigger(static_cast<eGPIOutType>(physical), fields);
}

CFrFeatureGpiOutput::CFrFeatureGpiOutput(CDeviceID did, SuiteIDType suite, ObjMap* map,
                                         int physical, CGpiOutputSinkIF& sink)
    : CFeatureBase(did, suite, kSurfaceA),
      CEMemRegOpsEach(did, "GpiOutput"),
      mpMap(map),
      mSink(sink),
      mUnassigned(physical < 0),
      mLogical(0),
      mPhysical(kPIDGpiOutPhysicalGpiNumber, kCPLReadOnly, static_cast<short>(physical), -1, 39,
                ""),
      mTriggerPoint(kPIDTriggerPoint, false, "TriggerPoint"),
      mLastKfCell(CKfCellID::mUnspecified) {
    mClassName = "CFrFeatureGpiOutput";
    eGPIOutType logical{};
    eEMemLevel level{};
    did.decode(logical, level);
    mLogical = static_cast<int>(logical);
    // The sublevel's ID has the same logical number at level 1, which keeps it apart from the
    // feature's own ID at level 0.
    const CDeviceID sublevelDid(logical, static_cast<eEMemLevel>(1));
    mpSublevel = std::make_unique<CEMemSublevelRegularKfs>(
        *this, sublevelDid, suite, map, getSysAgentPtr(suite),
        &CFrFeatureMasterEMem::getAssignServices());
    mpSublevel->registerParams();
    mpSublevel->setSublevelAcquired(!mUnassigned);
    if (mpMap) {
        mpMap->regEventObjRef(did.getID(), this);
        mpMap->registerParamRef(did, &mTriggerPoint, this);
        mpMap->registerParamRef(did, &mPhysical, this);
        mpMap->registerMailBoxAppRef(did.getID(), this);
    }
}

CFrFeatureGpiOutput::~CFrFeatureGpiOutput() {
    // The map was given pointers to this object and its parameters, so they are withdrawn while
    // those still exist. The sublevel likewise leaves the master and its level before mpSublevel
    // frees it.
    if (mpMap) {
        mpMap->unregisterMailBoxAppRef(getDevice().getID());
        mpMap->unregisterAppObjRef(kPIDTriggerPoint, getDevice());
        mpMap->unregisterAppObjRef(kPIDGpiOutPhysicalGpiNumber, getDevice());
        mpMap->unregEventObjRef(getDevice().getID());
    }
    if (CFrFeatureMasterEMem* master = CFrFeatureMasterEMem::getMaster(getFeatureSuiteID()))
        master->unregisterSublevelFromSuite(mpSublevel.get());
    mpSublevel->unregisterFromLevel();
}

// The enable and duration are read at each firing, so a changed setting acts on the next one. True
// means the pulse was handed to the sink. Relay 0 is valid; a negative number means none.
bool CFrFeatureGpiOutput::Fire() {
    if (!mSink.isEnabled(getFeatureSuiteID(), mLogical))
        return false;
    const short physical = mPhysical.getVal();
    if (physical < 0)
        return false;
    mSink.trigger(physical, mSink.getDuration(physical));
    return true;
}

bool CFrFeatureGpiOutput::isEventEnjoyable(EIDType eid) {
    return eid == kEIDRunEff;
}

// The run event fires whatever the TriggerPoint flag holds.
void CFrFeatureGpiOutput::enjoyEvent(CpiEventData& event) {
    if (static_cast<EIDType>(event.getEid()) == kEIDRunEff)
        Fire();
}

eIOCReturnType CFrFeatureGpiOutput::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypePhysicalAcquired: {
            unsigned long value = 0;
            msg.getParamVal1(value);
            eGpiOutputDeviceType kind{};
            eGPIOutType physical{};
            CDeviceID(static_cast<uint32_t>(value)).decode(kind, physical);
            // An output that already holds a relay keeps it; a further acquire message changes
            // nothing and still succeeds.
            if (mUnassigned) {
                mUnassigned = false;
                mPhysical = static_cast<short>(physical);
                mpSublevel->suiteAssign(getFeatureSuiteID());
            }
            return kIOCSuccess;
        }
        case kIOCOpTypePhysicalReleased:
            // The flag is tested before it is set, so a repeated release does not release the
            // sublevel twice.
            if (!mUnassigned)
                mpSublevel->suiteRelease(getFeatureSuiteID());
            mUnassigned = true;
            mPhysical = static_cast<short>(-1);
            return kIOCSuccess;
        case kIOCOpTypeIOCReadySet: {
            // The sublevel handles the message first and its result is returned; a failed
            // registration is only reported.
            const eIOCReturnType result = mpSublevel->processMsg(msg);
            if (!mUnassigned &&
                !CFrFeatureMasterEMem::registerSublevel(*mpSublevel, getFeatureSuiteID()))
                reportLine(kReportError,
                           "GPI output %d: the suite's E-MEM did not take its sublevel\n",
                           mLogical + 1);
            return result;
        }
        default:
            return processCommonMsgs(msg);
    }
}

// Fires once on entering a keyframe: passes that name cells A, A, B with the flag set in both fire
// twice. The cell is remembered even when its flag is off, but a held step leaves it unchanged.
void CFrFeatureGpiOutput::interpolate(CInterpParams& p) {
    if (p.holdsKeyframeStep(*this))
        return;
    if (p.mCurrentKf == mLastKfCell)
        return;
    mTriggerPoint.interpolate(p);
    if (mTriggerPoint.getBoolVal())
        Fire();
    mLastKfCell = p.mCurrentKf;
}

void CFrFeatureGpiOutput::learnRegister(CKfLearnSubOp& op) {
    mTriggerPoint.learnRegister(op);
    // The learned cell becomes the last one seen, so interpolation that next names it does not
    // fire for it.
    if (op.getOp() == CKfLearnSubOp::kSubOpLearn)
        mLastKfCell = op.getCurrentReg();
}

// Recalling the same register twice fires twice, as the last cell is not compared here. Storing it
// afterwards keeps interpolation from firing again for that cell.
void CFrFeatureGpiOutput::recallRegister(const CKfCellID& cell) {
    mTriggerPoint.recallRegister(cell);
    if (mTriggerPoint.getBoolVal())
        Fire();
    mLastKfCell = cell;
}

void CFrFeatureGpiOutput::clearWorkBuffer(eClearWorkBuffer mode) {
    if (isMEWideClear(mode))
        mTriggerPoint.clearWorkBuffer(mode);
}

// The flag is all that is saved; the relay assignment belongs to the suite's setup and stays as it
// is on a load.
void CFrFeatureGpiOutput::doEMemSave(XMLNode& node) {
    node << mTriggerPoint;
}

void CFrFeatureGpiOutput::doEMemLoad(XMLNode& node) {
    node >> mTriggerPoint;
}

CEMemSublevel* CFrFeatureGpiOutput::getEMemObject() {
    return mpSublevel.get();
}

CFrFeatureLogicalGpiOutputs::CFrFeatureLogicalGpiOutputs(CDeviceID did, SuiteIDType suite,
                                                         ObjMap* map, CGpiOutputSinkIF* sink)
    : CFeatureBase(did, suite, kSurfaceA) {
    mClassName = "CFrFeatureLogicalGpiOutputs";
    if (!sink) {
        mpOwnSink = std::make_unique<CFrameGpiOutputSink>();
        sink = mpOwnSink.get();
    }
    const CGpiOutputManager* manager = CGpiOutputManager::instance();
    for (int n = 0; n < kNumLogical; ++n) {
        // With no manager each output starts with -1, unassigned, and cannot fire until an acquire
        // message gives it a relay.
        const int physical = manager ? manager->physicalFor(suite, n) : -1;
        mpOutputs[n] = std::make_unique<CFrFeatureGpiOutput>(
            CDeviceID(static_cast<eGPIOutType>(n), static_cast<eEMemLevel>(0)), suite, map,
            physical, *sink);
    }
}

// Members are destroyed in reverse order of declaration, so the outputs go before the owned sink
// they refer to.
CFrFeatureLogicalGpiOutputs::~CFrFeatureLogicalGpiOutputs() = default;
