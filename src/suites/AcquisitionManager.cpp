/*
 * Routes every acquisition request to the map registered for the encoding type of the physical
 * device or group concerned. A panel event passes through handleEvent, which takes the resource
 * mutex and finds the sender's suite, then through one handler that reads the device IDs, forwards
 * the request, starts the recomputation and sets the suite's status. The resource mutex spans the
 * whole event, while the acquisition mutex is taken anew inside the forwarding calls. Forwarded
 * calls that succeed mark the data dirty, and a load clears that mark.
 */
#include "suites/AcquisitionManager.h"

#include <cstdio>
#include <functional>
#include <string>

#include "api/cpi/ObjMap.h"
#include "core/Agent.h"
#include "core/ServiceRegistry.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CpiEventData.h"
#include "runtime/ReportLine.h"
#include "suites/AcquisitionMap.h"
#include "suites/FrFeatureSuiteState.h"
#include "suites/SuiteResourcesIF.h"

// Null before createInstance and again after destroyInstance, so users of getInstance have to test
// it.
CAcquisitionManager* CAcquisitionManager::mpInstance = nullptr;

namespace {

// Stands for "no device" in the lookups' results, and for the physical ID of an assign event that
// names none.
const unsigned long kNoDevice = 0xFFFFFFFFul;
const int kComponentAcquisitionMgr = 12;
// A file-operations error of the section.
const int kSectionErrorCode = 1005;

// The big-endian 32-bit value at offset, which the caller has checked.
unsigned long readU32(const unsigned char* p, unsigned long offset) {
    // The bytes 00 00 01 2C give 300. Each byte is widened before its shift, since a byte of 0x80
    // or more shifted by 24 would not fit a signed int.
    p += offset;
    return static_cast<unsigned long>(p[0]) << 24 | static_cast<unsigned long>(p[1]) << 16 |
           static_cast<unsigned long>(p[2]) << 8 | static_cast<unsigned long>(p[3]);
}

// Has to be asked before each readU32, which checks nothing itself.
bool hasBytes(const CpiEventData& event, unsigned long n) {
    return event.getVal(nullptr) != nullptr && event.getExtraDataSize() >= n;
}

// Looked up afresh on each call and null while no such service is registered; the callers test for
// that.
CSuiteResourcesIF* resourceMgr() {
    return CServiceRegistry::instance().find<CSuiteResourcesIF>();
}

// Without a resource manager the status is dropped silently.
void setStatus(SuiteIDType suite, eSuiteAssignEventStatus status) {
    if (CSuiteResourcesIF* mgr = resourceMgr())
        mgr->setSuiteAssignEventStatus(status, suite);
}

EncodingType typeOf(const CDeviceID& did) {
    return static_cast<EncodingType>(did.decodeType());
}

}  // namespace

// The new object is also registered with the map under its own device ID, and the destructor takes
// that registration back. A null map is accepted and only skips the registration.
bool CAcquisitionManager::createInstance(ObjMap* map) {
    if (mpInstance != nullptr)
        return false;
    const CDeviceID did(static_cast<eSystemComponents>(kComponentAcquisitionMgr), kSuite1,
                        static_cast<eCopySwapObjID>(0));
    mpInstance = new CAcquisitionManager(did, map);
    if (map)
        map->regEventObjRef(did.getID(), mpInstance);
    return true;
}

// May be called with no instance, as deleting a null pointer does nothing, and leaves
// createInstance free to build a new one.
void CAcquisitionManager::destroyInstance() {
    delete mpInstance;
    mpInstance = nullptr;
}

CAcquisitionManager::CAcquisitionManager(CDeviceID did, ObjMap* map)
    : CFeatureBase(did),
      mpObjMap(map),
      mNVDirty(false),
      mpAcquisitionMutex(new CSyncMutex(false, "AcquisitionMutex")) {
    mClassName = "CAcquisitionManager";
}

// The event registration goes before the mutex, which the event handlers use. The registered maps
// are not deleted here, as the manager keeps only pointers to them.
CAcquisitionManager::~CAcquisitionManager() {
    if (mpObjMap)
        mpObjMap->unregEventObjRef(getDevice().getID());
    delete mpAcquisitionMutex;
}

