// Source aliases: the logical sources 1 to 809 of one suite, through which
// panels, E-MEM, macros and tally name sources. Aliases 1 to 700 are the
// user's and point at engineering sources; 701 to 809 are fixed and follow
// the M/Es, generators and image store outputs the suite has been given.
#pragma once

#include <atomic>
#include <string>

#include "core/FeatureBase.h"

class ObjMap;
class CFileOpsFlags;
class CFileSaveFlagIF;
class CParamList;
class CListItemSourceAliasNames;
class CListItemSourceVideoAdjust;
class CSourceVideoAdjustHalInterface;
class CSourceVideoAdjustParams;

// Alias numbers (the logical sources' own, beside the engineering ones).
namespace aliasnum {
constexpr unsigned short kLastUser = 700;
constexpr unsigned short kFirstFixed = 701;
constexpr unsigned short kME1PgmA = 701;
constexpr unsigned short kPP_PgmA = 729;
constexpr unsigned short kDPMfillA = 736;
constexpr unsigned short kDPMcutC = 739;
constexpr unsigned short kBlack = 740;
constexpr unsigned short kBkgnd1 = 745;
constexpr unsigned short kBkgnd2 = 746;
constexpr unsigned short kImageStore1A = 747;
constexpr unsigned short kImageStore10B = 766;
constexpr unsigned short kMultiViewer1 = 767;
constexpr unsigned short kVPE5PgmA = 803;
constexpr unsigned short kLast = 809;
}  // namespace aliasnum

class CSourceAliases : public CFeature {
public:
    static constexpr unsigned short kNumAliases = aliasnum::kLast;
    static constexpr unsigned short kNumPreviews = 12;
    // A machine behind the alias that this suite cannot use now.
    static constexpr unsigned short kMachineUnusable = 65535;

    CSourceAliases(CDeviceID did, SuiteIDType suite, ObjMap* map, CFileOpsFlags& flags);
    ~CSourceAliases() override;

    // The table of suite 0 or 1; null for any other suite.
    static CSourceAliases* getSourceAliasInstance(SuiteIDType suite);
    // The owner's file mark: every accepted panel edit marks it.
    void setFileSaveFlag(CFileSaveFlagIF* flag) { mpSaveFlag = flag; }

    // Resolution, without locks (the field task asks): 304 for 0 and numbers
    // above 809; a reference to a fixed alias takes that alias's video.
    unsigned short getEngSource(unsigned short alias) const;
    // 0 when the alias has no key of its own.
    unsigned short getKeySource(unsigned short alias) const;
    // "#" for 0 and numbers above 809.
    std::string getSrcName(unsigned short alias) const;
    // The alias name only, read under the list lock; "" outside 1 to 809.
    std::string getName(unsigned short alias) const;
    CParamList* getSourceNameList() const { return mpNameList; }
    CParamList* getPreviewList() const { return mpPreviewList; }
    CListItemSourceAliasNames* const* getSourceAliasNamesListItems() const { return mpItem; }
    CParamList* getVideoAdjustList() const { return mpAdjustList; }
    // The correction of aliases 1 to 809 as the HAL reads it; null outside.
    CSourceVideoAdjustHalInterface* getSourceVideoAdjust(unsigned short alias) const;
    CSourceVideoAdjustParams& getVideoAdjustParams() { return *mpAdjustParams; }
    // The working parameters take the alias's correction.
    void updateLocalPIDs(unsigned short alias);

    // Deferred name refresh: a source's name or settings changed; the issue
    // manager tasks take it up once per cycle.
    static void refreshList(unsigned short source);
    static void refreshSourceNameList();
    // A source flagged since the last refresh.
    static bool refreshPending();
    void refreshSourceNameList(unsigned short source);

    // The fixed aliases follow the resources the suite has been given.
    void mapLogicalToPhysical(eLogicalMEId logical, ePhysicalMEId physical);
    void mapLogicalToPhysical(BkgdGenIDType logical, BkgdGenIDType physical);
    void mapLogicalToPhysical(eImageStoreOutputType logical, eImageStoreOutputType physical);
    void mapLogicalImageStoreToPhysical(eImageStoreOutputType logical,
                                        eImageStoreOutputType physical);
    void removeMapToPhysical(ePhysicalMEId physical);
    void removeMapToPhysical(BkgdGenIDType physical);
    void removeMapToPhysical(eImageStoreOutputType physical);

    void setDefaults();
    // Callers hold the name list lock.
    void setDefaults(unsigned short alias);
    static std::string makeEngSrcName(unsigned short source);
    static std::string makeFixedSrcName(unsigned short alias);
    // Callers hold the name list lock and mark the item changed.
    void updateLogicalMachineID(unsigned short alias);

    // Files of the first switcher model: its highest alias, and its fixed
    // and engineering source numbers in this frame's terms (0 for none).
    static unsigned short getVantrelSourceAliasMax() { return 250; }
    static unsigned short translateVantrelFixSourceToVorquilla(unsigned short source);
    static unsigned short translateVantrelEngSourceToVorquilla(unsigned short source);
    void transferVantrelPredefinedNamesToVorquilla();

    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    bool setListModify(CParamListBase* list, CpiSetList& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;
    bool featureTests(CMenuCallbacks* menu) override;
    void showSourceData(unsigned short alias) const;
    void showPreviewList() const;

private:
    CListItemSourceAliasNames* item(unsigned short alias) const {
        return alias >= 1 && alias <= kNumAliases ? mpItem[alias] : nullptr;
    }
    // The engineering source behind a video or key value: another alias's
    // video above 700, nothing above 809.
    unsigned short resolve(unsigned short value) const;
    void setFixedVideo(unsigned short alias, unsigned short source);
    void updateMachinesReferring(unsigned short fixedAlias);
    void notifyUpdate();
    void loadAliases(XMLNode& node, int systemType);
    void saveAdjustments(XMLNode& node);
    void loadAdjustments(XMLNode& node, int systemType);
    // Every alias's correction back to neutral; callers hold the list lock.
    void clearAdjustment(unsigned short alias);
    short setAdjustParam(CPISetData& msg, bool relative);
    bool modifyAdjustment(CpiSetList& msg);
    void markDirty();

    CParamList* mpNameList;
    CParamList* mpPreviewList;
    CParamList* mpAdjustList;
    CListItemSourceVideoAdjust* mpAdjust[kNumAliases + 1];
    CSourceVideoAdjustHalInterface* mpAdjustHal[kNumAliases + 1];
    CSourceVideoAdjustParams* mpAdjustParams;
    CListItemSourceAliasNames* mpItem[kNumAliases + 1];
    // Set by any thread, taken up by the issue manager tasks; suite 0's.
    unsigned char mRefresh[406];
    // Raised after a flag is set, dropped before a scan: the issue pass skips
    // the scan while nothing was flagged since the last one.
    std::atomic<bool> mRefreshPending;
    ObjMap* mpMap;
    CFileOpsFlags& mFlags;
    CFileSaveFlagIF* mpSaveFlag;
};
