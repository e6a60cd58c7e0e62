/*
 * Gives partitions of the suite's M/Es side jobs and runs the aux bus transitions that one of
 * those jobs provides. Assignment notices, allocate events and file loads all change a list item
 * through unallocateResource() and then allocateResource(), under the list lock, so an old job
 * ends before a new one begins. An aux job creates a CAuxTransition; a bus obtains it through
 * requestAuxTransition(), starts it with doTransition(), and completeTransition() makes it free
 * again. mMutex is taken around work on the collection of transitions, and the published counts
 * are worked out again when jobs or busy states change.
 */
#include "config/SuiteResourceAllocator.h"

#include <string>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamList.h"
#include "api/cpi/ParamXml.h"
#include "config/FileSaveFlagIF.h"
#include "config/ParamChange.h"
#include "config/ParamRegistrations.h"
#include "config/Sources.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/ListItemsA.h"
#include "runtime/ReportLine.h"
#include "runtime/menutree.h"

namespace {

// This name is the list's key in the preference file for both doSave() and doLoad(); changing even
// a letter would leave lists already saved under it unfound.
constexpr const char* kListName = "ReaourceAllocationList";
// M/E numbers run from 0 to 4 and then jump to 10, so every range test on them has to treat this
// one apart.
constexpr int kEDPMIndex = 10;

// mixerOutput is the source an aux bus is switched to while the partition runs its transition: 709
// for M/E 1, partition 0.
struct ItemDef {
    unsigned short me;
    unsigned short partition;
    unsigned short mixerOutput;
};
// One item per (M/E, partition), in list order; the eDPM's second item is
// its partition 2.
constexpr ItemDef kItems[CSuiteResourceAllocator::kNumItems] = {
    {0, 0, 702}, {0, 1, 704}, {1, 0, 709}, {1, 1, 711}, {2, 0, 716},  {2, 1, 718},
    {3, 0, 730}, {3, 1, 732}, {4, 0, 723}, {4, 1, 725}, {10, 0, 736}, {10, 2, 738},
};

// Indexed by allocation kind, so the order must follow the kinds' numbers.
const char* const kKindNames[] = {"kAppNormal",
                                  "kAppDpmTransition",
                                  "kAppAuxTransition",
                                  "kAppArcVideoOnlyChannel",
                                  "kAppArcVideoResizeChannel",
                                  "kAppArcDefocusOnlyChannel",
                                  "kAppArcDefocusResizeChannel",
                                  "kAppAllocationLimit"};

const char* meShortName(unsigned short me) {
    static const char* const kNames[] = {"ME1", "ME2", "ME3", "PGM", "ME4"};
    return me < 5 ? kNames[me] : me == kEDPMIndex ? "eDPM" : "?";
}

}  // namespace

// ---- Aux transitions

CAuxTransition::CAuxTransition(int me, int partition, unsigned short mixerOutput,
                               CSuiteResourceAllocator& allocator)
    : mME(me), mPartition(partition), mAllocator(allocator), mMixerOutput(mixerOutput) {}

// A transition whose partition is not present is not offered, even when it is idle.
bool CAuxTransition::isTransitionAvailable() const {
    return !mBusy && mAllocator.isPartitionPresent(mME, mPartition);
}

// The published count depends on the busy flag, so it is refreshed with each change.
void CAuxTransition::setTransitionBusy(bool busy) {
    mBusy = busy;
    mAllocator.updateAuxTransAvailable();
}

// The duration goes straight to the M/E partition and is not kept here, which is why the allocator
// sends it again whenever its rate changes.
void CAuxTransition::setDuration(float seconds) {
    mAllocator.setTransitionDuration(mME, mPartition, seconds);
}

// A transition destroyed in mid-run must not leave its bus on the mixer output: the bus is put on
// the end source and told to forget this object. The M/E side is skipped when the allocator has no
// M/Es.
CAuxTransition::~CAuxTransition() {
    CSuiteMEsIF* mes = mAllocator.getMEs();
    if (mes)
        mes->attachAuxTransition(mME, mPartition, nullptr);
    if (mpTarget) {
        mpTarget->setAuxTransitionSource(mFinal, mFront);
        mpTarget->setTransitionInProgress(false);
        mpTarget->forgetAuxTransition(this);
    }
}

