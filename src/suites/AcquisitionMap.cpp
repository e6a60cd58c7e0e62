/*
 * Keeps one state object per physical device ID and mirrors it as a record in one of three
 * assignment lists, chosen by the state's selector. An acquisition or release changes the state
 * first, then its list record, and then tells the logical device by a message. The group and suite
 * operations walk these lists and send every element through the same single-device calls. Two
 * further lists tie logical and physical IDs to a list number, and the logical one supplies the
 * free IDs when a whole group is acquired. The state objects are held by pointer and not deleted
 * here.
 */
#include "suites/AcquisitionMap.h"

#include <cstdio>
#include <string>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamList.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/ListItem.h"
#include "panellink/ListItemsA.h"
#include "runtime/ReportLine.h"
#include "suites/AcquisitionManager.h"

namespace {

// Holds a list's lock for a scope (the lock is re-entrant).
class ListLock {
public:
    // A null list is accepted, and then neither end of the scope does anything.
    explicit ListLock(CParamList* list) : mpList(list) {
        if (mpList)
            mpList->waitForList(~0ul);
    }
    ~ListLock() {
        if (mpList)
            mpList->releaseList();
    }
    // A copy would release the list a second time.
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;

private:
    CParamList* mpList;
};

// The selectors form an unbroken range that doubles as the index into mpLists, so the order of the
// enumerators matters.
bool isGroupSelector(eAcqisitionListSelector selector) {
    return selector >= kAcqListSelector1 && selector <= kAcqListSelector3;
}

const eAcqisitionListSelector kSelectors[] = {kAcqListSelector1, kAcqListSelector2,
                                              kAcqListSelector3};

// The caller holds the list's lock, also while it uses the returned item. The cast relies on the
// assignment lists containing nothing but CListItemSuiteAssign records.
CListItemSuiteAssign* findAssignItem(CParamList* list, unsigned long physical) {
    for (CListItem* item = list->getFirst(); item; item = list->getNext(item)) {
        auto* assign = static_cast<CListItemSuiteAssign*>(item);
        if (assign->getPhysicalDID() == physical)
            return assign;
    }
    return nullptr;
}

}  // namespace

// Does nothing while there is no manager, so the manager has to be created before the maps.
void CAcquisitionMapIF::registerAcquisitionMap(EncodingType type, CAcquisitionMapIF* map) {
    if (CAcquisitionManager* mgr = CAcquisitionManager::getInstance())
        mgr->registerAcquisitionMap(type, map);
}

// Each list can be given a device ID of its own. An ID of 0 means the map's own device, and
// kNoDevice means that the list is created but not registered with the object map.
CAcquisitionMap::CAcquisitionMap(CDeviceID own, ObjMap* map, EncodingType type,
                                 const std::string& name, CDeviceID list1, CDeviceID list2,
                                 CDeviceID list3, CDeviceID groups)
    : CFeature(own, name, ""),
      mpObjMap(map),
      mEncodingType(type),
      mpLists{},
      mpLogicalGroups(nullptr),
      mpPhysicalGroups(nullptr) {
    mClassName = name;
    const CDeviceID given[kNumGroups] = {list1, list2, list3};
    auto listDevice = [&own](const CDeviceID& did) { return did.getID() == 0 ? own : did; };
    for (int i = 0; i < kNumGroups; ++i) {
        // List numbers start at 1 while the index starts at 0; getListNumber relies on the same
        // step of one.
        mpLists[i] = new CParamList(kLIDSuitePhysicalAssignment, static_cast<unsigned short>(i + 1),
                                    listDevice(given[i]));
        // Gets the ID as given, not the replaced one, because registerList tests for kNoDevice.
        registerList(mpLists[i], given[i]);
    }
    // The two group lists share a list ID and a device and are told apart only by the numbers 1
    // for logical and 2 for physical.
    mpLogicalGroups = new CParamList(kLIDUInt32Pair, 1, listDevice(groups));
    mpPhysicalGroups = new CParamList(kLIDUInt32Pair, 2, listDevice(groups));
    registerList(mpLogicalGroups, groups);
    registerList(mpPhysicalGroups, groups);
    // Comes last, because the manager may call into the map from here on and the calls need the
    // lists.
    registerWithAcquisitionMgr();
}

