#include "features/wipe/FrFMatteGen.h"

#include "api/cpi/ObjMap.h"
#include "features/wipe/GeneratorStates.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/XmlNode.h"

CFrFMatteGen::CFrFMatteGen(CDeviceID did, SuiteIDType suite, ObjMap* map, CAppObj* owner)
    : CFeatureBase(did, suite, CtrlSurfaceIndex(0)),
      CEMemRegDiskOpsIF(did, kSection),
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

void CFrFMatteGen::interpolate(CInterpParams& p) {
    mWashOn.interpolate(p);
    mBaseColor.interpolate(p);
    if (mWashOn.getBoolVal())
        mWashColor.interpolate(p);
}

void CFrFMatteGen::learnRegister(CKfLearnSubOp& op) {
    mWashOn.learnRegister(op);
    mBaseColor.learnRegister(op);
    mWashColor.learnRegister(op);
}

void CFrFMatteGen::recallRegister(const CKfCellID& cell) {
    mWashOn.recallRegister(cell);
    mBaseColor.recallRegister(cell);
    mWashColor.recallRegister(cell);
}

void CFrFMatteGen::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    mWashOn.xferRegister(from, to);
    mBaseColor.xferRegister(from, to);
    mWashColor.xferRegister(from, to);
}

void CFrFMatteGen::undoRegister(const CKfCellID& cell) {
    mWashOn.undoRegister(cell);
    mBaseColor.undoRegister(cell);
    mWashColor.undoRegister(cell);
}

void CFrFMatteGen::undoCWB() {
    mWashOn.undoCWB();
    mBaseColor.undoCWB();
    mWashColor.undoCWB();
}

void CFrFMatteGen::clearWorkBuffer(eClearWorkBuffer mode) {
    mWashOn.clearWorkBuffer(mode);
    mBaseColor.clearWorkBuffer(mode);
    mWashColor.clearWorkBuffer(mode);
}

void CFrFMatteGen::doEMemSave(XMLNode& node) {
    node << mWashOn << static_cast<CEMemRegDiskOpsIF&>(mBaseColor)
         << static_cast<CEMemRegDiskOpsIF&>(mWashColor);
}

void CFrFMatteGen::doEMemLoad(XMLNode& node) {
    node >> mWashOn >> static_cast<CEMemRegDiskOpsIF&>(mBaseColor) >>
        static_cast<CEMemRegDiskOpsIF&>(mWashColor);
}

void CFrFMatteGen::doCopySwapSave(XMLNode& node) {
    node << mWashOn;
    CopySwap base(mBaseColor, "Base", getCopySwapInfo());
    CopySwap wash(mWashColor, "Wash", getCopySwapInfo());
    node << base << wash;
}

void CFrFMatteGen::doCopySwapLoad(XMLNode& node) {
    node >> mWashOn;
    CopySwap base(mBaseColor, "Base", getCopySwapInfo());
    CopySwap wash(mWashColor, "Wash", getCopySwapInfo());
    node >> base >> wash;
}

void CFrFMatteGen::doCopySwapRecall() {
    recallRegister(CKfCellID::mCopySwapReg);
}

void CFrFMatteGen::saveMatteState(CMatteState& state) const {
    state.mWashOn = mWashOn.getBoolVal();
    mBaseColor.saveMatteColorState(state.mBase);
    mWashColor.saveMatteColorState(state.mWash);
}

void CFrFMatteGen::loadMatteState(const CMatteState& state) {
    mWashOn = CBoolean(state.mWashOn.hcGetVal());
    mBaseColor.loadMatteColorState(state.mBase);
    mWashColor.loadMatteColorState(state.mWash);
}
