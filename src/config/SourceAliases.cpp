#include "config/SourceAliases.h"

#include "config/XptBus.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamList.h"
#include "config/FileSaveFlagIF.h"
#include "config/SourceVideoAdjust.h"
#include "config/Sources.h"
#include "config/SystemConfig.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "fileops/xml/FileOpsFlags.h"
#include "fileops/xml/XmlNode.h"
#include "ids/FrameDimensions.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiSetList.h"
#include "panellink/IssueMgrTask.h"
#include "panellink/ListItem.h"
#include "panellink/ListItemsA.h"
#include "panellink/ListItemsB.h"
#include "runtime/ConsolePage.h"
#include "runtime/ReportLine.h"
#include "runtime/menutree.h"

namespace {

CSourceAliases* gTables[2] = {nullptr, nullptr};

constexpr unsigned short kNoSource = 0;
constexpr unsigned short kMEOutputs = 7;
const char* const kOutputNames[kMEOutputs] = {" A", " B", " C", " D", " pA", " pC", " pM"};
const char* const kDPMNames[] = {"eDA", "eDAk", "eDC", "eDCk"};
// Aliases 740 to 746 with their fixed names and default video sources; the
// generators are filled by their mapping.
struct FixedSignal {
    const char* name;
    unsigned short source;
};
constexpr FixedSignal kSignals[] = {{"Blk", 304},    {"Wht", 303},    {"Blk Key", 305},
                                    {"Test 1", 306}, {"Test 2", 307}, {"Bg 1", 0},
                                    {"Bg 2", 0}};
// The first alias of each logical M/E's seven outputs: ME1, ME2, ME3, PGM,
// ME4 (logical M/Es 0 to 4).
constexpr unsigned short kMEFirstAlias[] = {701, 708, 715, 729, 722};
constexpr unsigned short kLogicalDPM = 10;
constexpr unsigned short kPreviewAliases[] = {705, 706, 712, 713, 719, 720,
                                              726, 727, 733, 734, 736, 738};
// A physical M/E's outputs A, pA, C, pC, as the eDPM aliases take them.
constexpr unsigned short kDPMOutputs[] = {0, 4, 2, 5};
constexpr unsigned short kFirstMultiViewerSource = 391;
constexpr unsigned short kFirstVPE5Source = 399;

const char* const kAliasListName = "LogicalSourceList";
const char* const kAdjustListName = "SourceMemoryList";
constexpr unsigned short kSkipAdjustments = 8;
// The file's system types: this frame's and the first model's.
constexpr int kSystemTypeFrame = 2;
constexpr int kSystemTypeFirstModel = 1;
// File-operation flag bits that leave a list unread.
constexpr unsigned short kSkipAliases = 4;

// A run of first-model numbers and what it becomes: to + (n - from) when
// it counts along, to for the whole run when not.
struct Translation {
    unsigned short from;
    unsigned short last;
    unsigned short to;
    bool counts;
};
constexpr Translation kFixedTranslations[] = {
    {201, 206, 701, true}, {207, 212, 708, true}, {213, 218, 715, true}, {219, 224, 722, true},
    {225, 230, 729, true}, {231, 232, 736, true}, {233, 234, 0, false},  {235, 236, 738, true},
    {237, 238, 0, false},  {239, 239, 743, true}, {240, 241, 740, true}, {242, 243, 745, true},
    {244, 244, 742, true}, {245, 250, 747, true},
};
constexpr Translation kEngTranslations[] = {
    {97, 102, 328, true},  {103, 108, 335, true},  {109, 114, 342, true}, {115, 120, 349, true},
    {121, 126, 356, true}, {127, 134, 304, false}, {135, 135, 306, true}, {136, 136, 304, true},
    {137, 137, 303, true}, {138, 139, 301, true},  {140, 140, 305, true}, {141, 146, 308, true},
};

template <size_t N>
unsigned short translate(const Translation (&table)[N], unsigned short n) {
    for (const Translation& t : table)
        if (n >= t.from && n <= t.last)
            return t.counts ? static_cast<unsigned short>(t.to + (n - t.from)) : t.to;
    return 0;
}

// What a stored video or key value may hold: past the fixed aliases there
// is nothing to look up.
unsigned short withinTable(unsigned short v) {
    return v > aliasnum::kLast ? 0 : v;
}

CSystemConfig* systemConfig() {
    CAgent* agent = CFeatureBase::getSysAgentPtr(kSystemSuite);
    return agent ? agent->getSysConfigPtr() : nullptr;
}

unsigned short physicalOutput(int physical, unsigned short output) {
    if (physical < 0 || physical > 8)
        return kNoSource;
    return static_cast<unsigned short>(srcnum::kFirstMEOutput + kMEOutputs * physical + output);
}

bool isImageStoreAlias(unsigned short alias) {
    return alias >= aliasnum::kImageStore1A && alias <= aliasnum::kImageStore10B;
}

using console::sayOrStdout;

long readNumber(CMenuCallbacks* menu, const char* prompt) {
    char buffer[16] = {};
    char text[64];
    std::snprintf(text, sizeof text, "%s", prompt);
    if (menu == nullptr || !menu->getString(text, buffer, sizeof buffer))
        return -1;
    return std::strtol(buffer, nullptr, 10);
}

}  // namespace

