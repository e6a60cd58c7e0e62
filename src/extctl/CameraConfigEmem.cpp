/*
 * Ties one scene-file parameter and 99 camera enables to a sublevel of the suite's effects memory.
 * Panel sets arrive in setAbs, and the ready message in processMsg puts the sublevel into the
 * suite's master. Register operations first let the base class work on the parameters through
 * forEachRegOps, then send the resulting file to the enabled cameras through mpBag.
 */
#include "extctl/CameraConfigEmem.h"

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "emem/EMemSublevelKfs.h"
#include "emem/MasterEMem.h"
#include "extctl/CameraBag.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "runtime/ReportLine.h"

namespace {

// The default must stay within the first and last file, 2 to 5, which bound the parameter.
constexpr short kDefaultSceneFile = 2;
constexpr short kFirstSceneFile = 2;
constexpr short kLastSceneFile = 5;

// The enables share one PID, so this device id is what tells one camera's enable from another's.
CDeviceID cameraDid(int camera) {
    return CDeviceID(static_cast<eCameraID>(camera));
}

}  // namespace

// Without a bag the common instance is used; that may be null too, which is why the methods test
// mpBag. The map may be null, and then nothing is registered.
CCameraConfigEmem::CCameraConfigEmem(CDeviceID did, SuiteIDType suite, ObjMap* map, CCameraBag* bag)
    : CFeatureBase(did, suite, kSurfaceA),
      CEMemRegOpsEach(did, "CameraConfigEmem"),
      mpBag(bag ? bag : CCameraBag::getInstance()),
      mpMap(map),
      mSuite(suite),
      mSceneFile(kPIDCameraSceneFile, kDefaultSceneFile, kFirstSceneFile, kLastSceneFile,
                 "CameraSceneFile") {
    mClassName = "CCameraConfigEmem";
    // Camera 1 is at index 0 and camera 99 at index 98.
    for (int camera = 1; camera <= kNumCameras; ++camera)
        mpEnables[camera - 1] = std::make_unique<CRegParamBool>(
            kPIDEmemEnable, false, ("EmemEnable_" + std::to_string(camera)).c_str());
    // Just the kind is kept from the decoded device; the sublevel's own device combines it with
    // level 1.
    eCameraConfigEmemObjectType kind{};
    eEMemLevel level{};
    did.decode(kind, level);
    mpSublevel = std::make_unique<CEMemSublevelRegularKfs>(
        *this, CDeviceID(kind, static_cast<eEMemLevel>(1)), suite, map, getSysAgentPtr(suite),
        &CFrFeatureMasterEMem::getAssignServices());
    mpSublevel->registerParams();
    mpSublevel->setSublevelAcquired(true);
    if (mpMap) {
        mpMap->registerAppObjRef(did, &mSceneFile, this);
        for (int camera = 1; camera <= kNumCameras; ++camera)
            mpMap->registerAppObjRef(cameraDid(camera), mpEnables[camera - 1].get(), this);
        mpMap->registerMailBoxAppRef(did.getID(), this);
    }
}

// The map was given raw pointers to the parameters and to this object, so they are withdrawn
// before the members go. The sublevel leaves the suite's master and its level while it still
// exists.
CCameraConfigEmem::~CCameraConfigEmem() {
    if (mpMap) {
        mpMap->unregisterMailBoxAppRef(getDevice().getID());
        for (int camera = 1; camera <= kNumCameras; ++camera)
            mpMap->unregisterAppObjRef(kPIDEmemEnable, cameraDid(camera));
        mpMap->unregisterAppObjRef(kPIDCameraSceneFile, getDevice());
    }
    if (CFrFeatureMasterEMem* master = CFrFeatureMasterEMem::getMaster(mSuite))
        master->unregisterSublevelFromSuite(mpSublevel.get());
    mpSublevel->unregisterFromLevel();
}

short CCameraConfigEmem::setAbs(CPISetData& msg) {
    switch (msg.getPID()) {
        case kPIDEmemEnable: {
            eCameraID camera{};
            CDeviceID(msg.getDevice()).decode(camera);
            const int n = static_cast<int>(camera);
            // An enable for a camera outside 1 to 99, or one belonging to another suite, is
            // answered with success and changes nothing, so the sender gets no error.
            if (n < 1 || n > kNumCameras || mpBag == nullptr || mpBag->getSuiteID(n) != mSuite)
                return kCPLSetSuccess;
            return mpEnables[n - 1]->setAbs(msg);
        }
        case kPIDCameraSceneFile:
            return mSceneFile.setAbs(msg);
        default:
            return kCPLSetUnsupported;
    }
}

eIOCReturnType CCameraConfigEmem::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() != kIOCOpTypeIOCReadySet)
        return processCommonMsgs(msg);
    // The sublevel handles the ready message before it is registered with the suite. A failed
    // registration is reported, but the sublevel's result is still what is returned.
    const eIOCReturnType result = mpSublevel->processMsg(msg);
    if (!CFrFeatureMasterEMem::registerSublevel(*mpSublevel, mSuite))
        reportLine(kReportError, "CameraSceneFile: the suite's E-MEM did not take its sublevel\n");
    return result;
}

void CCameraConfigEmem::sendSceneFile(int file) {
    if (mpBag == nullptr)
        return;
    for (int camera = 1; camera <= kNumCameras; ++camera)
        if (mpEnables[camera - 1]->getBoolVal())
            mpBag->sendCameraSceneFile(camera, mSuite, file);
}

void CCameraConfigEmem::interpolate(CInterpParams& p) {
    // The scene file is interpolated before the loop, because each enabled camera is sent its
    // current value.
    mSceneFile.interpolate(p);
    for (int camera = 1; camera <= kNumCameras; ++camera) {
        CRegParamBool& enable = *mpEnables[camera - 1];
        enable.interpolate(p);
        if (enable.getBoolVal() && mpBag)
            mpBag->sendCameraSceneFile(camera, mSuite, mSceneFile.getVal());
    }
}

void CCameraConfigEmem::recallRegister(const CKfCellID& cell) {
    // The base class goes first in this and the next three methods: the send reads the file and
    // the enables after the operation, not those from before it.
    CEMemRegOpsEach::recallRegister(cell);
    sendSceneFile(mSceneFile.getVal());
}

void CCameraConfigEmem::undoRegister(const CKfCellID& cell) {
    CEMemRegOpsEach::undoRegister(cell);
    sendSceneFile(mSceneFile.getVal());
}

void CCameraConfigEmem::undoCWB() {
    CEMemRegOpsEach::undoCWB();
    sendSceneFile(mSceneFile.getVal());
}

void CCameraConfigEmem::clearWorkBuffer(eClearWorkBuffer mode) {
    CEMemRegOpsEach::clearWorkBuffer(mode);
    sendSceneFile(mSceneFile.getVal());
}

CEMemSublevel* CCameraConfigEmem::getEMemObject() {
    return mpSublevel.get();
}

void CCameraConfigEmem::doEMemSave(XMLNode& node) {
    node << mSceneFile;
    for (auto& enable : mpEnables)
        node << *enable;
}

void CCameraConfigEmem::doEMemLoad(XMLNode& node) {
    // Reads in the order doEMemSave writes, so the two must be changed together. Loading sends
    // nothing to the cameras.
    node >> mSceneFile;
    for (auto& enable : mpEnables)
        node >> *enable;
}
