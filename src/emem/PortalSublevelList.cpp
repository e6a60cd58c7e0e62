#include "emem/PortalSublevelList.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>

#include "emem/EMemLevel.h"
#include "emem/EMemPortalMap.h"
#include "emem/EMemSublevel.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "runtime/ConsolePage.h"
#include "runtime/ReportLine.h"
#include "runtime/menutree.h"
#include "suites/AcquisitionMap.h"

namespace {

// One row of an M/E's block of the switcher order. Keyer and partition
// rows stand for their group, repeated for every keyer or partition.
enum eOrderRow {
    kRowME,
    kRowBusPair,
    kRowTEChannel,
    kRowBkgdResizer,
    kRowBkgdBus,
    kRowKeyers,
    kRowPartitions,
};
struct sOrderRow {
    eOrderRow mKind;
    int mArg;
    bool mBkgdRow;  // absent from the external DPM's block
};
const sOrderRow kOrderBlock[] = {
    {kRowME, 0, false},         {kRowBusPair, 0, true},     {kRowTEChannel, 6, true},
    {kRowTEChannel, 7, true},   {kRowBkgdResizer, 0, true}, {kRowBkgdResizer, 1, true},
    {kRowBusPair, 1, true},     {kRowTEChannel, 8, true},   {kRowTEChannel, 9, true},
    {kRowBkgdResizer, 2, true}, {kRowBkgdResizer, 3, true}, {kRowBusPair, 2, true},
    {kRowBkgdBus, 0, true},     {kRowBkgdBus, 1, true},     {kRowKeyers, 6, false},
    {kRowPartitions, 2, false},
};
const int kOrderMEs[] = {0, 1, 2, 3, 4, 10};
const int kEMemLevelField = 1;

template <class E>
E e(int v) {
    return static_cast<E>(v);
}

std::vector<uint32_t> buildOrder() {
    std::vector<uint32_t> rows;
    const eEMemLevel lvl = e<eEMemLevel>(kEMemLevelField);
    for (int m : kOrderMEs) {
        const eLogicalMEId me = e<eLogicalMEId>(m);
        for (const sOrderRow& r : kOrderBlock) {
            if (m == 10 && r.mBkgdRow)
                continue;
            switch (r.mKind) {
                case kRowME:
                    rows.push_back(
                        CDeviceID(me, lvl, e<eFieldPresent>(0), e<eMEPartitionType>(2)).getID());
                    break;
                case kRowBusPair:
                    rows.push_back(CDeviceID(me, e<BkgdBusPairIDType>(r.mArg), lvl).getID());
                    break;
                case kRowTEChannel:
                    rows.push_back(CDeviceID(me, e<TEChannelIDType>(r.mArg), lvl).getID());
                    break;
                case kRowBkgdResizer:
                    rows.push_back(
                        CDeviceID(me, e<BkgdIDType>(r.mArg), e<eResizerType>(2), lvl).getID());
                    break;
                case kRowBkgdBus:
                    rows.push_back(CDeviceID(me, e<BkgdBusIDType>(r.mArg), lvl).getID());
                    break;
                case kRowKeyers:
                    for (int k = 0; k < r.mArg; ++k) {
                        const KeyerIDType keyer = e<KeyerIDType>(k);
                        rows.push_back(CDeviceID(me, keyer, lvl).getID());
                        rows.push_back(CDeviceID(me, keyer, e<eKeyerWipeGen>(0), lvl).getID());
                        rows.push_back(CDeviceID(me, keyer, e<eDualKeyWipeID>(0), lvl).getID());
                        rows.push_back(CDeviceID(me, e<TEChannelIDType>(k), lvl).getID());
                        rows.push_back(CDeviceID(me, keyer, e<eResizerType>(1), lvl).getID());
                    }
                    break;
                case kRowPartitions:
                    for (int p = 0; p < r.mArg; ++p) {
                        const eMEPartitionType part = e<eMEPartitionType>(p);
                        rows.push_back(CDeviceID(me, part, lvl).getID());
                        rows.push_back(CDeviceID(me, part, 0ul, lvl).getID());
                        rows.push_back(CDeviceID(me, part, e<eResizerType>(3), lvl).getID());
                    }
                    break;
            }
        }
    }
    return rows;
}

std::string portalName(eEMemPortals p) {
    return CDeviceID::longName(p);
}

std::string suiteName(SuiteIDType s) {
    return CAcquisitionMap::getSuiteName(s);
}

using console::say;

std::string hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%lx", static_cast<unsigned long>(v));
    return buf;
}

}  // namespace