// Starts a transition on a bus, or redirects the one already running there. For a mix from source
// 10 to 20, a second call to 30 before the end changes only the B bus and mFinal, so the picture
// keeps moving and the bus finishes on 30.
void CAuxTransition::doTransition(unsigned short from, unsigned short to, CAuxTransitionBusIF& bus,
                                  unsigned short kind, bool front) {
    mAux = bus.getAuxTransitionAuxID();
    CSuiteMEsIF* mes = mAllocator.getMEs();
    if (mes == nullptr)
        return;
    // Running already: the B bus and the end point move, the mix goes on.
    if (bus.getTransitionInProgress() && mpTarget == &bus) {
        mes->setPartitionBusFront(mME, mPartition, true, to);
        mFinal = to;
        return;
    }
    // Both partition buses get their sources before the aux bus is switched to the mixer output,
    // so the aux does not show the sources of an earlier transition.
    mes->setPartitionBusFront(mME, mPartition, false, from);
    mes->setPartitionBusFront(mME, mPartition, true, to);
    bus.setAuxTransitionSource(mMixerOutput, front);
    mFront = front;
    if (kind == kKindMix)
        mes->setPartitionTransitionType(mME, mPartition, 0);
    else if (kind == kKindWipe)
        mes->setPartitionTransitionType(mME, mPartition, mNoWipe ? 0 : 1);
    mpTarget = &bus;
    mFinal = to;
    // Attached before autoTransition() starts the run, so the partition already knows its
    // transition when the run ends.
    mes->attachAuxTransition(mME, mPartition, this);
    bus.setTransitionInProgress(true);
    mes->autoTransition(mME, mPartition);
}

// Puts the bus directly on its final source before the partition is let go, so the aux no longer
// depends on the mixer output.
void CAuxTransition::completeTransition() {
    CAuxTransitionBusIF* target = mpTarget;
    if (target) {
        target->setAuxTransitionSource(mFinal, mFront);
        if (mFront)
            target->holdAuxTransitionFront();
    }
    if (CSuiteMEsIF* mes = mAllocator.getMEs())
        mes->attachAuxTransition(mME, mPartition, nullptr);
    mpTarget = nullptr;
    if (target) {
        target->setTransitionInProgress(false);
        target->forgetAuxTransition(this);
    }
    // Clearing the aux number stops requestAuxTransition() from matching this object to its former
    // bus. Busy is dropped last, once nothing of the old run remains, because from then on another
    // bus may take it.
    mAux = kNoAux;
    setTransitionBusy(false);
}

// ---- The allocator

CSuiteResourceAllocator::CSuiteResourceAllocator(CDeviceID did, ObjMap* map, CSuiteMEsIF* mes,
                                                 CFileSaveFlagIF* file)
    : mDevice(did),
      mpMEs(mes),
      mpFile(file),
      mMutex(false, "mSuiteResourceAllocatorMutex"),
      mAutoTransitionRate(kPIDAutoTransitionRate, 1.0f, 0.0f, 999.0f, 0.0f, ""),
      mBusSourceFront(kPIDBusSourceFront, 740, 0, 809, ""),
      mAuxTransServices(kPIDAuxTransServices, kCPLReadOnly, 0, 0, 2, ""),
      mAuxTransAvailable(kPIDAuxTransAvailable, kCPLReadOnly, 0, 0, 10, ""),
      mArcAvailable(kPIDArcAvailable, kCPLReadOnly, 0, 0, 100, ""),
      mArcConfiguration(kPIDArcConfiguration, kCPLReadOnly, 0, 0, 6, ""),
      mpList(new CParamList(kLIDSuiteResourceAllocation, 1, did)),
      mpRegs(new CParamRegistrations(map, this)) {
    registerListItemPrototype<CListItemSuiteAllocate>();
    {
        CListLock lock(*mpList);
        for (int i = 0; i < kNumItems; ++i) {
            // blank ends with each pass, so mpItems keeps the pointer that insert() returns. The
            // list owns those items, and mpItems is valid only as long as mpList.
            CListItemSuiteAllocate blank;
            blank.setMePart(kItems[i].me, kItems[i].partition,
                            static_cast<eAliasID>(kItems[i].mixerOutput));
            mpItems[i] = static_cast<CListItemSuiteAllocate*>(mpList->insert(0, &blank));
        }
    }
    mpRegs->feature(did, mAutoTransitionRate);
    mpRegs->feature(did, mBusSourceFront);
    mpRegs->feature(did, mAuxTransServices);
    mpRegs->direct(did, mAuxTransAvailable);
    mpRegs->direct(did, mArcAvailable);
    mpRegs->direct(did, mArcConfiguration);
    if (map)
        map->registerList(mpList, this);
    mpMap = map;
}

