// CBusLinkingConfiguration: everything one suite knows of bus linking: the
// sixteen substitution tables (what a slave takes for each source of its
// master; 0 keeps its source) and their names, the two suite-wide switches,
// the linking-error report and one CFrFeatureBusLinking per bus id. Table 0
// is straight through; tables 1-15 and their names are saved in the suite
// preference file.
//
// Every read and write of a table's entries or of the names holds that
// list's lock, so a slave following on the helper's task never sees a
// half-written table.
#pragma once

#include <memory>
#include <string>

#include "api/cpi/ParamTypes.h"
#include "config/ConfigNotice.h"
#include "core/FeatureBase.h"
#include "emem/EMemParams.h"

class CBusLinkingEMem;
class CBusLinkingHelper;
class CEMemSublevel;
class CFrFeatureBusLinking;
class CLinkableBus;
class CListItemName;
class CListItemUInt32;
class CParamList;
class CSuiteProfile;
class ObjMap;
class XMLNode;

class CBusLinkingConfiguration : public CFeature {
public:
    static constexpr int kNumTables = 16;
    static constexpr int kNumEntries = 810;  // sources 0 to 809
    static constexpr unsigned short kLastSource = 809;
    static constexpr unsigned short kNumBusIds = 162;
    static constexpr unsigned short kNoBus = 1000;
    static constexpr unsigned long kNameLength = 20;
    static constexpr unsigned short kEIDChangeLink = 1300;
    static constexpr unsigned short kEIDTableName = 1301;
    static constexpr const char* kPrefSection = "BusLinkingConfiguration";
    static constexpr const char* kPrefList = "BusLinkSubstitutionTable";

    // Registers with helper as its suite's configuration.
    CBusLinkingConfiguration(CDeviceID did, SuiteIDType suite, ObjMap* map,
                             CBusLinkingHelper& helper);
    ~CBusLinkingConfiguration() override;
    CBusLinkingConfiguration(const CBusLinkingConfiguration&) = delete;
    CBusLinkingConfiguration& operator=(const CBusLinkingConfiguration&) = delete;

    // The 162 bus-linking features, once every bus of the suite exists.
    void setFeatureBusLinking();
    CFrFeatureBusLinking* getFeature(unsigned short busId) const;

    // The table a bus follows through (16 none) and a table's entry.
    unsigned short getSubstitutionTable(unsigned short busId) const;
    unsigned short getDefinedLink(unsigned short table, unsigned short source) const;
    // Tables 1-15, sources 1-809, links 0-809; false changes nothing.
    bool setDefinedLink(unsigned short table, unsigned short source, unsigned short link);
    std::string getTableName(unsigned short table) const;
    void setTableName(unsigned short table, const std::string& name);
    CParamList* getTableList(unsigned short table) const;
    CParamList* getNameList() const { return mpNames.get(); }

    unsigned short getMasterBus(unsigned short busId) const;
    bool isInhibitingAllBusLinks() const { return mInhibitAll.getBoolVal(); }
    bool isBusHoldInhibitingAllBusLinks() const { return mHoldInhibits.getBoolVal(); }
    // 1 or 2 sets that bit of the bus's status, -2 or -3 clears bit 0 or 1.
    void setBusLinkingBusStatus(unsigned short busId, short change);
    void setBusLinkingError(short error);
    short getBusLinkingError() const { return mError.getVal(); }
    // A bus registered again (its M/E acquired): its master and slaves from
    // the features' MasterBus values.
    void rebuildLinks(CLinkableBus& bus, unsigned short busId);

    void setSuiteProfilePtr(CSuiteProfile* profile);
    void setNVDirty(bool dirty);

    // The suite preference form: the section, then the list of tables 1-15.
    void saveToSuitePreferenceFile(XMLNode& node);
    // A table without an item, or an item without its "definedLinks" or
    // "substitutionTableName", keeps what it has.
    void loadFromSuitePreferenceFile(XMLNode& node);

    // E-MEM: the switches, then the features in bus-id order; a recall
    // undoes every link first so links recalled later never meet old ones.
    void learnRegister(CKfLearnSubOp& op);
    void recallRegister(const CKfCellID& cell);
    void interpolate(CInterpParams& p);
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to);
    void undoRegister(const CKfCellID& cell);
    void undoCWB();
    void clearWorkBuffer(eClearWorkBuffer mode);
    // A register file's part: the two switches, then a list "BusLinkingBus"
    // of one item per bus id with that bus's link.
    void saveToEMemFile(XMLNode& node);
    void loadFromEMemFile(XMLNode& node);
    // The sublevel (type 14, "BusLnk") through which registers keep the
    // suite's links; null for a configuration outside a suite.
    CEMemSublevel* getEMemObject() const;

    bool isEventEnjoyable(EIDType eid) override;
    void enjoyEvent(CpiEventData& event) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    // Each bus with slaves: its name, then " -> " and each slave's.
    std::string showBusLinks() const;
    // The console's test menu: the timing entry (a debug build's only) and
    // the links.
    bool featureTests(CMenuCallbacks* menu) override;

private:
    void changeLinkEvent(const unsigned char* data, unsigned long size);
    void tableNameEvent(const unsigned char* data, unsigned long size);

    ObjMap* mpObjMap;
    CBusLinkingHelper& mHelper;
    CSuiteProfile* mpSuiteProfile = nullptr;
    CRegParamBoolHdr mInhibitAll;
    CRegParamBoolHdr mHoldInhibits;
    CParamCountedState mError;
    std::unique_ptr<CParamList> mpNames;
    CListItemName* mpName[kNumTables] = {};
    std::unique_ptr<CParamList> mpTable[kNumTables];
    // The entries themselves; the list items show them to panels (none when
    // the frame has no record type for the lists).
    unsigned short mLinks[kNumTables][kNumEntries] = {};
    std::string mNames[kNumTables];
    CListItemUInt32* mpEntry[kNumTables][kNumEntries] = {};
    std::unique_ptr<CFrFeatureBusLinking> mpFeature[kNumBusIds];
    CConfigNotice<XMLNode&>::CSubscription mProfileSave;
    CConfigNotice<XMLNode&>::CSubscription mProfileLoad;
    std::unique_ptr<CBusLinkingEMem> mpEMem;
};