const std::vector<uint32_t>& orderedLevels() {
    static const std::vector<uint32_t> rows = buildOrder();
    return rows;
}

SuiteIDType getNextSuite(SuiteIDType suite) {
    switch (static_cast<int>(suite)) {
        case 0:
            return e<SuiteIDType>(1);
        case 1:
            return e<SuiteIDType>(3);
        default:
            return e<SuiteIDType>(2);
    }
}

// ---- portal sublevel list

CPortalSublevelList::CPortalSublevelList(eEMemPortals portal, SuiteIDType suite,
                                         CSublevelRegistry* registry)
    : mSuiteID(suite), mPortalID(portal), mListLock(false, nullptr), mpRegistry(registry) {}

CSublevelRegistry* CPortalSublevelList::registry() const {
    return mpRegistry ? mpRegistry : CSublevelRegistry::getSwitcherRegistry();
}

CPortalSublevelList::~CPortalSublevelList() = default;

std::vector<CPortalSublevelIF*> CPortalSublevelList::snapshot() const {
    CSyncLock guard(mListLock);
    return std::vector<CPortalSublevelIF*>(mSublevels.begin(), mSublevels.end());
}

bool CPortalSublevelList::contains(const CPortalSublevelIF* s) const {
    CSyncLock guard(mListLock);
    return std::find(mSublevels.begin(), mSublevels.end(), s) != mSublevels.end();
}

bool CPortalSublevelList::addSublevel(CPortalSublevelIF* s) {
    if (!s)
        return false;
    const std::vector<uint32_t>& order = orderedLevels();
    CSyncLock guard(mListLock);
    if (std::find(mSublevels.begin(), mSublevels.end(), s) != mSublevels.end())
        return false;
    auto row = std::find(order.begin(), order.end(), s->getDeviceID());
    CEMemPortalMap::noteMemberChange();
    if (row == order.end()) {
        mSublevels.push_back(s);
        return true;
    }
    const size_t i = static_cast<size_t>(row - order.begin());
    size_t j = 0;
    auto at = mSublevels.begin();
    for (; at != mSublevels.end(); ++at) {
        const uint32_t did = (*at)->getDeviceID();
        while (j < i && order[j] != did)
            ++j;
        if (j >= i)
            break;
    }
    mSublevels.insert(at, s);
    return true;
}

bool CPortalSublevelList::assignSublevelToPortal(CPortalSublevelIF* s, CSyncMutex* m) {
    take(m);
    bool added = addSublevel(s);
    release(m);
    return added;
}

bool CPortalSublevelList::assignSublevelToSuite(uint32_t did, CSyncMutex* m, eEMemPortals filter) {
    CSublevelRegistry* registry = this->registry();
    take(m);
    CPortalSublevelIF* s = registry ? registry->find(did, mSuiteID) : nullptr;
    bool taken = false;
    if (!s) {
        std::printf(
            "CPortalSublevelList::assignSublevelToSuite(): sublevel:0x%lx is not registered in "
            "switcher registry:%s\n",
            static_cast<unsigned long>(did), portalName(mPortalID).c_str());
    } else if (static_cast<int>(filter) == 0 || filter == s->getHomePortalID()) {
        addSublevel(s);
        registry->assignSublevelToSuite(s, mSuiteID);
        taken = true;
    }
    release(m);
    return taken;
}

bool CPortalSublevelList::releaseSublevelFromSuite(uint32_t did, CSyncMutex* m,
                                                   eEMemPortals filter) {
    CSublevelRegistry* registry = this->registry();
    take(m);
    CPortalSublevelIF* s = registry ? registry->find(did, mSuiteID) : nullptr;
    bool released = false;
    if (!s) {
        std::printf(
            "CPortalSublevelList::releaseSublevelFromSuite(): sublevel:0x%lx is not registered"
            "%s\n",
            static_cast<unsigned long>(did), portalName(mPortalID).c_str());
    } else if (static_cast<int>(filter) == 0 || filter == s->getHomePortalID()) {
        {
            CSyncLock guard(mListLock);
            mSublevels.remove(s);
            CEMemPortalMap::noteMemberChange();
        }
        registry->releaseSublevelFromSuite(s, mSuiteID);
        released = true;
    }
    release(m);
    return released;
}