// The transitions refer back to this allocator and are cleared while it is still whole. With mpMEs
// null their destructors still settle the aux buses.
CSuiteResourceAllocator::~CSuiteResourceAllocator() {
    if (mpMap)
        mpMap->unregisterList(mpList);
    delete mpRegs;
    // The M/Es may be gone already: the transitions reach no partition.
    mpMEs = nullptr;
    mTransitions.clear();
    delete mpList;
}

bool CSuiteResourceAllocator::isPartitionPresent(int me, int partition) const {
    return mpMEs && mpMEs->isPartitionPresent(me, partition);
}

void CSuiteResourceAllocator::setTransitionDuration(int me, int partition, float seconds) {
    if (mpMEs)
        mpMEs->setTransitionDuration(me, partition, seconds);
}

// A pair that is not in the table yields the last item, never null. The eDPM relies on this: its
// second partition is numbered 2, yet callers that ask for (10, 1) get that item.
CListItemSuiteAllocate* CSuiteResourceAllocator::lookup(int me, int partition) const {
    for (CListItemSuiteAllocate* item : mpItems)
        if (item->isMePart(static_cast<unsigned short>(me), static_cast<unsigned short>(partition)))
            return item;
    return mpItems[kNumItems - 1];
}

void CSuiteResourceAllocator::notifyMEAssignChange(int me, bool assigned) {
    if (!(me >= 0 && me <= 4) && me != kEDPMIndex)
        return;
    // With a null feature adjust() treats the M/E as released, which also covers an assignment
    // that arrives while no M/Es can be reached.
    void* feature = assigned && mpMEs ? mpMEs->getME(me) : nullptr;
    adjust(me, 0, feature);
    adjust(me, 1, feature);
}

// The M/Es the suite holds may have come before the allocator could reach
// them: each item takes the M/E it has now, keeping its job when the M/E is
// the same.
void CSuiteResourceAllocator::syncMEAssignments() {
    if (mpMEs == nullptr)
        return;
    for (int me : {0, 1, 2, 3, 4, kEDPMIndex}) {
        void* feature = mpMEs->getME(me);
        // If either partition's item is out of date, both are adjusted; when both already hold the
        // right M/E nothing is called and their jobs go on.
        if (lookup(me, 0)->getMEpointer() != feature || lookup(me, 1)->getMEpointer() != feature)
            notifyMEAssignChange(me, feature != nullptr);
    }
}

// An aux transition or ARC job ends with any assignment notice for its M/E.
void CSuiteResourceAllocator::adjust(int me, int partition, void* feature) {
    CListLock lock(*mpList);
    CListItemSuiteAllocate* item = lookup(me, partition);
    // Must come before the M/E pointer changes, because ending a job acts on the partition the
    // item still belongs to.
    unallocateResource(item);
    if (feature) {
        item->setMEpointer(feature, mpMEs->isHalfME(me));
        // The kind is read after the old job has ended, so an aux or ARC item arrives here as
        // kAppNormal.
        allocateResource(item, static_cast<short>(item->getAllocation()));
    } else {
        item->setMEpointer(nullptr, false);
    }
    mpList->listHasChanged();
}

// An item without an M/E becomes kAppNormal whatever kind is asked for. The eDPM, number 10,
// returns before the kind is set and keeps the one it has.
void CSuiteResourceAllocator::allocateResource(CListItemSuiteAllocate* item, short kind) {
    if (item->isNotAssigned()) {
        item->setAllocation(kAppNormal);
        return;
    }
    const int me = item->getMeId();
    if (me > 5)
        return;
    item->setAllocation(static_cast<unsigned short>(kind));
    // createAuxTransition() recounts the services itself, so this branch returns early.
    if (kind == kAppAuxTransition) {
        if (me <= 4) {
            mpMEs->setSplitMode(me);
            createAuxTransition(item);
        }
        return;
    }
    updateAuxTransServices();
}

