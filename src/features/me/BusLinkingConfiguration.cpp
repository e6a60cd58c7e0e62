/*
 * Holds one suite's link tables and carries changes to them between panels, the suite preference
 * file and E-MEM registers. Panel events and file loads end in mLinks and mNames, written under
 * the matching list's lock and mirrored into list items where those exist. Panel edits also mark
 * the suite profile, which calls back through two subscriptions to save or load. E-MEM operations
 * arrive through a small adapter that passes them on to the two switches and then to the bus
 * features. Set-up takes two steps: the constructor makes and registers the tables, and
 * setFeatureBusLinking later adds the features and, last, the sublevel.
 */
#include "features/me/BusLinkingConfiguration.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "api/cpi/ListItemUInt32.h"
#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamList.h"
#include "config/SuiteProfile.h"
#include "core/FrameMsg.h"
#include "emem/EMemSublevelIF.h"
#include "emem/EMemSublevelKfs.h"
#include "emem/MasterEMem.h"
#include "features/me/FrFeatureBusLinking.h"
#include "features/me/LinkableBus.h"
#include "features/me/MEEMemSublevel.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CpiEventData.h"
#include "panellink/ListItemsA.h"
#include "runtime/ConsolePage.h"
#include "runtime/ReportLine.h"
#include "runtime/menutree.h"

namespace {

// Table 0 is left out of saving, loading and setDefinedLink, so its entries stay as the
// constructor set them: each source gives itself.
constexpr int kFirstSavedTable = 1;
constexpr const char* kDefaultName = "---";

// Reads two bytes, low byte first, as a signed number: 2C 01 gives 300 and FF FF gives -1. The
// caller must have checked that both bytes are there.
short signedLE(const unsigned char* p) {
    return static_cast<short>(static_cast<unsigned short>(p[0] | (p[1] << 8)));
}

}  // namespace

// The configuration as E-MEM sees it: one sublevel of regular keyframes,
// always acquired, whose operations go to the configuration.
class CBusLinkingEMem : public CEMemFeatureIF {
public:
    static constexpr unsigned short kSublevelTypeBusLink = 14;

    // The sublevel gets this adapter as its feature, so its operations come back to the overrides
    // below. Its parameters are registered before it is assigned to the suite.
    CBusLinkingEMem(CBusLinkingConfiguration& config, CDeviceID did, SuiteIDType suite, ObjMap* map)
        : CEMemFeatureIF(did, "BusLinkingConfig"), mConfig(config), mSuite(suite) {
        mpSublevel = std::make_unique<CEMemSublevelRegularKfs>(
            *this, CDeviceID(did, static_cast<eEMemLevel>(1)), suite, map,
            CFeatureBase::getSysAgentPtr(suite), &CFrFeatureMasterEMem::getAssignServices());
        mpSublevel->registerParams();
        mpSublevel->suiteAssign(suite);
    }
    ~CBusLinkingEMem() override {
        // The suite may have no master, so that step is conditional; leaving the level is not.
        // Both happen while the sublevel still exists, as mpSublevel is destroyed only after this
        // body.
        if (CFrFeatureMasterEMem* master = CFrFeatureMasterEMem::getMaster(mSuite))
            master->unregisterSublevelFromSuite(mpSublevel.get());
        mpSublevel->unregisterFromLevel();
    }
    CBusLinkingEMem(const CBusLinkingEMem&) = delete;
    CBusLinkingEMem& operator=(const CBusLinkingEMem&) = delete;

