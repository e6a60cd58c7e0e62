#include "panellink/ListItems.h"

CListItemName::CListItemName() : CListItem(kLIDNames) {}

CListItem& CListItemName::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemName::clone() const {
    return new CListItemName();
}

unsigned long CListItemName::getDataSize() const {
    return 0;
}

unsigned long CListItemName::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemName::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}

CImageMetadataItem::CImageMetadataItem(int refType, unsigned frameRate)
    : CListItem(kLIDImageList), mRefType(refType), mFrameRate(frameRate) {}

CListItem& CImageMetadataItem::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CImageMetadataItem::clone() const {
    return new CImageMetadataItem(mRefType, mFrameRate);
}

unsigned long CImageMetadataItem::getDataSize() const {
    return 0;
}

unsigned long CImageMetadataItem::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CImageMetadataItem::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}

CListItemExtDevEvent::CListItemExtDevEvent() : CListItem(kLIDExtDevEvent) {}

CListItem& CListItemExtDevEvent::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemExtDevEvent::clone() const {
    return new CListItemExtDevEvent();
}

unsigned long CListItemExtDevEvent::getDataSize() const {
    return 0;
}

unsigned long CListItemExtDevEvent::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemExtDevEvent::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}

CListItemControlPointData::CListItemControlPointData() : CListItem(kLIDPanelConnections) {}

CListItem& CListItemControlPointData::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemControlPointData::clone() const {
    return new CListItemControlPointData();
}

unsigned long CListItemControlPointData::getDataSize() const {
    return 0;
}

unsigned long CListItemControlPointData::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemControlPointData::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}

CListItemFrameBoardData::CListItemFrameBoardData() : CListItem(kLIDFrameBoardStatus) {}

CListItem& CListItemFrameBoardData::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemFrameBoardData::clone() const {
    return new CListItemFrameBoardData();
}

unsigned long CListItemFrameBoardData::getDataSize() const {
    return 0;
}

unsigned long CListItemFrameBoardData::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemFrameBoardData::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}

CListItemSuiteAssign::CListItemSuiteAssign() : CListItem(kLIDSuitePhysicalAssignment) {}

CListItem& CListItemSuiteAssign::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemSuiteAssign::clone() const {
    return new CListItemSuiteAssign();
}

unsigned long CListItemSuiteAssign::getDataSize() const {
    return 0;
}

unsigned long CListItemSuiteAssign::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemSuiteAssign::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}

CListItemButtonSrcMap::CListItemButtonSrcMap() : CListItem(kLIDButtonSrcMap) {}

CListItem& CListItemButtonSrcMap::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemButtonSrcMap::clone() const {
    return new CListItemButtonSrcMap();
}

unsigned long CListItemButtonSrcMap::getDataSize() const {
    return 0;
}

unsigned long CListItemButtonSrcMap::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemButtonSrcMap::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}

CListItemUInt32Pair::CListItemUInt32Pair() : CListItem(kLIDUInt32Pair) {}

CListItem& CListItemUInt32Pair::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemUInt32Pair::clone() const {
    return new CListItemUInt32Pair();
}

unsigned long CListItemUInt32Pair::getDataSize() const {
    return 0;
}

unsigned long CListItemUInt32Pair::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemUInt32Pair::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}

CListItemSrcMemLearned::CListItemSrcMemLearned() : CListItem(kLIDSrcMemLearned) {}

CListItem& CListItemSrcMemLearned::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemSrcMemLearned::clone() const {
    return new CListItemSrcMemLearned();
}

unsigned long CListItemSrcMemLearned::getDataSize() const {
    return 0;
}

unsigned long CListItemSrcMemLearned::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemSrcMemLearned::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}

CListItemEngSource::CListItemEngSource() : CListItem(kLIDEngSource) {}

CListItem& CListItemEngSource::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemEngSource::clone() const {
    return new CListItemEngSource();
}

unsigned long CListItemEngSource::getDataSize() const {
    return 0;
}

unsigned long CListItemEngSource::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemEngSource::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}

CListItemRtrSrcAndExtDev::CListItemRtrSrcAndExtDev() : CListItem(kLIDRtrSrcAndExtDev) {}

CListItem& CListItemRtrSrcAndExtDev::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemRtrSrcAndExtDev::clone() const {
    return new CListItemRtrSrcAndExtDev();
}