// Each list is taken out of the object map before it is deleted, so the object map is not left
// with a pointer to a dead list.
CAcquisitionMap::~CAcquisitionMap() {
    CParamList* lists[] = {mpLists[0], mpLists[1], mpLists[2], mpLogicalGroups, mpPhysicalGroups};
    for (CParamList* list : lists) {
        if (mpObjMap)
            mpObjMap->unregisterList(list);
        delete list;
    }
}

void CAcquisitionMap::registerList(CParamList* list, const CDeviceID& given) {
    if (mpObjMap && given.getID() != kNoDevice)
        mpObjMap->registerList(list, this);
}

void CAcquisitionMap::registerWithAcquisitionMgr() {
    registerAcquisitionMap(mEncodingType, this);
}

// ---- names and lists

std::string CAcquisitionMap::getSuiteName(SuiteIDType suite) {
    // The value 2 has no name of its own and comes out as "Unknown Suite(2)".
    switch (static_cast<int>(suite)) {
        case 0:
            return "Suite 1";
        case 1:
            return "Suite 2";
        case 3:
            return "Suite Unassigned";
        case 4:
            return "No Resource";
        default:
            return "Unknown Suite(" + std::to_string(static_cast<int>(suite)) + ")";
    }
}

// The selector with the value 1 gives list number 2, which is mpLists[1]. A selector outside the
// group range gives 1, in step with getAcquistionList, which then falls back to the first list.
unsigned short CAcquisitionMap::getListNumber(eAcqisitionListSelector selector) {
    return isGroupSelector(selector) ? static_cast<unsigned short>(selector + 1) : 1;
}

CParamList* CAcquisitionMap::getAcquistionList(eAcqisitionListSelector selector) const {
    return mpLists[isGroupSelector(selector) ? selector : 0];
}

// Announces the list as changed even if no record differs.
void CAcquisitionMap::forceIssueOfAcquisitionsList(eAcqisitionListSelector selector) {
    CParamList* list = getAcquistionList(selector);
    if (!list)
        return;
    ListLock lock(list);
    list->listHasChanged();
}

// With insertSorted the record goes before the first one with a larger physical ID: 0x20 added to
// 0x10 and 0x30 is put before 0x30. This keeps an order that is already there but does not create
// one.
void CAcquisitionMap::addAcquisitionInfoItem(CAcquisitionState* state, bool insertSorted) {
    CParamList* list = getAcquistionList(state->getListSelector());
    {
        ListLock lock(list);
        // Stays 0 when no sorting is asked for or no larger ID is found, and names no item to
        // insert before.
        unsigned long before = 0;
        if (insertSorted) {
            for (CListItem* item = list->getFirst(); item; item = list->getNext(item)) {
                if (static_cast<CListItemSuiteAssign*>(item)->getPhysicalDID() >
                    state->getPhysicalDID()) {
                    before = item->getItemID();
                    break;
                }
            }
        }
        CListItemSuiteAssign record(state->getPhysicalDID(),
                                    static_cast<unsigned long>(state->getAssignedSuiteId()),
                                    state->getLogicalDID());
        if (list->insert(before, &record) == nullptr)
            reportLine(kReportError, "ERROR CAcquisitionMap::addAcquisitionInfoItem null ptr\n");
    }
    forceIssueOfAcquisitionsList(state->getListSelector());
}

// A state without a record is no error, and the list is announced in either case.
void CAcquisitionMap::removeAcquisitionInfoItem(CAcquisitionState* state) {
    CParamList* list = getAcquistionList(state->getListSelector());
    {
        ListLock lock(list);
        if (CListItemSuiteAssign* item = findAssignItem(list, state->getPhysicalDID()))
            list->remove(item);
    }
    forceIssueOfAcquisitionsList(state->getListSelector());
}

