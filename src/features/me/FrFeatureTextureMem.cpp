/*
 * Keeps registers of texture settings for a wipe generator, which can be learned from it and
 * recalled to it. Events reach enjoyEvent through the object map, under the device ID registered
 * by the constructor; it checks them and passes the register number to learnRegister or
 * recallRegister. The settings lie in parallel arrays, so one index across all five makes up one
 * register.
 */
#include "features/me/FrFeatureTextureMem.h"

#include "api/cpi/ObjMap.h"
#include "features/me/FrFeatureBkgdWipeGen.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "runtime/ReportLine.h"

CFrFeatureTextureMem::CFrFeatureTextureMem(CDeviceID did, SuiteIDType suite, ObjMap* map,
                                           CFrFeatureBkgdWipeGen& wipeGen)
    : CFeature(did, suite, "TEXTURE_MEMORY", "", CtrlSurfaceIndex(0)),
      mpObjMap(map),
      mWipeGen(wipeGen) {
    mClassName = "CFrFeatureTextureMem";
    using W = CFrFeatureBkgdWipeGen;
    // Filling every register with the generator's defaults means that recalling one never learned
    // applies those defaults.
    mSource.fill(static_cast<unsigned short>(W::kDefaultTextureSource));
    mMixRatio.fill(W::kDefaultMixRatio);
    mLengthA.fill(static_cast<unsigned short>(W::kDefaultLengthA));
    mHStretch.fill(static_cast<unsigned short>(W::kDefaultHStretch));
    mVMode.fill(static_cast<unsigned short>(W::kDefaultVMode));
    // The map is optional; without it the object isn't registered for events, and the destructor
    // skips the matching removal.
    if (mpObjMap)
        mpObjMap->regEventObjRef(did.getID(), this);
}

// The map was given this pointer, so the entry has to go before the object does, and a non-null
// map must still exist at this point.
CFrFeatureTextureMem::~CFrFeatureTextureMem() {
    if (mpObjMap)
        mpObjMap->unregEventObjRef(getDevice().getID());
}

// Stores nothing from the set; the result only tells whether it is addressed to this device.
short CFrFeatureTextureMem::setAbs(CPISetData& set) {
    return set.getDevice() == getDevice().getID() ? 1 : 0;
}

void CFrFeatureTextureMem::enjoyEvent(CpiEventData& event) {
    if (event.getDevice() != getDevice().getID())
        return;
    const unsigned short eid = event.getEid();
    if (eid != kEventLearn && eid != kEventRecall)
        return;
    // The register byte must lie inside the event's value; it is unsigned.
    const unsigned long at = eid == kEventLearn ? 0 : kRecallRegisterByte;
    const unsigned char* data = event.getVal(static_cast<char*>(nullptr));
    // The offset is an index, so a size equal to it is already one byte short: a learn, at offset
    // 0, needs at least one byte.
    if (data == nullptr || event.getExtraDataSize() <= at) {
        reportLine(kReportError, "T-Mem: Invalid data pointer from CpiEventData!\n");
        return;
    }
    const int reg = data[at];
    // Only the upper bound needs testing, as a value read from an unsigned byte can't be negative.
    if (reg >= kRegisters) {
        reportLine(kReportError,
                   "T-Mem: Specified register number is greater than number of registers.\n");
        return;
    }
    if (eid == kEventLearn)
        learnRegister(reg);
    else
        recallRegister(reg);
}

// Copies the generator's current settings over whatever the register held. An out-of-range number
// is ignored without a report, unlike in enjoyEvent.
void CFrFeatureTextureMem::learnRegister(const int& reg) {
    if (reg < 0 || reg >= kRegisters)
        return;
    const auto r = static_cast<size_t>(reg);
    mHStretch[r] = mWipeGen.hcTextureHStretchVal();
    mVMode[r] = mWipeGen.hcTextureVModeVal();
    mMixRatio[r] = mWipeGen.hcTextureMixRatioVal();
    mLengthA[r] = mWipeGen.hcTextureLengthAVal();
    mSource[r] = mWipeGen.hcTextureSourceVal();
}

// Writes the register back to the generator and leaves the register unchanged, so it can be
// recalled repeatedly. A setting added to learnRegister needs its counterpart here.
void CFrFeatureTextureMem::recallRegister(const int& reg) {
    if (reg < 0 || reg >= kRegisters)
        return;
    const auto r = static_cast<size_t>(reg);
    mWipeGen.hcSetTextureHStrechVal(mHStretch[r]);
    mWipeGen.hcSetTextureVModeVal(mVMode[r]);
    mWipeGen.hcSetTextureMixRatioVal(mMixRatio[r]);
    mWipeGen.hcSetTextureLengthAVal(mLengthA[r]);
    mWipeGen.hcSetTextureSourceVal(mSource[r]);
}