// Only aux and ARC jobs have something to undo; the other kinds of an assigned item are left for
// allocateResource() to overwrite.
void CSuiteResourceAllocator::unallocateResource(CListItemSuiteAllocate* item) {
    if (item->isNotAssigned()) {
        item->setAllocation(kAppNormal);
        return;
    }
    const int me = item->getMeId();
    const int partition = item->getPart();
    const unsigned short kind = item->getAllocation();
    if (kind == kAppAuxTransition) {
        if (me > 4)
            item->setAllocation(kAppNormal);
        else
            deleteAuxTransition(item);
    } else if (kind >= kAppArcVideoOnlyChannel && kind <= kAppArcDefocusResizeChannel) {
        // The converter pool is not built: only the partition's job ends.
        mpMEs->setPartitionAllocation(me, partition, kAppNormal);
        item->setAllocation(kAppNormal);
        updateArcChanlAvailable();
    }
}

void CSuiteResourceAllocator::createAuxTransition(CListItemSuiteAllocate* item) {
    const int me = item->getMeId();
    const int p = item->getPart();
    // The other partition of the same M/E: 1 for p = 0, and 0 for p = 1.
    const int q = 1 - p;
    mpMEs->setLayeredModeOff(me, p);
    // While the other partition does ordinary work it takes over all the keyers, and both items
    // record that. If it has a job of its own, the keyers stay where they are.
    if (mpMEs->getPartitionAllocation(me, q) == kAppNormal) {
        mpMEs->assignKeyersTo(me, q);
        CListItemSuiteAllocate* other = lookup(me, q);
        for (int k = 0; k < CListItemSuiteAllocate::kKeyers; ++k) {
            other->setKeyerAllocation(k, true);
            item->setKeyerAllocation(k, false);
        }
    }
    auto transition = std::make_unique<CAuxTransition>(me, p, item->getMixerOutput(), *this);
    // The partition is stopped and given its rate and wipe limit before the transition joins
    // mTransitions, since a bus may request it from then on.
    mpMEs->allstop(me, p);
    transition->setDuration(mAutoTransitionRate.hcGetVal());
    transition->setNoWipe(item->isME50());
    {
        CSyncLock guard(mMutex);
        mTransitions.push_back(std::move(transition));
    }
    mpMEs->setPartitionAllocation(me, p, kAppAuxTransition);
    mpMEs->setAuxBusTransitionMode(me, p, true);
    updateAuxTransServices();
}

void CSuiteResourceAllocator::deleteAuxTransition(CListItemSuiteAllocate* item) {
    const int me = item->getMeId();
    const int p = item->getPart();
    {
        CSyncLock guard(mMutex);
        for (auto it = mTransitions.begin(); it != mTransitions.end(); ++it)
            if ((*it)->getME() == me && (*it)->getPartition() == p) {
                // Erasing destroys the transition, and its destructor settles a bus that is still
                // running on it.
                mTransitions.erase(it);
                break;
            }
    }
    mpMEs->setAuxBusTransitionMode(me, p, false);
    item->setAllocation(kAppNormal);
    mpMEs->setPartitionAllocation(me, p, kAppNormal);
    // Counted once the item is ordinary again, so the services never go
    // on naming a transition that is gone.
    updateAuxTransServices();
}

// Publishes 1 if any aux item is an ME50, 2 if all of them are full M/Es, and 0 if there are none.
// One ME50 beside two full M/Es therefore gives 1.
void CSuiteResourceAllocator::updateAuxTransServices() {
    bool half = false;
    bool full = false;
    const CListItemSuiteAllocate* reference = nullptr;
    for (const CListItemSuiteAllocate* item : mpItems) {
        if (item->isNotAssigned() || item->getAllocation() != kAppAuxTransition)
            continue;
        if (item->isME50()) {
            half = true;
            continue;
        }
        full = true;
        // The first full item in table order is the reference for wipes, and each later full item
        // is matched with it, so aux wipes do not depend on which partition a bus is given.
        if (reference == nullptr)
            reference = item;
        else if (mpMEs)
            mpMEs->copyWipes(item->getMeId(), item->getPart(), reference->getMeId(),
                             reference->getPart());
    }
    mAuxTransServices = static_cast<short>(half ? 1 : full ? 2 : 0);
    updateAuxTransAvailable();
}