CPortalSublevelIF* CPortalSublevelList::lookupSublevel(uint32_t did) {
    CSublevelRegistry* registry = this->registry();
    CPortalSublevelIF* s = registry ? registry->find(did, mSuiteID) : nullptr;
    if (!s) {
        std::printf("Cannot find sublevel '%s'\n", CDeviceID(did).displayName().c_str());
        return nullptr;
    }
    return contains(s) ? s : nullptr;
}

CPortalSublevelIF* CPortalSublevelList::lookupSublevel(eEMemSublevelType type, unsigned short id) {
    for (CPortalSublevelIF* s : snapshot())
        if (s->getType() == type && s->getID() == id)
            return s;
    return nullptr;
}

bool CPortalSublevelList::hasATimeline(const CEMemRegisterID& reg) {
    for (CPortalSublevelIF* s : snapshot())
        if (s->isAssoiciatedWithLevel() && s->hasATimeline(reg))
            return true;
    return false;
}

bool CPortalSublevelList::iterateSublevels() {
    const std::vector<CPortalSublevelIF*> list = snapshot();
    for (CPortalSublevelIF* s : list)
        s->doFieldRateEMemExecution();
    return !list.empty();
}

int CPortalSublevelList::iterateEnabledSublevels(CSublevelEnables* enables) {
    mTimingLoop.begin();
    for (CPortalSublevelIF* s : snapshot()) {
        mTimingLoop.start();
        s->doEnabledOperation(enables);
        mTimingLoop.stop();
    }
    return 0;
}

int CPortalSublevelList::iterateEnabledProxiedSublevels(int level, int proxyLevel) {
    mTimingLoop.begin();
    for (CPortalSublevelIF* s : snapshot()) {
        mTimingLoop.start();
        s->doEnabledProxyOperation(level, proxyLevel);
        mTimingLoop.stop();
    }
    return 0;
}

int CPortalSublevelList::iterateDelegatedSublevels(CSublevelEnables* enables) {
    int result = 0;
    mTimingLoop.begin();
    for (CPortalSublevelIF* s : snapshot()) {
        mTimingLoop.start();
        if (s->doDelegatedOperation(enables) != 0)
            result = -1;
        mTimingLoop.stop();
    }
    return result;
}

void CPortalSublevelList::resyncSublevelAssocStatusFromEMemPrefs(SuiteIDType suite) {
    for (CPortalSublevelIF* s : snapshot())
        s->updateAssociationState(suite);
}

void CPortalSublevelList::updateSublevelToLevelAssignments(SuiteIDType suite) {
    for (CPortalSublevelIF* s : snapshot()) {
        s->updateLevelPtr(suite);
        updateDefineEMemSublevelStatus(s);
    }
}

void CPortalSublevelList::updateDefineEMemSublevelStatus() {
    for (CPortalSublevelIF* s : snapshot())
        updateDefineEMemSublevelStatus(s);
}

void CPortalSublevelList::saveSublevelsEMemRegToStream(XMLNode& node, eEMemFileContext context,
                                                       CSyncMutex* m) {
    for (CPortalSublevelIF* s : snapshot()) {
        take(m);
        if (CEMemFeatureSubLevelOps* ops = s->getSublevelOps()) {
            if (context == kEMemEDPMFileContext) {
                CEMemEdpmSublevelWrapper wrapper(ops);
                node << wrapper;
            } else {
                node << *ops;
            }
        }
        release(m);
    }
}

bool CPortalSublevelList::loadSublevelsEMemRegFromStream(XMLNode& node, eEMemFileContext context,
                                                         uint32_t did) {
    CSublevelRegistry* registry = this->registry();
    CPortalSublevelIF* s = registry ? registry->find(did, mSuiteID) : nullptr;
    if (!s)
        return false;
    CEMemFeatureSubLevelOps* ops = s->getSublevelOps();
    if (ops && contains(s)) {
        if (context == kEMemEDPMFileContext) {
            CEMemEdpmSublevelWrapper wrapper(ops);
            node >> wrapper;
        } else {
            node >> *ops;
        }
    }
    return true;
}