    void interpolate(CInterpParams& p) override { mConfig.interpolate(p); }
    void learnRegister(CKfLearnSubOp& op) override { mConfig.learnRegister(op); }
    void recallRegister(const CKfCellID& cell) override { mConfig.recallRegister(cell); }
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override {
        mConfig.xferRegister(from, to);
    }
    void undoRegister(const CKfCellID& cell) override { mConfig.undoRegister(cell); }
    void undoCWB() override { mConfig.undoCWB(); }
    void clearWorkBuffer(eClearWorkBuffer mode) override { mConfig.clearWorkBuffer(mode); }
    void doEMemSave(XMLNode& node) override { mConfig.saveToEMemFile(node); }
    void doEMemLoad(XMLNode& node) override { mConfig.loadFromEMemFile(node); }
    CEMemSublevel* getEMemObject() override { return mpSublevel.get(); }
    eEMemSublevelType getSublevelType() override {
        return static_cast<eEMemSublevelType>(kSublevelTypeBusLink);
    }
    unsigned short getSublevelID() override { return 0; }
    void getSublevelName(std::string& name) override { name = "BusLnk"; }

    CEMemSublevelRegularKfs& sublevel() { return *mpSublevel; }

private:
    // Not owned: the configuration owns this adapter and destroys it first in its own destructor,
    // so the reference stays good for the adapter's whole life.
    CBusLinkingConfiguration& mConfig;
    SuiteIDType mSuite;
    std::unique_ptr<CEMemSublevelRegularKfs> mpSublevel;
};

CBusLinkingConfiguration::CBusLinkingConfiguration(CDeviceID did, SuiteIDType suite, ObjMap* map,
                                                   CBusLinkingHelper& helper)
    : CFeature(did, suite, "BusLinkingConfig", "", kSurfaceA),
      mpObjMap(map),
      mHelper(helper),
      mInhibitAll(kPIDBusLinkInhibitAllLinks, false, "BusLinkInhibitAllLinks"),
      mHoldInhibits(kPIDDoesBusHoldInhibitBusLinking, false, "DoesBusHoldInhibitBusLinking"),
      mError(kPIDBusLinkingError, kCPLWritable, 0, 0, 3, ""),
      mpNames(std::make_unique<CParamList>(kLIDNames, 1, did)) {
    mClassName = "CBusLinkingConfiguration";
    // Without a record type for a list the entries still work; the list
    // just shows nothing (one console line, not one per entry).
    bool names = true;
    for (int t = 0; t < kNumTables; ++t) {
        mNames[t] = kDefaultName;
        if (names) {
            CListItemName name;
            name = kDefaultName;
            mpName[t] = dynamic_cast<CListItemName*>(mpNames->insert(0, &name));
            names = mpName[t] != nullptr;
        }
        // List numbers run one above table numbers: table 0 is list 1 and table 15 is list 16.
        mpTable[t] =
            std::make_unique<CParamList>(kLIDUInt32, static_cast<unsigned short>(t + 1), did);
        // The first entry of table 0 is the probe for all tables: if its insert gave no item, the
        // other fifteen tables do not try.
        bool entries = t == 0 || mpEntry[0][0] != nullptr;
        for (int s = 0; s < kNumEntries; ++s) {
            // Set before the skip below, so every table starts straight through (source 5 gives 5)
            // even when no list item can be made.
            mLinks[t][s] = static_cast<unsigned short>(s);
            if (!entries)
                continue;
            CListItemUInt32 entry;
            entry.setVal(static_cast<unsigned long>(s));
            mpEntry[t][s] = dynamic_cast<CListItemUInt32*>(mpTable[t]->insert(0, &entry));
            entries = mpEntry[t][s] != nullptr;
        }
    }
    mHelper.setConfiguration(suite, this);
    // Without an object map the configuration still works, but nothing is registered. Whatever is
    // registered here must be undone in the destructor, since the map is given raw pointers to
    // members.
    if (mpObjMap) {
        for (auto& table : mpTable)
            mpObjMap->registerList(table.get(), this);
        mpObjMap->registerList(mpNames.get(), this);
        mpObjMap->regEventObjRef(did.getID(), this);
        mpObjMap->registerParamRef(did, &mInhibitAll, this);
        mpObjMap->registerParamRef(did, &mHoldInhibits, this);
        mpObjMap->registerParamRef(did, &mError, this);
    }
}