unsigned long CListItemRtrSrcAndExtDev::getDataSize() const {
    return 0;
}

unsigned long CListItemRtrSrcAndExtDev::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemRtrSrcAndExtDev::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}

CListItemSourceAliasNames::CListItemSourceAliasNames() : CListItem(kLIDSourceAliasNames) {}

CListItem& CListItemSourceAliasNames::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemSourceAliasNames::clone() const {
    return new CListItemSourceAliasNames();
}

unsigned long CListItemSourceAliasNames::getDataSize() const {
    return 0;
}

unsigned long CListItemSourceAliasNames::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemSourceAliasNames::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}

CListItemSourceVideoAdjust::CListItemSourceVideoAdjust() : CListItem(kLIDSourceVideoAdjustments) {}

CListItem& CListItemSourceVideoAdjust::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemSourceVideoAdjust::clone() const {
    return new CListItemSourceVideoAdjust();
}

unsigned long CListItemSourceVideoAdjust::getDataSize() const {
    return 0;
}

unsigned long CListItemSourceVideoAdjust::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemSourceVideoAdjust::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}

CListItemSourceAliasIcons::CListItemSourceAliasIcons() : CListItem(kLIDSourceAliasIcons) {}

CListItem& CListItemSourceAliasIcons::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemSourceAliasIcons::clone() const {
    return new CListItemSourceAliasIcons();
}

unsigned long CListItemSourceAliasIcons::getDataSize() const {
    return 0;
}

unsigned long CListItemSourceAliasIcons::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemSourceAliasIcons::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}

CListItemSourceAliasPanelDisplay::CListItemSourceAliasPanelDisplay()
    : CListItem(kLIDSourceAliasSourceColor) {}

CListItem& CListItemSourceAliasPanelDisplay::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemSourceAliasPanelDisplay::clone() const {
    return new CListItemSourceAliasPanelDisplay();
}

unsigned long CListItemSourceAliasPanelDisplay::getDataSize() const {
    return 0;
}

unsigned long CListItemSourceAliasPanelDisplay::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemSourceAliasPanelDisplay::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}

CListItemEMEMNames::CListItemEMEMNames() : CListItem(kLIDEMEMNames) {}

CListItem& CListItemEMEMNames::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemEMEMNames::clone() const {
    return new CListItemEMEMNames();
}

unsigned long CListItemEMEMNames::getDataSize() const {
    return 0;
}

unsigned long CListItemEMEMNames::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemEMEMNames::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}

CListItemSublevels::CListItemSublevels(int sublevelType, unsigned short sublevelID)
    : CListItem(kLIDSublevelData), mSublevelType(sublevelType), mSublevelID(sublevelID) {}

CListItem& CListItemSublevels::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemSublevels::clone() const {
    return new CListItemSublevels(mSublevelType, mSublevelID);
}

unsigned long CListItemSublevels::getDataSize() const {
    return 0;
}

unsigned long CListItemSublevels::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemSublevels::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}

CListItemDefinableSublevel::CListItemDefinableSublevel() : CListItem(kLIDDefinableSublevelData) {}

CListItem& CListItemDefinableSublevel::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemDefinableSublevel::clone() const {
    return new CListItemDefinableSublevel();
}

unsigned long CListItemDefinableSublevel::getDataSize() const {
    return 0;
}

unsigned long CListItemDefinableSublevel::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemDefinableSublevel::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}

CListItemSourceRules::CListItemSourceRules() : CListItem(kLIDSourceRules) {}

CListItem& CListItemSourceRules::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemSourceRules::clone() const {
    return new CListItemSourceRules();
}

unsigned long CListItemSourceRules::getDataSize() const {
    return 0;
}

unsigned long CListItemSourceRules::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemSourceRules::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}

CEssenceJob::CEssenceJob() : CListItem(kLIDJobsList) {}

CListItem& CEssenceJob::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CEssenceJob::clone() const {
    return new CEssenceJob();
}

unsigned long CEssenceJob::getDataSize() const {
    return 0;
}

unsigned long CEssenceJob::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CEssenceJob::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}

CListItemSuiteAllocate::CListItemSuiteAllocate() : CListItem(kLIDSuiteResourceAllocation) {}

CListItem& CListItemSuiteAllocate::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemSuiteAllocate::clone() const {
    return new CListItemSuiteAllocate();
}