// Finds the record by its physical ID and changes it in place, so it keeps its item ID and its
// position. A missing record is reported and then inserted, so that the list catches up with the
// state.
void CAcquisitionMap::updateAcquisitionInfoItem(unsigned long physical, SuiteIDType suite,
                                                unsigned long logical,
                                                eAcqisitionListSelector selector) {
    CParamList* list = getAcquistionList(selector);
    ListLock lock(list);
    CListItemSuiteAssign record(physical, static_cast<unsigned long>(suite), logical);
    if (CListItemSuiteAssign* item = findAssignItem(list, physical)) {
        list->modify(item->getItemID(), &record);
        return;
    }
    reportLine(kReportError,
               "ERROR CAcquisitionMap::updateAcquisitionInfoItem() item=%lxnot in "
               "SuiteAssignmentsList.  Attempting insert.\n",
               physical);
    if (list->insert(0, &record))
        std::printf("SUCCESS\n");
    else
        reportLine(kReportError, "INSERT FAILED\n");
}

void CAcquisitionMap::updateAcquisitionInfoItem(const CAcquisitionState& state) {
    updateAcquisitionInfoItem(state.getPhysicalDID(), state.getAssignedSuiteId(),
                              state.getLogicalDID(), state.getListSelector());
}

// A record pairs a device ID with the number of the assignment list it belongs to. Each ID appears
// once: adding it again succeeds but keeps the first number, even when the selector is a different
// one.
bool CAcquisitionMap::addGroupInfoItem(CParamList* list, unsigned long did,
                                       eAcqisitionListSelector selector, const char* errorText) {
    ListLock lock(list);
    for (CListItem* item = list->getFirst(); item; item = list->getNext(item)) {
        if (static_cast<CListItemUInt32Pair*>(item)->getVal1() == did)
            return true;
    }
    CListItemUInt32Pair record(did, getListNumber(selector));
    if (list->insert(0, &record) == nullptr) {
        reportLine(kReportError, "%s", errorText);
        return false;
    }
    return true;
}

bool CAcquisitionMap::addLogicalGroupInfoItem(unsigned long did, eAcqisitionListSelector selector) {
    return addGroupInfoItem(mpLogicalGroups, did, selector,
                            "ERROR CAcquisitionMap::addLogicalGroupInfoItem null ptr\n");
}

bool CAcquisitionMap::addPhysicalGroupInfoItem(unsigned long did,
                                               eAcqisitionListSelector selector) {
    return addGroupInfoItem(mpPhysicalGroups, did, selector,
                            "ERROR CAcquisitionMap::addPhysicalGroupInfoItem null ptr\n");
}

// ---- elements

bool CAcquisitionMap::addElement(CAcquisitionState* state, bool physicalGroupItem,
                                 bool insertSorted) {
    // A null state or an ID that is already present also gives true. In the second case the
    // earlier object stays and the new one is not taken over, so true does not prove that this
    // object is in use.
    if (state == nullptr || mStates.count(state->getPhysicalDID()) != 0)
        return true;
    mStates[state->getPhysicalDID()] = state;
    addAcquisitionInfoItem(state, insertSorted);
    // A failure here is reported by the call itself and does not undo the element.
    if (physicalGroupItem)
        addPhysicalGroupInfoItem(state->getPhysicalDID(), state->getListSelector());
    return true;
}

bool CAcquisitionMap::addAcquisitionElement(CAcquisitionState* state, bool physicalGroupItem) {
    return addElement(state, physicalGroupItem, false);
}

bool CAcquisitionMap::insertAcquisitionElement(CAcquisitionState* state, bool physicalGroupItem) {
    return addElement(state, physicalGroupItem, true);
}

