/*
 * Holds a mask's clip, gain, invert, opacity, source and source-on values and moves them between
 * live control, E-MEM cells, E-MEM files and copy-swap files. forEach is the shared walk over the
 * six values, while mPathGroup and mStagingSource are handled beside it. The source and its on
 * flag are kept in step by setAbs for live changes and by storeSource for copy-swap loads. A
 * wipe-form load must run before its recall, because it leaves in mLoadedAction which values the
 * recall has to take.
 */
#include "features/wipe/FrFeatureMaskGen.h"

#include "api/cpi/ObjMap.h"
#include "features/wipe/FrFeatureTransWipe.h"
#include "features/wipe/GeneratorBlock.h"
#include "features/wipe/GeneratorStates.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CPISetData.h"
#include "runtime/ReportLine.h"

namespace {
constexpr const char* kPlainGroupSection = "MaskSetupPathGroup";
constexpr const char* kWipeGroupSection = "MaskPathGroup";

// Under these two actions a wipe record fills every value and the path group; under 0x50 and 0x80
// it fills only some of them.
bool carriesAll(uint16_t action) {
    return action == 0x10 || action == 0xA0;
}
bool isMaskAction(uint16_t action) {
    return carriesAll(action) || action == 0x50 || action == 0x80;
}
}  // namespace

// Clip, gain and opacity are built from mPathGroup, so it must stay declared ahead of them. The
// source range 0 to 9 matches eMaskGenSource; a new source there needs a wider range in both
// mSource and mStagingSource.
CFrFeatureMaskGen::CFrFeatureMaskGen(CDeviceID did, SuiteIDType suite, ObjMap* map, CAppObj* owner)
    : CFeatureBase(did, suite, CtrlSurfaceIndex(0)),
      CBlockRegOps(did, kSection),
      mpObjMap(map),
      mPathGroup(did, suite, map, 0, -32768, 32767, owner),
      mClip(mPathGroup, kPIDPOUClipSize, 0.5f, 0.0f, 2.0f),
      mGain(mPathGroup, kPIDPOUGainSoftness, 0.0f, 0.0f, 1.5f),
      mInvertOn(kPIDMaskGenInvertOn, false),
      mOpacity(mPathGroup, kPIDMaskGenOpacity, 1.0f, 0.0f, 1.0f),
      mSource(kPIDMaskGenSource, 0, 0, 9),
      mStagingSource(kPIDMaskGenSource, 0, 0, 9),
      mSourceOn(kPIDMaskGenSourceOn, false) {
    mClassName = "CFrFeatureMaskGen";
    setCopySwapFileOpsInfo(getFeatureFileOps());
    forEach(tagFromPid);
    // forEach leaves the staging source out, so it is tagged separately, from the same PID as
    // mSource.
    tagFromPid(mStagingSource);
    // Without a map the block still holds its values but is registered nowhere; the destructor
    // makes the same test.
    if (mpObjMap == nullptr)
        return;
    mpObjMap->registerParamRef(did, &mOpacity, this);
    mpObjMap->registerParamRef(did, &mInvertOn, this);
    mpObjMap->registerAppObjRef(did, &mSource, this);
    mpObjMap->registerAppObjRef(did, &mSourceOn, this);
    mpObjMap->registerParamRef(did, &mClip, this);
    mpObjMap->registerParamRef(did, &mGain, this);
    mpObjMap->registerMailBoxAppRef(did.getID(), this);
}

CFrFeatureMaskGen::~CFrFeatureMaskGen() {
    if (mpObjMap == nullptr)
        return;
    const CDeviceID did = getDevice();
    // forEach covers the same six PIDs the constructor registers. A value registered there but
    // missing from forEach would leave the map pointing at a destroyed object.
    forEach([&](CParam& p) { mpObjMap->unregisterAppObjRef(p.getPID(), did); });
    mpObjMap->unregisterMailBoxAppRef(did.getID());
}

// Clip, gain, invert, opacity, source, source on: every operation's order.

template <class F>
void CFrFeatureMaskGen::forEach(F&& f) {
    f(mClip);
    f(mGain);
    f(mInvertOn);
    f(mOpacity);
    f(mSource);
    f(mSourceOn);
}