CSourceAliases::CSourceAliases(CDeviceID did, SuiteIDType suite, ObjMap* map, CFileOpsFlags& flags)
    : CFeature(did, suite, "SourceAlias", "1", static_cast<CtrlSurfaceIndex>(0)),
      mpNameList(new CParamList(kLIDSourceAliasNames, 1, CDeviceID(CSuiteProfileDeviceID(did)))),
      mpPreviewList(new CParamList(kLIDUInt32Pair, 1, did)),
      mpAdjustList(new CParamList(kLIDSourceVideoAdjustments, 1, did)),
      mpAdjust{},
      mpAdjustHal{},
      mpAdjustParams(new CSourceVideoAdjustParams()),
      mpItem{},
      mRefresh{},
      mRefreshPending(false),
      mpMap(map),
      mFlags(flags),
      mpSaveFlag(nullptr) {
    mClassName = "CSourceAliases";
    registerListItemPrototype<CListItemSourceAliasNames>();
    registerListItemPrototype<CListItemSourceVideoAdjust>();
    registerListItemPrototype<CListItemUInt32Pair>();
    if (suite == kSuite1 || suite == kSuite2)
        gTables[suite == kSuite2 ? 1 : 0] = this;
    if (mpMap) {
        mpMap->registerList(mpNameList, this);
        mpMap->registerList(mpPreviewList, this);
        mpMap->registerList(mpAdjustList, this);
    }
    {
        CListLock lock(*mpNameList);
        CListLock adjustLock(*mpAdjustList);
        for (unsigned short alias = 1; alias <= kNumAliases; ++alias) {
            CListItemSourceAliasNames blank;
            blank.setSourceAliasID(alias);
            mpItem[alias] = static_cast<CListItemSourceAliasNames*>(mpNameList->insert(0, &blank));
            setDefaults(alias);
            CListItemSourceVideoAdjust neutral;
            neutral.clearItem();
            neutral.setSourceAliasID(static_cast<eAliasID>(alias));
            mpAdjust[alias] =
                static_cast<CListItemSourceVideoAdjust*>(mpAdjustList->insert(0, &neutral));
            mpAdjustHal[alias] = new CSourceVideoAdjustHalInterface(mpAdjust[alias]);
        }
    }
    mpAdjustParams->registerIn(mpMap, did, this);
    {
        CListLock lock(*mpPreviewList);
        for (unsigned short k = 0; k < kNumPreviews; ++k) {
            CListItemUInt32Pair preview(k, kPreviewAliases[k]);
            mpPreviewList->insert(0, &preview);
        }
    }
    for (int l = 0; l <= 4; ++l)
        mapLogicalToPhysical(static_cast<eLogicalMEId>(l), static_cast<ePhysicalMEId>(-1));
    for (int g = 0; g < 2; ++g)
        mapLogicalToPhysical(static_cast<BkgdGenIDType>(g), static_cast<BkgdGenIDType>(g));
    for (int n = 1; n <= kNumImageStoreOutputs; ++n)
        mapLogicalImageStoreToPhysical(static_cast<eImageStoreOutputType>(n),
                                       static_cast<eImageStoreOutputType>(n));
    CXptTables::moved();
}

CSourceAliases::~CSourceAliases() {
    for (CSourceAliases*& table : gTables)
        if (table == this)
            table = nullptr;
    CXptTables::moved();
    if (mpMap) {
        mpMap->unregisterList(mpNameList);
        mpMap->unregisterList(mpPreviewList);
        mpMap->unregisterList(mpAdjustList);
        mpAdjustParams->unregisterFrom(mpMap, getDevice());
    }
    for (CSourceVideoAdjustHalInterface* hal : mpAdjustHal)
        delete hal;
    delete mpAdjustParams;
    delete mpNameList;
    delete mpPreviewList;
    delete mpAdjustList;
}

CSourceAliases* CSourceAliases::getSourceAliasInstance(SuiteIDType suite) {
    if (suite == kSuite1)
        return gTables[0];
    if (suite == kSuite2)
        return gTables[1];
    return nullptr;
}

// ---- names and defaults