// Counts the transitions a bus could take now: three transitions with one busy publish 2.
void CSuiteResourceAllocator::updateAuxTransAvailable() {
    CSyncLock guard(mMutex);
    unsigned short available = 0;
    for (const auto& t : mTransitions)
        if (t->isTransitionAvailable())
            ++available;
    mAuxTransAvailable = available;
}

void CSuiteResourceAllocator::updateArcChanlAvailable() {
    mArcAvailable = static_cast<unsigned short>(0);
}

bool CSuiteResourceAllocator::allocationListIsDifferent(unsigned long& counter) {
    return mpList->isDifferent(counter);
}

size_t CSuiteResourceAllocator::getAuxTransitionCount() const {
    CSyncLock guard(mMutex);
    return mTransitions.size();
}

// Returns the transition a bus should use, or null when none is free. One already serving this aux
// comes back unchanged, busy and with its duration untouched, so that doTransition() can redirect
// it.
CAuxTransition* CSuiteResourceAllocator::requestAuxTransition(unsigned short kind,
                                                              unsigned short aux) {
    CSyncLock guard(mMutex);
    for (const auto& t : mTransitions)
        if (t->isSameAux(aux))
            return t.get();
    CAuxTransition* taken = nullptr;
    // A mix takes the first free transition. A wipe looks for the first free one that can wipe and
    // otherwise falls back to the first free one. With A free without wipes and B free with them,
    // a mix gets A and a wipe gets B; if B is busy, the wipe gets A.
    for (const auto& t : mTransitions) {
        if (!t->isTransitionAvailable())
            continue;
        if (taken == nullptr)
            taken = t.get();
        if (kind != 2 || t->isWipeAvailable()) {
            taken = kind == 2 ? t.get() : taken;
            break;
        }
    }
    if (taken) {
        taken->setDuration(mAutoTransitionRate.hcGetVal());
        // Marked busy while mMutex is still held, so two buses cannot be given the same
        // transition. The recount inside takes mMutex again on this thread, so the mutex has to
        // allow nested locking.
        taken->setTransitionBusy(true);
    }
    return taken;
}

// Bytes: M/E, partition, kind.
bool CSuiteResourceAllocator::processAllocateEvent(CpiEventData& event) {
    if (event.getEid() != kEIDSuiteResourceAllocate)
        return false;
    const unsigned char* data = event.getVal(static_cast<char*>(nullptr));
    if (event.getExtraDataSize() < 3 || data == nullptr) {
        reportLine(kReportError,
                   "ERROR: CSuiteResourceAllocator::processAllocateEvent() %lu data bytes, "
                   "3 needed\n",
                   event.getExtraDataSize());
        return false;
    }
    // Checked before the list is touched, so a refused event leaves the running jobs alone. Bytes
    // 1, 0, 2 ask for an aux transition on M/E 1, partition 0.
    if (!isValidKind(data[2])) {
        reportLine(kReportError,
                   "ERROR: CSuiteResourceAllocator::processAllocateEvent() kind %u is not an "
                   "allocation\n",
                   static_cast<unsigned>(data[2]));
        return false;
    }
    {
        CListLock lock(*mpList);
        CListItemSuiteAllocate* item = lookup(data[0], data[1]);
        // The old job ends even when the new kind is the same, so repeating an aux request
        // replaces the transition with a new one.
        unallocateResource(item);
        allocateResource(item, data[2]);
        mpList->listHasChanged();
    }
    if (mpFile)
        mpFile->dataHasChanged();
    return true;
}

void CSuiteResourceAllocator::setRates() {
    CSyncLock guard(mMutex);
    for (const auto& t : mTransitions)
        t->setDuration(mAutoTransitionRate.hcGetVal());
}

