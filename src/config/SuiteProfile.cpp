/*
 * Holds a suite's preferences, from chain assignments and key masks to preview, source and device
 * sets, and moves them between panels, frame messages and the XML preference file. Panel sets
 * enter through setAbs and applySetOp, and an accepted one sets mNVDirty, which streamFile clears
 * again on an NV save or load. The chain parameters are the master copy; the update methods bring
 * the chain lists and the chain control in line with them and have to run after a parameter is
 * written. The constructor registers the parameters with the object map, and the destructor
 * withdraws them before it deletes them.
 */
#include "config/SuiteProfile.h"
#include "config/EditorSrcMappingPrefs.h"
#include "config/ExtDPMSrcMappingPrefs.h"
#include "config/GpiInputs.h"
#include "config/MaskDimPrefs.h"
#include "config/SourceAliases.h"
#include "config/SourceRules.h"
#include "config/SuiteDevicePrefs.h"
#include "config/SuitePreviewPrefs.h"
#include "config/SuiteResourceAllocator.h"

#include <cstdio>
#include <string>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamList.h"
#include "api/cpi/ParamXml.h"
#include "config/EMemSublevelToLevelMap.h"
#include "config/FileStreamOp.h"
#include "config/Sources.h"
#include "config/SuiteChainCtrlIF.h"
#include "core/FrameMsg.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"
#include "panellink/ListItem.h"
#include "panellink/ListItemsA.h"
#include "panellink/ListItemsB.h"
#include "runtime/ConsolePage.h"
#include "runtime/DeleteEach.h"
#include "runtime/ReportLine.h"
#include "runtime/menutree.h"