std::string CSourceAliases::makeFixedSrcName(unsigned short alias) {
    char text[24] = {};
    if (alias >= aliasnum::kME1PgmA && alias < aliasnum::kPP_PgmA) {
        const unsigned i = alias - aliasnum::kME1PgmA;
        std::snprintf(text, sizeof text, "M%u%s", i / kMEOutputs + 1, kOutputNames[i % kMEOutputs]);
    } else if (alias >= aliasnum::kPP_PgmA && alias < aliasnum::kDPMfillA) {
        std::snprintf(text, sizeof text, "Pg%s", kOutputNames[alias - aliasnum::kPP_PgmA]);
    } else if (alias >= aliasnum::kDPMfillA && alias < aliasnum::kBlack) {
        return kDPMNames[alias - aliasnum::kDPMfillA];
    } else if (alias >= aliasnum::kBlack && alias < aliasnum::kImageStore1A) {
        return kSignals[alias - aliasnum::kBlack].name;
    } else if (isImageStoreAlias(alias)) {
        const unsigned i = alias - aliasnum::kImageStore1A;
        std::snprintf(text, sizeof text, "IS %u%c", i / 2 + 1, i % 2 ? 'B' : 'A');
    } else if (alias >= aliasnum::kMultiViewer1 && alias < aliasnum::kVPE5PgmA) {
        std::snprintf(text, sizeof text, "TBD %u", alias - aliasnum::kMultiViewer1 + 1);
    } else if (alias >= aliasnum::kVPE5PgmA && alias <= aliasnum::kLast) {
        std::snprintf(text, sizeof text, "TBD%s", kOutputNames[alias - aliasnum::kVPE5PgmA]);
    } else {
        reportLine(kReportError, "Error finding fixed eng src name. Src = %u\n",
                   static_cast<unsigned>(alias));
    }
    return text;
}

std::string CSourceAliases::makeEngSrcName(unsigned short source) {
    if (source == kNoSource)
        return "---";
    if (source > aliasnum::kLastUser)
        return makeFixedSrcName(source);
    CSystemConfig* config = systemConfig();
    std::string name = config && srcnum::isSource(source) ? config->getEngSourceName(source) : "";
    return name.empty() ? std::to_string(source) : name;
}

void CSourceAliases::setDefaults(unsigned short alias) {
    CListItemSourceAliasNames* it = item(alias);
    if (it == nullptr)
        return;
    it->setSourceAliasName(std::to_string(alias));
    it->setSourceAliasNickname("");
    it->setSourceAliasMenuName("");
    it->setSourceAliasModuleName("");
    it->setKeySourceName("");
    it->setKeySourceID(kNoSource);
    it->setIsConfigurable(alias <= aliasnum::kLastUser);
    unsigned short video = kNoSource;
    if (alias <= srcnum::kLastConfigurable) {
        video = alias;
        it->setEngSourceName(makeEngSrcName(alias));
    } else if (alias <= aliasnum::kLastUser) {
        it->setEngSourceName(makeEngSrcName(kNoSource));
    } else {
        it->setEngSourceName(makeFixedSrcName(alias));
        if (alias >= aliasnum::kBlack && alias < aliasnum::kImageStore1A)
            video = kSignals[alias - aliasnum::kBlack].source;
        else if (alias >= aliasnum::kMultiViewer1 && alias < aliasnum::kMultiViewer1 + 8)
            video = static_cast<unsigned short>(kFirstMultiViewerSource + alias -
                                                aliasnum::kMultiViewer1);
        else if (alias >= aliasnum::kVPE5PgmA)
            video = static_cast<unsigned short>(kFirstVPE5Source + alias - aliasnum::kVPE5PgmA);
    }
    it->setVidSourceID(video);
}

void CSourceAliases::setDefaults() {
    CListLock lock(*mpNameList);
    for (unsigned short alias = 1; alias <= kNumAliases; ++alias)
        setDefaults(alias);
    mpNameList->listHasChanged();
}

// ---- resolution

unsigned short CSourceAliases::resolve(unsigned short value) const {
    if (value <= aliasnum::kLastUser)
        return value;
    // One level only: the fixed alias's own video.
    const CListItemSourceAliasNames* fixed = item(value);
    return fixed ? fixed->getVidSourceID() : kNoSource;
}

unsigned short CSourceAliases::getEngSource(unsigned short alias) const {
    const CListItemSourceAliasNames* it = item(alias);
    return it ? resolve(it->getVidSourceID()) : srcnum::kBlack;
}

unsigned short CSourceAliases::getKeySource(unsigned short alias) const {
    const CListItemSourceAliasNames* it = item(alias);
    return it ? resolve(it->getKeySourceID()) : srcnum::kBlack;
}

