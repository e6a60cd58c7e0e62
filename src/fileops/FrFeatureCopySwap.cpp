/*
 * Turns a copy/swap event into a pending move that is carried out later, outside the event.
 * enjoyEvent unpacks the bytes into a source and a destination request, runs setupCopySwap and
 * marks the move pending if the busy state is then kBusyInProgress. doCopySwap or takePending
 * consumes that mark, so each move is taken once. The mutex mHandOver guards what the two sides
 * share: the mark, the load targets, the action, the completion byte, the busy state and the
 * request count. The get functions fill one XML document per side and the put functions hand the
 * same nodes to the load.
 */
#include "fileops/FrFeatureCopySwap.h"

#include <sstream>

#include "api/cpi/ObjMap.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "fileops/CopySwapServices.h"
#include "fileops/SuiteStatusIOCServices.h"
#include "fileops/SysPaths.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"
#include "fileops/xml/FileHeaderInfoXML.h"
#include "fileops/xml/FileTypes.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "ids/KfCellID.h"
#include "ids/SuiteID.h"
#include "panellink/CpiEventData.h"
#include "runtime/ReportLine.h"

namespace {

constexpr short kFormatErrorSeconds = 10;
constexpr short kCompleteSeconds = 10;
const char* const kSourceName = "Source.tmx";
const char* const kDestName = "Destination.tmx";
constexpr eSystemComponents kCopySwapComponent = static_cast<eSystemComponents>(3);

// Event bytes, big-endian.
uint16_t be16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
uint32_t be32(const unsigned char* p) {
    // Each byte is widened before the shift; as a plain int, a first byte of 0x80 or more would be
    // shifted into the sign bit. Bytes 00 01 02 03 give 0x00010203.
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The completion text of each action; none for any other.
const char* completeText(uint8_t action) {
    switch (action) {
        case CopySwapInfo::kActionUndo:
            return "Undo Complete";
        case CopySwapInfo::kActionCopy:
        case CopySwapInfo::kActionPaste:
            return "Copy Complete";
        case CopySwapInfo::kActionSwap:
            return "Swap Complete";
        // Null keeps displayCompleteMessage silent, so an unknown action ends without a text.
        default:
            return nullptr;
    }
}

}  // namespace

CDeviceID CFrFeatureCopySwap::deviceID(eObject object) {
    return CDeviceID(kCopySwapComponent, static_cast<eCopySwapObjID>(object));
}

CFrFeatureCopySwap::CFrFeatureCopySwap(CDeviceID did, CCopySwapHostIF& host, ObjMap* map,
                                       SuiteIDType suite)
    : CFeature(did, suite, "COPY_SWAP", "", kSurfaceA),
      mDestRoot(mDestDoc),
      mSourceRoot(mSourceDoc),
      mSourceRequest(kCopySwapSource),
      mDestRequest(kCopySwapDestination),
      mSourceValue(0),
      mDestValue(0),
      mHost(host),
      mUndoKind(kUndoNothing),
      mPending(false),
      mEntityCode(0),
      mAction(0),
      mCompletionFlag(0),
      mpSourceTarget(nullptr),
      mpDestTarget(nullptr),
      mCopySwapBusy(kPidCopySwapBusy, kBusyIdle, kBusyIdle, kBusyComplete, ""),
      mClipboardNotEmpty(kPidClipboardNotEmpty, CBoolean(false), ""),
      mpMap(map),
      mRequestCount(0) {
    mClassName = "CFrFeatureCopySwap";
    // Without a map the feature registers nothing, and the destructor skips its part by the same
    // test.
    if (!mpMap)
        return;
    mpMap->regEventObjRef(did.getID(), this);
    mpMap->registerParamRef(did, &mCopySwapBusy, this);
    mpMap->registerParamRef(did, &mClipboardNotEmpty, this);
    mpMap->registerMailBoxAppRef(did.getID(), this);
}

// Takes back each registration made by the constructor, since the map was given pointers to this
// object and to two of its members.
CFrFeatureCopySwap::~CFrFeatureCopySwap() {
    if (!mpMap)
        return;
    mpMap->unregEventObjRef(getDevice().getID());
    mpMap->unregisterAppObjRef(kPidCopySwapBusy, getDevice());
    mpMap->unregisterAppObjRef(kPidClipboardNotEmpty, getDevice());
    mpMap->unregisterMailBoxAppRef(getDevice().getID());
}

bool CFrFeatureCopySwap::isEventEnjoyable(EIDType eid) {
    return eid == kEIDCopySwap;
}

void CFrFeatureCopySwap::enjoyEvent(CpiEventData& event) {
    if (event.getEid() != kEIDCopySwap)
        return;
    const short cpid = event.getControlPointID();
    const unsigned long size = event.getExtraDataSize();
    const unsigned char* p = event.getVal(nullptr);
    // Tested before any byte is read, because the fields below sit at fixed places up to index 24.
    if (size != kEventBytes || p == nullptr) {
        reportLine(kReportError,
                   "CopySwap: bad command format: data byte count is incorrect (%lu)!\n", size);
        setStatusMessage(cpid, "Command format error, CopySwap failed", kFormatErrorSeconds);
        return;
    }
    const uint8_t entity = p[0];
    const uint8_t action = p[1];
    const uint16_t kind = be16(p + 2);
    const uint16_t sourceWord = be16(p + 4);
    const uint16_t destWord = be16(p + 6);
    const uint32_t sourceID = be32(p + 8);
    const uint32_t destID = be32(p + 12);
    const uint32_t sourceSel = be32(p + 16);
    const uint32_t destSel = be32(p + 20);
    const uint8_t complete = p[24];

    mEntityCode = entity;
    mSourceValue = sourceID;
    mDestValue = destID;
    mSourceRequest.clear();
    mDestRequest.clear();
    mSourceRequest.setKind(kind);
    mDestRequest.setKind(kind);
    mSourceRequest.setSide(sourceWord);
    mSourceRequest.setSelection(sourceSel);
    mDestRequest.setSide(destWord);
    mDestRequest.setSelection(destSel);
    {
        std::lock_guard<std::mutex> lock(mHandOver);
        // A request the field has not finished yet gives way to this one.
        ++mRequestCount;
        mPending = false;
        mpSourceTarget = nullptr;
        mpDestTarget = nullptr;
        mAction = action;
        mCompletionFlag = complete;
    }
    // Called without the lock: setBusy and setLoadTargets take mHandOver themselves, and a
    // std::mutex must not be locked twice by one thread.
    setupCopySwap(cpid);
    std::lock_guard<std::mutex> lock(mHandOver);
    // The busy state is how the setup answers: with any value but kBusyInProgress the event ends
    // here and no move becomes pending.
    if (mCopySwapBusy.getVal() == kBusyInProgress) {
        mPending = true;
        // After the flag: a field that sees the count finds the flag set.
        if (mpPendingMoves != nullptr)
            mpPendingMoves->fetch_add(1, std::memory_order_release);
    }
}

eIOCReturnType CFrFeatureCopySwap::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() == kIOCOpTypeOpActionCustom)
        return kIOCFail;
    return processCommonMsgs(msg);
}

