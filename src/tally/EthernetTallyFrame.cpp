#include "tally/EthernetTallyFrame.h"

#include "api/cpi/ParamList.h"
#include "config/MappedOutput.h"
#include "config/SourceAliases.h"
#include "config/SourceKey.h"
#include "config/SourceVideo.h"
#include "config/SuiteProfile.h"
#include "config/Sources.h"
#include "config/SystemConfig.h"
#include "core/Agent.h"
#include "core/ServiceRegistry.h"
#include "fileops/xml/FileHeaderInfoXML.h"
#include "panellink/ListItemsA.h"
#include "suites/FrFeatureSysState.h"
#include "tally/TallyFrame.h"
#include "ids/FrameDimensions.h"

namespace {

CSystemConfig* config() {
    CAgent* agent = CAgent::getInstance();
    return agent ? agent->getSysConfigPtr() : nullptr;
}

CParamList* engList() {
    CSystemConfig* c = config();
    return c ? c->getEngSourceList() : nullptr;
}

CSourceAliases* aliases(int suite) {
    return suite >= 0 && suite < kNumSuites
               ? CSourceAliases::getSourceAliasInstance(static_cast<SuiteIDType>(suite))
               : nullptr;
}

CParamList* nameList(int suite) {
    CSourceAliases* a = aliases(suite);
    return a ? a->getSourceNameList() : nullptr;
}

CListItemSourceAliasNames* aliasItem(int suite, int n) {
    CSourceAliases* a = aliases(suite);
    if (a == nullptr || n < 1 || n > CSourceAliases::kNumAliases)
        return nullptr;
    return a->getSourceAliasNamesListItems()[n];
}

}  // namespace

std::string CEthernetTallyFrame::suiteName(int suite) {
    CSystemConfig* c = config();
    return c && suite >= 0 && suite < kNumSuites ? c->getSuiteName(static_cast<SuiteIDType>(suite))
                                           : std::string();
}

bool CEthernetTallyFrame::suiteAllocationChanged(int suite, unsigned long& count) {
    CAgent* agent = CAgent::getInstance();
    CSuiteProfile* profile = agent && suite >= 0 && suite < kNumSuites
                                 ? agent->getSuiteProfile(static_cast<SuiteIDType>(suite))
                                 : nullptr;
    return profile && profile->suiteResourceAllocationIsDifferent(count);
}

std::string CEthernetTallyFrame::modelName() {
    // The frame's model name ("<model> - <n>M/E"), not its system name.
    CFrFeatureSysState* state = CServiceRegistry::instance().find<CFrFeatureSysState>();
    return state ? state->getSystemModelName() : std::string();
}

std::string CEthernetTallyFrame::systemVersion() {
    return FileHeaderInfoXML::FrameVersion();
}

unsigned long CEthernetTallyFrame::engListChanges() {
    CParamList* list = engList();
    return list ? list->getChangeCounter() : 0;
}

bool CEthernetTallyFrame::tryLockEngList() {
    CParamList* list = engList();
    return list == nullptr || list->waitForList(0);
}

void CEthernetTallyFrame::unlockEngList() {
    if (CParamList* list = engList())
        list->releaseList();
}

void CEthernetTallyFrame::readEngSource(int n, CETallyEngSource& source) {
    source = CETallyEngSource();
    CSystemConfig* c = config();
    if (c == nullptr || n < 1 || n > kNumEngSources)
        return;
    CSources* s = c->getSystemSources()[n];
    if (s == nullptr)
        return;
    source.configurable = n <= 300;
    source.videoXpt = s->getSourceVideo().getSourceFill();
    source.keyed = s->isSourceVideoKey();
    source.keyXpt = s->getSourceKey().getSourceCut();
    source.name = s->getEngSourceName();
}

unsigned long CEthernetTallyFrame::logicalListChanges(int suite) {
    CParamList* list = nameList(suite);
    return list ? list->getChangeCounter() : 0;
}

bool CEthernetTallyFrame::tryLockLogicalList(int suite) {
    CParamList* list = nameList(suite);
    return list == nullptr || list->waitForList(0);
}

void CEthernetTallyFrame::unlockLogicalList(int suite) {
    if (CParamList* list = nameList(suite))
        list->releaseList();
}

void CEthernetTallyFrame::readLogicalSource(int suite, int n, CETallyLogicalSource& source) {
    source = CETallyLogicalSource();
    const CListItemSourceAliasNames* item = aliasItem(suite, n);
    if (item == nullptr)
        return;
    source.configurable = item->isConfigurable();
    source.video = item->getVidSourceID();
    source.key = item->getKeySourceID();
    source.name = item->getEngSourceName();
    source.panel = item->getSourceAliasModuleName();
    source.oled = item->getSourceAliasNickname();
    source.menu = item->getSourceAliasMenuName();
}

void CEthernetTallyFrame::readOutput(int n, CETallyOutputItem& output) {
    output = CETallyOutputItem();
    CSystemConfig* c = config();
    CMappedOutput* out = c ? c->getMappedOutput(static_cast<unsigned short>(n)) : nullptr;
    if (n >= 0 && n <= kNumOutputs)
        mUncounted[static_cast<std::size_t>(n)] =
            out && out->getOrigin() == CMappedOutput::kOriginSwitchedPreview;
    if (out == nullptr)
        return;
    output.mapped = true;
    output.name = out->getOutputName();
    output.suite = static_cast<int>(out->getSuiteNumber());
    output.logicalSource = out->getLogicalSrcNum();
}

// The outputs' settings and the aux buses' sources (the aux outputs show
// their bus's front) have counts; the switched preview has none.
bool CEthernetTallyFrame::outputChanges(unsigned long& count) {
    if (mUncounted.any())
        return false;
    count = CTallyFrame::outputsCount();
    return true;
}

void CEthernetTallyFrame::setEngSourceName(int n, const std::string& name) {
    CSystemConfig* c = config();
    CParamList* list = engList();
    if (c == nullptr || list == nullptr || n < 1 || n > 300)
        return;
    CParamListLock hold(*list);
    if (CSources* s = c->getSystemSources()[n])
        s->setEngSourceName(name.c_str());
}

int CEthernetTallyFrame::engSourceOfLogical(int suite, int n) {
    const CListItemSourceAliasNames* item = aliasItem(suite, n);
    return item ? item->getVidSourceID() : 0;
}

void CEthernetTallyFrame::setLogicalNames(int suite, int n, const std::string* panel,
                                          const std::string* oled, const std::string* menu) {
    CParamList* list = nameList(suite);
    CListItemSourceAliasNames* item = aliasItem(suite, n);
    if (list == nullptr || item == nullptr)
        return;
    CParamListLock hold(*list);
    if (panel)
        item->setSourceAliasModuleName(*panel);
    if (oled)
        item->setSourceAliasNickname(*oled);
    if (menu)
        item->setSourceAliasMenuName(*menu);
    item->updateItemInList();
    list->listHasChanged();
}
