// A suite's source rules: for each M/E partition (list t = M/E + 5 x
// partition, M/E 0 to 4) and each logical source 1 to 809, whether each of
// the six keys drops, adds or is left alone when a background takes the
// source; and six named rule patterns the panels use as templates. Every
// source keeps exactly one item per list, so lookups go straight to it
// without a lock. The rules live in their own file per suite.
#pragma once

#include <array>
#include <atomic>

#include "core/FeatureBase.h"
#include "panellink/SourceRulesData.h"

class ObjMap;
class CParamList;
class CListItemSourceRules;
class CListItemSourceRulesPattern;
class CFileSaveFlagIF;

class CSourceRules : public CFeature {
public:
    static constexpr int kNumLists = 10;
    static constexpr int kNumSources = 809;
    static constexpr int kNumPatterns = 6;

    // profile: the suite preference file, marked with every panel edit
    // (may be null).
    CSourceRules(SuiteIDType suite, ObjMap* map, CFileSaveFlagIF* profile);
    ~CSourceRules() override;
    CSourceRules(const CSourceRules&) = delete;
    CSourceRules& operator=(const CSourceRules&) = delete;

    // All "no rule" for a list or source outside the tables (the eDPM's rows
    // 10 and 15, source 0, anything above 809).
    SourceRulesData getSourceRules(unsigned short list, unsigned short source) const;
    unsigned short getSourceRule(unsigned short list, unsigned short source, int keyer) const;
    // False, nothing changed, outside the tables.
    bool setSourceRules(unsigned short list, unsigned short source, SourceRulesData rules);
    SourceRulesData getPatternRules(int pattern) const;
    std::string getPatternName(int pattern) const;
    CParamList* getList(int list) const;
    CParamList* getPatternList() const { return mpPatternList; }
    bool isNVDirty() const { return mNVDirty; }

    bool setListInsert(CParamListBase* list, CpiSetList& msg) override;
    bool setListModify(CParamListBase* list, CpiSetList& msg) override;
    bool setListRemove(CParamListBase* list, CpiSetList& msg) override;
    bool setListClear(CParamListBase* list, CpiSetList& msg) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    int listIndex(const CParamListBase* list) const;
    void markChanged();

    ObjMap* mpMap;
    CFileSaveFlagIF* mpProfile;
    std::array<CParamList*, kNumLists> mpLists{};
    // [list][source]; source 0 unused.
    std::array<std::array<CListItemSourceRules*, kNumSources + 1>, kNumLists> mpItems{};
    CParamList* mpPatternList;
    std::array<CListItemSourceRulesPattern*, kNumPatterns> mpPatterns{};
    // A fresh frame writes the file; a start-up load clears the mark.
    std::atomic<bool> mNVDirty{true};
};
