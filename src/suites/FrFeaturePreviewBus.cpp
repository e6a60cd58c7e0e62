/*
 * Holds five parameters that panels read and set by PID, while frame messages reassign the suite
 * or switch the preview. The getters for the shown source form a chain: the priority flag picks
 * one of two source numbers, the suite's alias table turns that into an engineering source, and
 * the system config turns this into a crosspoint. Each step calls the one before it, so a change
 * of source or flag shows at once with no cached value to refresh.
 */
#include "suites/FrFeaturePreviewBus.h"

#include "config/SourceAliases.h"
#include "config/Sources.h"
#include "config/SystemConfig.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "panellink/CPISetData.h"
#include "runtime/ReportLine.h"

CFrFeaturePreviewBus::CFrFeaturePreviewBus(CDeviceID did, SuiteIDType suite)
    : CFeature(did, suite, "PrevBus", "", kSurfaceA),
      CXptBus(suite),
      mPreview(kPIDPreview, kCPLWritable, kDefaultPreview, 1, 809, "Preview"),
      mPvwPri(kPIDPvwPri, kCPLWritable, kDefaultPvwPri, 1, 809, "PvwPri"),
      mIsPvwPriActive(kPIDIsPvwPriActive, CBoolean(false), "IsPvwPriActive"),
      mIsXptOverride(kPIDIsXptOverride, CBoolean(false), "IsXptOverride"),
      mIsBusHeld(kPIDIsBusHeld, CBoolean(false), "IsBusHeld") {
    mClassName = "CFrFeaturePreviewBus";
}

bool CFrFeaturePreviewBus::isPreviewBusPID(unsigned short p) {
    return p == kPIDIsXptOverride || p == kPIDIsBusHeld || p == kPIDPreview || p == kPIDPvwPri ||
           p == kPIDIsPvwPriActive;
}

CParam* CFrFeaturePreviewBus::getTargetObjPtr(unsigned short pid, unsigned long, short) {
    switch (pid) {
        case kPIDPreview:
            return &mPreview;
        case kPIDPvwPri:
            return &mPvwPri;
        case kPIDIsPvwPriActive:
            return &mIsPvwPriActive;
        case kPIDIsXptOverride:
            return &mIsXptOverride;
        case kPIDIsBusHeld:
            return &mIsBusHeld;
        default:
            return nullptr;
    }
}

// A return of 0 means only that the PID was found; the outcome of the set itself is in the set
// result, which is not written on -1.
short CFrFeaturePreviewBus::setAbs(CPISetData& set) {
    CParam* param =
        getTargetObjPtr(static_cast<unsigned short>(set.getPID()), 0, set.getControlPointID());
    if (param == nullptr)
        return -1;
    set.setSetResult(param->setAbs(set));
    return 0;
}

short CFrFeaturePreviewBus::setRel(CPISetData& set) {
    CParam* param =
        getTargetObjPtr(static_cast<unsigned short>(set.getPID()), 0, set.getControlPointID());
    if (param == nullptr)
        return -1;
    set.setSetResult(param->setRel(set));
    return 0;
}

// The bus's own flag wins; otherwise the agent's hold-inputs state for the suite decides, and
// without an agent the bus counts as not held.
bool CFrFeaturePreviewBus::isBusHeld() const {
    if (mIsBusHeld)
        return true;
    CAgent* agent = getSysAgentPtr();
    return agent && agent->isHoldInputsActive(getFeatureSuiteID());
}

void CFrFeaturePreviewBus::setSwitchedPreview(unsigned short source, bool pvwPriActive,
                                              CSwitchedPreviewSetting& previous) {
    // The old state must be read before the two assignments below, or the caller would get back
    // the new values. Calling again with the saved source and flag restores the bus.
    previous.mPreviewSource = mPreview.getVal();
    previous.mPrimaryPreviewActive = isPvwPriActive();
    previous.mActive = true;
    mPreview = source;
    mIsPvwPriActive = CBoolean(pvwPriActive);
}

eIOCReturnType CFrFeaturePreviewBus::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeSuiteAssign: {
            short suite = 0;
            msg.getParamVal1(suite);
            setSuiteID(static_cast<SuiteIDType>(suite));
            return kIOCSuccess;
        }
        case kIOCOpSetSwitchedPreview: {
            // The message must carry the address of a CSwitchedPreviewSetting, since the cast
            // cannot check it; it is filled in before this call returns.
            auto* previous = static_cast<CSwitchedPreviewSetting*>(msg.getVoidPtr());
            if (previous == nullptr) {
                reportLine(kReportError,
                           "ERROR: %s::processMsg(), has a Bad Pointer with IOCOpType %d\n",
                           mClassName.c_str(), static_cast<int>(msg.getOperationType()));
                return kIOCFail;
            }
            unsigned short source = 0;
            bool priority = false;
            msg.getParamVal2(source);
            msg.getParamVal3(priority);
            setSwitchedPreview(source, priority, *previous);
            return kIOCSuccess;
        }
        // This answer lets CFrFeatureSuiteState::processMsg go on and handle the message itself.
        default:
            return kIOCOpTypeNotSupported;
    }
}

unsigned short CFrFeaturePreviewBus::fillSourceAliasSource() const {
    return isPvwPriActive() ? mPvwPri.getVal() : mPreview.getVal();
}

unsigned short CFrFeaturePreviewBus::fillEngSource() const {
    const CSourceAliases* aliases = CSourceAliases::getSourceAliasInstance(getSuiteID());
    // With no alias table the source becomes 0, which fillCrosspoint still looks up in the config.
    return aliases ? aliases->getEngSource(fillSourceAliasSource()) : 0;
}

unsigned short CFrFeaturePreviewBus::fillCrosspoint(const CSystemConfig* config) const {
    return config ? config->getSystemSource(fillEngSource()).fillCrosspoint(config) : 0;
}