std::string CSourceAliases::getSrcName(unsigned short alias) const {
    const CListItemSourceAliasNames* it = item(alias);
    if (it == nullptr)
        return "#";
    for (const std::string* name : {&it->getSourceAliasNickname(), &it->getEngSourceName(),
                                    &it->getSourceAliasModuleName(), &it->getSourceAliasName()})
        if (!name->empty())
            return *name;
    return std::to_string(alias);
}

std::string CSourceAliases::getName(unsigned short alias) const {
    const CListItemSourceAliasNames* it = item(alias);
    if (it == nullptr)
        return "";
    CListLock lock(*mpNameList);
    return it->getSourceAliasName();
}

// ---- logical machines

void CSourceAliases::updateLogicalMachineID(unsigned short alias) {
    CListItemSourceAliasNames* it = item(alias);
    if (it == nullptr)
        return;
    const unsigned short video = it->getVidSourceID();
    unsigned short machine = 0;
    if (alias <= aliasnum::kLastUser && !isImageStoreAlias(video)) {
        CSystemConfig* config = systemConfig();
        if (config && video >= 1 && video <= srcnum::kLastImageStore &&
            (config->isSourceConnectedToRouter(video) ||
             config->getSourceInputType(video) == kSrcInputMachine) &&
            srcnum::isMachine(config->getSourceExternalDeviceId(video)))
            // No logical machine of this suite has taken the device.
            machine = kMachineUnusable;
    } else if (isImageStoreAlias(video) || isImageStoreAlias(alias)) {
        // Until the suite's image store channel has acquired its device.
        machine = kMachineUnusable;
    }
    it->setLogicalMachineID(machine);
}

void CSourceAliases::updateMachinesReferring(unsigned short fixedAlias) {
    for (unsigned short alias = 1; alias <= aliasnum::kLastUser; ++alias) {
        if (mpItem[alias]->getVidSourceID() != fixedAlias)
            continue;
        updateLogicalMachineID(alias);
        mpItem[alias]->updateItemInList();
    }
}

// ---- mapping of the fixed aliases

void CSourceAliases::setFixedVideo(unsigned short alias, unsigned short source) {
    CListItemSourceAliasNames* it = item(alias);
    if (it == nullptr)
        return;
    it->setVidSourceID(source);
    it->updateItemInList();
}

void CSourceAliases::mapLogicalToPhysical(eLogicalMEId logical, ePhysicalMEId physical) {
    const int l = static_cast<int>(logical);
    const int p = static_cast<int>(physical);
    if (l == kLogicalDPM) {
        CListLock lock(*mpNameList);
        for (unsigned short k = 0; k < 4; ++k)
            setFixedVideo(static_cast<unsigned short>(aliasnum::kDPMfillA + k),
                          physicalOutput(p, kDPMOutputs[k]));
        mpNameList->listHasChanged();
        return;
    }
    if (l < 0 || l > 4) {
        std::printf("ERR: CSuiteSourceRemapping::forceWBSourceForLogicalSourceTable logical %d\n",
                    l);
        return;
    }
    CListLock lock(*mpNameList);
    for (unsigned short k = 0; k < kMEOutputs; ++k)
        setFixedVideo(static_cast<unsigned short>(kMEFirstAlias[l] + k), physicalOutput(p, k));
    mpNameList->listHasChanged();
}

void CSourceAliases::mapLogicalToPhysical(BkgdGenIDType logical, BkgdGenIDType physical) {
    const int l = static_cast<int>(logical);
    const int p = static_cast<int>(physical);
    if ((l != 0 && l != 1) || p < -1 || p > 1)
        return;
    CListLock lock(*mpNameList);
    setFixedVideo(static_cast<unsigned short>(aliasnum::kBkgnd1 + l),
                  p < 0 ? kNoSource : static_cast<unsigned short>(srcnum::kFirstFixed + p));
    mpNameList->listHasChanged();
}

void CSourceAliases::mapLogicalImageStoreToPhysical(eImageStoreOutputType logical,
                                                    eImageStoreOutputType physical) {
    const int l = static_cast<int>(logical);
    const int p = static_cast<int>(physical);
    if (l < 1 || l > kNumImageStoreOutputs || p < 0 || p > kNumImageStoreOutputs)
        return;
    const auto alias = static_cast<unsigned short>(aliasnum::kImageStore1A - 1 + l);
    CListLock lock(*mpNameList);
    CListItemSourceAliasNames* it = mpItem[alias];
    if (p == 0) {
        it->setLogicalMachineID(kMachineUnusable);
        it->setVidSourceID(kNoSource);
    } else {
        it->setVidSourceID(static_cast<unsigned short>(srcnum::kFirstImageStore - 1 + p));
        updateLogicalMachineID(alias);
    }
    it->updateItemInList();
    mpNameList->listHasChanged();
}

