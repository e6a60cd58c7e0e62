/*
 * Resolves panel requests, events, lists and mail to the objects registered in one container, then
 * hands each request to the object found. Registration fills four maps keyed by 32-bit device ID,
 * alone or combined with a PID or list key, and one mutex guards them all. Request methods first
 * look up their target, which takes and releases that mutex, and then call the target's handler.
 * Their return value tells whether a target was found; how a set went is left in the message. Maps
 * with the print flag set also copy their entries into static registries shared by all containers.
 */
#include "api/cpi/ObjMap.h"

#include <cstdio>
#include <iterator>
#include <sstream>

#include "api/cpi/AppObj.h"
#include "api/cpi/MailBoxIF.h"
#include "api/cpi/ParamList.h"
#include "ids/DeviceID.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"
#include "runtime/PelagorReportFacility.h"
#include "runtime/ReportLine.h"
#include "runtime/SynchronizationObject.h"

std::map<CPid, ObjMap::CRegistryEntry> ObjMap::theRegistryPidMap;
std::map<CListKey, CListMapValue> ObjMap::theRegistryListMap;
std::map<uint32_t, CAppObj*> ObjMap::theRegistryEidMap;
// Counts the PID 0 registrations seen by maps whose print flag is set; such parameters enter no
// map.
long ObjMap::countDoNotRegister = 0;

namespace {
std::string didText(const CDeviceID& did) {
    std::ostringstream os;
    os << did;
    return os.str();
}

// Set types that read a value from the message.
bool readsValue(int setType) {
    return setType == kCpl2Absolute || setType == kCpl2Relative;
}
}  // namespace

// The kind becomes two flags. registerAsParam sets both, registerAsFeature clears mIsParam so that
// requests go to the owner, and registerAsParamDoc clears mOwnerIsAppObj so that the owner is
// never used as a request target.
CparamFeatureList::CparamFeatureList(CParam* param, CPrintRegistryIF* owner, eRegistration kind)
    : mpParam(param),
      mpOwner(owner),
      mIsParam(kind != registerAsFeature),
      mOwnerIsAppObj(kind != registerAsParamDoc) {}

// Also null when the owner pointer is null or its object is not a CAppObj, so callers must test
// the result.
CAppObj* CparamFeatureList::getOwner() const {
    return mOwnerIsAppObj ? dynamic_cast<CAppObj*>(mpOwner) : nullptr;
}

ObjMap::ObjMap()
    : mPrintRegistry(false),
      mParamMap(ParamMap::allocator_type(&mParamPool)),
      mLastParamInsert(mParamMap.end()),
      mEventMap(EventMap::allocator_type(&mEventPool)),
      mListMap(ListMap::allocator_type(&mListPool)),
      mMailBoxMap(MailBoxMap::allocator_type(&mMailBoxPool)),
      mpMutex(new CSyncMutex(false, nullptr)) {}

// Only the mutex is owned. The maps hold plain pointers to parameters, handlers, lists and
// mailboxes, so an object must be unregistered before it is destroyed, or a later look-up would
// return a dangling pointer.
ObjMap::~ObjMap() {
    delete mpMutex;
}

// Replaces the unnamed mutex made by the constructor. Call it before other threads use the map and
// never between lockMap and unlockMap, because the old mutex is deleted here and the unlock would
// reach a different one.
void ObjMap::createMutex(const char* name) {
    delete mpMutex;
    mpMutex = new CSyncMutex(false, name);
}

bool ObjMap::lockMap() {
    return mpMutex->lock(-1);
}

void ObjMap::unlockMap() {
    mpMutex->unlock();
}

void ObjMap::recordInRegistry(unsigned short pid, uint32_t did, CParam* param) {
    if (pid == 0) {
        ++countDoNotRegister;
        return;
    }
    // Shared by all containers, this limits the output to one line for a run of duplicates from
    // the same map. Duplicates from maps A, A, B, A print three lines.
    static const ParamMap* sLastDupMap = nullptr;
    auto res = theRegistryPidMap.emplace(CPid(pid, did), CRegistryEntry{param, &mParamMap});
    if (!res.second && sLastDupMap != &mParamMap) {
        sLastDupMap = &mParamMap;
        printf("Registry::Dup Obj, PID: %u, Map: %p, DID: %s\n", static_cast<unsigned>(pid),
               static_cast<const void*>(&mParamMap), didText(CDeviceID(did)).c_str());
    }
}