// Null for a type without a registered map; the forwarding calls turn that into a false result.
CAcquisitionMapIF* CAcquisitionManager::mapOf(EncodingType type) const {
    auto it = mMaps.find(static_cast<int>(type));
    return it == mMaps.end() ? nullptr : it->second;
}

CAcquisitionMapIF* CAcquisitionManager::mapOf(const CDeviceID& did) const {
    return mapOf(typeOf(did));
}

// Only ever sets the mark, so a call that fails does not hide a change made earlier.
bool CAcquisitionManager::changed(bool result) {
    if (result)
        mNVDirty = true;
    return result;
}

// A second map for the same type replaces the first one.
void CAcquisitionManager::registerAcquisitionMap(EncodingType type, CAcquisitionMapIF* map) {
    CSyncLock guard(*mpAcquisitionMutex);
    mMaps[static_cast<int>(type)] = map;
}

// ---- forwarding

bool CAcquisitionManager::acquireResource(const CDeviceID& logical, SuiteIDType suite,
                                          const CDeviceID& physical) {
    CSyncLock guard(*mpAcquisitionMutex);
    // The physical ID picks the map, because the maps are kept by the type of physical devices.
    CAcquisitionMapIF* map = mapOf(physical);
    return changed(map && map->acquireResource(logical, suite, physical));
}

// The caller knows only the logical ID, so the physical one is looked up first. Lookup and release
// share one hold of the mutex, so no other forwarding call can reassign the device in between.
bool CAcquisitionManager::releaseResource(const CDeviceID& logical, SuiteIDType suite) {
    CSyncLock guard(*mpAcquisitionMutex);
    const unsigned long physical = getResourceDeviceID(logical, suite);
    if (physical == kNoDevice)
        return false;
    CAcquisitionMapIF* map = mapOf(CDeviceID(physical));
    return changed(map && map->releaseResource(logical, suite, CDeviceID(physical)));
}

// The group is named by a device ID: its type picks the map here, and the map finds the group from
// it.
bool CAcquisitionManager::acquireAllInGroup(const CDeviceID& group, SuiteIDType suite) {
    CSyncLock guard(*mpAcquisitionMutex);
    CAcquisitionMapIF* map = mapOf(group);
    return changed(map && map->acquireAllInGroup(suite, group));
}

bool CAcquisitionManager::releaseAllInGroup(const CDeviceID& group, SuiteIDType suite) {
    CSyncLock guard(*mpAcquisitionMutex);
    CAcquisitionMapIF* map = mapOf(group);
    return changed(map && map->releaseAllInGroup(suite, group));
}

bool CAcquisitionManager::setAcquirability(const CDeviceID& physical, bool acquirable) {
    CSyncLock guard(*mpAcquisitionMutex);
    CAcquisitionMapIF* map = mapOf(physical);
    return changed(map && map->setAcquirability(physical, acquirable));
}

// Takes no lock here, since forEachMap locks for each map.
bool CAcquisitionManager::acquireAllInSuite(SuiteIDType suite) {
    return changed(
        forEachMap([suite](CAcquisitionMapIF& map) { return map.acquireAllInSuite(suite); }));
}

bool CAcquisitionManager::releaseAllInSuite(SuiteIDType suite) {
    return changed(
        forEachMap([suite](CAcquisitionMapIF& map) { return map.releaseAllInSuite(suite); }));
}

bool CAcquisitionManager::forEachMap(const std::function<bool(CAcquisitionMapIF&)>& step) {
    bool any = false;
    // The mutex is let go between two maps.
    for (const auto& entry : mMaps) {
        CSyncLock guard(*mpAcquisitionMutex);
        // The step runs on the remaining maps even after one has succeeded, so that the whole
        // suite is covered.
        if (entry.second && step(*entry.second))
            any = true;
    }
    return any;
}

