#include "fileops/CopySwapEntities.h"

#include "core/Agent.h"
#include "fileops/CopySwapHostIF.h"
#include "fileops/CopySwapServices.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "ids/KfCellID.h"

namespace {

using F = CFrFeatureCopySwap;

constexpr long long kProgressSeconds = 4;
constexpr long long kFailSeconds = 10;

// The kinds, in the order of their object numbers.
//  object               capture                 load                    swaps  pastes crossed keeps
constexpr SCopySwapKind kKinds[] = {
    {F::kObjectME, kMECopySwapSave, kMECopySwapLoad, true, false, true, false},
    {F::kObjectKeyer, kKeyerCopySwapSave, kKeyerCopySwapLoad, true, false, true, false},
    {F::kObjectMatte, kMatteCopySwapSave, kMatteCopySwapLoad, true, false, false, false},
    {F::kObjectSourceMem, kSourceMemCopySwapSave, kSourceMemCopySwapLoad, true, true, false, false},
    {F::kObjectWipe, kWipeCopySwapSave, kWipeCopySwapLoad, false, false, false, true},
    {F::kObjectTimeline, kTimelineCopySwapSave, kTimelineCopySwapLoad, false, false, false, false},
};

const SCopySwapKind& kind(F::eObject object) {
    return kKinds[static_cast<int>(object) - 1];
}

// The texts of one action: progress, the two capture failures and the
// reentry failure.
struct SActionTexts {
    const char* progress;
    const char* noSource;
    const char* noDest;
    const char* reentry;
};
constexpr SActionTexts kCopyTexts = {"Copying...", "Copy failed: cannot get source data!",
                                     "Copy failed: cannot get destination data!",
                                     "Reentry Conflict, Copy failed"};
constexpr SActionTexts kSwapTexts = {"Swapping...", "Swap failed: cannot get source data!",
                                     "Swap failed: cannot get destination data!",
                                     "Reentry Conflict, Swap failed"};
const char* const kUndoing = "Undoing...";
const char* const kUndoReentry = "Reentry Conflict, Undo failed";
const char* const kPasteNoDest = "Paste failed: cannot get destination data!";

}  // namespace

const char* const CFrFeatureCopySwapKind::kNothingToUndo = "Nothing to undo, Undo failed";
const char* const CFrFeatureCopySwapKind::kSwapRefused = "Swap not available, Swap failed";
const char* const CFrFeatureCopySwapKind::kPasteRefused = "Paste not available, Paste failed";
const char* const CFrFeatureCopySwapKind::kNothingToPaste = "Nothing to paste, Paste failed";
const char* const CFrFeatureCopySwapKind::kUnknownAction = "Unknown action, CopySwap failed";
const char* const CFrFeatureTimelineCopySwap::kBadRegister = "Copy failed: invalid register!";

CFrFeatureCopySwapKind::CFrFeatureCopySwapKind(const SCopySwapKind& k, CCopySwapHostIF& host,
                                               ObjMap* map, SuiteIDType suite)
    : CFrFeatureCopySwap(deviceID(k.mObject), host, map, suite),
      mKind(k),
      mUndoSourceRequest(kCopySwapSource),
      mUndoDestRequest(kCopySwapDestination) {}

void CFrFeatureCopySwapKind::setupCopySwap(short cpid) {
    setBusy(kBusyInProgress);
    CCopySwapCmdHold hold(mHost);
    setStatusMessage(cpid, " ", 0);
    CAgent* agent = getSysAgentPtr();
    if (!agent) {
        refuse(cpid, kUnknownAction);
        return;
    }
    CCopySwapServices services(*agent, &mHost);
    switch (getAction()) {
        case CopySwapInfo::kActionUndo:
            undo(cpid, services);
            break;
        case CopySwapInfo::kActionCopy:
            copy(cpid, services);
            break;
        case CopySwapInfo::kActionSwap:
            if (mKind.mSwaps)
                swap(cpid, services);
            else
                refuse(cpid, kSwapRefused);
            break;
        case CopySwapInfo::kActionPaste:
            if (mKind.mPastes)
                paste(cpid, services);
            else
                refuse(cpid, kPasteRefused);
            break;
        default:
            refuse(cpid, kUnknownAction);
            break;
    }
}