CBusLinkingConfiguration::~CBusLinkingConfiguration() {
    // Nothing may propagate through a suite that is going.
    mHelper.stopTask();
    // The slot is emptied only if it still points here; another configuration may have taken the
    // suite over in the meantime, and its entry must stay.
    if (mHelper.getConfiguration(getFeatureSuiteID()) == this)
        mHelper.setConfiguration(getFeatureSuiteID(), nullptr);
    // The sublevel goes before the features because its operations walk mpFeature through this
    // object. The features go next, while the tables and the helper they were built with are still
    // there.
    mpEMem.reset();
    for (auto& feature : mpFeature)
        feature.reset();
    if (mpObjMap) {
        const unsigned long did = getDevice().getID();
        for (auto& table : mpTable)
            mpObjMap->unregisterList(table.get());
        mpObjMap->unregisterList(mpNames.get());
        mpObjMap->unregEventObjRef(did);
        for (unsigned short pid :
             {kPIDBusLinkInhibitAllLinks, kPIDDoesBusHoldInhibitBusLinking, kPIDBusLinkingError})
            mpObjMap->unregisterAppObjRef(pid, did);
        mpObjMap->unregisterMailBoxAppRef(did);
    }
}

void CBusLinkingConfiguration::setFeatureBusLinking() {
    if (mpObjMap)
        mpObjMap->registerMailBoxAppRef(getDevice().getID(), this);
    // Features that exist are kept, as is the sublevel below, so a second call fills gaps and does
    // not replace objects others may point to.
    for (unsigned short i = 0; i < kNumBusIds; ++i)
        if (!mpFeature[i])
            mpFeature[i] = std::make_unique<CFrFeatureBusLinking>(
                CDeviceID(static_cast<eBusLinkingBusType>(0), static_cast<eBus>(i)), mpObjMap,
                getFeatureSuiteID(), *this, mHelper);
    // The sublevel comes once the features exist: its start-up learn binds
    // their parameters to its registers.
    const SuiteIDType suite = getFeatureSuiteID();
    // Only suites 1 and 2 get a sublevel. For any other suite mpEMem stays null, which
    // getEMemObject and the ready message both allow for.
    if (!mpEMem && (suite == kSuite1 || suite == kSuite2))
        mpEMem = std::make_unique<CBusLinkingEMem>(*this, getDevice(), suite, mpObjMap);
}

// Also null until setFeatureBusLinking has run.
CEMemSublevel* CBusLinkingConfiguration::getEMemObject() const {
    return mpEMem ? &mpEMem->sublevel() : nullptr;
}

// Null for an id of 162 or more, which includes kNoBus, and for a bus whose feature has not been
// made yet. Callers rely on this in place of a range check of their own.
CFrFeatureBusLinking* CBusLinkingConfiguration::getFeature(unsigned short busId) const {
    return busId < kNumBusIds ? mpFeature[busId].get() : nullptr;
}

// ---- tables

CParamList* CBusLinkingConfiguration::getTableList(unsigned short table) const {
    return table < kNumTables ? mpTable[table].get() : nullptr;
}

unsigned short CBusLinkingConfiguration::getSubstitutionTable(unsigned short busId) const {
    const CFrFeatureBusLinking* feature = getFeature(busId);
    return feature ? feature->getSubstitutionTable() : CBusLinkingIF::kNoTable;
}

unsigned short CBusLinkingConfiguration::getDefinedLink(unsigned short table,
                                                        unsigned short source) const {
    // An out-of-range table or source answers 0, the same as an entry that keeps its source, so a
    // caller cannot tell the two apart. Table 16, meaning none, ends here as well.
    if (table >= kNumTables || source > kLastSource)
        return 0;
    CParamListLock hold(*mpTable[table]);
    return mLinks[table][source];
}

