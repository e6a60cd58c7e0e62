/*
 * Keeps the source, clip and gain of a wash signal, together with the path group that clip and
 * gain are built on. One visitor gives the parameter order for saving and for copy/swap. An E-MEM
 * load departs from it, taking the source through a staging parameter to remap it before it is
 * stored. State loads filter their input, so unusable values leave the current ones standing.
 */
#include "features/wipe/FrFWashGen.h"

#include <cmath>

#include "api/cpi/ObjMap.h"
#include "features/wipe/GeneratorBlock.h"
#include "features/wipe/GeneratorStates.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/XmlNode.h"

// The owner's default and upper limit go to both the source and its staging twin, so both accept
// the same range from 0 up. The path group is declared before clip and gain, which need it when
// they are constructed.
CFrFWashGen::CFrFWashGen(CDeviceID did, SuiteIDType suite, ObjMap* map, short sourceDefault,
                         short sourceMax, CAppObj* owner)
    : CFeatureBase(did, suite, CtrlSurfaceIndex(0)),
      CBlockRegOps(did, kSection),
      mpObjMap(map),
      mSource(kPIDSource, sourceDefault, 0, sourceMax),
      mStagingSource(kPIDSource, sourceDefault, 0, sourceMax),
      mPathGroup(did, suite, map, 0, -32768, 32767, owner),
      mClip(mPathGroup, kPIDClip, 0.5f, 0.0f, 1.0f),
      mGain(mPathGroup, kPIDGain, 0.6f, 0.0f, 1.0f) {
    mClassName = "CFrFWashGen";
    setCopySwapFileOpsInfo(getFeatureFileOps());
    if (mpObjMap == nullptr)
        return;
    for (CParam* p : {static_cast<CParam*>(&mSource), static_cast<CParam*>(&mClip),
                      static_cast<CParam*>(&mGain)})
        mpObjMap->registerParamRef(did, p, nullptr);
    // The mailbox entry is keyed by device ID alone, apart from the parameter entries, and the
    // destructor has to remove both kinds.
    mpObjMap->registerMailBoxAppRef(did.getID(), this);
}

CFrFWashGen::~CFrFWashGen() {
    if (mpObjMap == nullptr)
        return;
    const CDeviceID did = getDevice();
    for (unsigned short pid : {kPIDSource, kPIDClip, kPIDGain})
        mpObjMap->unregisterAppObjRef(pid, did);
    mpObjMap->unregisterMailBoxAppRef(did.getID());
}

// Path group, clip, gain, source.

template <class F>
void CFrFWashGen::forEach(F&& f) {
    f(mClip);
    f(mGain);
    f(mSource);
}

template class CBlockRegOps<CFrFWashGen>;
// A build-time check that the block operations still detect the staging source.
static_assert(CBlockRegOps<CFrFWashGen>::kLearnsStaging);

void CFrFWashGen::doEMemSave(XMLNode& node) {
    node << static_cast<CEMemRegDiskOpsIF&>(mPathGroup);
    forEach([&](auto& v) { node << v; });
}

void CFrFWashGen::doEMemLoad(XMLNode& node) {
    node >> static_cast<CEMemRegDiskOpsIF&>(mPathGroup);
    // Follows forEach's order with the staging source in the source's place; change both together.
    node >> mClip >> mGain >> mStagingSource;
    CRegisterParamsSystemInfo& info = node.getDoc().getRegisterParamInfo();
    const CKfCellID& cell = info.getRegisterNumber();
    const short loaded = mStagingSource.getCellValue(cell);
    // Only the remapped number is stored in the source's cell for the loaded register.
    mSource.ememSet(remapStagingSource(loaded, info.getSystemType()), cell);
}

void CFrFWashGen::doCopySwapSave(XMLNode& node) {
    CopySwap group(mPathGroup, kPathGroupTag, getCopySwapInfo());
    node << group;
    forEach([&](auto& v) { node << v; });
}

// Reads the source directly, with no staging or remapping, unlike the E-MEM load.
void CFrFWashGen::doCopySwapLoad(XMLNode& node) {
    CopySwap group(mPathGroup, kPathGroupTag, getCopySwapInfo());
    node >> group;
    forEach([&](auto& v) { node >> v; });
}

// Recalls the whole block. The overload without a cell passes the copy/swap register.
void CFrFWashGen::doCopySwapRecall(const CKfCellID& cell) {
    recallRegister(cell);
}

void CFrFWashGen::doCopySwapRecall() {
    doCopySwapRecall(CKfCellID::mCopySwapReg);
}

void CFrFWashGen::saveWashState(CWashState& state) const {
    state.mClip = mClip.getVal();
    state.mGain = mGain.getVal();
    state.mSource = mSource.getVal();
}

// A NaN or infinite clip or gain is skipped and the present value stays.
void CFrFWashGen::loadWashState(const CWashState& state) {
    if (std::isfinite(state.mClip.hcGetVal()))
        mClip = state.mClip.hcGetVal();
    if (std::isfinite(state.mGain.hcGetVal()))
        mGain = state.mGain.hcGetVal();
    const short source = state.mSource.hcGetVal();
    // The limits are the owner's. With a maximum of 9, a source of 12 is ignored and the old one
    // kept, not clamped to 9.
    if (source >= mSource.getMin() && source <= mSource.getMax())
        mSource = source;
}