// Asks the maps in ascending order of type number and returns the first match. It takes no lock of
// its own; releaseResource calls it with the mutex held.
unsigned long CAcquisitionManager::getResourceDeviceID(const CDeviceID& logical,
                                                       SuiteIDType suite) {
    for (const auto& entry : mMaps) {
        if (entry.second == nullptr)
            continue;
        const unsigned long physical = entry.second->getResourceDeviceID(logical, suite);
        if (physical != kNoDevice)
            return physical;
    }
    return kNoDevice;
}

// The outputs count only when the result is true: CAcquisitionMap also fills them for a device it
// knows but that nobody holds.
bool CAcquisitionManager::getLogicalDeviceID(const CDeviceID& physical, CDeviceID& logical,
                                             SuiteIDType& suite) {
    for (const auto& entry : mMaps) {
        if (entry.second && entry.second->getLogicalDeviceIDSuite(physical, logical, suite))
            return true;
    }
    return false;
}

// A type of 0 means that the type is taken from the device ID itself. The result does not go
// through changed(), so registering a group member does not mark the data dirty.
bool CAcquisitionManager::registerPOUwithAcquisitionGroup(unsigned long did, EncodingType type,
                                                          eAcqisitionListSelector selector) {
    CSyncLock guard(*mpAcquisitionMutex);
    CAcquisitionMapIF* map = mapOf(static_cast<int>(type) != 0 ? type : typeOf(CDeviceID(did)));
    return map && map->addLogicalGroupInfoItem(did, selector);
}

bool CAcquisitionManager::getResourceMutex(unsigned long ms) {
    // Without a frame no field step shares the mutex.
    CSuiteResourcesIF* mgr = resourceMgr();
    return mgr == nullptr || mgr->getResourceMutex(ms);
}

// Does nothing without a resource manager, to match getResourceMutex, which then reports success
// without taking anything.
void CAcquisitionManager::releaseResourceMutex() {
    if (CSuiteResourcesIF* mgr = resourceMgr())
        mgr->releaseResourceMutex();
}

void CAcquisitionManager::updateDataThatChangesOnAllSuiteAcquisitions(unsigned long did,
                                                                      SuiteIDType suite,
                                                                      bool acquired) {
    // The recomputation comes first, so whoever is notified finds the levels already reassigned.
    if (CSuiteResourcesIF* mgr = recomputeAfterChange(suite))
        mgr->acquisitionChangeNotify(CDeviceID(did), suite, acquired);
}

// The same for a change that concerns a whole device type instead of one device.
void CAcquisitionManager::updateDataThatChangesOnAllSuiteAcquisitions(EncodingType type,
                                                                      SuiteIDType suite,
                                                                      bool acquired) {
    if (CSuiteResourcesIF* mgr = recomputeAfterChange(suite))
        mgr->acquisitionChangeNotify(type, suite, acquired);
}

// Hands the manager back so that the callers can notify through it without a second lookup; null
// means that nothing was recomputed.
CSuiteResourcesIF* CAcquisitionManager::recomputeAfterChange(SuiteIDType suite) {
    CSuiteResourcesIF* mgr = resourceMgr();
    if (mgr) {
        mgr->recomputeLevelAssignments(suite);
        mgr->checkMEReentries(true, false);
    }
    return mgr;
}

// ---- panel events

void CAcquisitionManager::enjoyEvent(CpiEventData& event) {
    if (!handleEvent(event))
        reportLine(kReportError,
                   "ERROR: CAcquisitionManager::enjoyEvent() resulted in failure. EID=%u\n",
                   static_cast<unsigned>(event.getEid()));
}