void CSourceAliases::mapLogicalToPhysical(eImageStoreOutputType logical,
                                          eImageStoreOutputType physical) {
    mapLogicalImageStoreToPhysical(logical, physical);
    const int l = static_cast<int>(logical);
    if (l < 1 || l > kNumImageStoreOutputs)
        return;
    CListLock lock(*mpNameList);
    updateMachinesReferring(static_cast<unsigned short>(aliasnum::kImageStore1A - 1 + l));
    mpNameList->listHasChanged();
}

void CSourceAliases::removeMapToPhysical(ePhysicalMEId physical) {
    const int p = static_cast<int>(physical);
    if (p < 0 || p > 8) {
        std::printf("ERR: CSuiteSourceRemapping::removeMappingToWBME %d\n", p);
        return;
    }
    const unsigned short outputA = physicalOutput(p, 0);
    int logical = -1;
    for (unsigned short alias = aliasnum::kME1PgmA; alias <= aliasnum::kDPMcutC; ++alias) {
        if (mpItem[alias]->getVidSourceID() != outputA)
            continue;
        for (int l = 0; l <= 4; ++l)
            if (kMEFirstAlias[l] == alias)
                logical = l;
        break;
    }
    // An M/E that works only as the external DPM keeps those aliases.
    if (logical >= 0)
        mapLogicalToPhysical(static_cast<eLogicalMEId>(logical), static_cast<ePhysicalMEId>(-1));
}

void CSourceAliases::removeMapToPhysical(BkgdGenIDType physical) {
    const auto source =
        static_cast<unsigned short>(srcnum::kFirstFixed + static_cast<int>(physical));
    CListLock lock(*mpNameList);
    for (unsigned short alias : {aliasnum::kBkgnd1, aliasnum::kBkgnd2})
        if (mpItem[alias]->getVidSourceID() == source)
            setFixedVideo(alias, kNoSource);
    mpNameList->listHasChanged();
}

void CSourceAliases::removeMapToPhysical(eImageStoreOutputType physical) {
    const int p = static_cast<int>(physical);
    if (p < 1 || p > kNumImageStoreOutputs)
        return;
    const auto source = static_cast<unsigned short>(srcnum::kFirstImageStore - 1 + p);
    unsigned short unmapped = 0;
    for (unsigned short alias = aliasnum::kImageStore1A; alias <= aliasnum::kImageStore10B;
         ++alias) {
        if (mpItem[alias]->getVidSourceID() != source)
            continue;
        mapLogicalImageStoreToPhysical(
            static_cast<eImageStoreOutputType>(alias - aliasnum::kImageStore1A + 1),
            static_cast<eImageStoreOutputType>(0));
        unmapped = alias;
    }
    if (unmapped == 0)
        return;
    CListLock lock(*mpNameList);
    updateMachinesReferring(unmapped);
    mpNameList->listHasChanged();
}

// ---- deferred name refresh

void CSourceAliases::refreshList(unsigned short source) {
    if (CSourceAliases* first = gTables[0]; first && source <= srcnum::kLast) {
        first->mRefresh[source] = 1;
        first->mRefreshPending.store(true, std::memory_order_release);
        CIssueMgrTask::wakeResting();
    }
}

bool CSourceAliases::refreshPending() {
    CSourceAliases* first = gTables[0];
    return first != nullptr && first->mRefreshPending.load(std::memory_order_acquire);
}

void CSourceAliases::refreshSourceNameList() {
    CSourceAliases* first = gTables[0];
    // A flag set during the scan raises the mark again for the next pass.
    if (first == nullptr || !first->mRefreshPending.exchange(false, std::memory_order_acq_rel))
        return;
    for (unsigned short source = 1; source <= srcnum::kLast; ++source) {
        if (first->mRefresh[source] == 0)
            continue;
        first->mRefresh[source] = 0;
        for (CSourceAliases* table : gTables)
            if (table)
                table->refreshSourceNameList(source);
    }
}

void CSourceAliases::refreshSourceNameList(unsigned short source) {
    const std::string name = makeEngSrcName(source);
    CListLock lock(*mpNameList);
    for (unsigned short alias = 1; alias <= aliasnum::kLastUser; ++alias) {
        CListItemSourceAliasNames* it = mpItem[alias];
        if (it->getVidSourceID() != source)
            continue;
        it->setEngSourceName(name);
        updateLogicalMachineID(alias);
        it->updateItemInList();
    }
    mpNameList->listHasChanged();
}

// ---- panel edits