// The result is 0 on every path, so it does not tell a caller whether the value was taken. The
// preference file is marked only when the value really changed.
short CSuiteResourceAllocator::setAbs(CPISetData& msg) {
    CParam* param = msg.getPID() == kPIDBusSourceFront ? static_cast<CParam*>(&mBusSourceFront)
                    : msg.getPID() == kPIDAutoTransitionRate ? &mAutoTransitionRate
                                                             : nullptr;
    if (param == nullptr || !msg.valueOK() || !msg.valueFits(param->getDataType()))
        return 0;
    bool changed = false;
    applyToParam(*param, msg, &CAppObj::setAbs, changed);
    // Runs after the parameter is set, because setRates() reads the new rate from it.
    if (param == &mAutoTransitionRate)
        setRates();
    if (changed && mpFile)
        mpFile->dataHasChanged();
    return 0;
}

short CSuiteResourceAllocator::setToFactoryDefault(CPISetData& msg) {
    if (msg.getPID() != kPIDAutoTransitionRate)
        return 0;
    // Compared before the assignment, so restoring a rate that is already 1.0 does not mark the
    // file. The value matches the constructor's default.
    const bool changed = mAutoTransitionRate.hcGetVal() != 1.0f;
    mAutoTransitionRate = 1.0f;
    setRates();
    if (changed && mpFile)
        mpFile->dataHasChanged();
    return 0;
}

const char* CSuiteResourceAllocator::getStr(int kind) {
    return kind >= 0 && kind <= kAppAllocationLimit ? kKindNames[kind] : "?";
}

// Partitions are printed counting from 1, so the eDPM's partition 2 appears as Part3. A typical
// line reads "*ME1 Part1  is Assigned kAppNormal Full ME", where the star shows that the item has
// an M/E pointer.
void CSuiteResourceAllocator::showAllocationList(CMenuCallbacks* menu) const {
    for (const CListItemSuiteAllocate* item : mpItems) {
        std::string line = item->getMEpointer() ? "*" : "";
        line += meShortName(item->getMeId());
        line += " Part" + std::to_string(item->getPart() + 1);
        line += item->isAssigned() ? "  is Assigned" : " not Assigned";
        line += std::string(" ") + getStr(item->getAllocation());
        line += item->isME50() ? " ME50" : " Full ME";
        line += "\n";
        if (menu)
            menu->writeString(line.c_str());
        else
            reportLine(kReportInformation, "%s", line.c_str());
    }
}

void CSuiteResourceAllocator::doSave(XMLNode& node) {
    node << mAutoTransitionRate << mBusSourceFront;
    CListLock lock(*mpList);
    ListObjectXML list(node, kListName, static_cast<unsigned short>(kNumItems));
    node << list;
    if (list.getNode().isEmpty())
        return;
    // Entries are numbered 1 to 12 by table position, and doLoad() matches them by that number
    // alone. Reordering kItems would hand saved kinds to other partitions.
    for (int i = 0; i < kNumItems; ++i) {
        ListItemXML entry(list.getNode(), static_cast<unsigned long>(i + 1));
        list.getNode() << entry;
        if (!entry.getNode().isEmpty())
            entry.getNode() << *mpItems[i];
    }
}

// A kind the list does not know leaves its item as it is.
void CSuiteResourceAllocator::doLoad(XMLNode& node) {
    // The rate is read before the items, so that transitions created in the loop below start with
    // the loaded value.
    node >> mAutoTransitionRate >> mBusSourceFront;
    ListObjectXML list(node, kListName);
    node >> list;
    if (list.getNode().isEmpty())
        return;
    CListLock lock(*mpList);
    for (int i = 0; i < kNumItems; ++i) {
        ListItemXML entry(list.getNode(), static_cast<unsigned long>(i + 1));
        list.getNode() >> entry;
        if (entry.getNode().isEmpty())
            continue;
        // Read into a temporary item, so that only a valid kind is taken over and the live item
        // keeps its M/E and partition.
        CListItemSuiteAllocate read;
        entry.getNode() >> read;
        if (!isValidKind(read.getAllocation())) {
            reportLine(kReportError,
                       "ERROR: CSuiteResourceAllocator::doLoad() item %d: kind %u is not an "
                       "allocation\n",
                       i + 1, static_cast<unsigned>(read.getAllocation()));
            continue;
        }
        unallocateResource(mpItems[i]);
        allocateResource(mpItems[i], static_cast<short>(read.getAllocation()));
    }
    mpList->listHasChanged();
    // Transitions whose entries were absent or refused were not rebuilt, so the loaded rate is
    // sent to them here.
    setRates();
}
