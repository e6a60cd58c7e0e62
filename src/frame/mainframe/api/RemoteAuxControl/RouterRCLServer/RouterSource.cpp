/*
 * Keeps the router's numbered sources, each with a name, a protect level and an acquisition state,
 * and publishes the names in two parameter lists. A name written to a source reaches setAbs, which
 * passes it to the router as a take and stores nothing itself; the stored name changes in
 * setRouterSourceName, where the list updates the source first and then both parameter lists.
 * setDefined decides which sources take part in acquisition, so acquireRouterSrc does nothing for
 * a source that is not defined. The functions at the end print this state for a console.
 */
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RouterSource.h"

#include <string>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamList.h"
#include "config/SuiteProfileIOCServices.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/LogicalRouter.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "panellink/ListItemsA.h"
#include "runtime/ReportLine.h"

namespace {

unsigned short sourceOf(const CDeviceID& did) {
    eRouterIDType type;
    CSourceID source(0);
    did.decode(type, source);
    return source.mValue;
}

// The inverse of sourceOf. The router type is fixed, so equal numbers give equal device IDs.
CDeviceID sourceDevice(unsigned short n) {
    return CDeviceID(static_cast<eRouterIDType>(0), CSourceID(n));
}

}  // namespace

// ---- one router source

CRouterSource::CRouterSource(CDeviceID did, ObjMap* map, CLogicalRouter* router)
    : CAcquisitionState(did, map, "RouterSource", kAcqListSelector1, kSystemSuite,
                        CAcquisitionState::kNoLogicalDevice),
      mpMap(map),
      mpRouter(router),
      mName(kPIDName, kCPLWritable, std::string(), "Name"),
      mSource(sourceOf(did)),
      mRMemEnable(kPIDRMemEnable, kCPLWritable, true, "RMemEnable"),
      mProtectLevel(kRouterNoProtection),
      mDefined(false) {
    mClassName = "CRouterSource";
    if (mpMap) {
        // The object map is given the addresses of this source and its members, so the destructor
        // has to withdraw all three registrations.
        mpMap->registerAppObjRef(did, &mName, this);
        mpMap->registerParamRef(did, &mRMemEnable, this);
        mpMap->registerMailBoxAppRef(did.getID(), this);
    }
}

CRouterSource::~CRouterSource() {
    if (mpMap) {
        mpMap->unregisterAppObjRef(kPIDName, getDevice());
        mpMap->unregisterAppObjRef(kPIDRMemEnable, getDevice());
        mpMap->unregisterMailBoxAppRef(getDevice().getID());
    }
}

short CRouterSource::setAbs(CPISetData& msg) {
    // The written name is the request, and mSource says which source it was written to. mName is
    // left alone here.
    if (msg.getPID() == kPIDName && mpRouter)
        mpRouter->xptTake(mSource, msg.getVal(std::string()));
    return 0;
}

eIOCReturnType CRouterSource::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() != kIOCOpTypeOpActionCustom)
        return processCommonMsgs(msg);
    if (msg.getOpAction() != kActionProtectLevel) {
        reportLine(kReportError,
                   "ERROR: %s::processMsg() custom action called with un-supported optype "
                   "'%d'.\n",
                   mClassName.c_str(), msg.getOpAction());
        return kIOCFail;
    }
    // Without a router, or for a number above kNumSources, the level stays as it was and the
    // message still succeeds. The level is stored before needsProtection runs, so a read from
    // within that call finds the new one.
    if (mpRouter && mSource <= CRouterSourceList::kNumSources) {
        short level = 0;
        msg.getParamVal1(level);
        mProtectLevel = level;
        mpRouter->needsProtection(mSource);
    }
    return kIOCSuccess;
}

// On acquisition the protect level is taken from the profile of the suite that now holds the
// source. After a release, or when that suite has no agent, the last level stays.
void CRouterSource::updateSuiteAcquisitionObservers(bool) {
    if (!isAcquired())
        return;
    if (const CAgent* agent = getConstAgentPtr(getAssignedSuiteId())) {
        CSuiteProfileIOCServices profile(*agent);
        mProtectLevel =
            profile.getInt16Value(CDeviceID(static_cast<eSuitePref>(0),
                                            static_cast<eRouterIDType>(0), CSourceID(mSource)),
                                  kPIDRouterTypeRouterLevel);
    }
}