namespace {

constexpr EIDType kEIDSuiteReleaseResource = static_cast<EIDType>(1201);
constexpr EIDType kEIDSuiteResourceAllocate = static_cast<EIDType>(1212);
// What a release frees, by bit of its mask.
constexpr int kReleaseBkdChains = 1;
constexpr int kReleaseKeyChains = 2;
// A target and not a mask bit: it stands in the event's first byte in place of an M/E number and
// addresses all M/Es.
constexpr int kReleaseAllMEs = 5;

// Load-section flags of the suite preference file.
constexpr uint16_t kSkipResourceAllocation = 0x0001;
constexpr uint16_t kSkipEMem = 0x0002;
constexpr uint16_t kSkipReentryRules = 0x0020;
constexpr uint16_t kSkipPreview = 0x0040;
// Also leaves out the multi-viewer inputs and the partition sync, because loadChains reads them
// together with the chains.
constexpr uint16_t kSkipChains = 0x0100;
constexpr uint16_t kSkipGpiInputs = 0x0080;

std::string hexText(unsigned long v) {
    char text[16];
    std::snprintf(text, sizeof text, "%lx", v);
    return text;
}

// A plain cast without a range check; callers keep m between 0 and kNumMEs - 1.
eLogicalMEId me(int m) {
    return static_cast<eLogicalMEId>(m);
}

KeyerIDType keyer(int k) {
    return static_cast<KeyerIDType>(k);
}

CDeviceID keyerDID(int m, int k) {
    return CDeviceID(me(m), keyer(k), static_cast<eEMemLevel>(0));
}

CDeviceID meDID(int m) {
    return CDeviceID(me(m), static_cast<eEMemLevel>(0), static_cast<eFieldPresent>(0),
                     static_cast<eMEPartitionType>(2));
}

// The wrapped ID is a key of its own in the object map, so one parameter can be registered under
// both forms.
CDeviceID wrap(const CDeviceID& did) {
    return CDeviceID(CSuiteProfileDeviceID(did));
}

// Preview set 2m + p of logical M/E m and partition p; the last one is the
// switched preview's.
CDeviceID previewDID(int set) {
    // Tested first because the formula below would turn set 10 into logical M/E 5. By that formula
    // set 5 is M/E 2, partition 1.
    if (set == CSuiteProfile::kNumPreviewSets - 1)
        return CDeviceID(static_cast<eSystemComponents>(2), static_cast<SuiteIDType>(0),
                         static_cast<eCopySwapObjID>(0));
    return CDeviceID(static_cast<eLogicalMEId>(set / 2), static_cast<eMEPartitionType>(set % 2),
                     static_cast<eEMemLevel>(0));
}

// Callers may pass an ID of either form, but have to check the type of what comes back before
// decoding it.
CDeviceID unwrap(const CDeviceID& did) {
    CDeviceID plain;
    CEMemSublevelToLevelMap::decodeSubLevelDID(did, plain);
    return plain;
}

// A format with one number simply ignores b. Text beyond 47 characters is cut off.
std::string tag(const char* format, int a, int b = 0) {
    char text[48];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// A set that was constrained counts as accepted, so it marks the file too.
bool accepted(short result) {
    return result == kCPLSetSuccess || result == kCPLSetConstrained;
}

// The multi-viewer list is not among these, so panels can modify its items but not insert, remove
// or clear them.
bool isChainList(CParamListBase* list) {
    return list && (list->getListID() == kLIDKeyChainList || list->getListID() == kLIDBkdChainList);
}

constexpr void (&writeMenu)(CMenuCallbacks*, const std::string&) = console::say;

}  // namespace

// All members are initialised before the body runs, so the objects created in it can be given this
// profile as their save flag. The profile's own code tests both map and chains for null before
// using them.
CSuiteProfile::CSuiteProfile(CSuiteChainCtrlIF* chains, ObjMap* map, CDeviceID did,
                             SuiteIDType suite)
    : CSetOpFeature(did, suite, "SuiteProfileSettings", "1", static_cast<CtrlSurfaceIndex>(0)),
      mpChains(chains),
      mpMap(map),
      mVideoImageResolution(kPIDVideoImageResolution, 2, 0, 5, ""),
      mSwitchedPreviewFollowOn(kPIDSwitchedPreviewFollowOn, true, ""),
      mTransitionPreviewAutoCancelOn(kPIDTransitionPreviewAutoCancelOn, true, ""),
      mTransitionFadeToBlackRate(kPIDTransitionFadeToBlackRate, 0.5f, 0.0f, 86400.0f, 0.0f, ""),
      mpLevelGroups(nullptr),
      mEmemMode(kPIDEmemMode, 0, 0, 1, ""),
      mpKeyChain{},
      mpKeyChainList(new CParamList(kLIDKeyChainList, 1, did)),
      mpKeyChainItem{},
      mpBkdChain{},
      mpBkdChainList(new CParamList(kLIDBkdChainList, 1, did)),
      mpBkdChainItem{},
      mpPartitionSync{},
      mpKeyMask{},
      mEnforceReentryRules(kPIDEnforceReentryRules, true, ""),
      mMutex(false, ("SuiteProfileMutex" + hexText(did.getID())).c_str()),
      mpDesiredList(nullptr),
      mDesiredChromaCount(kPIDSuiteDesiredChromaCount, 0, -32768, 32767, ""),
      mDesiredTECount(kPIDSuiteDesiredTECount, 0, -32768, 32767, ""),
      // Never loaded, the preferences are not on the disk yet.
      mNVDirty(true),
      mIOCReady(false),
      mMultiViewerMode(kPIDMultiViewerMode, 5, 0, 5, ""),
      mMultiViewerTallyEnable(kPIDMultiViewerTallyEnable, false, ""),
      mpMuViewerList(new CParamList(kLIDMuViewerInputs, 1, did)),
      mpMuViewerItem{} {
    mClassName = "CSuiteProfile";
    mpLevelGroups = new CEMemSublevelToLevelMap(did, map, this, suite);
    // The suite's logical sources; they read the profile's load flags for
    // their own sections.
    mpAliases = new CSourceAliases(CDeviceID(CSourceID(0)), suite, map, mLoadFlags);
    mpAliases->setFileSaveFlag(this);
    mpDevicePrefs = new CSuiteDevicePrefSet(map, suite, this);
    mpKeyDrop = new CKeyDropPrefs(did, suite, map);
    mpSourceRules = new CSourceRules(suite, map, this);
    mpAllocator = new CSuiteResourceAllocator(did, map, nullptr, this);
    // The index is also the file tag, so the switched preview's set is filed as 10. Changing the
    // numbering would detach the sets from their saved sections.
    for (int i = 0; i < kNumPreviewSets; ++i) {
        mpPreview[i] = new CSuitePreviewPrefs(previewDID(i), suite, map, this);
        mpPreview[i]->getFeatureFileOps().setTag(std::to_string(i));
    }
    for (int i = 0; i < kNumMaskDimSets; ++i) {
        // Mask dim sets are addressed and tagged in the same way as the preview sets.
        mpMaskDim[i] = new CMaskDimPrefs(previewDID(i), suite, map, this);
        mpMaskDim[i]->getFeatureFileOps().setTag(std::to_string(i));
    }
    for (int i = 0; i < kNumExtDPMs; ++i) {
        mpExtDPM[i] =
            new CExtDPMSrcMappingPrefs(CDeviceID(static_cast<eExternalDeviceType>(1),
                                                 CInstanceID(static_cast<unsigned short>(i))),
                                       suite, map, this);
        mpExtDPM[i]->getFeatureFileOps().setTag(std::to_string(i));
    }

    // Every parameter of the profile is registered with the profile as its
    // application object, so that each accepted panel change marks the file.
    auto reg = [&](const CDeviceID& d, CParam* p) {
        if (mpMap)
            mpMap->registerAppObjRef(d, p, this);
    };
    for (int m = 0; m < kNumMEs; ++m) {
        for (int k = 0; k < kNumKeyers; ++k) {
            // Value 0 means no chain and is the default, which is why the range has one more value
            // than there are chains.
            mpKeyChain[m][k] = new CParamState(kPIDMEKeyChain, 0, 0, kNumKeyChains,
                                               tag("MEKeyChain_%dk%d", m + 1, k + 1).c_str());
            // The keyer's chain is registered in the suite-profile form only, while the M/E's
            // parameters below go under both forms. The destructor has to withdraw exactly these
            // registrations.
            reg(wrap(keyerDID(m, k)), mpKeyChain[m][k]);
        }
        mpBkdChain[m] = new CParamState(kPIDMEBkdChain, 0, 0, kNumBkdChains,
                                        tag("MEBkdChain_%d", m + 1).c_str());
        reg(wrap(meDID(m)), mpBkdChain[m]);
        reg(meDID(m), mpBkdChain[m]);
        mpPartitionSync[m] =
            new CParamBool(kPIDMEPartitionSync, false, tag("MEPartitionSync_%d", m + 1).c_str());
        reg(wrap(meDID(m)), mpPartitionSync[m]);
        reg(meDID(m), mpPartitionSync[m]);
    }
    // Starts at 1 so that a chain number is the index of its own item; entry 0 stays null. The
    // pointer kept is the one insert returns, not the address of the local item, which is gone
    // after each turn.
    for (int c = 1; c <= kNumKeyChains; ++c) {
        CListItemKeyChain item;
        item.setKeyChainID(static_cast<eKeyChainID>(c));
        mpKeyChainItem[c] = static_cast<CListItemKeyChain*>(mpKeyChainList->insert(0, &item));
    }
    for (int c = 1; c <= kNumBkdChains; ++c) {
        CListItemBkdChain item;
        item.setChainID(static_cast<eBkdChainID>(c));
        mpBkdChainItem[c] = static_cast<CListItemBkdChain*>(mpBkdChainList->insert(0, &item));
    }
    // Inputs are numbered from 1 but stored from 0, so input 1 is entry 0, unlike the chain items
    // above.
    for (int i = 0; i < kNumMuViewerInputs; ++i) {
        CListItemMuViewerInput item;
        item.setInputID(static_cast<unsigned short>(i + 1));
        mpMuViewerItem[i] = static_cast<CListItemMuViewerInput*>(mpMuViewerList->insert(0, &item));
    }
    for (int m = 0; m < kNumMEs; ++m) {
        for (int o = 0; o < kNumOutputs; ++o) {
            // The range 0 to 15 is four bits, all set by default. getKeyMask returns the same 15
            // for indices outside the arrays.
            mpKeyMask[m][o] = new CParamUInt16(
                kPIDMEProgramOutputKeyMask, 15, 0, 15,
                tag("MEProgramOutputKeyMask_ME_%d_Output_%d", m + 1, o + 1).c_str());
            reg(CDeviceID(me(m), static_cast<eMEPGMOutputType>(o)), mpKeyMask[m][o]);
        }
    }
    mpDesiredList = new CParamList(kLIDUInt32Pair, 1, did);
    if (mpMap) {
        mpMap->registerList(mpKeyChainList, this);
        mpMap->registerList(mpBkdChainList, this);
        mpMap->registerList(mpMuViewerList, this);
        mpMap->regEventObjRef(did.getID(), this);
        for (CParam* p :
             {static_cast<CParam*>(&mVideoImageResolution),
              static_cast<CParam*>(&mSwitchedPreviewFollowOn),
              static_cast<CParam*>(&mTransitionPreviewAutoCancelOn),
              static_cast<CParam*>(&mTransitionFadeToBlackRate), static_cast<CParam*>(&mEmemMode),
              static_cast<CParam*>(&mEnforceReentryRules),
              static_cast<CParam*>(&mDesiredChromaCount), static_cast<CParam*>(&mDesiredTECount),
              static_cast<CParam*>(&mMultiViewerMode),
              static_cast<CParam*>(&mMultiViewerTallyEnable)})
            reg(did, p);
        // This list is registered with no owner, while the three lists above name the profile.
        mpMap->registerList(mpDesiredList, nullptr);
        // Comes last, when the objects that processMsg uses without a null test have all been
        // built.
        mpMap->registerMailBoxAppRef(did.getID(), this);
    }
}

// Takes things down in the order of their dependence: first the helpers that hold this profile or
// its map, then the profile's registrations, and last the parameters and lists. Deleting a
// parameter before it is withdrawn would leave the map with a pointer to freed memory.
CSuiteProfile::~CSuiteProfile() {
    destroyGpiInputs();
    deleteEach(mpExtDPM);
    deleteEach(mpMaskDim);
    deleteEach(mpPreview);
    delete mpKeyDrop;
    delete mpSourceRules;
    // The allocator was given a plain pointer to the object in mpSuiteMEs. That member is
    // destroyed only after this body, so the pointer stays valid as long as the allocator exists.
    delete mpAllocator;
    delete mpDevicePrefs;
    mpDevicePrefs = nullptr;
    delete mpAliases;
    // Cleared because getEngSource tests this pointer and answers 0 without it.
    mpAliases = nullptr;
    if (mpMap) {
        mpMap->unregisterMailBoxAppRef(getDevice().getID());
        mpMap->unregEventObjRef(getDevice().getID());
        for (CParamList* list : {mpKeyChainList, mpBkdChainList, mpMuViewerList, mpDesiredList})
            mpMap->unregisterList(list);
        // The same ten PIDs that the constructor registers under the profile's own ID. One added
        // there must be added here.
        for (unsigned short pid :
             {kPIDVideoImageResolution, kPIDSwitchedPreviewFollowOn,
              kPIDTransitionPreviewAutoCancelOn, kPIDTransitionFadeToBlackRate, kPIDEmemMode,
              kPIDEnforceReentryRules, kPIDSuiteDesiredChromaCount, kPIDSuiteDesiredTECount,
              kPIDMultiViewerMode, kPIDMultiViewerTallyEnable})
            mpMap->unregisterAppObjRef(pid, getDevice());
        for (int m = 0; m < kNumMEs; ++m) {
            for (int k = 0; k < kNumKeyers; ++k)
                mpMap->unregisterAppObjRef(kPIDMEKeyChain, wrap(keyerDID(m, k)));
            for (unsigned short pid : {kPIDMEBkdChain, kPIDMEPartitionSync}) {
                mpMap->unregisterAppObjRef(pid, wrap(meDID(m)));
                mpMap->unregisterAppObjRef(pid, meDID(m));
            }
            for (int o = 0; o < kNumOutputs; ++o)
                mpMap->unregisterAppObjRef(kPIDMEProgramOutputKeyMask,
                                           CDeviceID(me(m), static_cast<eMEPGMOutputType>(o)));
        }
    }
    delete mpLevelGroups;
    for (int m = 0; m < kNumMEs; ++m) {
        for (CParamState* p : mpKeyChain[m])
            delete p;
        for (CParamUInt16* p : mpKeyMask[m])
            delete p;
        delete mpBkdChain[m];
        delete mpPartitionSync[m];
    }
    delete mpKeyChainList;
    delete mpBkdChainList;
    delete mpMuViewerList;
    delete mpDesiredList;
}

// Indices outside the arrays answer 0, the same as a keyer that is in no chain.
short CSuiteProfile::getKeyChain(int m, int k) const {
    return (m >= 0 && m < kNumMEs && k >= 0 && k < kNumKeyers) ? mpKeyChain[m][k]->hcGetVal() : 0;
}

short CSuiteProfile::getBkdChain(int m) const {
    return (m >= 0 && m < kNumMEs) ? mpBkdChain[m]->hcGetVal() : 0;
}

bool CSuiteProfile::getPartitionSync(int m) const {
    return (m >= 0 && m < kNumMEs) && *mpPartitionSync[m];
}

unsigned short CSuiteProfile::getKeyMask(int m, int o) const {
    return (m >= 0 && m < kNumMEs && o >= 0 && o < kNumOutputs) ? mpKeyMask[m][o]->hcGetVal() : 15;
}

// ---- chains

void CSuiteProfile::updateKeyChainList(eLogicalMEId logical, KeyerIDType k) {
    // The parameter already holds the new chain while the list items still show the old one. The
    // method finds the difference and carries it into the list and the chain control.
    const int m = static_cast<int>(logical);
    const int kk = static_cast<int>(k);
    if (m < 0 || m >= kNumMEs || kk < 0 || kk >= kNumKeyers)
        return;
    const int chain = mpKeyChain[m][kk]->hcGetVal();
    int old = 0;
    // Takes the first item that contains the keyer; the steps below keep a keyer in one item at a
    // time. If none contains it, old stays 0.
    for (int c = 1; c <= kNumKeyChains && old == 0; ++c)
        if (mpKeyChainItem[c] && mpKeyChainItem[c]->getMEKeyerState(logical, k))
            old = c;
    // Callers need not know whether anything changed: when both agree, nothing is locked,
    // signalled or sent.
    if (old == chain)
        return;
    CListLock lock(*mpKeyChainList);
    // The release has to come before the new assignment. Going from chain 1 to 3, item 1 loses the
    // keyer and the control gets 0, then item 3 gains it and the control gets 3. The other way
    // round, the 0 would cancel the new chain.
    if (old != 0) {
        mpKeyChainItem[old]->setMEKeyerState(logical, k, false);
        if (mpChains)
            mpChains->setKeyChainCtrl(logical, k, static_cast<eKeyChainID>(0));
    }
    // For chain 0 the release above was all there is to do. The parameter's range ends at
    // kNumKeyChains, so the index stays within the items.
    if (chain != 0 && mpKeyChainItem[chain]) {
        mpKeyChainItem[chain]->setMEKeyerState(logical, k, true);
        if (mpChains)
            mpChains->setKeyChainCtrl(logical, k, static_cast<eKeyChainID>(chain));
    }
    mpKeyChainList->listHasChanged();
}

// For use after many parameters were written at once, as by a load or a release of all M/Es.
// Keyers already in line cost only the search.
void CSuiteProfile::updateKeyChainList() {
    for (int m = 0; m < kNumMEs; ++m)
        for (int k = 0; k < kNumKeyers; ++k)
            updateKeyChainList(me(m), keyer(k));
}

void CSuiteProfile::updateBkdChainList(eLogicalMEId logical) {
    const int m = static_cast<int>(logical);
    if (m < 0 || m >= kNumMEs)
        return;
    // Follows the same steps as the key chains, with one chain for each M/E instead of one for
    // each keyer.
    const int chain = mpBkdChain[m]->hcGetVal();
    int old = 0;
    for (int c = 1; c <= kNumBkdChains && old == 0; ++c)
        if (mpBkdChainItem[c] && mpBkdChainItem[c]->getChainState(logical))
            old = c;
    if (old == chain)
        return;
    CListLock lock(*mpBkdChainList);
    if (old != 0) {
        mpBkdChainItem[old]->setChainState(logical, false);
        if (mpChains)
            mpChains->setBkdChainCtrl(logical, static_cast<eBkdChainID>(0));
    }
    if (chain != 0 && mpBkdChainItem[chain]) {
        mpBkdChainItem[chain]->setChainState(logical, true);
        if (mpChains)
            mpChains->setBkdChainCtrl(logical, static_cast<eBkdChainID>(chain));
    }
    mpBkdChainList->listHasChanged();
}

void CSuiteProfile::updateBkdChainList() {
    for (int m = 0; m < kNumMEs; ++m)
        updateBkdChainList(me(m));
}

// ---- panel sets

bool CSuiteProfile::isChainPID(unsigned short pid) const {
    return pid == kPIDMEKeyChain || pid == kPIDMEBkdChain || pid == kPIDMEPartitionSync;
}

// A refused set leaves the mark as it is, so an earlier change that is still unsaved is not
// forgotten.
void CSuiteProfile::markIfAccepted(short result) {
    if (accepted(result))
        mNVDirty = true;
}

// Chain PIDs do not take the way through the map, because a new value must also reach the lists
// and the chain control. Returns the parameter's own result, or -1 when the ID names no keyer or
// M/E within range.
short CSuiteProfile::setChain(CPISetData& msg) {
    const CDeviceID inner = unwrap(CDeviceID(msg.getDevice()));
    eLogicalMEId logical;
    eEMemLevel level;
    if (msg.getPID() == kPIDMEKeyChain) {
        KeyerIDType k;
        // The type is tested before decoding because a keyer ID and an M/E ID decode into
        // different fields.
        if (inner.decodeType() != kDIDMEKeyer)
            return -1;
        inner.decode(logical, k, level);
        const int m = static_cast<int>(logical);
        const int kk = static_cast<int>(k);
        // The numbers come from the message, so they are checked before they index the arrays.
        if (m < 0 || m >= kNumMEs || kk < 0 || kk >= kNumKeyers)
            return -1;
        const short result = mpKeyChain[m][kk]->setAbs(msg);
        // Needs no test of result: if the value did not change, list and parameter still agree and
        // this returns early.
        updateKeyChainList(logical, k);
        return result;
    }
    // Both the suite-profile form and the plain M/E ID name the M/E.
    if (inner.decodeType() != kDIDME)
        return -1;
    eFieldPresent field;
    eMEPartitionType partition;
    inner.decode(logical, level, field, partition);
    const int m = static_cast<int>(logical);
    if (m < 0 || m >= kNumMEs)
        return -1;
    if (msg.getPID() == kPIDMEBkdChain) {
        const short result = mpBkdChain[m]->setAbs(msg);
        updateBkdChainList(logical);
        return result;
    }
    // Only the partition sync PID is left here, since setAbs passes on just the three chain PIDs.
    // It has no list to compare with, so the control is told on every set, changed or not.
    const short result = mpPartitionSync[m]->setAbs(msg);
    if (mpChains)
        mpChains->setMEPartitionSync(logical, *mpPartitionSync[m]);
    return result;
}

// Splits the sets in two: chain PIDs go to setChain, and the others are applied through the map
// under the profile's lock. Both ways end in the same mark, made after the lock is released.
short CSuiteProfile::setAbs(CPISetData& msg) {
    short result;
    if (isChainPID(static_cast<unsigned short>(msg.getPID()))) {
        result = setChain(msg);
    } else {
        // Applied to the registered parameter, never back to its owner.
        CSuiteProfileLock lock(this);
        // The message's own result counts only if the map returned 0; otherwise, or without a map,
        // the answer is -1 and the file is not marked.
        result = (mpMap && mpMap->setParamValueAbs(msg) == 0) ? msg.getSetResult() : -1;
    }
    markIfAccepted(result);
    return result;
}

// One body serves the different kinds of set: the member pointer picks the parameter's method, and
// lookup, locking and marking stay the same.
short CSuiteProfile::applySetOp(CPISetData& msg, SetOp set) {
    // The chains take absolute sets only.
    if (isChainPID(static_cast<unsigned short>(msg.getPID())) || mpMap == nullptr)
        return 0;
    CParam* param = mpMap->getAppParamObject(static_cast<unsigned short>(msg.getPID()),
                                             msg.getDevice(), msg.getControlPointID());
    // No parameter is registered for this PID, device and control point.
    if (param == nullptr)
        return -1;
    short result;
    {
        // The inner block ends the lock before the file is marked.
        CSuiteProfileLock lock(this);
        result = (param->*set)(msg);
    }
    markIfAccepted(result);
    return result;
}

// ---- lists

bool CSuiteProfile::setListModify(CParamListBase* list, CpiSetList& msg) {
    // Takes the chain lists and the multi-viewer list; false tells the caller that the list is not
    // handled here. A message without an item is answered with true but changes nothing.
    if (!isChainList(list) && !(list && list->getListID() == kLIDMuViewerInputs))
        return false;
    CListItem* item = msg.getItemHandle();
    if (item == nullptr)
        return true;
    bool changed;
    {
        CListLock lock(*list);
        changed = list->modify(msg.getItemID(), item);
    }
    // The mark depends on what modify reports, not on the message having arrived.
    if (changed)
        mNVDirty = true;
    return true;
}

bool CSuiteProfile::setListInsert(CParamListBase* list, CpiSetList& msg) {
    // Only the chain lists take new items. A message without an item, or an insert that yields
    // none, answers false and leaves the mark alone.
    if (!isChainList(list))
        return false;
    CListItem* item = msg.getItemHandle();
    if (item == nullptr || list->insert(msg.getItemID(), item) == nullptr)
        return false;
    mNVDirty = true;
    return true;
}

bool CSuiteProfile::setListRemove(CParamListBase* list, CpiSetList& msg) {
    if (!isChainList(list))
        return false;
    list->remove(msg.getItemID());
    mNVDirty = true;
    return true;
}

bool CSuiteProfile::setListClear(CParamListBase* list, CpiSetList&) {
    if (!isChainList(list))
        return false;
    list->clear();
    mNVDirty = true;
    return true;
}

void CSuiteProfile::setAllAsDesired() {
    {
        CListLock lock(*mpDesiredList);
        // Every pair gets 1 as its second value. The change is signalled once, after the loop,
        // while the list is still locked.
        for (CListItem* it = mpDesiredList->getFirst(); it; it = mpDesiredList->getNext(it)) {
            CListItemUInt32Pair* pair = static_cast<CListItemUInt32Pair*>(it);
            pair->setVal2(1);
        }
        mpDesiredList->listHasChanged();
    }
    mNVDirty = true;
}

// ---- events

bool CSuiteProfile::isEventEnjoyable(EIDType eid) {
    // enjoyEvent handles the same two events, so a new one has to be added in both places.
    return eid == kEIDSuiteReleaseResource || eid == kEIDSuiteResourceAllocate;
}

// Writes 0 to the parameter and then updates, so that the update can find the old chain in the
// list items and take the member out of it. Mask 3 frees both kinds. The caller must have checked
// m.
void CSuiteProfile::releaseChains(int m, int mask) {
    if (mask & kReleaseKeyChains) {
        for (int k = 0; k < kNumKeyers; ++k) {
            *mpKeyChain[m][k] = 0;
            updateKeyChainList(me(m), keyer(k));
        }
    }
    if (mask & kReleaseBkdChains) {
        *mpBkdChain[m] = 0;
        updateBkdChainList(me(m));
    }
}

void CSuiteProfile::enjoyEvent(CpiEventData& event) {
    if (event.getEid() == kEIDSuiteResourceAllocate) {
        mpAllocator->processAllocateEvent(event);
        return;
    }
    if (event.getEid() != kEIDSuiteReleaseResource)
        return;
    // The first byte is the target and the second the mask, and either may be missing. Without
    // data the key chains of all M/Es are released. The single byte 2 releases the key chains of
    // M/E 2 and leaves its background chain alone.
    const unsigned long n = event.getExtraDataSize();
    const unsigned char* data = event.getVal(nullptr);
    // Read as signed, so 0xFF becomes -1, which matches neither branch below and releases nothing.
    const int target = (data && n >= 1) ? static_cast<signed char>(data[0]) : kReleaseAllMEs;
    const int mask = (data && n >= 2) ? static_cast<signed char>(data[1]) : kReleaseKeyChains;
    if (target >= 0 && target < kNumMEs) {
        releaseChains(target, mask);
    } else if (target == kReleaseAllMEs) {
        // All parameters are cleared first and the lists follow in one pass. A kind whose bit is
        // not in the mask still agrees with its items, so its update changes nothing.
        for (int m = 0; m < kNumMEs; ++m) {
            if (mask & kReleaseKeyChains)
                for (int k = 0; k < kNumKeyers; ++k)
                    *mpKeyChain[m][k] = 0;
            if (mask & kReleaseBkdChains)
                *mpBkdChain[m] = 0;
        }
        updateKeyChainList();
        updateBkdChainList();
    }
}

// ---- frame messages

eIOCReturnType CSuiteProfile::processCustom(CFrameMsg& msg) {
    // A request that asks for a value gets the answer in the message's first parameter, over the
    // number that was sent there.
    switch (msg.getOpAction()) {
        case kActionEMemLevel:
        case kActionAssociationState:
            mpLevelGroups->processMsg(msg);
            return kIOCSuccess;
        case kActionKeyDropEnables: {
            unsigned short m = 0xFFFF;
            msg.getParamVal1(m);
            msg.setParamVal1(mpKeyDrop->getKeyDropEnables(m));
            return kIOCSuccess;
        }
        // Lets another object mark the profile by message, with no pointer to it.
        case kActionSetNVDirty:
            mNVDirty = true;
            return static_cast<eIOCReturnType>(0);
        case kActionSourceRules: {
            // Preset so that both hold a defined value whatever the message carries.
            unsigned short list = 0xFFFF;
            unsigned short source = 0;
            msg.getParamVal1(list);
            msg.getParamVal2(source);
            msg.setParamVal1(mpSourceRules->getSourceRules(list, source).getPacked());
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
        default:
            // An unknown action is reported and flagged as failed in the message, and the profile
            // stays as it was.
            msg.setOperationSuccess(false);
            reportLine(
                kReportError,
                "ERROR: %s::processMsg() custom action called with un-supported optype '%d'.\n",
                getClassName().c_str(), static_cast<int>(msg.getOpAction()));
            return static_cast<eIOCReturnType>(0);
    }
}

// Handles saves and loads of both the NV and the user kind. Only an NV save takes the dirty mark;
// another save leaves it, because the NV file has not caught up. A user load sets the mark, since
// the profile now differs from the NV file, and an NV load clears it.
eIOCReturnType CSuiteProfile::streamFile(CFrameMsg& msg, bool save) {
    // Compares the type of the ID, not the whole ID. A message for another type is answered with
    // success and its document is not touched.
    if (msg.getTargetDID().decodeType() != getDevice().decodeType())
        return kIOCSuccess;
    const eIOCOpType op = static_cast<eIOCOpType>(msg.getOperationType());
    XMLNode* root = msg.getXmlNode();
    bool ok = false;
    // Without a document nothing is read or written, and the mark keeps its state.
    if (root == nullptr || root->isEmpty()) {
        reportLine(kReportError, "ERROR: CSuiteProfile::processMsg() %s without a document\n",
                   CFrameMsg::getIOCOpType(op));
    } else if (save) {
        // A change from here on is still to be saved next time.
        const bool wasDirty = op == kIOCOpTypeNVSave && mNVDirty.exchange(false);
        const CFeatureFileOps& ops = getFeatureFileOps();
        SectionHeaderXML section(*root, ops.getSection(), ops.getTag());
        *root << section;
        ok = !section.getNode().isEmpty();
        // The mark was taken before the writing began and is not touched again on success, so a
        // change that comes in during doSave sets it anew and is saved next time. If no section
        // could be made, the branch below puts a mark that was taken back.
        if (ok) {
            doSave(section.getNode());
            if (op == kIOCOpTypeNVSave)
                mEventListSave.publish(section.getNode());
        } else if (wasDirty)
            mNVDirty = true;
    } else {
        // The flags are replaced on every load and are 0 for anything but a user load, so sections
        // left out by an earlier user load are not left out again. They must be set before
        // reading, because the source aliases look at the same object.
        unsigned short flags = 0;
        if (op == kIOCOpTypeUserLoad)
            msg.getParamVal1(flags);
        mLoadFlags.setFlags(flags);
        *root >> static_cast<CFileOpsSaveLoadXmlIF&>(*this);
        if (op == kIOCOpTypeNVLoad) {
            const CFeatureFileOps& ops = getFeatureFileOps();
            // The subscribers get the section after the profile itself has been read, and on an NV
            // load only.
            SectionHeaderXML section(*root, ops.getSection(), ops.getTag());
            *root >> section;
            if (!section.getNode().isEmpty())
                mEventListLoad.publish(section.getNode());
        }
        ok = true;
    }
    msg.setOperationSuccess(ok);
    if (op == kIOCOpTypeUserLoad && ok)
        mNVDirty = true;
    else if (op == kIOCOpTypeNVLoad && ok)
        // What was loaded is what the file holds.
        mNVDirty = false;
    return kIOCSuccess;
}

eIOCReturnType CSuiteProfile::processMsg(CFrameMsg& msg) {
    // File operations are sorted out first; isFileStreamOp also gives the direction through save.
    if (bool save = false; isFileStreamOp(msg.getOperationType(), save))
        return streamFile(msg, save);
    switch (msg.getOperationType()) {
        case kIOCOpTypeOpActionCustom:
            return processCustom(msg);
        case kIOCOpTypeTestNVDirtyFlag:
            // Reported, not cleared: only a save takes the mark away.
            mDirtyTest.publish();
            // Read after the publish above, so a subscriber that marks the profile in response is
            // included in the answer.
            msg.setParamVal1(mNVDirty.load());
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        // Acknowledged without any action; the profile's own ready state is set by setIOCReady().
        case kIOCOpTypeIOCReadySet:
            return kIOCSuccess;
        default:
            return processCommonMsgs(msg);
    }
}

// ---- the suite preference file's section

void CSuiteProfile::saveChains(XMLNode& node) {
    // loadChains looks for the same section names and tags, so both must change together. Within a
    // section the parameters are told apart by their names: MEKeyChain_1k2 is logical M/E 0, keyer
    // 1.
    SectionHeaderXML keys(node, "KeyChains", "1");
    node << keys;
    for (int m = 0; m < kNumMEs; ++m)
        for (CParamState* p : mpKeyChain[m])
            keys.getNode() << *p;
    SectionHeaderXML bkds(node, "BkdChains", "1");
    node << bkds;
    for (CParamState* p : mpBkdChain)
        bkds.getNode() << *p;
    // The tags count from 1, so entry 0 is filed as input 1. The section is created even if there
    // is no item to fill it.
    for (int i = 0; i < kNumMuViewerInputs; ++i) {
        SectionHeaderXML input(node, "MuVuInput", std::to_string(i + 1));
        node << input;
        if (mpMuViewerItem[i] == nullptr)
            continue;
        const CListItemMuViewerInput& item = *mpMuViewerItem[i];
        SimpleXML<unsigned short> id(input.getNode(), item.getInputID(), "inputID");
        SimpleXML<unsigned short> origin(input.getNode(),
                                         static_cast<unsigned short>(item.getOrigin()), "origin");
        SimpleXML<unsigned short> alias(
            input.getNode(), static_cast<unsigned short>(item.getSourceAliasID()), "aliasID");
        SimpleXML<unsigned short> aux(input.getNode(), item.getAuxBusID(), "auxbusID");
        input.getNode() << id << origin << alias << aux;
    }
    SectionHeaderXML sync(node, "PartitionSync", "1");
    node << sync;
    for (CParamBool* p : mpPartitionSync)
        sync.getNode() << *p;
}

void CSuiteProfile::loadChains(XMLNode& node) {
    SectionHeaderXML keys(node, "KeyChains", "1");
    node >> keys;
    for (int m = 0; m < kNumMEs; ++m)
        for (CParamState* p : mpKeyChain[m])
            keys.getNode() >> *p;
    // The read wrote the parameters directly, past setChain. Without this call the list and the
    // chain control would keep the chains from before the load.
    updateKeyChainList();
    SectionHeaderXML bkds(node, "BkdChains", "1");
    node >> bkds;
    for (CParamState* p : mpBkdChain)
        bkds.getNode() >> *p;
    updateBkdChainList();
    {
        // One lock and one change signal cover all inputs, so the list is not signalled for each
        // of them.
        CListLock lock(*mpMuViewerList);
        for (int i = 0; i < kNumMuViewerInputs; ++i) {
            SectionHeaderXML input(node, "MuVuInput", std::to_string(i + 1));
            node >> input;
            // An input that has no section in the file keeps its present settings.
            if (input.getNode().isEmpty() || mpMuViewerItem[i] == nullptr)
                continue;
            CListItemMuViewerInput& item = *mpMuViewerItem[i];
            // Each object starts out with the item's present value, and whatever it holds after
            // the read is written back to the item below.
            SimpleXML<unsigned short> id(input.getNode(), item.getInputID(), "inputID");
            SimpleXML<unsigned short> origin(
                input.getNode(), static_cast<unsigned short>(item.getOrigin()), "origin");
            SimpleXML<unsigned short> alias(
                input.getNode(), static_cast<unsigned short>(item.getSourceAliasID()), "aliasID");
            SimpleXML<unsigned short> aux(input.getNode(), item.getAuxBusID(), "auxbusID");
            input.getNode() >> id >> origin >> alias >> aux;
            item.setInputID(id.mValue);
            item.setOrigin(origin.mValue);
            item.setSourceAliasID(alias.mValue);
            item.setAuxBusID(aux.mValue);
        }
        mpMuViewerList->listHasChanged();
    }
    SectionHeaderXML sync(node, "PartitionSync", "1");
    node >> sync;
    // There is no list from which the sync could be brought in line later, so the control is told
    // here for each M/E.
    for (int m = 0; m < kNumMEs; ++m) {
        sync.getNode() >> *mpPartitionSync[m];
        if (mpChains)
            mpChains->setMEPartitionSync(me(m), *mpPartitionSync[m]);
    }
}

// Writes the sections whatever the load flags say; those matter for loading only. The GPI inputs
// and editor preferences are left out while they do not exist. The publish calls give subscribers
// the node at fixed places in the sequence, which doLoad repeats.
void CSuiteProfile::doSave(XMLNode& node) {
    node << mVideoImageResolution << mSwitchedPreviewFollowOn << mTransitionPreviewAutoCancelOn
         << mTransitionFadeToBlackRate << mEnforceReentryRules;
    for (CSuitePreviewPrefs* p : mpPreview)
        node << static_cast<CFileOpsSaveLoadXmlIF&>(*p);
    for (CMaskDimPrefs* p : mpMaskDim)
        node << static_cast<CFileOpsSaveLoadXmlIF&>(*p);
    if (mpGpiInputs)
        mpGpiInputs->doSave(node);
    node << static_cast<CFileOpsSaveLoadXmlIF&>(*mpAliases);
    SectionHeaderXML allocation(node, "ResourceAllocation", "1");
    node << allocation;
    // The allocator writes into the section's own node, so it is not called when the header
    // produced none.
    if (!allocation.getNode().isEmpty())
        mpAllocator->doSave(allocation.getNode());
    mEMemSave.publish(node);
    node << static_cast<CFileOpsSaveLoadXmlIF&>(*mpLevelGroups);
    node << mEmemMode;
    saveChains(node);
    SectionHeaderXML masks(node, "KeyMasks", "1");
    node << masks;
    for (int m = 0; m < kNumMEs; ++m)
        for (CParamUInt16* p : mpKeyMask[m])
            masks.getNode() << *p;
    node << mMultiViewerMode << mMultiViewerTallyEnable;
    mpDevicePrefs->doSave(node);
    for (CExtDPMSrcMappingPrefs* p : mpExtDPM)
        node << static_cast<CFileOpsSaveLoadXmlIF&>(*p);
    if (mpEditorPrefs)
        node << static_cast<CFileOpsSaveLoadXmlIF&>(*mpEditorPrefs);
    mBusLinkingSave.publish(node);
}

// Reads the sections in the order doSave writes them. Those behind a flag can be left out by a
// user load and then keep their present values; the others, such as mask dims, key masks and
// device preferences, are read every time. The mark is not handled here but in streamFile, which
// knows the kind of load.
void CSuiteProfile::doLoad(XMLNode& node) {
    reportLine(kReportInformation, "Suite profile load started\n");
    node >> mVideoImageResolution >> mSwitchedPreviewFollowOn >> mTransitionPreviewAutoCancelOn >>
        mTransitionFadeToBlackRate;
    if (mLoadFlags.loadSection(kSkipReentryRules))
        node >> mEnforceReentryRules;
    if (mLoadFlags.loadSection(kSkipPreview))
        for (CSuitePreviewPrefs* p : mpPreview)
            node >> static_cast<CFileOpsSaveLoadXmlIF&>(*p);
    for (CMaskDimPrefs* p : mpMaskDim)
        node >> static_cast<CFileOpsSaveLoadXmlIF&>(*p);
    // Inputs that are created after a load get nothing from it, so they have to exist before the
    // file is read.
    if (mpGpiInputs && mLoadFlags.loadSection(kSkipGpiInputs))
        mpGpiInputs->doLoad(node);
    node >> static_cast<CFileOpsSaveLoadXmlIF&>(*mpAliases);
    if (mLoadFlags.loadSection(kSkipResourceAllocation)) {
        SectionHeaderXML allocation(node, "ResourceAllocation", "1");
        node >> allocation;
        if (!allocation.getNode().isEmpty())
            mpAllocator->doLoad(allocation.getNode());
    }
    // The subscribers, the level groups and the mode hang on one flag and are read together or not
    // at all.
    if (mLoadFlags.loadSection(kSkipEMem)) {
        mEMemLoad.publish(node);
        node >> static_cast<CFileOpsSaveLoadXmlIF&>(*mpLevelGroups);
        node >> mEmemMode;
    }
    if (mLoadFlags.loadSection(kSkipChains))
        loadChains(node);
    SectionHeaderXML masks(node, "KeyMasks", "1");
    node >> masks;
    for (int m = 0; m < kNumMEs; ++m)
        for (CParamUInt16* p : mpKeyMask[m])
            masks.getNode() >> *p;
    node >> mMultiViewerMode >> mMultiViewerTallyEnable;
    mpDevicePrefs->doLoad(node);
    for (CExtDPMSrcMappingPrefs* p : mpExtDPM)
        node >> static_cast<CFileOpsSaveLoadXmlIF&>(*p);
    if (mpEditorPrefs)
        node >> static_cast<CFileOpsSaveLoadXmlIF&>(*mpEditorPrefs);
    mBusLinkingLoad.publish(node);
    reportLine(kReportInformation, "Suite profile load ended\n");
}

// A second call keeps the existing inputs, and the host passed in is destroyed on return because
// it is owned by the argument. The new inputs get this profile as their save flag.
void CSuiteProfile::createGpiInputs(std::unique_ptr<CGpiActionsIF> host, bool startThread) {
    if (mpGpiInputs)
        return;
    mpGpiInputs =
        new CGpiInputs(std::move(host), getDevice(), getFeatureSuiteID(), mpMap, this, startThread);
}

void CSuiteProfile::updateAuxTransServices() {
    mpAllocator->updateAuxTransServices();
}

// The parameter me hides the helper function of the same name in this method.
void CSuiteProfile::notifyMEAssignChange(eLogicalMEId me, bool assigned) {
    mpAllocator->notifyMEAssignChange(static_cast<int>(me), assigned);
}

CAuxTransition* CSuiteProfile::requestAuxTransition(unsigned short kind, unsigned short aux) {
    return mpAllocator->requestAuxTransition(kind, aux);
}

// The counter belongs to the caller and is handed on by reference, so the allocator can change it.
bool CSuiteProfile::suiteResourceAllocationIsDifferent(unsigned long& counter) {
    return mpAllocator->allocationListIsDifferent(counter);
}

void CSuiteProfile::setSuiteMEs(std::unique_ptr<CSuiteMEsIF> mes) {
    // The allocator gets the new pointer before the old object is replaced. In the other order it
    // would hold a pointer to a destroyed object for a moment.
    mpAllocator->setMEs(mes.get());
    mpSuiteMEs = std::move(mes);
}

// Can be called more than once, since deleting null does nothing. The pointer is cleared because
// doSave, doLoad and queueGPIInCmds test it.
void CSuiteProfile::destroyGpiInputs() {
    delete mpGpiInputs;
    mpGpiInputs = nullptr;
}

void CSuiteProfile::queueGPIInCmds(unsigned long long mask) {
    // Commands that arrive while there are no inputs are dropped, not kept for later.
    if (mpGpiInputs)
        mpGpiInputs->queueGPIInCmds(mask);
}

void CSuiteProfile::setIOCReady() {
    mIOCReady = true;
    // With several suites this puts each PBus2 device back on its own number; in either mode,
    // loads send the device enables from now on.
    mpDevicePrefs->setIOCReady();
    // The M/Es were given to the suite before the allocator could see them.
    mpAllocator->syncMEAssignments();
}

// Switches all sets together, the switched preview's included, each applying the same kind of
// change to its own positions.
void CSuiteProfile::setAspectRatio(bool is4x3, eAspectRatioChange change) {
    for (CSuitePreviewPrefs* p : mpPreview)
        p->setAspectRatio(is4x3, change);
}

CSuitePreviewPrefs* CSuiteProfile::getPreviewPrefs(int set) const {
    return set >= 0 && set < kNumPreviewSets ? mpPreview[set] : nullptr;
}

const CSuitePreviewPrefs* CSuiteProfile::hcGetPvwPrefs(unsigned short alias) const {
    // Set 2m + p of logical M/E m (3 the program M/E) and partition p.
    static constexpr struct {
        unsigned short alias;
        int set;
    } kFixedPreviews[] = {{705, 0}, {706, 1}, {712, 2}, {713, 3}, {719, 4},
                          {720, 5}, {726, 8}, {727, 9}, {733, 6}, {734, 7}};
    // The table is needed because the alias numbers do not follow the order of the sets: 726 leads
    // to set 8, M/E 4 partition 0, while the higher 733 leads to set 6, the program M/E. Any other
    // alias gives null, and the switched preview's set has no entry here.
    for (const auto& p : kFixedPreviews)
        if (p.alias == alias)
            return getPreviewPrefs(p.set);
    return nullptr;
}

CMaskDimPrefs* CSuiteProfile::getMaskDimPrefs(int set) const {
    return set >= 0 && set < kNumMaskDimSets ? mpMaskDim[set] : nullptr;
}

CExtDPMSrcMappingPrefs* CSuiteProfile::getExtDPMMapping(int device) const {
    return device >= 0 && device < kNumExtDPMs ? mpExtDPM[device] : nullptr;
}

void CSuiteProfile::setDveType(int device, int type) {
    // A device number outside the range yields null and the call is ignored.
    if (CExtDPMSrcMappingPrefs* map = getExtDPMMapping(device))
        map->setDveType(type);
}

void CSuiteProfile::restoreDefaultDVESourceMapping(int device) {
    if (CExtDPMSrcMappingPrefs* map = getExtDPMMapping(device))
        map->restoreDefaultMapping();
}

int CSuiteProfile::getEngSource(int logical) const {
    // The upper limit is tested before the cast: 65536 would otherwise shrink to 0 and return the
    // source of logical 0. Numbers out of range give 0.
    return mpAliases && logical >= 0 && logical <= 65535
               ? mpAliases->getEngSource(static_cast<unsigned short>(logical))
               : 0;
}

// ---- console

bool CSuiteProfile::featureTests(CMenuCallbacks* menu) {
    // Draws the menu again after every test and leaves only on the exit key, so unknown keys just
    // bring it back.
    for (;;) {
        writeMenu(menu, "Suite Profile ");
        featureInfo(menu);
        writeMenu(menu, "\n [1] Bus Links     [2] Show Resource Allocation List");
        writeMenu(menu, "\n [x] Exit\n");
        // One character answers: the selection is its character, not a number.
        const int selection = console::key(menu, "Select Test");
        if (selection == console::kExit)
            break;
        // Without a bus linking menu the first choice does nothing.
        if (selection == '1' && mpBusLinkingMenu)
            mpBusLinkingMenu->featureTests(menu);
        else if (selection == '2')
            mpAllocator->showAllocationList(menu);
    }
    return true;
}