void CFrFeatureCopySwap::setupCopySwap(short) {}

bool CFrFeatureCopySwap::isPending() const {
    std::lock_guard<std::mutex> lock(mHandOver);
    return mPending;
}

// Takes the move without running its recalls: the targets are dropped and the caller gets the two
// bytes. The completion byte is cleared, so it is handed out once. On false both outputs are left
// untouched, and the busy state is not changed in either case.
bool CFrFeatureCopySwap::takePending(uint8_t& completion, uint8_t& action) {
    std::lock_guard<std::mutex> lock(mHandOver);
    if (!mPending)
        return false;
    mPending = false;
    mpSourceTarget = nullptr;
    mpDestTarget = nullptr;
    completion = mCompletionFlag;
    mCompletionFlag = 0;
    action = mAction;
    return true;
}

// Copies the shared state and clears it under the lock, runs the recalls on the copies, then locks
// again to report the end. Source goes before destination, and either may be null.
void CFrFeatureCopySwap::doCopySwap() {
    CCopySwapSaveLoadIF* source = nullptr;
    CCopySwapSaveLoadIF* dest = nullptr;
    unsigned long count = 0;
    uint8_t action = 0;
    {
        std::lock_guard<std::mutex> lock(mHandOver);
        if (!mPending)
            return;
        source = mpSourceTarget;
        dest = mpDestTarget;
        mpSourceTarget = nullptr;
        mpDestTarget = nullptr;
        mPending = false;
        count = mRequestCount;
        action = mAction;
    }
    // The recalls run without the lock: a server may take the E-MEM
    // command lock, which a setup holds while it hands over.
    if (source)
        source->doCopySwapRecall();
    if (dest)
        dest->doCopySwapRecall();
    {
        std::lock_guard<std::mutex> lock(mHandOver);
        // A setup that began meanwhile owns the state now.
        if (count != mRequestCount)
            return;
        mCopySwapBusy = static_cast<short>(kBusyComplete);
    }
    displayCompleteMessage(action);
}

void CFrFeatureCopySwap::setBusy(eBusy state) {
    std::lock_guard<std::mutex> lock(mHandOver);
    mCopySwapBusy = static_cast<short>(state);
}