void CPortalSublevelList::clearSublevelsForEMemLoad(eEMemFileContext context,
                                                    const CEMemRegisterID& reg, CSyncMutex* m) {
    for (CPortalSublevelIF* s : snapshot()) {
        take(m);
        if (s->isInEMemFileContext(context))
            s->clearRegister(reg, true);
        release(m);
    }
}

void CPortalSublevelList::clearSublevelsForEMemLoad(eEMemFileContext context,
                                                    const CEMemRegisterID& reg, CSyncMutex* m,
                                                    const std::set<uint32_t>& loaded) {
    for (CPortalSublevelIF* s : snapshot()) {
        if (!s->isInEMemFileContext(context) || loaded.count(s->getDeviceID()) != 0)
            continue;
        take(m);
        s->clearRegister(reg, false);
        release(m);
    }
}

void CPortalSublevelList::displaySublevelListHeader(CMenuCallbacks* menu) const {
    std::ostringstream out;
    out << "SublevelList PhysPortal:" << portalName(mPortalID)
        << " SuiteID: " << static_cast<int>(mSuiteID) + 1;
    say(menu, out.str());
}

void CPortalSublevelList::displaySublevels(CMenuCallbacks* menu) const {
    displaySublevelListHeader(menu);
    say(menu, " Sublevels:\n");
    for (CPortalSublevelIF* s : snapshot())
        if (s->isAssoiciatedWithLevel())
            say(menu, s->getDisplayStr());
}

void CPortalSublevelList::displaySublevelsNoLevel(CMenuCallbacks* menu) const {
    say(menu, "\nPhysical Portal:" + portalName(mPortalID) + "Sublevels w/o Level:\n");
    for (CPortalSublevelIF* s : snapshot())
        if (!s->isAssoiciatedWithLevel())
            say(menu, s->getDisplayStr());
}

void CPortalSublevelList::displaySublevelTimers() {
    std::ostringstream out;
    out << " Phys:" << portalName(mPortalID)
        << " Sublevel Iter Total:" << mTimingLoop.displayTotal() << " " << mTimingLoop;
    std::printf("%s\n", out.str().c_str());
}

// ---- sublevel registry

CSublevelRegistry* CSublevelRegistry::mpSwitcherSublevelRegistry = nullptr;

CSublevelRegistry::CSublevelRegistry() : mMutex(false, "EMEMSublevelsMutex") {}

CSublevelRegistry::~CSublevelRegistry() {
    if (mpSwitcherSublevelRegistry == this)
        mpSwitcherSublevelRegistry = nullptr;
}

CSublevelRegistry* CSublevelRegistry::createSwitcherRegistry() {
    // Lives until the process ends; sublevels keep registering into it.
    static std::unique_ptr<CSublevelRegistry> registry;
    if (!mpSwitcherSublevelRegistry) {
        registry = std::make_unique<CSublevelRegistry>();
        mpSwitcherSublevelRegistry = registry.get();
    }
    return mpSwitcherSublevelRegistry;
}

int CSublevelRegistry::slot(SuiteIDType suite) {
    switch (static_cast<int>(suite)) {
        case 0:
            return 0;
        case 1:
            return 1;
        case 3:
            return 2;
        default:
            return -1;
    }
}

CSublevelRegistry::Map CSublevelRegistry::getMap(SuiteIDType suite) const {
    int i = slot(suite);
    if (i < 0)
        return Map();
    CSyncLock guard(mMutex);
    return mMaps[i];
}

CSublevelRegistry::Unassigned CSublevelRegistry::getUnassignedMap(SuiteIDType suite) const {
    int i = slot(suite);
    if (i < 0)
        return Unassigned();
    CSyncLock guard(mMutex);
    return mUnassigned[i];
}

CPortalSublevelIF* CSublevelRegistry::findLocked(uint32_t did, int i) const {
    auto it = mMaps[i].find(did);
    return it != mMaps[i].end() ? it->second : nullptr;
}