bool CSourceAliases::setListModify(CParamListBase* list, CpiSetList& msg) {
    if (list == mpAdjustList)
        return modifyAdjustment(msg);
    if (list != mpNameList)
        return false;
    CListItem* handle = msg.getItemHandle();
    if (handle == nullptr || handle->getListIDType() != kLIDSourceAliasNames)
        return true;
    CListItemSourceAliasNames sent;
    sent = handle;
    const unsigned short alias = sent.getSourceAliasID();
    CListItemSourceAliasNames* stored = item(alias);
    if (stored == nullptr) {
        reportLine(kReportError, "ERROR: CSourceAliases::setListModify alias %u out of range\n",
                   static_cast<unsigned>(alias));
        return true;
    }
    // Anything past the fixed aliases names no source: never looked up.
    auto bounded = [](unsigned short v) {
        return v > aliasnum::kLast || (v > srcnum::kLastConfigurable && v <= aliasnum::kLastUser)
                   ? kNoSource
                   : v;
    };
    {
        CListLock lock(*mpNameList);
        if (alias <= aliasnum::kLastUser) {
            sent.setVidSourceID(bounded(sent.getVidSourceID()));
            sent.setKeySourceID(bounded(sent.getKeySourceID()));
            sent.setEngSourceName(makeEngSrcName(sent.getVidSourceID()));
        } else {
            // A panel cannot move a fixed alias.
            sent.setEngSourceName(stored->getEngSourceName());
            sent.setVidSourceID(stored->getVidSourceID());
            sent.setKeySourceID(bounded(sent.getKeySourceID()));
        }
        const unsigned short machine = stored->getLogicalMachineID();
        *stored = &sent;
        stored->setLogicalMachineID(machine);
        stored->setIsConfigurable(alias <= aliasnum::kLastUser);
        updateLogicalMachineID(alias);
        stored->updateItemInList();
        mpNameList->listHasChanged();
    }
    notifyUpdate();
    markDirty();
    return true;
}

void CSourceAliases::notifyUpdate() {
    CAgent* agent = getSysAgentPtr();
    if (agent == nullptr)
        return;
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeUpdateNotify);
    msg.setSenderDID(getDevice());
    msg.setTargetDID(
        CDeviceID(static_cast<eSystemComponents>(7), kSuite1, static_cast<eCopySwapObjID>(0)));
    agent->deliver(msg);
    CFrameMsg pool = msg;
    pool.setTargetDID(
        CDeviceID(static_cast<eSystemComponents>(9), kSuite1, static_cast<eCopySwapObjID>(0)));
    agent->deliver(getFeatureSuiteID(), pool, static_cast<CtrlSurfaceIndex>(0));
}

void CSourceAliases::markDirty() {
    if (mpSaveFlag)
        mpSaveFlag->dataHasChanged();
}

// ---- the suite profile file's section

unsigned short CSourceAliases::translateVantrelFixSourceToVorquilla(unsigned short source) {
    return translate(kFixedTranslations, source);
}

unsigned short CSourceAliases::translateVantrelEngSourceToVorquilla(unsigned short source) {
    return translate(kEngTranslations, source);
}

void CSourceAliases::transferVantrelPredefinedNamesToVorquilla() {
    CListLock lock(*mpNameList);
    for (unsigned short n = 201; n <= getVantrelSourceAliasMax(); ++n) {
        CListItemSourceAliasNames* from = mpItem[n];
        const unsigned short to = translateVantrelFixSourceToVorquilla(n);
        if (CListItemSourceAliasNames* target = to < aliasnum::kLast ? item(to) : nullptr) {
            target->setSourceAliasMenuName(from->getSourceAliasMenuName());
            target->setSourceAliasNickname(from->getSourceAliasNickname());
            target->setSourceAliasModuleName(from->getSourceAliasModuleName());
        }
        from->setSourceAliasMenuName("");
        from->setSourceAliasNickname("");
        from->setSourceAliasModuleName("");
    }
}

void CSourceAliases::doSave(XMLNode& node) {
    {
        CListLock lock(*mpNameList);
        ListObjectXML list(node, kAliasListName, kNumAliases);
        node << list;
        if (list.getNode().isEmpty())
            return;
        for (unsigned short alias = 1; alias <= kNumAliases && mpItem[alias]; ++alias) {
            ListItemXML entry(list.getNode(), alias);
            list.getNode() << entry;
            if (!entry.getNode().isEmpty())
                entry.getNode() << *mpItem[alias];
        }
    }
    saveAdjustments(node);
}

void CSourceAliases::doLoad(XMLNode& node) {
    const int systemType = static_cast<int>(node.getSystemType());
    if (mFlags.loadSection(kSkipAliases))
        loadAliases(node, systemType);
    loadAdjustments(node, systemType);
}