bool CBusLinkingConfiguration::setDefinedLink(unsigned short table, unsigned short source,
                                              unsigned short link) {
    // Source 0 is refused, so entry 0 of each table stays 0. With table 3, source 5 and link 12,
    // mLinks[3][5] becomes 12; the same call for table 0 returns false.
    if (table < kFirstSavedTable || table >= kNumTables || source < 1 || source > kLastSource ||
        link > kLastSource)
        return false;
    {
        CParamListLock hold(*mpTable[table]);
        mLinks[table][source] = link;
        // The array is the value that counts; the item is a copy for panels and may be missing.
        // Both change under one lock, so they agree whenever the lock is free.
        if (mpEntry[table][source])
            mpEntry[table][source]->setVal(link);
        mpTable[table]->listHasChanged();
    }
    // Called after the list's lock is released, so the profile is not entered with it held.
    setNVDirty(true);
    return true;
}

std::string CBusLinkingConfiguration::getTableName(unsigned short table) const {
    if (table >= kNumTables)
        return "";
    // The copy is made under the lock, so the caller's string is not affected by a later rename.
    CParamListLock hold(*mpNames);
    return mNames[table];
}

void CBusLinkingConfiguration::setTableName(unsigned short table, const std::string& name) {
    if (table >= kNumTables)
        return;
    CParamListLock hold(*mpNames);
    // Keeps the first 20 bytes: a name of 25 loses its last five. The profile is not marked here
    // because loading a file also comes through this method; the panel event marks it itself.
    mNames[table] = name.substr(0, kNameLength);
    if (mpName[table])
        *mpName[table] = mNames[table];
    mpNames->listHasChanged();
}

// ---- links

unsigned short CBusLinkingConfiguration::getMasterBus(unsigned short busId) const {
    const CFrFeatureBusLinking* feature = getFeature(busId);
    // kNoBus is 1000, outside the bus ids 0 to 161, so in rebuildLinks a bus without a feature
    // never matches as somebody's slave.
    return feature ? feature->getMaster() : kNoBus;
}

void CBusLinkingConfiguration::setBusLinkingBusStatus(unsigned short busId, short change) {
    CFrFeatureBusLinking* feature = getFeature(busId);
    if (feature == nullptr)
        return;
    const short status = feature->getStatus();
    // Setting uses OR and clearing uses AND with the negative number as the mask. From status 1, a
    // change of 2 gives 3; from 3, -2 gives 2 and -3 gives 1. Any other change leaves the status
    // alone and is reported.
    if (change == 1 || change == 2)
        feature->setStatus(static_cast<short>(status | change));
    else if (change == -2 || change == -3)
        feature->setStatus(static_cast<short>(status & change));
    else
        reportLine(kReportError, "CBusLinkingConfiguration unknown status.\n");
}

void CBusLinkingConfiguration::setBusLinkingError(short error) {
    mError = error;
    mError.forceChangeCount();
}

void CBusLinkingConfiguration::rebuildLinks(CLinkableBus& bus, unsigned short busId) {
    if (busId >= kNumBusIds)
        return;
    // Held for the whole rebuild, because showBusLinks walks the same slave lists under this mutex
    // and must not meet a half-built one.
    std::lock_guard<std::recursive_mutex> hold(CBusLinkingHelper::linkListMutex());
    bus.clear();
    const unsigned short master = getMasterBus(busId);
    // Upwards first: this bus joins its master's slaves. A master that has no linkable bus yet is
    // passed over; when it is rebuilt later, its own scan below finds this bus.
    if (master != kNoBus)
        if (CLinkableBus* m = mHelper.getLinkableBus(getFeatureSuiteID(), master))
            m->addSlaveBus(&bus);
    // Then downwards, over all 162 features. If 9 and 12 name 7 as master, rebuilding 7 adds both
    // to it, as far as their linkable buses are known to the helper.
    for (unsigned short i = 0; i < kNumBusIds; ++i) {
        if (getMasterBus(i) != busId)
            continue;
        if (CLinkableBus* slave = mHelper.getLinkableBus(getFeatureSuiteID(), i)) {
            slave->setLinked(false);
            bus.addSlaveBus(slave);
        }
    }
}