// Takes the ID out of the assignment list, the state table and the physical group list. The state
// object itself lives on and remains the caller's concern.
bool CAcquisitionMap::removeAcquisitionElement(CAcquisitionState* state) {
    if (state == nullptr)
        return true;
    auto it = mStates.find(state->getPhysicalDID());
    if (it == mStates.end())
        return true;
    removeAcquisitionInfoItem(state);
    mStates.erase(it);
    ListLock lock(mpPhysicalGroups);
    for (CListItem* item = mpPhysicalGroups->getFirst(); item;
         item = mpPhysicalGroups->getNext(item)) {
        if (static_cast<CListItemUInt32Pair*>(item)->getVal1() == state->getPhysicalDID()) {
            mpPhysicalGroups->remove(item);
            // An ID occurs only once in this list, and the removed item must not be used to step
            // on to the next.
            break;
        }
    }
    return true;
}

// Null for an ID that was never added; the callers take that as "not ours" and fail.
CAcquisitionState* CAcquisitionMap::getResourceObjectPtr(const CDeviceID& physical) {
    auto it = mStates.find(physical.getID());
    return it == mStates.end() ? nullptr : it->second;
}

const CAcquisitionState* CAcquisitionMap::getResourceObjectPtr(const CDeviceID& physical) const {
    auto it = mStates.find(physical.getID());
    return it == mStates.end() ? nullptr : it->second;
}

// ---- rules

bool CAcquisitionMap::isOkToAcquire(const CDeviceID&, const CDeviceID&, SuiteIDType) {
    // Sets no restriction. acquireResource asks this before it touches a state, and NVLoad before
    // it lets a loaded pairing stand.
    return true;
}

// Logical ID and suite must both match, since the same logical ID may be held once in each suite.
unsigned long CAcquisitionMap::getResourceDeviceID(const CDeviceID& logical, SuiteIDType suite) {
    for (const auto& [physical, state] : mStates) {
        if (state && state->getLogicalDID() == logical.getID() &&
            state->getAssignedSuiteId() == suite)
            return physical;
    }
    return kNoDevice;
}

// False has two meanings: the device is unknown and the outputs are untouched, or it is known but
// not acquired and the outputs hold its present values.
bool CAcquisitionMap::getLogicalDeviceIDSuite(const CDeviceID& physical, CDeviceID& logical,
                                              SuiteIDType& suite) {
    const CAcquisitionState* state = getResourceObjectPtr(physical);
    if (state == nullptr)
        return false;
    logical = CDeviceID(state->getLogicalDID());
    suite = state->getAssignedSuiteId();
    return state->isAcquired();
}

// Walks the logical IDs in list order, skips those of other groups and returns the first that no
// state holds. The suite is not looked at, so an ID in use by Suite 1 is not offered to Suite 2
// either. When all are in use the result is kNoDevice.
unsigned long CAcquisitionMap::getFirstUnassignedLogicalDeviceID(eAcqisitionListSelector selector,
                                                                 SuiteIDType) {
    const unsigned short number = getListNumber(selector);
    ListLock lock(mpLogicalGroups);
    for (CListItem* item = mpLogicalGroups->getFirst(); item;
         item = mpLogicalGroups->getNext(item)) {
        const auto* pair = static_cast<CListItemUInt32Pair*>(item);
        if (pair->getVal2() != number)
            continue;
        bool held = false;
        for (const auto& entry : mStates) {
            const CAcquisitionState* state = entry.second;
            if (state && state->isAcquired() && state->getLogicalDID() == pair->getVal1()) {
                held = true;
                break;
            }
        }
        if (!held)
            return pair->getVal1();
    }
    return kNoDevice;
}

// ---- acquiring and releasing