// Common path of the three register calls. Only the kind differs, and it decides later whether
// getControllingObject answers with the parameter or with its owner.
void ObjMap::registerEntry(CDeviceID did, CParam* param, CPrintRegistryIF* owner,
                           CparamFeatureList::eRegistration kind) {
    if (param == nullptr) {
        return;
    }
    unsigned short pid = param->getPID();
    uint32_t id = static_cast<uint32_t>(did.getID());
    // Done before the PID 0 return below, so that recordInRegistry can count parameters without a
    // PID.
    if (mPrintRegistry) {
        recordInRegistry(pid, id, param);
    }
    if (pid == 0) {
        return;
    }
    lockMap();
    // A feature registers its parameters under one device in a run, so the
    // next key mostly lands right after the last one: hint there.
    const size_t before = mParamMap.size();
    // CPid sorts by device first and PID second, so after PID 10 of a device, PID 11 of the same
    // device belongs directly before std::next of the last entry. A wrong hint costs search time
    // only; the entry still lands in its sorted place.
    auto hint =
        mLastParamInsert == mParamMap.end() ? mParamMap.end() : std::next(mLastParamInsert);
    mLastParamInsert =
        mParamMap.emplace_hint(hint, CPid(pid, id), CparamFeatureList(param, owner, kind));
    // emplace_hint returns an iterator whether or not it inserted, so the size tells the two
    // apart. On a duplicate the iterator is the existing entry, which still serves as the next
    // hint.
    bool inserted = mParamMap.size() != before;
    unlockMap();
    if (!inserted) {
        printf("%s0x%x, PID: %u\n",
               kind == CparamFeatureList::registerAsFeature ? "ObjMap::Dup Feature Object, DID:0x "
                                                            : "ObjMap::Dup Object, DID:0x ",
               static_cast<unsigned>(id), static_cast<unsigned>(pid));
    }
}

void ObjMap::registerParamRef(CDeviceID did, CParam* param, CAppObj* owner) {
    registerEntry(did, param, owner, CparamFeatureList::registerAsParam);
}

void ObjMap::registerAppObjRef(CDeviceID did, CParam* param, CAppObj* owner) {
    registerEntry(did, param, owner, CparamFeatureList::registerAsFeature);
}

void ObjMap::registerParamDocRef(CDeviceID did, CParam* param, CPrintRegistryIF* owner) {
    registerEntry(did, param, owner, CparamFeatureList::registerAsParamDoc);
}

int ObjMap::unregisterAppObjRef(unsigned short pid, CDeviceID did) {
    if (pid == 0) {
        return kUnregFailed;
    }
    lockMap();
    // The erase may remove the very entry this iterator points to, and the next registerEntry
    // would then advance an invalid iterator. Resetting it to end() merely loses one good hint.
    mLastParamInsert = mParamMap.end();
    size_t n = mParamMap.erase(CPid(pid, static_cast<uint32_t>(did.getID())));
    unlockMap();
    if (n == 0) {
        printf("The object PID: %uDID  : %s  not found to unregister.\n",
               static_cast<unsigned>(pid), didText(did).c_str());
        return kUnregFailed;
    }
    // A key occurs at most once in the map, so success returns 1. The other unregister methods
    // answer the same way.
    return static_cast<int>(n);
}

// The ID is cut to 32 bits here and in every look-up, so both sides form the same key. An existing
// handler stays in place; unregister it first to replace it.
void ObjMap::regEventObjRef(unsigned long did, CAppObj* handler) {
    uint32_t id = static_cast<uint32_t>(did);
    lockMap();
    bool inserted = mEventMap.emplace(id, handler).second;
    unlockMap();
    if (!inserted) {
        printf("ObjMap::Dup Event, DID:0x %x\n", static_cast<unsigned>(id));
    }
    if (mPrintRegistry) {
        theRegistryEidMap.emplace(id, handler);
    }
}

int ObjMap::unregEventObjRef(unsigned long did) {
    uint32_t id = static_cast<uint32_t>(did);
    lockMap();
    size_t n = mEventMap.erase(id);
    unlockMap();
    if (n == 0) {
        printf("The (Event) object DID  : %s  not found to unregister\n",
               didText(CDeviceID(id)).c_str());
        return kUnregFailed;
    }
    return static_cast<int>(n);
}

void ObjMap::registerMailBoxAppRef(unsigned long did, CMailBoxIF* mailbox) {
    uint32_t id = static_cast<uint32_t>(did);
    lockMap();
    bool inserted = mMailBoxMap.emplace(id, mailbox).second;
    unlockMap();
    if (!inserted) {
        printf("ObjMap::Dup MailBox, DID: 0x%x\n", static_cast<unsigned>(id));
    }
}

