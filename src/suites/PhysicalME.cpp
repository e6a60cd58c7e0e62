/*
 * Holds the state of one physical M/E slot: the logical M/E on it, the suite it is assigned to,
 * and the fill sources and cut crosspoints of its partitions. The suite comes from the base
 * acquisition state, while the logical M/E is a pair of pointers that setLogicalME stores and the
 * getters read under the slot's mutex. Static lookups in a slot table give names and default
 * assignments, and two helpers turn a logical M/E into a device ID and back.
 */
#include "suites/PhysicalME.h"

#include "runtime/SynchronizationObject.h"

namespace {

// Rows are found by slot number, so the table's order must follow ePhysicalMEId.
struct SlotRow {
    const char* name;
    eLogicalMEId defaultLogical;
};

// Slot by slot: its name and the logical M/E suite 1 runs on it by default.
const SlotRow kSlots[CPhysicalME::kNumSlots] = {
    {"ME-A1", kLogicalME1},    {"ME-A2", kLogicalME2},    {"ME-B1", kLogicalME3},
    {"ME-B2", kLogicalME4},    {"ME-CT", kLogicalMEPGM},  {"ME-C1", kLogicalMENone},
    {"ME-C2", kLogicalMENone}, {"ME-D1", kLogicalMENone}, {"ME-D2", kLogicalMENone},
};

// Partition fills and cuts step by 7 from slot to slot.
const unsigned long kFirstFill[CPhysicalME::kNumPartitions] = {328, 330};
const unsigned long kFirstCut[CPhysicalME::kNumPartitions] = {220, 222};
const unsigned long kSlotStep = 7;

}  // namespace

CPhysicalME::CPhysicalME(CDeviceID did, ePhysicalMEId slot, ObjMap* map, const std::string& name,
                         eAcqisitionListSelector selector)
    : CAcquisitionState(did, map, "PhysicalME", selector, kSystemSuite, kNoLogicalDevice),
      mSlot(slot),
      mpLogicalME(nullptr),
      mpLogicalView(nullptr),
      mpMutex(new CSyncMutex(false, name.c_str())),
      mHardwarePresent(false),
      mFillSrc{},
      mCutXpt{} {
    initFillCut();
}

CPhysicalME::~CPhysicalME() {
    delete mpMutex;
}

void CPhysicalME::initFillCut() {
    // An invalid slot keeps the zeros the constructor set.
    if (!isSlot(mSlot))
        return;
    for (int p = 0; p < kNumPartitions; ++p) {
        // For slot 2 the offset is 14, which gives fills 342 and 344 and cuts 234 and 236.
        mFillSrc[p] = kFirstFill[p] + kSlotStep * static_cast<unsigned long>(mSlot);
        mCutXpt[p] = kFirstCut[p] + kSlotStep * static_cast<unsigned long>(mSlot);
    }
}

bool CPhysicalME::setLogicalME(CFrFeatureME* me, const CLogicalMEIF* view) {
    // Both pointers change under one lock, so a locked reader cannot pair an old one with a new
    // one. The slot does not own them; its destructor deletes only the mutex.
    CSyncLock guard(*mpMutex);
    mpLogicalME = me;
    mpLogicalView = view;
    return true;
}

const CLogicalMEIF* CPhysicalME::getLogicalView() const {
    CSyncLock guard(*mpMutex);
    return mpLogicalView;
}

CFrFeatureME* CPhysicalME::getLogicalME() const {
    CSyncLock guard(*mpMutex);
    return mpLogicalME;
}

eLogicalMEId CPhysicalME::getLogicalMEId(SuiteIDType& suite) const {
    eLogicalMEId logical = kLogicalMENone;
    getLogicalME(logical, suite);
    return logical;
}

CFrFeatureME* CPhysicalME::getLogicalME(eLogicalMEId& logical, SuiteIDType& suite) const {
    suite = getAssignedSuiteId();
    CFrFeatureME* me = nullptr;
    const CLogicalMEIF* view = nullptr;
    {
        // Copies the pair in one step. The view is called after the lock is freed, so its code
        // does not run while this call holds the mutex.
        CSyncLock guard(*mpMutex);
        me = mpLogicalME;
        view = mpLogicalView;
    }
    logical = view ? view->getLogicalMEId() : kLogicalMENone;
    return me;
}

eMEincarnation CPhysicalME::getMeIncarnation() const {
    // This slot is decided by its number alone, whatever runs on it. Any other slot without a
    // logical M/E counts as kFullME.
    if (mSlot == kPhysicalMEId_ME91)
        return kME90HW;
    const CLogicalMEIF* me = getLogicalView();
    return me && me->isEDPM() ? kEDPM : kFullME;
}

unsigned long CPhysicalME::getFillSrc(int partition) const {
    return partition >= 0 && partition < kNumPartitions ? mFillSrc[partition] : 0;
}

unsigned long CPhysicalME::getCutXpt(int partition) const {
    return partition >= 0 && partition < kNumPartitions ? mCutXpt[partition] : 0;
}

const char* CPhysicalME::getPhysicalMEIdStr(ePhysicalMEId slot) {
    if (slot == kMESlotNone)
        return "kMESlotNone";
    return isSlot(slot) ? kSlots[slot].name : "kMESlot??";
}

eLogicalMEId CPhysicalME::defaultMEAcquisitionMapping(ePhysicalMEId slot) {
    return isSlot(slot) ? kSlots[slot].defaultLogical : kLogicalMENone;
}

ePhysicalMEId CPhysicalME::defaultMEAcquisitionMapping(eLogicalMEId logical, SuiteIDType suite) {
    // kLogicalMENone has to be turned away before the search: several rows hold it, and the first
    // match would be ME-C1. Defaults exist for suite 1 only.
    if (suite != kSuite1 || logical == kLogicalMENone)
        return kMESlotNone;
    for (int slot = 0; slot < kNumSlots; ++slot) {
        if (kSlots[slot].defaultLogical == logical)
            return static_cast<ePhysicalMEId>(slot);
    }
    return kMESlotNone;
}

SuiteIDType CPhysicalME::defaultSuiteMapping(ePhysicalMEId slot) {
    return isSlot(slot) ? kSuite1 : kSystemSuite;
}

// Only the logical M/E varies between the IDs built here; logicalMEOf reads it back and drops the
// other three fields.
CDeviceID CPhysicalME::logicalMEDevice(eLogicalMEId logical) {
    return CDeviceID(logical, static_cast<eEMemLevel>(0), static_cast<eFieldPresent>(0),
                     static_cast<eMEPartitionType>(2));
}

eLogicalMEId CPhysicalME::logicalMEOf(const CDeviceID& device) {
    // The type is tested first, since the fields decoded below are those of an M/E device.
    if (device.decodeType() != kDIDME)
        return kLogicalMENone;
    eLogicalMEId logical = kLogicalMENone;
    eEMemLevel level;
    eFieldPresent field;
    eMEPartitionType partition;
    device.decode(logical, level, field, partition);
    return logical;
}