bool CAcquisitionMap::acquireResource(const CDeviceID& logical, SuiteIDType suite,
                                      const CDeviceID& physical) {
    if (!isOkToAcquire(logical, physical, suite))
        return false;
    CAcquisitionState* state = getResourceObjectPtr(physical);
    if (state == nullptr)
        return false;
    // Within a suite a logical device holds one physical device at a time, so it has to be
    // released before it can be given another.
    if (getResourceDeviceID(logical, suite) != kNoDevice)
        return false;
    const bool acquired = state->acquireResource(logical, suite);
    // Done whether or not the state accepted the request, so that the record shows what the state
    // now says.
    updateAcquisitionInfoItem(*state);
    if (acquired)
        notifyPhysicalAcquired(CDeviceID(state->getLogicalDID()), state->getAssignedSuiteId(),
                               physical.getID(), state);
    return acquired;
}

// The logical ID passed in is ignored and the state's own is used. Only the suite that holds the
// device can release it; a request for another suite fails without any change.
bool CAcquisitionMap::releaseResource(const CDeviceID&, SuiteIDType suite,
                                      const CDeviceID& physical) {
    CAcquisitionState* state = getResourceObjectPtr(physical);
    if (state == nullptr || state->getAssignedSuiteId() != suite)
        return false;
    // Read before the release, because the message below has to reach the former holder and the
    // state may no longer name it.
    const CDeviceID logical(state->getLogicalDID());
    const SuiteIDType held = state->getAssignedSuiteId();
    const bool released = state->releaseResource();
    updateAcquisitionInfoItem(*state);
    notifyPhysicalReleased(logical, held);
    return released;
}

// Calls the step for each element of one group and skips records without a state. A step returns
// false to end the walk and writes its outcome to result, so the walk returns what was written
// last, or false if nothing was. The list stays locked throughout; the steps lock it again when
// they update a record, which only works because the lock is re-entrant.
bool CAcquisitionMap::walkGroup(eAcqisitionListSelector selector, const GroupStep& step) {
    if (!isGroupSelector(selector))
        return false;
    CParamList* list = getAcquistionList(selector);
    ListLock lock(list);
    bool result = false;
    for (CListItem* item = list->getFirst(); item; item = list->getNext(item)) {
        const CDeviceID physical(static_cast<CListItemSuiteAssign*>(item)->getPhysicalDID());
        const CAcquisitionState* state = getResourceObjectPtr(physical);
        if (state != nullptr && !step(*state, physical, result))
            break;
    }
    return result;
}

bool CAcquisitionMap::acquireAllInGroup(SuiteIDType suite, eAcqisitionListSelector selector) {
    return walkGroup(
        selector, [&](const CAcquisitionState& state, const CDeviceID& physical, bool& result) {
            // Only free elements are taken; the others stay as they are and do not affect the
            // result.
            if (!state.isUnAcquired())
                return true;
            // Asked anew for each element, because the acquisition just made has used up one
            // logical ID.
            const unsigned long logical = getFirstUnassignedLogicalDeviceID(selector, suite);
            if (logical == kNoDevice) {
                reportLine(kReportError,
                           "ERROR CAcquisitionMap::acquireAllInGroup : no more logical POUs.\n");
                // Ends the walk but keeps the earlier result: with three free devices and two free
                // logical IDs, two are acquired, the third ends the walk, and the result is still
                // that of the second.
                return false;
            }
            result = acquireResource(CDeviceID(logical), suite, physical);
            return true;
        });
}

bool CAcquisitionMap::releaseAllInGroup(SuiteIDType suite, eAcqisitionListSelector selector) {
    return walkGroup(
        selector, [&](const CAcquisitionState& state, const CDeviceID& physical, bool& result) {
            // Elements of the other suite, and those without a suite, are passed over.
            if (state.getAssignedSuiteId() == suite)
                result = releaseResource(CDeviceID(state.getLogicalDID()), suite, physical);
            return true;
        });
}

// Any member can name the group: the selector of its state decides which list is walked. An ID
// unknown to this map gives false.
bool CAcquisitionMap::acquireAllInGroup(SuiteIDType suite, const CDeviceID& group) {
    const CAcquisitionState* state = getResourceObjectPtr(group);
    return state != nullptr && acquireAllInGroup(suite, state->getListSelector());
}