void ObjMap::registerList(CParamListBase* list, CAppObj* owner) {
    if (list == nullptr) {
        return;
    }
    // The key is built from the list itself, and unregisterList builds it again. List ID, number
    // and device must therefore stay unchanged while the list is registered, or its entry will not
    // be found.
    CListKey key(list->getListID(), list->getListNumber(),
                 static_cast<uint32_t>(list->getDeviceObj().getID()));
    lockMap();
    bool inserted = mListMap.emplace(key, CListMapValue(list)).second;
    // The owner is set only on insertion, so a refused duplicate keeps the owner it had. Doing it
    // under the lock means that another thread calling getList cannot obtain the list before its
    // owner is set.
    if (inserted) {
        list->setOwner(owner);
    }
    unlockMap();
    if (!inserted) {
        printf("ObjMap::registerList duplicate object (%d, %d .....\n", key.mListID,
               static_cast<int>(key.mListNumber));
        return;
    }
    if (mPrintRegistry) {
        theRegistryListMap.emplace(key, CListMapValue(list));
    }
}

int ObjMap::unregisterList(CParamListBase* list) {
    if (list == nullptr) {
        return kUnregFailed;
    }
    CListKey key(list->getListID(), list->getListNumber(),
                 static_cast<uint32_t>(list->getDeviceObj().getID()));
    lockMap();
    size_t n = mListMap.erase(key);
    unlockMap();
    if (n == 0) {
        printf("The (list) object ListID: %d  List #: %u  not found to unregister\n", key.mListID,
               static_cast<unsigned>(key.mListNumber));
        return kUnregFailed;
    }
    return static_cast<int>(n);
}

int ObjMap::unregisterMailBoxAppRef(unsigned long did) {
    uint32_t id = static_cast<uint32_t>(did);
    lockMap();
    size_t n = mMailBoxMap.erase(id);
    unlockMap();
    if (n == 0) {
        printf("The (MailBox) object DID: 0x%x  not found to unregister\n",
               static_cast<unsigned>(id));
        return kUnregFailed;
    }
    return static_cast<int>(n);
}

// The map holds one parameter for the PID and device; that parameter then picks the object for the
// control point. Null means that either step found nothing.
CParam* ObjMap::getAppParamObject(unsigned short pid, unsigned long did, short cpid) {
    CParam* result = nullptr;
    lockMap();
    auto it = mParamMap.find(CPid(pid, static_cast<uint32_t>(did)));
    if (it != mParamMap.end() && it->second.getParam() != nullptr) {
        result = it->second.getParam()->getAppParamObject(cpid);
    }
    unlockMap();
    return result;
}

// Chooses who handles a set. An entry registered as a feature yields its owner; parameter and
// documentation entries yield the parameter itself, as does a feature entry without a usable
// owner.
CAppObj* ObjMap::getControllingObject(unsigned short pid, unsigned long did, short) {
    CAppObj* result = nullptr;
    lockMap();
    auto it = mParamMap.find(CPid(pid, static_cast<uint32_t>(did)));
    if (it != mParamMap.end()) {
        const CparamFeatureList& e = it->second;
        CAppObj* owner = e.getOwner();
        result = (owner == nullptr || e.isParam()) ? e.getParam() : owner;
    }
    unlockMap();
    return result;
}

CAppObj* ObjMap::getAppEventObject(unsigned long did) {
    CAppObj* result = nullptr;
    lockMap();
    auto it = mEventMap.find(static_cast<uint32_t>(did));
    if (it != mEventMap.end()) {
        result = it->second;
    }
    unlockMap();
    return result;
}

CMailBoxIF* ObjMap::getMailBoxAppObject(unsigned long did) {
    CMailBoxIF* result = nullptr;
    lockMap();
    auto it = mMailBoxMap.find(static_cast<uint32_t>(did));
    if (it != mMailBoxMap.end()) {
        result = it->second;
    }
    unlockMap();
    return result;
}

CParamListBase* ObjMap::getList(eListIDType lid, unsigned short listNumber, CDeviceID did, short) {
    CParamListBase* result = nullptr;
    lockMap();
    auto it = mListMap.find(CListKey(lid, listNumber, static_cast<uint32_t>(did.getID())));
    if (it != mListMap.end()) {
        result = it->second.mpList;
    }
    unlockMap();
    return result;
}

