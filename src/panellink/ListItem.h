// Records of list parameters, and the factory that makes a fresh record for
// a list ID from one registered prototype per ID.
#pragma once

#include <atomic>
#include <map>

#include "panellink/Enums_fwd.h"

enum eListIDType : int {
    kLIDundefined = 0,
    kLIDNames = 1,
    kLIDPhysicalResources = 2,
    kLIDKFData = 3,
    kLIDProjectedKFData = 4,
    kLIDSuitePhysicalAssignment = 5,
    kLIDExtDevEvent = 6,
    kLIDJobsList = 7,
    kLIDPanelConnections = 8,
    kLIDFrameBoardStatus = 9,
    kLIDUInt32Pair = 10,
    kLIDUInt32 = 11,
    kLIDSourceAliasNames = 12,
    kLIDSourceAliasIcons = 13,
    kLIDSBRegister = 14,
    kLIDButtonSrcMap = 15,
    kLIDEngSource = 16,
    kLIDMacroAttach = 17,
    kLIDRtrSrcAndExtDev = 19,
    kLIDImageList = 20,
    kLIDSignatureValues = 21,
    kLIDEMEMNames = 23,
    kLIDSourceAliasSourceColor = 24,
    kLIDBusLinkingList = 25,
    kLIDSourceRules = 26,
    kLIDSublevelData = 27,
    kLIDSuiteResourceAllocation = 28,
    kLIDDefinableSublevelData = 29,
    kLIDFileOpsJobs = 30,
    kLIDSourceRulesPattern = 31,
    kLIDCameraSource = 32,
    kLIDKeyChainList = 33,
    kLIDBkdChainList = 34,
    kLIDMacroNames = 35,
    kLIDSourceVideoAdjustments = 36,
    kLIDSuiteAcquiredMEs = 37,
    kLIDDPMList = 38,
    kLIDNamePlus = 39,
    kLIDSrcMemLearned = 40,
    kLIDMuViewerInputs = 41,
};

class CParamListBase;

// The name of a list ID; "????" for numbers without a list.
const char* listID2c_Str(eListIDType listID);

class CListItem {
public:
    explicit CListItem(eListIDType listID);
    CListItem(const CListItem& other) = default;
    CListItem& operator=(const CListItem& other) = default;
    virtual ~CListItem() {}

    virtual CListItem& operator=(CListItem* other) = 0;
    virtual CListItem* clone() const = 0;
    virtual unsigned long getDataSize() const = 0;
    virtual unsigned long streamDataIn(unsigned char* data, unsigned long length) = 0;
    virtual unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) = 0;
    virtual bool isDifferent(unsigned long& seen);

    unsigned long setItemID(unsigned long id);
    unsigned long getItemID() const { return mItemID; }
    eListIDType getListIDType() const { return mListIDType; }
    void setListPtr(CParamListBase* list) { mpList = list; }
    // Counts one change of the content; with tellList, the owning list
    // counts one too.
    void itemHasChanged(bool tellList);
    unsigned long getChangeCounter() const { return mChangeCounter; }

    // Shared by every list of both suites, hence atomic.
    static std::atomic<unsigned long> mNextListItemID;

private:
    eListIDType mListIDType;
    unsigned long mItemID;
    unsigned long mChangeCounter;
    CParamListBase* mpList;
};

class CListItemFactory {
public:
    virtual ~CListItemFactory();

    static CListItemFactory* getInstance();

    // 0: the prototype is now owned by the factory; 1: its list ID already
    // has one, and the caller keeps (and deletes) its object.
    int registerListItem(CListItem& prototype);
    // A fresh record for the list ID, owned by the caller; null when none
    // is registered.
    CListItem* getNewListItem(unsigned long listID) const;

private:
    CListItemFactory() = default;
    std::map<unsigned long, CListItem*> mPrototypes;
    static CListItemFactory* mpListItemFactory;
};

// A list makes its items from the factory's prototype; a feature registers
// its own so that it does not depend on the frame's start-up order.
template <class T>
void registerListItemPrototype() {
    auto* prototype = new T();
    if (CListItemFactory::getInstance()->registerListItem(*prototype) == 1)
        delete prototype;
}
