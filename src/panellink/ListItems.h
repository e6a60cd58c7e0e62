// The record classes of the panel link's lists. Their content fields and
// wire bodies come with the lists that carry them; for now each record is
// its list ID and an empty body.
#pragma once

#include "panellink/ListItem.h"

class CListItemName : public CListItem {
public:
    CListItemName();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;
};

class CImageMetadataItem : public CListItem {
public:
    CImageMetadataItem(int refType, unsigned frameRate);
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;

private:
    int mRefType;
    unsigned mFrameRate;
};

class CListItemExtDevEvent : public CListItem {
public:
    CListItemExtDevEvent();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;
};

class CListItemControlPointData : public CListItem {
public:
    CListItemControlPointData();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;
};

class CListItemFrameBoardData : public CListItem {
public:
    CListItemFrameBoardData();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;
};

class CListItemSuiteAssign : public CListItem {
public:
    CListItemSuiteAssign();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;
};

class CListItemButtonSrcMap : public CListItem {
public:
    CListItemButtonSrcMap();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;
};

class CListItemUInt32Pair : public CListItem {
public:
    CListItemUInt32Pair();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;
};

class CListItemSrcMemLearned : public CListItem {
public:
    CListItemSrcMemLearned();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;
};

class CListItemEngSource : public CListItem {
public:
    CListItemEngSource();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;
};

class CListItemRtrSrcAndExtDev : public CListItem {
public:
    CListItemRtrSrcAndExtDev();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;
};

class CListItemSourceAliasNames : public CListItem {
public:
    CListItemSourceAliasNames();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;
};

class CListItemSourceVideoAdjust : public CListItem {
public:
    CListItemSourceVideoAdjust();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;
};

class CListItemSourceAliasIcons : public CListItem {
public:
    CListItemSourceAliasIcons();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;
};

class CListItemSourceAliasPanelDisplay : public CListItem {
public:
    CListItemSourceAliasPanelDisplay();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;
};

class CListItemEMEMNames : public CListItem {
public:
    CListItemEMEMNames();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;
};

class CListItemSublevels : public CListItem {
public:
    CListItemSublevels(int sublevelType, unsigned short sublevelID);
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;

private:
    int mSublevelType;
    unsigned short mSublevelID;
};

class CListItemDefinableSublevel : public CListItem {
public:
    CListItemDefinableSublevel();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;
};

class CListItemSourceRules : public CListItem {
public:
    CListItemSourceRules();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;
};

class CEssenceJob : public CListItem {
public:
    CEssenceJob();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;
};

class CListItemSuiteAllocate : public CListItem {
public:
    CListItemSuiteAllocate();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;
};

class CListItemPhysicalResource : public CListItem {
public:
    CListItemPhysicalResource();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;
};

class CListItemSourceRulesPattern : public CListItem {
public:
    CListItemSourceRulesPattern();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;
};

class CListItemCameraSource : public CListItem {
public:
    CListItemCameraSource();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;
};

class CListItemKeyChain : public CListItem {
public:
    CListItemKeyChain();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;
};

class CListItemBkdChain : public CListItem {
public:
    CListItemBkdChain();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;
};

class CListItemMacroNames : public CListItem {
public:
    CListItemMacroNames();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;
};

class CListItemSuiteAcquiredMEs : public CListItem {
public:
    CListItemSuiteAcquiredMEs();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;
};

class CListItemDPMs : public CListItem {
public:
    CListItemDPMs();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;
};

class CListItemNamePlus : public CListItem {
public:
    CListItemNamePlus();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;
};

class CListItemMuViewerInput : public CListItem {
public:
    CListItemMuViewerInput();
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;
};