bool CAcquisitionMap::releaseAllInGroup(SuiteIDType suite, const CDeviceID& group) {
    const CAcquisitionState* state = getResourceObjectPtr(group);
    return state != nullptr && releaseAllInGroup(suite, state->getListSelector());
}

bool CAcquisitionMap::acquireAllInSuite(SuiteIDType suite) {
    bool any = false;
    // The call stands to the left of || so that it runs for every list. With the operands swapped,
    // a success in the first group would skip the other two.
    for (eAcqisitionListSelector selector : kSelectors)
        any = acquireAllInGroup(suite, selector) || any;
    return any;
}

bool CAcquisitionMap::releaseAllInSuite(SuiteIDType suite) {
    bool any = false;
    // The call comes first for the same reason as in acquireAllInSuite.
    for (eAcqisitionListSelector selector : kSelectors)
        any = releaseAllInGroup(suite, selector) || any;
    return any;
}

// Allowing a free device resets its state, and allowing one that is in use changes nothing.
// Forbidding a device releases it first if need be and then parks it in kNoResourceSuite. The
// result says only whether the device is known.
bool CAcquisitionMap::setAcquirability(const CDeviceID& physical, bool acquirable) {
    CAcquisitionState* state = getResourceObjectPtr(physical);
    if (state == nullptr)
        return false;
    if (acquirable && state->isUnAcquired()) {
        // Goes to the state directly, so no release message is sent: there is no holder to tell.
        state->releaseResource();
    } else if (!acquirable) {
        // Goes through the map's own release so that the logical device is told. This has to come
        // before the suite is overwritten, as the message is sent to the suite the state still
        // names.
        if (state->isAcquired())
            releaseResource(CDeviceID(state->getLogicalDID()), state->getAssignedSuiteId(),
                            physical);
        state->setAssignedSuiteId(kNoResourceSuite);
    }
    updateAcquisitionInfoItem(*state);
    return true;
}

// ---- notifications

bool CAcquisitionMap::deliverToLogical(CFrameMsg& msg, SuiteIDType suite) {
    CAgent* agent = CAgent::getInstance();
    // With no agent the message counts as undelivered.
    const int result = agent ? agent->deliver(suite, msg, kSurfaceA) : kIOCTargetNotResolved;
    // A target that does not support the operation was still reached, so this is not reported as
    // an error.
    return result == kIOCSuccess || result == kIOCOpTypeNotSupported;
}

// The message carries the physical ID and a pointer to the state itself, not a copy, so the
// receiver sees later changes too. A failed delivery is only reported, and the acquisition stands.
void CAcquisitionMap::notifyPhysicalAcquired(const CDeviceID& logical, SuiteIDType suite,
                                             unsigned long physical, CAcquisitionState* state) {
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypePhysicalAcquired);
    msg.setTargetDID(logical);
    msg.setSenderDID(getDevice());
    msg.setParamVal1(physical);
    msg.setVoidPtr(state);
    if (!deliverToLogical(msg, suite))
        reportLine(kReportError,
                   "ERROR: assigned logDID failed to deliver in "
                   "CAcquisitionMap::notifyPhysicalAcquired()\n");
}

// Carries no physical ID and no state. The logical ID and suite have to be those from before the
// release, which is why the caller saves them.
void CAcquisitionMap::notifyPhysicalReleased(const CDeviceID& logical, SuiteIDType suite) {
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypePhysicalReleased);
    msg.setTargetDID(logical);
    msg.setSenderDID(getDevice());
    if (!deliverToLogical(msg, suite))
        reportLine(
            kReportError,
            "ERROR:CAcquisitionMap::notifyPhysicalReleased() assigned logDID:0x%lx failed to "
            "deliver in \n",
            logical.getID());
}

// ---- saving and loading