// Looks the event ID up in a table, so a new panel event needs an entry there and a handler with
// the same signature. An ID not in the table is reported here and once more by enjoyEvent, because
// the result is false.
bool CAcquisitionManager::handleEvent(CpiEventData& event) {
    using Handler = bool (CAcquisitionManager::*)(CpiEventData&, SuiteIDType);
    static const struct {
        unsigned short eid;
        Handler handler;
    } kHandlers[] = {
        {kEIDSuiteAssignResource, &CAcquisitionManager::eventSuiteAcquireResource},
        {kEIDSuiteReleaseResource, &CAcquisitionManager::eventSuiteReleaseResource},
        {kEIDSuiteReleaseResourcesAll, &CAcquisitionManager::eventSuiteReleaseAll},
        {kEIDSuiteAcquireDesired, &CAcquisitionManager::eventSuiteAcquireAll},
    };
    for (const auto& entry : kHandlers) {
        if (entry.eid != event.getEid())
            continue;
        // Asked for only once the event is known. When the wait runs out the handler is not run,
        // and the suite's status stays as it was.
        if (!getResourceMutex(kResourceMutexWaitMs))
            return false;
        CAgent* agent = getSysAgentPtr(kSystemSuite);
        // Without an agent the sender cannot be traced to a suite, and the event counts for the
        // system suite.
        const SuiteIDType suite =
            agent ? agent->getSuiteID(event.getControlPointID()) : kSystemSuite;
        const bool ok = (this->*entry.handler)(event, suite);
        // The handlers report failure by their result, so each return from one passes through this
        // release. A return placed between the two calls would leave the mutex held.
        releaseResourceMutex();
        return ok;
    }
    reportLine(kReportError,
               "ERROR:CAcquisitionManager::enjoyEvent() called with unsupported EID=%u\n",
               static_cast<unsigned>(event.getEid()));
    return false;
}

// The payload is the logical device ID in bytes 0 to 3 and the physical one in bytes 4 to 7, both
// with the high byte first.
bool CAcquisitionManager::eventSuiteAcquireResource(CpiEventData& event, SuiteIDType suite) {
    // Without a whole logical device ID there is nothing to assign.
    if (!hasBytes(event, kDeviceIDBytes)) {
        reportLine(kReportError,
                   "ERROR:CAcquisitionManager::enjoyEvent() assign has no logical device\n");
        setStatus(suite, kSuiteAssignResourceFailed);
        return false;
    }
    const unsigned char* data = event.getVal(nullptr);
    const CDeviceID logical(readU32(data, 0));
    // A payload of 4 to 7 bytes has no whole physical ID, and kNoDevice is passed on in its place.
    const CDeviceID physical(hasBytes(event, 2 * kDeviceIDBytes) ? readU32(data, kDeviceIDBytes)
                                                                 : kNoDevice);
    const bool ok = acquireResource(logical, suite, physical);
    if (ok)
        updateDataThatChangesOnAllSuiteAcquisitions(logical.getID(), suite, true);
    // Set last, so that a suite reads "done" only after the recomputation and the notification
    // have run.
    setStatus(suite, ok ? kSuiteAssignResourceDone : kSuiteAssignResourceFailed);
    return ok;
}

// The logical ID is enough, as releaseResource finds the physical device; further payload bytes
// are ignored.
bool CAcquisitionManager::eventSuiteReleaseResource(CpiEventData& event, SuiteIDType suite) {
    if (!hasBytes(event, kDeviceIDBytes)) {
        reportLine(kReportError,
                   "ERROR:CAcquisitionManager::enjoyEvent() release has no logical device\n");
        setStatus(suite, kSuiteReleaseResourceFailed);
        return false;
    }
    const CDeviceID logical(readU32(event.getVal(nullptr), 0));
    const bool ok = releaseResource(logical, suite);
    if (ok)
        updateDataThatChangesOnAllSuiteAcquisitions(logical.getID(), suite, false);
    setStatus(suite, ok ? kSuiteReleaseResourceDone : kSuiteReleaseResourceFailed);
    return ok;
}

bool CAcquisitionManager::eventSuiteReleaseAll(CpiEventData& event, SuiteIDType suite) {
    return eventSuiteAll(event, suite, false);
}

bool CAcquisitionManager::eventSuiteAcquireAll(CpiEventData& event, SuiteIDType suite) {
    return eventSuiteAll(event, suite, true);
}

