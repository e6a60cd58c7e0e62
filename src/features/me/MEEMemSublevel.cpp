/*
 * Ties a keyframed sublevel to its suite's E-MEM master, which is looked up anew on each use and
 * may be absent. The level is worked out from the partition callback at each request, so no
 * partition is stored here.
 */
#include "features/me/MEEMemSublevel.h"

#include "core/FrameMsg.h"
#include "emem/EMemLevel.h"
#include "emem/MasterEMem.h"
#include "runtime/ReportLine.h"

CMEEMemSublevel::CMEEMemSublevel(CEMemFeatureIF& feature, CDeviceID did, SuiteIDType suite,
                                 ObjMap* map, eLogicalMEId me, PartitionOf partition)
    : CEMemSublevelExplicitKfs(feature, did, suite, map, CFeatureBase::getSysAgentPtr(suite)),
      mME(me),
      mPartition(std::move(partition)) {
    mClassName = "CMEEMemSublevel";
}

CEMemSublevelLevelIF* CMEEMemSublevel::getAutoLevelPtr() {
    CFrFeatureMasterEMem* master = CFrFeatureMasterEMem::getMaster(getFeatureSuiteID());
    if (!master)
        return nullptr;
    // Without a callback the partition is 0, and values above 1 also fall back to 0: 1 stays 1, 2
    // becomes 0.
    const unsigned short partition = mPartition ? mPartition() : 0;
    return master->getLevelObject(CEMemLevel::getEMemLevel(
        mME, static_cast<eMEPartitionType>(partition > 1 ? 0 : partition)));
}

bool CMEEMemSublevel::joinSuite() {
    return CFrFeatureMasterEMem::registerSublevel(*this, getFeatureSuiteID());
}

void CMEEMemSublevel::leaveSuite() {
    if (CFrFeatureMasterEMem* master = CFrFeatureMasterEMem::getMaster(getFeatureSuiteID()))
        master->unregisterSublevelFromSuite(this);
    // Runs even when the suite has no master.
    unregisterFromLevel();
}

eIOCReturnType readySublevelJoinsSuite(CEMemSublevelKfs& sublevel, CFrameMsg& msg,
                                       SuiteIDType suite, const std::string& owner) {
    const eIOCReturnType result = sublevel.processMsg(msg);
    if (!CFrFeatureMasterEMem::registerSublevel(sublevel, suite))
        reportLine(kReportError, "%s: the suite's E-MEM did not take its sublevel\n",
                   owner.c_str());
    // A refused registration is only reported: the message still succeeds and the caller gets the
    // result of processMsg.
    msg.setOperationSuccess(true);
    return result;
}