// To be called from within the setup, as enjoyEvent clears both targets just before it. The
// pointers are only stored, never deleted here, so the targets must live until the move is taken
// and its recalls have run.
void CFrFeatureCopySwap::setLoadTargets(CCopySwapSaveLoadIF* source,
                                        CCopySwapSaveLoadIF* destination) {
    std::lock_guard<std::mutex> lock(mHandOver);
    mpSourceTarget = source;
    mpDestTarget = destination;
}

void CFrFeatureCopySwap::displayCompleteMessage() {
    uint8_t action = 0;
    {
        // Locked only for the copy; the text is sent after the lock is released.
        std::lock_guard<std::mutex> lock(mHandOver);
        action = mAction;
    }
    displayCompleteMessage(action);
}

void CFrFeatureCopySwap::displayCompleteMessage(uint8_t action) {
    const char* text = completeText(action);
    CAgent* agent = getSysAgentPtr();
    if (text && agent)
        agent->setStatusMessage(getSuiteID(), text, kCompleteSeconds, kMessagePriority0);
}

// A suite-wide text of the suite state, shown for the given time. It goes
// to the feature's own suite: only a suite's chain holds its suite state.
void CFrFeatureCopySwap::setStatusMessage(short cpid, const std::string& text, long long seconds) {
    CFrameMsg msg;
    msg.setTargetDID(CSuiteStatusIOCServices::suiteStateDID());
    msg.setOpAction(CSuiteStatusIOCServices::kSetStatusMessage);
    msg.setSenderDID(getDevice());
    msg.setControlPointID(cpid);
    msg.setParamVal(text);
    msg.setParamVal2(seconds);
    CAgent* agent = getSysAgentPtr();
    if (!agent || agent->deliver(getSuiteID(), msg, kSurfaceA) != kIOCSuccess)
        reportLine(
            kReportError,
            "CFrFeatureCopySwap::setStatusMessage() failed to deliver msg to Suite state.\n");
}

CCopySwapSaveLoadIF* CFrFeatureCopySwap::getData(CDeviceID target, CCopySwapServices* services,
                                                 XMLNode& root, short cpid, CopySwapInfo& request) {
    // A timeline save keeps the document's register settings as they are; other actions switch
    // them to CWB first.
    if (request.getOpAction() != kTimelineCopySwapSave)
        root.getDoc().getRegisterParamInfo().setUseCWB(true);
    return services->doCopySwapSave(target, root, cpid, request, getSuiteID());
}

CCopySwapSaveLoadIF* CFrFeatureCopySwap::putData(CDeviceID target, CCopySwapServices* services,
                                                 XMLNode& root, short cpid, CopySwapInfo& request) {
    // The counterpart of getData: other than for a timeline load, CWB is switched off and the
    // copy/swap register is set. This happens even if the root proves empty.
    if (request.getOpAction() != kTimelineCopySwapLoad) {
        CRegisterParamsSystemInfo& info = root.getDoc().getRegisterParamInfo();
        info.setUseCWB(false);
        info.setRegisterNumber(CKfCellID::mCopySwapReg);
    }
    // Nothing was saved on this side, so there is nothing to load. The service is not called, and
    // the caller must expect null.
    if (root.isEmpty())
        return nullptr;
    return services->doCopySwapLoad(target, root, cpid, request, getSuiteID());
}

// Both sides share this one name, so each get and put function sets it again before its document
// is used.
void CFrFeatureCopySwap::setDocumentName(const char* name) {
    mDocName = std::string(gSysPaths.getPath(CSysPaths::kUser)) + "\\" + name;
}

XMLNode& CFrFeatureCopySwap::startDocument(CXmlDoc& doc, XMLNode& root, const char* name) {
    setDocumentName(name);
    FileHeaderInfoXML header(kFileTypeEmem, doc, false);
    // If the document yields no root, the node is cleared so that content from an earlier copy is
    // not carried into this one.
    if (!doc.getRootNode(root))
        root.clearNode();
    return root;
}

XMLNode& CFrFeatureCopySwap::getRootNodeForGetDataSource() {
    return startDocument(mSourceDoc, mSourceRoot, kSourceName);
}

XMLNode& CFrFeatureCopySwap::getRootNodeForGetDataDestination() {
    return startDocument(mDestDoc, mDestRoot, kDestName);
}

// Returns the node as the get function for the source left it, without clearing, so that call has
// to come first.
XMLNode& CFrFeatureCopySwap::getRootNodeForPutDataSource() {
    setDocumentName(kSourceName);
    return mSourceRoot;
}

XMLNode& CFrFeatureCopySwap::getRootNodeForPutDataDestination() {
    setDocumentName(kDestName);
    return mDestRoot;
}