void CAcquisitionMap::NVSave(XMLNode& node) {
    for (auto& entry : mStates) {
        if (entry.second == nullptr) {
            std::printf("could not create node in CAcquisitionState.\n");
            continue;
        }
        node << *entry.second;
    }
}

// Restores each state, then repeats for it the list update and the message of a normal
// acquisition, so the logical devices learn of it the same way. It does not release earlier
// holders; the manager does that before the call.
void CAcquisitionMap::NVLoad(XMLNode& node) {
    for (auto& [physical, state] : mStates) {
        if (state == nullptr)
            continue;
        // Whatever the node leaves unset then starts from the default and not from the state
        // before the load.
        state->setToDefault();
        node >> *state;
        const SuiteIDType suite = state->getAssignedSuiteId();
        const CDeviceID logical(state->getLogicalDID());
        if (isOkToAcquire(logical, CDeviceID(physical), suite)) {
            updateAcquisitionInfoItem(*state);
            // A message goes out only if there is a logical device to receive it and the suite is
            // one that counts as acquired.
            if (logical.getID() != kNoDevice && CAcquisitionState::isAcquiredSuite(suite))
                notifyPhysicalAcquired(logical, suite, physical, state);
        } else {
            // A pairing that the rules refuse is dropped instead of being kept as the file had it.
            state->clear();
        }
    }
    // Each list is announced once more at the end, when all states have been loaded.
    for (eAcqisitionListSelector selector : kSelectors)
        forceIssueOfAcquisitionsList(selector);
}

// ---- console

void CAcquisitionMap::showAcquisitions() {
    std::printf("Acquisition Map: \n");
    for (const auto& [physical, state] : mStates) {
        if (state == nullptr) {
            std::printf("NONE FOUND.\n");
            continue;
        }
        std::printf("phyDID: %lx, suite: %s, LogicalDID: %lx\n", physical,
                    state->getAssignedSuiteName().c_str(), state->getLogicalDID());
    }
}

// Meant for the two group lists only, since each item is read as a pair of device ID and list
// number.
void CAcquisitionMap::showList(CParamList* list, const char* title, const char* value1) {
    ListLock lock(list);
    std::printf("%s LID:%d ListNum:%u DID:0x%lx\n", title, static_cast<int>(list->getListID()),
                list->getListNumber(), list->getDeviceObj().getID());
    for (CListItem* item = list->getFirst(); item; item = list->getNext(item)) {
        const auto* pair = static_cast<CListItemUInt32Pair*>(item);
        std::printf("Item ID: %lu, %s: %lx, List Number: %lu\n", item->getItemID(), value1,
                    pair->getVal1(), pair->getVal2());
    }
}

void CAcquisitionMap::showAcquisitionList(unsigned short listNumber) {
    // Numbers run from 1 to kNumGroups, as in getListNumber; others print nothing.
    if (listNumber < 1 || listNumber > kNumGroups)
        return;
    CParamList* list = mpLists[listNumber - 1];
    ListLock lock(list);
    std::printf("Acquisition List (%u): LID:%d ListNum:%u DID:0x%lx\n", listNumber,
                static_cast<int>(list->getListID()), list->getListNumber(),
                list->getDeviceObj().getID());
    for (CListItem* item = list->getFirst(); item; item = list->getNext(item)) {
        const auto* assign = static_cast<CListItemSuiteAssign*>(item);
        std::printf("Item ID: %lu, phyDID: %lx, suite: %s, LogicalDID: %lx\n", item->getItemID(),
                    assign->getPhysicalDID(),
                    getSuiteName(static_cast<SuiteIDType>(assign->getState())).c_str(),
                    assign->getLogicalDID());
    }
}

void CAcquisitionMap::showLogicalGroupsList() {
    showList(mpLogicalGroups, "Logical Groups List:", "logDID");
}

void CAcquisitionMap::showPhysicalGroupsList() {
    showList(mpPhysicalGroups, "Physical Groups List:", "physDID");
}