// The header declares this instantiation extern, and forEach has its body only in this file, so
// the code has to be generated here, after that body.
template class CBlockRegOps<CFrFeatureMaskGen>;
static_assert(CBlockRegOps<CFrFeatureMaskGen>::kLearnsStaging);

short CFrFeatureMaskGen::setAbs(CPISetData& set) {
    switch (set.getPID()) {
        case kPIDMaskGenSource:
            mSource.setAbs(set);
            // Choosing a source also sets the flag: source 5 turns it on, source 0 turns it off.
            mSourceOn = mSource.getVal() != kMaskGenSourceNone;
            break;
        case kPIDMaskGenSourceOn:
            mSourceOn.setAbs(set);
            // Only a non-zero source is remembered, so a repeated off keeps it: from source 5 the
            // first off remembers 5 and sets 0, the second finds 0 and leaves the 5 for the next
            // on.
            if (!mSourceOn.getBoolVal()) {
                if (mSource.getVal() != kMaskGenSourceNone)
                    mRememberedSource = mSource.getVal();
                mSource = static_cast<short>(kMaskGenSourceNone);
            } else {
                mSource = mRememberedSource;
            }
            break;
        default:
            break;
    }
    return kCPLSetSuccess;
}

// mRememberedSource changes at once, during the load, not when the cell is recalled. The cell of
// mSourceOn is left to the caller.
void CFrFeatureMaskGen::storeSource(short source, bool on, const CKfCellID& cell) {
    if (on) {
        mSource.ememSet(source, cell);
        return;
    }
    mSource.ememSet(static_cast<short>(kMaskGenSourceNone), cell);
    mRememberedSource = source;
}

// The state holds whether the mask is on but not its source, so loadMaskState leaves mSource and
// mRememberedSource as they stand.
void CFrFeatureMaskGen::saveMaskState(CMaskState& state) const {
    state.mClip = mClip.getVal();
    state.mGain = mGain.getVal();
    state.mInvert = mInvertOn.getBoolVal();
    state.mOpacity = mOpacity.getVal();
    state.mMaskOn = mSourceOn.getBoolVal();
}

void CFrFeatureMaskGen::loadMaskState(const CMaskState& state) {
    mClip = state.mClip.hcGetVal();
    mGain = state.mGain.hcGetVal();
    mInvertOn = state.mInvert.hcGetVal();
    mOpacity = state.mOpacity.hcGetVal();
    mSourceOn = state.mMaskOn.hcGetVal();
}

void CFrFeatureMaskGen::doEMemSave(XMLNode& node) {
    forEach([&](auto& v) { node << v; });
    node << static_cast<CEMemRegDiskOpsIF&>(mPathGroup);
}

void CFrFeatureMaskGen::doEMemLoad(XMLNode& node) {
    node >> mClip >> mGain >> mInvertOn >> mOpacity >> mSourceOn >> mStagingSource;
    CRegisterParamsSystemInfo& info = node.getDoc().getRegisterParamInfo();
    const CKfCellID& cell = info.getRegisterNumber();
    // Source numbers depend on the system type that wrote the file. The raw number stays in the
    // staging cell, and mSource gets only the remapped one.
    mSource.ememSet(remapStagingSource(mStagingSource.getCellValue(cell), info.getSystemType()),
                    cell);
    node >> static_cast<CEMemRegDiskOpsIF&>(mPathGroup);
}

void CFrFeatureMaskGen::doCopySwapSave(XMLNode& node) {
    const CopySwapInfo& request = getCopySwapInfo();
    if (request.getOpAction() != kWipeCopySwapSave) {
        forEach([&](auto& v) { node << v; });
        CopySwap group(mPathGroup, kPlainGroupSection, getCopySwapInfo());
        node << group;
        return;
    }
    CopySwapWipeHeader header(node, request.getEntity(), wipeInfoOf(request));
    // The record is written only if the header was added; the path group below is written either
    // way.
    if (addCopySwapHeader(node, header)) {
        CopySwapWipe wipe(header.getNode());
        wipe.mSource = wipeRecordSource(request, mSource.getVal());
        // The record's fields serve more than one use: here they take clip, gain and opacity, and
        // doCopySwapLoad must read them back by the same pairing.
        wipe.mSizeOrClip = mClip.getVal();
        wipe.mSoftnessOrGain = mGain.getVal();
        wipe.mBorderOpacity = mOpacity.getVal();
        wipe.mInvertOn = mInvertOn.getBoolVal();
        wipe.mSourceOn = mSourceOn.getBoolVal();
        header.getNode() << wipe;
    }
    CopySwap group(mPathGroup, kWipeGroupSection, request);
    node << group;
}