bool CRouterSource::setRouterSourceName(const std::string& name) {
    // An unchanged name stops here, so the router is not asked to refresh for nothing.
    if (name == mName.hcGetVal())
        return false;
    mName = name;
    if (mpRouter)
        mpRouter->refreshRouterSourceNameList(mSource, name);
    return true;
}

// ---- the list

CRouterSourceList::CRouterSourceList(CDeviceID routerDid, CLogicalRouter* router, ObjMap* map)
    : CAcquisitionMap(sourceDevice(0), map, static_cast<EncodingType>(kDIDRouterSource),
                      "RouterDstAcquisitions", CDeviceID(0ul), CDeviceID(0ul), CDeviceID(0ul),
                      CDeviceID(0ul)),
      mpMap(map),
      mpRouter(router),
      mpNameItems{},
      mpNamePlusItems{},
      mpNames(std::make_unique<CParamList>(kLIDNames, kListNumber, routerDid)),
      mpNamesPlus(std::make_unique<CParamList>(kLIDNamePlus, kListNumber, routerDid)) {
    mClassName = "CRouterSourceList";
    // Source numbers start at 1 and slots at 0, so source 1 is in slot 0 of each array. The
    // pointers returned by insert are kept under the same index, so that a rename can change its
    // item without a search.
    for (unsigned short n = 1; n <= kNumSources; ++n) {
        mSources[n - 1] = std::make_unique<CRouterSource>(sourceDevice(n), map, router);
        CListItemName name;
        name = mSources[n - 1]->getRouterSourceName();
        mpNameItems[n - 1] = mpNames->insert(0, &name);
        CListItemNamePlus plus;
        plus.setNameID(n, false, mSources[n - 1]->getRouterSourceName());
        mpNamePlusItems[n - 1] = mpNamesPlus->insert(0, &plus);
    }
    if (mpMap) {
        mpMap->registerList(mpNames.get(), nullptr);
        mpMap->registerList(mpNamesPlus.get(), nullptr);
    }
}

CRouterSourceList::~CRouterSourceList() {
    if (mpMap) {
        mpMap->unregisterList(mpNames.get());
        mpMap->unregisterList(mpNamesPlus.get());
    }
    // Only defined sources were inserted as acquisition elements. They must be removed here,
    // because mSources is destroyed before the base class, which would otherwise be left with
    // elements that no longer exist.
    for (auto& s : mSources)
        if (s && s->isDefined())
            removeAcquisitionElement(s.get());
}

CRouterSource* CRouterSourceList::getSource(unsigned short n) const {
    return inRange(n) ? mSources[n - 1].get() : nullptr;
}

bool CRouterSourceList::setRouterSourceName(const std::string& name, unsigned short n) {
    CRouterSource* s = getSource(n);
    if (!s)
        return false;
    // Runs before either list lock is taken, so the router's refresh is not called under a lock of
    // this method. The lists are rewritten even when the name is unchanged; only the return value
    // tells the difference.
    const bool changed = s->setRouterSourceName(name);
    {
        CParamListLock lock(*mpNames);
        if (mpNameItems[n - 1])
            *static_cast<CListItemName*>(mpNameItems[n - 1]) = name;
        mpNames->listHasChanged();
    }
    {
        // The first lock has been released by now: the two list locks are never held together
        // here, so they need no common order.
        CParamListLock lock(*mpNamesPlus);
        if (mpNamePlusItems[n - 1])
            static_cast<CListItemNamePlus*>(mpNamePlusItems[n - 1])->setNameID(n, false, name);
        mpNamesPlus->listHasChanged();
    }
    return changed;
}

std::string CRouterSourceList::getRouterSourceName(unsigned short n) const {
    const CRouterSource* s = getSource(n);
    return s ? s->getRouterSourceName() : std::string();
}

void CRouterSourceList::setRouterRmemEnable(unsigned short n, bool enable) {
    if (CRouterSource* s = getSource(n))
        s->setRmemEnable(enable);
}

bool CRouterSourceList::getRouterRmemEnable(unsigned short n) const {
    const CRouterSource* s = getSource(n);
    return s && s->getRmemEnable();
}

