/*
 * Presents a resizer to E-MEM as a sublevel. The constructor builds the sublevel object and works
 * out from the device ID which keyer, background or partition it belongs to; the suite's E-MEM is
 * told of it later, when the ready message arrives. Register work such as recall, learn, undo,
 * save and load is passed on to the resizer, which this class refers to but does not own.
 * Acquiring or releasing a physical M/E assigns the sublevel to its suite or takes it out again.
 */
#include "features/transform/ResizerEMemSublevelWrapper.h"

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "emem/EMemGroupOfLevels.h"
#include "emem/EMemSublevelKfs.h"
#include "emem/MasterEMem.h"
#include "features/transform/FrFeatureResizer.h"
#include "runtime/ReportLine.h"

namespace {

// Sublevel types by resizer kind (rows) and logical M/E 0-4 and the eDPM.
constexpr int kTypes[3][6] = {
    {137, 153, 169, 185, 201, 218}, {138, 154, 170, 186, 202, 219}, {141, 157, 173, 189, 205, 222}};
constexpr int kEdpmColumn = 5;
constexpr int kNumKeyers = 6;
// The same number as the eDPM entry in the keyer row of kTypes; the two must be changed together.
constexpr int kEdpmKeyerType = 218;

// Gives the column of kTypes, or -1 for an M/E that has none, which callers must test before
// indexing.
int column(int logicalME) {
    if (logicalME >= 0 && logicalME <= 4)
        return logicalME;
    return logicalME == static_cast<int>(kLogicalMEeDPM) ? kEdpmColumn : -1;
}

}  // namespace

// Turns the ID of a keyer, background or partition into the ID of its resizer, keeping M/E, number
// and level. An owner of another type gives a default ID.
CDeviceID CResizerEMemSublevelWrapper::resizerDeviceID(CDeviceID owner) {
    eLogicalMEId me = kLogicalMENone;
    eEMemLevel level{};
    switch (owner.decodeType()) {
        case kDIDMEKeyer: {
            KeyerIDType k{};
            owner.decode(me, k, level);
            return CDeviceID(me, k, static_cast<eResizerType>(kKeyerResizer), level);
        }
        case kDIDMEBkgd: {
            BkgdIDType b{};
            owner.decode(me, b, level);
            return CDeviceID(me, b, static_cast<eResizerType>(kBkgdResizer), level);
        }
        case kDIDMEPartition: {
            eMEPartitionType p{};
            owner.decode(me, p, level);
            return CDeviceID(me, p, static_cast<eResizerType>(kGlobalResizer), level);
        }
        default:
            return CDeviceID();
    }
}

// The kind picks row type - 1 and the M/E picks the column: kind 2 on logical M/E 1 gives 154. The
// value 255 means that there is no sublevel type, and processMsg() does not register such a
// sublevel.
eEMemSublevelType CResizerEMemSublevelWrapper::sublevelType(int type, int logicalME) {
    const int c = column(logicalME);
    if (type < kKeyerResizer || type > kGlobalResizer || c < 0)
        return static_cast<eEMemSublevelType>(255);
    return static_cast<eEMemSublevelType>(kTypes[type - 1][c]);
}