// Checks the value, then dispatches by set type to the controlling object. A refused value or an
// unknown set type still returns 0, because the object was found; the caller must read the set
// result for the outcome.
int ObjMap::setParamValue(CPISetData& msg) {
    unsigned short pid = static_cast<unsigned short>(msg.getPID());
    CAppObj* target = getControllingObject(pid, msg.getDevice(), msg.getControlPointID());
    if (target == nullptr) {
        return -1;
    }
    int setType = msg.getSetCmdType();
    if (readsValue(setType)) {
        // A value without a type, or of another type than the parameter's,
        // would be applied as raw bits: refuse it.
        CParam* param = getAppParamObject(pid, msg.getDevice(), msg.getControlPointID());
        if (!msg.valueOK() || (param != nullptr && !msg.valueFits(param->getDataType()))) {
            const char* have = gCplTypes.getName(msg.getValueType());
            reportLine(kReportError,
                       "ERROR: ObjMap::setParamValue(): PID %u DID 0x%lx: %s value refused\n",
                       static_cast<unsigned>(pid), msg.getDevice(),
                       msg.valueOK() ? (have ? have : "unknown type") : "untyped");
            msg.setSetResult(kCPLSetUnsupported);
            return 0;
        }
    }
    short result;
    switch (setType) {
        case kCpl2Absolute:
            result = target->setAbs(msg);
            break;
        case kCpl2Relative:
            result = target->setRel(msg);
            break;
        case kCpl2Detent:
            result = target->setDetent(msg);
            break;
        case kCpl2Default:
        case kCpl2TMGDefault:
            result = target->setToFactoryDefault(msg);
            break;
        case kCpl2Toggle:
            result = target->setToggle(msg);
            break;
        default:
            reportLine(kReportError,
                       "Error: invalid msgToken in CPLProcessSetMessage::processMsg\n");
            // The facility is a global pointer that may be null; the line above is reported either
            // way.
            if (pErrorLogReportFacility != nullptr) {
                pErrorLogReportFacility->report(
                    kReportError, "%s line=%d file=%s",
                    "Invalid msgToken in CPLProcessSetMessage::processMsg", __LINE__, __FILE__);
            }
            result = kCPLSetUnsupported;
            break;
    }
    msg.setSetResult(result);
    return 0;
}

// Goes straight to the parameter, even when a feature owner would handle setParamValue, and
// applies setAbs whatever set type the message carries. A null parameter ends the call here, so
// the type check needs no null test.
int ObjMap::setParamValueAbs(CPISetData& msg) {
    unsigned short pid = static_cast<unsigned short>(msg.getPID());
    CParam* param = getAppParamObject(pid, msg.getDevice(), msg.getControlPointID());
    if (param == nullptr) {
        return -1;
    }
    if (!msg.valueOK() || !msg.valueFits(param->getDataType())) {
        reportLine(
            kReportError,
            "ERROR: ObjMap::setParamValueAbs(): PID %u DID 0x%lx: value of another type refused\n",
            static_cast<unsigned>(pid), msg.getDevice());
        msg.setSetResult(kCPLSetUnsupported);
        return 0;
    }
    msg.setSetResult(param->setAbs(msg));
    return 0;
}

// Reads from the parameter, not from a feature owner, and leaves the value in the message.
int ObjMap::getParamValue(CPISetData& msg) {
    CParam* param = getAppParamObject(static_cast<unsigned short>(msg.getPID()), msg.getDevice(),
                                      msg.getControlPointID());
    if (param == nullptr) {
        return -1;
    }
    param->getValue(msg);
    return 0;
}

// Gives the list's owner the first chance at each action. When there is no owner, or its handler
// returns false, the list's own operation runs instead. An unknown action changes nothing and
// still returns 0, since the list was found.
int ObjMap::setList(CpiSetList& msg) {
    CParamListBase* list = getList(msg.getListID(), msg.getListNumber(), CDeviceID(msg.getDevice()),
                                   msg.getControlPointID());
    if (list == nullptr) {
        return -1;
    }
    CAppObj* owner = list->getOwner();
    // Held until return, so the owner's handler and the fallback change run under one list lock.
    // getList has already released the map lock, so the map is not blocked while this waits.
    CParamListLock hold(*list);
    switch (msg.getAction()) {
        case 1:
            // The fallback needs an item handle. Without one, and with the owner declining,
            // nothing is inserted and the result is still 0; modify follows the same rule.
            if (!(owner && owner->setListInsert(list, msg)) && msg.getItemHandle()) {
                list->insert(msg.getItemID(), msg.getItemHandle());
            }
            break;
        case 2:
            if (!(owner && owner->setListModify(list, msg)) && msg.getItemHandle()) {
                list->modify(msg.getItemID(), msg.getItemHandle());
            }
            break;
        case 3:
            if (!(owner && owner->setListRemove(list, msg))) {
                list->remove(msg.getItemID());
            }
            break;
        case 4:
            if (!(owner && owner->setListClear(list, msg))) {
                list->clear();
            }
            break;
        default:
            break;
    }
    return 0;
}

