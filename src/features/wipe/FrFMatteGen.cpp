/*
 * Holds a matte generator's base colour, wash colour and wash switch, and moves them between
 * registers, files and copy/swap requests. Register operations go to all three through
 * forEachRegOps, except interpolation, which has its own path that depends on the switch. A
 * copy/swap request comes in two forms: a matte request, whose header chooses the colours and
 * their sections, and any other, which takes the whole generator under fixed names. In a matte
 * request the load has to come before its recall, because the load notes which colours it read and
 * the recall goes by those notes.
 */
#include "features/wipe/FrFMatteGen.h"

#include "api/cpi/ObjMap.h"
#include "features/wipe/GeneratorStates.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/XmlNode.h"

CFrFMatteGen::CFrFMatteGen(CDeviceID did, SuiteIDType suite, ObjMap* map, CAppObj* owner)
    : CFeatureBase(did, suite, CtrlSurfaceIndex(0)),
      CBlockRegOps(did, kSection),
      mpObjMap(map),
      mWashColor(CDeviceID(did, static_cast<ColorIDType>(1)), suite, map, owner),
      mBaseColor(CDeviceID(did, static_cast<ColorIDType>(0)), suite, map, owner),
      mWashOn(kPIDWashOn, false) {
    mClassName = "CFrFMatteGen";
    setCopySwapFileOpsInfo(getFeatureFileOps());
    if (mpObjMap == nullptr)
        return;
    mpObjMap->registerParamRef(did, &mWashOn, nullptr);
    mpObjMap->registerMailBoxAppRef(did.getID(), this);
}

CFrFMatteGen::~CFrFMatteGen() {
    if (mpObjMap == nullptr)
        return;
    mpObjMap->unregisterAppObjRef(kPIDWashOn, getDevice());
    mpObjMap->unregisterMailBoxAppRef(getDevice().getID());
}

// The register operations' order.
template <class F>
void CFrFMatteGen::forEachRegOps(F&& f) {
    f(mWashOn);
    f(mBaseColor);
    f(mWashColor);
}

template class CBlockRegOps<CFrFMatteGen>;

// Replaces the base's walk, so addInterpolatedTo puts this block in a run whole. The switch goes
// first because its fresh value decides whether the wash colour is worked out; while it is off,
// the wash colour is not interpolated at all.
void CFrFMatteGen::interpolate(CInterpParams& p) {
    mWashOn.interpolate(p);
    mBaseColor.interpolate(p);
    if (mWashOn.getBoolVal())
        mWashColor.interpolate(p);
}

void CFrFMatteGen::doEMemSave(XMLNode& node) {
    node << mWashOn << static_cast<CEMemRegDiskOpsIF&>(mBaseColor)
         << static_cast<CEMemRegDiskOpsIF&>(mWashColor);
}

void CFrFMatteGen::doEMemLoad(XMLNode& node) {
    node >> mWashOn >> static_cast<CEMemRegDiskOpsIF&>(mBaseColor) >>
        static_cast<CEMemRegDiskOpsIF&>(mWashColor);
}

namespace {

// A matte request's words: its options ride in the kind word (bit 0: wash
// on travels), its matte information in the side word (which colours the
// header names).
constexpr uint16_t kMatteOptionWashOn = 0x1;

}  // namespace

void CFrFMatteGen::doCopySwapSave(XMLNode& node) {
    const CopySwapInfo& request = getCopySwapInfo();
    if (request.getOpAction() != kMatteCopySwapSave) {
        node << mWashOn;
        CopySwap base(mBaseColor, "Base", request);
        CopySwap wash(mWashColor, "Wash", request);
        node << base << wash;
        return;
    }
    // The switch is written to the outer node, before and apart from the header, so it travels
    // even when the header turns out empty and the method stops there. The load reads it from the
    // same place.
    if (request.getKind() & kMatteOptionWashOn)
        node << mWashOn;
    const eCopySwapEntity me = request.getEntity();
    CopySwapMattesHeader header(node, me, request.getSide());
    if (!addCopySwapHeader(node, header) || header.getNode().isEmpty())
        return;
    if (header.hasBaseWrite(me)) {
        CopySwap base(mBaseColor, header.getBaseWriteSection(me), header.getBaseWriteTag(me),
                      request);
        header.getNode() << base;
    }
    if (header.hasWashWrite(me)) {
        CopySwap wash(mWashColor, header.getWashWriteSection(me), header.getWashWriteTag(me),
                      request);
        header.getNode() << wash;
    }
}

void CFrFMatteGen::doCopySwapLoad(XMLNode& node) {
    const CopySwapInfo& request = getCopySwapInfo();
    if (request.getOpAction() != kMatteCopySwapLoad) {
        node >> mWashOn;
        CopySwap base(mBaseColor, "Base", request);
        CopySwap wash(mWashColor, "Wash", request);
        node >> base >> wash;
        return;
    }
    // Cleared before the early return below, so that a load which finds no header does not leave
    // the recall with the marks of an earlier load.
    mLoadedBase = mLoadedWash = false;
    if (request.getKind() & kMatteOptionWashOn)
        node >> mWashOn;
    const eCopySwapEntity me = request.getEntity();
    CopySwapMattesHeader header(node, me);
    if (!getCopySwapHeader(node, header) || header.getNode().isEmpty())
        return;
    if (header.hasBaseRead(me)) {
        CopySwap base(mBaseColor, header.getBaseReadSection(me), header.getBaseReadTag(me),
                      request);
        header.getNode() >> base;
        mLoadedBase = true;
    }
    if (header.hasWashRead(me)) {
        CopySwap wash(mWashColor, header.getWashReadSection(me), header.getWashReadTag(me),
                      request);
        header.getNode() >> wash;
        mLoadedWash = true;
    }
}

// A matte load recalls only the colours its header gave it (a colour it
// did not read would take cells nothing loaded) and wash on only when it
// travelled; every other request recalls the whole generator.
void CFrFMatteGen::doCopySwapRecall(const CKfCellID& cell) {
    // The request must still be the one the load ran under, since its action and its option bit
    // are read again here. mLoadedBase and mLoadedWash count only for a matte load; other loads
    // leave them as they were.
    const CopySwapInfo& request = getCopySwapInfo();
    if (request.getOpAction() != kMatteCopySwapLoad) {
        mWashOn.recallRegister(cell);
        mBaseColor.doCopySwapRecall(cell);
        mWashColor.doCopySwapRecall(cell);
        return;
    }
    if (mLoadedBase)
        mBaseColor.doCopySwapRecall(cell);
    if (mLoadedWash)
        mWashColor.doCopySwapRecall(cell);
    if (request.getKind() & kMatteOptionWashOn)
        mWashOn.recallRegister(cell);
}

void CFrFMatteGen::doCopySwapRecall() {
    doCopySwapRecall(CKfCellID::mCopySwapReg);
}

void CFrFMatteGen::saveMatteState(CMatteState& state) const {
    state.mWashOn = mWashOn.getBoolVal();
    mBaseColor.saveMatteColorState(state.mBase);
    mWashColor.saveMatteColorState(state.mWash);
}

// Both colours are loaded whatever the switch says, so a state with the wash off still brings its
// wash colour along.
void CFrFMatteGen::loadMatteState(const CMatteState& state) {
    mWashOn = CBoolean(state.mWashOn.hcGetVal());
    mBaseColor.loadMatteColorState(state.mBase);
    mWashColor.loadMatteColorState(state.mWash);
}
