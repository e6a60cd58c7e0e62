/*
 * Lets a bank of scaler features act as a single E-MEM feature by passing each operation to those
 * that selected() returns. The base class builds and owns the sublevel, and the derived classes
 * decide which features it reaches. Setup runs in stages: the base constructor creates the
 * sublevel, the derived constructor registers its parameters, and the IOC ready-set message
 * registers it with the suite's master.
 */
#include "features/scaler/ScalerEMem.h"

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "emem/EMemSublevelKfs.h"
#include "emem/MasterEMem.h"
#include "features/scaler/FrFeatureMatchDef.h"
#include "features/scaler/FrFeatureSetDef.h"
#include "fileops/xml/XmlNode.h"
#include "ids/SuiteID.h"
#include "runtime/ReportLine.h"

CScalerEMem::CScalerEMem(CDeviceID did, CDeviceID sublevelDid, SuiteIDType suite, ObjMap* map,
                         const char* name, eEMemSublevelType type)
    : CFeatureBase(did, suite, kSurfaceA),
      CEMemRegOpsEach(did, name),
      mpMap(map),
      mName(type == kSublevelSetDef ? "SetDef" : "MatchDef"),
      mType(type) {
    mClassName = name;
    mpSublevel = std::make_unique<CEMemSublevelRegularKfs>(
        *this, sublevelDid, suite, map, getSysAgentPtr(suite),
        &CFrFeatureMasterEMem::getAssignServices());
    if (mpMap)
        mpMap->registerMailBoxAppRef(did.getID(), this);
}

CScalerEMem::~CScalerEMem() {
    if (mpMap)
        mpMap->unregisterMailBoxAppRef(getDevice().getID());
    // The master may be absent, hence the test. Both removals happen in the destructor's body,
    // while the sublevel still exists.
    if (CFrFeatureMasterEMem* master = CFrFeatureMasterEMem::getMaster(getFeatureSuiteID()))
        master->unregisterSublevelFromSuite(mpSublevel.get());
    mpSublevel->unregisterFromLevel();
}

eIOCReturnType CScalerEMem::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() != kIOCOpTypeIOCReadySet)
        return processCommonMsgs(msg);
    // The sublevel handles the message before it is offered to the master. Its result is returned
    // even if the master refuses it; that refusal is only reported.
    const eIOCReturnType result = mpSublevel->processMsg(msg);
    if (!CFrFeatureMasterEMem::registerSublevel(*mpSublevel, getFeatureSuiteID()))
        reportLine(kReportError, "%s: the suite's E-MEM did not take its sublevel\n",
                   mName.c_str());
    return result;
}

void CScalerEMem::doEMemSave(XMLNode& node) {
    forEachRegOps([&](CEMemRegDiskOpsIF& f) { node << f; });
}

void CScalerEMem::doEMemLoad(XMLNode& node) {
    forEachRegOps([&](CEMemRegDiskOpsIF& f) { node >> f; });
}

CEMemSublevel* CScalerEMem::getEMemObject() {
    return mpSublevel.get();
}

CSetDefEmem::CSetDefEmem(CDeviceID did, SuiteIDType suite, ObjMap* map)
    : CScalerEMem(did, CDeviceID(static_cast<eSetDefEmem>(0), static_cast<eEMemLevel>(1)), suite,
                  map, "SetDefEmem", kSublevelSetDef) {
    // Registering forwards to the selected features, so it waits until
    // this class can select them.
    sublevel().registerParams();
    // Of the SetDef sublevels, only the one for kSuite1 starts out acquired.
    sublevel().setSublevelAcquired(suite == kSuite1);
}

void CSetDefEmem::setFeatureSetDefPointer(int n, CFrFeatureSetDef* feature) {
    // An index outside the bank is ignored, and null empties a slot. The pointers are not owned,
    // so a slot must be emptied before its feature is destroyed.
    if (n >= 0 && n < scaler::kNumScalers)
        mpFeatures[n] = feature;
}

CEMemRegDiskOpsIF* CSetDefEmem::selected(int i) const {
    // Ownership is checked on every call, so a change of output suite takes effect at once. If
    // feature 5 moves to another suite, this sublevel's next pass skips it and that suite's
    // sublevel can reach it. The index is not checked; forEachRegOps keeps it in range.
    CFrFeatureSetDef* feature = mpFeatures[i];
    return feature && feature->getOutputSuite() == getFeatureSuiteID() ? feature : nullptr;
}

CMatchDefEmem::CMatchDefEmem(CDeviceID did, SuiteIDType suite, ObjMap* map)
    : CScalerEMem(did, CDeviceID(static_cast<eMatchDefEmem>(0), static_cast<eEMemLevel>(1)), suite,
                  map, "MatchDefEmem", kSublevelMatchDef) {
    sublevel().registerParams();
    sublevel().setSublevelAcquired(true);
    updateLevelAssignment();
}

void CMatchDefEmem::setFeatureMatchDefPointer(int n, CFrFeatureMatchDef* feature) {
    if (n >= 0 && n < scaler::kNumScalers)
        mpFeatures[n] = feature;
}

CEMemRegDiskOpsIF* CMatchDefEmem::selected(int i) const {
    // There is no suite test here. An empty slot stays null through the conversion to the base
    // class, so forEachRegOps skips it.
    return mpFeatures[i];
}