void CFrFeatureCopySwapKind::refuse(short cpid, const char* text) {
    forgetLoadTargets();
    setBusy(kBusyFailed);
    setStatusMessage(cpid, text, kFailSeconds);
}

void CFrFeatureCopySwapKind::failAfterCapture(short cpid, const char* text) {
    mUndoKind = kUndoNothing;
    refuse(cpid, text);
}

void CFrFeatureCopySwapKind::setActions(uint32_t action) {
    mSourceRequest.setAction(action);
    mDestRequest.setAction(action);
}

void CFrFeatureCopySwapKind::remember(int undoKind) {
    mUndoKind = undoKind;
    mUndoSourceDID = mSourceDID;
    mUndoDestDID = mDestDID;
    mUndoSourceRequest = mSourceRequest;
    mUndoDestRequest = mDestRequest;
    setClipboardNotEmpty();
}

bool CFrFeatureCopySwapKind::capture(short cpid, CCopySwapServices& services, bool source,
                                     const char* failText) {
    XMLNode& root = source ? getRootNodeForGetDataSource() : getRootNodeForGetDataDestination();
    if (source)
        prepareSourceCapture(root);
    else
        prepareDestCapture(root);
    CopySwapInfo& request = source ? mSourceRequest : mDestRequest;
    request.setOpAction(mKind.mCapture);
    if (getData(source ? mSourceDID : mDestDID, &services, root, cpid, request))
        return true;
    failAfterCapture(cpid, failText);
    return false;
}

CCopySwapSaveLoadIF* CFrFeatureCopySwapKind::load(short cpid, CCopySwapServices& services,
                                                  bool fromSource, CDeviceID target,
                                                  CopySwapInfo& request) {
    XMLNode& root = fromSource ? getRootNodeForPutDataSource() : getRootNodeForPutDataDestination();
    request.setOpAction(mKind.mLoad);
    return putData(target, &services, root, cpid, request);
}

void CFrFeatureCopySwapKind::copy(short cpid, CCopySwapServices& services) {
    setStatusMessage(cpid, kCopyTexts.progress, kProgressSeconds);
    mSourceDID = CDeviceID(mSourceValue);
    mDestDID = CDeviceID(mDestValue);
    setActions(CopySwapInfo::kActionCopy);
    if (!checkCopy(cpid))
        return;
    // Tested before the captures, which would replace what an undo needs.
    if (hasConflicts(mSourceDID, mDestDID, cpid, services)) {
        refuse(cpid, kCopyTexts.reentry);
        return;
    }
    // Reusing the last source capture, the destination is still captured
    // anew: an undo gives it back its own settings.
    if (reusesCapture()) {
        if (!mSourceDoc.hasRoot()) {
            refuse(cpid, kCopyTexts.noSource);
            return;
        }
    } else if (!capture(cpid, services, true, kCopyTexts.noSource)) {
        return;
    }
    if (!capture(cpid, services, false, kCopyTexts.noDest))
        return;
    beforeCopyLoad();
    CCopySwapSaveLoadIF* dest = load(cpid, services, true, mDestDID, mDestRequest);
    setLoadTargets(nullptr, dest);
    remember(kUndoCopy);
    copied();
}

void CFrFeatureCopySwapKind::swap(short cpid, CCopySwapServices& services) {
    setStatusMessage(cpid, kSwapTexts.progress, kProgressSeconds);
    mSourceDID = CDeviceID(mSourceValue);
    mDestDID = CDeviceID(mDestValue);
    setActions(CopySwapInfo::kActionSwap);
    if (hasConflicts(mSourceDID, mDestDID, cpid, services) ||
        hasConflicts(mDestDID, mSourceDID, cpid, services)) {
        refuse(cpid, kSwapTexts.reentry);
        return;
    }
    if (!capture(cpid, services, true, kSwapTexts.noSource) ||
        !capture(cpid, services, false, kSwapTexts.noDest))
        return;
    const bool crossed = mKind.mSwapCrossesRequests;
    CCopySwapSaveLoadIF* dest =
        load(cpid, services, true, mDestDID, crossed ? mSourceRequest : mDestRequest);
    CCopySwapSaveLoadIF* source =
        load(cpid, services, false, mSourceDID, crossed ? mDestRequest : mSourceRequest);
    setLoadTargets(source, dest);
    remember(kUndoSwap);
    swapped();
}