// The length of the payload picks the scope: fewer than 4 bytes mean everything in the suite, 4 or
// more name a group by a device ID. Both directions share this code and differ in the calls made
// and the status set.
bool CAcquisitionManager::eventSuiteAll(CpiEventData& event, SuiteIDType suite, bool acquire) {
    CSuiteResourcesIF* mgr = resourceMgr();
    bool ok = false;
    if (!hasBytes(event, kDeviceIDBytes)) {
        ok = acquire ? acquireAllInSuite(suite) : releaseAllInSuite(suite);
        // The cameras and transform engines follow the request whether or not any map changed
        // something, so ok plays no part here.
        if (mgr && acquire)
            mgr->acquireCamerasAndTransformEngines(suite);
        else if (mgr)
            mgr->releaseCamerasAndTransformEngines(suite);
        // kDIDME selects the overload by type, since no single device stands for a whole suite.
        if (ok)
            updateDataThatChangesOnAllSuiteAcquisitions(kDIDME, suite, acquire);
    } else {
        const CDeviceID group(readU32(event.getVal(nullptr), 0));
        ok = acquire ? acquireAllInGroup(group, suite) : releaseAllInGroup(group, suite);
        // A released group is followed up even when nothing was held.
        if (ok || !acquire)
            updateDataThatChangesOnAllSuiteAcquisitions(typeOf(group), suite, acquire);
    }
    if (acquire)
        setStatus(suite, ok ? kSuiteAcquireAllDone : kSuiteAcquireAllFailed);
    else
        setStatus(suite, ok ? kSuiteReleaseAllDone : kSuiteReleaseAllFailed);
    return ok;
}

// ---- saving and loading

void CAcquisitionManager::NVSave(XMLNode& node) {
    // Held over all maps, so the file gets one consistent picture. Saving does not clear the dirty
    // mark; that is left to the caller through setNVDirty.
    CSyncLock guard(*mpAcquisitionMutex);
    for (const auto& [type, map] : mMaps) {
        // Each map's data is filed under its type number, which is how NVLoad finds it again.
        ListItemXML item(node, static_cast<unsigned long>(type));
        node << item;
        if (item.getNode().isEmpty() || map == nullptr) {
            std::printf("could not create node in CAcquisitionManager.\n");
            continue;
        }
        map->NVSave(item.getNode());
    }
}

// Maps without an item in the file keep their present acquisitions; the others are emptied and
// then filled. The mutex is held over the whole load, including the recomputation.
void CAcquisitionManager::NVLoad(XMLNode& node) {
    CSyncLock guard(*mpAcquisitionMutex);
    for (const auto& [type, map] : mMaps) {
        ListItemXML item(node, static_cast<unsigned long>(type));
        node >> item;
        if (item.getNode().isEmpty() || map == nullptr)
            continue;
        // The present holders are released before the stored state is read, so the logical devices
        // hear of the release first and of the new acquisition afterwards.
        map->releaseAllInSuite(kSuite1);
        map->releaseAllInSuite(kSuite2);
        map->NVLoad(item.getNode());
    }
    // Runs once for each of the two types and suites, whatever the file contained, because the
    // releases above may have changed either suite.
    for (EncodingType type : {kDIDME, kDIDMachine}) {
        updateDataThatChangesOnAllSuiteAcquisitions(type, kSuite1, true);
        updateDataThatChangesOnAllSuiteAcquisitions(type, kSuite2, true);
    }
    // Comes last, so that marks set before or during the load are dropped.
    mNVDirty = false;
}

XMLNode& operator<<(XMLNode& node, CAcquisitionManager& mgr) {
    SectionHeaderXML section(node, "SuiteAcquisitionState", "1");
    node << section;
    if (section.getNode().isEmpty()) {
        reportLine(kReportError, "ERROR %d: Error in SuiteAcquisitionState\n", kSectionErrorCode);
        return node;
    }
    mgr.NVSave(section.getNode());
    return node;
}

// A file without the section is accepted silently and changes nothing, whereas a failure to create
// it on saving is reported.
XMLNode& operator>>(XMLNode& node, CAcquisitionManager& mgr) {
    SectionHeaderXML section(node, "SuiteAcquisitionState", "1");
    node >> section;
    if (!section.getNode().isEmpty())
        mgr.NVLoad(section.getNode());
    return node;
}