// The resizer is held by reference and must outlive this wrapper. The kind passed in has to agree
// with the type of the device ID, otherwise no number is decoded.
CResizerEMemSublevelWrapper::CResizerEMemSublevelWrapper(CDeviceID resizerDID, SuiteIDType suite,
                                                         ObjMap* map, CFrFeatureResizer& resizer,
                                                         int type, CSublevelAssign& assign)
    : CFeatureBase(resizerDID, suite, CtrlSurfaceIndex(0)),
      CEMemFeatureIF(resizerDID, "resizer"),
      mpObjMap(map),
      mResizer(resizer),
      mType(type) {
    mClassName = "CResizerEMemSublevelWrapper";
    // The sublevel's own ID is set to level 1, whatever level the resizer's ID carries.
    mpSublevel = std::make_unique<CEMemSublevelImplicitKfs>(
        *this, CDeviceID(resizerDID, static_cast<eEMemLevel>(1)), suite, map, getSysAgentPtr(suite),
        assign);
    eLogicalMEId me = kLogicalMENone;
    eResizerType kind{};
    eEMemLevel level{};
    // Numbers outside the M/E's keyers and backgrounds stay 127: such a
    // wrapper has no sublevel type and no manager slot.
    if (type == kKeyerResizer && resizerDID.decodeType() == kDIDKeyerResizer) {
        KeyerIDType k{};
        resizerDID.decode(me, k, kind, level);
        mLogicalME = static_cast<int>(me);
        // Tested before the cast to unsigned, so a negative number is rejected as well as one of 6
        // or more.
        if (static_cast<int>(k) >= 0 && static_cast<int>(k) < kNumKeyers)
            mKeyer = static_cast<unsigned short>(k);
    } else if (type == kBkgdResizer && resizerDID.decodeType() == kDIDBkgdResizer) {
        BkgdIDType b{};
        resizerDID.decode(me, b, kind, level);
        mLogicalME = static_cast<int>(me);
        if (static_cast<int>(b) >= 0 && static_cast<int>(b) < kNumKeyers)
            mBkgd = static_cast<unsigned short>(b);
        mVisible = false;
    } else if (type == kGlobalResizer && resizerDID.decodeType() == kDIDGlobalResizer) {
        eMEPartitionType p{};
        resizerDID.decode(me, p, kind, level);
        mLogicalME = static_cast<int>(me);
        mPartition = static_cast<unsigned short>(p);
    }
    // With the M/E at -1, column() finds no entry and sublevelType() answers 255, which keeps a
    // wrapper without a valid number out of the suite's E-MEM.
    if ((type == kKeyerResizer && mKeyer == kNoNumber) ||
        (type == kBkgdResizer && mBkgd == kNoNumber))
        mLogicalME = -1;
    // Goes with recallRegister(), which treats an empty timeline as a case of its own and switches
    // the resizer off.
    mpSublevel->setRecallOnEmptyTimeline(true);
    mpSublevel->registerParams();
    // Its interpolation is the resizer's run alone.
    mpSublevel->setStandsByRuns(true);
    // Done last, because processMsg() uses mpSublevel and must not be reached before it is set up.
    if (mpObjMap)
        mpObjMap->registerMailBoxAppRef(resizerDID.getID(), this);
}

// The mailbox goes first so that no new message is routed here, then the suite's E-MEM and the
// level let go of the sublevel. The sublevel itself is freed only after this body, as a member, so
// both can still be given a valid pointer.
CResizerEMemSublevelWrapper::~CResizerEMemSublevelWrapper() {
    if (mpObjMap)
        mpObjMap->unregisterMailBoxAppRef(getDevice().getID());
    if (CFrFeatureMasterEMem* master = CFrFeatureMasterEMem::getMaster(getFeatureSuiteID()))
        master->unregisterSublevelFromSuite(mpSublevel.get());
    mpSublevel->unregisterFromLevel();
}

// Only the ready message is treated specially. The sublevel handles it before being registered
// with the suite's E-MEM, and the sublevel's result is returned even when the registration fails,
// which is only reported.
eIOCReturnType CResizerEMemSublevelWrapper::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() != kIOCOpTypeIOCReadySet)
        return processCommonMsgs(msg);
    const eIOCReturnType result = mpSublevel->processMsg(msg);
    if (getSublevelType() != static_cast<eEMemSublevelType>(255) &&
        !CFrFeatureMasterEMem::registerSublevel(*mpSublevel, getFeatureSuiteID()))
        reportLine(kReportError, "Resizer: the suite's E-MEM did not take its sublevel\n");
    return result;
}

CEMemSublevel* CResizerEMemSublevelWrapper::getEMemObject() {
    return mpSublevel.get();
}

unsigned short CResizerEMemSublevelWrapper::getSublevelID() {
    switch (mType) {
        case kKeyerResizer:
            return mKeyer;
        case kBkgdResizer:
            return mBkgd;
        case kGlobalResizer:
            return mPartition;
        default:
            return 0;
    }
}