// The source stays that of the last request; the new destination is
// captured first, so that an undo gives it back its own settings.
void CFrFeatureCopySwapKind::paste(short cpid, CCopySwapServices& services) {
    if (!isClipboardNotEmpty() || !mSourceDoc.hasRoot()) {
        refuse(cpid, kNothingToPaste);
        return;
    }
    mSourceDID = mUndoSourceDID;
    mDestDID = CDeviceID(mDestValue);
    setActions(CopySwapInfo::kActionPaste);
    if (!capture(cpid, services, false, kPasteNoDest))
        return;
    CCopySwapSaveLoadIF* dest = load(cpid, services, true, mDestDID, mDestRequest);
    setLoadTargets(nullptr, dest);
    remember(kUndoCopy);
}

// An undo acts on the objects and requests of the request it undoes, never
// on those the undo event names.
void CFrFeatureCopySwapKind::undo(short cpid, CCopySwapServices& services) {
    if (!isClipboardNotEmpty() || mUndoKind == kUndoNothing) {
        refuse(cpid, kNothingToUndo);
        return;
    }
    setStatusMessage(cpid, kUndoing, kProgressSeconds);
    mSourceDID = mUndoSourceDID;
    mDestDID = mUndoDestDID;
    mSourceRequest = mUndoSourceRequest;
    mDestRequest = mUndoDestRequest;
    setActions(CopySwapInfo::kActionUndo);
    if (hasConflicts(mSourceDID, mDestDID, cpid, services) ||
        hasConflicts(mDestDID, mSourceDID, cpid, services)) {
        refuse(cpid, kUndoReentry);
        return;
    }
    CCopySwapSaveLoadIF* source = nullptr;
    if (mUndoKind == kUndoSwap && !mKind.mUndoKeepsKind)
        source = load(cpid, services, true, mSourceDID, mSourceRequest);
    CCopySwapSaveLoadIF* dest = load(cpid, services, false, mDestDID, mDestRequest);
    setLoadTargets(source, dest);
    if (!mKind.mUndoKeepsKind)
        mUndoKind = kUndoNothing;
}

// ------------------------------------------------------------------- M/E

CFrFeatureMECopySwap::CFrFeatureMECopySwap(CDeviceID, CCopySwapHostIF& host, ObjMap* map,
                                           SuiteIDType suite)
    : CFrFeatureCopySwapKind(kind(kObjectME), host, map, suite) {}

int CFrFeatureMECopySwap::getEncodedME(CDeviceID did) {
    eLogicalMEId me{};
    eEMemLevel level{};
    eMEPartitionType partition{};
    switch (did.decodeType()) {
        case kDIDME: {
            eFieldPresent field{};
            did.decode(me, level, field, partition);
            return static_cast<int>(me);
        }
        case kDIDMEPartition:
            did.decode(me, partition, level);
            return static_cast<int>(me);
        default:
            return -1;
    }
}

bool CFrFeatureMECopySwap::hasConflicts(CDeviceID a, CDeviceID b, short cpid,
                                        CCopySwapServices& services) {
    const int meA = getEncodedME(a);
    const int meB = getEncodedME(b);
    if (meA == -1 || meB == -1)
        return false;
    return services.hasReentryConflict(static_cast<eLogicalMEId>(meA),
                                       static_cast<eLogicalMEId>(meB), cpid, getSuiteID());
}

// ------------------------------------------------------- the plain kinds

