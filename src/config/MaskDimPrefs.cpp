/*
 * Registers two groups of panel preferences under their devices and streams their values through
 * XML. Sets of the mask switches pass through applySetOp, which hands them to applyPreferenceSet
 * together with the file flag, while the key-drop masks are registered directly, one for each
 * logical M/E.
 */
#include "config/MaskDimPrefs.h"

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "config/ParamChange.h"
#include "config/ParamRegistrations.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"

CMaskDimPrefs::CMaskDimPrefs(CDeviceID did, SuiteIDType suite, ObjMap* map, CFileSaveFlagIF* file)
    : CSetOpFeature(did, suite, "MaskDimPrefs", "", static_cast<CtrlSurfaceIndex>(0)),
      mpMap(map),
      mpFile(file),
      mMaskDimAllKeysOn(kPIDMaskDimAllKeysOn, CBoolean(false), ""),
      mMaskInhibit(kPIDMaskInhibit, CBoolean(false), ""),
      mpRegs(new CParamRegistrations(map, this)) {
    mClassName = "CMaskDimPrefs";
    // Both switches are registered under the suite's profile device and under did itself, so
    // either address leads to the same two values.
    for (const CDeviceID& d : {CDeviceID(CSuiteProfileDeviceID(did)), did}) {
        mpRegs->feature(d, mMaskDimAllKeysOn);
        mpRegs->feature(d, mMaskInhibit);
    }
}

CMaskDimPrefs::~CMaskDimPrefs() {
    // Deleted here, before the member parameters that the registrations refer to are destroyed.
    delete mpRegs;
}


short CMaskDimPrefs::applySetOp(CPISetData& msg, SetOp op) {
    return applyPreferenceSet(mpMap, msg, op, mpFile);
}

void CMaskDimPrefs::doSave(XMLNode& node) {
    node << mMaskDimAllKeysOn << mMaskInhibit;
}

void CMaskDimPrefs::doLoad(XMLNode& node) {
    node >> mMaskDimAllKeysOn >> mMaskInhibit;
}

CDeviceID CKeyDropPrefs::meDevice(int me) {
    return CDeviceID(CKeyDropConfigID(
        CDeviceID(static_cast<eLogicalMEId>(me), static_cast<eEMemLevel>(0),
                  static_cast<eFieldPresent>(0), static_cast<eMEPartitionType>(2))));
}

CKeyDropPrefs::CKeyDropPrefs(CDeviceID did, SuiteIDType suite, ObjMap* map)
    : CFeature(did, suite, "KEY_DROP_PREFS", "1", static_cast<CtrlSurfaceIndex>(0)),
      mpRegs(new CParamRegistrations(map, this)) {
    mClassName = "CKeyDropPrefs";
    for (int m = 0; m < kNumMEs; ++m) {
        // The range 0 to 63 holds a six-bit mask; a value of 5, binary 101, sets bits 0 and 2.
        mKeyToDrop[m] = new CParamState(kPIDKeyToDrop, 0, 0, 63, "");
        mpRegs->direct(meDevice(m), *mKeyToDrop[m]);
    }
}

CKeyDropPrefs::~CKeyDropPrefs() {
    // The registrations go first, while the parameters they refer to still exist.
    delete mpRegs;
    for (CParamState* p : mKeyToDrop)
        delete p;
}

unsigned short CKeyDropPrefs::getKeyDropEnables(int me) const {
    return me >= 0 && me < kNumMEs ? static_cast<unsigned short>(mKeyToDrop[me]->hcGetVal()) : 0;
}

void CKeyDropPrefs::doSave(XMLNode& node) {
    for (CParamState* p : mKeyToDrop)
        node << *p;
}

void CKeyDropPrefs::doLoad(XMLNode& node) {
    for (CParamState* p : mKeyToDrop)
        node >> *p;
}