bool CRouterSourceList::isDefined(unsigned short n) const {
    const CRouterSource* s = getSource(n);
    return s && s->isDefined();
}

void CRouterSourceList::setDefined(unsigned short n, bool defined) {
    CRouterSource* s = getSource(n);
    // Repeating the current state does nothing, which keeps each insert paired with one remove.
    if (!s || s->isDefined() == defined)
        return;
    s->setDefined(defined);
    if (defined) {
        insertAcquisitionElement(s, true);
        return;
    }
    // The source is released while it is still an element of the map. Its defined flag is already
    // false, so acquireRouterSrc refuses it from here on, while the release does not look at that
    // flag.
    if (s->isAcquired())
        releaseRouterSrcAcquistion(n);
    removeAcquisitionElement(s);
}

void CRouterSourceList::acquireRouterSrc(unsigned short n, SuiteIDType suite) {
    CRouterSource* s = getSource(n);
    if (s && s->isDefined())
        acquireResource(s->getDevice(), suite, s->getDevice());
}

void CRouterSourceList::releaseRouterSrcAcquistion(unsigned short n) {
    // The suite and the physical device come from the source's own state, so the caller need not
    // know who holds it.
    if (CRouterSource* s = getSource(n))
        releaseResource(s->getDevice(), s->getAssignedSuiteId(), CDeviceID(s->getPhysicalDID()));
}

bool CRouterSourceList::isAcquired(unsigned short n) const {
    const CRouterSource* s = getSource(n);
    return s && s->isAcquired();
}

bool CRouterSourceList::isAcquiredBy(SuiteIDType suite, unsigned short n) const {
    const CRouterSource* s = getSource(n);
    return s && s->isAcquired() && s->isAcquiredBy(suite);
}

// Returns -1 for a number that has no source.
int CRouterSourceList::getRouterProtectLevelFortheSrc(unsigned short n) const {
    const CRouterSource* s = getSource(n);
    return s ? s->getProtectLevel() : -1;
}

void CRouterSourceList::showSrcDstLists() const {
    std::string out = "CRouterSourceLists\n";
    // Held to the end of the method, so the items of the second list stay steady while their names
    // are read.
    CParamListLock lock(*mpNamesPlus);
    const bool plus = mpNamesPlus->getItemCount() > 0;
    for (unsigned short n = 1; n <= kNumSources; ++n) {
        const unsigned i = n - 1u;
        out += " srcID:" + std::to_string(n) + " i=" + std::to_string(i);
        out += mSources[i]->isDefined() ? "  defined" : " !defined";
        if (mpNameItems[i])
            out += " mpListItemName[" + std::to_string(i) +
                   "]:" + static_cast<const char*>(*static_cast<CListItemName*>(mpNameItems[i]));
        out += " mpRouterSource[" + std::to_string(i) + "]:" + mSources[i]->getRouterSourceName();
        if (plus && mpNamePlusItems[i])
            out += " mRouterSourceNameList[" + std::to_string(i) +
                   "]:" + static_cast<CListItemNamePlus*>(mpNamePlusItems[i])->getName();
        out += "\n";
    }
    // The text goes through "%s" because it contains names: a percent sign in one must not be read
    // as a format.
    reportLine(kReportInformation, "%s", out.c_str());
}

namespace {

// Returns null while there is no router instance, in which case the commands below print nothing.
CRouterSourceList* consoleSourceList() {
    CLogicalRouter* router = CLogicalRouter::getInstance();
    return router ? router->getRouterSourceList() : nullptr;
}

}  // namespace

// C linkage keeps the names of these commands unmangled, so they can be found by their plain
// names.
extern "C" void showRtrAcq() {
    if (CRouterSourceList* list = consoleSourceList())
        list->showAcquisitions();
}

extern "C" void showRtrAcqList(int list) {
    if (CRouterSourceList* sources = consoleSourceList())
        sources->showAcquisitionList(static_cast<unsigned short>(list));
}

extern "C" void showRtrLogGroups() {
    if (CRouterSourceList* list = consoleSourceList())
        list->showLogicalGroupsList();
}

extern "C" void showRtrSrcDstList() {
    if (CRouterSourceList* list = consoleSourceList())
        list->showSrcDstLists();
}