void CFrFeatureMaskGen::doCopySwapLoad(XMLNode& node) {
    const CopySwapInfo& request = getCopySwapInfo();
    const CKfCellID& cell = CKfCellID::mCopySwapReg;
    if (request.getOpAction() != kWipeCopySwapLoad) {
        forEach([&](auto& v) { node >> v; });
        storeSource(mSource.getCellValue(cell), static_cast<bool>(mSourceOn.getCellValue(cell)),
                    cell);
        CopySwap group(mPathGroup, kPlainGroupSection, request);
        node >> group;
        return;
    }
    // Cleared before the early returns and set again only after the values are stored, so a load
    // that stops halfway cannot leave an earlier action for the recall.
    mLoadedAction = 0;
    CopySwapWipeHeader header(node, request.getEntity());
    if (!getCopySwapHeader(node, header) || header.getNode().isEmpty())
        return;
    // Resolved once: the recall takes back what the load stored by.
    const uint16_t action = header.getAction(request.getEntity());
    if (!isMaskAction(action))
        return;
    CopySwapWipe wipe(header.getNode());
    header.getNode() >> wipe;
    // The working flag, not the cell's: the partial actions do not take the record's on flag.
    const bool workingOn = mSourceOn.getBoolVal();
    if (carriesAll(action)) {
        mSourceOn.ememSet(CBoolean(wipe.mSourceOn), cell);
        mInvertOn.ememSet(CBoolean(wipe.mInvertOn), cell);
        mClip.ememSet(wipe.mSizeOrClip, cell);
        mGain.ememSet(wipe.mSoftnessOrGain, cell);
        mOpacity.ememSet(wipe.mBorderOpacity, cell);
        storeSource(wipe.mSource, wipe.mSourceOn, cell);
        CopySwap group(mPathGroup, kWipeGroupSection, request);
        node >> group;
    } else {
        // 0x50 takes clip and gain, 0x80 gain alone. Both take the source under the working flag:
        // with record source 5 and the mask off, the cell gets 0 and 5 is remembered.
        if (action == 0x50)
            mClip.ememSet(wipe.mSizeOrClip, cell);
        mGain.ememSet(wipe.mSoftnessOrGain, cell);
        mSourceOn.ememSet(CBoolean(workingOn), cell);
        storeSource(wipe.mSource, workingOn, cell);
    }
    mLoadedAction = action;
}

void CFrFeatureMaskGen::doCopySwapRecall(const CKfCellID& cell) {
    if (getCopySwapInfo().getOpAction() != kWipeCopySwapLoad) {
        recallRegister(cell);
        return;
    }
    const uint16_t action = mLoadedAction;
    if (carriesAll(action)) {
        for (CEMemRegOpsIF* p :
             {static_cast<CEMemRegOpsIF*>(&mOpacity), static_cast<CEMemRegOpsIF*>(&mInvertOn),
              static_cast<CEMemRegOpsIF*>(&mSource), static_cast<CEMemRegOpsIF*>(&mSourceOn),
              static_cast<CEMemRegOpsIF*>(&mClip), static_cast<CEMemRegOpsIF*>(&mGain)})
            p->recallRegister(cell);
        mPathGroup.recallRegister(cell);
    } else if (action == 0x50 || action == 0x80) {
        // mSourceOn needs no recall here, since the load stored the working flag itself. Clip is
        // recalled only for 0x50, because 0x80 never stored it.
        mSource.recallRegister(cell);
        if (action == 0x50)
            mClip.recallRegister(cell);
        mGain.recallRegister(cell);
    } else {
        // Also reached with action 0, when the load found no usable header or an action that is
        // not a mask's.
        reportLine(kReportError,
                   "Error CFrFeatureMaskGen::doCopySwapRecall. Illegal wipe action.\n");
    }
}