// ---- the suite preference file

void CBusLinkingConfiguration::setSuiteProfilePtr(CSuiteProfile* profile) {
    if (profile == nullptr)
        return;
    // A null profile returns above and leaves the earlier one in use. The callbacks capture this,
    // so their subscriptions are members and live no longer than the configuration does.
    mpSuiteProfile = profile;
    mProfileSave = profile->busLinkingSaveNotice().subscribe(
        [this](XMLNode& n) { saveToSuitePreferenceFile(n); });
    mProfileLoad = profile->busLinkingLoadNotice().subscribe(
        [this](XMLNode& n) { loadFromSuitePreferenceFile(n); });
}

void CBusLinkingConfiguration::setNVDirty(bool dirty) {
    // Without a profile the mark is dropped; the edit itself still holds in memory.
    if (mpSuiteProfile)
        mpSuiteProfile->setNVDirty(dirty);
}

void CBusLinkingConfiguration::saveToSuitePreferenceFile(XMLNode& node) {
    CXmlDoc& doc = node.getDoc();
    XMLNode section(doc);
    if (!doc.addChildNode(node, section, kPrefSection))
        return;
    section.setAttribute("ID", "1");
    section.setAttribute("nType", "obj");
    XMLNode list(doc);
    // The list is added to node, beside the section and not inside it. The loader looks for it in
    // the same place, so the two must move together.
    if (!doc.addChildNode(node, list, "List"))
        return;
    list.setAttribute("Name", kPrefList);
    // Fifteen, for tables 1 to 15.
    list.setAttribute("Count", std::to_string(kNumTables - kFirstSavedTable));
    for (int t = kFirstSavedTable; t < kNumTables; ++t) {
        XMLNode item(doc);
        doc.addChildNode(list, item, "Item");
        item.setAttribute("ID", std::to_string(t));
        doc.setChildNodeValue(item, "substitutionTable", std::to_string(t));
        std::string links;
        {
            // The block ends the table's lock before getTableName takes the names' lock, so the
            // two are not held together.
            CParamListLock hold(*mpTable[t]);
            // Starts at source 1, so the first number in the text belongs to source 1. The space
            // after each number, the last included, is needed: the loader drops a number that ends
            // the text.
            for (int s = 1; s < kNumEntries; ++s)
                links += std::to_string(mLinks[t][s]) + " ";
        }
        doc.setChildNodeValue(item, "definedLinks", links);
        doc.setChildNodeValue(item, "substitutionTableName", getTableName(t));
    }
}