void CSourceAliases::loadAliases(XMLNode& node, int systemType) {
    ListObjectXML list(node, kAliasListName);
    node >> list;
    if (list.getNode().isEmpty()) {
        reportLine(kReportError,
                   "FileOps Error: Missing expected list error Message:  CSourceAliases list: "
                   "%s\n",
                   kAliasListName);
        return;
    }
    const bool firstModel = systemType == kSystemTypeFirstModel;
    for (unsigned short alias = 1; alias <= kNumAliases; ++alias) {
        ListItemXML entry(list.getNode(), alias);
        list.getNode() >> entry;
        CListLock lock(*mpNameList);
        CListItemSourceAliasNames* stored = mpItem[alias];
        if (entry.getNode().isEmpty()) {
            // A fixed alias keeps showing the resource the suite holds.
            const unsigned short video = stored->getVidSourceID();
            setDefaults(alias);
            if (alias > aliasnum::kLastUser)
                stored->setVidSourceID(video);
            continue;
        }
        if (alias > aliasnum::kLastUser) {
            // A file names a fixed alias but cannot move it.
            CListItemSourceAliasNames copy;
            copy = stored;
            entry.getNode() >> copy;
            stored->setSourceAliasMenuName(copy.getSourceAliasMenuName());
            stored->setSourceAliasModuleName(copy.getSourceAliasModuleName());
            stored->setSourceAliasNickname(copy.getSourceAliasNickname());
            stored->setKeySourceName(firstModel ? "" : copy.getKeySourceName());
            stored->setKeySourceID(firstModel ? 0 : withinTable(copy.getKeySourceID()));
            continue;
        }
        entry.getNode() >> *stored;
        stored->setVidSourceID(withinTable(stored->getVidSourceID()));
        stored->setKeySourceID(withinTable(stored->getKeySourceID()));
        const unsigned short source = getEngSource(alias);
        stored->setEngSourceName(makeEngSrcName(source));
        if (firstModel) {
            stored->setKeySourceName("");
            stored->setKeySourceID(0);
        }
        refreshList(source);
    }
    if (firstModel)
        transferVantrelPredefinedNamesToVorquilla();
    CListLock lock(*mpNameList);
    mpNameList->listHasChanged();
}

// ---- source video adjust

CSourceVideoAdjustHalInterface* CSourceAliases::getSourceVideoAdjust(unsigned short alias) const {
    return alias >= 1 && alias <= kNumAliases ? mpAdjustHal[alias] : nullptr;
}

void CSourceAliases::updateLocalPIDs(unsigned short alias) {
    if (alias < 1 || alias > kNumAliases || mpAdjust[alias] == nullptr)
        return;
    mpAdjustParams->show(*mpAdjust[alias]);
    mpAdjust[alias]->updateItemInList();
    mpAdjustList->listHasChanged();
}

short CSourceAliases::setAbs(CPISetData& msg) {
    return setAdjustParam(msg, false);
}

short CSourceAliases::setRel(CPISetData& msg) {
    return setAdjustParam(msg, true);
}

short CSourceAliases::setAdjustParam(CPISetData& msg, bool relative) {
    const auto pid = static_cast<unsigned short>(msg.getPID());
    if (pid == kPIDCurrentSource) {
        mpAdjustParams->set(msg, relative, nullptr);
        updateLocalPIDs(mpAdjustParams->getCurrentSource());
        return kCPLSetSuccess;
    }
    const unsigned short current = mpAdjustParams->getCurrentSource();
    CListItemSourceVideoAdjust* item =
        current >= 1 && current <= kNumAliases ? mpAdjust[current] : nullptr;
    if (item == nullptr)
        return kCPLSetSuccess;
    mpAdjustParams->set(msg, relative, item);
    item->setUncalibrated();
    item->updateItemInList();
    mpAdjustList->listHasChanged();
    markDirty();
    return kCPLSetSuccess;
}

bool CSourceAliases::modifyAdjustment(CpiSetList& msg) {
    CListItem* handle = msg.getItemHandle();
    if (handle == nullptr || handle->getListIDType() != kLIDSourceVideoAdjustments)
        return true;
    const unsigned short alias =
        static_cast<const CListItemSourceVideoAdjust*>(handle)->getSourceAliasID();
    if (alias < 1 || alias > kNumAliases) {
        reportLine(kReportError, "ERROR: CSourceAliases::setListModify video adjust of alias %u\n",
                   static_cast<unsigned>(alias));
        return true;
    }
    {
        CListLock lock(*mpAdjustList);
        // The item keeps its alias: a sent item cannot relabel another.
        *mpAdjust[alias] = handle;
        mpAdjust[alias]->setSourceAliasID(static_cast<eAliasID>(alias));
        mpAdjust[alias]->setUncalibrated();
        mpAdjust[alias]->updateItemInList();
        mpAdjustList->listHasChanged();
    }
    updateLocalPIDs(mpAdjustParams->getCurrentSource());
    markDirty();
    return true;
}