int ObjMap::sendEnjoyEvent(CpiEventData& event) {
    CAppObj* target = getAppEventObject(event.getDevice());
    if (target == nullptr) {
        return -1;
    }
    // Runs after getAppEventObject has released the map lock, so a slow handler does not hold up
    // registrations or look-ups.
    target->enjoyEvent(event);
    return 0;
}

int ObjMap::deliverMail(unsigned long did, CFrameMsg& msg) {
    CMailBoxIF* mailbox = getMailBoxAppObject(did);
    // A mailbox registered as a null pointer looks the same as a missing one and gives the same
    // answer.
    if (mailbox == nullptr) {
        return kIOCTargetNotResolved;
    }
    mailbox->takeMail(msg);
    return kIOCSuccess;
}

// Unlike deliverMail, this calls the receivers with the map lock held, so no other thread can add
// or erase mailboxes during the loop. Each receiver thus delays other users of the map for as long
// as it runs. The answers of processMsg are not collected.
void ObjMap::broadcastMail(CFrameMsg& msg) {
    lockMap();
    for (auto& entry : mMailBoxMap) {
        if (entry.second != nullptr) {
            entry.second->processMsg(msg);
        }
    }
    unlockMap();
}

void ObjMap::showRegisteredPids(PIDType pid) {
    printf("%s ObjectMap, All Entries for PID:%d\n", mContainerName.c_str(), static_cast<int>(pid));
    int count = 0;
    lockMap();
    // Keys sort by device before PID, so the entries of one PID are scattered and the whole map
    // has to be scanned.
    for (const auto& entry : mParamMap) {
        if (entry.first.mPID != static_cast<unsigned short>(pid)) {
            continue;
        }
        printf("%s%x", count % 5 == 0 ? "   0x" : ", 0x", static_cast<unsigned>(entry.first.mDID));
        // Five IDs fill a row. With 7 entries the newline comes after the fifth, and the check
        // after the loop (7 % 5 = 2) ends the unfinished second row; with 10 it adds nothing.
        if (++count % 5 == 0) {
            printf("\n");
        }
    }
    unlockMap();
    if (count == 0) {
        printf("Pid Not Found!\n");
    } else if (count % 5 != 0) {
        printf("\n");
    }
}

void ObjMap::showRegisteredMailboxes(unsigned long did) {
    printf("%s ObjectMap, All Mailbox Entries", mContainerName.c_str());
    if (did != 0) {
        printf(" for DID: 0x%lx", did);
    }
    printf("\n");
    int count = 0;
    // A device ID of 0 means list all: ID and pointer pairs, two to a row. For a given device just
    // the pointer is shown, and since the map is keyed by device there is at most one.
    const int perLine = did == 0 ? 2 : 5;
    lockMap();
    for (const auto& entry : mMailBoxMap) {
        if (did != 0 && entry.first != static_cast<uint32_t>(did)) {
            continue;
        }
        printf("%s", count % perLine == 0 ? "   " : ", ");
        if (did == 0) {
            printf("DID: 0x%x ObjPtr 0x%lx", static_cast<unsigned>(entry.first),
                   static_cast<unsigned long>(reinterpret_cast<uintptr_t>(entry.second)));
        } else {
            printf("0x%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(entry.second)));
        }
        if (++count % perLine == 0) {
            printf("\n");
        }
    }
    unlockMap();
    if (count == 0) {
        printf("Mailbox Not Found!\n");
    } else if (count % perLine != 0) {
        printf("\n");
    }
}

void ObjMap::showRegisteredLids(eListIDType lid) {
    printf("%s ObjectMap, All Entries for LID:%d\n", mContainerName.c_str(), static_cast<int>(lid));
    int count = 0;
    lockMap();
    // Keys sort by list ID, then list number, then device, so the matches come out together in
    // list number order, four to a row.
    for (const auto& entry : mListMap) {
        if (entry.first.mListID != static_cast<int>(lid)) {
            continue;
        }
        printf("%s%u 0x%x", count % 4 == 0 ? "   listNum:" : ", listNum:",
               static_cast<unsigned>(entry.first.mListNumber),
               static_cast<unsigned>(entry.first.mDID));
        if (++count % 4 == 0) {
            printf("\n");
        }
    }
    unlockMap();
    if (count == 0) {
        printf("Lid Not Found!\n");
    } else if (count % 4 != 0) {
        printf("\n");
    }
}