void CBusLinkingConfiguration::loadFromSuitePreferenceFile(XMLNode& node) {
    CXmlDoc& doc = node.getDoc();
    XMLNode list(doc);
    const bool haveList = doc.getChildNode(list, node, "List", "Name", kPrefList);
    for (int t = kFirstSavedTable; t < kNumTables; ++t) {
        XMLNode item(doc);
        const std::string id = std::to_string(t);
        // An item is looked for in the list first and then directly under node, so a file without
        // the list element can still be read. A table found in neither place is left alone.
        if (!(haveList && doc.getChildNode(item, list, "Item", "ID", id)) &&
            !doc.getChildNode(item, node, "Item", "ID", id))
            continue;
        XMLNode links(doc);
        // A table whose links are missing keeps its entries: resetting it
        // would become permanent with the next save.
        if (doc.getChildNode(links, item, "definedLinks")) {
            const std::string text = doc.getChildNodeValue(item, "definedLinks");
            CParamListLock hold(*mpTable[t]);
            size_t pos = 0;
            // The place in the text decides the source. The loop stops at the first missing
            // number, and the sources after it keep their links.
            for (int s = 1; s <= kLastSource; ++s) {
                while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
                    ++pos;
                size_t end = pos;
                while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])))
                    ++end;
                // A number counts only with white space after it.
                if (end == pos || end >= text.size())
                    break;
                const long v = std::strtol(text.substr(pos, end - pos).c_str(), nullptr, 10);
                // A number out of range still uses up its place: "5 900 7 " sets source 1 to 5,
                // leaves source 2 as it was and sets source 3 to 7. One too big for a long comes
                // back as the largest long and is skipped too.
                if (v >= 0 && v <= kLastSource) {
                    mLinks[t][s] = static_cast<unsigned short>(v);
                    if (mpEntry[t][s])
                        mpEntry[t][s]->setVal(static_cast<unsigned long>(v));
                }
                pos = end;
            }
            mpTable[t]->listHasChanged();
        }
        // The table's lock has ended with the block above, and setTableName takes the names' lock
        // and cuts the length itself.
        XMLNode name(doc);
        if (doc.getChildNode(name, item, "substitutionTableName"))
            setTableName(static_cast<unsigned short>(t),
                         doc.getChildNodeValue(item, "substitutionTableName"));
    }
    mpNames->listHasChanged();
}

// ---- E-MEM

void CBusLinkingConfiguration::learnRegister(CKfLearnSubOp& op) {
    mInhibitAll.learnRegister(op);
    mHoldInhibits.learnRegister(op);
    // The entries are null until setFeatureBusLinking has run, so this loop and the ones like it
    // below test each one.
    for (auto& f : mpFeature)
        if (f)
            f->learnRegister(op);
}

void CBusLinkingConfiguration::recallRegister(const CKfCellID& cell) {
    mInhibitAll.recallRegister(cell);
    mHoldInhibits.recallRegister(cell);
    // Two passes, not one. Say 5 follows 3 now and the register has 3 following 5: in a single
    // pass 3 would be recalled onto 5 while 5 still hung on 3.
    for (auto& f : mpFeature)
        if (f)
            f->unlinkFromMasterBus();
    for (auto& f : mpFeature)
        if (f)
            f->recallRegister(cell);
}

void CBusLinkingConfiguration::interpolate(CInterpParams& p) {
    mInhibitAll.interpolate(p);
    mHoldInhibits.interpolate(p);
    for (auto& f : mpFeature)
        if (f)
            f->interpolate(p);
}

void CBusLinkingConfiguration::xferRegister(const CEMemRegisterID& from,
                                            const CEMemRegisterID& to) {
    mInhibitAll.xferRegister(from, to);
    mHoldInhibits.xferRegister(from, to);
    for (auto& f : mpFeature)
        if (f)
            f->xferRegister(from, to);
}

void CBusLinkingConfiguration::undoRegister(const CKfCellID& cell) {
    mInhibitAll.undoRegister(cell);
    mHoldInhibits.undoRegister(cell);
    for (auto& f : mpFeature)
        if (f)
            f->undoRegister(cell);
}

void CBusLinkingConfiguration::undoCWB() {
    mInhibitAll.undoCWB();
    mHoldInhibits.undoCWB();
    for (auto& f : mpFeature)
        if (f)
            f->undoCWB();
}

void CBusLinkingConfiguration::clearWorkBuffer(eClearWorkBuffer mode) {
    mInhibitAll.clearWorkBuffer(mode);
    mHoldInhibits.clearWorkBuffer(mode);
    for (auto& f : mpFeature)
        if (f)
            f->clearWorkBuffer(mode);
}