bool CSublevelRegistry::registerSublevel(CPortalSublevelIF* s, SuiteIDType suite) {
    if (!s)
        return false;
    const int i = slot(suite);
    if (i < 0) {
        reportLine(kReportError,
                   "Switcher CSublevelRegistry::registerSublevel()  FAILED: suiteID argument "
                   "invalid\n");
        return false;
    }
    const uint32_t did = s->getDeviceID();
    bool registered = false;
    {
        CSyncLock guard(mMutex);
        if (findLocked(did, i)) {
            reportLine(kReportError,
                       "Switcher CSublevelRegistry::registerSublevel()  FAILED: duplicate device "
                       "ID:0x%lx! suite%s\n",
                       static_cast<unsigned long>(did), suiteName(suite).c_str());
            return false;
        }
        mUnassigned[i].push_back(s);
        mMaps[i].emplace(did, s);
        registered = findLocked(did, i) == s;
    }
    if (!registered)
        reportLine(kReportError,
                   "FAIL:: Switcher CSublevelRegistry::registerSublevel()  ID:0x%lx suite%s\n",
                   static_cast<unsigned long>(did), suiteName(suite).c_str());
    return registered;
}

CPortalSublevelIF* CSublevelRegistry::find(uint32_t did, SuiteIDType suite) {
    const int i = slot(suite);
    if (i < 0) {
        reportLine(kReportError,
                   "Failed: Map Not FOUND!   CSublevelRegistry::find(deviceID:0x%lx suite:%s\n",
                   static_cast<unsigned long>(did), suiteName(suite).c_str());
        return nullptr;
    }
    const int system = slot(e<SuiteIDType>(3));
    CPortalSublevelIF* s = nullptr;
    {
        CSyncLock guard(mMutex);
        s = findLocked(did, i);
        if (!s && i != system)
            s = findLocked(did, system);
    }
    if (!s && i != system)
        std::printf("SublevelRegistry(DID:0x%lx) not supported in suite:%s\n",
                    static_cast<unsigned long>(did), suiteName(suite).c_str());
    return s;
}

void CSublevelRegistry::assignSublevelToSuite(CPortalSublevelIF* s, SuiteIDType suite) {
    const int i = slot(suite);
    if (i < 0)
        return;
    const int system = slot(e<SuiteIDType>(3));
    CSyncLock guard(mMutex);
    auto drop = [&](int k) {
        auto it = std::find(mUnassigned[k].begin(), mUnassigned[k].end(), s);
        if (it == mUnassigned[k].end())
            return false;
        mUnassigned[k].erase(it);
        return true;
    };
    if (!drop(i) && i != system)
        drop(system);
}

void CSublevelRegistry::releaseSublevelFromSuite(CPortalSublevelIF* s, SuiteIDType suite) {
    const int i = slot(suite);
    if (i < 0)
        return;
    const int system = slot(e<SuiteIDType>(3));
    CSyncLock guard(mMutex);
    auto put = [&](int k) {
        if (std::find(mUnassigned[k].begin(), mUnassigned[k].end(), s) != mUnassigned[k].end())
            return false;
        mUnassigned[k].push_back(s);
        return true;
    };
    if (!put(i) && i != system)
        put(system);
}

void CSublevelRegistry::clearSublevelsWithoutLevelAssignment(SuiteIDType suite,
                                                             const CEMemRegisterID& first,
                                                             const CEMemRegisterID& last) {
    for (auto& e : getMap(suite))
        if (e.second->getAssocState(suite) == 0)
            e.second->clearRegister(first, last);
}

// A feature's E-MEM sublevel as the registry and the portal lists see it.
class CSublevelRegistry::CEMemEntry : public CPortalSublevelIF {
public:
    CEMemEntry(CEMemSublevel& s, uint32_t did, SuiteIDType suite)
        : mSublevel(s),
          mDid(did),
          mSuite(suite),
          mpOps(dynamic_cast<CEMemFeatureSubLevelOps*>(&s)) {}