// Numbers are shown from 1: mKeyer 2 gives " Keyer3 2dDPM " followed by the M/E's name, or by "?"
// when there is no valid M/E. The leading space is part of the name.
void CResizerEMemSublevelWrapper::getSublevelName(std::string& name) {
    const std::string what = mType == kKeyerResizer  ? " Keyer" + std::to_string(mKeyer + 1)
                             : mType == kBkgdResizer ? " Bkgd" + std::to_string(mBkgd + 1)
                                                     : " Global";
    name = what + " 2dDPM " +
           (mLogicalME >= 0 ? CDeviceID::longName(static_cast<eLogicalMEId>(mLogicalME), true)
                            : std::string("?"));
}

// Only the keyer resizer on the eDPM uses the eDPM files; the background and global ones there
// (219 and 222) stay with the registers.
eEMemFileContext CResizerEMemSublevelWrapper::getEMemFileContext() {
    return getSublevelType() == static_cast<eEMemSublevelType>(kEdpmKeyerType)
               ? kEMemEDPMFileContext
               : kEMemRegisterFileContext;
}

eEMemPortals CResizerEMemSublevelWrapper::getHomePortalID() {
    return static_cast<eEMemPortals>(
        CEMemGroupOfLevels::translate(static_cast<eLogicalMEId>(mLogicalME)));
}

void CResizerEMemSublevelWrapper::interpolate(CInterpParams& p) {
    mResizer.interpolate(p);
}
void CResizerEMemSublevelWrapper::learnRegister(CKfLearnSubOp& op) {
    mResizer.learnRegister(op);
}
void CResizerEMemSublevelWrapper::recallRegister(const CKfCellID& cell) {
    // An empty timeline has no keyframe to recall from, so the resizer is disabled and its recall
    // is not called.
    if (mpSublevel->isTimelineEmpty())
        mResizer.setResizerEnabled(false);
    else
        mResizer.recallRegister(cell);
}
void CResizerEMemSublevelWrapper::xferRegister(const CEMemRegisterID& from,
                                               const CEMemRegisterID& to) {
    mResizer.xferRegister(from, to);
}
void CResizerEMemSublevelWrapper::undoRegister(const CKfCellID& cell) {
    mResizer.undoRegister(cell);
}
void CResizerEMemSublevelWrapper::undoCWB() {
    mResizer.undoCWB();
}
void CResizerEMemSublevelWrapper::clearWorkBuffer(eClearWorkBuffer kind) {
    mResizer.clearWorkBuffer(kind);
}
void CResizerEMemSublevelWrapper::doEMemSave(XMLNode& node) {
    mResizer.doEMemSave(node);
}
void CResizerEMemSublevelWrapper::doEMemLoad(XMLNode& node) {
    mResizer.doEMemLoad(node);
}
void CResizerEMemSublevelWrapper::doCopySwapSave(XMLNode& node) {
    // The copy or swap details belong to this wrapper, so they are handed over before each save,
    // and likewise before each load; otherwise the resizer would work with those of an earlier
    // operation.
    mResizer.setCopySwapInfo(getCopySwapInfo());
    mResizer.doCopySwapSave(node);
}
void CResizerEMemSublevelWrapper::doCopySwapLoad(XMLNode& node) {
    mResizer.setCopySwapInfo(getCopySwapInfo());
    mResizer.doCopySwapLoad(node);
}

void CResizerEMemSublevelWrapper::physicalAcquired(ePhysicalMEId me) {
    mPhysicalME = static_cast<int>(me);
    mpSublevel->suiteAssign(getFeatureSuiteID());
}

// Undoes physicalAcquired() in reverse: the M/E number stays until the sublevel has left the
// suite, then goes back to -1 for none.
void CResizerEMemSublevelWrapper::physicalReleased() {
    mpSublevel->suiteRelease(getFeatureSuiteID());
    mPhysicalME = -1;
}

// Does nothing while the sublevel is not acquired, so it may be called whether or not a physical
// M/E is held.
void CResizerEMemSublevelWrapper::updateLevel() {
    if (mpSublevel->isSublevelAcquired())
        mpSublevel->updateLevelPtr(getFeatureSuiteID());
}