void CBusLinkingConfiguration::saveToEMemFile(XMLNode& node) {
    node << mInhibitAll << mHoldInhibits;
    CXmlDoc& doc = node.getDoc();
    XMLNode list(doc);
    if (!doc.addChildNode(node, list, "List"))
        return;
    list.setAttribute("Name", "BusLinkingBus");
    list.setAttribute("Count", std::to_string(kNumBusIds));
    for (unsigned short i = 0; i < kNumBusIds; ++i) {
        XMLNode item(doc);
        if (!doc.addChildNode(list, item, "Item"))
            return;
        // The item carries its bus id, and a bus without a feature gets an item with the id alone.
        // The loader finds items by this id and not by their position.
        item.setAttribute("ID", std::to_string(i));
        if (mpFeature[i])
            mpFeature[i]->doEMemSave(item);
    }
}

void CBusLinkingConfiguration::loadFromEMemFile(XMLNode& node) {
    // The switches are read before the list is looked for, so a node without the list still sets
    // them and leaves the links as they are.
    node >> mInhibitAll >> mHoldInhibits;
    CXmlDoc& doc = node.getDoc();
    XMLNode list(doc);
    if (!doc.getChildNode(list, node, "List", "Name", "BusLinkingBus"))
        return;
    CRegisterParamsSystemInfo& info = doc.getRegisterParamInfo();
    const int system = static_cast<int>(info.getSystemType());
    const int major = static_cast<int>(info.getMajorVersion());
    for (unsigned short i = 0; i < kNumBusIds; ++i) {
        XMLNode item(doc);
        if (!doc.getChildNode(item, list, "Item", "ID", std::to_string(i)))
            continue;
        // i is the bus id as the file numbers it, and bus is the id to use here, worked out from
        // the system type and major version the file gives. An id that matches no feature is
        // skipped.
        const unsigned short bus = CBusLinkingHelper::translateOldBus(i, system, major);
        if (CFrFeatureBusLinking* f = getFeature(bus))
            f->doEMemLoad(item);
    }
}

// ---- events and messages

bool CBusLinkingConfiguration::isEventEnjoyable(EIDType eid) {
    const unsigned e = static_cast<unsigned>(eid);
    // Must name the same ids as the switch in enjoyEvent: one accepted here without a case there
    // would end as an unknown event.
    return e == kEIDChangeLink || e == kEIDTableName;
}

void CBusLinkingConfiguration::changeLinkEvent(const unsigned char* data, unsigned long size) {
    // Exactly five bytes: the table, then source and link, two bytes each with the low byte first.
    // 03 05 00 0C 00 sets source 5 of table 3 to 12.
    if (data == nullptr || size != 5)
        return;
    const short source = signedLE(data + 1);
    const short link = signedLE(data + 3);
    // Negative values stop here, before the casts below would turn -1 into 65535. The upper limits
    // and the refusal of table 0 are left to setDefinedLink.
    if (source < 1 || link < 0)
        return;
    setDefinedLink(data[0], static_cast<unsigned short>(source), static_cast<unsigned short>(link));
}

void CBusLinkingConfiguration::tableNameEvent(const unsigned char* data, unsigned long size) {
    if (data == nullptr || size == 0)
        return;
    // Read as signed, so a byte of 200 becomes -56 and is refused along with 16 and above.
    const signed char table = static_cast<signed char>(data[0]);
    if (table < 0 || table >= kNumTables)
        return;
    // The name is the rest of the data: a panel need not end it with a
    // terminator, and one that does ends it there.
    std::string name;
    // Bounded by the size as well as by a zero byte. Data of one byte gives an empty name, which
    // is stored like any other.
    for (unsigned long i = 1; i < size && data[i] != 0; ++i)
        name += static_cast<char>(data[i]);
    setTableName(static_cast<unsigned short>(table), name);
    setNVDirty(true);
}