void CSourceAliases::clearAdjustment(unsigned short alias) {
    mpAdjust[alias]->clearItem();
    mpAdjust[alias]->setSourceAliasID(static_cast<eAliasID>(alias));
    mpAdjust[alias]->setUncalibrated();
}

void CSourceAliases::saveAdjustments(XMLNode& node) {
    CListLock lock(*mpAdjustList);
    ListObjectXML list(node, kAdjustListName, kNumAliases);
    node << list;
    if (list.getNode().isEmpty())
        return;
    for (unsigned short alias = 1; alias <= kNumAliases && mpAdjust[alias]; ++alias) {
        const CListItemSourceVideoAdjust& adjust = *mpAdjust[alias];
        if (!adjust.getEnabled() && !adjust.isUncalibrated())
            continue;
        ListItemXML entry(list.getNode(), alias);
        list.getNode() << entry;
        if (!entry.getNode().isEmpty())
            entry.getNode() << adjust;
    }
}

void CSourceAliases::loadAdjustments(XMLNode& node, int systemType) {
    if (systemType == kSystemTypeFirstModel) {
        // The first model's corrections do not carry over.
        {
            CListLock lock(*mpAdjustList);
            for (unsigned short alias = 1; alias <= kNumAliases; ++alias)
                clearAdjustment(alias);
            mpAdjustList->listHasChanged();
        }
        updateLocalPIDs(mpAdjustParams->getCurrentSource());
        return;
    }
    if (!mFlags.loadSection(kSkipAdjustments))
        return;
    ListObjectXML list(node, kAdjustListName);
    node >> list;
    if (!list.getNode().isEmpty()) {
        for (unsigned short alias = 1; alias <= kNumAliases; ++alias) {
            ListItemXML entry(list.getNode(), alias);
            list.getNode() >> entry;
            CListLock lock(*mpAdjustList);
            clearAdjustment(alias);
            if (entry.getNode().isEmpty())
                continue;
            entry.getNode() >> *mpAdjust[alias];
            // The item's place is its alias, whatever number the file holds.
            mpAdjust[alias]->setSourceAliasID(static_cast<eAliasID>(alias));
            mpAdjust[alias]->setUncalibrated();
        }
    }
    {
        CListLock lock(*mpAdjustList);
        mpAdjustList->listHasChanged();
    }
    updateLocalPIDs(mpAdjustParams->getCurrentSource());
}

// ---- console

void CSourceAliases::showSourceData(unsigned short alias) const {
    char line[64];
    const CListItemSourceAliasNames* it = item(alias);
    if (it == nullptr) {
        std::snprintf(line, sizeof line, "Src ID: %u is out of range\n",
                      static_cast<unsigned>(alias));
        sayOrStdout(nullptr, line);
        return;
    }
    std::string text;
    it->getDebugStr(text);
    std::snprintf(line, sizeof line, "Src ID: %u ", static_cast<unsigned>(alias));
    sayOrStdout(nullptr, line + text + "\n");
}

void CSourceAliases::showPreviewList() const {
    sayOrStdout(nullptr, "CSourceAliases::mSourcePreviewIDList \n");
    CListLock lock(*mpPreviewList);
    for (CListItem* it = mpPreviewList->getFirst(); it; it = mpPreviewList->getNext(it)) {
        const auto* pair = static_cast<const CListItemUInt32Pair*>(it);
        char line[64];
        std::snprintf(line, sizeof line, "Index %lu PvwSrcID %lu\n", pair->getVal1(),
                      pair->getVal2());
        sayOrStdout(nullptr, line);
    }
}

bool CSourceAliases::featureTests(CMenuCallbacks* menu) {
    for (;;) {
        sayOrStdout(menu, "Source Alias ");
        featureInfo(menu);
        sayOrStdout(menu, " [1] Show Src Data  \n [2] Show Preview List \n [x] Exit\n");
        const int selection = getTestSelection(menu);
        if (selection == 'x' || selection == 'X' || menu == nullptr)
            return true;
        if (selection == 1) {
            char prompt[64];
            std::snprintf(prompt, sizeof prompt, "Start SrcId [0..%u] LastDefinable:%u ",
                          static_cast<unsigned>(kNumAliases),
                          static_cast<unsigned>(aliasnum::kLastUser));
            const long start = readNumber(menu, prompt);
            const long count = readNumber(menu, "Number of Srcs ");
            for (long a = start; a >= 0 && a < start + count && a <= kNumAliases + 1; ++a)
                showSourceData(static_cast<unsigned short>(a));
        } else if (selection == 2) {
            showPreviewList();
        }
    }
}