    uint32_t getDeviceID() const override { return mDid; }
    // Feature sublevels run under the suite's master.
    eEMemPortals getHomePortalID() const override { return static_cast<eEMemPortals>(6); }
    eEMemSublevelType getType() const override { return mSublevel.getType(); }
    unsigned short getID() const override { return mSublevel.getID(); }
    std::string getDisplayStr() const override {
        return CEMemLevel::sublevelDisplayStr(mSublevel, mSuite);
    }
    bool isAssoiciatedWithLevel() const override { return mSublevel.isAssoiciatedWithLevel(); }
    bool hasATimeline(const CEMemRegisterID& reg) const override {
        return mSublevel.hasATimeline(reg);
    }
    int getAssocState(SuiteIDType suite) override { return mSublevel.getAssocState(suite); }
    void updateAssociationState(SuiteIDType suite) override {
        mSublevel.updateAssociationState(suite);
    }
    bool updateLevelPtr(SuiteIDType suite) override { return mSublevel.updateLevelPtr(suite); }
    int updateDefineEMemSublevelStatus() override {
        return mSublevel.updateDefineEMemSublevelStatus(mSuite);
    }
    bool isInEMemFileContext(eEMemFileContext context) override {
        return mpOps && mpOps->isInEMemFileContext(context);
    }
    void clearRegister(const CEMemRegisterID& reg, bool diskLoad) override {
        mSublevel.clearRegister(reg, diskLoad);
    }
    void clearRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override {
        mSublevel.clearRegister(from, to);
    }
    void doFieldRateEMemExecution() override { mSublevel.doFieldRateEMemExecution(); }
    int doEnabledOperation(CSublevelEnables*) override { return mSublevel.doEnabledOperation(); }
    int doEnabledProxyOperation(int level, int proxyLevel) override {
        return mSublevel.doEnabledProxyOperation(level, proxyLevel);
    }
    int doDelegatedOperation(CSublevelEnables*) override {
        return mSublevel.doDelegatedOperation();
    }
    CEMemFeatureSubLevelOps* getSublevelOps() override { return mpOps; }

    SuiteIDType suite() const { return mSuite; }

private:
    CEMemSublevel& mSublevel;
    uint32_t mDid;
    SuiteIDType mSuite;
    CEMemFeatureSubLevelOps* mpOps;
};

bool CSublevelRegistry::enterEMemSublevel(CEMemSublevel& s, uint32_t did, SuiteIDType suite) {
    {
        CSyncLock guard(mMutex);
        if (mEMemEntries.count(&s))
            return true;
    }
    // Refused for a suite without a map and for a duplicate ID (the first
    // sublevel keeps it): this one then stays out.
    auto entry = std::make_unique<CEMemEntry>(s, did, suite);
    if (!registerSublevel(entry.get(), suite))
        return false;
    CSyncLock guard(mMutex);
    mEMemEntries.emplace(&s, std::move(entry));
    return true;
}

void CSublevelRegistry::assignEMemSublevel(CEMemSublevel& s, bool assigned) {
    CEMemEntry* entry = nullptr;
    {
        CSyncLock guard(mMutex);
        auto it = mEMemEntries.find(&s);
        if (it == mEMemEntries.end())
            return;
        entry = it->second.get();
    }
    if (assigned)
        assignSublevelToSuite(entry, entry->suite());
    else
        releaseSublevelFromSuite(entry, entry->suite());
}

void CSublevelRegistry::leaveEMemSublevel(CEMemSublevel& s) {
    CSyncLock guard(mMutex);
    auto it = mEMemEntries.find(&s);
    if (it == mEMemEntries.end())
        return;
    CEMemEntry* entry = it->second.get();
    const int i = slot(entry->suite());
    auto m = mMaps[i].find(entry->getDeviceID());
    if (m != mMaps[i].end() && m->second == entry)
        mMaps[i].erase(m);
    mUnassigned[i].remove(entry);
    mEMemEntries.erase(it);
}

void CSublevelRegistry::displayRegisteredSublevels(CMenuCallbacks* menu) const {
    say(menu, "\nSublevel Switcher Registry:\n");
    for (SuiteIDType s = e<SuiteIDType>(0); static_cast<int>(s) != 2; s = getNextSuite(s)) {
        std::printf("\nSuite%d Sublevels\n", static_cast<int>(s) + 1);
        for (auto& entry : getMap(s)) {
            std::string line = "RegAs: 0x" + hex(entry.first) + " ";
            if (entry.second->getDeviceID() != entry.first)
                line += "DID: 0x" + hex(entry.second->getDeviceID()) + " ";
            say(menu, line + entry.second->getDisplayStr());
        }
    }
}

void CSublevelRegistry::displayUnassignedSublevels(CMenuCallbacks* menu) const {
    say(menu, "\nSublevel Switcher Registry, Unassigned:\n");
    for (SuiteIDType s = e<SuiteIDType>(0); static_cast<int>(s) != 2; s = getNextSuite(s)) {
        std::printf("\nLogical Sublevels In Suite%d\n", static_cast<int>(s) + 1);
        for (CPortalSublevelIF* sub : getUnassignedMap(s))
            say(menu, sub->getDisplayStr());
    }
}