void CBusLinkingConfiguration::enjoyEvent(CpiEventData& event) {
    const unsigned char* data = event.getVal(static_cast<char*>(nullptr));
    // Missing data counts as size 0, which both handlers turn away.
    const unsigned long size = data ? event.getExtraDataSize() : 0;
    switch (static_cast<unsigned>(event.getEid())) {
        case kEIDChangeLink:
            changeLinkEvent(data, size);
            break;
        case kEIDTableName:
            tableNameEvent(data, size);
            break;
        default:
            reportLine(kReportError, "Unknown event: %u\n", static_cast<unsigned>(event.getEid()));
            break;
    }
}

eIOCReturnType CBusLinkingConfiguration::processMsg(CFrameMsg& msg) {
    XMLNode* node = msg.getXmlNode();
    const bool haveNode = node != nullptr && !node->isEmpty();
    switch (msg.getOperationType()) {
        case kIOCOpTypeTestNVDirtyFlag:
            // The dirty state lives in the suite profile.
            msg.setParamVal1(false);
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        case kIOCOpTypeNVSave:
        case kIOCOpTypeUserSave:
            // The suite profile clears its mark once its file is written.
            if (haveNode)
                saveToSuitePreferenceFile(*node);
            // The return value says the message was handled; whether anything was saved is told by
            // the success mark, which is false without a usable node.
            msg.setOperationSuccess(haveNode);
            return kIOCSuccess;
        case kIOCOpTypeNVLoad:
        case kIOCOpTypeUserLoad:
            if (haveNode)
                loadFromSuitePreferenceFile(*node);
            // A user load brings in values that the suite's own preference file may not hold yet,
            // so the profile is marked for saving. An NV load does not mark it.
            if (haveNode && msg.getOperationType() == kIOCOpTypeUserLoad)
                setNVDirty(true);
            msg.setOperationSuccess(haveNode);
            return kIOCSuccess;
        case kIOCOpTypeIOCReadySet: {
            // With no sublevel there is nothing to join to the suite, and the message counts as
            // done.
            if (!mpEMem) {
                msg.setOperationSuccess(true);
                return kIOCSuccess;
            }
            return readySublevelJoinsSuite(mpEMem->sublevel(), msg, getFeatureSuiteID(),
                                           getClassName());
        }
        default:
            return processCommonMsgs(msg);
    }
}

bool CBusLinkingConfiguration::featureTests(CMenuCallbacks* menu) {
    if (menu == nullptr)
        return false;
    // Stays in the menu until the exit key, so the calling thread is held until then.
    for (;;) {
        menu->writeString("\n [1] Timing (disabled!)\n [2] Show Bus Links\n [x] Exit\n");
        switch (console::key(menu, "Select Test")) {
            case '1':
                menu->writeString(
                    " Make sure that you are running a build with\nBUS_LINK_DEBUG_MODE turned on.\n");
                break;
            case '2':
                menu->writeString(showBusLinks().c_str());
                break;
            case console::kExit:
                return true;
            default:
                menu->writeString("This option is not yet supported.\n");
                break;
        }
    }
}

std::string CBusLinkingConfiguration::showBusLinks() const {
    std::string text;
    // Kept for the whole walk, since the slave pointers come straight from lists that rebuildLinks
    // changes under this mutex.
    std::lock_guard<std::recursive_mutex> hold(CBusLinkingHelper::linkListMutex());
    for (unsigned short i = 0; i < kNumBusIds; ++i) {
        const CLinkableBus* bus = mHelper.getLinkableBus(getFeatureSuiteID(), i);
        if (bus == nullptr || !bus->hasSlaves())
            continue;
        text += CBusLinkingHelper::getLogicalBusName(i);
        // All names after the first are slaves of that first bus, so "A -> B -> C" means B and C
        // both follow A, not that C follows B.
        for (const CLinkableBus* slave : bus->getSlaves())
            text += " -> " + CBusLinkingHelper::getLogicalBusName(slave->getLogicalBusId());
        text += "\n";
    }
    // The extra line end means that a suite without links gives one empty line and not an empty
    // string.
    return text + "\n";
}