unsigned long CListItemSuiteAllocate::getDataSize() const {
    return 0;
}

unsigned long CListItemSuiteAllocate::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemSuiteAllocate::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}

CListItemPhysicalResource::CListItemPhysicalResource() : CListItem(kLIDPhysicalResources) {}

CListItem& CListItemPhysicalResource::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemPhysicalResource::clone() const {
    return new CListItemPhysicalResource();
}

unsigned long CListItemPhysicalResource::getDataSize() const {
    return 0;
}

unsigned long CListItemPhysicalResource::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemPhysicalResource::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}

CListItemSourceRulesPattern::CListItemSourceRulesPattern() : CListItem(kLIDSourceRulesPattern) {}

CListItem& CListItemSourceRulesPattern::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemSourceRulesPattern::clone() const {
    return new CListItemSourceRulesPattern();
}

unsigned long CListItemSourceRulesPattern::getDataSize() const {
    return 0;
}

unsigned long CListItemSourceRulesPattern::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemSourceRulesPattern::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}

CListItemCameraSource::CListItemCameraSource() : CListItem(kLIDCameraSource) {}

CListItem& CListItemCameraSource::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemCameraSource::clone() const {
    return new CListItemCameraSource();
}

unsigned long CListItemCameraSource::getDataSize() const {
    return 0;
}

unsigned long CListItemCameraSource::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemCameraSource::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}

CListItemKeyChain::CListItemKeyChain() : CListItem(kLIDKeyChainList) {}

CListItem& CListItemKeyChain::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemKeyChain::clone() const {
    return new CListItemKeyChain();
}

unsigned long CListItemKeyChain::getDataSize() const {
    return 0;
}

unsigned long CListItemKeyChain::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemKeyChain::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}

CListItemBkdChain::CListItemBkdChain() : CListItem(kLIDBkdChainList) {}

CListItem& CListItemBkdChain::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemBkdChain::clone() const {
    return new CListItemBkdChain();
}

unsigned long CListItemBkdChain::getDataSize() const {
    return 0;
}

unsigned long CListItemBkdChain::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemBkdChain::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}

CListItemMacroNames::CListItemMacroNames() : CListItem(kLIDMacroNames) {}

CListItem& CListItemMacroNames::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemMacroNames::clone() const {
    return new CListItemMacroNames();
}

unsigned long CListItemMacroNames::getDataSize() const {
    return 0;
}

unsigned long CListItemMacroNames::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemMacroNames::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}

CListItemSuiteAcquiredMEs::CListItemSuiteAcquiredMEs() : CListItem(kLIDSuiteAcquiredMEs) {}

CListItem& CListItemSuiteAcquiredMEs::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemSuiteAcquiredMEs::clone() const {
    return new CListItemSuiteAcquiredMEs();
}

unsigned long CListItemSuiteAcquiredMEs::getDataSize() const {
    return 0;
}

unsigned long CListItemSuiteAcquiredMEs::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemSuiteAcquiredMEs::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}

CListItemDPMs::CListItemDPMs() : CListItem(kLIDDPMList) {}

CListItem& CListItemDPMs::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemDPMs::clone() const {
    return new CListItemDPMs();
}

unsigned long CListItemDPMs::getDataSize() const {
    return 0;
}

unsigned long CListItemDPMs::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemDPMs::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}

CListItemNamePlus::CListItemNamePlus() : CListItem(kLIDNamePlus) {}

CListItem& CListItemNamePlus::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemNamePlus::clone() const {
    return new CListItemNamePlus();
}

unsigned long CListItemNamePlus::getDataSize() const {
    return 0;
}

unsigned long CListItemNamePlus::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemNamePlus::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}

CListItemMuViewerInput::CListItemMuViewerInput() : CListItem(kLIDMuViewerInputs) {}

CListItem& CListItemMuViewerInput::operator=(CListItem*) {
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemMuViewerInput::clone() const {
    return new CListItemMuViewerInput();
}

unsigned long CListItemMuViewerInput::getDataSize() const {
    return 0;
}

unsigned long CListItemMuViewerInput::streamDataIn(unsigned char*, unsigned long length) {
    if (length == 0)
        return 0;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemMuViewerInput::streamDataOut(unsigned char*, unsigned long) {
    return getDataSize();
}