CFrFeatureKEYERCopySwap::CFrFeatureKEYERCopySwap(CDeviceID, CCopySwapHostIF& host, ObjMap* map,
                                                 SuiteIDType suite)
    : CFrFeatureCopySwapKind(kind(kObjectKeyer), host, map, suite) {}

CFrFeatureMatteCopySwap::CFrFeatureMatteCopySwap(CDeviceID, CCopySwapHostIF& host, ObjMap* map,
                                                 SuiteIDType suite)
    : CFrFeatureCopySwapKind(kind(kObjectMatte), host, map, suite) {}

CFrFeatureWipeCopySwap::CFrFeatureWipeCopySwap(CDeviceID, CCopySwapHostIF& host, ObjMap* map,
                                               SuiteIDType suite)
    : CFrFeatureCopySwapKind(kind(kObjectWipe), host, map, suite) {}

// ------------------------------------------------------- source memory

CFrFeatureSourceMemCopySwap::CFrFeatureSourceMemCopySwap(CDeviceID, CCopySwapHostIF& host,
                                                         ObjMap* map, SuiteIDType suite)
    : CFrFeatureCopySwapKind(kind(kObjectSourceMem), host, map, suite), mLastWasSwap(0) {}

// Bit 0 of the kind: paste what the last capture holds.
bool CFrFeatureSourceMemCopySwap::reusesCapture() const {
    return (mSourceRequest.getKind() & 1) != 0;
}

void CFrFeatureSourceMemCopySwap::doCopySwap() {
    uint8_t completion = 0;
    uint8_t action = 0;
    if (!takePending(completion, action) || completion == 0)
        return;
    setBusy(kBusyComplete);
    displayCompleteMessage(action);
}

// ------------------------------------------------------------- timeline

CFrFeatureTimelineCopySwap::CFrFeatureTimelineCopySwap(CDeviceID, CCopySwapHostIF& host,
                                                       ObjMap* map, SuiteIDType suite)
    : CFrFeatureCopySwapKind(kind(kObjectTimeline), host, map, suite) {}

uint16_t CFrFeatureTimelineCopySwap::sourceRegister() const {
    return static_cast<uint16_t>(mSourceRequest.getSelection() & 0xFFFF);
}

uint16_t CFrFeatureTimelineCopySwap::destRegister() const {
    return static_cast<uint16_t>(mDestRequest.getSelection() & 0xFFFF);
}

// The special registers (undo, user default, clipboard, copy/swap) and the
// numbers past them are not the panel's to copy.
bool CFrFeatureTimelineCopySwap::checkCopy(short cpid) {
    if (sourceRegister() <= kLastUserRegister && destRegister() <= kLastUserRegister)
        return true;
    refuse(cpid, kBadRegister);
    return false;
}

void CFrFeatureTimelineCopySwap::setRegister(XMLNode& root, uint16_t reg, int retask) {
    CRegisterParamsSystemInfo& info = root.getDoc().getRegisterParamInfo();
    info.setRegisterNumber(CKfCellID(reg, 0));
    info.setMEID(static_cast<eEMemLevels>(mDestRequest.getSide()));
    const bool known = retask >= CRegisterParamsSystemInfo::kRetaskNone &&
                       retask <= CRegisterParamsSystemInfo::kRetaskMEKeyer;
    info.setRetaskDIDType(known ? static_cast<CRegisterParamsSystemInfo::RetaskDIDType>(retask)
                                : CRegisterParamsSystemInfo::kRetaskNone);
}

void CFrFeatureTimelineCopySwap::prepareSourceCapture(XMLNode& root) {
    setRegister(root, sourceRegister(), mSourceRequest.getKind());
}

void CFrFeatureTimelineCopySwap::prepareDestCapture(XMLNode& root) {
    setRegister(root, destRegister(), CRegisterParamsSystemInfo::kRetaskNone);
}

void CFrFeatureTimelineCopySwap::beforeCopyLoad() {
    mSourceDoc.getRegisterParamInfo().setRegisterNumber(CKfCellID(destRegister(), 0));
}
